/*
 * Forwards the script-facing Rigidbody members to native physics functions and registers the class
 * with its two enums. Calls go through g_RigidbodySlots, which holds one slot for each native
 * function; calling a slot gives the function, which then takes the body as its first argument.
 * Properties call their slot directly or through the vector helpers, while forces, moves and sleep
 * calls first pass through a static INTERNAL_CALL_ function. No physics value is stored in this
 * code: a getter asks the native side on every read.
 */
#include "Scripts/Engine/Rigidbody.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/Bindings/PhysicsBindings.h"
#include "Scripts/Engine/Internal/ValueTypeSupport.h"
#include "Scripts/Engine/Internal/WrapperSlot.h"

namespace QuarnEngine
{
namespace
{
namespace pb = physics_bindings;

struct RigidbodyWrapperSlots
{
    // The INTERNAL_get_ and INTERNAL_set_ signatures belong to instance methods and so leave out
    // the body, yet the native function still receives it as its first argument.
    detail::WrapperSlot<pb::GetVector3> getVelocity{"QuarnEngine.Rigidbody::INTERNAL_get_velocity(QuarnEngine.Vector3&)"};
    detail::WrapperSlot<pb::SetVector3> setVelocity{"QuarnEngine.Rigidbody::INTERNAL_set_velocity(QuarnEngine.Vector3&)"};
    detail::WrapperSlot<pb::GetVector3> getAngularVelocity{"QuarnEngine.Rigidbody::INTERNAL_get_angularVelocity(QuarnEngine.Vector3&)"};
    detail::WrapperSlot<pb::SetVector3> setAngularVelocity{"QuarnEngine.Rigidbody::INTERNAL_set_angularVelocity(QuarnEngine.Vector3&)"};
    detail::WrapperSlot<pb::GetFloat> getDrag{"QuarnEngine.Rigidbody::get_drag()"};
    detail::WrapperSlot<pb::SetFloat> setDrag{"QuarnEngine.Rigidbody::set_drag(System.Single)"};
    detail::WrapperSlot<pb::GetFloat> getAngularDrag{"QuarnEngine.Rigidbody::get_angularDrag()"};
    detail::WrapperSlot<pb::SetFloat> setAngularDrag{"QuarnEngine.Rigidbody::set_angularDrag(System.Single)"};
    detail::WrapperSlot<pb::GetFloat> getMass{"QuarnEngine.Rigidbody::get_mass()"};
    detail::WrapperSlot<pb::SetFloat> setMass{"QuarnEngine.Rigidbody::set_mass(System.Single)"};
    detail::WrapperSlot<pb::GetBool> getUseGravity{"QuarnEngine.Rigidbody::get_useGravity()"};
    detail::WrapperSlot<pb::SetBool> setUseGravity{"QuarnEngine.Rigidbody::set_useGravity(System.Boolean)"};
    detail::WrapperSlot<pb::GetBool> getIsKinematic{"QuarnEngine.Rigidbody::get_isKinematic()"};
    detail::WrapperSlot<pb::SetBool> setIsKinematic{"QuarnEngine.Rigidbody::set_isKinematic(System.Boolean)"};
    detail::WrapperSlot<pb::GetBool> getFreezeRotation{"QuarnEngine.Rigidbody::get_freezeRotation()"};
    detail::WrapperSlot<pb::SetBool> setFreezeRotation{"QuarnEngine.Rigidbody::set_freezeRotation(System.Boolean)"};
    // The signatures around here name the script enum where there is one, but the value itself
    // crosses as a plain integer and is cast in the accessors.
    detail::WrapperSlot<pb::GetInt> getConstraints{"QuarnEngine.Rigidbody::get_constraints()"};
    detail::WrapperSlot<pb::SetInt> setConstraints{"QuarnEngine.Rigidbody::set_constraints(QuarnEngine.RigidbodyConstraints)"};
    detail::WrapperSlot<pb::GetVector3> getCenterOfMass{"QuarnEngine.Rigidbody::INTERNAL_get_centerOfMass(QuarnEngine.Vector3&)"};
    detail::WrapperSlot<pb::SetVector3> setCenterOfMass{"QuarnEngine.Rigidbody::INTERNAL_set_centerOfMass(QuarnEngine.Vector3&)"};
    detail::WrapperSlot<pb::GetVector3> getPosition{"QuarnEngine.Rigidbody::INTERNAL_get_position(QuarnEngine.Vector3&)"};
    detail::WrapperSlot<pb::SetVector3> setPosition{"QuarnEngine.Rigidbody::INTERNAL_set_position(QuarnEngine.Vector3&)"};
    detail::WrapperSlot<pb::GetQuaternion> getRotation{"QuarnEngine.Rigidbody::INTERNAL_get_rotation(QuarnEngine.Quaternion&)"};
    detail::WrapperSlot<pb::SetQuaternion> setRotation{"QuarnEngine.Rigidbody::INTERNAL_set_rotation(QuarnEngine.Quaternion&)"};
    // The INTERNAL_CALL_ methods are static, so their signatures list the Rigidbody as the first
    // parameter. The four plain force and torque slots share one function type and differ only in
    // their strings.
    detail::WrapperSlot<pb::ForceFn> addForce{
        "QuarnEngine.Rigidbody::INTERNAL_CALL_AddForce(QuarnEngine.Rigidbody,QuarnEngine.Vector3&,QuarnEngine.ForceMode)"};
    detail::WrapperSlot<pb::ForceFn> addRelativeForce{
        "QuarnEngine.Rigidbody::INTERNAL_CALL_AddRelativeForce(QuarnEngine.Rigidbody,QuarnEngine.Vector3&,QuarnEngine.ForceMode)"};
    detail::WrapperSlot<pb::ForceFn> addTorque{
        "QuarnEngine.Rigidbody::INTERNAL_CALL_AddTorque(QuarnEngine.Rigidbody,QuarnEngine.Vector3&,QuarnEngine.ForceMode)"};
    detail::WrapperSlot<pb::ForceFn> addRelativeTorque{
        "QuarnEngine.Rigidbody::INTERNAL_CALL_AddRelativeTorque(QuarnEngine.Rigidbody,QuarnEngine.Vector3&,QuarnEngine.ForceMode)"};
    // The adjacent literals join into one signature with nothing between them, so the first has to
    // end in its comma and neither may gain a space at the break.
    detail::WrapperSlot<pb::ForceAtPositionFn> addForceAtPosition{
        "QuarnEngine.Rigidbody::INTERNAL_CALL_AddForceAtPosition(QuarnEngine.Rigidbody,QuarnEngine.Vector3&,QuarnEngine.Vector3&,"
        "QuarnEngine.ForceMode)"};
    detail::WrapperSlot<pb::ExplosionForceFn> addExplosionForce{
        "QuarnEngine.Rigidbody::INTERNAL_CALL_AddExplosionForce(QuarnEngine.Rigidbody,System.Single,QuarnEngine.Vector3&,System.Single,"
        "System.Single,QuarnEngine.ForceMode)"};
    detail::WrapperSlot<pb::CallVector3> movePosition{
        "QuarnEngine.Rigidbody::INTERNAL_CALL_MovePosition(QuarnEngine.Rigidbody,QuarnEngine.Vector3&)"};
    detail::WrapperSlot<pb::CallQuaternion> moveRotation{
        "QuarnEngine.Rigidbody::INTERNAL_CALL_MoveRotation(QuarnEngine.Rigidbody,QuarnEngine.Quaternion&)"};
    detail::WrapperSlot<pb::CallAction> sleep{"QuarnEngine.Rigidbody::INTERNAL_CALL_Sleep(QuarnEngine.Rigidbody)"};
    detail::WrapperSlot<pb::CallTest> isSleeping{"QuarnEngine.Rigidbody::INTERNAL_CALL_IsSleeping(QuarnEngine.Rigidbody)"};
    detail::WrapperSlot<pb::CallAction> wakeUp{"QuarnEngine.Rigidbody::INTERNAL_CALL_WakeUp(QuarnEngine.Rigidbody)"};
};
// One set of slots serves all Rigidbody objects; the body a call is meant for is told apart only
// by the pointer passed with it.
RigidbodyWrapperSlots g_RigidbodySlots;

using detail::AsNative;

// INTERNAL_get_ form: a zero-filled local the native side writes, returned by value.
Vector3 ReadBodyVector(detail::WrapperSlot<pb::GetVector3>& slot, Rigidbody* self)
{
    // The zero fill gives the result a defined value, (0, 0, 0), even where the native side writes
    // nothing.
    Vector3f value{};
    slot()(self, &value);
    return AsNative<Vector3>(value);
}

// INTERNAL_set_ form: the address of a copy crosses.
void WriteBodyVector(detail::WrapperSlot<pb::SetVector3>& slot, Rigidbody* self, const Vector3& value)
{
    // The copy has the native type, so no pointer cast is needed here, and the native side never
    // sees the address of the caller's vector. It lives until this function returns.
    const Vector3f local = AsNative<Vector3f>(value);
    slot()(self, &local);
}

// Passes the caller's vector itself, without a copy. This relies on Vector3 and Vector3f having
// the same memory layout, so a field added to or moved in one must be matched in the other. The
// pointer is good only as long as the referenced vector lives.
const Vector3f* VectorArgument(const Vector3& value) { return reinterpret_cast<const Vector3f*>(&value); }
} // namespace

// Does nothing beyond destroying members and bases; no native function is called through the slots
// here.
Rigidbody::~Rigidbody() = default;

// Velocity, angular velocity, centre of mass and position share the two vector helpers; the slot
// passed in is all that tells them apart. A getter paired with the slot of another property would
// compile and return that property's value.
Vector3 Rigidbody::get_velocity() { return ReadBodyVector(g_RigidbodySlots.getVelocity, this); }
void Rigidbody::set_velocity(Vector3 value) { WriteBodyVector(g_RigidbodySlots.setVelocity, this, value); }
Vector3 Rigidbody::get_angularVelocity() { return ReadBodyVector(g_RigidbodySlots.getAngularVelocity, this); }
void Rigidbody::set_angularVelocity(Vector3 value) { WriteBodyVector(g_RigidbodySlots.setAngularVelocity, this, value); }
float Rigidbody::get_drag() { return g_RigidbodySlots.getDrag()(this); }
// The number is handed over as given: drag, angular drag and mass have no range check on this
// side, so a negative value reaches the native function too.
void Rigidbody::set_drag(float value) { g_RigidbodySlots.setDrag()(this, value); }
float Rigidbody::get_angularDrag() { return g_RigidbodySlots.getAngularDrag()(this); }
void Rigidbody::set_angularDrag(float value) { g_RigidbodySlots.setAngularDrag()(this, value); }
float Rigidbody::get_mass() { return g_RigidbodySlots.getMass()(this); }
void Rigidbody::set_mass(float value) { g_RigidbodySlots.setMass()(this, value); }
// The native functions exchange booleans as integers. Any nonzero answer reads as true, and the
// setters send exactly 1 or 0.
bool Rigidbody::get_useGravity() { return g_RigidbodySlots.getUseGravity()(this) != 0; }
void Rigidbody::set_useGravity(bool value) { g_RigidbodySlots.setUseGravity()(this, value ? 1 : 0); }
bool Rigidbody::get_isKinematic() { return g_RigidbodySlots.getIsKinematic()(this) != 0; }
void Rigidbody::set_isKinematic(bool value) { g_RigidbodySlots.setIsKinematic()(this, value ? 1 : 0); }
bool Rigidbody::get_freezeRotation() { return g_RigidbodySlots.getFreezeRotation()(this) != 0; }
void Rigidbody::set_freezeRotation(bool value) { g_RigidbodySlots.setFreezeRotation()(this, value ? 1 : 0); }
// The integer is cast without a check, so a value that matches no named constant, such as a
// combination of several, comes through unchanged.
RigidbodyConstraints Rigidbody::get_constraints() { return static_cast<RigidbodyConstraints>(g_RigidbodySlots.getConstraints()(this)); }
void Rigidbody::set_constraints(RigidbodyConstraints value) { g_RigidbodySlots.setConstraints()(this, static_cast<int32_t>(value)); }
Vector3 Rigidbody::get_centerOfMass() { return ReadBodyVector(g_RigidbodySlots.getCenterOfMass, this); }
void Rigidbody::set_centerOfMass(Vector3 value) { WriteBodyVector(g_RigidbodySlots.setCenterOfMass, this, value); }
Vector3 Rigidbody::get_position() { return ReadBodyVector(g_RigidbodySlots.getPosition, this); }
void Rigidbody::set_position(Vector3 value) { WriteBodyVector(g_RigidbodySlots.setPosition, this, value); }

Quaternion Rigidbody::get_rotation()
{
    // Follows the same steps as ReadBodyVector, written out because that helper accepts only
    // vector slots.
    Quaternionf value{};
    g_RigidbodySlots.getRotation()(this, &value);
    return AsNative<Quaternion>(value);
}

void Rigidbody::set_rotation(Quaternion value)
{
    // The native side receives the address of this local copy, as in WriteBodyVector. The four
    // components are passed as they are, with no normalising here.
    const Quaternionf local = AsNative<Quaternionf>(value);
    g_RigidbodySlots.setRotation()(this, &local);
}

// Takes the body as an explicit argument because it is static, and the vector by reference so that
// its address can cross. The mode becomes a 32-bit integer for the native function.
void Rigidbody::INTERNAL_CALL_AddForce(scripting::Ref<Rigidbody> self, Vector3& force, ForceMode mode)
{
    g_RigidbodySlots.addForce()(self.Get(), VectorArgument(force), static_cast<int32_t>(mode));
}
// The by-value parameter is a named variable, so it can bind to the non-const reference, and it
// lives until the native call has returned. The caller's own vector is never exposed.
void Rigidbody::AddForce(Vector3 force, ForceMode mode) { INTERNAL_CALL_AddForce(scripting::Ref<Rigidbody>(this), force, mode); }
// Fills in ForceMode::Force and uses the two-argument overload: AddForce((0, 10, 0)) ends in the
// addForce slot with this body, the address of a copy holding (0, 10, 0) and the integer of Force.
void Rigidbody::AddForce(Vector3 force) { AddForce(force, ForceMode::Force); }

// Differs from INTERNAL_CALL_AddForce only in its slot; whatever sets a relative force apart is
// done by the native function, as the vector is not transformed here.
void Rigidbody::INTERNAL_CALL_AddRelativeForce(scripting::Ref<Rigidbody> self, Vector3& force, ForceMode mode)
{
    g_RigidbodySlots.addRelativeForce()(self.Get(), VectorArgument(force), static_cast<int32_t>(mode));
}
void Rigidbody::AddRelativeForce(Vector3 force, ForceMode mode) { INTERNAL_CALL_AddRelativeForce(scripting::Ref<Rigidbody>(this), force, mode); }

void Rigidbody::INTERNAL_CALL_AddTorque(scripting::Ref<Rigidbody> self, Vector3& torque, ForceMode mode)
{
    g_RigidbodySlots.addTorque()(self.Get(), VectorArgument(torque), static_cast<int32_t>(mode));
}
void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) { INTERNAL_CALL_AddTorque(scripting::Ref<Rigidbody>(this), torque, mode); }

// The torque goes over untransformed here too, so the choice of this slot over addTorque is the
// whole difference between the two calls.
void Rigidbody::INTERNAL_CALL_AddRelativeTorque(scripting::Ref<Rigidbody> self, Vector3& torque, ForceMode mode)
{
    g_RigidbodySlots.addRelativeTorque()(self.Get(), VectorArgument(torque), static_cast<int32_t>(mode));
}
void Rigidbody::AddRelativeTorque(Vector3 torque, ForceMode mode)
{
    INTERNAL_CALL_AddRelativeTorque(scripting::Ref<Rigidbody>(this), torque, mode);
}

// Force comes before position. Both are vectors of one type, so swapping them would compile and
// give a wrong push without an error.
void Rigidbody::INTERNAL_CALL_AddForceAtPosition(scripting::Ref<Rigidbody> self, Vector3& force, Vector3& position, ForceMode mode)
{
    g_RigidbodySlots.addForceAtPosition()(self.Get(), VectorArgument(force), VectorArgument(position), static_cast<int32_t>(mode));
}
void Rigidbody::AddForceAtPosition(Vector3 force, Vector3 position, ForceMode mode)
{
    INTERNAL_CALL_AddForceAtPosition(scripting::Ref<Rigidbody>(this), force, position, mode);
}
// Like the one-argument AddForce, supplies ForceMode::Force and leaves the rest to the full
// overload.
void Rigidbody::AddForceAtPosition(Vector3 force, Vector3 position) { AddForceAtPosition(force, position, ForceMode::Force); }

void Rigidbody::INTERNAL_CALL_AddExplosionForce(scripting::Ref<Rigidbody> self, float explosionForce, Vector3& explosionPosition,
                                                float explosionRadius, float upwardsModifier, ForceMode mode)
{
    // The order is strength, centre, radius, upwards modifier, mode, as in the slot's signature.
    // Radius and modifier are neighbouring floats, so an exchange of the two goes unnoticed by the
    // compiler: with 4 and 1 swapped, the radius would become 1.
    g_RigidbodySlots.addExplosionForce()(self.Get(), explosionForce, VectorArgument(explosionPosition), explosionRadius, upwardsModifier,
                                         static_cast<int32_t>(mode));
}
void Rigidbody::AddExplosionForce(float explosionForce, Vector3 explosionPosition, float explosionRadius, float upwardsModifier,
                                  ForceMode mode)
{
    INTERNAL_CALL_AddExplosionForce(scripting::Ref<Rigidbody>(this), explosionForce, explosionPosition, explosionRadius, upwardsModifier,
                                    mode);
}

// Uses a slot of its own rather than the one behind set_position, so the two ways to place a body
// reach different native functions and are not interchangeable.
void Rigidbody::INTERNAL_CALL_MovePosition(scripting::Ref<Rigidbody> self, Vector3& position)
{
    g_RigidbodySlots.movePosition()(self.Get(), VectorArgument(position));
}
void Rigidbody::MovePosition(Vector3 position) { INTERNAL_CALL_MovePosition(scripting::Ref<Rigidbody>(this), position); }

void Rigidbody::INTERNAL_CALL_MoveRotation(scripting::Ref<Rigidbody> self, Quaternion& rotation)
{
    // The same cast as in VectorArgument, for rotations: Quaternion and Quaternionf must keep one
    // memory layout.
    g_RigidbodySlots.moveRotation()(self.Get(), reinterpret_cast<const Quaternionf*>(&rotation));
}
void Rigidbody::MoveRotation(Quaternion rotation) { INTERNAL_CALL_MoveRotation(scripting::Ref<Rigidbody>(this), rotation); }

// Sleep, IsSleeping and WakeUp need nothing but the body. Sleep state is kept by the native side,
// so IsSleeping asks anew on each call.
void Rigidbody::INTERNAL_CALL_Sleep(scripting::Ref<Rigidbody> self) { g_RigidbodySlots.sleep()(self.Get()); }
void Rigidbody::Sleep() { INTERNAL_CALL_Sleep(scripting::Ref<Rigidbody>(this)); }
bool Rigidbody::INTERNAL_CALL_IsSleeping(scripting::Ref<Rigidbody> self) { return g_RigidbodySlots.isSleeping()(self.Get()) != 0; }
bool Rigidbody::IsSleeping() { return INTERNAL_CALL_IsSleeping(scripting::Ref<Rigidbody>(this)); }
void Rigidbody::INTERNAL_CALL_WakeUp(scripting::Ref<Rigidbody> self) { g_RigidbodySlots.wakeUp()(self.Get()); }
void Rigidbody::WakeUp() { INTERNAL_CALL_WakeUp(scripting::Ref<Rigidbody>(this)); }
} // namespace QuarnEngine

SCRIPT_REGISTER_CLASS(QuarnEngine::ForceMode, "QuarnEngine.dll", "QuarnEngine", "ForceMode")
{
    using QuarnEngine::ForceMode;
    // Script names are paired with the constants by hand; a constant added to the enum becomes
    // known to scripts under its name only with an item here.
    c.Item("Force", ForceMode::Force);
    c.Item("Impulse", ForceMode::Impulse);
    c.Item("VelocityChange", ForceMode::VelocityChange);
    c.Item("Acceleration", ForceMode::Acceleration);
}

SCRIPT_REGISTER_CLASS(QuarnEngine::RigidbodyConstraints, "QuarnEngine.dll", "QuarnEngine", "RigidbodyConstraints")
{
    using QuarnEngine::RigidbodyConstraints;
    // The numeric values come from the C++ enum, the same ones that get_constraints and
    // set_constraints exchange with the native side as integers.
    c.Item("None", RigidbodyConstraints::None);
    c.Item("FreezePositionX", RigidbodyConstraints::FreezePositionX);
    c.Item("FreezePositionY", RigidbodyConstraints::FreezePositionY);
    c.Item("FreezePositionZ", RigidbodyConstraints::FreezePositionZ);
    c.Item("FreezeRotationX", RigidbodyConstraints::FreezeRotationX);
    c.Item("FreezeRotationY", RigidbodyConstraints::FreezeRotationY);
    c.Item("FreezeRotationZ", RigidbodyConstraints::FreezeRotationZ);
    c.Item("FreezePosition", RigidbodyConstraints::FreezePosition);
    c.Item("FreezeRotation", RigidbodyConstraints::FreezeRotation);
    c.Item("FreezeAll", RigidbodyConstraints::FreezeAll);
}

SCRIPT_REGISTER_CLASS(QuarnEngine::Rigidbody, "QuarnEngine.dll", "QuarnEngine", "Rigidbody")
{
    using QuarnEngine::ForceMode;
    using QuarnEngine::Rigidbody;
    using QuarnEngine::Vector3;
    // Names Component as the base class in the script runtime; the C++ inheritance is declared
    // separately and has to agree with this.
    c.Base<QuarnEngine::Component>();
    // Each property takes its getter first and its setter second, and the name in quotes is what
    // scripts use.
    c.Property<&Rigidbody::get_velocity, &Rigidbody::set_velocity>("velocity");
    c.Property<&Rigidbody::get_angularVelocity, &Rigidbody::set_angularVelocity>("angularVelocity");
    c.Property<&Rigidbody::get_drag, &Rigidbody::set_drag>("drag");
    c.Property<&Rigidbody::get_angularDrag, &Rigidbody::set_angularDrag>("angularDrag");
    c.Property<&Rigidbody::get_mass, &Rigidbody::set_mass>("mass");
    c.Property<&Rigidbody::get_useGravity, &Rigidbody::set_useGravity>("useGravity");
    c.Property<&Rigidbody::get_isKinematic, &Rigidbody::set_isKinematic>("isKinematic");
    c.Property<&Rigidbody::get_freezeRotation, &Rigidbody::set_freezeRotation>("freezeRotation");
    c.Property<&Rigidbody::get_constraints, &Rigidbody::set_constraints>("constraints");
    c.Property<&Rigidbody::get_centerOfMass, &Rigidbody::set_centerOfMass>("centerOfMass");
    c.Property<&Rigidbody::get_position, &Rigidbody::set_position>("position");
    c.Property<&Rigidbody::get_rotation, &Rigidbody::set_rotation>("rotation");
    // The INTERNAL_CALL_ functions are registered as private methods, while the instance methods
    // that wrap them are registered without that flag.
    c.Method<&Rigidbody::INTERNAL_CALL_AddForce>("INTERNAL_CALL_AddForce", scripting::kMethodPrivate);
    // AddForce has two overloads, and a template argument must name exactly one, so the cast
    // selects it by its parameters. Methods with a single form, such as AddTorque, need no cast.
    c.Method<static_cast<void (Rigidbody::*)(Vector3, ForceMode)>(&Rigidbody::AddForce)>("AddForce");
    c.Method<static_cast<void (Rigidbody::*)(Vector3)>(&Rigidbody::AddForce)>("AddForce");
    c.Method<&Rigidbody::INTERNAL_CALL_AddRelativeForce>("INTERNAL_CALL_AddRelativeForce", scripting::kMethodPrivate);
    c.Method<&Rigidbody::AddRelativeForce>("AddRelativeForce");
    c.Method<&Rigidbody::INTERNAL_CALL_AddTorque>("INTERNAL_CALL_AddTorque", scripting::kMethodPrivate);
    c.Method<&Rigidbody::AddTorque>("AddTorque");
    c.Method<&Rigidbody::INTERNAL_CALL_AddRelativeTorque>("INTERNAL_CALL_AddRelativeTorque", scripting::kMethodPrivate);
    c.Method<&Rigidbody::AddRelativeTorque>("AddRelativeTorque");
    c.Method<&Rigidbody::INTERNAL_CALL_AddForceAtPosition>("INTERNAL_CALL_AddForceAtPosition", scripting::kMethodPrivate);
    // Both overloads go under one script name, told apart by their parameters, so a new overload
    // needs its own line with its own cast.
    c.Method<static_cast<void (Rigidbody::*)(Vector3, Vector3, ForceMode)>(&Rigidbody::AddForceAtPosition)>("AddForceAtPosition");
    c.Method<static_cast<void (Rigidbody::*)(Vector3, Vector3)>(&Rigidbody::AddForceAtPosition)>("AddForceAtPosition");
    c.Method<&Rigidbody::INTERNAL_CALL_AddExplosionForce>("INTERNAL_CALL_AddExplosionForce", scripting::kMethodPrivate);
    c.Method<&Rigidbody::AddExplosionForce>("AddExplosionForce");
    c.Method<&Rigidbody::INTERNAL_CALL_MovePosition>("INTERNAL_CALL_MovePosition", scripting::kMethodPrivate);
    c.Method<&Rigidbody::MovePosition>("MovePosition");
    c.Method<&Rigidbody::INTERNAL_CALL_MoveRotation>("INTERNAL_CALL_MoveRotation", scripting::kMethodPrivate);
    c.Method<&Rigidbody::MoveRotation>("MoveRotation");
    c.Method<&Rigidbody::INTERNAL_CALL_Sleep>("INTERNAL_CALL_Sleep", scripting::kMethodPrivate);
    c.Method<&Rigidbody::Sleep>("Sleep");
    c.Method<&Rigidbody::INTERNAL_CALL_IsSleeping>("INTERNAL_CALL_IsSleeping", scripting::kMethodPrivate);
    c.Method<&Rigidbody::IsSleeping>("IsSleeping");
    c.Method<&Rigidbody::INTERNAL_CALL_WakeUp>("INTERNAL_CALL_WakeUp", scripting::kMethodPrivate);
    c.Method<&Rigidbody::WakeUp>("WakeUp");
}
