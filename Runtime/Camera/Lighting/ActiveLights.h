#pragma once
#include <cstdint>

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Utilities/dynamic_array.h"

class Light;
struct LightShadowCasters;

// One light that can affect a camera's view this frame.
struct ActiveLight
{
    Light* light = nullptr;
    // The light's shadow-caster record in the culling results; set only for on-screen lights that
    // cast shadows and have a shadow type.
    LightShadowCasters* shadowedLight = nullptr;
    bool castsShadows = false;
    bool onScreen = false;
    // 0 realtime, 1 lightmapped and mixed.
    int32_t lightmapMode = 0;
    uint32_t cullingMask = 0;
    bool intersectsNear = false;
    bool intersectsFar = false;
    AABB bounds = AABBZero;
    // Viewport units 0..1.
    Rectf screenRect = Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    bool hasCookie = false;
    int32_t renderMode = 0;
    int32_t lightType = 0;
    // Index in the culling results' light bounds (spot and point lights).
    int32_t visibilityIndex = -1;
    Vector3f position = Vector3f(0.0f, 0.0f, 0.0f);
    float range = 0.0f;
    float luminance = 0.0f;
    bool isOffscreen = false;
    float visibilityFade = 1.0f;
};

// The lights one camera sees, in blocks: the main directional light (when hasMainLight), the other
// directional lights, on-screen spot lights, on-screen point lights, off-screen spot lights,
// off-screen point lights. The render loops address the blocks by the counts.
struct ActiveLights
{
    ActiveLights() : lights(kMemTempAlloc) {}

    dynamic_array<ActiveLight> lights;
    bool hasMainLight = false;
    uint64_t directionalCount = 0;
    uint64_t onScreenSpotCount = 0;
    uint64_t onScreenPointCount = 0;
    uint64_t offScreenSpotCount = 0;
    uint64_t offScreenPointCount = 0;
    bool hasShadowedLights = false;

    void ClearCounts();
};

// The culling side of one spot or point light: its bounding sphere.
struct LightBoundingSphere
{
    Vector3f center;
    float radius;
};

// A light's rectangle on the screen, in viewport units, written by the light culling jobs.
struct LightScreenRect
{
    Rectf rect = Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    bool valid = false;
};

// One shadowed light's record with its shadow casters: LightShadowCasters (CullResults.h).
