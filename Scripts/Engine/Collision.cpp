#include "Scripts/Engine/Collision.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/Collider.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Rigidbody.h"

namespace QuarnEngine
{
Collision::Collision() = default;
Collision::~Collision() = default;

scripting::Ref<Collider> Collision::get_collider() const { return collider; }
scripting::Ref<ContactPointArray> Collision::get_contactPoints() const { return contacts; }

scripting::Ref<GameObject> Collision::get_gameObject() const
{
    if (Object::OperatorBool(rigidbody))
        return rigidbody->get_gameObject();
    // A null collider raises the runtime's null-reference error here; a destroyed one in the native call.
    return collider->get_gameObject();
}
} // namespace QuarnEngine

// The 3D physics fills these by field order: the report's four fields and the contact point's four.
SCRIPT_REGISTER_CLASS(QuarnEngine::ContactPoint, "QuarnEngine.dll", "QuarnEngine", "ContactPoint")
{
    using QuarnEngine::ContactPoint;
    c.Field("m_Point", &ContactPoint::point, scripting::kFieldPrivate);
    c.Field("m_Normal", &ContactPoint::normal, scripting::kFieldPrivate);
    c.Field("m_ThisColliderInstanceID", &ContactPoint::thisColliderInstanceID, scripting::kFieldPrivate);
    c.Field("m_OtherColliderInstanceID", &ContactPoint::otherColliderInstanceID, scripting::kFieldPrivate);
    c.Property<&ContactPoint::get_point>("point");
    c.Property<&ContactPoint::get_normal>("normal");
}

SCRIPT_REGISTER_CLASS(QuarnEngine::Collision, "QuarnEngine.dll", "QuarnEngine", "Collision")
{
    using QuarnEngine::Collision;
    c.Field("m_VelocityDifference", &Collision::velocityDifference, scripting::kFieldPrivate);
    c.Field("m_Rigidbody", &Collision::rigidbody, scripting::kFieldPrivate);
    c.Field("m_Collider", &Collision::collider, scripting::kFieldPrivate);
    c.Field("m_Contacts", &Collision::contacts, scripting::kFieldPrivate);
    c.Property<&Collision::get_velocityDifference>("velocityDifference");
    c.Property<&Collision::get_collider>("collider");
    c.Property<&Collision::get_contactPoints>("contactPoints");
    c.Property<&Collision::get_gameObject>("gameObject");
}
