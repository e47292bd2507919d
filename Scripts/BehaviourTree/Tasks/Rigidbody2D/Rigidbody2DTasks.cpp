/*
 * Lets a behaviour tree push, read, test or change a 2D physics body, and registers each such task
 * with the scripting layer. A task works in two stages: Begin has the task's own ComponentCache
 * look up the Rigidbody2D of the chosen target, and Step takes the body back from that cache,
 * makes one call on it and returns Success or Failure. Begin therefore has to come before Step,
 * and GetPosition is the one task that can skip the lookup. Tasks share no mutable state here;
 * values come in and go out through the Shared objects their fields refer to. The registration
 * blocks at the end reuse the field lists from the header.
 */
#include "Scripts/BehaviourTree/Tasks/Rigidbody2D/Rigidbody2DTasks.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Platform/ScriptRuntime/TypeOf.h"
#include "Scripts/BehaviourTree/TaskHandlers.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Rigidbody2D.h"
#include "Scripts/Engine/Vector2.h"

namespace Quarn::BehaviourTree::Tasks::Rigidbody2DTasks
{
namespace
{
// Handed to RequireAs by the tasks listed under "Basic/Rigidbody2D". MovePosition2D and
// MoveRotation2D pass kRigidbodyMissingWarning instead, so changing this text does not change
// theirs.
constexpr const char* kRigidbody2DMissingWarning = "The target GameObject has no Rigidbody2D.";
}

// Defaulted here and not in the class body, so the code that destroys the cache and the field
// references is generated in this file alone. The other tasks follow the same pattern.
AddForce::~AddForce() = default;

// Does the component lookup when the task starts, so Step can take the body from the cache without
// naming the target again. A target changed between Begin and Step is not seen until the next
// Begin.
void AddForce::Begin()
{
    // The task goes in beside targetGameObject because a null target stands for the task's own
    // GameObject, which has to be reached through the task. The class given here must stay the
    // same as the type named in Step's RequireAs, since Step takes back what this lookup found.
    m_Cache.Refresh(*this, targetGameObject, scripting::ClassOf<QuarnEngine::Rigidbody2D>());
}

// Puts the public fields back to their starting values. The cache is left alone, so a body found
// earlier stays in it until Begin runs again.
void AddForce::RestoreDefaults()
{
    targetGameObject = nullptr;
    // Points the field at another shared value and does not write zero through the old one, so a
    // variable that was bound here keeps its contents. It also leaves force non-null, which Step
    // relies on.
    force = SharedVector2::FromVector2(QuarnEngine::Vector2(0.0f, 0.0f));
}

TaskStatus AddForce::Step()
{
    // Gives null when there is no Rigidbody2D to work on; the warning text goes along for that
    // case.
    QuarnEngine::Rigidbody2D* body = m_Cache.RequireAs<QuarnEngine::Rigidbody2D>(kRigidbody2DMissingWarning);
    // Leaving before force is read means a task without a body has no effect and reports Failure,
    // which the parent in the tree can react to.
    if (body == nullptr)
        return TaskStatus::Failure;
    // Applies the force once for each Step call. Step returns Success straight away, so a push
    // that should last needs the task to be run again. The value is read at this moment, so a
    // change made to the shared variable after Begin still counts.
    body->AddForce(force->ReadValue(), QuarnEngine::ForceMode2D::Force);
    return TaskStatus::Success;
}

AddForceAtPosition::~AddForceAtPosition() = default;

// Only the body is looked up here. The force and the point are left for Step, which reads their
// current values.
void AddForceAtPosition::Begin()
{
    m_Cache.Refresh(*this, targetGameObject, scripting::ClassOf<QuarnEngine::Rigidbody2D>());
}

// Resets both vectors to separate shared objects, so binding or writing one later does not affect
// the other.
void AddForceAtPosition::RestoreDefaults()
{
    targetGameObject = nullptr;
    force = SharedVector2::FromVector2(QuarnEngine::Vector2(0.0f, 0.0f));
    position = SharedVector2::FromVector2(QuarnEngine::Vector2(0.0f, 0.0f));
}

TaskStatus AddForceAtPosition::Step()
{
    // Both vectors are read only after this lookup has succeeded, so a missing body ends the task
    // before either is used.
    QuarnEngine::Rigidbody2D* body = m_Cache.RequireAs<QuarnEngine::Rigidbody2D>(kRigidbody2DMissingWarning);
    if (body == nullptr)
        return TaskStatus::Failure;
    // Each shared value is read once into a named local. Force and point have the same type, so
    // the compiler would accept them swapped; the names keep the order in the call below easy to
    // check. With force (0, 5) and position (2, 1), the call gets (0, 5) first and (2, 1) second.
    const QuarnEngine::Vector2 applied = force->ReadValue();
    const QuarnEngine::Vector2 at = position->ReadValue();
    body->AddForceAtPosition(applied, at, QuarnEngine::ForceMode2D::Force);
    return TaskStatus::Success;
}

AddTorque::~AddTorque() = default;

// The target is the only field that matters at this stage; torque is not read until Step.
void AddTorque::Begin()
{
    m_Cache.Refresh(*this, targetGameObject, scripting::ClassOf<QuarnEngine::Rigidbody2D>());
}

void AddTorque::RestoreDefaults()
{
    targetGameObject = nullptr;
    // A torque in 2D is a single number, because the body can turn only about the axis out of the
    // plane. Hence a SharedFloat here, where the force tasks use a SharedVector2.
    torque = SharedFloat::FromFloat(0.0f);
}

// Mirrors AddForce with a scalar: one application per call, with the torque value read at the time
// of the call. A sign change in the shared value reverses the direction of the turn.
TaskStatus AddTorque::Step()
{
    QuarnEngine::Rigidbody2D* body = m_Cache.RequireAs<QuarnEngine::Rigidbody2D>(kRigidbody2DMissingWarning);
    if (body == nullptr)
        return TaskStatus::Failure;
    body->AddTorque(torque->ReadValue(), QuarnEngine::ForceMode2D::Force);
    return TaskStatus::Success;
}

GetAngularDrag::~GetAngularDrag() = default;

// The lookup is the same as for the tasks that change the body; reading a property needs the
// component just as much.
void GetAngularDrag::Begin()
{
    m_Cache.Refresh(*this, targetGameObject, scripting::ClassOf<QuarnEngine::Rigidbody2D>());
}

void GetAngularDrag::RestoreDefaults()
{
    targetGameObject = nullptr;
    // Gives the task a result object of its own. Without a new binding, Step writes its result
    // there and not into a variable the tree used before the reset.
    storeResult = SharedFloat::FromFloat(0.0f);
}

// Copies one property from the body into the shared result. On Failure the result is not touched,
// so it still holds what an earlier run or the reset put there; check the status before using it.
TaskStatus GetAngularDrag::Step()
{
    QuarnEngine::Rigidbody2D* body = m_Cache.RequireAs<QuarnEngine::Rigidbody2D>(kRigidbody2DMissingWarning);
    if (body == nullptr)
        return TaskStatus::Failure;
    // Writes through the shared object and does not replace it, so others that hold the same
    // object see the new number. Assigning a new object to storeResult here would cut that link.
    storeResult->WriteValue(body->get_angularDrag());
    return TaskStatus::Success;
}

GetAngularVelocity::~GetAngularVelocity() = default;

// Finds the body only; the velocity itself is sampled in Step, so the stored number belongs to
// that moment and not to the start of the task.
void GetAngularVelocity::Begin()
{
    m_Cache.Refresh(*this, targetGameObject, scripting::ClassOf<QuarnEngine::Rigidbody2D>());
}

void GetAngularVelocity::RestoreDefaults()
{
    targetGameObject = nullptr;
    storeResult = SharedFloat::FromFloat(0.0f);
}

// Stores a snapshot. The number does not follow the body afterwards, so a tree that needs a
// current value has to run the task again.
TaskStatus GetAngularVelocity::Step()
{
    QuarnEngine::Rigidbody2D* body = m_Cache.RequireAs<QuarnEngine::Rigidbody2D>(kRigidbody2DMissingWarning);
    if (body == nullptr)
        return TaskStatus::Failure;
    // The body's value is passed on as it is, with no scaling or change of sign, so
    // SetAngularVelocity can take the same shared variable as its input.
    storeResult->WriteValue(body->get_angularVelocity());
    return TaskStatus::Success;
}

GetDrag::~GetDrag() = default;

// Refreshes the cache on each start, so a target that was changed between two runs is picked up by
// the later one.
void GetDrag::Begin()
{
    m_Cache.Refresh(*this, targetGameObject, scripting::ClassOf<QuarnEngine::Rigidbody2D>());
}

void GetDrag::RestoreDefaults()
{
    targetGameObject = nullptr;
    storeResult = SharedFloat::FromFloat(0.0f);
}

// Reads the linear drag; GetAngularDrag covers the separate value for turning. Success means that
// a body was found and read, whatever the number is, so a drag of 0 is still a Success.
TaskStatus GetDrag::Step()
{
    QuarnEngine::Rigidbody2D* body = m_Cache.RequireAs<QuarnEngine::Rigidbody2D>(kRigidbody2DMissingWarning);
    if (body == nullptr)
        return TaskStatus::Failure;
    storeResult->WriteValue(body->get_drag());
    return TaskStatus::Success;
}

GetGravityScale::~GetGravityScale() = default;

// Run again before each new use of the task, this keeps the cached body in step with
// targetGameObject.
void GetGravityScale::Begin()
{
    m_Cache.Refresh(*this, targetGameObject, scripting::ClassOf<QuarnEngine::Rigidbody2D>());
}

void GetGravityScale::RestoreDefaults()
{
    targetGameObject = nullptr;
    storeResult = SharedFloat::FromFloat(0.0f);
}

// Stores the body's own multiplier and not the world's gravity, so a result of 1 does not say how
// strongly the body is pulled.
TaskStatus GetGravityScale::Step()
{
    QuarnEngine::Rigidbody2D* body = m_Cache.RequireAs<QuarnEngine::Rigidbody2D>(kRigidbody2DMissingWarning);
    if (body == nullptr)
        return TaskStatus::Failure;
    storeResult->WriteValue(body->get_gravityScale());
    return TaskStatus::Success;
}

GetIsKinematic::~GetIsKinematic() = default;

void GetIsKinematic::Begin()
{
    m_Cache.Refresh(*this, targetGameObject, scripting::ClassOf<QuarnEngine::Rigidbody2D>());
}

void GetIsKinematic::RestoreDefaults()
{
    targetGameObject = nullptr;
    // False is the starting value, so a stored false alone does not prove that a body was read;
    // the returned status tells the two cases apart.
    storeResult = SharedBool::FromBool(false);
}

// Success reports that the flag was read, not that it is true. A body that is not kinematic leads
// to a stored false and Success, whereas IsKinematic answers Failure for that same body. Use this
// task to keep the flag and the other one to branch on it.
TaskStatus GetIsKinematic::Step()
{
    QuarnEngine::Rigidbody2D* body = m_Cache.RequireAs<QuarnEngine::Rigidbody2D>(kRigidbody2DMissingWarning);
    if (body == nullptr)
        return TaskStatus::Failure;
    storeResult->WriteValue(body->get_isKinematic());
    return TaskStatus::Success;
}

GetMass::~GetMass() = default;

// Tied to the Step below by m_Cache alone; nothing about the mass is kept between runs apart from
// the shared result.
void GetMass::Begin()
{
    m_Cache.Refresh(*this, targetGameObject, scripting::ClassOf<QuarnEngine::Rigidbody2D>());
}

void GetMass::RestoreDefaults()
{
    targetGameObject = nullptr;
    storeResult = SharedFloat::FromFloat(0.0f);
}

// Follows the order of the other getters: find the body, leave on null, then write. Writing first
// would overwrite the old result even in a run that fails.
TaskStatus GetMass::Step()
{
    QuarnEngine::Rigidbody2D* body = m_Cache.RequireAs<QuarnEngine::Rigidbody2D>(kRigidbody2DMissingWarning);
    if (body == nullptr)
        return TaskStatus::Failure;
    storeResult->WriteValue(body->get_mass());
    return TaskStatus::Success;
}

GetPosition::~GetPosition() = default;

// Reads allowEmptyTarget through its reference without a null check, so that field must be bound
// before the task starts. The default from RestoreDefaults satisfies this.
void GetPosition::Begin()
{
    // An empty target is allowed to mean "the body found before": no lookup at all.
    if (allowEmptyTarget->ReadValue())
        return;
    // Reached only while the flag reads false. This is the one place where this task fills its
    // cache, so a run with the flag set depends on an earlier run that came through here.
    m_Cache.Refresh(*this, targetGameObject, scripting::ClassOf<QuarnEngine::Rigidbody2D>());
}

void GetPosition::RestoreDefaults()
{
    targetGameObject = nullptr;
    // Returning the flag to false matters because the cache survives a reset: the next Begin then
    // does a real lookup and does not go on with the body of the former target.
    allowEmptyTarget = SharedBool::FromBool(false);
    storeResult = SharedVector2::FromVector2(QuarnEngine::Vector2(0.0f, 0.0f));
}

// Works the same in both modes, since it asks only the cache. With the flag false the body comes
// from the Begin just before; with the flag true it is whatever the cache already held, and if
// that yields no body the result is Failure.
TaskStatus GetPosition::Step()
{
    QuarnEngine::Rigidbody2D* body = m_Cache.RequireAs<QuarnEngine::Rigidbody2D>(kRigidbody2DMissingWarning);
    if (body == nullptr)
        return TaskStatus::Failure;
    storeResult->WriteValue(body->get_position());
    return TaskStatus::Success;
}

GetRotation::~GetRotation() = default;

// As with the other getters, a null target leads to the body on the task's own GameObject.
void GetRotation::Begin()
{
    m_Cache.Refresh(*this, targetGameObject, scripting::ClassOf<QuarnEngine::Rigidbody2D>());
}

void GetRotation::RestoreDefaults()
{
    targetGameObject = nullptr;
    // A 2D body's rotation is one angle, so a float is enough and no quaternion is involved.
    storeResult = SharedFloat::FromFloat(0.0f);
}

// The angle is stored exactly as the body reports it, without wrapping it into a range. Code that
// compares two stored angles has to deal with full turns itself.
TaskStatus GetRotation::Step()
{
    QuarnEngine::Rigidbody2D* body = m_Cache.RequireAs<QuarnEngine::Rigidbody2D>(kRigidbody2DMissingWarning);
    if (body == nullptr)
        return TaskStatus::Failure;
    storeResult->WriteValue(body->get_rotation());
    return TaskStatus::Success;
}

GetVelocity::~GetVelocity() = default;

// Holds no velocity yet; two runs of the task can store different results even when the target is
// the same.
void GetVelocity::Begin()
{
    m_Cache.Refresh(*this, targetGameObject, scripting::ClassOf<QuarnEngine::Rigidbody2D>());
}

void GetVelocity::RestoreDefaults()
{
    targetGameObject = nullptr;
    storeResult = SharedVector2::FromVector2(QuarnEngine::Vector2(0.0f, 0.0f));
}

// Writes both components of the velocity in one go, so a reader of the shared vector does not get
// x from one run and y from another.
TaskStatus GetVelocity::Step()
{
    QuarnEngine::Rigidbody2D* body = m_Cache.RequireAs<QuarnEngine::Rigidbody2D>(kRigidbody2DMissingWarning);
    if (body == nullptr)
        return TaskStatus::Failure;
    storeResult->WriteValue(body->get_velocity());
    return TaskStatus::Success;
}

IsKinematic::~IsKinematic() = default;

// Tests need the body too, so this condition starts with the same lookup as the actions.
void IsKinematic::Begin()
{
    m_Cache.Refresh(*this, targetGameObject, scripting::ClassOf<QuarnEngine::Rigidbody2D>());
}

// The target is the only public field: the answer goes out as the task's status, so there is no
// result object to reset.
void IsKinematic::RestoreDefaults()
{
    targetGameObject = nullptr;
}

TaskStatus IsKinematic::Step()
{
    QuarnEngine::Rigidbody2D* body = m_Cache.RequireAs<QuarnEngine::Rigidbody2D>(kRigidbody2DMissingWarning);
    if (body == nullptr)
        return TaskStatus::Failure;
    // Turns the flag into a status the tree can branch on. Failure has two causes here, a body
    // that is not kinematic and no body at all, and the status alone does not separate them. An
    // inverted use of this condition would thus also accept an object without a body.
    return body->get_isKinematic() ? TaskStatus::Success : TaskStatus::Failure;
}

IsSleeping::~IsSleeping() = default;

void IsSleeping::Begin()
{
    m_Cache.Refresh(*this, targetGameObject, scripting::ClassOf<QuarnEngine::Rigidbody2D>());
}

void IsSleeping::RestoreDefaults()
{
    targetGameObject = nullptr;
}

// Asks the body for its present state and changes nothing, in contrast to Sleep and WakeUp, which
// use the same lookup but act on the body.
TaskStatus IsSleeping::Step()
{
    QuarnEngine::Rigidbody2D* body = m_Cache.RequireAs<QuarnEngine::Rigidbody2D>(kRigidbody2DMissingWarning);
    if (body == nullptr)
        return TaskStatus::Failure;
    // For a sleeping body this gives Success and for an awake one Failure. The call goes to the
    // body's method; the task class of the same name is not involved.
    return body->IsSleeping() ? TaskStatus::Success : TaskStatus::Failure;
}

MovePosition2D::~MovePosition2D() = default;

void MovePosition2D::Begin()
{
    // The component class is Rigidbody2D even though this task is listed with the 3D body's tasks,
    // so a target that has only a 3D body gives this task nothing to move.
    m_Cache.Refresh(*this, targetGameObject, scripting::ClassOf<QuarnEngine::Rigidbody2D>());
}

void MovePosition2D::RestoreDefaults()
{
    targetGameObject = nullptr;
    // The default is the point (0, 0), not "stay in place": a task left unset after a reset asks
    // the body to move to that point.
    position = SharedVector2::FromVector2(QuarnEngine::Vector2(0.0f, 0.0f));
}

// Success means that the move was requested, not that the body has arrived. The position is an
// absolute target and not an offset: with the body at (3, 0) and position (1, 0), the request is
// for (1, 0) and not for (4, 0).
TaskStatus MovePosition2D::Step()
{
    // Passes the warning of the group this task is registered in, not the constant at the top of
    // this file.
    QuarnEngine::Rigidbody2D* body = m_Cache.RequireAs<QuarnEngine::Rigidbody2D>(kRigidbodyMissingWarning);
    if (body == nullptr)
        return TaskStatus::Failure;
    body->MovePosition(position->ReadValue());
    return TaskStatus::Success;
}

MoveRotation2D::~MoveRotation2D() = default;

void MoveRotation2D::Begin()
{
    m_Cache.Refresh(*this, targetGameObject, scripting::ClassOf<QuarnEngine::Rigidbody2D>());
}

// Zero is an actual angle here, so a reset task turns the body to rotation 0 when it runs.
void MoveRotation2D::RestoreDefaults()
{
    targetGameObject = nullptr;
    rotation = SharedFloat::FromFloat(0.0f);
}

// Asks for an absolute angle in the way MovePosition2D asks for an absolute point. AddTorque is
// the task for turning the body by physical effort.
TaskStatus MoveRotation2D::Step()
{
    QuarnEngine::Rigidbody2D* body = m_Cache.RequireAs<QuarnEngine::Rigidbody2D>(kRigidbodyMissingWarning);
    if (body == nullptr)
        return TaskStatus::Failure;
    body->MoveRotation(rotation->ReadValue());
    return TaskStatus::Success;
}

SetAngularDrag::~SetAngularDrag() = default;

void SetAngularDrag::Begin()
{
    m_Cache.Refresh(*this, targetGameObject, scripting::ClassOf<QuarnEngine::Rigidbody2D>());
}

void SetAngularDrag::RestoreDefaults()
{
    targetGameObject = nullptr;
    angularDrag = SharedFloat::FromFloat(0.0f);
}

// Overwrites the property and does not add to it, so running the task twice with the same input
// leaves the same value as running it once.
TaskStatus SetAngularDrag::Step()
{
    QuarnEngine::Rigidbody2D* body = m_Cache.RequireAs<QuarnEngine::Rigidbody2D>(kRigidbody2DMissingWarning);
    if (body == nullptr)
        return TaskStatus::Failure;
    body->set_angularDrag(angularDrag->ReadValue());
    return TaskStatus::Success;
}

SetAngularVelocity::~SetAngularVelocity() = default;

// The new value is not needed yet; a variable filled by another task between Begin and Step is
// still picked up.
void SetAngularVelocity::Begin()
{
    m_Cache.Refresh(*this, targetGameObject, scripting::ClassOf<QuarnEngine::Rigidbody2D>());
}

void SetAngularVelocity::RestoreDefaults()
{
    targetGameObject = nullptr;
    angularVelocity = SharedFloat::FromFloat(0.0f);
}

// Sets the turning speed outright, where AddTorque only contributes to it. With a shared value of
// 0 the body is told to stop turning.
TaskStatus SetAngularVelocity::Step()
{
    QuarnEngine::Rigidbody2D* body = m_Cache.RequireAs<QuarnEngine::Rigidbody2D>(kRigidbody2DMissingWarning);
    if (body == nullptr)
        return TaskStatus::Failure;
    body->set_angularVelocity(angularVelocity->ReadValue());
    return TaskStatus::Success;
}

SetDrag::~SetDrag() = default;

void SetDrag::Begin()
{
    m_Cache.Refresh(*this, targetGameObject, scripting::ClassOf<QuarnEngine::Rigidbody2D>());
}

void SetDrag::RestoreDefaults()
{
    targetGameObject = nullptr;
    drag = SharedFloat::FromFloat(0.0f);
}

// The number goes to the body unchecked by this task, so any limit on it has to come from the body
// or from whoever fills the variable.
TaskStatus SetDrag::Step()
{
    QuarnEngine::Rigidbody2D* body = m_Cache.RequireAs<QuarnEngine::Rigidbody2D>(kRigidbody2DMissingWarning);
    if (body == nullptr)
        return TaskStatus::Failure;
    body->set_drag(drag->ReadValue());
    return TaskStatus::Success;
}

SetGravityScale::~SetGravityScale() = default;

void SetGravityScale::Begin()
{
    m_Cache.Refresh(*this, targetGameObject, scripting::ClassOf<QuarnEngine::Rigidbody2D>());
}

void SetGravityScale::RestoreDefaults()
{
    targetGameObject = nullptr;
    // The reset value is 0 and not 1, so a task whose input was never filled in writes a
    // multiplier of 0, which takes the effect of gravity away from the body.
    gravityScale = SharedFloat::FromFloat(0.0f);
}

// The change belongs to the body and not to the task: it stays in force after Success until
// something else sets the property.
TaskStatus SetGravityScale::Step()
{
    QuarnEngine::Rigidbody2D* body = m_Cache.RequireAs<QuarnEngine::Rigidbody2D>(kRigidbody2DMissingWarning);
    if (body == nullptr)
        return TaskStatus::Failure;
    body->set_gravityScale(gravityScale->ReadValue());
    return TaskStatus::Success;
}

SetIsKinematic::~SetIsKinematic() = default;

void SetIsKinematic::Begin()
{
    m_Cache.Refresh(*this, targetGameObject, scripting::ClassOf<QuarnEngine::Rigidbody2D>());
}

void SetIsKinematic::RestoreDefaults()
{
    targetGameObject = nullptr;
    // With this default, a task that was not configured after a reset clears the flag.
    isKinematic = SharedBool::FromBool(false);
}

// Writes the flag in the direction the shared value gives, so one task class serves for both
// switching on and switching off.
TaskStatus SetIsKinematic::Step()
{
    QuarnEngine::Rigidbody2D* body = m_Cache.RequireAs<QuarnEngine::Rigidbody2D>(kRigidbody2DMissingWarning);
    if (body == nullptr)
        return TaskStatus::Failure;
    body->set_isKinematic(isKinematic->ReadValue());
    return TaskStatus::Success;
}

SetMass::~SetMass() = default;

void SetMass::Begin()
{
    m_Cache.Refresh(*this, targetGameObject, scripting::ClassOf<QuarnEngine::Rigidbody2D>());
}

void SetMass::RestoreDefaults()
{
    targetGameObject = nullptr;
    // The zero is only a starting value for the field; it reaches the body if the task runs before
    // another mass is supplied.
    mass = SharedFloat::FromFloat(0.0f);
}

// A mass read by GetMass can be fed straight in through a common shared float, for example to give
// two bodies the same mass.
TaskStatus SetMass::Step()
{
    QuarnEngine::Rigidbody2D* body = m_Cache.RequireAs<QuarnEngine::Rigidbody2D>(kRigidbody2DMissingWarning);
    if (body == nullptr)
        return TaskStatus::Failure;
    body->set_mass(mass->ReadValue());
    return TaskStatus::Success;
}

SetVelocity::~SetVelocity() = default;

void SetVelocity::Begin()
{
    m_Cache.Refresh(*this, targetGameObject, scripting::ClassOf<QuarnEngine::Rigidbody2D>());
}

void SetVelocity::RestoreDefaults()
{
    targetGameObject = nullptr;
    // Zero is a meaningful input here: a task run with its default asks the body to stop moving.
    velocity = SharedVector2::FromVector2(QuarnEngine::Vector2(0.0f, 0.0f));
}

// Replaces the whole vector, both components at once. To change only x, the tree has to read the
// velocity first and supply the old y along with the new x.
TaskStatus SetVelocity::Step()
{
    QuarnEngine::Rigidbody2D* body = m_Cache.RequireAs<QuarnEngine::Rigidbody2D>(kRigidbody2DMissingWarning);
    if (body == nullptr)
        return TaskStatus::Failure;
    body->set_velocity(velocity->ReadValue());
    return TaskStatus::Success;
}

Sleep::~Sleep() = default;

void Sleep::Begin()
{
    m_Cache.Refresh(*this, targetGameObject, scripting::ClassOf<QuarnEngine::Rigidbody2D>());
}

// There is nothing to configure apart from the target, so the reset has no shared value to create.
void Sleep::RestoreDefaults()
{
    targetGameObject = nullptr;
}

// Unlike IsSleeping this acts on the body, and Success says only that the call was made. The body
// is not held asleep by the task, so a later event may wake it.
TaskStatus Sleep::Step()
{
    QuarnEngine::Rigidbody2D* body = m_Cache.RequireAs<QuarnEngine::Rigidbody2D>(kRigidbody2DMissingWarning);
    if (body == nullptr)
        return TaskStatus::Failure;
    body->Sleep();
    return TaskStatus::Success;
}

WakeUp::~WakeUp() = default;

// Looks the body up whether it is asleep or awake; its state plays no part in the lookup.
void WakeUp::Begin()
{
    m_Cache.Refresh(*this, targetGameObject, scripting::ClassOf<QuarnEngine::Rigidbody2D>());
}

void WakeUp::RestoreDefaults()
{
    targetGameObject = nullptr;
}

// Does not ask first whether the body sleeps: the call is made either way and the status is
// Success either way. Use IsSleeping where the tree has to know the state.
TaskStatus WakeUp::Step()
{
    QuarnEngine::Rigidbody2D* body = m_Cache.RequireAs<QuarnEngine::Rigidbody2D>(kRigidbody2DMissingWarning);
    if (body == nullptr)
        return TaskStatus::Failure;
    body->WakeUp();
    return TaskStatus::Success;
}

} // namespace Quarn::BehaviourTree::Tasks::Rigidbody2DTasks

using Quarn::BehaviourTree::CategoryNote;
using Quarn::BehaviourTree::DescriptionNote;
using Quarn::BehaviourTree::HelpLinkNote;
using Quarn::BehaviourTree::OutputVariableNote;
using Quarn::BehaviourTree::TooltipNote;
using Quarn::BehaviourTree::Tasks::kRigidbody2DTasks;
using Quarn::BehaviourTree::Tasks::TaskHelpLink;

// Registration sits at global scope, which is why the class and the group are fully qualified. The
// field list names TooltipNote and OutputVariableNote without a namespace, and the using lines
// above make those names resolve here.
SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::Rigidbody2DTasks::AddForce, Quarn::BehaviourTree::Tasks::kRigidbody2DTasks, "AddForce", RIGIDBODY2D_ADD_FORCE_FIELDS)
{
    // The base named here repeats the one in the class declaration. If a class changes between
    // TreeAction and TreeCondition, both places have to change together.
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/Rigidbody2D");
    // The text gives the outcome for a target that has a body; without one, Step returns Failure.
    // The same holds for the other descriptions.
    c.ClassAttr<DescriptionNote>("Applies a force to the Rigidbody2D. Returns Success.");
    // Built from the category and the class name, so renaming a task or moving it to another
    // category means changing this line as well as the registration.
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Rigidbody2D", "AddForce"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::Rigidbody2DTasks::AddForceAtPosition, Quarn::BehaviourTree::Tasks::kRigidbody2DTasks, "AddForceAtPosition", RIGIDBODY2D_ADD_FORCE_AT_POSITION_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/Rigidbody2D");
    c.ClassAttr<DescriptionNote>("Applies a force at the specified position to the Rigidbody2D. Returns Success.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Rigidbody2D", "AddForceAtPosition"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::Rigidbody2DTasks::AddTorque, Quarn::BehaviourTree::Tasks::kRigidbody2DTasks, "AddTorque", RIGIDBODY2D_ADD_TORQUE_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/Rigidbody2D");
    c.ClassAttr<DescriptionNote>("Applies a torque to the Rigidbody2D. Returns Success.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Rigidbody2D", "AddTorque"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::Rigidbody2DTasks::GetAngularDrag, Quarn::BehaviourTree::Tasks::kRigidbody2DTasks, "GetAngularDrag", RIGIDBODY2D_GET_ANGULAR_DRAG_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/Rigidbody2D");
    c.ClassAttr<DescriptionNote>("Stores the angular drag of the Rigidbody2D. Returns Success.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Rigidbody2D", "GetAngularDrag"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::Rigidbody2DTasks::GetAngularVelocity, Quarn::BehaviourTree::Tasks::kRigidbody2DTasks, "GetAngularVelocity", RIGIDBODY2D_GET_ANGULAR_VELOCITY_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/Rigidbody2D");
    c.ClassAttr<DescriptionNote>("Stores the angular velocity of the Rigidbody2D. Returns Success.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Rigidbody2D", "GetAngularVelocity"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::Rigidbody2DTasks::GetDrag, Quarn::BehaviourTree::Tasks::kRigidbody2DTasks, "GetDrag", RIGIDBODY2D_GET_DRAG_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/Rigidbody2D");
    c.ClassAttr<DescriptionNote>("Stores the drag of the Rigidbody2D. Returns Success.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Rigidbody2D", "GetDrag"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::Rigidbody2DTasks::GetGravityScale, Quarn::BehaviourTree::Tasks::kRigidbody2DTasks, "GetGravityScale", RIGIDBODY2D_GET_GRAVITY_SCALE_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/Rigidbody2D");
    c.ClassAttr<DescriptionNote>("Stores the gravity scale of the Rigidbody2D. Returns Success.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Rigidbody2D", "GetGravityScale"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::Rigidbody2DTasks::GetIsKinematic, Quarn::BehaviourTree::Tasks::kRigidbody2DTasks, "GetIsKinematic", RIGIDBODY2D_GET_IS_KINEMATIC_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/Rigidbody2D");
    c.ClassAttr<DescriptionNote>("Stores the is kinematic value of the Rigidbody2D. Returns Success.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Rigidbody2D", "GetIsKinematic"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::Rigidbody2DTasks::GetMass, Quarn::BehaviourTree::Tasks::kRigidbody2DTasks, "GetMass", RIGIDBODY2D_GET_MASS_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/Rigidbody2D");
    c.ClassAttr<DescriptionNote>("Stores the mass of the Rigidbody2D. Returns Success.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Rigidbody2D", "GetMass"));
}

// The field list brings in allowEmptyTarget, which no other task here has.
SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::Rigidbody2DTasks::GetPosition, Quarn::BehaviourTree::Tasks::kRigidbody2DTasks, "GetPosition", RIGIDBODY2D_GET_POSITION_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/Rigidbody2D");
    c.ClassAttr<DescriptionNote>("Stores the position of the Rigidbody2D. Returns Success.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Rigidbody2D", "GetPosition"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::Rigidbody2DTasks::GetRotation, Quarn::BehaviourTree::Tasks::kRigidbody2DTasks, "GetRotation", RIGIDBODY2D_GET_ROTATION_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/Rigidbody2D");
    c.ClassAttr<DescriptionNote>("Stores the rotation of the Rigidbody2D. Returns Success.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Rigidbody2D", "GetRotation"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::Rigidbody2DTasks::GetVelocity, Quarn::BehaviourTree::Tasks::kRigidbody2DTasks, "GetVelocity", RIGIDBODY2D_GET_VELOCITY_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/Rigidbody2D");
    c.ClassAttr<DescriptionNote>("Stores the velocity of the Rigidbody2D. Returns Success.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Rigidbody2D", "GetVelocity"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::Rigidbody2DTasks::IsKinematic, Quarn::BehaviourTree::Tasks::kRigidbody2DTasks, "IsKinematic", RIGIDBODY2D_IS_KINEMATIC_FIELDS)
{
    // Registered as a condition, in line with its base class: its status is its answer.
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeCondition>(c);
    c.ClassAttr<CategoryNote>("Basic/Rigidbody2D");
    c.ClassAttr<DescriptionNote>("Returns Success if the Rigidbody2D is kinematic, otherwise Failure.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Rigidbody2D", "IsKinematic"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::Rigidbody2DTasks::IsSleeping, Quarn::BehaviourTree::Tasks::kRigidbody2DTasks, "IsSleeping", RIGIDBODY2D_IS_SLEEPING_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeCondition>(c);
    c.ClassAttr<CategoryNote>("Basic/Rigidbody2D");
    c.ClassAttr<DescriptionNote>("Returns Success if the Rigidbody2D is sleeping, otherwise Failure.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Rigidbody2D", "IsSleeping"));
}

// Differs from its neighbours in three places that belong together: the group is kRigidbodyTasks,
// and both the category and the help link use "Basic/Rigidbody".
SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::Rigidbody2DTasks::MovePosition2D, Quarn::BehaviourTree::Tasks::kRigidbodyTasks, "MovePosition2D", RIGIDBODY2D_MOVE_POSITION2_D_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/Rigidbody");
    c.ClassAttr<DescriptionNote>("Moves the Rigidbody to the specified position. Returns Success.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Rigidbody", "MovePosition2D"));
}

// Grouped like MovePosition2D, while the class itself stays in the Rigidbody2DTasks namespace with
// the others.
SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::Rigidbody2DTasks::MoveRotation2D, Quarn::BehaviourTree::Tasks::kRigidbodyTasks, "MoveRotation2D", RIGIDBODY2D_MOVE_ROTATION2_D_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/Rigidbody");
    c.ClassAttr<DescriptionNote>("Rotates the Rigidbody to the specified rotation. Returns Success.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Rigidbody", "MoveRotation2D"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::Rigidbody2DTasks::SetAngularDrag, Quarn::BehaviourTree::Tasks::kRigidbody2DTasks, "SetAngularDrag", RIGIDBODY2D_SET_ANGULAR_DRAG_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/Rigidbody2D");
    c.ClassAttr<DescriptionNote>("Sets the angular drag of the Rigidbody2D. Returns Success.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Rigidbody2D", "SetAngularDrag"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::Rigidbody2DTasks::SetAngularVelocity, Quarn::BehaviourTree::Tasks::kRigidbody2DTasks, "SetAngularVelocity", RIGIDBODY2D_SET_ANGULAR_VELOCITY_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/Rigidbody2D");
    c.ClassAttr<DescriptionNote>("Sets the angular velocity of the Rigidbody2D. Returns Success.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Rigidbody2D", "SetAngularVelocity"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::Rigidbody2DTasks::SetDrag, Quarn::BehaviourTree::Tasks::kRigidbody2DTasks, "SetDrag", RIGIDBODY2D_SET_DRAG_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/Rigidbody2D");
    c.ClassAttr<DescriptionNote>("Sets the drag of the Rigidbody2D. Returns Success.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Rigidbody2D", "SetDrag"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::Rigidbody2DTasks::SetGravityScale, Quarn::BehaviourTree::Tasks::kRigidbody2DTasks, "SetGravityScale", RIGIDBODY2D_SET_GRAVITY_SCALE_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/Rigidbody2D");
    c.ClassAttr<DescriptionNote>("Sets the gravity scale of the Rigidbody2D. Returns Success.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Rigidbody2D", "SetGravityScale"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::Rigidbody2DTasks::SetIsKinematic, Quarn::BehaviourTree::Tasks::kRigidbody2DTasks, "SetIsKinematic", RIGIDBODY2D_SET_IS_KINEMATIC_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/Rigidbody2D");
    c.ClassAttr<DescriptionNote>("Sets the is kinematic value of the Rigidbody2D. Returns Success.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Rigidbody2D", "SetIsKinematic"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::Rigidbody2DTasks::SetMass, Quarn::BehaviourTree::Tasks::kRigidbody2DTasks, "SetMass", RIGIDBODY2D_SET_MASS_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/Rigidbody2D");
    c.ClassAttr<DescriptionNote>("Sets the mass of the Rigidbody2D. Returns Success.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Rigidbody2D", "SetMass"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::Rigidbody2DTasks::SetVelocity, Quarn::BehaviourTree::Tasks::kRigidbody2DTasks, "SetVelocity", RIGIDBODY2D_SET_VELOCITY_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/Rigidbody2D");
    c.ClassAttr<DescriptionNote>("Sets the velocity of the Rigidbody2D. Returns Success.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Rigidbody2D", "SetVelocity"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::Rigidbody2DTasks::Sleep, Quarn::BehaviourTree::Tasks::kRigidbody2DTasks, "Sleep", RIGIDBODY2D_SLEEP_FIELDS)
{
    // TreeCondition matches the base in the header, although Step acts on the body and its status
    // does not depend on whether the body was asleep.
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeCondition>(c);
    c.ClassAttr<CategoryNote>("Basic/Rigidbody2D");
    c.ClassAttr<DescriptionNote>("Forces the Rigidbody2D to sleep at least one frame. Returns Success.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Rigidbody2D", "Sleep"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::Rigidbody2DTasks::WakeUp, Quarn::BehaviourTree::Tasks::kRigidbody2DTasks, "WakeUp", RIGIDBODY2D_WAKE_UP_FIELDS)
{
    // Same base as Sleep, so the two opposite tasks are presented to the tree in the same way.
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeCondition>(c);
    c.ClassAttr<CategoryNote>("Basic/Rigidbody2D");
    c.ClassAttr<DescriptionNote>("Forces the Rigidbody2D to wake up. Returns Success.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Rigidbody2D", "WakeUp"));
}
