#pragma once
#include <cstdint>
#include <string>
#include <vector>

class ShellDrawable;

// One event from the window system, in the backend's terms. The application turns these into
// life-cycle notices and touches.
struct ShellEvent
{
    enum Type
    {
        kNone,
        kQuit,                  // the user or the system asks the application to end
        kFocusGained,           // the window became the one the user works in
        kFocusLost,
        kMinimized,             // the window went out of sight
        kRestored,
        kWillEnterBackground,   // the system's own background notices, where it sends them
        kDidEnterBackground,
        kWillEnterForeground,
        kDidEnterForeground,
        kLowMemory,
        kResized,               // width and height: the new drawable size in pixels
        kTouchDown,             // finger, x and y in pixels from the top-left corner
        kTouchMove,
        kTouchUp,
        kTouchCancel,
        kMouseDown,             // button (1 left, 2 middle, 3 right), x and y in pixels from the top-left corner
        kMouseMove,
        kMouseUp,
        kOrientationChanged,    // orientation: how the device is now held (DeviceOrientation, 1 to 6)
        kScreenConnected,       // screen: the id of a screen that joined the backend's screen list
        kScreenDisconnected,    // screen: the id of a screen that left it
        kTextInput,             // text: UTF-8 typed while text input is on
        kKeyDown,               // key: a ShellKey, while text input is on
        kHardwareKeyDown,       // key: a hardware keyboard's key went down (a ShellKeyCode); repeats are not sent
        kHardwareKeyUp,         // key: it went up
    };

    Type type = kNone;
    int64_t finger = 0;
    float x = 0.0f;
    float y = 0.0f;
    int width = 0;
    int height = 0;
    int button = 0;
    int orientation = 0;
    int screen = 0;
    int key = 0;
    std::string text;
    double timestamp = 0.0; // seconds on the backend's clock
};

// The keys that edit text.
enum ShellKey
{
    kShellKeyReturn = 1,
    kShellKeyEscape = 2,
    kShellKeyBackspace = 3,
};

// A hardware keyboard's keys as the engine's input numbers them: a character key by its lower-case
// character code ('a' is 97, space 32, return 13), the keypad from 256, the arrows from 273 (up, down,
// right, left), F1 from 282 and the modifiers from 300 (303 right shift, 304 left shift, 306 left
// control). The few named here are the ones the shell itself refers to.
enum ShellKeyCode
{
    kShellKeyCodeNone = 0,
    kShellKeyCodeFirst = 1,
    kShellKeyCodeLeftShift = 304,
    kShellKeyCodeLast = 322, // "undo", the highest keyboard key; mouse and joystick buttons come after
    // The mouse buttons as keys: 323 the left ("mouse 0"), 324 the right, 325 the middle.
    kShellKeyCodeMouseRight = 324,
    kShellKeyCodeMouseMiddle = 325,
};

struct ShellWindowParams
{
    const char* title = "Quarn";
    int width = 0;  // pixels
    int height = 0; // pixels
};

// One screen of the window system. The main screen is the one the window opens on and has id
// kMainScreenId.
struct ShellScreenInfo
{
    int id = 0;
    int width = 0;  // points
    int height = 0; // points
    float scale = 1.0f;
};

constexpr int kMainScreenId = 0;

// What the shell needs from a window system: one window with an OpenGL ES context, its events, and
// the display's refresh. Implemented over SDL2 for the player and scripted for tests.
class ShellBackend
{
public:
    virtual ~ShellBackend() = default;

    // Opens the window; false (with the reason in LastError) when the system cannot.
    virtual bool OpenWindow(const ShellWindowParams& params) = 0;
    virtual void CloseWindow() = 0;
    // Takes the window off the screen for good, keeping it and its context until CloseWindow: what
    // the application still does at its end is done unseen.
    virtual void HideWindow() = 0;
    // Makes an OpenGL ES context of that major version current on the window.
    virtual bool CreateGLContext(int majorVersion) = 0;
    virtual void DestroyGLContext() = 0;
    // Clears the window's surface to the colour (the frame before the renderer exists).
    virtual void ClearSurface(float red, float green, float blue, float alpha) = 0;
    virtual void SwapBuffers() = 0;
    virtual void DrawableSize(int* width, int* height) = 0;

    // The next pending event; false when none is pending. Never blocks.
    virtual bool PollEvent(ShellEvent& event) = 0;
    // Returns at the display's next refresh.
    virtual void WaitForRefresh() = 0;
    // Refreshes per second of the window's display.
    virtual double RefreshRate() = 0;
    // Seconds on the backend's clock, the one event timestamps use.
    virtual double Now() = 0;

    virtual void SetScreenSleepAllowed(bool allowed) = 0;
    // Text typing: between start and stop the backend sends kTextInput and kKeyDown events, and a key
    // going down is the text's, not a hardware key's (its release is still sent).
    virtual void StartTextInput() {}
    virtual void StopTextInput() {}
    virtual const char* LastError() = 0;

    // The screens, the main one first. A backend that knows only its window's screen reports that one.
    virtual std::vector<ShellScreenInfo> Screens();
    // What the main window shows; null before the window is open (or for a backend without one).
    virtual ShellDrawable* MainWindowDrawable() { return nullptr; }
    // Opens a full-screen window on another screen and returns what it shows; null when the backend
    // cannot. The window stays until CloseScreenWindow.
    virtual ShellDrawable* OpenScreenWindow(int screenId);
    virtual void CloseScreenWindow(ShellDrawable* window);
};
