#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <system_error>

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

const fs::path& ScratchFolder() {
    static const fs::path folder = [] {
        std::string pattern = (ScratchParent() / "citydrive-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) {
            std::perror("fuzz: cannot make a scratch folder");
            std::abort();
        }
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(ScratchFolder(), ec);
        });
        return fs::path(pattern);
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
