#pragma once
#include "Platform/ScriptRuntime/Enumerator.h"
#include "Platform/ScriptRuntime/List.h"
#include "Scripts/UI/UIComponentBase.h"

namespace QuarnEngine::UI
{
class Toggle;
using ToggleList = scripting::List<scripting::Ref<Toggle>>;

// Links toggles so that at most one is on and, unless switching off is allowed, one stays on. Toggles
// register while they are enabled and active, in that order, each once.
class ToggleGroup : public UIComponentBase
{
public:
    ToggleGroup();
    ~ToggleGroup() override;

    bool GetAllowSwitchOff() const { return m_AllowSwitchOff; }
    void SetAllowSwitchOff(bool value) { m_AllowSwitchOff = value; }

    void AddToggle(const scripting::Ref<Toggle>& toggle);
    void RemoveToggle(const scripting::Ref<Toggle>& toggle);
    // Raises System.ArgumentException naming the toggle and the group unless the toggle is registered.
    void CheckMember(const scripting::Ref<Toggle>& toggle);
    // Switches every other registered toggle off, each raising its event.
    void TurnOthersOff(const scripting::Ref<Toggle>& toggle);
    bool HasToggleOn();
    // The registered toggles that are on when the sequence is walked, in list order.
    scripting::Ref<scripting::IEnumerator> GetToggledOn();
    // Switches every toggle off, none forced back on, and keeps the switch-off setting as it was.
    void TurnAllOff();

    const scripting::Ref<ToggleList>& GetToggles() const { return m_Toggles; }

    // Lets go of the toggles, which hold the group: a group destroyed before its toggles leaves no cycle.
    void OnDestroy() override;

    // Stored with the scene.
    bool m_AllowSwitchOff = false;

private:
    scripting::Ref<ToggleList> m_Toggles;
};
} // namespace QuarnEngine::UI
