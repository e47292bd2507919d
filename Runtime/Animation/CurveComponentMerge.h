#pragma once
#include "Runtime/Math/AnimationCurve.h"

// Writing one float curve into one component of a multi-component curve (a clip's position, scale or
// rotation curve), so that once every component was written the target has a key wherever any
// component has one and each component reproduces its float curve (value and slopes) at every key.
// Times within 2e-6 of each other count as the same.

// Writes the source into component c (0-2 for three components, 0-3 for rotations). Component 0 also
// gives the target the source's wrap modes (ping-pong and repeat kept, anything else clamp).
void MergeComponentCurve(const AnimationCurve& source, int c, Vector3AnimationCurve& target);
void MergeComponentCurve(const AnimationCurve& source, int c, QuaternionAnimationCurve& target);

// The value and slope of a float curve at t on the segment between two keys: a Hermite segment, a
// stepped one when a side's slope is +infinity, and the nearer key's value (slope 0) outside it.
struct FloatSegmentValue
{
    float value;
    float slope;
};
FloatSegmentValue EvaluateFloatSegment(const Keyframe& left, const Keyframe& right, float t);
// A key at t on the segment between two keys, each component evaluated as EvaluateFloatSegment does,
// with both slopes the derivative. Rotation values are not normalised.
Vector3Keyframe InsertVector3KeyAtTime(const Vector3Keyframe& left, const Vector3Keyframe& right, float t);
QuaternionKeyframe InsertQuaternionKeyAtTime(const QuaternionKeyframe& left, const QuaternionKeyframe& right, float t);
