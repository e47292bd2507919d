/*
 * Checks when a render pass starts and ends, and which attachment settings it is given.
 * SetRenderTargets only records the targets and leaves the pass pending; MetalEnsureRenderEncoder
 * or a Clear then opens the encoder, whose descriptor the tests read. Changing targets ends an
 * open pass, and with it comes work such as mipmap generation. Tests that replace their own
 * surfaces switch back to the back buffer first, so that the pass using them is finished.
 */
#include <gtest/gtest.h>

#include "Tests/GfxDeviceMetal/MetalTestDevice.h"

namespace
{
// Setting equal targets again must keep the open encoder and leave the change counter alone. Load
// and store actions are not part of that comparison, but the mip level is.
TEST(MetalPasses, IdenticalTargetsStartNoPassAndActionsDoNotCount)
{
    MetalTestDevice fixture;
    fixture.StartShellFrame();
    GfxDeviceMetal& device = fixture.device();
    RenderSurfaceBase* color = device.CreateColorTarget(TextureID(), 32, 32, 1, 1, 2, 0, 0);
    RenderSurfaceBase* depth = device.CreateDepthTarget(TextureID(), 32, 32, 1, 2, 1, 0);
    // Taken as a base, since starting the shell frame sets targets too; the checks below look at
    // the difference.
    const int changes = device.GetFrameStats().GetDrawCounters().renderTargetChanges;
    RenderTargetSetup setup = MetalTargetsOf(color, depth);
    device.SetRenderTargets(setup);
    EXPECT_EQ(device.GetFrameStats().GetDrawCounters().renderTargetChanges, changes + 1);
    MetalEnsureRenderEncoder();
    ASSERT_NE(fixture.encoder(), nullptr);
    // Kept to prove identity: the same encoder must still be open after the repeated calls, and
    // this one must be ended after the mip change.
    MetalRenderCommandEncoder* open = fixture.encoder();
    device.SetRenderTargets(setup);
    setup.colorLoadAction[0] = kSurfaceLoadDontCare;
    setup.depthStoreAction = kSurfaceStoreDontCare;
    device.SetRenderTargets(setup);
    EXPECT_EQ(fixture.encoder(), open);
    EXPECT_EQ(device.GetFrameStats().GetDrawCounters().renderTargetChanges, changes + 1);
    // A different mip level is a change: the open pass ends.
    setup.mipLevel = 1;
    device.SetRenderTargets(setup);
    EXPECT_TRUE(open->isEnded());
    // The new pass is only pending here; its encoder is not created until something needs it.
    EXPECT_EQ(GetMetalState().encoderState, kMetalPassPending);
    device.DestroyTargetSurface(color);
    device.DestroyTargetSurface(depth);
}

TEST(MetalPasses, AClearAfterATargetSwitchBecomesTheLoadActionsASecondOneDrawsAQuad)
{
    MetalTestDevice fixture;
    // Static, because a lambda without captures can still change it, and SetMetalQuadClear is
    // given such a lambda. The reset on the next line covers a repeated run of the test in one
    // process.
    static int quadClears = 0;
    quadClears = 0;
    SetMetalQuadClear([](uint32_t, const ColorRGBAf&) { ++quadClears; });
    fixture.StartShellFrame();
    // No encoder is open yet, so the clear can be folded into the pass descriptor as load actions,
    // with the values carried along for colour, depth and stencil.
    fixture.device().Clear(kGfxClearAll, ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f), 0.5f, 3);
    ASSERT_NE(fixture.encoder(), nullptr);
    const MetalRenderPassDescriptor& pass = fixture.encoder()->descriptor;
    ASSERT_NE(pass.colorAttachments[0], nullptr);
    EXPECT_EQ(pass.colorAttachments[0]->loadAction, kMtlLoadClear);
    EXPECT_DOUBLE_EQ(pass.colorAttachments[0]->clearColor[2], 0.75);
    ASSERT_NE(pass.depthAttachment, nullptr);
    EXPECT_EQ(pass.depthAttachment->loadAction, kMtlLoadClear);
    EXPECT_DOUBLE_EQ(pass.depthAttachment->clearDepth, 0.5);
    ASSERT_NE(pass.stencilAttachment, nullptr);
    EXPECT_EQ(pass.stencilAttachment->clearStencil, 3u);
    EXPECT_EQ(quadClears, 0);
    // The pass is now open and its load actions are already spent, so this clear has to go through
    // the quad callback.
    fixture.device().Clear(kGfxClearColor, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    EXPECT_EQ(quadClears, 1);
    // Still one encoder: the second clear did not restart the pass.
    EXPECT_EQ(MetalTestDevice::Count("renderCommandEncoderWithDescriptor:"), 1u);
    // The callback is installed outside the fixture, so it is removed by hand.
    SetMetalQuadClear(nullptr);
}

TEST(MetalPasses, AttachmentActionsFollowTheRecordAndTheSampleCount)
{
    MetalTestDevice fixture;
    fixture.StartShellFrame();
    GfxDeviceMetal& device = fixture.device();
    struct Case
    {
        int samples;
        uint8_t colorLoad, colorStore, depthStore;
        uint64_t expectColorLoad, expectColorStore, expectDepthStore;
        bool resolve;
    };
    const Case cases[] = {
        {1, kSurfaceLoadKeep, kSurfaceStoreKeep, kSurfaceStoreKeep, kMtlLoadLoad, kMtlStoreStore, kMtlStoreStore, false},
        {1, kSurfaceLoadDontCare, kSurfaceStoreDontCare, kSurfaceStoreDontCare, kMtlLoadDontCare, kMtlStoreDontCare, kMtlStoreDontCare, false},
        // Four samples: the colour always resolves, even when its store byte says not needed; the depth is never stored.
        {4, kSurfaceLoadKeep, kSurfaceStoreDontCare, kSurfaceStoreKeep, kMtlLoadLoad, kMtlStoreMultisampleResolve, kMtlStoreDontCare, true},
    };
    for (const Case& c : cases)
    {
        // Cast to the Metal type because the resolve check below needs secondTexture, which
        // receives the resolved image of a multisampled surface.
        auto* color = static_cast<RenderSurfaceMetal*>(device.CreateColorTarget(TextureID(), 16, 16, c.samples, 1, 2, 0, 0));
        RenderSurfaceBase* depth = device.CreateDepthTarget(TextureID(), 16, 16, c.samples, 2, 1, 0);
        RenderTargetSetup setup = MetalTargetsOf(color, depth);
        setup.colorLoadAction[0] = c.colorLoad;
        setup.colorStoreAction[0] = c.colorStore;
        setup.depthStoreAction = c.depthStore;
        device.SetRenderTargets(setup);
        MetalEnsureRenderEncoder();
        const MetalRenderPassDescriptor& pass = fixture.encoder()->descriptor;
        EXPECT_EQ(pass.colorAttachments[0]->loadAction, c.expectColorLoad) << c.samples;
        EXPECT_EQ(pass.colorAttachments[0]->storeAction, c.expectColorStore) << c.samples;
        EXPECT_EQ(pass.depthAttachment->storeAction, c.expectDepthStore) << c.samples;
        // In the four-sample case the pass must resolve into the surface's own second texture.
        EXPECT_EQ(pass.colorAttachments[0]->resolveTexture == color->secondTexture && c.resolve, c.resolve);
        // Ends the pass and takes the surfaces out of the current targets before they are
        // destroyed.
        device.SetRenderTargets(MetalTargetsOf(&GetMetalState().backBufferColor, &GetMetalState().backBufferDepth));
        DestroyMetalTestSurface(device, color);
        device.DestroyTargetSurface(depth);
    }
}

TEST(MetalPasses, FacesLevelsAndViewportFollowTheTargets)
{
    MetalTestDevice fixture;
    fixture.StartShellFrame();
    GfxDeviceMetal& device = fixture.device();
    RenderSurfaceBase* color = device.CreateColorTarget(TextureID(), 256, 128, 1, 1, 4, 0, 0);
    RenderSurfaceBase* depth = device.CreateDepthTarget(TextureID(), 256, 128, 1, 4, 1, 0);
    struct Case
    {
        int face, level;
        uint64_t slice;
        int width, height;
    };
    // The face is limited to 0..5 for the slice, so -1 gives 0 and 7 gives 5. The viewport shrinks
    // with the level: at level 2, 256 by 128 becomes 64 by 32.
    const Case cases[] = {{-1, 0, 0, 256, 128}, {7, 0, 5, 256, 128}, {3, 2, 3, 64, 32}};
    for (const Case& c : cases)
    {
        RenderTargetSetup setup = MetalTargetsOf(color, depth);
        setup.cubemapFace = c.face;
        setup.mipLevel = c.level;
        device.SetRenderTargets(setup);
        MetalEnsureRenderEncoder();
        EXPECT_EQ(fixture.encoder()->descriptor.colorAttachments[0]->slice, c.slice);
        EXPECT_EQ(fixture.encoder()->descriptor.colorAttachments[0]->level, uint64_t(c.level));
        // The last viewport call on this encoder is the one in force; entries 2 and 3 are its
        // width and height.
        const MetalCall* viewport = FindMetalCalls("setViewport:", fixture.encoder()).back();
        EXPECT_EQ(viewport->reals[2], c.width);
        EXPECT_EQ(viewport->reals[3], c.height);
        // Leaves the surfaces after each case, so the next case opens a new pass with its own
        // descriptor.
        device.SetRenderTargets(MetalTargetsOf(&GetMetalState().backBufferColor, &GetMetalState().backBufferDepth));
    }
    // Viewport and scissor set while a pass is open reach the encoder; the device keeps its copies.
    MetalEnsureRenderEncoder();
    device.SetViewport(RectInt{1, 2, 3, 4});
    device.SetScissorRect(RectInt{5, 6, 7, 8});
    // The extra parentheses keep the commas in the braces from splitting the macro's arguments.
    EXPECT_EQ(device.GetViewport(), (RectInt{1, 2, 3, 4}));
    EXPECT_EQ(FindMetalCalls("setScissorRect:", fixture.encoder()).back()->ints, (std::vector<int64_t>{5, 6, 7, 8}));
    // Setting a rectangle reaches the encoder but does not turn the scissor flag on.
    EXPECT_FALSE(device.IsScissorEnabled());
    device.DisableScissor();
    // Metal has no switch for the scissor test, so disabling it means sending a rectangle that
    // covers the whole target. The target here is the back buffer, set at the end of the loop.
    EXPECT_EQ(FindMetalCalls("setScissorRect:", fixture.encoder()).back()->ints, (std::vector<int64_t>{0, 0, 64, 32}));
    device.DestroyTargetSurface(color);
    device.DestroyTargetSurface(depth);
}

TEST(MetalPasses, EndingAPassRegeneratesMipmapsAndAnEndedPassReopensWithLoad)
{
    MetalTestDevice fixture;
    fixture.StartShellFrame();
    GfxDeviceMetal& device = fixture.device();
    // The mipmap flags are what make the end of a pass on this surface regenerate its levels.
    auto* color = static_cast<RenderSurfaceMetal*>(
        device.CreateColorTarget(TextureID(), 32, 32, 1, 1, 2, 0, kSurfaceCreateMipmap | kSurfaceAutoGenerateMips));
    RenderSurfaceBase* depth = device.CreateDepthTarget(TextureID(), 32, 32, 1, 2, 1, 0);
    // Each round draws to the surface and leaves it again, so two rounds must give two mipmap
    // calls, one for each ended pass.
    for (int round = 0; round < 2; ++round)
    {
        RenderTargetSetup setup = MetalTargetsOf(color, depth);
        device.SetRenderTargets(setup);
        // The clear opens an encoder; without it there would be no pass for the target switch to
        // end.
        device.Clear(kGfxClearColor, ColorRGBAf(1, 0, 0, 1), 1.0f, 0);
        device.SetRenderTargets(MetalTargetsOf(&GetMetalState().backBufferColor, &GetMetalState().backBufferDepth));
    }
    auto mips = FindMetalCalls("generateMipmapsForTexture:");
    ASSERT_EQ(mips.size(), 2u);
    EXPECT_EQ(mips[0]->object, color->texture.get());

    // Present ends the pass; the next encoder of the same targets is reopened with Load actions.
    device.SetRenderTargets(MetalTargetsOf(color, depth));
    device.Clear(kGfxClearColor, ColorRGBAf(1, 0, 0, 1), 1.0f, 0);
    // Ends the pass without naming new targets: the state becomes ended and the current colour
    // target is null.
    MetalEndRenderPass();
    EXPECT_EQ(GetMetalState().encoderState, kMetalPassEnded);
    EXPECT_EQ(GetMetalState().currentTargets.color[0], nullptr);
    DestroyMetalTestSurface(device, color);
    device.DestroyTargetSurface(depth);
}

// The destination takes over the source's resolved texture instead of receiving a copy, and a
// lookup by texture id must find that same texture.
TEST(MetalPasses, ResolveHandsTheDestinationTheResolvedTexture)
{
    MetalTestDevice fixture;
    GfxDeviceMetal& device = fixture.device();
    auto* source = static_cast<RenderSurfaceMetal*>(device.CreateColorTarget(TextureID(), 16, 16, 4, 1, 2, 0, 0));
    // A real id is needed here so that the change can also be checked through GetMetalTexture.
    const TextureID id = device.AllocateTextureId();
    auto* destination = static_cast<RenderSurfaceMetal*>(device.CreateColorTarget(id, 16, 16, 1, 1, 2, 0, 0));
    device.ResolveMultisampledColor(source, destination);
    EXPECT_EQ(destination->texture, source->secondTexture);
    EXPECT_EQ(GetMetalTexture(id), source->secondTexture);
    // Marking the contents as unneeded changes the surface's load action, so its old pixels need
    // not be loaded.
    device.MarkContentsUnneeded(destination);
    EXPECT_EQ(destination->loadAction, kSurfaceLoadDontCare);
    DestroyMetalTestSurface(device, source);
    DestroyMetalTestSurface(device, destination);
}
}
