#pragma once
#include "Runtime/GfxDevice/GLES/GlesIncludes.h"

class GfxDeviceGLES;
class GlesApi;
class GlesFramebufferState;
class ImageView;
struct GlesRenderSurface;

// Reading the current render target back, copying it into textures and resolving multisampled
// sources first. Every operation works on the current colour surface of the framebuffer state with
// its targets bound, and leaves GL's read and draw bindings as it found them. Render thread only.

// Whether copying from source into destination (null: into memory) needs a resolve first: a
// multisampled source, or a float source into a non-float destination or the reverse.
bool NeedsResolveGLES(GlesApi& api, const GlesRenderSurface* source, const GlesRenderSurface* destination);
// Whether the device can resolve at all (framebuffer blits, or the APPLE resolve).
bool CanResolveGLES();
// Resolves the current draw framebuffer into the destination surface's colour framebuffer.
void ResolveIntoSurfaceGLES(GlesFramebufferState& framebuffer, GlesRenderSurface& destination);
// When needed and possible: a single-sampled surface of the source's format and size with the source
// resolved into it, bound for reading. Otherwise null.
GlesRenderSurface* CreateResolveSurfaceGLES(GfxDeviceGLES& device, GlesFramebufferState& framebuffer, const GlesRenderSurface* source,
                                            const GlesRenderSurface* destination);
// Rebinds the draw framebuffer and destroys the temporary surface (nothing for null).
void ReleaseResolveSurfaceGLES(GlesFramebufferState& framebuffer, GLuint drawFramebuffer, GlesRenderSurface* temporary);

// The grab: copies (x, y, width, height) of the current target into level 0 of the destination's texture.
void CopyFramebufferToTextureGLES(GfxDeviceGLES& device, GlesFramebufferState& framebuffer, GlesRenderSurface& destination, int x,
                                  int y, int width, int height);
// Reads (x, y, width, height) of the current target into the image at (destinationX, destinationY),
// converting to the image's format; what would land outside the image is not read. False, with the
// image untouched, for formats it cannot take and for a destination outside the image.
bool ReadPixelsGLES(GfxDeviceGLES& device, GlesFramebufferState& framebuffer, ImageView& image, int x, int y, int width, int height,
                    int destinationX, int destinationY);
// Copies the current depth into the destination depth surface (only where framebuffers can be blitted).
void CopyDepthToTextureGLES(GlesFramebufferState& framebuffer, GlesRenderSurface& destination);
