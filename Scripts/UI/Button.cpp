/*
 * Turns clicks and submits into one click event. A pointer click is filtered by mouse button and a
 * submit is taken as it comes, and both then go through Press, which holds the active and
 * interactable check for the event. A submit also starts a coroutine that shows the pressed state
 * for a while and then restores the state the button is in. The registrations at the end expose
 * both classes to scripts.
 */
#include "Scripts/UI/Button.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/AnnotationAttributes.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/EngineAttributes.h"
#include "Scripts/Engine/SerializeField.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/UI/PointerEventInfo.h"
#include "Scripts/UI/UILibrary.h"

namespace QuarnEngine::UI
{
ButtonClickEvent::ButtonClickEvent() = default;
ButtonClickEvent::~ButtonClickEvent() = default;

Button::Button() : m_OnClick(scripting::MakeRef<ButtonClickEvent>()) {}
Button::~Button() = default;

void Button::Press()
{
    if (!IsActive() || !IsInteractable())
        return;
    m_OnClick->Invoke();
}

void Button::OnPointerClick(const scripting::Ref<PointerEventInfo>& eventInfo)
{
    if (eventInfo->GetButton() != PointerButton::Left)
        return;
    Press();
}

void Button::OnSubmit(const scripting::Ref<BaseEventInfo>&)
{
    // Listeners run inside this call, before the pressed state is shown, so the check made in
    // Press may no longer hold afterwards.
    Press();
    // A listener may have switched the button off: then no feedback.
    if (!IsActive() || !IsInteractable())
        return;
    ApplyStateTransition(SelectionState::Pressed, false);
    StartCoroutine_Auto(FinishSubmitFeedback());
}

scripting::Ref<scripting::IEnumerator> Button::FinishSubmitFeedback()
{
    // Read once, so changing the colours during the feedback does not alter its length. With a
    // fade of 0.1 and frames of 0.04 seconds, elapsed goes 0.04, 0.08, 0.12 and the transition
    // follows after three yields; a fade of 0 yields not at all.
    const float fadeTime = m_Colors.m_FadeDuration;
    float elapsed = 0.0f;
    while (elapsed < fadeTime)
    {
        elapsed += Time::get_unscaledDeltaTime();
        co_yield nullptr;
    }
    // The state is asked for now, not remembered from the submit, so a change made during the wait
    // is respected.
    ApplyStateTransition(GetCurrentState(), false);
}
} // namespace QuarnEngine::UI

SCRIPT_REGISTER_CLASS(QuarnEngine::UI::ButtonClickEvent, QuarnEngine::UI::kUILibrary.assembly, QuarnEngine::UI::kUILibrary.nameSpace,
                      "ButtonClickEvent")
{
    c.Base<QuarnEngine::ScriptEvent<>>();
    c.Flags(scripting::kClassSerializable);
}

SCRIPT_REGISTER_CLASS(QuarnEngine::UI::Button, QuarnEngine::UI::kUILibrary.assembly, QuarnEngine::UI::kUILibrary.nameSpace, "Button")
{
    using QuarnEngine::UI::Button;
    c.Base<QuarnEngine::UI::Selectable>();
    c.Implements<QuarnEngine::UI::PointerClickReceiver>();
    c.Implements<QuarnEngine::UI::SubmitReceiver>();
    c.ClassAttr<QuarnEngine::ComponentMenuPathAttribute>("UI/Button");
    c.Field("m_OnClick", &Button::m_OnClick, scripting::kFieldPrivate)
        .Attr<QuarnEngine::SerializeField>()
        .Attr<QuarnEngine::FormerlySerializedAsAttribute>("onClick");
    c.Property<&Button::GetOnClick, &Button::SetOnClick>("onClick");
    c.Method<&Button::Press>("Press");
    c.Method<&Button::FinishSubmitFeedback>("FinishSubmitFeedback");
}
