// The immediate-mode GUI actions in machines drawn by the state machines' GUI overlay: each case runs
// one state on a machine of its own in the running scene, whose overlay gives every machine without a
// GUI forwarder its GUI pass. A probe action listed after the actions reads the GUI state they left.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "StandardActionTestSupport.h"
#include "Platform/Shell/ScriptedShellBackend.h"
#include "Platform/Shell/ShellSettings.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/ScreenManagerIPhone.h"
#include "Scripts/Engine/Event.h"
#include "Scripts/Engine/GUI.h"
#include "Scripts/Engine/GUIClip.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/StateMachine/Actions/GUI/GUIActions.h"
#include "Scripts/StateMachine/PlovanGUI.h"

using namespace actiontest;
using namespace Quarn::StateMachine::Actions;
using QuarnEngine::Color;
using QuarnEngine::Rect;

namespace
{
// Runs the function in every GUI pass its state is active in.
class GuiActionProbe : public FsmAction
{
public:
    // The function is taken by value and moved in, so the probe owns its callable, but whatever a
    // lambda captured by reference still belongs to the case that wrote it.
    explicit GuiActionProbe(std::function<void()> onGui) : draw(std::move(onGui)) {}
    void DrawGui() override { draw(); }
    std::function<void()> draw;
};

// Makes an action holding its default field values, so a case sets just the fields it is about and
// the rest keep their defaults. Those defaults matter to the expected numbers, as with the label's
// width and height below.
template<class A>
Ref<A> GuiRestored()
{
    Ref<A> action = scripting::MakeRef<A>();
    action->RestoreDefaults();
    return action;
}

// The fixture the cases share. Its helpers are public because the case functions reach it through
// a plain GUIActionTest reference, which gives no access to protected members even inside a test
// body.
class GUIActionTest : public StandardActionTest
{
public:
    void SetUp() override
    {
        StandardActionTest::SetUp();
        int width = 0;
        int height = 0;
        harness.Backend().DrawableSize(&width, &height);
        // The size comes from the backend's drawable, so it can be asked for only after the base
        // set-up has run.
        UpdateScreenSize(static_cast<unsigned>(width), static_cast<unsigned>(height), kScreenOrientationPortrait);
        // The result is dropped: the call is made so that the overlay is there before the first
        // case runs its machine.
        PlovanGUI::Instance();
    }
    // The overlay's colour, cursor flags and enabled flag are class-wide and outlive a fixture, so
    // they are reset here, after the base has taken its scene down.
    void TearDown() override
    {
        StandardActionTest::TearDown();
        PlovanGUI::ResetClassState();
    }
    // Starts the machine, remembers it for DropMachines and steps two frames, so a case can check
    // what the GUI passes left as soon as this returns.
    Ref<FsmInstance> RunGui(const std::vector<Ref<FsmAction>>& actions)
    {
        Ref<FsmInstance> machine = Run(actions);
        m_Machines.push_back(machine);
        harness.StepFrames(2);
        return machine;
    }
    // Destroys the game object of each remembered machine, then steps two frames for the
    // destruction to take effect. The list is emptied, so a second call destroys nothing and
    // merely steps the frames.
    void DropMachines()
    {
        for (const Ref<FsmInstance>& machine : m_Machines)
            if (machine->GetOwner() != nullptr)
                QuarnEngine::Object::Destroy(Ref<QuarnEngine::Object>(machine->GetOwner()->get_gameObject().Get()));
        m_Machines.clear();
        harness.StepFrames(2);
    }
    void Step(int frames = 2) { harness.StepFrames(frames); }
    // Takes a point in GUI coordinates, where y grows downwards, and flips it for the touch input.
    // With a height of 480 and a scale of 2, a y of 40 becomes 960 - 40 = 920.
    void Tap(float x, float y)
    {
        const float screenY = static_cast<float>(GetScreenSettings().height) * GetScreenSettings().scale - y;
        harness.TouchDown(1, x, screenY);
        // A frame between down and up lets the GUI see the press before the release; both in one
        // frame could be missed as a press.
        harness.StepFrame();
        harness.TouchUp(1, x, screenY);
        harness.StepFrames(2);
    }
    static bool Finished(const Ref<FsmInstance>& machine) { return StandardActionTest::Finished(machine); }
    static float ScreenWidth() { return static_cast<float>(QuarnEngine::Screen::get_width()); }
    static float ScreenHeight() { return static_cast<float>(QuarnEngine::Screen::get_height()); }
    static bool IsRepaint() { return QuarnEngine::Event::Current()->get_type() == QuarnEngine::GUIEventKind::Repaint; }

private:
    std::vector<Ref<FsmInstance>> m_Machines;
};
} // namespace

// The controls' rectangles and values, the GUI state the setting actions leave for the controls after
// them, the class-wide settings, and which actions finish.
TEST_F(GUIActionTest, GuiActionsDrawInEveryOverlayPassAndSetTheStateLaterControlsUse)
{
    struct Case
    {
        const char* what;
        std::function<void(GUIActionTest&)> run;
    };
    // The cases run in order in one scene, so a case that changes a class-wide setting must put it
    // back before it returns.
    const Case cases[] = {
        {"a normalized control without a screen rectangle covers the screen; a vertical slider's default is a tenth wide",
         [](GUIActionTest& t) {
             Ref<GUIBox> box = GuiRestored<GUIBox>();
             Ref<GUIVerticalSlider> slider = GuiRestored<GUIVerticalSlider>();
             // With no touch, the slider has to hand this value back unchanged.
             slider->floatVariable = FsmFloat::FromFloat(50.0f);
             t.RunGui({box, slider});
             EXPECT_EQ(box->GetRect(), Rect(0.0f, 0.0f, ScreenWidth(), ScreenHeight()));
             EXPECT_EQ(slider->GetRect(), Rect(0.0f, 0.0f, ScreenWidth() * 0.1f, ScreenHeight()));
             EXPECT_EQ(slider->floatVariable->ReadValue(), 50.0f);
         }},
        {"an override that is none keeps the rectangle's field; none everywhere is a zero rectangle",
         [](GUIActionTest& t) {
             Ref<GUILabel> label = GuiRestored<GUILabel>();
             label->screenRect = FsmRect::FromRect(10.0f, 20.0f, 30.0f, 40.0f);
             label->left = NoneVariable<FsmFloat>();
             label->top = FsmFloat::FromFloat(5.0f);
             label->normalized = FsmBool::FromBool(false);
             Ref<GUILabel> empty = GuiRestored<GUILabel>();
             empty->screenRect = NoneVariable<FsmRect>();
             empty->left = NoneVariable<FsmFloat>();
             empty->top = NoneVariable<FsmFloat>();
             empty->width = NoneVariable<FsmFloat>();
             empty->height = NoneVariable<FsmFloat>();
             t.RunGui({label, empty});
             // The left of 10 survives because its override is none, 5 replaces the top of 20, and
             // the default width and height of 1 replace 30 and 40. With normalized on, these
             // would be fractions of the screen instead.
             EXPECT_EQ(label->GetRect(), Rect(10.0f, 5.0f, 1.0f, 1.0f));
             EXPECT_EQ(empty->GetRect(), Rect(0.0f, 0.0f, 0.0f, 0.0f));
         }},
        {"a button writes false in every pass without a press and raises its event on one",
         [](GUIActionTest& t) {
             Ref<GUIButton> button = GuiRestored<GUIButton>();
             button->screenRect = FsmRect::FromRect(20.0f, 20.0f, 100.0f, 40.0f);
             button->left = NoneVariable<FsmFloat>();
             button->top = NoneVariable<FsmFloat>();
             button->width = NoneVariable<FsmFloat>();
             button->height = NoneVariable<FsmFloat>();
             button->normalized = FsmBool::FromBool(false);
             // Starts true, so reading false afterwards proves that the button wrote it.
             button->storeButtonState = FsmBool::FromBool(true);
             button->sendEvent = EventRef("A");
             Ref<FsmInstance> machine = t.RunGui({button});
             EXPECT_FALSE(button->storeButtonState->ReadValue());
             EXPECT_EQ(StateOf(machine.Get()), "Test");
             // The middle of the button: 20 + 100 / 2 = 70 and 20 + 40 / 2 = 40.
             t.Tap(70.0f, 40.0f);
             EXPECT_EQ(StateOf(machine.Get()), "A");
         }},
        {"scaling by 0 in x scales by 0.0001",
         [](GUIActionTest& t) {
             Ref<ScaleGUI> scale = GuiRestored<ScaleGUI>();
             scale->scaleX = FsmFloat::FromFloat(0.0f);
             scale->scaleY = FsmFloat::FromFloat(2.0f);
             float seenX = 0.0f;
             float seenY = 0.0f;
             t.RunGui({scale, scripting::MakeRef<GuiActionProbe>([&] {
                           // The matrix's diagonal holds the x and y scale, read here after the
                           // scale action has run in the same pass.
                           seenX = QuarnEngine::GUI::get_matrix().e00;
                           seenY = QuarnEngine::GUI::get_matrix().e11;
                       })});
             EXPECT_FLOAT_EQ(seenX, 0.0001f);
             EXPECT_FLOAT_EQ(seenY, 2.0f);
             // The probe holds references to this function's locals, so its machine must be gone
             // before they go out of scope.
             t.DropMachines();
         }},
        {"a rotation applied globally is made once per frame, in the first pass after a tick",
         [](GUIActionTest& t) {
             Ref<RotateGUI> rotate = GuiRestored<RotateGUI>();
             rotate->angle = FsmFloat::FromFloat(90.0f);
             rotate->applyGlobally = true;
             int rotatedPasses = 0;
             int passes = 0;
             t.RunGui({rotate, scripting::MakeRef<GuiActionProbe>([&] {
                           ++passes;
                           rotatedPasses += QuarnEngine::GUI::get_matrix().get_isIdentity() ? 0 : 1;
                       })});
             // Passes drawn while the machine was starting are discarded, so the counts cover
             // exactly the three frames stepped next.
             rotatedPasses = 0;
             passes = 0;
             t.Step(3);
             EXPECT_EQ(rotatedPasses, 3);
             // A frame has several passes. Without this check, three rotated passes could also
             // mean that every pass was rotated.
             EXPECT_GT(passes, 3);
             t.DropMachines();
         }},
        {"the alpha keeps the colour set before it; applied globally it becomes the overlay's colour",
         [](GUIActionTest& t) {
             Ref<SetGUIColor> color = GuiRestored<SetGUIColor>();
             color->color = FsmColor::FromColor(1.0f, 0.0f, 0.0f, 1.0f);
             Ref<SetGUIAlpha> alpha = GuiRestored<SetGUIAlpha>();
             alpha->alpha = FsmFloat::FromFloat(0.5f);
             alpha->applyGlobally = FsmBool::FromBool(true);
             Color seen;
             t.RunGui({color, alpha, scripting::MakeRef<GuiActionProbe>([&] { seen = QuarnEngine::GUI::get_color(); })});
             EXPECT_EQ(seen, Color(1.0f, 0.0f, 0.0f, 0.5f));
             // Red comes from the colour action, listed first, and 0.5 from the alpha action after
             // it.
             EXPECT_EQ(PlovanGUI::GetGUIColor(), Color(1.0f, 0.0f, 0.0f, 0.5f));
             t.DropMachines();
             // White goes back only after the machine is dropped, since a machine still drawing
             // could set the half-transparent red again.
             PlovanGUI::SetGUIColor(Color(1.0f, 1.0f, 1.0f, 1.0f));
         }},
        {"a skin not applied globally never finishes; applied globally it finishes after one pass",
         [](GUIActionTest& t) {
             Ref<SetGUISkin> local = GuiRestored<SetGUISkin>();
             local->applyGlobally = FsmBool::FromBool(false);
             Ref<FsmInstance> staying = t.RunGui({local});
             t.Step(3);
             // Finishing would have moved the machine out of "Test".
             EXPECT_EQ(StateOf(staying.Get()), "Test");
             Ref<FsmInstance> finishing = t.RunGui({GuiRestored<SetGUISkin>()});
             EXPECT_TRUE(Finished(finishing));
         }},
        {"the cursor settings are set on entering, and the action finishes",
         [](GUIActionTest& t) {
             Ref<ControlMouseCursor> cursor = GuiRestored<ControlMouseCursor>();
             cursor->hideCursor = FsmBool::FromBool(true);
             cursor->lockCursor = FsmBool::FromBool(true);
             Ref<FsmInstance> machine = t.RunGui({cursor});
             EXPECT_TRUE(Finished(machine));
             EXPECT_TRUE(PlovanGUI::GetCursorHidden());
             EXPECT_TRUE(PlovanGUI::GetCursorLocked());
             // Both flags are class-wide and would carry over into the next case.
             PlovanGUI::SetCursorHidden(false);
             PlovanGUI::SetCursorLocked(false);
         }},
        {"switching the overlay off stops every machine's pass",
         [](GUIActionTest& t) {
             int passes = 0;
             t.RunGui({GuiRestored<EnablePlovanGUI>(), scripting::MakeRef<GuiActionProbe>([&] { ++passes; })});
             EXPECT_GT(passes, 0);
             Ref<EnablePlovanGUI> off = GuiRestored<EnablePlovanGUI>();
             off->enableGUI = FsmBool::FromBool(false);
             Ref<FsmInstance> machine = t.RunGui({off});
             EXPECT_TRUE(Finished(machine));
             EXPECT_FALSE(PlovanGUI::IsEnabled());
             // The first machine is still alive in its state, so a count that stays at 0 shows the
             // overlay stopped drawing, not that the probe went away.
             passes = 0;
             t.Step(2);
             EXPECT_EQ(passes, 0);
             // Switching it on again finds the same overlay.
             const Ref<PlovanGUI> overlay = PlovanGUI::Instance();
             t.RunGui({GuiRestored<EnablePlovanGUI>()});
             EXPECT_TRUE(PlovanGUI::IsEnabled());
             EXPECT_EQ(PlovanGUI::Instance().Get(), overlay.Get());
             // The count was 0 while the overlay was off, so these passes come from the first
             // machine being drawn again.
             EXPECT_GT(passes, 0);
             t.DropMachines();
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        c.run(*this);
        // Clears up after cases that drop nothing themselves, so no machine draws into the next
        // case.
        DropMachines();
    }
}
