/*
 * Runs SdlShellBackend against the SDL library itself: a small window is cleared and read back,
 * key events go through SDL's own queue, and an oversized window is asked for. The first two tests
 * skip where no window can be opened, and only the first also needs a context. Keys pushed with
 * SDL_PushEvent come back from PollEvent as ShellEvents, which is the translation being checked.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <cstdlib>
#include <string>
#include <vector>

#include "Platform/Shell/ShellBackend.h"
#include "Platform/ShellSDL/SdlShellBackend.h"
#include "Tests/Support/GraphicsDriverPin.h"

// The real window system: a window (offscreen when there is no display) with an OpenGL ES context
// from Mesa, cleared and read back.
TEST(SdlShellBackend, OpensAWindowWithAGLESContext)
{
    KeepGraphicsDriverLoaded();
    SdlShellBackend backend;
    ShellWindowParams params;
    params.width = 64;
    params.height = 32;
    if (!backend.OpenWindow(params))
        GTEST_SKIP() << "this machine cannot open an SDL window: " << backend.LastError();
    int version = 0;
    // Tries OpenGL ES 3 first and stops at the first context that is made; version stays 0 when
    // neither can be.
    for (int candidate : {3, 2})
        if (backend.CreateGLContext(candidate))
        {
            version = candidate;
            break;
        }
    if (version == 0)
        GTEST_SKIP() << "this machine has no OpenGL ES through SDL: " << backend.LastError();

    EXPECT_EQ(backend.ContextDescription().rfind("OpenGL ES", 0), 0u) << backend.ContextDescription();
    // A driver named in SDL_VIDEODRIVER overrides the choice, so "offscreen" is expected only when
    // that variable is unset.
    if (SdlShellBackend::NoDisplayAvailable() && std::getenv("SDL_VIDEODRIVER") == nullptr)
    {
        EXPECT_STREQ(backend.VideoDriver(), "offscreen");
    }
    int width = 0, height = 0;
    backend.DrawableSize(&width, &height);
    EXPECT_EQ(width, 64);
    EXPECT_EQ(height, 32);

    // Red and blue at full and green at zero tell the clear apart from a black or a white surface.
    // Alpha is not compared, so a surface without alpha bits passes too.
    backend.ClearSurface(1.0f, 0.0f, 1.0f, 1.0f);
    uint8_t pixel[4] = {};
    ASSERT_TRUE(backend.ReadPixel(3, 3, pixel));
    EXPECT_EQ(pixel[0], 255);
    EXPECT_EQ(pixel[1], 0);
    EXPECT_EQ(pixel[2], 255);
    backend.SwapBuffers();
    EXPECT_GT(backend.RefreshRate(), 0.0);

    ShellEvent event;
    while (backend.PollEvent(event))
    {
    }
    // With the window gone, ReadPixel must report failure.
    backend.CloseWindow();
    EXPECT_FALSE(backend.ReadPixel(0, 0, pixel));
}

// Keys from SDL: hardware keys numbered as the engine numbers them, repeats dropped; while text is
// typed a key going down is the text's (only the editing keys are sent), and releases still come.
TEST(SdlShellBackend, KeysBecomeHardwareKeysUnlessTextIsTyped)
{
    KeepGraphicsDriverLoaded();
    SdlShellBackend backend;
    ShellWindowParams params;
    params.width = 32;
    params.height = 32;
    if (!backend.OpenWindow(params))
        GTEST_SKIP() << "this machine cannot open an SDL window: " << backend.LastError();
    ShellEvent event;
    // Opening the window can queue events of its own; they are drained so that received() starts
    // from the keys sent below.
    while (backend.PollEvent(event))
    {
    }
    auto send = [&](Uint32 type, SDL_Keycode key, Uint8 repeat = 0) {
        SDL_Event sdl{};
        sdl.type = type;
        sdl.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        sdl.key.repeat = repeat;
        sdl.key.keysym.sym = key;
        sdl.key.keysym.scancode = SDL_GetScancodeFromKey(key);
        // SDL_PushEvent returns 1 only when the event was queued. A failed assertion leaves just
        // this lambda, so the later sends still run.
        ASSERT_EQ(SDL_PushEvent(&sdl), 1) << SDL_GetError();
    };
    auto received = [&] {
        std::vector<std::string> seen;
        ShellEvent e;
        while (backend.PollEvent(e))
            if (e.type == ShellEvent::kHardwareKeyDown || e.type == ShellEvent::kHardwareKeyUp || e.type == ShellEvent::kKeyDown)
                seen.push_back(std::string(e.type == ShellEvent::kHardwareKeyDown ? "+" : e.type == ShellEvent::kHardwareKeyUp ? "-" : "edit ") +
                               std::to_string(e.key));
        return seen;
    };
    send(SDL_KEYDOWN, SDLK_d);
    send(SDL_KEYDOWN, SDLK_d, 1);
    send(SDL_KEYDOWN, SDLK_LSHIFT);
    send(SDL_KEYDOWN, SDLK_LEFT);
    send(SDL_KEYDOWN, SDLK_KP_5);
    send(SDL_KEYDOWN, SDLK_F2);
    send(SDL_KEYUP, SDLK_d);
    send(SDL_KEYDOWN, SDLK_AUDIOPLAY); // no engine key
    // Eight events go in and six come out: the repeated D and the audio key are dropped. Letters
    // keep their SDL value, as D is 100 in both, while Shift, the arrow, the keypad and F2 are
    // renumbered.
    EXPECT_EQ(received(), (std::vector<std::string>{"+100", "+304", "+276", "+261", "+283", "-100"}));

    backend.StartTextInput();
    send(SDL_KEYDOWN, SDLK_a);
    send(SDL_KEYDOWN, SDLK_BACKSPACE);
    // Shift went down before text input began, so its release has to arrive or the key would seem
    // held.
    send(SDL_KEYUP, SDLK_LSHIFT);
    EXPECT_EQ(received(), (std::vector<std::string>{"edit " + std::to_string(kShellKeyBackspace), "-304"}));
    backend.StopTextInput();
    send(SDL_KEYDOWN, SDLK_a);
    EXPECT_EQ(received(), (std::vector<std::string>{"+97"}));
    backend.CloseWindow();
}

// One side over the limit is enough: 9000 exceeds 8192 while 100 is fine. There is no skip here,
// so the refusal and its message are expected even on a machine that cannot open a window.
TEST(SdlShellBackend, RefusesAWindowNoDriverShouldTry)
{
    SdlShellBackend backend;
    ShellWindowParams params;
    params.width = 9000;
    params.height = 100;
    EXPECT_FALSE(backend.OpenWindow(params));
    EXPECT_NE(std::string(backend.LastError()).find("the window (9000x100 pixels) is larger than 8192 pixels on a side"),
              std::string::npos)
        << backend.LastError();
}
