/*
 * Lets a state machine push, read, switch and wake 2D rigid bodies, set the 2D world's gravity,
 * lead a moving target and move a 3D body. A field list macro describes an action's settings; the
 * class declaration takes the list, and the registration takes it again. Most actions that can
 * repeat resolve their target in Enter, keep its body through Rigidbody2dCachedAction and reuse it
 * in Tick or FixedTick. The one-shot actions look the body up in Enter and finish there. Actions
 * that drive a body's motion repeat in the fixed step, while those that read it repeat in the
 * frame step.
 */
#pragma once
#include <cstdint>

#include "Scripts/Engine/Rigidbody.h"
#include "Scripts/Engine/Rigidbody2D.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/StateMachine/FsmAction.h"
#include "Scripts/StateMachine/FsmNamedEvent.h"
#include "Scripts/StateMachine/FsmOwnerOrObject.h"
#include "Scripts/StateMachine/FsmVariables.h"

// The 2D rigid body actions: forces, torque, velocity, mass and the body switches, sleeping and
// waking, the world's gravity, the intercept point of a projectile, and the 3D body's move in the
// fixed step.
namespace Quarn::StateMachine::Actions
{
// Empty on purpose: the cached body is declared by hand in the class, so it is not part of the
// described fields, yet the class still goes through the same declaration macro as the others.
#define RIGIDBODY_2D_CACHED_ACTION_FIELDS(FIELD)

// The base of the actions that keep the 2D rigid body of their target. The cached body is run-time
// state: an entry whose target is absent keeps the body of an earlier entry.
class Rigidbody2dCachedAction : public FsmAction
{
    // The list expands to no fields here, so a derived action's own list holds all of its
    // described settings.
    SCRIPT_DECLARE_FIELDS(Rigidbody2dCachedAction, RIGIDBODY_2D_CACHED_ACTION_FIELDS);
    // Pure virtual to keep the class abstract, as it has no other pure virtual method. It still
    // needs a definition, because the destructors of derived classes call it.
    ~Rigidbody2dCachedAction() override = 0;

    // With an object: caches its 2D rigid body, warning with the object's name when it has none.
    // Without one nothing changes.
    void CacheRigidbody2d(const scripting::Ref<QuarnEngine::GameObject>& gameObject);
    // Ends in a colon and a space so that the object's name can follow directly.
    static constexpr const char* kMissingBodyText = "Missing Rigidbody2D on: ";

protected:
    Rigidbody2dCachedAction() = default;
    // The cached body when it is alive, else null.
    QuarnEngine::Rigidbody2D* LiveBody() const;

    // Set through CacheRigidbody2d in Enter and used in later steps. The body can be destroyed
    // between two steps while this reference stays non-null, so read it through LiveBody and not
    // directly.
    scripting::Ref<QuarnEngine::Rigidbody2D> rigidbody2d;
};

// The initial space is Self, which makes the force a relative one, so atPosition has no effect
// until space is switched to World. The entries leave the fourth argument blank where a field has
// no initial value.
#define RIGIDBODY_2D_ADD_FORCE_FIELDS(FIELD)                                                                                                                   \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmTooltipAttribute>("The GameObject to apply the force to.")) \
    FIELD(public, QuarnEngine::ForceMode2D, forceMode, QuarnEngine::ForceMode2D::Force, .Attr<FsmTooltipAttribute>("Option for applying the force."))                  \
    FIELD(public, QuarnEngine::Space, space, QuarnEngine::Space::Self, .Attr<FsmTooltipAttribute>("Apply the force in world or local space."))                          \
    FIELD(public, scripting::Ref<FsmVector2>, atPosition, , .Attr<FsmUiHintAttribute>(FsmUiHint::Variable).Attr<FsmTooltipAttribute>("Optionally apply the force at a world position.")) \
    FIELD(public, scripting::Ref<FsmVector2>, vector, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmTooltipAttribute>("A Vector2 force to add. Optionally override any axis with the X, Y parameters.")) \
    FIELD(public, scripting::Ref<FsmFloat>, x, , .Attr<FsmTooltipAttribute>("Force along the X axis. To leave unchanged, set to 'None'."))                            \
    FIELD(public, scripting::Ref<FsmFloat>, y, , .Attr<FsmTooltipAttribute>("Force along the Y axis. To leave unchanged, set to 'None'."))                            \
    FIELD(public, scripting::Ref<FsmVector3>, vector3, , .Attr<FsmTooltipAttribute>("A Vector3 force to add; z is ignored."))                                          \
    FIELD(public, bool, everyFrame, false, .Attr<FsmTooltipAttribute>("Repeat every fixed step."))

// Adds a 2D force to the target's body in Enter and, with everyFrame, in every fixed step. A relative
// force (space other than 0) ignores atPosition.
class Rigidbody2dAddForce : public Rigidbody2dCachedAction
{
    SCRIPT_DECLARE_FIELDS(Rigidbody2dAddForce, RIGIDBODY_2D_ADD_FORCE_FIELDS);
    ~Rigidbody2dAddForce() override;
    void RestoreDefaults() override;
    void AfterLoad() override;
    void Enter() override;
    void FixedTick() override;

private:
    void ApplyForce();
};

// The countdown entry passes four arguments where the others pass five, so a macro supplied as
// FIELD has to accept both forms. It is private and carries no tooltip, being working state and
// not a setting.
#define RIGIDBODY_2D_INTERCEPT_POINT_FIELDS(FIELD)                                                                                                              \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmTooltipAttribute>("The object firing the projectile.")) \
    FIELD(public, scripting::Ref<FsmGameObject>, target, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmTooltipAttribute>("The target to lead; it needs a Rigidbody2D.")) \
    FIELD(public, scripting::Ref<FsmVector3>, storeResult, , .Attr<FsmUiHintAttribute>(FsmUiHint::Variable).Attr<FsmTooltipAttribute>("The intercept position.")) \
    FIELD(public, scripting::Ref<FsmFloat>, projectileSpeed, , .Attr<FsmTooltipAttribute>("The speed of the projectile."))                                          \
    FIELD(public, scripting::Ref<FsmFloat>, multiplier, , .Attr<FsmTooltipAttribute>("Scales the target's velocity in the prediction."))                            \
    FIELD(public, scripting::Ref<FsmInteger>, frequency, , .Attr<FsmTooltipAttribute>("How often to process. 0 = do once; 1 = every frame; 2 = every other frame.")) \
    FIELD(private, int32_t, countdown, 0)

// Predicts where a projectile of the given speed meets the moving target, in three refinement passes.
class Rigidbody2dInterceptPoint : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(Rigidbody2dInterceptPoint, RIGIDBODY_2D_INTERCEPT_POINT_FIELDS);
    ~Rigidbody2dInterceptPoint() override;
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;

private:
    void Predict();
};

// Here everyFrame starts as true, unlike the same switch elsewhere in this header, so a newly
// added action keeps moving the body until its state is left. The cached body is a 3D Rigidbody
// and sits in the list itself, since Rigidbody2dCachedAction can hold a 2D one only.
#define RIGIDBODY_MOVE_POSITION_FIELDS(FIELD)                                                                                                             \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmTooltipAttribute>("The object with the Rigidbody.")) \
    FIELD(public, scripting::Ref<FsmVector3>, position, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmTooltipAttribute>("The position to move to."))            \
    FIELD(public, bool, everyFrame, true, .Attr<FsmTooltipAttribute>("Repeat every fixed step."))                                                              \
    FIELD(private, scripting::Ref<QuarnEngine::Rigidbody>, cachedRigidbody, )

// Moves the target's 3D rigid body to the position in the fixed step.
class RigidbodyMovePosition : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(RigidbodyMovePosition, RIGIDBODY_MOVE_POSITION_FIELDS);
    ~RigidbodyMovePosition() override;
    void RestoreDefaults() override;
    void AfterLoad() override;
    void Enter() override;
    void FixedTick() override;

    // Two texts keep the two failures apart: no object to work on, and an object that lacks the 3D
    // body.
    static constexpr const char* kMissingObjectText = "Missing GameObject.";
    static constexpr const char* kMissingBodyText = "Missing Rigidbody component.";
};

// An absent torque counts as 0 when it is applied, so a freshly reset action turns nothing until a
// value is set.
#define RIGIDBODY_2D_ADD_TORQUE_FIELDS(FIELD)                                                                                                           \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmTooltipAttribute>("The GameObject to add torque to.")) \
    FIELD(public, scripting::Ref<FsmFloat>, torque, , .Attr<FsmTooltipAttribute>("Torque"))                                                                    \
    FIELD(public, bool, everyFrame, false, .Attr<FsmTooltipAttribute>("Repeat every fixed step."))

// Adds torque to the target's body in Enter and, with everyFrame, in every fixed step.
class Rigidbody2dAddTorque : public Rigidbody2dCachedAction
{
    SCRIPT_DECLARE_FIELDS(Rigidbody2dAddTorque, RIGIDBODY_2D_ADD_TORQUE_FIELDS);
    ~Rigidbody2dAddTorque() override;
    void RestoreDefaults() override;
    // Asks the owning machine for fixed updates, which FixedTick depends on. An action that
    // repeats in the fixed step needs this; those that repeat in Tick do not override it.
    void AfterLoad() override;
    void Enter() override;
    // Does not look at everyFrame itself. It relies on Enter having finished the action when the
    // switch is off.
    void FixedTick() override;

private:
    // The step shared by Enter and FixedTick. Without a live body it does nothing, so a target
    // destroyed midway stops receiving torque without an error.
    void AddTorque();
};

// There is no everyFrame switch, so the stored mass is a snapshot taken on entry and does not
// follow later changes.
#define RIGIDBODY_2D_GET_MASS_FIELDS(FIELD)                                                                                                             \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmTooltipAttribute>("The GameObject with a Rigidbody2D.")) \
    FIELD(public, scripting::Ref<FsmFloat>, storeResult, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmUiHintAttribute>(FsmUiHint::Variable).Attr<FsmTooltipAttribute>("Store the mass."))

// Looks the body up in Enter and finishes in the same call, so nothing needs caching. When the
// target has no live body, storeResult keeps whatever it held before.
class Rigidbody2dGetMass : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(Rigidbody2dGetMass, RIGIDBODY_2D_GET_MASS_FIELDS);
    ~Rigidbody2dGetMass() override;
    void RestoreDefaults() override;
    void Enter() override;
};

// The stored speed is a length, so it is never negative and says nothing of the direction. Use the
// velocity action below when the direction matters.
#define RIGIDBODY_2D_GET_SPEED_FIELDS(FIELD)                                                                                                            \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmTooltipAttribute>("The GameObject with a Rigidbody2D.")) \
    FIELD(public, scripting::Ref<FsmFloat>, storeResult, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmUiHintAttribute>(FsmUiHint::Variable).Attr<FsmTooltipAttribute>("Store the speed.")) \
    FIELD(public, bool, everyFrame, false, .Attr<FsmTooltipAttribute>("Repeat every frame."))

// Caches the body in Enter and samples it in Tick. Because it repeats with the frame and not with
// the fixed step, it has no need to request fixed updates.
class Rigidbody2dGetSpeed : public Rigidbody2dCachedAction
{
    SCRIPT_DECLARE_FIELDS(Rigidbody2dGetSpeed, RIGIDBODY_2D_GET_SPEED_FIELDS);
    ~Rigidbody2dGetSpeed() override;
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;

private:
    // Leaves the variable untouched when the body is gone, so a reader then sees the last speed
    // that was stored.
    void StoreSpeed();
};

// The vector and the two floats receive the same reading, whole and by axis, after any change of
// axes. The space applies to all three outputs alike.
#define RIGIDBODY_2D_GET_VELOCITY_FIELDS(FIELD)                                                                                                         \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmTooltipAttribute>("The GameObject with a Rigidbody2D.")) \
    FIELD(public, scripting::Ref<FsmVector2>, vector, , .Attr<FsmUiHintAttribute>(FsmUiHint::Variable).Attr<FsmTooltipAttribute>("Store the velocity.")) \
    FIELD(public, scripting::Ref<FsmFloat>, x, , .Attr<FsmUiHintAttribute>(FsmUiHint::Variable).Attr<FsmTooltipAttribute>("Store the x velocity."))          \
    FIELD(public, scripting::Ref<FsmFloat>, y, , .Attr<FsmUiHintAttribute>(FsmUiHint::Variable).Attr<FsmTooltipAttribute>("Store the y velocity."))          \
    FIELD(public, QuarnEngine::Space, space, QuarnEngine::Space::World, .Attr<FsmTooltipAttribute>("World or the body's local axes."))                         \
    FIELD(public, bool, everyFrame, false, .Attr<FsmTooltipAttribute>("Repeat every frame."))

// Reads the velocity in world axes or, with space set to Self, turned into the axes of the body's
// transform. Like the speed action it repeats in Tick and keeps its last results when the body is
// lost.
class Rigidbody2dGetVelocity : public Rigidbody2dCachedAction
{
    SCRIPT_DECLARE_FIELDS(Rigidbody2dGetVelocity, RIGIDBODY_2D_GET_VELOCITY_FIELDS);
    ~Rigidbody2dGetVelocity() override;
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;

private:
    // Reads the body once and fills all outputs from that reading, so they agree with one another
    // within a step.
    void StoreVelocity();
};

// Held apart from the tests' own lists so that the three tests can share one set of settings. A
// field added here reaches all of them, through this class and through their registrations.
#define RIGIDBODY_2D_SWITCH_TEST_FIELDS(FIELD)                                                                                                          \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmTooltipAttribute>("The GameObject with a Rigidbody2D.")) \
    FIELD(public, scripting::Ref<FsmNamedEvent>, trueEvent, , .Attr<FsmTooltipAttribute>("Event sent when true."))                                          \
    FIELD(public, scripting::Ref<FsmNamedEvent>, falseEvent, , .Attr<FsmTooltipAttribute>("Event sent when false."))                                        \
    FIELD(public, scripting::Ref<FsmBool>, store, , .Attr<FsmUiHintAttribute>(FsmUiHint::Variable).Attr<FsmTooltipAttribute>("Store the value."))           \
    FIELD(public, bool, everyFrame, false, .Attr<FsmTooltipAttribute>("Repeat every frame."))

// The body switch tests' shared body: read the switch, store it, raise trueEvent or falseEvent on
// every test. No script class: each test registers these fields and derives, as a script class,
// from Rigidbody2dCachedAction.
class Rigidbody2dSwitchTest : public Rigidbody2dCachedAction
{
    // The shared form of the declaration is used because this class is not registered as an action
    // itself, while its fields still have to be available to the tests that are.
    SCRIPT_DECLARE_SHARED_FIELDS(Rigidbody2dSwitchTest, RIGIDBODY_2D_SWITCH_TEST_FIELDS);
    ~Rigidbody2dSwitchTest() override = 0;
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;

protected:
    Rigidbody2dSwitchTest() = default;
    // The one part a test has to supply. Test calls it with a body it has just found alive, so an
    // override takes a reference and needs no null check of its own.
    virtual bool ReadSwitch(QuarnEngine::Rigidbody2D& body) = 0;

private:
    // Stores the value before raising the event. Without a live body it does neither, so a missing
    // target counts as no answer and not as false.
    void Test();
};

// For tests that add no settings of their own; their registrations pass it together with
// RIGIDBODY_2D_SWITCH_TEST_FIELDS.
#define RIGIDBODY_2D_NO_FIELDS(FIELD)

// Answers whether the body is kept from rotating, the same switch that Rigidbody2dSetFixedAngle
// writes.
class Rigidbody2dIsFixedAngle : public Rigidbody2dSwitchTest
{
    SCRIPT_DECLARE_FIELDS(Rigidbody2dIsFixedAngle, RIGIDBODY_2D_NO_FIELDS);
    ~Rigidbody2dIsFixedAngle() override;

protected:
    bool ReadSwitch(QuarnEngine::Rigidbody2D& body) override;
};

// Reads the flag that Rigidbody2dSetKinematic writes.
class Rigidbody2dIsKinematic : public Rigidbody2dSwitchTest
{
    SCRIPT_DECLARE_FIELDS(Rigidbody2dIsKinematic, RIGIDBODY_2D_NO_FIELDS);
    ~Rigidbody2dIsKinematic() override;

protected:
    bool ReadSwitch(QuarnEngine::Rigidbody2D& body) override;
};

// The answer can change without any action here, as the physics engine puts resting bodies to
// sleep and wakes them on contact. With everyFrame on, the matching event is raised in each frame,
// not just when the answer changes.
class Rigidbody2dIsSleeping : public Rigidbody2dSwitchTest
{
    SCRIPT_DECLARE_FIELDS(Rigidbody2dIsSleeping, RIGIDBODY_2D_NO_FIELDS);
    ~Rigidbody2dIsSleeping() override;

protected:
    bool ReadSwitch(QuarnEngine::Rigidbody2D& body) override;
};

// The axis fields win over the vector. An axis given by neither ends up as 0, not as the gravity
// in force at the time.
#define PHYSICS_2D_SET_GRAVITY_FIELDS(FIELD)                                                                                                            \
    FIELD(public, scripting::Ref<FsmVector2>, vector, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmTooltipAttribute>("Gravity as Vector2."))                \
    FIELD(public, scripting::Ref<FsmFloat>, x, , .Attr<FsmTooltipAttribute>("Override the x value of the gravity."))                                        \
    FIELD(public, scripting::Ref<FsmFloat>, y, , .Attr<FsmTooltipAttribute>("Override the y value of the gravity."))                                        \
    FIELD(public, bool, everyFrame, false, .Attr<FsmTooltipAttribute>("Repeat every frame."))

// Works on the whole 2D world and so has no target and caches no body. The new gravity outlasts
// the state: nothing here puts the earlier value back on leaving it.
class Physics2dSetGravity : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(Physics2dSetGravity, PHYSICS_2D_SET_GRAVITY_FIELDS);
    ~Physics2dSetGravity() override;
    void RestoreDefaults() override;
    void Enter() override;
    // Writes gravity again in each frame while the action runs, which picks up changes in the
    // variables and overrides a value set elsewhere in the meantime.
    void Tick() override;

private:
    void SetGravity();
};

// Both the reset value and the fallback for an absent variable are 1, which leaves the world's
// gravity at its normal strength for the body.
#define RIGIDBODY_2D_SET_GRAVITY_SCALE_FIELDS(FIELD)                                                                                                    \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmTooltipAttribute>("The GameObject with a Rigidbody2D.")) \
    FIELD(public, scripting::Ref<FsmFloat>, gravityScale, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmTooltipAttribute>("The gravity scale effect."))

// Scales the world's gravity for one body: with gravity (0, -10), a scale of 0.5 pulls it at -5
// and a scale of 0 lets it float. It is set once in Enter and stays on the body afterwards.
class Rigidbody2dSetGravityScale : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(Rigidbody2dSetGravityScale, RIGIDBODY_2D_SET_GRAVITY_SCALE_FIELDS);
    ~Rigidbody2dSetGravityScale() override;
    void RestoreDefaults() override;
    void Enter() override;
};

#define RIGIDBODY_2D_SET_FIXED_ANGLE_FIELDS(FIELD)                                                                                                      \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmTooltipAttribute>("The GameObject with a Rigidbody2D.")) \
    FIELD(public, scripting::Ref<FsmBool>, isFixedAngle, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmTooltipAttribute>("The fixed-angle flag."))

// Writes the switch once in Enter; true stops the body from rotating, and the reset value false
// lets it turn. The setting stays on the body after the action has finished.
class Rigidbody2dSetFixedAngle : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(Rigidbody2dSetFixedAngle, RIGIDBODY_2D_SET_FIXED_ANGLE_FIELDS);
    ~Rigidbody2dSetFixedAngle() override;
    void RestoreDefaults() override;
    void Enter() override;
};

#define RIGIDBODY_2D_SET_KINEMATIC_FIELDS(FIELD)                                                                                                        \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmTooltipAttribute>("The GameObject with a Rigidbody2D.")) \
    FIELD(public, scripting::Ref<FsmBool>, isKinematic, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmTooltipAttribute>("The kinematic flag."))

// With true the body no longer answers to forces, torque or gravity, so the force and torque
// actions above have no visible effect on it until the flag is cleared again.
class Rigidbody2dSetKinematic : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(Rigidbody2dSetKinematic, RIGIDBODY_2D_SET_KINEMATIC_FIELDS);
    ~Rigidbody2dSetKinematic() override;
    void RestoreDefaults() override;
    void Enter() override;
};

#define RIGIDBODY_2D_SET_MASS_FIELDS(FIELD)                                                                                                             \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmTooltipAttribute>("The GameObject with a Rigidbody2D.")) \
    FIELD(public, scripting::Ref<FsmFloat>, mass, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmTooltipAttribute>("The mass."))

// Writes the mass once in Enter, with 1 standing in for an absent variable. The mass decides how
// strongly a force acts: a force of 10 accelerates a body of mass 2 by 5.
class Rigidbody2dSetMass : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(Rigidbody2dSetMass, RIGIDBODY_2D_SET_MASS_FIELDS);
    ~Rigidbody2dSetMass() override;
    void RestoreDefaults() override;
    void Enter() override;
};

// Here None has a meaning of its own: an axis left at None keeps the body's present velocity when
// no vector is given, and the vector's value when one is.
#define RIGIDBODY_2D_SET_VELOCITY_FIELDS(FIELD)                                                                                                         \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmTooltipAttribute>("The GameObject with a Rigidbody2D.")) \
    FIELD(public, scripting::Ref<FsmVector2>, vector, , .Attr<FsmTooltipAttribute>("A Vector2 velocity. Optionally override any axis with the X, Y parameters.")) \
    FIELD(public, scripting::Ref<FsmFloat>, x, , .Attr<FsmTooltipAttribute>("Velocity along the X axis. To leave unchanged, set to 'None'."))               \
    FIELD(public, scripting::Ref<FsmFloat>, y, , .Attr<FsmTooltipAttribute>("Velocity along the Y axis. To leave unchanged, set to 'None'."))               \
    FIELD(public, bool, everyFrame, false, .Attr<FsmTooltipAttribute>("Repeat every fixed step."))

// Builds on the body's current velocity, so one axis can be driven while physics keeps control of
// the other, for example a steady walk along x with a free fall along y.
class Rigidbody2dSetVelocity : public Rigidbody2dCachedAction
{
    SCRIPT_DECLARE_FIELDS(Rigidbody2dSetVelocity, RIGIDBODY_2D_SET_VELOCITY_FIELDS);
    ~Rigidbody2dSetVelocity() override;
    void RestoreDefaults() override;
    void AfterLoad() override;
    void Enter() override;
    // Repeats the write in the fixed step, in time with the physics that would otherwise change
    // the velocity between writes.
    void FixedTick() override;

private:
    // Does nothing without a live body; the callers still decide whether the action finishes.
    void SetVelocity();
};

// Shared by the sleep and wake actions, which need nothing beyond a target. A field added here
// would appear in both.
#define RIGIDBODY_2D_TARGET_ONLY_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmTooltipAttribute>("The GameObject with a Rigidbody2D."))

// Puts the body to sleep once in Enter. It is not held there: a collision, a force or
// Rigidbody2dWakeUp can wake it again.
class Rigidbody2dSleep : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(Rigidbody2dSleep, RIGIDBODY_2D_TARGET_ONLY_FIELDS);
    ~Rigidbody2dSleep() override;
    void RestoreDefaults() override;
    void Enter() override;
};

// The counterpart of Rigidbody2dSleep for a single target; Physics2dWakeAll does the same for the
// bodies of the whole scene.
class Rigidbody2dWakeUp : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(Rigidbody2dWakeUp, RIGIDBODY_2D_TARGET_ONLY_FIELDS);
    ~Rigidbody2dWakeUp() override;
    void RestoreDefaults() override;
    void Enter() override;
};

// The bodies entry is private working state that holds the result of the latest scene search.
#define PHYSICS_2D_WAKE_ALL_FIELDS(FIELD)                                                  \
    FIELD(public, bool, everyFrame, false, .Attr<FsmTooltipAttribute>("Repeat every frame.")) \
    FIELD(private, scripting::Ref<scripting::Array<scripting::Ref<QuarnEngine::Rigidbody2D>>>, bodies, )

// Searches the scene anew in each step, so bodies created since the last one are included. The
// search grows with the scene, which makes everyFrame costly here.
class Physics2dWakeAll : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(Physics2dWakeAll, PHYSICS_2D_WAKE_ALL_FIELDS);
    ~Physics2dWakeAll() override;
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;

private:
    void WakeAll();
};
} // namespace Quarn::StateMachine::Actions
