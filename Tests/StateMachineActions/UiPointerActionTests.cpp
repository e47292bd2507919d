// The UI pointer actions and event proxies on a real canvas of the running player: a finger held on
// a button relayed by the pointer proxy into a machine and read back by the pointer-data action, the
// pointer-over test, the send-event proxy, and the radial layout's values set from a state.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AddOnActionTestSupport.h"
#include "Scripts/Engine/Canvas.h"
#include "Scripts/Engine/CanvasRenderer.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Engine/Sprite.h"
#include "Scripts/Game/RadialLayout.h"
#include "Scripts/StateMachine/Actions/Base/ActionSteps.h"
#include "Scripts/StateMachine/Actions/UI/PlovanQGuiEventProxies.h"
#include "Scripts/StateMachine/Actions/UI/UiPointerActions.h"
#include "Scripts/Game/UiRadialLayoutActions.h"
#include "Scripts/StateMachine/PlovanFSM.h"
#include "Scripts/UI/Button.h"
#include "Scripts/UI/EventSystem.h"
#include "Scripts/UI/GraphicRaycaster.h"
#include "Scripts/UI/Image.h"
#include "Scripts/UI/TouchInputModule.h"

using namespace actiontest;
using namespace Quarn::StateMachine::Actions;
namespace ui = QuarnEngine::UI;

namespace
{
// Each test builds an overlay canvas with a 100 by 100 button at its centre, next to an event
// system with a touch module, and runs one UI action or proxy against it. Touches enter through
// the harness, and the frames stepped afterwards turn them into pointer records. A proxy on the
// button leaves the latest record in a static slot, which the pointer-data action and
// HeldPointerId both read. That slot and the relay's machine slot outlive a test, so both are
// emptied before and after each one. The radial layout test uses no touches and builds its own
// ring of objects.
class UiPointerActions : public AddOnActionTest
{
protected:
    // The size is given before SetUp brings up the scene, and the touches rely on it: 400 / 2 and
    // 300 / 2 give the centre point (200, 150).
    UiPointerActions() { UseScreen(400, 300); }
    void SetUp() override
    {
        AddOnActionTest::SetUp();
        // A fatal failure in the base SetUp returns only from that call, so without this check the
        // scene would still be built on a failed start.
        if (HasFatalFailure())
            return;
        UiGetLastPointerData::lastPointerEventData = nullptr;
        PlovanQGuiRelayProxy::relayFsm = nullptr;
        const GameObjectRef systemObject = Make("EventSystem");
        eventSystem = systemObject->AddComponent<ui::EventSystem>();
        touches = systemObject->AddComponent<ui::TouchInputModule>();
        const GameObjectRef canvasObject = Make("Canvas");
        canvasObject->AddComponent<QuarnEngine::RectTransform>();
        canvasObject->AddComponent<QuarnEngine::Canvas>()->set_renderMode(QuarnEngine::RenderMode::ScreenSpaceOverlay);
        canvasObject->AddComponent<ui::GraphicRaycaster>();
        button = Make("Button", QuarnEngine::Vector3(0, 0, 0), canvasObject);
        const Ref<QuarnEngine::RectTransform> rect = button->AddComponent<QuarnEngine::RectTransform>();
        rect->set_localPosition(QuarnEngine::Vector3(0, 0, 0));
        rect->set_sizeDelta(QuarnEngine::Vector2(100, 100));
        button->AddComponent<QuarnEngine::CanvasRenderer>();
        button->AddComponent<ui::Image>();
        button->AddComponent<ui::Button>();
        // Frames pass before the test body runs, so the components added above have started by the
        // time a finger goes down.
        harness.StepFrames(2);
    }
    void TearDown() override
    {
        // The shared slots would keep the scene's records past the harness.
        UiGetLastPointerData::lastPointerEventData = nullptr;
        PlovanQGuiRelayProxy::relayFsm = nullptr;
        AddOnActionTest::TearDown();
    }
    // The id the touch module gives the held finger.
    int32_t HeldPointerId() const
    {
        // The -100 stands for "no record", so a test can tell a missing record from a real id
        // before it uses the id.
        return UiGetLastPointerData::lastPointerEventData ? UiGetLastPointerData::lastPointerEventData->GetPointerId() : -100;
    }
    // A finger put down on the centre of the screen, where the button is, and held.
    void HoldFingerOnButton()
    {
        // The finger stays down after this returns, so the calling test has to lift finger 1
        // itself. The record exists only once the frames below have run.
        harness.TouchDown(1, 200.0f, 150.0f);
        harness.StepFrames(2);
    }

    // Kept so that the pointer-over test can switch the whole event system object off.
    Ref<ui::EventSystem> eventSystem;
    Ref<ui::TouchInputModule> touches;
    GameObjectRef button;
};

TEST_F(UiPointerActions, AHeldFingerIsRelayedByTheProxyAndReadBackByThePointerData)
{
    // Before any relayed notification the action touches nothing.
    Ref<UiGetLastPointerData> early = Restored<UiGetLastPointerData>();
    // 77 is a marker: if the action wrote anything while the slot is empty, even a zero, the read
    // below would differ.
    early->storePointerId = FsmInteger::FromInt(77);
    EXPECT_TRUE(Finished(Run(early)));
    EXPECT_EQ(early->storePointerId->ReadValue(), 77);

    // The proxy sends its down event to the machine on the listening object.
    const GameObjectRef listener = Make("Listener");
    // The only transition goes from Idle to Pressed, so ending in Pressed proves that the down
    // event arrived under exactly this name.
    const Ref<FsmInstance> listening = MakeMachine("Listen", {StateSpec{"Idle", {}, {{"UI / ON POINTER DOWN", "Pressed"}}}, StateSpec{"Pressed", {}, {}}});
    AddMachineTo(listener, listening);
    listening->Start();
    // The proxy and its target are set before the finger goes down, because the event is sent
    // during the frames that HoldFingerOnButton steps.
    const Ref<PlovanQGuiPointerEventsProxy> proxy = button->AddComponent<PlovanQGuiPointerEventsProxy>();
    proxy->eventTarget->kind = PlovanEventTargetKind::GameObject;
    proxy->eventTarget->gameObject = listener;
    HoldFingerOnButton();
    ASSERT_TRUE(UiGetLastPointerData::lastPointerEventData) << "the proxy keeps the record";
    EXPECT_EQ(StateOf(listening.Get()), "Pressed");

    Ref<UiGetLastPointerData> get = Restored<UiGetLastPointerData>();
    // Each variable starts at a value other than the one expected (null, false, -5, true), so a
    // passing check means that the action really wrote it.
    get->storePressObject = FsmGameObject::FromGameObject(nullptr);
    get->storeRawPressObject = FsmGameObject::FromGameObject(nullptr);
    get->storeEligibleForClick = FsmBool::FromBool(false);
    get->storePointerId = FsmInteger::FromInt(-5);
    get->storeIsMoving = FsmBool::FromBool(true);
    // A None variable gives the action nowhere to store this flag, and it must still finish.
    get->storeUsed = NoneVariable<FsmBool>();
    EXPECT_TRUE(Finished(Run(get)));
    EXPECT_EQ(get->storePressObject->ReadValue(), button);
    EXPECT_EQ(get->storeRawPressObject->ReadValue(), button);
    EXPECT_TRUE(get->storeEligibleForClick->ReadValue());
    // HeldPointerId reads the same record as the action, so this compares the stored copy with its
    // source. The next check rules out that both are just the starting -5.
    EXPECT_EQ(get->storePointerId->ReadValue(), HeldPointerId());
    EXPECT_NE(HeldPointerId(), -5);
    // The finger has not moved since it went down, so the starting true must be replaced.
    EXPECT_FALSE(get->storeIsMoving->ReadValue());
    harness.TouchUp(1, 200.0f, 150.0f);
    harness.StepFrame();
}

TEST_F(UiPointerActions, ThePointerOverTestAsksTheModuleForAGivenIdAndCountsNoSystemAsNotOver)
{
    // This proxy is given no target. It is here because it fills the slot from which HeldPointerId
    // takes the id.
    button->AddComponent<PlovanQGuiPointerEventsProxy>();
    HoldFingerOnButton();
    const int32_t held = HeldPointerId();
    ASSERT_NE(held, -100);
    struct Case
    {
        const char* what;
        int pointerId;
        bool expected;
    };
    const Case cases[] = {
        {"the held finger", held, true},
        {"an id the module never saw", held + 9, false},
    };
    for (const Case& c : cases)
    {
        Ref<UiIsPointerOverObject> over = Restored<UiIsPointerOverObject>();
        over->pointerId = FsmInteger::FromInt(c.pointerId);
        // Starting from the opposite of the expected answer shows that the flag is written in both
        // cases, for the unknown id too.
        over->isPointerOverUI = FsmBool::FromBool(!c.expected);
        over->pointerOverEvent = EventRef("A");
        over->pointerNotOverEvent = EventRef("B");
        const Ref<FsmInstance> machine = Run(over);
        EXPECT_EQ(over->isPointerOverUI->ReadValue(), c.expected) << c.what;
        // The machine ends in the state named after the event it received, so one comparison tells
        // which of the two was raised.
        EXPECT_EQ(StateOf(machine.Get()), c.expected ? "A" : "B") << c.what;
    }
    // The finger is lifted while the touch module is still active, since the next step switches
    // off the object that holds the module.
    harness.TouchUp(1, 200.0f, 150.0f);
    harness.StepFrame();

    eventSystem->get_gameObject()->SetActive(false);
    Ref<UiIsPointerOverObject> without = Restored<UiIsPointerOverObject>();
    without->isPointerOverUI = FsmBool::FromBool(true);
    // Only the not-over event is given, and the flag starts as true, so both the state B and the
    // stored false must come from the action.
    without->pointerNotOverEvent = EventRef("B");
    EXPECT_EQ(StateOf(Run(without).Get()), "B");
    EXPECT_FALSE(without->isPointerOverUI->ReadValue());
}

TEST_F(UiPointerActions, TheSendEventProxySendsItsEventAndTheRelayNamesTheSendingMachine)
{
    const GameObjectRef listener = Make("Listener");
    const Ref<FsmInstance> listening = MakeMachine("Listen", {StateSpec{"Idle", {}, {{"Go", "Gone"}}}, StateSpec{"Gone", {}, {}}});
    AddMachineTo(listener, listening);
    listening->Start();
    const Ref<PlovanQGuiSendEventProxy> proxy = button->AddComponent<PlovanQGuiSendEventProxy>();
    proxy->eventTarget->kind = PlovanEventTargetKind::GameObject;
    proxy->eventTarget->gameObject = listener;
    proxy->sendEvent->eventName = "Go";
    // No frame is stepped before the check, so the event has to reach the machine and change its
    // state within this call.
    proxy->SendEvent();
    EXPECT_EQ(StateOf(listening.Get()), "Gone");

    // The relay takes the machine on its own object when it starts.
    const GameObjectRef relayObject = Make("Relay");
    const Ref<FsmInstance> relayMachine = MakeMachine("Relay", {StateSpec{"Idle", {}, {}}});
    const Ref<PlovanFSM> relayComponent = AddMachineTo(relayObject, relayMachine);
    // The machine is already on the object when the relay is added, so the relay can find it on
    // starting. The frame below gives it the chance to start.
    relayObject->AddComponent<PlovanQGuiRelayProxy>();
    harness.StepFrame();
    EXPECT_EQ(PlovanQGuiRelayProxy::relayFsm.Get(), relayComponent.Get());
}

TEST_F(UiPointerActions, TheRadialLayoutValuesAreSetFromAStateAndTheChildrenArrangedAtOnce)
{
    const GameObjectRef ring = Make("Ring");
    ring->AddComponent<QuarnEngine::RectTransform>();
    std::vector<GameObjectRef> children;
    for (int i = 0; i < 2; ++i)
    {
        children.push_back(Make("Child" + std::to_string(i), QuarnEngine::Vector3(0, 0, 0), ring));
        children.back()->AddComponent<QuarnEngine::RectTransform>();
    }
    const Ref<Quarn::Game::RadialLayout> layout = ring->AddComponent<Quarn::Game::RadialLayout>();
    Ref<UiRadialLayoutSetValues> set = Restored<UiRadialLayoutSetValues>();
    set->gameObject = ObjectSelector(ring);
    // The minimum angle is left out on purpose, to show that a value not given keeps what the
    // layout had.
    set->distance = FsmFloat::FromFloat(50.0f);
    set->maxAngle = FsmFloat::FromFloat(90.0f);
    EXPECT_TRUE(Finished(Run(set)));
    EXPECT_EQ(layout->minAngle, 0.0f) << "None leaves a value alone";
    // Two children spread from 0 to 90 degrees stand at the two ends. Child 1 is at 90 degrees, so
    // it lies at (50 * cos 90, 50 * sin 90) = (0, 50). The tolerance covers the cosine not being
    // exactly zero in floats.
    EXPECT_TRUE(NearVector3(children[1]->get_transform()->get_localPosition(), QuarnEngine::Vector3(0.0f, 50.0f, 0.0f), 1e-3f));

    // Nothing given still arranges the children again.
    children[0]->get_transform()->set_localPosition(QuarnEngine::Vector3(9, 9, 9));
    Ref<UiRadialLayoutSetValues> none = Restored<UiRadialLayoutSetValues>();
    none->gameObject = ObjectSelector(ring);
    Run(none);
    // Child 0 stands at 0 degrees, which gives (50, 0). The 50 is the distance the first action
    // left on the layout.
    EXPECT_TRUE(NearVector3(children[0]->get_transform()->get_localPosition(), QuarnEngine::Vector3(50.0f, 0.0f, 0.0f), 1e-3f));

    // A target without the component: nothing happens and the action finishes.
    Ref<UiRadialLayoutSetValues> missing = Restored<UiRadialLayoutSetValues>();
    // The child has no layout but its parent does. The distance staying at 50 instead of 5 shows
    // that the action does not reach up to the parent.
    missing->gameObject = ObjectSelector(children[0]);
    missing->distance = FsmFloat::FromFloat(5.0f);
    EXPECT_TRUE(Finished(Run(missing)));
    EXPECT_EQ(layout->fDistance, 50.0f);
}
} // namespace
