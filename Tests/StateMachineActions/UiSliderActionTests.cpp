// The slider actions on a real slider of a canvas on the running player: the readers, the setters
// that follow their variables every frame, the old values put back on leaving the state, and a value
// field without a variable failing as a missing object.
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "AddOnActionTestSupport.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/Canvas.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/StateMachine/Actions/Base/ActionSteps.h"
#include "Scripts/StateMachine/Actions/UI/UiSliderActions.h"
#include "Scripts/UI/Slider.h"

using namespace actiontest;
using namespace Quarn::StateMachine::Actions;
using QuarnEngine::UI::Slider;
using QuarnEngine::UI::SliderDirection;

namespace
{
// Slider actions are run on a slider with a fixed start, from 0 to 10 at 2.5, and checked through
// the slider itself or the variables they fill. SliderActionOn aims an action at the slider and
// Run enters a state with it. Frames are stepped where an action should follow a change, and event
// A leaves the state so that resetOnExit can put the old values back. Each case gets its own
// slider, so nothing carries over. The last test gives setters a field without a variable and
// checks how far each one got before it threw.
class UiSliderActions : public AddOnActionTest
{
protected:
    // A slider from 0 to 10 at 2.5 on a canvas.
    Ref<Slider> MakeSlider(const std::string& name)
    {
        const GameObjectRef holder = MakeUiObject(name, nullptr, true);
        Ref<Slider> slider = holder->AddComponent<Slider>();
        // The maximum goes first: a new slider ends at 1, so 2.5 set before it would be cut down
        // to 1.
        slider->SetMaxValue(10);
        slider->SetValue(2.5f);
        return slider;
    }
};

// Only the target is set, so a limit or value that a test does not assign counts as not given.
template<class A>
Ref<A> SliderActionOn(const GameObjectRef& target)
{
    Ref<A> action = Restored<A>();
    action->gameObject = ObjectSelector(target);
    return action;
}

TEST_F(UiSliderActions, ReadersStoreTheRangeAndTheValuesAndFinishAsTheirKindSays)
{
    const Ref<Slider> slider = MakeSlider("Slider");
    Ref<UiSliderGetMinMax> limits = SliderActionOn<UiSliderGetMinMax>(slider->get_gameObject());
    limits->minValue = FsmFloat::FromFloat(-1);
    // With None for the maximum, the reader must skip that half and still store the minimum.
    limits->maxValue = NoneOf<FsmFloat>();
    Ref<UiSliderGetNormalizedValue> normalized = SliderActionOn<UiSliderGetNormalizedValue>(slider->get_gameObject());
    normalized->normalizedValue = FsmFloat::FromFloat(-1);
    Ref<UiSliderGetValue> value = SliderActionOn<UiSliderGetValue>(slider->get_gameObject());
    value->value = FsmFloat::FromFloat(-1);
    value->everyFrame = true;
    // All three readers share one state, so the checks below can compare which of them finish and
    // which stay active.
    const Ref<FsmInstance> machine = Run({limits, normalized, value});
    EXPECT_FLOAT_EQ(limits->minValue->ReadValue(), 0.0f);
    // The normalized value is the place within the range: (2.5 - 0) / (10 - 0) = 0.25.
    EXPECT_FLOAT_EQ(normalized->normalizedValue->ReadValue(), 0.25f);
    EXPECT_FLOAT_EQ(value->value->ReadValue(), 2.5f);
    EXPECT_TRUE(normalized->GetFinished());
    // Only the value reader has everyFrame set, so it is the one expected to pick up the 7 after
    // the next frame.
    slider->SetValue(7);
    harness.StepFrame();
    EXPECT_FLOAT_EQ(value->value->ReadValue(), 7.0f) << "read again every frame";
    EXPECT_FALSE(limits->GetFinished()) << "the limits reader stays active";
    // The machine is still in the state it started in, since two of the three actions have not
    // finished.
    EXPECT_EQ(StateOf(machine.Get()), "Test");
}

TEST_F(UiSliderActions, WholeNumbersAreReportedByStoreAndEventAndNoSliderCountsAsFloats)
{
    const Ref<Slider> whole = MakeSlider("Whole");
    whole->SetWholeNumbers(true);
    const Ref<Slider> floats = MakeSlider("Floats");
    struct Case
    {
        const char* label;
        GameObjectRef target;
        bool expected;
    };
    // An object without a slider is treated as a slider with float numbers: it stores false and
    // raises the float event.
    const Case cases[] = {{"whole numbers", whole->get_gameObject(), true},
                          {"float numbers", floats->get_gameObject(), false},
                          {"no slider", Make("Plain"), false}};
    for (const Case& c : cases)
    {
        Ref<UiSliderGetWholeNumbers> get = SliderActionOn<UiSliderGetWholeNumbers>(c.target);
        // Starting from the opposite answer makes a missing write visible, also for the object
        // without a slider.
        get->wholeNumbers = FsmBool::FromBool(!c.expected);
        get->wholeNumbersEvent = EventRef("A");
        get->floatNumbersEvent = EventRef("B");
        EXPECT_EQ(StateOf(Run(get).Get()), c.expected ? "A" : "B") << c.label;
        EXPECT_EQ(get->wholeNumbers->ReadValue(), c.expected) << c.label;
    }
}

TEST_F(UiSliderActions, SetValueFollowsItsVariableAndLeavingPutsBackTheValueReadOnEntering)
{
    for (bool reset : {false, true})
    {
        const Ref<Slider> slider = MakeSlider(reset ? "Reset" : "Kept");
        Ref<UiSliderSetValue> set = SliderActionOn<UiSliderSetValue>(slider->get_gameObject());
        set->value = FsmFloat::FromFloat(4);
        // The setter stays active with this flag, so a later change of its variable reaches the
        // slider.
        set->everyFrame = true;
        set->resetOnExit = FsmBool::FromBool(reset);
        const Ref<FsmInstance> machine = Run(set);
        EXPECT_FLOAT_EQ(slider->GetValue(), 4.0f);
        // The variable is changed in place while the state is active. The slider follows only when
        // the action runs in the next frame.
        set->value->WriteValue(6.0f);
        harness.StepFrame();
        EXPECT_FLOAT_EQ(slider->GetValue(), 6.0f);
        machine->RaiseEvent(Event("A"));
        // The value read on entering is 2.5. With reset it returns, not the 4 first written by the
        // action, and without reset the last value 6 stays.
        EXPECT_FLOAT_EQ(slider->GetValue(), reset ? 2.5f : 6.0f) << reset;
    }
}

TEST_F(UiSliderActions, SettersChangeOnlyWhatIsGivenAndResetOnExitRestoresTheOldState)
{
    // Besides the texts before and during the state, a case says whether its setter finishes at
    // once. The direction setter is the one that stays active.
    struct Case
    {
        const char* label;
        std::function<Ref<FsmAction>(const GameObjectRef&)> make;
        std::function<std::string(const Slider&)> read;
        std::string before;
        std::string during;
        bool finishes;
    };
    // The limits in these cases are whole numbers, so the cast to int loses nothing and gives
    // short texts such as "0..20".
    const auto range = [](const Slider& s) { return std::to_string(static_cast<int>(s.GetMinValue())) + ".." + std::to_string(static_cast<int>(s.GetMaxValue())); };
    // With only the maximum given, the minimum keeps its 0. A normalized 0.5 on the range 0 to 10
    // gives the value 5, and leaving brings back 2.5.
    const Case cases[] = {
        {"only the maximum",
         [](const GameObjectRef& t) { auto a = SliderActionOn<UiSliderSetMinMax>(t); a->maxValue = FsmFloat::FromFloat(20); a->resetOnExit = FsmBool::FromBool(true); return Ref<FsmAction>(a); },
         range, "0..10", "0..20", true},
        {"both limits",
         [](const GameObjectRef& t) { auto a = SliderActionOn<UiSliderSetMinMax>(t); a->minValue = FsmFloat::FromFloat(5); a->maxValue = FsmFloat::FromFloat(8); a->resetOnExit = FsmBool::FromBool(true); return Ref<FsmAction>(a); },
         range, "0..10", "5..8", true},
        {"normalized value",
         [](const GameObjectRef& t) { auto a = SliderActionOn<UiSliderSetNormalizedValue>(t); a->normalizedValue = FsmFloat::FromFloat(0.5f); a->resetOnExit = FsmBool::FromBool(true); return Ref<FsmAction>(a); },
         [](const Slider& s) { return std::to_string(s.GetValue()); }, std::to_string(2.5f), std::to_string(5.0f), true},
        {"whole numbers",
         [](const GameObjectRef& t) { auto a = SliderActionOn<UiSliderSetWholeNumbers>(t); a->wholeNumbers = FsmBool::FromBool(true); a->resetOnExit = FsmBool::FromBool(true); return Ref<FsmAction>(a); },
         [](const Slider& s) { return std::string(s.GetWholeNumbers() ? "whole" : "floats"); }, "floats", "whole", true},
        {"direction",
         [](const GameObjectRef& t) { auto a = SliderActionOn<UiSliderSetDirection>(t); a->direction = SliderDirection::TopToBottom; a->resetOnExit = FsmBool::FromBool(true); return Ref<FsmAction>(a); },
         [](const Slider& s) { return std::to_string(static_cast<int>(s.GetDirection())); }, "0", "3", false},
    };
    for (const Case& c : cases)
    {
        const Ref<Slider> slider = MakeSlider(c.label);
        const Ref<FsmAction> action = c.make(slider->get_gameObject());
        // A second action keeps the state active after the setter finished.
        const Ref<FsmInstance> machine = Run({action, scripting::MakeRef<RecorderAction>(c.label, &journal)});
        EXPECT_EQ(c.read(*slider), c.during) << c.label;
        EXPECT_EQ(action->GetFinished(), c.finishes) << c.label;
        machine->RaiseEvent(Event("A"));
        // Each setter was built with resetOnExit, so the starting text has to return, also for the
        // direction setter that never finished.
        EXPECT_EQ(c.read(*slider), c.before) << c.label;
    }
}

// A value field without a variable object (only an action made in code can lack one) is read all the
// same: entering fails as a missing object at the place it is read, and the action does not finish.
// The limits are asked in their order, so a missing maximum fails after the minimum was set.
// Without resetOnExit, so that leaving the state would not hide a value written in place.
TEST_F(UiSliderActions, AValueFieldWithoutAVariableFailsAsAMissingObjectWhereItIsRead)
{
    struct Case
    {
        const char* label;
        std::function<Ref<FsmAction>(const GameObjectRef&)> make;
        std::string after;
    };
    // Either limit may be passed as null, which leaves that field with no variable object at all.
    const auto limits = [](const GameObjectRef& t, const Ref<FsmFloat>& min, const Ref<FsmFloat>& max) {
        auto a = SliderActionOn<UiSliderSetMinMax>(t);
        a->minValue = min;
        a->maxValue = max;
        a->resetOnExit = FsmBool::FromBool(false);
        return Ref<FsmAction>(a);
    };
    // With the minimum missing, the failure comes first and the given 8 is never applied, so the
    // range stays 2..9. With the maximum missing, the 3 is already written, so it reads 3..9. The
    // other setters read their one value before they write, so nothing changes.
    const Case cases[] = {
        {"minimum", [limits](const GameObjectRef& t) { return limits(t, nullptr, FsmFloat::FromFloat(8)); }, "2..9 at 4.000000 whole"},
        {"maximum after the minimum", [limits](const GameObjectRef& t) { return limits(t, FsmFloat::FromFloat(3), nullptr); }, "3..9 at 4.000000 whole"},
        {"normalized value",
         [](const GameObjectRef& t) { auto a = SliderActionOn<UiSliderSetNormalizedValue>(t); a->normalizedValue = nullptr; a->resetOnExit = FsmBool::FromBool(false); return Ref<FsmAction>(a); },
         "2..9 at 4.000000 whole"},
        {"value",
         [](const GameObjectRef& t) { auto a = SliderActionOn<UiSliderSetValue>(t); a->value = nullptr; a->resetOnExit = FsmBool::FromBool(false); return Ref<FsmAction>(a); },
         "2..9 at 4.000000 whole"},
        {"whole numbers",
         [](const GameObjectRef& t) { auto a = SliderActionOn<UiSliderSetWholeNumbers>(t); a->wholeNumbers = nullptr; a->resetOnExit = FsmBool::FromBool(false); return Ref<FsmAction>(a); },
         "2..9 at 4.000000 whole"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        const Ref<Slider> slider = MakeSlider(c.label);
        // These settings differ from those of MakeSlider, so a setter that fell back to a default
        // would be noticed.
        slider->SetMinValue(2);
        slider->SetMaxValue(9);
        slider->SetWholeNumbers(true);
        // 4 is a whole number and lies inside both 2..9 and 3..9, so neither rounding nor the new
        // minimum moves it, and the text keeps "at 4.000000".
        slider->SetValue(4);
        // All four properties go into one text, read anew on each call, so an unwanted change to
        // any of them shows in a single comparison.
        const auto everything = [&] {
            return std::to_string(static_cast<int>(slider->GetMinValue())) + ".." + std::to_string(static_cast<int>(slider->GetMaxValue())) +
                   " at " + std::to_string(slider->GetValue()) + (slider->GetWholeNumbers() ? " whole" : " floats");
        };
        // The expected endings are fixed texts built on this start, so the test stops here if the
        // start is different.
        ASSERT_EQ(everything(), "2..9 at 4.000000 whole");
        const Ref<FsmAction> action = c.make(slider->get_gameObject());
        // The action throws while the state is being entered, so Run returns no machine and the
        // checks below use the action and the slider directly.
        EXPECT_THROW(Run(action), System::NullReferenceException);
        EXPECT_FALSE(action->GetFinished());
        EXPECT_EQ(everything(), c.after);
    }
}
} // namespace
