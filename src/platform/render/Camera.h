#pragma once
// A view into the world. Conventions:
//   - camera space is left-handed like the world: x right, y up, z forward (worldToCameraMatrix is the inverse of
//     the camera's position and rotation, scale ignored). A GL renderer that wants a right-handed view space flips
//     z in both matrices; used as they are, front faces wind clockwise on screen.
//   - projectionMatrix follows Matrix4x4::Perspective/Ortho: clip x, y in [-w, w], depth -w at the near plane to
//     +w at the far plane.
//   - screen points are pixels from the bottom-left corner of the screen (or target texture), y up; viewport
//     points run 0..1 across the camera's own rect; the z of both is the distance along the camera's forward.
//   - rect is the normalised part of the screen the camera draws into, clipped to 0..1.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Layers.h"
#include "platform/math/Color.h"
#include "platform/math/Matrix4x4.h"
#include "platform/math/Plane.h"
#include "platform/math/Ray.h"
#include "platform/math/Rect.h"

namespace engine {

// An offscreen image a camera draws into.
struct RenderTexture {
    std::string name;
    int width = 256;
    int height = 256;
    int depth = 24;  // depth buffer bits
};

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

class Camera : public Component {
public:
    bool orthographic = false;
    float fieldOfView = 60.0f;       // vertical, degrees
    float orthographicSize = 5.0f;   // half the view's height in world units
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    Rect rect{0, 0, 1, 1};
    float depth = 0.0f;              // cameras draw from low to high depth
    uint32_t cullingMask = LayerMask::Everything;
    // Per layer: objects farther than this are not drawn; 0 uses the far plane. Distances are along the view
    // direction unless layerCullSpherical, which measures straight from the camera.
    std::array<float, LayerMask::Count> layerCullDistances{};
    bool layerCullSpherical = false;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 0.0f};
    std::shared_ptr<RenderTexture> targetTexture;

    // Width over height: the pixel rect's, unless set.
    float aspect() const;
    void SetAspect(float value) { aspectOverride = value; }
    void ResetAspect() { aspectOverride.reset(); }

    // The camera's rect in pixels of its target (the screen, or targetTexture).
    Rect pixelRect() const;
    int pixelWidth() const { return int(pixelRect().width + 0.5f); }
    int pixelHeight() const { return int(pixelRect().height + 0.5f); }

    Matrix4x4 worldToCameraMatrix() const;
    Matrix4x4 cameraToWorldMatrix() const;
    // Built from the settings above, unless set.
    Matrix4x4 projectionMatrix() const;
    void SetProjectionMatrix(const Matrix4x4& m) { projectionOverride = m; }
    void ResetProjectionMatrix() { projectionOverride.reset(); }

    Vector3 WorldToViewportPoint(const Vector3& world) const;
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    Vector3 ScreenToViewportPoint(const Vector3& screen) const;
    Vector3 ViewportToScreenPoint(const Vector3& viewport) const;
    // From the near plane through the point.
    Ray ViewportPointToRay(const Vector3& viewport) const;
    Ray ScreenPointToRay(const Vector3& screen) const;

    // Left, right, bottom, top, near, far; normals point inwards.
    std::array<Plane, 6> CalculateFrustumPlanes() const;

    // The first enabled camera tagged "MainCamera", or null.
    static Camera* main();
    // Enabled cameras, in the order they were enabled.
    static std::vector<Camera*> allCameras();
    static int allCamerasCount();

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(ClassBuilder<Camera>& c);

private:
    // The point in camera space on the line through the viewport point, at camera depth z.
    Vector3 ViewportToCameraPoint(const Vector3& viewport) const;
    Vector2 TargetSize() const;

    std::optional<float> aspectOverride;
    std::optional<Matrix4x4> projectionOverride;
};

}  // namespace engine
