// The particle system component: its controls, the frame update's steps and timing, prewarm and the
// closed form, culling, deactivation, the collision budgets and the stored form.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ParticleTestSupport.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Settings/QualitySettings.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Renderers/Renderer.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Time/TimeManager.h"
#include "Tests/Support/LogCapture.h"

namespace
{
using ParticleSystemTest = ParticleTest;

// A system emitting at a rate per second, with particles that live long.
ParticleSystem& Emitting(ParticleTest& test, ParticleSystem& system, float rate)
{
    // Quiet systems start with emission off, so setting the rate alone would emit nothing.
    system.GetEmissionModule().SetEnabled(true);
    system.GetEmissionModule().settings.rate.SetScalar(rate);
    return system;
}

TEST(ParticleSystemSteps, FramesAreCutIntoEqualStepsOfAtMostThirtyMilliseconds)
{
    // The frame is divided by the smallest whole number of steps that keeps each within 0.03: 0.1
    // needs four of 0.025, 0.0301 already needs two of 0.01505, and 0.03 itself stays whole.
    const float cases[][2] = {{0.1f, 0.025f}, {0.03f, 0.03f}, {0.0301f, 0.01505f}, {0.01f, 0.01f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(ParticleSystem::ComputeStepSize(false, c[0]), c[1]) << c[0];
}

TEST_F(ParticleSystemTest, StatesFollowPlayStopPauseAndClear)
{
    ParticleSystem& system = Emitting(*this, MakeQuietSystem(), 100.0f);
    EXPECT_TRUE(system.IsStopped());
    system.Play();
    EXPECT_TRUE(system.IsPlaying());
    // 100 per second over 0.1 s is 10 particles. Each of the four steps owes 2.5, so the total
    // comes out right only if the fraction carries over between steps.
    Frame(0.1f);
    EXPECT_EQ(system.GetParticleCount(), 10u);
    const float time = system.GetRunState().time;

    // Play while playing restarts the cycle and keeps the particles; Pause then Play resumes.
    system.Play();
    EXPECT_EQ(system.GetRunState().time, 0.0f);
    EXPECT_EQ(system.GetParticleCount(), 10u);
    Frame(0.1f);
    system.Pause();
    EXPECT_TRUE(system.IsPaused());
    EXPECT_TRUE(system.IsAlive());
    // An index of -1 means the system is not in the update list, so later frames pass it by.
    EXPECT_EQ(system.GetUpdateListIndex(), -1);
    const float pausedAt = system.GetRunState().time;
    Frame(0.1f);
    EXPECT_EQ(system.GetRunState().time, pausedAt) << "a paused system does not move on";
    system.Play();
    EXPECT_EQ(system.GetRunState().time, pausedAt);
    // The second Play set the time back to 0, so the pause came at about 0.1 and not at the 0.3
    // that an unbroken run would have reached.
    EXPECT_NE(pausedAt, time + 0.2f);

    // Stop lets the particles live on (it still plays while they drain); Clear then empties the
    // system, which stops playing.
    system.Stop();
    EXPECT_TRUE(system.IsPlaying());
    Frame(0.1f);
    const size_t left = system.GetParticleCount();
    EXPECT_GT(left, 0u) << "existing particles outlive Stop";
    system.Clear();
    EXPECT_EQ(system.GetParticleCount(), 0u);
    EXPECT_TRUE(system.IsStopped());
    EXPECT_FALSE(system.IsAlive());
    EXPECT_EQ(system.GetUpdateListIndex(), -1);

    ParticleSystem& paused = MakeQuietSystem("Paused");
    // This system has never played and holds no particles, so the paused state alone keeps it
    // alive.
    paused.Pause();
    EXPECT_TRUE(paused.IsAlive()) << "a paused system without particles is alive";
}

TEST_F(ParticleSystemTest, StartDelayHoldsEmissionAndANonLoopingCycleEnds)
{
    ParticleSystem& delayed = Emitting(*this, MakeQuietSystem("Delayed"), 100.0f);
    delayed.GetSettings().startDelay = 0.5f;
    delayed.Play();
    // Five frames of 0.1 s use up the delay of 0.5 s exactly, which leaves nothing of the fifth
    // frame for emission.
    for (int frame = 1; frame <= 5; ++frame)
    {
        Frame(0.1f);
        EXPECT_EQ(delayed.GetParticleCount(), 0u) << "frame " << frame << " only consumes delay";
    }
    Frame(0.1f);
    EXPECT_GT(delayed.GetParticleCount(), 0u) << "emission starts in the sixth frame";

    ParticleSystem& once = Emitting(*this, MakeQuietSystem("Once"), 100.0f);
    once.GetSettings().looping = false;
    once.GetSettings().lengthInSec = 1.0f;
    // A lifetime shorter than the cycle lets the particles drain within a few frames after
    // emission ends.
    once.GetInitialModule().startLifetime.SetScalar(0.5f);
    once.Play();
    int frames = 0;
    // The cap of 100 frames turns a system that never ends into a failed check instead of an
    // endless loop.
    while (!once.GetRunState().stopEmitting && frames < 100)
    {
        Frame(0.1f);
        ++frames;
    }
    // Forty steps of 0.025 fall short of 1 by a rounding error: the end may come one frame later.
    EXPECT_NEAR(frames, 10, 1) << "emission ends in the step where the time reaches 1";
    // The time is held at the cycle length, without the overshoot of the last step, so an exact
    // comparison works.
    EXPECT_EQ(once.GetRunState().time, 1.0f);
    EXPECT_TRUE(once.IsPlaying()) << "the particles still live";
    // The frame count runs on from the first loop, so both loops share the one cap.
    while (once.GetParticleCount() > 0 && frames < 100)
    {
        Frame(0.1f);
        ++frames;
    }
    EXPECT_FALSE(once.IsPlaying()) << "it stops in the end step of the frame its last particle died";
    EXPECT_EQ(once.GetUpdateListIndex(), -1);

    ParticleSystem& looping = MakeQuietSystem("Looping");
    looping.GetSettings().lengthInSec = 0.25f;
    looping.Play();
    Frame(0.3f);
    EXPECT_EQ(looping.GetRunState().loopCount, 1) << "wrapped once";
    EXPECT_GT(looping.GetRunState().time, 0.0f);
    // 0.3 s in a cycle of 0.25 s leaves about 0.05 s after the wrap; the bound of 0.06 gives room
    // for rounding.
    EXPECT_LT(looping.GetRunState().time, 0.06f);
}

TEST_F(ParticleSystemTest, ParticleLimitAndPlaybackSpeed)
{
    ParticleSystem& system = Emitting(*this, MakeQuietSystem(), 1000.0f);
    system.Play();
    Frame(0.1f);
    ASSERT_EQ(system.GetParticleCount(), 100u);
    // The limit is changed while 100 particles live, so the next emission has to remove 60 of them
    // and not merely add none.
    system.GetInitialModule().maxNumParticles = 40;
    Frame(0.1f);
    EXPECT_EQ(system.GetParticleCount(), 40u) << "lowering the limit truncates at the next emission";
    system.GetInitialModule().maxNumParticles = -1;
    Frame(0.1f);
    // The 40 survivors and the 100 emitted in this frame make 140.
    EXPECT_EQ(system.GetParticleCount(), 140u) << "a negative limit does not limit";

    // Speed 0: nothing happens, not even the bounds.
    system.GetRunState().boundsMax = Vector3f(9.0f, 9.0f, 9.0f);
    system.GetSettings().speed = 0.0f;
    Frame(0.1f);
    EXPECT_EQ(system.GetParticleCount(), 140u);
    EXPECT_EQ(system.GetRunState().boundsMax, Vector3f(9.0f, 9.0f, 9.0f));
}

TEST_F(ParticleSystemTest, EmitMakesAStoppedSystemPlayWithoutEmissionOfItsOwn)
{
    ParticleSystem& system = Emitting(*this, MakeQuietSystem(), 1000.0f);
    // At 0.15 s the particles survive the first frame of 0.1 s and die in the second.
    system.GetInitialModule().startLifetime.SetScalar(0.15f);
    QueryTransform(system.GetGameObject())->SetPosition(Vector3f(1.0f, 2.0f, 3.0f));
    // With this off the particles are simulated in world space, so their stored positions include
    // the transform's position.
    system.GetSettings().moveWithTransform = false;
    // A count of zero or less adds no particles and does not start the system either.
    system.Emit(0);
    system.Emit(-3);
    EXPECT_EQ(system.GetParticleCount(), 0u);
    EXPECT_FALSE(system.IsPlaying());
    system.Emit(5);
    ASSERT_EQ(system.GetParticleCount(), 5u);
    EXPECT_EQ(system.GetParticles().position[0], Vector3f(1.0f, 2.0f, 3.0f)) << "at the transform, in world space";
    EXPECT_TRUE(system.IsPlaying());
    // The emission module is on at 1000 per second, so its own emission would have brought the
    // count to 105.
    Frame(0.1f);
    EXPECT_EQ(system.GetParticleCount(), 5u) << "no emission of its own";
    Frame(0.1f);
    EXPECT_EQ(system.GetParticleCount(), 0u);
    EXPECT_FALSE(system.IsPlaying()) << "it stops when they are gone";
}

TEST_F(ParticleSystemTest, SimulateLeavesThePausedResultOrAStoppedEmptySystem)
{
    ParticleSystem& system = Emitting(*this, MakeQuietSystem(), 10.0f);
    system.GetSettings().looping = false;
    system.GetSettings().lengthInSec = 5.0f;
    system.GetInitialModule().startLifetime.SetScalar(3.0f);
    system.Simulate(10.0f, true);
    EXPECT_TRUE(system.IsStopped()) << "5 + 3 < 10: everything would be dead";
    EXPECT_EQ(system.GetParticleCount(), 0u);

    // A restarted second at 10 per second gives about 10 particles, none of which has reached its
    // lifetime of 3 s. The system ends up paused and outside the update list.
    system.Simulate(1.0f, true);
    EXPECT_TRUE(system.IsPaused());
    EXPECT_NEAR(float(system.GetParticleCount()), 10.0f, 1.0f);
    EXPECT_EQ(system.GetUpdateListIndex(), -1);
    const size_t before = system.GetParticleCount();
    // Another half second adds about five particles to those already there.
    system.Simulate(0.5f, false);
    EXPECT_GT(system.GetParticleCount(), before) << "without restart it goes on from where it was";
    EXPECT_TRUE(system.IsPaused());
}

TEST_F(ParticleSystemTest, PrewarmFillsTheSystemAndReportsTimesTooLargeForTheFixedStep)
{
    ParticleSystem& system = Emitting(*this, MakeQuietSystem(), 20.0f);
    system.GetSettings().prewarm = true;
    system.GetInitialModule().startLifetime.SetScalar(1.0f);
    // Prewarm runs inside Play, so the particles are there before the first frame: 20 per second
    // over a lifetime of 1 s is about 20.
    system.Play();
    EXPECT_EQ(system.GetRunState().time, 0.0f) << "the cycle starts at 0 after the prewarm";
    EXPECT_NEAR(float(system.GetParticleCount()), 20.0f, 2.0f) << "as if it had run for its longest lifetime";
    EXPECT_TRUE(system.IsPlaying());

    // The capture has to exist before the Play that logs the message.
    LogCapture log;
    ParticleSystem& huge = Emitting(*this, MakeQuietSystem("Huge"), 20.0f);
    huge.GetSettings().prewarm = true;
    huge.GetInitialModule().startLifetime.SetScalar(1000000.0f);
    huge.Play();
    EXPECT_EQ(log.Count("Precision issue while prewarming particle system - 'Duration' or 'Start Lifetime' is likely a too large value."),
              1u);
    EXPECT_EQ(huge.GetParticleCount(), 0u);
    // Normal emission would add two particles in this frame; after the failed prewarm it adds
    // none.
    Frame(0.1f);
    EXPECT_EQ(huge.GetParticleCount(), 0u);
    EXPECT_FALSE(huge.IsPlaying()) << "it stops at the end of the frame";
}

TEST_F(ParticleSystemTest, TheClosedFormRecordsAtMostTheLimitAndFollowsTheSteppedResult)
{
    ParticleSystem& closed = Emitting(*this, MakeQuietSystem("Closed"), 100.0f);
    // One second at 100 per second would emit 100 particles, twice the limit, so the closed form
    // has to leave out half of them.
    closed.GetInitialModule().maxNumParticles = 50;
    closed.GetInitialModule().startSpeed.SetScalar(2.0f);
    // The test changes the modules directly, so it refreshes the cached answer itself before
    // relying on it.
    closed.GetRunState().supportsClosedForm = closed.ComputeSupportsClosedForm();
    ASSERT_TRUE(closed.GetRunState().supportsClosedForm);
    closed.Simulate(1.0f, true);
    int32_t recorded = 0;
    for (const EmissionReplayBatch& batch : closed.GetRunState().replayBatches)
        recorded += batch.count;
    EXPECT_LE(recorded, 50);
    EXPECT_EQ(closed.GetParticleCount(), 50u);
    for (size_t i = 0; i < closed.GetParticleCount(); ++i)
    {
        const ParticleBuffer& ps = closed.GetParticles();
        // The remaining lifetime counts down from the start lifetime, so the difference is the
        // particle's age. With the shape off it moves along z, and at speed 2 an age of 0.25 s
        // means z = 0.5.
        const float age = ps.startLifetime[i] - ps.lifetime[i];
        EXPECT_NEAR(ps.position[i].z, 2.0f * age, 1e-3f) << "moved at its start speed for its age";
    }
    // A setting changed by a script stops the closed form until the next restarting Play.
    EXPECT_TRUE(closed.CanUseClosedForm());
    closed.GetRunState().closedFormInvalidated = true;
    EXPECT_FALSE(closed.CanUseClosedForm());
    RendererOf(closed)->SetRenderMode(kParticleRenderStretch);
    // The flag is taken back first, so the render mode is the only thing left that can refuse the
    // closed form.
    closed.GetRunState().closedFormInvalidated = false;
    EXPECT_FALSE(closed.CanUseClosedForm()) << "stretched particles need their velocities";
}

TEST_F(ParticleSystemTest, ACulledSystemCatchesUpInClosedFormWhenSeenAgain)
{
    ParticleSystem& system = Emitting(*this, MakeQuietSystem(), 10.0f);
    system.GetRunState().supportsClosedForm = system.ComputeSupportsClosedForm();
    system.Play();
    // The renderer gets its scene handle when the pending scene updates are flushed; the check
    // below makes sure of it before visibility is changed by hand.
    Renderer::FlushPendingSceneUpdates();
    ASSERT_NE(RendererOf(system)->GetSceneHandle(), kInvalidSceneHandle);
    // The state is set by hand to two full cycles and one second, which makes the catch-up time
    // below predictable.
    system.GetRunState().time = 1.0f;
    system.GetRunState().loopCount = 2;
    system.OnBecameInvisible();
    ASSERT_TRUE(system.GetRunState().culled);
    EXPECT_EQ(system.GetParticleCount(), 0u);
    EXPECT_EQ(system.GetUpdateListIndex(), -1) << "out of the update while unseen";
    // 12.5 s later: simulated for 12.5 + 2 x 5 + 1 = 23.5 s, which ends at 3.5 s into the cycle.
    for (int i = 0; i < 50; ++i)
        Frame(0.25f);
    system.OnBecameVisible();
    EXPECT_FALSE(system.GetRunState().culled);
    EXPECT_TRUE(system.IsPlaying());
    EXPECT_NEAR(system.GetRunState().time, 3.5f, 0.05f);
    EXPECT_GT(system.GetParticleCount(), 0u);
    // Becoming visible also puts the system back into the update list, so later frames step it
    // normally.
    EXPECT_GE(system.GetUpdateListIndex(), 0);
}

TEST_F(ParticleSystemTest, AnInactiveGameObjectLeavesTheUpdate)
{
    ParticleSystem& system = Emitting(*this, MakeQuietSystem(), 100.0f);
    system.Play();
    Frame(0.1f);
    ASSERT_GT(system.GetParticleCount(), 0u);
    system.GetGameObject().SetActive(false);
    EXPECT_EQ(system.GetParticleCount(), 0u) << "deactivation clears the system";
    EXPECT_TRUE(system.IsStopped());
    EXPECT_EQ(system.GetUpdateListIndex(), -1);
    system.GetGameObject().SetActive(true);
}

TEST_F(ParticleSystemTest, WorldCollisionBudgetsShareTheQualityLevelsRaycasts)
{
    // The fixture installs only a time manager, so this test brings its own quality settings and
    // puts them in the global slot the budgets are read from.
    auto* quality = static_cast<QualitySettings*>(ProduceObject(ClassIDs::QualitySettings, 0, kMemBaseObject, kCreateObjectDefault));
    quality->ResetToDefaults();
    SetGlobalManager(kQualitySettingsSlot, quality);
    quality->GetLevelsForEditing()[size_t(quality->GetCurrentIndex())].particleRaycastBudget = 100;
    auto worldSystem = [&](const char* name, size_t particles, int32_t q) -> ParticleSystem& {
        ParticleSystem& system = MakeQuietSystem(name);
        CollisionModule& collision = system.GetCollisionModule();
        collision.SetEnabled(true);
        collision.type = 1;
        collision.quality = q;
        system.Play();
        // Emission is off in a quiet system, so the number of particles, and with it the demand
        // for raycasts, is exactly the number emitted here.
        system.Emit(int32_t(particles));
        return system;
    };
    ParticleSystem& small = worldSystem("Small", 30, 1);
    ParticleSystem& large = worldSystem("Large", 200, 1);
    Frame(0.02f);
    EXPECT_EQ(small.GetRunState().collisionBudget, 30);
    // The budget of 100 is first split evenly, 50 each. The small system needs only 30, and its
    // spare 20 go to the large one, which still wants more.
    EXPECT_EQ(large.GetRunState().collisionBudget, 70) << "50 in the first pass, 20 more in the second";
    // Both are emptied so that they make no claim on the budget while the next system is measured.
    small.Clear();
    large.Clear();

    // Quality 2 queries the world in one frame out of five, also alone.
    ParticleSystem& low = worldSystem("Low", 10, 2);
    std::vector<int64_t> budgets;
    // Ten frames cover two full rounds of five, so the count below checks that the turn comes back
    // and not just that it comes once.
    for (int i = 0; i < 10; ++i)
    {
        Frame(0.02f);
        budgets.push_back(low.GetRunState().collisionBudget);
    }
    int withBudget = 0;
    for (int64_t b : budgets)
        withBudget += b > 0 ? 1 : 0;
    EXPECT_EQ(withBudget, 2) << "frames 5 and 10";
    low.Clear();
    // TearDown destroys the quality settings with all other objects but clears only the time
    // manager's slot, so this slot must be emptied here or it would keep a dangling pointer.
    SetGlobalManager(kQualitySettingsSlot, nullptr);
}

TEST_F(ParticleSystemTest, TheStoredFormClampsSettingsAndRepairsModules)
{
    ParticleSystem& source = MakeQuietSystem("Source");
    // The length, delay, speed and angle lie outside their ranges and the cycle count is not
    // whole, while the seed and the particle limit are valid and must come back unchanged.
    source.GetSettings().lengthInSec = 0.0f;
    source.GetSettings().startDelay = -2.0f;
    source.GetSettings().speed = -1.0f;
    source.GetSettings().randomSeed = 77;
    source.GetShapeModule().angle = 120.0f;
    source.GetUVModule().cycles = 2.7f;
    source.GetInitialModule().maxNumParticles = 12;
    std::vector<uint8_t> data;
    ASSERT_TRUE(WriteObjectToVector(source, data));
    // The clamp changes the source object itself, not just the bytes written from it.
    EXPECT_EQ(source.GetSettings().lengthInSec, 0.1f) << "writing clamps too";

    ParticleSystem& target = MakeQuietSystem("Target");
    // Cleared beforehand, so that finding the flag set later proves the read did it.
    target.GetRunState().closedFormInvalidated = false;
    ASSERT_TRUE(ReadObjectFromVector(target, data));
    EXPECT_EQ(target.GetSettings().lengthInSec, 0.1f);
    EXPECT_EQ(target.GetSettings().startDelay, 0.0f);
    EXPECT_EQ(target.GetSettings().speed, 0.0f);
    EXPECT_EQ(target.GetSettings().randomSeed, 77u);
    EXPECT_EQ(target.GetShapeModule().angle, 90.0f);
    // The fraction is dropped, not rounded: 2.7 would round to 3.
    EXPECT_EQ(target.GetUVModule().cycles, 2.0f);
    EXPECT_EQ(target.GetInitialModule().maxNumParticles, 12);
    EXPECT_TRUE(target.GetInitialModule().GetEnabled()) << "the initial module is always on";
    EXPECT_TRUE(target.GetRunState().closedFormInvalidated) << "a read invalidates the closed form until the next Play";

    // The second read takes the same bytes but finds the fields by name through a type tree
    // generated from the source.
    TypeTree tree;
    GenerateTypeTree(source, tree);
    ASSERT_TRUE(ReadObjectByNameFromVector(target, data, tree));
    EXPECT_EQ(target.GetSettings().randomSeed, 77u);
}
} // namespace
