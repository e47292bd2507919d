/*
 * Draws text as glyph quads from a bitmap font. DrawOn is the main path: it renews the layout if
 * its inputs changed, chooses the material, then appends four vertices and six indices for each
 * character that has a glyph and is not a space. Layout splits the text at newlines, wraps long
 * lines at spaces and fills lines, lineWidths, lineCount and bounds, which DrawOn then reads.
 * GlyphRect supplies the advance for both measuring and drawing, so that the widths used for
 * wrapping and alignment match what is drawn.
 */
#include "Scripts/Kits/Pelkari/PelText.h"

#include <algorithm>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/ScriptString.h"
#include "Scripts/Engine/PhysicsShapes.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Shader.h"
#include "Scripts/Kits/Pelkari/PelAtlas.h"
#include "Scripts/Kits/Pelkari/PelBitmapFont.h"
#include "Scripts/Kits/Pelkari/PelHash.h"
#include "Scripts/Kits/Pelkari/PelLibrary.h"
#include "Scripts/Kits/Pelkari/PelLog.h"
#include "Scripts/Kits/Pelkari/PelMaterialCache.h"
#include "Scripts/Kits/Pelkari/PelPanel.h"
#include "Scripts/Kits/Pelkari/PelTexts.h"

namespace PelLevelManager
{
namespace
{
using QuarnEngine::Rect;
using QuarnEngine::Vector2;
using QuarnEngine::Vector3;
using scripting::Ref;

// Cuts the text at each separator and keeps empty parts: "a\n\nb" gives "a", "" and "b", and an
// empty text gives one empty part. Blank lines and runs of spaces survive because of this.
std::vector<std::string> PelTextSplit(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    // Running one step past the last character closes the final part, which has no separator after
    // it.
    for (size_t i = 0; i <= text.size(); ++i)
        if (i == text.size() || text[i] == separator)
        {
            parts.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    return parts;
}

std::string PelCharacterText(char16_t character) { return scripting::Utf16ToUtf8(std::u16string(1, character)); }

// Gives the object behind a reference, or throws when OperatorBool rejects it, so callers can use
// the result without a test of their own.
template<class T>
T& PelTextRequired(const Ref<T>& object)
{
    if (!QuarnEngine::Object::OperatorBool(Ref<QuarnEngine::Object>(object)))
        throw System::NullReferenceException("Object reference not set to an instance of an object");
    return *object;
}
} // namespace

PelText::PelText() = default;
PelText::~PelText() = default;

// Layout asks this before measuring, since LineWidth throws at the first character when the font
// is unusable.
bool PelText::CanDraw() { return QuarnEngine::Object::OperatorBool(Ref<QuarnEngine::Object>(font)) && !text.empty(); }

// An atlas that holds the item wins over the font's own material. DrawOn makes the same test to
// remap its texture coordinates, so the two conditions must stay alike; otherwise coordinates
// meant for one texture would be used on the other.
Ref<QuarnEngine::Material> PelText::GetMaterial()
{
    if (QuarnEngine::Object::OperatorBool(Ref<QuarnEngine::Object>(atlas)) && atlas->GetItem(atlasItemGuid))
        return PelTextRequired(panel).GetMaterialCache()->GetMaterial(atlas->texture, kTexturedShader, 0);
    return FontMaterial();
}

// Outside MeshPerBatch the font's material is used as it is. In that mode the panel's cache
// supplies a material with the font's texture and the depth form of its shader. Panel and font are
// both required, so a missing one throws before the mode is looked at.
Ref<QuarnEngine::Material> PelText::FontMaterial()
{
    PelPanel& owner = PelTextRequired(panel);
    PelBitmapFont& typeface = PelTextRequired(font);
    if (owner.renderMode != PelPanelRenderMode::MeshPerBatch)
        return typeface.material;
    // The material and its shader may each be missing; testing them in turn keeps get_shader and
    // get_name from being called on nothing.
    const Ref<QuarnEngine::Shader> shader = QuarnEngine::Object::OperatorBool(Ref<QuarnEngine::Object>(typeface.material)) ? typeface.material->get_shader() : nullptr;
    const std::string shaderName = QuarnEngine::Object::OperatorBool(Ref<QuarnEngine::Object>(shader)) ? shader->get_name() : std::string();
    // The font shaders the sprite GUI knows, and their forms for separate meshes sorted by depth.
    const char* replacement = nullptr;
    if (shaderName == kTexturedShader)
        replacement = kTexturedDepthShader;
    else if (shaderName == kTintedShader)
        replacement = kTintedDepthShader;
    if (replacement == nullptr)
    {
        // A shader with no known depth form is reported, and the text still gets the font's own
        // material.
        PelLog::Write(2, PelTexts::kUnknownFontShader + shaderName);
        return typeface.material;
    }
    return owner.GetMaterialCache()->GetMaterial(typeface.texture, replacement, 0);
}

// Hashes the text, the wrapping settings and the size, and lays out again only when the result
// differs from the key of the last layout.
void PelText::UpdateLayoutIfChanged()
{
    int32_t key = PelHash::kSeed;
    key = PelHash::Combine(key, scripting::Value(text));
    key = PelHash::Combine(key, wordWrap);
    key = PelHash::Combine(key, wrapWidth);
    key = PelHash::Combine(key, textSize);
    if (key == layoutKey)
        return;
    Layout();
    // Stored only once Layout has returned, so a layout that throws is tried again at the next
    // call.
    layoutKey = key;
}

// Adds up the advances of the line's UTF-16 units at the current text size. A character without a
// glyph is logged and adds nothing; DrawOn skips it without moving the pen, which keeps the
// measured and drawn widths equal.
float PelText::LineWidth(const std::string& line)
{
    float width = 0.0f;
    for (char16_t character : scripting::Utf8ToUtf16(line))
    {
        const Ref<PelGlyphInfo> glyph = PelTextRequired(font).GetGlyph(character);
        if (!glyph)
        {
            PelLog::Write(1, PelTexts::kMissingGlyphMeasured + PelCharacterText(character) + PelTexts::kMissingGlyphCode +
                                 std::to_string(static_cast<int32_t>(character)) + PelTexts::kMissingGlyphEnd);
            continue;
        }
        float advance = 0.0f;
        GlyphRect(*glyph, advance);
        width += advance;
    }
    return width;
}

// Joins count words from index first on, with the separator between them but not at the ends:
// first 1 and count 2 of "a", "b", "c" give "b c". A count of zero or less is logged and gives an
// empty string; a range past the last word throws from at().
std::string PelText::JoinWords(const std::vector<std::string>& words, int32_t first, int32_t count, const std::string& separator)
{
    if (count <= 0)
    {
        PelLog::Write(2, PelTexts::kJoinCount + std::to_string(count));
        return std::string();
    }
    std::string joined;
    joined.reserve(static_cast<size_t>(count) * 7);
    for (int32_t i = first; i < first + count; ++i)
    {
        if (i > first)
            joined += separator;
        joined += words.at(static_cast<size_t>(i));
    }
    return joined;
}

// Fills each line with as many words as pass the width test. With wrapWidth 10, a separator of 1
// and three words of width 4, the running width goes to 5, then 10 (1 + 5 + 4 is not above 10);
// the third word would make 15, so the first two form a line and the third starts the next.
Ref<scripting::List<std::string>> PelText::WrapLine(const std::string& line)
{
    const std::vector<std::string> words = PelTextSplit(line, ' ');
    const float separatorWidth = LineWidth(kWordSeparator);
    auto result = scripting::List<std::string>::New();
    const int32_t count = static_cast<int32_t>(words.size());
    int32_t start = 0;
    float width = 0.0f;
    for (int32_t i = 0; i < count; ++i)
    {
        const float word = LineWidth(words[static_cast<size_t>(i)]);
        if (wrapWidth < separatorWidth + width + word)
        {
            // No earlier word is waiting, so this word is too wide by itself. It gets a line of
            // its own uncut, which means a returned line can be wider than wrapWidth.
            if (start == i)
            {
                result->Add(JoinWords(words, i, 1, kWordSeparator));
                start = i + 1;
                width = 0.0f;
            }
            else
            {
                result->Add(JoinWords(words, start, i - start, kWordSeparator));
                // The word that did not fit opens the next line, so the running width restarts at
                // its width. The space before it is dropped, as neither line includes it.
                start = i;
                width = word;
            }
        }
        else
            width += separatorWidth + word;
    }
    // Emits the words still waiting; there are none when the last word was just put on a line of
    // its own.
    if (start < count)
        result->Add(JoinWords(words, start, count - start, kWordSeparator));
    return result;
}

// Rebuilds the stored lines from the text. lines, lineWidths and lineCount must grow together,
// because DrawOn reads both lists by index up to lineCount. A text that cannot be drawn ends with
// empty lists, no lines and empty bounds.
void PelText::Layout()
{
    lines->Clear();
    lineWidths->Clear();
    if (!CanDraw())
    {
        lineCount = 0;
        bounds = Rect();
        return;
    }
    lineCount = 0;
    float maxWidth = 0.0f;
    for (const std::string& piece : PelTextSplit(text, '\n'))
    {
        const float width = LineWidth(piece);
        // A line exactly as wide as wrapWidth is kept whole.
        if (wordWrap && wrapWidth < width)
        {
            const auto parts = WrapLine(piece);
            for (int32_t i = 0; i < parts->Count(); ++i)
            {
                // WrapLine returns only the strings, so each part is measured again; DrawOn needs
                // this width to align the line.
                const float partWidth = LineWidth((*parts)[i]);
                lines->Add((*parts)[i]);
                lineWidths->Add(partWidth);
                maxWidth = std::max(maxWidth, partWidth);
                ++lineCount;
            }
        }
        else
        {
            lines->Add(piece);
            lineWidths->Add(width);
            maxWidth = std::max(maxWidth, width);
            ++lineCount;
        }
    }
    const float height = textSize * static_cast<float>(lineCount);
    // The factors must be current before bounds uses them, and bounds must be set before the
    // collider copies it. With both factors at -0.5, a block 10 wide and 4 high would span -5 to 5
    // and -2 to 2.
    UpdatePivotFactors();
    bounds = Rect(LeftFactor() * maxWidth, BottomFactor() * height, maxWidth, height);
    UpdateTextCollider();
}

// Scales a glyph's stored measures to the text size by dividing by l and multiplying by textSize.
// With size 32 and scaleH 256, l is 0.125, so a vh of 0.0625 at textSize 2 gives a height of 1.
// The width and the advance are also multiplied by the texture's aspect. The advance is returned
// through the parameter.
Rect PelText::GlyphRect(const PelGlyphInfo& glyph, float& advance)
{
    PelBitmapFont& typeface = PelTextRequired(font);
    const Ref<PelFontData>& data = typeface.GetData();
    // Both values are cast first, because an integer division would give 0 whenever size is below
    // scaleH.
    const float l = static_cast<float>(data->size) / static_cast<float>(data->scaleH);
    const float aspect = typeface.TextureAspect();
    advance = aspect * textSize * (glyph.advance / l);
    return Rect(textSize * glyph.offsetX / l, textSize * glyph.bottom / l, textSize * glyph.uw / l * aspect, textSize * glyph.vh / l);
}

// Fits the first BoxCollider on the object to the bounds, as a thin box centred at depth 0, and
// leaves any further ones alone. With no such component nothing happens.
void PelText::UpdateTextCollider()
{
    // A text never adds a collider itself; the handler slots' writes do.
    const auto components = get_gameObject()->GetComponents<QuarnEngine::Component>();
    for (int32_t i = 0; components && i < components->Length(); ++i)
        if (Ref<QuarnEngine::BoxCollider> box = scripting::RefCast<QuarnEngine::BoxCollider>((*components)[i]))
        {
            const Vector2 centre = bounds.get_center();
            box->set_center(Vector3(centre.x, centre.y, 0.0f));
            box->set_size(Vector3(bounds.width, bounds.height, 0.01f));
            return;
        }
}

// Appends the text's quads to the shared buffers and hands back the material to draw them with.
// The layout comes first because all that follows reads its results. The pivot factors are
// refreshed here too, since an unchanged layout is skipped along with its own refresh.
void PelText::DrawOn(PelGeometryBuffers& buffers, Ref<QuarnEngine::Material>& material)
{
    UpdateLayoutIfChanged();
    UpdatePivotFactors();
    const QuarnEngine::Matrix4x4 toPanel = PanelSpaceMatrix();
    const Rect r = bounds;
    Ref<PelAtlasItem> item;
    if (QuarnEngine::Object::OperatorBool(Ref<QuarnEngine::Object>(atlas)))
        item = atlas->GetItem(atlasItemGuid);
    // Set before the early return, so the caller gets a material even when there are no lines to
    // append.
    material = GetMaterial();
    if (lineCount < 1)
        return;
    const QuarnEngine::Color32 color = QuarnEngine::Color32::FromColor(tint);
    const auto place = [&](float x, float y) {
        // A sprite vertex: moved by the pivot in the text's bounds, then into the panel's space.
        return toPanel.TransformPointProjective(Vector3(x + r.width * LeftFactor(), y + r.height * BottomFactor(), 0.0f));
    };
    // Moves a glyph's texture coordinate into the atlas item's region: with region x 0.5 and width
    // 0.25, a u of 0.5 becomes 0.625. Without an item it stays as it is.
    const auto mapped = [&](float u, float v) {
        if (!item)
            return Vector2(u, v);
        return Vector2(item->region.x + u * item->region.width, item->region.y + v * item->region.height);
    };
    // Lines are placed from the top down, with the last one at 0: three lines at textSize 2 start
    // at 4, 2 and 0.
    float baseline = static_cast<float>(lineCount - 1) * textSize;
    for (int32_t t = 0; t < lineCount; ++t)
    {
        const std::string& line = (*lines)[t];
        const float width = (*lineWidths)[t];
        float penX = 0.0f;
        // In bounds 10 wide, a line of width 6 starts at 0, 2 or 4 for left, centre and right. An
        // unknown value is logged for each line and leaves the pen at 0, as for left.
        switch (align)
        {
        case PelTextAlign::Left: penX = 0.0f; break;
        case PelTextAlign::Center: penX = (r.width - width) * 0.5f; break;
        case PelTextAlign::Right: penX = r.width - width; break;
        default: PelLog::Write(2, PelTexts::kAlignOutOfRange + std::to_string(static_cast<int32_t>(align))); break;
        }
        for (char16_t character : scripting::Utf8ToUtf16(line))
        {
            // The index of this quad's first vertex, taken before any are added; the buffers may
            // already hold other geometry, so indices cannot start from 0.
            const int32_t n = buffers.vertices.count();
            const Ref<PelGlyphInfo> glyph = PelTextRequired(font).GetGlyph(character);
            if (!glyph)
            {
                PelLog::Write(1, PelTexts::kMissingGlyphDrawn + PelCharacterText(character) + PelTexts::kMissingGlyphCode +
                                     std::to_string(static_cast<int32_t>(character)) + PelTexts::kMissingGlyphEnd);
                continue;
            }
            float advance = 0.0f;
            const Rect q = GlyphRect(*glyph, advance);
            // A space adds no geometry, but its advance below still moves the pen.
            if (character != u' ')
            {
                const float left = penX + q.x;
                const float right = penX + q.x + q.width;
                const float bottom = baseline + q.y;
                const float top = baseline + q.y + q.height;
                // The corners go bottom left, top left, top right, bottom right. The texture
                // coordinates must follow the same order, and the six indices split the quad into
                // two triangles along the diagonal from bottom left to top right.
                buffers.vertices.Add(place(left, bottom));
                buffers.vertices.Add(place(left, top));
                buffers.vertices.Add(place(right, top));
                buffers.vertices.Add(place(right, bottom));
                for (int k = 0; k < 4; ++k)
                    buffers.colors.Add(color);
                buffers.uvs.Add(mapped(glyph->UMin(), glyph->VMin()));
                buffers.uvs.Add(mapped(glyph->UMin(), glyph->VMax()));
                buffers.uvs.Add(mapped(glyph->UMax(), glyph->VMax()));
                buffers.uvs.Add(mapped(glyph->UMax(), glyph->VMin()));
                for (int32_t index : {n, n + 1, n + 2, n, n + 2, n + 3})
                    buffers.indices.Add(index);
            }
            penX += advance;
        }
        baseline -= textSize;
    }
}
} // namespace PelLevelManager

SCRIPT_REGISTER_CLASS(PelLevelManager::PelTextAlign, PelLevelManager::kPelLibrary.assembly, PelLevelManager::kPelLibrary.nameSpace, "PelTextAlign")
{
    using A = PelLevelManager::PelTextAlign;
    c.Item("Left", A::Left).Item("Center", A::Center).Item("Right", A::Right);
}

SCRIPT_REGISTER_DECLARED_CLASS(PelLevelManager::PelText, PelLevelManager::kPelLibrary, "PelText", PEL_TEXT_FIELDS)
{
    // Only the base is named here; the fields come in through PEL_TEXT_FIELDS in the macro's
    // arguments.
    c.Base<PelLevelManager::PelSprite>();
}
