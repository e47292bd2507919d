/*
 * Checks the tests that decide whether a node, a box or a shadow caster survives culling, using
 * hand-placed boxes and no graphics device. Three of the tests run tables of cases, each changing
 * a few inputs and naming itself in the failure message. The list filters work in place: they move
 * the surviving indices to the front and lower the list's count. Camera-side tests read
 * CullingParameters, while shadow tests read a ShadowCasterFilter that points to a
 * ShadowCameraData, so the data must outlive the filter and later changes to it take effect at
 * once.
 */
#include <gtest/gtest.h>

#include <vector>

#include "CameraTestSupport.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/CullingPredicates.h"
#include "Runtime/Camera/SceneNode.h"
#include "Runtime/Camera/Shadows/ShadowCameraData.h"
#include "Runtime/Geometry/FrustumUtility.h"

namespace
{
// The extent is half the box's size: the default spans one unit, so a centre at z 5 covers 4.5 to
// 5.5. An extent of 0 makes the box a single point.
AABB PredicateBox(float x, float y, float z, float extent = 0.5f) { return AABB(Vector3f(x, y, z), Vector3f(extent, extent, extent)); }

// Copies only the first count entries, because whatever lies after them in the buffer is left over
// from before filtering.
std::vector<int32_t> PredicateIndices(const IndexList& list) { return std::vector<int32_t>(list.indices, list.indices + list.count); }
} // namespace

TEST(CullingPredicates, NodeTestChecksLayerRendererRemovalAndLOD)
{
    CullTestRenderer renderer(Vector3f(0.0f, 0.0f, 5.0f));
    CullingParameters parameters = CameraTestCullingParameters();
    // Every layer passes except 7.
    parameters.cullingMask = ~(1u << 7);
    // One LOD data set whose group 1 shows levels 0 and 1 (a cross-fade) and group 2 shows level 2.
    const uint8_t masks[] = {0, 0x3, 0x4};
    const float fades[] = {0.0f, 0.25f, 0.0f};
    const LODDataArray lod{masks, fades, 3};
    parameters.lodDataArrays = &lod;
    parameters.lodDataArrayCount = 1;

    struct Case
    {
        const char* what;
        uint32_t layer;
        bool hasRenderer;
        bool removalPending;
        uint16_t lodDataIndex, lodGroupIndex;
        // A mask of 0 means the node has no LOD group. Both indices are then ignored, which is why
        // the case with data set 5 and group 9 is visible although neither exists.
        uint32_t lodMask;
        bool visible;
    } cases[] = {
        {"plain node", 0, true, false, 0, 0, 0, true},
        {"layer outside the mask", 7, true, false, 0, 0, 0, false},
        {"no renderer", 0, false, false, 0, 0, 0, false},
        {"removal pending", 0, true, true, 0, 0, 0, false},
        {"no LOD group ignores the masks", 0, true, false, 5, 9, 0, true},
        {"LOD level shown", 0, true, false, 0, 1, 0x2, true},
        {"LOD level not shown", 0, true, false, 0, 2, 0x3, false},
        {"LOD group the camera has no record of", 0, true, false, 0, 3, 0x1, false},
        {"LOD data set the camera has no record of", 0, true, false, 1, 1, 0x1, false},
    };
    for (const Case& c : cases)
    {
        // A fresh node per case keeps one case's flags from leaking into the next.
        SceneNode node;
        node.renderer = c.hasRenderer ? &renderer : nullptr;
        node.layer = c.layer;
        node.removalPending = c.removalPending;
        node.lodDataIndex = c.lodDataIndex;
        node.lodGroupIndex = c.lodGroupIndex;
        node.lodMask = c.lodMask;
        EXPECT_EQ(IsNodeVisible(node, parameters), c.visible) << c.what;
    }
}

TEST(CullingPredicates, LayerDistancesFollowTheCullMode)
{
    CullTestRenderer renderer(Vector3f(0.0f, 0.0f, 0.0f));
    CullingParameters parameters = CameraTestCullingParameters();
    // With the camera at the origin, a box's z is its distance for both modes.
    parameters.position = Vector3f(0.0f, 0.0f, 0.0f);
    SceneNode node;
    node.renderer = &renderer;
    node.layer = 3;

    struct Case
    {
        const char* what;
        int32_t mode;
        // Spherical mode measures the box's centre, planar mode its nearest point. At distance 20,
        // a planar box centred at 20.6 starts at 20.1 and is culled, while one at 20.5 starts at
        // 20.0 and stays. Distance 0 also differs: it turns spherical culling off, but in planar
        // mode it culls whatever lies wholly in front of the origin.
        float distance;
        float z;
        bool visible;
    } cases[] = {
        {"spherical, centre beyond the radius", kLayerCullSpherical, 10.0f, 10.5f, false},
        {"spherical, centre inside the radius", kLayerCullSpherical, 10.0f, 9.5f, true},
        {"spherical, centre exactly on the radius", kLayerCullSpherical, 10.0f, 10.0f, true},
        {"spherical, distance 0 never culls", kLayerCullSpherical, 0.0f, 5000.0f, true},
        // Planar distances are the far plane's absolute term; the box reaches 0.5 past its centre.
        {"planar, box wholly beyond", kLayerCullPlanar, 20.0f, 20.6f, false},
        {"planar, box touching the plane", kLayerCullPlanar, 20.0f, 20.5f, true},
        {"planar, distance 0 is a plane at the origin", kLayerCullPlanar, 0.0f, 5.0f, false},
        {"no layer culling", kLayerCullNone, 1.0f, 5000.0f, true},
    };
    for (const Case& c : cases)
    {
        parameters.layerCullMode = c.mode;
        // Slot 3 is the node's layer; the distance is looked up by layer, so the two must agree.
        parameters.layerFarCullDistances[3] = c.distance;
        EXPECT_EQ(PassesLayerCullDistance(node, PredicateBox(0.0f, 0.0f, c.z), parameters), c.visible) << c.what;
    }
}

TEST(CullingPredicates, ListFiltersKeepTheSurvivorsInOrder)
{
    CullingParameters parameters = CameraTestCullingParameters();
    // In index order: in view, behind the camera, in view, too far away, too far to the side, and
    // one reaching from z 0.3 to 1.3.
    const std::vector<AABB> bounds = {PredicateBox(0, 0, 5),  PredicateBox(0, 0, -5),   PredicateBox(0, 0, 50),
                                      PredicateBox(0, 0, 150), PredicateBox(200, 0, 10), PredicateBox(0, 0, 0.8f)};
    // The last box straddles the near plane and passes: its far corners are inside.
    std::vector<int32_t> indices = {0, 1, 2, 3, 4, 5};
    // The fields are the buffer, the current count and the capacity. The list doesn't own the
    // buffer, so the vector must outlive it and not be resized.
    IndexList list{indices.data(), 6, 6};
    FilterByFrustum(parameters, bounds.data(), list);
    EXPECT_EQ(PredicateIndices(list), (std::vector<int32_t>{0, 2, 5}));

    // Filled with -1 so that a slot counted but never written would show up in the result.
    std::vector<int32_t> range(6, -1);
    IndexList out{range.data(), 0, 6};
    // Tests boxes 1 up to but not including 6 and appends the survivors. Box 0 is in view but
    // outside the range, and the indices written count from the start of the bounds, not from the
    // start of the range.
    CullBoundsRange(out, parameters, bounds.data(), 1, 6);
    EXPECT_EQ(PredicateIndices(out), (std::vector<int32_t>{2, 5}));

    // Without planes every box is inside.
    parameters.cullingPlaneCount = 0;
    std::vector<int32_t> all = {0, 1, 2, 3, 4, 5};
    IndexList everything{all.data(), 6, 6};
    FilterByFrustum(parameters, bounds.data(), everything);
    EXPECT_EQ(everything.count, 6);
}

TEST(CullingPredicates, ShadowCasterTestChecksFlagsLightmapsMaskAndDistance)
{
    ShadowCameraData data;
    data.cameraPosition = Vector3f(0.0f, 0.0f, 0.0f);
    data.farPlaneBase = 0.0f;
    // The normal points to -z, so a point is inside while 40 - z is not negative. The case at z
    // 5000 still casts, which shows that IsShadowCaster leaves the overall shadow range to
    // IsInShadowRange.
    data.shadowCullPlanes[5] = Plane(Vector3f(0.0f, 0.0f, -1.0f), 40.0f);
    // With farPlaneBase at 0, layer 2's planar limit lies at z 30. A box centred at 31 starts at
    // 30.5 and is culled, while one at 29 is kept. In spherical mode the centre decides, so 30.5
    // is out and 29.5 is in.
    data.layerCullDistances[2] = 30.0f;
    ShadowCasterFilter filter;
    filter.shadowCameraData = &data;
    filter.excludeLightmapped = true;
    filter.cullingMask = ~(1u << 4);

    struct Case
    {
        const char* what;
        uint8_t castShadows;
        uint16_t lightmapIndex;
        uint32_t layer;
        bool spherical;
        float z;
        bool caster;
    } cases[] = {
        {"casting, no lightmap", 1, 0xFFFF, 0, false, 10.0f, true},
        {"shadows only", 3, 0xFFFF, 0, false, 10.0f, true},
        {"not casting", 0, 0xFFFF, 0, false, 10.0f, false},
        {"lightmapped, excluded for this light", 1, 3, 0, false, 10.0f, false},
        // 0xFFFE names no lightmap, like 0xFFFF.
        {"index 0xFFFE is no lightmap", 1, 0xFFFE, 0, false, 10.0f, true},
        {"layer outside the light's mask", 1, 0xFFFF, 4, false, 10.0f, false},
        {"layer distance 0 never culls", 1, 0xFFFF, 0, false, 5000.0f, true},
        {"planar layer distance, beyond", 1, 0xFFFF, 2, false, 31.0f, false},
        {"planar layer distance, within", 1, 0xFFFF, 2, false, 29.0f, true},
        {"spherical layer distance, beyond", 1, 0xFFFF, 2, true, 30.5f, false},
        {"spherical layer distance, within", 1, 0xFFFF, 2, true, 29.5f, true},
    };
    for (const Case& c : cases)
    {
        CullTestRenderer renderer(Vector3f(0.0f, 0.0f, c.z), c.layer);
        renderer.SetCastShadowsMode(c.castShadows);
        renderer.SetLightmapIndexRaw(c.lightmapIndex);
        SceneNode node;
        node.renderer = &renderer;
        node.layer = c.layer;
        // The filter holds a pointer to data, so the new mode reaches it without rebuilding the
        // filter.
        data.layerCullSpherical = c.spherical;
        EXPECT_EQ(IsShadowCaster(filter, node, PredicateBox(0.0f, 0.0f, c.z)), c.caster) << c.what;
    }

    // The same lightmapped renderer still casts for a light that keeps lightmapped casters.
    CullTestRenderer lightmapped(Vector3f(0.0f, 0.0f, 10.0f));
    lightmapped.SetLightmapIndexRaw(3);
    SceneNode node;
    node.renderer = &lightmapped;
    // Only this flag changes: the table above rejects the same lightmap index 3 while it is set.
    filter.excludeLightmapped = false;
    EXPECT_TRUE(IsShadowCaster(filter, node, PredicateBox(0.0f, 0.0f, 10.0f)));
}

// Runs the same three renderers, at z 5, 20 and -5, through both light filters; the list's values
// index the nodes and the bounds alike, so both arrays must keep the same order.
TEST(CullingPredicates, LightShapesNarrowTheCasters)
{
    ShadowCameraData data;
    ShadowCasterFilter filter;
    filter.shadowCameraData = &data;
    filter.cullingMask = 0xFFFFFFFFu;

    CullTestRenderer renderers[] = {CullTestRenderer(Vector3f(0.0f, 0.0f, 5.0f)), CullTestRenderer(Vector3f(0.0f, 0.0f, 20.0f)),
                                    CullTestRenderer(Vector3f(0.0f, 0.0f, -5.0f))};
    std::vector<SceneNode> nodes(3);
    std::vector<AABB> bounds;
    for (size_t i = 0; i < 3; ++i)
    {
        // Refreshed first, because the bounds are copied from the transform info just below.
        renderers[i].RefreshTransformInfo();
        nodes[i].renderer = &renderers[i];
        bounds.push_back(renderers[i].GetTransformInfo().worldAABB);
    }

    // A point light at the origin with range 10 reaches the first and third boxes.
    filter.lightPosition = Vector3f(0.0f, 0.0f, 0.0f);
    // The box at z 20 is beyond the range of 10, while the one behind the origin counts because a
    // point light shines in every direction.
    filter.lightRange = 10.0f;
    std::vector<int32_t> indices = {0, 1, 2};
    IndexList list{indices.data(), 3, 3};
    FilterPointLightShadowCasters(list, nodes.data(), bounds.data(), filter);
    EXPECT_EQ(PredicateIndices(list), (std::vector<int32_t>{0, 2}));

    // A spot light at the origin looking down +z, 30 metres long, sees the first two.
    filter.lightProjection.SetPerspective(45.0f, 1.0f, 0.1f, 30.0f);
    // The projection looks down -z in view space, so flipping z puts the world's +z in front of
    // the light: a point at z 5 becomes -5 in the view.
    filter.lightView.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
    Matrix4x4f lightMatrix;
    // Projection times view, in that order, makes the extracted planes world-space planes, which
    // is what the boxes are tested against. The planes have to be in the filter before it is used.
    MultiplyMatrices(filter.lightProjection, filter.lightView, lightMatrix);
    ExtractProjectionPlanes(lightMatrix, filter.lightFrustumPlanes);
    // A new list is needed, as the point light's filter has already shortened the first one.
    std::vector<int32_t> spotIndices = {0, 1, 2};
    IndexList spot{spotIndices.data(), 3, 3};
    FilterSpotLightShadowCasters(spot, nodes.data(), bounds.data(), filter);
    // The box at z 20 passes although lightRange is still 10, so the spot test goes by the light's
    // frustum and not by that range.
    EXPECT_EQ(PredicateIndices(spot), (std::vector<int32_t>{0, 1}));
}

TEST(CullingPredicates, ShadowRangeUsesTheFarPlaneOrTheFadeSphere)
{
    ShadowCameraData data;
    // Inside means z up to 40. The box at 39 is in, while the one at 41 starts at 40.5 and is
    // wholly past the plane.
    data.shadowCullPlanes[5] = Plane(Vector3f(0.0f, 0.0f, -1.0f), 40.0f);
    data.useFadeSphere = 0;
    EXPECT_TRUE(IsInShadowRange(data, PredicateBox(0.0f, 0.0f, 39.0f)));
    EXPECT_FALSE(IsInShadowRange(data, PredicateBox(0.0f, 0.0f, 41.0f)));

    data.useFadeSphere = 1;
    data.fadeSphereCenter = Vector3f(0.0f, 0.0f, 10.0f);
    data.fadeSphereRadius = 5.0f;
    // The radius and its square are separate fields and must be set together; here 5 and 25.
    data.fadeSphereRadiusSq = 25.0f;
    EXPECT_TRUE(IsInShadowRange(data, PredicateBox(0.0f, 0.0f, 12.0f, 0.0f))) << "centre inside";
    EXPECT_FALSE(IsInShadowRange(data, PredicateBox(0.0f, 0.0f, 41.0f))) << "the far plane no longer counts, the sphere does";
    // A centre exactly on the sphere is not strictly inside; only a box with size reaches in.
    EXPECT_FALSE(IsInShadowRange(data, PredicateBox(0.0f, 0.0f, 15.0f, 0.0f)));
    // The squared distance of the centre is 25, which is not less than 25, so a bare point is out.
    // With half size 0.5 the box reaches back to z 14.5, inside the sphere.
    EXPECT_TRUE(IsInShadowRange(data, PredicateBox(0.0f, 0.0f, 15.0f, 0.5f)));
}
