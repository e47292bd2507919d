#pragma once
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Scripts/Kits/TouchControls/Internal/NamedConfigCollection.h"
#include "Scripts/Kits/TouchControls/Internal/RigSwitch.h"

namespace Ruskel2::Internal
{
// A rig's switches. Every change of a state marks the collection changed; the rig applies the mark
// in its next frame (refreshing its touch controls once) and clears it. An undefined name changes
// nothing and answers the caller's fallback (or false, or none). The forms without a cached id
// search with a temporary id of 0.
class RigSwitchCollection : public scripting::ScriptObject, public NamedConfigCollection<RigSwitch>
{
public:
    explicit RigSwitchCollection(InputRig* owner = nullptr) : NamedConfigCollection<RigSwitch>(owner, 4) {}

    // The switch of that name, or a new one (default and state false) appended.
    scripting::Ref<RigSwitch> Add(const std::string& name);

    bool GetSwitchState(const std::string& name, int32_t& cachedId, bool fallback) const;
    bool GetSwitchState(const std::string& name, bool fallback) const;
    scripting::Ref<RigSwitch> SetSwitchState(const std::string& name, int32_t& cachedId, bool state);
    scripting::Ref<RigSwitch> SetSwitchState(const std::string& name, bool state);
    // The new state; always marks the collection changed when the switch exists.
    bool ToggleSwitch(const std::string& name, int32_t& cachedId, bool fallback);
    bool ToggleSwitch(const std::string& name, bool fallback);
    void ResetSwitch(const std::string& name, int32_t& cachedId);
    void ResetSwitch(const std::string& name);
    void SetAllSwitches(bool state);
    void ResetAllSwitches();

    bool IsChanged() const { return changed; }
    void SetChanged(bool value) { changed = value; }

    bool changed = false;
};
} // namespace Ruskel2::Internal
