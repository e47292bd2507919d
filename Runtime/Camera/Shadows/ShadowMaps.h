#pragma once
#include <cstdint>

#include "Runtime/Camera/Shadows/ShadowCameraData.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector4f.h"

class Camera;
class Light;
class RenderTexture;
struct AABB;
struct ActiveLight;
struct GlobalShaderState;
struct ShadowSettings;

// The shadow maps of the render loops' shadowed lights and what their receivers read: whether shadows
// are on, the map of one light (directional lights in up to four cascades as tiles of one texture,
// spot lights in one perspective view, point lights in the six faces of a cube), the receivers'
// values and keywords, and the screen-space mask of a directional light. Main thread.

// A render loop's working record for its shadowed lights: a copy of the camera's shadow data, then
// the cascade fields that each drawn map fills in.
struct ShadowMapSetup
{
    ShadowCameraData cameraData;
    int32_t cascadeCount = 1;
    // World distances from the camera: [0] the near clip, [cascadeCount] the shadow distance.
    float splitDistances[5] = {};
    float splitFractions[5] = {};
    // Centre and squared radius of each cascade's culling sphere.
    Vector4f splitSpheres[4] = {};
    int32_t resolutionShift = 0;
};

// Render textures, cube render textures and shadow maps, and render textures of any size. What
// QuarnEngine.SystemInfo.supportsShadows answers.
bool DeviceSupportsShadows();
// Whether the device and the quality level give shadows (with requireDistance, also a shadow
// distance above 0).
bool ShadowsEnabled(bool requireDistance);
// The device can filter soft shadows and the quality level asks for them within a shadow distance
// above 0.
bool SoftShadowsEnabled();
// Type none, the quality level's resolution, strength 1, bias 0.05, normal bias 0.4.
void ResetShadowSettings(ShadowSettings& settings);
// The start-up registration of "_ShadowMapTexture" and "_ShadowProjectionParams".
void RegisterShadowPropertyNames();
int32_t GetShadowProjectionParamsPropertyID();

// The light's shadow map for receivers inside the bounds, with the four world-to-shadow matrices; a
// temporary render texture the caller gives back, or null when the light draws no shadow (no
// receivers, no casters, no memory, no suitable format).
RenderTexture* DrawLightShadowMap(ShadowMapSetup& setup, const ActiveLight& light, const AABB& receiverBounds, GlobalShaderState& context,
                                  Matrix4x4f outWorldToShadow[4]);
// The screen-space mask of a directional light's shadow map ("Screenspace ShadowMap"), a temporary
// the caller gives back; the shadow map goes back to the pool here (unless the camera renders in
// stereo). The context's keywords are then a screen-space receiver's.
RenderTexture* GatherScreenShadows(Camera& camera, const ActiveLight& light, RenderTexture* shadowMap, int32_t shadowType,
                                   GlobalShaderState& context);
// The cascade values the screen-space gathering reads, and "SHADOWS_SINGLE_CASCADE".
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

// The pieces of DrawLightShadowMap.

// Split distances and fractions of the cascades between the near clip and the shadow distance, from
// the quality level's split fractions.
void ComputeCascadeSplits(int count, float splitDistances[5], float splitFractions[5], float nearClip, float shadowDistance);
// 3 - the light's effective resolution, kept within 0..3 (a stored resolution outside -1..3 is data).
int32_t ShadowResolutionShift(const Light& light);
// The map's size before the memory fit. screenWidth and screenHeight are the light's screen
// rectangle in viewport units.
struct ShadowMapSizeInput
{
    int32_t lightType = 0;
    int32_t cascadeCount = 1;
    float viewportWidth = 0.0f;
    float viewportHeight = 0.0f;
    float screenWidth = 0.0f;
    float screenHeight = 0.0f;
    int32_t resolutionShift = 0;
    float videoMemoryMegabytes = 0.0f;
    int32_t maximumTextureSize = 0;
    int32_t maximumCubemapSize = 0;
};
void ComputeShadowMapSize(const ShadowMapSizeInput& input, int& width, int& height);
// Thirty percent of the video memory not yet taken by textures, in kilobytes.
int ShadowMapMemoryBudgetKB(float videoMemoryMegabytes, int64_t bytesInUse);
// Halves the map until its estimated size is under the budget (or a halving started below 10 texels);
// false when a side ends below 5.
bool FitShadowMapToMemory(int& width, int& height, int format, bool cube, int budgetKB);
// The render-texture format of the light's map; -1 when the device has none.
int ChooseShadowMapFormat(int32_t lightType);
