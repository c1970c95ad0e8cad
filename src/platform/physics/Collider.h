#pragma once
// Colliders. A collider with no Rigidbody on its object or above it is static; the colliders of one body (on its
// object and on children without a body of their own) form one compound shape. Triggers detect and never push.
//
// Enabling, disabling and destroying a collider (or its object) adds or removes it at once. Size and shape
// setters take effect at the next step or query; the transform's scale is read when the shape is built.
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Bounds.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/PhysicsTypes.h"

class btCollisionShape;

namespace engine {

class PhysicsWorld;
namespace detail {
struct ColliderState;
struct WorldState;
}  // namespace detail

class Collider : public Component {
public:
    Collider();
    ~Collider() override;

    bool isTrigger() const { return trigger; }
    void SetIsTrigger(bool value);

    // The collider's own copy of its material, unless a shared one is set.
    PhysicMaterial material() const { return shared ? *shared : ownMaterial; }
    void SetMaterial(const PhysicMaterial& m);
    const std::shared_ptr<PhysicMaterial>& sharedMaterial() const { return shared; }
    // Changing a shared material afterwards needs SetSharedMaterial again to reach the colliders using it.
    void SetSharedMaterial(std::shared_ptr<PhysicMaterial> m);

    // The body this collider is part of, or null for a static collider (or one not in the world).
    Rigidbody* attachedRigidbody() const;
    // World-space axis-aligned box around the collider.
    virtual Bounds bounds() const = 0;
    // The point on or in the collider nearest to `point`; the point itself when it is inside.
    virtual Vector3 ClosestPoint(const Vector3& point) const = 0;

    void OnEnable() override;
    void OnDisable() override;

    // Engine-layer internals.
    detail::ColliderState& state() const { return *data; }
    // Builds the Bullet shape in the collider's own frame (center applied by the caller), scaled by `scale`.
    virtual std::unique_ptr<btCollisionShape> MakeShape(const Vector3& scale, bool onBody) const = 0;
    // Offset of the shape's origin in the collider's local space.
    virtual Vector3 ShapeCenter() const { return Vector3::zero(); }
    // Volume for the mass split of a compound body.
    virtual float Volume(const Vector3& scale) const = 0;
    virtual bool IsWheel() const { return false; }

    template <class C>
    static void Reflect(ClassBuilder<C>& c) {
        c.template Property<bool>(
            "isTrigger", [](C& s) { return s.isTrigger(); }, [](C& s, bool v) { s.SetIsTrigger(v); });
    }

protected:
    // The shape changed: the world rebuilds it before the next step or query.
    void ShapeChanged();
    // World pose of the collider's local frame (the transform, without scale).
    Vector3 WorldPoint(const Vector3& local) const;

private:
    std::unique_ptr<detail::ColliderState> data;
    std::shared_ptr<PhysicMaterial> shared;
    PhysicMaterial ownMaterial;
    bool trigger = false;
};

class BoxCollider : public Collider {
public:
    Vector3 center() const { return centerValue; }
    void SetCenter(const Vector3& c);
    Vector3 size() const { return sizeValue; }
    void SetSize(const Vector3& s);

    Bounds bounds() const override;
    Vector3 ClosestPoint(const Vector3& point) const override;
    std::unique_ptr<btCollisionShape> MakeShape(const Vector3& scale, bool onBody) const override;
    Vector3 ShapeCenter() const override { return centerValue; }
    float Volume(const Vector3& scale) const override;

    static void Reflect(ClassBuilder<BoxCollider>& c);

private:
    Vector3 centerValue;
    Vector3 sizeValue = Vector3::one();
};

class SphereCollider : public Collider {
public:
    Vector3 center() const { return centerValue; }
    void SetCenter(const Vector3& c);
    float radius() const { return radiusValue; }
    void SetRadius(float r);

    Bounds bounds() const override;
    Vector3 ClosestPoint(const Vector3& point) const override;
    std::unique_ptr<btCollisionShape> MakeShape(const Vector3& scale, bool onBody) const override;
    Vector3 ShapeCenter() const override { return centerValue; }
    float Volume(const Vector3& scale) const override;

    static void Reflect(ClassBuilder<SphereCollider>& c);

private:
    float WorldRadius() const;
    Vector3 centerValue;
    float radiusValue = 0.5f;
};

// A capsule along one local axis: 0 x, 1 y (default), 2 z. height is the full length, caps included.
class CapsuleCollider : public Collider {
public:
    Vector3 center() const { return centerValue; }
    void SetCenter(const Vector3& c);
    float radius() const { return radiusValue; }
    void SetRadius(float r);
    float height() const { return heightValue; }
    void SetHeight(float h);
    int direction() const { return axis; }
    void SetDirection(int a);

    Bounds bounds() const override;
    Vector3 ClosestPoint(const Vector3& point) const override;
    std::unique_ptr<btCollisionShape> MakeShape(const Vector3& scale, bool onBody) const override;
    Vector3 ShapeCenter() const override { return centerValue; }
    float Volume(const Vector3& scale) const override;

    static void Reflect(ClassBuilder<CapsuleCollider>& c);

private:
    // World-space ends of the inner segment and the world radius.
    void Segment(Vector3& a, Vector3& b, float& r) const;
    Vector3 centerValue;
    float radiusValue = 0.5f;
    float heightValue = 2.0f;
    int axis = 1;
};

// A triangle mesh in local space, front faces wound clockwise seen from the front (rays hit front faces only).
// Static meshes collide as triangles; a mesh on a Rigidbody (or marked convex) collides as its convex hull.
class MeshCollider : public Collider {
public:
    void SetMesh(std::vector<Vector3> vertices, std::vector<int> indices);
    const std::vector<Vector3>& vertices() const { return vertexList; }
    const std::vector<int>& indices() const { return indexList; }
    bool convex() const { return convexFlag; }
    void SetConvex(bool c);

    Bounds bounds() const override;
    // Nearest point of the mesh's bounds (an approximation for concave meshes).
    Vector3 ClosestPoint(const Vector3& point) const override;
    std::unique_ptr<btCollisionShape> MakeShape(const Vector3& scale, bool onBody) const override;
    float Volume(const Vector3& scale) const override;

    static void Reflect(ClassBuilder<MeshCollider>& c);

private:
    std::vector<Vector3> vertexList;
    std::vector<int> indexList;
    bool convexFlag = false;
};

}  // namespace engine
