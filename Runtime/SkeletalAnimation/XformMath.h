#pragma once
#include <cmath>

#include "Runtime/SkeletalAnimation/HumanPose.h"

// The four-wide arithmetic of the skeletal runtime on float4 (vectors use x, y, z; quaternions are
// x, y, z, w) and the transform algebra on xform. Quaternion products are Hamilton products; a
// rotation acts on a vector as q v q*. Nothing here guards a zero quaternion.
namespace skarvel::math
{
inline float4 F4(float x, float y, float z, float w = 0.0f)
{
    float4 r;
    r.x = x;
    r.y = y;
    r.z = z;
    r.w = w;
    return r;
}
inline float4 Zero4() { return F4(0.0f, 0.0f, 0.0f, 0.0f); }
inline float4 One4() { return F4(1.0f, 1.0f, 1.0f, 1.0f); }
inline float4 QuatIdentity() { return F4(0.0f, 0.0f, 0.0f, 1.0f); }

inline float4 operator+(const float4& a, const float4& b) { return F4(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w); }
inline float4 operator-(const float4& a, const float4& b) { return F4(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w); }
inline float4 operator-(const float4& a) { return F4(-a.x, -a.y, -a.z, -a.w); }
inline float4 operator*(const float4& a, float s) { return F4(a.x * s, a.y * s, a.z * s, a.w * s); }
inline float4 operator*(float s, const float4& a) { return a * s; }
// Component-wise.
inline float4 Mul(const float4& a, const float4& b) { return F4(a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w); }
inline float4 Div(const float4& a, const float4& b) { return F4(a.x / b.x, a.y / b.y, a.z / b.z, a.w / b.w); }

inline float Dot3(const float4& a, const float4& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline float Dot4(const float4& a, const float4& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
inline float Length3(const float4& a) { return std::sqrt(Dot3(a, a)); }
inline float4 Cross(const float4& a, const float4& b) { return F4(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f); }
inline float4 Vec3(const float4& a, float w = 0.0f) { return F4(a.x, a.y, a.z, w); }
inline float4 Normalize3(const float4& a)
{
    const float length = Length3(a);
    return length > 0.0f ? F4(a.x / length, a.y / length, a.z / length, 0.0f) : Zero4();
}

// Multiplies q by the reciprocal square root of its squared length.
inline float4 QuatNormalize(const float4& q) { return q * (1.0f / std::sqrt(Dot4(q, q))); }
inline float4 QuatConj(const float4& q) { return F4(-q.x, -q.y, -q.z, q.w); }
inline float4 QuatMul(const float4& a, const float4& b)
{
    return F4(a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
              a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z);
}
// v + 2w(u x v) + 2u x (u x v).
inline float4 QuatRotate(const float4& q, const float4& v)
{
    const float4 u = Vec3(q);
    const float4 uv = Cross(u, v);
    const float4 uuv = Cross(u, uv);
    return F4(v.x + 2.0f * (q.w * uv.x + uuv.x), v.y + 2.0f * (q.w * uv.y + uuv.y), v.z + 2.0f * (q.w * uv.z + uuv.z), 0.0f);
}
// q when dot(q, r) >= 0, else -q.
inline float4 QuatAlign(const float4& q, const float4& r) { return Dot4(q, r) >= 0.0f ? q : -q; }
// The shortest rotation taking direction a onto direction b (normalised; identity for parallel ones).
inline float4 QuatFromTo(const float4& a, const float4& b)
{
    const float4 c = Cross(a, b);
    const float4 q = F4(c.x, c.y, c.z, Length3(a) * Length3(b) + Dot3(a, b));
    const float length = std::sqrt(Dot4(q, q));
    return length > 0.0f ? q * (1.0f / length) : QuatIdentity();
}
// A rotation by angle (radians) about a unit axis.
inline float4 QuatAxisAngle(const float4& axis, float angle)
{
    const float s = std::sin(0.5f * angle);
    return F4(axis.x * s, axis.y * s, axis.z * s, std::cos(0.5f * angle));
}
// normalise(w q.xyz, q.w): the rotation scaled towards the identity by w.
inline float4 QuatScale(const float4& q, float w) { return QuatNormalize(F4(w * q.x, w * q.y, w * q.z, q.w)); }
// Normalised linear interpolation from a to b by w, b sign-aligned with a first.
inline float4 QuatLerp(const float4& a, const float4& b, float w) { return QuatNormalize(a + (QuatAlign(b, a) - a) * w); }

inline xform XformIdentity() { return xform(); }
inline xform MakeXform(const float4& t, const float4& q, const float4& s)
{
    xform x;
    x.t = t;
    x.q = q;
    x.s = s;
    return x;
}
// a.b: b expressed in a's space, scales multiplied.
inline xform XformMul(const xform& a, const xform& b)
{
    return MakeXform(a.t + QuatRotate(a.q, Mul(a.s, b.t)), QuatNormalize(QuatMul(a.q, b.q)), Mul(a.s, b.s));
}
// a^-1.b: b expressed in a's space.
inline xform XformInvMul(const xform& a, const xform& b)
{
    return MakeXform(Div(QuatRotate(QuatConj(a.q), b.t - a.t), Vec3(a.s, 1.0f)), QuatNormalize(QuatMul(QuatConj(a.q), b.q)), Div(b.s, Vec3(a.s, 1.0f)));
}
inline xform XformInverse(const xform& a) { return XformInvMul(a, XformIdentity()); }
// The rigid forms: scales ignored, the result's scale 1.
inline xform XformMulRigid(const xform& a, const xform& b)
{
    return MakeXform(a.t + QuatRotate(a.q, b.t), QuatNormalize(QuatMul(a.q, b.q)), One4());
}
inline xform XformInvRigid(const xform& a)
{
    const float4 conj = QuatConj(a.q);
    return MakeXform(QuatRotate(conj, -a.t), conj, One4());
}

// The approximations the root-motion arithmetic uses: sine and cosine from a polynomial of the
// argument in turns reduced to -0.25..0.25, and asin from a short rational form.
float ApproxSin(float radians);
float ApproxCos(float radians);
float ApproxAsin(float x);
// The angle of a unit quaternion: 2 asin(|v|) with the sign of |v| kept.
float QuatAngle(const float4& q);
// The rotation about the vertical axis by the angle in degrees, as the clip offsets use it: wrapped
// into -pi..pi with its sign, halved and clamped just inside +-pi/2.
float4 QuatYawFromDegrees(float degrees);
} // namespace skarvel::math
