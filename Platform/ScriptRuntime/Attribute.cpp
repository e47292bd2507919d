/*
 * Defines two destructors out of line and registers four attribute classes, the last three naming
 * System::Attribute as base, which replaces the default parent.
 */
#include "Platform/ScriptRuntime/Attribute.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/ObsoleteAttribute.h"

namespace System
{
Attribute::~Attribute() = default;
ObsoleteAttribute::~ObsoleteAttribute() = default;
} // namespace System

// The empty body keeps the parent that PrepareClass has already chosen, the class of ScriptObject.
SCRIPT_REGISTER_CLASS(System::Attribute, "corlib.dll", "System", "Attribute")
{
}
SCRIPT_REGISTER_CLASS(System::SerializableAttribute, "corlib.dll", "System", "SerializableAttribute")
{
    c.Base<System::Attribute>();
}
SCRIPT_REGISTER_CLASS(System::NonSerializedAttribute, "corlib.dll", "System", "NonSerializedAttribute")
{
    c.Base<System::Attribute>();
}
SCRIPT_REGISTER_CLASS(System::ObsoleteAttribute, "corlib.dll", "System", "ObsoleteAttribute")
{
    c.Base<System::Attribute>();
}
