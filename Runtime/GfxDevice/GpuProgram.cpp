/*
 * Turns the text of a shader section into a GpuProgram, going by the marker the text starts with.
 * One table maps markers to section kinds; a usability test and the creation function both look
 * the text up there and weigh its kind against the renderer and the GL capability level. Creation
 * then hands the source and the caller's creation record to a GLSL or Metal creator, which has to
 * be installed through its setter beforehand. A separate text helper cuts the #ifdef blocks of one
 * name out of a source.
 */
#include "Runtime/GfxDevice/GpuProgram.h"

#include <cstring>

#include "Runtime/Core/Log.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

// Call this while the record holds no parameters, because the old pointer is overwritten, not
// deleted. The record keeps the pointer it returns, so Destroy frees the object unless Clear has
// dropped it first.
GpuProgramParameters* GpuProgramCreationRecord::CreateParameters()
{
    parameters = new GpuProgramParameters();
    return parameters;
}

ChannelAssigns* GpuProgramCreationRecord::CreateChannelAssigns()
{
    channels = new ChannelAssigns();
    return channels;
}

// Forgets the objects without deleting them, so another owner must hold them by now; Destroy is
// the one that frees.
void GpuProgramCreationRecord::Clear()
{
    parameters = nullptr;
    channels = nullptr;
    shaderName = nullptr;
}

// Both pointers are nulled after deletion, so a second call does nothing. The shader name is
// neither freed nor changed.
void GpuProgramCreationRecord::Destroy()
{
    delete parameters;
    parameters = nullptr;
    delete channels;
    channels = nullptr;
}

namespace
{
enum SectionKind
{
    kSectionGLSL,          // never usable, creates nothing
    kSectionGLES31AEP,
    kSectionGLES31,
    kSectionGLES3,
    kSectionGLES,
    kSectionGL3x,
    kSectionGL2x,          // created like GL3x; the usability test does not know it
    kSectionGL4x,
    kSectionForeign,       // other APIs: never usable, creates nothing
    kSectionAGAL,          // creates nothing; the usability test does not know it
    kSectionMetal,
    kSectionARB,           // never usable; creation does not know it
};

struct SectionMarkerRow
{
    // Unfilled entries are null and the search skips them. The markers of one row share one
    // length.
    const char* markers[10];
    size_t length; // the marker bytes compared, a plain prefix compare
    SectionKind kind;
};

// Walked in order, first match decides: longer GLES markers come before the shorter ones they
// begin with.
const SectionMarkerRow kSectionMarkers[] = {
    {{"!!GLSL"}, 6, kSectionGLSL},
    {{"!!GLES31AEP"}, 11, kSectionGLES31AEP},
    {{"!!GLES31"}, 8, kSectionGLES31},
    {{"!!GLES3"}, 7, kSectionGLES3},
    {{"!!GLES"}, 6, kSectionGLES},
    {{"!!GL3x"}, 6, kSectionGL3x},
    {{"!!GL2x"}, 6, kSectionGL2x},
    {{"!!GL4x"}, 6, kSectionGL4x},
    {{"vs_2_0", "vs_3_0", "ps_2_0", "ps_3_0"}, 6, kSectionForeign},
    {{"vs_4_0_level_9", "ps_4_0_level_9"}, 14, kSectionForeign},
    {{"vs_dx11", "ps_dx11"}, 7, kSectionForeign},
    {{"vs_4_0", "vs_5_0", "ps_4_0", "ps_5_0", "gs_4_0", "gs_5_0", "hs_5_0", "ds_5_0", "vs_360", "ps_360"}, 6, kSectionForeign},
    {{"sce_vp_rsx", "sce_fp_rsx", "sce_vp_psm", "sce_fp_psm"}, 10, kSectionForeign},
    {{"sce_vp_psp2", "sce_fp_psp2"}, 11, kSectionForeign},
    {{"agal_vs", "agal_ps"}, 7, kSectionAGAL},
    {{"sce_vs", "sce_ps", "sce_hs", "sce_ds", "sce_gs"}, 6, kSectionForeign},
    {{"metal_vs", "metal_fs"}, 8, kSectionMetal},
    {{"!!ARBvp1.0", "!!ARBfp1.0"}, 10, kSectionARB},
    {{"3.0-!!ARBvp1.0", "3.0-!!ARBfp1.0"}, 14, kSectionARB},
};
static_assert(sizeof(kSectionMarkers) / sizeof(kSectionMarkers[0]) == 19, "the marker table has 19 rows");

const SectionMarkerRow* FindSectionMarker(std::string_view text)
{
    for (const SectionMarkerRow& row : kSectionMarkers)
    {
        // Keeps memcmp from reading past the end of a short text. A text of just "!!GLES3" has 7
        // bytes, so the 11 and 8 byte GLES rows are passed over and the 7 byte row matches.
        if (text.size() < row.length)
            continue;
        for (const char* marker : row.markers)
            if (marker != nullptr && std::memcmp(text.data(), marker, row.length) == 0)
                return &row;
    }
    return nullptr;
}

bool IsOpenGLFamily(int renderer)
{
    return renderer == kGfxRendererOpenGLES20 || renderer == kGfxRendererOpenGLES3x || renderer == kGfxRendererOpenGLCore;
}

// Without a device nothing API-specific can run: it answers like the no-API renderer.
int RendererOf(const GfxDevice* device)
{
    return device != nullptr ? static_cast<int>(device->GetRenderer()) : static_cast<int>(kGfxRendererNone);
}

// Whether the device level can run a GLES or desktop GL section, for the sections both the usability
// test and creation agree on.
bool IsGLSectionUsable(SectionKind kind, const GraphicsCapsGLES& gles)
{
    // Level 3 runs the GLES31 and GLES3 sections but not GLES31AEP, which needs 4 or 5; level 12
    // runs GL3x, GL2x and GL4x. The compatibility flags admit the ES sections at other levels.
    // Plain GLES gives false here, as both callers decide it themselves.
    const int level = gles.level;
    switch (kind)
    {
    case kSectionGLES31AEP: return level == 4 || level == 5 || gles.hasES31Compatibility;
    case kSectionGLES31: return (level >= 3 && level <= 5) || gles.hasES31Compatibility;
    case kSectionGLES3: return (level >= 2 && level <= 5) || gles.hasES3Compatibility;
    case kSectionGL3x:
    case kSectionGL2x: return level >= 7;
    case kSectionGL4x: return level >= 12;
    default: return false;
    }
}

// Null until a setter installs a creator; until then RunCreator logs an error and returns null.
GpuProgramSourceCreator g_GlslCreator = nullptr;
GpuProgramSourceCreator g_MetalCreator = nullptr;

GpuProgram* RunCreator(GpuProgramSourceCreator creator, const char* api, std::string_view source, GpuProgramCreationRecord& output)
{
    if (creator == nullptr)
    {
        // A usable section with nobody to build it must not look like an unsupported one.
        ErrorString(FormatToString("GpuProgram creation error: no %s program constructor is installed", api));
        return nullptr;
    }
    return creator(source, output);
}

void ReportUnknownSection(std::string_view text)
{
    // Compares the whole text, not a prefix: "!!error" followed by anything else gets the general
    // warning below.
    if (text == "!!error")
    {
        LogPrintf("Shader had programs with errors, disabling subshader\n");
        return;
    }
    if (text.empty())
    {
        ReportMessage("GpuProgram creation error: empty shader string", 0, "", __LINE__, kLogModeWarning, 0);
        return;
    }
    // substr stops at the end of a shorter text, and the copy supplies the terminating null that
    // %s needs and a string_view does not promise.
    const std::string start(text.substr(0, 10));
    const std::string message = FormatToString(
        "Failed to create a shader variant (starts with '%s'). You probably have precompiled shader asset from an old Quarn version.",
        start.c_str());
    ReportMessage(message.c_str(), 0, "", __LINE__, kLogModeWarning, 0);
}
} // namespace

void SetGlslGpuProgramCreator(GpuProgramSourceCreator creator) { g_GlslCreator = creator; }
void SetMetalGpuProgramCreator(GpuProgramSourceCreator creator) { g_MetalCreator = creator; }

// Returns 1 for a section that is known to be unusable and 0 otherwise. Having no device, a null
// text or an unknown marker also gives 0, so 0 does not promise that creation will succeed.
int IsProgramSectionUnsupported(const char* text)
{
    const int renderer = RendererOf(GetGfxDevicePtr());
    // The null test has to come before the marker lookup, which builds a string_view from the
    // pointer.
    if (renderer == kGfxRendererNone || text == nullptr)
        return 0;
    const SectionMarkerRow* row = FindSectionMarker(text);
    if (row == nullptr)
        return 0;
    const GraphicsCapsGLES& gles = GetGraphicsCaps().gles;
    switch (row->kind)
    {
    case kSectionGLSL:
    case kSectionForeign:
    case kSectionARB: return 1;
    case kSectionGL2x:
    case kSectionAGAL: return 0;
    case kSectionMetal: return renderer == kGfxRendererMetal ? 0 : 1;
    case kSectionGLES:
        // This test ignores the ES 2.0 compatibility flag: a desktop device takes the ES 3 sections.
        return IsOpenGLFamily(renderer) && gles.level == 1 ? 0 : 1;
    default: return IsOpenGLFamily(renderer) && IsGLSectionUsable(row->kind, gles) ? 0 : 1;
    }
}

// Goes by the executing device, whereas the usability test asks GetGfxDevicePtr. A known section
// that does not suit the renderer or level returns null without a message; an unknown or ARB
// marker, or a creator that is not installed, is reported first.
GpuProgram* CreateGpuProgramFromSource(std::string_view text, GpuProgramCreationRecord& output)
{
    const int renderer = RendererOf(GetExecutingGfxDevicePtr());
    const SectionMarkerRow* row = FindSectionMarker(text);
    if (row == nullptr || row->kind == kSectionARB)
    {
        ReportUnknownSection(text);
        return nullptr;
    }

    const GraphicsCapsGLES& gles = GetGraphicsCaps().gles;
    switch (row->kind)
    {
    case kSectionGLSL:
    case kSectionForeign:
    case kSectionAGAL: return nullptr;
    case kSectionMetal:
        if (renderer != kGfxRendererMetal)
            return nullptr;
        // Metal source is passed on with its marker, while the GL sections have theirs cut off by
        // row->length.
        return RunCreator(g_MetalCreator, "Metal", text, output);
    case kSectionGLES:
        if (!IsOpenGLFamily(renderer) || !(gles.level == 1 || gles.hasES2Compatibility))
            return nullptr;
        return RunCreator(g_GlslCreator, "GLSL", text.substr(row->length), output);
    default:
        if (!IsOpenGLFamily(renderer) || !IsGLSectionUsable(row->kind, gles))
            return nullptr;
        return RunCreator(g_GlslCreator, "GLSL", text.substr(row->length), output);
    }
}

namespace
{
bool IsDefineSeparator(char c)
{
    return c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == ' ';
}
} // namespace

// Returns the joined bodies of the blocks opened by "#ifdef name" and puts the remaining text in
// rest, if given. For name X, "a\n#ifdef X\nb\n#endif\nc" returns "\nb\n" and leaves "a\nc". The
// text must not view the string behind rest, which is cleared before the text is read.
std::string ExtractDefineBlocks(const char* name, std::string_view text, std::string* rest)
{
    const std::string tag = std::string("#ifdef ") + (name != nullptr ? name : "");
    if (rest != nullptr)
        rest->clear();
    std::string result;
    bool found = false;
    size_t lastEndif = 0; // position of the '#' of the last closing #endif
    size_t search = 0;
    for (;;)
    {
        const size_t open = text.find(tag, search);
        if (open == std::string_view::npos)
            break;
        const size_t bodyStart = open + tag.size();
        // The name has to end here, so looking for FOO does not open a block at "#ifdef FOOBAR".
        if (bodyStart >= text.size() || !IsDefineSeparator(text[bodyStart]))
        {
            search = bodyStart;
            continue;
        }

        int depth = 1;
        size_t cursor = bodyStart;
        size_t endif = std::string_view::npos;
        while (depth > 0)
        {
            endif = text.find("#endif", cursor);
            if (endif == std::string_view::npos)
                break;
            // "#if" also finds #ifdef and #ifndef but not #endif. An opener ahead of the next
            // #endif deepens the nesting, so a block with one inner #if goes through depths 1, 2,
            // 1, 0 and ends at its own #endif.
            const size_t nestedIf = text.find("#if", cursor);
            if (nestedIf != std::string_view::npos && nestedIf < endif)
            {
                ++depth;
                cursor = nestedIf + 1;
            }
            else
            {
                --depth;
                cursor = endif + 1;
            }
        }
        if (endif == std::string_view::npos)
            break; // an unterminated block is left where it is

        // The body is copied as it stands, including the separator after the name and any nested
        // directives.
        result.append(text.substr(bodyStart, endif - bodyStart));
        if (rest != nullptr)
        {
            // Between blocks the character after the previous #endif (its line break) is dropped.
            const size_t from = found ? lastEndif + 7 : 0;
            // "#endif" is 6 characters and the seventh is dropped, so from can equal or pass open
            // when blocks stand close together; nothing lies between them then.
            if (from < open)
                rest->append(text.substr(from, open - from));
        }
        found = true;
        lastEndif = endif;
        search = endif + 1;
    }

    if (rest != nullptr)
    {
        // A matched body holds at least its separator, so an empty result means that no block was
        // found and rest gets the whole text. Otherwise the tail is added, and the size test keeps
        // substr from throwing when the last #endif ends the text.
        if (result.empty())
            rest->assign(text);
        else if (found && lastEndif + 7 < text.size())
            rest->append(text.substr(lastEndif + 7));
    }
    return result;
}
