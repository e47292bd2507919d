#pragma once
#include "Platform/ScriptRuntime/ScriptObject.h"

// Attributes are script objects attached to classes, fields, properties and methods at
// registration (ClassBuilder::Attr) and read at run time (AttributeHolder, GetCustomAttributes).
// Attribute classes of other areas derive from System::Attribute and register like any class.
namespace System
{
class Attribute : public scripting::ScriptObject
{
public:
    ~Attribute() override;
};

// On a class: its instances may be serialized (sets kClassSerializable).
class SerializableAttribute : public Attribute
{
};

// On a field: the field is not serialized (sets kFieldNotSerialized).
class NonSerializedAttribute : public Attribute
{
};
} // namespace System
