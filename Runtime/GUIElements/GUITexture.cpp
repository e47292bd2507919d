/*
 * Draws one texture over a camera's image as a nine-slice quad and keeps the property sheet that
 * binds the texture. Loading and the setters for texture and colour go through BuildSheet; without
 * a graphics device that only sets a flag, and RenderGUIElement does the work at the first draw.
 * Drawing also rebuilds the sheet when the texture's source size or quality shift no longer
 * matches the cached values. Colour, inset and borders are not in the sheet: they are read at each
 * draw and end up in the vertices.
 */
#include "Runtime/GUIElements/GUITexture.h"

#include <cmath>

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/MatrixScopes.h"
#include "Runtime/GUIElements/GUIQuad.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPropertyNames.h"

QUARN_IMPLEMENT_OBJECT_CLASS(GUITexture, kConcreteClass);

namespace
{
constexpr uint32_t kGUITextureHiddenFieldFlags = 2048;
constexpr int32_t kGUITextureDimension2D = 2;
constexpr int32_t kGUITextureUnpaddedLightmapFormat = 6;

// A power of two has a single bit set, which subtracting 1 clears: 64 & 63 is 0, while 96 & 95 is
// 64. Zero and negative values are ruled out first.
bool GUITextureIsPowerOfTwo(int value) { return value > 0 && (value & (value - 1)) == 0; }

// The mip levels the texture quality drops at upload, for a texture that has mip maps.
int32_t GUITextureQualityShift(const Texture& texture) { return texture.HasMips() ? GetTextureQualityLevel() : 0; }

uint8_t GUITexturePackChannel(float value)
{
    // NaN fails both range comparisons and then value == value, so it becomes 0 instead of
    // reaching the integer cast. Adding 0.5 rounds to nearest: 0.5 gives 127.5 + 0.5 = 128.
    const float clamped = value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : (value == value ? value : 0.0f));
    return static_cast<uint8_t>(clamped * 255.0f + 0.5f);
}

// Halves go up for negative values as well: 2.5 becomes 3 and -2.5 becomes -2, where std::round
// would give -3.
float GUITextureSnap(float value) { return std::floor(value + 0.5f); }

// (source >> q) / (gpu >> q), 1 when the divisor is below 1.
float GUITextureAreaScale(int source, int gpu, int q)
{
    // Both sizes are shifted before dividing, so the ratio follows the truncated mip sizes: 5 and
    // 8 with q = 2 give 1 / 2 = 0.5, not 0.625. With q = 4 the divisor would be 0, hence the
    // fallback to 1.
    const int divisor = gpu >> q;
    return divisor < 1 ? 1.0f : static_cast<float>(source >> q) / static_cast<float>(divisor);
}
} // namespace

GUITexture::GUITexture(MemoryLabel label, ObjectCreationMode mode) : GUIElement(label, mode)
{
    // The same value SetTexture caches for a null texture.
    m_CachedQualityShift = GetTextureQualityLevel();
}

GUITexture::~GUITexture() { ReleaseSheet(); }

void GUITexture::ResetToDefaults()
{
    Super::ResetToDefaults();
    m_Color = ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f);
    m_PixelInset = Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    m_LeftBorder = m_RightBorder = m_TopBorder = m_BottomBorder = 0;
}

template<class TransferFunction>
void GUITexture::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Texture, "m_Texture", kGUITextureHiddenFieldFlags);
    // The texture reference goes through every pass; the plain values below hold no reference, so
    // the remapping pass leaves them out.
    if constexpr (!std::is_same_v<TransferFunction, PPtrRemapper>)
    {
        transfer.Transfer(m_Color, "m_Color", kGUITextureHiddenFieldFlags);
        transfer.Transfer(m_PixelInset, "m_PixelInset");
        transfer.Transfer(m_LeftBorder, "m_LeftBorder");
        transfer.Transfer(m_RightBorder, "m_RightBorder");
        transfer.Transfer(m_TopBorder, "m_TopBorder");
        transfer.Transfer(m_BottomBorder, "m_BottomBorder");
    }
}
IMPLEMENT_TRANSFER_PASSES(GUITexture)

void GUITexture::PostLoad(int32_t loadMode)
{
    Super::PostLoad(loadMode);
    // Loading does not fill the cached size, which is still 0 in a new element. The first draw
    // therefore sees a mismatch with a texture of non-zero size and builds the sheet again.
    BuildSheet();
}

void GUITexture::ReleaseBeforeDestroy()
{
    // Only the textures are detached here; the element's reference to the sheet is kept until the
    // destructor drops it.
    if (m_Sheet != nullptr)
        m_Sheet->DetachTextures();
    Super::ReleaseBeforeDestroy();
}

void GUITexture::ReleaseSheet()
{
    if (m_Sheet != nullptr)
        m_Sheet->DropReference();
    // Cleared so that a second call, or the destructor after a rebuild, does not drop the same
    // reference twice.
    m_Sheet = nullptr;
}

Texture* GUITexture::GetTexture() const { return dynamic_cast<Texture*>(ResolvePPtr(m_Texture.GetInstanceID())); }

void GUITexture::SetTexture(Texture* texture)
{
    m_Texture = PPtr<Texture>(texture != nullptr ? texture->GetInstanceID() : 0);
    if (texture != nullptr)
    {
        // The cache must be filled before BuildSheet, which tests these sizes for powers of two.
        m_CachedWidth = texture->GetSourceWidth();
        m_CachedHeight = texture->GetSourceHeight();
        m_CachedQualityShift = GUITextureQualityShift(*texture);
    }
    else
        m_CachedQualityShift = GetTextureQualityLevel();
    BuildSheet();
}

void GUITexture::SetColor(const ColorRGBAf& color)
{
    m_Color = color;
    BuildSheet();
}

void GUITexture::BuildSheet()
{
    // The sheet and the shared material are drawing state made from a built-in shader. Without a
    // device there is nothing to draw with and the built-in resources are not loaded: a tool writing a
    // scene would be told the shader cannot be loaded, and a material it made would outlive the tool's
    // shader in the process. The element builds its sheet when it is first drawn instead.
    if (GetGfxDevicePtr() == nullptr)
    {
        m_SheetDeferred = true;
        return;
    }
    m_SheetDeferred = false;
    Material* material = GetGUITextureMaterial();
    Texture* texture = GetTexture();
    // Tested before ReleaseSheet, so a failed build keeps the previous sheet. A draw with no
    // texture returns before it would use that sheet.
    if (texture == nullptr || material == nullptr || material->GetShader() == nullptr)
        return;
    ReleaseSheet();
    m_Sheet = material->GetShader()->CreatePropertySheet();
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    // Scaling is needed only for a 2D texture with a side that is not a power of two, on a device
    // that cannot sample it directly. The image then fills just part of the GPU texture: 100
    // source pixels in 128, with q = 0 and a UV scale of 1, give 0.78125, so u = 1 in the quad
    // meets the image's right edge.
    if (texture->GetDimension() == kGUITextureDimension2D && (!GUITextureIsPowerOfTwo(m_CachedWidth) || !GUITextureIsPowerOfTwo(m_CachedHeight)) &&
        !texture->CanSampleNonPowerOfTwo() && texture->GetLightmapFormat() != kGUITextureUnpaddedLightmapFormat)
    {
        const int q = GUITextureQualityShift(*texture);
        scaleX = texture->GetUVScaleX() * GUITextureAreaScale(texture->GetSourceWidth(), texture->GetGpuWidth(), q);
        scaleY = texture->GetUVScaleY() * GUITextureAreaScale(texture->GetSourceHeight(), texture->GetGpuHeight(), q);
    }
    m_Sheet->SetTextureWithScaleOffset(PropertyIDForName("_MainTex"), texture, scaleX, scaleY, 0.0f, 0.0f);
}

Rectf GUITexture::GetScreenRect(const Rectf& cameraRect)
{
    GameObject* gameObject = GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? QueryTransform(*gameObject) : nullptr;
    const Vector3f p = transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
    const Vector3f s = transform != nullptr ? transform->GetLossyWorldScale() : Vector3f(1.0f, 1.0f, 1.0f);
    Rectf rect;
    // Position and scale are fractions of the camera rectangle, the inset is in pixels. With a
    // camera width of 800, p.x = 0.5, s.x = 0.25 and an inset of x 10 and width 20, the left edge
    // is 10 + 800 * 0.375 = 310.
    rect.x = m_PixelInset.x + cameraRect.width * (p.x - s.x / 2.0f);
    rect.y = m_PixelInset.y + cameraRect.height * (p.y - s.y / 2.0f);
    // Right edge minus left edge: 800 * 0.625 + 10 + 20 = 530 in the same example, so the width is
    // 220, the scaled 200 plus the inset's 20.
    rect.width = cameraRect.width * (p.x + s.x / 2.0f) + m_PixelInset.x + m_PixelInset.width - rect.x;
    rect.height = cameraRect.height * (p.y + s.y / 2.0f) + m_PixelInset.y + m_PixelInset.height - rect.y;
    return rect;
}

void GUITexture::RenderGUIElement(const Rectf& cameraRect)
{
    Texture* texture = GetTexture();
    GfxDevice* device = GetGfxDevicePtr();
    if (texture == nullptr || device == nullptr)
        return;
    const int32_t qualityShift = GUITextureQualityShift(*texture);
    // A deferred build, a resized texture or a changed quality level each make the sheet stale.
    // The cache is updated before BuildSheet because that reads it.
    if (m_SheetDeferred || texture->GetSourceWidth() != m_CachedWidth || texture->GetSourceHeight() != m_CachedHeight ||
        qualityShift != m_CachedQualityShift)
    {
        m_CachedWidth = texture->GetSourceWidth();
        m_CachedHeight = texture->GetSourceHeight();
        m_CachedQualityShift = qualityShift;
        BuildSheet();
    }
    Material* material = GetGUITextureMaterial();
    Shader* shader = material != nullptr ? material->GetShader() : nullptr;
    DynamicVBO* vbo = device->GetSharedDynamicVBO();
    // The sheet can still be null here, when BuildSheet had no material or shader to make it from.
    if (shader == nullptr || m_Sheet == nullptr || vbo == nullptr)
        return;

    // Declared before the matrices are replaced, so that its scope also covers the early return
    // when the buffer cannot be filled.
    GfxMatrixScope saved(*device);
    Matrix4x4f projection;
    // The origin is 0, 0 and not the camera rectangle's own, because GetScreenRect answers
    // relative to that origin.
    MakePixelOrtho(Rectf(0.0f, 0.0f, cameraRect.width, cameraRect.height), projection);
    ApplyHalfTexelOffset(false, projection);
    device->SetProjectionMatrix(projection);
    device->SetViewMatrix(Matrix4x4f::identity);
    device->SetWorldMatrix(Matrix4x4f::identity);

    // Pixel space with y upwards: v = 0 is the bottom row.
    const Rectf rect = GetScreenRect(cameraRect);
    // The edges are snapped, not the size, so elements that share an edge value meet without a
    // gap. A rectangle at 10.4 with width 5.2 covers 10 to 16, 6 pixels.
    const float xl = GUITextureSnap(rect.x);
    const float xr = GUITextureSnap(rect.x + rect.width);
    const float yb = GUITextureSnap(rect.y);
    const float yt = GUITextureSnap(rect.y + rect.height);
    // At least 1, since the border coordinates below divide by it.
    const float tw = static_cast<float>(texture->GetSourceWidth() > 0 ? texture->GetSourceWidth() : 1);
    const float th = static_cast<float>(texture->GetSourceHeight() > 0 ? texture->GetSourceHeight() : 1);
    // Borders keep their pixel size while the middle stretches: a left border of 16 on a 64-pixel
    // texture covers 16 screen pixels with u from 0 to 0.25. A border of 0 collapses its column or
    // row to no size, so the full grid also serves a texture without borders.
    const GUIQuadGrid grid{
        {xl, xl + static_cast<float>(m_LeftBorder), xr - static_cast<float>(m_RightBorder), xr},
        {0.0f, static_cast<float>(m_LeftBorder) / tw, 1.0f - static_cast<float>(m_RightBorder) / tw, 1.0f},
        {yb, yb + static_cast<float>(m_BottomBorder), yt - static_cast<float>(m_TopBorder), yt},
        {0.0f, static_cast<float>(m_BottomBorder) / th, 1.0f - static_cast<float>(m_TopBorder) / th, 1.0f},
    };
    const ColorRGBA32 color(GUITexturePackChannel(m_Color.r), GUITexturePackChannel(m_Color.g), GUITexturePackChannel(m_Color.b),
                            GUITexturePackChannel(m_Color.a));
    if (!FillGUIQuadChunk(*vbo, grid, color, false))
        return;
    const int subShader = shader->GetActiveSubShaderIndex();
    for (int pass = 0; pass < material->GetPassCount(); ++pass)
    {
        device->AddSetPassCall();
        // All GUI textures share one material, so the pass is applied with this element's own
        // sheet, which supplies its texture; DrawGUIQuadChunk, which sets the pass from the
        // material alone, would not use it.
        const ChannelAssigns* channels =
            shader->ApplyPass(subShader, pass, material->GetFixedStateHash(), m_Sheet, &GetGlobalShaderState().globalSheet);
        if (channels != nullptr)
            vbo->DrawChunk(*channels, GetGUIQuadDeclaration(*channels));
    }
}
