/*
 * Translates the engine's integer texture and render texture format numbers into GL enums and
 * back, and derives from a GL format what an upload needs: transfer format, component type,
 * internal format and mip count. An upload format is first picked by ChooseUploadFormat, which
 * swaps out numbers that TextureFormatToGLES has no case for, and the resulting GL format then
 * feeds the other helpers. The forward lookups answer 0 when there is no GL counterpart. Most of
 * the code is pure lookup over the constant tables and the graphics caps; only the storage
 * allocation and the render target probe at the end issue GL calls.
 */
#include "Runtime/GfxDevice/GLES/GlesTextureFormats.h"

#include "Runtime/Core/Log.h"
#include "Runtime/GfxDevice/GLES/GlesApi.h"
#include "Runtime/GfxDevice/GLES/GlesCaps.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

#include <algorithm>

namespace
{
// Formats of extensions some ES headers leave out, by their registered values.
constexpr GLenum kGlesAlpha8 = 0x803C;
constexpr GLenum kGlesLuminance8Alpha8 = 0x8045;
constexpr GLenum kGlesRGBDXT1 = 0x83F0;
constexpr GLenum kGlesRGBADXT3 = 0x83F2;
constexpr GLenum kGlesRGBADXT5 = 0x83F3;
constexpr GLenum kGlesSRGBDXT1 = 0x8C4C;
constexpr GLenum kGlesSRGBAlphaDXT3 = 0x8C4E;
constexpr GLenum kGlesSRGBAlphaDXT5 = 0x8C4F;
constexpr GLenum kGlesRGBPVRTC4 = 0x8C00;
constexpr GLenum kGlesRGBPVRTC2 = 0x8C01;
constexpr GLenum kGlesRGBAPVRTC4 = 0x8C02;
constexpr GLenum kGlesRGBAPVRTC2 = 0x8C03;
constexpr GLenum kGlesSRGBPVRTC2 = 0x8A54;
constexpr GLenum kGlesSRGBPVRTC4 = 0x8A55;
constexpr GLenum kGlesSRGBAlphaPVRTC2 = 0x8A56;
constexpr GLenum kGlesSRGBAlphaPVRTC4 = 0x8A57;
constexpr GLenum kGlesATCRGB = 0x8C92;
constexpr GLenum kGlesATCRGBA = 0x87EE;
constexpr GLenum kGlesETC1 = 0x8D64;
constexpr GLenum kGlesBGRA8 = 0x93A1;
constexpr GLenum kGlesBGRA = 0x80E1;
constexpr GLenum kGlesSRGB = 0x8C40;
constexpr GLenum kGlesSRGBAlpha = 0x8C42;
constexpr GLenum kGlesDepth16NonlinearNV = 0x8E2C;
// The position is the block size step: texture formats 48 to 53 and 54 to 59 both index this table
// in order, so reordering it changes the mapping in both directions.
constexpr GLenum kGlesASTC[6] = {GL_COMPRESSED_RGBA_ASTC_4x4_KHR, GL_COMPRESSED_RGBA_ASTC_5x5_KHR,
                                 GL_COMPRESSED_RGBA_ASTC_6x6_KHR, GL_COMPRESSED_RGBA_ASTC_8x8_KHR,
                                 GL_COMPRESSED_RGBA_ASTC_10x10_KHR, GL_COMPRESSED_RGBA_ASTC_12x12_KHR};
// The position is the texture format number minus 41, used by the lookup in each direction; format
// 45, for example, is entry 4, GL_COMPRESSED_RGB8_ETC2.
constexpr GLenum kGlesEACETC2[7] = {GL_COMPRESSED_R11_EAC, GL_COMPRESSED_SIGNED_R11_EAC, GL_COMPRESSED_RG11_EAC,
                                    GL_COMPRESSED_SIGNED_RG11_EAC, GL_COMPRESSED_RGB8_ETC2,
                                    GL_COMPRESSED_RGB8_PUNCHTHROUGH_ALPHA1_ETC2, GL_COMPRESSED_RGBA8_ETC2_EAC};

// Indexed by render texture format number. A 0 marks a number with no GL format here, which the
// callers treat as unsupported.
constexpr GLenum kGlesRenderTextureFormats[kGraphicsCapsRenderTextureFormatCount] = {
    GL_RGBA8, 0,        GL_RGBA16F, 0,       GL_RGB565, GL_RGBA4,  GL_RGB5_A1, 0,         GL_RGB10_A2, GL_R11F_G11F_B10F, 0,
    GL_RGBA32F, GL_RG32F, GL_RG16F, GL_R32F, GL_R16F,   GL_R8,     GL_RGBA32I, GL_RG32I, GL_R32I,    kGlesBGRA8,        0,
};

bool IsCompressedTextureFormatGLES(int format)
{
    // 10 to 12 are DXT, 30 to 36 are PVRTC, ETC and ATC, and 41 to 59 are EAC/ETC2 followed by
    // ASTC. The gaps between the ranges are not treated as compressed.
    return (format >= 10 && format <= 12) || (format >= 30 && format <= 36) || (format >= 41 && format <= 59);
}

bool IsTextureFormatSupportedGLES(int format, const GraphicsCaps& caps)
{
    // The range check has to come first, since the number is used directly as an index into the
    // caps array.
    return format >= 0 && format < kGraphicsCapsTextureFormatCount && caps.supportsTextureFormat[format];
}
} // namespace

// Negative and too large numbers give 0, the same answer as a hole in the table, so callers need a
// single test.
GLenum RenderTextureFormatToGLES(int renderTextureFormat)
{
    if (renderTextureFormat < 0 || renderTextureFormat >= kGraphicsCapsRenderTextureFormatCount)
        return 0;
    return kGlesRenderTextureFormats[renderTextureFormat];
}

// The sRGB flag is honoured only where the caps report a matching format; otherwise the linear
// format is returned without any sign to the caller. Formats 5 and 8 have no case and yield 0, so
// they must go through ChooseUploadFormat first, which turns them into 4 and 3.
GLenum TextureFormatToGLES(int textureFormat, bool sRGB, const GraphicsCaps& caps)
{
    const GraphicsCapsGLES& gles = caps.gles;
    switch (textureFormat)
    {
    // The sized name is used only when the caps allow it. CanUseTextureStorage tests the same
    // flag, so an unsized GL_ALPHA never reaches glTexStorage.
    case 1: return gles.hasSizedAlphaLuminance ? kGlesAlpha8 : GL_ALPHA;
    case 2:
    case 13: return GL_RGBA4;
    case 3: return sRGB && gles.hasSRGB ? gles.srgbFormat : GL_RGB8;
    case 4: return sRGB && gles.hasSRGB ? gles.srgbAlphaFormat : GL_RGBA8;
    case 6:
    case 20: return GL_RGBA32F;
    case 7: return GL_RGB565;
    case 9: return gles.hasSizedAlphaLuminance ? kGlesLuminance8Alpha8 : GL_LUMINANCE_ALPHA;
    case 10: return sRGB && gles.hasNVsRGBFormats ? kGlesSRGBDXT1 : kGlesRGBDXT1;
    case 11: return sRGB && gles.hasNVsRGBFormats ? kGlesSRGBAlphaDXT3 : kGlesRGBADXT3;
    case 12: return sRGB && gles.hasNVsRGBFormats ? kGlesSRGBAlphaDXT5 : kGlesRGBADXT5;
    case 14: return kGlesBGRA8;
    case 15: return GL_R16F;
    case 16: return GL_RG16F;
    case 17: return GL_RGBA16F;
    case 18: return GL_R32F;
    case 19: return GL_RG32F;
    case 30: return sRGB && gles.hasPVRTCsRGB ? kGlesSRGBPVRTC2 : kGlesRGBPVRTC2;
    case 31: return sRGB && gles.hasPVRTCsRGB ? kGlesSRGBAlphaPVRTC2 : kGlesRGBAPVRTC2;
    case 32: return sRGB && gles.hasPVRTCsRGB ? kGlesSRGBPVRTC4 : kGlesRGBPVRTC4;
    case 33: return sRGB && gles.hasPVRTCsRGB ? kGlesSRGBAlphaPVRTC4 : kGlesRGBAPVRTC4;
    // The enum comes from the caps, so one texture format number can stand for different GL
    // formats on different devices.
    case 34: return gles.etcFormat;
    case 35: return kGlesATCRGB;
    case 36: return kGlesATCRGBA;
    default: break;
    }
    if (textureFormat >= 41 && textureFormat <= 47)
        return kGlesEACETC2[textureFormat - 41];
    // The remainder folds the two ASTC ranges onto six block sizes: 52 gives 4 and 58 gives (58 -
    // 48) % 6 = 4, both the 10x10 entry.
    if (textureFormat >= 48 && textureFormat <= 59)
        return kGlesASTC[(textureFormat - 48) % 6];
    return 0;
}

// Gives the format argument of glTexImage2D and glTexSubImage2D. Compressed formats fall to 0,
// because compressed uploads take no transfer format.
GLenum GlesTransferFormat(GLenum glFormat)
{
    switch (glFormat)
    {
    case GL_ALPHA:
    case kGlesAlpha8: return GL_ALPHA;
    case GL_LUMINANCE_ALPHA:
    case kGlesLuminance8Alpha8: return GL_LUMINANCE_ALPHA;
    // Both sRGB colour formats are included: an sRGB RGB24 texture would otherwise go up with no
    // transfer format at all.
    case GL_RGB8:
    case kGlesSRGB:
    case GL_SRGB8:
    case GL_RGB565:
    case GL_R11F_G11F_B10F: return GL_RGB;
    case GL_RGBA8:
    case kGlesSRGBAlpha:
    case GL_SRGB8_ALPHA8:
    case GL_RGBA4:
    case GL_RGB5_A1:
    case GL_RGB10_A2:
    case GL_RGBA32F:
    case GL_RGBA16F: return GL_RGBA;
    case GL_R8:
    case GL_R16F:
    case GL_R32F: return GL_RED;
    case GL_RG16F:
    case GL_RG32F: return GL_RG;
    // GL requires the _INTEGER transfer formats for integer textures; plain GL_RED or GL_RGBA
    // would be rejected.
    case GL_R32I: return GL_RED_INTEGER;
    case GL_RG32I: return GL_RG_INTEGER;
    case GL_RGBA32I: return GL_RGBA_INTEGER;
    case kGlesBGRA8: return kGlesBGRA;
    case GL_DEPTH_COMPONENT16:
    case kGlesDepth16NonlinearNV:
    case GL_DEPTH_COMPONENT24: return GL_DEPTH_COMPONENT;
    case GL_DEPTH24_STENCIL8:
    case GL_DEPTH_STENCIL: return GL_DEPTH_STENCIL;
    default: return 0;
    }
}

// Gives the type argument that goes with GlesTransferFormat. The two switches must list the same
// formats, since a format known to just one of them would yield an invalid format and type pair.
GLenum GlesTransferType(GLenum glFormat, const GraphicsCaps& caps)
{
    switch (glFormat)
    {
    case GL_ALPHA:
    case kGlesAlpha8:
    case GL_LUMINANCE_ALPHA:
    case kGlesLuminance8Alpha8:
    case GL_RGB8:
    case kGlesSRGB:
    case GL_SRGB8:
    case GL_RGBA8:
    case kGlesSRGBAlpha:
    case GL_SRGB8_ALPHA8:
    case GL_R8:
    case kGlesBGRA8: return GL_UNSIGNED_BYTE;
    case GL_RGBA4: return GL_UNSIGNED_SHORT_4_4_4_4;
    case GL_RGB5_A1: return GL_UNSIGNED_SHORT_5_5_5_1;
    case GL_RGB10_A2: return GL_UNSIGNED_INT_2_10_10_10_REV;
    case GL_RGB565: return GL_UNSIGNED_SHORT_5_6_5;
    case GL_RGBA32F:
    case GL_R32F:
    case GL_RG32F: return GL_FLOAT;
    case GL_RGBA16F:
    case GL_R16F:
    // Taken from the caps because the half float enum of the ES 2 extension has a different value
    // from the core ES 3 one.
    case GL_RG16F: return caps.gles.halfFloatType;
    case GL_R32I:
    case GL_RG32I:
    case GL_RGBA32I: return GL_INT;
    case GL_R11F_G11F_B10F: return GL_UNSIGNED_INT_10F_11F_11F_REV;
    case GL_DEPTH_COMPONENT16:
    case kGlesDepth16NonlinearNV: return GL_UNSIGNED_SHORT;
    case GL_DEPTH_COMPONENT24: return GL_UNSIGNED_INT;
    case GL_DEPTH24_STENCIL8:
    case GL_DEPTH_STENCIL: return GL_UNSIGNED_INT_24_8;
    default: return 0;
    }
}

// Picks the internal format argument for glTexImage2D. Without sized formats, ES 2 rules want it
// equal to the transfer format, so GL_RGB565 becomes GL_RGB and the 5-6-5 layout is carried by the
// type alone.
GLenum GlesTexImageInternalFormat(GLenum glFormat, const GraphicsCaps& caps)
{
    if (caps.gles.useSizedInternalFormats)
        return glFormat;
    // The exception to that rule: here the internal format is GL_RGBA while GlesTransferFormat
    // still answers BGRA for the pixel data.
    if (glFormat == kGlesBGRA8 && !caps.gles.hasTextureStorage)
        return GL_RGBA;
    return GlesTransferFormat(glFormat);
}

bool IsCompressedGLFormat(GLenum glFormat)
{
    switch (glFormat)
    {
    case kGlesRGBDXT1:
    case kGlesRGBADXT3:
    case kGlesRGBADXT5:
    case kGlesSRGBDXT1:
    case kGlesSRGBAlphaDXT3:
    case kGlesSRGBAlphaDXT5:
    case kGlesRGBPVRTC2:
    case kGlesRGBAPVRTC2:
    case kGlesRGBPVRTC4:
    case kGlesRGBAPVRTC4:
    case kGlesATCRGB:
    case kGlesATCRGBA:
    case kGlesETC1: return true;
    default: break;
    }
    // Searching the mapping tables themselves means an entry added there is recognised here too.
    for (GLenum format : kGlesEACETC2)
        if (format == glFormat)
            return true;
    for (GLenum format : kGlesASTC)
        if (format == glFormat)
            return true;
    return false;
}

// The smallest level side that AllocateTextureStorageGLES keeps in a mip chain. For 4-bit PVRTC it
// depends on the dimension: 8 for 2D textures and 16 for the others.
int MinimumLevelSize(GLenum glFormat, int dimension)
{
    if (glFormat == kGlesRGBPVRTC2 || glFormat == kGlesRGBAPVRTC2)
        return 16;
    if (glFormat == kGlesRGBPVRTC4 || glFormat == kGlesRGBAPVRTC4)
        return dimension == 2 ? 8 : 16;
    return IsCompressedGLFormat(glFormat) ? 4 : 2;
}

// The reverse of TextureFormatToGLES, but not an exact one: several numbers share a GL format, so
// 2 comes back as 13, 6 as 20 and 48 as 54. The sRGB variants listed here return the same number
// as their linear ones, so that flag is lost.
int GLFormatToTextureFormat(GLenum glFormat)
{
    switch (glFormat)
    {
    case GL_ALPHA:
    case kGlesAlpha8: return 1;
    case GL_RGBA4: return 13;
    case GL_RGB8:
    case kGlesSRGB:
    case GL_SRGB8: return 3;
    case GL_RGBA8:
    case kGlesSRGBAlpha:
    case GL_SRGB8_ALPHA8: return 4;
    case GL_RGBA32F: return 20;
    case GL_RGB565: return 7;
    case GL_LUMINANCE_ALPHA:
    case kGlesLuminance8Alpha8: return 9;
    case kGlesRGBDXT1:
    case kGlesSRGBDXT1: return 10;
    case kGlesRGBADXT3:
    case kGlesSRGBAlphaDXT3: return 11;
    case kGlesRGBADXT5:
    case kGlesSRGBAlphaDXT5: return 12;
    case kGlesBGRA8: return 14;
    case GL_R16F: return 15;
    case GL_RG16F: return 16;
    case GL_RGBA16F: return 17;
    case GL_R32F: return 18;
    case GL_RG32F: return 19;
    case kGlesRGBPVRTC2:
    case kGlesSRGBPVRTC2: return 30;
    case kGlesRGBAPVRTC2:
    case kGlesSRGBAlphaPVRTC2: return 31;
    case kGlesRGBPVRTC4:
    case kGlesSRGBPVRTC4: return 32;
    case kGlesRGBAPVRTC4:
    case kGlesSRGBAlphaPVRTC4: return 33;
    case kGlesETC1: return 34;
    case kGlesATCRGB: return 35;
    case kGlesATCRGBA: return 36;
    default: break;
    }
    for (int i = 0; i < 7; ++i)
        if (kGlesEACETC2[i] == glFormat)
            return 41 + i;
    // Both ASTC ranges share the GL formats; the RGBA range is the one that keeps alpha.
    for (int i = 0; i < 6; ++i)
        if (kGlesASTC[i] == glFormat)
            return 54 + i;
    // An unknown GL format is reported as 4, the RGBA8 number, and cannot be told apart from a
    // real match.
    return 4;
}

int GLFormatToRenderTextureFormat(GLenum glFormat)
{
    // Without this test 0 would match the first hole in the table and return 1.
    if (glFormat == 0)
        return 0;
    for (int i = 0; i < kGraphicsCapsRenderTextureFormatCount; ++i)
        if (kGlesRenderTextureFormats[i] == glFormat)
            return i;
    // Not found also gives 0, which is the number of GL_RGBA8, so the result does not prove that
    // the format was in the table.
    return 0;
}

// glTexStorage accepts sized formats only, so alpha and luminance textures qualify just when their
// sized forms exist.
bool CanUseTextureStorage(GLenum glFormat, const GraphicsCaps& caps)
{
    if (caps.gles.hasSizedAlphaLuminance)
        return true;
    return glFormat != GL_ALPHA && glFormat != kGlesAlpha8 && glFormat != GL_LUMINANCE_ALPHA &&
           glFormat != kGlesLuminance8Alpha8;
}

// True for a compressed format the device cannot sample. It logs on each such call, so code that
// merely wants the answer should not call it repeatedly; the EAC, ETC2 and ASTC ranges return true
// without a message.
bool NeedsDecompression(int textureFormat, const GraphicsCaps& caps)
{
    if (!IsCompressedTextureFormatGLES(textureFormat) || IsTextureFormatSupportedGLES(textureFormat, caps))
        return false;
    if (textureFormat >= 30 && textureFormat <= 33)
        LogPrintf("WARNING: PVRTC texture format is not supported, decompressing texture\n");
    else if (textureFormat >= 10 && textureFormat <= 12)
        LogPrintf("WARNING: DXT texture format is not supported, decompressing texture\n");
    else if (textureFormat == 34)
        LogPrintf("WARNING: ETC texture format is not supported, decompressing texture\n");
    else if (textureFormat == 35 || textureFormat == 36)
        LogPrintf("WARNING: ATC texture format is not supported, decompressing texture\n");
    return true;
}

// Returns the format the texels should be in when they reach GL. Unsupported compressed formats
// become 4, and the caller has to convert the data whenever the result differs from its input.
int ChooseUploadFormat(int textureFormat, const GraphicsCaps& caps)
{
    // The supported test alone, so that choosing a format prints no decompression warning.
    if (IsCompressedTextureFormatGLES(textureFormat) && !IsTextureFormatSupportedGLES(textureFormat, caps))
        return 4;
    switch (textureFormat)
    {
    case 2: return 13;
    case 5: return 4;
    case 6: return IsTextureFormatSupportedGLES(6, caps) ? 6 : 4;
    case 8: return 3;
    case 14: return IsTextureFormatSupportedGLES(14, caps) ? 14 : 4;
    default: return textureFormat;
    }
}

// Works on the texture currently bound to the target and returns how many levels the caller should
// upload. When immutable storage is not available nothing is allocated, the requested count comes
// back unchanged, and the caller has to specify the levels itself.
int AllocateTextureStorageGLES(GlesApi& api, int dimension, GLenum glFormat, int width, int height, int depth,
                               int requestedLevels)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (!caps.gles.hasTextureStorage || !CanUseTextureStorage(glFormat, caps))
        return requestedLevels;
    const GLenum target = dimension == 3 ? GL_TEXTURE_3D : dimension == 4 ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
    GLint immutable = 0;
    // If the query function is missing, immutable stays 0 and the texture is treated as having no
    // storage yet.
    if (api.gl.GetTexParameteriv != nullptr)
        api.gl.GetTexParameteriv(target, GL_TEXTURE_IMMUTABLE_FORMAT, &immutable);
    if (immutable == 1)
    {
        // Storage made by an earlier upload keeps its levels; writing below them is a GL error, so an
        // upload again covers only the levels the storage has.
        GLint made = 0;
        api.gl.GetTexParameteriv(target, GL_TEXTURE_IMMUTABLE_LEVELS, &made);
        // With 9 levels requested and 7 made the result is 7. A reported count of 0 leaves the
        // request as it was.
        return made > 0 ? std::min(requestedLevels, static_cast<int>(made)) : requestedLevels;
    }
    int levels = std::max(requestedLevels, 1);
    if (requestedLevels >= 2)
    {
        // floor(log2(minimum size)) + 1 levels would reach 1 x 1 from the minimum size.
        int tail = 0;
        for (int size = MinimumLevelSize(glFormat, dimension); size > 0; size >>= 1)
            ++tail;
        // Drops the levels below the minimum size. A 256 x 256 texture with 9 levels and a minimum
        // of 4 counts 4, 2, 1, so tail is 3 and 7 levels remain, ending at 4 x 4. The clamp to 1
        // covers short chains, as glTexStorage rejects zero levels.
        levels = std::max(requestedLevels - tail + 1, 1);
    }
    if (dimension == 3)
        api.gl.TexStorage3D(target, levels, glFormat, width, height, depth);
    else
        api.gl.TexStorage2D(target, levels, glFormat, width, height);
    // Limits sampling to the levels that were allocated, counted from 0.
    if (caps.hasMipMaxLevel)
        api.gl.TexParameteri(target, GL_TEXTURE_MAX_LEVEL, levels - 1);
    return levels;
}

// Asks the driver by attaching a 16 x 16 texture of the format to a temporary framebuffer and
// checking completeness. It leaves framebuffer 0 and texture 0 bound, so a caller relying on
// earlier bindings must set them again.
bool TestRenderTextureFormatGLES(GlesApi& api, int renderTextureFormat)
{
    const GLenum glFormat = RenderTextureFormatToGLES(renderTextureFormat);
    if (glFormat == 0)
        return false;
    const GraphicsCaps& caps = GetGraphicsCaps();
    const GLenum target = api.GetTranslation().framebufferTarget[0];
    GLuint framebuffer = 0, texture = 0;
    api.gl.GenFramebuffers(1, &framebuffer);
    api.gl.GenTextures(1, &texture);
    api.BindTexture(texture, 2);
    api.gl.TexImage2D(GL_TEXTURE_2D, 0, GLint(GlesTexImageInternalFormat(glFormat, caps)), 16, 16, 0,
                      GlesTransferFormat(glFormat), GlesTransferType(glFormat, caps), nullptr);
    // Without mip levels the default minifying filter would leave the texture incomplete.
    api.gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    // The default magnification filter is linear, which integer formats do not support.
    api.gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    api.gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    api.gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    api.BindFramebuffer(0, framebuffer);
    api.gl.FramebufferTexture2D(target, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    const bool complete = api.gl.CheckFramebufferStatus(target) == GL_FRAMEBUFFER_COMPLETE;
    // Both objects are unbound before they are deleted, so the bindings tracked by the api do not
    // keep pointing at dead names.
    api.BindFramebuffer(0, 0);
    api.BindTexture(0, 2);
    api.gl.DeleteFramebuffers(1, &framebuffer);
    api.gl.DeleteTextures(1, &texture);
    // GL may hand the same texture name out again, so the api must drop what it remembers about
    // this one.
    api.ForgetTexture(texture);
    return complete;
}
