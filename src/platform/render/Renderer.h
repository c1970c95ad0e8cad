#pragma once
// What makes an object drawn: materials, shadow flags and a world box for culling. The RenderSystem decides each
// frame whether any camera sees it and tells the object's components through OnBecameVisible/OnBecameInvisible.
//
// Materials: sharedMaterial(s) are the assets as given, possibly used by many renderers. material()/materials()
// replace them with this renderer's own copies on first use (named "<name> (Instance)") and return those from then
// on, so writing through them changes only this renderer. Writing through sharedMaterial() changes every renderer
// that still shares it.
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Bounds.h"
#include "platform/math/Vector4.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace engine {

class RenderSystem;
class MeshFilter;

enum class RendererKind { Mesh, SkinnedMesh, Line, Text, Particles };

class Renderer : public Component {
public:
    bool castShadows = true;
    bool receiveShadows = true;
    int sortingOrder = 0;             // within one render queue, higher draws later
    int lightmapIndex = -1;           // into RenderSettings::lightmaps; -1 for none
    Vector4 lightmapScaleOffset{1, 1, 0, 0};

    virtual RendererKind kind() const = 0;

    const std::vector<MaterialPtr>& sharedMaterials() const { return slots; }
    void SetSharedMaterials(std::vector<MaterialPtr> materials);
    // The first slot, or null.
    MaterialPtr sharedMaterial() const { return slots.empty() ? nullptr : slots.front(); }
    void SetSharedMaterial(MaterialPtr material);
    // This renderer's own copy of the first material (a fresh default one when it has none).
    Material* material();
    // This renderer's own copies of every slot.
    const std::vector<MaterialPtr>& materials();
    // Assigned as this renderer's own: later material() calls return it without copying.
    void SetMaterial(MaterialPtr material);
    void SetMaterials(std::vector<MaterialPtr> materials);

    // World-space box around what it draws; an empty box at the object's position when it draws nothing.
    Bounds bounds() const;
    // Seen by any enabled camera in the last rendered frame.
    bool isVisible() const { return visibleNow; }
    bool isPartOfStaticBatch() const { return staticBatched; }

    // What it draws, in its object's space (or in world space when BoundsInWorldSpace()); none when empty.
    virtual std::optional<Bounds> LocalBounds() const = 0;
    virtual bool BoundsInWorldSpace() const { return false; }

    // Subclasses that override these call them.
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class RenderSystem;
    friend struct StaticBatchingUtility;
    std::vector<MaterialPtr> slots;
    std::vector<bool> ownSlots;  // slot holds this renderer's own material
    int systemSlot = -1;         // index in the render system's list while enabled
    bool visibleNow = false;
    bool reportedVisible = false;  // what the callbacks last said
    bool staticBatched = false;
};

// Draws the mesh of the MeshFilter on the same object.
class MeshRenderer : public Renderer {
public:
    RendererKind kind() const override { return RendererKind::Mesh; }
    std::optional<Bounds> LocalBounds() const override;
    // The mesh it draws (its filter's shared mesh), or null.
    const Mesh* drawnMesh() const;

private:
    MeshFilter* Filter() const;
    mutable Ref<MeshFilter> filter;
};

// A mesh renderer for deforming characters; drawn like a mesh renderer (no bones here), holding its own mesh.
class SkinnedMeshRenderer : public Renderer {
public:
    bool updateWhenOffscreen = false;

    RendererKind kind() const override { return RendererKind::SkinnedMesh; }
    const MeshPtr& sharedMesh() const { return meshRef; }
    void SetSharedMesh(MeshPtr mesh) { meshRef = std::move(mesh); }
    std::optional<Bounds> LocalBounds() const override;

private:
    MeshPtr meshRef;
};

}  // namespace engine
