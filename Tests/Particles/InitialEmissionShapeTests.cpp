// The initial, emission and shape modules: start values, emission counts and bursts, and the
// emission shapes with their repair rules.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ParticleTestSupport.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Mesh/Mesh.h"
#include "Tests/Support/LogCapture.h"

namespace
{
using InitialModuleTest = ParticleTest;

TEST_F(InitialModuleTest, StartValuesFloorLifetimeAndDrawTwiceEachFromTheModulesGenerator)
{
    InitialModule module;
    ParticleSystemSettings settings;
    // SetScalar accepts values that the repair would refuse. CheckConsistency is not called here,
    // so the floors seen below are the ones Start itself applies.
    module.startLifetime.SetScalar(0.0f);
    module.startSize.SetScalar(-2.0f);
    module.random.Seed(99);
    ParticleBuffer buffer;
    buffer.Resize(2);
    Matrix4x4f matrix;
    matrix.SetTranslation(Vector3f(1.0f, 2.0f, 3.0f));
    module.Start(settings, buffer, matrix, 0, 0.0f);
    EXPECT_EQ(buffer.lifetime[0], 0.00001f) << "a lifetime of 0 becomes 0.00001";
    EXPECT_EQ(buffer.startLifetime[0], 0.00001f);
    EXPECT_EQ(buffer.size[0], 0.0f) << "sizes are never negative";
    EXPECT_EQ(buffer.position[1], Vector3f(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(buffer.velocity[1], Vector3f(0.0f, 0.0f, 1.0f)) << "along the matrix's z axis";

    // A second generator with the same seed replays the sequence. Every particle takes two draws,
    // one for its start values and then one for its seed, so the seeds are draws 2 and 4. An added
    // or reordered draw in Start would shift the seeds of all later particles.
    ParticleRandom expected(99);
    expected.NextUInt();
    const uint32_t firstSeed = expected.NextUInt();
    expected.NextUInt();
    const uint32_t secondSeed = expected.NextUInt();
    EXPECT_EQ(buffer.randomSeed[0], firstSeed) << "start values, then the seed";
    EXPECT_EQ(buffer.randomSeed[1], secondSeed);

    // A replayed batch keeps a start lifetime of 0 and lets a particle through only without age.
    EmissionReplayBatch batch;
    // With a start lifetime of 0, the first particle has age 0 and 0 left, which still passes. The
    // second is aged by its spread term, falls below 0 and is dropped, so one of the two remains.
    // Unlike Start, the replay does not raise the lifetime to 0.00001.
    batch.count = 2;
    batch.spreadCount = 2;
    batch.spreadInterval = 0.1f;
    ParticleBuffer replay;
    ParticleSystemRunState state;
    module.StartReplayBatch(settings, state, replay, batch);
    ASSERT_EQ(replay.Count(), 1u) << "the second particle's spread term makes it dead already";
    EXPECT_EQ(replay.startLifetime[0], 0.0f);
    EXPECT_EQ(replay.lifetime[0], 0.0f);
}

TEST_F(InitialModuleTest, RepairClampsLifetimeSizeAndTheLimit)
{
    struct Case
    {
        float lifetime;
        float expectedLifetime;
    };
    // The repair holds the lifetime between 0.05 and 100000, a much higher floor than the 0.00001
    // used when particles start. 0.01 rises to 0.05, 200000 falls to 100000 and 3 passes
    // unchanged.
    for (const Case& c : {Case{0.01f, 0.05f}, Case{200000.0f, 100000.0f}, Case{3.0f, 3.0f}})
    {
        InitialModule module;
        module.startLifetime.scalar = c.lifetime;
        module.startSize.scalar = -1.0f;
        module.maxNumParticles = -5;
        module.CheckConsistency();
        EXPECT_EQ(module.startLifetime.scalar, c.expectedLifetime);
        EXPECT_EQ(module.startSize.scalar, 0.0f);
        EXPECT_EQ(module.maxNumParticles, 0);
    }
}

TEST_F(InitialModuleTest, GravityWithoutPhysicsWarnsOnceAndTurnsIntoLocalSpace)
{
    // The capture has to exist before the first call that can warn. As the warning comes once per
    // process, the count of 1 below also needs this test to be the first code in the process to
    // ask for gravity with a nonzero modifier.
    LogCapture log;
    InitialModule module;
    ParticleSystemSettings settings;
    ParticleSystemRunState state;
    settings.moveWithTransform = false;
    EXPECT_EQ(module.GetGravity(settings, state), Vector3f(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(log.entries.size(), 0u) << "a modifier of 0 says nothing";
    module.gravityModifier = 1.0f;
    EXPECT_EQ(module.GetGravity(settings, state), Vector3f(0.0f, -9.81f, 0.0f));
    InitialModule other;
    other.gravityModifier = 2.0f;
    other.GetGravity(settings, state);
    EXPECT_EQ(log.Count("The ParticleSystem uses a gravityModifier, but the Physics Module is stripped, so using a default value for "
                        "gravity. Disable stripping in Player Settings to fix this."),
              1u)
        << "once for the whole process";

    // Turned 90 degrees about z, world down is the emitter's local -x.
    settings.moveWithTransform = true;
    // The position of 5 must not show in the result, because gravity is a direction and takes just
    // the inverse rotation. Turning local (-1, 0, 0) by 90 degrees about z gives (0, -1, 0), which
    // is world down.
    state.localToWorld.SetPositionRotation(Vector3f(5.0f, 0.0f, 0.0f), AxisAngleToQuaternion(Vector3f(0.0f, 0.0f, 1.0f), 1.5707964f));
    const Vector3f g = module.GetGravity(settings, state);
    EXPECT_NEAR(g.x, -9.81f, 1e-4f);
    EXPECT_NEAR(g.y, 0.0f, 1e-4f);

    // A step adds gravity only above the threshold, and clears the per-step sums.
    ParticleBuffer buffer;
    // The rotational speed array is switched on before the particles are filled in, since the test
    // writes to its first element below.
    buffer.EnableRotationalSpeed();
    FillParticles(buffer, 1);
    buffer.animatedVelocity[0] = Vector3f(1.0f, 1.0f, 1.0f);
    buffer.rotationalSpeed[0] = 3.0f;
    // The modifier is picked to land on the threshold: 9.81 x modifier x 1 s is a velocity change
    // of 0.0001, whose square is 1e-8. World space is set again so that no rotation disturbs the
    // number.
    module.gravityModifier = 0.0001f / 9.81f;
    settings.moveWithTransform = false;
    module.Update(settings, state, buffer, 0, 1, 1.0f);
    EXPECT_EQ(buffer.velocity[0], Vector3f(0.0f, 0.0f, 0.0f)) << "|dv|^2 at 1e-8 adds nothing";
    EXPECT_EQ(buffer.animatedVelocity[0], Vector3f(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(buffer.rotationalSpeed[0], 0.0f);
}

TEST(EmissionModule, CountsCarryFractionsAndFireBurstsInTheirWindow)
{
    EmissionSettings emission;
    emission.rate.scalar = 3.0f;
    EmissionState state;
    std::vector<int32_t> counts;
    float t = 0.0f;
    // Each step adds 3 x 0.1 = 0.3 to the carry. It reaches 1.2 on the fourth step, emits 1 and
    // keeps 0.2, then reaches 1.1 on the seventh and emits again. The same state object must be
    // passed to every step or the fractions are lost.
    for (int i = 0; i < 7; ++i, t += 0.1f)
        counts.push_back(emission.ComputeEmission(state, Vector3f(0.0f, 0.0f, 0.0f), t, t + 0.1f, 0.1f, 5.0f).total);
    EXPECT_EQ(counts, (std::vector<int32_t>{0, 0, 0, 1, 0, 0, 1}));

    // The random modes use their maximum; a negative rate emits nothing and keeps the carry.
    EmissionSettings twoConstants;
    // This mode takes its bounds from the two curves, which are flat at 2 and 8. The result of 8
    // over one second shows the upper one used as it is, without a random blend.
    twoConstants.rate.minMaxState = kMinMaxTwoConstants;
    twoConstants.rate.minCurve.Assign(nullptr, nullptr);
    const Keyframe low[2] = {Keyframe(0.0f, 2.0f), Keyframe(1.0f, 2.0f)};
    const Keyframe high[2] = {Keyframe(0.0f, 8.0f), Keyframe(1.0f, 8.0f)};
    twoConstants.rate.minCurve.Assign(low, low + 2);
    twoConstants.rate.maxCurve.Assign(high, high + 2);
    EmissionState fresh;
    EXPECT_EQ(twoConstants.ComputeEmission(fresh, Vector3f(), 0.0f, 1.0f, 1.0f, 5.0f).total, 8);
    EmissionSettings negative;
    negative.rate.scalar = -4.0f;
    EmissionState carried;
    carried.carry = 0.25f;
    EXPECT_EQ(negative.ComputeEmission(carried, Vector3f(), 0.0f, 1.0f, 1.0f, 5.0f).total, 0);
    EXPECT_EQ(carried.carry, 0.25f);

    // Tiny amounts give an interval of 1, not a huge one.
    EmissionSettings tiny;
    // The amount for this step is 0.00005. Taking the interval as 1 divided by the amount would
    // give 20000, so amounts this small need a case of their own.
    tiny.rate.scalar = 0.00005f;
    EmissionState tinyState;
    tiny.ComputeEmission(tinyState, Vector3f(), 0.0f, 1.0f, 1.0f, 5.0f);
    EXPECT_EQ(tinyState.interval, 1.0f);

    // Distance emission: speed x rate x dt, and no bursts.
    EmissionSettings distance;
    distance.m_Type = EmissionSettings::kTypeDistance;
    distance.rate.scalar = 5.0f;
    // One burst is switched on, yet the emitter at rest must still give 0. The moving one covers 4
    // x 0.5 = 2 units and gives exactly 10, with no burst added.
    distance.m_BurstCount = 1;
    EmissionState still;
    EXPECT_EQ(distance.ComputeEmission(still, Vector3f(0.0f, 0.0f, 0.0f), 0.0f, 0.5f, 0.5f, 5.0f).total, 0);
    EmissionState moving;
    EXPECT_EQ(distance.ComputeEmission(moving, Vector3f(4.0f, 0.0f, 0.0f), 0.0f, 0.5f, 0.5f, 5.0f).total, 10) << "2 units at rate 5";

    struct BurstCase
    {
        float t0, t1;
        std::vector<float> times;
        int32_t expected;
    };
    // The window includes its start and excludes its end, so a burst at 0.5 is skipped by the step
    // from 0.4 to 0.5 and fired by the step from 0.5 to 0.6, never by both. When the step wraps
    // from 1.9 to 0.1, a time counts if it is at least 1.9 or below 0.1. Each burst gives 30
    // particles.
    const BurstCase bursts[] = {
        {0.4f, 0.5f, {0.5f}, 0},
        {0.5f, 0.6f, {0.5f}, 30},
        {1.9f, 0.1f, {0.05f, 2.0f, 1.85f}, 60}, // the wrap fires 0.05 and 2.0, not 1.85
        {0.0f, 0.1f, {0.0f}, 30},               // the first step of a play starts at 0
    };
    for (const BurstCase& c : bursts)
    {
        EmissionSettings b;
        b.rate.scalar = 0.0f;
        b.m_BurstCount = uint8_t(c.times.size());
        for (size_t i = 0; i < c.times.size(); ++i)
            b.burstTimes[i] = c.times[i];
        // A fresh state per case keeps the carry of one window out of the next.
        EmissionState s;
        EXPECT_EQ(b.ComputeEmission(s, Vector3f(), c.t0, c.t1, 0.1f, 2.0f).total, c.expected) << c.t0 << " to " << c.t1;
    }

    // A stored burst count above the four slots reads as four.
    EmissionModule module;
    module.settings.m_BurstCount = 200;
    // The last slot is the one given a bad time, so the repair has to reach all four of them. Both
    // the negative time and the negative rate are raised to 0.
    module.settings.burstTimes[3] = -1.0f;
    module.settings.rate.scalar = -1.0f;
    module.CheckConsistency();
    EXPECT_EQ(module.settings.BurstsInUse(), 4);
    EXPECT_EQ(module.settings.burstTimes[3], 0.0f);
    EXPECT_EQ(module.settings.rate.scalar, 0.0f);
}

using ShapeModuleTest = ParticleTest;

// Emits n particles from the module at the origin with unit forward speed.
ParticleBuffer& EmitShape(ShapeModule& shape, ParticleBuffer& buffer, size_t n)
{
    FillParticles(buffer, n);
    // The shape works from the position and velocity already in the buffer. A known origin and a
    // speed of 1 let the tests read the placed position as the shape's offset and the velocity as
    // its direction.
    for (size_t i = 0; i < n; ++i)
    {
        buffer.position[i] = Vector3f(0.0f, 0.0f, 0.0f);
        buffer.velocity[i] = Vector3f(0.0f, 0.0f, 1.0f);
    }
    ParticleSystemRunState state;
    // The identity matrix keeps the results in the emitter's own space, so the tests can compare
    // them with plain coordinates.
    shape.Start(state, buffer, Matrix4x4f::identity, 0);
    return buffer;
}

TEST_F(ShapeModuleTest, ShapesPlaceParticlesInsideTheirRegionWithUnitDirections)
{
    struct Case
    {
        int32_t type;
        Vector3f lo, hi;
    };
    // Only the type is set for a case, so these regions rest on the module's default sizes.
    // Changing a default radius, length or box side may call for new limits here. The 4 in x and y
    // for the cone volume leaves room for its widening towards z = 5.
    const Case cases[] = {
        {kShapeSphereVolume, {-1, -1, -1}, {1, 1, 1}}, {kShapeHemisphereSurface, {-1, -1, 0}, {1, 1, 1}},
        {kShapeConeBase, {-1, -1, 0}, {1, 1, 0}},     {kShapeBoxVolume, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        {kShapeConeVolume, {-4, -4, 0}, {4, 4, 5}},   {kShapeDisc, {-1, -1, 0}, {1, 1, 0}},
        {kShapeLineSegment, {-1, 0, 0}, {1, 0, 0}},
    };
    for (const Case& c : cases)
    {
        ShapeModule shape;
        shape.type = c.type;
        ParticleBuffer buffer;
        EmitShape(shape, buffer, 64);
        for (size_t i = 0; i < buffer.Count(); ++i)
        {
            const Vector3f& p = buffer.position[i];
            EXPECT_TRUE(p.x >= c.lo.x - 1e-5f && p.y >= c.lo.y - 1e-5f && p.z >= c.lo.z - 1e-5f && p.x <= c.hi.x + 1e-5f &&
                        p.y <= c.hi.y + 1e-5f && p.z <= c.hi.z + 1e-5f)
                << "type " << c.type << " particle " << i;
            const float speed = Magnitude(buffer.velocity[i]);
            // The shape may turn the velocity but must keep its length of 1. A length of 0 is
            // accepted too, for a particle whose direction comes out as the zero vector.
            EXPECT_TRUE(std::fabs(speed - 1.0f) < 1e-4f || speed == 0.0f) << "the direction keeps the speed";
        }
        // The closed-form box holds every emitted particle.
        Vector3f lo, hi;
        shape.GetBounds(Vector3f(1.0f, 1.0f, 1.0f), 0.0f, 0.0f, lo, hi);
        for (size_t i = 0; i < buffer.Count(); ++i)
        {
            EXPECT_GE(buffer.position[i].x, lo.x - 1e-5f) << c.type;
            EXPECT_LE(buffer.position[i].z, hi.z + 1e-5f) << c.type;
        }
    }
}

TEST_F(ShapeModuleTest, DirectionsFollowTheConeAndTheRandomDirectionRule)
{
    // The type is left alone in the first two parts of this test, so both rely on the default
    // shape being a cone.
    ShapeModule straight;
    straight.angle = 0.0f;
    ParticleBuffer buffer;
    EmitShape(straight, buffer, 16);
    for (size_t i = 0; i < buffer.Count(); ++i)
        EXPECT_NEAR(buffer.velocity[i].z, 1.0f, 1e-6f) << "a cone of angle 0 emits along z";

    ShapeModule random;
    random.randomDirection = true;
    random.angle = 30.0f;
    EmitShape(random, buffer, 64);
    // The velocity has length 1, so its z is the cosine of its angle to the axis. Staying within
    // 30 degrees means z is at least about 0.866.
    for (size_t i = 0; i < buffer.Count(); ++i)
        EXPECT_GE(buffer.velocity[i].z, std::cos(30.0f * 3.14159265f / 180.0f) - 1e-4f) << "random directions stay in the cone";

    ShapeModule volume;
    volume.type = kShapeConeVolume;
    volume.randomDirection = true;
    EmitShape(volume, buffer, 64);
    bool backwards = false;
    // One particle with a negative z is enough. With directions spread evenly over the sphere,
    // about half of the 64 point backwards.
    for (size_t i = 0; i < buffer.Count(); ++i)
        backwards = backwards || buffer.velocity[i].z < 0.0f;
    EXPECT_TRUE(backwards) << "a cone volume's random directions cover the whole sphere";

    ShapeModule flat;
    flat.type = kShapeBoxVolume;
    flat.boxX = 0.0f;
    EmitShape(flat, buffer, 16);
    for (size_t i = 0; i < buffer.Count(); ++i)
        EXPECT_EQ(buffer.position[i].x, 0.0f) << "a box of width 0 emits on the plane x = 0";
}

TEST_F(ShapeModuleTest, RepairKeepsTheSettingsInRange)
{
    ShapeModule shape;
    // Values out of range move to the nearest limit instead of going back to a default: type 20
    // becomes the line segment, 120 degrees becomes 90 and an arc of 400 becomes 360. The radius
    // stops at 0.01, so it can never be 0, while the length may be.
    shape.type = 20;
    shape.angle = 120.0f;
    shape.radius = 0.0f;
    shape.arc = 400.0f;
    shape.placementMode = -1;
    shape.length = -1.0f;
    shape.CheckConsistency();
    EXPECT_EQ(shape.type, kShapeLineSegment);
    EXPECT_EQ(shape.angle, 90.0f);
    EXPECT_EQ(shape.radius, 0.01f);
    EXPECT_EQ(shape.arc, 360.0f);
    EXPECT_EQ(shape.placementMode, 0);
    EXPECT_EQ(shape.length, 0.0f);
}

TEST_F(ShapeModuleTest, MeshShapesSampleTheBoundMeshAndForgetOneOfAnotherTopology)
{
    GameObject& owner = MakeObject("Owner");
    // A right triangle with two sides of length 1 has the area 0.5 that GetTotalArea is expected
    // to report.
    Mesh& mesh = MakeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2});
    ShapeModule shape;
    shape.type = kShapeMeshSurface;
    shape.placementMode = kMeshPlacementEdge;
    // The shape refers to its mesh by instance ID, which has to be set before BindMesh looks the
    // mesh up.
    shape.m_Mesh.SetInstanceID(mesh.GetInstanceID());
    ParticleSystemSettings settings;
    settings.randomSeed = 3;
    shape.BindMesh(owner, settings);
    ASSERT_EQ(shape.GetBoundMesh(), &mesh);
    EXPECT_EQ(shape.GetSampleVertices().size(), 3u);
    EXPECT_FLOAT_EQ(shape.GetTotalArea(), 0.5f);
    ParticleBuffer buffer;
    EmitShape(shape, buffer, 64);
    for (size_t i = 0; i < buffer.Count(); ++i)
    {
        // Edge placement never uses the edge from the first to the second vertex (y = 0, x in (0, 1)).
        const Vector3f& p = buffer.position[i];
        // The other two edges meet y = 0 only at the corners x = 0 and x = 1, so those corners are
        // allowed and just the open stretch between them is ruled out.
        EXPECT_FALSE(p.y == 0.0f && p.x > 0.0f && p.x < 1.0f) << i;
        EXPECT_EQ(buffer.color[i], ColorRGBA32(255, 255, 255, 255)) << "a mesh without colours leaves colours as they were";
    }

    // The mesh changes to a topology the shape cannot sample: no mesh emission any more.
    const uint32_t lines[2] = {0, 1};
    // The shape samples from data gathered earlier, so a change to the mesh's indices takes effect
    // through RebuildMeshData. Finding lines instead of triangles, it lets go of the mesh and
    // GetBoundMesh turns null.
    ASSERT_TRUE(mesh.SetIndices32(lines, 2, 0, kPrimitiveLines));
    shape.RebuildMeshData();
    EXPECT_EQ(shape.GetBoundMesh(), nullptr);
    // Without a bound mesh, Start must leave the position and velocity exactly as EmitShape wrote
    // them.
    EmitShape(shape, buffer, 4);
    EXPECT_EQ(buffer.position[0], Vector3f(0.0f, 0.0f, 0.0f)) << "the particle stays at the emitter";
    EXPECT_EQ(buffer.velocity[0], Vector3f(0.0f, 0.0f, 1.0f));
    shape.UnbindMesh();
}
} // namespace
