#pragma once

#include "Scripts/Engine/ScriptBehaviour.h"

namespace Ruskel2::Internal
{
// The base of the kit's engine components. It turns the engine's awake, enable, disable and destroy
// messages into four hooks and guarantees one initialisation (OnInit) that other components can also
// trigger on demand, before this component received its own awake message.
class KitComponent : public QuarnEngine::ScriptBehaviour
{
public:
    bool IsInitialized() const { return initialized; }
    bool IsDestroyed() const { return destroyed; }
    // False once destroyed; otherwise initialises if needed and answers true.
    bool EnsureInitialized();
    // Initialises if needed, destroyed or not.
    void InitIfNeeded();
    // Runs OnInit again even when already initialised.
    void ForceInit();

    // The engine's messages, registered under their engine names.
    void Awake();
    void HandleEnable();
    void HandleDisable();
    void HandleDestroy();

protected:
    virtual void OnInit() {}
    virtual void OnDestroy() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}

    bool initialized = false;
    bool destroyed = false;
};
} // namespace Ruskel2::Internal
