#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <png.h>

#include "Classes/ShellEngine.h"
#include "Classes/UI/FullScreenMovie.h"
#include "Classes/UI/OrientationSupport.h"
#include "Classes/Quarn/DisplayManager.h"
#include "Classes/Quarn/ShellRenderingGlue.h"
#include "Classes/QuarnAppController.h"
#include "Classes/UI/KeyboardDelegate.h"
#include "Classes/UI/QuarnView.h"
#include "Classes/UI/SplashScreen.h"
#include "Classes/UI/ViewHandling.h"
#include "Platform/Shell/PlatformQueries.h"
#include "Platform/Shell/GLESContextBridge.h"
#include "Platform/Shell/OnScreenKeyboard.h"
#include "Platform/Shell/ShellApplication.h"
#include "Platform/Shell/ShellPaths.h"
#include "Platform/Shell/ShellSettings.h"
#include "Platform/Shell/SystemKeyboard.h"
#include "Platform/ShellSDL/SdlShellBackend.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Tests/Shell/Video/MovieWriter.h"
#include "Runtime/Graphics/ScreenManagerIPhone.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/GLES/GlesShellSurfaces.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Input/ShellTouchInput.h"
#include "Runtime/Player/Screenshot.h"
#include "PlayerScenario.h"
#include "Tests/Support/GLTestSkip.h"
#include "Tests/Support/MesaContext.h"
#include "Tests/Support/TemporaryFolder.h"

namespace
{
// The child's start: the OpenGL ES device registered and a 64 x 32 screen at a scale of 1.
void PlayerViewsPrepareChild()
{
    playerscenario::PrepareChild();
    RegisterGfxDeviceGLES();
    ScreenSettings small = GetScreenSettings();
    small.width = 64;
    small.height = 32;
    small.scale = 1.0f;
    SetScreenSettings(small);
}
} // namespace

// A script's movie colour: opaque black.
constexpr uint8_t kPlayerViewsMovieColour[4] = {0, 0, 0, 255};

// The player over the real window system (offscreen without a display), started from a written data
// folder: at the first activation its window is shown through the main view and the main display's
// surface, the device draws into that surface, and every frame is the controller's clear. Runs in a
// child process, as every player start does.
TEST(PlayerViewsDeathTest, TheWindowShowsAClearedFrameThroughTheMainView)
{
    if (const std::string missing = ProbeMesaContext(); !missing.empty())
    {
        QUARN_END_TEST_WITHOUT_GLES(missing);
    }
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            PlayerViewsPrepareChild();

            std::string failures;
            auto check = [&failures](bool ok, const char* what) {
                if (!ok)
                    failures += std::string(" ") + what;
            };
            SdlShellBackend backend;
            const std::string bundle = playerscenario::WriteBundle(nullptr, false);
            QuarnAppController controller(bundle);
            ShellApplication application(backend, controller);
            ShellTouchInput touches;
            application.SetTouchSink(&touches);
            if (!application.Launch())
                playerscenario::End(std::string("no launch: ") + application.LastError());
            ViewHandling* views = GetViewHandling();
            if (views == nullptr)
                playerscenario::End("no views at launch");
            check(application.GetTouchSink() == views->quarnView(), "touch-sink");
            application.Step(); // the first activation starts graphics and the first scene
            check(views->engineStarted, "engine-started");
            DisplayConnection* main = DisplayManager::Instance().mainDisplay();
            if (main == nullptr || main->surfaceGLES() == nullptr)
                playerscenario::End("no main display surface");
            check(main->view() == views->quarnView(), "main-view");
            check(main->window() == views->window(), "main-window");
            check(views->quarnView()->layer() == backend.MainWindowDrawable(), "drawable");
            check(views->window()->rootViewController() == views->rootController(), "root-controller");
            check(HasGLESSurfaceBridge(), "bridge");
            QuarnDisplaySurfaceGLES* surface = main->surfaceGLES();
            check(surface->systemFramebuffer != 0u, "system-framebuffer");
            check(surface->systemWidth == 64u && surface->systemHeight == 32u, "system-size");
            check(surface->context == backend.MainContext(), "window-context");
            // The engine's screen manager is the phone's, fed by the main view and its surface, and the
            // views follow the device when the allowed orientations change.
            check(dynamic_cast<ScreenManagerIPhone*>(GetScreenManagerPtr()) != nullptr, "screen-manager");
            check(GetScreenManager().GetWidth() == 64 && GetScreenManager().GetHeight() == 32, "screen-size");
            check(GetAutorotationRecheck() == &AttemptDeviceRotation, "autorotation-recheck");

            auto* device = dynamic_cast<GfxDeviceGLES*>(GetGfxDevicePtr());
            if (device == nullptr)
                playerscenario::End("no OpenGL ES device");
            for (int frame = 0; frame < 3; ++frame)
            {
                application.Step();
                uint8_t pixel[4] = {};
                BindFramebufferCached(1, surface->systemFramebuffer);
                device->GetApi().gl.ReadPixels(7, 7, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
                check(std::abs(pixel[0] - 20) <= 1 && std::abs(pixel[1] - 26) <= 1 && std::abs(pixel[2] - 41) <= 1,
                      "clear-colour");
            }
            check(controller.GetRepaintCount() >= 1, "repaints");
            // Scripts' full-screen movies reach the shell's player and show over the paused game (a
            // green movie, aspect fit in the middle of the window); resigning active ends one.
            TestMovieRecipe green;
            green.colors.assign(20, {0, 255, 0});
            std::string movieError;
            check(MakeFolders(bundle + "/Data/Raw") && WriteTestMovie(bundle + "/Data/Raw/intro.ogv", green, movieError),
                  "movie-written");
            // Relative movie paths are looked up in the application bundle (this run's written one).
            SetBundlePath(bundle);
            PlayFullScreenMovie("intro.ogv", kPlayerViewsMovieColour, 2, 1);
            check(CurrentFullScreenMovie() != nullptr, "movie-player-installed");
            bool movieShown = false;
            for (int step = 0; step < 400 && !movieShown; ++step)
            {
                application.Step();
                uint8_t pixel[4] = {};
                BindFramebufferCached(1, surface->systemFramebuffer);
                device->GetApi().gl.ReadPixels(32, 16, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
                movieShown = pixel[0] < 40 && pixel[1] > 200 && pixel[2] < 40;
                if (!movieShown)
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            check(movieShown, "movie-shown");
            check(ShellIsPaused(), "paused-for-movie");
            application.ResignActive();
            check(CurrentFullScreenMovie() == nullptr, "movie-ended-on-resign");
            application.BecomeActive();
            application.Terminate();
            check(GetViewHandling() == nullptr, "views-ended");
            check(!DisplayManager::Exists(), "displays-ended");
            check(!HasGLESSurfaceBridge(), "bridge-removed");
            check(application.GetTouchSink() == &touches, "touch-sink-restored");
            check(GetScreenManagerPtr() == nullptr, "screen-manager-ended");
            check(GetAutorotationRecheck() == nullptr, "recheck-removed");
            std::fprintf(stderr, "failures:%s\n", failures.c_str());
            playerscenario::End("done");
        },
        ::testing::ExitedWithCode(0), "failures:\nscenario: done\n");
}

// The same player: the splash is up from launch until the game shows, the keyboard delegate exists
// from launch, a keyboard a script opens shows at the next frame, and a requested screenshot is taken
// by the main surface's present step and written as the frame's colour, plainly and super-sized.
TEST(PlayerViewsDeathTest, ThePresentStepTakesScreenshotsAndTheFramePumpShowsTheKeyboard)
{
    if (const std::string missing = ProbeMesaContext(); !missing.empty())
    {
        QUARN_END_TEST_WITHOUT_GLES(missing);
    }
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            PlayerViewsPrepareChild();
            // Removed before the child ends: End leaves without unwinding.
            auto documents = std::make_unique<TemporaryFolder>("player-shots");
            SetApplicationDataFolder(documents->Path());

            std::string failures;
            auto check = [&failures](bool ok, const char* what) {
                if (!ok)
                    failures += std::string(" ") + what;
            };
            SdlShellBackend backend;
            QuarnAppController controller(playerscenario::WriteBundle(nullptr, false));
            ShellApplication application(backend, controller);
            if (!application.Launch())
                playerscenario::End(std::string("no launch: ") + application.LastError());
            check(SplashScreen::Instance() != nullptr, "splash-at-launch");
            check(KeyboardDelegate::Existing() != nullptr, "keyboard-delegate");
            application.Step();
            check(SplashScreen::Instance() == nullptr, "splash-gone");

            // A keyboard opened as a script opens one: shown by the next frame.
            ConfigureKeyboard(0, true, false, false, false, "name", "");
            SetKeyboardShowPending();
            check(!IsSystemKeyboardShown(), "keyboard-not-yet");
            // The display link repaints every second refresh: two steps are one frame.
            auto frame = [&application] {
                application.Step();
                application.Step();
            };
            frame();
            check(IsSystemKeyboardShown(), "keyboard-shown");
            HideKeyboard();

            check(RequestScreenshot("frame.png", 0), "request");
            frame();
            check(!IsScreenshotPending(), "taken");
            check(RequestScreenshot("big.png", 2), "request-big");
            frame();
            check(!IsScreenshotPending(), "taken-big");
            WaitForScreenshotWriter();
            for (const char* name : {"frame.png", "big.png"})
            {
                png_image image{};
                image.version = PNG_IMAGE_VERSION;
                const std::string path = std::string(DocumentsDirectory()) + "/" + name;
                if (!png_image_begin_read_from_file(&image, path.c_str()))
                {
                    check(false, name);
                    continue;
                }
                image.format = PNG_FORMAT_RGB;
                std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
                check(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) != 0, "decoded");
                const int scale = std::string(name) == "big.png" ? 2 : 1;
                check(image.width == 64u * scale && image.height == 32u * scale, "screenshot-size");
                // Every pixel the controller's clear colour.
                bool cleared = true;
                for (size_t i = 0; i + 2 < rgb.size(); i += 3)
                    cleared = cleared && std::abs(rgb[i] - 20) <= 1 && std::abs(rgb[i + 1] - 26) <= 1 && std::abs(rgb[i + 2] - 41) <= 1;
                check(cleared, "screenshot-colour");
            }
            application.Terminate();
            documents.reset();
            std::fprintf(stderr, "failures:%s\n", failures.c_str());
            playerscenario::End("done");
        },
        ::testing::ExitedWithCode(0), "failures:\nscenario: done\n");
}
