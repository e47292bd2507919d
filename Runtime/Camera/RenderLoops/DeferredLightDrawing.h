#pragma once
// The rules the deferred loops draw one light by: how often and on which stencil classes it is
// drawn, which layers' pixels it skips, the geometry that covers it and the matrix its cookie and
// attenuation are looked up with.
#include <cstdint>

#include "Runtime/Math/Matrix4x4f.h"

class Light;
struct ActiveLight;
struct LightLayerStencilMap;

// 0 real-time, 1 a mixed light that is lightmapped, 2 a baked one (area lights always).
int32_t GetDeferredLightmapMode(const Light& light);

// One draw of a light: the stencil reference and read mask before the light's layer bits.
struct DeferredLightDraw
{
    int32_t stencilReference;
    int32_t stencilReadMask;
};
// The draws of a light of that lightmap mode (1 or 2) into draws.
int32_t GetDeferredLightDraws(int32_t lightmapMode, DeferredLightDraw draws[2]);

// The stencil bits of the mapped layers the light does not light; 0 for a light of every layer.
uint32_t GetLightStencilBits(const Light& light, const LightLayerStencilMap& map);

// The geometry a light is drawn with.
enum class DeferredLightGeometry
{
    kQuad,
    kCoarseSphere, // "icosahedron.fbx"
    kFineSphere,   // "icosphere.fbx"
    kPyramid,      // "pyramid.fbx"
};
// A light crossing both clip planes, and every directional light, is a screen quad.
bool DeferredLightAsQuad(const ActiveLight& light);
DeferredLightGeometry ChooseDeferredLightGeometry(const ActiveLight& light, bool asQuad);
// Whether the volume is marked in the stencil first: spot and point lights clear of both clip planes
// that are real-time.
bool DeferredLightMarksVolume(const ActiveLight& light, int32_t lightmapMode);
// A spot or point light that holds the camera (crosses the near plane only) draws its back faces where
// the scene lies in front of them: cull front, depth compare Greater.
bool DeferredLightDrawsInsideOut(const ActiveLight& light);

// The light's cookie and attenuation matrix (world to the cookie's texture space) by its type; the
// identity for area lights, which have none.
Matrix4x4f ComputeDeferredLightMatrix(const Light& light);
