/*
 * Builds, combines, inverts and takes apart 4x4 transforms. TRS composes position, rotation and
 * scale, and Rotate and LookAt are built on it, while lossyScale and rotation recover those parts
 * from the upper 3x3. The determinant and the inverse share one set of 2x2 minors, computed in
 * double and narrowed to float only at the end. Products act on column vectors, so the right-hand
 * matrix is applied first.
 */
#include "platform/math/Matrix4x4.h"

#include <stdexcept>

#include "platform/math/MathFormat.h"

namespace engine {
namespace {

void CheckIndex(int index) {
    if (index < 0 || index > 3) throw std::out_of_range("Matrix4x4 row or column index out of range");
}

}  // namespace

Vector4 Matrix4x4::GetColumn(int index) const {
    CheckIndex(index);
    // A column is four adjacent floats, so column 2 starts at m[8]. A row takes every fourth float
    // instead.
    const float* c = m + index * 4;
    return {c[0], c[1], c[2], c[3]};
}

void Matrix4x4::SetColumn(int index, const Vector4& column) {
    CheckIndex(index);
    float* c = m + index * 4;
    c[0] = column.x;
    c[1] = column.y;
    c[2] = column.z;
    c[3] = column.w;
}

Vector4 Matrix4x4::GetRow(int index) const {
    CheckIndex(index);
    return {m[index], m[4 + index], m[8 + index], m[12 + index]};
}

void Matrix4x4::SetRow(int index, const Vector4& row) {
    CheckIndex(index);
    m[index] = row.x;
    m[4 + index] = row.y;
    m[8 + index] = row.z;
    m[12 + index] = row.w;
}

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
    // Results go into a separate matrix, so assigning the product back to either operand is fine.
    Matrix4x4 result;
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) sum += (*this)(row, k) * o(k, column);
            result(row, column) = sum;
        }
    }
    return result;
}

Vector4 Matrix4x4::operator*(const Vector4& v) const {
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12] * v.w, m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13] * v.w,
            m[2] * v.x + m[6] * v.y + m[10] * v.z + m[14] * v.w, m[3] * v.x + m[7] * v.y + m[11] * v.z + m[15] * v.w};
}

bool Matrix4x4::operator==(const Matrix4x4& o) const {
    for (int i = 0; i < 4; ++i) {
        if (GetColumn(i) != o.GetColumn(i)) return false;
    }
    return true;
}

// With a Perspective matrix, w equals the view-space z, so a point at z = 0 makes the divisor
// zero.
Vector3 Matrix4x4::MultiplyPoint(const Vector3& point) const {
    Vector4 v = *this * Vector4(point, 1.0f);
    return Vector3(v.x, v.y, v.z) / v.w;
}

// Matches MultiplyPoint only when the bottom row is (0, 0, 0, 1), as in matrices from TRS. A
// projection needs the full version.
Vector3 Matrix4x4::MultiplyPoint3x4(const Vector3& point) const {
    return {m[0] * point.x + m[4] * point.y + m[8] * point.z + m[12],
            m[1] * point.x + m[5] * point.y + m[9] * point.z + m[13],
            m[2] * point.x + m[6] * point.y + m[10] * point.z + m[14]};
}

// Uses only the upper 3x3, so scale still changes the vector's length. Surface normals under
// non-uniform scale need the inverse transpose instead.
Vector3 Matrix4x4::MultiplyVector(const Vector3& vector) const {
    return {m[0] * vector.x + m[4] * vector.y + m[8] * vector.z, m[1] * vector.x + m[5] * vector.y + m[9] * vector.z,
            m[2] * vector.x + m[6] * vector.y + m[10] * vector.z};
}

Matrix4x4 Matrix4x4::transpose() const {
    Matrix4x4 result;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) result(column, row) = (*this)(row, column);
    }
    return result;
}

namespace {

// Laplace expansion by 2x2 minors of the top and bottom row pairs, in double to survive projection matrices.
struct Minors {
    // The s entries come from rows 0 and 1, the c entries from rows 2 and 3. Both use the column
    // pairs 01, 02, 03, 12, 13, 23 in that order, which Determinant and inverse rely on.
    double s[6];
    double c[6];
};

Minors ComputeMinors(const Matrix4x4& matrix) {
    auto a = [&](int row, int column) { return static_cast<double>(matrix(row, column)); };
    Minors minors;
    minors.s[0] = a(0, 0) * a(1, 1) - a(1, 0) * a(0, 1);
    minors.s[1] = a(0, 0) * a(1, 2) - a(1, 0) * a(0, 2);
    minors.s[2] = a(0, 0) * a(1, 3) - a(1, 0) * a(0, 3);
    minors.s[3] = a(0, 1) * a(1, 2) - a(1, 1) * a(0, 2);
    minors.s[4] = a(0, 1) * a(1, 3) - a(1, 1) * a(0, 3);
    minors.s[5] = a(0, 2) * a(1, 3) - a(1, 2) * a(0, 3);
    minors.c[5] = a(2, 2) * a(3, 3) - a(3, 2) * a(2, 3);
    minors.c[4] = a(2, 1) * a(3, 3) - a(3, 1) * a(2, 3);
    minors.c[3] = a(2, 1) * a(3, 2) - a(3, 1) * a(2, 2);
    minors.c[2] = a(2, 0) * a(3, 3) - a(3, 0) * a(2, 3);
    minors.c[1] = a(2, 0) * a(3, 2) - a(3, 0) * a(2, 2);
    minors.c[0] = a(2, 0) * a(3, 1) - a(3, 0) * a(2, 1);
    return minors;
}

// Each top minor is paired with the bottom minor of the other two columns, so the indices in each
// product add up to 5. For the identity only s[0] * c[5] is nonzero, giving 1.
double Determinant(const Minors& n) {
    return n.s[0] * n.c[5] - n.s[1] * n.c[4] + n.s[2] * n.c[3] + n.s[3] * n.c[2] - n.s[4] * n.c[1] + n.s[5] * n.c[0];
}

}  // namespace

float Matrix4x4::determinant() const {
    return static_cast<float>(Determinant(ComputeMinors(*this)));
}

Matrix4x4 Matrix4x4::inverse() const {
    Minors n = ComputeMinors(*this);
    double det = Determinant(n);
    // The test is for exact zero because a small determinant can be quite valid: a uniform scale
    // of 0.001 gives about 1e-9. Overflow and NaN also return the zero matrix, so callers can
    // check for that one result.
    if (det == 0.0 || !std::isfinite(det)) return zero();
    const double* s = n.s;
    const double* c = n.c;
    auto a = [&](int row, int column) { return static_cast<double>((*this)(row, column)); };
    double b[4][4];
    // These are the entries of the adjugate, the transposed cofactor matrix, not yet divided by
    // the determinant. Columns 0 and 1 use the c minors because their cofactors drop a top row and
    // keep both bottom rows. Columns 2 and 3 use the s minors for the opposite reason. The signs
    // alternate like a chessboard, so a change to one term must keep that pattern.
    b[0][0] = a(1, 1) * c[5] - a(1, 2) * c[4] + a(1, 3) * c[3];
    b[0][1] = -a(0, 1) * c[5] + a(0, 2) * c[4] - a(0, 3) * c[3];
    b[0][2] = a(3, 1) * s[5] - a(3, 2) * s[4] + a(3, 3) * s[3];
    b[0][3] = -a(2, 1) * s[5] + a(2, 2) * s[4] - a(2, 3) * s[3];
    b[1][0] = -a(1, 0) * c[5] + a(1, 2) * c[2] - a(1, 3) * c[1];
    b[1][1] = a(0, 0) * c[5] - a(0, 2) * c[2] + a(0, 3) * c[1];
    b[1][2] = -a(3, 0) * s[5] + a(3, 2) * s[2] - a(3, 3) * s[1];
    b[1][3] = a(2, 0) * s[5] - a(2, 2) * s[2] + a(2, 3) * s[1];
    b[2][0] = a(1, 0) * c[4] - a(1, 1) * c[2] + a(1, 3) * c[0];
    b[2][1] = -a(0, 0) * c[4] + a(0, 1) * c[2] - a(0, 3) * c[0];
    b[2][2] = a(3, 0) * s[4] - a(3, 1) * s[2] + a(3, 3) * s[0];
    b[2][3] = -a(2, 0) * s[4] + a(2, 1) * s[2] - a(2, 3) * s[0];
    b[3][0] = -a(1, 0) * c[3] + a(1, 1) * c[1] - a(1, 2) * c[0];
    b[3][1] = a(0, 0) * c[3] - a(0, 1) * c[1] + a(0, 2) * c[0];
    b[3][2] = -a(3, 0) * s[3] + a(3, 1) * s[1] - a(3, 2) * s[0];
    b[3][3] = a(2, 0) * s[3] - a(2, 1) * s[1] + a(2, 2) * s[0];
    Matrix4x4 result;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) result(row, column) = static_cast<float>(b[row][column] / det);
    }
    return result;
}

// Takes the scale from the column lengths, which cannot show a sign. A negative triple product
// reveals mirroring but not which axis caused it, so x takes the minus. A scale of (1, -2, 3)
// therefore reads back as (-1, 2, 3), and rotation() makes up the difference.
Vector3 Matrix4x4::lossyScale() const {
    Vector3 c0(m[0], m[1], m[2]);
    Vector3 c1(m[4], m[5], m[6]);
    Vector3 c2(m[8], m[9], m[10]);
    float handedness = Vector3::Dot(Vector3::Cross(c0, c1), c2);
    return {handedness < 0.0f ? -c0.magnitude() : c0.magnitude(), c1.magnitude(), c2.magnitude()};
}

Quaternion Matrix4x4::rotation() const {
    Vector3 scale = lossyScale();
    auto axis = [](const Vector3& column, float length) {
        // Dividing by the signed length flips the x column of a mirrored matrix, leaving axes that
        // form a proper rotation. A near-zero length gives the zero vector, which marks the axis
        // as flattened for the checks below.
        return Mathf::Abs(length) > 1e-12f ? column / length : Vector3::zero();
    };
    Vector3 r = axis({m[0], m[1], m[2]}, scale.x);
    Vector3 u = axis({m[4], m[5], m[6]}, scale.y);
    Vector3 f = axis({m[8], m[9], m[10]}, scale.z);
    // A flattened axis is rebuilt from the other two.
    if (f == Vector3::zero()) f = Vector3::Cross(r, u).normalized();
    if (u == Vector3::zero()) u = Vector3::Cross(f, r).normalized();
    if (r == Vector3::zero()) r = Vector3::Cross(u, f).normalized();
    // An axis that is still zero means at least two were flattened, as a cross product with a zero
    // axis is zero. LookRotation then works from whatever forward and up remain.
    if (r == Vector3::zero() || u == Vector3::zero() || f == Vector3::zero()) return Quaternion::LookRotation(f, u);
    return Quaternion::FromAxes(r, u, f);
}

// Expands the quaternion into a rotation matrix, which assumes it has unit length. Scale
// multiplies whole columns, so a point is scaled first, then rotated, then moved. For 90 degrees
// about z, zz and wz are both 0.5, so column 0 is (0, 1, 0) and x turns into y.
Matrix4x4 Matrix4x4::TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale) {
    const Quaternion& q = rotation;
    float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    Matrix4x4 result;
    result.SetColumn(0, Vector4(1.0f - 2.0f * (yy + zz), 2.0f * (xy + wz), 2.0f * (xz - wy), 0.0f) * scale.x);
    result.SetColumn(1, Vector4(2.0f * (xy - wz), 1.0f - 2.0f * (xx + zz), 2.0f * (yz + wx), 0.0f) * scale.y);
    result.SetColumn(2, Vector4(2.0f * (xz + wy), 2.0f * (yz - wx), 1.0f - 2.0f * (xx + yy), 0.0f) * scale.z);
    result.SetColumn(3, Vector4(position, 1.0f));
    return result;
}

Matrix4x4 Matrix4x4::Translate(const Vector3& position) {
    Matrix4x4 result = identity();
    result.SetColumn(3, Vector4(position, 1.0f));
    return result;
}

Matrix4x4 Matrix4x4::Rotate(const Quaternion& rotation) {
    return TRS(Vector3::zero(), rotation, Vector3::one());
}

Matrix4x4 Matrix4x4::Scale(const Vector3& scale) {
    Matrix4x4 result = identity();
    result(0, 0) = scale.x;
    result(1, 1) = scale.y;
    result(2, 2) = scale.z;
    return result;
}

// The near and far planes must differ and aspect must not be zero, since both are divisors. With
// near 1 and far 3 the depth row is 2z - 3: z = 1 gives -1 / 1 = -1, and z = 3 gives 3 / 3 = 1.
Matrix4x4 Matrix4x4::Perspective(float fovYDegrees, float aspect, float nearPlane, float farPlane) {
    float focal = 1.0f / std::tan(fovYDegrees * Mathf::Deg2Rad * 0.5f);
    float depth = farPlane - nearPlane;
    Matrix4x4 result;
    result(0, 0) = focal / aspect;
    result(1, 1) = focal;
    result(2, 2) = (farPlane + nearPlane) / depth;
    result(2, 3) = -2.0f * farPlane * nearPlane / depth;
    // Copies view z into w for the later divide. The matrix starts as all zeros, so the last
    // diagonal entry stays 0.
    result(3, 2) = 1.0f;
    return result;
}

// Each axis gets a scale and a shift that map its range onto [-1, 1]. With left 0 and right 10
// these are 0.2 and -1, so x = 10 lands on 1. Opposite bounds must differ.
Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float nearPlane, float farPlane) {
    Matrix4x4 result = identity();
    result(0, 0) = 2.0f / (right - left);
    result(0, 3) = -(right + left) / (right - left);
    result(1, 1) = 2.0f / (top - bottom);
    result(1, 3) = -(top + bottom) / (top - bottom);
    result(2, 2) = 2.0f / (farPlane - nearPlane);
    result(2, 3) = -(farPlane + nearPlane) / (farPlane - nearPlane);
    return result;
}

Matrix4x4 Matrix4x4::LookAt(const Vector3& from, const Vector3& to, const Vector3& up) {
    return TRS(from, Quaternion::LookRotation(to - from, up), Vector3::one());
}

std::string Matrix4x4::ToString() const {
    std::string text;
    for (int row = 0; row < 4; ++row) {
        // Gathers a row across the columns, so the text reads as the matrix is written on paper
        // rather than in storage order.
        const float values[] = {m[row], m[4 + row], m[8 + row], m[12 + row]};
        if (row > 0) text += '\n';
        text += detail::FormatTuple(values, 4);
    }
    return text;
}

}  // namespace engine
