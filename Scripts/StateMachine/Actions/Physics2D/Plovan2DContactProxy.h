#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Platform/ScriptRuntime/Delegate.h"
#include "Scripts/Engine/Collider2D.h"
#include "Scripts/Engine/Collision2D.h"
#include "Scripts/Engine/ScriptBehaviour.h"

namespace Quarn::StateMachine::Actions
{
// The three phases of a contact, as the contact actions number them.
enum class Contact2DPhase : int32_t
{
    Enter = 0,
    Stay = 1,
    Exit = 2,
};

// Subscribers to one contact message: (receiving action, handler) pairs, called in the order added;
// a pair is removed by an equal one.
using Collision2DCallback = scripting::Delegate<void(scripting::Ref<QuarnEngine::Collision2D>)>;
using Collider2DCallback = scripting::Delegate<void(scripting::Ref<QuarnEngine::Collider2D>)>;

#define PLOVAN_2D_CONTACT_PROXY_FIELDS(FIELD)                                                                                              \
    FIELD(public, bool, debug, false, .Attr<FsmTooltipAttribute>("Writes a log line for each stay, exit and trigger message."))          \
    FIELD(public, bool, forwardCollisionEnter, false)                                                                                     \
    FIELD(public, bool, forwardCollisionExit, false)                                                                                      \
    FIELD(public, bool, forwardCollisionStay, false)                                                                                      \
    FIELD(public, bool, forwardTriggerEnter, false)                                                                                       \
    FIELD(public, bool, forwardTriggerExit, false)                                                                                        \
    FIELD(public, bool, forwardTriggerStay, false)                                                                                        \
    FIELD(public, scripting::Ref<QuarnEngine::Collision2D>, lastCollision, )                                                             \
    FIELD(public, scripting::Ref<QuarnEngine::Collider2D>, lastTriggerCollider, )

// Carries the 2D contact messages of its game object into state machines and actions. For each message
// it raises the matching relayed event in the machines on its object, when one of them has a transition
// on that event (the forward flags, found by a scan of their transitions), and calls the actions that
// subscribed to the message. Events go out through the scene's Plovan2DContactRelay: a proxy that finds
// no relay machine when it starts logs and disables itself for good.
// Subscribers are called whether or not the proxy is enabled or forwards anything.
class Plovan2DContactProxy : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(Plovan2DContactProxy, PLOVAN_2D_CONTACT_PROXY_FIELDS);
    ~Plovan2DContactProxy() override;

    static constexpr const char* kNoRelayText = "No 2D contact relay with a state machine in the scene; the 2D contact proxy is disabled.";
    static constexpr const char* kCollisionStayDebugText = "OnCollisionStay2D, forwarded: ";
    static constexpr const char* kCollisionExitDebugText = "OnCollisionExit2D, forwarded: ";
    static constexpr const char* kTriggerEnterDebugText = " OnTriggerEnter2D with ";
    static constexpr const char* kTriggerStayDebugText = " OnTriggerStay2D with ";
    static constexpr const char* kTriggerExitDebugText = " OnTriggerExit2D with ";

    // Subscriptions; a phase outside 0 to 2 changes nothing.
    void AddCollisionListener(Contact2DPhase phase, const scripting::Ref<Collision2DCallback>& callback);
    void RemoveCollisionListener(Contact2DPhase phase, const scripting::Ref<Collision2DCallback>& callback);
    void AddTriggerListener(Contact2DPhase phase, const scripting::Ref<Collider2DCallback>& callback);
    void RemoveTriggerListener(Contact2DPhase phase, const scripting::Ref<Collider2DCallback>& callback);
    // The calls subscribed to a message; 0 for an unknown phase.
    int32_t CollisionListenerCount(Contact2DPhase phase) const;
    int32_t TriggerListenerCount(Contact2DPhase phase) const;

    // Sets the forward flag of every relayed event a transition of a machine on this object uses.
    // Flags are only ever set.
    void RefreshForwarding();

    // Engine messages.
    void Start();
    void OnDestroy();
    void OnCollisionEnter2D(scripting::Ref<QuarnEngine::Collision2D> collision);
    void OnCollisionStay2D(scripting::Ref<QuarnEngine::Collision2D> collision);
    void OnCollisionExit2D(scripting::Ref<QuarnEngine::Collision2D> collision);
    void OnTriggerEnter2D(scripting::Ref<QuarnEngine::Collider2D> other);
    void OnTriggerStay2D(scripting::Ref<QuarnEngine::Collider2D> other);
    void OnTriggerExit2D(scripting::Ref<QuarnEngine::Collider2D> other);

private:
    void StartupCheck();
    scripting::Ref<Collision2DCallback>* CollisionList(Contact2DPhase phase);
    scripting::Ref<Collider2DCallback>* TriggerList(Contact2DPhase phase);
    void CollisionMessage(Contact2DPhase phase, const scripting::Ref<QuarnEngine::Collision2D>& collision);
    void TriggerMessage(Contact2DPhase phase, const scripting::Ref<QuarnEngine::Collider2D>& other);

    scripting::Ref<Collision2DCallback> CollisionEnter2DListeners;
    scripting::Ref<Collision2DCallback> CollisionStay2DListeners;
    scripting::Ref<Collision2DCallback> CollisionExit2DListeners;
    scripting::Ref<Collider2DCallback> TriggerEnter2DListeners;
    scripting::Ref<Collider2DCallback> TriggerStay2DListeners;
    scripting::Ref<Collider2DCallback> TriggerExit2DListeners;
};
} // namespace Quarn::StateMachine::Actions
