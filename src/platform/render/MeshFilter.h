#pragma once
// Holds the mesh a MeshRenderer on the same object draws. sharedMesh() is the asset as given; mesh() makes this
// object's own copy on first use (so denting one car's body leaves the others alone) and returns it from then on.
#include "platform/core/Component.h"
#include "platform/render/Mesh.h"

namespace engine {

class MeshFilter : public Component {
public:
    const MeshPtr& sharedMesh() const { return meshRef; }
    void SetSharedMesh(MeshPtr mesh);
    // This object's own mesh: a copy of the shared one ("<name> Instance"), or a new empty mesh when there is none.
    Mesh* mesh();
    // Assigned as this object's own: mesh() returns it without copying.
    void SetMesh(MeshPtr mesh);

private:
    MeshPtr meshRef;
    bool ownMesh = false;
};

}  // namespace engine
