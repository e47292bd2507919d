/*
 * Raises an event in the machine for each click on a UI button while the state is active. Enter
 * finds the button and subscribes, and Leave unsubscribes from the button kept in the field.
 */
#include "Scripts/StateMachine/Actions/UI/UiButtonEventActions.h"

#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/ListenerCall.h"
#include "Scripts/StateMachine/Actions/Base/ActionSteps.h"

namespace Quarn::StateMachine::Actions
{
void UiButtonOnClickEvent::RestoreDefaults()
{
    gameObject = nullptr;
    sendEvent = nullptr;
}

void UiButtonOnClickEvent::Enter()
{
    const scripting::Ref<QuarnEngine::GameObject> resolved = ResolveTarget(*this, gameObject.Get());
    if (!IsLiveObject(resolved))
    {
        WriteError("The button click action has no GameObject.");
        return;
    }
    // Assigned even when nothing is found, so after a failed lookup Leave does not act on a button
    // from an earlier entry.
    button = resolved->GetComponent<QuarnEngine::UI::Button>();
    if (!IsLiveObject(button))
    {
        WriteError("No UI Button component on " + resolved->get_name());
        return;
    }
    // Leave binds the same method and object again to remove this listener, so both Bind
    // expressions must stay alike.
    button->GetOnClick()->Subscribe(QuarnEngine::EventCallback<>::Bind<&UiButtonOnClickEvent::OnClick>(this));
}

void UiButtonOnClickEvent::Leave()
{
    // The button may have been destroyed while the state was active.
    if (IsLiveObject(button))
        button->GetOnClick()->Unsubscribe(QuarnEngine::EventCallback<>::Bind<&UiButtonOnClickEvent::OnClick>(this));
}

void UiButtonOnClickEvent::OnClick()
{
    RaiseInMachine(*this, sendEvent.Get());
}
} // namespace Quarn::StateMachine::Actions

namespace
{
constexpr const char* kUiButtonCategory = "qGui";
}

FSM_REGISTER_ADD_ON_ACTION(UiButtonOnClickEvent, UI_BUTTON_ON_CLICK_EVENT_FIELDS, FsmAction, kUiButtonCategory,
                           "Sends an event when a UI Button is clicked.")
