#pragma once
#include <string>

// What the graphics device can do: written once when the device is created, read without locks
// afterwards. This holds the shared record's device strings and limits with their defaults; the
// back ends' detection fills them.
struct GraphicsCaps
{
    std::string rendererString;
    std::string vendorString;
    std::string versionString;
    std::string fullVersionString;
    std::string driverVersionString;
    unsigned vendorID = 0;
    unsigned rendererID = 0;
    int shaderCaps = 20;
    int shaderFeatureBits = 4;
    float videoMemoryMB = 16.0f;
    int maxLights = 8;
    int maxAnisoLevel = 1;
    int maxTextureUnits = 8;
    int maxTextureCoords = 1;
    int maxTextureBindings = 1;
    int maxTextureSize = 256;
    int maxCubeMapSize = 64;
    int maxRenderTextureSize = 128;
    int maxMRTs = 1;
    bool hasShadows = true;
    bool isDesktopGLDepth = true;
    bool usesDesktopGL = true;

    // Back to the defaults above.
    void Reset() { *this = GraphicsCaps(); }
};

GraphicsCaps& GetGraphicsCaps();
