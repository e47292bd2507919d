#include "Scripts/Engine/GUIContent.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"

SCRIPT_REGISTER_CLASS(QuarnEngine::GUIContent, "QuarnEngine.dll", "QuarnEngine", "GUIContent")
{
    using QuarnEngine::GUIContent;
    c.Field("m_Text", &GUIContent::m_Text, scripting::kFieldPrivate);
    c.Property<&GUIContent::get_text, &GUIContent::set_text>("text");
}
