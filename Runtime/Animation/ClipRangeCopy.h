#pragma once
#include "Runtime/Math/AnimationCurve.h"

class AnimationClip;

// Copies the source clip's rotation, position, scale and float curves between two times into the
// destination (whose curves were cleared), moved to start at 0; with addLoopFrame each copy gets a key
// one frame (of the source's sample rate) after its end that repeats its first key. Object-reference
// curves are not copied; events and settings stay as the destination has them.
void ClipRangeCopy(AnimationClip& source, AnimationClip& destination, bool addLoopFrame, float a, float b);

// One curve between start and end, moved by -start: false (the destination unchanged) when the source
// has no keys or the range, clipped to the keys, is 0.001 s or shorter.
bool CopyFloatCurveRange(const AnimationCurve& source, AnimationCurve& destination, float start, float end);
bool CopyVector3CurveRange(const Vector3AnimationCurve& source, Vector3AnimationCurve& destination, float start, float end);
bool CopyQuaternionCurveRange(const QuaternionAnimationCurve& source, QuaternionAnimationCurve& destination, float start, float end);

// Adds the loop key at the time and smooths the slopes of the first and last keys.
void AddLoopFrameFloat(AnimationCurve& curve, float time);
void AddLoopFrameVector3(Vector3AnimationCurve& curve, float time);
void AddLoopFrameQuaternion(QuaternionAnimationCurve& curve, float time);
