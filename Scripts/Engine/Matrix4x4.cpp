/*
 * Implements the script-side 4×4 matrix. Element, row and column access, products, point and
 * direction transforms, comparison, hashing and text are computed here, while TRS, inversion,
 * transposition, the identity test and the projections go to native bindings. Row and column
 * access runs through the checked one-index accessors, and comparison and hashing build on
 * GetColumn. A native call converts matrix, vector and quaternion arguments with AsNative, calls
 * through a static slot held in the function and converts a matrix result back. The registration
 * block at the end exposes fields, methods and properties to the script runtime by name.
 */
#include "Scripts/Engine/Matrix4x4.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/InternalCalls.h"
#include "Platform/ScriptRuntime/TextFormatting.h"
#include "Runtime/Bindings/MathBindings.h"
#include "Scripts/Engine/EngineString.h"
#include "Scripts/Engine/Internal/ValueTypeSupport.h"

namespace QuarnEngine
{
namespace
{
using detail::AsNative;

// One text line per matrix row, with tabs between columns and a newline after the last row too.
// The placeholders run row by row, so the arguments must start e00, e01, e02, e03, which is not
// storage order.
const char* const kMatrixFormat = "{0}\t{1}\t{2}\t{3}\n{4}\t{5}\t{6}\t{7}\n{8}\t{9}\t{10}\t{11}\n{12}\t{13}\t{14}\t{15}\n";

// The sixteen floats as one array, in storage order (the struct has no padding between them).
float* Elements(Matrix4x4& m) { return &m.e00; }
const float* Elements(const Matrix4x4& m) { return &m.e00; }

// Component by component through FloatEquals, for EqualsObject; OperatorEqual uses the tolerant ==
// of Vector4 instead.
bool SameVector4(const Vector4& a, const Vector4& b)
{
    return detail::FloatEquals(a.x, b.x) && detail::FloatEquals(a.y, b.y) && detail::FloatEquals(a.z, b.z) && detail::FloatEquals(a.w, b.w);
}
}

// Elements reaches the other fields by pointer from e00, so an added field or padding could make
// an index hit the wrong element; this stops the build instead.
static_assert(sizeof(Matrix4x4) == 16 * sizeof(float), "the matrix is sixteen consecutive floats");

float Matrix4x4::get_Item(int32_t index) const
{
    if (index < 0 || index > 15)
        throw System::IndexOutOfRangeException("Invalid matrix index!");
    return Elements(*this)[index];
}

void Matrix4x4::set_Item(int32_t index, float value)
{
    // Tested before the write, so a rejected index leaves the matrix unchanged.
    if (index < 0 || index > 15)
        throw System::IndexOutOfRangeException("Invalid matrix index!");
    Elements(*this)[index] = value;
}

// A column is four consecutive elements: i = 2 reads 8, 9, 10 and 11. There is no test of i
// itself; i = 4 fails in get_Item because its indices start at 16.
Vector4 Matrix4x4::GetColumn(int32_t i) const
{
    return Vector4(get_Item(i * 4), get_Item(i * 4 + 1), get_Item(i * 4 + 2), get_Item(i * 4 + 3));
}

// The elements of a row lie four apart: i = 1 reads 1, 5, 9 and 13. With i = 4 the last index is
// 16, so get_Item raises.
Vector4 Matrix4x4::GetRow(int32_t i) const
{
    return Vector4(get_Item(i), get_Item(i + 4), get_Item(i + 8), get_Item(i + 12));
}

// For i = −1 or 4 the first index is −4 or 16, so set_Item raises before any element changes.
void Matrix4x4::SetColumn(int32_t i, const Vector4& v)
{
    set_Item(i * 4, v.x);
    set_Item(i * 4 + 1, v.y);
    set_Item(i * 4 + 2, v.z);
    set_Item(i * 4 + 3, v.w);
}

void Matrix4x4::SetRow(int32_t i, const Vector4& v)
{
    set_Item(i, v.x);
    set_Item(i + 4, v.y);
    set_Item(i + 8, v.z);
    set_Item(i + 12, v.w);
}

Matrix4x4 Matrix4x4::get_identity()
{
    Matrix4x4 m;
    // The default initializers have already zeroed everything, so just the diagonal is left to
    // fill.
    m.e00 = m.e11 = m.e22 = m.e33 = 1.0f;
    return m;
}

Matrix4x4 Matrix4x4::Scale(const Vector3& v)
{
    Matrix4x4 m;
    m.e00 = v.x;
    m.e11 = v.y;
    m.e22 = v.z;
    // With 1 here w passes through unchanged, so a scaled point keeps w = 1.
    m.e33 = 1.0f;
    return m;
}

// Rows of lhs times columns of rhs, so the product applied to a column vector applies rhs first
// and lhs second. Row 1, column 2 lands in r[9] = a[1] × b[8] + a[5] × b[9] + a[9] × b[10] + a[13]
// × b[11].
Matrix4x4 Matrix4x4::Multiply(const Matrix4x4& lhs, const Matrix4x4& rhs)
{
    const float* a = Elements(lhs);
    const float* b = Elements(rhs);
    // Built apart from the inputs, which are still being read while elements are written; m = m *
    // m therefore works.
    Matrix4x4 result;
    float* r = Elements(result);
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            r[row + column * 4] = a[row] * b[column * 4] + a[row + 4] * b[column * 4 + 1] + a[row + 8] * b[column * 4 + 2] +
                                  a[row + 12] * b[column * 4 + 3];
    return result;
}

// v is a column vector: w = 1 adds the translation in column 3 in full, w = 0 leaves it out.
Vector4 Matrix4x4::MultiplyVector4(const Matrix4x4& m, const Vector4& v)
{
    return Vector4(m.e00 * v.x + m.e01 * v.y + m.e02 * v.z + m.e03 * v.w, m.e10 * v.x + m.e11 * v.y + m.e12 * v.z + m.e13 * v.w,
                   m.e20 * v.x + m.e21 * v.y + m.e22 * v.z + m.e23 * v.w, m.e30 * v.x + m.e31 * v.y + m.e32 * v.z + m.e33 * v.w);
}

// With row 3 = (0, 0, 1, 0) and p.z = 4 the divisor is 4, so r is 0.25 and scales all three sums.
Vector3 Matrix4x4::TransformPointProjective(const Vector3& p) const
{
    const float r = 1.0f / (e30 * p.x + e31 * p.y + e32 * p.z + e33);
    return Vector3((e00 * p.x + e01 * p.y + e02 * p.z + e03) * r, (e10 * p.x + e11 * p.y + e12 * p.z + e13) * r,
                   (e20 * p.x + e21 * p.y + e22 * p.z + e23) * r);
}

// Matches the projective form when row 3 is (0, 0, 0, 1), since the divisor is then 1; it saves
// the division.
Vector3 Matrix4x4::TransformPointAffine(const Vector3& p) const
{
    return Vector3(e00 * p.x + e01 * p.y + e02 * p.z + e03, e10 * p.x + e11 * p.y + e12 * p.z + e13, e20 * p.x + e21 * p.y + e22 * p.z + e23);
}

// Treats d as having w = 0, so the translation has no effect. Scale still acts, so a unit
// direction can come back with another length.
Vector3 Matrix4x4::TransformDirection(const Vector3& d) const
{
    return Vector3(e00 * d.x + e01 * d.y + e02 * d.z, e10 * d.x + e11 * d.y + e12 * d.z, e20 * d.x + e21 * d.y + e22 * d.z);
}

// The tolerance applies to each column separately. One element off by 0.9e-5 in every column
// passes (0.81e-10 each), while two such elements in the same column fail (1.62e-10).
bool Matrix4x4::OperatorEqual(const Matrix4x4& a, const Matrix4x4& b)
{
    for (int32_t i = 0; i < 4; ++i)
        if (!(a.GetColumn(i) == b.GetColumn(i)))
            return false;
    return true;
}

bool Matrix4x4::OperatorNotEqual(const Matrix4x4& a, const Matrix4x4& b) { return !OperatorEqual(a, b); }

bool Matrix4x4::EqualsObject(const scripting::Value& other) const
{
    const Matrix4x4* m = detail::UnboxedAs<Matrix4x4>(other);
    // Reached when other yields no matrix to compare with; that counts as unequal and raises
    // nothing.
    if (m == nullptr)
        return false;
    for (int32_t i = 0; i < 4; ++i)
        if (!SameVector4(GetColumn(i), m->GetColumn(i)))
            return false;
    return true;
}

// Each column hash is shifted differently before the XOR, so matrices holding the same columns in
// another order usually hash differently.
int32_t Matrix4x4::GetHashCode() const
{
    return GetColumn(0).GetHashCode() ^ (GetColumn(1).GetHashCode() << 2) ^ (GetColumn(2).GetHashCode() >> 2) ^
           (GetColumn(3).GetHashCode() >> 1);
}

std::string Matrix4x4::ToString() const
{
    return EngineString::Format(kMatrixFormat, {e00, e01, e02, e03, e10, e11, e12, e13, e20, e21, e22, e23, e30, e31, e32, e33});
}

std::string Matrix4x4::ToString(const std::string& format) const
{
    // Each element becomes text first, so the shared layout receives finished strings. The lambda
    // holds format by reference, which is fine because it is used only within this call.
    auto f = [&format](float value) { return scripting::Value(scripting::FormatNumber(value, format)); };
    return EngineString::Format(kMatrixFormat, {f(e00), f(e01), f(e02), f(e03), f(e10), f(e11), f(e12), f(e13), f(e20), f(e21), f(e22),
                                                f(e23), f(e30), f(e31), f(e32), f(e33)});
}

void Matrix4x4::SetTRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale)
{
    *this = TRS(position, rotation, scale);
}

Matrix4x4 Matrix4x4::TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale)
{
    // Static, so the slot is constructed on the first call and reused afterwards. The text
    // identifies the native entry by its full signature, and the template argument must describe
    // that same entry.
    static scripting::InternalCallSlot<math_bindings::MatrixTRS> s_Call(
        "QuarnEngine.Matrix4x4::INTERNAL_CALL_TRS(QuarnEngine.Vector3&,QuarnEngine.Quaternion&,QuarnEngine.Vector3&)");
    // The binding takes pointers, so the converted values need named locals that live until the
    // call returns.
    const Vector3f p = AsNative<Vector3f>(position);
    const Quaternionf q = AsNative<Quaternionf>(rotation);
    const Vector3f s = AsNative<Vector3f>(scale);
    return AsNative<Matrix4x4>(s_Call.Get()(&p, &q, &s));
}

// Failure shows only as the zero matrix; use Invert when the caller needs to be told that m is
// singular.
Matrix4x4 Matrix4x4::Inverse(const Matrix4x4& m)
{
    static scripting::InternalCallSlot<math_bindings::MatrixUnary> s_Call("QuarnEngine.Matrix4x4::INTERNAL_CALL_Inverse(QuarnEngine.Matrix4x4&)");
    const Matrix4x4f native = AsNative<Matrix4x4f>(m);
    return AsNative<Matrix4x4>(s_Call.Get()(&native));
}

bool Matrix4x4::Invert(const Matrix4x4& inMatrix, Matrix4x4& dest)
{
    static scripting::InternalCallSlot<math_bindings::MatrixInvert> s_Call(
        "QuarnEngine.Matrix4x4::INTERNAL_CALL_Invert(QuarnEngine.Matrix4x4&,QuarnEngine.Matrix4x4&)");
    // The input is copied before dest is written, so both parameters may refer to the same matrix.
    // dest is overwritten whatever the result, and its old value is lost on failure too.
    const Matrix4x4f in = AsNative<Matrix4x4f>(inMatrix);
    Matrix4x4f out;
    const bool inverted = s_Call.Get()(&in, &out);
    dest = AsNative<Matrix4x4>(out);
    return inverted;
}

Matrix4x4 Matrix4x4::Transpose(const Matrix4x4& m)
{
    static scripting::InternalCallSlot<math_bindings::MatrixUnary> s_Call(
        "QuarnEngine.Matrix4x4::INTERNAL_CALL_Transpose(QuarnEngine.Matrix4x4&)");
    const Matrix4x4f native = AsNative<Matrix4x4f>(m);
    return AsNative<Matrix4x4>(s_Call.Get()(&native));
}

bool Matrix4x4::get_isIdentity() const
{
    static scripting::InternalCallSlot<math_bindings::MatrixIsIdentity> s_Call("QuarnEngine.Matrix4x4::get_isIdentity()");
    const Matrix4x4f native = AsNative<Matrix4x4f>(*this);
    return s_Call.Get()(&native);
}

// Plain floats go by value without conversion, and the planes are passed on unchecked; only the
// result needs AsNative.
Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear, float zFar)
{
    static scripting::InternalCallSlot<math_bindings::MatrixOrtho> s_Call(
        "QuarnEngine.Matrix4x4::Ortho(System.Single,System.Single,System.Single,System.Single,System.Single,System.Single)");
    return AsNative<Matrix4x4>(s_Call.Get()(left, right, bottom, top, zNear, zFar));
}

Matrix4x4 Matrix4x4::Perspective(float fov, float aspect, float zNear, float zFar)
{
    static scripting::InternalCallSlot<math_bindings::MatrixPerspective> s_Call(
        "QuarnEngine.Matrix4x4::Perspective(System.Single,System.Single,System.Single,System.Single)");
    return AsNative<Matrix4x4>(s_Call.Get()(fov, aspect, zNear, zFar));
}
} // namespace QuarnEngine

using QuarnEngine::Matrix4x4;

SCRIPT_REGISTER_CLASS(Matrix4x4, "QuarnEngine.dll", "QuarnEngine", "Matrix4x4")
{
    c.Field("e00", &Matrix4x4::e00).Field("e10", &Matrix4x4::e10).Field("e20", &Matrix4x4::e20).Field("e30", &Matrix4x4::e30);
    c.Field("e01", &Matrix4x4::e01).Field("e11", &Matrix4x4::e11).Field("e21", &Matrix4x4::e21).Field("e31", &Matrix4x4::e31);
    c.Field("e02", &Matrix4x4::e02).Field("e12", &Matrix4x4::e12).Field("e22", &Matrix4x4::e22).Field("e32", &Matrix4x4::e32);
    c.Field("e03", &Matrix4x4::e03).Field("e13", &Matrix4x4::e13).Field("e23", &Matrix4x4::e23).Field("e33", &Matrix4x4::e33);
    // get_Item, set_Item and ToString are overloaded, so a cast must select the signature; the
    // bare member address would be ambiguous.
    c.Method<static_cast<float (Matrix4x4::*)(int32_t) const>(&Matrix4x4::get_Item)>("get_Item");
    c.Method<static_cast<void (Matrix4x4::*)(int32_t, float)>(&Matrix4x4::set_Item)>("set_Item");
    c.Method<static_cast<float (Matrix4x4::*)(int32_t, int32_t) const>(&Matrix4x4::get_Item)>("get_Item");
    c.Method<static_cast<void (Matrix4x4::*)(int32_t, int32_t, float)>(&Matrix4x4::set_Item)>("set_Item");
    c.Method<&Matrix4x4::GetColumn>("GetColumn").Method<&Matrix4x4::GetRow>("GetRow");
    c.Method<&Matrix4x4::SetColumn>("SetColumn").Method<&Matrix4x4::SetRow>("SetRow");
    c.Property<&Matrix4x4::get_zero>("zero").Property<&Matrix4x4::get_identity>("identity");
    c.Method<&Matrix4x4::Scale>("Scale").Method<&Matrix4x4::Multiply>("Multiply").Method<&Matrix4x4::MultiplyVector4>("MultiplyVector4");
    c.Method<&Matrix4x4::TransformPointProjective>("TransformPointProjective");
    c.Method<&Matrix4x4::TransformPointAffine>("TransformPointAffine").Method<&Matrix4x4::TransformDirection>("TransformDirection");
    c.Method<&Matrix4x4::OperatorEqual>("OperatorEqual").Method<&Matrix4x4::OperatorNotEqual>("OperatorNotEqual");
    c.Method<&Matrix4x4::EqualsObject>("EqualsObject").Method<&Matrix4x4::GetHashCode>("GetHashCode");
    c.Method<static_cast<std::string (Matrix4x4::*)() const>(&Matrix4x4::ToString)>("ToString");
    c.Method<static_cast<std::string (Matrix4x4::*)(const std::string&) const>(&Matrix4x4::ToString)>("ToString");
    c.Method<&Matrix4x4::SetTRS>("SetTRS");
    // These instance properties are the header's forwarders to the static Inverse and Transpose,
    // which are registered separately below.
    c.Property<&Matrix4x4::get_inverse>("inverse").Property<&Matrix4x4::get_transpose>("transpose");
    c.Method<&Matrix4x4::TRS>("TRS").Method<&Matrix4x4::Inverse>("Inverse").Method<&Matrix4x4::Invert>("Invert");
    c.Method<&Matrix4x4::Transpose>("Transpose").Property<&Matrix4x4::get_isIdentity>("isIdentity");
    c.Method<&Matrix4x4::Ortho>("Ortho").Method<&Matrix4x4::Perspective>("Perspective");
}
