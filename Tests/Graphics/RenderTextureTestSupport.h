#pragma once
#include <memory>
#include <vector>

#include "Runtime/Graphics/RenderTexture.h"
#include "TextureTestSupport.h"

// One surface creation as the device received it.
struct RecordedTargetCreation
{
    bool color = true;
    TextureID texture;
    int width = 0;
    int height = 0;
    int samples = 0;
    int dimension = 0;
    int format = 0;
    uint32_t flags = 0;
};

// The null device with its render-target calls recorded, answers that tests choose, and a back
// buffer of 320 x 200.
class RenderTargetDevice : public RecordingTextureDevice
{
public:
    RenderTargetDevice();

    RenderSurfaceBase* CreateColorTarget(TextureID texture, int width, int height, int samples, int volumeDepth, int dimension,
                                         int format, uint32_t flags) override;
    RenderSurfaceBase* CreateDepthTarget(TextureID texture, int width, int height, int samples, int dimension, int depthFormat,
                                         uint32_t flags) override;
    bool IsRenderTargetSizeSupported(int width, int height) const override;
    void CopyFramebufferToTexture(RenderSurfaceBase* destination, int sourceKind, int x, int y, int width, int height) override;
    void SetSurfaceUsage(RenderSurfaceBase* surface, int usage, int reserved) override;
    void ResolveMultisampledColor(RenderSurfaceBase* source, RenderSurfaceBase* destination) override;
    int GetPreferredRenderTextureFormat() const override { return preferredFormat; }
    int GetPreferredHDRRenderTextureFormat() const override { return preferredHDRFormat; }

    std::vector<RecordedTargetCreation> creations;
    std::vector<RectInt> copies;
    int surfaceHints = 0;
    int resolves = 0;
    bool refuseEverySize = false;
    int preferredFormat = 0;
    int preferredHDRFormat = 2;
    RenderSurfaceBase* backColor = nullptr;
    RenderSurfaceBase* backDepth = nullptr;

private:
    bool m_MakingDepth = false;
};

// Texture classes as TextureTest has them, a render-target device that renders into textures of any
// format and size up to 4096, with cube maps, volumes and mips; no screen manager.
class RenderTextureTest : public TextureTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A script-made render texture of that size, not created yet.
    RenderTexture* MakeRenderTexture(int width, int height);

    std::unique_ptr<RenderTargetDevice> targets;
};
