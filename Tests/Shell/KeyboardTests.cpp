// The on-screen keyboard: the delegate's views placed over the stand-in system keyboard, typing
// through the scripted window system, the engine's keyboard functions and the rotation steps.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Classes/Quarn/ShellRenderingGlue.h"
#include "Classes/QuarnWWWConnection.h"
#include "Classes/UI/KeyboardDelegate.h"
#include "Classes/UI/OrientationSupport.h"
#include "Classes/UI/QuarnView.h"
#include "Classes/UI/QuarnViewController.h"
#include "Classes/UI/ViewHandling.h"
#include "Platform/Shell/OnScreenKeyboard.h"
#include "Platform/Shell/ScriptedShellBackend.h"
#include "Platform/Shell/ShellApplication.h"
#include "Platform/Shell/ShellSettings.h"
#include "Platform/Shell/SystemKeyboard.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/ScreenManagerIPhone.h"
#include "Runtime/Player/LevelLoadModules.h"

namespace
{
std::vector<std::string> g_KeyboardAssertions;
void KeyboardCaptureAssertion(const char* description) { g_KeyboardAssertions.push_back(description); }

// A 320 x 480 portrait phone at scale 2 with the scripted window system, the main view, and the
// keyboard delegate made as the application controller makes it. The system keyboard is 216 high.
class KeyboardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_KeyboardAssertions.clear();
        SetQuarnAssertionHandler(&KeyboardCaptureAssertion);
        m_Screen = GetScreenSettings();
        m_Identity = GetDeviceIdentity();
        ScreenSettings screen = m_Screen;
        screen.width = 320;
        screen.height = 480;
        screen.scale = 2.0f;
        screen.orientation = kDeviceOrientationPortrait;
        SetScreenSettings(screen);
        SetSystemKeyboardHeight(216.0);
        application = std::make_unique<ShellApplication>(backend, delegate);
        ASSERT_TRUE(application->Launch());
        handling = std::make_unique<ViewHandling>(ViewHandling::Host{});
        handling->createWindow();
        handling->createQuarnView();
        ResetKeyboardRequests();
        KeyboardDelegate::Initialize();
        keyboard = KeyboardDelegate::Existing();
        ASSERT_NE(keyboard, nullptr);
    }
    void TearDown() override
    {
        KeyboardDelegate::Destroy();
        ResetKeyboardRequests();
        GetLevelLoadModules() = LevelLoadModules();
        handling.reset();
        application->Terminate();
        application.reset();
        SetScreenSettings(m_Screen);
        SetDeviceIdentity(m_Identity);
        SetQuarnAssertionHandler(nullptr);
        ReleaseScreenManager();
        ResetShellScreenState();
    }

    // The status bar's height above the toolbar.
    static double Bar() { return StatusBarHiddenSetting() ? 0.0 : 20.0; }

    // One refresh: queued typing reaches the first responder.
    void Step() { application->Step(); }
    bool EditViewShown() const { return !keyboard->editView()->isHidden() && keyboard->editView()->superview() != nullptr; }

    ScriptedShellBackend backend;
    ShellApplicationDelegate delegate;
    std::unique_ptr<ShellApplication> application;
    std::unique_ptr<ViewHandling> handling;
    KeyboardDelegate* keyboard = nullptr;

private:
    ScreenSettings m_Screen;
    DeviceIdentity m_Identity;
};
} // namespace

TEST_F(KeyboardTest, TypedTextIsReadBackAndACancelReturnsExactlyTheInitialText)
{
    ConfigureKeyboard(0, true, false, false, false, "hello", "Your name");
    EXPECT_TRUE(IsKeyboardActive());
    EXPECT_FALSE(backend.IsTextInputActive()) << "configured, not yet shown";
    ShowKeyboard();
    EXPECT_TRUE(backend.IsTextInputActive());
    EXPECT_EQ(keyboard->textField()->placeholder, "Your name");
    EXPECT_TRUE(EditViewShown()) << "placed once the keyboard has shown";
    EXPECT_EQ(keyboard->editView()->superview(), handling->quarnView());

    backend.QueueText(" world");
    backend.QueueKey(kShellKeyBackspace);
    backend.QueueText("d\xC3\xA9");
    Step();
    EXPECT_EQ(GetKeyboardText(), "hello worldé");
    backend.QueueKey(kShellKeyBackspace);
    Step();
    EXPECT_EQ(GetKeyboardText(), "hello world") << "one whole character goes";

    backend.QueueKey(kShellKeyEscape);
    Step();
    EXPECT_TRUE(WasKeyboardCanceled());
    EXPECT_TRUE(IsKeyboardDone());
    EXPECT_FALSE(IsKeyboardActive());
    EXPECT_FALSE(backend.IsTextInputActive());
    EXPECT_EQ(GetKeyboardText(), "hello");

    // A null text reads as empty; Return is Done and keeps what was typed.
    ConfigureKeyboard(0, true, false, false, false, nullptr, nullptr);
    EXPECT_EQ(GetKeyboardText(), "");
    EXPECT_FALSE(IsKeyboardDone());
    ShowKeyboard();
    backend.QueueText("Ada");
    backend.QueueKey(kShellKeyReturn);
    Step();
    EXPECT_TRUE(IsKeyboardDone());
    EXPECT_FALSE(WasKeyboardCanceled());
    EXPECT_EQ(GetKeyboardText(), "Ada");
    SetKeyboardText("Grace");
    EXPECT_EQ(GetKeyboardText(), "Grace");
}

TEST_F(KeyboardTest, HideInputKeepsNumberPadsVisibleAndHidesLetterKeyboardsBehindADoneKey)
{
    const struct
    {
        int keyboardType;
        bool hidden;
        int returnKey;
    } cases[] = {{4, false, kReturnKeyDefault}, {5, false, kReturnKeyDefault}, {0, true, kReturnKeyDone}, {7, true, kReturnKeyDone}};
    SetKeyboardInputHidden(true);
    for (const auto& c : cases)
    {
        ConfigureKeyboard(c.keyboardType, false, false, false, false, "", "");
        ShowKeyboard();
        EXPECT_EQ(keyboard->inputHidden(), c.hidden) << c.keyboardType;
        EXPECT_EQ(keyboard->textField()->returnKeyType, c.returnKey) << c.keyboardType;
        EXPECT_EQ(keyboard->editView()->isHidden(), c.hidden) << c.keyboardType;
        EXPECT_EQ(keyboard->inputView()->isHidden(), c.hidden) << c.keyboardType;
        // The area is the keyboard's alone while the input is hidden.
        const ShellRect keyboardFrame{0, 264, 320, 216};
        if (c.hidden)
            EXPECT_EQ(keyboard->queryArea(), keyboardFrame);
        else
            EXPECT_EQ(keyboard->queryArea(), (ShellRect{0, 264 - 48 - Bar(), 320, 216 + 48 + Bar()})) << "the toolbar above it too";
        HideKeyboard();
    }
    // Turned off while a keyboard is active: applied at once.
    ConfigureKeyboard(0, false, false, false, false, "", "");
    ShowKeyboard();
    SetKeyboardInputHidden(false);
    EXPECT_FALSE(keyboard->inputHidden());
    EXPECT_FALSE(keyboard->editView()->isHidden());
}

TEST_F(KeyboardTest, TheInputSitsAboveTheKeyboardAndAFrameBelowTheViewActsAsHiding)
{
    ConfigureKeyboard(0, true, false, false, false, "", "");
    ShowKeyboard();
    // Single line: the toolbar is 48 high above the keyboard and the status bar; the field leaves room for two buttons.
    EXPECT_EQ(keyboard->toolbar()->frame(), (ShellRect{0, 264 - 48 - Bar(), 320, 48}));
    EXPECT_EQ(keyboard->textField()->frame().width, 320 - 154);
    EXPECT_EQ(keyboard->toolbar()->items.size(), 3u);

    MoveSystemKeyboard(SystemKeyboardFrame{0, 300, 320, 180});
    EXPECT_EQ(keyboard->queryArea().y, 300 - 48 - Bar());
    EXPECT_TRUE(IsKeyboardActive());

    MoveSystemKeyboard(SystemKeyboardFrame{0, 480, 320, 216});
    EXPECT_EQ(keyboard->queryArea(), ShellRect{});
    EXPECT_TRUE(keyboard->editView()->isHidden());
    EXPECT_FALSE(IsKeyboardActive()) << "the toolbar is never first responder";
}

TEST_F(KeyboardTest, TheMultiLineViewIsShorterOnDenseScreens)
{
    const struct
    {
        float dpi;
        double height;
    } cases[] = {{326.0f, 75.0}, {401.0f, 75.0}, {300.0f, 100.0}, {163.0f, 100.0}};
    for (const auto& c : cases)
    {
        DeviceIdentity identity = GetDeviceIdentity();
        identity.dpi = c.dpi;
        SetDeviceIdentity(identity);
        ConfigureKeyboard(0, true, true, false, false, "notes", "");
        ShowKeyboard();
        EXPECT_EQ(keyboard->editView(), keyboard->textView());
        EXPECT_EQ(keyboard->textView()->frame(), (ShellRect{0, 264 - 48, 320, c.height})) << c.dpi;
        EXPECT_EQ(keyboard->textView()->inputAccessoryView, keyboard->toolbar());
        EXPECT_EQ(keyboard->toolbar()->items.size(), 2u);
        HideKeyboard();
    }
}

TEST_F(KeyboardTest, OpeningAKeyboardWhileAnotherIsActiveHidesTheFirst)
{
    ConfigureKeyboard(0, true, false, false, false, "first", "");
    ShowKeyboard();
    ASSERT_TRUE(keyboard->textField()->isFirstResponder());
    ConfigureKeyboard(3, true, true, true, true, "second", "");
    EXPECT_FALSE(keyboard->textField()->isFirstResponder());
    EXPECT_FALSE(backend.IsTextInputActive());
    EXPECT_EQ(keyboard->textField()->superview(), nullptr);
    EXPECT_FALSE(IsKeyboardDone()) << "the new keyboard starts afresh";
    EXPECT_TRUE(IsKeyboardActive());
    EXPECT_EQ(GetKeyboardText(), "second");
    EXPECT_TRUE(keyboard->textView()->secureTextEntry);
    EXPECT_EQ(keyboard->textView()->keyboardAppearance, 1);
    EXPECT_EQ(keyboard->textView()->keyboardType, 3);
}

TEST_F(KeyboardTest, ARotationTakesTheInputAwayAndBringsItBack)
{
    GetScreenManager().RequestOrientation(3);
    handling->createUI();
    QuarnViewControllerBase* root = handling->rootController();
    ASSERT_NE(root, nullptr);
    root->setInterfaceOrientation(3);
    ConfigureKeyboard(0, true, false, false, false, "", "");
    ShowKeyboard();
    ASSERT_TRUE(keyboard->textField()->isFirstResponder());

    // Through the controller's transition handler, as the device's rotation runs it.
    TransitionCoordinator coordinator(AffineTransform{});
    root->viewWillTransitionToSize(ShellSize{480, 320}, &coordinator);
    EXPECT_TRUE(keyboard->rotating());
    EXPECT_FALSE(keyboard->textField()->isFirstResponder());
    EXPECT_EQ(keyboard->editView()->superview(), nullptr);
    coordinator.Complete();
    EXPECT_FALSE(keyboard->rotating());
    EXPECT_TRUE(keyboard->textField()->isFirstResponder());
    EXPECT_FALSE(keyboard->editView()->isHidden());

    // The older pair of handlers too; an inactive keyboard is left alone.
    root->willRotateToInterfaceOrientation(3, 0.0);
    EXPECT_TRUE(keyboard->rotating());
    root->didRotateFromInterfaceOrientation(3);
    EXPECT_FALSE(keyboard->rotating());
    HideKeyboard();
    KeyboardDelegate::StartReorientation();
    EXPECT_FALSE(keyboard->rotating());
}

// An orientation the engine asks for takes the input away while the interface turns and places it
// again where the keyboard shows afterwards.
TEST_F(KeyboardTest, AnOrientationTheEngineAsksForPlacesTheInputAgain)
{
    GetScreenManager().RequestOrientation(1);
    handling->createUI();
    ConfigureKeyboard(0, true, false, false, false, "", "");
    ShowKeyboard();
    MoveSystemKeyboard(SystemKeyboardFrame{0, 300, 320, 180});
    ASSERT_EQ(keyboard->toolbar()->frame().y, 300 - 48 - Bar());

    GetScreenManager().RequestOrientation(3);
    handling->checkOrientationRequest();
    ASSERT_EQ(handling->curOrientation(), 3);
    EXPECT_FALSE(keyboard->rotating());
    EXPECT_TRUE(keyboard->textField()->isFirstResponder());
    EXPECT_EQ(keyboard->toolbar()->frame().y, 264 - 48 - Bar()) << "placed again over the keyboard as it shows now";
    EXPECT_TRUE(IsKeyboardActive());
}

TEST_F(KeyboardTest, TheDelegateIsOneAndIsWiredIntoTheEngine)
{
    EXPECT_EQ(GetLevelLoadModules().hideKeyboard, &HideKeyboard) << "a level that starts loading hides the keyboard";
    ASSERT_NE(GetOnScreenKeyboardProvider(), nullptr);
    EXPECT_EQ(GetOnScreenKeyboardProvider()(false), keyboard);

    KeyboardDelegate::Initialize();
    KeyboardDelegate second;
    EXPECT_EQ(g_KeyboardAssertions, (std::vector<std::string>{"[KeyboardDelegate Initialize] called after creating keyboard",
                                                              "You can have only one instance of KeyboardDelegate"}));
    EXPECT_EQ(KeyboardDelegate::Existing(), keyboard);

    // Without a delegate the engine's queries answer false and do not make one; configuring does.
    KeyboardDelegate::Destroy();
    EXPECT_FALSE(IsKeyboardActive());
    ShowKeyboard();
    EXPECT_EQ(KeyboardDelegate::Existing(), nullptr);
    SetKeyboardShowPending();
    ConfigureKeyboard(0, true, false, false, false, "x", "");
    keyboard = KeyboardDelegate::Existing();
    ASSERT_NE(keyboard, nullptr);
    EXPECT_FALSE(backend.IsTextInputActive());
    ShowPendingKeyboard();
    EXPECT_TRUE(backend.IsTextInputActive());
    EXPECT_FALSE(IsKeyboardShowPending());
}
