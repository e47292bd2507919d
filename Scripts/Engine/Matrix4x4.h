#pragma once
#include <cstdint>
#include <string>

#include "Scripts/Engine/Quaternion.h"
#include "Scripts/Engine/Vector3.h"
#include "Scripts/Engine/Vector4.h"

namespace QuarnEngine
{
// A 4×4 matrix stored column by column; eRC is row R, column C, element index R + 4 × C. Points
// are columns: the translation is column 3, the projective row is row 3.
struct Matrix4x4
{
    float e00 = 0.0f, e10 = 0.0f, e20 = 0.0f, e30 = 0.0f;
    float e01 = 0.0f, e11 = 0.0f, e21 = 0.0f, e31 = 0.0f;
    float e02 = 0.0f, e12 = 0.0f, e22 = 0.0f, e32 = 0.0f;
    float e03 = 0.0f, e13 = 0.0f, e23 = 0.0f, e33 = 0.0f;

    // Element 0 to 15 in storage order; any other index raises System::IndexOutOfRangeException.
    float get_Item(int32_t index) const;
    void set_Item(int32_t index, float value);
    // Through the one-index form with row + column × 4: only the combined index is checked.
    float get_Item(int32_t row, int32_t column) const { return get_Item(row + column * 4); }
    void set_Item(int32_t row, int32_t column, float value) { set_Item(row + column * 4, value); }

    Vector4 GetColumn(int32_t i) const;
    Vector4 GetRow(int32_t i) const;
    void SetColumn(int32_t i, const Vector4& v);
    void SetRow(int32_t i, const Vector4& v);

    static Matrix4x4 get_zero() { return Matrix4x4(); }
    static Matrix4x4 get_identity();
    static Matrix4x4 Scale(const Vector3& v);
    static Matrix4x4 Multiply(const Matrix4x4& lhs, const Matrix4x4& rhs);
    static Vector4 MultiplyVector4(const Matrix4x4& m, const Vector4& v);
    // Divides by the projective row's result (its reciprocal taken once); no check for zero.
    Vector3 TransformPointProjective(const Vector3& point) const;
    // Row 3 ignored.
    Vector3 TransformPointAffine(const Vector3& point) const;
    Vector3 TransformDirection(const Vector3& direction) const;

    // Tolerant, column by column (squared difference below 1e-10); NotEqual is its negation.
    static bool OperatorEqual(const Matrix4x4& a, const Matrix4x4& b);
    static bool OperatorNotEqual(const Matrix4x4& a, const Matrix4x4& b);
    bool EqualsObject(const scripting::Value& other) const;
    int32_t GetHashCode() const;
    std::string ToString() const;
    std::string ToString(const std::string& format) const;

    void SetTRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale);
    Matrix4x4 get_inverse() const { return Inverse(*this); }
    Matrix4x4 get_transpose() const { return Transpose(*this); }

    // Native members.
    static Matrix4x4 TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale);
    // The zero matrix for a singular matrix.
    static Matrix4x4 Inverse(const Matrix4x4& m);
    // False, with dest all zero, for a singular matrix.
    static bool Invert(const Matrix4x4& inMatrix, Matrix4x4& dest);
    static Matrix4x4 Transpose(const Matrix4x4& m);
    // Every element within 1e-5 of the identity's.
    bool get_isIdentity() const;
    static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);
    // fov is the vertical field of view in degrees.
    static Matrix4x4 Perspective(float fov, float aspect, float zNear, float zFar);
};

inline Matrix4x4 operator*(const Matrix4x4& lhs, const Matrix4x4& rhs) { return Matrix4x4::Multiply(lhs, rhs); }
inline Vector4 operator*(const Matrix4x4& m, const Vector4& v) { return Matrix4x4::MultiplyVector4(m, v); }
inline bool operator==(const Matrix4x4& a, const Matrix4x4& b) { return Matrix4x4::OperatorEqual(a, b); }
inline bool operator!=(const Matrix4x4& a, const Matrix4x4& b) { return Matrix4x4::OperatorNotEqual(a, b); }
} // namespace QuarnEngine
