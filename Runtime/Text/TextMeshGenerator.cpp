/*
 * Lays out a text as quads, one per character with markup and white space included, so that
 * character n owns the vertices from 4 * n. Prepare parses the markup, has the font ready its
 * glyphs and sizes the arrays; Generate then walks the characters with a cursor, and the Place
 * methods write there. When a line ends, its quads are moved for alignment and baseline. Prepare
 * does not reset the line, tag and index state, so an object serves one Prepare and one Generate,
 * with GetTextRect after both.
 */
#include "Runtime/Text/TextMeshGenerator.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Text/Font.h"

namespace
{
// Truncation toward zero of a value that may lie beyond what an int holds (sizes from markup).
int32_t GeneratorTruncate(float value)
{
    if (std::isnan(value))
        return 0;
    // 2147483520 is the largest float below 2^31. Converting a float that an int cannot hold is
    // undefined in C++, so both ends are clamped first.
    if (value >= 2147483520.0f)
        return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0f)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

int32_t GeneratorRoundSize(float value) { return GeneratorTruncate(std::floor(value + 0.5f)); }

// The kerning table's order: the low 8 bits of each code as a signed byte, first, then second.
bool GeneratorKerningLess(int32_t firstA, int32_t secondA, int32_t firstB, int32_t secondB)
{
    // As a signed byte 0xE9 is -23 and comes before 'A', which is 65. The font's pairs must be
    // sorted in this same order, or the search in FindKerning misses them.
    const int8_t a1 = static_cast<int8_t>(firstA & 0xFF);
    const int8_t b1 = static_cast<int8_t>(firstB & 0xFF);
    if (a1 != b1)
        return a1 < b1;
    return static_cast<int8_t>(secondA & 0xFF) < static_cast<int8_t>(secondB & 0xFF);
}
} // namespace

TextMeshGenerator::TextMeshGenerator(const TextMeshGeneratorSettings& settings, std::vector<UIVertex>& output)
    : m_Settings(settings), m_Output(output)
{
    TextRendering::Font& font = *m_Settings.font;
    const int32_t size = m_Settings.size != 0 ? m_Settings.size : font.m_FontSize;
    m_EffectiveSize = GeneratorRoundSize(float(size) * m_Settings.sizeFactor);
    m_Formats.Init(m_Settings.fontStyle, m_Settings.color, m_EffectiveSize);
}

float TextMeshGenerator::Round(float value) const { return m_Settings.pixelCorrect ? std::floor(value + 0.5f) : value; }

float TextMeshGenerator::HeightForSize(int32_t size) const
{
    const TextRendering::Font& font = *m_Settings.font;
    // Scales the font's line spacing with the size: size 32 of a font of size 16 with spacing 18
    // gives 36, and a line spacing setting of 1.5 makes it 54. If either size is 0, the font's
    // spacing is taken unscaled.
    const float height = (size != 0 && font.m_FontSize != 0) ? float(size) * font.m_LineSpacing / float(font.m_FontSize) : font.m_LineSpacing;
    return Round(height * m_Settings.lineSpacing);
}

bool TextMeshGenerator::Prepare()
{
    TextRendering::Font& font = *m_Settings.font;
    m_Tags.clear();
    if (m_Settings.richText)
        m_Tags = ParseRichTextTags(m_Settings.text, m_Settings.length);

    m_MaterialCount = 1;
    // The smallest size in use gives the base line height, from which a new line starts; bigger
    // characters raise their own line later.
    int32_t smallest = m_EffectiveSize;
    for (RichTextTag& tag : m_Tags)
    {
        if (tag.kind & kRichTextSize)
        {
            tag.size = tag.size != 0 ? GeneratorTruncate(float(tag.size) * m_Settings.tagSizeScale * m_Settings.sizeFactor)
                                     : GeneratorTruncate(float(m_EffectiveSize) * m_Settings.tagSizeScale);
            smallest = std::min(smallest, tag.size);
        }
        if (tag.kind & (kRichTextMaterial | kRichTextQuad))
        {
            if (static_cast<uint32_t>(tag.material) >= uint32_t(kMaxMaterials))
            {
                WarningString(FormatToString("Only %d materials are allowed per TextMesh.", kMaxMaterials));
                tag.material = 0;
            }
            m_MaterialCount = std::max(m_MaterialCount, tag.material + 1);
        }
    }

    // The block must be lifted again, so nothing between the two calls may return. The space is
    // requested separately because its advance sets the tab width even in a text without spaces.
    SetImmediateDestroyBlocked(true);
    const char16_t space = u' ';
    font.RequestCharacters(&space, 1, m_EffectiveSize, m_Settings.fontStyle, {});
    font.RequestCharacters(m_Settings.text, m_Settings.length, m_EffectiveSize, m_Settings.fontStyle, m_Tags);
    SetImmediateDestroyBlocked(false);

    float spaceAdvance = font.GetCharacterAdvance(u' ', m_EffectiveSize, m_Settings.fontStyle);
    if (spaceAdvance == 0.0f)
        spaceAdvance = 4.0f;
    m_TabWidth = GeneratorTruncate(spaceAdvance * float(m_Settings.tabSize));

    m_BaseLineHeight = HeightForSize(smallest);
    m_LineHeight = m_BaseLineHeight;
    m_CharacterHeights.clear();
    m_CursorX = 0.0f;
    m_CursorY = 0.0f;

    // Four vertices are kept back for the quad of the closing newline: an output of 44 holds (44 -
    // 4) / 4 = 10 characters. A null text counts as empty.
    const int64_t available = (int64_t(m_Output.size()) - 4) / 4;
    m_CharacterCount = int32_t(std::max<int64_t>(0, std::min<int64_t>(available, m_Settings.text != nullptr ? m_Settings.length : 0)));
    // The indices are 16-bit. 16382 characters need 4 * 16382 + 4 = 65532 vertices and stay; one
    // more reaches 65536 and sets off the cut.
    if (4 * int64_t(m_CharacterCount) + 4 >= 65536)
    {
        ErrorString("String too long for TextMeshGenerator. Cutting off characters.");
        m_CharacterCount = kMaxCharacters;
    }
    m_CursorPositions.assign(size_t(m_CharacterCount) + 1, Vector2f(0.0f, 0.0f));
    m_Advances.assign(size_t(m_CharacterCount) + 1, 0.0f);
    m_WritePosition = 0;
    m_Fits = m_BaseLineHeight <= m_Settings.heightLimit;
    return m_Fits;
}

// Runs one step past the text, where a newline is supplied to close the last line; without it that
// line would be neither aligned nor counted in the rectangle. ApplyTagsAt takes i by reference and
// moves it past markup, so the character is read after that call.
bool TextMeshGenerator::Generate()
{
    for (int32_t i = 0; i <= m_CharacterCount; ++i)
    {
        ApplyTagsAt(i);
        const int32_t character = i < m_CharacterCount ? int32_t(m_Settings.text[i]) : int32_t(u'\n');
        // Noted before the character is placed, so this is the cursor in front of it; aligning and
        // wrapping move it later together with the quads.
        m_CursorPositions[size_t(i)] = Vector2f(m_CursorX, m_CursorY);
        if (character == u'\t')
        {
            if (!PlaceTab(i))
                return false;
        }
        else if (character == u' ')
            PlaceSpace(i);
        else if (character == u'\n')
        {
            if (!PlaceNewline(i, false))
            {
                // The final newline only closes the last line: a limit passed below it is no overflow.
                m_Fits = m_Fits && i == m_CharacterCount;
                if (!m_Settings.generateBeyondLimits)
                    return m_Fits;
            }
        }
        else if (!PlaceGlyph(character, i))
            return false;
    }
    return m_Fits;
}

// ---- quads ----

void TextMeshGenerator::WriteQuad(const Vector2f positions[4], const Vector2f uvs[4], ColorRGBA32 color)
{
    if (size_t(m_WritePosition) + 4 > m_Output.size())
        return;
    for (int v = 0; v < 4; ++v)
    {
        UIVertex& vertex = m_Output[size_t(m_WritePosition + v)];
        vertex.position = Vector3f(positions[v].x, positions[v].y, 0.0f);
        vertex.uv0 = uvs[v];
        vertex.color = color;
    }
    m_WritePosition += 4;
}

// Four equal corners cover no area. The quad just fills the character's place, which keeps the
// vertices in step with the characters.
void TextMeshGenerator::WriteDegenerateQuad()
{
    const Vector2f at(m_CursorX, m_CursorY);
    const Vector2f positions[4] = {at, at, at, at};
    const Vector2f uvs[4] = {Vector2f(0.0f, 0.0f), Vector2f(0.0f, 0.0f), Vector2f(0.0f, 0.0f), Vector2f(0.0f, 0.0f)};
    WriteQuad(positions, uvs, m_Formats.Top().color);
}

void TextMeshGenerator::AddQuadIndices(int32_t material, int32_t character)
{
    // Indexed by character, not by write position. Character 3 gives b = 12 and the triangles 13,
    // 14, 12 and 14, 15, 12.
    const uint16_t b = static_cast<uint16_t>(4 * character);
    std::vector<uint16_t>& list = m_Indices[material];
    const uint16_t triangles[6] = {uint16_t(b + 1), uint16_t(b + 2), b, uint16_t(b + 2), uint16_t(b + 3), b};
    list.insert(list.end(), triangles, triangles + 6);
}

void TextMeshGenerator::MoveQuads(int32_t first, int32_t count, float dx, float dy)
{
    for (int32_t q = first; q < first + count; ++q)
    {
        for (int v = 0; v < 4; ++v)
        {
            const int64_t index = int64_t(q) * 4 + v;
            if (q < 0 || index >= m_WritePosition)
                continue;
            m_Output[size_t(index)].position.x += dx;
            m_Output[size_t(index)].position.y += dy;
        }
    }
}

void TextMeshGenerator::MoveCursorPositions(int32_t first, int32_t count, float dx, float dy)
{
    for (int32_t k = first; k < first + count; ++k)
    {
        if (k < 0 || size_t(k) >= m_CursorPositions.size())
            continue;
        m_CursorPositions[size_t(k)].x += dx;
        m_CursorPositions[size_t(k)].y += dy;
    }
}

// The line was laid out from x 0. Centring shifts it left by half its width and right alignment by
// the whole width, so x 0 becomes its middle or right edge. When pixel correct, a width of 101
// moves by floor(-50.5 + 0.5) = -50.
void TextMeshGenerator::AlignLine(int32_t first, int32_t count, float width)
{
    float dx = 0.0f;
    if (m_Settings.alignment == 1)
        dx = Round(-width * 0.5f);
    else if (m_Settings.alignment == 2)
        dx = -width;
    else
        return;
    MoveQuads(first, count, dx, 0.0f);
    MoveCursorPositions(first, count, dx, 0.0f);
}

// How far a line moves down to make room for characters above the font's own size. For a dynamic
// font the height is turned back into a size: with font size 16, spacing 20, ascent 15 and a line
// spacing setting of 1, a height of 40 means size 32 and gives 15 * (32 / 16 - 1) = 15.
float TextMeshGenerator::BaselineOffset(float height) const
{
    const TextRendering::Font& font = *m_Settings.font;
    if (!font.IsDynamic())
        return height - m_BaseLineHeight;
    if (font.m_FontSize == 0 || font.m_LineSpacing == 0.0f)
        return 0.0f;
    const float x = m_Settings.lineSpacing != 0.0f ? height / m_Settings.lineSpacing : 0.0f;
    const float size = float(font.m_FontSize) * x / font.m_LineSpacing;
    return Round(font.m_Ascent * (size / float(font.m_FontSize) - 1.0f));
}

float TextMeshGenerator::MaxCharacterHeight(int32_t first, int32_t last) const
{
    float height = 0.0f;
    for (int32_t k = std::max(first, 0); k <= last && size_t(k) < m_CharacterHeights.size(); ++k)
        height = std::max(height, m_CharacterHeights[size_t(k)]);
    return height;
}

// ---- tags ----

void TextMeshGenerator::ApplyTagsAt(int32_t& i)
{
    TextRendering::Font& font = *m_Settings.font;
    // A loop, because tags can follow each other directly: with two adjoining tags of 3
    // characters, the first takes i from 0 to 3 and the second to 6.
    while (m_TagCursor < m_Tags.size() && m_Tags[m_TagCursor].start <= i)
    {
        const RichTextTag& tag = m_Tags[m_TagCursor];
        const int32_t first = i;
        i += tag.length;
        if (i > m_CharacterCount)
        {
            i = m_CharacterCount;
            m_CharacterHeights.push_back(m_LineHeight);
            m_TagCursor = m_Tags.size();
            return;
        }
        // Markup characters take no room, but get a quad, a height and a cursor position like
        // others, so that these arrays stay indexed by character.
        for (int32_t k = first; k < i; ++k)
        {
            WriteDegenerateQuad();
            m_CharacterHeights.push_back(m_LineHeight);
            m_CursorPositions[size_t(k)] = Vector2f(m_CursorX, m_CursorY);
            m_Advances[size_t(k)] = 0.0f;
        }
        m_Formats.Apply(tag);
        if ((tag.kind & kRichTextQuad) != 0 && (tag.kind & kRichTextClosing) == 0 && i > first)
        {
            // The image replaces the degenerate quad of the tag's '>'.
            const TextFormat& format = m_Formats.Top();
            // The image stands on the baseline and is as high as the scaled ascent. With font size
            // 16, ascent 15 and format size 32 the height is 30, and a markup quad of 2 by 1
            // becomes 60 wide.
            const float fontSize = float(font.m_FontSize);
            const float size = format.size != 0 ? float(format.size) : fontSize;
            const float height = fontSize != 0.0f ? size / fontSize * font.m_Ascent : font.m_Ascent;
            const float baseline = m_CursorY + font.m_Ascent;
            const float top = baseline - height;
            // A quad of height 0 in the markup would divide by zero and put infinite positions in the mesh.
            const float width = tag.quadHeight != 0.0f ? height * tag.quadWidth / tag.quadHeight : 0.0f;
            const float x = m_CursorX;
            const Vector2f positions[4] = {Vector2f(x, top), Vector2f(x + width, top), Vector2f(x + width, baseline), Vector2f(x, baseline)};
            const Vector2f uvs[4] = {Vector2f(tag.quadX, tag.quadY + tag.quadHeight), Vector2f(tag.quadX + tag.quadWidth, tag.quadY + tag.quadHeight),
                                     Vector2f(tag.quadX + tag.quadWidth, tag.quadY), Vector2f(tag.quadX, tag.quadY)};
            m_WritePosition -= 4;
            WriteQuad(positions, uvs, format.color);
            m_CursorX += Round(width);
            m_LineWidth = m_CursorX;
            m_LineHeight = std::max(m_LineHeight, height);
            AddQuadIndices(format.material, i - 1);
        }
        ++m_TagCursor;
    }
    m_CharacterHeights.push_back(HeightForSize(m_Formats.Top().size));
}

// ---- characters ----

float TextMeshGenerator::FindKerning(int32_t previous, int32_t current) const
{
    const std::vector<TextRendering::KerningPair>& pairs = m_Settings.font->m_KerningValues;
    // Finds the first pair not less than the wanted one. If the wanted pair is in turn less than
    // that, the two differ and there is no kerning.
    auto at = std::lower_bound(pairs.begin(), pairs.end(), 0, [&](const TextRendering::KerningPair& pair, int) {
        return GeneratorKerningLess(pair.first, pair.second, previous, current);
    });
    if (at == pairs.end() || GeneratorKerningLess(previous, current, at->first, at->second))
        return 0.0f;
    return at->offset;
}

bool TextMeshGenerator::PlaceGlyph(int32_t character, int32_t i)
{
    TextRendering::Font& font = *m_Settings.font;
    const TextFormat format = m_Formats.Top();
    Rectf vert;
    Rectf uv;
    bool flipped = false;
    font.GetCharacterRenderInfo(character, format.size, format.style, vert, uv, flipped);
    const float advance = Round(font.GetCharacterAdvance(character, format.size, format.style));
    m_Advances[size_t(i)] = advance;
    if (m_Settings.pixelCorrect)
    {
        vert.x = Round(vert.x);
        vert.y = Round(vert.y);
        vert.width = Round(vert.width);
        vert.height = Round(vert.height);
    }

    if (!font.m_KerningValues.empty() && m_Previous != -1)
    {
        float kerning = FindKerning(m_Previous & 0xFFFF, character);
        if (m_EffectiveSize != 0 && font.m_FontSize != 0)
            kerning = kerning * float(m_EffectiveSize) / float(font.m_FontSize);
        kerning = Round(kerning);
        m_CursorX += kerning;
        m_LineWidth += kerning;
        m_WordWidth += kerning;
    }

    const float cx = m_CursorX;
    const float cy = m_CursorY;
    // The glyph's rectangle counts y upward and the text downward, hence the minus: with the
    // cursor at (100, 20), a rectangle of x 1, y -3, width 8 and height -12 spans y 23 to 35.
    const Vector2f positions[4] = {Vector2f(cx + vert.x, cy - vert.y), Vector2f(cx + vert.x + vert.width, cy - vert.y),
                                   Vector2f(cx + vert.x + vert.width, cy - (vert.y + vert.height)),
                                   Vector2f(cx + vert.x, cy - (vert.y + vert.height))};
    Vector2f uvs[4];
    if (!flipped)
    {
        uvs[0] = Vector2f(uv.x, uv.y + uv.height);
        uvs[1] = Vector2f(uv.x + uv.width, uv.y + uv.height);
        uvs[2] = Vector2f(uv.x + uv.width, uv.y);
        uvs[3] = Vector2f(uv.x, uv.y);
    }
    else
    {
        uvs[0] = Vector2f(uv.x + uv.width, uv.y);
        uvs[1] = Vector2f(uv.x + uv.width, uv.y + uv.height);
        uvs[2] = Vector2f(uv.x, uv.y + uv.height);
        uvs[3] = Vector2f(uv.x, uv.y);
    }
    WriteQuad(positions, uvs, format.color);
    AddQuadIndices(format.material, i);

    m_LineHeight = std::max(m_LineHeight, size_t(i) < m_CharacterHeights.size() ? m_CharacterHeights[size_t(i)] : 0.0f);
    // A character that ends exactly at the wrap width stays, and a width of 0 or less turns
    // wrapping off. The quad is already written at this point, since WrapWord moves it along with
    // its word.
    if (m_Settings.wrapWidth > 0.0f && m_CursorX + advance > m_Settings.wrapWidth)
    {
        if (!WrapWord(i))
            return false;
    }
    m_WordWidth += advance;
    m_CursorX += advance;
    // Spaces join the line width here, once a glyph follows them, so spaces in front of a newline
    // do not shift an aligned line.
    m_LineWidth += m_PendingSpaceWidth + advance;
    m_PendingSpaceWidth = 0.0f;
    m_PendingSpaceCount = 0;
    m_Previous = character;
    return true;
}

// Ends the line at the last break point and carries the word begun since, with the glyph just
// written, to the next line. False means that the next line would pass the height limit and
// generation stops; the line then keeps its word up to the character before i.
bool TextMeshGenerator::WrapWord(int32_t i)
{
    if (m_WordStart == m_LineStart)
    {
        // No break point on this line: the break goes in front of the character.
        m_WordStart = i;
        m_WordWidth = 0.0f;
        m_BreakCursorX = m_CursorX;
        m_BreakLineWidth = m_CursorX;
    }
    // When the line's first character is itself too wide, the range up to m_WordStart - 1 would be
    // empty and the height 0, so that character is measured instead.
    float height = m_WordStart == m_LineStart ? MaxCharacterHeight(m_LineStart, m_LineStart)
                                               : MaxCharacterHeight(m_LineStart, m_WordStart - 1);
    m_LineHeight = std::max(m_BaseLineHeight, MaxCharacterHeight(m_WordStart, i));
    bool truncated = false;
    if (m_CursorY + height + m_LineHeight > m_Settings.heightLimit)
    {
        m_Fits = false;
        if (!m_Settings.generateBeyondLimits)
        {
            truncated = true;
            height = std::max(height, MaxCharacterHeight(m_WordStart, i - 1));
        }
    }
    const float offset = BaselineOffset(height);
    if (offset != 0.0f)
    {
        const int32_t end = truncated ? i : m_WordStart;
        MoveQuads(m_LineStart, end - m_LineStart, 0.0f, offset);
        MoveCursorPositions(m_LineStart, end - m_LineStart, 0.0f, offset);
    }
    m_LineStarts.push_back(m_LineStart);
    m_LineHeights.push_back(height);
    if (truncated)
    {
        // The dropped quad takes its triangles with it: no index may point past the vertices written.
        m_WritePosition -= 4;
        std::vector<uint16_t>& list = m_Indices[m_Formats.Top().material];
        if (list.size() >= 6)
            list.resize(list.size() - 6);
        AlignLine(m_LineStart, i - m_LineStart - m_PendingSpaceCount, m_CursorX - m_PendingSpaceWidth);
        m_LargestLineWidth = std::max(m_LargestLineWidth, m_CursorX);
        m_CursorY += height;
        return false;
    }
    // This width ends in front of the spaces at the break, so they do not count in the alignment.
    // The finished line must be aligned before m_LineStart changes below.
    AlignLine(m_LineStart, m_WordStart - m_LineStart, m_BreakLineWidth);
    m_LargestLineWidth = std::max(m_LargestLineWidth, m_BreakCursorX);
    m_CursorY += height;
    // With the break at x 60 and a height of 20, a glyph at x 85 goes to x 25 and 20 lower.
    MoveQuads(m_WordStart, i - m_WordStart + 1, -m_BreakCursorX, height);
    MoveCursorPositions(m_WordStart, i - m_WordStart + 1, -m_BreakCursorX, height);
    m_CursorX -= m_BreakCursorX;
    m_LineWidth = m_WordWidth;
    m_LineStart = m_WordStart;
    m_BreakCursorX = 0.0f;
    return true;
}

void TextMeshGenerator::PlaceSpace(int32_t i)
{
    const TextFormat& format = m_Formats.Top();
    WriteDegenerateQuad();
    const float advance = m_Settings.font->GetCharacterAdvance(u' ', format.size, format.style);
    m_Advances[size_t(i)] = advance;
    // A pending width of 0 marks the first space of a run, so the break width stops in front of
    // the whole run. There is no wrap test here: spaces may run past the wrap width, and the next
    // glyph breaks the line.
    if (m_PendingSpaceWidth == 0.0f)
        m_BreakLineWidth = m_CursorX;
    m_PendingSpaceWidth += advance;
    ++m_PendingSpaceCount;
    m_WordStart = i + 1;
    m_WordWidth = 0.0f;
    m_CursorX += advance;
    m_BreakCursorX = m_CursorX;
}

bool TextMeshGenerator::PlaceTab(int32_t i)
{
    if (m_PendingSpaceWidth == 0.0f)
        m_BreakLineWidth = m_CursorX;
    m_PendingSpaceWidth = 0.0f;
    m_PendingSpaceCount = 0;
    const float tabWidth = float(m_TabWidth);
    // The next stop lies strictly to the right: with a tab width of 16, cursors at 16 and at 20
    // both go to 32.
    const float stop = m_TabWidth == 0 ? 0.0f : tabWidth * (std::floor(m_CursorX / tabWidth) + 1.0f);
    if (m_Settings.wrapWidth > 0.0f && stop > m_Settings.wrapWidth)
        return PlaceNewline(i, true);
    m_CursorX = stop;
    m_LineWidth = stop;
    WriteDegenerateQuad();
    m_Advances[size_t(i)] = 0.0f;
    m_WordStart = i + 1;
    m_WordWidth = 0.0f;
    m_BreakCursorX = stop;
    return true;
}

// Ends the line at character i; false when the next line passes the height limit. The line a tab ends
// moves its cursor positions with its baseline, and passing the height limit there clears the fits flag
// at once and ends the generation even when it would go on beyond the limit.
bool TextMeshGenerator::PlaceNewline(int32_t i, bool byTab)
{
    WriteDegenerateQuad();
    m_Advances[size_t(i)] = 0.0f;
    AlignLine(m_LineStart, i - m_LineStart + 1, m_LineWidth);
    const float offset = BaselineOffset(m_LineHeight);
    if (offset != 0.0f)
    {
        MoveQuads(m_LineStart, i - m_LineStart + 1, 0.0f, offset);
        if (byTab)
            MoveCursorPositions(m_LineStart, i - m_LineStart + 1, 0.0f, offset);
    }
    m_LineStarts.push_back(m_LineStart);
    m_LineHeights.push_back(m_LineHeight);
    m_LargestLineWidth = std::max(m_LargestLineWidth, m_LineWidth);
    m_CursorY += m_LineHeight;
    const float nextHeight = size_t(i) < m_CharacterHeights.size() ? m_CharacterHeights[size_t(i)] : m_LineHeight;
    const bool passed = m_CursorY + nextHeight > m_Settings.heightLimit;
    if (passed && byTab)
        m_Fits = false;
    // When this returns, the cursor already stands below the finished line, so the text rectangle
    // includes that line; the new line is not begun.
    if (passed && !m_Settings.generateBeyondLimits)
        return false;
    m_LineHeight = m_BaseLineHeight;
    m_CursorX = 0.0f;
    m_LineWidth = 0.0f;
    m_PendingSpaceWidth = 0.0f;
    m_PendingSpaceCount = 0;
    m_LineStart = i + 1;
    m_WordStart = i + 1;
    return !passed;
}

// The height is the y reached by adding up the finished lines. The x follows the shift made by
// AlignLine, so centred text starts at minus half the largest width.
Rectf TextMeshGenerator::GetTextRect() const
{
    const float largest = m_LargestLineWidth;
    switch (m_Settings.alignment)
    {
    case 0:
        return Rectf(0.0f, 0.0f, Round(largest), m_CursorY);
    case 1:
        if (m_Settings.pixelCorrect)
            return Rectf(-std::floor(largest * 0.5f + 0.5f), 0.0f, std::floor(largest + 0.5f), m_CursorY);
        return Rectf(-largest * 0.5f, 0.0f, largest, m_CursorY);
    case 2:
    {
        const float width = Round(largest);
        return Rectf(-width, 0.0f, width, m_CursorY);
    }
    default:
        return Rectf(0.0f, 0.0f, 0.0f, m_CursorY);
    }
}
