#pragma once
#include <cstdint>

#include "Runtime/Graphics/Texture.h"

class GfxDevice;
struct RectInt;
struct RenderSurfaceBase;

// Colour formats of render textures (22 values). 7 and 9 stand for the device's preferred formats.
enum RenderTextureFormat : int32_t
{
    kRTFormatARGB32 = 0,
    kRTFormatDepth = 1,
    kRTFormatARGBHalf = 2,
    kRTFormatShadowMap = 3,
    kRTFormatRGB565 = 4,
    kRTFormatARGB4444 = 5,
    kRTFormatARGB1555 = 6,
    kRTFormatDefault = 7,
    kRTFormatARGB2101010 = 8,
    kRTFormatDefaultHDR = 9,
    kRTFormatARGBFloat = 11,
    kRTFormatRGHalf = 13,
    kRTFormatRHalf = 15,
    kRTFormatBGRA32 = 20,
    kRTFormatCount = 22,
};

// Depth buffers of render textures: none, 16-bit depth, depth with stencil.
enum DepthBufferFormat : int32_t
{
    kDepthFormatNone = 0,
    kDepthFormat16 = 1,
    kDepthFormat24Stencil = 2,
};

// How the temporary pool chooses sRGB reads and writes: by the active colour space, linear, sRGB.
enum RenderTextureReadWrite : int32_t
{
    kRTReadWriteDefault = 0,
    kRTReadWriteLinear = 1,
    kRTReadWriteSRGB = 2,
};

// Flags of SetActive and SetRenderTargets.
enum RenderTargetFlags : int32_t
{
    kRTFlagKeepViewport = 1 << 0,
    kRTFlagPassedToDevice = 1 << 1, // handed on to the device as its set-up bit 3
    kRTFlagColorDontCare = 1 << 2,  // the colour contents need not be loaded
    kRTFlagDepthDontCare = 1 << 3,  // the depth contents need not be loaded
};

bool IsDepthRenderTextureFormat(int format);
// Bytes per pixel of a colour format as the memory size counts it (0 for values outside 0..21).
int RenderTextureFormatBytes(int format);
// Bytes per pixel of a depth buffer format.
int DepthBufferFormatBytes(int format);
// The script side's depth-bit count as a depth buffer format: 0 or less none, up to 16 16-bit, more
// depth with stencil.
int DepthBufferFormatFromBits(int bits);

// A texture the device draws into. Its device surfaces (colour, a resolved colour for multisampled
// textures, depth) are made lazily from its settings by Create (or the first SetActive) and freed by
// Release; the settings that shape them can change only while none exist. Every loaded render texture
// is in one global list, which ReleaseAllRenderTextures walks after a lost graphics context; each is
// then made again on its next use. Main thread only.
class RenderTexture : public Texture
{
    QUARN_DECLARE_OBJECT_CLASS(RenderTexture, Texture)
    DECLARE_TRANSFER_PASSES(override)
    explicit RenderTexture(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault);
    ~RenderTexture() override;

    // Class start-up and clean-up: the device's render-texture step after a context loss.
    static void InitializeClass();
    static void CleanupClass();

    void ReleaseBeforeDestroy() override;
    void PostLoad(int32_t loadMode) override;
    size_t GetExtraMemoryUsage() const override;

    int GetDimension() const override { return m_Dimension; }
    bool ReadImage(const ImageView&, int) override { return false; }
    int GetSourceWidth() const override { return m_Width; }
    int GetSourceHeight() const override { return m_Height; }
    bool HasMips() const override { return m_MipMap; }
    int GetMipCount() const override;
    void ApplySamplerSettings() override;
    void ReleaseGpuCopy(bool) override {}
    void ReuploadGpuCopy() override {}

    // Makes the surfaces; true when they exist afterwards. Failures are reported and leave the
    // texture without surfaces.
    bool Create();
    // Frees the surfaces (switching to the back buffer first when this texture is the active one).
    void Release();
    bool IsCreated() const { return m_ColorSurface != nullptr || m_DepthSurface != nullptr; }
    // The surfaces' contents need not be kept (colour and resolved surfaces, depth surface); nothing
    // on a texture without surfaces. The script form discards both.
    void DiscardContents(bool color, bool depth);
    void DiscardContents();
    void ResolveAntiAliasing();
    // Copies a rectangle of the current render target into the texture (made when needed), clipped to
    // the texture.
    void GrabPixels(int x, int y, int width, int height);
    // A negative texel height for a target drawn upside down, unless the device never flips them.
    void CorrectVerticalTexelSize(bool flipped);
    // The global shader texture `name` becomes this texture with scale (1, 1) and offset (0, 0).
    void SetGlobalShaderProperty(const char* name);
    void UpdateTexelSize();

    // Setters: each is refused (one error, nothing changed) on a created texture.
    void SetWidth(int width);
    void SetHeight(int height);
    void SetDepthFormat(int format);
    void SetColorFormat(int format);
    void SetDimension(int dimension);
    void SetAntiAliasing(int samples);
    void SetMipMap(bool mipMap);
    void SetGenerateMips(bool generate);
    void SetSRGBReadWrite(bool sRGB);
    // The script setter of the depth buffer, in bits.
    void SetDepthBits(int bits) { SetDepthFormat(DepthBufferFormatFromBits(bits)); }

    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    int GetVolumeDepth() const { return m_VolumeDepth; }
    void SetVolumeDepth(int depth) { m_VolumeDepth = depth; }
    int GetAntiAliasing() const { return m_AntiAliasing; }
    int GetColorFormat() const { return m_ColorFormat; }
    int GetDepthFormat() const { return m_DepthFormat; }
    bool GetMipMap() const { return m_MipMap; }
    bool GetGenerateMips() const { return m_GenerateMips; }
    bool GetSRGBReadWrite() const { return m_SRGB; }
    bool IsScriptMade() const { return m_ScriptMade; }
    void SetScriptMade(bool made) { m_ScriptMade = made; }
    bool GetDepthOption() const { return m_DepthOption; }
    void SetDepthOption(bool option) { m_DepthOption = option; }
    bool IsDepthTexture() const { return m_DepthIsTexture; }
    TextureID GetDepthTextureId() const { return m_DepthTextureId; }
    int GetMemorySize() const { return m_MemorySize; }
    RenderSurfaceBase* GetColorSurface() const { return m_ColorSurface; }
    RenderSurfaceBase* GetResolvedSurface() const { return m_ResolvedSurface; }
    RenderSurfaceBase* GetDepthSurface() const { return m_DepthSurface; }

    // The texture, created when needed; null for null, without render textures, or when creation fails.
    static RenderTexture* CreateIfNeeded(RenderTexture* texture);
    // Makes the texture (null: the back buffer) the current render target. False, with nothing
    // changed, for a volume texture.
    static bool SetActive(RenderTexture* texture, int mipLevel = 0, int face = -1, int flags = 0);
    static RenderTexture* GetActive();
    // The first loaded render texture of the global list, and the one after a texture.
    static RenderTexture* GetFirstLoaded();
    RenderTexture* GetNextLoaded() const { return m_ListNext; }

private:
    void DestroySurfaces();
    void LinkIntoList();
    void UnlinkFromList();
    uint64_t ComputeMemorySize() const;

    int32_t m_Width = 256;
    int32_t m_Height = 256;
    int32_t m_AntiAliasing = 1;
    int32_t m_VolumeDepth = 1;
    int32_t m_ColorFormat = kRTFormatARGB32;
    int32_t m_DepthFormat = kDepthFormat24Stencil;
    int32_t m_Dimension = 2;
    bool m_MipMap = false;
    bool m_GenerateMips = true;
    bool m_SRGB = false;
    bool m_ScriptMade = false;
    bool m_DepthOption = false;
    bool m_DepthIsTexture = false;
    TextureID m_DepthTextureId;
    RenderSurfaceBase* m_ColorSurface = nullptr;
    RenderSurfaceBase* m_ResolvedSurface = nullptr;
    RenderSurfaceBase* m_DepthSurface = nullptr;
    int32_t m_MemorySize = 0;
    RenderTexture* m_ListPrev = nullptr;
    RenderTexture* m_ListNext = nullptr;
    bool m_Linked = false;
};

// Whether the device can render into textures.
bool RenderTexturesAvailable();
// The general target switch: up to eight colour surfaces (null: the back buffer's) and a depth
// surface, the texture they belong to (null: none), a mip level, a cube face (-1 none) and the
// RenderTargetFlags. False, with nothing changed, when the texture is a volume.
bool SetRenderTargets(int count, RenderSurfaceBase* const* colors, RenderSurfaceBase* depth, RenderTexture* texture, int mipLevel,
                      int face, int flags);
// The viewport a switch to the back buffer sets, as the camera area gives it: the pixel rectangle of
// the camera that is rendering, else the window, flipped for the back buffer. The camera area installs
// it; without it (the texture area alone) the viewport is the screen's size.
using RenderTargetBackBufferViewportFunction = bool (*)(GfxDevice& device, RectInt& viewport);
void SetRenderTargetBackBufferViewport(RenderTargetBackBufferViewportFunction function);
RenderTargetBackBufferViewportFunction GetRenderTargetBackBufferViewport();
// Marks the contents of a texture's surfaces (null: the back buffer's) as not needed.
void DiscardRenderTargetContents(RenderTexture* texture, bool color, bool depth);
// The back buffer becomes the target, then every loaded render texture lets go of its surfaces.
void ReleaseAllRenderTextures();
// A new render texture made as scripts make one: registered, defaults, marked as script-made, loaded.
RenderTexture* NewScriptRenderTexture();
