// The forward render loop on the null device: which passes an item gets, the two sort orders, the
// shadow receivers it keeps, and what it draws in which order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "CameraTestSupport.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/Lighting/ActiveLights.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Lighting/ReflectionProbes.h"
#include "Runtime/Camera/Lighting/ObjectLightCulling.h"
#include "Runtime/Camera/RenderLoops/ForwardRenderLoop.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Camera/Renderable.h"
#include "Runtime/Camera/Settings/QualitySettings.h"
#include "Runtime/Camera/Shadows/ShadowCameraData.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Mesh/DynamicVBO.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
// A renderer that writes its id into a shared log for every draw.
class ForwardLoopTestRenderer : public BaseRenderer
{
public:
    // The log is kept by reference, so it has to outlive every draw made through this renderer.
    ForwardLoopTestRenderer(int id, std::vector<int>& log) : BaseRenderer(1), m_Id(id), m_Log(log) {}
    // One entry is written per draw, not per item: an item with a base pass and one additive light
    // shows up twice.
    void Render(int32_t, const ChannelAssigns&) override { m_Log.push_back(m_Id); }
    uint32_t GetLayer() const override { return 0; }
    int32_t GetMaterialCount() const override { return 1; }
    int32_t GetMaterial(int32_t) const override { return 0; }
    void UpdateTransformInfo() override {}

private:
    int m_Id;
    std::vector<int>& m_Log;
};

// A renderer with a reflection-probe usage that notes slot 0's box minimum (w: the blend weight) as
// the loop left it for its draw.
class ForwardLoopProbeRenderer : public BaseRenderer
{
public:
    // The usage goes straight into the base class's field, where the loop finds it; the test uses
    // 0 for a renderer without probes and 1 for one with them.
    ForwardLoopProbeRenderer(int32_t usage, std::vector<Vector4f>& seen) : BaseRenderer(1), m_Seen(seen) { m_ReflectionProbeUsage = usage; }
    void Render(int32_t, const ChannelAssigns&) override
    {
        // The value is read from the device during the draw, because the loop sets it anew for
        // different renderers and a look afterwards would show only the last one. If the name is
        // unknown nothing is noted, and the test's count of three fails.
        int index = -1;
        if (FindBuiltinVectorParam("quarn_SpecCube0_BoxMin", &index))
            m_Seen.push_back(GetGfxDevice().GetBuiltinParamValues().GetVector(index));
    }
    uint32_t GetLayer() const override { return 0; }
    int32_t GetMaterialCount() const override { return 1; }
    int32_t GetMaterial(int32_t) const override { return 0; }
    void UpdateTransformInfo() override {}

private:
    std::vector<Vector4f>& m_Seen;
};

// A registered renderable that writes its negated queue into the draw log.
class ForwardLoopTestRenderable : public Renderable
{
public:
    ForwardLoopTestRenderable(int queue, std::vector<int>& log) : m_Queue(queue), m_Log(log) {}
    // Negating keeps the two kinds of entry apart in one log: item ids start at 0, while a
    // renderable at queue 3050 appears as -3050.
    void RenderRenderable(const CullResults&, GlobalShaderState&) override { m_Log.push_back(-m_Queue); }

private:
    int m_Queue;
    std::vector<int>& m_Log;
};

// One pass entry as (item, pass, light mode, first, multi).
struct PassRow
{
    uint32_t item;
    int pass;
    int lightMode;
    bool first;
    bool multi;
    // Comparing field by field lets a whole vector of rows be checked with one EXPECT_EQ.
    bool operator==(const PassRow&) const = default;
};

// GoogleTest finds this function through the namespace of PassRow and uses it in failure messages,
// which would otherwise show raw bytes.
void PrintTo(const PassRow& row, std::ostream* os)
{
    *os << "{item " << row.item << ", pass " << row.pass << ", mode " << row.lightMode << (row.first ? ", first" : "") << (row.multi ? ", multi" : "")
        << "}";
}

// Pass 0 is the base pass and pass 1 the additive one; the expected rows and draw logs rely on
// that order.
const char* const kForwardLoopBaseAndAdd =
    "SubShader { Pass { Tags { \"LightMode\" = \"ForwardBase\" } } Pass { Tags { \"LightMode\" = \"ForwardAdd\" } } }";

// The fixture holds by hand what culling would deliver: visible nodes, active lights and per-node
// light lists in cull, and the draw items beside them. Tests add items first, then the light if
// they need one, and then either build the pass list alone with BuildRows or run the whole loop
// and read drawLog.
class ForwardLoopTest : public CameraTest
{
protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        InitializeShaderLangGlobals();
        InstallDynamicVBOHooks();
        // Keywords are global and outlive a test, so they are reset here and again in TearDown.
        GetGlobalShaderState().globalKeywords.Reset();
        quality = static_cast<QualitySettings*>(ProduceObject(ClassIDs::QualitySettings, 0, kMemBaseObject, kCreateObjectDefault));
        quality->ResetToDefaults();
        // Level 0 becomes the current one, and that is the level which Level() hands out for
        // editing.
        quality->SetCurrentIndexRaw(0);
        SetGlobalManager(kQualitySettingsSlot, quality);
        loop.camera = &MakeCamera();
        loop.cullResults = &cull;
        loop.queueRangeStart = 0;
        // The end of the range is exclusive, so this covers queues up to 2500; the test for
        // renderables moves the range to 2501 up to 5000.
        loop.queueRangeEnd = 2501;
        // Items point at their nodes: the node array must not move.
        cull.visibleNodes.reserve(32);
    }
    void TearDown() override
    {
        GetGlobalShaderState().globalKeywords.Reset();
        CameraTest::TearDown();
    }

    // The body is only the SubShader part; the surrounding Shader block is added here. A script
    // that gives no runtime shader is reported together with its body, but the test goes on.
    static Shader* MakeShader(const std::string& body)
    {
        auto* shader = static_cast<Shader*>(ProduceObject(ClassIDs::Shader, 0, kMemShader, kCreateObjectDefault));
        shader->SetScript("Shader \"Test/Forward\" { " + body + " }");
        EXPECT_NE(shader->GetRuntimeShader(), nullptr) << body;
        return shader;
    }
    static Material* MakeMaterial(Shader* shader) { return Material::NewForShader(shader, 0); }

    // A visible node drawn by a renderer with that id, and its item.
    RenderObjectItem& AddItem(Material* material, int16_t queue = 2000, float sortDistance = -1.0f)
    {
        // The id equals the item's index, so numbers in drawLog can be read as indices into items.
        // Clearing items starts the ids at 0 again.
        const int id = static_cast<int>(items.size());
        renderers.push_back(std::make_unique<ForwardLoopTestRenderer>(id, drawLog));
        // Room is reserved for 32 nodes. A test that adds more would make the array move and leave
        // the node pointers of earlier items dangling.
        VisibleNode& node = cull.visibleNodes.emplace_back();
        node.renderer = renderers.back().get();
        // The box is given as centre and half size, so item 2 reaches from z 1.5 to 2.5.
        node.transformInfo.worldAABB = AABB(Vector3f(0.0f, 0.0f, float(id)), Vector3f(0.5f, 0.5f, 0.5f));
        RenderObjectItem& item = items.emplace_back();
        item = RenderObjectItem{};
        item.material = material;
        item.queue = queue;
        // The loop picks the subshader while it builds the pass list and writes its choice back
        // into the item.
        item.subshaderIndex = kSubshaderNotChosen;
        item.materialIndex = 0;
        // The lightmap index sits in the low 16 bits, and 0xFFFF there means that the item has no
        // lightmap.
        item.lightmapIndices = 0xFFFFFFFFu;
        item.sortDistance = sortDistance;
        item.node = &node;
        item.shader = material != nullptr ? material->GetShader() : nullptr;
        item.sortingKey = BaseRenderer::kDefaultSortingKey;
        // The reference points into items, which may move when it grows, so a caller has to finish
        // with it before adding the next item.
        return item;
    }

    // An important point light that reaches every node; the nodes' candidate lists name it.
    void AddPixelLightToAllNodes()
    {
        // Call this after the items have been added: only nodes that exist by now get a candidate
        // list.
        GameObject& object = MakeObject("Point");
        auto* light = static_cast<Light*>(CreateAndAttachComponent(object, ClassIDs::Light, nullptr, nullptr));
        light->SetType(kLightPoint);
        ActiveLight& active = cull.activeLights.lights.emplace_back();
        active.light = light;
        active.lightType = kLightPoint;
        active.renderMode = 1;
        active.cullingMask = 0xFFFFFFFFu;
        active.onScreen = true;
        active.range = 10.0f;
        active.screenRect = Rectf(0.0f, 0.0f, 1.0f, 1.0f);
        cull.activeLights.onScreenPointCount = 1;
        cull.objectLightCandidates.clear();
        cull.objectLightOffsets.clear();
        // The lists of all nodes lie in one array, and node i owns the part from offset i up to
        // offset i + 1. Two nodes give the offsets 0, 1, 2 and two candidates, both naming light
        // 0.
        for (size_t i = 0; i < cull.visibleNodes.size(); ++i)
        {
            cull.objectLightOffsets.push_back(static_cast<int32_t>(i));
            cull.objectLightCandidates.push_back(LightCandidate{0, 1.0f});
        }
        // The closing offset marks the end of the last node's list; without it that node would
        // have no upper bound.
        cull.objectLightOffsets.push_back(static_cast<int32_t>(cull.visibleNodes.size()));
    }

    // The built pass list, one row per entry.
    std::vector<PassRow> BuildRows(bool opaque = true)
    {
        // Only the list is built here, with no sorting and no drawing, so the rows come in item
        // order and, within an item, in pass order. The build also stores the chosen subshader in
        // the items, which some tests check afterwards.
        ForwardLoopState state(loop, items);
        BuildForwardPassEntries(state, opaque, cull.activeLights);
        std::vector<PassRow> rows;
        for (RenderPassEntry entry : state.passEntries)
            rows.push_back({GetRenderPassItemIndex(entry), GetRenderPassIndex(entry), GetRenderPassLightMode(entry), IsRenderPassFirst(entry),
                            IsRenderPassMulti(entry)});
        return rows;
    }

    // The reference leads to the live level, so a change made through it counts from the next
    // build on.
    QualitySetting& Level() { return quality->GetLevelsForEditing()[static_cast<size_t>(quality->GetCurrentIndex())]; }

    QualitySettings* quality = nullptr;
    RenderLoop loop;
    CullResults cull;
    dynamic_array<RenderObjectItem> items;
    // Nodes hold bare pointers to these renderers. Owning each one through a unique_ptr keeps its
    // address fixed while the vector grows.
    std::vector<std::unique_ptr<ForwardLoopTestRenderer>> renderers;
    std::vector<int> drawLog;
};
} // namespace

// The function is tested as a plain table, without a device. In a vertex-lit subshader exactly one
// of the three vertex modes fits a given lightmap state: none takes Vertex, a plain one VertexLM,
// an RGBM one VertexLMRGBM. Passes marked Always fit both kinds of subshader.
TEST(ForwardPassUsable, LightModesByVertexLitLightmapAndPixelLights)
{
    using namespace ShaderLang;
    struct Case
    {
        // A bit mask of options the pass needs. The table runs with no option available, so
        // requirement 1 fails whatever the light mode.
        uint32_t requirements;
        int32_t lightMode;
        bool lightmapped, rgbm, vertexLit, pixelLights;
        bool usable;
    };
    const Case cases[] = {
        // Forward subshaders: always, base, and the additive pass only with per-pixel lights.
        {0, kLightModeAlways, false, false, false, false, true},
        {0, kLightModeForwardBase, true, false, false, false, true},
        {0, kLightModeForwardAdd, false, false, false, false, false},
        {0, kLightModeForwardAdd, false, false, false, true, true},
        {0, kLightModeVertex, false, false, false, true, false},
        {0, kLightModePrepassBase, false, false, false, true, false},
        {0, kLightModeShadowCaster, false, false, false, true, false},
        // Vertex-lit subshaders: the plain or the lightmapped vertex passes.
        {0, kLightModeAlways, true, true, true, false, true},
        {0, kLightModeVertex, false, false, true, false, true},
        {0, kLightModeVertex, true, false, true, false, false},
        {0, kLightModeVertexLM, true, false, true, false, true},
        {0, kLightModeVertexLM, true, true, true, false, false},
        {0, kLightModeVertexLM, false, false, true, false, false},
        {0, kLightModeVertexLMRGBM, true, true, true, false, true},
        {0, kLightModeVertexLMRGBM, true, false, true, false, false},
        {0, kLightModeForwardBase, false, false, true, true, false},
        // A required option that is not available rules the pass out.
        {1, kLightModeForwardBase, false, false, false, false, false},
        {1, kLightModeVertex, false, false, true, false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsForwardPassUsable(0, c.requirements, c.lightMode, c.lightmapped, c.rgbm, c.vertexLit, c.pixelLights), c.usable)
            << "mode " << c.lightMode << " requirements " << c.requirements << " lightmapped " << c.lightmapped << " rgbm " << c.rgbm
            << " vertex-lit " << c.vertexLit << " pixel lights " << c.pixelLights;
    // With the same bit among the available options, the base pass refused in the table is
    // accepted.
    EXPECT_TRUE(IsForwardPassUsable(1, 1, kLightModeForwardBase, false, false, false, false)) << "available options satisfy it";
}

TEST_F(ForwardLoopTest, PassEntriesMarkTheFirstPassAndItemsWithSeveralPasses)
{
    // A pass without a LightMode tag counts as Always. The deferred pass at index 2 is dropped but
    // the numbering stays that of the subshader, so the rows show passes 0, 1 and 3. The multi
    // flag is set on the first entry too, not only on the later ones.
    AddItem(MakeMaterial(MakeShader(
        "SubShader { Pass { } Pass { Tags { \"LightMode\" = \"ForwardBase\" } } Pass { Tags { \"LightMode\" = \"PrepassBase\" } } Pass { } }")));
    AddItem(MakeMaterial(MakeShader("SubShader { Pass { Tags { \"LightMode\" = \"ForwardBase\" } } }")));
    AddItem(MakeMaterial(MakeShader(kForwardLoopBaseAndAdd)));
    // Only deferred passes: neither a forward nor a vertex-lit subshader, so the item is left out.
    AddItem(MakeMaterial(MakeShader("SubShader { Pass { Tags { \"LightMode\" = \"PrepassBase\" } } }")));

    const std::vector<PassRow> expected = {
        {0, 0, ShaderLang::kLightModeAlways, true, true},
        {0, 1, ShaderLang::kLightModeForwardBase, false, true},
        {0, 3, ShaderLang::kLightModeAlways, false, true},
        {1, 0, ShaderLang::kLightModeForwardBase, true, false},
        // No per-pixel light reaches item 2: no additive entry, and its one pass stands alone.
        {2, 0, ShaderLang::kLightModeForwardBase, true, false},
    };
    // This has to come before the two checks below, since the subshader is chosen during the
    // build.
    EXPECT_EQ(BuildRows(), expected);
    EXPECT_EQ(GetItemSubshaderIndex(items[0]), 0) << "the chosen subshader is stored in the item";
    EXPECT_EQ(GetItemSubshaderIndex(items[3]), -1) << "a skipped item keeps no subshader";
}

TEST_F(ForwardLoopTest, AnItemWithAPerPixelLightGetsItsAdditivePass)
{
    AddItem(MakeMaterial(MakeShader(kForwardLoopBaseAndAdd)));
    // With the light in the node's list the additive pass counts, and that also turns the base
    // entry into one of several: its multi flag is now true.
    AddPixelLightToAllNodes();
    const std::vector<PassRow> expected = {
        {0, 0, ShaderLang::kLightModeForwardBase, true, true},
        {0, 1, ShaderLang::kLightModeForwardAdd, false, true},
    };
    EXPECT_EQ(BuildRows(), expected);
}

TEST_F(ForwardLoopTest, VertexLitShadersDrawTheVertexPassesForTheirLightmap)
{
    Material* material = MakeMaterial(MakeShader("SubShader { Pass { Tags { \"LightMode\" = \"Vertex\" } } "
                                                 "Pass { Tags { \"LightMode\" = \"VertexLM\" } } "
                                                 "Pass { Tags { \"LightMode\" = \"VertexLMRGBM\" } } }"));
    struct Case
    {
        // Only the low half varies. 0xFFFF and 0xFFFE both count as no lightmap, while 3 is a real
        // index.
        uint32_t lightmapIndices;
        int maxTextureUnits;
        bool rgbmCapable;
        int expectedMode;
    };
    // The RGBM pass needs both the capability and at least three texture units. With two units, or
    // without the capability, the same lightmap index falls back to the plain VertexLM pass.
    const Case cases[] = {
        {0xFFFFFFFFu, 8, true, ShaderLang::kLightModeVertex},
        {0xFFFF0000u | 0xFFFEu, 8, true, ShaderLang::kLightModeVertex},
        {0xFFFF0000u | 3u, 8, false, ShaderLang::kLightModeVertexLM},
        {0xFFFF0000u | 3u, 2, true, ShaderLang::kLightModeVertexLM},
        {0xFFFF0000u | 3u, 3, true, ShaderLang::kLightModeVertexLMRGBM},
    };
    for (const Case& c : cases)
    {
        // A new item starts with no subshader chosen. The nodes and renderers of earlier rounds
        // stay behind, and five of them fit easily in the reserved space.
        items.clear();
        AddItem(material).lightmapIndices = c.lightmapIndices;
        GetGraphicsCaps().maxTextureUnits = c.maxTextureUnits;
        GetGraphicsCaps().vertexLitRGBMCapable = c.rgbmCapable;
        const std::vector<PassRow> rows = BuildRows();
        ASSERT_EQ(rows.size(), 1u) << std::hex << c.lightmapIndices;
        EXPECT_EQ(rows[0].lightMode, c.expectedMode) << std::hex << c.lightmapIndices << std::dec << " units " << c.maxTextureUnits;
        // The passes stand in the shader in the order of their light modes, which are consecutive
        // values, so the distance from Vertex is also the pass index.
        EXPECT_EQ(rows[0].pass, c.expectedMode - ShaderLang::kLightModeVertex);
    }
}

TEST_F(ForwardLoopTest, SoftVegetationPassesFollowTheQualityLevel)
{
    AddItem(MakeMaterial(MakeShader("SubShader { Pass { Tags { \"LightMode\" = \"ForwardBase\" } } "
                                    "Pass { Tags { \"RequireOptions\" = \"SoftVegetation\" } } }")));
    // With the option off the second pass is dropped and the base pass stands alone. Turning it on
    // brings the pass back for the same item and sets the multi flag on both rows, so options are
    // read at each build.
    Level().softVegetation = false;
    EXPECT_EQ(BuildRows(), (std::vector<PassRow>{{0, 0, ShaderLang::kLightModeForwardBase, true, false}}));
    Level().softVegetation = true;
    EXPECT_EQ(BuildRows(), (std::vector<PassRow>{{0, 0, ShaderLang::kLightModeForwardBase, true, true},
                                                 {0, 1, ShaderLang::kLightModeAlways, false, true}}));
}

TEST_F(ForwardLoopTest, TransparentOrderDrawsFartherFirstThenBySortingOrderThenMaterialIndex)
{
    Material* material = MakeMaterial(MakeShader("SubShader { Pass { } }"));
    // item: queue, sort distance (minus the squared distance), distance sorting order, material index
    struct Spec
    {
        int16_t queue;
        float distance;
        uint16_t sortingOrder;
        uint16_t materialIndex;
    };
    // The lower queue 2600 puts item 4 first, although it is the nearest. Item 1 follows as the
    // farthest at -9. Of the four at -4, items 0 and 5 tie completely, item 2 comes after them by
    // its material index, and item 3 comes last by its higher sorting order.
    const Spec specs[] = {
        {3000, -4.0f, 0, 0}, {3000, -9.0f, 0, 0}, {3000, -4.0f, 0, 1}, {3000, -4.0f, 1, 0}, {2600, -1.0f, 0, 0}, {3000, -4.0f, 0, 0},
    };
    for (const Spec& s : specs)
    {
        RenderObjectItem& item = AddItem(material, s.queue, s.distance);
        item.distanceSortingOrder = s.sortingOrder;
        item.materialIndex = s.materialIndex;
    }
    std::vector<RenderPassEntry> entries;
    for (uint32_t i = 0; i < items.size(); ++i)
        entries.push_back(MakeRenderPassEntry(i, 0, ShaderLang::kLightModeAlways, true, false));
    // Reversed input keeps the result from being right by accident. Items 0 and 5 arrive as 5, 0
    // and must leave as 0, 5, so even a full tie has a fixed order.
    std::reverse(entries.begin(), entries.end());
    SortForwardPassEntries(entries.data(), entries.size(), items.data(), false, true);
    std::vector<uint32_t> order;
    for (RenderPassEntry entry : entries)
        order.push_back(GetRenderPassItemIndex(entry));
    EXPECT_EQ(order, (std::vector<uint32_t>{4, 1, 0, 5, 2, 3}));
}

TEST_F(ForwardLoopTest, OpaqueOrderDrawsFirstPassesFirstAndBucketsOnlyWhenDistanceSortingIsAllowed)
{
    Material* material = MakeMaterial(MakeShader("SubShader { Pass { } }"));
    // Item 0 is far (bucket of 100) but has the lower lightmap index; item 1 is near.
    AddItem(material, 2000, -100.0f).lightmapIndices = 1;
    AddItem(material, 2000, -1.0f).lightmapIndices = 2;
    // The later passes are listed first, so the sort has to move the first passes to the front.
    const std::vector<RenderPassEntry> entries = {
        MakeRenderPassEntry(0, 1, ShaderLang::kLightModeAlways, false, true),
        MakeRenderPassEntry(1, 1, ShaderLang::kLightModeAlways, false, true),
        MakeRenderPassEntry(0, 0, ShaderLang::kLightModeAlways, true, true),
        MakeRenderPassEntry(1, 0, ShaderLang::kLightModeAlways, true, true),
    };
    // Every call sorts its own copy, which gives both settings the same starting order.
    auto sorted = [&](bool distanceSortAllowed) {
        std::vector<RenderPassEntry> copy = entries;
        SortForwardPassEntries(copy.data(), copy.size(), items.data(), true, distanceSortAllowed);
        std::vector<std::pair<uint32_t, int>> order;
        for (RenderPassEntry entry : copy)
            order.emplace_back(GetRenderPassItemIndex(entry), GetRenderPassIndex(entry));
        return order;
    };
    using Order = std::vector<std::pair<uint32_t, int>>;
    EXPECT_EQ(sorted(true), (Order{{1, 0}, {0, 0}, {1, 1}, {0, 1}})) << "first passes before the rest, each group near to far";
    EXPECT_EQ(sorted(false), (Order{{0, 0}, {1, 0}, {0, 1}, {1, 1}})) << "without distance buckets the lightmap decides";
}

TEST_F(ForwardLoopTest, HiddenSurfaceRemovalHardwareTurnsOffTheDistanceBuckets)
{
    Material* material = MakeMaterial(MakeShader("SubShader { Pass { } }"));
    AddItem(material, 2000, -100.0f).lightmapIndices = 1;
    AddItem(material, 2000, -1.0f).lightmapIndices = 2;
    // The camera has to leave the choice of sort mode to the loop, otherwise the hardware flag set
    // below might not decide the order.
    ASSERT_EQ(loop.camera->GetOpaqueSortMode(), 0);

    ForwardRenderLoop(loop, items, true, false, cull.activeLights, false);
    EXPECT_EQ(drawLog, (std::vector<int>{1, 0}));

    drawLog.clear();
    // The first run stored its choice of subshader in the items; resetting it lets the second run
    // start from the same state, so that only the hardware flag differs.
    for (RenderObjectItem& item : items)
        item.subshaderIndex = kSubshaderNotChosen;
    GetGraphicsCaps().hiddenSurfaceRemovalGPU = true;
    ForwardRenderLoop(loop, items, true, false, cull.activeLights, false);
    EXPECT_EQ(drawLog, (std::vector<int>{0, 1}));
}

TEST_F(ForwardLoopTest, AdditivePassesDrawOncePerPixelLightAfterTheBasePass)
{
    AddItem(MakeMaterial(MakeShader(kForwardLoopBaseAndAdd)));
    // The light reaches this item as well, but its shader has no additive pass, so it draws once.
    // At -4 it is farther than item 0 at -1 and comes second among the first passes.
    AddItem(MakeMaterial(MakeShader("SubShader { Pass { Tags { \"LightMode\" = \"ForwardBase\" } } }")), 2000, -4.0f);
    AddPixelLightToAllNodes();
    ForwardRenderLoop(loop, items, true, false, cull.activeLights, false);
    // Item 0 draws its base pass with the other first passes, its additive pass after them.
    EXPECT_EQ(drawLog, (std::vector<int>{0, 1, 0}));
    EXPECT_FALSE(device->IsScissorEnabled()) << "the point light's scissor is taken off again";
}

TEST_F(ForwardLoopTest, RenderablesDrawAtTheirQueueWithinTheLoopsRange)
{
    Material* material = MakeMaterial(MakeShader("SubShader { Pass { } }"));
    AddItem(material, 3000);
    AddItem(material, 3100);
    ForwardLoopTestRenderable below(2400, drawLog);
    ForwardLoopTestRenderable between(3050, drawLog);
    ForwardLoopTestRenderable after(4000, drawLog);
    ForwardLoopTestRenderable beyond(5000, drawLog);
    Registry().AddRenderable(&below, 2400);
    Registry().AddRenderable(&between, 3050);
    Registry().AddRenderable(&after, 4000);
    Registry().AddRenderable(&beyond, 5000);
    // The range takes in its start but not its end: queue 2400 lies below it and 5000 is already
    // outside. Queue 3050 falls between the two items, and 4000 still draws although no item
    // follows it.
    loop.queueRangeStart = 2501;
    loop.queueRangeEnd = 5000;

    ForwardRenderLoop(loop, items, false, false, cull.activeLights, false);
    EXPECT_EQ(drawLog, (std::vector<int>{0, -3050, 1, -4000}));

    drawLog.clear();
    loop.noRenderables = true;
    for (RenderObjectItem& item : items)
        item.subshaderIndex = kSubshaderNotChosen;
    ForwardRenderLoop(loop, items, false, false, cull.activeLights, false);
    EXPECT_EQ(drawLog, (std::vector<int>{0, 1})) << "a loop told to leave renderables out draws none";

    // The renderables live on this function's stack while the registry holds pointers to them, so
    // they have to be taken out before the test returns.
    for (Renderable* renderable : std::initializer_list<Renderable*>{&below, &between, &after, &beyond})
        Registry().RemoveRenderable(renderable);
}

TEST(ForwardShadowReceivers, LightsBeyondTheShadowDistanceGetNoEntry)
{
    // The camera looks down -z from the origin: view z is minus the world z.
    Matrix4x4f worldToCamera = Matrix4x4f::identity;
    worldToCamera.Get(2, 2) = -1.0f;
    const float shadowDistance = 50.0f;
    const AABB receiver(Vector3f(0.0f, 0.0f, 10.0f), Vector3f(1.0f, 1.0f, 1.0f));

    ActiveLight farPoint;
    farPoint.lightType = kLightPoint;
    farPoint.range = 10.0f;
    farPoint.position = Vector3f(0.0f, 0.0f, 90.0f); // 30 beyond the distance after its range
    ActiveLight nearPoint = farPoint;
    // Less its range, this light begins at 60 - 10 = 50, exactly the shadow distance, and is still
    // kept: only a light that begins beyond the distance is dropped.
    nearPoint.position = Vector3f(0.0f, 0.0f, 60.0f);
    ActiveLight farDirectional = farPoint;
    farDirectional.lightType = kLightDirectional;

    dynamic_array<ShadowedLightEntry> entries(kMemTempAlloc);
    AddShadowReceiverBounds(receiver, &farPoint, worldToCamera, entries, shadowDistance);
    EXPECT_TRUE(entries.empty());
    // Entries are told apart by the address of the light, so these copies count as separate
    // lights.
    AddShadowReceiverBounds(receiver, &nearPoint, worldToCamera, entries, shadowDistance);
    AddShadowReceiverBounds(receiver, &farDirectional, worldToCamera, entries, shadowDistance);
    ASSERT_EQ(entries.size(), 2u) << "a directional light has no position to be far";
    EXPECT_EQ(entries[0].light, &nearPoint);
    EXPECT_EQ(entries[0].shadowTexture, nullptr);

    // The second box spans x 4 to 6, y -2 to 2 and z -1 to 1; the first spanned -1 to 1 on x and y
    // and 9 to 11 on z. Their union is the box expected below. It stays in world space, as the
    // positive z of 11 shows: the camera's flip is not applied to it.
    AddShadowReceiverBounds(AABB(Vector3f(5.0f, 0.0f, 0.0f), Vector3f(1.0f, 2.0f, 1.0f)), &nearPoint, worldToCamera, entries, shadowDistance);
    ASSERT_EQ(entries.size(), 2u) << "a light met again grows its box";
    EXPECT_EQ(entries[0].receiverBoundsMin, Vector3f(-1.0f, -2.0f, -1.0f));
    EXPECT_EQ(entries[0].receiverBoundsMax, Vector3f(6.0f, 2.0f, 11.0f));
}

TEST_F(ForwardLoopTest, WithShadowsOffNoReceiverIsCollected)
{
    AddItem(MakeMaterial(MakeShader(kForwardLoopBaseAndAdd)));
    AddPixelLightToAllNodes();
    // The light is set to hard shadows and marked as casting, and the loop has shadow camera data.
    // Even so, a state fresh from its constructor collects no receiver.
    cull.activeLights.lights[0].light->SetShadows(kShadowHard);
    cull.activeLights.lights[0].castsShadows = true;
    ShadowCameraData shadowData;
    loop.shadowCameraData = &shadowData;
    Level().shadows = 2;

    ForwardLoopState state(loop, items);
    BuildForwardPassEntries(state, true, cull.activeLights);
    // The main light's receiver is kept apart from the list for the other lights, so both places
    // are checked.
    EXPECT_EQ(state.mainShadowedLight.light, nullptr);
    EXPECT_TRUE(state.otherShadowedLights.empty());
}

// A later pass draws over what is there: it clears nothing and tells the device so.
TEST_F(ForwardLoopTest, OnlyTheFirstPassClearsAndWithoutShadowsTheTargetIsNotSetUpAgain)
{
    AddItem(MakeMaterial(MakeShader("SubShader { Pass { } }")));
    struct Case
    {
        bool firstPass;
        size_t clears;
        size_t notClearedNotices;
    };
    for (const Case& c : {Case{true, 1, 0}, Case{false, 0, 1}})
    {
        // Emptying the log each round makes the counts belong to that render alone.
        device->ClearCallLog();
        ForwardRenderLoop(loop, items, true, false, cull.activeLights, c.firstPass);
        const std::vector<std::string>& calls = device->GetCallLog();
        EXPECT_EQ(static_cast<size_t>(std::count(calls.begin(), calls.end(), std::string("Clear"))), c.clears) << c.firstPass;
        EXPECT_EQ(static_cast<size_t>(std::count(calls.begin(), calls.end(), std::string("NotifyTargetNotCleared"))), c.notClearedNotices)
            << c.firstPass;
        EXPECT_EQ(std::count(calls.begin(), calls.end(), std::string("SetRenderTargets")), 0) << "no shadow map took the target";
        const auto clear = std::find(calls.begin(), calls.end(), std::string("Clear"));
        const auto draw = std::find(calls.begin(), calls.end(), std::string("DrawFromBuffers"));
        // The order is checked only if both calls occur; in the second round there is no clear to
        // compare.
        EXPECT_TRUE(clear == calls.end() || draw == calls.end() || clear < draw) << "the clear comes before any draw";
    }
    EXPECT_EQ(drawLog, (std::vector<int>{0, 0}));
}

TEST_F(ForwardLoopTest, EachRendererDrawsWithTheReflectionProbesAroundIt)
{
    ReflectionProbes& probes = *GetReflectionProbes();
    ReflectionProbe probe;
    probe.mode = 0;
    probe.position = Vector3f(0.0f, 0.0f, 0.0f);
    // Centred on the origin, a size of 4 puts the box minimum at -2 on each axis, the value
    // expected below.
    probe.boxSize = Vector3f(4.0f, 4.0f, 4.0f);
    probes.AddProbe(probe);

    Material* material = MakeMaterial(MakeShader("SubShader { Pass { } }"));
    std::vector<Vector4f> seen;
    std::vector<std::unique_ptr<ForwardLoopProbeRenderer>> probeRenderers;
    // Inside the box with probes used, the same renderer without probes, and one outside the box.
    const struct
    {
        int32_t usage;
        float z;
    } placements[] = {{1, 0.0f}, {0, 0.0f}, {1, 50.0f}};
    for (const auto& placement : placements)
    {
        probeRenderers.push_back(std::make_unique<ForwardLoopProbeRenderer>(placement.usage, seen));
        RenderObjectItem& item = AddItem(material, 2000, float(probeRenderers.size()));
        // The probe renderer replaces the one AddItem made, so these draws go to seen and not to
        // drawLog. The nodes keep bare pointers, so probeRenderers has to live until the loop has
        // run.
        item.node->renderer = probeRenderers.back().get();
        item.node->transformInfo.worldAABB = AABB(Vector3f(0.0f, 0.0f, placement.z), Vector3f(0.5f, 0.5f, 0.5f));
    }
    ForwardRenderLoop(loop, items, true, false, cull.activeLights, false);
    // The probe is removed before the ASSERT below, which leaves the test at once on failure and
    // would skip the removal.
    probes.RemoveProbe(probe);

    ASSERT_EQ(seen.size(), 3u);
    // Draw order is not the point here, so the results are put into a fixed order: larger x first,
    // then smaller weight. The default reflection's minimum is minus infinity, which places the
    // real box at -2 in front and leaves the weights 0 and 1 to order the other two.
    std::sort(seen.begin(), seen.end(), [](const Vector4f& a, const Vector4f& b) { return a.x > b.x || (a.x == b.x && a.w < b.w); });
    EXPECT_EQ(seen[0], Vector4f(-2.0f, -2.0f, -2.0f, 1.0f)) << "inside: the probe's box, all its weight";
    EXPECT_TRUE(std::isinf(seen[1].x) && seen[1].w == 0.0f) << "no probes used: the default reflection, weight 0";
    EXPECT_TRUE(std::isinf(seen[2].x) && seen[2].w == 1.0f) << "outside every box: the default reflection, weight 1";
}
