/*
 * Keeps laid-out texts as ready meshes, so that a text asked for again with the same settings is
 * not generated twice. GetTextMeshGenerator normalises the settings, searches the one shared list
 * and, on a miss, fills a new entry, whose Generate runs a TextMeshGenerator over a scratch vertex
 * buffer and copies the result into a mesh. A hit renews the entry's frame stamp, which the purge
 * compares with the current frame. The anchor plays no part in generation: it is applied when a
 * caller asks where a cursor lies in a rectangle.
 */
#include "Runtime/Text/TextMeshCache.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mesh/VertexData.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/TextMeshGenerator.h"
#include "Runtime/Time/TimeManager.h"

namespace
{
constexpr uint32_t kTextMeshHideFlags = 61;
constexpr uint32_t kTextMeshChannels = kVertexChannelMaskPosition | kVertexChannelMaskColor | kVertexChannelMaskTexCoord0;
// The difference has to exceed this: an entry last used in frame 10 survives the purge of frame 15
// and goes in frame 16.
constexpr int32_t kTextMeshUnusedFrames = 5;
constexpr uint8_t kTextMeshBufferUpdateMode = 1;

std::vector<TextMeshCacheEntry*>& TextMeshCacheList()
{
    static std::vector<TextMeshCacheEntry*> s_Entries;
    return s_Entries;
}

int32_t TextMeshCacheFrame()
{
    const TimeManager* time = GetTimeManager();
    return time != nullptr ? time->GetFrameCount() : 0;
}

float TextMeshCacheRound(float value) { return std::floor(value + 0.5f); }
} // namespace

// The mesh may have been destroyed elsewhere, leaving the pointer dangling. The ID lookup compares
// addresses without touching the object, so the mesh is destroyed just when it is still the one
// this entry made.
TextMeshCacheEntry::~TextMeshCacheEntry()
{
    if (mesh != nullptr && InstanceIDMapFind(m_MeshID) == mesh)
        DestroyObjectNow(mesh);
}

// Anchors 0 to 8 form a grid: anchor % 3 is the column and anchor / 3 the row. With a rectangle at
// y 10 of height 100 and a text 20 high, the rows give y 10, 50 and 90. The text width is not
// subtracted from x, because the generator has already shifted centred and right-aligned lines to
// the left.
Vector2f TextMeshCacheEntry::GetAnchorOffset(const Rectf& rect) const
{
    const float th = textRect.height;
    Vector2f offset(0.0f, 0.0f);
    switch (anchor)
    {
    case 0:
    case 3:
    case 6:
        offset.x = rect.x;
        break;
    case 1:
    case 4:
        offset.x = rect.x + rect.width * 0.5f;
        break;
    case 7:
        offset.x = (rect.x + (rect.x + rect.width)) * 0.5f;
        break;
    case 2:
    case 5:
    case 8:
        offset.x = rect.x + rect.width;
        break;
    default:
        return offset;
    }
    if (anchor <= 2)
        offset.y = rect.y;
    else if (anchor <= 5)
        offset.y = (rect.y + (rect.y + rect.height) - th) * 0.5f;
    else
        offset.y = rect.y + rect.height - th;
    if (pixelCorrect)
    {
        offset.x = TextMeshCacheRound(offset.x);
        offset.y = TextMeshCacheRound(offset.y);
    }
    return offset;
}

Vector2f TextMeshCacheEntry::GetCursorPosition(const Rectf& rect, int32_t index) const
{
    if (index < 0)
        index = 0;
    if (index > int32_t(text.size()))
        index = int32_t(text.size());
    // The generator cuts the text at the same limit: 4 * 16383 + 4 is 65536, so 16383 is the first
    // index to be capped.
    if (4 * int64_t(index) + 4 >= 65536)
        index = TextMeshGenerator::kMaxCharacters;
    Vector2f position = GetAnchorOffset(rect);
    if (!cursorPositions.empty())
    {
        const Vector2f& cursor = cursorPositions[std::min(size_t(index), cursorPositions.size() - 1)];
        position.x += cursor.x;
        position.y += cursor.y;
    }
    return position;
}

// Binary search over the cursor positions, which run line by line and from left to right within a
// line. First y picks the line, then the midpoints to both neighbours pick the character. With
// positions at x 0, 10 and 20, a point at 12 lies between the midpoints 5 and 15 and gives index
// 1; a point at 16 gives 2.
int32_t TextMeshCacheEntry::GetCursorIndexAtPosition(const Rectf& rect, Vector2f point) const
{
    const int32_t last = int32_t(cursorPositions.size()) - 1;
    const Vector2f offset = GetAnchorOffset(rect);
    const float dx = point.x - offset.x;
    const float dy = point.y - offset.y;

    // The font is held by ID, so it may be gone. The line height is then 0, no position can match,
    // and the search ends on the last one at or above the point.
    const TextRendering::Font* fontObject = dynamic_cast<TextRendering::Font*>(InstanceIDMapFind(font));
    float lineHeight = 0.0f;
    if (fontObject != nullptr)
        lineHeight = (size != 0 && fontObject->m_FontSize != 0) ? float(size) * fontObject->m_LineSpacing / float(fontObject->m_FontSize)
                                                                 : fontObject->m_LineSpacing;
    if (pixelCorrect)
        lineHeight = TextMeshCacheRound(lineHeight);
    const float top = dy - lineHeight;

    int32_t lo = 0;
    int32_t hi = last;
    while (lo <= hi)
    {
        const int32_t m = (lo + hi) >> 1;
        const Vector2f& at = cursorPositions[size_t(m)];
        if (at.y <= top)
        {
            lo = m + 1;
            continue;
        }
        if (at.y > dy)
        {
            hi = m - 1;
            continue;
        }
        const int32_t next = m == last ? m : m + 1;
        // The far value lets the last position of a line win for points well to its right; -10000
        // below does the same to the left of the first.
        const float nextX = cursorPositions[size_t(next)].y == at.y ? cursorPositions[size_t(next)].x : 10000.0f;
        if ((at.x + nextX) * 0.5f < dx)
        {
            lo = m + 1;
            continue;
        }
        const int32_t previous = m == 0 ? 0 : m - 1;
        const float previousX = cursorPositions[size_t(previous)].y == at.y ? cursorPositions[size_t(previous)].x : -10000.0f;
        if ((at.x + previousX) * 0.5f > dx)
        {
            hi = m - 1;
            continue;
        }
        return m;
    }
    // hi is -1 for an empty list and for a point before the first position; both give 0.
    return std::max(hi, 0);
}

// Prepare must run first, because it sizes the arrays that Generate fills. The text rectangle
// comes from the finished lines, so it is read after Generate, and before BuildMesh, which takes
// the bounds from it.
void TextMeshCacheEntry::Generate(TextRendering::Font& fontObject)
{
    // Four vertices per character, and four more for the newline the generator adds at the end; a
    // shorter buffer would make it cut the text.
    std::vector<UIVertex> vertices(text.size() * 4 + 4);
    TextMeshGeneratorSettings settings;
    settings.text = text.data();
    settings.length = int32_t(text.size());
    settings.font = &fontObject;
    settings.color = color;
    settings.size = size;
    settings.wrapWidth = width;
    settings.heightLimit = FLT_MAX;
    settings.richText = richText;
    settings.fontStyle = style;
    settings.tagSizeScale = 1.0f;
    settings.lineSpacing = lineSpacing;
    settings.sizeFactor = 1.0f;
    settings.alignment = alignment;
    settings.tabSize = int32_t(tabSize);
    settings.pixelCorrect = pixelCorrect;
    settings.generateBeyondLimits = false;

    TextMeshGenerator generator(settings, vertices);
    generator.Prepare();
    generator.Generate();
    textRect = generator.GetTextRect();
    BuildMesh(generator, vertices);
}

void TextMeshCacheEntry::BuildMesh(const TextMeshGenerator& generator, const std::vector<UIVertex>& vertices)
{
    if (mesh != nullptr && InstanceIDMapFind(m_MeshID) == mesh)
        mesh->Clear(true);
    else
    {
        mesh = CreateMeshObject();
        if (mesh == nullptr)
            return;
        m_MeshID = mesh->GetInstanceID();
        mesh->SetHideFlags(kTextMeshHideFlags);
        mesh->SetBufferUpdateMode(kTextMeshBufferUpdateMode);
    }
    const uint32_t vertexCount = uint32_t(generator.GetVertexCount());
    mesh->ResizeVertices(vertexCount, kTextMeshChannels);
    // The generator writes 8-bit colours, so the mesh takes the device's order (clearing dropped it);
    // the bytes are the same in either order on the supported devices.
    mesh->SetColorOrder(true, false);
    const VertexData& data = mesh->GetVertexData();
    if (vertexCount > 0)
    {
        uint8_t* positions = data.GetChannelPointer(kVertexChannelPosition);
        uint8_t* colors = data.GetChannelPointer(kVertexChannelColor);
        uint8_t* uv0 = data.GetChannelPointer(kVertexChannelTexCoord0);
        const uint32_t stride = data.GetChannelStride(kVertexChannelPosition);
        for (uint32_t v = 0; v < vertexCount; ++v)
        {
            const UIVertex& in = vertices[v];
            std::memcpy(positions + size_t(v) * stride, &in.position, sizeof(in.position));
            std::memcpy(colors + size_t(v) * data.GetChannelStride(kVertexChannelColor), &in.color, sizeof(in.color));
            std::memcpy(uv0 + size_t(v) * data.GetChannelStride(kVertexChannelTexCoord0), &in.uv0, sizeof(in.uv0));
        }
    }
    mesh->SetSubMeshCount(uint32_t(generator.GetMaterialCount()), false);
    for (int32_t material = 0; material < generator.GetMaterialCount(); ++material)
    {
        const std::vector<uint16_t>& indices = generator.GetIndices(material);
        if (!indices.empty())
            mesh->SetIndices(indices.data(), uint32_t(indices.size()), uint32_t(material), kPrimitiveTriangles, Mesh::kIndices16Bit);
    }
    const Rectf& r = textRect;
    // Centre and half size, flat in z: a rectangle at x -50, y 0 of 100 by 20 gives centre (0, 10,
    // 0) and extents (50, 10, 0).
    mesh->SetBounds(AABB(Vector3f((r.x + (r.x + r.width)) / 2.0f, (r.y + (r.y + r.height)) / 2.0f, 0.0f),
                         Vector3f(r.width / 2.0f, r.height / 2.0f, 0.0f)));
    mesh->SetChannelsDirty(kTextMeshChannels, true);
    cursorPositions = generator.GetCursorPositions();
}

TextMeshCacheEntry* GetTextMeshGenerator(const std::u16string& text, TextRendering::Font* font, int32_t anchor, int32_t alignment,
                                         bool richText, bool pixelCorrect, ColorRGBA32 color, int32_t size, float width, float tabSize,
                                         float lineSpacing, int32_t style)
{
    if (font == nullptr)
        font = TextRendering::GetBuiltinDefaultFont();
    if (font == nullptr)
        return nullptr;
    bool warn = false;
    // Done before the search, so that requests for a font that is not dynamic share one entry when
    // they differ just in size or style.
    if (!font->IsDynamic())
    {
        warn = size != 0 || style != 0;
        size = 0;
        style = 0;
    }
    // Also resolved before the search: anchor 5 gives alignment 5 % 3 = 2. Anchor 9 has no column
    // and leaves 3 as it is.
    if (alignment == 3 && anchor >= 0 && anchor <= 8)
        alignment = anchor % 3;

    const int32_t fontID = font->GetInstanceID();
    std::vector<TextMeshCacheEntry*>& entries = TextMeshCacheList();
    for (TextMeshCacheEntry* entry : entries)
    {
        if (entry->font != fontID)
            continue;
        if (anchor != 9 && (entry->anchor != anchor || entry->alignment != alignment))
            continue;
        if (entry->width != width || entry->tabSize != tabSize || entry->lineSpacing != lineSpacing || entry->size != size ||
            entry->style != style || entry->richText != richText || entry->pixelCorrect != pixelCorrect ||
            entry->color.AsUInt32() != color.AsUInt32() || entry->text != text)
            continue;
        entry->lastUsedFrame = TextMeshCacheFrame();
        return entry;
    }

    // Warned on a miss only, so a text asked for in every frame does not repeat the message while
    // its entry lives.
    if (warn)
        WarningStringObject("Font size and style overrides are only supported for dynamic fonts.", fontID);
    auto* entry = new TextMeshCacheEntry();
    entry->font = fontID;
    entry->anchor = anchor == 9 ? 0 : anchor;
    entry->alignment = alignment;
    entry->pixelCorrect = pixelCorrect;
    entry->width = width;
    entry->lineSpacing = lineSpacing;
    entry->tabSize = tabSize;
    entry->richText = richText;
    entry->size = size;
    entry->style = style;
    entry->color = color;
    entry->text = text;
    entry->Generate(*font);
    entry->lastUsedFrame = TextMeshCacheFrame();
    entries.push_back(entry);
    return entry;
}

void PurgeUnusedTextMeshes()
{
    std::vector<TextMeshCacheEntry*>& entries = TextMeshCacheList();
    const int32_t frame = TextMeshCacheFrame();
    // Going backwards, an erase moves just the elements already visited. The 64-bit difference
    // cannot overflow.
    for (size_t i = entries.size(); i-- > 0;)
    {
        if (int64_t(frame) - int64_t(entries[i]->lastUsedFrame) > kTextMeshUnusedFrames)
        {
            TextMeshCacheEntry* stale = entries[i];
            entries.erase(entries.begin() + std::ptrdiff_t(i));
            delete stale;
        }
    }
}

void ClearTextMeshCache()
{
    std::vector<TextMeshCacheEntry*>& entries = TextMeshCacheList();
    while (!entries.empty())
    {
        TextMeshCacheEntry* entry = entries.back();
        entries.pop_back();
        delete entry;
    }
}

const std::vector<TextMeshCacheEntry*>& GetTextMeshCacheEntries() { return TextMeshCacheList(); }
