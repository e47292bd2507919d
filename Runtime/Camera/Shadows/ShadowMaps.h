#pragma once
#include <cstdint>

#include "Runtime/Camera/Shadows/ShadowCameraData.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector4f.h"

class Camera;
class RenderTexture;
struct AABB;
struct ActiveLight;
struct GlobalShaderState;

// What the render loops ask of shadow maps: whether shadows are on, the receivers' shader values and
// keywords, and the drawing of one light's map. This engine renders no shadow maps yet: shadows
// report disabled, so the loops collect no receivers, and a map that is asked for anyway is not made.
// Main thread.

// A render loop's working record for its shadowed lights: a copy of the camera's shadow data, then
// the cascade fields that each drawn map fills in.
struct ShadowMapSetup
{
    ShadowCameraData cameraData;
    int32_t cascadeCount = 1;
    float splitDistances[5] = {};
    float splitFractions[5] = {};
    // Centre and squared radius of each cascade's culling sphere.
    Vector4f splitSpheres[4] = {};
    int32_t resolutionShift = 0;
};

// Whether the device and the quality level give shadows (with requireDistance, also a shadow
// distance above 0). False on this engine until shadow maps are rendered.
bool ShadowsEnabled(bool requireDistance);
// The quality level asks for soft shadows within a shadow distance above 0.
bool SoftShadowsEnabled();

// The light's shadow map for receivers inside the bounds, with the four world-to-shadow matrices; a
// temporary render texture the caller gives back, or null when the light draws no shadow.
RenderTexture* DrawLightShadowMap(ShadowMapSetup& setup, const ActiveLight& light, const AABB& receiverBounds, GlobalShaderState& context,
                                  Matrix4x4f outWorldToShadow[4]);
// The screen-space mask of a directional light's shadow map; null when none is made.
RenderTexture* GatherScreenShadows(Camera& camera, const ActiveLight& light, RenderTexture* shadowMap, int32_t shadowType,
                                   GlobalShaderState& context);
// The cascade values the screen-space gathering reads.
void SetCascadeShaderParams(const Matrix4x4f worldToShadow[4], const ShadowMapSetup& setup, GlobalShaderState& context);

// The receivers' _LightShadowData: x = 1 - strength; shadows fade out over the last fifth of the fade
// distance (y = far clip / distance, z and w the fade's scale and offset), or never without a fade.
void ComputeLightShadowData(const Camera& camera, Vector4f& out, float strength, float distance, float fade);
// The value of quarn_ShadowFadeCenterAndType (the fade centre and whether a fade sphere is used) and
// the two distances ComputeLightShadowData takes; returns whether the fade sphere is used.
bool ComputeShadowFadeCenterAndType(const Camera& camera, Vector4f& out, float& outDistance, float& outFade);

// The shadow keywords of the pass context for one light's receivers, and back to "SHADOWS_OFF".
void SetLightShadowKeywords(GlobalShaderState& context, int32_t lightType, int32_t shadowType, bool screenSpace, bool softPass);
void ClearShadowKeywords(GlobalShaderState& context);
