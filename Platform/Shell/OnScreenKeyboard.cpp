#include "Platform/Shell/OnScreenKeyboard.h"

#include "Runtime/Core/Log.h"

namespace
{
struct KeyboardRequests
{
    OnScreenKeyboardProvider provider = nullptr;
    bool inputHidden = false;
    bool inputHiddenChanged = false;
    bool showPending = false;
    bool reportedMissing = false;
};
KeyboardRequests g_KeyboardRequests;

OnScreenKeyboard* ExistingKeyboard()
{
    return g_KeyboardRequests.provider != nullptr ? g_KeyboardRequests.provider(false) : nullptr;
}

OnScreenKeyboard* KeyboardCreatedWhenMissing()
{
    OnScreenKeyboard* keyboard = g_KeyboardRequests.provider != nullptr ? g_KeyboardRequests.provider(true) : nullptr;
    if (keyboard == nullptr && !g_KeyboardRequests.reportedMissing)
    {
        g_KeyboardRequests.reportedMissing = true;
        ErrorString("The on-screen keyboard is not available: the shell has not installed it");
    }
    return keyboard;
}
} // namespace

void SetOnScreenKeyboardProvider(OnScreenKeyboardProvider provider) { g_KeyboardRequests.provider = provider; }
OnScreenKeyboardProvider GetOnScreenKeyboardProvider() { return g_KeyboardRequests.provider; }

void ConfigureKeyboard(int keyboardType, bool autocorrection, bool multiline, bool secure, bool alert, const char* text,
                       const char* placeholder)
{
    OnScreenKeyboard* keyboard = KeyboardCreatedWhenMissing();
    if (keyboard == nullptr)
        return;
    KeyboardParams params;
    params.text = text;
    params.placeholder = placeholder;
    params.keyboardType = keyboardType;
    params.autocorrectionType = autocorrection ? 0 : 1;
    params.keyboardAppearance = alert ? 1 : 0;
    params.multiline = multiline;
    params.secure = secure;
    keyboard->setKeyboardParams(params);
}

void ShowKeyboard()
{
    if (OnScreenKeyboard* keyboard = ExistingKeyboard())
        keyboard->show();
}

void HideKeyboard()
{
    if (OnScreenKeyboard* keyboard = ExistingKeyboard())
        keyboard->hide();
}

bool IsKeyboardActive()
{
    OnScreenKeyboard* keyboard = ExistingKeyboard();
    return keyboard != nullptr && keyboard->active();
}

bool IsKeyboardDone()
{
    OnScreenKeyboard* keyboard = ExistingKeyboard();
    return keyboard != nullptr && keyboard->done();
}

bool WasKeyboardCanceled()
{
    OnScreenKeyboard* keyboard = ExistingKeyboard();
    return keyboard != nullptr && keyboard->canceled();
}

void SetKeyboardText(const std::string& text)
{
    if (OnScreenKeyboard* keyboard = KeyboardCreatedWhenMissing())
        keyboard->setText(text);
}

std::string GetKeyboardText()
{
    OnScreenKeyboard* keyboard = KeyboardCreatedWhenMissing();
    return keyboard != nullptr ? keyboard->getText() : std::string();
}

void SetKeyboardInputHidden(bool hidden)
{
    g_KeyboardRequests.inputHidden = hidden;
    g_KeyboardRequests.inputHiddenChanged = true;
    if (OnScreenKeyboard* keyboard = ExistingKeyboard(); keyboard != nullptr && keyboard->active())
        keyboard->updateInputHidden();
}

bool GetRequestedKeyboardInputHidden() { return g_KeyboardRequests.inputHidden; }

bool TakeKeyboardInputHiddenChange()
{
    const bool changed = g_KeyboardRequests.inputHiddenChanged;
    g_KeyboardRequests.inputHiddenChanged = false;
    return changed;
}

void SetKeyboardShowPending() { g_KeyboardRequests.showPending = true; }
bool IsKeyboardShowPending() { return g_KeyboardRequests.showPending; }

void ShowPendingKeyboard()
{
    if (!g_KeyboardRequests.showPending)
        return;
    ShowKeyboard();
    g_KeyboardRequests.showPending = false;
}

void ResetKeyboardRequests()
{
    const OnScreenKeyboardProvider provider = g_KeyboardRequests.provider;
    g_KeyboardRequests = KeyboardRequests();
    g_KeyboardRequests.provider = provider;
}
