/*
 * Checks the render loop from collecting items to submitting draws. Fake renderers are placed in a
 * CullResults, DoRenderLoop turns each material slot into an item in the opaque or transparent
 * list, and the tests read those lists, a shared text log or the device's values. Further tests
 * call the parts directly: the keys that decide whether two draws share state, the packed pass
 * entries, the batcher, and the setters for per-object values. Nodes must be added before the
 * dispatch, because items keep pointers into the node array.
 */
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
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Lighting/ObjectLightSet.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Camera/Settings/RenderSettings.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TemporaryRenderTexturePool.h"
#include "Runtime/Player/BuildSettings.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Parser/ShaderLangTree.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPropertyNames.h"

using Quarn::Material;

namespace
{
// A renderer that is not a component, with every value the dispatch reads set directly. Draws are
// written to the log it is given: "<name> draw <subset>" and "<name> batch <count> <dynamic>".
class RenderLoopTestRenderer : public BaseRenderer
{
public:
    // The log is held by reference and has to outlive the renderer. The fixture declares its log
    // before its renderer list, so the renderers are destroyed first.
    RenderLoopTestRenderer(std::vector<std::string>& log, const char* name, uint8_t type = 1) : BaseRenderer(type), m_Log(log), m_Name(name) {}

    void Render(int32_t subsetIndex, const ChannelAssigns&) override { m_Log.push_back(m_Name + " draw " + std::to_string(subsetIndex)); }
    bool CanBatch() const override { return batchable; }
    void RenderBatch(const BatchedDrawList& batch, const ChannelAssigns&) override
    {
        m_Log.push_back(m_Name + " batch " + std::to_string(batch.count) + (batch.useDynamicBatching ? " dynamic" : " static"));
    }
    uint32_t GetLayer() const override { return 0; }
    float GetSortDistanceBias() const override { return sortBias; }
    int32_t GetMaterialCount() const override { return int32_t(materials.size()); }
    int32_t GetMaterial(int32_t index) const override { return materials[size_t(index)]; }
    // The offset keeps the two indices apart: material 0 reports subset 10, so an item that stored
    // the material index by mistake would be noticed.
    int32_t GetSubsetIndex(int32_t materialIndex) const override { return materialIndex + 10; }
    int32_t GetStaticBatchIndex() const override { return staticBatchIndex; }
    uint16_t GetDistanceSortingOrder() const override { return distanceSortingOrder; }
    // Left empty because AddNode writes the transform values into the node itself.
    void UpdateTransformInfo() override {}

    // The mode is stored as a raw number. In these tests a renderer with mode 3 yields no items,
    // while one with mode 1 is drawn as usual.
    void SetCastShadowsMode(uint8_t mode) { m_CastShadows = mode; }
    // Writes the base-class fields directly. The baked and real-time indices are 16 bits each and
    // are packed into one 32-bit value in the items.
    void SetLightmaps(uint16_t baked, uint16_t realtime, const Vector4f& st, const Vector4f& realtimeST)
    {
        m_LightmapIndex = baked;
        m_RealtimeLightmapIndex = realtime;
        m_LightmapST = st;
        m_RealtimeLightmapST = realtimeST;
    }
    void SetSortingKey(uint32_t key) { m_SortingKey = key; }

    // Instance IDs, not pointers. GetMaterial indexes this list without a range check, so the
    // count reported above has to match it.
    std::vector<int32_t> materials;
    // When false, the batcher calls Render at once instead of queueing the draw, and the log then
    // shows "draw" lines.
    bool batchable = true;
    float sortBias = 0.0f;
    int32_t staticBatchIndex = 0;
    uint16_t distanceSortingOrder = 0;

private:
    std::vector<std::string>& m_Log;
    std::string m_Name;
};

// Owns the loop, the cull results and the renderers that a test feeds through it. A test makes
// shaders and materials, gives the material IDs to a renderer, adds nodes and then calls Dispatch.
class RenderLoopTest : public CameraTest
{
protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        InitializeShaderLangGlobals();
        GetGlobalShaderState().globalKeywords.Reset();
        camera = &MakeCamera();
        loop = CreateRenderLoop(camera);
        // AddNode returns references into this vector and items point into it. With room for 64
        // nodes reserved, adding a later node does not move the earlier ones; a test that needs
        // more has to raise the number.
        cull.visibleNodes.reserve(64);
    }
    void TearDown() override
    {
        // The loop was created for the fixture's camera, so it is deleted before the base teardown
        // runs.
        DeleteRenderLoop(loop);
        GetGlobalShaderState().globalKeywords.Reset();
        CameraTest::TearDown();
    }

    Shader* MakeShader(const std::string& subShaders)
    {
        auto* shader = static_cast<Shader*>(ProduceObject(ClassIDs::Shader, 0, kMemShader, kCreateObjectDefault));
        shader->SetScript("Shader \"Test/RenderLoop\" { " + subShaders + " }");
        EXPECT_NE(shader->GetRuntimeShader(), nullptr);
        return shader;
    }
    // A custom queue of -1 leaves the choice to the shader: 2000 for a plain subshader, 3000 for
    // one tagged "Transparent".
    Material* MakeMaterial(Shader* shader, int32_t customQueue = -1)
    {
        Material* material = Material::NewForShader(shader, 0);
        EXPECT_NE(material, nullptr);
        material->SetCustomRenderQueue(customQueue);
        return material;
    }
    RenderLoopTestRenderer& MakeRenderer(const char* name, uint8_t type = 1)
    {
        // Renderers are held through unique_ptr, so their addresses stay the same while the vector
        // grows. Nodes and the references returned here depend on that.
        renderers.push_back(std::make_unique<RenderLoopTestRenderer>(log, name, type));
        return *renderers.back();
    }
    // Nodes are appended before the dispatch runs: items point into the node array.
    VisibleNode& AddNode(RenderLoopTestRenderer& renderer, const Vector3f& center, int32_t transformType = 0, float lodFade = 0.0f)
    {
        VisibleNode& node = cull.visibleNodes.emplace_back();
        node.renderer = &renderer;
        // The centre goes into both the matrix and the bounds so that the two agree whichever one
        // the loop reads. The box has a half size of 0.5, which makes it one unit wide.
        node.transformInfo.worldMatrix.SetTranslation(center);
        node.transformInfo.worldAABB = AABB(center, Vector3f(0.5f, 0.5f, 0.5f));
        // Bit 2 marks a negative scale, so a test passes 4 to get a mirrored object.
        node.transformInfo.transformType = transformType;
        node.lodFade = lodFade;
        return node;
    }
    // Runs the whole loop on the nodes added so far. The item lists stay filled afterwards, which
    // is what lets the tests inspect them.
    void Dispatch(int path = kRenderPathVertexLit) { DoRenderLoop(*loop, path, cull, nullptr, false); }

    Camera* camera = nullptr;
    RenderLoop* loop = nullptr;
    CullResults cull;
    std::vector<std::string> log;
    std::vector<std::unique_ptr<RenderLoopTestRenderer>> renderers;
};

// Queue 2500 is the last opaque one. The queue that counts is the material's own if it is set, and
// the shader's otherwise.
TEST_F(RenderLoopTest, ItemsSplitIntoOpaqueAndTransparentAtQueue2500)
{
    Shader* geometry = MakeShader("SubShader { Pass { } }");
    Shader* transparent = MakeShader("SubShader { Tags { \"Queue\"=\"Transparent\" } Pass { } }");
    struct Case
    {
        Shader* shader;
        int32_t customQueue;
        int32_t expectedQueue;
        bool opaque;
    };
    // The last row has a shader in the transparent queue, but the custom queue 1000 overrides it
    // and the item lands in the opaque list. 2500 and 2501 sit on either side of the border.
    const Case cases[] = {
        {geometry, 2500, 2500, true}, {geometry, 2501, 2501, false}, {geometry, -1, 2000, true},
        {transparent, -1, 3000, false}, {transparent, 1000, 1000, true},
    };
    for (const Case& c : cases)
    {
        RenderLoopTestRenderer& renderer = MakeRenderer("r");
        renderer.materials = {MakeMaterial(c.shader, c.customQueue)->GetInstanceID()};
        AddNode(renderer, Vector3f(0.0f, 0.0f, 5.0f));
    }
    Dispatch();

    // One cursor per list. The cases are walked in node order and each takes the next item of its
    // list, so the test also requires that items keep the order of their nodes.
    size_t opaqueAt = 0, transparentAt = 0;
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const Case& c = cases[i];
        dynamic_array<RenderObjectItem>& list = c.opaque ? loop->opaqueObjects : loop->transparentObjects;
        size_t& at = c.opaque ? opaqueAt : transparentAt;
        ASSERT_LT(at, list.size()) << "case " << i;
        const RenderObjectItem& item = list[at++];
        EXPECT_EQ(item.node, &cull.visibleNodes[i]) << "case " << i;
        EXPECT_EQ(item.queue, c.expectedQueue) << "case " << i;
    }
    // Both cursors must end at the list sizes; an item that no case expects would otherwise go
    // unnoticed.
    EXPECT_EQ(opaqueAt, loop->opaqueObjects.size());
    EXPECT_EQ(transparentAt, loop->transparentObjects.size());
}

// A renderer with three materials gives three items that share the renderer's values and differ in
// material and subset. Shadow-only renderers must not reach the lists.
TEST_F(RenderLoopTest, EachMaterialSlotBecomesOneItemAndShadowOnlyRenderersNone)
{
    Shader* shader = MakeShader("SubShader { Pass { } }");
    RenderLoopTestRenderer& three = MakeRenderer("three");
    three.materials = {MakeMaterial(shader)->GetInstanceID(), MakeMaterial(shader)->GetInstanceID(), MakeMaterial(shader)->GetInstanceID()};
    three.SetLightmaps(3, 0xFFFF, Vector4f(1, 1, 0, 0), Vector4f(1, 1, 0, 0));
    three.SetSortingKey(BaseRenderer::PackSortingKey(2, -1));
    three.staticBatchIndex = 77;
    three.distanceSortingOrder = 9;
    RenderLoopTestRenderer& shadowsOnly = MakeRenderer("shadowsOnly");
    shadowsOnly.materials = {MakeMaterial(shader)->GetInstanceID()};
    // Mode 3 is the shadows-only setting. The next renderer uses mode 1, which casts shadows and
    // is still drawn.
    shadowsOnly.SetCastShadowsMode(3);
    RenderLoopTestRenderer& casting = MakeRenderer("casting");
    casting.materials = {MakeMaterial(shader)->GetInstanceID()};
    casting.SetCastShadowsMode(1);
    AddNode(three, Vector3f(1.0f, 2.0f, 6.0f), 4);
    AddNode(shadowsOnly, Vector3f(0.0f, 0.0f, 5.0f));
    AddNode(casting, Vector3f(0.0f, 0.0f, 5.0f));
    Dispatch();

    ASSERT_EQ(loop->opaqueObjects.size(), 4u) << "three slots and the shadow-casting renderer; the shadows-only one gives none";
    EXPECT_TRUE(loop->transparentObjects.empty());
    for (uint16_t i = 0; i < 3; ++i)
    {
        const RenderObjectItem& item = loop->opaqueObjects[i];
        EXPECT_EQ(item.materialIndex, i);
        EXPECT_EQ(item.material->GetInstanceID(), three.materials[i]);
        EXPECT_EQ(item.subsetIndex, i + 10);
        // The three items come from one node, so the sort distance is the same for all of them.
        EXPECT_EQ(item.sortDistance, loop->opaqueObjects[0].sortDistance);
        EXPECT_TRUE(ItemHasNegativeScale(item)) << "transform kind bit 2";
        // The baked index 3 is in the low 16 bits and the real-time index 0xFFFF in the high 16
        // bits.
        EXPECT_EQ(item.lightmapIndices, 0xFFFF0003u);
        EXPECT_EQ(item.staticBatchIndex, 77);
        EXPECT_EQ(item.distanceSortingOrder, 9);
        EXPECT_EQ(item.sortingKey, BaseRenderer::PackSortingKey(2, -1));
        EXPECT_EQ(item.shader, shader);
    }
    // The fourth item belongs to the third node: the shadows-only node between them leaves no gap
    // in the list.
    EXPECT_EQ(loop->opaqueObjects[3].node->renderer, &casting);
    EXPECT_FALSE(ItemHasNegativeScale(loop->opaqueObjects[3]));
}

// Sort distances are negative and shrink with distance, so farther objects have smaller values.
// Mode 0 follows the camera's projection, mode 1 uses the squared distance and mode 2 uses the
// view depth, both whatever the projection is.
TEST_F(RenderLoopTest, SortDistancesFollowTheTransparencySortMode)
{
    Shader* shader = MakeShader("SubShader { Pass { } }");
    struct Case
    {
        // For a centre of (3, 0, 10) the squared distance is 9 + 100, giving -109, while the depth
        // alone gives -10. A bias of 2 is subtracted from the result: -100 - 2 = -102.
        int32_t sortMode;
        bool orthographic;
        Vector3f center;
        float bias;
        float expectedSort;
    };
    // The camera sits at the origin looking down +z: view-space z is -z.
    const Case cases[] = {
        {0, false, Vector3f(0.0f, 0.0f, 10.0f), 0.0f, -100.0f},
        {0, false, Vector3f(3.0f, 0.0f, 10.0f), 0.0f, -109.0f},
        {0, false, Vector3f(0.0f, 0.0f, 10.0f), 2.0f, -102.0f},
        {2, false, Vector3f(3.0f, 0.0f, 10.0f), 0.0f, -10.0f},
        {0, true, Vector3f(3.0f, 0.0f, 10.0f), 0.0f, -10.0f},
        {1, true, Vector3f(3.0f, 0.0f, 10.0f), 0.0f, -109.0f},
    };
    for (const Case& c : cases)
    {
        camera->SetTransparencySortMode(c.sortMode);
        camera->SetOrthographic(c.orthographic);
        // Nodes of the previous case are dropped so that one item is left to look at. Clearing a
        // vector keeps its capacity, so the reserved room remains.
        cull.visibleNodes.clear();
        RenderLoopTestRenderer& renderer = MakeRenderer("r");
        // Queue 3000 sends the item to the transparent list, which is the one read below.
        renderer.materials = {MakeMaterial(shader, 3000)->GetInstanceID()};
        renderer.sortBias = c.bias;
        AddNode(renderer, c.center);
        Dispatch();
        ASSERT_EQ(loop->transparentObjects.size(), 1u);
        const RenderObjectItem& item = loop->transparentObjects[0];
        EXPECT_NEAR(item.sortDistance, c.expectedSort, 1e-4f) << "mode " << c.sortMode << " ortho " << c.orthographic << " bias " << c.bias;
        // The view depth is positive and takes neither the sideways offset nor the bias into
        // account, so it is 10 in all the cases.
        EXPECT_NEAR(item.viewDepth, 10.0f, 1e-4f);
        // In this table -10 appears exactly in the rows that sort by depth, so the expected
        // distance also tells whether the flag must be set.
        EXPECT_EQ(loop->orthoSort, c.expectedSort == -10.0f);
    }
}

// With a replacement shader each material is matched by its tag value. The replacement then
// supplies the item's shader, subshader and queue, and a material without a match gives no item.
TEST_F(RenderLoopTest, ReplacementShaderChoosesSubshadersAndLeavesOutUnmatchedMaterials)
{
    Shader* opaqueTagged = MakeShader("SubShader { Tags { \"RenderType\"=\"Opaque\" } Pass { } }");
    Shader* untagged = MakeShader("SubShader { Pass { } }");
    Shader* replacement = MakeShader("SubShader { Tags { \"RenderType\"=\"Transparent\" } Pass { } } "
                                     "SubShader { Tags { \"RenderType\"=\"Opaque\" \"Queue\"=\"Transparent\" } Pass { } }");
    RenderLoopTestRenderer& renderer = MakeRenderer("r");
    // The matching material has index 0 and the untagged one index 1, so the materialIndex check
    // below shows which of them was kept.
    renderer.materials = {MakeMaterial(opaqueTagged)->GetInstanceID(), MakeMaterial(untagged)->GetInstanceID()};
    AddNode(renderer, Vector3f(0.0f, 0.0f, 5.0f), 4);
    cull.replacementShader = replacement;
    cull.replacementTag = ShaderTagNameToID("RenderType");
    Dispatch();

    EXPECT_TRUE(loop->hasReplacementShader);
    EXPECT_TRUE(loop->opaqueObjects.empty());
    ASSERT_EQ(loop->transparentObjects.size(), 1u) << "the untagged material has no matching subshader and is not drawn";
    const RenderObjectItem& item = loop->transparentObjects[0];
    EXPECT_EQ(item.materialIndex, 0);
    EXPECT_EQ(item.shader, replacement);
    EXPECT_EQ(GetItemSubshaderIndex(item), 1);
    // The scale flag is stored in the same field as the subshader index. Choosing subshader 1 must
    // not wipe it, and reading the index must not include it.
    EXPECT_TRUE(ItemHasNegativeScale(item));
    EXPECT_EQ(item.queue, 3000) << "the chosen replacement subshader's queue";
}

// State is set before the dispatch so that each later check can see a change: sRGB write must go
// off, wireframe must come back on, and the loop's per-render pointers must be null again.
TEST_F(RenderLoopTest, DispatchSetsSRGBWriteForLinearSpaceAndLeavesNothingBehind)
{
    Shader* shader = MakeShader("SubShader { Pass { } }");
    RenderLoopTestRenderer& renderer = MakeRenderer("r");
    renderer.materials = {MakeMaterial(shader)->GetInstanceID()};
    AddNode(renderer, Vector3f(0.0f, 0.0f, 5.0f));
    device->SetWireframeDrawing(true);
    // Starts as true because the expected result is false; from a false start the test could not
    // tell whether the loop had set it.
    device->SetSRGBWriteMode(true);
    // Fills a slot ahead of the render so that the null check below proves the slot was emptied.
    SetLoopTemporary(*loop, 4, &MakeRenderTexture(8, 8));

    Dispatch(kRenderPathForward);
    EXPECT_FALSE(device->GetSRGBWriteMode()) << "gamma space (no player settings)";
    EXPECT_TRUE(device->IsWireframeDrawing()) << "the wireframe flag is put back";
    EXPECT_EQ(loop->cullResults, nullptr);
    EXPECT_EQ(loop->shadowCameraData, nullptr);
    EXPECT_EQ(loop->shadowMapCache, nullptr);
    EXPECT_EQ(GetLoopTemporary(*loop, 4), nullptr) << "each render starts with empty temporary slots";
    EXPECT_EQ(loop->queueRangeStart, kTransparentQueueRangeStart);
    EXPECT_EQ(loop->queueRangeEnd, kTransparentQueueRangeEnd);
    EXPECT_EQ(loop->opaqueObjects.size(), 1u) << "the lists stay until the next render";
}

// A loop temporary is a pool texture parked under an index until it is released. Index 1 is
// special: it is answered with the active render texture and nothing has to be stored there.
TEST_F(RenderLoopTest, LoopTemporariesAreReleasedAndIndexOneIsTheActiveTexture)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    // Render textures and their formats are switched on in the caps, as this test needs real
    // textures from the pool.
    caps.hasRenderTextures = true;
    std::fill(std::begin(caps.supportsRenderTextureFormat), std::end(caps.supportsRenderTextureFormat), true);
    CreateTemporaryRenderTexturePool();
    TemporaryRenderTexturePool& pool = *GetTemporaryRenderTexturePool();
    RenderTexture& active = MakeRenderTexture(16, 16);
    RenderTexture& parked = *pool.GetTemporary(8, 8, 0, 0, 0, 0, 1);
    ASSERT_TRUE(RenderTexture::SetActive(&active));
    SetLoopTemporary(*loop, 7, &parked);
    // The count itself is one past the last slot. The call must be ignored, and the lookup with
    // the same index below returns null.
    SetLoopTemporary(*loop, kRenderLoopTemporaryCount, &parked);
    EXPECT_EQ(GetLoopTemporary(*loop, 7), &parked);
    EXPECT_EQ(GetLoopTemporary(*loop, 1), &active);
    EXPECT_EQ(GetLoopTemporary(*loop, kRenderLoopTemporaryCount), nullptr) << "indices outside the 15 slots hold nothing";
    EXPECT_EQ(GetLoopTemporary(*loop, -1), nullptr);
    // Gives the parked texture back to its pool and empties the slot. The pool's counters confirm
    // it: none in use and one free.
    ReleaseLoopTemporaries(*loop);
    EXPECT_EQ(GetLoopTemporary(*loop, 7), nullptr);
    EXPECT_EQ(pool.GetInUseCount(), 0u) << "the parked texture went back to the pool";
    EXPECT_EQ(pool.GetFreeCount(), 1u);
    // The active texture is global state, so it is unset before the test ends and its textures go
    // away.
    RenderTexture::SetActive(nullptr);
    DestroyTemporaryRenderTexturePool();
}

// The null device noting the sky's cube faces (24-byte vertices) into the log the renderers write.
class RenderLoopSequenceDevice : public NullGfxDevice
{
public:
    // Shares the fixture's log, so sky draws and renderer draws end up in one sequence whose order
    // can be compared.
    explicit RenderLoopSequenceDevice(std::vector<std::string>& log) : m_Log(log) {}
    void DrawFromBuffers(IndexBuffer* indices, const VertexStreamSource* streams, int streamCount, const DrawBuffersRange* ranges,
                         int rangeCount, VertexDeclaration* declaration, const ChannelAssigns& channels) override
    {
        // The base call comes first so that the null device still does its own work for the draw.
        NullGfxDevice::DrawFromBuffers(indices, streams, streamCount, ranges, rangeCount, declaration, channels);
        // The stream count is tested before streams[0] is read, because a draw may come without
        // vertex streams. Any stride other than 24 is logged under a different name and would
        // break the expected sequence.
        m_Log.push_back(streamCount > 0 && streams[0].stride == 24 ? "sky face" : "device draw");
    }

private:
    std::vector<std::string>& m_Log;
};

// Puts renderer draws and sky draws in one log and compares the whole sequence for the vertex-lit
// and the forward path.
TEST_F(RenderLoopTest, OpaqueGeometryThenSkyThenTransparentGeometryOnEveryForwardOrVertexLitPath)
{
    auto* recorder = new RenderLoopSequenceDevice(log);
    // The fixture's pointer takes ownership here; the raw pointer is kept just to make calls on
    // the recorder.
    device.reset(recorder);
    SetGfxDevice(recorder);
    // The display targets are created through the new device, as the ones set up earlier were made
    // by the device that has just been replaced.
    recorder->SetDisplayColorTarget(recorder->CreateColorTarget(TextureID(), 800, 600, 1, 1, 2, 0, 0));
    recorder->SetDisplayDepthTarget(recorder->CreateDepthTarget(TextureID(), 800, 600, 1, 2, 2, 0));
    auto* settings = static_cast<RenderSettings*>(ProduceObject(ClassIDs::RenderSettings, 0, kMemBaseObject, kCreateObjectDefault));
    settings->ResetToDefaults();
    SetGlobalManager(kRenderSettingsSlot, settings);
    // The sky material has six passes, matching the six "sky face" lines in the expected log.
    settings->SetSkyboxMaterial(MakeMaterial(MakeShader("SubShader { Pass { } Pass { } Pass { } Pass { } Pass { } Pass { } }"), 1000));
    camera->SetClearFlags(kCameraClearSkybox);

    Shader* shader = MakeShader("SubShader { Pass { } }");
    // Transparent first: the queues, not the node order, decide.
    RenderLoopTestRenderer& transparent = MakeRenderer("transparent");
    transparent.materials = {MakeMaterial(shader, 3000)->GetInstanceID()};
    // With batching off, each draw goes through Render and is logged with its subset index.
    transparent.batchable = false;
    RenderLoopTestRenderer& opaque = MakeRenderer("opaque");
    opaque.materials = {MakeMaterial(shader, 2000)->GetInstanceID()};
    opaque.batchable = false;
    AddNode(transparent, Vector3f(1.0f, 0.0f, 5.0f));
    AddNode(opaque, Vector3f(-1.0f, 0.0f, 5.0f));

    // Each renderer has one material, index 0, and GetSubsetIndex adds 10, hence "draw 10".
    const std::vector<std::string> expected = {"opaque draw 10", "sky face", "sky face", "sky face", "sky face",
                                               "sky face",       "sky face", "transparent draw 10"};
    for (int path : {kRenderPathVertexLit, kRenderPathForward})
    {
        // The log is cleared per path, otherwise the second path would be compared with the output
        // of both.
        log.clear();
        Dispatch(path);
        EXPECT_EQ(log, expected) << "path " << path;
    }
}

// Pass-state keys.

struct RenderLoopObjectLights
{
    // The light pointers must directly follow the set. The pass keys are given just the address of
    // the set, yet a change in the array below changes the comparison, so no member may be put
    // between them.
    ObjectLightSet set;
    // Pixel lights come first and vertex lights after them: with one of each, lights[0] is the
    // pixel light and lights[1] the vertex light.
    ActiveLight* lights[3];
};

// The same layout for the vertex-lit path, whose set has a single count: the pointers follow the
// set and the first "count" of them are compared.
struct RenderLoopVertexLights
{
    VertexLightSet set;
    ActiveLight* lights[3];
};

// Two draws may share state when PassStateDiffers says false. Each case changes one field of two
// equal keys, so a field missing from the comparison fails under its own name.
TEST(RenderLoopPassState, KeysDifferInEveryStateFieldAndInLodFadeSixteenths)
{
    // Made-up addresses: the comparison looks at the pointer values and must not read through
    // them.
    Material* const materialA = reinterpret_cast<Material*>(uintptr_t(0x100));
    Shader* const shaderA = reinterpret_cast<Shader*>(uintptr_t(0x200));
    PassStateKey base;
    base.material = materialA;
    base.shader = shaderA;
    base.propertyBlockHash = 0;
    base.subshaderIndex = 0;
    base.lightmapIndices = 0xFFFFFFFFu;
    base.lodFade = 0.0f;

    struct Case
    {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing.
        void (*change)(PassStateKey& a, PassStateKey& b);
        bool differs;
    };
    // Positive fades are compared in steps of 1/16: 0.05 * 16 = 0.8 falls in step 0 like 0.0,
    // whereas 0.0625 * 16 = 1 starts step 1. Negative fades are not grouped: -0.5 and -0.52
    // differ, and just a gap below 1e-6 is forgiven.
    const Case cases[] = {
        {"identical", [](PassStateKey&, PassStateKey&) {}, false},
        {"fades 0.0 and 0.05 share the first sixteenth", [](PassStateKey& a, PassStateKey& b) { b.lodFade = 0.05f; }, false},
        {"fades 0.0 and 0.0625 do not", [](PassStateKey& a, PassStateKey& b) { b.lodFade = 0.0625f; }, true},
        {"fades -0.5 and 0.5 have different signs", [](PassStateKey& a, PassStateKey& b) { a.lodFade = -0.5f; b.lodFade = 0.5f; }, true},
        {"negative fades compare exactly", [](PassStateKey& a, PassStateKey& b) { a.lodFade = -0.5f; b.lodFade = -0.52f; }, true},
        {"negative fades within 1e-6", [](PassStateKey& a, PassStateKey& b) { a.lodFade = -0.5f; b.lodFade = -0.5000005f; }, false},
        {"material", [](PassStateKey& a, PassStateKey& b) { b.material = nullptr; }, true},
        {"shader", [](PassStateKey& a, PassStateKey& b) { b.shader = nullptr; }, true},
        {"subshader", [](PassStateKey& a, PassStateKey& b) { b.subshaderIndex = 1; }, true},
        {"property block", [](PassStateKey& a, PassStateKey& b) { b.propertyBlockHash = 5; }, true},
        {"negative scale", [](PassStateKey& a, PassStateKey& b) { b.negativeScale = 1; }, true},
        {"lightmaps", [](PassStateKey& a, PassStateKey& b) { b.lightmapIndices = 0xFFFF0000u; }, true},
        {"light mode and pass are not part of the base test", [](PassStateKey& a, PassStateKey& b) { b.lightMode = 4; b.passIndex = 2; }, false},
    };
    for (const Case& c : cases)
    {
        PassStateKey a = base;
        PassStateKey b = base;
        c.change(a, b);
        EXPECT_EQ(PassStateDiffers(a, b), c.differs) << c.what;
        // Asked both ways round, since the answer must not depend on which draw came first.
        EXPECT_EQ(PassStateDiffers(b, a), c.differs) << c.what;
    }
}

// Beyond the base fields, a forward key compares pass, shadow reception and the contents of the
// light set, while a vertex-lit key compares the set but not the pass.
TEST(RenderLoopPassState, ForwardAndVertexLitKeysAlsoCompareTheirLightSets)
{
    // Just the addresses of these lights matter; nothing in them is filled in.
    ActiveLight lights[3];
    RenderLoopObjectLights objectA{};
    objectA.set.pixelLightCount = 1;
    objectA.set.vertexLightCount = 1;
    objectA.set.lastPixelLightFade = 1.0f;
    objectA.set.lastVertexLightFade = 0.5f;
    objectA.lights[0] = &lights[0];
    objectA.lights[1] = &lights[1];
    // Copies the set together with its trailing pointers. The two records are equal but have
    // different addresses, so a match proves that contents are compared.
    RenderLoopObjectLights objectB = objectA;
    PassStateKey a;
    a.lightMode = 4;
    a.passIndex = 0;
    a.lightSet = &objectA.set;
    PassStateKey b = a;
    b.lightSet = &objectB.set;
    EXPECT_TRUE(SamePassState(a, b)) << "equal sets in different records";

    // The gap of 0.0000005 lies below the tolerance of 1e-6, while the later change to 0.6 lies
    // well above it.
    objectB.set.lastVertexLightFade = 0.5000005f;
    EXPECT_TRUE(SamePassState(a, b)) << "fades within 1e-6";
    objectB.set.lastVertexLightFade = 0.6f;
    EXPECT_FALSE(SamePassState(a, b));
    // Restoring objectB is enough to undo the last change, because b holds a pointer to its set
    // and sees the new contents at once.
    objectB = objectA;
    objectB.lights[1] = &lights[2];
    EXPECT_FALSE(SamePassState(a, b)) << "another vertex light";
    objectB = objectA;
    objectB.set.mainLight = &lights[0];
    EXPECT_FALSE(SamePassState(a, b));
    objectB = objectA;
    b.receivesShadows = true;
    EXPECT_FALSE(SamePassState(a, b));
    // Copying a also points b back at objectA's set, so from here on the single change after each
    // copy is the one under test.
    b = a;
    b.passIndex = 1;
    EXPECT_FALSE(SamePassState(a, b));
    b = a;
    b.lightSet = nullptr;
    EXPECT_FALSE(SamePassState(a, b)) << "a missing light set never matches";
    EXPECT_TRUE(SamePassState(b, b)) << "the same record always matches";

    RenderLoopVertexLights vertexA{};
    vertexA.set.count = 2;
    vertexA.lights[0] = &lights[0];
    vertexA.lights[1] = &lights[1];
    RenderLoopVertexLights vertexB = vertexA;
    PassStateKey va;
    va.lightSet = &vertexA.set;
    PassStateKey vb = va;
    vb.lightSet = &vertexB.set;
    vb.passIndex = 3;
    EXPECT_TRUE(SameVertexLitPassState(va, vb)) << "the pass is not compared";
    vertexB.lights[1] = &lights[2];
    EXPECT_FALSE(SameVertexLitPassState(va, vb));
    vertexB = vertexA;
    // The pointers are equal again and just the count differs, 1 against 2, so the count has to be
    // compared as well.
    vertexB.set.count = 1;
    EXPECT_FALSE(SameVertexLitPassState(va, vb));
}

// Checks the packing of two records: the key built from an item, and the 64-bit pass entry that
// joins an item index with its pass data.
TEST(RenderLoopPassState, KeysAndPassEntriesCarryTheItemsBits)
{
    VisibleNode node;
    node.lodFade = -0.25f;
    RenderObjectItem item{};
    // Joins "no subshader chosen" with the scale flag in one field. The key must split them into
    // -1 and 1.
    item.subshaderIndex = kSubshaderNotChosen | kSubshaderNegativeScaleBit;
    // Baked index 1 in the low half and real-time index 2 in the high half; the key carries the
    // value over unchanged.
    item.lightmapIndices = 0x00020001u;
    item.node = &node;
    PassStateKey key = MakePassStateKey(item, 3, 5, nullptr, true);
    EXPECT_EQ(key.subshaderIndex, -1);
    EXPECT_EQ(key.negativeScale, 1);
    EXPECT_EQ(key.lodFade, -0.25f);
    EXPECT_EQ(key.lightmapIndices, 0x00020001u);
    EXPECT_EQ(key.propertyBlockHash, 0) << "no renderer, no custom properties";
    EXPECT_EQ(key.passIndex, 3);
    EXPECT_EQ(key.lightMode, 5);
    EXPECT_TRUE(key.receivesShadows);
    item.subshaderIndex = 6;
    EXPECT_EQ(MakePassStateKey(item, 0, 0, nullptr, false).subshaderIndex, 6);
    EXPECT_EQ(MakePassStateKey(item, 0, 0, nullptr, false).negativeScale, 0);

    // A default key describes no draw: it has no material and pass -1.
    const PassStateKey empty;
    EXPECT_EQ(empty.material, nullptr);
    EXPECT_EQ(empty.passIndex, -1);
    EXPECT_EQ(empty.lodFade, -1.0f);
    EXPECT_EQ(empty.lightmapIndices, 0xFFFFFFFFu);
    EXPECT_EQ(empty.lightMode, 12);

    const RenderPassEntry entry = MakeRenderPassEntry(123456, 7, 5, true, true);
    // The high half is 7 + (5 << 8) + the two flags in bits 24 and 25 = 0x03000507, and the low
    // half is the item index. Since the pass data is on top, entries compare by it before the item
    // index.
    EXPECT_EQ(entry, (uint64_t(7 | (5 << 8) | (1 << 24) | (1 << 25)) << 32) | 123456u);
    EXPECT_EQ(GetRenderPassItemIndex(entry), 123456u);
    EXPECT_EQ(GetRenderPassIndex(entry), 7);
    EXPECT_EQ(GetRenderPassLightMode(entry), 5);
    EXPECT_TRUE(IsRenderPassFirst(entry));
    EXPECT_FALSE(IsRenderPassMulti(MakeRenderPassEntry(1, 0, 4, true, false)));
}

// Draw submission and the per-object values.

class RenderLoopBatcherTest : public RenderLoopTest
{
protected:
    void SetUp() override
    {
        RenderLoopTest::SetUp();
        // The batcher is initialised after the base set-up, because it needs the device that the
        // set-up provides.
        batcher.Init(*device, nullptr);
    }
    // Reads the value the device currently holds, whether or not a draw has used it yet.
    const Vector4f& Builtin(const char* name)
    {
        int index = -1;
        EXPECT_TRUE(FindBuiltinVectorParam(name, &index)) << name;
        return device->GetBuiltinParamValues().GetVector(index);
    }
    // Reads the value that waits in the batcher for the next draw. The property ID is the built-in
    // vector flag joined with the parameter's index, and the result is null if nothing is pending
    // for it.
    const float* Pending(const char* name)
    {
        int index = -1;
        EXPECT_TRUE(FindBuiltinVectorParam(name, &index)) << name;
        return batcher.pendingProperties.GetVector(int32_t(kShaderPropBuiltinVector | uint32_t(index)));
    }
    static void ExpectVector(const Vector4f& v, float x, float y, float z, float w, const char* what)
    {
        EXPECT_FLOAT_EQ(v.x, x) << what;
        EXPECT_FLOAT_EQ(v.y, y) << what;
        EXPECT_FLOAT_EQ(v.z, z) << what;
        EXPECT_FLOAT_EQ(v.w, w) << what;
    }

    DrawBatcher batcher;
    // Both objects are default-constructed, yet the batcher treats them as different channels.
    // What counts is which object is passed, so draws meant to share a batch must be given the
    // same one.
    ChannelAssigns channels;
    ChannelAssigns otherChannels;
};

// Add queues a draw as long as it fits the queued ones, and Flush submits what is left. The log
// shows where a batch was broken: two queued draws give one "batch 2" line, and a lone one gives a
// "draw" line.
TEST_F(RenderLoopBatcherTest, ConsecutiveBatchableDrawsShareOneBatch)
{
    RenderLoopTestRenderer& a = MakeRenderer("a");
    RenderLoopTestRenderer& b = MakeRenderer("b");
    RenderLoopTestRenderer& sprite = MakeRenderer("sprite", 2);
    RenderLoopTestRenderer& loner = MakeRenderer("loner");
    loner.batchable = false;
    VisibleNode& nodeA = AddNode(a, Vector3f(0.0f, 0.0f, 1.0f));
    VisibleNode& nodeB = AddNode(b, Vector3f(0.0f, 0.0f, 2.0f));
    VisibleNode& nodeSprite = AddNode(sprite, Vector3f(0.0f, 0.0f, 3.0f));
    VisibleNode& nodeLoner = AddNode(loner, Vector3f(0.0f, 0.0f, 4.0f), 4);

    struct Case
    {
        const char* what;
        std::vector<std::pair<VisibleNode*, const ChannelAssigns*>> adds;
        std::vector<std::string> expected;
    };
    // In the last row the loner first pushes out the queued draw of a, then draws itself within
    // Add. b starts a new queue, which Flush empties as a single draw.
    const Case cases[] = {
        {"two single-pass items with one state", {{&nodeA, &channels}, {&nodeB, &channels}}, {"a batch 2 dynamic"}},
        {"a single queued draw goes through Render", {{&nodeA, &channels}}, {"a draw 0"}},
        {"another renderer type starts a new batch", {{&nodeA, &channels}, {&nodeSprite, &channels}}, {"a draw 0", "sprite draw 0"}},
        {"other pass channels start a new batch", {{&nodeA, &channels}, {&nodeB, &otherChannels}}, {"a draw 0", "b draw 0"}},
        {"a renderer that cannot batch is drawn at once",
         {{&nodeA, &channels}, {&nodeLoner, &channels}, {&nodeB, &channels}},
         {"a draw 0", "loner draw 0", "b draw 0"}},
    };
    for (const Case& c : cases)
    {
        log.clear();
        for (const auto& [node, assigns] : c.adds)
            batcher.Add(node->renderer, node, 0, *assigns);
        batcher.Flush();
        EXPECT_EQ(log, c.expected) << c.what;
        EXPECT_FALSE(batcher.HasQueuedDraws()) << c.what;
    }
    // No Flush is needed before the check, because a renderer that cannot batch is drawn inside
    // Add. Its node has transform type 4, so the device's cull flip has to be on by then.
    batcher.Add(&loner, &nodeLoner, 0, channels);
    EXPECT_TRUE(device->GetTransformCullFlip()) << "the loner's negative scale reached the device";
}

// The two draws are always joined; the flags just choose how. Both the build setting and the
// batcher's own switch must be on for the batch to be marked dynamic.
TEST_F(RenderLoopBatcherTest, BatchesCombineOnTheCpuOnlyWhereBuildSettingsAndTheOwnerAllowIt)
{
    RenderLoopTestRenderer& a = MakeRenderer("a");
    VisibleNode& node = AddNode(a, Vector3f(0.0f, 0.0f, 1.0f));
    auto* settings = static_cast<BuildSettings*>(ProduceObject(BuildSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_NE(settings, nullptr);
    SetGlobalManager(kBuildSettingsSlot, settings);
    struct Case
    {
        bool settingOn, batchingAllowed;
        const char* expected;
    };
    const Case cases[] = {{true, true, "a batch 2 dynamic"}, {false, true, "a batch 2 static"}, {true, false, "a batch 2 static"}};
    for (const Case& c : cases)
    {
        log.clear();
        settings->enableDynamicBatching = c.settingOn;
        batcher.batchingAllowed = c.batchingAllowed;
        batcher.Add(&a, &node, 0, channels);
        // The same node is added with another subset. Two draws are needed, as a single one would
        // go through Render and never reach RenderBatch.
        batcher.Add(&a, &node, 1, channels);
        batcher.Flush();
        EXPECT_EQ(log, std::vector<std::string>{c.expected}) << c.settingOn << " " << c.batchingAllowed;
    }
    // The slot is emptied before the settings are destroyed, so that the manager table does not
    // keep a pointer to a dead object.
    SetGlobalManager(kBuildSettingsSlot, nullptr);
    DestroyObjectNow(settings);
}

// Per-object values are collected in a property block and sent when the next draw is added. Draws
// already queued were meant to use the old values, so they have to be submitted before new ones
// are written.
TEST_F(RenderLoopBatcherTest, PendingValuesReachTheDeviceBeforeTheNextDraw)
{
    RenderLoopTestRenderer& a = MakeRenderer("a");
    RenderLoopTestRenderer& b = MakeRenderer("b");
    VisibleNode& nodeA = AddNode(a, Vector3f(0.0f, 0.0f, 1.0f));
    VisibleNode& nodeB = AddNode(b, Vector3f(0.0f, 0.0f, 2.0f));
    ObjectSHState sh;
    sh.Init(batcher, nullptr);
    batcher.Add(&a, &nodeA, 0, channels);
    EXPECT_EQ(device->GetCallLog().back(), "ApplyPropertyBlock") << "the initial harmonics went out with the first draw";
    // Cleared so that the next check sees just the calls made for the second object.
    device->ClearCallLog();

    float coefficients[27] = {};
    // Coefficient 8 is the last one of the red channel and ends up in the x component of
    // quarn_SHC, the vector looked up below.
    coefficients[8] = 0.5f;
    SetObjectSH(batcher, coefficients);
    EXPECT_EQ(log, std::vector<std::string>{"a draw 0"}) << "the queued draw is drawn before another object's values are written";
    EXPECT_NE(Pending("quarn_SHC"), nullptr);
    batcher.Add(&b, &nodeB, 0, channels);
    // One call for the whole block, after which the block is empty, so the same values are not
    // sent again with the next draw.
    EXPECT_EQ(device->GetCallLog(), std::vector<std::string>{"ApplyPropertyBlock"});
    EXPECT_TRUE(batcher.pendingProperties.IsEmpty());
    EXPECT_EQ(batcher.pendingProperties.GetHash(), MaterialPropertyBlock::EmptyHash());
    // b's subset 0 is still queued here. DrawNow submits subset 1 ahead of it, and the queued draw
    // follows at the Flush.
    batcher.DrawNow(&b, &nodeB, 1, channels);
    EXPECT_EQ(log, (std::vector<std::string>{"a draw 0", "b draw 1"})) << "DrawNow leaves the queue alone";
    batcher.Flush();
    EXPECT_EQ(log.back(), "b draw 0");
}

// The 27 inputs are nine coefficients per channel, red then green then blue. They are rearranged
// into an A and a B vector per channel and one C vector shared by the three.
TEST_F(RenderLoopBatcherTest, SphericalHarmonicsArePackedPerChannel)
{
    ObjectSHState state;
    state.Init(batcher, nullptr);
    // The w component of C is the constant 1, even when all the coefficients are zero.
    ExpectVector(Builtin("quarn_SHC"), 0.0f, 0.0f, 0.0f, 1.0f, "all-zero harmonics");
    ExpectVector(Builtin("quarn_SHAr"), 0.0f, 0.0f, 0.0f, 0.0f, "all-zero harmonics");

    float sh[27];
    for (int i = 0; i < 27; ++i)
        sh[i] = float(i + 1);
    SetObjectSH(batcher, sh);
    // Channel c's coefficients k are sh[9c + k], k + 1 + 9c here.
    ExpectVector(Builtin("quarn_SHAr"), 4.0f, 2.0f, 3.0f, 1.0f - 7.0f, "red A");
    // Each A vector is (k3, k1, k2, k0 - k6). For green the offset is 9, so k3 is sh[12] = 13, and
    // the last component is sh[9] - sh[15] = 10 - 16.
    ExpectVector(Builtin("quarn_SHAg"), 13.0f, 11.0f, 12.0f, 10.0f - 16.0f, "green A");
    ExpectVector(Builtin("quarn_SHAb"), 22.0f, 20.0f, 21.0f, 19.0f - 25.0f, "blue A");
    // Each B vector is (k4, k5, 3 * k6, k7): the red k6 is 7, which gives 21, and the blue k6 is
    // 25, which gives 75.
    ExpectVector(Builtin("quarn_SHBr"), 5.0f, 6.0f, 21.0f, 8.0f, "red B");
    ExpectVector(Builtin("quarn_SHBb"), 23.0f, 24.0f, 75.0f, 26.0f, "blue B");
    // C takes the last coefficient of each channel: sh[8], sh[17] and sh[26].
    ExpectVector(Builtin("quarn_SHC"), 9.0f, 18.0f, 27.0f, 1.0f, "C");
    // Green B is read from the pending block instead, which shows that a value is held in both
    // places until a draw is added. Its third component is 3 * 16 = 48.
    const float* pending = Pending("quarn_SHBg");
    ASSERT_NE(pending, nullptr);
    ExpectVector(Vector4f(pending[0], pending[1], pending[2], pending[3]), 14.0f, 15.0f, 48.0f, 17.0f, "green B pending");
}

// A renderer's own scale and offset count when it has a baked or a real-time lightmap and the
// default is not forced. Otherwise both vectors become scale 1 and offset 0.
TEST_F(RenderLoopBatcherTest, LightmapScaleOffsetFallsBackToTheDefault)
{
    RenderLoopTestRenderer& renderer = MakeRenderer("r");
    const Vector4f st(0.5f, 0.25f, 0.125f, 0.75f);
    const Vector4f realtimeST(2.0f, 3.0f, 4.0f, 5.0f);
    LightmapSTState state;
    state.Init(batcher, nullptr);
    EXPECT_TRUE(state.isDefault);
    struct Case
    {
        uint16_t baked, realtime;
        bool forceDefault;
        bool expectDefault;
    };
    // 0xFFFE and 0xFFFF both mean that there is no baked lightmap. Row {0xFFFF, 0} has just a
    // real-time one, which is enough for both of the renderer's vectors to be used.
    const Case cases[] = {
        {0xFFFE, 0xFFFF, false, true}, {0xFFFF, 0xFFFF, false, true}, {2, 0xFFFF, false, false},
        {0xFFFF, 0, false, false},     {2, 0xFFFF, true, true},
    };
    for (const Case& c : cases)
    {
        renderer.SetLightmaps(c.baked, c.realtime, st, realtimeST);
        // The same state object runs through all the rows, so the switch from the default to own
        // values and back is covered as well.
        SetLightmapST(state, &renderer, c.forceDefault);
        EXPECT_EQ(state.isDefault, c.expectDefault) << c.baked << " " << c.realtime;
        const Vector4f expected = c.expectDefault ? Vector4f(1.0f, 1.0f, 0.0f, 0.0f) : st;
        ExpectVector(Builtin("quarn_LightmapST"), expected.x, expected.y, expected.z, expected.w, "lightmap");
        const Vector4f expectedRealtime = c.expectDefault ? Vector4f(1.0f, 1.0f, 0.0f, 0.0f) : realtimeST;
        ExpectVector(Builtin("quarn_DynamicLightmapST"), expectedRealtime.x, expectedRealtime.y, expectedRealtime.z, expectedRealtime.w,
                     "real-time lightmap");

        // Overwrites the vector with 9s, so the check after the fixed-function call cannot pass on
        // what SetLightmapST left there.
        device->SetLightmapScaleOffset(Vector4f(9.0f, 9.0f, 9.0f, 9.0f));
        SetFixedFunctionLightmapST(&renderer, *device, c.forceDefault);
        ExpectVector(device->GetBuiltinParamValues().GetVector(kShaderVecLightmapST), expected.x, expected.y, expected.z, expected.w,
                     "fixed function");
    }
}

TEST_F(RenderLoopBatcherTest, ReflectionProbesWriteBothSlotsWithTheBlendWeight)
{
    ReflectionProbeState state;
    state.Init(batcher, nullptr);
    ExpectVector(Builtin("quarn_SpecCube0_BoxMin"), 0.0f, 0.0f, 0.0f, 0.0f, "zeroed slot 0 carries weight 0");
    ReflectionProbeBlendData data;
    InitBlendData(data);
    // Bounds are a centre and a half size: (1, 2, 3) with 0.5 gives the minimum (0.5, 1.5, 2.5)
    // and the maximum (1.5, 2.5, 3.5).
    data.probes[0].bounds = AABB(Vector3f(1.0f, 2.0f, 3.0f), Vector3f(0.5f, 0.5f, 0.5f));
    data.probes[0].textureHandle = TextureID(41);
    data.probes[0].hdrDecode = Vector4f(2.0f, 1.0f, 0.0f, 0.0f);
    data.probes[1].bounds = AABB(Vector3f(-1.0f, 0.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f));
    data.probes[1].position = Vector4f(-1.0f, 0.0f, 0.0f, 1.0f);
    // The weight travels in the w component of slot 0's minimum. For slot 1 that component is 1,
    // whatever the weight is.
    data.weight = 0.25f;
    SetReflectionProbes(batcher, data);
    ExpectVector(Builtin("quarn_SpecCube0_BoxMin"), 0.5f, 1.5f, 2.5f, 0.25f, "slot 0 min");
    ExpectVector(Builtin("quarn_SpecCube0_BoxMax"), 1.5f, 2.5f, 3.5f, 1.0f, "slot 0 max");
    ExpectVector(Builtin("quarn_SpecCube0_HDR"), 2.0f, 1.0f, 0.0f, 0.0f, "slot 0 decode");
    ExpectVector(Builtin("quarn_SpecCube1_BoxMin"), -2.0f, -1.0f, -1.0f, 1.0f, "slot 1 min");
    ExpectVector(Builtin("quarn_SpecCube1_ProbePosition"), -1.0f, 0.0f, 0.0f, 1.0f, "slot 1 position");
    int slot = -1;
    ASSERT_TRUE(FindBuiltinTextureParam("quarn_SpecCube0", &slot));
    EXPECT_EQ(device->GetBuiltinParamValues().textures[slot].textureID, 41);
}

TEST_F(RenderLoopBatcherTest, LodFadeSetsOneKeywordByItsSign)
{
    // The loop below tests these keywords by number, so the numbers are tied to the names first.
    EXPECT_EQ(GetKeywordIndex("LOD_FADE_PERCENTAGE"), 29);
    EXPECT_EQ(GetKeywordIndex("LOD_FADE_CROSSFADE"), 30);
    struct Case
    {
        float fade;
        bool percentage, crossfade;
    };
    // The sign picks the keyword and the magnitude goes to the device: -0.5 turns on 29 and writes
    // 0.5. The second and third rows also prove that the keyword set by the row before is cleared.
    const Case cases[] = {{-0.5f, true, false}, {0.5f, false, true}, {0.0f, false, false}};
    GlobalShaderState& context = GetGlobalShaderState();
    for (const Case& c : cases)
    {
        SetLODFadeState(*device, context, c.fade);
        EXPECT_EQ(context.globalKeywords.IsSet(29), c.percentage) << c.fade;
        EXPECT_EQ(context.globalKeywords.IsSet(30), c.crossfade) << c.fade;
        EXPECT_FLOAT_EQ(device->GetBuiltinParamValues().GetVector(kShaderVecLODFade).x, std::fabs(c.fade)) << c.fade;
    }
}

// Calls the receiver set-up once for a point light and checks each output: matrix, light position
// and range, fade values, sample offsets and the texture in the global sheet.
TEST_F(RenderLoopBatcherTest, ShadowReceiversGetTheMatrixTextureAndSampleOffsets)
{
    EXPECT_NE(GetShadowMapTexturePropertyID(), -1) << "the camera's class start-up registers the name";
    EXPECT_EQ(GetShadowMapTexturePropertyID(), PropertyIDForName("_ShadowMapTexture"));

    GameObject& gameObject = MakeObject("Light");
    QueryTransform(gameObject)->SetPosition(Vector3f(1.0f, 2.0f, 3.0f));
    auto* light = static_cast<Light*>(CreateAndAttachComponent(gameObject, ClassIDs::Light, nullptr, nullptr));
    light->SetType(kLightPoint);
    light->SetRange(4.0f);
    // The shader receives what is left of the light in full shadow: 1 - 0.75 = 0.25, the x of
    // _LightShadowData.
    light->SetShadowStrength(0.75f);
    // Width and height differ, so offsets computed with the two swapped would not match.
    RenderTexture& shadowMap = MakeRenderTexture(256, 128);
    Matrix4x4f worldToShadow;
    worldToShadow.SetTranslation(Vector3f(7.0f, 8.0f, 9.0f));
    // The far plane over the shadow distance, 100 / 50, gives the y value 2 in the shadow data.
    camera->SetFar(100.0f);
    ShadowFadeParams fade;
    fade.shadowDistance = 50.0f;
    fade.fadeDistance = 50.0f;

    SetupShadowReceiverParams(*loop, fade, *light, &shadowMap, worldToShadow, GetGlobalShaderState());
    int matrixSlot = -1;
    ASSERT_TRUE(FindBuiltinMatrixParam("quarn_World2Shadow0", &matrixSlot));
    EXPECT_EQ(device->GetBuiltinParamValues().GetMatrix(matrixSlot).Get(0, 3), 7.0f);
    ExpectVector(Builtin("_LightPositionRange"), 1.0f, 2.0f, 3.0f, 0.25f, "point light position and 1 / range");
    // Shadows fade over the last fifth of the distance: from 40 to 50.
    ExpectVector(Builtin("_LightShadowData"), 0.25f, 2.0f, 0.1f, -4.0f, "shadow data");
    // The fade from 40 to 50 is written as slope and offset: 1 / 10 = 0.1 and -40 * 0.1 = -4, so 0
    // is reached at 40 and 1 at 50. The lightmap fade must carry the same four values.
    ExpectVector(Builtin("quarn_LightmapFade"), 0.25f, 2.0f, 0.1f, -4.0f, "lightmap fade");
    // The offsets are half a texel of the shadow map: 0.5 / 256 across and 0.5 / 128 down, with
    // offset 0 and offset 3 at opposite corners.
    ExpectVector(Builtin("_ShadowOffsets0"), -0.5f / 256.0f, -0.5f / 128.0f, 0.0f, 0.0f, "offset 0");
    ExpectVector(Builtin("_ShadowOffsets3"), 0.5f / 256.0f, 0.5f / 128.0f, 0.0f, 0.0f, "offset 3");
    const auto* entry = GetGlobalShaderState().globalSheet.FindTextureEntry(GetShadowMapTexturePropertyID());
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->property->texture, &shadowMap);
    // The global sheet outlives this test while the shadow map does not, so the reference is
    // dropped here.
    GetGlobalShaderState().globalSheet.DetachTextures();
}
} // namespace
