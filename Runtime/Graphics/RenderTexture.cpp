/*
 * Manages textures that the device can draw into, from loaded settings to device surfaces and
 * back. PostLoad corrects the settings and links the object into a global list; Create makes the
 * surfaces later, usually through CreateIfNeeded when the texture is activated or grabbed into.
 * Settings that shape the surfaces can be changed only before creation or after Release.
 * Activation goes through SetActive to SetRenderTargets, which falls back to the display's
 * surfaces, resolves the previous multisampled texture and sets viewport and projection flip.
 * ReleaseAllRenderTextures walks the list to free the surfaces, for instance after a context loss.
 */
#include "Runtime/Graphics/RenderTexture.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/Core/Log.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/ShaderPropertyNames.h"

QUARN_IMPLEMENT_OBJECT_CLASS(RenderTexture, kConcreteClass, .initialize = &RenderTexture::InitializeClass,
                             .cleanup = &RenderTexture::CleanupClass);

namespace
{
// Every render texture that finished loading, newest first.
RenderTexture* g_RenderTextureListHead = nullptr;

// Bytes per pixel, indexed by colour format, so the entries must stay in the order of the format
// values.
constexpr int kRenderTextureFormatBytes[kRTFormatCount] = {4, 4, 8, 4, 2, 2, 2, 4, 4, 8, 8, 16, 8, 4, 4, 2, 1, 16, 8, 4, 4, 4};
// Bytes per pixel, indexed by depth format: none, 16 bit, 24 bit with stencil.
constexpr int kDepthBufferFormatBytes[3] = {0, 2, 4};

// Creation flags of the surfaces.
constexpr uint32_t kRTSurfaceMipmaps = 0x02;
constexpr uint32_t kRTSurfaceSRGB = 0x04;
constexpr uint32_t kRTSurfaceShadowMap = 0x08;
constexpr uint32_t kRTSurfaceDepthOption = 0x20;
constexpr uint32_t kRTSurfaceNoStorage = 0x40;
constexpr uint32_t kRTSurfaceGenerateMips = 0x80;
constexpr uint32_t kRTSurfaceResolveTarget = 0x200;

// A power of two shares no bit with its predecessor: 8 & 7 is 0, while 6 & 5 is 4. Zero and
// negative values are refused first.
bool RenderTextureIsPowerOfTwo(int value) { return value > 0 && (value & (value - 1)) == 0; }

// Formats that ApplySamplerSettings forces to filter mode 0 when the device cannot filter half
// floats.
bool IsPointFilteredRenderTextureFormat(int format)
{
    return format == kRTFormatDepth || format == kRTFormatARGBHalf || format == kRTFormatShadowMap || format == kRTFormatRGHalf ||
           format == kRTFormatRHalf;
}

// Dimension 4 is a cube map and 3 a volume; either can be denied mipmaps on its own by a device
// flag.
bool RenderTextureMipsAllowed(int dimension)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    return caps.hasRenderTextureMips && !(dimension == 4 && caps.buggyMipmappedCubemapRenderTextures) &&
           !(dimension == 3 && caps.buggyMipmappedVolumeRenderTextures);
}

// True when the depth surface itself serves as the texture. Create then makes the colour surface
// without storage, and ComputeMemorySize counts no colour bytes.
bool IsNativeDepthFormat(int format)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    return (format == kRTFormatDepth && caps.hasDepthTextures) || (format == kRTFormatShadowMap && caps.hasNativeShadowMap);
}

// Turns the two default formats into concrete ones by asking the device, with a fixed choice when
// there is none. Other formats pass through unchanged.
int ResolveRenderTextureFormat(int format)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (format == kRTFormatDefaultHDR)
        return device != nullptr ? device->GetPreferredHDRRenderTextureFormat() : kRTFormatARGBHalf;
    if (format == kRTFormatDefault)
        return device != nullptr ? device->GetPreferredRenderTextureFormat() : kRTFormatARGB32;
    return format;
}

// Null until a function is installed. The function may also decline by returning false, and
// BackBufferViewport then goes on to its other sources.
RenderTargetBackBufferViewportFunction g_BackBufferViewport = nullptr;

// The back buffer's viewport: the camera area's, or without it the screen's current size.
RectInt BackBufferViewport(GfxDevice& device)
{
    RectInt viewport{};
    if (g_BackBufferViewport != nullptr && g_BackBufferViewport(device, viewport))
        return viewport;
    if (ScreenManager* screen = GetScreenManagerPtr(); screen != nullptr && screen->GetWidth() > 0 && screen->GetHeight() > 0)
        return RectInt{0, 0, screen->GetWidth(), screen->GetHeight()};
    // Reached when there is no screen manager or its size is not positive yet.
    if (RenderSurfaceBase* display = device.GetDisplayColorTarget())
        return RectInt{0, 0, display->width, display->height};
    return device.GetViewport();
}

void ReleaseAllRenderTexturesAfterContextLoss() { ReleaseAllRenderTextures(); }
} // namespace

bool IsDepthRenderTextureFormat(int format) { return format == kRTFormatDepth || format == kRTFormatShadowMap; }

// Formats outside the table count as 0 bytes, so a damaged value does not read past its end.
int RenderTextureFormatBytes(int format) { return format >= 0 && format < kRTFormatCount ? kRenderTextureFormatBytes[format] : 0; }

int DepthBufferFormatBytes(int format) { return format >= 0 && format <= 2 ? kDepthBufferFormatBytes[format] : 0; }

// Rounds up to the next format on offer: 1 to 16 bits give the 16-bit one, and 24 and 32 both give
// 24 bit with stencil.
int DepthBufferFormatFromBits(int bits) { return bits <= 0 ? kDepthFormatNone : bits <= 16 ? kDepthFormat16 : kDepthFormat24Stencil; }

bool RenderTexturesAvailable() { return GetGraphicsCaps().hasRenderTextures; }

// Reserves a second texture id next to texID, for devices whose depth buffer can be sampled.
// Create decides whether it is used.
RenderTexture::RenderTexture(MemoryLabel label, ObjectCreationMode mode) : Texture(label, mode)
{
    m_TextureSettings.m_WrapMode = 1;
    if (GfxDevice* device = GetExecutingGfxDevicePtr())
        m_DepthTextureId = device->AllocateTextureId();
}

RenderTexture::~RenderTexture()
{
    // Normally done by ReleaseBeforeDestroy; an object freed without it must not stay in the list.
    UnlinkFromList();
    if (GfxDevice* device = GetExecutingGfxDevicePtr())
        device->ReleaseTextureId(m_DepthTextureId);
}

// Reads the current set, changes one entry and writes it back, so reloaders installed by others
// survive.
void RenderTexture::InitializeClass()
{
    GraphicsResourceReloaders reloaders = GetGraphicsResourceReloaders();
    reloaders.recreateAllRenderTextures = &ReleaseAllRenderTexturesAfterContextLoss;
    SetGraphicsResourceReloaders(reloaders);
}

void RenderTexture::CleanupClass()
{
    GraphicsResourceReloaders reloaders = GetGraphicsResourceReloaders();
    // Removes the entry only while it is still this one, so a function installed later by someone
    // else stays.
    if (reloaders.recreateAllRenderTextures == &ReleaseAllRenderTexturesAfterContextLoss)
    {
        reloaders.recreateAllRenderTextures = nullptr;
        SetGraphicsResourceReloaders(reloaders);
    }
}

// Dimension and volume depth are not transferred here. The alignment follows the three flags so
// that the settings after them start on an aligned position.
template<class TransferFunction>
void RenderTexture::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Width, "m_Width");
    transfer.Transfer(m_Height, "m_Height");
    transfer.Transfer(m_AntiAliasing, "m_AntiAliasing");
    transfer.Transfer(m_DepthFormat, "m_DepthFormat");
    transfer.Transfer(m_ColorFormat, "m_ColorFormat");
    transfer.Transfer(m_MipMap, "m_MipMap");
    transfer.Transfer(m_GenerateMips, "m_GenerateMips");
    transfer.Transfer(m_SRGB, "m_SRGB");
    transfer.Align();
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
}
IMPLEMENT_TRANSFER_PASSES(RenderTexture)

void RenderTexture::ReleaseBeforeDestroy()
{
    // Surfaces go first, because Release may have to hand the target back to the back buffer while
    // the object is still complete.
    Release();
    UnlinkFromList();
    UnregisterTextureId(m_DepthTextureId);
    Texture::ReleaseBeforeDestroy();
}

// Brings loaded values into the range that Create and the size calculations expect. No surfaces
// are made here. Sample counts such as 3 pass the clamp and are lowered in Create.
void RenderTexture::PostLoad(int32_t)
{
    m_Width = std::max(m_Width, 1);
    m_Height = std::max(m_Height, 1);
    m_VolumeDepth = std::max(m_VolumeDepth, 1);
    m_AntiAliasing = std::clamp(m_AntiAliasing, 1, 8);
    if (IsDepthRenderTextureFormat(m_ColorFormat))
        m_MipMap = false;
    // Cube faces are square, so the width decides.
    if (m_Dimension == 4)
        m_Height = m_Width;
    // Wrap mode 0 is not kept for sizes that are not powers of two.
    if ((!RenderTextureIsPowerOfTwo(m_Width) || !RenderTextureIsPowerOfTwo(m_Height)) && m_TextureSettings.m_WrapMode == 0)
        m_TextureSettings.m_WrapMode = 1;
    if (IsDepthRenderTextureFormat(m_ColorFormat))
        m_TextureSettings.m_WrapMode = 1;
    // Unlinking first lets PostLoad run again on the same object; linking it twice would corrupt
    // the list.
    UnlinkFromList();
    LinkIntoList();
    UpdateTexelSize();
}

// Estimates the bytes from the settings, not from the surfaces. At 256 by 256 with 4-byte colour,
// 16-bit depth, no mipmaps and 4 samples, colour takes 262144 and depth 131072, together 393216,
// times 4 gives 1572864. Cube faces and volume slices multiply colour only.
uint64_t RenderTexture::ComputeMemorySize() const
{
    int colorBytes = RenderTextureFormatBytes(m_ColorFormat);
    if (IsNativeDepthFormat(m_ColorFormat))
        colorBytes = 0;
    // Widened before multiplying, so large sizes do not overflow 32 bits.
    const uint64_t pixels = uint64_t(std::max(m_Width, 0)) * uint64_t(std::max(m_Height, 0));
    uint64_t color = pixels * uint64_t(colorBytes);
    if (m_Dimension == 4)
        color *= 6;
    else if (m_Dimension == 3)
        color *= uint64_t(std::max(m_VolumeDepth, 0));
    // Each mip level has a quarter of the pixels of the one above, so the whole chain adds about a
    // third.
    if (GetGraphicsCaps().hasRenderTextureMips && m_MipMap)
        color += color / 3;
    const uint64_t total = color + pixels * uint64_t(DepthBufferFormatBytes(m_DepthFormat));
    return uint64_t(std::max(m_AntiAliasing, 0)) * total;
}

size_t RenderTexture::GetExtraMemoryUsage() const { return size_t(ComputeMemorySize()); }

int RenderTexture::GetMipCount() const { return m_MipMap ? ComputeMipLevelCount(m_Width, m_Height, 1) : 1; }

// Adjusts the stored settings to what format and device allow, then applies them to the texture
// and, if it can be sampled, to the depth texture. It reads m_DepthIsTexture, so Create calls it
// after that is decided.
void RenderTexture::ApplySamplerSettings()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (IsPointFilteredRenderTextureFormat(m_ColorFormat) && !caps.hasHalfFloatFilter)
        m_TextureSettings.m_FilterMode = 0;
    if (IsDepthRenderTextureFormat(m_ColorFormat) || m_DepthIsTexture)
        m_TextureSettings.m_Aniso = 0;
    const int colorWord = GetColorWordForDevice();
    m_TextureSettings.Apply(texID, m_Dimension, HasMips(), colorWord);
    if (m_DepthIsTexture)
        m_TextureSettings.Apply(m_DepthTextureId, m_Dimension, HasMips(), colorWord);
    NotifyMipBiasChanged();
}

void RenderTexture::UpdateTexelSize()
{
    SetUVScale(1.0f, 1.0f);
    // A size of zero keeps the previous texel size instead of dividing by zero.
    if (m_Width != 0 && m_Height != 0)
    {
        texelSizeX = 1.0f / float(m_Width);
        texelSizeY = 1.0f / float(m_Height);
    }
}

// Checks the settings against the device, lowers what can be lowered, chooses which surface owns
// which texture id, then makes and registers the surfaces. A texture already created returns true
// at once. On failure the reason is logged and no surfaces remain, but a reduced size or a changed
// depth format stays in the object.
bool RenderTexture::Create()
{
    GfxDevice* device = GetGfxDevicePtr();
    if (!RenderTexturesAvailable() || device == nullptr)
        return false;
    if (IsCreated())
        return true;
    // Clears leftovers, so that the pointers stored below do not overwrite surfaces still held.
    DestroySurfaces();
    const int instanceID = GetInstanceID();
    const GraphicsCaps& caps = GetGraphicsCaps();

    if (m_Width < 1 || m_Height < 1)
    {
        ErrorStringObject("RenderTexture.Create failed: width & height must be larger than 0", instanceID);
        return false;
    }
    if (m_Dimension == 4 && (!RenderTextureIsPowerOfTwo(m_Width) || !RenderTextureIsPowerOfTwo(m_Height) || m_Width != m_Height))
    {
        ErrorStringObject("RenderTexture.Create failed: cube maps must be power of two and width must match height", instanceID);
        return false;
    }
    // Halves power-of-two sizes until the device accepts them, with 4 as the smallest side: 8192
    // by 8192 becomes 4096 by 4096 on a device that stops there. Other sizes are refused, as
    // halving would not preserve them exactly.
    while (!device->IsRenderTargetSizeSupported(m_Width, m_Height))
    {
        if (!RenderTextureIsPowerOfTwo(m_Width) || !RenderTextureIsPowerOfTwo(m_Height))
        {
            ErrorStringObject("RenderTexture.Create failed: requested size is too large.", instanceID);
            return false;
        }
        const int width = std::max(m_Width / 2, 4);
        const int height = std::max(m_Height / 2, 4);
        // A device that refuses even the smallest size would otherwise be asked forever.
        if (caps.maxRenderTextureSize < 4 || (width == m_Width && height == m_Height))
        {
            ErrorStringObject("RenderTexture.Create failed: maxRenderTextureSize is too small", instanceID);
            return false;
        }
        m_Width = width;
        m_Height = height;
    }
    // Formats outside the tables (a damaged file) are refused like formats the device lacks.
    if (m_ColorFormat < 0 || m_ColorFormat >= kRTFormatCount || !caps.supportsRenderTextureFormat[m_ColorFormat] ||
        m_DepthFormat < 0 || m_DepthFormat > 2)
    {
        ErrorStringObject("RenderTexture.Create failed: format unsupported.", instanceID);
        return false;
    }
    if ((!RenderTextureIsPowerOfTwo(m_Width) || !RenderTextureIsPowerOfTwo(m_Height)) && caps.npotRenderTextureSupport == 0)
    {
        ErrorStringObject("RenderTexture.Create failed: non-power-of-two sizes not supported.", instanceID);
        return false;
    }
    if (m_Dimension == 4 && (!caps.hasRenderToCubemap || IsDepthRenderTextureFormat(m_ColorFormat)))
    {
        ErrorStringObject("RenderTexture.Create failed: cubemap not supported.", instanceID);
        return false;
    }
    if (m_Dimension == 3 && !(caps.has3DTextures && caps.hasRenderTo3DTexture))
    {
        ErrorStringObject("RenderTexture.Create failed: volume texture not supported.", instanceID);
        return false;
    }

    const bool nativeDepth = IsNativeDepthFormat(m_ColorFormat);
    // With a native depth format the depth surface is the texture, so it cannot be left out.
    if (nativeDepth && m_DepthFormat == kDepthFormatNone)
    {
        WarningStringObject("RenderTexture.Create: Depth|ShadowMap RenderTexture requested without a depth buffer. Changing to a 16 bit "
                            "depth buffer.",
                            instanceID);
        m_DepthFormat = kDepthFormat16;
    }
    bool mipmaps = RenderTextureIsPowerOfTwo(m_Width) && RenderTextureIsPowerOfTwo(m_Height) && m_MipMap &&
                   RenderTextureMipsAllowed(m_Dimension);
    // The concrete format goes to the device and into the mask lookup, while m_ColorFormat keeps
    // the value that was set.
    const int format = ResolveRenderTextureFormat(m_ColorFormat);

    // Lowers the sample count until colour and depth both support it. Bit n of a mask stands for n
    // samples: a request for 8 with only bit 4 set fails at 8, is halved to 4 and stops. From 2 or
    // 3 it drops to 1.
    int samples = std::clamp(m_AntiAliasing, 1, 8);
    if (!caps.hasMultisample)
        samples = 1;
    const bool formatInTable = format >= 0 && format < kRTFormatCount;
    while (samples >= 2)
    {
        // A format outside the table has no mask, so the loop ends at one sample.
        const uint32_t colorMask = formatInTable ? caps.renderTextureSampleMasks[m_SRGB ? 1 : 0][format] : 0u;
        const uint32_t depthMask = caps.depthBufferSampleMasks[m_DepthFormat];
        if ((colorMask & depthMask & (1u << samples)) != 0)
            break;
        if (samples <= 3)
        {
            samples /= 2;
            break;
        }
        samples /= 2;
    }
    if (m_Dimension != 2)
        samples = 1;
    // Has to follow the last change of samples, because only single-sampled surfaces get mipmaps.
    mipmaps = mipmaps && samples == 1;

    TextureID colorTexture;
    TextureID resolveTexture;
    TextureID depthTexture;
    m_DepthIsTexture = false;
    // When shaders cannot read a multisampled surface, a second single-sampled surface takes texID
    // and receives the resolved colour.
    const bool separateResolve = samples > 1 && !caps.hasSampleMultisampledTargets;
    if (nativeDepth)
    {
        // A multisampled native depth surface gets no texture id and so cannot be sampled through
        // texID.
        if (samples == 1)
            depthTexture = texID;
    }
    else
    {
        if (separateResolve)
            resolveTexture = texID;
        else
            colorTexture = texID;
        // Only plain 2D textures with one sample expose their ordinary depth buffer as a second
        // texture.
        if (m_Dimension == 2 && samples == 1 && m_DepthFormat != kDepthFormatNone && caps.hasSampleableDepthBuffer)
        {
            depthTexture = m_DepthTextureId;
            m_DepthIsTexture = true;
        }
    }

    uint32_t colorFlags = (mipmaps ? kRTSurfaceMipmaps : 0u) | (m_SRGB ? kRTSurfaceSRGB : 0u) | (nativeDepth ? kRTSurfaceNoStorage : 0u) |
                          (m_GenerateMips ? kRTSurfaceGenerateMips : 0u);
    m_ColorSurface = device->CreateColorTarget(colorTexture, m_Width, m_Height, samples, m_VolumeDepth, m_Dimension, format, colorFlags);
    if (separateResolve)
        m_ResolvedSurface = device->CreateColorTarget(resolveTexture, m_Width, m_Height, 1, m_VolumeDepth, m_Dimension, format,
                                                      colorFlags | kRTSurfaceResolveTarget);
    // A depth surface is requested even without a depth format, then flagged to need no storage,
    // so the check below can expect both surfaces.
    const uint32_t depthFlags = (m_ColorFormat == kRTFormatShadowMap ? kRTSurfaceShadowMap : 0u) |
                                (m_DepthOption ? kRTSurfaceDepthOption : 0u) |
                                (!depthTexture.IsValid() && m_DepthFormat == kDepthFormatNone ? kRTSurfaceNoStorage : 0u);
    m_DepthSurface = device->CreateDepthTarget(depthTexture, m_Width, m_Height, samples, m_Dimension, m_DepthFormat, depthFlags);
    if (m_ColorSurface == nullptr || m_DepthSurface == nullptr)
    {
        ErrorStringObject("RenderTexture.Create failed", instanceID);
        DestroySurfaces();
        m_DepthIsTexture = false;
        return false;
    }

    const uint64_t memory = ComputeMemorySize();
    // Capped at the largest 32-bit value. DestroySurfaces subtracts this stored figure and not a
    // new estimate, which keeps the statistics balanced even if settings change in between.
    m_MemorySize = int32_t(std::min<uint64_t>(memory, uint64_t(INT32_MAX)));
    device->GetFrameStats().AddRenderTextureBytes(m_MemorySize);
    // Lets the ids be traced back to this object. The depth id is registered only if a surface
    // uses it.
    RegisterTextureId(texID, this);
    if (m_DepthIsTexture)
        RegisterTextureId(m_DepthTextureId, this);
    if (m_ScriptMade)
    {
        device->SetSurfaceUsage(m_ColorSurface, 2, -4);
        device->SetSurfaceUsage(m_DepthSurface, 2, -4);
    }
    device->SetRenderSurfaceDebugName(m_ColorSurface, GetName());
    device->SetRenderSurfaceDebugName(m_DepthSurface, GetName());
    // Stored without applying, because the next call applies the sampler settings anyway.
    SetStoredColorSpaceNoApply(m_SRGB ? 1 : 0);
    ApplySamplerSettings();
    UpdateTexelSize();
    return true;
}

void RenderTexture::DestroySurfaces()
{
    GfxDevice* device = GetGfxDevicePtr();
    // The statistics are corrected first, while the object still counts as created and
    // m_MemorySize holds the figure that was added.
    if (IsCreated() && device != nullptr)
        device->GetFrameStats().AddRenderTextureBytes(-int64_t(m_MemorySize));
    m_MemorySize = 0;
    for (RenderSurfaceBase** surface : {&m_ColorSurface, &m_ResolvedSurface, &m_DepthSurface})
    {
        // Without a device the pointers are simply dropped.
        if (*surface != nullptr && device != nullptr)
            device->DestroyTargetSurface(*surface);
        *surface = nullptr;
    }
}

// Frees the surfaces but keeps the settings and the place in the list, so a later Create can make
// them again. Releasing the active texture is reported as an error but still carried out.
void RenderTexture::Release()
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device != nullptr && device->GetActiveRenderTexture() == this)
    {
        ErrorStringObject("Releasing render texture that is set to be RenderTexture.active!", GetInstanceID());
        // The device must not keep surfaces bound that are freed below: the back buffer takes over.
        SetActive(nullptr, 0, -1, 0);
        device->SetActiveRenderTexture(nullptr);
    }
    DestroySurfaces();
}

// Tells the device that the contents need not be preserved; the surfaces themselves stay.
void RenderTexture::DiscardContents(bool color, bool depth)
{
    if (!IsCreated())
        return;
    DiscardRenderTargetContents(this, color, depth);
}

void RenderTexture::DiscardContents() { DiscardContents(true, true); }

// A null texture stands for the display's own surfaces.
void DiscardRenderTargetContents(RenderTexture* texture, bool color, bool depth)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    if (texture == nullptr)
    {
        if (color && device->GetDisplayColorTarget() != nullptr)
            device->MarkContentsUnneeded(device->GetDisplayColorTarget());
        if (depth && device->GetDisplayDepthTarget() != nullptr)
            device->MarkContentsUnneeded(device->GetDisplayDepthTarget());
        return;
    }
    // Colour may exist twice, multisampled and resolved, so both are marked.
    if (color)
    {
        if (RenderSurfaceBase* surface = texture->GetColorSurface())
            device->MarkContentsUnneeded(surface);
        if (RenderSurfaceBase* surface = texture->GetResolvedSurface())
            device->MarkContentsUnneeded(surface);
    }
    if (depth)
        if (RenderSurfaceBase* surface = texture->GetDepthSurface())
            device->MarkContentsUnneeded(surface);
}

// Does nothing unless Create made a separate resolve surface, which excludes single-sampled
// textures and devices that sample multisampled targets directly.
void RenderTexture::ResolveAntiAliasing()
{
    if (m_ResolvedSurface == nullptr)
        return;
    if (GfxDevice* device = GetGfxDevicePtr())
        device->ResolveMultisampledColor(m_ColorSurface, m_ResolvedSurface);
}

// Copies a rectangle of the current framebuffer into this texture, creating its surfaces first if
// needed.
void RenderTexture::GrabPixels(int x, int y, int width, int height)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr || CreateIfNeeded(this) == nullptr)
        return;
    // A multisampled surface is not a copy destination, so the resolved one is used for it.
    RenderSurfaceBase* destination = m_AntiAliasing > 1 ? m_ResolvedSurface : m_ColorSurface;
    if (destination == nullptr)
        return;
    // A negative origin is cut off together with its share of the size: x = -10 with width 100
    // becomes x = 0 with width 90.
    if (x < 0)
    {
        width += x;
        x = 0;
    }
    if (y < 0)
    {
        height += y;
        y = 0;
    }
    width = std::min(width, m_Width);
    height = std::min(height, m_Height);
    if (width <= 0 || height <= 0)
        return;
    device->CopyFramebufferToTexture(destination, 0, x, y, width, height);
    device->GetFrameStats().AddGrabCopy();
}

// The sign of the vertical texel size tells shaders about flipping. Taking the absolute value
// first makes repeated calls give the same result.
void RenderTexture::CorrectVerticalTexelSize(bool flipped)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device != nullptr && device->RenderTexturesNeedNoFlip())
        return;
    texelSizeY = flipped ? -std::fabs(texelSizeY) : std::fabs(texelSizeY);
}

void RenderTexture::SetGlobalShaderProperty(const char* name)
{
    if (GlobalShaderState* state = GetGlobalShaderStatePtr())
        state->globalSheet.SetTextureWithScaleOffset(PropertyIDForName(name), this, 1.0f, 1.0f, 0.0f, 0.0f);
}

// Refused once surfaces exist, since they would no longer match the stored size. The value is not
// checked here; Create rejects sizes below 1.
void RenderTexture::SetWidth(int width)
{
    if (IsCreated())
    {
        ErrorStringObject("Can't resize already created RenderTexture", GetInstanceID());
        return;
    }
    m_Width = width;
    UpdateTexelSize();
}

void RenderTexture::SetHeight(int height)
{
    if (IsCreated())
    {
        ErrorStringObject("Can't resize already created RenderTexture", GetInstanceID());
        return;
    }
    m_Height = height;
    UpdateTexelSize();
}

void RenderTexture::SetDepthFormat(int format)
{
    if (IsCreated())
    {
        ErrorStringObject("Can't change depth format of already created RenderTexture", GetInstanceID());
        return;
    }
    if (format < kDepthFormatNone || format > kDepthFormat24Stencil)
    {
        ErrorString("Invalid DepthBufferFormat!");
        return;
    }
    m_DepthFormat = format;
}

// kRTFormatDefault is replaced by the device's choice at once, while kRTFormatDefaultHDR, if set,
// is stored as it is and resolved in Create.
void RenderTexture::SetColorFormat(int format)
{
    if (IsCreated())
    {
        ErrorStringObject("Can't change color format of already created RenderTexture", GetInstanceID());
        return;
    }
    if (format == kRTFormatDefault)
        format = ResolveRenderTextureFormat(kRTFormatDefault);
    // Negative values would index the format tables out of range just as values above 21 would.
    if (format < 0 || format >= kRTFormatCount)
    {
        ErrorString("Invalid RenderTextureFormat!");
        return;
    }
    m_ColorFormat = format;
    if (IsDepthRenderTextureFormat(format))
        m_TextureSettings.m_Aniso = 0;
}

void RenderTexture::SetDimension(int dimension)
{
    // Tested before the creation check, so setting the current value again on a created texture is
    // not an error.
    if (dimension == m_Dimension)
        return;
    if (IsCreated())
    {
        ErrorStringObject("Setting dimension of already created render texture is not supported!", GetInstanceID());
        return;
    }
    m_Dimension = dimension;
}

void RenderTexture::SetAntiAliasing(int samples)
{
    if (samples == m_AntiAliasing)
        return;
    if (samples != 1 && samples != 2 && samples != 4 && samples != 8)
    {
        ErrorStringObject("Invalid antiAliasing value (must be 1, 2, 4 or 8)", GetInstanceID());
        return;
    }
    if (IsCreated())
    {
        ErrorStringObject("Setting anti-aliasing of already created render texture is not supported!", GetInstanceID());
        return;
    }
    m_AntiAliasing = samples;
}

void RenderTexture::SetMipMap(bool mipMap)
{
    // The wish is reduced to what the device allows for the current dimension before it is
    // compared, so the dimension should be set first.
    const bool value = mipMap && RenderTextureMipsAllowed(m_Dimension);
    if (value == m_MipMap)
        return;
    if (IsCreated())
    {
        ErrorStringObject("Setting mipmap mode of already render texture is not supported!", GetInstanceID());
        return;
    }
    m_MipMap = value;
}

void RenderTexture::SetGenerateMips(bool generate)
{
    if (generate == m_GenerateMips)
        return;
    if (IsCreated())
    {
        ErrorStringObject("Can't change mipmap generation of already created RenderTexture", GetInstanceID());
        return;
    }
    // A mipmapped texture with a depth buffer keeps automatic generation on. The rule is tested
    // against the settings at the time of this call.
    if (m_MipMap && m_DepthFormat != kDepthFormatNone && !generate)
    {
        WarningStringObject("Mipmapped RenderTextures with manual mip generation can't have depth buffer", GetInstanceID());
        generate = true;
    }
    m_GenerateMips = generate;
}

void RenderTexture::SetSRGBReadWrite(bool sRGB)
{
    if (IsCreated())
    {
        ErrorStringObject("Can't change sRGB mode of already created RenderTexture", GetInstanceID());
        return;
    }
    // The flag holds only in colour space 1 and not for the device's HDR format. It is worked out
    // once, so a later change of colour format does not revise it.
    m_SRGB = sRGB && GetActiveColorSpace() == 1 && m_ColorFormat != ResolveRenderTextureFormat(kRTFormatDefaultHDR);
}

// Puts the object at the head. It must not be linked already, because its old neighbours would
// keep pointing at it.
void RenderTexture::LinkIntoList()
{
    m_ListPrev = nullptr;
    m_ListNext = g_RenderTextureListHead;
    if (g_RenderTextureListHead != nullptr)
        g_RenderTextureListHead->m_ListPrev = this;
    g_RenderTextureListHead = this;
    m_Linked = true;
}

// Joins the two neighbours, or moves the head when there is no previous entry. The m_Linked flag
// makes a second call harmless, which the destructor relies on after ReleaseBeforeDestroy.
void RenderTexture::UnlinkFromList()
{
    if (!m_Linked)
        return;
    if (m_ListPrev != nullptr)
        m_ListPrev->m_ListNext = m_ListNext;
    else if (g_RenderTextureListHead == this)
        g_RenderTextureListHead = m_ListNext;
    if (m_ListNext != nullptr)
        m_ListNext->m_ListPrev = m_ListPrev;
    m_ListPrev = m_ListNext = nullptr;
    m_Linked = false;
}

RenderTexture* RenderTexture::GetFirstLoaded() { return g_RenderTextureListHead; }

// Makes surfaces on first use. Null comes back for a null texture, an unsupported device or a
// failed creation, so callers need a single test.
RenderTexture* RenderTexture::CreateIfNeeded(RenderTexture* texture)
{
    if (texture == nullptr || !RenderTexturesAvailable())
        return nullptr;
    texture->Create();
    return texture->IsCreated() ? texture : nullptr;
}

// Binds a texture's colour and depth surfaces. A null texture, or one that cannot be created,
// selects the display's surfaces.
bool RenderTexture::SetActive(RenderTexture* texture, int mipLevel, int face, int flags)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return false;
    RenderTexture* target = CreateIfNeeded(texture);
    RenderSurfaceBase* color = device->GetDisplayColorTarget();
    RenderSurfaceBase* depth = device->GetDisplayDepthTarget();
    int mip = 0;
    if (target != nullptr)
    {
        color = target->m_ColorSurface;
        depth = target->m_DepthSurface;
        // A texture without mipmaps has only level 0, whatever level was asked for.
        mip = target->HasMips() ? mipLevel : 0;
    }
    return SetRenderTargets(1, &color, depth, target, mip, face, flags);
}

RenderTexture* RenderTexture::GetActive()
{
    GfxDevice* device = GetGfxDevicePtr();
    return device != nullptr ? device->GetActiveRenderTexture() : nullptr;
}

// Gathers surfaces, load and store actions, mip level and flags into one setup, passes it to the
// device, then updates the active texture, viewport and projection flip to match. Every successful
// switch of targets in this code passes through here.
bool SetRenderTargets(int count, RenderSurfaceBase* const* colors, RenderSurfaceBase* depth, RenderTexture* texture, int mipLevel,
                      int face, int flags)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return false;
    // A volume cannot be a target: refused before anything changes.
    if (texture != nullptr && texture->GetDimension() == 3)
        return false;
    const bool available = RenderTexturesAvailable();
    if (!available)
        count = 1;
    // A count of 0 is raised to 1, so setup.color[0] is always filled in before it is read below.
    count = std::clamp(count, 1, int(RenderTargetSetup::kMaxColorTargets));

    RenderTargetSetup setup;
    setup.colorCount = count;
    for (int i = 0; i < count; ++i)
    {
        // Empty entries, and every entry on a device without render textures, fall back to the
        // display's colour target.
        RenderSurfaceBase* surface = available && colors != nullptr ? colors[i] : nullptr;
        if (surface == nullptr)
            surface = device->GetDisplayColorTarget();
        setup.color[i] = surface;
        if (surface == nullptr)
            continue;
        setup.colorLoadAction[i] = (flags & kRTFlagColorDontCare) != 0 ? uint8_t(kSurfaceLoadDontCare) : surface->loadAction;
        setup.colorStoreAction[i] = surface->storeAction;
        // The actions apply to one binding only: once copied into the setup they are reset, so the
        // next binding starts from the default.
        surface->loadAction = 0;
        surface->storeAction = 0;
    }
    RenderSurfaceBase* depthSurface = available ? depth : nullptr;
    if (depthSurface == nullptr)
        depthSurface = device->GetDisplayDepthTarget();
    setup.depth = depthSurface;
    if (depthSurface != nullptr)
    {
        setup.depthLoadAction = (flags & kRTFlagDepthDontCare) != 0 ? uint8_t(kSurfaceLoadDontCare) : depthSurface->loadAction;
        setup.depthStoreAction = depthSurface->storeAction;
        depthSurface->loadAction = 0;
        depthSurface->storeAction = 0;
    }
    setup.cubemapFace = face;
    RenderSurfaceBase* first = setup.color[0];
    // Back buffers have only level 0. For other surfaces the limit is the last level of a full
    // chain, which is 8 for 256 by 256.
    int maxMip = 0;
    if (first != nullptr && first->backBuffer == 0)
        maxMip = ComputeMipLevelCount(std::max(first->width, 1), std::max(first->height, 1), 1) - 1;
    setup.mipLevel = std::clamp(mipLevel, 0, maxMip);
    setup.flags = ((flags & kRTFlagColorDontCare) != 0 ? 1 : 0) | ((flags & kRTFlagDepthDontCare) != 0 ? 2 : 0) |
                  ((flags & kRTFlagPassedToDevice) != 0 ? 8 : 0);

    // Resolves the previous texture while it is still bound and active, when the first colour
    // target changes or the depth contents are about to be dropped. After the switch below it
    // could no longer be found as the active one.
    if (device->GetCurrentColorTarget(0) != first || (setup.flags & 2) != 0)
        if (RenderTexture* previous = device->GetActiveRenderTexture(); previous != nullptr && previous->GetAntiAliasing() > 1)
            previous->ResolveAntiAliasing();
    device->SetRenderTargets(setup);
    device->SetActiveRenderTexture(texture);
    device->SetActiveCubeFace(setup.cubemapFace);
    // Surfaces can be bound without a texture object, so the first surface is examined as well.
    const bool toTexture = texture != nullptr || (first != nullptr && first->backBuffer == 0 && first != device->GetDisplayColorTarget());
    if ((flags & kRTFlagKeepViewport) == 0)
    {
        // The viewport shrinks with the mip level: a 256 pixel side at level 2 gives 64.
        if (toTexture && first != nullptr)
            device->SetViewport(RectInt{0, 0, first->width >> setup.mipLevel, first->height >> setup.mipLevel});
        else
            device->SetViewport(BackBufferViewport(*device));
    }
    device->SetProjectionFlipY(toTexture && !device->RenderTexturesNeedNoFlip());
    return true;
}

void SetRenderTargetBackBufferViewport(RenderTargetBackBufferViewportFunction function) { g_BackBufferViewport = function; }

RenderTargetBackBufferViewportFunction GetRenderTargetBackBufferViewport() { return g_BackBufferViewport; }

void ReleaseAllRenderTextures()
{
    // The back buffer is bound first, so that no texture in the loop is active and Release does
    // not report an error.
    RenderTexture::SetActive(nullptr, 0, -1, 0);
    // Release leaves the list untouched, so stepping on from the released texture works. The
    // textures get new surfaces the next time they are needed.
    for (RenderTexture* texture = RenderTexture::GetFirstLoaded(); texture != nullptr; texture = texture->GetNextLoaded())
        texture->Release();
}

// Returns null when the object cannot be produced. Otherwise PostLoad corrects the defaults and
// links the texture into the list; its surfaces are made on first use. The script mark is set
// before that, because Create reads it.
RenderTexture* NewScriptRenderTexture()
{
    auto* texture = static_cast<RenderTexture*>(ProduceObject(RenderTexture::kClassID, 0, kMemTexture, kCreateObjectDefault));
    if (texture == nullptr)
        return nullptr;
    texture->ResetToDefaults();
    texture->SetScriptMade(true);
    texture->PostLoad(kPostLoadCreated);
    return texture;
}
