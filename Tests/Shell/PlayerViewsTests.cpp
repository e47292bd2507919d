#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Classes/Quarn/DisplayManager.h"
#include "Classes/Quarn/ShellRenderingGlue.h"
#include "Classes/QuarnAppController.h"
#include "Classes/UI/QuarnView.h"
#include "Classes/UI/ViewHandling.h"
#include "Platform/Shell/GLESContextBridge.h"
#include "Platform/Shell/ShellApplication.h"
#include "Platform/Shell/ShellSettings.h"
#include "Platform/ShellSDL/SdlShellBackend.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/GLES/GlesShellSurfaces.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Input/ShellTouchInput.h"
#include "Tests/Support/GraphicsDriverPin.h"

// The player over the real window system (offscreen without a display): its window is shown through
// the main view and the main display's surface, the device draws into that surface, and every frame
// is the controller's clear.
TEST(PlayerViews, TheWindowShowsAClearedFrameThroughTheMainView)
{
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    KeepGraphicsDriverLoaded();
    const ScreenSettings saved = GetScreenSettings();
    ScreenSettings small = saved;
    small.width = 64;
    small.height = 32;
    small.scale = 1.0f;
    SetScreenSettings(small);
    GetGraphicsCaps().Reset();

    SdlShellBackend backend;
    QuarnAppController controller;
    {
        ShellApplication application(backend, controller);
        ShellTouchInput touches;
        application.SetTouchSink(&touches);
        if (!application.Launch())
        {
            SetScreenSettings(saved);
            const char* require = std::getenv("QUARN_REQUIRE_GL");
            if (require != nullptr && std::string(require) == "1")
                FAIL() << "QUARN_REQUIRE_GL=1 but the player's window cannot start: " << application.LastError();
            GTEST_SKIP() << "this machine has no OpenGL ES window: " << application.LastError();
        }
        ASSERT_FALSE(controller.GraphicsDeviceFailed());
        ViewHandling* views = GetViewHandling();
        ASSERT_NE(views, nullptr);
        DisplayConnection* main = DisplayManager::Instance().mainDisplay();
        ASSERT_NE(main, nullptr);
        EXPECT_EQ(main->view(), views->quarnView());
        EXPECT_EQ(main->window(), views->window());
        EXPECT_EQ(views->quarnView()->layer(), backend.MainWindowDrawable());
        EXPECT_EQ(views->window()->rootViewController(), views->rootController());
        EXPECT_TRUE(views->engineStarted);
        EXPECT_TRUE(HasGLESSurfaceBridge());
        EXPECT_EQ(application.GetTouchSink(), views->quarnView()) << "the main view takes the touches";

        QuarnDisplaySurfaceGLES* surface = main->surfaceGLES();
        ASSERT_NE(surface, nullptr);
        EXPECT_NE(surface->systemFramebuffer, 0u);
        EXPECT_EQ(surface->systemWidth, 64u);
        EXPECT_EQ(surface->systemHeight, 32u);
        EXPECT_EQ(surface->context, backend.MainContext()) << "the window's own context";

        auto* device = dynamic_cast<GfxDeviceGLES*>(GetGfxDevicePtr());
        ASSERT_NE(device, nullptr);
        for (int frame = 0; frame < 3; ++frame)
        {
            ASSERT_TRUE(application.Step());
            uint8_t pixel[4] = {};
            BindFramebufferCached(1, surface->systemFramebuffer);
            device->GetApi().gl.ReadPixels(7, 7, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
            EXPECT_NEAR(pixel[0], 20, 1) << "frame " << frame;
            EXPECT_NEAR(pixel[1], 26, 1);
            EXPECT_NEAR(pixel[2], 41, 1);
        }
        EXPECT_GE(controller.GetRepaintCount(), 1);
        application.Terminate();
        EXPECT_EQ(GetViewHandling(), nullptr);
        EXPECT_FALSE(DisplayManager::Exists());
        EXPECT_FALSE(HasGLESSurfaceBridge());
        EXPECT_EQ(application.GetTouchSink(), &touches);
    }
    RegisterApiGfxDeviceCreator(kGfxApiFamilyGLES, nullptr);
    SetSelectedRenderingApi(0);
    GetGraphicsCaps().Reset();
    SetScreenSettings(saved);
    ResetScreenSizeRequests();
}
