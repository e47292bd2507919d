/*
 * Implements state machine actions that push, set, read, test, wake and join rigid bodies. An
 * action either does its work once in Enter and finishes, or routes Enter and the later steps into
 * a Work method through a macro that defines them. Actions aimed at one object resolve it anew on
 * each run and get its body through the cache in RigidbodyAction; without a body they skip the
 * work but still finish as usual. The actions that reach many bodies, the whole scene or a joint
 * look up what they need themselves. The macros at the end register each action with its field
 * list, base class and tooltip.
 */
#include "Scripts/StateMachine/Actions/Physics/RigidbodyActions.h"

#include "Scripts/Engine/Collider.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Physics.h"
#include "Scripts/StateMachine/Actions/Physics/PhysicsActionSupport.h"
#include "Scripts/StateMachine/FsmActionUtil.h"
#include "Scripts/StateMachine/FsmInstance.h"

namespace Quarn::StateMachine::Actions
{
using QuarnEngine::Rigidbody;
using QuarnEngine::Space;
using QuarnEngine::Vector3;
using BodyRef = scripting::Ref<Rigidbody>;
using TargetRef = scripting::Ref<QuarnEngine::GameObject>;

namespace
{
// The body of the selector's target through the action's cache; none without a target or a body
// (the cache has warned about the body then).
BodyRef RigidbodyActionBodyOf(RigidbodyAction& action, const FsmOwnerOrObject* selector)
{
    // The refresh has to come first: GetCachedComponent is asked only once RefreshCache has
    // accepted the current target, so a body found for an earlier target is not used when the new
    // one has none.
    return action.RefreshCache(ResolveTarget(action, selector)) ? action.GetCachedComponent() : nullptr;
}

// A force or torque: vector's value, or when vector is None the floats' own values (zero unless set),
// with each float that is not None in its axis.
Vector3 RigidbodyActionPush(const scripting::Ref<FsmVector3>& vector, const scripting::Ref<FsmFloat>& x, const scripting::Ref<FsmFloat>& y,
                            const scripting::Ref<FsmFloat>& z)
{
    // With vector None, x 5 and y and z None holding 0, the base is (5, 0, 0). With vector (1, 2,
    // 3) the floats play no part in this line.
    const Vector3 base = IsGiven(vector.Get()) ? vector->ReadValue() : Vector3(x->ReadValue(), y->ReadValue(), z->ReadValue());
    // This matters when vector is given: (1, 2, 3) with y set to 0 and the others None becomes (1,
    // 0, 3), as a given zero replaces the axis and None does not. For a base built from the floats
    // it changes nothing.
    return OverriddenVector(base, x, y, z);
}

// Passes a variable's value to one of the body's setters. V is deduced from the variable and T
// from the setter, so the same helper serves float and bool properties. The value is read only
// after a body is found, so value may not be null when there is one.
template<class V, class T>
void RigidbodyActionSet(RigidbodyAction& action, const FsmOwnerOrObject* selector, void (Rigidbody::*setter)(T), const scripting::Ref<V>& value)
{
    if (const BodyRef body = RigidbodyActionBodyOf(action, selector))
        (body.Get()->*setter)(value->ReadValue());
}

// The counterpart of RigidbodyActionSet for engine calls that are static functions taking the
// body, and so can't be called through a member pointer.
void RigidbodyActionCall(RigidbodyAction& action, const FsmOwnerOrObject* selector, void (*call)(BodyRef))
{
    if (const BodyRef body = RigidbodyActionBodyOf(action, selector))
        call(body);
}

// Stores the body's flag, then raises the event that answers it.
void RigidbodyActionTest(RigidbodyAction& action, const FsmOwnerOrObject* selector, bool (*read)(BodyRef), const scripting::Ref<FsmBool>& storeResult,
                         FsmNamedEvent* trueEvent, FsmNamedEvent* falseEvent)
{
    const BodyRef body = RigidbodyActionBodyOf(action, selector);
    // Without a body neither event is raised and storeResult keeps its former value, so a missing
    // body is not reported as false.
    if (!body)
        return;
    const bool value = read(body);
    // Stored before the event is raised, so that whatever the event sets off already finds the new
    // value. With everyFrame the event goes out on each run, not just when the answer changes.
    Store(storeResult, value);
    RaiseInMachine(action, value ? trueEvent : falseEvent);
}

// Whether the layer's bit is set in the mask (layers 0 to 31).
bool RigidbodyActionMaskHas(int32_t mask, int32_t layer)
{
    // The shift is done unsigned so that bit 31 is not spread as a sign, and the & 31 keeps the
    // count below 32, where a shift would be undefined. For mask 260 (bits 2 and 8), layer 8 gives
    // 260 >> 8 = 1, so set; layer 3 gives 32, whose lowest bit is 0, so not set.
    return ((static_cast<uint32_t>(mask) >> (static_cast<uint32_t>(layer) & 31u)) & 1u) != 0;
}
} // namespace

// Defines the steps of actions that work in the physics step. AfterLoad asks the machine for fixed
// updates, which FixedTick depends on. Work runs at once on entering, without waiting for the
// first physics step. everyFrame is read only in Enter: FixedTick doesn't test it, so changing it
// later neither stops nor starts the repetition. Work must cope with a missing target by itself,
// as nothing is checked here.
#define PHYSICS_DEFINE_FIXED_STEPS(Action)                                              \
    void Action::AfterLoad()                                                            \
    {                                                                                   \
        PhysicsSupport::AskMachineFor(*this, &FsmInstance::RequestFixedUpdate);         \
    }                                                                                   \
    void Action::Enter()                                                                \
    {                                                                                   \
        Work();                                                                         \
        if (!everyFrame)                                                                \
            MarkFinished();                                                             \
    }                                                                                   \
    void Action::FixedTick()                                                            \
    {                                                                                   \
        Work();                                                                         \
    }

// Forces

// The defaults force and torque share: vector left for data, the three floats None, world space, the
// plain force, once.
template<class A>
void RigidbodyActionPushDefaults(A& action)
{
    action.gameObject = nullptr;
    action.vector = nullptr;
    // None and not null, because RigidbodyActionPush reads through these references when vector is
    // None. A None float leaves its axis to vector.
    action.x = NoneOf<FsmFloat>();
    action.y = NoneOf<FsmFloat>();
    action.z = NoneOf<FsmFloat>();
    action.space = Space::World;
    action.forceMode = QuarnEngine::ForceMode::Force;
    action.everyFrame = false;
}

void AddForce::RestoreDefaults()
{
    RigidbodyActionPushDefaults(*this);
    // With no position given, Work chooses between the plain world and relative force calls.
    atPosition = NoneOf<FsmVector3>();
}

PHYSICS_DEFINE_FIXED_STEPS(AddForce)

void AddForce::Work()
{
    const BodyRef body = RigidbodyActionBodyOf(*this, gameObject.Get());
    if (!body)
        return;
    Vector3 force = RigidbodyActionPush(vector, x, y, z);
    // A position counts only in world space. With any other space it is ignored and the force goes
    // through the relative call below, even when atPosition is set.
    if (space == Space::World && IsGiven(atPosition.Get()))
    {
        Vector3 position = atPosition->ReadValue();
        Rigidbody::INTERNAL_CALL_AddForceAtPosition(body, force, position, forceMode);
        return;
    }
    (space != Space::World ? &Rigidbody::INTERNAL_CALL_AddRelativeForce : &Rigidbody::INTERNAL_CALL_AddForce)(body, force, forceMode);
}

void AddTorque::RestoreDefaults()
{
    RigidbodyActionPushDefaults(*this);
}

PHYSICS_DEFINE_FIXED_STEPS(AddTorque)

void AddTorque::Work()
{
    if (const BodyRef body = RigidbodyActionBodyOf(*this, gameObject.Get()))
    {
        // Built like a force: vector first, then the given floats over its axes. The space only
        // selects the engine call that interprets the result; the vector itself is not converted
        // here.
        Vector3 torque = RigidbodyActionPush(vector, x, y, z);
        (space != Space::World ? &Rigidbody::INTERNAL_CALL_AddRelativeTorque : &Rigidbody::INTERNAL_CALL_AddTorque)(body, torque, forceMode);
    }
}

// force and radius are left null for the data to fill. Work reads both without a null test once it
// has a center and a body.
void AddExplosionForce::RestoreDefaults()
{
    gameObject = nullptr;
    center = NoneOf<FsmVector3>();
    force = nullptr;
    radius = nullptr;
    upwardsModifier = FsmFloat::FromFloat(0.0f);
    forceMode = QuarnEngine::ForceMode::Force;
    everyFrame = false;
}

PHYSICS_DEFINE_FIXED_STEPS(AddExplosionForce)

void AddExplosionForce::Work()
{
    const TargetRef target = ResolveTarget(*this, gameObject.Get());
    // The center is tested first, so without one the cache is left alone. The test is for a null
    // reference, not for None: a None center passes and gives the value it holds.
    if (!center || !RefreshCache(target))
        return;
    Vector3 position = center->ReadValue();
    Rigidbody::INTERNAL_CALL_AddExplosionForce(GetCachedComponent(), force->ReadValue(), position, radius->ReadValue(), upwardsModifier->ReadValue(),
                                               forceMode);
}

// The data has to supply center, force, radius and invertMask, since Work reads them without a
// null test. The action has no target object; the sphere alone decides which bodies it reaches.
void Explosion::RestoreDefaults()
{
    center = nullptr;
    force = nullptr;
    radius = nullptr;
    upwardsModifier = FsmFloat::FromFloat(0.0f);
    forceMode = QuarnEngine::ForceMode::Force;
    layer = 0;
    layerMask = nullptr;
    invertMask = nullptr;
    everyFrame = false;
}

PHYSICS_DEFINE_FIXED_STEPS(Explosion)

void Explosion::Work()
{
    Vector3 position = center->ReadValue();
    // The sphere takes in every layer; the action's own layer choice is applied to each hit in the
    // loop below.
    const scripting::Ref<QuarnEngine::ColliderArray> colliders =
        QuarnEngine::Physics::INTERNAL_CALL_OverlapSphere(position, radius->ReadValue(), QuarnEngine::Physics::AllLayers);
    if (!colliders)
        return;
    // Worked out once per run and before the loop, so all colliders of one blast are judged by the
    // same mask.
    const int32_t mask = FsmActionUtil::LayersToMask(layerMask.Get(), invertMask->ReadValue());
    // Per collider, so that a body with several colliders in the sphere is pushed once for each.
    for (int32_t i = 0; i < colliders->Length(); ++i)
    {
        // The collider's object must be live before its component and layer are asked for, so the
        // order of these tests matters.
        const TargetRef hit = PhysicsSupport::ObjectOfCollider((*colliders)[i].Get());
        if (!IsLiveObject(hit))
            continue;
        // Only a body on this very object counts; parents are not searched. The lookup goes
        // straight to the object and not through a cache, since each hit may belong to a different
        // one.
        const BodyRef body = hit->GetComponent<Rigidbody>();
        if (!IsLiveObject(body))
            continue;
        // The layer is that of the object hit. One outside the mask is passed over, and the rest
        // of the colliders are still handled.
        if (!RigidbodyActionMaskHas(mask, hit->get_layer()))
            continue;
        Vector3 from = center->ReadValue();
        Rigidbody::INTERNAL_CALL_AddExplosionForce(body, force->ReadValue(), from, radius->ReadValue(), upwardsModifier->ReadValue(), forceMode);
    }
}

// Velocity, speed and gravity

void SetVelocity::RestoreDefaults()
{
    gameObject = nullptr;
    vector = nullptr;
    x = NoneOf<FsmFloat>();
    y = NoneOf<FsmFloat>();
    z = NoneOf<FsmFloat>();
    // Self by default, unlike the forces: the vector and floats are then meant along the object's
    // own axes.
    space = Space::Self;
    everyFrame = false;
}

PHYSICS_DEFINE_FIXED_STEPS(SetVelocity)

void SetVelocity::Work()
{
    // The target is kept as well as the body, because its transform is needed to turn the velocity
    // between local and world axes.
    const TargetRef target = ResolveTarget(*this, gameObject.Get());
    if (!RefreshCache(target))
        return;
    const BodyRef body = GetCachedComponent();
    const bool local = space != Space::World;
    Vector3 velocity;
    // A given vector is already in the chosen axes. Otherwise the body's present velocity is the
    // base, turned into local axes if needed, so that the axes whose floats are None keep their
    // speed.
    if (IsGiven(vector.Get()))
        velocity = vector->ReadValue();
    else
        velocity = local ? target->get_transform()->InverseTransformDirection(body->get_velocity()) : body->get_velocity();
    // Must come between the two conversions, so that each float replaces an axis of the chosen
    // space. Take an object whose forward axis is world X and whose up axis is Y, moving at (3, 0,
    // 4) with only x given as 0: in local axes only the forward 3 is left, and the result in world
    // axes is (3, 0, 0).
    velocity = OverriddenVector(velocity, x, y, z);
    if (local)
        velocity = target->get_transform()->TransformDirection(velocity);
    // The body takes a world velocity, whatever space was chosen. Writing it replaces the velocity
    // outright instead of adding to it, so running this again with the same given vector doesn't
    // build up speed.
    body->set_velocity(velocity);
}

void GetVelocity::RestoreDefaults()
{
    gameObject = nullptr;
    vector = nullptr;
    x = nullptr;
    y = nullptr;
    z = nullptr;
    space = Space::World;
    everyFrame = false;
}

FSM_DEFINE_EVERY_FRAME_STEPS(GetVelocity)

void GetVelocity::Work()
{
    const TargetRef target = ResolveTarget(*this, gameObject.Get());
    if (!RefreshCache(target))
        return;
    Vector3 velocity = GetCachedComponent()->get_velocity();
    // The body reports world axes, so only Self needs a conversion. It is done before storing, so
    // that the vector and the three floats agree.
    if (space == Space::Self)
        velocity = target->get_transform()->InverseTransformDirection(velocity);
    StoreComponents(velocity, vector, x, y, z);
}

void GetSpeed::RestoreDefaults()
{
    gameObject = nullptr;
    storeResult = nullptr;
    everyFrame = false;
}

FSM_DEFINE_EVERY_FRAME_STEPS(GetSpeed)

void GetSpeed::Work()
{
    // With nowhere to store the speed, neither the target nor its body is looked up.
    if (!storeResult)
        return;
    // The length is the same in local and world axes, so no space is needed: a velocity of (3, 0,
    // 4) gives 5. Without a body the variable keeps its last value.
    if (const BodyRef body = RigidbodyActionBodyOf(*this, gameObject.Get()))
        storeResult->WriteValue(body->get_velocity().get_magnitude());
}

// vector starts null and Work reads through it even when only the floats are of interest, so the
// data has to supply it.
void SetGravity::RestoreDefaults()
{
    vector = nullptr;
    x = NoneOf<FsmFloat>();
    y = NoneOf<FsmFloat>();
    z = NoneOf<FsmFloat>();
    everyFrame = false;
}

FSM_DEFINE_EVERY_FRAME_STEPS(SetGravity)

void SetGravity::Work()
{
    // Unlike the forces, a None vector gives the value it holds.
    Vector3 gravity = OverriddenVector(vector->ReadValue(), x, y, z);
    // The whole gravity vector is replaced for the scene. An axis whose float is None comes from
    // vector and not from the gravity now in force: vector (0, -10, 0) with x 2 gives (2, -10, 0).
    QuarnEngine::Physics::INTERNAL_set_gravity(gravity);
}

// The body's properties, sleep and joints

void GetMass::RestoreDefaults()
{
    gameObject = nullptr;
    storeResult = nullptr;
}

void GetMass::Enter()
{
    // Without a body the variable is left as it was, not set to zero.
    if (const BodyRef body = RigidbodyActionBodyOf(*this, gameObject.Get()))
        Store(storeResult, body->get_mass());
    // Outside the test on purpose of control flow: the action finishes with or without a body, so
    // a missing one can't keep it running.
    MarkFinished();
}

void SetMass::RestoreDefaults()
{
    gameObject = nullptr;
    mass = FsmFloat::FromFloat(1.0f);
}

void SetMass::Enter()
{
    // Does nothing to the mass when there is no body, yet the action still finishes on the next
    // line.
    RigidbodyActionSet(*this, gameObject.Get(), &Rigidbody::set_mass, mass);
    MarkFinished();
}

void SetDrag::RestoreDefaults()
{
    gameObject = nullptr;
    drag = FsmFloat::FromFloat(1.0f);
    everyFrame = false;
}

FSM_DEFINE_EVERY_FRAME_STEPS(SetDrag)

void SetDrag::Work()
{
    // The drag variable is read anew on each run, so with everyFrame the body follows changes made
    // to it while the state is active.
    RigidbodyActionSet(*this, gameObject.Get(), &Rigidbody::set_drag, drag);
}

// The field runs opposite to the action's name: isKinematic true takes the body out of the
// simulation's control, and the default false leaves it to physics.
void SetAffectedByPhysics::RestoreDefaults()
{
    gameObject = nullptr;
    isKinematic = FsmBool::FromBool(false);
}

void SetAffectedByPhysics::Enter()
{
    RigidbodyActionSet(*this, gameObject.Get(), &Rigidbody::set_isKinematic, isKinematic);
    MarkFinished();
}

void SetAffectedByGravity::RestoreDefaults()
{
    gameObject = nullptr;
    // True by default, so an action left as it is turns gravity on. Here the field has the same
    // sense as the action's name.
    useGravity = FsmBool::FromBool(true);
}

void SetAffectedByGravity::Enter()
{
    RigidbodyActionSet(*this, gameObject.Get(), &Rigidbody::set_useGravity, useGravity);
    MarkFinished();
}

// Defines the whole of a test action from the one function that reads its flag. The two uses
// differ in nothing else, which is why they can be registered below with the same field list.
#define RIGIDBODY_TEST_ACTION(Action, read)                                                                                      \
    void Action::RestoreDefaults()                                                                                               \
    {                                                                                                                            \
        gameObject = nullptr;                                                                                                    \
        trueEvent = nullptr;                                                                                                     \
        falseEvent = nullptr;                                                                                                    \
        storeResult = nullptr;                                                                                                   \
        everyFrame = false;                                                                                                      \
    }                                                                                                                            \
    FSM_DEFINE_EVERY_FRAME_STEPS(Action)                                                                                         \
    void Action::Work()                                                                                                          \
    {                                                                                                                            \
        RigidbodyActionTest(*this, gameObject.Get(), read, storeResult, trueEvent.Get(), falseEvent.Get());                      \
    }
// The lambdas capture nothing, so they convert to the plain function pointer RigidbodyActionTest
// takes. They must also hold no comma outside parentheses, as the preprocessor would split the
// macro argument there; braces don't prevent that.
RIGIDBODY_TEST_ACTION(IsKinematic, [](BodyRef body) { return body->get_isKinematic(); })
RIGIDBODY_TEST_ACTION(IsSleeping, [](BodyRef body) { return Rigidbody::INTERNAL_CALL_IsSleeping(body); })
#undef RIGIDBODY_TEST_ACTION

#define RIGIDBODY_CALL_ACTION(Action, call)                                                                                      \
    void Action::RestoreDefaults()                                                                                               \
    {                                                                                                                            \
        gameObject = nullptr;                                                                                                    \
    }                                                                                                                            \
    void Action::Enter()                                                                                                         \
    {                                                                                                                            \
        RigidbodyActionCall(*this, gameObject.Get(), call);                                                                      \
        MarkFinished();                                                                                                          \
    }
RIGIDBODY_CALL_ACTION(SleepRigidBody, &Rigidbody::INTERNAL_CALL_Sleep)
RIGIDBODY_CALL_ACTION(WakeUpRigidBody, &Rigidbody::INTERNAL_CALL_WakeUp)
#undef RIGIDBODY_CALL_ACTION

void WakeAllRigidBodies::RestoreDefaults()
{
    everyFrame = false;
}

FSM_DEFINE_EVERY_FRAME_STEPS(WakeAllRigidBodies)

void WakeAllRigidBodies::Work()
{
    // The bodies are searched for again on each run, so ones created since the last are included.
    // With everyFrame that means a search over all objects of the type every time.
    const scripting::Ref<scripting::Array<BodyRef>> bodies = QuarnEngine::Object::FindObjectsOfType<Rigidbody>();
    if (!bodies)
        return;
    // Entries that are not live are skipped one by one, so a destroyed body doesn't stop the rest
    // from being woken.
    for (int32_t i = 0; i < bodies->Length(); ++i)
        if (IsLiveObject((*bodies)[i]))
            Rigidbody::INTERNAL_CALL_WakeUp((*bodies)[i]);
}

// joint selects the object that carries the joint, and rigidBody the object whose body it is to be
// tied to.
void ConnectJoint::RestoreDefaults()
{
    joint = nullptr;
    rigidBody = nullptr;
}

void ConnectJoint::Enter()
{
    const TargetRef target = ResolveTarget(*this, joint.Get());
    // Looked up directly, because what is wanted on the target is a joint and not the rigid body
    // that RigidbodyAction caches. Without a live joint nothing is changed.
    const scripting::Ref<QuarnEngine::Joint> connected = IsLiveObject(target) ? target->GetComponent<QuarnEngine::Joint>() : nullptr;
    if (IsLiveObject(connected))
    {
        const TargetRef other = GameObjectIn(rigidBody.Get());
        const BodyRef body = IsLiveObject(other) ? other->GetComponent<Rigidbody>() : nullptr;
        // When rigidBody names no live object or that object has no live body, null is written, so
        // an earlier connection is dropped and not kept.
        connected->set_connectedBody(IsLiveObject(body) ? body : nullptr);
    }
    MarkFinished();
}
#undef PHYSICS_DEFINE_FIXED_STEPS
} // namespace Quarn::StateMachine::Actions

// For actions that reach their body through the cache. The base named here has to be the one the
// class is declared with, and the helpers at the top accept only a RigidbodyAction.
#define RIGIDBODY_ACTION(Type, FIELDS, tooltip) \
    FSM_REGISTER_STANDARD_ACTION(Type, FIELDS, Actions::RigidbodyAction, FsmActionCategory::Physics, tooltip)
// For actions built directly on FsmAction: those that act on the scene, on many bodies or on a
// joint, and so have no single body to cache.
#define PHYSICS_ACTION(Type, FIELDS, tooltip) FSM_REGISTER_STANDARD_ACTION(Type, FIELDS, FsmAction, FsmActionCategory::Physics, tooltip)
RIGIDBODY_ACTION(AddForce, ADD_FORCE_FIELDS, "Adds a force to a Game Object. Use Vector3 variable and/or Float variables for each axis.")
RIGIDBODY_ACTION(AddTorque, ADD_TORQUE_FIELDS, "Adds torque (rotational force) to a Game Object.")
RIGIDBODY_ACTION(AddExplosionForce, ADD_EXPLOSION_FORCE_FIELDS,
                 "Applies a force to a Game Object that simulates explosion effects. The explosion force will fall off linearly with distance. "
                 "Hint: Use the Explosion Action instead to apply an explosion force to all objects in a blast radius.")
PHYSICS_ACTION(Explosion, EXPLOSION_FIELDS, "Applies an explosion Force to all Game Objects with a Rigid Body inside a Radius.")
RIGIDBODY_ACTION(SetVelocity, SET_VELOCITY_FIELDS,
                 "Sets the Velocity of a Game Object. To leave any axis unchanged, set variable to 'None'. NOTE: Game object must have a rigidbody.")
RIGIDBODY_ACTION(GetVelocity, GET_VELOCITY_FIELDS,
                 "Gets the Velocity of a Game Object and stores it in a Vector3 Variable or each Axis in a Float Variable. NOTE: The Game Object "
                 "must have a Rigid Body.")
RIGIDBODY_ACTION(GetSpeed, GET_SPEED_FIELDS,
                 "Gets the Speed of a Game Object and stores it in a Float Variable. NOTE: The Game Object must have a rigid body.")
PHYSICS_ACTION(SetGravity, SET_GRAVITY_FIELDS, "Sets the gravity vector, or individual axis.")
RIGIDBODY_ACTION(GetMass, GET_MASS_FIELDS, "Gets the Mass of a Game Object's Rigid Body.")
RIGIDBODY_ACTION(SetMass, SET_MASS_FIELDS, "Sets the Mass of a Game Object's Rigid Body.")
RIGIDBODY_ACTION(SetDrag, SET_DRAG_FIELDS, "Sets the Drag of a Game Object's Rigid Body.")
RIGIDBODY_ACTION(SetAffectedByPhysics, SET_AFFECTED_BY_PHYSICS_FIELDS, "Controls whether physics affects the Game Object.")
RIGIDBODY_ACTION(SetAffectedByGravity, SET_AFFECTED_BY_GRAVITY_FIELDS, "Sets whether a Game Object's Rigidy Body is affected by Gravity.")
RIGIDBODY_ACTION(IsKinematic, RIGIDBODY_TEST_FIELDS, "Tests if a Game Object's Rigid Body is Kinematic.")
RIGIDBODY_ACTION(IsSleeping, RIGIDBODY_TEST_FIELDS, "Tests if a Game Object's Rigid Body is sleeping.")
RIGIDBODY_ACTION(SleepRigidBody, RIGIDBODY_TARGET_ONLY_FIELDS, "Forces a Game Object's Rigid Body to Sleep at least one frame.")
RIGIDBODY_ACTION(WakeUpRigidBody, RIGIDBODY_TARGET_ONLY_FIELDS, "Forces a Game Object's Rigid Body to wake up.")
PHYSICS_ACTION(WakeAllRigidBodies, WAKE_ALL_RIGID_BODIES_FIELDS,
               "Rigid bodies start sleeping when they come to rest. This action wakes up all rigid bodies in the scene. E.g., if you Set Gravity "
               "and want objects at rest to respond.")
PHYSICS_ACTION(ConnectJoint, CONNECT_JOINT_FIELDS, "Connect a joint to a game object.")
#undef PHYSICS_ACTION
#undef RIGIDBODY_ACTION
