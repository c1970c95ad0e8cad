/*
 * Manages a renderer's materials, its bounds and its registration with the current RenderSystem.
 * Materials start out shared and are copied the first time a caller asks for an own one; ownSlots
 * remembers which slots are already copied. It must stay the same length as slots, so the two are
 * changed together. Subclasses supply local bounds, which are turned into a world box here.
 */
#include "platform/render/Renderer.h"

#include "platform/core/GameObject.h"
#include "platform/render/Culling.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/RenderSystem.h"

namespace engine {

namespace {
MaterialPtr InstanceOf(const MaterialPtr& shared) {
    if (!shared) return std::make_shared<Material>("Default-Material");
    auto copy = std::make_shared<Material>(*shared);
    copy->name = shared->name + " (Instance)";
    return copy;
}
}  // namespace

// Clearing the flags makes the next material() or materials() call copy again, even for a material
// that was this renderer's own before.
void Renderer::SetSharedMaterials(std::vector<MaterialPtr> materials) {
    slots = std::move(materials);
    ownSlots.assign(slots.size(), false);
}

void Renderer::SetSharedMaterial(MaterialPtr material) {
    if (slots.empty()) {
        slots.push_back(std::move(material));
        ownSlots.push_back(false);
    } else {
        slots.front() = std::move(material);
        ownSlots.front() = false;
    }
}

Material* Renderer::material() {
    if (slots.empty()) {
        slots.push_back(nullptr);
        ownSlots.push_back(false);
    }
    // An empty slot is filled even when flagged as own, as SetMaterials flags null entries too.
    // Later calls return the same pointer until the slot is assigned again.
    if (!ownSlots.front() || !slots.front()) {
        slots.front() = InstanceOf(slots.front());
        ownSlots.front() = true;
    }
    return slots.front().get();
}

const std::vector<MaterialPtr>& Renderer::materials() {
    for (std::size_t i = 0; i < slots.size(); ++i) {
        if (!ownSlots[i] || !slots[i]) {
            slots[i] = InstanceOf(slots[i]);
            ownSlots[i] = true;
        }
    }
    return slots;
}

void Renderer::SetMaterial(MaterialPtr material) {
    SetSharedMaterial(std::move(material));
    // A null material is not marked as own, so material() will put a default in its place.
    ownSlots.front() = slots.front() != nullptr;
}

void Renderer::SetMaterials(std::vector<MaterialPtr> materials) {
    slots = std::move(materials);
    ownSlots.assign(slots.size(), true);
}

Bounds Renderer::bounds() const {
    std::optional<Bounds> local = LocalBounds();
    if (!local) return Bounds(transform().position(), Vector3::zero());
    if (BoundsInWorldSpace()) return *local;
    return TransformBounds(transform().localToWorldMatrix(), *local);
}

void Renderer::OnEnable() {
    if (RenderSystem* s = RenderSystem::Current()) s->Register(*this);
}

void Renderer::OnDisable() {
    if (RenderSystem* s = RenderSystem::Current()) s->Unregister(*this);
}

// ---- mesh renderers ----

MeshFilter* MeshRenderer::Filter() const {
    // The lookup is cached in a handle and repeated while that is null, so a filter added later or
    // replacing a destroyed one is found.
    MeshFilter* f = filter.get();
    if (!f) {
        f = GetComponent<MeshFilter>();
        filter = f;
    }
    return f;
}

const Mesh* MeshRenderer::drawnMesh() const {
    MeshFilter* f = Filter();
    return f ? f->sharedMesh().get() : nullptr;
}

std::optional<Bounds> MeshRenderer::LocalBounds() const {
    const Mesh* m = drawnMesh();
    if (!m || m->vertexCount() == 0) return std::nullopt;
    return m->bounds();
}

std::optional<Bounds> SkinnedMeshRenderer::LocalBounds() const {
    // No bounds means the cull pass skips it, so it counts as unseen.
    if (!meshRef || meshRef->vertexCount() == 0) return std::nullopt;
    return meshRef->bounds();
}

}  // namespace engine
