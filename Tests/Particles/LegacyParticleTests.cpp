// The legacy particle components: the emitter's spawning and list, the animator's motion, colours and
// auto-destruction, the world collision, and their stored form.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ParticleTestSupport.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Particles/LegacyParticles.h"
#include "Runtime/Physics/PhysicsQueries.h"
#include "Runtime/Serialize/TransferFunctions.h"

// A concrete emitter: every new particle at the emitter with the base velocity and a fixed energy.
class TestParticleEmitter : public ParticleEmitter
{
    // ProduceObject is given this id through kClassID when the tests create an emitter, so it must
    // not clash with the id of another registered class.
    QUARN_DECLARE_OBJECT_CLASS_WITH_ID(TestParticleEmitter, ParticleEmitter, 210)
    explicit TestParticleEmitter(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault) : ParticleEmitter(label, mode) {}
    // Entries before first are older particles that are still alive, so the loop must not touch
    // them. Energy and startEnergy get the same value because the animator picks the colour from
    // their ratio.
    void InitParticles(LegacyParticleList& particles, const Vector3f& baseVelocity, const Matrix3x3f&, size_t first) override
    {
        for (size_t i = first; i < particles.size(); ++i)
        {
            particles[i].velocity = baseVelocity;
            particles[i].energy = particles[i].startEnergy = energy;
            particles[i].size = 1.0f;
        }
    }
    // Tests lower this value to make particles die sooner. It is used as it stands for every new
    // particle, whatever the emitter's own energy range says.
    float energy = 1.0f;
};

QUARN_IMPLEMENT_OBJECT_CLASS(TestParticleEmitter, kConcreteClass);
void RegisterNativeClass_TestParticleEmitter();

namespace
{
class LegacyParticleTest : public ParticleTest
{
protected:
    void SetUp() override
    {
        // A class of the test's own: registered once, ahead of the fixture's object model.
        static bool registered = false;
        // SetUp runs again for each test, while the registration lasts for the whole process. The
        // static flag keeps the class from being registered twice.
        if (!registered)
        {
            registered = true;
            RegisterNativeClass_TestParticleEmitter();
            TestParticleEmitter::RegisterType();
        }
        ParticleTest::SetUp();
        // The manager is itself an engine object, so it can be produced only after the base SetUp
        // has built the object model. The tests call its Update by hand to let delayed destruction
        // happen at a known point.
        m_Calls = static_cast<DelayedCallManager*>(ProduceObject(ClassIDs::DelayedCallManager, 0, kMemBaseObject, kCreateObjectDefault));
        SetGlobalManager(kDelayedCallManagerSlot, m_Calls);
        // Both generators are static and outlive a test. Seeding them here makes the results
        // independent of which tests ran before.
        ParticleEmitter::GetRandom().Seed(5);
        ParticleAnimator::GetRandom().Seed(2);
    }
    void TearDown() override
    {
        // The slot is emptied before the base class tears the object model down, so nothing can
        // reach the manager through it from then on.
        SetGlobalManager(kDelayedCallManagerSlot, nullptr);
        ParticleTest::TearDown();
    }

    TestParticleEmitter& AddEmitter(GameObject& gameObject)
    {
        auto* emitter = static_cast<TestParticleEmitter*>(ProduceObject(TestParticleEmitter::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        gameObject.AttachComponent(emitter);
        return *emitter;
    }
    ParticleAnimator& AddAnimator(GameObject& gameObject)
    {
        return *static_cast<ParticleAnimator*>(CreateAndAttachComponent(gameObject, ClassIDs::ParticleAnimator, nullptr, nullptr));
    }
    // One particle with the energies, for the animator.
    static LegacyParticleList OneParticle(float energy, float startEnergy)
    {
        LegacyParticleList particles;
        // The empty braces zero the other fields, so the particle starts at the origin and at
        // rest. The motion checks rely on that.
        LegacyParticle p{};
        p.energy = energy;
        p.startEnergy = startEnergy;
        p.size = 1.0f;
        particles.push_back(p);
        return particles;
    }

    // One frame of the legacy module's step.
    void LegacyFrame(float dt)
    {
        // UpdateLegacyEmitters takes no time step, so Frame has to advance the clock by dt first.
        Frame(dt);
        ParticleEmitter::UpdateLegacyEmitters();
    }

    DelayedCallManager* m_Calls = nullptr;
};

TEST_F(LegacyParticleTest, EmittersJoinTheListOnceAndSpawnAtTheirRate)
{
    GameObject& owner = MakeObject("Emitter");
    TestParticleEmitter& emitter = AddEmitter(owner);
    // Equal limits take the randomness out of the rate, which makes exact counts possible.
    emitter.minEmission = emitter.maxEmission = 10.0f;
    emitter.maxEnergy = 2.0f;
    emitter.SetEmit(true);
    emitter.SetEmit(true);
    EXPECT_EQ(ParticleEmitter::GetEmitterListCount(), 1u) << "set_emit(true) twice changes nothing";
    LegacyFrame(0.00005f);
    EXPECT_EQ(emitter.GetParticleCount(), 0u) << "a frame below 0.0001 s updates no emitter";
    // Ten frames of 0.1 s make one second, so a rate of 10 gives 10 particles, about one per
    // frame.
    for (int i = 0; i < 10; ++i)
        LegacyFrame(0.1f);
    EXPECT_EQ(emitter.GetParticleCount(), 10u) << "10 per second";
    EXPECT_TRUE(emitter.GetState().hasEmitted);
    // Turning emission off is not enough to unlist an emitter that still has particles, since they
    // need their updates. Deactivating the object takes it out regardless.
    emitter.SetEmit(false);
    EXPECT_EQ(ParticleEmitter::GetEmitterListCount(), 1u) << "it stays listed: its particles still live";
    emitter.GetGameObject().SetActive(false);
    EXPECT_EQ(ParticleEmitter::GetEmitterListCount(), 0u) << "deactivation takes it out";
    emitter.GetGameObject().SetActive(true);

    // A one-shot emitter of 20000 reserves 16250 entries and emits at most that many.
    TestParticleEmitter& shot = AddEmitter(MakeObject("Shot"));
    shot.oneShot = true;
    // For a one-shot emitter this is an amount and not a rate. Read as a rate, 20000 over 0.1 s
    // would give 2000 particles, well below the limit that the count is expected to reach.
    shot.minEmission = shot.maxEmission = 20000.0f;
    shot.SetEmit(true);
    LegacyFrame(0.1f);
    EXPECT_EQ(shot.GetParticleCount(), ParticleEmitter::kMaxParticles);
    LegacyFrame(0.1f);
    EXPECT_EQ(shot.GetParticleCount(), ParticleEmitter::kMaxParticles) << "one shot: nothing while particles live";
    shot.SetEmit(false);
}

TEST_F(LegacyParticleTest, TheAnimatorAgesFadesAndMovesParticles)
{
    GameObject& owner = MakeObject("Animated");
    ParticleAnimator& animator = AddAnimator(owner);
    LegacyEmitterState state;
    // Energy 1.5 of 2 after the step: t = 3, the second colour unblended.
    animator.colorAnimation[1] = ColorRGBA32(10, 20, 30, 40);
    animator.colorAnimation[0] = ColorRGBA32(200, 200, 200, 200);
    // The step leaves 1.6 - 0.1 = 1.5 of 2, which is 0.75 of the energy, and 4 x 0.75 = 3. The
    // five colours are counted back from the last, so 3 selects index 4 - 3 = 1. A particle at
    // full energy shows index 0.
    LegacyParticleList particles = OneParticle(1.6f, 2.0f);
    animator.Update(particles, state, 0.1f);
    ASSERT_EQ(particles.size(), 1u);
    EXPECT_EQ(particles[0].color, ColorRGBA32(10, 20, 30, 40));
    // At energy 1.375: t = 2.75, k = 2, u = 191.
    animator.colorAnimation[2] = ColorRGBA32(0, 0, 0, 0);
    animator.colorAnimation[1] = ColorRGBA32(255, 255, 255, 255);
    // 1.375 of 2 gives t = 2.75, which lies between index 2 (black) and index 1 (white). The
    // fraction 0.75 becomes the byte 191, and 191 x 255 >> 8 is 190.
    particles = OneParticle(1.475f, 2.0f);
    animator.Update(particles, state, 0.1f);
    EXPECT_EQ(particles[0].color.r, (191 * 255) >> 8);

    // Damping 0.5 over 0.02 s multiplies the velocity by 0.5^0.02.
    animator.damping = 0.5f;
    particles = OneParticle(1.0f, 1.0f);
    particles[0].velocity = Vector3f(1.0f, 0.0f, 0.0f);
    // The velocity is damped before the particle moves, so the position holds the damped speed
    // times 0.02. Moving first would give 0.02 exactly. The bounds are taken from the particle's
    // centre, as its size of 1 does not show in boundsMax.
    animator.Update(particles, state, 0.02f);
    EXPECT_NEAR(particles[0].velocity.x, std::pow(0.5f, 0.02f), 1e-6f);
    EXPECT_NEAR(particles[0].position.x, std::pow(0.5f, 0.02f) * 0.02f, 1e-6f);
    EXPECT_EQ(state.boundsMax.x, particles[0].position.x);

    // Spent particles go; stopped simulation keeps them, energy and all.
    particles = OneParticle(0.05f, 1.0f);
    animator.Update(particles, state, 0.1f);
    EXPECT_TRUE(particles.empty());
    animator.stopSimulation = true;
    particles = OneParticle(0.05f, 1.0f);
    animator.Update(particles, state, 0.1f);
    ASSERT_EQ(particles.size(), 1u);
    EXPECT_EQ(particles[0].energy, 0.05f);
}

TEST_F(LegacyParticleTest, AutodestructWaitsForTheEffectToBeOver)
{
    GameObject& owner = MakeObject("Effect");
    // The ID is kept because the object is going to be destroyed, after which the references to it
    // and its components may no longer be used.
    const int32_t ownerID = owner.GetInstanceID();
    TestParticleEmitter& emitter = AddEmitter(owner);
    ParticleAnimator& animator = AddAnimator(owner);
    emitter.minEmission = emitter.maxEmission = 50.0f;
    // An energy of 0.15 outlasts the first frame of 0.1 s but not the second, so the list is seen
    // with particles in it and then empty.
    emitter.energy = 0.15f;
    emitter.SetEmit(true);
    LegacyFrame(0.1f);
    ASSERT_GT(emitter.GetParticleCount(), 0u);
    animator.SetAutodestruct(true);
    // Emission must stop, or new particles would keep the list from running empty and the object
    // would never be destroyed.
    emitter.SetEmit(false);
    // The ID is looked up before each frame, so the loop ends as soon as the object is gone, and
    // after five frames at the latest. The destruction is a delayed call and takes place in the
    // manager's Update, not within LegacyFrame.
    for (int i = 0; i < 5 && InstanceIDMapFind(ownerID) != nullptr; ++i)
    {
        LegacyFrame(0.1f);
        m_Calls->Update(kRunAfterUpdate);
    }
    EXPECT_EQ(InstanceIDMapFind(ownerID), nullptr) << "destroyed once the list was found empty";

    // An emitter that never emitted and has no particles is left alone.
    GameObject& idle = MakeObject("Idle");
    const int32_t idleID = idle.GetInstanceID();
    TestParticleEmitter& quiet = AddEmitter(idle);
    AddAnimator(idle).SetAutodestruct(true);
    // Emission goes on and off with no frame in between, so nothing is ever spawned. An empty list
    // alone must not trigger the destruction, otherwise an effect would vanish before it had
    // begun.
    quiet.SetEmit(true);
    quiet.SetEmit(false);
    quiet.UpdateEmitter(0.1f);
    m_Calls->Update(kRunAfterUpdate);
    EXPECT_NE(InstanceIDMapFind(idleID), nullptr);
}

TEST_F(LegacyParticleTest, TheStoredAnimatorClampsDampingAndKeepsASeenAutodestruct)
{
    GameObject& owner = MakeObject("Stored");
    ParticleAnimator& animator = AddAnimator(owner);
    animator.damping = 3.0f;
    animator.SetAutodestruct(true);
    std::vector<uint8_t> data;
    // Writing runs the same clamp as reading, so saving also changes the live object: its damping
    // drops from 3 to 1.
    ASSERT_TRUE(WriteObjectToVector(animator, data));
    EXPECT_EQ(animator.damping, 1.0f) << "clamped by every pass";
    ParticleAnimator& read = AddAnimator(MakeObject("Read"));
    ASSERT_TRUE(ReadObjectFromVector(read, data));
    EXPECT_EQ(read.GetAutodestructState(), ParticleAnimator::kAutodestructArmed);
    LegacyEmitterState state;
    LegacyParticleList particles = OneParticle(1.0f, 1.0f);
    // One step with a living particle moves the state from armed to seen. Reading the data again
    // must not set it back to armed, or an effect already under way would wait for particles a
    // second time.
    read.Update(particles, state, 0.01f);
    EXPECT_EQ(read.GetAutodestructState(), ParticleAnimator::kAutodestructParticlesSeen);
    ASSERT_TRUE(ReadObjectFromVector(read, data));
    EXPECT_EQ(read.GetAutodestructState(), ParticleAnimator::kAutodestructParticlesSeen) << "a stored true keeps state 2";
    TypeTree tree;
    GenerateTypeTree(read, tree);
    std::vector<std::string> names;
    for (TypeTreeIterator field = tree.Root().FirstChild(); field; field = field.NextSibling())
        names.push_back(field.NameString());
    // Names and order are part of the stored form, the unusual ones included, so renaming or
    // moving a field changes the data. The colours are five separate fields and not an array.
    const std::vector<std::string> expected = {"m_GameObject", "Does Animate Color?", "colorAnimation[0]", "colorAnimation[1]",
                                               "colorAnimation[2]", "colorAnimation[3]", "colorAnimation[4]", "worldRotationAxis",
                                               "localRotationAxis", "sizeGrow", "rndForce", "force", "damping", "stopSimulation",
                                               "autodestruct"};
    EXPECT_EQ(names, expected);
}

// A floor at y = 0 for the legacy world collision.
class LegacyFloor : public IRaycast
{
public:
    bool Raycast(const Ray& ray, float distance, RaycastHit& hit, int32_t) override
    {
        // The floor stops only rays that start above it and point down, which also rules out a
        // division by zero below. For an origin at y = 0.05 and a direction of -1 in y, t is 0.05.
        if (!(ray.origin.y > 0.0f && ray.direction.y < 0.0f))
            return false;
        const float t = -ray.origin.y / ray.direction.y;
        if (t > distance)
            return false;
        hit.point = ray.GetPoint(t);
        hit.normal = Vector3f(0.0f, 1.0f, 0.0f);
        hit.collider = collider;
        return true;
    }
    void RaycastAll(const Ray&, float, int32_t, std::vector<RaycastHit>&) override {}
    GameObject* GetHitGameObject(const RaycastHit&) override { return nullptr; }
    // Legacy particles cast one ray at a time.
    int32_t RaycastBatch(const SegmentRecord*, size_t, RaycastSegmentHit*, int32_t, bool) override { return 0; }
    Component* collider = nullptr;
};

TEST_F(LegacyParticleTest, WorldCollisionBouncesKillsAndReports)
{
    LegacyFloor floor;
    GameObject& ground = MakeObject("Ground");
    // The ground needs some component to act as its collider, and the probe class serves for that.
    // The name reported later has to come through this component, as GetHitGameObject returns
    // null.
    floor.collider = static_cast<Component*>(CreateAndAttachComponent(ground, ParticleCollisionProbe::kClassID, nullptr, nullptr));
    SetIRaycast(&floor);
    GameObject& owner = MakeObject("Sparks");
    auto& probe = *static_cast<ParticleCollisionProbe*>(CreateAndAttachComponent(owner, ParticleCollisionProbe::kClassID, nullptr, nullptr));
    TestParticleEmitter& emitter = AddEmitter(owner);
    LegacyParticleList& particles = emitter.GetParticles();
    LegacyParticle p{};
    // The particle has already moved below the floor. Going back along its velocity for one step
    // of 0.1 s puts it at y = 0.05, so the segment it travelled crosses the floor.
    p.position = Vector3f(0.0f, -0.05f, 0.0f);
    p.velocity = Vector3f(0.0f, -1.0f, 0.0f);
    p.energy = 1.0f;
    p.size = 0.2f;
    particles.push_back(p);
    // This one crosses too, from y = 0.005 to -0.005. Its rebound of 0.1 x 0.5 = 0.05 is under the
    // kill speed of 0.1, while the first particle leaves with 1 x 0.5 = 0.5 and survives.
    p.velocity = Vector3f(0.0f, -0.1f, 0.0f);
    p.position = Vector3f(3.0f, -0.005f, 0.0f);
    particles.push_back(p);
    LegacyWorldColliderSettings collider;
    collider.bounceFactor = 0.5f;
    collider.minKillVelocity = 0.1f;
    collider.sendCollisionMessage = true;
    emitter.CollideWithWorld(collider, 0.1f);
    // The global pointer refers to a local object. It is cleared before the ASSERT below, which
    // can leave the test early and would otherwise let the pointer outlive the floor.
    SetIRaycast(nullptr);
    ASSERT_EQ(particles.size(), 1u) << "the slow one left below the kill speed";
    EXPECT_NEAR(particles[0].velocity.y, 0.5f, 1e-6f);
    // The offset is 0.51 x 0.2 = 0.102, slightly more than half the size, so the particle ends up
    // clear of the surface.
    EXPECT_NEAR(particles[0].position.y, 0.51f * 0.2f, 1e-6f) << "put in front of the surface by half its size";
    // Two entries are expected, so the particle that was killed reports its collision as well.
    EXPECT_EQ(probe.others, (std::vector<std::string>{"Ground", "Ground"}));
}
} // namespace
