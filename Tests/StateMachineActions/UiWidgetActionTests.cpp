// The toggle, text, button colour, raw image, rebuild and selection actions on real widgets of a
// canvas on the running player, and their value fields without a variable failing as missing objects.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AddOnActionTestSupport.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/Canvas.h"
#include "Scripts/Engine/CanvasRenderer.h"
#include "Scripts/Engine/Color.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Engine/Texture2D.h"
#include "Scripts/StateMachine/Actions/Base/ActionSteps.h"
#include "Scripts/StateMachine/Actions/UI/UiEventSystemActions.h"
#include "Scripts/StateMachine/Actions/UI/UiWidgetActions.h"
#include "Scripts/UI/CanvasRebuildRegistry.h"
#include "Scripts/UI/EventSystem.h"
#include "Scripts/UI/SelectableRecords.h"

namespace actiontest
{
// A graphic that notes the stages it is rebuilt for.
class StageNotingGraphic : public QuarnEngine::UI::Graphic
{
public:
    // Stage numbers in the order the rebuilds came, kept as plain ints so that a test can compare
    // the whole list with a vector literal.
    std::vector<int> stages;
    void Rebuild(QuarnEngine::UI::CanvasRebuildStage stage) override
    {
        // Noted before the base class runs, so the stage is on the list even if the base rebuild
        // throws. The base call has to stay, or the graphic would only take notes and not be
        // rebuilt.
        stages.push_back(static_cast<int>(stage));
        QuarnEngine::UI::Graphic::Rebuild(stage);
    }
};
} // namespace actiontest

SCRIPT_REGISTER_CLASS(actiontest::StageNotingGraphic, "QuarnEngine.StateMachineActions.Tests.dll", "actiontest", "StageNotingGraphic")
{
    // Names the same parent as the C++ declaration above, so a change of base class has to be made
    // in both places.
    c.Base<QuarnEngine::UI::Graphic>();
}

using namespace actiontest;
using namespace Quarn::StateMachine::Actions;
using QuarnEngine::Color;
namespace ui = QuarnEngine::UI;

namespace
{
// Gives the tests objects that are ready for a widget and a way to look at a state while it is
// still active. Run alone lets the state go on once its action finishes, so tests of a value that
// is put back on leaving use RunHeld, and leave the state themselves by raising event A.
class UiWidgetActions : public AddOnActionTest
{
protected:
    GameObjectRef Widget(const std::string& name)
    {
        const GameObjectRef holder = MakeUiObject(name);
        // The renderer is on the object before the test adds its widget, so the graphics here
        // start out with one.
        holder->AddComponent<QuarnEngine::CanvasRenderer>();
        return holder;
    }
    // Keeps the state active after the action under test finished.
    Ref<FsmInstance> RunHeld(const Ref<FsmAction>& action) { return Run({action, scripting::MakeRef<RecorderAction>("waiting", &journal)}); }
};

// Builds the action with its restored defaults and sets only the target, so each test states just
// the fields it depends on. A null target is allowed and gives the case of a missing object.
template<class A>
Ref<A> WidgetActionOn(const GameObjectRef& target)
{
    Ref<A> action = Restored<A>();
    action->gameObject = ObjectSelector(target);
    return action;
}

// The off event depends on the on event: with the toggle off and both events set the machine ends
// in B, but with only the off event set it ends in Done, as if no event had been given.
TEST_F(UiWidgetActions, TheToggleStateIsStoredAndRaisedOnlyWhenTheOnEventIsSet)
{
    struct Case
    {
        const char* label;
        bool on;
        bool withOnEvent;
        const char* expectedState;
    };
    const Case cases[] = {
        {"on, both events", true, true, "A"},
        {"off, both events", false, true, "B"},
        {"off, only the off event", false, false, "Done"},
    };
    for (const Case& c : cases)
    {
        const Ref<ui::Toggle> toggle = Widget(c.label)->AddComponent<ui::Toggle>();
        toggle->SetIsOn(c.on);
        Ref<UiToggleGetIsOn> get = WidgetActionOn<UiToggleGetIsOn>(toggle->get_gameObject());
        // Starts as the opposite of the toggle, so an action that stored nothing is noticed: for a
        // toggle that is on, the variable begins as false and has to read true afterwards.
        get->isOn = FsmBool::FromBool(!c.on);
        if (c.withOnEvent)
            get->isOnEvent = EventRef("A");
        // Set in all three cases, which is what lets the last one show that the off event alone is
        // not raised.
        get->isOffEvent = EventRef("B");
        EXPECT_EQ(StateOf(Run(get).Get()), c.expectedState) << c.label;
        EXPECT_EQ(get->isOn->ReadValue(), c.on) << c.label;
    }
}

// Each setter runs on a fresh widget twice, without and with resetOnExit, and the widget is read
// once while the state is active and once after it is left. The table hides the widget types
// behind three functions, so the loop compares only strings.
TEST_F(UiWidgetActions, SettersApplyTheirValueAndResetOnExitPutsTheOldOneBack)
{
    // The two textures differ in width because the raw image case tells them apart by width alone:
    // 4 is the old one and 8 the new one. Textures of equal size would let a setter that does
    // nothing pass.
    const Ref<QuarnEngine::Texture2D> first = QuarnEngine::Texture2D::New(4, 4, QuarnEngine::TextureFormat::RGBA32, false);
    const Ref<QuarnEngine::Texture2D> second = QuarnEngine::Texture2D::New(8, 8, QuarnEngine::TextureFormat::RGBA32, false);
    struct Case
    {
        const char* label;
        // Runs before the action is made and entered, since the value it puts on the widget is the
        // one that resetOnExit has to bring back.
        std::function<void(const GameObjectRef&)> prepare;
        std::function<Ref<FsmAction>(const GameObjectRef&, bool)> make;
        std::function<std::string(const GameObjectRef&)> read;
        std::string before;
        std::string during;
    };
    const Case cases[] = {
        {"toggle", [](const GameObjectRef& o) { o->AddComponent<ui::Toggle>()->SetIsOn(false); },
         [](const GameObjectRef& o, bool reset) { auto a = WidgetActionOn<UiToggleSetIsOn>(o); a->isOn = FsmBool::FromBool(true); a->resetOnExit = FsmBool::FromBool(reset); return Ref<FsmAction>(a); },
         [](const GameObjectRef& o) { return std::string(o->GetComponent<ui::Toggle>()->GetIsOn() ? "on" : "off"); }, "off", "on"},
        {"text", [](const GameObjectRef& o) { o->AddComponent<ui::Text>()->SetText("before"); },
         [](const GameObjectRef& o, bool reset) { auto a = WidgetActionOn<UiTextSetText>(o); a->text = FsmString::FromString("during"); a->resetOnExit = FsmBool::FromBool(reset); return Ref<FsmAction>(a); },
         [](const GameObjectRef& o) { return o->GetComponent<ui::Text>()->GetText(); }, "before", "during"},
        {"raw image", [first](const GameObjectRef& o) { o->AddComponent<ui::RawImage>()->SetTexture(first); },
         [second](const GameObjectRef& o, bool reset) { auto a = WidgetActionOn<UiRawImageSetTexture>(o); a->texture = scripting::MakeRef<FsmTextureObject>(); a->texture->WriteValue(second); a->resetOnExit = FsmBool::FromBool(reset); return Ref<FsmAction>(a); },
         [](const GameObjectRef& o) { return std::to_string(o->GetComponent<ui::RawImage>()->GetTexture()->get_width()); }, "4", "8"},
    };
    for (const Case& c : cases)
    {
        for (bool reset : {false, true})
        {
            const GameObjectRef widget = Widget(c.label);
            c.prepare(widget);
            const Ref<FsmAction> action = c.make(widget, reset);
            // The waiting recorder keeps the state active although the setter has finished.
            // Without it the state would be left at once, and with reset on, the old value could
            // be back before the first read.
            const Ref<FsmInstance> machine = RunHeld(action);
            EXPECT_EQ(c.read(widget), c.during) << c.label;
            EXPECT_TRUE(action->GetFinished()) << c.label;
            // Leaves the state. For the toggle with reset on, the reads are "on" and then "off";
            // with reset off, both are "on".
            machine->RaiseEvent(Event("A"));
            EXPECT_EQ(c.read(widget), reset ? c.before : c.during) << c.label << " reset " << reset;
        }
    }

    // A value that is no texture clears the image.
    const GameObjectRef cleared = Widget("Cleared");
    // The image begins with a real texture, otherwise an empty image at the end would prove
    // nothing.
    cleared->AddComponent<ui::RawImage>()->SetTexture(first);
    Ref<UiRawImageSetTexture> clear = WidgetActionOn<UiRawImageSetTexture>(cleared);
    clear->texture = scripting::MakeRef<FsmTextureObject>();
    // The variable does hold an object, but a game object, so this checks the type test in the
    // setter and not the handling of an empty variable.
    clear->texture->WriteValue(Ref<QuarnEngine::Object>(Make("Not a texture")));
    Run(clear);
    EXPECT_FALSE(cleared->GetComponent<ui::RawImage>()->GetTexture());
}

// Both actions run every frame on the same label, the setter listed before the getter, so the
// getter shows within the same frame what the setter wrote.
TEST_F(UiWidgetActions, TextFollowsItsVariableEveryFrameAndReturnsToTheTextSeenOnEntering)
{
    const GameObjectRef holder = Widget("Label");
    const Ref<ui::Text> text = holder->AddComponent<ui::Text>();
    // Must come before the machine runs: the text found on entering is the one put back on
    // leaving.
    text->SetText("start");
    Ref<UiTextSetText> set = WidgetActionOn<UiTextSetText>(holder);
    set->text = FsmString::FromString("one");
    set->everyFrame = true;
    set->resetOnExit = FsmBool::FromBool(true);
    Ref<UiTextGetText> get = WidgetActionOn<UiTextGetText>(holder);
    get->text = FsmString::FromString("");
    get->everyFrame = true;
    const Ref<FsmInstance> machine = Run({set, get});
    EXPECT_EQ(get->text->ReadValue(), "one");
    // Changes the variable and not the label, so the new text reaches the label only through the
    // setter's next tick.
    set->text->WriteValue(std::string("two"));
    harness.StepFrame();
    EXPECT_EQ(text->GetText(), "two");
    EXPECT_EQ(get->text->ReadValue(), "two");
    machine->RaiseEvent(Event("A"));
    // The result is "start" and not "one": the text is remembered once on entering and is not
    // replaced by the values the action writes itself.
    EXPECT_EQ(text->GetText(), "start");
}

// Despite the field's name, the colour is applied when bypass is true and left alone when it is
// false. The second part checks that a target without a button, or no target, is reported and
// still lets the action finish.
TEST_F(UiWidgetActions, TheNormalColourChangesAloneOnlyWithBypassAndMissingButtonsAreReported)
{
    const Color red(1, 0, 0, 1);
    for (bool bypass : {true, false})
    {
        const Ref<ui::Button> button = Widget(bypass ? "Bypassed" : "Held")->AddComponent<ui::Button>();
        // Taken before the action runs, as it is the reference both for the held button and for
        // what leaving has to restore.
        const ui::ColorBlock original = button->GetColors();
        Ref<UiButtonSetNormalColor> set = WidgetActionOn<UiButtonSetNormalColor>(button->get_gameObject());
        set->color = FsmColor::FromColor(red.r, red.g, red.b, red.a);
        set->resetOnExit = true;
        set->bypass = FsmBool::FromBool(bypass);
        set->everyFrame = true;
        const Ref<FsmInstance> machine = Run(set);
        // One more tick after entering, so that a colour applied only by the every-frame update
        // would show on the held button too.
        harness.StepFrame();
        EXPECT_EQ(button->GetColors().GetNormalColor(), bypass ? red : original.GetNormalColor()) << bypass;
        // Changed by someone else meanwhile: only the normal colour is put back.
        ui::ColorBlock changed = button->GetColors();
        // Blue is written into the block as it stands now. If leaving put back the whole block
        // seen on entering, the blue would be lost and the pressed colour check below would fail.
        changed.SetPressedColor(Color(0, 0, 1, 1));
        button->SetColors(changed);
        machine->RaiseEvent(Event("A"));
        EXPECT_EQ(button->GetColors().GetNormalColor(), original.GetNormalColor()) << bypass;
        EXPECT_EQ(button->GetColors().GetPressedColor(), Color(0, 0, 1, 1)) << bypass;
    }

    const GameObjectRef plain = Make("No button");
    // Errors have to be announced before the runs that log them. The text ends with the object's
    // name, which is why it repeats the name given to Make above.
    harness.Log().ExpectError(std::string(UiButtonSetNormalColor::kNoButtonText) + "No button");
    harness.Log().ExpectError(UiButtonSetNormalColor::kNoObjectText);
    EXPECT_TRUE(Finished(Run(WidgetActionOn<UiButtonSetNormalColor>(plain))));
    EXPECT_TRUE(Finished(Run(WidgetActionOn<UiButtonSetNormalColor>(nullptr))));
    EXPECT_TRUE(harness.Log().CheckErrors());
}

// One graphic is rebuilt on entering and the other on leaving, and in both cases the list ends
// with exactly one entry, so the action does not rebuild at both ends.
TEST_F(UiWidgetActions, AGraphicIsRebuiltForItsStageOnEnteringOrOnlyOnceOnLeaving)
{
    for (bool onExit : {false, true})
    {
        const Ref<StageNotingGraphic> graphic = Widget(onExit ? "On exit" : "On entering")->AddComponent<StageNotingGraphic>();
        // The frame lets any rebuild due for the new graphic happen first; clearing the list
        // afterwards leaves only the stages that the action asks for.
        harness.StepFrame();
        graphic->stages.clear();
        Ref<UiGraphicRebuild> rebuild = WidgetActionOn<UiGraphicRebuild>(graphic->get_gameObject());
        rebuild->updateStage = 3;
        rebuild->rebuildOnExit = onExit;
        // The state has to stay active here, or the rebuild on leaving would already be on the
        // list when the empty list is expected.
        const Ref<FsmInstance> machine = RunHeld(rebuild);
        // With rebuildOnExit the list goes from empty to {3}; without it the list is {3} from the
        // start and stays so after leaving.
        EXPECT_EQ(graphic->stages, onExit ? std::vector<int>{} : std::vector<int>{3}) << onExit;
        machine->RaiseEvent(Event("A"));
        EXPECT_EQ(graphic->stages, std::vector<int>{3}) << onExit;
    }
}

TEST_F(UiWidgetActions, TheSelectionIsHandedToTheActiveEventSystemAndAnEmptyValueClearsIt)
{
    const Ref<ui::EventSystem> system = Make("EventSystem")->AddComponent<ui::EventSystem>();
    // Gives the new event system a frame in the scene before the action looks for the active one.
    harness.StepFrame();
    const GameObjectRef chosen = Widget("Chosen");
    // Made with Restored and not WidgetActionOn because gameObject is here the object to select,
    // held in a variable, and not a selector for the object the action works on.
    Ref<UiEventSystemSetSelectedGameObject> select = Restored<UiEventSystemSetSelectedGameObject>();
    select->gameObject = FsmGameObject::FromGameObject(chosen);
    EXPECT_TRUE(Finished(Run(select)));
    EXPECT_EQ(system->GetSelectedGameObject(), chosen);
    Ref<UiEventSystemSetSelectedGameObject> clear = Restored<UiEventSystemSetSelectedGameObject>();
    clear->gameObject = FsmGameObject::FromGameObject(nullptr);
    Run(clear);
    EXPECT_FALSE(QuarnEngine::Object::OperatorBool(system->GetSelectedGameObject()));
}

TEST_F(UiWidgetActions, TheSelectionIsReadOnEnteringAndAChangeByTheFirstTickRaisesTheEvent)
{
    // This part has to come before the event system is made below, as it checks what happens while
    // there is none.
    Ref<UiEventSystemGetSelectedObject> unserved = Restored<UiEventSystemGetSelectedObject>();
    const GameObjectRef kept = Make("Kept");
    // Starts with a real object, so that storing an empty selection would be seen as a change.
    unserved->storeGameObject = FsmGameObject::FromGameObject(kept);
    Run(unserved);
    harness.StepFrame();
    EXPECT_EQ(unserved->storeGameObject->ReadValue(), kept) << "no event system: nothing is stored";

    const Ref<ui::EventSystem> system = Make("EventSystem")->AddComponent<ui::EventSystem>();
    harness.StepFrame();
    const GameObjectRef first = Widget("First");
    const GameObjectRef second = Widget("Second");
    for (bool changed : {false, true})
    {
        // Each pass starts from the first object again, since the pass with a change leaves the
        // second one selected.
        system->SetSelectedGameObject(first);
        Ref<UiEventSystemGetSelectedObject> get = Restored<UiEventSystemGetSelectedObject>();
        get->storeGameObject = FsmGameObject::FromGameObject(nullptr);
        get->selectionChangedEvent = EventRef("A");
        const Ref<FsmInstance> machine = Run(get);
        EXPECT_EQ(get->storeGameObject->ReadValue(), first) << changed;
        EXPECT_EQ(StateOf(machine.Get()), "Test") << "it does not finish on entering";
        // Made after entering and before the first tick, the only time in which an action that is
        // not run every frame can still notice it. With the change the tick raises the event and
        // leads to A; without it the action finishes and the state goes to Done.
        if (changed)
            system->SetSelectedGameObject(second);
        harness.StepFrame();
        EXPECT_EQ(StateOf(machine.Get()), changed ? "A" : "Done") << changed;
        EXPECT_EQ(get->storeGameObject->ReadValue(), changed ? second : first) << changed;
    }

    // Every frame: the event on every frame while the selection differs from the one seen on entering,
    // none once it is that one again.
    system->SetSelectedGameObject(first);
    // Outlives the test: the recorder notes its state's leaving when the scene goes.
    static std::vector<std::string> journal;
    // A static list survives from one run of the test to the next in the same process, and old
    // entries would spoil the count.
    journal.clear();
    Ref<UiEventSystemGetSelectedObject> watch = Restored<UiEventSystemGetSelectedObject>();
    watch->storeGameObject = FsmGameObject::FromGameObject(nullptr);
    watch->selectionChangedEvent = EventRef("Changed");
    watch->everyFrame = true;
    // The recorder shares the state with the watcher and notes the events raised in it, which is
    // how repeated events can be counted without leaving the state.
    const Ref<FsmInstance> watcher = Run({watch, scripting::MakeRef<RecorderAction>("rec", &journal)});
    system->SetSelectedGameObject(second);
    harness.StepFrames(3);
    // Back to the object seen on entering. The three frames before gave one event each and the two
    // that follow give none, hence the count of 3. Comparing with the previous frame instead would
    // give 2, one for each change.
    system->SetSelectedGameObject(first);
    harness.StepFrames(2);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "rec:Changed"), 3);
    // The event leads nowhere from this state. If it did, the first one would end the watching and
    // the count would stop at 1.
    EXPECT_EQ(StateOf(watcher.Get()), "Test");
}

// A value field without a variable object (only an action made in code can lack one) is read all the
// same: entering fails as a missing object before the widget or the selection changes, and the action
// does not finish. The button's colour is read only where it would be applied.
// Without resetOnExit, so that leaving the state would not hide a value written in place.
TEST_F(UiWidgetActions, AValueFieldWithoutAVariableFailsAsAMissingObjectAndChangesNothing)
{
    // With bypass false the colour is never read, so its missing variable changes and raises nothing.
    const Ref<ui::Button> held = Widget("Held button")->AddComponent<ui::Button>();
    const Color before = held->GetColors().GetNormalColor();
    Ref<UiButtonSetNormalColor> bypassed = WidgetActionOn<UiButtonSetNormalColor>(held->get_gameObject());
    bypassed->bypass = FsmBool::FromBool(false);
    bypassed->everyFrame = true;
    const Ref<FsmInstance> machine = Run(bypassed);
    harness.StepFrame();
    machine->RaiseEvent(Event("A"));
    EXPECT_EQ(held->GetColors().GetNormalColor(), before);

    // The selection is kept while the object to select has no variable.
    const Ref<ui::EventSystem> system = Make("EventSystem")->AddComponent<ui::EventSystem>();
    harness.StepFrame();
    const GameObjectRef chosen = Widget("Chosen");
    system->SetSelectedGameObject(chosen);
    Ref<UiEventSystemSetSelectedGameObject> select = Restored<UiEventSystemSetSelectedGameObject>();
    // The variable object itself is missing, unlike a variable that holds no object, which clears
    // the selection.
    select->gameObject = nullptr;
    EXPECT_THROW(Run(select), System::NullReferenceException);
    EXPECT_FALSE(select->GetFinished());
    EXPECT_EQ(system->GetSelectedGameObject(), chosen);

    // Last, as a machine whose action failed on entering ticks it again (and fails again) each frame.
    const Ref<QuarnEngine::Texture2D> texture = QuarnEngine::Texture2D::New(4, 4, QuarnEngine::TextureFormat::RGBA32, false);
    // No two channels are equal, so a swapped or partly written colour would differ from it.
    const Color kept(0.25f, 0.5f, 0.75f, 1.0f);
    struct Case
    {
        const char* label;
        std::function<Ref<FsmAction>(const GameObjectRef&)> make;
    };
    // Each case takes away one value field and leaves the rest usable, so the exception can be
    // traced to that field. In the button colour action resetOnExit is a plain bool, in the others
    // a variable.
    const Case cases[] = {
        {"toggle", [](const GameObjectRef& o) { auto a = WidgetActionOn<UiToggleSetIsOn>(o); a->isOn = nullptr; a->resetOnExit = FsmBool::FromBool(false); return Ref<FsmAction>(a); }},
        {"text", [](const GameObjectRef& o) { auto a = WidgetActionOn<UiTextSetText>(o); a->text = nullptr; a->resetOnExit = FsmBool::FromBool(false); return Ref<FsmAction>(a); }},
        {"button colour", [](const GameObjectRef& o) { auto a = WidgetActionOn<UiButtonSetNormalColor>(o); a->color = nullptr; a->resetOnExit = false; return Ref<FsmAction>(a); }},
        {"raw image", [](const GameObjectRef& o) { auto a = WidgetActionOn<UiRawImageSetTexture>(o); a->texture = nullptr; a->resetOnExit = FsmBool::FromBool(false); return Ref<FsmAction>(a); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        // One object with every widget, each holding a value of its own.
        const GameObjectRef widget = Widget(std::string("Widgets for ") + c.label);
        const Ref<ui::Toggle> toggle = widget->AddComponent<ui::Toggle>();
        toggle->SetIsOn(true);
        const Ref<ui::Text> text = widget->AddComponent<ui::Text>();
        text->SetText("kept");
        const Ref<ui::Button> button = widget->AddComponent<ui::Button>();
        ui::ColorBlock colours = button->GetColors();
        colours.SetNormalColor(kept);
        button->SetColors(colours);
        // The raw image sits on an object of its own, so the action's target below depends on the
        // case.
        const Ref<ui::RawImage> image = Widget(std::string("Image for ") + c.label)->AddComponent<ui::RawImage>();
        image->SetTexture(texture);
        // The label is turned into a std::string because comparing two C strings with == would
        // compare their addresses.
        const GameObjectRef target = std::string(c.label) == "raw image" ? image->get_gameObject() : widget;
        const Ref<FsmAction> action = c.make(target);
        EXPECT_THROW(Run(action), System::NullReferenceException);
        EXPECT_FALSE(action->GetFinished());
        // All four widgets are checked in every case, so a write to a widget other than the one
        // aimed at is caught as well.
        EXPECT_TRUE(toggle->GetIsOn());
        EXPECT_EQ(text->GetText(), "kept");
        EXPECT_EQ(button->GetColors().GetNormalColor(), kept);
        EXPECT_EQ(image->GetTexture(), texture);
    }
}
} // namespace
