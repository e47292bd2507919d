// The sprite asset: the quad it builds, its bounds and pivot, UV rectangles and coordinates, the
// script constructor's checks, its stored form and its release.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/ScriptRuntime/Exception.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Mesh/VertexData.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "SpriteTestSupport.h"

namespace
{
void SpriteExpectVector3(const Vector3f& actual, float x, float y, float z, const char* what)
{
    EXPECT_NEAR(actual.x, x, 1e-6f) << what;
    EXPECT_NEAR(actual.y, y, 1e-6f) << what;
    EXPECT_NEAR(actual.z, z, 1e-6f) << what;
}

// The tolerance is absolute. Near 100 neighbouring floats are about 7.6e-6 apart, so there 1e-6
// asks for the exact value, as in the uvTransform check.
void SpriteExpectVector4(const Vector4f& actual, float x, float y, float z, float w, const char* what)
{
    EXPECT_NEAR(actual.x, x, 1e-6f) << what;
    EXPECT_NEAR(actual.y, y, 1e-6f) << what;
    EXPECT_NEAR(actual.z, z, 1e-6f) << what;
    EXPECT_NEAR(actual.w, w, 1e-6f) << what;
}

// A sprite as files of node version 1 stored it: every vertex with its coordinate.
struct SpriteTestStoredRect
{
    Rectf rect{0.0f, 0.0f, 0.0f, 0.0f};
    // Gives the stored type name, so the type tree generated from the old layout says "Rectf" and
    // not the name of this struct.
    static const char* GetTypeString() { return "Rectf"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetFieldVersion(2);
        transfer.Transfer(rect.x, "x");
        transfer.Transfer(rect.y, "y");
        transfer.Transfer(rect.width, "width");
        transfer.Transfer(rect.height, "height");
    }
};

struct SpriteTestOldVertex
{
    Vector3f pos;
    Vector2f uv;
    static const char* GetTypeString() { return "SpriteVertex"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The position is followed by the coordinate and no field version is set, whereas the
        // current vertex has version 2 and stores the position alone.
        transfer.Transfer(pos, "pos");
        transfer.Transfer(uv, "uv");
    }
};

struct SpriteTestOldRenderData
{
    PPtr<Texture2D> texture;
    std::vector<SpriteTestOldVertex> vertices;
    std::vector<uint16_t> indices;
    SpriteTestStoredRect textureRect;
    Vector2f textureRectOffset{0.0f, 0.0f};
    uint32_t settingsRaw = 0;
    Vector4f uvTransform{1.0f, 0.0f, 1.0f, 0.0f};
    static const char* GetTypeString() { return "SpriteRenderData"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The order of these calls is the byte order of the stored form. A read by name matches
        // the quoted names, so a renamed field would no longer carry its value over.
        transfer.Transfer(texture, "texture");
        transfer.Transfer(vertices, "vertices");
        transfer.Transfer(indices, "indices");
        // Three 16-bit indices take 6 bytes, so the stream is padded before the fields that
        // follow.
        transfer.Align();
        transfer.Transfer(textureRect, "textureRect");
        transfer.Transfer(textureRectOffset, "textureRectOffset");
        transfer.Transfer(settingsRaw, "settingsRaw");
        transfer.Transfer(uvTransform, "uvTransform");
    }
};

class SpriteTestOldSprite
{
public:
    // Supplies the declaration of the Transfer template that is defined after the class.
    DECLARE_TRANSFER_PASSES()
    static const char* GetTypeString() { return "Sprite"; }
    std::string m_Name = "old";
    SpriteTestStoredRect m_Rect;
    Vector2f m_Offset{0.0f, 0.0f};
    Vector4f m_Border{0.0f, 0.0f, 0.0f, 0.0f};
    float m_PixelsToUnits = 100.0f;
    uint32_t m_Extrude = 0;
    SpriteTestOldRenderData m_RD;
};

template<class TransferFunction>
void SpriteTestOldSprite::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Name, "m_Name");
    // A name can have any length, here 3 characters, so padding follows it.
    transfer.Align();
    transfer.Transfer(m_Rect, "m_Rect");
    transfer.Transfer(m_Offset, "m_Offset");
    transfer.Transfer(m_Border, "m_Border");
    transfer.Transfer(m_PixelsToUnits, "m_PixelsToUnits");
    transfer.Transfer(m_Extrude, "m_Extrude");
    transfer.Transfer(m_RD, "m_RD");
    transfer.Align();
}
IMPLEMENT_TRANSFER_PASSES(SpriteTestOldSprite)

class SpriteTestListener : public MeshListener
{
public:
    void OnMeshBoundsChanged() override { ++boundsChanged; }
    void OnMeshDestroyed() override { ++destroyed; }
    int boundsChanged = 0;
    int destroyed = 0;
};

class SpriteTestFenceDevice : public RecordingTextureDevice
{
public:
    // Records the fence and returns at once, so a test can read which fences were asked for
    // without a GPU.
    void WaitOnCpuFence(uint32_t fence) override { waited.push_back(fence); }
    std::vector<uint32_t> waited;
};

// Comes straight from the class factory, with no Initialize or PostLoad call here. It serves as
// the target of reads and for values that the test passes to Initialize directly. The cast is
// unchecked and relies on the class ID.
Sprite* SpriteTestMakeEmpty() { return static_cast<Sprite*>(ProduceObject(ClassIDs::Sprite, 0, kMemBaseObject, kCreateObjectDefault)); }
}

TEST_F(SpriteTest, ACentredQuadCoversTheRectangleInUnits)
{
    Texture2D* texture = MakeTexture2D(64, 64, kTexFormatRGBA32, false);
    Sprite* sprite = MakeSprite(texture, Rectf(0, 0, 64, 64));
    ASSERT_NE(sprite, nullptr);
    const SpriteRenderData& data = sprite->GetRenderData();
    ASSERT_EQ(data.vertices.size(), 4u);
    // Top left, top right, bottom left, bottom right, each as x, y, u, v. 64 pixels at 100 per
    // unit are 0.64 units, so a centred quad reaches 0.32 to each side.
    const float expected[4][4] = {{-0.32f, 0.32f, 0, 1}, {0.32f, 0.32f, 1, 1}, {-0.32f, -0.32f, 0, 0}, {0.32f, -0.32f, 1, 0}};
    for (size_t i = 0; i < 4; ++i)
    {
        SpriteExpectVector3(data.vertices[i].pos, expected[i][0], expected[i][1], 0.0f, "position");
        EXPECT_NEAR(data.vertices[i].uv.x, expected[i][2], 1e-6f) << i;
        EXPECT_NEAR(data.vertices[i].uv.y, expected[i][3], 1e-6f) << i;
    }
    // Both triangles run clockwise with y up and share the diagonal between vertices 1 and 2.
    EXPECT_EQ(data.indices, (std::vector<uint16_t>{0, 1, 2, 2, 1, 3}));
    // Scale and offset for each axis, from units to texture pixels: -0.32 * 100 + 32 = 0 and 0.32
    // * 100 + 32 = 64. Divided by the texture size of 64 these give the coordinates 0 and 1.
    SpriteExpectVector4(data.uvTransform, 100, 32, 100, 32, "uvTransform");
    EXPECT_FALSE(data.uvDirty) << "post-load filled the coordinates";
    EXPECT_EQ(data.textureRect, Rectf(0, 0, 64, 64));
    EXPECT_EQ(sprite->GetTextureRef(), texture->GetInstanceID());
}

TEST_F(SpriteTest, ThePivotMovesOffsetBoundsAndPivotPixels)
{
    Texture2D* texture = MakeTexture2D(128, 128, kTexFormatRGBA32, false);
    struct Case
    {
        Rectf rect;
        Vector2f pivot;
        Vector2f offset;
        Vector3f centre;
        Vector2f pivotPixels;
    } cases[] = {
        {Rectf(0, 0, 64, 64), Vector2f(0, 0), Vector2f(-32, -32), Vector3f(0.32f, 0.32f, 0), Vector2f(0, 0)},
        {Rectf(0, 0, 64, 64), Vector2f(0.5f, 0.5f), Vector2f(0, 0), Vector3f(0, 0, 0), Vector2f(32, 32)},
        {Rectf(10, 20, 40, 20), Vector2f(1, 0.25f), Vector2f(20, -5), Vector3f(-0.2f, 0.05f, 0), Vector2f(40, 5)},
    };
    // The offset is (pivot - 0.5) * size in pixels, and the centre is its negative in units. For
    // the 40 x 20 rectangle with pivot (1, 0.25) that is (20, -5) and (-0.2, 0.05), with the pivot
    // at 1 * 40 and 0.25 * 20 pixels. The rectangle's position in the texture plays no part.
    for (const Case& c : cases)
    {
        Sprite* sprite = MakeSprite(texture, c.rect, c.pivot);
        EXPECT_NEAR(sprite->GetOffset().x, c.offset.x, 1e-5f);
        EXPECT_NEAR(sprite->GetOffset().y, c.offset.y, 1e-5f);
        const AABB bounds = sprite->GetBounds(0, 0);
        SpriteExpectVector3(bounds.center, c.centre.x, c.centre.y, c.centre.z, "centre");
        // Half the size in units, so width / 100 / 2. The depth of 0.1 does not depend on the
        // rectangle.
        SpriteExpectVector3(bounds.extent, c.rect.width / 200.0f, c.rect.height / 200.0f, 0.1f, "extent");
        EXPECT_NEAR(sprite->GetPivotPixels().x, c.pivotPixels.x, 1e-5f);
        EXPECT_NEAR(sprite->GetPivotPixels().y, c.pivotPixels.y, 1e-5f);
    }
}

TEST_F(SpriteTest, BoundsStayAProperBoxForANegativeSizeAndMoveByTheExtra)
{
    Sprite* sprite = MakeSprite(MakeTexture2D(64, 64, kTexFormatRGBA32, false), Rectf(0, 0, 64, 64));
    Sprite* flipped = SpriteTestMakeEmpty();
    // Calls Initialize directly, with no texture and a negative width. The extent must use the
    // size without its sign, 64 / 200 = 0.32, or the box would be inside out.
    flipped->Initialize(nullptr, Rectf(0, 0, -64, 32), Vector2f(0.5f, 0.5f), 100.0f, 0, 0, Vector4f(0, 0, 0, 0));
    const AABB box = flipped->GetBounds(0, 0);
    SpriteExpectVector3(box.extent, 0.32f, 0.16f, 0.1f, "extent of the flipped rectangle");
    // The two arguments are added to the centre, which is at the origin for this centred sprite.
    const AABB moved = sprite->GetBounds(1.0f, -2.0f);
    SpriteExpectVector3(moved.center, 1.0f, -2.0f, 0.0f, "moved centre");
}

TEST_F(SpriteTest, MeshTypeOneOnASmallRectangleBuildsTheQuadButKeepsTheTightBit)
{
    Texture2D* texture = MakeTexture2D(64, 64, kTexFormatRGBA32, false);
    // The last argument asks for mesh type 1. The bit checked below records that request, not the
    // shape that was built, so it is set although the mesh is a plain quad.
    Sprite* small = MakeSprite(texture, Rectf(0, 0, 16, 64), Vector2f(0.5f, 0.5f), 100.0f, 1, 1);
    EXPECT_EQ(small->GetRenderData().vertices.size(), 4u);
    EXPECT_EQ(small->GetRenderData().settingsRaw & kSpriteSettingTightMesh, kSpriteSettingTightMesh);

    // A later full-rectangle build clears the mesh bit and keeps the packing bits.
    small->GetRenderData().settingsRaw |= 0x3Fu;
    small->Initialize(texture, Rectf(0, 0, 16, 64), Vector2f(0.5f, 0.5f), 100.0f, 1, 0, Vector4f(0, 0, 0, 0));
    // Exact equality covers both halves: the tight bit, still set before the call, is gone, and
    // the six low bits are kept.
    EXPECT_EQ(small->GetRenderData().settingsRaw, 0x3Fu);
}

TEST_F(SpriteTest, TheScriptConstructorRefusesARectanglePastTheTexture)
{
    Texture2D* texture = MakeTexture2D(64, 32, kTexFormatRGBA32, false);
    // A null texture gives null and no exception, unlike a rectangle that does not fit.
    EXPECT_EQ(MakeSprite(nullptr, Rectf(0, 0, 4, 4)), nullptr);
    const struct
    {
        Rectf rect;
        const char* message;
    } cases[] = {
        {Rectf(1, 0, 64, 32), "Could not create sprite (1.000000, 0.000000, 64.000000, 32.000000) from a 64x32 texture."},
        {Rectf(0, 0.5f, 64, 32), "Could not create sprite (0.000000, 0.500000, 64.000000, 32.000000) from a 64x32 texture."},
    };
    // 1 + 64 = 65 passes the width of 64, and 0.5 + 32 = 32.5 passes the height of 32, so half a
    // pixel is already too much.
    for (const auto& c : cases)
    {
        // Caught by hand, because the text of the message is compared as well as the type.
        try
        {
            MakeSprite(texture, c.rect);
            ADD_FAILURE() << "no exception for " << c.message;
        }
        catch (const System::ArgumentException& exception)
        {
            EXPECT_EQ(exception.GetMessage(), c.message);
        }
    }
    EXPECT_NE(MakeSprite(texture, Rectf(0, 0, 64, 32)), nullptr) << "the whole texture fits";
}

TEST_F(SpriteTest, OnlyATightPackedSpriteHasNoTextureRectangle)
{
    Sprite* sprite = MakeSprite(MakeTexture2D(64, 64, kTexFormatRGBA32, false), Rectf(8, 4, 16, 16));
    for (uint32_t packing : {0u, 1u, 2u, 3u})
    {
        // Only the low two bits vary while 0x40 stays set, so the answer depends on them alone. Of
        // the values 0 to 3 only 1, with the first bit set and the second clear, is refused; 3 has
        // both set and still answers.
        sprite->GetRenderData().settingsRaw = packing | 0x40u;
        if (packing == 1u)
        {
            try
            {
                GetSpriteTextureRectForScript(*sprite);
                ADD_FAILURE() << "textureRect answered";
            }
            catch (const QuarnEngine::QuarnException& exception)
            {
                EXPECT_EQ(exception.GetMessage(), "Sprite is not rectangle-packed. TextureRect is invalid.");
            }
            try
            {
                GetSpriteTextureRectOffsetForScript(*sprite);
                ADD_FAILURE() << "textureRectOffset answered";
            }
            catch (const QuarnEngine::QuarnException& exception)
            {
                EXPECT_EQ(exception.GetMessage(), "Sprite is not rectangle-packed. TextureRectOffset is invalid.");
            }
            continue;
        }
        EXPECT_EQ(GetSpriteTextureRectForScript(*sprite), Rectf(8, 4, 16, 16)) << packing;
        EXPECT_EQ(GetSpriteTextureRectOffsetForScript(*sprite).x, 0.0f) << packing;
    }
}

TEST_F(SpriteTest, UvRectanglesFollowTheTextureRectAndBorders)
{
    Texture2D* texture = MakeTexture2D(64, 64, kTexFormatRGBA32, false);
    Sprite* sprite = MakeSprite(texture, Rectf(16, 8, 32, 32), Vector2f(0.5f, 0.5f), 100.0f, 1, 0, Vector4f(2, 3, 4, 5));
    // Left, bottom, right and top edges over the texture size: 16, 8, 16 + 32 = 48 and 8 + 32 =
    // 40, each divided by 64.
    SpriteExpectVector4(sprite->GetOuterUV(), 0.25f, 0.125f, 0.75f, 0.625f, "outer");
    // The border moves each edge inwards: 16 + 2, 8 + 3, 48 - 4 and 40 - 5.
    SpriteExpectVector4(sprite->GetInnerUV(), 18 / 64.0f, 11 / 64.0f, 44 / 64.0f, 35 / 64.0f, "inner");
    SpriteExpectVector4(sprite->GetPadding(), 0, 0, 0, 0, "padding of a full rectangle");
    // The minimum size is the sum of opposite borders, 2 + 4 across and 3 + 5 up.
    EXPECT_EQ(sprite->GetMinSize().x, 6.0f);
    EXPECT_EQ(sprite->GetMinSize().y, 8.0f);

    // A texture rectangle inside the sprite's rectangle leaves transparent margins.
    SpriteRenderData& data = sprite->GetRenderData();
    data.textureRect = Rectf(20, 10, 20, 24);
    data.textureRectOffset = Vector2f(4, 2);
    // The offset gives left and bottom, and the rest of the 32 x 32 rectangle gives right and top:
    // 32 - 20 - 4 = 8 and 32 - 24 - 2 = 6.
    SpriteExpectVector4(sprite->GetPadding(), 4, 2, 8, 6, "padding");
    // Padding and border cancel out, so trimming leaves the inner rectangle where it was: on the
    // left 20 - 4 + 2 = 18, on the right 40 + 8 - 4 = 44.
    SpriteExpectVector4(sprite->GetInnerUV(), 18 / 64.0f, 11 / 64.0f, 44 / 64.0f, 35 / 64.0f, "inner with padding");

    data.texture.SetInstanceID(0);
    SpriteExpectVector4(sprite->GetOuterUV(), 0, 0, 1, 1, "outer without texture");
    SpriteExpectVector4(sprite->GetInnerUV(), 0, 0, 1, 1, "inner without texture");
}

TEST_F(SpriteTest, VertexChannelsAddOnlyNormalAndTangentToTheFixedSet)
{
    // The result is 0x0D with the request's bits 0x02 and 0x80 added. A request of 0xFF gives 0x0D
    // | 0x82 = 0x8F, and 0x70 adds nothing.
    const struct
    {
        uint32_t requested;
        uint32_t expected;
    } cases[] = {{0x00, 0x0D}, {0xFF, 0x8F}, {0x02, 0x0F}, {0x80, 0x8D}, {0x70, 0x0D}};
    for (const auto& c : cases)
        EXPECT_EQ(Sprite::GetVertexChannels(c.requested), c.expected) << c.requested;
}

TEST_F(SpriteTest, StaleCoordinatesWaitForTheTextureAndFollowItsNewSize)
{
    Texture2D* texture = MakeTexture2D(64, 64, kTexFormatRGBA32, false);
    Sprite* sprite = MakeSprite(texture, Rectf(0, 0, 64, 64));
    SpriteRenderData& data = sprite->GetRenderData();

    // Without a texture the coordinates stay stale and untouched.
    data.texture.SetInstanceID(texture->GetInstanceID() - 1000);
    // The reference now names an ID that no texture answers to, so the refresh has no size to
    // divide by. It must keep the mark, or nothing would show that the coordinates still need
    // work.
    sprite->MarkUVsDirty();
    sprite->RefreshUVs(false);
    EXPECT_TRUE(sprite->AreUVsDirty());
    EXPECT_EQ(data.vertices[1].uv.x, 1.0f);

    // Once the texture resolves, a refresh fills them from its current size.
    data.texture.SetInstanceID(texture->GetInstanceID());
    ASSERT_TRUE(texture->ResetSizeAndFormat(128, 128, kTexFormatRGBA32, 0, 1));
    sprite->RefreshUVs(false);
    EXPECT_FALSE(sprite->AreUVsDirty());
    // The same 64 pixels across a 128-pixel texture: 64 / 128 = 0.5.
    EXPECT_NEAR(data.vertices[1].uv.x, 0.5f, 1e-6f);
    EXPECT_NEAR(data.vertices[0].uv.y, 0.5f, 1e-6f);
}

// A reload or quality change marks the coordinates stale; the rectangle queries read the texture's
// size themselves and leave them so, and the sprite's next post-load remakes them.
TEST_F(SpriteTest, ATextureReloadOrQualityChangeMarksCoordinatesStaleUntilThePostLoad)
{
    Texture2D* texture = MakeTexture2D(64, 64, kTexFormatRGBA32, false);
    Sprite* sprite = MakeSprite(texture, Rectf(0, 0, 64, 64));
    ASSERT_TRUE(texture->ResetSizeAndFormat(32, 32, kTexFormatRGBA32, 0, 1));
    ReloadAllTextures(true, true, false, true);
    EXPECT_TRUE(sprite->AreUVsDirty());
    EXPECT_NEAR(sprite->GetOuterUV().z, 2.0f, 1e-6f) << "64 pixels across a 32-pixel texture";
    EXPECT_TRUE(sprite->AreUVsDirty());
    EXPECT_NEAR(sprite->GetRenderData().vertices[1].uv.x, 1.0f, 1e-6f) << "made for the 64-pixel texture";
    // Up to here the stored coordinate, 64 / 64 = 1, disagrees with the rectangle query, 64 / 32 =
    // 2. The post-load brings the stored one to 2 as well.
    sprite->PostLoad(kPostLoadDefault);
    EXPECT_FALSE(sprite->AreUVsDirty());
    EXPECT_NEAR(sprite->GetRenderData().vertices[1].uv.x, 2.0f, 1e-6f);

    SetTextureQualityLevel(1, false);
    EXPECT_TRUE(sprite->AreUVsDirty());
    // The level is set outside the sprite and texture, so it is put to 0 and does not stay at 1
    // after this test.
    SetTextureQualityLevel(0, false);
}

TEST_F(SpriteTest, StoredFormKeepsPositionsOnlyAndReadsOldCoordinatesByName)
{
    Texture2D* texture = MakeTexture2D(64, 64, kTexFormatRGBA32, false);
    Sprite* source = MakeSprite(texture, Rectf(8, 4, 32, 16), Vector2f(0, 1), 50.0f, 3, 0, Vector4f(1, 2, 3, 4));
    source->GetRenderData().settingsRaw |= 0x24u;

    TypeTree tree;
    GenerateTypeTree(*source, tree);
    std::vector<std::string> fields;
    // Level 1 holds the direct children of the root. Comparing the whole list pins names, types
    // and order together.
    for (const TypeTreeNode& node : tree.GetNodes())
        if (node.m_Level == 1)
            fields.push_back(std::string(tree.GetString(node.m_Type)) + " " + tree.GetString(node.m_Name));
    EXPECT_EQ(fields, (std::vector<std::string>{"string m_Name", "Rectf m_Rect", "Vector2f m_Offset", "Vector4f m_Border",
                                                "float m_PixelsToUnits", "unsigned int m_Extrude", "SpriteRenderData m_RD"}));
    bool sawVertex = false;
    for (size_t i = 0; i < tree.GetNodes().size(); ++i)
    {
        const TypeTreeNode& node = tree.GetNodes()[i];
        if (std::string(tree.GetString(node.m_Type)) != "SpriteVertex")
            continue;
        sawVertex = true;
        EXPECT_EQ(node.m_Version, 2);
        ASSERT_LT(i + 1, tree.GetNodes().size());
        EXPECT_EQ(std::string(tree.GetString(tree.GetNodes()[i + 1].m_Name)), "pos");
        // The node is followed by pos and its three components, at i + 1 to i + 4. If i + 5
        // exists, it must not be deeper than the vertex, or the vertex would have a second child.
        EXPECT_TRUE(i + 5 >= tree.GetNodes().size() || tree.GetNodes()[i + 5].m_Level <= node.m_Level) << "no uv child";
    }
    // Without this the loop would pass on a tree that has no vertex node at all.
    EXPECT_TRUE(sawVertex);

    std::vector<uint8_t> bytes;
    ASSERT_TRUE(WriteObjectToVector(*source, bytes));
    Sprite* target = SpriteTestMakeEmpty();
    ASSERT_TRUE(ReadObjectFromVector(*target, bytes));
    EXPECT_EQ(target->GetRect(), Rectf(8, 4, 32, 16));
    EXPECT_EQ(target->GetPixelsToUnits(), 50.0f);
    EXPECT_EQ(target->GetExtrude(), 3u);
    EXPECT_EQ(target->GetBorder().w, 4.0f);
    // A reference, so the checks after PostLoad see the recomputed values.
    const SpriteRenderData& read = target->GetRenderData();
    EXPECT_EQ(read.settingsRaw, source->GetRenderData().settingsRaw);
    EXPECT_EQ(read.indices, source->GetRenderData().indices);
    ASSERT_EQ(read.vertices.size(), 4u);
    EXPECT_EQ(read.vertices[3].pos, source->GetRenderData().vertices[3].pos);
    EXPECT_TRUE(read.uvDirty) << "coordinates are recomputed after loading";
    target->PostLoad(kPostLoadFromFile);
    // Works because the stored texture reference leads back to the live texture, whose size the
    // recomputation needs.
    EXPECT_NEAR(read.vertices[3].uv.x, source->GetRenderData().vertices[3].uv.x, 1e-6f);

    // Version 1 vertices carried their coordinate, which a read by name takes over.
    SpriteTestOldSprite old;
    old.m_Rect.rect = Rectf(0, 0, 2, 2);
    old.m_RD.vertices = {{Vector3f(1, 2, 0), Vector2f(0.25f, 0.75f)}};
    old.m_RD.indices = {0, 0, 0};
    TypeTree oldTree;
    // The tree must be generated from the old object, since it is what tells the reader how the
    // old bytes are laid out.
    GenerateTypeTree(old, oldTree);
    std::vector<uint8_t> oldBytes;
    ASSERT_TRUE(WriteObjectToVector(old, oldBytes));
    Sprite* upgraded = SpriteTestMakeEmpty();
    ASSERT_TRUE(ReadObjectByNameFromVector(*upgraded, oldBytes, oldTree));
    ASSERT_EQ(upgraded->GetRenderData().vertices.size(), 1u);
    EXPECT_EQ(upgraded->GetRenderData().vertices[0].pos, Vector3f(1, 2, 0));
    // No post-load runs on this sprite, so the value is the one read from the bytes and not a
    // recomputed one.
    EXPECT_EQ(upgraded->GetRenderData().vertices[0].uv.x, 0.25f);
    EXPECT_EQ(upgraded->GetRenderData().vertices[0].uv.y, 0.75f);
    EXPECT_EQ(upgraded->GetRect(), Rectf(0, 0, 2, 2));
}

TEST_F(SpriteTest, ReleaseWaitsForTheRenderFenceAndTellsListeners)
{
    Sprite* sprite = MakeSprite(MakeTexture2D(8, 8, kTexFormatRGBA32, false), Rectf(0, 0, 8, 8));
    SpriteTestListener listener;
    sprite->GetListeners().Add(listener);
    sprite->SetRenderFence(17);
    SpriteTestFenceDevice fenceDevice;
    // The recording device is in place only while the sprite is destroyed. It is a local object,
    // so the fixture's device has to be set again before it goes out of scope.
    SetGfxDevice(&fenceDevice);
    DestroyObjectNow(sprite);
    SetGfxDevice(device.get());
    EXPECT_EQ(fenceDevice.waited, (std::vector<uint32_t>{17}));
    EXPECT_EQ(listener.destroyed, 1);
    // The release also unlinks the listener, so no link to the destroyed sprite is left when the
    // local listener ends.
    EXPECT_FALSE(listener.IsLinked());

    // Without a pending fence nothing waits.
    Sprite* idle = MakeSprite(MakeTexture2D(8, 8, kTexFormatRGBA32, false), Rectf(0, 0, 8, 8));
    SetGfxDevice(&fenceDevice);
    DestroyObjectNow(idle);
    SetGfxDevice(device.get());
    // The list still holds only the 17 from the first sprite.
    EXPECT_EQ(fenceDevice.waited.size(), 1u);
}
