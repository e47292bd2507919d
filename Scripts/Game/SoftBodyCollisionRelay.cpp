/*
 * Passes soft-body contacts on to state machines. The registration at the bottom binds a handler
 * to each answered message name; the handler takes the other object out of its notice and calls
 * RelayContact with an event name. RelayContact then walks the machines that Start collected. The
 * message table, the template numbers and the registrations depend on each other and have to
 * change together.
 */
#include "Scripts/Game/SoftBodyCollisionRelay.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/Collider.h"
#include "Scripts/Engine/Collider2D.h"
#include "Scripts/Engine/Collision.h"
#include "Scripts/Engine/Collision2D.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Kits/Wobblix/WobblixReferencePoint.h"
#include "Scripts/StateMachine/FsmStoredNames.h"
#include "Scripts/StateMachine/FsmVariableSet.h"
#include "Scripts/StateMachine/FsmVariables.h"
#include "Scripts/StateMachine/PlovanFSM.h"

namespace Quarn::Game
{
namespace
{
// Turns a missing notice, collision or object into a script exception, where a plain C++
// dereference of null would be undefined behaviour.
template<class T>
T& SoftBodyRelayRequire(const scripting::Ref<T>& reference)
{
    if (!reference)
        throw System::NullReferenceException("Object reference not set to an instance of an object");
    return *reference;
}
} // namespace

SoftBodyCollisionRelay::~SoftBodyCollisionRelay() = default;

void SoftBodyCollisionRelay::Start()
{
    // The fallback is written into the field itself, so from here on target names the object whose
    // machines are used.
    if (QuarnEngine::Object::OperatorEqual(scripting::Ref<QuarnEngine::Object>(target), nullptr))
        target = get_gameObject();
    // Taken once: a machine added later, or a target changed after start, is not picked up.
    machines = target->GetComponents<Quarn::StateMachine::PlovanFSM>();
}

void SoftBodyCollisionRelay::RelayContact(const char* eventName, const scripting::Ref<QuarnEngine::GameObject>& other)
{
    // Null until Start has run, so an earlier contact is dropped without an error.
    if (!machines)
        return;
    for (const scripting::Ref<Quarn::StateMachine::PlovanFSM>& machine : *machines)
    {
        // The event first, then the variable: a machine handling the event still sees the object of the
        // contact before; the stored machines are made for that order.
        machine->SendEventByName(eventName);
        // A machine without a variable set throws here, after its event was sent, and the machines
        // behind it get neither event nor value.
        if (!otherObjectVariable.empty())
            SoftBodyRelayRequire(machine->GetVariableSet()).FindGameObjectVariable(otherObjectVariable)->WriteValue(other);
    }
}

template<int Message>
void SoftBodyCollisionRelay::RelayCollision(scripting::Ref<Wobblix::WobblixCollision> notice)
{
    // Message counts from 1 and the table from 0: RelayCollision<3> raises the name at index 2.
    RelayContact(FsmStoredNames::kSoftBodyContactMessages[Message - 1],
                 SoftBodyRelayRequire(SoftBodyRelayRequire(notice).collision).get_gameObject());
}

template<int Message>
void SoftBodyCollisionRelay::RelayCollision2D(scripting::Ref<Wobblix::WobblixCollision2D> notice)
{
    RelayContact(FsmStoredNames::kSoftBodyContactMessages[Message - 1],
                 SoftBodyRelayRequire(SoftBodyRelayRequire(notice).collision).get_gameObject());
}

template<int Message>
void SoftBodyCollisionRelay::RelayTrigger(scripting::Ref<Wobblix::WobblixTrigger> notice)
{
    RelayContact(FsmStoredNames::kSoftBodyContactMessages[Message - 1],
                 SoftBodyRelayRequire(SoftBodyRelayRequire(notice).collider).get_gameObject());
}

template<int Message>
void SoftBodyCollisionRelay::RelayTrigger2D(scripting::Ref<Wobblix::WobblixTrigger2D> notice)
{
    RelayContact(FsmStoredNames::kSoftBodyContactMessages[Message - 1],
                 SoftBodyRelayRequire(SoftBodyRelayRequire(notice).collider).get_gameObject());
}

void SoftBodyCollisionRelay::RelayFilteredTrigger(scripting::Ref<Wobblix::WobblixTrigger2D> notice)
{
    const scripting::Ref<QuarnEngine::GameObject> other = SoftBodyRelayRequire(SoftBodyRelayRequire(notice).collider).get_gameObject();
    const int32_t layer = SoftBodyRelayRequire(other).get_layer();
    // Dropped only when both comparisons hold: layer 10 fails the first and is relayed, layer 12
    // meets both and stops here.
    if (layer != kFilteredLayerA && layer != kFilteredLayerB)
        return;
    // The event does not come from the message table, which is why this handler carries no message
    // number.
    RelayContact(FsmStoredNames::kSoftBodyFilteredTriggerEvent, other);
}
} // namespace Quarn::Game

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::Game::SoftBodyCollisionRelay, FsmStoredNames::kGameScriptsLibrary, "SoftBodyCollisionRelay",
                               SOFT_BODY_COLLISION_RELAY_FIELDS)
{
    using Quarn::Game::SoftBodyCollisionRelay;
    const char* const* names = FsmStoredNames::kSoftBodyContactMessages;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&SoftBodyCollisionRelay::Start>("Start");
    // Template number N is paired with names[N - 1], so the event raised is the message answered.
    // A wrong pair would still compile and raise another message's event. Odd numbers take 3D
    // notices and even ones 2D.
    c.Method<&SoftBodyCollisionRelay::RelayCollision<1>>(names[0]);
    c.Method<&SoftBodyCollisionRelay::RelayCollision2D<2>>(names[1]);
    c.Method<&SoftBodyCollisionRelay::RelayCollision<3>>(names[2]);
    c.Method<&SoftBodyCollisionRelay::RelayCollision2D<4>>(names[3]);
    c.Method<&SoftBodyCollisionRelay::RelayCollision<5>>(names[4]);
    c.Method<&SoftBodyCollisionRelay::RelayCollision2D<6>>(names[5]);
    c.Method<&SoftBodyCollisionRelay::RelayTrigger<7>>(names[6]);
    c.Method<&SoftBodyCollisionRelay::RelayFilteredTrigger>(names[7]);
    c.Method<&SoftBodyCollisionRelay::RelayTrigger<9>>(names[8]);
    c.Method<&SoftBodyCollisionRelay::RelayTrigger2D<10>>(names[9]);
    c.Method<&SoftBodyCollisionRelay::RelayTrigger<11>>(names[10]);
}
