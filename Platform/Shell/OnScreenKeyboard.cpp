#include "Platform/Shell/OnScreenKeyboard.h"

#include "Platform/Shell/PlatformQueries.h"

namespace
{
struct OnScreenKeyboardState
{
    KeyboardSettings settings;
    std::string text;
    bool active = false;
    bool done = false;
    bool canceled = false;
    bool inputHidden = false;
    bool hiderInstalled = false;
};
OnScreenKeyboardState g_Keyboard;

void InstallKeyboardHider()
{
    // A full-screen movie hides the keyboard first.
    if (g_Keyboard.hiderInstalled)
        return;
    g_Keyboard.hiderInstalled = true;
    SetKeyboardHider(&HideKeyboard);
}
}

void ConfigureKeyboard(int keyboardType, bool autocorrection, bool multiline, bool secure, bool alert, const std::string& text,
                       const std::string& placeholder)
{
    InstallKeyboardHider();
    g_Keyboard.settings = KeyboardSettings{keyboardType, autocorrection, multiline, secure, alert, placeholder};
    g_Keyboard.text = text;
}

void ShowKeyboard()
{
    InstallKeyboardHider();
    g_Keyboard.active = true;
    g_Keyboard.done = false;
    g_Keyboard.canceled = false;
}

void HideKeyboard() { g_Keyboard.active = false; }
void SetKeyboardText(const std::string& text) { g_Keyboard.text = text; }
std::string GetKeyboardText() { return g_Keyboard.text; }
bool IsKeyboardActive() { return g_Keyboard.active; }
bool IsKeyboardDone() { return g_Keyboard.done; }
bool WasKeyboardCanceled() { return g_Keyboard.canceled; }
void SetKeyboardInputHidden(bool hidden) { g_Keyboard.inputHidden = hidden; }
bool IsKeyboardInputHidden() { return g_Keyboard.inputHidden; }

void FinishKeyboardInput(bool canceled)
{
    g_Keyboard.active = false;
    g_Keyboard.done = true;
    g_Keyboard.canceled = canceled;
}

KeyboardSettings GetKeyboardSettings() { return g_Keyboard.settings; }

void ResetKeyboard()
{
    const bool hiderInstalled = g_Keyboard.hiderInstalled;
    g_Keyboard = OnScreenKeyboardState();
    g_Keyboard.hiderInstalled = hiderInstalled;
}
