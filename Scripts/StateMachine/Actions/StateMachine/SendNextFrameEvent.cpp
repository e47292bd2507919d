/*
 * Raises one event on the first tick after its state is entered. Entry does nothing, which puts
 * the raise off to Tick, and Tick finishes the action in the same call, so one visit of the state
 * raises the event once.
 */
#include "Scripts/StateMachine/Actions/StateMachine/SendNextFrameEvent.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"
#include "Scripts/StateMachine/FsmInstance.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::StateMachine::Actions
{
SendNextFrameEvent::~SendNextFrameEvent() = default;

void SendNextFrameEvent::RestoreDefaults()
{
    sendEvent = nullptr;
}

void SendNextFrameEvent::Enter() {}

void SendNextFrameEvent::Tick()
{
    // Finishing comes before the raise, so the action is already marked done when the event starts
    // its work.
    MarkFinished();
    GetInstance()->RaiseEvent(sendEvent.Get());
}
} // namespace Quarn::StateMachine::Actions

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::SendNextFrameEvent, FsmStoredNames::kStandardActionsLibrary,
                               "SendNextFrameEvent", SEND_NEXT_FRAME_EVENT_FIELDS)
{
    using namespace Quarn::StateMachine;
    c.Base<FsmAction>();
    c.ClassAttr<FsmCategoryAttribute>(FsmActionCategory::StateMachine);
    c.ClassAttr<FsmTooltipAttribute>("Sends an Event in the next frame. Useful if you want to loop states every frame.");
}
