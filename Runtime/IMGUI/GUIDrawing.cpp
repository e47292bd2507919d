#include "Runtime/IMGUI/GUIDrawing.h"

#include <cmath>

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Camera/MatrixScopes.h"
#include "Runtime/Core/Log.h"
#include "Runtime/GUIElements/GUIQuad.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mesh/MeshDrawing.h"
#include "Runtime/Player/DefaultResourceTable.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPropertyNames.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/TextMeshCache.h"

namespace
{
constexpr uint32_t kGUIDrawingHideFlags = 61;
constexpr int kGUIClipTextureSize = 16;
constexpr int32_t kGUIDrawingDimension2D = 2;
constexpr int32_t kGUIDrawingUnpaddedLightmapFormat = 6;

struct GUIDrawingState
{
    int32_t blitMaterial = 0;
    int32_t clipMaterial = 0;
    int32_t clipTextMaterial = 0;
    int32_t clipTexture = 0;
    int32_t defaultFont = 0;
    int32_t defaultSkins[3] = {0, 0, 0};
    Rectf clipRect{0.0f, 0.0f, 0.0f, 0.0f};
};
GUIDrawingState g_GUIDrawing;

float GUIDrawingSnap(float value) { return std::floor(value + 0.5f); }

uint8_t GUIDrawingPackChannel(float value)
{
    const float clamped = value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : (value == value ? value : 0.0f));
    return static_cast<uint8_t>(clamped * 255.0f + 0.5f);
}

bool GUIDrawingIsPowerOfTwo(int value) { return value > 0 && (value & (value - 1)) == 0; }

void GUIClipTexel(uint8_t* pixel, int x, int y, int width, int height)
{
    const bool border = x == 0 || y == 0 || x == width - 1 || y == height - 1;
    pixel[0] = border ? 0 : 255;
}

Texture2D* GUIDrawingMakeClipTexture()
{
    Texture2D* texture = CreateBuiltinTexture("QuarnGUIClip", kGUIClipTextureSize, kGUIClipTextureSize, kTexFormatAlpha8, &GUIClipTexel, 0, false);
    if (texture == nullptr)
        return nullptr;
    texture->GetSettings().m_FilterMode = 0;
    texture->GetSettings().m_WrapMode = 1;
    texture->ApplySamplerSettings();
    GetGlobalShaderState().globalSheet.SetTexture(PropertyIDForName("_GUIClipTexture"), texture);
    return texture;
}

Material* GUIDrawingMaterial(int32_t& slot, const char* shaderName, bool clips)
{
    if (auto* material = dynamic_cast<Material*>(InstanceIDMapFind(slot)))
        return material;
    slot = 0;
    auto* shader = dynamic_cast<Shader*>(GetDefaultResourceTable().Find(ClassIDs::Shader, shaderName));
    if (shader == nullptr)
        return nullptr;
    Material* material = Material::NewForShader(shader, kGUIDrawingHideFlags);
    if (material == nullptr)
        return nullptr;
    slot = material->GetInstanceID();
    if (clips)
        GetGUIClipTexture();
    return material;
}
} // namespace

Texture2D* GetGUIClipTexture()
{
    if (auto* texture = dynamic_cast<Texture2D*>(InstanceIDMapFind(g_GUIDrawing.clipTexture)))
        return texture;
    Texture2D* texture = GUIDrawingMakeClipTexture();
    g_GUIDrawing.clipTexture = texture != nullptr ? texture->GetInstanceID() : 0;
    return texture;
}

Material* GetGUIBlitMaterial() { return GUIDrawingMaterial(g_GUIDrawing.blitMaterial, "Internal-GUITextureBlit.shader", true); }
Material* GetGUIClipMaterial() { return GUIDrawingMaterial(g_GUIDrawing.clipMaterial, "Internal-GUITextureClip.shader", true); }
Material* GetGUIClipTextMaterial() { return GUIDrawingMaterial(g_GUIDrawing.clipTextMaterial, "Internal-GUITextureClipText.shader", true); }

void SetGUIClipRect(const Rectf& rect)
{
    g_GUIDrawing.clipRect = rect;
    const float infinity = INFINITY;
    Matrix4x4f m;
    m.SetIdentity();
    m.Get(0, 0) = rect.width > 0.0f ? 0.875f / rect.width : infinity;
    m.Get(1, 1) = rect.height > 0.0f ? 0.875f / rect.height : infinity;
    m.Get(0, 3) = 0.0625f - rect.x * m.Get(0, 0);
    m.Get(1, 3) = 0.0625f - rect.y * m.Get(1, 1);
    m.Get(2, 2) = 0.0f;
    m.Get(2, 3) = 1.0f;
    if (GfxDevice* device = GetGfxDevicePtr())
        device->GetBuiltinParamValues().SetMatrix(kShaderMatGUIClip, m);
}

const Rectf& GetGUIClipRect() { return g_GUIDrawing.clipRect; }

void ApplyGUITextureToSheet(ShaderLang::PropertySheet& sheet, Texture& texture)
{
    float scaleX = texture.GetUVScaleX();
    float scaleY = texture.GetUVScaleY();
    const int width = texture.GetSourceWidth();
    const int height = texture.GetSourceHeight();
    if (texture.GetDimension() == kGUIDrawingDimension2D && (!GUIDrawingIsPowerOfTwo(width) || !GUIDrawingIsPowerOfTwo(height)) &&
        !texture.CanSampleNonPowerOfTwo() && texture.GetLightmapFormat() != kGUIDrawingUnpaddedLightmapFormat)
    {
        const int q = texture.HasMips() ? GetTextureQualityLevel() : 0;
        const int gpuWidth = texture.GetGpuWidth() >> q;
        const int gpuHeight = texture.GetGpuHeight() >> q;
        scaleX *= gpuWidth < 1 ? 1.0f : static_cast<float>(width >> q) / static_cast<float>(gpuWidth);
        scaleY *= gpuHeight < 1 ? 1.0f : static_cast<float>(height >> q) / static_cast<float>(gpuHeight);
    }
    sheet.SetTextureWithScaleOffset(PropertyIDForName("_MainTex"), &texture, scaleX, scaleY, 0.0f, 0.0f);
}

void DrawGUITexture(const Rectf& screenRect, Texture* texture, const Rectf& sourceRect, int left, int right, int top, int bottom,
                    ColorRGBA32 color, Material* material)
{
    if (texture == nullptr)
    {
        ErrorString("DrawGUITexture: texture is null");
        return;
    }
    if (material == nullptr)
        material = GetGUITextureMaterial();
    GfxDevice* device = GetGfxDevicePtr();
    DynamicVBO* vbo = device != nullptr ? device->GetSharedDynamicVBO() : nullptr;
    if (material == nullptr || vbo == nullptr)
        return;
    const float xl = GUIDrawingSnap(screenRect.x);
    const float xr = GUIDrawingSnap(screenRect.x + screenRect.width);
    const float yt = GUIDrawingSnap(screenRect.y);
    const float yb = GUIDrawingSnap(screenRect.y + screenRect.height);
    const float u0 = sourceRect.x;
    const float u1 = sourceRect.x + sourceRect.width;
    const float vb = sourceRect.y;
    const float vt = sourceRect.y + sourceRect.height;
    const float tw = static_cast<float>(texture->GetSourceWidth() > 0 ? texture->GetSourceWidth() : 1);
    const float th = static_cast<float>(texture->GetSourceHeight() > 0 ? texture->GetSourceHeight() : 1);
    const float l = static_cast<float>(left);
    const float r = static_cast<float>(right);
    const float t = static_cast<float>(top);
    const float b = static_cast<float>(bottom);
    // Rows from the rectangle's bottom edge (GUI y grows down) to its top; v grows upwards.
    const GUIQuadGrid grid{
        {xl, xl + l, xr - r, xr},
        {u0, u0 + l / tw, u1 - r / tw, u1},
        {yb, yb - b, yt + t, yt},
        {vb, vb + b / th, vt - t / th, vt},
    };
    const bool simple = left == 0 && right == 0 && top == 0 && bottom == 0;
    if (!FillGUIQuadChunk(*vbo, grid, color, simple))
        return;
    ApplyGUITextureToSheet(material->GetPropertySheet(), *texture);
    // The quad is in GUI pixels already: whatever object was drawn last must not move it.
    device->SetWorldMatrix(Matrix4x4f::identity);
    DrawGUIQuadChunk(*vbo, *material);
}

void DrawGUITexture(const Rectf& screenRect, Texture* texture, ColorRGBA32 color, Material* material)
{
    DrawGUITexture(screenRect, texture, Rectf(0.0f, 0.0f, 1.0f, 1.0f), 0, 0, 0, 0, color, material);
}

void DrawGUITexture(const Rectf& screenRect, Texture* texture, int left, int right, int top, int bottom, ColorRGBA32 color,
                    Material* material)
{
    DrawGUITexture(screenRect, texture, Rectf(0.0f, 0.0f, 1.0f, 1.0f), left, right, top, bottom, color, material);
}

void DrawClippedGUITexture(const Rectf& rect, Texture* texture, const ColorRGBAf& color, int left, int right, int top, int bottom)
{
    const ColorRGBA32 packed(GUIDrawingPackChannel(color.r), GUIDrawingPackChannel(color.g), GUIDrawingPackChannel(color.b),
                             GUIDrawingPackChannel(color.a));
    Material* material = GetGUIClipMaterial();
    if (material == nullptr)
        return;
    DrawGUITexture(rect, texture, Rectf(0.0f, 0.0f, 1.0f, 1.0f), left, right, top, bottom, packed, material);
}

void DrawClippedGUIText(const GUIStyle& style, const Rectf& textRect, TextMeshCacheEntry& generator)
{
    Material* material = GetGUIClipTextMaterial();
    GfxDevice* device = GetGfxDevicePtr();
    if (material == nullptr || device == nullptr || generator.mesh == nullptr)
        return;
    static const int32_t colorProperty = PropertyIDForName("_Color");
    static const int32_t mainTexture = PropertyIDForName("_MainTex");
    material->SetColor(colorProperty, ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f));
    if (TextRendering::Font* font = style.GetCurrentFont())
        if (Texture* fontTexture = font->GetTexturePtr())
            material->SetTexture(mainTexture, fontTexture);

    GfxMatrixScope saved(*device);
    const Vector2f origin = generator.GetAnchorOffset(textRect);
    Matrix4x4f view;
    view.SetTranslation(Vector3f(origin.x, origin.y, 0.0f));
    device->SetViewMatrix(view);
    device->SetWorldMatrix(Matrix4x4f::identity);
    Shader* shader = material->GetShader();
    const int subShader = shader != nullptr ? shader->GetActiveSubShaderIndex() : 0;
    Mesh& mesh = *generator.mesh;
    for (int pass = 0; pass < material->GetPassCount(); ++pass)
    {
        const ChannelAssigns* channels = material->SetPass(pass, GetGlobalShaderState(), subShader);
        if (channels == nullptr)
            continue;
        for (uint32_t s = 0; s < mesh.GetSubMeshCount(); ++s)
            if (mesh.GetSubMesh(s).indexCount != 0)
                DrawMeshSubMesh(*channels, mesh, int(s), nullptr);
    }
}

TextRendering::Font* GetDefaultGUIFont()
{
    if (auto* font = dynamic_cast<TextRendering::Font*>(InstanceIDMapFind(g_GUIDrawing.defaultFont)))
        return font;
    g_GUIDrawing.defaultFont = 0;
    TextRendering::Font* font = TextRendering::GetBuiltinDefaultFont();
    if (font == nullptr)
    {
        LogString("Couldn't load default font or font material!");
        return nullptr;
    }
    g_GUIDrawing.defaultFont = font->GetInstanceID();
    return font;
}

Object* GetDefaultGUISkin(int index)
{
    if (index < 0 || index >= 3)
        return nullptr;
    Object* skin = InstanceIDMapFind(g_GUIDrawing.defaultSkins[0]);
    if (skin == nullptr)
    {
        // The built-in file loads one object at a time, and a script object cannot load its script
        // asset while it is being read: the skin's class goes first, whether the skin loads again
        // (after an unload) or for the first time.
        GetDefaultResourceTable().Find(ClassIDs::ScriptAsset, "GUISkin");
        skin = g_GUIDrawing.defaultSkins[0] != 0 ? ResolvePPtr(g_GUIDrawing.defaultSkins[0]) : nullptr;
        if (skin == nullptr)
            skin = GetDefaultResourceTable().Find(ClassIDs::ScriptBehaviour, "GameSkin/GameSkin.guiskin");
        g_GUIDrawing.defaultSkins[0] = skin != nullptr ? skin->GetInstanceID() : 0;
    }
    return index == 0 ? skin : nullptr;
}
