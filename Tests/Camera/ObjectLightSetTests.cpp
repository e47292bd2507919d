/*
 * Checks how one object's candidate lights are divided into a main light, per-pixel lights,
 * per-vertex lights and spherical harmonics, and how the result becomes shader and device state. A
 * test fills the active lights and a candidate list that refers to them by index, sets budget and
 * flags, and builds a packed record into a byte buffer. The second fixture extends the first and
 * reads back what the setup functions write: vectors, keywords, textures, fixed-function lights
 * and the scissor. Records hold pointers into the active light array and live in the shared
 * buffer, so a result must be read before lights are added or the buffer is reused.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "CameraTestSupport.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Lighting/LightProbes.h"
#include "Runtime/Camera/Lighting/LightmapSettings.h"
#include "Runtime/Camera/Lighting/LightAttenuation.h"
#include "Runtime/Camera/Lighting/LightShaderSetup.h"
#include "Runtime/Camera/Lighting/ObjectLightCulling.h"
#include "Runtime/Camera/Lighting/ObjectLightSet.h"
#include "Runtime/Camera/ScreenRects.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/AttenuationCurve.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Math/SphericalHarmonicsL2.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderPropertyNames.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Index of the global keyword that the base pass switches on when it has vertex lights and off
// when it has none.
constexpr int kLightSetTestVertexLightKeyword = 24;

// Lets a test change the probe usage between two builds on the same renderer and node.
class LightSetRenderer : public CullTestRenderer
{
public:
    LightSetRenderer() : CullTestRenderer(Vector3f(0.0f, 0.0f, 0.0f)) {}
    void SetProbeUsage(int32_t usage) { m_LightProbeUsage = usage; }
};

// Lights of the forward loop's candidate lists: each test states the active lights in block order and
// the candidates (light index, score) of one object.
class ObjectLightSetTest : public CameraTest
{
protected:
    // The order matters: the node takes a copy of the transform info, so the renderer has to
    // update it first. A later move of the renderer would not reach the node.
    void SetUp() override
    {
        CameraTest::SetUp();
        InitializeShaderLangGlobals();
        // Keywords are global state, so they are cleared here to keep one test's keywords out of
        // the next.
        GetGlobalShaderState().globalKeywords.Reset();
        node.renderer = &renderer;
        renderer.UpdateTransformInfo();
        node.transformInfo = renderer.GetTransformInfo();
        // Coefficients run from 0.01 to 0.27, all different and none zero, so a lost, swapped or
        // cleared one shows up in the comparison.
        for (int i = 0; i < 27; ++i)
            params.ambientSH[i] = 0.01f * float(i + 1);
    }

    // Render mode 0 is automatic, 1 is important and 2 is not important, as the case table of the
    // pixel budget test spells out.
    Light& MakeLight(int32_t type, const Vector3f& position, float intensity = 1.0f, int32_t renderMode = 0)
    {
        GameObject& gameObject = MakeObject("Light");
        QueryTransform(gameObject)->SetPosition(position);
        auto* light = static_cast<Light*>(CreateAndAttachComponent(gameObject, ClassIDs::Light, nullptr, nullptr));
        light->SetType(type);
        light->SetIntensity(intensity);
        light->SetRenderMode(renderMode);
        return *light;
    }

    // Appends an active light (block order is the caller's) and returns its index.
    uint32_t AddActive(Light& light, bool offscreen = false, int32_t lightmapMode = 0)
    {
        // The entry is a snapshot of the light. Tests edit the entry's render mode or culling mask
        // directly and leave the light as it is; a change made on the light itself has to come
        // before this call.
        ActiveLight entry = CameraTestActiveLight(light, lightmapMode);
        entry.isOffscreen = offscreen;
        // Full visibility keeps this fade out of the results; the fixed-function test lowers it on
        // purpose.
        entry.visibilityFade = 1.0f;
        // Growing the array can move its entries, so pointers from At() or from an earlier record
        // must not be used after another light is added.
        active.lights.push_back(entry);
        return static_cast<uint32_t>(active.lights.size() - 1);
    }
    // Candidates are appended in call order and nothing sorts them here, so tests add them from
    // the highest score to the lowest.
    uint32_t AddPoint(float score, int32_t renderMode = 0, bool offscreen = false)
    {
        // The current light count becomes the z coordinate, which gives the point lights of a test
        // different positions: the first at z 0, the second at z 1.
        const uint32_t index = AddActive(MakeLight(kLightPoint, Vector3f(0.0f, 2.0f, float(active.lights.size())), 1.0f, renderMode), offscreen);
        list.push_back(LightCandidate{index, score});
        return index;
    }

    // The returned reference points into the buffer, so the next build or clear ends its use. A
    // test that needs two results at once has to append both records itself.
    const ObjectLightSet& Build()
    {
        buffer.clear();
        BuildObjectLightSet(buffer, list.data(), list.size(), active, node, params);
        const auto& set = *reinterpret_cast<const ObjectLightSet*>(buffer.data());
        // The record is a header followed directly by one pointer per pixel and vertex light. The
        // main light sits in the header and adds nothing to this size.
        EXPECT_EQ(buffer.size(), sizeof(ObjectLightSet) + sizeof(ActiveLight*) * size_t(set.pixelLightCount + set.vertexLightCount));
        return set;
    }
    // Copies the pointers out, so the list outlives the record and a comparison checks which
    // entries were chosen and in what order, not whether their contents are equal.
    std::vector<const ActiveLight*> Pixel(const ObjectLightSet& set) const
    {
        return std::vector<const ActiveLight*>(set.GetLights(), set.GetLights() + set.pixelLightCount);
    }
    std::vector<const ActiveLight*> Vertex(const ObjectLightSet& set) const
    {
        return std::vector<const ActiveLight*>(set.GetVertexLights(), set.GetVertexLights() + set.vertexLightCount);
    }
    const ActiveLight* At(uint32_t index) const { return &active.lights[index]; }
    // The starting point for expected harmonics: a test adds the lights it expects to be folded in
    // on top of this.
    SphericalHarmonicsL2 Ambient() const
    {
        SphericalHarmonicsL2 sh;
        for (int i = 0; i < 27; ++i)
            sh.sh[i] = params.ambientSH[i];
        return sh;
    }
    // Compares with a tolerance of a few units in the last place, because the expected sum may be
    // formed in a different order.
    static void ExpectSH(const ObjectLightSet& set, const SphericalHarmonicsL2& expected)
    {
        for (int i = 0; i < 27; ++i)
            EXPECT_FLOAT_EQ(set.sh[i], expected.sh[i]) << "coefficient " << i;
    }

    LightSetRenderer renderer;
    VisibleNode node;
    ActiveLights active;
    std::vector<LightCandidate> list;
    // Keeps its changes from one build to the next within a test. Without a limit set by the test,
    // automatic lights get no pixel slot.
    LightSetupParams params;
    dynamic_array<uint8_t> buffer = dynamic_array<uint8_t>(kMemTempAlloc);
};
} // namespace

// A single candidate is enough to show each route. An important light ignores the budget, a
// missing pixel pass overrides importance, and a lightmapped object gets no vertex light.
TEST_F(ObjectLightSetTest, ThePixelBudgetDecidesBetweenPixelVertexAndDroppedLights)
{
    struct Case
    {
        const char* what;
        int32_t renderMode;
        int32_t limit;
        uint8_t flags;
        int32_t pixel, vertex;
    } cases[] = {
        {"auto, no budget", 0, 0, 0, 0, 1},
        {"auto, no budget, lightmapped", 0, 0, kLightSetupLightmapped, 0, 0},
        {"auto, within budget", 0, 1, 0, 1, 0},
        {"important beyond the budget", 1, 0, 0, 1, 0},
        {"important without a pixel pass", 1, 4, kLightSetupNoPixelLightPass, 0, 1},
        {"not important", 2, 4, 0, 0, 1},
    };
    AddPoint(1.0f);
    for (const Case& c : cases)
    {
        // Changes the entry alone; the build goes by this copy and not by the light's own mode.
        active.lights[0].renderMode = c.renderMode;
        params.pixelLightLimit = c.limit;
        params.flags = c.flags;
        const ObjectLightSet& set = Build();
        EXPECT_EQ(set.pixelLightCount, c.pixel) << c.what;
        EXPECT_EQ(set.vertexLightCount, c.vertex) << c.what;
        EXPECT_EQ(set.mainLight, nullptr) << c.what;
        // With one candidate there is no following light to fade towards, so the weight stays
        // whole.
        EXPECT_EQ(set.lastPixelLightFade, 1.0f) << c.what;
        // Unchanged harmonics prove that the lightmapped case drops its light altogether instead
        // of folding it into the ambient term.
        ExpectSH(set, Ambient());
    }
}

// With no pixel budget the four best point lights fill the vertex slots, and the fifth, with score
// 6, is added to the ambient harmonics at full weight.
TEST_F(ObjectLightSetTest, TheFifthVertexLightGoesIntoTheHarmonics)
{
    for (int i = 0; i < 5; ++i)
        AddPoint(10.0f - float(i));
    const ObjectLightSet& set = Build();
    EXPECT_EQ(set.pixelLightCount, 0);
    EXPECT_EQ(Vertex(set), (std::vector<const ActiveLight*>{At(0), At(1), At(2), At(3)}));
    SphericalHarmonicsL2 expected = Ambient();
    // The expectation uses the same function as the build, so this checks which light is routed
    // there and with which bounds. The arithmetic has its own test further down.
    AddLightToSphericalHarmonics(*At(4), node.transformInfo.worldAABB.center, node.transformInfo.worldAABB.extent, 1.0f, expected);
    ExpectSH(set, expected);
    // Guards the comparison above: if the fifth light contributed nothing, dropping it would pass
    // as well.
    EXPECT_NE(expected, Ambient());
}

// The edge light is the last one inside the pixel budget. Its weight depends on where its score
// lies between its neighbours, so it loses its pixel share gradually as the next light catches up.
TEST_F(ObjectLightSetTest, TheBudgetEdgeLightFadesBetweenItsNeighbours)
{
    const uint32_t first = AddPoint(5.0f);
    const uint32_t edge = AddPoint(3.0f);
    const uint32_t last = AddPoint(1.0f);
    params.pixelLightLimit = 2;
    {
        const ObjectLightSet& set = Build();
        // Own score minus the next, over previous minus next: 2 / 4.001, about 0.49988. The 0.001
        // keeps the divisor above zero when the neighbours have equal scores.
        EXPECT_FLOAT_EQ(set.lastPixelLightFade, (3.0f - 1.0f) / (5.0f - 1.0f + 0.001f));
        EXPECT_EQ(Pixel(set), (std::vector<const ActiveLight*>{At(first), At(edge)}));
        // The edge light also goes first among the vertex lights, faded the other way.
        EXPECT_EQ(Vertex(set), (std::vector<const ActiveLight*>{At(edge), At(last)}));
        // Two vertex lights leave slots free and no candidate follows them, so the last one needs
        // no fade.
        EXPECT_EQ(set.lastVertexLightFade, 1.0f);
    }
    params.flags = kLightSetupLightmapped;
    {
        const ObjectLightSet& set = Build();
        // The pixel fade stays the same although no vertex copy of the edge light makes up the
        // remainder here.
        EXPECT_FLOAT_EQ(set.lastPixelLightFade, (3.0f - 1.0f) / (5.0f - 1.0f + 0.001f));
        EXPECT_EQ(set.vertexLightCount, 0) << "a lightmapped object drops what is not per pixel";
    }
    // Across a change of importance class (a gap of 1000 or more) nothing fades.
    params.flags = 0;
    // The first score becomes 1005 against 3 for the edge light, a gap of 1002. The edge light
    // then keeps its full pixel weight and is not repeated among the vertex lights.
    active.lights[first].renderMode = 1;
    list[0].score = 1005.0f;
    {
        const ObjectLightSet& set = Build();
        EXPECT_EQ(set.lastPixelLightFade, 1.0f);
        EXPECT_EQ(Vertex(set), (std::vector<const ActiveLight*>{At(last)}));
    }
}

// Both fades have the same form and are worked out at different positions of the candidate list.
// The vertex fade is taken at k, the position of the last vertex light, and needs a candidate
// after it.
TEST_F(ObjectLightSetTest, TheLastVertexLightFadesAndAFullVertexListDropsItsLastForTheEdgeLight)
{
    // Scores 9, 8, 7, 6, 5, 4.
    for (int i = 0; i < 6; ++i)
        AddPoint(9.0f - float(i));
    struct Case
    {
        const char* what;
        int32_t limit;
        // How many of the six candidates the case uses, counted from the best.
        size_t candidates;
        float pixelFade;
        // Expected vertex lights as indices into the active lights, in slot order.
        std::vector<uint32_t> vertex;
        // For k = 4 with a sixth candidate this is (5 - 4) / (6 - 4 + 0.001), about 0.49975. When
        // k is the last position nothing follows and the fade is 1.
        float vertexFade;
    } cases[] = {
        // The edge at position 0 has no light before it; k = 1 + 4 - 1 = 4.
        {"edge first, fifth light in SH", 1, 6, 1.0f, {1, 2, 3, 4}, 1.0f / (2.0f + 0.001f)},
        // Three vertex lights and the edge light make four; k = 2 + 3 - 1 = 4 is the last position.
        {"edge inserted", 2, 5, 1.0f / (2.0f + 0.001f), {1, 2, 3, 4}, 1.0f},
        // Four vertex lights and the edge light make five, clamped to four; k = 2 + 4 - 1 - 1 = 4.
        {"edge inserted, clamped", 2, 6, 1.0f / (2.0f + 0.001f), {1, 2, 3, 4}, 1.0f / (2.0f + 0.001f)},
    };
    // Each case cuts its prefix from this full copy, because the working list is overwritten on
    // every pass.
    const std::vector<LightCandidate> all = list;
    for (const Case& c : cases)
    {
        list.assign(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(c.candidates));
        params.pixelLightLimit = c.limit;
        const ObjectLightSet& set = Build();
        EXPECT_EQ(set.pixelLightCount, c.limit) << c.what;
        EXPECT_FLOAT_EQ(set.lastPixelLightFade, c.pixelFade) << c.what;
        std::vector<const ActiveLight*> expected;
        for (uint32_t index : c.vertex)
            expected.push_back(At(index));
        EXPECT_EQ(Vertex(set), expected) << c.what;
        EXPECT_FLOAT_EQ(set.lastVertexLightFade, c.vertexFade) << c.what;
    }
}

// The scene's main light is the entry at index 0, and only when the flag says that there is one.
// The steps below take away one condition after another and follow where the directional lights go
// instead.
TEST_F(ObjectLightSetTest, TheMainLightIsTheFirstDirectionalLightThatFits)
{
    Light& sun = MakeLight(kLightDirectional, Vector3f(), 1.0f);
    Light& other = MakeLight(kLightDirectional, Vector3f(), 1.0f);
    const Vector3f center(0.0f, 0.0f, 0.0f), extent(0.5f, 0.5f, 0.5f);
    AddActive(sun);
    AddActive(other);
    active.hasMainLight = true;
    list = {LightCandidate{0, 16.0f}, LightCandidate{1, 1.0f}};
    {
        const ObjectLightSet& set = Build();
        EXPECT_EQ(set.mainLight, At(0));
        // The main light is not counted among the pixel or vertex lights, and the second
        // directional light takes no vertex slot: it goes into the harmonics.
        EXPECT_EQ(set.pixelLightCount + set.vertexLightCount, 0);
        SphericalHarmonicsL2 expected = Ambient();
        AddLightToSphericalHarmonics(*At(1), center, extent, 1.0f, expected);
        ExpectSH(set, expected);
    }
    // Outside the light's culling mask the scene's main light is not this object's; the next
    // directional candidate takes its place.
    active.lights[0].cullingMask = 0;
    // The object's list now names only the second light, as it would if culling had rejected the
    // first.
    list = {LightCandidate{1, 1.0f}};
    EXPECT_EQ(Build().mainLight, At(1));
    // A not-important directional light never becomes the main light; it goes to SH.
    active.lights[1].renderMode = 2;
    {
        const ObjectLightSet& set = Build();
        EXPECT_EQ(set.mainLight, nullptr);
        SphericalHarmonicsL2 expected = Ambient();
        AddLightToSphericalHarmonics(*At(1), center, extent, 1.0f, expected);
        ExpectSH(set, expected);
    }
    // Without a scene main light the first fitting candidate becomes the object's; a light at index 0
    // that is not that light still counts.
    active.lights.clear();
    active.hasMainLight = false;
    // Has to be set before the light is added, since the entry copies the mode at that moment.
    other.SetRenderMode(2);
    AddActive(other);
    AddActive(sun);
    // Index 0 is now an ordinary, not important light behind the better candidate. Treating it as
    // the scene's main light would leave its share out of the harmonics.
    list = {LightCandidate{1, 16.0f}, LightCandidate{0, -999.0f}};
    {
        const ObjectLightSet& set = Build();
        EXPECT_EQ(set.mainLight, At(1));
        SphericalHarmonicsL2 expected = Ambient();
        AddLightToSphericalHarmonics(*At(0), center, extent, 1.0f, expected);
        ExpectSH(set, expected);
    }
    // A real-time light on a lightmapped object is not taken as its main light.
    params.flags = kLightSetupLightmapped;
    // The entry was added with lightmap mode 0, which makes it a real-time light.
    list = {LightCandidate{1, 16.0f}};
    EXPECT_EQ(Build().mainLight, nullptr);
}

// Probe coefficients replace the ambient term instead of adding to it, and a lightmapped main
// light is left out so that it does not light the object a second time.
TEST_F(ObjectLightSetTest, ProbeLitObjectsTakeTheProbeLightingAndNoBakedMainLight)
{
    auto* settings = static_cast<LightmapSettings*>(ProduceObject(ClassIDs::LightmapSettings, 0, kMemBaseObject, kCreateObjectDefault));
    settings->ResetToDefaults();
    // The build finds the probes through this global slot, so the settings have to be installed
    // before the first build.
    SetGlobalManager(kLightmapSettingsSlot, settings);
    LightProbes probes;
    probes.m_Positions.push_back(Vector3f(0.0f, 0.0f, 0.0f));
    SphericalHarmonicsL2 coefficients;
    coefficients.Clear();
    // Two nonzero values at separate places are enough to tell the probe apart from the ambient
    // ramp.
    coefficients.sh[0] = 0.5f;
    coefficients.sh[13] = 0.25f;
    probes.m_BakedCoefficients.push_back(coefficients);
    settings->SetLightProbes(&probes);
    SphericalHarmonicsL2 probeSH;
    // The expected values are read back through the settings, so whatever that lookup does to the
    // stored coefficients is part of the expectation.
    ASSERT_TRUE(settings->GetLightProbeCoefficients(0, probeSH));

    Light& sun = MakeLight(kLightDirectional, Vector3f());
    AddActive(sun, false, 1); // mixed and lightmapped
    active.hasMainLight = true;
    renderer.SetProbeUsage(2);
    renderer.SetLightProbeHint(0);
    {
        const ObjectLightSet& set = Build();
        EXPECT_EQ(set.mainLight, nullptr);
        ExpectSH(set, probeSH);
    }
    // This flag alone brings the main light back; probe usage and hint stay as they were.
    params.flags = kLightSetupLightmapModeQuery;
    EXPECT_EQ(Build().mainLight, At(0)) << "lightmaps drawn as real-time lighting keep the main light";
    params.flags = 0;
    // With probes off, both effects are reversed: the ambient coefficients return and so does the
    // main light.
    renderer.SetProbeUsage(0);
    {
        const ObjectLightSet& set = Build();
        EXPECT_EQ(set.mainLight, At(0));
        ExpectSH(set, Ambient());
    }
    // A renderer with a baked lightmap never uses probes.
    renderer.SetProbeUsage(2);
    // Index 0 already counts as having a lightmap, even with probe usage still switched on.
    renderer.SetLightmapIndexRaw(0);
    ExpectSH(Build(), Ambient());

    // The probes live on this function's stack, so the settings must let go of them before it
    // returns, and the global slot is emptied after that.
    settings->SetLightProbes(nullptr);
    SetGlobalManager(kLightmapSettingsSlot, nullptr);
}

// Dropping takes two marks, one on the light's entry and one on the node. An offscreen light stays
// in the list of a node that is not marked.
TEST_F(ObjectLightSetTest, OffscreenCandidatesAreDroppedForNodesMarkedWithThem)
{
    const uint32_t near = AddPoint(2.0f);
    const uint32_t far = AddPoint(1.0f, 0, true);
    node.hasOffscreenLights = true;
    EXPECT_EQ(Vertex(Build()), (std::vector<const ActiveLight*>{At(near)}));
    node.hasOffscreenLights = false;
    EXPECT_EQ(Vertex(Build()), (std::vector<const ActiveLight*>{At(near), At(far)}));
    node.hasOffscreenLights = true;
    params.flags = kLightSetupVertexLit;
    EXPECT_EQ(Vertex(Build()), (std::vector<const ActiveLight*>{At(near), At(far)})) << "vertex-lit objects keep them";
}

// Ten candidates are offered, more than the eight slots there are at most. The count is the
// smaller of eight and the device limit, so a limit of 12 still gives 8.
TEST_F(ObjectLightSetTest, VertexLitObjectsTakeTheBestLightsUpToTheDeviceLimit)
{
    Light& sun = MakeLight(kLightDirectional, Vector3f());
    list.push_back(LightCandidate{AddActive(sun), 50.0f});
    // In vertex-lit mode the scene's main light gets no special place. With score 50 it simply
    // comes first among the vertex lights.
    active.hasMainLight = true;
    for (int i = 0; i < 9; ++i)
        AddPoint(10.0f - float(i));
    params.flags = kLightSetupVertexLit;
    // A nonzero budget shows that vertex-lit objects ignore it.
    params.pixelLightLimit = 4;
    struct Case
    {
        int maxLights;
        int32_t expected;
    } cases[] = {{8, 8}, {3, 3}, {12, 8}};
    for (const Case& c : cases)
    {
        GetGraphicsCaps().maxLights = c.maxLights;
        const ObjectLightSet& set = Build();
        EXPECT_EQ(set.mainLight, nullptr);
        EXPECT_EQ(set.pixelLightCount, 0);
        // Stops the test here on a wrong count, because the next check reads the first vertex
        // light.
        ASSERT_EQ(set.vertexLightCount, c.expected) << c.maxLights;
        EXPECT_EQ(Vertex(set)[0], At(0));
        // The ambient term starts at 0.01, so zero means that this mode does not copy it into the
        // record.
        EXPECT_EQ(set.sh[0], 0.0f);

        // Reuses the storage of the record above, so the checks on that record have to be finished
        // by now.
        buffer.clear();
        // The vertex-only builder takes no node or parameters and writes its own, smaller header,
        // but must arrive at the same count.
        BuildVertexLightSet(buffer, list.data(), list.size(), active.lights.data());
        const auto& vertexSet = *reinterpret_cast<const VertexLightSet*>(buffer.data());
        ASSERT_EQ(vertexSet.count, c.expected) << c.maxLights;
        EXPECT_EQ(buffer.size(), sizeof(VertexLightSet) + sizeof(ActiveLight*) * size_t(c.expected));
        // The lights keep candidate order: slot i holds the light named by candidate i.
        for (int32_t i = 0; i < vertexSet.count; ++i)
            EXPECT_EQ(vertexSet.GetLights()[i], At(list[size_t(i)].lightIndex));
    }
}

// Building appends to the buffer, so the records of several objects can lie one after another. The
// same light is a vertex light in the first record and a pixel light in the second, where it is
// the only candidate.
TEST_F(ObjectLightSetTest, SeveralRecordsShareOneBuffer)
{
    AddPoint(3.0f);
    AddPoint(2.0f);
    params.pixelLightLimit = 1;
    buffer.clear();
    BuildObjectLightSet(buffer, list.data(), list.size(), active, node, params);
    // The offset is kept instead of a pointer, because the second build may grow the buffer and
    // move the first record.
    const size_t second = buffer.size();
    BuildObjectLightSet(buffer, list.data() + 1, 1, active, node, params);
    // Both references are taken only after the last build, when the buffer no longer grows.
    const auto& a = *reinterpret_cast<const ObjectLightSet*>(buffer.data());
    const auto& b = *reinterpret_cast<const ObjectLightSet*>(buffer.data() + second);
    EXPECT_EQ(Pixel(a), (std::vector<const ActiveLight*>{At(0)}));
    EXPECT_EQ(Vertex(a), (std::vector<const ActiveLight*>{At(1)}));
    EXPECT_EQ(Pixel(b), (std::vector<const ActiveLight*>{At(1)}));
    EXPECT_EQ(b.vertexLightCount, 0);
}

// A near light is approximated by a directional one that shines from its position towards the
// object, scaled by attenuation and weight. The falloff is 1 / (1 + 25 d² / r²), with r² = 36
// here.
TEST_F(ObjectLightSetTest, HarmonicsTakeNearLightsByAttenuationAndDirectionalOnesByWeight)
{
    Light& point = MakeLight(kLightPoint, Vector3f(0.0f, 3.0f, 0.0f), 2.0f);
    point.SetRange(6.0f);
    // This reference is used only until the directional light is added below, since that may move
    // the array.
    const ActiveLight& entry = active.lights[AddActive(point)];
    const ColorRGBAf color = point.GetFinalColor();
    struct Case
    {
        Vector3f extent;
        // The first case gives 1 / 7.25, about 0.138. The second gives 1 / 34.33 times 0.75, about
        // 0.0218, so a large object is lit less than the distance of 3 to its centre would
        // suggest.
        float attenuation;
    } cases[] = {
        // dist² = 9: 1 / (1 + 25 * 9 / 36).
        {Vector3f(0.5f, 0.5f, 0.5f), 1.0f / (1.0f + 25.0f * 9.0f / 36.0f)},
        // The extents (|e|² = 48) exceed the range: dist² = 48, then scaled by 36 / 48.
        {Vector3f(4.0f, 4.0f, 4.0f), 1.0f / (1.0f + 25.0f * 48.0f / 36.0f) * (36.0f / 48.0f)},
    };
    for (const Case& c : cases)
    {
        SphericalHarmonicsL2 sh;
        sh.Clear();
        AddLightToSphericalHarmonics(entry, Vector3f(), c.extent, 0.5f, sh);
        SphericalHarmonicsL2 expected;
        expected.Clear();
        // The direction is the normalised vector from the object's centre to the light, (0, 3, 0)
        // here; 0.5 is the weight passed in.
        expected.AddDirectionalLight(Vector3f(0.0f, 1.0f, 0.0f), color * (c.attenuation * 0.5f));
        EXPECT_EQ(sh, expected) << c.extent.x;
    }

    Light& sun = MakeLight(kLightDirectional, Vector3f());
    const ActiveLight& sunEntry = active.lights[AddActive(sun)];
    SphericalHarmonicsL2 sh;
    sh.Clear();
    // A distant centre and a large box show that the bounds do not matter for a directional light.
    // Only the weight of 0.25 scales it.
    AddLightToSphericalHarmonics(sunEntry, Vector3f(100.0f, 0.0f, 0.0f), Vector3f(50.0f, 50.0f, 50.0f), 0.25f, sh);
    SphericalHarmonicsL2 expected;
    expected.Clear();
    expected.AddDirectionalLight(Vector3f(0.0f, 0.0f, -1.0f), sun.GetFinalColor() * 0.25f);
    EXPECT_EQ(sh, expected) << "towards the light: the forward axis reversed";
}

// ---- shader state ------------------------------------------------------------------------------

namespace
{
// Adds access to the device's built-in shader values and the global keywords, which the setup
// functions write to.
class LightShaderSetupTest : public ObjectLightSetTest
{
protected:
    BuiltinParamValues& Values() { return device->GetBuiltinParamValues(); }
    bool KeywordSet(int id) { return GetGlobalShaderState().globalKeywords.IsSet(id); }
    static void ExpectVector(const Vector4f& v, float x, float y, float z, float w, const char* what)
    {
        EXPECT_FLOAT_EQ(v.x, x) << what;
        EXPECT_FLOAT_EQ(v.y, y) << what;
        EXPECT_FLOAT_EQ(v.z, z) << what;
        EXPECT_FLOAT_EQ(v.w, w) << what;
    }
    // The index of a built-in vector by name.
    static int VectorIndex(const char* name)
    {
        // Stays at -1 when the name is unknown, together with a recorded failure that gives the
        // name.
        int index = -1;
        EXPECT_TRUE(FindBuiltinVectorParam(name, &index)) << name;
        return index;
    }
};
} // namespace

// Marker values and a keyword that is already set make it visible which state the call touches.
// Without vertex lights, turning the keyword off is enough and the old vertex light vectors
// remain, but the main light colour is cleared.
TEST_F(LightShaderSetupTest, ABasePassWithoutVertexLightsClearsTheSwitchAndLeavesTheVectors)
{
    const int posX = VectorIndex("quarn_4LightPosX0");
    Values().SetVector(posX, Vector4f(7.0f, 7.0f, 7.0f, 7.0f));
    Values().SetVector(kShaderVecLight0Diffuse, Vector4f(9.0f, 9.0f, 9.0f, 9.0f));
    Values().SetVector(kShaderVecLightColor0, Vector4f(1.0f, 1.0f, 1.0f, 1.0f));
    GetGlobalShaderState().globalKeywords.Set(kLightSetTestVertexLightKeyword);
    // The candidate list is empty, so the record has neither vertex lights nor a main light.
    const ObjectLightSet& set = Build();
    SetupBasePassLights(set);
    EXPECT_FALSE(KeywordSet(kLightSetTestVertexLightKeyword));
    ExpectVector(Values().GetVector(posX), 7.0f, 7.0f, 7.0f, 7.0f, "untouched");
    ExpectVector(Values().GetVector(kShaderVecLight0Diffuse), 9.0f, 9.0f, 9.0f, 9.0f, "untouched");
    ExpectVector(Values().GetVector(kShaderVecLightColor0), 0.0f, 0.0f, 0.0f, 0.0f, "no main light");
}

TEST_F(LightShaderSetupTest, ABasePassWritesItsVertexLightsWithTheirFadesAndItsMainLight)
{
    // Pixel budget 1 at scores 5, 3, 1, and a fourth light: the edge light enters as vertex light 0
    // with weight 1 - fade; the last vertex light takes the vertex fade.
    for (float score : {5.0f, 3.0f, 1.0f, 0.5f})
        AddPoint(score);
    Light& sun = MakeLight(kLightDirectional, Vector3f(), 0.5f);
    const uint32_t sunIndex = AddActive(sun);
    // The scene's main light must be at index 0, so the sun changes places with the first point
    // light. It has no candidate of its own and is still picked as main light.
    std::swap(active.lights[0], active.lights[sunIndex]);
    // Follows the swap: the candidate with score 5 has to point to where its light went, or it
    // would name the sun.
    for (LightCandidate& c : list)
        if (c.lightIndex == 0)
            c.lightIndex = sunIndex;
    active.hasMainLight = true;
    // The lights with scores 5 and 3 are drawn per pixel. The one with score 3 is the edge light
    // and appears again ahead of those with 1 and 0.5, which makes three vertex lights.
    params.pixelLightLimit = 2;
    const ObjectLightSet& set = Build();
    ASSERT_EQ(set.mainLight, At(0));
    ASSERT_EQ(set.vertexLightCount, 3);
    ASSERT_LT(set.lastPixelLightFade, 1.0f);
    SetupBasePassLights(set);
    EXPECT_TRUE(KeywordSet(kLightSetTestVertexLightKeyword));
    const ActiveLight* const* vertex = set.GetVertexLights();
    // The edge light's pixel fade is 2 / 4.001, so its vertex share is about 0.50012. The two
    // shares add up to one full light.
    const float weights[3] = {1.0f - set.lastPixelLightFade, 1.0f, set.lastVertexLightFade};
    // Positions are stored by coordinate: one vector holds the x of four lights, the next their y,
    // and component i belongs to vertex light i.
    const int posX = VectorIndex("quarn_4LightPosX0");
    const int posY = VectorIndex("quarn_4LightPosY0");
    const int posZ = VectorIndex("quarn_4LightPosZ0");
    const int atten = VectorIndex("quarn_4LightAtten0");
    for (int i = 0; i < 4; ++i)
    {
        // The fourth lane has no light. It gets a zero position and colour and an attenuation of
        // 1, so nothing is left over from an earlier object.
        const bool present = i < 3;
        EXPECT_FLOAT_EQ(Values().GetVector(posX)[i], present ? vertex[i]->position.x : 0.0f) << i;
        EXPECT_FLOAT_EQ(Values().GetVector(posY)[i], present ? vertex[i]->position.y : 0.0f) << i;
        EXPECT_FLOAT_EQ(Values().GetVector(posZ)[i], present ? vertex[i]->position.z : 0.0f) << i;
        EXPECT_FLOAT_EQ(Values().GetVector(atten)[i], present ? 25.0f / (vertex[i]->range * vertex[i]->range) : 1.0f) << i;
        const ColorRGBAf expected = present ? vertex[i]->light->GetFinalColor() * weights[i] : ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f);
        ExpectVector(Values().GetVector(kShaderVecLight0Diffuse + i), expected.r, expected.g, expected.b, expected.a, "lane colour");
    }
    // The main light: the direction towards it, its colour and keyword.
    ExpectVector(Values().GetVector(kShaderVecWorldSpaceLightPos0), 0.0f, 0.0f, -1.0f, 0.0f, "main light direction");
    const ColorRGBAf& color = sun.GetFinalColor();
    ExpectVector(Values().GetVector(kShaderVecLightColor0), color.r, color.g, color.b, color.a, "main light colour");
    EXPECT_TRUE(KeywordSet(1));
}

// Sets up a spot light first and a directional light after it, to show what the second call
// replaces and what it leaves alone.
TEST_F(LightShaderSetupTest, APixelLightSetsItsPositionKeywordColourAndCookie)
{
    ASSERT_NE(GetLightTexturePropertyID(), -1) << "the light class's start-up registers _LightTexture0";
    EXPECT_EQ(GetLightTexturePropertyID(), PropertyIDForName("_LightTexture0"));
    Light& spot = MakeLight(kLightSpot, Vector3f(1.0f, 2.0f, 3.0f), 2.0f);
    RenderTexture& cookie = MakeRenderTexture(16, 16);
    spot.SetCookie(cookie.GetInstanceID());
    ASSERT_EQ(spot.GetCookieTextureID(), cookie.GetInstanceID());
    // A keyword left on by an earlier light; the setup has to clear it, because the light type
    // keywords 0 to 4 exclude each other.
    GetGlobalShaderState().globalKeywords.Set(3);
    // The fade scales the colour only; the position is written unchanged.
    SetupPixelLight(spot, 0.5f);
    ExpectVector(Values().GetVector(kShaderVecWorldSpaceLightPos0), 1.0f, 2.0f, 3.0f, 1.0f, "position");
    const ColorRGBAf color = spot.GetFinalColor() * 0.5f;
    ExpectVector(Values().GetVector(kShaderVecLightColor0), color.r, color.g, color.b, color.a, "colour");
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(KeywordSet(k), k == 0) << "SPOT alone, keyword " << k;
    const int32_t property = GetLightTexturePropertyID();
    // The cast gives the base class pointer that the property sheet stores, so the comparison is
    // by identity.
    EXPECT_EQ(GetGlobalShaderState().globalSheet.GetOrCreateTextureProperty(property).texture, static_cast<ShaderTexture*>(&cookie));

    // A light without a cookie leaves the texture bound before.
    Light& sun = MakeLight(kLightDirectional, Vector3f());
    SetupPixelLight(sun, 1.0f);
    EXPECT_EQ(GetGlobalShaderState().globalSheet.GetOrCreateTextureProperty(property).texture, static_cast<ShaderTexture*>(&cookie));
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(KeywordSet(k), k == 1) << "DIRECTIONAL alone, keyword " << k;
    ExpectVector(Values().GetVector(kShaderVecWorldSpaceLightPos0), 0.0f, 0.0f, -1.0f, 0.0f, "towards a directional light");
}

// The matrix takes world positions into the space in which falloff and cookie textures are read.
// Its form depends on the light type.
TEST_F(LightShaderSetupTest, TheLightMatrixMapsTheLightVolume)
{
    Light& point = MakeLight(kLightPoint, Vector3f(1.0f, 0.0f, 0.0f));
    point.SetRange(4.0f);
    Matrix4x4f m;
    ASSERT_TRUE(ComputeLightMatrix(point, point.GetWorldToLocalMatrix(), m));
    // The point (5, 0, 0) is 4 units from the light at (1, 0, 0), exactly its range, and comes out
    // at distance 1.
    const Vector3f edge = m.MultiplyPoint3(Vector3f(5.0f, 0.0f, 0.0f));
    EXPECT_FLOAT_EQ(edge.x, 1.0f) << "the range maps to 1";

    Light& spot = MakeLight(kLightSpot, Vector3f());
    spot.SetRange(10.0f);
    spot.SetSpotAngle(90.0f);
    ASSERT_TRUE(ComputeLightMatrix(spot, spot.GetWorldToLocalMatrix(), m));
    // Half of 90 degrees has a cotangent of 1, so the entry is 2 / 1 / 10 = 0.2. The fourth
    // coordinate grows with depth and, as the next check shows, starts at zero at the light.
    EXPECT_FLOAT_EQ(m.Get(3, 2), 2.0f / spot.GetCotanHalfSpotAngle() / 10.0f);
    EXPECT_FLOAT_EQ(m.Get(3, 3), 0.0f);
    EXPECT_FLOAT_EQ(m.Get(0, 0), 0.1f);

    Light& sun = MakeLight(kLightDirectional, Vector3f());
    Matrix4x4f untouched = Matrix4x4f::identity;
    // A marker in the translation, to detect a write even though the call reports failure.
    untouched.Get(0, 3) = 42.0f;
    m = untouched;
    EXPECT_FALSE(ComputeLightMatrix(sun, sun.GetWorldToLocalMatrix(), m)) << "no cookie: nothing written";
    EXPECT_EQ(m.Get(0, 3), 42.0f);
    sun.SetCookie(MakeRenderTexture(8, 8).GetInstanceID());
    sun.SetCookieSize(4.0f);
    ASSERT_TRUE(ComputeLightMatrix(sun, sun.GetWorldToLocalMatrix(), m));
    // With a cookie size of 4, positions from -2 to 2 map to 0 to 1: 2 / 4 + 0.5 = 1 and -2 / 4 +
    // 0.5 = 0. Depth is flattened, so 7 becomes 0.
    const Vector3f corner = m.MultiplyPoint3(Vector3f(2.0f, -2.0f, 7.0f));
    EXPECT_FLOAT_EQ(corner.x, 1.0f);
    EXPECT_FLOAT_EQ(corner.y, 0.0f);
    EXPECT_FLOAT_EQ(corner.z, 0.0f);
}

// The converted form is kept with the light and refilled on demand when its valid flag is off. The
// visibility fade belongs to the active entry and is applied when the lights are sent to the
// device.
TEST_F(LightShaderSetupTest, FixedFunctionLightsAreCachedUntilTheLightChanges)
{
    Light& spot = MakeLight(kLightSpot, Vector3f(1.0f, 2.0f, 3.0f));
    spot.SetRange(5.0f);
    spot.SetSpotAngle(40.0f);
    Light& sun = MakeLight(kLightDirectional, Vector3f());
    AddActive(spot);
    AddActive(sun);
    active.lights[0].visibilityFade = 0.5f;
    ActiveLight* lights[2] = {&active.lights[0], &active.lights[1]};

    const FixedFunctionLightData& data = GetFixedFunctionLightData(spot);
    EXPECT_EQ(data.lightType, kLightSpot);
    EXPECT_EQ((std::vector<float>(data.position, data.position + 4)), (std::vector<float>{1.0f, 2.0f, 3.0f, 1.0f}));
    EXPECT_EQ((std::vector<float>(data.spotDirection, data.spotDirection + 4)), (std::vector<float>{0.0f, 0.0f, 1.0f, 0.0f}));
    // 25 / r² with a range of 5 gives exactly 1.
    EXPECT_FLOAT_EQ(data.quadraticAttenuation, 1.0f);
    EXPECT_EQ(data.spotAngle, 40.0f);
    const FixedFunctionLightData& sunData = GetFixedFunctionLightData(sun);
    // This form stores the forward axis itself, whereas the shader vector for a directional light
    // holds the reversed one. The w of 0 again marks a direction.
    EXPECT_EQ((std::vector<float>(sunData.position, sunData.position + 4)), (std::vector<float>{0.0f, 0.0f, 1.0f, 0.0f}));
    EXPECT_EQ(sunData.quadraticAttenuation, 0.0f);
    // An angle of -1 stands for a light without a cone.
    EXPECT_EQ(sunData.spotAngle, -1.0f);

    SetupFixedFunctionLights(2, lights);
    EXPECT_EQ(device->GetFixedFunctionLightCount(), 2);
    const ColorRGBAf color = spot.GetFinalColor();
    // The fade of 0.5 scales red, green and blue; alpha is written as 1.
    ExpectVector(Values().GetVector(kShaderVecLight0Diffuse), color.r * 0.5f, color.g * 0.5f, color.b * 0.5f, 1.0f, "faded colour");

    // A change drops the cache: the new colour reaches the device.
    spot.SetColor(ColorRGBAf(0.0f, 1.0f, 0.0f, 1.0f));
    // The setter only marks the cached form as out of date; the next setup call rebuilds it.
    EXPECT_FALSE(spot.m_FixedFunctionDataValid);
    SetupFixedFunctionLights(2, lights);
    ExpectVector(Values().GetVector(kShaderVecLight0Diffuse), 0.0f, spot.GetFinalColor().g * 0.5f, 0.0f, 1.0f, "new colour");
    // The cached form holds no cookie: a new cookie keeps it.
    auto* cookie = static_cast<Texture2D*>(ProduceObject(ClassIDs::Texture2D, 0, kMemTexture, kCreateObjectDefault));
    spot.SetCookie(cookie->GetInstanceID());
    ASSERT_EQ(spot.GetCookie(), cookie->GetInstanceID());
    // The flag is on because the setup call above refilled the cache, and setting the cookie did
    // not turn it off.
    EXPECT_TRUE(spot.m_FixedFunctionDataValid);

    GetGraphicsCaps().maxLights = 1;
    SetupFixedFunctionLights(2, lights);
    EXPECT_EQ(device->GetFixedFunctionLightCount(), 1) << "the device's limit";

    // The capture has to exist before the conversion that logs the message.
    LogCapture log;
    Light& area = MakeLight(kLightArea, Vector3f(4.0f, 4.0f, 4.0f));
    const FixedFunctionLightData& areaData = GetFixedFunctionLightData(area);
    EXPECT_EQ(log.Count("Unsupported light type"), 1u);
    // The light stands at (4, 4, 4), so zeros show that its position was not copied.
    EXPECT_EQ((std::vector<float>(areaData.position, areaData.position + 4)), (std::vector<float>{0.0f, 0.0f, 0.0f, 1.0f}))
        << "an area light leaves its position unset";
}

TEST_F(LightShaderSetupTest, TheScissorCoversTheLightsRectangleInTheViewport)
{
    // Starting with the scissor off proves that the call below enables it.
    device->DisableScissor();
    device->SetRenderTexturesNeedNoFlip(true);
    SetLightScissorRect(Rectf(0.25f, 0.5f, 0.5f, 0.25f), RectInt{10, 20, 200, 100}, false, *device);
    EXPECT_TRUE(device->IsScissorEnabled());
    // The light's rectangle is given in fractions of the viewport: x = 10 + 0.25 * 200 = 60, y =
    // 20 + 0.5 * 100 = 70, width 0.5 * 200 = 100, height 0.25 * 100 = 25.
    EXPECT_EQ(device->GetScissorRect(), (RectInt{60, 70, 100, 25}));
    SetLightScissorRect(Rectf(0.25f, 0.5f, 0.5f, 0.25f), RectInt{10, 20, 200, 100}, true, *device);
    // With the flag set, the viewport's offset of (10, 20) is left out and the size stays the
    // same.
    EXPECT_EQ(device->GetScissorRect(), (RectInt{50, 50, 100, 25}));
    SetLightScissorRect(Rectf(0.1f, 0.1f, 0.333f, 0.333f), RectInt{0, 0, 100, 100}, false, *device);
    // The far edge lies at 10 + 33.3 = 43.3 and rounds to 43, which leaves a width of 33.
    EXPECT_EQ(device->GetScissorRect(), (RectInt{10, 10, 33, 33})) << "edges rounded to pixels";
    // On a device that draws the back buffer upside down the rectangle is turned like every other.
    device->SetRenderTexturesNeedNoFlip(false);
    SetLightScissorRect(Rectf(0.25f, 0.5f, 0.5f, 0.25f), RectInt{10, 20, 200, 100}, false, *device);
    // Starts from the unflipped result of the first call and turns it with the shared helper, so
    // the expectation follows the render target's height.
    RectInt flipped{60, 70, 100, 25};
    FlipRectToRenderTarget(*device, flipped);
    EXPECT_EQ(device->GetScissorRect(), flipped);

    // With true the given rectangle is put back and the scissor stays in use; with false it is
    // switched off.
    ClearLightScissorRect(true, RectInt{1, 2, 3, 4}, *device);
    EXPECT_EQ(device->GetScissorRect(), (RectInt{1, 2, 3, 4}));
    ClearLightScissorRect(false, RectInt{1, 2, 3, 4}, *device);
    EXPECT_FALSE(device->IsScissorEnabled());
}

// The falloff functions work on squared distance, so no square root is needed. At the range itself
// the value is 1 / (1 + 25).
TEST_F(LightShaderSetupTest, AttenuationLeavesOneTwentySixthAtTheRange)
{
    Light& point = MakeLight(kLightPoint, Vector3f());
    point.SetRange(2.0f);
    EXPECT_FLOAT_EQ(QuadraticAttenuationForRange(2.0f), 6.25f);
    // The 4 is the square of the distance 2: 1 / (1 + 6.25 * 4) = 1 / 26.
    EXPECT_FLOAT_EQ(LightAttenuationAtDistance(point, 4.0f), 1.0f / 26.0f);
    EXPECT_FLOAT_EQ(LightAttenuationAtDistance(point, 0.0f), 1.0f);
    struct Case
    {
        // Here x is the squared distance as a share of the squared range. At 0.5 the plain falloff
        // 1 / (1 + 12.5) holds; at 0.82 it is halved as well, so that the curve reaches zero at 1
        // without a step.
        float x, expected;
    } curve[] = {{0.0f, 1.0f}, {0.5f, 1.0f / 13.5f}, {0.82f, 1.0f / 21.5f * 0.5f}, {1.0f, 0.0f}, {1.5f, 0.0f}};
    for (const Case& c : curve)
        EXPECT_NEAR(AttenuationCurve(c.x), c.expected, 1e-6f) << c.x;
    // Pairs of index and expected value. Only 1 and 2 give a nonzero constant; the other indices
    // tried, including the negative one, give 0.
    const float constants[][2] = {{0, 0.0f}, {1, 1000.0f}, {2, -1000.0f}, {3, 0.0f}, {-1, 0.0f}};
    for (const auto& c : constants)
        EXPECT_EQ(GetLightConstant(static_cast<int32_t>(c[0])), c[1]) << c[0];
}
