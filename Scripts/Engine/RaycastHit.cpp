#include "Scripts/Engine/RaycastHit.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/Collider.h"

SCRIPT_REGISTER_CLASS(QuarnEngine::RaycastHit, "QuarnEngine.dll", "QuarnEngine", "RaycastHit")
{
    c.Field("m_Point", &QuarnEngine::RaycastHit::point, scripting::kFieldPrivate);
    c.Field("m_Normal", &QuarnEngine::RaycastHit::normal, scripting::kFieldPrivate);
    c.Field("m_FaceID", &QuarnEngine::RaycastHit::faceID, scripting::kFieldPrivate);
    c.Field("m_Distance", &QuarnEngine::RaycastHit::distance, scripting::kFieldPrivate);
    c.Field("m_UV", &QuarnEngine::RaycastHit::uv, scripting::kFieldPrivate);
    c.Field("m_Collider", &QuarnEngine::RaycastHit::collider, scripting::kFieldPrivate);
}
