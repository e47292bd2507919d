/*
 * These actions drive a character controller and read back what happened to it. All but the hit
 * info find it through CharacterActionController, which remembers the last target in the action's
 * own fields, and they skip the step silently when there is none. Both move actions run in every
 * Tick and turn their vector into world axes with the same helper. The hit info needs no target:
 * it copies the last hit kept by its machine once, on entering, and finishes.
 */
#include "Scripts/StateMachine/Actions/Character/CharacterControllerActions.h"

#include "Scripts/Engine/ControllerColliderHit.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/StateMachine/Actions/Base/ActionSteps.h"
#include "Scripts/StateMachine/Actions/Physics/PhysicsActionSupport.h"
#include "Scripts/StateMachine/FsmActionUtil.h"
#include "Scripts/StateMachine/FsmInstance.h"

namespace Quarn::StateMachine::Actions
{
using QuarnEngine::CharacterController;
using QuarnEngine::Space;
using QuarnEngine::Vector3;
using ControllerRef = scripting::Ref<CharacterController>;
using TargetRef = scripting::Ref<QuarnEngine::GameObject>;

namespace
{
// The controller of the selector's target. It is looked up again only when the target is not the
// object remembered, so a controller added to or removed from the same object goes unnoticed until the
// target changes. None, silently, for a missing target or one without a controller.
ControllerRef CharacterActionController(const FsmAction& action, const FsmOwnerOrObject* selector, TargetRef& cachedGameObject,
                                        ControllerRef& cachedController)
{
    const TargetRef target = ResolveTarget(action, selector);
    // Returns before the cache is touched, so a target that goes missing for a while and comes
    // back is served without a new lookup.
    if (!IsLiveObject(target))
        return nullptr;
    if (QuarnEngine::Object::OperatorNotEqual(target, cachedGameObject))
    {
        // Object and controller are replaced together, even when no controller is found; otherwise
        // the controller of the previous target would be returned for the new one.
        cachedGameObject = target;
        cachedController = target->GetComponent<CharacterController>();
    }
    return IsLiveObject(cachedController) ? cachedController : nullptr;
}

// The move vector in world axes: turned from the controller's own axes unless space is world.
Vector3 CharacterActionMotion(const ControllerRef& controller, const scripting::Ref<FsmVector3>& moveVector, Space space)
{
    // Read without a null test, so moveVector has to hold a variable object; the defaults supply
    // one.
    const Vector3 motion = moveVector->ReadValue();
    // Only the direction is turned, and the length stays the same: for a controller turned 90
    // degrees about y, (0, 0, 1) becomes (1, 0, 0). Any space other than World counts as the
    // controller's own.
    return space != Space::World ? controller->get_transform()->TransformDirection(motion) : motion;
}
} // namespace

// Relies on each class that uses it naming its selector and its two cache fields alike.
#define CHARACTER_CONTROLLER_OF_TARGET CharacterActionController(*this, gameObject.Get(), cachedGameObject, cachedController)

void ControllerIsGrounded::RestoreDefaults()
{
    gameObject = nullptr;
    trueEvent = nullptr;
    falseEvent = nullptr;
    storeResult = nullptr;
    everyFrame = false;
}

FSM_DEFINE_EVERY_FRAME_STEPS(ControllerIsGrounded)

void ControllerIsGrounded::Work()
{
    const ControllerRef controller = CHARACTER_CONTROLLER_OF_TARGET;
    if (!controller)
        return;
    const bool grounded = controller->get_isGrounded();
    // Stored before the event goes out, so whatever reacts to the event already reads the new
    // value.
    Store(storeResult, grounded);
    // One of the two is chosen on every step, not only when the ground contact changes; with
    // everyFrame the same event can be raised again and again.
    RaiseInMachine(*this, grounded ? trueEvent.Get() : falseEvent.Get());
}

void ControllerMove::RestoreDefaults()
{
    gameObject = nullptr;
    // A variable object that counts as not given, rather than null, because Tick reads it
    // directly.
    moveVector = NoneOf<FsmVector3>();
    space = Space::World;
    perSecond = FsmBool::FromBool(true);
}

void ControllerMove::Tick()
{
    const ControllerRef controller = CHARACTER_CONTROLLER_OF_TARGET;
    if (!controller)
        return;
    Vector3 motion = CharacterActionMotion(controller, moveVector, space);
    // Move takes a distance, not a speed. With perSecond, 3 units at a frame time of 0.02 become
    // 0.06 for this frame; without it the whole vector is travelled in every frame, so the pace
    // depends on the frame rate.
    if (perSecond->ReadValue())
        motion = motion * QuarnEngine::Time::get_deltaTime();
    CharacterController::INTERNAL_CALL_Move(controller, motion);
}

void ControllerSimpleMove::RestoreDefaults()
{
    gameObject = nullptr;
    moveVector = NoneOf<FsmVector3>();
    // Multiplies the vector: (0, 0, 1) with a speed of 5 asks for 5 units per second, and the
    // default of 1 leaves the vector as it is.
    speed = FsmFloat::FromFloat(1.0f);
    space = Space::World;
}

void ControllerSimpleMove::Tick()
{
    const ControllerRef controller = CHARACTER_CONTROLLER_OF_TARGET;
    if (!controller)
        return;
    // A velocity: the engine applies the frame time itself.
    Vector3 velocity = CharacterActionMotion(controller, moveVector, space) * speed->ReadValue();
    CharacterController::INTERNAL_CALL_SimpleMove(controller, velocity);
}

void ControllerSettings::RestoreDefaults()
{
    gameObject = nullptr;
    // Not given is the neutral start for every setting: Work then writes none of them until a
    // value is chosen.
    height = NoneOf<FsmFloat>();
    radius = NoneOf<FsmFloat>();
    slopeLimit = NoneOf<FsmFloat>();
    stepOffset = NoneOf<FsmFloat>();
    center = NoneOf<FsmVector3>();
    detectCollisions = NoneOf<FsmBool>();
    everyFrame = false;
}

FSM_DEFINE_EVERY_FRAME_STEPS(ControllerSettings)

void ControllerSettings::Work()
{
    const ControllerRef controller = CHARACTER_CONTROLLER_OF_TARGET;
    if (!controller)
        return;
    // Each setting is tested by itself, so height alone can be changed while the others keep what
    // the controller has. A given value is written again on each step, replacing changes made
    // elsewhere in between.
    if (IsGiven(height.Get()))
        controller->set_height(height->ReadValue());
    if (IsGiven(radius.Get()))
        controller->set_radius(radius->ReadValue());
    if (IsGiven(slopeLimit.Get()))
        controller->set_slopeLimit(slopeLimit->ReadValue());
    if (IsGiven(stepOffset.Get()))
        controller->set_stepOffset(stepOffset->ReadValue());
    if (IsGiven(center.Get()))
        controller->set_center(center->ReadValue());
    if (IsGiven(detectCollisions.Get()))
        controller->set_detectCollisions(detectCollisions->ReadValue());
}

void GetControllerCollisionFlags::RestoreDefaults()
{
    gameObject = nullptr;
    isGrounded = nullptr;
    noCollision = nullptr;
    sides = nullptr;
    above = nullptr;
    below = nullptr;
}

// Does not finish itself, so the results are refreshed in each Tick while a controller is found;
// without one they keep their last values.
void GetControllerCollisionFlags::Tick()
{
    const ControllerRef controller = CHARACTER_CONTROLLER_OF_TARGET;
    if (!controller)
        return;
    Store(isGrounded, controller->get_isGrounded());
    // A set of bits read once, so the four results below describe the same move. Several can be
    // true together: walking on a floor into a wall sets both sides and below.
    const int32_t flags = controller->get_collisionFlags();
    // Compares the whole value rather than single bits, so this is true only when no contact of
    // any kind was recorded.
    Store(noCollision, flags == 0);
    Store(sides, (flags & kControllerCollidedSides) != 0);
    Store(above, (flags & kControllerCollidedAbove) != 0);
    Store(below, (flags & kControllerCollidedBelow) != 0);
}

#undef CHARACTER_CONTROLLER_OF_TARGET

void GetControllerHitInfo::RestoreDefaults()
{
    gameObjectHit = nullptr;
    contactPoint = nullptr;
    contactNormal = nullptr;
    moveDirection = nullptr;
    moveLength = nullptr;
    physicsMaterialName = nullptr;
}

void GetControllerHitInfo::Enter()
{
    // Without a recorded hit the variables keep their earlier contents. They are not cleared, so a
    // stored object does not prove that this visit found a hit.
    if (const scripting::Ref<QuarnEngine::ControllerColliderHit> hit = GetInstance()->GetLastControllerHit())
    {
        // A hit kept after its collider was destroyed raises here, as the record does for any script.
        Store(gameObjectHit, hit->get_gameObject());
        Store(contactPoint, hit->get_point());
        Store(contactNormal, hit->get_normal());
        // Direction and length describe the controller's movement when it touched the collider,
        // not the movement of the object it hit.
        Store(moveDirection, hit->get_motionDirection());
        Store(moveLength, hit->get_motionLength());
        PhysicsSupport::StoreMaterialName(hit->collider.Get(), physicsMaterialName.Get());
    }
    // Outside the test, so the action also finishes when there was no hit and does not hold up its
    // state.
    MarkFinished();
}

std::string GetControllerHitInfo::ProblemText()
{
    // The check is made on the object that owns the machine, as this action has no selector of its
    // own.
    return FsmActionUtil::CheckPhysicsSetup(GetOwnerObject());
}
} // namespace Quarn::StateMachine::Actions

// Supplies the base class and the category shared by all entries below, leaving the type, its
// field list and the tooltip to each.
#define CHARACTER_ACTION(Type, FIELDS, tooltip) FSM_REGISTER_STANDARD_ACTION(Type, FIELDS, FsmAction, FsmActionCategory::Character, tooltip)
CHARACTER_ACTION(ControllerIsGrounded, CONTROLLER_IS_GROUNDED_FIELDS,
                 "Tests if a Character Controller on a Game Object was touching the ground during the last move.")
CHARACTER_ACTION(ControllerMove, CONTROLLER_MOVE_FIELDS,
                 "Moves a Game Object with a Character Controller. See also Controller Simple Move. NOTE: It is recommended that you make only "
                 "one call to Move or SimpleMove per frame.")
CHARACTER_ACTION(ControllerSimpleMove, CONTROLLER_SIMPLE_MOVE_FIELDS,
                 "Moves a Game Object with a Character Controller. Velocity along the y-axis is ignored. Speed is in meters/s. Gravity is "
                 "automatically applied.")
CHARACTER_ACTION(ControllerSettings, CONTROLLER_SETTINGS_FIELDS, "Modify various character controller settings.\n'None' leaves the setting unchanged.")
CHARACTER_ACTION(GetControllerCollisionFlags, GET_CONTROLLER_COLLISION_FLAGS_FIELDS,
                 "Gets the Collision Flags from a Character Controller on a Game Object. Collision flags give you a broad overview of where the "
                 "character collided with any other object.")
CHARACTER_ACTION(GetControllerHitInfo, GET_CONTROLLER_HIT_INFO_FIELDS, "Gets info on the last Character Controller collision and store in variables.")
#undef CHARACTER_ACTION
