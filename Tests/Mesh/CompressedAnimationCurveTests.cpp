/*
 * Packs rotation curves and unpacks them again to see what the lossy form keeps: key times in
 * hundredths of a second counted from the first key, values and slopes to within a small step, the
 * two wrap modes and the path. The key time functions are also called on their own. The last test
 * damages a packed curve in several ways and expects a refusal, one error and untouched outputs.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Mesh/CompressedAnimationCurve.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Makes one key per time. Rotations alternate between identity and a turn about Y, and slopes
// change with the index. Without equalSlopes the two sides differ in every key, even the first,
// where s is 0, because z and w differ too.
QuaternionAnimationCurve CurveTestMake(const std::vector<float>& times, bool equalSlopes)
{
    std::vector<QuaternionKeyframe> keys;
    for (size_t i = 0; i < times.size(); ++i)
    {
        const float s = 0.1f * float(i);
        const Quaternionf in(s, -s, 0.5f, 0.25f);
        const Quaternionf out = equalSlopes ? in : Quaternionf(-s, s, -0.5f, 0.75f);
        keys.emplace_back(times[i], i % 2 == 0 ? Quaternionf(0, 0, 0, 1) : Quaternionf(0, 0.6f, 0, 0.8f), in, out);
    }
    QuaternionAnimationCurve curve;
    curve.Assign(keys.data(), keys.data() + keys.size());
    // Two different modes, so that mixing up the two ends would show.
    curve.SetPreInfinityInternal(kCurveWrapRepeat);
    curve.SetPostInfinityInternal(kCurveWrapPingPong);
    return curve;
}
}

TEST(CompressedAnimationCurve, KeyTimesComeBackInHundredthsFromZero)
{
    const QuaternionAnimationCurve curve = CurveTestMake({-0.5f, 0.0f, 1.0f}, true);
    PackedBitVectorInt times;
    PackKeyTimes(times, curve);
    std::vector<uint32_t> deltas(times.m_NumItems);
    times.UnpackTo(deltas.data());
    // Each entry is the step from the key before: 0 for the first, 50 from -0.5 to 0, then 100
    // from 0 to 1. The starting time of -0.5 is lost, so the curve comes back at 0, 0.5 and 1.5.
    EXPECT_EQ(deltas, (std::vector<uint32_t>{0, 50, 100}));
    std::vector<QuaternionKeyframe> keys;
    UnpackKeyTimes(times, keys);
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_FLOAT_EQ(keys[0].time, 0.0f);
    EXPECT_FLOAT_EQ(keys[1].time, 0.5f);
    EXPECT_FLOAT_EQ(keys[2].time, 1.5f);

    // Hundredths become the nearest float of their value in seconds, not a step below it.
    PackKeyTimes(times, CurveTestMake({0.0f, 0.05f, 0.1f, 0.33f}, true));
    UnpackKeyTimes(times, keys);
    ASSERT_EQ(keys.size(), 4u);
    // Exact comparison on purpose: EXPECT_FLOAT_EQ would let a neighbouring float pass.
    EXPECT_EQ(keys[1].time, 0.05f);
    EXPECT_EQ(keys[2].time, 0.1f);
    EXPECT_EQ(keys[3].time, 0.33f);
}

TEST(CompressedAnimationCurve, SlopesAreStoredOnceWhenBothSidesAgree)
{
    for (bool equalSlopes : {true, false})
    {
        const QuaternionAnimationCurve curve = CurveTestMake({0.0f, 0.25f, 2.0f, 3.5f}, equalSlopes);
        CompressedAnimationCurve packed;
        packed.PackFrom(curve, "Root/Arm");
        EXPECT_EQ(packed.m_Values.m_NumItems, 4u);
        // Four keys of four components make 16 slopes, and twice that when the outgoing side has
        // to be stored as well.
        EXPECT_EQ(packed.m_Slopes.m_NumItems, equalSlopes ? 16u : 32u);
        EXPECT_EQ(packed.m_Slopes.m_BitSize, 6);

        QuaternionAnimationCurve back;
        std::string path;
        ASSERT_TRUE(packed.UnpackTo(back, path));
        EXPECT_EQ(path, "Root/Arm");
        EXPECT_EQ(back.GetPreInfinityInternal(), kCurveWrapRepeat);
        EXPECT_EQ(back.GetPostInfinityInternal(), kCurveWrapPingPong);
        ASSERT_EQ(back.GetKeyCount(), 4);
        for (int i = 0; i < 4; ++i)
        {
            const QuaternionKeyframe& a = back.GetKey(i);
            const QuaternionKeyframe& e = curve.GetKey(i);
            EXPECT_NEAR(a.time, e.time, 0.01f);
            EXPECT_NEAR(a.value.y, e.value.y, 0.005f);
            EXPECT_NEAR(a.value.w, e.value.w, 0.005f);
            // Six bits over the slopes' range (1.5): steps of 1.5 / 63.
            EXPECT_NEAR(a.inSlope.z, e.inSlope.z, 0.03f);
            EXPECT_NEAR(a.outSlope.z, e.outSlope.z, 0.03f);
            EXPECT_NEAR(a.outSlope.w, e.outSlope.w, 0.03f);
        }
    }
}

TEST(CompressedAnimationCurve, DataThatCannotBackItsKeysChangesNothing)
{
    const QuaternionAnimationCurve source = CurveTestMake({0.0f, 1.0f}, true);
    CompressedAnimationCurve good;
    good.PackFrom(source, "p");
    const struct
    {
        const char* name;
        void (*apply)(CompressedAnimationCurve&);
    } damages[] = {
        {"more times than values", [](CompressedAnimationCurve& c) {
             // Items of zero bits need no bytes, so the empty data agrees with this huge count.
             // Only comparing it with the number of values exposes it.
             c.m_Times.m_NumItems = 0x40000000;
             c.m_Times.m_BitSize = 0;
             c.m_Times.m_Data.clear();
         }},
        {"values without their bytes", [](CompressedAnimationCurve& c) { c.m_Values.m_Data.pop_back(); }},
        {"slopes without their bytes", [](CompressedAnimationCurve& c) { c.m_Slopes.m_NumItems += 40; }},
    };
    for (const auto& damage : damages)
    {
        // A fresh copy for each case keeps the damages from adding up.
        CompressedAnimationCurve broken = good;
        damage.apply(broken);
        // Three keys, where the packed source has two, and a path of its own: a partial write to
        // either output would show.
        QuaternionAnimationCurve curve = CurveTestMake({0.0f, 1.0f, 2.0f}, true);
        std::string path = "kept";
        LogCapture log;
        EXPECT_FALSE(broken.UnpackTo(curve, path)) << damage.name;
        EXPECT_EQ(log.Count("Corrupt compressed rotation curve"), 1u) << damage.name;
        EXPECT_EQ(curve.GetKeyCount(), 3) << damage.name;
        EXPECT_EQ(path, "kept");
    }
}
