/*
 * Holds the process-wide capability record: the constructor fills the format tables with minimal
 * defaults, GetGraphicsCaps hands out the single instance, and UpdateDeferredSupport derives the
 * deferred paths from fields a back end has filled.
 */
#include "Runtime/GfxDevice/GraphicsCaps.h"

#include "Platform/Shell/SystemInfo.h"

namespace
{
constexpr int kDeferredMinimumMemoryMB = 450;
constexpr int kDepthRenderTextureFormat = 1;
}

GraphicsCaps::GraphicsCaps()
{
    for (int i = 0; i < kGraphicsCapsTextureFormatCount; ++i)
        supportsTextureFormat[i] = i <= 21;
    for (int i = 0; i < kGraphicsCapsRenderTextureFormatCount; ++i)
    {
        // InitMetalCaps only adds entries, so 7 and 9 stay set there.
        supportsRenderTextureFormat[i] = i == 7 || i == 9;
        supportsRandomWriteFormat[i] = false;
    }
}

GraphicsCaps& GetGraphicsCaps()
{
    static GraphicsCaps caps;
    return caps;
}

void GraphicsCaps::UpdateDeferredSupport()
{
    const int memoryMB = PhysicalMemoryMB();
    hasDeferredLighting = shaderCaps >= 30 && hasRenderTextures && supportsRenderTextureFormat[kDepthRenderTextureFormat] &&
                          hasPackedDepthStencil && hasPackedDepthStencil2 && (memoryMB >= kDeferredMinimumMemoryMB || memoryMB == 0);
    hasDeferredShading = false;
}
