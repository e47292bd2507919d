/*
 * Finds a rig's switches by name and reads, sets, toggles or resets them, singly or all together.
 * Single-switch calls resolve the name through Get with an id held by the caller; the overloads
 * without an id supply a local one and forward. The writers share one changed flag, which they
 * raise and never lower, so it stays raised until SetChanged(false) is called. Writing to a
 * RigSwitch directly bypasses that flag.
 */
#include "Scripts/Kits/TouchControls/Internal/RigSwitchCollection.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Kits/TouchControls/Internal/KitAssembly.h"

namespace Ruskel2::Internal
{
// A name already in the list returns the existing object with its current state untouched, so
// repeated calls add no duplicate.
scripting::Ref<RigSwitch> RigSwitchCollection::Add(const std::string& name)
{
    if (scripting::Ref<RigSwitch> existing = Find(name))
        return existing;
    scripting::Ref<RigSwitch> added = scripting::MakeRef<RigSwitch>(name);
    list->Add(added);
    return added;
}

bool RigSwitchCollection::GetSwitchState(const std::string& name, int32_t& cachedId, bool fallback) const
{
    const scripting::Ref<RigSwitch> found = Get(name, cachedId);
    return found ? found->state : fallback;
}

bool RigSwitchCollection::GetSwitchState(const std::string& name, bool fallback) const
{
    int32_t cachedId = 0;
    return GetSwitchState(name, cachedId, fallback);
}

scripting::Ref<RigSwitch> RigSwitchCollection::SetSwitchState(const std::string& name, int32_t& cachedId, bool state)
{
    scripting::Ref<RigSwitch> found = Get(name, cachedId);
    if (!found)
        return nullptr;
    // The comparison must come before the write, which overwrites the old state. Setting true on a
    // switch that is already true leaves the flag as it was.
    if (found->state != state)
        changed = true;
    found->state = state;
    return found;
}

scripting::Ref<RigSwitch> RigSwitchCollection::SetSwitchState(const std::string& name, bool state)
{
    int32_t cachedId = 0;
    return SetSwitchState(name, cachedId, state);
}

bool RigSwitchCollection::ToggleSwitch(const std::string& name, int32_t& cachedId, bool fallback)
{
    scripting::Ref<RigSwitch> found = Get(name, cachedId);
    if (!found)
        return fallback;
    // Toggling always alters the state, so no comparison is needed here.
    changed = true;
    return found->Toggle();
}

bool RigSwitchCollection::ToggleSwitch(const std::string& name, bool fallback)
{
    int32_t cachedId = 0;
    return ToggleSwitch(name, cachedId, fallback);
}

void RigSwitchCollection::ResetSwitch(const std::string& name, int32_t& cachedId)
{
    scripting::Ref<RigSwitch> found = Get(name, cachedId);
    // A switch already at its default returns early, so the flag is not raised for nothing.
    if (!found || found->state == found->defaultState)
        return;
    changed = true;
    found->Reset();
}

void RigSwitchCollection::ResetSwitch(const std::string& name)
{
    int32_t cachedId = 0;
    ResetSwitch(name, cachedId);
}

void RigSwitchCollection::SetAllSwitches(bool state)
{
    for (int32_t i = 0; i < list->Count(); ++i)
    {
        const scripting::Ref<RigSwitch>& element = (*list)[i];
        // Empty entries are skipped. With states true, false, true, a call with true writes just
        // the second switch, and that one write marks the whole collection.
        if (element && element->state != state)
        {
            element->state = state;
            changed = true;
        }
    }
}

void RigSwitchCollection::ResetAllSwitches()
{
    for (int32_t i = 0; i < list->Count(); ++i)
    {
        const scripting::Ref<RigSwitch>& element = (*list)[i];
        // Each switch is compared with its own default, so one pass may turn some on and others
        // off.
        if (element && element->state != element->defaultState)
        {
            element->Reset();
            changed = true;
        }
    }
}
} // namespace Ruskel2::Internal

SCRIPT_REGISTER_CLASS(Ruskel2::Internal::RigSwitchCollection, Ruskel2::kKitAssembly, Ruskel2::kInternalNamespace,
                      "RigSwitchCollection")
{
    using Ruskel2::Internal::RigSwitchCollection;
    c.Field("list", static_cast<scripting::Ref<scripting::List<scripting::Ref<Ruskel2::Internal::RigSwitch>>> RigSwitchCollection::*>(
                        &RigSwitchCollection::list));
    c.Field("changed", &RigSwitchCollection::changed);
}
