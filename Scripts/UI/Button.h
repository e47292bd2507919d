#pragma once
#include "Platform/ScriptRuntime/Enumerator.h"
#include "Scripts/Engine/ScriptEvent.h"
#include "Scripts/UI/Selectable.h"

namespace QuarnEngine::UI
{
// The click event of a button: saved listeners run before runtime ones.
class ButtonClickEvent : public ScriptEvent<>
{
public:
    ButtonClickEvent();
    ~ButtonClickEvent() override;
};

// A push button: a left click or a submit raises its click event. A submit also shows the pressed
// state for the colour block's fade time of real time, then the state the button is really in.
class Button : public Selectable, public PointerClickReceiver, public SubmitReceiver
{
public:
    Button();
    ~Button() override;

    const scripting::Ref<ButtonClickEvent>& GetOnClick() const { return m_OnClick; }
    void SetOnClick(const scripting::Ref<ButtonClickEvent>& value) { m_OnClick = value; }

    // Raises the click event; nothing when the button is not active or not interactable.
    void Press();
    void OnPointerClick(const scripting::Ref<PointerEventInfo>& eventInfo) override;
    void OnSubmit(const scripting::Ref<BaseEventInfo>& eventInfo) override;
    // The coroutine that ends a submit's pressed feedback, independent of the time scale.
    scripting::Ref<scripting::IEnumerator> FinishSubmitFeedback();

    // Stored with the scene.
    scripting::Ref<ButtonClickEvent> m_OnClick;
};
} // namespace QuarnEngine::UI
