#pragma once
#include <cstdint>

class Object;

// What the object model needs of the script bridge to keep an object's script-side wrapper alive and to
// cut it loose when the object goes. The bridge installs itself at start-up; wrappers are opaque here.
class ScriptingWrapperHooks
{
public:
    virtual ~ScriptingWrapperHooks() = default;
    // A strong handle that keeps the wrapper alive; never 0.
    virtual int32_t NewStrongManagedHandle(void* wrapper) = 0;
    virtual void FreeManagedHandle(int32_t handle) = 0;
    // Stores the native pointer cached in the wrapper (null once the object is destroyed). The wrapper
    // keeps its instance ID, so two references to different destroyed objects stay unequal.
    virtual void SetWrapperCachedPtr(void* wrapper, Object* object) = 0;
};

// Installs (or, with null, removes) the bridge's hooks. Not owned.
void SetScriptingWrapperHooks(ScriptingWrapperHooks* hooks);
ScriptingWrapperHooks* GetScriptingWrapperHooks();
