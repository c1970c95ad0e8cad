#include "FuzzSupport.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <system_error>

#include <signal.h>
#include <unistd.h>

#include "platform/core/Log.h"

namespace fuzz {
namespace fs = std::filesystem;

namespace {

// In memory where the system offers it: loaders flush what they write, which on a disk costs more than the
// parse.
fs::path ScratchParent() {
    std::error_code ec;
    return fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
}

// Scratch folders are named citydrive-fuzz-<process id>-<random>.
constexpr std::string_view FolderPrefix = "citydrive-fuzz-";

// A harness that crashes or is killed (libFuzzer's -fork and -jobs end theirs at every finding) leaves its folder
// behind; the next one to start removes those whose process is gone.
void RemoveStaleFolders(const fs::path& parent) {
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(parent, ec)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with(FolderPrefix)) continue;
        const pid_t owner = pid_t(std::atol(name.c_str() + FolderPrefix.size()));
        if (owner > 0 && ::kill(owner, 0) != 0 && errno == ESRCH) fs::remove_all(entry.path(), ec);
    }
}

const fs::path& ScratchFolder() {
    // Never destroyed, so that the exit handler still has it.
    static const fs::path& folder = *[] {
        const fs::path parent = ScratchParent();
        RemoveStaleFolders(parent);
        std::string pattern =
            (parent / (std::string(FolderPrefix) + std::to_string(::getpid()) + "-XXXXXX")).string();
        if (!::mkdtemp(pattern.data())) {
            std::perror("fuzz: cannot make a scratch folder");
            std::abort();
        }
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(ScratchFolder(), ec);
        });
        return new fs::path(pattern);
    }();
    return folder;
}

}  // namespace

void Quiet() { engine::Debug::SetEcho(false); }

fs::path WriteScratchFile(std::string_view name, std::string_view bytes) {
    const fs::path& folder = ScratchFolder();
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) fs::remove_all(entry.path());
    fs::path file = folder / name;
    std::ofstream out(file, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    if (!out.flush()) {
        std::fprintf(stderr, "fuzz: cannot write %s\n", file.c_str());
        std::abort();
    }
    return file;
}

void Fail(const char* check, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: FUZZ_CHECK failed: %s\n", file, line, check);
    std::abort();
}

}  // namespace fuzz
