/*
 * Raises an event on the state machines found on colliders inside a sphere. Enter resolves the
 * centre object, queries the physics engine once for the colliders around it, then filters and
 * notifies them one after another. Receivers may run code that changes the scene during the walk,
 * so each collider is tested again just before use.
 */
#include "Scripts/Game/SendEventInRadius.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/Collider.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Physics.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/StateMachine/FsmInstance.h"
#include "Scripts/StateMachine/FsmStoredNames.h"
#include "Scripts/StateMachine/PlovanFSM.h"

namespace Quarn::Game
{
namespace
{
// Turns a null reference into a script exception before it is dereferenced.
template<class T>
T& SendInRadiusRequire(const scripting::Ref<T>& reference)
{
    if (!reference)
        throw System::NullReferenceException("Object reference not set to an instance of an object");
    return *reference;
}
} // namespace

SendEventInRadius::~SendEventInRadius() = default;

void SendEventInRadius::RestoreDefaults()
{
    // The send target made with the action is changed, not replaced; one a script cleared fails here.
    SendInRadiusRequire(sendTarget).kind = Quarn::StateMachine::FsmSendTargetKind::BroadcastAll;
    centre = nullptr;
    radius = Quarn::StateMachine::FsmFloat::FromFloat(kDefaultRadius);
    tag = Quarn::StateMachine::FsmString::FromString(std::string());
    sendEvent = nullptr;
}

bool SendEventInRadius::HasTag(QuarnEngine::Collider& collider) const
{
    return collider.get_tag() == SendInRadiusRequire(tag).ReadValue();
}

void SendEventInRadius::Enter()
{
    Quarn::StateMachine::FsmInstance* machine = GetInstance();
    if (machine == nullptr)
        throw System::NullReferenceException("Object reference not set to an instance of an object");
    // A centre that does not resolve to a live object ends the action's work quietly, whereas a
    // missing machine above raises an exception.
    const scripting::Ref<QuarnEngine::GameObject> centreObject = machine->ResolveOwnerOrObject(centre.Get());
    if (!QuarnEngine::Object::OperatorBool(scripting::Ref<QuarnEngine::Object>(centreObject)))
        return;
    const QuarnEngine::Vector3 position = centreObject->get_transform()->get_position();
    const scripting::Ref<QuarnEngine::ColliderArray> colliders =
        QuarnEngine::Physics::OverlapSphere(position, SendInRadiusRequire(radius).ReadValue(), kEveryLayer);
    if (!colliders)
        return;
    // A missing or empty tag means no filter. HasTag raises an exception on a missing tag, so it
    // may only be called when this is true.
    const bool filtered = tag && !tag->ReadValue().empty();
    // The query's own array, walked in place: the tag filter builds no second one.
    for (const scripting::Ref<QuarnEngine::Collider>& collider : *colliders)
    {
        // A collider destroyed by an earlier receiver's handler is passed over like one without a machine.
        if (!QuarnEngine::Object::OperatorBool(scripting::Ref<QuarnEngine::Object>(collider)))
            continue;
        if (filtered && !HasTag(*collider))
            continue;
        // Looked up on the collider's own object, once per collider: an object with a machine and
        // two colliders in the sphere gets the event twice.
        const scripting::Ref<Quarn::StateMachine::PlovanFSM> receiver = collider->GetComponent<Quarn::StateMachine::PlovanFSM>();
        if (!QuarnEngine::Object::OperatorBool(scripting::Ref<QuarnEngine::Object>(receiver)))
            continue;
        receiver->GetInstance()->RaiseEvent(sendEvent.Get());
    }
}
} // namespace Quarn::Game

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::Game::SendEventInRadius, FsmStoredNames::kGameScriptsLibrary, "SendEventInRadius",
                               SEND_EVENT_IN_RADIUS_FIELDS)
{
    using namespace Quarn::StateMachine;
    c.Base<FsmAction>();
    c.ClassAttr<FsmTooltipAttribute>("Gets all game objects within a given spherical radius and sends an event to them.");
    c.ClassAttr<FsmCategoryAttribute>(static_cast<FsmActionCategory>(4));
}
