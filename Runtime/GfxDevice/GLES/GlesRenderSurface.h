#pragma once
#include <cstdint>

#include "Runtime/GfxDevice/GLES/GlesIncludes.h"
#include "Runtime/GfxDevice/RenderSurface.h"

class GfxDeviceGLES;

// Creation flags the GLES surfaces read besides the shared ones.
enum GlesSurfaceFlags : uint32_t
{
    kGlesSurfaceMipmaps = 0x02,
    kGlesSurfaceSRGB = 0x04,
    kGlesSurfaceShadowMap = 0x08,
    kGlesSurfaceDummy = 0x40,
    kGlesSurfaceExternalStorage = 0x400,
};

// What a surface is made at: its size, the requested samples, and whether it stands for the
// default framebuffer.
struct GlesSurfaceSize
{
    int width = 0;
    int height = 0;
    int depth = 1;
    int samples = 1;
    bool defaultFramebuffer = false;
};

// A colour or depth surface of the GLES device: backed by the texture of its texture id, or, without
// one, by a renderbuffer. A dummy surface (flag 0x40) has a size and nothing else.
struct GlesRenderSurface : RenderSurfaceBase
{
    bool isDefaultFramebuffer = false;
    uint8_t hasStencil = 0; // a depth surface that carries stencil
    GLuint renderbuffer = 0;
    GLenum glFormat = 0;
    int dimension = 2; // 2 2D, 3 3D, 4 cube
};

// Answers whether an installed provider filled the storage of an external texture itself.
using GlesExternalStorageProvider = bool (*)(GlesRenderSurface& surface, GLuint textureName);
void SetGlesExternalStorageProvider(GlesExternalStorageProvider provider);

bool IsDummySurface(const GlesRenderSurface& surface);
// The record alone: samples capped at the device's maximum, and for a texture-backed surface a GL
// name for the texture id (made when it has none). No storage.
GlesRenderSurface* CreateRenderSurfaceRecordGLES(GfxDeviceGLES& device, TextureID texture, int dimension, uint32_t flags,
                                                 const GlesSurfaceSize& size, bool color);
GlesRenderSurface* CreateColorSurfaceGLES(GfxDeviceGLES& device, int renderTextureFormat, TextureID texture, int dimension,
                                          uint32_t flags, const GlesSurfaceSize& size);
// Depth format 0 gives a surface without a depth buffer; 2 asks for depth and stencil.
GlesRenderSurface* CreateDepthSurfaceGLES(GfxDeviceGLES& device, int depthFormat, TextureID texture, int dimension,
                                          uint32_t flags, const GlesSurfaceSize& size);
// The GL format of a depth surface of the depth format (0 for none).
GLenum DepthSurfaceFormatGLES(int depthFormat);
// Frees a record without a GL call.
void FreeRenderSurfaceRecordGLES(GlesRenderSurface* surface);
