#include "Scripts/Engine/Gizmos.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/Bindings/ApplicationBindings.h"
#include "Scripts/Engine/Internal/WrapperSlot.h"

namespace QuarnEngine
{
namespace
{
detail::WrapperSlot<application_bindings::GizmosDrawIcon> g_GizmosDrawIcon{
    "QuarnEngine.Gizmos::INTERNAL_CALL_DrawIcon(QuarnEngine.Vector3&,System.String,System.Boolean)"};
} // namespace

void Gizmos::INTERNAL_CALL_DrawIcon(Vector3& center, const std::string& name, bool allowScaling)
{
    g_GizmosDrawIcon()(&center, name.c_str(), allowScaling);
}

void Gizmos::DrawIcon(Vector3 center, const std::string& name, bool allowScaling)
{
    INTERNAL_CALL_DrawIcon(center, name, allowScaling);
}

void Gizmos::DrawIcon(Vector3 center, const std::string& name)
{
    INTERNAL_CALL_DrawIcon(center, name, true);
}
} // namespace QuarnEngine

SCRIPT_REGISTER_CLASS(QuarnEngine::Gizmos, "QuarnEngine.dll", "QuarnEngine", "Gizmos")
{
    c.Method<static_cast<void (*)(QuarnEngine::Vector3, const std::string&, bool)>(&QuarnEngine::Gizmos::DrawIcon)>("DrawIcon");
}
