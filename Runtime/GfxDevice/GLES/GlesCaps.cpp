/*
 * Works out what the GL context can do and writes it into GraphicsCaps and its GLES part, which
 * the GL wrapper and the device then consult. The device level decides most answers: features that
 * are core at a level are taken as present, and others are looked up by extension name or driver
 * limit. DetectGraphicsCapsGLES runs the steps in a fixed order, because later answers build on
 * earlier ones such as the GPU family, 3D texture support and the sample limit. Detection can also
 * clear multisample entry points in the GlesApi, so it must run before code that tests those
 * pointers.
 */
#include "Runtime/GfxDevice/GLES/GlesCaps.h"

#include <algorithm>
#include <bit>
#include <string>
#include <vector>

#include "Platform/Shell/SystemInfo.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringHelpers.h"
#include "Runtime/GfxDevice/GLES/GlesApi.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

namespace
{
// Points into the GraphicsCaps given to the last detection and owns nothing, so that object must
// outlive its users. Null until detection has started.
GraphicsCapsGLES* g_GraphicsCapsGLES = nullptr;

// Levels 7 to 15 are desktop GL and 2 to 5 are ES 3.x, with compute-capable ES from 3 up. Level 1
// is ES 2. A level outside these ranges, such as 6, mostly falls through to the most cautious
// answer.
bool IsDesktop(int level) { return level >= 7 && level <= 15; }
bool IsES3(int level) { return level >= 2 && level <= 5; }
bool IsES31(int level) { return level >= 3 && level <= 5; }

// Returns 0 when the entry point is missing, and also when the driver rejects the name, since a
// failed GL query leaves the value untouched. Callers that need a usable minimum clamp the result.
int GetLimit(const GlesApi& api, GLenum name)
{
    GLint value = 0;
    if (api.gl.GetIntegerv != nullptr)
        api.gl.GetIntegerv(name, &value);
    return value;
}

bool Contains(const std::string& text, const char* word) { return text.find(word) != std::string::npos; }

// The extension list as lines of whole names, each at most as long as a printed piece of a long text
// (1023 characters), so that printing it cuts no name in two. Each line starts as the list does (the
// list of a version 3 context has a space before every name).
std::string GlesCapsExtensionLines(const std::string& names)
{
    constexpr size_t kLongestLine = 1023;
    // Remembers whether the list opens with a space, so that each output line can open the same
    // way.
    const std::string lead = !names.empty() && names[0] == ' ' ? " " : "";
    std::string lines;
    std::string line;
    size_t at = 0;
    while (at < names.size())
    {
        const size_t begin = names.find_first_not_of(' ', at);
        if (begin == std::string::npos)
            break;
        // The last name has no space after it; find then returns npos, and the minimum turns that
        // into the end of the list.
        const size_t end = std::min(names.find(' ', begin), names.size());
        const size_t length = end - begin;
        // The 1 is the separating space. A line of 1000 characters still takes a name of 22,
        // giving 1023, while a name of 23 starts a new line. An empty line accepts a name of any
        // length, so an overlong name is kept whole.
        if (!line.empty() && line.size() + 1 + length > kLongestLine)
        {
            lines += line + '\n';
            line.clear();
        }
        line += line.empty() ? lead : std::string(" ");
        line.append(names, begin, length);
        at = end;
    }
    // The last line is added without a line break, and an empty list gives an empty text.
    return lines + line;
}

// Collects the multisampling routes on offer and settles which enum to ask for the sample limit.
// The checks run in order and a later match replaces the enum of an earlier one, so moving them
// changes which limit is read.
void DetectMultisampling(GlesApi& api, GraphicsCaps& caps, int level)
{
    GraphicsCapsGLES& gles = caps.gles;
    gles.multisampleQueryEnum = GL_MAX_SAMPLES;
    if (api.HasExtension("GL_ARB_texture_multisample"))
    {
        gles.hasMultisampleTextures = true;
        gles.multisampleQueryEnum = GL_MAX_COLOR_TEXTURE_SAMPLES;
    }
    // The extension is usable only with both entry points. If one is missing both are cleared, so
    // code that tests a pointer, such as CreateRenderbuffer, sees no support. Clearing the storage
    // function also makes the two checks below fail.
    if (api.HasExtension("GL_APPLE_framebuffer_multisample"))
    {
        if (api.gl.RenderbufferStorageMultisample != nullptr && api.gl.ResolveMultisampleFramebufferAPPLE != nullptr)
        {
            gles.hasAppleMultisample = true;
            gles.multisampleQueryEnum = GL_MAX_SAMPLES;
        }
        else
        {
            api.gl.RenderbufferStorageMultisample = nullptr;
            api.gl.ResolveMultisampleFramebufferAPPLE = nullptr;
        }
    }
    // The blit extension is required too, because this route resolves its samples through a
    // framebuffer blit.
    if (api.HasExtension("GL_NV_framebuffer_multisample") && api.HasExtension("GL_NV_framebuffer_blit") &&
        api.gl.RenderbufferStorageMultisample != nullptr)
    {
        gles.hasNVMultisample = true;
        gles.multisampleQueryEnum = GL_MAX_SAMPLES;
    }
    const bool img = api.HasExtension("GL_IMG_multisampled_render_to_texture");
    if (img || api.HasExtension("GL_EXT_multisampled_render_to_texture"))
    {
        if (api.gl.RenderbufferStorageMultisample != nullptr && api.gl.FramebufferTexture2DMultisampleEXT != nullptr)
        {
            gles.hasMultisampledRenderToTexture = true;
            // The IMG extension has its own enum for the limit, and it wins when both variants are
            // listed.
            gles.multisampleQueryEnum = img ? GL_MAX_SAMPLES_IMG : GL_MAX_SAMPLES;
        }
        else
        {
            api.gl.RenderbufferStorageMultisample = nullptr;
            api.gl.FramebufferTexture2DMultisampleEXT = nullptr;
        }
    }
    caps.hasMultisampleRenderToTexture = gles.hasMultisampledRenderToTexture;

    // Multisampled renderbuffers are core in desktop GL and ES 3, so only ES 2 depends on the
    // routes found above.
    if (IsDesktop(level) || IsES3(level))
        caps.hasMultisample = true;
    else if (level == 1)
        caps.hasMultisample = gles.hasAppleMultisample || gles.hasMultisampledRenderToTexture || gles.hasNVMultisample;
    else
        caps.hasMultisample = false;
    // Without multisampling the limit is 1 and the driver is not asked, as it may not know the
    // enum.
    gles.maxSamples = caps.hasMultisample ? GetLimit(api, gles.multisampleQueryEnum) : 1;
}
} // namespace

GraphicsCapsGLES* GetGraphicsCapsGLES() { return g_GraphicsCapsGLES; }

// Maps the device level to a shader capability number: levels 3 to 5 and 12 to 15 give 50, levels
// 2 and 7 to 11 give 40, and the rest, including ES 2 at level 1, give 30.
int ShaderCapsForLevel(int level)
{
    if (IsES31(level) || (level >= 12 && level <= 15))
        return 50;
    if (level == 2 || (level >= 7 && level <= 11))
        return 40;
    return 30;
}

// Immutable texture storage is core from ES 3.0; ES 2 and desktop levels need their extension. The
// level comes from the GlesApi here, so it has to agree with the one passed to
// DetectGraphicsCapsGLES.
bool HasTextureStorage(const GlesApi& api)
{
    const int level = api.GetDeviceLevel();
    if (IsES3(level))
        return true;
    if (level == 1)
        return api.HasExtension("GL_EXT_texture_storage");
    if (IsDesktop(level))
        return api.HasExtension("GL_ARB_texture_storage");
    return false;
}

// Reads isAdreno, so the renderer string must have been examined first. On ES 2 an Adreno also has
// to list the depth cube map extension before depth-stencil textures are reported.
bool HasDepthStencilTextures(const GlesApi& api, const GraphicsCaps& caps)
{
    if (api.GetDeviceLevel() != 1)
        return true;
    if (!api.HasExtension("GL_OES_packed_depth_stencil"))
        return false;
    return !caps.gles.isAdreno || api.HasExtension("GL_OES_depth_texture_cube_map");
}

// Fills the whole capability record for one context, which must be current because strings, limits
// and framebuffer bits are read from it. Some fields are written only at certain levels and
// otherwise keep the value they came in with.
void DetectGraphicsCapsGLES(GlesApi& api, GraphicsCaps& caps, int level)
{
    GraphicsCapsGLES& gles = caps.gles;
    g_GraphicsCapsGLES = &gles;
    const int version = api.GetVersion();
    // The version is one number with the minor digit last, so 31 splits into 3 and 1.
    gles.glMajorVersion = version / 10;
    gles.glMinorVersion = version % 10;

    caps.shaderFeatureBits = 4;
    gles.level = level;
    caps.shaderCaps = ShaderCapsForLevel(level);
    // RGBM vertex lightmaps only on the desktop levels; the ES levels draw the plain lightmap passes.
    caps.vertexLitRGBMCapable = IsDesktop(level);
    caps.vendorID = 0;
    caps.rendererID = 0;

    caps.rendererString = api.GetString(1);
    caps.vendorString = api.GetString(0);
    caps.versionString = api.GetString(2);
    caps.driverVersionString = "n/a";

    // "OpenGL ES <major>.<minor> <driver text>": the fourth piece keeps its blanks.
    std::vector<std::string> parts;
    SplitStringLimited(caps.versionString, ' ', parts, 4);
    gles.esMajorVersion = 0;
    // A desktop version string does not match, so the ES version stays 0 and the driver version
    // stays "n/a".
    if (parts.size() >= 3 && parts[0] == "OpenGL" && parts[1] == "ES")
    {
        // Parsing stops at the dot: "3.2" gives 3.
        gles.esMajorVersion = std::atoi(parts[2].c_str());
        if (parts.size() >= 4)
            caps.driverVersionString = parts[3];
    }
    // A string such as "4.5 driver" becomes "OpenGL 4.5 driver"; one whose first word is already
    // "OpenGL" is kept as it is.
    caps.fullVersionString =
        !parts.empty() && parts[0] == "OpenGL" ? caps.versionString : "OpenGL " + caps.versionString;

    // The bits come from the framebuffer bound right now. Exactly 5, 6 and 5 colour bits select
    // format 4, and other layouts select 0.
    const GlesFramebufferInfo framebuffer = api.GetFramebufferInfo();
    gles.defaultRenderTextureFormat =
        framebuffer.redBits == 5 && framebuffer.greenBits == 6 && framebuffer.blueBits == 5 ? 4 : 0;

    const std::string& renderer = caps.rendererString;
    const bool namesPowerVR = Contains(renderer, "PowerVR");
    gles.isPowerVR = namesPowerVR;
    // Only a renderer that names itself PowerVR removes hidden surfaces before shading, whatever family
    // the platform forces below; the forward loop then leaves opaque objects unsorted by distance.
    caps.hiddenSurfaceRemovalGPU = namesPowerVR;
    gles.isMali = Contains(renderer, "Mali");
    gles.isAdreno = Contains(renderer, "Adreno");
    gles.isTegra = Contains(renderer, "Tegra");
    gles.isIntel = Contains(renderer, "Intel");
    gles.isAMD = Contains(renderer, "AMD") || Contains(renderer, "ATI");
    gles.isVivante = Contains(renderer, "Vivante");
    caps.isTileBasedGpu = gles.isPowerVR || gles.isAdreno || gles.isMali || gles.isVivante;
    caps.isPowerVRGpu = gles.isPowerVR;
    // Has to be computed before isPowerVR is forced below; otherwise an ES 2 device of another
    // family would count as well.
    gles.isES2PowerVROrMali = gles.esMajorVersion == 2 && (gles.isPowerVR || gles.isMali);
    // The platform's GPUs are all of one tile-based family, whatever the renderer string says.
    gles.isPowerVR = true;
    caps.isTileBasedGpu = true;
    caps.isPowerVRGpu = true;
    gles.adrenoQuirks = gles.isAdreno;
    // With isPowerVR forced, both combined flags come out true on every renderer. isMali and
    // isAdreno still reflect the renderer string, so use those to tell the families apart.
    gles.isPowerVROrMali = gles.isPowerVR || gles.isMali;
    gles.isPowerVROrAdreno = gles.isPowerVR || gles.isAdreno;
    gles.hasMipLevelRenderTargets = true;

    // Estimates video memory as a quarter of system memory rounded up to a power of two: 3000 MB
    // becomes 4096 and reports 1024. A negative or zero reading is raised to 1, so the estimate is
    // never 0.
    const unsigned physicalMB = static_cast<unsigned>(std::max(PhysicalMemoryMB(), 0));
    caps.videoMemoryMB = static_cast<float>(std::bit_ceil(std::max(physicalMB, 1u))) / 4.0f;

    gles.hasDebugOutput = false;
    gles.enableDebugOutput = false;
    gles.hasDebugLabel = api.HasExtension("GL_EXT_debug_label");
    gles.hasAlphaTestQCOM = api.HasExtension("GL_QCOM_alpha_test");
    gles.hasDepthNonlinearNV = api.HasExtension("GL_NV_depth_nonlinear");
    gles.hasCoverageSampleNV = api.HasExtension("GL_NV_coverage_sample");

    // Compute is core from ES 3.1. Desktop levels must list image access and storage buffers as
    // well, since all three are required here.
    if (IsES31(level))
        caps.hasComputeShaders = true;
    else if (IsDesktop(level))
        caps.hasComputeShaders = api.HasExtension("GL_ARB_compute_shader") && api.HasExtension("GL_ARB_shader_image_load_store") &&
                                 api.HasExtension("GL_ARB_shader_storage_buffer_object");
    else
        caps.hasComputeShaders = false;
    // The limits are asked for only with compute support, and each is capped at 24 even where the
    // driver offers more.
    if (caps.hasComputeShaders)
    {
        gles.maxShaderStorageBindings = std::min(GetLimit(api, GL_MAX_SHADER_STORAGE_BUFFER_BINDINGS), 24);
        gles.maxAtomicCounterBindings = std::min(GetLimit(api, GL_MAX_ATOMIC_COUNTER_BUFFER_BINDINGS), 24);
    }

    gles.hasDrawIndirect = IsES31(level) ? true : IsDesktop(level) ? api.HasExtension("GL_ARB_draw_indirect") : false;
    // There is no final branch, so outside the desktop and ES levels the flag keeps its earlier
    // value. The multi-draw flag below works the same way.
    if (IsDesktop(level))
        gles.hasDrawBaseVertex = true;
    else if (level >= 1 && level <= 5)
        gles.hasDrawBaseVertex =
            api.HasExtension("GL_EXT_draw_elements_base_vertex") || api.HasExtension("GL_OES_draw_elements_base_vertex");
    if (IsDesktop(level))
        gles.hasMultiDrawIndirect = api.HasExtension("GL_ARB_multi_draw_indirect");
    else if (level >= 1 && level <= 5)
        gles.hasMultiDrawIndirect = api.HasExtension("GL_EXT_multi_draw_indirect");
    if (IsDesktop(level) || IsES3(level))
        caps.hasInstancing = true;
    else if (level == 1)
        caps.hasInstancing = api.HasExtension("GL_NV_draw_instanced") || api.HasExtension("GL_EXT_draw_instanced");
    else
        caps.hasInstancing = false;

    LogPrintf("Renderer: %s\n", caps.rendererString.c_str());
    LogPrintf("Vendor:   %s\n", caps.vendorString.c_str());
    LogPrintf("Version:  %s\n", caps.versionString.c_str());
    LogPrintf("GLES:     %d\n", gles.esMajorVersion);
    const std::string extensions = api.GetExtensionString();
    if (extensions.empty())
        LogPrintf("glGetString(GL_EXTENSIONS) - failure\n");
    else
        PrintLongText(GlesCapsExtensionLines(extensions).c_str());

    // Sets hasMultisample and maxSamples, which the sample masks at the end depend on.
    DetectMultisampling(api, caps, level);
    api.HasExtension("GL_ARB_multisample");

    // The ES 2 extension's half-float token has a different value from the core one, so vertex and
    // texture code has to take the type from here.
    gles.halfFloatType = level == 1 ? GL_HALF_FLOAT_OES : GL_HALF_FLOAT;
    // ETC2 decoders also read ETC1 data, so where ETC2 is core the same textures can be uploaded
    // under its format.
    gles.etcFormat = level == 1 ? GL_ETC1_RGB8_OES : GL_COMPRESSED_RGB8_ETC2;
    // ES 2 wants the internal format of an upload to equal its unsized format, hence the unsized
    // sRGB names at level 1.
    gles.srgbAlphaFormat = level == 1 ? GL_SRGB_ALPHA_EXT : GL_SRGB8_ALPHA8;
    gles.srgbFormat = level == 1 ? GL_SRGB_EXT : GL_SRGB8;
    gles.hasSRGB = (IsDesktop(level) || IsES3(level)) ? true : level == 1 ? api.HasExtension("GL_EXT_sRGB") : false;
    gles.hasSRGBDecode = api.HasExtension("GL_EXT_texture_sRGB_decode");
    gles.hasNVsRGBFormats = api.HasExtension("GL_NV_sRGB_formats");
    gles.hasPVRTCsRGB = api.HasExtension("GL_EXT_pvrtc_sRGB");
    // BlitFramebuffer needs both flags before it touches the framebuffer sRGB switch, so with
    // these values it leaves the switch alone.
    caps.srgbBlitFlags[0] = false;
    caps.srgbBlitFlags[1] = false;
    caps.hasMipLevelBias = level == 1 ? api.HasExtension("GL_EXT_texture_lod_bias") : true;
    caps.hasMipMaxLevel = level == 1 ? api.HasExtension("GL_APPLE_texture_max_level") : true;
    gles.aboveES2 = level != 1;
    // 2 stands for full support. Plain ES 2 accepts sizes that are not powers of two only with
    // clamped edges and no mips, and gets 1.
    if (level == 1)
        caps.npotSupport = api.HasExtension("GL_OES_texture_npot") || api.HasExtension("GL_ARB_texture_non_power_of_two") ? 2 : 1;
    else
        caps.npotSupport = 2;
    gles.hasTextureStorage = HasTextureStorage(api);
    // At level 1 this copies the texture storage answer, so the line above must run first.
    gles.hasSizedAlphaLuminance = IsDesktop(level) ? true : level == 1 ? gles.hasTextureStorage : false;
    caps.has3DTextures = level == 1 ? api.HasExtension("GL_OES_texture_3D") : true;
    gles.useSizedInternalFormats = level != 1;
    gles.hasHalfFloatLinearFilter = level == 1 ? api.HasExtension("GL_OES_texture_half_float_linear") : true;
    gles.isDesktopLevel = IsDesktop(level);
    gles.hasSeamlessCubemaps = IsDesktop(level);
    gles.hasStencilTexturing = IsES31(level) ? true : IsDesktop(level) ? api.HasExtension("GL_ARB_stencil_texturing") : false;
    gles.hasSamplerObjects = IsDesktop(level) ? api.HasExtension("GL_ARB_sampler_objects") : IsES3(level);

    // Keeps the count between 1 and 32: a driver reporting 96 gives 32, and a failed query, which
    // reads as 0, gives 1. DeleteTexture uses this count to decide which units to unbind from.
    caps.maxTextureUnits = std::clamp(GetLimit(api, GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS), 1, 32);
    caps.maxTextureCoords = caps.maxTextureUnits;
    caps.maxTextureBindings = caps.maxTextureUnits;
    caps.maxTextureSize = GetLimit(api, GL_MAX_TEXTURE_SIZE);
    caps.maxCubeMapSize = GetLimit(api, GL_MAX_CUBE_MAP_TEXTURE_SIZE);
    caps.hasAnisoFilter =
        api.HasExtension("GL_EXT_texture_filter_anisotropic") || api.HasExtension("WEBKIT_EXT_texture_filter_anisotropic");
    // The limit is asked for only when the extension is present; 1 means no anisotropy.
    // SetTextureSamplerParams caps its requests with this value.
    caps.maxAnisoLevel = caps.hasAnisoFilter ? GetLimit(api, GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT) : 1;
    gles.maxVertexTextureUnits = GetLimit(api, GL_MAX_VERTEX_TEXTURE_IMAGE_UNITS);

    caps.hasRenderTextures = true;
    caps.imageEffectCount = 1;
    caps.hasRenderTextureMips = true;
    caps.hasRenderToCubemap = true;
    // Combines two earlier answers, so both the compute and the 3D texture checks have to come
    // before it.
    caps.hasRenderTo3DTexture = caps.has3DTextures && caps.hasComputeShaders;
    caps.hasDepthStencilTextures = HasDepthStencilTextures(api, caps);
    caps.hasDepthStencilTextures2 = caps.hasDepthStencilTextures;
    caps.hasPackedDepthStencil = level == 1 ? api.HasExtension("GL_OES_packed_depth_stencil") : true;
    caps.hasPackedDepthStencil2 = caps.hasPackedDepthStencil;

    if (IsES3(level))
        gles.hasInvalidateFramebuffer = true;
    else if (level == 1)
        gles.hasInvalidateFramebuffer = api.HasExtension("GL_EXT_discard_framebuffer");
    else if (IsDesktop(level))
        gles.hasInvalidateFramebuffer = api.HasExtension("GL_ARB_invalidate_subdata");
    else
        gles.hasInvalidateFramebuffer = false;
    // Tile-based GPUs pay for loading a target's old contents into their tiles: contents that are not
    // needed are invalidated instead. Clearing in place of a load is left to drivers that ask for it.
    gles.useLoadActions = caps.isTileBasedGpu;
    // The tile-based flag was forced on above, so in effect this follows whether the driver can
    // invalidate a framebuffer.
    gles.invalidateOnLoad = gles.useLoadActions && gles.hasInvalidateFramebuffer;
    gles.clearOnLoad = false;
    // ResolveFramebuffer picks its path by this flag: the general blit when set, otherwise the
    // Apple resolve if there is one.
    gles.hasBlitFramebuffer = level == 1 ? api.HasExtension("GL_NV_framebuffer_blit") : true;
    // Lets BlitFramebuffer scale a multisampled source in one blit. Without it the source is first
    // resolved into the intermediate framebuffer.
    gles.hasBlitScaledMultisample = api.HasExtension("GL_EXT_framebuffer_multisample_blit_scaled");
    gles.desktopDepthStencilQuirk =
        IsDesktop(level) && (!api.HasExtension("GL_ARB_ES2_compatibility") || gles.isIntel || gles.isAMD);
    // On ES 2 the two NV extensions count only together: one allows several draw buffers, the
    // other supplies the extra attachment points.
    gles.hasMultipleRenderTargets =
        level != 1 || api.HasExtension("WEBGL_draw_buffers") ||
        (api.HasExtension("GL_NV_draw_buffers") && api.HasExtension("GL_NV_fbo_color_attachments"));
    gles.hasReadBuffer = level == 1 ? api.HasExtension("GL_NV_read_buffer") : true;
    gles.hasDepth24 = level == 1 ? api.HasExtension("GL_OES_depth24") : true;
    caps.isAboveES2 = level != 1;
    // The driver is not asked without multiple targets, as plain ES 2 does not know the enum. The
    // result lies between 1 and 8: 0 gives 1, 4 stays 4 and 16 gives 8. CheckFramebufferStatus
    // walks this many colour attachments.
    const int attachments = gles.hasMultipleRenderTargets ? GetLimit(api, GL_MAX_COLOR_ATTACHMENTS) : 0;
    caps.maxMRTs = attachments >= 1 ? std::min(attachments, 8) : 1;
    caps.npotRenderTextureSupport = caps.npotSupport;
    caps.isGLES20 = level == 1;
    caps.usesDesktopGL = IsDesktop(level);
    // Plain ES 2 has a single framebuffer binding. CheckFramebufferStatus uses this flag to choose
    // a target the context accepts.
    gles.hasSeparateReadDrawFramebuffers =
        level != 1 || api.HasExtension("GL_NV_framebuffer_blit") || api.HasExtension("GL_APPLE_framebuffer_multisample");
    caps.maxRenderTextureSize = GetLimit(api, GL_MAX_RENDERBUFFER_SIZE);

    const bool desktopOrES3 = IsDesktop(level) || IsES3(level);
    // Mapping is reported from ES 3 and desktop on; ES 2 has a separate extension for whole-buffer
    // and for range mapping, so the two flags can differ there.
    gles.hasMapBuffer = desktopOrES3 ? true : level == 1 ? api.HasExtension("GL_OES_mapbuffer") : false;
    gles.hasMapBufferRange = desktopOrES3 ? true : level == 1 ? api.HasExtension("GL_EXT_map_buffer_range") : false;
    gles.hasCopyBuffer = desktopOrES3;
    caps.hasHalfFloatVertices = level == 1 ? api.HasExtension("GL_OES_vertex_half_float") : true;
    // The attribute set-up passes byte channels to GL unnormalised: signed-normalised channels are
    // converted to floats by the mesh code. GL ES draws no quad lists, and no device of this engine
    // asks compressed textures for power-of-two sides.
    caps.hasSNorm8Vertices = false;
    caps.hasNativeQuads = false;
    caps.compressedNeedsPowerOfTwo = false;
    // The constant streams read as a (0, 0, 1) normal, a white colour and a (1, 0, 0) tangent.
    caps.defaultVertexChannels = (1u << kShaderChannelNormal) | (1u << kShaderChannelColor) | (1u << kShaderChannelTangent);
    // ES 3.0, level 2, is left out here although the API has vertex arrays.
    gles.useVertexArrayObjects = IsES31(level) || IsDesktop(level);
    // DeleteBuffer consults this flag and the query-buffer flag to decide which extra targets to
    // unbind, so they must not claim a target the context lacks.
    gles.hasIndirectParameters = level == 15 && api.HasExtension("GL_ARB_indirect_parameters");
    if (level == 15)
        gles.hasQueryBufferObject = api.HasExtension("GL_ARB_query_buffer_object") || api.HasExtension("GL_AMD_query_buffer_object");
    else
        gles.hasQueryBufferObject = level == 13 || level == 14;
    gles.hasES2Compatibility = IsDesktop(level) && api.HasExtension("GL_ARB_ES2_compatibility");
    gles.hasES3Compatibility = IsDesktop(level) && api.HasExtension("GL_ARB_ES3_compatibility");
    gles.hasES31Compatibility = IsDesktop(level) && api.HasExtension("GL_ARB_ES3_1_compatibility");

    // On ES 2 high precision is the default only for Tegra and Adreno, judged by the renderer
    // string.
    gles.useHighpDefault = level != 1 || gles.isTegra || gles.isAdreno;
    // A level outside the known ranges gets -1, which is no valid GLSL version.
    if (IsDesktop(level))
        gles.glslVersion = 300;
    else if (IsES31(level))
        gles.glslVersion = 310;
    else if (level == 2)
        gles.glslVersion = 300;
    else if (level == 1)
        gles.glslVersion = 100;
    else
        gles.glslVersion = -1;
    caps.maxLights = 8;
    caps.isES = level >= 1 && level <= 5;

    // Extension names are tested whole, so the compatibility names carry their "GL_" prefix here.
    gles.shaderTargetCount = 0;
    // Appends without a bounds check, so the array needs room for the longest case: a desktop
    // context with both compatibility extensions adds three names. The trailing space is part of
    // each name.
    auto addTarget = [&gles](const char* name) { gles.shaderTargetNames[gles.shaderTargetCount++] = name; };
    if (IsDesktop(level))
    {
        addTarget("glcore ");
        if (api.HasExtension("GL_ARB_ES2_compatibility"))
            addTarget("gles ");
        if (api.HasExtension("GL_ARB_ES3_compatibility"))
            addTarget("gles3 ");
    }
    else if (level == 1)
        addTarget("gles ");
    else if (IsES3(level))
        addTarget("gles3 ");

    // The cache is set up only where program binaries exist. On ES 2 the extension test comes
    // first, so InitProgramBinaryCache is not called without it.
    if (IsES3(level))
        gles.programBinaryCacheEnabled = InitProgramBinaryCache(api);
    else if (level == 1)
        gles.programBinaryCacheEnabled = api.HasExtension("GL_OES_get_program_binary") && InitProgramBinaryCache(api);
    else
        gles.programBinaryCacheEnabled = false;
    gles.hasGeometryShaders = api.HasExtension("GL_ARB_geometry_shader4") || api.HasExtension("GL_EXT_geometry_shader");
    gles.hasTessellationShaders =
        api.HasExtension("GL_ARB_tessellation_shader") || api.HasExtension("GL_EXT_tessellation_shader");
    gles.hasUniformBuffers = level != 1;
    caps.hasGPUSkinning = level != 1;
    // Desktop levels use up to 4 buffers and the other levels above ES 2 just one. ES 2 leaves the
    // field unchanged.
    if (IsDesktop(level))
        gles.maxTransformFeedbackBuffers = std::min(GetLimit(api, GL_MAX_TRANSFORM_FEEDBACK_BUFFERS), 4);
    else if (level != 1)
        gles.maxTransformFeedbackBuffers = 1;
    // Adreno is excluded by its renderer string, which the forced GPU family does not alter.
    gles.allowUniformBufferSkinning = gles.hasUniformBuffers && !gles.isAdreno;

    // ES 2 reports whole vectors and the others single components, so 128 vectors become 512
    // components and both cases share one unit.
    gles.maxVertexUniformComponents = level == 1 ? GetLimit(api, GL_MAX_VERTEX_UNIFORM_VECTORS) * 4
                                                 : GetLimit(api, GL_MAX_VERTEX_UNIFORM_COMPONENTS);
    // ES 2 has no uniform buffers: the binding count is set to 0 and the block size is not asked
    // for.
    if (gles.hasUniformBuffers)
    {
        gles.maxUniformBlockSize = GetLimit(api, GL_MAX_UNIFORM_BLOCK_SIZE);
        gles.maxUniformBufferBindings = std::min(GetLimit(api, GL_MAX_UNIFORM_BUFFER_BINDINGS), 64);
    }
    else
        gles.maxUniformBufferBindings = 0;
    gles.maxVaryingVectors = GetLimit(api, GL_MAX_VARYING_VECTORS);
    // The GL wrapper keeps 11 vertex-attribute records.
    gles.maxVertexAttribs = GetLimit(api, GL_MAX_VERTEX_ATTRIBS);
    // A driver offering 16 is reported as 11, while 8 stays 8. EnableVertexAttribute ignores an
    // index beyond its records, so a higher count here would let attributes go missing without an
    // error.
    if (gles.maxVertexAttribs >= 12)
        gles.maxVertexAttribs = 11;

    caps.hasFullBlendFactors = true;
    caps.hasSeparateAlphaBlend = true;
    caps.hasBlendSubtract = true;
    caps.hasBlendMinMax = level == 1 ? api.HasExtension("GL_EXT_blend_minmax") : true;
    caps.hasBlendAdvanced =
        api.HasExtension("GL_KHR_blend_equation_advanced") || api.HasExtension("GL_NV_blend_equation_advanced");
    caps.hasBlendAdvancedCoherent = api.HasExtension("GL_KHR_blend_equation_advanced_coherent") ||
                                    api.HasExtension("GL_NV_blend_equation_advanced_coherent");
    // ES has no polygon mode, so SetPolygonMode returns early there and wireframe has no effect.
    gles.hasPolygonMode = IsDesktop(level);

    if (IsDesktop(level))
        caps.hasTimerQuery = api.HasExtension("GL_ARB_timer_query");
    else if (level >= 1 && level <= 5)
        caps.hasTimerQuery = api.HasExtension("GL_NV_timer_query") || api.HasExtension("GL_EXT_disjoint_timer_query") ||
                             api.HasExtension("GL_INTEL_timer_query");
    else
        caps.hasTimerQuery = false;
    // Kept apart from hasTimerQuery because this extension can declare its timings invalid after a
    // disruption, and users of the results have to check for that.
    gles.hasDisjointTimerQuery = level >= 1 && level <= 5 && api.HasExtension("GL_EXT_disjoint_timer_query");
    if (level == 15)
        gles.hasInternalFormatQuery = api.HasExtension("GL_ARB_internalformat_query2");
    else
        gles.hasInternalFormatQuery = level >= 12 && level <= 14;

    // Render textures take every sample count up to the driver's maximum, in every format.
    uint32_t sampleMask = 1u << 1;
    // Bit n stands for n samples. A limit of 4 sets bits 1, 2 and 4, so the mask is 2 + 4 + 16 =
    // 22. Without multisampling only bit 1 remains.
    for (int samples = 2; samples <= 8; samples *= 2)
        if (caps.hasMultisample && samples <= gles.maxSamples)
            sampleMask |= 1u << samples;
    // The outer element is taken as a reference to an array, which lets the inner loop write
    // through to the table itself.
    for (uint32_t(&masks)[kGraphicsCapsRenderTextureFormatCount] : caps.renderTextureSampleMasks)
        for (uint32_t& mask : masks)
            mask = sampleMask;
    for (uint32_t& mask : caps.depthBufferSampleMasks)
        mask = sampleMask;
    // Copies an earlier answer, so it has to stay below the line that sets
    // hasHalfFloatLinearFilter.
    caps.hasHalfFloatFilter = gles.hasHalfFloatLinearFilter;
}
