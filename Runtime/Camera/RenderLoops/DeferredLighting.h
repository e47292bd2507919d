#pragma once
// What the two deferred loops share: the light-layer stencil classes, the order their opaque items are
// drawn in and the stencil value the geometry pass writes for an item. The stencil byte: 128 a
// deferred object was drawn, 64 it has no baked lightmap and uses no light probes, 32 it lies wholly
// beyond the shadow distance, 16 the light-volume mark of the light pass (never written by the
// geometry pass), 8..1 its layer is one of the first four layers some light does not light.
#include <cstdint>

#include "Runtime/GfxDevice/TextureID.h"
#include "Runtime/Utilities/dynamic_array.h"

struct RenderLoop;
struct RenderObjectItem;
class RenderTexture;
struct RenderSurfaceBase;
class Matrix4x4f;
class Camera;
class GfxDevice;
class BaseRenderer;
struct AABB;
struct AABBMinMax;
struct DrawBatcher;
struct ReflectionProbeBlendData;
struct ReflectionProbeState;
struct ActiveLights;
struct DeferredLightPass;
struct DeviceStencilState;
struct GlobalShaderState;
struct ShadowMapSetup;
struct Vector3f;
struct Vector4f;
namespace Quarn
{
class Material;
}
namespace ShaderLang
{
class SubShader;
}

// The stencil bit of each layer that lights exclude: the four lowest excluded layers get bits 3, 2,
// 1 and 0 in that order; other layers none (-1).
struct LightLayerStencilMap
{
    uint32_t excludedLayers = 0;
    int32_t stencilBit[32];
    // Every excluded layer counts, mapped or not.
    int32_t excludedLayerCount = 0;

    static LightLayerStencilMap Build(uint32_t excludedLayers);
};

// The layers at least one registered light does not light: the complement of the AND of the lights'
// non-zero culling masks (0 when no light has one).
uint32_t CollectLightExcludedLayers();

// The stencil-write mask of the geometry pass: every bit but the volume mark.
constexpr uint32_t kDeferredBaseStencilWriteMask = 239;

// Whether a goes before b among a deferred loop's opaque items: sorting key, queue, a coarse
// front-to-back bucket of the sort distance (frontToBack only), lightmaps, static batches (higher
// first), material, then nearer first; the lighting loop breaks remaining ties by the distance
// sorting order (higher first), the shading loop does not.
bool DeferredItemLess(bool frontToBack, bool distanceOrderTieBreak, const RenderObjectItem& a, const RenderObjectItem& b);

// Whether anything of an item whose bounds centre lies viewDepth ahead of the camera (extents e) can
// be within the shadow distance: f is the third column of the world-to-camera matrix.
bool DeferredInShadowRange(float viewDepth, float shadowDistance, const Matrix4x4f& worldToCamera, const Vector3f& extents);

// The value the geometry pass writes for an item: 128, plus 64 without a baked lightmap (baked index
// 0xFFFE or above) unless it uses light probes, plus 32 beyond the shadow range, plus its layer's bit.
int32_t DeferredBaseStencilValue(uint32_t lightmapIndices, bool usesLightProbes, bool inShadowRange, const LightLayerStencilMap& map,
                                 uint32_t layer);

// The depth-normals texture of a deferred camera ("Camera DepthNormals", loop temporary 4), combined
// from its depth and normals textures with "Hidden/Internal-CombineDepthNormals" and bound as
// "_CameraDepthNormalsTexture"; null without that shader.
RenderTexture* RenderCombinedDepthNormals(RenderLoop& loop);

// The set-up both deferred loops share.

// Forgets a cached light material that has been destroyed since it was made (the cache holds its
// instance ID beside the pointer), so that GetBuiltinShaderMaterial makes another.
void ForgetDestroyedDeferredMaterial(Quarn::Material*& cached, int32_t cachedID);

// One colour channel from sRGB to linear as the loops convert the ambient colour (alpha stays).
float DeferredSRGBToLinear(float c);
// Sets the built-in vector of that name; names the device does not know are ignored.
void DeferredSetBuiltinVector(GfxDevice& device, const char* name, const Vector4f& value);
// Sorts the items by DeferredItemLess (front to back unless the camera or a hidden-surface-removal GPU
// says otherwise) and gives the drawing order 0..n-1.
void SortDeferredItems(const Camera& camera, dynamic_array<RenderObjectItem>& objects, bool distanceOrderTieBreak,
                       dynamic_array<int32_t>& order);
// Sets "quarn_ShadowFadeCenterAndType" and "quarn_Ambient" (the scaled ambient sky colour, linear in a
// linear project) and returns the lights' shadow fade.
Vector4f SetupDeferredShadowFadeAndAmbient(Camera& camera, GfxDevice& device);
// The item's chosen subshader, else its shader's for the path (3 deferred lighting, 4 deferred
// shading, 2 forward); -1 for none. The second form resolves it, null when there is none.
int32_t DeferredItemSubShader(const RenderObjectItem& item, int path);
const ShaderLang::SubShader* DeferredItemGetSubShader(const RenderObjectItem& item, int32_t index);
// Grows the bounds by the box.
void DeferredGrowBounds(AABBMinMax& bounds, const AABB& box);
// A point-filtered, created temporary render texture with that name; null when the pool has none.
RenderTexture* DeferredTemporary(int width, int height, int depthFormat, int format, int options, int readWrite, const char* name);
// Whether the device takes the copy below: OpenGL ES 3 and desktop OpenGL.
bool DeferredDepthCopySupported();
// The copy of the camera target's depth the lights read while the depth buffer stays bound ("Deferred
// Depth", loop temporary 5); null where the device takes none.
RenderTexture* MakeDeferredDepthCopy(RenderLoop& loop, RenderTexture* cameraTarget);
// Binds the depth the lights read as "_CameraDepthTexture", with that size and the texel values of
// the texture given; nothing on a device that cannot sample a depth buffer.
void BindDeferredDepthTexture(GlobalShaderState& passContext, TextureID depthHandle, int width, int height, const RenderTexture& texelSource);
// Whether the loops draw the forward leftovers' depth into the camera's depth: on devices that sample
// the depth buffer, when the main light is a shadowed directional light or the camera wants its depth
// texture.
bool DeferredNeedsLeftoverDepth(const Camera& camera, const ActiveLights& lights);
// Draws the leftovers' depth (their shadow-caster passes) into the colour surface of the texture and
// the depth surface: every leftover with wholeList, else those that receive shadows and have a
// forward subshader.
void RenderLeftoverDepth(dynamic_array<RenderObjectItem>& leftovers, RenderTexture* colorTexture, RenderSurfaceBase* depthSurface,
                         bool wholeList, GlobalShaderState& passContext);
// Fills the light pass of a loop: the material, layer map, shadow fade, targets and shadow state,
// with the receivers' bounds padded by 0.01. The two set-ups hold the camera's shadow data each light
// starts from and the working copy; they must outlive the pass.
void InitDeferredLightPass(DeferredLightPass& pass, RenderLoop& loop, Quarn::Material* material, const LightLayerStencilMap& layerMap,
                           const Vector4f& shadowFade, bool deferredShading, RenderTexture* cameraTarget, const DeviceStencilState* stencilOff,
                           GlobalShaderState& passContext, ShadowMapSetup& cleanSetup, ShadowMapSetup& workingSetup,
                           const AABBMinMax& receiverBounds, bool anyLeftoverReceiver);
// Every on-screen light but the main light in list order, then the main light whatever its flag.
void DrawDeferredLights(DeferredLightPass& pass, const ActiveLights& lights);
// The geometry pass's stencil state: written with Replace, every bit but the volume mark.
const DeviceStencilState* CreateDeferredBaseStencil(GfxDevice& device);
// The reflection-probe data the geometry passes start from: the probe manager's defaults, and a
// cleared record for each object's.
void InitDeferredProbeData(ReflectionProbeBlendData& defaults, ReflectionProbeBlendData& objectProbes);
// The object's probes into objectProbes; written through the batcher when they differ from the last.
void UpdateDeferredObjectProbes(ReflectionProbeState& state, DrawBatcher& batcher, const BaseRenderer& renderer, const AABB& bounds,
                                const ReflectionProbeBlendData& defaults, ReflectionProbeBlendData& objectProbes);
// An item without a deferred subshader goes to the forward leftovers; one that receives shadows grows
// the receivers' bounds and says a leftover receives.
void AddDeferredLeftover(dynamic_array<RenderObjectItem>& leftovers, const RenderObjectItem& item, bool receives, AABBMinMax& receiverBounds,
                         bool& anyLeftoverReceiver);
