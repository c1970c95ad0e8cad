#include "platform/nav/NavMeshBuildSource.h"

namespace engine {

NavMeshBuildSource NavMeshBuildSource::Quad(float minX, float minZ, float maxX, float maxZ, float y, int area) {
    NavMeshBuildSource s;
    s.vertices = {{minX, y, minZ}, {minX, y, maxZ}, {maxX, y, maxZ}, {maxX, y, minZ}};
    s.indices = {0, 1, 2, 0, 2, 3};
    s.area = area;
    return s;
}

NavMeshBuildSource NavMeshBuildSource::Box(const Vector3& center, const Vector3& size, int area) {
    NavMeshBuildSource s;
    const Vector3 lo = center - size * 0.5f, hi = center + size * 0.5f;
    // Corner i has x from bit 0, y from bit 1, z from bit 2.
    for (int i = 0; i < 8; ++i) s.vertices.push_back({i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z});
    // Each face clockwise seen from outside.
    s.indices = {
        2, 6, 7, 2, 7, 3,  // top (+y)
        0, 1, 5, 0, 5, 4,  // bottom (-y)
        0, 2, 3, 0, 3, 1,  // front (-z)
        4, 5, 7, 4, 7, 6,  // back (+z)
        0, 4, 6, 0, 6, 2,  // left (-x)
        1, 3, 7, 1, 7, 5,  // right (+x)
    };
    s.area = area;
    return s;
}

}  // namespace engine
