#include "Platform/Shell/SystemKeyboard.h"

#include "Platform/Shell/ShellBackend.h"
#include "Platform/Shell/ShellScreenEvents.h"
#include "Platform/Shell/ShellSettings.h"

namespace
{
constexpr double kSystemKeyboardDefaultHeight = 216.0;

struct SystemKeyboardState
{
    double height = kSystemKeyboardDefaultHeight;
    SystemKeyboardObserver* observer = nullptr;
    SystemKeyboardInput* firstResponder = nullptr;
    SystemKeyboardFrame frame;
};
SystemKeyboardState g_SystemKeyboard;

SystemKeyboardFrame SystemKeyboardShownFrame()
{
    const ScreenSettings screen = GetScreenSettings();
    SystemKeyboardFrame frame;
    frame.width = screen.width;
    frame.height = g_SystemKeyboard.height;
    frame.x = 0.0;
    // Measured from the top, so a screen 768 high and a keyboard of 216 put y at 552.
    frame.y = screen.height - g_SystemKeyboard.height;
    return frame;
}

void SystemKeyboardTextInput(bool on)
{
    if (ShellBackend* backend = GetShellScreenBackend())
    {
        if (on)
            backend->StartTextInput();
        else
            backend->StopTextInput();
    }
}
} // namespace

// Negative heights and NaN become 0. The frame is not recomputed here, so a new height counts from
// the next show.
void SetSystemKeyboardHeight(double height) { g_SystemKeyboard.height = height > 0.0 ? height : 0.0; }
double GetSystemKeyboardHeight() { return g_SystemKeyboard.height; }
void SetSystemKeyboardObserver(SystemKeyboardObserver* observer) { g_SystemKeyboard.observer = observer; }
SystemKeyboardInput* GetSystemKeyboardFirstResponder() { return g_SystemKeyboard.firstResponder; }
bool IsSystemKeyboardShown() { return g_SystemKeyboard.firstResponder != nullptr; }
SystemKeyboardFrame GetSystemKeyboardFrame() { return g_SystemKeyboard.frame; }

void SystemKeyboardBecomeFirstResponder(SystemKeyboardInput* input)
{
    if (input == nullptr)
        return;
    // Read before the assignment, which itself makes the keyboard count as shown.
    const bool wasShown = IsSystemKeyboardShown();
    g_SystemKeyboard.firstResponder = input;
    if (wasShown)
        return;
    SystemKeyboardTextInput(true);
    g_SystemKeyboard.frame = SystemKeyboardShownFrame();
    if (SystemKeyboardObserver* observer = g_SystemKeyboard.observer)
    {
        observer->keyboardDidChangeFrame(g_SystemKeyboard.frame);
        observer->keyboardDidShow(g_SystemKeyboard.frame);
    }
}

void SystemKeyboardResignFirstResponder(SystemKeyboardInput* input)
{
    // An input that has already been replaced can resign late without hiding the keyboard from its
    // successor.
    if (input == nullptr || g_SystemKeyboard.firstResponder != input)
        return;
    // Cleared before the observer is told, so IsSystemKeyboardShown already answers false inside
    // keyboardWillHide.
    g_SystemKeyboard.firstResponder = nullptr;
    SystemKeyboardTextInput(false);
    // Hidden, the keyboard sits just below the screen.
    SystemKeyboardFrame hidden = g_SystemKeyboard.frame;
    hidden.y = GetScreenSettings().height;
    g_SystemKeyboard.frame = hidden;
    if (SystemKeyboardObserver* observer = g_SystemKeyboard.observer)
        observer->keyboardWillHide(hidden);
}

void MoveSystemKeyboard(const SystemKeyboardFrame& frame)
{
    g_SystemKeyboard.frame = frame;
    if (SystemKeyboardObserver* observer = g_SystemKeyboard.observer)
        observer->keyboardDidChangeFrame(frame);
}

void HandleSystemKeyboardEvent(const ShellEvent& event)
{
    SystemKeyboardInput* input = g_SystemKeyboard.firstResponder;
    if (input == nullptr)
        return;
    if (event.type == ShellEvent::kTextInput)
    {
        input->insertText(event.text);
        return;
    }
    if (event.type != ShellEvent::kKeyDown)
        return;
    switch (event.key)
    {
        case kShellKeyReturn: input->returnKey(); break;
        case kShellKeyEscape: input->escapeKey(); break;
        case kShellKeyBackspace: input->deleteBackward(); break;
        // Other keys are dropped; typed characters arrive as kTextInput events.
        default: break;
    }
}
