// Gesture thresholds, the per-finger touch state and the tilt state, driven frame by frame with a set
// frame time and screen density.
#include <cmath>

#include <gtest/gtest.h>

#include "Scripts/Kits/TouchControls/Internal/TiltState.h"
#include "Scripts/Kits/TouchControls/Internal/TouchState.h"
#include "Scripts/Kits/TouchControls/Internal/TouchThresholds.h"
#include "TouchControlsTestSupport.h"

using QuarnEngine::Vector2;
using QuarnEngine::Vector3;
using Ruskel2::Internal::MultiTouchThresholds;
using Ruskel2::Internal::TiltState;
using Ruskel2::Internal::TouchState;
using Ruskel2::Internal::TouchThresholds;

// Checks centimetre-to-pixel conversion, the turning of queued finger input into per-frame press
// and release states, and the derivation of tilt from acceleration. SetDpi recomputes pixel
// distances at once, whereas touch and tilt input takes effect when Update runs, so the number of
// Update calls between feeding and asserting is part of what is tested. The tests share no
// objects, but the steps inside one build on each other: inserting or moving an Update shifts
// later durations, deltas and extents.
TEST(TouchThresholds, DistancesFollowTheDensityWithAFloorOfTwoPixels)
{
    scripting::Ref<TouchThresholds> thresholds = scripting::MakeRef<TouchThresholds>();
    EXPECT_FLOAT_EQ(thresholds->GetTapMaxDistancePx(), 10.0f) << "before the first density";
    // 326 / 2.54 is about 128.35 pixels per centimetre, so the expected 12.83 corresponds to 0.1
    // cm and 64.17 to 0.5 cm.
    thresholds->SetDpi(326.0f);
    EXPECT_NEAR(thresholds->GetTapMaxDistancePx(), 12.83f, 0.01f);
    EXPECT_NEAR(thresholds->GetTapMaxDistancePxSqr(), 12.835f * 12.835f, 0.05f);
    EXPECT_NEAR(thresholds->GetScrollStepPx(), 64.17f, 0.01f);
    // At 3.94 pixels per centimetre the tap distance would be 0.39 pixels, so the floor of 2
    // applies; the joystick range, 1.5 cm, comes to 5.91 and stays above it.
    thresholds->SetDpi(10.0f);
    EXPECT_FLOAT_EQ(thresholds->GetTapMaxDistancePx(), 2.0f);
    EXPECT_FLOAT_EQ(thresholds->GetDragThresholdPx(), 2.0f);
    EXPECT_NEAR(thresholds->GetDragJoystickRangePx(), 5.91f, 0.01f);

    // A density of zero falls back to 96, which gives 0.1 * 96 / 2.54 = 3.78.
    thresholds->SetDpi(0.0f);
    EXPECT_FLOAT_EQ(thresholds->lastDpi, 96.0f);
    EXPECT_NEAR(thresholds->GetTapMaxDistancePx(), 3.78f, 0.01f);
    // Changing the centimetre value does not touch the cached pixels. The near-zero density also
    // falls back to 96, equal to the last one, so the result stays 3.78 instead of becoming 37.8;
    // the new value shows only once the density really changes.
    thresholds->tapMaxDistanceCm = 1.0f;
    thresholds->SetDpi(0.00005f);
    EXPECT_NEAR(thresholds->GetTapMaxDistancePx(), 3.78f, 0.01f) << "the same density again recomputes nothing";
    thresholds->SetDpi(254.0f);
    EXPECT_NEAR(thresholds->GetTapMaxDistancePx(), 100.0f, 0.01f);

    scripting::Ref<MultiTouchThresholds> multi = scripting::MakeRef<MultiTouchThresholds>();
    // 254 dpi is exactly 100 pixels per centimetre, so the expected pixels read directly as
    // hundredths of a centimetre; the twist distance is squared, 50 * 50 = 2500.
    multi->SetDpi(254.0f);
    EXPECT_NEAR(multi->GetSwipeThresholdPx(), 50.0f, 1e-3f) << "the single-finger values too";
    EXPECT_NEAR(multi->GetPinchStartThresholdPx(), 20.0f, 1e-3f);
    EXPECT_NEAR(multi->GetPinchDeltaRangePx(), 250.0f, 1e-3f);
    EXPECT_NEAR(multi->GetTwistMinDistancePxSqr(), 2500.0f, 0.1f);
    EXPECT_NEAR(multi->GetReservedDistancePx(), 300.0f, 1e-3f);
    EXPECT_FLOAT_EQ(multi->twistScrollStepDeg, 30.0f) << "angles are not converted";
}

TEST(TouchState, APressAndAReleaseInOneFrameBecomeTwoFrames)
{
    touchtests::ScopedFrameTime frameTime(0.1f);
    scripting::Ref<TouchState> touch = scripting::MakeRef<TouchState>();
    touch->QueuePress(true, Vector2(10, 10), Vector2(12, 10), 0.05f);
    touch->QueueRelease(false, Vector2(14, 10));
    touch->Update();
    EXPECT_TRUE(touch->JustPressed());
    EXPECT_TRUE(touch->GetPressFlag());
    EXPECT_FLOAT_EQ(touch->pressDuration, 0.15f) << "the time it spent queued, then this frame";
    touch->Update();
    EXPECT_TRUE(touch->JustReleased());
    // The release frame adds nothing to the press duration, which stays at 0.05 + 0.1. The drag is
    // measured from the start position to the release position: 14 - 10 = 4, squared 16.
    EXPECT_FLOAT_EQ(touch->lastPressDuration, 0.15f);
    EXPECT_FLOAT_EQ(touch->lastPressDragSqr, 16.0f);
    EXPECT_FLOAT_EQ(touch->GetLastPressEnd().x, 14.0f);
    EXPECT_FLOAT_EQ(touch->lastPressExtents.x, 4.0f);
    touch->Update();
    EXPECT_FALSE(touch->JustReleased());
    // The frame that reported the release already counted 0.1, and this one adds another 0.1.
    EXPECT_FLOAT_EQ(touch->releasedDuration, 0.2f);

    // A release with nothing pressed or pending is ignored, and so is a second press while pressed.
    touch->QueueRelease(false, Vector2(0, 0));
    EXPECT_FALSE(touch->releasePending);
    touch->QueuePress(false, Vector2(0, 0), Vector2(0, 0), 0.0f);
    touch->Update();
    touch->QueuePress(true, Vector2(50, 50), Vector2(50, 50), 0.0f);
    EXPECT_FALSE(touch->pressPending);
    touch->Update();
    EXPECT_TRUE(touch->IsPressed());
    // The start is still that of the first press; had the second one been accepted it would be 50.
    EXPECT_FLOAT_EQ(touch->GetStartPosition().x, 0.0f);

    // A press queued behind a queued release waits one more frame and ages meanwhile.
    touch->QueueRelease(true, Vector2(1, 1));
    touch->QueuePress(true, Vector2(30, 30), Vector2(30, 30), 0.02f);
    touch->Update();
    EXPECT_TRUE(touch->JustReleased());
    touch->Update();
    EXPECT_TRUE(touch->JustPressed());
    // 0.02 on queueing, 0.1 for the frame taken by the release and 0.1 for the frame of the press
    // itself.
    EXPECT_FLOAT_EQ(touch->pressDuration, 0.22f);
    EXPECT_FLOAT_EQ(touch->GetStartPosition().x, 30.0f);

    // A press queued while released drops a queued release first.
    touch->Reset();
    touch->QueuePress(false, Vector2(5, 5), Vector2(5, 5), 0.0f);
    touch->QueueRelease(false, Vector2(5, 5));
    touch->QueuePress(false, Vector2(7, 7), Vector2(7, 7), 0.0f);
    // Two updates are needed to prove the drop: a surviving release would take effect in the
    // second one and leave the touch released.
    touch->Update();
    touch->Update();
    EXPECT_TRUE(touch->IsPressed()) << "the release was dropped";
    EXPECT_FLOAT_EQ(touch->GetStartPosition().x, 7.0f);
}

TEST(TouchState, DragStatisticsAndSmoothingFollowTheFinger)
{
    touchtests::ScopedFrameTime frameTime(0.1f);
    scripting::Ref<TouchState> touch = scripting::MakeRef<TouchState>();
    touch->QueuePress(false, Vector2(0, 0), Vector2(0, 0), 0.0f);
    touch->Update();
    int framesJustBeyond = 0;
    for (int x = 5; x <= 30; x += 5)
    {
        touch->SetTargetPosition(Vector2(static_cast<float>(x), 0));
        touch->Update();
        EXPECT_FLOAT_EQ(touch->GetSmoothPosition().x, static_cast<float>(x)) << "no smoothing time";
        EXPECT_FLOAT_EQ(touch->GetFrameDelta().x, 5.0f);
        // The limit is passed as a square, 144. The offset 10 gives 100 and 15 gives 225, so the
        // crossing is reported in the frame for 15 and not again at 20, 25 or 30.
        framesJustBeyond += touch->JustDraggedBeyond(12.0f * 12.0f) ? 1 : 0;
    }
    EXPECT_EQ(framesJustBeyond, 1);
    EXPECT_TRUE(touch->HasDraggedBeyond(12.0f * 12.0f));
    // The move is relative to the current target: 30 - 40 = -10. Extents are kept per axis as
    // magnitudes, so x stays at 30 while y grows to 3.
    touch->MoveTargetPosition(Vector2(-40, 3));
    touch->Update();
    EXPECT_FLOAT_EQ(touch->GetDragVector().x, -10.0f);
    EXPECT_FLOAT_EQ(touch->maxExtents.x, 30.0f) << "the largest offset so far";
    EXPECT_FLOAT_EQ(touch->maxExtents.y, 3.0f);

    touch->SetSmoothingTime(0.2f);
    touch->SetTargetPosition(Vector2(10, 3));
    // The smoothed position covers 0.1 / 0.2 = 0.5 of the gap from -10 to 10 and lands on 0, while
    // the raw position jumps straight to 10.
    touch->Update();
    EXPECT_FLOAT_EQ(touch->GetPosition().x, 10.0f);
    EXPECT_FLOAT_EQ(touch->GetSmoothPosition().x, 0.0f) << "half way, by frame time over smoothing time";
    EXPECT_FLOAT_EQ(touch->GetSmoothFrameDelta().x, 10.0f);
    // With smoothing still on, another half step would reach only 5, so a result of 10 shows that
    // the release bypasses smoothing.
    touch->QueueReleaseAtTarget(false);
    touch->Update();
    EXPECT_FLOAT_EQ(touch->GetSmoothPosition().x, 10.0f) << "a release puts both at the release position";
}

TEST(TiltState, AccelerationGivesRollPitchAndTilt)
{
    scripting::Ref<TiltState> tilt = scripting::MakeRef<TiltState>();
    const auto feed = [&](Vector3 a) {
        tilt->AddAcceleration(a);
        tilt->Update();
    };
    feed(Vector3(0, -0.70710677f, -0.70710677f));
    EXPECT_NEAR(tilt->angles.x, 0.0f, 1e-4f);
    EXPECT_NEAR(tilt->angles.y, 135.0f, 1e-3f) << "the default neutral";
    // Pitch is now 45 degrees away from the default neutral of 135, yet the vertical tilt and its
    // delta stay at zero because nothing has been calibrated.
    feed(Vector3(0, -2, 0));
    EXPECT_NEAR(tilt->angles.y, 90.0f, 1e-3f) << "normalised first";
    EXPECT_FLOAT_EQ(tilt->GetTilt().y, 0.0f) << "no vertical tilt before a calibration";
    EXPECT_FLOAT_EQ(tilt->GetTiltDelta().y, 0.0f);

    // Roll 12.5 degrees gives half the range, 40 degrees the full range.
    const float rolls[][2] = {{12.5f, 0.5f}, {40.0f, 1.0f}, {-12.5f, -0.5f}, {0.0f, 0.0f}};
    for (const auto& r : rolls)
    {
        const float radians = r[0] / 57.29578f;
        // Builds a unit vector rolled by the given angle, with 57.29578 degrees to the radian. At
        // the rate of 12.5 degrees for 0.5, 40 degrees would give 1.6, so the expected 1 also
        // covers the limit.
        feed(Vector3(std::sin(radians), -std::cos(radians), 0));
        EXPECT_NEAR(tilt->GetTilt().x, r[1], 1e-4f) << r[0];
    }

    // The attitude fed after the request becomes the neutral, so pitch 90 replaces the default 135
    // and the next feed at 135 measures a delta of 45.
    tilt->RequestCalibration();
    feed(Vector3(0, -1, 0));
    EXPECT_TRUE(tilt->IsCalibrated());
    EXPECT_FLOAT_EQ(tilt->neutralAngles.y, 90.0f);
    feed(Vector3(0, -0.70710677f, -0.70710677f));
    EXPECT_NEAR(tilt->GetTiltDelta().y, 45.0f, 1e-3f);
    EXPECT_FLOAT_EQ(tilt->GetTilt().y, 1.0f);
    // Update runs without a new sample here; the earlier acceleration is not reused, so tilt drops
    // from 1 back to 0.
    tilt->Update();
    EXPECT_FLOAT_EQ(tilt->GetTilt().x, 0.0f) << "no acceleration: the neutral attitude";
    EXPECT_FLOAT_EQ(tilt->GetTilt().y, 0.0f);
    tilt->Reset();
    EXPECT_FALSE(tilt->IsCalibrated());
}
