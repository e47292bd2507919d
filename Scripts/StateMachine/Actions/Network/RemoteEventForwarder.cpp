/*
 * Carries a remote call into the state machines of its game object and holds the rule for who may
 * send one. Awake collects the machines, so it has to run before Forward can reach one. Forward
 * converts the message information once and hands it with the event name to each collected
 * machine. The rule travels separately: a static initializer gives PlovanFSM a callback that
 * restores the engine's record and asks RemoteSenderAllowed.
 */
#include "Scripts/StateMachine/Actions/Network/RemoteEventForwarder.h"

#include <cstring>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/StateMachine/FsmEventData.h"
#include "Scripts/StateMachine/FsmStoredNames.h"
#include "Scripts/StateMachine/PlovanFSM.h"

namespace Quarn::StateMachine::Actions
{
namespace
{
// The state machines' form of the message information: the engine's record, byte for byte.
FsmNetworkMessageInfo FsmInfoOf(const QuarnEngine::NetworkMessageInfo& info)
{
    // Stops the build when the sizes differ, since both copy helpers move sizeof(bytes) bytes and
    // would otherwise run past the smaller record.
    static_assert(sizeof(QuarnEngine::NetworkMessageInfo) == sizeof(FsmNetworkMessageInfo::bytes));
    FsmNetworkMessageInfo copy;
    std::memcpy(copy.bytes, &info, sizeof(copy.bytes));
    return copy;
}

QuarnEngine::NetworkMessageInfo EngineInfoOf(const FsmNetworkMessageInfo& info)
{
    QuarnEngine::NetworkMessageInfo copy;
    std::memcpy(&copy, info.bytes, sizeof(info.bytes));
    return copy;
}

// Installed once the library is loaded: until then every remote event is refused.
const bool g_RemoteSenderCheckInstalled = [] {
    PlovanFSM::SetRemoteSenderCheck([](PlovanFSM& receiver, const FsmNetworkMessageInfo& info) {
        return RemoteSenderAllowed(receiver, EngineInfoOf(info));
    });
    return true;
}();
} // namespace

bool RemoteSenderAllowed(QuarnEngine::ScriptBehaviour& receiver, const QuarnEngine::NetworkMessageInfo& info)
{
    const int32_t sender = info.m_Sender.m_Index;
    if (sender == 0)
        return true;
    // Refused before the owner comparison, so a sender of -1 cannot match a view whose owner index
    // is also -1.
    if (sender < 0)
        return false;
    const scripting::Ref<QuarnEngine::GameObject> gameObject = receiver.get_gameObject();
    if (!QuarnEngine::Object::OperatorBool(scripting::Ref<QuarnEngine::Object>(gameObject.Get())))
        return false;
    const scripting::Ref<QuarnEngine::NetworkView> view = gameObject->GetComponent<QuarnEngine::NetworkView>();
    if (!QuarnEngine::Object::OperatorBool(scripting::Ref<QuarnEngine::Object>(view.Get())))
        return false;
    // With an owner index of 3, sender 3 passes and sender 2 is refused.
    return view->get_owner().m_Index == sender;
}

void RemoteEventForwarder::Awake()
{
    (void)g_RemoteSenderCheckInstalled;
    // Emptied first, so a repeated Awake does not list a machine twice.
    machines.clear();
    const auto found = get_gameObject()->GetComponents<PlovanFSM>();
    for (const scripting::Ref<PlovanFSM>& machine : *found)
        machines.push_back(machine);
}

void RemoteEventForwarder::Forward(std::string eventName, QuarnEngine::NetworkMessageInfo info)
{
    const FsmNetworkMessageInfo fsmInfo = FsmInfoOf(info);
    // The list is not updated after Awake, so each machine is tested again at every call.
    for (const scripting::Ref<PlovanFSM>& machine : machines)
        if (QuarnEngine::Object::OperatorBool(scripting::Ref<QuarnEngine::Object>(machine.Get())))
            machine->RemoteSendEventFrom(eventName, fsmInfo);
}
} // namespace Quarn::StateMachine::Actions

SCRIPT_REGISTER_CLASS(Quarn::StateMachine::Actions::RemoteEventForwarder, FsmStoredNames::kStandardActionsLibrary.assembly,
                      FsmStoredNames::kStandardActionsLibrary.nameSpace, "RemoteEventForwarder")
{
    using Quarn::StateMachine::Actions::RemoteEventForwarder;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&RemoteEventForwarder::Awake>("Awake");
    c.Method<&RemoteEventForwarder::Forward>("Forward").Attr<QuarnEngine::RPC>();
}
