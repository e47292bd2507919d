#pragma once
#include <string>
#include <vector>

#include "Classes/UI/ShellView.h"
#include "Platform/Shell/SystemKeyboard.h"

// The views the on-screen keyboard's input is made of: a single-line text field, a multi-line text
// view and a toolbar of buttons. This machine draws none of them; they keep what the platform's views
// keep (frame, text, input settings) and take the system keyboard's typing while first responder.

// Platform values of the input settings.
constexpr int kReturnKeyDefault = 0;
constexpr int kReturnKeyDone = 9;
constexpr int kTextBorderRoundedRect = 3;
constexpr int kTextFieldClearButtonWhileEditing = 1;

class ShellTextInputView;

// Told what the user does in a text input.
class ShellTextInputDelegate
{
public:
    virtual ~ShellTextInputDelegate() = default;
    // Return in a text field; true ends the input.
    virtual bool textFieldShouldReturn(ShellTextInputView& view) = 0;
    virtual void textInputDone() = 0;
    virtual void textInputCancel() = 0;
};

class ShellTextInputView : public ShellView, public SystemKeyboardInput
{
public:
    ShellTextInputView(const ShellRect& frame, bool multiline) : ShellView(frame), m_Multiline(multiline) {}
    ~ShellTextInputView() override;

    const std::string& text() const { return m_Text; }
    void setText(const std::string& text) { m_Text = text; }
    // Replaces the whole text, as selecting everything and typing over it does.
    void replaceAllText(const std::string& text) { m_Text = text; }

    int keyboardType = 0;
    int autocorrectionType = 0;
    int keyboardAppearance = 0;
    bool secureTextEntry = false;
    int returnKeyType = kReturnKeyDefault;
    float fontSize = 0.0f;
    ShellTextInputDelegate* delegate = nullptr;

    void becomeFirstResponder() { SystemKeyboardBecomeFirstResponder(this); }
    void resignFirstResponder() { SystemKeyboardResignFirstResponder(this); }
    bool isFirstResponder() const { return GetSystemKeyboardFirstResponder() == this; }

    // The system keyboard's typing. Return ends a single-line field through its delegate, and is Done
    // in a multi-line view; Escape is Cancel.
    void insertText(const std::string& text) override { m_Text += text; }
    void deleteBackward() override;
    void returnKey() override;
    void escapeKey() override;

private:
    std::string m_Text;
    bool m_Multiline;
};

class ShellTextField : public ShellTextInputView
{
public:
    explicit ShellTextField(const ShellRect& frame) : ShellTextInputView(frame, false) {}
    std::string placeholder;
    int borderStyle = 0;
    int clearButtonMode = 0;
};

class ShellTextView : public ShellTextInputView
{
public:
    explicit ShellTextView(const ShellRect& frame) : ShellTextInputView(frame, true) {}
    // The bar shown above the keyboard with this view.
    ShellView* inputAccessoryView = nullptr;
};

// One item of a toolbar: a system button (0 Done, 1 Cancel) or a custom view.
struct ShellBarItem
{
    enum Kind
    {
        kDone = 0,
        kCancel = 1,
        kCustomView = -1,
    };
    int kind = kCustomView;
    ShellView* customView = nullptr;
};

class ShellToolbar : public ShellView
{
public:
    using ShellView::ShellView;
    std::vector<ShellBarItem> items;
};
