// The cache is a file on the user's disk, and Detour trusts every count and index inside a tile. Each case takes
// the cache of the test world, alters one thing and reseals the checksum, so what it meets are the loader's
// checks behind the checksum: it must be rebuilt, never trusted, and nothing may crash. Each case runs as a test
// of its own, so a crash shows which one it was.
#include <recastnavigation/DetourAlloc.h>

#include <algorithm>
#include <array>
#include <limits>
#include <set>

#include "NavCacheSupport.h"

namespace navtest {
namespace {

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float Inf = std::numeric_limits<float>::infinity();

using NavMeshCacheLoad = CacheFolderTest;

TEST_F(NavMeshCacheLoad, TheImageFindsTheTilesOfARealCache) {
    const CacheImage image(GoodCache());
    const dtNavMesh& mesh = *WorldMesh()->detourMesh();
    ASSERT_EQ(image.tiles.size(), std::size_t(WorldMesh()->tileCount()));
    const dtNavMeshParams params = image.Get<dtNavMeshParams>(CacheImage::ParamsAt);
    EXPECT_EQ(std::memcmp(&params, mesh.getParams(), sizeof(params)), 0);
    const CacheImage::Tile& last = image.tiles.back();
    EXPECT_EQ(last.at + image.Get<uint32_t>(last.sizeAt), image.bytes.size());
    const CacheImage::Tile& busiest = image.tiles[image.Busiest()];
    EXPECT_EQ(busiest.header.magic, DT_NAVMESH_MAGIC);
    EXPECT_GT(busiest.header.polyCount, 4);
    EXPECT_GT(busiest.header.bvNodeCount, 0);
    std::unique_ptr<NavMesh> loaded = NavMesh::LoadFromBytes(image.Sealed());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->polygonCount(), WorldMesh()->polygonCount());
}

struct Spoil {
    const char* name;
    void (*apply)(CacheImage&);
};

// The first bounding-volume node that is a leaf (a polygon) or not (an escape to the next subtree).
int FirstBvNode(const CacheImage& image, int tile, bool leaf) {
    for (int i = 0; i < image.tiles[tile].header.bvNodeCount; ++i)
        if ((image.Element<dtBVNode>(tile, CacheImage::BvNodes, i).i >= 0) == leaf) return i;
    ADD_FAILURE() << "tile " << tile << " has no such node";
    return 0;
}

// The first polygon edge whose neighbour entry passes `want`, with the polygon.
struct Edge {
    int poly = 0, edge = 0;
    dtPoly p;
};
Edge FirstEdge(const CacheImage& image, int tile, bool (*want)(const dtPoly&, int edge)) {
    for (int i = 0; i < image.tiles[tile].header.polyCount; ++i) {
        const auto p = image.Element<dtPoly>(tile, CacheImage::Polys, i);
        for (int j = 0; j < p.vertCount; ++j)
            if (want(p, j)) return {i, j, p};
    }
    ADD_FAILURE() << "tile " << tile << " has no such edge";
    return {};
}

bool InnerEdge(const dtPoly& p, int edge) { return p.neis[edge] != 0 && !(p.neis[edge] & DT_EXT_LINK); }

using Image = CacheImage;

const Spoil Spoils[] = {
    // The mesh parameters.
    {"max_tiles_beyond_memory", [](Image& m) { m.EditParams([](dtNavMeshParams& p) { p.maxTiles = 1 << 30; }); }},
    {"max_tiles_of_two_million",
     [](Image& m) {
         m.EditParams([](dtNavMeshParams& p) {
             p.maxTiles = 1 << 21;
             p.maxPolys = 1;
         });
     }},
    {"max_tiles_negative", [](Image& m) { m.EditParams([](dtNavMeshParams& p) { p.maxTiles = -16; }); }},
    {"max_polys_beyond_the_reference_bits",
     [](Image& m) { m.EditParams([](dtNavMeshParams& p) { p.maxPolys = 1 << 24; }); }},
    {"max_polys_fewer_than_a_tile_has",
     [](Image& m) { m.EditParams([](dtNavMeshParams& p) { p.maxPolys = 1; }); }},
    {"tile_width_zero", [](Image& m) { m.EditParams([](dtNavMeshParams& p) { p.tileWidth = p.tileHeight = 0; }); }},
    {"tile_width_nan", [](Image& m) { m.EditParams([](dtNavMeshParams& p) { p.tileWidth = NaN; }); }},
    {"tile_height_tiny", [](Image& m) { m.EditParams([](dtNavMeshParams& p) { p.tileHeight = 1e-3f; }); }},
    {"origin_infinite", [](Image& m) { m.EditParams([](dtNavMeshParams& p) { p.orig[0] = Inf; }); }},
    // The settings and bounds stored beside them.
    {"cell_size_nan", [](Image& m) { m.Set(CacheImage::SettingsAt + 4 * 4, NaN); }},
    {"agent_radius_of_a_kilometre", [](Image& m) { m.Set(CacheImage::SettingsAt, 1000.0f); }},
    {"bounds_nan", [](Image& m) { m.Set(CacheImage::BoundsAt + 3 * 4, NaN); }},
    // A tile's header.
    {"tile_outside_the_grid", [](Image& m) { m.EditHeader(m.Busiest(), [](dtMeshHeader& h) { h.x = 1000; }); }},
    {"tile_at_the_largest_int",
     [](Image& m) { m.EditHeader(m.Busiest(), [](dtMeshHeader& h) { h.y = std::numeric_limits<int>::max(); }); }},
    {"tile_on_layer_one", [](Image& m) { m.EditHeader(m.Busiest(), [](dtMeshHeader& h) { h.layer = 1; }); }},
    {"two_tiles_in_one_place",
     [](Image& m) {
         // Tile 1 replaced by a copy of tile 0: sound alone, but Detour refuses the second.
         auto block = [&](int t) {
             const std::size_t end = m.tiles[t].at + m.Get<uint32_t>(m.tiles[t].sizeAt);
             return std::pair(m.tiles[t].sizeAt, end - m.tiles[t].sizeAt);
         };
         const auto [firstAt, firstSize] = block(0);
         const auto [secondAt, secondSize] = block(1);
         std::string bytes = m.bytes;
         bytes.replace(secondAt, secondSize, m.bytes, firstAt, firstSize);
         m = CacheImage(bytes);
     }},
    {"tile_version_other", [](Image& m) { m.EditHeader(0, [](dtMeshHeader& h) { h.version += 1; }); }},
    {"tile_bounds_nan", [](Image& m) { m.EditHeader(m.Busiest(), [](dtMeshHeader& h) { h.bmax[2] = NaN; }); }},
    {"tile_quantisation_infinite",
     [](Image& m) { m.EditHeader(m.Busiest(), [](dtMeshHeader& h) { h.bvQuantFactor = Inf; }); }},
    {"tile_for_another_agent",
     [](Image& m) { m.EditHeader(m.Busiest(), [](dtMeshHeader& h) { h.walkableRadius *= 2; }); }},
    // Counts, with the sections resized to match so the tile's size still adds up.
    {"no_links", [](Image& m) { m.Resize(m.Busiest(), Image::Links, 0); }},
    {"no_polygons", [](Image& m) { m.Resize(m.Busiest(), Image::Polys, 0); }},
    {"no_vertices", [](Image& m) { m.Resize(m.Busiest(), Image::Verts, 0); }},
    {"polygon_without_a_detail_mesh",
     [](Image& m) { m.Resize(m.Busiest(), Image::Polys, m.tiles[m.Busiest()].header.polyCount + 1); }},
    {"one_detail_mesh_for_all",
     [](Image& m) { m.Resize(m.Busiest(), Image::DetailMeshes, 1); }},
    {"off_mesh_connection_added", [](Image& m) { m.Resize(m.Busiest(), Image::OffMeshCons, 1); }},
    {"bv_tree_dropped_its_tail",
     [](Image& m) { m.Resize(m.Busiest(), Image::BvNodes, m.tiles[m.Busiest()].header.bvNodeCount / 2); }},
    // Counts that no longer add up to the tile's size.
    {"polygon_count_doubled",
     [](Image& m) { m.EditHeader(m.Busiest(), [](dtMeshHeader& h) { h.polyCount *= 2; }); }},
    {"link_count_negative", [](Image& m) { m.EditHeader(m.Busiest(), [](dtMeshHeader& h) { h.maxLinkCount = -1; }); }},
    // Indices pointing out of their arrays.
    {"polygon_corner_past_the_vertices",
     [](Image& m) {
         const int t = m.Busiest(), verts = m.tiles[t].header.vertCount;
         m.EditElement<dtPoly>(t, Image::Polys, 0, [&](dtPoly& p) { p.verts[1] = (unsigned short)verts; });
     }},
    {"polygon_corner_far_out",
     [](Image& m) { m.EditElement<dtPoly>(m.Busiest(), Image::Polys, 0, [](dtPoly& p) { p.verts[0] = 0xffff; }); }},
    {"polygon_of_255_corners",
     [](Image& m) { m.EditElement<dtPoly>(m.Busiest(), Image::Polys, 0, [](dtPoly& p) { p.vertCount = 255; }); }},
    {"polygon_of_2_corners",
     [](Image& m) { m.EditElement<dtPoly>(m.Busiest(), Image::Polys, 0, [](dtPoly& p) { p.vertCount = 2; }); }},
    {"polygon_as_off_mesh_link",
     [](Image& m) {
         m.EditElement<dtPoly>(m.Busiest(), Image::Polys, 0,
                               [](dtPoly& p) { p.setType(DT_POLYTYPE_OFFMESH_CONNECTION); });
     }},
    {"neighbour_past_the_polygons",
     [](Image& m) { m.EditElement<dtPoly>(m.Busiest(), Image::Polys, 0, [](dtPoly& p) { p.neis[0] = 0x7fff; }); }},
    {"neighbour_on_side_nine",
     [](Image& m) {
         m.EditElement<dtPoly>(m.Busiest(), Image::Polys, 0, [](dtPoly& p) { p.neis[0] = DT_EXT_LINK | 9; });
     }},
    {"detail_vertices_far_out",
     [](Image& m) {
         m.EditElement<dtPolyDetail>(m.Busiest(), Image::DetailMeshes, 0, [](dtPolyDetail& d) {
             d.vertBase = 0x10000000;
             d.vertCount = 200;
         });
     }},
    {"detail_triangles_far_out",
     [](Image& m) {
         m.EditElement<dtPolyDetail>(m.Busiest(), Image::DetailMeshes, 0,
                                     [](dtPolyDetail& d) { d.triBase = 0x10000000; });
     }},
    {"detail_without_triangles",
     [](Image& m) {
         m.EditElement<dtPolyDetail>(m.Busiest(), Image::DetailMeshes, 0, [](dtPolyDetail& d) { d.triCount = 0; });
     }},
    {"detail_triangle_corner_past_its_mesh",
     [](Image& m) {
         const int t = m.Busiest();
         const auto first = m.Get<dtPolyDetail>(m.tiles[t].sectionAt[Image::DetailMeshes]);
         m.EditElement<std::array<unsigned char, 4>>(t, Image::DetailTris, int(first.triBase),
                                                     [](std::array<unsigned char, 4>& tri) { tri[2] = 250; });
     }},
    {"bv_leaf_past_the_polygons",
     [](Image& m) {
         const int t = m.Busiest();
         m.EditElement<dtBVNode>(t, Image::BvNodes, FirstBvNode(m, t, true),
                                 [](dtBVNode& n) { n.i = std::numeric_limits<int>::max(); });
     }},
    {"bv_escape_backwards",
     [](Image& m) {
         const int t = m.Busiest();
         m.EditElement<dtBVNode>(t, Image::BvNodes, FirstBvNode(m, t, false),
                                 [](dtBVNode& n) { n.i = std::numeric_limits<int>::min(); });
     }},
    {"bv_escape_past_the_end",
     [](Image& m) {
         const int t = m.Busiest();
         m.EditElement<dtBVNode>(t, Image::BvNodes, FirstBvNode(m, t, false), [](dtBVNode& n) { n.i = -100000; });
     }},
    // Shapes Detour's raycast cannot walk through, and a nearest point it cannot find.
    {"polygon_folded",
     [](Image& m) {
         m.EditElement<dtPoly>(m.Busiest(), Image::Polys, 0, [](dtPoly& p) { std::swap(p.verts[0], p.verts[1]); });
     }},
    {"polygon_wound_backwards",
     [](Image& m) {
         m.EditElement<dtPoly>(m.Busiest(), Image::Polys, 0,
                               [](dtPoly& p) { std::reverse(p.verts, p.verts + p.vertCount); });
     }},
    {"vertex_outside_the_tile",
     [](Image& m) {
         const float width = m.Get<dtNavMeshParams>(CacheImage::ParamsAt).tileWidth;
         m.EditElement<float>(m.Busiest(), Image::Verts, 0, [&](float& x) { x += 2 * width; });
     }},
    {"tile_bounds_on_another_cell",
     [](Image& m) {
         const float width = m.Get<dtNavMeshParams>(CacheImage::ParamsAt).tileWidth;
         m.EditHeader(m.Busiest(), [&](dtMeshHeader& h) {
             h.bmin[0] += width;
             h.bmax[0] += width;
         });
     }},
    {"tile_for_another_cell_size",
     [](Image& m) { m.EditHeader(m.Busiest(), [](dtMeshHeader& h) { h.bvQuantFactor *= 2; }); }},
    {"neighbour_not_sharing_the_edge",
     [](Image& m) {
         const int t = m.Busiest(), polys = m.tiles[t].header.polyCount;
         const Edge e = FirstEdge(m, t, InnerEdge);
         // Another polygon of the tile, neither this one nor the true neighbour.
         int other = 0;
         while (other == e.poly || other + 1 == e.p.neis[e.edge]) ++other;
         ASSERT_LT(other, polys);
         m.EditElement<dtPoly>(t, Image::Polys, e.poly,
                               [&](dtPoly& p) { p.neis[e.edge] = (unsigned short)(other + 1); });
     }},
    {"portal_inside_the_tile",
     [](Image& m) {
         const int t = m.Busiest();
         const Edge e = FirstEdge(m, t, InnerEdge);
         m.EditElement<dtPoly>(t, Image::Polys, e.poly, [&](dtPoly& p) { p.neis[e.edge] = DT_EXT_LINK | 0; });
     }},
    {"detail_mesh_without_an_outline",
     [](Image& m) {
         const int t = m.Busiest();
         const auto detail = m.Element<dtPolyDetail>(t, Image::DetailMeshes, 0);
         for (int k = 0; k < detail.triCount; ++k)
             m.EditElement<std::array<unsigned char, 4>>(t, Image::DetailTris, int(detail.triBase) + k,
                                                         [](std::array<unsigned char, 4>& tri) { tri[3] = 0; });
     }},
    // Numbers that are not numbers.
    {"vertex_nan", [](Image& m) { m.EditElement<float>(m.Busiest(), Image::Verts, 0, [](float& x) { x = NaN; }); }},
    {"detail_vertex_infinite",
     [](Image& m) {
         // The test world is flat: its detail meshes have no vertices of their own, so one is added.
         const int t = m.Busiest(), count = m.tiles[t].header.detailVertCount;
         m.Resize(t, Image::DetailVerts, count + 1);
         m.EditElement<float>(t, Image::DetailVerts, count, [](float& x) { x = -Inf; });
     }},
};

class HostileCache : public CacheFolderTest, public ::testing::WithParamInterface<Spoil> {};

TEST_P(HostileCache, IsRebuiltNotTrusted) {
    CacheImage image(GoodCache());
    GetParam().apply(image);
    const std::string bytes = image.Sealed();
    ASSERT_NE(bytes, GoodCache());
    WriteBytes(file(), bytes);
    LogCapture log;
    const std::string reason = ExpectRebuilt(file());
    EXPECT_EQ(log.Count("Navigation mesh cache " + file().string() + " is damaged (" + reason + ")"), 1);
    EXPECT_TRUE(ReadBytes(file()) == GoodCache());
}

INSTANTIATE_TEST_SUITE_P(Spoils, HostileCache, ::testing::ValuesIn(Spoils),
                         [](const ::testing::TestParamInfo<Spoil>& info) { return std::string(info.param.name); });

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
