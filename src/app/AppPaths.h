#pragma once
// Where the running game finds its files, settled once at start-up from the command line.
#include <filesystem>
#include <vector>

namespace citydrive {

struct AppPaths {
    std::filesystem::path data;   // the game's data folder; empty when none was found
    std::filesystem::path prefs;  // the preference file

    static AppPaths& Current();

    // Where a data folder is looked for, in order: beside the binary, two levels up (the binary in
    // build/bin/ of a checkout) and the source tree this build came from.
    static std::vector<std::filesystem::path> DataCandidates(const std::filesystem::path& executable);
    // The first candidate that is a folder, or empty.
    static std::filesystem::path FindDataFolder(const std::filesystem::path& executable);
    // The running binary, from /proc; empty when that cannot be read.
    static std::filesystem::path ExecutablePath();
};

}  // namespace citydrive
