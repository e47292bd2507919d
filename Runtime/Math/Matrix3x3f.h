#pragma once
#include "Runtime/Math/Vector3f.h"

class Matrix4x4f;

// Rotation-and-scale matrix: nine floats, column-major (row r, column c at index r + 3c); column c
// is the image of the unit vector along axis c.
class Matrix3x3f
{
public:
    float m_Data[9];

    Matrix3x3f() = default;
    // Arguments row by row.
    constexpr Matrix3x3f(float m00, float m01, float m02, float m10, float m11, float m12, float m20, float m21, float m22)
        : m_Data{m00, m10, m20, m01, m11, m21, m02, m12, m22} {}
    explicit Matrix3x3f(const Matrix4x4f& m) { FromMatrix4x4(m); }

    float& Get(int row, int column) { return m_Data[row + column * 3]; }
    const float& Get(int row, int column) const { return m_Data[row + column * 3]; }
    float& operator[](int index) { return m_Data[index]; }
    const float& operator[](int index) const { return m_Data[index]; }
    Vector3f GetColumn(int column) const { return Vector3f(m_Data + column * 3); }
    void SetColumn(int column, const Vector3f& v);

    // The upper-left 3x3 of a 4x4.
    Matrix3x3f& FromMatrix4x4(const Matrix4x4f& m);
    Matrix3x3f& SetIdentity();
    Matrix3x3f& SetZero();
    Matrix3x3f& SetScale(const Vector3f& v);
    // this × diagonal(v).
    Matrix3x3f& ScaleColumns(const Vector3f& v);
    Matrix3x3f& Transpose();
    // In place; false and all nine elements 0 for a singular matrix.
    bool Invert();
    // The normal matrix: Invert, then transpose; returns Invert's answer.
    bool InvertTranspose();
    // Rotation by angle (radians) about axis; the axis is not normalised here.
    Matrix3x3f& SetAxisAngle(const Vector3f& axis, float angle);
    // Rotation that turns the unit vector from into the unit vector to.
    Matrix3x3f& SetFromToRotation(const Vector3f& from, const Vector3f& to);

    Vector3f MultiplyVector3(const Vector3f& v) const
    {
        return Vector3f(m_Data[0] * v.x + m_Data[3] * v.y + m_Data[6] * v.z,
                        m_Data[1] * v.x + m_Data[4] * v.y + m_Data[7] * v.z,
                        m_Data[2] * v.x + m_Data[5] * v.y + m_Data[8] * v.z);
    }
    // The transpose times v (the inverse rotation for an orthonormal matrix).
    Vector3f MultiplyVector3Transpose(const Vector3f& v) const;

    static const Matrix3x3f identity;
    static const Matrix3x3f zero;
};

inline constexpr Matrix3x3f Matrix3x3f::identity{1, 0, 0, 0, 1, 0, 0, 0, 1};
inline constexpr Matrix3x3f Matrix3x3f::zero{0, 0, 0, 0, 0, 0, 0, 0, 0};

// a × b (b applied first).
Matrix3x3f operator*(const Matrix3x3f& a, const Matrix3x3f& b);

// Euler angles (radians, z then x then y) of a rotation matrix; false at gimbal lock, where z is 0
// and the whole turn about the vertical goes into y. Every angle is wrapped into about
// [-1e-4, 2π - 1e-4].
bool MatrixToEuler(const Matrix3x3f& m, Vector3f& out);
// Orthonormal basis with z along view and y as close to up as possible.
bool LookRotationToMatrix(const Vector3f& view, const Vector3f& up, Matrix3x3f& out);
