/*
 * These tests compare Matrix4x4 with independent calculations of the same transform, mostly built
 * from quaternion and vector operations. A shared table of placements feeds the inverse,
 * composition and decomposition tests, while the first test draws random ones. Storage order,
 * projections, singular input and look-at placement are then pinned with small hand-computed
 * values. Approximate helpers absorb float rounding, and exact equality is used where the inputs
 * make rounding irrelevant.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "MathTestSupport.h"
#include "platform/math/Matrix4x4.h"

namespace engine {
namespace {

using mathtest::Near;
using mathtest::SameRotation;
using mathtest::TestRandom;

struct Placement {
    Vector3 position, euler, scale;
};

// No scale component may be zero, because TrsInverseRoundTrips divides by each of them. The rows
// include mirrored axes, a pitch of exactly 90 degrees and a scale running from 0.01 to 100, which
// stress sign handling and precision.
const Placement kPlacements[] = {
    {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}},         {{1, 2, 3}, {30, 45, 60}, {1, 1, 1}},
    {{-5, 0, 10}, {0, 90, 0}, {2, 2, 2}},      {{0.5f, -7, 3}, {10, -20, 170}, {0.5f, 3, 1.5f}},
    {{100, 50, -20}, {90, 30, 0}, {-1, 2, 1}}, {{0, 0, 0}, {-45, 0, 200}, {0.01f, 100, 1}},
    {{3, 3, 3}, {0, 0, 45}, {1, -1, 1}},
};

TEST(MathMatrix, TrsAgreesWithQuaternionRotation) {
    TestRandom random(21);
    for (int i = 0; i < 50; ++i) {
        Vector3 position = random.InCube(50);
        Quaternion rotation = random.Rotation();
        // The y factor is negative while x and z are positive, so these matrices mirror space and
        // the determinant check below also covers the sign.
        Vector3 scale(random.Range(0.2f, 3), random.Range(-3, -0.2f), random.Range(0.2f, 3));
        Matrix4x4 m = Matrix4x4::TRS(position, rotation, scale);
        Vector3 v = random.InCube(5);
        // A point is scaled in local axes, then rotated, then moved. Another order would give a
        // different point once the scale is uneven.
        Vector3 expected = position + rotation * Vector3::Scale(scale, v);
        EXPECT_TRUE(Near(m.MultiplyPoint(v), expected, 1e-3f));
        EXPECT_TRUE(Near(m.MultiplyPoint3x4(v), expected, 1e-3f));
        // MultiplyVector treats its input as a direction, so the expected value leaves out the
        // position.
        EXPECT_TRUE(Near(m.MultiplyVector(v), rotation * Vector3::Scale(scale, v), 1e-3f));
        // A rotation has determinant 1 and a translation adds nothing, which leaves the product of
        // the three scale factors.
        EXPECT_NEAR(m.determinant(), scale.x * scale.y * scale.z, 1e-3f);
    }
}

TEST(MathMatrix, TrsInverseRoundTrips) {
    for (const Placement& p : kPlacements) {
        SCOPED_TRACE(p.position.ToString() + p.euler.ToString() + p.scale.ToString());
        Quaternion rotation = Quaternion::Euler(p.euler);
        Matrix4x4 m = Matrix4x4::TRS(p.position, rotation, p.scale);
        Matrix4x4 inverse = m.inverse();
        EXPECT_TRUE(Near(m * inverse, Matrix4x4::identity()));
        EXPECT_TRUE(Near(inverse * m, Matrix4x4::identity()));
        Vector3 scaleInverse(1 / p.scale.x, 1 / p.scale.y, 1 / p.scale.z);
        // Undoing T * R * S means reversing the order as well as each part: translate back first,
        // then unrotate, then unscale.
        Matrix4x4 undo = Matrix4x4::Scale(scaleInverse) * Matrix4x4::Rotate(Quaternion::Inverse(rotation)) *
                         Matrix4x4::Translate(-p.position);
        EXPECT_TRUE(Near(inverse, undo, 1e-3f));
        const Vector3 point(4, -1, 2);
        EXPECT_TRUE(Near(inverse.MultiplyPoint3x4(m.MultiplyPoint3x4(point)), point, 1e-3f));
    }
}

TEST(MathMatrix, ProductComposesRightToLeft) {
    for (const Placement& p : kPlacements) {
        Quaternion rotation = Quaternion::Euler(p.euler);
        EXPECT_TRUE(Near(Matrix4x4::Translate(p.position) * Matrix4x4::Rotate(rotation) * Matrix4x4::Scale(p.scale),
                         Matrix4x4::TRS(p.position, rotation, p.scale)));
    }
    // With v = (1, 1, 1), b scales to (2, 2, 2), pitches to (2, -2, 2) and moves to (2, -2, 7).
    // Then a yaws that to (7, -2, -2) and moves it to (8, 0, 1). Applying a first would end at (4,
    // -4, 11), which is why the swapped product must differ.
    Matrix4x4 a = Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(0, 90, 0), Vector3::one());
    Matrix4x4 b = Matrix4x4::TRS({0, 0, 5}, Quaternion::Euler(90, 0, 0), {2, 2, 2});
    const Vector3 v(1, 1, 1);
    EXPECT_TRUE(Near((a * b).MultiplyPoint(v), a.MultiplyPoint(b.MultiplyPoint(v))));
    EXPECT_FALSE(Near((b * a).MultiplyPoint(v), a.MultiplyPoint(b.MultiplyPoint(v))));
}

TEST(MathMatrix, LayoutIsColumnMajorWithTranslationInColumnThree) {
    // An identity rotation and whole-number inputs keep the elements exactly representable, so the
    // checks can use EXPECT_EQ.
    Matrix4x4 m = Matrix4x4::TRS({7, 8, 9}, Quaternion::identity(), {2, 3, 4});
    // The flat index is column * 4 + row, so 12 is column 3, row 0. The two-argument form takes
    // the row first.
    EXPECT_EQ(m[12], 7.0f);
    EXPECT_EQ(m[13], 8.0f);
    EXPECT_EQ(m[14], 9.0f);
    EXPECT_EQ(m(0, 3), 7.0f);
    EXPECT_EQ(m(1, 1), 3.0f);
    EXPECT_EQ(m.GetColumn(3), Vector4(7, 8, 9, 1));
    EXPECT_EQ(m.GetRow(0), Vector4(2, 0, 0, 7));
    EXPECT_EQ(m.GetPosition(), Vector3(7, 8, 9));
    EXPECT_EQ(m.transpose().GetColumn(0), Vector4(2, 0, 0, 7));
    EXPECT_EQ(m.transpose().transpose(), m);
    // The scaled components gain the translation because w is 1: (2 + 7, 3 + 8, 4 + 9, 1).
    EXPECT_EQ(m * Vector4(1, 1, 1, 1), Vector4(9, 11, 13, 1));

    m.SetColumn(1, {1, 2, 3, 4});
    EXPECT_EQ(m(3, 1), 4.0f);
    // Row 2 and the column just written share element (2, 1), so this call replaces its 3 with 6
    // and column 1 reads back as (1, 2, 6, 4).
    m.SetRow(2, {5, 6, 7, 8});
    EXPECT_EQ(m.GetColumn(1), Vector4(1, 2, 6, 4));
    EXPECT_EQ(m(2, 3), 8.0f);
    EXPECT_THROW(m.GetColumn(4), std::out_of_range);
    EXPECT_THROW(m.SetRow(-1, Vector4()), std::out_of_range);
    EXPECT_TRUE(Matrix4x4::identity().isIdentity());
    EXPECT_FALSE(m.isIdentity());
}

TEST(MathMatrix, DecomposesIntoPositionRotationAndScale) {
    for (const Placement& p : kPlacements) {
        SCOPED_TRACE(p.position.ToString() + p.euler.ToString() + p.scale.ToString());
        Quaternion rotation = Quaternion::Euler(p.euler);
        Matrix4x4 m = Matrix4x4::TRS(p.position, rotation, p.scale);
        EXPECT_TRUE(Near(m.GetPosition(), p.position));
        // A mirrored matrix has several valid splits: a flip in x equals a flip in y followed by a
        // half turn about z. The rebuilt matrix is therefore compared for all placements, and the
        // separate parts only when the three scales are positive.
        EXPECT_TRUE(Near(Matrix4x4::TRS(m.GetPosition(), m.rotation(), m.lossyScale()), m, 1e-3f));
        if (p.scale.x > 0 && p.scale.y > 0 && p.scale.z > 0) {
            EXPECT_TRUE(Near(m.lossyScale(), p.scale, 1e-3f));
            EXPECT_TRUE(SameRotation(m.rotation(), rotation));
        }
    }
    // A squashed axis still leaves a well-defined rotation.
    Quaternion rotation = Quaternion::Euler(10, 20, 30);
    // Zero z scale wipes out the third column, but the x and y columns still fix the missing axis.
    EXPECT_TRUE(SameRotation(Matrix4x4::TRS({}, rotation, {1, 1, 0}).rotation(), rotation));
}

TEST(MathMatrix, PerspectiveMapsTheFrustumOntoTheClipCube) {
    const float aspect = 16.0f / 9.0f, nearPlane = 0.3f, farPlane = 1000.0f;
    Matrix4x4 p = Matrix4x4::Perspective(60, aspect, nearPlane, farPlane);
    // The camera looks along +z, and MultiplyPoint includes the divide by w, so the near plane
    // lands at -1 and the far plane at 1.
    EXPECT_TRUE(Near(p.MultiplyPoint({0, 0, nearPlane}), {0, 0, -1}));
    EXPECT_TRUE(Near(p.MultiplyPoint({0, 0, farPlane}), {0, 0, 1}));
    const float depth = 10.0f;
    // The 60 degree field of view is vertical, so half of it gives the half height: 10 * tan(30)
    // is about 5.77. Multiplying by the aspect gives a half width of about 10.26.
    float halfHeight = depth * std::tan(30.0f * Mathf::Deg2Rad);
    Vector3 corner = p.MultiplyPoint({halfHeight * aspect, -halfHeight, depth});
    EXPECT_NEAR(corner.x, 1.0f, 1e-5f);
    EXPECT_NEAR(corner.y, -1.0f, 1e-5f);
    // The projected w equals the view depth, which is what makes distant points shrink after the
    // divide.
    EXPECT_NEAR((p * Vector4(1, 2, 7, 1)).w, 7.0f, 1e-5f);
    EXPECT_LT(p.MultiplyPoint({0, 0, 1}).z, p.MultiplyPoint({0, 0, 10}).z);
    EXPECT_TRUE(Near(p * p.inverse(), Matrix4x4::identity()));

    Matrix4x4 o = Matrix4x4::Ortho(-4, 4, -2, 2, 0.1f, 100);
    EXPECT_TRUE(Near(o.MultiplyPoint({-4, -2, 0.1f}), {-1, -1, -1}));
    EXPECT_TRUE(Near(o.MultiplyPoint({4, 2, 100}), {1, 1, 1}));
    // Orthographic depth is linear, so the midpoint (0.1 + 100) / 2 = 50.05 maps to 0.
    EXPECT_TRUE(Near(o.MultiplyPoint({0, 0, 50.05f}), {0, 0, 0}));
}

TEST(MathMatrix, InverseOfGeneralAndSingularMatrices) {
    // Neither the last row nor the last column is (0, 0, 0, 1), so an inverse that assumed a plain
    // placement matrix would fail here.
    Matrix4x4 general({2, 1, 0.5f, 0.25f}, {-1, 3, 1, 0.7f}, {0.5f, -2, 4, 1}, {1, 0.5f, -1, 2});
    EXPECT_TRUE(Near(general * general.inverse(), Matrix4x4::identity()));
    EXPECT_TRUE(Near(general.inverse().inverse(), general));

    // A matrix without an inverse yields the zero matrix instead of throwing.
    EXPECT_EQ(Matrix4x4::Scale({1, 0, 1}).inverse(), Matrix4x4::zero());
    EXPECT_EQ(Matrix4x4::zero().inverse(), Matrix4x4::zero());
    EXPECT_EQ(Matrix4x4::Scale({1, 0, 1}).determinant(), 0.0f);
}

TEST(MathMatrix, LookAtPlacesAnObjectFacingItsTarget) {
    const Vector3 from(1, 2, 3), to(6, 2, 3);
    // The result places an object in the world and is not a view matrix: the local origin goes to
    // from, and local +z points at the target. The target is 5 units away along x, so the inverse
    // puts it at (0, 0, 5).
    Matrix4x4 m = Matrix4x4::LookAt(from, to);
    EXPECT_TRUE(Near(m.MultiplyPoint(Vector3::zero()), from));
    EXPECT_TRUE(Near(m.MultiplyVector(Vector3::forward()), Vector3::right()));
    EXPECT_TRUE(Near(m.MultiplyVector(Vector3::up()), Vector3::up()));
    EXPECT_TRUE(Near(m.inverse().MultiplyPoint(to), {0, 0, 5}));
}

}  // namespace
}  // namespace engine
