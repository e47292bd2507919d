#pragma once
// What the touch-control kit's state actions share: the categories the editing tools list them under,
// and their registration.

namespace Quarn::StateMachine::Actions
{
// The kit's action categories, as the editing tools spell them.
inline constexpr const char* kTouchControlsInputCategory = "RV2 Input";
inline constexpr const char* kTouchControlsMiscCategory = "RV2 Misc";
inline constexpr const char* kTouchControlsRigCategory = "RV2 Rig";
inline constexpr const char* kTouchControlsRigSwitchesCategory = "RV2 Rig Switches";
inline constexpr const char* kTouchControlsControlsCategory = "RV2 Touch Controls";
inline constexpr const char* kTouchControlsAnimatorCategory = "RV2 Sprite Animators";
} // namespace Quarn::StateMachine::Actions

// Registers a kit action class, declared through its field list, with its base class, category and
// tooltip, in the kit actions' library. Used at file scope after the class's namespace is closed.
#define TOUCH_CONTROLS_REGISTER_ACTION_AS(Type, FIELDS, BaseType, category, tooltip)                                       \
    SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::Type, FsmStoredNames::kKitActionsLibrary, #Type, FIELDS) \
    {                                                                                                                     \
        using namespace Quarn::StateMachine;                                                                              \
        c.Base<BaseType>();                                                                                               \
        c.ClassAttr<FsmCategoryAttribute>(category);                                                                      \
        c.ClassAttr<FsmTooltipAttribute>(tooltip);                                                                        \
    }
// The input actions: plain actions in the kit's input category.
#define TOUCH_CONTROLS_REGISTER_INPUT_ACTION(Type, FIELDS, tooltip) \
    TOUCH_CONTROLS_REGISTER_ACTION_AS(Type, FIELDS, FsmAction, Actions::kTouchControlsInputCategory, tooltip)
