#pragma once
#include "Platform/ScriptRuntime/Attribute.h"

namespace QuarnEngine
{
// On a non-public field: the script field serializer stores it like a public one.
class SerializeField : public System::Attribute
{
public:
    ~SerializeField() override;
};
} // namespace QuarnEngine
