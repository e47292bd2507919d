#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/ScriptObject.h"

// Signatures of the native implementations behind QuarnEngine.BitStream. Each serialises the value in
// place: written and left unchanged while the stream writes, replaced by the value read while it
// reads. The implementations come with the legacy multiplayer bindings; until they are registered,
// the script side's calls raise the missing-method error.
namespace networking_bindings
{
using Wrapper = scripting::ScriptObject*;

using BitStreamSerializeInt = void (*)(Wrapper self, int32_t* value);
using BitStreamSerializeChar = void (*)(Wrapper self, char16_t* value);
using BitStreamSerializeFloat = void (*)(Wrapper self, float* value, float maxDelta);
using BitStreamSerializeVector = void (*)(Wrapper self, void* value, float maxDelta);
using BitStreamGetFlag = bool (*)(Wrapper self);
using BitStreamGetCount = int32_t (*)(Wrapper self);
} // namespace networking_bindings
