/*
 * Decides which scene nodes a camera draws and which ones cast into a light's shadows. Single-node
 * tests cover layer and LOD, layer distance, frustum and shadow casting. The range fills start an
 * index list from a span of nodes or bounds, and the filters then shorten such a list by running
 * the same tests through PredicateCompact. List entries index the parallel node and bounds arrays,
 * so the arrays handed to a filter must be the ones the list was made from.
 */
#include "Runtime/Camera/CullingPredicates.h"

#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/SceneNode.h"
#include "Runtime/Camera/Shadows/ShadowCameraData.h"
#include "Runtime/Geometry/FrustumUtility.h"
#include "Runtime/Geometry/Intersection.h"

namespace
{
// The LOD level mask the camera shows for the node's group; a data set or group the camera has no
// record of shows no level.
uint8_t PredicateLODByte(const SceneNode& node, const CullingParameters& parameters)
{
    if (parameters.lodDataArrays == nullptr || node.lodDataIndex >= parameters.lodDataArrayCount)
        return 0;
    const LODDataArray& data = parameters.lodDataArrays[node.lodDataIndex];
    if (data.masks == nullptr || node.lodGroupIndex >= data.count)
        return 0;
    return data.masks[node.lodGroupIndex];
}

bool PredicateBehindPlane(const AABB& bounds, const Plane& plane) { return !AABBInFrontOfPlanes(bounds, &plane, 1); }

// Reading and writing share one array: kept never exceeds i, so a write cannot overwrite an entry
// that is still unread. With indices 4, 7, 9 and 7 rejected, 9 moves into the second place and
// count becomes 2.
template<class Keep>
void PredicateCompact(IndexList& list, Keep keep)
{
    int32_t kept = 0;
    for (int32_t i = 0; i < list.count; ++i)
    {
        const int32_t index = list.indices[i];
        if (keep(index))
            list.indices[kept++] = index;
    }
    list.count = kept;
}
}

bool IsNodeVisible(const SceneNode& node, const CullingParameters& parameters)
{
    // Masking the layer with 31 keeps the shift below 32; shifting a 32-bit value any further is
    // undefined.
    if ((parameters.cullingMask & (1u << (node.layer & 31))) == 0 || node.renderer == nullptr || node.removalPending)
        return false;
    // An empty LOD mask skips the lookup altogether. Otherwise one common bit is enough: a node
    // mask of 2 passes against a shown mask of 3.
    if (node.lodMask == 0)
        return true;
    return (node.lodMask & PredicateLODByte(node, parameters)) != 0;
}

bool PassesLayerCullDistance(const SceneNode& node, const AABB& bounds, const CullingParameters& parameters)
{
    const float distance = parameters.layerFarCullDistances[node.layer & 31];
    if (parameters.layerCullMode == kLayerCullSpherical)
    {
        // Zero means the layer has no limit; without this exit only a centre exactly at the camera
        // position would pass.
        if (distance == 0.0f)
            return true;
        // Only the centre is measured, so the size of the box plays no part. With a limit of 10, a
        // centre 10 away still passes, as 100 <= 100.
        return SqrMagnitude(bounds.center - parameters.position) <= distance * distance;
    }
    if (parameters.layerCullMode == kLayerCullPlanar)
    {
        // The table value goes into the plane as it stands, and zero gets no special treatment as
        // it does in the spherical mode.
        const Plane plane(parameters.cullingPlanes[5].normal, distance);
        return !PredicateBehindPlane(bounds, plane);
    }
    return true;
}

bool IsNodeVisibleInLayerDistance(const SceneNode& node, const AABB& bounds, const CullingParameters& parameters)
{
    return IsNodeVisible(node, parameters) && PassesLayerCullDistance(node, bounds, parameters);
}

bool IsBoundsInFrustum(const AABB& bounds, const CullingParameters& parameters)
{
    return AABBInFrontOfPlaneBlocks(bounds, parameters.optimizedPlanes, parameters.cullingPlaneCount);
}

void CullNodeRange(const CullingParameters& parameters, const SceneNode* nodes, int32_t first, int32_t end, IndexList& out)
{
    // The list is started afresh, not appended to, and holds absolute indices: for first 10 and
    // end 14 with nodes 11 and 13 visible it becomes 11, 13 with count 2. The capacity field is
    // not consulted.
    int32_t count = 0;
    for (int32_t i = first; i < end; ++i)
        if (IsNodeVisible(nodes[i], parameters))
            out.indices[count++] = i;
    out.count = count;
}

void CullBoundsRange(IndexList& out, const CullingParameters& parameters, const AABB* bounds, int32_t first, int32_t end)
{
    int32_t count = 0;
    for (int32_t i = first; i < end; ++i)
        if (IsBoundsInFrustum(bounds[i], parameters))
            out.indices[count++] = i;
    out.count = count;
}

void FilterByFrustum(const CullingParameters& parameters, const AABB* bounds, IndexList& list)
{
    PredicateCompact(list, [&](int32_t index) { return IsBoundsInFrustum(bounds[index], parameters); });
}

void FilterByLayerCullDistance(const CullingParameters& parameters, const SceneNode* nodes, const AABB* bounds, IndexList& list)
{
    // PassesLayerCullDistance accepts everything in any other mode, so leaving here gives the same
    // list without walking it.
    if (parameters.layerCullMode != kLayerCullPlanar && parameters.layerCullMode != kLayerCullSpherical)
        return;
    PredicateCompact(list, [&](int32_t index) { return PassesLayerCullDistance(nodes[index], bounds[index], parameters); });
}

void FilterByNodeAndLayerDistance(const CullingParameters& parameters, const SceneNode* nodes, const AABB* bounds, IndexList& list)
{
    PredicateCompact(list, [&](int32_t index) { return IsNodeVisibleInLayerDistance(nodes[index], bounds[index], parameters); });
}

bool IsShadowCaster(const ShadowCasterFilter& filter, const SceneNode& node, const AABB& bounds)
{
    const BaseRenderer* renderer = node.renderer;
    if (renderer == nullptr || renderer->GetCastShadows() == 0)
        return false;
    // Only a renderer that has a lightmap has the light's shadow baked in. The caster filter's own
    // description calls every index other than 0xFFFF a lightmap; the renderer, which owns the index,
    // names no lightmap from 0xFFFE up. The renderer's meaning holds, so such a renderer still casts.
    if (filter.excludeLightmapped && IsLightmappedIndex(renderer->GetLightmapIndexRaw(0)))
        return false;
    if ((filter.cullingMask & (1u << (node.layer & 31))) == 0)
        return false;
    // Dereferenced without a check, so shadowCameraData must be set whenever a node can get past
    // the tests above.
    const ShadowCameraData& data = *filter.shadowCameraData;
    const float distance = data.layerCullDistances[node.layer & 31];
    if (distance == 0.0f)
        return true;
    if (data.layerCullSpherical)
        return SqrMagnitude(bounds.center - data.cameraPosition) <= distance * distance;
    // Unlike the camera's planar test, the layer distance is offset by farPlaneBase before it goes
    // into the plane.
    const Plane plane(data.shadowCullPlanes[5].normal, distance + data.farPlaneBase);
    return !PredicateBehindPlane(bounds, plane);
}

void FilterShadowCasters(IndexList& list, const SceneNode* nodes, const AABB* bounds, const ShadowCasterFilter& filter)
{
    PredicateCompact(list, [&](int32_t index) { return IsShadowCaster(filter, nodes[index], bounds[index]); });
}

void FilterPointLightShadowCasters(IndexList& list, const SceneNode* nodes, const AABB* bounds, const ShadowCasterFilter& filter)
{
    // The comparison below is strict: with range 5, a box whose nearest point is 5 away gives 25 <
    // 25 and is dropped. A range of zero keeps nothing.
    const float rangeSq = filter.lightRange * filter.lightRange;
    PredicateCompact(list, [&](int32_t index) {
        return IsShadowCaster(filter, nodes[index], bounds[index]) && SquaredDistanceToAABB(filter.lightPosition, bounds[index]) < rangeSq;
    });
}

void FilterSpotLightShadowCasters(IndexList& list, const SceneNode* nodes, const AABB* bounds, const ShadowCasterFilter& filter)
{
    // Projection times view is the same for every caster, so it is combined once here and only the
    // world matrix is multiplied in per caster.
    Matrix4x4f lightMatrix;
    MultiplyMatrices(filter.lightProjection, filter.lightView, lightMatrix);
    PredicateCompact(list, [&](int32_t index) {
        // IsShadowCaster has to come first, since it rejects the null renderer that the code below
        // dereferences. The world-space plane test then spares rejected boxes the matrix work.
        if (!IsShadowCaster(filter, nodes[index], bounds[index]) || !AABBInFrontOfPlanes(bounds[index], filter.lightFrustumPlanes, 6))
            return false;
        // The light's frustum in the caster's own space, against its local bounds: tighter for rotated casters.
        const RendererTransformInfo& info = nodes[index].renderer->GetTransformInfo();
        Matrix4x4f toLightClip;
        MultiplyMatrices(lightMatrix, info.worldMatrix, toLightClip);
        Plane localPlanes[6];
        ExtractProjectionPlanes(toLightClip, localPlanes);
        return AABBInFrontOfPlanes(info.localAABB, localPlanes, 6);
    });
}

bool IsInShadowRange(const ShadowCameraData& data, const AABB& bounds)
{
    if (data.useFadeSphere == 0)
        return !PredicateBehindPlane(bounds, data.shadowCullPlanes[5]);
    // A centre inside the sphere settles the matter cheaply; the overlap test below catches boxes
    // whose centre lies outside but which still reach in. Radius and squared radius are separate
    // fields and must agree.
    if (SqrMagnitude(bounds.center - data.fadeSphereCenter) < data.fadeSphereRadiusSq)
        return true;
    return SphereOverlapsAABB(bounds, Sphere(data.fadeSphereCenter, data.fadeSphereRadius));
}
