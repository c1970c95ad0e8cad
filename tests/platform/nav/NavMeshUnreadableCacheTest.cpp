// A cache path that names nothing the game can read as a cache: a folder, a pipe, an endless device, a file whose
// reading fails, one too large to be a cache. Each means a rebuild, said once with the path and the reason; a
// missing file is the usual first start and says nothing. Each case runs as a test of its own, so a hang or a
// crash shows which one it was.
#include <sys/stat.h>

#include "NavCacheSupport.h"

namespace navtest {
namespace {

namespace fs = std::filesystem;

struct Obstacle {
    const char* name;
    void (*make)(const fs::path& file);
    bool replaceable;  // the fresh cache can be saved over it
    int warnings;
};

const Obstacle Obstacles[] = {
    {"missing", [](const fs::path&) {}, true, 0},
    {"directory", [](const fs::path& file) { fs::create_directory(file); }, false, 1},
    {"fifo", [](const fs::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }, true, 1},
    {"endless_device", [](const fs::path& file) { fs::create_symlink("/dev/zero", file); }, true, 1},
    {"read_error", [](const fs::path& file) { fs::create_symlink("/proc/self/mem", file); }, true, 1},
    {"too_large",
     [](const fs::path& file) {
         WriteBytes(file, GoodCache());
         fs::resize_file(file, uintmax_t(1) << 30);
     },
     true, 1},
};

class UnreadableCache : public CacheFolderTest, public ::testing::WithParamInterface<Obstacle> {};

TEST_P(UnreadableCache, IsRebuiltWithOneLine) {
    GetParam().make(file());
    LogCapture log;
    const std::string reason = ExpectRebuilt(file());
    EXPECT_EQ(log.Count("Navigation mesh cache " + file().string() + " cannot be read (" + reason + ")"),
              GetParam().warnings);
    EXPECT_EQ(log.Count("Navigation mesh cache not saved"), GetParam().replaceable ? 0 : 1);
    EXPECT_EQ(log.Count(LogLevel::Warning), GetParam().warnings + (GetParam().replaceable ? 0 : 1));
    auto again = NavMesh::LoadOrBuild(file(), WorldSources(), WorldSettings());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->loadedFromCache(), GetParam().replaceable);
}

INSTANTIATE_TEST_SUITE_P(Obstacles, UnreadableCache, ::testing::ValuesIn(Obstacles),
                         [](const ::testing::TestParamInfo<Obstacle>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace navtest
