#pragma once
// Geometry shared between renderers (std::shared_ptr<Mesh>): vertices with optional normals, uv and colours, and
// index lists per submesh. Triangles wind clockwise seen from the front (left-handed world), so a face normal is
// Cross(b - a, c - a).
//
// Attribute arrays are either empty or exactly one entry per vertex. Changing the vertex count while the mesh has
// triangles and attributes of the old count is refused: clear it first, then set vertices, attributes, triangles.
// Setting triangles recomputes the bounds; setting vertices does not (call RecalculateBounds after moving them).
// Every accepted change bumps version(), which the GL renderer compares to re-upload.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/Bounds.h"
#include "platform/math/Color.h"
#include "platform/math/Matrix4x4.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace engine {

class Mesh;

// One piece of a combined mesh: its geometry, which of its submeshes, and where it sits in the result.
struct CombineInstance {
    std::shared_ptr<const Mesh> mesh;
    int subMeshIndex = 0;
    Matrix4x4 transform = Matrix4x4::identity();
};

class Mesh {
public:
    std::string name;

    Mesh() = default;
    explicit Mesh(std::string meshName) : name(std::move(meshName)) {}

    int vertexCount() const { return int(vertexList.size()); }
    const std::vector<Vector3>& vertices() const { return vertexList; }
    const std::vector<Vector3>& normals() const { return normalList; }
    const std::vector<Vector2>& uv() const { return uvList; }
    const std::vector<Color>& colors() const { return colorList; }

    // Each returns false, logs an error and changes nothing when the array does not fit the mesh.
    bool SetVertices(std::vector<Vector3> vertices);
    bool SetNormals(std::vector<Vector3> normals);
    bool SetUV(std::vector<Vector2> uv);
    bool SetColors(std::vector<Color> colors);
    // Indices in threes, each below vertexCount().
    bool SetTriangles(std::vector<int> triangles, int subMesh = 0);

    int subMeshCount() const { return int(subMeshes.size()); }
    // Growing adds empty submeshes; shrinking drops the last ones.
    void SetSubMeshCount(int count);
    const std::vector<int>& GetTriangles(int subMesh) const;
    // Every submesh's indices, in submesh order.
    std::vector<int> triangles() const;
    int triangleIndexCount() const;

    // Removes all geometry; the name stays.
    void Clear();

    // Smooth normals: each vertex gets the area-weighted average of the faces that use it.
    void RecalculateNormals();
    void RecalculateBounds();
    const Bounds& bounds() const { return box; }
    void SetBounds(const Bounds& b);

    uint64_t version() const { return changeCount; }
    // Unique for the life of the process, copies included: caches key on it, since an address can be reused.
    uint64_t id() const { return uniqueId.value; }
    // A hint for the GL renderer: the vertices change often (dented bodies).
    bool isDynamic() const { return dynamicHint; }
    void MarkDynamic() { dynamicHint = true; }

    // Replaces this mesh's geometry with the pieces, transformed; one submesh per piece unless merged into one.
    // Pieces without normals, uv or colours get zeros (white for colours) if any other piece has them.
    void CombineMeshes(const std::vector<CombineInstance>& pieces, bool mergeSubMeshes = true);

private:
    void Changed() { ++changeCount; }
    bool FitsVertexCount(std::size_t size, const char* what) const;

    std::vector<Vector3> vertexList;
    std::vector<Vector3> normalList;
    std::vector<Vector2> uvList;
    std::vector<Color> colorList;
    std::vector<std::vector<int>> subMeshes{1};
    Bounds box;
    uint64_t changeCount = 0;
    bool dynamicHint = false;
    struct UniqueId {
        uint64_t value = Next();
        UniqueId() = default;
        UniqueId(const UniqueId&) : value(Next()) {}
        UniqueId& operator=(const UniqueId&) { return *this; }
        static uint64_t Next() {
            static uint64_t last = 0;
            return ++last;
        }
    } uniqueId;
};

using MeshPtr = std::shared_ptr<Mesh>;

}  // namespace engine
