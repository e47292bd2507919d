// The GUI layout actions inside machines that draw in the player's GUI pass: each case runs one state
// of actions on a machine of its own (its GUI forwarder calls the actions in every GUI event), touches
// the screen, and reads what the actions wrote. A probe action lays out a small rectangle where it is
// listed and notes where it landed in screen GUI pixels.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "StandardActionTestSupport.h"
#include "Platform/Shell/OnScreenKeyboard.h"
#include "Platform/Shell/ScriptedShellBackend.h"
#include "Platform/Shell/ShellSettings.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/ScreenManagerIPhone.h"
#include "Runtime/Scripting/BindingFrame.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/Event.h"
#include "Scripts/Engine/GUI.h"
#include "Scripts/Engine/GUIClip.h"
#include "Scripts/Engine/GUILayoutUtility.h"
#include "Scripts/Engine/GUIStyle.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/StateMachine/Actions/Camera/CameraActions.h"
#include "Scripts/StateMachine/Actions/GUILayout/GUILayoutActions.h"
#include "Scripts/StateMachine/FsmLayoutArg.h"
#include "Tests/Support/StandInKeyboard.h"

using namespace actiontest;
using namespace Quarn::StateMachine::Actions;
using QuarnEngine::Rect;

namespace
{
// Where the probe was laid out in the last event that was not the layout event, in screen GUI pixels,
// how often it was drawn in such events, and whether it was drawn in an event right after a recorder
// noted the event "X" (with nothing drawn by a marking probe in between).
struct GuiLayoutProbeNotes
{
    Rect rect;
    // Counts draws outside the layout event. While it is 0 the rectangle above holds nothing a
    // probe wrote, so a case can check this before it reads the position.
    int draws = 0;
    // Sticky: the probe only ever sets it to true, and it goes back to false when the case loop
    // assigns fresh notes.
    bool drawnAfterChange = false;
};

// Plays one of two roles. A marking probe writes "mark" to the journal in each GUI event; a plain
// one looks at the journal's last entry. Both lay out 10 by 10 pixels, so either one takes up room
// where it is listed.
class GuiLayoutProbe : public GUILayoutBaseAction
{
public:
    // Notes and journal are borrowed and must outlive the machine that draws the probe. The
    // journal may be null, the notes may not, since drawing writes through them unchecked.
    explicit GuiLayoutProbe(GuiLayoutProbeNotes* probeNotes, std::vector<std::string>* probeJournal = nullptr, bool marks = false)
        : notes(probeNotes), journal(probeJournal), marking(marks)
    {
        RestoreDefaults();
    }
    void DrawGui() override
    {
        // Pushed in the layout event too. A "rec:X" left by an earlier GUI event is thereby no
        // longer the last entry once a new event begins, which limits the check below to draws
        // within the same event.
        if (journal != nullptr && marking)
            journal->push_back("mark");
        // Stands before the early return for layout events, so a draw after the change is caught
        // whatever kind of event it happens in.
        if (journal != nullptr && !marking && !journal->empty() && journal->back() == "rec:X")
            notes->drawnAfterChange = true;
        // The rectangle is requested in each event, the layout one included, but the answer given
        // during layout is not noted.
        const Rect r = QuarnEngine::GUILayoutUtility::GetRect(10.0f, 10.0f, QuarnEngine::GUIStyle::EmptyStyle(), LayoutOptions());
        if (QuarnEngine::Event::Current()->get_type() == QuarnEngine::GUIEventKind::Layout)
            return;
        // The rectangle is relative to the enclosing clip, such as an area. Only its corner is
        // converted to screen GUI pixels; width and height are taken over unchanged.
        const QuarnEngine::Vector2 origin = QuarnEngine::GUIClip::Unclip(QuarnEngine::Vector2(r.x, r.y));
        notes->rect = Rect(origin.x, origin.y, r.width, r.height);
        ++notes->draws;
    }
    GuiLayoutProbeNotes* notes;
    std::vector<std::string>* journal;
    bool marking;
};

// The keyboard provider installed in SetUp is a lambda without captures, so it reaches the running
// fixture's keyboard through this pointer. It is set and cleared together with the provider.
StandInKeyboard* g_GuiLayoutKeyboard = nullptr;

// Gives an action with its defaults in place, so a case sets only the fields it is about and
// leaves the others as RestoreDefaults made them.
template<class A>
Ref<A> GuiLayoutRestored()
{
    Ref<A> action = scripting::MakeRef<A>();
    action->RestoreDefaults();
    return action;
}

// An area at a fixed place in screen pixels.
Ref<FsmAction> GuiLayoutArea(float x, float y, float width, float height)
{
    Ref<GUILayoutBeginArea> area = GuiLayoutRestored<GUILayoutBeginArea>();
    area->left = FsmFloat::FromFloat(x);
    area->top = FsmFloat::FromFloat(y);
    area->width = FsmFloat::FromFloat(width);
    area->height = FsmFloat::FromFloat(height);
    // The restored default is a normalized area, where sizes are fractions of the screen. Without
    // this line a width of 200 would not mean 200 pixels.
    area->normalized = FsmBool::FromBool(false);
    area->style = FsmString::FromString("box");
    return area;
}

// Shared by all cases of the table below. Only the probe notes are renewed between cases; the
// keyboard, the marker notes and the events keep what an earlier case left in them, which matters
// when another case starts to use them.
class GUILayoutActionTest : public StandardActionTest
{
public:
    void SetUp() override
    {
        // Has to come first, because the lines below already use the harness.
        StandardActionTest::SetUp();
        int width = 0;
        int height = 0;
        harness.Backend().DrawableSize(&width, &height);
        // Takes the size from the harness's backend, so that the screen the actions lay out on
        // matches the surface the touches are given for.
        UpdateScreenSize(static_cast<unsigned>(width), static_cast<unsigned>(height), kScreenOrientationPortrait);
        m_PreviousKeyboard = GetOnScreenKeyboardProvider();
        g_GuiLayoutKeyboard = &keyboard;
        SetOnScreenKeyboardProvider([](bool) -> OnScreenKeyboard* { return g_GuiLayoutKeyboard; });
    }
    void TearDown() override
    {
        // The provider goes back before the pointer is cleared, so the lambda is never installed
        // while it would hand out null.
        SetOnScreenKeyboardProvider(m_PreviousKeyboard);
        g_GuiLayoutKeyboard = nullptr;
        StandardActionTest::TearDown();
    }

    // The machine draws in every GUI pass through its forwarder; "A" leads to a state of that name.
    Ref<FsmInstance> RunGui(const std::vector<Ref<FsmAction>>& actions)
    {
        // The state reached tells a case what happened: "Done" means the actions finished, "A"
        // means that event was raised. "X" has no transition, so raising it leaves the machine
        // drawing in "Test".
        Ref<FsmInstance> machine = MakeMachine("Test", {{"Test", actions, {{"FINISHED", "Done"}, {"A", "A"}}}, {"Done", {}, {}}, {"A", {}, {}}});
        machine->RequestGui(true);
        // The counter is not reset between cases, so each host object of the fixture gets a name
        // of its own.
        Ref<PlovanFSM> component = AddMachine("GUI host " + std::to_string(++m_Hosts), machine);
        component->InitMachine();
        // Switched on before the start, because errors an action logs on entering are read back
        // later from the machine's log.
        FsmDebugLog::SetLoggingEnabled(true);
        machine->Start();
        m_Hosts_.push_back(component);
        // Lets GUI passes run before the machine is returned, so the probes already hold notes
        // when the case reads them.
        harness.StepFrames(2);
        return machine;
    }
    // Removes the host objects, so that one case's machines neither draw nor react to touches in
    // the next. The two frames let the destruction take effect.
    void DropMachines()
    {
        for (const Ref<PlovanFSM>& component : m_Hosts_)
            QuarnEngine::Object::Destroy(Ref<QuarnEngine::Object>(component->get_gameObject().Get()));
        m_Hosts_.clear();
        harness.StepFrames(2);
    }

    // Turns a GUI y, counted from the top, into a touch y, counted from the bottom. With a height
    // of 480 and a scale of 2, GUI y 30 becomes 960 - 30 = 930.
    static float ScreenY(float guiY) { return static_cast<float>(GetScreenSettings().height) * GetScreenSettings().scale - guiY; }
    // The press gets a frame of its own before the release, so the GUI sees both as separate
    // events. The two frames after it let the control write its variable and raise its event.
    void Tap(float x, float y)
    {
        harness.TouchDown(1, x, ScreenY(y));
        harness.StepFrame();
        harness.TouchUp(1, x, ScreenY(y));
        harness.StepFrames(2);
    }
    // To be called before the frame that logs the error, as the cases do.
    void ExpectError(const std::string& fragment) { harness.Log().ExpectError(fragment); }
    void Step() { harness.StepFrames(2); }
    static float ScreenWidth() { return static_cast<float>(QuarnEngine::Screen::get_width()); }
    static float ScreenHeight() { return static_cast<float>(QuarnEngine::Screen::get_height()); }

    StandInKeyboard keyboard;
    GuiLayoutProbeNotes probe;
    // Gives the marking probe somewhere to write; no case reads it.
    GuiLayoutProbeNotes marker;
    // What recorder actions note; outlives the machines.
    std::vector<std::string> events;

private:
    int m_Hosts = 0;
    // The host components that DropMachines destroys; the member without the trailing underscore
    // is just the number used in their names.
    std::vector<Ref<PlovanFSM>> m_Hosts_;
    OnScreenKeyboardProvider m_PreviousKeyboard = nullptr;
};

// The option holds the given variable itself, not its present number, so a case can write to the
// variable after the machine has started.
Ref<FsmLayoutArg> GuiLayoutOption(FsmLayoutOptionKind kind, const Ref<FsmFloat>& value)
{
    Ref<FsmLayoutArg> option = scripting::MakeRef<FsmLayoutArg>();
    option->kind = kind;
    option->floatValue = value;
    return option;
}
} // namespace

// One machine per case: the opening actions place what follows them, the controls write their
// variables and raise their events, and the errors the actions report.
TEST_F(GUILayoutActionTest, LayoutActionsPlaceTheirContentsAndDriveTheirVariablesAndEvents)
{
    struct Case
    {
        const char* what;
        std::function<void(GUILayoutActionTest&)> run;
    };
    const Case cases[] = {
        {"an area at a fixed place holds its first control at its top left, a space moves the next down",
         [](GUILayoutActionTest& t) {
             Ref<GUILayoutSpace> space = GuiLayoutRestored<GUILayoutSpace>();
             t.RunGui({GuiLayoutArea(30, 40, 200, 100), space, scripting::MakeRef<GuiLayoutProbe>(&t.probe),
                       GuiLayoutRestored<GUILayoutEndArea>()});
             // The box style's padding pads the area's contents.
             EXPECT_GT(t.probe.draws, 0);
             // Bounds rather than exact values: the area starts at 30, 40 and the style's padding
             // adds an amount the case does not fix. The space must move the probe down by at
             // least 10, and all together by less than 30.
             EXPECT_GE(t.probe.rect.x, 30.0f);
             EXPECT_GE(t.probe.rect.y, 40.0f + 10.0f);
             EXPECT_LT(t.probe.rect.y, 40.0f + 30.0f);
         }},
        {"a normalized area with the defaults covers the screen; a centred block sits in its middle",
         [](GUILayoutActionTest& t) {
             t.RunGui({GuiLayoutRestored<GUILayoutBeginArea>(), GuiLayoutRestored<GUILayoutBeginCentered>(),
                       scripting::MakeRef<GuiLayoutProbe>(&t.probe), GuiLayoutRestored<GUILayoutEndCentered>(),
                       GuiLayoutRestored<GUILayoutEndArea>()});
             // The probe is 10 pixels wide and high, so adding 5 gives its middle. One pixel of
             // tolerance covers rounding.
             EXPECT_NEAR(t.probe.rect.x + 5.0f, ScreenWidth() / 2.0f, 1.0f);
             EXPECT_NEAR(t.probe.rect.y + 5.0f, ScreenHeight() / 2.0f, 1.0f);
         }},
        {"layout options are read once: a later change of their variable does not resize the control",
         [](GUILayoutActionTest& t) {
             Ref<FsmFloat> width = FsmFloat::FromFloat(120.0f);
             Ref<GuiLayoutProbe> sized = scripting::MakeRef<GuiLayoutProbe>(&t.probe);
             sized->layoutOptions = ArrayOf<FsmLayoutArg>({GuiLayoutOption(FsmLayoutOptionKind::Width, width)});
             Ref<GUILayoutBeginHorizontal> row = GuiLayoutRestored<GUILayoutBeginHorizontal>();
             row->style = FsmString::FromString("label");
             t.RunGui({GuiLayoutArea(0, 0, 400, 100), row, sized, GuiLayoutRestored<GUILayoutEndHorizontal>(),
                       GuiLayoutRestored<GUILayoutEndArea>()});
             EXPECT_EQ(t.probe.rect.width, 120.0f);
             // Writes through the variable the option still holds. If the options were read again,
             // the probe would come out 40 pixels wide.
             width->WriteValue(40.0f);
             t.Step();
             EXPECT_EQ(t.probe.rect.width, 120.0f);
         }},
        {"a button without a stored state still raises its event on a press",
         [](GUILayoutActionTest& t) {
             Ref<GUILayoutButton> button = GuiLayoutRestored<GUILayoutButton>();
             button->text = FsmString::FromString("Go");
             button->sendEvent = EventRef("A");
             Ref<FsmInstance> machine = t.RunGui({GuiLayoutArea(20, 20, 200, 40), button, GuiLayoutRestored<GUILayoutEndArea>()});
             EXPECT_EQ(StateOf(machine.Get()), "Test");
             // The area covers x 20 to 220 and y 20 to 60, so this point is halfway across and 15
             // pixels below its top.
             t.Tap(120, 35);
             EXPECT_EQ(StateOf(machine.Get()), "A");
         }},
        {"a button with a stored state writes false in every pass without a press",
         [](GUILayoutActionTest& t) {
             Ref<GUILayoutButton> button = GuiLayoutRestored<GUILayoutButton>();
             // Starts as true, so reading false afterwards proves that the action wrote it.
             button->storeButtonState = FsmBool::FromBool(true);
             t.RunGui({GuiLayoutArea(20, 20, 200, 40), button, GuiLayoutRestored<GUILayoutEndArea>()});
             EXPECT_FALSE(button->storeButtonState->ReadValue());
         }},
        {"a toggle flips its variable on a tap and raises its changed event",
         [](GUILayoutActionTest& t) {
             Ref<GUILayoutToggle> toggle = GuiLayoutRestored<GUILayoutToggle>();
             toggle->storeButtonState = FsmBool::FromBool(false);
             toggle->text = FsmString::FromString("Sound");
             toggle->changedEvent = EventRef("A");
             Ref<FsmInstance> machine = t.RunGui({GuiLayoutArea(20, 20, 200, 40), toggle, GuiLayoutRestored<GUILayoutEndArea>()});
             t.Tap(30, 30);
             EXPECT_TRUE(toggle->storeButtonState->ReadValue());
             EXPECT_EQ(StateOf(machine.Get()), "A");
         }},
        {"a toolbar whose texts are fewer than its buttons logs one error on entering and finishes",
         [](GUILayoutActionTest& t) {
             Ref<GUILayoutToolbar> toolbar = GuiLayoutRestored<GUILayoutToolbar>();
             toolbar->numButtons = FsmInteger::FromInt(3);
             toolbar->buttonTexts = ArrayOf<FsmString>({FsmString::FromString("a"), FsmString::FromString("b")});
             // Announced before RunGui, since the error is logged while the state is entered.
             t.ExpectError("Button Texts count must match Num Buttons");
             Ref<FsmInstance> machine = t.RunGui({toolbar});
             EXPECT_EQ(StateOf(machine.Get()), "Done");
             const std::vector<std::string> errors = ActionLines(machine.Get(), FsmLogEntryKind::Error);
             // A failed ASSERT returns from this lambda only; the loop still drops the machines
             // and goes on to the next case.
             ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
             EXPECT_NE(errors[0].find("Button Texts"), std::string::npos) << errors[0];
         }},
        {"a toolbar without events selects the tapped button and raises nothing",
         [](GUILayoutActionTest& t) {
             Ref<GUILayoutToolbar> toolbar = GuiLayoutRestored<GUILayoutToolbar>();
             toolbar->numButtons = FsmInteger::FromInt(3);
             toolbar->selectedButton = FsmInteger::FromInt(0);
             toolbar->buttonTexts = ArrayOf<FsmString>({FsmString::FromString("a"), FsmString::FromString("b"), FsmString::FromString("c")});
             Ref<FsmInstance> machine = t.RunGui({GuiLayoutArea(0, 20, 300, 40), toolbar, GuiLayoutRestored<GUILayoutEndArea>()});
             // Three buttons share about 300 pixels, roughly 100 each, so x 150 falls on the
             // second one, index 1.
             t.Tap(150, 30);
             EXPECT_EQ(toolbar->selectedButton->ReadValue(), 1);
             EXPECT_EQ(StateOf(machine.Get()), "Test");
         }},
        {"a float field shows the number's default text; a letter keeps the number, a number is taken and "
         "its change raises the event and ends the GUI event",
         [](GUILayoutActionTest& t) {
             Ref<GUILayoutFloatField> field = GuiLayoutRestored<GUILayoutFloatField>();
             field->floatVariable = FsmFloat::FromFloat(1.5f);
             field->changedEvent = EventRef("X");
             Ref<RecorderAction> recorder = scripting::MakeRef<RecorderAction>("rec", &t.events);
             // The order carries the check. The marking probe opens each GUI event, then comes the
             // field, then the plain probe. If the field raises "X" and drawing went on, the plain
             // probe would find "rec:X" as the last entry.
             t.RunGui({scripting::MakeRef<GuiLayoutProbe>(&t.marker, &t.events, true), GuiLayoutArea(20, 20, 200, 60), field,
                       scripting::MakeRef<GuiLayoutProbe>(&t.probe, &t.events), GuiLayoutRestored<GUILayoutEndArea>(), recorder});
             t.Tap(60, 30);
             EXPECT_EQ(t.keyboard.openedWith, "1.5");
             // The unparsable text ends that GUI event with the runtime's format error.
             t.ExpectError("System.FormatException");
             t.keyboard.text = "x";
             t.keyboard.isDone = true;
             t.Step();
             EXPECT_EQ(field->floatVariable->ReadValue(), 1.5f);
             // Opening the field again shows "1.5" and not "x", so the rejected text did not stay
             // in the field.
             t.Tap(60, 30);
             EXPECT_EQ(t.keyboard.openedWith, "1.5");
             t.keyboard.text = "2.25";
             t.keyboard.isDone = true;
             t.Step();
             EXPECT_EQ(field->floatVariable->ReadValue(), 2.25f);
             // Exactly one: the rejected text raised nothing, and the passes that merely show 2.25
             // do not raise the event again.
             EXPECT_EQ(std::count(t.events.begin(), t.events.end(), "rec:X"), 1);
             EXPECT_FALSE(t.probe.drawnAfterChange) << "a control after the changed field was drawn in the change's event";
         }},
        {"an area following an object is raised by a tenth of the screen height with offsetTop 0.1; "
         "one behind the camera is empty",
         [](GUILayoutActionTest& t) {
             Ref<QuarnEngine::GameObject> cameraObject = QuarnEngine::GameObject::New("Main camera");
             std::string error;
             ASSERT_NE(AddComponentByName(static_cast<::GameObject&>(UnwrapNativeObject(cameraObject.Get())), "Camera", &error), nullptr)
                 << error;
             cameraObject->set_tag(kMainCameraTag);
             // Ten units behind the origin, so the followed object starts in front of the camera;
             // moving it to z -20 later puts it behind.
             cameraObject->get_transform()->set_position(QuarnEngine::Vector3(0, 0, -10));
             Ref<QuarnEngine::GameObject> followed = QuarnEngine::GameObject::New("Followed");
             Ref<GUILayoutBeginAreaFollowObject> area = GuiLayoutRestored<GUILayoutBeginAreaFollowObject>();
             area->gameObject = FsmGameObject::FromGameObject(followed);
             area->width = FsmFloat::FromFloat(0.5f);
             area->height = FsmFloat::FromFloat(0.5f);
             t.RunGui({area, scripting::MakeRef<GuiLayoutProbe>(&t.probe), GuiLayoutRestored<GUILayoutEndArea>()});
             // The screen point counts y from the bottom and the GUI from the top, hence the
             // height minus s.y in the checks.
             const QuarnEngine::Vector3 s = cameraObject->GetComponent<QuarnEngine::Camera>()->WorldToScreenPoint(QuarnEngine::Vector3(0, 0, 0));
             EXPECT_NEAR(t.probe.rect.x, s.x, 0.01f);
             EXPECT_NEAR(t.probe.rect.y, ScreenHeight() - s.y, 0.01f);
             EXPECT_EQ(t.probe.rect.width, ScreenWidth() * 0.5f);
             // Moving up makes y smaller: on a screen 960 pixels high, 0.1 takes 96 off.
             area->offsetTop = FsmFloat::FromFloat(0.1f);
             t.Step();
             EXPECT_NEAR(t.probe.rect.y, ScreenHeight() - s.y - ScreenHeight() * 0.1f, 0.01f);

             followed->get_transform()->set_position(QuarnEngine::Vector3(0, 0, -20));
             t.Step();
             EXPECT_EQ(t.probe.rect.width, 0.0f);
             // DropMachines destroys only the machines' hosts; left alone, this object would still
             // carry the main camera tag in later cases.
             QuarnEngine::Object::Destroy(Ref<QuarnEngine::Object>(cameraObject.Get()));
         }},
        {"turning the layout off sets the machine component's flag and finishes",
         [](GUILayoutActionTest& t) {
             Ref<FsmInstance> machine = t.RunGui({GuiLayoutRestored<TurnGUILayoutOnOff>()});
             EXPECT_FALSE(static_cast<::ScriptBehaviour&>(UnwrapNativeObject(machine->GetOwner())).GetUseGUILayout());
             EXPECT_EQ(StateOf(machine.Get()), "Done");
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Done after the previous case's machines are gone, so no old probe can write into the
        // fresh notes.
        probe = GuiLayoutProbeNotes();
        c.run(*this);
        DropMachines();
    }
}
