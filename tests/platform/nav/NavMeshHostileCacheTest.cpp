// The cache is a file on the user's disk, and Detour trusts every count and index inside a tile.
#include <recastnavigation/DetourAlloc.h>

#include <set>

#include "NavCacheSupport.h"

namespace navtest {
namespace {

using NavMeshCacheLoad = CacheFolderTest;

// Detour's allocator, failing the n-th allocation after it is set up, and keeping the blocks it hands out
// meanwhile, so a test can see what was never given back.
class FailingDetourAlloc {
public:
    explicit FailingDetourAlloc(int failAt) {
        remaining = failAt;
        live.clear();
        dtAllocSetCustom(Alloc, Free);
    }
    ~FailingDetourAlloc() { dtAllocSetCustom(nullptr, nullptr); }
    static std::size_t LiveBlocks() { return live.size(); }

private:
    static void* Alloc(size_t size, dtAllocHint) {
        if (--remaining == 0) return nullptr;
        void* p = std::malloc(size);
        if (p) live.insert(p);
        return p;
    }
    static void Free(void* p) {
        live.erase(p);
        std::free(p);
    }
    static inline int remaining = 0;
    static inline std::set<void*> live;
};

TEST_F(NavMeshCacheLoad, LoadingSurvivesDetourRunningOutOfMemory) {
    const std::string& bytes = GoodCache();
    const int tiles = WorldMesh()->tileCount();
    // The loader's own allocations come first: the mesh, its tile array and its tile lookup in init, then a copy
    // of each tile. (The query's come after; Detour's node pool does not survive a failed allocation.)
    for (int failAt = 1; failAt <= 3 + tiles; ++failAt) {
        SCOPED_TRACE("allocation " + std::to_string(failAt) + " fails");
        std::size_t leaked = 0;
        std::string error;
        {
            FailingDetourAlloc alloc(failAt);
            EXPECT_EQ(NavMesh::LoadFromBytes(bytes, &error), nullptr);
            leaked = FailingDetourAlloc::LiveBlocks();
        }
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(leaked, 0u);
    }
}

}  // namespace
}  // namespace navtest
