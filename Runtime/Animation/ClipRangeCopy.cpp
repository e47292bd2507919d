/*
 * Cuts a time range out of a clip's curves and can close each cut into a loop. ClipRangeCopy
 * orders the two times and sends each curve list through RangeCopyList, which cuts a curve with
 * RangeCopyCurve, drops it if nothing is left, and then adds the loop key. Cut points that miss a
 * key get one evaluated from the surrounding segment. The templates serve float, vector and
 * quaternion curves alike, with RangeComponent giving access to single components.
 */
#include "Runtime/Animation/ClipRangeCopy.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/CurveComponentMerge.h"

namespace
{
constexpr float kRangeTolerance = 0.001f;
constexpr float kRangeSlopeTimeEpsilon = 0.00001f;

template<class T> struct RangeComponents;
template<> struct RangeComponents<float> { static constexpr int kCount = 1; };
template<> struct RangeComponents<Vector3f> { static constexpr int kCount = 3; };
template<> struct RangeComponents<Quaternionf> { static constexpr int kCount = 4; };

float& RangeComponent(float& v, int) { return v; }
float& RangeComponent(Vector3f& v, int c) { return v[c]; }
float& RangeComponent(Quaternionf& v, int c) { return v[c]; }

// The new key gets the segment's own slope at t on both sides, so the curve passes through it
// without a corner.
Keyframe RangeKeyAt(const Keyframe& left, const Keyframe& right, float t)
{
    const FloatSegmentValue v = EvaluateFloatSegment(left, right, t);
    return Keyframe(t, v.value, v.slope, v.slope);
}
Vector3Keyframe RangeKeyAt(const Vector3Keyframe& left, const Vector3Keyframe& right, float t) { return InsertVector3KeyAtTime(left, right, t); }
QuaternionKeyframe RangeKeyAt(const QuaternionKeyframe& left, const QuaternionKeyframe& right, float t)
{
    return InsertQuaternionKeyAtTime(left, right, t);
}

// The left key of the segment holding t: the last key earlier than t, clamped to 0 ... count - 2.
template<class Key>
size_t RangeSegmentOf(const std::vector<Key>& keys, float t)
{
    // Needs at least two keys, as keys.size() - 2 would wrap around otherwise. With keys at 0, 1
    // and 2, t = 1 gives segment 0 (the key at 1 is not earlier than t), and t = 2.5 gives 2,
    // clamped to 1.
    const auto later = std::lower_bound(keys.begin(), keys.end(), t, [](const Key& key, float time) { return key.time < time; });
    size_t left = later == keys.begin() ? 0 : size_t(later - keys.begin()) - 1;
    return std::min(left, keys.size() - 2);
}

template<class Key>
Key RangeEvaluate(const std::vector<Key>& keys, float t)
{
    const size_t k = RangeSegmentOf(keys, t);
    return RangeKeyAt(keys[k], keys[k + 1], t);
}

// The key nearest to t: the first key at or after t (the last when none), or the one before it when
// that one is at least as close.
template<class Key>
size_t RangeNearestKey(const std::vector<Key>& keys, float t)
{
    const auto later = std::lower_bound(keys.begin(), keys.end(), t, [](const Key& key, float time) { return key.time < time; });
    if (later == keys.end())
        return keys.size() - 1;
    const size_t index = size_t(later - keys.begin());
    // A tie goes to the earlier key: with keys at 0 and 1, t = 0.5 returns key 0.
    if (index > 0 && t - keys[index - 1].time <= keys[index].time - t)
        return index - 1;
    return index;
}

template<class Curve>
bool RangeCopyCurve(const Curve& source, Curve& destination, float start, float end)
{
    using Key = typename Curve::KeyframeType;
    const std::vector<Key>& keys = source.GetKeys();
    if (keys.empty())
        return false;
    const float f0 = keys.front().time;
    const float f1 = keys.back().time;
    const float s = std::clamp(start, f0, f1);
    // A range wholly before the keys collapses onto f0 and one wholly after them onto f1, so the
    // length test below rejects both.
    const float e = end < f0 ? f0 : std::min(end, f1);
    // A single key also ends here, since f0 equals f1; past this point there are at least two
    // keys, which RangeEvaluate depends on.
    if (std::fabs(s - e) <= kRangeTolerance)
        return false;

    // i becomes the first key to copy after the start key, and j the key at which copying stops.
    // With keys at 0, 1, 2, 3 and the range 0.4 to 2.6, the start is evaluated at 0.4 and i moves
    // from 0 to 1; the end is nearest to key 3, so j stays 3. The copy holds 0.4, 1, 2 and 2.6,
    // which the shift turns into 0, 0.6, 1.6 and 2.2.
    size_t i = RangeNearestKey(keys, s);
    size_t j = RangeNearestKey(keys, e);
    std::vector<Key> copy;
    // A key within the tolerance is taken whole, with its own time and slopes, rather than
    // evaluated almost on top of itself.
    if (std::fabs(keys[i].time - s) <= kRangeTolerance)
        copy.push_back(keys[i++]);
    else
    {
        copy.push_back(RangeEvaluate(keys, s));
        // The nearest key may lie before the cut; it is then outside the range and must be
        // skipped.
        if (s > keys[i].time)
            ++i;
    }
    Key last;
    if (std::fabs(keys[j].time - e) <= kRangeTolerance)
        last = keys[j];
    else
    {
        last = RangeEvaluate(keys, e);
        // When the nearest key lies before the end it belongs to the range, so j moves past it and
        // the loop below still copies it.
        if (e > keys[j].time)
            ++j;
    }
    for (size_t k = i; k < j; ++k)
        copy.push_back(keys[k]);
    copy.push_back(last);
    // Moved by the requested start, not the clipped one: a range starting before the keys keeps the gap.
    for (Key& key : copy)
        key.time -= start;
    // The destination is first touched here, which is why the early returns leave it unchanged.
    destination.Assign(copy.data(), copy.data() + copy.size());
    destination.InvalidateCache();
    return true;
}

template<class T>
T RangeSlopeBetween(const KeyframeTpl<T>& from, const KeyframeTpl<T>& to)
{
    // The start value only supplies an object of type T; the loop overwrites each component.
    T slope = from.value;
    const float dt = to.time - from.time;
    for (int c = 0; c < RangeComponents<T>::kCount; ++c)
    {
        T a = from.value;
        T b = to.value;
        // Keys at practically the same time give slope 0 instead of a division by almost nothing.
        RangeComponent(slope, c) = std::fabs(dt) > kRangeSlopeTimeEpsilon ? (RangeComponent(b, c) - RangeComponent(a, c)) / dt : 0.0f;
    }
    return slope;
}

// Key k's slopes: the mean of the slopes towards its neighbours, where the first key's previous key is
// the one before the last and the last key's next key is the second (the curve loops).
template<class T>
void RangeSmoothKey(std::vector<KeyframeTpl<T>>& keys, size_t k)
{
    const size_t n = keys.size();
    if (n < 2)
        return;
    const size_t previous = k == 0 ? n - 2 : k - 1;
    const size_t next = k == n - 1 ? 1 : k + 1;
    const T before = RangeSlopeBetween(keys[previous], keys[k]);
    const T after = RangeSlopeBetween(keys[k], keys[next]);
    T slope = before;
    for (int c = 0; c < RangeComponents<T>::kCount; ++c)
    {
        T b = before;
        T a = after;
        RangeComponent(slope, c) = 0.5f * RangeComponent(b, c) + 0.5f * RangeComponent(a, c);
    }
    keys[k].inSlope = keys[k].outSlope = slope;
}

template<class T>
void RangeAddLoopFrame(AnimationCurveTpl<T>& curve, float time)
{
    if (curve.GetKeyCount() == 0)
        return;
    // Taken by value before AddKey changes the key list; the loop key repeats its value and uses
    // its outgoing slope on both sides.
    const KeyframeTpl<T> first = curve.GetKey(0);
    curve.AddKey(KeyframeTpl<T>(time, first.value, first.outSlope, first.outSlope));
    std::vector<KeyframeTpl<T>> keys = curve.GetKeys();
    if (keys.size() >= 2)
    {
        // Smoothing reads only times and values, not slopes, so the order of these two calls does
        // not matter.
        RangeSmoothKey(keys, 0);
        RangeSmoothKey(keys, keys.size() - 1);
    }
    curve.Assign(keys.data(), keys.data() + keys.size());
}

// Appends to the destination without clearing it. Source and destination must be different lists,
// because push_back on the list being walked would invalidate the loop.
template<class Record, class Copy, class Loop>
void RangeCopyList(const std::vector<Record>& source, std::vector<Record>& destination, float start, float end, bool loop, float loopTime,
                   Copy copy, Loop addLoop)
{
    for (const Record& from : source)
    {
        Record record;
        record.path = from.path;
        // Only record types with an attribute member also carry a class ID and script; the others
        // are identified by path alone.
        if constexpr (requires { from.attribute; })
        {
            record.attribute = from.attribute;
            record.classID = from.classID;
            record.script = from.script;
        }
        record.hash = from.hash;
        // A curve without keys in the range leaves no record at all, rather than an empty one.
        if (!copy(from.curve, record.curve, start, end))
            continue;
        record.curve.SetPreInfinityInternal(kCurveWrapClamp);
        record.curve.SetPostInfinityInternal(kCurveWrapClamp);
        if (loop)
            addLoop(record.curve, loopTime);
        destination.push_back(std::move(record));
    }
}
} // namespace

bool CopyFloatCurveRange(const AnimationCurve& source, AnimationCurve& destination, float start, float end)
{
    return RangeCopyCurve(source, destination, start, end);
}

bool CopyVector3CurveRange(const Vector3AnimationCurve& source, Vector3AnimationCurve& destination, float start, float end)
{
    return RangeCopyCurve(source, destination, start, end);
}

bool CopyQuaternionCurveRange(const QuaternionAnimationCurve& source, QuaternionAnimationCurve& destination, float start, float end)
{
    return RangeCopyCurve(source, destination, start, end);
}

void AddLoopFrameFloat(AnimationCurve& curve, float time) { RangeAddLoopFrame(curve, time); }
void AddLoopFrameVector3(Vector3AnimationCurve& curve, float time) { RangeAddLoopFrame(curve, time); }
void AddLoopFrameQuaternion(QuaternionAnimationCurve& curve, float time) { RangeAddLoopFrame(curve, time); }

void ClipRangeCopy(AnimationClip& source, AnimationClip& destination, bool addLoopFrame, float a, float b)
{
    const float start = std::min(a, b);
    const float end = std::max(a, b);
    // Follows the requested range, not the clipped one, so all curves of the clip get their loop
    // key at the same time. From 1 to 3 at 60 samples per second it is 2 + 1/60, about 2.017.
    const float loopTime = end - start + 1.0f / source.GetSampleRate();

    RangeCopyList(source.GetRotationCurves(), destination.GetRotationCurves(), start, end, addLoopFrame, loopTime, &CopyQuaternionCurveRange,
                  [](QuaternionAnimationCurve& curve, float time) {
                      AddLoopFrameQuaternion(curve, time);
                      // The loop key takes the hemisphere of the key before it, then is smoothed again.
                      std::vector<QuaternionKeyframe> keys = curve.GetKeys();
                      // A quaternion and its negation are the same rotation, but interpolating
                      // between keys of opposite sign takes the long way round. A negative dot
                      // product reveals that case.
                      if (keys.size() >= 2 && Dot(keys[keys.size() - 1].value, keys[keys.size() - 2].value) < 0.0f)
                      {
                          keys.back().value = -keys.back().value;
                          // The slopes set by the first smoothing were computed from the value
                          // before its sign changed.
                          RangeSmoothKey(keys, keys.size() - 1);
                          curve.Assign(keys.data(), keys.data() + keys.size());
                      }
                  });
    RangeCopyList(source.GetPositionCurves(), destination.GetPositionCurves(), start, end, addLoopFrame, loopTime, &CopyVector3CurveRange,
                  &AddLoopFrameVector3);
    RangeCopyList(source.GetScaleCurves(), destination.GetScaleCurves(), start, end, addLoopFrame, loopTime, &CopyVector3CurveRange,
                  &AddLoopFrameVector3);
    RangeCopyList(source.GetFloatCurves(), destination.GetFloatCurves(), start, end, addLoopFrame, loopTime, &CopyFloatCurveRange,
                  &AddLoopFrameFloat);
}
