#pragma once
#include <string>

// The engine's functions for the one on-screen keyboard, over the keyboard object the shell installs
// (its delegate with the text input views). Main thread.

// What setKeyboardParams takes, in this order. Types are the platform's values: keyboard type 0 to 7,
// autocorrection 0 default or 1 off, appearance 0 default or 1 alert.
struct KeyboardParams
{
    const char* text = nullptr; // UTF-8; null reads as empty
    const char* placeholder = nullptr;
    int keyboardType = 0;
    int autocorrectionType = 0;
    int keyboardAppearance = 0;
    bool multiline = false;
    bool secure = false;
};

// The keyboard object the functions below drive.
class OnScreenKeyboard
{
public:
    virtual ~OnScreenKeyboard() = default;
    virtual void setKeyboardParams(const KeyboardParams& params) = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual void setText(const std::string& text) = 0;
    virtual std::string getText() const = 0;
    virtual bool active() const = 0;
    virtual bool done() const = 0;
    virtual bool canceled() const = 0;
    virtual void updateInputHidden() = 0;
};

// Installed by the shell at start-up: answers its keyboard object, making it first when create is
// set. Without one, the functions that must create it report that no keyboard exists and do nothing.
using OnScreenKeyboardProvider = OnScreenKeyboard* (*)(bool create);
void SetOnScreenKeyboardProvider(OnScreenKeyboardProvider provider);
OnScreenKeyboardProvider GetOnScreenKeyboardProvider();

// Maps the engine's values (autocorrection on is the platform's default, alert is the alert
// appearance) and configures the keyboard, creating it when missing.
void ConfigureKeyboard(int keyboardType, bool autocorrection, bool multiline, bool secure, bool alert, const char* text,
                       const char* placeholder);
// These do nothing, and answer false, before the keyboard exists.
void ShowKeyboard();
void HideKeyboard();
bool IsKeyboardActive();
bool IsKeyboardDone();
bool WasKeyboardCanceled();
// These create the keyboard first when missing.
void SetKeyboardText(const std::string& text);
std::string GetKeyboardText();
// Stores the requested hide-input flag, marks it changed, and applies it at once while the keyboard
// is active (else when it is next placed).
void SetKeyboardInputHidden(bool hidden);
// The requested flag, and whether it changed since the keyboard last applied it (which clears the mark).
bool GetRequestedKeyboardInputHidden();
bool TakeKeyboardInputHiddenChange();

// The keyboard opened by a script shows on the next frame: the mark, and the frame's step that shows it.
void SetKeyboardShowPending();
bool IsKeyboardShowPending();
void ShowPendingKeyboard();

// The request state back to start-up (tests and a new run); the keyboard object is the shell's.
void ResetKeyboardRequests();
