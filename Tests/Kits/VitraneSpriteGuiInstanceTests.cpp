// The bar kit's copy of the sprite GUI on the headless player: it shares nothing with the level
// screens' copy, takes touches through the engine's mouse simulation only, fills within the opaque
// area keeping the offset and repeat on the moving edge, marks what it makes with its own hide flags
// and keeps its batch objects after a failed build.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LevelScreenGuiProbe.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/Mesh.h"
#include "Scripts/Kits/Vitrane/Gui/PelDragLayout.h"
#include "Scripts/Kits/Vitrane/Gui/PelMeshBatcher.h"
#include "Scripts/Kits/Vitrane/Gui/PelObjectUtil.h"
#include "Scripts/Kits/Vitrane/Gui/PelPagedLayout.h"
#include "Scripts/Kits/Vitrane/Gui/PelTexts.h"
#include "VitraneSpriteGuiTestSupport.h"

namespace vitraneguitest
{
// A sprite of the bar kit's copy whose geometry step fails while asked to.
class FailingBarSprite final : public VitraneToolkit::PelSprite
{
public:
    // The panel's batcher calls this for a sprite while it builds, so throwing here makes a build
    // fail partway through.
    void DrawOn(VitraneToolkit::PelGeometryBuffers& buffers, Ref<QuarnEngine::Material>& material) override
    {
        // The exception leaves before the base class runs, so a failing sprite adds no geometry to
        // the buffers.
        if (failing)
            throw System::InvalidOperationException("The test's sprite fails to draw");
        PelSprite::DrawOn(buffers, material);
    }
    bool failing = false;
};

namespace
{
using namespace VitraneToolkit;
using QuarnEngine::Color;
using QuarnEngine::Vector2;
using QuarnEngine::Vector3;

class VitraneGuiCopy : public VitraneGuiSceneTest
{
};

// The two copies of the GUI have separate classes, and a search up the parents goes by class. A
// level-screen root above the sprite is therefore no root to this copy.
TEST_F(VitraneGuiCopy, ABarSpriteUnderALevelScreensRootFindsNothingOfItsOwnCopyThere)
{
    // The scene starts without a panel of this copy, which the zero count at the end depends on.
    StartScene(false);
    Ref<QuarnEngine::GameObject> levelPanel = levelscreenprobe::MakeRootAndPanel();
    harness.StepFrame();
    Ref<QuarnEngine::GameObject> object = QuarnEngine::GameObject::New("BarSprite");
    object->get_transform()->SetParent(levelPanel->get_transform(), false);
    // The error is announced before the component is added, since it may be logged as soon as the
    // sprite looks for its panel.
    harness.Log().ExpectError(PelTexts::kSpriteWithoutPanel);
    Ref<PelSprite> sprite = object->AddComponent<PelSprite>();
    sprite->texture = MakeTexture(4, 4, Color(1, 1, 1, 1));
    sprite->set_size(Vector2(10, 10));
    harness.StepFrames(2);

    // This check gives the next ones their meaning: a root is above the sprite, so the empty
    // results come from the class and not from a missing parent.
    EXPECT_TRUE(levelscreenprobe::HasLevelScreenRootAbove(object)) << "the level screens' root is there";
    EXPECT_FALSE(QuarnEngine::Object::OperatorBool(PelObjectUtil::FindParentComponent<PelGuiRoot>(object->get_transform())));
    EXPECT_FALSE(QuarnEngine::Object::OperatorBool(PelPanel::FindPanelFor(object->get_transform())));
    EXPECT_FALSE(QuarnEngine::Object::OperatorBool(sprite->panel));
    EXPECT_EQ(levelscreenprobe::RegisteredSpriteCount(levelPanel), 0) << "it joins no level-screen panel";
    EXPECT_EQ(PelPanel::AllPanels()->Length(), 0) << "the level screens' live panels are not this copy's";
}

TEST_F(VitraneGuiCopy, TheMovingFillEdgeKeepsTheOffsetAndRepeatAndLiesInTheOpaqueArea)
{
    StartScene();
    Ref<QuarnEngine::Texture2D> white = MakeTexture(8, 8, Color(1, 1, 1, 1));
    Ref<PelSprite> sprite = MakeSprite("Fill", white, Vector2(100, 50));
    // With the pivot at the left bottom, x runs from 0 to 100, so a half fill puts the moving edge
    // at 50 from either side.
    sprite->pivot = PelSpritePivot::LeftBottom;
    // Offset 0.1 and repeat 2 make u run from 0.1 to 2.1 across the full width.
    sprite->textureOffset = Vector2(0.1f, 0.2f);
    sprite->textureRepeat = Vector2(2, 3);
    const struct
    {
        PelFillType fill;
        int vertex; // the moving edge's vertex (order: x0y0, x0y1, x1y1, x1y0)
        // The moving edge's u shifts from its full position by the unfilled fraction, not scaled
        // by the repeat: 2.1 - 0.5 = 1.6 from the left and 0.1 + 0.5 = 0.6 from the right. Scaling
        // by the repeat would give 1.1 in both cases.
        float u, x;
    } cases[] = {{PelFillType::LeftToRight, 2, 1.6f, 50}, {PelFillType::RightToLeft, 0, 0.6f, 50}};
    for (const auto& c : cases)
    {
        sprite->fillType = c.fill;
        sprite->fillValue = 0.5f;
        const BarDrawn drawn = DrawBarSprite(*sprite);
        ASSERT_EQ(drawn.uvs.size(), 4u);
        EXPECT_NEAR(drawn.uvs[c.vertex].x, c.u, 1e-5f) << static_cast<int>(c.fill);
        EXPECT_NEAR(drawn.vertices[c.vertex].x, c.x, 1e-4f);
        // The fixed edge stays at the rectangle's edge and at the offset or offset + repeat.
        EXPECT_NEAR(drawn.uvs[c.vertex == 2 ? 0 : 2].x, c.vertex == 2 ? 0.1f : 2.1f, 1e-5f);
    }
    // The same image, offset, repeat and fraction go through the other copy, where the edge's u is
    // 0.5 instead of 1.6. A change to either copy must keep this difference.
    Ref<QuarnEngine::GameObject> levelPanel = levelscreenprobe::MakeRootAndPanel();
    EXPECT_NEAR(levelscreenprobe::RightEdgeU(levelPanel, white, Vector2(0.1f, 0.2f), Vector2(2, 3), 0.5f), 0.5f, 1e-5f)
        << "the level screens' copy uses the fraction itself";

    // An image opaque from a quarter to three quarters of its width: the plain quad spans the whole
    // rectangle, the moving edge goes to 0.25 + 0.5 x 0.5 of the width.
    Ref<QuarnEngine::Texture2D> middle = QuarnEngine::Texture2D::New(8, 2, QuarnEngine::TextureFormat::RGBA32, false);
    // Columns 2 to 5 of 8 are opaque, which is the span from 0.25 to 0.75 of the width.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 8; ++x)
            middle->SetPixel(x, y, Color(1, 1, 1, x >= 2 && x < 6 ? 1.0f : 0.0f));
    middle->Apply();
    Ref<PelSprite> opaque = MakeSprite("Opaque", middle, Vector2(100, 50));
    opaque->pivot = PelSpritePivot::LeftBottom;
    opaque->fillType = PelFillType::LeftToRight;
    opaque->fillValue = 0.5f;
    harness.StepFrame();
    const BarDrawn drawn = DrawBarSprite(*opaque);
    // Only the moving edge follows the opaque area. The fixed edge stays at 0, not at 25 where the
    // opaque columns begin.
    EXPECT_NEAR(drawn.vertices[0].x, 0.0f, 1e-4f) << "the fixed edge at the rectangle's edge";
    EXPECT_NEAR(drawn.vertices[2].x, 50.0f, 1e-4f);
    EXPECT_NEAR(drawn.uvs[2].x, 0.5f, 1e-5f);
    opaque->fillType = PelFillType::None;
    const BarDrawn plain = DrawBarSprite(*opaque);
    EXPECT_NEAR(plain.vertices[2].x, 100.0f, 1e-4f) << "without a fill the quad is the whole rectangle";
}

TEST_F(VitraneGuiCopy, ATouchReachesABarSpriteAsTheMouseAndNeverAsATap)
{
    StartScene();
    Ref<PelSprite> sprite = MakeSprite("Button", MakeTexture(4, 4, Color(1, 1, 1, 1)), Vector2(40, 40), true);
    std::vector<std::string> events;
    // The handlers hold a reference to events, so the list has to outlive every call to them. Each
    // one writes its own name, which records the order as well as the kind of event.
    const auto note = [&events](const char* what) {
        return PelSpriteEventHandler::FromFunction([&events, what](Ref<PelSprite>) { events.push_back(what); });
    };
    sprite->add_onMouseDown(note("MouseDown"));
    sprite->add_onMouseUp(note("MouseUp"));
    // The tap and touch handlers are attached although they must stay silent; without them the
    // list could not show that no such event came.
    sprite->add_onTap(note("Tap"));
    sprite->add_onTouchEnter(note("TouchEnter"));
    sprite->add_onTouchExit(note("TouchExit"));
    sprite->add_onHoverEnter(note("HoverEnter"));
    harness.StepFrame();

    const Vector2 at = PixelOf(Vector2(0, 0));
    // A frame runs between down and up so that the press is seen before the release.
    harness.TouchDown(0, at.x, at.y);
    harness.StepFrame();
    harness.TouchUp(0, at.x, at.y);
    harness.StepFrames(2);
    // Comparing the whole list checks the order and also rules out repeated, tap and touch events.
    EXPECT_EQ(events, (std::vector<std::string>{"HoverEnter", "MouseDown", "MouseUp"})) << "on the device, outside the editor";
}

// The layout has no touch handling of its own to test here: a touch must reach it as the simulated
// mouse button and pointer position, in screen pixels.
TEST_F(VitraneGuiCopy, DragLayoutsFollowTheMouseInEveryBuild)
{
    StartScene();
    Ref<PelPagedLayout> layout = MakeChild<PelPagedLayout>("Pages", panel->get_gameObject());
    harness.StepFrame();
    const Vector2 at = PixelOf(Vector2(0, 0));
    harness.TouchDown(0, at.x, at.y);
    harness.StepFrame();
    EXPECT_TRUE(layout->IsPressed()) << "the simulated mouse button";
    EXPECT_NEAR(layout->PointerPosition().x, at.x, 0.5f);
    harness.TouchUp(0, at.x, at.y);
    // The release shows only after another frame has taken in the input.
    harness.StepFrame();
    EXPECT_FALSE(layout->IsPressed());
}

TEST_F(VitraneGuiCopy, WhatTheBatcherMakesCarriesTheCopysHideFlagsAndSurvivesAFailedBuild)
{
    StartScene();
    // The batch objects examined below belong to this render mode, so it is set before any sprite
    // exists.
    panel->renderMode = PelPanelRenderMode::MeshPerBatch;
    Ref<QuarnEngine::Texture2D> white = MakeTexture(4, 4, Color(1, 1, 1, 1));
    Ref<QuarnEngine::GameObject> object = QuarnEngine::GameObject::New("Failing");
    // While the object is inactive the sprite does not start, so its panel, texture and size are
    // all in place when it first runs.
    object->SetActive(false);
    object->get_transform()->SetParent(panel->get_transform(), false);
    Ref<FailingBarSprite> failing = object->AddComponent<FailingBarSprite>();
    failing->panel = panel;
    failing->texture = white;
    failing->set_size(Vector2(10, 10));
    object->SetActive(true);
    Ref<PelSprite> other = MakeSprite("Other", white, Vector2(10, 10));
    // Both sprites share one texture; the different depth is what puts them in separate batches.
    other->depth = 1;
    harness.StepFrames(2);

    Ref<PelMeshBatcher> batcher = panel->GetComponent<PelMeshBatcher>();
    ASSERT_EQ(batcher->BatchMeshes().size(), 2u) << "two depths, two batches";
    for (const Ref<PelBatchMesh>& batch : batcher->BatchMeshes())
    {
        // Whole values are compared, so an additional flag fails the test just as a lost one does.
        EXPECT_EQ(static_cast<int32_t>(batch->get_gameObject()->get_hideFlags()), 13);
        EXPECT_EQ(static_cast<int32_t>(batch->get_mesh()->get_hideFlags()), 4);
    }
    EXPECT_EQ(static_cast<int32_t>(failing->GetMaterial()->get_hideFlags()), 4);

    // The build fails in its first batch: nothing is released...
    failing->failing = true;
    // The exception does not reach the test: it is logged during the frame, so it is expected in
    // the log.
    harness.Log().ExpectError("The test's sprite fails to draw");
    harness.StepFrame();
    EXPECT_EQ(batcher->BatchMeshes().size(), 2u);
    // ...until a build completes that needs fewer.
    failing->failing = false;
    // With this sprite hidden, the next build needs one batch. Surplus batch objects are released
    // only when a build completes, so the count drops from 2 to 1 here and not after the failed
    // build.
    other->visible = false;
    harness.StepFrame();
    EXPECT_EQ(batcher->BatchMeshes().size(), 1u);
}
} // namespace
} // namespace vitraneguitest

SCRIPT_REGISTER_CLASS(vitraneguitest::FailingBarSprite, "QuarnKitsTests.dll", "VitraneTests", "FailingBarSprite")
{
    // The script runtime learns the base class from this call, so that it can treat the test's
    // sprite as a PelSprite.
    c.Base<VitraneToolkit::PelSprite>();
}
