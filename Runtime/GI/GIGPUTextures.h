#pragma once
#include <cstdint>

#include "Platform/GIKit/GIKitGpu.h"

class Cubemap;

// The kit's GPU textures as engine textures: cube-map textures only. The kit owns the texture handle
// and releases it when its cube map goes; releasing the handle releases the updater, and destroying the
// updater destroys the engine Cubemap, so the engine texture lives exactly as long as the kit's cube map.
class QuarnGPUCubeMapTextureUpdater : public Enlighten::IGpuTextureUpdater
{
public:
    // The face addresses are taken here, once: the pixel data must not move while the updater lives.
    QuarnGPUCubeMapTextureUpdater(Cubemap* texture, int32_t kitFormat);
    ~QuarnGPUCubeMapTextureUpdater() override;
    void Release() override;

    void* GetFaceData(int32_t face) override;
    int32_t GetRowPitch() const override { return m_RowPitch; }
    int32_t GetSlicePitch() const override { return -1; }
    int32_t GetNumMipLevels() const override { return m_MipCount; }
    // The pixels to the device, every face, mips not rebuilt. On the thread that owns the manager.
    void Upload() override;
    void BeginUpdate() override {}
    void EndUpdate() override {}
    void Invalidate() override {}
    bool IsFormatSupported(int32_t format) const override { return format == m_KitFormat; }

    int32_t GetCubemapInstanceID() const { return m_Cubemap; }

private:
    int32_t m_Cubemap; // instance ID, 0 for none
    void* m_Faces[6] = {};
    int32_t m_RowPitch = 0;
    int32_t m_MipCount = 1;
    int32_t m_KitFormat;
};

class QuarnGPUTexture : public Enlighten::IGpuTexture
{
public:
    explicit QuarnGPUTexture(QuarnGPUCubeMapTextureUpdater* updater) : m_Updater(updater) {}
    ~QuarnGPUTexture() override;
    void Release() override;
    Enlighten::IGpuTextureUpdater* GetUpdater() override { return m_Updater; }

private:
    QuarnGPUCubeMapTextureUpdater* m_Updater;
};

class QuarnGPUTextureAllocator : public Enlighten::IGpuTextureAllocator
{
public:
    Enlighten::IGpuTexture* Create2DTexture(int32_t, int32_t, int32_t) override { return nullptr; }
    Enlighten::IGpuTexture* Create3DTexture(int32_t, int32_t, int32_t, int32_t) override { return nullptr; }
    // A "Quarn GI cubemap" of the resolution; null with "Error allocating texture for dynamic cubemap."
    // when it cannot be made.
    Enlighten::IGpuTexture* CreateCubeMapTexture(int32_t resolution, int32_t format) override;
    Enlighten::IGpuTexture* CreateTextureArray(int32_t, int32_t, int32_t, int32_t) override { return nullptr; }
};
