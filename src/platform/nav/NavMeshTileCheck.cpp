// What the cache loader checks in a tile before Detour sees it. Detour's addTile and every query after it index
// the tile's arrays with the counts and indices stored in the tile, unchecked, and walk its polygons trusting
// their shapes; here each count and index is held against the tile's own counts, the tile's place and numbers
// against the mesh it joins, and its polygons against the shapes Recast makes.
//
// The tiles this game builds are ground polygons only, each with its detail mesh, and no off-mesh links: a tile
// with anything else did not come from our builder and is refused. (When the builder makes off-mesh links, their
// polygon indices, end points and radii need checks here first.)
#include <algorithm>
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
    float slack;  // how far float rounding may set a position off the grid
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

std::string HeaderProblem(const dtMeshHeader& h, const TileGrid& grid, const NavMeshSettings& settings,
                          float slack) {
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
    if (h.bvQuantFactor != 1.0f / settings.cellSize) return "was built with another cell size";
    if (!AllFinite(h.bmin, 3) || !AllFinite(h.bmax, 3)) return "has bounds that are not numbers";
    // Queries quantise positions inside the tile's bounds to 16 bits.
    for (int axis = 0; axis < 3; ++axis)
        if (!(h.bmin[axis] <= h.bmax[axis]) || !((h.bmax[axis] - h.bmin[axis]) * h.bvQuantFactor < 65535.0f))
            return "has bounds its tree cannot quantise";
    // Across, the tile covers its own cell of the grid, so tiles meet edge to edge.
    const float x0 = grid.params.orig[0] + float(h.x) * grid.params.tileWidth;
    const float z0 = grid.params.orig[2] + float(h.y) * grid.params.tileHeight;
    const float cell[4] = {x0, z0, x0 + grid.params.tileWidth, z0 + grid.params.tileHeight};
    const float bounds[4] = {h.bmin[0], h.bmin[2], h.bmax[0], h.bmax[2]};
    for (int i = 0; i < 4; ++i)
        if (!(std::abs(bounds[i] - cell[i]) <= slack)) return "does not cover its place in the grid";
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

// Detour's raycast walks from polygon to polygon, leaving each by the edge where the ray exits, with no bound on
// its steps: across folded or mislinked polygons it can walk in a circle for ever. So, as in what Recast makes,
// every polygon is convex and wound one way (clockwise seen from above, with x right and z up), stays inside its
// tile, and shares each inner edge with the neighbour it names, which names it back; an edge to a neighbour tile
// lies on the tile's side.
std::string ShapeProblem(const TileView& t) {
    const dtMeshHeader& h = *t.header;
    const float slack = t.slack;
    for (int i = 0; i < h.vertCount; ++i) {
        const float* v = &t.verts[i * 3];
        if (!(v[0] >= h.bmin[0] - slack && v[0] <= h.bmax[0] + slack && v[2] >= h.bmin[2] - slack &&
              v[2] <= h.bmax[2] + slack))
            return "has a vertex outside the tile";
    }
    // The side a neighbour tile lies on (Detour numbers them 0 for x+, 2 for z+, 4 for x-, 6 for z-), as the axis
    // and the coordinate of the tile's edge there.
    const int sideAxis[8] = {0, -1, 2, -1, 0, -1, 2, -1};
    const float sideAt[8] = {h.bmax[0], 0, h.bmax[2], 0, h.bmin[0], 0, h.bmin[2], 0};
    for (int i = 0; i < h.polyCount; ++i) {
        const dtPoly& p = t.polys[i];
        const int n = p.vertCount;
        auto corner = [&](int j) { return &t.verts[p.verts[j % n] * 3]; };
        float area = 0;
        for (int j = 0; j < n; ++j) {
            for (int k = j + 1; k < n; ++k)
                if (p.verts[j] == p.verts[k]) return "has a polygon that uses a vertex twice";
            const float *a = corner(j), *b = corner(j + 1), *c = corner(j + 2);
            const float abx = b[0] - a[0], abz = b[2] - a[2], bcx = c[0] - b[0], bcz = c[2] - b[2];
            // A turn the other way, beyond the rounding of collinear corners.
            if (abx * bcz - abz * bcx > 1e-4f * std::hypot(abx, abz) * std::hypot(bcx, bcz))
                return "has a polygon that is not convex";
            area += a[0] * b[2] - b[0] * a[2];
        }
        if (!(area < 0)) return "has a polygon wound the wrong way";
        for (int j = 0; j < n; ++j) {
            const unsigned short nei = p.neis[j];
            if (nei & DT_EXT_LINK) {
                const int side = nei & ~DT_EXT_LINK, axis = sideAxis[side];
                if (axis < 0 || !(std::abs(corner(j)[axis] - sideAt[side]) <= slack) ||
                    !(std::abs(corner(j + 1)[axis] - sideAt[side]) <= slack))
                    return "has a portal off the tile's side";
            } else if (nei != 0) {
                const dtPoly& q = t.polys[nei - 1];
                bool named = false;
                for (int k = 0; k < q.vertCount && !named; ++k)
                    named = q.neis[k] == i + 1 && q.verts[k] == p.verts[(j + 1) % n] &&
                            q.verts[(k + 1) % q.vertCount] == p.verts[j];
                if (!named) return "has a neighbour that does not share the edge";
            }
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
        // A triangle corner names a polygon corner, or after those a vertex of the detail mesh. The fourth byte
        // flags the triangle's edges on the polygon's outline, and a query's nearest point off the polygon is
        // found on those: without one it is left unset.
        const int corners = t.polys[i].vertCount + d.vertCount;
        constexpr unsigned char AnyOutline =
            DT_DETAIL_EDGE_BOUNDARY | DT_DETAIL_EDGE_BOUNDARY << 2 | DT_DETAIL_EDGE_BOUNDARY << 4;
        bool outlined = false;
        for (unsigned k = 0; k < d.triCount; ++k) {
            const unsigned char* tri = t.detailTris + (std::size_t(d.triBase) + k) * 4;
            if (tri[0] >= corners || tri[1] >= corners || tri[2] >= corners)
                return "has a detail triangle corner out of range";
            outlined = outlined || (tri[3] & AnyOutline) != 0;
        }
        if (!outlined) return "has a detail mesh without an outline";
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
    // A tenth of a cell, or a few steps of float rounding in a world far from its origin.
    const float reach = std::abs(grid.params.orig[0]) + std::abs(grid.params.orig[2]) +
                        float(std::max(grid.tilesX, grid.tilesZ)) * grid.params.tileWidth;
    view.slack = 0.1f * settings.cellSize + 8 * std::numeric_limits<float>::epsilon() * reach;
    if (std::string problem = HeaderProblem(h, grid, settings, view.slack); !problem.empty()) return problem;
    if (!AllFinite(view.verts, h.vertCount * 3) || !AllFinite(view.detailVerts, h.detailVertCount * 3))
        return "has vertices that are not numbers";
    for (auto check : {PolygonProblem, ShapeProblem, DetailProblem, TreeProblem})
        if (std::string problem = check(view); !problem.empty()) return problem;
    return {};
}

}  // namespace engine::navdetail
