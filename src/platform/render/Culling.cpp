#include "platform/render/Culling.h"

namespace engine {

Frustum Frustum::FromMatrix(const Matrix4x4& m) {
    // Inside means -w <= x, y, z <= w for clip = m * p: each bound is the last row plus or minus another.
    Vector4 r0 = m.GetRow(0), r1 = m.GetRow(1), r2 = m.GetRow(2), r3 = m.GetRow(3);
    const Vector4 rows[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    Frustum f;
    for (int i = 0; i < 6; ++i) {
        const Vector4& r = rows[i];
        Vector3 n(r.x, r.y, r.z);
        float length = n.magnitude();
        f.planes[std::size_t(i)] = length > 0 ? Plane(n / length, r.w / length) : Plane(Vector3::up(), 0.0f);
    }
    return f;
}

}  // namespace engine
