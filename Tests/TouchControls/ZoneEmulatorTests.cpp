// The super touch zone's touch emulator on the headless player: one pointer turned into one or two
// emulated fingers by the modifier keys, turning and spreading by pointer moves, and the keyboard-only
// mode; fingers are pointer events through the router on the control scene's 400 x 300 screen.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

// The router's header needs the camera complete.
#include "Scripts/Engine/Camera.h"
#include "ControlSceneSupport.h"
#include "Platform/ScriptRuntime/InternalCalls.h"
#include "Runtime/Bindings/GUIBindings.h"
#include "Scripts/Engine/Texture2D.h"
#include "Scripts/Engine/GUI.h"
#include "Scripts/Kits/TouchControls/Canvas/EmulatorMarkerSettings.h"
#include "Scripts/Kits/TouchControls/SuperTouchZone.h"
#include "Scripts/Kits/TouchControls/ZoneTouchEmulator.h"

using QuarnEngine::Vector2;
using Ruskel2::SuperTouchZone;
using Ruskel2::ZoneTouchEmulator;

namespace
{
// The same numbers go to the harness's SetKey and into the zone's own key fields such as
// moveRightKey, so both sides must keep using one numbering.
constexpr int32_t kEmulatorLeftControl = 306;
constexpr int32_t kEmulatorLeftShift = 304;
constexpr int32_t kEmulatorRightArrow = 275;

::testing::AssertionResult EmulatorNear(Vector2 v, float x, float y, float tolerance = 0.01f)
{
    // The tolerance holds for each axis on its own, not for the distance. A NaN coordinate makes
    // both comparisons false and so counts as a failure.
    if (std::fabs(v.x - x) <= tolerance && std::fabs(v.y - y) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << v.x << ", " << v.y << ") is not (" << x << ", " << y << ")";
}

float EmulatorDistance(Vector2 a, Vector2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

// The GUI's texture draws, recorded in place of the engine's.
struct EmulatorDraw
{
    float x, y, width, height;
    int alpha;
};
std::vector<EmulatorDraw>& EmulatorDraws()
{
    // The recorder is a plain function with no object to write to, so the list has to be reachable
    // without one. It lives as long as the process, which is why a test clears it before the frame
    // it wants to look at.
    static std::vector<EmulatorDraw> draws;
    return draws;
}
void EmulatorRecordDraw(const void* arguments)
{
    // The call hands over an untyped pointer. The fields are copied out at once, so a record does
    // not depend on how long the arguments live.
    const auto* draw = static_cast<const gui_bindings::DrawTextureArguments*>(arguments);
    EmulatorDraws().push_back({draw->screenRect.x, draw->screenRect.y, draw->screenRect.width, draw->screenRect.height, draw->color.a});
}

class EmulatorScene : public touchtests::ControlScene
{
protected:
    // Centred at (200, 150) with size 400 x 300, the zone covers the whole screen. Its shorter
    // side, 300, is the base of the expected distances in these tests.
    scripting::Ref<SuperTouchZone> AddZone()
    {
        scripting::Ref<SuperTouchZone> zone = Add<SuperTouchZone>("Zone", 200, 150, 400, 300);
        // Without smoothing a finger is expected at its new place after a single frame, so the
        // tests can compare exact positions.
        zone->SetTouchSmoothing(0.0f);
        return zone;
    }
    // The emulator counts fingers from 0 while the zone's IsPressed and GetPosition count from 1:
    // Finger(zone, 0) is the touch that GetPosition(1) reports.
    Vector2 Finger(const scripting::Ref<SuperTouchZone>& zone, int32_t i) { return zone->emulator->GetEmulatedTouch(i)->emulatedPosition; }
    // Runs a frame after the key change, so a pointer event sent next meets a zone that has
    // already seen the key. That frame counts when a test measures movement over time.
    void Hold(int32_t key, bool held)
    {
        harness.SetKey(key, held);
        Frames(1);
    }
};
} // namespace

TEST_F(EmulatorScene, APlainClickIsOneFingerThatFollowsThePointer)
{
    scripting::Ref<SuperTouchZone> zone = AddZone();
    Down(0, 100.0f, 150.0f);
    Frames(1);
    EXPECT_EQ(zone->emulator->GetEmulatedCount(), 1);
    EXPECT_TRUE(zone->IsPressed(1));
    EXPECT_EQ(zone->GetActiveCount(), 1);
    Move(0, 150.0f, 160.0f);
    Frames(1);
    EXPECT_TRUE(EmulatorNear(Finger(zone, 0), 150.0f, 160.0f));
    EXPECT_TRUE(EmulatorNear(zone->GetPosition(1), 150.0f, 160.0f));
    Up(0, 150.0f, 160.0f);
    Frames(2);
    EXPECT_EQ(zone->emulator->GetEmulatedCount(), 0);
    EXPECT_FALSE(zone->IsPressed(1));
    // Once the pointer is up the emulator must also let go of the touch it was fed from, not just
    // report a count of zero.
    EXPECT_EQ(zone->emulator->sourceTouch, nullptr);
}

TEST_F(EmulatorScene, LeftControlGivesTwoFingersAQuarterOfTheShorterSideApartThatMoveTogether)
{
    scripting::Ref<SuperTouchZone> zone = AddZone();
    // The key goes down before the pointer, so the press itself starts as a pair.
    Hold(kEmulatorLeftControl, true);
    Down(0, 200.0f, 150.0f);
    Frames(1);
    ASSERT_EQ(zone->emulator->GetEmulatedCount(), 2);
    EXPECT_TRUE(zone->IsPressed(2));
    // A quarter of 300 is 75, so each finger lies 37.5 from the pointer: the first at 150 + 37.5 =
    // 187.5.
    EXPECT_NEAR(EmulatorDistance(Finger(zone, 0), Finger(zone, 1)), 0.25f * 300.0f, 0.01f);
    EXPECT_TRUE(EmulatorNear(Finger(zone, 0), 200.0f, 187.5f)) << "the first straight up from the pointer";
    Move(0, 220.0f, 160.0f);
    Frames(1);
    // The pointer moved by (20, 10) and both fingers with it: 160 + 37.5 = 197.5 and 160 - 37.5 =
    // 122.5, still 75 apart.
    EXPECT_TRUE(EmulatorNear(Finger(zone, 0), 220.0f, 197.5f));
    EXPECT_TRUE(EmulatorNear(Finger(zone, 1), 220.0f, 122.5f));
    Up(0, 220.0f, 160.0f);
    Hold(kEmulatorLeftControl, false);
    Frames(1);
    EXPECT_FALSE(zone->IsPressed(2));
}

TEST_F(EmulatorScene, LeftShiftTurnsWithVerticalAndSpreadsWithHorizontalMoves)
{
    scripting::Ref<SuperTouchZone> zone = AddZone();
    Hold(kEmulatorLeftShift, true);
    // The point of the press, (200, 100), becomes the fixed centre of the pair. Later moves change
    // only the angle and the spread.
    Down(0, 200.0f, 100.0f);
    Frames(1);
    ASSERT_EQ(zone->emulator->GetEmulatedCount(), 2);
    // 0.3 of the shorter side (90 pixels) up turns the pair by 90 degrees; the centre stays.
    Move(0, 200.0f, 190.0f);
    Frames(1);
    EXPECT_NEAR(zone->emulator->twistAngle, 90.0f, 0.01f);
    // Angles run clockwise from straight up: after the turn the first finger is at 90 degrees, to
    // the right, and the second opposite it at 90 + 180 = 270.
    EXPECT_NEAR(zone->emulator->FingerAngle(1), 270.0f, 0.01f);
    EXPECT_TRUE(EmulatorNear(Finger(zone, 0), 237.5f, 100.0f)) << "now to the right of the centre";
    // Horizontal moves spread them, within 10 % to 90 % of the shorter side.
    Move(0, 230.0f, 190.0f);
    Frames(1);
    // One pixel sideways adds one pixel of spread: the starting 75 plus 30 gives 105.
    EXPECT_NEAR(zone->emulator->spread, 105.0f, 0.01f);
    Move(0, 1230.0f, 190.0f);
    Frames(1);
    // Another 1000 pixels would give 1105, so the upper limit of 0.9 * 300 = 270 applies.
    EXPECT_NEAR(zone->emulator->spread, 270.0f, 0.01f);
    Move(0, -1000.0f, 190.0f);
    Frames(1);
    // The way back is far longer than the spread, so it stops at the lower limit, 0.1 * 300 = 30,
    // and cannot go negative and swap the fingers.
    EXPECT_NEAR(zone->emulator->spread, 30.0f, 0.01f);
    EXPECT_NEAR(zone->emulator->twistAngle, 90.0f, 0.01f) << "horizontal moves do not turn";
    Up(0, 0.0f, 0.0f);
    Hold(kEmulatorLeftShift, false);
}

TEST_F(EmulatorScene, TheKeyboardAloneHoldsAndMovesFingersOnlyWithItsKeysSet)
{
    scripting::Ref<SuperTouchZone> zone = AddZone();
    // Every keyboard key at 0: nothing happens without a pointer.
    Hold(kEmulatorRightArrow, true);
    Frames(4);
    EXPECT_EQ(zone->emulator->GetEmulatedCount(), 0);
    EXPECT_FALSE(zone->IsPressed(1));
    Hold(kEmulatorRightArrow, false);

    zone->moveRightKey = kEmulatorRightArrow;
    // Hold runs the frame in which the finger appears. A step at this speed would be about 4.7
    // pixels, more than the 0.5 allowed below, so that first frame must place the finger without
    // moving it.
    Hold(kEmulatorRightArrow, true);
    ASSERT_EQ(zone->emulator->GetEmulatedCount(), 1);
    const Vector2 start = Finger(zone, 0);
    EXPECT_TRUE(EmulatorNear(start, 200.0f, 150.0f, 0.5f)) << "at the zone's centre";
    // Sixteen frames are expected to cover 75 pixels at 75 pixels per second, so they stand for
    // one second of harness time.
    Frames(16);
    EXPECT_NEAR(Finger(zone, 0).x - start.x, 0.25f * 300.0f, 0.5f) << "a quarter of the shorter side per second";
    EXPECT_TRUE(zone->IsPressed(1));
    Hold(kEmulatorRightArrow, false);
    Frames(1);
    EXPECT_EQ(zone->emulator->GetEmulatedCount(), 0) << "no key acts and no hold key: released";

    EXPECT_FALSE(zone->IsEmulationKey(kEmulatorRightArrow)) << "not reported unless asked";
    zone->reportEmulationKeys = true;
    EXPECT_TRUE(zone->IsEmulationKey(kEmulatorRightArrow));
    EXPECT_TRUE(zone->IsEmulationKey(kEmulatorLeftControl));
    // 0 is the value of a key that is not set. It must not match, although several of the zone's
    // keys are still 0 here.
    EXPECT_FALSE(zone->IsEmulationKey(0));
    EXPECT_FALSE(zone->IsEmulationKey(97));
}

TEST_F(EmulatorScene, TheMarkerSettingsAreCurrentWhileEnabledAndDrawNothingWithAnImageMissing)
{
    scripting::Ref<SuperTouchZone> zone = AddZone();
    EXPECT_EQ(Ruskel2::EmulatorMarkerSettings::GetCurrent(), nullptr);
    scripting::Ref<Ruskel2::EmulatorMarkerSettings> settings =
        QuarnEngine::GameObject::New("Markers")->AddComponent<Ruskel2::EmulatorMarkerSettings>();
    EXPECT_EQ(Ruskel2::EmulatorMarkerSettings::GetCurrent(), settings.Get());
    // Two fingers are down for the draw call below, so the missing images are the reason that
    // nothing is drawn, not a lack of touches.
    Hold(kEmulatorLeftShift, true);
    Down(0, 200.0f, 150.0f);
    Frames(1);
    // No marker images: nothing is drawn, and the GUI colour is left as it was.
    const QuarnEngine::Color before = QuarnEngine::GUI::get_color();
    Ruskel2::EmulatorMarkerSettings::DrawActiveRigMarkers();
    EXPECT_EQ(QuarnEngine::GUI::get_color(), before);
    settings->set_enabled(false);
    EXPECT_EQ(Ruskel2::EmulatorMarkerSettings::GetCurrent(), nullptr) << "deregistered when it stops";
    Up(0, 200.0f, 150.0f);
    Hold(kEmulatorLeftShift, false);
}

TEST_F(EmulatorScene, TheMarkersShowTheFingersAndTheTwistAndSpreadMarkersInTheGUIPass)
{
    // The cast checks at compile time that the recorder has the signature the binding calls. From
    // here on the GUI's texture draws end up in EmulatorDraws.
    scripting::RegisterInternalCall("QuarnEngine.Graphics::DrawTexture(QuarnEngine.InternalDrawTextureArguments&)",
                                    static_cast<gui_bindings::GraphicsDrawTexture>(&EmulatorRecordDraw));
    scripting::Ref<SuperTouchZone> zone = AddZone();
    scripting::Ref<Ruskel2::EmulatorMarkerSettings> settings =
        QuarnEngine::GameObject::New("Markers")->AddComponent<Ruskel2::EmulatorMarkerSettings>();
    // All three images are filled in, because a single missing one is enough to suppress the
    // markers. The loop goes over pointers so that it assigns the settings' own fields.
    for (scripting::Ref<QuarnEngine::Texture>* image : {&settings->fingerMarker, &settings->spreadMarker, &settings->twistMarker})
        *image = QuarnEngine::Texture2D::New(4, 4, QuarnEngine::TextureFormat::RGBA32, false);
    Down(0, 200.0f, 100.0f);
    Frames(1);
    // Clearing and then running exactly one frame leaves the draws of one GUI pass in the list.
    EmulatorDraws().clear();
    Frames(1);
    ASSERT_EQ(EmulatorDraws().size(), 1u) << "one finger, one marker";
    const EmulatorDraw finger = EmulatorDraws()[0];
    // The image is 4 x 4, so the 64 comes from the marker's own size and not from the texture.
    EXPECT_FLOAT_EQ(finger.width, 64.0f);
    // The marker is centred on the finger, half its size to the left and above: x is 200 - 32 =
    // 168, and y, flipped on the 300 high screen, is 200 - 32 = 168 too.
    EXPECT_FLOAT_EQ(finger.x, 200.0f - 32.0f);
    EXPECT_FLOAT_EQ(finger.y, 300.0f - 100.0f - 32.0f) << "GUI y runs down from the top";
    // Half of 255 is 127.5, so both 127 and 128 are accepted.
    EXPECT_NEAR(finger.alpha, 128, 1) << "alpha 0.5";
    Up(0, 200.0f, 100.0f);
    // The frame inside Hold lets the first touch end before the next press begins under the
    // modifier.
    Hold(kEmulatorLeftShift, true);
    Down(0, 200.0f, 100.0f);
    Frames(1);
    EmulatorDraws().clear();
    Frames(1);
    ASSERT_EQ(EmulatorDraws().size(), 4u) << "the twist and spread markers, then two fingers";
    EXPECT_FLOAT_EQ(EmulatorDraws()[0].width, 128.0f);
    EXPECT_FLOAT_EQ(EmulatorDraws()[1].width, 128.0f);
    EXPECT_FLOAT_EQ(EmulatorDraws()[2].width, 64.0f);
    // Both keys held: the two big markers pulse in opposite phase, so at most one is seen at a time.
    EXPECT_TRUE(EmulatorDraws()[0].alpha == 0 || EmulatorDraws()[1].alpha == 0);
    Up(0, 200.0f, 100.0f);
    Hold(kEmulatorLeftShift, false);
    // The current settings are shared beyond this test, and the test before this one expects none
    // at its start, so they are deregistered here.
    settings->set_enabled(false);
}
