// The canvas bar renderers on the headless player: the sprite graphic's vertices as values (linear,
// centred and radial cuts, texture offsets and scales, amounts from data outside 0..1), the generated
// children of the family base, and each renderer's per-frame work: the filled bar's blink, burn, colour
// and edge effect, the row of icons, the frame grid, the growing sliced image and the moved image.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/ScriptRuntime/Exception.h"
#include "Runtime/Math/Gradient.h"
#include "Scripts/Engine/Gradient.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/Vitrane/VitraneCanvasRendererFilled.h"
#include "Scripts/Kits/Vitrane/VitraneCanvasRendererRepeated.h"
#include "Scripts/Kits/Vitrane/VitraneCanvasRendererSequence.h"
#include "Scripts/Kits/Vitrane/VitraneCanvasRendererSliced.h"
#include "Scripts/Kits/Vitrane/VitraneCanvasRendererTransform.h"
#include "Scripts/Kits/Vitrane/VitraneSpriteGraphic.h"
#include "Scripts/UI/Image.h"
#include "VitraneTestSupport.h"

namespace vitranetest
{
namespace
{
using QuarnEngine::Color;
using QuarnEngine::Vector2;
using QuarnEngine::Vector3;
using scripting::Ref;
using namespace VitraneToolkit;
using Vertices = QuarnEngine::UI::Graphic::VertexList;

constexpr float kTolerance = 1e-3f;

class VitraneCanvas : public VitraneSceneTest
{
protected:
    void SetUp() override
    {
        VitraneSceneTest::SetUp();
        canvas = MakeCanvas();
        white = MakeTexture(64, 32, Color(1, 1, 1, 1));
    }
    void TearDown() override
    {
        canvas = nullptr;
        white = nullptr;
        VitraneSceneTest::TearDown();
    }
    // A sprite graphic of 100 x 20 with its pivot at the lower left, so positions start at 0, drawing
    // the left half of the 64 x 32 texture (texture coordinates 0..0.5 by 0..1).
    Ref<VitraneSpriteGraphic> Graphic()
    {
        Ref<QuarnEngine::RectTransform> rect = CanvasBarObject(canvas, 100, 20, 50, Vector2(0, 0));
        Ref<VitraneSpriteGraphic> graphic = rect->get_gameObject()->AddComponent<VitraneSpriteGraphic>();
        graphic->sprite = MakeSprite(white, QuarnEngine::Rect(0, 0, 32, 32));
        return graphic;
    }
    static Ref<Vertices> Fill(const Ref<VitraneSpriteGraphic>& graphic)
    {
        Ref<Vertices> vertices = scripting::MakeRef<Vertices>();
        graphic->FillVertices(vertices);
        return vertices;
    }
    // The quad's corners in the emitted order, (x0, y0) to (x1, y1) with (u0, v0) to (u1, v1).
    static void ExpectQuad(const Ref<Vertices>& vertices, float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
                           const std::string& what)
    {
        ASSERT_EQ(vertices->Count(), 4) << what;
        const float expected[4][4] = {{x0, y0, u0, v0}, {x0, y1, u0, v1}, {x1, y1, u1, v1}, {x1, y0, u1, v0}};
        for (int32_t i = 0; i < 4; ++i)
        {
            const QuarnEngine::UIVertex& vertex = (*vertices)[i];
            EXPECT_NEAR(vertex.position.x, expected[i][0], kTolerance) << what << ", corner " << i;
            EXPECT_NEAR(vertex.position.y, expected[i][1], kTolerance) << what << ", corner " << i;
            EXPECT_NEAR(vertex.uv0.x, expected[i][2], kTolerance) << what << ", corner " << i;
            EXPECT_NEAR(vertex.uv0.y, expected[i][3], kTolerance) << what << ", corner " << i;
        }
    }
    // A gradient from red at 0 to blue at 1.
    static Ref<QuarnEngine::Gradient> RedToBlue()
    {
        Ref<QuarnEngine::Gradient> gradient = scripting::MakeRef<QuarnEngine::Gradient>();
        auto* native = static_cast<GradientNEW*>(gradient->handlePtr);
        native->GetKey(0) = ColorRGBA32(255, 0, 0, 255);
        native->GetKey(1) = ColorRGBA32(0, 0, 255, 255);
        return gradient;
    }
    // The generated child of the renderer with that name (after the created prefix), or null.
    static Ref<QuarnEngine::GameObject> Child(const Ref<VitraneCanvasRendererBase>& renderer, const std::string& name)
    {
        const Ref<QuarnEngine::Transform> own = renderer->get_transform();
        for (int32_t i = 0; i < own->get_childCount(); ++i)
            if (own->GetChild(i)->get_gameObject()->get_name() == std::string(VitraneCanvasRendererBase::kCreatedPrefix) + name)
                return own->GetChild(i)->get_gameObject();
        return nullptr;
    }

    Ref<QuarnEngine::GameObject> canvas;
    Ref<QuarnEngine::Texture2D> white;
};

TEST_F(VitraneCanvas, LinearCutsKeepTheirPartOfTheSpriteAndItsTextureCoordinates)
{
    Ref<VitraneSpriteGraphic> graphic = Graphic();
    const struct
    {
        VitraneFillDirection direction;
        float amount;
        float left, right, bottom, top;
    } cases[] = {
        {VitraneFillDirection::LeftToRight, 0.25f, 0, 0.25f, 0, 1},
        {VitraneFillDirection::RightToLeft, 0.25f, 0.75f, 1, 0, 1},
        {VitraneFillDirection::BottomToTop, 0.5f, 0, 1, 0, 0.5f},
        {VitraneFillDirection::TopToBottom, 0.5f, 0, 1, 0.5f, 1},
        {VitraneFillDirection::ExpandHorizontal, 0.5f, 0.25f, 0.75f, 0, 1},
        {VitraneFillDirection::ExpandVertical, 0.5f, 0, 1, 0.25f, 0.75f},
        {VitraneFillDirection::ColorOnly, 0.1f, 0, 1, 0, 1},
        {static_cast<VitraneFillDirection>(42), 0.1f, 0, 1, 0, 1},
        {VitraneFillDirection::LeftToRight, 1.5f, 0, 1, 0, 1},
        {VitraneFillDirection::LeftToRight, -1.0f, 0, 0, 0, 1},
        {VitraneFillDirection::LeftToRight, std::numeric_limits<float>::quiet_NaN(), 0, 0, 0, 1},
    };
    for (const auto& c : cases)
    {
        graphic->fillDirection = c.direction;
        graphic->fillAmount = c.amount;
        ExpectQuad(Fill(graphic), 100 * c.left, 20 * c.bottom, 100 * c.right, 20 * c.top, 0.5f * c.left, c.bottom, 0.5f * c.right, c.top,
                   std::to_string(static_cast<int>(c.direction)) + " at " + std::to_string(c.amount));
    }

    // Shifted and scaled texture coordinates: the rectangle grows from its first corner.
    graphic->fillDirection = VitraneFillDirection::LeftToRight;
    graphic->fillAmount = 1.0f;
    graphic->uvOffset = Vector2(0.25f, 0.5f);
    graphic->uvScale = Vector2(2, 2);
    ExpectQuad(Fill(graphic), 0, 0, 100, 20, 0.25f, 0.5f, 0.25f + 1.0f, 0.5f + 2.0f, "offset and scale");

    // No sprite, or one of no whole pixel: nothing at all.
    graphic->sprite = MakeSprite(white, QuarnEngine::Rect(0, 0, 0.4f, 32));
    EXPECT_EQ(Fill(graphic)->Count(), 0);
    graphic->sprite = nullptr;
    EXPECT_EQ(Fill(graphic)->Count(), 0);
}

TEST_F(VitraneCanvas, RadialFillsSweepQuarterTurnSegments)
{
    Ref<VitraneSpriteGraphic> graphic = Graphic();
    graphic->sprite = MakeSprite(white);
    graphic->GetRectTransform()->set_sizeDelta(Vector2(1, 1));
    graphic->fillDirection = VitraneFillDirection::RadialClockwise;
    graphic->fillAmount = 0.3f;
    const Ref<Vertices> vertices = Fill(graphic);
    ASSERT_EQ(vertices->Count(), 8);
    const float p = 0.5f - 0.5f * std::tan(18.0f * 0.017453292f);
    const float expected[8][2] = {{0.5f, 0.5f}, {0.5f, 1}, {1, 1}, {1, 0.5f}, {0.5f, 0.5f}, {1, 0.5f}, {1, p}, {1, p}};
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_NEAR((*vertices)[i].position.x, expected[i][0], kTolerance) << i;
        EXPECT_NEAR((*vertices)[i].position.y, expected[i][1], kTolerance) << i;
        EXPECT_NEAR((*vertices)[i].uv0.y, expected[i][1], kTolerance) << i << ": the whole texture in the unit square";
    }

    graphic->fillDirection = VitraneFillDirection::RadialCounterClockwise;
    const Ref<Vertices> mirrored = Fill(graphic);
    ASSERT_EQ(mirrored->Count(), 8);
    // The bottom-left segment is the partial one, emitted first: c, (0, 0.5) and P repeated.
    const float mirroredPartial[4][2] = {{0.5f, 0.5f}, {0, 0.5f}, {0, p}, {0, p}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_NEAR((*mirrored)[i].position.x, mirroredPartial[i][0], kTolerance) << "mirrored " << i;
        EXPECT_NEAR((*mirrored)[i].position.y, mirroredPartial[i][1], kTolerance) << "mirrored " << i;
    }

    // Two turns draw every segment twice; the most a radial fill adds is 32 vertices, however many
    // turns stored data asks for.
    graphic->fillDirection = VitraneFillDirection::RadialClockwise;
    graphic->fillAmount = 1.0f;
    graphic->radialLength = 2.0f;
    EXPECT_EQ(Fill(graphic)->Count(), VitraneSpriteGraphic::kMaxRadialVertices);
    graphic->radialLength = 1e9f;
    EXPECT_EQ(Fill(graphic)->Count(), VitraneSpriteGraphic::kMaxRadialVertices);
    graphic->radialLength = std::numeric_limits<float>::infinity();
    EXPECT_LE(Fill(graphic)->Count(), VitraneSpriteGraphic::kMaxRadialVertices);
    graphic->radialLength = -1e10f;
    EXPECT_EQ(Fill(graphic)->Count(), 0) << "a length far below zero covers nothing";
    graphic->radialLength = std::numeric_limits<float>::infinity();
    graphic->fillAmount = 0.0f;
    EXPECT_EQ(Fill(graphic)->Count(), 0) << "an empty fill of an endless length covers nothing";
    graphic->fillAmount = 1.0f;
    graphic->radialLength = 0.5f;
    graphic->radialOffset = std::numeric_limits<float>::infinity();
    EXPECT_EQ(Fill(graphic)->Count(), 8) << "an endless start starts at the top: two quarters";
    graphic->radialOffset = 0.0f;

    // Through 12 o'clock: the last half of the top-left segment and the first half of the top-right
    // one of the second turn.
    graphic->radialLength = 1.0f;
    graphic->radialOffset = 0.875f;
    graphic->fillAmount = 0.25f;
    const Ref<Vertices> across = Fill(graphic);
    EXPECT_EQ(across->Count(), 8);
}

TEST_F(VitraneCanvas, LayerImagesSkipEntriesWithoutASpriteAndFollowTheirEntrysColour)
{
    Ref<VitraneCanvasRendererFilled> renderer = MakeCanvasBar<VitraneCanvasRendererFilled>(canvas, 200, 20, 50);
    Ref<QuarnEngine::GameObject> own = QuarnEngine::GameObject::New("Own Child");
    own->get_transform()->SetParent(renderer->get_transform(), false);
    Ref<VitraneSpriteEntry> empty = scripting::MakeRef<VitraneSpriteEntry>();
    Ref<VitraneSpriteEntry> dial = scripting::MakeRef<VitraneSpriteEntry>(MakeSprite(white));
    dial->color = Color(0, 1, 0, 1);
    renderer->backgroundSprites->Add(empty);
    renderer->backgroundSprites->Add(dial);
    renderer->barSprite = MakeSprite(white);
    Frames(1);

    ASSERT_EQ(renderer->BackgroundImages().size(), 1u);
    EXPECT_EQ(renderer->BackgroundImages()[0].index, 1);
    Ref<QuarnEngine::GameObject> image = Child(renderer, std::string(VitraneCanvasRendererBase::kBackgroundPrefix) + "2");
    ASSERT_TRUE(QuarnEngine::Object::OperatorBool(image));
    EXPECT_EQ(renderer->BackgroundImages()[0].image->GetColor().g, 1.0f);
    EXPECT_EQ(static_cast<int32_t>(image->get_hideFlags()), 1) << "hidden from the hierarchy";
    EXPECT_EQ(own->get_transform()->GetSiblingIndex(), renderer->get_transform()->get_childCount() - 1)
        << "the user's child is drawn over the generated ones";

    dial->color = Color(0, 0, 1, 1);
    renderer->set_Tint(Color(1, 1, 1, 0.5f));
    // The new colour changes the settings hash: that frame rebuilds the image in the entry's colour,
    // the next one passes it through the colour filter.
    Frames(2);
    EXPECT_EQ(renderer->BackgroundImages()[0].image->GetColor().b, 1.0f);
    EXPECT_EQ(renderer->BackgroundImages()[0].image->GetColor().a, 0.5f) << "through the colour filter";

    // A renderer hung from its top left corner: its layer images still cover its rectangle, like the bar.
    Ref<VitraneCanvasRendererFilled> corner = MakeCanvasBar<VitraneCanvasRendererFilled>(canvas, 200, 20, 50, Vector2(0, 1));
    corner->backgroundSprites->Add(scripting::MakeRef<VitraneSpriteEntry>(MakeSprite(white)));
    corner->barSprite = MakeSprite(white);
    Frames(1);
    ASSERT_EQ(corner->BackgroundImages().size(), 1u);
    const Vector3 centre = corner->BackgroundImages()[0].image->get_transform()->get_localPosition();
    EXPECT_NEAR(centre.x, 100.0f, kTolerance);
    EXPECT_NEAR(centre.y, -10.0f, kTolerance);
}

TEST_F(VitraneCanvas, TheFilledBarBlinksBurnsAndColoursAsItsSettingsSay)
{
    Ref<VitraneCanvasRendererFilled> renderer = MakeCanvasBar<VitraneCanvasRendererFilled>(canvas, 200, 20, 20);
    renderer->barSprite = MakeSprite(white);
    renderer->blinkEnabled = true;
    renderer->blinkRate = 1000.0f;
    Frames(2);
    ASSERT_TRUE(QuarnEngine::Object::OperatorBool(renderer->get_barGraphic()));
    EXPECT_FLOAT_EQ(renderer->get_barGraphic()->fillAmount, 0.2f);

    // LessOrEqual at exactly the threshold blinks (a fast rate is on in some frame), Less does not.
    const auto blinkedIn = [this, &renderer](int frames) {
        bool on = false;
        for (int i = 0; i < frames; ++i)
        {
            Frames(1);
            on = on || renderer->get_BlinkOn();
        }
        return on;
    };
    EXPECT_TRUE(blinkedIn(10));
    renderer->blinkOperator = VitraneBlinkOperator::Less;
    EXPECT_FALSE(blinkedIn(10));
    renderer->blinkEnabled = false;
    renderer->set_ForceBlink(true);
    EXPECT_TRUE(blinkedIn(10)) << "forced, the condition does not matter";
    renderer->set_ForceBlink(false);

    // Direction 8 draws the whole bar in the gradient at the bar's fraction, even in the single mode.
    renderer->barGradient = RedToBlue();
    renderer->fillDirection = VitraneFillDirection::ColorOnly;
    renderer->GetBar()->currentValue = 100;
    Frames(1);
    EXPECT_NEAR(renderer->get_barGraphic()->GetColor().b, 1.0f, 0.01f);
    EXPECT_NEAR(renderer->get_barGraphic()->GetColor().r, 0.0f, 0.01f);
    EXPECT_EQ(renderer->get_barGraphic()->fillDirection, VitraneFillDirection::ColorOnly) << "a fill direction change rebuilds";

    // A colour change alone rebuilds nothing.
    const Ref<VitraneSpriteGraphic> before = renderer->get_barGraphic();
    renderer->fillDirection = VitraneFillDirection::LeftToRight;
    Frames(1);
    const Ref<VitraneSpriteGraphic> rebuilt = renderer->get_barGraphic();
    EXPECT_NE(rebuilt.Get(), before.Get());
    renderer->barColor = Color(0, 1, 0, 1);
    Frames(1);
    EXPECT_EQ(renderer->get_barGraphic().Get(), rebuilt.Get());
    EXPECT_EQ(renderer->get_barGraphic()->GetColor().g, 1.0f);

    // The burn graphic shows only while the burn value is away from the displayed value.
    renderer->burnEffect = true;
    renderer->smoothEffect = true;
    Frames(2);
    ASSERT_TRUE(QuarnEngine::Object::OperatorBool(renderer->get_burnGraphic()));
    EXPECT_FALSE(renderer->get_burnGraphic()->get_enabled());
    renderer->GetBar()->currentValue = 40;
    Frames(1);
    EXPECT_TRUE(renderer->get_burnGraphic()->get_enabled());
    EXPECT_GT(renderer->get_burnGraphic()->fillAmount, renderer->get_barGraphic()->fillAmount);
    EXPECT_EQ(renderer->get_burnGraphic()->GetColor().r, 1.0f) << "the burn entry's colour";
}

TEST_F(VitraneCanvas, TheEdgeEffectSitsOnTheMovingEdgeOfEveryLinearDirection)
{
    Ref<VitraneCanvasRendererFilled> renderer = MakeCanvasBar<VitraneCanvasRendererFilled>(canvas, 200, 20, 25, Vector2(0, 0));
    renderer->barSprite = MakeSprite(white);
    Ref<QuarnEngine::GameObject> spark = QuarnEngine::GameObject::New("Spark");
    renderer->edgeEffectEnabled = true;
    renderer->edgeEffectObject = spark;
    const struct
    {
        VitraneFillDirection direction;
        float x, y; // fractions of the drawing rectangle
    } cases[] = {{VitraneFillDirection::LeftToRight, 0.25f, 0.5f},
                 {VitraneFillDirection::RightToLeft, 0.75f, 0.5f}, // measured from the right, where that fill's edge is
                 {VitraneFillDirection::BottomToTop, 0.5f, 0.25f},
                 {VitraneFillDirection::TopToBottom, 0.5f, 0.75f}};
    for (const auto& c : cases)
    {
        renderer->fillDirection = c.direction;
        Frames(1);
        const Vector2 edge = renderer->EdgeEffectPoint(0.25f);
        QuarnEngine::Vector4 d;
        ASSERT_TRUE(renderer->get_barGraphic()->GetDrawingRect(false, d));
        EXPECT_NEAR(edge.x, d.x + (d.z - d.x) * c.x, kTolerance) << static_cast<int>(c.direction);
        EXPECT_NEAR(edge.y, d.y + (d.w - d.y) * c.y, kTolerance) << static_cast<int>(c.direction);
        const Vector3 world = renderer->get_barGraphic()->get_transform()->TransformPoint(Vector3(edge.x, edge.y, 0));
        EXPECT_NEAR(spark->get_transform()->get_position().x, world.x, kTolerance);
    }
    renderer->fillDirection = VitraneFillDirection::RadialClockwise;
    Frames(1);
    EXPECT_EQ(renderer->EdgeEffectPoint(0.25f).x, 0.0f) << "no edge point for a radial fill";
}

TEST_F(VitraneCanvas, AnUndefinedModeFromDataFailsEveryFrame)
{
    Ref<VitraneCanvasRendererFilled> renderer = MakeCanvasBar<VitraneCanvasRendererFilled>(canvas, 200, 20, 50);
    renderer->barSprite = MakeSprite(white);
    Frames(1);
    const std::string badMode = "Bar colour mode out of range: 7";
    harness.Log().ExpectError(badMode);
    renderer->barColorMode = static_cast<VitraneBarColorMode>(7);
    ExpectLoggedEveryFrame(harness, badMode);
    const std::string badOperator = "Bar blink operator out of range: 9";
    harness.Log().ExpectError(badOperator);
    renderer->barColorMode = VitraneBarColorMode::SingleColor;
    renderer->blinkEnabled = true;
    renderer->blinkOperator = static_cast<VitraneBlinkOperator>(9);
    const size_t mended = harness.Log().CountContaining(badMode);
    ExpectLoggedEveryFrame(harness, badOperator);
    EXPECT_EQ(harness.Log().CountContaining(badMode), mended) << "a colour mode in the table runs through";
}

TEST_F(VitraneCanvas, IconsShowTheValueWholePartialAndHidden)
{
    Ref<VitraneCanvasRendererRepeated> renderer = MakeCanvasBar<VitraneCanvasRendererRepeated>(canvas, 100, 20, 50);
    renderer->iconSprite = scripting::MakeRef<VitraneSpriteEntry>(MakeSprite(white, QuarnEngine::Rect(0, 0, 26, 26)));
    renderer->iconSprite->color = Color(1, 0, 0, 1);
    renderer->slotSprite = scripting::MakeRef<VitraneSpriteEntry>(MakeSprite(white, QuarnEngine::Rect(0, 0, 26, 26)));
    renderer->partialIconMode = VitranePartialIconMode::Fade;
    // The first row is built twice: once because no icons exist, once because the stored hash differs.
    Frames(1);
    const Ref<VitraneSpriteGraphic> first = renderer->GetIconImage(0);
    Frames(1);
    EXPECT_NE(renderer->GetIconImage(0).Get(), first.Get()) << "built again on the second frame";
    Frames(1);
    ASSERT_EQ(renderer->IconCount(), 5);
    EXPECT_EQ(renderer->FullIconCount(), 2);
    EXPECT_EQ(renderer->VisibleIconCount(), 3);
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_TRUE(renderer->GetIconImage(i)->get_enabled()) << i;
        EXPECT_EQ(renderer->GetIconImage(i)->GetColor().a, 1.0f) << i;
    }
    const Ref<VitraneSpriteGraphic> partial = renderer->GetIconImage(2);
    EXPECT_TRUE(partial->get_enabled());
    EXPECT_EQ(partial->GetColor().r, 1.0f);
    EXPECT_NEAR(partial->GetColor().a, 0.5f, 1e-4f) << "faded to e = 0.5";
    EXPECT_FALSE(renderer->GetIconImage(3)->get_enabled());
    EXPECT_FALSE(renderer->GetIconImage(4)->get_enabled());
    EXPECT_TRUE(renderer->GetSlotImage(4)->get_enabled()) << "slots stay under hidden icons";
    EXPECT_THROW(renderer->GetIconImage(5), System::ArgumentOutOfRangeException);

    renderer->partialIconMode = VitranePartialIconMode::Grow;
    Frames(1);
    EXPECT_NEAR(partial->get_transform()->get_localScale().x, 0.5f, 1e-4f);
    renderer->partialIconMode = VitranePartialIconMode::Whole;
    renderer->GetBar()->currentValue = 40;
    Frames(1);
    EXPECT_FALSE(renderer->GetIconImage(2)->get_enabled()) << "nothing past two whole icons at 0.4";

    // The row at its natural size is scaled to the rect transform: twice as large, twice the spacing.
    const Vector2 natural = renderer->NaturalSize();
    EXPECT_EQ(natural.x, 26 + 32 * 4);
    renderer->GetComponent<QuarnEngine::RectTransform>()->set_sizeDelta(Vector2(natural.x * 2, natural.y * 2));
    Frames(1);
    EXPECT_NEAR(renderer->get_layoutScale().x, 2.0f, 1e-4f);
    const float step = renderer->GetIconImage(1)->get_transform()->get_localPosition().x - renderer->GetIconImage(0)->get_transform()->get_localPosition().x;
    EXPECT_NEAR(step, 64.0f, 1e-3f);

    // A count from data above the limit makes 1000 icons, warning once.
    renderer->iconCount = 5000;
    Frames(2);
    EXPECT_EQ(renderer->FullIconCount(), 400);
    EXPECT_NO_THROW(renderer->GetIconImage(999));
    EXPECT_THROW(renderer->GetIconImage(1000), System::ArgumentOutOfRangeException);
    EXPECT_EQ(harness.Log().CountContaining(VitraneCanvasRendererRepeated::kTooManyIcons), 1u);
}

TEST_F(VitraneCanvas, WithoutIconsTheRowIsBuiltAgainEveryFrameAndWithoutAnIconEntryOnce)
{
    Ref<VitraneCanvasRendererRepeated> renderer = MakeCanvasBar<VitraneCanvasRendererRepeated>(canvas, 100, 20, 50);
    renderer->slotSprite = scripting::MakeRef<VitraneSpriteEntry>(MakeSprite(white, QuarnEngine::Rect(0, 0, 26, 26)));
    // An icon entry without a sprite makes no icons, so each frame's check finds none and rebuilds.
    Frames(1);
    for (int frame = 0; frame < 3; ++frame)
    {
        const Ref<VitraneSpriteGraphic> slot = renderer->GetSlotImage(0);
        Frames(1);
        EXPECT_NE(renderer->GetSlotImage(0).Get(), slot.Get()) << "new slots on frame " << frame;
    }

    // No icon entry at all: the rebuild sizes the renderer, which for an absent entry only warns (it
    // does not ask for the rebuild it is part of), and the row is built once.
    renderer->iconSprite = nullptr;
    Frames(1);
    const Ref<VitraneSpriteGraphic> slot = renderer->GetSlotImage(0);
    Frames(2);
    EXPECT_EQ(renderer->GetSlotImage(0).Get(), slot.Get()) << "the same slots";
    EXPECT_EQ(harness.Log().CountContaining(VitraneCanvasRendererBase::kNoSpriteWarning), 1u);

    // The settings validation raises a count below one to one.
    for (const int32_t count : {0, -3})
    {
        renderer->iconCount = count;
        renderer->OnValidate();
        EXPECT_EQ(renderer->iconCount, 1) << count;
    }
}

TEST_F(VitraneCanvas, AGridSequenceShowsTheCellOfTheValue)
{
    Ref<VitraneCanvasRendererSequence> renderer = MakeCanvasBar<VitraneCanvasRendererSequence>(canvas, 50, 50, 0);
    renderer->gridSprite = scripting::MakeRef<VitraneSpriteEntry>(MakeSprite(white));
    const struct
    {
        int32_t value;
        float u, v;
    } cases[] = {{0, 0, 2.0f / 3}, {50, 1.0f / 3, 1.0f / 3}, {100, 2.0f / 3, 0}};
    for (const auto& c : cases)
    {
        renderer->GetBar()->currentValue = c.value;
        Frames(1);
        EXPECT_NEAR(renderer->get_frameGraphic()->uvOffset.x, c.u, 1e-5f) << c.value;
        EXPECT_NEAR(renderer->get_frameGraphic()->uvOffset.y, c.v, 1e-5f) << c.value;
        EXPECT_NEAR(renderer->get_frameGraphic()->uvScale.x, 1.0f / 3, 1e-5f);
    }
    // A count set by hand stands as it is: 0 gives the cell before the first, one beyond the cells a row
    // below the sheet. A grid of no columns or rows is one column and one row.
    renderer->useAllCells = false;
    const struct
    {
        int32_t columns, rows, frames;
        float u, v;
    } counts[] = {{3, 3, 0, -1.0f / 3, 2.0f / 3}, {3, 3, 5, 1.0f / 3, 1.0f / 3}, {3, 3, 40, 0, 1.0f - 14.0f / 3}, {0, -2, 3, 0, -2}};
    for (const auto& c : counts)
    {
        renderer->gridColumns = c.columns;
        renderer->gridRows = c.rows;
        renderer->frameCount = c.frames;
        EXPECT_EQ(renderer->FrameCount(), c.frames) << c.columns << " x " << c.rows << ", " << c.frames;
        Frames(1);
        EXPECT_NEAR(renderer->get_frameGraphic()->uvOffset.x, c.u, 1e-5f) << c.columns << " x " << c.rows << ", " << c.frames;
        EXPECT_NEAR(renderer->get_frameGraphic()->uvOffset.y, c.v, 1e-5f) << c.columns << " x " << c.rows << ", " << c.frames;
    }
}

TEST_F(VitraneCanvas, TheSlicedBarGrowsFromItsFixedEdge)
{
    Ref<VitraneCanvasRendererSliced> renderer = MakeCanvasBar<VitraneCanvasRendererSliced>(canvas, 200, 20, 50);
    renderer->barSprite = MakeSprite(white);
    renderer->minimumSize = 10;
    Frames(2);
    ASSERT_TRUE(QuarnEngine::Object::OperatorBool(renderer->get_barImage()));
    const Ref<QuarnEngine::RectTransform> bar = renderer->get_barImage()->GetRectTransform();
    EXPECT_NEAR(bar->get_rect().width, 105.0f, 1e-3f);
    EXPECT_NEAR(bar->get_localPosition().x - 105.0f / 2, -100.0f, 1e-3f) << "its left edge at the renderer's";
    EXPECT_EQ(static_cast<int32_t>(renderer->get_barImage()->GetImageType()), 1);

    // A radial direction cannot grow the image: every resize (of the bar image alone here, no burn
    // image being made) logs the error naming it twice, and leaves the size as it was.
    renderer->growDirection = VitraneFillDirection::RadialClockwise;
    harness.Log().ExpectError(VitraneCanvasRendererSliced::kRadialNotSupported);
    Frames(1);
    const float rebuilt = renderer->get_barImage()->GetRectTransform()->get_rect().width;
    renderer->GetBar()->currentValue = 20;
    EXPECT_EQ(ExpectLoggedEveryFrame(harness, VitraneCanvasRendererSliced::kRadialNotSupported + std::string("4")), 2u) << "twice a frame";
    EXPECT_EQ(renderer->get_barImage()->GetRectTransform()->get_rect().width, rebuilt) << "not resized for the new value";

    // Every resize marks the image's vertices dirty, also one that changes neither size nor place.
    int marked = 0;
    renderer->get_barImage()->AddDirtyVerticesListener(QuarnEngine::UI::Graphic::DirtyCallback::FromFunction([&marked] { ++marked; }));
    for (const VitraneFillDirection direction : {VitraneFillDirection::ColorOnly, VitraneFillDirection::RadialCounterClockwise})
    {
        renderer->growDirection = direction;
        const int before = marked;
        renderer->Resize(renderer->get_barImage(), 0.5f);
        EXPECT_EQ(marked, before + 1) << static_cast<int>(direction);
    }
}

TEST_F(VitraneCanvas, TheTransformBarMovesTurnsAndScalesItsImageInTheDialsProportion)
{
    Ref<VitraneCanvasRendererTransform> renderer = MakeCanvasBar<VitraneCanvasRendererTransform>(canvas, 128, 128, 100);
    renderer->backgroundSprites->Add(scripting::MakeRef<VitraneSpriteEntry>(MakeSprite(MakeTexture(256, 256, Color(1, 1, 1, 1)))));
    renderer->barSprite = scripting::MakeRef<VitraneSpriteEntry>(MakeSprite(white, QuarnEngine::Rect(0, 0, 8, 32)));
    renderer->translateEnabled = true;
    renderer->translateFunction->endValue = Vector2(0.25f, 0);
    renderer->rotateEnabled = true;
    renderer->rotateFunction->endValue = 90.0f;
    Frames(2);
    ASSERT_TRUE(QuarnEngine::Object::OperatorBool(renderer->get_container()));
    const Vector3 scale = renderer->get_container()->get_localScale();
    EXPECT_NEAR(scale.x, 0.5f, 1e-5f);
    EXPECT_NEAR(scale.y, 0.5f, 1e-5f);
    EXPECT_EQ(scale.z, 1.0f) << "not flat: the container's transform stays invertible";
    const Ref<QuarnEngine::Transform> moving = renderer->get_movingImage()->get_transform();
    EXPECT_NEAR(moving->get_localPosition().x, 64.0f, 1e-3f);
    EXPECT_NEAR(moving->get_localEulerAngles().z, 270.0f, 1e-2f) << "90 turns it clockwise: -90 about z";

    renderer->barSprite->sprite = nullptr;
    Frames(1);
    EXPECT_TRUE(renderer->CreatedObjects().empty()) << "without a bar sprite its children go";
}
} // namespace
} // namespace vitranetest
