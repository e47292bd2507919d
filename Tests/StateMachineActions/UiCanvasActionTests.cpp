// The canvas actions on real canvases of the running player: pointer hits switched off below a panel
// through the raycast filter proxy while the state is active, the canvas update pass run at once, and
// a canvas group's alpha and switches set and put back on leaving.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AddOnActionTestSupport.h"
#include "Scripts/Engine/Canvas.h"
#include "Scripts/Engine/CanvasGroup.h"
#include "Scripts/Engine/CanvasRenderer.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Engine/Sprite.h"
#include "Scripts/StateMachine/Actions/Base/ActionSteps.h"
#include "Scripts/StateMachine/Actions/UI/UiCanvasActions.h"
#include "Scripts/UI/EventSystem.h"
#include "Scripts/UI/GraphicRaycaster.h"
#include "Scripts/UI/Image.h"
#include "Scripts/UI/PointerEventInfo.h"
#include "Scripts/UI/RaycastResultInfo.h"

using namespace actiontest;
using namespace Quarn::StateMachine::Actions;
using QuarnEngine::Vector2;
namespace ui = QuarnEngine::UI;

namespace
{
// Each test builds a canvas element, puts one canvas action aimed at it into a state, and reads
// the component directly to see what entering, updating and leaving did to it. Run enters the
// state, the harness steps frames, and raising the event A leaves it, which is when a reset on
// exit shows. An action that is done at once shares its state with a recorder, so the state stays
// active until that event. Starting values are chosen to differ from the values set, so a restored
// value cannot be mistaken for one that was never touched.
class UiCanvasActions : public AddOnActionTest
{
protected:
    // NamesAtCentre probes the fixed point (400, 300), half of this size. Change the two together,
    // or the probe leaves the centre where the elements lie.
    UiCanvasActions() { UseScreen(800, 600); }

    GameObjectRef Element(const std::string& name, const GameObjectRef& parent, Vector2 size)
    {
        // The parent is handed to Make, so the zero anchored position set below is relative to it.
        // Nested elements therefore stack over the same middle point, whatever their sizes.
        const GameObjectRef object = Make(name, QuarnEngine::Vector3(0, 0, 0), parent);
        Ref<QuarnEngine::RectTransform> rect = object->AddComponent<QuarnEngine::RectTransform>();
        rect->set_anchoredPosition(Vector2(0, 0));
        rect->set_sizeDelta(size);
        return object;
    }
    // An overlay canvas with a raycaster.
    GameObjectRef MakeCanvas()
    {
        const GameObjectRef object = Make("Canvas");
        object->AddComponent<QuarnEngine::RectTransform>();
        object->AddComponent<QuarnEngine::Canvas>()->set_renderMode(QuarnEngine::RenderMode::ScreenSpaceOverlay);
        object->AddComponent<ui::GraphicRaycaster>();
        return object;
    }
    // What the event system finds at the screen's centre.
    std::vector<std::string> NamesAtCentre(const Ref<ui::EventSystem>& system)
    {
        // The record needs the event system it belongs to and a position before the raycast. The
        // hits are gathered in the result list and their names copied in that order, so an empty
        // vector means that nothing was hit.
        Ref<ui::PointerEventInfo> record(new ui::PointerEventInfo(system));
        record->SetPosition(Vector2(400, 300));
        Ref<ui::RaycastResultList> results = ui::RaycastResultList::New();
        system->RaycastAll(record, results);
        std::vector<std::string> names;
        for (const ui::RaycastResultInfo& result : results->Items())
            names.push_back(result.get_gameObject()->get_name());
        return names;
    }
};

template<class A>
Ref<A> CanvasActionOn(const GameObjectRef& target)
{
    // Only the target is filled in here. The other fields stay as Restored leaves them, and each
    // test sets just the ones it is about.
    Ref<A> action = Restored<A>();
    action->gameObject = ObjectSelector(target);
    return action;
}

TEST_F(UiCanvasActions, SwitchingRaycastingOffHidesEverythingBelowThePanelOnlyWhileTheStateIsActive)
{
    const Ref<ui::EventSystem> system = Make("EventSystem")->AddComponent<ui::EventSystem>();
    const GameObjectRef canvas = MakeCanvas();
    const GameObjectRef panel = Element("Panel", canvas, Vector2(300, 300));
    const Ref<PlovanQGuiCanvasRaycastFilterEventsProxy> filter = panel->AddComponent<PlovanQGuiCanvasRaycastFilterEventsProxy>();
    // The button lies inside the panel, 100 units wide against 300, and both cover the centre.
    // Only the button gets an image, so the panel itself does not appear among the names.
    const GameObjectRef button = Element("Button", panel, Vector2(100, 100));
    button->AddComponent<QuarnEngine::CanvasRenderer>();
    button->AddComponent<ui::Image>();
    harness.StepFrames(3);
    // This must hold before the action runs. Without it, the empty list expected later could also
    // come from a button that was never reachable.
    ASSERT_EQ(NamesAtCentre(system), std::vector<std::string>{"Button"});

    Ref<UiCanvasEnableRaycast> disable = CanvasActionOn<UiCanvasEnableRaycast>(panel);
    // Only the reset is set. The flag that says on or off stays as Restored gives it, and the
    // check on the filter below shows that this switches raycasting off.
    disable->resetOnExit = FsmBool::FromBool(true);
    // The recorder keeps the state from finishing. Otherwise the machine could move on and the
    // reset could run before the checks.
    const Ref<FsmInstance> machine = Run({disable, scripting::MakeRef<RecorderAction>("waiting", &journal)});
    EXPECT_FALSE(filter->raycastingEnabled);
    EXPECT_TRUE(NamesAtCentre(system).empty()) << "the button below the panel is not hit";
    // Leaving puts the filter back within this call. The next hit test follows without a frame in
    // between.
    machine->RaiseEvent(Event("A"));
    EXPECT_EQ(NamesAtCentre(system), std::vector<std::string>{"Button"}) << "leaving puts hits back";
}

TEST_F(UiCanvasActions, ForceUpdateRunsTheCanvasUpdatePassAtOnce)
{
    int passes = 0;
    // The listener is kept in a variable because the same reference is needed to remove it. It
    // holds the local counter by reference, so it must be off the static event before the test
    // returns.
    const Ref<QuarnEngine::Canvas::WillRenderCanvases> listener = QuarnEngine::Canvas::WillRenderCanvases::FromFunction([&passes] { ++passes; });
    QuarnEngine::Canvas::add_willRenderCanvases(listener);
    // The test steps no frame between adding and removing the listener, so the one pass counted
    // belongs to the action.
    EXPECT_TRUE(Finished(Run(Restored<UiCanvasForceUpdate>())));
    QuarnEngine::Canvas::remove_willRenderCanvases(listener);
    EXPECT_EQ(passes, 1);
}

TEST_F(UiCanvasActions, GroupAlphaFollowsItsVariableAndReturnsToTheAlphaSeenOnEntering)
{
    const GameObjectRef group = Element("Group", MakeCanvas(), Vector2(100, 100));
    const Ref<QuarnEngine::CanvasGroup> canvasGroup = group->AddComponent<QuarnEngine::CanvasGroup>();
    canvasGroup->set_alpha(0.8f);
    Ref<UiCanvasGroupSetAlpha> fade = CanvasActionOn<UiCanvasGroupSetAlpha>(group);
    fade->alpha = FsmFloat::FromFloat(0.5f);
    // Running every frame keeps the action unfinished, so no recorder is needed here, and it lets
    // the action pick up later changes of its variable.
    fade->everyFrame = true;
    fade->resetOnExit = FsmBool::FromBool(true);
    const Ref<FsmInstance> machine = Run(fade);
    EXPECT_FLOAT_EQ(canvasGroup->get_alpha(), 0.5f);
    // The write goes to the variable the action already holds. It reaches the group with the next
    // update, so a frame is stepped before 0.25 is expected.
    fade->alpha->WriteValue(0.25f);
    harness.StepFrame();
    EXPECT_FLOAT_EQ(canvasGroup->get_alpha(), 0.25f);
    machine->RaiseEvent(Event("A"));
    // The alpha goes back to 0.8, the value before entering, and not to 0.5, the first value the
    // action wrote.
    EXPECT_FLOAT_EQ(canvasGroup->get_alpha(), 0.8f);


    // Entered again with a target that resolves to nothing: the group found before is still used.
    Ref<UiCanvasGroupSetAlpha> once = CanvasActionOn<UiCanvasGroupSetAlpha>(group);
    once->alpha = FsmFloat::FromFloat(0.4f);
    const Ref<FsmInstance> again = Run(once);
    // Neither every frame nor a reset is set, so the action finishes on entering and its alpha of
    // 0.4 stays on the group.
    ASSERT_TRUE(Finished(again));
    once->gameObject = ObjectSelector(nullptr);
    once->alpha->WriteValue(0.3f);
    // The group holds 0.4 before this call. Reading 0.3 afterwards shows that the second entry
    // really wrote to the group although the target is null.
    Reenter(again);
    EXPECT_FLOAT_EQ(canvasGroup->get_alpha(), 0.3f);
}

TEST_F(UiCanvasActions, GroupPropertiesChangeAndRestoreOnlyTheFieldsThatAreGiven)
{
    const GameObjectRef group = Element("Group", MakeCanvas(), Vector2(100, 100));
    const Ref<QuarnEngine::CanvasGroup> canvasGroup = group->AddComponent<QuarnEngine::CanvasGroup>();
    canvasGroup->set_alpha(0.7f);
    Ref<UiCanvasGroupSetProperties> set = CanvasActionOn<UiCanvasGroupSetProperties>(group);
    // Of the group's properties only this one is given. Alpha, raycast blocking and ignoring
    // parent groups must come through the entry unchanged, which the four checks below confirm.
    set->interactable = FsmBool::FromBool(false);
    set->resetOnExit = FsmBool::FromBool(true);
    const Ref<FsmInstance> machine = Run({set, scripting::MakeRef<RecorderAction>("waiting", &journal)});
    EXPECT_FALSE(canvasGroup->get_interactable());
    EXPECT_FLOAT_EQ(canvasGroup->get_alpha(), 0.7f);
    EXPECT_TRUE(canvasGroup->get_blocksRaycasts());
    EXPECT_FALSE(canvasGroup->get_ignoreParentGroups());
    // Changed by someone else while the state is active: a property whose field is None stays so.
    canvasGroup->set_alpha(0.1f);
    machine->RaiseEvent(Event("A"));
    EXPECT_TRUE(canvasGroup->get_interactable());
    // The alpha was 0.7 on entering and 0.1 just before leaving. A reset that put back every
    // property would give 0.7 here.
    EXPECT_FLOAT_EQ(canvasGroup->get_alpha(), 0.1f);
}
// Entered again with a target that resolves to nothing, the raycast filter and the group setters act on
// the component found before but keep the values they saved when they found it: leaving puts back
// those, not what the component held on the later entry.
TEST_F(UiCanvasActions, AComponentKeptFromAnEarlierEntryKeepsTheValuesSavedWhenItWasFound)
{
    // One entry holds what the shared sequence needs for one kind of component: make adds the
    // component and builds its action, while read and write reach the component's switch directly,
    // past the action.
    struct Case
    {
        const char* label;
        // The selector is passed in and not built inside, so the test keeps a reference to the
        // very object the action holds and can empty it later.
        std::function<Ref<FsmAction>(const GameObjectRef&, const Ref<FsmOwnerOrObject>&)> make;
        std::function<bool(const GameObjectRef&)> read;
        std::function<void(const GameObjectRef&, bool)> write;
    };
    const Case cases[] = {
        {"raycast filter",
         [](const GameObjectRef& o, const Ref<FsmOwnerOrObject>& selector) {
             o->AddComponent<PlovanQGuiCanvasRaycastFilterEventsProxy>();
             Ref<UiCanvasEnableRaycast> a = Restored<UiCanvasEnableRaycast>();
             a->gameObject = selector;
             a->enableRaycasting = FsmBool::FromBool(false);
             a->resetOnExit = FsmBool::FromBool(true);
             return Ref<FsmAction>(a);
         },
         [](const GameObjectRef& o) { return o->GetComponent<PlovanQGuiCanvasRaycastFilterEventsProxy>()->raycastingEnabled; },
         [](const GameObjectRef& o, bool v) { o->GetComponent<PlovanQGuiCanvasRaycastFilterEventsProxy>()->raycastingEnabled = v; }},
        {"group properties",
         [](const GameObjectRef& o, const Ref<FsmOwnerOrObject>& selector) {
             o->AddComponent<QuarnEngine::CanvasGroup>();
             Ref<UiCanvasGroupSetProperties> a = Restored<UiCanvasGroupSetProperties>();
             a->gameObject = selector;
             a->interactable = FsmBool::FromBool(false);
             a->resetOnExit = FsmBool::FromBool(true);
             return Ref<FsmAction>(a);
         },
         [](const GameObjectRef& o) { return o->GetComponent<QuarnEngine::CanvasGroup>()->get_interactable(); },
         [](const GameObjectRef& o, bool v) { o->GetComponent<QuarnEngine::CanvasGroup>()->set_interactable(v); }},
    };
    const GameObjectRef canvas = MakeCanvas();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        const GameObjectRef target = Element(c.label, canvas, Vector2(100, 100));
        const Ref<FsmOwnerOrObject> selector = ObjectSelector(target);
        const Ref<FsmAction> action = c.make(target, selector);
        // Both actions switch off, so the component has to start switched on. Otherwise neither
        // the change nor the restoring would be visible.
        ASSERT_TRUE(c.read(target));
        // A leads from Set to Other and B leads back, so the same action object is entered twice.
        // Other has no actions, so between the two entries only the test changes the component.
        const Ref<FsmInstance> machine = MakeMachine(
            c.label, {{"Set", {action, scripting::MakeRef<RecorderAction>("waiting", &journal)}, {{"A", "Other"}}}, {"Other", {}, {{"B", "Set"}}}});
        AddMachine(std::string(c.label) + " host", machine);
        machine->Start();
        EXPECT_FALSE(c.read(target));
        machine->RaiseEvent(Event("A"));
        EXPECT_TRUE(c.read(target)) << "the value found on entering";

        // Someone else switches it off; the target now names nothing.
        c.write(target, false);
        // Emptying the shared selector changes the target of the action without replacing the
        // action, which keeps what it saved on the first entry.
        selector->GetObjectVariable()->WriteValue(nullptr);
        machine->RaiseEvent(Event("B"));
        EXPECT_FALSE(c.read(target));
        machine->RaiseEvent(Event("A"));
        // The first entry saved true and the second one met false. Saving again on the second
        // entry would leave false here, so true proves that the first value was kept.
        EXPECT_TRUE(c.read(target)) << "the value saved when the component was found";
    }
}
} // namespace
