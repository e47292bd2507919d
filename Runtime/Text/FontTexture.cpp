// The texture of a dynamic font: requested characters are rasterised, packed into square cells of the
// texture and uploaded one by one; a full texture is emptied (and grown when most of it is in use) and
// refilled with what the request and the current frame need.
#include <algorithm>
#include <vector>

#include "Runtime/BaseClasses/FindObjectsOfClass.h"
#include "Runtime/Core/Log.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/RichText.h"
#include "Runtime/Text/TextFormat.h"
#include "Runtime/Text/TextMesh.h"
#include "Runtime/Text/TextMeshCache.h"
#include "Runtime/Time/TimeManager.h"

namespace
{
// Counts the text refreshes that are running inside RequestCharacters, over all fonts. A request
// made during such a refresh finds it above 0 and leaves the rebuild notification to the outermost
// one.
int32_t g_FontRebuildNesting = 0;

// A device that reports 0 or a negative size yields 0, so any texture with a side above 0 then
// fails the size check in ResetTexture.
uint32_t FontTextureMaximumSide()
{
    const int deviceMaximum = GetGraphicsCaps().maxTextureSize;
    return std::min<uint32_t>(deviceMaximum > 0 ? uint32_t(deviceMaximum) : 0u, uint32_t(TextRendering::kMaximumFontTextureSide));
}

// The smallest power of two not below the value (1 for values of 1 or less).
uint32_t FontNextPowerOfTwo(int64_t value)
{
    // The power is held in 64 bits and stops at 2^31, so a huge value ends the loop instead of
    // overflowing, and the result still fits 32 bits. A value of 104 gives 128.
    uint64_t power = 1;
    while (int64_t(power) < value && power < (uint64_t(1) << 31))
        power <<= 1;
    return uint32_t(power);
}

// Without a time manager the frame is 0 both when a character is stored and when it is compared,
// so characters stored that way count as used in the current frame.
int32_t FontTextureFrame()
{
    const TimeManager* time = GetTimeManager();
    return time != nullptr ? time->GetFrameCount() : 0;
}
} // namespace

// Pushes the base format that Apply copies from, so it has to run before the first tag is applied.
void TextFormatStack::Init(int32_t style, ColorRGBA32 color, int32_t size)
{
    m_Entries.clear();
    m_Entries.push_back(TextFormat{style, color, size, 0});
}

void TextFormatStack::Apply(const RichTextTag& tag)
{
    if ((tag.kind & kRichTextClosing) != 0)
    {
        // Tags that reach the stack nest, so the base entry is never taken off.
        if (m_Entries.size() > 1)
            m_Entries.pop_back();
        return;
    }
    // An opening tag copies the format around it and overrides just what it names, so taking the
    // entry off again restores the outer format. Italic inside bold gives style 1 | 2 = 3.
    TextFormat format = m_Entries.back();
    if (tag.kind & kRichTextBold)
        format.style |= 1;
    if (tag.kind & kRichTextItalic)
        format.style |= 2;
    if (tag.kind & kRichTextColor)
        format.color = tag.color;
    if (tag.kind & kRichTextSize)
        format.size = tag.size;
    if (tag.kind & kRichTextMaterial)
        format.material = tag.material;
    m_Entries.push_back(format);
}

namespace TextRendering
{
int32_t GetFontRebuildNesting() { return g_FontRebuildNesting; }

Texture2D* Font::GetTexture2D() const { return dynamic_cast<Texture2D*>(ResolvePPtr(m_Texture.GetInstanceID())); }

// Starts an empty cell whose one free corner is its origin; corners and rectangles are relative to
// the cell, not to the texture. Clearing the corners invalidates nextCorner, so it has to be set
// again here.
void Font::ResetPacking()
{
    placedRects.clear();
    freeCorners.clear();
    nextCorner = freeCorners.insert(FontPackCorner{0, 0}).first;
}

bool Font::IsRectFree(int32_t x, int32_t y, int32_t width, int32_t height) const
{
    if (x < 0 || y < 0 || int64_t(x) + width > int64_t(cellSize) || int64_t(y) + height > int64_t(cellSize))
        return false;
    for (const FontPackRect& p : placedRects)
    {
        // Edges may touch: a rectangle at x = 0 with width 10 leaves x = 10 free, because 0 + 10 >
        // 10 is false.
        if (p.x + p.width > x && p.y + p.height > y && p.x < x + width && p.y < y + height)
            return false;
    }
    return true;
}

// Forgets every packed character and brings the device texture to textureWidth by textureHeight,
// all zero. Callers change the wanted size first and add characters again afterwards. The records
// go before anything can fail, so a false result leaves no record pointing at old texture content.
bool Font::ResetTexture()
{
    if (!IsDynamic())
        return true;
    m_CharacterRects.clear();
    RebuildCharacterTables();

    const uint32_t maximum = FontTextureMaximumSide();
    if (textureWidth > maximum || textureHeight > maximum)
    {
        ErrorStringObject("Failed to generate dynamic font texture, because all the needed characters do not fit onto a single "
                          "texture. Try using less text or a smaller font size.",
                          GetInstanceID());
        // The size is cut back to the limit so that a later request starts from one that passes
        // this check, although the current request fails.
        textureWidth = maximum;
        textureHeight = maximum;
        return false;
    }
    Texture2D* texture = GetTexture2D();
    if (texture == nullptr)
        return false;
    // Glyphs go to the device one by one, so the device texture holds the only copy of them: the
    // texture keeps no pixel copy after its upload, and, with the mark its apply step sets when it
    // makes a texture non-readable, a texture reload (a texture quality change) leaves the device
    // texture alone instead of deleting it for good with every glyph the font believes is there.
    texture->SetIsReadable(false);
    texture->SetDataReleased(true);
    const int width = int(textureWidth);
    const int height = int(textureHeight);
    // A texture that already has the right size and is uploaded is kept and merely cleared below.
    if (texture->GetSourceWidth() != width || texture->GetSourceHeight() != height || !texture->IsUploaded())
    {
        if (!texture->ResetSizeAndFormat(width, height, kTexFormatAlpha8, 0, 1))
            return false;
        texture->Apply(false, false);
    }

    if (GfxDevice* device = GetGfxDevicePtr())
    {
        // Alpha8 takes one byte per pixel, so width times height is the whole upload. The clearing
        // matters because glyph uploads write the bitmap alone; old pixels would otherwise show in
        // the padding around new glyphs.
        const size_t bytes = size_t(width) * size_t(height);
        std::vector<uint8_t> zeros(bytes, 0);
        device->UpdateTexture2DRegion(texture->GetTextureID(), zeros.data(), int(bytes), 0, 0, width, height, kTexFormatAlpha8,
                                      GetActiveColorSpace() == 1 ? texture->GetColorSpace() : 0);
    }

    ResetPacking();
    cellsUsed = 0;
    const int64_t wanted = int64_t(m_FontSize) * 8;
    // A cell has room for about eight characters of the font's own size per side, keeps a larger
    // earlier size and is never wider than the texture. Font size 13 wants 104, so the cell
    // becomes 128 in a texture 256 wide.
    cellSize = std::min(textureWidth, std::max(cellSize, FontNextPowerOfTwo(wanted)));
    return true;
}

// Doubles the shorter side, or the height when both are equal: 256x256 becomes 256x512, then
// 512x512. This changes the wanted sizes alone; ResetTexture has to follow before anything is
// packed. The cell also grows with the largest requested size, so 50 gives 200 and then 256, since
// a glyph larger than a cell can't be placed.
void Font::GrowTexture(int32_t largestSize)
{
    if (textureWidth < textureHeight)
        textureWidth *= 2;
    else
        textureHeight *= 2;
    cellSize = std::min(textureWidth, std::max(cellSize, FontNextPowerOfTwo(int64_t(largestSize) * 4)));
}

void Font::AddCharacterInfo(const Rectf& uv, const Rectf& vert, int32_t code, bool flipped, int32_t size, int32_t style, float advance)
{
    CharacterInfo info;
    info.index = static_cast<int32_t>(int64_t(code) - m_AsciiStartOffset);
    info.uv = uv;
    info.vert = vert;
    info.width = advance;
    // The font's own size is stored as 0; RequestCharacters turns 0 back into the font size when
    // it reads a collected record.
    info.size = size == m_FontSize ? 0 : size;
    info.style = style;
    info.lastUsedFrame = FontTextureFrame();
    info.flipped = flipped;
    m_CharacterRects.push_back(info);
    StoreCharacterInfo(info);
}

// Rasterises one character, finds it a place, uploads it and records it. False means that no
// remaining cell can take it, and the caller must then empty or grow the texture. A character
// without a bitmap still gets a place and a record, but no upload.
bool Font::AddCharacterToTexture(int32_t code, int32_t size, int32_t style)
{
    RasterizedGlyph glyph;
    const uint8_t* rendered = RasterizeGlyph(code, size, style | int32_t(m_DefaultStyle), glyph);
    int32_t width = glyph.width;
    int32_t rows = glyph.rows;
    Rectf vert = glyph.vert;
    bool flipped = false;

    // The stored bitmap is taller than wide and has no bytes beyond its width.
    std::vector<uint8_t> stored;
    const uint8_t* bitmap = nullptr;
    if (rendered != nullptr)
    {
        stored.resize(size_t(width) * size_t(rows));
        if (width > rows)
        {
            for (int32_t r = 0; r < rows; ++r)
            {
                // A glyph wider than tall is turned on its side, with both axes reversed. For 3 by
                // 2 pixels, the source pixel at row 0, column 0 goes to index 2 * 2 + 1 = 5, and
                // the one at row 1, column 2 goes to index 0. The flipped flag in the record tells
                // readers of the uv about it.
                for (int32_t c = 0; c < width; ++c)
                    stored[size_t(width - 1 - c) * size_t(rows) + size_t(rows - 1 - r)] = rendered[size_t(r) * size_t(glyph.pitch) + size_t(c)];
            }
            std::swap(width, rows);
            flipped = true;
        }
        else
        {
            // Source rows are pitch bytes apart, so they are copied one by one to close the gaps.
            for (int32_t r = 0; r < rows; ++r)
                std::copy_n(rendered + size_t(r) * size_t(glyph.pitch), size_t(width), stored.data() + size_t(r) * size_t(width));
        }
        bitmap = stored.data();
    }

    const int32_t padding = m_CharacterPadding;
    // The height runs downwards as a negative number, so lowering it enlarges the quad: y 10 and
    // height -8 with padding 1 become y 11 and height -10.
    vert.x -= float(padding);
    vert.y += float(padding);
    vert.width += float(2 * padding);
    vert.height -= float(2 * padding);
    // The spacing is reserved once, to the right and below, and stays out of both the upload and
    // the uv. Width 10 with padding 1 and spacing 1 reserves 13.
    const int32_t w = width + m_CharacterSpacing + 2 * padding;
    const int32_t h = rows + m_CharacterSpacing + 2 * padding;

    auto used = freeCorners.end();
    // Tries the corners from nextCorner on, then all of them from the start, and then moves to the
    // next cell. Moving on drops the packing state, so space left in the earlier cell stays unused
    // until the texture is reset.
    for (;;)
    {
        for (auto it = nextCorner; it != freeCorners.end(); ++it)
        {
            if (IsRectFree(it->x, it->y, w, h))
            {
                used = it;
                break;
            }
        }
        if (used == freeCorners.end() && nextCorner != freeCorners.begin())
        {
            nextCorner = freeCorners.begin();
            for (auto it = nextCorner; it != freeCorners.end(); ++it)
            {
                if (IsRectFree(it->x, it->y, w, h))
                {
                    used = it;
                    break;
                }
            }
        }
        if (used != freeCorners.end())
            break;
        // A 256x512 texture with cells of 128 has 4 * 2 = 8 cells, so cellsUsed runs from 0 to 7
        // and the move past 7 is refused.
        const uint64_t cells = uint64_t(textureHeight / cellSize) * uint64_t(textureWidth / cellSize);
        if (uint64_t(cellsUsed) + 1 >= cells)
            return false;
        ++cellsUsed;
        ResetPacking();
    }

    int32_t x = used->x;
    int32_t y = used->y;
    // Slides the glyph left and then up to close gaps that the corner left. The slide stops at 1,
    // so 0 is reached just by a corner that lies there.
    while (x - 1 >= 1 && IsRectFree(x - 1, y, w, h))
        --x;
    while (y - 1 >= 1 && IsRectFree(x, y - 1, w, h))
        --y;

    placedRects.push_back(FontPackRect{x, y, w, h});
    // Erasing returns the corner after the used one, which keeps nextCorner valid. New corners
    // that sort before it are found by the search from the start.
    nextCorner = freeCorners.erase(used);
    freeCorners.insert(FontPackCorner{x + w, y});
    freeCorners.insert(FontPackCorner{x, y + h});

    // Cells fill the texture row by row. With cells of 128 in a width of 256, cell 3 starts at
    // 384, which gives x = 384 % 256 = 128 and y = 128 * 1 = 128.
    const uint64_t cellOrigin = uint64_t(cellsUsed) * cellSize;
    const int32_t textureX = x + int32_t(cellOrigin % textureWidth);
    const int32_t textureY = y + int32_t(cellSize * (cellOrigin / textureWidth));

    if (bitmap != nullptr)
    {
        Texture2D* texture = GetTexture2D();
        GfxDevice* device = GetGfxDevicePtr();
        if (texture != nullptr && device != nullptr)
            device->UpdateTexture2DRegion(texture->GetTextureID(), bitmap, width * rows, textureX + padding, textureY + padding, width, rows,
                                          kTexFormatAlpha8, GetActiveColorSpace() == 1 ? texture->GetColorSpace() : 0);
    }

    const float tw = float(textureWidth);
    const float th = float(textureHeight);
    // The uv includes the padding, as the quad does, and starts at the far edge with a negative
    // height. With 12 rows, padding 1 and textureY 0, it starts at 14 / th and has height -14 /
    // th.
    const Rectf uv(float(textureX) / tw, float(textureY + rows + 2 * padding) / th, float(width + 2 * padding) / tw,
                   -float(rows + 2 * padding) / th);
    AddCharacterInfo(uv, vert, code, flipped, size, style, glyph.advance);
    return true;
}

// Appends the characters used in the current frame to the text, so that a rebuild keeps what was
// already laid out. The three containers stay parallel: -1 marks the request's own characters,
// whose format comes from the tags, while appended ones carry their own size and style.
void Font::CollectCharactersUsedThisFrame(std::u16string& text, std::vector<int32_t>& sizes, std::vector<int32_t>& styles) const
{
    const int32_t frame = FontTextureFrame();
    sizes.assign(text.size(), -1);
    styles.assign(text.size(), -1);
    auto collect = [&](const CharacterInfo& info) {
        if (info.index == -1 || info.lastUsedFrame != frame)
            return;
        text.push_back(static_cast<char16_t>(info.index));
        sizes.push_back(info.size);
        styles.push_back(info.style);
    };
    for (const CharacterInfo& info : glyphTable)
        collect(info);
    for (const CharacterInfo& info : glyphCache)
        collect(info);
}

// Makes sure that each character of the text is in the texture at its tagged size and style. When
// one doesn't fit, the texture is emptied and the whole pass starts again, because the reset
// dropped the characters added so far. Repeated growth ends at the latest when ResetTexture
// refuses the size.
bool Font::RequestCharacters(const char16_t* text, int32_t count, int32_t size, int32_t style, const std::vector<RichTextTag>& tags)
{
    if (!IsDynamic())
        return true;
    if (GetTexture2D() == nullptr && !ResetTexture())
        return false;

    std::u16string collected;
    std::vector<int32_t> sizes;
    std::vector<int32_t> styles;
    bool perCharacter = false;
    const char16_t* characters = text;
    int32_t length = text != nullptr ? count : 0;
    int32_t largest = 0;

    for (;;)
    {
        TextFormatStack stack;
        stack.Init(style, ColorRGBA32(255, 255, 255, 255), size);
        size_t tag = 0;
        bool overflow = false;
        for (int32_t i = 0; i < length;)
        {
            // Tag positions refer to the caller's text. They stay valid after a rebuild because
            // that text remains at the front of the collected one. Skipping the tag's length keeps
            // its markup from being rasterised.
            while (tag < tags.size() && tags[tag].start <= i)
            {
                stack.Apply(tags[tag]);
                i += tags[tag].length;
                ++tag;
            }
            // A tag at the end moves i to the length or past it, where no character may be read.
            if (i >= length)
                break;
            int32_t characterSize = stack.Top().size;
            int32_t characterStyle = stack.Top().style;
            if (perCharacter && sizes[size_t(i)] != -1)
            {
                characterSize = sizes[size_t(i)];
                characterStyle = styles[size_t(i)];
            }
            if (characterSize == 0)
                characterSize = m_FontSize;
            largest = std::max(largest, characterSize);
            const int32_t code = characters[i];
            if (code >= 32 && !IsCharacterCached(code, characterSize, characterStyle))
            {
                if (!AddCharacterToTexture(code, characterSize, characterStyle))
                {
                    overflow = true;
                    break;
                }
            }
            ++i;
        }
        if (!overflow)
            break;

        // A second overflow means that the needed characters alone are too many, so emptying again
        // would not help.
        if (perCharacter)
            GrowTexture(largest);
        else
        {
            // The count and the collection have to be taken before ResetTexture discards the
            // records.
            const size_t packedBefore = m_CharacterRects.size();
            collected.assign(characters, size_t(length));
            CollectCharactersUsedThisFrame(collected, sizes, styles);
            perCharacter = true;
            characters = collected.data();
            length = int32_t(collected.size());
            // With 100 characters packed, 81 needed ones grow the texture, while 70 are just
            // packed again at the old size.
            if (double(length) > 0.8 * double(packedBefore))
                GrowTexture(largest);
        }
        if (!ResetTexture())
            return false;
    }

    if (perCharacter)
    {
        collected.clear();
        sizes.clear();
        styles.clear();
        // The rebuild moved the glyphs, so existing text has to fetch new uvs before anyone is
        // told about it.
        ++g_FontRebuildNesting;
        RefreshTextMeshesForFontTexture();
        --g_FontRebuildNesting;
        if (g_FontRebuildNesting == 0)
            NotifyTextureRebuilt();
    }
    return true;
}

void RefreshTextMeshesForFontTexture()
{
    // Cached layouts hold uvs of the old packing, so they go before the meshes are built again.
    ClearTextMeshCache();
    std::vector<Object*> meshes;
    FindObjectsOfClass(ClassIDs::TextMesh, &meshes, false);
    for (Object* object : meshes)
        static_cast<TextRenderingPrivate::TextMesh*>(object)->ApplyToMesh();
}

void RebuildAllDynamicFontTextures()
{
    std::vector<Object*> fonts;
    FindObjectsOfClass(ClassIDs::Font, &fonts, false);
    // Every font is emptied before the one shared refresh, so no text is laid out against a
    // texture that is about to be cleared.
    for (Object* object : fonts)
        static_cast<Font*>(object)->ResetTexture();
    RefreshTextMeshesForFontTexture();
}
} // namespace TextRendering
