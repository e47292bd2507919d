#pragma once
#include <cstdint>

#include "Runtime/Camera/CullingLists.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector3f.h"

struct AABB;
struct CullingParameters;
struct SceneNode;
struct ShadowCameraData;

// The per-node tests of camera and shadow-caster culling, and the list filters built from them. Pure
// functions of their inputs, safe on any thread; a filter compacts its index list in place and keeps
// the survivors in order.

// What one shadowed light's caster culling tests a node against.
struct ShadowCasterFilter
{
    const ShadowCameraData* shadowCameraData = nullptr;
    bool excludeLightmapped = false;
    // The light's culling mask and the camera's.
    uint32_t cullingMask = 0;
    // Point lights: the light's sphere.
    Vector3f lightPosition = Vector3f(0.0f, 0.0f, 0.0f);
    float lightRange = 0.0f;
    // Spot lights: projection and view matrices, and the six frustum planes in world space.
    Matrix4x4f lightProjection = Matrix4x4f::identity;
    Matrix4x4f lightView = Matrix4x4f::identity;
    Plane lightFrustumPlanes[6] = {};
};

// Layer in the culling mask, renderer present, removal not pending, and, for a node in a LOD group,
// a LOD level shown by the camera.
bool IsNodeVisible(const SceneNode& node, const CullingParameters& parameters);
// The node's layer far distance, read as the layer cull mode says.
bool PassesLayerCullDistance(const SceneNode& node, const AABB& bounds, const CullingParameters& parameters);
bool IsNodeVisibleInLayerDistance(const SceneNode& node, const AABB& bounds, const CullingParameters& parameters);
// The bounds against the culling planes, four planes at a time.
bool IsBoundsInFrustum(const AABB& bounds, const CullingParameters& parameters);

// Range fills: the indices in [first, end) that pass, written to out (room for end - first entries).
void CullNodeRange(const CullingParameters& parameters, const SceneNode* nodes, int32_t first, int32_t end, IndexList& out);
void CullBoundsRange(IndexList& out, const CullingParameters& parameters, const AABB* bounds, int32_t first, int32_t end);

// In-place filters.
void FilterByFrustum(const CullingParameters& parameters, const AABB* bounds, IndexList& list);
void FilterByLayerCullDistance(const CullingParameters& parameters, const SceneNode* nodes, const AABB* bounds, IndexList& list);
void FilterByNodeAndLayerDistance(const CullingParameters& parameters, const SceneNode* nodes, const AABB* bounds, IndexList& list);

// Shadow casters.
bool IsShadowCaster(const ShadowCasterFilter& filter, const SceneNode& node, const AABB& bounds);
void FilterShadowCasters(IndexList& list, const SceneNode* nodes, const AABB* bounds, const ShadowCasterFilter& filter);
void FilterPointLightShadowCasters(IndexList& list, const SceneNode* nodes, const AABB* bounds, const ShadowCasterFilter& filter);
void FilterSpotLightShadowCasters(IndexList& list, const SceneNode* nodes, const AABB* bounds, const ShadowCasterFilter& filter);

// Whether the bounds can receive shadows: in front of the shadow-distance far plane, or with a fade
// sphere, inside or touching it.
bool IsInShadowRange(const ShadowCameraData& data, const AABB& bounds);
