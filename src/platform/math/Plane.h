#pragma once
// Infinite plane: points p with Dot(normal, p) + distance == 0, normal of unit length.
#include "platform/math/Ray.h"
#include "platform/math/Vector3.h"

namespace engine {

struct Plane {
    Vector3 normal = Vector3::up();
    float distance = 0.0f;

    Plane() = default;
    Plane(const Vector3& inNormal, const Vector3& inPoint)
        : normal(inNormal.normalized()), distance(-Vector3::Dot(normal, inPoint)) {}
    Plane(const Vector3& inNormal, float d) : normal(inNormal.normalized()), distance(d) {}
    // Through three points; the normal follows Cross(b - a, c - a).
    Plane(const Vector3& a, const Vector3& b, const Vector3& c)
        : normal(Vector3::Cross(b - a, c - a).normalized()), distance(-Vector3::Dot(normal, a)) {}

    // Positive on the side the normal points to.
    float GetDistanceToPoint(const Vector3& point) const { return Vector3::Dot(normal, point) + distance; }
    bool GetSide(const Vector3& point) const { return GetDistanceToPoint(point) > 0.0f; }
    bool SameSide(const Vector3& a, const Vector3& b) const { return GetSide(a) == GetSide(b); }
    Vector3 ClosestPointOnPlane(const Vector3& point) const { return point - normal * GetDistanceToPoint(point); }
    Plane flipped() const { return Plane(-normal, -distance); }
    void Flip() { *this = flipped(); }

    // enter is the signed distance along the ray to the plane (0 when parallel). Only hits in front count, so a
    // plane behind the origin gives false with a negative enter.
    bool Raycast(const Ray& ray, float& enter) const {
        float alongNormal = Vector3::Dot(ray.direction, normal);
        if (Mathf::Approximately(alongNormal, 0.0f)) {
            enter = 0.0f;
            return false;
        }
        enter = -GetDistanceToPoint(ray.origin) / alongNormal;
        return enter > 0.0f;
    }
};

}  // namespace engine
