#pragma once
#include <cstdint>

namespace scripting
{
class ScriptObject;

// Handles that keep a script object alive until freed, for native records that hold a script
// object (32-bit, 0 is no handle). A freed or stale handle reads as null, never as another object.
uint32_t NewStrongHandle(ScriptObject* object, bool pinned = true);
ScriptObject* GetHandleTarget(uint32_t handle);
void FreeManagedHandle(uint32_t handle);
uint32_t GetStrongHandleCount();
} // namespace scripting
