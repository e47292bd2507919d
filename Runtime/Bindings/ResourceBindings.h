#pragma once
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Platform/ScriptRuntime/Value.h"

namespace scripting
{
template<class T>
class Array;
}

// Signatures of the native implementations behind QuarnEngine.AsyncOperation and QuarnEngine.WWW (the
// resource and text-asset ones are in ObjectBindings.h). Every member reads the receiver's handle
// first: an operation that is missing or already released raises System.NullReferenceException "GetRef";
// a request that is missing or disposed raises it with "WWW class has already been disposed.".
namespace resource_bindings
{
using AsyncOperationDestroy = void (*)(scripting::ScriptObject* self);
using AsyncOperationGetBool = bool (*)(scripting::ScriptObject* self);
using AsyncOperationGetProgress = float (*)(scripting::ScriptObject* self);
using AsyncOperationSetBool = void (*)(scripting::ScriptObject* self, bool value);

// The body crosses as a byte array (null: a GET request), the headers as a string array read in
// name/value pairs.
using WWWInit = void (*)(scripting::ScriptObject* self, const char* url, scripting::Array<uint8_t>* postData,
                         scripting::Array<std::string>* headers);
using WWWDestroy = void (*)(scripting::ScriptObject* self, bool cancel);
using WWWGetString = std::string (*)(scripting::ScriptObject* self);
// The null value when there is no error.
using WWWGetError = scripting::Value (*)(scripting::ScriptObject* self);
using WWWGetBytes = scripting::Ref<scripting::Array<uint8_t>> (*)(scripting::ScriptObject* self);
using WWWGetTexture = scripting::ScriptObject* (*)(scripting::ScriptObject* self, bool markNonReadable);
using WWWGetAudioClip = scripting::ScriptObject* (*)(scripting::ScriptObject* self, bool threeD, bool stream, bool compressed,
                                                     int32_t audioType);
using WWWGetBool = bool (*)(scripting::ScriptObject* self);
} // namespace resource_bindings
