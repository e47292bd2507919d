// Sub-emitters: the module's lists, birth, collision and death triggers, deferred events with their
// cap and catch-up, and the orientation of the child's emission.
#include <gtest/gtest.h>

#include <cmath>

#include "ParticleTestSupport.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Time/TimeManager.h"

namespace
{
using SubEmitterTest = ParticleTest;

// A child that emits one burst of count particles at time 0 and nothing else.
ParticleSystem& BurstChild(ParticleTest& test, const char* name, uint16_t count)
{
    ParticleSystem& child = test.MakeQuietSystem(name);
    // Simulated in world space, so the spawned positions can be compared directly with the place
    // where a parent's particle died.
    child.GetSettings().moveWithTransform = false;
    EmissionModule& emission = child.GetEmissionModule();
    emission.SetEnabled(true);
    emission.settings.rate.SetScalar(0.0f);
    emission.settings.m_BurstCount = 1;
    emission.settings.burstTimes[0] = 0.0f;
    emission.settings.burstCounts[0] = count;
    // With a speed of 1 each spawned velocity is a unit vector, and its largest component tells
    // the direction of emission.
    child.GetInitialModule().startSpeed.SetScalar(1.0f);
    return child;
}

TEST_F(SubEmitterTest, TheModuleListsExistingSystemsByKind)
{
    ParticleSystem& parent = MakeQuietSystem("Parent");
    ParticleSystem& a = MakeQuietSystem("A");
    ParticleSystem& b = MakeQuietSystem("B");
    SubModule& sub = parent.GetSubModule();
    // Only the second birth slot is filled, yet the system must come out as the first list entry:
    // empty slots are skipped, not returned as null.
    sub.subEmitterBirth1.SetInstanceID(a.GetInstanceID());
    sub.subEmitterDeath.SetInstanceID(b.GetInstanceID());
    sub.subEmitterDeath1.SetInstanceID(b.GetInstanceID());
    ParticleSystem* list[2];
    EXPECT_EQ(sub.GetBirthSubEmitters(list), 1);
    EXPECT_EQ(list[0], &a);
    EXPECT_EQ(sub.CountSubEmitters(kSubEmitterBirth), 1);
    EXPECT_EQ(sub.GetDeathSubEmitters(list), 2) << "the same system twice";
    // 3 lies past the last kind and has to give 0 rather than read beyond the slots.
    EXPECT_EQ(sub.CountSubEmitters(3), 0);
    // Room for two slots of each of the three kinds.
    ParticleSystem* all[6];
    EXPECT_EQ(sub.GetAllSubEmitters(all), 3);
    EXPECT_EQ(all[0], &a);
    EXPECT_EQ(all[2], &b);
    // The slots hold instance IDs, which are looked up again at each query, so a destroyed system
    // drops out without anyone clearing the slot.
    DestroyObjectChecked(&a.GetGameObject(), false);
    EXPECT_EQ(sub.CountSubEmitters(kSubEmitterBirth), 0) << "a destroyed system counts as absent";
}

TEST_F(SubEmitterTest, ADeathBurstSpawnsWhereEachParticleDiesAlongItsLastVelocity)
{
    ParticleSystem& parent = MakeQuietSystem("Parent");
    parent.GetSettings().moveWithTransform = false;
    // Shorter than the frame of 0.1 s below, so every parent particle dies within that one frame.
    parent.GetInitialModule().startLifetime.SetScalar(0.05f);
    ParticleSystem& child = BurstChild(*this, "Child", 10);
    SubModule& sub = parent.GetSubModule();
    sub.SetEnabled(true);
    sub.subEmitterDeath.SetInstanceID(child.GetInstanceID());
    parent.Play();
    parent.Emit(2);
    ParticleBuffer& ps = parent.GetParticles();
    // Written over the emitted values by hand, to give the two deaths known and different places
    // and directions.
    ps.position[0] = Vector3f(5.0f, 0.0f, 0.0f);
    ps.velocity[0] = Vector3f(0.0f, 3.0f, 0.0f);
    ps.position[1] = Vector3f(-5.0f, 0.0f, 0.0f);
    ps.velocity[1] = Vector3f(0.0f, 0.0f, 0.0f);
    Frame(0.1f);
    EXPECT_EQ(parent.GetParticleCount(), 0u);
    ASSERT_EQ(child.GetParticleCount(), 20u) << "ten where each of the two died";
    const ParticleBuffer& spawned = child.GetParticles();
    // The spawned particles are counted by direction instead of by index, so the test does not
    // depend on which death was handled first.
    int alongY = 0, alongZ = 0;
    for (size_t i = 0; i < spawned.Count(); ++i)
    {
        const Vector3f v = spawned.velocity[i];
        if (std::fabs(v.y - 1.0f) < 1e-4f)
            ++alongY;
        else if (std::fabs(v.z - 1.0f) < 1e-4f)
            ++alongZ;
        EXPECT_NEAR(std::fabs(spawned.position[i].x), 5.0f, 0.1f) << "at the dead particle";
    }
    EXPECT_EQ(alongY, 10) << "oriented along the last velocity";
    EXPECT_EQ(alongZ, 10) << "no velocity: the identity orientation";
    EXPECT_TRUE(child.IsPlaying()) << "a parent's trigger makes the child play";
    EXPECT_TRUE(child.GetRunState().isSubEmitter);
}

TEST_F(SubEmitterTest, DeferredEventsAreCappedAndDeliveredAfterTheJobs)
{
    ParticleSystem& parent = MakeQuietSystem("Parent");
    parent.GetSettings().moveWithTransform = false;
    parent.GetInitialModule().startLifetime.SetScalar(0.05f);
    // The limits of both systems are set far above 1100, so that the cap on events is the only
    // thing that can hold the count down.
    parent.GetInitialModule().maxNumParticles = 5000;
    ParticleSystem& child = BurstChild(*this, "Child", 1);
    child.GetInitialModule().maxNumParticles = 5000;
    parent.GetSubModule().SetEnabled(true);
    parent.GetSubModule().subEmitterDeath.SetInstanceID(child.GetInstanceID());
    parent.Play();
    parent.Emit(1100);
    // 1100 deaths with a burst of 1 would give 1100 particles; the 76 events past the cap are
    // dropped and not carried over.
    Frame(0.1f);
    EXPECT_EQ(parent.GetParticleCount(), 0u);
    EXPECT_EQ(child.GetParticleCount(), 1024u) << "at most 1024 events per system and frame";
}

TEST_F(SubEmitterTest, EventsWrapIntoALoopingChildsCycleAndCatchUpInFixedSteps)
{
    ParticleSystem& parent = MakeQuietSystem("Parent");
    ParticleSystem& child = BurstChild(*this, "Child", 3);
    child.GetSettings().lengthInSec = 2.0f;
    child.GetInitialModule().startSpeed.SetScalar(10.0f);
    // Lifetimes from 1 to 3 over the cycle: a particle emitted at cycle time 1.5 lives 2.5 s.
    MinMaxCurve& lifetime = child.GetInitialModule().startLifetime;
    // The tangents equal the rise of 2, so the curve is a straight line: at 1.5 / 2 = 0.75 of the
    // cycle it gives 1 + 2 x 0.75 = 2.5.
    const Keyframe keys[2] = {Keyframe(0.0f, 1.0f, 2.0f, 2.0f), Keyframe(1.0f, 3.0f, 2.0f, 2.0f)};
    lifetime.maxCurve.Assign(keys, keys + 2);
    lifetime.minMaxState = kMinMaxCurve;
    lifetime.isOptimized = lifetime.BuildOptimizedCurves(1.0f);
    lifetime.scalar = 1.0f;
    SubEmitterEvent event;
    event.velocity = Vector3f(0.0f, 0.0f, 1.0f);
    event.count = 3;
    // Past the end of the child's cycle of 2 s: 5.5 - 2 x 2 = 1.5.
    event.time = 5.5f;
    // The time by which the particles are late. In steps of 0.02 it holds two whole ones, and the
    // particles are moved on by 0.04 s.
    event.age = 0.05f;
    Time().SetFixedDeltaTime(0.02f);
    ParticleSystem::EmitFromEvent(child, event, false);
    ASSERT_EQ(child.GetParticleCount(), 3u);
    const ParticleBuffer& ps = child.GetParticles();
    // Two fixed steps of 0.02: 0.4 units at speed 10; the last 0.01 s is dropped.
    EXPECT_NEAR(ps.position[0].z, 0.4f, 1e-4f);
    EXPECT_NEAR(ps.startLifetime[0] - ps.lifetime[0], 0.04f, 1e-5f);
    EXPECT_NEAR(ps.startLifetime[0], 2.5f, 1e-4f) << "time 5.5 reaches the looping child as 1.5";

    // Outside the threaded update a trigger emits at once.
    SubEmitterRecord record;
    record.system = &child;
    record.emission = child.GetEmissionModule().settings;
    // The copied settings still carry the burst of 3, which would be added to the 50 expected from
    // the rate.
    record.emission.m_BurstCount = 0;
    record.emission.rate.SetScalar(100.0f);
    // The largest float as the cycle length means that the span from 0 to 0.5 s cannot reach a
    // wrap.
    record.cycleLength = 3.4028235e38f;
    ParticleBuffer& parentParticles = parent.GetParticles();
    FillParticles(parentParticles, 1);
    // This flag chooses between storing an event for later and emitting on the spot, straight into
    // the child's pending buffer.
    parent.GetRunState().deferSubEmitterEvents = false;
    const size_t before = child.GetPendingParticles().Count();
    parent.TriggerSubEmitter(record, parentParticles, kSubEmitterBirth, 0, 0, 0.0f, 0.5f, record.cycleLength, nullptr);
    EXPECT_EQ(child.GetPendingParticles().Count(), before + 50) << "100 per second over 0.5 s, into the pending buffer at once";
}

TEST_F(SubEmitterTest, BirthSubEmittersEmitOnlyInsideTheChildsWindow)
{
    struct Case
    {
        bool looping;
        float age;
        bool emits;
    };
    // The window runs from the start delay of 0.5 to 0.5 + 1.0 = 1.5 after the parent particle's
    // birth. A looping child has no end, so 3.0 still emits.
    const Case cases[] = {{false, 0.4f, false}, {false, 0.6f, true}, {false, 1.49f, true}, {false, 1.6f, false}, {true, 3.0f, true}};
    for (const Case& c : cases)
    {
        ParticleSystem& parent = MakeQuietSystem("Parent");
        ParticleSystem& child = MakeQuietSystem("Child");
        child.GetSettings().startDelay = 0.5f;
        child.GetSettings().lengthInSec = 1.0f;
        child.GetSettings().looping = c.looping;
        child.GetEmissionModule().SetEnabled(true);
        // High enough that one step of 0.01 s yields about 10 particles, so a step inside the
        // window cannot come out empty through rounding.
        child.GetEmissionModule().settings.rate.SetScalar(1000.0f);
        SubModule& sub = parent.GetSubModule();
        sub.SetEnabled(true);
        sub.subEmitterBirth.SetInstanceID(child.GetInstanceID());
        parent.GetRunState().deferSubEmitterEvents = false;
        // Update works from these records, so they are built after the child is fully set up and
        // freed again before the systems are destroyed.
        ASSERT_EQ(parent.BuildSubEmitterRecords(), 1);
        ParticleBuffer& ps = parent.GetParticles();
        FillParticles(ps, 1);
        // Each parent particle carries over the fraction of a particle it still owes to a birth
        // sub-emitter, so the buffer needs this storage before the update.
        ps.SetEmitAccumulatorCount(1);
        // The update expects lifetimes already reduced by the step, so a further 0.01 is taken off
        // and the step begins exactly at the age of the case.
        ps.lifetime[0] = ps.startLifetime[0] - c.age - 0.01f;
        sub.Update(parent, ps, 0, 1, 0.01f);
        EXPECT_EQ(child.GetPendingParticles().Count() > 0, c.emits) << c.looping << " age " << c.age;
        parent.FreeSubEmitterRecords();
        DestroyObjectChecked(&parent.GetGameObject(), false);
        DestroyObjectChecked(&child.GetGameObject(), false);
    }
}

TEST_F(SubEmitterTest, AChainThatLeadsBackStopsTheLifetimeWalk)
{
    ParticleSystem& a = MakeQuietSystem("A");
    ParticleSystem& b = MakeQuietSystem("B");
    a.GetSubModule().subEmitterDeath.SetInstanceID(b.GetInstanceID());
    b.GetSubModule().subEmitterDeath.SetInstanceID(a.GetInstanceID());
    b.GetSubModule().subEmitterBirth.SetInstanceID(b.GetInstanceID());
    b.GetInitialModule().startLifetime.SetScalar(2.0f);
    // 1 + 2 = 3. Without a stop at systems already on the path, the walk from A to B and back
    // would not end.
    EXPECT_FLOAT_EQ(a.SubEmitterLifetimeChain(1.0f), 3.0f) << "A to B adds B's lifetime; B back to A and to itself stop";
}
} // namespace
