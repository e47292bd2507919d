/*
 * Sends named events to all machines on a chosen object through one shared relay machine, and
 * keeps the latest 2D cast hit of each machine. Awake fills the shared state with the machine and
 * a reusable target selector, and sending does nothing before that. The hit registry sits in the
 * same state but needs neither of them.
 */
#include "Scripts/StateMachine/Actions/Physics2D/Plovan2DContactRelay.h"

#include <map>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"
#include "Scripts/StateMachine/FsmInstance.h"
#include "Scripts/StateMachine/FsmNamedEvent.h"
#include "Scripts/StateMachine/FsmOwnerOrObject.h"
#include "Scripts/StateMachine/FsmSendTarget.h"
#include "Scripts/StateMachine/FsmStoredNames.h"
#include "Scripts/StateMachine/PlovanFSM.h"

namespace Quarn::StateMachine::Actions
{
namespace
{
struct ContactRelayRecordedHit
{
    // Held so that the machine's address cannot be taken by a new machine while its hit is kept.
    scripting::Ref<FsmInstance> machine;
    QuarnEngine::RaycastHit2D hit;
};

struct ContactRelayState
{
    scripting::Ref<PlovanFSM> relayMachine;
    scripting::Ref<FsmOwnerOrObject> targetSelector;
    std::map<const FsmInstance*, ContactRelayRecordedHit> lastRaycastHits;
};

// The state is built on the first call, so callers do not depend on the order in which static
// objects of different source files are set up.
ContactRelayState& ContactRelayShared()
{
    static ContactRelayState s_State;
    return s_State;
}
} // namespace

Plovan2DContactRelay::~Plovan2DContactRelay() = default;

void Plovan2DContactRelay::Awake()
{
    ContactRelayState& shared = ContactRelayShared();
    shared.relayMachine = get_gameObject()->GetComponent<PlovanFSM>();
    if (!HasRelayMachine())
        QuarnEngine::Debug::Internal_Log(0, kNoMachineText, scripting::Ref<QuarnEngine::Object>(this));
    shared.targetSelector = scripting::MakeRef<FsmOwnerOrObject>();
    // The selector gets its variable once, here. SendEventToObject then only writes the object
    // into it and relies on the mode set below to have that object used.
    shared.targetSelector->SetObjectVariable(scripting::MakeRef<FsmGameObject>());
    shared.targetSelector->SetMode(FsmOwnerOrObjectMode::SpecifyGameObject);
}

bool Plovan2DContactRelay::HasRelayMachine()
{
    // The engine's test also fails for a destroyed component, so a relay machine lost with its
    // object counts as absent although the reference is still set.
    return QuarnEngine::Object::OperatorBool(scripting::Ref<QuarnEngine::Object>(ContactRelayShared().relayMachine.Get()));
}

PlovanFSM* Plovan2DContactRelay::GetRelayMachine()
{
    return HasRelayMachine() ? ContactRelayShared().relayMachine.Get() : nullptr;
}

void Plovan2DContactRelay::SendEventToObject(const scripting::Ref<QuarnEngine::GameObject>& gameObject, const std::string& eventName)
{
    ContactRelayState& shared = ContactRelayShared();
    PlovanFSM* relay = GetRelayMachine();
    if (relay == nullptr || !shared.targetSelector || !gameObject)
        return;
    // The selector is shared by all sends, so the object in it belongs to the latest one. The send
    // target, by contrast, is made anew each time.
    shared.targetSelector->GetObjectVariable()->WriteValue(gameObject);
    const scripting::Ref<FsmSendTarget> target = scripting::MakeRef<FsmSendTarget>();
    target->kind = FsmSendTargetKind::GameObject;
    target->targetObject = shared.targetSelector;
    const scripting::Ref<FsmNamedEvent> event = scripting::MakeRef<FsmNamedEvent>(eventName);
    FsmInstance* machine = relay->GetInstance();
    if (machine != nullptr)
        machine->RaiseEventByNameTo(target.Get(), event->GetName());
}

void Plovan2DContactRelay::RecordRaycastHit(FsmInstance* machine, const QuarnEngine::RaycastHit2D& hit)
{
    if (machine == nullptr)
        return;
    // Replaces the machine's earlier hit, so there is one entry per machine. The entry holds on to
    // its machine until ClearRecordedRaycastHits runs.
    ContactRelayShared().lastRaycastHits[machine] = ContactRelayRecordedHit{scripting::Ref<FsmInstance>(machine), hit};
}

QuarnEngine::RaycastHit2D Plovan2DContactRelay::GetRecordedRaycastHit(FsmInstance* machine)
{
    const auto& hits = ContactRelayShared().lastRaycastHits;
    // Uses find because indexing would add an entry for a machine that never cast. A null machine
    // is never recorded, so it gets the empty hit too.
    const auto found = hits.find(machine);
    return found != hits.end() ? found->second.hit : QuarnEngine::RaycastHit2D();
}

void Plovan2DContactRelay::ClearRecordedRaycastHits()
{
    ContactRelayShared().lastRaycastHits.clear();
}
} // namespace Quarn::StateMachine::Actions

// The two raycast hit accessors and GetRelayMachine are left out of this table, which leaves them
// to C++ callers.
SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::Plovan2DContactRelay, FsmStoredNames::kAddOnActionsLibrary, "Plovan2DContactRelay",
                               PLOVAN_2D_CONTACT_RELAY_FIELDS)
{
    using Quarn::StateMachine::Actions::Plovan2DContactRelay;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&Plovan2DContactRelay::Awake>("Awake");
    c.Method<&Plovan2DContactRelay::HasRelayMachine>("HasRelayMachine");
    c.Method<&Plovan2DContactRelay::SendEventToObject>("SendEventToObject");
    c.Method<&Plovan2DContactRelay::ClearRecordedRaycastHits>("ClearRecordedRaycastHits");
}
