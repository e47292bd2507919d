#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Platform/ScriptRuntime/Value.h"

namespace QuarnEngine::iOS
{
// The device generation and the vendor identifier.
class Device : public scripting::ScriptObject
{
public:
    // The device generation code.
    static int32_t get_generation();
    // The vendor identifier text; null when the system gives none.
    static scripting::Value get_vendorIdentifier();
};
} // namespace QuarnEngine::iOS
