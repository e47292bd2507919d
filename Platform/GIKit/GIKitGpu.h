#pragma once
#include <cstdint>

#include "Platform/GIKit/GeoCore.h"

// The GPU textures the kit writes into directly: the engine hands the kit an allocator, the kit asks it
// for a texture per dynamic cube map and writes the faces through the texture's updater.
namespace Enlighten
{
// Kit texture formats.
enum TextureFormat : int32_t
{
    kTextureFormatRGBA8 = 0,
    kTextureFormatRGBM = 6, // 8-bit RGB scaled by alpha times the output range (5)
};

class IGpuTextureUpdater : public Geo::IGeoReleasable
{
public:
    // Address of the first texel of a face (0 to 5); null when there is nothing to write.
    virtual void* GetFaceData(int32_t face) = 0;
    virtual int32_t GetRowPitch() const = 0;
    virtual int32_t GetSlicePitch() const = 0;
    virtual int32_t GetNumMipLevels() const = 0;
    // Called on the thread that runs the manager's per-frame update, after the kit wrote the faces.
    virtual void Upload() = 0;
    virtual void BeginUpdate() = 0;
    virtual void EndUpdate() = 0;
    virtual void Invalidate() = 0;
    virtual bool IsFormatSupported(int32_t format) const = 0;
};

class IGpuTexture : public Geo::IGeoReleasable
{
public:
    virtual IGpuTextureUpdater* GetUpdater() = 0;
};

class IGpuTextureAllocator
{
public:
    virtual ~IGpuTextureAllocator() = default;
    virtual IGpuTexture* Create2DTexture(int32_t width, int32_t height, int32_t format) = 0;
    virtual IGpuTexture* Create3DTexture(int32_t width, int32_t height, int32_t depth, int32_t format) = 0;
    virtual IGpuTexture* CreateCubeMapTexture(int32_t resolution, int32_t format) = 0;
    virtual IGpuTexture* CreateTextureArray(int32_t width, int32_t height, int32_t count, int32_t format) = 0;
};
} // namespace Enlighten
