/*
 * Checks that the script hit record matches the native one and finds the body and transform behind
 * a hit. The natives fill the record; the accessors then start from its collider, with
 * get_transform asking get_rigidbody first and falling back to the collider.
 */
#include "Scripts/Engine/RaycastHit.h"

#include <cstddef>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/Bindings/PhysicsBindings.h"
#include "Scripts/Engine/Collider.h"
#include "Scripts/Engine/Rigidbody.h"
#include "Scripts/Engine/Transform.h"

// The natives write the record through their own view of it.
static_assert(sizeof(QuarnEngine::RaycastHit) == sizeof(physics_bindings::ScriptRaycastHit), "the hit record crosses whole");
// Equal sizes would not reveal two swapped fields, so the offset of the reference is checked as
// well.
static_assert(offsetof(QuarnEngine::RaycastHit, collider) == offsetof(physics_bindings::ScriptRaycastHit, collider),
              "the collider sits where the natives write it");

namespace QuarnEngine
{
scripting::Ref<Rigidbody> RaycastHit::get_rigidbody() const
{
    // The reference is tested first, then whether its native object still exists, since a hit can
    // outlive its collider.
    if (!collider || !Object::HasNativeObject(collider))
        return nullptr;
    return collider->get_attachedRigidbody();
}

scripting::Ref<Transform> RaycastHit::get_transform() const
{
    scripting::Ref<Rigidbody> body = get_rigidbody();
    // The body wins over the collider: a hit on a wheel collider attached to a car's body gives
    // the car's transform.
    if (Object::OperatorBool(body))
        return body->get_transform();
    // Reached without a usable body, which also happens when there is no collider, so the collider
    // needs its own test.
    if (Object::OperatorBool(collider))
        return collider->get_transform();
    return nullptr;
}
} // namespace QuarnEngine

SCRIPT_REGISTER_CLASS(QuarnEngine::RaycastHit, "QuarnEngine.dll", "QuarnEngine", "RaycastHit")
{
    using QuarnEngine::RaycastHit;
    // All six data members are registered as private fields, faceID and uv included; the
    // properties below cover the rest.
    c.Field("m_Point", &RaycastHit::point, scripting::kFieldPrivate);
    c.Field("m_Normal", &RaycastHit::normal, scripting::kFieldPrivate);
    c.Field("m_FaceID", &RaycastHit::faceID, scripting::kFieldPrivate);
    c.Field("m_Distance", &RaycastHit::distance, scripting::kFieldPrivate);
    c.Field("m_UV", &RaycastHit::uv, scripting::kFieldPrivate);
    c.Field("m_Collider", &RaycastHit::collider, scripting::kFieldPrivate);
    c.Property<&RaycastHit::get_point>("point");
    c.Property<&RaycastHit::get_normal>("normal");
    c.Property<&RaycastHit::get_distance>("distance");
    c.Property<&RaycastHit::get_collider>("collider");
    c.Property<&RaycastHit::get_rigidbody>("rigidbody");
    c.Property<&RaycastHit::get_transform>("transform");
}
