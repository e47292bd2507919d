#pragma once
#include "Runtime/Math/Vector3f.h"

class Matrix3x3f;
struct Quaternionf;

// 4x4 matrix of 16 floats, column-major: row r, column c at index r + 4c. Vectors are columns, so a
// point p maps to M × p, the translation is column 3 (indices 12, 13, 14) and A × B applies B first.
// Copying is a plain 64-byte copy. The setters fill every element.
class Matrix4x4f
{
public:
    float m_Data[16];

    Matrix4x4f() = default;
    explicit Matrix4x4f(const float data[16]);
    explicit Matrix4x4f(const Matrix3x3f& m) { FromMatrix3x3(m); }

    float& Get(int row, int column) { return m_Data[row + column * 4]; }
    const float& Get(int row, int column) const { return m_Data[row + column * 4]; }
    float& operator[](int index) { return m_Data[index]; }
    const float& operator[](int index) const { return m_Data[index]; }
    float* GetPtr() { return m_Data; }
    const float* GetPtr() const { return m_Data; }

    // Stored as "Matrix4x4f" with sixteen "float" members eRC (row R, column C), row by row: the
    // stored order is the transpose of the memory order.
    static const char* GetTypeString() { return "Matrix4x4f"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        static const char* const kElementNames[16] = {"e00", "e01", "e02", "e03", "e10", "e11", "e12", "e13",
                                                      "e20", "e21", "e22", "e23", "e30", "e31", "e32", "e33"};
        for (int row = 0; row < 4; ++row)
        {
            for (int column = 0; column < 4; ++column)
                transfer.Transfer(Get(row, column), kElementNames[row * 4 + column]);
        }
    }

    Vector3f GetAxisX() const { return Vector3f(m_Data[0], m_Data[1], m_Data[2]); }
    Vector3f GetAxisY() const { return Vector3f(m_Data[4], m_Data[5], m_Data[6]); }
    Vector3f GetAxisZ() const { return Vector3f(m_Data[8], m_Data[9], m_Data[10]); }
    Vector3f GetPosition() const { return Vector3f(m_Data[12], m_Data[13], m_Data[14]); }
    void SetPosition(const Vector3f& p) { m_Data[12] = p.x; m_Data[13] = p.y; m_Data[14] = p.z; }
    float GetAxisXLength() const;

    // Affine: upper 3x3 × p + translation (no division by w).
    Vector3f MultiplyPoint3(const Vector3f& p) const
    {
        return Vector3f(m_Data[0] * p.x + m_Data[4] * p.y + m_Data[8] * p.z + m_Data[12],
                        m_Data[1] * p.x + m_Data[5] * p.y + m_Data[9] * p.z + m_Data[13],
                        m_Data[2] * p.x + m_Data[6] * p.y + m_Data[10] * p.z + m_Data[14]);
    }
    // Upper 3x3 × v.
    Vector3f MultiplyVector3(const Vector3f& v) const
    {
        return Vector3f(m_Data[0] * v.x + m_Data[4] * v.y + m_Data[8] * v.z,
                        m_Data[1] * v.x + m_Data[5] * v.y + m_Data[9] * v.z,
                        m_Data[2] * v.x + m_Data[6] * v.y + m_Data[10] * v.z);
    }
    // Full projection with division by w; false (and out = 0) when |w| <= 1e-7.
    bool PerspectiveMultiplyPoint3(const Vector3f& p, Vector3f& out) const;

    Matrix4x4f& SetIdentity();
    Matrix4x4f& SetZero();
    // Upper-left 3x3 = m, translation 0, bottom row (0, 0, 0, 1).
    Matrix4x4f& FromMatrix3x3(const Matrix3x3f& m);
    // Columns 0, 1, 2 = the three axes, translation 0.
    Matrix4x4f& SetBasis(const Vector3f& xAxis, const Vector3f& yAxis, const Vector3f& zAxis);
    // Rows 0, 1, 2 of the upper 3x3 = a, b, c, translation 0.
    Matrix4x4f& SetBasisTransposed(const Vector3f& a, const Vector3f& b, const Vector3f& c);
    Matrix4x4f& SetPositionAndBasis(const Vector3f& position, const Vector3f& xAxis, const Vector3f& yAxis, const Vector3f& zAxis);
    Matrix4x4f& SetScale(const Vector3f& s);
    Matrix4x4f& SetTranslation(const Vector3f& t);
    // T(p) × R(q).
    Matrix4x4f& SetPositionRotation(const Vector3f& p, const Quaternionf& q);
    // T(p) × R(q) × S(s).
    Matrix4x4f& SetPositionRotationScale(const Vector3f& p, const Quaternionf& q, const Vector3f& s);
    // (T(p) × R(q))⁻¹ = R(conjugate q) × T(−p).
    Matrix4x4f& SetPositionRotationInverse(const Vector3f& p, const Quaternionf& q);

    // OpenGL projections: clip z from −1 to 1, looking down −z. The field of view is in degrees.
    Matrix4x4f& SetPerspective(float fieldOfView, float aspect, float zNear, float zFar);
    Matrix4x4f& SetPerspectiveFromCotangent(float cotangent, float zNear, float zFar);
    // Note the argument order: top before bottom.
    Matrix4x4f& SetFrustum(float left, float right, float top, float bottom, float zNear, float zFar);
    Matrix4x4f& SetOrtho(float left, float right, float bottom, float top, float zNear, float zFar);

    // this = this × other; other may be this.
    Matrix4x4f& MultiplyInPlace(const Matrix4x4f& other);
    // this = this × S(s).
    Matrix4x4f& Scale(const Vector3f& s);
    // this = this × T(t).
    Matrix4x4f& Translate(const Vector3f& t);
    Matrix4x4f& Transpose();

    // General inverse with partial pivoting; false and out = 0 when singular. in may be out.
    static bool InvertFull(const Matrix4x4f& in, Matrix4x4f& out);
    // Inverse of an affine matrix; false and out = 0 when the squared 3x3 determinant is below
    // 1e-25. in may be out.
    static bool InvertAffine(const Matrix4x4f& in, Matrix4x4f& out);
    // Full determinant, every step in double precision.
    double GetDeterminant() const;
    // Every element within tolerance of the identity's; a NaN element fails.
    bool IsIdentity(float tolerance = 1e-5f) const;
    // Lengths of the three axes: 0 all within 1 ± tolerance, 1 uniform, 2 non-uniform or zero.
    int ClassifyScale(float tolerance) const;

    static const Matrix4x4f identity;
};

// out = a × b; out may be a or b.
void MultiplyMatrices(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out);
// Affine product from the upper three rows of a and b; out's bottom row is (0, 0, 0, 1).
void MultiplyAffine(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out);
inline Matrix4x4f operator*(const Matrix4x4f& a, const Matrix4x4f& b)
{
    Matrix4x4f out;
    MultiplyMatrices(a, b, out);
    return out;
}
// All 16 elements differ by at most tolerance.
bool MatricesWithinTolerance(const Matrix4x4f& a, const Matrix4x4f& b, float tolerance);

// Array transforms; strides are in bytes between consecutive vectors. Input and output may be the
// same array.
void TransformDirections(const Matrix4x4f& m, const Vector3f* in, Vector3f* out, int count);
void TransformDirectionsStrided(const Matrix4x4f& m, const void* in, int inStride, void* out, int outStride, int count);
void TransformPointsStrided(const Matrix4x4f& m, const void* in, int inStride, void* out, int outStride, int count);
