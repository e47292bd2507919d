/*
 * Delivers a named event to the target a component has stored, on behalf of a sending machine.
 * SendEvent first settles who sends, then branches on the target's kind: objects go through
 * PlovanUtils, a single component is called directly, and a broadcast goes to PlovanFSM itself.
 * Calls without a live sender share one fallback machine. The registrations at the end make the
 * types and the kind's names known to the script runtime.
 */
#include "Scripts/StateMachine/Actions/Events/PlovanEventSetup.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/StateMachine/Actions/Events/PlovanUtils.h"
#include "Scripts/StateMachine/FsmStoredNames.h"
#include "Scripts/StateMachine/PlovanFSM.h"

namespace Quarn::StateMachine::Actions
{
namespace qe = QuarnEngine;

namespace
{
// Never released at exit: the engine's objects are gone by then.
scripting::Ref<PlovanFSM>& EventSetupFallback()
{
    // Made on the first call and shared from then on. Callers get the reference itself, so what
    // SendEvent assigns to it is what FallbackFsm later returns.
    static auto* s_Fallback = new scripting::Ref<PlovanFSM>();
    return *s_Fallback;
}

const char* EventTargetKindName(PlovanEventTargetKind kind)
{
    switch (kind)
    {
        case PlovanEventTargetKind::Owner: return "Owner";
        case PlovanEventTargetKind::GameObject: return "GameObject";
        case PlovanEventTargetKind::BroadcastAll: return "BroadcastAll";
        case PlovanEventTargetKind::FsmComponent: return "FsmComponent";
        default: return "Unknown";
    }
}
} // namespace

// Defined here because the header only forward-declares the classes its references point to, and
// their full types are included in this file.
PlovanEventTarget::~PlovanEventTarget() = default;

std::string PlovanEventTarget::ToString() const
{
    // The name is asked only of a live object. A default target gives "Event target: Owner none
    // and children", since includeChildren starts out true.
    const std::string objectName = qe::Object::OperatorBool(gameObject) ? gameObject->get_name() : std::string("none");
    return std::string("Event target: ") + EventTargetKindName(kind) + " " + objectName + (includeChildren ? " and children" : "");
}

PlovanEventSetup::~PlovanEventSetup() = default;

bool PlovanEventSetup::SendEvent(PlovanFSM* sender, const PlovanEventTarget* target) const
{
    if (target == nullptr)
        throw System::NullReferenceException("Object reference not set to an instance of an object");
    // This happens before the kind is looked at, so a component or broadcast send without a sender
    // also creates the fallback, although only the object branch passes the sender on.
    if (!qe::Object::OperatorBool(scripting::Ref<qe::Object>(sender)))
    {
        scripting::Ref<PlovanFSM>& fallback = EventSetupFallback();
        // Tested on each use, not just the first: a fallback whose object has been destroyed is
        // replaced by a new one.
        if (!qe::Object::OperatorBool(fallback))
        {
            const scripting::Ref<qe::GameObject> holder = qe::GameObject::New(kFallbackObjectName);
            fallback = holder->AddComponent<PlovanFSM>();
            fallback->SetMachineName(kFallbackMachineName);
            fallback->SetDescription(kFallbackMachineDescription);
        }
        // The raw pointer stays valid through the call because the static reference keeps holding
        // the machine.
        sender = fallback.Get();
    }
    switch (target->kind)
    {
        // Owner is not looked up from the sender; gameObject must already hold the owner when the
        // event is sent.
        case PlovanEventTargetKind::Owner:
        case PlovanEventTargetKind::GameObject:
            PlovanUtils::SendEventToGameObject(sender, target->gameObject, eventName, target->includeChildren);
            break;
        case PlovanEventTargetKind::FsmComponent:
            if (!target->fsmComponent)
                throw System::NullReferenceException("Object reference not set to an instance of an object");
            target->fsmComponent->SendEventByName(eventName);
            break;
        case PlovanEventTargetKind::BroadcastAll: PlovanFSM::BroadcastEventByName(eventName); break;
        default: break;
    }
    // True means only that nothing was raised. A kind outside the enum sends nothing and still
    // ends here.
    return true;
}

std::string PlovanEventSetup::ToString() const
{
    return std::string("Event setup: ") + (eventName.empty() ? std::string("(no event)") : eventName);
}

const scripting::Ref<PlovanFSM>& PlovanEventSetup::FallbackFsm()
{
    return EventSetupFallback();
}
} // namespace Quarn::StateMachine::Actions

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::PlovanEventTarget, FsmStoredNames::kAddOnActionsLibrary, "PlovanEventTarget",
                               PLOVAN_EVENT_TARGET_FIELDS)
{
    c.Flags(scripting::kClassSerializable);
}
SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::PlovanEventSetup, FsmStoredNames::kAddOnActionsLibrary, "PlovanEventSetup",
                               PLOVAN_EVENT_SETUP_FIELDS)
{
    c.Flags(scripting::kClassSerializable);
}
SCRIPT_REGISTER_CLASS(Quarn::StateMachine::Actions::PlovanEventTargetKind, FsmStoredNames::kAddOnActionsLibrary.assembly,
                      FsmStoredNames::kAddOnActionsLibrary.nameSpace, "PlovanEventTargetKind")
{
    using Quarn::StateMachine::Actions::PlovanEventTargetKind;
    // A new kind needs an entry here, a case in SendEvent and one in EventTargetKindName, whose
    // fallbacks would otherwise send nothing and print "Unknown".
    c.Item("Owner", PlovanEventTargetKind::Owner);
    c.Item("GameObject", PlovanEventTargetKind::GameObject);
    c.Item("BroadcastAll", PlovanEventTargetKind::BroadcastAll);
    c.Item("FsmComponent", PlovanEventTargetKind::FsmComponent);
}
