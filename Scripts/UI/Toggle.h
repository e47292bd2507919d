#pragma once
#include <cstdint>

#include "Scripts/Engine/ScriptEvent.h"
#include "Scripts/UI/CanvasRebuildRegistry.h"
#include "Scripts/UI/Selectable.h"

namespace QuarnEngine::UI
{
class ToggleGroup;

// How the check graphic follows the on-state: at once, or over 0.1 seconds.
enum class ToggleTransition : int32_t
{
    None = 0,
    Fade = 1,
};

// Raised with the toggle's new on-state.
class ToggleEvent : public ScriptEvent<bool>
{
public:
    ToggleEvent();
    ~ToggleEvent() override;
};

// A selectable with an on/off state, shown by fading its check graphic in or out and announced by its
// value event. In a group, at most one toggle is on, and unless the group allows switching off, one stays on.
class Toggle : public Selectable, public PointerClickReceiver, public SubmitReceiver, public CanvasElement
{
public:
    static constexpr float kFadeDuration = 0.1f;

    Toggle();
    ~Toggle() override;

    bool GetIsOn() const { return m_IsOn; }
    void SetIsOn(bool value) { SetIsOn(value, true); }
    // Nothing when the value is the current one; otherwise applies the group's rule, fades the graphic
    // and, when asked, raises the event with the state after the rule.
    void SetIsOn(bool value, bool sendCallback);
    const scripting::Ref<ToggleGroup>& GetGroup() const { return m_Group; }
    void SetGroup(const scripting::Ref<ToggleGroup>& value);
    const scripting::Ref<ToggleEvent>& GetOnValueChanged() const { return m_OnValueChanged; }
    void SetOnValueChanged(const scripting::Ref<ToggleEvent>& value) { m_OnValueChanged = value; }
    ToggleTransition GetToggleTransition() const { return m_ToggleTransition; }
    void SetToggleTransition(ToggleTransition value) { m_ToggleTransition = value; }
    scripting::Ref<Graphic> GetGraphic() const;
    void SetGraphic(const scripting::Ref<Graphic>& value);

    // Leaves the old group, stores the new one when asked, joins it while active and, when it is a
    // different group and this toggle is on, switches its other toggles off.
    void AttachToGroup(const scripting::Ref<ToggleGroup>& group, bool setMember);
    void FadeGraphic(bool instant);
    // Switches the state, raising the event; nothing unless active and interactable.
    void Flip();

    void OnPointerClick(const scripting::Ref<PointerEventInfo>& eventInfo) override;
    void OnSubmit(const scripting::Ref<BaseEventInfo>& eventInfo) override;

    void Rebuild(CanvasRebuildStage stage) override;
    scripting::Ref<Transform> GetTransform() override;
    bool IsDestroyed() override;

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDidApplyAnimationProperties() override;

    // Stored with the scene.
    ToggleTransition m_ToggleTransition = ToggleTransition::Fade;
    scripting::Ref<Graphic> m_Graphic;
    scripting::Ref<ToggleGroup> m_Group;
    scripting::Ref<ToggleEvent> m_OnValueChanged;
    bool m_IsOn = false;
};
} // namespace QuarnEngine::UI
