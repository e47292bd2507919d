/*
 * Merges separate float curves, one component at a time, into a single vector or quaternion curve.
 * Each merge first adds the source's missing key times to the target, interpolating the components
 * already there, and then overwrites its own component at every key. Both steps evaluate cubic
 * Hermite segments through EvaluateFloatSegment, so added keys lie on the existing curve.
 * Components not merged yet hold 0 as a placeholder.
 */
#include "Runtime/Animation/CurveComponentMerge.h"

#include <cmath>
#include <limits>
#include <vector>

namespace
{
constexpr float kMergeTimeTolerance = 2e-6f;
// Measured as a fraction of the segment's length, unlike the tolerance above, which is in time
// units.
constexpr float kMergeSegmentSlack = 1e-5f;

bool MergeSameTime(float a, float b) { return std::fabs(a - b) <= kMergeTimeTolerance; }

// The segment of t: the left key is the last key earlier than t, clamped to the first and last segment.
// Needs two keys or more.
template<class Key>
size_t MergeSegmentOf(const std::vector<Key>& keys, float t)
{
    size_t left = 0;
    while (left + 1 < keys.size() && keys[left + 1].time < t)
        ++left;
    // For keys at 0, 1 and 2, a time of 5 runs to index 2 and is pulled back to 1. A time of
    // exactly 1 gives segment 0, so callers compare against both ends of the segment.
    if (left > keys.size() - 2)
        left = keys.size() - 2;
    return left;
}

// Keeps the keys in ascending time order, which MergeSegmentOf depends on. A key at exactly an
// existing time is dropped and the existing one stays.
template<class Key>
void MergeInsertSorted(std::vector<Key>& keys, const Key& key)
{
    size_t at = 0;
    while (at < keys.size() && keys[at].time < key.time)
        ++at;
    if (at < keys.size() && keys[at].time == key.time)
        return;
    keys.insert(keys.begin() + static_cast<std::ptrdiff_t>(at), key);
}

int32_t MergeWrapModeOf(int32_t mode) { return mode == kCurveWrapPingPong || mode == kCurveWrapRepeat ? mode : kCurveWrapClamp; }

// The per-component form of EvaluateFloatSegment over keys of N components.
template<class Key, int N>
Key MergeInsertKey(const Key& left, const Key& right, float t)
{
    const float d = right.time - left.time;
    const float u = (t - left.time) / d;
    Key key;
    key.time = t;
    // Happens when a time lies before the first or after the last key: with keys at 1 and 2, a
    // time of 3 gives u = 2 and copies the right key's value with flat slopes.
    if (u < -kMergeSegmentSlack || u > 1.0f + kMergeSegmentSlack)
    {
        key.value = u < 0.0f ? left.value : right.value;
        for (int c = 0; c < N; ++c)
            key.inSlope[c] = key.outSlope[c] = 0.0f;
        return key;
    }
    for (int c = 0; c < N; ++c)
    {
        const Keyframe l(left.time, left.value[c], left.inSlope[c], left.outSlope[c]);
        const Keyframe r(right.time, right.value[c], right.inSlope[c], right.outSlope[c]);
        const FloatSegmentValue v = EvaluateFloatSegment(l, r, t);
        key.value[c] = v.value;
        // Equal slopes on both sides make the two halves follow the same cubic as the undivided
        // segment.
        key.inSlope[c] = v.slope;
        key.outSlope[c] = v.slope;
    }
    return key;
}

// Works on a copy of the target's keys and assigns it back at the end. Key times are added before
// the component is written, because the other components must be interpolated from their untouched
// neighbours.
template<class Curve, int N>
void MergeComponentInto(const AnimationCurve& source, int c, Curve& target)
{
    using Key = typename Curve::KeyframeType;
    if (c == 0)
    {
        target.SetPreInfinityInternal(MergeWrapModeOf(source.GetPreInfinityInternal()));
        target.SetPostInfinityInternal(MergeWrapModeOf(source.GetPostInfinityInternal()));
    }
    const std::vector<Keyframe>& sourceKeys = source.GetKeys();
    std::vector<Key> keys = target.GetKeys();
    if (keys.empty())
    {
        for (const Keyframe& s : sourceKeys)
        {
            Key key;
            key.time = s.time;
            // The other components stay 0 with flat slopes until their own merge overwrites them.
            for (int i = 0; i < N; ++i)
                key.value[i] = key.inSlope[i] = key.outSlope[i] = 0.0f;
            key.value[c] = s.value;
            key.inSlope[c] = s.inSlope;
            key.outSlope[c] = s.outSlope;
            keys.push_back(key);
        }
        target.Assign(keys.data(), keys.data() + keys.size());
        target.InvalidateCache();
        return;
    }

    // The key times the source has and the target lacks.
    for (const Keyframe& s : sourceKeys)
    {
        if (keys.size() >= 2)
        {
            const size_t k = MergeSegmentOf(keys, s.time);
            if (MergeSameTime(s.time, keys[k].time) || MergeSameTime(s.time, keys[k + 1].time))
                continue;
            MergeInsertSorted(keys, MergeInsertKey<Key, N>(keys[k], keys[k + 1], s.time));
        }
        else
        {
            // A lone key means a constant curve, so repeating it at the new time keeps the other
            // components' values.
            Key copy = keys[0];
            copy.time = s.time;
            MergeInsertSorted(keys, copy);
        }
    }

    // The component at every key.
    for (Key& key : keys)
    {
        float value = 0.0f;
        float inSlope = 0.0f;
        float outSlope = 0.0f;
        // Fewer than two keys form no segment: the component becomes constant, or 0 for an empty
        // source, with flat slopes.
        if (sourceKeys.size() < 2)
            value = sourceKeys.empty() ? 0.0f : sourceKeys[0].value;
        else
        {
            const size_t j = MergeSegmentOf(sourceKeys, key.time);
            const Keyframe& left = sourceKeys[j];
            const Keyframe& right = sourceKeys[j + 1];
            // At a matching key the source's two slopes are copied separately; evaluating the
            // segment would yield one slope and lose a corner in the curve.
            if (MergeSameTime(key.time, left.time))
                value = left.value, inSlope = left.inSlope, outSlope = left.outSlope;
            else if (MergeSameTime(key.time, right.time))
                value = right.value, inSlope = right.inSlope, outSlope = right.outSlope;
            else
            {
                const FloatSegmentValue v = EvaluateFloatSegment(left, right, key.time);
                value = v.value;
                inSlope = outSlope = v.slope;
            }
        }
        key.value[c] = value;
        key.inSlope[c] = inSlope;
        key.outSlope[c] = outSlope;
    }
    target.Assign(keys.data(), keys.data() + keys.size());
    target.InvalidateCache();
}
} // namespace

// Slopes are per time unit, so they are scaled by d for the cubic and the derivative is divided by
// d again. From value 0 at time 0 to value 10 at time 2 with flat slopes, t = 1 gives u = 0.5,
// value 5 and slope 7.5.
FloatSegmentValue EvaluateFloatSegment(const Keyframe& left, const Keyframe& right, float t)
{
    const float d = right.time - left.time;
    const float u = (t - left.time) / d;
    if (u < -kMergeSegmentSlack)
        return {left.value, 0.0f};
    if (u > 1.0f + kMergeSegmentSlack)
        return {right.value, 0.0f};
    const float mL = left.outSlope;
    const float mR = right.inSlope;
    const float infinity = std::numeric_limits<float>::infinity();
    // The infinite slope is passed on, so a key inserted here keeps both halves stepped at the
    // left value.
    if (mL == infinity || mR == infinity)
        return {left.value, infinity};
    const float u2 = u * u;
    const float u3 = u2 * u;
    const float value = (2.0f * u3 - 3.0f * u2 + 1.0f) * left.value + (u3 - 2.0f * u2 + u) * d * mL +
                        (-2.0f * u3 + 3.0f * u2) * right.value + (u3 - u2) * d * mR;
    // Kept when the segment is too short for a meaningful division by d.
    float slope = 5729578.0f;
    if (d > 1.7453293e-7f)
        slope = ((6.0f * u2 - 6.0f * u) * left.value + (3.0f * u2 - 4.0f * u + 1.0f) * d * mL + (-6.0f * u2 + 6.0f * u) * right.value +
                 (3.0f * u2 - 2.0f * u) * d * mR) /
                d;
    return {value, slope};
}

Vector3Keyframe InsertVector3KeyAtTime(const Vector3Keyframe& left, const Vector3Keyframe& right, float t)
{
    return MergeInsertKey<Vector3Keyframe, 3>(left, right, t);
}

QuaternionKeyframe InsertQuaternionKeyAtTime(const QuaternionKeyframe& left, const QuaternionKeyframe& right, float t)
{
    return MergeInsertKey<QuaternionKeyframe, 4>(left, right, t);
}

void MergeComponentCurve(const AnimationCurve& source, int c, Vector3AnimationCurve& target)
{
    MergeComponentInto<Vector3AnimationCurve, 3>(source, c, target);
}

// The result is usable as a rotation only after all four components have been merged.
void MergeComponentCurve(const AnimationCurve& source, int c, QuaternionAnimationCurve& target)
{
    MergeComponentInto<QuaternionAnimationCurve, 4>(source, c, target);
}
