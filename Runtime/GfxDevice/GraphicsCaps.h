#pragma once
#include <string>

// The OpenGL ES section of the caps record. The GLES back end's detection fills it; until a GLES
// device exists every field keeps its zero default.
struct GraphicsCapsGLES
{
    int level = 0;        // 1 ES 2.0, 2 ES 3.0, 3 ES 3.1, 4 ES 3.1 + extension pack, 5 ES 3.2, 7-15 desktop
    int glslVersion = 0;  // 100, 300 or 310 (-1 when the level has none)
    bool hasUniformBuffers = false;
    bool allowUniformBufferSkinning = false;
    bool hasAlphaTestQCOM = false;
    bool hasES2Compatibility = false;
    bool hasES3Compatibility = false;
    bool hasES31Compatibility = false;
};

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

    GraphicsCapsGLES gles;

    // Back to the defaults above.
    void Reset() { *this = GraphicsCaps(); }
};

GraphicsCaps& GetGraphicsCaps();
