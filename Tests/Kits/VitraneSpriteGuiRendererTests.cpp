// The sprite-GUI bar renderers on the bar kit's GUI root, camera and panel: the depth blocks and tints
// of the layer sprites, the scale compensation of the panel lookup and the anchor's visibility, the
// filled bar's fill, colours, blink and edge effect, the row of icons with its bend and its events, the
// frame grid and the transformed image, and values from data outside their tables.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Runtime/Math/Gradient.h"
#include "Scripts/Engine/Gradient.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Scripts/Kits/Vitrane/Gui/PelAnchor.h"
#include "Scripts/Kits/Vitrane/Gui/PelAtlas.h"
#include "Scripts/Kits/Vitrane/VitraneBar.h"
#include "Scripts/Kits/Vitrane/VitraneMeshRendererFilled.h"
#include "Scripts/Kits/Vitrane/VitraneMeshRendererRepeated.h"
#include "Scripts/Kits/Vitrane/VitraneMeshRendererSequence.h"
#include "Scripts/Kits/Vitrane/VitraneMeshRendererTransform.h"
#include "VitraneSpriteGuiTestSupport.h"
#include "VitraneTestSupport.h"

namespace vitraneguitest
{
// Counts the icons a row announces; bound to its own component, so destroying that drops it.
class VitraneIconNotes final : public QuarnEngine::ScriptBehaviour
{
public:
    void Shown(Ref<VitraneToolkit::PelSprite>) { ++shown; }
    void Hidden(Ref<VitraneToolkit::PelSprite>) { ++hidden; }
    int shown = 0;
    int hidden = 0;
};

namespace
{
using namespace VitraneToolkit;
using vitranetest::ExpectLoggedEveryFrame;
using QuarnEngine::Color;
using QuarnEngine::Vector2;
using QuarnEngine::Vector3;

constexpr float kMeshTolerance = 1e-3f;

class VitraneMeshRenderers : public VitraneGuiSceneTest
{
protected:
    void SetUp() override
    {
        VitraneGuiSceneTest::SetUp();
        StartScene();
        white = MakeTexture(100, 20, Color(1, 1, 1, 1));
    }
    void TearDown() override
    {
        white = nullptr;
        VitraneGuiSceneTest::TearDown();
    }
    // A renderer T beside a bar of 0..range at the value, on a new object under the panel (or the parent).
    template<class T>
    Ref<T> MakeRenderer(int32_t value, int32_t range = 100, const Ref<QuarnEngine::GameObject>& parent = nullptr)
    {
        Ref<QuarnEngine::GameObject> object = QuarnEngine::GameObject::New("Bar Renderer");
        object->get_transform()->SetParent((parent ? parent : panel->get_gameObject())->get_transform(), false);
        Ref<VitraneBar> bar = object->AddComponent<VitraneBar>();
        bar->maxValue = range;
        bar->currentValue = value;
        return object->AddComponent<T>();
    }
    static Ref<VitraneTextureLayer> Layer(const Ref<QuarnEngine::Texture2D>& texture, Color tint = Color(1, 1, 1, 1))
    {
        Ref<VitraneTextureLayer> layer = scripting::MakeRef<VitraneTextureLayer>();
        layer->texture = texture;
        layer->tint = tint;
        return layer;
    }
    static Ref<VitraneTextureLayerArray> Layers(std::initializer_list<Ref<VitraneTextureLayer>> layers)
    {
        Ref<VitraneTextureLayerArray> array = VitraneTextureLayerArray::New(static_cast<int32_t>(layers.size()));
        int32_t i = 0;
        for (const Ref<VitraneTextureLayer>& layer : layers)
            (*array)[i++] = layer;
        return array;
    }
    static void ExpectColor(const Color& got, const Color& want, const std::string& what)
    {
        EXPECT_NEAR(got.r, want.r, kMeshTolerance) << what;
        EXPECT_NEAR(got.g, want.g, kMeshTolerance) << what;
        EXPECT_NEAR(got.b, want.b, kMeshTolerance) << what;
        EXPECT_NEAR(got.a, want.a, kMeshTolerance) << what;
    }

    Ref<QuarnEngine::Texture2D> white;
};

TEST_F(VitraneMeshRenderers, LayerSpritesTakeTheDepthBlockAndTheirLinksCopyTheRecordsTintEveryFrame)
{
    Ref<VitraneMeshRendererFilled> renderer = MakeRenderer<VitraneMeshRendererFilled>(50);
    renderer->backgroundLayers = Layers({Layer(white, Color(1, 0, 0, 1)), Layer(white, Color(0, 1, 0, 1))});
    renderer->foregroundLayers = Layers({Layer(nullptr, Color(0, 0, 1, 1))});
    renderer->barTexture = white;
    harness.StepFrames(2);

    const Ref<VitraneMeshSpriteList>& background = renderer->get_backgroundSprites();
    ASSERT_EQ(background->Count(), 2);
    EXPECT_EQ((*background)[0]->depth, 32);
    EXPECT_EQ((*background)[1]->depth, 33);
    ASSERT_TRUE(renderer->get_barSprite());
    EXPECT_EQ(renderer->get_barSprite()->depth, 34) << "the renderer's own sprites follow the background";
    EXPECT_EQ(renderer->get_foregroundSprites()->Count(), 0) << "a record without a texture makes no sprite";
    EXPECT_EQ(static_cast<int32_t>(renderer->get_container()->get_gameObject()->get_hideFlags()), VitraneMeshRendererBase::kCreatedHideFlags);
    EXPECT_FALSE(renderer->TintsLayerList(false)) << "one record, no sprite: the foreground is left alone";
    EXPECT_TRUE(renderer->TintsLayerList(true));

    // The links, made after the renderer, update after it: each frame ends with the record's own
    // tint, unfiltered, though the renderer is half transparent, and a changed record shows at once.
    renderer->set_Tint(Color(1, 1, 1, 0.5f));
    (*renderer->backgroundLayers)[1]->tint = Color(1, 1, 0, 1);
    harness.StepFrames(1);
    ExpectColor((*background)[0]->tint, Color(1, 0, 0, 1), "background 1");
    ExpectColor((*background)[1]->tint, Color(1, 1, 0, 1), "background 2");

    // A list the renderer does not tint (a record made no sprite): the links copy their records' tints.
    Ref<VitraneMeshRendererFilled> gaps = MakeRenderer<VitraneMeshRendererFilled>(50);
    gaps->backgroundLayers = Layers({Layer(white, Color(0, 0, 1, 1)), Layer(nullptr)});
    gaps->set_Tint(Color(1, 1, 1, 0.5f));
    harness.StepFrames(3);
    ASSERT_EQ(gaps->get_backgroundSprites()->Count(), 1);
    ExpectColor((*gaps->get_backgroundSprites())[0]->tint, Color(0, 0, 1, 1), "an untinted list keeps its record's own tint");

    // Depth blocks from data never overflow.
    gaps->drawDepth = 2147483647;
    harness.StepFrames(1);
    EXPECT_EQ((*gaps->get_backgroundSprites())[0]->depth, 2147483647);
}

TEST_F(VitraneMeshRenderers, ThePanelLookupCompensatesTheScaleOnceAndAnAnchorBehindTheCameraHidesTheLayers)
{
    panel->get_transform()->set_localScale(Vector3(2, 2, 2));
    Ref<VitraneMeshRendererFilled> renderer = MakeRenderer<VitraneMeshRendererFilled>(50);
    renderer->insidePanel = false;
    renderer->backgroundLayers = Layers({Layer(white)});
    harness.StepFrames(3);
    EXPECT_TRUE(renderer->insidePanel);
    const float compensated = 1.0f / panel->get_transform()->get_lossyScale().x;
    EXPECT_NEAR(renderer->get_transform()->get_localScale().x, compensated, compensated * 1e-4f) << "divided once by the panel's scale";
    // Moving it after its panel is known changes nothing.
    renderer->get_transform()->SetParent(rootObject->get_transform(), false);
    harness.StepFrames(2);
    EXPECT_NEAR(renderer->get_transform()->get_localScale().x, compensated, compensated * 1e-4f);
    EXPECT_TRUE(renderer->insidePanel) << "a running player never looks again";
    // While the scene is edited, the flag follows where the renderer now lies; its scale stays.
    harness.SetIsEditor(true);
    harness.SetIsPlaying(false);
    renderer->UpdateCommon();
    EXPECT_FALSE(renderer->insidePanel);
    EXPECT_NEAR(renderer->get_transform()->get_localScale().x, compensated, compensated * 1e-4f);
    harness.SetIsPlaying(true);
    harness.SetIsEditor(false);

    // A parent whose anchor follows an object behind the camera (at z -10 looking along +z).
    Ref<QuarnEngine::GameObject> holder = QuarnEngine::GameObject::New("Anchor Holder");
    holder->get_transform()->SetParent(panel->get_transform(), false);
    Ref<QuarnEngine::GameObject> behind = QuarnEngine::GameObject::New("Behind");
    behind->get_transform()->set_position(Vector3(0, 0, -20));
    Ref<PelAnchor> anchor = holder->AddComponent<PelAnchor>();
    anchor->target = behind;
    anchor->targetCamera = camera;
    Ref<VitraneMeshRendererFilled> anchored = MakeRenderer<VitraneMeshRendererFilled>(50, 100, holder);
    anchored->backgroundLayers = Layers({Layer(white), Layer(white)});
    harness.StepFrames(2);
    ASSERT_EQ(anchored->get_backgroundSprites()->Count(), 2);
    EXPECT_EQ(anchored->get_anchorObject().Get(), behind.Get());
    for (int32_t i = 0; i < 2; ++i)
        EXPECT_FALSE((*anchored->get_backgroundSprites())[i]->visible) << i;
    behind->get_transform()->set_position(Vector3(0, 0, 5));
    harness.StepFrames(1);
    for (int32_t i = 0; i < 2; ++i)
        EXPECT_TRUE((*anchored->get_backgroundSprites())[i]->visible) << "in front again, " << i;
}

TEST_F(VitraneMeshRenderers, TheFilledBarFollowsItsDirectionColourAndBlink)
{
    Ref<VitraneMeshRendererFilled> renderer = MakeRenderer<VitraneMeshRendererFilled>(2000, 10000);
    renderer->barTexture = white;
    renderer->burnEffect = true;
    // Colour only, single colour: not filled, coloured by the gradient at the bar's fraction.
    Ref<QuarnEngine::Gradient> gradient = scripting::MakeRef<QuarnEngine::Gradient>();
    static_cast<GradientNEW*>(gradient->handlePtr)->GetKey(0) = ColorRGBA32(255, 0, 0, 255);
    static_cast<GradientNEW*>(gradient->handlePtr)->GetKey(1) = ColorRGBA32(0, 0, 255, 255);
    renderer->barGradient = gradient;
    renderer->fillDirection = VitraneFillDirection::ColorOnly;
    harness.StepFrames(2);
    ASSERT_TRUE(renderer->get_barSprite());
    EXPECT_EQ(renderer->get_barSprite()->fillType, PelFillType::None);
    ExpectColor(renderer->get_barSprite()->tint, gradient->Evaluate(0.2f), "the gradient at the fraction");

    // Blinking at or below 0.2: at exactly 0.2 some frame is in the on-phase, at 0.2001 none is.
    renderer->fillDirection = VitraneFillDirection::LeftToRight;
    renderer->blinkEnabled = true;
    renderer->blinkRate = 4.0f;
    const auto blinks = [&] {
        for (int i = 0; i < 40; ++i)
        {
            harness.StepFrame();
            if (renderer->get_blinkOn())
                return true;
        }
        return false;
    };
    ASSERT_TRUE(blinks());
    ExpectColor(renderer->get_barSprite()->tint, Color(1, 1, 1, 0), "the blink colour");
    ASSERT_TRUE(renderer->get_burnSprite());
    ExpectColor(renderer->get_burnSprite()->tint, Color(0, 0, 0, 0), "the burn band goes transparent black");
    EXPECT_EQ(renderer->get_barSprite()->fillType, PelFillType::LeftToRight);
    renderer->GetBar()->currentValue = 2001;
    EXPECT_FALSE(blinks());
    renderer->set_forceBlink(true);
    EXPECT_TRUE(blinks()) << "forced";
}

TEST_F(VitraneMeshRenderers, TheEdgeEffectSitsOnTheMovingEdgeAndTheBarTextureSwitchesAnAtlasBarOn)
{
    Ref<VitraneMeshRendererFilled> renderer = MakeRenderer<VitraneMeshRendererFilled>(25);
    renderer->barTexture = white;
    renderer->edgeEffectEnabled = true;
    renderer->edgeEffectObject = MakeTexture(4, 4, Color(1, 1, 1, 1));
    harness.StepFrames(2);
    ASSERT_TRUE(renderer->get_edgeEffectSprite());
    const Vector3 at = renderer->get_edgeEffectSprite()->get_transform()->get_localPosition();
    EXPECT_NEAR(at.x, -25.0f, kMeshTolerance);
    EXPECT_NEAR(at.y, 0.0f, kMeshTolerance);
    const Vector2 offset = renderer->PivotOffset();
    EXPECT_NEAR(offset.x, 50.0f, kMeshTolerance);
    EXPECT_NEAR(offset.y, 10.0f, kMeshTolerance);
    // A radial fill has no moving edge: the effect sits at (-o.x, o.y).
    renderer->fillDirection = VitraneFillDirection::RadialClockwise;
    harness.StepFrames(2);
    const Vector3 radial = renderer->get_edgeEffectSprite()->get_transform()->get_localPosition();
    EXPECT_NEAR(radial.x, -50.0f, kMeshTolerance);
    EXPECT_NEAR(radial.y, 10.0f, kMeshTolerance);

    // In atlas mode the bar shows its atlas item, but only the bar texture switches the bar on.
    Ref<VitraneMeshRendererFilled> atlased = MakeRenderer<VitraneMeshRendererFilled>(50);
    Ref<PelAtlas> sheet = atlased->get_gameObject()->AddComponent<PelAtlas>();
    sheet->set_texture(white);
    sheet->AddItem(scripting::MakeRef<PelAtlasItem>("bar", QuarnEngine::Rect(0, 0, 1, 1), 100, 20, "bar-guid"));
    atlased->atlas = sheet;
    atlased->textureMode = VitraneMeshRendererBase::TextureMode::Atlas;
    atlased->barAtlasItem = "bar-guid";
    atlased->burnEffect = true;
    harness.StepFrames(2);
    EXPECT_FALSE(atlased->get_barSprite()) << "an atlas item without a bar texture makes no bar";
    EXPECT_FALSE(atlased->get_burnSprite());
    atlased->barTexture = white;
    harness.StepFrames(2);
    ASSERT_TRUE(atlased->get_barSprite());
    EXPECT_EQ(atlased->get_barSprite()->inputType, PelSpriteInputType::Atlas);
    EXPECT_EQ(atlased->get_barSprite()->atlasItemGuid, "bar-guid");
    ASSERT_TRUE(atlased->get_burnSprite());
    EXPECT_EQ(atlased->get_burnSprite()->atlasItemGuid, "bar-guid") << "without its own image the burn band shows the bar's";
    // Without the texture the bar goes again; a layer naming a GUID the atlas lacks still gets its
    // sprite, which cannot draw.
    atlased->barTexture = nullptr;
    Ref<VitraneMeshAtlasLayerArray> layers = VitraneMeshAtlasLayerArray::New(1);
    (*layers)[0] = scripting::MakeRef<VitraneMeshAtlasLayer>();
    (*layers)[0]->atlasItem = "not-in-the-atlas";
    atlased->atlasBackgroundLayers = layers;
    harness.StepFrames(2);
    EXPECT_FALSE(atlased->get_barSprite());
    ASSERT_EQ(atlased->get_backgroundSprites()->Count(), 1);
    EXPECT_FALSE((*atlased->get_backgroundSprites())[0]->CanDraw());
}

TEST_F(VitraneMeshRenderers, IconsLightUpToTheValueBendWithTheRowAndAnnounceTheirChanges)
{
    Ref<VitraneMeshRendererRepeated> renderer = MakeRenderer<VitraneMeshRendererRepeated>(50);
    renderer->iconTexture = MakeTexture(16, 16, Color(1, 1, 1, 1));
    renderer->slotTexture = MakeTexture(16, 16, Color(0.2f, 0.2f, 0.2f, 1));
    renderer->partialMode = VitraneMeshPartialMode::Grow;
    Ref<VitraneIconNotes> notes = renderer->get_gameObject()->AddComponent<VitraneIconNotes>();
    renderer->add_iconShown(PelSpriteEventHandler::Bind<&VitraneIconNotes::Shown>(notes.Get()));
    renderer->add_iconHidden(PelSpriteEventHandler::Bind<&VitraneIconNotes::Hidden>(notes.Get()));
    harness.StepFrames(2);
    ASSERT_EQ(renderer->get_iconSprites()->Count(), 5);
    ASSERT_EQ(renderer->get_slotSprites()->Count(), 5);
    const bool lit[5] = {true, true, true, false, false};
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_EQ(renderer->GetIconSprite(i)->visible, lit[i]) << i;
    EXPECT_NEAR(renderer->GetIconSprite(2)->get_transform()->get_localScale().x, 0.5f, kMeshTolerance) << "the boundary grows to r";
    EXPECT_NEAR(renderer->GetIconSprite(1)->get_transform()->get_localScale().x, 1.0f, kMeshTolerance);
    EXPECT_THROW(renderer->GetIconSprite(5), System::ArgumentOutOfRangeException);
    const int shownAtStart = notes->shown;
    EXPECT_EQ(notes->hidden, 2) << "the two icons past the value went out";

    // Made invisible: everything hides, without announcements; visible again: each lit icon is shown anew.
    renderer->set_Alpha(0.0f);
    harness.StepFrame();
    for (int32_t i = 0; i < 5; ++i)
    {
        EXPECT_FALSE(renderer->GetIconSprite(i)->visible) << i;
        EXPECT_FALSE(renderer->GetSlotSprite(i)->visible) << i;
    }
    EXPECT_EQ(notes->hidden, 2);
    renderer->set_Alpha(1.0f);
    harness.StepFrame();
    EXPECT_EQ(notes->shown, shownAtStart + 3);
    EXPECT_TRUE(renderer->GetSlotSprite(4)->visible);

    // The handlers stay until removed, also those of a subscriber that went: the three icons going
    // out are told to it.
    const int hiddenBefore = notes->hidden;
    QuarnEngine::Object::DestroyImmediate(Ref<QuarnEngine::Object>(notes));
    renderer->GetBar()->currentValue = 0;
    harness.StepFrame();
    EXPECT_FALSE(renderer->GetIconSprite(0)->visible);
    EXPECT_EQ(notes->hidden, hiddenBefore + 3);

    // A bending row: each position turns by the step, and so does the step to the next.
    renderer->iconRotationStep = 30.0f;
    harness.StepFrames(2);
    const Vector3 first = renderer->GetIconSprite(0)->get_transform()->get_localPosition();
    const Vector2 turnedOffset = VitraneMeshRendererRepeated::Rotate(Vector2(first.x, first.y), 30.0f);
    const Vector3 second = renderer->GetIconSprite(1)->get_transform()->get_localPosition();
    EXPECT_NEAR(second.x - turnedOffset.x, 27.71f, 0.01f);
    EXPECT_NEAR(second.y - turnedOffset.y, 16.0f, 0.01f);
    EXPECT_NEAR(renderer->GetIconSprite(1)->get_transform()->get_localEulerAngles().z, 30.0f, 0.01f);

    // A stored count above the limit makes 1000 positions, with one warning.
    renderer->iconRotationStep = 0.0f;
    renderer->slotTexture = nullptr;
    renderer->iconCount = 100000;
    harness.StepFrames(2);
    EXPECT_EQ(renderer->get_iconSprites()->Count(), VitraneMeshRendererRepeated::kMaxIconCount);
    EXPECT_EQ(harness.Log().CountContaining(VitraneMeshRendererRepeated::kTooManyIcons), 1u);
}

TEST_F(VitraneMeshRenderers, TheFadeAndCutBoundaryAndTheRowsRectangle)
{
    Ref<VitraneMeshRendererRepeated> renderer = MakeRenderer<VitraneMeshRendererRepeated>(50);
    renderer->iconTexture = MakeTexture(16, 16, Color(1, 1, 1, 1));
    renderer->iconColor = Color(1, 0.5f, 0.25f, 1);
    renderer->partialMode = VitraneMeshPartialMode::Fade;
    harness.StepFrames(2);
    ExpectColor(renderer->GetIconSprite(2)->tint, Color(1, 0.5f, 0.25f, 0.5f), "faded to r");
    renderer->partialMode = VitraneMeshPartialMode::Cut;
    renderer->cutFillType = PelFillType::BottomToTop;
    harness.StepFrames(2);
    EXPECT_EQ(renderer->GetIconSprite(2)->fillType, PelFillType::BottomToTop);
    EXPECT_NEAR(renderer->GetIconSprite(2)->fillValue, 0.5f, kMeshTolerance);
    // Five 16-pixel icons 32 apart, centred: 144 x 16 around the renderer.
    const QuarnEngine::Rect area = renderer->BarRect();
    EXPECT_NEAR(area.width, 16 + 32 * 4, kMeshTolerance);
    EXPECT_NEAR(area.height, 16.0f, kMeshTolerance);
}

TEST_F(VitraneMeshRenderers, TheGridShowsTheCellOfTheValueAndTheImageTurnsAboutItsPivot)
{
    Ref<VitraneMeshRendererSequence> sequence = MakeRenderer<VitraneMeshRendererSequence>(0);
    sequence->sheetTexture = MakeTexture(64, 64, Color(1, 1, 1, 1));
    const struct
    {
        int32_t value;
        bool manual;
        int32_t count;
        int32_t columns;
        Vector2 offset;
    } cases[] = {
        {0, false, 4, 2, Vector2(0, 0.5f)},   {50, false, 4, 2, Vector2(0, 0)},  {100, false, 4, 2, Vector2(0.5f, 0)},
        {100, true, 0, 2, Vector2(-0.5f, 0.5f)}, // a count of 0 gives index -1, the cell before the first
        {100, true, 6, 2, Vector2(0.5f, -0.5f)}, // a count beyond the sheet runs below it: index 5
        {99, true, 5, 3, Vector2(1.0f / 3.0f, 0)}, // 3 x 2, five frames: 4.95 is the lower row's second cell
        {100, false, 4, 0, Vector2(0, 0)},    // no columns is one column of two rows
    };
    for (const auto& c : cases)
    {
        sequence->GetBar()->currentValue = c.value;
        sequence->manualFrameCount = c.manual;
        sequence->frameCount = c.count;
        sequence->columns = c.columns;
        harness.StepFrames(2);
        const std::string what = std::to_string(c.value) + (c.manual ? " manual " + std::to_string(c.count) : "") + " columns " +
                                 std::to_string(c.columns);
        ASSERT_TRUE(sequence->get_frameSprite()) << what;
        EXPECT_NEAR(sequence->get_frameSprite()->textureOffset.x, c.offset.x, kMeshTolerance) << what;
        EXPECT_NEAR(sequence->get_frameSprite()->textureOffset.y, c.offset.y, kMeshTolerance) << what;
        EXPECT_TRUE(std::isfinite(sequence->get_frameSprite()->get_transform()->get_localScale().x)) << what;
    }

    Ref<VitraneMeshRendererTransform> dial = MakeRenderer<VitraneMeshRendererTransform>(50);
    dial->imageTexture = MakeTexture(64, 32, Color(1, 1, 1, 1));
    dial->imagePivot = Vector2(0, 0);
    dial->translateEnabled = true;
    dial->translateFunction->startValue = Vector2(0.5f, 0);
    dial->translateFunction->endValue = Vector2(0.5f, 0);
    harness.StepFrames(2);
    ASSERT_TRUE(dial->get_imageSprite());
    EXPECT_EQ(dial->get_imageSprite()->pivot, PelSpritePivot::Custom);
    EXPECT_NEAR(dial->get_imageSprite()->customPivot.x, 0.0f, kMeshTolerance);
    EXPECT_NEAR(dial->get_imageSprite()->customPivot.y, 1.0f, kMeshTolerance);
    EXPECT_NEAR(dial->get_imageSprite()->get_transform()->get_localPosition().x, 32.0f, kMeshTolerance);
}

TEST_F(VitraneMeshRenderers, ValuesFromDataOutsideTheirTablesAreReportedEveryFrame)
{
    Ref<VitraneMeshRendererFilled> filled = MakeRenderer<VitraneMeshRendererFilled>(50);
    filled->barTexture = white;
    filled->pivot = static_cast<VitraneMeshPivot>(42);
    filled->lookAt = static_cast<VitraneMeshRendererBase::LookAtMode>(7);
    harness.Log().ExpectError(VitraneMeshRendererBase::kLookAtMessage);
    harness.Log().ExpectError(VitraneMeshRendererFilled::kPivotOffsetMessage);
    filled->edgeEffectEnabled = true;
    filled->edgeEffectObject = MakeTexture(4, 4, Color(1, 1, 1, 1));
    harness.StepFrames(2);
    // The pivot is asked for by several steps of a frame, each of which reports it.
    for (const std::string& text : {std::string(VitraneMeshRendererBase::kPivotMessage) + "42",
                                    std::string(VitraneMeshRendererFilled::kPivotOffsetMessage) + "42"})
        ExpectLoggedEveryFrame(harness, text);
    EXPECT_EQ(ExpectLoggedEveryFrame(harness, std::string(VitraneMeshRendererBase::kLookAtMessage) + "7"), 1u) << "once a frame";

    // An undefined colour mode fails the colour's assertion every frame.
    filled->pivot = VitraneMeshPivot::Center;
    filled->lookAt = VitraneMeshRendererBase::LookAtMode::None;
    filled->barColorMode = static_cast<VitraneBarColorMode>(5);
    harness.Log().ExpectError(VitraneMeshRendererFilled::kColorModeMessage);
    const std::string badMode = std::string(VitraneMeshRendererFilled::kColorModeMessage) + "5";
    ExpectLoggedEveryFrame(harness, badMode);

    // An undefined fill direction fails the rebuild's assertion, once for the change that asked for the
    // rebuild; the renderer goes on.
    filled->barColorMode = VitraneBarColorMode::SingleColor;
    filled->fillDirection = static_cast<VitraneFillDirection>(11);
    harness.Log().ExpectError(VitraneMeshRendererFilled::kFillDirectionMessage);
    harness.StepFrame();
    const size_t rebuildFailures = harness.Log().CountContaining(std::string(VitraneMeshRendererFilled::kFillDirectionMessage) + "11");
    EXPECT_GT(rebuildFailures, 0u);
    harness.StepFrames(3);
    EXPECT_EQ(harness.Log().CountContaining(std::string(VitraneMeshRendererFilled::kFillDirectionMessage) + "11"), rebuildFailures);

    // A partial mode and a frame source outside their tables: an information message every frame.
    Ref<VitraneMeshRendererRepeated> icons = MakeRenderer<VitraneMeshRendererRepeated>(50);
    icons->iconTexture = MakeTexture(8, 8, Color(1, 1, 1, 1));
    icons->partialMode = static_cast<VitraneMeshPartialMode>(9);
    Ref<VitraneMeshRendererSequence> frames = MakeRenderer<VitraneMeshRendererSequence>(50);
    frames->frameSource = static_cast<VitraneMeshFrameSource>(5);
    harness.StepFrames(2);
    EXPECT_EQ(ExpectLoggedEveryFrame(harness, std::string(VitraneMeshRendererRepeated::kPartialModeMessage) + "9"), 1u);
    EXPECT_EQ(ExpectLoggedEveryFrame(harness, std::string(VitraneMeshRendererSequence::kFrameSourceMessage) + "5"), 1u);
}
} // namespace
} // namespace vitraneguitest

SCRIPT_REGISTER_CLASS(vitraneguitest::VitraneIconNotes, "QuarnKitsTests.dll", "VitraneTests", "VitraneIconNotes")
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&vitraneguitest::VitraneIconNotes::Shown>("Shown");
    c.Method<&vitraneguitest::VitraneIconNotes::Hidden>("Hidden");
}
