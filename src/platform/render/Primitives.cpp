/*
 * Generates boxes, cylinders, spheres, planes and quads centred on the origin, with normals, uv
 * and clockwise triangles. Each shape fills a local Builder, and Finish moves its arrays into a
 * new Mesh, so a Builder serves for one mesh. Flat faces go through FaceGrid, while the cylinder
 * and sphere place their own vertices.
 */
#include "platform/render/Primitives.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// The three vertex arrays grow together through Add, so one index addresses position, normal and
// uv alike.
struct Builder {
    std::vector<Vector3> vertices, normals;
    std::vector<Vector2> uv;
    std::vector<int> triangles;

    int Add(const Vector3& p, const Vector3& n, const Vector2& t) {
        vertices.push_back(p);
        normals.push_back(n);
        uv.push_back(t);
        return int(vertices.size()) - 1;
    }
    // Quad corners named by (u, v) with u = Cross(n, v), so both triangles wind clockwise seen along -n.
    void Quad(int p00, int p10, int p11, int p01) {
        // The two triangles share the diagonal from p00 to p11.
        triangles.insert(triangles.end(), {p00, p01, p11, p00, p11, p10});
    }
    // A face grid at `center` with normal `n`, spanning +-halfU and +-halfV, where halfU is along Cross(n, v).
    void FaceGrid(const Vector3& center, const Vector3& n, const Vector3& halfU, const Vector3& halfV, int segments) {
        // Taken before adding, so several grids can go into one builder, each indexing its own
        // vertices.
        const int base = int(vertices.size());
        const int side = segments + 1;
        for (int j = 0; j <= segments; ++j) {
            for (int i = 0; i <= segments; ++i) {
                // Needs at least one segment, or this divides by zero; callers clamp the count or
                // pass 1.
                float s = float(i) / float(segments), t = float(j) / float(segments);
                Add(center + halfU * (2 * s - 1) + halfV * (2 * t - 1), n, {s, t});
            }
        }
        for (int j = 0; j < segments; ++j)
            for (int i = 0; i < segments; ++i) {
                // Vertices lie row by row. With 2 segments a row has 3, so cell i = 1, j = 1
                // starts at base + 4 and its corners are 4, 5, 8 and 7 past base.
                int p00 = base + j * side + i;
                Quad(p00, p00 + 1, p00 + side + 1, p00 + side);
            }
    }
    MeshPtr Finish(std::string name) {
        auto mesh = std::make_shared<Mesh>(std::move(name));
        // Vertices must go in first: the mesh checks the other arrays against their count.
        mesh->SetVertices(std::move(vertices));
        mesh->SetNormals(std::move(normals));
        mesh->SetUV(std::move(uv));
        mesh->SetTriangles(std::move(triangles));
        return mesh;
    }
};

MeshPtr BoxMesh(const Vector3& size, int segments, std::string name) {
    Builder b;
    const Vector3 h = size * 0.5f;
    struct Face {
        Vector3 n, v;
    };
    // Each face gets its own vertices, so normals stay flat and edges hard: with one segment that
    // makes 24 vertices and 12 triangles.
    const Face faces[] = {{Vector3::right(), Vector3::up()},   {Vector3::left(), Vector3::up()},
                          {Vector3::up(), Vector3::forward()}, {Vector3::down(), Vector3::back()},
                          {Vector3::forward(), Vector3::up()}, {Vector3::back(), Vector3::up()}};
    for (const Face& f : faces) {
        Vector3 u = Vector3::Cross(f.n, f.v);
        // Scaling an axis vector by the half size picks out that axis's extent. For size (2, 4, 6)
        // the right face is centred at (1, 0, 0), with halfU (0, 0, 3) and halfV (0, 2, 0).
        b.FaceGrid(Vector3::Scale(f.n, h), f.n, Vector3::Scale(u, h), Vector3::Scale(f.v, h), segments);
    }
    return b.Finish(std::move(name));
}

}  // namespace

MeshPtr Primitives::Box(const Vector3& size) { return BoxMesh(size, 1, "Cube"); }

MeshPtr Primitives::SubdividedBox(const Vector3& size, int segments) {
    return BoxMesh(size, std::max(1, segments), "SubdividedCube");
}

MeshPtr Primitives::Cylinder(float radius, float height, int segments) {
    // Fewer than three sides would enclose no volume.
    segments = std::max(3, segments);
    Builder b;
    const float top = height * 0.5f, bottom = -top;
    auto ring = [&](int i) {
        float a = 2 * Mathf::PI * float(i) / float(segments);
        return Vector3(std::sin(a), 0, std::cos(a));
    };
    // Sides: the seam repeats its column for the uv wrap. Walking down the angle is along u = Cross(n, up).
    for (int i = 0; i < segments; ++i) {
        Vector3 n0 = ring(i), n1 = ring(i + 1);
        float s0 = float(i) / float(segments), s1 = float(i + 1) / float(segments);
        // The corner at u = 0 takes the larger angle, because u runs against the angle here;
        // swapping the two ends would turn the sides inward. The texture coordinate still grows
        // with the angle.
        int p00 = b.Add(n1 * radius + Vector3(0, bottom, 0), n1, {s1, 0});
        int p10 = b.Add(n0 * radius + Vector3(0, bottom, 0), n0, {s0, 0});
        int p11 = b.Add(n0 * radius + Vector3(0, top, 0), n0, {s0, 1});
        int p01 = b.Add(n1 * radius + Vector3(0, top, 0), n1, {s1, 1});
        b.Quad(p00, p10, p11, p01);
    }
    // The caps repeat the rim positions with normals along the axis, so the rim stays a hard edge.
    // With 8 segments the sides have 32 vertices and the two caps 18.
    for (int capSide : {1, -1}) {
        Vector3 n(0, float(capSide), 0);
        float y = capSide > 0 ? top : bottom;
        int center = b.Add({0, y, 0}, n, {0.5f, 0.5f});
        int first = int(b.vertices.size());
        for (int i = 0; i < segments; ++i) {
            Vector3 r = ring(i);
            // Maps the cap onto the circle inscribed in the texture: r.x from -1 to 1 becomes 0 to
            // 1.
            b.Add(r * radius + Vector3(0, y, 0), n, {0.5f + r.x * 0.5f, 0.5f + r.z * 0.5f});
        }
        for (int i = 0; i < segments; ++i) {
            // The modulo closes the fan: with 8 segments the last triangle joins rim vertex 7 to
            // vertex 0.
            int a = first + i, c = first + (i + 1) % segments;
            // Increasing angle turns clockwise seen from above.
            if (capSide > 0)
                b.triangles.insert(b.triangles.end(), {center, a, c});
            else
                b.triangles.insert(b.triangles.end(), {center, c, a});
        }
    }
    return b.Finish("Cylinder");
}

MeshPtr Primitives::Sphere(float radius, int segments, int rings) {
    segments = std::max(3, segments);
    // Two rings are the least that give a row between the poles.
    rings = std::max(2, rings);
    Builder b;
    const int columns = segments + 1;
    for (int j = 0; j <= rings; ++j) {
        // Rows run from the south pole to the north: with 2 rings the latitudes are -90, 0 and 90
        // degrees.
        float lat = Mathf::PI * (float(j) / float(rings) - 0.5f);
        // The last column repeats the first one's positions with u = 1 instead of 0, so the
        // texture does not run backwards across the seam.
        for (int i = 0; i <= segments; ++i) {
            float lon = 2 * Mathf::PI * float(i) / float(segments);
            Vector3 n(std::cos(lat) * std::sin(lon), std::sin(lat), std::cos(lat) * std::cos(lon));
            b.Add(n * radius, n, {float(i) / float(segments), float(j) / float(rings)});
        }
    }
    auto at = [&](int i, int j) { return j * columns + i; };
    for (int j = 0; j < rings; ++j) {
        for (int i = 0; i < segments; ++i) {
            // As on the cylinder's sides, the left corners take the next column to keep the faces
            // outward.
            int p00 = at(i + 1, j), p10 = at(i, j), p11 = at(i, j + 1), p01 = at(i + 1, j + 1);
            // The pole rows would give zero-area triangles.
            if (j != rings - 1) b.triangles.insert(b.triangles.end(), {p00, p01, p11});
            // In the bottom row p00 and p10 meet at the pole, and in the top row p01 and p11 do,
            // so each of those rows keeps one triangle per cell. With 8 segments and 4 rings that
            // gives 48 triangles.
            if (j != 0) b.triangles.insert(b.triangles.end(), {p00, p11, p10});
        }
    }
    return b.Finish("Sphere");
}

MeshPtr Primitives::Plane(float size, int segments) {
    Builder b;
    float h = size * 0.5f;
    // The half axes must satisfy u = Cross(n, v): up crossed with forward is right, so the plane
    // faces up.
    b.FaceGrid(Vector3::zero(), Vector3::up(), Vector3(h, 0, 0), Vector3(0, 0, h), std::max(1, segments));
    return b.Finish("Plane");
}

MeshPtr Primitives::Quad(float size) {
    Builder b;
    float h = size * 0.5f;
    // Faces back along the z axis, so a viewer looking forward sees its front, with u to the right
    // and v up.
    b.FaceGrid(Vector3::zero(), Vector3::back(), Vector3(h, 0, 0), Vector3(0, h, 0), 1);
    return b.Finish("Quad");
}

}  // namespace engine
