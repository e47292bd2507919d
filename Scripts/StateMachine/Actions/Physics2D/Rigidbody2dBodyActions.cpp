// Torque, mass, speed and velocity, the body switches, sleeping and waking, and the world's gravity.
#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/Physics2D.h"
#include "Scripts/StateMachine/Actions/Base/ActionDeclarations.h"
#include "Scripts/StateMachine/Actions/Base/ActionSteps.h"
#include "Scripts/StateMachine/Actions/Physics2D/Physics2dActionSupport.h"
#include "Scripts/StateMachine/Actions/Physics2D/Physics2dCategory.h"
#include "Scripts/StateMachine/Actions/Physics2D/Rigidbody2dActions.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"
#include "Scripts/StateMachine/FsmInstance.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::StateMachine::Actions
{
using namespace Physics2dSupport;

namespace
{
// The live 2D body of the selector's object, or null.
scripting::Ref<QuarnEngine::Rigidbody2D> BodyActionBodyOf(const FsmAction& action, const FsmOwnerOrObject* selector)
{
    const scripting::Ref<QuarnEngine::GameObject> target = ResolveTarget(action, selector);
    // Has to come before the component lookup, which dereferences the target.
    if (!IsAlive(target))
        return nullptr;
    scripting::Ref<QuarnEngine::Rigidbody2D> body = target->GetComponent<QuarnEngine::Rigidbody2D>();
    // An engine object can be destroyed while a reference to it is still non-null, so the engine's
    // own test decides. A dead body is turned into a real null, which lets callers use a plain if.
    return QuarnEngine::Object::OperatorBool(scripting::Ref<QuarnEngine::Object>(body.Get())) ? body : nullptr;
}

// Turns on fixed updates for the machine that owns the action. An action without a machine is
// skipped, as there is nothing to ask.
void BodyActionRequestFixedTicks(FsmAction& action)
{
    if (action.GetInstance() != nullptr)
        action.GetInstance()->RequestFixedUpdate(true);
}
} // namespace

Rigidbody2dAddTorque::~Rigidbody2dAddTorque() = default;

// Resets the settings only. The cached body is left as it is and is replaced when Enter next finds
// a target.
void Rigidbody2dAddTorque::RestoreDefaults()
{
    gameObject = nullptr;
    torque = nullptr;
    everyFrame = false;
}

// Made without looking at everyFrame, so the machine is asked for fixed updates even when the
// action is set to act once.
void Rigidbody2dAddTorque::AfterLoad() { BodyActionRequestFixedTicks(*this); }

void Rigidbody2dAddTorque::Enter()
{
    // Must run before the step below, because AddTorque works on the cached body and not on the
    // selector.
    CacheRigidbody2d(ResolveTarget(*this, gameObject.Get()));
    EnterOnceOrEveryFrame(*this, everyFrame, [this] { AddTorque(); });
}

void Rigidbody2dAddTorque::FixedTick() { AddTorque(); }

void Rigidbody2dAddTorque::AddTorque()
{
    // Force mode spreads the torque over the physics step, so a single call has a small effect: a
    // torque of 10 with a fixed step of 0.02 seconds adds an angular impulse of 0.2.
    if (QuarnEngine::Rigidbody2D* body = LiveBody())
        body->AddTorque(ValueOr(torque, 0.0f), QuarnEngine::ForceMode2D::Force);
}

Rigidbody2dGetMass::~Rigidbody2dGetMass() = default;

void Rigidbody2dGetMass::RestoreDefaults()
{
    gameObject = nullptr;
    storeResult = nullptr;
}

void Rigidbody2dGetMass::Enter()
{
    if (const scripting::Ref<QuarnEngine::Rigidbody2D> body = BodyActionBodyOf(*this, gameObject.Get()))
        Store(storeResult, body->get_mass());
    // Outside the if, so a missing body still ends the action and does not hold up the state. The
    // other one-shot actions below follow the same pattern.
    MarkFinished();
}

Rigidbody2dGetSpeed::~Rigidbody2dGetSpeed() = default;

void Rigidbody2dGetSpeed::RestoreDefaults()
{
    gameObject = nullptr;
    storeResult = nullptr;
    everyFrame = false;
}

void Rigidbody2dGetSpeed::Enter()
{
    // The target is resolved here alone, so a selector that changes while the state runs takes
    // effect on the next entry.
    CacheRigidbody2d(ResolveTarget(*this, gameObject.Get()));
    EnterOnceOrEveryFrame(*this, everyFrame, [this] { StoreSpeed(); });
}

void Rigidbody2dGetSpeed::Tick() { StoreSpeed(); }

void Rigidbody2dGetSpeed::StoreSpeed()
{
    // The magnitude drops the direction: a velocity of (3, -4) is stored as 5.
    if (QuarnEngine::Rigidbody2D* body = LiveBody())
        Store(storeResult, body->get_velocity().get_magnitude());
}

Rigidbody2dGetVelocity::~Rigidbody2dGetVelocity() = default;

void Rigidbody2dGetVelocity::RestoreDefaults()
{
    gameObject = nullptr;
    vector = nullptr;
    x = nullptr;
    y = nullptr;
    // World is the reset value, so the velocity is stored as the body reports it unless Self is
    // chosen.
    space = QuarnEngine::Space::World;
    everyFrame = false;
}

void Rigidbody2dGetVelocity::Enter()
{
    CacheRigidbody2d(ResolveTarget(*this, gameObject.Get()));
    EnterOnceOrEveryFrame(*this, everyFrame, [this] { StoreVelocity(); });
}

void Rigidbody2dGetVelocity::Tick() { StoreVelocity(); }

void Rigidbody2dGetVelocity::StoreVelocity()
{
    QuarnEngine::Rigidbody2D* body = LiveBody();
    // Returning before any Store keeps the three outputs at their last readings together.
    if (body == nullptr)
        return;
    QuarnEngine::Vector2 velocity = body->get_velocity();
    if (space == QuarnEngine::Space::Self)
    {
        // The transform works in 3D, so the velocity is lifted with z at 0. A direction is rotated
        // without being moved or scaled: for a body turned 90 degrees counterclockwise, a world
        // velocity of (0, 5) becomes (5, 0).
        const QuarnEngine::Vector3 local = body->get_transform()->InverseTransformDirection(QuarnEngine::Vector3(velocity.x, velocity.y, 0.0f));
        // Drops z again. For a body turned about the z axis alone nothing is lost, but a tilt
        // about x or y moves part of the velocity into z.
        velocity = QuarnEngine::Vector2(local.x, local.y);
    }
    Store(vector, velocity);
    Store(x, velocity.x);
    Store(y, velocity.y);
}

Rigidbody2dSwitchTest::~Rigidbody2dSwitchTest() = default;

void Rigidbody2dSwitchTest::RestoreDefaults()
{
    gameObject = nullptr;
    trueEvent = nullptr;
    falseEvent = nullptr;
    store = nullptr;
    everyFrame = false;
}

// Shared by the three tests; which switch is read is settled by the virtual ReadSwitch once Test
// runs.
void Rigidbody2dSwitchTest::Enter()
{
    CacheRigidbody2d(ResolveTarget(*this, gameObject.Get()));
    EnterOnceOrEveryFrame(*this, everyFrame, [this] { Test(); });
}

void Rigidbody2dSwitchTest::Tick() { Test(); }

void Rigidbody2dSwitchTest::Test()
{
    QuarnEngine::Rigidbody2D* body = LiveBody();
    // Neither event is raised without a body, so a state that waits for one of them stays where it
    // is.
    if (body == nullptr)
        return;
    const bool value = ReadSwitch(*body);
    // Stored ahead of the event, so that whatever reacts to the event already finds the new value
    // in the variable.
    Store(store, value);
    RaiseInMachine(*this, value ? trueEvent.Get() : falseEvent.Get());
}

Rigidbody2dIsFixedAngle::~Rigidbody2dIsFixedAngle() = default;
// The tests supply the reading alone; caching, storing and raising the event come from
// Rigidbody2dSwitchTest.
bool Rigidbody2dIsFixedAngle::ReadSwitch(QuarnEngine::Rigidbody2D& body) { return body.FixedAngleOfBody(); }
Rigidbody2dIsKinematic::~Rigidbody2dIsKinematic() = default;
bool Rigidbody2dIsKinematic::ReadSwitch(QuarnEngine::Rigidbody2D& body) { return body.get_isKinematic(); }
Rigidbody2dIsSleeping::~Rigidbody2dIsSleeping() = default;
bool Rigidbody2dIsSleeping::ReadSwitch(QuarnEngine::Rigidbody2D& body) { return body.IsSleeping(); }

Physics2dSetGravity::~Physics2dSetGravity() = default;

void Physics2dSetGravity::RestoreDefaults()
{
    vector = nullptr;
    // None marks an axis as not given, so after a reset neither axis overrides the vector.
    x = NoneOf<FsmFloat>();
    y = NoneOf<FsmFloat>();
    everyFrame = false;
}

void Physics2dSetGravity::Enter()
{
    EnterOnceOrEveryFrame(*this, everyFrame, [this] { SetGravity(); });
}

void Physics2dSetGravity::Tick() { SetGravity(); }

void Physics2dSetGravity::SetGravity()
{
    // Starts from zero when no vector is given, not from the current gravity. With no vector, x at
    // None and y at -5 the result is (0, -5), whatever the sideways gravity was before.
    QuarnEngine::Vector2 gravity = IsGiven(vector.Get()) ? vector->ReadValue() : QuarnEngine::Vector2(0.0f, 0.0f);
    // The axes are applied after the vector so that they win: a vector of (1, -10) with x at 3
    // gives (3, -10).
    if (IsGiven(x.Get()))
        gravity.x = x->ReadValue();
    if (IsGiven(y.Get()))
        gravity.y = y->ReadValue();
    QuarnEngine::Physics2D::INTERNAL_set_gravity(gravity);
}

Rigidbody2dSetGravityScale::~Rigidbody2dSetGravityScale() = default;

void Rigidbody2dSetGravityScale::RestoreDefaults()
{
    gameObject = nullptr;
    gravityScale = FsmFloat::FromFloat(1.0f);
}

void Rigidbody2dSetGravityScale::Enter()
{
    // The fallback of 1 equals the reset value, so an absent variable acts like an untouched
    // setting.
    if (const scripting::Ref<QuarnEngine::Rigidbody2D> body = BodyActionBodyOf(*this, gameObject.Get()))
        body->set_gravityScale(ValueOr(gravityScale, 1.0f));
    MarkFinished();
}

Rigidbody2dSetFixedAngle::~Rigidbody2dSetFixedAngle() = default;

void Rigidbody2dSetFixedAngle::RestoreDefaults()
{
    gameObject = nullptr;
    isFixedAngle = FsmBool::FromBool(false);
}

void Rigidbody2dSetFixedAngle::Enter()
{
    // An absent variable counts as false and therefore frees the rotation; it does not leave the
    // switch alone.
    if (const scripting::Ref<QuarnEngine::Rigidbody2D> body = BodyActionBodyOf(*this, gameObject.Get()))
        body->SetFixedAngleOfBody(ValueOr(isFixedAngle, false));
    MarkFinished();
}

Rigidbody2dSetKinematic::~Rigidbody2dSetKinematic() = default;

void Rigidbody2dSetKinematic::RestoreDefaults()
{
    gameObject = nullptr;
    isKinematic = FsmBool::FromBool(false);
}

void Rigidbody2dSetKinematic::Enter()
{
    // As with the fixed angle, an absent variable writes false, which hands the body back to the
    // physics simulation.
    if (const scripting::Ref<QuarnEngine::Rigidbody2D> body = BodyActionBodyOf(*this, gameObject.Get()))
        body->set_isKinematic(ValueOr(isKinematic, false));
    MarkFinished();
}

Rigidbody2dSetMass::~Rigidbody2dSetMass() = default;

void Rigidbody2dSetMass::RestoreDefaults()
{
    gameObject = nullptr;
    mass = FsmFloat::FromFloat(1.0f);
}

void Rigidbody2dSetMass::Enter()
{
    // Falls back to 1, the reset value, and not to the body's present mass.
    if (const scripting::Ref<QuarnEngine::Rigidbody2D> body = BodyActionBodyOf(*this, gameObject.Get()))
        body->set_mass(ValueOr(mass, 1.0f));
    MarkFinished();
}

Rigidbody2dSetVelocity::~Rigidbody2dSetVelocity() = default;

void Rigidbody2dSetVelocity::RestoreDefaults()
{
    gameObject = nullptr;
    vector = nullptr;
    // Both axes start at None and the vector at null, so a freshly reset action writes the body's
    // own velocity back and changes nothing.
    x = NoneOf<FsmFloat>();
    y = NoneOf<FsmFloat>();
    everyFrame = false;
}

// Needed for the repeated write in FixedTick; the request is made on load, whatever everyFrame
// says.
void Rigidbody2dSetVelocity::AfterLoad() { BodyActionRequestFixedTicks(*this); }

void Rigidbody2dSetVelocity::Enter()
{
    CacheRigidbody2d(ResolveTarget(*this, gameObject.Get()));
    // Writes at once on entry, so the new velocity does not wait for the next fixed step.
    SetVelocity();
    if (!everyFrame)
        MarkFinished();
}

void Rigidbody2dSetVelocity::FixedTick()
{
    SetVelocity();
    // Repeats the check made in Enter, so a fixed step that still reaches an action set to act
    // once finishes it, and so does switching everyFrame off while it runs.
    if (!everyFrame)
        MarkFinished();
}

void Rigidbody2dSetVelocity::SetVelocity()
{
    QuarnEngine::Rigidbody2D* body = LiveBody();
    if (body == nullptr)
        return;
    // Falls back to the current velocity, unlike the gravity action, which falls back to zero.
    // With the body at (2, -3), no vector, x at 5 and y at None, the result is (5, -3).
    QuarnEngine::Vector2 velocity = IsGiven(vector.Get()) ? vector->ReadValue() : body->get_velocity();
    if (IsGiven(x.Get()))
        velocity.x = x->ReadValue();
    if (IsGiven(y.Get()))
        velocity.y = y->ReadValue();
    // One write after both overrides, so the body never receives a half-built velocity.
    body->set_velocity(velocity);
}

Rigidbody2dSleep::~Rigidbody2dSleep() = default;

void Rigidbody2dSleep::RestoreDefaults() { gameObject = nullptr; }

void Rigidbody2dSleep::Enter()
{
    if (const scripting::Ref<QuarnEngine::Rigidbody2D> body = BodyActionBodyOf(*this, gameObject.Get()))
        body->Sleep();
    MarkFinished();
}

Rigidbody2dWakeUp::~Rigidbody2dWakeUp() = default;

void Rigidbody2dWakeUp::RestoreDefaults() { gameObject = nullptr; }

void Rigidbody2dWakeUp::Enter()
{
    if (const scripting::Ref<QuarnEngine::Rigidbody2D> body = BodyActionBodyOf(*this, gameObject.Get()))
        body->WakeUp();
    MarkFinished();
}

Physics2dWakeAll::~Physics2dWakeAll() = default;

// The array from the last search is not cleared here; WakeAll replaces it before using it.
void Physics2dWakeAll::RestoreDefaults() { everyFrame = false; }

void Physics2dWakeAll::Enter()
{
    EnterOnceOrEveryFrame(*this, everyFrame, [this] { WakeAll(); });
}

void Physics2dWakeAll::Tick() { WakeAll(); }

void Physics2dWakeAll::WakeAll()
{
    // Assigned to the field before the loop reads it, so the loop works on this step's result. The
    // field keeps the array referenced until the next search.
    bodies = QuarnEngine::Object::FindObjectsOfType<QuarnEngine::Rigidbody2D>();
    if (!bodies)
        return;
    // Entries are tested one by one, so a body that is no longer alive is passed over and the rest
    // are still woken.
    for (int32_t i = 0; i < bodies->Length(); ++i)
        if (QuarnEngine::Object::OperatorBool(scripting::Ref<QuarnEngine::Object>((*bodies)[i].Get())))
            (*bodies)[i]->WakeUp();
}
} // namespace Quarn::StateMachine::Actions

// A registration names the same field list as the class declaration, along with the script base,
// so a change of list or base has to be made in both places. The switch tests at the end use the
// sharing form: it takes their empty list and the shared one, and names Rigidbody2dCachedAction as
// the base, because Rigidbody2dSwitchTest is no script class.
PHYSICS_2D_REGISTER_ACTION_AS(Rigidbody2dAddTorque, RIGIDBODY_2D_ADD_TORQUE_FIELDS, Actions::Rigidbody2dCachedAction, Actions::kPhysics2dCategory,
                             "Adds a 2d torque (rotational force) to a Game Object.")
PHYSICS_2D_REGISTER_ACTION_AS(Rigidbody2dGetMass, RIGIDBODY_2D_GET_MASS_FIELDS, FsmAction, Actions::kPhysics2dCategory,
                             "Gets the Mass of a Game Object's Rigid Body 2D.")
PHYSICS_2D_REGISTER_ACTION_AS(Rigidbody2dGetSpeed, RIGIDBODY_2D_GET_SPEED_FIELDS, Actions::Rigidbody2dCachedAction, Actions::kPhysics2dCategory,
                             "Gets the 2d Speed of a Game Object and stores it in a Float Variable.")
PHYSICS_2D_REGISTER_ACTION_AS(Rigidbody2dGetVelocity, RIGIDBODY_2D_GET_VELOCITY_FIELDS, Actions::Rigidbody2dCachedAction, Actions::kPhysics2dCategory,
                             "Gets the 2d Velocity of a Game Object and stores it in a Vector2 Variable or each Axis in a Float Variable.")
PHYSICS_2D_REGISTER_ACTION_AS(Rigidbody2dSetGravityScale, RIGIDBODY_2D_SET_GRAVITY_SCALE_FIELDS, FsmAction, Actions::kPhysics2dCategory,
                             "Sets the gravity scale of a Game Object's Rigid Body 2D.")
PHYSICS_2D_REGISTER_ACTION_AS(Rigidbody2dSetFixedAngle, RIGIDBODY_2D_SET_FIXED_ANGLE_FIELDS, FsmAction, Actions::kPhysics2dCategory,
                             "Controls whether the rigid body 2D should be prevented from rotating.")
PHYSICS_2D_REGISTER_ACTION_AS(Rigidbody2dSetKinematic, RIGIDBODY_2D_SET_KINEMATIC_FIELDS, FsmAction, Actions::kPhysics2dCategory,
                             "Controls whether 2D physics affects the Game Object.")
PHYSICS_2D_REGISTER_ACTION_AS(Rigidbody2dSetMass, RIGIDBODY_2D_SET_MASS_FIELDS, FsmAction, Actions::kPhysics2dCategory, "Sets the Mass of a Game Object's Rigid Body 2D.")
PHYSICS_2D_REGISTER_ACTION_AS(Rigidbody2dSetVelocity, RIGIDBODY_2D_SET_VELOCITY_FIELDS, Actions::Rigidbody2dCachedAction, Actions::kPhysics2dCategory,
                             "Sets the 2d Velocity of a Game Object. To leave any axis unchanged, set variable to 'None'.")
PHYSICS_2D_REGISTER_ACTION_AS(Rigidbody2dSleep, RIGIDBODY_2D_TARGET_ONLY_FIELDS, FsmAction, Actions::kPhysics2dCategory, "Forces a Game Object's Rigid Body 2D to Sleep at least one frame.")
PHYSICS_2D_REGISTER_ACTION_AS(Rigidbody2dWakeUp, RIGIDBODY_2D_TARGET_ONLY_FIELDS, FsmAction, Actions::kPhysics2dCategory, "Forces a Game Object's Rigid Body 2D to wake up.")
PHYSICS_2D_REGISTER_ACTION_AS(Physics2dSetGravity, PHYSICS_2D_SET_GRAVITY_FIELDS, FsmAction, Actions::kPhysics2dCategory, "Sets the gravity vector of the 2D physics world.")
PHYSICS_2D_REGISTER_ACTION_AS(Physics2dWakeAll, PHYSICS_2D_WAKE_ALL_FIELDS, FsmAction, Actions::kPhysics2dCategory, "Wakes up all 2D rigid bodies in the scene.")
FSM_REGISTER_ACTION_SHARING(FsmStoredNames::kAddOnActionsLibrary, Rigidbody2dIsFixedAngle, RIGIDBODY_2D_NO_FIELDS, RIGIDBODY_2D_SWITCH_TEST_FIELDS,
                            Actions::Rigidbody2dCachedAction, Actions::kPhysics2dCategory, "Is the rigidbody2D constrained from rotating?")
FSM_REGISTER_ACTION_SHARING(FsmStoredNames::kAddOnActionsLibrary, Rigidbody2dIsKinematic, RIGIDBODY_2D_NO_FIELDS, RIGIDBODY_2D_SWITCH_TEST_FIELDS,
                            Actions::Rigidbody2dCachedAction, Actions::kPhysics2dCategory, "Tests if a Game Object's Rigid Body 2D is Kinematic.")
FSM_REGISTER_ACTION_SHARING(FsmStoredNames::kAddOnActionsLibrary, Rigidbody2dIsSleeping, RIGIDBODY_2D_NO_FIELDS, RIGIDBODY_2D_SWITCH_TEST_FIELDS,
                            Actions::Rigidbody2dCachedAction, Actions::kPhysics2dCategory, "Tests if a Game Object's Rigid Body 2D is sleeping.")
