#pragma once
#include <cstdint>
#include <memory>

#include "Classes/Quarn/DisplaySurfaceGLES.h"

class MetalLayer;
class MetalDevice;
class MetalCommandQueue;
class MetalDrawable;
class MetalTexture;

// A display surface over Metal: the display view's layer hands out a drawable each frame, which the
// engine renders into directly, through a multisampled texture that resolves into it, or through an
// off-screen target of another size that is blitted into it at present. The display connection
// makes the record (layer, device, command queue and api set) and calls the builders in the order of
// their OpenGL ES twins.
struct QuarnDisplaySurfaceMTL : QuarnDisplaySurfaceBase
{
    std::shared_ptr<MetalLayer> layer;
    std::shared_ptr<MetalDevice> device;
    std::shared_ptr<MetalCommandQueue> commandQueue;
    std::shared_ptr<MetalDrawable> drawable;
    std::shared_ptr<MetalTexture> systemColorTexture;
    std::shared_ptr<MetalTexture> targetColorRT;
    std::shared_ptr<MetalTexture> targetAAColorRT;
    std::shared_ptr<MetalTexture> depthTexture;
    std::shared_ptr<MetalTexture> stencilTexture;
    uint32_t colorFormat = 0; // 81 (BGRA8 sRGB) with useSRGB, else 80 (BGRA8)
    uint32_t depthFormat = 0;
};

// After the Metal device has started: every display may multisample.
void InitRenderingMTL();

void BuildSystemSurfaceMTL(QuarnDisplaySurfaceMTL* surface);
void ReleaseSystemSurfaceMTL(QuarnDisplaySurfaceMTL* surface);
void BuildTargetSurfaceMTL(QuarnDisplaySurfaceMTL* surface);
void ReleaseTargetSurfaceMTL(QuarnDisplaySurfaceMTL* surface);
void BuildDepthBufferMTL(QuarnDisplaySurfaceMTL* surface);
void ReleaseDepthBufferMTL(QuarnDisplaySurfaceMTL* surface);
void WrapEngineSurfacesMTL(QuarnDisplaySurfaceMTL* surface);
void ReleaseEngineSurfacesMTL(QuarnDisplaySurfaceMTL* surface);

// Per display at the start of every frame: acquires the drawable and hands it to the engine.
void StartFrameMTL(QuarnDisplaySurfaceMTL* surface);
void EndFrameMTL(QuarnDisplaySurfaceMTL* surface);
// At present, in this order: screenshot, blit of the off-screen target, the render delegate; then
// the drawable is presented by the device's command buffer.
void PreparePresentMTL(QuarnDisplaySurfaceMTL* surface);
void PresentSurfaceMTL(QuarnDisplaySurfaceMTL* surface);
