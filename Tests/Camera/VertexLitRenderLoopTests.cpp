/*
 * Runs the vertex-lit render loop on the null graphics device and checks which draws it makes, in
 * which order and with which state. Stub renderers and renderables append to one shared log, and
 * since the test shaders give their passes different depth tests, a log entry shows which pass was
 * active. The fixture builds the loop's input by hand: a renderer is added together with its
 * visible node, an item is then made from that last pair, and Run hands the items to the loop.
 * Pass usability and the sort order are also tested directly, without drawing.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CameraTestSupport.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Lighting/LightShaderSetup.h"
#include "Runtime/Camera/Lighting/LightmapSettings.h"
#include "Runtime/Camera/Lighting/LightmapSetup.h"
#include "Runtime/Camera/Lighting/ObjectLightCulling.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Camera/RenderLoops/RenderLoopShared.h"
#include "Runtime/Camera/RenderLoops/VertexLitRenderLoop.h"
#include "Runtime/Camera/Renderable.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/DynamicBatching.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
// What the test renderers and renderables saw, in call order: "<name>:<depth test of the pass>" for a
// single draw, "batch:<names>" for a batched one, "<name>" for a renderable.
using VertexLitLog = std::vector<std::string>;

// Reads the depth test from the state now set on the device, or -1 if none is set. The cast relies
// on the tests running on the null device.
int VertexLitCurrentDepthFunc()
{
    const DeviceDepthState* state = static_cast<NullGfxDevice&>(GetGfxDevice()).GetDepthState();
    return state != nullptr ? state->sourceState.depthFunc : -1;
}

// Stands in for a mesh: drawing it only writes to the log, so the log's order is the loop's draw
// order.
class VertexLitTestRenderer : public CullTestRenderer
{
public:
    VertexLitTestRenderer(std::string name, VertexLitLog& log) : CullTestRenderer(Vector3f(0.0f, 0.0f, 0.0f)), name(std::move(name)), log(log)
    {
        // AddRenderer copies the transform info into a visible node right after construction, so
        // it has to be computed by then.
        UpdateTransformInfo();
    }
    // The depth test is read at the moment of the draw, so a pass whose state was not applied
    // first would be logged under the wrong one.
    void Render(int32_t, const ChannelAssigns&) override { log.push_back(name + ":" + std::to_string(VertexLitCurrentDepthFunc())); }
    bool CanBatch() const override { return batchable; }
    // Joins the names in batch order, so renderers a and b give the single entry "batch:ab". The
    // cast holds because the fixture creates no other kind of renderer.
    void RenderBatch(const BatchedDrawList& batch, const ChannelAssigns&) override
    {
        std::string entry = "batch:";
        for (size_t i = 0; i < batch.count; ++i)
            entry += static_cast<const VertexLitTestRenderer*>(batch.draws[i].renderer)->name;
        log.push_back(entry);
    }
    int32_t GetStaticBatchIndex() const override { return staticBatch; }

    std::string name;
    VertexLitLog& log;
    bool batchable = false;
    int32_t staticBatch = 0;
};

// Logs its bare name, without a depth test, which keeps it distinct from a renderer's draw.
class VertexLitTestRenderable final : public Renderable
{
public:
    VertexLitTestRenderable(std::string name, VertexLitLog& log) : name(std::move(name)), log(log) {}
    void RenderRenderable(const CullResults&, GlobalShaderState&) override { log.push_back(name); }
    std::string name;
    VertexLitLog& log;
};

// Pass depth tests: the loop's draws name the pass they were drawn with through them.
constexpr int kVertexLitLess = kFuncLess;
constexpr int kVertexLitGreater = kFuncGreater;
constexpr int kVertexLitLEqual = kFuncLEqual;
constexpr int kVertexLitGEqual = kFuncGEqual;

// Owns what a loop run needs and undoes the global changes the tests make: graphics caps,
// keywords, the lightmap settings slot and registered renderables.
class VertexLitRenderLoopTest : public CameraTest
{
protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        InitializeShaderLangGlobals();
        GetGlobalShaderState().globalKeywords.Reset();
        // Tests overwrite the light limit, the texture unit count and the RGBM flag in the global
        // caps, so the whole struct is kept for TearDown to put back.
        savedCaps = GetGraphicsCaps();
        camera = &MakeCamera();
        camera->SetClearFlags(kCameraClearSolidColor);
        loop = CreateRenderLoop(camera);
        // The loop keeps a pointer to the fixture's cull results, so nodes, lights and candidates
        // added later are seen by the next run.
        loop->cullResults = &cull;
        loop->worldToCamera = camera->GetWorldToCameraMatrix();
        loop->queueRangeStart = kOpaqueQueueRangeStart;
        loop->queueRangeEnd = kOpaqueQueueRangeEnd;
        // Items hold pointers into this vector. Room for 16 nodes up front means adding a renderer
        // does not move the nodes earlier items point to; a test needing more at once must raise
        // this.
        cull.visibleNodes.reserve(16);
    }
    void TearDown() override
    {
        // The registry holds raw pointers, so the renderables have to leave it before the
        // fixture's members are destroyed.
        for (auto& renderable : renderables)
            Registry().RemoveRenderable(renderable.get());
        // The loop was created for the camera, so it goes before the base class tears its objects
        // down.
        DeleteRenderLoop(loop);
        GetGraphicsCaps() = savedCaps;
        SetGlobalManager(kLightmapSettingsSlot, nullptr);
        GetGlobalShaderState().globalKeywords.Reset();
        CameraTest::TearDown();
    }

    // Wraps the given subshader text in a complete shader and loads it. If no runtime shader comes
    // out, the failure message shows that text.
    static Shader* MakeShader(const std::string& subShaders)
    {
        auto* shader = static_cast<Shader*>(ProduceObject(ClassIDs::Shader, 0, kMemShader, kCreateObjectDefault));
        shader->SetScript("Shader \"Test/VertexLit\" { " + subShaders + " }");
        EXPECT_NE(shader->GetRuntimeShader(), nullptr) << subShaders;
        return shader;
    }
    // A pass of that light mode whose depth test tells it apart.
    static std::string Pass(const char* lightMode, const char* depthTest, const char* extraTags = "")
    {
        // Pass("Vertex", "Less") yields a pass tagged with light mode Vertex and holding ZTest
        // Less. The extra tags land inside the same Tags block.
        return std::string("Pass { Tags { \"LightMode\" = \"") + lightMode + "\" " + extraTags + " } ZTest " + depthTest + " } ";
    }
    static Quarn::Material* MakeMaterial(Shader* shader) { return Quarn::Material::NewForShader(shader, 0); }

    // Adds a renderer and its visible node together, so the last entries of both vectors belong to
    // each other, as MakeItem expects. Renderers are held by pointer, so the returned reference
    // and the node's pointer stay valid while the vector grows.
    VertexLitTestRenderer& AddRenderer(const std::string& name)
    {
        renderers.push_back(std::make_unique<VertexLitTestRenderer>(name, log));
        VisibleNode node;
        node.renderer = renderers.back().get();
        node.transformInfo = renderers.back()->GetTransformInfo();
        cull.visibleNodes.push_back(node);
        return *renderers.back();
    }
    // An item of the last renderer added, with the material's shader and nothing chosen yet.
    RenderObjectItem MakeItem(Quarn::Material* material, int16_t queue, float sortDistance = -1.0f)
    {
        RenderObjectItem item{};
        item.material = material;
        item.shader = material->GetShader();
        item.queue = queue;
        item.subshaderIndex = kSubshaderNotChosen;
        // The lightmap index and the static batch index are copied from the renderer here, so a
        // test has to set them before making the item.
        item.lightmapIndices = PackLightmapIndices(renderers.back()->GetLightmapIndexRaw(0), 0xFFFF);
        item.staticBatchIndex = renderers.back()->staticBatch;
        item.sortDistance = sortDistance;
        // Sort distances are negative, and nearer means closer to zero: -50 is an item at view
        // depth 50.
        item.viewDepth = -sortDistance;
        item.node = &cull.visibleNodes.back();
        item.sortingKey = BaseRenderer::kDefaultSortingKey;
        return item;
    }
    void AddRenderable(const std::string& name, int32_t queue)
    {
        renderables.push_back(std::make_unique<VertexLitTestRenderable>(name, log));
        Registry().AddRenderable(renderables.back().get(), queue);
    }
    // Builds the entry a single draw is expected to log, in the same form as the test renderer's
    // Render.
    static std::string Draw(const std::string& name, int depthFunc) { return name + ":" + std::to_string(depthFunc); }
    int ClearCount() const
    {
        const std::vector<std::string>& calls = device->GetCallLog();
        return static_cast<int>(std::count(calls.begin(), calls.end(), std::string("Clear")));
    }
    // Sets the loop's queue range to match the kind of items, since that range also decides which
    // registered renderables take part in the run.
    void Run(dynamic_array<RenderObjectItem>& items, bool opaque, bool firstPass)
    {
        loop->queueRangeStart = opaque ? kOpaqueQueueRangeStart : kTransparentQueueRangeStart;
        loop->queueRangeEnd = opaque ? kOpaqueQueueRangeEnd : kTransparentQueueRangeEnd;
        VertexLitRenderLoop(*loop, items, opaque, cull.activeLights, firstPass);
    }

    GraphicsCaps savedCaps;
    Camera* camera = nullptr;
    RenderLoop* loop = nullptr;
    CullResults cull;
    // Renderers and renderables keep references to this log, so it is declared before them and
    // destroyed after them.
    VertexLitLog log;
    std::vector<std::unique_ptr<VertexLitTestRenderer>> renderers;
    std::vector<std::unique_ptr<VertexLitTestRenderable>> renderables;
};

// The two items of a sort case: a should be drawn before b.
struct VertexLitSortCase
{
    const char* key;
    // Takes the pass entries as well as the items, because the pass number and the first-pass flag
    // are stored in the entry.
    std::function<void(RenderObjectItem& a, RenderObjectItem& b, VertexLitPassEntry& ea, VertexLitPassEntry& eb)> make;
};
} // namespace

// The rows cover three rules. An Always pass ignores the lightmap state, while the vertex modes
// need exactly their own: none, plain or RGBM. Forward and shadow caster passes are refused. A
// required bit that is not available rules a pass out, but an available bit nobody requires does
// no harm.
TEST(VertexLitPassUsability, LightModesFollowTheLightmapAndRequirementsMustBeAvailable)
{
    using namespace ShaderLang;
    struct Case
    {
        uint32_t available, requirements;
        int32_t mode;
        bool lightmapped, rgbm, usable;
    } const cases[] = {
        {0, 0, kLightModeAlways, false, false, true},
        {0, 0, kLightModeAlways, true, true, true},
        {0, 0, kLightModeVertex, false, false, true},
        {0, 0, kLightModeVertex, true, false, false},
        {0, 0, kLightModeVertexLM, true, false, true},
        {0, 0, kLightModeVertexLM, true, true, false},
        {0, 0, kLightModeVertexLM, false, false, false},
        {0, 0, kLightModeVertexLMRGBM, true, true, true},
        {0, 0, kLightModeVertexLMRGBM, true, false, false},
        {0, 0, kLightModeVertexLMRGBM, false, true, false},
        {0, 0, kLightModeForwardBase, false, false, false},
        {0, 0, kLightModeForwardAdd, false, false, false},
        {0, 0, kLightModeShadowCaster, false, false, false},
        {0, 1, kLightModeAlways, false, false, false},
        {1, 1, kLightModeVertex, false, false, true},
        {1, 0, kLightModeVertex, false, false, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsVertexLitPassUsable(c.available, c.requirements, c.mode, c.lightmapped, c.rgbm), c.usable)
            << "available " << c.available << " requirements " << c.requirements << " mode " << c.mode << " lightmapped "
            << c.lightmapped << " rgbm " << c.rgbm;
}

// Some opaque values are picked with care. Distances -1 and -100 differ in the coarse key, while
// -1 and -1.5 must share it and be told apart only after the pass. Lightmap values 0x00070001 and
// 0x00000002 rank by their low halves, 1 before 2, although the first is larger as a whole.
TEST_F(VertexLitRenderLoopTest, BothSortOrdersRankTheirKeysInTurn)
{
    Quarn::Material* low = MakeMaterial(MakeShader("SubShader { Pass { } }"));
    Quarn::Material* high = MakeMaterial(MakeShader("SubShader { Pass { } }"));
    // Materials rank by instance ID, and the order of creation does not promise which ID is lower.
    if (high->GetInstanceID() < low->GetInstanceID())
        std::swap(low, high);

    auto first = [](VertexLitPassEntry& e) { e |= kVertexLitEntryFirstPass; };
    // The pass number is changed by rebuilding the entry, which carries over its item index and
    // first-pass flag.
    auto pass = [](VertexLitPassEntry& e, int p) { e = MakeVertexLitPassEntry(VertexLitEntryItem(e), p, (e & kVertexLitEntryFirstPass) != 0, false); };
    // Each case sets one key so that a goes first; the list is in priority order, so the next case's key
    // set the other way round must not change that.
    const std::vector<VertexLitSortCase> opaque = {
        {"sortingKey", [](auto& a, auto& b, auto&, auto&) { a.sortingKey = 0x80008000u, b.sortingKey = 0x80018000u; }},
        {"queue", [](auto& a, auto& b, auto&, auto&) { a.queue = 1999, b.queue = 2000; }},
        {"first pass", [&](auto&, auto&, auto& ea, auto&) { first(ea); }},
        {"coarse distance", [](auto& a, auto& b, auto&, auto&) { a.sortDistance = -1.0f, b.sortDistance = -100.0f; }},
        {"baked lightmap", [](auto& a, auto& b, auto&, auto&) { a.lightmapIndices = 0x00070001u, b.lightmapIndices = 0x00000002u; }},
        {"static batch", [](auto& a, auto& b, auto&, auto&) { a.staticBatchIndex = -1, b.staticBatchIndex = 3; }},
        {"material", [&](auto& a, auto& b, auto&, auto&) { a.material = low, b.material = high; }},
        {"pass", [&](auto&, auto&, auto& ea, auto& eb) { pass(ea, 0), pass(eb, 1); }},
        {"fine distance", [](auto& a, auto& b, auto&, auto&) { a.sortDistance = -1.0f, b.sortDistance = -1.5f; }},
        {"distance sorting order", [](auto& a, auto& b, auto&, auto&) { a.distanceSortingOrder = 2, b.distanceSortingOrder = 1; }},
    };
    // Transparent items go far before near, so -100 now precedes -1, and distance comes before the
    // keys that save state changes. The distance sorting order is also reversed: the lower value
    // goes first here, the higher one in the opaque list.
    const std::vector<VertexLitSortCase> transparent = {
        {"sortingKey", [](auto& a, auto& b, auto&, auto&) { a.sortingKey = 0x80008000u, b.sortingKey = 0x80018000u; }},
        {"queue", [](auto& a, auto& b, auto&, auto&) { a.queue = 2999, b.queue = 3000; }},
        {"distance", [](auto& a, auto& b, auto&, auto&) { a.sortDistance = -100.0f, b.sortDistance = -1.0f; }},
        {"distance sorting order", [](auto& a, auto& b, auto&, auto&) { a.distanceSortingOrder = 1, b.distanceSortingOrder = 2; }},
        {"material index", [](auto& a, auto& b, auto&, auto&) { a.materialIndex = 0, b.materialIndex = 1; }},
        {"first pass", [&](auto&, auto&, auto& ea, auto&) { first(ea); }},
        {"baked lightmap", [](auto& a, auto& b, auto&, auto&) { a.lightmapIndices = 0x00070001u, b.lightmapIndices = 0x00000002u; }},
        {"static batch", [](auto& a, auto& b, auto&, auto&) { a.staticBatchIndex = -1, b.staticBatchIndex = 3; }},
        {"material", [&](auto& a, auto& b, auto&, auto&) { a.material = low, b.material = high; }},
        {"pass", [&](auto&, auto&, auto& ea, auto& eb) { pass(ea, 0), pass(eb, 1); }},
    };

    for (const bool isOpaque : {true, false})
    {
        const std::vector<VertexLitSortCase>& cases = isOpaque ? opaque : transparent;
        for (size_t k = 0; k < cases.size(); ++k)
        {
            SCOPED_TRACE(std::string(isOpaque ? "opaque " : "transparent ") + cases[k].key);
            // Item 0 is b and item 1 is a, so the item index (the last key) would put b first.
            RenderObjectItem items[2] = {};
            for (RenderObjectItem& item : items)
            {
                // Both items start out identical, so the keys set by the cases below are the only
                // difference besides the item index.
                item.material = low;
                item.queue = isOpaque ? 2000 : 3000;
                item.sortingKey = 0x80008000u;
                item.sortDistance = -1.0f;
                item.lightmapIndices = 0xFFFFFFFFu;
            }
            VertexLitPassEntry entries[2] = {MakeVertexLitPassEntry(0, 0, false, false), MakeVertexLitPassEntry(1, 0, false, false)};
            cases[k].make(items[1], items[0], entries[1], entries[0]);
            // In the opaque queue case, item 1 has queue 1999 against 2000 while item 0 gets the
            // first-pass flag, and item 1 must still win. The last case has no later key to oppose
            // it and competes with the item index alone.
            if (k + 1 < cases.size())
                cases[k + 1].make(items[0], items[1], entries[0], entries[1]);
            SortVertexLitPassEntries(entries, 2, items, isOpaque, true);
            EXPECT_EQ(VertexLitEntryItem(entries[0]), 1u);
        }
    }

    // Without distance sorting the coarse key is left out: the lightmap decides.
    RenderObjectItem items[2] = {};
    items[0].material = items[1].material = low;
    // The low half 0xFFFF ranks after lightmap 1, so item 1 comes first.
    items[0].sortDistance = -100.0f, items[0].lightmapIndices = 0x0000FFFFu;
    items[1].sortDistance = -1.0f, items[1].lightmapIndices = 0x00000001u;
    VertexLitPassEntry entries[2] = {MakeVertexLitPassEntry(1, 0, true, false), MakeVertexLitPassEntry(0, 0, true, false)};
    SortVertexLitPassEntries(entries, 2, items, true, false);
    EXPECT_EQ(VertexLitEntryItem(entries[0]), 1u);
    // Now item 0 has the lower lightmap but is still the farther one, at -100 against -1. It can
    // only win if the coarse distance is not compared.
    items[0].lightmapIndices = 0x00000000u;
    SortVertexLitPassEntries(entries, 2, items, true, false);
    EXPECT_EQ(VertexLitEntryItem(entries[0]), 0u);
}

// One shader holds a pass for each lightmap state, and the logged depth tests show which of them
// were drawn.
TEST_F(VertexLitRenderLoopTest, OnlyThePassesUsableForTheLightmapStateAreDrawn)
{
    auto makeTexture = [] { return static_cast<Texture2D*>(ProduceObject(ClassIDs::Texture2D, 0, kMemTexture, kCreateObjectDefault)); };
    LightmapData lightmap;
    lightmap.m_Lightmap.SetInstanceID(makeTexture()->GetInstanceID());
    lightmap.m_IndirectLightmap.SetInstanceID(makeTexture()->GetInstanceID());
    auto& settings = *static_cast<LightmapSettings*>(ProduceObject(ClassIDs::LightmapSettings, 0, kMemBaseObject, kCreateObjectDefault));
    settings.ResetToDefaults();
    // The table gets a single entry, so 0 is its one valid index and 1 is already out of range.
    settings.AppendLightmaps(&lightmap, 1);
    SetGlobalManager(kLightmapSettingsSlot, &settings);

    // The last pass depends on the SoftVegetation option. Its Equal depth test appears in none of
    // the expected lists, so drawing it would fail each case.
    Shader* shader = MakeShader("SubShader { " + Pass("Vertex", "Less") + Pass("VertexLM", "Greater") + Pass("VertexLMRGBM", "LEqual") +
                                Pass("Always", "GEqual") + Pass("Always", "Equal", "\"RequireOptions\" = \"SoftVegetation\"") + "}");
    Quarn::Material* material = MakeMaterial(shader);
    struct Case
    {
        // 0xFFFF marks a renderer without a lightmap.
        uint16_t bakedIndex;
        bool rgbmCapable;
        std::vector<int> passes;
    } const cases[] = {
        {0xFFFF, false, {kVertexLitLess, kVertexLitGEqual}},
        {0, false, {kVertexLitGreater, kVertexLitGEqual}},
        {0, true, {kVertexLitLEqual, kVertexLitGEqual}},
        {1, true, {kVertexLitLess, kVertexLitGEqual}}, // beyond the lightmap table: not lightmapped
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.bakedIndex);
        GetGraphicsCaps().maxTextureUnits = 8;
        // With a lightmap present this flag picks between the two lightmap passes: VertexLMRGBM
        // when set, VertexLM when not.
        GetGraphicsCaps().vertexLitRGBMCapable = c.rgbmCapable;
        log.clear();
        renderers.clear();
        // Clearing keeps the reserved capacity, so the guarantee that nodes do not move still
        // holds for the next case.
        cull.visibleNodes.clear();
        AddRenderer("r").SetLightmapIndexRaw(c.bakedIndex);
        dynamic_array<RenderObjectItem> items(kMemTempAlloc);
        items.push_back(MakeItem(material, 2000));
        Run(items, true, false);
        std::vector<std::string> expected;
        for (const int pass : c.passes)
            expected.push_back(Draw("r", pass));
        EXPECT_EQ(log, expected);
        EXPECT_EQ(GetItemSubshaderIndex(items[0]), 0) << "the choice is kept in the item";
    }

    // A shader whose only subshader has no vertex-lit pass draws nothing and leaves the item unchosen.
    log.clear();
    // ForwardBase is not a mode this loop draws, so no subshader qualifies.
    Quarn::Material* forwardOnly = MakeMaterial(MakeShader("SubShader { " + Pass("ForwardBase", "Less") + "}"));
    AddRenderer("f");
    dynamic_array<RenderObjectItem> items(kMemTempAlloc);
    items.push_back(MakeItem(forwardOnly, 2000));
    Run(items, true, false);
    EXPECT_TRUE(log.empty());
    // The field is masked before comparing because its index takes up only part of the bits.
    EXPECT_EQ(items[0].subshaderIndex & kSubshaderIndexMask, kSubshaderNotChosen);
}

// Follows the candidate list through to the device: the first eight candidates must fill the light
// slots in list order, and the last four are dropped.
TEST_F(VertexLitRenderLoopTest, AnObjectWithTwelveCandidatesGetsTheEightBestFixedFunctionLights)
{
    GetGraphicsCaps().maxLights = 8;
    std::vector<Light*> lights;
    for (int i = 0; i < 12; ++i)
    {
        GameObject& holder = MakeObject("Light");
        QueryTransform(holder)->SetPosition(Vector3f(float(i), 1.0f, 0.0f));
        auto* light = static_cast<Light*>(CreateAndAttachComponent(holder, ClassIDs::Light, nullptr, nullptr));
        light->SetType(kLightPoint);
        // The red value identifies the light: light 11 has 0.6, light 4 has 0.25, and no two are
        // equal.
        light->SetColor(ColorRGBAf(0.05f * float(i + 1), 0.0f, 0.0f, 1.0f));
        lights.push_back(light);
        ActiveLight active;
        active.light = light;
        active.lightType = kLightPoint;
        active.position = light->GetWorldPosition();
        active.visibilityFade = 1.0f;
        cull.activeLights.lights.push_back(active);
    }
    AddRenderer("r");
    // Candidates in score order: the active lights from last to first, so the best are 11 down to 4.
    for (int i = 11; i >= 0; --i)
        cull.objectLightCandidates.push_back(LightCandidate{uint32_t(i), float(i)});
    // Offsets mark where each object's candidates start and end, so 0 and 12 give the single
    // visible object the whole list.
    cull.objectLightOffsets.push_back(0);
    cull.objectLightOffsets.push_back(12);

    dynamic_array<RenderObjectItem> items(kMemTempAlloc);
    items.push_back(MakeItem(MakeMaterial(MakeShader("SubShader { " + Pass("Vertex", "Less") + "}")), 2000));
    Run(items, true, false);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(static_cast<NullGfxDevice&>(*device).GetFixedFunctionLightCount(), 8);
    const BuiltinParamValues& values = device->GetBuiltinParamValues();
    for (int slot = 0; slot < 8; ++slot)
    {
        // Slot 0 should hold light 11 and slot 7 light 4. The expected colour goes through the
        // fixed-function conversion too, so the comparison does not depend on how that scales it.
        const float expected = GetFixedFunctionLightData(*lights[size_t(11 - slot)]).color[0];
        EXPECT_FLOAT_EQ(values.GetVector(kShaderVecLight0Diffuse + slot).x, expected) << slot;
    }
}

// Queue 2500 is the last one of the opaque run and 2501 the first of the transparent run, so two
// renderables sit right on either side of the border.
TEST_F(VertexLitRenderLoopTest, QueuesDrawInOrderWithTheRenderablesBetweenThemAndOnlyTheFirstPassClears)
{
    Quarn::Material* material = MakeMaterial(MakeShader("SubShader { " + Pass("Vertex", "Less") + "}"));
    dynamic_array<RenderObjectItem> opaque(kMemTempAlloc);
    // The item with the higher queue is added first, so the expected order can only come from
    // sorting.
    AddRenderer("late");
    opaque.push_back(MakeItem(material, 2450));
    AddRenderer("early");
    opaque.push_back(MakeItem(material, 2000));
    AddRenderable("between", 2100);
    AddRenderable("last", 2501);
    AddRenderable("afterOpaque", 2500);
    AddRenderable("transparent", 3001);

    // Calls logged during set-up must not count towards the clears of this run.
    device->ClearCallLog();
    Run(opaque, true, true);
    EXPECT_EQ(log, (VertexLitLog{Draw("early", kVertexLitLess), "between", Draw("late", kVertexLitLess), "afterOpaque"}));
    EXPECT_EQ(ClearCount(), 1) << "the first pass clears the camera";

    // Transparent: far before near; the renderables of the opaque range are passed over.
    log.clear();
    device->ClearCallLog();
    dynamic_array<RenderObjectItem> transparent(kMemTempAlloc);
    // Both items share queue 3000 and the nearer one is added first, so distance alone has to turn
    // them round.
    AddRenderer("near");
    transparent.push_back(MakeItem(material, 3000, -1.0f));
    AddRenderer("far");
    transparent.push_back(MakeItem(material, 3000, -50.0f));
    Run(transparent, false, false);
    // Queue 2501 comes before the items at 3000, and 3001 after them.
    EXPECT_EQ(log, (VertexLitLog{"last", Draw("far", kVertexLitLess), Draw("near", kVertexLitLess), "transparent"}));
    EXPECT_EQ(ClearCount(), 0) << "a later pass does not clear";

    log.clear();
    // The flag leaves out registered renderables in the same range, while the items are drawn as
    // before.
    loop->noRenderables = true;
    Run(transparent, false, false);
    EXPECT_EQ(log, (VertexLitLog{Draw("far", kVertexLitLess), Draw("near", kVertexLitLess)}));
}

TEST_F(VertexLitRenderLoopTest, SingleStateItemsShareABatchAndEachPassOfAMultiPassItemIsSet)
{
    Quarn::Material* single = MakeMaterial(MakeShader("SubShader { " + Pass("Vertex", "Less") + "}"));
    Quarn::Material* twoPass = MakeMaterial(MakeShader("SubShader { " + Pass("Vertex", "Less") + Pass("Always", "Greater") + "}"));
    dynamic_array<RenderObjectItem> items(kMemTempAlloc);
    // Both items share one material with a single usable pass, so nothing in their state separates
    // them and one batched call has to cover both.
    for (const char* name : {"a", "b"})
    {
        AddRenderer(name).batchable = true;
        items.push_back(MakeItem(single, 2000));
    }
    Run(items, true, false);
    EXPECT_EQ(log, (VertexLitLog{"batch:ab"}));

    // The transparent order keeps an item's passes together: both are drawn, each with its own state.
    log.clear();
    items.clear();
    // This renderer allows batching too, yet it must be drawn singly, because its two passes need
    // different depth tests.
    AddRenderer("m").batchable = true;
    items.push_back(MakeItem(twoPass, 3000));
    Run(items, false, false);
    EXPECT_EQ(log, (VertexLitLog{Draw("m", kVertexLitLess), Draw("m", kVertexLitGreater)}));
}
