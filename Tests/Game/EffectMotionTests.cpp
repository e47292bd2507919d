// The effect motion components on the headless player: start orientations, travel along random
// directions and headings, orbiting under the shared switch, spinning, and a time scale of 0
// holding all of them.
#include <cmath>

#include <gtest/gtest.h>

#include "EffectTestSupport.h"
#include "Platform/ScriptRuntime/ScriptClass.h"
#include "Platform/ScriptRuntime/TypeOf.h"
#include "Platform/ScriptRuntime/Value.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/Effects/EffectMotion.h"

namespace gametest::effectmotiontest
{
using namespace Quarn::Game;
using QuarnEngine::GameObject;
using QuarnEngine::Vector3;
using scripting::Ref;

class EffectMotion : public EffectSceneTest
{
protected:
    template<class T>
    static Ref<T> AddInactive(const Ref<GameObject>& owner)
    {
        owner->SetActive(false);
        return owner->AddComponent<T>();
    }
    static void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-3f)
    {
        EXPECT_NEAR(actual.x, expected.x, tolerance);
        EXPECT_NEAR(actual.y, expected.y, tolerance);
        EXPECT_NEAR(actual.z, expected.z, tolerance);
    }
};

TEST_F(EffectMotion, StartRotationsAndHeadingsFollowTheirBoundsAndMasks)
{
    Ref<GameObject> fixed = GameObject::New("Fixed");
    Ref<RandomStartRotation> rotation = AddInactive<RandomStartRotation>(fixed);
    rotation->minEuler = rotation->maxEuler = Vector3(10.0f, 20.0f, 30.0f);
    fixed->SetActive(true);
    Frames(1);
    ExpectNear(fixed->get_transform()->get_eulerAngles(), Vector3(10.0f, 20.0f, 30.0f));

    // The default heading mask only rolls about local z; the mover then flies along local z, which
    // a roll leaves pointing along world z.
    Ref<GameObject> heading = GameObject::New("Heading");
    Ref<RandomHeadingMover> mover = AddInactive<RandomHeadingMover>(heading);
    mover->speed = 4.0f;
    heading->SetActive(true);
    Frames(8);
    const Vector3 angles = heading->get_transform()->get_localEulerAngles();
    EXPECT_NEAR(angles.x, 0.0f, 1e-3f);
    EXPECT_NEAR(angles.y, 0.0f, 1e-3f);
    ExpectNear(heading->get_transform()->get_position(), Vector3(0.0f, 0.0f, 1.0f));
}

TEST_F(EffectMotion, DirectionMoversTravelAlongTheirMaskedDirection)
{
    // Default mask: along local z only, forwards, at a fraction of the speed.
    Ref<GameObject> masked = GameObject::New("Masked");
    Ref<RandomDirectionMover> forward = AddInactive<RandomDirectionMover>(masked);
    forward->speed = 8.0f;
    masked->SetActive(true);
    Frames(4);
    const Vector3 moved = masked->get_transform()->get_position();
    EXPECT_FLOAT_EQ(moved.x, 0.0f);
    EXPECT_FLOAT_EQ(moved.y, 0.0f);
    EXPECT_GE(moved.z, 0.0f);
    EXPECT_LE(moved.z, 1.0f + 1e-4f);
    EXPECT_NEAR(moved.z, forward->get_direction().z, 1e-4f) << "0.125 s at 8 per second";

    // A zero mask leaves only the offset: speed times its length along it.
    Ref<GameObject> offset = GameObject::New("Offset");
    Ref<RandomDirectionMover> drift = AddInactive<RandomDirectionMover>(offset);
    drift->directionMask = Vector3(0.0f, 0.0f, 0.0f);
    drift->directionOffset = Vector3(2.0f, 0.0f, 0.0f);
    drift->speed = 4.0f;
    offset->SetActive(true);
    Frames(8);
    ExpectNear(offset->get_transform()->get_position(), Vector3(2.0f, 0.0f, 0.0f));
}

TEST_F(EffectMotion, TheSharedSwitchFreezesEveryOrbiterAndResumesThem)
{
    Ref<GameObject> centre = GameObject::New("Centre");
    Ref<GameObject> a = GameObject::New("A");
    a->get_transform()->set_position(Vector3(1.0f, 0.0f, 0.0f));
    Ref<GameObject> b = GameObject::New("B");
    b->get_transform()->set_position(Vector3(0.0f, 0.0f, 2.0f));
    for (const Ref<GameObject>& orbiter : {a, b})
    {
        Ref<TargetOrbiter> o = orbiter->AddComponent<TargetOrbiter>();
        o->target = centre->get_transform();
        o->degreesPerSecond = 90.0f;
    }
    Frames(8); // a quarter of a second: 22.5 degrees
    const float angle = 22.5f * 3.14159265f / 180.0f;
    ExpectNear(a->get_transform()->get_position(), Vector3(std::cos(angle), 0.0f, -std::sin(angle)));
    // Scripts flip the switch through the class's public static field.
    const scripting::ScriptField* orbiting =
        scripting::ClassOf<TargetOrbiter>()->GetField("orbitingEnabled", scripting::kBindingStatic | scripting::kBindingPublic);
    ASSERT_NE(orbiting, nullptr);
    scripting::Value noTarget;
    orbiting->SetValue(noTarget, scripting::Value(false));
    EXPECT_FALSE(TargetOrbiter::orbitingEnabled);
    const Vector3 heldA = a->get_transform()->get_position();
    const Vector3 heldB = b->get_transform()->get_position();
    Frames(10);
    ExpectNear(a->get_transform()->get_position(), heldA, 0.0f);
    ExpectNear(b->get_transform()->get_position(), heldB, 0.0f);
    orbiting->SetValue(noTarget, scripting::Value(true));
    Frames(8);
    const float resumed = 2.0f * angle;
    ExpectNear(a->get_transform()->get_position(), Vector3(std::cos(resumed), 0.0f, -std::sin(resumed)));
}

TEST_F(EffectMotion, RotatorsSpinInTheirSpaceAndATimeScaleOfZeroHoldsEveryMotion)
{
    Ref<GameObject> spinner = GameObject::New("Spinner");
    spinner->AddComponent<ConstantRotator>();
    Ref<GameObject> tilted = GameObject::New("Tilted");
    tilted->get_transform()->set_eulerAngles(Vector3(90.0f, 0.0f, 0.0f));
    Ref<SpaceRotator> world = tilted->AddComponent<SpaceRotator>();
    world->degreesPerSecond = Vector3(0.0f, 32.0f, 0.0f);
    world->space = QuarnEngine::Space::World;
    Ref<GameObject> mover = GameObject::New("Mover");
    mover->AddComponent<RandomHeadingMover>();
    Frames(32); // one second
    EXPECT_NEAR(spinner->get_transform()->get_eulerAngles().y, 40.0f, 1e-2f);
    // About the world up axis: the tilted object's up (lying along world z) turns by 32 degrees in the
    // horizontal plane while its forward (pointing down) stays; about its own up it would be the
    // other way round.
    const float turned = 32.0f * 3.14159265f / 180.0f;
    ExpectNear(tilted->get_transform()->get_up(), Vector3(std::sin(turned), 0.0f, std::cos(turned)));
    ExpectNear(tilted->get_transform()->get_forward(), Vector3(0.0f, -1.0f, 0.0f));

    harness.SetTimeScale(0.0f);
    Frames(1);
    const Vector3 spin = spinner->get_transform()->get_eulerAngles();
    const Vector3 place = mover->get_transform()->get_position();
    Frames(20);
    ExpectNear(spinner->get_transform()->get_eulerAngles(), spin, 0.0f);
    ExpectNear(mover->get_transform()->get_position(), place, 0.0f);
}
} // namespace gametest::effectmotiontest
