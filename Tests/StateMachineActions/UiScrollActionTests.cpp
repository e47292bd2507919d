// The scrollbar and scroll view actions on real widgets of a canvas on the running player: the value
// read with its steps, the setters with and without resetOnExit, a scroll view's position set by
// vector and by axis, and a value field without a variable failing as a missing object.
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "AddOnActionTestSupport.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/Canvas.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/StateMachine/Actions/Base/ActionSteps.h"
#include "Scripts/StateMachine/Actions/UI/UiScrollActions.h"
#include "Scripts/UI/ScrollRect.h"
#include "Scripts/UI/Scrollbar.h"

using namespace actiontest;
using namespace Quarn::StateMachine::Actions;
using QuarnEngine::Vector2;
using QuarnEngine::UI::Scrollbar;
using QuarnEngine::UI::ScrollbarDirection;
using QuarnEngine::UI::ScrollRect;

namespace
{
// Scrollbar and scroll view actions run here on widgets with a known start, and the widget is
// compared before, during and after the state that holds the action. The helpers fix that start at
// a scrollbar value of 0.3 and a scroll position of (0, 0), from which the expected figures
// follow. ScrollActionOn aims an action at a widget, and Run enters a state with it, often beside
// a recorder that keeps the state active. Event A then leaves the state, which is the moment
// resetOnExit takes effect. The last test has no such exit, because entering the state throws.
class UiScrollActions : public AddOnActionTest
{
protected:
    GameObjectRef OnCanvas(const std::string& name, Vector2 size, const GameObjectRef& parent = nullptr)
    {
        // Without a parent the object goes straight onto the canvas. The scroll view passes itself
        // as parent for its content.
        const GameObjectRef holder = Make(name, QuarnEngine::Vector3(0, 0, 0), parent ? parent : UiCanvas(true));
        holder->AddComponent<QuarnEngine::RectTransform>()->set_sizeDelta(size);
        return holder;
    }
    Ref<Scrollbar> MakeScrollbar(const std::string& name)
    {
        Ref<Scrollbar> scrollbar = OnCanvas(name, Vector2(200, 20))->AddComponent<Scrollbar>();
        // 0.3 lies between the quarter steps used by the reading test, so snapping shows up as a
        // different number.
        scrollbar->SetValue(0.3f);
        return scrollbar;
    }
    // A 200 by 200 view over 400 by 400 content, scrolled to the lower left.
    Ref<ScrollRect> MakeScrollView(const std::string& name)
    {
        const GameObjectRef view = OnCanvas(name, Vector2(200, 200));
        Ref<ScrollRect> scroll = view->AddComponent<ScrollRect>();
        const GameObjectRef content = OnCanvas(name + " content", Vector2(400, 400), view);
        scroll->SetContent(content->GetComponent<QuarnEngine::RectTransform>());
        // The position is set after the content, since it is a share of the distance the content
        // can travel: 400 - 200 = 200 on each axis. Here 0 is left or bottom and 1 is right or
        // top.
        scroll->SetNormalizedPosition(Vector2(0, 0));
        return scroll;
    }
};

// Only the target is filled in. The other fields stay as Restored leaves them, so a test sets just
// those it is about.
template<class A>
Ref<A> ScrollActionOn(const GameObjectRef& target)
{
    Ref<A> action = Restored<A>();
    action->gameObject = ObjectSelector(target);
    return action;
}

TEST_F(UiScrollActions, TheValueReadIsSnappedToTheStepsAndFollowedEveryFrame)
{
    const Ref<Scrollbar> scrollbar = MakeScrollbar("Scrollbar");
    // Five steps allow 0, 0.25, 0.5, 0.75 and 1. The value 0.3 * 4 = 1.2 rounds to 1, and 1 / 4 is
    // the 0.25 expected below.
    scrollbar->SetNumberOfSteps(5);
    Ref<UiScrollbarGetValue> get = ScrollActionOn<UiScrollbarGetValue>(scrollbar->get_gameObject());
    get->value = FsmFloat::FromFloat(-1);
    // This keeps the action active, so the later frame reads the scrollbar again without a new
    // run.
    get->everyFrame = true;
    Run(get);
    EXPECT_FLOAT_EQ(get->value->ReadValue(), 0.25f);
    // The steps are switched off before the new value, because with five steps 0.6 would be read
    // as 0.5.
    scrollbar->SetNumberOfSteps(0);
    scrollbar->SetValue(0.6f);
    harness.StepFrame();
    EXPECT_FLOAT_EQ(get->value->ReadValue(), 0.6f);

    Ref<UiScrollbarGetValue> none = ScrollActionOn<UiScrollbarGetValue>(Make("No scrollbar"));
    // -1 lies outside a scrollbar's range, so finding it unchanged proves that nothing was stored.
    none->value = FsmFloat::FromFloat(-1);
    EXPECT_TRUE(Finished(Run(none)));
    EXPECT_FLOAT_EQ(none->value->ReadValue(), -1.0f) << "nothing is written without a scrollbar";
}

TEST_F(UiScrollActions, ScrollbarSettersApplyTheirValueAndResetOnExitPutsTheOldOneBack)
{
    // Each case builds its setter with a given reset flag and reads the property back as text, so
    // an enum, a count and a float can share one loop.
    struct Case
    {
        const char* label;
        std::function<Ref<FsmAction>(const GameObjectRef&, bool)> make;
        std::function<std::string(const Scrollbar&)> read;
        std::string before;
        std::string during;
    };
    // Expected and actual floats go through the same conversion with six decimals, so 0.3f is
    // "0.300000" on both sides.
    const auto text = [](float v) { return std::to_string(v); };
    // The starting texts are those of a new scrollbar, apart from the value set by MakeScrollbar.
    // TopToBottom is number 3 in the direction enum.
    const Case cases[] = {
        {"direction",
         [](const GameObjectRef& t, bool reset) { auto a = ScrollActionOn<UiScrollbarSetDirection>(t); a->direction = ScrollbarDirection::TopToBottom; a->resetOnExit = FsmBool::FromBool(reset); return Ref<FsmAction>(a); },
         [](const Scrollbar& s) { return std::to_string(static_cast<int>(s.GetDirection())); }, "0", "3"},
        {"number of steps",
         [](const GameObjectRef& t, bool reset) { auto a = ScrollActionOn<UiScrollbarSetNumberOfSteps>(t); a->numberOfSteps = FsmInteger::FromInt(4); a->resetOnExit = FsmBool::FromBool(reset); return Ref<FsmAction>(a); },
         [](const Scrollbar& s) { return std::to_string(s.GetNumberOfSteps()); }, "0", "4"},
        {"size",
         [](const GameObjectRef& t, bool reset) { auto a = ScrollActionOn<UiScrollbarSetSize>(t); a->size = FsmFloat::FromFloat(0.5f); a->resetOnExit = FsmBool::FromBool(reset); return Ref<FsmAction>(a); },
         [text](const Scrollbar& s) { return text(s.GetSize()); }, text(0.2f), text(0.5f)},
        {"value",
         [](const GameObjectRef& t, bool reset) { auto a = ScrollActionOn<UiScrollbarSetValue>(t); a->value = FsmFloat::FromFloat(0.9f); a->resetOnExit = FsmBool::FromBool(reset); return Ref<FsmAction>(a); },
         [text](const Scrollbar& s) { return text(s.GetValue()); }, text(0.3f), text(0.9f)},
    };
    for (const Case& c : cases)
    {
        for (bool reset : {false, true})
        {
            // A new scrollbar for each pass, because the pass without reset leaves its widget
            // changed.
            const Ref<Scrollbar> scrollbar = MakeScrollbar(c.label);
            const std::string before = c.read(*scrollbar);
            // The expected start is checked first, since the check after leaving relies on it as
            // the old value.
            EXPECT_EQ(before, c.before) << c.label;
            const Ref<FsmAction> action = c.make(scrollbar->get_gameObject(), reset);
            // The recorder keeps the state active once the setter has finished, so that event A is
            // what leaves it.
            const Ref<FsmInstance> machine = Run({action, scripting::MakeRef<RecorderAction>(c.label, &journal)});
            EXPECT_EQ(c.read(*scrollbar), c.during) << c.label;
            EXPECT_TRUE(action->GetFinished()) << c.label;
            machine->RaiseEvent(Event("A"));
            // In the value case the scrollbar shows 0.9 during the state, then 0.3 again with
            // reset and still 0.9 without.
            EXPECT_EQ(c.read(*scrollbar), reset ? c.before : c.during) << c.label << " reset " << reset;
        }
    }
}

TEST_F(UiScrollActions, TheScrollPositionTakesTheVectorThenTheGivenAxesAndIsRestoredOnLeaving)
{
    struct Case
    {
        const char* label;
        bool vector;
        bool horizontal;
        bool vertical;
        Vector2 expected;
    };
    // The vector is applied first and a given axis then replaces its own part: (0.2, 0.3) with
    // horizontal 0.9 becomes (0.9, 0.3). With the vertical axis alone, x keeps the 0 from the
    // start.
    const Case cases[] = {
        {"only the vertical axis scrolls to the top", false, false, true, Vector2(0, 1)},
        {"the horizontal axis wins over the vector", true, true, false, Vector2(0.9f, 0.3f)},
        {"the vector alone", true, false, false, Vector2(0.2f, 0.3f)},
    };
    for (const Case& c : cases)
    {
        const Ref<ScrollRect> scroll = MakeScrollView(c.label);
        Ref<UiScrollRectSetNormalizedPosition> set = ScrollActionOn<UiScrollRectSetNormalizedPosition>(scroll->get_gameObject());
        // None marks the vector as not given. The two axes below are assigned only when the case
        // gives them.
        set->normalizedPosition = c.vector ? FsmVector2::FromVector2(0.2f, 0.3f) : NoneOf<FsmVector2>();
        if (c.horizontal)
            set->horizontalPosition = FsmFloat::FromFloat(0.9f);
        if (c.vertical)
            set->verticalPosition = FsmFloat::FromFloat(1.0f);
        set->resetOnExit = FsmBool::FromBool(true);
        const Ref<FsmInstance> machine = Run({set, scripting::MakeRef<RecorderAction>(c.label, &journal)});
        EXPECT_TRUE(NearVector2(scroll->GetNormalizedPosition(), c.expected)) << c.label;
        machine->RaiseEvent(Event("A"));
        // Both axes return to the start, even where the action was given only one of them.
        EXPECT_TRUE(NearVector2(scroll->GetNormalizedPosition(), Vector2(0, 0))) << c.label;
    }
}

// A value field without a variable object (only an action made in code can lack one) is read all the
// same: entering fails as a missing object before the widget changes, and the action does not finish.
// Without resetOnExit, so that leaving the state would not hide a value written in place.
TEST_F(UiScrollActions, AValueFieldWithoutAVariableFailsAsAMissingObjectAndLeavesTheWidget)
{
    struct Case
    {
        const char* label;
        std::function<Ref<FsmAction>(const GameObjectRef& scrollbar, const GameObjectRef& view)> make;
    };
    // The scroll view's setter with every value given but the one left without a variable.
    const auto position = [](const GameObjectRef& t, int missing) {
        // The number picks the field left without a variable: 0 for the vector, 1 for the
        // horizontal and 2 for the vertical position. The other two hold values that would show if
        // they were applied.
        auto a = ScrollActionOn<UiScrollRectSetNormalizedPosition>(t);
        // A null pointer is no variable at all, unlike the None variable of the test above, which
        // the action can read and skip.
        a->normalizedPosition = missing == 0 ? nullptr : FsmVector2::FromVector2(0.2f, 0.3f);
        a->horizontalPosition = missing == 1 ? nullptr : FsmFloat::FromFloat(0.9f);
        a->verticalPosition = missing == 2 ? nullptr : FsmFloat::FromFloat(1.0f);
        a->resetOnExit = FsmBool::FromBool(false);
        return Ref<FsmAction>(a);
    };
    // Both widgets are passed to each case. The first three act on the scrollbar and the last
    // three on the scroll view.
    const Case cases[] = {
        {"number of steps",
         [](const GameObjectRef& s, const GameObjectRef&) { auto a = ScrollActionOn<UiScrollbarSetNumberOfSteps>(s); a->numberOfSteps = nullptr; a->resetOnExit = FsmBool::FromBool(false); return Ref<FsmAction>(a); }},
        {"size",
         [](const GameObjectRef& s, const GameObjectRef&) { auto a = ScrollActionOn<UiScrollbarSetSize>(s); a->size = nullptr; a->resetOnExit = FsmBool::FromBool(false); return Ref<FsmAction>(a); }},
        {"value",
         [](const GameObjectRef& s, const GameObjectRef&) { auto a = ScrollActionOn<UiScrollbarSetValue>(s); a->value = nullptr; a->resetOnExit = FsmBool::FromBool(false); return Ref<FsmAction>(a); }},
        {"normalized position", [position](const GameObjectRef&, const GameObjectRef& v) { return position(v, 0); }},
        {"horizontal position", [position](const GameObjectRef&, const GameObjectRef& v) { return position(v, 1); }},
        {"vertical position", [position](const GameObjectRef&, const GameObjectRef& v) { return position(v, 2); }},
    };
    for (const Case& c : cases)
    {
        // The checks below carry no label of their own, so the trace names the case that failed.
        SCOPED_TRACE(c.label);
        const Ref<Scrollbar> scrollbar = MakeScrollbar(std::string("Scrollbar for ") + c.label);
        // Eleven steps lie 0.1 apart, so the 0.3 from MakeScrollbar is a step itself and reads
        // back as 0.3.
        scrollbar->SetNumberOfSteps(11);
        scrollbar->SetSize(0.4f);
        const Ref<ScrollRect> view = MakeScrollView(std::string("View for ") + c.label);
        // The middle differs from each value the setter is given (0.2, 0.3, 0.9 and 1), so a write
        // on either axis would be seen.
        view->SetNormalizedPosition(Vector2(0.5f, 0.5f));
        // The state of both widgets is joined into one text and read afresh on each call, so a
        // change to either one makes the comparison fail.
        const auto everything = [&] {
            const Vector2 at = view->GetNormalizedPosition();
            return std::to_string(scrollbar->GetNumberOfSteps()) + " " + std::to_string(scrollbar->GetSize()) + " " +
                   std::to_string(scrollbar->GetValue()) + " (" + std::to_string(at.x) + ", " + std::to_string(at.y) + ")";
        };
        const std::string before = everything();
        const Ref<FsmAction> action = c.make(scrollbar->get_gameObject(), view->get_gameObject());
        // The exception has to pass out of Run, so no machine comes back, and the action is
        // examined through the reference held here.
        EXPECT_THROW(Run(action), System::NullReferenceException);
        EXPECT_FALSE(action->GetFinished());
        // The vertical case is the strictest: the vector and the horizontal value are present, yet
        // the view has not moved, so the action reads all three before it writes the position.
        EXPECT_EQ(everything(), before);
    }
}
} // namespace
