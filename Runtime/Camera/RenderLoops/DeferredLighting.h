#pragma once
// What the two deferred loops share: the light-layer stencil classes, the order their opaque items are
// drawn in and the stencil value the geometry pass writes for an item. The stencil byte: 128 a
// deferred object was drawn, 64 it has no baked lightmap and uses no light probes, 32 it lies wholly
// beyond the shadow distance, 16 the light-volume mark of the light pass (never written by the
// geometry pass), 8..1 its layer is one of the first four layers some light does not light.
#include <cstdint>

struct RenderLoop;
struct RenderObjectItem;
class RenderTexture;
class Matrix4x4f;
struct Vector3f;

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
