/*
 * Tests the ways pixels leave a Metal render target: reads into CPU memory, copies into another
 * texture and the final blit to a destination surface. The engine counts rows from the bottom and
 * Metal from the top, so the tests fill rows with their Metal numbers and check where those land.
 * Reading on the CPU means committing the current command buffer, waiting for it and carrying on
 * with a new one. The tests therefore also check the global Metal state and the load action of the
 * pass that follows.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/GfxDevice/Metal/MetalReadback.h"
#include "Runtime/Image/ImageBuffer.h"
#include "Tests/GfxDeviceMetal/MetalTestDevice.h"

namespace
{
// Rows of an RGBA8 texture, each row's bytes its Metal row number.
void FillRows(MetalTexture& texture)
{
    // Writes straight into the recorded texture's memory. The row number is cut to 8 bits, so rows
    // stay distinguishable up to a height of 256; the tests here use 100 and 32.
    std::vector<uint8_t>& pixels = texture.pixels();
    const uint64_t rowBytes = texture.width() * texture.pixelBytes();
    for (uint64_t row = 0; row < texture.height(); ++row)
        std::fill(pixels.begin() + row * rowBytes, pixels.begin() + (row + 1) * rowBytes, uint8_t(row));
}

TEST(MetalReadback, ReadPixelsReadsTheBottomRowsFlippedAndCarriesOn)
{
    MetalTestDevice fixture;
    fixture.StartShellFrame();
    GfxDeviceMetal& device = fixture.device();
    // 100 rows high, RGBA8 (render-texture format 7).
    auto* color = static_cast<RenderSurfaceMetal*>(device.CreateColorTarget(TextureID(), 10, 100, 1, 1, 2, 7, 0));
    RenderSurfaceBase* depth = device.CreateDepthTarget(TextureID(), 10, 100, 1, 2, 1, 0);
    FillRows(*color->texture);
    device.SetRenderTargets(MetalTargetsOf(color, depth));
    device.Clear(kGfxClearColor, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    // A shared pointer, so the old buffer can still be examined after the state has moved on to
    // another one.
    std::shared_ptr<MetalCommandBuffer> before = GetMetalState().commandBuffer;

    ImageBuffer image(10, 10, 4);
    EXPECT_TRUE(device.ReadPixels(image, 0, 0, 10, 10, 0, 0));
    const MetalCall* read = FindMetalCalls("getBytes:bytesPerRow:fromRegion:mipmapLevel:").at(0);
    // The flip is height - y - rows: 100 - 0 - 10 = 90.
    EXPECT_EQ(read->ints[2], 90); // Metal rows 90 to 99
    EXPECT_EQ(read->ints[4], 10);
    // The engine's row 0 is the bottom row.
    EXPECT_EQ(image.GetData()[0], 99);
    // Uses the image's own row size and not 10 * 4, so possible padding between rows doesn't
    // matter.
    EXPECT_EQ(image.GetData()[9 * image.GetRowBytes()], 90);
    // The frame's buffer was committed and waited for; a new one carries on.
    EXPECT_TRUE(before->isCommitted());
    EXPECT_TRUE(before->isCompleted());
    EXPECT_NE(GetMetalState().commandBuffer, before);
    // The read waits for the buffer directly, with no completion handler attached to it.
    EXPECT_EQ(FindMetalCalls("addCompletedHandler:", before.get()).size(), 0u);
    // The next draw's pass keeps the pixels that were read.
    MetalEnsureRenderEncoder();
    // Clearing or discarding at this point would lose what had been drawn before the read.
    EXPECT_EQ(fixture.encoder()->descriptor.colorAttachments[0]->loadAction, kMtlLoadLoad);
    DestroyMetalTestSurface(device, color);
    device.DestroyTargetSurface(depth);
}

TEST(MetalReadback, AMultisampledTargetIsReadFromItsResolveTexture)
{
    MetalTestDevice fixture;
    fixture.StartShellFrame();
    GfxDeviceMetal& device = fixture.device();
    // The fourth argument, 4 here and 1 in the other tests, makes the target multisampled and
    // gives it secondTexture, which holds the resolved pixels.
    auto* color = static_cast<RenderSurfaceMetal*>(device.CreateColorTarget(TextureID(), 4, 4, 4, 1, 2, 7, 0));
    RenderSurfaceBase* depth = device.CreateDepthTarget(TextureID(), 4, 4, 4, 2, 1, 0);
    device.SetRenderTargets(MetalTargetsOf(color, depth));
    ImageBuffer image(4, 4, 4);
    device.ReadPixels(image, 0, 0, 4, 4, 0, 0);
    EXPECT_EQ(FindMetalCalls("getBytes:bytesPerRow:fromRegion:mipmapLevel:").at(0)->target, color->secondTexture.get());
    DestroyMetalTestSurface(device, color);
    device.DestroyTargetSurface(depth);
}

TEST(MetalReadback, CopyDisplayToImageFlipsTheBackBufferIntoFourBytePixels)
{
    MetalTestDevice fixture;
    fixture.StartShellFrame();
    FillRows(*fixture.displayColor().texture);
    // The 0xEE fill makes bytes that were never written stand out, as no row number reaches that
    // value.
    std::vector<uint8_t> pixels(64 * 32 * 4, 0xEE);
    EXPECT_TRUE(fixture.device().CopyDisplayToImage(0, 0, 64, 32, pixels.data()));
    // The first output row is the display's last Metal row, 31, and the last output row is Metal
    // row 0. The four bytes of a pixel are equal here, so this checks the row order and not the
    // channel order.
    EXPECT_EQ(pixels[0], 31);
    EXPECT_EQ(pixels[31 * 64 * 4], 0);
    EXPECT_NE(GetMetalState().commandBuffer, nullptr);
}

TEST(MetalReadback, CopyFramebufferToTextureBlitsMatchingFormatsAndConvertsOthers)
{
    MetalTestDevice fixture;
    fixture.StartShellFrame();
    GfxDeviceMetal& device = fixture.device();
    // The seventh argument is the format: color and same share format 0, while other has format 2
    // and can't take a plain blit.
    auto* color = static_cast<RenderSurfaceMetal*>(device.CreateColorTarget(TextureID(), 8, 8, 1, 1, 2, 0, 0));
    RenderSurfaceBase* depth = device.CreateDepthTarget(TextureID(), 8, 8, 1, 2, 1, 0);
    auto* same = static_cast<RenderSurfaceMetal*>(device.CreateColorTarget(TextureID(), 8, 8, 1, 1, 2, 0, 0));
    auto* other = static_cast<RenderSurfaceMetal*>(device.CreateColorTarget(TextureID(), 8, 8, 1, 1, 2, 2, 0));

    // Outside a render pass nothing happens.
    device.SetRenderTargets(MetalTargetsOf(color, depth));
    // Setting targets alone opens no encoder, so at this point there is no pass to copy from.
    device.CopyFramebufferToTexture(same, 0, 0, 0, 8, 8);
    EXPECT_EQ(MetalTestDevice::Count("blitCommandEncoder"), 0u);

    MetalEnsureRenderEncoder();
    device.CopyFramebufferToTexture(same, 0, 2, 3, 4, 4);
    auto copies = FindMetalCalls("copyFromTexture:sourceSlice:sourceLevel:sourceOrigin:sourceSize:toTexture:destinationSlice:"
                                 "destinationLevel:destinationOrigin:");
    ASSERT_EQ(copies.size(), 1u);
    // With the flip, y = 3 would have become 8 - 3 - 4 = 1.
    EXPECT_EQ(copies[0]->ints[2], 2); // the origin is used without the y flip
    EXPECT_EQ(copies[0]->ints[3], 3);
    EXPECT_EQ(copies[0]->object, same->texture.get());
    // A command buffer has one open encoder at a time, so the blit ends the render pass. The pass
    // is left pending, and the next MetalEnsureRenderEncoder opens it again.
    EXPECT_EQ(GetMetalState().encoderState, kMetalPassPending);

    MetalEnsureRenderEncoder();
    std::shared_ptr<MetalCommandBuffer> before = GetMetalState().commandBuffer;
    device.CopyFramebufferToTexture(other, 0, 0, 0, 8, 8);
    // Conversion happens on the CPU: the GPU work has to finish first, then the converted pixels
    // are uploaded with replaceRegion.
    EXPECT_TRUE(before->isCompleted());
    auto replaced = FindMetalCalls("replaceRegion:mipmapLevel:slice:withBytes:bytesPerRow:bytesPerImage:", other->texture.get());
    ASSERT_EQ(replaced.size(), 1u);
    EXPECT_EQ(replaced[0]->ints[7], 8 * 8); // RGBA half floats: 8 bytes a pixel
    // The casts give the braced list a single element type, without which the loop wouldn't
    // compile.
    for (RenderSurfaceBase* surface : {static_cast<RenderSurfaceBase*>(color), depth, static_cast<RenderSurfaceBase*>(same),
                                       static_cast<RenderSurfaceBase*>(other)})
        device.DestroyTargetSurface(surface);
}

TEST(MetalFinalBlit, ThePipelineIsBuiltOncePerDestinationFormat)
{
    MetalTestDevice fixture;
    fixture.StartShellFrame();
    GfxDeviceMetal& device = fixture.device();
    MetalFinalBlit blit;
    // Needs a real texture id, because MetalDrawFinalBlit is given the source by id and not as a
    // surface.
    auto* source = static_cast<RenderSurfaceMetal*>(device.CreateColorTarget(device.AllocateTextureId(), 32, 16, 1, 1, 2, 0, 0));
    EXPECT_TRUE(MetalPrepareFinalBlit(blit, device, &fixture.displayColor()));
    EXPECT_TRUE(MetalPrepareFinalBlit(blit, device, &fixture.displayColor()));
    // Still one library after two calls: blit keeps what the first call built for this format.
    EXPECT_EQ(MetalTestDevice::Count("newLibraryWithSource:options:error:"), 1u);
    ASSERT_EQ(fixture.recorder().pipelines().size(), 1u);
    EXPECT_EQ(fixture.recorder().pipelines()[0]->descriptor.label, "Final Blit");
    EXPECT_EQ(fixture.recorder().pipelines()[0]->descriptor.colorAttachments[0].pixelFormat, kMtlPixelFormatBGRA8Unorm);
    const std::string& source_text = fixture.recorder().libraries()[0]->source();
    for (const char* part : {"struct AppData", "in_pos [[attribute(0)]]", "struct VProgOutput", "struct FShaderOutput", "blit_tex_sampler",
                             "texture2d<half>"})
        EXPECT_NE(source_text.find(part), std::string::npos) << part;
    // Another format rebuilds the pipeline.
    auto* srgb = static_cast<RenderSurfaceMetal*>(device.CreateColorTarget(TextureID(), 32, 16, 1, 1, 2, 0, 0x04));
    MetalPrepareFinalBlit(blit, device, srgb);
    EXPECT_EQ(fixture.recorder().pipelines().size(), 2u);

    // Opens an ordinary pass first, to show that the blit ends it and draws in a pass of its own.
    MetalEnsureRenderEncoder();
    MetalRenderCommandEncoder* open = fixture.encoder();
    MetalDrawFinalBlit(blit, device, source->textureID);
    EXPECT_TRUE(open->isEnded());
    EXPECT_EQ(GetMetalState().encoderState, kMetalPassEnded);
    auto draws = FindMetalCalls("drawIndexedPrimitives:indexCount:indexType:indexBuffer:indexBufferOffset:");
    ASSERT_EQ(draws.size(), 1u);
    // Six indices, the two triangles of a quad.
    EXPECT_EQ(draws[0]->ints[1], 6);
    EXPECT_EQ(FindMetalCalls("setFragmentTexture:atIndex:").back()->object, source->texture.get());
    auto* encoder = static_cast<const MetalRenderCommandEncoder*>(draws[0]->target);
    // The destination is the surface of the latest prepare call, srgb, and not the display passed
    // earlier.
    EXPECT_EQ(encoder->descriptor.colorAttachments[0]->texture, srgb->texture);
    // The old pixels of the destination aren't needed, so nothing is loaded.
    EXPECT_EQ(encoder->descriptor.colorAttachments[0]->loadAction, kMtlLoadDontCare);
    DestroyMetalTestSurface(device, source);
    DestroyMetalTestSurface(device, srgb);
}

TEST(MetalFinalBlit, APipelineErrorIsLoggedAndLeavesNoPipeline)
{
    MetalTestDevice fixture;
    fixture.recorder().SetFailPipelines(true);
    MetalFinalBlit blit;
    // The result is true even though the pipeline failed, so a caller can't rely on it and has to
    // look at blit.pipeline.
    EXPECT_TRUE(MetalPrepareFinalBlit(blit, fixture.device(), &fixture.displayColor()));
    EXPECT_EQ(blit.pipeline, nullptr);
}
}
