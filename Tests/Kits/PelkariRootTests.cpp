// The sprite GUI's root and anchors on the headless player: the root's scale and sizes on screens of
// several shapes, normalised screen points in the world, the panel's alignment to the pixel grid, the
// set-up's one-time camera correction, and anchors at screen points and over followed objects.
#include <gtest/gtest.h>

#include "PelkariTestSupport.h"
#include "Runtime/Graphics/ScreenManagerIPhone.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/Pelkari/PelAnchor.h"
#include "Scripts/Kits/Pelkari/PelLog.h"
#include "Scripts/Kits/Pelkari/PelTexts.h"

namespace pelkaritest
{
namespace
{
using namespace PelLevelManager;
using QuarnEngine::GameObject;
using QuarnEngine::Vector3;

// Puts the root, panel, camera and anchors of the shared test scene on screens of chosen sizes and
// compares the transforms that result with values worked out by hand. A test writes public fields
// first, then either calls the update method directly or steps frames so that the components do it
// themselves. The screen size outlives the scene objects, so the tear-down puts the usual one
// back. Expected errors are announced before the step that logs them, and CheckErrors settles them
// afterwards.
class PelkariRoot : public PelkariSceneTest
{
protected:
    void SetUp() override
    {
        PelkariSceneTest::SetUp();
        StartScene();
    }
    void TearDown() override
    {
        // Tests leave their last screen size behind, 320 x 240 for instance, and the next test
        // would start on it without this reset.
        SetCurrentScreenSize(kScreenWidth, kScreenHeight);
        PelkariSceneTest::TearDown();
    }
    // Compares each axis on its own within 1e-4, because expected values such as 4/3 have no exact
    // float. The label tells which of several calls in a test failed.
    static void ExpectNear(const Vector3& actual, const Vector3& expected, const char* what)
    {
        EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
        EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
        EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
    }
};

TEST_F(PelkariRoot, TheRootScalesTheGuiHeightToTwoWorldUnits)
{
    struct Case
    {
        const char* name;
        unsigned width, height;
        PelScaleMode mode;
        // Kept apart from screenHeight because the clamps touch the scale alone: 2048 pixels scale
        // as 1536 yet are still reported as 2048, and 240 scale as 320.
        float scalingHeight; // 2 / scale
        float screenHeight;
        float screenWidth;
    };
    // The first row relies on the scene's manual height being 720, which is not set here. Its
    // width follows the screen's shape: 720 * 2048 / 1536 = 960.
    const Case cases[] = {
        {"fixed height on a 4:3 screen", 2048, 1536, PelScaleMode::FixedHeight, 720, 720, 960},
        {"pixel perfect within the clamps", 640, 1136, PelScaleMode::PixelPerfect, 1136, 1136, 640},
        {"pixel perfect above the clamp", 1536, 2048, PelScaleMode::PixelPerfect, 1536, 2048, 1536},
        {"pixel perfect below the clamp", 320, 240, PelScaleMode::PixelPerfect, 320, 240, 320},
    };
    for (const Case& c : cases)
    {
        SetCurrentScreenSize(c.width, c.height);
        root->scaleMode = c.mode;
        root->UpdateScale();
        // The scales lie between about 0.0013 and 0.0063, so the tolerance has to be far smaller
        // than the one in ExpectNear to tell the rows apart.
        EXPECT_NEAR(root->get_transform()->get_localScale().x, 2.0f / c.scalingHeight, 1e-7f) << c.name;
        EXPECT_EQ(root->ScreenHeight(), c.screenHeight) << c.name;
        EXPECT_EQ(root->ScreenWidth(), c.screenWidth) << c.name;
    }
    // An undefined mode answers 128 and scales by the manual height after an error.
    root->scaleMode = static_cast<PelScaleMode>(7);
    harness.Log().ExpectError(PelTexts::kValueOutOfRange);
    root->UpdateScale();
    EXPECT_NEAR(root->get_transform()->get_localScale().x, 2.0f / 720.0f, 1e-7f);
    EXPECT_EQ(root->ScreenHeight(), 128.0f);
    EXPECT_TRUE(harness.Log().CheckErrors());
    root->scaleMode = PelScaleMode::FixedHeight;
}

TEST_F(PelkariRoot, ScreenPointsLandAroundTheRoot)
{
    SetCurrentScreenSize(1024, 768);
    ExpectNear(root->ScreenToWorld(0.5f, 0.5f), Vector3(0, 0, 0), "the centre");
    // The screen's height spans y from -1 to 1 around the root and the width is stretched by the
    // aspect, so the right edge is at 1024 / 768 = 4/3.
    ExpectNear(root->ScreenToWorld(1.0f, 1.0f), Vector3(4.0f / 3.0f, 1, 0), "the top right of a 4:3 screen");
    rootObject->get_transform()->set_position(Vector3(1, 2, 3));
    // The bottom left is one half-screen away from the moved root: x = 1 - 4/3, y = 2 - 1 = 1. The
    // depth is not simply carried over: 3 becomes 6.
    ExpectNear(root->ScreenToWorld(0.0f, 0.0f), Vector3(1 - 4.0f / 3.0f, 1, 6), "z is twice the root's");
}

TEST_F(PelkariRoot, ThePanelMovesHalfAPixelWhereTheScreenIsEven)
{
    struct Case
    {
        unsigned width, height;
        PelScaleMode mode;
        int32_t manualHeight;
        Vector3 expected;
    };
    // An even side gives an offset on its axis and an odd one gives none, as 1023 shows for x. The
    // last row has one unit per pixel too, 768 on 768, but in fixed height mode the offset is 1
    // instead of 0.5.
    const Case cases[] = {
        {1024, 768, PelScaleMode::PixelPerfect, 720, Vector3(0.5f, 0.5f, 0)},
        {1023, 768, PelScaleMode::PixelPerfect, 720, Vector3(0, 0.5f, 0)},
        {1024, 768, PelScaleMode::FixedHeight, 768, Vector3(1, 1, 0)},
    };
    panel->halfPixelOffset = true;
    for (const Case& c : cases)
    {
        SetCurrentScreenSize(c.width, c.height);
        root->scaleMode = c.mode;
        root->manualHeight = c.manualHeight;
        // The panel aligns itself during the frame, so size, mode and height must be set before
        // it. The second row expects x back at 0 after 0.5 in the first, so the place is set anew
        // and not added up.
        harness.StepFrame();
        ExpectNear(panel->get_transform()->get_localPosition(), c.expected, "the panel's place");
    }
    // Without a root above it the alignment has nothing to go by.
    Ref<PelPanel> lost = QuarnEngine::GameObject::New("Lost")->AddComponent<PelPanel>();
    lost->halfPixelOffset = true;
    harness.Log().ExpectError("NullReferenceException");
    harness.StepFrame();
    // Removed at once, so that no later frame logs the same error again.
    QuarnEngine::Object::DestroyImmediate(Ref<QuarnEngine::Object>(lost->get_gameObject()));
    EXPECT_TRUE(harness.Log().CheckErrors());
}

TEST_F(PelkariRoot, AStoredSetUpOfAnOlderVersionCorrectsItsCameraOnce)
{
    Ref<GameObject> holder = GameObject::New("Holder");
    Ref<GameObject> cameraObject = GameObject::New(PelTexts::kGuiCameraName);
    cameraObject->get_transform()->SetParent(holder->get_transform(), false);
    Ref<QuarnEngine::Camera> guiCamera = cameraObject->AddComponent<QuarnEngine::Camera>();
    // Switched off before the component is added, so that the old version number can be written
    // before the set-up starts. Activation and the next frame then find 229, as with stored data.
    holder->SetActive(false);
    Ref<PelGuiSetup> setup = holder->AddComponent<PelGuiSetup>();
    EXPECT_EQ(setup->version, PelGuiSetup::kCurrentVersion) << "a new set-up is current";
    setup->version = 229;
    holder->SetActive(true);
    harness.StepFrame();
    EXPECT_EQ(guiCamera->get_nearClipPlane(), -10.0f);
    EXPECT_EQ(guiCamera->get_farClipPlane(), 5.0f);
    EXPECT_EQ(setup->version, 230);
    EXPECT_EQ(harness.Log().Count(PelTexts::kCameraUpgraded), 1u);
    // A value the correction would overwrite: with the version now at 230, a second check has to
    // leave 0.3 alone.
    guiCamera->set_nearClipPlane(0.3f);
    setup->CheckVersion();
    EXPECT_EQ(guiCamera->get_nearClipPlane(), 0.3f) << "a current set-up changes nothing";

    Ref<PelGuiSetup> alone = GameObject::New("Alone")->AddComponent<PelGuiSetup>();
    alone->version = 100;
    alone->CheckVersion();
    EXPECT_EQ(alone->version, 230) << "raised also without a camera";
}

TEST_F(PelkariRoot, AnchorsHoldScreenPointsAndFollowObjectsAtDepthZero)
{
    SetCurrentScreenSize(1024, 768);
    Ref<PelAnchor> corner = MakeChild<PelAnchor>("Corner", panel->get_gameObject());
    corner->position = PelAnchorPosition::TopRight;
    corner->UpdateAnchor();
    ExpectNear(corner->get_transform()->get_position(), Vector3(4.0f / 3.0f, 1, 0), "top right");
    corner->position = PelAnchorPosition::Center;
    // No direct call this time: the frame itself has to bring the anchor to its new position.
    harness.StepFrame();
    ExpectNear(corner->get_transform()->get_position(), Vector3(0, 0, 0), "the centre, every frame");
    corner->position = static_cast<PelAnchorPosition>(9);
    EXPECT_THROW(corner->UpdateAnchor(), PelAssertionException);
    // A valid position again, so that the next throw can come from the undefined mode alone.
    corner->position = PelAnchorPosition::Left;
    corner->mode = static_cast<PelAnchorMode>(3);
    EXPECT_THROW(corner->UpdateAnchor(), PelAssertionException);
    corner->mode = PelAnchorMode::ScreenPosition;

    // Following a world object seen by the main camera, which looks at the world from elsewhere.
    panel->get_gameObject()->set_layer(8);
    // The GUI camera sees just layer 8 and the world camera everything but layer 8, so the panel
    // and the target each belong to one camera.
    camera->set_cullingMask(1 << 8);
    Ref<GameObject> worldCameraObject = GameObject::New("World camera");
    worldCameraObject->set_tag("MainCamera");
    worldCameraObject->get_transform()->set_position(Vector3(10, 0, -10));
    Ref<QuarnEngine::Camera> worldCamera = worldCameraObject->AddComponent<QuarnEngine::Camera>();
    worldCamera->set_orthographic(true);
    worldCamera->set_orthographicSize(2.0f);
    worldCamera->set_cullingMask(~(1 << 8));
    Ref<GameObject> target = GameObject::New("Target");
    target->get_transform()->set_position(Vector3(11, 1, 7));
    Ref<PelAnchor> follower = MakeChild<PelAnchor>("Follower", panel->get_gameObject());
    follower->mode = PelAnchorMode::FollowObject;
    follower->target = target;
    harness.StepFrames(3);
    // The target is (1, 1) from the world camera, whose half height is 2 and half width 2 * 4/3.
    // That is 0.5 of the half height and 0.375 of the half width; in the GUI, with half sizes 1
    // and 4/3, both come to 0.5. The target's depth of 7 is dropped.
    ExpectNear(follower->get_transform()->get_position(), Vector3(0.5f, 0.5f, 0), "half the world camera's view away, at z 0");
    EXPECT_EQ(harness.Log().Count(PelTexts::kAnchorUsesMainCamera), 1u) << "the hint once, not every frame";
}
} // namespace
} // namespace pelkaritest
