#pragma once
// Meshes built in code, centred on the origin, with normals and uv, faces wound clockwise from outside.
#include "platform/render/Mesh.h"

namespace engine {

struct Primitives {
    // 24 vertices: each face has its own, so edges stay sharp.
    static MeshPtr Box(const Vector3& size = Vector3::one());
    // Each face a grid of segments x segments quads: enough vertices for a body to dent smoothly.
    static MeshPtr SubdividedBox(const Vector3& size, int segments);
    // Along y, with flat caps.
    static MeshPtr Cylinder(float radius = 0.5f, float height = 2.0f, int segments = 24);
    static MeshPtr Sphere(float radius = 0.5f, int segments = 24, int rings = 16);
    // On the xz ground plane, facing up.
    static MeshPtr Plane(float size = 10.0f, int segments = 10);
    // On the xy plane, facing -z: a camera looking forward sees its front.
    static MeshPtr Quad(float size = 1.0f);
};

}  // namespace engine
