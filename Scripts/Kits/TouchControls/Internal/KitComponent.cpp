/*
 * Passes the engine's lifecycle messages on to overridable hooks, with two flags deciding whether
 * OnInit still has to run.
 */
#include "Scripts/Kits/TouchControls/Internal/KitComponent.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Kits/TouchControls/Internal/KitAssembly.h"

namespace Ruskel2::Internal
{
bool KitComponent::EnsureInitialized()
{
    if (destroyed)
        return false;
    InitIfNeeded();
    return true;
}

void KitComponent::InitIfNeeded()
{
    if (initialized)
        return;
    // Set before the hook, so that an OnInit which leads back here returns at once instead of
    // recursing.
    initialized = true;
    OnInit();
}

void KitComponent::ForceInit()
{
    initialized = true;
    OnInit();
}

void KitComponent::Awake() { InitIfNeeded(); }

void KitComponent::HandleEnable()
{
    InitIfNeeded();
    OnEnable();
}

void KitComponent::HandleDisable() { OnDisable(); }

void KitComponent::HandleDestroy()
{
    // Both flags change before the hook, so code run from OnDestroy already gets false from
    // EnsureInitialized, while InitIfNeeded would run OnInit again.
    initialized = false;
    destroyed = true;
    OnDestroy();
}
} // namespace Ruskel2::Internal

SCRIPT_REGISTER_CLASS(Ruskel2::Internal::KitComponent, Ruskel2::kKitAssembly, Ruskel2::kInternalNamespace, "KitComponent")
{
    using Ruskel2::Internal::KitComponent;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&KitComponent::Awake>("Awake");
    c.Method<&KitComponent::HandleEnable>("OnEnable");
    c.Method<&KitComponent::HandleDisable>("OnDisable");
    c.Method<&KitComponent::HandleDestroy>("OnDestroy");
}
