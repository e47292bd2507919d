/*
 * Declares the tasks through which a behaviour tree works on a 2D physics body. Each task is a
 * small class with the same shape: a macro lists its public fields, Begin fills a private
 * ComponentCache from the target, Step uses the cached body, and RestoreDefaults resets the
 * fields. The macro is the single source for those fields, as the class expands it to declare them
 * and the registration in the .cpp file expands it again to describe them. Tasks do not call one
 * another; a result passes between them through a shared variable bound to the fields of both.
 */
#pragma once
#include "Scripts/BehaviourTree/TaskNotes.h"
#include "Scripts/BehaviourTree/Tasks/Library/TaskLibrary.h"

// Tasks of the "Basic/Rigidbody2D" category, and the two 2D moves listed with the 3D body's tasks:
// each drives or reads the 2D physics body of its target (the task's own object when none is
// given). Forces are always continuous; every task finishes within its Step.
namespace Quarn::BehaviourTree::Tasks::Rigidbody2DTasks
{
// Each FIELD entry gives access, type, name and editor notes. A field added here reaches both the
// class and its registration, so the two cannot drift apart. The macros are not undefined after
// use and so are visible to whatever includes this header; the long prefix keeps them from
// clashing.
#define RIGIDBODY2D_ADD_FORCE_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used.")) \
    FIELD(public, scripting::Ref<SharedVector2>, force, , .Attr<TooltipNote>("The amount of force to apply"))

// Pushes the body with a vector force. The task has no field for another force mode, so a
// different mode would need a new field or another task.
class AddForce : public TreeAction
{
    // Declares targetGameObject and force as members, which is why they do not appear by name in
    // the class. The class name and the list given here must be the ones used in the registration.
    SCRIPT_DECLARE_FIELDS(AddForce, RIGIDBODY2D_ADD_FORCE_FIELDS);
    ~AddForce() override;
    // Must run before Step, which knows the body only through m_Cache.
    void Begin() override;
    TaskStatus Step() override;
    // Resets the public fields only; m_Cache keeps what it has.
    void RestoreDefaults() override;
    // Read-only view of the cache. It returns a reference to a member, so it must not outlive the
    // task, and what it shows depends on the last lookup.
    const ComponentCache& GetCache() const { return m_Cache; }

private:
    // One cache per task object, so two tasks aimed at different targets do not disturb each
    // other. It is filled by Begin and read by Step.
    ComponentCache m_Cache;
};

// Force and position are both SharedVector2 and are told apart by name alone, so take care when
// binding variables to them.
#define RIGIDBODY2D_ADD_FORCE_AT_POSITION_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used.")) \
    FIELD(public, scripting::Ref<SharedVector2>, force, , .Attr<TooltipNote>("The amount of force to apply")) \
    FIELD(public, scripting::Ref<SharedVector2>, position, , .Attr<TooltipNote>("The position of the force"))

// Lets a force act at a chosen point and not on the body as a whole, so that it can also make the
// body turn.
class AddForceAtPosition : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(AddForceAtPosition, RIGIDBODY2D_ADD_FORCE_AT_POSITION_FIELDS);
    ~AddForceAtPosition() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
    const ComponentCache& GetCache() const { return m_Cache; }

private:
    ComponentCache m_Cache;
};

// One float is enough, since a 2D body turns about a single axis.
#define RIGIDBODY2D_ADD_TORQUE_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used.")) \
    FIELD(public, scripting::Ref<SharedFloat>, torque, , .Attr<TooltipNote>("The amount of torque to apply"))

// The turning counterpart of AddForce: it adds to the motion the body already has, whereas
// SetAngularVelocity replaces it.
class AddTorque : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(AddTorque, RIGIDBODY2D_ADD_TORQUE_FIELDS);
    ~AddTorque() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
    const ComponentCache& GetCache() const { return m_Cache; }

private:
    ComponentCache m_Cache;
};

// OutputVariableNote marks storeResult as a field the task writes. The inputs of other tasks carry
// only a tooltip, so the note is what tells the two directions apart.
#define RIGIDBODY2D_GET_ANGULAR_DRAG_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used.")) \
    FIELD(public, scripting::Ref<SharedFloat>, storeResult, , .Attr<TooltipNote>("The angular drag of the Rigidbody2D").Attr<OutputVariableNote>())

// Reads the resistance to turning. The result is valid only after Success; a failed run leaves the
// old number in place.
class GetAngularDrag : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(GetAngularDrag, RIGIDBODY2D_GET_ANGULAR_DRAG_FIELDS);
    ~GetAngularDrag() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
    const ComponentCache& GetCache() const { return m_Cache; }

private:
    ComponentCache m_Cache;
};

#define RIGIDBODY2D_GET_ANGULAR_VELOCITY_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used.")) \
    FIELD(public, scripting::Ref<SharedFloat>, storeResult, , .Attr<TooltipNote>("The angular velocity of the Rigidbody2D").Attr<OutputVariableNote>())

// An action and not a condition, because its product is a stored number; comparing that number is
// left to another task.
class GetAngularVelocity : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(GetAngularVelocity, RIGIDBODY2D_GET_ANGULAR_VELOCITY_FIELDS);
    ~GetAngularVelocity() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
    const ComponentCache& GetCache() const { return m_Cache; }

private:
    ComponentCache m_Cache;
};

#define RIGIDBODY2D_GET_DRAG_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used.")) \
    FIELD(public, scripting::Ref<SharedFloat>, storeResult, , .Attr<TooltipNote>("The drag of the Rigidbody2D").Attr<OutputVariableNote>())

// Reads the resistance to straight-line motion, which is held apart from the angular one.
class GetDrag : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(GetDrag, RIGIDBODY2D_GET_DRAG_FIELDS);
    ~GetDrag() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
    const ComponentCache& GetCache() const { return m_Cache; }

private:
    ComponentCache m_Cache;
};

#define RIGIDBODY2D_GET_GRAVITY_SCALE_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used.")) \
    FIELD(public, scripting::Ref<SharedFloat>, storeResult, , .Attr<TooltipNote>("The gravity scale of the Rigidbody2D").Attr<OutputVariableNote>())

// Pairs with SetGravityScale. Storing the scale first lets a tree switch gravity off for a body
// and later put the old number back.
class GetGravityScale : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(GetGravityScale, RIGIDBODY2D_GET_GRAVITY_SCALE_FIELDS);
    ~GetGravityScale() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
    const ComponentCache& GetCache() const { return m_Cache; }

private:
    ComponentCache m_Cache;
};

// The result is a SharedBool, so a variable bound here has to hold a bool, unlike those of the
// numeric getters.
#define RIGIDBODY2D_GET_IS_KINEMATIC_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used.")) \
    FIELD(public, scripting::Ref<SharedBool>, storeResult, , .Attr<TooltipNote>("The is kinematic value of the Rigidbody2D").Attr<OutputVariableNote>())

// Saves the flag for later use. When the tree only needs to branch on it at once, IsKinematic does
// so without a variable.
class GetIsKinematic : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(GetIsKinematic, RIGIDBODY2D_GET_IS_KINEMATIC_FIELDS);
    ~GetIsKinematic() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
    const ComponentCache& GetCache() const { return m_Cache; }

private:
    ComponentCache m_Cache;
};

#define RIGIDBODY2D_GET_MASS_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used.")) \
    FIELD(public, scripting::Ref<SharedFloat>, storeResult, , .Attr<TooltipNote>("The mass of the Rigidbody2D").Attr<OutputVariableNote>())

// Reads a property of the body and does not change it, so it can run as often as needed.
class GetMass : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(GetMass, RIGIDBODY2D_GET_MASS_FIELDS);
    ~GetMass() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
    const ComponentCache& GetCache() const { return m_Cache; }

private:
    ComponentCache m_Cache;
};

// The order of the fields matters little to the code, which uses them by name, but
// allowEmptyTarget has to be bound before Begin, since Begin reads it.
#define RIGIDBODY2D_GET_POSITION_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used.")) \
    FIELD(public, scripting::Ref<SharedBool>, allowEmptyTarget, , .Attr<TooltipNote>("Can the target GameObject be empty?")) \
    FIELD(public, scripting::Ref<SharedVector2>, storeResult, , .Attr<TooltipNote>("The velocity of the Rigidbody2D").Attr<OutputVariableNote>())

// The only task here whose Begin depends on a setting. Its cache can thus serve several runs in a
// row, which makes m_Cache part of its lasting state and not just a link between Begin and Step.
class GetPosition : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(GetPosition, RIGIDBODY2D_GET_POSITION_FIELDS);
    ~GetPosition() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
    const ComponentCache& GetCache() const { return m_Cache; }

private:
    ComponentCache m_Cache;
};

#define RIGIDBODY2D_GET_ROTATION_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used.")) \
    FIELD(public, scripting::Ref<SharedFloat>, storeResult, , .Attr<TooltipNote>("The rotation of the Rigidbody2D").Attr<OutputVariableNote>())

// Gives the angle as a float that can be bound directly to the rotation field of MoveRotation2D.
class GetRotation : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(GetRotation, RIGIDBODY2D_GET_ROTATION_FIELDS);
    ~GetRotation() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
    const ComponentCache& GetCache() const { return m_Cache; }

private:
    ComponentCache m_Cache;
};

#define RIGIDBODY2D_GET_VELOCITY_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used.")) \
    FIELD(public, scripting::Ref<SharedVector2>, storeResult, , .Attr<TooltipNote>("The velocity of the Rigidbody2D").Attr<OutputVariableNote>())

// Gives both components in one SharedVector2, the type SetVelocity takes, so a velocity can be
// saved and put back later.
class GetVelocity : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(GetVelocity, RIGIDBODY2D_GET_VELOCITY_FIELDS);
    ~GetVelocity() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
    const ComponentCache& GetCache() const { return m_Cache; }

private:
    ComponentCache m_Cache;
};

// No output field: the result of this test is its status. The list is still needed to declare and
// register the target.
#define RIGIDBODY2D_IS_KINEMATIC_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used."))

// A condition whose Success means "yes". Because a missing body also gives Failure, "no" and
// "cannot tell" look alike to the tree.
class IsKinematic : public TreeCondition
{
    SCRIPT_DECLARE_FIELDS(IsKinematic, RIGIDBODY2D_IS_KINEMATIC_FIELDS);
    ~IsKinematic() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
    const ComponentCache& GetCache() const { return m_Cache; }

private:
    ComponentCache m_Cache;
};

#define RIGIDBODY2D_IS_SLEEPING_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used."))

// Tests without side effects, so placing it in front of another task does not alter the body.
class IsSleeping : public TreeCondition
{
    SCRIPT_DECLARE_FIELDS(IsSleeping, RIGIDBODY2D_IS_SLEEPING_FIELDS);
    ~IsSleeping() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
    const ComponentCache& GetCache() const { return m_Cache; }

private:
    ComponentCache m_Cache;
};

// The macro's spelling, POSITION2_D, has to be repeated exactly in the class and in the
// registration.
#define RIGIDBODY2D_MOVE_POSITION2_D_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used.")) \
    FIELD(public, scripting::Ref<SharedVector2>, position, , .Attr<TooltipNote>("The new position of the Rigidbody"))

// Asks the body itself to move, so the request goes through physics and not through the object's
// transform. The 2D suffix sets it apart within the group of the 3D tasks.
class MovePosition2D : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(MovePosition2D, RIGIDBODY2D_MOVE_POSITION2_D_FIELDS);
    ~MovePosition2D() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
    const ComponentCache& GetCache() const { return m_Cache; }

private:
    ComponentCache m_Cache;
};

#define RIGIDBODY2D_MOVE_ROTATION2_D_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used.")) \
    FIELD(public, scripting::Ref<SharedFloat>, rotation, , .Attr<TooltipNote>("The new rotation of the Rigidbody"))

// Takes a plain float as the angle, in keeping with a body that turns in a plane.
class MoveRotation2D : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(MoveRotation2D, RIGIDBODY2D_MOVE_ROTATION2_D_FIELDS);
    ~MoveRotation2D() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
    const ComponentCache& GetCache() const { return m_Cache; }

private:
    ComponentCache m_Cache;
};

#define RIGIDBODY2D_SET_ANGULAR_DRAG_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used.")) \
    FIELD(public, scripting::Ref<SharedFloat>, angularDrag, , .Attr<TooltipNote>("The angular drag of the Rigidbody2D"))

// Writes the number that GetAngularDrag reads.
class SetAngularDrag : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(SetAngularDrag, RIGIDBODY2D_SET_ANGULAR_DRAG_FIELDS);
    ~SetAngularDrag() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
    const ComponentCache& GetCache() const { return m_Cache; }

private:
    ComponentCache m_Cache;
};

#define RIGIDBODY2D_SET_ANGULAR_VELOCITY_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used.")) \
    FIELD(public, scripting::Ref<SharedFloat>, angularVelocity, , .Attr<TooltipNote>("The angular velocity of the Rigidbody2D"))

// Sets a speed of turning, not an angle; MoveRotation2D is the task for reaching a given angle.
class SetAngularVelocity : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(SetAngularVelocity, RIGIDBODY2D_SET_ANGULAR_VELOCITY_FIELDS);
    ~SetAngularVelocity() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
    const ComponentCache& GetCache() const { return m_Cache; }

private:
    ComponentCache m_Cache;
};

#define RIGIDBODY2D_SET_DRAG_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used.")) \
    FIELD(public, scripting::Ref<SharedFloat>, drag, , .Attr<TooltipNote>("The drag of the Rigidbody2D"))

// Affects how the body loses speed from then on and does not itself change the velocity at the
// time of the call.
class SetDrag : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(SetDrag, RIGIDBODY2D_SET_DRAG_FIELDS);
    ~SetDrag() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
    const ComponentCache& GetCache() const { return m_Cache; }

private:
    ComponentCache m_Cache;
};

#define RIGIDBODY2D_SET_GRAVITY_SCALE_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used.")) \
    FIELD(public, scripting::Ref<SharedFloat>, gravityScale, , .Attr<TooltipNote>("The gravity scale of the Rigidbody2D"))

// Changes this one body only; other bodies keep their own scale.
class SetGravityScale : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(SetGravityScale, RIGIDBODY2D_SET_GRAVITY_SCALE_FIELDS);
    ~SetGravityScale() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
    const ComponentCache& GetCache() const { return m_Cache; }

private:
    ComponentCache m_Cache;
};

#define RIGIDBODY2D_SET_IS_KINEMATIC_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used.")) \
    FIELD(public, scripting::Ref<SharedBool>, isKinematic, , .Attr<TooltipNote>("The is kinematic value of the Rigidbody2D"))

// Input and property share a name but are separate things: the field isKinematic is a shared
// variable, and the body changes only when Step copies the value over.
class SetIsKinematic : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(SetIsKinematic, RIGIDBODY2D_SET_IS_KINEMATIC_FIELDS);
    ~SetIsKinematic() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
    const ComponentCache& GetCache() const { return m_Cache; }

private:
    ComponentCache m_Cache;
};

#define RIGIDBODY2D_SET_MASS_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used.")) \
    FIELD(public, scripting::Ref<SharedFloat>, mass, , .Attr<TooltipNote>("The mass of the Rigidbody2D"))

// Does not check the number before passing it on, so the variable bound to mass should already
// hold a sensible value.
class SetMass : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(SetMass, RIGIDBODY2D_SET_MASS_FIELDS);
    ~SetMass() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
    const ComponentCache& GetCache() const { return m_Cache; }

private:
    ComponentCache m_Cache;
};

#define RIGIDBODY2D_SET_VELOCITY_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used.")) \
    FIELD(public, scripting::Ref<SharedVector2>, velocity, , .Attr<TooltipNote>("The velocity of the Rigidbody2D"))

// Overrides the motion the body has, including what earlier forces gave it, where AddForce builds
// on it.
class SetVelocity : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(SetVelocity, RIGIDBODY2D_SET_VELOCITY_FIELDS);
    ~SetVelocity() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
    const ComponentCache& GetCache() const { return m_Cache; }

private:
    ComponentCache m_Cache;
};

#define RIGIDBODY2D_SLEEP_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used."))

// Derives from TreeCondition but works like an action: it changes the body, and Failure means only
// that no body was found.
class Sleep : public TreeCondition
{
    SCRIPT_DECLARE_FIELDS(Sleep, RIGIDBODY2D_SLEEP_FIELDS);
    ~Sleep() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
    const ComponentCache& GetCache() const { return m_Cache; }

private:
    ComponentCache m_Cache;
};

#define RIGIDBODY2D_WAKE_UP_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used."))

// The opposite of Sleep, with the same fields and the same rule for Failure. A body that is
// already awake still gives Success.
class WakeUp : public TreeCondition
{
    SCRIPT_DECLARE_FIELDS(WakeUp, RIGIDBODY2D_WAKE_UP_FIELDS);
    ~WakeUp() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
    const ComponentCache& GetCache() const { return m_Cache; }

private:
    ComponentCache m_Cache;
};

} // namespace Quarn::BehaviourTree::Tasks::Rigidbody2DTasks
