/*
 * Runs the scheduled scene culling over pseudo-random renderer lists and compares its visible
 * index lists with a serial loop over the same predicates, for worker counts 0, 1 and 3. A test
 * fills the renderer lists in the parameters held by CullResults, calls PrepareVisibleIndexLists
 * and then schedules the culling. The index lists and callback counters are read after
 * CompleteJobFence has returned, because jobs write them until then. Custom culling callbacks
 * serve both as probes that count ranges and as filters that change what a range keeps.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

#include "CameraTestSupport.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/CullingPredicates.h"
#include "Runtime/Camera/SceneCulling.h"
#include "Runtime/Camera/SceneNode.h"
#include "Runtime/Geometry/FrustumUtility.h"
#include "Runtime/Jobs/JobScheduler.h"
#include "Runtime/Jobs/JobQueue.h"

namespace
{
// One renderer list of count nodes spread over layers, in and out of a camera at the origin looking
// down +z (near 1, far 100).
struct SceneCullingList
{
    // The nodes hold raw pointers to these renderers, so they are allocated one by one: growing
    // the vector moves the owning pointers but not the renderers.
    std::vector<std::unique_ptr<CullTestRenderer>> renderers;
    std::vector<SceneNode> nodes;
    std::vector<AABB> bounds;

    explicit SceneCullingList(int count, uint32_t seed)
    {
        // A fixed seed gives the same sequence on each run, so a failure can be repeated. Unsigned
        // arithmetic wraps modulo 2^32, which the generator relies on.
        uint32_t state = seed;
        auto next = [&state](uint32_t range) {
            state = state * 1664525u + 1013904223u;
            // Dropping the low eight bits matters, because in a generator with a power-of-two
            // modulus they repeat after short periods and would show up as patterns in small
            // ranges such as 8.
            return (state >> 8) % range;
        };
        for (int i = 0; i < count; ++i)
        {
            // x and y fall in -100..99 and z in -60..179, so there are centers behind the camera,
            // between its planes and past the far plane at 100.
            const Vector3f center(float(next(200)) - 100.0f, float(next(200)) - 100.0f, float(next(240)) - 60.0f);
            // Layers 0 to 7 include layer 5, which the mask in SceneCullingParameters removes, and
            // layer 2, which has its own distance there.
            const uint32_t layer = next(8);
            renderers.push_back(std::make_unique<CullTestRenderer>(center, layer));
            SceneNode node;
            node.renderer = renderers.back().get();
            node.layer = layer;
            node.removalPending = next(10) == 0;
            nodes.push_back(node);
            // Bounds are appended in step with the nodes, since index i must mean the same
            // renderer in both arrays.
            bounds.emplace_back(center, Vector3f(0.5f, 0.5f, 0.5f));
        }
    }
    // The result points into the vectors and owns nothing, so the list must outlive the culling
    // and must not grow meanwhile.
    RendererCullData Data() const { return RendererCullData{bounds.data(), nodes.data(), nodes.size()}; }
};

CullingParameters SceneCullingParameters()
{
    CullingParameters parameters = CameraTestCullingParameters();
    // Clears bit 5 alone, so nodes on layer 5 are masked out while the other layers stay enabled.
    parameters.cullingMask = ~(1u << 5);
    parameters.layerCullMode = kLayerCullSpherical;
    parameters.layerFarCullDistances[2] = 40.0f;
    return parameters;
}

// Every node of the list that the predicates keep, in node order.
std::vector<int32_t> SceneCullingExpected(const SceneCullingList& list, const CullingParameters& parameters)
{
    // This loop does not call customCull. A test whose callback drops entries has to apply the
    // same filter to this result.
    std::vector<int32_t> expected;
    for (size_t i = 0; i < list.nodes.size(); ++i)
        if (IsNodeVisible(list.nodes[i], parameters) && IsBoundsInFrustum(list.bounds[i], parameters) &&
            PassesLayerCullDistance(list.nodes[i], list.bounds[i], parameters))
            expected.push_back(static_cast<int32_t>(i));
    return expected;
}

// Counts the ranges of each list through the custom culling callback, which runs once per range.
struct SceneCullingRangeCounter
{
    const SceneNode* lists[kRendererListCount] = {};
    // Atomic because several ranges of one list may run on different workers at the same time.
    std::atomic<int> ranges[kRendererListCount] = {};
};

void SceneCullingCountRange(const SceneNode* nodes, const AABB*, IndexList&, void* userData)
{
    auto& counter = *static_cast<SceneCullingRangeCounter*>(userData);
    // The list is recognised by its first node, which works because the callback receives the
    // array of the whole list rather than the start of its range.
    for (int b = 0; b < kRendererListCount; ++b)
        if (counter.lists[b] == nodes)
            counter.ranges[b].fetch_add(1);
}

class SceneCullingTest : public ::testing::TestWithParam<int>
{
protected:
    // As a fixture member the pool outlives the locals of the test body, so the body must complete
    // its fence before its lists and results go away.
    CullingWorkerPool m_Pool{GetParam()};
};
} // namespace

INSTANTIATE_TEST_SUITE_P(Workers, SceneCullingTest, ::testing::Values(0, 1, 3));

TEST_P(SceneCullingTest, VisibleListsMatchTheSerialTestsInNodeOrder)
{
    ASSERT_EQ(GetWorkerCount(), GetParam());
    // Lists 0 and 4 empty; 300 nodes take at most two ranges, 5000 up to sixteen.
    const SceneCullingList dynamicList(5000, 1), sceneList(300, 2), cameraList(1, 3);
    CullResults results;
    // The parameters live inside results. Assigning the defaults replaces the whole struct, so the
    // renderer lists must be set after that.
    CullingParameters& parameters = results.cullingParameters;
    parameters = SceneCullingParameters();
    parameters.rendererLists[kDynamicRendererList] = dynamicList.Data();
    parameters.rendererLists[kSceneIntermediateRendererList] = sceneList.Data();
    parameters.rendererLists[kCameraIntermediateRendererList] = cameraList.Data();
    results.PrepareVisibleIndexLists();
    EXPECT_EQ(CountNonEmptyRendererLists(parameters.rendererLists), 3);

    SceneCullingRangeCounter counter;
    for (int b = 0; b < kRendererListCount; ++b)
        counter.lists[b] = parameters.rendererLists[b].nodes;
    parameters.customCull = &SceneCullingCountRange;
    parameters.customCullUserData = &counter;

    ScheduleSceneCulling(results, results.sceneCullFence, parameters, results.visibleIndexLists);
    CompleteJobFence(results.sceneCullFence);

    // Ordered by list index, so the entries have to agree with the renderer list constants used
    // above.
    const SceneCullingList* lists[kRendererListCount] = {nullptr, &dynamicList, &sceneList, &cameraList, nullptr};
    for (int b = 0; b < kRendererListCount; ++b)
    {
        const IndexList& visible = results.visibleIndexLists[b];
        const std::vector<int32_t> actual(visible.indices, visible.indices + visible.count);
        if (lists[b] == nullptr)
        {
            EXPECT_TRUE(actual.empty()) << "list " << b;
            EXPECT_EQ(counter.ranges[b].load(), 0) << "an empty list gets no job";
            continue;
        }
        // Comparing vectors also checks order: indices found by separate ranges must end up in
        // ascending node order, as the serial loop yields them.
        EXPECT_EQ(actual, SceneCullingExpected(*lists[b], parameters)) << "list " << b;
    }
    // Without this, a culling that kept nothing could match an expectation that is empty too.
    EXPECT_FALSE(results.visibleIndexLists[kDynamicRendererList].count == 0) << "the fixture must keep some nodes";
    EXPECT_LE(counter.ranges[kSceneIntermediateRendererList].load(), 2);
    EXPECT_EQ(counter.ranges[kCameraIntermediateRendererList].load(), 1);
    EXPECT_LE(counter.ranges[kDynamicRendererList].load(), 16);
    if (GetParam() == 0)
        EXPECT_EQ(counter.ranges[kDynamicRendererList].load(), 1) << "without workers a list is one job";
    else
        EXPECT_GT(counter.ranges[kDynamicRendererList].load(), 1);
}

TEST_P(SceneCullingTest, ACallbackMayDropEntriesButNotAddThem)
{
    const SceneCullingList list(700, 4);
    CullResults results;
    CullingParameters& parameters = results.cullingParameters;
    parameters = SceneCullingParameters();
    parameters.layerCullMode = kLayerCullNone;
    parameters.rendererLists[kDynamicRendererList] = list.Data();
    results.PrepareVisibleIndexLists();
    // Drops the odd node indices.
    parameters.customCull = [](const SceneNode*, const AABB*, IndexList& visible, void*) {
        // Compacts in place. kept never exceeds i, so no unread entry is overwritten: 2, 3, 6, 7
        // becomes 2, 6 with a count of 2. The test is on the node index stored in the entry, not
        // on its position.
        int32_t kept = 0;
        for (int32_t i = 0; i < visible.count; ++i)
            if (visible.indices[i] % 2 == 0)
                visible.indices[kept++] = visible.indices[i];
        visible.count = kept;
    };
    ScheduleSceneCulling(results, results.sceneCullFence, parameters, results.visibleIndexLists);
    CompleteJobFence(results.sceneCullFence);

    std::vector<int32_t> expected;
    for (int32_t index : SceneCullingExpected(list, parameters))
        if (index % 2 == 0)
            expected.push_back(index);
    const IndexList& visible = results.visibleIndexLists[kDynamicRendererList];
    EXPECT_EQ(std::vector<int32_t>(visible.indices, visible.indices + visible.count), expected);

    // A callback that claims more entries than its range kept is held to what it was given.
    parameters.customCull = [](const SceneNode*, const AABB*, IndexList& visible, void*) { visible.count += 5; };
    // The same results are scheduled a second time, which is possible here because the first fence
    // has completed.
    ScheduleSceneCulling(results, results.sceneCullFence, parameters, results.visibleIndexLists);
    CompleteJobFence(results.sceneCullFence);
    EXPECT_EQ(results.visibleIndexLists[kDynamicRendererList].count, static_cast<int32_t>(SceneCullingExpected(list, parameters).size()));
}

TEST_P(SceneCullingTest, NoListsMeansNoJobs)
{
    CullResults results;
    results.PrepareVisibleIndexLists();
    EXPECT_EQ(CountNonEmptyRendererLists(results.cullingParameters.rendererLists), 0);
    ScheduleSceneCulling(results, results.sceneCullFence, results.cullingParameters, results.visibleIndexLists);
    // The fence stays empty when nothing was scheduled, so there is nothing to wait for.
    EXPECT_TRUE(results.sceneCullFence.IsEmpty());
}
