#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"

class SerializedReader;
class SerializedSwapReader;
class SerializedWriter;
class PPtrRemapper;
class TypeTreeBuilder;
class TypeTreeReader;

// One key of a curve: a time, a value and the slopes on either side of it. A slope of +infinity
// marks a step: the segment it belongs to holds the left key's value.
template<class T>
struct KeyframeTpl
{
    float time = 0.0f;
    T value{};
    T inSlope{};
    T outSlope{};

    KeyframeTpl() = default;
    KeyframeTpl(float inTime, const T& inValue) : time(inTime), value(inValue), inSlope{}, outSlope{} {}
    KeyframeTpl(float inTime, const T& inValue, const T& inIn, const T& inOut)
        : time(inTime), value(inValue), inSlope(inIn), outSlope(inOut) {}

    static const char* GetTypeString() { return "Keyframe"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The members of vector and rotation keys are stored as vector nodes.
        constexpr uint32_t kMemberFlags = std::is_same_v<T, float> ? 0u : 0x200000u;
        transfer.Transfer(time, "time");
        transfer.Transfer(value, "value", kMemberFlags);
        transfer.Transfer(inSlope, "inSlope", kMemberFlags);
        transfer.Transfer(outSlope, "outSlope", kMemberFlags);
    }
};

using Keyframe = KeyframeTpl<float>;
using Vector3Keyframe = KeyframeTpl<Vector3f>;
using QuaternionKeyframe = KeyframeTpl<Quaternionf>;

static_assert(sizeof(Keyframe) == 16, "float keys are 16 bytes");
static_assert(sizeof(Vector3Keyframe) == 40, "three-component keys are 40 bytes");
static_assert(sizeof(QuaternionKeyframe) == 52, "rotation keys are 52 bytes");

// Wrap modes as a curve stores them. Scripts use other values (see SetPreInfinity); a stored value
// outside these three behaves as clamp.
enum AnimationCurveWrapMode : int32_t
{
    kCurveWrapPingPong = 0,
    kCurveWrapRepeat = 1,
    kCurveWrapClamp = 2,
};

// The cubic of the segment a curve evaluated last: value(t) = d + x·(c + x·(b + x·a)) with
// x = t − start, valid for start ≤ t < end. After invalidation index is 0 and start +infinity, so
// nothing hits.
template<class T>
struct AnimationCurveCache
{
    int32_t index = 0;
    float start;
    float end;
    T a{}, b{}, c{}, d{};

    AnimationCurveCache();
    void Invalidate();
};

// A keyed curve evaluated by cubic Hermite interpolation between neighbouring keys, with a wrap mode
// before the first key and after the last. Keys stay sorted by time with no two equal times as long
// as they are changed through AddKey. Evaluation writes the caches: one curve must not be evaluated
// from two threads at once. Evaluation allocates nothing.
template<class T>
class AnimationCurveTpl
{
public:
    using KeyframeType = KeyframeTpl<T>;
    using Cache = AnimationCurveCache<T>;

    AnimationCurveTpl() = default;

    static const char* GetTypeString() { return "AnimationCurve"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
    void TransferWrite(SerializedWriter& transfer);
    void TransferRead(SerializedReader& transfer);
    void TransferReadSwapped(SerializedSwapReader& transfer);
    void TransferTypeTree(TypeTreeBuilder& transfer);
    void TransferRemapReferences(PPtrRemapper& transfer);
    void TransferReadByName(TypeTreeReader& transfer);

    int GetKeyCount() const { return int(m_Curve.size()); }
    const KeyframeType& GetKey(int index) const { return m_Curve[size_t(index)]; }
    const std::vector<KeyframeType>& GetKeys() const { return m_Curve; }
    // Replaces every key (the caller keeps them sorted) and invalidates the caches.
    void Assign(const KeyframeType* begin, const KeyframeType* end);

    void InvalidateCache();
    // (first key time, last key time); (+infinity, −infinity) without keys.
    std::pair<float, float> GetRange() const;
    // Index of the inserted key, or -1 (nothing changes) when a key with that time exists.
    int AddKey(const KeyframeType& key);
    // Removes the keys [first, end); indices outside the keys are clipped to them.
    void RemoveKeys(int first, int end);
    // Multiplies every key time by the factor and divides the slopes by it.
    void ScaleTime(float factor);

    // Script wrap modes: setting 2 gives repeat, 4 ping-pong, anything else clamp; reading gives
    // 2 for repeat, 4 for ping-pong and 8 for clamp.
    void SetPreInfinity(int scriptMode);
    void SetPostInfinity(int scriptMode);
    int GetPreInfinity() const;
    int GetPostInfinity() const;
    // The stored modes (AnimationCurveWrapMode).
    int32_t GetPreInfinityInternal() const { return m_PreInfinity; }
    int32_t GetPostInfinityInternal() const { return m_PostInfinity; }
    void SetPreInfinityInternal(int32_t mode);
    void SetPostInfinityInternal(int32_t mode);

    // Value at t with the wrap modes, through the evaluation cache.
    T Evaluate(float t);
    // Value at t, holding the first and last key's values outside the key range (clamp cache).
    // Rotation curves return the interpolated components as they are, not normalised.
    T EvaluateClamp(float t);
    // Value at t with the wrap modes; reads the evaluation cache's index as a hint, writes nothing.
    T EvaluateWithoutCache(float t) const;
    // t mapped into the key range by the wrap modes.
    float WrapTime(float t) const;

    // Left and right key indices for t, with the cache's index as a search hint. Needs keys.
    void FindIndexForSampling(const Cache& cache, float t, int& left, int& right) const;
    // Fills a cache from the segment (left, right), shifted by the time offset.
    void CalculateCacheData(Cache& cache, int left, int right, float timeOffset) const;
    // Segment for t: -1 when t ≤ first or t ≥ last (or with fewer than two keys), else the index of
    // the left key, 0 to count − 2.
    int FindSegment(float t) const;
    // The same range without the -1 case inside the keys, searching near the hint first; -1 only
    // with fewer than two keys.
    int FindSegment(int hint, float t) const;

    const Cache& GetEvaluationCache() const { return m_Cache; }
    const Cache& GetClampCache() const { return m_ClampCache; }

private:
    T EvaluateCache(const Cache& cache, float t) const;
    void SetConstantCache(Cache& cache, float start, float end, const T& value) const;
    int CountKeysAtOrBefore(float t) const;
    int CountKeysBefore(float t) const;

    Cache m_Cache;
    Cache m_ClampCache;
    std::vector<KeyframeType> m_Curve;
    int32_t m_PreInfinity = kCurveWrapClamp;
    int32_t m_PostInfinity = kCurveWrapClamp;
};

using AnimationCurve = AnimationCurveTpl<float>;
using Vector3AnimationCurve = AnimationCurveTpl<Vector3f>;
using QuaternionAnimationCurve = AnimationCurveTpl<Quaternionf>;

extern template struct AnimationCurveCache<float>;
extern template struct AnimationCurveCache<Vector3f>;
extern template struct AnimationCurveCache<Quaternionf>;
extern template class AnimationCurveTpl<float>;
extern template class AnimationCurveTpl<Vector3f>;
extern template class AnimationCurveTpl<Quaternionf>;
