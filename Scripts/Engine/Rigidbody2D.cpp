/*
 * Forwards a script-visible 2D body API to native physics functions and registers it with the
 * script runtime. A call on a Rigidbody2D picks a slot from the one shared table, obtains the
 * native function from it and passes the body as the first argument, so this code keeps no state
 * per body. Numbers, flags and enums cross by value, vectors by address. Moves and vector forces
 * take one more step through static INTERNAL_CALL_ functions, and the short force overloads fill
 * in ForceMode2D::Force. The registration blocks at the end tie the C++ members to their script
 * names.
 */
#include "Scripts/Engine/Rigidbody2D.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/Bindings/Physics2DBindings.h"
#include "Scripts/Engine/Internal/ValueTypeSupport.h"
#include "Scripts/Engine/Internal/WrapperSlot.h"

namespace QuarnEngine
{
namespace
{
namespace p2b = physics2d_bindings;

// Each slot pairs a function pointer type with the full script signature of one native call. The
// template argument and the string have to agree: the compiler checks calls against the type only,
// so a mismatch between the two goes unnoticed when building.
struct Rigidbody2DWrapperSlots
{
    // The vector accessors carry the INTERNAL_ prefix and a Vector2& parameter, because the vector
    // travels through a pointer; the float, bool and int accessors below use the plain accessor
    // name.
    detail::WrapperSlot<p2b::GetVector2> getPosition{"QuarnEngine.Rigidbody2D::INTERNAL_get_position(QuarnEngine.Vector2&)"};
    detail::WrapperSlot<p2b::SetVector2> setPosition{"QuarnEngine.Rigidbody2D::INTERNAL_set_position(QuarnEngine.Vector2&)"};
    detail::WrapperSlot<p2b::GetFloat> getRotation{"QuarnEngine.Rigidbody2D::get_rotation()"};
    detail::WrapperSlot<p2b::SetFloat> setRotation{"QuarnEngine.Rigidbody2D::set_rotation(System.Single)"};
    detail::WrapperSlot<p2b::GetVector2> getVelocity{"QuarnEngine.Rigidbody2D::INTERNAL_get_velocity(QuarnEngine.Vector2&)"};
    detail::WrapperSlot<p2b::SetVector2> setVelocity{"QuarnEngine.Rigidbody2D::INTERNAL_set_velocity(QuarnEngine.Vector2&)"};
    detail::WrapperSlot<p2b::GetFloat> getAngularVelocity{"QuarnEngine.Rigidbody2D::get_angularVelocity()"};
    detail::WrapperSlot<p2b::SetFloat> setAngularVelocity{"QuarnEngine.Rigidbody2D::set_angularVelocity(System.Single)"};
    detail::WrapperSlot<p2b::GetFloat> getMass{"QuarnEngine.Rigidbody2D::get_mass()"};
    detail::WrapperSlot<p2b::SetFloat> setMass{"QuarnEngine.Rigidbody2D::set_mass(System.Single)"};
    detail::WrapperSlot<p2b::GetFloat> getDrag{"QuarnEngine.Rigidbody2D::get_drag()"};
    detail::WrapperSlot<p2b::SetFloat> setDrag{"QuarnEngine.Rigidbody2D::set_drag(System.Single)"};
    detail::WrapperSlot<p2b::GetFloat> getAngularDrag{"QuarnEngine.Rigidbody2D::get_angularDrag()"};
    detail::WrapperSlot<p2b::SetFloat> setAngularDrag{"QuarnEngine.Rigidbody2D::set_angularDrag(System.Single)"};
    detail::WrapperSlot<p2b::GetFloat> getGravityScale{"QuarnEngine.Rigidbody2D::get_gravityScale()"};
    detail::WrapperSlot<p2b::SetFloat> setGravityScale{"QuarnEngine.Rigidbody2D::set_gravityScale(System.Single)"};
    detail::WrapperSlot<p2b::GetBool> getIsKinematic{"QuarnEngine.Rigidbody2D::get_isKinematic()"};
    detail::WrapperSlot<p2b::SetBool> setIsKinematic{"QuarnEngine.Rigidbody2D::set_isKinematic(System.Boolean)"};
    detail::WrapperSlot<p2b::GetBool> getFixedAngle{"QuarnEngine.Rigidbody2D::get_fixedAngle()"};
    detail::WrapperSlot<p2b::SetBool> setFixedAngle{"QuarnEngine.Rigidbody2D::set_fixedAngle(System.Boolean)"};
    detail::WrapperSlot<p2b::GetInt> getConstraints{"QuarnEngine.Rigidbody2D::get_constraints()"};
    detail::WrapperSlot<p2b::SetInt> setConstraints{"QuarnEngine.Rigidbody2D::set_constraints(QuarnEngine.RigidbodyConstraints2D)"};
    // INTERNAL_CALL_ signatures list the Rigidbody2D as an explicit first parameter, as they name
    // static functions. The instance signatures, such as Sleep(), leave it out, yet the native
    // function behind either kind receives the body first.
    detail::WrapperSlot<p2b::CallVector2> movePosition{
        "QuarnEngine.Rigidbody2D::INTERNAL_CALL_MovePosition(QuarnEngine.Rigidbody2D,QuarnEngine.Vector2&)"};
    detail::WrapperSlot<p2b::CallFloat> moveRotation{"QuarnEngine.Rigidbody2D::INTERNAL_CALL_MoveRotation(QuarnEngine.Rigidbody2D,System.Single)"};
    // Shares the GetBool shape with the property getters, so its result needs the same conversion
    // from a number to bool.
    detail::WrapperSlot<p2b::GetBool> isSleeping{"QuarnEngine.Rigidbody2D::IsSleeping()"};
    detail::WrapperSlot<p2b::Action> sleep{"QuarnEngine.Rigidbody2D::Sleep()"};
    detail::WrapperSlot<p2b::Action> wakeUp{"QuarnEngine.Rigidbody2D::WakeUp()"};
    detail::WrapperSlot<p2b::AddForceFn> addForce{
        "QuarnEngine.Rigidbody2D::INTERNAL_CALL_AddForce(QuarnEngine.Rigidbody2D,QuarnEngine.Vector2&,QuarnEngine.ForceMode2D)"};
    detail::WrapperSlot<p2b::AddForceFn> addRelativeForce{
        "QuarnEngine.Rigidbody2D::INTERNAL_CALL_AddRelativeForce(QuarnEngine.Rigidbody2D,QuarnEngine.Vector2&,QuarnEngine.ForceMode2D)"};
    detail::WrapperSlot<p2b::AddForceAtPositionFn> addForceAtPosition{
        "QuarnEngine.Rigidbody2D::INTERNAL_CALL_AddForceAtPosition(QuarnEngine.Rigidbody2D,QuarnEngine.Vector2&,QuarnEngine.Vector2&,"
        "QuarnEngine.ForceMode2D)"};
    // A 2D torque is a single float, so no vector has to cross by address and the signature names
    // the instance method itself, without an INTERNAL_CALL_ form.
    detail::WrapperSlot<p2b::AddTorqueFn> addTorque{"QuarnEngine.Rigidbody2D::AddTorque(System.Single,QuarnEngine.ForceMode2D)"};
};
Rigidbody2DWrapperSlots g_Rigidbody2DSlots;

using detail::AsNative;

// INTERNAL_get_ form: a zero-filled local the native side writes, returned by value.
Vector2 ReadRigidbody2DVector(detail::WrapperSlot<p2b::GetVector2>& slot, Rigidbody2D* self)
{
    Vector2f value{};
    // The first pair of parentheses gets the native function from the slot, the second calls it.
    // The slot comes in by reference so that the shared table entry is used rather than a copy of
    // it.
    slot()(self, &value);
    return AsNative<Vector2>(value);
}

// INTERNAL_set_ form: the address of a copy crosses.
void WriteRigidbody2DVector(detail::WrapperSlot<p2b::SetVector2>& slot, Rigidbody2D* self, const Vector2& value)
{
    const Vector2f local = AsNative<Vector2f>(value);
    slot()(self, &local);
}

// Unlike WriteRigidbody2DVector, this makes no copy: the result points at the caller's own vector
// and is valid only while that vector lives. It depends on Vector2 and Vector2f having the same
// layout, two floats in the same order, so a change to either type has to be matched in the other.
const Vector2f* Rigidbody2DVectorArgument(const Vector2& value)
{
    return reinterpret_cast<const Vector2f*>(&value);
}
} // namespace

// Defaulted, so destroying the wrapper makes no native call from here.
Rigidbody2D::~Rigidbody2D() = default;

Vector2 Rigidbody2D::get_position() { return ReadRigidbody2DVector(g_Rigidbody2DSlots.getPosition, this); }
void Rigidbody2D::set_position(Vector2 value) { WriteRigidbody2DVector(g_Rigidbody2DSlots.setPosition, this, value); }
float Rigidbody2D::get_rotation() { return g_Rigidbody2DSlots.getRotation()(this); }
// The angle is passed on as given, in degrees, with no wrapping into a range: 450 reaches the
// native setter as 450.
void Rigidbody2D::set_rotation(float degrees) { g_Rigidbody2DSlots.setRotation()(this, degrees); }
Vector2 Rigidbody2D::get_velocity() { return ReadRigidbody2DVector(g_Rigidbody2DSlots.getVelocity, this); }
void Rigidbody2D::set_velocity(Vector2 value) { WriteRigidbody2DVector(g_Rigidbody2DSlots.setVelocity, this, value); }
float Rigidbody2D::get_angularVelocity() { return g_Rigidbody2DSlots.getAngularVelocity()(this); }
void Rigidbody2D::set_angularVelocity(float value) { g_Rigidbody2DSlots.setAngularVelocity()(this, value); }
float Rigidbody2D::get_mass() { return g_Rigidbody2DSlots.getMass()(this); }
void Rigidbody2D::set_mass(float value) { g_Rigidbody2DSlots.setMass()(this, value); }
float Rigidbody2D::get_drag() { return g_Rigidbody2DSlots.getDrag()(this); }
void Rigidbody2D::set_drag(float value) { g_Rigidbody2DSlots.setDrag()(this, value); }
float Rigidbody2D::get_angularDrag() { return g_Rigidbody2DSlots.getAngularDrag()(this); }
void Rigidbody2D::set_angularDrag(float value) { g_Rigidbody2DSlots.setAngularDrag()(this, value); }
float Rigidbody2D::get_gravityScale() { return g_Rigidbody2DSlots.getGravityScale()(this); }
void Rigidbody2D::set_gravityScale(float value) { g_Rigidbody2DSlots.setGravityScale()(this, value); }
// The native side reports flags as numbers. Comparing with 0 turns any nonzero result into true,
// and the setter sends exactly 1 or 0.
bool Rigidbody2D::get_isKinematic() { return g_Rigidbody2DSlots.getIsKinematic()(this) != 0; }
void Rigidbody2D::set_isKinematic(bool value) { g_Rigidbody2DSlots.setIsKinematic()(this, value ? 1 : 0); }
// The deprecated get_fixedAngle and set_fixedAngle in the class forward to this pair. The
// registration below takes the addresses of these two instead, which avoids a deprecation warning
// there.
bool Rigidbody2D::FixedAngleOfBody() { return g_Rigidbody2DSlots.getFixedAngle()(this) != 0; }
void Rigidbody2D::SetFixedAngleOfBody(bool value) { g_Rigidbody2DSlots.setFixedAngle()(this, value ? 1 : 0); }
// The bits are cast without a check, so combinations that have no name of their own survive both
// ways. FreezePositionX with FreezeRotation is 1 | 4 = 5, which is no listed enumerator but still
// a valid value, because the enum has int32_t as its fixed underlying type.
RigidbodyConstraints2D Rigidbody2D::get_constraints() { return static_cast<RigidbodyConstraints2D>(g_Rigidbody2DSlots.getConstraints()(this)); }
void Rigidbody2D::set_constraints(RigidbodyConstraints2D value) { g_Rigidbody2DSlots.setConstraints()(this, static_cast<int32_t>(value)); }

// Passes a pointer into the caller's position, so the vector must stay alive until the native call
// returns.
void Rigidbody2D::INTERNAL_CALL_MovePosition(scripting::Ref<Rigidbody2D> self, Vector2& position)
{
    g_Rigidbody2DSlots.movePosition()(self.Get(), Rigidbody2DVectorArgument(position));
}
// The by-value parameter gives the static function a named Vector2 to bind its non-const reference
// to, and it lives until the call is over. The Ref made from this has the same lifetime.
void Rigidbody2D::MovePosition(Vector2 position) { INTERNAL_CALL_MovePosition(scripting::Ref<Rigidbody2D>(this), position); }

// An angle is one float, so it goes by value and needs no pointer helper.
void Rigidbody2D::INTERNAL_CALL_MoveRotation(scripting::Ref<Rigidbody2D> self, float angle) { g_Rigidbody2DSlots.moveRotation()(self.Get(), angle); }
void Rigidbody2D::MoveRotation(float angle) { INTERNAL_CALL_MoveRotation(scripting::Ref<Rigidbody2D>(this), angle); }

bool Rigidbody2D::IsSleeping() { return g_Rigidbody2DSlots.isSleeping()(this) != 0; }
void Rigidbody2D::Sleep() { g_Rigidbody2DSlots.sleep()(this); }
void Rigidbody2D::WakeUp() { g_Rigidbody2DSlots.wakeUp()(this); }

void Rigidbody2D::INTERNAL_CALL_AddForce(scripting::Ref<Rigidbody2D> self, Vector2& force, ForceMode2D mode)
{
    // The mode crosses as its integer value: Force arrives as 0, Impulse as 1. No range check is
    // made on the way.
    g_Rigidbody2DSlots.addForce()(self.Get(), Rigidbody2DVectorArgument(force), static_cast<int32_t>(mode));
}
void Rigidbody2D::AddForce(Vector2 force, ForceMode2D mode) { INTERNAL_CALL_AddForce(scripting::Ref<Rigidbody2D>(this), force, mode); }
// Chooses Force, so AddForce(f) becomes AddForce(f, ForceMode2D::Force) and the native call
// receives mode 0.
void Rigidbody2D::AddForce(Vector2 force) { AddForce(force, ForceMode2D::Force); }

void Rigidbody2D::INTERNAL_CALL_AddRelativeForce(scripting::Ref<Rigidbody2D> self, Vector2& relativeForce, ForceMode2D mode)
{
    // Same argument shape as addForce; the slot alone makes the force a relative one. Both slots
    // have the same type, so mixing them up would still compile.
    g_Rigidbody2DSlots.addRelativeForce()(self.Get(), Rigidbody2DVectorArgument(relativeForce), static_cast<int32_t>(mode));
}
void Rigidbody2D::AddRelativeForce(Vector2 relativeForce, ForceMode2D mode)
{
    INTERNAL_CALL_AddRelativeForce(scripting::Ref<Rigidbody2D>(this), relativeForce, mode);
}
void Rigidbody2D::AddRelativeForce(Vector2 relativeForce) { AddRelativeForce(relativeForce, ForceMode2D::Force); }

void Rigidbody2D::INTERNAL_CALL_AddForceAtPosition(scripting::Ref<Rigidbody2D> self, Vector2& force, Vector2& position, ForceMode2D mode)
{
    // Force goes first and position second. Both are Vector2 pointers, so swapping them would
    // compile and apply the wrong push at the wrong point.
    g_Rigidbody2DSlots.addForceAtPosition()(self.Get(), Rigidbody2DVectorArgument(force), Rigidbody2DVectorArgument(position),
                                            static_cast<int32_t>(mode));
}
void Rigidbody2D::AddForceAtPosition(Vector2 force, Vector2 position, ForceMode2D mode)
{
    INTERNAL_CALL_AddForceAtPosition(scripting::Ref<Rigidbody2D>(this), force, position, mode);
}
void Rigidbody2D::AddForceAtPosition(Vector2 force, Vector2 position) { AddForceAtPosition(force, position, ForceMode2D::Force); }

// Calls its slot directly with this, which is why AddTorque has no INTERNAL_CALL_ method in the
// registration.
void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) { g_Rigidbody2DSlots.addTorque()(this, torque, static_cast<int32_t>(mode)); }
void Rigidbody2D::AddTorque(float torque) { AddTorque(torque, ForceMode2D::Force); }
} // namespace QuarnEngine

// The strings are the names scripts know the enum and its items by, so renaming a C++ enumerator
// must leave them as they are.
SCRIPT_REGISTER_CLASS(QuarnEngine::ForceMode2D, "QuarnEngine.dll", "QuarnEngine", "ForceMode2D")
{
    c.Item("Force", QuarnEngine::ForceMode2D::Force);
    c.Item("Impulse", QuarnEngine::ForceMode2D::Impulse);
}

SCRIPT_REGISTER_CLASS(QuarnEngine::RigidbodyConstraints2D, "QuarnEngine.dll", "QuarnEngine", "RigidbodyConstraints2D")
{
    using QuarnEngine::RigidbodyConstraints2D;
    // The items are bit masks, and the combined ones are sums of the single ones: FreezePosition
    // is 1 | 2 = 3, and FreezeAll is 3 | 4 = 7. A new bit would have to be added to FreezeAll as
    // well.
    c.Item("None", RigidbodyConstraints2D::None);
    c.Item("FreezePositionX", RigidbodyConstraints2D::FreezePositionX);
    c.Item("FreezePositionY", RigidbodyConstraints2D::FreezePositionY);
    c.Item("FreezePosition", RigidbodyConstraints2D::FreezePosition);
    c.Item("FreezeRotation", RigidbodyConstraints2D::FreezeRotation);
    c.Item("FreezeAll", RigidbodyConstraints2D::FreezeAll);
}

// fixedAngle stays registered and working beside its obsolete notice.
SCRIPT_REGISTER_CLASS(QuarnEngine::Rigidbody2D, "QuarnEngine.dll", "QuarnEngine", "Rigidbody2D")
{
    using QuarnEngine::ForceMode2D;
    using QuarnEngine::Rigidbody2D;
    using QuarnEngine::Vector2;
    // Names the script-side parent, matching the C++ base class; the two have to be kept in step.
    c.Base<QuarnEngine::Component>();
    // A property takes its getter first and its setter second, both as template arguments, so they
    // are bound at compile time.
    c.Property<&Rigidbody2D::get_position, &Rigidbody2D::set_position>("position");
    c.Property<&Rigidbody2D::get_rotation, &Rigidbody2D::set_rotation>("rotation");
    c.Property<&Rigidbody2D::get_velocity, &Rigidbody2D::set_velocity>("velocity");
    c.Property<&Rigidbody2D::get_angularVelocity, &Rigidbody2D::set_angularVelocity>("angularVelocity");
    c.Property<&Rigidbody2D::get_mass, &Rigidbody2D::set_mass>("mass");
    c.Property<&Rigidbody2D::get_drag, &Rigidbody2D::set_drag>("drag");
    c.Property<&Rigidbody2D::get_angularDrag, &Rigidbody2D::set_angularDrag>("angularDrag");
    c.Property<&Rigidbody2D::get_gravityScale, &Rigidbody2D::set_gravityScale>("gravityScale");
    c.Property<&Rigidbody2D::get_isKinematic, &Rigidbody2D::set_isKinematic>("isKinematic");
    c.Property<&Rigidbody2D::FixedAngleOfBody, &Rigidbody2D::SetFixedAngleOfBody>("fixedAngle");
    c.Property<&Rigidbody2D::get_constraints, &Rigidbody2D::set_constraints>("constraints");
    // The static forms are registered as private, while the wrappers that call them keep the
    // default access.
    c.Method<&Rigidbody2D::INTERNAL_CALL_MovePosition>("INTERNAL_CALL_MovePosition", scripting::kMethodPrivate);
    c.Method<&Rigidbody2D::MovePosition>("MovePosition");
    c.Method<&Rigidbody2D::INTERNAL_CALL_MoveRotation>("INTERNAL_CALL_MoveRotation", scripting::kMethodPrivate);
    c.Method<&Rigidbody2D::MoveRotation>("MoveRotation");
    c.Method<&Rigidbody2D::IsSleeping>("IsSleeping");
    c.Method<&Rigidbody2D::Sleep>("Sleep");
    c.Method<&Rigidbody2D::WakeUp>("WakeUp");
    c.Method<&Rigidbody2D::INTERNAL_CALL_AddForce>("INTERNAL_CALL_AddForce", scripting::kMethodPrivate);
    // AddForce is overloaded, so its bare address is ambiguous; the cast picks one overload by its
    // parameter list. Both overloads are registered under one script name and differ only in their
    // parameters.
    c.Method<static_cast<void (Rigidbody2D::*)(Vector2, ForceMode2D)>(&Rigidbody2D::AddForce)>("AddForce");
    c.Method<static_cast<void (Rigidbody2D::*)(Vector2)>(&Rigidbody2D::AddForce)>("AddForce");
    c.Method<&Rigidbody2D::INTERNAL_CALL_AddRelativeForce>("INTERNAL_CALL_AddRelativeForce", scripting::kMethodPrivate);
    c.Method<static_cast<void (Rigidbody2D::*)(Vector2, ForceMode2D)>(&Rigidbody2D::AddRelativeForce)>("AddRelativeForce");
    c.Method<static_cast<void (Rigidbody2D::*)(Vector2)>(&Rigidbody2D::AddRelativeForce)>("AddRelativeForce");
    c.Method<&Rigidbody2D::INTERNAL_CALL_AddForceAtPosition>("INTERNAL_CALL_AddForceAtPosition", scripting::kMethodPrivate);
    c.Method<static_cast<void (Rigidbody2D::*)(Vector2, Vector2, ForceMode2D)>(&Rigidbody2D::AddForceAtPosition)>("AddForceAtPosition");
    c.Method<static_cast<void (Rigidbody2D::*)(Vector2, Vector2)>(&Rigidbody2D::AddForceAtPosition)>("AddForceAtPosition");
    // Here the overloads differ from the other forces in taking a float, so the casts must say
    // float; a cast to a Vector2 signature would match no overload and fail to compile.
    c.Method<static_cast<void (Rigidbody2D::*)(float, ForceMode2D)>(&Rigidbody2D::AddTorque)>("AddTorque");
    c.Method<static_cast<void (Rigidbody2D::*)(float)>(&Rigidbody2D::AddTorque)>("AddTorque");
}
