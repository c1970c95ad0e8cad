// The shared safe-file helpers: atomic replacement, moving damaged files aside, XDG base folders.
#include "platform/core/SafeFile.h"

#include "../prefs/PrefsTestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <ctime>
#include <optional>
#include <ostream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <pwd.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace engine;
using prefs_test::Names;
using prefs_test::ReadBytes;
using prefs_test::ScopedEnv;
using prefs_test::WriteBytes;

// A fresh folder per test.
using SafeFileTest = prefs_test::PrefsFolderTest;

// ---- Atomic writes ----

TEST_F(SafeFileTest, AtomicWriteReplacesTheFileAndLeavesNothingElse) {
    // The "nested" folder does not exist yet, so the first write also has to create it.
    const fs::path file = folder / "nested" / "settings.json";
    // Starts non-empty to show that a successful write clears the caller's error text.
    std::string error = "stale";
    ASSERT_TRUE(WriteFileAtomically(file, "first", error)) << error;
    EXPECT_EQ(error, "") << "a folder on a local filesystem can be flushed";
    // The length is given because a plain C string would end at the embedded zero byte; 6 + 1 + 5
    // bytes make 12.
    ASSERT_TRUE(WriteFileAtomically(file, std::string_view("second\0bytes", 12), error)) << error;
    EXPECT_EQ(ReadBytes(file), std::string("second\0bytes", 12));
    EXPECT_EQ(Names(file.parent_path()), std::vector<std::string>{"settings.json"});
}

// Describes one step of the write that is made to fail, so that a single test body can check the
// same guarantees for each step.
struct FailureCase {
    const char* name;
    const char* step;  // how the error text starts
    // Lays out the folder; returns the target and sets kept to a file holding "old contents" that must survive.
    fs::path (*arrange)(const fs::path& folder, fs::path& kept);
    bool limitFileSize;
};
// GoogleTest finds this by overload and shows the case name instead of raw bytes.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

// Makes the kernel refuse to grow any file past a few bytes, so write() fails part way through.
class FileSizeLimit {
public:
    // By default SIGXFSZ would kill the process. With it ignored, write() returns an error that
    // the code under test can report.
    FileSizeLimit() {
        ::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &saved);
        rlimit small = saved;
        // Only the soft limit is lowered, so the destructor can raise it again without privileges.
        small.rlim_cur = 4;
        ::setrlimit(RLIMIT_FSIZE, &small);
    }
    // The limit goes back before the signal's default action does; in the other order, a write in
    // between could end the process.
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved);
        ::signal(SIGXFSZ, SIG_DFL);
    }
    // A copy would restore the limit a second time, perhaps while another instance still needs it
    // lowered.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved{};
};

class SafeFileFailureTest : public SafeFileTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(SafeFileFailureTest, FailureKeepsTheOldFileAndLeavesNoTemporary) {
    const FailureCase& c = GetParam();
    fs::path kept;
    const fs::path target = c.arrange(folder, kept);
    // Written after the folder is arranged and before the limit applies, as these 12 bytes would
    // exceed the 4 allowed.
    WriteBytes(kept, "old contents");
    // The listing includes the kept file, so an exact match later means that nothing was added or
    // removed.
    const std::vector<std::string> before = Names(folder);

    std::string error;
    bool written = true;
    {
        // The inner scope lifts the limit before the assertions run. The optional makes it apply
        // just to the cases that ask for it.
        std::optional<FileSizeLimit> limit;
        if (c.limitFileSize) limit.emplace();
        written = WriteFileAtomically(target, "new contents, longer than the size limit", error);
    }
    EXPECT_FALSE(written);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(error.rfind(c.step, 0), 0u) << error;
    EXPECT_EQ(Names(folder), before) << "a temporary file was left behind";
    EXPECT_EQ(ReadBytes(kept), "old contents");
}

INSTANTIATE_TEST_SUITE_P(
    Steps, SafeFileFailureTest,
    ::testing::Values(
        FailureCase{"WriteFails", "could not write ",
                    [](const fs::path& folder, fs::path& kept) { return kept = folder / "settings.json"; }, true},
        FailureCase{"TargetIsAFolder", "could not rename ",
                    [](const fs::path& folder, fs::path& kept) {
                        // A regular file cannot be renamed over a directory, so the failure comes
                        // late, when the temporary already exists and has to be removed.
                        fs::create_directories(folder / "settings.json");
                        kept = folder / "settings.json" / "inside";
                        return folder / "settings.json";
                    },
                    false},
        FailureCase{"FolderIsAFile", "could not create the folder ",
                    [](const fs::path& folder, fs::path& kept) {
                        // The test writes this path as a regular file, so creating a folder of the
                        // same name fails before any data is written.
                        kept = folder / "blocker";
                        return folder / "blocker" / "settings.json";
                    },
                    false}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

// ---- Moving aside ----

std::string UtcStampAt(std::time_t t) {
    // Computed independently of the code under test. For t = 0 it gives "19700101-000000".
    std::tm utc{};
    gmtime_r(&t, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
    return text;
}

TEST_F(SafeFileTest, MoveAsideUsesTheLabelAndUtc) {
    // A local clock far from UTC shows whether the name really uses UTC.
    struct ZoneReload {
        // Declared before the environment override and so destroyed after it: tzset() then reads
        // the restored TZ and not the test's zone.
        ~ZoneReload() { tzset(); }
    } reloadAfterRestore;
    // In POSIX notation the sign is reversed, so this zone is 14 hours ahead of UTC.
    ScopedEnv zone("TZ", "XYZ-14");
    tzset();
    const fs::path file = folder / "input.json";
    WriteBytes(file, "broken");
    const std::time_t before = std::time(nullptr);
    std::string error;
    const fs::path aside = MoveAside(file, "unreadable", error);
    const std::time_t after = std::time(nullptr);
    ASSERT_FALSE(aside.empty()) << error;
    EXPECT_EQ(aside.parent_path(), folder);
    std::set<std::string> allowed;
    // The clock may tick during the call, so the stamp of each second from before to after is
    // accepted.
    for (std::time_t t = before; t <= after; ++t) allowed.insert("input.json.unreadable-" + UtcStampAt(t));
    EXPECT_EQ(allowed.count(aside.filename().string()), 1u) << aside;
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(ReadBytes(aside), "broken");
}

TEST_F(SafeFileTest, MoveAsideNeverReplacesAndNumbersCollisions) {
    const fs::path file = folder / "prefs.json";
    // Occupy the plain and "-1" names for the next few seconds so every move needs a higher number.
    const std::time_t start = std::time(nullptr);
    // Four seconds are covered because the moves may happen a little later than the start time
    // read above.
    for (std::time_t t = start; t < start + 4; ++t) {
        const std::string base = "prefs.json.damaged-" + UtcStampAt(t);
        WriteBytes(folder / base, "placeholder");
        WriteBytes(folder / (base + "-1"), "placeholder");
    }
    std::vector<std::string> stamps, numbers;
    for (const char* text : {"first", "second"}) {
        WriteBytes(file, text);
        std::string error;
        const fs::path aside = MoveAside(file, "damaged", error);
        ASSERT_FALSE(aside.empty()) << error;
        EXPECT_EQ(ReadBytes(aside), text);
        std::smatch m;
        const std::string name = aside.filename().string();
        // Captures the time stamp and the collision number separately, since what the second
        // number must be depends on whether the stamps match.
        ASSERT_TRUE(std::regex_match(name, m, std::regex(R"(prefs\.json\.damaged-(\d{8}-\d{6})-(\d+))"))) << name;
        stamps.push_back(m[1]);
        numbers.push_back(m[2]);
    }
    EXPECT_EQ(numbers[0], "2");
    // In the same second "-2" is already taken by the first move, so "-3" follows. If the clock
    // ticked in between, counting starts over and nothing is asserted.
    if (stamps[0] == stamps[1]) {
        EXPECT_EQ(numbers[1], "3");
    }
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        // The size check comes first because subtracting 2 from a shorter length would wrap
        // around. Names ending in "-2" or "-3" are the moved files, and the rest must still be
        // placeholders.
        if (name.size() < 2 || (name.substr(name.size() - 2) != "-2" && name.substr(name.size() - 2) != "-3")) {
            EXPECT_EQ(ReadBytes(entry.path()), "placeholder") << name << " was replaced";
        }
    }
}

TEST_F(SafeFileTest, MoveAsideOfAMissingFileSaysWhy) {
    std::string error;
    // An empty path signals failure, and the listing below checks that no file was created under
    // the new name.
    EXPECT_EQ(MoveAside(folder / "missing.json", "damaged", error), fs::path());
    EXPECT_NE(error, "");
    EXPECT_EQ(Names(folder), std::vector<std::string>{});
}

// ---- XDG base folders ----

enum class Expect { Variable, Home, PasswordHome };

// A null pointer stands for an unset variable and "" for one that is set but empty; the rules
// treat both as absent.
struct XdgCase {
    const char* name;
    const char* variable;
    const char* home;
    Expect expect;
};
void PrintTo(const XdgCase& c, std::ostream* os) { *os << c.name; }

class XdgBaseFolderTest : public ::testing::TestWithParam<XdgCase> {};

TEST_P(XdgBaseFolderTest, FollowsTheXdgRules) {
    const XdgCase& c = GetParam();
    ScopedEnv variable("CITYDRIVE_TEST_XDG_HOME", c.variable);
    ScopedEnv home("HOME", c.home);
    const fs::path fallback = fs::path(".local") / "state";
    fs::path expected;
    switch (c.expect) {
        // An absolute value is used as it is, without the fallback appended.
        case Expect::Variable: expected = c.variable; break;
        // For example, "/home/driver" gives "/home/driver/.local/state".
        case Expect::Home: expected = fs::path(c.home) / fallback; break;
        case Expect::PasswordHome: {
            const passwd* user = ::getpwuid(::getuid());
            // Some accounts, as in minimal containers, have no entry or home here, so the expected
            // path cannot be formed and the case is skipped.
            if (user == nullptr || user->pw_dir == nullptr || *user->pw_dir == '\0') {
                GTEST_SKIP() << "this user has no home folder in the password database";
            }
            expected = fs::path(user->pw_dir) / fallback;
            break;
        }
    }
    EXPECT_EQ(XdgBaseFolder("CITYDRIVE_TEST_XDG_HOME", fallback), expected);
}

// A relative value such as "srv/state" is ignored as if unset, because the XDG rules accept only
// absolute paths. The last two cases go one step further back, to the password database.
INSTANTIATE_TEST_SUITE_P(
    Rules, XdgBaseFolderTest,
    ::testing::Values(XdgCase{"Absolute", "/srv/state", "/home/driver", Expect::Variable},
                      XdgCase{"AbsoluteWithoutHome", "/srv/state", nullptr, Expect::Variable},
                      XdgCase{"Unset", nullptr, "/home/driver", Expect::Home},
                      XdgCase{"Empty", "", "/home/driver", Expect::Home},
                      XdgCase{"Relative", "srv/state", "/home/driver", Expect::Home},
                      XdgCase{"HomeUnset", nullptr, nullptr, Expect::PasswordHome},
                      XdgCase{"HomeEmpty", "relative", "", Expect::PasswordHome}),
    [](const ::testing::TestParamInfo<XdgCase>& info) { return std::string(info.param.name); });

}  // namespace
