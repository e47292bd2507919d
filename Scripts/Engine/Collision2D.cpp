#include "Scripts/Engine/Collision2D.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Rigidbody2D.h"

namespace QuarnEngine
{
Vector2 ContactPoint2D::get_point() const { return point; }
Vector2 ContactPoint2D::get_normal() const { return normal; }

Collision2D::~Collision2D() = default;

scripting::Ref<Collider2D> Collision2D::get_collider() const { return collider; }
scripting::Ref<ContactPoint2DArray> Collision2D::get_contactPoints() const { return contactPoints; }
Vector2 Collision2D::get_velocityDifference() const { return velocityDifference; }

scripting::Ref<GameObject> Collision2D::get_gameObject() const
{
    if (Object::OperatorBool(rigidbody))
        return rigidbody->get_gameObject();
    // A null collider raises the runtime's null-reference error here; a destroyed one in the native call.
    return collider->get_gameObject();
}
} // namespace QuarnEngine

// The 2D physics fills these by field order: the report's five fields and the contact point's four.
SCRIPT_REGISTER_CLASS(QuarnEngine::ContactPoint2D, "QuarnEngine.dll", "QuarnEngine", "ContactPoint2D")
{
    using QuarnEngine::ContactPoint2D;
    c.Field("m_Point", &ContactPoint2D::point, scripting::kFieldPrivate);
    c.Field("m_Normal", &ContactPoint2D::normal, scripting::kFieldPrivate);
    c.Field("m_Collider", &ContactPoint2D::collider, scripting::kFieldPrivate);
    c.Field("m_OtherCollider", &ContactPoint2D::otherCollider, scripting::kFieldPrivate);
    c.Property<&ContactPoint2D::get_point>("point");
    c.Property<&ContactPoint2D::get_normal>("normal");
}

SCRIPT_REGISTER_CLASS(QuarnEngine::Collision2D, "QuarnEngine.dll", "QuarnEngine", "Collision2D")
{
    using QuarnEngine::Collision2D;
    c.Field("m_Rigidbody", &Collision2D::rigidbody, scripting::kFieldPrivate);
    c.Field("m_Collider", &Collision2D::collider, scripting::kFieldPrivate);
    c.Field("m_ContactPoints", &Collision2D::contactPoints, scripting::kFieldPrivate);
    c.Field("m_VelocityDifference", &Collision2D::velocityDifference, scripting::kFieldPrivate);
    c.Field("m_Enabled", &Collision2D::enabled, scripting::kFieldPrivate);
    c.Property<&Collision2D::get_collider>("collider");
    c.Property<&Collision2D::get_contactPoints>("contactPoints");
    c.Property<&Collision2D::get_velocityDifference>("velocityDifference");
    c.Property<&Collision2D::get_gameObject>("gameObject");
}
