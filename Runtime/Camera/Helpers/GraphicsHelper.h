#pragma once
#include <cstdint>

// Device-level routines several render paths share: clearing the current target (or only the
// viewport's part of it), the textured quad of a blit, handing a pass's fixed-function state to the
// device, and setting render targets with their surfaces' pending load and store actions.
// Main thread, against GetGfxDevice(); without a device they do nothing.
//
// These live beside the meshes but are built into the camera library: the partial clear draws with
// the built-in clear shader and the full-target orthographic set-up, which sit above the mesh area.

class ChannelAssigns;
class GfxDevice;
struct ColorRGBAf;
struct DeviceBlendState;
struct GfxFloatRef;
struct GfxVectorRef;
struct RenderSurfaceBase;
namespace ShaderLang
{
class PropertySheet;
}

// Clears the bound target with the device's clear when the viewport covers all of it, else only the
// viewport, with ClearWithQuad (the depth value is then not used). Flags: bit 0 colour, bit 1 depth,
// bit 2 stencil. passArgument is the property block the clear shader's pass is applied with.
void ClearCurrentTarget(uint32_t clearFlags, const ColorRGBAf& color, float depth, uint32_t stencil,
                        const ShaderLang::PropertySheet* passArgument = nullptr);
// Draws a quad over the viewport in the colour with the clear shader's pass for the flags. Does
// nothing without the clear shader or when its active subshader lacks the eight passes (one per flag
// combination). Wireframe mode and the world, view and projection matrices are left as they were.
void ClearWithQuad(uint32_t clearFlags, const ColorRGBAf& color, const ShaderLang::PropertySheet* passArgument = nullptr);
// Makes ClearWithQuad the Metal device's clear inside an open or ended render pass (the device can
// only clear by load actions when a pass starts). The camera hooks run it at graphics start;
// RemoveMetalQuadClear takes it away again when it is still the installed one.
void InstallMetalQuadClear();
void RemoveMetalQuadClear();

// The unit quad of a blit, in white, with texture coordinates up to (uMax, vMax); flip puts vMax at
// the bottom edge. The caller sets up the projection.
void DrawBlitQuad(const ChannelAssigns* channels, bool flip, float uMax, float vMax);

// Fixed-function pass state. Each value is a literal or read from a shader property, looked up in
// the sheet, then the fallback sheet, then the device's built-in values; a vector backed by a vector
// property takes all four components from it. While the device records a display list the values go
// to its recording form as they are, so they can be looked up again at replay.
void ApplyBlendStateWithAlphaRef(const DeviceBlendState* state, const GfxFloatRef& alphaRef, const ShaderLang::PropertySheet* sheet,
                                 const ShaderLang::PropertySheet* fallbackSheet);
void ApplyFixedFunctionMaterial(const GfxVectorRef& ambient, const GfxVectorRef& diffuse, const GfxVectorRef& specular,
                                const GfxVectorRef& emission, const GfxFloatRef& shininess, const ShaderLang::PropertySheet* sheet,
                                const ShaderLang::PropertySheet* fallbackSheet);
void ApplyFixedFunctionColor(const GfxVectorRef& color, const ShaderLang::PropertySheet* sheet, const ShaderLang::PropertySheet* fallbackSheet);
void ApplyFogParams(int fogMode, const GfxFloatRef& start, const GfxFloatRef& end, const GfxFloatRef& density, const GfxVectorRef& color,
                    const ShaderLang::PropertySheet* sheet, const ShaderLang::PropertySheet* fallbackSheet);

// Sets the colour surfaces (count clamped to 0..8; null entries allowed) and the depth surface as
// the device's targets. Each surface's pending load and store actions go into this one set-up and
// are reset to 0 on the surface, so a later set-up of the same surfaces carries none.
void SetRenderTargetsWithActions(GfxDevice& device, int colorCount, RenderSurfaceBase* const* colorSurfaces,
                                 RenderSurfaceBase* depthSurface, int mipLevel, int cubeFace, int flags);
