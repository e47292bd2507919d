#include "Scripts/Engine/EngineAttributes.h"

#include <utility>

#include "Platform/ScriptRuntime/ClassBuilder.h"

namespace QuarnEngine
{
RequiredComponentsAttribute::RequiredComponentsAttribute(const scripting::ScriptClass* requiredType) : m_Type0(requiredType) {}
RequiredComponentsAttribute::RequiredComponentsAttribute(const scripting::ScriptClass* requiredType,
                                                         const scripting::ScriptClass* requiredType2)
    : m_Type0(requiredType), m_Type1(requiredType2)
{
}
RequiredComponentsAttribute::~RequiredComponentsAttribute() = default;

ComponentMenuPathAttribute::ComponentMenuPathAttribute(std::string menuPath) : ComponentMenuPathAttribute(std::move(menuPath), 0) {}
ComponentMenuPathAttribute::ComponentMenuPathAttribute(std::string menuPath, int32_t order) : m_MenuPath(std::move(menuPath)), m_Order(order) {}
ComponentMenuPathAttribute::~ComponentMenuPathAttribute() = default;

ContextMenuEntryAttribute::ContextMenuEntryAttribute(std::string menuText) : m_MenuText(std::move(menuText)) {}
ContextMenuEntryAttribute::~ContextMenuEntryAttribute() = default;

DisallowMultipleInclusionAttribute::~DisallowMultipleInclusionAttribute() = default;
EditorScriptAttribute::~EditorScriptAttribute() = default;
EngineMarkerAttribute::~EngineMarkerAttribute() = default;
KitMarkerAttribute::~KitMarkerAttribute() = default;
EngineFlagAttribute::~EngineFlagAttribute() = default;
EngineOptionAttribute::~EngineOptionAttribute() = default;
} // namespace QuarnEngine


SCRIPT_REGISTER_CLASS(QuarnEngine::RequiredComponentsAttribute, "QuarnEngine.dll", "QuarnEngine", "RequiredComponentsAttribute")
{
    c.Base<System::Attribute>();
    c.Field("m_Type0", &QuarnEngine::RequiredComponentsAttribute::m_Type0);
    c.Field("m_Type1", &QuarnEngine::RequiredComponentsAttribute::m_Type1);
    c.Field("m_Type2", &QuarnEngine::RequiredComponentsAttribute::m_Type2);
    c.Constructor<const scripting::ScriptClass*>();
    c.Constructor<const scripting::ScriptClass*, const scripting::ScriptClass*>();
}
SCRIPT_REGISTER_CLASS(QuarnEngine::ComponentMenuPathAttribute, "QuarnEngine.dll", "QuarnEngine", "ComponentMenuPathAttribute")
{
    c.Base<System::Attribute>();
    c.Field("m_MenuPath", &QuarnEngine::ComponentMenuPathAttribute::m_MenuPath);
    c.Field("m_Order", &QuarnEngine::ComponentMenuPathAttribute::m_Order);
    c.Constructor<std::string>();
    c.Constructor<std::string, int32_t>();
}
SCRIPT_REGISTER_CLASS(QuarnEngine::ContextMenuEntryAttribute, "QuarnEngine.dll", "QuarnEngine", "ContextMenuEntryAttribute")
{
    c.Base<System::Attribute>();
    c.Field("m_MenuText", &QuarnEngine::ContextMenuEntryAttribute::m_MenuText);
    c.Constructor<std::string>();
}
SCRIPT_REGISTER_CLASS(QuarnEngine::DisallowMultipleInclusionAttribute, "QuarnEngine.dll", "QuarnEngine", "DisallowMultipleInclusionAttribute")
{
    c.Base<System::Attribute>();
}
SCRIPT_REGISTER_CLASS(QuarnEngine::EditorScriptAttribute, "QuarnEngine.dll", "QuarnEngine", "EditorScriptAttribute")
{
    c.Base<System::Attribute>();
}
SCRIPT_REGISTER_CLASS(QuarnEngine::EngineMarkerAttribute, "QuarnEngine.dll", "QuarnEngine", "EngineMarkerAttribute")
{
    c.Base<System::Attribute>();
}
SCRIPT_REGISTER_CLASS(QuarnEngine::KitMarkerAttribute, "QuarnEngine.dll", "QuarnEngine", "KitMarkerAttribute")
{
    c.Base<System::Attribute>();
}
SCRIPT_REGISTER_CLASS(QuarnEngine::EngineFlagAttribute, "QuarnEngine.dll", "QuarnEngine", "EngineFlagAttribute")
{
    c.Base<System::Attribute>();
}
SCRIPT_REGISTER_CLASS(QuarnEngine::EngineOptionAttribute, "QuarnEngine.dll", "QuarnEngine", "EngineOptionAttribute")
{
    c.Base<System::Attribute>();
    c.Field("m_Value", &QuarnEngine::EngineOptionAttribute::m_Value);
}
