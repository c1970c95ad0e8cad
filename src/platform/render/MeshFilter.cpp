/*
 * Tracks whether the held mesh belongs to this object, so mesh() copies a shared one once and
 * assigning another shared mesh makes the next call copy again.
 */
#include "platform/render/MeshFilter.h"

namespace engine {

void MeshFilter::SetSharedMesh(MeshPtr mesh) {
    meshRef = std::move(mesh);
    ownMesh = false;
}

Mesh* MeshFilter::mesh() {
    if (!ownMesh) {
        if (meshRef) {
            auto copy = std::make_shared<Mesh>(*meshRef);
            copy->name = meshRef->name + " Instance";
            meshRef = std::move(copy);
        } else {
            meshRef = std::make_shared<Mesh>();
        }
        ownMesh = true;
    }
    return meshRef.get();
}

void MeshFilter::SetMesh(MeshPtr mesh) {
    meshRef = std::move(mesh);
    // Null is not owned, so the next mesh() call creates an empty mesh.
    ownMesh = meshRef != nullptr;
}

}  // namespace engine
