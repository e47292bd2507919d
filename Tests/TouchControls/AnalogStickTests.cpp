// Analog shaping, direction tracking and the per-frame stick state. The frame time these tests run
// with is 0 (no frames run), so key-like input does not move the smoothed digital vector here; the
// harness tests cover that.
#include <cmath>

#include <gtest/gtest.h>

#include "Scripts/Kits/TouchControls/Internal/AnalogShaping.h"
#include "Scripts/Kits/TouchControls/Internal/DirectionTracker.h"
#include "Scripts/Kits/TouchControls/Internal/StickShaping.h"
#include "Scripts/Kits/TouchControls/Internal/StickState.h"

using QuarnEngine::Vector2;
using Ruskel2::Internal::AnalogResponseCurve;
using Ruskel2::Internal::AnalogShaping;
using Ruskel2::Internal::DirectionChangeMode;
using Ruskel2::Internal::DirectionCode;
using Ruskel2::Internal::DirectionTracker;
using Ruskel2::Internal::JoystickShape;
using Ruskel2::Internal::StickMode;
using Ruskel2::Internal::StickShaping;
using Ruskel2::Internal::StickState;

namespace
{
// Each call builds its own config, so a test can change one stick's settings without touching
// another's. The other fields keep their defaults, which the expected numbers in these tests rely
// on.
scripting::Ref<StickState> AnalogStickMakeState(JoystickShape shape, StickMode mode = StickMode::Analog)
{
    scripting::Ref<StickShaping> config = scripting::MakeRef<StickShaping>();
    config->shape = shape;
    config->stickMode = mode;
    return scripting::MakeRef<StickState>(config);
}

// One frame with the stick held at the angle (degrees from up, clockwise) and length.
void AnalogStickPush(StickState& stick, float angle, float length)
{
    // 57.29578 is the number of degrees in a radian. Sine goes to x and cosine to y because the
    // angle counts from up: 90 gives (1, 0) and 180 gives (0, -1).
    const float radians = angle / 57.29578f;
    stick.AddAnalogInput(Vector2(std::sin(radians) * length, std::cos(radians) * length));
    // Update consumes what was gathered, so two pushes in a row are two separate frames and do not
    // add up.
    stick.Update();
}
} // namespace

TEST(AnalogShaping, ValuesAreShapedBetweenTheDeadAndEndZones)
{
    scripting::Ref<AnalogShaping> shaping = scripting::MakeRef<AnalogShaping>();
    // With the defaults the dead zone ends at 0.1 and full output starts at 1, so 0.55 gives (0.55
    // - 0.1) / 0.9 = 0.5. The magnitude is shaped and the sign put back; larger values stay at 1.
    const float defaults[][2] = {{0.05f, 0}, {0.1f, 0}, {0.55f, 0.5f}, {1.2f, 1}, {1.0f, 1}, {-0.55f, -0.5f}, {-3, -1}, {-0.1f, 0}};
    for (const auto& c : defaults)
        EXPECT_NEAR(shaping->GetAnalogValue(c[0]), c[1], 1e-6f) << c[0];

    // The range start lifts the linear output: 0.2 + 0.5 * (1 - 0.2) = 0.6.
    shaping->rangeStart = 0.2f;
    EXPECT_NEAR(shaping->GetAnalogValue(0.55f), 0.6f, 1e-6f) << "just above the dead zone starts at the range start";
    // The looser tolerance is needed because 0.1001 is already a little past the dead zone and
    // adds about 0.0001 to the range start.
    EXPECT_NEAR(shaping->GetAnalogValue(0.1001f), 0.2f, 1e-3f);

    // The default curve is the straight line; a drawn one replaces the linear map and is clamped.
    shaping->useResponseCurve = true;
    // The range start is still 0.2 but takes no part once a curve is in use, hence 0.5 and not
    // 0.6.
    EXPECT_NEAR(shaping->GetAnalogValue(0.55f), 0.5f, 1e-6f);
    // The curve is read at the normalised magnitude: 0.5 on a line that ends at 0.25 gives 0.125,
    // and the input's sign is restored afterwards.
    shaping->responseCurve = scripting::MakeRef<AnalogResponseCurve>(std::vector<AnalogResponseCurve::Key>{{0, 0}, {1, 0.25f}});
    EXPECT_NEAR(shaping->GetAnalogValue(-0.55f), -0.125f, 1e-6f);
    // At 0.5 this curve yields 3, which is clamped to 1.
    shaping->responseCurve = scripting::MakeRef<AnalogResponseCurve>(std::vector<AnalogResponseCurve::Key>{{0, 0}, {0.5f, 3}});
    EXPECT_FLOAT_EQ(shaping->GetAnalogValue(0.55f), 1.0f);
    shaping->responseCurve = nullptr;
    // The curve switch is still on here, so the null curve alone brings back the linear map, range
    // start included.
    EXPECT_NEAR(shaping->GetAnalogValue(0.55f), 0.6f, 1e-6f) << "no curve: the linear map";

    // An end zone at or below the dead zone gives full output past the dead zone, never a division by 0.
    shaping->deadZone = 0.5f;
    // Equal zones would make the divisor endZone - deadZone zero. The value on the limit still
    // counts as dead, and the first one past it gives full output.
    shaping->endZone = 0.5f;
    EXPECT_FLOAT_EQ(shaping->GetAnalogValue(0.5f), 0.0f);
    EXPECT_FLOAT_EQ(shaping->GetAnalogValue(0.51f), 1.0f);
}

TEST(AnalogShaping, DigitalStatesHaveHysteresis)
{
    scripting::Ref<AnalogShaping> shaping = scripting::MakeRef<AnalogShaping>();
    struct Case
    {
        bool wasPressed;
        float value;
        bool pressed;
    };
    // 0.4 lies between the release and press thresholds, so the earlier state decides. The sign
    // counts too: -0.9 is not a press, however far it is from zero.
    const Case pressCases[] = {{false, 0.4f, false}, {true, 0.4f, true}, {false, 0.51f, true}, {true, 0.2f, false}, {true, -0.9f, false}};
    for (const Case& c : pressCases)
        EXPECT_EQ(shaping->IsDigitalPressed(c.wasPressed, c.value), c.pressed) << c.wasPressed << " " << c.value;

    // Values are in hundredths so that the table can stay integer: 40 means 0.4. A held direction
    // lowers the threshold only on its own side, so -1 with 0.4 falls to 0 instead of flipping to
    // 1.
    const int directionCases[][3] = {{0, 40, 0}, {1, 40, 1}, {-1, 40, 0}, {-1, -40, -1}, {0, -60, -1}, {1, -40, 0}, {0, 0, 0}};
    for (const auto& c : directionCases)
        EXPECT_EQ(shaping->GetDigitalDirection(c[0], c[1] / 100.0f), c[2]) << c[0] << " " << c[1];
}

TEST(DirectionTracker, TheAnchorFollowsOnlyLargeEnoughTurns)
{
    scripting::Ref<DirectionTracker> tracker = scripting::MakeRef<DirectionTracker>();
    // BeginFrame has to come before SetDir, since JustPressed and JustReleased compare the new
    // direction with the one from the previous step.
    const auto step = [&](DirectionCode d, DirectionChangeMode mode) {
        tracker->BeginFrame();
        tracker->SetDir(d, mode);
    };
    step(DirectionCode::Up, DirectionChangeMode::Over90);
    EXPECT_EQ(tracker->GetAnchorDir(), DirectionCode::Up) << "a press from None sets the anchor";
    EXPECT_TRUE(tracker->JustPressed(DirectionCode::Up));
    step(DirectionCode::UpRight, DirectionChangeMode::Over90);
    EXPECT_EQ(tracker->GetAnchorDir(), DirectionCode::Up) << "45 degrees";
    EXPECT_TRUE(tracker->JustReleased(DirectionCode::Up));
    // Right is only 45 degrees from the last direction, UpRight, but 90 from the anchor, Up. The
    // turn is measured from the anchor, and exactly 90 is enough.
    step(DirectionCode::Right, DirectionChangeMode::Over90);
    EXPECT_EQ(tracker->GetAnchorDir(), DirectionCode::Right) << "90 degrees from the anchor";

    // Left is a full 180 degrees from the anchor, the largest turn there is, so only the mode can
    // be what holds the anchor here.
    step(DirectionCode::Left, DirectionChangeMode::Never);
    EXPECT_EQ(tracker->GetAnchorDir(), DirectionCode::Right) << "never while held";
    step(DirectionCode::None, DirectionChangeMode::Never);
    EXPECT_EQ(tracker->GetAnchorDir(), DirectionCode::None) << "a release always moves it";
    step(DirectionCode::Down, DirectionChangeMode::Never);
    EXPECT_EQ(tracker->GetAnchorDir(), DirectionCode::Down);

    step(DirectionCode::Right, DirectionChangeMode::Over135);
    EXPECT_EQ(tracker->GetAnchorDir(), DirectionCode::Down) << "90 degrees";
    step(DirectionCode::UpRight, DirectionChangeMode::Over135);
    EXPECT_EQ(tracker->GetAnchorDir(), DirectionCode::UpRight) << "45 degrees from the last direction, 135 from the anchor";
    // UpLeft is 90 degrees from the anchor UpRight, and this mode moves the anchor only at 180.
    step(DirectionCode::UpLeft, DirectionChangeMode::Opposite);
    EXPECT_EQ(tracker->GetAnchorDir(), DirectionCode::UpRight);
    step(DirectionCode::DownLeft, DirectionChangeMode::Opposite);
    EXPECT_EQ(tracker->GetAnchorDir(), DirectionCode::DownLeft) << "opposite of the anchor";
}

TEST(StickState, TheShapeLimitsTheRawVector)
{
    scripting::Ref<StickState> square = AnalogStickMakeState(JoystickShape::Square);
    // (1, 1) has a length of about 1.414: a square allows it because each component is within 1,
    // while a circle cuts it to length 1.
    square->AddAnalogInput(Vector2(1, 1));
    square->Update();
    EXPECT_FLOAT_EQ(square->GetRawVector().x, 1.0f);
    EXPECT_FLOAT_EQ(square->GetRawVector().y, 1.0f);
    // The argument picks the shape of the answer, true for square and false for circle; without it
    // the stick's own shape is used. Dividing (1, 1) by its length gives 0.7071 per component.
    EXPECT_NEAR(square->GetRawVector(false).x, 0.70710677f, 1e-5f) << "asked for as a circle";

    scripting::Ref<StickState> circle = AnalogStickMakeState(JoystickShape::Circle);
    circle->AddAnalogInput(Vector2(1, 1));
    circle->Update();
    EXPECT_NEAR(circle->GetRawVector().x, 0.70710677f, 1e-5f);
    EXPECT_NEAR(circle->GetRawVector().y, 0.70710677f, 1e-5f);
    // The conversion works both ways: the circle's diagonal (0.7071, 0.7071) stretches to the
    // corner (1, 1).
    EXPECT_NEAR(circle->GetRawVector(true).x, 1.0f, 1e-5f) << "asked for as a square";

    // Several sources in one frame merge per component; input from another shape is converted.
    square->AddAnalogInput(Vector2(0.5f, -0.2f));
    // Values of one sign do not add up, so x stays at the larger 0.5 and does not become 0.8.
    // Opposite signs offset each other: y is 0.6 - 0.2 = 0.4. The zero input changes neither.
    square->AddAnalogInput(Vector2(0.3f, 0.6f));
    square->AddAnalogInput(JoystickShape::Circle, Vector2(0.0f, 0.0f));
    square->Update();
    EXPECT_FLOAT_EQ(square->GetRawVector().x, 0.5f);
    EXPECT_FLOAT_EQ(square->GetRawVector().y, 0.4f);
    square->Update();
    EXPECT_FLOAT_EQ(square->GetRawVector().x, 0.0f) << "gathered input lasts one update";

    scripting::Ref<StickState> locked = AnalogStickMakeState(JoystickShape::Square);
    // The lock is set after the state was built and still takes effect, because the state reads
    // its config when it updates.
    locked->config->lockVertical = true;
    locked->AddAnalogInput(Vector2(0.5f, 0.9f));
    locked->Update();
    EXPECT_FLOAT_EQ(locked->GetRawVector().x, 0.5f);
    EXPECT_FLOAT_EQ(locked->GetRawVector().y, 0.0f);
    // Had y counted, 0.9 would have given Up. The 0.5 left on x is not enough to start a direction
    // by itself.
    EXPECT_EQ(locked->GetDir4(), DirectionCode::None) << "the locked axis does not count for directions";
}

TEST(StickState, AHeldDirectionWidensItsSectorAndAReleaseEndsItEverywhere)
{
    scripting::Ref<StickState> stick = AnalogStickMakeState(JoystickShape::Square);
    // The 56.25 degree limit below holds only for this default, so a changed default stops the
    // test here instead of failing later with a puzzling angle.
    ASSERT_FLOAT_EQ(stick->config->directionHysteresis, 0.5f);
    // Up has to be held first. At 56 degrees the stick is nearer to Right (34 degrees away) than
    // to Up, so only the widened sector of the held direction keeps it.
    AnalogStickPush(*stick, 0, 1);
    EXPECT_EQ(stick->GetDir4(), DirectionCode::Up);
    AnalogStickPush(*stick, 56.0f, 1);
    EXPECT_EQ(stick->GetDir4(), DirectionCode::Up) << "within 45 x 1.25 = 56.25 degrees";
    AnalogStickPush(*stick, 56.5f, 1);
    EXPECT_EQ(stick->GetDir4(), DirectionCode::Right);
    // The eight-way direction is tracked separately: 56.5 is 11.5 degrees from UpRight, well
    // inside its sector, while the four-way one has moved on to Right.
    EXPECT_EQ(stick->GetDir8(), DirectionCode::UpRight);

    // Below the release threshold (0.3) all three end in that frame.
    stick->AddAnalogInput(Vector2(0.1f, 0.0f));
    stick->Update();
    EXPECT_EQ(stick->GetDir4(), DirectionCode::None);
    EXPECT_EQ(stick->GetDir8(), DirectionCode::None);
    EXPECT_EQ(stick->GetCombinedDir(), DirectionCode::None);
    EXPECT_TRUE(stick->JustReleasedDir4(DirectionCode::Right));
    EXPECT_TRUE(stick->JustReleasedDir8(DirectionCode::UpRight));
    // In analog mode the combined direction follows the eight-way one, so UpRight is released here
    // and not Right.
    EXPECT_TRUE(stick->JustReleasedCombined(DirectionCode::UpRight));

    // Between the thresholds a direction is kept but none starts.
    AnalogStickPush(*stick, 180.0f, 0.45f);
    EXPECT_EQ(stick->GetDir4(), DirectionCode::None);
    // The length goes 0.45, 0.7, 0.45 on purpose: the same 0.45 gives None before the press and
    // Down after it.
    AnalogStickPush(*stick, 180.0f, 0.7f);
    EXPECT_EQ(stick->GetDir4(), DirectionCode::Down);
    AnalogStickPush(*stick, 180.0f, 0.45f);
    EXPECT_EQ(stick->GetDir4(), DirectionCode::Down);
}

TEST(StickState, TheOutputFollowsTheStickMode)
{
    // Analog: the magnitude goes through the shaping; the angle and direction hold while released.
    scripting::Ref<StickState> analog = AnalogStickMakeState(JoystickShape::Circle);
    // The push is (0.55, 0), and with the default zones its length is shaped to (0.55 - 0.1) / 0.9
    // = 0.5.
    AnalogStickPush(*analog, 90.0f, 0.55f);
    EXPECT_NEAR(analog->GetMagnitude(), 0.5f, 1e-5f);
    EXPECT_NEAR(analog->GetVector().x, 0.5f, 1e-5f);
    EXPECT_NEAR(analog->GetAngle(), 90.0f, 1e-3f);
    // This frame has no input, so the magnitude drops to 0 while angle and direction keep their
    // last values.
    analog->Update();
    EXPECT_FLOAT_EQ(analog->GetMagnitude(), 0.0f);
    EXPECT_NEAR(analog->GetAngle(), 90.0f, 1e-3f) << "a negligible input keeps the angle";
    EXPECT_NEAR(analog->direction.x, 1.0f, 1e-5f);

    scripting::Ref<StickState> perAxis = AnalogStickMakeState(JoystickShape::Square);
    // Each component now goes through the shaping alone: x turns 0.55 into 0.5, and y at 0.05 is
    // inside the dead zone and becomes 0.
    perAxis->config->perAxisAnalog = true;
    perAxis->AddAnalogInput(Vector2(0.55f, 0.05f));
    perAxis->Update();
    EXPECT_NEAR(perAxis->GetVector().x, 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(perAxis->GetVector().y, 0.0f);

    // Eight-way: the unit vector of the direction, diagonals by the shape.
    for (JoystickShape shape : {JoystickShape::Square, JoystickShape::Circle})
    {
        scripting::Ref<StickState> digital = AnalogStickMakeState(shape, StickMode::EightWay);
        // This input points about 49 degrees from up and is snapped to the 45 degrees of UpRight.
        digital->AddAnalogInput(Vector2(0.8f, 0.7f));
        digital->Update();
        const float expected = shape == JoystickShape::Square ? 1.0f : 0.70710677f;
        EXPECT_EQ(digital->GetCombinedDir(), DirectionCode::UpRight);
        EXPECT_NEAR(digital->GetVector().x, expected, 1e-6f);
        EXPECT_NEAR(digital->GetVector().y, expected, 1e-6f);
        // The magnitude is 1 for both shapes, although the square's vector (1, 1) is longer than
        // 1. Code that needs the strength should not take it from the vector's length.
        EXPECT_FLOAT_EQ(digital->GetMagnitude(), 1.0f);
        EXPECT_FLOAT_EQ(digital->GetAngle(), 45.0f);
    }

    // Four-way: the combined direction is the four-way one.
    scripting::Ref<StickState> fourWay = AnalogStickMakeState(JoystickShape::Square, StickMode::FourWay);
    // 40 degrees is within 45 of Up, so the four-way choice is Up, while the eight-way one picks
    // UpRight, only 5 degrees away.
    AnalogStickPush(*fourWay, 40.0f, 1);
    EXPECT_EQ(fourWay->GetCombinedDir(), DirectionCode::Up);
    EXPECT_EQ(fourWay->GetDir8(), DirectionCode::UpRight);
}

TEST(StickState, AnotherStickFeedsItsDirectionOrItsRawInput)
{
    scripting::Ref<StickState> source = AnalogStickMakeState(JoystickShape::Circle);
    // 135 degrees clockwise from up is about (0.7071, -0.7071), the diagonal between Right and
    // Down.
    AnalogStickPush(*source, 135.0f, 1);
    ASSERT_EQ(source->GetDir8(), DirectionCode::DownRight);

    scripting::Ref<StickState> fourWay = AnalogStickMakeState(JoystickShape::Square, StickMode::FourWay);
    fourWay->AddInputFrom(*source);
    // The digital flags are set by AddInputFrom itself, before any Update. The test accepts either
    // neighbour of the diagonal and only rules out the opposite sides.
    EXPECT_TRUE(fourWay->digitalDown || fourWay->digitalRight);
    EXPECT_FALSE(fourWay->digitalUp || fourWay->digitalLeft);
    scripting::Ref<StickState> eightWay = AnalogStickMakeState(JoystickShape::Square, StickMode::EightWay);
    eightWay->AddInputFrom(*source);
    EXPECT_TRUE(eightWay->digitalDown && eightWay->digitalRight);

    scripting::Ref<StickState> analog = AnalogStickMakeState(JoystickShape::Square);
    // An analog stick takes the raw vector instead of the flags, converted from the source's shape
    // to its own.
    analog->AddInputFrom(*source);
    analog->Update();
    EXPECT_NEAR(analog->GetRawVector().x, 1.0f, 1e-5f) << "the circle's diagonal becomes the square's corner";
    EXPECT_NEAR(analog->GetRawVector().y, -1.0f, 1e-5f);

    // Reset clears the state but keeps the magnitude.
    analog->Reset();
    // The direction goes back to up, (0, 1), although it pointed down right before. The magnitude
    // is still that of the last Update, so it must not be used to tell whether a stick was reset.
    EXPECT_FLOAT_EQ(analog->GetRawVector().x, 0.0f);
    EXPECT_FLOAT_EQ(analog->direction.y, 1.0f);
    EXPECT_GT(analog->GetMagnitude(), 0.0f);
    EXPECT_EQ(analog->GetDir8(), DirectionCode::None);
}
