// The input field and button event actions on real widgets of the running player: the character
// limit's two answers, the caret moved to the end with and without extending the selection, a missing
// placeholder, the end of editing passed on with its text, and a button's clicks raised once each
// while the state is active, also when the transition re-enters the same state.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AddOnActionTestSupport.h"
#include "Scripts/Engine/Canvas.h"
#include "Scripts/Engine/CanvasRenderer.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Engine/Sprite.h"
#include "Scripts/StateMachine/Actions/Base/ActionSteps.h"
#include "Scripts/StateMachine/Actions/UI/UiButtonEventActions.h"
#include "Scripts/StateMachine/Actions/UI/UiInputFieldActions.h"
#include "Scripts/StateMachine/FsmEventData.h"
#include "Scripts/UI/Button.h"
#include "Scripts/UI/EventSystem.h"
#include "Scripts/UI/Graphic.h"
#include "Scripts/UI/Image.h"
#include "Scripts/UI/InputField.h"
#include "Scripts/UI/PointerEventInfo.h"
#include "Scripts/UI/Text.h"

using namespace actiontest;
using namespace Quarn::StateMachine::Actions;
namespace ui = QuarnEngine::UI;

namespace
{
// Input field and button actions are run against real widgets, and their effect is read from three
// places: the variables they fill, the state the machine ends up in, and the event data left by
// the last event. In the machines built by Run, the events A and B lead to states of the same
// name, Test is the state holding the action, and Done follows when it finishes. Listening actions
// subscribe to the widget on entering and are off it again after leaving, so the tests trigger the
// widget both before and after that point.
class UiInputFieldActions : public AddOnActionTest
{
protected:
    GameObjectRef MakeOnCanvas(const std::string& name)
    {
        return MakeUiObject(name);
    }
    // The field is bare, with neither a text component nor a placeholder assigned. The placeholder
    // test relies on that.
    Ref<ui::InputField> MakeField() { return MakeOnCanvas("Field")->AddComponent<ui::InputField>(); }
};

TEST_F(UiInputFieldActions, TheCharacterLimitRaisesOneOfItsTwoEvents)
{
    const Ref<ui::InputField> field = MakeField();
    // Zero stands for no limit and leads to A, and 12 is a real limit and leads to B. Each pass
    // builds a new action and machine, so nothing carries over from the first.
    for (int32_t limit : {0, 12})
    {
        field->SetCharacterLimit(limit);
        Ref<UiInputFieldGetCharacterLimit> get = Restored<UiInputFieldGetCharacterLimit>();
        get->gameObject = ObjectSelector(field->get_gameObject());
        // Minus one equals neither limit, so the check on the variable proves that it was written.
        get->characterLimit = FsmInteger::FromInt(-1);
        get->hasNoLimitEvent = EventRef("A");
        get->isLimitedEvent = EventRef("B");
        const Ref<FsmInstance> machine = Run(get);
        EXPECT_EQ(get->characterLimit->ReadValue(), limit);
        EXPECT_EQ(StateOf(machine.Get()), limit == 0 ? "A" : "B") << limit;
    }
}

TEST_F(UiInputFieldActions, MovingTheCaretToTheEndSelectsFromTheAnchorUnlessTold)
{
    const Ref<ui::InputField> field = MakeField();
    for (bool extend : {true, false})
    {
        field->SetText("abcde");
        // The caret starts inside the text, at 2 of 5. Extending leaves 2 to 5 selected, while not
        // extending puts both ends at 5.
        field->SetCaretPosition(2);
        Ref<UiInputFieldMoveCaretToTextEnd> move = Restored<UiInputFieldMoveCaretToTextEnd>();
        move->gameObject = ObjectSelector(field->get_gameObject());
        // For the extending pass the field is left as Restored gives it, which tests the default
        // and not a value set here.
        if (!extend)
            move->extendSelection = FsmBool::FromBool(false);
        EXPECT_TRUE(Finished(Run(move)));
        // Taking the smaller and the larger end makes the check independent of which end is the
        // anchor and which the focus.
        EXPECT_EQ(std::min(field->GetSelectionAnchor(), field->GetSelectionFocus()), extend ? 2 : 5) << extend;
        EXPECT_EQ(std::max(field->GetSelectionAnchor(), field->GetSelectionFocus()), 5) << extend;
    }
    Ref<UiInputFieldMoveCaretToTextStart> start = Restored<UiInputFieldMoveCaretToTextStart>();
    start->gameObject = ObjectSelector(field->get_gameObject());
    start->extendSelection = FsmBool::FromBool(false);
    Run(start);
    EXPECT_EQ(field->GetCaretPosition(), 0);
}

TEST_F(UiInputFieldActions, AFieldWithoutPlaceholderKeepsTheVariableAndAMissingFieldDoesNothing)
{
    const Ref<ui::InputField> field = MakeField();
    const GameObjectRef kept = Make("Kept");
    Ref<UiInputFieldGetPlaceholder> get = Restored<UiInputFieldGetPlaceholder>();
    get->gameObject = ObjectSelector(field->get_gameObject());
    // The variables are filled beforehand with values that give a wrong handling away. The object
    // must survive a search that finds nothing, while the flag, preset to true, must be turned to
    // false.
    get->placeholder = FsmGameObject::FromGameObject(kept);
    get->placeholderFound = FsmBool::FromBool(true);
    get->foundEvent = EventRef("A");
    get->notFoundEvent = EventRef("B");
    EXPECT_EQ(StateOf(Run(get).Get()), "B");
    EXPECT_FALSE(get->placeholderFound->ReadValue());
    EXPECT_EQ(get->placeholder->ReadValue(), kept);

    Ref<UiInputFieldGetText> text = Restored<UiInputFieldGetText>();
    // This object has no input field at all. The action still finishes, so a missing component
    // does not hold the state up, and the text variable keeps its value.
    text->gameObject = ObjectSelector(kept);
    text->text = FsmString::FromString("untouched");
    EXPECT_TRUE(Finished(Run(text)));
    EXPECT_EQ(text->text->ReadValue(), "untouched");
}

TEST_F(UiInputFieldActions, TheEndOfEditingPassesTheTextAndTheCancelFlagOn)
{
    const Ref<ui::InputField> field = MakeField();
    Ref<UiInputFieldOnEndEditEvent> listen = Restored<UiInputFieldOnEndEditEvent>();
    listen->gameObject = ObjectSelector(field->get_gameObject());
    listen->sendEvent = EventRef("A");
    listen->text = FsmString::FromString("");
    // Preset to the opposite of the expected value, so false afterwards shows that the flag was
    // written and not merely left alone.
    listen->wasCanceled = FsmBool::FromBool(true);
    const Ref<FsmInstance> machine = Run(listen);
    EXPECT_EQ(StateOf(machine.Get()), "Test") << "it waits";
    // The field's own event is invoked directly, with no keyboard or focus involved. The
    // transition to A has already happened when the call returns.
    field->GetEndEditEvent()->Invoke(std::string("typed"));
    EXPECT_EQ(StateOf(machine.Get()), "A");
    EXPECT_EQ(listen->text->ReadValue(), "typed");
    EXPECT_FALSE(listen->wasCanceled->ReadValue());
    // Left with its state: later ends reach nobody through it.
    listen->text->WriteValue("after");
    // Were the action still subscribed, "again" would replace the marker "after" in its variable.
    field->GetEndEditEvent()->Invoke(std::string("again"));
    EXPECT_EQ(listen->text->ReadValue(), "after");
}

TEST_F(UiInputFieldActions, SubmitFinishesWithTheTextAndValueChangesRaiseEachTime)
{
    const Ref<ui::InputField> field = MakeField();
    Ref<UiInputFieldOnSubmitEvent> submit = Restored<UiInputFieldOnSubmitEvent>();
    submit->gameObject = ObjectSelector(field->get_gameObject());
    submit->text = FsmString::FromString("");
    // No event is given to send. The submit action reports by finishing, so the state to look for
    // is Done and not A.
    const Ref<FsmInstance> submitting = Run(submit);
    EXPECT_EQ(StateOf(submitting.Get()), "Test");
    field->GetEndEditEvent()->Invoke(std::string("sent"));
    EXPECT_EQ(submit->text->ReadValue(), "sent");
    // Besides the variable, the text also travels in the shared event data, which is read here
    // before another event can replace it.
    EXPECT_EQ(FsmInstance::GetCurrentEventData()->textValue, "sent");
    harness.StepFrame(); // the finish is taken on the machine's next update
    EXPECT_EQ(StateOf(submitting.Get()), "Done");

    static std::vector<std::string> journal; // outlives the test: the recorder notes its leaving
    journal.clear();
    Ref<UiInputFieldOnValueChangedEvent> changes = Restored<UiInputFieldOnValueChangedEvent>();
    changes->gameObject = ObjectSelector(field->get_gameObject());
    changes->sendEvent = EventRef("Typed");
    // No transition answers to "Typed", so the state stays active and the recorder notes both
    // changes. An action that stopped listening after the first change would leave the count at 1.
    Run({changes, scripting::MakeRef<RecorderAction>("rec", &journal)});
    field->SetText("x");
    field->SetText("xy");
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "rec:Typed"), 2);
    EXPECT_EQ(FsmInstance::GetCurrentEventData()->textValue, "xy");
}

TEST_F(UiInputFieldActions, AButtonClickRaisesOneEventPerClickAlsoWhenTheStateIsReentered)
{
    const GameObjectRef holder = MakeOnCanvas("Button");
    holder->AddComponent<QuarnEngine::CanvasRenderer>();
    holder->AddComponent<ui::Image>();
    const Ref<ui::Button> button = holder->AddComponent<ui::Button>();
    int otherClicks = 0;
    // A second listener that does not belong to the action. It shows that leaving the state
    // removes only the action's own subscription.
    button->GetOnClick()->Subscribe(QuarnEngine::EventCallback<>::FromFunction([&otherClicks] { ++otherClicks; }));
    const Ref<ui::EventSystem> system = Make("EventSystem")->AddComponent<ui::EventSystem>();
    harness.StepFrame();

    // Outlives the test: the recorder notes its state's leaving when the scene goes.
    static std::vector<std::string> journal;
    journal.clear();
    Ref<UiButtonOnClickEvent> click = Restored<UiButtonOnClickEvent>();
    click->gameObject = ObjectSelector(holder);
    click->sendEvent = EventRef("Clicked");
    // The click event leads back to the same state, so each click leaves and enters it, and the
    // action unsubscribes and subscribes while the click is still being handed out.
    const Ref<FsmInstance> machine =
        MakeMachine("Clicks", {StateSpec{"Listen", {click, scripting::MakeRef<RecorderAction>("rec", &journal)}, {{"Clicked", "Listen"}}}});
    AddMachine("Clicker", machine);
    machine->Start();
    // Calls the button's click handler directly, so no hit test or pointer position is needed.
    const auto clickOnce = [&] { button->OnPointerClick(scripting::MakeRef<ui::PointerEventInfo>(system)); };
    clickOnce();
    clickOnce();
    // One entry from the start plus one for each of the two clicks makes 3. A leftover or doubled
    // subscription would raise more events and enter more often.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "rec.Enter"), 3) << "each click re-entered the state once";
    EXPECT_EQ(otherClicks, 2) << "other listeners keep working";

    // Stopping leaves the active state as well. The third click then reaches only the other
    // listener, whose count goes to 3 while the entries stay at 3.
    machine->Stop();
    clickOnce();
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "rec.Enter"), 3) << "after leaving the listener is gone";
    EXPECT_EQ(otherClicks, 3);
}
// Entered again with a target that resolves to nothing, a getter reads the field it found before.
TEST_F(UiInputFieldActions, AGetterKeepsTheFieldFoundBeforeWhenItsTargetResolvesToNothing)
{
    const Ref<ui::InputField> field = MakeField();
    field->SetText("one");
    // Kept in a variable, because the test later empties this same selector while the action goes
    // on holding it.
    const Ref<FsmOwnerOrObject> selector = ObjectSelector(field->get_gameObject());
    Ref<UiInputFieldGetText> get = Restored<UiInputFieldGetText>();
    get->gameObject = selector;
    get->text = FsmString::FromString("");
    const Ref<FsmInstance> machine = Run(get);
    EXPECT_EQ(get->text->ReadValue(), "one");
    selector->GetObjectVariable()->WriteValue(nullptr);
    // The text changes only after the target is gone, so reading "two" shows a fresh read from the
    // remembered field and not the text stored on the first entry.
    field->SetText("two");
    Reenter(machine);
    EXPECT_EQ(get->text->ReadValue(), "two");
}
} // namespace
