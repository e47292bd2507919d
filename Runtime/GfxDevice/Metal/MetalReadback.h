#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "Runtime/GfxDevice/TextureID.h"

class GfxDeviceMetal;
class MetalBuffer;
class MetalFunction;
class MetalRenderPipelineState;
struct MetalVertexDescriptor;
struct RenderSurfaceMetal;

// Pixels read back from a render target, rows top first as Metal holds them.
struct MetalReadbackImage
{
    int width = 0;
    int height = 0;
    int rowBytes = 0;
    int format = 0;
    std::vector<uint8_t> pixels;
};

// Commits the frame's command buffer, waits for it and reads the region (engine y up) of the
// surface's resolve texture or texture. The command buffer is used up; callers make a new one.
MetalReadbackImage MetalReadBackTarget(RenderSurfaceMetal* surface, int x, int y, int width, int height);

// The shell's final blit of an intermediate target onto the display surface. One record lives for
// the program; its pipeline is rebuilt only when the destination's pixel format changes.
struct MetalFinalBlit
{
    std::shared_ptr<MetalFunction> vertexFunction;
    std::shared_ptr<MetalFunction> fragmentFunction;
    std::shared_ptr<MetalBuffer> vertexBuffer;
    std::shared_ptr<MetalBuffer> indexBuffer;
    std::shared_ptr<MetalRenderPipelineState> pipeline;
    std::shared_ptr<MetalVertexDescriptor> vertexDescriptor;
    RenderSurfaceMetal* destination = nullptr;
    uint64_t destinationFormat = 0;
};
// True when the blit functions exist.
bool MetalPrepareFinalBlit(MetalFinalBlit& blit, GfxDeviceMetal& device, RenderSurfaceMetal* destination);
void MetalDrawFinalBlit(MetalFinalBlit& blit, GfxDeviceMetal& device, TextureID source);
