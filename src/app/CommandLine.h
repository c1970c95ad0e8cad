#pragma once
// The citydrive command line, parsed without side effects so the app and its tests share one definition.
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>

namespace citydrive {

// Settings for the desktop client; a headless run accepts and ignores them.
struct WindowOptions {
    std::optional<bool> fullscreen;  // --fullscreen true, --windowed false
    std::optional<int> width;        // --size WxH
    std::optional<int> height;
    std::optional<std::filesystem::path> screenshot;

    bool any() const { return fullscreen || width || screenshot; }
};

struct AppOptions {
    bool headless = false;
    std::optional<std::string> script;  // a file, or "-" for standard input
    std::optional<std::filesystem::path> prefs;
    std::optional<std::filesystem::path> data;
    std::optional<uint32_t> seed;
    std::optional<std::string> lang;
    int scene = 0;
    std::optional<int> frames;
    bool demo = false;
    bool hasWindow = false;
    WindowOptions window;
};

// Fills `options` from the arguments. Returns the exit status when the program should stop at once: 0 after
// --help (printed to `out`), 2 after a bad command line (the message goes to `err`).
std::optional<int> ParseCommandLine(int argc, const char* const* argv, AppOptions& options, std::ostream& out,
                                    std::ostream& err);

// The largest window side the desktop client opens, in pixels: what GL drivers commonly offer as the largest
// framebuffer, and small enough that the bytes of a screenshot fit an int.
inline constexpr int MaxWindowSide = 16384;

// "1280x720" -> {1280, 720}; both sides from 1 to MaxWindowSide.
std::optional<std::pair<int, int>> ParseWindowSize(std::string_view text);

}  // namespace citydrive
