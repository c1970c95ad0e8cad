#pragma once
// The test world: a 100 m x 100 m floor centred on the origin, mostly road, with an L of pavement along its north
// (z 40..50) and east (x 40..50) edges; a wall 2 m thick, 3 m high and 40 m long (x -1..1, z -20..20) in the middle;
// and a 10 m square island beyond a 10 m gap to the north (z 60..70), reachable from nowhere.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/nav/NavMesh.h"

namespace navtest {

using namespace engine;

inline std::vector<NavMeshBuildSource> WorldSources() {
    return {
        NavMeshBuildSource::Quad(-50, -50, 40, 40, 0, NavAreas::Walkable),
        NavMeshBuildSource::Quad(-50, 40, 50, 50, 0, NavAreas::Pavement),
        NavMeshBuildSource::Quad(40, -50, 50, 40, 0, NavAreas::Pavement),
        NavMeshBuildSource::Box({0, 1.5f, 0}, {2, 3, 40}, NavAreas::NotWalkable),
        NavMeshBuildSource::Quad(-5, 60, 5, 70, 0, NavAreas::Walkable),
    };
}

// Defaults: agent radius 0.5, 0.25 m cells, 32 m tiles, so the floor spans several tiles.
inline NavMeshSettings WorldSettings() { return NavMeshSettings{}; }

// Built once: the build is the slow part and queries do not change the mesh.
inline std::shared_ptr<NavMesh> WorldMesh() {
    static std::shared_ptr<NavMesh> mesh = NavMesh::Build(WorldSources(), WorldSettings());
    return mesh;
}

// A fresh folder under the system's temporary one, removed again with the object.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "citydrive-nav-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    std::filesystem::path path;
};

inline bool InPavement(const Vector3& p, float slack = 0.05f) { return p.z >= 40 - slack || p.x >= 40 - slack; }

// Whether the segment a-b (seen from above) passes through the rectangle [minX, maxX] x [minZ, maxZ].
inline bool SegmentCrossesRect(const Vector3& a, const Vector3& b, float minX, float maxX, float minZ, float maxZ) {
    float t0 = 0, t1 = 1;
    const float d[2] = {b.x - a.x, b.z - a.z}, p[2] = {a.x, a.z}, lo[2] = {minX, minZ}, hi[2] = {maxX, maxZ};
    for (int axis = 0; axis < 2; ++axis) {
        if (std::abs(d[axis]) < 1e-9f) {
            if (p[axis] < lo[axis] || p[axis] > hi[axis]) return false;
            continue;
        }
        float ta = (lo[axis] - p[axis]) / d[axis], tb = (hi[axis] - p[axis]) / d[axis];
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        if (t0 > t1) return false;
    }
    return true;
}

inline float Flat(const Vector3& a, const Vector3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

}  // namespace navtest
