/*
 * Draws a text element over a camera's image and reports the screen rectangle it covers. Both
 * paths resolve a font and material, falling back to the built-in font, and then request a layout
 * from the shared text mesh cache. The transform's position is read as a fraction of the camera or
 * window, not as a place in the scene. Pixel-correct text is placed on whole pixels and keeps its
 * layout size; other text scales with the transform and the view. The placement arithmetic exists
 * in both the drawing and the rectangle code, so the two have to change together.
 */
#include "Runtime/Text/GUIText.h"

#include <cmath>

#include "Platform/ScriptRuntime/ScriptString.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/CameraRegistry.h"
#include "Runtime/Camera/MatrixScopes.h"
#include "Runtime/Core/Log.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mesh/MeshDrawing.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Text/TextMeshCache.h"

QUARN_IMPLEMENT_NAMESPACED_OBJECT_CLASS(TextRenderingPrivate, GUIText, kConcreteClass);

namespace TextRenderingPrivate
{
namespace
{
// The default font once found; found again whenever it is gone.
int32_t g_GUITextDefaultFont = 0;

// Halves go up, also below zero: 2.5 gives 3 and -2.5 gives -2.
float GUITextRound(float value) { return std::floor(value + 0.5f); }

Vector3f GUITextPosition(const GUIText& text)
{
    GameObject* gameObject = text.GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? QueryTransform(*gameObject) : nullptr;
    return transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
}

// The fallback is 1 rather than 0, so text without a transform keeps its size instead of
// collapsing to nothing.
Vector3f GUITextScale(const GUIText& text)
{
    GameObject* gameObject = text.GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? QueryTransform(*gameObject) : nullptr;
    return transform != nullptr ? transform->GetLossyWorldScale() : Vector3f(1.0f, 1.0f, 1.0f);
}

bool GUITextHasTriangles(const Mesh& mesh)
{
    for (uint32_t s = 0; s < mesh.GetSubMeshCount(); ++s)
    {
        if (mesh.GetSubMesh(s).indexCount != 0)
            return true;
    }
    return false;
}
} // namespace

GUIText::GUIText(MemoryLabel label, ObjectCreationMode mode) : GUIElement(label, mode) {}

GUIText::~GUIText() = default;

void GUIText::ResetToDefaults()
{
    Super::ResetToDefaults();
    m_PixelCorrect = true;
    m_Anchor = 0;
    m_Alignment = 0;
    m_LineSpacing = 1.0f;
    m_TabSize = 4.0f;
    m_PixelOffset = Vector2f(0.0f, 0.0f);
}

template<class TransferFunction>
void GUIText::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetFieldVersion(3);
    // A remapping pass deals with object references alone, so it visits the font and material and
    // skips the plain values.
    if constexpr (std::is_same_v<TransferFunction, PPtrRemapper>)
    {
        transfer.Transfer(m_Font, "m_Font");
        transfer.Transfer(m_Material, "m_Material");
        return;
    }
    else
    {
        // The order of these calls is the order of the stored data, so moving one breaks reading
        // of existing data. The text has a variable length and the flags at the end are small,
        // hence the alignment after each.
        transfer.Transfer(m_Text, "m_Text");
        transfer.Align();
        transfer.Transfer(m_Anchor, "m_Anchor");
        transfer.Transfer(m_Alignment, "m_Alignment");
        transfer.Transfer(m_PixelOffset, "m_PixelOffset");
        transfer.Transfer(m_LineSpacing, "m_LineSpacing");
        transfer.Transfer(m_TabSize, "m_TabSize");
        transfer.Transfer(m_Font, "m_Font");
        transfer.Transfer(m_Material, "m_Material");
        transfer.Transfer(m_FontSize, "m_FontSize");
        transfer.Transfer(m_FontStyle, "m_FontStyle");
        transfer.Transfer(m_Color, "m_Color");
        transfer.Transfer(m_PixelCorrect, "m_PixelCorrect");
        transfer.Transfer(m_RichText, "m_RichText");
        transfer.Align();
    }
}
IMPLEMENT_TRANSFER_PASSES(GUIText)

bool GUIText::GetFontAndMaterial(TextRendering::Font*& font, Material*& material)
{
    // The element's own material wins, then its font's default. What is still missing after that
    // comes from the built-in font below, so a material set without a font is kept.
    font = dynamic_cast<TextRendering::Font*>(ResolvePPtr(m_Font.GetInstanceID()));
    material = dynamic_cast<Material*>(ResolvePPtr(m_Material.GetInstanceID()));
    if (font != nullptr && material == nullptr)
        material = font->GetDefaultMaterial();
    if (font != nullptr && material != nullptr)
        return true;

    // The font is remembered by instance ID and looked up at each use, so a destroyed font is
    // simply loaded again rather than reached through a dangling pointer.
    auto* defaultFont = dynamic_cast<TextRendering::Font*>(InstanceIDMapFind(g_GUITextDefaultFont));
    if (defaultFont == nullptr)
    {
        defaultFont = TextRendering::GetBuiltinDefaultFont();
        if (defaultFont == nullptr)
        {
            ReportMessage("Couldn't load default font!", 0, "", __LINE__, kLogModeInfo, 0);
            font = nullptr;
            material = nullptr;
            return false;
        }
        // The ID is stored before the material is checked. Later calls therefore find the font and
        // skip this block, and the missing material is reported once rather than at every draw.
        g_GUITextDefaultFont = defaultFont->GetInstanceID();
        if (defaultFont->GetDefaultMaterial() == nullptr)
        {
            ReportMessage("Couldn't load default font material!", 0, "", __LINE__, kLogModeInfo, 0);
            font = nullptr;
            material = nullptr;
            return false;
        }
    }
    if (font == nullptr)
        font = defaultFont;
    if (material == nullptr)
        material = defaultFont->GetDefaultMaterial();
    return material != nullptr;
}

// Everything that shapes the text, its color included, goes into the cache request, so a change to
// any of these fields asks for a different layout. On a null result anchorOffset is left
// untouched, which is why callers set it to zero first.
TextMeshCacheEntry* GUIText::RequestLayout(TextRendering::Font& font, Vector2f& anchorOffset)
{
    TextMeshCacheEntry* entry = GetTextMeshGenerator(scripting::Utf8ToUtf16(m_Text), &font, m_Anchor, m_Alignment, m_RichText,
                                                     m_PixelCorrect, m_Color, m_FontSize, 0.0f, m_TabSize, m_LineSpacing, m_FontStyle);
    if (entry != nullptr)
        anchorOffset = entry->GetAnchorOffset(Rectf(0.0f, 0.0f, -entry->textRect.width, 2.0f * entry->textRect.height));
    return entry;
}

void GUIText::RenderGUIElement(const Rectf& cameraRect)
{
    if (m_Text.empty())
        return;
    TextRendering::Font* font = nullptr;
    Material* material = nullptr;
    if (!GetFontAndMaterial(font, material) || font == nullptr || material == nullptr)
        return;
    Vector2f anchorOffset(0.0f, 0.0f);
    TextMeshCacheEntry* entry = RequestLayout(*font, anchorOffset);
    if (entry == nullptr || entry->mesh == nullptr || !GUITextHasTriangles(*entry->mesh))
        return;
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    // Has to come before the matrix calls below and live until the last draw, because they replace
    // the device's projection, view and world matrices.
    GfxMatrixScope saved(*device);

    const float w = entry->textRect.width;
    // The lines lie around x = 0 by the alignment the layout used, which for alignment 3 is the
    // anchor's column: shifting by the stored 3 instead would leave a centred or right-aligned block
    // off its anchor by half or all of its width.
    float dx = anchorOffset.x;
    // Centred lines reach half the width to each side of x = 0 and right-aligned ones end there,
    // so this shift puts the block's left edge at anchorOffset.x. In pixel-correct mode the half
    // is rounded, since a width of 101 would otherwise put the glyphs on half pixels; it shifts by
    // 51.
    if (entry->alignment == 1)
        dx += m_PixelCorrect ? GUITextRound(w * 0.5f) : w * 0.5f;
    else if (entry->alignment == 2)
        dx += w;

    const Vector3f position = GUITextPosition(*this);
    Matrix4x4f projection;
    Matrix4x4f view;
    if (m_PixelCorrect)
    {
        // One unit is one pixel here. With a camera 800 wide, position 0.5 and offset 10, the text
        // starts at floor(400 + 10 + 0.5) = 410.
        projection.SetOrtho(0.0f, cameraRect.width, 0.0f, cameraRect.height, -1.0f, 100.0f);
        const float sx = std::floor(position.x * cameraRect.width + m_PixelOffset.x + 0.5f);
        const float sy = std::floor(position.y * cameraRect.height + m_PixelOffset.y + 0.5f);
        view.SetTranslation(Vector3f(sx, sy, 0.0f));
        view.Scale(Vector3f(1.0f, -1.0f, 1.0f));
        // This shift is applied before the y flip, so its negated y ends up as +anchorOffset.y on
        // screen, the same as in GetScreenRect.
        view.Translate(Vector3f(dx, -anchorOffset.y, 0.0f));
    }
    else
    {
        // The view spans 0 to 1 on both axes, so the text covers a fixed share of the camera at
        // any resolution. With scale 1 and a pixel scale of 0.1, mx is 0.005 and a layout 40 wide
        // takes 0.2 of the width.
        projection.SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 100.0f);
        const Vector3f scale = GUITextScale(*this);
        const float mx = scale.x * font->m_PixelScale * 0.05f;
        const float my = scale.y * font->m_PixelScale * -0.05f;
        // The translation is set ahead of the scale, so the anchor shift has to be multiplied by
        // mx and my by hand.
        view.SetTranslation(Vector3f(position.x + dx * mx, position.y - anchorOffset.y * my, 0.0f));
        view.Scale(Vector3f(mx, my, 1.0f));
    }
    device->SetProjectionMatrix(projection);
    device->SetViewMatrix(view);
    device->SetWorldMatrix(Matrix4x4f::identity);

    Shader* shader = material->GetShader();
    const int subShader = shader != nullptr ? shader->GetActiveSubShaderIndex() : 0;
    Mesh& mesh = *entry->mesh;
    for (int pass = 0; pass < material->GetPassCount(); ++pass)
    {
        const ChannelAssigns* channels = material->SetPass(pass, GetGlobalShaderState(), subShader);
        // No channels means that the pass can't be drawn, so it is skipped and the remaining
        // passes still run.
        if (channels == nullptr)
            continue;
        for (uint32_t s = 0; s < mesh.GetSubMeshCount(); ++s)
        {
            if (mesh.GetSubMesh(s).indexCount != 0)
                DrawMeshSubMesh(*channels, mesh, int(s), nullptr);
        }
    }
}

// Works from the whole window and ignores the rectangle passed in. Empty text, or a missing font,
// material or layout, gives an empty rectangle at the origin.
Rectf GUIText::GetScreenRect(const Rectf&)
{
    TextRendering::Font* font = nullptr;
    Material* material = nullptr;
    if (m_Text.empty() || !GetFontAndMaterial(font, material) || font == nullptr)
        return Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    Vector2f offset(0.0f, 0.0f);
    TextMeshCacheEntry* entry = RequestLayout(*font, offset);
    if (entry == nullptr)
        return Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    const float w = entry->textRect.width;
    const float h = entry->textRect.height;
    CameraRegistry* registry = GetCameraRegistryPtr();
    // Without a camera registry the window counts as 0 by 0, so the position contributes nothing
    // to the result.
    const Rectf window = registry != nullptr ? registry->GetWindowRect() : Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    const Vector3f p = GUITextPosition(*this);
    Rectf rect;
    if (m_PixelCorrect)
        rect = Rectf(std::floor(m_PixelOffset.x + window.width * p.x + 0.5f) + offset.x,
                     std::floor(window.height * p.y + m_PixelOffset.y + 0.5f) + offset.y, w, -h);
    else
    {
        const Vector3f scale = GUITextScale(*this);
        const float mx = scale.x * font->m_PixelScale * 0.05f;
        const float my = scale.y * font->m_PixelScale * -0.05f;
        rect = Rectf(window.width * (p.x + offset.x * mx), window.height * (p.y - offset.y * my), window.width * w * mx,
                     window.height * h * my);
    }
    // Turns a downward rectangle into one with a positive height over the same area: y 300 with
    // height -20 becomes y 280 with height 20. A negative y scale already gives a positive height
    // and is left as it is.
    if (rect.height < 0.0f)
    {
        rect.y += rect.height;
        rect.height = -rect.height;
    }
    return rect;
}
} // namespace TextRenderingPrivate
