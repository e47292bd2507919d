/*
 * Turns the movement of one finger over a pad into horizontal and vertical deltas for the rig.
 * Touch callbacks only claim or free the finger and queue presses, positions and releases in the
 * touch state; the control update then advances that state and writes the press flag and the
 * smoothed frame delta. The held touch decides everything else: while it is set, new fingers are
 * refused, and callbacks about other fingers are ignored. Positions are turned into the pad's own
 * frame before they are stored, so the deltas follow its orientation.
 */
#include "Scripts/Kits/TouchControls/TouchTrackPad.h"

#include <algorithm>
#include <cmath>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Kits/TouchControls/InputRig.h"
#include "Scripts/Kits/TouchControls/Internal/InputBinding.h"
#include "Scripts/Kits/TouchControls/Internal/KitAssembly.h"
#include "Scripts/Kits/TouchControls/Internal/TouchState.h"
#include "Scripts/Kits/TouchControls/PointerTouch.h"
#include "Scripts/Kits/TouchControls/TouchControlsTexts.h"

using QuarnEngine::Vector2;
using QuarnEngine::Vector3;

namespace Ruskel2
{
namespace
{
// Smoothing time at a setting of 1; a setting of 0.5 gives 0.05.
constexpr float kTrackPadSmoothingSpan = 0.1f;
} // namespace

TouchTrackPad::TouchTrackPad()
    : pressBinding(new Internal::OnOffBinding()),
      horizontalDeltaBinding(new Internal::AnalogValueBinding(Texts::kAxisMouseX, false, nullptr)),
      verticalDeltaBinding(new Internal::AnalogValueBinding(Texts::kAxisMouseY, false, nullptr)), touchState(new Internal::TouchState())
{
}

TouchTrackPad::~TouchTrackPad() = default;

bool TouchTrackPad::IsPressed() const { return touchState->IsPressed(); }
bool TouchTrackPad::JustPressed() const { return touchState->JustPressed(); }
bool TouchTrackPad::JustReleased() const { return touchState->JustReleased(); }
Vector2 TouchTrackPad::GetDelta() const { return touchState->GetSmoothFrameDelta(); }

// Writing the field alone does not reach the touch state, so changes at run time have to go
// through here.
void TouchTrackPad::SetTouchSmoothing(float value)
{
    // A NaN (damaged stored data) would pass the clamp and make every delta written to the rig NaN.
    touchSmoothing = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
    touchState->SetSmoothingTime(touchSmoothing * kTrackPadSmoothingSpan);
}

Vector2 TouchTrackPad::ToPadFrame(Vector2 screenVector)
{
    // Converted as a direction, not a point, so the pad's position does not enter. That is enough
    // because only differences are used: on an unturned, unscaled pad, moving from (100, 50) to
    // (130, 50) gives (30, 0).
    const Vector3 v = WorldToLocalDirection(screenVector);
    return Vector2(v.x, v.y);
}

// ---------------------------------------------------------------------------------------------------
// Life cycle

void TouchTrackPad::OnControlInit()
{
    ClearControlState();
    // Passes the stored setting through the setter, which cleans it up and hands it to the touch
    // state.
    SetTouchSmoothing(touchSmoothing);
}

void TouchTrackPad::OnControlDestroy() { ClearControlState(); }

void TouchTrackPad::ClearControlState()
{
    // Releasing queues a release in the touch state, so the reset has to come second; the other
    // way round, that release would be left over.
    ReleaseAllTouches();
    touchState->Reset();
}

void TouchTrackPad::OnControlUpdate()
{
    // A held finger keeps the rig awake.
    if (activeTouch && rig)
        rig->WakeTouchControls();
    // Runs before the rig is written, so that the flag and delta written belong to this update.
    touchState->Update();
    if (!IsHidden())
        WriteToRig();
}

void TouchTrackPad::WriteToRig()
{
    if (!rig)
        return;
    if (IsPressed())
        pressBinding->Press(true, rig.Get(), false);
    // The deltas are written whether or not the pad is pressed, unlike the press flag.
    const Vector2 d = GetDelta();
    horizontalDeltaBinding->SetAnalog(Internal::AxisSource::TouchDelta, rig.Get(), d.x);
    verticalDeltaBinding->SetAnalog(Internal::AxisSource::TouchDelta, rig.Get(), d.y);
}

// ---------------------------------------------------------------------------------------------------
// Touch protocol

bool TouchTrackPad::OnTouchStart(PointerTouch* touch, TouchControl*, TouchStartMode startMode)
{
    // The pad follows a single finger; a second one is refused until the first is let go.
    if (touch == nullptr || activeTouch)
        return false;
    // Set before attaching, so that the pad already counts as taken during that call.
    activeTouch = touch;
    touchStartMode = startMode;
    touch->Attach(this);
    // A finger relayed or swiped onto the pad starts where it is now: counting from where it first
    // pressed would report the whole way to the pad as one frame's movement.
    const Vector2 p = ToPadFrame(startMode == TouchStartMode::Direct ? touch->startPosition : touch->position);
    // The same point is given twice, so the press carries no movement of its own. A finger pressed
    // at x = 100 and relayed at x = 300 starts at 300, not with a jump of 200.
    touchState->QueuePress(touch->isMouse, p, p, 0.0f);
    return true;
}

bool TouchTrackPad::OnTouchMove(PointerTouch* touch)
{
    if (touch == nullptr || touch != activeTouch.Get())
        return false;
    // The position is stored before the swipe-off check, because that check may end the touch and
    // the release is made at the last stored target.
    touchState->SetTargetPosition(ToPadFrame(touch->position));
    ReleaseIfSwipedOff(touch, touchStartMode);
    return true;
}

bool TouchTrackPad::OnTouchEnd(PointerTouch* touch, TouchEndMode endMode)
{
    if (touch == nullptr || touch != activeTouch.Get())
        return false;
    // Cleared first: this frees the pad for another finger and tells ReleaseAllTouches that the
    // callback came.
    activeTouch = nullptr;
    // The flag is true for every end other than a plain release, such as a cancelled touch.
    touchState->QueueReleaseAtTarget(endMode != TouchEndMode::Released);
    return true;
}

void TouchTrackPad::ReleaseAllTouches()
{
    if (!activeTouch)
        return;
    // Keeps the touch referenced through the call, since OnTouchEnd clears the member meanwhile.
    const scripting::Ref<PointerTouch> held = activeTouch;
    held->Detach(this, TouchEndMode::Cancelled);
    // Detaching ends the touch through OnTouchEnd; a record that did not list the pad does not call
    // back, and without a release here the pad would stay pressed for good.
    if (activeTouch)
    {
        activeTouch = nullptr;
        touchState->QueueReleaseAtTarget(true);
    }
}

// All four tests need a shown pad with no finger on it. Only a direct press also heeds
// noDirectTouch, and only a swipe found from the list heeds canBeSwipedOnto, so a pad closed to
// direct touch can still be reached through a relay.
bool TouchTrackPad::AcceptsDirectPress(PointerTouch*) { return !noDirectTouch && !IsHidden() && !activeTouch; }
bool TouchTrackPad::AcceptsSwipeOntoFromList(PointerTouch*) { return canBeSwipedOnto && !IsHidden() && !activeTouch; }
bool TouchTrackPad::AcceptsSwipeOnto(PointerTouch*) { return !IsHidden() && !activeTouch; }
bool TouchTrackPad::AcceptsRelayedPress(TouchControl*, PointerTouch*) { return !IsHidden() && !activeTouch; }

// The start mode is passed along because the answer may depend on how the finger came to the pad.
bool TouchTrackPad::LetsFingerPassOn(PointerTouch* touch) { return LetsTouchSwipeOverFor(touch, activeTouch.Get(), touchStartMode); }

// ---------------------------------------------------------------------------------------------------
// Bindings

void TouchTrackPad::OnCollectBindingSummaries(Internal::BindingSummaryList& list, const std::string& parentPath,
                                              const scripting::Ref<QuarnEngine::Object>& undoObject)
{
    list.AddBinding(pressBinding.Get(), Texts::kBindingLabelPress, parentPath, undoObject);
    list.AddAxisBinding(horizontalDeltaBinding.Get(), Internal::AxisSource::TouchDelta, Texts::kBindingLabelPadDeltaX, parentPath,
                        undoObject);
    list.AddAxisBinding(verticalDeltaBinding.Get(), Internal::AxisSource::TouchDelta, Texts::kBindingLabelPadDeltaY, parentPath,
                        undoObject);
}

// True if any one of the three bindings uses the key; the axis test below works the same way.
bool TouchTrackPad::OnIsBoundToKey(int32_t keyCode, InputRig* rigObject)
{
    return pressBinding->UsesKey(keyCode, rigObject) || horizontalDeltaBinding->UsesKey(keyCode, rigObject) ||
           verticalDeltaBinding->UsesKey(keyCode, rigObject);
}

bool TouchTrackPad::OnIsBoundToAxis(const std::string& axisName, InputRig* rigObject)
{
    return pressBinding->UsesAxis(axisName, rigObject) || horizontalDeltaBinding->UsesAxis(axisName, rigObject) ||
           verticalDeltaBinding->UsesAxis(axisName, rigObject);
}
} // namespace Ruskel2

SCRIPT_REGISTER_CLASS(Ruskel2::TouchTrackPad, Ruskel2::kKitAssembly, Ruskel2::kKitNamespace, "TouchTrackPad")
{
    using Ruskel2::TouchTrackPad;
    c.Base<Ruskel2::TouchControl>();
    // Stored as the plain setting from 0 to 1, not as a time; OnControlInit applies it.
    c.Field("touchSmoothing", &TouchTrackPad::touchSmoothing);
    c.Field("pressBinding", &TouchTrackPad::pressBinding);
    c.Field("horizontalDeltaBinding", &TouchTrackPad::horizontalDeltaBinding);
    c.Field("verticalDeltaBinding", &TouchTrackPad::verticalDeltaBinding);
    c.Method<&TouchTrackPad::IsPressed>("IsPressed");
    c.Method<&TouchTrackPad::JustPressed>("JustPressed");
    c.Method<&TouchTrackPad::JustReleased>("JustReleased");
    c.Method<&TouchTrackPad::GetDelta>("GetDelta");
    c.Method<&TouchTrackPad::SetTouchSmoothing>("SetTouchSmoothing");
}
