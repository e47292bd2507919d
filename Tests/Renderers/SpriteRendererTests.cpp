// The sprite renderer: defaults and the default material's wiring, the sprite and its texture in the
// property block, bounds, the tint, single draws through the dynamic buffer and batches with fences.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "RendererTestSupport.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/RectTransform.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/GfxDevice/DynamicBatching.h"
#include "Runtime/Core/EngineHookTable.h"
#include "Runtime/GfxDevice/GfxDeviceQueries.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Graphics/Polygon2D.h"
#include "Runtime/Graphics/Sprite.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Mesh/DynamicVBO.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Renderers/SpriteRenderer.h"
#include "Runtime/Renderers/SpriteRendererAnimationBinding.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"
#include "Runtime/Shaders/ShaderPropertyNames.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ObjectModelFixture.h"

namespace
{
// One dynamic batch as the device saw it.
struct SpriteBatchRecord
{
    // Both counts are the totals announced when the batch starts, not sums of what is appended
    // later.
    int vertexCount = 0;
    int indexCount = 0;
    uint32_t channelMask = 0;
    uint32_t stride = 0;
    // Counts the sprites appended after the start. A batch that was started but never closed keeps
    // flushed at false.
    int appended = 0;
    bool flushed = false;
};

// The null device with the batch calls and CPU fences recorded.
class SpriteBatchDevice : public NullGfxDevice
{
public:
    // Opens a new record and then forwards to the null device, so the base class still does its
    // own bookkeeping. The calls below do the same.
    void StartDynamicBatch(const ChannelAssigns& channels, uint32_t channelMask, uint32_t stride, VertexDeclaration* declaration,
                           int vertexCount, int indexCount, GfxPrimitiveType topology) override
    {
        batches.push_back({vertexCount, indexCount, channelMask, stride, 0, false});
        NullGfxDevice::StartDynamicBatch(channels, channelMask, stride, declaration, vertexCount, indexCount, topology);
    }
    void AppendSpriteToDynamicBatch(const BatchedDraw& node, const uint8_t* vertices, int vertexCount, const uint16_t* indices,
                                    int indexCount, uint32_t packedColor) override
    {
        // Needs a batch started before it: back() on an empty list is undefined. The same holds
        // for the flush.
        ++batches.back().appended;
        NullGfxDevice::AppendSpriteToDynamicBatch(node, vertices, vertexCount, indices, indexCount, packedColor);
    }
    void FlushDynamicBatch(int transformKind) override
    {
        batches.back().flushed = true;
        NullGfxDevice::FlushDynamicBatch(transformKind);
    }
    // Tells which number the next insertion will return without using it up. At 100 this gives
    // 100, InsertCpuFence also returns 100, and the next number is then 101.
    uint32_t GetNextCpuFence() const override { return nextFence; }
    uint32_t InsertCpuFence() override
    {
        ++inserted;
        return nextFence++;
    }

    std::vector<SpriteBatchRecord> batches;
    uint32_t nextFence = 100;
    int inserted = 0;
};

// Sits at namespace scope so the query lambda in SetUp can read it without a capture. A later
// change shows at the next query, with no need to install the queries again.
bool g_SpriteRendererLinear = false;

class SpriteRendererTest : public RendererTest
{
protected:
    void SetUp() override
    {
        // The base fixture sets up the classes and the empty scene first; the graphics state is
        // then laid on top.
        RendererTest::SetUp();
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.Reset();
        caps.npotSupport = 2;
        caps.maxTextureSize = 16384;
        for (bool& supported : caps.supportsTextureFormat)
            supported = true;
        InstallDynamicVBOHooks();
        device = std::make_unique<SpriteBatchDevice>();
        // The global device pointer does not own the device; the fixture's unique_ptr does, so
        // TearDown has to uninstall it before freeing it.
        SetGfxDevice(device.get());
        GfxDeviceQueries queries;
        queries.hasDevice = [] { return true; };
        queries.supportsLinearColorSpace = [] { return g_SpriteRendererLinear; };
        SetGfxDeviceQueries(&queries);
        // UseColorSpace sets this flag and does not put it back, so each test starts by clearing
        // it.
        g_SpriteRendererLinear = false;
    }
    void TearDown() override
    {
        // The settings object made by UseColorSpace is destroyed with the other objects in the
        // base TearDown, so the manager slot is emptied first and never points at a destroyed
        // object.
        SetGlobalManager(kPlayerSettingsSlot, nullptr);
        // Objects go while the device is still installed, so textures and sprites can still reach
        // it as they are destroyed.
        RendererTest::TearDown();
        SetGfxDeviceQueries(nullptr);
        SetGfxDevice(nullptr);
        device.reset();
        GetGraphicsCaps().Reset();
    }

    Texture2D* MakeTexture(int size)
    {
        auto* texture = static_cast<Texture2D*>(ProduceObject(ClassIDs::Texture2D, 0, kMemBaseObject, kCreateObjectDefault));
        // ASSERT_TRUE returns from the function without a value and cannot be used in a helper
        // that returns a pointer. A failed resize is therefore reported and the test goes on.
        EXPECT_TRUE(texture->ResetSizeAndFormat(size, size, kTexFormatRGBA32, 0, 1));
        return texture;
    }

    // The sprite covers the whole texture at 100 texels a unit. A 64 texel texture gives a sprite
    // 0.64 units wide, reaching from -0.32 to 0.32 with the default centred pivot and from 0 to
    // 0.64 with the pivot at (0, 0).
    Sprite* MakeSprite(Texture2D* texture, const Vector2f& pivot = Vector2f(0.5f, 0.5f))
    {
        const float size = static_cast<float>(texture->GetSourceWidth());
        return CreateSpriteFromScript(texture, Rectf(0, 0, size, size), pivot, 100.0f, 1, 0, Vector4f(0, 0, 0, 0));
    }

    // A sprite whose mesh has the given index count over 4 vertices.
    Sprite* MakeSpriteWithIndices(Texture2D* texture, size_t indexCount)
    {
        Sprite* sprite = MakeSprite(texture);
        // Every index is 0, which is valid for any sprite with vertices. Only the number of
        // indices matters to the batching tests; a count of 0 gives a sprite with nothing to draw.
        sprite->GetRenderData().indices.assign(indexCount, 0);
        return sprite;
    }

    SpriteRenderer& AddSpriteRenderer(GameObject& gameObject)
    {
        return *static_cast<SpriteRenderer*>(CreateAndAttachComponent(gameObject, ClassIDs::SpriteRenderer, nullptr, nullptr));
    }

    SpriteRenderer& MakeSpriteRenderer(Sprite* sprite)
    {
        SpriteRenderer& renderer = AddSpriteRenderer(MakeObject("Sprite"));
        // A null sprite becomes reference 0, which resolves to no sprite.
        renderer.SetSprite(sprite != nullptr ? sprite->GetInstanceID() : 0);
        return renderer;
    }

    static ChannelAssigns SpriteChannels()
    {
        ChannelAssigns channels;
        channels.Bind(kShaderChannelVertex, 0);
        channels.Bind(kShaderChannelColor, 1);
        channels.Bind(kShaderChannelTexCoord0, 2);
        return channels;
    }

    // Sets the colour space in the player settings and also makes the device queries report linear
    // support. TearDown clears the settings slot and the next SetUp clears the flag.
    void UseColorSpace(int colorSpace)
    {
        auto* settings = static_cast<PlayerSettings*>(ProduceObject(ClassIDs::PlayerSettings, 0, kMemBaseObject, kCreateObjectDefault));
        settings->m_ActiveColorSpace = colorSpace;
        SetGlobalManager(kPlayerSettingsSlot, settings);
        g_SpriteRendererLinear = true;
    }

    std::unique_ptr<SpriteBatchDevice> device;
};

// Clamps to 0 to 1, scales to 255 and rounds by adding 0.5 before the cast cuts off the fraction:
// 0.5 gives 127.5 + 0.5 = 128, and 2.0 is clamped to 255.
uint8_t SpriteRendererPacked(float value) { return static_cast<uint8_t>(std::fmin(std::fmax(value, 0.0f), 1.0f) * 255.0f + 0.5f); }
}

TEST_F(SpriteRendererTest, ANewSpriteRendererCastsAndReceivesNoShadowsAndHasOneMaterialSlot)
{
    SpriteRenderer& renderer = AddSpriteRenderer(MakeObject());
    EXPECT_EQ(renderer.GetCastShadows(), 0);
    EXPECT_FALSE(renderer.GetReceiveShadows());
    EXPECT_EQ(renderer.GetReflectionProbeUsage(), 0);
    EXPECT_EQ(renderer.GetLightProbeUsage(), 0);
    EXPECT_EQ(renderer.GetRendererType(), SpriteRenderer::kRendererType);
    EXPECT_EQ(renderer.GetColor(), ColorRGBAf(1, 1, 1, 1));
    EXPECT_EQ(renderer.GetSpriteRef(), 0);
    EXPECT_TRUE(renderer.CanBatch());
    renderer.ResetFromContext();
    ASSERT_EQ(renderer.GetMaterialCount(), 1);
    EXPECT_EQ(renderer.GetMaterial(0), SpriteRenderer::GetDefaultSpriteMaterial());
}

TEST_F(SpriteRendererTest, GraphicsStartLooksUpTheDefaultSpriteMaterial)
{
    // Looks only for the callback in the hook list; the test does not run it.
    EXPECT_TRUE(GetEngineHookTable()->gfxInitialized.Contains(&SpriteRenderer::LoadDefaultSpriteMaterial));
}

TEST_F(SpriteRendererTest, EngineWiresTheSpriteLookupOfThePolygonPaths)
{
    ASSERT_NE(GetSpriteOfGameObjectLookup(), nullptr);
    Sprite* sprite = MakeSprite(MakeTexture(16));
    SpriteRenderer& renderer = MakeSpriteRenderer(sprite);
    EXPECT_EQ(FindSpriteOfGameObject(renderer.GetGameObject()), sprite);
    renderer.SetSprite(0);
    EXPECT_EQ(FindSpriteOfGameObject(renderer.GetGameObject()), nullptr) << "a reference that does not resolve";
    EXPECT_EQ(FindSpriteOfGameObject(MakeObject("Bare")), nullptr);
}

// A RectTransform added beside a sprite renderer takes the sprite's size in units and puts its pivot
// where the sprite's is; without a sprite it is one unit square.
TEST_F(SpriteRendererTest, ARectTransformAddedBesideASpriteTakesItsSizeAndPivot)
{
    ASSERT_NE(GetRectTransformSpriteQuery(), nullptr);
    // At 100 texels a unit the 64 by 32 rectangle is 0.64 by 0.32 units. The two sides differ and
    // the pivot is off centre in x, so swapped axes or a default centred pivot would show.
    Sprite* sprite = CreateSpriteFromScript(MakeTexture(64), Rectf(0, 0, 64, 32), Vector2f(0.25f, 0.5f), 100.0f, 1, 0, Vector4f(0, 0, 0, 0));
    ASSERT_NE(sprite, nullptr);
    // The cast gives both list entries the type Sprite*; a bare nullptr would keep the compiler
    // from deducing one element type.
    for (Sprite* drawn : {sprite, static_cast<Sprite*>(nullptr)})
    {
        SCOPED_TRACE(drawn != nullptr ? "sprite" : "none");
        SpriteRenderer& renderer = MakeSpriteRenderer(drawn);
        RectTransform* rect = AsRectTransform(
            static_cast<Component*>(CreateAndAttachComponent(renderer.GetGameObject(), ClassIDs::RectTransform, nullptr, nullptr)));
        ASSERT_NE(rect, nullptr);
        const Vector2f size = drawn != nullptr ? Vector2f(0.64f, 0.32f) : Vector2f(1.0f, 1.0f);
        EXPECT_FLOAT_EQ(rect->GetSizeDelta().x, size.x);
        EXPECT_FLOAT_EQ(rect->GetSizeDelta().y, size.y);
        if (drawn != nullptr)
        {
            EXPECT_FLOAT_EQ(rect->GetPivot().x, 0.25f);
            EXPECT_FLOAT_EQ(rect->GetPivot().y, 0.5f);
        }
    }
}

TEST_F(SpriteRendererTest, SettingASpriteBindsItsTextureAndMarksBoundsOnlyOnChange)
{
    Texture2D* texture = MakeTexture(64);
    Sprite* sprite = MakeSprite(texture, Vector2f(0, 0));
    SpriteRenderer& renderer = MakeSpriteRenderer(sprite);
    MaterialPropertyBlock* block = renderer.GetCustomProperties();
    ASSERT_NE(block, nullptr);
    const float* texel = block->GetVector(PropertyIDForName("_MainTex_TexelSize"));
    ASSERT_NE(texel, nullptr);
    // The vector holds one over the width, one over the height, the width and the height. One over
    // 64 is exact in binary, so plain equality is enough.
    EXPECT_EQ(texel[0], 1.0f / 64.0f);
    EXPECT_EQ(texel[1], 1.0f / 64.0f);
    EXPECT_EQ(texel[2], 64.0f);
    EXPECT_EQ(texel[3], 64.0f);
    EXPECT_EQ(block->GetProperties().size(), 2u) << "the texture and its texel size";

    AABB world;
    // Computing the bounds clears the dirty flag, so a flag seen after the next SetSprite can only
    // come from that call.
    renderer.ComputeWorldBounds(world);
    EXPECT_FALSE(renderer.IsBoundsDirty());
    renderer.SetSprite(sprite->GetInstanceID());
    EXPECT_FALSE(renderer.IsBoundsDirty()) << "the same sprite again changes nothing";

    Sprite* other = MakeSprite(MakeTexture(32));
    renderer.SetSprite(other->GetInstanceID());
    EXPECT_TRUE(renderer.IsBoundsDirty());
    EXPECT_EQ(renderer.GetCustomProperties()->GetVector(PropertyIDForName("_MainTex_TexelSize"))[2], 32.0f);

    // A reference that does not resolve keeps the last texture and has no bounds.
    renderer.SetSprite(0);
    // The 32 belongs to the sprite set just before. Only the property block keeps it; the local
    // box becomes zero once the bounds are computed again.
    EXPECT_EQ(renderer.GetCustomProperties()->GetVector(PropertyIDForName("_MainTex_TexelSize"))[2], 32.0f);
    renderer.ComputeWorldBounds(world);
    EXPECT_EQ(renderer.GetLocalAABB(), AABBZero);
}

TEST_F(SpriteRendererTest, WorldBoundsEncloseTheTransformedBoxAndMirroringNeverShows)
{
    // With the pivot in the corner the box runs from 0 to 0.64, so mirroring moves it. A centred
    // sprite would keep its centre and hide a sign error.
    Sprite* sprite = MakeSprite(MakeTexture(64), Vector2f(0, 0));
    SpriteRenderer& renderer = MakeSpriteRenderer(sprite);
    Transform* transform = QueryTransform(renderer.GetGameObject());
    transform->SetLocalPosition(Vector3f(1, 0, 0));
    transform->SetLocalScale(Vector3f(-2, 1, 1));
    renderer.OnTransformChanged();
    AABB world;
    renderer.ComputeWorldBounds(world);
    const AABB& local = renderer.GetLocalAABB();
    EXPECT_NEAR(local.center.x, 0.32f, 1e-6f);
    // The sprite is flat, yet its box has a half depth of 0.1, and the world box keeps it because
    // the z scale is 1.
    EXPECT_NEAR(local.extent.z, 0.1f, 1e-6f);
    // Scaling 0 to 0.64 by -2 gives -1.28 to 0, and moving by 1 gives -0.28 to 1. The centre is
    // 0.36 and the extent 0.64; the extent must stay positive although the scale is negative.
    EXPECT_NEAR(world.center.x, 1.0f - 0.64f, 1e-5f);
    EXPECT_NEAR(world.extent.x, 0.64f, 1e-5f);
    EXPECT_NEAR(world.center.y, 0.32f, 1e-5f);
    EXPECT_NEAR(world.extent.z, 0.1f, 1e-5f);
    EXPECT_EQ(renderer.GetTransformInfo().transformType & 7, 2) << "a negative scale does not flip the cull mode";
}

TEST_F(SpriteRendererTest, TheTintIsPackedAndConvertedInLinearColorSpace)
{
    SpriteRenderer& renderer = MakeSpriteRenderer(nullptr);
    // Each colour channel takes a different path in the conversion: 2.0 lies above the normal
    // range, 0.5 on the curved part and 0.04 on the straight part near black.
    const ColorRGBAf tint(2.0f, 0.5f, 0.04f, 0.5f);
    renderer.SetColor(tint);
    // Red is clamped to 255, green and alpha round from 127.5 to 128, and blue rounds from 10.2 to
    // 10.
    EXPECT_EQ(renderer.GetPackedTint(), ColorRGBA32(255, 128, 10, 128).AsUInt32()) << "gamma space packs as given";

    UseColorSpace(1);
    const ColorRGBA32 linear = ColorRGBA32::FromUInt32(renderer.GetPackedTint());
    // Values above 1 use a plain 2.2 power, about 4.6 here, and the packing then clamps that to
    // 255.
    EXPECT_EQ(linear.r, SpriteRendererPacked(std::pow(2.0f, 2.2f)));
    EXPECT_EQ(linear.g, SpriteRendererPacked(std::pow((0.5f + 0.055f) / 1.055f, 2.4f)));
    EXPECT_EQ(linear.b, SpriteRendererPacked(0.04f / 12.92f));
    EXPECT_EQ(linear.a, 128) << "alpha stays as it is";
    // Fixed numbers beside the formulas catch a mistake made in both the formula and the packing
    // helper: green is about 0.214 * 255 = 54.6, blue about 0.0031 * 255 = 0.79.
    EXPECT_EQ(linear.g, 55);
    EXPECT_EQ(linear.b, 1);
}

TEST_F(SpriteRendererTest, ASingleDrawStreamsTheSpriteThroughTheDynamicBuffer)
{
    Sprite* sprite = MakeSprite(MakeTexture(64));
    SpriteRenderer& renderer = MakeSpriteRenderer(sprite);
    renderer.SetColor(ColorRGBAf(1, 0, 0, 1));
    // Stale coordinates of a resized texture are refreshed before the draw reads them.
    ASSERT_TRUE(sprite->GetTexture()->ResetSizeAndFormat(128, 128, kTexFormatRGBA32, 0, 1));
    // The sprite still covers 64 texels of a texture that is now 128 wide, so its top right
    // coordinate must go from 1 to 64 / 128 = 0.5. The check on uv below fails if the draw used
    // the old coordinates.
    MarkAllSpritesDirty();
    device->ClearCallLog();
    renderer.Render(0, SpriteChannels());
    EXPECT_FALSE(sprite->AreUVsDirty());

    const std::vector<std::string>& calls = device->GetCallLog();
    ASSERT_EQ(std::count(calls.begin(), calls.end(), "DrawFromBuffers"), 1);
    const auto block = std::find(calls.begin(), calls.end(), "ApplyPropertyBlock");
    // The block carries the texture, so it has to be applied before the draw. The first half of
    // the test is needed because find returns the end when the call is missing.
    EXPECT_TRUE(block != calls.end() && block < std::find(calls.begin(), calls.end(), "DrawFromBuffers"));

    auto* vbo = static_cast<GenericDynamicVBO*>(device->GetSharedDynamicVBO());
    ASSERT_NE(vbo->GetVertexBuffer(), nullptr);
    const std::vector<uint8_t>& bytes = NullGfxDevice::GetBufferBytes(*vbo->GetVertexBuffer());
    // Draws share one vertex buffer, so the sprite's data begins at the chunk's first vertex, not
    // at byte 0.
    const size_t start = size_t(vbo->GetChunkVertexStart()) * 24;
    // Guards the copies below against reading past the end of the buffer.
    ASSERT_GE(bytes.size(), start + 4 * 24);
    // position, colour, coordinate: 24 bytes a vertex; vertex 1 is the top right corner.
    float position[3];
    uint32_t color = 0;
    float uv[2];
    // Skips vertex 0 with the first 24 bytes, then reads 12 bytes of position, 4 of colour at
    // offset 12 and 8 of coordinates at offset 16.
    std::memcpy(position, bytes.data() + start + 24, 12);
    std::memcpy(&color, bytes.data() + start + 24 + 12, 4);
    std::memcpy(uv, bytes.data() + start + 24 + 16, 8);
    EXPECT_NEAR(position[0], 0.32f, 1e-6f);
    EXPECT_NEAR(position[1], 0.32f, 1e-6f);
    EXPECT_EQ(color, ColorRGBA32(255, 0, 0, 255).AsUInt32());
    EXPECT_NEAR(uv[0], 0.5f, 1e-6f);
    EXPECT_NEAR(uv[1], 0.5f, 1e-6f);

    // Without indices nothing is drawn.
    sprite->GetRenderData().indices.clear();
    device->ClearCallLog();
    renderer.Render(0, SpriteChannels());
    EXPECT_EQ(std::count(device->GetCallLog().begin(), device->GetCallLog().end(), "DrawFromBuffers"), 0);
}

TEST_F(SpriteRendererTest, BatchesHoldAtMost2048IndicesAndFenceTheirSprites)
{
    Texture2D* texture = MakeTexture(16);
    // Each row gives the index count of each sprite, then the indices and the sprites expected in
    // each batch. A sprite that would take the total past 2048 starts a new batch: 1000 + 1000
    // fits, a third 1000 does not, and 1024 + 1024 fills a batch exactly. A sprite with 3000
    // indices is still drawn, in a batch of its own, and the sprites around it are not joined, so
    // the order is kept.
    const struct
    {
        std::vector<size_t> indexCounts;
        std::vector<int> batchIndices;
        std::vector<int> batchSprites;
    } cases[] = {
        {{1000, 1000, 1000}, {2000, 1000}, {2, 1}},
        {{1000, 3000}, {1000, 3000}, {1, 1}},
        {{500, 3000, 500}, {500, 3000, 500}, {1, 1, 1}},
        {{1024, 1024, 6}, {2048, 6}, {2, 1}},
        {{6, 6, 6}, {18}, {3}},
    };
    for (const auto& c : cases)
    {
        std::vector<BatchedDraw> draws;
        std::vector<Sprite*> sprites;
        for (size_t count : c.indexCounts)
        {
            sprites.push_back(MakeSpriteWithIndices(texture, count));
            draws.push_back({Matrix4x4f::identity, &MakeSpriteRenderer(sprites.back()), 0, 0});
        }
        // The cases share one device, so the records of the previous case are dropped.
        device->batches.clear();
        device->inserted = 0;
        // Fence numbers run on across the cases: the first case uses 100 and 101, so the second
        // starts at 102.
        const uint32_t firstFence = device->nextFence;
        // Called on the first renderer, but it draws the whole list.
        draws[0].renderer->RenderBatch({draws.data(), draws.size(), true}, SpriteChannels());

        ASSERT_EQ(device->batches.size(), c.batchIndices.size()) << c.indexCounts.size();
        for (size_t b = 0; b < device->batches.size(); ++b)
        {
            EXPECT_EQ(device->batches[b].indexCount, c.batchIndices[b]);
            EXPECT_EQ(device->batches[b].vertexCount, 4 * c.batchSprites[b]);
            EXPECT_EQ(device->batches[b].appended, c.batchSprites[b]);
            EXPECT_TRUE(device->batches[b].flushed);
            EXPECT_EQ(device->batches[b].channelMask, 0x0Du);
            EXPECT_EQ(device->batches[b].stride, 24u);
        }
        EXPECT_EQ(device->inserted, static_cast<int>(c.batchIndices.size())) << "one fence after each batch";
        // Each sprite carries the fence that follows its own batch.
        size_t spriteIndex = 0;
        // Walks the sprites in draw order. For batches of 2 and 1, sprites 0 and 1 carry
        // firstFence and sprite 2 carries firstFence + 1.
        for (size_t b = 0; b < c.batchSprites.size(); ++b)
            for (int k = 0; k < c.batchSprites[b]; ++k, ++spriteIndex)
            {
                EXPECT_TRUE(sprites[spriteIndex]->IsRenderFencePending());
                EXPECT_EQ(sprites[spriteIndex]->GetRenderFence(), firstFence + b);
            }
        // This destroys the texture as well as the sprites and renderers, so the next case needs a
        // new one; the old pointer must not be used again.
        DestroyAllLiveObjects();
        texture = MakeTexture(16);
    }
}

TEST_F(SpriteRendererTest, BatchesSkipRenderersWithoutASpriteOrWithoutGeometry)
{
    Texture2D* texture = MakeTexture(16);
    Sprite* empty = MakeSpriteWithIndices(texture, 0);
    std::vector<BatchedDraw> draws = {
        {Matrix4x4f::identity, &MakeSpriteRenderer(MakeSpriteWithIndices(texture, 6)), 0, 0},
        {Matrix4x4f::identity, &MakeSpriteRenderer(nullptr), 0, 0},
        {Matrix4x4f::identity, &MakeSpriteRenderer(empty), 0, 0},
        {Matrix4x4f::identity, &MakeSpriteRenderer(MakeSpriteWithIndices(texture, 12)), 0, 0},
    };
    draws[0].renderer->RenderBatch({draws.data(), draws.size(), true}, SpriteChannels());
    ASSERT_EQ(device->batches.size(), 1u);
    // The two skipped renderers do not split the batch: 6 + 12 = 18 indices and 4 + 4 = 8
    // vertices. The sprite without indices still has 4 vertices, so a total of 12 would mean it
    // was counted.
    EXPECT_EQ(device->batches[0].indexCount, 18);
    EXPECT_EQ(device->batches[0].vertexCount, 8);
    EXPECT_EQ(device->batches[0].appended, 2);
    // No draw uses the skipped sprite, so it has no fence to wait for.
    EXPECT_FALSE(empty->IsRenderFencePending());
}

TEST_F(SpriteRendererTest, StoredFormFollowsTheRendererWithSpriteAndColour)
{
    Sprite* sprite = MakeSprite(MakeTexture(16));
    auto& source = *static_cast<SpriteRenderer*>(ProduceObject(ClassIDs::SpriteRenderer, 0, kMemBaseObject, kCreateObjectDefault));
    source.SetSprite(sprite->GetInstanceID());
    source.SetColor(ColorRGBAf(0.25f, 0.5f, 0.75f, 0.125f));
    TypeTree tree;
    GenerateTypeTree(source, tree);
    std::vector<std::string> fields;
    // Level 1 holds the object's direct fields; deeper nodes are the parts of those fields and are
    // left out.
    for (const TypeTreeNode& node : tree.GetNodes())
        if (node.m_Level == 1)
            fields.push_back(std::string(tree.GetString(node.m_Type)) + " " + tree.GetString(node.m_Name));
    ASSERT_GE(fields.size(), 2u);
    // The sprite and the colour come last, after the fields of the base renderer. The order is
    // part of the stored form, so swapping them would change how the data is laid out.
    EXPECT_EQ(fields[fields.size() - 2], "PPtr<Sprite> m_Sprite");
    EXPECT_EQ(fields.back(), "ColorRGBA m_Color");

    std::vector<uint8_t> bytes;
    ASSERT_TRUE(WriteObjectToVector(source, bytes));
    auto* target = static_cast<SpriteRenderer*>(ProduceObject(ClassIDs::SpriteRenderer, 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_TRUE(ReadObjectFromVector(*target, bytes));
    EXPECT_EQ(target->GetSpriteRef(), sprite->GetInstanceID());
    // The colour parts are exact binary fractions, so the values read back can be compared for
    // equality.
    EXPECT_EQ(target->GetColor(), ColorRGBAf(0.25f, 0.5f, 0.75f, 0.125f));
}

TEST_F(SpriteRendererTest, TheAnimationBindingReadsAndSetsTheSprite)
{
    const SpriteRendererAnimationBinding binding;
    // The whole name must match and the curve must be one of references: m_SpriteX shows that a
    // matching start is not enough.
    const struct
    {
        const char* attribute;
        bool reference;
        bool accepted;
    } cases[] = {{"m_Sprite", true, true}, {"m_Sprite", false, false}, {"m_SpriteX", true, false}, {"m_Color.r", true, false}};
    for (const auto& c : cases)
    {
        GenericBinding generic;
        // Starts at a value other than 0, so the check below proves that an accepted binding
        // writes the attribute.
        generic.attribute = 99;
        EXPECT_EQ(binding.GenerateBinding(c.attribute, c.reference, generic), c.accepted) << c.attribute;
        if (c.accepted)
        {
            EXPECT_EQ(generic.attribute, 0u);
        }
    }

    Sprite* first = MakeSprite(MakeTexture(16));
    Sprite* second = MakeSprite(MakeTexture(32));
    SpriteRenderer& renderer = MakeSpriteRenderer(first);
    BoundProperty bound;
    bound.target = &renderer;
    EXPECT_EQ(binding.BindValue(renderer, GenericBinding(), bound), IAnimationBinding::kBindSpriteReference);
    EXPECT_EQ(binding.GetPPtrValue(bound), first->GetInstanceID());
    AABB world;
    // Clears the dirty flag, so the flag seen after SetPPtrValue comes from that call.
    renderer.ComputeWorldBounds(world);
    binding.SetPPtrValue(bound, second->GetInstanceID());
    EXPECT_EQ(renderer.GetSpriteRef(), second->GetInstanceID());
    EXPECT_TRUE(renderer.IsBoundsDirty()) << "the change goes through SetSprite";
}

TEST_F(SpriteRendererTest, ABatchWritesEverySpriteInWorldSpaceWithItsTint)
{
    Texture2D* texture = MakeTexture(64);
    SpriteRenderer& first = MakeSpriteRenderer(MakeSprite(texture));
    SpriteRenderer& second = MakeSpriteRenderer(MakeSprite(texture));
    second.SetColor(ColorRGBAf(0, 1, 0, 1));
    Matrix4x4f moved = Matrix4x4f::identity;
    // Element 12 is the x translation. Neither game object is moved, so the 10 units can reach the
    // vertices only through the matrix in the draw entry.
    moved.m_Data[12] = 10.0f;
    const BatchedDraw draws[] = {{Matrix4x4f::identity, &first, 0, 0}, {moved, &second, 0, 0}};
    device->ClearCallLog();
    first.RenderBatch({draws, 2, true}, SpriteChannels());
    ASSERT_EQ(device->batches.size(), 1u);
    EXPECT_EQ(std::count(device->GetCallLog().begin(), device->GetCallLog().end(), "DrawFromBuffers"), 1);

    auto* vbo = static_cast<GenericDynamicVBO*>(device->GetSharedDynamicVBO());
    const std::vector<uint8_t>& vertexBytes = NullGfxDevice::GetBufferBytes(*vbo->GetVertexBuffer());
    const std::vector<uint8_t>& indexBytes = NullGfxDevice::GetBufferBytes(*vbo->GetIndexBuffer());
    const size_t vertexStart = size_t(vbo->GetChunkVertexStart()) * 24;
    const size_t indexStart = size_t(vbo->GetChunkIndexStart()) * 2;
    ASSERT_GE(vertexBytes.size(), vertexStart + 8 * 24);
    ASSERT_GE(indexBytes.size(), indexStart + 12 * 2);
    // Vertex 5 is the second sprite's top right corner, moved 10 units along x.
    float position[3];
    uint32_t color = 0;
    // Each sprite has 4 vertices, so vertex 5 is corner 1 of the second sprite: 0.32 + 10 = 10.32
    // in x.
    std::memcpy(position, vertexBytes.data() + vertexStart + 5 * 24, 12);
    std::memcpy(&color, vertexBytes.data() + vertexStart + 5 * 24 + 12, 4);
    EXPECT_NEAR(position[0], 10.32f, 1e-5f);
    EXPECT_NEAR(position[1], 0.32f, 1e-6f);
    EXPECT_EQ(color, ColorRGBA32(0, 255, 0, 255).AsUInt32());
    uint16_t indices[12];
    std::memcpy(indices, indexBytes.data() + indexStart, sizeof(indices));
    // The second sprite's indices are shifted by the 4 vertices before it: 0, 1, 2, 2, 1, 3
    // becomes 4, 5, 6, 6, 5, 7. Without the shift both sprites would draw the first one's corners.
    EXPECT_EQ(std::vector<uint16_t>(indices, indices + 12), (std::vector<uint16_t>{0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7}));
}

TEST_F(SpriteRendererTest, ASpriteReadWithIndicesPastItsVerticesIsReportedAndNotDrawn)
{
    Sprite* source = MakeSprite(MakeTexture(16));
    source->SetName("broken");
    // With 4 vertices the last valid index is 3, so 4 is the smallest index that is out of range.
    source->GetRenderData().indices = {0, 1, 4};
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(WriteObjectToVector(*source, bytes));
    auto* read = static_cast<Sprite*>(ProduceObject(ClassIDs::Sprite, 0, kMemBaseObject, kCreateObjectDefault));
    {
        LogCapture log;
        // The read itself succeeds; bad indices are logged and do not make loading fail.
        ASSERT_TRUE(ReadObjectFromVector(*read, bytes));
        EXPECT_EQ(log.Count("Sprite 'broken' has triangle indices past its 4 vertices; it is not drawn."), 1u);
    }
    EXPECT_EQ(read->GetRenderData().indices.size(), 3u) << "the data stays as read";
    read->PostLoad(kPostLoadFromFile);

    SpriteRenderer& renderer = MakeSpriteRenderer(read);
    uint32_t indexCount = 1;
    uint32_t vertexCount = 1;
    // False here means there is nothing to draw. The single draw and the batch below must both
    // leave the sprite out, since its indices would read past the vertices.
    EXPECT_FALSE(renderer.GetSpriteGeometryCounts(indexCount, vertexCount));
    device->ClearCallLog();
    renderer.Render(0, SpriteChannels());
    const BatchedDraw draws[] = {{Matrix4x4f::identity, &renderer, 0, 0}};
    renderer.RenderBatch({draws, 1, true}, SpriteChannels());
    EXPECT_EQ(std::count(device->GetCallLog().begin(), device->GetCallLog().end(), "DrawFromBuffers"), 0);
    EXPECT_TRUE(device->batches.empty());
}
