/*
 * Checks which GL calls the display surfaces make on an OpenGL ES 2 device, by searching the call
 * log of a fake GL instead of reading pixels. A test hands Start the extension list its device
 * shall report, rebuilds the main surface with the parameters under test, clears the log and
 * presents, so that the later counts cover the present alone. The context provider, selected API,
 * current device and capability records are process-wide, which is why TearDown puts them back to
 * empty or default values.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Classes/Quarn/DisplayManager.h"
#include "Classes/Quarn/DisplaySurfaceGLES.h"
#include "Classes/UI/QuarnView.h"
#include "Platform/Shell/GLESContextBridge.h"
#include "Platform/Shell/ScriptedShellBackend.h"
#include "Platform/Shell/ShellScreenEvents.h"
#include "Platform/Shell/ShellSettings.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Tests/Shell/ScriptedScreenTestSupport.h"
#include "Tests/Support/FakeGL.h"

namespace
{
// Contexts are keys; the fake GL is the process's GL while it lives.
class SurfaceCallsContext : public GLESContextProvider
{
public:
    bool CreateMainContext(int) override
    {
        current = &m_Main;
        return true;
    }
    bool MakeMainContextCurrent() override
    {
        current = &m_Main;
        return true;
    }
    void ClearCurrentContext() override { current = nullptr; }
    void* CurrentContext() override { return current; }
    void* MainContext() override { return &m_Main; }
    void* GetProcAddress(const char*) override { return nullptr; }
    void Present() override {}
    const char* LastError() override { return ""; }
    // Either null or the address of m_Main, as the calls above last left it.
    void* current = nullptr;

private:
    // Only the address is used, as a non-null key for the main context; the value is never read.
    int m_Main = 0;
};

// An OpenGL ES 2 device on the fake GL with the extensions given, and the main display over a
// scripted 64x32 window.
class SurfaceCallsTest : public ::testing::Test
{
protected:
    // Has to run before a test touches device or main, which are null until then. The fake's
    // version and extensions are filled in before the device initialises against them, and the
    // displays come last, once a device is current.
    void Start(const std::vector<std::string>& extensions)
    {
        fake.version = "OpenGL ES 2.0 Fake";
        fake.majorVersion = 2;
        fake.extensions = extensions;
        m_Screen = StartScriptedTestScreen(backend, 64, 32);
        // Drops what an earlier device left in the capabilities, so that this one starts from the
        // defaults.
        GetGraphicsCaps().Reset();
        SetGLESContextProvider(&context);
        SetSelectedRenderingApi(kShellRenderingApiGLES2);
        device = std::make_unique<GfxDeviceGLES>();
        ASSERT_TRUE(device->Init(1, 5));
        SetGfxDevice(device.get());
        InitRenderingGLES();
        main = &StartScriptedTestDisplays(backend, view, 64, 32);
    }
    // The display manager goes first, while the device and the context provider still exist, and
    // the provider is withdrawn only after the device is destroyed.
    void TearDown() override
    {
        DisplayManager::Destroy();
        view.reset();
        DestroyScreenBlitTexture();
        SetGfxDevice(nullptr);
        device.reset();
        SetGLESContextProvider(nullptr);
        SetSelectedRenderingApi(0);
        GetGraphicsCaps().Reset();
        EndScriptedTestScreen(m_Screen);
        GetDisplaySurfaceCaps() = DisplaySurfaceCaps();
    }

    // Counts the logged calls that contain the text anywhere, in the name or in the arguments.
    // "glInvalidateFramebuffer(0x8D40, 0x8D00, 0x8D20)" counts once for "Invalidate" and once for
    // "0x8D20".
    int CallsWith(const std::string& part) const
    {
        return static_cast<int>(std::count_if(fake.calls.begin(), fake.calls.end(),
                                              [&part](const std::string& call) { return call.find(part) != std::string::npos; }));
    }

    // Declared first and so destroyed last, after the device and the view.
    FakeGL fake;
    SurfaceCallsContext context;
    ScriptedShellBackend backend;
    std::unique_ptr<GfxDeviceGLES> device;
    std::unique_ptr<QuarnView> view;
    DisplayConnection* main = nullptr;

private:
    ScreenSettings m_Screen;
};
} // namespace

TEST_F(SurfaceCallsTest, PlainES2HasNoDiscardsNoStencilAndNoMultisampling)
{
    Start({});
    const DisplaySurfaceCaps& caps = GetDisplaySurfaceCaps();
    // The combined condition is false only when all three capabilities are missing.
    EXPECT_FALSE(caps.supportsDiscard || caps.supportsMSAA || caps.supportsPackedDepthStencil);
    RenderingSurfaceParams params;
    // Four samples are asked for on a device that cannot multisample; the surface must store 0 and
    // not the 4 requested.
    params.sampleCount = 4;
    params.renderWidth = 32;
    params.renderHeight = 16;
    main->recreateSurface(params);
    QuarnDisplaySurfaceGLES& surface = *main->surfaceGLES();
    EXPECT_EQ(surface.sampleCount, 0);
    EXPECT_EQ(surface.msaaFramebuffer, 0u);
    EXPECT_EQ(surface.depthFormat, static_cast<uint32_t>(GL_DEPTH_COMPONENT24_OES));
    EXPECT_EQ(CallsWith("0x8D20"), 0) << "no stencil attachment"; // GL_STENCIL_ATTACHMENT
    // The stencil count above covers start-up and rebuild; from here the log holds only the
    // present.
    fake.ClearCalls();
    main->present();
    EXPECT_EQ(CallsWith("Invalidate"), 0);
    EXPECT_EQ(CallsWith("Discard"), 0);
    EXPECT_EQ(CallsWith("unimplemented"), 0);
}

TEST_F(SurfaceCallsTest, ES2ExtensionsResolveWithTheAppleCallAndDiscard)
{
    Start({"GL_EXT_discard_framebuffer", "GL_APPLE_framebuffer_multisample", "GL_OES_packed_depth_stencil"});
    const DisplaySurfaceCaps& caps = GetDisplaySurfaceCaps();
    EXPECT_TRUE(caps.supportsDiscard && caps.supportsMSAA && caps.supportsPackedDepthStencil);
    RenderingSurfaceParams params;
    params.sampleCount = 4;
    main->recreateSurface(params);
    QuarnDisplaySurfaceGLES& surface = *main->surfaceGLES();
    EXPECT_NE(surface.msaaFramebuffer, 0u);
    EXPECT_EQ(surface.depthFormat, static_cast<uint32_t>(GL_DEPTH24_STENCIL8_OES));
    fake.ClearCalls();
    main->present();
    // The resolve goes through the extension's own entry point, exactly once, and no framebuffer
    // blit is issued.
    EXPECT_EQ(CallsWith("glResolveMultisampleFramebufferAPPLE"), 1);
    EXPECT_EQ(CallsWith("glBlitFramebuffer"), 0);
    // Depth and stencil of the multisampled framebuffer before the resolve, all three after it, and
    // depth and stencil of the system framebuffer, whose colour is shown.
    const std::vector<std::string> expected = {"glInvalidateFramebuffer(0x8CA8, 0x8D00, 0x8D20)",
                                               "glInvalidateFramebuffer(0x8CA8, 0x8CE0, 0x8D00, 0x8D20)",
                                               "glInvalidateFramebuffer(0x8D40, 0x8D00, 0x8D20)"};
    // Keeps the log's order, so comparing the whole list checks the number, the order and the
    // arguments of the discards together. The fake logs them under the glInvalidateFramebuffer
    // name here, although only the ES 2 discard extension is present.
    std::vector<std::string> discards;
    for (const std::string& call : fake.calls)
        if (call.rfind("glInvalidateFramebuffer(", 0) == 0)
            discards.push_back(call);
    EXPECT_EQ(discards, expected);
}
