/*
 * Wraps the shell's Metal textures in engine surface records, makes such a pair the render target,
 * and draws an engine texture over it. Both wrap functions fill a record first and then attach the
 * textures, which also ties an engine texture id to the main one. Destruction runs the other way:
 * the record leaves the current targets, its id is dropped, and then it is freed. Blits share one
 * lazily made record, and target changes go through the executing device and do nothing without
 * one.
 */
#include "Runtime/GfxDevice/Metal/MetalShellSurfaces.h"

#include "Platform/Metal/MetalRecorder.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/Metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/Metal/MetalReadback.h"
#include "Runtime/GfxDevice/Metal/MetalTextures.h"

namespace
{
// Stays null until the first blit and is owned through this pointer.
MetalFinalBlit* g_MetalShellBlit = nullptr;

// The cast is unchecked, so a surface passed in must be a RenderSurfaceMetal. Its texture id is
// left alone here, so a refreshed record keeps it. Sample counts below 2 are stored as 1: 0
// becomes 1, 4 stays 4.
RenderSurfaceMetal* MetalShellRecord(RenderSurfaceBase* surface, bool isColor, const MetalShellSurfaceDescription& description)
{
    auto* record = surface != nullptr ? static_cast<RenderSurfaceMetal*>(surface) : new RenderSurfaceMetal();
    record->width = description.width;
    record->height = description.height;
    record->samples = description.samples > 1 ? description.samples : 1;
    record->colorSurface = isColor ? 1 : 0;
    record->flags = 0;
    return record;
}

// Both references are replaced before the null check, so a null main texture still releases the
// ones held before; just the id step is skipped.
void MetalShellWrap(RenderSurfaceMetal& record, const std::shared_ptr<MetalTexture>& main, const std::shared_ptr<MetalTexture>& second)
{
    record.texture = main;
    record.secondTexture = second;
    if (main == nullptr)
        return;
    GetMetalSurfaceTextureId(&record, main);
}
} // namespace

RenderSurfaceBase* WrapMetalColorSurface(RenderSurfaceBase* surface, const std::shared_ptr<MetalTexture>& color,
                                         const std::shared_ptr<MetalTexture>& resolve, const MetalShellSurfaceDescription& description)
{
    RenderSurfaceMetal* record = MetalShellRecord(surface, true, description);
    MetalShellWrap(*record, color, resolve);
    return record;
}

RenderSurfaceBase* WrapMetalDepthSurface(RenderSurfaceBase* surface, const std::shared_ptr<MetalTexture>& depth,
                                         const std::shared_ptr<MetalTexture>& stencil, const MetalShellSurfaceDescription& description)
{
    RenderSurfaceMetal* record = MetalShellRecord(surface, false, description);
    MetalShellWrap(*record, depth, stencil);
    return record;
}

RenderSurfaceBase* CreateMetalPlaceholderSurface(RenderSurfaceBase* surface, bool isColor, const MetalShellSurfaceDescription& description)
{
    MetalSurfaceDescription metal;
    metal.width = description.width;
    metal.height = description.height;
    auto* record = static_cast<RenderSurfaceMetal*>(surface);
    // The old id must go before the record is reused, or it would go on mapping to the replaced
    // texture.
    if (record != nullptr && record->textureID.IsValid())
        RemoveMetalTexture(record->textureID);
    return CreateMetalBackBufferSurface(isColor, metal, record);
}

void DestroyMetalEngineSurface(RenderSurfaceBase* surface)
{
    auto* record = static_cast<RenderSurfaceMetal*>(surface);
    if (record == nullptr)
        return;
    MetalState& state = GetMetalState();
    // Runs through all colour slots without stopping at a match, since one record may sit in
    // several. A slot left behind would point at freed memory.
    for (RenderSurfaceBase*& color : state.currentTargets.color)
        if (color == surface)
            color = nullptr;
    if (state.currentTargets.depth == surface)
        state.currentTargets.depth = nullptr;
    if (record->textureID.IsValid())
        RemoveMetalTexture(record->textureID);
    FreeMetalSurfaceRecord(record);
}

// With a null surface the id keeps its present mapping.
void PointTextureAtSurfaceMetal(TextureID texture, const RenderSurfaceBase* engineColor)
{
    if (engineColor != nullptr)
        BindMetalTexture(texture, static_cast<const RenderSurfaceMetal*>(engineColor)->texture);
}

void BlitTextureToSystemBuffersMetal(TextureID texture, RenderSurfaceBase* systemColor, RenderSurfaceBase* systemDepth)
{
    auto* device = dynamic_cast<GfxDeviceMetal*>(GetExecutingGfxDevicePtr());
    if (device == nullptr || systemColor == nullptr)
        return;
    RenderTargetSetup setup;
    setup.color[0] = systemColor;
    setup.depth = systemDepth;
    setup.colorCount = 1;
    // The blit covers the whole target, so loading the old contents would be wasted work.
    setup.colorLoadAction[0] = kSurfaceLoadDontCare;
    setup.depthLoadAction = kSurfaceLoadDontCare;
    device->SetRenderTargets(setup);
    if (g_MetalShellBlit == nullptr)
        g_MetalShellBlit = new MetalFinalBlit();
    if (MetalPrepareFinalBlit(*g_MetalShellBlit, *device, static_cast<RenderSurfaceMetal*>(systemColor)))
        MetalDrawFinalBlit(*g_MetalShellBlit, *device, texture);
}

// Deleting null does nothing, so this may be called before any blit or twice in a row; a later
// blit makes a new record.
void ReleaseMetalShellBlit()
{
    delete g_MetalShellBlit;
    g_MetalShellBlit = nullptr;
}

void SetEngineRenderTargetMetal(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    if (GfxDevice* device = GetExecutingGfxDevicePtr())
    {
        // Load actions keep the defaults of RenderTargetSetup, unlike in the blit above.
        RenderTargetSetup setup;
        setup.color[0] = color;
        setup.depth = depth;
        setup.colorCount = 1;
        device->SetRenderTargets(setup);
    }
}
