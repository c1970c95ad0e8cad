// Recast, tile by tile: rasterise the triangles that touch the tile (plus a border, so tiles agree along their
// edges), filter what an agent cannot stand on, erode by the agent radius, split into regions, trace contours and
// polygons, then hand the tile to Detour. Tiles are independent and build on worker threads; they join the Detour
// mesh in tile order, so the result does not depend on the thread count.
#include <recastnavigation/DetourAlloc.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/Recast.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <thread>

#include "platform/core/Log.h"
#include "platform/nav/NavMeshImpl.h"

namespace engine::navdetail {
namespace {

// Recast reports through its context; tile builds run on worker threads, so each keeps its own lines.
class BuildContext : public rcContext {
public:
    BuildContext() : rcContext(true) { enableTimer(false); }
    std::vector<std::string> lines;

protected:
    // Progress messages are dropped because a tile that has lines but no data is later counted as
    // failed. A negative length is raised to 0, as it would turn into a huge size when converted.
    void doLog(const rcLogCategory category, const char* message, const int length) override {
        if (category != RC_LOG_PROGRESS) lines.emplace_back(message, std::size_t(std::max(0, length)));
    }
};

// Recast objects come from Recast's own allocator and must go back through the matching rcFree
// function, not delete. Held in unique_ptr with these deleters, they are released on every early
// return of Run.
struct HeightfieldDeleter {
    void operator()(rcHeightfield* h) const { rcFreeHeightField(h); }
};
struct CompactDeleter {
    void operator()(rcCompactHeightfield* h) const { rcFreeCompactHeightfield(h); }
};
struct ContoursDeleter {
    void operator()(rcContourSet* c) const { rcFreeContourSet(c); }
};
struct PolyMeshDeleter {
    void operator()(rcPolyMesh* m) const { rcFreePolyMesh(m); }
};
struct DetailDeleter {
    void operator()(rcPolyMeshDetail* m) const { rcFreePolyMeshDetail(m); }
};

// All sources in one soup, with the Recast area of every triangle.
struct Geometry {
    // Flat arrays: vertex v starts at verts[v * 3], triangle t at tris[t * 3], and areas has one
    // entry per triangle.
    std::vector<float> verts;
    std::vector<int> tris;
    // The 1 is added because Recast's null area is 0, which would otherwise collide with Walkable.
    // Run takes it off again before the tile goes to Detour.
    std::vector<unsigned char> areas;  // our area + 1, or RC_NULL_AREA for solid triangles
    // Up-facing not-walkable triangles, stamped out after rasterising together with everything beneath them
    // down to the bottom of their source: a box is solid, not a hollow room with a floor inside.
    std::vector<int> blockers;
    // Indexed by triangle number but grown just as far as the last blocker, so it can be shorter
    // than areas. Read it only for triangles listed in blockers.
    std::vector<float> blockerFloor;  // per triangle; only set for blockers
    int vertexCount() const { return int(verts.size() / 3); }
};

// Merges the sources into one Geometry and sorts triangles by slope. The y of a unit normal is the
// cosine of the slope, so with maxSlope 45 the limit is about 0.707: a 30 degree slope (0.866)
// passes, a 60 degree one (0.5) does not. Downward faces have a negative y and fail too, so
// winding matters.
Geometry Collect(const std::vector<NavMeshBuildSource>& sources, float maxSlope) {
    Geometry g;
    const float walkableUp = std::cos(maxSlope * Mathf::Deg2Rad);
    for (std::size_t s = 0; s < sources.size(); ++s) {
        const NavMeshBuildSource& src = sources[s];
        const int count = int(src.vertices.size());
        // A single bad index rejects the whole source before anything of it is appended, so the
        // shared arrays hold no half-added source.
        bool valid = src.indices.size() % 3 == 0 && src.area >= 0 && src.area < NavAreas::Count;
        for (int i : src.indices) valid = valid && i >= 0 && i < count;
        if (!valid) {
            Debug::LogWarning("Navigation mesh source " + std::to_string(s) +
                              " is skipped: its indices or its area are out of range");
            continue;
        }
        // Must be read before this source's vertices are appended. With 8 vertices already stored,
        // the source's index 2 becomes 10.
        const int base = g.vertexCount();
        // The lowest vertex of the whole source, shared by all its blockers: obstacles at
        // different heights put into one source are all solid down to the lowest of them.
        float floor = Mathf::Infinity;
        for (const Vector3& v : src.vertices) {
            g.verts.insert(g.verts.end(), {v.x, v.y, v.z});
            floor = std::min(floor, v.y);
        }
        for (std::size_t t = 0; t + 2 < src.indices.size(); t += 3) {
            const Vector3 a = src.vertices[src.indices[t]], b = src.vertices[src.indices[t + 1]],
                          c = src.vertices[src.indices[t + 2]];
            const Vector3 n = Vector3::Cross(b - a, c - a);
            const float length = n.magnitude();
            // Written as a negation so that a NaN length is skipped as well; it also keeps the
            // division below away from zero.
            if (!(length > 1e-9f)) continue;  // degenerate
            const bool up = n.y / length > walkableUp;
            // Counts accepted triangles, so skipped degenerate ones leave no gap and tris and
            // areas stay in step.
            const int index = int(g.areas.size());
            g.tris.insert(g.tris.end(), {base + src.indices[t], base + src.indices[t + 1], base + src.indices[t + 2]});
            if (src.area == NavAreas::NotWalkable) {
                g.areas.push_back(RC_NULL_AREA);
                if (up) {
                    g.blockers.push_back(index);
                    g.blockerFloor.resize(std::size_t(index) + 1, 0.0f);
                    g.blockerFloor[std::size_t(index)] = floor;
                }
            } else {
                // Ground that is too steep keeps its triangle with the null area: it still fills
                // voxels and takes up headroom, but nobody walks on it.
                g.areas.push_back(up ? (unsigned char)(src.area + 1) : (unsigned char)RC_NULL_AREA);
            }
        }
    }
    return g;
}

// Null data without lines means the tile has nothing walkable; null data with lines is counted as
// a failed tile.
struct TileResult {
    unsigned char* data = nullptr;  // Detour tile data; dtFree'd unless the mesh takes it
    int size = 0;
    std::vector<std::string> lines;
};

// x and y are the column and row in the tile grid, with y running along world z. Both lists hold
// triangle numbers in Geometry, and blockers is a subset of tris.
struct TileJob {
    int x = 0, y = 0;
    std::vector<int> tris;
    std::vector<int> blockers;
};

// One instance is shared by all worker threads. Its methods are const and write to their own
// locals and result, so no lock is needed, but the referenced geometry and settings must outlive
// the threads.
struct TileBuilder {
    const Geometry& geometry;
    const NavMeshSettings& settings;
    rcConfig base;
    float originX, originZ;
    int maxPolysPerTile;

    // Keeps the messages in the result instead of logging them from the worker; the calling thread
    // prints them later in tile order, whichever thread finished first.
    TileResult Build(const TileJob& job) const {
        TileResult r;
        BuildContext ctx;
        Run(job, ctx, r);
        r.lines = std::move(ctx.lines);
        for (std::string& line : r.lines)
            line = "tile " + std::to_string(job.x) + "," + std::to_string(job.y) + ": " + line;
        return r;
    }

private:
    // Takes one tile through the whole Recast pipeline. Each stage consumes the output of the one
    // before, so the order is fixed. An early return leaves r.data null, and Fail adds the line
    // that tells an error from an empty tile.
    void Run(const TileJob& job, BuildContext& ctx, TileResult& r) const {
        rcConfig cfg = base;
        const float tileWidth = float(cfg.tileSize) * cfg.cs;
        const float border = float(cfg.borderSize) * cfg.cs;
        // With 64 cells of 0.25 and a border of 5 cells, tile 1 covers 16 to 32 from the origin
        // but is rasterised from 14.75 to 33.25, which is the 74 cells of cfg.width.
        cfg.bmin[0] = originX + float(job.x) * tileWidth - border;
        cfg.bmin[2] = originZ + float(job.y) * tileWidth - border;
        cfg.bmax[0] = originX + float(job.x + 1) * tileWidth + border;
        cfg.bmax[2] = originZ + float(job.y + 1) * tileWidth + border;

        std::unique_ptr<rcHeightfield, HeightfieldDeleter> solid(rcAllocHeightfield());
        if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
            return Fail(ctx, "could not allocate the heightfield");
        // Only the index list is cut down to this tile. Vertices stay in the shared array, so the
        // indices need no renumbering.
        std::vector<int> tris;
        std::vector<unsigned char> areas;
        tris.reserve(job.tris.size() * 3);
        areas.reserve(job.tris.size());
        for (int t : job.tris) {
            tris.insert(tris.end(), geometry.tris.begin() + t * 3, geometry.tris.begin() + t * 3 + 3);
            areas.push_back(geometry.areas[t]);
        }
        if (!rcRasterizeTriangles(&ctx, geometry.verts.data(), geometry.vertexCount(), tris.data(), areas.data(),
                                  int(areas.size()), *solid, cfg.walkableClimb))
            return Fail(ctx, "could not rasterise the triangles");
        // The order matters: steps within walkableClimb of walkable ground become walkable first,
        // then spans beside too deep a drop and spans with too little headroom lose their area.
        // Run later, the first filter could bring back what the others removed.
        rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
        rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
        rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

        std::unique_ptr<rcCompactHeightfield, CompactDeleter> chf(rcAllocCompactHeightfield());
        if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
            return Fail(ctx, "could not build the compact heightfield");
        // The compact heightfield carries all that later stages need, and freeing the solid one
        // early lowers the peak memory of each worker.
        solid.reset();
        // Recast sees only surfaces: ground inside a closed box stays walkable, and a flat obstacle lying on the
        // ground merges into it and loses. So obstacles stamp out what lies under their upper faces (before
        // eroding, so agents keep their radius from them too).
        for (int t : job.blockers) {
            float verts[9];
            float high = -Mathf::Infinity;
            for (int k = 0; k < 3; ++k) {
                std::memcpy(verts + k * 3, &geometry.verts[std::size_t(geometry.tris[t * 3 + k]) * 3],
                            sizeof(float) * 3);
                high = std::max(high, verts[k * 3 + 1]);
            }
            // The range is widened by maxClimb at both ends, to catch surfaces shifted by voxel
            // rounding or merged with the obstacle's faces. A box from y 0 to 3 with maxClimb 0.4
            // clears everything from -0.4 to 3.4 under its top.
            const float low = geometry.blockerFloor[std::size_t(t)] - settings.maxClimb;
            rcMarkConvexPolyArea(&ctx, verts, 3, low, high + settings.maxClimb, RC_NULL_AREA, *chf);
        }
        if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return Fail(ctx, "could not erode");
        // The regions below are grown from this distance field, so it has to be computed after the
        // last change to the areas.
        if (!rcBuildDistanceField(&ctx, *chf)) return Fail(ctx, "could not build the distance field");
        // Passing borderSize keeps the border cells out of the walkable regions, so contours end
        // at the tile's true edge and can meet those of its neighbour.
        if (!rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea))
            return Fail(ctx, "could not build regions");

        std::unique_ptr<rcContourSet, ContoursDeleter> contours(rcAllocContourSet());
        if (!contours || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours))
            return Fail(ctx, "could not trace contours");
        if (contours->nconts == 0) return;  // nothing walkable in this tile
        std::unique_ptr<rcPolyMesh, PolyMeshDeleter> polys(rcAllocPolyMesh());
        if (!polys || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *polys))
            return Fail(ctx, "could not build polygons");
        // Without height detail Detour triangulates the polygons itself (this Recast crashes on a sample distance
        // of 0).
        std::unique_ptr<rcPolyMeshDetail, DetailDeleter> detail;
        if (cfg.detailSampleDist > 0) {
            detail.reset(rcAllocPolyMeshDetail());
            if (!detail ||
                !rcBuildPolyMeshDetail(&ctx, *polys, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *detail))
                return Fail(ctx, "could not build the detail mesh");
        }
        // The compact heightfield has to live until here, since the detail mesh samples its
        // heights from it.
        chf.reset();
        contours.reset();
        if (polys->npolys == 0) return;
        // Polygon vertex indices are 16 bits wide and 0xffff marks an unused one, so it cannot be
        // a real index.
        if (polys->nverts >= 0xffff) return Fail(ctx, "has too many vertices; lower tileSize");
        // The limit comes from the bits the tile grid leaves for polygons in a reference. A grid
        // of 1000 tiles takes 10 of the 22 bits, leaving 12, or 4096 polygons per tile.
        if (polys->npolys > maxPolysPerTile) return Fail(ctx, "has too many polygons; lower tileSize");

        // Detour areas are our area indices; the flags carry the same area as one bit for the query filters.
        for (int i = 0; i < polys->npolys; ++i) {
            // Pavement (1) arrives as 2, becomes area 1 again and gets flag 2, the same bit
            // NavAreas::MaskOf(1) returns.
            const int area = polys->areas[i] - 1;
            polys->areas[i] = (unsigned char)area;
            polys->flags[i] = (unsigned short)(1u << area);
        }
        dtNavMeshCreateParams params;
        // Fields not set below must read as zero: the detail mesh when it is switched off, and the
        // off-mesh connections, which this builder does not make.
        std::memset(&params, 0, sizeof(params));
        params.verts = polys->verts;
        params.vertCount = polys->nverts;
        params.polys = polys->polys;
        params.polyAreas = polys->areas;
        params.polyFlags = polys->flags;
        params.polyCount = polys->npolys;
        params.nvp = polys->nvp;
        if (detail) {
            params.detailMeshes = detail->meshes;
            params.detailVerts = detail->verts;
            params.detailVertsCount = detail->nverts;
            params.detailTris = detail->tris;
            params.detailTriCount = detail->ntris;
        }
        // Detour takes these in world units, unlike the cell counts of the same names in cfg.
        params.walkableHeight = settings.agentHeight;
        params.walkableRadius = settings.agentRadius;
        params.walkableClimb = settings.maxClimb;
        params.tileX = job.x;
        params.tileY = job.y;
        params.tileLayer = 0;
        // Taken from the polygon mesh and not from cfg, because Recast has already trimmed the
        // border from these bounds while tracing contours. Tile 1 of the earlier example is back
        // to 16 to 32.
        rcVcopy(params.bmin, polys->bmin);
        rcVcopy(params.bmax, polys->bmax);
        params.cs = cfg.cs;
        params.ch = cfg.ch;
        params.buildBvTree = true;
        if (!dtCreateNavMeshData(&params, &r.data, &r.size)) return Fail(ctx, "could not make the Detour tile");
    }

    static void Fail(BuildContext& ctx, const char* what) { ctx.lines.push_back(what); }
};

// Smallest number of bits whose power of two reaches value: 1 gives 0, 5 gives 3, 64 gives 6. The
// value must not exceed 2^31, or the shift runs past the width of the type; the tile grid caps it
// at 65536.
int BitsFor(unsigned value) {
    int bits = 0;
    while ((1u << bits) < value) ++bits;
    return bits;
}

}  // namespace

// Returns the first problem found, or an empty string when the settings can be used. MakeTileGrid
// and the cell conversions divide by these values, so this check has to come first.
std::string SettingsProblem(const NavMeshSettings& s) {
    auto positive = [](float v) { return std::isfinite(v) && v > 0; };
    if (!positive(s.cellSize) || !positive(s.cellHeight)) return "cellSize and cellHeight must be above 0";
    if (!positive(s.agentHeight)) return "agentHeight must be above 0";
    if (!std::isfinite(s.agentRadius) || s.agentRadius < 0) return "agentRadius must not be negative";
    if (!std::isfinite(s.maxClimb) || s.maxClimb < 0) return "maxClimb must not be negative";
    // The negated form also rejects NaN. Staying below 90 keeps the cosine in Collect positive, so
    // that downward faces cannot pass as ground.
    if (!(s.maxSlope >= 0 && s.maxSlope < 90)) return "maxSlope must be from 0 to below 90 degrees";
    if (s.tileSize < 16 || s.tileSize > 1024) return "tileSize must be from 16 to 1024 cells";
    if (!positive(s.edgeMaxLength) || !positive(s.edgeMaxError))
        return "edgeMaxLength and edgeMaxError must be above 0";
    // Negative values are let through because they have a meaning later: a negative region area
    // counts as 0, and a sample distance below 0.9 turns height detail off.
    if (!std::isfinite(s.minRegionArea) || !std::isfinite(s.detailSampleDistance) ||
        !std::isfinite(s.detailSampleMaxError))
        return "minRegionArea and the detail settings must be finite";
    return {};
}

// Lays square tiles over the bounds and works out Detour's parameters. Returns the problem as
// text, or an empty string once grid is filled; on a problem grid is left untouched. Expects
// settings that have passed SettingsProblem.
std::string MakeTileGrid(const NavMeshSettings& settings, const Bounds& bounds, TileGrid& grid) {
    // A little headroom in y, so ground lying exactly on the bounds is not clipped.
    const Vector3 lo = bounds.min() - Vector3(0, settings.cellHeight, 0);
    const Vector3 size = bounds.max() - bounds.min();
    if (!std::isfinite(lo.x) || !std::isfinite(lo.y) || !std::isfinite(lo.z) || !(size.x < 1e6f) ||
        !(size.z < 1e6f))
        return "the bounds are not finite or wider than 1000 km";
    const float tileWidth = float(settings.tileSize) * settings.cellSize;
    // Counted in floats, as a tiny cell can make more tiles than an int holds.
    const float acrossX = std::max(1.0f, std::ceil(size.x / tileWidth));
    // At least one tile even for bounds without extent, and a partly covered last tile counts in
    // full: 100 m over 16 m tiles is 6.25, so 7.
    const float acrossZ = std::max(1.0f, std::ceil(size.z / tileWidth));
    // 32-bit polygon references: tile bits + polygon bits may use 22 bits, the rest is Detour's salt.
    constexpr int ReferenceBits = 22, MaxTileBits = 16;
    // Compared before the casts to int below, and negated so that a NaN product is refused as
    // well.
    if (!(acrossX * acrossZ <= float(1 << MaxTileBits))) {
        char text[96];
        std::snprintf(text, sizeof(text), "%.0f x %.0f tiles are too many; raise tileSize or cellSize",
                      double(acrossX), double(acrossZ));
        return text;
    }
    grid.tilesX = int(acrossX);
    grid.tilesZ = int(acrossZ);
    // Tiles and polygons share the 22 bits, so more tiles mean fewer polygons in each. A 7 x 7
    // grid needs 6 bits for 49 tiles, giving 64 slots and 65536 polygons per tile; the full 65536
    // tiles leave just 64 polygons each.
    const int tileBits = BitsFor(unsigned(grid.tilesX) * unsigned(grid.tilesZ));
    std::memset(&grid.params, 0, sizeof(grid.params));
    grid.params.orig[0] = lo.x;
    grid.params.orig[1] = lo.y;
    grid.params.orig[2] = lo.z;
    grid.params.tileWidth = tileWidth;
    // Detour's tile height is the extent along z, not the vertical one.
    grid.params.tileHeight = tileWidth;
    grid.params.maxTiles = 1 << tileBits;
    grid.params.maxPolys = 1 << (ReferenceBits - tileBits);
    return {};
}

// Runs in three phases: the calling thread checks the input and hands triangles to tiles, the
// workers build the tiles, and the calling thread adds them to the mesh. Null means that the
// settings, the bounds or the Detour setup were refused; a single failed tile leaves a hole and a
// warning. The content hash is left for the caller to set.
std::unique_ptr<NavMesh::Impl> BuildDetourMesh(const std::vector<NavMeshBuildSource>& sources,
                                               const NavMeshSettings& settings, const Bounds& bounds) {
    if (std::string problem = SettingsProblem(settings); !problem.empty()) {
        Debug::LogError("Navigation mesh not built: " + problem);
        return nullptr;
    }
    const Geometry geometry = Collect(sources, settings.maxSlope);

    rcConfig cfg;
    std::memset(&cfg, 0, sizeof(cfg));
    cfg.cs = settings.cellSize;
    cfg.ch = settings.cellHeight;
    cfg.walkableSlopeAngle = settings.maxSlope;
    // Height and radius round up and climb rounds down, so the voxel agent is no smaller or
    // nimbler than the real one. With 0.3 cells, height 2 becomes 7 cells and climb 0.4 becomes 1.
    cfg.walkableHeight = int(std::ceil(settings.agentHeight / cfg.ch));
    cfg.walkableClimb = int(std::floor(settings.maxClimb / cfg.ch));
    cfg.walkableRadius = int(std::ceil(settings.agentRadius / cfg.cs));
    cfg.maxEdgeLen = int(settings.edgeMaxLength / cfg.cs);
    cfg.maxSimplificationError = settings.edgeMaxError;
    const float cellArea = cfg.cs * cfg.cs;
    // Square metres become a number of cells: at a cell size of 0.25, 2 m2 is 32 cells and the 25
    // m2 below is 400.
    cfg.minRegionArea = int(std::max(0.0f, settings.minRegionArea) / cellArea);
    // Small regions merge into neighbours up to 25 m2, which keeps the polygon count of open ground low.
    cfg.mergeRegionArea = std::max(cfg.minRegionArea, int(25.0f / cellArea));
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.tileSize = settings.tileSize;
    // Erosion also eats inwards from the edge of the raster. A border of the agent radius plus 3
    // spare cells keeps that effect out of the tile itself.
    cfg.borderSize = cfg.walkableRadius + 3;
    cfg.width = cfg.tileSize + cfg.borderSize * 2;
    cfg.height = cfg.width;
    // The distance is given in cells and converted to world units. Zero makes Run skip the detail
    // mesh.
    cfg.detailSampleDist = settings.detailSampleDistance < 0.9f ? 0 : cfg.cs * settings.detailSampleDistance;
    cfg.detailSampleMaxError = cfg.ch * settings.detailSampleMaxError;
    TileGrid grid;
    if (std::string problem = MakeTileGrid(settings, bounds, grid); !problem.empty()) {
        Debug::LogError("Navigation mesh not built: " + problem);
        return nullptr;
    }
    const dtNavMeshParams& params = grid.params;
    const int tilesX = grid.tilesX, tilesZ = grid.tilesZ;
    const float tileWidth = params.tileWidth;
    const Vector3 lo(params.orig[0], params.orig[1], params.orig[2]);
    // Only the vertical bounds are common to all tiles; Run fills in x and z on its own copy of
    // the config.
    cfg.bmin[1] = lo.y;
    cfg.bmax[1] = bounds.max().y + cfg.ch;

    auto impl = std::make_unique<NavMesh::Impl>();
    impl->settings = settings;
    impl->bounds = bounds;
    std::string error;
    if (!impl->InitMesh(params) || !impl->InitQuery(error)) {
        Debug::LogError("Navigation mesh not built: Detour refused the mesh parameters " + error);
        return nullptr;
    }

    // Every tile gets the triangles whose footprint touches it or its border.
    std::vector<TileJob> jobs(std::size_t(tilesX) * std::size_t(tilesZ));
    for (int z = 0; z < tilesZ; ++z)
        for (int x = 0; x < tilesX; ++x) {
            jobs[std::size_t(z) * tilesX + x].x = x;
            jobs[std::size_t(z) * tilesX + x].y = z;
        }
    const float border = float(cfg.borderSize) * cfg.cs;
    // One flag per triangle spares the loop below a search through the blocker list.
    std::vector<char> isBlocker(geometry.areas.size(), 0);
    for (int t : geometry.blockers) isBlocker[t] = 1;
    for (int t = 0; t < int(geometry.areas.size()); ++t) {
        float minX = Mathf::Infinity, maxX = -Mathf::Infinity, minZ = Mathf::Infinity, maxZ = -Mathf::Infinity;
        for (int k = 0; k < 3; ++k) {
            const float* v = &geometry.verts[std::size_t(geometry.tris[t * 3 + k]) * 3];
            minX = std::min(minX, v[0]);
            maxX = std::max(maxX, v[0]);
            minZ = std::min(minZ, v[2]);
            maxZ = std::max(maxZ, v[2]);
        }
        // With 16 m tiles and a 1.25 m border, a triangle from x 15 to 17 spans 13.75 to 18.25 and
        // lands in tiles 0 and 1. One wholly outside the grid ends up with its first index above
        // its last, so the loops skip it; this is how the bounds cut the sources.
        const int x0 = std::max(0, int(std::floor((minX - border - lo.x) / tileWidth)));
        const int x1 = std::min(tilesX - 1, int(std::floor((maxX + border - lo.x) / tileWidth)));
        const int z0 = std::max(0, int(std::floor((minZ - border - lo.z) / tileWidth)));
        const int z1 = std::min(tilesZ - 1, int(std::floor((maxZ + border - lo.z) / tileWidth)));
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) {
                TileJob& job = jobs[std::size_t(z) * tilesX + x];
                // Triangles are appended in rising order, so each tile sees the same sequence on
                // every build. Blockers go into both lists because they are rasterised as well as
                // stamped.
                job.tris.push_back(t);
                if (isBlocker[t]) job.blockers.push_back(t);
            }
    }
    // Erasing keeps the remaining jobs in order, and each carries its own x and y, so its place in
    // the list no longer has to match its place in the grid.
    std::erase_if(jobs, [](const TileJob& j) { return j.tris.empty(); });

    const TileBuilder builder{geometry, settings, cfg, lo.x, lo.z, params.maxPolys};
    // Sized before any thread starts: each worker writes to its own element, and the vector does
    // not move meanwhile.
    std::vector<TileResult> results(jobs.size());
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        // fetch_add hands each index to exactly one worker, and a thread that finishes a cheap
        // tile simply takes the next, which evens out the load.
        for (std::size_t i; (i = next.fetch_add(1)) < jobs.size();) results[i] = builder.Build(jobs[i]);
    };
    // hardware_concurrency may return 0 when the count is unknown.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t threadCount =
        std::min<std::size_t>(settings.buildThreads > 0 ? unsigned(settings.buildThreads) : cores, jobs.size());
    std::vector<std::thread> pool;
    // Starts at 1 because the calling thread works too: buildThreads 1 starts no extra thread.
    // Without jobs no thread starts, and work returns at once.
    for (std::size_t i = 1; i < threadCount; ++i) pool.emplace_back(work);
    work();
    // The results may be read only after every worker has been joined. Adding tiles stays on this
    // thread because the Detour mesh has no locking of its own.
    for (std::thread& t : pool) t.join();

    int failedTiles = 0;
    for (TileResult& r : results) {
        for (const std::string& line : r.lines) Debug::LogWarning("Navigation mesh build, " + line);
        if (!r.data) {
            failedTiles += r.lines.empty() ? 0 : 1;
            continue;
        }
        // With DT_TILE_FREE_DATA the mesh owns the data once addTile succeeds. On failure it still
        // belongs to this function, and TileResult has no destructor to release it.
        if (dtStatusFailed(impl->mesh->addTile(r.data, r.size, DT_TILE_FREE_DATA, 0, nullptr))) {
            dtFree(r.data);
            ++failedTiles;
        }
    }
    if (failedTiles > 0)
        Debug::LogWarning("Navigation mesh built with " + std::to_string(failedTiles) + " tiles missing");
    return impl;
}

}  // namespace engine::navdetail
