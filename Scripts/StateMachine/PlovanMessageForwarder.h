#pragma once
#include "Platform/ScriptRuntime/Array.h"
#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Scripts/Engine/ScriptBehaviour.h"

namespace QuarnEngine
{
class Collider;
class Collision;
} // namespace QuarnEngine

namespace Quarn::StateMachine
{
class FsmInstance;
class PlovanFSM;
using PlovanFSMArray = scripting::Array<scripting::Ref<PlovanFSM>>;

#define PLOVAN_MESSAGE_FORWARDER_FIELDS(FIELD) FIELD(public, scripting::Ref<PlovanFSMArray>, machines, )

// A small component that answers one family of engine messages for every machine component of its
// object, so that objects whose machines need none of them carry no handler. Machine components add
// at most one of each class at Awake; the machine components are collected once, at the
// forwarder's own Awake, so one added to the object later is not served.
class PlovanMessageForwarder : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(PlovanMessageForwarder, PLOVAN_MESSAGE_FORWARDER_FIELDS);
    PlovanMessageForwarder();
    ~PlovanMessageForwarder() override;

    void Awake();
    // Every machine component of the object, in the engine's component order.
    void RefreshMachines();

protected:
    using NeedGetter = bool (FsmInstance::*)() const;
    // Each machine in order (a null array or element raises System.NullReferenceException): with the
    // activity test, inactive components are skipped; the component becomes its machine's owner and,
    // when the machine has the need flag, gets the message.
    template<class F>
    void Forward(bool activityTest, NeedGetter need, F&& deliver);
};

class PlovanCollisionEnterForwarder final : public PlovanMessageForwarder
{
public:
    void OnCollisionEnter(const scripting::Ref<QuarnEngine::Collision>& collision);
};
class PlovanCollisionExitForwarder final : public PlovanMessageForwarder
{
public:
    void OnCollisionExit(const scripting::Ref<QuarnEngine::Collision>& collision);
};
class PlovanCollisionStayForwarder final : public PlovanMessageForwarder
{
public:
    void OnCollisionStay(const scripting::Ref<QuarnEngine::Collision>& collision);
};
class PlovanTriggerEnterForwarder final : public PlovanMessageForwarder
{
public:
    void OnTriggerEnter(const scripting::Ref<QuarnEngine::Collider>& collider);
};
class PlovanTriggerExitForwarder final : public PlovanMessageForwarder
{
public:
    void OnTriggerExit(const scripting::Ref<QuarnEngine::Collider>& collider);
};
class PlovanTriggerStayForwarder final : public PlovanMessageForwarder
{
public:
    void OnTriggerStay(const scripting::Ref<QuarnEngine::Collider>& collider);
};
class PlovanFixedUpdateForwarder final : public PlovanMessageForwarder
{
public:
    void FixedUpdate();
};

// The pointer messages, each raising its built-in event with no activity test; the machine's own
// test decides. A release also records this object as the last pointer object.
class PlovanMouseForwarder final : public PlovanMessageForwarder
{
public:
    void OnMouseEnter();
    void OnMouseDown();
    void OnMouseUp();
    void OnMouseExit();
    void OnMouseDrag();
    void OnMouseOver();
};

// The object turning invisible or visible to cameras; each message is also logged.
class PlovanObjectEventForwarder final : public PlovanMessageForwarder
{
public:
    void OnBecameInvisible();
    void OnBecameVisible();
    static constexpr const char* kInvisibleText = "Machine object became invisible";
    static constexpr const char* kVisibleText = "Machine object became visible";
};
} // namespace Quarn::StateMachine
