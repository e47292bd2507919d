#include "Scripts/Engine/RaycastHit.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/Collider.h"
#include "Scripts/Engine/Transform.h"

namespace QuarnEngine
{
scripting::Ref<Transform> RaycastHit::get_transform() const
{
    if (!Object::OperatorBool(scripting::Ref<Object>(hitTransform.Get())))
        return nullptr;
    return scripting::RefCast<Transform>(hitTransform);
}
} // namespace QuarnEngine

SCRIPT_REGISTER_CLASS(QuarnEngine::RaycastHit, "QuarnEngine.dll", "QuarnEngine", "RaycastHit")
{
    c.Field("m_Point", &QuarnEngine::RaycastHit::point, scripting::kFieldPrivate);
    c.Field("m_Normal", &QuarnEngine::RaycastHit::normal, scripting::kFieldPrivate);
    c.Field("m_FaceID", &QuarnEngine::RaycastHit::faceID, scripting::kFieldPrivate);
    c.Field("m_Distance", &QuarnEngine::RaycastHit::distance, scripting::kFieldPrivate);
    c.Field("m_UV", &QuarnEngine::RaycastHit::uv, scripting::kFieldPrivate);
    c.Field("m_Collider", &QuarnEngine::RaycastHit::collider, scripting::kFieldPrivate);
    c.Method<&QuarnEngine::RaycastHit::get_transform>("get_transform");
}
