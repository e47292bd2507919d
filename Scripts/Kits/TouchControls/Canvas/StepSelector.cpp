/*
 * Turns button clicks and left or right navigation into step events, and shows one of several page
 * objects at a time. The clicks are wired in OnEnable and cleared in OnDisable, so they arrive
 * only while the component is enabled. Stepping does not change the page or the label: a listener
 * of onStep has to call ShowPage and SetLabel for that.
 */
#include "Scripts/Kits/TouchControls/Canvas/StepSelector.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/Component.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/TouchControls/Internal/KitAssembly.h"
#include "Scripts/UI/AxisEventInfo.h"
#include "Scripts/UI/Button.h"
#include "Scripts/UI/Text.h"

namespace Ruskel2
{
namespace
{
// Asks the engine's own object test, not just the pointer, since a reference can still point to an
// object that was destroyed.
bool SelectorLive(QuarnEngine::Object* object) { return QuarnEngine::Object::OperatorBool(scripting::Ref<QuarnEngine::Object>(object)); }
} // namespace

// The events and an empty page array exist from the start, so listeners can subscribe before any
// data is set.
StepSelector::StepSelector()
    : onExtra(scripting::MakeRef<QuarnEngine::ScriptEvent<>>()), onStep(scripting::MakeRef<StepCallback>()),
      pages(scripting::Array<scripting::Ref<QuarnEngine::Component>>::New(0))
{
}

void StepSelector::Step(int32_t delta)
{
    if (onStep)
        onStep->Invoke(delta);
}

void StepSelector::InvokeExtra()
{
    if (onExtra)
        onExtra->Invoke();
}

// A null array counts as zero pages, which lets the page loops run without a test of their own.
int32_t StepSelector::GetPageCount() const { return pages ? pages->Length() : 0; }

void StepSelector::ShowPage(int32_t index)
{
    // With three pages, index 1 switches page 1 on and pages 0 and 2 off; an index outside the
    // array, such as -1, switches them all off. An empty slot is skipped but keeps its index.
    for (int32_t i = 0; i < GetPageCount(); ++i)
        if (QuarnEngine::Component* page = (*pages)[i].Get(); SelectorLive(page))
            page->get_gameObject()->SetActive(i == index);
}

void StepSelector::SetLabel(const std::string& value)
{
    if (SelectorLive(label.Get()))
        label->SetText(value);
}

void StepSelector::OnEnable()
{
    Selectable::OnEnable();
    // Plain captures: the buttons' events must not keep the selector alive.
    auto subscribe = [this](const scripting::Ref<QuarnEngine::UI::Button>& button, void (StepSelector::*action)()) {
        if (SelectorLive(button.Get()))
            button->GetOnClick()->Subscribe(QuarnEngine::EventCallback<>::FromFunction([this, action] { (this->*action)(); }));
    };
    subscribe(backButton, &StepSelector::StepBack);
    subscribe(forwardButton, &StepSelector::StepForward);
    subscribe(extraButton, &StepSelector::InvokeExtra);
    for (int32_t i = 0; i < GetPageCount(); ++i)
        if (QuarnEngine::Component* page = (*pages)[i].Get(); SelectorLive(page))
        {
            // Every live page is moved under pageParent and switched off, so after each enabling
            // nothing shows until ShowPage is called.
            page->get_transform()->SetParent(pageParent, false);
            page->get_gameObject()->SetActive(false);
        }
}

void StepSelector::OnDisable()
{
    // OnEnable keeps no handle to its callbacks, so each click event is cleared as a whole.
    // Without this, enabling again would make one click step twice.
    for (const scripting::Ref<QuarnEngine::UI::Button>* button : {&backButton, &forwardButton, &extraButton})
        if (SelectorLive(button->Get()))
            (*button)->GetOnClick()->UnsubscribeAll();
    Selectable::OnDisable();
}

void StepSelector::OnMove(const scripting::Ref<QuarnEngine::UI::AxisEventInfo>& eventInfo)
{
    const QuarnEngine::UI::AxisDirection direction = eventInfo->GetDirection();
    if (direction == QuarnEngine::UI::AxisDirection::Left || direction == QuarnEngine::UI::AxisDirection::Right)
    {
        // Returning after Use skips the base navigation, so the same input does not also move the
        // selection away.
        Step(direction == QuarnEngine::UI::AxisDirection::Left ? -1 : 1);
        eventInfo->Use();
        return;
    }
    Selectable::OnMove(eventInfo);
}
} // namespace Ruskel2

SCRIPT_REGISTER_CLASS(Ruskel2::StepCallback, Ruskel2::kKitAssembly, Ruskel2::kKitNamespace, "StepCallback")
{
    c.Base<QuarnEngine::ScriptEvent<int32_t>>();
    c.Flags(scripting::kClassSerializable);
}

SCRIPT_REGISTER_CLASS(Ruskel2::StepSelector, Ruskel2::kKitAssembly, Ruskel2::kKitNamespace, "StepSelector")
{
    using Ruskel2::StepSelector;
    c.Base<QuarnEngine::UI::Selectable>();
    c.Field("backButton", &StepSelector::backButton);
    c.Field("forwardButton", &StepSelector::forwardButton);
    c.Field("extraButton", &StepSelector::extraButton);
    c.Field("pageParent", &StepSelector::pageParent);
    c.Field("label", &StepSelector::label);
    c.Field("onExtra", &StepSelector::onExtra);
    c.Field("onStep", &StepSelector::onStep);
    c.Field("pages", &StepSelector::pages);
    c.Method<&StepSelector::StepBack>("StepBack");
    c.Method<&StepSelector::StepForward>("StepForward");
    c.Method<&StepSelector::InvokeExtra>("InvokeExtra");
}
