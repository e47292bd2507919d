// The UI image on a real canvas with real sprites: its settings and their dirty marking, the quads of
// each build, the radial cuts, the sizes it reports, matching the sprite's size and the alpha hit test.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/Value.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Runtime/UI/UIVertex.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/Canvas.h"
#include "Scripts/Engine/CanvasRenderer.h"
#include "Scripts/Engine/DataUtility.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Engine/Sprite.h"
#include "Scripts/Engine/Texture2D.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/UI/CanvasRebuildRegistry.h"
#include "Scripts/UI/Image.h"
#include "Scripts/UI/LayoutUtility.h"
#include "Tools/SceneWriter/SceneWriter.h"
#include "UITestSupport.h"

namespace ImageTests
{
namespace
{
namespace qe = QuarnEngine;
namespace ui = QuarnEngine::UI;
using scripting::Ref;

// An absolute slack shared by positions in units and by texture coordinates. On a 64-texel texture
// one texel is about 0.0156, so a coordinate that is off by a whole texel still fails.
constexpr float kTolerance = 1e-3f;

// An expected rectangle. Two opposite corners are enough because the quads compared with it are
// axis-aligned; ExpectQuad expands them into the four emitted corners. Cut quads that are not
// rectangles need RadialCase instead.
struct Quad
{
    float x0, y0, x1, y1; // positions of the bottom-left and top-right corners
    float u0, v0, u1, v1; // their texture coordinates
};

// Tests look at an image in two ways. Fill asks it for its vertices at once, with the settings as
// they stand, while Queued and harness.StepFrame follow the rebuild queue that ends at the canvas
// renderer. A test that checks queuing must step a frame first, or an earlier change still counts.
class ImageTest : public uitest::UISceneTest
{
protected:
    // The base class sets up first. The registry is reached through statics rather than through
    // this fixture, so one update runs before the canvas exists and before a test looks at the
    // queue.
    void SetUp() override
    {
        uitest::UISceneTest::SetUp();
        ui::CanvasRebuildRegistry::PerformUpdate();
        canvasObject = Make("canvas");
        Add<qe::RectTransform>(canvasObject);
        canvas = Add<qe::Canvas>(canvasObject);
    }

    // An image of the size with its pivot at the lower-left corner, so local positions start at 0.
    Ref<ui::Image> MakeImage(float width, float height, qe::Vector2 pivot = qe::Vector2(0.0f, 0.0f))
    {
        // The rect gets its size and pivot before the image is added. Local positions run from
        // -pivot * size to (1 - pivot) * size: a width of 100 gives 0 to 100 with the default
        // pivot and -50 to 50 with a pivot of 0.5.
        auto gameObject = Make("image", canvasObject);
        auto rect = Add<qe::RectTransform>(gameObject);
        rect->set_sizeDelta(qe::Vector2(width, height));
        rect->set_pivot(pivot);
        Add<qe::CanvasRenderer>(gameObject);
        return Add<ui::Image>(gameObject);
    }
    // A texture of the size, opaque where the predicate holds and clear elsewhere.
    template<class Opaque>
    static Ref<qe::Texture2D> MakeTexture(int32_t width, int32_t height, Opaque opaque, bool readable = true)
    {
        auto texture = qe::Texture2D::New(width, height, qe::TextureFormat::RGBA32, false);
        auto colors = scripting::MakeRef<qe::ColorArray>(width * height);
        // Colours are stored row by row, so the pixel at x, y sits at y * width + x and the array
        // needs exactly width * height entries.
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
                (*colors)[y * width + x] = qe::Color(1.0f, 1.0f, 1.0f, opaque(x, y) ? 1.0f : 0.0f);
        texture->SetPixels(colors);
        // The second argument gives up script access to the pixels, hence the negation. It has to
        // come after SetPixels, which still writes them.
        texture->Apply(false, !readable);
        return texture;
    }
    static Ref<qe::Texture2D> MakeTexture(int32_t width, int32_t height)
    {
        return MakeTexture(width, height, [](int32_t, int32_t) { return true; });
    }
    // A sprite over part of the texture, drawn as a plain rectangle, at 100 pixels per unit unless told.
    static Ref<qe::Sprite> MakeSprite(const Ref<qe::Texture2D>& texture, qe::Rect rect, qe::Vector4 border = qe::Vector4(0, 0, 0, 0),
                                      float pixelsPerUnit = 100.0f)
    {
        // FullRect keeps the mesh equal to the rect, so no padding enters the expected positions.
        // The test of trimmed padding creates its own Tight sprite for that reason.
        auto sprite = qe::Sprite::Create(texture, rect, qe::Vector2(0.5f, 0.5f), pixelsPerUnit, 0, qe::SpriteMeshType::FullRect, border);
        // A fatal ASSERT cannot be used in a function that returns a value, so a failed creation
        // is reported here and the null sprite still goes back to the caller.
        EXPECT_TRUE(sprite);
        return sprite;
    }
    // The list is new on each call, so counts and indices start at 0 and results from before and
    // after a change can be compared without stepping a frame.
    static Ref<ui::Graphic::VertexList> Fill(const Ref<ui::Image>& image)
    {
        auto vertices = scripting::MakeRef<ui::Graphic::VertexList>();
        image->FillVertices(vertices);
        return vertices;
    }
    static int32_t QuadCount(const Ref<ui::Graphic::VertexList>& vertices)
    {
        // The division below would hide stray vertices, 6 of them counting as 1 quad, so the
        // remainder is checked first.
        EXPECT_EQ(vertices->Count() % 4, 0);
        return vertices->Count() / 4;
    }
    // The quad at the index is the axis-aligned rectangle given, corners in the emitted order.
    static void ExpectQuad(const Ref<ui::Graphic::VertexList>& vertices, int32_t index, const Quad& q, const std::string& what)
    {
        // Keeps the reads below within the list. A failure leaves this helper only; the calling
        // test goes on with its next line.
        ASSERT_LE((index + 1) * 4, vertices->Count()) << what;
        // The emitted order is bottom-left, top-left, top-right, bottom-right. Corners 0 and 2 are
        // therefore opposite each other and together fix the rectangle.
        const float expected[4][4] = {{q.x0, q.y0, q.u0, q.v0}, {q.x0, q.y1, q.u0, q.v1}, {q.x1, q.y1, q.u1, q.v1}, {q.x1, q.y0, q.u1, q.v0}};
        for (int32_t i = 0; i < 4; ++i)
        {
            const qe::UIVertex& vertex = (*vertices)[index * 4 + i];
            EXPECT_NEAR(vertex.position.x, expected[i][0], kTolerance) << what << ", corner " << i;
            EXPECT_NEAR(vertex.position.y, expected[i][1], kTolerance) << what << ", corner " << i;
            EXPECT_NEAR(vertex.uv0.x, expected[i][2], kTolerance) << what << ", corner " << i;
            EXPECT_NEAR(vertex.uv0.y, expected[i][3], kTolerance) << what << ", corner " << i;
        }
    }
    // The queue holds canvas elements, so the graphic is converted before the lookup. True means
    // that a rebuild is still waiting; a stepped frame clears it.
    static bool Queued(const Ref<ui::Graphic>& graphic)
    {
        return ui::CanvasRebuildRegistry::instance().GraphicQueue().Contains(Ref<ui::CanvasElement>(graphic));
    }
    // Where the image's point (relative to its lower-left corner) is on the overlay canvas's screen.
    static qe::Vector2 ScreenPointOf(const Ref<ui::Image>& image, float x, float y)
    {
        // On an overlay canvas world units are screen pixels, so dropping z gives the screen point
        // and the hit tests can pass a null camera. TransformPoint measures from the pivot, which
        // is the lower-left corner only for images made with the default pivot.
        const qe::Vector3 world = image->get_transform()->TransformPoint(qe::Vector3(x, y, 0.0f));
        return qe::Vector2(world.x, world.y);
    }

    // Parent of the images that MakeImage creates.
    Ref<qe::GameObject> canvasObject;
    // Kept so that tests can change the reference pixels per unit, which scales sprite pixels to
    // canvas units.
    Ref<qe::Canvas> canvas;
};

// Each check of the queue starts from an empty one, so a positive answer can only come from the
// setter just called.
TEST_F(ImageTest, SettersStoreOnlyChangesAndClampOrResetWhatTheyMust)
{
    auto image = MakeImage(100.0f, 100.0f);
    // Creating the image queues it as well. Without this step the later positive checks would pass
    // whatever the setters did.
    harness.StepFrame();
    ASSERT_FALSE(Queued(image));

    image->SetFillAmount(1.5f);
    EXPECT_EQ(image->GetFillAmount(), 1.0f);
    EXPECT_FALSE(Queued(image)) << "1.5 clamps to the 1 already stored: no change";
    image->SetFillAmount(-2.0f);
    EXPECT_EQ(image->GetFillAmount(), 0.0f);
    EXPECT_TRUE(Queued(image));
    harness.StepFrame();

    image->SetFillOrigin(2);
    harness.StepFrame();
    // A fresh image already uses Radial360, so this repeats the stored method: nothing is queued
    // and origin 2 survives.
    image->SetFillMethod(qe::UI::FillMethod::Radial360);
    EXPECT_EQ(image->GetFillOrigin(), 2) << "the current method leaves the origin alone";
    EXPECT_FALSE(Queued(image));
    image->SetFillMethod(qe::UI::FillMethod::Radial90);
    EXPECT_EQ(image->GetFillOrigin(), 0) << "a new method starts from origin 0";
    EXPECT_TRUE(Queued(image));
    harness.StepFrame();

    image->SetAlphaHitThreshold(0.5f);
    EXPECT_EQ(image->GetAlphaHitThreshold(), 0.5f);
    EXPECT_FALSE(Queued(image)) << "the hit threshold does not change the look";

    // Every setter that changes the look queues the image only for a real change.
    const struct
    {
        const char* what;
        void (*same)(ui::Image&);
        void (*change)(ui::Image&);
    } setters[] = {
        {"type", [](ui::Image& i) { i.SetImageType(qe::UI::ImageType::Simple); }, [](ui::Image& i) { i.SetImageType(qe::UI::ImageType::Tiled); }},
        {"preserve aspect", [](ui::Image& i) { i.SetPreserveAspect(false); }, [](ui::Image& i) { i.SetPreserveAspect(true); }},
        {"fill centre", [](ui::Image& i) { i.SetFillCenter(true); }, [](ui::Image& i) { i.SetFillCenter(false); }},
        {"clockwise", [](ui::Image& i) { i.SetFillClockwise(true); }, [](ui::Image& i) { i.SetFillClockwise(false); }},
        {"origin", [](ui::Image& i) { i.SetFillOrigin(0); }, [](ui::Image& i) { i.SetFillOrigin(7); }},
    };
    for (const auto& setter : setters)
    {
        // Each "same" call passes the value currently stored, which for the first four rows is the
        // default of a fresh image. The origin row relies on the switch to Radial90 above, which
        // put the origin back to 0.
        setter.same(*image);
        EXPECT_FALSE(Queued(image)) << setter.what;
        setter.change(*image);
        EXPECT_TRUE(Queued(image)) << setter.what;
        // Empties the queue for the next row; otherwise its "same" check would see this row's
        // change.
        harness.StepFrame();
    }
}

// Both sprites share one 64 x 64 texture, so the main texture cannot tell them apart. The texture
// coordinates can: the own sprite covers 0 to 32 of 64, which is 0 to 0.5, and the override covers
// 0.5 to 1.
TEST_F(ImageTest, TheOverrideSpriteIsShownWhileItIsAlive)
{
    auto image = MakeImage(100.0f, 100.0f);
    auto texture = MakeTexture(64, 64);
    auto own = MakeSprite(texture, qe::Rect(0, 0, 32, 32));
    auto swapped = MakeSprite(texture, qe::Rect(32, 32, 32, 32));
    EXPECT_FALSE(image->GetActiveSprite());
    EXPECT_EQ(image->GetMainTexture().Get(), qe::Texture2D::get_whiteTexture().Get()) << "no sprite draws the white texture";

    image->SetSprite(own);
    harness.StepFrame();
    // Setting the sprite already held is no change, just as with the plain settings.
    image->SetSprite(own);
    EXPECT_FALSE(Queued(image));
    image->SetOverrideSprite(swapped);
    EXPECT_TRUE(Queued(image));
    EXPECT_EQ(image->GetActiveSprite().Get(), swapped.Get());
    EXPECT_EQ(image->GetMainTexture().Get(), texture.Get());
    ExpectQuad(Fill(image), 0, {0, 0, 100, 100, 0.5f, 0.5f, 1, 1}, "the override's texture area");

    // No setter runs between the destruction and the next check, and the local reference still
    // exists. The image therefore has to judge whether the override is alive when it is asked, not
    // when it was set.
    qe::Object::DestroyImmediate(swapped);
    EXPECT_EQ(image->GetActiveSprite().Get(), own.Get()) << "a destroyed override counts as none";
    ExpectQuad(Fill(image), 0, {0, 0, 100, 100, 0, 0, 0.5f, 0.5f}, "the own sprite's texture area");
}

TEST_F(ImageTest, SimpleImagesDrawTheSpriteOverTheRectOrAtItsAspectRatio)
{
    auto image = MakeImage(100.0f, 100.0f, qe::Vector2(0.5f, 0.5f));
    auto vertices = Fill(image);
    ASSERT_EQ(QuadCount(vertices), 1);
    ExpectQuad(vertices, 0, {-50, -50, 50, 50, 0, 0, 1, 1}, "without a sprite, the graphic's own quad");

    // The sprite covers a quarter of the texture, 64 of 128 by 32 of 64, so both coordinates end
    // at 0.5.
    image->SetSprite(MakeSprite(MakeTexture(128, 64), qe::Rect(0, 0, 64, 32)));
    // The channels lie outside 0 to 1 on purpose: 2 is limited to 255 and -1 to 0, while 0.5 * 255
    // = 127.5 loses its fraction and gives 127, where rounding would give 128.
    image->SetColor(qe::Color(2.0f, 0.5f, -1.0f, 1.0f));
    vertices = Fill(image);
    ASSERT_EQ(QuadCount(vertices), 1);
    ExpectQuad(vertices, 0, {-50, -50, 50, 50, 0, 0, 0.5f, 0.5f}, "stretched");
    EXPECT_EQ((*vertices)[0].color.r, 255);
    EXPECT_EQ((*vertices)[0].color.g, 127) << "channels are truncated";
    EXPECT_EQ((*vertices)[0].color.b, 0);
    EXPECT_EQ((*vertices)[0].position.z, 0.0f);

    // A 2:1 sprite in a square keeps its ratio, centred on the pivot; with the pivot at the top it
    // hangs from the top edge.
    image->SetPreserveAspect(true);
    // The width of 100 is the limit, so the height becomes 100 / 2 = 50 and lies 25 on each side
    // of the pivot.
    ExpectQuad(Fill(image), 0, {-50, -25, 50, 25, 0, 0, 0.5f, 0.5f}, "aspect kept around the centre");
    image->GetRectTransform()->set_pivot(qe::Vector2(0.5f, 1.0f));
    // With the pivot at the top the rect runs from -100 to 0 in y, and the 50 units of height end
    // at the pivot.
    ExpectQuad(Fill(image), 0, {-50, -50, 50, 0, 0, 0, 0.5f, 0.5f}, "aspect kept under the top edge");
    // At 200 x 40 the rect is wider than 2:1, so now the height is the limit: 40 * 2 = 80 units of
    // width, starting at the left pivot.
    image->GetRectTransform()->set_sizeDelta(qe::Vector2(200.0f, 40.0f));
    image->GetRectTransform()->set_pivot(qe::Vector2(0.0f, 0.0f));
    ExpectQuad(Fill(image), 0, {0, 0, 80, 40, 0, 0, 0.5f, 0.5f}, "a wide rect narrows from the left pivot");
}

TEST_F(ImageTest, ASpriteThatRoundsToNoPixelsDrawsOverTheWholeRect)
{
    auto image = MakeImage(40.0f, 20.0f);
    // A width of 0.4 pixels rounds to 0. Dividing by that width, for the padding or for the aspect
    // ratio, would put infinity or NaN into the vertices.
    image->SetSprite(MakeSprite(MakeTexture(8, 8), qe::Rect(0, 0, 0.4f, 8)));
    // With the aspect kept, only finite numbers are required; the exact rectangle is checked below
    // for the stretched case alone.
    for (bool preserve : {false, true})
    {
        image->SetPreserveAspect(preserve);
        const qe::Vector4 d = image->ComputeDrawRect(preserve);
        EXPECT_TRUE(std::isfinite(d.x) && std::isfinite(d.y) && std::isfinite(d.z) && std::isfinite(d.w)) << "preserve " << preserve;
        auto vertices = Fill(image);
        ASSERT_EQ(QuadCount(vertices), 1);
        for (const qe::UIVertex& vertex : vertices->Items())
            EXPECT_TRUE(std::isfinite(vertex.position.x) && std::isfinite(vertex.position.y)) << "preserve " << preserve;
    }
    const qe::Vector4 d = image->ComputeDrawRect(false);
    EXPECT_NEAR(d.x, 0.0f, kTolerance);
    EXPECT_NEAR(d.y, 0.0f, kTolerance);
    EXPECT_NEAR(d.z, 40.0f, kTolerance);
    EXPECT_NEAR(d.w, 20.0f, kTolerance);
}

TEST_F(ImageTest, TheDrawRectLeavesOutTheTrimmedPaddingOfATightSprite)
{
    // Opaque only in the middle 16 x 16 of 32 x 32: a tight mesh trims the clear margin away.
    auto texture = MakeTexture(32, 32, [](int32_t x, int32_t y) { return x >= 8 && x < 24 && y >= 8 && y < 24; });
    // MakeSprite cannot be used here, because its FullRect mesh keeps the clear margin.
    auto sprite = qe::Sprite::Create(texture, qe::Rect(0, 0, 32, 32), qe::Vector2(0.5f, 0.5f), 100.0f, 0, qe::SpriteMeshType::Tight);
    ASSERT_TRUE(sprite);
    // Padding is in sprite pixels: x left, y bottom, z right and w top. The expected values use
    // what the mesh really trimmed, since a tight outline need not follow the opaque pixels
    // exactly.
    const qe::Vector4 padding = qe::Sprites::DataUtility::GetPadding(sprite);
    // With no padding the formulas below would describe the whole rect, and the test would pass
    // without having tested any trimming.
    ASSERT_GT(padding.x, 0.0f) << "the tight mesh trimmed nothing";
    auto image = MakeImage(64.0f, 64.0f);
    image->SetSprite(sprite);
    const qe::Vector4 d = image->ComputeDrawRect(false);
    // Padding scales with the rect. If 8 of the 32 pixels were trimmed on each side, the drawing
    // would run from 64 * 8 / 32 = 16 to 64 * 24 / 32 = 48.
    EXPECT_NEAR(d.x, 64.0f * padding.x / 32.0f, kTolerance);
    EXPECT_NEAR(d.y, 64.0f * padding.y / 32.0f, kTolerance);
    EXPECT_NEAR(d.z, 64.0f * (32.0f - padding.z) / 32.0f, kTolerance);
    EXPECT_NEAR(d.w, 64.0f * (32.0f - padding.w) / 32.0f, kTolerance);
}

// Each axis is handled alone: when its two borders add up to more than the rect, both are scaled
// by size / sum. In the first case that is 12 / 20 = 0.6, so 10 becomes 6 horizontally while the
// vertical borders stay at 10.
TEST_F(ImageTest, BordersShrinkTogetherOnlyWhenTheyDoNotFit)
{
    const struct
    {
        // Left, bottom, right, top, so x pairs with z and y pairs with w. In the second case 30 +
        // 10 shares a height of 20, which halves them to 15 and 5.
        qe::Vector4 border;
        qe::Rect rect;
        qe::Vector4 expected;
    } cases[] = {
        {{10, 10, 10, 10}, {0, 0, 12, 100}, {6, 10, 6, 10}},   // only the horizontal pair is too wide
        {{10, 30, 10, 10}, {0, 0, 100, 20}, {10, 15, 10, 5}},  // the vertical pair keeps its proportion
        {{10, 10, 10, 10}, {0, 0, 20, 20}, {10, 10, 10, 10}},  // an exact fit stays
        {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},            // no border, no division
        {{5, 5, 5, 5}, {0, 0, 0, 0}, {0, 0, 0, 0}},            // an empty rect leaves no border
    };
    for (const auto& c : cases)
    {
        const qe::Vector4 adjusted = ui::Image::AdjustBorders(c.border, c.rect);
        // A NaN from 0 / 0 fails these comparisons too, so the two empty rects also prove that no
        // such division takes place.
        EXPECT_NEAR(adjusted.x, c.expected.x, kTolerance);
        EXPECT_NEAR(adjusted.y, c.expected.y, kTolerance);
        EXPECT_NEAR(adjusted.z, c.expected.z, kTolerance);
        EXPECT_NEAR(adjusted.w, c.expected.w, kTolerance);
    }
}

TEST_F(ImageTest, SlicedImagesScaleTheirBordersToTheRectAndCanLeaveOutTheCentre)
{
    // 100 pixels per unit on a canvas of 100: one sprite pixel per unit.
    auto texture = MakeTexture(60, 30);
    // The sprite is the left half of the texture, so its right edge lies at 30 of the stored width
    // and not at 1.
    auto sprite = MakeSprite(texture, qe::Rect(0, 0, 30, 30), qe::Vector4(10, 10, 10, 10));
    auto image = MakeImage(12.0f, 100.0f);
    image->SetSprite(sprite);
    image->SetImageType(qe::UI::ImageType::Sliced);
    // The positions below take one sprite pixel as one unit, so a different scale stops the test
    // here.
    ASSERT_FLOAT_EQ(image->GetPixelsPerUnit(), 1.0f);

    auto vertices = Fill(image);
    // The middle column is 0 units wide, from 6 to 6, and still gives its three quads. The count
    // depends on the grid, not on the size of a cell.
    ASSERT_EQ(QuadCount(vertices), 9);
    // Column by column, bottom to top; the borders of 10 + 10 share the 12 units: 6 each.
    const float xs[4] = {0, 6, 6, 12};
    const float ys[4] = {0, 10, 90, 100};
    // The 60 x 30 texture is stored at 64 x 32.
    const float us[4] = {0, 10.0f / 64, 20.0f / 64, 30.0f / 64};
    const float vs[4] = {0, 10.0f / 32, 20.0f / 32, 30.0f / 32};
    int32_t quad = 0;
    for (int32_t x = 0; x < 3; ++x)
        for (int32_t y = 0; y < 3; ++y, ++quad)
            ExpectQuad(vertices, quad, {xs[x], ys[y], xs[x + 1], ys[y + 1], us[x], vs[y], us[x + 1], vs[y + 1]},
                       "cell " + std::to_string(x) + "," + std::to_string(y));

    // Without the centre the canvas renderer gets the eight outer cells.
    image->SetFillCenter(false);
    // The frame runs the queued rebuild, which hands the mesh to the canvas renderer. This part
    // checks what arrives there and not what Fill returns.
    harness.StepFrame();
    // The script component wraps a native renderer of the same name in another namespace; the
    // cached pointer leads to the native one, which holds the vertices.
    const auto& renderer = *static_cast<::UI::CanvasRenderer*>(GetWrapperCachedPtr(image->GetCanvasRenderer().Get()));
    ASSERT_EQ(renderer.GetVertexCount(), 32);
    int32_t vertex = 0;
    for (int32_t x = 0; x < 3; ++x)
        for (int32_t y = 0; y < 3; ++y)
        {
            // The centre is left out without a gap, so the running vertex index must not advance
            // for it. The cells after it move up by 4 vertices.
            if (x == 1 && y == 1)
                continue;
            // Corners 0 and 2, bottom-left and top-right, are enough to place the cell.
            const ::UIVertex& first = renderer.GetVertices()[vertex];
            const ::UIVertex& third = renderer.GetVertices()[vertex + 2];
            EXPECT_TRUE(first.position.x == xs[x] && first.position.y == ys[y] && third.position.x == xs[x + 1] && third.position.y == ys[y + 1])
                << "cell " << x << "," << y << " at vertex " << vertex;
            vertex += 4;
        }

    // A sprite without a border draws as a simple image, its aspect not kept.
    image->SetSprite(MakeSprite(texture, qe::Rect(0, 0, 60, 30)));
    image->SetPreserveAspect(true);
    vertices = Fill(image);
    ASSERT_EQ(QuadCount(vertices), 1);
    ExpectQuad(vertices, 0, {0, 0, 12, 100, 0, 0, 60.0f / 64, 30.0f / 32}, "borderless sliced");
}

TEST_F(ImageTest, TiledImagesRepeatTheCentreAndStretchTheBorderAlongTheEdges)
{
    // The borders leave a centre of 10 x 10 pixels, which is the tile. On a 45 x 30 image the
    // region to fill runs from 10 to 35 and from 10 to 20, which makes 2.5 columns and one row.
    auto sprite = MakeSprite(MakeTexture(30, 30), qe::Rect(0, 0, 30, 30), qe::Vector4(10, 10, 10, 10));
    auto image = MakeImage(45.0f, 30.0f);
    image->SetSprite(sprite);
    image->SetImageType(qe::UI::ImageType::Tiled);

    auto vertices = Fill(image);
    // Centre: three tiles of 10 over 10..35, the last cut in half; then the left and right edge of
    // the one row, the bottom and top edge of each column, and the four corners.
    ASSERT_EQ(QuadCount(vertices), 3 + 2 + 6 + 4);
    // The 30 x 30 texture is stored at 32 x 32: the border lines are at 10, 20 and 30 of 32.
    const float near = 10.0f / 32, far = 20.0f / 32, edge = 30.0f / 32, cut = near + (far - near) * 0.5f;
    ExpectQuad(vertices, 0, {10, 10, 20, 20, near, near, far, far}, "first tile");
    // Half a tile fits, so the right coordinate stops half-way between the border lines. Squeezing
    // the whole tile into 5 units would distort it.
    ExpectQuad(vertices, 2, {30, 10, 35, 20, near, near, cut, far}, "cut tile");
    ExpectQuad(vertices, 3, {0, 10, 10, 20, 0, near, near, far}, "left edge");
    ExpectQuad(vertices, 4, {35, 10, 45, 20, far, near, edge, far}, "right edge");
    // Quads 0 to 2 are tiles, 3 and 4 the row's edges, and 5 to 10 the bottom and top edge of the
    // columns in turn, which makes 9 the bottom edge of the third column. The corners follow as 11
    // to 14.
    ExpectQuad(vertices, 9, {30, 0, 35, 10, near, 0, cut, near}, "bottom edge of the cut column");
    ExpectQuad(vertices, 14, {35, 20, 45, 30, far, far, edge, edge}, "top-right corner");

    image->SetFillCenter(false);
    // Only the three tiles go. The edges are still cut into one piece per row and column, as if
    // the centre were there.
    EXPECT_EQ(QuadCount(Fill(image)), 2 + 6 + 4);
}

TEST_F(ImageTest, TiledImagesHoldAtMostAHundredTilesPerAxis)
{
    // A 4-unit tile over a region 1600 wide would need 400 columns: both tile sizes become the
    // region's size over 100, so the 200 units of height hold 100 rows of 2.
    auto image = MakeImage(1600.0f, 200.0f);
    image->SetSprite(MakeSprite(MakeTexture(4, 4), qe::Rect(0, 0, 4, 4)));
    image->SetImageType(qe::UI::ImageType::Tiled);
    auto vertices = Fill(image);
    // The height alone would need just 200 / 4 = 50 rows. It gets 100 because one axis over the
    // limit changes the tile size of both.
    EXPECT_EQ(QuadCount(vertices), 100 * 100);
    // Each tile still shows the whole sprite, stretched to 1600 / 100 = 16 by 200 / 100 = 2 units.
    ExpectQuad(vertices, 0, {0, 0, 16, 2, 0, 0, 1, 1}, "first tile");
}

TEST_F(ImageTest, ATiledWalkEndsWhereATileNoLongerMovesThePosition)
{
    // One sprite pixel is a million units: the borders start ten million units in, and the limit of
    // 100 tiles across makes the rows 0.02 high, less than a float step at that height.
    canvas->set_referencePixelsPerUnit(1.0e8f);
    // Between the borders lie 2.0e9 by 2 units. Tiles of 1.0e7 would need 200 columns, so the
    // limit applies and the rows become 2 / 100 = 0.02 high. Near 1.0e7 neighbouring floats are 1
    // apart, so adding 0.02 gives the same number again and a walk that waits to reach the end
    // would never finish.
    auto image = MakeImage(2.02e9f, 2.0e7f + 2.0f);
    image->SetSprite(MakeSprite(MakeTexture(30, 30), qe::Rect(0, 0, 30, 30), qe::Vector4(10, 10, 10, 10)));
    image->SetImageType(qe::UI::ImageType::Tiled);
    auto vertices = Fill(image);
    // More than the four corners, so the walk must give up after drawing something rather than
    // before.
    EXPECT_GT(QuadCount(vertices), 4);
    // The bound has 101 columns, not 100, because rounding at this size may leave a sliver for one
    // more.
    EXPECT_LE(QuadCount(vertices), 101 + 2 + 2 * 101 + 4) << "one row of tiles, its two edges, each column's two edges and the corners";
}

// The quad a radial cut leaves, as its four corners.
struct RadialCase
{
    const char* what;
    qe::UI::FillMethod method;
    // The share of the method's own full sweep: 0.5 is 45 degrees for Radial90, and 0.25 is 90
    // degrees for Radial360.
    float amount;
    bool clockwise;
    // Its meaning depends on the method: 0 is the left side for Horizontal, the bottom for
    // Vertical, Radial180 and Radial360, and the bottom-left corner for Radial90.
    int32_t origin;
    std::vector<std::vector<float>> quads; // each: x, y of the four corners in emitted order
};

TEST_F(ImageTest, FilledImagesCutTheQuadByMethodOriginAndAmount)
{
    auto image = MakeImage(100.0f, 100.0f);
    image->SetSprite(MakeSprite(MakeTexture(64, 64), qe::Rect(0, 0, 64, 64)));
    image->SetImageType(qe::UI::ImageType::Filled);

    // The radial sweeps turn about the origin's point or the centre. A clockwise quarter of
    // Radial360 from the bottom covers the lower-left square, and the anticlockwise one the
    // lower-right. Parts the sweep does not reach give no quad at all, which is why one quad is
    // left in these cases.
    const RadialCase cases[] = {
        {"horizontal from the left", qe::UI::FillMethod::Horizontal, 0.25f, true, 0, {{0, 0, 0, 100, 25, 100, 25, 0}}},
        {"horizontal from the right", qe::UI::FillMethod::Horizontal, 0.25f, true, 1, {{75, 0, 75, 100, 100, 100, 100, 0}}},
        {"vertical from the bottom", qe::UI::FillMethod::Vertical, 0.4f, true, 0, {{0, 0, 0, 40, 100, 40, 100, 0}}},
        {"vertical from the top", qe::UI::FillMethod::Vertical, 0.4f, true, 1, {{0, 60, 0, 100, 100, 100, 100, 60}}},
        // Half a quarter turn round the bottom-left corner: the bottom-right corner moves onto the
        // top-right one, leaving the triangle above the diagonal.
        {"radial 90 half", qe::UI::FillMethod::Radial90, 0.5f, true, 0, {{0, 0, 0, 100, 100, 100, 100, 100}}},
        {"radial 90 full", qe::UI::FillMethod::Radial90, 1.0f, true, 0, {{0, 0, 0, 100, 100, 100, 100, 0}}},
        {"radial 180 half from the bottom", qe::UI::FillMethod::Radial180, 0.5f, true, 0, {{0, 0, 0, 100, 50, 100, 50, 0}}},
        {"radial 360 quarter from the bottom", qe::UI::FillMethod::Radial360, 0.25f, true, 0, {{0, 0, 0, 50, 50, 50, 50, 0}}},
        {"radial 360 quarter anticlockwise", qe::UI::FillMethod::Radial360, 0.25f, false, 0, {{50, 0, 50, 50, 100, 50, 100, 0}}},
        {"nothing below the smallest amount", qe::UI::FillMethod::Horizontal, 0.0005f, true, 0, {}},
    };
    for (const RadialCase& c : cases)
    {
        // The method has to be set before the origin, because a change of method puts the origin
        // back to 0.
        image->SetFillMethod(c.method);
        image->SetFillOrigin(c.origin);
        image->SetFillClockwise(c.clockwise);
        image->SetFillAmount(c.amount);
        auto vertices = Fill(image);
        // An empty list of quads stands for nothing drawn. The check is fatal because the loop
        // below reads as many quads as the case names.
        ASSERT_EQ(QuadCount(vertices), static_cast<int32_t>(c.quads.size())) << c.what;
        for (size_t q = 0; q < c.quads.size(); ++q)
            for (int32_t i = 0; i < 4; ++i)
            {
                const qe::UIVertex& vertex = (*vertices)[static_cast<int32_t>(q) * 4 + i];
                EXPECT_NEAR(vertex.position.x, c.quads[q][i * 2], kTolerance) << c.what << ", corner " << i;
                EXPECT_NEAR(vertex.position.y, c.quads[q][i * 2 + 1], kTolerance) << c.what << ", corner " << i;
                // The texture is the whole sprite over the whole rect: coordinates follow positions.
                EXPECT_NEAR(vertex.uv0.x, vertex.position.x / 100.0f, kTolerance) << c.what << ", corner " << i;
                EXPECT_NEAR(vertex.uv0.y, vertex.position.y / 100.0f, kTolerance) << c.what << ", corner " << i;
            }
    }
}

TEST_F(ImageTest, RadialFillsKeepEveryQuadInsideTheRectForAnyOrigin)
{
    auto image = MakeImage(100.0f, 100.0f);
    image->SetSprite(MakeSprite(MakeTexture(100, 100), qe::Rect(0, 0, 100, 100)));
    image->SetImageType(qe::UI::ImageType::Filled);
    // The setter is given origins far outside the range of the methods. In C++ -1 % 4 is -1, so a
    // plain remainder would still leave a negative origin, and the extreme values would show an
    // overflow in any arithmetic done on them.
    const int32_t origins[] = {0, 1, 2, 3, -1, 6, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()};
    for (qe::UI::FillMethod method : {qe::UI::FillMethod::Radial90, qe::UI::FillMethod::Radial180, qe::UI::FillMethod::Radial360})
        for (int32_t origin : origins)
            for (float amount : {0.1f, 0.3f, 0.6f, 0.9f})
            {
                image->SetFillMethod(method);
                image->SetFillOrigin(origin);
                image->SetFillAmount(amount);
                auto vertices = Fill(image);
                // The amounts are all above the smallest fill, so an empty mesh means that an
                // origin was mishandled.
                EXPECT_GT(vertices->Count(), 0);
                float area = 0.0f;
                for (int32_t q = 0; q + 3 < vertices->Count(); q += 4)
                {
                    // The shoelace area of the (convex) cut quad.
                    for (int32_t i = 0; i < 4; ++i)
                    {
                        const qe::Vector3& a = (*vertices)[q + i].position;
                        // The remainder leads from corner 3 back to corner 0 and closes the
                        // outline.
                        const qe::Vector3& b = (*vertices)[q + (i + 1) % 4].position;
                        EXPECT_TRUE(a.x >= -kTolerance && a.x <= 100 + kTolerance && a.y >= -kTolerance && a.y <= 100 + kTolerance)
                            << "method " << static_cast<int>(method) << " origin " << origin << " amount " << amount;
                        // The terms are signed. For the whole square, in the emitted clockwise
                        // order, they are 0, -10000, -10000 and 0, so the sum is -20000 and the
                        // share below comes to 20000 / 2 / 10000 = 1. The sign is dropped only
                        // after all quads are added, which relies on the quads winding the same
                        // way.
                        area += a.x * b.y - b.x * a.y;
                    }
                }
                // Whatever the origin, the cut quads cover some of the square and never more than all of it.
                const float share = std::fabs(area) / 2.0f / 10000.0f;
                EXPECT_GT(share, 0.0f) << "method " << static_cast<int>(method) << " origin " << origin << " amount " << amount;
                // Quads that overlap would be counted twice, so an excess over 1 shows overlapping
                // as well as oversized pieces.
                EXPECT_LE(share, 1.0f + kTolerance) << "method " << static_cast<int>(method) << " origin " << origin;
            }
}

// RadialCut works on the two arrays in place and returns whether anything is left to draw. The
// arrays hold matching corners in the emitted order, so a moved position needs its texture
// coordinate moved with it.
TEST_F(ImageTest, ARadialCutBelowTheSmallestFillLeavesNothingAndAFullOneLeavesTheQuad)
{
    qe::Vector2 positions[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    qe::Vector2 uvs[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    EXPECT_FALSE(ui::Image::RadialCut(positions, uvs, 0.0009f, true, 0));
    // The second cut reuses the arrays of the first, so the comparison below also requires the
    // refused cut to have left them as they were. A full fill ignores the direction.
    EXPECT_TRUE(ui::Image::RadialCut(positions, uvs, 1.0f, false, 0));
    const qe::Vector2 whole[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_TRUE(positions[i] == whole[i] && uvs[i] == whole[i]) << i;
}

TEST_F(ImageTest, LoadingPutsMeaninglessOriginsBackAndClampsTheAmount)
{
    const struct
    {
        qe::UI::FillMethod method;
        // A value the method does not know becomes 0; it is neither wrapped nor limited.
        // Horizontal has two origins, so 3 would turn into 1 either way, but 0 is expected. For
        // Radial90 the same 3 is a real corner and stays.
        int32_t origin;
        float amount;
        int32_t expectedOrigin;
        float expectedAmount;
    } cases[] = {
        {qe::UI::FillMethod::Horizontal, 3, 0.5f, 0, 0.5f},
        {qe::UI::FillMethod::Vertical, 1, 2.0f, 1, 1.0f},
        {qe::UI::FillMethod::Radial90, 3, -1.0f, 3, 0.0f},
        {qe::UI::FillMethod::Radial360, 4, 0.5f, 0, 0.5f},
        {qe::UI::FillMethod::Radial180, -1, 0.5f, 0, 0.5f},
    };
    auto image = MakeImage(10.0f, 10.0f);
    for (const auto& c : cases)
    {
        // The fields are written directly, as loading does, because the setters would clamp the
        // amount and reset the origin before the validation could see them.
        image->m_FillMethod = c.method;
        image->m_FillOrigin = c.origin;
        image->m_FillAmount = c.amount;
        image->ValidateAfterLoad();
        EXPECT_EQ(image->GetFillOrigin(), c.expectedOrigin) << static_cast<int>(c.method) << " " << c.origin;
        EXPECT_EQ(image->GetFillAmount(), c.expectedAmount) << static_cast<int>(c.method) << " " << c.amount;
    }
}

TEST_F(ImageTest, PixelsPerUnitComeFromTheOwnSpriteAndTheCanvasAndSizeTheLayout)
{
    auto image = MakeImage(10.0f, 10.0f);
    EXPECT_FLOAT_EQ(image->GetPixelsPerUnit(), 1.0f) << "100 over 100 without a sprite";
    EXPECT_EQ(image->get_preferredWidth(), 0.0f);
    auto texture = MakeTexture(128, 64);
    image->SetSprite(MakeSprite(texture, qe::Rect(0, 0, 64, 32), qe::Vector4(6, 2, 4, 8), 200.0f));
    // The sprite's 200 pixels per unit over the canvas's 100.
    EXPECT_FLOAT_EQ(image->GetPixelsPerUnit(), 2.0f);
    // The override decides what is drawn, not the pixels per unit.
    image->SetOverrideSprite(MakeSprite(texture, qe::Rect(0, 0, 32, 16), qe::Vector4(0, 0, 0, 0), 50.0f));
    EXPECT_FLOAT_EQ(image->GetPixelsPerUnit(), 2.0f);
    // Taken off again so that the sizes below come from the own sprite: 64 / 2 = 32 by 32 / 2 =
    // 16.
    image->SetOverrideSprite(nullptr);

    EXPECT_FLOAT_EQ(image->get_preferredWidth(), 32.0f);
    EXPECT_FLOAT_EQ(image->get_preferredHeight(), 16.0f);
    auto rect = image->GetRectTransform();
    EXPECT_FLOAT_EQ(ui::LayoutUtility::GetPreferredWidth(rect), 32.0f) << "the layout reads the image";
    // A sliced image can shrink its centre to nothing, so only the borders count. Vertically that
    // is (2 + 8) / 2 = 5, the same as the width by way of other borders.
    image->SetImageType(qe::UI::ImageType::Sliced);
    EXPECT_FLOAT_EQ(image->get_preferredWidth(), 5.0f) << "the borders 6 + 4 at 2 pixels a unit";
    EXPECT_FLOAT_EQ(image->get_preferredHeight(), 5.0f);
    EXPECT_EQ(image->get_minWidth(), 0.0f);
    EXPECT_EQ(image->get_flexibleHeight(), -1.0f);
    EXPECT_EQ(image->get_layoutPriority(), 0);

    // With the anchors apart, sizeDelta is added to the distance between them and is not the size
    // itself. Matching the native size therefore has to bring anchorMax to anchorMin before the
    // size it sets can hold.
    rect->set_anchorMin(qe::Vector2(0.2f, 0.3f));
    rect->set_anchorMax(qe::Vector2(0.8f, 0.9f));
    image->MatchNativeSize();
    EXPECT_TRUE(rect->get_anchorMax() == qe::Vector2(0.2f, 0.3f));
    // The image is still Sliced here, so the native size comes from the sprite's whole rect and
    // not from the preferred width of 5.
    EXPECT_FLOAT_EQ(rect->get_sizeDelta().x, 32.0f) << "64 sprite pixels at 2 a unit";
    EXPECT_FLOAT_EQ(rect->get_sizeDelta().y, 16.0f);

    // Nothing is set on the image after this change, so the ratio must follow the canvas by
    // itself: 200 / 50 = 4.
    canvas->set_referencePixelsPerUnit(50.0f);
    EXPECT_FLOAT_EQ(image->GetPixelsPerUnit(), 4.0f);
}

// MapToSpriteSpace turns a point of the rect, measured from its lower-left corner, into sprite
// pixels, undoing the layout of the image type. The alpha test depends on the two agreeing, or it
// would read a pixel other than the one drawn under the pointer.
TEST_F(ImageTest, SpriteSpaceFollowsHowEachBuildLaysTheSpriteOut)
{
    // A 30 x 30 sprite with borders of 10 on a 60 x 60 rect at one pixel per unit.
    auto image = MakeImage(60.0f, 60.0f);
    image->SetSprite(MakeSprite(MakeTexture(30, 30), qe::Rect(0, 0, 30, 30), qe::Vector4(10, 10, 10, 10)));
    const qe::Rect r(0, 0, 60, 60);
    const struct
    {
        qe::UI::ImageType type;
        // Used for both axes, since the rect, the sprite and the borders are square. Sliced 55 is
        // 5 from the far edge, so 30 - 5 = 25; Sliced 30 is half-way from 10 to 50 and lands
        // half-way from 10 to 20. Tiled 35 is 25 past the border, 5 into its tile, so 10 + 5 = 15.
        float local;
        float expected;
    } cases[] = {
        {qe::UI::ImageType::Simple, 30, 15},  // stretched
        {qe::UI::ImageType::Sliced, 5, 5},    // in the near border
        {qe::UI::ImageType::Sliced, 55, 25},  // in the far border
        {qe::UI::ImageType::Sliced, 30, 15},  // half-way across the stretched centre
        {qe::UI::ImageType::Tiled, 35, 15},   // the third tile's middle
        {qe::UI::ImageType::Tiled, 10.5f, 10.5f},
    };
    for (const auto& c : cases)
    {
        image->SetImageType(c.type);
        const qe::Vector2 mapped = image->MapToSpriteSpace(qe::Vector2(c.local, c.local), r);
        EXPECT_NEAR(mapped.x, c.expected, kTolerance) << static_cast<int>(c.type) << " at " << c.local;
        EXPECT_NEAR(mapped.y, c.expected, kTolerance) << static_cast<int>(c.type) << " at " << c.local;
    }
}

TEST_F(ImageTest, TheAlphaHitTestSamplesTheSpriteUnderThePointer)
{
    // Clear on the left half, opaque on the right.
    auto texture = MakeTexture(16, 16, [](int32_t x, int32_t) { return x >= 8; });
    auto image = MakeImage(100.0f, 100.0f);
    image->SetSprite(MakeSprite(texture, qe::Rect(0, 0, 16, 16)));
    EXPECT_TRUE(image->IsValidRaycastLocation(ScreenPointOf(image, 10, 50), nullptr)) << "the default threshold of 1 tests nothing";

    image->SetAlphaHitThreshold(0.5f);
    EXPECT_FALSE(image->IsValidRaycastLocation(ScreenPointOf(image, 10, 50), nullptr));
    EXPECT_TRUE(image->IsValidRaycastLocation(ScreenPointOf(image, 90, 50), nullptr));
    // The graphic's hit test asks its filters, the image among them.
    EXPECT_FALSE(image->Raycast(ScreenPointOf(image, 10, 50), nullptr));
    EXPECT_TRUE(image->Raycast(ScreenPointOf(image, 90, 50), nullptr));

    image->SetSprite(nullptr);
    EXPECT_TRUE(image->IsValidRaycastLocation(ScreenPointOf(image, 10, 50), nullptr)) << "no sprite, nothing to test";

    // A sprite whose texture is gone: the test has no texture to read, and says so to its caller.
    image->SetSprite(MakeSprite(texture, qe::Rect(0, 0, 16, 16)));
    // The sprite itself stays alive, so the test does not stop at "no sprite" and goes on to the
    // texture. The threshold is still 0.5; at 1 the texture would not be needed.
    qe::Object::DestroyImmediate(texture);
    EXPECT_THROW(image->IsValidRaycastLocation(ScreenPointOf(image, 90, 50), nullptr), System::NullReferenceException);
}

TEST_F(ImageTest, AnUnreadableTextureIsNeverSampledAtThresholdOneAndOtherwiseLogsAndLetsTheHitThrough)
{
    // All pixels are clear, so no hit accepted below can come from a sampled alpha value.
    auto texture = MakeTexture(16, 16, [](int32_t, int32_t) { return false; }, false);
    auto image = MakeImage(100.0f, 100.0f);
    image->SetSprite(MakeSprite(texture, qe::Rect(0, 0, 16, 16)));
    const qe::Vector2 point = ScreenPointOf(image, 50, 50);

    EXPECT_TRUE(image->IsValidRaycastLocation(point, nullptr));
    EXPECT_TRUE(harness.Log().CheckErrors()) << "sampling the unreadable texture would have logged";

    // Announced before the call that logs it, so that CheckErrors below can match it.
    harness.Log().ExpectError("The image's alpha hit test needs a sprite texture whose pixels scripts can read.");
    image->SetAlphaHitThreshold(0.1f);
    EXPECT_TRUE(image->IsValidRaycastLocation(point, nullptr));
    EXPECT_TRUE(harness.Log().CheckErrors());
    const auto& entries = harness.Log().Entries();
    // Fatal, because back() on an empty list is undefined.
    ASSERT_FALSE(entries.empty());
    EXPECT_NE(entries.back().text.find("is not readable"), std::string::npos) << "the texture's own message is included";
    // The name MakeImage gives the object, so the message can be traced to the image that caused
    // it.
    EXPECT_EQ(entries.back().contextName, "image");
}
} // namespace

// An image stored with a scene: its fill settings are checked as it loads.
TEST(ImageScene, AStoredImageLoadsWithItsFillSettingsMadeValid)
{
    // This test runs its own harness without the fixture, since the objects have to come from a
    // scene file that is loaded and not from calls to setters.
    SceneHarness harness;
    ASSERT_TRUE(harness.Start([](DataFolderWriter& data) {
        SceneWriter& scene = data.AddScene("Assets/Main.scene");
        const struct
        {
            const char* name;
            // Stored as a plain number, as a scene holds it: 0 loads as Horizontal and 2 as
            // Radial90. Both rows store origin 3, which is wrong for the first and right for the
            // second.
            int32_t method;
            int32_t origin;
            float amount;
        } stored[] = {{"horizontal", 0, 3, 1.5f}, {"radial", 2, 3, 0.5f}};
        for (const auto& s : stored)
        {
            ::GameObject& object = scene.AddGameObject(s.name);
            ::Component* image = scene.AddScript(object, "QuarnEngine.UI.dll", "QuarnEngine.UI", "Image");
            // A failed ASSERT leaves only this lambda, so the writer's own error text is added to
            // show which step went wrong.
            ASSERT_NE(image, nullptr) << scene.GetError();
            ASSERT_NE(scene.AddComponent(object, "CanvasRenderer"), nullptr) << scene.GetError();
            ASSERT_TRUE(scene.SetScriptField(*image, "m_FillMethod", scripting::Value(s.method))) << scene.GetError();
            ASSERT_TRUE(scene.SetScriptField(*image, "m_FillOrigin", scripting::Value(s.origin))) << scene.GetError();
            // Writing the field passes by the setter's clamp, so 1.5 really reaches the file and
            // only the check on loading can bring it down to 1.
            ASSERT_TRUE(scene.SetScriptField(*image, "m_FillAmount", scripting::Value(s.amount))) << scene.GetError();
        }
    })) << harness.GetError();

    auto horizontal = QuarnEngine::GameObject::Find("horizontal")->GetComponent<QuarnEngine::UI::Image>();
    auto radial = QuarnEngine::GameObject::Find("radial")->GetComponent<QuarnEngine::UI::Image>();
    ASSERT_TRUE(horizontal && radial);
    EXPECT_EQ(horizontal->GetFillMethod(), QuarnEngine::UI::FillMethod::Horizontal);
    EXPECT_EQ(horizontal->GetFillOrigin(), 0) << "a horizontal fill has no origin 3";
    EXPECT_EQ(horizontal->GetFillAmount(), 1.0f);
    EXPECT_EQ(radial->GetFillMethod(), QuarnEngine::UI::FillMethod::Radial90);
    EXPECT_EQ(radial->GetFillOrigin(), 3);
    // The references are dropped before Stop, so that neither of them outlives the running scene.
    horizontal = nullptr;
    radial = nullptr;
    harness.Stop();
}
} // namespace ImageTests
