// Pixels outside the draw path: the shell's final blit from an intermediate target, read-back of a
// render target into memory, and copies of the current target into a texture.
#include "Runtime/GfxDevice/Metal/MetalReadback.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "Platform/Metal/MetalRecorder.h"
#include "Runtime/Core/Log.h"
#include "Runtime/GfxDevice/Metal/GfxDeviceMetal.h"
#include "Runtime/Image/ImageBuffer.h"
#include "Runtime/Image/ImageView.h"
#include "Runtime/Image/TextureFormat.h"

namespace
{
// One float4 per vertex carries the position in xy and the texture coordinate in zw, so attribute
// 0 has to match the vertex descriptor built in MetalPrepareFinalBlit. The sampler is a constant
// of the shader, which is why the draw binds a texture but no sampler. The two entry names are
// looked up as strings.
const char kMetalFinalBlitSource[] =
    "#include <metal_stdlib>\n"
    "using namespace metal;\n"
    "struct AppData\n{\n\tfloat4 in_pos [[attribute(0)]];\n};\n"
    "struct VProgOutput\n{\n\tfloat4 out_pos [[position]];\n\tfloat2 texcoord;\n};\n"
    "struct FShaderOutput\n{\n\thalf4 frag_data [[color(0)]];\n};\n"
    "constexpr sampler blit_tex_sampler(address::clamp_to_edge, filter::linear);\n"
    "vertex VProgOutput vprog(AppData input [[stage_in]])\n{\n"
    "\tVProgOutput out = { float4(input.in_pos.xy, 0, 1), input.in_pos.zw };\n\treturn out;\n}\n"
    "fragment FShaderOutput fshader(VProgOutput input [[stage_in]], texture2d<half> tex [[texture(0)]])\n{\n"
    "\tFShaderOutput out = { tex.sample(blit_tex_sampler, input.texcoord) };\n\treturn out;\n}\n";

// Keep the pixels of the current colour 0 and depth surfaces: rendering continues on what was read.
void MetalKeepCurrentContents()
{
    MetalState& state = GetMetalState();
    // The load action is held both in the surface and in the current targets, and both are set so
    // they agree. A clear left in place would wipe the earlier drawing when the pass is opened
    // again.
    if (state.currentTargets.color[0] != nullptr)
        state.currentTargets.color[0]->loadAction = kSurfaceLoadKeep;
    if (state.currentTargets.depth != nullptr)
        state.currentTargets.depth->loadAction = kSurfaceLoadKeep;
    state.currentTargets.colorLoadAction[0] = kSurfaceLoadKeep;
    state.currentTargets.depthLoadAction = kSurfaceLoadKeep;
}

// A committed Metal command buffer takes no more encoders, so further work needs this fresh one.
// Without a queue the command buffer becomes null.
void MetalNewFrameCommandBuffer()
{
    MetalState& state = GetMetalState();
    state.commandBuffer = state.commandQueue != nullptr ? state.commandQueue->commandBuffer() : nullptr;
}
} // namespace

// Submits the work recorded so far, waits for the GPU and copies a rectangle into memory, top row
// first. The command buffer is used up even when the surface is null or the size is not positive,
// so a caller must make a new one whatever comes back. Empty pixels mean there was nothing to read
// from.
MetalReadbackImage MetalReadBackTarget(RenderSurfaceMetal* surface, int x, int y, int width, int height)
{
    MetalReadbackImage image;
    MetalKeepCurrentContents();
    MetalState& state = GetMetalState();
    if (state.encoderState == kMetalEncoderOpen)
    {
        // Metal requires an encoder to be ended before its command buffer is committed.
        if (state.renderEncoder != nullptr)
            state.renderEncoder->endEncoding();
        state.renderEncoder = nullptr;
        state.encoderState = kMetalPassPending;
    }
    if (state.commandBuffer != nullptr)
    {
        state.commandBuffer->commit();
        // getBytes below reads the texture from the CPU at once and does not wait for the GPU, so
        // without this wait it could return pixels from before the last draws.
        state.commandBuffer->waitUntilCompleted();
        // Used up: the callers make a new one.
        state.commandBuffer = nullptr;
    }
    if (surface == nullptr || width <= 0 || height <= 0)
        return image;
    std::shared_ptr<MetalTexture> source = surface->secondTexture != nullptr && surface->colorSurface ? surface->secondTexture : surface->texture;
    if (source == nullptr)
        return image;
    image.format = ReadbackFormatForMetalFormat(source->pixelFormat());
    image.width = width;
    image.height = height;
    image.rowBytes = GetRowBytes(width, image.format);
    image.pixels.assign(static_cast<size_t>(image.rowBytes) * static_cast<size_t>(height), 0);
    // The engine's y axis points up, Metal's down.
    const int metalY = surface->height - y - height;
    // For a surface 1080 high, y 0 and height 100 give metalY 980, the bottom strip. With y 1000
    // the result is -20 and the image goes back zero-filled; its pixels are not empty, so callers
    // still convert them.
    if (x < 0 || metalY < 0)
        return image;
    source->getBytes(image.pixels.data(), static_cast<uint64_t>(image.rowBytes), static_cast<uint64_t>(x), static_cast<uint64_t>(metalY),
                     static_cast<uint64_t>(width), static_cast<uint64_t>(height), 0);
    return image;
}

// Reads the back buffer into tightly packed rows of 4 bytes per pixel, so pixels must have room
// for width * height * 4 bytes. The memory is left alone when nothing was read, and the result is
// true either way.
bool GfxDeviceMetal::CopyDisplayToImage(int x, int y, int width, int height, void* pixels)
{
    MetalState& state = GetMetalState();
    MetalReadbackImage read = MetalReadBackTarget(&state.backBufferColor, x, y, width, height);
    if (!read.pixels.empty() && pixels != nullptr)
    {
        ImageView source(width, height, read.rowBytes, read.format, read.pixels.data());
        // The rows arrived top first; the flip puts the bottom row first, in line with the
        // engine's upward y axis.
        FlipImageView(source);
        ImageView destination(width, height, width * 4, 4, pixels);
        ConvertImagePixels(destination, source, 0);
    }
    MetalNewFrameCommandBuffer();
    return true;
}

bool GfxDeviceMetal::ReadPixels(ImageView& image, int x, int y, int width, int height, int destinationX, int destinationY)
{
    MetalState& state = GetMetalState();
    MetalReadbackImage read = MetalReadBackTarget(static_cast<RenderSurfaceMetal*>(state.currentTargets.color[0]), x, y, width, height);
    if (!read.pixels.empty() && image.HasData())
    {
        ImageView source(width, height, read.rowBytes, read.format, read.pixels.data());
        FlipImageView(source);
        ConvertImagePixels(image.GetSubRect(destinationX, destinationY, width, height), source, 0);
    }
    // Set here as well because MetalReadBackTarget changes the state only if an encoder was open.
    state.encoderState = kMetalPassPending;
    MetalNewFrameCommandBuffer();
    // A new render encoder starts without the pipeline, buffers and textures of the ended one, so
    // remembered bindings must not cause later calls to be skipped.
    ResetCachedState();
    return true;
}

// Works only while a render encoder is open. Equal pixel formats are copied on the GPU within the
// same command buffer; otherwise the pixels travel through CPU memory, which stalls until the GPU
// is done. The copy lands at the target's origin.
void GfxDeviceMetal::CopyFramebufferToTexture(RenderSurfaceBase* destination, int, int x, int y, int width, int height)
{
    MetalState& state = GetMetalState();
    if (state.encoderState != kMetalEncoderOpen)
        return;
    auto* color0 = static_cast<RenderSurfaceMetal*>(state.currentTargets.color[0]);
    auto* target = static_cast<RenderSurfaceMetal*>(destination);
    if (color0 == nullptr || target == nullptr)
        return;
    std::shared_ptr<MetalTexture> source = color0->secondTexture != nullptr ? color0->secondTexture : color0->texture;
    std::shared_ptr<MetalTexture> into = target->texture;
    MetalKeepCurrentContents();
    if (source != nullptr && into != nullptr && source->pixelFormat() == into->pixelFormat())
    {
        // A command buffer can have just one encoder open at a time, so the render encoder ends
        // before the blit encoder is made. The blit then runs after the draws already recorded.
        if (state.renderEncoder != nullptr)
            state.renderEncoder->endEncoding();
        state.renderEncoder = nullptr;
        if (state.commandBuffer != nullptr)
        {
            std::shared_ptr<MetalBlitCommandEncoder> blit = state.commandBuffer->blitCommandEncoder();
            // Negative values are raised to 0 before the unsigned cast; -5 would otherwise turn
            // into 18446744073709551611.
            blit->copyFromTexture(source, 0, 0, static_cast<uint64_t>(std::max(x, 0)), static_cast<uint64_t>(std::max(y, 0)),
                                  static_cast<uint64_t>(std::max(width, 0)), static_cast<uint64_t>(std::max(height, 0)), into, 0, 0, 0,
                                  0);
            blit->endEncoding();
        }
    }
    else
    {
        // Also reached when either texture is null; the read-back still submits the command
        // buffer, hence the new one made below in every case of this branch.
        MetalReadbackImage read = MetalReadBackTarget(color0, x, y, width, height);
        if (!read.pixels.empty() && into != nullptr)
        {
            ImageBuffer converted(width, height, 17);
            ImageView source(width, height, read.rowBytes, read.format, read.pixels.data());
            ConvertImagePixels(converted, source, 0);
            into->replaceRegion(0, 0, 0, static_cast<uint64_t>(width), static_cast<uint64_t>(height), 0, 0, converted.GetData(),
                                static_cast<uint64_t>(converted.GetRowBytes()),
                                static_cast<uint64_t>(converted.GetRowBytes()) * static_cast<uint64_t>(height));
        }
        MetalNewFrameCommandBuffer();
    }
    state.encoderState = kMetalPassPending;
    ResetCachedState();
}

bool MetalPrepareFinalBlit(MetalFinalBlit& blit, GfxDeviceMetal& device, RenderSurfaceMetal* destination)
{
    (void)device;
    // The vertex function doubles as the mark that the fixed resources exist. If the library fails
    // to compile it stays null, and the next call builds them all again.
    if (blit.vertexFunction == nullptr)
    {
        std::shared_ptr<MetalLibrary> library = CompileMetalLibrary(kMetalFinalBlitSource);
        if (library != nullptr)
        {
            blit.vertexFunction = library->newFunctionWithName("vprog");
            blit.fragmentFunction = library->newFunctionWithName("fshader");
        }
        // Each row of four is x, y, u, v: top left, bottom left, bottom right, top right. v is 0
        // at the top because Metal textures start there. The indices form triangles 0-1-2 and
        // 2-3-0, and four floats make the 16-byte stride set below.
        const float vertices[16] = {-1, 1, 0, 0, -1, -1, 0, 1, 1, -1, 1, 1, 1, 1, 1, 0};
        const uint16_t indices[6] = {0, 1, 2, 2, 3, 0};
        blit.vertexBuffer = MetalNewBuffer(vertices, sizeof(vertices));
        blit.indexBuffer = MetalNewBuffer(indices, sizeof(indices));
        blit.vertexDescriptor = std::make_shared<MetalVertexDescriptor>();
        blit.vertexDescriptor->attributes[0].format = kMtlVertexFloat4;
        blit.vertexDescriptor->attributes[0].offset = 0;
        blit.vertexDescriptor->attributes[0].bufferIndex = 0;
        blit.vertexDescriptor->layouts[0].stride = 16;
        blit.vertexDescriptor->layouts[0].stepFunction = kMtlStepPerVertex;
        blit.vertexDescriptor->layouts[0].stepRate = 1;
    }
    const uint64_t newFormat = destination != nullptr && destination->texture != nullptr ? destination->texture->pixelFormat() : 0;
    // Compared with the format the pipeline was made for, kept in the record, rather than read from the
    // last destination's texture: the shell may have destroyed that surface since, and reading it then
    // would touch freed memory.
    if (blit.destination != nullptr && blit.pipeline != nullptr && blit.destinationFormat == newFormat)
    {
        // A pipeline depends on the attachment's format and not on the texture itself, so a new
        // destination of the same format needs only this pointer.
        blit.destination = destination;
        return blit.vertexFunction != nullptr;
    }
    // These settings have to agree with the pass in MetalDrawFinalBlit: one colour attachment, no
    // depth or stencil, one sample.
    MetalRenderPipelineDescriptor descriptor;
    descriptor.depthAttachmentPixelFormat = kMtlPixelFormatInvalid;
    descriptor.stencilAttachmentPixelFormat = kMtlPixelFormatInvalid;
    descriptor.sampleCount = 1;
    descriptor.colorAttachments[0].pixelFormat = newFormat;
    descriptor.colorAttachments[0].blendingEnabled = false;
    descriptor.hasColorAttachment[0] = true;
    descriptor.vertexFunction = blit.vertexFunction;
    descriptor.fragmentFunction = blit.fragmentFunction;
    descriptor.vertexDescriptor = blit.vertexDescriptor;
    descriptor.label = "Final Blit";
    MetalState& state = GetMetalState();
    MetalError error;
    blit.pipeline = state.device != nullptr ? state.device->newRenderPipelineStateWithDescriptor(descriptor, &error) : nullptr;
    if (blit.pipeline == nullptr)
        LogPrintf("Metal: Error creating pipeline state: %s\n%s\n", error.localizedDescription.c_str(),
                  error.localizedFailureReason.c_str());
    // Recorded even if the pipeline could not be made; the null pipeline fails the reuse test
    // above, so the next call tries again.
    blit.destination = destination;
    blit.destinationFormat = newFormat;
    return blit.vertexFunction != nullptr;
}

// Needs MetalPrepareFinalBlit first, with a destination that is still alive, since its texture is
// read here. The draw is only recorded; committing the command buffer is left to the caller.
void MetalDrawFinalBlit(MetalFinalBlit& blit, GfxDeviceMetal& device, TextureID source)
{
    (void)device;
    MetalState& state = GetMetalState();
    if (state.encoderState == kMetalEncoderOpen)
    {
        if (state.renderEncoder != nullptr)
            state.renderEncoder->endEncoding();
        state.renderEncoder = nullptr;
        state.encoderState = kMetalPassEnded;
    }
    if (state.commandBuffer == nullptr || blit.destination == nullptr)
        return;
    MetalRenderPassDescriptor pass;
    pass.colorAttachments[0] = std::make_shared<MetalRenderPassAttachmentDescriptor>();
    pass.colorAttachments[0]->texture = blit.destination->texture;
    // The quad covers the whole target with blending off, so the old pixels need not be loaded.
    pass.colorAttachments[0]->loadAction = kMtlLoadDontCare;
    pass.colorAttachments[0]->storeAction = kMtlStoreStore;
    std::shared_ptr<MetalRenderCommandEncoder> encoder = state.commandBuffer->renderCommandEncoderWithDescriptor(pass);
    encoder->setRenderPipelineState(blit.pipeline);
    encoder->setCullMode(kMtlCullNone);
    // Index 0 matches the bufferIndex of attribute 0 in the vertex descriptor.
    encoder->setVertexBuffer(blit.vertexBuffer, 0, 0);
    encoder->setFragmentTexture(GetMetalTexture(source), 0);
    encoder->drawIndexedPrimitives(kMtlPrimTriangle, 6, kMtlIndexUInt16, blit.indexBuffer, 0);
    encoder->endEncoding();
}
