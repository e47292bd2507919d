// The input field setters and the screen-to-local conversion on a real input field in a canvas of the
// running player, each action stored in its state's data and built again from its class name: the
// value applied while the state is active and the old one back after it with resetOnExit, kept
// without it; the repeating setters following their variable frame by frame; a value field without a
// variable failing as a missing object; a target without the field left alone without a word; and
// screen points taken into the space of the field's text.
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AddOnActionTestSupport.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/ScriptString.h"
#include "Scripts/Engine/Canvas.h"
#include "Scripts/Engine/CanvasRenderer.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/StateMachine/Actions/UI/UiInputFieldSetterActions.h"
#include "Scripts/StateMachine/FsmVariableSet.h"
#include "Scripts/UI/InputField.h"
#include "Scripts/UI/Text.h"

using namespace actiontest;
using namespace Quarn::StateMachine::Actions;
namespace ui = QuarnEngine::UI;
using QuarnEngine::Color;
using QuarnEngine::Vector2;
using QuarnEngine::Vector3;

namespace
{
// Adds only the making of fields and texts to AddOnActionTest; the harness, the journal and the
// helpers that store and run a state come from that base and are shared by the tests below.
class UiInputFieldSetters : public AddOnActionTest
{
protected:
    // A field in the canvas with its text on a child, as a scene has it.
    Ref<ui::InputField> MakeField(const std::string& name, const GameObjectRef& parent = nullptr)
    {
        // Without a parent the one-argument MakeUiObject is called, so that helper chooses where
        // the object goes instead of being handed a null parent.
        const GameObjectRef holder = parent ? MakeUiObject(name, parent) : MakeUiObject(name);
        const Ref<ui::InputField> field = holder->AddComponent<ui::InputField>();
        // The text is handed to the field explicitly, since being a child object does not by
        // itself make it the field's text; the screen-to-local test reads it back through
        // GetTextComponent.
        field->SetTextComponent(TextOn(MakeUiObject(name + " Text", holder)));
        return field;
    }
    static Ref<ui::Text> TextOn(const GameObjectRef& holder)
    {
        // The renderer goes on first, so it is already there when the text is added. The tests
        // also use this helper for placeholders, because a Text passes as the Graphic a
        // placeholder needs.
        holder->AddComponent<QuarnEngine::CanvasRenderer>();
        return holder->AddComponent<ui::Text>();
    }
};

std::string ColorText(const Color& c)
{
    // Four components between 0 and 1 take 21 characters, as in "(0.25 0.50 0.75 0.50)", so 64
    // bytes leave room; snprintf would cut a longer text and still terminate it.
    char text[64];
    std::snprintf(text, sizeof text, "(%.2f %.2f %.2f %.2f)", c.r, c.g, c.b, c.a);
    return text;
}

std::string PlaceholderName(ui::InputField& field)
{
    // Placeholders are compared by the name of their object, because the objects are made inside
    // the case lambdas and no reference to them is left to compare with. No hint may therefore be
    // named "none", which stands for an empty placeholder.
    const Ref<ui::Graphic> shown = field.GetPlaceholder();
    return shown ? shown->get_gameObject()->get_name() : "none";
}

// One setter on its target, with resetOnExit as given.
template<class A, class Value>
Ref<FsmAction> SetterOn(const GameObjectRef& target, Ref<Value> A::*field, const Ref<Value>& value, bool resetOnExit)
{
    // The member pointer says which value field to fill and also fixes A, so a case names a field
    // and never spells out the action type. everyFrame is not touched here and stays as Restored
    // left it; the first test relies on that when it expects the setter to finish on entering.
    Ref<A> action = Restored<A>();
    action->gameObject = ObjectSelector(target);
    (*action).*field = value;
    // resetOnExit is an FsmBool like the value fields, so the plain flag has to be wrapped.
    action->resetOnExit = FsmBool::FromBool(resetOnExit);
    return action;
}

// Each setter from its stored data: the field's value before, while the state is active, and after it
// was left, with resetOnExit on and off.
TEST_F(UiInputFieldSetters, TheValueHoldsWhileTheStateIsActiveAndResetOnExitPutsTheOldOneBack)
{
    // Every property is read as text, so a character, a number, a flag, an object and a colour can
    // go through one loop with the same comparisons.
    struct Case
    {
        const char* label;
        std::function<void(ui::InputField&, const GameObjectRef&)> prepare;
        std::function<Ref<FsmAction>(const GameObjectRef& target, bool resetOnExit)> setter;
        std::function<std::string(ui::InputField&)> read;
        std::string before;
        std::string during;
    };
    // The single UTF-16 unit is turned into a one-character string and then into UTF-8, to be
    // comparable with the expected std::string.
    const auto character = [](ui::InputField& f) { return scripting::Utf16ToUtf8(std::u16string(1, f.GetAsteriskChar())); };
    // In each case the starting value differs from the one set, so a setter that does nothing
    // fails on "during" and one that forgets to restore fails after the exit. The blink rate is
    // set from the integer 3 but read as a float, hence to_string(3.0f) on the expected side.
    const Case cases[] = {
        {"asterisk from the first character", [](ui::InputField& f, const GameObjectRef&) { f.SetAsteriskChar(u'#'); },
         [](const GameObjectRef& t, bool r) { return SetterOn(t, &UiInputFieldSetAsteriskChar::asteriskChar, FsmString::FromString("abc"), r); },
         character, "#", "a"},
        {"asterisk from the empty text", [](ui::InputField& f, const GameObjectRef&) { f.SetAsteriskChar(u'#'); },
         [](const GameObjectRef& t, bool r) { return SetterOn(t, &UiInputFieldSetAsteriskChar::asteriskChar, FsmString::FromString(""), r); },
         character, "#", " "},
        {"caret blink rate", [](ui::InputField& f, const GameObjectRef&) { f.SetCaretBlinkRate(0.5f); },
         [](const GameObjectRef& t, bool r) { return SetterOn(t, &UiInputFieldSetCaretBlinkRate::caretBlinkRate, FsmInteger::FromInt(3), r); },
         [](ui::InputField& f) { return std::to_string(f.GetCaretBlinkRate()); }, std::to_string(0.5f), std::to_string(3.0f)},
        {"character limit", [](ui::InputField& f, const GameObjectRef&) { f.SetCharacterLimit(0); },
         [](const GameObjectRef& t, bool r) { return SetterOn(t, &UiInputFieldSetCharacterLimit::characterLimit, FsmInteger::FromInt(12), r); },
         [](ui::InputField& f) { return std::to_string(f.GetCharacterLimit()); }, "0", "12"},
        {"hide mobile input", [](ui::InputField& f, const GameObjectRef&) { f.SetHideMobileInput(false); },
         [](const GameObjectRef& t, bool r) { return SetterOn(t, &UiInputFieldSetHideMobileInput::hideMobileInput, FsmBool::FromBool(true), r); },
         [](ui::InputField& f) { return std::string(f.GetHideMobileInput() ? "hidden" : "shown"); }, "shown", "hidden"},
        {"placeholder from an object's graphic",
         [this](ui::InputField& f, const GameObjectRef&) { f.SetPlaceholder(TextOn(MakeUiObject("Old hint"))); },
         [this](const GameObjectRef& t, bool r) {
             // The action is given an object while the field holds a graphic, so the hint needs a
             // Text for the setter to find. It is made within the lambda, which gives each of the
             // two runs a hint of its own.
             const GameObjectRef hint = MakeUiObject("New hint");
             TextOn(hint);
             return SetterOn(t, &UiInputFieldSetPlaceholder::placeholder, FsmGameObject::FromGameObject(hint), r);
         },
         PlaceholderName, "Old hint", "New hint"},
        {"placeholder cleared by no object",
         [this](ui::InputField& f, const GameObjectRef&) { f.SetPlaceholder(TextOn(MakeUiObject("Old hint"))); },
         [](const GameObjectRef& t, bool r) { return SetterOn(t, &UiInputFieldSetPlaceholder::placeholder, FsmGameObject::FromGameObject(nullptr), r); },
         PlaceholderName, "Old hint", "none"},
        {"selection colour", [](ui::InputField& f, const GameObjectRef&) { f.SetSelectionColor(Color(1.0f, 1.0f, 1.0f, 1.0f)); },
         [](const GameObjectRef& t, bool r) {
             // All four components are exact at two decimals, so ColorText loses nothing, and an
             // alpha other than 1 shows that it is carried over too.
             return SetterOn(t, &UiInputFieldSetSelectionColor::selectionColor, FsmColor::FromColor(0.25f, 0.5f, 0.75f, 0.5f), r);
         },
         [](ui::InputField& f) { return ColorText(f.GetSelectionColor()); }, "(1.00 1.00 1.00 1.00)", "(0.25 0.50 0.75 0.50)"},
        {"text", [](ui::InputField& f, const GameObjectRef&) { f.SetText("before"); },
         [](const GameObjectRef& t, bool r) { return SetterOn(t, &UiInputFieldSetText::text, FsmString::FromString("typed"), r); },
         [](ui::InputField& f) { return f.GetText(); }, "before", "typed"},
    };
    // Counts over both loops, so the nine cases with two runs each get the names "Field 1" to
    // "Field 18".
    int fields = 0;
    for (const Case& c : cases)
        for (bool resetOnExit : {true, false})
        {
            SCOPED_TRACE(std::string(c.label) + (resetOnExit ? ", reset on exit" : ", kept"));
            // A new field for every run: the value that a run without resetOnExit leaves behind
            // cannot become the starting value of the next.
            const Ref<ui::InputField> field = MakeField("Field " + std::to_string(++fields));
            c.prepare(*field, field->get_gameObject());
            // Stops the test if the preparation did not take, since the later comparisons with
            // "before" would then prove nothing.
            ASSERT_EQ(c.read(*field), c.before);
            // The recorder holds the state once the setter has finished.
            const Ref<FsmInstance> machine =
                RunStored({c.setter(field->get_gameObject(), resetOnExit)}, {scripting::MakeRef<RecorderAction>("hold", &journal)});
            // The finished flag is read from the action the machine built from the stored data,
            // not from the one c.setter returned.
            const Ref<FsmAction> built = BuiltAction<FsmAction>(machine.Get());
            ASSERT_TRUE(built);
            EXPECT_TRUE(built->GetFinished()) << "without everyFrame it finishes on entering";
            EXPECT_EQ(c.read(*field), c.during);
            // The event takes the machine out of the state, which is the moment resetOnExit acts.
            // With the character limit, 12 goes back to 0 when it is on and stays 12 when it is
            // off.
            machine->RaiseEvent(Event("A"));
            EXPECT_EQ(c.read(*field), resetOnExit ? c.before : c.during);
        }
}

// The four with everyFrame take their variable's value in every frame until the state is left.
TEST_F(UiInputFieldSetters, EveryFrameFollowsTheVariableEachFrame)
{
    // "seen" holds the expected reading after each frame, and its length also sets how many frames
    // a case runs.
    struct Case
    {
        const char* label;
        // Besides making the action, the setter has to declare the variable in the given set, and
        // must do so before the machine is started with that set.
        std::function<Ref<FsmAction>(const GameObjectRef& target, const Ref<FsmVariableSet>& variables)> setter;
        std::function<void(FsmInstance&, int frame)> change;
        std::function<std::string(ui::InputField&)> read;
        std::vector<std::string> seen;
    };
    const Case cases[] = {
        {"character limit",
         [](const GameObjectRef& t, const Ref<FsmVariableSet>& v) {
             // The variable in the set and the one in the action's field are separate objects that
             // share just the name "limit". The values written through the machine reach the
             // action only if the two are tied together by that name when the state is built.
             v->SetIntegerArray(ArrayOf<FsmInteger>({scripting::MakeRef<FsmInteger>(FsmNameArg("limit"))}));
             Ref<UiInputFieldSetCharacterLimit> a = Restored<UiInputFieldSetCharacterLimit>();
             a->gameObject = ObjectSelector(t);
             a->characterLimit = scripting::MakeRef<FsmInteger>(FsmNameArg("limit"));
             // Without this the setter would take the value once on entering and finish, and the
             // limits 4, 5 and 6 written afterwards would not show.
             a->everyFrame = true;
             return Ref<FsmAction>(a);
         },
         [](FsmInstance& m, int frame) { m.GetFsmInteger("limit")->WriteValue(4 + frame); },
         [](ui::InputField& f) { return std::to_string(f.GetCharacterLimit()); }, {"4", "5", "6"}},
        {"caret blink rate",
         [](const GameObjectRef& t, const Ref<FsmVariableSet>& v) {
             v->SetIntegerArray(ArrayOf<FsmInteger>({scripting::MakeRef<FsmInteger>(FsmNameArg("rate"))}));
             Ref<UiInputFieldSetCaretBlinkRate> a = Restored<UiInputFieldSetCaretBlinkRate>();
             a->gameObject = ObjectSelector(t);
             a->caretBlinkRate = scripting::MakeRef<FsmInteger>(FsmNameArg("rate"));
             a->everyFrame = true;
             return Ref<FsmAction>(a);
         },
         [](FsmInstance& m, int frame) { m.GetFsmInteger("rate")->WriteValue(1 + frame); },
         [](ui::InputField& f) { return std::to_string(f.GetCaretBlinkRate()); }, {std::to_string(1.0f), std::to_string(2.0f), std::to_string(3.0f)}},
        {"selection colour",
         [](const GameObjectRef& t, const Ref<FsmVariableSet>& v) {
             // The variable's red is a quarter of the frame number, giving 0.00, 0.25 and 0.50
             // over the three frames, with green and blue at 0 and alpha at 1.
             v->SetColorArray(ArrayOf<FsmColor>({scripting::MakeRef<FsmColor>(FsmNameArg("tint"))}));
             Ref<UiInputFieldSetSelectionColor> a = Restored<UiInputFieldSetSelectionColor>();
             a->gameObject = ObjectSelector(t);
             a->selectionColor = scripting::MakeRef<FsmColor>(FsmNameArg("tint"));
             a->everyFrame = true;
             return Ref<FsmAction>(a);
         },
         [](FsmInstance& m, int frame) { m.GetFsmColor("tint")->WriteValue(Color(0.25f * static_cast<float>(frame), 0.0f, 0.0f, 1.0f)); },
         [](ui::InputField& f) { return ColorText(f.GetSelectionColor()); },
         {"(0.00 0.00 0.00 1.00)", "(0.25 0.00 0.00 1.00)", "(0.50 0.00 0.00 1.00)"}},
        {"text",
         [](const GameObjectRef& t, const Ref<FsmVariableSet>& v) {
             // The text grows by one "x" a frame, starting with one at frame 0, so a reading that
             // is a frame behind shows up by its length.
             v->SetStringArray(ArrayOf<FsmString>({scripting::MakeRef<FsmString>(FsmNameArg("line"))}));
             Ref<UiInputFieldSetText> a = Restored<UiInputFieldSetText>();
             a->gameObject = ObjectSelector(t);
             a->text = scripting::MakeRef<FsmString>(FsmNameArg("line"));
             a->everyFrame = true;
             return Ref<FsmAction>(a);
         },
         [](FsmInstance& m, int frame) { m.GetFsmString("line")->WriteValue(std::string(static_cast<size_t>(frame + 1), 'x')); },
         [](ui::InputField& f) { return f.GetText(); }, {"x", "xx", "xxx"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        const Ref<ui::InputField> field = MakeField(c.label);
        const Ref<FsmVariableSet> variables = scripting::MakeRef<FsmVariableSet>();
        // No recorder is needed to hold the state here: the setter does not finish while
        // everyFrame is on, and so keeps the state active itself.
        const Ref<FsmInstance> machine = RunStored({c.setter(field->get_gameObject(), variables)}, {}, variables);
        std::vector<std::string> seen;
        for (int frame = 0; frame < static_cast<int>(c.seen.size()); ++frame)
        {
            // The order matters: write, step, then read. The state was already entered with the
            // variable's initial value, so the first written value can reach the field only
            // through the step that follows it.
            c.change(*machine, frame);
            harness.StepFrame();
            seen.push_back(c.read(*field));
        }
        // Comparing the whole sequence shows on a failure whether a single frame was missed or the
        // field never followed.
        EXPECT_EQ(seen, c.seen);
        EXPECT_FALSE(BuiltAction<FsmAction>(machine.Get())->GetFinished());
        // "Test" is the state the stored actions run in, so the machine has not moved on by itself
        // during the frames.
        EXPECT_EQ(StateOf(machine.Get()), "Test");
        // Left: the variable's later values no longer reach the field.
        machine->RaiseEvent(Event("A"));
        // Frame 9 gives values unlike the last ones seen: a limit of 13 against 6, a rate of 10
        // against 3, a red of 2.25 against 0.50 and ten letters against three.
        c.change(*machine, 9);
        // The step gives a setter that was still running the chance to write the new value;
        // without it the next check would pass whatever the action did.
        harness.StepFrame();
        EXPECT_EQ(c.read(*field), c.seen.back());
    }
}

// A value field without a variable object (only an action made in code can lack one) is read all the
// same: entering fails as a missing object, before the field changes, and the action does not finish.
TEST_F(UiInputFieldSetters, AValueFieldWithoutAVariableFailsAsAMissingObjectAndLeavesTheField)
{
    struct Case
    {
        const char* label;
        std::function<Ref<FsmAction>(const GameObjectRef& target)> setter;
    };
    // The empty references carry their type because SetterOn deduces Value from this argument as
    // well as from the member pointer; a bare nullptr would not compile.
    const Case cases[] = {
        {"asterisk", [](const GameObjectRef& t) { return SetterOn(t, &UiInputFieldSetAsteriskChar::asteriskChar, Ref<FsmString>(), true); }},
        {"caret blink rate", [](const GameObjectRef& t) { return SetterOn(t, &UiInputFieldSetCaretBlinkRate::caretBlinkRate, Ref<FsmInteger>(), true); }},
        {"character limit", [](const GameObjectRef& t) { return SetterOn(t, &UiInputFieldSetCharacterLimit::characterLimit, Ref<FsmInteger>(), true); }},
        {"hide mobile input", [](const GameObjectRef& t) { return SetterOn(t, &UiInputFieldSetHideMobileInput::hideMobileInput, Ref<FsmBool>(), true); }},
        {"placeholder", [](const GameObjectRef& t) { return SetterOn(t, &UiInputFieldSetPlaceholder::placeholder, Ref<FsmGameObject>(), true); }},
        {"selection colour", [](const GameObjectRef& t) { return SetterOn(t, &UiInputFieldSetSelectionColor::selectionColor, Ref<FsmColor>(), true); }},
        {"text", [](const GameObjectRef& t) { return SetterOn(t, &UiInputFieldSetText::text, Ref<FsmString>(), true); }},
    };
    // All seven properties go into one string, so the check also catches a setter that changes a
    // property other than its own.
    const auto everything = [](ui::InputField& f) {
        return scripting::Utf16ToUtf8(std::u16string(1, f.GetAsteriskChar())) + " " + std::to_string(f.GetCaretBlinkRate()) + " " +
               std::to_string(f.GetCharacterLimit()) + " " + (f.GetHideMobileInput() ? "hidden" : "shown") + " " + PlaceholderName(f) + " " +
               ColorText(f.GetSelectionColor()) + " " + f.GetText();
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        const Ref<ui::InputField> field = MakeField(std::string("Field for ") + c.label);
        // From here on every property gets a known value. The text "kept" has four characters and
        // so stays within the limit of 7 set before it.
        field->SetAsteriskChar(u'#');
        field->SetCaretBlinkRate(0.5f);
        field->SetCharacterLimit(7);
        field->SetHideMobileInput(true);
        field->SetPlaceholder(TextOn(MakeUiObject(std::string("Hint for ") + c.label)));
        field->SetSelectionColor(Color(0.25f, 0.5f, 0.75f, 1.0f));
        field->SetText("kept");
        const std::string before = everything(*field);
        const Ref<FsmAction> setter = c.setter(field->get_gameObject());
        // Run works on the very action it is given, so the null reference is still there on
        // entering, and the exception comes out through Run to the test.
        EXPECT_THROW(Run(setter), System::NullReferenceException);
        EXPECT_FALSE(setter->GetFinished());
        // resetOnExit is on in these cases, yet the field must read the same as before the
        // attempt, placeholder and text included.
        EXPECT_EQ(everything(*field), before);
    }
}

// A target without an input field: nothing is set or logged, and each setter finishes as it would
// with one (the repeating ones stay with everyFrame).
TEST_F(UiInputFieldSetters, ATargetWithoutTheFieldIsLeftAloneSilently)
{
    // Made with Make and given no component here, so the lookup of an input field on it finds
    // nothing.
    const GameObjectRef plain = Make("Plain");
    for (bool everyFrame : {false, true})
    {
        Ref<UiInputFieldSetText> text = Restored<UiInputFieldSetText>();
        text->gameObject = ObjectSelector(plain);
        text->text = FsmString::FromString("lost");
        // Turned on so that leaving the state is covered as well: there is no old value to put
        // back, and the exit must cope with that.
        text->resetOnExit = FsmBool::FromBool(true);
        text->everyFrame = everyFrame;
        Ref<UiInputFieldSetPlaceholder> placeholder = Restored<UiInputFieldSetPlaceholder>();
        // The second setter has no target object at all, while the first has one without the
        // field, so one state covers both ways of missing it.
        placeholder->gameObject = ObjectSelector(nullptr);
        placeholder->placeholder = FsmGameObject::FromGameObject(plain);
        // The recorder keeps the state active after both setters have finished, so that event A
        // still has a state to leave.
        const Ref<FsmInstance> machine = RunStored({text, placeholder}, {scripting::MakeRef<RecorderAction>("hold", &journal)});
        // Takes the repeating setter through an update as well, so the missing field is met there
        // and not only on entering.
        harness.StepFrame();
        // The index follows the order of the list given to RunStored: 0 is the text setter, 1 the
        // placeholder setter. Only the first one's everyFrame changes between the two rounds.
        EXPECT_EQ(BuiltAction<FsmAction>(machine.Get(), 0)->GetFinished(), !everyFrame);
        EXPECT_TRUE(BuiltAction<FsmAction>(machine.Get(), 1)->GetFinished());
        machine->RaiseEvent(Event("A"));
        // The log is read after the event, so it covers entering, the frame and leaving.
        EXPECT_TRUE(ActionLines(machine.Get(), FsmLogEntryKind::Warning).empty());
        EXPECT_TRUE(ActionLines(machine.Get(), FsmLogEntryKind::Error).empty());
    }
    EXPECT_TRUE(harness.Log().CheckErrors());
}

// The screen point in the local space of the field's text: through the text's transform on an overlay
// canvas, unchanged for a field whose text is on no canvas.
TEST_F(UiInputFieldSetters, ScreenToLocalTakesThePointIntoTheTextsSpace)
{
    const Ref<ui::InputField> onCanvas = MakeField("On canvas");
    // Sets the mode for the canvas that MakeField's objects stand on; the expected values further
    // down hold for an overlay canvas.
    UiCanvas()->GetComponent<QuarnEngine::Canvas>()->set_renderMode(QuarnEngine::RenderMode::ScreenSpaceOverlay);
    const GameObjectRef loose = Make("Loose");
    // Put together by hand because MakeField goes through MakeUiObject, which places its objects
    // in the canvas.
    const Ref<ui::InputField> offCanvas = loose->AddComponent<ui::InputField>();
    offCanvas->SetTextComponent(TextOn(Make("Loose Text", Vector3(0.0f, 0.0f, 0.0f), loose)));
    harness.StepFrame();
    // Placed after the canvas has laid itself out over the screen.
    for (const Ref<ui::InputField>& field : {onCanvas, offCanvas})
        field->GetTextComponent()->get_transform()->set_position(Vector3(100.0f, 50.0f, 0.0f));
    struct Case
    {
        const char* label;
        Ref<ui::InputField> field;
        Vector2 local;
    };
    // Both texts stand at (100, 50). On the overlay canvas the point (130, 70) becomes (130 - 100,
    // 70 - 50) = (30, 20); off the canvas it comes back as (130, 70), so the two outcomes cannot
    // be confused.
    const Case cases[] = {{"overlay canvas", onCanvas, Vector2(30.0f, 20.0f)}, {"no canvas", offCanvas, Vector2(130.0f, 70.0f)}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        Ref<UiInputFieldScreenToLocal> convert = Restored<UiInputFieldScreenToLocal>();
        convert->gameObject = ObjectSelector(c.field->get_gameObject());
        convert->screenPosition = FsmVector2::FromVector2(130.0f, 70.0f);
        // Starts at a value that neither case expects, so an action that stores nothing fails the
        // check.
        convert->localPosition = FsmVector2::FromVector2(-1.0f, -1.0f);
        const Ref<FsmInstance> machine = RunStored({convert});
        EXPECT_TRUE(Finished(machine));
        // The result is in the variable of the action built from the stored data, so it is read
        // from there and not from "convert".
        EXPECT_TRUE(NearVector2(BuiltAction<UiInputFieldScreenToLocal>(machine.Get())->localPosition->ReadValue(), c.local));
    }
}
} // namespace
