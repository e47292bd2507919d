#pragma once
#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Platform/ScriptRuntime/Value.h"

namespace QuarnEngine
{
// What the JSON writer asks about a value it cannot write itself: a replacement it can write.
class JsonConversionStrategy : public scripting::ScriptObject
{
public:
    // False when the value cannot be written.
    virtual bool TryConvertValue(const scripting::Value& value, scripting::Value& replacement) = 0;
};
} // namespace QuarnEngine
