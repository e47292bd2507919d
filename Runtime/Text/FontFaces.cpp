// Dynamic fonts over FreeType: the library under the engine's allocator, the faces a font opens from its
// own data, its fallback fonts and the installed fonts, and the rendering of one glyph.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MODULE_H
#include FT_BITMAP_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "Platform/Shell/DeviceInfo.h"
#include "Platform/Shell/SystemFonts.h"
#include "Runtime/BaseClasses/FindObjectsOfClass.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Memory/Allocation.h"
#include "Runtime/Player/DefaultResourceTable.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/FontFaceLookup.h"

namespace TextRendering
{
namespace
{
// Finds a FreeType face for a family, style and character, and renders single glyphs from it to
// 8-bit coverage. RasterizeGlyph asks GetFaceForCharacter, which tries names in order through
// GetFaceWithGlyph and GetFace; GetFace looks in the font's own faces, then its fallbacks' open
// faces, then the installed fonts. Library, font index and conversion bitmap are shared by all
// fonts in g_FreeType. InitializeClass has to run before a face can be opened, and CleanupClass
// closes the fonts' faces before it ends the library.
constexpr const char* kCanonicalStyleNames[4] = {"Regular", "Bold", "Italic", "Bold Italic"};

// Where one installed face lives. An empty path records that the family was looked up and not
// found.
struct SystemFontLocation
{
    std::string path;
    FT_Long faceIndex = 0;
};

// State shared by every font. The containers are created on first use and released by
// CleanupClass, so their memory does not wait for static destruction.
struct FreeTypeState
{
    FT_Library library = nullptr;
    FT_Memory memory = nullptr;
    bool started = false;
    // Reused by each glyph that needs converting, so a converted bitmap lasts until the next
    // conversion.
    FT_Bitmap conversion{};
    bool conversionInitialised = false;
    std::unique_ptr<std::map<FontFaceKey, SystemFontLocation>> systemFontIndex;
    std::unique_ptr<std::set<std::string>> scannedFontFiles;
    std::unique_ptr<std::vector<std::string>> defaultFontNames;
    FontFileLookup lookup = nullptr;
};
FreeTypeState g_FreeType;

void* FreeTypeAllocate(FT_Memory, long size)
{
    return AllocateAlignedWithLabel(size_t(size), 16, kMemFont, kAllocateOptionNone, "", __LINE__);
}

void FreeTypeFree(FT_Memory, void* block) { FreeWithLabel(block, kMemFont); }

void* FreeTypeReallocate(FT_Memory, long, long newSize, void* block)
{
    return ReallocateWithLabel(block, size_t(newSize), 16, kMemFont, 0, "", __LINE__);
}

// A copy of the allocator record goes with the library, which keeps a pointer to it.
FT_Error StartFreeTypeLibrary(FT_Library& library, const FT_MemoryRec_& record, FT_Memory& ownedRecord)
{
    library = nullptr;
    ownedRecord = static_cast<FT_Memory>(AllocateAlignedWithLabel(sizeof(FT_MemoryRec_), 16, kMemFont, kAllocateOptionNone, "", __LINE__));
    if (ownedRecord == nullptr)
    {
        ErrorString("FT_Init_FreeType: cannot allocate memory manager");
        return 7;
    }
    *ownedRecord = record;
    const FT_Error error = FT_New_Library(ownedRecord, &library);
    // After a failure the record is freed and both pointers are null, which makes
    // StopFreeTypeLibrary do nothing later.
    if (error != 0)
    {
        FreeWithLabel(ownedRecord, kMemFont);
        ownedRecord = nullptr;
        library = nullptr;
        return error;
    }
    // FT_New_Library creates a library without any font drivers; no font could be opened before
    // this call.
    FT_Add_Default_Modules(library);
    return 0;
}

void StopFreeTypeLibrary(FT_Library library, FT_Memory ownedRecord)
{
    if (library == nullptr)
        return;
    // The library frees its memory through the record, so the record has to go last.
    FT_Done_Library(library);
    FreeWithLabel(ownedRecord, kMemFont);
}

// Created again on demand after ForgetSystemFontIndex or CleanupClass, either of which invalidates
// references returned earlier.
std::map<FontFaceKey, SystemFontLocation>& SystemFontIndex()
{
    if (!g_FreeType.systemFontIndex)
        g_FreeType.systemFontIndex = std::make_unique<std::map<FontFaceKey, SystemFontLocation>>();
    return *g_FreeType.systemFontIndex;
}

std::set<std::string>& ScannedFontFiles()
{
    if (!g_FreeType.scannedFontFiles)
        g_FreeType.scannedFontFiles = std::make_unique<std::set<std::string>>();
    return *g_FreeType.scannedFontFiles;
}

int32_t FaceStyleBits(FT_Face face)
{
    int32_t style = 0;
    if (face->style_flags & FT_STYLE_FLAG_BOLD)
        style |= 1;
    if (face->style_flags & FT_STYLE_FLAG_ITALIC)
        style |= 2;
    return style;
}

struct FontFileFaceInfo
{
    FT_Long faceCount = 0;
    std::string family;
    std::string styleName;
    FT_Long styleFlags = 0;
    FT_Long faceFlags = 0;
    bool valid = false;
};

// Opens the face just long enough to copy its description. On failure the result keeps faceCount 0
// and valid false; a face without a family name is also not valid, as it could not be indexed.
FontFileFaceInfo ReadFontFileFaceInfo(const std::string& path, FT_Long faceIndex)
{
    FontFileFaceInfo info;
    FT_Face face = nullptr;
    if (g_FreeType.library == nullptr || FT_New_Face(g_FreeType.library, path.c_str(), faceIndex, &face) != 0)
        return info;
    info.faceCount = face->num_faces;
    info.styleFlags = face->style_flags;
    info.faceFlags = face->face_flags;
    // Copied into strings here because FreeType owns the names and releases them with the face.
    if (face->style_name != nullptr)
        info.styleName = face->style_name;
    if (face->family_name != nullptr)
    {
        info.family = face->family_name;
        info.valid = true;
    }
    FT_Done_Face(face);
    return info;
}

// Keeps one face per family and style, normally the first seen. For key style 1, a face named
// "Semibold" that came first gives way to a later one named "Bold", since that is the canonical
// name at index 1.
void RegisterSystemFontFace(const FontFaceKey& key, const std::string& path, FT_Long faceIndex, const std::string& styleName)
{
    std::map<FontFaceKey, SystemFontLocation>& index = SystemFontIndex();
    auto found = index.find(key);
    if (found == index.end())
    {
        index.emplace(key, SystemFontLocation{path, faceIndex});
        return;
    }
    if (found->second.path == path && found->second.faceIndex == faceIndex)
        return;
    // A later face replaces an earlier one of the same family and style only under the style's own name.
    if (styleName == kCanonicalStyleNames[key.style & 3])
        found->second = SystemFontLocation{path, faceIndex};
}

void RegisterSystemFontFile(const std::string& path)
{
    // The real number of faces is known once the first is opened. A collection of three raises the
    // count to 3 and the loop visits 0, 1 and 2; an unreadable file ends it after one try.
    FT_Long count = 1;
    for (FT_Long i = 0; i < count; ++i)
    {
        const FontFileFaceInfo info = ReadFontFileFaceInfo(path, i);
        if (info.faceCount > count)
            count = info.faceCount;
        // Bitmap-only faces are left out because they cannot be scaled to a requested size.
        if (!info.valid || (info.faceFlags & FT_FACE_FLAG_SCALABLE) == 0)
            continue;
        int32_t style = 0;
        if (info.styleFlags & FT_STYLE_FLAG_BOLD)
            style |= 1;
        if (info.styleFlags & FT_STYLE_FLAG_ITALIC)
            style |= 2;
        RegisterSystemFontFace(FontFaceKey{info.family, style}, path, i, info.styleName);
    }
}

// Opens the installed face for the key and hands it to the font, whose CloseFaces will close it.
// The index is asked before the platform lookup, so a family already indexed costs no new search.
FT_Face FindSystemFontFace(Font& font, const FontFaceKey& key)
{
    std::map<FontFaceKey, SystemFontLocation>& index = SystemFontIndex();
    std::set<std::string>& scanned = ScannedFontFiles();
    SystemFontLocation location;
    auto found = index.find(key);
    if (found != index.end())
        location = found->second;
    else
    {
        const FontFileLookup lookup = g_FreeType.lookup != nullptr ? g_FreeType.lookup : &FindSystemFontPath;
        const std::string path = lookup(key.name, (key.style & 1) != 0, (key.style & 2) != 0);
        if (!path.empty() && scanned.find(path) == scanned.end())
        {
            // Registers every face in the file, not just the one wanted, then searches again: the
            // names inside the file may differ from the family asked for. If the key is still
            // missing, the next request finds the path already scanned and records a miss.
            RegisterSystemFontFile(path);
            scanned.insert(path);
            auto again = index.find(key);
            if (again != index.end())
                location = again->second;
        }
        else
            index.emplace(key, SystemFontLocation{std::string(), 0});
    }
    // A miss is remembered in the shared index and leaves the font's faceMap untouched.
    if (location.path.empty())
        return nullptr;
    FT_Face face = nullptr;
    if (g_FreeType.library == nullptr || FT_New_Face(g_FreeType.library, location.path.c_str(), location.faceIndex, &face) != 0)
        face = nullptr;
    // Null is stored too, so a file that failed to open is not tried again by this font.
    font.faceMap[key] = face;
    return face;
}

// Besides hinting, the flags carry the render mode in bits 16 to 19, which RasterizeGlyph
// extracts. Mode 2 yields one bit per pixel and goes through the conversion there.
FT_Int32 GetFontLoadFlags(int32_t mode)
{
    switch (mode)
    {
    case 0:
    case 3:
        return FT_LOAD_NO_HINTING;
    case 1:
        return FT_LOAD_DEFAULT;
    case 2:
        return FT_LOAD_TARGET_MONO;
    default:
        ErrorString("Unknown font rendering mode.");
        return FT_LOAD_NO_HINTING;
    }
}

// The first occurrence of the word removed from the name; false when it is not there.
bool StripStyleWord(std::string& name, const char* word)
{
    // The match is case-sensitive, and the words passed in begin with a space, so a name that is
    // just "Bold" is left alone.
    const size_t at = name.find(word);
    if (at == std::string::npos)
        return false;
    name.erase(at, std::strlen(word));
    return true;
}
} // namespace

void SetFontFileLookup(FontFileLookup lookup) { g_FreeType.lookup = lookup; }
FontFileLookup GetFontFileLookup() { return g_FreeType.lookup; }

// Faces already in a font's faceMap, nulls included, are not affected; the fresh lookup applies to
// keys that font has not resolved yet.
void ForgetSystemFontIndex()
{
    g_FreeType.systemFontIndex.reset();
    g_FreeType.scannedFontFiles.reset();
}

// Both are tested because started is also set when the library could not be created.
bool IsFreeTypeStarted() { return g_FreeType.started && g_FreeType.library != nullptr; }

const std::vector<std::string>& GetDefaultFontNames()
{
    if (!g_FreeType.defaultFontNames)
        g_FreeType.defaultFontNames = std::make_unique<std::vector<std::string>>();
    std::vector<std::string>& names = *g_FreeType.defaultFontNames;
    // Filled on the first call. The order is the order of trial, so the platform's own names come
    // after the common ones. The platform list ends with a null pointer.
    if (names.empty())
    {
        names = {"Arial", "Arial Unicode MS", "Microsoft Sans Serif", "Microsoft YaHei", "Gulim", "MS Gothic"};
        if (const char* const* platform = FallbackFontNames())
        {
            for (; *platform != nullptr; ++platform)
                names.push_back(*platform);
        }
        names.push_back("LastResort");
    }
    return names;
}

void Font::InitializeClass()
{
    if (!g_FreeType.defaultFontNames)
        g_FreeType.defaultFontNames = std::make_unique<std::vector<std::string>>();
    if (g_FreeType.started)
        return;
    FT_MemoryRec_ record{};
    record.user = nullptr;
    record.alloc = &FreeTypeAllocate;
    record.free = &FreeTypeFree;
    record.realloc = &FreeTypeReallocate;
    if (StartFreeTypeLibrary(g_FreeType.library, record, g_FreeType.memory) != 0)
        ErrorString("Could not initialize FreeType");
    // Set even after a failure, so start-up is not attempted again until CleanupClass has run.
    g_FreeType.started = true;
}

void Font::CleanupClass()
{
    // Faces belong to the library: every live font lets go of its own before the library goes.
    std::vector<Object*> fonts;
    FindObjectsOfClass(ClassIDs::Font, &fonts, false);
    for (Object* object : fonts)
        static_cast<Font*>(object)->CloseFaces();

    if (g_FreeType.conversionInitialised)
    {
        // Needs the live library, whose allocator owns the bitmap's buffer.
        FT_Bitmap_Done(g_FreeType.library, &g_FreeType.conversion);
        g_FreeType.conversionInitialised = false;
    }
    if (g_FreeType.started)
    {
        StopFreeTypeLibrary(g_FreeType.library, g_FreeType.memory);
        g_FreeType.library = nullptr;
        g_FreeType.memory = nullptr;
        g_FreeType.started = false;
    }
    g_FreeType.systemFontIndex.reset();
    g_FreeType.scannedFontFiles.reset();
    g_FreeType.defaultFontNames.reset();
}

// Closes the faces this font opened. Faces borrowed from fallbacks are never put into this map, so
// none is closed twice. If the library is already gone it took its faces with it, and emptying the
// map is enough.
void Font::CloseFaces()
{
    for (auto& entry : faceMap)
    {
        if (entry.second != nullptr && g_FreeType.library != nullptr)
            FT_Done_Face(entry.second);
    }
    faceMap.clear();
}

void Font::LoadFontData()
{
    // Runs while no face is open, so repeated calls do not open the data again. FreeType reads
    // from m_FontData without copying it, so the buffer must not change or move while these faces
    // are open.
    if (!m_FontData.empty() && faceMap.empty())
    {
        FT_Face face = nullptr;
        const FT_Error error = g_FreeType.library == nullptr
                                   ? FT_Err_Invalid_Library_Handle
                                   : FT_New_Memory_Face(g_FreeType.library, reinterpret_cast<const FT_Byte*>(m_FontData.data()),
                                                        FT_Long(m_FontData.size()), 0, &face);
        if (error != 0)
            ErrorStringObject("Failed to load font from memory", GetInstanceID());
        else
        {
            const std::string family = face->family_name != nullptr ? face->family_name : "Unreadeable font name.";
            // The embedded family goes to the front, so the font's own data is tried before any
            // installed font.
            if (m_FontNames.empty() || m_FontNames.front() != family)
                m_FontNames.insert(m_FontNames.begin(), family);
            const int32_t style = FaceStyleBits(face);
            faceMap[FontFaceKey{family, style}] = face;
            if (style != 0)
            {
                // A file that is itself bold or italic is opened a second time under style 0, so
                // regular requests find it too. It needs a separate face because CloseFaces closes
                // every map entry.
                FT_Face regular = nullptr;
                if (FT_New_Memory_Face(g_FreeType.library, reinterpret_cast<const FT_Byte*>(m_FontData.data()),
                                       FT_Long(m_FontData.size()), 0, &regular) == 0)
                    faceMap[FontFaceKey{family, 0}] = regular;
            }
        }
    }
    // 0 means not computed yet; a stored ascent keeps the stored line spacing with it. The default
    // names are tried when none of the font's own gives metrics.
    if (m_Ascent == 0.0f)
    {
        if (!ComputeAscentAndLineSpacing(m_FontNames, m_FontSize, m_FallbackFonts))
            ComputeAscentAndLineSpacing(GetDefaultFontNames(), m_FontSize, m_FallbackFonts);
    }
}

bool Font::ComputeAscentAndLineSpacing(const std::vector<std::string>& names, int32_t size, const std::vector<PPtr<Font>>&)
{
    // The first name with a regular face decides; later names are not consulted, even if that face
    // has no usable metrics.
    for (const std::string& name : names)
    {
        FT_Face face = GetFace(FontFaceKey{name, 0});
        if (face == nullptr)
            continue;
        // A bitmap-only face has no em square, and the divisions below would divide by zero.
        if (face->units_per_EM == 0)
            return false;
        FT_Set_Pixel_Sizes(face, FT_UInt(size > 0 ? size : 0), 0);
        const float pixelsPerEM = float(face->size->metrics.y_ppem);
        // Converts font units to pixels. With 1000 units per em and size 20, an ascender of 800
        // gives 16 and a height of 1200 gives a line spacing of 24.
        m_Ascent = float(face->ascender) * pixelsPerEM / float(face->units_per_EM);
        m_LineSpacing = float(face->height) * pixelsPerEM / float(face->units_per_EM);
        return true;
    }
    return false;
}

// The returned face still belongs to whichever font's map holds it, so callers must not close it.
FT_FaceRec_* Font::GetFace(const FontFaceKey& key)
{
    auto own = faceMap.find(key);
    // A stored null also ends the search here, without asking fallbacks or the system again.
    if (own != faceMap.end())
        return own->second;
    for (const PPtr<Font>& fallback : m_FallbackFonts)
    {
        auto* font = dynamic_cast<Font*>(ResolvePPtr(fallback.GetInstanceID()));
        if (font == nullptr || font == this)
            continue;
        // Looks at faces the fallback has already opened. It does not make the fallback open one,
        // nor follow the fallback's own fallbacks.
        auto theirs = font->faceMap.find(key);
        if (theirs != font->faceMap.end())
            return theirs->second;
    }
    return FindSystemFontFace(*this, key);
}

FT_FaceRec_* Font::GetFaceWithGlyph(const FontFaceKey& key, int32_t code)
{
    FT_Face face = GetFace(key);
    // FreeType returns glyph index 0 for a character the face does not have.
    if (face != nullptr && FT_Get_Char_Index(face, FT_ULong(uint32_t(code))) != 0)
        return face;
    // A styled request may use the regular face, styled while it is rendered.
    if (key.style != 0)
    {
        FT_Face regular = GetFace(FontFaceKey{key.name, 0});
        if (regular != nullptr && FT_Get_Char_Index(regular, FT_ULong(uint32_t(code))) != 0)
            return regular;
    }
    return nullptr;
}

// Tries the font's own names first, each as written and then with style words removed, and after
// them the default families. The first face that has the character wins, so the order of names is
// their priority.
FT_FaceRec_* Font::GetFaceForCharacter(int32_t style, int32_t code)
{
    for (const std::string& name : m_FontNames)
    {
        if (FT_Face face = GetFaceWithGlyph(FontFaceKey{name, style}, code))
            return face;
        // Turns style words in a name into style bits: "Arial Bold Italic" with style 0 becomes
        // "Arial" with style 3.
        std::string stripped = name;
        int32_t strippedStyle = style;
        if (StripStyleWord(stripped, " Bold"))
            strippedStyle |= 1;
        if (StripStyleWord(stripped, " Italic"))
            strippedStyle |= 2;
        // Nothing was removed, so a second search would repeat the one above.
        if (stripped == name)
            continue;
        if (FT_Face face = GetFaceWithGlyph(FontFaceKey{stripped, strippedStyle}, code))
            return face;
    }
    for (const std::string& name : GetDefaultFontNames())
    {
        if (FT_Face face = GetFaceWithGlyph(FontFaceKey{name, style}, code))
            return face;
    }
    return nullptr;
}

// The bitmap returned is borrowed: it lies in the face's glyph slot or in the shared conversion
// buffer, and the caller must use it before another glyph is rendered. Size 0 stands for the
// font's own size.
const uint8_t* Font::RasterizeGlyph(int32_t code, int32_t size, int32_t style, RasterizedGlyph& glyph)
{
    if (size == 0)
        size = m_FontSize;
    // A glyph larger than any font texture is never packed; rendering it would only take the memory of
    // its bitmap (gigabytes for a size tag of six digits).
    if (size <= 0 || size > kMaximumFontTextureSide)
        return nullptr;
    FT_Face face = GetFaceForCharacter(style, code);
    if (face == nullptr)
    {
        // Last resort is the built-in font, skipped when this is that font, since its names have
        // just been tried.
        Font* builtin = GetBuiltinDefaultFont();
        if (builtin != nullptr && builtin != this)
            face = builtin->GetFaceForCharacter(style, code);
    }
    if (face == nullptr)
        return nullptr;

    FT_Matrix transform;
    // 16.16 fixed point, where 0x10000 is 1. A missing bold is imitated by stretching the outline
    // to 1.25 times its width, a missing italic by a slant of 0.25; a face that already has the
    // style is left as it is.
    transform.xx = ((style & 1) != 0 && (face->style_flags & FT_STYLE_FLAG_BOLD) == 0) ? 0x14000 : 0x10000;
    transform.xy = ((style & 2) != 0 && (face->style_flags & FT_STYLE_FLAG_ITALIC) == 0) ? 0x4000 : 0;
    transform.yx = 0;
    transform.yy = 0x10000;
    // Set even when it is the identity: the transform stays with the face, and a styled request
    // may have used the same face before.
    FT_Set_Transform(face, &transform, nullptr);
    // The size is in 1/64 points, and at 72 dpi a point is a pixel: 16 becomes 1024. It is set for
    // every glyph because faces are shared between sizes.
    if (FT_Set_Char_Size(face, 0, FT_F26Dot6(size) * 64, 72, 72) != 0)
        return nullptr;

    const FT_UInt index = FT_Get_Char_Index(face, FT_ULong(uint32_t(code)));
    if (index == 0)
        return nullptr;
    const FT_Int32 flags = GetFontLoadFlags(m_FontRenderingMode);
    if (FT_Load_Glyph(face, index, flags) != 0)
        return nullptr;
    FT_GlyphSlot slot = face->glyph;
    // An embedded bitmap needs no rendering. For outlines, bits 16 to 19 of the load flags give
    // back the render mode, so the mono target renders as mono.
    if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_Render_Mode((flags >> 16) & 15)) != 0)
        return nullptr;

    const FT_Bitmap* bitmap = &slot->bitmap;
    if (bitmap->pixel_mode != FT_PIXEL_MODE_GRAY)
    {
        if (!g_FreeType.conversionInitialised)
        {
            FT_Bitmap_Init(&g_FreeType.conversion);
            g_FreeType.conversionInitialised = true;
        }
        // Gives one byte per pixel with rows padded to a multiple of 4: a row of 10 pixels takes
        // 12 bytes.
        if (FT_Bitmap_Convert(g_FreeType.library, bitmap, &g_FreeType.conversion, 4) != 0)
            return nullptr;
        FT_Bitmap& converted = g_FreeType.conversion;
        if (converted.num_grays != 256 && converted.num_grays > 1)
        {
            // Spreads the grey levels over 0 to 255. Two levels scale by 255, four by 85, so the
            // top level 3 becomes 255. The test above rules out a division by zero.
            const float scale = (1.0f / float(converted.num_grays - 1)) * 255.0f;
            // Only the pixels of each row: the conversion reuses its buffer, and the padding at the end
            // of a row may still hold an earlier glyph's scaled values, which would not fit a byte when
            // scaled again.
            const size_t stride = size_t(std::abs(converted.pitch));
            for (size_t row = 0; row < size_t(converted.rows); ++row)
            {
                uint8_t* pixels = converted.buffer + row * stride;
                for (size_t x = 0; x < size_t(converted.width); ++x)
                    pixels[x] = static_cast<uint8_t>(std::min(255.0f, float(pixels[x]) * scale));
            }
        }
        bitmap = &converted;
    }

    glyph.width = int32_t(bitmap->width);
    glyph.rows = int32_t(bitmap->rows);
    glyph.pitch = bitmap->pitch;
    // bitmap_top is measured from the baseline, and subtracting the ascent moves the origin to the
    // top of the line. With an ascent of 14 and a top of 12, y is -2; the negative height extends
    // the quad downward.
    glyph.vert = Rectf(float(slot->bitmap_left), float(slot->bitmap_top) - m_Ascent, float(bitmap->width), -float(bitmap->rows));
    // The advance is in 1/64 pixels and rounds to the nearest whole one: 645 gives 10, 672 (10.5)
    // gives 11. These metrics are not changed by the transform, so an imitated bold keeps the
    // regular advance.
    glyph.advance = std::floor(float(slot->metrics.horiAdvance) / 64.0f + 0.5f);
    // A blank glyph such as a space has no pixels and returns null with its advance set, so null
    // alone does not mean the character is missing.
    glyph.bitmap = (bitmap->rows != 0 && bitmap->width != 0 && bitmap->pitch > 0) ? bitmap->buffer : nullptr;
    return glyph.bitmap;
}

Font* GetBuiltinDefaultFont()
{
    static int32_t s_DefaultFontID = 0;
    // The ID is kept rather than the pointer, so a font that has since been destroyed is noticed
    // and looked up again.
    if (auto* cached = dynamic_cast<Font*>(InstanceIDMapFind(s_DefaultFontID)))
        return cached;
    // Kept only once found: while it is missing every call looks again, so text asked for before the
    // built-in font is registered finds it afterwards.
    s_DefaultFontID = 0;
    auto* font = dynamic_cast<Font*>(GetDefaultResourceTable().Find(ClassIDs::Font, "Arial.ttf"));
    if (font != nullptr)
        s_DefaultFontID = font->GetInstanceID();
    return font;
}

} // namespace TextRendering
