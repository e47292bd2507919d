#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdlib>
#include <string>

#include "Classes/QuarnAppController.h"
#include "Platform/Shell/GLESContextBridge.h"
#include "Platform/Shell/ScriptedShellBackend.h"
#include "Platform/Shell/ShellApplication.h"
#include "Platform/ShellSDL/SdlShellBackend.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Files/CommandLine.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

// The player's start-up over the real window system: the window's OpenGL ES context carries the
// GLES device, frames go through it and present by swapping the window, and termination ends it.
TEST(PlayerGraphics, LaunchStartsTheGLESDeviceOnTheWindowContext)
{
    const char* arguments[] = {"player", "-batchmode"};
    const int savedCount = GetCommandLineArgumentCount();
    const char* const* savedArguments = GetCommandLineArguments();
    SetupCommandLine(2, arguments);
    GetGraphicsCaps().Reset();

    SdlShellBackend backend;
    QuarnAppController controller;
    ShellApplication application(backend, controller);
    application.SetMaxFrames(2);
    if (!application.Launch())
    {
        SetupCommandLine(savedCount, savedArguments);
        const char* require = std::getenv("QUARN_REQUIRE_GL");
        if (require != nullptr && std::string(require) == "1")
            FAIL() << "QUARN_REQUIRE_GL=1 but no OpenGL ES through SDL: " << application.LastError();
        GTEST_SKIP() << "this machine has no OpenGL ES through SDL: " << application.LastError();
    }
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

namespace
{
// A window system whose GL contexts cannot carry a device.
class NoContextBackend : public ScriptedShellBackend, public GLESContextProvider
{
public:
    bool CreateMainContext(int) override { return false; }
    bool MakeMainContextCurrent() override { return false; }
    void ClearCurrentContext() override {}
    void* CurrentContext() override { return nullptr; }
    void* MainContext() override { return nullptr; }
    void* GetProcAddress(const char*) override { return nullptr; }
    void Present() override {}
    const char* LastError() override { return "no context for the device"; }
};

std::string g_PlayerConsole;
int CapturePlayerConsole(int, const char* format, va_list args)
{
    g_PlayerConsole += FormatToStringV(format, args);
    return 0;
}
} // namespace

TEST(PlayerGraphics, NoDeviceEndsThePlayerWithTheStartUpFailure)
{
    NoContextBackend backend;
    QuarnAppController controller;
    ShellApplication application(backend, controller);
    g_PlayerConsole.clear();
    SetPrintHook(&CapturePlayerConsole);
    ASSERT_TRUE(application.Launch());
    SetPrintHook(nullptr);
    EXPECT_TRUE(controller.GraphicsDeviceFailed());
    EXPECT_NE(g_PlayerConsole.find("   gfx device intialization failed\n"), std::string::npos) << g_PlayerConsole;
    EXPECT_EQ(GetGfxDevicePtr(), nullptr);
    EXPECT_EQ(GetGLESContextProvider(), nullptr);
    EXPECT_FALSE(application.Step());
    EXPECT_EQ(controller.GetRepaintCount(), 0);
    RegisterApiGfxDeviceCreator(kGfxApiFamilyGLES, nullptr);
    SetSelectedRenderingApi(0);
}
