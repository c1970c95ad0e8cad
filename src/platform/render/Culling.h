#pragma once
// Frustum planes and box tests for visibility.
#include <array>

#include "platform/math/Bounds.h"
#include "platform/math/Matrix4x4.h"
#include "platform/math/Plane.h"

namespace engine {

// Six planes facing inwards: left, right, bottom, top, near, far.
struct Frustum {
    std::array<Plane, 6> planes;

    // From a world-to-clip matrix (projection * worldToCamera) with the clip conventions of Matrix4x4::Perspective.
    static Frustum FromMatrix(const Matrix4x4& worldToClip);
    // Boxes touching a plane count as inside; a box may pass while lying outside near a corner (conservative).
    bool Intersects(const Bounds& box) const {
        for (const Plane& p : planes) {
            float reach = Mathf::Abs(p.normal.x) * box.extents.x + Mathf::Abs(p.normal.y) * box.extents.y +
                          Mathf::Abs(p.normal.z) * box.extents.z;
            if (p.GetDistanceToPoint(box.center) + reach < 0) return false;
        }
        return true;
    }
};

// The world box around a local box carried by an affine matrix.
inline Bounds TransformBounds(const Matrix4x4& m, const Bounds& local) {
    Vector3 center = m.MultiplyPoint3x4(local.center);
    const Vector3& e = local.extents;
    Vector3 extents(Mathf::Abs(m(0, 0)) * e.x + Mathf::Abs(m(0, 1)) * e.y + Mathf::Abs(m(0, 2)) * e.z,
                    Mathf::Abs(m(1, 0)) * e.x + Mathf::Abs(m(1, 1)) * e.y + Mathf::Abs(m(1, 2)) * e.z,
                    Mathf::Abs(m(2, 0)) * e.x + Mathf::Abs(m(2, 1)) * e.y + Mathf::Abs(m(2, 2)) * e.z);
    return Bounds::FromCenterExtents(center, extents);
}

struct GeometryUtility {
    static std::array<Plane, 6> CalculateFrustumPlanes(const Matrix4x4& worldToClip) {
        return Frustum::FromMatrix(worldToClip).planes;
    }
    static bool TestPlanesAABB(const std::array<Plane, 6>& planes, const Bounds& box) {
        return Frustum{planes}.Intersects(box);
    }
};

}  // namespace engine
