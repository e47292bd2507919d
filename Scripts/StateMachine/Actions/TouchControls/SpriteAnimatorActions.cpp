// The set step the five sprite animator actions share.
#include "Scripts/StateMachine/Actions/TouchControls/SpriteAnimatorActions.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/Sprite.h"
#include "Scripts/StateMachine/Actions/Base/ActionSteps.h"
#include "Scripts/StateMachine/Actions/TouchControls/TouchControlsActionSupport.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::StateMachine::Actions
{
namespace
{
// The object when it is a live sprite of exactly the sprite class, else null.
scripting::Ref<QuarnEngine::Sprite> SpriteAnimatorSpriteOf(const FsmObject& sprite)
{
    // Binds to the variable's own reference; the liveness test comes first because the class
    // comparison after it calls into the object.
    const scripting::Ref<QuarnEngine::Object>& object = sprite.ReadValue();
    // The class is compared for equality, so an object of a class derived from Sprite is rejected
    // as well, not only an unrelated one.
    if (!QuarnEngine::Object::OperatorBool(object) || object->GetClass() != scripting::ClassOf<QuarnEngine::Sprite>())
        return nullptr;
    return scripting::RefCast<QuarnEngine::Sprite>(object);
}

// Resolves the target, finds its animator through the cache (which reports a missing one), and
// applies what is given: a None sprite or colour leaves that part alone; an object of another type
// in sprite changes no sprite, but the colour still applies. Always finishes.
template<class Action>
void SpriteAnimatorSetStep(Action& action)
{
    // This is a free function, so the action's fields as well as RefreshCache, GetCachedComponent
    // and MarkFinished must stay accessible from outside the class.
    if (action.RefreshCache(ResolveTarget(action, action.target.Get())))
    {
        const auto animator = action.GetCachedComponent();
        // The animators take the state as a number, which lets one template serve five different
        // enums. All is passed on like any other state: in an enum whose last state is 3 it
        // arrives as 4, and it is left to the animator to treat that as every state.
        const int32_t state = static_cast<int32_t>(action.state);
        // Two separate tests: the first asks whether a sprite was given at all, the second whether
        // it is usable. Failing either skips only the sprite call.
        if (IsGiven(action.sprite.Get()))
            if (const scripting::Ref<QuarnEngine::Sprite> sprite = SpriteAnimatorSpriteOf(*action.sprite))
                animator->SetStateSprite(state, sprite);
        // Independent of the sprite test, so with both given the animator receives two calls for
        // the same state, sprite first and then colour.
        if (IsGiven(action.color.Get()))
            animator->SetStateColor(state, action.color->ReadValue());
    }
    // Sits outside the block so that a target without an animator does not leave the action
    // running.
    action.MarkFinished();
}

// Null for sprite and colour means "leave alone", so an action left at its defaults changes
// nothing even with a valid target.
template<class Action>
void SpriteAnimatorRestoreDefaults(Action& action)
{
    action.target = nullptr;
    // Each action has its own enum type, hence the decltype. An enum used with this template must
    // have an All member, or the instantiation does not compile.
    action.state = decltype(action.state)::All;
    action.sprite = nullptr;
    action.color = nullptr;
}
} // namespace

// Writes the out-of-line members of one action. Passing *this gives the templates the concrete
// type, so each action gets its own instantiation with its own animator and enum. The templates
// sit in this file's unnamed namespace, so the macro can only be used here, below them.
#define SPRITE_ANIMATOR_SET_STATE_DEFINITIONS(Type)                       \
    Type::~Type() = default;                                              \
    void Type::RestoreDefaults() { SpriteAnimatorRestoreDefaults(*this); } \
    void Type::Enter() { SpriteAnimatorSetStep(*this); }

// One line for each class declared in the header. A class declared there without a line here would
// have its overrides declared but never defined, and linking would fail.
SPRITE_ANIMATOR_SET_STATE_DEFINITIONS(ButtonSpriteAnimatorSetState)
SPRITE_ANIMATOR_SET_STATE_DEFINITIONS(JoystickSpriteAnimatorSetState)
SPRITE_ANIMATOR_SET_STATE_DEFINITIONS(WheelSpriteAnimatorSetState)
SPRITE_ANIMATOR_SET_STATE_DEFINITIONS(TouchZoneSpriteAnimatorSetState)
SPRITE_ANIMATOR_SET_STATE_DEFINITIONS(TrackPadSpriteAnimatorSetState)
} // namespace Quarn::StateMachine::Actions

// The base is written out in full and must name the same animator as the class declaration and the
// field list. The five entries share one category, so the editing tools list them together.
TOUCH_CONTROLS_REGISTER_ACTION_AS(ButtonSpriteAnimatorSetState, BUTTON_SPRITE_ANIMATOR_SET_STATE_FIELDS,
                                  Actions::CachedComponentAction<Ruskel2::TouchButtonSpriteAnimator>, Actions::kTouchControlsAnimatorCategory,
                                  "Sets the sprite and/or colour of a Touch Button Sprite Animator's state.")
TOUCH_CONTROLS_REGISTER_ACTION_AS(JoystickSpriteAnimatorSetState, JOYSTICK_SPRITE_ANIMATOR_SET_STATE_FIELDS,
                                  Actions::CachedComponentAction<Ruskel2::TouchJoystickSpriteAnimator>, Actions::kTouchControlsAnimatorCategory,
                                  "Sets the sprite and/or colour of a Touch Joystick Sprite Animator's state.")
TOUCH_CONTROLS_REGISTER_ACTION_AS(WheelSpriteAnimatorSetState, WHEEL_SPRITE_ANIMATOR_SET_STATE_FIELDS,
                                  Actions::CachedComponentAction<Ruskel2::TouchSteeringWheelSpriteAnimator>, Actions::kTouchControlsAnimatorCategory,
                                  "Sets the sprite and/or colour of a Touch Steering Wheel Sprite Animator's state.")
TOUCH_CONTROLS_REGISTER_ACTION_AS(TouchZoneSpriteAnimatorSetState, TOUCH_ZONE_SPRITE_ANIMATOR_SET_STATE_FIELDS,
                                  Actions::CachedComponentAction<Ruskel2::SuperTouchZoneSpriteAnimator>, Actions::kTouchControlsAnimatorCategory,
                                  "Sets the sprite and/or colour of a Super Touch Zone Sprite Animator's state.")
TOUCH_CONTROLS_REGISTER_ACTION_AS(TrackPadSpriteAnimatorSetState, TRACK_PAD_SPRITE_ANIMATOR_SET_STATE_FIELDS,
                                  Actions::CachedComponentAction<Ruskel2::TouchTrackPadSpriteAnimator>, Actions::kTouchControlsAnimatorCategory,
                                  "Sets the sprite and/or colour of a Touch Track Pad Sprite Animator's state.")
