// The per-step and appearance modules: velocity, force, external forces, limit velocity, colour,
// size, rotation and the texture sheet.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ParticleTestSupport.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/BaseClasses/WindSourceList.h"
#include "Runtime/Math/Quaternionf.h"

namespace
{
// A constant curve in mode 0.
void Constant(MinMaxCurve& curve, float value) { curve.SetScalar(value); }

// A line from (0, a) to (1, b) in mode 1, its copies in use.
void Line(MinMaxCurve& curve, float a, float b)
{
    // Both tangents equal the slope b - a, which makes the cubic between the keys an exact
    // straight line: from 0 to 1 the slope is 1 and the value at 0.5 is 0.5.
    const Keyframe keys[2] = {Keyframe(0.0f, a, b - a, b - a), Keyframe(1.0f, b, b - a, b - a)};
    curve.maxCurve.Assign(keys, keys + 2);
    curve.minMaxState = kMinMaxCurve;
    // The copies are made from the keys, so they are built after the keys are assigned. The result
    // tells whether the curve could be turned into copies, and only then may they be used.
    curve.isOptimized = curve.BuildOptimizedCurves(curve.scalar);
}

// Bundles the three things the module updates work on. FillParticles sets up the n particles with
// a start lifetime of 10, so a remaining lifetime of 5 means a normalized age of 0.5.
struct StepFixture
{
    ParticleSystemSettings settings;
    ParticleSystemRunState state;
    ParticleBuffer ps;
    explicit StepFixture(size_t n = 1) { FillParticles(ps, n); }
};

TEST(VelocityModules, VelocityAnimatesAndForceAccumulates)
{
    StepFixture f;
    f.ps.position[0] = Vector3f(0.0f, 0.0f, 0.0f);
    VelocityModule velocity;
    Constant(velocity.x, 0.0f);
    Constant(velocity.z, 0.0f);
    Constant(velocity.y, 1.0f);
    // The two numbers are a half-open range of particles: 0, 1 touches the first only.
    velocity.Update(f.settings, f.state, f.ps, 0, 1);
    EXPECT_EQ(f.ps.animatedVelocity[0], Vector3f(0.0f, 1.0f, 0.0f));
    EXPECT_EQ(f.ps.velocity[0], Vector3f(0.0f, 0.0f, 0.0f)) << "velocity over lifetime never touches velocity";

    ForceModule force;
    Constant(force.x, 0.0f);
    Constant(force.z, 0.0f);
    Constant(force.y, 1.0f);
    // Each call adds force x step, so two calls of 1 x 0.5 leave a velocity of 1. The velocity
    // module above sets its result anew and takes no step length.
    force.Update(f.settings, f.state, f.ps, 0, 1, 0.5f);
    force.Update(f.settings, f.state, f.ps, 0, 1, 0.5f);
    EXPECT_EQ(f.ps.velocity[0], Vector3f(0.0f, 1.0f, 0.0f)) << "0.5 per step of 0.5";

    // World-space values in a local simulation turn into local space; in a world simulation they stay.
    StepFixture turned;
    // The system is turned a quarter round z, so the world's x axis is -y in its local space.
    turned.state.localToWorld.SetPositionRotation(Vector3f(0.0f, 0.0f, 0.0f), AxisAngleToQuaternion(Vector3f(0.0f, 0.0f, 1.0f), 1.5707964f));
    VelocityModule world;
    world.inWorldSpace = true;
    // Only y and z are set; x keeps its default of 1, which the last check of this part shows as
    // (1, 0, 0).
    Constant(world.y, 0.0f);
    Constant(world.z, 0.0f);
    world.Update(turned.settings, turned.state, turned.ps, 0, 1);
    EXPECT_NEAR(turned.ps.animatedVelocity[0].y, -1.0f, 1e-5f);
    turned.settings.moveWithTransform = false;
    // Cleared so that a result left from the local case cannot be taken for the new one.
    turned.ps.animatedVelocity[0] = Vector3f(0.0f, 0.0f, 0.0f);
    world.Update(turned.settings, turned.state, turned.ps, 0, 1);
    EXPECT_EQ(turned.ps.animatedVelocity[0], Vector3f(1.0f, 0.0f, 0.0f));

    // Random per frame: two particles of one seed get different forces, and so do two steps.
    StepFixture twins(2);
    // With equal seeds, a value drawn from the seed alone would be the same for both particles, so
    // any difference has to come from the draw per frame.
    twins.ps.randomSeed[1] = twins.ps.randomSeed[0];
    ForceModule randomForce;
    randomForce.randomizePerFrame = true;
    // The force is drawn between two constants. Only the upper one is set to 10 here; the lower
    // keeps its default.
    randomForce.x.minMaxState = kMinMaxTwoConstants;
    const Keyframe high[1] = {Keyframe(0.0f, 10.0f)};
    randomForce.x.maxCurve.Assign(high, high + 1);
    randomForce.Update(twins.settings, twins.state, twins.ps, 0, 2, 1.0f);
    EXPECT_NE(twins.ps.velocity[0].x, twins.ps.velocity[1].x);
    const float first = twins.ps.velocity[0].x;
    randomForce.Update(twins.settings, twins.state, twins.ps, 0, 1, 1.0f);
    // What the second step added is compared with what the first added. A force fixed per particle
    // would add the same amount again and the two sides would be equal.
    EXPECT_NE(twins.ps.velocity[0].x - first, first);
}

TEST(VelocityModules, ClosedFormsIntegrateOverTheAgeSoFar)
{
    StepFixture f;
    f.ps.position[0] = Vector3f(0.0f, 0.0f, 0.0f);
    f.ps.startLifetime[0] = 4.0f;
    // The lifetime field counts down what is left, so the normalized age is 1 - 2 / 4 = 0.5.
    f.ps.lifetime[0] = 2.0f; // normalized age 0.5
    VelocityModule velocity;
    Constant(velocity.x, 2.0f);
    Constant(velocity.y, 0.0f);
    Constant(velocity.z, 0.0f);
    velocity.UpdateClosedForm(f.settings, f.state, f.ps);
    EXPECT_NEAR(f.ps.position[0].x, 4.0f, 1e-5f) << "T x 2 x 0.5";
    EXPECT_EQ(f.ps.animatedVelocity[0].x, 2.0f);

    StepFixture g;
    g.ps.position[0] = Vector3f(0.0f, 0.0f, 0.0f);
    g.ps.startLifetime[0] = 2.0f;
    g.ps.lifetime[0] = 0.0f; // normalized age 1
    ForceModule force;
    Constant(force.x, 0.0f);
    Constant(force.z, 0.0f);
    Constant(force.y, -1.0f);
    // With T = 2, t = 1 and a force of -1 the velocity is T x -1 x t = -2, and the position is 4 x
    // -1 x 0.5 = -2. The closed form writes both, where the stepped update changes only velocity.
    force.UpdateClosedForm(g.settings, g.state, g.ps);
    EXPECT_NEAR(g.ps.velocity[0].y, -2.0f, 1e-5f);
    EXPECT_NEAR(g.ps.position[0].y, -2.0f, 1e-5f) << "T^2 x 0.5 x t^2";

    Vector3f lo, hi;
    // A constant speed of 2 over 3 s reaches x = 6. The box also contains the starting point,
    // which is why its low end is 0 and not 6.
    velocity.GetBounds(Matrix4x4f::identity, 3.0f, lo, hi);
    EXPECT_NEAR(hi.x, 6.0f, 1e-5f);
    EXPECT_EQ(lo.x, 0.0f);
}

// The closed forms take the two-segment copies only when all three curves have them. Here x's copies are
// made to say 5 while its keys say 1, so the form each axis was integrated from shows in the result.
TEST(VelocityModules, ClosedFormsUseTheTwoSegmentCopiesOnlyWhenEveryAxisHasThem)
{
    const Keyframe five[2] = {Keyframe(0.0f, 5.0f), Keyframe(1.0f, 5.0f)};
    AnimationCurve copyCurve;
    copyCurve.Assign(five, five + 2);
    // The expected values are T x value x t: the keys give 4 x 1 x 0.5 = 2 and the copies 4 x 5 x
    // 0.5 = 10.
    struct Case
    {
        const char* what;
        bool othersOptimized;
        float expectedX; // T x value x t with T = 4, t = 0.5
    };
    const Case cases[] = {
        {"y and z without copies: x from its keys", false, 2.0f},
        {"all three with copies: x from its copies", true, 10.0f},
    };
    for (const Case& c : cases)
    {
        VelocityModule velocity;
        ForceModule force;
        for (MinMaxCurve* x : {&velocity.x, &force.x})
        {
            Line(*x, 1.0f, 1.0f);
            ASSERT_TRUE(x->isOptimized);
            // Comes after Line, which builds copies that match the keys and marks them usable.
            // Only the copies are replaced, so keys and copies disagree and the result tells which
            // were read.
            x->polyMax.Build(copyCurve, 1.0f);
            x->polyMin.Build(copyCurve, 1.0f);
        }
        for (MinMaxCurve* other : {&velocity.y, &velocity.z, &force.y, &force.z})
        {
            // Both branches give the value 0, so the two cases differ in nothing but whether y and
            // z have copies.
            if (c.othersOptimized)
                Line(*other, 0.0f, 0.0f);
            else
                Constant(*other, 0.0f);
            ASSERT_EQ(other->isOptimized, c.othersOptimized);
        }
        StepFixture f;
        f.ps.position[0] = Vector3f(0.0f, 0.0f, 0.0f);
        f.ps.startLifetime[0] = 4.0f;
        f.ps.lifetime[0] = 2.0f;
        velocity.UpdateClosedForm(f.settings, f.state, f.ps);
        EXPECT_NEAR(f.ps.position[0].x, c.expectedX, 1e-4f) << "velocity, " << c.what;
        // The velocity pass has moved the particle, so position and velocity start from 0 again
        // before the force pass is measured by itself.
        f.ps.position[0] = Vector3f(0.0f, 0.0f, 0.0f);
        f.ps.velocity[0] = Vector3f(0.0f, 0.0f, 0.0f);
        force.UpdateClosedForm(f.settings, f.state, f.ps);
        EXPECT_NEAR(f.ps.velocity[0].x, c.expectedX, 1e-4f) << "force, " << c.what;
    }
}

TEST(ExternalForcesModule, ZonesPushAlongTheirAxisOrPullTowardsTheirCentre)
{
    // The list is made by the start-up pass; without it there are no zones.
    if (WindSourceList() == nullptr)
        GTEST_SKIP() << "no wind-source list in this program";
    StepFixture f(3);
    ExternalForcesModule module;
    ExternalForcesModule::PrepareZones(f.state, 0.0);
    EXPECT_TRUE(f.state.forceZones.empty()) << "an empty list gives no zone";
    module.Update(f.settings, f.state, f.ps, 0, 3, 1.0f);
    EXPECT_EQ(f.ps.velocity[0], Vector3f(0.0f, 0.0f, 0.0f));

    // Directional: the unnormalised z axis times strength x multiplier; pulse 1 at time 0 gives 1.999.
    ForceZone directional;
    // The zone is put into the state by hand, so this part depends on no wind object in the scene.
    directional.mode = 0;
    directional.direction = Vector3f(0.0f, 0.0f, 2.0f);
    directional.strength = 2.0f;
    f.state.forceZones.push_back(directional);
    module.multiplier = 0.5f;
    // 2 along z x strength 2 x multiplier 0.5 x step 0.5 gives the velocity of 1.
    module.Update(f.settings, f.state, f.ps, 0, 1, 0.5f);
    EXPECT_EQ(f.ps.velocity[0], Vector3f(0.0f, 0.0f, 1.0f));

    // Spherical, radius 2: at distance 1 the factor is 0.75, at 2 or more 0, at the centre no push.
    StepFixture s(3);
    // Simulating in world space keeps the particles and the zone's position in the same space.
    s.settings.moveWithTransform = false;
    s.ps.position[0] = Vector3f(1.0f, 0.0f, 0.0f);
    s.ps.position[1] = Vector3f(2.0f, 0.0f, 0.0f);
    s.ps.position[2] = Vector3f(0.0f, 0.0f, 0.0f);
    // The bounds are written by hand because a sphere is tested against them before any particle
    // is. They have to enclose all three particles, or the zone would be passed over.
    s.state.boundsMin = Vector3f(0.0f, 0.0f, 0.0f);
    s.state.boundsMax = Vector3f(2.0f, 0.0f, 0.0f);
    ForceZone sphere;
    sphere.mode = 1;
    sphere.position = Vector3f(0.0f, 0.0f, 0.0f);
    sphere.radius = 2.0f;
    sphere.strength = 1.0f;
    s.state.forceZones.push_back(sphere);
    ExternalForcesModule unit;
    unit.Update(s.settings, s.state, s.ps, 0, 3, 1.0f);
    // The factor is 1 - (1 / 2)^2 = 0.75, and the sign is negative because the pull goes from x =
    // 1 back to the centre.
    EXPECT_NEAR(s.ps.velocity[0].x, -0.75f, 1e-6f);
    EXPECT_EQ(s.ps.velocity[1], Vector3f(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(s.ps.velocity[2], Vector3f(0.0f, 0.0f, 0.0f));
    // A sphere that misses the bounds touches nobody.
    s.state.forceZones[0].position = Vector3f(50.0f, 0.0f, 0.0f);
    s.ps.velocity[0] = Vector3f(0.0f, 0.0f, 0.0f);
    unit.Update(s.settings, s.state, s.ps, 0, 3, 1.0f);
    EXPECT_EQ(s.ps.velocity[0], Vector3f(0.0f, 0.0f, 0.0f));
    // A negative radius still reaches the bounds by its square, and its distance ratio clamps to 0:
    // the full pull.
    s.state.forceZones[0].position = Vector3f(0.0f, 0.0f, 0.0f);
    // The square is 4, as for radius 2, while the ratio 1 / -2 is clamped to 0 and leaves the
    // factor at 1.
    s.state.forceZones[0].radius = -2.0f;
    unit.Update(s.settings, s.state, s.ps, 0, 1, 1.0f);
    EXPECT_NEAR(s.ps.velocity[0].x, -1.0f, 1e-6f);
}

TEST(ClampVelocityModule, PullsTowardsTheLimitByDampen)
{
    // The speeds are the values expected after each successive update, so the number of entries is
    // also the number of steps.
    struct Case
    {
        float dampen;
        std::vector<float> speeds;
    };
    // At 0.5, half of what exceeds the limit of 5 goes in each step: 10 loses 2.5 and becomes 7.5,
    // which loses 1.25 and becomes 6.25. At 1 the limit is reached at once, at 0 nothing changes.
    for (const Case& c : {Case{1.0f, {5.0f}}, Case{0.5f, {7.5f, 6.25f}}, Case{0.0f, {10.0f}}})
    {
        StepFixture f;
        f.ps.velocity[0] = Vector3f(10.0f, 0.0f, 0.0f);
        ClampVelocityModule module;
        module.dampen = c.dampen;
        Constant(module.magnitude, 5.0f);
        for (float expected : c.speeds)
        {
            module.Update(f.settings, f.state, f.ps, 0, 1);
            EXPECT_FLOAT_EQ(f.ps.velocity[0].x, expected) << c.dampen;
        }
    }

    // The total velocity is limited, only velocity is written.
    StepFixture animated;
    // The particle's own velocity is 0, so the total is 4 and has to come down to 1. As only
    // velocity may change, it becomes 1 - 4 = -3.
    animated.ps.animatedVelocity[0] = Vector3f(0.0f, 4.0f, 0.0f);
    ClampVelocityModule magnitude;
    Constant(magnitude.magnitude, 1.0f);
    magnitude.Update(animated.settings, animated.state, animated.ps, 0, 1);
    EXPECT_FLOAT_EQ(animated.ps.velocity[0].y, -3.0f);

    // Per axis, with the sign kept; a still particle ends with velocity = -animatedVelocity.
    StepFixture axes(2);
    // x is over its limit of 1 and comes back to -1 with its sign; y at 0.5 is under its limit and
    // must not be touched.
    axes.ps.velocity[0] = Vector3f(-3.0f, 0.5f, 0.0f);
    ClampVelocityModule separate;
    separate.separateAxis = true;
    Constant(separate.x, 1.0f);
    Constant(separate.y, 1.0f);
    Constant(separate.z, 1.0f);
    separate.Update(axes.settings, axes.state, axes.ps, 0, 2);
    EXPECT_EQ(axes.ps.velocity[0], Vector3f(-1.0f, 0.5f, 0.0f));
    EXPECT_EQ(DampenToLimit(-3.0f, 1.0f, 1.0f), -1.0f);

    ClampVelocityModule repaired;
    repaired.dampen = 2.0f;
    repaired.x.scalar = -1.0f;
    // Brings dampen down to 1 and raises a negative limit to 0, since a limit is compared with a
    // magnitude.
    repaired.CheckConsistency();
    EXPECT_EQ(repaired.dampen, 1.0f);
    EXPECT_EQ(repaired.x.scalar, 0.0f);
}

TEST(AppearanceModules, ColourAndSizeTintTheAppearanceOnly)
{
    StepFixture f(1);
    f.ps.lifetime[0] = 5.0f; // age 0.5
    f.ps.velocity[0] = Vector3f(6.0f, 0.0f, 0.0f);
    // The module multiplies into this separate array and leaves the particle's stored colour
    // alone, so the tint cannot pile up from frame to frame.
    std::vector<ColorRGBA32> colors(1, ColorRGBA32(200, 200, 200, 200));
    ColorModule color;
    color.gradient.maxColor = ColorRGBA32(127, 255, 0, 255);
    color.Update(f.ps, colors.data(), 0, 1);
    // Each channel is scaled by tint / 255: 200 x 127 / 255 = 99.6 rounds to 100, and alpha stays
    // at 200 because the tint's alpha is 255.
    EXPECT_EQ(colors[0], ColorRGBA32(100, 200, 0, 200));
    EXPECT_EQ(f.ps.color[0], ColorRGBA32(255, 255, 255, 255)) << "the stored colour stays";

    std::vector<float> sizes(1, 2.0f);
    SizeModule size;
    Constant(size.curve, 2.0f);
    SizeBySpeedModule bySpeed;
    Constant(bySpeed.curve, 3.0f);
    // Both modules multiply the value already in the array, so their effects combine.
    size.Update(f.ps, sizes.data(), 0, 1);
    bySpeed.Update(f.ps, sizes.data(), 0, 1);
    EXPECT_EQ(sizes[0], 12.0f) << "2 x 2 x 3";
    EXPECT_EQ(f.ps.size[0], 1.0f);
    Constant(size.curve, -1.0f);
    size.Update(f.ps, sizes.data(), 0, 1);
    EXPECT_EQ(sizes[0], 0.0f) << "a negative size becomes 0";

    // By speed: range (2, 10) maps speed 6 to 0.5, 1 to 0 and 20 to 1.
    SizeBySpeedModule line;
    // Speed 6 maps to (6 - 2) / (10 - 2) = 0.5; speeds outside the range are clamped to its ends.
    line.range = Vector2f(2.0f, 10.0f);
    Line(line.curve, 0.0f, 1.0f);
    const float expected[3][2] = {{6.0f, 0.5f}, {1.0f, 0.0f}, {20.0f, 1.0f}};
    for (const auto& e : expected)
    {
        f.ps.velocity[0] = Vector3f(e[0], 0.0f, 0.0f);
        // Starting from 1 makes the product equal to the curve's value.
        float s = 1.0f;
        line.Update(f.ps, &s, 0, 1);
        EXPECT_NEAR(s, e[1], 1e-5f) << "speed " << e[0];
    }

    // Repairs keep the range 0.001 wide, by different ends.
    SizeBySpeedModule sizeRange;
    // Equal ends would make the mapping from speed divide by a width of 0. Size and colour repair
    // this by lowering x, rotation by raising y.
    sizeRange.range = Vector2f(4.0f, 4.0f);
    sizeRange.CheckConsistency();
    EXPECT_FLOAT_EQ(sizeRange.range.x, 3.999f);
    RotationBySpeedModule rotationRange;
    rotationRange.range = Vector2f(4.0f, 4.0f);
    rotationRange.CheckConsistency();
    EXPECT_FLOAT_EQ(rotationRange.range.y, 4.001f);
    ColorBySpeedModule colorRange;
    colorRange.range = Vector2f(5.0f, 5.0f);
    colorRange.CheckConsistency();
    EXPECT_FLOAT_EQ(colorRange.range.x, 4.999f);
}

TEST(AppearanceModules, RotationAddsPerStepAndIntegratesInClosedForm)
{
    StepFixture f;
    // The rotational speed array is optional storage and has to be switched on before anything
    // writes to it.
    f.ps.EnableRotationalSpeed();
    RotationModule rotation;
    Constant(rotation.curve, 1.0f);
    RotationBySpeedModule bySpeed;
    Constant(bySpeed.curve, 2.0f);
    for (int step = 0; step < 3; ++step)
    {
        // Both modules add to this field, 1 and 2 here. Without the clear the second step would
        // end at 6 instead of 3.
        f.ps.rotationalSpeed[0] = 0.0f; // the initial module's clear
        rotation.Update(f.ps, 0, 1);
        bySpeed.Update(f.ps, 0, 1);
        EXPECT_EQ(f.ps.rotationalSpeed[0], 3.0f) << "the same every step";
    }

    // This fixture does not enable rotational speed, as the closed form writes the angle itself:
    // lifetime 3 x speed 2 x age 0.5 = 3.
    StepFixture g;
    g.ps.rotation[0] = 0.0f;
    g.ps.startLifetime[0] = 3.0f;
    g.ps.lifetime[0] = 1.5f;
    Constant(rotation.curve, 2.0f);
    rotation.UpdateClosedForm(g.ps);
    EXPECT_NEAR(g.ps.rotation[0], 3.0f, 1e-5f) << "3 x 2 x 0.5";
}

TEST(UVModule, SheetPositionsPlayTheSheetOrARow)
{
    StepFixture f;
    UVModule uv;
    Line(uv.frameOverTime, 0.0f, 1.0f);
    struct Case
    {
        float age;
        float cycles;
        float expected;
    };
    // The position is the fraction of age x cycles: 0.75 x 2 = 1.5 gives 0.5, and an age of 1 with
    // one cycle wraps round to 0.
    for (const Case& c : {Case{0.5f, 1.0f, 0.5f}, Case{1.0f, 1.0f, 0.0f}, Case{0.25f, 2.0f, 0.5f}, Case{0.75f, 2.0f, 0.5f}})
    {
        f.ps.lifetime[0] = 10.0f * (1.0f - c.age);
        uv.cycles = c.cycles;
        // Starts at a value no sheet position can have, so an update that writes nothing is
        // noticed.
        float position = -1.0f;
        uv.Update(f.ps, &position, 0, 1);
        EXPECT_NEAR(position, c.expected, 1e-5f) << c.age << " x " << c.cycles;
    }

    // A single row of a 4 x 4 sheet: row 2 lies in [0.5, 0.75); a random row stays the particle's.
    uv.cycles = 1.0f;
    uv.tilesX = uv.tilesY = 4;
    uv.animationType = UVModule::kSingleRow;
    uv.randomRow = false;
    uv.rowIndex = 2;
    f.ps.lifetime[0] = 5.0f;
    float position = 0.0f;
    uv.Update(f.ps, &position, 0, 1);
    EXPECT_GE(position, 0.5f);
    EXPECT_LT(position, 0.75f);
    uv.randomRow = true;
    float firstAge = 0.0f, secondAge = 0.0f;
    f.ps.lifetime[0] = 9.0f;
    uv.Update(f.ps, &firstAge, 0, 1);
    f.ps.lifetime[0] = 1.0f;
    uv.Update(f.ps, &secondAge, 0, 1);
    // Multiplying by the 4 rows and rounding down gives the row number. The ages 0.1 and 0.9 may
    // show different columns but must agree on the row.
    EXPECT_EQ(std::floor(firstAge * 4.0f), std::floor(secondAge * 4.0f)) << "the same row all its life";

    struct Repair
    {
        float cycles;
        float expected;
    };
    // Cycles are cut to a whole number of at least 1. The huge value ends at 2147483520, the
    // largest float below 2^31, so that it still fits a 32-bit integer.
    for (const Repair& r : {Repair{2.7f, 2.0f}, Repair{0.5f, 1.0f}, Repair{1e30f, 2147483520.0f}})
    {
        UVModule repaired;
        repaired.cycles = r.cycles;
        repaired.tilesX = 0;
        repaired.tilesY = 4;
        // A row past the end is moved to the last one, 4 - 1 = 3.
        repaired.rowIndex = 9;
        repaired.CheckConsistency();
        EXPECT_EQ(repaired.cycles, r.expected);
        EXPECT_EQ(repaired.tilesX, 1);
        EXPECT_EQ(repaired.rowIndex, 3);
    }
}
} // namespace
