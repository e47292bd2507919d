/*
 * Defines the destructor of an attribute without data and registers the class with
 * System::Attribute as its base.
 */
#include "Scripts/Engine/AssemblyIsEditorAssembly.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"

namespace QuarnEngine
{
AssemblyIsEditorAssembly::~AssemblyIsEditorAssembly() = default;
} // namespace QuarnEngine

SCRIPT_REGISTER_CLASS(QuarnEngine::AssemblyIsEditorAssembly, "QuarnEngine.dll", "QuarnEngine", "AssemblyIsEditorAssembly")
{
    c.Base<System::Attribute>();
}
