#pragma once
#include <memory>
#include <string>

#include "Classes/UI/KeyboardViews.h"
#include "Platform/Shell/OnScreenKeyboard.h"
#include "Platform/Shell/SystemKeyboard.h"

// The one on-screen keyboard of the application: a single-line text field in a toolbar with Done and
// Cancel, or a multi-line text view, placed just above the system keyboard in the main view. It answers
// the engine's keyboard functions, reports the screen area it covers, and steps aside while the
// interface rotates. Main thread.
class KeyboardDelegate : public OnScreenKeyboard, public ShellTextInputDelegate, public SystemKeyboardObserver
{
public:
    // Creates the delegate and installs it as the engine's keyboard (and the level loader's keyboard
    // hider); a second call while one exists raises "[KeyboardDelegate Initialize] called after
    // creating keyboard".
    static void Initialize();
    // The delegate, created (and installed) on first use.
    static KeyboardDelegate* Instance();
    // The delegate, or null.
    static KeyboardDelegate* Existing();
    // Drops the delegate (tests, shutdown); the engine's keyboard functions then create a new one.
    static void Destroy();
    // Around an interface rotation: the input leaves the screen and comes back.
    static void StartReorientation();
    static void FinishReorientation();

    // Raises "You can have only one instance of KeyboardDelegate" when another exists.
    KeyboardDelegate();
    ~KeyboardDelegate() override;

    // The engine's keyboard.
    void setKeyboardParams(const KeyboardParams& params) override;
    void show() override { showUI(); }
    void hide() override;
    void setText(const std::string& text) override;
    std::string getText() const override;
    bool active() const override { return m_Active; }
    bool done() const override { return m_Done; }
    bool canceled() const override { return m_Canceled; }
    void updateInputHidden() override;

    void showUI();
    void hideUI();
    void systemHideKeyboard();
    void shouldHideInput(bool hide);
    // Places the input above the keyboard rectangle (main-view points) whose origin is (x, y).
    void positionInput(const ShellRect& keyboard, double x, double y);
    // The keyboard's frame, with the edit view's while that is visible; zero while hidden.
    ShellRect queryArea() const;

    // The text inputs and the system keyboard.
    bool textFieldShouldReturn(ShellTextInputView& view) override;
    void textInputDone() override { hide(); }
    void textInputCancel() override;
    void keyboardDidShow(const SystemKeyboardFrame& endFrame) override;
    void keyboardWillHide(const SystemKeyboardFrame& endFrame) override;
    void keyboardDidChangeFrame(const SystemKeyboardFrame& endFrame) override;

    ShellTextView* textView() const { return m_TextView.get(); }
    ShellTextField* textField() const { return m_TextField.get(); }
    ShellToolbar* toolbar() const { return m_Toolbar.get(); }
    ShellView* editView() const { return m_EditView; }
    ShellTextInputView* inputView() const { return m_InputView; }
    bool multiline() const { return m_Multiline; }
    bool inputHidden() const { return m_InputHidden; }
    bool rotating() const { return m_Rotating; }
    int keyboardType() const { return m_KeyboardType; }

private:
    // The keyboard's end frame in the main view's points.
    ShellRect KeyboardFrameInMainView(const SystemKeyboardFrame& frame) const;

    std::unique_ptr<ShellTextView> m_TextView;
    std::unique_ptr<ShellTextField> m_TextField;
    std::unique_ptr<ShellToolbar> m_Toolbar;
    std::vector<ShellBarItem> m_ViewToolbarItems;
    std::vector<ShellBarItem> m_FieldToolbarItems;
    ShellTextInputView* m_InputView = nullptr;
    ShellView* m_EditView = nullptr;
    ShellRect m_Area;
    std::string m_InitialText;
    int64_t m_KeyboardType = 0;
    bool m_Multiline = false;
    bool m_InputHidden = false;
    bool m_Active = false;
    bool m_Done = false;
    bool m_Canceled = false;
    bool m_Rotating = false;
};
