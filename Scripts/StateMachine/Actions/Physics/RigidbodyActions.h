#pragma once
#include <cstdint>

#include "Scripts/Engine/Joint.h"
#include "Scripts/Engine/Rigidbody.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/StateMachine/Actions/Base/ActionDeclarations.h"
#include "Scripts/StateMachine/Actions/Base/ActionSteps.h"
#include "Scripts/StateMachine/Actions/Base/CachedComponentAction.h"
#include "Scripts/StateMachine/FsmAction.h"
#include "Scripts/StateMachine/FsmNamedEvent.h"
#include "Scripts/StateMachine/FsmOwnerOrObject.h"
#include "Scripts/StateMachine/FsmVariables.h"

// The 3D rigid bodies driven and read: forces, torque and explosions, velocity and speed, the world's
// gravity, mass, drag and the body's switches, sleeping and waking, and joints connected. The body of an
// action's target is kept by the cached-component base, which warns naming the object when it has none;
// the work is then skipped and the action finishes or repeats as it would.
namespace Quarn::StateMachine::Actions
{
using RigidbodyAction = CachedComponentAction<QuarnEngine::Rigidbody>;

// The operations of an action that works in the physics step: AfterLoad asks the machine for fixed
// steps, Enter works once (in whichever step the state was entered) and finishes unless everyFrame,
// and FixedTick works again.
#define PHYSICS_FIXED_STEP_ACTION_OPS \
    void RestoreDefaults() override;  \
    void AfterLoad() override;        \
    void Enter() override;            \
    void FixedTick() override;        \
                                      \
private:                              \
    void Work();                      \
                                      \
public:

// The marks of a parameter whose object must carry a rigid body (or a joint).
#define PHYSICS_NEEDS_BODY .Attr<FsmCheckForComponentAttribute>(scripting::ClassOf<QuarnEngine::Rigidbody>())
#define PHYSICS_NEEDS_JOINT .Attr<FsmCheckForComponentAttribute>(scripting::ClassOf<QuarnEngine::Joint>())
#define PHYSICS_BODY_TARGET(FIELD, ...) \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , FSM_REQUIRED PHYSICS_NEEDS_BODY __VA_ARGS__)
#define PHYSICS_FORCE_MODE_TIP "The type of force to apply. See Quarn Physics docs."
#define PHYSICS_EVERY_FRAME_TIP "Repeat every frame while the state is active."

// Forces

#define ADD_FORCE_FIELDS(FIELD)                                                                                                                      \
    PHYSICS_BODY_TARGET(FIELD, FSM_TIP("The GameObject to apply the force to."))                                                                     \
    FIELD(public, scripting::Ref<FsmVector3>, atPosition, , FSM_RESULT FSM_TIP("Optionally apply the force at a position on the object. This will also add some torque. The position is often returned from MousePick or GetCollisionInfo actions.")) \
    FIELD(public, scripting::Ref<FsmVector3>, vector, , FSM_RESULT FSM_TIP("A Vector3 force to add. Optionally override any axis with the X, Y, Z parameters.")) \
    FIELD(public, scripting::Ref<FsmFloat>, x, , FSM_TIP("Force along the X axis. To leave unchanged, set to 'None'."))                               \
    FIELD(public, scripting::Ref<FsmFloat>, y, , FSM_TIP("Force along the Y axis. To leave unchanged, set to 'None'."))                               \
    FIELD(public, scripting::Ref<FsmFloat>, z, , FSM_TIP("Force along the Z axis. To leave unchanged, set to 'None'."))                               \
    FIELD(public, QuarnEngine::Space, space, QuarnEngine::Space::World, FSM_TIP("Apply the force in world or local space."))                         \
    FIELD(public, QuarnEngine::ForceMode, forceMode, QuarnEngine::ForceMode::Force, FSM_TIP(PHYSICS_FORCE_MODE_TIP))                                 \
    FIELD(public, bool, everyFrame, false, FSM_TIP(PHYSICS_EVERY_FRAME_TIP))

// The force is vector (or, when vector is None, the three floats' own values) with each float that is
// not None put in its axis. A relative force (space other than world) ignores atPosition.
class AddForce : public RigidbodyAction
{
    SCRIPT_DECLARE_FIELDS(AddForce, ADD_FORCE_FIELDS);
    PHYSICS_FIXED_STEP_ACTION_OPS
};

#define ADD_TORQUE_FIELDS(FIELD)                                                                                                                     \
    PHYSICS_BODY_TARGET(FIELD, FSM_TIP("The GameObject to add torque to."))                                                                          \
    FIELD(public, scripting::Ref<FsmVector3>, vector, , FSM_RESULT FSM_TIP("A Vector3 torque. Optionally override any axis with the X, Y, Z parameters.")) \
    FIELD(public, scripting::Ref<FsmFloat>, x, , FSM_TIP("Torque around the X axis. To leave unchanged, set to 'None'."))                             \
    FIELD(public, scripting::Ref<FsmFloat>, y, , FSM_TIP("Torque around the Y axis. To leave unchanged, set to 'None'."))                             \
    FIELD(public, scripting::Ref<FsmFloat>, z, , FSM_TIP("Torque around the Z axis. To leave unchanged, set to 'None'."))                             \
    FIELD(public, QuarnEngine::Space, space, QuarnEngine::Space::World, FSM_TIP("Apply the force in world or local space."))                         \
    FIELD(public, QuarnEngine::ForceMode, forceMode, QuarnEngine::ForceMode::Force, FSM_TIP(PHYSICS_FORCE_MODE_TIP))                                 \
    FIELD(public, bool, everyFrame, false, FSM_TIP(PHYSICS_EVERY_FRAME_TIP))

// The torque is composed as AddForce composes its force.
class AddTorque : public RigidbodyAction
{
    SCRIPT_DECLARE_FIELDS(AddTorque, ADD_TORQUE_FIELDS);
    PHYSICS_FIXED_STEP_ACTION_OPS
};

#define PHYSICS_UPWARDS_MODIFIER_TIP                                                                                                          \
    "Applies the force as if it was applied from beneath the object. This is useful since explosions that throw things up instead of pushing " \
    "things to the side look cooler. A value of 2 will apply a force as if it is applied from 2 meters below while not changing the actual "  \
    "explosion position."

#define ADD_EXPLOSION_FORCE_FIELDS(FIELD)                                                                                                            \
    PHYSICS_BODY_TARGET(FIELD, FSM_TIP("The GameObject to add the explosion force to."))                                                             \
    FIELD(public, scripting::Ref<FsmVector3>, center, , FSM_REQUIRED FSM_TIP("The center of the explosion. Hint: this is often the position returned from a GetCollisionInfo action.")) \
    FIELD(public, scripting::Ref<FsmFloat>, force, , FSM_REQUIRED FSM_TIP("The strength of the explosion."))                                          \
    FIELD(public, scripting::Ref<FsmFloat>, radius, , FSM_REQUIRED FSM_TIP("The radius of the explosion. Force falls off linearly with distance."))   \
    FIELD(public, scripting::Ref<FsmFloat>, upwardsModifier, , FSM_TIP(PHYSICS_UPWARDS_MODIFIER_TIP))                                                 \
    FIELD(public, QuarnEngine::ForceMode, forceMode, QuarnEngine::ForceMode::Force, FSM_TIP(PHYSICS_FORCE_MODE_TIP))                                 \
    FIELD(public, bool, everyFrame, false, FSM_TIP(PHYSICS_EVERY_FRAME_TIP))

// One body pushed away from center, the push falling off linearly to nothing at radius. Without a
// center parameter nothing is pushed; a None center pushes from the point it holds.
class AddExplosionForce : public RigidbodyAction
{
    SCRIPT_DECLARE_FIELDS(AddExplosionForce, ADD_EXPLOSION_FORCE_FIELDS);
    PHYSICS_FIXED_STEP_ACTION_OPS
};

#define EXPLOSION_FIELDS(FIELD)                                                                                                                      \
    FIELD(public, scripting::Ref<FsmVector3>, center, , FSM_REQUIRED FSM_TIP("The world position of the center of the explosion."))                  \
    FIELD(public, scripting::Ref<FsmFloat>, force, , FSM_REQUIRED FSM_TIP("The strength of the explosion."))                                          \
    FIELD(public, scripting::Ref<FsmFloat>, radius, , FSM_REQUIRED FSM_TIP("The radius of the explosion. Force falls of linearly with distance."))    \
    FIELD(public, scripting::Ref<FsmFloat>, upwardsModifier, , FSM_TIP(PHYSICS_UPWARDS_MODIFIER_TIP))                                                 \
    FIELD(public, QuarnEngine::ForceMode, forceMode, QuarnEngine::ForceMode::Force, FSM_TIP("The type of force to apply."))                          \
    FIELD(public, int32_t, layer, 0, .Attr<FsmUiHintAttribute>(FsmUiHint::Layer))                                                                     \
    FIELD(public, scripting::Ref<FsmLayerArray>, layerMask, , .Attr<FsmUiHintAttribute>(FsmUiHint::Layer) FSM_TIP("Layers to effect."))              \
    FIELD(public, scripting::Ref<FsmBool>, invertMask, , FSM_TIP("Invert the mask, so you effect all layers except those defined above."))           \
    FIELD(public, bool, everyFrame, false, FSM_TIP(PHYSICS_EVERY_FRAME_TIP))

// Every body with a collider inside the sphere pushed as AddExplosionForce pushes one, once per
// overlapping collider, when its object's layer is in the mask (by default every layer but layer 2).
// layer is shown as a layer choice and never read.
class Explosion : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(Explosion, EXPLOSION_FIELDS);
    PHYSICS_FIXED_STEP_ACTION_OPS
};

// Velocity, speed and gravity

#define SET_VELOCITY_FIELDS(FIELD)                                            \
    PHYSICS_BODY_TARGET(FIELD)                                                \
    FIELD(public, scripting::Ref<FsmVector3>, vector, , FSM_RESULT)           \
    FIELD(public, scripting::Ref<FsmFloat>, x, )                              \
    FIELD(public, scripting::Ref<FsmFloat>, y, )                              \
    FIELD(public, scripting::Ref<FsmFloat>, z, )                              \
    FIELD(public, QuarnEngine::Space, space, QuarnEngine::Space::Self)        \
    FIELD(public, bool, everyFrame, false)

// The velocity is vector, or the body's own velocity (in the target's local axes unless space is world)
// when vector is None, with each float that is not None put in its axis, taken back to world axes.
class SetVelocity : public RigidbodyAction
{
    SCRIPT_DECLARE_FIELDS(SetVelocity, SET_VELOCITY_FIELDS);
    PHYSICS_FIXED_STEP_ACTION_OPS
};

#define GET_VELOCITY_FIELDS(FIELD)                                            \
    PHYSICS_BODY_TARGET(FIELD)                                                \
    FIELD(public, scripting::Ref<FsmVector3>, vector, , FSM_RESULT)           \
    FIELD(public, scripting::Ref<FsmFloat>, x, , FSM_RESULT)                  \
    FIELD(public, scripting::Ref<FsmFloat>, y, , FSM_RESULT)                  \
    FIELD(public, scripting::Ref<FsmFloat>, z, , FSM_RESULT)                  \
    FIELD(public, QuarnEngine::Space, space, QuarnEngine::Space::World)       \
    FIELD(public, bool, everyFrame, false)

// The body's velocity, in the target's local axes with space self.
class GetVelocity : public RigidbodyAction
{
    SCRIPT_DECLARE_FIELDS(GetVelocity, GET_VELOCITY_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

#define GET_SPEED_FIELDS(FIELD)                                                                                   \
    PHYSICS_BODY_TARGET(FIELD, FSM_TIP("The GameObject with a Rigidbody."))                                       \
    FIELD(public, scripting::Ref<FsmFloat>, storeResult, , FSM_REQUIRED FSM_RESULT FSM_TIP("Store the speed in a float variable.")) \
    FIELD(public, bool, everyFrame, false, FSM_TIP("Repeat every frame."))

// The length of the body's world velocity.
class GetSpeed : public RigidbodyAction
{
    SCRIPT_DECLARE_FIELDS(GetSpeed, GET_SPEED_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

#define SET_GRAVITY_FIELDS(FIELD)                           \
    FIELD(public, scripting::Ref<FsmVector3>, vector, )     \
    FIELD(public, scripting::Ref<FsmFloat>, x, )            \
    FIELD(public, scripting::Ref<FsmFloat>, y, )            \
    FIELD(public, scripting::Ref<FsmFloat>, z, )            \
    FIELD(public, bool, everyFrame, false)

// The 3D world's gravity: the value vector holds, None or not, with each float that is not None put in
// its axis.
class SetGravity : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(SetGravity, SET_GRAVITY_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

// The body's properties, sleep and joints

#define GET_MASS_FIELDS(FIELD)                                                                                    \
    PHYSICS_BODY_TARGET(FIELD, FSM_TIP("The GameObject that owns the Rigidbody"))                                 \
    FIELD(public, scripting::Ref<FsmFloat>, storeResult, , FSM_REQUIRED FSM_RESULT FSM_TIP("Store the mass in a float variable."))

class GetMass : public RigidbodyAction
{
    SCRIPT_DECLARE_FIELDS(GetMass, GET_MASS_FIELDS);
    FSM_ONCE_ACTION_OPS
};

#define SET_MASS_FIELDS(FIELD) \
    PHYSICS_BODY_TARGET(FIELD) \
    FIELD(public, scripting::Ref<FsmFloat>, mass, , FSM_REQUIRED)

class SetMass : public RigidbodyAction
{
    SCRIPT_DECLARE_FIELDS(SetMass, SET_MASS_FIELDS);
    FSM_ONCE_ACTION_OPS
};

#define SET_DRAG_FIELDS(FIELD)                                      \
    PHYSICS_BODY_TARGET(FIELD)                                      \
    FIELD(public, scripting::Ref<FsmFloat>, drag, , FSM_REQUIRED)   \
    FIELD(public, bool, everyFrame, false, FSM_TIP("Repeat every frame. Typically this would be set to True."))

class SetDrag : public RigidbodyAction
{
    SCRIPT_DECLARE_FIELDS(SetDrag, SET_DRAG_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

#define SET_AFFECTED_BY_PHYSICS_FIELDS(FIELD) \
    PHYSICS_BODY_TARGET(FIELD)                \
    FIELD(public, scripting::Ref<FsmBool>, isKinematic, , FSM_REQUIRED)

// The body's kinematic flag: a kinematic body is moved by its transform only.
class SetAffectedByPhysics : public RigidbodyAction
{
    SCRIPT_DECLARE_FIELDS(SetAffectedByPhysics, SET_AFFECTED_BY_PHYSICS_FIELDS);
    FSM_ONCE_ACTION_OPS
};

#define SET_AFFECTED_BY_GRAVITY_FIELDS(FIELD) \
    PHYSICS_BODY_TARGET(FIELD)                \
    FIELD(public, scripting::Ref<FsmBool>, useGravity, , FSM_REQUIRED)

class SetAffectedByGravity : public RigidbodyAction
{
    SCRIPT_DECLARE_FIELDS(SetAffectedByGravity, SET_AFFECTED_BY_GRAVITY_FIELDS);
    FSM_ONCE_ACTION_OPS
};

#define RIGIDBODY_TEST_FIELDS(FIELD)                                   \
    PHYSICS_BODY_TARGET(FIELD)                                         \
    FIELD(public, scripting::Ref<FsmNamedEvent>, trueEvent, )          \
    FIELD(public, scripting::Ref<FsmNamedEvent>, falseEvent, )         \
    FIELD(public, scripting::Ref<FsmBool>, storeResult, , FSM_RESULT)  \
    FIELD(public, bool, everyFrame, false)

// The tests store the body's flag first and then raise trueEvent or falseEvent, so a transition taken
// on the event sees the stored value.
class IsKinematic : public RigidbodyAction
{
    SCRIPT_DECLARE_FIELDS(IsKinematic, RIGIDBODY_TEST_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

class IsSleeping : public RigidbodyAction
{
    SCRIPT_DECLARE_FIELDS(IsSleeping, RIGIDBODY_TEST_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

#define RIGIDBODY_TARGET_ONLY_FIELDS(FIELD) PHYSICS_BODY_TARGET(FIELD)

// Puts the body to sleep for at least one frame.
class SleepRigidBody : public RigidbodyAction
{
    SCRIPT_DECLARE_FIELDS(SleepRigidBody, RIGIDBODY_TARGET_ONLY_FIELDS);
    FSM_ONCE_ACTION_OPS
};

class WakeUpRigidBody : public RigidbodyAction
{
    SCRIPT_DECLARE_FIELDS(WakeUpRigidBody, RIGIDBODY_TARGET_ONLY_FIELDS);
    FSM_ONCE_ACTION_OPS
};

#define WAKE_ALL_RIGID_BODIES_FIELDS(FIELD) FIELD(public, bool, everyFrame, false)

// Wakes every rigid body of the loaded scenes.
class WakeAllRigidBodies : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(WakeAllRigidBodies, WAKE_ALL_RIGID_BODIES_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

#define CONNECT_JOINT_FIELDS(FIELD)                                                                                                  \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, joint, , FSM_REQUIRED PHYSICS_NEEDS_JOINT FSM_TIP("The joint to connect. Requires a Joint component.")) \
    FIELD(public, scripting::Ref<FsmGameObject>, rigidBody, , PHYSICS_NEEDS_BODY FSM_TIP("The game object to connect to the Joint. Set to none to connect the Joint to the world."))

// Connects the joint of the joint object to the rigid body of rigidBody's object; to the world when
// that object is none or has no body. An object without a joint is left alone.
class ConnectJoint : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(ConnectJoint, CONNECT_JOINT_FIELDS);
    FSM_ONCE_ACTION_OPS
};
} // namespace Quarn::StateMachine::Actions
