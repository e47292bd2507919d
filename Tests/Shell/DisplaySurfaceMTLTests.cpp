// The Metal display surfaces and the Metal step of the rendering-interface choice, on the recording
// stand-in for Metal.
#include <gtest/gtest.h>

#include "Classes/Quarn/DisplaySurfaceMTL.h"
#include "Classes/RenderingApiChoice.h"
#include "Platform/Metal/MetalRecorder.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/Metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/Metal/MetalShellInterface.h"
#include "Runtime/GfxDevice/Metal/MetalShellSurfaces.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/Metal/MetalTextures.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Tests/Shell/ScriptedScreenTestSupport.h"

namespace
{
// The second argument is the OpenGL ES answer to fall back on: it comes back unchanged when Metal
// is not to be had, and 4 comes back when Metal is chosen.
TEST(MetalRenderingChoice, MetalIsAskedForAtRunTimeAndOpenGLESFollowsWithoutADevice)
{
    ClearMetalCallLog();
    // Lets go of a device and bundle kept by an earlier test, so that the null checks below speak
    // for this probe alone.
    ReleaseMetalDevice();
    EXPECT_EQ(ChooseRenderingAPI({16, 11}, 3, true, true, &ProbeMetalDevice), 3);
    // The framework bundle was loaded, its default-device entry found and called, and unloaded again.
    ASSERT_EQ(FindMetalCalls("bundleWithPath:").size(), 1u);
    // Indexing is valid because the assertion above ends the test unless exactly one call was
    // logged.
    EXPECT_EQ(FindMetalCalls("bundleWithPath:")[0]->text, "/System/Library/Frameworks/Metal.framework");
    EXPECT_EQ(FindMetalCalls("lookupFunction:").at(0)->text, "MTLCreateSystemDefaultDevice");
    EXPECT_EQ(FindMetalCalls("MTLCreateSystemDefaultDevice").size(), 1u);
    EXPECT_EQ(FindMetalCalls("unload").size(), 1u);
    EXPECT_EQ(GetMetalDevice(), nullptr);
    EXPECT_EQ(GetMetalBundle(), nullptr);

    // Older than 8.0, or Metal not a candidate: the framework is not even asked.
    ClearMetalCallLog();
    // Only the fourth argument differs from the first call; the next line changes the version pair
    // instead. Each returns the OpenGL ES value it was given, 3 and then 2.
    EXPECT_EQ(ChooseRenderingAPI({16, 11}, 3, true, false, &ProbeMetalDevice), 3);
    EXPECT_EQ(ChooseRenderingAPI({11, 8}, 2, true, true, &ProbeMetalDevice), 2);
    EXPECT_TRUE(FindMetalCalls("MTLCreateSystemDefaultDevice").empty());

    // Where the framework has a device, Metal is chosen and the device and bundle are kept.
    auto device = std::make_shared<MetalDevice>("Installed GPU");
    // Process-wide, so it is set back to null below; otherwise later tests would find a default
    // device.
    SetMetalSystemDefaultDevice(device);
    EXPECT_EQ(ChooseRenderingAPI({16, 11}, 3, true, true, &ProbeMetalDevice), 4);
    EXPECT_EQ(GetMetalDevice(), device);
    ASSERT_NE(GetMetalBundle(), nullptr);
    EXPECT_TRUE(GetMetalBundle()->isLoaded());
    SetMetalSystemDefaultDevice(nullptr);
    ReleaseMetalDevice();
    ClearMetalCallLog();
}

// A Metal device on a recorder device, installed as the current device, and one display record.
class DisplaySurfaceMTLTest : public ::testing::Test
{
protected:
    // Prepares a surface record without building it. Tests change its sample count, target size or
    // flags first and then call Build.
    void SetUp() override
    {
        m_PreviousApi = QuarnSelectedRenderingAPI();
        SetSelectedRenderingApi(kShellRenderingApiMetal);
        ClearMetalCallLog();
        CreateTextureIdMap();
        m_Device = std::make_shared<MetalDevice>();
        // The lambda below captures nothing, so it can reach the device only through a variable of
        // static lifetime. The pointer is replaced at each set-up, which lets go of the previous
        // test's device.
        static std::shared_ptr<MetalDevice> shellDevice;
        shellDevice = m_Device;
        MetalShellInterface shell;
        shell.getMetalDevice = [] { return shellDevice; };
        SetMetalShellInterface(&shell);
        m_Gfx = CreateGfxDeviceMetal();
        ASSERT_NE(m_Gfx, nullptr);
        SetGfxDevice(m_Gfx);
        m_Surface.layer = std::make_shared<MetalLayer>();
        m_Surface.device = m_Device;
        m_Surface.commandQueue = m_Device->newCommandQueue();
        m_Surface.api = apiMetal;
        m_Surface.systemWidth = 200;
        m_Surface.systemHeight = 100;
        // The target equals the 200x100 system size, which is the native case without an
        // off-screen texture. A test that wants the blit path shrinks the target before Build.
        m_Surface.targetWidth = 200;
        m_Surface.targetHeight = 100;
        m_Surface.layer->setDrawableSize(200, 100);
    }
    // The surfaces and blit resources are released while the Metal device is still current. The
    // current-device pointer is cleared before the delete, so it never points at a destroyed
    // device, and the texture map goes only after the device.
    void TearDown() override
    {
        DestroyScreenBlitTexture();
        ReleaseSystemSurfaceMTL(&m_Surface);
        ReleaseTargetSurfaceMTL(&m_Surface);
        ReleaseDepthBufferMTL(&m_Surface);
        ReleaseEngineSurfacesMTL(&m_Surface);
        ReleaseMetalShellBlit();
        SetGfxDevice(nullptr);
        delete m_Gfx;
        SetMetalShellInterface(nullptr);
        ResetMetalState();
        DestroyTextureIdMap();
        ClearMetalCallLog();
        SetSelectedRenderingApi(m_PreviousApi);
    }
    // Wrapping comes last because the engine surfaces refer to the textures that the three steps
    // before it make. Sample count, target size, sRGB and depth settings must already be in
    // m_Surface.
    void Build()
    {
        BuildSystemSurfaceMTL(&m_Surface);
        BuildTargetSurfaceMTL(&m_Surface);
        BuildDepthBufferMTL(&m_Surface);
        WrapEngineSurfacesMTL(&m_Surface);
    }
    // A null result means either no surface or a surface without a texture yet. The cast is
    // unchecked, so the argument must be a Metal render surface.
    static std::shared_ptr<MetalTexture> TextureOf(RenderSurfaceBase* surface)
    {
        return surface != nullptr ? static_cast<RenderSurfaceMetal*>(surface)->texture : nullptr;
    }
    // For a multisampled colour surface the second texture is the one it resolves into; for the
    // depth surface it is the stencil texture.
    static std::shared_ptr<MetalTexture> SecondOf(RenderSurfaceBase* surface)
    {
        return surface != nullptr ? static_cast<RenderSurfaceMetal*>(surface)->secondTexture : nullptr;
    }

    std::shared_ptr<MetalDevice> m_Device;
    // Owned by the fixture and deleted in TearDown.
    GfxThreadableDevice* m_Gfx = nullptr;
    int m_PreviousApi = 0;
    QuarnDisplaySurfaceMTL m_Surface;
};

TEST_F(DisplaySurfaceMTLTest, NativeSizeRendersIntoTheDrawableThroughAPlaceholderRewrappedEachFrame)
{
    Build();
    EXPECT_EQ(m_Surface.targetColorRT, nullptr);
    EXPECT_EQ(m_Surface.targetAAColorRT, nullptr);
    EXPECT_EQ(m_Surface.systemColorBuffer, nullptr);
    // The colour surface has no texture of its own after Build; StartFrameMTL fills it in from the
    // frame's drawable.
    EXPECT_EQ(TextureOf(m_Surface.engineColorSurface), nullptr);
    // The layer's settings.
    EXPECT_FALSE(m_Surface.layer->framebufferOnly());
    EXPECT_TRUE(m_Surface.layer->drawsAsynchronously());
    EXPECT_FALSE(m_Surface.layer->presentsWithTransaction());
    EXPECT_EQ(m_Surface.layer->backgroundColor()[3], 1.0);
    EXPECT_EQ(m_Surface.layer->pixelFormat(), kMtlPixelFormatBGRA8Unorm);
    EXPECT_EQ(m_Surface.colorFormat, kMtlPixelFormatBGRA8Unorm);
    ASSERT_NE(m_Surface.depthTexture, nullptr);
    EXPECT_EQ(m_Surface.stencilTexture->pixelFormat(), kMtlPixelFormatStencil8);

    // A single frame would not show the rewrapping; the second proves that the surface follows the
    // new drawable.
    for (int frame = 0; frame < 2; ++frame)
    {
        StartFrameMTL(&m_Surface);
        ASSERT_NE(m_Surface.drawable, nullptr);
        EXPECT_EQ(TextureOf(m_Surface.engineColorSurface), m_Surface.drawable->texture());
        // Lookup by texture ID must follow the drawable too, or users of the ID would still get
        // the texture from before this frame.
        EXPECT_EQ(GetMetalTexture(m_Surface.engineColorSurface->textureID), m_Surface.drawable->texture());
        MetalEnsureCommandBuffer();
        GetMetalState().commandQueue = m_Surface.commandQueue;
        MetalEnsureCommandBuffer();
        PreparePresentMTL(&m_Surface);
        PresentSurfaceMTL(&m_Surface);
        auto presents = FindMetalCalls("presentDrawable:");
        // The log is not cleared between frames, so it holds one present after the first and two
        // after the second.
        ASSERT_EQ(presents.size(), size_t(frame + 1));
        EXPECT_EQ(presents.back()->object, m_Surface.drawable.get());
        EndFrameMTL(&m_Surface);
        // Ending the frame lets go of the drawable, which is why the present is compared with it
        // before this point.
        EXPECT_EQ(m_Surface.drawable, nullptr);
        MetalTakeFrameCommandBuffer();
    }
}

TEST_F(DisplaySurfaceMTLTest, MultisamplingAtNativeSizeResolvesIntoTheDrawable)
{
    m_Surface.sampleCount = 4;
    Build();
    // No separate resolve texture is needed at native size, since the drawable itself receives the
    // resolved samples.
    EXPECT_EQ(m_Surface.targetColorRT, nullptr);
    ASSERT_NE(m_Surface.targetAAColorRT, nullptr);
    EXPECT_EQ(m_Surface.targetAAColorRT->label(), "targetAAColorRT");
    EXPECT_EQ(m_Surface.targetAAColorRT->descriptor().sampleCount, 4u);
    // Metal wants the attachments of one pass to have the same sample count, so depth becomes
    // multisampled along with colour.
    EXPECT_EQ(m_Surface.depthTexture->descriptor().textureType, kMtlTextureType2DMultisample);
    StartFrameMTL(&m_Surface);
    EXPECT_EQ(TextureOf(m_Surface.engineColorSurface), m_Surface.targetAAColorRT);
    EXPECT_EQ(SecondOf(m_Surface.engineColorSurface), m_Surface.drawable->texture());
    EXPECT_EQ(m_Surface.engineColorSurface->samples, 4);
}

TEST_F(DisplaySurfaceMTLTest, ASmallerTargetResolvesIntoItsTextureAndIsBlittedAtPresent)
{
    m_Surface.sampleCount = 4;
    // 100x50 is half of the 200x100 layer in each direction, so the frame must be scaled at
    // present.
    m_Surface.targetWidth = 100;
    m_Surface.targetHeight = 50;
    m_Surface.useSRGB = 1;
    Build();
    ASSERT_NE(m_Surface.targetColorRT, nullptr);
    ASSERT_NE(m_Surface.targetAAColorRT, nullptr);
    EXPECT_EQ(m_Surface.targetColorRT->label(), "targetColorRT");
    EXPECT_EQ(m_Surface.targetColorRT->width(), 100u);
    // sRGB everywhere.
    EXPECT_EQ(m_Surface.layer->pixelFormat(), kMtlPixelFormatBGRA8Unorm_sRGB);
    EXPECT_EQ(m_Surface.targetColorRT->pixelFormat(), kMtlPixelFormatBGRA8Unorm_sRGB);
    EXPECT_EQ(m_Surface.targetAAColorRT->pixelFormat(), kMtlPixelFormatBGRA8Unorm_sRGB);
    EXPECT_EQ(TextureOf(m_Surface.engineColorSurface), m_Surface.targetAAColorRT);
    EXPECT_EQ(SecondOf(m_Surface.engineColorSurface), m_Surface.targetColorRT);
    // The system buffers are needed only here: they wrap the drawable as the destination of the
    // blit.
    ASSERT_NE(m_Surface.systemColorBuffer, nullptr);
    ASSERT_NE(m_Surface.systemDepthBuffer, nullptr);

    // The queue is set before a command buffer is asked for, as the buffer comes from that queue.
    GetMetalState().commandQueue = m_Surface.commandQueue;
    MetalEnsureCommandBuffer();
    StartFrameMTL(&m_Surface);
    EXPECT_EQ(TextureOf(m_Surface.systemColorBuffer), m_Surface.drawable->texture());
    PreparePresentMTL(&m_Surface);
    // The blit drew the engine colour surface's texture into a pass over the drawable.
    auto draws = FindMetalCalls("drawIndexedPrimitives:indexCount:indexType:indexBuffer:indexBufferOffset:");
    // One indexed draw covers the whole blit; asserted because the next line takes the first
    // entry.
    ASSERT_EQ(draws.size(), 1u);
    auto* encoder = static_cast<const MetalRenderCommandEncoder*>(draws[0]->target);
    EXPECT_EQ(encoder->descriptor.colorAttachments[0]->texture, m_Surface.drawable->texture());
    EXPECT_EQ(FindMetalCalls("setFragmentTexture:atIndex:").back()->object, m_Surface.targetAAColorRT.get());
    // Through the screen manager's blit texture, pointed at the surface's texture; Metal's rows run top first.
    LowerResBlitTexture* blit = GetScreenManager().GetLowerResBlitTexture();
    EXPECT_EQ(GetMetalTexture(blit->GetTextureID()), m_Surface.targetAAColorRT);
    EXPECT_EQ(blit->GetSourceWidth(), 100);
    EXPECT_EQ(blit->GetSourceHeight(), 50);
    EXPECT_FLOAT_EQ(blit->GetTexelSizeX(), 1.0f / 100.0f);
    // For the 100x50 source the steps are 0.01 across and -0.02 down, the sign carrying the
    // flipped row order.
    EXPECT_FLOAT_EQ(blit->GetTexelSizeY(), -1.0f / 50.0f);
    ASSERT_EQ(m_Device->pipelines().size(), 1u);
    // A Metal pipeline's colour format must match the attachment it draws into, so the sRGB
    // drawable needs an sRGB pipeline.
    EXPECT_EQ(m_Device->pipelines()[0]->descriptor.colorAttachments[0].pixelFormat, kMtlPixelFormatBGRA8Unorm_sRGB);
}

TEST_F(DisplaySurfaceMTLTest, DepthAndStencilAreMadeEvenWhenDisabledAndFramesWithoutDrawablesAreSkipped)
{
    m_Surface.disableDepthAndStencil = 1;
    Build();
    // The disable flag does not keep the Metal path from making both textures, and the depth
    // surface still carries the stencil as its second one.
    EXPECT_NE(m_Surface.depthTexture, nullptr);
    EXPECT_NE(m_Surface.stencilTexture, nullptr);
    EXPECT_EQ(SecondOf(m_Surface.engineDepthSurface), m_Surface.stencilTexture);

    // One ordinary frame first, so that the colour surface holds a real drawable's texture that
    // the skipped frame can be compared with.
    StartFrameMTL(&m_Surface);
    RenderSurfaceBase* before = m_Surface.engineColorSurface;
    std::shared_ptr<MetalTexture> kept = TextureOf(before);
    EndFrameMTL(&m_Surface);
    m_Surface.layer->SetWithholdDrawables(true);
    StartFrameMTL(&m_Surface);
    EXPECT_EQ(m_Surface.drawable, nullptr);
    // Without a drawable the engine keeps the same surface object and the last frame's texture, so
    // it never sees a null in their place.
    EXPECT_EQ(m_Surface.engineColorSurface, before);
    EXPECT_EQ(TextureOf(m_Surface.engineColorSurface), kept);
    PresentSurfaceMTL(&m_Surface);
    // The first frame was ended without a present, so an empty log shows that presenting without a
    // drawable issues nothing.
    EXPECT_TRUE(FindMetalCalls("presentDrawable:").empty());

    m_Surface.layer->SetWithholdDrawables(false);
    m_Surface.layer->SetTexturelessDrawables(true);
    StartFrameMTL(&m_Surface);
    // A drawable that has no texture is still held, but the system colour texture stays null.
    EXPECT_NE(m_Surface.drawable, nullptr);
    EXPECT_EQ(m_Surface.systemColorTexture, nullptr);
}

TEST_F(DisplaySurfaceMTLTest, InitialisingMetalRenderingAllowsMultisampling)
{
    // Starts from false, so the true below can only come from the initialisation.
    GetDisplaySurfaceCaps().supportsMSAA = false;
    InitRenderingMTL();
    EXPECT_TRUE(GetDisplaySurfaceCaps().supportsMSAA);
    GetDisplaySurfaceCaps() = DisplaySurfaceCaps();
}
}
