// Level screens: the layered background (the container's order and depths, the followed position)
// and its layers (sizes, repeats and crops by mode, scrolling) at a fixed frame time.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PelkariTestSupport.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelBackground.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelFlowTexts.h"
#include "Scripts/Kits/Pelkari/PelGuiRoot.h"
#include "Scripts/Kits/Pelkari/PelSprite.h"

namespace pelkaritest
{
namespace
{
using namespace PelLevelManager;
using QuarnEngine::Vector2;
using QuarnEngine::Vector3;
namespace Texts = PelLevelFlowTexts;

// Hangs sprite layers under a background container, steps the harness frame by frame and reads
// back what the updates left on the sprites and layers: depth, size, texture repeat and offset.
// Each test calls StartBackground first, since AddLayer parents to the container object made
// there. No test registers a layer by hand; the container finds the layers below its object
// itself. The tests of a failing layer announce the error first, count one exception a frame and
// empty the log at the end.
class PelkariBackground : public PelkariSceneTest
{
protected:
    void StartBackground()
    {
        // A quarter of a second a frame keeps the scrolling sums exact: two frames are half a
        // second, four are a whole one.
        harness.SetFrameTime(0.25);
        StartScene();
        containerObject = QuarnEngine::GameObject::New("Background");
        containerObject->get_transform()->SetParent(panel->get_transform(), false);
        container = containerObject->AddComponent<PelBackground>();
    }
    // The layer goes on the sprite's own object, and the name decides its place among the layers.
    // Width and height are the texture's; the sprite itself starts at 10 by 10, so any other size
    // later was set by the layer. Without a parent the layer hangs directly under the container.
    Ref<PelBackgroundLayer> AddLayer(const std::string& name, int width, int height, const Ref<QuarnEngine::GameObject>& parent = nullptr)
    {
        const Ref<PelSprite> sprite = MakeSprite(name, MakeTexture(width, height, QuarnEngine::Color(1, 1, 1, 1)), Vector2(10, 10), false,
                                                 parent ? parent : containerObject);
        return sprite->get_gameObject()->AddComponent<PelBackgroundLayer>();
    }
    void TearDown() override
    {
        container = nullptr;
        containerObject = nullptr;
        PelkariSceneTest::TearDown();
    }

    Ref<QuarnEngine::GameObject> containerObject;
    Ref<PelBackground> container;
};

// A layer whose object has no sprite fails the container's update in every frame; the layers sorted
// before it get their depths, the ones after it none.
TEST_F(PelkariBackground, ALayerWithoutASpriteFailsEveryUpdateAtItsPlace)
{
    StartBackground();
    const Ref<PelBackgroundLayer> a = AddLayer("A", 64, 32);
    const Ref<PelBackgroundLayer> c = AddLayer("C", 64, 32);
    // Noted before the first frame, as the value an update that never reaches C must leave alone.
    const int32_t cDepth = c->GetSprite()->depth;
    // The name sorts between A and C although the object is made last, so the failure falls
    // between a layer that is handled and one that is not.
    const Ref<QuarnEngine::GameObject> bare = QuarnEngine::GameObject::New("Bare");
    bare->get_transform()->SetParent(containerObject->get_transform(), false);
    bare->AddComponent<PelBackgroundLayer>();
    harness.Log().ExpectError("System.NullReferenceException");
    harness.StepFrames(3);
    EXPECT_TRUE(harness.Log().CheckErrors());
    EXPECT_EQ(harness.Log().CountContaining("Unhandled Exception: System.NullReferenceException"), 3u) << "once an update";
    // The bare layer is in the list as well: collecting and sorting are complete before the
    // failure, and only the handing out of depths is cut short.
    ASSERT_EQ(container->layers->Count(), 3);
    EXPECT_EQ(container->GetLayerIndex(c), 2);
    EXPECT_EQ(a->GetSprite()->depth, -20);
    EXPECT_EQ(c->GetSprite()->depth, cDepth) << "the update ends at the bare layer";
    harness.Log().Clear();
}

// The layer measures the screen in the GUI root's layout units: a container outside every root makes
// each update of its layer fail as a missing object, and the sprite keeps its size.
TEST_F(PelkariBackground, ALayerOutsideAGuiRootFailsEveryUpdateAsAMissingObject)
{
    StartBackground();
    // Never given a parent, so no GUI root is found above it. The sprite below is handed the panel
    // directly.
    const Ref<QuarnEngine::GameObject> loose = QuarnEngine::GameObject::New("Loose background");
    loose->AddComponent<PelBackground>();
    const Ref<PelSprite> sprite = MakeSprite("Loose", MakeTexture(64, 32, QuarnEngine::Color(1, 1, 1, 1)), Vector2(10, 10), false, loose, panel);
    sprite->get_gameObject()->AddComponent<PelBackgroundLayer>();
    harness.Log().ExpectError("System.NullReferenceException");
    harness.StepFrames(2);
    EXPECT_TRUE(harness.Log().CheckErrors());
    EXPECT_EQ(harness.Log().CountContaining("Unhandled Exception: System.NullReferenceException"), 2u) << "once an update";
    EXPECT_NEAR(sprite->get_size().x, 10.0f, 1e-4f) << "not sized to any screen";
    harness.Log().Clear();
    // The loose object is not below the panel, so the test removes it itself.
    QuarnEngine::Object::DestroyImmediate(Ref<QuarnEngine::Object>(loose));
}

TEST_F(PelkariBackground, LayersDrawInTheOrderOfTheirNamesAtConsecutiveDepths)
{
    StartBackground();
    // B is made before A, so that the order of creation would give the wrong result.
    const Ref<PelBackgroundLayer> b = AddLayer("B", 64, 32);
    const Ref<PelBackgroundLayer> a = AddLayer("A", 64, 32);
    const Ref<QuarnEngine::GameObject> group = QuarnEngine::GameObject::New("Group");
    group->get_transform()->SetParent(containerObject->get_transform(), false);
    const Ref<QuarnEngine::GameObject> inner = QuarnEngine::GameObject::New("Inner");
    inner->get_transform()->SetParent(group->get_transform(), false);
    const Ref<PelBackgroundLayer> c = AddLayer("C", 64, 32, inner);
    harness.StepFrames(3);
    // Group and Inner are plain objects: they are searched through but take no index and no depth.
    ASSERT_EQ(container->layers->Count(), 3);
    EXPECT_EQ(container->GetLayerIndex(a), 0);
    EXPECT_EQ(container->GetLayerIndex(b), 1);
    EXPECT_EQ(container->GetLayerIndex(c), 2) << "found two levels down";
    // Depths start at -20 and rise by one with the index, so index 2 gives -18.
    EXPECT_EQ(a->GetSprite()->depth, -20);
    EXPECT_EQ(b->GetSprite()->depth, -19);
    EXPECT_EQ(c->GetSprite()->depth, -18);

    // The followed position: the source's local position, each axis ignorable; none without a source.
    EXPECT_EQ(container->GetFollowOffset().x, 0.0f);
    group->get_transform()->set_localPosition(Vector3(30, 40, 0));
    // No frame is stepped between here and the checks: the offset is worked out from the source
    // when it is asked for.
    container->positionSource = group->get_transform();
    EXPECT_EQ(container->GetFollowOffset().x, 30.0f);
    EXPECT_EQ(container->GetFollowOffset().y, 40.0f);
    container->ignoreHorizontalMovement = true;
    container->ignoreVerticalMovement = true;
    EXPECT_EQ(container->GetFollowOffset().x, 0.0f);
    EXPECT_EQ(container->GetFollowOffset().y, 0.0f);

    // The list is shorter at once, while the layer's object is looked at only after the next
    // frame.
    container->RemoveLayer(b);
    EXPECT_EQ(container->layers->Count(), 2);
    harness.StepFrame();
    EXPECT_FALSE(QuarnEngine::Object::OperatorBool(Ref<QuarnEngine::Object>(b))) << "destroyed with its object";
}

TEST_F(PelkariBackground, ABandSpansTheScreenAndRepeatsAcrossItAndAFilledLayerCropsToKeepItsAspect)
{
    StartBackground();
    const Ref<PelBackgroundLayer> band = AddLayer("A Band", 64, 32);
    // Eight times as wide as it is high, so keeping the aspect on the screen means cutting off the
    // sides, not the top and bottom.
    const Ref<PelBackgroundLayer> filled = AddLayer("B Fill", 2048, 256);
    filled->scaleMode = PelLayerScaleMode::Fill;
    filled->repeatX = false;
    const Ref<PelBackgroundLayer> odd = AddLayer("C Odd", 64, 32);
    odd->scaleMode = static_cast<PelLayerScaleMode>(5);
    odd->scale = Vector2(4, 1);
    harness.StepFrames(2);
    // Read from the root in layout units, so the expectations hold for whatever screen size the
    // harness gives.
    const float sw = root->ScreenWidth();
    const float sh = root->ScreenHeight();
    const Ref<PelSprite> bandSprite = band->GetSprite();
    EXPECT_NEAR(bandSprite->get_size().x, sw, 1e-3f);
    EXPECT_NEAR(bandSprite->get_size().y, 32.0f, 1e-3f);
    // One repeat for each texture width: a screen 960 units wide would show the 64 unit texture 15
    // times.
    EXPECT_NEAR(bandSprite->textureRepeat.x, sw / 64.0f, 1e-3f);
    EXPECT_NEAR(bandSprite->textureRepeat.y, 1.0f, 1e-5f);
    EXPECT_NEAR(bandSprite->get_transform()->get_localPosition().y, 0.0f, 1e-4f) << "in the middle";

    // Wider than the screen: cropped left and right, centred, not repeated.
    const Ref<PelSprite> fillSprite = filled->GetSprite();
    EXPECT_NEAR(fillSprite->get_size().x, sw + 4.0f, 1e-3f) << "two units beyond each edge";
    EXPECT_LT(fillSprite->textureRepeat.x, 1.0f);
    EXPECT_NEAR(fillSprite->textureRepeat.y, 1.0f, 1e-5f);
    // Half of what is cut off lies on each side. With a repeat of 0.4 the offset is 0.3, and the
    // texture shows from 0.3 to 0.7.
    EXPECT_NEAR(fillSprite->textureOffset.x, (fillSprite->textureRepeat.x - 1.0f) * -0.5f, 1e-4f);
    // With a height of zero the size check of the odd layer below would prove nothing.
    EXPECT_GT(sh, 0.0f);

    // A scale mode outside the two covers the screen with the texture factors of the scale, quietly.
    const Ref<PelSprite> oddSprite = odd->GetSprite();
    EXPECT_NEAR(oddSprite->get_size().x, sw, 1e-3f);
    EXPECT_NEAR(oddSprite->get_size().y, sh, 1e-3f);
    // The factor is the inverse of the scale: 1 / 4.
    EXPECT_NEAR(oddSprite->textureRepeat.x, 0.25f, 1e-5f);
    EXPECT_TRUE(harness.Log().CheckErrors());
}

TEST_F(PelkariBackground, AScrollSpeedOfAHundredMovesOneRepeatASecondAndTheOffsetStaysWithinOne)
{
    StartBackground();
    const Ref<PelBackgroundLayer> layer = AddLayer("Clouds", 64, 32);
    layer->scrollSpeed = Vector2(100, 0);
    // One frame goes by before the start value is read, so only the frames after it are measured.
    harness.StepFrame();
    const float start = layer->get_scrollOffset().x;
    harness.StepFrames(2);
    EXPECT_NEAR(layer->get_scrollOffset().x - start, 0.5f, 1e-4f);
    // Four more frames add one whole repeat, which the wrap takes away again, so the difference is
    // still 0.5.
    harness.StepFrames(4);
    EXPECT_NEAR(layer->get_scrollOffset().x - start, 0.5f, 1e-4f) << "a second later it is where it was";
    // Nine frames add 2.25 repeats, so the offset passes the wrap at least twice.
    for (int i = 0; i < 9; ++i)
    {
        harness.StepFrame();
        EXPECT_GE(layer->get_scrollOffset().x, 0.0f);
        EXPECT_LT(layer->get_scrollOffset().x, 1.0f);
    }
}
} // namespace
} // namespace pelkaritest
