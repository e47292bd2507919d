/*
 * Bridges the box, sphere, capsule and character controller script classes to native physics code.
 * The wrappers keep no shape data of their own: each getter, setter or move picks its slot from
 * one shared table, obtains the native function from it and calls that with the object itself.
 * Vectors travel by pointer through two small helpers or an in-place cast, while numbers and flags
 * travel by value. The registration blocks at the end give script code its names for the same
 * methods.
 */
#include "Scripts/Engine/PhysicsShapes.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/Bindings/PhysicsBindings.h"
#include "Scripts/Engine/Internal/ValueTypeSupport.h"
#include "Scripts/Engine/Internal/WrapperSlot.h"

namespace QuarnEngine
{
namespace
{
namespace pb = physics_bindings;

// One slot per native call. The template argument fixes the C++ signature used for the call, and
// the string names the native function in script notation. The compiler cannot check one against
// the other, so a change to either has to be matched by hand: a getter type on a setter name would
// still build.
struct ShapeWrapperSlots
{
    // Vector accessors name the INTERNAL_ form, which takes a Vector3 by reference; this is why
    // their slot types are called with a pointer rather than a value.
    detail::WrapperSlot<pb::GetVector3> boxGetCenter{"QuarnEngine.BoxCollider::INTERNAL_get_center(QuarnEngine.Vector3&)"};
    detail::WrapperSlot<pb::SetVector3> boxSetCenter{"QuarnEngine.BoxCollider::INTERNAL_set_center(QuarnEngine.Vector3&)"};
    detail::WrapperSlot<pb::GetVector3> boxGetSize{"QuarnEngine.BoxCollider::INTERNAL_get_size(QuarnEngine.Vector3&)"};
    detail::WrapperSlot<pb::SetVector3> boxSetSize{"QuarnEngine.BoxCollider::INTERNAL_set_size(QuarnEngine.Vector3&)"};
    detail::WrapperSlot<pb::GetVector3> sphereGetCenter{"QuarnEngine.SphereCollider::INTERNAL_get_center(QuarnEngine.Vector3&)"};
    detail::WrapperSlot<pb::SetVector3> sphereSetCenter{"QuarnEngine.SphereCollider::INTERNAL_set_center(QuarnEngine.Vector3&)"};
    // Scalars need no reference form, so these strings name the plain accessor, with the argument
    // type in script notation: System.Single for float, System.Int32 for int32_t.
    detail::WrapperSlot<pb::GetFloat> sphereGetRadius{"QuarnEngine.SphereCollider::get_radius()"};
    detail::WrapperSlot<pb::SetFloat> sphereSetRadius{"QuarnEngine.SphereCollider::set_radius(System.Single)"};
    detail::WrapperSlot<pb::GetVector3> capsuleGetCenter{"QuarnEngine.CapsuleCollider::INTERNAL_get_center(QuarnEngine.Vector3&)"};
    detail::WrapperSlot<pb::SetVector3> capsuleSetCenter{"QuarnEngine.CapsuleCollider::INTERNAL_set_center(QuarnEngine.Vector3&)"};
    detail::WrapperSlot<pb::GetFloat> capsuleGetRadius{"QuarnEngine.CapsuleCollider::get_radius()"};
    detail::WrapperSlot<pb::SetFloat> capsuleSetRadius{"QuarnEngine.CapsuleCollider::set_radius(System.Single)"};
    detail::WrapperSlot<pb::GetFloat> capsuleGetHeight{"QuarnEngine.CapsuleCollider::get_height()"};
    detail::WrapperSlot<pb::SetFloat> capsuleSetHeight{"QuarnEngine.CapsuleCollider::set_height(System.Single)"};
    detail::WrapperSlot<pb::GetInt> capsuleGetDirection{"QuarnEngine.CapsuleCollider::get_direction()"};
    detail::WrapperSlot<pb::SetInt> capsuleSetDirection{"QuarnEngine.CapsuleCollider::set_direction(System.Int32)"};
    // Both moves name the static INTERNAL_CALL_ form, so the controller appears in the signature
    // as an explicit first parameter ahead of the vector.
    detail::WrapperSlot<pb::MoveFn> simpleMove{
        "QuarnEngine.CharacterController::INTERNAL_CALL_SimpleMove(QuarnEngine.CharacterController,QuarnEngine.Vector3&)"};
    detail::WrapperSlot<pb::MoveFn> move{"QuarnEngine.CharacterController::INTERNAL_CALL_Move(QuarnEngine.CharacterController,QuarnEngine.Vector3&)"};
    detail::WrapperSlot<pb::GetBool> isGrounded{"QuarnEngine.CharacterController::get_isGrounded()"};
    detail::WrapperSlot<pb::GetVector3> velocity{"QuarnEngine.CharacterController::INTERNAL_get_velocity(QuarnEngine.Vector3&)"};
    detail::WrapperSlot<pb::GetInt> collisionFlags{"QuarnEngine.CharacterController::get_collisionFlags()"};
    // The controller derives from Collider and not from CapsuleCollider, so it has its own radius,
    // height and center slots even though the capsule has properties of the same names.
    detail::WrapperSlot<pb::GetFloat> controllerGetRadius{"QuarnEngine.CharacterController::get_radius()"};
    detail::WrapperSlot<pb::SetFloat> controllerSetRadius{"QuarnEngine.CharacterController::set_radius(System.Single)"};
    detail::WrapperSlot<pb::GetFloat> controllerGetHeight{"QuarnEngine.CharacterController::get_height()"};
    detail::WrapperSlot<pb::SetFloat> controllerSetHeight{"QuarnEngine.CharacterController::set_height(System.Single)"};
    detail::WrapperSlot<pb::GetVector3> controllerGetCenter{"QuarnEngine.CharacterController::INTERNAL_get_center(QuarnEngine.Vector3&)"};
    detail::WrapperSlot<pb::SetVector3> controllerSetCenter{"QuarnEngine.CharacterController::INTERNAL_set_center(QuarnEngine.Vector3&)"};
    detail::WrapperSlot<pb::GetFloat> getSlopeLimit{"QuarnEngine.CharacterController::get_slopeLimit()"};
    detail::WrapperSlot<pb::SetFloat> setSlopeLimit{"QuarnEngine.CharacterController::set_slopeLimit(System.Single)"};
    detail::WrapperSlot<pb::GetFloat> getStepOffset{"QuarnEngine.CharacterController::get_stepOffset()"};
    detail::WrapperSlot<pb::SetFloat> setStepOffset{"QuarnEngine.CharacterController::set_stepOffset(System.Single)"};
    // The only setter here without a getter slot beside it; the property can be set from scripts
    // but not read back.
    detail::WrapperSlot<pb::SetBool> setDetectCollisions{"QuarnEngine.CharacterController::set_detectCollisions(System.Boolean)"};
};
// Shared by all wrapper objects of the four classes. The slots hold nothing per object, which is
// why each call passes the collider along.
ShapeWrapperSlots g_ShapeSlots;

using detail::AsNative;

// Reads a vector property through an out pointer. The first pair of parentheses gets the native
// function from the slot, the second calls it.
Vector3 ReadShapeVector(detail::WrapperSlot<pb::GetVector3>& slot, Collider* self)
{
    // Zeroed first, so a native call that leaves the value unwritten yields (0, 0, 0) and not
    // stack garbage.
    Vector3f value{};
    slot()(self, &value);
    return AsNative<Vector3>(value);
}

// Counterpart of ReadShapeVector: converts to the native vector type and hands over a pointer to
// the copy. The copy lives only until this function returns, so the pointer is good for the
// duration of the call and no longer.
void WriteShapeVector(detail::WrapperSlot<pb::SetVector3>& slot, Collider* self, const Vector3& value)
{
    const Vector3f local = AsNative<Vector3f>(value);
    slot()(self, &local);
}
} // namespace

// The header only declares these overrides, so each needs its definition here; the bodies are
// defaulted because the wrappers add no members that need cleaning up.
BoxCollider::~BoxCollider() = default;
SphereCollider::~SphereCollider() = default;
CapsuleCollider::~CapsuleCollider() = default;
CharacterController::~CharacterController() = default;

Vector3 BoxCollider::get_center() { return ReadShapeVector(g_ShapeSlots.boxGetCenter, this); }
void BoxCollider::set_center(Vector3 value) { WriteShapeVector(g_ShapeSlots.boxSetCenter, this, value); }
Vector3 BoxCollider::get_size() { return ReadShapeVector(g_ShapeSlots.boxGetSize, this); }
void BoxCollider::set_size(Vector3 value) { WriteShapeVector(g_ShapeSlots.boxSetSize, this, value); }

Vector3 SphereCollider::get_center() { return ReadShapeVector(g_ShapeSlots.sphereGetCenter, this); }
void SphereCollider::set_center(Vector3 value) { WriteShapeVector(g_ShapeSlots.sphereSetCenter, this, value); }
float SphereCollider::get_radius() { return g_ShapeSlots.sphereGetRadius()(this); }
// The number goes to native code exactly as given. None of the scalar setters in these classes
// clamps or checks its value first.
void SphereCollider::set_radius(float value) { g_ShapeSlots.sphereSetRadius()(this, value); }

Vector3 CapsuleCollider::get_center() { return ReadShapeVector(g_ShapeSlots.capsuleGetCenter, this); }
void CapsuleCollider::set_center(Vector3 value) { WriteShapeVector(g_ShapeSlots.capsuleSetCenter, this, value); }
float CapsuleCollider::get_radius() { return g_ShapeSlots.capsuleGetRadius()(this); }
void CapsuleCollider::set_radius(float value) { g_ShapeSlots.capsuleSetRadius()(this, value); }
float CapsuleCollider::get_height() { return g_ShapeSlots.capsuleGetHeight()(this); }
void CapsuleCollider::set_height(float value) { g_ShapeSlots.capsuleSetHeight()(this, value); }
int32_t CapsuleCollider::get_direction() { return g_ShapeSlots.capsuleGetDirection()(this); }
// The axis index is forwarded unchanged, so a value other than 0, 1 or 2 also reaches native code.
void CapsuleCollider::set_direction(int32_t value) { g_ShapeSlots.capsuleSetDirection()(this, value); }

// Static form with the controller as a parameter. The cast reads the caller's vector in place
// instead of converting it, which relies on Vector3 and Vector3f having the same layout; the
// pointer is const, so the speed is input only. The native integer result becomes a bool by
// comparison with zero.
bool CharacterController::INTERNAL_CALL_SimpleMove(scripting::Ref<CharacterController> self, Vector3& speed)
{
    return g_ShapeSlots.simpleMove()(self.Get(), reinterpret_cast<const Vector3f*>(&speed)) != 0;
}
// Wraps this in a Ref for the static form. The by-value parameter gives that form's non-const
// reference something to bind to, so the caller's vector stays untouched.
bool CharacterController::SimpleMove(Vector3 speed) { return INTERNAL_CALL_SimpleMove(scripting::Ref<CharacterController>(this), speed); }

// Same path as the simple move, but the native result is returned whole because it is a bit mask.
// A result of 5 is 1 + 4, sides and bottom touched, so test single bits with & and not with ==.
int32_t CharacterController::INTERNAL_CALL_Move(scripting::Ref<CharacterController> self, Vector3& motion)
{
    return g_ShapeSlots.move()(self.Get(), reinterpret_cast<const Vector3f*>(&motion));
}
int32_t CharacterController::Move(Vector3 motion) { return INTERNAL_CALL_Move(scripting::Ref<CharacterController>(this), motion); }

// Native booleans cross as integers: compared with zero on the way in here, and written as 1 or 0
// in set_detectCollisions.
bool CharacterController::get_isGrounded() { return g_ShapeSlots.isGrounded()(this) != 0; }
Vector3 CharacterController::get_velocity() { return ReadShapeVector(g_ShapeSlots.velocity, this); }
int32_t CharacterController::get_collisionFlags() { return g_ShapeSlots.collisionFlags()(this); }
float CharacterController::get_radius() { return g_ShapeSlots.controllerGetRadius()(this); }
void CharacterController::set_radius(float value) { g_ShapeSlots.controllerSetRadius()(this, value); }
float CharacterController::get_height() { return g_ShapeSlots.controllerGetHeight()(this); }
void CharacterController::set_height(float value) { g_ShapeSlots.controllerSetHeight()(this, value); }
Vector3 CharacterController::get_center() { return ReadShapeVector(g_ShapeSlots.controllerGetCenter, this); }
void CharacterController::set_center(Vector3 value) { WriteShapeVector(g_ShapeSlots.controllerSetCenter, this, value); }
float CharacterController::get_slopeLimit() { return g_ShapeSlots.getSlopeLimit()(this); }
void CharacterController::set_slopeLimit(float value) { g_ShapeSlots.setSlopeLimit()(this, value); }
float CharacterController::get_stepOffset() { return g_ShapeSlots.getStepOffset()(this); }
void CharacterController::set_stepOffset(float value) { g_ShapeSlots.setStepOffset()(this, value); }
void CharacterController::set_detectCollisions(bool value) { g_ShapeSlots.setDetectCollisions()(this, value ? 1 : 0); }
} // namespace QuarnEngine

SCRIPT_REGISTER_CLASS(QuarnEngine::BoxCollider, "QuarnEngine.dll", "QuarnEngine", "BoxCollider")
{
    using QuarnEngine::BoxCollider;
    // Has to agree with the C++ base class in the header, here and in the three blocks below.
    c.Base<QuarnEngine::Collider>();
    // Getter first, then setter; the string is the property name that scripts use.
    c.Property<&BoxCollider::get_center, &BoxCollider::set_center>("center");
    c.Property<&BoxCollider::get_size, &BoxCollider::set_size>("size");
}

SCRIPT_REGISTER_CLASS(QuarnEngine::SphereCollider, "QuarnEngine.dll", "QuarnEngine", "SphereCollider")
{
    using QuarnEngine::SphereCollider;
    c.Base<QuarnEngine::Collider>();
    c.Property<&SphereCollider::get_center, &SphereCollider::set_center>("center");
    c.Property<&SphereCollider::get_radius, &SphereCollider::set_radius>("radius");
}

SCRIPT_REGISTER_CLASS(QuarnEngine::CapsuleCollider, "QuarnEngine.dll", "QuarnEngine", "CapsuleCollider")
{
    using QuarnEngine::CapsuleCollider;
    c.Base<QuarnEngine::Collider>();
    c.Property<&CapsuleCollider::get_center, &CapsuleCollider::set_center>("center");
    c.Property<&CapsuleCollider::get_radius, &CapsuleCollider::set_radius>("radius");
    c.Property<&CapsuleCollider::get_height, &CapsuleCollider::set_height>("height");
    c.Property<&CapsuleCollider::get_direction, &CapsuleCollider::set_direction>("direction");
}

SCRIPT_REGISTER_CLASS(QuarnEngine::CharacterController, "QuarnEngine.dll", "QuarnEngine", "CharacterController")
{
    using QuarnEngine::CharacterController;
    c.Base<QuarnEngine::Collider>();
    // The static forms are registered as private, so scripts are meant to go through SimpleMove
    // and Move.
    c.Method<&CharacterController::INTERNAL_CALL_SimpleMove>("INTERNAL_CALL_SimpleMove", scripting::kMethodPrivate);
    c.Method<&CharacterController::SimpleMove>("SimpleMove");
    c.Method<&CharacterController::INTERNAL_CALL_Move>("INTERNAL_CALL_Move", scripting::kMethodPrivate);
    c.Method<&CharacterController::Move>("Move");
    // The next three properties are given a getter only, which makes them read-only to scripts.
    c.Property<&CharacterController::get_isGrounded>("isGrounded");
    c.Property<&CharacterController::get_velocity>("velocity");
    c.Property<&CharacterController::get_collisionFlags>("collisionFlags");
    c.Property<&CharacterController::get_radius, &CharacterController::set_radius>("radius");
    c.Property<&CharacterController::get_height, &CharacterController::set_height>("height");
    c.Property<&CharacterController::get_center, &CharacterController::set_center>("center");
    c.Property<&CharacterController::get_slopeLimit, &CharacterController::set_slopeLimit>("slopeLimit");
    c.Property<&CharacterController::get_stepOffset, &CharacterController::set_stepOffset>("stepOffset");
    // Registered as a method under its accessor name because there is no getter to build a
    // property from; the flags mark it public and as a special name.
    c.Method<&CharacterController::set_detectCollisions>("set_detectCollisions", scripting::kMethodPublic | scripting::kMethodSpecialName);
}
