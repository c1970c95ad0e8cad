#pragma once
// NavMesh internals shared by the navigation .cpp files; not for game code.
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/nav/NavMesh.h"

namespace engine {

struct DetourMeshDeleter {
    void operator()(dtNavMesh* mesh) const { dtFreeNavMesh(mesh); }
};
struct DetourQueryDeleter {
    void operator()(dtNavMeshQuery* query) const { dtFreeNavMeshQuery(query); }
};

struct NavMesh::Impl {
    std::unique_ptr<dtNavMesh, DetourMeshDeleter> mesh;
    std::unique_ptr<dtNavMeshQuery, DetourQueryDeleter> query;
    NavMeshSettings settings;
    Bounds bounds;
    uint64_t contentHash = 0;
    bool fromCache = false;

    // A fresh Detour mesh on `params`; false (and no mesh) when Detour refuses them or runs out of memory.
    bool InitMesh(const dtNavMeshParams& params);
    // Sets up the query object once the mesh has its tiles; false (with `error`) when Detour refuses.
    bool InitQuery(std::string& error);
};

struct NavMeshAccess {
    static std::unique_ptr<NavMesh> Make(std::unique_ptr<NavMesh::Impl> impl) {
        return std::unique_ptr<NavMesh>(new NavMesh(std::move(impl)));
    }
    static NavMesh::Impl& Of(const NavMesh& mesh) { return *mesh.impl; }
};

namespace navdetail {

// Search nodes per query: enough for a path across the whole city (Detour's node index is 16 bits).
constexpr int QueryNodes = 65534;
// Version of the builder and of the file layout; bumping it makes every cached mesh stale.
constexpr uint32_t BuilderVersion = 1;

// Why the builder cannot work with these settings; empty when it can.
std::string SettingsProblem(const NavMeshSettings& settings);

// Detour's tiles over the bounds: tile (x, y) covers x from orig[0] + x * tileWidth, z likewise, for x below
// tilesX and y below tilesZ; maxTiles and maxPolys share the 22 bits of a polygon reference that Detour's salt
// leaves. Empty, or why the bounds do not fit (not finite, or too many tiles for the bits).
struct TileGrid {
    dtNavMeshParams params;
    int tilesX = 0, tilesZ = 0;
};
std::string MakeTileGrid(const NavMeshSettings& settings, const Bounds& bounds, TileGrid& grid);

// Why Detour must not be given this tile data for a mesh on `grid` built with `settings`; empty when every count,
// index and number in it is one Detour can walk safely. `data` needs the alignment of a Detour allocation.
std::string TileProblem(const unsigned char* data, std::size_t size, const TileGrid& grid,
                        const NavMeshSettings& settings);

// Recast and Detour from sources; null (after logging why) for settings that cannot work.
std::unique_ptr<NavMesh::Impl> BuildDetourMesh(const std::vector<NavMeshBuildSource>& sources,
                                               const NavMeshSettings& settings, const Bounds& bounds);

// Lets through the polygons of the areas in the mask, at the areas' current costs.
dtQueryFilter MakeFilter(int areaMask);

// A vector as the float triple Detour takes; a temporary lives to the end of the call it is passed to.
struct Floats3 {
    float v[3];
    explicit Floats3(const Vector3& p) : v{p.x, p.y, p.z} {}
    operator const float*() const { return v; }
};
inline Vector3 ToVector(const float* v) { return {v[0], v[1], v[2]}; }

}  // namespace navdetail
}  // namespace engine
