#pragma once
// Column-major 4x4 matrix acting on column vectors: m[column * 4 + row], translation in column 3.
#include <string>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/math/Vector4.h"

namespace engine {

struct Matrix4x4 {
    float m[16] = {};

    constexpr Matrix4x4() = default;
    constexpr Matrix4x4(const Vector4& column0, const Vector4& column1, const Vector4& column2, const Vector4& column3)
        : m{column0.x, column0.y, column0.z, column0.w, column1.x, column1.y, column1.z, column1.w,
            column2.x, column2.y, column2.z, column2.w, column3.x, column3.y, column3.z, column3.w} {}

    static constexpr Matrix4x4 zero() { return {}; }
    static constexpr Matrix4x4 identity() {
        return {{1.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}};
    }

    constexpr float operator()(int row, int column) const { return m[column * 4 + row]; }
    constexpr float& operator()(int row, int column) { return m[column * 4 + row]; }
    // Linear column-major index 0..15.
    constexpr float operator[](int index) const { return m[index]; }
    constexpr float& operator[](int index) { return m[index]; }

    // Column and row accessors throw std::out_of_range for an index outside 0..3.
    Vector4 GetColumn(int index) const;
    void SetColumn(int index, const Vector4& column);
    Vector4 GetRow(int index) const;
    void SetRow(int index, const Vector4& row);
    Vector3 GetPosition() const { return {m[12], m[13], m[14]}; }

    Matrix4x4 operator*(const Matrix4x4& o) const;
    Vector4 operator*(const Vector4& v) const;
    // Approximate, column by column.
    bool operator==(const Matrix4x4& o) const;
    bool operator!=(const Matrix4x4& o) const { return !(*this == o); }

    // Full projective transform, dividing by w.
    Vector3 MultiplyPoint(const Vector3& point) const;
    // Affine transform: faster, ignores the bottom row.
    Vector3 MultiplyPoint3x4(const Vector3& point) const;
    // Direction transform: no translation.
    Vector3 MultiplyVector(const Vector3& vector) const;

    Matrix4x4 transpose() const;
    // General inverse; the zero matrix when singular.
    Matrix4x4 inverse() const;
    float determinant() const;
    bool isIdentity() const { return *this == identity(); }

    // Rotation of a matrix without skew. Negative scale is folded into lossyScale().x so that
    // TRS(GetPosition(), rotation(), lossyScale()) rebuilds the matrix.
    Quaternion rotation() const;
    Vector3 lossyScale() const;

    static Matrix4x4 TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale);
    static Matrix4x4 Translate(const Vector3& position);
    static Matrix4x4 Rotate(const Quaternion& rotation);
    static Matrix4x4 Scale(const Vector3& scale);
    // Left-handed view space (x right, y up, z forward) to clip space with w = z. After the divide x and y span
    // [-1, 1] across the frustum and depth runs from -1 at nearPlane to +1 at farPlane.
    static Matrix4x4 Perspective(float fovYDegrees, float aspect, float nearPlane, float farPlane);
    // Same clip conventions as Perspective, with w = 1.
    static Matrix4x4 Ortho(float left, float right, float bottom, float top, float nearPlane, float farPlane);
    // Places an object at from looking at to (object-to-world); its inverse is the matching view matrix.
    static Matrix4x4 LookAt(const Vector3& from, const Vector3& to, const Vector3& up = Vector3::up());

    std::string ToString() const;
};

}  // namespace engine
