// The particle buffer, the random generator and the space conversion the modules share.
#include <gtest/gtest.h>

#include <vector>

#include "ParticleTestSupport.h"
#include "Runtime/Particles/ParticleBuffer.h"
#include "Runtime/Particles/ParticleRandom.h"
#include "Runtime/Particles/ParticleSystemState.h"

namespace
{
TEST(ParticleRandom, SeedsByTheWrapAroundRuleAndDrawsUpToExactlyOne)
{
    ParticleRandom random;
    random.Seed(0);
    // Each state word is the previous one times 1812433253 plus 1, wrapped to 32 bits: 0 gives 1,
    // 1 gives 1812433254, and w repeats the rule on z.
    EXPECT_EQ(random.x, 0u);
    EXPECT_EQ(random.y, 1u);
    EXPECT_EQ(random.z, 1812433254u);
    EXPECT_EQ(random.w, 1812433253u * 1812433254u + 1u);
    // The range is closed at both ends, so code that scales a drawn float into an index must cope
    // with exactly 1.
    EXPECT_EQ(ParticleRandom::ToFloat(0x7FFFFFu), 1.0f) << "the largest masked value gives exactly 1";
    EXPECT_EQ(ParticleRandom::ToFloat(0xFF800000u), 0.0f) << "only the low 23 bits count";
    EXPECT_EQ(ParticleRandom::ToByte(0xFFFFFFFFu), 255u);
    EXPECT_EQ(ParticleRandom::ToByte(0x00007FFFu), 0u);

    // The k-th value of a stream is the k-th output of a generator seeded with seed + offset.
    ParticleRandom stream(7u + ParticleStreams::kSize);
    const float first = stream.NextFloat();
    const float second = stream.NextFloat();
    // Without a third argument the first value is returned; the argument counts from 1, so 2 gives
    // the second output.
    EXPECT_EQ(ParticleStreamFloat(7u, ParticleStreams::kSize), first);
    EXPECT_EQ(ParticleStreamFloat(7u, ParticleStreams::kSize, 2), second);
    EXPECT_NE(ParticleStreamFloat(7u, ParticleStreams::kRotation), first) << "another stream, other values";
    // The offset is a negative number in unsigned form: adding it to a seed wraps around and
    // subtracts 1767223837.
    EXPECT_EQ(ParticleStreams::kStartSpeed, 0u - 1767223837u);
}

TEST(ParticleRandom, AutomaticSeedsCountUpFrom4920)
{
    // The counter is shared by the whole process, so the expected 4920 holds only straight after a
    // reset.
    ResetAutoRandomSeedForTests();
    EXPECT_EQ(NextAutoRandomSeed(), 4920u);
    EXPECT_EQ(NextAutoRandomSeed(), 4921u);
}

TEST(ParticleBuffer, KillingMovesTheLastParticleIntoTheHole)
{
    ParticleBuffer buffer;
    FillParticles(buffer, 3);
    // Killing particle 0 of three: particle 2 takes its place and is looked at next.
    buffer.CopyParticle(0, 2);
    // The copy has to come first, because shrinking drops the last particle, which is the source.
    // Positions 0, 1, 2 become 2, 1.
    buffer.Resize(2);
    ASSERT_EQ(buffer.Count(), 2u);
    EXPECT_EQ(buffer.position[0].x, 2.0f);
    EXPECT_EQ(buffer.randomSeed[0], 2u);
    EXPECT_EQ(buffer.position[1].x, 1.0f);
    // The last particle onto itself copies nothing of value.
    buffer.CopyParticle(1, 1);
    buffer.Resize(1);
    EXPECT_EQ(buffer.Count(), 1u);
    EXPECT_EQ(buffer.position[0].x, 2.0f);
}

TEST(ParticleBuffer, OptionalArraysSwitchOnOnceAndFollowTheCount)
{
    ParticleBuffer buffer;
    FillParticles(buffer, 5);
    // Switched on after the fill, the array must take the current count of 5 and the default axis
    // by itself.
    buffer.EnableAxisOfRotation();
    ASSERT_EQ(buffer.axisOfRotation.size(), 5u);
    for (const Vector3f& axis : buffer.axisOfRotation)
        EXPECT_EQ(axis, Vector3f(0.0f, 1.0f, 0.0f));
    // A value other than the default shows whether the second switch-on writes the array again.
    buffer.axisOfRotation[0] = Vector3f(1.0f, 0.0f, 0.0f);
    buffer.EnableAxisOfRotation();
    EXPECT_EQ(buffer.axisOfRotation[0], Vector3f(1.0f, 0.0f, 0.0f)) << "a second switch-on changes nothing";

    buffer.SetEmitAccumulatorCount(1);
    // The first index picks the accumulator, the second the particle.
    buffer.emitAccumulator[0][3] = 0.5f;
    buffer.SetEmitAccumulatorCount(2);
    EXPECT_EQ(buffer.emitAccumulator[0][3], 0.5f) << "only the new accumulator is zeroed";
    EXPECT_EQ(buffer.emitAccumulator[1].size(), 5u);
    EXPECT_EQ(buffer.emitAccumulator[1][3], 0.0f);

    buffer.Resize(8);
    EXPECT_EQ(buffer.axisOfRotation.size(), 8u);
    EXPECT_EQ(buffer.emitAccumulator[1].size(), 8u);
    EXPECT_TRUE(buffer.rotationalSpeed.empty()) << "switched off, never sized";

    buffer.SetUsesCollisionEvents(true);
    buffer.PushCollisionEvent(ParticleCollisionEvent{{}, {}, {}, 1, 9});
    // Receiver 9 is pushed before receiver 3, so the check on the first event passes only if the
    // sort really reorders them.
    buffer.PushCollisionEvent(ParticleCollisionEvent{{}, {}, {}, 2, 3});
    buffer.SortCollisionEvents();
    EXPECT_EQ(buffer.CurrentCollisionEvents()[0].receiverInstanceID, 3);
    // The swap turns the events just gathered into the previous ones and leaves an empty array for
    // new ones.
    buffer.SwapCollisionEventBuffers();
    EXPECT_EQ(buffer.PreviousCollisionEvents().size(), 2u);
    EXPECT_TRUE(buffer.CurrentCollisionEvents().empty());
    buffer.SetUsesCollisionEvents(false);
    EXPECT_TRUE(buffer.PreviousCollisionEvents().empty()) << "turning events off empties both arrays";
}

TEST(ParticleBuffer, MergingAppendsAndAViewReadsTheCallersBlock)
{
    ParticleBuffer main;
    main.EnableRotationalSpeed();
    FillParticles(main, 2);
    ParticleBuffer pending;
    FillParticles(pending, 3);
    pending.position[2] = Vector3f(7.0f, 7.0f, 7.0f);
    // Pending particles 0 to 2 land at 2 to 4, behind the two already there, and the source is
    // left empty.
    main.MergeFrom(pending);
    ASSERT_EQ(main.Count(), 5u);
    EXPECT_EQ(pending.Count(), 0u);
    EXPECT_EQ(main.position[4], Vector3f(7.0f, 7.0f, 7.0f));
    EXPECT_EQ(main.rotationalSpeed[4], 0.0f) << "a source without rotational speed gives zeros";

    std::vector<uint8_t> block(4 * ParticleBuffer::kBytesPerParticle);
    ParticleBuffer view;
    // The flag is set before the size is asked for and the view is laid out, so the axis array has
    // its place in the block.
    view.usesAxisOfRotation = true;
    EXPECT_LE(view.ViewBytes(4), block.size());
    view.MakeView(block.data(), 4);
    ASSERT_EQ(view.Count(), 4u);
    // The view has room for four particles, so main's fifth stays out. Main has no axis array, and
    // the view's axes get the default up vector.
    view.AppendRange(main, 0, true, false);
    EXPECT_EQ(view.position[0].x, 0.0f);
    EXPECT_EQ(view.position[3].x, 1.0f) << "main's particle 3 is pending's particle 1";
    EXPECT_EQ(view.axisOfRotation[2], Vector3f(0.0f, 1.0f, 0.0f));
}

TEST(ParticleSpace, ConversionIsNeededOnlyWhenTheSpacesDiffer)
{
    Matrix4x4f localToWorld;
    localToWorld.SetTranslation(Vector3f(3.0f, 0.0f, 0.0f));
    Matrix4x4f m, reverse;
    // The first flag tells whether the simulation runs in world space, the second whether the
    // values are in world space. Equal flags give false and an identity matrix.
    EXPECT_FALSE(SimulationSpaceMatrix(true, true, localToWorld, m));
    EXPECT_TRUE(m.IsIdentity());
    EXPECT_FALSE(SimulationSpaceMatrix(false, false, localToWorld, m));
    ASSERT_TRUE(SimulationSpaceMatrix(true, false, localToWorld, m));
    EXPECT_EQ(m.GetPosition().x, 3.0f) << "world simulation of local values: local to world";
    ASSERT_TRUE(SimulationSpaceMatrices(false, true, localToWorld, m, reverse));
    EXPECT_EQ(m.GetPosition().x, -3.0f) << "local simulation of world values: the inverse";
    EXPECT_EQ(reverse.GetPosition().x, 3.0f);
}
} // namespace
