/*
 * Builds the colour and depth surfaces of the GLES device. Creation runs in two steps: a plain
 * record with clamped sizes and, for a valid texture id, a GL name, then storage, which goes to
 * that texture or else to a renderbuffer. The GL format has to be set on the record between the
 * two, because a format of 0 means that no storage is made. Dummy surfaces stop after the first
 * step. An installed provider can take over the storage of textures flagged as external.
 */
#include "Runtime/GfxDevice/GLES/GlesRenderSurface.h"

#include <algorithm>
#include <limits>

#include "Runtime/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/GLES/GlesTextureFormats.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/GLES/GlesTextureRecords.h"
#include "Runtime/Image/TextureFormat.h"

namespace
{
// Null means no provider, and flagged textures then get ordinary storage.
GlesExternalStorageProvider g_GlesExternalStorageProvider = nullptr;

GLuint RecordedTextureName(TextureID texture) { return FindGlesTextureName(texture); }

// The storage of a texture-backed surface, on the texture bound to unit 0.
void AllocateSurfaceStorage(GlesApi& api, GlesRenderSurface& surface)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    const bool mips = (surface.flags & kGlesSurfaceMipmaps) != 0;
    const int levels = mips ? ComputeMipLevelCount(surface.width, surface.height, 1) : 1;
    const GLenum format = surface.glFormat;
    const bool immutable = caps.gles.hasTextureStorage && CanUseTextureStorage(format, caps);
    AllocateTextureStorageGLES(api, surface.dimension, format, surface.width, surface.height, surface.depth, levels);
    // Formats without immutable storage are specified here with null pixels, which reserves level
    // 0 and leaves its contents undefined.
    if (!immutable)
    {
        const GLint internalFormat = static_cast<GLint>(GlesTexImageInternalFormat(format, caps));
        const GLenum transfer = GlesTransferFormat(format);
        const GLenum type = GlesTransferType(format, caps);
        if (surface.dimension == 2 && surface.samples > 1 && caps.gles.hasMultisampleTextures && api.gl.TexStorage2DMultisample != nullptr)
            api.gl.TexStorage2DMultisample(GL_TEXTURE_2D_MULTISAMPLE, surface.samples, format, surface.width, surface.height, GL_TRUE);
        else if (surface.dimension == 2)
            api.gl.TexImage2D(GL_TEXTURE_2D, 0, internalFormat, surface.width, surface.height, 0, transfer, type, nullptr);
        else if (surface.dimension == 4)
            for (int face = 0; face < 6; ++face)
                api.gl.TexImage2D(static_cast<GLenum>(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face), 0, internalFormat, surface.width,
                                  surface.height, 0, transfer, type, nullptr);
        else if (surface.dimension == 3 && api.gl.TexImage3D != nullptr)
            api.gl.TexImage3D(GL_TEXTURE_3D, 0, internalFormat, surface.width, surface.height, surface.depth, 0, transfer, type,
                              nullptr);
    }
    // The TexImage calls above define level 0 only, so for mutable textures this call also creates
    // the remaining levels of the chain.
    if (mips)
        api.gl.GenerateMipmap(surface.dimension == 4 ? GL_TEXTURE_CUBE_MAP : surface.dimension == 3 ? GL_TEXTURE_3D : GL_TEXTURE_2D);
}

void CreateSurfaceStorage(GfxDeviceGLES& device, GlesRenderSurface& surface)
{
    GlesApi& api = device.GetApi();
    // Binding comes first because the storage and parameter calls below act on the bound texture
    // and not on a name.
    device.SetTexture(2, 0, 0, surface.textureID, surface.dimension, std::numeric_limits<float>::infinity());
    const GLuint name = surface.textureID.IsValid() ? RecordedTextureName(surface.textureID) : 0;
    if (name != 0)
    {
        // A depth surface of format 0 keeps its texture name but gets no storage.
        if (surface.glFormat == 0)
            return;
        // The provider is asked only for flagged surfaces. When it answers false, the storage is
        // allocated here as for any other texture.
        const bool external = (surface.flags & kGlesSurfaceExternalStorage) != 0 && g_GlesExternalStorageProvider != nullptr &&
                              g_GlesExternalStorageProvider(surface, name);
        if (!external)
            AllocateSurfaceStorage(api, surface);
        if (surface.dimension == 2)
            api.SetTextureSamplerParams(2, 1, 1, 0, false);
    }
    else if (surface.renderbuffer == 0 && surface.glFormat != 0)
        surface.renderbuffer = api.CreateRenderbuffer(surface.samples, surface.glFormat, surface.width, surface.height);
}
} // namespace

void SetGlesExternalStorageProvider(GlesExternalStorageProvider provider) { g_GlesExternalStorageProvider = provider; }

bool IsDummySurface(const GlesRenderSurface& surface) { return (surface.flags & kGlesSurfaceDummy) != 0; }

GlesRenderSurface* CreateRenderSurfaceRecordGLES(GfxDeviceGLES& device, TextureID texture, int dimension, uint32_t flags,
                                                 const GlesSurfaceSize& size, bool color)
{
    GlesRenderSurface* surface = new GlesRenderSurface();
    surface->width = size.width;
    surface->height = size.height;
    surface->colorSurface = color ? 1 : 0;
    surface->isDefaultFramebuffer = size.defaultFramebuffer;
    surface->backBuffer = size.defaultFramebuffer ? 1 : 0;
    surface->flags = flags;
    // A dummy leaves before the texture id, depth and dimension are taken over, so the id passed
    // in is ignored and no GL name is made for it.
    if ((flags & kGlesSurfaceDummy) != 0)
    {
        surface->samples = 1;
        return surface;
    }
    surface->textureID = texture;
    surface->depth = std::max(size.depth, 1);
    // With a maximum of 4, a request for 8 gives 4 and a request for 0 gives 1. The inner max
    // keeps the upper bound from falling below the lower one when the device reports 0, which
    // std::clamp does not allow.
    surface->samples = std::clamp(size.samples, 1, std::max(GetGraphicsCaps().gles.maxSamples, 1));
    surface->dimension = dimension;
    if (texture.IsValid() && surface->renderbuffer == 0)
    {
        // An id that already has a name keeps it, so a surface made again for the same id uses the
        // same GL texture.
        if (FindGlesTextureName(texture) == 0)
            RecordGlesTextureName(texture, device.GetApi().CreateTextureName(dimension));
    }
    return surface;
}

GlesRenderSurface* CreateColorSurfaceGLES(GfxDeviceGLES& device, int renderTextureFormat, TextureID texture, int dimension,
                                          uint32_t flags, const GlesSurfaceSize& size)
{
    GlesRenderSurface* surface = CreateRenderSurfaceRecordGLES(device, texture, dimension, flags, size, true);
    // The sRGB flag overrides the requested format, so renderTextureFormat has no effect when it
    // is set.
    surface->glFormat = (flags & kGlesSurfaceSRGB) != 0 ? static_cast<GLenum>(GetGraphicsCaps().gles.srgbAlphaFormat)
                                                         : RenderTextureFormatToGLES(renderTextureFormat);
    if (!IsDummySurface(*surface))
        CreateSurfaceStorage(device, *surface);
    return surface;
}

GLenum DepthSurfaceFormatGLES(int depthFormat)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    const GLenum sixteen = caps.gles.hasDepthNonlinearNV ? static_cast<GLenum>(GL_DEPTH_COMPONENT16_NONLINEAR_NV)
                                                         : static_cast<GLenum>(GL_DEPTH_COMPONENT16);
    if (depthFormat == 0)
        return 0;
    // Depth and stencil fall back step by step: packed 24/8, then 24 bits without stencil, then 16
    // bits. Other non-zero values go straight to 16 bits.
    if (depthFormat == 2)
    {
        if (caps.hasPackedDepthStencil)
            return GL_DEPTH24_STENCIL8;
        if (caps.gles.hasDepth24)
            return GL_DEPTH_COMPONENT24;
    }
    return sixteen;
}

GlesRenderSurface* CreateDepthSurfaceGLES(GfxDeviceGLES& device, int depthFormat, TextureID texture, int dimension, uint32_t flags,
                                          const GlesSurfaceSize& size)
{
    GlesRenderSurface* surface = CreateRenderSurfaceRecordGLES(device, texture, dimension, flags, size, false);
    surface->glFormat = DepthSurfaceFormatGLES(depthFormat);
    // Taken from the format really chosen, since a request for stencil may have fallen back to a
    // format without it.
    surface->hasStencil = surface->glFormat == GL_DEPTH24_STENCIL8 ? 1 : 0;
    if (IsDummySurface(*surface))
        return surface;
    CreateSurfaceStorage(device, *surface);
    const GraphicsCaps& caps = GetGraphicsCaps();
    const bool textured = surface->textureID.IsValid() && RecordedTextureName(surface->textureID) != 0;
    // Turns on depth comparison for shadow lookups: a sample passes when the reference depth is
    // less than or equal to the stored one. The parameters go to the texture that
    // CreateSurfaceStorage left bound, so this has to follow it directly.
    if ((flags & kGlesSurfaceShadowMap) != 0 && textured && (surface->samples < 2 || caps.gles.hasMultisampleTextures))
    {
        GlesApi& api = device.GetApi();
        api.gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        api.gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    }
    return surface;
}

// The GL names held in the record are not deleted, so their owner has to deal with them before
// this call.
void FreeRenderSurfaceRecordGLES(GlesRenderSurface* surface) { delete surface; }
