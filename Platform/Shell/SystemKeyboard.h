#pragma once
#include <string>

struct ShellEvent;

// The system keyboard that slides up under a text input. This machine has none on screen: the
// stand-in keeps a settable height, takes its frame from the main screen, starts and stops the window
// system's text input, and sends the notifications a keyboard sends. Frames are in window points,
// top-left origin. Main thread.

struct SystemKeyboardFrame
{
    double x = 0.0;
    double y = 0.0;
    double width = 0.0;
    double height = 0.0;
};

// Told of the keyboard's comings and goings; the frame is where the keyboard ends up.
class SystemKeyboardObserver
{
public:
    virtual ~SystemKeyboardObserver() = default;
    virtual void keyboardDidShow(const SystemKeyboardFrame& endFrame) = 0;
    virtual void keyboardWillHide(const SystemKeyboardFrame& endFrame) = 0;
    virtual void keyboardDidChangeFrame(const SystemKeyboardFrame& endFrame) = 0;
};

// What receives the typing: the input that is first responder.
class SystemKeyboardInput
{
public:
    virtual ~SystemKeyboardInput() = default;
    virtual void insertText(const std::string& text) = 0;
    virtual void deleteBackward() = 0;
    virtual void returnKey() = 0;
    virtual void escapeKey() = 0;
};

// Keyboard height in points (216 at start).
void SetSystemKeyboardHeight(double height);
double GetSystemKeyboardHeight();
// The one observer (null: none).
void SetSystemKeyboardObserver(SystemKeyboardObserver* observer);

// The input becomes first responder: the keyboard shows (text input starts; did-change-frame, then
// did-show), unless it is up already, when only the receiver changes.
void SystemKeyboardBecomeFirstResponder(SystemKeyboardInput* input);
// The input stops being first responder: if it was, the keyboard hides (will-hide; text input stops).
void SystemKeyboardResignFirstResponder(SystemKeyboardInput* input);
SystemKeyboardInput* GetSystemKeyboardFirstResponder();
bool IsSystemKeyboardShown();
// The frame while shown: full screen width, its height, at the bottom of the main screen.
SystemKeyboardFrame GetSystemKeyboardFrame();
// The keyboard moves (a split or undocked keyboard, or one the system slides away): did-change-frame.
void MoveSystemKeyboard(const SystemKeyboardFrame& frame);

// Typed text and editing keys from the window system, for the first responder.
void HandleSystemKeyboardEvent(const ShellEvent& event);
