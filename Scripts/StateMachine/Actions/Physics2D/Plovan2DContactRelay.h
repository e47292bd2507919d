#pragma once
#include <string>

#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Scripts/Engine/RaycastHit2D.h"
#include "Scripts/Engine/ScriptBehaviour.h"

namespace Quarn::StateMachine
{
class FsmInstance;
class PlovanFSM;
} // namespace Quarn::StateMachine

namespace Quarn::StateMachine::Actions
{
#define PLOVAN_2D_CONTACT_RELAY_FIELDS(FIELD)

// Placed once in a scene on an object that carries a machine component: that machine is the sender of
// every 2D contact event the proxies relay. Its state is class-wide and shared by every relay (a later
// relay takes over), and so is the registry of the last 2D cast hit of each machine that the cast and
// pick actions fill. It takes its machine on Awake, so that proxies, which check for it on Start, find it.
class Plovan2DContactRelay : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(Plovan2DContactRelay, PLOVAN_2D_CONTACT_RELAY_FIELDS);
    ~Plovan2DContactRelay() override;

    void Awake();

    // The relayed event names, one per forward flag of the proxy.
    static constexpr const char* kCollisionEnter2D = "COLLISION ENTER 2D";
    static constexpr const char* kCollisionExit2D = "COLLISION EXIT 2D";
    static constexpr const char* kCollisionStay2D = "COLLISION STAY 2D";
    static constexpr const char* kTriggerEnter2D = "TRIGGER ENTER 2D";
    static constexpr const char* kTriggerExit2D = "TRIGGER EXIT 2D";
    static constexpr const char* kTriggerStay2D = "TRIGGER STAY 2D";
    static constexpr const char* kNoMachineText = "The 2D contact relay needs a state machine component on its game object.";

    // Whether a live relay machine is known.
    static bool HasRelayMachine();
    static PlovanFSM* GetRelayMachine();
    // Raises the named event, sent by the relay machine, in every machine on the object. Nothing
    // happens without a relay machine or without an object.
    static void SendEventToObject(const scripting::Ref<QuarnEngine::GameObject>& gameObject, const std::string& eventName);

    // The last 2D cast hit of each machine, hit or miss; an empty hit for a machine that never cast.
    static void RecordRaycastHit(FsmInstance* machine, const QuarnEngine::RaycastHit2D& hit);
    static QuarnEngine::RaycastHit2D GetRecordedRaycastHit(FsmInstance* machine);
    static void ClearRecordedRaycastHits();
};
} // namespace Quarn::StateMachine::Actions
