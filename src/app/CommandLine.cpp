/*
 * Turns the program's arguments into AppOptions with CLI11. The small checks at the top each take
 * a flag's text and return an empty string or what is wrong with it; ParseCommandLine attaches
 * them to the flags, so a bad value ends the parse with a message. Most values land in locals
 * first and are copied into the optional fields only when their flag was given, so the caller can
 * tell a missing flag from one that repeats the default.
 */
#include "app/CommandLine.h"

#include <CLI/CLI.hpp>

#include <filesystem>
#include <functional>
#include <limits>
#include <ostream>

#include "platform/prefs/PrefsStore.h"
#include "platform/text/Format.h"

namespace citydrive {

// Splits at the first x or X: "1280x720" gives "1280" and "720", while "800x600x2" leaves "600x2"
// for the height and is refused. A missing side, as in "x720", is an empty part and fails too.
std::optional<std::pair<int, int>> ParseWindowSize(std::string_view text) {
    std::size_t x = text.find_first_of("xX");
    if (x == std::string_view::npos) return std::nullopt;
    // ParseInt allows surrounding blanks and a sign; a size is plain digits.
    auto digitsOnly = [](std::string_view part) {
        return !part.empty() && part.find_first_not_of("0123456789") == std::string_view::npos;
    };
    std::string_view w = text.substr(0, x), h = text.substr(x + 1);
    if (!digitsOnly(w) || !digitsOnly(h)) return std::nullopt;
    auto width = engine::ParseInt(w), height = engine::ParseInt(h);
    // The digit test lets 0 through, so the lower bound is needed here; 16384 still passes and
    // 16385 does not.
    if (!width || !height || *width < 1 || *height < 1 || *width > MaxWindowSide || *height > MaxWindowSide)
        return std::nullopt;
    return std::pair{*width, *height};
}

namespace {

namespace fs = std::filesystem;

// The validator without its note in --help, where the type name already says it.
CLI::Validator Quiet(CLI::Validator validator) { return validator.description(""); }

// A check of the flag's text: an empty string when it is fine, else what is wrong with it.
CLI::Validator Check(std::function<std::string(const std::string&)> check) {
    // CLI11 hands a validator the text by reference and would keep a change to it; the check takes
    // it as const, so a value is judged and not rewritten.
    return CLI::Validator([check](std::string& text) { return check(text); }, "");
}

// An empty value is never meant: it is what an unset shell variable gives.
std::string NotEmpty(const std::string& text) { return text.empty() ? "the value is empty" : std::string(); }

// Numbers are plain decimal digits: no sign, no blanks, no hexadecimal.
std::string Digits(const std::string& text) {
    // Only the form is judged: 99999999999 passes here and is left to the range check or the
    // number conversion.
    if (!text.empty() && text.find_first_not_of("0123456789") == std::string::npos) return {};
    return "expected a whole number in decimal digits, not '" + text + "'";
}

fs::file_type TypeOf(const std::string& path) {
    // With an error_code the call does not throw on a bad path: a missing one gives not_found, and
    // one that can't be examined gives a type that is neither file nor folder. Symbolic links are
    // followed.
    std::error_code ec;
    return fs::status(path, ec).type();
}

// The script is read whole before it runs: a file or a named pipe, or "-" for standard input.
std::string ScriptSource(const std::string& text) {
    // Taken before the file system is asked, so a file really named - has to be given as ./-.
    if (text == "-") return {};
    if (text.empty()) return NotEmpty(text);
    switch (TypeOf(text)) {
        case fs::file_type::regular:
        case fs::file_type::fifo: return {};
        case fs::file_type::not_found: return "no such file: " + text;
        case fs::file_type::directory: return "a folder, not a script: " + text;
        default: return "not a file a script can be read from: " + text;
    }
}

// The preference file is written over and, when damaged, moved aside: it must be a regular file, or not exist yet
// (the store's own rule, which it keeps for any path it is given).
std::string PrefsFile(const std::string& text) {
    if (text.empty()) return NotEmpty(text);
    if (std::string fault = engine::PrefsStore::PathFault(text); !fault.empty()) return text + ": " + fault;
    return {};
}

std::string ScreenshotFile(const std::string& text) {
    if (text.empty()) return NotEmpty(text);
    // Only a folder is refused; a file that does not exist yet passes.
    if (TypeOf(text) == fs::file_type::directory) return "a folder, not a file for the screenshot: " + text;
    return {};
}

}  // namespace

std::optional<int> ParseCommandLine(int argc, const char* const* argv, AppOptions& options, std::ostream& out,
                                    std::ostream& err) {
    CLI::App app{"citydrive: an open-city driving game.\n"
                 "It opens a window when there is a display, and runs headless on a virtual clock otherwise."};
    app.get_formatter()->column_width(30);

    // Locals for the values whose fields in AppOptions are optional. Binding those fields directly
    // would lose nothing for plain flags such as --headless, which is why they write straight into
    // options.
    std::string script, prefs, data, lang, size, screenshot;
    uint32_t seed = 0;
    int frames = 0;
    bool windowed = false, fullscreen = false;

    app.add_flag("--headless", options.headless, "Run without a window, on the virtual clock");
    auto* scriptOpt = app.add_option("--script", script, "Run a test script; - reads standard input")
                          ->type_name("FILE")
                          ->check(Check(ScriptSource));
    auto* prefsOpt = app.add_option("--prefs", prefs, "The preference file (default: the user's data folder)")
                         ->type_name("FILE")
                         ->check(Check(PrefsFile));
    auto* dataOpt = app.add_option("--data", data, "The game's data folder (default: found beside the binary)")
                        ->type_name("DIR")
                        ->check(Quiet(CLI::ExistingDirectory));
    auto* seedOpt = app.add_option("--seed", seed, "Seed of the random numbers (default: from the clock)")
                        ->type_name("N")
                        ->check(Check(Digits));
    auto* langOpt = app.add_option("--lang", lang, "The game's language: a name, ISO code or locale")
                        ->type_name("LANGUAGE")
                        ->check(Check(NotEmpty));
    // Digits accepts 3000000000, which does not fit an int; this range ends at 2147483647.
    const CLI::Validator notNegative = Quiet(CLI::Range(0, std::numeric_limits<int>::max()));
    app.add_option("--scene", options.scene, "Build index of the first scene")
        ->type_name("N")
        ->check(Check(Digits))
        ->check(notNegative);
    auto* framesOpt = app.add_option("--frames", frames, "Quit after N frames (headless, without a script)")
                          ->type_name("N")
                          ->check(Check(Digits))
                          ->check(notNegative);
    auto* demoOpt = app.add_flag("--demo", options.demo, "Headless demo: one cargo run in the city, driven by the AI, one line per step");
    app.add_flag("--has-window", options.hasWindow, "Exit 0 when a window can be opened here, else 1");
    auto* windowedOpt = app.add_flag("--windowed", windowed, "Desktop client: start in a window");
    auto* fullscreenOpt = app.add_flag("--fullscreen", fullscreen, "Desktop client: start full screen");
    auto* sizeOpt = app.add_option("--size", size, "Desktop client: window size")->type_name("WxH");
    auto* shotOpt = app.add_option("--screenshot", screenshot, "Desktop client: save the last frame as PNG to FILE")
                        ->type_name("FILE")
                        ->check(Check(ScreenshotFile));
    // Without this, giving both flags would quietly mean full screen, since that assignment comes
    // last below.
    windowedOpt->excludes(fullscreenOpt);
    // RunApp tests for the demo first, so a script given with it would be read but not run.
    demoOpt->excludes(scriptOpt);
    // The check uses the same parser as the assignment after the parse, so a size accepted here is
    // also understood there.
    sizeOpt->check(CLI::Validator(
        [](const std::string& text) {
            return ParseWindowSize(text) ? std::string()
                                         : "expected WIDTHxHEIGHT, each from 1 to " + std::to_string(MaxWindowSide) +
                                               ", e.g. 1280x720";
        },
        "", "WxH"));

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // CLI11 reports --help as a ParseError as well, with code 0. Its various codes for real
        // errors all become 2, the one status the header promises.
        int code = app.exit(e, out, err);
        return code == 0 ? 0 : 2;
    }

    // An option tests true when it appeared on the command line, whatever its value, so --seed 0
    // still sets the seed and no clock seed is drawn.
    if (*scriptOpt) options.script = script;
    if (*prefsOpt) options.prefs = prefs;
    if (*dataOpt) options.data = data;
    if (*seedOpt) options.seed = seed;
    if (*langOpt) options.lang = lang;
    if (*framesOpt) options.frames = frames;
    if (windowed) options.window.fullscreen = false;
    if (fullscreen) options.window.fullscreen = true;
    // Without --size the text is empty and parses to nothing. Width and height are set together,
    // which is why WindowOptions::any can look at the width alone.
    if (auto parsed = ParseWindowSize(size); *sizeOpt && parsed) {
        options.window.width = parsed->first;
        options.window.height = parsed->second;
    }
    if (*shotOpt) options.window.screenshot = screenshot;
    if (options.demo) options.headless = true;
    return std::nullopt;
}

}  // namespace citydrive
