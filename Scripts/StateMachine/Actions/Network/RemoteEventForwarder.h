#pragma once
#include <string>
#include <vector>

#include "Scripts/Engine/LegacyNetworking.h"
#include "Scripts/Engine/ScriptBehaviour.h"

namespace Quarn::StateMachine
{
class PlovanFSM;
}

namespace Quarn::StateMachine::Actions
{
// Turns a remote call addressed to its game object ("Forward") into an event of the object's
// state machines, collected when the component wakes. Only events that exist are raised, and only
// for a call from the server or from the owner of the object's network view.
class RemoteEventForwarder : public QuarnEngine::ScriptBehaviour
{
public:
    void Awake();
    void Forward(std::string eventName, QuarnEngine::NetworkMessageInfo info);
    const std::vector<scripting::Ref<PlovanFSM>>& GetMachines() const { return machines; }

private:
    std::vector<scripting::Ref<PlovanFSM>> machines;
};

// The remote-sender rule of the state machines: a call's sender must be the server (player 0) or the
// player owning the receiver's network view. Installed with the actions library.
bool RemoteSenderAllowed(QuarnEngine::ScriptBehaviour& receiver, const QuarnEngine::NetworkMessageInfo& info);
} // namespace Quarn::StateMachine::Actions
