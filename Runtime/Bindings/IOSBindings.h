#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Platform/ScriptRuntime/Value.h"

// Signatures of the native implementations behind QuarnEngine.iOS.Device, QuarnEngine.iOS.LocalNotification
// and QuarnEngine.iOS.NotificationServices. Texts that may be missing cross as a Value (a string, or null).
// The implementations come with the local-notification bindings; until they are registered, the script
// side's calls raise the missing-method error.
namespace ios_bindings
{
using DeviceGetGeneration = int32_t (*)();
using DeviceGetVendorIdentifier = scripting::Value (*)();
using NotificationGetText = scripting::Value (*)(scripting::ScriptObject* self);
// A new script dictionary of the notification's user data.
using NotificationGetUserInfo = scripting::Ref<scripting::ScriptObject> (*)(scripting::ScriptObject* self);
// Releases the notification and clears the handle; harmless on an empty handle.
using NotificationDestroy = void (*)(scripting::ScriptObject* self);
using NotificationServicesGetCount = int32_t (*)();
// An index outside the received notifications raises QuarnEngine.QuarnException "Index out of bounds.".
using NotificationServicesGetNotification = scripting::Ref<scripting::ScriptObject> (*)(int32_t index);
} // namespace ios_bindings
