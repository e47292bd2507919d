// The add-on camera actions on real cameras of the running player: fitting the orthographic size to a
// sprite or an area on screens of two shapes, the damped 2D follow, the pinch zoom driven by scripted
// touches, and the orthographic size read and written.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AddOnActionTestSupport.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/StateMachine/Actions/Base/ActionSteps.h"
#include "Scripts/StateMachine/Actions/Camera/CameraActions.h"
#include "Scripts/StateMachine/Actions/Camera/OrthoCameraActions.h"
#include "Scripts/StateMachine/FsmSendTarget.h"

using namespace actiontest;
using namespace Quarn::StateMachine::Actions;
using QuarnEngine::Vector3;

namespace
{
// A 4:3 screen: 400 by 300 pixels.
class OrthoCameraFourThree : public AddOnActionTest
{
protected:
    // Set in the constructor, so the screen has its shape before a test body makes a camera or
    // runs an action.
    OrthoCameraFourThree() { UseScreen(400, 300); }
};

// A 2:1 screen: 600 by 300 pixels.
class OrthoCameraTwoOne : public AddOnActionTest
{
protected:
    // The ratio 2 is above the 16:9 of the sprite, about 1.78, so here the height of the sprite
    // decides the size, while on the 4:3 screen its width does.
    OrthoCameraTwoOne() { UseScreen(600, 300); }
};

// For tests in which the screen shape is not the subject. The size still matters: the expected fit
// sizes use the ratio 4:3, and the scripted touches lie within 400 by 300 pixels.
class OrthoCameraActions : public AddOnActionTest
{
protected:
    OrthoCameraActions() { UseScreen(400, 300); }
};

// Builds the fit action without running it. A null sprite still gives the action a value object,
// one that holds no game object, which is how the missing sprite case is set up.
Ref<CameraOrthoFitSprite> FitSprite(const GameObjectRef& sprite, const Ref<FsmOwnerOrObject>& camera = nullptr)
{
    Ref<CameraOrthoFitSprite> fit = Restored<CameraOrthoFitSprite>();
    // Assigned only when given, so that the restored default, which leads to the main camera,
    // survives otherwise.
    if (camera)
        fit->gameObject = camera;
    fit->sprite = FsmGameObject::FromGameObject(sprite);
    return fit;
}

TEST_F(OrthoCameraFourThree, FitsAWideSpriteByItsWidthAndAnAreaOfTheScreensShapeByItsHeight)
{
    // Compared as products to stay in whole numbers: 400 x 3 and 300 x 4 are both 1200. An
    // assertion, because the sizes expected below hold only for this shape.
    ASSERT_EQ(QuarnEngine::Screen::get_width() * 3, QuarnEngine::Screen::get_height() * 4);
    const Ref<QuarnEngine::Camera> main = MakeCamera("Main", true, Vector3(0, 0, -10), true);
    // 16:9 is wider than 4:3, so the width decides. Half the height alone would give 4.5, a view
    // only 12 units wide that cuts off the sides; size 6 shows 12 by 16.
    const Ref<QuarnEngine::Renderer> sprite = MakeBox("Sprite", Vector3(0, 0, 0), Vector3(16, 9, 0));
    harness.StepFrame();
    // Left to None, the camera is the main one.
    EXPECT_TRUE(Finished(Run(FitSprite(sprite->get_gameObject()))));
    EXPECT_NEAR(main->get_orthographicSize(), 6.0f, 1e-4f) << "16 / (4/3) / 2";

    // Not a main camera, so a fit that ignored the selector would change the size of the main one,
    // which is checked again at the end.
    const Ref<QuarnEngine::Camera> other = MakeCamera("Other", false, Vector3(0, 0, -10), true);
    Ref<CameraOrthoFitSize> fit = Restored<CameraOrthoFitSize>();
    fit->gameObject = ObjectSelector(other->get_gameObject());
    // 8 by 6 has the ratio of the screen, so both ways agree: 6 / 2 and 8 / (4/3) / 2 are 3.
    fit->width = FsmFloat::FromFloat(8.0f);
    fit->height = FsmFloat::FromFloat(6.0f);
    EXPECT_TRUE(Finished(Run(fit)));
    EXPECT_NEAR(other->get_orthographicSize(), 3.0f, 1e-4f) << "the screen's own shape fits by its height";
    EXPECT_NEAR(main->get_orthographicSize(), 6.0f, 1e-4f) << "the given camera, not the main one";
}

TEST_F(OrthoCameraTwoOne, FitsTheSameSpriteByItsHeightOnAWiderScreen)
{
    const Ref<QuarnEngine::Camera> main = MakeCamera("Main", true, Vector3(0, 0, -10), true);
    // By width the size would be 16 / 2 / 2 = 4, too small for a height of 9, so 9 / 2 = 4.5 is
    // expected. The sprite lies off centre, which must not enter into the size.
    const Ref<QuarnEngine::Renderer> sprite = MakeBox("Sprite", Vector3(3, 1, 0), Vector3(16, 9, 0));
    harness.StepFrame();
    Run(FitSprite(sprite->get_gameObject(), ObjectSelector(main->get_gameObject())));
    EXPECT_NEAR(main->get_orthographicSize(), 4.5f, 1e-4f);
}

TEST_F(OrthoCameraActions, FittingReportsAMissingSpriteOrRendererAndKeepsTheCameraFoundBefore)
{
    const Ref<QuarnEngine::Camera> main = MakeCamera("Main", true, Vector3(0, 0, -10), true);
    // A marker that both failing runs must leave alone, hence the exact comparison later.
    main->set_orthographicSize(2.0f);
    // Both errors are announced before the runs that log them.
    harness.Log().ExpectError(kFitMissingSpriteText);
    harness.Log().ExpectError(kFitMissingRendererText);
    // Two different failures: here there is no object at all, while the next action gets an object
    // that has no renderer.
    Ref<CameraOrthoFitSprite> noSprite = FitSprite(nullptr);
    const Ref<FsmInstance> first = Run(noSprite);
    const Ref<CameraOrthoFitSprite> bare = FitSprite(Make("Bare"));
    const Ref<FsmInstance> second = Run(bare);
    EXPECT_EQ(ActionLines(first.Get(), FsmLogEntryKind::Error), (std::vector<std::string>{std::string("CameraOrthoFitSprite: ") + kFitMissingSpriteText}));
    EXPECT_EQ(ActionLines(second.Get(), FsmLogEntryKind::Error), (std::vector<std::string>{std::string("CameraOrthoFitSprite: ") + kFitMissingRendererText}));
    EXPECT_TRUE(Finished(first)) << "an error ends the step; the action finishes as everyFrame says";
    EXPECT_EQ(main->get_orthographicSize(), 2.0f);

    // A camera chosen once stays in use when the selector later names nothing.
    const Ref<QuarnEngine::Camera> chosen = MakeCamera("Chosen", false, Vector3(0, 0, -10), true);
    const Ref<QuarnEngine::Renderer> sprite = MakeBox("Sprite", Vector3(0, 0, 0), Vector3(8, 6, 0));
    harness.StepFrame();
    Ref<FsmGameObject> cameraVariable = FsmGameObject::FromGameObject(chosen->get_gameObject());
    // The selector reads its object through a variable the test holds on to, so the choice can be
    // emptied later without touching the action.
    Ref<FsmOwnerOrObject> selector = ObjectSelector(nullptr);
    selector->SetObjectVariable(cameraVariable);
    Ref<CameraOrthoFitSprite> fit = FitSprite(sprite->get_gameObject(), selector);
    const Ref<FsmInstance> machine = Run(fit);
    EXPECT_NEAR(chosen->get_orthographicSize(), 3.0f, 1e-4f);
    // Moved away from 3, so that the second check proves a new write and not a leftover of the
    // first run.
    chosen->set_orthographicSize(1.0f);
    // From here the selector yields no object. Falling back to the main camera would fit that one
    // to 3 as well, which the last check rules out by its size of 2.
    cameraVariable->WriteValue(nullptr);
    // The same action object is entered a second time, so the camera it found on the first entry
    // is still at hand.
    Reenter(machine);
    EXPECT_NEAR(chosen->get_orthographicSize(), 3.0f, 1e-4f);
    EXPECT_EQ(main->get_orthographicSize(), 2.0f);
}

TEST_F(OrthoCameraActions, SmoothFollowBringsTheTargetToTheViewCentreKeepingTheCameraDepthInTheChosenStep)
{
    // At 30 frames a second the 60 frames below last two seconds, twenty times the damp time of
    // 0.1, enough to come within the tolerance of 0.01.
    UseFrameTime(1.0 / 30.0);
    struct Case
    {
        const char* label;
        // Chooses the update in which the camera is moved; the expected path is the same for both.
        bool fixedStep;
    };
    const Case cases[] = {{"late update", false}, {"fixed step", true}};
    for (const Case& c : cases)
    {
        const Ref<QuarnEngine::Camera> camera = MakeCamera(std::string("Camera ") + c.label, false, Vector3(0, 0, -10), true);
        const GameObjectRef target = Make(std::string("Target ") + c.label, Vector3(4, 2, 0));
        Ref<CameraSmoothFollow2d> follow = Restored<CameraSmoothFollow2d>();
        follow->gameObject = FsmGameObject::FromGameObject(camera->get_gameObject());
        follow->target = FsmGameObject::FromGameObject(target);
        follow->dampTime = FsmFloat::FromFloat(0.1f);
        follow->useFixedUpdate = FsmBool::FromBool(c.fixedStep);
        const Ref<FsmInstance> machine = RunLoaded({follow});
        const Vector3 afterEnter = camera->get_transform()->get_position();
        // Strictly between start and target: a damped step moves the camera but does not bring it
        // there at once.
        EXPECT_GT(afterEnter.x, 0.0f) << c.label << ": Enter takes one step";
        EXPECT_LT(afterEnter.x, 4.0f) << c.label;
        harness.StepFrames(60);
        // The depth stays at the -10 of the camera although the target lies at 0; only x and y
        // follow.
        EXPECT_TRUE(NearVector3(camera->get_transform()->get_position(), Vector3(4, 2, -10), 1e-2f)) << c.label;
        EXPECT_FALSE(Finished(machine)) << c.label << ": it never finishes";
        // The follow is still running at this point, so its camera is switched off before the next
        // case brings its own.
        camera->get_gameObject()->set_active(false);
    }
}

// Touch positions of two fingers, written with one frame each.
class PinchZoom : public OrthoCameraActions
{
protected:
    // The height is 150 for each touch, so the distance between two fingers is just the difference
    // of their x values. Touches scripted before the same StepFrame land together, which decides
    // how many fingers a gesture starts with.
    void Down(int64_t finger, float x) { harness.TouchDown(finger, x, 150.0f); }
    void MoveTo(int64_t finger, float x) { harness.TouchMove(finger, x, 150.0f); }
    void Up(int64_t finger, float x) { harness.TouchUp(finger, x, 150.0f); }
    // The limit of 12 is low enough for a test to reach, and fingerTotal gets a variable to read
    // the count from. The speed of 0.5 in the expected values is the restored default, as are the
    // other outputs the tests read.
    Ref<CameraPinchZoom> Zoom()
    {
        Ref<CameraPinchZoom> zoom = Restored<CameraPinchZoom>();
        zoom->maxValue = FsmFloat::FromFloat(12.0f);
        zoom->fingerTotal = scripting::MakeRef<FsmInteger>();
        return zoom;
    }
};

TEST_F(PinchZoom, FingersMovingTogetherGrowTheOrthographicSizeUpToTheLimit)
{
    const Ref<QuarnEngine::Camera> main = MakeCamera("Main", true, Vector3(0, 0, -10), true);
    main->set_orthographicSize(5.0f);
    Ref<CameraPinchZoom> zoom = Zoom();
    Run(zoom);
    // Both fingers go down before one frame, so the gesture starts with a count of two.
    Down(1, 100.0f);
    Down(2, 300.0f);
    harness.StepFrame();
    EXPECT_NEAR(main->get_orthographicSize(), 5.0f, 1e-4f) << "no movement yet";
    EXPECT_TRUE(zoom->isPinching->ReadValue());
    EXPECT_EQ(zoom->fingerTotal->ReadValue(), 2);
    EXPECT_EQ((*zoom->fingerIds)[0]->ReadValue(), 1);
    EXPECT_EQ((*zoom->fingerIds)[1]->ReadValue(), 2);
    // The distance shrinks from 200 to 180 pixels. Without the limit the size would be 5 + 10 =
    // 15.
    MoveTo(2, 280.0f);
    harness.StepFrame();
    EXPECT_NEAR(main->get_orthographicSize(), 12.0f, 1e-4f) << "5 + 20 x 0.5, clamped to the maximum";
    Up(1, 100.0f);
    Up(2, 280.0f);
    // The frame of the lift and one more pass before the outputs are read as reset.
    harness.StepFrame();
    harness.StepFrame();
    EXPECT_FALSE(zoom->isPinching->ReadValue());
    EXPECT_EQ(zoom->fingerTotal->ReadValue(), 0);
    EXPECT_EQ((*zoom->fingerIds)[0]->ReadValue(), 0);
}

TEST_F(PinchZoom, ASecondFingerLandingLaterNeverPinchesWhileThreeFingersFillOnlyTwoIds)
{
    // A perspective camera without the main tag: the zoom then works on the field of view, and the
    // tag found after the run must come from the action.
    const Ref<QuarnEngine::Camera> main = MakeCamera("Main", false, Vector3(0, 0, -10), false);
    main->set_fieldOfView(60.0f);
    Ref<CameraPinchZoom> zoom = Zoom();
    // Replaces the 12 set by Zoom, which would clamp a field of view of 60 or 80.
    zoom->maxValue = FsmFloat::FromFloat(179.9f);
    // The action makes its object the main camera when asked to.
    zoom->useCurrentMainCamera = FsmBool::FromBool(false);
    zoom->storeGameObject = FsmGameObject::FromGameObject(main->get_gameObject());
    Run(zoom);
    EXPECT_EQ(main->get_gameObject()->get_tag(), kMainCameraTag);
    Down(1, 100.0f);
    harness.StepFrame();
    Down(2, 300.0f);
    harness.StepFrame();
    // The fingers close by 100 pixels, which as a pinch would add 50 degrees, so an unchanged 60
    // shows that the movement was ignored.
    MoveTo(2, 200.0f);
    harness.StepFrame();
    EXPECT_EQ(main->get_fieldOfView(), 60.0f) << "the touch count was latched at one";
    EXPECT_FALSE(zoom->isPinching->ReadValue());
    Up(1, 100.0f);
    Up(2, 200.0f);
    // Lets the latched count go before the next gesture starts.
    harness.StepFrames(2);

    Down(1, 100.0f);
    Down(2, 300.0f);
    // Down in the same frame as the other two, so the count is three from the start. The ids have
    // room for two, so finger 3 is counted but gets no entry.
    Down(3, 350.0f);
    harness.StepFrame();
    MoveTo(2, 200.0f);
    harness.StepFrame();
    EXPECT_EQ(zoom->fingerTotal->ReadValue(), 3);
    EXPECT_EQ(zoom->fingerIds->Length(), 2);
    EXPECT_EQ((*zoom->fingerIds)[1]->ReadValue(), 2);
    EXPECT_EQ(main->get_fieldOfView(), 60.0f) << "three touches are not a pinch";
    Up(1, 100.0f);
    Up(2, 200.0f);
    Up(3, 350.0f);
    harness.StepFrames(2);

    // Set on the action while it runs, without entering the state again, so the new value must
    // take effect in its updates.
    zoom->twoFingerRule = FsmBool::FromBool(false);
    Down(1, 100.0f);
    harness.StepFrame();
    Down(2, 300.0f);
    harness.StepFrame();
    // The frame before took 200 pixels as the distance; now it is 160, hence the 40 in the
    // expected value.
    MoveTo(2, 260.0f);
    harness.StepFrame();
    EXPECT_NEAR(main->get_fieldOfView(), 80.0f, 1e-3f) << "without the rule a late finger pinches: 60 + 40 x 0.5";
}

TEST_F(PinchZoom, SendsOneEventPerGestureAtOnceOrAfterTheDelay)
{
    MakeCamera("Main", true, Vector3(0, 0, -10), true);
    struct Case
    {
        const char* label;
        float delay;
        int framesBeforeEvent;
    };
    // With frames of 0.1 seconds, ten further frames last one second and cover the delay of 0.5.
    // Without a delay no frame is added after the movement.
    const Case cases[] = {{"at once", 0.0f, 0}, {"delayed", 0.5f, 10}};
    UseFrameTime(0.1);
    for (const Case& c : cases)
    {
        Ref<CameraPinchZoom> zoom = Zoom();
        zoom->sendEvents = FsmBool::FromBool(true);
        zoom->sendEvent = Event("A");
        zoom->delay = FsmFloat::FromFloat(c.delay);
        Ref<RecorderAction> recorder = scripting::MakeRef<RecorderAction>("A", &journal);
        const Ref<FsmInstance> machine = Run(zoom);
        Down(1, 100.0f);
        Down(2, 300.0f);
        harness.StepFrame();
        for (int i = 0; i < 3; ++i)
        {
            // The second finger goes to 290, 280 and 270, so each frame brings 10 pixels of
            // movement. It is lifted at 270, where it stopped.
            MoveTo(2, 300.0f - 10.0f * static_cast<float>(i + 1));
            harness.StepFrame();
        }
        harness.StepFrames(c.framesBeforeEvent);
        // The event leads from the first state to the one of the same name, so the current state
        // tells that it was sent.
        EXPECT_EQ(StateOf(machine.Get()), "A") << c.label;
        // Both fingers are lifted so that the next case starts without touches.
        Up(1, 100.0f);
        Up(2, 270.0f);
        harness.StepFrames(2);
    }
}

TEST_F(OrthoCameraActions, OrthographicSizeIsReadAndWrittenAndAnObjectWithoutACameraIsReported)
{
    const Ref<QuarnEngine::Camera> camera = MakeCamera("Camera", false, Vector3(0, 0, -10), true);
    Ref<CameraSetOrthoSize> set = Restored<CameraSetOrthoSize>();
    // Only the camera is given; the size is left at the restored default to show what that is.
    set->gameObject = ObjectSelector(camera->get_gameObject());
    EXPECT_TRUE(Finished(Run(set)));
    EXPECT_EQ(camera->get_orthographicSize(), 4.5f) << "the default size";
    Ref<CameraGetOrthoSize> get = Restored<CameraGetOrthoSize>();
    get->gameObject = ObjectSelector(camera->get_gameObject());
    get->orthoSize = scripting::MakeRef<FsmFloat>();
    get->everyFrame = true;
    Run(get);
    EXPECT_EQ(get->orthoSize->ReadValue(), 4.5f);
    // Changed from outside while the action is running, so only a repeated read can bring the 7
    // into the variable.
    camera->set_orthographicSize(7.0f);
    harness.StepFrame();
    EXPECT_EQ(get->orthoSize->ReadValue(), 7.0f) << "every frame";

    harness.Log().ExpectError(kOrthoMissingCameraText);
    Ref<CameraSetOrthoSize> bare = Restored<CameraSetOrthoSize>();
    bare->gameObject = ObjectSelector(Make("Bare"));
    const Ref<FsmInstance> machine = Run(bare);
    EXPECT_EQ(ActionLines(machine.Get(), FsmLogEntryKind::Error), (std::vector<std::string>{std::string("CameraSetOrthoSize: ") + kOrthoMissingCameraText}));
    Ref<CameraGetOrthoSize> nothing = Restored<CameraGetOrthoSize>();
    nothing->gameObject = ObjectSelector(nullptr);
    // A marker no camera here has as its size, so a write of any real size would show. Unlike the
    // object without a camera, an empty selector has no error announced for it.
    nothing->orthoSize = FsmFloat::FromFloat(-1.0f);
    EXPECT_TRUE(Finished(Run(nothing)));
    EXPECT_EQ(nothing->orthoSize->ReadValue(), -1.0f) << "no object: nothing happens";
}
} // namespace
