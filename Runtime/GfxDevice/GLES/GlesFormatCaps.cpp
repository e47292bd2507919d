/*
 * Fills the capability record's tables of texture, render-target and random-write formats,
 * together with its depth-texture and shadow flags. The device level decides what is core,
 * extension strings decide the rest, and for many render formats TestRenderTextureFormatGLES has
 * the last word. The extension results gathered first feed both the sampling and the rendering
 * tables, and the depth and shadow flags must be settled before the render table copies them.
 */
#include "Runtime/GfxDevice/GLES/GlesApi.h"
#include "Runtime/GfxDevice/GLES/GlesCaps.h"
#include "Runtime/GfxDevice/GLES/GlesTextureFormats.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

namespace
{
// For features that drivers and browsers expose under different names: one match is enough, and an
// empty list gives false.
bool HasAnyExtensionGLES(const GlesApi& api, std::initializer_list<const char*> names)
{
    for (const char* name : names)
        if (api.HasExtension(name))
            return true;
    return false;
}

bool IsDesktopFormatLevel(int level) { return level >= 7 && level <= 15; }
} // namespace

// Only the entries named here change; the rest keep the caps record's defaults.
void DetectTextureFormatCapsGLES(GlesApi& api, GraphicsCaps& caps)
{
    const int level = api.GetDeviceLevel();
    const bool desktop = IsDesktopFormatLevel(level);
    bool* tex = caps.supportsTextureFormat;
    bool* rt = caps.supportsRenderTextureFormat;

    // Only level 1, OpenGL ES 2, has to prove these three through extensions; every other level is
    // taken to have them.
    const bool rg = level == 1 ? api.HasExtension("GL_EXT_texture_rg") : true;
    const bool floatTextures = level == 1 ? api.HasExtension("GL_OES_texture_float") : true;
    const bool halfTextures = level == 1 ? api.HasExtension("GL_OES_texture_half_float") : true;

    const bool s3tc = HasAnyExtensionGLES(api, {"GL_EXT_texture_compression_s3tc", "WEBGL_compressed_texture_s3tc",
                                                "WEBKIT_WEBGL_compressed_texture_s3tc"});
    const bool pvrtc = HasAnyExtensionGLES(api, {"GL_IMG_texture_compression_pvrtc", "WEBGL_compressed_texture_pvrtc"});
    const bool atc = HasAnyExtensionGLES(api, {"GL_AMD_compressed_ATC_texture", "GL_ATI_texture_compression_atitc",
                                               "WEBGL_compressed_texture_atc"});
    const bool astc = api.HasExtension("GL_KHR_texture_compression_astc_ldr");

    // ETC1, ETC2 and EAC are core in every OpenGL ES 3 version (levels 2 to 5).
    bool etc1 = true, eac = true, etc2 = true;
    // Outside ES 3, GL_ARB_ES3_compatibility brings all three families, ETC1 included because ETC2
    // decoders also read ETC1 data. A level 1 driver with just the ETC1 extension ends with entry
    // 34 true and entries 41 to 47 false.
    if (level < 2 || level > 5)
    {
        eac = api.HasExtension("GL_ARB_ES3_compatibility");
        etc2 = eac;
        etc1 = eac || HasAnyExtensionGLES(api, {"GL_OES_compressed_ETC1_RGB8_texture", "WEBGL_compressed_texture_etc1"});
    }

    if (s3tc)
        tex[10] = tex[11] = tex[12] = true;
    else
    {
        // Without the full S3TC extension each format may still come from one of its own, so a
        // driver offering only GL_EXT_texture_compression_dxt1 gets entry 10 alone.
        tex[10] = HasAnyExtensionGLES(api, {"GL_EXT_texture_compression_dxt1", "GL_ANGLE_texture_compression_dxt1"});
        tex[11] = HasAnyExtensionGLES(api, {"GL_CHROMIUM_texture_compression_dxt3", "GL_ANGLE_texture_compression_dxt3"});
        tex[12] = HasAnyExtensionGLES(api, {"GL_CHROMIUM_texture_compression_dxt5", "GL_ANGLE_texture_compression_dxt5"});
    }
    // Stands for the full extension only; it stays false even when all three entries above were
    // granted one by one.
    caps.hasS3TC = s3tc;

    for (int f = 30; f <= 33; ++f)
        tex[f] = pvrtc;
    tex[35] = tex[36] = atc;
    for (int f = 48; f <= 59; ++f)
        tex[f] = astc;
    tex[45] = tex[46] = tex[47] = etc2;
    for (int f = 41; f <= 44; ++f)
        tex[f] = eac;
    tex[34] = etc1;

    tex[14] = HasAnyExtensionGLES(api, {"GL_APPLE_texture_format_BGRA8888", "GL_EXT_texture_format_BGRA8888",
                                        "GL_IMG_texture_format_BGRA8888"});

    // Level-1 Intel drivers misreport half-float sampling.
    const bool halfUsable = level != 1 || !caps.gles.isIntel;
    // The pairs 15, 16 and 18, 19 need red-green textures as well, while 17 and 20 do not. A level
    // 1 driver with float textures but no GL_EXT_texture_rg gets 20 but neither 18 nor 19.
    tex[15] = tex[16] = rg && halfTextures && halfUsable;
    tex[17] = halfTextures && halfUsable;
    tex[18] = tex[19] = floatTextures && rg;
    tex[20] = floatTextures;

    // Converted on upload (ChooseUploadFormat).
    tex[2] = tex[5] = tex[6] = tex[8] = tex[9] = false;

    caps.gles.hasNVsRGBFormats = api.HasExtension("GL_NV_sRGB_formats");
    caps.gles.hasPVRTCsRGB = api.HasExtension("GL_EXT_pvrtc_sRGB");

    bool shadow = true;
    // Above level 1 both depth textures and comparison sampling are taken as present, so shadow
    // keeps its initial true.
    if (level > 1)
        caps.hasDepthTextures = true;
    else
    {
        caps.hasDepthTextures = HasAnyExtensionGLES(api, {"GL_OES_depth_texture", "GL_GOOGLE_depth_texture", "WEBGL_depth_texture",
                                                          "GL_WEBGL_depth_texture", "GL_ARB_depth_texture"});
        shadow = api.HasExtension("GL_EXT_shadow_samplers");
    }
    // Depth textures are core on ES 3; on ES 2 the extension test above decides.
    caps.nativeDepthTextures = caps.hasDepthTextures;
    // These two follow comparison sampling, whereas shadowMapsSupported follows depth textures. A
    // level 1 driver with GL_OES_depth_texture but no GL_EXT_shadow_samplers has the first two
    // false and the last true.
    caps.hasNativeShadowMap = shadow;
    caps.hasShadows = shadow;
    // A shadow map is a depth texture; without comparison sampling its receivers compare in the shader.
    caps.shadowMapsSupported = caps.hasDepthTextures;
    caps.softShadowsUnsupported = level == 1;
    caps.isDesktopGLDepth = desktop;

    // Entry 0 is granted without a test; 1 and 3 repeat the depth and shadow results from above.
    rt[0] = true;
    rt[1] = caps.hasDepthTextures;
    rt[3] = shadow;
    for (int f = 4; f <= 6; ++f)
        rt[f] = TestRenderTextureFormatGLES(api, f);

    if (floatTextures)
    {
        // Being able to sample a float texture does not make it renderable: ES 3 has the textures
        // in core but needs GL_EXT_color_buffer_float to draw into them.
        const bool renderable = HasAnyExtensionGLES(api, {"GL_EXT_color_buffer_float", "GL_ARB_texture_float"});
        if (rg && renderable)
        {
            rt[14] = TestRenderTextureFormatGLES(api, 14);
            rt[12] = TestRenderTextureFormatGLES(api, 12);
            rt[11] = TestRenderTextureFormatGLES(api, 11);
        }
        else
        {
            rt[14] = rt[12] = false;
            // Entry 11 does not depend on red-green support, so it is still tested when only that
            // is missing.
            rt[11] = renderable ? TestRenderTextureFormatGLES(api, 11) : false;
        }
    }
    else
        rt[11] = rt[12] = rt[14] = false;

    // Same scheme as for float: 13 and 15 need red-green support, 2 does not. The Intel exception
    // above is not applied here, as it concerns sampling.
    if (halfTextures)
    {
        const bool renderable = HasAnyExtensionGLES(api, {"GL_EXT_color_buffer_half_float", "GL_ARB_texture_float"});
        if (rg && renderable)
        {
            rt[15] = TestRenderTextureFormatGLES(api, 15);
            rt[13] = TestRenderTextureFormatGLES(api, 13);
        }
        else
            rt[15] = rt[13] = false;
        rt[2] = renderable ? TestRenderTextureFormatGLES(api, 2) : false;
    }
    else
        rt[2] = rt[13] = rt[15] = false;

    if (level > 1)
    {
        for (int f : {8, 17, 18, 19})
            rt[f] = TestRenderTextureFormatGLES(api, f);
    }
    else
    {
        // The format test is run only if the extension is present; otherwise the entry is false at
        // once.
        rt[8] = api.HasExtension("GL_EXT_texture_type_2_10_10_10_REV") ? TestRenderTextureFormatGLES(api, 8) : false;
        rt[17] = rt[18] = rt[19] = false;
    }
    // Red-green support alone decides this entry, with no render test.
    rt[16] = rg;
    rt[10] = false;

    // Random write is decided by the level alone, without consulting the render table. Everything
    // is cleared first, so levels outside the two ranges below, such as 1 and 2, end with no
    // format.
    bool* randomWrite = caps.supportsRandomWriteFormat;
    for (int f = 0; f < kGraphicsCapsRenderTextureFormatCount; ++f)
        randomWrite[f] = false;
    if (desktop)
    {
        for (int f : {0, 2, 8, 11, 12, 13, 14, 15, 16, 17, 18, 19})
            randomWrite[f] = true;
    }
    else if (level >= 3 && level <= 5)
    {
        // Levels 3 to 5 get a subset of the desktop list: 8, 12, 13, 15, 16 and 18 are left out.
        for (int f : {0, 2, 11, 14, 17, 19})
            randomWrite[f] = true;
    }
}

