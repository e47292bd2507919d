/*
 * Joins an SDL window, its OpenGL ES context and SDL's event queue to the shell. OpenWindow starts
 * SDL video on first use, CreateGLContext needs that window, and drawing, swapping and pixel reads
 * need the context; teardown runs the other way round. m_VideoStarted, m_Window and m_Context
 * record how far this has come, and methods called too early do nothing or give a neutral answer.
 * Events flow from PollEvent through ConvertEvent, which drops what the shell has no use for.
 * WaitForRefresh sets the pace of frames, because swaps are told not to wait.
 */
#include "Platform/ShellSDL/SdlShellBackend.h"

#include <SDL2/SDL.h>
#include <cstdlib>

#include "Platform/Shell/LibraryEnvironment.h"
#include "Platform/Shell/ShellSettings.h"

namespace
{
// The few OpenGL ES entry points the backend itself needs, looked up on the current context.
using ClearColorFunc = void (*)(float, float, float, float);
using ClearFunc = void (*)(unsigned);
using GetStringFunc = const unsigned char* (*)(unsigned);
using ReadPixelsFunc = void (*)(int, int, int, int, unsigned, unsigned, void*);
// These values are fixed by the OpenGL ES standard; with them here the file needs no GL header.
constexpr unsigned kGLColorBufferBit = 0x4000;
constexpr unsigned kGLVersion = 0x1F02;
constexpr unsigned kGLRenderer = 0x1F01;
constexpr unsigned kGLRGBA = 0x1908;
constexpr unsigned kGLUnsignedByte = 0x1401;

SDL_Window* AsWindow(void* window) { return static_cast<SDL_Window*>(window); }

// A variable that is set but empty counts as not set.
bool EnvironmentSet(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}
}

// Tries the ranges that can be computed first, then the table; a key found in neither gives
// kShellKeyCodeNone, and ConvertEvent then drops the event.
int SdlKeyToShellKeyCode(int sdlKey)
{
    // SDL numbers the keys that type a character by that character, as the shell does.
    if (sdlKey == SDLK_BACKSPACE || sdlKey == SDLK_TAB || sdlKey == SDLK_RETURN || sdlKey == SDLK_ESCAPE || sdlKey == SDLK_DELETE)
        return sdlKey;
    // Capitals are folded to lower case, so 'A' (65) becomes 97. The percent key is left out of
    // the range and, having no table entry either, ends as no key.
    if (sdlKey >= SDLK_SPACE && sdlKey <= SDLK_z && sdlKey != SDLK_PERCENT)
        return sdlKey >= 'A' && sdlKey <= 'Z' ? sdlKey + ('a' - 'A') : sdlKey;
    // SDL numbers keypad 1 to 9 in a row with 0 after the 9, while the shell has 0 first at 256.
    // Keypad 5 becomes 261; keypad 0 is left to the table.
    if (sdlKey >= SDLK_KP_1 && sdlKey <= SDLK_KP_9)
        return 257 + (sdlKey - SDLK_KP_1);
    if (sdlKey >= SDLK_F1 && sdlKey <= SDLK_F12)
        return 282 + (sdlKey - SDLK_F1);
    // SDL's F13 does not follow its F12, hence a second range; the shell's codes do run on, F12
    // being 293 and F13 294.
    if (sdlKey >= SDLK_F13 && sdlKey <= SDLK_F15)
        return 294 + (sdlKey - SDLK_F13);
    // Keys whose SDL values and shell codes share no common offset, listed as pairs.
    static const struct
    {
        int sdl;
        int code;
    } kKeys[] = {
        {SDLK_PAUSE, 19},        {SDLK_CLEAR, 12},        {SDLK_KP_0, 256},        {SDLK_KP_PERIOD, 266},   {SDLK_KP_DIVIDE, 267},
        {SDLK_KP_MULTIPLY, 268}, {SDLK_KP_MINUS, 269},    {SDLK_KP_PLUS, 270},     {SDLK_KP_ENTER, 271},    {SDLK_KP_EQUALS, 272},
        {SDLK_UP, 273},          {SDLK_DOWN, 274},        {SDLK_RIGHT, 275},       {SDLK_LEFT, 276},        {SDLK_INSERT, 277},
        {SDLK_HOME, 278},        {SDLK_END, 279},         {SDLK_PAGEUP, 280},      {SDLK_PAGEDOWN, 281},    {SDLK_NUMLOCKCLEAR, 300},
        {SDLK_CAPSLOCK, 301},    {SDLK_SCROLLLOCK, 302},  {SDLK_RSHIFT, 303},      {SDLK_LSHIFT, 304},      {SDLK_RCTRL, 305},
        {SDLK_LCTRL, 306},       {SDLK_RALT, 307},        {SDLK_LALT, 308},        {SDLK_RGUI, 309},        {SDLK_LGUI, 310},
        {SDLK_MODE, 313},        {SDLK_HELP, 315},        {SDLK_PRINTSCREEN, 316}, {SDLK_SYSREQ, 317},      {SDLK_MENU, 319},
        {SDLK_POWER, 320},       {SDLK_UNDO, 322},
    };
    for (const auto& key : kKeys)
        if (key.sdl == sdlKey)
            return key.code;
    return kShellKeyCodeNone;
}

// Looks at the environment alone. A variable naming a display that no longer answers still counts
// as a display; only StartVideo finds that out.
bool SdlShellBackend::NoDisplayAvailable() { return !EnvironmentSet("DISPLAY") && !EnvironmentSet("WAYLAND_DISPLAY"); }

SdlShellBackend::SdlShellBackend() = default;

SdlShellBackend::~SdlShellBackend()
{
    // The context needs its window and the window needs SDL video, so they go in that order.
    DestroyGLContext();
    CloseWindow();
    if (m_VideoStarted)
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

bool SdlShellBackend::OpenWindow(const ShellWindowParams& params)
{
    // An open window is kept as it is, whatever size or title is now asked for.
    if (m_Window != nullptr)
        return true;
    // Each side falls back on its own: 0 by 1200 opens as 640 by 1200.
    int width = params.width > 0 ? params.width : 640;
    int height = params.height > 0 ? params.height : 960;
    // A window the display cannot hold (or any driver could make in reasonable time) is refused
    // rather than attempted.
    if (width > kMaxWindowSide || height > kMaxWindowSide)
    {
        m_Error = "the window (" + std::to_string(width) + "x" + std::to_string(height) + " pixels) is larger than " +
                  std::to_string(kMaxWindowSide) + " pixels on a side; choose a smaller QUARN_SCREEN";
        return false;
    }
    // Video outlives CloseWindow, so opening a second window does not start it again.
    if (!m_VideoStarted)
    {
        if (!StartVideo())
            return false;
        // SDL types text from the start; here only an open on-screen keyboard does.
        SDL_StopTextInput();
    }
    // Set before SDL_CreateWindow, because the window's pixel format is chosen from these; set
    // later, the depth and stencil sizes would not reach it.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_Rect bounds;
    // One side too long is enough to refuse, while a window exactly as large as the display
    // passes. Offscreen there is no real display to fit, and when SDL cannot tell the bounds the
    // test is skipped.
    if (!IsOffscreen() && SDL_GetDisplayBounds(0, &bounds) == 0 && bounds.w > 0 && bounds.h > 0 &&
        (width > bounds.w || height > bounds.h))
    {
        m_Error = "the window (" + std::to_string(width) + "x" + std::to_string(height) +
                  " pixels) is larger than the display (" + std::to_string(bounds.w) + "x" + std::to_string(bounds.h) +
                  "); choose a smaller QUARN_SCREEN";
        return false;
    }
    m_Window = SDL_CreateWindow(params.title != nullptr ? params.title : "", SDL_WINDOWPOS_CENTERED,
                                SDL_WINDOWPOS_CENTERED, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE);
    if (m_Window == nullptr)
    {
        m_Error = std::string("the window could not be opened: ") + SDL_GetError();
        return false;
    }
    // The first refresh is due at once, so the first WaitForRefresh does not sleep.
    m_NextRefresh = Now();
    return true;
}

// Chooses the video driver. One named in SDL_VIDEODRIVER is used alone, with no fallback;
// otherwise Wayland, then X11, each only if its variable is set, and at last the offscreen driver.
// The hints come first because SDL reads them while it starts. After success, text in
// m_DisplayFallback means that a named display failed and offscreen took its place; it is empty
// when no display was named.
bool SdlShellBackend::StartVideo()
{
    // Touches and the mouse are told apart by the shell; SDL must not make one from the other.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // Quit signals belong to the shell (QuitSignals.h), not to SDL.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (EnvironmentSet("SDL_VIDEODRIVER"))
    {
        // The user chose the driver: SDL's own answer stands.
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        {
            m_Error = std::string("SDL video could not start: ") + SDL_GetError();
            return false;
        }
        m_VideoStarted = true;
        return true;
    }
    // The display the environment names is tried first; when it cannot be opened the offscreen
    // driver takes over and the reason is kept for the player to tell.
    std::string failures;
    // Order matters: in a session that sets both variables, Wayland is tried first and X11 only
    // when that fails.
    const struct
    {
        const char* variable;
        const char* driver;
    } displays[] = {{"WAYLAND_DISPLAY", "wayland"}, {"DISPLAY", "x11"}};
    for (const auto& display : displays)
    {
        if (!EnvironmentSet(display.variable))
            continue;
        // Naming a single driver keeps SDL from moving on to another by itself, so the error noted
        // below belongs to this display.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, display.driver);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0)
        {
            m_VideoStarted = true;
            return true;
        }
        // Named as the player was given it: a run as root in a user's home hands the library a descriptor.
        std::string given;
        // getenv cannot return null here, since EnvironmentSet has just found the variable.
        if (!GivenEnvironmentText(display.variable, given))
            given = std::getenv(display.variable);
        failures += std::string(failures.empty() ? "" : "; ") + display.variable + "=" + given + " could not be opened (" +
                    SDL_GetError() + ")";
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
    {
        m_Error = std::string("SDL video could not start: ") + SDL_GetError();
        // The displays' failures go in front, so the message tells why offscreen was needed at
        // all.
        if (!failures.empty())
            m_Error = failures + "; " + m_Error;
        return false;
    }
    m_DisplayFallback = failures;
    m_VideoStarted = true;
    return true;
}

// Before video has started the driver name is empty, so the answer is false.
bool SdlShellBackend::IsOffscreen() const
{
    const std::string driver = VideoDriver();
    return driver == "offscreen" || driver == "dummy";
}

void SdlShellBackend::CloseWindow()
{
    if (m_Window == nullptr)
        return;
    // Must come before the window is destroyed: releasing the context still uses the window
    // handle.
    DestroyGLContext();
    SDL_DestroyWindow(AsWindow(m_Window));
    m_Window = nullptr;
}

void SdlShellBackend::HideWindow()
{
    if (m_Window != nullptr)
        SDL_HideWindow(AsWindow(m_Window));
}

bool SdlShellBackend::CreateGLContext(int majorVersion)
{
    if (m_Window == nullptr)
    {
        m_Error = "no window for an OpenGL ES context";
        return false;
    }
    // The old context goes before the new one is tried, so after a failure there is none at all.
    // OpenWindow asked for version 3.0; the attributes are set again here because a caller may
    // want another version, and SDL reads them when the context is created.
    DestroyGLContext();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, majorVersion);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    m_Context = SDL_GL_CreateContext(AsWindow(m_Window));
    if (m_Context == nullptr)
    {
        m_Error = "no OpenGL ES " + std::to_string(majorVersion) + " context: " + SDL_GetError();
        return false;
    }
    SDL_GL_MakeCurrent(AsWindow(m_Window), static_cast<SDL_GLContext>(m_Context));
    // The shell paces frames itself; a swap must not wait for the display as well.
    SDL_GL_SetSwapInterval(0);
    return true;
}

void SdlShellBackend::DestroyGLContext()
{
    if (m_Context == nullptr)
        return;
    // Detached from the thread first, so the context is not current when it is deleted.
    SDL_GL_MakeCurrent(AsWindow(m_Window), nullptr);
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(m_Context));
    m_Context = nullptr;
}

// An existing context is taken whatever apiLevel says. Only when one has to be made does the level
// count, 3 and above giving ES 3 and anything lower ES 2.
bool SdlShellBackend::CreateMainContext(int apiLevel)
{
    // The window's context, made at launch, is the main one; a context is made only when none exists.
    if (m_Context == nullptr && !CreateGLContext(apiLevel >= 3 ? 3 : 2))
        return false;
    return MakeMainContextCurrent();
}

bool SdlShellBackend::MakeMainContextCurrent()
{
    if (m_Context == nullptr || m_Window == nullptr)
        return false;
    if (SDL_GL_MakeCurrent(AsWindow(m_Window), static_cast<SDL_GLContext>(m_Context)) != 0)
    {
        m_Error = SDL_GetError();
        return false;
    }
    return true;
}

void SdlShellBackend::ClearCurrentContext()
{
    if (m_Window != nullptr)
        SDL_GL_MakeCurrent(AsWindow(m_Window), nullptr);
}

void* SdlShellBackend::CurrentContext() { return m_VideoStarted ? SDL_GL_GetCurrentContext() : nullptr; }

// Null without a context. ClearSurface, ContextDescription and ReadPixel rely on that as their
// only test, and their GL calls then act on whichever context is current on the thread.
void* SdlShellBackend::ProcAddress(const char* name)
{
    return m_Context != nullptr ? SDL_GL_GetProcAddress(name) : nullptr;
}

void SdlShellBackend::ClearSurface(float red, float green, float blue, float alpha)
{
    auto clearColor = reinterpret_cast<ClearColorFunc>(ProcAddress("glClearColor"));
    auto clear = reinterpret_cast<ClearFunc>(ProcAddress("glClear"));
    if (clearColor == nullptr || clear == nullptr)
        return;
    // The clear colour stays set in GL afterwards, and a scissor box or colour mask left on by
    // earlier drawing limits what is cleared.
    clearColor(red, green, blue, alpha);
    clear(kGLColorBufferBit);
}

void SdlShellBackend::SwapBuffers()
{
    if (m_Context != nullptr)
        SDL_GL_SwapWindow(AsWindow(m_Window));
}

void SdlShellBackend::DrawableSize(int* width, int* height)
{
    *width = 0;
    *height = 0;
    if (m_Window != nullptr)
        SDL_GL_GetDrawableSize(AsWindow(m_Window), width, height);
}

// Gives "version | renderer", or the version alone when GL names no renderer; empty without a
// context.
std::string SdlShellBackend::ContextDescription()
{
    auto getString = reinterpret_cast<GetStringFunc>(ProcAddress("glGetString"));
    if (getString == nullptr)
        return std::string();
    const unsigned char* version = getString(kGLVersion);
    const unsigned char* renderer = getString(kGLRenderer);
    std::string text = version != nullptr ? reinterpret_cast<const char*>(version) : "";
    if (renderer != nullptr)
        text += std::string(" | ") + reinterpret_cast<const char*>(renderer);
    return text;
}

// GL counts y from the bottom row, so y = 0 is the lowest line of the picture. Read before
// SwapBuffers, as the back buffer's contents are not defined after a swap. True means that the
// read was issued; GL errors are not looked at.
bool SdlShellBackend::ReadPixel(int x, int y, uint8_t rgba[4])
{
    auto readPixels = reinterpret_cast<ReadPixelsFunc>(ProcAddress("glReadPixels"));
    if (readPixels == nullptr)
        return false;
    readPixels(x, y, 1, 1, kGLRGBA, kGLUnsignedByte, rgba);
    return true;
}

const char* SdlShellBackend::VideoDriver() const
{
    const char* driver = m_VideoStarted ? SDL_GetCurrentVideoDriver() : nullptr;
    return driver != nullptr ? driver : "";
}

// Seconds from an arbitrary start: only differences between two calls mean anything.
double SdlShellBackend::Now()
{
    return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
}

double SdlShellBackend::RefreshRate()
{
    SDL_DisplayMode mode;
    // SDL answers with a negative index when it cannot tell the window's display; the default rate
    // is used then.
    int display = m_Window != nullptr ? SDL_GetWindowDisplayIndex(AsWindow(m_Window)) : 0;
    if (m_VideoStarted && display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
        return mode.refresh_rate;
    return 60.0; // the offscreen driver reports no rate
}

void SdlShellBackend::WaitForRefresh()
{
    double period = 1.0 / RefreshRate();
    double now = Now();
    // A late frame does not make the following refreshes come faster: ticks never pile up.
    if (m_NextRefresh < now - period)
        m_NextRefresh = now;
    double wait = m_NextRefresh - now;
    // Cut to whole milliseconds, so 7.9 sleeps for 7. The error does not add up, because the next
    // tick is counted from the last one and not from the time of waking.
    if (wait > 0.0)
        SDL_Delay(static_cast<Uint32>(wait * 1000.0));
    m_NextRefresh += period;
}

void SdlShellBackend::SetScreenSleepAllowed(bool allowed)
{
    // A wish made before video has started is dropped, not remembered.
    if (!m_VideoStarted)
        return;
    if (allowed)
        SDL_EnableScreenSaver();
    else
        SDL_DisableScreenSaver();
}

void SdlShellBackend::StartTextInput()
{
    if (m_VideoStarted)
        SDL_StartTextInput();
}

void SdlShellBackend::StopTextInput()
{
    if (m_VideoStarted)
        SDL_StopTextInput();
}

// Passes over events the shell does not use and goes on to the next one, so false means that the
// queue is empty, not that one event was of no interest.
bool SdlShellBackend::PollEvent(ShellEvent& event)
{
    if (!m_VideoStarted)
        return false;
    SDL_Event sdlEvent;
    while (SDL_PollEvent(&sdlEvent) == 1)
        if (ConvertEvent(&sdlEvent, event))
            return true;
    return false;
}

// Clears event before anything else, so when the answer is false its earlier contents are gone and
// what it holds has no meaning.
bool SdlShellBackend::ConvertEvent(const void* raw, ShellEvent& event)
{
    const SDL_Event& e = *static_cast<const SDL_Event*>(raw);
    event = ShellEvent();
    // The time of conversion, not the time at which SDL queued the event.
    event.timestamp = Now();
    int drawableWidth = 0, drawableHeight = 0, windowWidth = 0, windowHeight = 0;
    DrawableSize(&drawableWidth, &drawableHeight);
    if (m_Window != nullptr)
        SDL_GetWindowSize(AsWindow(m_Window), &windowWidth, &windowHeight);
    // Mouse positions come in window coordinates, which differ from pixels on high-density screens.
    float pixelsPerX = windowWidth > 0 ? static_cast<float>(drawableWidth) / windowWidth : 1.0f;
    // A window 800 units wide with 1600 pixels gives a factor of 2, so a mouse at 100 is reported
    // at pixel 200. Without a window, or with one of no size, the factor is 1 and no division by
    // zero occurs.
    float pixelsPerY = windowHeight > 0 ? static_cast<float>(drawableHeight) / windowHeight : 1.0f;

    switch (e.type)
    {
        case SDL_QUIT: event.type = ShellEvent::kQuit; return true;
        case SDL_APP_TERMINATING: event.type = ShellEvent::kQuit; return true;
        case SDL_APP_LOWMEMORY: event.type = ShellEvent::kLowMemory; return true;
        case SDL_APP_WILLENTERBACKGROUND: event.type = ShellEvent::kWillEnterBackground; return true;
        case SDL_APP_DIDENTERBACKGROUND: event.type = ShellEvent::kDidEnterBackground; return true;
        case SDL_APP_WILLENTERFOREGROUND: event.type = ShellEvent::kWillEnterForeground; return true;
        case SDL_APP_DIDENTERFOREGROUND: event.type = ShellEvent::kDidEnterForeground; return true;
        case SDL_WINDOWEVENT:
            switch (e.window.event)
            {
                case SDL_WINDOWEVENT_FOCUS_GAINED: event.type = ShellEvent::kFocusGained; return true;
                case SDL_WINDOWEVENT_FOCUS_LOST: event.type = ShellEvent::kFocusLost; return true;
                case SDL_WINDOWEVENT_MINIMIZED: event.type = ShellEvent::kMinimized; return true;
                case SDL_WINDOWEVENT_RESTORED: event.type = ShellEvent::kRestored; return true;
                // SDL may also send SDL_QUIT when its last window is closed, so a single click can
                // bring kQuit twice.
                case SDL_WINDOWEVENT_CLOSE: event.type = ShellEvent::kQuit; return true;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    event.type = ShellEvent::kResized;
                    // Pixels, not window units, in line with the mouse and touch positions below.
                    event.width = drawableWidth;
                    event.height = drawableHeight;
                    return true;
                default: return false;
            }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            // A touch that SDL made up from the mouse would count the same press twice; this backs
            // up the hints set in StartVideo, as the SDL_TOUCH_MOUSEID tests do for the mouse.
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID)
                return false;
            event.type = e.type == SDL_FINGERDOWN ? ShellEvent::kTouchDown
                       : e.type == SDL_FINGERUP   ? ShellEvent::kTouchUp
                                                  : ShellEvent::kTouchMove;
            event.finger = static_cast<int64_t>(e.tfinger.fingerId);
            // SDL gives touches as fractions of the window, so they are scaled by the pixel size
            // directly: 0.25 of 1600 pixels is 400.
            event.x = e.tfinger.x * drawableWidth;
            event.y = e.tfinger.y * drawableHeight;
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID)
                return false;
            event.type = e.type == SDL_MOUSEBUTTONDOWN ? ShellEvent::kMouseDown : ShellEvent::kMouseUp;
            event.button = e.button.button;
            event.x = e.button.x * pixelsPerX;
            event.y = e.button.y * pixelsPerY;
            return true;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID)
                return false;
            event.type = ShellEvent::kMouseMove;
            event.x = e.motion.x * pixelsPerX;
            event.y = e.motion.y * pixelsPerY;
            return true;
        case SDL_TEXTINPUT:
            event.type = ShellEvent::kTextInput;
            // SDL sends UTF-8, so one character may take several bytes.
            event.text = e.text.text;
            return true;
        case SDL_KEYDOWN:
            // While text is typed, a key belongs to the text: only the keys that edit it are sent, and
            // the characters come as SDL_TEXTINPUT.
            if (SDL_IsTextInputActive() == SDL_TRUE)
            {
                // This branch comes ahead of the repeat test below, so a held backspace goes on
                // deleting.
                switch (e.key.keysym.sym)
                {
                    case SDLK_RETURN:
                    case SDLK_KP_ENTER: event.key = kShellKeyReturn; break;
                    case SDLK_ESCAPE: event.key = kShellKeyEscape; break;
                    case SDLK_BACKSPACE: event.key = kShellKeyBackspace; break;
                    default: return false;
                }
                event.type = ShellEvent::kKeyDown;
                return true;
            }
            // The system's key repeat is filtered out: a held key gives one kHardwareKeyDown until
            // it is released.
            if (e.key.repeat != 0)
                return false;
            event.key = SdlKeyToShellKeyCode(e.key.keysym.sym);
            if (event.key == kShellKeyCodeNone)
                return false;
            event.type = ShellEvent::kHardwareKeyDown;
            return true;
        case SDL_KEYUP:
            // Always sent: a key that went down before typing started must come up again.
            event.key = SdlKeyToShellKeyCode(e.key.keysym.sym);
            if (event.key == kShellKeyCodeNone)
                return false;
            event.type = ShellEvent::kHardwareKeyUp;
            return true;
        default: return false;
    }
}
