#pragma once
#include "Platform/ScriptRuntime/Attribute.h"

namespace QuarnEngine
{
// On a class: the script field serializer stores its non-public fields as well as its public ones.
class SerializePrivateVariables : public System::Attribute
{
public:
    ~SerializePrivateVariables() override;
};
} // namespace QuarnEngine
