/*
 * Builds, combines, inverts and compares column-major 4x4 matrices. Builders such as SetBasis and
 * SetOrtho overwrite the whole matrix, whereas Scale, Translate and MultiplyInPlace multiply on
 * the right, so their effect reaches a point before what the matrix already held. Products and
 * inverses work from local storage or copied inputs before out is written, which lets out be one
 * of the inputs. Both inverses report a singular matrix by returning false with out zeroed. The
 * array functions at the end apply the per-vector methods to packed or strided data.
 */
#include "Runtime/Math/Matrix4x4f.h"

#include <cmath>
#include <cstring>

#include "Runtime/Math/MathConstants.h"
#include "Runtime/Math/Matrix3x3f.h"
#include "Runtime/Math/Quaternionf.h"

namespace
{
constexpr float kIdentityData[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

constexpr Matrix4x4f MakeIdentity()
{
    Matrix4x4f m{};
    for (int i = 0; i < 16; ++i)
        m.m_Data[i] = kIdentityData[i];
    return m;
}
}

// Constant-initialised, so code running during static initialisation may use it.
constinit const Matrix4x4f Matrix4x4f::identity = MakeIdentity();

Matrix4x4f::Matrix4x4f(const float data[16])
{
    // data must already be column-major, with the translation at data[12] to data[14]; values
    // listed row by row would give the transpose.
    std::memcpy(m_Data, data, sizeof(m_Data));
}

float Matrix4x4f::GetAxisXLength() const
{
    return Magnitude(GetAxisX());
}

bool Matrix4x4f::PerspectiveMultiplyPoint3(const Vector3f& p, Vector3f& out) const
{
    const float w = Get(3, 0) * p.x + Get(3, 1) * p.y + Get(3, 2) * p.z + Get(3, 3);
    // With a matrix from SetPerspective, w = -z: a point at z = 0 takes the failing path, and one
    // at z = -2 is divided by 2.
    if (std::fabs(w) > 1.0e-7f)
    {
        const float invW = 1.0f / w;
        out = MultiplyPoint3(p) * invW;
        return true;
    }
    out = Vector3f::zero;
    return false;
}

Matrix4x4f& Matrix4x4f::SetIdentity()
{
    std::memcpy(m_Data, kIdentityData, sizeof(m_Data));
    return *this;
}

Matrix4x4f& Matrix4x4f::SetZero()
{
    for (float& e : m_Data)
        e = 0.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::FromMatrix3x3(const Matrix3x3f& m)
{
    // The constructor from Matrix3x3f calls this on uninitialised storage, so all 16 elements have
    // to be written here.
    for (int c = 0; c < 3; ++c)
    {
        for (int r = 0; r < 3; ++r)
            Get(r, c) = m.Get(r, c);
        Get(3, c) = 0.0f;
    }
    Get(0, 3) = 0.0f;
    Get(1, 3) = 0.0f;
    Get(2, 3) = 0.0f;
    Get(3, 3) = 1.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetBasis(const Vector3f& xAxis, const Vector3f& yAxis, const Vector3f& zAxis)
{
    return SetPositionAndBasis(Vector3f::zero, xAxis, yAxis, zAxis);
}

Matrix4x4f& Matrix4x4f::SetBasisTransposed(const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    const Vector3f rows[3] = {a, b, c};
    for (int r = 0; r < 3; ++r)
    {
        Get(r, 0) = rows[r].x;
        Get(r, 1) = rows[r].y;
        Get(r, 2) = rows[r].z;
        Get(r, 3) = 0.0f;
    }
    Get(3, 0) = 0.0f;
    Get(3, 1) = 0.0f;
    Get(3, 2) = 0.0f;
    Get(3, 3) = 1.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetPositionAndBasis(const Vector3f& position, const Vector3f& xAxis, const Vector3f& yAxis, const Vector3f& zAxis)
{
    const Vector3f columns[4] = {xAxis, yAxis, zAxis, position};
    for (int c = 0; c < 4; ++c)
    {
        Get(0, c) = columns[c].x;
        Get(1, c) = columns[c].y;
        Get(2, c) = columns[c].z;
        Get(3, c) = c == 3 ? 1.0f : 0.0f;
    }
    return *this;
}

Matrix4x4f& Matrix4x4f::SetScale(const Vector3f& s)
{
    SetIdentity();
    m_Data[0] = s.x;
    m_Data[5] = s.y;
    m_Data[10] = s.z;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTranslation(const Vector3f& t)
{
    SetIdentity();
    SetPosition(t);
    return *this;
}

Matrix4x4f& Matrix4x4f::SetPositionRotation(const Vector3f& p, const Quaternionf& q)
{
    QuaternionToMatrix4x4(q, *this);
    SetPosition(p);
    return *this;
}

Matrix4x4f& Matrix4x4f::SetPositionRotationScale(const Vector3f& p, const Quaternionf& q, const Vector3f& s)
{
    QuaternionToMatrix4x4(q, *this);
    for (int r = 0; r < 3; ++r)
    {
        Get(r, 0) *= s.x;
        Get(r, 1) *= s.y;
        Get(r, 2) *= s.z;
    }
    SetPosition(p);
    return *this;
}

Matrix4x4f& Matrix4x4f::SetPositionRotationInverse(const Vector3f& p, const Quaternionf& q)
{
    // The conjugate inverts only a unit quaternion. Translate then multiplies on the right, so the
    // position column becomes R(conjugate q) × (-p), not plain -p.
    QuaternionToMatrix4x4(Quaternionf(-q.x, -q.y, -q.z, q.w), *this);
    return Translate(-p);
}

Matrix4x4f& Matrix4x4f::SetPerspective(float fieldOfView, float aspect, float zNear, float zFar)
{
    // Evaluated in float in exactly this order; cameras compare matrices built here bit for bit.
    const float halfAngle = fieldOfView * 0.5f / 360.0f * 2.0f * kPI;
    const float cotangent = std::cos(halfAngle) / std::sin(halfAngle);
    SetPerspectiveFromCotangent(cotangent, zNear, zFar);
    // Must follow the call above, which stores the bare cotangent here; only x is divided by
    // aspect, so an aspect of 2 halves the x scale.
    Get(0, 0) = cotangent / aspect;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetPerspectiveFromCotangent(float cotangent, float zNear, float zFar)
{
    SetZero();
    // Negative when zFar > zNear. With zNear = 1 and zFar = 3 the two z terms become -2 and -3: z
    // = -1 gives clip z -1 over w 1, and z = -3 gives 3 over w 3, hence -1 and 1 after the
    // division.
    const float depth = zNear - zFar;
    Get(0, 0) = cotangent;
    Get(1, 1) = cotangent;
    Get(2, 2) = (zNear + zFar) / depth;
    Get(2, 3) = 2.0f * zNear * zFar / depth;
    Get(3, 2) = -1.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetFrustum(float left, float right, float top, float bottom, float zNear, float zFar)
{
    SetZero();
    Get(0, 0) = 2.0f * zNear / (right - left);
    // The off-centre shift sits in column 2, where it is multiplied by z and so survives the
    // division by w; for a symmetric window it is 0.
    Get(0, 2) = (left + right) / (right - left);
    Get(1, 1) = 2.0f * zNear / (top - bottom);
    Get(1, 2) = (top + bottom) / (top - bottom);
    Get(2, 2) = -(zFar + zNear) / (zFar - zNear);
    Get(2, 3) = -2.0f * zFar * zNear / (zFar - zNear);
    Get(3, 2) = -1.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetOrtho(float left, float right, float bottom, float top, float zNear, float zFar)
{
    SetZero();
    Get(0, 0) = 2.0f / (right - left);
    // Here w stays 1, so the shift goes into column 3. With left = 0 and right = 800 the scale is
    // 0.0025 and the shift -1, which sends 0 to -1 and 800 to 1.
    Get(0, 3) = -(left + right) / (right - left);
    Get(1, 1) = 2.0f / (top - bottom);
    Get(1, 3) = -(bottom + top) / (top - bottom);
    Get(2, 2) = -2.0f / (zFar - zNear);
    Get(2, 3) = -(zNear + zFar) / (zFar - zNear);
    Get(3, 3) = 1.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::MultiplyInPlace(const Matrix4x4f& other)
{
    MultiplyMatrices(*this, other, *this);
    return *this;
}

Matrix4x4f& Matrix4x4f::Scale(const Vector3f& s)
{
    for (int r = 0; r < 4; ++r)
    {
        Get(r, 0) *= s.x;
        Get(r, 1) *= s.y;
        Get(r, 2) *= s.z;
    }
    return *this;
}

Matrix4x4f& Matrix4x4f::Translate(const Vector3f& t)
{
    // Only column 3 changes, and it is computed from columns 0 to 2, so no temporary is needed. On
    // a matrix that scales by 2, t = (3, 0, 0) moves the position by 6.
    for (int r = 0; r < 4; ++r)
        Get(r, 3) += Get(r, 0) * t.x + Get(r, 1) * t.y + Get(r, 2) * t.z;
    return *this;
}

Matrix4x4f& Matrix4x4f::Transpose()
{
    for (int r = 0; r < 4; ++r)
    {
        for (int c = r + 1; c < 4; ++c)
        {
            const float e = Get(r, c);
            Get(r, c) = Get(c, r);
            Get(c, r) = e;
        }
    }
    return *this;
}

bool Matrix4x4f::InvertFull(const Matrix4x4f& in, Matrix4x4f& out)
{
    // Rows of the augmented system [M | I]; the row pointers are swapped, not the rows.
    float storage[4][8];
    float* rows[4];
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
        {
            storage[r][c] = in.Get(r, c);
            storage[r][c + 4] = r == c ? 1.0f : 0.0f;
        }
        rows[r] = storage[r];
    }

    // Three columns are enough: the fourth has no rows below it to clear, so its pivot is only
    // tested after the loop.
    for (int column = 0; column < 3; ++column)
    {
        // Bubble the largest pivot up from the bottom; only a strictly greater value moves, so
        // among equal magnitudes the upper row stays the pivot.
        for (int r = 3; r > column; --r)
        {
            if (std::fabs(rows[r][column]) > std::fabs(rows[r - 1][column]))
            {
                float* swap = rows[r];
                rows[r] = rows[r - 1];
                rows[r - 1] = swap;
            }
        }
        const float* pivotRow = rows[column];
        const float pivot = pivotRow[column];
        // The pivot has the largest magnitude left in its column, so 0 means there is nothing to
        // divide by. The comparison is exact: a nearly singular matrix passes and can yield very
        // large elements.
        if (pivot == 0.0f)
        {
            out.SetZero();
            return false;
        }
        for (int r = column + 1; r < 4; ++r)
        {
            float* row = rows[r];
            const float factor = row[column] / pivot;
            for (int c = column + 1; c < 8; ++c)
                row[c] -= factor * pivotRow[c];
            row[column] = 0.0f;
        }
    }
    if (rows[3][3] == 0.0f)
    {
        out.SetZero();
        return false;
    }

    // Back substitution: row r of the inverse = (right half of row r − Σ above-diagonal terms ×
    // solved rows) / diagonal.
    for (int r = 3; r >= 0; --r)
    {
        float* row = rows[r];
        // Runs from the bottom up because the rows below r must already be divided by their
        // diagonal, which makes their right halves finished rows of the inverse. Left entries are
        // only read as factors.
        for (int k = r + 1; k < 4; ++k)
        {
            const float factor = row[k];
            const float* solved = rows[k];
            for (int c = 4; c < 8; ++c)
                row[c] -= factor * solved[c];
        }
        const float diagonal = row[r];
        for (int c = 4; c < 8; ++c)
            row[c] /= diagonal;
    }

    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out.Get(r, c) = rows[r][c + 4];
    return true;
}

bool Matrix4x4f::InvertAffine(const Matrix4x4f& in, Matrix4x4f& out)
{
    // Everything needed is copied before out is written, so in may be out. The bottom row of in is
    // never read; it is taken to be (0, 0, 0, 1).
    const float m00 = in.Get(0, 0), m01 = in.Get(0, 1), m02 = in.Get(0, 2);
    const float m10 = in.Get(1, 0), m11 = in.Get(1, 1), m12 = in.Get(1, 2);
    const float m20 = in.Get(2, 0), m21 = in.Get(2, 1), m22 = in.Get(2, 2);
    const Vector3f t = in.GetPosition();

    // The six triple products, positive ones and negative ones summed apart.
    const float positive = m00 * m11 * m22 + m10 * m21 * m02 + m20 * m01 * m12;
    const float negative = -m20 * m11 * m02 - m10 * m01 * m22 - m00 * m21 * m12;
    const float det = positive + negative;
    // Squaring drops the sign, so mirrored matrices pass. A uniform scale of 1e-4 has det² of
    // about 1e-24 and passes, while 1e-5 gives about 1e-30 and is refused, although InvertFull
    // would accept it.
    if (static_cast<double>(det * det) < 1e-25)
    {
        out.SetZero();
        return false;
    }

    float inv[9];
    inv[0] = (m11 * m22 - m21 * m12) / det;
    inv[3] = -(m01 * m22 - m21 * m02) / det;
    inv[6] = (m01 * m12 - m11 * m02) / det;
    inv[1] = -(m10 * m22 - m20 * m12) / det;
    inv[4] = (m00 * m22 - m20 * m02) / det;
    inv[7] = -(m00 * m12 - m10 * m02) / det;
    inv[2] = (m10 * m21 - m20 * m11) / det;
    inv[5] = -(m00 * m21 - m20 * m01) / det;
    inv[8] = (m00 * m11 - m10 * m01) / det;

    for (int c = 0; c < 3; ++c)
    {
        for (int r = 0; r < 3; ++r)
            out.Get(r, c) = inv[r + 3 * c];
        out.Get(3, c) = 0.0f;
    }
    // The inverse has to undo the translation after the 3x3 part, so it stores -(inv × t). With
    // scale 2 and t.x = 4 this is -2: a point at 1 goes to 6 and comes back as 3 - 2 = 1.
    for (int r = 0; r < 3; ++r)
        out.Get(r, 3) = -(inv[r] * t.x + inv[r + 3] * t.y + inv[r + 6] * t.z);
    out.Get(3, 3) = 1.0f;
    return true;
}

namespace
{
double Determinant3(double a, double b, double c, double d, double e, double f, double g, double h, double i)
{
    return a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
}
}

double Matrix4x4f::GetDeterminant() const
{
    double m[4][4];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m[r][c] = Get(r, c);

    // Expansion along row 0.
    double result = 0.0;
    for (int c = 0; c < 4; ++c)
    {
        // The columns left when c is dropped, in ascending order, {0, 2, 3} for c = 1; the
        // alternating sign below relies on that order.
        int cols[3];
        for (int k = 0, n = 0; k < 4; ++k)
            if (k != c)
                cols[n++] = k;
        const double minor = Determinant3(m[1][cols[0]], m[1][cols[1]], m[1][cols[2]],
                                          m[2][cols[0]], m[2][cols[1]], m[2][cols[2]],
                                          m[3][cols[0]], m[3][cols[1]], m[3][cols[2]]);
        result += (c & 1 ? -m[0][c] : m[0][c]) * minor;
    }
    return result;
}

bool Matrix4x4f::IsIdentity(float tolerance) const
{
    for (int i = 0; i < 16; ++i)
    {
        // Written as a negated <= because any comparison with NaN is false, so a NaN element is
        // rejected; a plain > would let it through.
        if (!(std::fabs(m_Data[i] - kIdentityData[i]) <= tolerance))
            return false;
    }
    return true;
}

int Matrix4x4f::ClassifyScale(float tolerance) const
{
    const double lengths[3] = {Magnitude(GetAxisX()), Magnitude(GetAxisY()), Magnitude(GetAxisZ())};
    double minLength = lengths[0];
    double maxLength = lengths[0];
    for (int i = 1; i < 3; ++i)
    {
        if (lengths[i] < minLength)
            minLength = lengths[i];
        if (lengths[i] > maxLength)
            maxLength = lengths[i];
    }
    const double tol = tolerance;
    // Lengths carry no sign, so a mirrored (-1, 1, 1) also gives 0. Lengths (2, 2, 2) fail here
    // but have ratio 1 and give 1; (1, 1, 2) has ratio 2 and gives 2. The zero check below guards
    // the division.
    if (minLength >= 1.0 - tol && maxLength <= 1.0 + tol)
        return 0;
    if (minLength != 0.0 && maxLength / minLength < 1.0 + tol)
        return 1;
    return 2;
}

void MultiplyMatrices(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out)
{
    // MultiplyInPlace passes the same matrix as a and out; storing straight into out would
    // overwrite elements of a that later columns still read.
    float result[16];
    for (int c = 0; c < 4; ++c)
    {
        const float b0 = b.Get(0, c), b1 = b.Get(1, c), b2 = b.Get(2, c), b3 = b.Get(3, c);
        for (int r = 0; r < 4; ++r)
            result[r + 4 * c] = a.Get(r, 0) * b0 + a.Get(r, 1) * b1 + a.Get(r, 2) * b2 + a.Get(r, 3) * b3;
    }
    std::memcpy(out.m_Data, result, sizeof(result));
}

void MultiplyAffine(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out)
{
    // Built in a local so that out may also be a or b.
    float result[16];
    for (int c = 0; c < 4; ++c)
    {
        const float b0 = b.Get(0, c), b1 = b.Get(1, c), b2 = b.Get(2, c);
        for (int r = 0; r < 3; ++r)
        {
            float e = a.Get(r, 0) * b0 + a.Get(r, 1) * b1 + a.Get(r, 2) * b2;
            // The bottom row of b is taken as (0, 0, 0, 1), so the translation of a enters column
            // 3 alone. For translations of 2 and 3 along x the sum is 3 + 2 = 5.
            if (c == 3)
                e += a.Get(r, 3);
            result[r + 4 * c] = e;
        }
        result[3 + 4 * c] = c == 3 ? 1.0f : 0.0f;
    }
    std::memcpy(out.m_Data, result, sizeof(result));
}

bool MatricesWithinTolerance(const Matrix4x4f& a, const Matrix4x4f& b, float tolerance)
{
    for (int i = 0; i < 16; ++i)
    {
        // The tolerance is absolute, not relative to the size of the elements. Two equal
        // infinities also fail, since their difference is NaN.
        if (!(std::fabs(a.m_Data[i] - b.m_Data[i]) <= tolerance))
            return false;
    }
    return true;
}

void TransformDirections(const Matrix4x4f& m, const Vector3f* in, Vector3f* out, int count)
{
    for (int i = 0; i < count; ++i)
        out[i] = m.MultiplyVector3(in[i]);
}

void TransformDirectionsStrided(const Matrix4x4f& m, const void* in, int inStride, void* out, int outStride, int count)
{
    const unsigned char* src = static_cast<const unsigned char*>(in);
    unsigned char* dst = static_cast<unsigned char*>(out);
    for (int i = 0; i < count; ++i, src += inStride, dst += outStride)
    {
        Vector3f v;
        // Copied through a local because a byte stride need not keep the vectors aligned for
        // float. The finished result is stored only after the read, so in and out may be the same
        // array, and bytes between vectors are not touched.
        std::memcpy(&v, src, sizeof(v));
        v = m.MultiplyVector3(v);
        std::memcpy(dst, &v, sizeof(v));
    }
}

void TransformPointsStrided(const Matrix4x4f& m, const void* in, int inStride, void* out, int outStride, int count)
{
    const unsigned char* src = static_cast<const unsigned char*>(in);
    unsigned char* dst = static_cast<unsigned char*>(out);
    for (int i = 0; i < count; ++i, src += inStride, dst += outStride)
    {
        Vector3f v;
        std::memcpy(&v, src, sizeof(v));
        // Unlike the direction version this adds the translation; there is no division by w, so
        // the bottom row of m has no effect.
        v = m.MultiplyPoint3(v);
        std::memcpy(dst, &v, sizeof(v));
    }
}
