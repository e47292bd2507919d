#pragma once
// The rules the deferred loops draw one light by: how often and on which stencil classes it is
// drawn, which layers' pixels it skips, the geometry that covers it and the matrix its cookie and
// attenuation are looked up with.
#include <cstdint>

#include "Runtime/Geometry/AABB.h"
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

class Camera;
class Mesh;
class RenderTexture;
class ChannelAssigns;
struct DeviceStencilState;
struct GlobalShaderState;
struct RenderLoop;
struct ShadowMapSetup;
namespace Quarn
{
class Material;
}

// What one deferred light pass hands each light: the loop, its light material, the layer map, the
// shadow fade, the lighting target and the state the light drawing starts from.
struct DeferredLightPass
{
    RenderLoop* loop = nullptr;
    Camera* camera = nullptr;
    Quarn::Material* material = nullptr;
    const LightLayerStencilMap* layerMap = nullptr;
    float shadowFade[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    // The deferred shading form: the lighting target is bound by the loop and the material's blend
    // factors say how lights accumulate.
    bool deferredShading = true;
    bool usingHDR = false;
    RenderTexture* cameraTarget = nullptr;
    RenderTexture* lightTarget = nullptr;
    const DeviceStencilState* stencilOff = nullptr;
    GlobalShaderState* passContext = nullptr;
    // Shadows: the receivers' bounds (empty: no shadows), whether forward leftovers receive them
    // (their maps are kept for the forward loop), the quality level's shadows setting, and the loop's
    // working copy of the camera's shadow data with the untouched one each light starts from.
    AABB receiverBounds;
    bool receiversExist = false;
    bool anyLeftoverReceiver = false;
    int32_t shadowsQuality = 0;
    ShadowMapSetup* workingSetup = nullptr;
    const ShadowMapSetup* cleanSetup = nullptr;
    // How many lights were drawn, and how many geometry draws they took.
    int lightsDrawn = 0;
    int draws = 0;
};

// Draws one light into the pass's lighting target: its parameters, the volume mark in the stencil
// for lights clear of both clip planes, then one or two draws confined by the stencil to the deferred
// pixels of its lit layers. A shadowed light renders (or takes from the loop's cache) its shadow map
// first: spot lights sample it, point lights the cube map around them, directional lights its
// screen-space mask (for a stereo camera gathered anew for each eye from the map the cache keeps).
void DrawDeferredLight(DeferredLightPass& pass, const ActiveLight& light);
// The three light-volume meshes; null where the default resources have none.
Mesh* GetLightVolumeMesh(DeferredLightGeometry geometry);
// The light's cookie into the material's "_LightTexture0": its own, the render settings' spot cookie
// for a spot light without one; other lights without one leave the material as it is.
void SetLightCookie(const Light& light, Quarn::Material& material);
// The screen rectangle (viewport units) as one quad at view depth z, each corner's normal the camera
// space point it covers.
void DrawLightQuad(const Camera& camera, const ChannelAssigns& channels, float x0, float x1, float y0, float y1, float z);
// The light's quad or volume with the current pass; false when the volume's mesh is missing.
bool DrawLightGeometry(const Camera& camera, const ActiveLight& light, const Matrix4x4f& lightMatrix, bool asQuad, const ChannelAssigns& channels);
// Registers the light pass's shader property names.
void RegisterDeferredLightProperties();
