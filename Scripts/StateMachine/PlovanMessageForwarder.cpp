/*
 * Hands engine messages received by a game object to the machines on that object which ask for
 * them. Awake collects the machine components into one array, and every handler then calls Forward
 * with the need flag to test and a lambda that delivers the message. Collision, trigger and
 * fixed-update handlers skip inactive components and call the machine's method of the same name.
 * Pointer and visibility handlers leave out that test and raise a numbered built-in event. The
 * registrations at the end give the script runtime each class, its base and its message names.
 */
#include "Scripts/StateMachine/PlovanMessageForwarder.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/StateMachine/FsmInstance.h"
#include "Scripts/StateMachine/FsmNamedEvent.h"
#include "Scripts/StateMachine/FsmStoredNames.h"
#include "Scripts/StateMachine/Internal/FsmChecks.h"
#include "Scripts/StateMachine/Internal/FsmEngineLog.h"
#include "Scripts/StateMachine/PlovanFSM.h"

namespace Quarn::StateMachine
{
namespace
{
// These numbers are what RaiseBuiltIn receives, so they have to agree with its event numbering.
// They are not one run: the pointer events take 9 to 14, the visibility events 18 and 19.
constexpr int kForwarderMouseDown = 9;
constexpr int kForwarderMouseDrag = 10;
constexpr int kForwarderMouseEnter = 11;
constexpr int kForwarderMouseExit = 12;
constexpr int kForwarderMouseOver = 13;
constexpr int kForwarderMouseUp = 14;
constexpr int kForwarderBecameInvisible = 18;
constexpr int kForwarderBecameVisible = 19;
} // namespace

PlovanMessageForwarder::PlovanMessageForwarder() = default;
PlovanMessageForwarder::~PlovanMessageForwarder() = default;

void PlovanMessageForwarder::Awake()
{
    // Fills the array before Forward needs it; a forwarder whose array is still null raises on its
    // first message.
    RefreshMachines();
}

void PlovanMessageForwarder::RefreshMachines()
{
    // Puts a new array in place of the old one instead of editing it, so a Forward already under
    // way finishes over the components it started with.
    machines = GetComponents<PlovanFSM>();
}

// The template body lives in this source file, so the handlers that use it have to be defined here
// as well.
template<class F>
void PlovanMessageForwarder::Forward(bool activityTest, NeedGetter need, F&& deliver)
{
    // Held for the walk: a handler may refresh or drop the array.
    const scripting::Ref<PlovanFSMArray> all = machines;
    // Only a null array raises. An empty one passes, and the message is dropped without effect.
    const PlovanFSMArray& list = FsmRequire(all.Get());
    for (int32_t i = 0; i < list.Length(); ++i)
    {
        // A counted copy of the element keeps the component alive while its machine handles the
        // message, even if the handler clears that slot.
        const scripting::Ref<PlovanFSM> component = list[i];
        PlovanFSM& target = FsmRequire(component.Get());
        // Activity is tested at each component's turn, not up front. With components A, B and C,
        // if A's handler makes B inactive, B is skipped and C is still served.
        if (activityTest && !target.IsActive())
            continue;
        // Fetched before the need flag is known, so a component that passes the activity test has
        // its machine fetched even when no message follows.
        FsmInstance* machine = target.GetInstance();
        // The flag is also read at the machine's turn, so a change made by an earlier handler in
        // the same walk counts.
        if ((machine->*need)())
            deliver(*machine);
    }
}

void PlovanCollisionEnterForwarder::OnCollisionEnter(const scripting::Ref<QuarnEngine::Collision>& collision)
{
    // Capturing the collision by reference works because Forward calls the lambda before it
    // returns and does not store it. Every machine served gets the same collision object.
    Forward(true, &FsmInstance::GetNeedCollisionEnter, [&](FsmInstance& machine) { machine.OnCollisionEnter(collision); });
}

void PlovanCollisionExitForwarder::OnCollisionExit(const scripting::Ref<QuarnEngine::Collision>& collision)
{
    Forward(true, &FsmInstance::GetNeedCollisionExit, [&](FsmInstance& machine) { machine.OnCollisionExit(collision); });
}

void PlovanCollisionStayForwarder::OnCollisionStay(const scripting::Ref<QuarnEngine::Collision>& collision)
{
    Forward(true, &FsmInstance::GetNeedCollisionStay, [&](FsmInstance& machine) { machine.OnCollisionStay(collision); });
}

void PlovanTriggerEnterForwarder::OnTriggerEnter(const scripting::Ref<QuarnEngine::Collider>& collider)
{
    // Trigger messages carry the other collider itself, where the collision messages carry a
    // Collision object.
    Forward(true, &FsmInstance::GetNeedTriggerEnter, [&](FsmInstance& machine) { machine.OnTriggerEnter(collider); });
}

void PlovanTriggerExitForwarder::OnTriggerExit(const scripting::Ref<QuarnEngine::Collider>& collider)
{
    Forward(true, &FsmInstance::GetNeedTriggerExit, [&](FsmInstance& machine) { machine.OnTriggerExit(collider); });
}

void PlovanTriggerStayForwarder::OnTriggerStay(const scripting::Ref<QuarnEngine::Collider>& collider)
{
    Forward(true, &FsmInstance::GetNeedTriggerStay, [&](FsmInstance& machine) { machine.OnTriggerStay(collider); });
}

void PlovanFixedUpdateForwarder::FixedUpdate()
{
    // The need flag keeps machines without fixed-step work out of this call, which the engine
    // makes on every physics step.
    Forward(true, &FsmInstance::GetNeedFixedUpdate, [](FsmInstance& machine) { machine.FixedUpdate(); });
}

void PlovanMouseForwarder::OnMouseEnter()
{
    // Passing false lets the event reach machines of inactive components too, provided they need
    // mouse events.
    Forward(false, &FsmInstance::GetNeedMouseEvents, [](FsmInstance& machine) { machine.RaiseBuiltIn(kForwarderMouseEnter); });
}

void PlovanMouseForwarder::OnMouseDown()
{
    Forward(false, &FsmInstance::GetNeedMouseEvents, [](FsmInstance& machine) { machine.RaiseBuiltIn(kForwarderMouseDown); });
}

void PlovanMouseForwarder::OnMouseUp()
{
    Forward(false, &FsmInstance::GetNeedMouseEvents, [this](FsmInstance& machine) {
        // The event comes first, so the first machine's handlers still see the previous pointer
        // object. The object is recorded once per machine served: a second machine's handlers
        // already see this one, and if no machine needs mouse events nothing is recorded.
        machine.RaiseBuiltIn(kForwarderMouseUp);
        FsmInstance::SetLastPointerObject(get_gameObject());
    });
}

void PlovanMouseForwarder::OnMouseExit()
{
    Forward(false, &FsmInstance::GetNeedMouseEvents, [](FsmInstance& machine) { machine.RaiseBuiltIn(kForwarderMouseExit); });
}

void PlovanMouseForwarder::OnMouseDrag()
{
    Forward(false, &FsmInstance::GetNeedMouseEvents, [](FsmInstance& machine) { machine.RaiseBuiltIn(kForwarderMouseDrag); });
}

void PlovanMouseForwarder::OnMouseOver()
{
    Forward(false, &FsmInstance::GetNeedMouseEvents, [](FsmInstance& machine) { machine.RaiseBuiltIn(kForwarderMouseOver); });
}

void PlovanObjectEventForwarder::OnBecameInvisible()
{
    // Logged once per message, before the walk and whether or not any machine needs object events.
    FsmEngineLog(0, kInvisibleText);
    Forward(false, &FsmInstance::GetNeedObjectEvents, [](FsmInstance& machine) { machine.RaiseBuiltIn(kForwarderBecameInvisible); });
}

void PlovanObjectEventForwarder::OnBecameVisible()
{
    FsmEngineLog(0, kVisibleText);
    Forward(false, &FsmInstance::GetNeedObjectEvents, [](FsmInstance& machine) { machine.RaiseBuiltIn(kForwarderBecameVisible); });
}
} // namespace Quarn::StateMachine

// The array field is declared and registered through the same field list, so a field added to that
// list reaches both places.
SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::PlovanMessageForwarder, FsmStoredNames::kStateMachineLibrary, "PlovanMessageForwarder",
                               PLOVAN_MESSAGE_FORWARDER_FIELDS)
{
    using Quarn::StateMachine::PlovanMessageForwarder;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&PlovanMessageForwarder::Awake>("Awake");
    c.Method<&PlovanMessageForwarder::RefreshMachines>("RefreshMachines");
}

// Fills in the library's assembly and namespace for the concrete forwarders, which add no fields
// and so need no field list. The braces after each use form the registration body.
#define PLOVAN_REGISTER_FORWARDER(Type, name)                                                                           \
    SCRIPT_REGISTER_CLASS(Quarn::StateMachine::Type, FsmStoredNames::kStateMachineLibrary.assembly,                     \
                          FsmStoredNames::kStateMachineLibrary.nameSpace, name)

PLOVAN_REGISTER_FORWARDER(PlovanCollisionEnterForwarder, "PlovanCollisionEnterForwarder")
{
    // Awake, RefreshMachines and the machines field are registered on this base, so each concrete
    // class lists only the messages it answers. A handler added to a class needs its own line here
    // for the runtime to know it by name.
    c.Base<Quarn::StateMachine::PlovanMessageForwarder>();
    c.Method<&Quarn::StateMachine::PlovanCollisionEnterForwarder::OnCollisionEnter>("OnCollisionEnter");
}
PLOVAN_REGISTER_FORWARDER(PlovanCollisionExitForwarder, "PlovanCollisionExitForwarder")
{
    c.Base<Quarn::StateMachine::PlovanMessageForwarder>();
    c.Method<&Quarn::StateMachine::PlovanCollisionExitForwarder::OnCollisionExit>("OnCollisionExit");
}
PLOVAN_REGISTER_FORWARDER(PlovanCollisionStayForwarder, "PlovanCollisionStayForwarder")
{
    c.Base<Quarn::StateMachine::PlovanMessageForwarder>();
    c.Method<&Quarn::StateMachine::PlovanCollisionStayForwarder::OnCollisionStay>("OnCollisionStay");
}
PLOVAN_REGISTER_FORWARDER(PlovanTriggerEnterForwarder, "PlovanTriggerEnterForwarder")
{
    c.Base<Quarn::StateMachine::PlovanMessageForwarder>();
    c.Method<&Quarn::StateMachine::PlovanTriggerEnterForwarder::OnTriggerEnter>("OnTriggerEnter");
}
PLOVAN_REGISTER_FORWARDER(PlovanTriggerExitForwarder, "PlovanTriggerExitForwarder")
{
    c.Base<Quarn::StateMachine::PlovanMessageForwarder>();
    c.Method<&Quarn::StateMachine::PlovanTriggerExitForwarder::OnTriggerExit>("OnTriggerExit");
}
PLOVAN_REGISTER_FORWARDER(PlovanTriggerStayForwarder, "PlovanTriggerStayForwarder")
{
    c.Base<Quarn::StateMachine::PlovanMessageForwarder>();
    c.Method<&Quarn::StateMachine::PlovanTriggerStayForwarder::OnTriggerStay>("OnTriggerStay");
}
PLOVAN_REGISTER_FORWARDER(PlovanFixedUpdateForwarder, "PlovanFixedUpdateForwarder")
{
    c.Base<Quarn::StateMachine::PlovanMessageForwarder>();
    c.Method<&Quarn::StateMachine::PlovanFixedUpdateForwarder::FixedUpdate>("FixedUpdate");
}
PLOVAN_REGISTER_FORWARDER(PlovanMouseForwarder, "PlovanMouseForwarder")
{
    using Quarn::StateMachine::PlovanMouseForwarder;
    c.Base<Quarn::StateMachine::PlovanMessageForwarder>();
    // Declared in the order of their events 11, 9, 14, 12, 10, 13.
    c.Method<&PlovanMouseForwarder::OnMouseEnter>("OnMouseEnter");
    c.Method<&PlovanMouseForwarder::OnMouseDown>("OnMouseDown");
    c.Method<&PlovanMouseForwarder::OnMouseUp>("OnMouseUp");
    c.Method<&PlovanMouseForwarder::OnMouseExit>("OnMouseExit");
    c.Method<&PlovanMouseForwarder::OnMouseDrag>("OnMouseDrag");
    c.Method<&PlovanMouseForwarder::OnMouseOver>("OnMouseOver");
}
PLOVAN_REGISTER_FORWARDER(PlovanObjectEventForwarder, "PlovanObjectEventForwarder")
{
    using Quarn::StateMachine::PlovanObjectEventForwarder;
    c.Base<Quarn::StateMachine::PlovanMessageForwarder>();
    // Both visibility messages share one class because they share one need flag,
    // GetNeedObjectEvents.
    c.Method<&PlovanObjectEventForwarder::OnBecameInvisible>("OnBecameInvisible");
    c.Method<&PlovanObjectEventForwarder::OnBecameVisible>("OnBecameVisible");
}
