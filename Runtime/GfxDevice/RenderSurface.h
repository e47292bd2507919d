#pragma once
#include <cstdint>

#include "Runtime/GfxDevice/TextureID.h"

enum RenderSurfaceFlags : uint32_t
{
    kSurfaceCreateMipmap = 0x02,      // with kSurfaceAutoGenerateMips: mipmaps are made when rendering to it ends
    kSurfaceCreateNeverUsed = 0x40,   // a dummy surface without storage
    kSurfaceAutoGenerateMips = 0x80,
};

// Load action byte: 2 means the contents are not needed on the next bind; anything else keeps them.
enum : uint8_t { kSurfaceLoadKeep = 0, kSurfaceLoadDontCare = 2 };
// Store action byte: 1 means the contents are not needed when the surface is left; anything else stores.
enum : uint8_t { kSurfaceStoreKeep = 0, kSurfaceStoreDontCare = 1 };

// A colour or depth target made by CreateColorTarget or CreateDepthTarget and destroyed by
// DestroyTargetSurface; back ends derive from it and add their API objects.
struct RenderSurfaceBase
{
    TextureID textureID;
    int32_t width = 0;
    int32_t height = 0;
    int32_t depth = 0;
    int32_t samples = 1; // at least 1
    uint32_t flags = 0;
    uint8_t loadAction = kSurfaceLoadKeep;
    uint8_t storeAction = kSurfaceStoreKeep;
    uint8_t colorSurface = 1; // 1 colour, 0 depth
    uint8_t backBuffer = 0;

    virtual ~RenderSurfaceBase() = default;
};

// The argument of SetRenderTargets.
struct RenderTargetSetup
{
    enum { kMaxColorTargets = 8 };

    RenderSurfaceBase* color[kMaxColorTargets] = {};
    RenderSurfaceBase* depth = nullptr;
    int32_t colorCount = 0;
    int32_t mipLevel = 0;
    int32_t cubemapFace = -1; // -1 none, else 0 to 5
    int32_t flags = 0;        // compared by the back ends' change test; 0 in a new set-up
    int32_t reserved = 0;
    uint8_t colorLoadAction[kMaxColorTargets] = {};
    uint8_t colorStoreAction[kMaxColorTargets] = {};
    uint8_t depthLoadAction = kSurfaceLoadKeep;
    uint8_t depthStoreAction = kSurfaceStoreKeep;

    friend bool operator==(const RenderTargetSetup&, const RenderTargetSetup&) = default;
};
