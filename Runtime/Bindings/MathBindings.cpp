// Native implementations of the vector, rotation, matrix and scalar math members.
#include "Runtime/Bindings/MathBindings.h"

#include <cmath>

#include "Runtime/Bindings/BindingRegistration.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Math/MathConstants.h"
#include "Runtime/Math/PerlinNoise.h"
#include "Runtime/Math/VectorSteps.h"

using namespace math_bindings;

namespace
{
Vector3f Vector3_RotateTowards(const Vector3f* current, const Vector3f* target, float maxRadiansDelta, float maxMagnitudeDelta)
{
    return RotateTowards(*current, *target, maxRadiansDelta, maxMagnitudeDelta);
}

Quaternionf Quaternion_AngleAxis(float angle, const Vector3f* axis)
{
    const float length = Magnitude(*axis);
    if (length <= 1e-6f)
        return Quaternionf::identity;
    const float half = angle / 360.0f * kTwoPI * 0.5f;
    const float s = std::sin(half);
    const Vector3f unit = *axis / length;
    return Quaternionf(unit.x * s, unit.y * s, unit.z * s, std::cos(half));
}

Quaternionf Quaternion_FromToRotation(const Vector3f* from, const Vector3f* to)
{
    return FromToRotation(*from, *to);
}

Quaternionf Quaternion_LookRotation(const Vector3f* forward, const Vector3f* upwards)
{
    Quaternionf result = Quaternionf::identity;
    if (LookRotationToQuaternion(*forward, *upwards, result))
        return result;
    const float length = Magnitude(*forward);
    if (length > 1e-5f)
        return FromToRotationNormalized(Vector3f::zAxis, *forward / length);
    LogString("Look rotation viewing vector is zero");
    return Quaternionf::identity;
}

float ClampUnit(float t)
{
    return t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
}

Quaternionf Quaternion_Slerp(const Quaternionf* a, const Quaternionf* b, float t)
{
    return QuaternionSlerp(*a, *b, ClampUnit(t));
}

Quaternionf Quaternion_UnclampedSlerp(const Quaternionf* a, const Quaternionf* b, float t)
{
    return QuaternionSlerp(*a, *b, t);
}

Quaternionf Quaternion_Lerp(const Quaternionf* a, const Quaternionf* b, float t)
{
    t = ClampUnit(t);
    // Toward -b when the two lie on opposite hemispheres, so that q and -q (the same rotation)
    // interpolate to q rather than through zero.
    const Quaternionf target = Dot(*a, *b) < 0.0f ? -*b : *b;
    const Quaternionf mixed(a->x + t * (target.x - a->x), a->y + t * (target.y - a->y), a->z + t * (target.z - a->z),
                            a->w + t * (target.w - a->w));
    return mixed / Magnitude(mixed);
}

Quaternionf Quaternion_Inverse(const Quaternionf* rotation)
{
    return Conjugate(*rotation);
}

Vector3f Quaternion_ToEulerRad(const Quaternionf* rotation)
{
    return QuaternionToEuler(NormalizeSafe(*rotation));
}

Quaternionf Quaternion_FromEulerRad(const Vector3f* euler)
{
    return EulerToQuaternion(*euler);
}

Matrix4x4f Matrix_Inverse(const Matrix4x4f* m)
{
    Matrix4x4f copy = *m;
    Matrix4x4f::InvertFull(copy, copy); // a singular matrix leaves the copy all zero
    return copy;
}

Matrix4x4f Matrix_Transpose(const Matrix4x4f* m)
{
    Matrix4x4f copy = *m;
    copy.Transpose();
    return copy;
}

bool Matrix_Invert(const Matrix4x4f* in, Matrix4x4f* out)
{
    return Matrix4x4f::InvertFull(*in, *out);
}

bool Matrix_IsIdentity(const Matrix4x4f* m)
{
    return m->IsIdentity(1e-5f);
}

Matrix4x4f Matrix_TRS(const Vector3f* position, const Quaternionf* rotation, const Vector3f* scale)
{
    Matrix4x4f m;
    m.SetPositionRotationScale(*position, *rotation, *scale);
    return m;
}

Matrix4x4f Matrix_Ortho(float left, float right, float bottom, float top, float zNear, float zFar)
{
    Matrix4x4f m;
    m.SetOrtho(left, right, bottom, top, zNear, zFar);
    return m;
}

Matrix4x4f Matrix_Perspective(float fov, float aspect, float zNear, float zFar)
{
    Matrix4x4f m;
    m.SetPerspective(fov, aspect, zNear, zFar);
    return m;
}

int32_t Mathf_NextPowerOfTwo(int32_t value)
{
    uint32_t v = static_cast<uint32_t>(value) - 1u;
    v |= v >> 16;
    v |= v >> 8;
    v |= v >> 4;
    v |= v >> 2;
    v |= v >> 1;
    return static_cast<int32_t>(v + 1u);
}

float Mathf_PerlinNoise(float x, float y)
{
    return (PerlinNoise2D(x, y) + 0.69f) / 1.483f;
}
} // namespace

QUARN_INTERNAL_CALLS_OF(QuarnEngine_Vector3)
{
    RegisterBinding<Vector3RotateTowards>("QuarnEngine.Vector3::INTERNAL_CALL_RotateTowards", &Vector3_RotateTowards);
}

QUARN_INTERNAL_CALLS_OF(QuarnEngine_Quaternion)
{
    RegisterBinding<QuaternionAngleAxis>("QuarnEngine.Quaternion::INTERNAL_CALL_AngleAxis", &Quaternion_AngleAxis);
    RegisterBinding<QuaternionFromVectors>("QuarnEngine.Quaternion::INTERNAL_CALL_FromToRotation", &Quaternion_FromToRotation);
    RegisterBinding<QuaternionFromVectors>("QuarnEngine.Quaternion::INTERNAL_CALL_LookRotation", &Quaternion_LookRotation);
    RegisterBinding<QuaternionInterpolate>("QuarnEngine.Quaternion::INTERNAL_CALL_Slerp", &Quaternion_Slerp);
    RegisterBinding<QuaternionInterpolate>("QuarnEngine.Quaternion::INTERNAL_CALL_UnclampedSlerp", &Quaternion_UnclampedSlerp);
    RegisterBinding<QuaternionInterpolate>("QuarnEngine.Quaternion::INTERNAL_CALL_Lerp", &Quaternion_Lerp);
    RegisterBinding<QuaternionUnary>("QuarnEngine.Quaternion::INTERNAL_CALL_Inverse", &Quaternion_Inverse);
    RegisterBinding<QuaternionToEulerRad>("QuarnEngine.Quaternion::INTERNAL_CALL_Internal_ToEulerRad", &Quaternion_ToEulerRad);
    RegisterBinding<QuaternionFromEulerRad>("QuarnEngine.Quaternion::INTERNAL_CALL_Internal_FromEulerRad", &Quaternion_FromEulerRad);
}

QUARN_INTERNAL_CALLS_OF(QuarnEngine_Matrix4x4)
{
    RegisterBinding<MatrixUnary>("QuarnEngine.Matrix4x4::INTERNAL_CALL_Inverse", &Matrix_Inverse);
    RegisterBinding<MatrixUnary>("QuarnEngine.Matrix4x4::INTERNAL_CALL_Transpose", &Matrix_Transpose);
    RegisterBinding<MatrixInvert>("QuarnEngine.Matrix4x4::INTERNAL_CALL_Invert", &Matrix_Invert);
    RegisterBinding<MatrixIsIdentity>("QuarnEngine.Matrix4x4::get_isIdentity", &Matrix_IsIdentity);
    RegisterBinding<MatrixTRS>("QuarnEngine.Matrix4x4::INTERNAL_CALL_TRS", &Matrix_TRS);
    RegisterBinding<MatrixOrtho>("QuarnEngine.Matrix4x4::Ortho", &Matrix_Ortho);
    RegisterBinding<MatrixPerspective>("QuarnEngine.Matrix4x4::Perspective", &Matrix_Perspective);
}

QUARN_INTERNAL_CALLS_OF(QuarnEngine_Mathf)
{
    RegisterBinding<MathfNextPowerOfTwo>("QuarnEngine.Mathf::NextPowerOfTwo", &Mathf_NextPowerOfTwo);
    RegisterBinding<MathfPerlinNoise>("QuarnEngine.Mathf::PerlinNoise", &Mathf_PerlinNoise);
}
