#pragma once
#include <string>

// The one on-screen keyboard of the program. This machine draws none: the keyboard keeps its settings,
// its text and its flags, and a test (or a future text-input backend) ends the input through
// FinishKeyboardInput. Main thread.

// Keyboard type 0 to 7 (default, ASCII, numbers and punctuation, URL, number pad, phone pad, name phone
// pad, e-mail); the text is the initial text, the placeholder is shown while it is empty.
void ConfigureKeyboard(int keyboardType, bool autocorrection, bool multiline, bool secure, bool alert, const std::string& text,
                       const std::string& placeholder);
// Shows it (a new input: not done, not canceled) and hides it.
void ShowKeyboard();
void HideKeyboard();
void SetKeyboardText(const std::string& text);
std::string GetKeyboardText();
bool IsKeyboardActive();
bool IsKeyboardDone();
bool WasKeyboardCanceled();
void SetKeyboardInputHidden(bool hidden);
bool IsKeyboardInputHidden();

// What the user does: confirms (done) or cancels the input; the keyboard goes away.
void FinishKeyboardInput(bool canceled);
// The settings of the last ConfigureKeyboard.
struct KeyboardSettings
{
    int keyboardType = 0;
    bool autocorrection = false;
    bool multiline = false;
    bool secure = false;
    bool alert = false;
    std::string placeholder;
};
KeyboardSettings GetKeyboardSettings();
// Back to the state at start-up.
void ResetKeyboard();
