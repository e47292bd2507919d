#pragma once
#include "Platform/ScriptRuntime/ScriptObject.h"

namespace QuarnEngine
{
// Script classes that tidy their state around serialization: the field serializer calls
// OnBeforeSerialize before it reads the fields for writing and OnAfterDeserialize after it has
// filled them from data.
class ISerializationCallbackReceiver : public scripting::ScriptInterface
{
public:
    virtual void OnBeforeSerialize() = 0;
    virtual void OnAfterDeserialize() = 0;

protected:
    ~ISerializationCallbackReceiver() override;
};
} // namespace QuarnEngine
