#pragma once
#include <cstdint>

#include "Runtime/Camera/CullResults.h"
#include "Runtime/Utilities/dynamic_array.h"

class Shader;
struct AABB;
struct GlobalShaderState;
struct SceneNode;
struct ShadowCameraData;
namespace Quarn
{
class Material;
}

// One shadow caster of a light's map: its renderer's node and bounds, its draws, the cascades (or the
// map, or the current cube face) it is drawn into, and the copy of its transform the draws use.
struct ShadowCasterEntry
{
    const SceneNode* node = nullptr;
    const AABB* worldBounds = nullptr;
    uint64_t drawBegin = 0;
    uint64_t drawEnd = 0;
    // Bit k: drawn into cascade k (spot and point lights: into the map or the current face).
    uint32_t visibleMask = 1;
    float lodFade = 0.0f;
    VisibleNode visible;
};

// One material of a caster that has a shadow-caster pass.
struct CasterPassDraw
{
    int32_t subsetIndex = 0;
    int32_t subshaderIndex = 0;
    // The replacement shader when the camera has one, else the material's shader.
    Shader* shader = nullptr;
    Quarn::Material* material = nullptr;
};

// The sort key of one draw: depth from the camera in bits 0-13, the renderer's mesh key in 16-31,
// the material's state hash in 32-62 and two-sidedness in bit 63.
uint64_t ComputeShadowCasterSortKey(const ShadowCasterEntry& caster, const CasterPassDraw& draw, const ShadowCameraData& cameraData);
// Whether a draw at that LOD fade continues the pass set for passFade: same sign, and the same one
// of sixteen buckets (non-negative) or within 1e-6 (negative).
bool ShadowCasterFadesShareAPass(float fade, float passFade);

// Draws the casters whose mask has bit index with their shadow-caster passes into the current
// target, sorted to set each pass once per run of equal materials. The view and world matrices are
// restored afterwards, the forced cull mode goes back to none.
void DrawShadowCasters(int index, dynamic_array<ShadowCasterEntry>& casters, const dynamic_array<CasterPassDraw>& draws,
                       const ShadowCameraData& cameraData, GlobalShaderState& context);
