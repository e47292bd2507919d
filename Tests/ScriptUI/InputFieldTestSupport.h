#pragma once
// The input field on the headless player: a field of 200 x 40 on the widgets' canvas with a UI text of a
// static font (16 generator pixels per character) stretched over it; key events queued into the engine's
// GUI event queue for editing in place (on a platform without a touch-screen keyboard), and a scripted
// on-screen keyboard for the player's own platform, where the keyboard edits the text.
#include <string>
#include <vector>

#include "Platform/Shell/OnScreenKeyboard.h"
#include "Scripts/Engine/Font.h"
#include "Scripts/UI/InputField.h"
#include "Scripts/UI/Text.h"
#include "WidgetTestSupport.h"

namespace uitest
{
// The keyboard the engine's keyboard functions drive: the test types into it and closes it.
class ScriptedKeyboard final : public OnScreenKeyboard
{
public:
    void setKeyboardParams(const KeyboardParams& params) override;
    void show() override;
    void hide() override;
    void setText(const std::string& value) override { text = value; }
    std::string getText() const override { return text; }
    bool active() const override { return isActive; }
    bool done() const override { return isDone; }
    bool canceled() const override { return isCanceled; }
    void updateInputHidden() override {}

    // The user's side.
    void Type(const std::string& value) { text = value; }
    void PressDone() { hide(); }
    void Cancel()
    {
        isCanceled = true;
        hide();
    }
    // The keyboard slides away without done or cancel.
    void Dismiss() { isActive = false; }

    KeyboardParams lastParams;
    std::string text;
    bool isActive = false;
    bool isDone = false;
    bool isCanceled = false;
    int opened = 0;
};

class InputFieldTest : public WidgetSceneTest
{
protected:
    static constexpr int32_t kDesktopPlatform = 2;
    // The modifier bits of key events.
    static constexpr int32_t kShift = 1;
    static constexpr int32_t kControl = 2;

    void SetUp() override;
    void TearDown() override;

    // A static font of size 32: one 16-pixel quad per printable code.
    Ref<QuarnEngine::Font> MakeStaticFont();
    // A field with its text child, the text component set before the field is enabled.
    Ref<QuarnEngine::UI::InputField> MakeField(const std::string& name, QuarnEngine::Vector2 offset = QuarnEngine::Vector2());
    // The field's focus, asked for and granted a frame later.
    void Focus();
    // Key-down events for the next frame, then that frame.
    void Key(int32_t keyCode, int32_t modifiers = 0, char16_t character = 0);
    void Type(const std::u16string& characters);
    // Events raised by the field since the last call, as "change:<text>" and "end:<text>".
    std::vector<std::string> Raised();

    Ref<QuarnEngine::Font> font;
    Ref<QuarnEngine::UI::InputField> field;
    Ref<QuarnEngine::UI::Text> text;
    ScriptedKeyboard keyboard;
    std::vector<std::string> raised;

private:
    OnScreenKeyboardProvider m_SavedProvider = nullptr;
};
} // namespace uitest
