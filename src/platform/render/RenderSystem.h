#pragma once
// The render model in the frame loop. Once per frame, after LateUpdate (Render), it:
//   1. steps every enabled particle system on the frame's scaled time;
//   2. decides which enabled renderers some enabled camera sees: the renderer's layer in the camera's culling
//      mask, its world box inside the camera's frustum and within the layer's cull distance;
//   3. raises OnBecameVisible / OnBecameInvisible on every component of a renderer's object (enabled or not) when
//      its "seen by any camera" state changes. Calls come in pairs: a renderer disabled, or whose object is
//      deactivated, while seen hears OnBecameInvisible at the next pass (its object may be inactive by then), so
//      counts of visible things kept by the game stay right across pooling. Destroyed renderers drop out silently.
//   4. with a backend attached, builds the FrameDrawList and hands it over. The headless mode runs 1-3 exactly the
//      same and never pays for 4.
//
// The engine owns one; the newest instance is current, and destroying it restores the one before.
#include <cstdint>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Handle.h"
#include "platform/render/Culling.h"
#include "platform/render/FrameDrawList.h"
#include "platform/render/RenderSettings.h"

namespace engine {

class Camera;
class Light;
class ParticleSystem;
class Renderer;

// A group of renderers combined for static drawing, as recorded by StaticBatchingUtility::Combine.
struct StaticBatch {
    Ref<GameObject> root;
    int rendererCount = 0;
    int vertexCount = 0;
};

class RenderSystem : public EngineSystem {
public:
    RenderSystem();
    ~RenderSystem() override;
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    static RenderSystem* Current();

    void Render() override;
    void SceneUnloading() override;

    // The backend that draws each frame; null for headless. Not owned.
    void SetBackend(RenderBackend* b) { backendRef = b; }
    RenderBackend* backend() const { return backendRef; }
    // A fresh draw list for the scene as it stands (culling again, without touching visibility state).
    void BuildDrawList(FrameDrawList& out);

    // Enabled ones, in the order they were enabled.
    const std::vector<Renderer*>& renderers() const { return rendererList; }
    const std::vector<Camera*>& cameras() const { return cameraList; }
    const std::vector<Light*>& lights() const { return lightList; }
    // Renderers some camera saw in the last frame.
    int visibleCount() const { return seenCount; }

    RenderSettings& settings() { return renderSettings; }
    QualityState& quality() { return qualityState; }
    const std::vector<StaticBatch>& staticBatches() const { return batches; }

    void Register(Renderer& r);
    void Unregister(Renderer& r);
    void Register(Camera& c);
    void Unregister(Camera& c);
    void Register(Light& l);
    void Unregister(Light& l);

private:
    friend struct StaticBatchingUtility;
    struct CameraCull {
        Camera* camera = nullptr;
        Frustum frustum;
        Vector3 position;
        Vector3 forward;
        uint32_t mask = 0;
        std::array<float, LayerMask::Count> cullDistance{};
        bool spherical = false;
        struct Seen {
            Renderer* renderer;
            uint32_t slot;  // into the slot arrays of the same pass
        };
        std::vector<Seen> seen;  // when recording
    };

    void StepParticles(float dt);
    // Culls every enabled renderer against every enabled camera, filling `slotSeen` and, when recording, the
    // cameras' lists and the slots' matrices and boxes.
    void Cull(bool record);
    void ApplyVisibility();
    void Fill(FrameDrawList& out);
    static bool Sees(const CameraCull& c, const Bounds& box, int layer);

    std::vector<Renderer*> rendererList;
    std::vector<Camera*> cameraList;
    std::vector<Light*> lightList;
    std::vector<ParticleSystem*> particleList;
    std::vector<Ref<Renderer>> leaving;  // disabled while they were reported seen

    std::vector<CameraCull> culls;
    std::vector<uint8_t> slotSeen;
    std::vector<Matrix4x4> slotMatrix;
    std::vector<Bounds> slotBounds;
    int seenCount = 0;

    RenderSettings renderSettings;
    QualityState qualityState;
    std::vector<StaticBatch> batches;
    RenderBackend* backendRef = nullptr;
    FrameDrawList frameList;
    RenderSystem* previous = nullptr;
};

// Marks the mesh renderers under a root as one static batch (the buildings of a city block) and records it.
struct StaticBatchingUtility {
    static void Combine(GameObject* root);
};

}  // namespace engine
