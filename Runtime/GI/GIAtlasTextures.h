#pragma once
#include <atomic>
#include <cstdint>

#include "Runtime/Image/TextureFormat.h"

class Cubemap;
class Texture2D;

// One output atlas: the textures the kit writes the systems of one atlas into. Texture 0 takes the
// irradiance (kit outputs 0 and 2 to 4), texture 1 the directional output (kit output 1), texture 2 the
// directionality (the systems' normal textures). References count the (system, output index) pairs
// that write into it.
struct GIAtlasTextures
{
    static constexpr int kTextureCount = 3;
    int32_t textures[kTextureCount] = {0, 0, 0};
    // Set by the kit's workers when they commit (systems of one atlas commit in parallel), read and
    // cleared by the main thread's upload.
    std::atomic<uint8_t> dirty[kTextureCount] = {0, 0, 0};
    std::atomic<int32_t> references{1};
    int32_t size = 0;
};

// The texture of a kit output index: 0 for 0 and 2 to 4, 1 for 1.
inline int GetAtlasTextureForOutput(int32_t index) { return index == 1 ? 1 : 0; }

// A square-or-not RGBA texture without mips, zero-filled, its pixels private and uploaded; hide
// flags 61.
Texture2D* CreateGIOutputTexture(int width, int height, TextureFormat format, int lightmapFormat, const char* name);
// A "Quarn GI cubemap" of six zero-filled faces, filter mode 2, uploaded; hide flags 61.
Cubemap* CreateGICubemapTexture(int faceSize, TextureFormat format, int lightmapFormat, uint32_t textureFlags);
