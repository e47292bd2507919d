/*
 * Small steps that actions share for finding a target, reading and writing optional parameters,
 * and raising events. A parameter can be absent or set to None, and the helpers turn both into a
 * fallback or a skipped write, so callers need no checks of their own. Targets are resolved anew
 * at each call and nothing is kept here between calls.
 */
#include "Scripts/StateMachine/Actions/Base/ActionSteps.h"

#include "Scripts/StateMachine/FsmDelayedEvent.h"
#include "Scripts/StateMachine/FsmInstance.h"
#include "Scripts/StateMachine/FsmNamedEvent.h"
#include "Scripts/StateMachine/FsmOwnerOrObject.h"

namespace Quarn::StateMachine::Actions
{
scripting::Ref<QuarnEngine::GameObject> ResolveTarget(const FsmAction& action, const FsmOwnerOrObject* selector)
{
    if (selector == nullptr)
        return nullptr;
    // Tested first, so a variable left over in the selector has no effect in owner mode.
    if (selector->SelectsOwner())
        return action.GetOwnerObject();
    const scripting::Ref<FsmGameObject>& variable = selector->GetObjectVariable();
    return variable ? variable->ReadValue() : nullptr;
}

scripting::Ref<FsmOwnerOrObject> GivenObjectNone()
{
    scripting::Ref<FsmOwnerOrObject> selector = scripting::MakeRef<FsmOwnerOrObject>();
    // The mode matters as much as the empty variable: in owner mode ResolveTarget would give the
    // owner without looking at the variable.
    selector->SetMode(FsmOwnerOrObjectMode::SpecifyGameObject);
    selector->SetObjectVariable(NoneOf<FsmGameObject>());
    return selector;
}

scripting::Ref<QuarnEngine::GameObject> GameObjectIn(const FsmGameObject* variable)
{
    return variable != nullptr ? variable->ReadValue() : nullptr;
}

scripting::Ref<FsmDelayedEvent> RaiseAtOnceOrQueue(FsmAction& action, const scripting::Ref<FsmNamedEvent>& event, float delay)
{
    // A delay of 0.0005 or a negative one raises now and finishes the action; 0.5 queues the event
    // and leaves the action running for the caller to finish. The action must already be in a
    // machine.
    if (RaisesAtOnce(delay))
    {
        action.GetInstance()->RaiseEvent(event.Get());
        action.MarkFinished();
        return nullptr;
    }
    return event ? action.GetInstance()->DelayedEvent(event, delay) : nullptr;
}

float Overridden(const scripting::Ref<FsmFloat>& component, float current)
{
    return IsGiven(component.Get()) ? component->ReadValue() : current;
}

QuarnEngine::Vector3 OverriddenVector(QuarnEngine::Vector3 v, const scripting::Ref<FsmFloat>& x, const scripting::Ref<FsmFloat>& y,
                                      const scripting::Ref<FsmFloat>& z)
{
    // With v at (1, 2, 3), y given as 5 and the other two None, the result is (1, 5, 3).
    return QuarnEngine::Vector3(Overridden(x, v.x), Overridden(y, v.y), Overridden(z, v.z));
}

void StoreComponents(const QuarnEngine::Vector3& v, const scripting::Ref<FsmVector3>& vector, const scripting::Ref<FsmFloat>& x,
                     const scripting::Ref<FsmFloat>& y, const scripting::Ref<FsmFloat>& z)
{
    Store(vector, v);
    Store(x, v.x);
    Store(y, v.y);
    Store(z, v.z);
}

scripting::Ref<FsmLayerArray> NoLayers()
{
    return FsmLayerArray::New(0);
}

void RaiseInMachine(FsmAction& action, FsmNamedEvent* event)
{
    // Finishing is left to the caller, unlike in RaiseAtOnceOrQueue.
    if (FsmNamedEvent::IsNullOrEmpty(event) || action.GetInstance() == nullptr)
        return;
    action.GetInstance()->RaiseEvent(event);
}
} // namespace Quarn::StateMachine::Actions
