// Sampling a clip's streamed, dense and constant curves.
#include <cstring>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/SkeletalAnimation/Allocator.h"
#include "Runtime/SkeletalAnimation/ClipMuscleConstant.h"
#include "Runtime/SkeletalAnimation/ClipSampling.h"

namespace
{
// Samples a small hand-made clip through EvaluateClipCurve and EvaluateClip and compares the
// results with values worked out by hand. The streamed keys are raw 32-bit words, so Word copies a
// float's bits to let times and coefficients sit beside plain integers. The fixture's clip points
// at the fixture's own arrays, and its key cache is made once they are in place. That cache
// carries state from one sample to the next, so the order of the sampled times matters.
uint32_t Word(float value)
{
    uint32_t word;
    std::memcpy(&word, &value, sizeof(word));
    return word;
}

// Two streamed curves (curve 0 rises 2 per second from 0 at time 0 and holds 5 from time 1; curve 1 is
// constant 3), three dense curves at 10 frames a second from time 0.5, and one constant curve of 9.
class ClipSamplingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each block is a time, a key count and five words a key: the curve, then the coefficients
        // from the cubic one down to the constant. Curve 0 at time 0.25 gives 2 * 0.25 + 0 = 0.5.
        // The last block has no keys and a time later than any sampled here.
        words = {Word(0.0f), 2, 0, Word(0.0f), Word(0.0f), Word(2.0f), Word(0.0f), 1, Word(0.0f), Word(0.0f), Word(0.0f), Word(3.0f),
                 Word(1.0f), 1, 0, Word(0.0f), Word(0.0f), Word(0.0f), Word(5.0f), Word(std::numeric_limits<float>::max()), 0};
        // The clip refers to this storage without owning it, so neither vector may grow after
        // this.
        clip.m_StreamedClip.data.data.Set(words.data());
        clip.m_StreamedClip.data.count = uint32_t(words.size());
        clip.m_StreamedClip.curveCount = 2;
        // Values lie frame by frame: curves 0, 1 and 2 of the first frame, then of the second.
        dense = {0.0f, 10.0f, 20.0f, 1.0f, 11.0f, 21.0f};
        clip.m_DenseClip.m_FrameCount = 2;
        clip.m_DenseClip.m_CurveCount = 3;
        clip.m_DenseClip.m_SampleRate = 10.0f;
        clip.m_DenseClip.m_BeginTime = 0.5f;
        clip.m_DenseClip.m_SampleArray.data.Set(dense.data());
        clip.m_DenseClip.m_SampleArray.count = uint32_t(dense.size());
        constant = 9.0f;
        clip.m_ConstantClip.data.data.Set(&constant);
        clip.m_ConstantClip.data.count = 1;
        cache = CreateClipKeyCache(clip, clip.GetCurveCount(), allocator);
    }
    void TearDown() override { DestroyClipKeyCache(cache, allocator); }

    skarvel::memory::SkarvelAllocator allocator{kMemAnimation};
    std::vector<uint32_t> words;
    std::vector<float> dense;
    float constant = 0.0f;
    Clip clip;
    ClipKeyCache* cache = nullptr;
};

TEST_F(ClipSamplingTest, CurvesAreNumberedStreamedThenDenseThenConstant)
{
    EXPECT_EQ(clip.GetCurveCount(), 6u);
    EXPECT_EQ(EvaluateClipCurve(clip, 0.25f, *cache, 0), 0.5f);
    EXPECT_EQ(EvaluateClipCurve(clip, 0.25f, *cache, 1), 3.0f);
    EXPECT_EQ(EvaluateClipCurve(clip, 0.5f, *cache, 2), 0.0f) << "the first dense curve";
    EXPECT_EQ(EvaluateClipCurve(clip, 0.5f, *cache, 5), 9.0f) << "the constant";
    std::vector<float> all(6);
    EvaluateClip(clip, 1.5f, *cache, all.data());
    EXPECT_EQ(all, (std::vector<float>{5.0f, 3.0f, 1.0f, 11.0f, 21.0f, 9.0f})) << "after the dense clip's last frame it holds the last";
}

TEST_F(ClipSamplingTest, SamplingBackwardsReplaysTheStreamAndRepeatedTimesChangeNothing)
{
    EvaluateClipCurve(clip, 1.0f, *cache, 0);
    const int32_t afterSecondBlock = cache->nextBlock;
    EXPECT_EQ(EvaluateClipCurve(clip, 1.0f, *cache, 0), 5.0f);
    EXPECT_EQ(cache->nextBlock, afterSecondBlock);
    // The first segment gives 2 * 0.5 = 1; the key left from time 1 would still give 5.
    EXPECT_EQ(EvaluateClipCurve(clip, 0.5f, *cache, 0), 1.0f) << "a rewind gives what a fresh cache gives";
    ClipKeyCache* fresh = CreateClipKeyCache(clip, clip.GetCurveCount(), allocator);
    EXPECT_EQ(EvaluateClipCurve(clip, 0.5f, *fresh, 0), 1.0f);
    DestroyClipKeyCache(fresh, allocator);
}

TEST_F(ClipSamplingTest, DenseCurvesExtrapolateOneFrameBeforeTheirStartThenHold)
{
    struct Case
    {
        float time, expected;
    };
    // Time 0.45 is frame (0.45 - 0.5) * 10 = -0.5, so the line through both frames continues down
    // to -0.5. Time 0.3 is frame -2, too far back, and the first value holds.
    for (const Case& c : {Case{0.45f, -0.5f}, Case{0.3f, 0.0f}, Case{0.55f, 0.5f}, Case{0.9f, 1.0f}})
        EXPECT_NEAR(EvaluateClipCurve(clip, c.time, *cache, 2), c.expected, 1e-5f) << c.time;
}

TEST(ClipKeyCacheTest, AClipWithoutStreamedCurvesHasNoKeys)
{
    skarvel::memory::SkarvelAllocator allocator{kMemAnimation};
    Clip clip;
    ClipKeyCache* cache = CreateClipKeyCache(clip, 0, allocator);
    EXPECT_EQ(cache->keys, nullptr);
    EXPECT_EQ(cache->keyCount, 0u);
    DestroyClipKeyCache(cache, allocator);
}
} // namespace
