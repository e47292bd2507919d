// The raw image's quad (odd-pixel edges, the uv rectangle, native size) and the vertex effects beside a
// graphic: shadow colours and offsets, the outline's five copies, the second texture coordinate, what
// marks the graphic dirty; and how the UI destroys the objects it made for itself.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Runtime/UI/UIVertex.h"
#include "Scripts/Engine/Canvas.h"
#include "Scripts/Engine/CanvasRenderer.h"
#include "Scripts/Engine/Material.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Engine/Texture2D.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/UI/CanvasRebuildRegistry.h"
#include "Scripts/UI/DestroyHelper.h"
#include "Scripts/UI/RawImage.h"
#include "Scripts/UI/VertexEffects.h"
#include "UITestSupport.h"

namespace RawImageTests
{
// A shadow that lets the test run single passes.
class PassShadow : public QuarnEngine::UI::Shadow
{
public:
    using Shadow::ApplyShadow;
};
} // namespace RawImageTests

// Registered because AShadowPassOutsideTheListChangesNothing adds this type as a component; the
// base named below matches the C++ base class.
SCRIPT_REGISTER_CLASS(RawImageTests::PassShadow, "QuarnEngine.UI.Tests.dll", "RawImageTests", "PassShadow")
{
    c.Base<QuarnEngine::UI::Shadow>();
}

namespace
{
namespace qe = QuarnEngine;
namespace ui = QuarnEngine::UI;
using scripting::Ref;

// Applies to positions and texture coordinates, which come out of float arithmetic; colours are
// bytes and are compared exactly.
constexpr float kRawImageTolerance = 1e-4f;

// Gives a test a canvas object to hang its images under. Drawn reads back what the native renderer
// received, so the tests check the finished mesh and not the script side's intermediate state.
class RawImageTest : public uitest::UISceneTest
{
protected:
    void SetUp() override
    {
        uitest::UISceneTest::SetUp();
        // Drains the rebuild queues, so that an element left queued by an earlier test is not
        // rebuilt in the middle of this one.
        ui::CanvasRebuildRegistry::PerformUpdate();
        canvasObject = Make("canvas");
        Add<qe::RectTransform>(canvasObject);
        Add<qe::Canvas>(canvasObject);
    }
    void TearDown() override
    {
        // Dropped before the base class tears down, so the fixture holds no reference to the
        // canvas object by then.
        canvasObject = nullptr;
        uitest::UISceneTest::TearDown();
    }

    // A raw image of the size with a centred pivot.
    Ref<ui::RawImage> MakeImage(float width, float height)
    {
        // The size is set before the graphic exists. With the centred pivot a width of 100 puts
        // the edges at x -50 and 50, which is where the expected corners below come from.
        auto gameObject = Make("image", canvasObject);
        Add<qe::RectTransform>(gameObject)->set_sizeDelta(qe::Vector2(width, height));
        Add<qe::CanvasRenderer>(gameObject);
        return Add<ui::RawImage>(gameObject);
    }
    // The drawn vertices after the next frame.
    std::vector<::UIVertex> Drawn(const Ref<ui::Graphic>& graphic)
    {
        // A queued graphic is rebuilt by the frame's will-render event, so a setter's effect
        // reaches the renderer only after this step. The vertices are copied out, which lets a
        // caller keep them while later frames rebuild the mesh.
        harness.StepFrame();
        const ::UI::CanvasRenderer& renderer = NativeRenderer(graphic);
        return std::vector<::UIVertex>(renderer.GetVertices(), renderer.GetVertices() + renderer.GetVertexCount());
    }

    Ref<qe::GameObject> canvasObject;
};

TEST_F(RawImageTest, TheQuadFollowsTheTexturesPixelsUnderTheUVRect)
{
    // The left edge is -50 in all cases, so a case states just the right edge and the two u
    // values.
    struct Case
    {
        const char* what;
        int32_t textureWidth;
        qe::Rect uvRect;
        float x1;     // the right edge
        float u0, u1; // the texture coordinates along x
    };
    // For the 63-pixel texture the right edge is (63 / 64 - 0.5) x 100 = 48.4375 instead of 50,
    // while u still runs from 0 to 1. A uv rectangle of no width folds the right edge onto the
    // left one at -50, yet four vertices are still drawn.
    const Case cases[] = {
        {"even texture", 64, qe::Rect(0.0f, 0.0f, 1.0f, 1.0f), 50.0f, 0.0f, 1.0f},
        {"odd texture: one texel short", 63, qe::Rect(0.0f, 0.0f, 1.0f, 1.0f), (63.0f / 64.0f - 0.5f) * 100.0f, 0.0f, 1.0f},
        {"right half", 64, qe::Rect(0.5f, 0.0f, 0.5f, 1.0f), 50.0f, 0.5f, 1.0f},
        {"nothing of the texture", 64, qe::Rect(0.5f, 0.0f, 0.0f, 1.0f), -50.0f, 0.5f, 0.5f},
    };
    // One image serves all the cases, so the loop also shows that a changed texture or uv
    // rectangle leads to a redraw.
    auto image = MakeImage(100.0f, 50.0f);
    image->SetColor(qe::Color(1.0f, 0.0f, 0.0f, 1.0f));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        image->SetTexture(qe::Texture2D::New(c.textureWidth, 64, qe::TextureFormat::RGBA32, false));
        image->SetUVRect(c.uvRect);
        const std::vector<::UIVertex> vertices = Drawn(image);
        ASSERT_EQ(vertices.size(), 4u);
        // Corner order is bottom left, top left, top right, bottom right. The texture height stays
        // 64 and the rectangle covers the full v range, so y is half the height of 50 either way.
        const float expected[4][4] = {{-50.0f, -25.0f, c.u0, 0.0f}, {-50.0f, 25.0f, c.u0, 1.0f}, {c.x1, 25.0f, c.u1, 1.0f}, {c.x1, -25.0f, c.u1, 0.0f}};
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_NEAR(vertices[i].position.x, expected[i][0], kRawImageTolerance) << i;
            EXPECT_NEAR(vertices[i].position.y, expected[i][1], kRawImageTolerance) << i;
            EXPECT_NEAR(vertices[i].uv0.x, expected[i][2], kRawImageTolerance) << i;
            EXPECT_NEAR(vertices[i].uv0.y, expected[i][3], kRawImageTolerance) << i;
            EXPECT_EQ(vertices[i].color.r, 255) << i;
            EXPECT_EQ(vertices[i].color.g, 0) << i;
        }
    }
    // After the loop the renderer holds the last case's texture; the two sides are compared by
    // object id.
    EXPECT_EQ(NativeRenderer(image).GetTexture(), image->GetTexture()->GetObjectId());
}

TEST_F(RawImageTest, NativeSizeIsTheTexturesPixelsUnderTheUVRect)
{
    auto image = MakeImage(100.0f, 50.0f);
    auto rect = image->GetRectTransform();
    // The anchors start apart on purpose: sizeDelta equals the rectangle's size only when the
    // anchors coincide, so MatchNativeSize has to bring them together for its result to be the
    // true size.
    rect->set_anchorMin(qe::Vector2(0.25f, 0.25f));
    rect->set_anchorMax(qe::Vector2(0.75f, 0.75f));
    image->SetTexture(qe::Texture2D::New(64, 63, qe::TextureFormat::RGBA32, false));
    image->SetUVRect(qe::Rect(0.5f, 0.0f, 0.5f, 0.5f));
    image->MatchNativeSize();
    // The maximum anchor moves onto the minimum one, not the other way round. The width is then 64
    // x 0.5 = 32.
    EXPECT_EQ(rect->get_anchorMax(), qe::Vector2(0.25f, 0.25f));
    // 63 x 0.5 = 31.5 rounds away from zero.
    EXPECT_EQ(rect->get_sizeDelta(), qe::Vector2(32.0f, 32.0f));
}

TEST_F(RawImageTest, OnlyRealChangesMarkTheImageDirty)
{
    auto image = MakeImage(100.0f, 50.0f);
    auto texture = qe::Texture2D::New(8, 8, qe::TextureFormat::RGBA32, false);
    image->SetTexture(texture);
    image->SetUVRect(qe::Rect(0.0f, 0.0f, 0.5f, 0.5f));
    // The frame empties the queue filled by the first assignments, so what Queued reports below
    // can come only from the repeated ones.
    harness.StepFrame();
    // The same texture object, and next a newly built rectangle with equal numbers: the rectangle
    // is compared by value.
    image->SetTexture(texture);
    image->SetUVRect(qe::Rect(0.0f, 0.0f, 0.5f, 0.5f));
    EXPECT_FALSE(Queued(image));

    // Going from a texture to none marks both the vertices and the material.
    image->SetTexture(nullptr);
    EXPECT_TRUE(image->verticesDirty());
    EXPECT_TRUE(image->materialDirty());
    harness.StepFrame();
    EXPECT_EQ(NativeRenderer(image).GetTexture(), qe::Texture2D::get_whiteTexture()->GetObjectId()) << "no texture draws white";
    // The frame above cleared both flags. A new uv rectangle changes only the mesh, so the
    // material flag has to stay down.
    image->SetUVRect(qe::Rect(0.0f, 0.0f, 1.0f, 1.0f));
    EXPECT_TRUE(image->verticesDirty());
    EXPECT_FALSE(image->materialDirty());
}

TEST_F(RawImageTest, EffectDistancesAreKeptWithinSixHundredUnits)
{
    auto image = MakeImage(10.0f, 10.0f);
    auto shadow = Add<ui::Shadow>(image->get_gameObject());
    // The limit works on each axis by itself: in the second case x is pulled from -601 to -600
    // while y keeps its 599.5.
    const struct
    {
        qe::Vector2 set, stored;
    } cases[] = {
        {qe::Vector2(1000.0f, -1000.0f), qe::Vector2(600.0f, -600.0f)},
        {qe::Vector2(-601.0f, 599.5f), qe::Vector2(-600.0f, 599.5f)},
        {qe::Vector2(3.0f, 4.0f), qe::Vector2(3.0f, 4.0f)},
    };
    for (const auto& c : cases)
    {
        shadow->SetEffectDistance(c.set);
        EXPECT_EQ(shadow->GetEffectDistance().x, c.stored.x);
        EXPECT_EQ(shadow->GetEffectDistance().y, c.stored.y);
    }
    // The loop left (3, 4) stored. Once this frame has emptied the queue, setting (3, 4) again
    // must leave it empty, while changing y alone to 5 must fill it.
    harness.StepFrame();
    shadow->SetEffectDistance(qe::Vector2(3.0f, 4.0f));
    EXPECT_FALSE(Queued(image)) << "the same distance marks nothing";
    shadow->SetEffectDistance(qe::Vector2(3.0f, 5.0f));
    EXPECT_TRUE(Queued(image));
}

TEST_F(RawImageTest, AShadowCopyDrawsFirstInTheEffectColourWithTheVertexAlphaApplied)
{
    auto image = MakeImage(10.0f, 10.0f);
    auto shadow = Add<ui::Shadow>(image->get_gameObject());
    // Blue, so a shadow vertex can be told from the white graphic by its red channel. The alpha is
    // written as a fraction of 255 so that it becomes exactly 128 as a byte.
    shadow->SetEffectColor(qe::Color(0.0f, 0.0f, 1.0f, 128.0f / 255.0f));
    shadow->SetEffectDistance(qe::Vector2(2.0f, -3.0f));
    // The last two cases share the image alpha and differ only in the flag: with it the two alphas
    // are multiplied, without it the shadow keeps its own 128.
    const struct
    {
        float imageAlpha;
        bool useGraphicAlpha;
        uint8_t shadowAlpha;
    } cases[] = {
        {1.0f, true, 128},
        {100.0f / 255.0f, true, 50}, // 128 x 100 / 255 = 50.2, truncated
        {100.0f / 255.0f, false, 128},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.shadowAlpha);
        image->SetColor(qe::Color(1.0f, 1.0f, 1.0f, c.imageAlpha));
        shadow->SetUseGraphicAlpha(c.useGraphicAlpha);
        const std::vector<::UIVertex> vertices = Drawn(image);
        // Four shadow vertices followed by the four of the graphic. Vertex i and vertex i + 4 are
        // the same corner, so their difference is the effect distance (2, -3).
        ASSERT_EQ(vertices.size(), 8u);
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_EQ(vertices[i].color.a, c.shadowAlpha) << i;
            EXPECT_EQ(vertices[i].color.b, 255) << i;
            EXPECT_EQ(vertices[i].color.r, 0) << i;
            EXPECT_NEAR(vertices[i].position.x, vertices[i + 4].position.x + 2.0f, kRawImageTolerance) << i;
            EXPECT_NEAR(vertices[i].position.y, vertices[i + 4].position.y - 3.0f, kRawImageTolerance) << i;
            EXPECT_EQ(vertices[i + 4].color.r, 255) << "the graphic itself follows, unchanged";
        }
    }

    // Disabling the effect redraws the graphic without it.
    shadow->set_enabled(false);
    // Switching the effect off has to queue the graphic by itself, since nothing on the image has
    // changed; the mesh then drops from eight vertices to four.
    EXPECT_TRUE(Queued(image));
    EXPECT_EQ(Drawn(image).size(), 4u);
}

TEST_F(RawImageTest, AShadowPassOutsideTheListChangesNothing)
{
    auto image = MakeImage(10.0f, 10.0f);
    auto shadow = Add<RawImageTests::PassShadow>(image->get_gameObject());
    // The pass is called directly on a list, with no frame or renderer between, so the range
    // arguments can be chosen freely.
    auto vertices = scripting::MakeRef<scripting::List<qe::UIVertex>>();
    for (int i = 0; i < 4; ++i)
        vertices->Add(qe::UIVertex::defaultVertex);
    const qe::Color32 black(0, 0, 0, 255);
    // The start is inclusive and the end exclusive, so 5 is one too far for four vertices. The
    // count checked after both calls shows that a bad range is refused before any copy has been
    // added.
    EXPECT_THROW(shadow->ApplyShadow(vertices, black, 0, 5, 1.0f, 1.0f), System::ArgumentOutOfRangeException);
    EXPECT_THROW(shadow->ApplyShadow(vertices, black, -1, 2, 1.0f, 1.0f), System::ArgumentOutOfRangeException);
    EXPECT_EQ(vertices->Count(), 4);
    // The range 2 to 4 covers entries 2 and 3. Two vertices are added, making six, and the entries
    // inside the range are themselves moved: entry 2 goes from x 0 to 1, while entry 1 lies
    // outside and stays.
    shadow->ApplyShadow(vertices, black, 2, 4, 1.0f, 1.0f);
    EXPECT_EQ(vertices->Count(), 6) << "only the range is copied";
    EXPECT_EQ(vertices->Items()[2].position.x, 1.0f);
    EXPECT_EQ(vertices->Items()[1].position.x, 0.0f);
}

TEST_F(RawImageTest, AnOutlineDrawsFourDiagonalCopiesThenTheGraphic)
{
    auto image = MakeImage(10.0f, 10.0f);
    auto outline = Add<ui::Outline>(image->get_gameObject());
    outline->SetEffectDistance(qe::Vector2(1.0f, 2.0f));
    const std::vector<::UIVertex> vertices = Drawn(image);
    // Five quads of four vertices: the copies fill 0 to 15 and the graphic itself 16 to 19.
    ASSERT_EQ(vertices.size(), 20u);
    // The copies come in this order, the sign of y changing faster than that of x. The distance
    // (1, 2) gives the pairs below.
    const float offsets[4][2] = {{1.0f, 2.0f}, {1.0f, -2.0f}, {-1.0f, 2.0f}, {-1.0f, -2.0f}};
    for (int copy = 0; copy < 4; ++copy)
    {
        for (int i = 0; i < 4; ++i)
        {
            const ::UIVertex& shifted = vertices[copy * 4 + i];
            const ::UIVertex& original = vertices[16 + i];
            EXPECT_NEAR(shifted.position.x - original.position.x, offsets[copy][0], kRawImageTolerance) << copy << "/" << i;
            EXPECT_NEAR(shifted.position.y - original.position.y, offsets[copy][1], kRawImageTolerance) << copy << "/" << i;
            // The image is opaque, so multiplying by its vertex alpha changes nothing: 127 x 255 /
            // 255 = 127.
            EXPECT_EQ(shifted.color.a, 127) << "half-transparent black by default";
        }
    }
    EXPECT_NEAR(vertices[16].position.x, -5.0f, kRawImageTolerance) << "the originals come last, unshifted";
    EXPECT_EQ(vertices[16].color.a, 255);
}

TEST_F(RawImageTest, PositionAsUV1SeesTheShadowCopiesOnlyWhenItComesAfterTheShadow)
{
    // Effects on one object run in the order in which they were added, so the two rounds differ
    // only in which component is added first.
    for (bool uvFirst : {false, true})
    {
        SCOPED_TRACE(uvFirst ? "position first" : "shadow first");
        auto image = MakeImage(10.0f, 10.0f);
        if (uvFirst)
            Add<ui::PositionAsUV1>(image->get_gameObject());
        Add<ui::Shadow>(image->get_gameObject())->SetEffectDistance(qe::Vector2(4.0f, 4.0f));
        if (!uvFirst)
            Add<ui::PositionAsUV1>(image->get_gameObject());
        const std::vector<::UIVertex> vertices = Drawn(image);
        ASSERT_EQ(vertices.size(), 8u);
        // Take the left edge at x -5, whose shadow is drawn at -1. With the shadow first, the
        // shadow vertex gets its own -1 as uv1.x. With the position first, uv1.x was already -5
        // when the shadow was made, and it stays -5 though the vertex moves.
        for (size_t i = 0; i < vertices.size(); ++i)
        {
            // A copy made after the coordinates were set keeps its original's.
            const ::UIVertex& source = uvFirst && i < 4 ? vertices[i + 4] : vertices[i];
            EXPECT_NEAR(vertices[i].uv1.x, source.position.x, kRawImageTolerance) << i;
            EXPECT_NEAR(vertices[i].uv1.y, source.position.y, kRawImageTolerance) << i;
        }
        // Removes this round's image at once, so the next round starts without it under the
        // canvas.
        qe::Object::DestroyImmediate(Ref<qe::Object>(image->get_gameObject()), false);
    }
}

TEST_F(RawImageTest, AnEffectWithoutAGraphicChangesNothingWhenSet)
{
    // The object has a rectangle but nothing that draws, so the effect finds no graphic to mark
    // dirty. The setters and the disabling below must get by without one and still store their
    // values.
    auto bare = Make("bare", canvasObject);
    Add<qe::RectTransform>(bare);
    auto shadow = Add<ui::Shadow>(bare);
    EXPECT_FALSE(shadow->GetGraphic());
    shadow->SetEffectColor(qe::Color(1.0f, 0.0f, 0.0f, 1.0f));
    shadow->SetEffectDistance(qe::Vector2(5.0f, 5.0f));
    shadow->SetUseGraphicAlpha(false);
    shadow->set_enabled(false);
    EXPECT_EQ(shadow->GetEffectDistance(), qe::Vector2(5.0f, 5.0f));
}

TEST_F(RawImageTest, TheUIsOwnObjectsAreDestroyedAsTheRunningModeAllows)
{
    struct Case
    {
        const char* what;
        bool editor;
        bool playing;
        bool now; // DestroyNow rather than Destroy
        bool goneAtOnce;
    };
    // DestroyNow acts at once in the editor, even while playing, and waits in the player. Destroy
    // waits while playing and acts at once when not playing.
    const Case cases[] = {
        {"player, now", false, true, true, false},
        {"editor, now", true, true, true, true},
        {"playing", false, true, false, false},
        {"not playing", true, false, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        harness.SetIsEditor(c.editor);
        harness.SetIsPlaying(c.playing);
        // A new material made from the default one, so that destroying it leaves the shared
        // default in place for other graphics.
        auto material = qe::Material::New(ui::Graphic::GetDefaultGraphicMaterial());
        if (c.now)
            ui::DestroyHelper::DestroyNow(Ref<qe::Object>(material));
        else
            ui::DestroyHelper::Destroy(Ref<qe::Object>(material));
        // The script reference stays set after destruction; OperatorBool tells whether the engine
        // object behind it still lives. After the frame below it is gone in every case, at once or
        // not.
        EXPECT_EQ(qe::Object::OperatorBool(Ref<qe::Object>(material)), !c.goneAtOnce);
        harness.StepFrame();
        EXPECT_FALSE(qe::Object::OperatorBool(Ref<qe::Object>(material)));
    }
    // Null is accepted by both and does nothing.
    ui::DestroyHelper::Destroy(nullptr);
    ui::DestroyHelper::DestroyNow(nullptr);

    // While playing a game object leaves its parent at once, before it is destroyed.
    harness.SetIsEditor(false);
    // The last case left the editor on and playing off, a mode in which Destroy acts at once and
    // the state between could not be seen.
    harness.SetIsPlaying(true);
    auto child = Make("child", canvasObject);
    ui::DestroyHelper::Destroy(Ref<qe::Object>(child));
    // For the rest of this frame the child still exists but has no parent, so code walking the
    // canvas's children no longer meets it.
    EXPECT_TRUE(qe::Object::OperatorBool(Ref<qe::Object>(child)));
    EXPECT_FALSE(child->get_transform()->get_parent());
    harness.StepFrame();
    EXPECT_FALSE(qe::Object::OperatorBool(Ref<qe::Object>(child)));
}
} // namespace
