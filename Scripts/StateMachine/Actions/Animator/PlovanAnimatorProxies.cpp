/*
 * Passes two animator messages on to callbacks that other code has subscribed. Adding or removing
 * a callback stores a new list in the proxy's single field, and the message handler calls whatever
 * list is stored when the message arrives. With no subscribers the field is null and the message
 * is dropped. The registrations at the end bind the handlers to their message names.
 */
#include "Scripts/StateMachine/Actions/Animator/PlovanAnimatorProxies.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::StateMachine::Actions
{
PlovanAnimatorMoveProxy::~PlovanAnimatorMoveProxy() = default;

void PlovanAnimatorMoveProxy::add_MoveListeners(const scripting::Ref<AnimatorMoveCallback>& callback)
{
    // Combine hands back the resulting list, so it has to be stored; before the first subscription
    // the stored list is null.
    MoveListeners = AnimatorMoveCallback::Combine(MoveListeners, callback);
}

void PlovanAnimatorMoveProxy::remove_MoveListeners(const scripting::Ref<AnimatorMoveCallback>& callback)
{
    MoveListeners = AnimatorMoveCallback::Remove(MoveListeners, callback);
}

void PlovanAnimatorMoveProxy::OnAnimatorMove()
{
    // The list is replaced, never changed, by subscriptions made while it runs.
    if (const scripting::Ref<AnimatorMoveCallback> listeners = MoveListeners)
        listeners->Invoke();
}

PlovanAnimatorIKProxy::~PlovanAnimatorIKProxy() = default;

void PlovanAnimatorIKProxy::add_IKListeners(const scripting::Ref<AnimatorIKCallback>& callback)
{
    IKListeners = AnimatorIKCallback::Combine(IKListeners, callback);
}

void PlovanAnimatorIKProxy::remove_IKListeners(const scripting::Ref<AnimatorIKCallback>& callback)
{
    IKListeners = AnimatorIKCallback::Remove(IKListeners, callback);
}

void PlovanAnimatorIKProxy::OnAnimatorIK(int32_t layerIndex)
{
    // The local reference keeps this list alive while it runs, so a listener that unsubscribes
    // itself replaces IKListeners without disturbing the call in progress.
    if (const scripting::Ref<AnimatorIKCallback> listeners = IKListeners)
        listeners->Invoke(layerIndex);
}
} // namespace Quarn::StateMachine::Actions

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::PlovanAnimatorMoveProxy, FsmStoredNames::kAddOnActionsLibrary, "PlovanAnimatorMoveProxy",
                               PLOVAN_ANIMATOR_MOVE_PROXY_FIELDS)
{
    using Quarn::StateMachine::Actions::PlovanAnimatorMoveProxy;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&PlovanAnimatorMoveProxy::OnAnimatorMove>("OnAnimatorMove");
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::PlovanAnimatorIKProxy, FsmStoredNames::kAddOnActionsLibrary, "PlovanAnimatorIKProxy",
                               PLOVAN_ANIMATOR_IK_PROXY_FIELDS)
{
    using Quarn::StateMachine::Actions::PlovanAnimatorIKProxy;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&PlovanAnimatorIKProxy::OnAnimatorIK>("OnAnimatorIK");
}
