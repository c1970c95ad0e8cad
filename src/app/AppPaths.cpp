/*
 * Builds an ordered list of places where a data folder may be, starting from the running binary's
 * own path, and picks the first that exists as a folder.
 */
#include "app/AppPaths.h"

#include <system_error>

namespace citydrive {

namespace fs = std::filesystem;

AppPaths& AppPaths::Current() {
    static AppPaths paths;
    return paths;
}

std::vector<fs::path> AppPaths::DataCandidates(const fs::path& executable) {
    std::vector<fs::path> out;
    if (!executable.empty()) {
        fs::path dir = executable.parent_path();
        out.push_back(dir / "data");
        out.push_back((dir / ".." / ".." / "data").lexically_normal());
    }
#ifdef CITYDRIVE_SOURCE_DATA_DIR
    out.push_back(fs::path(CITYDRIVE_SOURCE_DATA_DIR));
#endif
    return out;
}

fs::path AppPaths::FindDataFolder(const fs::path& executable) {
    for (const fs::path& candidate : DataCandidates(executable)) {
        std::error_code ec;
        // The error_code overload keeps a missing or unreadable candidate from throwing; it simply
        // counts as no folder and the search moves on.
        if (fs::is_directory(candidate, ec)) return candidate;
    }
    return {};
}

fs::path AppPaths::ExecutablePath() {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : self;
}

}  // namespace citydrive
