/*
 * Registers a second marker attribute in the same way, with the attribute base class and no
 * members.
 */
#include "Scripts/Engine/SerializePrivateVariables.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"

namespace QuarnEngine
{
SerializePrivateVariables::~SerializePrivateVariables() = default;
} // namespace QuarnEngine

SCRIPT_REGISTER_CLASS(QuarnEngine::SerializePrivateVariables, "QuarnEngine.dll", "QuarnEngine", "SerializePrivateVariables")
{
    c.Base<System::Attribute>();
}
