#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Platform/ScriptRuntime/Value.h"

// Signatures of the native implementations behind QuarnEngine.Behaviour and QuarnEngine.ScriptBehaviour.
// Method names cross as UTF-8 text (null for a null string); enumerators and coroutine handles as their
// script objects.
namespace behaviour_bindings
{
using Wrapper = scripting::ScriptObject*;
using ObjectRef = scripting::Ref<scripting::ScriptObject>;

using GetFlag = int32_t (*)(Wrapper self);
using SetFlag = void (*)(Wrapper self, int32_t value);
using InvokeFn = void (*)(Wrapper self, const char* methodName, float time);
using InvokeRepeatingFn = void (*)(Wrapper self, const char* methodName, float time, float repeatRate);
using ByName = void (*)(Wrapper self, const char* methodName);
using StartFromEnumerator = ObjectRef (*)(Wrapper self, Wrapper routine);
using StartByName = ObjectRef (*)(Wrapper self, const char* methodName, const scripting::Value& value);
using StopWithObject = void (*)(Wrapper self, Wrapper routineOrHandle);
using StopAll = void (*)(Wrapper self);
} // namespace behaviour_bindings
