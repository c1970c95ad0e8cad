// What the cache loader checks in a tile before Detour sees it. Detour's addTile and every query after it index
// the tile's arrays with the counts and indices stored in the tile, unchecked; here each one is held against the
// tile's own counts, and the tile's place and numbers against the mesh it joins.
//
// The tiles this game builds are ground polygons only, each with its detail mesh, and no off-mesh links: a tile
// with anything else did not come from our builder and is refused. (When the builder makes off-mesh links, their
// polygon indices, end points and radii need checks here first.)
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>

#include "platform/nav/NavMeshImpl.h"

namespace engine::navdetail {
namespace {

bool AllFinite(const float* v, int count) {
    for (int i = 0; i < count; ++i)
        if (!std::isfinite(v[i])) return false;
    return true;
}

// Detour's sections of a tile, where addTile will look for them.
struct TileView {
    const dtMeshHeader* header;
    const float* verts;
    const dtPoly* polys;
    const dtPolyDetail* detailMeshes;
    const float* detailVerts;
    const unsigned char* detailTris;
    const dtBVNode* bvTree;
};

// Lays the sections out as addTile does; false when the counts are negative or do not add up to the size.
bool Layout(const unsigned char* data, std::size_t size, TileView& view) {
    const dtMeshHeader& h = *reinterpret_cast<const dtMeshHeader*>(data);
    const int counts[] = {h.vertCount,       h.polyCount,      h.maxLinkCount, h.detailMeshCount,
                          h.detailVertCount, h.detailTriCount, h.bvNodeCount,  h.offMeshConCount};
    for (int c : counts)
        if (c < 0) return false;
    const uint64_t sizes[] = {sizeof(float) * 3,   sizeof(dtPoly),     sizeof(dtLink), sizeof(dtPolyDetail),
                              sizeof(float) * 3,   4,                  sizeof(dtBVNode),
                              sizeof(dtOffMeshConnection)};
    auto align = [](uint64_t x) { return (x + 3) & ~uint64_t(3); };
    uint64_t at[std::size(counts) + 1];
    at[0] = align(sizeof(dtMeshHeader));
    for (std::size_t i = 0; i < std::size(counts); ++i) at[i + 1] = at[i] + align(sizes[i] * uint64_t(counts[i]));
    if (at[std::size(counts)] != size) return false;
    view.header = &h;
    view.verts = reinterpret_cast<const float*>(data + at[0]);
    view.polys = reinterpret_cast<const dtPoly*>(data + at[1]);
    view.detailMeshes = reinterpret_cast<const dtPolyDetail*>(data + at[3]);
    view.detailVerts = reinterpret_cast<const float*>(data + at[4]);
    view.detailTris = data + at[5];
    view.bvTree = reinterpret_cast<const dtBVNode*>(data + at[6]);
    return true;
}

std::string HeaderProblem(const dtMeshHeader& h, const TileGrid& grid, const NavMeshSettings& settings) {
    if (h.x < 0 || h.x >= grid.tilesX || h.y < 0 || h.y >= grid.tilesZ || h.layer != 0)
        return "lies outside the mesh's tiles";
    if (h.polyCount < 1 || h.polyCount > grid.params.maxPolys) return "has a polygon count out of range";
    // Polygon corners are 16-bit indices, and Detour's builder stops below the largest.
    if (h.vertCount < 3 || h.vertCount >= 0xffff) return "has a vertex count out of range";
    // addTile writes the last link before it looks at the count.
    if (h.maxLinkCount < 1) return "has no room for links";
    if (h.detailMeshCount != h.polyCount || h.offMeshBase != h.polyCount || h.offMeshConCount != 0)
        return "is not made of ground polygons with their detail meshes";
    if (h.walkableHeight != settings.agentHeight || h.walkableRadius != settings.agentRadius ||
        h.walkableClimb != settings.maxClimb)
        return "was built for another agent";
    if (!AllFinite(h.bmin, 3) || !AllFinite(h.bmax, 3) || !std::isfinite(h.bvQuantFactor) || !(h.bvQuantFactor > 0))
        return "has bounds that are not numbers";
    // Queries quantise positions inside the tile's bounds to 16 bits.
    for (int axis = 0; axis < 3; ++axis)
        if (!(h.bmin[axis] <= h.bmax[axis]) || !((h.bmax[axis] - h.bmin[axis]) * h.bvQuantFactor < 65535.0f))
            return "has bounds its tree cannot quantise";
    return {};
}

std::string PolygonProblem(const TileView& t) {
    const dtMeshHeader& h = *t.header;
    for (int i = 0; i < h.polyCount; ++i) {
        const dtPoly& p = t.polys[i];
        if (p.getType() != DT_POLYTYPE_GROUND) return "has an off-mesh polygon";
        if (p.vertCount < 3 || p.vertCount > DT_VERTS_PER_POLYGON) return "has a polygon with too few or many corners";
        for (int j = 0; j < p.vertCount; ++j) {
            if (p.verts[j] >= h.vertCount) return "has a polygon corner past its vertices";
            // 0 is a wall; 1..polyCount a polygon of this tile; DT_EXT_LINK with a side 0..7 a neighbour tile.
            const unsigned short nei = p.neis[j];
            if ((nei & DT_EXT_LINK) ? (nei & ~DT_EXT_LINK) > 7 : nei > h.polyCount)
                return "has a polygon neighbour out of range";
        }
    }
    return {};
}

std::string DetailProblem(const TileView& t) {
    const dtMeshHeader& h = *t.header;
    for (int i = 0; i < h.detailMeshCount; ++i) {
        const dtPolyDetail& d = t.detailMeshes[i];
        // An empty detail mesh leaves a query's nearest point unset.
        if (d.triCount < 1 || uint64_t(d.triBase) + d.triCount > uint64_t(h.detailTriCount) ||
            uint64_t(d.vertBase) + d.vertCount > uint64_t(h.detailVertCount))
            return "has a detail mesh without triangles or past its arrays";
        // A triangle corner names a polygon corner, or after those a vertex of the detail mesh.
        const int corners = t.polys[i].vertCount + d.vertCount;
        for (unsigned k = 0; k < d.triCount; ++k) {
            const unsigned char* tri = t.detailTris + (std::size_t(d.triBase) + k) * 4;
            if (tri[0] >= corners || tri[1] >= corners || tri[2] >= corners)
                return "has a detail triangle corner out of range";
        }
    }
    return {};
}

std::string TreeProblem(const TileView& t) {
    const dtMeshHeader& h = *t.header;
    for (int k = 0; k < h.bvNodeCount; ++k) {
        // A leaf names a polygon; any other node holds minus the number of nodes to skip past its subtree.
        const int i = t.bvTree[k].i;
        if (i >= 0 ? i >= h.polyCount : i == std::numeric_limits<int>::min() || -i > h.bvNodeCount - k)
            return "has a bounding-volume node out of range";
    }
    return {};
}

}  // namespace

std::string TileProblem(const unsigned char* data, std::size_t size, const TileGrid& grid,
                        const NavMeshSettings& settings) {
    if (size < sizeof(dtMeshHeader)) return "is shorter than a tile header";
    const dtMeshHeader& h = *reinterpret_cast<const dtMeshHeader*>(data);
    if (h.magic != DT_NAVMESH_MAGIC || h.version != DT_NAVMESH_VERSION) return "is not a Detour tile of this version";
    TileView view;
    if (!Layout(data, size, view)) return "has counts that do not add up to its size";
    if (std::string problem = HeaderProblem(h, grid, settings); !problem.empty()) return problem;
    if (!AllFinite(view.verts, h.vertCount * 3) || !AllFinite(view.detailVerts, h.detailVertCount * 3))
        return "has vertices that are not numbers";
    for (auto check : {PolygonProblem, DetailProblem, TreeProblem})
        if (std::string problem = check(view); !problem.empty()) return problem;
    return {};
}

}  // namespace engine::navdetail
