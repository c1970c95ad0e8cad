/*
 * Keeps the lists of enabled renderers, cameras and lights, and turns them once per frame into
 * visibility changes and, with a backend, a draw list. Cull tests renderers against cameras and
 * leaves its results in arrays indexed by a renderer's slot in rendererList. ApplyVisibility and
 * Fill then read those arrays, so each must follow a Cull, and ApplyVisibility needs the list
 * unchanged since that pass. Callbacks run between the two and may disable renderers, which Fill
 * therefore checks for again.
 */
#include "platform/render/RenderSystem.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"

namespace engine {

namespace {
RenderSystem*& CurrentSlot() {
    static RenderSystem* current = nullptr;
    return current;
}

template <class T>
void AddOnce(std::vector<T*>& list, T* item) {
    if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

// Every component of the object hears it, enabled or not, active or not, until the object is destroyed.
template <class F>
void ForEachComponent(GameObject& object, F&& f) {
    // The list belongs to the object, so once a callback destroys it the list must not be touched
    // again; the handle turns null to tell us.
    Ref<GameObject> alive(&object);
    const auto& list = object.components();
    // Indexing and rereading the size keeps the loop valid when a callback adds a component and
    // the vector reallocates.
    for (std::size_t i = 0; i < list.size(); ++i) {
        f(*list[i]);
        if (!alive) return;
    }
}

const Mesh* MeshOf(const Renderer& r) {
    switch (r.kind()) {
        case RendererKind::Mesh: return static_cast<const MeshRenderer&>(r).drawnMesh();
        case RendererKind::SkinnedMesh: return static_cast<const SkinnedMeshRenderer&>(r).sharedMesh().get();
        default: return nullptr;
    }
}
}  // namespace

RenderSystem::RenderSystem() : previous(CurrentSlot()) { CurrentSlot() = this; }

RenderSystem::~RenderSystem() {
    // Renderers can outlive the system. With the slot back at -1, a later Unregister returns early
    // and another system can register them.
    for (Renderer* r : rendererList) r->systemSlot = -1;
    if (CurrentSlot() == this) CurrentSlot() = previous;
}

RenderSystem* RenderSystem::Current() { return CurrentSlot(); }

// ---- registration ----

void RenderSystem::Register(Renderer& r) {
    if (r.systemSlot >= 0) return;
    r.systemSlot = int(rendererList.size());
    rendererList.push_back(&r);
    if (r.kind() == RendererKind::Particles) particleList.push_back(static_cast<ParticleSystem*>(&r));
}

// Removes in constant time by moving the last renderer into the gap, so the order changes:
// removing A from A, B, C leaves C, B. When r is itself the last, the slot write lands on r, which
// is why its -1 must come afterwards.
void RenderSystem::Unregister(Renderer& r) {
    if (r.systemSlot < 0) return;
    std::size_t slot = std::size_t(r.systemSlot);
    rendererList[slot] = rendererList.back();
    rendererList[slot]->systemSlot = int(slot);
    rendererList.pop_back();
    r.systemSlot = -1;
    r.visibleNow = false;
    // The owed OnBecameInvisible waits for the next ApplyVisibility, as a renderer outside the
    // list is not reached by its main loop.
    if (r.reportedVisible) leaving.emplace_back(&r);
    if (r.kind() == RendererKind::Particles) std::erase(particleList, static_cast<ParticleSystem*>(&r));
}

void RenderSystem::Register(Camera& c) { AddOnce(cameraList, &c); }
void RenderSystem::Unregister(Camera& c) { std::erase(cameraList, &c); }
void RenderSystem::Register(Light& l) { AddOnce(lightList, &l); }
void RenderSystem::Unregister(Light& l) { std::erase(lightList, &l); }

// ---- the frame ----

void RenderSystem::Render() {
    // Particles move before culling, so their boxes are read after the step. Filling comes last,
    // so the list reflects what the visibility callbacks changed on the renderers, though matrices
    // and boxes stay those of the cull.
    StepParticles(Time::deltaTime());
    Cull(backendRef != nullptr);
    ApplyVisibility();
    if (backendRef) {
        Fill(frameList);
        backendRef->Draw(frameList);
    }
}

void RenderSystem::SceneUnloading() {
    // Quality state is left alone here, since it outlasts the scene.
    renderSettings = RenderSettings{};
    batches.clear();
}

// Reuses the per-pass arrays but steps no particles and raises no callbacks.
void RenderSystem::BuildDrawList(FrameDrawList& out) {
    Cull(true);
    Fill(out);
}

void RenderSystem::StepParticles(float dt) {
    for (std::size_t i = 0; i < particleList.size(); ++i) particleList[i]->Simulate(dt);
}

// The layer test comes first because the layer then indexes cullDistance. A distance of zero or
// less means no limit for that layer, leaving only the frustum to decide.
bool RenderSystem::Sees(const CameraCull& c, const Bounds& box, int layer) {
    if (!LayerMask::Contains(c.mask, layer)) return false;
    if (float limit = c.cullDistance[std::size_t(layer)]; limit > 0) {
        if (c.spherical) {
            if (box.SqrDistance(c.position) > limit * limit) return false;
        } else {
            // The box's nearest reach along the view direction.
            float reach = Mathf::Abs(c.forward.x) * box.extents.x + Mathf::Abs(c.forward.y) * box.extents.y +
                          Mathf::Abs(c.forward.z) * box.extents.z;
            // With forward (0, 0, 1), half depth 2 and limit 10, a box centred 11 ahead has its
            // near side at 9 and passes this test; centred 13 ahead it starts at 11 and is
            // dropped.
            if (Vector3::Dot(box.center - c.position, c.forward) - reach > limit) return false;
        }
    }
    return c.frustum.Intersects(box);
}

void RenderSystem::Cull(bool record) {
    culls.resize(cameraList.size());
    // The union of all camera masks lets the loop below skip the box and matrix work for renderers
    // on layers no camera draws.
    uint32_t anyMask = 0;
    for (std::size_t k = 0; k < cameraList.size(); ++k) {
        Camera& cam = *cameraList[k];
        CameraCull& c = culls[k];
        c.camera = &cam;
        c.frustum = Frustum::FromMatrix(cam.projectionMatrix() * cam.worldToCameraMatrix());
        c.position = cam.transform().position();
        c.forward = cam.transform().forward();
        c.mask = cam.cullingMask;
        c.cullDistance = cam.layerCullDistances;
        c.spherical = cam.layerCullSpherical;
        c.seen.clear();
        anyMask |= c.mask;
    }

    const std::size_t n = rendererList.size();
    // Starts at unseen, so renderers skipped below for their layer or for having no bounds count
    // as invisible.
    slotSeen.assign(n, 0);
    // These are resized but not cleared: skipped slots may hold values from an earlier pass. Only
    // slots listed in some camera's seen list may be read, and those are written before they are
    // listed.
    if (record) {
        slotMatrix.resize(n);
        slotBounds.resize(n);
    }
    for (std::size_t i = 0; i < n; ++i) {
        Renderer& r = *rendererList[i];
        const int layer = r.gameObject().layer();
        if (!LayerMask::Contains(anyMask, layer)) continue;
        std::optional<Bounds> local = r.LocalBounds();
        if (!local) continue;
        Bounds box;
        if (r.BoundsInWorldSpace()) {
            box = *local;
            if (record) slotMatrix[i] = r.transform().localToWorldMatrix();
        } else {
            Matrix4x4 m = r.transform().localToWorldMatrix();
            box = TransformBounds(m, *local);
            if (record) slotMatrix[i] = m;
        }
        if (record) slotBounds[i] = box;
        for (CameraCull& c : culls) {
            if (!Sees(c, box, layer)) continue;
            slotSeen[i] = 1;
            if (!record) break;  // headless only needs "seen by any"
            c.seen.push_back({&r, uint32_t(i)});
        }
    }
}

void RenderSystem::ApplyVisibility() {
    // States are settled for every renderer before the first callback runs, because callbacks may
    // enable, disable or destroy renderers and so change rendererList. Handles let the later loop
    // skip those destroyed meanwhile.
    std::vector<std::pair<Ref<Renderer>, bool>> events;
    seenCount = 0;
    for (std::size_t i = 0; i < rendererList.size(); ++i) {
        Renderer& r = *rendererList[i];
        bool seen = slotSeen[i] != 0;
        seenCount += seen;
        r.visibleNow = seen;
        if (seen != r.reportedVisible) {
            r.reportedVisible = seen;
            events.emplace_back(&r, seen);
        }
    }
    // A renderer disabled twice between passes can be listed twice; clearing reportedVisible on
    // the first entry makes the second a no-op, so it hears one call.
    for (const Ref<Renderer>& ref : leaving) {
        Renderer* r = ref.get();
        if (!r || r->systemSlot >= 0 || !r->reportedVisible) continue;  // gone, or enabled again and culled above
        r->reportedVisible = false;
        events.emplace_back(r, false);
    }
    leaving.clear();

    for (const auto& [ref, visible] : events) {
        Renderer* r = ref.get();
        if (!r) continue;
        if (visible)
            ForEachComponent(r->gameObject(), [](Component& c) { c.OnBecameVisible(); });
        else
            ForEachComponent(r->gameObject(), [](Component& c) { c.OnBecameInvisible(); });
    }
}

void RenderSystem::Fill(FrameDrawList& out) {
    out.Clear();
    out.frame = Time::frameCount();
    out.settings = renderSettings;
    out.shadowDistance = qualityState.shadowDistance;

    // Sorts indices rather than the culls themselves. Lower depth comes first, and cameras of
    // equal depth keep their registration order.
    std::vector<std::size_t> order(culls.size());
    for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return culls[a].camera->depth < culls[b].camera->depth; });

    // Maps a slot to its draw item, -1 until first needed. The map is shared by the cameras, so a
    // renderer seen by two of them yields one item and an index in each view.
    std::vector<int32_t> itemOf(slotSeen.size(), -1);
    struct Keyed {
        uint32_t item;
        float distance;
    };
    std::vector<Keyed> keyed;
    for (std::size_t k : order) {
        const CameraCull& c = culls[k];
        const Camera& cam = *c.camera;
        CameraDraw view;
        view.camera = &cam;
        view.depth = cam.depth;
        view.worldToCamera = cam.worldToCameraMatrix();
        view.projection = cam.projectionMatrix();
        view.pixelRect = cam.pixelRect();
        view.clearFlags = cam.clearFlags;
        view.backgroundColor = cam.backgroundColor;
        view.target = cam.targetTexture.get();

        keyed.clear();
        for (const auto& s : c.seen) {
            if (s.renderer->systemSlot < 0) continue;  // disabled by a visibility callback since
            int32_t& index = itemOf[s.slot];
            if (index < 0) {
                const Renderer& r = *s.renderer;
                DrawItem item;
                item.renderer = &r;
                item.kind = r.kind();
                item.localToWorld = slotMatrix[s.slot];
                item.worldBounds = slotBounds[s.slot];
                item.mesh = MeshOf(r);
                // A view into the renderer's own material vector, not a copy: the item must not be
                // used after that vector is resized or replaced.
                item.materials = std::span<const MaterialPtr>(r.sharedMaterials());
                item.layer = r.gameObject().layer();
                // The first material alone picks the queue for the whole renderer.
                const MaterialPtr first = r.sharedMaterial();
                item.queue = first ? first->renderQueue() : RenderQueue::Geometry;
                item.sortingOrder = r.sortingOrder;
                item.castShadows = r.castShadows;
                item.receiveShadows = r.receiveShadows;
                index = int32_t(out.items.size());
                out.items.push_back(item);
            }
            keyed.push_back({uint32_t(index), Vector3::Dot(slotBounds[s.slot].center - c.position, c.forward)});
        }
        // Orders by queue, then sortingOrder. From the Transparent queue up, farther items go
        // first so nearer ones blend over them: distance 8 before 3. Opaque ties compare equal and
        // keep the order in which they were culled.
        std::stable_sort(keyed.begin(), keyed.end(), [&](const Keyed& a, const Keyed& b) {
            const DrawItem& x = out.items[a.item];
            const DrawItem& y = out.items[b.item];
            if (x.queue != y.queue) return x.queue < y.queue;
            if (x.sortingOrder != y.sortingOrder) return x.sortingOrder < y.sortingOrder;
            return x.queue >= RenderQueue::Transparent && a.distance > b.distance;
        });
        view.items.reserve(keyed.size());
        for (const Keyed& kd : keyed) view.items.push_back(kd.item);
        out.cameras.push_back(std::move(view));
    }

    // Lights are not culled: each registered one is listed, with its mask passed along.
    for (const Light* l : lightList) {
        LightDraw d;
        d.light = l;
        d.type = l->type;
        d.color = l->color;
        d.intensity = l->intensity;
        d.range = l->range;
        d.spotAngle = l->spotAngle;
        d.shadows = l->shadows;
        d.shadowStrength = l->shadowStrength;
        d.cullingMask = l->cullingMask;
        d.position = l->transform().position();
        d.direction = l->transform().forward();
        out.lights.push_back(d);
    }
}

// ---- static batches ----

void StaticBatchingUtility::Combine(GameObject* root) {
    // Marks and counts only; no geometry is merged. Three renderers sharing a 24-vertex mesh
    // record 3 and 72. Each call adds another record, even when no renderer had a mesh.
    RenderSystem* s = RenderSystem::Current();
    if (!root || !s) return;
    StaticBatch batch{root, 0, 0};
    for (MeshRenderer* r : root->GetComponentsInChildren<MeshRenderer>()) {
        const Mesh* m = r->drawnMesh();
        if (!m) continue;
        r->staticBatched = true;
        ++batch.rendererCount;
        batch.vertexCount += m->vertexCount();
    }
    s->batches.push_back(batch);
}

}  // namespace engine
