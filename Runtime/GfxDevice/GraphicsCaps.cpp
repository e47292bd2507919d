#include "Runtime/GfxDevice/GraphicsCaps.h"

GraphicsCaps::GraphicsCaps()
{
    for (int i = 0; i < kGraphicsCapsTextureFormatCount; ++i)
        supportsTextureFormat[i] = i <= 21;
    for (int i = 0; i < kGraphicsCapsRenderTextureFormatCount; ++i)
    {
        supportsRenderTextureFormat[i] = i == 7 || i == 9;
        supportsRandomWriteFormat[i] = false;
    }
}

GraphicsCaps& GetGraphicsCaps()
{
    static GraphicsCaps caps;
    return caps;
}
