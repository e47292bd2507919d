#pragma once

#include "Scripts/StateMachine/Actions/Base/ActionDeclarations.h"
#include "Scripts/StateMachine/FsmAction.h"
#include "Scripts/StateMachine/FsmOwnerOrObject.h"
#include "Scripts/StateMachine/FsmVariables.h"
#include "Scripts/UI/LayoutElement.h"

// A layout element's ignore flag and six sizes read, each with whether it is in use (a size below 0 is
// left to the other layout components), and its sizes set.
namespace Quarn::StateMachine::Actions
{
#define UI_LAYOUT_ELEMENT_TARGET_FIELD(FIELD)                                                                           \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, ,                                                       \
          FSM_REQUIRED.Attr<FsmCheckForComponentAttribute>(scripting::ClassOf<QuarnEngine::UI::LayoutElement>()) FSM_TIP("The GameObject with the UI LayoutElement component."))

#define UI_LAYOUT_ELEMENT_GET_SIZE_FIELDS(FIELD, size, tip)                                                            \
    FIELD(public, scripting::Ref<FsmBool>, size##Enabled, , FSM_RESULT FSM_TIP("Whether the " tip " is in use.")) \
    FIELD(public, scripting::Ref<FsmFloat>, size, , FSM_RESULT FSM_TIP("The " tip "."))

#define UI_LAYOUT_ELEMENT_GET_VALUES_FIELDS(FIELD)                                                                     \
    UI_LAYOUT_ELEMENT_TARGET_FIELD(FIELD)                                                                              \
    FIELD(public, scripting::Ref<FsmBool>, ignoreLayout, , FSM_RESULT FSM_TIP("Whether the element is left out of the layout.")) \
    UI_LAYOUT_ELEMENT_GET_SIZE_FIELDS(FIELD, minWidth, "minimum width")                                                \
    UI_LAYOUT_ELEMENT_GET_SIZE_FIELDS(FIELD, minHeight, "minimum height")                                              \
    UI_LAYOUT_ELEMENT_GET_SIZE_FIELDS(FIELD, preferredWidth, "preferred width")                                        \
    UI_LAYOUT_ELEMENT_GET_SIZE_FIELDS(FIELD, preferredHeight, "preferred height")                                      \
    UI_LAYOUT_ELEMENT_GET_SIZE_FIELDS(FIELD, flexibleWidth, "flexible width")                                          \
    UI_LAYOUT_ELEMENT_GET_SIZE_FIELDS(FIELD, flexibleHeight, "flexible height")                                        \
    FIELD(public, bool, everyFrame, false, FSM_TIP("Repeats every frame"))                                             \
    FIELD(private, scripting::Ref<QuarnEngine::UI::LayoutElement>, layoutElement, )

// A size is in use when it is 0 or more.
class UiLayoutElementGetValues : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(UiLayoutElementGetValues, UI_LAYOUT_ELEMENT_GET_VALUES_FIELDS);
    // Leaves everyFrame as it was.
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;
};

#define UI_LAYOUT_ELEMENT_SET_VALUES_FIELDS(FIELD)                                                                     \
    UI_LAYOUT_ELEMENT_TARGET_FIELD(FIELD)                                                                              \
    FIELD(public, scripting::Ref<FsmFloat>, minWidth, , FSM_TIP("The minimum width. Leave as None for no effect"))     \
    FIELD(public, scripting::Ref<FsmFloat>, minHeight, , FSM_TIP("The minimum height. Leave as None for no effect"))   \
    FIELD(public, scripting::Ref<FsmFloat>, preferredWidth, , FSM_TIP("The preferred width. Leave as None for no effect")) \
    FIELD(public, scripting::Ref<FsmFloat>, preferredHeight, , FSM_TIP("The preferred height. Leave as None for no effect")) \
    FIELD(public, scripting::Ref<FsmFloat>, flexibleWidth, , FSM_TIP("The flexible width. Leave as None for no effect")) \
    FIELD(public, scripting::Ref<FsmFloat>, flexibleHeight, , FSM_TIP("The flexible height. Leave as None for no effect")) \
    FIELD(public, bool, everyFrame, false, FSM_TIP("Repeats every frame"))                                             \
    FIELD(private, scripting::Ref<QuarnEngine::UI::LayoutElement>, layoutElement, )

class UiLayoutElementSetValues : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(UiLayoutElementSetValues, UI_LAYOUT_ELEMENT_SET_VALUES_FIELDS);
    // Leaves everyFrame as it was.
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;
};
} // namespace Quarn::StateMachine::Actions
