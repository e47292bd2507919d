// Depth and replacement-shader drawing on the null device: which materials reach the depth pass,
// which subshader and passes replacement drawing takes, and when depth draws share pass state and
// batches.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "CameraTestSupport.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/RenderLoops/DeferredLighting.h"
#include "Runtime/Camera/RenderLoops/ReplacementShaderDrawing.h"
#include "Runtime/GfxDevice/DynamicBatching.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
// The alpha reference of each pass applied, noted into the list the renderers write their draws to.
class ReplacementDrawingDevice final : public NullGfxDevice
{
public:
    // Notes one event per applied state, so draws that share a state show a single "pass". The
    // reference times ten names the pass: 0.2 gives 2 + 0.5, cut to 2. Without the added half, a
    // product just below a whole number would name the pass before it.
    void SetBlendState(const DeviceBlendState* state, float alphaRef) override
    {
        NullGfxDevice::SetBlendState(state, alphaRef);
        events.push_back("pass " + std::to_string(static_cast<int>(alphaRef * 10.0f + 0.5f)));
    }
    void SetExtraDepthBias(float bias, float slopeBias) override
    {
        NullGfxDevice::SetExtraDepthBias(bias, slopeBias);
        events.push_back("bias " + std::to_string(static_cast<int>(bias)));
    }
    // Renderers keep a reference to this list, so the device must outlive them.
    std::vector<std::string> events;
};

// A renderer of several materials that notes "name:subset" for each draw and "name batch of N" for a
// batch it is handed.
class ReplacementDrawingRenderer final : public CullTestRenderer
{
public:
    // Inside the initializers the plain names mean the parameters, which hide the members of the
    // same name. The event list is held by reference, so draws and pass states end up in one
    // sequence.
    ReplacementDrawingRenderer(std::string name, std::vector<int32_t> materials, std::vector<std::string>& events)
        : CullTestRenderer(Vector3f(0.0f, 0.0f, 5.0f)), name(std::move(name)), materials(std::move(materials)), events(events)
    {
    }
    int32_t GetMaterialCount() const override { return static_cast<int32_t>(materials.size()); }
    int32_t GetMaterial(int32_t index) const override { return materials[static_cast<size_t>(index)]; }
    int32_t GetStaticBatchIndex() const override { return staticBatchIndex; }
    bool CanBatch() const override { return batchable; }
    void SetReceiveShadows(bool receive) { m_ReceiveShadows = receive ? 1 : 0; }
    void Render(int32_t subset, const ChannelAssigns&) override { events.push_back(name + ":" + std::to_string(subset)); }
    // Only the renderer that receives the batch notes it, so the others in the batch leave no
    // event of their own.
    void RenderBatch(const BatchedDrawList& batch, const ChannelAssigns&) override
    {
        events.push_back(name + " batch of " + std::to_string(batch.count));
    }

    std::string name;
    std::vector<int32_t> materials;
    std::vector<std::string>& events;
    // With 0 the objects count as not statically batched; two renderers with the same non-zero
    // index belong to one static batch.
    int32_t staticBatchIndex = 0;
    bool batchable = false;
};

// An opaque shader: pass 1 draws, pass 2 casts shadows (alpha references 0.1 and 0.2 name them).
constexpr const char* kReplacementOpaqueShader = R"(Shader "Test/DepthOpaque" { SubShader { Tags { "RenderType"="Opaque" }
    Pass { AlphaTest Greater 0.1 }
    Pass { Tags { "LightMode"="ShadowCaster" } AlphaTest Greater 0.2 } } })";
// The same without a render type.
constexpr const char* kReplacementUntypedShader = R"(Shader "Test/DepthUntyped" { SubShader {
    Pass { AlphaTest Greater 0.1 }
    Pass { Tags { "LightMode"="ShadowCaster" } AlphaTest Greater 0.3 } } })";
// A replacement with two passes for opaque objects and one for transparent ones.
constexpr const char* kReplacementShader = R"(Shader "Test/Replacement" {
    SubShader { Tags { "RenderType"="Transparent" } Pass { AlphaTest Greater 0.7 } }
    SubShader { Tags { "RenderType"="Opaque" } Pass { AlphaTest Greater 0.5 } Pass { AlphaTest Greater 0.6 } } })";

class ReplacementDrawing : public CameraTest
{
protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        gfx = new ReplacementDrawingDevice();
        // The fixture's device pointer takes ownership and drops the device from the base SetUp;
        // gfx remains a plain pointer for reading the events.
        device.reset(gfx);
        SetGfxDevice(gfx);
        InitializeShaderLangGlobals();
        // The keywords are global state, so ones set by an earlier test would otherwise carry
        // over.
        GetGlobalShaderState().globalKeywords.Reset();
        Registry().SetCurrentCamera(&MakeCamera());
    }
    void TearDown() override
    {
        // Nodes point to renderers and renderers refer to the device's event list, so they are
        // released in that order before the base class tears down.
        nodes.clear();
        renderers.clear();
        Registry().SetCurrentCamera(nullptr);
        CameraTest::TearDown();
    }

    Shader* MakeShader(const char* text)
    {
        auto* shader = static_cast<Shader*>(ProduceObject(ClassIDs::Shader, 0, kMemShader, kCreateObjectDefault));
        shader->SetScript(text);
        EXPECT_TRUE(shader->IsSupported()) << text;
        return shader;
    }
    // Returns the instance ID because renderers name their materials by ID. The depth pass treats
    // the default queue of -1 like an opaque material.
    int32_t MakeMaterial(Shader* shader, int32_t queue = -1)
    {
        Material* material = Material::NewForShader(shader, 0);
        material->SetCustomRenderQueue(queue);
        return material->GetInstanceID();
    }
    // The returned reference stays valid when more renderers are added, since the vector holds
    // pointers. The node does not: the array may move as it grows, so add every renderer before
    // taking items from the nodes.
    ReplacementDrawingRenderer& AddRenderer(const char* name, std::vector<int32_t> materials, float lodFade = 0.0f)
    {
        renderers.push_back(std::make_unique<ReplacementDrawingRenderer>(name, std::move(materials), gfx->events));
        // Has to precede the GetTransformInfo call below, which hands the result to the node.
        renderers.back()->UpdateTransformInfo();
        VisibleNode& node = nodes.emplace_back();
        node.renderer = renderers.back().get();
        node.transformInfo = renderers.back()->GetTransformInfo();
        node.lodFade = lodFade;
        return *renderers.back();
    }
    // The loop items of the nodes, one per material slot, drawn in list order.
    dynamic_array<RenderObjectItem> ItemsOfNodes()
    {
        dynamic_array<RenderObjectItem> items;
        for (VisibleNode& node : nodes)
            for (int32_t i = 0; i < node.renderer->GetMaterialCount(); ++i)
            {
                RenderObjectItem item{};
                item.materialIndex = static_cast<uint16_t>(i);
                // A snapshot: changing a renderer's static batch index later does not reach items
                // already made.
                item.staticBatchIndex = node.renderer->GetStaticBatchIndex();
                // The same distance for every item, so distance cannot decide how they are ordered
                // or grouped.
                item.sortDistance = -25.0f;
                item.node = &node;
                items.push_back(item);
            }
        return items;
    }
    // Drops the pass events and keeps draws, batches and depth bias changes. rfind from position 0
    // tests whether the text starts with "pass ".
    std::vector<std::string> Draws() const
    {
        std::vector<std::string> draws;
        for (const std::string& event : gfx->events)
            if (event.rfind("pass ", 0) != 0)
                draws.push_back(event);
        return draws;
    }

    ReplacementDrawingDevice* gfx = nullptr;
    std::vector<std::unique_ptr<ReplacementDrawingRenderer>> renderers;
    dynamic_array<VisibleNode> nodes;
};

TEST_F(ReplacementDrawing, DepthSkipsTransparentMaterialsAndShadowsOnlyRenderers)
{
    Shader* opaque = MakeShader(kReplacementOpaqueShader);
    // One shader in three slots: the default queue and 2500 are drawn, 3000 is left out as
    // transparent. The numbers after the colon are material slots, so "mixed:1" must be absent.
    AddRenderer("mixed", {MakeMaterial(opaque), MakeMaterial(opaque, 3000), MakeMaterial(opaque, 2500)});
    AddRenderer("shadows only", {MakeMaterial(opaque)}).SetCastShadowsMode(3);

    DrawNodesDepth(nodes, ReplacementShaderRef(), false, GetGlobalShaderState());
    std::vector<std::string> draws = Draws();
    // Sorted because the order of the two depth draws is not part of this check.
    std::sort(draws.begin(), draws.end());
    EXPECT_EQ(draws, (std::vector<std::string>{"mixed:0", "mixed:2"}));
    EXPECT_EQ(std::count(gfx->events.begin(), gfx->events.end(), "pass 2"), 2) << "the shadow-caster pass of each material";
    EXPECT_EQ(std::count(gfx->events.begin(), gfx->events.end(), "pass 1"), 0);

    // Replacement drawing takes the shadows-only renderer too.
    gfx->events.clear();
    DrawNodesWithReplacementShader(nodes, MakeShader(kReplacementShader), "RenderType", GetGlobalShaderState());
    draws = Draws();
    // Twice, because the replacement's opaque subshader has two passes.
    EXPECT_EQ(std::count(draws.begin(), draws.end(), "shadows only:0"), 2);
}

TEST_F(ReplacementDrawing, ReplacementDrawsEveryPassOfTheMatchingSubshaderInOrder)
{
    Shader* replacement = MakeShader(kReplacementShader);
    AddRenderer("opaque", {MakeMaterial(MakeShader(kReplacementOpaqueShader))});
    AddRenderer("untyped", {MakeMaterial(MakeShader(kReplacementUntypedShader))});

    // The material's "Opaque" tag picks the second replacement subshader, whose passes use
    // references 0.5 and 0.6. "pass 7" of the transparent subshader must not appear.
    DrawNodesWithReplacementShader(nodes, replacement, "RenderType", GetGlobalShaderState());
    EXPECT_EQ(gfx->events, (std::vector<std::string>{"pass 5", "opaque:0", "pass 6", "opaque:0"}))
        << "the untyped material matches no replacement subshader";

    gfx->events.clear();
    dynamic_array<RenderObjectItem> items = ItemsOfNodes();
    DrawItemsWithReplacementShader(items, replacement, "RenderType", GetGlobalShaderState());
    EXPECT_EQ(gfx->events, (std::vector<std::string>{"pass 5", "opaque:0", "pass 6", "opaque:0"}));
}

TEST_F(ReplacementDrawing, WithoutDynamicBatchingUnbatchedObjectsDrawOneByOne)
{
    const int32_t material = MakeMaterial(MakeShader(kReplacementOpaqueShader));
    AddRenderer("a", {material}).batchable = true;
    AddRenderer("b", {material}).batchable = true;

    dynamic_array<RenderObjectItem> items = ItemsOfNodes();
    // The flag turns off dynamic batching. While it is false, two batchable objects with one
    // material merge into a batch, which the first of them receives.
    DrawItemsDepth(items, ReplacementShaderRef(), false, GetGlobalShaderState());
    EXPECT_EQ(Draws(), (std::vector<std::string>{"a batch of 2"}));

    gfx->events.clear();
    DrawItemsDepth(items, ReplacementShaderRef(), true, GetGlobalShaderState());
    std::vector<std::string> draws = Draws();
    std::sort(draws.begin(), draws.end());
    EXPECT_EQ(draws, (std::vector<std::string>{"a:0", "b:0"}));
    // Drawing separately must not cost a second state change: both objects have the same material.
    EXPECT_EQ(std::count(gfx->events.begin(), gfx->events.end(), "pass 2"), 1) << "one state for both";

    // Objects of one static batch keep batching.
    gfx->events.clear();
    renderers[0]->staticBatchIndex = 4;
    renderers[1]->staticBatchIndex = 4;
    // The items copied the old index of 0, so they have to be made again.
    items = ItemsOfNodes();
    DrawItemsDepth(items, ReplacementShaderRef(), true, GetGlobalShaderState());
    EXPECT_EQ(Draws(), (std::vector<std::string>{"a batch of 2"}));
}

TEST(ReplacementDrawingState, LodFadesShareStateWithinASixteenth)
{
    struct Case
    {
        float a;
        float b;
        bool same;
    };
    const Case cases[] = {
        {0.30f, 0.31f, true},  {0.30f, 0.32f, false},     {0.0f, 0.05f, true},   {-0.5f, 0.5f, false},
        {-0.5f, -0.5f, true},  {-0.5f, -0.5000001f, true}, {-0.5f, -0.51f, false}, {0.9375f, 0.99f, true},
    };
    for (const Case& c : cases)
    {
        DepthStateKey a;
        a.constant = 0;
        a.lodFade = c.a;
        DepthStateKey b = a;
        b.lodFade = c.b;
        EXPECT_EQ(SameDepthState(a, b), c.same) << c.a << " " << c.b;
    }
    DepthStateKey a;
    DepthStateKey b;
    b.propertyBlockHash = 7;
    EXPECT_FALSE(SameDepthState(a, b));
    // Makes the keys equal again, so the next check fails to match on the subshader index alone.
    b = a;
    b.subshaderIndex = 1;
    EXPECT_FALSE(SameDepthState(a, b));
}

// The first key adds up as 3 << 27 (0x18000000), 0xFF << 19 (0x07F80000), the top ten bits of the
// float 1.0, 0xFE << 9 (0x1FC00), and 0x3E >> 1 = 0x1F, shifted by 4 (0x1F0). Ten bits of depth
// keep the sign, the exponent and one mantissa bit, so depths from 1.0 to just under 1.5 give the
// same key.
TEST(ReplacementDrawingState, SortKeyPacksSubshaderBatchDepthAndMaterial)
{
    // Subshader 3, static batch 0x1FF (its ninth bit falls off), depth 1.0, material bits 1-5 all set.
    EXPECT_EQ(MakeReplacementSortKey(3, 0x1FF, 1.0f, 0x3E), 0x1FF9FDF0u);
    // The material's lowest bit and the depth's lower mantissa do not count.
    EXPECT_EQ(MakeReplacementSortKey(0, 0, 1.0f, 1), MakeReplacementSortKey(0, 0, 1.0001f, 0));
    // The subshader sits in the highest bits, so it outranks both a larger batch index and a
    // larger depth.
    EXPECT_LT(MakeReplacementSortKey(0, 5, 100.0f, 0), MakeReplacementSortKey(1, 0, 0.0f, 0));
}
} // namespace

// The deferred loops draw their forward leftovers' depth with the shadow-caster passes: only those
// that receive shadows and have a forward subshader, unless the camera's depth texture wants them all;
// with the device's leftover depth bias around the draws.
TEST_F(ReplacementDrawing, DeferredLoopsDrawTheLeftoversDepthThatShadowsAndDepthTexturesRead)
{
    constexpr const char* forwardShader = R"(Shader "Test/LeftoverForward" { SubShader {
        Pass { Tags { "LightMode"="ForwardBase" } AlphaTest Greater 0.1 }
        Pass { Tags { "LightMode"="ShadowCaster" } AlphaTest Greater 0.2 } } })";
    constexpr const char* prepassShader = R"(Shader "Test/LeftoverPrepass" { SubShader {
        Pass { Tags { "LightMode"="PrePassBase" } AlphaTest Greater 0.1 }
        Pass { Tags { "LightMode"="ShadowCaster" } AlphaTest Greater 0.4 } } })";
    Shader* forward = MakeShader(forwardShader);
    Shader* prepass = MakeShader(prepassShader);
    const int32_t forwardMaterial = MakeMaterial(forward);
    AddRenderer("receiver", {forwardMaterial});
    AddRenderer("nonreceiver", {forwardMaterial}).SetReceiveShadows(false);
    AddRenderer("noforward", {MakeMaterial(prepass)});
    dynamic_array<RenderObjectItem> leftovers = ItemsOfNodes();
    // ItemsOfNodes leaves these three fields empty, so they are filled in here. Slot 0 is enough
    // because each renderer has one material.
    for (RenderObjectItem& item : leftovers)
    {
        item.subshaderIndex = kSubshaderNotChosen;
        item.material = static_cast<Material*>(InstanceIDMapFind(item.node->renderer->GetMaterial(0)));
        item.shader = item.material->GetShader();
    }
    RenderTexture& target = MakeRenderTexture(16, 16);
    target.Create();

    const struct
    {
        bool wholeList;
        bool bias;
        // Listed alphabetically for the cases without bias, which are sorted before comparing. The
        // bias case is in true order, since the bias has to be set before the draw and cleared
        // after it.
        std::vector<std::string> draws;
    } cases[] = {
        {false, false, {"receiver:0"}},
        {true, false, {"noforward:0", "nonreceiver:0", "receiver:0"}},
        {false, true, {"bias 1", "receiver:0", "bias 0"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.wholeList << c.bias);
        GetGraphicsCaps().leftoverDepthBias = c.bias;
        gfx->events.clear();
        RenderLeftoverDepth(leftovers, &target, target.GetDepthSurface(), c.wholeList, GetGlobalShaderState());
        std::vector<std::string> draws = Draws();
        if (!c.bias)
        {
            // A reset to 0 is accepted when the device has no leftover bias; a "bias 1" would stay
            // in the list and fail the check.
            draws.erase(std::remove(draws.begin(), draws.end(), "bias 0"), draws.end());
            std::sort(draws.begin(), draws.end());
        }
        EXPECT_EQ(draws, c.draws);
        EXPECT_EQ(gfx->GetActiveRenderTexture(), &target) << "drawn into the loop's target";
    }
    // The caps are global, so the flag is cleared for whatever runs next.
    GetGraphicsCaps().leftoverDepthBias = false;

    // Nothing to draw: the targets stay as they are.
    RenderTexture::SetActive(nullptr);
    gfx->events.clear();
    dynamic_array<RenderObjectItem> none;
    RenderLeftoverDepth(none, &target, target.GetDepthSurface(), true, GetGlobalShaderState());
    // Removes the receiver. Of the two left, one receives no shadows and the other has no forward
    // subshader, so without the whole list nothing qualifies and the active target must remain
    // null.
    leftovers.erase(leftovers.begin());
    RenderLeftoverDepth(leftovers, &target, target.GetDepthSurface(), false, GetGlobalShaderState());
    EXPECT_TRUE(Draws().empty());
    EXPECT_EQ(gfx->GetActiveRenderTexture(), nullptr);
}
