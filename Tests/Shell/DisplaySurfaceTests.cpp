/*
 * Runs the display manager, its connections and their OpenGL ES surfaces over a scripted window
 * system. The plain fixture has no GL device and checks the bookkeeping: screen lists, hooks,
 * assertions and answers for unknown screens. The derived fixture adds a Mesa device; its tests
 * rebuild the main surface with chosen parameters, clear and present a frame, and read pixels back
 * from the surface's framebuffers. Both lean on process-wide state such as capabilities, assertion
 * handler and screen settings, so TearDown has to restore it. The displays must exist before the
 * device starts, because device start-up makes the main surface on them.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Classes/Quarn/DisplayManager.h"
#include "Classes/Quarn/DisplaySurfaceGLES.h"
#include "Classes/Quarn/ShellRenderingGlue.h"
#include "Classes/QuarnWWWConnection.h"
#include "Classes/UI/QuarnView.h"
#include "Platform/Shell/DeviceInfo.h"
#include "Platform/Shell/GLESContextBridge.h"
#include "Platform/Shell/ScriptedShellBackend.h"
#include "Platform/Shell/ShellScreenEvents.h"
#include "Platform/Shell/ShellSettings.h"
#include "Platform/ShellEGL/EglHeadlessContext.h"
#include "Runtime/Bindings/DisplayBindings.h"
#include "Runtime/Camera/CameraRegistry.h"
#include "Runtime/Core/FrameTimingStats.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/GLES/GlesRenderSurface.h"
#include "Runtime/GfxDevice/GLES/GlesShellSurfaces.h"
#include "Runtime/GfxDevice/GLES/GlesTextureRecords.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Math/Rectf.h"
#include "Tests/Shell/ScriptedScreenTestSupport.h"
#include "Tests/Support/GLTestSkip.h"
#include "Tests/Support/MesaContext.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// At file level because the assertion handler is a plain function and has no fixture to write to.
// Cleared in SetUp, so the messages belong to one test.
std::vector<std::string> g_SurfaceAssertions;
void SurfaceCaptureAssertion(const char* description) { g_SurfaceAssertions.push_back(description); }

// A scripted window system of one 64x32 screen at scale 1, the display manager over it with the
// main view, and the display-surface bridge installed. Assertions are collected.
class DisplayFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_SurfaceAssertions.clear();
        SetQuarnAssertionHandler(&SurfaceCaptureAssertion);
        m_Screen = StartScriptedTestScreen(backend, 64, 32);
        // Saved because tests switch single capabilities on and off; TearDown writes this copy
        // back.
        m_Caps = GetDisplaySurfaceCaps();
    }
    // The assertion handler stays installed until the displays and the screen are gone, so
    // assertions raised on the way down still land in the list.
    void TearDown() override
    {
        view.reset();
        DisplayManager::Destroy();
        UninstallDisplaySurfaceBridge();
        EndScriptedTestScreen(m_Screen);
        SetQuarnAssertionHandler(nullptr);
        GetDisplaySurfaceCaps() = m_Caps;
        // A resolution asked for on the main screen is kept as a request outside the display
        // manager, and would otherwise reach the next test.
        ResetScreenSizeRequests();
    }

    // The manager with the main view over the main window's drawable.
    DisplayConnection& StartDisplays()
    {
        return StartScriptedTestDisplays(backend, view, 64, 32);
    }

    // The cast is unchecked and holds because the scripted backend's main window drawable is a
    // ScriptedDrawable.
    ScriptedDrawable& MainDrawable() { return *static_cast<ScriptedDrawable*>(backend.MainWindowDrawable()); }

    ScriptedShellBackend backend;
    std::unique_ptr<QuarnView> view;

private:
    ScreenSettings m_Screen;
    DisplaySurfaceCaps m_Caps;
};

// The same with Mesa's OpenGL ES 3 device started headless through the bridge. Skips where no GL
// exists, unless QUARN_REQUIRE_GL=1.
class DisplaySurfaceTest : public DisplayFixture
{
protected:
    void SetUp() override
    {
        DisplayFixture::SetUp();
        // Ends set-up before main and device are assigned. GoogleTest runs TearDown even after a
        // skip, so its steps must cope with displays and a device that were never started.
        if (!mesa.Open())
        {
            QUARN_END_TEST_WITHOUT_GLES(mesa.LastError());
        }
        main = &StartDisplays();
        device = StartScriptedTestGles();
        ASSERT_NE(device, nullptr);
    }
    // The manager goes before the device so that its surfaces are dropped while GL still runs. The
    // base TearDown destroys the manager a second time, so Destroy must accept that none is left.
    void TearDown() override
    {
        DisplayManager::Destroy();
        DestroyScreenBlitTexture();
        StopScriptedTestGles();
        mesa.Close();
        DisplayFixture::TearDown();
    }

    // Valid from device start-up on. The surface object survives a rebuild, so tests may hold this
    // reference across Rebuild and read the new values through it.
    QuarnDisplaySurfaceGLES& Surface() { return *main->surfaceGLES(); }

    // Rebuilds the main surface and makes it the device's back buffer, as the main view does.
    void Rebuild(const RenderingSurfaceParams& params)
    {
        // The engine surfaces must be read after the rebuild, which may have replaced them;
        // pointers taken earlier could leave the device drawing into buffers that are gone.
        main->recreateSurface(params);
        AfterSurfaceRecreated(Surface().engineColorSurface, Surface().engineDepthSurface);
    }

    // One frame: the back buffer cleared to the colour, then presented through the device.
    void DrawFrame(float r, float g, float b)
    {
        device->BeginFrame();
        device->Clear(kGfxClearAll, ColorRGBAf(r, g, b, 1.0f), 1.0f, 0);
        device->EndFrame();
        // Presents through the display manager, which covers every display that has a surface, not
        // just the main one.
        device->PresentFrame();
    }

    // Returns one pixel as four RGBA bytes; y counts from the bottom row, as GL does. The
    // framebuffer stays bound afterwards.
    std::vector<uint8_t> ReadPixel(uint32_t framebuffer, int x, int y)
    {
        std::vector<uint8_t> pixel(4, 0);
        // Bound through the cached call and not through GL directly, so that the cache still
        // agrees with the real binding.
        BindFramebufferCached(1, framebuffer);
        device->GetApi().gl.ReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
        return pixel;
    }

    MesaContextScope mesa;
    DisplayConnection* main = nullptr;
    GfxDeviceGLES* device = nullptr;
};

// The channels are only 0 or 1 before conversion, which become exactly 0 or 255, so pixels can be
// compared without a tolerance.
const std::vector<uint8_t> kSurfaceRed{255, 0, 0, 255};
const std::vector<uint8_t> kSurfaceGreen{0, 255, 0, 255};
const std::vector<uint8_t> kSurfaceBlue{0, 0, 255, 255};
} // namespace

// Looks at the state right after SetUp, with no rebuild: the surface has its context, API and
// layer, but no framebuffer yet.
TEST_F(DisplaySurfaceTest, DeviceStartUpMakesTheMainSurfaceOnTheShellContext)
{
    EXPECT_TRUE(HasGLESSurfaceBridge());
    ASSERT_NE(main->surfaceGLES(), nullptr);
    EXPECT_EQ(Surface().context, ShellContextGLES());
    EXPECT_EQ(MainDisplayContextGLES(), ShellContextGLES());
    EXPECT_EQ(Surface().api, apiOpenGLES3);
    EXPECT_EQ(Surface().layer, backend.MainWindowDrawable());
    EXPECT_EQ(Surface().systemFramebuffer, 0u) << "built only when the game is shown";
    const DisplaySurfaceCaps& caps = GetDisplaySurfaceCaps();
    // All three are part of core OpenGL ES 3.0, so they must be reported without any extension.
    EXPECT_TRUE(caps.supportsDiscard && caps.supportsMSAA && caps.supportsPackedDepthStencil);
}

TEST_F(DisplaySurfaceTest, TheMainContextStepGivesTheCamerasTheTargetResolutionAsTheirWindow)
{
    // The registry may already exist in the test process. Only one made here is destroyed again; a
    // borrowed one gets its old rectangle back.
    const bool ownRegistry = GetCameraRegistryPtr() == nullptr;
    if (ownRegistry)
        CreateCameraRegistry();
    const Rectf before = GetCameraRegistry().GetWindowRect();
    // A rectangle that matches no real size, so the check fails if the step leaves it untouched.
    GetCameraRegistry().SetWindowRect(Rectf(5.0f, 6.0f, 7.0f, 8.0f));
    EXPECT_TRUE(CreateMainDisplaySurfaceGLES(3));
    int width = 0, height = 0;
    TargetResolution(&width, &height);
    // Rules out an empty resolution, with which the comparison below would prove little.
    EXPECT_GT(width, 0);
    EXPECT_EQ(GetCameraRegistry().GetWindowRect(), Rectf(0.0f, 0.0f, float(width), float(height)));
    if (ownRegistry)
        DestroyCameraRegistry();
    else
        GetCameraRegistry().SetWindowRect(before);
}

TEST_F(DisplaySurfaceTest, NativeSizeRendersStraightIntoTheSystemFramebuffer)
{
    // Default parameters name no size, so the target takes the system size of 64 and nothing has
    // to be blitted.
    Rebuild(RenderingSurfaceParams{});
    QuarnDisplaySurfaceGLES& surface = Surface();
    EXPECT_EQ(surface.systemWidth, 64u);
    EXPECT_EQ(surface.targetWidth, 64u);
    EXPECT_NE(surface.systemFramebuffer, 0u);
    EXPECT_EQ(surface.targetFramebuffer, 0u);
    EXPECT_EQ(surface.msaaFramebuffer, 0u);
    EXPECT_EQ(surface.systemColorBuffer, nullptr);
    EXPECT_EQ(surface.systemDepthBuffer, nullptr);
    // The engine draws into the system renderbuffer itself, which is why the separate system
    // colour and depth wrappers above are null.
    EXPECT_EQ(WrappedSurfaceTextureName(surface.engineColorSurface), surface.systemColorRenderbuffer);
    EXPECT_EQ(surface.depthFormat, static_cast<uint32_t>(GL_DEPTH24_STENCIL8_OES));

    DrawFrame(1, 0, 0);
    EXPECT_EQ(ReadPixel(surface.systemFramebuffer, 10, 10), kSurfaceRed);
    // Neither start-up nor the rebuild presents, so the count is that of the single frame.
    EXPECT_EQ(MainDrawable().GetPresentCount(), 1);
    EXPECT_EQ(device->GetApi().gl.GetError(), static_cast<GLenum>(GL_NO_ERROR));
}

namespace
{
// Filled in by the callback, a plain function that cannot reach the test's locals.
QuarnFrameStats g_ReportedFrameStats;
void RecordFrameStats(const QuarnFrameStats& stats)
{
    g_ReportedFrameStats = stats;
    // With a callback installed the device leaves presenting to it; without this call the window's
    // present count would stay 0.
    DisplayManager::Instance().present();
}
} // namespace

// The present hands on the device's counters and the player loop's frame timing.
TEST_F(DisplaySurfaceTest, APresentReportsTheFrameTimingOfThePlayerLoop)
{
    Rebuild(RenderingSurfaceParams{});
    FrameTimingStats& timings = GetFrameTimingStats();
    const FrameTimingStats kept = timings;
    // Each field gets its own value, so two swapped timings would show; the last one, 3, is the
    // fixed update count.
    timings = FrameTimingStats{11, 12, 13, 14, 15, 16, 17, 3};
    SetFramePresentCallback(&RecordFrameStats);
    DrawFrame(1, 0, 0);
    // Callback and timings are put back before the checks, so no later frame is reported here.
    SetFramePresentCallback(nullptr);
    timings = kept;
    const uint64_t expected[7] = {11, 12, 13, 14, 15, 16, 17};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(g_ReportedFrameStats.timing[i], expected[i]) << i;
    EXPECT_EQ(g_ReportedFrameStats.fixedUpdateCount, 3);
    EXPECT_GT(g_ReportedFrameStats.frameIndex, 0u);
    EXPECT_EQ(MainDrawable().GetPresentCount(), 1) << "every display is still presented";
}

TEST_F(DisplaySurfaceTest, AnotherTargetSizeIsBlittedToTheSystemBuffer)
{
    RenderingSurfaceParams smaller;
    // Half the 64x32 window in each direction, which forces an off-screen target.
    smaller.renderWidth = 32;
    smaller.renderHeight = 16;
    Rebuild(smaller);
    QuarnDisplaySurfaceGLES& surface = Surface();
    EXPECT_EQ(surface.targetWidth, 32u);
    EXPECT_EQ(surface.targetHeight, 16u);
    ASSERT_NE(surface.targetColorRT, 0u);
    EXPECT_EQ(WrappedSurfaceTextureName(surface.engineColorSurface), surface.targetColorRT);
    ASSERT_NE(surface.systemColorBuffer, nullptr);
    ASSERT_NE(surface.systemDepthBuffer, nullptr);
    EXPECT_EQ(surface.engineColorSurface->width, 32);

    DrawFrame(0, 1, 0);
    EXPECT_EQ(ReadPixel(surface.targetFramebuffer, 5, 5), kSurfaceGreen);
    // The point (60, 30) lies outside 32x16, so a copy without scaling would not have reached it.
    EXPECT_EQ(ReadPixel(surface.systemFramebuffer, 60, 30), kSurfaceGreen) << "scaled over the whole drawable";
    // The frame went through the screen manager's blit texture, pointed at the target and sized to it.
    LowerResBlitTexture* blit = GetScreenManager().GetLowerResBlitTexture();
    // The blit texture has an engine texture ID; the lookup gives the GL name behind it, which
    // must be the off-screen colour texture.
    EXPECT_EQ(FindGlesTextureName(blit->GetTextureID()), surface.targetColorRT);
    EXPECT_EQ(blit->GetSourceWidth(), 32);
    EXPECT_EQ(blit->GetSourceHeight(), 16);
    EXPECT_FLOAT_EQ(blit->GetTexelSizeX(), 1.0f / 32.0f);
    // Both steps are positive here, 0.03125 across and 0.0625 down, since GL rows run from the
    // bottom up.
    EXPECT_FLOAT_EQ(blit->GetTexelSizeY(), 1.0f / 16.0f);

    // Back to the native size: the off-screen target and the system buffers go.
    Rebuild(RenderingSurfaceParams{});
    EXPECT_EQ(surface.targetColorRT, 0u);
    EXPECT_EQ(surface.targetFramebuffer, 0u);
    EXPECT_EQ(surface.systemColorBuffer, nullptr);
    EXPECT_EQ(surface.systemDepthBuffer, nullptr);
    // A colour other than the last frame's, so that leftover green cannot pass for a new frame.
    DrawFrame(0, 0, 1);
    EXPECT_EQ(ReadPixel(surface.systemFramebuffer, 60, 30), kSurfaceBlue);
}

TEST_F(DisplaySurfaceTest, MultisampledFrameIsResolvedIntoTheSystemFramebuffer)
{
    // A device without multisampling stores no sample count and builds no multisampled buffers.
    RenderingSurfaceParams msaa;
    msaa.sampleCount = 4;
    // Switched off after start-up, because the device itself reports multisampling as supported.
    // The rebuild reads the capability each time.
    GetDisplaySurfaceCaps().supportsMSAA = false;
    Rebuild(msaa);
    QuarnDisplaySurfaceGLES& surface = Surface();
    EXPECT_EQ(surface.sampleCount, 0);
    EXPECT_EQ(surface.msaaFramebuffer, 0u);

    GetDisplaySurfaceCaps().supportsMSAA = true;
    // The same request as before. The stored count was 0 and is now 4, so this counts as a change
    // and the buffers are built.
    Rebuild(msaa);
    EXPECT_EQ(surface.sampleCount, 4);
    ASSERT_NE(surface.msaaFramebuffer, 0u);
    // At native size the samples resolve straight into the system framebuffer, and no off-screen
    // target stands in between.
    EXPECT_EQ(surface.targetFramebuffer, 0u);
    EXPECT_EQ(WrappedSurfaceTextureName(surface.engineColorSurface), surface.msaaColorRenderbuffer);
    EXPECT_EQ(surface.engineColorSurface->samples, 4);

    DrawFrame(0, 0, 1);
    EXPECT_EQ(ReadPixel(surface.systemFramebuffer, 32, 16), kSurfaceBlue);
    EXPECT_EQ(device->GetApi().gl.GetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(DisplaySurfaceTest, IdenticalRebuildKeepsBuffersAndContents)
{
    Rebuild(RenderingSurfaceParams{});
    QuarnDisplaySurfaceGLES& surface = Surface();
    DrawFrame(1, 0, 0);
    // A copy of the whole record: surface is a reference to the live one and would change along
    // with the rebuild.
    const QuarnDisplaySurfaceGLES before = surface;
    // Called on the connection directly, so only the surface code decides whether anything is
    // rebuilt.
    main->recreateSurface(RenderingSurfaceParams{});
    EXPECT_EQ(surface.systemFramebuffer, before.systemFramebuffer);
    EXPECT_EQ(surface.systemColorRenderbuffer, before.systemColorRenderbuffer);
    EXPECT_EQ(surface.depthRenderbuffer, before.depthRenderbuffer);
    EXPECT_EQ(surface.engineColorSurface, before.engineColorSurface);
    EXPECT_EQ(ReadPixel(surface.systemFramebuffer, 10, 10), kSurfaceRed) << "a rebuilt buffer would have lost the frame";

    // A change of the depth flag alone rebuilds the depth buffer and nothing else.
    RenderingSurfaceParams noDepth;
    noDepth.disableDepthAndStencil = 1;
    main->recreateSurface(noDepth);
    EXPECT_EQ(surface.depthRenderbuffer, 0u);
    EXPECT_EQ(surface.systemColorRenderbuffer, before.systemColorRenderbuffer);
    // The red frame is still there, so the colour buffer was kept and not recreated under the same
    // name.
    EXPECT_EQ(ReadPixel(surface.systemFramebuffer, 10, 10), kSurfaceRed);
}

TEST_F(DisplaySurfaceTest, DepthBufferFollowsTheSettingsAndCaps)
{
    // Each row gives the two inputs, then the depth format, whether a depth buffer exists and what
    // is attached for stencil. Packed depth and stencil share one renderbuffer, depth alone leaves
    // stencil empty, and disabling leaves neither.
    const struct
    {
        int disable;
        bool packed;
        uint32_t depthFormat;
        bool hasDepth;
        GLint stencilType;
    } cases[] = {
        {0, true, GL_DEPTH24_STENCIL8_OES, true, GL_RENDERBUFFER},
        {0, false, GL_DEPTH_COMPONENT24_OES, true, GL_NONE},
        {1, true, 0, false, GL_NONE},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "disable " << c.disable << " packed " << c.packed);
        // Set before the rebuild, which picks the depth format from it.
        GetDisplaySurfaceCaps().supportsPackedDepthStencil = c.packed;
        RenderingSurfaceParams params;
        params.disableDepthAndStencil = c.disable;
        // A different size each time, so that every case builds its buffers anew.
        params.renderWidth = 64 - static_cast<int>(&c - cases);
        Rebuild(params);
        QuarnDisplaySurfaceGLES& surface = Surface();
        EXPECT_EQ(surface.depthRenderbuffer != 0, c.hasDepth);
        // Without a depth buffer the format is not compared, so the 0 in the last row is never
        // used.
        if (c.hasDepth)
        {
            EXPECT_EQ(surface.depthFormat, c.depthFormat);
        }
        const auto* depth = static_cast<const GlesRenderSurface*>(surface.engineDepthSurface);
        // The engine gets a depth surface even when depth is disabled; the dummy flag is what
        // tells it apart.
        ASSERT_NE(depth, nullptr);
        EXPECT_EQ((depth->flags & kGlesSurfaceDummy) != 0, !c.hasDepth) << "a placeholder without a depth buffer";
        // The widths are 64, 63 and 62. Those that differ from the window's 64 draw into an
        // off-screen framebuffer, and the attachment has to be looked up on whichever one is in
        // use.
        const uint32_t framebuffer = surface.targetFramebuffer != 0 ? surface.targetFramebuffer : surface.systemFramebuffer;
        BindFramebufferCached(0, framebuffer);
        // GL_NONE is 0, so a start value of -1 keeps a query that wrote nothing from looking like
        // an empty attachment.
        GLint type = -1;
        device->GetApi().gl.GetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT,
                                                                GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
        EXPECT_EQ(type, c.stencilType);
    }
}

TEST_F(DisplaySurfaceTest, ExternalScreenGetsItsSurfaceOnFirstUseAndItsResolutionAfterPresent)
{
    Rebuild(RenderingSurfaceParams{});
    ShellScreenInfo tv;
    tv.id = 7;
    tv.width = 960;
    tv.height = 540;
    // The size is in points, so the system size below is 960 x 2 = 1920 by 540 x 2 = 1080.
    tv.scale = 2.0f;
    backend.ConnectScreen(tv);
    // The backend only records the screen; the manager learns of it through this event.
    // Disconnecting below takes the same two steps.
    PostScreenDidConnect(7);
    EXPECT_EQ(GetEngineDisplayList(), (std::vector<int>{kMainScreenId, 7}));
    DisplayConnection* external = DisplayManager::Instance().display(7);
    ASSERT_NE(external, nullptr);
    // A connection alone costs nothing: no view, no surface and no window until someone asks for
    // the display.
    EXPECT_EQ(external->view(), nullptr);
    EXPECT_EQ(external->surface(), nullptr);
    EXPECT_EQ(backend.GetScreenWindowsOpened(), 0);

    int width = 0, height = 0;
    // Asking for the size is what opens the window and makes the surface, as the window count
    // going from 0 to 1 shows.
    GetDisplaySystemSize(7, &width, &height);
    EXPECT_EQ(width, 1920);
    EXPECT_EQ(height, 1080);
    EXPECT_EQ(backend.GetScreenWindowsOpened(), 1);
    ASSERT_NE(external->surfaceGLES(), nullptr);
    EXPECT_EQ(external->surfaceGLES()->layer, backend.GetScreenWindow(7));
    // Making a surface for another screen must leave the main context current, or the main view's
    // next GL calls would go elsewhere.
    EXPECT_EQ(CurrentContextGLES(), MainDisplayContextGLES());

    // Only marks the connection for a rebuild. The present inside DrawFrame shows the frame at the
    // old size first and then applies 1280x720.
    SetDisplayRenderingResolution(7, 1280, 720);
    EXPECT_EQ(external->surface()->targetWidth, 1920u) << "the old size until the next present";
    DrawFrame(1, 0, 0);
    EXPECT_EQ(backend.GetScreenWindow(7)->GetPresentCount(), 1);
    EXPECT_EQ(external->surface()->targetWidth, 1280u);
    EXPECT_EQ(external->surface()->targetHeight, 720u);
    EXPECT_NE(external->surfaceGLES()->targetColorRT, 0u) << "an off-screen target blitted to the screen";
    EXPECT_FALSE(external->needRecreateSurface());
    RenderSurfaceBase* color = nullptr;
    // Either output may be null when the caller wants only the other buffer.
    GetDisplayRenderBuffers(7, &color, nullptr);
    EXPECT_EQ(color, external->surface()->engineColorSurface);

    // The main screen's resolution goes to the engine's request, never to the connection.
    LogCapture log;
    SetDisplayRenderingResolution(kMainScreenId, 1280, 720);
    EXPECT_NE(log.printed.find("Requesting Resolution: 1280x720\n"), std::string::npos) << log.printed;
    EXPECT_FALSE(main->needRecreateSurface());

    backend.DisconnectScreen(7);
    PostScreenDidDisconnect(7);
    EXPECT_EQ(GetEngineDisplayList(), std::vector<int>{kMainScreenId});
    EXPECT_FALSE(IsDisplayAvailable(7));
    EXPECT_EQ(backend.GetScreenWindow(7), nullptr) << "the window closes with its connection";
    // The whole path, from connecting to disconnecting, must raise no assertion.
    EXPECT_TRUE(g_SurfaceAssertions.empty());
}

// The script side's displays reach the connections only through the hooks the manager installs.
TEST_F(DisplayFixture, TheManagerWiresTheScriptDisplaysToItsConnections)
{
    // Cleared first, so that the hooks found below can only have been installed by starting the
    // displays.
    SetDisplayBindingHooks(nullptr);
    StartDisplays();
    const DisplayBindingHooks& hooks = GetDisplayBindingHooks();
    // Asserted because this hook is called below, and a null function pointer would crash the test
    // run.
    ASSERT_EQ(hooks.isDisplayAvailable, &IsDisplayAvailable);
    EXPECT_EQ(hooks.getSystemSize, &GetDisplaySystemSize);
    EXPECT_EQ(hooks.getRenderBuffers, &GetDisplayRenderBuffers);
    EXPECT_EQ(hooks.setRenderingResolution, &SetDisplayRenderingResolution);
    EXPECT_TRUE(hooks.isDisplayAvailable(kMainScreenId));
    EXPECT_FALSE(hooks.isDisplayAvailable(99));
    DisplayManager::Destroy();
    EXPECT_EQ(GetDisplayBindingHooks().isDisplayAvailable, nullptr) << "no hook outlives the manager";
}

TEST_F(DisplayFixture, UnknownScreensGetNothingAndEmptyAnswers)
{
    StartDisplays();
    EXPECT_EQ(DisplayCountForEngine(), 1u);
    EXPECT_FALSE(IsDisplayAvailable(99));
    // Start values that no valid answer has, so outputs set to 0 or null can be told from outputs
    // left alone. The fake pointers below are compared but never dereferenced.
    int width = -1, height = -1;
    GetDisplaySystemSize(99, &width, &height);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
    RenderSurfaceBase* color = reinterpret_cast<RenderSurfaceBase*>(1);
    RenderSurfaceBase* depth = reinterpret_cast<RenderSurfaceBase*>(1);
    GetDisplayRenderBuffers(99, &color, &depth);
    EXPECT_EQ(color, nullptr);
    EXPECT_EQ(depth, nullptr);
    // Neither call may create a connection for an unknown screen, so the count below stays at 1.
    SetDisplayRenderingResolution(99, 1280, 720);
    EnsureDisplayReady(99);
    EXPECT_EQ(DisplayCountForEngine(), 1u);
    EXPECT_TRUE(g_SurfaceAssertions.empty());
}

TEST_F(DisplayFixture, MisuseRaisesTheAssertions)
{
    DisplayConnection& main = StartDisplays();
    DisplayManager& first = DisplayManager::Instance();
    // A second Initialize raises the assertion and keeps the existing manager, as the unchanged
    // address shows.
    DisplayManager::Initialize();
    EXPECT_EQ(&DisplayManager::Instance(), &first);
    // The main display got its view at creation, so this is refused and the view stays the one the
    // fixture made.
    main.createView(true);
    EXPECT_EQ(g_SurfaceAssertions, (std::vector<std::string>{"[DisplayManager Initialize] called after creating handler",
                                                             "DisplayConnection for mainScreen should be created with createWithWindow:andView:"}));
    EXPECT_EQ(main.view(), view.get());
}

// No GL device is started here, so neither the main screen nor screen 3 ever gets a surface.
TEST_F(DisplayFixture, WalksSkipDisplaysWithoutASurface)
{
    StartDisplays();
    ShellScreenInfo second;
    second.id = 3;
    second.width = 100;
    second.height = 50;
    backend.ConnectScreen(second);
    PostScreenDidConnect(3);
    int visited = 0;
    DisplayManager::Instance().enumerateDisplaysWithBlock([&visited](DisplayConnection&) { ++visited; });
    // Two displays are connected, yet the walk visits neither.
    EXPECT_EQ(visited, 0);
    DisplayManager::Instance().present();
    EXPECT_EQ(MainDrawable().GetPresentCount(), 0);
    // A disconnect of a screen nobody knows only refreshes the list.
    PostScreenDidDisconnect(42);
    EXPECT_EQ(GetEngineDisplayList(), (std::vector<int>{kMainScreenId, 3}));
}
