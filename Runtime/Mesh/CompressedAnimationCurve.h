#pragma once
#include <cstdint>
#include <string>

#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Mesh/PackedBitVector.h"

// A rotation curve with its path in packed form, as animation clips store their compressed rotation
// curves: key times in hundredths of a second (deltas), values as packed quaternions, slopes
// quantised to 6 bits.
class CompressedAnimationCurve
{
public:
    std::string m_Path;
    PackedBitVectorInt m_Times;
    PackedBitVectorQuat m_Values;
    PackedBitVectorFloat m_Slopes;
    int32_t m_PreInfinity = 0;
    int32_t m_PostInfinity = 0;

    // The in-slopes alone are stored when every key's out-slope equals its in-slope, else both.
    void PackFrom(const QuaternionAnimationCurve& curve, const std::string& path);
    // Replaces the curve's keys (times from 0: a first key before 0 comes back shifted to 0), its
    // wrap modes, and gives the path. Packed vectors that do not hold the bytes their items need, or
    // more key times than values, report "Corrupt compressed rotation curve" and change nothing.
    bool UnpackTo(QuaternionAnimationCurve& curve, std::string& path) const;

    static const char* GetTypeString() { return "CompressedAnimationCurve"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// m_Times: per key ⌊(time − min(0, first time)) × 100⌋, stored as the difference to the previous one.
void PackKeyTimes(PackedBitVectorInt& times, const QuaternionAnimationCurve& curve);
// As many keys as times holds items, key i at the sum of the first i + 1 deltas × 0.01; values
// and slopes zero.
void UnpackKeyTimes(const PackedBitVectorInt& times, std::vector<QuaternionKeyframe>& keys);
