#pragma once
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/List.h"
#include "Platform/ScriptRuntime/ScriptObject.h"

namespace Ruskel2
{
class InputRig;
}

namespace Ruskel2::Internal
{
enum class MobileModeRelation : int32_t
{
    EnabledInMobileMode = 0,
    DisabledInMobileMode = 1,
    Independent = 2,
};

// The owner stays enabled while the named rig switch has the required state; a switch the rig does
// not have counts as having it.
class RigSwitchCondition : public scripting::ScriptObject
{
public:
    RigSwitchCondition() = default;
    explicit RigSwitchCondition(std::string name) : switchName(std::move(name)) {}

    // A null rig raises System.NullReferenceException.
    bool IsMet(InputRig* rig);

    std::string switchName;
    bool requiredState = false;
    int32_t cachedSwitchId = 0;
};

// The circumstances that switch off a touch control or an input source of the rig: mobile mode, the
// rig auto-hiding its controls, an unlocked cursor, or rig switches.
class DisablingConditions : public scripting::ScriptObject
{
public:
    explicit DisablingConditions(const scripting::Ref<InputRig>& owner = nullptr);

    void SetRig(const scripting::Ref<InputRig>& owner);
    // For the rig's own sources: the rig owns them, so they name it without holding it.
    void SetOwningRig(InputRig* owner);
    bool IsDisabled();
    bool AnySwitchConditionMet();

    MobileModeRelation mobileModeRelation = MobileModeRelation::EnabledInMobileMode;
    bool disableWhenTouchControlsAutoHidden = true;
    bool requireCursorLock = false;
    scripting::Ref<scripting::List<scripting::Ref<RigSwitchCondition>>> switchConditions;
    scripting::Ref<InputRig> rig;

private:
    // The rig the conditions are evaluated against: the held one, else the owning one.
    InputRig* Target() const { return rig ? rig.Get() : owningRig; }

    InputRig* owningRig = nullptr;
};
} // namespace Ruskel2::Internal
