// The value-changed actions on real widgets of a canvas on the running player: each change raises the
// event with the value in the event data while the state is active, and nothing once it is left.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AddOnActionTestSupport.h"
#include "Scripts/Engine/Canvas.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/StateMachine/Actions/UI/UiInputFieldActions.h"
#include "Scripts/StateMachine/Actions/UI/UiValueChangedActions.h"
#include "Scripts/StateMachine/FsmEventData.h"

using namespace actiontest;
using namespace Quarn::StateMachine::Actions;
namespace ui = QuarnEngine::UI;

namespace
{
class UiValueChangedActions : public AddOnActionTest
{
protected:
    GameObjectRef Widget(const std::string& name)
    {
        return MakeUiObject(name);
    }
    // The event data's value as text: the float for number widgets, the bool for toggles.
    static std::string DataValue(bool boolean)
    {
        const Ref<FsmEventData>& data = FsmInstance::GetCurrentEventData();
        return boolean ? (data->boolValue ? "true" : "false") : std::to_string(data->floatValue);
    }
};

template<class A>
Ref<A> ListenerOn(const GameObjectRef& target)
{
    Ref<A> action = Restored<A>();
    action->gameObject = ObjectSelector(target);
    action->sendEvent = EventRef("A");
    return action;
}

TEST_F(UiValueChangedActions, AChangeRaisesTheEventWithTheValueAndLeavingStopsListening)
{
    struct Case
    {
        const char* label;
        std::function<Ref<FsmAction>(const GameObjectRef&)> listen;
        std::function<void(const GameObjectRef&, int)> change;
        bool boolean;
        std::string first;
        std::string second;
    };
    const Case cases[] = {
        {"slider", [](const GameObjectRef& o) { o->AddComponent<ui::Slider>(); return Ref<FsmAction>(ListenerOn<UiSliderOnValueChangedEvent>(o)); },
         [](const GameObjectRef& o, int step) { o->GetComponent<ui::Slider>()->SetValue(step == 0 ? 0.4f : 0.7f); }, false, std::to_string(0.4f), std::to_string(0.7f)},
        {"scrollbar", [](const GameObjectRef& o) { o->AddComponent<ui::Scrollbar>(); return Ref<FsmAction>(ListenerOn<UiScrollbarOnValueChangedEvent>(o)); },
         [](const GameObjectRef& o, int step) { o->GetComponent<ui::Scrollbar>()->SetValue(step == 0 ? 0.25f : 0.5f); }, false, std::to_string(0.25f), std::to_string(0.5f)},
        {"toggle", [](const GameObjectRef& o) { o->AddComponent<ui::Toggle>()->SetIsOn(true); return Ref<FsmAction>(ListenerOn<UiToggleOnValueChangedEvent>(o)); },
         [](const GameObjectRef& o, int step) { o->GetComponent<ui::Toggle>()->SetIsOn(step != 0); }, true, "false", "true"},
    };
    for (const Case& c : cases)
    {
        const GameObjectRef widget = Widget(c.label);
        const Ref<FsmAction> action = c.listen(widget);
        const Ref<FsmInstance> machine = Run(action);
        EXPECT_EQ(StateOf(machine.Get()), "Test") << c.label << ": it waits";
        c.change(widget, 0);
        EXPECT_EQ(StateOf(machine.Get()), "A") << c.label;
        EXPECT_EQ(DataValue(c.boolean), c.first) << c.label;
        // Left with the transition: a later change reaches nothing.
        c.change(widget, 1);
        EXPECT_EQ(DataValue(c.boolean), c.first) << c.label;
    }
}

// The five listeners, built from their stored data: a missing object is reported with the one text they
// share, an object without the widget with the widget's text and the object's name, and the state waits.
TEST_F(UiValueChangedActions, AMissingObjectOrWidgetIsReportedAndTheStateWaits)
{
    struct Case
    {
        const char* label;
        std::function<Ref<FsmAction>(const GameObjectRef&)> listen;
        std::string noWidgetText;
    };
    const Case cases[] = {
        {"slider", [](const GameObjectRef& o) { return Ref<FsmAction>(ListenerOn<UiSliderOnValueChangedEvent>(o)); }, "No UI Slider component on "},
        {"scrollbar", [](const GameObjectRef& o) { return Ref<FsmAction>(ListenerOn<UiScrollbarOnValueChangedEvent>(o)); },
         "No UI Scrollbar component on "},
        {"toggle", [](const GameObjectRef& o) { return Ref<FsmAction>(ListenerOn<UiToggleOnValueChangedEvent>(o)); }, "No UI Toggle component on "},
        {"input field submit", [](const GameObjectRef& o) { return Ref<FsmAction>(ListenerOn<UiInputFieldOnSubmitEvent>(o)); },
         "No UI InputField component on "},
        {"input field value", [](const GameObjectRef& o) { return Ref<FsmAction>(ListenerOn<UiInputFieldOnValueChangedEvent>(o)); },
         "No UI InputField component on "},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        const std::string plainName = std::string("Plain ") + c.label;
        harness.Log().ExpectError(kValueChangedNoObjectText);
        harness.Log().ExpectError(c.noWidgetText + plainName);
        const Ref<FsmInstance> nothing = RunStored({c.listen(nullptr)});
        const Ref<FsmInstance> plain = RunStored({c.listen(Make(plainName))});
        EXPECT_TRUE(harness.Log().CheckErrors());
        // One line each in the machine's log, after the action's name.
        const auto onlyLineEndsWith = [](const std::vector<std::string>& lines, const std::string& text) {
            return lines.size() == 1 && lines[0].size() >= text.size() && lines[0].compare(lines[0].size() - text.size(), text.size(), text) == 0;
        };
        EXPECT_TRUE(onlyLineEndsWith(ActionLines(nothing.Get(), FsmLogEntryKind::Error), kValueChangedNoObjectText));
        EXPECT_TRUE(onlyLineEndsWith(ActionLines(plain.Get(), FsmLogEntryKind::Error), c.noWidgetText + plainName));
        EXPECT_EQ(StateOf(nothing.Get()), "Test");
        EXPECT_EQ(StateOf(plain.Get()), "Test");
    }
}
} // namespace
