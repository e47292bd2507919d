#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Camera/RenderLoops/RenderLoopShared.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Utilities/dynamic_array.h"

class RenderTexture;
struct AABB;
struct ActiveLight;
struct ActiveLights;
struct GlobalShaderState;
struct ObjectLightSet;
struct RenderLoop;
struct ShadowCameraData;
struct ShadowMapSetup;

// The forward render loop: per item a base pass ("FORWARDBASE"), one additive pass ("FORWARDADD")
// per additional per-pixel light, light-independent passes ("ALWAYS"), and the vertex-lit passes of
// shaders without a forward subshader; shadow maps of the lights whose receivers it meets first.
// Main thread.

// One shadow-casting light with receivers in this loop call.
struct ShadowedLightEntry
{
    ActiveLight* light = nullptr;
    // The light's shadow map, or for a directional light collected in screen space the screen-space
    // texture; null until drawing starts and when no map was made.
    RenderTexture* shadowTexture = nullptr;
    Matrix4x4f worldToShadow = Matrix4x4f::identity;
    // An empty box is +infinity minimum and -infinity maximum.
    Vector3f receiverBoundsMin;
    Vector3f receiverBoundsMax;

    ShadowedLightEntry();
    // Grows the receiver box by the bounds.
    void AddReceiver(const AABB& bounds);
};

// The working state of one loop call.
struct ForwardLoopState
{
    ForwardLoopState(RenderLoop& loop, dynamic_array<RenderObjectItem>& objects);

    RenderLoop* renderLoop;
    dynamic_array<RenderObjectItem>* objects;
    // Per item index: the byte offset of its ObjectLightSet in lightSetBuffer (unset for skipped items).
    dynamic_array<uint32_t> lightSetOffsets;
    // The items' light sets back to back; they differ in length.
    dynamic_array<uint8_t> lightSetBuffer;
    dynamic_array<RenderPassEntry> passEntries;
    // The first main light with shadows met among the items.
    ShadowedLightEntry mainShadowedLight;
    // Every other shadow-casting light with receivers, in the order first met.
    dynamic_array<ShadowedLightEntry> otherShadowedLights;
    ShadowFadeParams shadowFadeParams;

    const ObjectLightSet& GetLightSet(uint32_t itemIndex) const;
};

void ForwardRenderLoop(RenderLoop& loop, dynamic_array<RenderObjectItem>& objects, bool opaque, bool deferredLeftovers,
                       ActiveLights& activeLights, bool firstPass);

// Whether a pass draws an item: its requirements (bit 0 soft vegetation) are all available; for an
// item drawn vertex-lit "ALWAYS", "VERTEX" without a baked lightmap, or with one "VERTEXLM" (without
// RGBM vertex lightmaps) or "VERTEXLMRGBM" (with them); otherwise "ALWAYS", "FORWARDBASE", and
// "FORWARDADD" when the item has per-pixel lights.
bool IsForwardPassUsable(uint32_t available, uint32_t requirements, int32_t lightMode, bool lightmapped, bool rgbmVertexLightmaps,
                         bool vertexLit, bool hasPixelLights);

// Chooses each item's subshader, builds its light set, collects shadow receivers and appends its
// usable passes to state.passEntries (in item order, unsorted).
void BuildForwardPassEntries(ForwardLoopState& state, bool opaque, ActiveLights& activeLights);

// Sorts the entries of items in the opaque order (layer and order, queue, first passes, coarse front
// to back when distanceSortAllowed, then state, then near to far) or the transparent one (layer and
// order, queue, far to near, then state). Both orders are total.
void SortForwardPassEntries(RenderPassEntry* entries, size_t count, const RenderObjectItem* items, bool opaque, bool distanceSortAllowed);

// Grows the receiver box of the light's entry, or appends one; a light that is not directional and
// lies wholly beyond the shadow distance gets none.
void AddShadowReceiverBounds(const AABB& bounds, ActiveLight* light, const Matrix4x4f& worldToCamera, dynamic_array<ShadowedLightEntry>& entries,
                             float shadowDistance);

// Renders the shadow maps, then draws the sorted entries with the loop's camera.
void DrawForwardPasses(ForwardLoopState& state, ActiveLight* mainShadowedActiveLight, const ShadowCameraData* shadowCullData,
                       bool deferredLeftovers, bool firstPass, bool opaque, GlobalShaderState& passContext);

// Makes (or takes from the camera's cache) the entry's shadow map; the light when a texture exists.
ActiveLight* RenderShadowedLight(ForwardLoopState& state, ShadowedLightEntry& entry, ShadowMapSetup& shadowCullCopy, bool softShadows,
                                 GlobalShaderState& passContext);
// The screen-space shadow texture of a directional light's map.
RenderTexture* CollectScreenShadowsForLight(ForwardLoopState& state, RenderTexture* shadowMap, ActiveLight& light, const Matrix4x4f matrices[4],
                                            ShadowMapSetup& shadowCullCopy, GlobalShaderState& passContext);
