/*
 * Passes the 2D contact messages of one game object on to state machines as named events and to
 * subscribed actions as direct calls. Start scans the transitions of the object's machines and
 * sets a flag for each relayed event they use. The six engine messages then lead into
 * CollisionMessage or TriggerMessage, which log if asked, raise the event if its flag is set, and
 * last call the listeners of that phase. Events leave through the relay, whose machine has to be
 * known before Start runs, while listeners depend on neither the relay nor the flags.
 */
#include "Scripts/StateMachine/Actions/Physics2D/Plovan2DContactProxy.h"

#include <string>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/StateMachine/Actions/Physics2D/Plovan2DContactRelay.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"
#include "Scripts/StateMachine/FsmInstance.h"
#include "Scripts/StateMachine/FsmStateLink.h"
#include "Scripts/StateMachine/FsmStateNode.h"
#include "Scripts/StateMachine/FsmStoredNames.h"
#include "Scripts/StateMachine/PlovanFSM.h"

namespace Quarn::StateMachine::Actions
{
namespace
{
// The other party's name for a trigger debug line. A missing or destroyed collider reads "None": its
// game object's name would throw, and the throw would skip the message's event and its listeners, so
// turning on the debug line would lose the contact.
std::string ContactProxyObjectName(const scripting::Ref<QuarnEngine::Collider2D>& collider)
{
    // A plain null test would not do here: the reference can still be set after the engine object
    // behind it has been destroyed, and the engine's own test covers both cases.
    if (!QuarnEngine::Object::OperatorBool(scripting::Ref<QuarnEngine::Object>(collider.Get())))
        return FsmStoredNames::kNoneText;
    return collider->get_gameObject()->get_name();
}
} // namespace

Plovan2DContactProxy::~Plovan2DContactProxy() = default;

// Returns the address of the member rather than its value, so that callers can put a new list in
// its place. The result is null for a value outside the enum, which a cast integer can produce,
// and the add, remove and count functions test for that.
scripting::Ref<Collision2DCallback>* Plovan2DContactProxy::CollisionList(Contact2DPhase phase)
{
    switch (phase)
    {
        case Contact2DPhase::Enter:
            return &CollisionEnter2DListeners;
        case Contact2DPhase::Stay:
            return &CollisionStay2DListeners;
        case Contact2DPhase::Exit:
            return &CollisionExit2DListeners;
    }
    return nullptr;
}

// Trigger counterpart of CollisionList. The two cannot share one body, because trigger listeners
// receive a collider and collision listeners a collision.
scripting::Ref<Collider2DCallback>* Plovan2DContactProxy::TriggerList(Contact2DPhase phase)
{
    switch (phase)
    {
        case Contact2DPhase::Enter:
            return &TriggerEnter2DListeners;
        case Contact2DPhase::Stay:
            return &TriggerStay2DListeners;
        case Contact2DPhase::Exit:
            return &TriggerExit2DListeners;
    }
    return nullptr;
}

void Plovan2DContactProxy::AddCollisionListener(Contact2DPhase phase, const scripting::Ref<Collision2DCallback>& callback)
{
    // The slot is null until something subscribes, and Combine takes that as its starting point.
    // Its result has to be stored back, or the new listener would be lost.
    if (scripting::Ref<Collision2DCallback>* list = CollisionList(phase))
        *list = Collision2DCallback::Combine(*list, callback);
}

void Plovan2DContactProxy::RemoveCollisionListener(Contact2DPhase phase, const scripting::Ref<Collision2DCallback>& callback)
{
    // Here too the result replaces the slot. The callback need not be the same object that was
    // added, only an equal one.
    if (scripting::Ref<Collision2DCallback>* list = CollisionList(phase))
        *list = Collision2DCallback::Remove(*list, callback);
}

void Plovan2DContactProxy::AddTriggerListener(Contact2DPhase phase, const scripting::Ref<Collider2DCallback>& callback)
{
    if (scripting::Ref<Collider2DCallback>* list = TriggerList(phase))
        *list = Collider2DCallback::Combine(*list, callback);
}

void Plovan2DContactProxy::RemoveTriggerListener(Contact2DPhase phase, const scripting::Ref<Collider2DCallback>& callback)
{
    if (scripting::Ref<Collider2DCallback>* list = TriggerList(phase))
        *list = Collider2DCallback::Remove(*list, callback);
}

int32_t Plovan2DContactProxy::CollisionListenerCount(Contact2DPhase phase) const
{
    // The cast is there because CollisionList is not const, as it hands out a pointer for writing.
    // This function only reads through it, so the promise made to callers holds.
    const scripting::Ref<Collision2DCallback>* list = const_cast<Plovan2DContactProxy*>(this)->CollisionList(phase);
    // Two different nulls both count as 0: no list pointer for an unknown phase, and an empty slot
    // for a phase without subscribers.
    return list != nullptr && *list ? (*list)->GetInvocationCount() : 0;
}

int32_t Plovan2DContactProxy::TriggerListenerCount(Contact2DPhase phase) const
{
    const scripting::Ref<Collider2DCallback>* list = const_cast<Plovan2DContactProxy*>(this)->TriggerList(phase);
    return list != nullptr && *list ? (*list)->GetInvocationCount() : 0;
}

// Looks at every transition of every machine on the object, whichever state is active, so a flag
// tells that the event is used somewhere and not that it would be handled now. Transitions or
// machines added after the scan are noticed only when it runs again.
void Plovan2DContactProxy::RefreshForwarding()
{
    // Shared by global and state transitions. Each flag is combined with its old value, so one
    // list cannot clear what another has set.
    const auto mark = [this](const FsmStateLinkArray* links) {
        if (links == nullptr)
            return;
        for (int32_t i = 0; i < links->Length(); ++i)
        {
            const FsmStateLink* link = (*links)[i].Get();
            if (link == nullptr)
                continue;
            // Names are compared by content and must match exactly. A link named TRIGGER EXIT 2D
            // sets forwardTriggerExit and leaves the other five flags as they were.
            const std::string eventName = link->GetEventName();
            forwardCollisionEnter = forwardCollisionEnter || eventName == Plovan2DContactRelay::kCollisionEnter2D;
            forwardCollisionExit = forwardCollisionExit || eventName == Plovan2DContactRelay::kCollisionExit2D;
            forwardCollisionStay = forwardCollisionStay || eventName == Plovan2DContactRelay::kCollisionStay2D;
            forwardTriggerEnter = forwardTriggerEnter || eventName == Plovan2DContactRelay::kTriggerEnter2D;
            forwardTriggerExit = forwardTriggerExit || eventName == Plovan2DContactRelay::kTriggerExit2D;
            forwardTriggerStay = forwardTriggerStay || eventName == Plovan2DContactRelay::kTriggerStay2D;
        }
    };
    const scripting::Ref<QuarnEngine::ComponentArray<PlovanFSM>> components = get_gameObject()->GetComponents<PlovanFSM>();
    if (!components)
        return;
    for (int32_t c = 0; c < components->Length(); ++c)
    {
        PlovanFSM* component = (*components)[c].Get();
        // A component may have no machine yet, and one without a machine is passed over so that
        // the remaining components still get scanned.
        FsmInstance* machine = component != nullptr ? component->GetInstance() : nullptr;
        if (machine == nullptr)
            continue;
        // Global transitions belong to the machine and not to a state, so the loop over the states
        // below would miss them.
        mark(machine->GetGlobalTransitions().Get());
        const FsmStateNodeArray* states = machine->GetStates().Get();
        if (states == nullptr)
            continue;
        for (int32_t s = 0; s < states->Length(); ++s)
            if (const FsmStateNode* state = (*states)[s].Get())
                mark(state->GetTransitions().Get());
    }
}

void Plovan2DContactProxy::StartupCheck()
{
    // The flags are worth finding only when there is a machine to send the events, so the scan
    // waits for this test.
    if (Plovan2DContactRelay::HasRelayMachine())
    {
        RefreshForwarding();
        return;
    }
    // For good: nothing looks for a relay again, so a proxy enabled later forwards nothing until
    // RefreshForwarding is called.
    QuarnEngine::Debug::Internal_Log(0, kNoRelayText, scripting::Ref<QuarnEngine::Object>(this));
    set_enabled(false);
}

void Plovan2DContactProxy::Start()
{
    StartupCheck();
}

void Plovan2DContactProxy::OnDestroy()
{
    // Each listener holds the action that subscribed and the action holds this proxy: an owner
    // destroyed while a detecting state is active never leaves that state, so the lists let go here.
    CollisionEnter2DListeners = nullptr;
    CollisionStay2DListeners = nullptr;
    CollisionExit2DListeners = nullptr;
    TriggerEnter2DListeners = nullptr;
    TriggerStay2DListeners = nullptr;
    TriggerExit2DListeners = nullptr;
}

// The phase has to be one of the three enum values, because the list pointer is used further down
// without a null test. The engine handlers at the end of the class pass nothing else.
void Plovan2DContactProxy::CollisionMessage(Contact2DPhase phase, const scripting::Ref<QuarnEngine::Collision2D>& collision)
{
    bool forward = false;
    const char* eventName = nullptr;
    // Stays null for the enter phase, which therefore writes no log line even with debug on.
    const char* debugText = nullptr;
    switch (phase)
    {
        case Contact2DPhase::Enter:
            forward = forwardCollisionEnter;
            eventName = Plovan2DContactRelay::kCollisionEnter2D;
            break;
        case Contact2DPhase::Stay:
            forward = forwardCollisionStay;
            eventName = Plovan2DContactRelay::kCollisionStay2D;
            debugText = kCollisionStayDebugText;
            break;
        case Contact2DPhase::Exit:
            forward = forwardCollisionExit;
            eventName = Plovan2DContactRelay::kCollisionExit2D;
            debugText = kCollisionExitDebugText;
            break;
    }
    // The text is wrapped in a string first, since two character pointers cannot be added. A
    // forwarded stay reads "OnCollisionStay2D, forwarded: True".
    if (debug && debugText != nullptr)
        QuarnEngine::Debug::Internal_Log(0, std::string(debugText) + (forward ? "True" : "False"),
                                         scripting::Ref<QuarnEngine::Object>(get_gameObject().Get()));
    if (forward)
    {
        // Stored before the event goes out, so that whatever reacts to the event can already read
        // the contact that caused it. A collision that is not forwarded leaves the previous value
        // in place.
        lastCollision = collision;
        Plovan2DContactRelay::SendEventToObject(get_gameObject(), eventName);
    }
    // The list is taken after the event: a handler of the event may have changed the subscriptions.
    if (const scripting::Ref<Collision2DCallback> listeners = *CollisionList(phase))
        listeners->Invoke(collision);
}

// Follows the same order as CollisionMessage and has the same demand on the phase. All three
// phases have a debug text here, so the log needs no test for a missing one.
void Plovan2DContactProxy::TriggerMessage(Contact2DPhase phase, const scripting::Ref<QuarnEngine::Collider2D>& other)
{
    bool forward = false;
    const char* eventName = nullptr;
    const char* debugText = nullptr;
    switch (phase)
    {
        case Contact2DPhase::Enter:
            forward = forwardTriggerEnter;
            eventName = Plovan2DContactRelay::kTriggerEnter2D;
            debugText = kTriggerEnterDebugText;
            break;
        case Contact2DPhase::Stay:
            forward = forwardTriggerStay;
            eventName = Plovan2DContactRelay::kTriggerStay2D;
            debugText = kTriggerStayDebugText;
            break;
        case Contact2DPhase::Exit:
            forward = forwardTriggerExit;
            eventName = Plovan2DContactRelay::kTriggerExit2D;
            debugText = kTriggerExitDebugText;
            break;
    }
    const scripting::Ref<QuarnEngine::GameObject> self = get_gameObject();
    // The name goes in front because the text starts with a space: an object Door entered by Ball
    // logs "Door OnTriggerEnter2D with Ball".
    if (debug)
        QuarnEngine::Debug::Internal_Log(0, self->get_name() + debugText + ContactProxyObjectName(other),
                                         scripting::Ref<QuarnEngine::Object>(self.Get()));
    if (forward)
    {
        // Set ahead of the event for its handlers, and like lastCollision it changes only when the
        // message is forwarded.
        lastTriggerCollider = other;
        Plovan2DContactRelay::SendEventToObject(self, eventName);
    }
    // The local reference keeps the list alive for the whole call, even if a listener empties the
    // slot meanwhile, as OnDestroy does.
    if (const scripting::Ref<Collider2DCallback> listeners = *TriggerList(phase))
        listeners->Invoke(other);
}

void Plovan2DContactProxy::OnCollisionEnter2D(scripting::Ref<QuarnEngine::Collision2D> collision) { CollisionMessage(Contact2DPhase::Enter, collision); }
void Plovan2DContactProxy::OnCollisionStay2D(scripting::Ref<QuarnEngine::Collision2D> collision) { CollisionMessage(Contact2DPhase::Stay, collision); }
void Plovan2DContactProxy::OnCollisionExit2D(scripting::Ref<QuarnEngine::Collision2D> collision) { CollisionMessage(Contact2DPhase::Exit, collision); }
void Plovan2DContactProxy::OnTriggerEnter2D(scripting::Ref<QuarnEngine::Collider2D> other) { TriggerMessage(Contact2DPhase::Enter, other); }
void Plovan2DContactProxy::OnTriggerStay2D(scripting::Ref<QuarnEngine::Collider2D> other) { TriggerMessage(Contact2DPhase::Stay, other); }
void Plovan2DContactProxy::OnTriggerExit2D(scripting::Ref<QuarnEngine::Collider2D> other) { TriggerMessage(Contact2DPhase::Exit, other); }
} // namespace Quarn::StateMachine::Actions

// The item names are written out by hand and do not follow the enum. A new phase needs an entry
// here and a case in four switches: those of CollisionList, TriggerList, CollisionMessage and
// TriggerMessage.
SCRIPT_REGISTER_CLASS(Quarn::StateMachine::Actions::Contact2DPhase, FsmStoredNames::kAddOnActionsLibrary.assembly,
                      FsmStoredNames::kAddOnActionsLibrary.nameSpace, "Contact2DPhase")
{
    using Quarn::StateMachine::Actions::Contact2DPhase;
    c.Item("Enter", Contact2DPhase::Enter);
    c.Item("Stay", Contact2DPhase::Stay);
    c.Item("Exit", Contact2DPhase::Exit);
}

// Makes the engine messages known to the script runtime by name. The functions for adding,
// removing and counting listeners are not registered, so this table offers them to C++ callers
// only.
SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::Plovan2DContactProxy, FsmStoredNames::kAddOnActionsLibrary, "Plovan2DContactProxy",
                               PLOVAN_2D_CONTACT_PROXY_FIELDS)
{
    using namespace Quarn::StateMachine;
    using Quarn::StateMachine::Actions::Plovan2DContactProxy;
    c.Base<QuarnEngine::ScriptBehaviour>();
    // Registered along with the messages, so that the scan can also be asked for by name after
    // transitions have changed.
    c.Method<&Plovan2DContactProxy::RefreshForwarding>("RefreshForwarding");
    c.Method<&Plovan2DContactProxy::Start>("Start");
    c.Method<&Plovan2DContactProxy::OnDestroy>("OnDestroy");
    c.Method<&Plovan2DContactProxy::OnCollisionEnter2D>("OnCollisionEnter2D");
    c.Method<&Plovan2DContactProxy::OnCollisionStay2D>("OnCollisionStay2D");
    c.Method<&Plovan2DContactProxy::OnCollisionExit2D>("OnCollisionExit2D");
    c.Method<&Plovan2DContactProxy::OnTriggerEnter2D>("OnTriggerEnter2D");
    c.Method<&Plovan2DContactProxy::OnTriggerStay2D>("OnTriggerStay2D");
    c.Method<&Plovan2DContactProxy::OnTriggerExit2D>("OnTriggerExit2D");
}
