/*
 * Reads 2D hit records that native code fills in place, and registers them for scripts. The
 * build-time checks tie the record's layout to the native view. The collider decides the rest: it
 * makes a hit count as true, leads to the rigid body, and supplies the transform when there is no
 * body.
 */
#include "Scripts/Engine/RaycastHit2D.h"

#include <cstddef>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/Bindings/Physics2DBindings.h"
#include "Scripts/Engine/Rigidbody2D.h"
#include "Scripts/Engine/Transform.h"

namespace QuarnEngine
{
// The native side writes hits straight into script records and arrays of them.
static_assert(sizeof(RaycastHit2D) == sizeof(physics2d_bindings::ScriptRaycastHit2D));
// Together with the size check, these stop the build when point, fraction or collider moves away
// from where the native record has it.
static_assert(offsetof(RaycastHit2D, point) == offsetof(physics2d_bindings::ScriptRaycastHit2D, point));
static_assert(offsetof(RaycastHit2D, fraction) == offsetof(physics2d_bindings::ScriptRaycastHit2D, fraction));
static_assert(offsetof(RaycastHit2D, collider) == offsetof(physics2d_bindings::ScriptRaycastHit2D, collider));

Vector2 RaycastHit2D::get_point() const { return point; }
Vector2 RaycastHit2D::get_normal() const { return normal; }
float RaycastHit2D::get_distance() const { return distance; }
float RaycastHit2D::get_fraction() const { return fraction; }
scripting::Ref<Collider2D> RaycastHit2D::get_collider() const { return collider; }

scripting::Ref<Rigidbody2D> RaycastHit2D::get_rigidbody() const
{
    // Covers the miss, where the collider is null, before it is dereferenced.
    if (!Object::OperatorBool(collider))
        return nullptr;
    return collider->get_attachedRigidbody();
}

scripting::Ref<Transform> RaycastHit2D::get_transform() const
{
    // The body lives only inside this if statement, and its transform takes precedence over the
    // collider's.
    if (scripting::Ref<Rigidbody2D> body = get_rigidbody(); Object::OperatorBool(body))
        return body->get_transform();
    if (Object::OperatorBool(collider))
        return collider->get_transform();
    return nullptr;
}

// Only the collider is consulted, so a hit at distance 0 still counts as a hit.
bool RaycastHit2D::OperatorBool(const RaycastHit2D& hit)
{
    return Object::OperatorBool(hit.collider);
}
} // namespace QuarnEngine

SCRIPT_REGISTER_CLASS(QuarnEngine::RaycastHit2D, "QuarnEngine.dll", "QuarnEngine", "RaycastHit2D")
{
    using QuarnEngine::RaycastHit2D;
    c.Field("m_Centroid", &RaycastHit2D::centroid, scripting::kFieldPrivate);
    c.Field("m_Point", &RaycastHit2D::point, scripting::kFieldPrivate);
    c.Field("m_Normal", &RaycastHit2D::normal, scripting::kFieldPrivate);
    c.Field("m_Distance", &RaycastHit2D::distance, scripting::kFieldPrivate);
    c.Field("m_Fraction", &RaycastHit2D::fraction, scripting::kFieldPrivate);
    c.Field("m_Collider", &RaycastHit2D::collider, scripting::kFieldPrivate);
    c.Property<&RaycastHit2D::get_point>("point");
    c.Property<&RaycastHit2D::get_normal>("normal");
    c.Property<&RaycastHit2D::get_distance>("distance");
    c.Property<&RaycastHit2D::get_fraction>("fraction");
    c.Property<&RaycastHit2D::get_collider>("collider");
    c.Property<&RaycastHit2D::get_rigidbody>("rigidbody");
    c.Property<&RaycastHit2D::get_transform>("transform");
    // op_Implicit is the .NET name for an implicit conversion operator, which lets a script test a
    // hit directly as a condition.
    c.Method<&RaycastHit2D::OperatorBool>("op_Implicit");
}
