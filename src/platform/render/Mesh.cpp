/*
 * Edits a mesh's vertex arrays and per-submesh index lists while keeping them consistent with each
 * other. The checked setters validate the whole input before storing it, so a refused call leaves
 * the mesh as it was. Vertices come first, because attributes and triangles are checked against
 * the current vertex count. CombineMeshes bypasses those setters and builds matching arrays
 * itself.
 */
#include "platform/render/Mesh.h"

#include <algorithm>

#include "platform/core/Log.h"

namespace engine {

namespace {
// Gives -1 when there are no indices, so a mesh without triangles accepts a vertex array of
// whatever length, even an empty one.
int MaxIndex(const std::vector<std::vector<int>>& subMeshes) {
    int top = -1;
    for (const auto& list : subMeshes)
        for (int i : list) top = std::max(top, i);
    return top;
}
}  // namespace

bool Mesh::FitsVertexCount(std::size_t size, const char* what) const {
    // An empty array passes for every mesh: that is how a caller drops an attribute.
    if (size == 0 || size == vertexList.size()) return true;
    Debug::LogError(std::string("Mesh.") + what + " is out of bounds. The supplied array needs to be the same size as "
                    "the Mesh.vertices array (" + std::to_string(vertexList.size()) + "), not " +
                    std::to_string(size) + ". Mesh: " + name);
    return false;
}

bool Mesh::SetVertices(std::vector<Vector3> vertices) {
    // The highest index must stay below the new count: with a top index of 7, eight vertices are
    // accepted and seven are refused.
    if (MaxIndex(subMeshes) >= int(vertices.size())) {
        Debug::LogError("Mesh.vertices is too small. The supplied vertex array has less vertices than are referenced "
                        "by the triangles array. Mesh: " + name);
        return false;
    }
    // With an equal count the attributes stay, so moving vertices keeps the old normals until they
    // are set or recalculated.
    if (vertices.size() != vertexList.size()) {
        bool hasAttributes = !normalList.empty() || !uvList.empty() || !colorList.empty();
        if (hasAttributes && triangleIndexCount() > 0) {
            Debug::LogError("Mesh.vertices: " + std::to_string(vertices.size()) +
                            " vertices do not match the mesh's normals, uv or colours (" +
                            std::to_string(vertexList.size()) +
                            "); clear the mesh before changing its vertex count. Mesh: " + name);
            return false;
        }
        // Attributes of the old count mean nothing for the new vertices.
        normalList.clear();
        uvList.clear();
        colorList.clear();
    }
    vertexList = std::move(vertices);
    Changed();
    return true;
}

bool Mesh::SetNormals(std::vector<Vector3> normals) {
    if (!FitsVertexCount(normals.size(), "normals")) return false;
    normalList = std::move(normals);
    Changed();
    return true;
}

bool Mesh::SetUV(std::vector<Vector2> uv) {
    if (!FitsVertexCount(uv.size(), "uv")) return false;
    uvList = std::move(uv);
    Changed();
    return true;
}

bool Mesh::SetColors(std::vector<Color> colors) {
    if (!FitsVertexCount(colors.size(), "colors")) return false;
    colorList = std::move(colors);
    Changed();
    return true;
}

bool Mesh::SetTriangles(std::vector<int> triangles, int subMesh) {
    if (subMesh < 0 || subMesh >= subMeshCount()) {
        Debug::LogError("Mesh.SetTriangles: submesh " + std::to_string(subMesh) + " is out of range (" +
                        std::to_string(subMeshCount()) + " submeshes). Mesh: " + name);
        return false;
    }
    if (triangles.size() % 3 != 0) {
        Debug::LogError("Mesh.SetTriangles: the number of indices must be a multiple of 3. Mesh: " + name);
        return false;
    }
    // The full list is checked before the move below, so one bad index keeps the submesh's old
    // triangles.
    for (int i : triangles) {
        if (i < 0 || i >= vertexCount()) {
            Debug::LogError("Mesh.SetTriangles: index " + std::to_string(i) + " is out of bounds (" +
                            std::to_string(vertexCount()) + " vertices). Mesh: " + name);
            return false;
        }
    }
    subMeshes[std::size_t(subMesh)] = std::move(triangles);
    // This counts as a change too, so an accepted call raises version() by two. Compare versions
    // for difference; they are not a count of edits.
    RecalculateBounds();
    Changed();
    return true;
}

void Mesh::SetSubMeshCount(int count) {
    // A negative count is treated as zero. With no submeshes left, SetTriangles refuses even index
    // 0 until the count is raised again.
    subMeshes.resize(std::size_t(std::max(0, count)));
    Changed();
}

const std::vector<int>& Mesh::GetTriangles(int subMesh) const {
    // Static, so the reference returned for an out-of-range submesh stays valid after the call.
    static const std::vector<int> none;
    if (subMesh < 0 || subMesh >= subMeshCount()) return none;
    return subMeshes[std::size_t(subMesh)];
}

std::vector<int> Mesh::triangles() const {
    std::vector<int> all;
    all.reserve(std::size_t(triangleIndexCount()));
    for (const auto& list : subMeshes) all.insert(all.end(), list.begin(), list.end());
    return all;
}

int Mesh::triangleIndexCount() const {
    std::size_t n = 0;
    for (const auto& list : subMeshes) n += list.size();
    return int(n);
}

void Mesh::Clear() {
    vertexList.clear();
    normalList.clear();
    uvList.clear();
    colorList.clear();
    // One empty submesh remains, so SetTriangles with its default argument works straight after
    // clearing.
    subMeshes.assign(1, {});
    box = Bounds();
    Changed();
}

void Mesh::RecalculateNormals() {
    // Sums are kept per vertex index, not per position. Faces that share an index are smoothed
    // together, while vertices duplicated along an edge keep separate normals and the edge stays
    // hard.
    std::vector<Vector3> sum(vertexList.size(), Vector3::zero());
    for (const auto& list : subMeshes) {
        for (std::size_t t = 0; t + 2 < list.size(); t += 3) {
            int a = list[t], b = list[t + 1], c = list[t + 2];
            // The cross product's length is twice the area: larger faces weigh more.
            Vector3 face = Vector3::Cross(vertexList[std::size_t(b)] - vertexList[std::size_t(a)],
                                          vertexList[std::size_t(c)] - vertexList[std::size_t(a)]);
            sum[std::size_t(a)] += face;
            sum[std::size_t(b)] += face;
            sum[std::size_t(c)] += face;
        }
    }
    // A vertex used by no face, or only by zero-area ones, has no direction to normalise and gets
    // a zero normal.
    for (Vector3& n : sum) n = n.sqrMagnitude() > 0 ? n.normalized() : Vector3::zero();
    normalList = std::move(sum);
    Changed();
}

void Mesh::RecalculateBounds() {
    if (vertexList.empty()) {
        box = Bounds();
    } else {
        // Starting from a real vertex keeps the origin out of the box when the mesh lies away from
        // it. Vertices that no triangle uses still count.
        Vector3 lo = vertexList[0], hi = vertexList[0];
        for (const Vector3& v : vertexList) {
            lo = Vector3::Min(lo, v);
            hi = Vector3::Max(hi, v);
        }
        box = Bounds::FromMinMax(lo, hi);
    }
    Changed();
}

void Mesh::SetBounds(const Bounds& b) {
    box = b;
    Changed();
}

// Everything is gathered in local arrays and moved in at the end, so this mesh may itself be one
// of the pieces. A first pass finds which attributes are needed, because each one must end up
// empty or with one entry per vertex.
void Mesh::CombineMeshes(const std::vector<CombineInstance>& pieces, bool mergeSubMeshes) {
    bool anyNormals = false, anyUv = false, anyColors = false;
    for (const CombineInstance& p : pieces) {
        if (!p.mesh) continue;
        anyNormals |= !p.mesh->normals().empty();
        anyUv |= !p.mesh->uv().empty();
        anyColors |= !p.mesh->colors().empty();
    }
    std::vector<Vector3> vertices, normals;
    std::vector<Vector2> uv;
    std::vector<Color> colors;
    std::vector<std::vector<int>> lists;
    if (mergeSubMeshes) lists.resize(1);
    for (const CombineInstance& p : pieces) {
        if (!p.mesh) continue;
        const Mesh& m = *p.mesh;
        // Indices are shifted by the vertices already gathered: after a first piece of 24
        // vertices, index 5 of the second becomes 29.
        const int base = int(vertices.size());
        // Normals go through the inverse transpose so non-uniform scale keeps them perpendicular.
        Matrix4x4 normalMatrix = p.transform.inverse().transpose();
        // All of the piece's vertices are copied, even those its chosen submesh does not use, so
        // the source indices need only the shift by base.
        for (int i = 0; i < m.vertexCount(); ++i) {
            std::size_t k = std::size_t(i);
            vertices.push_back(p.transform.MultiplyPoint3x4(m.vertexList[k]));
            if (anyNormals)
                normals.push_back(m.normalList.empty() ? Vector3::zero()
                                                       : normalMatrix.MultiplyVector(m.normalList[k]).normalized());
            if (anyUv) uv.push_back(m.uvList.empty() ? Vector2::zero() : m.uvList[k]);
            if (anyColors) colors.push_back(m.colorList.empty() ? Color::white() : m.colorList[k]);
        }
        // Skipped null pieces add no list, so after one of them the submesh numbers fall behind
        // the piece numbers.
        if (!mergeSubMeshes) lists.emplace_back();
        std::vector<int>& out = lists.back();
        const std::vector<int>& source = m.GetTriangles(p.subMeshIndex);
        // A mirroring transform turns clockwise faces anticlockwise: swap two corners to keep them facing out.
        const bool mirrored = p.transform.determinant() < 0;
        for (std::size_t t = 0; t + 2 < source.size(); t += 3) {
            out.push_back(base + source[t]);
            // With base 10, triangle 0, 1, 2 comes out as 10, 11, 12, or as 10, 12, 11 when
            // mirrored.
            out.push_back(base + source[mirrored ? t + 2 : t + 1]);
            out.push_back(base + source[mirrored ? t + 1 : t + 2]);
        }
    }
    vertexList = std::move(vertices);
    normalList = std::move(normals);
    uvList = std::move(uv);
    colorList = std::move(colors);
    // Unmerged with no usable piece leaves no lists; keep one empty submesh, as Clear does.
    if (lists.empty()) lists.resize(1);
    subMeshes = std::move(lists);
    // Also bumps the version, so no separate Changed() is needed.
    RecalculateBounds();
}

}  // namespace engine
