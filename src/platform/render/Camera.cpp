/*
 * Derives a camera's matrices from its settings and its object's transform, and converts points
 * between world, viewport and screen space. Nothing is cached: each call works from the target
 * size through the pixel rect and aspect to the projection, so a changed field takes effect at the
 * next call. World to screen passes through the viewport, and the way back also passes through
 * camera space. The static lookups read the current render system, which cameras join and leave as
 * they are enabled and disabled.
 */
#include "platform/render/Camera.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/render/Culling.h"
#include "platform/render/RenderSystem.h"

namespace engine {

Vector2 Camera::TargetSize() const {
    if (targetTexture) return {float(targetTexture->width), float(targetTexture->height)};
    return {float(Screen::width()), float(Screen::height())};
}

Rect Camera::pixelRect() const {
    Vector2 size = TargetSize();
    // The edges are clamped, not the size, so a rect hanging off the target loses only the part
    // outside: edges 0.5 and 1.5 on an 800 pixel target give 400 to 800.
    float x0 = Mathf::Clamp01(rect.xMin()), x1 = Mathf::Clamp01(rect.xMax());
    float y0 = Mathf::Clamp01(rect.yMin()), y1 = Mathf::Clamp01(rect.yMax());
    return Rect::MinMaxRect(x0 * size.x, y0 * size.y, std::max(x0, x1) * size.x, std::max(y0, y1) * size.y);
}

float Camera::aspect() const {
    if (aspectOverride) return *aspectOverride;
    Rect r = pixelRect();
    // An empty pixel rect gives 1, which keeps a division by zero out of the projection.
    return r.height > 0 ? r.width / r.height : 1.0f;
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    const Transform& t = transform();
    // The translation applies first, bringing the camera to the origin, so that the inverse
    // rotation turns the world about the camera.
    return Matrix4x4::Rotate(Quaternion::Inverse(t.rotation())) * Matrix4x4::Translate(-t.position());
}

Matrix4x4 Camera::cameraToWorldMatrix() const {
    const Transform& t = transform();
    return Matrix4x4::TRS(t.position(), t.rotation(), Vector3::one());
}

Matrix4x4 Camera::projectionMatrix() const {
    if (projectionOverride) return *projectionOverride;
    float a = aspect();
    if (orthographic) {
        // The size fixes the height and the aspect stretches the width: size 5 at aspect 2 shows
        // 20 by 10 units.
        float h = orthographicSize, w = orthographicSize * a;
        return Matrix4x4::Ortho(-w, w, -h, h, nearClipPlane, farClipPlane);
    }
    return Matrix4x4::Perspective(fieldOfView, a, nearClipPlane, farClipPlane);
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    Vector3 view = worldToCameraMatrix().MultiplyPoint3x4(world);
    Vector4 clip = projectionMatrix() * Vector4(view, 1.0f);
    // On the camera plane a perspective point has no image; keep the sign so it lands far off to one side.
    float w = Mathf::Abs(clip.w) < 1e-12f ? 1e-12f : clip.w;
    // Dividing by w gives -1 to 1, remapped to 0 to 1, so a centred point lands on 0.5. The z
    // stays the camera-space distance, which ViewportToCameraPoint needs to undo this.
    return {(clip.x / w + 1) * 0.5f, (clip.y / w + 1) * 0.5f, view.z};
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& viewport) const {
    Rect r = pixelRect();
    return {r.x + viewport.x * r.width, r.y + viewport.y * r.height, viewport.z};
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& screen) const {
    Rect r = pixelRect();
    return {r.width > 0 ? (screen.x - r.x) / r.width : 0.0f, r.height > 0 ? (screen.y - r.y) / r.height : 0.0f,
            screen.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

// Unprojects the viewport point at both ends of the clip depth range, then slides along the line
// between them to the requested z. Going through the inverse matrix makes this work for
// perspective, orthographic and overridden projections alike.
Vector3 Camera::ViewportToCameraPoint(const Vector3& viewport) const {
    Matrix4x4 unproject = projectionMatrix().inverse();
    float x = viewport.x * 2 - 1, y = viewport.y * 2 - 1;
    auto at = [&](float depthNdc) {
        Vector4 p = unproject * Vector4(x, y, depthNdc, 1.0f);
        return p.w != 0 ? Vector3(p.x, p.y, p.z) / p.w : Vector3(p.x, p.y, p.z);
    };
    Vector3 nearPoint = at(-1), farPoint = at(1);
    float span = farPoint.z - nearPoint.z;
    // With planes at 0.3 and 1000, z = 10 gives t = 9.7 / 999.7, about 0.0097. Depths outside the
    // planes extrapolate, hence the unclamped lerp.
    float t = span != 0 ? (viewport.z - nearPoint.z) / span : 0.0f;
    return Vector3::LerpUnclamped(nearPoint, farPoint, t);
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& viewport) const {
    return cameraToWorldMatrix().MultiplyPoint3x4(ViewportToCameraPoint(viewport));
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ViewportPointToRay(const Vector3& viewport) const {
    Matrix4x4 toWorld = cameraToWorldMatrix();
    // The z passed in is ignored; the clip planes supply both depths.
    Vector3 from = toWorld.MultiplyPoint3x4(ViewportToCameraPoint({viewport.x, viewport.y, nearClipPlane}));
    Vector3 to = toWorld.MultiplyPoint3x4(ViewportToCameraPoint({viewport.x, viewport.y, farClipPlane}));
    return Ray(from, to - from);
}

Ray Camera::ScreenPointToRay(const Vector3& screen) const { return ViewportPointToRay(ScreenToViewportPoint(screen)); }

std::array<Plane, 6> Camera::CalculateFrustumPlanes() const {
    // Because the matrix starts from world space, the planes come out in world space too.
    return Frustum::FromMatrix(projectionMatrix() * worldToCameraMatrix()).planes;
}

Camera* Camera::main() {
    RenderSystem* s = RenderSystem::Current();
    if (!s) return nullptr;
    for (Camera* c : s->cameras())
        if (c->CompareTag("MainCamera")) return c;
    return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
    RenderSystem* s = RenderSystem::Current();
    return s ? s->cameras() : std::vector<Camera*>{};
}

int Camera::allCamerasCount() {
    RenderSystem* s = RenderSystem::Current();
    return s ? int(s->cameras().size()) : 0;
}

void Camera::OnEnable() {
    if (RenderSystem* s = RenderSystem::Current()) s->Register(*this);
}

void Camera::OnDisable() {
    if (RenderSystem* s = RenderSystem::Current()) s->Unregister(*this);
}

void Camera::Reflect(ClassBuilder<Camera>& c) {
    c.Field("fieldOfView", &Camera::fieldOfView);
    c.Field("orthographicSize", &Camera::orthographicSize);
    c.Field("orthographic", &Camera::orthographic);
    c.Field("nearClipPlane", &Camera::nearClipPlane);
    c.Field("farClipPlane", &Camera::farClipPlane);
    c.Field("depth", &Camera::depth);
}

}  // namespace engine
