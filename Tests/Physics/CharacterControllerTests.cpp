// The character controller: its capsule under scale, the settings it refuses or clamps, the moves its
// own children never stop, and simple moves that fall, land and keep their speed in the air.
#include "PhysicsTestSupport.h"

#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/Physics/CharacterController.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Drives character controllers through their setters and moves, then compares the kit capsule, the
// logged messages and the resulting positions. The PhysicsTest fixture supplies the objects and
// the clock, and most tests place their walker through ControllerAt. The scale test adds the
// component by hand, so that the scale is already set when the capsule is made. A controller
// carries its vertical speed, grounded state and last ground speed from one move to the next, so
// the order of calls within a test matters.
class Controllers : public PhysicsTest
{
protected:

    CharacterController& ControllerAt(const char* name, const Vector3f& position)
    {
        GameObject& object = MakeObject(name, position);
        return Add<CharacterController>(object, ClassIDs::CharacterController);
    }
};

TEST_F(Controllers, TheCapsuleTakesTheWidestHorizontalScaleAndKeepsACylinderOfAtLeastTheSmallestLength)
{
    struct Case
    {
        Vector3f scale;
        // Half the cylinder is height * scale.y / 2 less the scaled radius. Scale (1, 3, 1) gives
        // 3 - 0.5 = 2.5. Scale (2, 1, 3) gives a radius of 0.5 * 3 = 1.5, and 1 - 1.5 is negative,
        // so the cylinder falls back to its least length of 1e-5, half of which is 0.5e-5.
        float radius, halfHeight;
    };
    // Radius 0.5 and height 2 by default.
    for (const Case& c : {Case{Vector3f(1.0f, 1.0f, 1.0f), 0.5f, 0.5f}, Case{Vector3f(2.0f, 1.0f, 3.0f), 1.5f, 0.5e-5f},
                          Case{Vector3f(1.0f, 3.0f, 1.0f), 0.5f, 2.5f}})
    {
        GameObject& object = MakeObject("Scaled", Vector3f(0.0f, 10.0f, 0.0f));
        QueryTransform(object)->SetLocalScale(c.scale);
        CharacterController& controller = Add<CharacterController>(object, ClassIDs::CharacterController);
        ASSERT_NE(controller.GetShape(), nullptr);
        EXPECT_FLOAT_EQ(controller.GetShape()->getGeometry().radius, c.radius) << c.scale.x << " " << c.scale.y << " " << c.scale.z;
        // The tolerance stays below 0.5e-5, so a cylinder of length zero would still fail the
        // clamped case.
        EXPECT_NEAR(controller.GetShape()->getGeometry().halfHeight, c.halfHeight, 1e-6f) << c.scale.x << " " << c.scale.y << " " << c.scale.z;
        DestroyObjectChecked(&object, false);
    }
}

TEST_F(Controllers, BadSettingsAreReportedAndClampedOrLeaveNoController)
{
    CharacterController& controller = ControllerAt("Walker", Vector3f(0.0f, 1.0f, 0.0f));
    {
        LogCapture log;
        controller.SetStepOffset(-1.0f);
        EXPECT_EQ(log.Count("Step offset can't be negative"), 1u);
        EXPECT_EQ(controller.GetStepOffset(), 0.0f);
        controller.SetStepOffset(5.0f);
        EXPECT_EQ(log.Count("Step offset can't be greater than the height of the character controller"), 1u);
        EXPECT_EQ(controller.GetStepOffset(), controller.GetHeight());
    }
    {
        LogCapture log;
        controller.SetIsTrigger(true);
        EXPECT_EQ(log.Count("A Character Controller cannot be a trigger."), 1u);
        EXPECT_FALSE(controller.GetIsTrigger());
    }
    // Puts a valid step offset back, so that the skin width is the only bad setting when the
    // controller is recreated.
    controller.SetStepOffset(0.3f);
    LogCapture log;
    controller.SetSkinWidth(0.0f);
    controller.Recreate();
    // The log spans both the setter and Recreate, so the message may come only once from the two
    // together.
    EXPECT_EQ(log.Count("Skin Width must be positive."), 1u);
    EXPECT_EQ(controller.GetShape(), nullptr) << "no controller was made";
    // With no kit controller behind it, a move reports no collision flags.
    EXPECT_EQ(controller.Move(Vector3f(1.0f, 0.0f, 0.0f)), 0);
}

TEST_F(Controllers, CollidersOnTheControllersOwnChildrenNeverStopItsMoves)
{
    MakeGround();
    CharacterController& controller = ControllerAt("Walker", Vector3f(0.0f, 1.1f, 0.0f));
    // Stands between the start at x = 0 and the goal at x = 2, so the capsule would run into it if
    // children counted as obstacles.
    GameObject& shield = MakeObject("Shield", Vector3f(1.0f, 1.1f, 0.0f), &TransformOf(controller));
    AddBox(shield, Vector3f(0.2f, 2.0f, 2.0f));
    const int32_t flags = controller.Move(Vector3f(2.0f, 0.0f, 0.0f));
    EXPECT_EQ(flags & kKitControllerCollisionSides, 0);
    EXPECT_NEAR(TransformOf(controller).GetPosition().x, 2.0f, 1e-3f);
}

TEST_F(Controllers, ASimpleMoveFallsUnderGravityLandsWithItsVerticalSpeedResetAndKeepsItsGroundSpeedInTheAir)
{
    MakeGround();
    CharacterController& controller = ControllerAt("Walker", Vector3f(0.0f, 3.0f, 0.0f));
    EnterFixedStep();
    ASSERT_FLOAT_EQ(m_Time->GetDeltaTime(), 0.02f);
    controller.SimpleMove(Vector3f(4.0f, 0.0f, 0.0f));
    EXPECT_LT(controller.GetVerticalSpeed(), 0.0f) << "gravity gathers while falling";
    EXPECT_NEAR(TransformOf(controller).GetPosition().x, 0.0f, 1e-5f) << "never grounded: the given speed is not taken";
    bool grounded = false;
    // The bound of 200 steps, 4 seconds at 0.02 each, ends the test with a failure rather than a
    // hang if the walker never lands.
    for (int i = 0; i < 200 && !grounded; ++i)
        grounded = controller.SimpleMove(Vector3f(0.0f, 0.0f, 0.0f));
    ASSERT_TRUE(grounded);
    EXPECT_EQ(controller.GetVerticalSpeed(), 0.0f) << "landing resets it";
    // Made on the ground, so this speed of 2 is the one remembered for the air.
    EXPECT_TRUE(controller.SimpleMove(Vector3f(2.0f, 0.0f, 0.0f)));
    controller.Move(Vector3f(0.0f, 2.0f, 0.0f));
    ASSERT_FALSE(controller.IsGrounded());
    const float x = TransformOf(controller).GetPosition().x;
    // Taking the given -9 would shift x by -0.18; the remembered 2 shifts it by 2 * 0.02 = 0.04.
    controller.SimpleMove(Vector3f(-9.0f, 0.0f, 0.0f));
    EXPECT_NEAR(TransformOf(controller).GetPosition().x - x, 2.0f * 0.02f, 1e-4f) << "in the air the last ground speed goes on";
}
} // namespace
