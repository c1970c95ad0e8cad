// The on-disk cache: round trips, stale input and damaged files.
#include "NavCacheSupport.h"

namespace navtest {
namespace {

namespace fs = std::filesystem;

using NavMeshCache = CacheFolderTest;

TEST_F(NavMeshCache, SaveAndLoadGiveTheSameAnswers) {
    auto built = WorldMesh();
    ASSERT_NE(built, nullptr);
    std::string error;
    ASSERT_TRUE(built->Save(file(), &error)) << error;
    auto loaded = NavMesh::Load(file(), &error);
    ASSERT_NE(loaded, nullptr) << error;
    EXPECT_TRUE(loaded->loadedFromCache());
    EXPECT_EQ(loaded->contentHash(), built->contentHash());
    EXPECT_EQ(loaded->tileCount(), built->tileCount());
    EXPECT_EQ(loaded->polygonCount(), built->polygonCount());
    // Load is given no settings, so this radius can only have come from the file.
    EXPECT_EQ(loaded->settings().agentRadius, built->settings().agentRadius);
    const std::vector<Vector3> expected = Fingerprint(*built), actual = Fingerprint(*loaded);
    // Paths differ in their number of corners, so the lengths must agree before the loop indexes
    // both lists.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(actual[i], expected[i]) << "answer " << i;
    // Only the file itself is left behind: the temporary one was renamed over it.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path), fs::directory_iterator()), 1);
}

// One file serves the whole test and is overwritten by each rebuild, so every step depends on what
// the step before it left on disk.
TEST_F(NavMeshCache, LoadOrBuildReusesTheFileUntilTheInputChanges) {
    auto first = NavMesh::LoadOrBuild(file(), WorldSources(), WorldSettings());
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->loadedFromCache());
    ASSERT_TRUE(fs::exists(file()));
    auto second = NavMesh::LoadOrBuild(file(), WorldSources(), WorldSettings());
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->loadedFromCache());

    struct Change {
        const char* name;
        void (*apply)(std::vector<NavMeshBuildSource>&, NavMeshSettings&);
    } changes[] = {
        {"wall moved", [](std::vector<NavMeshBuildSource>& s, NavMeshSettings&) { s[3].vertices[0].x -= 0.5f; }},
        {"area changed", [](std::vector<NavMeshBuildSource>& s, NavMeshSettings&) { s[0].area = NavAreas::Pavement; }},
        {"island dropped", [](std::vector<NavMeshBuildSource>& s, NavMeshSettings&) { s.pop_back(); }},
        {"agent radius", [](std::vector<NavMeshBuildSource>&, NavMeshSettings& st) { st.agentRadius = 0.6f; }},
        {"cell size", [](std::vector<NavMeshBuildSource>&, NavMeshSettings& st) { st.cellSize = 0.3f; }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        // Fresh copies keep the changes from adding up: each row differs from the plain world in
        // one thing only.
        std::vector<NavMeshBuildSource> sources = WorldSources();
        NavMeshSettings settings = WorldSettings();
        c.apply(sources, settings);
        LogCapture log;
        auto rebuilt = NavMesh::LoadOrBuild(file(), sources, settings);
        ASSERT_NE(rebuilt, nullptr);
        EXPECT_FALSE(rebuilt->loadedFromCache());
        // The file met here was saved for the previous row's input, or for the plain world in the
        // first row. It is sound but belongs to other input, so the log must say that rather than
        // call it damaged.
        EXPECT_EQ(log.Count("other input; rebuilding"), 1);
        EXPECT_NE(rebuilt->contentHash(), first->contentHash());
        // Asking again with the same changed input shows that the rebuilt mesh was also saved over
        // the old file.
        auto again = NavMesh::LoadOrBuild(file(), sources, settings);
        ASSERT_NE(again, nullptr);
        EXPECT_TRUE(again->loadedFromCache());
    }
    // The thread count does not change the mesh, so it does not invalidate the cache.
    NavMeshSettings threads = WorldSettings();
    threads.buildThreads = 3;
    // The loop left the file of the "cell size" row behind. This call puts the plain world back,
    // so that the thread count is the only difference the next call meets.
    NavMesh::LoadOrBuild(file(), WorldSources(), WorldSettings());
    auto reused = NavMesh::LoadOrBuild(file(), WorldSources(), threads);
    ASSERT_NE(reused, nullptr);
    EXPECT_TRUE(reused->loadedFromCache());
}

TEST_F(NavMeshCache, DamagedFileIsRebuiltWithALogLine) {
    ASSERT_TRUE(WorldMesh()->Save(file()));
    const std::string good = ReadBytes(file());
    // Keeps the offsets used below, byte 4 and the 100th byte from the end, inside the file.
    ASSERT_GT(good.size(), 200u);
    struct Damage {
        const char* name;
        std::string bytes;
    } damages[] = {
        {"empty", ""},
        {"garbage", std::string(5000, '\x5a')},
        {"truncated", good.substr(0, good.size() / 2)},
        {"one byte flipped in a tile",
         [&] {
             std::string b = good;
             // XOR with a nonzero mask changes the byte whatever it held; 0x00, for example,
             // becomes 0x40.
             b[b.size() - 100] ^= 0x40;
             return b;
         }()},
        {"trailing bytes", good + "xyz"},
        {"other version",
         [&] {
             std::string b = good;
             b[4] ^= 0x7f;
             return b;
         }()},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.name);
        WriteBytes(file(), d.bytes);
        LogCapture log;
        // Calls Load and then LoadOrBuild on the same file, so the single log line expected below
        // covers both calls.
        ExpectRebuilt(file());
        EXPECT_EQ(log.Count("is damaged"), 1);
        EXPECT_EQ(log.Count(LogLevel::Warning), 1);
        // Equality of every byte also requires that building the same world twice writes the same
        // file.
        EXPECT_EQ(ReadBytes(file()), good);  // replaced by a sound file
    }
}

// The content hash covers the settings and bounds the caller gives; those stored beside it must be the same, or
// the mesh would come back with settings nobody asked for.
TEST_F(NavMeshCache, StoredSettingsUnlikeTheHashedOnesAreRebuilt) {
    ASSERT_TRUE(WorldMesh()->Save(file()));
    CacheImage image(ReadBytes(file()));
    // The last of the twelve 4-byte settings, 44 bytes past the start of the block.
    image.Set(CacheImage::SettingsAt + 11 * 4, 2.5f);  // detailSampleMaxError, which no check of the tiles can see
    // Sealed renews the checksum, so the altered value does not count as damage.
    WriteBytes(file(), image.Sealed());
    // Load alone accepts the file, since it has no requested settings to compare with. The
    // mismatch shows only in LoadOrBuild, which must report other input and return the caller's
    // value instead of 2.5.
    ASSERT_NE(NavMesh::Load(file()), nullptr);
    LogCapture log;
    auto mesh = NavMesh::LoadOrBuild(file(), WorldSources(), WorldSettings());
    ASSERT_NE(mesh, nullptr);
    EXPECT_FALSE(mesh->loadedFromCache());
    EXPECT_EQ(log.Count("other input; rebuilding"), 1);
    EXPECT_EQ(mesh->settings().detailSampleMaxError, WorldSettings().detailSampleMaxError);
}

TEST_F(NavMeshCache, UnwritableCacheStillGivesAMesh) {
    // A regular file in the place of a folder makes the path below it impossible to create,
    // whatever permissions the test runs with.
    WriteBytes(folder.path / "blocker", "a file where the cache folder should be");
    const fs::path unwritable = folder.path / "blocker" / "city.navmesh";
    std::string error;
    EXPECT_FALSE(WorldMesh()->Save(unwritable, &error));
    EXPECT_FALSE(error.empty());
    LogCapture log;
    auto mesh = NavMesh::LoadOrBuild(unwritable, WorldSources(), WorldSettings());
    // A failed save costs only the cache: the caller still gets the mesh, and the failure goes to
    // the log.
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(log.Count("cache not saved"), 1);
}

}  // namespace
}  // namespace navtest
