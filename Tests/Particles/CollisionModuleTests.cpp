// The collision module: bouncing off planes, world collision through the raycast interface with and
// without the plane cache, and the collision messages of the frame's end step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ParticleTestSupport.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Physics/PhysicsQueries.h"

namespace
{
// Answers every segment with a hit on the plane y = 0 (when the segment crosses it) by one collider.
class ParticlePlaneWorld : public IRaycast
{
public:
    bool Raycast(const Ray&, float, RaycastHit&, int32_t) override { return false; }
    void RaycastAll(const Ray&, float, int32_t, std::vector<RaycastHit>&) override {}
    GameObject* GetHitGameObject(const RaycastHit&) override { return nullptr; }
    // Its batches answer through BatchIntersect alone.
    int32_t RaycastBatch(const SegmentRecord*, size_t, RaycastSegmentHit*, int32_t, bool) override { return 0; }
    int32_t BatchIntersect(const SegmentQuery* queries, int32_t count, std::vector<SegmentHit>& hits, int32_t mask,
                           bool staticOnly) override
    {
        ++batches;
        queried += count;
        lastStaticOnly = staticOnly;
        for (int32_t q = 0; q < count; ++q)
        {
            const Vector3f& a = queries[q].from;
            const Vector3f& b = queries[q].to;
            if (!(a.y > 0.0f && b.y <= 0.0f))
                continue;
            const float f = a.y / (a.y - b.y);
            hits.push_back(SegmentHit{q, a + (b - a) * f, Vector3f(0.0f, 1.0f, 0.0f), colliderID, bodyID});
        }
        return int32_t(hits.size());
    }

    int32_t colliderID = 0;
    int32_t bodyID = 0;
    int batches = 0;
    int queried = 0;
    bool lastStaticOnly = false;
};
} // namespace

namespace
{
class CollisionTest : public ParticleTest
{
protected:
    void TearDown() override
    {
        if (GetIRaycast() == &m_World)
            SetIRaycast(nullptr);
        ParticleTest::TearDown();
    }

    // A system in world space with one particle at the height moving down at the speed.
    ParticleSystem& FallingParticle(float height, float speed)
    {
        ParticleSystem& system = MakeQuietSystem();
        system.GetSettings().moveWithTransform = false;
        ParticleBuffer& ps = system.GetParticles();
        FillParticles(ps, 1);
        ps.position[0] = Vector3f(0.0f, height, 0.0f);
        ps.velocity[0] = Vector3f(0.0f, -speed, 0.0f);
        return system;
    }

    ParticlePlaneWorld m_World;
};

TEST_F(CollisionTest, PlanesReflectWithBounceAndDampen)
{
    struct Case
    {
        float bounce, dampen;
        float y, speed;
    };
    const Case cases[] = {{1.0f, 0.0f, 0.015f, 1.0f}, {0.5f, 0.0f, 0.0125f, 0.5f}, {1.0f, 0.5f, 0.0125f, 0.5f}};
    GameObject& plane = MakeObject("Plane");
    for (const Case& c : cases)
    {
        ParticleSystem& system = FallingParticle(0.005f, 1.0f);
        CollisionModule& collision = system.GetCollisionModule();
        collision.SetEnabled(true);
        collision.bounce = c.bounce;
        collision.dampen = c.dampen;
        collision.planes[0].SetInstanceID(QueryTransform(plane)->GetInstanceID());
        collision.PreparePlanes(system.GetSettings(), system.GetRunState());
        ASSERT_EQ(system.GetRunState().collisionPlanes.size(), 1u);
        collision.Update(system, system.GetSettings(), system.GetRunState(), system.GetParticles(), 0, 0.02f);
        const ParticleBuffer& ps = system.GetParticles();
        ASSERT_EQ(ps.Count(), 1u);
        EXPECT_NEAR(ps.position[0].y, c.y, 1e-6f) << c.bounce << " " << c.dampen;
        EXPECT_NEAR(ps.velocity[0].y, c.speed, 1e-6f);
    }
}

TEST_F(CollisionTest, PlanesLeaveParallelParticlesAndKillSpentOnes)
{
    GameObject& plane = MakeObject("Plane");
    auto prepare = [&](ParticleSystem& system) -> CollisionModule& {
        CollisionModule& collision = system.GetCollisionModule();
        collision.SetEnabled(true);
        collision.planes[0].SetInstanceID(QueryTransform(plane)->GetInstanceID());
        collision.PreparePlanes(system.GetSettings(), system.GetRunState());
        return collision;
    };
    ParticleSystem& parallel = FallingParticle(0.01f, 0.0f);
    parallel.GetParticles().velocity[0] = Vector3f(1.0f, 0.0f, 0.0f);
    prepare(parallel).Update(parallel, parallel.GetSettings(), parallel.GetRunState(), parallel.GetParticles(), 0, 0.02f);
    EXPECT_EQ(parallel.GetParticles().velocity[0], Vector3f(1.0f, 0.0f, 0.0f)) << "moving along the plane: no reflection";

    ParticleSystem& spent = FallingParticle(0.005f, 1.0f);
    spent.GetParticles().lifetime[0] = 9.98f; // one step old
    prepare(spent).energyLossOnCollision = 1.0f;
    spent.GetCollisionModule().Update(spent, spent.GetSettings(), spent.GetRunState(), spent.GetParticles(), 0, 0.02f);
    EXPECT_EQ(spent.GetParticles().Count(), 0u) << "the whole start lifetime is taken away";

    struct Speed
    {
        float leaving;
        bool survives;
    };
    for (const Speed& s : {Speed{1.9f, false}, Speed{2.0f, true}})
    {
        ParticleSystem& slow = FallingParticle(0.005f, s.leaving);
        prepare(slow).minKillSpeed = 2.0f;
        slow.GetCollisionModule().Update(slow, slow.GetSettings(), slow.GetRunState(), slow.GetParticles(), 0, 0.02f);
        EXPECT_EQ(slow.GetParticles().Count(), s.survives ? 1u : 0u) << s.leaving;
    }

    // References to destroyed transforms are left out; planes are tested in order.
    ParticleSystem& system = MakeQuietSystem();
    CollisionModule& collision = system.GetCollisionModule();
    collision.planes[0].SetInstanceID(123456);
    collision.planes[1].SetInstanceID(QueryTransform(plane)->GetInstanceID());
    collision.PreparePlanes(system.GetSettings(), system.GetRunState());
    EXPECT_EQ(system.GetRunState().collisionPlanes.size(), 1u);

    CollisionModule repaired;
    repaired.dampen = 3.0f;
    repaired.bounce = 5.0f;
    repaired.energyLossOnCollision = -1.0f;
    repaired.particleRadius = 0.0f;
    repaired.CheckConsistency();
    EXPECT_EQ(repaired.dampen, 1.0f);
    EXPECT_EQ(repaired.bounce, 2.0f);
    EXPECT_EQ(repaired.energyLossOnCollision, 0.0f);
    EXPECT_EQ(repaired.particleRadius, 0.01f);
}

TEST_F(CollisionTest, WorldCollisionPutsParticlesInFrontOfTheSurfaceAndCachesPlanes)
{
    SetIRaycast(&m_World);
    m_World.colliderID = m_World.bodyID = 77;
    ParticleSystem& system = FallingParticle(-0.01f, 1.0f);
    CollisionModule& collision = system.GetCollisionModule();
    collision.SetEnabled(true);
    collision.type = 1;
    system.GetRunState().collisionBudget = 1;
    collision.Update(system, system.GetSettings(), system.GetRunState(), system.GetParticles(), 0, 0.02f);
    // The contact is 0.00001 in front of the surface; the rest of the step is mirrored from there.
    EXPECT_NEAR(system.GetParticles().position[0].y, 0.01002f, 1e-6f);
    EXPECT_GT(system.GetParticles().velocity[0].y, 0.0f);
    EXPECT_FALSE(m_World.lastStaticOnly) << "without the cache every collider counts";

    // With the cache: a budget of 10 for 100 particles queries 10 a step, starting where it stopped,
    // and answers the others from the planes learned.
    ParticleSystem& many = MakeQuietSystem("Many");
    many.GetSettings().moveWithTransform = false;
    ParticleBuffer& ps = many.GetParticles();
    FillParticles(ps, 100);
    for (size_t i = 0; i < 100; ++i)
    {
        ps.position[i] = Vector3f(0.1f, 0.5f, 0.1f);
        ps.velocity[i] = Vector3f(0.0f, -1.0f, 0.0f);
    }
    CollisionModule& cached = many.GetCollisionModule();
    cached.SetEnabled(true);
    cached.type = 1;
    cached.quality = 1;
    m_World.queried = 0;
    many.GetRunState().collisionBudget = 10;
    cached.Update(many, many.GetSettings(), many.GetRunState(), ps, 0, 0.02f);
    EXPECT_EQ(m_World.queried, 10);
    EXPECT_TRUE(m_World.lastStaticOnly) << "the cache learns static colliders only";
    EXPECT_EQ(many.GetRunState().collisionCursor, 10u);
    EXPECT_EQ(many.GetRunState().collisionBudget, 0);
    EXPECT_EQ(cached.GetPlaneCache().GetCount(), 1u) << "one cell, one direction";
    many.GetRunState().collisionBudget = 10;
    cached.Update(many, many.GetSettings(), many.GetRunState(), ps, 0, 0.02f);
    EXPECT_EQ(m_World.queried, 20);
    EXPECT_EQ(many.GetRunState().collisionCursor, 20u);
}

TEST_F(CollisionTest, OneMessagePairPerReceiverAndFrame)
{
    SetIRaycast(&m_World);
    GameObject& wall = MakeObject("Wall");
    auto& wallProbe = *static_cast<ParticleCollisionProbe*>(AddComponentValidated(wall, ParticleCollisionProbe::kClassID, nullptr, nullptr));
    m_World.colliderID = m_World.bodyID = wallProbe.GetInstanceID();

    ParticleSystem& system = MakeQuietSystem("Sparks");
    auto& systemProbe =
        *static_cast<ParticleCollisionProbe*>(AddComponentValidated(system.GetGameObject(), ParticleCollisionProbe::kClassID, nullptr, nullptr));
    system.GetSettings().moveWithTransform = false;
    CollisionModule& collision = system.GetCollisionModule();
    collision.SetEnabled(true);
    collision.type = 1;
    collision.collisionMessages = true;
    system.Play();
    system.Emit(10);
    ParticleBuffer& ps = system.GetParticles();
    ASSERT_EQ(ps.Count(), 10u);
    for (size_t i = 0; i < 10; ++i)
    {
        ps.position[i] = Vector3f(float(i), 0.01f, 0.0f);
        ps.velocity[i] = Vector3f(0.0f, -5.0f, 0.0f);
    }
    Frame(0.02f);
    EXPECT_EQ(systemProbe.others, (std::vector<std::string>{"Wall"})) << "ten events against one collider, one message";
    EXPECT_EQ(wallProbe.others, (std::vector<std::string>{"Sparks"}));
    Frame(0.02f);
    EXPECT_EQ(systemProbe.others.size(), 1u) << "the particles left the surface: nothing more";
}
} // namespace
