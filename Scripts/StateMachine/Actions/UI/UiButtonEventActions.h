#pragma once

#include "Scripts/StateMachine/Actions/Base/ActionDeclarations.h"
#include "Scripts/StateMachine/FsmAction.h"
#include "Scripts/StateMachine/FsmNamedEvent.h"
#include "Scripts/StateMachine/FsmOwnerOrObject.h"
#include "Scripts/UI/Button.h"

namespace Quarn::StateMachine::Actions
{
#define UI_BUTTON_ON_CLICK_EVENT_FIELDS(FIELD)                                                                         \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, ,                                                       \
          FSM_REQUIRED.Attr<FsmCheckForComponentAttribute>(scripting::ClassOf<QuarnEngine::UI::Button>())               \
              FSM_TIP("The GameObject with the UI Button component."))                                                  \
    FIELD(public, scripting::Ref<FsmNamedEvent>, sendEvent, , FSM_TIP("Send this event when Clicked."))              \
    FIELD(private, scripting::Ref<QuarnEngine::UI::Button>, button, )

// Raises its event for every click of the button while its state is active; its listener is removed
// on leaving, so re-entering the state never doubles it. It never finishes. A missing object or
// button is reported through the machine's log.
class UiButtonOnClickEvent : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(UiButtonOnClickEvent, UI_BUTTON_ON_CLICK_EVENT_FIELDS);
    void RestoreDefaults() override;
    void Enter() override;
    void Leave() override;
    void OnClick();
};
} // namespace Quarn::StateMachine::Actions
