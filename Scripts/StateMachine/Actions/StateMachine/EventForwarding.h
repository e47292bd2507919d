#pragma once
#include "Platform/ScriptRuntime/Array.h"
#include "Scripts/StateMachine/FsmAction.h"
#include "Scripts/StateMachine/FsmNamedEvent.h"
#include "Scripts/StateMachine/FsmSendTarget.h"

// What the two forwarding actions share.
namespace Quarn::StateMachine::Actions
{
// A target of the machine-component kind with no component: reaches nothing until data sets one.
scripting::Ref<FsmSendTarget> NewComponentSendTarget();
// Whether the list holds that very event object.
bool ListsEvent(const scripting::Array<scripting::Ref<FsmNamedEvent>>* list, const FsmNamedEvent* event);
// Raises the event towards the target and answers eat, unless the action is already inside its own
// forward (the event came back to it): then nothing is raised and the answer is false. A target that
// reaches this machine again would otherwise forward the event without end and overflow the stack.
bool ForwardOnce(FsmAction& action, bool& forwarding, const FsmSendTarget* target, FsmNamedEvent* event, bool eat);
} // namespace Quarn::StateMachine::Actions
