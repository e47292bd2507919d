#pragma once
#include <memory>

#include "Runtime/GfxDevice/TextureID.h"

class MetalTexture;
struct RenderSurfaceBase;

// The Metal device's side of the display surfaces: engine render surfaces over the Metal textures
// the shell owns. A surface passed in is refreshed in place, else a new one is made; its texture
// gets an engine texture id that maps to it. Main thread.

struct MetalShellSurfaceDescription
{
    int width = 0;
    int height = 0;
    int samples = 1;
};

// Over a colour texture; the resolve texture (or null) replaces the previous one.
RenderSurfaceBase* WrapMetalColorSurface(RenderSurfaceBase* surface, const std::shared_ptr<MetalTexture>& color,
                                         const std::shared_ptr<MetalTexture>& resolve, const MetalShellSurfaceDescription& description);
// Over a depth texture, with its stencil texture.
RenderSurfaceBase* WrapMetalDepthSurface(RenderSurfaceBase* surface, const std::shared_ptr<MetalTexture>& depth,
                                         const std::shared_ptr<MetalTexture>& stencil, const MetalShellSurfaceDescription& description);
// A placeholder without texture (the drawable's texture is filled in each frame).
RenderSurfaceBase* CreateMetalPlaceholderSurface(RenderSurfaceBase* surface, bool isColor, const MetalShellSurfaceDescription& description);
// Forgets the surface's texture id and frees the record; the shell's textures stay the shell's.
void DestroyMetalEngineSurface(RenderSurfaceBase* surface);
// Points the engine texture id at the Metal texture of the engine colour surface.
void PointTextureAtSurfaceMetal(TextureID texture, const RenderSurfaceBase* engineColor);
// Draws the texture over the whole system pair, which becomes the render target, through the
// process-wide final blit made on first use.
void BlitTextureToSystemBuffersMetal(TextureID texture, RenderSurfaceBase* systemColor, RenderSurfaceBase* systemDepth);
// Releases the process-wide blit record (program exit and tests).
void ReleaseMetalShellBlit();
// Makes the pair the current render target (one colour surface, mip 0, no face).
void SetEngineRenderTargetMetal(RenderSurfaceBase* color, RenderSurfaceBase* depth);
