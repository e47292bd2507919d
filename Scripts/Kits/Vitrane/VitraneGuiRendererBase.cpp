/*
 * Draws bars through the immediate-mode GUI and gives derived renderers the shared parts:
 * materials, visibility, tinting, placement, sizing and the label. Start takes the bar's fraction
 * and builds one material per shader; OnGUI then checks visibility on repaint, calls DrawContent
 * and adds the label if that succeeded. The fill and tint helpers fill in a VitraneGuiDraw and
 * pass it to Draw, which sets the material's values and issues the texture draw. Materials live
 * from CreateMaterials to OnDestroy, and without them Draw does nothing.
 */
#include "Scripts/Kits/Vitrane/VitraneGuiRendererBase.h"

#include <cmath>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/GUI.h"
#include "Scripts/Engine/GUIContent.h"
#include "Scripts/Engine/Graphics.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/Shader.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/Vitrane/VitraneBar.h"
#include "Scripts/Kits/Vitrane/VitraneObjects.h"
#include "Scripts/Kits/Vitrane/VitraneLibrary.h"

namespace VitraneToolkit
{
namespace
{
using QuarnEngine::Color;
using QuarnEngine::Material;
using QuarnEngine::Object;
using QuarnEngine::Rect;
using QuarnEngine::Vector2;
using QuarnEngine::Vector3;
using scripting::Ref;
using VitraneGuiMaterialArray = scripting::Array<Ref<Material>>;

// The offset of a pivot from the top-left corner of a w x h box; false for a value outside the table.
bool VitraneGuiPivotOffset(VitraneGuiPivot pivot, float w, float h, Vector2& offset)
{
    // There is no default case, so a number cast to the enum that matches no pivot leaves the
    // offset untouched and reaches the false below.
    switch (pivot)
    {
    case VitraneGuiPivot::TopLeft: offset = Vector2(0.0f, 0.0f); return true;
    case VitraneGuiPivot::Top: offset = Vector2(w * 0.5f, 0.0f); return true;
    case VitraneGuiPivot::TopRight: offset = Vector2(w, 0.0f); return true;
    case VitraneGuiPivot::Right: offset = Vector2(w, h * 0.5f); return true;
    case VitraneGuiPivot::BottomRight: offset = Vector2(w, h); return true;
    case VitraneGuiPivot::Bottom: offset = Vector2(w * 0.5f, h); return true;
    case VitraneGuiPivot::BottomLeft: offset = Vector2(0.0f, h); return true;
    case VitraneGuiPivot::Left: offset = Vector2(0.0f, h * 0.5f); return true;
    case VitraneGuiPivot::Center: offset = Vector2(w * 0.5f, h * 0.5f); return true;
    }
    return false;
}
} // namespace

VitraneGuiRendererBase::VitraneGuiRendererBase() = default;
VitraneGuiRendererBase::~VitraneGuiRendererBase() = default;

VitraneGuiRendererBase::DrawObserver& VitraneGuiRendererBase::Observer()
{
    // One observer is shared by all renderers. The drawing code tests it before use, so while it
    // is empty no record is handed over.
    static DrawObserver observer;
    return observer;
}

int32_t VitraneGuiRendererBase::ScreenWidth() { return QuarnEngine::Screen::get_width(); }
int32_t VitraneGuiRendererBase::ScreenHeight() { return QuarnEngine::Screen::get_height(); }

void VitraneGuiRendererBase::ReportError(int32_t value, const char* message)
{
    QuarnEngine::Debug::LogError(scripting::Value(std::string(message) + std::to_string(value)), Ref<Object>(this));
}

// The report decides from the key whether the warning goes out. ChooseCamera passes the tracked
// object's id and clears the report once a camera is found.
void VitraneGuiRendererBase::ReportWarningOnce(ChangeReport& report, int32_t key, const char* message)
{
    if (report.ShouldReport(key))
        QuarnEngine::Debug::LogWarning(scripting::Value(message), Ref<Object>(this));
}

void VitraneGuiRendererBase::Start()
{
    // Begins at the bar's current fraction, so the display does not have to travel there from its
    // stored value.
    displayedValue = GetBar()->get_Fraction();
    CreateMaterials();
    set_useGUILayout(true);
    if (QuarnEngine::Application::get_isPlaying())
        QuarnEngine::Debug::LogWarning(scripting::Value(kStartWarning), Ref<Object>(this));
}

void VitraneGuiRendererBase::CreateMaterials()
{
    // A second call keeps the existing set instead of leaking it. This also holds after a shader
    // was missing: the array is already full length, so the shaders are not searched again until
    // OnDestroy has dropped it.
    if (m_Materials && m_Materials->Length() > 0)
        return;
    m_Materials = VitraneGuiMaterialArray::New(VitraneGuiShaders::kMaterialCount);
    m_MaterialsMissing = false;
    for (int32_t i = 0; i < VitraneGuiShaders::kMaterialCount; ++i)
    {
        const Ref<QuarnEngine::Shader> shader = QuarnEngine::Shader::Find(VitraneGuiShaders::kNames[i]);
        if (!Object::OperatorBool(shader))
        {
            // Drawing with a material of no shader would draw the wrong thing: this renderer draws nothing.
            QuarnEngine::Debug::LogError(scripting::Value(std::string(kMissingShaderMessage) + VitraneGuiShaders::kNames[i]), Ref<Object>(this));
            // One missing shader is enough to make MaterialFor return null for all kinds. The loop
            // still goes on, so that each missing shader is named in the log.
            m_MaterialsMissing = true;
            continue;
        }
        const Ref<Material> material = Material::New(shader);
        material->set_hideFlags(static_cast<QuarnEngine::HideFlags>(kMaterialHideFlags));
        (*m_Materials)[i] = material;
    }
}

void VitraneGuiRendererBase::OnDestroy()
{
    if (!m_Materials)
        return;
    for (int32_t i = 0; i < m_Materials->Length(); ++i)
    {
        const Ref<Material> material = (*m_Materials)[i];
        if (!Object::OperatorBool(material))
            continue;
        // Destroy is used in play mode, and the immediate form outside it.
        if (QuarnEngine::Application::get_isPlaying())
            Object::Destroy(Ref<Object>(material));
        else
            Object::DestroyImmediate(Ref<Object>(material));
    }
    // With the array gone, MaterialFor returns null and a later CreateMaterials builds a new set.
    m_Materials = nullptr;
}

void VitraneGuiRendererBase::OnGUI()
{
    // The depth is set before the event test, so it applies to events other than repaint too, for
    // which the method otherwise returns without drawing.
    QuarnEngine::GUI::set_depth(drawDepth);
    if (!IsRepaintEvent())
        return;
    if (!IsVisible())
        return;
    // A false result from DrawContent suppresses the label as well, so no text appears without its
    // bar.
    if (DrawContent())
        DrawLabel();
}

// A live trackingCamera wins over the main camera. The caller must have checked that trackedObject
// is alive, because its id is read when no camera is found; IsVisible and ScreenPosition both do
// so.
bool VitraneGuiRendererBase::ChooseCamera(Ref<QuarnEngine::Camera>& camera)
{
    camera = Object::OperatorBool(trackingCamera) ? trackingCamera : QuarnEngine::Camera::get_main();
    if (Object::OperatorBool(camera))
    {
        m_CameraReport.Clear();
        return true;
    }
    ReportWarningOnce(m_CameraReport, trackedObject->GetObjectId(), kNoCameraWarning);
    return false;
}

// Only an alpha of exactly 0 counts as hidden by the tint; a tiny alpha is still drawn. A renderer
// that tracks no object needs no camera and is visible from here on.
bool VitraneGuiRendererBase::IsVisible()
{
    if (tint.a == 0.0f)
        return false;
    if (!Object::OperatorBool(trackedObject))
        return true;
    // Without a camera the tracked object cannot be placed: it is not drawn.
    Ref<QuarnEngine::Camera> camera;
    if (!ChooseCamera(camera))
        return false;
    const Vector3 toObject = trackedObject->get_transform()->get_position() - camera->get_transform()->get_position();
    // An object level with the camera plane gives 0 and is still drawn; one behind it gives a
    // negative value and is not.
    return Vector3::Dot(toObject, camera->get_transform()->get_forward()) >= 0.0f;
}

Color VitraneGuiRendererBase::ColorFilter(const Color& color)
{
    // The tint is applied before premultiplying, so that the tint's alpha also scales the colour
    // channels. The other order would leave them too bright for a faded bar.
    const Color c = MultiplyColors(color, tint);
    return premultipliedAlpha ? Premultiply(c.r, c.g, c.b, c.a) : c;
}

Ref<Material> VitraneGuiRendererBase::MaterialFor(VitraneGuiDrawKind kind)
{
    if (m_MaterialsMissing || !m_Materials)
        return nullptr;
    // Materials lie in pairs, the plain one first and the premultiplied one after it, so a kind of
    // value 2 uses index 4 or 5. The order of kNames has to match the order of the draw kinds,
    // because CreateMaterials stores the material for name i at index i.
    const int32_t index = 2 * static_cast<int32_t>(kind) + (premultipliedAlpha ? 1 : 0);
    if (index < 0 || index >= m_Materials->Length())
        return nullptr;
    const Ref<Material> material = (*m_Materials)[index];
    return Object::OperatorBool(material) ? material : nullptr;
}

// The material is shared by all draws of the same kind and alpha mode, so its values are written
// again before each draw; a value left out would keep what the previous draw set. Without a
// material the draw is dropped before the observer hears of it.
void VitraneGuiRendererBase::Draw(VitraneGuiDraw& draw)
{
    const Ref<Material> material = MaterialFor(draw.kind);
    if (!material)
        return;
    draw.material = material;
    material->SetColor(VitraneGuiShaders::kTint, draw.tint);
    // The linear and expanding fills need the bounds, while the radial fill takes an offset and a
    // length instead. A plain tinted draw needs nothing beyond the tint set above.
    switch (draw.kind)
    {
    case VitraneGuiDrawKind::HorizontalFill:
    case VitraneGuiDrawKind::VerticalFill:
    case VitraneGuiDrawKind::ExpandFill:
        material->SetFloat(VitraneGuiShaders::kInvert, draw.invert);
        material->SetFloat(VitraneGuiShaders::kProgress, draw.progress);
        material->SetVector(VitraneGuiShaders::kBounds, draw.bounds);
        break;
    case VitraneGuiDrawKind::RadialFill:
        material->SetFloat(VitraneGuiShaders::kInvert, draw.invert);
        material->SetFloat(VitraneGuiShaders::kProgress, draw.progress);
        material->SetFloat(VitraneGuiShaders::kRadialOffset, draw.radialOffset);
        material->SetFloat(VitraneGuiShaders::kRadialLength, draw.radialLength);
        break;
    default: break;
    }
    if (const DrawObserver& observer = Observer())
    {
        // The matrix is recorded only for the observer, which sees the finished record just before
        // the texture is drawn.
        draw.guiMatrix = QuarnEngine::GUI::get_matrix();
        observer(draw);
    }
    QuarnEngine::Graphics::DrawTexture(draw.screenRect, draw.texture, draw.sourceRect, 0, 0, 0, 0, material);
}

void VitraneGuiRendererBase::DrawTinted(const Rect& rect, const Ref<QuarnEngine::Texture>& texture, const Color& color)
{
    // The source rectangle is in texture fractions, so this one covers the whole texture.
    DrawTintedRegion(rect, texture, Rect(0.0f, 0.0f, 1.0f, 1.0f), color);
}

void VitraneGuiRendererBase::DrawTintedRegion(const Rect& rect, const Ref<QuarnEngine::Texture>& texture, const Rect& source, const Color& color)
{
    VitraneGuiDraw draw;
    draw.kind = VitraneGuiDrawKind::Tinted;
    draw.screenRect = rect;
    draw.texture = texture;
    draw.sourceRect = source;
    // Callers pass the untinted colour. Filtering it before the call would apply the tint twice.
    draw.tint = ColorFilter(color);
    Draw(draw);
}

void VitraneGuiRendererBase::DrawFill(VitraneGuiDrawKind kind, const Rect& rect, const Ref<QuarnEngine::Texture>& texture, bool invert,
                                      const Rect& bounds, const Color& color, float progress)
{
    VitraneGuiDraw draw;
    draw.kind = kind;
    draw.screenRect = rect;
    draw.texture = texture;
    draw.tint = ColorFilter(color);
    draw.invert = invert ? 1.0f : 0.0f;
    draw.progress = progress;
    // Packed as left, y plus height, right, y. A bounds rectangle at (10, 20) of size 100 x 30
    // becomes (10, 50, 110, 20).
    draw.bounds = QuarnEngine::Vector4(bounds.x, bounds.y + bounds.height, bounds.x + bounds.width, bounds.y);
    Draw(draw);
}

void VitraneGuiRendererBase::DrawHorizontalFill(const Rect& rect, const Ref<QuarnEngine::Texture>& texture, bool invert, const Rect& bounds,
                                                const Color& color, float progress)
{
    DrawFill(VitraneGuiDrawKind::HorizontalFill, rect, texture, invert, bounds, color, progress);
}

void VitraneGuiRendererBase::DrawVerticalFill(const Rect& rect, const Ref<QuarnEngine::Texture>& texture, bool invert, const Rect& bounds,
                                              const Color& color, float progress)
{
    DrawFill(VitraneGuiDrawKind::VerticalFill, rect, texture, invert, bounds, color, progress);
}

void VitraneGuiRendererBase::DrawExpandFill(const Rect& rect, const Ref<QuarnEngine::Texture>& texture, bool invert, const Rect& bounds,
                                            const Color& color, float progress)
{
    DrawFill(VitraneGuiDrawKind::ExpandFill, rect, texture, invert, bounds, color, progress);
}

// Takes no bounds: the arc is described by offset and length, which are handed to the shader
// unchanged.
void VitraneGuiRendererBase::DrawRadialFill(const Rect& rect, const Ref<QuarnEngine::Texture>& texture, bool invert, const Color& color,
                                            float progress, float offset, float length)
{
    VitraneGuiDraw draw;
    draw.kind = VitraneGuiDrawKind::RadialFill;
    draw.screenRect = rect;
    draw.texture = texture;
    draw.tint = ColorFilter(color);
    draw.invert = invert ? 1.0f : 0.0f;
    draw.progress = progress;
    draw.radialOffset = offset;
    draw.radialLength = length;
    Draw(draw);
}

// Layers are drawn in array order, so a later one covers an earlier one. A null array, a null
// entry and a layer without a texture are skipped, and all layers share the bar's rectangle, which
// is worked out once.
void VitraneGuiRendererBase::DrawLayers(const Ref<VitraneTextureLayerArray>& layers)
{
    if (!layers)
        return;
    const Rect area = BarRect();
    for (int32_t i = 0; i < layers->Length(); ++i)
    {
        const Ref<VitraneTextureLayer> layer = (*layers)[i];
        if (layer && layer->HasTexture())
            DrawTinted(area, layer->texture, layer->tint);
    }
}

void VitraneGuiRendererBase::DrawBackgroundLayers() { DrawLayers(backgroundLayers); }
void VitraneGuiRendererBase::DrawForegroundLayers() { DrawLayers(foregroundLayers); }

void VitraneGuiRendererBase::DrawLabel()
{
    if (!labelEnabled)
        return;
    const Ref<QuarnEngine::GUISkin> skin = Object::OperatorBool(labelSkin) ? labelSkin : QuarnEngine::GUI::get_skin();
    const Ref<QuarnEngine::GUIStyle> style = VitranePresent(skin).get_label();
    const std::string text = FormatLabel(labelFormat);
    Vector2 size = VitranePresent(style).CalcSize(scripting::MakeRef<QuarnEngine::GUIContent>(text));
    // The outline reaches 1 pixel beyond the text on each side, which adds 2 to both dimensions: a
    // text of 50 x 16 gets a box of 52 x 18. The figure belongs to the width of 1.0 passed to
    // DrawOutlinedLabel below, so change the two together.
    if (labelOutline)
        size = Vector2(size.x + 2.0f, size.y + 2.0f);
    const Vector2 at = LabelPosition();
    const Rect box = ApplyPivot(Rect(at.x, at.y, size.x, size.y), labelPivot);
    // Must come before DrawOutlinedLabel, which reads the current GUI colour as the colour of the
    // text itself.
    QuarnEngine::GUI::set_color(labelColor);
    if (labelOutline)
        DrawOutlinedLabel(box, text, style, labelOutlineColor, 1.0f);
    else
    {
        if (const DrawObserver& observer = Observer())
        {
            VitraneGuiDraw draw;
            draw.kind = VitraneGuiDrawKind::Label;
            draw.screenRect = box;
            draw.tint = labelColor;
            draw.text = text;
            draw.guiMatrix = QuarnEngine::GUI::get_matrix();
            observer(draw);
        }
        QuarnEngine::GUI::Label(box, text, style);
    }
    // Every label leaves the GUI colour at white, not at the colour in force before it.
    QuarnEngine::GUI::set_color(Color(1.0f, 1.0f, 1.0f, 1.0f));
}

// Draws the text four times in the outline colour, shifted by width to the right, left, down and
// up, and then once unshifted in the colour that was in force on entry. The unshifted copy has to
// be last, or the outline would cover it.
void VitraneGuiRendererBase::DrawOutlinedLabel(const Rect& box, const std::string& text, const Ref<QuarnEngine::GUIStyle>& style,
                                               const Color& outline, float width)
{
    const Color saved = QuarnEngine::GUI::get_color();
    const auto label = [&](const Rect& where) {
        if (const DrawObserver& observer = Observer())
        {
            VitraneGuiDraw draw;
            draw.kind = VitraneGuiDrawKind::Label;
            draw.screenRect = where;
            // Reads the current GUI colour, so the observer sees the outline colour for the four
            // shifted copies and the text colour for the last one.
            draw.tint = QuarnEngine::GUI::get_color();
            draw.text = text;
            draw.guiMatrix = QuarnEngine::GUI::get_matrix();
            observer(draw);
        }
        QuarnEngine::GUI::Label(where, text, style);
    };
    QuarnEngine::GUI::set_color(outline);
    label(Rect(box.x + width, box.y, box.width, box.height));
    label(Rect(box.x - width, box.y, box.width, box.height));
    label(Rect(box.x, box.y + width, box.width, box.height));
    label(Rect(box.x, box.y - width, box.width, box.height));
    QuarnEngine::GUI::set_color(saved);
    label(box);
}

// Moves the rectangle so that its pivot lands on the given position. A 40 x 20 box at (100, 50)
// with the Center pivot has an offset of (20, 10) and ends at (80, 40). An unknown pivot is
// reported and the rectangle comes back unchanged.
Rect VitraneGuiRendererBase::ApplyPivot(const Rect& rect, VitraneGuiPivot pivot)
{
    Vector2 offset;
    if (!VitraneGuiPivotOffset(pivot, rect.width, rect.height, offset))
    {
        ReportError(static_cast<int32_t>(pivot), kPivotMessage);
        return rect;
    }
    return Rect(rect.x - offset.x, rect.y - offset.y, rect.width, rect.height);
}

// A factor of (1, 1) when the transform is not used lets callers multiply without testing
// useTransform themselves. The z scale is dropped.
Vector2 VitraneGuiRendererBase::TransformScale()
{
    if (!useTransform)
        return Vector2(1.0f, 1.0f);
    const Vector3 scale = get_transform()->get_lossyScale();
    return Vector2(scale.x, scale.y);
}

// Returns the top-left corner of a box of the given size, in GUI pixels with y growing downwards.
// The size is used as it comes, so it must already include the transform's scale, as the result of
// PixelSize does; the offset is scaled here.
Vector2 VitraneGuiRendererBase::ScreenPosition(Vector2 offset, Vector2 size)
{
    const int32_t w = ScreenWidth();
    const int32_t h = ScreenHeight();
    const float W = static_cast<float>(w);
    const float H = static_cast<float>(h);
    // Integer division keeps the centre on a whole pixel: a width of 1365 gives 682, not 682.5.
    const float halfW = static_cast<float>(w / 2);
    const float halfH = static_cast<float>(h / 2);
    Vector2 base(0.0f, 0.0f);
    if (useTransform)
    {
        const Vector3 p = get_transform()->get_position();
        // The y axis is negated because the transform's y grows upwards. In relative mode the
        // position is a fraction of the screen: (0.5, -0.25) on 800 x 600 gives (400, 150).
        base = transformRelativeToScreen ? Vector2(p.x * W, -(p.y * H)) : Vector2(p.x, -p.y);
        const Vector2 scale = TransformScale();
        offset = Vector2(offset.x * scale.x, offset.y * scale.y);
    }
    Vector2 anchor(0.0f, 0.0f);
    Vector2 box(0.0f, 0.0f);
    // Pairs a point of the screen with the same point of the box, so that the two coincide before
    // base and offset are added. On 800 x 600 with BottomRight, a 100 x 20 box and an offset of
    // (-10, -10) end at (690, 570) when base is zero. A value outside the list keeps both at zero
    // and so acts like TopLeft, without a report.
    switch (screenAnchor)
    {
    case VitraneGuiPivot::TopLeft: break;
    case VitraneGuiPivot::Top: anchor = Vector2(halfW, 0.0f), box = Vector2(size.x * 0.5f, 0.0f); break;
    case VitraneGuiPivot::TopRight: anchor = Vector2(W, 0.0f), box = Vector2(size.x, 0.0f); break;
    case VitraneGuiPivot::Right: anchor = Vector2(W, halfH), box = Vector2(size.x, size.y * 0.5f); break;
    case VitraneGuiPivot::BottomRight: anchor = Vector2(W, H), box = Vector2(size.x, size.y); break;
    case VitraneGuiPivot::Bottom: anchor = Vector2(halfW, H), box = Vector2(size.x * 0.5f, size.y); break;
    case VitraneGuiPivot::BottomLeft: anchor = Vector2(0.0f, H), box = Vector2(0.0f, size.y); break;
    case VitraneGuiPivot::Left: anchor = Vector2(0.0f, halfH), box = Vector2(0.0f, size.y * 0.5f); break;
    case VitraneGuiPivot::Center: anchor = Vector2(halfW, halfH), box = Vector2(size.x * 0.5f, size.y * 0.5f); break;
    }
    // The object's screen point replaces the screen anchor, but box stays, so screenAnchor still
    // decides which point of the bar sits on the object. If no camera is found, the screen anchor
    // remains in use.
    if (Object::OperatorBool(trackedObject))
    {
        Ref<QuarnEngine::Camera> camera;
        if (ChooseCamera(camera))
        {
            const Vector3 s = camera->WorldToScreenPoint(trackedObject->get_transform()->get_position());
            // Screen points count y from the bottom and the GUI from the top: on a height of 600,
            // a y of 450 becomes 150.
            anchor = Vector2(s.x, H - s.y);
        }
    }
    return Vector2(base.x + anchor.x - box.x + offset.x, base.y + anchor.y - box.y + offset.y);
}

// Turns a stored size into pixels by the sizing mode, then applies the transform's scale in all
// modes. An unknown mode is reported and the stored size is taken as pixels.
Vector2 VitraneGuiRendererBase::PixelSize(Vector2 stored)
{
    Vector2 pixels = stored;
    switch (sizing)
    {
    case VitraneGuiSizing::Native: pixels = NativeSize(); break;
    case VitraneGuiSizing::Pixels: break;
    case VitraneGuiSizing::ScreenFraction:
        pixels = Vector2(stored.x * static_cast<float>(ScreenWidth()), stored.y * static_cast<float>(ScreenHeight()));
        break;
    case VitraneGuiSizing::ScreenHeight:
    {
        const Vector2 native = NativeSize();
        const float height = stored.y * static_cast<float>(ScreenHeight());
        // The width follows from the native aspect ratio and stored.x is ignored. A 200 x 50
        // texture with stored.y 0.1 on a screen 600 high becomes 60 high and 240 wide. A native
        // height of 0 gives a width of 0 instead of dividing by it.
        pixels = Vector2(native.y != 0.0f ? native.x / native.y * height : 0.0f, height);
        break;
    }
    default: ReportError(static_cast<int32_t>(sizing), kSizingMessage); break;
    }
    const Vector2 scale = TransformScale();
    return Vector2(pixels.x * scale.x, pixels.y * scale.y);
}

// Reverses the mode conversion of PixelSize but not its transform scale, so width and height are
// meant before scaling. Native sizing has nothing to store and leaves the value untouched.
void VitraneGuiRendererBase::StoreSizeFromPixels(float width, float height, Vector2& stored)
{
    switch (sizing)
    {
    case VitraneGuiSizing::Native: return;
    case VitraneGuiSizing::Pixels: stored = Vector2(width, height); return;
    case VitraneGuiSizing::ScreenFraction:
        stored = Vector2(width / static_cast<float>(ScreenWidth()), height / static_cast<float>(ScreenHeight()));
        return;
    case VitraneGuiSizing::ScreenHeight:
    {
        const Vector2 native = NativeSize();
        const float f = height / static_cast<float>(ScreenHeight());
        // Both parts are in units of the screen height, and the width argument is not used. For a
        // 200 x 50 texture, a height of 60 on a 600 pixel screen stores (0.4, 0.1).
        stored = Vector2(native.y != 0.0f ? native.x / native.y * f : 0.0f, f);
        return;
    }
    }
    // Reached only for an unknown mode, since each case returns. The raw pixels are kept, which
    // matches how PixelSize reads the stored size in that state.
    ReportError(static_cast<int32_t>(sizing), kSizingMessage);
    stored = Vector2(width, height);
}

void VitraneGuiRendererBase::ResetToNativeSize()
{
    const Vector2 native = NativeSize();
    SetSizeInPixels(native.x, native.y);
}

// Maps two old flags to the sizing mode. The screen flag wins if both are set, neither flag means
// Pixels, and the native flag alone leaves sizing as it stands.
void VitraneGuiRendererBase::UpgradeSizing(bool legacyScreenSize, bool legacyNativeSize)
{
    if (legacyScreenSize)
        sizing = VitraneGuiSizing::ScreenFraction;
    else if (!legacyNativeSize)
        sizing = VitraneGuiSizing::Pixels;
}

// The pointer handed over is null before CreateMaterials and after OnDestroy.
void VitraneGuiRendererBase::TraceMaterials(const scripting::RefVisitor& visitor) const { visitor(m_Materials.Get()); }
} // namespace VitraneToolkit

SCRIPT_REGISTER_CLASS(VitraneToolkit::VitraneGuiPivot, VitraneToolkit::kVitraneLibrary.assembly, VitraneToolkit::kVitraneLibrary.nameSpace, "VitraneGuiPivot")
{
    using P = VitraneToolkit::VitraneGuiPivot;
    c.Item("TopLeft", P::TopLeft).Item("Top", P::Top).Item("TopRight", P::TopRight).Item("Right", P::Right).Item("BottomRight", P::BottomRight);
    c.Item("Bottom", P::Bottom).Item("BottomLeft", P::BottomLeft).Item("Left", P::Left).Item("Center", P::Center);
}

SCRIPT_REGISTER_CLASS(VitraneToolkit::VitraneGuiSizing, VitraneToolkit::kVitraneLibrary.assembly, VitraneToolkit::kVitraneLibrary.nameSpace, "VitraneGuiSizing")
{
    using S = VitraneToolkit::VitraneGuiSizing;
    c.Item("Native", S::Native).Item("Pixels", S::Pixels).Item("ScreenFraction", S::ScreenFraction).Item("ScreenHeight", S::ScreenHeight);
}

SCRIPT_REGISTER_DECLARED_CLASS(VitraneToolkit::VitraneGuiRendererBase, VitraneToolkit::kVitraneLibrary, "VitraneGuiRendererBase",
                               VITRANE_GUI_RENDERER_BASE_FIELDS)
{
    using VitraneToolkit::VitraneGuiRendererBase;
    c.Base<VitraneToolkit::VitraneRendererBase>();
    // OnBeforeSerialize and OnAfterDeserialize, registered below, are the two callbacks of this
    // interface.
    c.Implements<QuarnEngine::ISerializationCallbackReceiver>();
    c.TraceReferences<&VitraneGuiRendererBase::TraceMaterials>();
    c.Method<&VitraneGuiRendererBase::OnDestroy>("OnDestroy");
    c.Method<&VitraneGuiRendererBase::OnGUI>("OnGUI");
    c.Method<&VitraneGuiRendererBase::OnBeforeSerialize>("OnBeforeSerialize");
    c.Method<&VitraneGuiRendererBase::OnAfterDeserialize>("OnAfterDeserialize");
    c.Method<&VitraneGuiRendererBase::UpgradeData>("UpgradeData");
    c.Method<&VitraneGuiRendererBase::UpgradeDataUnconditionally>("UpgradeDataUnconditionally");
    c.Method<&VitraneGuiRendererBase::ResetToNativeSize>("ResetToNativeSize");
}
