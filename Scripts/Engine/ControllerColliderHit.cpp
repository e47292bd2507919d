/*
 * Registers the controller hit record with the script runtime and finds the game object behind the
 * collider that was touched. The record's data is registered as private fields, and scripts read
 * it through getter-only properties; the game object has no field and is looked up through the
 * collider.
 */
#include "Scripts/Engine/ControllerColliderHit.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/Collider.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/PhysicsShapes.h"

namespace QuarnEngine
{
ControllerColliderHit::~ControllerColliderHit() = default;

// Asks the collider at the time of the call, so the record keeps no reference of its own to the
// game object.
scripting::Ref<GameObject> ControllerColliderHit::get_gameObject() const { return collider->get_gameObject(); }
} // namespace QuarnEngine

// The 3D physics fills the record by field order.
SCRIPT_REGISTER_CLASS(QuarnEngine::ControllerColliderHit, "QuarnEngine.dll", "QuarnEngine", "ControllerColliderHit")
{
    using QuarnEngine::ControllerColliderHit;
    // Keep these registrations in the same order as the class members. Point, normal and motion
    // direction share the type Vector3, so swapping two of them would still compile and exchange
    // their values.
    c.Field("m_Controller", &ControllerColliderHit::controller, scripting::kFieldPrivate);
    c.Field("m_Collider", &ControllerColliderHit::collider, scripting::kFieldPrivate);
    c.Field("m_Point", &ControllerColliderHit::point, scripting::kFieldPrivate);
    c.Field("m_Normal", &ControllerColliderHit::normal, scripting::kFieldPrivate);
    c.Field("m_MotionDirection", &ControllerColliderHit::motionDirection, scripting::kFieldPrivate);
    c.Field("m_MotionLength", &ControllerColliderHit::motionLength, scripting::kFieldPrivate);
    // Has no property below but still takes its place in the field order.
    c.Field("m_Push", &ControllerColliderHit::push, scripting::kFieldPrivate);
    c.Property<&ControllerColliderHit::get_collider>("collider");
    c.Property<&ControllerColliderHit::get_point>("point");
    c.Property<&ControllerColliderHit::get_normal>("normal");
    c.Property<&ControllerColliderHit::get_motionDirection>("motionDirection");
    c.Property<&ControllerColliderHit::get_motionLength>("motionLength");
    c.Property<&ControllerColliderHit::get_gameObject>("gameObject");
}
