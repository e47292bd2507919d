// The physics kit on its own: what the engine relies on it for (bodies fall, collide, come to rest and
// sleep; contacts, triggers and joint breaks are reported during fetchResults; queries see what is
// there; the controller walks and stops at walls), through the engine's glue objects.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "PhysicsTestSupport.h"
#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Core/IPhysics.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Physics/PhysicsKitGlue.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Appends each report in the order it arrives. Nothing here empties the vectors, so sizes and
// indexes in a test count from the start of that test.
struct RecordedReports final : public KitSimulationEventCallback
{
    // One pair of a report, kept after the callback has returned. The contact points are copied
    // into a vector of their own, while the shapes stay plain pointers that are good as long as
    // the shapes live.
    struct Contact
    {
        const KitShape* shape0;
        const KitShape* shape1;
        uint32_t events;
        std::vector<KitContactPoint> points;
    };
    std::vector<Contact> contacts;
    std::vector<KitTriggerPair> triggers;
    std::vector<KitConstraint*> breaks;

    void onConstraintBreak(KitConstraint* const* constraints, uint32_t count) override { breaks.insert(breaks.end(), constraints, constraints + count); }
    void onWake(KitActor* const*, uint32_t) override {}
    void onSleep(KitActor* const*, uint32_t) override {}
    // One call can carry several pairs, and each becomes its own record. A pair with a pointCount
    // of 0 gives a record with no points, so tests check points before indexing.
    void onContact(const KitContactPairHeader&, const KitContactPair* pairs, uint32_t count) override
    {
        for (uint32_t i = 0; i < count; ++i)
            contacts.push_back({pairs[i].shapes[0], pairs[i].shapes[1], pairs[i].events,
                                std::vector<KitContactPoint>(pairs[i].points, pairs[i].points + pairs[i].pointCount)});
    }
    void onTrigger(const KitTriggerPair* pairs, uint32_t count) override { triggers.insert(triggers.end(), pairs, pairs + count); }

    // The shape may stand on either side of a pair, so both are compared. The result keeps the
    // order of arrival: front() is the first thing reported about the shape.
    std::vector<uint32_t> EventsOf(const KitShape* shape) const
    {
        std::vector<uint32_t> events;
        for (const Contact& contact : contacts)
            if (contact.shape0 == shape || contact.shape1 == shape)
                events.push_back(contact.events);
        return events;
    }
};

// Every pair reports everything; triggers report entering and leaving.
uint32_t ReportEverything(uint32_t attributes0, const KitFilterData&, uint32_t attributes1, const KitFilterData&, uint32_t& pairFlags)
{
    // One trigger among the two shapes is enough, hence the OR of both attribute words. Such a
    // pair is never given kKitPairSolveContact, and it does not ask for persisting touches: a body
    // staying inside adds no reports.
    if (((attributes0 | attributes1) & kKitFilterAttributeTrigger) != 0)
        pairFlags = kKitPairTouchFound | kKitPairTouchLost;
    else
        pairFlags = kKitPairSolveContact | kKitPairDetectDiscreteContact | kKitPairTouchFound | kKitPairTouchPersists | kKitPairTouchLost |
                    kKitPairContactPoints;
    // The choice travels through pairFlags; the return value is the same for both kinds of pair.
    return kKitFilterDefault;
}

// The kit the engine started, with a scene of the test's own.
class PhysicsKit : public PhysicsTest
{
protected:
    // The base comes first because it brings up the engine's kit, which GetKitPhysics then hands
    // out. The scene keeps pointing at m_Reports, so that member has to outlive it; TearDown
    // releases the scene while the fixture still exists.
    void SetUp() override
    {
        PhysicsTest::SetUp();
        m_Physics = GetKitPhysics();
        ASSERT_NE(m_Physics, nullptr);
        KitSceneDesc desc;
        desc.filterShader = &ReportEverything;
        desc.cpuDispatcher = &GetPhysicsKitJobDispatcher();
        desc.simulationEventCallback = &m_Reports;
        m_Scene = m_Physics->createScene(desc);
        m_Material = m_Physics->createMaterial(0.6f, 0.6f, 0.0f);
    }

    // Undoes SetUp from the inside out: actors, then the scene they were in, then the material
    // their shapes used. The base goes last, since it takes down the engine's objects.
    void TearDown() override
    {
        for (KitActor* actor : m_Made)
            actor->release();
        m_Scene->release();
        m_Material->release();
        PhysicsTest::TearDown();
    }

    // Box sizes are half extents: 0.5 high around y = -0.5 puts the top face at y = 0, so a
    // resting ball's centre is at its radius.
    KitRigidStatic& Ground()
    {
        KitRigidStatic* ground = m_Physics->createRigidStatic(KitTransform{{0, 0, 0, 1}, {0, -0.5f, 0}});
        m_GroundShape = ground->createShape(KitGeometry::Box({20.0f, 0.5f, 20.0f}), *m_Material, kKitShapeSimulation | kKitShapeSceneQuery);
        m_Scene->addActor(*ground);
        m_Made.push_back(ground);
        return *ground;
    }

    // The mass of 1 is relied on elsewhere: the spring test's mg / k leaves m out, and the refused
    // setMass is checked against 1.0f. Drop heights are given for the centre, not the underside.
    KitRigidDynamic& Ball(const KitVec3& position, float radius = 0.5f)
    {
        KitRigidDynamic* ball = m_Physics->createRigidDynamic(KitTransform{{0, 0, 0, 1}, position});
        ball->createShape(KitGeometry::Sphere(radius), *m_Material, kKitShapeSimulation | kKitShapeSceneQuery);
        ball->setMassAndUpdateInertia(1.0f);
        m_Scene->addActor(*ball);
        m_Made.push_back(ball);
        return *ball;
    }

    // Each step is 0.02 s, so 50 steps make one second. The result of SimulateAndWait is dropped
    // here; a test that cares about a refused step calls it directly.
    void Step(int count = 1)
    {
        for (int i = 0; i < count; ++i)
            SimulateAndWait(*m_Scene, m_Completion, 0.02f);
    }

    // Asks for one shape at most, so an actor with several shapes yields a single one. The pointer
    // stays null if getShapes writes nothing.
    static KitShape* ShapeOf(KitRigidActor& actor)
    {
        KitShape* shape = nullptr;
        actor.getShapes(&shape, 1);
        return shape;
    }

    RecordedReports m_Reports;
    CompletionTask m_Completion;
    KitPhysics* m_Physics = nullptr;
    KitScene* m_Scene = nullptr;
    KitMaterial* m_Material = nullptr;
    KitShape* m_GroundShape = nullptr;
    // The actors TearDown releases. A test that creates one without Ground or Ball has to add it
    // here itself, and must not release it as well.
    std::vector<KitActor*> m_Made;
};

TEST_F(PhysicsKit, ABallFallsLandsReportsTheTouchAndFallsAsleep)
{
    Ground();
    KitRigidDynamic& ball = Ball({0.0f, 2.0f, 0.0f});
    // 0.2 s of falling gives about 9.81 * 0.2 = 1.96 m/s, well past the 1 m/s asked for, while the
    // ball is still far from the ground.
    Step(10);
    EXPECT_LT(ball.getGlobalPose().p.y, 2.0f) << "gravity pulls it down";
    EXPECT_LT(ball.getLinearVelocity().y, -1.0f);
    // The 1.5 m down to the ground take about 0.55 s; the rest of these 4 s is for settling and
    // falling asleep.
    Step(200);
    EXPECT_NEAR(ball.getGlobalPose().p.y, 0.5f, 0.05f) << "it rests on the ground";
    EXPECT_TRUE(ball.isSleeping());
    const std::vector<uint32_t> events = m_Reports.EventsOf(ShapeOf(ball));
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front(), static_cast<uint32_t>(kKitPairTouchFound));
    // Ball and ground are the scene's two actors, so the first record must be theirs. Which of
    // them is shape0 is left open, and the sign below follows from it.
    const RecordedReports::Contact& first = m_Reports.contacts.front();
    ASSERT_FALSE(first.points.empty());
    // The normal points from the second shape towards the first.
    const float up = first.shape0 == ShapeOf(ball) ? 1.0f : -1.0f;
    EXPECT_NEAR(first.points[0].normal.y, up, 1e-3f);
    // The impulse has to point the same way as the normal. Multiplying by the sign makes the check
    // hold for both orders of the shapes.
    EXPECT_GT(first.points[0].impulse.y * up, 0.0f);
}

TEST_F(PhysicsKit, ATriggerReportsEnteringAndLeavingButNeverBlocks)
{
    KitRigidStatic* zone = m_Physics->createRigidStatic(KitTransform{{0, 0, 0, 1}, {0, 0, 0}});
    // The zone has the trigger flag and not the simulation flag. It reaches 1 m each way, so the
    // ball of radius 0.25 enters with its centre at y = 1.25 and leaves at y = -1.25.
    KitShape* trigger = zone->createShape(KitGeometry::Box({1, 1, 1}), *m_Material, kKitShapeTrigger | kKitShapeSceneQuery);
    m_Scene->addActor(*zone);
    m_Made.push_back(zone);
    KitRigidDynamic& ball = Ball({0.0f, 3.0f, 0.0f}, 0.25f);
    // Two seconds of free fall are nearly 20 m. At the zone the ball does 6 to 9 m/s, less than
    // 0.2 m per step, so it cannot jump over the 2.5 m between entering and leaving.
    Step(100);
    EXPECT_LT(ball.getGlobalPose().p.y, -3.0f) << "it fell through the trigger";
    // Exactly two: one entry and one exit, with nothing for the steps in between. The ASSERT also
    // guards the indexing that follows.
    ASSERT_EQ(m_Reports.triggers.size(), 2u);
    EXPECT_EQ(m_Reports.triggers[0].triggerShape, trigger);
    EXPECT_EQ(m_Reports.triggers[0].otherShape, ShapeOf(ball));
    EXPECT_EQ(m_Reports.triggers[0].status, static_cast<uint32_t>(kKitPairTouchFound));
    EXPECT_EQ(m_Reports.triggers[1].status, static_cast<uint32_t>(kKitPairTouchLost));
}

TEST_F(PhysicsKit, RaysHitTheNearestShapeAndNotOneTheyStartIn)
{
    Ground();
    Ball({0.0f, 2.0f, 0.0f});
    KitHitBuffer hits;
    ASSERT_TRUE(m_Scene->raycast({0, 10, 0}, {0, -1, 0}, 100.0f, hits, kKitHitPosition | kKitHitNormal, KitQueryFilterData(), nullptr));
    // The ball's top is at 2 + 0.5 = 2.5, and 10 - 2.5 = 7.5. The ground below it would have given
    // 10, so the distance shows that the nearer shape won. No step has run, so the ball is still
    // where it was made.
    EXPECT_NEAR(hits.block.distance, 7.5f, 1e-4f);
    EXPECT_NEAR(hits.block.normal.y, 1.0f, 1e-4f);
    // A sphere has no faces to number, and the index says so with all bits set.
    EXPECT_EQ(hits.block.faceIndex, 0xFFFFFFFFu);
    KitHitBuffer inside;
    // Starting at the ball's centre still counts as a hit; initialOverlap is what tells it apart
    // from a surface met along the way.
    ASSERT_TRUE(m_Scene->raycast({0, 2, 0}, {0, -1, 0}, 100.0f, inside, 0, KitQueryFilterData(), nullptr));
    EXPECT_TRUE(inside.block.initialOverlap) << "a ray from inside the ball starts in it";
    KitHitBuffer miss;
    EXPECT_FALSE(m_Scene->raycast({5, 10, 0}, {0, 1, 0}, 100.0f, miss, 0, KitQueryFilterData(), nullptr));
}

TEST_F(PhysicsKit, ASpringJointHoldsABallBelowItsAnchor)
{
    KitRigidDynamic& ball = Ball({0.0f, 5.0f, 0.0f});
    ball.setGravityDisabled(false);
    // With no second actor the other frame is a place in the world, y = 6. The ball starts 1 m
    // below it, exactly at the maximum distance set next, so the rigid limit should leave it at 5.
    KitDistanceJoint* joint = m_Physics->createDistanceJoint(&ball, kKitIdentityTransform, nullptr, KitTransform{{0, 0, 0, 1}, {0, 6, 0}});
    ASSERT_NE(joint, nullptr);
    joint->setMaxDistance(1.0f);
    joint->setDistanceJointFlags(kKitDistanceMaxEnabled);
    Step(100);
    EXPECT_NEAR(ball.getGlobalPose().p.y, 5.0f, 0.05f);
    // From here the limit is soft: the same maximum distance, but the ball may sink past it until
    // the spring carries its weight.
    joint->setDistanceJointFlags(kKitDistanceMaxEnabled | kKitDistanceSpringEnabled);
    joint->setStiffness(50.0f);
    joint->setDamping(5.0f);
    Step(200);
    // The spring stretches by about mg / k below the limit.
    EXPECT_NEAR(ball.getGlobalPose().p.y, 5.0f - 9.81f / 50.0f, 0.05f);
    // The joint carries about 9.81 N, so a limit of 1 is exceeded as soon as the scene steps
    // again.
    joint->setBreakForce(1.0f, 1.0f);
    Step(2);
    ASSERT_EQ(m_Reports.breaks.size(), 1u);
    // The callback names the constraint and not the joint, so the joint is asked for its own to
    // compare.
    EXPECT_EQ(m_Reports.breaks[0], joint->getConstraint());
    // 0.4 s of free fall is about 0.8 m, which takes the ball from about 4.8 to just under 4.
    // Fewer steps would not reach the bound.
    Step(20);
    EXPECT_LT(ball.getGlobalPose().p.y, 4.0f) << "a broken joint holds nothing";
    // m_Made holds actors alone, so the joint is released by hand, before TearDown releases the
    // ball it is attached to.
    joint->release();
}

TEST_F(PhysicsKit, AControllerWalksStepsUpAndStopsAtAWall)
{
    Ground();
    KitRigidStatic* wall = m_Physics->createRigidStatic(KitTransform{{0, 0, 0, 1}, {3, 1, 0}});
    wall->createShape(KitGeometry::Box({0.5f, 2, 5}), *m_Material, kKitShapeSimulation | kKitShapeSceneQuery);
    m_Scene->addActor(*wall);
    m_Made.push_back(wall);
    KitRigidStatic* step = m_Physics->createRigidStatic(KitTransform{{0, 0, 0, 1}, {1, 0.1f, 0}});
    // The step's top is at 0.2, under the stepOffset of 0.3, and it covers x from 0.5 to 1.5. The
    // controller has to climb over it to reach the wall at all.
    step->createShape(KitGeometry::Box({0.5f, 0.1f, 5}), *m_Material, kKitShapeSimulation | kKitShapeSceneQuery);
    m_Scene->addActor(*step);
    m_Made.push_back(step);
    KitControllerManager* manager = KitCreateControllerManager(*m_Scene);
    KitCapsuleControllerDesc desc;
    // The height leaves out the round ends: 1.4 / 2 + 0.3 = 1.0 from centre to foot, plus the
    // contact offset of 0.01, so the capsule starts standing on the ground.
    desc.position[1] = 1.01;
    desc.radius = 0.3f;
    desc.height = 1.4f;
    desc.stepOffset = 0.3f;
    desc.contactOffset = 0.01f;
    desc.material = m_Material;
    KitController* controller = manager->createController(desc);
    ASSERT_NE(controller, nullptr);
    KitControllerFilters filters;
    // Straight down first, to see the ground flag alone; the sideways moves below may set more
    // than one.
    uint32_t flags = controller->move({0, -0.1f, 0}, 0.001f, 0.02f, filters);
    EXPECT_EQ(flags, static_cast<uint32_t>(kKitControllerCollisionDown));
    // These moves ask for 10 m in total where about 2.2 m are free, so the last ones press against
    // the wall and flags holds what the final move touched. The small downward part keeps the
    // ground in contact.
    for (int i = 0; i < 100; ++i)
        flags = controller->move({0.1f, -0.1f, 0}, 0.001f, 0.02f, filters);
    double position[3];
    controller->getPosition(position);
    // The wall's near face is at 3.0 - 0.5 = 2.5; the radius and the contact offset keep the
    // centre back at 2.19.
    EXPECT_NEAR(position[0], 3.0 - 0.5 - 0.3 - 0.01, 0.02) << "it stops at the wall";
    EXPECT_NE(flags & kKitControllerCollisionSides, 0u);
    EXPECT_NE(flags & kKitControllerCollisionDown, 0u);
    // The manager was created on this test's scene, so it goes before TearDown releases that
    // scene.
    manager->release();
}

// A valley of two slopes rising 0.5 per metre on either side of x = 0 (rows along x, 4 metres each way),
// 4 metres deep along z from z = -2, made through the physics module's slot and put on a static actor.
class HeightFieldKit : public PhysicsKit
{
protected:
    static constexpr float kRise = 0.5f;

    // The descriptor points into m_Samples and does not own the heights: it is good until the next
    // call, which refills the vector. Samples are stored row by row, with the column running
    // fastest. Row 0 holds 8, and 8 * 0.25 is a height of 2 m; row 4 is the fold at 0.
    KitHeightFieldDesc ValleyDesc()
    {
        m_Samples.clear();
        for (int row = 0; row < 9; ++row)
            for (int column = 0; column < 5; ++column)
                m_Samples.push_back(static_cast<int16_t>(std::abs(row - 4) * 2));
        KitHeightFieldDesc desc;
        desc.rows = 9;
        desc.columns = 5;
        desc.samples = m_Samples.data();
        desc.scale = {1.0f, kRise / 2.0f, 1.0f};
        return desc;
    }
    // The field, held by its shape alone: the test's own reference is given up.
    KitHeightField* Valley()
    {
        const KitHeightFieldDesc desc = ValleyDesc();
        auto* field = static_cast<KitHeightField*>(static_cast<KitBase*>(GetIPhysics()->CreateHeightField(&desc)));
        if (field == nullptr)
            return nullptr;
        // The grid starts at the actor's origin, so moving it by -4 and -2 brings row 4, the fold,
        // to x = 0 and centres the columns on z = 0.
        KitRigidStatic* ground = m_Physics->createRigidStatic(KitTransform{{0, 0, 0, 1}, {-4.0f, 0.0f, -2.0f}});
        m_FieldShape = ground->createShape(KitGeometry::HeightField(field), *m_Material, kKitShapeSimulation | kKitShapeSceneQuery);
        m_Scene->addActor(*ground);
        m_Made.push_back(ground);
        // This must follow createShape: before that, the test's reference is the one keeping the
        // field alive. The returned pointer is good while the shape exists.
        GetIPhysics()->ReleaseKitObject(field);
        return field;
    }
    // The valley's height at x.
    static float SurfaceAt(float x) { return std::fabs(x) * kRise; }

    // Backs the samples pointer of the last descriptor, so it has to live as long as that
    // descriptor is in use.
    std::vector<int16_t> m_Samples;
    KitShape* m_FieldShape = nullptr;
};

TEST_F(HeightFieldKit, ABallDroppedOnTheSlopeRollsDownAndRestsOnTheSurface)
{
    KitHeightField* field = Valley();
    ASSERT_NE(field, nullptr);
    ASSERT_NE(m_FieldShape, nullptr);
    EXPECT_EQ(field->getNbRows(), 9u);
    EXPECT_FLOAT_EQ(field->getHeight(0, 3), 2.0f);
    EXPECT_EQ(field->getReferenceCount(), 1u) << "the shape holds the field";

    KitRigidDynamic& ball = Ball({-1.7f, 3.0f, 0.0f});
    // Beyond the last column nothing holds a ball up.
    KitRigidDynamic& beside = Ball({-1.7f, 3.0f, 2.8f});
    // Damping takes the energy out, so that the ball settles in the fold instead of rolling from
    // slope to slope.
    ball.setLinearDamping(0.5f);
    ball.setAngularDamping(0.5f);
    // 0.8 s covers the fall of about 1.6 m onto the slope, with some time left to start rolling.
    Step(40);
    const KitVec3 landed = ball.getGlobalPose().p;
    EXPECT_GT(landed.x, -1.7f) << "it rolls down the slope";
    Step(600);
    const KitVec3 rest = ball.getGlobalPose().p;
    // In the valley's fold, touching both slopes: its centre 0.5 from each, r / cos(slope) above the fold.
    EXPECT_NEAR(rest.x, 0.0f, 0.02f);
    // 0.5 * sqrt(1.25) is about 0.559, higher than the 0.5 of a ball on flat ground, because the
    // slopes touch it at the sides.
    EXPECT_NEAR(rest.y, 0.5f * std::sqrt(1.0f + kRise * kRise), 0.02f);
    EXPECT_LT(std::fabs(rest.z), 1.5f) << "still over the field";
    EXPECT_TRUE(ball.isSleeping());
    EXPECT_LT(beside.getGlobalPose().p.y, -10.0f);
}

TEST_F(HeightFieldKit, RaysAndBoundsFollowTheGridAtTheActorsPose)
{
    ASSERT_NE(Valley(), nullptr);
    struct Case
    {
        float x, z;
    };
    for (const Case& c : {Case{-1.5f, 0.0f}, Case{2.25f, 1.5f}, Case{0.0f, -1.0f}, Case{-3.9f, 1.9f}})
    {
        KitHitBuffer hits;
        ASSERT_TRUE(m_Scene->raycast({c.x, 10, c.z}, {0, -1, 0}, 100.0f, hits, kKitHitPosition | kKitHitNormal, KitQueryFilterData(), nullptr))
            << c.x << " " << c.z;
        EXPECT_EQ(hits.block.shape, m_FieldShape);
        EXPECT_NEAR(hits.block.distance, 10.0f - SurfaceAt(c.x), 1e-3f) << c.x;
        // At x = 0 the two slopes meet and either normal would do, so that case checks the
        // distance alone.
        if (std::fabs(c.x) > 0.1f)
        {
            // The left slope descends towards +x and its normal leans that way; the right one
            // mirrors it. The components come to about 0.447 sideways and 0.894 up.
            const float side = c.x < 0.0f ? 1.0f : -1.0f;
            EXPECT_NEAR(hits.block.normal.x, side * kRise / std::sqrt(1.0f + kRise * kRise), 1e-3f) << c.x;
            EXPECT_NEAR(hits.block.normal.y, 1.0f / std::sqrt(1.0f + kRise * kRise), 1e-3f) << c.x;
        }
    }
    // Along the slope from the side: it meets the rising surface where its height reaches the ray's.
    KitHitBuffer sideways;
    ASSERT_TRUE(m_Scene->raycast({0.0f, 1.0f, 0.5f}, {1, 0, 0}, 100.0f, sideways, 0, KitQueryFilterData(), nullptr));
    // The surface reaches the ray's height of 1 at x = 1 / 0.5 = 2.
    EXPECT_NEAR(sideways.block.distance, 1.0f / kRise, 1e-3f);
    KitHitBuffer beside;
    EXPECT_FALSE(m_Scene->raycast({0.0f, 10.0f, 2.5f}, {0, -1, 0}, 100.0f, beside, 0, KitQueryFilterData(), nullptr)) << "past the last column";

    const KitBounds bounds = KitGeometryQuery::getWorldBounds(m_FieldShape->getGeometry(), m_FieldShape->getActor()->getGlobalPose(), 1.0f);
    EXPECT_NEAR(bounds.minimum.x, -4.0f, 1e-4f);
    EXPECT_NEAR(bounds.maximum.x, 4.0f, 1e-4f);
    EXPECT_NEAR(bounds.minimum.y, 0.0f, 1e-4f);
    EXPECT_NEAR(bounds.maximum.y, 2.0f, 1e-4f);
    EXPECT_NEAR(bounds.minimum.z, -2.0f, 1e-4f);
    EXPECT_NEAR(bounds.maximum.z, 2.0f, 1e-4f);
    // A ball swept down onto the slope stops where it touches it: its centre a radius from the plane.
    KitHitBuffer swept;
    ASSERT_TRUE(m_Scene->sweep(KitGeometry::Sphere(0.25f), KitTransform{{0, 0, 0, 1}, {-2.0f, 10.0f, 0.5f}}, {0, -1, 0}, 100.0f, swept, 0,
                               KitQueryFilterData(), nullptr, 0.0f));
    // The slope at x = -2 is 1 m high. Measured straight down, the centre stays 0.25 * sqrt(1.25),
    // about 0.28, above it, so the sweep covers about 8.72.
    EXPECT_NEAR(swept.block.distance, 10.0f - SurfaceAt(-2.0f) - 0.25f * std::sqrt(1.0f + kRise * kRise), 0.01f);
    // A box resting in the fold overlaps the field; one above it does not.
    KitHitBuffer touching;
    EXPECT_TRUE(m_Scene->overlap(KitGeometry::Box({0.2f, 0.2f, 0.2f}), KitTransform{{0, 0, 0, 1}, {0.0f, 0.1f, 0.0f}}, touching,
                                 KitQueryFilterData(), nullptr));
    KitHitBuffer clear;
    // This box's underside is at 0.3, while the surface under its edges at x = 0.2 has risen to
    // 0.1.
    EXPECT_FALSE(m_Scene->overlap(KitGeometry::Box({0.2f, 0.2f, 0.2f}), KitTransform{{0, 0, 0, 1}, {0.0f, 0.5f, 0.0f}}, clear,
                                  KitQueryFilterData(), nullptr));
}

TEST_F(HeightFieldKit, RefusedDescriptorsAndShapesAnswerNullWithAnError)
{
    // Each case spoils one thing in a valid descriptor, so a refusal can be put down to that
    // change. The lambdas capture nothing, which lets them convert to plain function pointers.
    struct Case
    {
        const char* what;
        void (*change)(KitHeightFieldDesc&);
    };
    const Case cases[] = {
        {"one row", [](KitHeightFieldDesc& d) { d.rows = 1; }},
        {"no columns", [](KitHeightFieldDesc& d) { d.columns = 0; }},
        {"no samples", [](KitHeightFieldDesc& d) { d.samples = nullptr; }},
        {"more samples than a grid may hold", [](KitHeightFieldDesc& d) { d.rows = d.columns = 5000; }},
        {"a row spacing of 0", [](KitHeightFieldDesc& d) { d.scale.x = 0.0f; }},
        {"a negative height scale", [](KitHeightFieldDesc& d) { d.scale.y = -1.0f; }},
        {"a column spacing that is not a number", [](KitHeightFieldDesc& d) { d.scale.z = std::nanf(""); }},
        {"heights beyond the floats", [](KitHeightFieldDesc& d) { d.scale.y = 3e38f; }},
    };
    // The 5000 by 5000 case still points at 45 samples, so it has to be refused before any height
    // is read. In the last case 8 * 3e38 overflows a float.
    for (const Case& c : cases)
    {
        KitHeightFieldDesc desc = ValleyDesc();
        c.change(desc);
        // A new capture per case, so that the count of one message belongs to this descriptor.
        LogCapture log;
        EXPECT_EQ(GetIPhysics()->CreateHeightField(&desc), nullptr) << c.what;
        ASSERT_EQ(log.messages.size(), 1u) << c.what;
        EXPECT_EQ(log.types[0], kLogTypeError) << c.what;
    }
    EXPECT_EQ(GetIPhysics()->CreateHeightField(nullptr), nullptr);

    // A simulated body cannot carry a height field, neither new nor as a shape's new geometry.
    const KitHeightFieldDesc desc = ValleyDesc();
    auto* field = static_cast<KitHeightField*>(static_cast<KitBase*>(GetIPhysics()->CreateHeightField(&desc)));
    ASSERT_NE(field, nullptr);
    KitRigidDynamic& ball = Ball({0, 5, 0});
    // Opened after the ball and the field are made, so the two messages counted below come from
    // the two refusals.
    LogCapture log;
    EXPECT_EQ(ball.createShape(KitGeometry::HeightField(field), *m_Material, kKitShapeSimulation), nullptr);
    EXPECT_FALSE(ShapeOf(ball)->setGeometry(KitGeometry::HeightField(field)));
    EXPECT_EQ(ShapeOf(ball)->getGeometryType(), kKitGeometrySphere);
    EXPECT_EQ(log.messages.size(), 2u);
    // Neither refused call may keep a reference; the one left is the test's own, given up on the
    // next line.
    EXPECT_EQ(field->getReferenceCount(), 1u);
    GetIPhysics()->ReleaseKitObject(field);
}

TEST_F(PhysicsKit, InvalidParametersAreReportedAsEngineErrorsAndRefused)
{
    KitRigidDynamic& ball = Ball({0, 0, 0});
    LogCapture log;
    ball.setMass(-1.0f);
    // A refused value leaves the old mass of 1 in place.
    EXPECT_EQ(ball.getMass(), 1.0f);
    EXPECT_EQ(ball.createShape(KitGeometry::Sphere(0.0f), *m_Material, kKitShapeSimulation), nullptr);
    ASSERT_EQ(log.messages.size(), 2u);
    EXPECT_EQ(log.types[0], kLogTypeError);
    EXPECT_EQ(log.messages[0], "RigidDynamic::setMass: invalid float");
}
// A step the kit refuses never runs the completion task: the glue answers at once, with the kit's
// error, instead of waiting for ever, and the next good step moves the scene.
TEST_F(PhysicsKit, AStepTheKitRefusesIsNotWaitedFor)
{
    KitRigidDynamic& ball = Ball({0, 5, 0});
    for (const float dt : {0.0f, -0.02f, std::nanf(""), INFINITY})
    {
        SCOPED_TRACE(dt);
        LogCapture log;
        EXPECT_FALSE(SimulateAndWait(*m_Scene, m_Completion, dt));
        // Comparing whole vectors also proves that nothing else was logged. Infinity is refused
        // with the same text as zero, negative and NaN steps.
        EXPECT_EQ(log.messages, std::vector<std::string>{"Scene::simulate: The elapsed time must be positive!"});
        EXPECT_EQ(log.types, std::vector<int>{kLogTypeError});
        EXPECT_FALSE(m_Completion.IsDone());
        EXPECT_EQ(ball.getGlobalPose().p.y, 5.0f);
    }
    // A second step while one runs is refused the same way, and the running one still completes.
    CompletionTask second;
    // Started directly, without fetching its results, so the scene is still in this step when the
    // next one is asked for.
    ASSERT_TRUE(m_Scene->simulate(0.02f, &m_Completion));
    {
        LogCapture log;
        // The second attempt brings its own task, leaving m_Completion to the step that is
        // running.
        EXPECT_FALSE(SimulateAndWait(*m_Scene, second, 0.02f));
        EXPECT_EQ(log.messages, std::vector<std::string>{"Scene::simulate: simulate() called while a step is still running"});
    }
    // The wait that SimulateAndWait would have done: the task first, then fetchResults, which ends
    // the step and lets the scene accept another.
    while (!m_Completion.IsDone())
        std::this_thread::yield();
    EXPECT_TRUE(m_Scene->fetchResults(true));
    EXPECT_TRUE(SimulateAndWait(*m_Scene, m_Completion, 0.02f));
    EXPECT_LT(ball.getGlobalPose().p.y, 5.0f);
}

// The simulation library writes into whatever its allocator returns: memory that cannot be had ends
// the program with one line instead of a crash inside the library.
using PhysicsKitDeathTest = PhysicsKit;

TEST_F(PhysicsKitDeathTest, MemoryTheKitCannotGetEndsTheProgramWithOneLineAndStatus1)
{
    // The statement runs in a child process, so the failing allocator is switched on there and the
    // parent can still make a ball afterwards. The child must exit with status 1, and its error
    // output must match from start to end.
    EXPECT_EXIT(
        {
            SetPhysicsKitAllocationsFail(true);
            Ball({0, 1, 0});
        },
        ::testing::ExitedWithCode(1), "^Out of memory: the 3D physics kit asked for [0-9]+ bytes and got none; the program ends\\.\n$");
    // In this process nothing failed.
    EXPECT_NE(Ball({0, 1, 0}).getMass(), 0.0f);
}
} // namespace
