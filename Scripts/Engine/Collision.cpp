#include "Scripts/Engine/Collision.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/Collider.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Rigidbody.h"

namespace QuarnEngine
{
Collision::Collision() = default;
Collision::~Collision() = default;

scripting::Ref<Collider> Collision::get_collider() const
{
    return collider;
}

scripting::Ref<GameObject> Collision::get_gameObject() const
{
    if (Object::OperatorBool(rigidbody))
        return rigidbody->get_gameObject();
    return collider->get_gameObject();
}
} // namespace QuarnEngine

SCRIPT_REGISTER_CLASS(QuarnEngine::Collision, "QuarnEngine.dll", "QuarnEngine", "Collision")
{
    using QuarnEngine::Collision;
    c.Field("m_Rigidbody", &Collision::rigidbody, scripting::kFieldPrivate);
    c.Field("m_Collider", &Collision::collider, scripting::kFieldPrivate);
    c.Property<&Collision::get_collider>("collider");
    c.Property<&Collision::get_gameObject>("gameObject");
}
