/*
 * Checks the per-object light lists that light culling builds for visible nodes: which lights each
 * object gets, how they are scored and ordered, and which nodes are marked as reached by
 * off-screen lights. Most tests fill a hand-built light table and a set of box renderers, call
 * Run, which schedules the jobs and waits for them, and then read slices of one shared candidate
 * array through an offsets array. A light is identified by its position in the table, so the order
 * in which lights are added decides the expected indices. The last fixture goes through a real
 * camera cull instead.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "CameraTestSupport.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Lighting/LightProbes.h"
#include "Runtime/Camera/Lighting/LightmapSettings.h"
#include "Runtime/Camera/Lighting/ObjectLightCulling.h"
#include "Runtime/Camera/RenderScene.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Jobs/JobScheduler.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// A box renderer with the materials it is given.
class LightListRenderer : public CullTestRenderer
{
public:
    // Run copies the transform info into the node as it stands, so it has to be up to date by the
    // end of construction.
    explicit LightListRenderer(const Vector3f& center, uint32_t layer = 0) : CullTestRenderer(center, layer) { UpdateTransformInfo(); }
    int32_t GetMaterialCount() const override { return static_cast<int32_t>(materials.size()); }
    // The index is not range checked; it must be below GetMaterialCount, which is 0 until a test
    // assigns materials.
    int32_t GetMaterial(int32_t index) const override { return materials[static_cast<size_t>(index)]; }
    void SetProbeUsage(int32_t usage) { m_LightProbeUsage = usage; }

    std::vector<int32_t> materials;
};

// Hand-built active lights in their blocks over real lights, and visible nodes over box renderers.
class ObjectLightListTest : public CameraTest
{
protected:
    // The order matters twice: AddActive uses the value as an index into its table of counters,
    // and treats every value from kOffScreenSpot on as off-screen.
    enum Category
    {
        kDirectional,
        kOnScreenSpot,
        kOnScreenPoint,
        kOffScreenSpot,
        kOffScreenPoint,
    };

    Light& MakeLight(int32_t type, const Vector3f& position, float range = 10.0f)
    {
        GameObject& gameObject = MakeObject("Light");
        QueryTransform(gameObject)->SetPosition(position);
        auto* light = static_cast<Light*>(CreateAndAttachComponent(gameObject, ClassIDs::Light, nullptr, nullptr));
        light->SetType(type);
        light->SetRange(range);
        return *light;
    }

    // Lights must be added category by category, in the blocks' order.
    void AddActive(Light& light, Category category, int32_t lightmapMode = 0)
    {
        ActiveLight entry = CameraTestActiveLight(light, lightmapMode);
        // Spots get the same cube as points, reaching one range from the light along each axis.
        // For a spot this is far larger than the cone, so a box overlap alone does not mean the
        // light reaches an object.
        entry.bounds = AABB(entry.position, Vector3f(entry.range, entry.range, entry.range));
        entry.isOffscreen = category >= kOffScreenSpot;
        entry.onScreen = !entry.isOffscreen;
        // The entry's position here is the light index the tests expect later. The counters carry
        // no indices, only block sizes, so an entry added out of category order would fall into
        // the wrong block.
        active.lights.push_back(entry);
        // One counter per Category value, in the enum's order; a new category needs its entry at
        // the same place here.
        uint64_t* counts[] = {&active.directionalCount, &active.onScreenSpotCount, &active.onScreenPointCount, &active.offScreenSpotCount,
                              &active.offScreenPointCount};
        ++*counts[category];
    }

    // The returned reference stays valid when more objects are added: the vector may move its
    // pointers, but the renderers themselves stay where they are.
    LightListRenderer& AddObject(const Vector3f& center, uint32_t layer = 0)
    {
        renderers.push_back(std::make_unique<LightListRenderer>(center, layer));
        return *renderers.back();
    }

    // Nodes are rebuilt on each call, so a test can run several paths over the same objects. The
    // candidates and offsets are not cleared here, which lets a test see when a run leaves them
    // untouched.
    void Run(int32_t renderPath = 1)
    {
        nodes.clear();
        for (const auto& renderer : renderers)
        {
            VisibleNode node;
            node.renderer = renderer.get();
            node.transformInfo = renderer->GetTransformInfo();
            // Starts out true so that a false afterwards proves the jobs cleared it, rather than
            // never having written it.
            node.hasOffscreenLights = true;
            nodes.push_back(node);
        }
        JobFence fence;
        ScheduleObjectLightCulling(fence, renderPath, nodes, active, candidates, offsets);
        // The jobs work on the fixture's arrays, so nothing may read the lists or flags before
        // this returns.
        CompleteJobFence(fence);
    }

    // Object i's candidates as (light index, score), in list order.
    std::vector<LightCandidate> Of(size_t object) const
    {
        // There is one more offset than there are objects, and equal neighbours mean an empty
        // list. Lists of 2, 0, 1 and 1 lights give offsets 0, 2, 2, 3, 4, so object 2 owns just
        // candidate 2. This needs a run that really filled the offsets.
        return std::vector<LightCandidate>(candidates.begin() + offsets[object], candidates.begin() + offsets[object + 1]);
    }
    std::vector<uint32_t> IndicesOf(size_t object) const
    {
        std::vector<uint32_t> indices;
        for (const LightCandidate& c : Of(object))
            indices.push_back(c.lightIndex);
        return indices;
    }

    Shader* MakeShader(const std::string& subShaders)
    {
        InitializeShaderLangGlobals();
        auto* shader = static_cast<Shader*>(ProduceObject(ClassIDs::Shader, 0, kMemShader, kCreateObjectDefault));
        shader->SetScript("Shader \"Test/LightLists\" { " + subShaders + " }");
        // An EXPECT, because the ASSERT macros return without a value and cannot be used in a
        // function that returns a pointer.
        EXPECT_NE(shader->GetRuntimeShader(), nullptr);
        return shader;
    }

    ActiveLights active;
    std::vector<std::unique_ptr<LightListRenderer>> renderers;
    dynamic_array<VisibleNode> nodes = dynamic_array<VisibleNode>(kMemTempAlloc);
    dynamic_array<LightCandidate> candidates = dynamic_array<LightCandidate>(kMemTempAlloc);
    dynamic_array<int32_t> offsets = dynamic_array<int32_t>(kMemTempAlloc);
};
} // namespace

TEST_F(ObjectLightListTest, JobsKeepAboutFiveHundredPairsAndAtMostSixteenRanges)
{
    struct Case
    {
        // c is objects times lights divided by 500, rounded up, and m is objects divided by c,
        // rounded down. For 2000 x 16 that is 32000 / 500 = 64 and 2000 / 64 = 31; ranges of 31
        // objects would make more than 60 jobs, hence the cap.
        int objects, lights, minimumPerJob, rangesWithSevenWorkers;
    } cases[] = {
        {1, 600, 1, 1},      // c = 2, m = 0 raised to 1
        {1000, 1, 500, 2},   // c = 2, m = 500
        {2000, 16, 31, 16},  // c = 64, m = 31, capped at 16
        {10, 10, 10, 1},     // c = 1: one job takes everything
        {499, 1, 499, 1},
    };
    CullingWorkerPool pool(7);
    for (const Case& c : cases)
    {
        const int m = ObjectLightMinimumObjectsPerJob(c.objects, c.lights);
        EXPECT_EQ(m, c.minimumPerJob) << c.objects << " x " << c.lights;
        JobRange ranges[kObjectLightMaxJobs];
        EXPECT_EQ(SplitJobRangeForIterations(ranges, c.objects, m), c.rangesWithSevenWorkers) << c.objects << " x " << c.lights;
    }
}

TEST_F(ObjectLightListTest, NothingIsScheduledWithoutObjectsOrLights)
{
    // Marker contents that a scheduled run would replace: for one object it would leave two
    // offsets, not the single one checked at the end.
    candidates.push_back(LightCandidate{7, 1.0f});
    offsets.push_back(0);
    Run();
    EXPECT_EQ(candidates.size(), 1u) << "no objects: outputs untouched";
    AddObject(Vector3f(0.0f, 0.0f, 0.0f));
    Run();
    EXPECT_EQ(candidates.size(), 1u) << "no lights: outputs untouched";
    EXPECT_EQ(offsets.size(), 1u);
}

TEST_F(ObjectLightListTest, SpotAndPointLightsReachOnlyWhatTheirVolumesTouch)
{
    Light& spot = MakeLight(kLightSpot, Vector3f(0.0f, 0.0f, 0.0f), 20.0f); // looks down +z, 30 degrees
    Light& point = MakeLight(kLightPoint, Vector3f(0.0f, 0.0f, 0.0f), 5.0f);
    AddActive(spot, kOnScreenSpot);
    AddActive(point, kOnScreenPoint);
    AddObject(Vector3f(0.0f, 0.0f, 4.0f));   // in the cone and the sphere
    // At z = 10 a 30 degree cone reaches less than 6 units from its axis, even if the angle is
    // measured from the axis, so x = 8 is outside. The cube of half size 20 still contains the
    // point.
    AddObject(Vector3f(8.0f, 0.0f, 10.0f));  // in the spot's box, outside its cone
    AddObject(Vector3f(0.0f, 0.0f, -4.0f));  // behind the spot, in the sphere
    AddObject(Vector3f(0.0f, 0.0f, 10.0f));  // in the cone, beyond the sphere
    Run();
    // Four objects need five offsets. This is an ASSERT because the slices below index into the
    // array.
    ASSERT_EQ(offsets.size(), 5u);
    EXPECT_EQ(IndicesOf(0).size(), 2u);
    EXPECT_TRUE(IndicesOf(1).empty());
    // The point light was added second, so it is index 1 and the spot is index 0.
    EXPECT_EQ(IndicesOf(2), std::vector<uint32_t>{1});
    EXPECT_EQ(IndicesOf(3), std::vector<uint32_t>{0});
    EXPECT_EQ(offsets[4], static_cast<int32_t>(candidates.size()));
}

TEST_F(ObjectLightListTest, ScoresAreLuminanceTimesAttenuationOrShadowedDirectionalWeight)
{
    Light& sun = MakeLight(kLightDirectional, Vector3f(0.0f, 0.0f, 0.0f));
    sun.SetIntensity(0.5f);
    // Shadows multiply a directional light's score by 16, which lifts this one to 8; the other
    // directional light keeps its bare 0.25.
    sun.SetShadows(kShadowHard);
    Light& plain = MakeLight(kLightDirectional, Vector3f(0.0f, 0.0f, 0.0f));
    plain.SetIntensity(0.25f);
    Light& point = MakeLight(kLightPoint, Vector3f(0.0f, 0.0f, 0.0f), 5.0f);
    point.SetIntensity(2.0f);
    AddActive(sun, kDirectional);
    AddActive(plain, kDirectional);
    AddActive(point, kOnScreenPoint);
    AddObject(Vector3f(0.0f, 0.0f, 4.0f));
    Run();
    const std::vector<LightCandidate> list = Of(0);
    ASSERT_EQ(list.size(), 3u);
    // A white light's luminance is its intensity.
    EXPECT_EQ(list[0].lightIndex, 0u);
    EXPECT_FLOAT_EQ(list[0].score, 0.5f * 16.0f);
    EXPECT_EQ(list[1].lightIndex, 1u);
    EXPECT_FLOAT_EQ(list[1].score, 0.25f);
    EXPECT_EQ(list[2].lightIndex, 2u);
    // The attenuation is 1 / (1 + 25 d² / r²). With distance 4 and range 5 that is 1 / 17, so
    // intensity 2 scores about 0.118 and comes last, although this light has the highest
    // intensity.
    EXPECT_FLOAT_EQ(list[2].score, 2.0f / (1.0f + 25.0f * 16.0f / 25.0f));
}

TEST_F(ObjectLightListTest, ImportantLightsOutrankAutomaticOnesAndNotImportantOnesRankBelow)
{
    Light& important = MakeLight(kLightPoint, Vector3f(0.0f, 0.0f, 0.0f));
    important.SetIntensity(0.01f);
    important.SetRenderMode(1);
    Light& automatic = MakeLight(kLightPoint, Vector3f(0.0f, 0.0f, 0.0f));
    automatic.SetIntensity(8.0f);
    Light& unimportant = MakeLight(kLightPoint, Vector3f(0.0f, 0.0f, 0.0f));
    unimportant.SetIntensity(8.0f);
    unimportant.SetRenderMode(2);
    Light& dim = MakeLight(kLightPoint, Vector3f(0.0f, 0.0f, 0.0f));
    dim.SetIntensity(0.001f);
    // Added in the reverse of the expected ranking, so lists left in table order would fail.
    AddActive(unimportant, kOnScreenPoint);
    AddActive(dim, kOnScreenPoint);
    AddActive(automatic, kOnScreenPoint);
    AddActive(important, kOnScreenPoint);
    AddObject(Vector3f(0.0f, 0.0f, 1.0f));
    Run();
    EXPECT_EQ(IndicesOf(0), (std::vector<uint32_t>{3, 2, 1, 0}));
    const std::vector<LightCandidate> list = Of(0);
    // At distance 1 and range 10 the attenuation is 0.8, so brightness alone would give the
    // important light 0.008 and the unimportant one 6.4. The render mode shifts the scores by far
    // more than that, which puts even the dim automatic light at 0.0008 above the bright
    // unimportant one.
    EXPECT_GT(list[0].score, 1000.0f);
    EXPECT_LT(list[3].score, -990.0f);
}

TEST_F(ObjectLightListTest, LightmappedObjectsSkipBakedMixedLightsButKeepRealtimeOnes)
{
    Light& mixed = MakeLight(kLightPoint, Vector3f(0.0f, 0.0f, 0.0f));
    Light& realtime = MakeLight(kLightPoint, Vector3f(0.0f, 0.0f, 0.0f));
    // Mode 1 marks the light as mixed and baked, mode 0 as realtime. Both lights otherwise match,
    // so only the mode can decide which one is dropped.
    AddActive(mixed, kOnScreenPoint, 1);
    AddActive(realtime, kOnScreenPoint, 0);
    LightListRenderer& lightmapped = AddObject(Vector3f(0.0f, 0.0f, 1.0f));
    lightmapped.SetLightmapIndexRaw(3);
    LightListRenderer& none = AddObject(Vector3f(0.0f, 0.0f, 1.0f));
    none.SetLightmapIndexRaw(0xFFFE); // not a lightmap
    Run();
    EXPECT_EQ(IndicesOf(0), std::vector<uint32_t>{1});
    EXPECT_EQ(IndicesOf(1).size(), 2u);
}

TEST_F(ObjectLightListTest, ProbeLitObjectsSkipBakedMixedLightsExceptOnTheVertexLitPath)
{
    auto* settings = static_cast<LightmapSettings*>(ProduceObject(ClassIDs::LightmapSettings, 0, kMemBaseObject, kCreateObjectDefault));
    settings->ResetToDefaults();
    SetGlobalManager(kLightmapSettingsSlot, settings);
    LightProbes probes;
    // One position is enough for the probe data to count as present, but it forms no tetrahedra,
    // which is what sets the two objects below apart.
    probes.m_Positions.push_back(Vector3f(0.0f, 0.0f, 0.0f));
    settings->SetLightProbes(&probes);

    Light& mixed = MakeLight(kLightPoint, Vector3f(0.0f, 0.0f, 0.0f));
    Light& realtime = MakeLight(kLightPoint, Vector3f(0.0f, 0.0f, 0.0f));
    AddActive(mixed, kOnScreenPoint, 1);
    AddActive(realtime, kOnScreenPoint, 0);
    // Usage 2 makes the object probe-lit with the data above, so on path 1 it loses the mixed
    // light. Usage 1 needs tetrahedra to blend and therefore keeps both.
    AddObject(Vector3f(0.0f, 0.0f, 1.0f)).SetProbeUsage(2);
    AddObject(Vector3f(0.0f, 0.0f, 1.0f)).SetProbeUsage(1); // blends probes, but there are no tetrahedra
    Run(1);
    EXPECT_EQ(IndicesOf(0), std::vector<uint32_t>{1});
    EXPECT_EQ(IndicesOf(1).size(), 2u);
    Run(0);
    EXPECT_EQ(IndicesOf(0).size(), 2u) << "vertex-lit objects are not probe-lit";

    // The probes live on this function's stack and the settings sit in a global slot, so both
    // links are cut before returning. The checks above are all EXPECTs, so a failed one still gets
    // here.
    settings->SetLightProbes(nullptr);
    SetGlobalManager(kLightmapSettingsSlot, nullptr);
}

TEST_F(ObjectLightListTest, LightsSkipLayersOutsideTheirCullingMask)
{
    Light& light = MakeLight(kLightDirectional, Vector3f(0.0f, 0.0f, 0.0f));
    // Only bit 4 is set: layer 4 matches, while 1 << 5 has no bit in common with the mask. A
    // directional light has no volume, so the mask alone decides.
    light.SetCullingMask(1u << 4);
    AddActive(light, kDirectional);
    AddObject(Vector3f(0.0f, 0.0f, 0.0f), 4);
    AddObject(Vector3f(0.0f, 0.0f, 0.0f), 5);
    Run();
    EXPECT_EQ(IndicesOf(0), std::vector<uint32_t>{0});
    EXPECT_TRUE(IndicesOf(1).empty());
}

TEST_F(ObjectLightListTest, OffscreenLightsMarkTheObjectsTheyReach)
{
    Light& onScreen = MakeLight(kLightPoint, Vector3f(0.0f, 0.0f, 0.0f), 3.0f);
    Light& offScreen = MakeLight(kLightPoint, Vector3f(20.0f, 0.0f, 0.0f), 3.0f);
    AddActive(onScreen, kOnScreenPoint);
    AddActive(offScreen, kOffScreenPoint);
    AddObject(Vector3f(0.0f, 0.0f, 1.0f));
    // One unit from the off-screen light and 19 from the on-screen one, whose range is 3. The
    // first object is the reverse case, and the third is 30 or more units from both.
    AddObject(Vector3f(19.0f, 0.0f, 0.0f));
    AddObject(Vector3f(50.0f, 0.0f, 0.0f));
    Run();
    EXPECT_FALSE(nodes[0].hasOffscreenLights);
    EXPECT_TRUE(nodes[1].hasOffscreenLights);
    // The flag is cleared even for an object that ends up with no lights at all.
    EXPECT_FALSE(nodes[2].hasOffscreenLights);
    EXPECT_EQ(IndicesOf(1), std::vector<uint32_t>{1});
}

TEST_F(ObjectLightListTest, DeferredPathsListOnlyObjectsTheForwardLoopDraws)
{
    Light& light = MakeLight(kLightDirectional, Vector3f(0.0f, 0.0f, 0.0f));
    AddActive(light, kDirectional);
    GetGraphicsCaps().hasDeferredPasses = true;
    Shader* deferred = MakeShader("SubShader { Pass { Tags { \"LightMode\" = \"PrepassBase\" } } "
                                  "Pass { Tags { \"LightMode\" = \"Deferred\" } } }");
    Shader* forwardOnly = MakeShader("SubShader { Pass { Tags { \"LightMode\" = \"ForwardBase\" } } }");
    Material* opaque = Material::NewForShader(deferred, 0);
    Material* transparent = Material::NewForShader(deferred, 0);
    // 2500 is the last queue that still counts as opaque here and 2501 the first that does not, so
    // these two materials pin both sides of the limit.
    transparent->SetCustomRenderQueue(2501);
    Material* atEdge = Material::NewForShader(deferred, 0);
    atEdge->SetCustomRenderQueue(2500);
    Material* forward = Material::NewForShader(forwardOnly, 0);
    ASSERT_TRUE(opaque && transparent && atEdge && forward);

    AddObject(Vector3f()).materials = {opaque->GetInstanceID(), atEdge->GetInstanceID()};
    // A single slot that the forward loop draws is enough to list the whole object, even next to
    // an opaque deferred one.
    AddObject(Vector3f()).materials = {opaque->GetInstanceID(), transparent->GetInstanceID()};
    AddObject(Vector3f()).materials = {forward->GetInstanceID()};
    AddObject(Vector3f()).materials = {};
    for (int32_t path : {2, 3})
    {
        Run(path);
        EXPECT_TRUE(IndicesOf(0).empty()) << "opaque with the deferred pass, path " << path;
        // An object left out of the lists still has its flag reset from the true that Run gave it.
        EXPECT_FALSE(nodes[0].hasOffscreenLights);
        EXPECT_EQ(IndicesOf(1).size(), 1u) << "a transparent slot, path " << path;
        EXPECT_EQ(IndicesOf(2).size(), 1u) << "no deferred pass, path " << path;
        EXPECT_TRUE(IndicesOf(3).empty()) << "no materials, path " << path;
    }
    for (int32_t path : {0, 1})
    {
        // These paths list objects whatever their materials are, so even the object with none gets
        // the directional light.
        Run(path);
        for (size_t i = 0; i < 4; ++i)
            EXPECT_EQ(IndicesOf(i).size(), 1u) << "object " << i << ", path " << path;
    }
}

TEST_F(ObjectLightListTest, WorkersProduceTheListsOfTheCallingThread)
{
    // Distinct intensities keep every score distinct, so the order within a list is defined.
    int n = 0;
    const Category categories[] = {kDirectional, kOnScreenSpot, kOnScreenPoint, kOffScreenSpot, kOffScreenPoint};
    for (Category category : categories)
        for (int i = 0; i < 8; ++i, ++n)
        {
            // Going through the categories in enum order keeps the block order that AddActive
            // needs. n runs from 0 to 39 across all of them, so positions, ranges and render modes
            // vary within each block.
            const int32_t type = category == kDirectional ? kLightDirectional
                                 : (category == kOnScreenSpot || category == kOffScreenSpot) ? kLightSpot
                                                                                             : kLightPoint;
            Light& light = MakeLight(type, Vector3f(float(n % 9) * 4.0f - 16.0f, float(n % 5) - 2.0f, float(n % 7) * 3.0f), 6.0f + float(n % 4));
            light.SetIntensity(0.1f + 0.013f * float(n));
            light.SetRenderMode(n % 3);
            AddActive(light, category);
        }
    // 600 objects and 40 lights make 24000 pairs: c = 48 and at least 12 objects per job, which
    // leaves plenty of work to split among workers.
    for (int i = 0; i < 600; ++i)
        AddObject(Vector3f(float(i % 30) - 15.0f, float(i % 3) - 1.0f, float(i % 20)), static_cast<uint32_t>(i % 2));

    // One entry per worker count: the offsets, then the candidates flattened to pairs. Pairs
    // compare with ==, so scores must match exactly and not just nearly.
    std::vector<std::pair<std::vector<int32_t>, std::vector<std::pair<uint32_t, float>>>> runs;
    std::vector<std::vector<bool>> offscreenFlags;
    for (int workers : {0, 1, 4})
    {
        CullingWorkerPool pool(workers);
        // Emptied so that the lists of the previous worker count cannot pass for the result of
        // this one.
        candidates.clear();
        offsets.clear();
        Run();
        std::vector<std::pair<uint32_t, float>> flat;
        for (const LightCandidate& c : candidates)
            flat.emplace_back(c.lightIndex, c.score);
        runs.emplace_back(std::vector<int32_t>(offsets.begin(), offsets.end()), flat);
        std::vector<bool> flags;
        for (const VisibleNode& node : nodes)
            flags.push_back(node.hasOffscreenLights);
        offscreenFlags.push_back(flags);
    }
    ASSERT_EQ(runs[0].first.size(), 601u);
    // More candidates than objects means some list holds at least two lights, so the ordering
    // check at the end has something to test.
    EXPECT_GT(runs[0].second.size(), 600u);
    for (size_t r = 1; r < runs.size(); ++r)
    {
        EXPECT_EQ(runs[r].first, runs[0].first) << "run " << r;
        EXPECT_EQ(runs[r].second, runs[0].second) << "run " << r;
        EXPECT_EQ(offscreenFlags[r], offscreenFlags[0]) << "run " << r;
    }
    for (size_t i = 0; i < 600; ++i)
    {
        // The arrays hold the last run, with 4 workers; the comparisons above tie its order to the
        // other runs.
        const std::vector<LightCandidate> list = Of(i);
        EXPECT_TRUE(std::is_sorted(list.begin(), list.end(), [](const LightCandidate& a, const LightCandidate& b) { return a.score > b.score; }))
            << "object " << i;
    }
}

// Camera culling schedules the lists after light culling and the results' fence guards them.
class ObjectLightListCullTest : public CameraTest
{
protected:
    void TearDown() override
    {
        RenderScene& scene = *GetRenderScene();
        // Pending removals go first so that the node count is settled. Nodes are then removed from
        // the last handle down, and the loop relies on each removal lowering the count.
        scene.ApplyPendingRemovals();
        while (scene.GetNodeCount() != 0)
            scene.RemoveNode(static_cast<SceneHandle>(scene.GetNodeCount() - 1));
        // The scene was given raw pointers to these renderers, so they may only be destroyed once
        // no node is left.
        renderers.clear();
        CameraTest::TearDown();
    }
    std::vector<std::unique_ptr<CullTestRenderer>> renderers;
};

TEST_F(ObjectLightListCullTest, CameraCullingBuildsTheListsOfItsVisibleObjects)
{
    Camera& camera = MakeCamera();
    GameObject& lightObject = MakeObject("Sun");
    auto* sun = static_cast<Light*>(CreateAndAttachComponent(lightObject, ClassIDs::Light, nullptr, nullptr));
    sun->SetType(kLightDirectional);
    for (float z : {10.0f, 20.0f, -30.0f})
    {
        renderers.push_back(std::make_unique<CullTestRenderer>(Vector3f(0.0f, 0.0f, z)));
        GetRenderScene()->AddNode(renderers.back().get());
    }
    for (int workers : {0, 3})
    {
        CullingWorkerPool pool(workers);
        // Declared outside the inner block, so it is still capturing when the results are
        // destroyed and also catches messages logged while the lists are freed.
        LogCapture log;
        {
            CullResults results;
            camera.Cull(results);
            // With workers the calling thread only waits: a worker combines the lists, and they are
            // freed here when the results go.
            while (workers != 0 && !IsJobFenceDone(results.objectLightsFence))
                std::this_thread::yield();
            // With 0 workers the spin above is skipped and this call alone sees the jobs through.
            CompleteJobFence(results.objectLightsFence);
            ASSERT_EQ(results.visibleNodes.size(), 2u) << "the one behind the camera is culled";
            // Two visible objects with one sun each: offsets 0, 1, 2 and two candidates, both with
            // light index 0.
            ASSERT_EQ(results.objectLightOffsets.size(), 3u);
            ASSERT_EQ(results.objectLightCandidates.size(), 2u);
            EXPECT_EQ(results.objectLightCandidates[0].lightIndex, 0u);
            EXPECT_EQ(results.objectLightOffsets[2], 2);
        }
        EXPECT_TRUE(log.messages.empty()) << workers << " workers: " << (log.messages.empty() ? "" : log.messages[0]);

        // A cull that needs no lights makes no lists.
        CullResults unlit;
        CullRequest request;
        // Only the camera is set; the rest of the request keeps its defaults, which ask for no
        // lights. The same two nodes are visible, yet both arrays stay empty.
        request.camera = &camera;
        camera.CustomCull(request, unlit);
        CompleteJobFence(unlit.objectLightsFence);
        EXPECT_EQ(unlit.visibleNodes.size(), 2u);
        EXPECT_TRUE(unlit.objectLightOffsets.empty());
        EXPECT_TRUE(unlit.objectLightCandidates.empty());
    }
}
