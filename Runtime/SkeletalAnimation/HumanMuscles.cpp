// Muscle space of a joint: a local rotation as three muscle values through the joint's frame, and back.
#include <cmath>

#include "Runtime/SkeletalAnimation/AvatarConstant.h"
#include "Runtime/SkeletalAnimation/HumanRig.h"
#include "Runtime/SkeletalAnimation/XformMath.h"

using namespace skarvel::math;

namespace
{
constexpr float kMusclePi = 3.14159265f;

const JointFrame* MuscleFrame(const Skeleton& skeleton, int32_t node)
{
    if (node < 0 || uint32_t(node) >= skeleton.m_Node.count)
        return nullptr;
    const int32_t frame = skeleton.m_Node[uint32_t(node)].m_AxesId;
    return frame >= 0 && uint32_t(frame) < skeleton.m_AxesArray.count ? &skeleton.m_AxesArray[uint32_t(frame)] : nullptr;
}

float MuscleAngleToValue(float a, float minimum, float maximum)
{
    if (a < 0.0f)
        return minimum < 0.0f ? a / -minimum : minimum > 0.0f ? a : 0.0f;
    return maximum > 0.0f ? a / maximum : maximum < 0.0f ? a : 0.0f;
}

float MuscleValueToAngle(float v, float minimum, float maximum)
{
    if (v < 0.0f)
        return minimum < 0.0f ? v * -minimum : minimum > 0.0f ? v : 0.0f;
    return maximum > 0.0f ? v * maximum : maximum < 0.0f ? v : 0.0f;
}

// The angle brought into [-pi, pi] as the same rotation: whole turns come off and an angle still beyond
// half a turn becomes its counterpart on the other side. Taking the whole turns alone would leave
// angles between pi and 2 pi outside, and the clamp of their half angle would turn them into half turns.
float MuscleWrap(float angle)
{
    const float turn = 2.0f * kMusclePi;
    angle = std::fmod(angle, turn);
    if (angle > kMusclePi)
        angle -= turn;
    else if (angle < -kMusclePi)
        angle += turn;
    return angle;
}

float4 MuscleAxisQuat(int axis, float angle)
{
    const float s = std::sin(0.5f * angle);
    const float c = std::cos(0.5f * angle);
    return axis == 0 ? F4(s, 0.0f, 0.0f, c) : axis == 1 ? F4(0.0f, s, 0.0f, c) : F4(0.0f, 0.0f, s, c);
}

// The angle about x of a rotation that is (almost) a pure rotation about x.
float MuscleXAngle(const float4& r) { return 2.0f * std::atan2(r.x, r.w); }
} // namespace

float4 JointRotationToMuscles(const Skeleton& skeleton, const SkeletonPose& pose, int32_t node)
{
    const float4& q = pose.m_X[uint32_t(node)].q;
    const JointFrame* frame = MuscleFrame(skeleton, node);
    if (frame == nullptr)
    {
        const float w = q.w != 0.0f ? q.w : 1e-6f;
        return F4(q.x / w, q.y / w, q.z / w, 0.0f);
    }
    const float4 m = QuatMul(QuatMul(QuatConj(frame->m_PreQ), q), frame->m_PostQ);
    float angles[3];
    if (frame->m_Type == 3)
    {
        const float x = m.x, y = m.y, z = m.z, w = m.w;
        const float d = x * z - y * w;
        if (d >= 0.499999f || d <= -0.499999f)
        {
            // At the pole only the sum or difference of X and Z is known: the x angle with Z = 0.
            const float Y = d >= 0.499999f ? -0.5f * kMusclePi : 0.5f * kMusclePi;
            const float4 rest = QuatMul(MuscleAxisQuat(1, -Y), m);
            angles[0] = MuscleXAngle(rest);
            angles[1] = Y;
            angles[2] = 0.0f;
        }
        else
        {
            angles[0] = std::atan2(2.0f * (w * x + y * z), 1.0f - 2.0f * (x * x + y * y));
            angles[1] = 0.5f * kMusclePi - std::acos(2.0f * (w * y - x * z));
            angles[2] = std::atan2(2.0f * (w * z + x * y), 1.0f - 2.0f * (y * y + z * z));
        }
    }
    else
    {
        const float mw = m.w != 0.0f ? m.w : 1e-6f;
        const float tx = m.x / mw, ty = m.y / mw, tz = m.z / mw;
        const float j = 1.0f + tx * tx;
        float t[3] = {tx, ty, tz};
        if (frame->m_Type == 1)
        {
            t[1] = (ty - tz * tx) / j;
            t[2] = (tz + ty * tx) / j;
        }
        else if (frame->m_Type == 2)
        {
            t[1] = (ty + tz * tx) / j;
            t[2] = (tz - ty * tx) / j;
        }
        const float sign[3] = {frame->m_Sgn.x, frame->m_Sgn.y, frame->m_Sgn.z};
        for (int k = 0; k < 3; ++k)
            angles[k] = 2.0f * std::atan(sign[k] < 0.0f ? -t[k] : t[k]);
    }
    const float minimum[3] = {frame->m_Min.x, frame->m_Min.y, frame->m_Min.z};
    const float maximum[3] = {frame->m_Max.x, frame->m_Max.y, frame->m_Max.z};
    return F4(MuscleAngleToValue(angles[0], minimum[0], maximum[0]), MuscleAngleToValue(angles[1], minimum[1], maximum[1]),
              MuscleAngleToValue(angles[2], minimum[2], maximum[2]), 0.0f);
}

void MusclesToJointRotation(const Skeleton& skeleton, SkeletonPose& pose, const float4& values, int32_t node)
{
    const JointFrame* frame = MuscleFrame(skeleton, node);
    float4& q = pose.m_X[uint32_t(node)].q;
    if (frame == nullptr)
    {
        q = QuatNormalize(F4(values.x, values.y, values.z, 1.0f));
        return;
    }
    float4 r;
    if (frame->m_Type == 3)
        r = QuatMul(QuatMul(MuscleAxisQuat(2, values.z), MuscleAxisQuat(1, values.y)), MuscleAxisQuat(0, values.x));
    else
    {
        const float v[3] = {values.x, values.y, values.z};
        const float minimum[3] = {frame->m_Min.x, frame->m_Min.y, frame->m_Min.z};
        const float maximum[3] = {frame->m_Max.x, frame->m_Max.y, frame->m_Max.z};
        const float sign[3] = {frame->m_Sgn.x, frame->m_Sgn.y, frame->m_Sgn.z};
        float o[3];
        for (int k = 0; k < 3; ++k)
        {
            float half = 0.5f * MuscleWrap(MuscleValueToAngle(v[k], minimum[k], maximum[k]));
            half = std::fmin(std::fmax(half, -1.5707954f), 1.5707954f);
            o[k] = std::tan(half);
            if (sign[k] < 0.0f)
                o[k] = -o[k];
        }
        if (frame->m_Type == 1)
            r = QuatNormalize(F4(o[0], o[1] + o[0] * o[2], o[2] - o[0] * o[1], 1.0f));
        else if (frame->m_Type == 2)
            r = QuatNormalize(F4(o[0], o[1] - o[0] * o[2], o[2] + o[0] * o[1], 1.0f));
        else
            r = QuatNormalize(F4(o[0], o[1], o[2], 1.0f));
    }
    q = QuatNormalize(QuatMul(QuatMul(frame->m_PreQ, r), QuatConj(frame->m_PostQ)));
}
