#pragma once
// Position, rotation and scale of an object, its parent and its children in order.
// World axes: x right, y up, z forward, left-handed; Euler angles in degrees applied z, then x, then y.
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Matrix4x4.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace engine {

enum class Space { World, Self };

class Transform final : public Component {
public:
    // Local pose, relative to the parent.
    Vector3 localPosition() const { return localPos; }
    Quaternion localRotation() const { return localRot; }
    Vector3 localScale() const { return localScl; }
    Vector3 localEulerAngles() const { return localRot.eulerAngles(); }
    void SetLocalPosition(const Vector3& p) { localPos = p; }
    void SetLocalRotation(const Quaternion& q) { localRot = q.normalized(); }
    void SetLocalScale(const Vector3& s) { localScl = s; }
    void SetLocalEulerAngles(const Vector3& e) { localRot = Quaternion::Euler(e); }

    // World pose.
    Vector3 position() const;
    Quaternion rotation() const;
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    Vector3 lossyScale() const;
    void SetPosition(const Vector3& p);
    void SetRotation(const Quaternion& q);
    void SetEulerAngles(const Vector3& e) { SetRotation(Quaternion::Euler(e)); }
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);

    Vector3 forward() const { return rotation() * Vector3::forward(); }
    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }
    // Turns the object so its forward points along `direction` (world); nothing happens for a zero direction.
    void SetForward(const Vector3& direction);

    Matrix4x4 localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }

    // Local <-> world conversions: points take position, rotation and scale; directions only rotation; vectors
    // rotation and scale.
    Vector3 TransformPoint(const Vector3& p) const;
    Vector3 InverseTransformPoint(const Vector3& p) const;
    Vector3 TransformDirection(const Vector3& d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(const Vector3& d) const { return Quaternion::Inverse(rotation()) * d; }
    Vector3 TransformVector(const Vector3& v) const;
    Vector3 InverseTransformVector(const Vector3& v) const;

    void Translate(const Vector3& delta, Space relativeTo = Space::Self);
    void Rotate(const Vector3& eulers, Space relativeTo = Space::Self);
    void Rotate(const Vector3& axis, float angle, Space relativeTo = Space::Self);
    void RotateAround(const Vector3& point, const Vector3& axis, float angle);
    void LookAt(const Vector3& worldPoint, const Vector3& worldUp = Vector3::up());
    void LookAt(const Transform& target, const Vector3& worldUp = Vector3::up()) {
        LookAt(target.position(), worldUp);
    }

    // Hierarchy. Reparenting keeps the world pose unless told otherwise, and raises the activation hooks of
    // objects whose active-in-hierarchy state changes.
    Transform* parent() const { return parentTransform; }
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    Transform& root();
    int childCount() const { return int(childList.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return childList; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    bool IsChildOf(const Transform& ancestor) const;  // true for itself, as engines usually define it
    // A direct child by name ("Wheel") or a path of child names ("CarStuff/Cameras/Front"), inactive ones included.
    Transform* Find(std::string_view path) const;
    // The first descendant with that name, depth-first in child order.
    Transform* FindDescendant(std::string_view name) const;
    void DetachChildren();
    // Slash-separated names from the root, e.g. "Car/Body/Door".
    std::string path() const;

private:
    friend class GameObject;
    friend class Engine;
    Vector3 localPos = Vector3::zero();
    Quaternion localRot = Quaternion::identity();
    Vector3 localScl = Vector3::one();
    Transform* parentTransform = nullptr;
    std::vector<Transform*> childList;
};

}  // namespace engine
