#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/ScriptTypes.h"

namespace scripting
{
// Called once for every object reference found in a slot; null references are skipped.
struct RefVisitor
{
    void (*function)(ScriptObject* object, void* userData) = nullptr;
    void* userData = nullptr;
    void operator()(ScriptObject* object) const
    {
        if (object != nullptr)
            function(object, userData);
    }
};

// What the runtime can do with one slot holding a C++ value of a script type (a field, an array
// or list element, a boxed struct), without knowing the C++ type. One instance per stored type.
struct StorageOps
{
    uint32_t size = 0;
    uint32_t alignment = 0;
    const ScriptClass* (*getClass)() = nullptr;
    Value (*box)(const void* slot) = nullptr;
    // Stores a boxed value with the conversions of invocation; raises on a value that does not fit.
    void (*assign)(void* slot, const Value& value) = nullptr;
    void (*construct)(void* slot) = nullptr;
    void (*destroy)(void* slot) = nullptr;
    void (*copy)(void* destination, const void* source) = nullptr;
    // Null when the stored type can hold no object reference.
    void (*visit)(const void* slot, const RefVisitor& visitor) = nullptr;
};
} // namespace scripting
