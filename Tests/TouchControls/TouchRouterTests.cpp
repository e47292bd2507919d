// The touch-control router on the headless player: presses, drags and releases from the harness's
// scripted touches through the UI event dispatch into pointer touches and the controls under them,
// exact pointer events through the router's handlers, the pointer touch record's swipe rules, the
// relay, the stuck-pointer watchdog on a settable clock, and the rig's registry of touch controls.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/Canvas.h"
#include "Scripts/Engine/CanvasRenderer.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/TouchControls/InputRig.h"
#include "Scripts/Kits/TouchControls/Internal/RigAxis.h"
#include "Scripts/Kits/TouchControls/PointerTouch.h"
#include "Scripts/Kits/TouchControls/RuskelInput.h"
#include "Scripts/Kits/TouchControls/TouchControl.h"
#include "Scripts/Kits/TouchControls/TouchControlRouter.h"
#include "Scripts/Kits/TouchControls/TouchRelay.h"
#include "Scripts/Kits/TouchControls/TouchRouterSurface.h"
#include "Scripts/UI/EventSystem.h"
#include "Scripts/UI/GraphicRaycaster.h"
#include "Scripts/UI/TouchInputModule.h"
#include "Tests/Harness/SceneHarness.h"
#include "Tools/SceneWriter/SceneWriter.h"
#include "TouchControlsTestSupport.h"

using ScriptObjectNode = QuarnEngine::GameObject;
using QuarnEngine::Vector2;
using QuarnEngine::Vector3;
using Ruskel2::InputRig;
using Ruskel2::PointerTouch;
using Ruskel2::RouterPointerEvent;
using Ruskel2::TouchControl;
using Ruskel2::TouchControlRouter;
using Ruskel2::TouchRelay;
using Ruskel2::TouchRouterSurface;
using scripting::Ref;
using StartMode = TouchControl::TouchStartMode;
using EndMode = TouchControl::TouchEndMode;
using Lines = std::vector<std::string>;

namespace TouchControlsTests
{
// Shared by every RouterProbeControl, since controls on different objects have to be ordered
// against each other in one list. The fixture empties it before and after each test, and its
// helpers take lines out as they are checked.
Lines& RouterJournal()
{
    static Lines lines;
    return lines;
}

namespace
{
const char* RouterStartName(StartMode mode)
{
    switch (mode)
    {
    case StartMode::Direct: return "Direct";
    case StartMode::Relayed: return "Relayed";
    case StartMode::SwipedOnto: return "SwipedOnto";
    }
    return "?";
}

const char* RouterEndName(EndMode mode)
{
    switch (mode)
    {
    case EndMode::Released: return "Released";
    case EndMode::Cancelled: return "Cancelled";
    case EndMode::SwipedOff: return "SwipedOff";
    }
    return "?";
}
} // namespace

// A control as the kit's controls behave toward touches: it takes what it is offered (unless told
// not to), lets go of a finger that was swiped onto it and left its shape, forbids passing on a
// finger by its swipe-over mode, and journals starts, moves and ends as "<object>:<what>".
class RouterProbeControl : public TouchControl
{
public:
    // Returning true tells the caller that the control kept the finger. A press that is offered
    // and declined is journalled all the same, which is how the tests see who was asked: a control
    // with accept off leaves a "start" and no "end".
    bool OnTouchStart(PointerTouch* touch, TouchControl*, TouchStartMode startMode) override
    {
        // A touch this control already holds is turned down before anything is noted, so held has
        // at most one entry per touch.
        if (touch == nullptr || touch->IsAttached(this))
            return false;
        Note(std::string("start ") + RouterStartName(startMode));
        if (!accept)
            return false;
        // The entry goes in before Attach, so ModeOf has the right mode if the touch asks this
        // control anything while attaching.
        held.push_back({Ref<PointerTouch>(touch), startMode});
        touch->Attach(this);
        return true;
    }
    bool OnTouchMove(PointerTouch* touch) override
    {
        // Noted before the release check, which can end the touch: the journal then reads
        // "Right:move", "Right:end SwipedOff". The mode decides: a finger swiped on is let go once
        // outside, a directly pressed one stays.
        Note("move");
        ReleaseIfSwipedOff(touch, ModeOf(touch));
        return true;
    }
    bool OnTouchEnd(PointerTouch* touch, TouchEndMode endMode) override
    {
        Note(std::string("end ") + RouterEndName(endMode));
        for (size_t i = 0; i < held.size(); ++i)
            if (held[i].touch.Get() == touch)
            {
                held.erase(held.begin() + static_cast<std::ptrdiff_t>(i));
                break;
            }
        return true;
    }
    void ReleaseAllTouches() override
    {
        // Works on a copy because Detach calls back into OnTouchEnd, which erases from held and
        // would upset a loop over it. The copied references also keep each touch alive until its
        // turn is over.
        const std::vector<Held> copy = held;
        for (const Held& entry : copy)
            entry.touch->Detach(this, TouchEndMode::Cancelled);
    }
    bool LetsFingerPassOn(PointerTouch* touch) override
    {
        // Both must allow it: the base's own rule, and the swipe-over mode judged by how the
        // finger arrived.
        return TouchControl::LetsFingerPassOn(touch) && LetsTouchSwipeOverFor(touch, touch, ModeOf(touch));
    }
    // Agrees with exactly one of the two values, so two holders with opposite settings make
    // AllControlsAgree fail for true and for false alike.
    bool AgreesWith(bool value) override { return agree == value; }

    void Note(const std::string& what) { RouterJournal().push_back(get_gameObject()->get_name() + ":" + what); }
    TouchStartMode ModeOf(PointerTouch* touch) const
    {
        for (const Held& entry : held)
            if (entry.touch.Get() == touch)
                return entry.mode;
        // A touch without an entry counts as a direct press, so a control that got it through
        // Attach alone keeps it when the finger lies outside its shape.
        return TouchStartMode::Direct;
    }

    struct Held
    {
        Ref<PointerTouch> touch;
        TouchStartMode mode;
    };
    bool accept = true;
    bool agree = true;
    int32_t updates = 0;
    std::string boundAxis;
    std::vector<Held> held;

protected:
    void OnControlUpdate() override { ++updates; }
    bool OnIsBoundToAxis(const std::string& axisName, InputRig*) override { return !boundAxis.empty() && axisName == boundAxis; }
};
} // namespace TouchControlsTests

SCRIPT_REGISTER_CLASS(TouchControlsTests::RouterProbeControl, "TouchControlsTests.dll", "TouchControlsTests", "RouterProbeControl")
{
    c.Base<Ruskel2::TouchControl>();
}

namespace
{
using TouchControlsTests::RouterJournal;
using TouchControlsTests::RouterProbeControl;

constexpr int kScreenWidth = 400;
constexpr int kScreenHeight = 300;
// 2.54 dots per centimetre times 100: the rig's 0.25 cm finger is 25 pixels wide.
constexpr float kScreenDpi = 254.0f;

// An overlay canvas with the rig, the router and its surface on it, an event system with
// the touch module, and controls made per test. Screen pixels equal canvas units; a control placed at
// (x, y) is centred on that screen point.
class RouterScene : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RouterJournal().clear();
        harness.SetScreen(kScreenWidth, kScreenHeight, 1.0f, kScreenDpi);
        ASSERT_TRUE(harness.Start([](DataFolderWriter& data) { data.AddScene("Assets/Main.scene"); })) << harness.GetError();
        touchtests::LayOutView(harness);
        Ref<ScriptObjectNode> system = ScriptObjectNode::New("EventSystem");
        system->AddComponent<QuarnEngine::UI::EventSystem>();
        system->AddComponent<QuarnEngine::UI::TouchInputModule>();

        // A root canvas, so that the overlay sizes it to the screen, carrying the rig as well.
        canvasObject = ScriptObjectNode::New("Canvas");
        canvasObject->AddComponent<QuarnEngine::RectTransform>();
        rig = canvasObject->AddComponent<InputRig>();
        // Either of these two switches can make the router claim pointers far from any control:
        // capturing does so outright, auto-hiding does so once the controls are hidden. With both
        // off, a touch beside the controls is a miss.
        rig->captureAllPointers = false;
        rig->autoHideTouchControlsWhenIdle = false;
        canvasObject->AddComponent<QuarnEngine::Canvas>()->set_renderMode(QuarnEngine::RenderMode::ScreenSpaceOverlay);
        canvasObject->AddComponent<QuarnEngine::UI::GraphicRaycaster>();
        router = canvasObject->AddComponent<TouchControlRouter>();
        canvasObject->AddComponent<QuarnEngine::CanvasRenderer>();
        surface = canvasObject->AddComponent<TouchRouterSurface>();
        ASSERT_TRUE(router && surface);
        harness.StepFrames(3);
    }
    void TearDown() override
    {
        // The references go before Stop, so the fixture holds no script object while the harness
        // shuts the player down.
        router = nullptr;
        surface = nullptr;
        rig = nullptr;
        canvasObject = nullptr;
        harness.Stop();
        // Cleared after Stop, because shutting down can end touches that a test left pressed, and
        // those ends are journalled.
        RouterJournal().clear();
    }

    template<class T = RouterProbeControl>
    Ref<T> AddControl(const std::string& name, float x, float y, float width, float height, float z = 0.0f)
    {
        // The order matters: size and position are relative to the parent, so parenting comes
        // first. The control component comes last, when its object already hangs below the canvas
        // that carries the router and the rig it connects to.
        Ref<ScriptObjectNode> object = ScriptObjectNode::New(name);
        Ref<QuarnEngine::RectTransform> rect = object->AddComponent<QuarnEngine::RectTransform>();
        object->get_transform()->SetParent(canvasObject->get_transform());
        rect->set_sizeDelta(Vector2(width, height));
        // Positions count from the canvas centre at (200, 150): a control asked for at (100, 100)
        // gets (-100, -50).
        rect->set_anchoredPosition(Vector2(x - kScreenWidth / 2.0f, y - kScreenHeight / 2.0f));
        // Read back and changed in z alone, so the x and y that the anchored position produced are
        // kept.
        Vector3 local = object->get_transform()->get_localPosition();
        local.z = z;
        object->get_transform()->set_localPosition(local);
        Ref<T> control = object->AddComponent<T>();
        EXPECT_TRUE(control);
        return control;
    }

    static RouterPointerEvent Event(int32_t pointerId, float x, float y)
    {
        RouterPointerEvent info;
        info.pointerId = pointerId;
        // Negative ids stand for the mouse, ids from 0 up for fingers.
        info.isMouse = pointerId < 0;
        info.position = Vector2(x, y);
        return info;
    }

    static Lines TakeJournal()
    {
        Lines taken;
        // Swapping empties the shared list in the same step, so the next check sees just what
        // happened since this one.
        taken.swap(RouterJournal());
        return taken;
    }
    // The journal lines without the moves.
    static Lines TakeJournalWithoutMoves()
    {
        Lines kept;
        for (const std::string& line : TakeJournal())
            if (line.find(":move") == std::string::npos)
                kept.push_back(line);
        return kept;
    }
    // A full tap or drag through the touch module: down, a frame, then each point with a frame.
    void Touch(int64_t finger, std::initializer_list<Vector2> path, bool lift = true)
    {
        // The path needs at least one point, since the first is read unchecked. Each event gets a
        // frame of its own, so the touch module can handle it before the next one arrives.
        auto point = path.begin();
        harness.TouchDown(finger, point->x, point->y);
        harness.StepFrame();
        for (++point; point != path.end(); ++point)
        {
            harness.TouchMove(finger, point->x, point->y);
            harness.StepFrame();
        }
        if (lift)
        {
            harness.TouchUp(finger, (path.end() - 1)->x, (path.end() - 1)->y);
            harness.StepFrame();
        }
    }

    SceneHarness harness;
    Ref<ScriptObjectNode> canvasObject;
    Ref<InputRig> rig;
    Ref<TouchControlRouter> router;
    Ref<TouchRouterSurface> surface;
};

TEST_F(RouterScene, ControlsConnectToTheRouterAndTheRigAndTheSurfaceToTheRouter)
{
    Ref<RouterProbeControl> pad = AddControl("Pad", 100, 100, 60, 60);
    EXPECT_EQ(pad->GetRouter(), router.Get());
    EXPECT_EQ(pad->GetRig(), rig.Get());
    EXPECT_EQ(router->GetRig(), rig);
    EXPECT_TRUE(surface->HasRouter());
    ASSERT_EQ(router->GetControls()->Count(), 1);
    ASSERT_EQ(rig->GetTouchControls()->Count(), 1);
    EXPECT_EQ(rig->FindTouchControl("pAD").Get(), pad.Get()) << "names compare ignoring case";
    EXPECT_FALSE(rig->FindTouchControl("Pads"));
    EXPECT_EQ(router->GetSlots()->Count(), TouchControlRouter::kSlotCount);
    // 0.25 cm at 100 dots per centimetre.
    EXPECT_FLOAT_EQ(router->UpdateFingerRadius(), 25.0f);

    // The rig updates its controls in its frame.
    const int32_t before = pad->updates;
    harness.StepFrames(2);
    // One update per control per frame, so two frames add exactly two; a control updated twice in
    // a frame would show four.
    EXPECT_EQ(pad->updates, before + 2);

    Ref<ScriptObjectNode> loose = ScriptObjectNode::New("Loose");
    // An object outside the canvas has no rig above it, so the radius falls back to 0.1 cm, which
    // at 100 dots per centimetre is 10 pixels.
    Ref<TouchControlRouter> lonely = loose->AddComponent<TouchControlRouter>();
    EXPECT_FALSE(lonely->GetRig());
    EXPECT_FLOAT_EQ(lonely->UpdateFingerRadius(), 10.0f) << "0.1 cm without a rig";
}

TEST_F(RouterScene, TheSurfaceDrawsNothingButTheRaycasterStillFindsIt)
{
    AddControl("Pad", 100, 100, 60, 60);
    // Marking the vertices dirty and finding the mark gone after a frame proves that a rebuild
    // ran, so the count of 0 below is its result and not that of a mesh that was never built.
    surface->MarkVerticesDirty();
    harness.StepFrame();
    EXPECT_FALSE(surface->verticesDirty()) << "the surface was rebuilt";
    auto* native = static_cast<::UI::CanvasRenderer*>(GetWrapperCachedPtr(surface->GetCanvasRenderer().Get()));
    ASSERT_NE(native, nullptr);
    EXPECT_EQ(native->GetVertexCount(), 0);
    EXPECT_GE(surface->GetDepth(), 0);
    // Only the filter decides: over the pad the UI hands the press to the surface.
    harness.TouchDown(0, 100.0f, 100.0f);
    harness.StepFrame();
    EXPECT_EQ(router->GetActiveTouchCount(), 1);
}

TEST_F(RouterScene, ATapThroughTheEventSystemPressesAndReleasesTheControlUnderIt)
{
    Ref<RouterProbeControl> pad = AddControl("Pad", 100, 100, 60, 60);
    harness.TouchDown(0, 110.0f, 95.0f);
    harness.StepFrame();
    EXPECT_EQ(TakeJournal(), (Lines{"Pad:start Direct"}));
    EXPECT_EQ(router->GetActiveTouchCount(), 1);
    harness.TouchUp(0, 110.0f, 95.0f);
    harness.StepFrame();
    EXPECT_EQ(TakeJournal(), (Lines{"Pad:end Released"}));
    EXPECT_EQ(router->GetActiveTouchCount(), 0);

    // Away from every control the surface refuses the pointer, so the router never sees it.
    Touch(1, {Vector2(300.0f, 250.0f)}, false);
    // Counted while the finger is still down; after a lift the count would be 0 whether or not the
    // router had taken it.
    EXPECT_EQ(router->GetActiveTouchCount(), 0);
    harness.TouchUp(1, 300.0f, 250.0f);
    harness.StepFrame();
    // Within the finger radius of the pad (25 pixels), outside its shape: a near miss takes the press.
    Touch(2, {Vector2(145.0f, 100.0f)});
    // The pad ends at x = 130, so the press at 145 misses by 15 pixels, within the radius of 25.
    EXPECT_EQ(TakeJournal(), (Lines{"Pad:start Direct", "Pad:end Released"}));
}

TEST_F(RouterScene, OverlappingControlsAreOfferedAPressFromTheTopUntilOneKeepsIt)
{
    // Smaller world z is nearer.
    Ref<RouterProbeControl> upper = AddControl("Upper", 200, 150, 100, 100, -10.0f);
    Ref<RouterProbeControl> lower = AddControl("Lower", 200, 150, 100, 100, 0.0f);
    // Both controls cover the same square, so z alone sets the order. In the first case the upper
    // one keeps the finger; in the second it passes the touch on, but the lower one rejects a
    // touch that already has a holder; in the third both hold it and are released in the order
    // they took it.
    struct Case
    {
        bool upperPasses;
        bool lowerRejectsShared;
        bool upperAccepts;
        Lines expected;
    } cases[] = {
        {false, false, true, {"Upper:start Direct", "Upper:end Released"}},
        {true, true, true, {"Upper:start Direct", "Upper:end Released"}},
        {true, false, true, {"Upper:start Direct", "Lower:start Direct", "Upper:end Released", "Lower:end Released"}},
        // An upper control that declines leaves the touch unshared, so even a rejecting one below takes it.
        {false, true, false, {"Upper:start Direct", "Lower:start Direct", "Lower:end Released"}},
    };
    int64_t finger = 0;
    for (const Case& c : cases)
    {
        upper->passTouchThrough = c.upperPasses;
        upper->accept = c.upperAccepts;
        lower->rejectSharedTouch = c.lowerRejectsShared;
        // The drag of 3 pixels stays inside both shapes and gives the lower control a chance to be
        // swiped onto; the expected lines show that it is not.
        Touch(finger++, {Vector2(200.0f, 150.0f), Vector2(203.0f, 150.0f)});
        EXPECT_EQ(TakeJournalWithoutMoves(), c.expected) << "passes " << c.upperPasses << " rejects " << c.lowerRejectsShared;
    }
}

TEST_F(RouterScene, TheSeventeenthFingerIsIgnoredAndASecondPressOfOnePointerCancelsTheFirst)
{
    Ref<RouterProbeControl> pad = AddControl("Pad", 200, 150, 200, 200);
    // Seventeen ids, 0 to 16, against sixteen slots. The handlers are called directly, so no event
    // system stands between the ids and the slots.
    for (int32_t id = 0; id < 17; ++id)
        router->OnPointerDown(Event(id, 200.0f, 150.0f));
    EXPECT_EQ(router->GetActiveTouchCount(), 16);
    EXPECT_EQ(TakeJournal().size(), 16u) << "the seventeenth press reaches no control";
    // The last free slot is taken first.
    EXPECT_EQ((*router->GetSlots())[15]->pointerId, 0);
    // Filling runs from slot 15 down to slot 0. With all slots free the first press therefore
    // lands in slot 15, which is where the other tests look for it.
    EXPECT_EQ((*router->GetSlots())[0]->pointerId, 15);

    router->OnPointerUp(Event(16, 200.0f, 150.0f));
    EXPECT_EQ(router->GetActiveTouchCount(), 16) << "the ignored pointer's up finds no slot";
    // Pointer 3 is still down, so its second press first cancels the touch it has and then starts
    // a new one. The pad hears both, and the number of slots in use does not change.
    router->OnPointerDown(Event(3, 210.0f, 150.0f));
    EXPECT_EQ(TakeJournal(), (Lines{"Pad:end Cancelled", "Pad:start Direct"}));
    EXPECT_EQ(router->GetActiveTouchCount(), 16);

    router->ReleaseAll(EndMode::Cancelled);
    EXPECT_EQ(router->GetActiveTouchCount(), 0);
    EXPECT_EQ(TakeJournal().size(), 16u);
}

TEST_F(RouterScene, AFingerPressedDirectlyStaysWhileOneSwipedOntoANeighbourLeavesWithIt)
{
    Ref<RouterProbeControl> left = AddControl("Left", 100, 150, 80, 80);
    Ref<RouterProbeControl> right = AddControl("Right", 200, 150, 80, 80);
    // Down on Left, along to just beside Right (inside its finger radius, outside its shape), onto
    // Right, then up out of both.
    router->OnPointerDown(Event(0, 100.0f, 150.0f));
    router->OnPointerMove(Event(0, 145.0f, 150.0f));
    // Left spans 60 to 140 in x and Right 160 to 240, so x = 145 is 15 pixels short of Right,
    // within the 25 that a press is allowed. The finger has left Left's shape too, but it was
    // pressed there directly and stays.
    EXPECT_EQ(TakeJournal(), (Lines{"Left:start Direct", "Left:move"})) << "a near miss does not take a moving finger";
    router->OnPointerMove(Event(0, 170.0f, 150.0f));
    EXPECT_EQ(TakeJournal(), (Lines{"Left:move", "Right:start SwipedOnto"}));
    router->OnPointerMove(Event(0, 170.0f, 250.0f));
    // y = 250 is above both shapes, which end at 190. Right got the finger by a swipe and lets it
    // go; Left hears the move first because it took the finger first.
    EXPECT_EQ(TakeJournal(), (Lines{"Left:move", "Right:move", "Right:end SwipedOff"}));
    PointerTouch& touch = *(*router->GetSlots())[15]->touch;
    ASSERT_EQ(touch.GetControlCount(), 1);
    EXPECT_EQ((*touch.GetControls())[0].Get(), left.Get()) << "the finger pressed on Left stays with it";
    router->OnPointerUp(Event(0, 170.0f, 250.0f));
    EXPECT_EQ(TakeJournal(), (Lines{"Left:end Released"}));

    // The same through the event system's drag events.
    Touch(4, {Vector2(100.0f, 150.0f), Vector2(130.0f, 150.0f), Vector2(200.0f, 150.0f), Vector2(200.0f, 260.0f)});
    EXPECT_EQ(TakeJournalWithoutMoves(), (Lines{"Left:start Direct", "Right:start SwipedOnto", "Right:end SwipedOff", "Left:end Released"}));
}

TEST_F(RouterScene, AFingerHeldByAControlThatForbidsSwipingReachesNoOtherControl)
{
    Ref<RouterProbeControl> left = AddControl("Left", 100, 150, 80, 80);
    Ref<RouterProbeControl> right = AddControl("Right", 200, 150, 80, 80);
    left->swipeOverOthersMode = TouchControl::SwipeOverOthersMode::Never;
    right->canBeSwipedOnto = true;
    router->OnPointerDown(Event(0, 100.0f, 150.0f));
    PointerTouch& touch = *(*router->GetSlots())[15]->touch;
    EXPECT_TRUE(touch.IsSwipeRestricted());
    // Forbidden means an empty target list, which is not the same as null: null stands for no
    // restriction, an empty list for nobody to swipe onto.
    ASSERT_TRUE(touch.GetSwipeTargets());
    EXPECT_EQ(touch.GetSwipeTargets()->Count(), 0);
    router->OnPointerMove(Event(0, 200.0f, 150.0f));
    EXPECT_EQ(TakeJournal(), (Lines{"Left:start Direct", "Left:move"}));

    // Restricted to a list: only a listed control that can be swiped onto takes the finger.
    Ref<RouterProbeControl> far = AddControl("Far", 300, 150, 80, 80);
    far->canBeSwipedOnto = true;
    router->OnPointerUp(Event(0, 200.0f, 150.0f));
    left->swipeOverOthersMode = TouchControl::SwipeOverOthersMode::Always;
    left->restrictSwipeOverToTargets = true;
    left->swipeOverTargets->Add(right);
    // Throws away the end from the first finger's release, so the next check starts with the
    // second press.
    TakeJournal();
    router->OnPointerDown(Event(1, 100.0f, 150.0f));
    router->OnPointerMove(Event(1, 300.0f, 150.0f));
    EXPECT_EQ(TakeJournal(), (Lines{"Left:start Direct", "Left:move"})) << "Far is not listed";
    right->canBeSwipedOnto = false;
    router->OnPointerMove(Event(1, 200.0f, 150.0f));
    EXPECT_EQ(TakeJournal(), (Lines{"Left:move"})) << "Right is listed but cannot be swiped onto";
    right->canBeSwipedOnto = true;
    // One pixel further, so that this is a real change of position. Right now meets both
    // conditions, being listed and open to swipes.
    router->OnPointerMove(Event(1, 201.0f, 150.0f));
    EXPECT_EQ(TakeJournal(), (Lines{"Left:move", "Right:start SwipedOnto"}));
}
TEST_F(RouterScene, SwipeTargetsAreTheUnionOfTheHoldersListsWithoutHolders)
{
    Ref<RouterProbeControl> a = AddControl("A", 50, 50, 20, 20);
    Ref<RouterProbeControl> b = AddControl("B", 100, 50, 20, 20);
    Ref<RouterProbeControl> c = AddControl("C", 150, 50, 20, 20);
    Ref<RouterProbeControl> d = AddControl("D", 200, 50, 20, 20);
    a->restrictSwipeOverToTargets = true;
    a->swipeOverTargets->Add(b);
    a->swipeOverTargets->Add(c);
    a->swipeOverTargets->Add(nullptr);
    b->restrictSwipeOverToTargets = true;
    b->swipeOverTargets->Add(c);
    b->swipeOverTargets->Add(a);
    b->swipeOverTargets->Add(d);

    // The record is used alone, without a router or events. The controls get it through Attach, so
    // no start is journalled and each keeps the touch wherever it moves, as its mode reads Direct.
    Ref<PointerTouch> touch = scripting::MakeRef<PointerTouch>();
    EXPECT_FALSE(touch->IsPressed());
    EXPECT_FALSE(touch->GetSwipeTargets()) << "a new record is unrestricted";
    touch->Press(nullptr, false, Vector2(50.0f, 50.0f), Vector2(50.0f, 50.0f));
    touch->Attach(a.Get());
    touch->Attach(a.Get());
    touch->Attach(nullptr);
    EXPECT_EQ(touch->GetControlCount(), 1) << "attaching twice or none is ignored";
    auto names = [&] {
        std::string text;
        for (const Ref<TouchControl>& target : touch->GetSwipeTargets()->Items())
            text += target->get_gameObject()->get_name();
        return text;
    };
    // A lists B, C and an empty entry; the empty one is skipped and the order is kept.
    EXPECT_EQ(names(), "BC");
    touch->Attach(b.Get());
    // Both lists together hold B, C, C, A and D. Without the holders A and B and the repeated C,
    // that leaves C and D.
    EXPECT_EQ(names(), "CD") << "each target once, never a holder";
    touch->Detach(d.Get(), EndMode::Cancelled);
    EXPECT_EQ(TakeJournal(), Lines{}) << "detaching a control that does not hold the touch tells nobody";
    touch->Detach(a.Get(), EndMode::SwipedOff);
    EXPECT_EQ(TakeJournal(), (Lines{"A:end SwipedOff"}));
    // With A gone just B's list counts, in its own order C, A, D, and A has become a possible
    // target again.
    EXPECT_EQ(names(), "CAD");

    // Moves reach every holder, unless nothing changed.
    touch->Move(nullptr, 60.0f, 50.0f);
    EXPECT_EQ(TakeJournal(), (Lines{"B:move"}));
    touch->MoveIfChanged(nullptr, 60.0f, 50.0f);
    EXPECT_EQ(TakeJournal(), Lines{}) << "same position, same camera";
    touch->MoveIfChanged(nullptr, 61.0f, 50.0f);
    EXPECT_EQ(TakeJournal(), (Lines{"B:move"}));

    touch->Attach(c.Get());
    EXPECT_TRUE(touch->AllControlsAgree(true));
    c->agree = false;
    EXPECT_FALSE(touch->AllControlsAgree(true));
    // C now answers for false and B for true, so neither question gets a common yes.
    EXPECT_FALSE(touch->AllControlsAgree(false));

    // Ends the hold of each control in the order they attached and puts the record back to idle.
    // That includes lifting the restriction: the targets then read as null and not as an empty
    // list.
    touch->Release(EndMode::Released);
    EXPECT_EQ(TakeJournal(), (Lines{"B:end Released", "C:end Released"}));
    // A and B list each other; the lists are emptied so that the two do not keep each other alive.
    a->swipeOverTargets->Clear();
    b->swipeOverTargets->Clear();
    EXPECT_FALSE(touch->IsPressed());
    EXPECT_EQ(touch->GetControlCount(), 0);
    EXPECT_FALSE(touch->GetSwipeTargets());
    EXPECT_TRUE(touch->AllControlsAgree(false)) << "no holders agree with anything";
    touch->Release(EndMode::Released);
    EXPECT_EQ(TakeJournal(), Lines{}) << "releasing an idle record tells nobody";
}

TEST_F(RouterScene, HidingAControlThatHoldsATouchReleasesItAtOnce)
{
    Ref<RouterProbeControl> pad = AddControl("Pad", 100, 100, 60, 60);
    router->OnPointerDown(Event(0, 100.0f, 100.0f));
    // No frame is stepped before the check, so the end must come out of Hide itself.
    pad->Hide(false);
    EXPECT_EQ(TakeJournal(), (Lines{"Pad:start Direct", "Pad:end Cancelled"}));
    EXPECT_EQ((*router->GetSlots())[15]->touch->GetControlCount(), 0);
    // A new id for each press: the earlier pointers get no up event here, and pressing one of
    // their ids again would first cancel its touch.
    router->OnPointerDown(Event(1, 100.0f, 100.0f));
    EXPECT_EQ(TakeJournal(), Lines{}) << "a hidden control takes no press";
    EXPECT_FALSE(router->IsPointerOverControls(nullptr, Vector2(100.0f, 100.0f)));
    pad->Show(true);
    EXPECT_TRUE(router->IsPointerOverControls(nullptr, Vector2(100.0f, 100.0f)));

    // The rig hiding all controls does the same.
    router->OnPointerDown(Event(2, 100.0f, 100.0f));
    rig->ShowOrHideTouchControls(false, true);
    EXPECT_TRUE(pad->IsHidden());
    EXPECT_EQ(TakeJournal(), (Lines{"Pad:start Direct", "Pad:end Cancelled"}));
    rig->ShowOrHideTouchControls(true, true);
    EXPECT_FALSE(pad->IsHidden());
}

TEST_F(RouterScene, ARelayHandsOnePressToEveryTargetThatAcceptsAndHidingItReleasesThem)
{
    // Below lies under the relay and is larger, 140 to 260 in x against 150 to 250, so one press
    // point can hit both and another just Below. The three targets are away from the points
    // pressed here and can get the finger through the relay alone.
    Ref<RouterProbeControl> below = AddControl("Below", 200, 150, 120, 120, 10.0f);
    Ref<RouterProbeControl> button = AddControl("Button", 50, 50, 40, 40);
    Ref<RouterProbeControl> stick = AddControl("Stick", 350, 50, 40, 40);
    Ref<RouterProbeControl> refusing = AddControl("Refusing", 350, 250, 40, 40);
    refusing->accept = false;
    Ref<TouchRelay> relay = AddControl<TouchRelay>("Relay", 200, 150, 100, 100);
    EXPECT_TRUE(relay->ignoreFingerRadius);
    relay->targets->Add(button);
    relay->targets->Add(nullptr);
    relay->targets->Add(refusing);
    relay->targets->Add(stick);

    Touch(0, {Vector2(210.0f, 140.0f)}, false);
    EXPECT_EQ(TakeJournal(), (Lines{"Button:start Relayed", "Refusing:start Relayed", "Stick:start Relayed"}))
        << "the relay asks every target and the router stops at it";
    PointerTouch& touch = *(*router->GetSlots())[15]->touch;
    // Refusing declined, so two controls hold the touch. The relay is not among them: it hands the
    // finger on and does not attach itself.
    ASSERT_EQ(touch.GetControlCount(), 2);
    EXPECT_FALSE(touch.IsAttached(relay.Get()));
    // Out to where no control lies: the targets hear the moves from the touch, and keep it.
    harness.TouchMove(0, 390.0f, 150.0f);
    harness.StepFrame();
    // The finger was never over the targets, so lying outside their shapes does not end a relayed
    // touch; they still hold it.
    EXPECT_EQ(TakeJournal(), (Lines{"Button:move", "Stick:move"}));

    relay->Hide(true);
    // Hiding the relay ends the touches it handed out, although it holds none itself. Below stays
    // silent, as the press never reached it.
    EXPECT_EQ(TakeJournal(), (Lines{"Button:end Cancelled", "Stick:end Cancelled"}));
    harness.TouchUp(0, 390.0f, 150.0f);
    harness.StepFrame();
    relay->Show(true);

    // Passing the touch through, the control below gets it too; near misses do not count for a relay.
    relay->passTouchThrough = true;
    router->OnPointerDown(Event(5, 200.0f, 150.0f));
    EXPECT_EQ(TakeJournal(), (Lines{"Button:start Relayed", "Refusing:start Relayed", "Stick:start Relayed", "Below:start Direct"}));
    router->ReleaseAll(EndMode::Cancelled);
    TakeJournal();
    // x = 255 misses the relay by 5 pixels, well within the finger radius of 25, and hits Below,
    // so the result shows that the relay ignores the radius.
    router->OnPointerDown(Event(6, 255.0f, 150.0f));
    EXPECT_EQ(TakeJournal(), (Lines{"Below:start Direct"}));

    // A relay without accepting targets refuses the press.
    relay->targets->Clear();
    relay->targets->Add(refusing);
    refusing->Hide(true);
    EXPECT_FALSE(relay->AcceptsDirectPress(nullptr));
}

TEST_F(RouterScene, WithTheControlsAutoHiddenAnyTouchReachesTheRouterAndWakesThem)
{
    AddControl("Pad", 100, 100, 60, 60);
    // The same point is asked about before and after hiding. (300, 250) is far from the pad, so
    // the first answer has to be no for the later yes to mean anything.
    EXPECT_FALSE(router->IsPointerOverControls(nullptr, Vector2(300.0f, 250.0f)));
    rig->AutoHideTouchControls();
    ASSERT_TRUE(rig->AreTouchControlsAutoHidden());
    EXPECT_TRUE(router->IsPointerOverControls(nullptr, Vector2(300.0f, 250.0f)));
    harness.TouchDown(0, 300.0f, 250.0f);
    harness.StepFrame();
    EXPECT_EQ(router->GetActiveTouchCount(), 1) << "the surface let the pointer through";
    EXPECT_FALSE(rig->AreTouchControlsAutoHidden());
    harness.TouchUp(0, 300.0f, 250.0f);
    harness.StepFrame();
    EXPECT_EQ(router->GetActiveTouchCount(), 0);

    // Capturing all pointers lets any touch through as well.
    rig->captureAllPointers = true;
    EXPECT_TRUE(router->IsPointerOverControls(nullptr, Vector2(300.0f, 250.0f)));
}

TEST_F(RouterScene, AStuckPointerIsCancelledTwoSecondsAfterItsLastEventOnceNothingHoldsTheScreen)
{
    Ref<RouterProbeControl> pad = AddControl("Pad", 100, 100, 60, 60);
    // A quarter second can be stored exactly in binary, so eight of them add up to exactly 2. The
    // scope lasts to the end of the test and so covers the second half as well.
    touchtests::ScopedFrameTime clock(0.25f);
    harness.StepFrames(3);
    // A press whose up event never comes; no engine touch and no mouse button are down.
    router->OnPointerDown(Event(7, 100.0f, 100.0f));
    harness.StepFrames(4);
    // Four frames make 1 s of idle time, and this move sets it back to 0. Without the reset the
    // twelve frames would come to 3 s and the pointer would be gone before the check.
    router->OnPointerMove(Event(7, 101.0f, 100.0f));
    TakeJournal();
    // One accrual per frame: after eight frames of 0.25 s the pointer has been idle exactly 2 s.
    harness.StepFrames(8);
    EXPECT_EQ(router->GetActiveTouchCount(), 1);
    EXPECT_FLOAT_EQ((*router->GetSlots())[15]->idleTime, 2.0f);
    harness.StepFrame();
    // At exactly 2 s the pointer is still kept; the ninth frame after the last event cancels it.
    EXPECT_EQ(router->GetActiveTouchCount(), 0);
    EXPECT_EQ(TakeJournal(), (Lines{"Pad:end Cancelled"}));

    // While an engine touch or a mouse button is down, the stuck pointer is kept.
    struct Holder
    {
        const char* what;
        std::function<void(SceneHarness&)> hold, lift;
    } holders[] = {
        {"touch", [](SceneHarness& h) { h.TouchDown(0, 390.0f, 290.0f); }, [](SceneHarness& h) { h.TouchUp(0, 390.0f, 290.0f); }},
        {"mouse", [](SceneHarness& h) { h.MouseDown(1, 390.0f, 290.0f); }, [](SceneHarness& h) { h.MouseUp(1, 390.0f, 290.0f); }},
    };
    // Both holders press at (390, 290), away from the pad, so the router does not take them and
    // the count stays at the one stuck pointer. Twelve frames are 3 s, past the limit; once the
    // holder lifts, two frames are enough to cancel.
    for (const Holder& holder : holders)
    {
        router->OnPointerDown(Event(8, 100.0f, 100.0f));
        holder.hold(harness);
        harness.StepFrames(12);
        EXPECT_EQ(router->GetActiveTouchCount(), 1) << holder.what;
        holder.lift(harness);
        harness.StepFrames(2);
        EXPECT_EQ(router->GetActiveTouchCount(), 0) << holder.what;
        TakeJournal();
    }
}

TEST_F(RouterScene, TheRigUnregistersControlsAndAsksThemAboutTheirBindings)
{
    Ref<RouterProbeControl> pad = AddControl("Pad", 100, 100, 60, 60);
    pad->boundAxis = "Fire1";
    EXPECT_TRUE(rig->IsAxisBoundToTouchControl("Fire1"));
    EXPECT_FALSE(rig->IsAxisBoundToTouchControl("Jump"));
    // Fire1 emits left shift (304) as its emulated key.
    EXPECT_TRUE(rig->IsKeyBoundToTouchControl(rig->FindAxis("Fire1")->positiveEmulatedKey));
    // A key counts as bound when it is the emulated key of an axis that a control is bound to; 32
    // is no such key here.
    EXPECT_FALSE(rig->IsKeyBoundToTouchControl(32));
    EXPECT_FALSE(rig->IsTouchControlEmulatingTouches());

    // DestroyImmediate takes effect within the call, so both registries must be empty before the
    // next frame runs. The frame that follows shows that updating goes on without the control.
    QuarnEngine::Object::DestroyImmediate(pad->get_gameObject());
    EXPECT_EQ(rig->GetTouchControls()->Count(), 0);
    EXPECT_EQ(router->GetControls()->Count(), 0);
    harness.StepFrame();

    Ref<RouterProbeControl> stick = AddControl("Stick", 100, 100, 60, 60);
    ASSERT_EQ(rig->GetTouchControls()->Count(), 1);
    router->OnPointerDown(Event(0, 100.0f, 100.0f));
    EXPECT_EQ(TakeJournal(), (Lines{"Stick:start Direct"}));

    // A destroyed router lets go of its touches and its controls.
    QuarnEngine::Object::DestroyImmediate(router);
    EXPECT_EQ(TakeJournal(), (Lines{"Stick:end Cancelled"}));
    EXPECT_EQ(stick->GetRouter(), nullptr);
    // The surface outlives its router and then refuses the pointer, even though Stick still lies
    // under the point. The touch further down therefore leaves nothing in the journal.
    EXPECT_FALSE(surface->HasRouter());
    EXPECT_FALSE(surface->IsValidRaycastLocation(Vector2(100.0f, 100.0f), nullptr));
    harness.TouchDown(0, 100.0f, 100.0f);
    harness.StepFrame();
    harness.TouchUp(0, 100.0f, 100.0f);
    harness.StepFrame();
    EXPECT_EQ(TakeJournal(), Lines{});

    // A destroyed rig lets go of its controls.
    QuarnEngine::Object::DestroyImmediate(rig);
    EXPECT_EQ(stick->GetRig(), nullptr);
}
} // namespace

namespace
{
// The kit's classes as a stored scene names them, with lists that the stored data leaves empty.
TEST(TouchRouterStored, StoredRouterAndRelayLoadByTheirKitNames)
{
    SceneHarness harness;
    ASSERT_TRUE(harness.Start([](DataFolderWriter& data) {
        SceneWriter& scene = data.AddScene("Assets/Main.scene");
        GameObject& pad = scene.AddGameObject("Pad");
        Component* router = scene.AddScript(pad, "Ruskel2.dll", "Ruskel2", "TouchControlRouter");
        ASSERT_NE(router, nullptr) << scene.GetError();
        EXPECT_TRUE(scene.SetScriptField(*router, "autoConnectToRig", false)) << scene.GetError();
        Component* relay = scene.AddScript(scene.AddGameObject("Relay", &pad), "Ruskel2.dll", "Ruskel2", "TouchRelay");
        ASSERT_NE(relay, nullptr) << scene.GetError();
        // Stores no list at all, which the loaded relay has to cope with: it takes no press, and
        // hiding it further down must work without one.
        EXPECT_TRUE(scene.SetScriptField(*relay, "targets", scripting::Value(nullptr))) << scene.GetError();
    })) << harness.GetError();
    harness.StepFrames(2);
    Ref<ScriptObjectNode> pad = touchtests::FindSceneObject("Pad");
    Ref<ScriptObjectNode> relayObject = touchtests::FindSceneObject("Relay");
    ASSERT_TRUE(pad && relayObject);
    Ref<TouchControlRouter> router = pad->GetComponent<TouchControlRouter>();
    Ref<TouchRelay> relay = relayObject->GetComponent<TouchRelay>();
    ASSERT_TRUE(router && relay);
    EXPECT_FALSE(router->autoConnectToRig);
    EXPECT_FALSE(router->GetRig());
    EXPECT_EQ(router->GetSlots()->Count(), TouchControlRouter::kSlotCount) << "the slots are never taken from stored data";
    // Relay is a child of Pad and finds the router on its parent, though the router itself was
    // told not to connect to a rig.
    EXPECT_EQ(relay->GetRouter(), router.Get());
    ASSERT_EQ(router->GetControls()->Count(), 1);
    EXPECT_FALSE(relay->AcceptsDirectPress(nullptr)) << "a relay without targets refuses every press";
    RouterPointerEvent info;
    info.pointerId = 0;
    router->OnPointerDown(info);
    // With the relay refusing, the pointer still takes a slot but has no control. Hiding the relay
    // and lifting the finger then have to work with nothing attached.
    EXPECT_EQ(router->GetActiveTouchCount(), 1);
    relay->Hide(true);
    router->OnPointerUp(info);
    EXPECT_EQ(router->GetActiveTouchCount(), 0);
}
} // namespace

namespace
{
// A rig stored in one scene with a router and a relay: each class's fields come back as stored, whether
// the rig shares the router's game object or has one of its own, and the scene loads without a layout
// error.
TEST(TouchRouterStored, StoredRigRouterAndRelayLoadWithTheirFields)
{
    // The rig and the router either share one object or sit on two. Each pass starts a player of
    // its own, so the second does not meet objects of the first.
    for (bool rigOnPad : {true, false})
    {
        SCOPED_TRACE(rigOnPad ? "rig on the router's object" : "rig on its own object");
        SceneHarness harness;
        ASSERT_TRUE(harness.Start([rigOnPad](DataFolderWriter& data) {
            SceneWriter& scene = data.AddScene("Assets/Main.scene");
            GameObject& pad = scene.AddGameObject("Pad");
            Component* rig = scene.AddScript(rigOnPad ? pad : scene.AddGameObject("Rig"), "Ruskel2.dll", "Ruskel2", "InputRig");
            ASSERT_NE(rig, nullptr) << scene.GetError();
            auto axes = scripting::MakeRef<Ruskel2::Internal::RigAxisCollection>();
            // One axis with a name of its own: a loaded count of 1 shows that the stored list is
            // taken as it is, with no default axes mixed in.
            axes->Append(Ruskel2::Internal::RigAxis::CreateDigital("Custom", 120));
            EXPECT_TRUE(scene.SetScriptField(*rig, "axes", axes.Get())) << scene.GetError();
            EXPECT_TRUE(scene.SetScriptField(*rig, "idleHideTime", 3.5f)) << scene.GetError();
            EXPECT_TRUE(scene.SetScriptField(*rig, "autoHideTouchControlsWhenIdle", false)) << scene.GetError();
            Component* router = scene.AddScript(pad, "Ruskel2.dll", "Ruskel2", "TouchControlRouter");
            ASSERT_NE(router, nullptr) << scene.GetError();
            EXPECT_TRUE(scene.SetScriptField(*router, "autoConnectToRig", false)) << scene.GetError();
            Component* relay = scene.AddScript(scene.AddGameObject("Relay", &pad), "Ruskel2.dll", "Ruskel2", "TouchRelay");
            ASSERT_NE(relay, nullptr) << scene.GetError();
            EXPECT_TRUE(scene.SetScriptField(*relay, "passTouchThrough", true)) << scene.GetError();
            EXPECT_TRUE(scene.SetScriptField(*relay, "rejectSharedTouch", true)) << scene.GetError();
        })) << harness.GetError();
        harness.StepFrames(2);
        // The log is searched for the text of a layout error, so that one is caught even if the
        // fields below happen to read right.
        for (const std::string& line : harness.Log().Transcript())
            EXPECT_EQ(line.find("serialization layout"), std::string::npos) << line;

        Ref<ScriptObjectNode> pad = touchtests::FindSceneObject("Pad");
        Ref<ScriptObjectNode> rigObject = rigOnPad ? pad : touchtests::FindSceneObject("Rig");
        Ref<ScriptObjectNode> relayObject = touchtests::FindSceneObject("Relay");
        ASSERT_TRUE(pad && rigObject && relayObject);
        Ref<InputRig> rig = rigObject->GetComponent<InputRig>();
        Ref<TouchControlRouter> router = pad->GetComponent<TouchControlRouter>();
        Ref<TouchRelay> relay = relayObject->GetComponent<TouchRelay>();
        ASSERT_TRUE(rig && router && relay);
        ASSERT_EQ(rig->axes->list->Count(), 1);
        EXPECT_EQ((*rig->axes->list)[0]->name, "Custom");
        EXPECT_EQ(rig->idleHideTime, 3.5f);
        EXPECT_FALSE(rig->autoHideTouchControlsWhenIdle);
        EXPECT_FALSE(router->autoConnectToRig);
        EXPECT_EQ(router->GetSlots()->Count(), TouchControlRouter::kSlotCount);
        EXPECT_TRUE(relay->passTouchThrough);
        EXPECT_TRUE(relay->rejectSharedTouch);
        // This flag was not stored, so it has to read as its default; a shift between stored
        // fields could show here.
        EXPECT_FALSE(relay->noDirectTouch);
        EXPECT_EQ(relay->GetRouter(), router.Get());
        // The active rig is set on RuskelInput as a whole and not on a scene. Clearing it here
        // lets go of this pass's rig before its harness is destroyed.
        Ruskel2::RuskelInput::SetActiveRig(nullptr);
    }
}
} // namespace
