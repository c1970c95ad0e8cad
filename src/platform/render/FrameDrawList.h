#pragma once
// What one frame draws, as plain data for a renderer backend: the cameras in draw order, each with the items it
// sees in draw order, the lights and the scene's render settings. Pointers into the scene are valid only while the
// backend's Draw runs (the render system builds the list and hands it over inside Engine::Frame).
#include <cstdint>
#include <span>
#include <vector>

#include "platform/math/Bounds.h"
#include "platform/math/Matrix4x4.h"
#include "platform/math/Rect.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Renderer.h"

namespace engine {

struct DrawItem {
    const Renderer* renderer = nullptr;  // lines, text and particles are read from it by kind
    RendererKind kind = RendererKind::Mesh;
    Matrix4x4 localToWorld;
    Bounds worldBounds;
    const Mesh* mesh = nullptr;  // mesh and skinned renderers
    std::span<const MaterialPtr> materials;
    int layer = 0;
    int queue = RenderQueue::Geometry;  // of the first material
    int sortingOrder = 0;
    bool castShadows = true;
    bool receiveShadows = true;
};

struct CameraDraw {
    const Camera* camera = nullptr;
    float depth = 0;
    Matrix4x4 worldToCamera;
    Matrix4x4 projection;
    Rect pixelRect;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor;
    const RenderTexture* target = nullptr;  // null: the screen
    // Indices into FrameDrawList::items: opaque queues first (by queue, sorting order), then transparent ones back
    // to front.
    std::vector<uint32_t> items;
};

struct LightDraw {
    const Light* light = nullptr;
    LightType type = LightType::Point;
    Color color;
    float intensity = 1;
    float range = 10;
    float spotAngle = 30;
    LightShadows shadows = LightShadows::None;
    float shadowStrength = 1;
    uint32_t cullingMask = 0;
    Vector3 position;
    Vector3 direction;  // forward of the light's object
};

struct FrameDrawList {
    uint64_t frame = 0;
    std::vector<DrawItem> items;      // every renderer some camera sees, once
    std::vector<CameraDraw> cameras;  // by depth, then enable order
    std::vector<LightDraw> lights;
    RenderSettings settings;
    float shadowDistance = 0;

    void Clear() {
        items.clear();
        cameras.clear();
        lights.clear();
    }
};

// A renderer backend (the GL renderer); the headless mode has none.
class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    // Once per frame, at the end of the render system's pass.
    virtual void Draw(const FrameDrawList& frame) = 0;
};

}  // namespace engine
