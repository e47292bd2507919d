#include "Runtime/Math/AnimationCurve.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

#include "Runtime/Serialize/SerializeTraits.h"

// Keys are fixed-size records: a stored key count is checked against the bytes one key takes.
template<class T>
struct SerializedMinimumSize<KeyframeTpl<T>>
{
    static constexpr size_t Get() { return sizeof(KeyframeTpl<T>); }
};

#include "Runtime/Serialize/TransferFunctions.h"

namespace
{
constexpr float kInfinity = std::numeric_limits<float>::infinity();
// Every top-level field of a stored curve carries this node meta flag.
constexpr uint32_t kCurveFieldMetaFlags = 1;
// Segments shorter than this are evaluated as if they were this long.
constexpr float kMinimumSegmentLength = 0.0001f;
// The pre-clamp cache reaches this far before the time that built it.
constexpr float kClampCacheReach = 1000.0f;

template<class T>
constexpr int kComponentCount = int(sizeof(T) / sizeof(float));

// A step on any one component of a rotation holds all four, so the stored rotation is kept.
template<class T>
constexpr bool kStepHoldsAllComponents = std::is_same_v<T, Quaternionf>;

inline float& Component(float& v, int) { return v; }
inline float Component(const float& v, int) { return v; }
inline float& Component(Vector3f& v, int i) { return v[i]; }
inline float Component(const Vector3f& v, int i) { return v[i]; }
inline float& Component(Quaternionf& v, int i) { return v[i]; }
inline float Component(const Quaternionf& v, int i) { return v[i]; }

inline bool IsStepSlope(float slope)
{
    return slope == kInfinity;
}

template<class T>
bool SegmentIsStep(const KeyframeTpl<T>& left, const KeyframeTpl<T>& right, int component)
{
    return IsStepSlope(Component(left.outSlope, component)) || IsStepSlope(Component(right.inSlope, component));
}

template<class T>
bool AnyComponentIsStep(const KeyframeTpl<T>& left, const KeyframeTpl<T>& right)
{
    for (int i = 0; i < kComponentCount<T>; ++i)
    {
        if (SegmentIsStep(left, right, i))
            return true;
    }
    return false;
}

int32_t WrapModeFromScript(int scriptMode)
{
    if (scriptMode == 2)
        return kCurveWrapRepeat;
    if (scriptMode == 4)
        return kCurveWrapPingPong;
    return kCurveWrapClamp;
}

int WrapModeToScript(int32_t mode)
{
    if (mode == kCurveWrapRepeat)
        return 2;
    if (mode == kCurveWrapPingPong)
        return 4;
    return 8;
}

float RepeatTime(float t, float first, float length)
{
    const float offset = t - first;
    return first + offset - length * std::floor(offset / length);
}

float PingPongTime(float t, float first, float length)
{
    const float offset = t - first;
    const float doubleLength = 2.0f * length;
    const float r = offset - doubleLength * std::floor(offset / doubleLength) - length;
    return first + (length - std::fabs(r));
}
}

template<class T>
AnimationCurveCache<T>::AnimationCurveCache()
{
    Invalidate();
}

template<class T>
void AnimationCurveCache<T>::Invalidate()
{
    index = 0;
    start = kInfinity;
    end = kInfinity;
}

template<class T>
template<class TransferFunction>
void AnimationCurveTpl<T>::Transfer(TransferFunction& transfer)
{
    transfer.SetFieldVersion(2);
    transfer.Transfer(m_Curve, "m_Curve", kCurveFieldMetaFlags);
    transfer.Transfer(m_PreInfinity, "m_PreInfinity", kCurveFieldMetaFlags);
    transfer.Transfer(m_PostInfinity, "m_PostInfinity", kCurveFieldMetaFlags);
    if (transfer.IsReading())
        InvalidateCache();
}

template<class T>
void AnimationCurveTpl<T>::TransferWrite(SerializedWriter& transfer) { Transfer(transfer); }
template<class T>
void AnimationCurveTpl<T>::TransferReadByName(TypeTreeReader& transfer) { Transfer(transfer); }
template<class T>
void AnimationCurveTpl<T>::TransferRead(SerializedReader& transfer) { Transfer(transfer); }
template<class T>
void AnimationCurveTpl<T>::TransferReadSwapped(SerializedSwapReader& transfer) { Transfer(transfer); }
template<class T>
void AnimationCurveTpl<T>::TransferTypeTree(TypeTreeBuilder& transfer) { Transfer(transfer); }
template<class T>
void AnimationCurveTpl<T>::TransferRemapReferences(PPtrRemapper& transfer) { Transfer(transfer); }

template<class T>
void AnimationCurveTpl<T>::Assign(const KeyframeType* begin, const KeyframeType* end)
{
    m_Curve.assign(begin, end);
    InvalidateCache();
}

template<class T>
void AnimationCurveTpl<T>::InvalidateCache()
{
    m_Cache.Invalidate();
    m_ClampCache.Invalidate();
}

template<class T>
std::pair<float, float> AnimationCurveTpl<T>::GetRange() const
{
    if (m_Curve.empty())
        return {kInfinity, -kInfinity};
    return {m_Curve.front().time, m_Curve.back().time};
}

template<class T>
int AnimationCurveTpl<T>::AddKey(const KeyframeType& key)
{
    auto at = std::lower_bound(m_Curve.begin(), m_Curve.end(), key.time,
                               [](const KeyframeType& k, float time) { return k.time < time; });
    if (at != m_Curve.end() && at->time == key.time)
        return -1;
    at = m_Curve.insert(at, key);
    InvalidateCache();
    return int(at - m_Curve.begin());
}

template<class T>
void AnimationCurveTpl<T>::RemoveKeys(int first, int end)
{
    const int count = GetKeyCount();
    first = std::clamp(first, 0, count);
    end = std::clamp(end, 0, count);
    if (first < end)
        m_Curve.erase(m_Curve.begin() + first, m_Curve.begin() + end);
    InvalidateCache();
}

template<class T>
void AnimationCurveTpl<T>::ScaleTime(float factor)
{
    for (KeyframeType& key : m_Curve)
    {
        key.time *= factor;
        for (int i = 0; i < kComponentCount<T>; ++i)
        {
            Component(key.inSlope, i) /= factor;
            Component(key.outSlope, i) /= factor;
        }
    }
    InvalidateCache();
}

template<class T>
void AnimationCurveTpl<T>::SetPreInfinity(int scriptMode)
{
    SetPreInfinityInternal(WrapModeFromScript(scriptMode));
}

template<class T>
void AnimationCurveTpl<T>::SetPostInfinity(int scriptMode)
{
    SetPostInfinityInternal(WrapModeFromScript(scriptMode));
}

template<class T>
int AnimationCurveTpl<T>::GetPreInfinity() const
{
    return WrapModeToScript(m_PreInfinity);
}

template<class T>
int AnimationCurveTpl<T>::GetPostInfinity() const
{
    return WrapModeToScript(m_PostInfinity);
}

template<class T>
void AnimationCurveTpl<T>::SetPreInfinityInternal(int32_t mode)
{
    m_PreInfinity = mode;
    InvalidateCache();
}

template<class T>
void AnimationCurveTpl<T>::SetPostInfinityInternal(int32_t mode)
{
    m_PostInfinity = mode;
    InvalidateCache();
}

template<class T>
int AnimationCurveTpl<T>::CountKeysAtOrBefore(float t) const
{
    auto at = std::upper_bound(m_Curve.begin(), m_Curve.end(), t,
                               [](float time, const KeyframeType& k) { return time < k.time; });
    return int(at - m_Curve.begin());
}

template<class T>
int AnimationCurveTpl<T>::CountKeysBefore(float t) const
{
    auto at = std::lower_bound(m_Curve.begin(), m_Curve.end(), t,
                               [](const KeyframeType& k, float time) { return k.time < time; });
    return int(at - m_Curve.begin());
}

template<class T>
void AnimationCurveTpl<T>::FindIndexForSampling(const Cache& cache, float t, int& left, int& right) const
{
    const int count = GetKeyCount();
    const int hint = cache.index;
    if (hint >= 0 && hint < count)
    {
        if (t > m_Curve[size_t(hint)].time)
        {
            for (int j = 0; j < 3; ++j)
            {
                const int next = hint + j + 1;
                if (next < count && t < m_Curve[size_t(next)].time)
                {
                    left = hint + j;
                    right = std::min(next, count - 1);
                    return;
                }
            }
        }
        else
        {
            for (int j = 0; j < 3; ++j)
            {
                const int k = hint - j;
                if (k >= 0 && t >= m_Curve[size_t(k)].time)
                {
                    left = k;
                    right = std::min(k + 1, count - 1);
                    return;
                }
            }
        }
    }

    // A wrapped time can land a rounding step before the first key (or be NaN); the left index
    // never goes below the first key.
    const int atOrBefore = CountKeysAtOrBefore(t);
    left = std::max(atOrBefore - 1, 0);
    right = std::min(atOrBefore, count - 1);
}

template<class T>
void AnimationCurveTpl<T>::CalculateCacheData(Cache& cache, int left, int right, float timeOffset) const
{
    const KeyframeType& l = m_Curve[size_t(left)];
    const KeyframeType& r = m_Curve[size_t(right)];
    cache.index = left;
    cache.start = l.time + timeOffset;
    cache.end = r.time + timeOffset;

    float dx = r.time - l.time;
    if (dx < kMinimumSegmentLength)
        dx = kMinimumSegmentLength;
    const float dx2 = dx * dx;
    const bool anyStep = AnyComponentIsStep(l, r);

    for (int i = 0; i < kComponentCount<T>; ++i)
    {
        const bool step = kStepHoldsAllComponents<T> ? anyStep : SegmentIsStep(l, r, i);
        if (step)
        {
            Component(cache.a, i) = 0.0f;
            Component(cache.b, i) = 0.0f;
            Component(cache.c, i) = 0.0f;
            Component(cache.d, i) = Component(l.value, i);
            continue;
        }
        const float m1 = Component(l.outSlope, i);
        const float m2 = Component(r.inSlope, i);
        const float dy = Component(r.value, i) - Component(l.value, i);
        Component(cache.a, i) = (dx * m1 + dx * m2 - dy - dy) / dx2 / dx;
        Component(cache.b, i) = (3.0f * dy - 2.0f * dx * m1 - dx * m2) / dx2;
        Component(cache.c, i) = m1;
        Component(cache.d, i) = Component(l.value, i);
    }
}

template<class T>
T AnimationCurveTpl<T>::EvaluateCache(const Cache& cache, float t) const
{
    const float x = t - cache.start;
    T result{};
    for (int i = 0; i < kComponentCount<T>; ++i)
    {
        Component(result, i) = Component(cache.d, i) +
            x * (Component(cache.c, i) + x * (Component(cache.b, i) + x * Component(cache.a, i)));
    }
    return result;
}

template<class T>
void AnimationCurveTpl<T>::SetConstantCache(Cache& cache, float start, float end, const T& value) const
{
    cache.start = start;
    cache.end = end;
    cache.a = T{};
    cache.b = T{};
    cache.c = T{};
    cache.d = value;
}

template<class T>
T AnimationCurveTpl<T>::Evaluate(float t)
{
    const int count = GetKeyCount();
    if (count == 0)
        return T{};
    if (count == 1)
        return m_Curve[0].value;
    if (t >= m_Cache.start && t < m_Cache.end)
        return EvaluateCache(m_Cache, t);

    const float first = m_Curve.front().time;
    const float last = m_Curve.back().time;
    const float length = last - first;
    int left = 0, right = 0;
    if (t >= last)
    {
        if (m_PostInfinity == kCurveWrapRepeat)
        {
            float wrapped = RepeatTime(t, first, length);
            // Written out rather than std::clamp: keys read from a file need not be in order.
            if (wrapped < first)
                wrapped = first;
            if (wrapped > last)
                wrapped = last;
            FindIndexForSampling(m_Cache, wrapped, left, right);
            CalculateCacheData(m_Cache, left, right, t - wrapped);
        }
        else if (m_PostInfinity == kCurveWrapPingPong)
            return EvaluateWithoutCache(t);
        else
            SetConstantCache(m_Cache, last, kInfinity, m_Curve.back().value);
    }
    else if (t >= first)
    {
        FindIndexForSampling(m_Cache, t, left, right);
        CalculateCacheData(m_Cache, left, right, 0.0f);
    }
    else
    {
        if (m_PreInfinity == kCurveWrapRepeat)
        {
            const float wrapped = RepeatTime(t, first, length);
            FindIndexForSampling(m_Cache, wrapped, left, right);
            CalculateCacheData(m_Cache, left, right, t - wrapped);
        }
        else if (m_PreInfinity == kCurveWrapPingPong)
            return EvaluateWithoutCache(t);
        else
            SetConstantCache(m_Cache, t - kClampCacheReach, first, m_Curve.front().value);
    }
    return EvaluateCache(m_Cache, t);
}

template<class T>
T AnimationCurveTpl<T>::EvaluateClamp(float t)
{
    const int count = GetKeyCount();
    if (count == 0)
        return T{};
    if (count == 1)
        return m_Curve[0].value;
    if (t >= m_ClampCache.start && t < m_ClampCache.end)
        return EvaluateCache(m_ClampCache, t);

    const float first = m_Curve.front().time;
    const float last = m_Curve.back().time;
    if (t > last)
        SetConstantCache(m_ClampCache, last, kInfinity, m_Curve.back().value);
    else if (t < first)
        SetConstantCache(m_ClampCache, t - kClampCacheReach, first, m_Curve.front().value);
    else
    {
        int left = 0, right = 0;
        FindIndexForSampling(m_ClampCache, t, left, right);
        CalculateCacheData(m_ClampCache, left, right, 0.0f);
    }
    return EvaluateCache(m_ClampCache, t);
}

template<class T>
float AnimationCurveTpl<T>::WrapTime(float t) const
{
    if (m_Curve.empty())
        return t;
    const float first = m_Curve.front().time;
    const float last = m_Curve.back().time;
    const float length = last - first;
    int32_t mode;
    float clampTo;
    if (t < first)
    {
        mode = m_PreInfinity;
        clampTo = first;
    }
    else if (t > last)
    {
        mode = m_PostInfinity;
        clampTo = last;
    }
    else
        return t;

    if (mode == kCurveWrapRepeat)
        return RepeatTime(t, first, length);
    if (mode == kCurveWrapPingPong)
        return PingPongTime(t, first, length);
    return clampTo;
}

template<class T>
T AnimationCurveTpl<T>::EvaluateWithoutCache(float t) const
{
    const int count = GetKeyCount();
    if (count == 0)
        return T{};
    if (count == 1)
        return m_Curve[0].value;

    const float wrapped = WrapTime(t);
    int left = 0, right = 0;
    FindIndexForSampling(m_Cache, wrapped, left, right);
    const KeyframeType& l = m_Curve[size_t(left)];
    const KeyframeType& r = m_Curve[size_t(right)];

    const float dx = r.time - l.time;
    const float s = dx != 0.0f ? (wrapped - l.time) / dx : 0.0f;
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h10 = s3 - 2.0f * s2 + s;
    const float h01 = 3.0f * s2 - 2.0f * s3;
    const float h11 = s3 - s2;
    const bool anyStep = AnyComponentIsStep(l, r);

    T result{};
    for (int i = 0; i < kComponentCount<T>; ++i)
    {
        const bool step = kStepHoldsAllComponents<T> ? anyStep : SegmentIsStep(l, r, i);
        if (step)
        {
            Component(result, i) = Component(l.value, i);
            continue;
        }
        const float m1 = dx != 0.0f ? dx * Component(l.outSlope, i) : 0.0f;
        const float m2 = dx != 0.0f ? dx * Component(r.inSlope, i) : 0.0f;
        Component(result, i) = Component(l.value, i) * h00 + m1 * h10 + m2 * h11 + Component(r.value, i) * h01;
    }
    return result;
}

template<class T>
int AnimationCurveTpl<T>::FindSegment(float t) const
{
    const int count = GetKeyCount();
    if (count < 2 || t <= m_Curve.front().time || t >= m_Curve.back().time)
        return -1;
    return std::clamp(CountKeysBefore(t) - 1, 0, count - 2);
}

template<class T>
int AnimationCurveTpl<T>::FindSegment(int hint, float t) const
{
    const int count = GetKeyCount();
    if (count < 2)
        return -1;
    if (hint >= 0 && hint < count)
    {
        const float hintTime = m_Curve[size_t(hint)].time;
        if (t > hintTime && hint + 3 < count)
        {
            for (int j = 0; j < 3; ++j)
            {
                if (t < m_Curve[size_t(hint + j + 1)].time)
                    return hint + j;
            }
        }
        else if (t <= hintTime && hint - 3 >= 0)
        {
            for (int k = hint - 1; k >= hint - 3; --k)
            {
                if (m_Curve[size_t(k)].time < t)
                    return k;
            }
        }
    }
    return std::clamp(CountKeysBefore(t) - 1, 0, count - 2);
}

template struct AnimationCurveCache<float>;
template struct AnimationCurveCache<Vector3f>;
template struct AnimationCurveCache<Quaternionf>;
template class AnimationCurveTpl<float>;
template class AnimationCurveTpl<Vector3f>;
template class AnimationCurveTpl<Quaternionf>;

// Classes that embed a curve call its transfer routine from their own, with these passes.
#define INSTANTIATE_CURVE_TRANSFER(Value)                                                        \
    template void AnimationCurveTpl<Value>::Transfer<SerializedWriter>(SerializedWriter&);       \
    template void AnimationCurveTpl<Value>::Transfer<SerializedReader>(SerializedReader&);       \
    template void AnimationCurveTpl<Value>::Transfer<SerializedSwapReader>(SerializedSwapReader&); \
    template void AnimationCurveTpl<Value>::Transfer<TypeTreeBuilder>(TypeTreeBuilder&);         \
    template void AnimationCurveTpl<Value>::Transfer<PPtrRemapper>(PPtrRemapper&);               \
    template void AnimationCurveTpl<Value>::Transfer<TypeTreeReader>(TypeTreeReader&);

INSTANTIATE_CURVE_TRANSFER(float)
INSTANTIATE_CURVE_TRANSFER(Vector3f)
INSTANTIATE_CURVE_TRANSFER(Quaternionf)
