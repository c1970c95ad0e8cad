#pragma once
// A built navigation mesh: Recast voxelises the sources tile by tile into a tiled Detour mesh, which answers the
// queries below and carries the crowd of agents (see NavSystem).
//
// The game caches the city's mesh on disk: LoadOrBuild loads the file when its stored content hash matches the
// sources and settings, and otherwise (missing, stale, unreadable or damaged file) builds and rewrites it. The file
// is in the machine's byte order; another machine's file reads as damaged and is rebuilt. It is the user's file to
// change at will, so nothing in it reaches Detour unchecked.
//
// The mesh lies on the tops of Recast's voxels, so its surface reads up to one cellHeight above the geometry.
// Not thread-safe: queries share one search buffer per mesh.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Bounds.h"
#include "platform/math/Vector3.h"
#include "platform/nav/NavMeshBuildSource.h"

class dtNavMesh;

namespace engine {

struct NavMeshHit {
    Vector3 position = {Mathf::Infinity, Mathf::Infinity, Mathf::Infinity};
    Vector3 normal;
    float distance = Mathf::Infinity;
    int mask = 0;  // the area bit of the polygon found
    bool hit = false;
};

enum class NavMeshPathStatus { PathComplete, PathPartial, PathInvalid };

struct NavMeshPath {
    std::vector<Vector3> corners;
    NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;

    void ClearCorners() {
        corners.clear();
        status = NavMeshPathStatus::PathInvalid;
    }
    // Along the corners.
    float Length() const;
};

class NavMesh {
public:
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    // Builds over the bounds of the sources, or only inside `bounds`. Null (and an error in the log) for settings
    // that cannot work; a mesh without walkable ground is empty, not null.
    static std::unique_ptr<NavMesh> Build(const std::vector<NavMeshBuildSource>& sources,
                                          const NavMeshSettings& settings);
    static std::unique_ptr<NavMesh> Build(const std::vector<NavMeshBuildSource>& sources,
                                          const NavMeshSettings& settings, const Bounds& bounds);

    // Writes a temporary file beside `file` and renames it over, so a failed save leaves the old file.
    bool Save(const std::filesystem::path& file, std::string* error = nullptr) const;
    // Null when the file is missing, cannot be read (not a regular file, too large, a read error) or is damaged;
    // `error` says why.
    static std::unique_ptr<NavMesh> Load(const std::filesystem::path& file, std::string* error = nullptr);
    // Load on the bytes of a cache file already in memory. Any bytes at all are safe to give it: it checks every
    // count, index and number in them against the file's size and against what the builder makes before Detour
    // sees any.
    static std::unique_ptr<NavMesh> LoadFromBytes(std::string_view bytes, std::string* error = nullptr);
    // The checksum a cache file's header holds, over every byte after the first CacheHeaderSize. ResealCache
    // writes it into the header of `bytes` (false when they are shorter than a header), so a tool that edits a
    // cache file can get past the damage check to the checks behind it.
    static constexpr std::size_t CacheHeaderSize = 24;
    static uint64_t CacheChecksum(std::string_view bytes);
    static bool ResealCache(std::string& bytes);
    // The cached mesh when it was built from the same input; otherwise a fresh build, saved over the file.
    static std::unique_ptr<NavMesh> LoadOrBuild(const std::filesystem::path& file,
                                                const std::vector<NavMeshBuildSource>& sources,
                                                const NavMeshSettings& settings);
    static std::unique_ptr<NavMesh> LoadOrBuild(const std::filesystem::path& file,
                                                const std::vector<NavMeshBuildSource>& sources,
                                                const NavMeshSettings& settings, const Bounds& bounds);
    // The cache key: every input that changes the built mesh, and the builder's own version.
    static uint64_t ContentHash(const std::vector<NavMeshBuildSource>& sources, const NavMeshSettings& settings,
                                const Bounds& bounds);
    // The bounds Build uses when given none.
    static Bounds BoundsOf(const std::vector<NavMeshBuildSource>& sources);

    uint64_t contentHash() const;
    const NavMeshSettings& settings() const;
    const Bounds& bounds() const;
    bool loadedFromCache() const;
    int tileCount() const;
    int polygonCount() const;

    // The nearest point on the mesh, over the allowed areas, within maxDistance of `point`.
    bool SamplePosition(const Vector3& point, float maxDistance, int areaMask, NavMeshHit& hit) const;
    // Corners of the shortest path (weighted by area costs) between the mesh points nearest `from` and `to`.
    // True for a complete path, and for a partial one that ends as close to `to` as the mesh allows; false (and
    // PathInvalid) when either end is off the mesh.
    bool CalculatePath(const Vector3& from, const Vector3& to, int areaMask, NavMeshPath& path) const;
    // Walks the surface from `from` towards `to` (seen from above). True when a boundary stops it: the hit has
    // the stopping point, the boundary's normal and the distance walked. False when `to` is reached. A start off
    // the mesh counts as a hit at the start.
    bool Raycast(const Vector3& from, const Vector3& to, int areaMask, NavMeshHit& hit) const;
    // The nearest boundary of the mesh within 100 m of `point`.
    bool FindClosestEdge(const Vector3& point, int areaMask, NavMeshHit& hit) const;

    // How far off the mesh a path end or an agent may be and still be placed on it.
    Vector3 placementExtents() const;

    // For the crowd.
    dtNavMesh* detourMesh() const;

    struct Impl;  // defined in the navigation sources only

private:
    friend struct NavMeshAccess;
    explicit NavMesh(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl;
};

}  // namespace engine
