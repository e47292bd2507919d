/*
 * Makes the Metal textures behind a display surface record, wraps them as engine surfaces and
 * swaps in the layer's drawable at the start of a frame. The target and depth builders must run
 * before WrapEngineSurfacesMTL, because it looks at which textures exist. With targetColorRT the
 * engine draws off screen and PreparePresentMTL blits the result; with targetAAColorRT alone the
 * samples resolve into the drawable; with neither the engine draws into the drawable itself.
 * StartFrameMTL makes the same choice again with the drawable's real texture. PresentSurfaceMTL
 * has to come before EndFrameMTL, which lets the drawable go.
 */
#include "Classes/Quarn/DisplaySurfaceMTL.h"

#include "Classes/Quarn/ShellRenderingGlue.h"
#include "Platform/Metal/MetalRecorder.h"
#include "Platform/Shell/RenderPluginDelegate.h"
#include "Classes/QuarnWWWConnection.h"
#include "Runtime/GfxDevice/Metal/MetalShellSurfaces.h"
#include "Runtime/GfxDevice/Metal/MetalState.h"

namespace
{
// Looked up once in the framework bundle and kept for the life of the process.
std::shared_ptr<MetalClass> SurfaceMTLTextureDescriptorClass()
{
    // The static's initialiser runs once, so a failed lookup is kept as well: a missing bundle
    // leaves null here for good.
    static std::shared_ptr<MetalClass> cls = [] {
        std::shared_ptr<MetalBundle> bundle = MetalBundleWithPath("/System/Library/Frameworks/Metal.framework");
        return bundle != nullptr ? bundle->classNamed("MTLTextureDescriptor") : nullptr;
    }();
    return cls;
}

MetalShellSurfaceDescription SurfaceMTLTarget(const QuarnDisplaySurfaceMTL& surface)
{
    return MetalShellSurfaceDescription{int(surface.targetWidth), int(surface.targetHeight), surface.sampleCount};
}

// The sample count is fixed at 1 because the drawable's texture is not multisampled, whatever the
// record's own sampleCount says.
MetalShellSurfaceDescription SurfaceMTLSystem(const QuarnDisplaySurfaceMTL& surface)
{
    return MetalShellSurfaceDescription{int(surface.systemWidth), int(surface.systemHeight), 1};
}

// Describes a plain single-sampled 2D texture of the target size. Callers that want multisampling
// change the texture type and set the sample count afterwards; both have to change together.
MetalTextureDescriptor SurfaceMTLDescriptor(const QuarnDisplaySurfaceMTL& surface, uint64_t pixelFormat)
{
    SurfaceMTLTextureDescriptorClass();
    MetalTextureDescriptor descriptor;
    descriptor.textureType = kMtlTextureType2D;
    descriptor.width = surface.targetWidth;
    descriptor.height = surface.targetHeight;
    descriptor.depth = 1;
    descriptor.pixelFormat = pixelFormat;
    descriptor.arrayLength = 1;
    descriptor.mipmapLevelCount = 1;
    return descriptor;
}

uint64_t SurfaceMTLColorFormat(const QuarnDisplaySurfaceMTL& surface)
{
    return surface.useSRGB ? kMtlPixelFormatBGRA8Unorm_sRGB : kMtlPixelFormatBGRA8Unorm;
}
} // namespace

void InitRenderingMTL() { GetDisplaySurfaceCaps().supportsMSAA = true; }

void BuildSystemSurfaceMTL(QuarnDisplaySurfaceMTL* surface)
{
    // The texture belongs to an earlier drawable and may have the old size or format;
    // StartFrameMTL fetches a new one.
    surface->systemColorTexture = nullptr;
    const uint64_t format = SurfaceMTLColorFormat(*surface);
    if (MetalLayer* layer = surface->layer.get())
    {
        layer->setPresentsWithTransaction(false);
        layer->setDrawsAsynchronously(true);
        layer->setBackgroundColor(0.0, 0.0, 0.0, 1.0);
        layer->setDevice(surface->device);
        // The layer and the colour textures take their format from the same function, since Metal
        // resolves a multisampled texture only into one of the same pixel format.
        layer->setPixelFormat(format);
        // A framebuffer-only drawable texture can serve as an attachment and little else; turning
        // that off also allows it to be read or copied.
        layer->setFramebufferOnly(false);
    }
    surface->colorFormat = static_cast<uint32_t>(format);
}

void ReleaseSystemSurfaceMTL(QuarnDisplaySurfaceMTL* surface) { surface->systemColorTexture = nullptr; }

void BuildTargetSurfaceMTL(QuarnDisplaySurfaceMTL* surface)
{
    ReleaseTargetSurfaceMTL(surface);
    if (surface->device == nullptr)
        return;
    // A 960x540 target on a 1920x1080 drawable needs its own texture, blitted at present. With
    // equal sizes and no useTextureCache, targetColorRT stays null and the drawable takes its
    // place.
    const bool otherSize = surface->targetWidth != surface->systemWidth || surface->targetHeight != surface->systemHeight;
    if (otherSize || surface->useTextureCache)
    {
        // No pixel-buffer texture cache exists on this platform: a plain texture takes its place.
        surface->targetColorRT = surface->device->newTextureWithDescriptor(SurfaceMTLDescriptor(*surface, SurfaceMTLColorFormat(*surface)));
        if (surface->targetColorRT != nullptr)
            surface->targetColorRT->setLabel("targetColorRT");
    }
    // Counts of 0 and 1 make no texture here. A count of 4 makes a four-sample texture next to
    // targetColorRT, or without it when the sizes match.
    if (surface->sampleCount > 1)
    {
        MetalTextureDescriptor descriptor = SurfaceMTLDescriptor(*surface, SurfaceMTLColorFormat(*surface));
        descriptor.textureType = kMtlTextureType2DMultisample;
        descriptor.sampleCount = static_cast<uint64_t>(surface->sampleCount);
        surface->targetAAColorRT = surface->device->newTextureWithDescriptor(descriptor);
        if (surface->targetAAColorRT != nullptr)
            surface->targetAAColorRT->setLabel("targetAAColorRT");
    }
}

void ReleaseTargetSurfaceMTL(QuarnDisplaySurfaceMTL* surface)
{
    surface->targetColorRT = nullptr;
    surface->targetAAColorRT = nullptr;
    surface->cacheTexture = nullptr;
    surface->pixelBuffer = nullptr;
    surface->textureCache = nullptr;
}

// Depth and stencil follow the colour target in size and sample count, because Metal wants the
// same sample count on the attachments of a render pass.
void BuildDepthBufferMTL(QuarnDisplaySurfaceMTL* surface)
{
    ReleaseDepthBufferMTL(surface);
    if (surface->device == nullptr)
        return;
    // Both are always made: the Metal path does not look at disableDepthAndStencil.
    for (uint64_t format : {uint64_t(kMtlPixelFormatDepth32Float), uint64_t(kMtlPixelFormatStencil8)})
    {
        MetalTextureDescriptor descriptor = SurfaceMTLDescriptor(*surface, format);
        if (surface->sampleCount >= 2)
        {
            descriptor.textureType = kMtlTextureType2DMultisample;
            descriptor.sampleCount = static_cast<uint64_t>(surface->sampleCount);
        }
        (format == kMtlPixelFormatDepth32Float ? surface->depthTexture : surface->stencilTexture) =
            surface->device->newTextureWithDescriptor(descriptor);
    }
}

void ReleaseDepthBufferMTL(QuarnDisplaySurfaceMTL* surface)
{
    surface->depthTexture = nullptr;
    surface->stencilTexture = nullptr;
}

// The wrap calls receive the current engine surface and their result is stored back, so the record
// holds whatever they return. When targetAAColorRT exists without targetColorRT, the resolve
// texture passed here is null until StartFrameMTL supplies the drawable's. With neither texture, a
// placeholder stands in until then.
void WrapEngineSurfacesMTL(QuarnDisplaySurfaceMTL* surface)
{
    const MetalShellSurfaceDescription target = SurfaceMTLTarget(*surface);
    if (surface->targetAAColorRT != nullptr)
        surface->engineColorSurface = WrapMetalColorSurface(surface->engineColorSurface, surface->targetAAColorRT, surface->targetColorRT, target);
    else if (surface->targetColorRT != nullptr)
        surface->engineColorSurface = WrapMetalColorSurface(surface->engineColorSurface, surface->targetColorRT, nullptr, target);
    else
        surface->engineColorSurface = CreateMetalPlaceholderSurface(surface->engineColorSurface, true, SurfaceMTLSystem(*surface));
    surface->engineDepthSurface = WrapMetalDepthSurface(surface->engineDepthSurface, surface->depthTexture, surface->stencilTexture, target);
    // The system buffers are the destination of the blit, so they exist only alongside an
    // off-screen target; otherwise their pointers go back to null.
    if (surface->targetColorRT != nullptr)
    {
        surface->systemColorBuffer = CreateMetalPlaceholderSurface(surface->systemColorBuffer, true, SurfaceMTLSystem(*surface));
        surface->systemDepthBuffer = CreateMetalPlaceholderSurface(surface->systemDepthBuffer, false, SurfaceMTLSystem(*surface));
    }
    else
    {
        DestroyMetalEngineSurface(surface->systemColorBuffer);
        DestroyMetalEngineSurface(surface->systemDepthBuffer);
        surface->systemColorBuffer = nullptr;
        surface->systemDepthBuffer = nullptr;
    }
}

void ReleaseEngineSurfacesMTL(QuarnDisplaySurfaceMTL* surface)
{
    for (RenderSurfaceBase** engine : {&surface->engineColorSurface, &surface->engineDepthSurface, &surface->systemColorBuffer,
                                       &surface->systemDepthBuffer})
    {
        DestroyMetalEngineSurface(*engine);
        *engine = nullptr;
    }
}

// Runs before the engine draws. If the layer gives no drawable, the engine surfaces stay as they
// were and PresentSurfaceMTL finds nothing to show.
void StartFrameMTL(QuarnDisplaySurfaceMTL* surface)
{
    surface->drawable = nullptr;
    if (surface->layer == nullptr)
        return;
    surface->drawable = surface->layer->nextDrawable();
    if (surface->drawable == nullptr)
        return;
    surface->systemColorTexture = surface->drawable->texture();
    if (surface->systemColorTexture == nullptr)
    {
        DetachSurfaceFromCameras(surface->engineColorSurface, surface->engineDepthSurface);
        return;
    }
    // Off screen, the drawable becomes the blit's destination and engineColorSurface is left
    // alone. In the other two cases it becomes the resolve texture or the colour texture of
    // engineColorSurface.
    if (surface->targetColorRT != nullptr)
        surface->systemColorBuffer = WrapMetalColorSurface(surface->systemColorBuffer, surface->systemColorTexture, nullptr, SurfaceMTLSystem(*surface));
    else if (surface->targetAAColorRT != nullptr)
        surface->engineColorSurface =
            WrapMetalColorSurface(surface->engineColorSurface, surface->targetAAColorRT, surface->systemColorTexture, SurfaceMTLTarget(*surface));
    else
        surface->engineColorSurface = WrapMetalColorSurface(surface->engineColorSurface, surface->systemColorTexture, nullptr, SurfaceMTLTarget(*surface));
}

// A Metal layer has a small pool of drawables, so keeping one past its frame could make a later
// nextDrawable wait.
void EndFrameMTL(QuarnDisplaySurfaceMTL* surface)
{
    surface->systemColorTexture = nullptr;
    surface->drawable = nullptr;
}

void PreparePresentMTL(QuarnDisplaySurfaceMTL* surface)
{
    // The capture comes first because it reads the engine's surfaces at the target size, before
    // the blit brings in the system buffers.
    if (surface->allowScreenshot && IsScreenshotRequested())
    {
        SetEngineRenderTargetMetal(surface->engineColorSurface, surface->engineDepthSurface);
        CaptureRequestedScreenshot();
    }
    if (surface->targetColorRT != nullptr)
    {
        if (surface->systemColorBuffer == nullptr || surface->systemDepthBuffer == nullptr)
        {
            RaiseQuarnAssertion("surface->systemColorBuffer != 0 && surface->systemDepthBuffer != 0");
            return;
        }
        BlitToSystemBuffers(surface->engineColorSurface, surface->systemColorBuffer, surface->systemDepthBuffer);
    }
    if (RenderPluginDelegateProtocol* delegate = GetShellRenderDelegate())
        delegate->OnFrameResolved();
}

void PresentSurfaceMTL(QuarnDisplaySurfaceMTL* surface)
{
    if (surface->drawable == nullptr)
        return;
    // Presenting is recorded in the current command buffer, so the drawable appears after that
    // buffer's work; without a current buffer nothing is presented.
    if (std::shared_ptr<MetalCommandBuffer> buffer = CurrentMetalCommandBuffer())
        buffer->presentDrawable(surface->drawable);
}
