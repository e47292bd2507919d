/*
 * Holds the set of sprite states with which a touch zone can be shown, one for each press, tap and
 * directional hold gesture, and makes them reachable by number and by registered name. One helper
 * builds the fourteen states that the constructor creates, deriving their starting flags from the
 * enum value, so the enum's order is part of the behaviour. A switch then maps a number back to
 * the matching state object. The two registration blocks at the end describe the enum and the
 * state fields to the script runtime, and have to be kept in step with the members by hand.
 */
#include "Scripts/Kits/TouchControls/SuperTouchZoneSpriteAnimator.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Kits/TouchControls/Internal/KitAssembly.h"
#include "Scripts/Kits/TouchControls/SpriteAnimatorState.h"

namespace Ruskel2
{
using State = scripting::Ref<SpriteAnimatorState>;

namespace
{
// States 1-14 are larger; only Pressed starts enabled; the gesture states from Tap on reset the blend
// and play out as one-shots.
State ZoneState(SuperTouchZoneSpriteAnimator::SuperTouchZoneAnimatorState state)
{
    using S = SuperTouchZoneSpriteAnimator::SuperTouchZoneAnimatorState;
    // The second argument is a numeric comparison, so moving an enumerator across Tap changes its
    // flag without any compile error. Pressed gives (true, false, 1.2), HoldPress (false, false,
    // 1.2) and Tap (false, true, 1.2).
    return State(new SpriteAnimatorState(state == S::Pressed, static_cast<int32_t>(state) >= static_cast<int32_t>(S::Tap), 1.2f));
}
} // namespace

// Each member is paired with its own enumerator; a mismatched pair would still compile but start
// with another state's flags. neutralState is not set in this list, and the base receives a null
// argument.
SuperTouchZoneSpriteAnimator::SuperTouchZoneSpriteAnimator()
    : SpriteStateAnimatorBase(nullptr), pressedState(ZoneState(SuperTouchZoneAnimatorState::Pressed)),
      holdPressState(ZoneState(SuperTouchZoneAnimatorState::HoldPress)), longPressState(ZoneState(SuperTouchZoneAnimatorState::LongPress)),
      tapState(ZoneState(SuperTouchZoneAnimatorState::Tap)), doubleTapState(ZoneState(SuperTouchZoneAnimatorState::DoubleTap)),
      longTapState(ZoneState(SuperTouchZoneAnimatorState::LongTap)), holdPressUpState(ZoneState(SuperTouchZoneAnimatorState::HoldPressUp)),
      holdPressRightState(ZoneState(SuperTouchZoneAnimatorState::HoldPressRight)),
      holdPressDownState(ZoneState(SuperTouchZoneAnimatorState::HoldPressDown)),
      holdPressLeftState(ZoneState(SuperTouchZoneAnimatorState::HoldPressLeft)),
      longPressUpState(ZoneState(SuperTouchZoneAnimatorState::LongPressUp)),
      longPressRightState(ZoneState(SuperTouchZoneAnimatorState::LongPressRight)),
      longPressDownState(ZoneState(SuperTouchZoneAnimatorState::LongPressDown)),
      longPressLeftState(ZoneState(SuperTouchZoneAnimatorState::LongPressLeft))
{
}

// Defaulted here, where SpriteAnimatorState.h is included, so the state references are released
// with the complete type in view.
SuperTouchZoneSpriteAnimator::~SuperTouchZoneSpriteAnimator() = default;

// Takes a plain integer and hands out the member's reference, not a fresh state, so a caller
// changing the result changes what this animator holds.
State SuperTouchZoneSpriteAnimator::GetState(int32_t state)
{
    using S = SuperTouchZoneAnimatorState;
    switch (static_cast<S>(state))
    {
    case S::Neutral: return neutralState;
    case S::Pressed: return pressedState;
    case S::HoldPress: return holdPressState;
    case S::LongPress: return longPressState;
    case S::Tap: return tapState;
    case S::DoubleTap: return doubleTapState;
    case S::LongTap: return longTapState;
    case S::HoldPressUp: return holdPressUpState;
    case S::HoldPressRight: return holdPressRightState;
    case S::HoldPressDown: return holdPressDownState;
    case S::HoldPressLeft: return holdPressLeftState;
    case S::LongPressUp: return longPressUpState;
    case S::LongPressRight: return longPressRightState;
    case S::LongPressDown: return longPressDownState;
    case S::LongPressLeft: return longPressLeftState;
    // Reached by numbers outside the enum and by All, which has no case of its own; a caller
    // looping over numbers must expect null.
    default: return nullptr;
    }
}

void SuperTouchZoneSpriteAnimator::UpdateAnimator(bool) {}
} // namespace Ruskel2

// The item names are string literals that the compiler does not check against the enumerators, so
// a rename has to be made in both.
SCRIPT_REGISTER_CLASS(Ruskel2::SuperTouchZoneSpriteAnimator::SuperTouchZoneAnimatorState, Ruskel2::kKitAssembly, Ruskel2::kKitNamespace,
                      "SuperTouchZoneAnimatorState")
{
    using S = Ruskel2::SuperTouchZoneSpriteAnimator::SuperTouchZoneAnimatorState;
    c.NestedIn<Ruskel2::SuperTouchZoneSpriteAnimator>();
    c.Item("Neutral", S::Neutral).Item("Pressed", S::Pressed).Item("HoldPress", S::HoldPress).Item("LongPress", S::LongPress);
    c.Item("Tap", S::Tap).Item("DoubleTap", S::DoubleTap).Item("LongTap", S::LongTap);
    c.Item("HoldPressUp", S::HoldPressUp).Item("HoldPressRight", S::HoldPressRight).Item("HoldPressDown", S::HoldPressDown);
    c.Item("HoldPressLeft", S::HoldPressLeft).Item("LongPressUp", S::LongPressUp).Item("LongPressRight", S::LongPressRight);
    c.Item("LongPressDown", S::LongPressDown).Item("LongPressLeft", S::LongPressLeft).Item("All", S::All);
}

// Adding a state takes a member, a constructor entry, a case in GetState, an enum item and a field
// here; leaving out the last two still compiles. neutralState is not registered in this block.
SCRIPT_REGISTER_CLASS(Ruskel2::SuperTouchZoneSpriteAnimator, Ruskel2::kKitAssembly, Ruskel2::kKitNamespace, "SuperTouchZoneSpriteAnimator")
{
    using Ruskel2::SuperTouchZoneSpriteAnimator;
    c.Base<Ruskel2::SpriteStateAnimatorBase>();
    c.Field("pressedState", &SuperTouchZoneSpriteAnimator::pressedState);
    c.Field("holdPressState", &SuperTouchZoneSpriteAnimator::holdPressState);
    c.Field("longPressState", &SuperTouchZoneSpriteAnimator::longPressState);
    c.Field("tapState", &SuperTouchZoneSpriteAnimator::tapState);
    c.Field("doubleTapState", &SuperTouchZoneSpriteAnimator::doubleTapState);
    c.Field("longTapState", &SuperTouchZoneSpriteAnimator::longTapState);
    c.Field("holdPressUpState", &SuperTouchZoneSpriteAnimator::holdPressUpState);
    c.Field("holdPressRightState", &SuperTouchZoneSpriteAnimator::holdPressRightState);
    c.Field("holdPressDownState", &SuperTouchZoneSpriteAnimator::holdPressDownState);
    c.Field("holdPressLeftState", &SuperTouchZoneSpriteAnimator::holdPressLeftState);
    c.Field("longPressUpState", &SuperTouchZoneSpriteAnimator::longPressUpState);
    c.Field("longPressRightState", &SuperTouchZoneSpriteAnimator::longPressRightState);
    c.Field("longPressDownState", &SuperTouchZoneSpriteAnimator::longPressDownState);
    c.Field("longPressLeftState", &SuperTouchZoneSpriteAnimator::longPressLeftState);
}
