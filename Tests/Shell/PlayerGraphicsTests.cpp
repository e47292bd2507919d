#include <gtest/gtest.h>

#include "Classes/QuarnAppController.h"
#include "Platform/Shell/GLESContextBridge.h"
#include "Platform/Shell/ShellApplication.h"
#include "Platform/ShellSDL/SdlShellBackend.h"
#include "Runtime/Files/CommandLine.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

// The player's start-up over the real window system: the window's OpenGL ES context carries the
// GLES device, frames go through it and present by swapping the window, and termination ends it.
TEST(PlayerGraphics, LaunchStartsTheGLESDeviceOnTheWindowContext)
{
    {
        SdlShellBackend probe;
        ShellWindowParams params;
        if (!probe.OpenWindow(params) || !(probe.CreateGLContext(3) || probe.CreateGLContext(2)))
            GTEST_SKIP() << "this machine has no OpenGL ES through SDL: " << probe.LastError();
        probe.CloseWindow();
    }
    const char* arguments[] = {"player", "-batchmode"};
    const int savedCount = GetCommandLineArgumentCount();
    const char* const* savedArguments = GetCommandLineArguments();
    SetupCommandLine(2, arguments);
    GetGraphicsCaps().Reset();

    SdlShellBackend backend;
    QuarnAppController controller;
    ShellApplication application(backend, controller);
    application.SetMaxFrames(2);
    ASSERT_TRUE(application.Launch());
    EXPECT_FALSE(controller.GraphicsDeviceFailed());
    GfxDeviceGLES* device = dynamic_cast<GfxDeviceGLES*>(GetGfxDevicePtr());
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(GetGLESContextProvider(), static_cast<GLESContextProvider*>(&backend));
    EXPECT_EQ(ShellContextGLES(), backend.MainContext());
    EXPECT_EQ(device->GetRenderer(), application.GetGLVersion() >= 3 ? kGfxRendererOpenGLES3x : kGfxRendererOpenGLES20);

    while (application.Step())
    {
    }
    EXPECT_EQ(controller.GetRepaintCount(), 2);
    EXPECT_EQ(GetGfxDevicePtr(), nullptr);
    EXPECT_EQ(GetGLESContextProvider(), nullptr);

    RegisterApiGfxDeviceCreator(kGfxApiFamilyGLES, nullptr);
    SetSelectedRenderingApi(0);
    GetGraphicsCaps().Reset();
    SetupCommandLine(savedCount, savedArguments);
}
