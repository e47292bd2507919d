/*
 * Declares five actions that differ only in their animator type, generated from macros so that
 * they keep the same fields and methods. A three-argument field list describes the common fields;
 * a small wrapper for each animator fixes two of the arguments, and the class macro then uses that
 * wrapper to declare the members. On Enter an action finds the animator on its target, hands it
 * the given sprite and colour for the chosen state, and finishes. The bodies are shared templates,
 * so a change of behaviour is made once for all five.
 */
#pragma once
#include "Scripts/Kits/TouchControls/SpriteAnimatorState.h"
#include "Scripts/Kits/TouchControls/SuperTouchZoneSpriteAnimator.h"
#include "Scripts/Kits/TouchControls/TouchButtonSpriteAnimator.h"
#include "Scripts/Kits/TouchControls/TouchJoystickSpriteAnimator.h"
#include "Scripts/Kits/TouchControls/TouchSteeringWheelSpriteAnimator.h"
#include "Scripts/Kits/TouchControls/TouchTrackPadSpriteAnimator.h"
#include "Scripts/StateMachine/Actions/Base/CachedComponentAction.h"
#include "Scripts/StateMachine/FsmOwnerOrObject.h"
#include "Scripts/StateMachine/FsmVariables.h"

// One-shot actions that give a touch control's sprite animator a sprite and/or a tint for one of its
// states, or for all of them (the state one past the animator's last, the default). They differ only
// in the animator they drive.
namespace Quarn::StateMachine::Actions
{
// The fields of one of them: the target carrying the animator, the state, the sprite and the colour.
#define SPRITE_ANIMATOR_SET_STATE_FIELDS(FIELD, Animator, StateEnum)                                                                   \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, target, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmCheckForComponentAttribute>(scripting::ClassOf<Animator>()).Attr<FsmTooltipAttribute>("The object with the sprite animator.")) \
    FIELD(public, StateEnum, state, StateEnum::All, .Attr<FsmTooltipAttribute>("The state to change, or all of them."))              \
    FIELD(public, scripting::Ref<FsmObject>, sprite, , .Attr<FsmObjectTypeAttribute>(scripting::ClassOf<QuarnEngine::Sprite>()).Attr<FsmTooltipAttribute>("The sprite to show. Set to None to leave the sprite unchanged.")) \
    FIELD(public, scripting::Ref<FsmColor>, color, , .Attr<FsmTooltipAttribute>("The colour to apply. Set to None to leave the colour unchanged."))

// FIELDS is passed as the bare name of a one-argument field list, which is expanded inside the
// class. Only declarations are produced here; the bodies come from the matching definitions macro
// in the source file, so a method added to one has to be added to the other.
#define SPRITE_ANIMATOR_SET_STATE_CLASS(Type, Animator, FIELDS) \
    class Type : public CachedComponentAction<Animator>         \
    {                                                           \
        SCRIPT_DECLARE_FIELDS(Type, FIELDS);                    \
        ~Type() override;                                       \
        void RestoreDefaults() override;                        \
        void Enter() override;                                  \
    };

// Binds the animator and its nested state enum, leaving a list with FIELD as its only argument,
// the form that the class declaration and the registration both expect. The animator also ends up
// in the target's component check.
#define BUTTON_SPRITE_ANIMATOR_SET_STATE_FIELDS(FIELD) \
    SPRITE_ANIMATOR_SET_STATE_FIELDS(FIELD, Ruskel2::TouchButtonSpriteAnimator, Ruskel2::TouchButtonSpriteAnimator::ButtonAnimatorState)
// The enum has to be the one nested in the same animator: its value is later passed to that
// animator as a plain number, so a mismatched enum would compile and select the wrong state.
#define JOYSTICK_SPRITE_ANIMATOR_SET_STATE_FIELDS(FIELD) \
    SPRITE_ANIMATOR_SET_STATE_FIELDS(FIELD, Ruskel2::TouchJoystickSpriteAnimator, Ruskel2::TouchJoystickSpriteAnimator::JoystickAnimatorState)
#define WHEEL_SPRITE_ANIMATOR_SET_STATE_FIELDS(FIELD) \
    SPRITE_ANIMATOR_SET_STATE_FIELDS(FIELD, Ruskel2::TouchSteeringWheelSpriteAnimator, Ruskel2::TouchSteeringWheelSpriteAnimator::WheelAnimatorState)
// The animator's own class name starts with Super while the action's does not; the binding here is
// what connects the two.
#define TOUCH_ZONE_SPRITE_ANIMATOR_SET_STATE_FIELDS(FIELD) \
    SPRITE_ANIMATOR_SET_STATE_FIELDS(FIELD, Ruskel2::SuperTouchZoneSpriteAnimator, Ruskel2::SuperTouchZoneSpriteAnimator::SuperTouchZoneAnimatorState)
#define TRACK_PAD_SPRITE_ANIMATOR_SET_STATE_FIELDS(FIELD) \
    SPRITE_ANIMATOR_SET_STATE_FIELDS(FIELD, Ruskel2::TouchTrackPadSpriteAnimator, Ruskel2::TouchTrackPadSpriteAnimator::TrackPadAnimatorState)

// Each line names the animator twice, once directly for the base class and once through its field
// list. The two must agree: the base decides which component is looked up, the list decides which
// one the editing tools check for. A sixth animator needs a wrapper above, a line here, a
// definition and a registration.
SPRITE_ANIMATOR_SET_STATE_CLASS(ButtonSpriteAnimatorSetState, Ruskel2::TouchButtonSpriteAnimator, BUTTON_SPRITE_ANIMATOR_SET_STATE_FIELDS)
SPRITE_ANIMATOR_SET_STATE_CLASS(JoystickSpriteAnimatorSetState, Ruskel2::TouchJoystickSpriteAnimator, JOYSTICK_SPRITE_ANIMATOR_SET_STATE_FIELDS)
SPRITE_ANIMATOR_SET_STATE_CLASS(WheelSpriteAnimatorSetState, Ruskel2::TouchSteeringWheelSpriteAnimator, WHEEL_SPRITE_ANIMATOR_SET_STATE_FIELDS)
SPRITE_ANIMATOR_SET_STATE_CLASS(TouchZoneSpriteAnimatorSetState, Ruskel2::SuperTouchZoneSpriteAnimator, TOUCH_ZONE_SPRITE_ANIMATOR_SET_STATE_FIELDS)
SPRITE_ANIMATOR_SET_STATE_CLASS(TrackPadSpriteAnimatorSetState, Ruskel2::TouchTrackPadSpriteAnimator, TRACK_PAD_SPRITE_ANIMATOR_SET_STATE_FIELDS)
} // namespace Quarn::StateMachine::Actions
