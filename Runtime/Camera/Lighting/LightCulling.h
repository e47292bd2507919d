#pragma once
#include <cstdint>

#include "Runtime/Camera/Lighting/ActiveLights.h"
#include "Runtime/Utilities/dynamic_array.h"

class CullResults;
class Light;
struct CullingParameters;
struct ShadowCameraData;

// Whether the light can light anything a camera with this culling mask sees: not an area light, not
// baked (only mixed lightmapped lights stay), sharing a layer, bright enough, and a usable cone or
// sphere.
bool IsLightActiveForCamera(const Light& light, uint32_t cameraCullingMask);
// The scene's main directional light: the most important one (luminance, times 16 with shadows), never
// one marked not important; the first of equal scores in the registry walk. Null when there is none.
Light* FindMainLight(bool onlyActive);

// The registry's lights active for the camera: directional ones, and spot and point ones with their
// bounding spheres and shadow flags.
void CollectCameraLights(dynamic_array<Light*>& directional, dynamic_array<Light*>& others, dynamic_array<LightBoundingSphere>& lightBounds,
                         dynamic_array<int32_t>& shadowFlags, uint32_t cameraCullingMask);
void SetupDirectionalLights(Light* const* lights, size_t count, ActiveLights& active);

// The visibility of the spot and point lights against the camera's planes, in jobs: visible ones (with
// their screen rectangles) and off-screen ones near the view (with their fades), each in light order.
struct LightCullingOutput
{
    LightCullingOutput();
    dynamic_array<int32_t> visible;
    dynamic_array<int32_t> offscreen;
    dynamic_array<float> offscreenFades;
    dynamic_array<LightScreenRect> rects;
};
void CullLights(Light* const* lights, const dynamic_array<LightBoundingSphere>& lightBounds, const CullingParameters& parameters,
                const ShadowCameraData& shadowData, LightCullingOutput& output);
// The rectangle the light's volume covers on the screen of the camera described by the shadow data.
LightScreenRect ComputeLightScreenRect(const Light& light, const ShadowCameraData& shadowData);
void SetupSpotAndPointLights(const ShadowCameraData& shadowData, Light* const* lights, const dynamic_array<LightBoundingSphere>& lightBounds,
                             const LightCullingOutput& culled, ActiveLights& active);

// The light culling of one camera cull, into the results' active lights and shadowed-light records.
void CullCameraLights(const CullingParameters& parameters, CullResults& results);
