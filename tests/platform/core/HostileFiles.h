#pragma once
// What a loader of outside data finds at its file's path when the player's disk or a hostile hand put it there:
// a folder, a pipe, a file whose read fails, and texts nested or sized to break a naive reader.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <string_view>

namespace hostile {

namespace fs = std::filesystem;

// Lays out one hostile thing at a path that does not exist yet.
using Maker = void (*)(const fs::path& file);

inline void Folder(const fs::path& file) { fs::create_directories(file / "inside"); }
inline void Pipe(const fs::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0) << file; }
// /proc/self/mem opens as a regular file, and reading it from address 0 fails with an I/O error.
inline void ReadError(const fs::path& file) { fs::create_symlink("/proc/self/mem", file); }

// `depth` arrays inside one another around a 0.
inline std::string NestedArrays(size_t depth) { return std::string(depth, '[') + "0" + std::string(depth, ']'); }
// `depth` elements inside one another around a text.
inline std::string NestedElements(size_t depth, std::string_view text) {
    std::string out;
    out.reserve(depth * 7 + text.size());
    for (size_t i = 0; i < depth; ++i) out += "<i>";
    out += text;
    for (size_t i = 0; i < depth; ++i) out += "</i>";
    return out;
}

// Runs load() and says whether it came back without waiting on the file. While it runs, a pipe at the path has
// a writer, so a loader that opens or reads it blocking waits for data that never comes; after a long while the
// writer goes away, which ends that read, so such a loader fails its test instead of hanging the run.
template <class Load>
bool ReturnsWithoutWaiting(const fs::path& file, Load load) {
    struct stat info {};
    const bool pipe = ::lstat(file.c_str(), &info) == 0 && S_ISFIFO(info.st_mode);
    const int writer = pipe ? ::open(file.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC) : -1;
    std::future<void> running = std::async(std::launch::async, load);
    const bool returned = running.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    if (writer >= 0) ::close(writer);
    running.get();
    return returned;
}

}  // namespace hostile
