/*
 * Tests how the command line becomes AppOptions, and which input stops the program before it runs.
 * Parse runs ParseCommandLine on a made-up argument list and gathers the exit code, the options
 * and both output streams for the tests to check. No exit code means the program may go on, 0
 * means help was shown, and 2 means a bad flag or value, with a message on the error stream. Tests
 * that need real paths use a fixture that makes them in a temporary folder.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/CommandLine.h"

namespace apptest {
namespace {

using namespace citydrive;

struct Parsed {
    std::optional<int> exit;
    AppOptions options;
    std::string out, err;
};

Parsed Parse(std::vector<std::string> args) {
    // Parsing expects the program's name in front, as in a real argv. It has to go in before the
    // pointers are taken, since inserting moves the strings; `args` then keeps them alive through
    // the call.
    args.insert(args.begin(), "citydrive");
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    Parsed p;
    std::ostringstream out, err;
    p.exit = ParseCommandLine(int(argv.size()), argv.data(), p.options, out, err);
    p.out = out.str();
    p.err = err.str();
    return p;
}

TEST(CommandLine, FlagsFillTheOptions) {
    Parsed p = Parse({"--headless", "--script", "-", "--prefs", "/tmp/p.json", "--seed", "42", "--lang", "ru",
                      "--scene", "3", "--frames", "10", "--fullscreen", "--size", "1920x1080", "--screenshot",
                      "shot.png"});
    // An assert, because the options mean little once parsing has failed; the message shows why it
    // did.
    ASSERT_EQ(p.exit, std::nullopt) << p.err;
    const AppOptions& o = p.options;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.script, "-");
    EXPECT_EQ(o.prefs, std::filesystem::path("/tmp/p.json"));
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.lang, "ru");
    EXPECT_EQ(o.scene, 3);
    EXPECT_EQ(o.frames, 10);
    EXPECT_EQ(o.window.fullscreen, true);
    EXPECT_EQ(o.window.width, 1920);
    EXPECT_EQ(o.window.height, 1080);
    EXPECT_EQ(o.window.screenshot, std::filesystem::path("shot.png"));

    Parsed defaults = Parse({});
    ASSERT_EQ(defaults.exit, std::nullopt);
    EXPECT_FALSE(defaults.options.headless);
    EXPECT_FALSE(defaults.options.seed || defaults.options.prefs || defaults.options.script);
    EXPECT_EQ(defaults.options.scene, 0);
    EXPECT_FALSE(defaults.options.window.any());
    // The demo flag turns headless on by itself.
    EXPECT_TRUE(Parse({"--demo"}).options.headless);
}

TEST(CommandLine, BadFlagsExitWithTwoAndAMessage) {
    // Covers an unknown flag, values out of range or not numbers, a missing folder and a flag with
    // no value after it. Two rows hold pairs that clash: windowed with fullscreen, and the demo
    // with a script.
    const std::vector<std::vector<std::string>> cases = {
        {"--warp"},
        {"--frames", "-1"},
        {"--scene", "first"},
        {"--seed", "-4"},
        {"--size", "1280"},
        {"--size", "0x720"},
        {"--windowed", "--fullscreen"},
        {"--demo", "--script", "x.txt"},
        {"--data", "/no/such/folder/anywhere"},
        {"--script"},
    };
    for (const auto& args : cases) {
        Parsed p = Parse(args);
        EXPECT_EQ(p.exit, 2) << args[0];
        EXPECT_FALSE(p.err.empty()) << args[0];
    }
}

// A folder holding what the path flags may be handed: a script, a folder, a named pipe.
class CommandLinePaths : public ::testing::Test {
protected:
    CommandLinePaths() {
        // Clears anything an earlier run with the same process id left behind; mkfifo fails if its
        // path already exists.
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "folder");
        std::ofstream(root / "script.txt") << "print frame\n";
        EXPECT_EQ(mkfifo((root / "pipe").c_str(), 0600), 0);
    }
    ~CommandLinePaths() override { std::filesystem::remove_all(root); }

    std::string At(const char* name) const { return (root / name).string(); }

    // The process id keeps test processes running at the same time out of each other's folders. As
    // a member, the path is ready before the constructor's body uses it.
    const std::filesystem::path root =
        std::filesystem::path(::testing::TempDir()) / ("citydrive-command-line-" + std::to_string(getpid()));
};

// Values that name nothing the flag can use, or nothing at all, are errors before anything runs: a script that is
// a folder would otherwise run nothing and exit 0, and a preference "file" that is a folder would be moved aside
// as damaged.
TEST_F(CommandLinePaths, ValuesThatCannotServeTheirFlagExitWithTwo) {
    // Numbers must be plain digits: a sign, a leading space or a hex prefix is refused, not
    // skipped over. The width 16385 is one past the largest accepted, which the loop further down
    // passes.
    const std::vector<std::vector<std::string>> cases = {
        {"--script", At("folder")},
        {"--script", ""},
        {"--script", At("missing.txt")},
        {"--prefs", ""},
        {"--prefs", At("folder")},
        {"--data", ""},
        {"--data", At("script.txt")},
        {"--seed", ""},
        {"--seed", "0x10"},
        {"--seed", "+5"},
        {"--frames", ""},
        {"--scene", " 3"},
        {"--lang", ""},
        {"--size", "16385x720"},
        {"--size", "100000x100000"},
        {"--screenshot", ""},
        {"--screenshot", At("folder")},
    };
    for (const auto& args : cases) {
        Parsed p = Parse(args);
        EXPECT_EQ(p.exit, 2) << args[0] << " '" << args[1] << "'";
        // The message has to name the flag at fault, not just say that something was wrong.
        EXPECT_NE(p.err.find(args[0]), std::string::npos) << args[0] << " '" << args[1] << "': " << p.err;
    }

    // A script may be a file, a pipe or "-", so a check for regular files alone would be too
    // strict. The preference file does not exist yet and is still accepted, unlike a missing
    // script.
    for (const std::string& script : {At("script.txt"), At("pipe"), std::string("-")}) {
        Parsed p = Parse({"--script", script, "--prefs", At("fresh.json"), "--size", "16384x16384"});
        EXPECT_EQ(p.exit, std::nullopt) << script << ": " << p.err;
        EXPECT_EQ(p.options.script, script);
    }
}

TEST(CommandLine, HelpListsEveryOptionAndExitsWithZero) {
    Parsed p = Parse({"--help"});
    EXPECT_EQ(p.exit, 0);
    for (const char* flag : {"--headless", "--script", "--prefs", "--data", "--seed", "--lang", "--scene", "--frames",
                             "--demo", "--has-window", "--windowed", "--fullscreen", "--size", "--screenshot"})
        EXPECT_NE(p.out.find(flag), std::string::npos) << flag;
}

TEST(CommandLine, WindowSizesAreWidthByHeightInWholePixels) {
    // The separator may be a small or a capital x, and 16384 is the largest side allowed.
    EXPECT_EQ(ParseWindowSize("1280x720"), std::pair(1280, 720));
    EXPECT_EQ(ParseWindowSize("800X600"), std::pair(800, 600));
    EXPECT_EQ(ParseWindowSize("16384x16384"), std::pair(16384, 16384));
    // Each side must be at least 1 and the whole text must be used up, so "5x5x5" fails.
    // "99999999999x1" does not fit a 32-bit int and must be refused, not wrapped into some smaller
    // width.
    for (const char* bad :
         {"1280", "x720", "1280x", "-5x5", " 5x5", "5x5x5", "0x1", "1.5x2", "99999999999x1", "16385x1", "1x16385"})
        EXPECT_EQ(ParseWindowSize(bad), std::nullopt) << bad;
}

}  // namespace
}  // namespace apptest
