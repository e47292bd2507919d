#pragma once
#include "Platform/ScriptRuntime/Attribute.h"

namespace QuarnEngine
{
// On an assembly's marker class: the assembly is editor code, which a player never runs.
class AssemblyIsEditorAssembly : public System::Attribute
{
public:
    ~AssemblyIsEditorAssembly() override;
};
} // namespace QuarnEngine
