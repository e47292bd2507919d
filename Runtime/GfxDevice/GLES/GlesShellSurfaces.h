#pragma once
#include <cstdint>

#include "Runtime/GfxDevice/TextureID.h"

struct RenderSurfaceBase;

// How the shell describes a buffer of a display surface to the engine: its size, the fixed depth of
// 1, the sample count, and a fifth value the OpenGL ES device does not read (1).
struct ShellSurfaceDescription
{
    int32_t width = 0;
    int32_t height = 0;
    int32_t depth = 1;
    int32_t samples = 1;
    int32_t reserved = 1;
};

// The OpenGL ES device's side of the display surfaces: engine render surfaces over the GL objects
// the shell owns. The shell's objects are never deleted through these surfaces. All of it runs on
// the thread that owns the device, with the device's context current; without a GLES device the
// calls do nothing and answer null.

// An engine surface over an existing texture (texture != 0) or renderbuffer; surface is refreshed in
// place when given, else a new one is made. The texture gets an engine texture id that maps to it.
RenderSurfaceBase* WrapGLESSurface(RenderSurfaceBase* surface, bool isColor, uint32_t texture, uint32_t renderbuffer,
                                   uint32_t internalFormat, const ShellSurfaceDescription& description);
// A surface with the size and samples (at least 1) and no GL object behind it.
RenderSurfaceBase* CreatePlaceholderSurface(RenderSurfaceBase* surface, bool isColor, const ShellSurfaceDescription& description);
// Forgets the surface (and every framebuffer the device cached for it, without deleting the shell's
// framebuffers) and frees it.
void DestroyEngineSurface(RenderSurfaceBase* surface);
// The framebuffer the device binds when it renders into that pair.
void AssignFramebufferToSurfaces(RenderSurfaceBase* color, RenderSurfaceBase* depth, uint32_t framebuffer);
// Binds a framebuffer for drawing (kind 0) or reading (kind 1) so that the device's caches stay true.
void BindFramebufferCached(int kind, uint32_t framebuffer);
// The pair becomes the device's back buffer and its current render target.
void SetEngineBackBuffer(RenderSurfaceBase* color, RenderSurfaceBase* depth);
// Makes the pair the current render target (one colour surface, mip 0, no face).
void SetEngineRenderTarget(RenderSurfaceBase* color, RenderSurfaceBase* depth);
// Points the engine texture id at the GL texture of the engine colour surface, through the device's
// map of texture ids (a record is made for an id it does not hold yet).
void PointTextureAtSurfaceGLES(TextureID texture, const RenderSurfaceBase* engineColor);
// Makes the system pair the render target, resets the device's cached state, clears, and draws the
// texture over the whole target.
void BlitTextureToSystemBuffersGLES(TextureID texture, RenderSurfaceBase* systemColor, RenderSurfaceBase* systemDepth);
// The GL name behind a wrapped colour surface: its texture where it has one, else its renderbuffer.
uint32_t WrappedSurfaceTextureName(const RenderSurfaceBase* surface);
