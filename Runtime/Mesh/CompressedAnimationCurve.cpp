/*
 * Packs a rotation curve into bit vectors and rebuilds it. PackFrom turns key times into integer
 * deltas, then packs the values, then the slopes as one flat float list whose length alone tells
 * whether out-slopes were stored. UnpackTo validates the item counts first, rebuilds the keys in a
 * local vector and hands them to the curve at the end. PackKeyTimes and UnpackKeyTimes are
 * inverses up to rounding and the shift of negative times.
 */
#include "Runtime/Mesh/CompressedAnimationCurve.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Runtime/Core/Log.h"
#include "Runtime/Serialize/TransferFunctions.h"

namespace
{
constexpr int kCompressedCurveSlopeBits = 6;

// Exact comparison: slopes that differ in the last bit, or contain a NaN, count as different and
// make PackFrom store both sets.
bool CompressedCurveSlopesEqual(const Quaternionf& a, const Quaternionf& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

void CompressedCurveAppend(std::vector<float>& values, const Quaternionf& q)
{
    values.insert(values.end(), {q.x, q.y, q.z, q.w});
}
}

void PackKeyTimes(PackedBitVectorInt& times, const QuaternionAnimationCurve& curve)
{
    const std::vector<QuaternionKeyframe>& keys = curve.GetKeys();
    // Starting from 0 means positive times keep their offset and only negative ones shift the
    // curve. Times -0.5, 0 and 0.25 give base -0.5, hundredths 0, 50 and 75, and deltas 0, 50 and
    // 25.
    float base = 0.0f;
    for (const QuaternionKeyframe& key : keys)
        base = std::min(base, key.time);
    std::vector<uint32_t> deltas;
    deltas.reserve(keys.size());
    uint32_t previous = 0;
    for (const QuaternionKeyframe& key : keys)
    {
        // Hundredths of a second; times beyond what 32 bits count are clipped.
        const double hundredths = std::floor(double((key.time - base) * 100.0f));
        const uint32_t quantised = hundredths >= 4294967295.0 ? UINT32_MAX : hundredths > 0.0 ? uint32_t(hundredths) : 0u;
        // Should a time be smaller than the one before it, the unsigned difference wraps; the
        // 32-bit sum in UnpackKeyTimes wraps back to the same value.
        deltas.push_back(quantised - previous);
        previous = quantised;
    }
    times.PackFrom(deltas.data(), int(deltas.size()));
}

void UnpackKeyTimes(const PackedBitVectorInt& times, std::vector<QuaternionKeyframe>& keys)
{
    std::vector<uint32_t> deltas(times.m_NumItems);
    times.UnpackTo(deltas.data());
    keys.assign(deltas.size(), QuaternionKeyframe());
    uint32_t sum = 0;
    for (size_t i = 0; i < deltas.size(); ++i)
    {
        sum += deltas[i];
        // Hundredths to seconds in double precision: in single precision a time such as 0.05 would
        // come back one step below the value stored.
        keys[i].time = float(double(sum) * 0.01);
    }
}

void CompressedAnimationCurve::PackFrom(const QuaternionAnimationCurve& curve, const std::string& path)
{
    const std::vector<QuaternionKeyframe>& keys = curve.GetKeys();
    PackKeyTimes(m_Times, curve);

    std::vector<Quaternionf> values;
    values.reserve(keys.size());
    bool outEqualsIn = true;
    for (const QuaternionKeyframe& key : keys)
    {
        values.push_back(key.value);
        outEqualsIn = outEqualsIn && CompressedCurveSlopesEqual(key.inSlope, key.outSlope);
    }
    m_Values.PackFrom(values.data(), int(values.size()));

    std::vector<float> slopes;
    slopes.reserve(keys.size() * 8);
    for (const QuaternionKeyframe& key : keys)
        CompressedCurveAppend(slopes, key.inSlope);
    // The in-slopes of all keys come first and the out-slopes follow as a second block, giving 4
    // or 8 floats per key. UnpackTo tells the two forms apart by that count.
    if (!outEqualsIn)
    {
        for (const QuaternionKeyframe& key : keys)
            CompressedCurveAppend(slopes, key.outSlope);
    }
    m_Slopes.PackFrom(slopes.data(), 1, sizeof(float), int(slopes.size()), kCompressedCurveSlopeBits, false);

    m_PreInfinity = curve.GetPreInfinityInternal();
    m_PostInfinity = curve.GetPostInfinityInternal();
    m_Path = path;
}

bool CompressedAnimationCurve::UnpackTo(QuaternionAnimationCurve& curve, std::string& path) const
{
    // With zero bits per item a count needs no bytes: only the values, four bytes each, bound the
    // number of keys by the data actually stored.
    if (!m_Times.IsWellFormed() || !m_Values.IsWellFormed() || !m_Slopes.IsWellFormed() || m_Times.m_NumItems > m_Values.m_NumItems ||
        m_Slopes.m_NumItems > 8ull * m_Values.m_NumItems)
    {
        ErrorString("Corrupt compressed rotation curve");
        return false;
    }
    std::vector<QuaternionKeyframe> keys;
    UnpackKeyTimes(m_Times, keys);

    const size_t N = m_Values.m_NumItems;
    std::vector<Quaternionf> values(N);
    m_Values.UnpackTo(values.data());
    // There may be fewer key times than values; the surplus values are dropped.
    for (size_t i = 0; i < std::min(N, keys.size()); ++i)
        keys[i].value = values[i];

    std::vector<float> slopes(m_Slopes.m_NumItems);
    m_Slopes.UnpackTo(slopes.data(), 1, sizeof(float), 0, -1);
    const bool both = slopes.size() == 8 * N;
    auto slopeAt = [&](size_t first) {
        // A slope that would run past the stored floats reads as zero, so a short slope vector
        // cannot cause a read out of bounds.
        return first + 3 < slopes.size() ? Quaternionf(slopes[first], slopes[first + 1], slopes[first + 2], slopes[first + 3])
                                         : Quaternionf(0, 0, 0, 0);
    };
    for (size_t i = 0; i < keys.size(); ++i)
    {
        keys[i].inSlope = slopeAt(4 * i);
        // Out-slopes begin at float 4 * N. With N = 2 and 16 floats, key 1 takes its in-slope from
        // floats 4 to 7 and its out-slope from 12 to 15.
        keys[i].outSlope = both ? slopeAt(4 * N + 4 * i) : keys[i].inSlope;
    }

    // The outputs are first touched here, after the check that can fail.
    curve.Assign(keys.data(), keys.data() + keys.size());
    curve.SetPreInfinityInternal(m_PreInfinity);
    curve.SetPostInfinityInternal(m_PostInfinity);
    path = m_Path;
    return true;
}

template<class TransferFunction>
void CompressedAnimationCurve::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Path, "m_Path");
    // The path pads to 4 bytes like every stored text, so the packed vectors start aligned.
    transfer.Align();
    transfer.Transfer(m_Times, "m_Times");
    transfer.Transfer(m_Values, "m_Values");
    transfer.Transfer(m_Slopes, "m_Slopes");
    transfer.Transfer(m_PreInfinity, "m_PreInfinity");
    transfer.Transfer(m_PostInfinity, "m_PostInfinity");
}

INSTANTIATE_TRANSFER_ROUTINE(CompressedAnimationCurve)
