/*
 * Finds where a ray enters a box by narrowing one range of distances, axis by axis, until it is
 * empty or all three agree.
 */
#include "platform/math/Bounds.h"

#include <utility>

namespace engine {

bool Bounds::IntersectRay(const Ray& ray, float& distance) const {
    // Slab test: intersect the ray's parameter range with each axis' entry/exit interval.
    float near = 0.0f;
    float far = Mathf::Infinity;
    Vector3 lo = min(), hi = max();
    for (int axis = 0; axis < 3; ++axis) {
        float origin = ray.origin[axis];
        float direction = ray.direction[axis];
        // A ray parallel to this pair of faces cannot be divided by its direction; it misses
        // unless it starts between them.
        if (Mathf::Abs(direction) < 1e-12f) {
            if (origin < lo[axis] || origin > hi[axis]) return false;
            continue;
        }
        float t0 = (lo[axis] - origin) / direction;
        float t1 = (hi[axis] - origin) / direction;
        // A negative direction meets the upper face first.
        if (t0 > t1) std::swap(t0, t1);
        near = Mathf::Max(near, t0);
        far = Mathf::Min(far, t1);
        if (near > far) return false;
    }
    distance = near;
    return true;
}

}  // namespace engine
