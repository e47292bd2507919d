/*
 * Registers a marker attribute without members of its own and gives its destructor a home.
 */
#include "Scripts/Engine/SerializeField.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"

namespace QuarnEngine
{
SerializeField::~SerializeField() = default;
} // namespace QuarnEngine

SCRIPT_REGISTER_CLASS(QuarnEngine::SerializeField, "QuarnEngine.dll", "QuarnEngine", "SerializeField")
{
    c.Base<System::Attribute>();
}
