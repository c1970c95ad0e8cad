/*
 * Checks the rules a mesh keeps while its arrays are replaced, the normals and bounds it computes,
 * the built-in primitives, the combining of meshes, and the copy a MeshFilter makes on first
 * write. Vertices go in first, because normals, uv and triangle indices are checked against the
 * vertex count. Faces are wound clockwise as seen from outside, so the cross product of a
 * triangle's first and second edges points outwards; the primitive and combining tests rely on
 * that.
 */
#include <gtest/gtest.h>

#include <functional>

#include "RenderTestSupport.h"

namespace rendertest {
namespace {

class RenderMesh : public RenderTest {
protected:
    // Captures log output so that a test can count the errors of rejected changes.
    LogCapture log;

    // A single triangle with normals and uv: every attribute is set, so count changes are guarded.
    static Mesh Triangle() {
        Mesh m("tri");
        m.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
        m.SetNormals({{0, 0, -1}, {0, 0, -1}, {0, 0, -1}});
        m.SetUV({{0, 0}, {0, 1}, {1, 0}});
        m.SetTriangles({0, 1, 2});
        return m;
    }
};

// A rejected change must leave the mesh as it was: same vertex count, same version and exactly one
// error logged. An accepted one raises the version and logs no error.
TEST_F(RenderMesh, VertexCountChangesAreGuardedByTrianglesAndAttributes) {
    struct Case {
        const char* what;
        std::function<bool(Mesh&)> change;
        bool accepted;
        int vertexCountAfter;
    };
    const Case cases[] = {
        {"same count moves vertices", [](Mesh& m) { return m.SetVertices({{0, 0, 1}, {0, 1, 1}, {1, 0, 1}}); }, true,
         3},
        {"fewer than the triangles use", [](Mesh& m) { return m.SetVertices({{0, 0, 0}, {0, 1, 0}}); }, false, 3},
        {"more while normals and triangles hold the old count",
         [](Mesh& m) { return m.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}}); }, false, 3},
        {"more after clearing",
         [](Mesh& m) {
             // Clearing drops the triangles and attributes that pin the count at three, so four
             // vertices are accepted.
             m.Clear();
             return m.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}});
         },
         true, 4},
        {"normals of another length", [](Mesh& m) { return m.SetNormals({{0, 0, -1}}); }, false, 3},
        {"uv of another length", [](Mesh& m) { return m.SetUV({{0, 0}, {1, 1}, {1, 0}, {0, 1}}); }, false, 3},
        {"triangle index past the vertices", [](Mesh& m) { return m.SetTriangles({0, 1, 3}); }, false, 3},
        {"indices not in threes", [](Mesh& m) { return m.SetTriangles({0, 1}); }, false, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Mesh m = Triangle();
        uint64_t before = m.version();
        // One capture serves the whole loop, so it is emptied to count just this case's errors.
        log.Clear();
        EXPECT_EQ(c.change(m), c.accepted);
        EXPECT_EQ(m.vertexCount(), c.vertexCountAfter);
        EXPECT_EQ(log.Count(LogLevel::Error), c.accepted ? 0 : 1);
        if (c.accepted)
            EXPECT_GT(m.version(), before);
        else
            EXPECT_EQ(m.version(), before);
    }
}

TEST_F(RenderMesh, NewVertexCountDropsAttributesOfTheOldOne) {
    Mesh m = Triangle();
    // With no triangles left the count may change, and the old normals and uv are dropped instead
    // of blocking it.
    m.SetTriangles({});
    ASSERT_TRUE(m.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}}));
    EXPECT_TRUE(m.normals().empty());
    EXPECT_TRUE(m.uv().empty());
    // Four normals now fit, which shows that attributes are measured against the new count.
    EXPECT_TRUE(m.SetNormals(std::vector<Vector3>(4, Vector3::back())));
}

TEST_F(RenderMesh, RecalculateNormalsFollowsClockwiseWinding) {
    Mesh m;
    // A quad seen from -z, wound clockwise: its normal faces the viewer.
    m.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}});
    // For 0, 1, 2 the edges are (0, 1, 0) and (1, 1, 0), and their cross product is (0, 0, -1).
    m.SetTriangles({0, 1, 2, 0, 2, 3});
    m.RecalculateNormals();
    ASSERT_EQ(m.normals().size(), 4u);
    for (const Vector3& n : m.normals()) EXPECT_EQ(n, Vector3::back());

    // A shared vertex between two faces at right angles gets their average.
    Mesh corner;
    corner.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}});
    corner.SetTriangles({0, 1, 2, 0, 3, 1});
    corner.RecalculateNormals();
    // The faces point along -z and -x and have equal areas, so the sum at vertex 0 is (-1, 0, -1)
    // before normalising.
    EXPECT_EQ(corner.normals()[0], Vector3(-1, 0, -1).normalized());
}

TEST_F(RenderMesh, RecalculateBoundsCoversMovedVertices) {
    Mesh m = Triangle();
    // Triangle() never calls RecalculateBounds, so this box was worked out while the mesh was
    // being filled.
    EXPECT_EQ(m.bounds(), Bounds::FromMinMax({0, 0, 0}, {1, 1, 0}));
    ASSERT_TRUE(m.SetVertices({{-2, 0, 0}, {0, 3, 0}, {1, 0, 4}}));
    EXPECT_EQ(m.bounds(), Bounds::FromMinMax({0, 0, 0}, {1, 1, 0}));  // moving vertices alone keeps the old box
    m.RecalculateBounds();
    EXPECT_EQ(m.bounds(), Bounds::FromMinMax({-2, 0, 0}, {1, 3, 4}));
}

// Every closed primitive's faces and normals point away from its centre; the open ones face their stated way.
TEST_F(RenderMesh, PrimitivesFaceOutwards) {
    struct Case {
        const char* name;
        MeshPtr mesh;
        Vector3 facing;  // zero: outward from the centre
        // A lower bound, so a primitive may use more vertices. For example, eight cells a side
        // need 9 * 9 = 81 vertices on each of the box's six faces, and the sphere's 16 by 12 grid
        // needs 17 * 13.
        int minVertices;
    };
    const Case cases[] = {
        {"box", Primitives::Box({2, 1, 3}), Vector3::zero(), 24},
        {"subdivided box", Primitives::SubdividedBox({2, 1, 3}, 8), Vector3::zero(), 6 * 81},
        {"cylinder", Primitives::Cylinder(0.5f, 2, 16), Vector3::zero(), 16 * 4},
        {"sphere", Primitives::Sphere(1, 16, 12), Vector3::zero(), 17 * 13},
        {"plane", Primitives::Plane(10, 4), Vector3::up(), 25},
        {"quad", Primitives::Quad(), Vector3::back(), 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Mesh& m = *c.mesh;
        EXPECT_GE(m.vertexCount(), c.minVertices);
        // These stop the test on a mismatch, because the loop further down indexes the normals by
        // vertex.
        ASSERT_EQ(m.normals().size(), std::size_t(m.vertexCount()));
        ASSERT_EQ(m.uv().size(), std::size_t(m.vertexCount()));
        const auto& v = m.vertices();
        std::vector<int> tris = m.triangles();
        ASSERT_FALSE(tris.empty());
        // Bad triangles are counted and reported once per primitive rather than one by one.
        int wrong = 0;
        for (std::size_t t = 0; t < tris.size(); t += 3) {
            Vector3 a = v[std::size_t(tris[t])], b = v[std::size_t(tris[t + 1])], c2 = v[std::size_t(tris[t + 2])];
            Vector3 face = Vector3::Cross(b - a, c2 - a);
            // The closed shapes are centred on the origin, so a triangle's midpoint doubles as its
            // outward direction.
            Vector3 out = c.facing == Vector3::zero() ? (a + b + c2) / 3.0f : c.facing;
            // The cross product is twice the triangle's area long, so a squared length near zero
            // means a collapsed triangle.
            if (face.sqrMagnitude() < 1e-12f || Vector3::Dot(face, out) <= 0) ++wrong;
        }
        EXPECT_EQ(wrong, 0) << "triangles degenerate or facing inwards";
        // The stored normals agree with what the winding gives.
        Mesh recomputed = m;
        recomputed.RecalculateNormals();
        for (std::size_t i = 0; i < std::size_t(m.vertexCount()); ++i) {
            if (recomputed.normals()[i] == Vector3::zero()) continue;  // a vertex no triangle uses (sphere seam pole)
            // For unit normals 0.7 allows about 45 degrees between the stored and recomputed ones,
            // which leaves room for smooth shading.
            EXPECT_GT(Vector3::Dot(m.normals()[i], recomputed.normals()[i]), 0.7f) << i;
        }
    }
    EXPECT_EQ(Primitives::Box({2, 1, 3})->bounds(), Bounds(Vector3::zero(), {2, 1, 3}));
    // The argument is a radius: 1 gives extents of 1, thus a sphere two units across.
    EXPECT_EQ(Primitives::Sphere(1)->bounds().extents, Vector3(1, 1, 1));
}

TEST_F(RenderMesh, CombineMeshesTransformsPiecesAndKeepsThemFacingOut) {
    MeshPtr box = Primitives::Box();
    Mesh combined;
    // The right-hand matrix applies first: the second box moves to x = -5, then the mirror brings
    // it to +5. Mirroring reverses the winding, so combining has to turn those triangles round
    // again. The final false keeps one submesh per piece.
    combined.CombineMeshes({{box, 0, Matrix4x4::Translate({5, 0, 0})},
                            {box, 0, Matrix4x4::Scale({-1, 1, 1}) * Matrix4x4::Translate({-5, 0, 0})}},
                           false);
    EXPECT_EQ(combined.vertexCount(), 48);
    EXPECT_EQ(combined.subMeshCount(), 2);
    EXPECT_EQ(combined.bounds(), Bounds::FromMinMax({4.5f, -0.5f, -0.5f}, {5.5f, 0.5f, 0.5f}));
    // The mirrored copy lands at +5 too; its faces must still point out of it.
    const auto& v = combined.vertices();
    for (int s = 0; s < 2; ++s) {
        const auto& tris = combined.GetTriangles(s);
        for (std::size_t t = 0; t < tris.size(); t += 3) {
            Vector3 a = v[std::size_t(tris[t])], b = v[std::size_t(tris[t + 1])], c = v[std::size_t(tris[t + 2])];
            // Both boxes share this centre, so outwards is measured from here and not from the
            // origin.
            Vector3 centre(5, 0, 0);
            EXPECT_GT(Vector3::Dot(Vector3::Cross(b - a, c - a), (a + b + c) / 3.0f - centre), 0) << s;
        }
    }
    Mesh merged;
    merged.CombineMeshes({{box, 0, Matrix4x4::identity()}, {box, 0, Matrix4x4::Translate({0, 2, 0})}});
    EXPECT_EQ(merged.subMeshCount(), 1);
    EXPECT_EQ(merged.triangleIndexCount(), 72);
    // The first box has 36 indices and 24 vertices, so entry 36 is the second box's first index,
    // 0, moved up by 24.
    EXPECT_EQ(merged.GetTriangles(0)[36], 24);
}

TEST_F(RenderMesh, FilterCopiesTheSharedMeshOnFirstWrite) {
    MeshPtr body = Primitives::Box();
    body->name = "Body";
    auto* a = GameObject::Create("A")->AddComponent<MeshFilter>();
    auto* b = GameObject::Create("B")->AddComponent<MeshFilter>();
    a->SetSharedMesh(body);
    b->SetSharedMesh(body);

    Mesh* own = a->mesh();
    EXPECT_NE(own, body.get());
    EXPECT_EQ(own->name, "Body Instance");
    EXPECT_EQ(a->mesh(), own);  // copied once
    EXPECT_EQ(a->sharedMesh().get(), own);

    // SetVertices replaces the whole array, so the dent is made in a copy of it and written back
    // through the filter's own mesh.
    std::vector<Vector3> dented = own->vertices();
    dented[0] += Vector3(0, -0.2f, 0);
    ASSERT_TRUE(own->SetVertices(dented));
    EXPECT_EQ(b->sharedMesh()->vertices()[0], body->vertices()[0]);
    EXPECT_NE(own->vertices()[0], body->vertices()[0]);

    // A mesh handed over with SetMesh is already the object's own.
    MeshPtr wheel = Primitives::Cylinder();
    b->SetMesh(wheel);
    // The same pointer comes back, so no copy was made, although this filter held a shared mesh
    // before.
    EXPECT_EQ(b->mesh(), wheel.get());
}

}  // namespace
}  // namespace rendertest
