#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdlib>
#include <string>

#include "Classes/QuarnAppController.h"
#include "Platform/Shell/GLESContextBridge.h"
#include "Platform/Shell/ScriptedShellBackend.h"
#include "Platform/Shell/ShellApplication.h"
#include "Platform/ShellEGL/EglHeadlessContext.h"
#include "Platform/ShellSDL/SdlShellBackend.h"
#include "Runtime/Core/Log.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/PlayerLifecycle/PlayerLoopHooks.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Support/GraphicsDriverPin.h"

namespace
{
// A scripted window system whose contexts are Mesa's, made headless through EGL.
class EglScriptedBackend : public ScriptedShellBackend, public GLESContextProvider
{
public:
    bool CreateMainContext(int apiLevel) override { return m_Egl.CreateMainContext(apiLevel); }
    bool MakeMainContextCurrent() override { return m_Egl.MakeMainContextCurrent(); }
    void ClearCurrentContext() override { m_Egl.ClearCurrentContext(); }
    void* CurrentContext() override { return m_Egl.CurrentContext(); }
    void* MainContext() override { return m_Egl.MainContext(); }
    void* GetProcAddress(const char* name) override { return m_Egl.GetProcAddress(name); }
    void Present() override
    {
        ++presents;
        m_Egl.Present();
    }
    const char* LastError() override { return m_Egl.LastError(); }

    int presents = 0;

private:
    EglHeadlessContext m_Egl;
};
} // namespace

// The player's start-up: a window system that offers OpenGL ES contexts carries the GLES device,
// frames go through the device and present through the window system, and termination ends it.
TEST(PlayerGraphics, LaunchStartsTheGLESDeviceOnTheWindowContext)
{
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    KeepGraphicsDriverLoaded();
    {
        EglHeadlessContext probe;
        if (!probe.CreateMainContext(3))
        {
            const char* require = std::getenv("QUARN_REQUIRE_GL");
            if (require != nullptr && std::string(require) == "1")
                FAIL() << "QUARN_REQUIRE_GL=1 but no OpenGL ES context: " << probe.LastError();
            GTEST_SKIP() << "no OpenGL ES context on this machine: " << probe.LastError();
        }
    }
    GetGraphicsCaps().Reset();

    EglScriptedBackend backend;
    QuarnAppController controller;
    ShellApplication application(backend, controller);
    application.SetMaxFrames(2);
    ASSERT_TRUE(application.Launch());
    EXPECT_FALSE(controller.GraphicsDeviceFailed());
    GfxDeviceGLES* device = dynamic_cast<GfxDeviceGLES*>(GetGfxDevicePtr());
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(GetGLESContextProvider(), static_cast<GLESContextProvider*>(&backend));
    EXPECT_EQ(ShellContextGLES(), backend.MainContext());
    EXPECT_EQ(device->GetRenderer(), kGfxRendererOpenGLES3x);
    EXPECT_EQ(GetPlayerLoopHooks().shaderDeferredReleases, &Shader::ProcessPendingChanges) << "pending shader changes run every frame";

    while (application.Step())
    {
    }
    EXPECT_EQ(controller.GetRepaintCount(), 2);
    EXPECT_EQ(backend.presents, 2);
    EXPECT_EQ(backend.GetSwapCount(), 0) << "frames present through the device, not the plain path";
    EXPECT_EQ(GetGfxDevicePtr(), nullptr);
    EXPECT_EQ(GetGLESContextProvider(), nullptr);
    EXPECT_EQ(GetPlayerLoopHooks().shaderDeferredReleases, nullptr);

    RegisterApiGfxDeviceCreator(kGfxApiFamilyGLES, nullptr);
    SetSelectedRenderingApi(0);
    GetGraphicsCaps().Reset();
}

// The window's own context is the device's main context; presenting swaps the window.
TEST(PlayerGraphics, SdlWindowContextIsTheMainContext)
{
    KeepGraphicsDriverLoaded();
    SdlShellBackend backend;
    ShellWindowParams params;
    params.width = 16;
    params.height = 16;
    if (!backend.OpenWindow(params) || !backend.CreateMainContext(3))
    {
        const char* require = std::getenv("QUARN_REQUIRE_GL");
        if (require != nullptr && std::string(require) == "1")
            FAIL() << "QUARN_REQUIRE_GL=1 but no OpenGL ES through SDL: " << backend.LastError();
        GTEST_SKIP() << "this machine has no OpenGL ES through SDL: " << backend.LastError();
    }
    void* context = backend.MainContext();
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(backend.CurrentContext(), context);
    EXPECT_TRUE(backend.CreateMainContext(3)) << "a second call adopts the same context";
    EXPECT_EQ(backend.MainContext(), context);
    EXPECT_NE(backend.GetProcAddress("glClear"), nullptr);
    backend.ClearCurrentContext();
    EXPECT_EQ(backend.CurrentContext(), nullptr);
    EXPECT_TRUE(backend.MakeMainContextCurrent());
    EXPECT_EQ(backend.CurrentContext(), context);
    backend.Present();
    backend.CloseWindow();
    EXPECT_FALSE(backend.MakeMainContextCurrent());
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
