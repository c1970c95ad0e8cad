/*
 * Computes world poses from local ones and keeps the parent and child links consistent. Only the
 * local position, rotation and scale are stored; world values are worked out on each call by
 * walking up the parents, so moving a parent needs no update of its children. World setters
 * convert their input into the parent's space and store the local result. SetParent is where links
 * change, and it keeps the parent pointer, the child lists and the engine's list of roots in step.
 */
#include "platform/core/Transform.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace engine {

namespace {
// An axis with zero scale gives 0 instead of infinity or NaN, so a flattened object still yields
// usable numbers.
Vector3 DivideSafe(const Vector3& v, const Vector3& s) {
    auto div = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
    return {div(v.x, s.x), div(v.y, s.y), div(v.z, s.z)};
}
}  // namespace

// Applies scale, then rotation, then position, and hands the result up to the parent. With no
// rotation, position (1,0,0) and scale 2, the point (1,0,0) becomes (3,0,0).
Vector3 Transform::TransformPoint(const Vector3& p) const {
    Vector3 local = localPos + localRot * Vector3::Scale(localScl, p);
    return parentTransform ? parentTransform->TransformPoint(local) : local;
}

// Undoes TransformPoint in reverse, the outermost parent first: in the same example (3,0,0)
// becomes (3-1)/2 = 1 on x. An axis scaled to zero comes back as 0.
Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    Vector3 inParent = parentTransform ? parentTransform->InverseTransformPoint(p) : p;
    return DivideSafe(Quaternion::Inverse(localRot) * (inParent - localPos), localScl);
}

// Leaves localPos out at each level, since an offset does not depend on where the object stands.
Vector3 Transform::TransformVector(const Vector3& v) const {
    Vector3 local = localRot * Vector3::Scale(localScl, v);
    return parentTransform ? parentTransform->TransformVector(local) : local;
}

Vector3 Transform::InverseTransformVector(const Vector3& v) const {
    Vector3 inParent = parentTransform ? parentTransform->InverseTransformVector(v) : v;
    return DivideSafe(Quaternion::Inverse(localRot) * inParent, localScl);
}

Vector3 Transform::position() const { return parentTransform ? parentTransform->TransformPoint(localPos) : localPos; }

// The parent's rotation stands on the left, so the local rotation is applied first.
Quaternion Transform::rotation() const {
    return parentTransform ? parentTransform->rotation() * localRot : localRot;
}

// Multiplies the scales axis by axis and ignores rotation. It is exact for uniform scales, but a
// rotated child of an unevenly scaled parent is skewed, which three numbers cannot express.
Vector3 Transform::lossyScale() const {
    Vector3 s = localScl;
    for (const Transform* p = parentTransform; p; p = p->parentTransform) s = Vector3::Scale(p->localScl, s);
    return s;
}

void Transform::SetPosition(const Vector3& p) {
    localPos = parentTransform ? parentTransform->InverseTransformPoint(p) : p;
}

void Transform::SetRotation(const Quaternion& q) {
    // Normalizing keeps rounding errors from building up over repeated turns.
    localRot = (parentTransform ? Quaternion::Inverse(parentTransform->rotation()) * q : q).normalized();
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    SetPosition(p);
    SetRotation(q);
}

void Transform::SetForward(const Vector3& direction) {
    // The limit is on the squared length, so directions shorter than about 1e-6 leave the rotation
    // as it is.
    if (direction.sqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(direction, Vector3::up()));
}

Matrix4x4 Transform::localToWorldMatrix() const {
    Matrix4x4 local = Matrix4x4::TRS(localPos, localRot, localScl);
    return parentTransform ? parentTransform->localToWorldMatrix() * local : local;
}

void Transform::Translate(const Vector3& delta, Space relativeTo) {
    // TransformDirection only rotates, so the object's scale does not stretch the distance moved.
    SetPosition(position() + (relativeTo == Space::Self ? TransformDirection(delta) : delta));
}

void Transform::Rotate(const Vector3& eulers, Space relativeTo) {
    Quaternion q = Quaternion::Euler(eulers);
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    // The world case needs SetRotation to convert back into the parent's space.
    if (relativeTo == Space::Self)
        localRot = (localRot * q).normalized();
    else
        SetRotation(q * rotation());
}

void Transform::Rotate(const Vector3& axis, float angle, Space relativeTo) {
    if (relativeTo == Space::Self)
        localRot = (localRot * Quaternion::AngleAxis(angle, axis)).normalized();
    else
        SetRotation(Quaternion::AngleAxis(angle, axis) * rotation());
}

// Swings the offset from the point and turns the object by the same rotation, so it keeps its side
// towards the point. Half a turn about the up axis through the origin takes (2,0,0) to (-2,0,0).
void Transform::RotateAround(const Vector3& point, const Vector3& axis, float angle) {
    Quaternion q = Quaternion::AngleAxis(angle, axis);
    SetPosition(point + q * (position() - point));
    SetRotation(q * rotation());
}

void Transform::LookAt(const Vector3& worldPoint, const Vector3& worldUp) {
    Vector3 direction = worldPoint - position();
    if (direction.sqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(direction, worldUp));
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parentTransform) return;
    // Walks up from the new parent, which also catches an object being parented to itself. A cycle
    // would make every loop and recursion over the parents endless.
    for (Transform* p = newParent; p; p = p->parentTransform)
        if (p == this) {
            Debug::LogError("Can't make '" + name() + "' a child of its own descendant");
            return;
        }
    // Both objects must belong to the same engine, because the root list changed below is that
    // engine's; otherwise nothing happens.
    if (newParent && &newParent->gameObject().engine() != &gameObject().engine()) return;

    // The world pose has to be read before the links change, since these calls walk up through
    // parentTransform.
    Vector3 worldPos = position();
    Quaternion worldRot = rotation();
    Vector3 worldScale = lossyScale();
    Engine& engine = gameObject().engine();
    bool wasPersistent = gameObject().isPersistent();  // a root that leaves a kept tree stays kept
    // An object is listed either among its parent's children or among the engine's roots, so it
    // leaves one list before it joins the other.
    if (parentTransform)
        std::erase(parentTransform->childList, this);
    else
        engine.RemoveRoot(gameObject());
    parentTransform = newParent;
    if (newParent) {
        newParent->childList.push_back(this);
        gameObject().persistent = false;
    } else {
        engine.AddRoot(gameObject());
        gameObject().persistent = wasPersistent;
    }
    // Runs after the relinking because the setters convert through the new parent. A world scale
    // of 2 under a parent of scale 4 is stored as 0.5. Without this step the local values stay and
    // the world pose follows the new parent.
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        localScl = newParent ? DivideSafe(worldScale, newParent->lossyScale()) : worldScale;
    }
    // Comes last, so activation hooks find the new links and pose in place.
    engine.RefreshActivation(gameObject());
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parentTransform) t = t->parentTransform;
    return *t;
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) {
        Debug::LogError("Transform child out of bounds");
        return nullptr;
    }
    return childList[std::size_t(index)];
}

int Transform::GetSiblingIndex() const {
    // Stays null for a root, whose place is looked up in the engine's root list instead; a root
    // not listed there reports 0.
    const std::vector<Transform*>* siblings = parentTransform ? &parentTransform->childList : nullptr;
    if (!siblings) {
        auto roots = gameObject().engine().Roots();
        auto it = std::find(roots.begin(), roots.end(), &gameObject());
        return it == roots.end() ? 0 : int(it - roots.begin());
    }
    auto it = std::find(siblings->begin(), siblings->end(), this);
    return int(it - siblings->begin());
}

void Transform::SetSiblingIndex(int index) {
    // Roots are left where they are.
    if (!parentTransform) return;
    auto& siblings = parentTransform->childList;
    std::erase(siblings, this);
    // The index counts positions after the object has been taken out: moving A to 2 in A, B, C
    // leaves B, C, then gives B, C, A. Clamping to the size allows an insert at the end.
    index = std::clamp(index, 0, int(siblings.size()));
    siblings.insert(siblings.begin() + index, this);
}

// The size passed is one too high once the object is removed, and the clamp brings it down to the
// end.
void Transform::SetAsLastSibling() { SetSiblingIndex(parentTransform ? int(parentTransform->childList.size()) : 0); }

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parentTransform)
        if (t == &ancestor) return true;
    return false;
}

// Takes one name off the path per round and steps down to the first child that has it. It does not
// go back to try a second child of the same name when a later part is not found.
Transform* Transform::Find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty()) {
        std::size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        // Skips empty parts, so "A//B" and "/A/B" find the same child as "A/B".
        if (part.empty()) continue;
        const Transform* next = nullptr;
        for (Transform* child : at->childList)
            if (child->name() == part) {
                next = child;
                break;
            }
        if (!next) return nullptr;
        at = next;
    }
    // An empty path, or one of slashes only, never leaves this object and gives null.
    return at == this ? nullptr : const_cast<Transform*>(at);
}

// Searches a child's whole subtree before the next child, so a deep match under the first child
// wins over a direct second child.
Transform* Transform::FindDescendant(std::string_view childName) const {
    for (Transform* child : childList) {
        if (child->name() == childName) return child;
        if (Transform* deeper = child->FindDescendant(childName)) return deeper;
    }
    return nullptr;
}

void Transform::DetachChildren() {
    // Works on a copy, because SetParent removes each child from childList during the loop.
    auto children = childList;
    for (Transform* child : children) child->SetParent(nullptr, true);
}

std::string Transform::path() const {
    std::string out = name();
    for (const Transform* p = parentTransform; p; p = p->parentTransform) out = p->name() + "/" + out;
    return out;
}

}  // namespace engine
