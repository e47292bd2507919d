// The gamepad input module in a running event system: three buttons in a row navigated with the
// combined gamepad's stick and the arrow keys, submitted with return; and what the module does without
// a gamepad manager.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/Input/InputManager.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Scripts/Engine/ScriptEvent.h"
#include "Scripts/Kits/TouchControls/Gamepad/GamepadInputAxes.h"
#include "Scripts/Kits/TouchControls/Gamepad/GamepadInputModule.h"
#include "Scripts/Kits/TouchControls/Gamepad/GamepadManager.h"
#include "Scripts/Kits/TouchControls/Gamepad/Layouts/PadLayoutBank.h"
#include "Scripts/Kits/TouchControls/Internal/KitMath.h"
#include "Scripts/UI/Button.h"
#include "Scripts/UI/EventSystem.h"
#include "Scripts/UI/SelectableRecords.h"
#include "Tests/Harness/SceneHarness.h"
#include "Tools/SceneWriter/SceneWriter.h"
#include "TouchControlsTestSupport.h"

namespace ui = QuarnEngine::UI;
using Ruskel2::GamepadInputModule;

namespace TouchControlsTests
{
// Notes the module's move direction in every update, where the frame's key presses are visible.
class ModuleDirectionProbe : public QuarnEngine::ScriptBehaviour
{
public:
    // Function-local statics hold the notes because the engine makes the probe itself, so a test
    // has no pointer to it. They outlive the scene and TearDown leaves both lists filled, so a
    // test clears a list before it counts entries.
    static std::vector<int>& Seen()
    {
        static std::vector<int> seen;
        return seen;
    }
    static std::vector<bool>& Wants()
    {
        static std::vector<bool> wants;
        return wants;
    }
    // A strong reference kept in a static: StartScene sets it and TearDown must drop it, or the
    // module would stay referenced after its scene.
    static scripting::Ref<GamepadInputModule>& Module()
    {
        static scripting::Ref<GamepadInputModule> module;
        return module;
    }
    void Update()
    {
        // Noted on each update, with or without a module, while the line below needs one. The two
        // lists can therefore differ in length and must not be matched up by index.
        Seen().push_back(static_cast<int>(GamepadInputModule::GetDirection()));
        if (Module())
            Wants().push_back(Module()->WantsActivation());
    }
};
} // namespace TouchControlsTests

// Registered under the name StartScene passes to AddProbe; the two strings have to stay the same.
SCRIPT_REGISTER_CLASS(TouchControlsTests::ModuleDirectionProbe, "TouchControlsTests.dll", "TouchControlsTests", "ModuleDirectionProbe")
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&TouchControlsTests::ModuleDirectionProbe::Update>("Update");
}

// Builds an event system by script on top of a started scene. A test steps frames and then reads
// the selection, the recorded clicks or the probe's notes.
class GamepadModule : public ::testing::Test
{
protected:
    void StartScene(bool withManager)
    {
        // A failed ASSERT leaves only this helper, not the test that called it, so the test's own
        // first checks still run after a failed start.
        ASSERT_TRUE(harness.Start([withManager](DataFolderWriter& data) {
            SceneWriter& scene = data.AddScene("Assets/Main.scene");
            touchtests::AddProbe(scene, "ModuleDirectionProbe");
            if (withManager)
                EXPECT_NE(scene.AddScript(scene.AddGameObject("Pads"), "Ruskel2.dll", "Ruskel2", "GamepadManager"), nullptr);
        })) << harness.GetError();
        Ruskel2::AddGamepadInputAxes(*GetInputManager());
        harness.SetFrameTime(0.1);
        scripting::Ref<QuarnEngine::GameObject> events = QuarnEngine::GameObject::New("Events");
        eventSystem = events->AddComponent<ui::EventSystem>();
        module = events->AddComponent<GamepadInputModule>();
        for (const char* name : {"A", "B", "C"})
        {
            scripting::Ref<QuarnEngine::GameObject> object = QuarnEngine::GameObject::New(name);
            object->AddComponent<QuarnEngine::RectTransform>();
            scripting::Ref<ui::Button> button = object->AddComponent<ui::Button>();
            // Copied into a string that the callback captures by value, so each button records its
            // own name after the loop has moved on.
            std::string clicked = name;
            button->GetOnClick()->Subscribe(QuarnEngine::EventCallback<>::FromFunction([this, clicked] { clicks.push_back(clicked); }));
            buttons.push_back(button);
        }
        // A row: A - B - C.
        for (size_t i = 0; i < buttons.size(); ++i)
        {
            // The ends have no neighbour: A gets no left link and C no right link, while B links
            // to A and C. A move can only go one place along the row.
            ui::SelectableNavigation row;
            row.m_Mode = ui::NavigationMode::Explicit;
            row.m_SelectOnLeft = i > 0 ? scripting::Ref<ui::Selectable>(buttons[i - 1]) : nullptr;
            row.m_SelectOnRight = i + 1 < buttons.size() ? scripting::Ref<ui::Selectable>(buttons[i + 1]) : nullptr;
            buttons[i]->SetNavigation(row);
        }
        // Set before the first frame, so that the module finds A to select when the event system
        // activates it in the step below.
        eventSystem->SetFirstSelectedGameObject(buttons[0]->get_gameObject());
        TouchControlsTests::ModuleDirectionProbe::Module() = module;
        harness.StepFrame();
    }
    void TearDown() override
    {
        // The references go before the harness does; the harness is the first member and so the
        // last one destroyed.
        TouchControlsTests::ModuleDirectionProbe::Module() = nullptr;
        buttons.clear();
        module = nullptr;
        eventSystem = nullptr;
        Ruskel2::PadLayoutBank::ResetBankForPlatform();
    }
    std::string Selected()
    {
        scripting::Ref<QuarnEngine::GameObject> selected = eventSystem->GetSelectedGameObject();
        return selected ? selected->get_name() : "none";
    }
    // A key down for one frame.
    void Tap(int32_t key)
    {
        // Two frames: the press is new in the first, and the second sees the key up, so another
        // Tap of the same key counts as a new press.
        harness.SetKey(key, true);
        harness.StepFrame();
        harness.SetKey(key, false);
        harness.StepFrame();
    }

    SceneHarness harness;
    touchtests::ScopedJoystickNames names;
    scripting::Ref<ui::EventSystem> eventSystem;
    scripting::Ref<GamepadInputModule> module;
    std::vector<scripting::Ref<ui::Button>> buttons;
    std::vector<std::string> clicks;
};

TEST_F(GamepadModule, WithoutAManagerKeysActivateButMoveAndPressNothing)
{
    StartScene(false);
    ASSERT_EQ(eventSystem->GetCurrentInputModule(), module);
    EXPECT_EQ(Selected(), "A") << "the first-selected object on activation";
    Tap(275);
    Tap(13);
    EXPECT_EQ(Selected(), "A");
    EXPECT_TRUE(clicks.empty());

    // The keys still ask for the module in the frames they go down.
    std::vector<bool>& wants = TouchControlsTests::ModuleDirectionProbe::Wants();
    for (int32_t key : {13, 27, 273, 274, 275, 276})
    {
        // Emptied so that the list holds just the next two frames: entry 0 for the frame the key
        // goes down, entry 1 for the frame it is released.
        wants.clear();
        harness.SetKey(key, true);
        harness.StepFrame();
        harness.SetKey(key, false);
        harness.StepFrame();
        ASSERT_EQ(wants.size(), 2u);
        EXPECT_TRUE(wants[0]) << key;
        EXPECT_FALSE(wants[1]) << key << ": only while it goes down";
    }
    EXPECT_EQ(Selected(), "A");
    EXPECT_TRUE(clicks.empty());
}

TEST_F(GamepadModule, TheStickMovesOncePerPushAndReturnSubmits)
{
    names.Set({"Pad A"});
    StartScene(true);
    harness.StepFrame();
    // Join: a button press, released.
    harness.SetKey(350, true);
    harness.StepFrames(2);
    harness.SetKey(350, false);
    harness.StepFrame();
    // Holding a slot is the precondition for the rest: only a joined gamepad feeds the combined
    // one that the module reads.
    ASSERT_EQ(Ruskel2::GamepadManager::get_instance()->GetActiveCount(), 1);
    // Joysticks count from 1 in this call, so this is axis 0 of "Pad A". The neutral frame comes
    // first so that the push below starts from rest.
    harness.SetJoystickAxis(1, 0, 0.0f);
    harness.StepFrame();
    ASSERT_EQ(Selected(), "A");

    harness.SetJoystickAxis(1, 0, 1.0f);
    // Half a second of holding. A module that moved on each frame would already be at C, the end
    // of the row.
    harness.StepFrames(5);
    EXPECT_EQ(Selected(), "B") << "held right: one move";
    harness.SetJoystickAxis(1, 0, 0.0f);
    harness.StepFrames(2);
    harness.SetJoystickAxis(1, 0, 1.0f);
    harness.StepFrames(2);
    EXPECT_EQ(Selected(), "C") << "neutral, then right again: another";
    harness.SetJoystickAxis(1, 0, 0.0f);
    harness.StepFrames(2);
    Tap(276);
    EXPECT_EQ(Selected(), "B") << "the left arrow";
    Tap(13);
    // Comparing the whole list also shows that none of the stick moves or the arrow key clicked a
    // button on the way.
    EXPECT_EQ(clicks, (std::vector<std::string>{"B"})) << "return submits";
    EXPECT_EQ(eventSystem->GetFirstSelectedGameObject()->get_name(), "B") << "a move makes the selection the first-selected one";

    // Up and down together cancel out, and left wins.
    std::vector<int>& seen = TouchControlsTests::ModuleDirectionProbe::Seen();
    // Drops the directions of the earlier moves, so that the last entry can only come from the
    // frame with all three keys down.
    seen.clear();
    harness.SetKey(273, true);
    harness.SetKey(274, true);
    harness.SetKey(276, true);
    harness.StepFrame();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), static_cast<int>(ui::AxisDirection::Left));
    harness.SetKey(273, false);
    harness.SetKey(274, false);
    harness.SetKey(276, false);
    harness.StepFrame();

    // Selecting through the kit under this module selects again.
    Ruskel2::Internal::KitMath::SelectInEventSystem(buttons[2]->get_gameObject());
    EXPECT_EQ(Selected(), "C");
    EXPECT_EQ(eventSystem->GetFirstSelectedGameObject()->get_name(), "C");
}
