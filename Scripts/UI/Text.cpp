/*
 * Turns a string and its font settings into canvas vertices, and measures the same string for
 * layout. Setters store a changed value and mark the graphic dirty; FillVertices then runs the
 * generator and converts its pixels to canvas units. One generator is kept for drawing and one for
 * measuring, and both take their settings from BuildGenerationSettings. Enabling lists the text
 * with FontRebuildTracker, and OnFontTextureChanged invalidates output made with the old font
 * texture. FillVertices raises m_SuppressFontRebuild while it works, so a notice arriving in the
 * middle is ignored.
 */
#include "Scripts/UI/Text.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/ScriptString.h"
#include "Scripts/Engine/AnnotationAttributes.h"
#include "Scripts/Engine/Canvas.h"
#include "Scripts/Engine/EngineAttributes.h"
#include "Scripts/Engine/Material.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Engine/SerializeField.h"
#include "Scripts/Engine/Texture.h"
#include "Scripts/UI/CanvasRebuildRegistry.h"
#include "Scripts/UI/FontRebuildTracker.h"
#include "Scripts/UI/LayoutRebuilder.h"
#include "Scripts/UI/UILibrary.h"

namespace QuarnEngine::UI
{
namespace
{
// The class-wide text material, fetched again whenever the kept one is gone.
scripting::Ref<Material> s_DefaultTextMaterial;

// False for a null reference and also for an object the engine has destroyed while a reference to
// it is still held, which a plain pointer test would miss.
bool TextIsAlive(const scripting::Ref<Object>& object) { return Object::OperatorBool(object); }
} // namespace

// The record is set from the start because the getters and setters dereference m_FontData without
// a null check.
Text::Text() : m_FontData(FontDataRecord::GetDefault()) {}

Text::~Text() = default;

// Made on first use and then kept. The length passed is that of the text at that moment, in UTF-16
// units rather than the bytes of m_Text; later text changes do not replace the generator.
scripting::Ref<TextGenerator> Text::GetCachedTextGenerator()
{
    if (m_TextCache == nullptr)
    {
        const int32_t length = int32_t(scripting::Utf16Length(m_Text));
        m_TextCache = length != 0 ? scripting::MakeRef<TextGenerator>(length) : scripting::MakeRef<TextGenerator>();
    }
    return m_TextCache;
}

// Kept apart from the drawing generator so that measuring with other extents does not overwrite
// the result held for drawing.
scripting::Ref<TextGenerator> Text::GetLayoutTextGenerator()
{
    if (m_LayoutTextCache == nullptr)
        m_LayoutTextCache = scripting::MakeRef<TextGenerator>();
    return m_LayoutTextCache;
}

scripting::Ref<Material> Text::GetDefaultMaterial()
{
    if (!TextIsAlive(scripting::Ref<Object>(s_DefaultTextMaterial)))
        s_DefaultTextMaterial = Canvas::GetDefaultCanvasTextMaterial();
    return s_DefaultTextMaterial;
}

// Tries the texture of the font's material first, then that of the graphic's own material, then
// the base class's answer. Font, material and texture are tested one by one because any of them
// can be missing; a font without a usable texture falls through instead of ending the search.
scripting::Ref<Texture> Text::GetMainTexture()
{
    scripting::Ref<Font> font = GetFont();
    if (TextIsAlive(scripting::Ref<Object>(font)))
    {
        scripting::Ref<Material> fontMaterial = font->get_material();
        if (TextIsAlive(scripting::Ref<Object>(fontMaterial)))
        {
            scripting::Ref<Texture> texture = fontMaterial->get_primaryTexture();
            if (TextIsAlive(scripting::Ref<Object>(texture)))
                return texture;
        }
    }
    if (TextIsAlive(scripting::Ref<Object>(m_Material)))
        return m_Material->get_primaryTexture();
    return Graphic::GetMainTexture();
}

void Text::SetFont(const scripting::Ref<Font>& value)
{
    if (Object::OperatorEqual(GetFont(), value))
        return;
    scripting::Ref<Text> self(this);
    // Untracking happens while GetFont still gives the old font, and tracking after the new one is
    // stored, so a tracker that files texts by font finds the right one both times.
    FontRebuildTracker::UntrackText(self);
    m_FontData->SetFont(value);
    FontRebuildTracker::TrackText(self);
    MarkAllDirty();
}

void Text::SetText(const std::string& value)
{
    // Clearing marks only the vertices dirty; a change to any other text, below, marks the layout
    // too.
    if (value.empty())
    {
        if (m_Text.empty())
            return;
        m_Text.clear();
        MarkVerticesDirty();
        return;
    }
    if (value == m_Text)
        return;
    m_Text = value;
    MarkVerticesDirty();
    MarkLayoutDirty();
}

// Get and Set are pointers to FontDataRecord members, so one body serves the setters below. An
// equal value returns before anything is marked dirty; floats are compared exactly, so going from
// 1.0 to 1.001 counts as a change.
template<class T, class Get, class Set>
void Text::SetFontDataValue(T value, Get get, Set set)
{
    if (((*m_FontData).*get)() == value)
        return;
    ((*m_FontData).*set)(value);
    MarkVerticesDirty();
    MarkLayoutDirty();
}

void Text::SetFontSize(int32_t value) { SetFontDataValue(value, &FontDataRecord::GetFontSize, &FontDataRecord::SetFontSize); }
void Text::SetFontStyle(FontStyle value) { SetFontDataValue(value, &FontDataRecord::GetFontStyle, &FontDataRecord::SetFontStyle); }
void Text::SetResizeForBestFit(bool value) { SetFontDataValue(value, &FontDataRecord::GetBestFit, &FontDataRecord::SetBestFit); }
void Text::SetBestFitMinSize(int32_t value) { SetFontDataValue(value, &FontDataRecord::GetMinSize, &FontDataRecord::SetMinSize); }
void Text::SetBestFitMaxSize(int32_t value) { SetFontDataValue(value, &FontDataRecord::GetMaxSize, &FontDataRecord::SetMaxSize); }
void Text::SetAlignment(TextAnchor value) { SetFontDataValue(value, &FontDataRecord::GetAlignment, &FontDataRecord::SetAlignment); }
void Text::SetSupportRichText(bool value) { SetFontDataValue(value, &FontDataRecord::GetRichText, &FontDataRecord::SetRichText); }
void Text::SetHorizontalOverflow(int32_t value)
{
    SetFontDataValue(value, &FontDataRecord::GetHorizontalOverflow, &FontDataRecord::SetHorizontalOverflow);
}
void Text::SetVerticalOverflow(int32_t value)
{
    SetFontDataValue(value, &FontDataRecord::GetVerticalOverflow, &FontDataRecord::SetVerticalOverflow);
}
void Text::SetLineSpacing(float value) { SetFontDataValue(value, &FontDataRecord::GetLineSpacing, &FontDataRecord::SetLineSpacing); }

float Text::GetPixelsPerUnit()
{
    scripting::Ref<Canvas> canvas = GetCanvas();
    if (!TextIsAlive(scripting::Ref<Object>(canvas)))
        return 1.0f;
    scripting::Ref<Font> font = GetFont();
    // A missing font is treated like a dynamic one and gives the canvas scale.
    if (!TextIsAlive(scripting::Ref<Object>(font)) || font->get_dynamic())
        return canvas->get_scaleFactor();
    const int32_t own = font->get_fontSize();
    if (m_FontData->GetFontSize() < 1 || own < 1)
        return 1.0f;
    // A font of size 16 shown at text size 32 gives 0.5 pixels per unit, so a vertex at 10 pixels
    // lands at 20 units. The check above keeps zero sizes out of this division.
    return float(own) / float(m_FontData->GetFontSize());
}

TextGeneratorSettings Text::BuildGenerationSettings(Vector2 extents)
{
    TextGeneratorSettings settings;
    settings.extents = extents;
    scripting::Ref<Font> font = GetFont();
    // Sizes are passed only for a dynamic font. For any other the fields keep their defaults, and
    // the requested size takes effect through GetPixelsPerUnit, when the results are scaled to
    // canvas units.
    if (TextIsAlive(scripting::Ref<Object>(font)) && font->get_dynamic())
    {
        settings.fontSize = m_FontData->GetFontSize();
        settings.bestFitMinSize = m_FontData->GetMinSize();
        settings.bestFitMaxSize = m_FontData->GetMaxSize();
    }
    settings.textAnchor = m_FontData->GetAlignment();
    settings.scaleFactor = GetPixelsPerUnit();
    settings.color = m_Color;
    settings.font = font;
    scripting::Ref<RectTransform> rect = GetRectTransform();
    settings.pivot = TextIsAlive(scripting::Ref<Object>(rect)) ? rect->get_pivot() : Vector2(0.0f, 0.0f);
    settings.richText = m_FontData->GetRichText();
    settings.lineSpacing = m_FontData->GetLineSpacing();
    settings.fontStyle = m_FontData->GetFontStyle();
    settings.bestFit = m_FontData->GetBestFit();
    settings.updateBounds = false;
    settings.horizontalOverflow = m_FontData->GetHorizontalOverflow();
    settings.verticalOverflow = m_FontData->GetVerticalOverflow();
    settings.generateOutOfBounds = false;
    return settings;
}

// Gives the anchor as fractions of the rect: x runs from 0 at the left to 1 at the right, y from 0
// at the bottom to 1 at the top. An unknown value counts as lower left.
Vector2 Text::AnchorPivot(TextAnchor anchor)
{
    switch (anchor)
    {
    case TextAnchor::UpperLeft:
        return Vector2(0.0f, 1.0f);
    case TextAnchor::UpperCenter:
        return Vector2(0.5f, 1.0f);
    case TextAnchor::UpperRight:
        return Vector2(1.0f, 1.0f);
    case TextAnchor::MiddleLeft:
        return Vector2(0.0f, 0.5f);
    case TextAnchor::MiddleCenter:
        return Vector2(0.5f, 0.5f);
    case TextAnchor::MiddleRight:
        return Vector2(1.0f, 0.5f);
    case TextAnchor::LowerLeft:
        return Vector2(0.0f, 0.0f);
    case TextAnchor::LowerCenter:
        return Vector2(0.5f, 0.0f);
    case TextAnchor::LowerRight:
        return Vector2(1.0f, 0.0f);
    default:
        return Vector2(0.0f, 0.0f);
    }
}

void Text::FillVertices(const scripting::Ref<VertexList>& vertices)
{
    if (!TextIsAlive(scripting::Ref<Object>(GetFont())))
        return;
    // Populating the generator can make a dynamic font rebuild its texture, which would call
    // OnFontTextureChanged on this text while it is still generating. The flag makes that call
    // return at once, and it must be lowered again at the end or later notices would be lost.
    m_SuppressFontRebuild = true;
    scripting::Ref<RectTransform> rectTransform = GetRectTransform();
    const Rect rect = rectTransform->get_rect();
    scripting::Ref<TextGenerator> generator = GetCachedTextGenerator();
    generator->Populate(m_Text, BuildGenerationSettings(Vector2(rect.width, rect.height)));

    const Vector2 pivot = AnchorPivot(m_FontData->GetAlignment());
    // Centred anchors use an edge too: x is the right edge only for right anchors, y the bottom
    // only for lower ones. A rect at (-50, -20) of size 100 by 40 with MiddleCenter gives (-50,
    // 20); if that is adjusted to (-49.5, 20), the offset is (0.5, 0).
    Vector2 refPoint(pivot.x == 1.0f ? rect.x + rect.width : rect.x, pivot.y == 0.0f ? rect.y : rect.y + rect.height);
    const Vector2 adjusted = PixelAdjustPoint(refPoint);
    const Vector2 offset(adjusted.x - refPoint.x, adjusted.y - refPoint.y);
    const float unitsPerPixel = 1.0f / GetPixelsPerUnit();
    scripting::Ref<TextGenerator::VertexList> generated = generator->get_vertices();
    // Compares the squared length, so offsets shorter than about 0.00001 units count as none.
    const bool shifted = offset.x * offset.x + offset.y * offset.y >= 9.99999944e-11f;
    std::vector<UIVertex>& out = vertices->Items();
    for (const UIVertex& source : generated->Items())
    {
        // Works on a copy, so the generated list stays in pixels. Scaling comes before the shift
        // because the offset is already in canvas units: at 2 pixels per unit, x = 30 becomes 15
        // and an offset of 0.5 makes it 15.5.
        UIVertex vertex = source;
        vertex.position.x *= unitsPerPixel;
        vertex.position.y *= unitsPerPixel;
        vertex.position.z *= unitsPerPixel;
        if (shifted)
        {
            vertex.position.x += offset.x;
            vertex.position.y += offset.y;
        }
        out.push_back(vertex);
    }
    m_SuppressFontRebuild = false;
}

// Without a living font the base rebuild is skipped altogether, so this call does not replace the
// geometry.
void Text::RebuildGeometry()
{
    if (TextIsAlive(scripting::Ref<Object>(GetFont())))
        Graphic::RebuildGeometry();
}

void Text::OnFontTextureChanged()
{
    if (!Object::OperatorBool(scripting::Ref<Object>(this)))
    {
        FontRebuildTracker::UntrackText(scripting::Ref<Text>(this));
        return;
    }
    if (m_SuppressFontRebuild)
        return;
    // Invalidated before the activity test, so an inactive text does not keep output made for the
    // old texture either.
    GetCachedTextGenerator()->Invalidate();
    if (!IsActive())
        return;
    if (CanvasRebuildRegistry::IsRebuildingGraphics() || CanvasRebuildRegistry::IsRebuildingLayout())
        RebuildGeometry();
    else
        MarkAllDirty();
}

void Text::OnEnable()
{
    StencilGraphic::OnEnable();
    // A disabled text is untracked and misses font texture changes, so whatever was generated
    // earlier cannot be relied on here.
    GetCachedTextGenerator()->Invalidate();
    FontRebuildTracker::TrackText(scripting::Ref<Text>(this));
}

void Text::OnDisable()
{
    FontRebuildTracker::UntrackText(scripting::Ref<Text>(this));
    StencilGraphic::OnDisable();
}

// Measures with zero extents, so the rect's current size plays no part. The generator answers in
// pixels: 120 pixels at 2 pixels per unit give a preferred width of 60.
float Text::get_preferredWidth()
{
    const TextGeneratorSettings settings = BuildGenerationSettings(Vector2(0.0f, 0.0f));
    return GetLayoutTextGenerator()->GetPreferredWidth(m_Text, settings) / GetPixelsPerUnit();
}

// Passes the rect's current width because wrapped text grows taller as it gets narrower. Layout
// therefore has to settle the width before it reads this value; without a rect transform the width
// is 0.
float Text::get_preferredHeight()
{
    scripting::Ref<RectTransform> rect = GetRectTransform();
    const float width = TextIsAlive(scripting::Ref<Object>(rect)) ? rect->get_rect().width : 0.0f;
    const TextGeneratorSettings settings = BuildGenerationSettings(Vector2(width, 0.0f));
    return GetLayoutTextGenerator()->GetPreferredHeight(m_Text, settings) / GetPixelsPerUnit();
}
} // namespace QuarnEngine::UI

// Registers the class and its members under the names that lookups by name will use, so renaming a
// C++ member need not change its string. Both fields are registered as private and marked for
// serialization, although they are public in C++.
SCRIPT_REGISTER_CLASS(QuarnEngine::UI::Text, QuarnEngine::UI::kUILibrary.assembly, QuarnEngine::UI::kUILibrary.nameSpace, "Text")
{
    using QuarnEngine::SerializeField;
    using QuarnEngine::UI::Text;
    c.Base<QuarnEngine::UI::StencilGraphic>();
    c.Implements<QuarnEngine::UI::LayoutItem>();
    c.ClassAttr<QuarnEngine::ComponentMenuPathAttribute>("UI/Text");
    c.Field("m_FontData", &Text::m_FontData, scripting::kFieldPrivate).Attr<SerializeField>();
    c.Field("m_Text", &Text::m_Text, scripting::kFieldPrivate).Attr<SerializeField>();
    c.Method<&Text::GetFont>("GetFont");
    c.Method<&Text::SetFont>("SetFont");
    c.Method<&Text::GetText>("GetText");
    c.Method<&Text::SetText>("SetText");
    c.Method<&Text::GetFontSize>("GetFontSize");
    c.Method<&Text::SetFontSize>("SetFontSize");
    c.Method<&Text::GetFontStyle>("GetFontStyle");
    c.Method<&Text::SetFontStyle>("SetFontStyle");
    c.Method<&Text::GetResizeForBestFit>("GetResizeForBestFit");
    c.Method<&Text::SetResizeForBestFit>("SetResizeForBestFit");
    c.Method<&Text::GetBestFitMinSize>("GetBestFitMinSize");
    c.Method<&Text::SetBestFitMinSize>("SetBestFitMinSize");
    c.Method<&Text::GetBestFitMaxSize>("GetBestFitMaxSize");
    c.Method<&Text::SetBestFitMaxSize>("SetBestFitMaxSize");
    c.Method<&Text::GetAlignment>("GetAlignment");
    c.Method<&Text::SetAlignment>("SetAlignment");
    c.Method<&Text::GetSupportRichText>("GetSupportRichText");
    c.Method<&Text::SetSupportRichText>("SetSupportRichText");
    c.Method<&Text::GetHorizontalOverflow>("GetHorizontalOverflow");
    c.Method<&Text::SetHorizontalOverflow>("SetHorizontalOverflow");
    c.Method<&Text::GetVerticalOverflow>("GetVerticalOverflow");
    c.Method<&Text::SetVerticalOverflow>("SetVerticalOverflow");
    c.Method<&Text::GetLineSpacing>("GetLineSpacing");
    c.Method<&Text::SetLineSpacing>("SetLineSpacing");
    c.Method<&Text::GetPixelsPerUnit>("GetPixelsPerUnit");
    c.Method<&Text::GetCachedTextGenerator>("GetCachedTextGenerator");
    c.Method<&Text::GetLayoutTextGenerator>("GetLayoutTextGenerator");
    c.Method<&Text::OnFontTextureChanged>("OnFontTextureChanged");
    c.Method<&Text::CalculateWidths>("CalculateWidths");
    c.Method<&Text::CalculateHeights>("CalculateHeights");
    c.Method<&Text::get_minWidth>("get_minWidth");
    c.Method<&Text::get_preferredWidth>("get_preferredWidth");
    c.Method<&Text::get_flexibleWidth>("get_flexibleWidth");
    c.Method<&Text::get_minHeight>("get_minHeight");
    c.Method<&Text::get_preferredHeight>("get_preferredHeight");
    c.Method<&Text::get_flexibleHeight>("get_flexibleHeight");
    c.Method<&Text::get_layoutPriority>("get_layoutPriority");
}
