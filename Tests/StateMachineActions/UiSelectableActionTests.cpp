// The selectable state actions on real buttons of a canvas on the running player: the effective
// interactable flag under a canvas group, the transition by name and event, and the colour block and
// animation triggers set and put back on leaving.
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "AddOnActionTestSupport.h"
#include "Scripts/Engine/Canvas.h"
#include "Scripts/Engine/CanvasGroup.h"
#include "Scripts/Engine/Color.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/StateMachine/Actions/Base/ActionSteps.h"
#include "Scripts/StateMachine/Actions/UI/UiSelectableActions.h"
#include "Scripts/UI/Button.h"

using namespace actiontest;
using namespace Quarn::StateMachine::Actions;
using QuarnEngine::Color;
namespace ui = QuarnEngine::UI;

namespace
{
// State actions for selectable widgets are tried here on buttons made fresh for each check. The
// readers are judged by the variable they fill and by the state their event leads to, A to D. The
// setters share a state with a recorder action that holds it open: the button is checked while the
// state is active, then event A leaves it and the old setting must be back. That return depends on
// resetOnExit and on what the action saw when it entered.
class UiSelectableActions : public AddOnActionTest
{
protected:
    Ref<ui::Button> MakeButton(const std::string& name, const GameObjectRef& parent = nullptr)
    {
        return MakeUiObject(name, parent)->AddComponent<ui::Button>();
    }
};

// Fields other than the target stay as Restored leaves them, which the setters below treat as not
// given.
template<class A>
Ref<A> SelectableActionOn(const GameObjectRef& target)
{
    Ref<A> action = Restored<A>();
    action->gameObject = ObjectSelector(target);
    return action;
}

TEST_F(UiSelectableActions, InteractableIsTheEffectiveFlagAndSettingItIsUndoneOnLeaving)
{
    MakeButton("First");
    const GameObjectRef group = Make("Group", QuarnEngine::Vector3(0, 0, 0), UiCanvas());
    group->AddComponent<QuarnEngine::RectTransform>();
    const Ref<QuarnEngine::CanvasGroup> canvasGroup = group->AddComponent<QuarnEngine::CanvasGroup>();
    // The button sits under the group and its own flag is not touched here, so the answer can
    // change only through the group.
    const Ref<ui::Button> grouped = MakeButton("Grouped", group);
    harness.StepFrame();
    for (bool groupAllows : {true, false})
    {
        canvasGroup->set_interactable(groupAllows);
        // A frame passes between changing the group and running the action, so the reading is
        // taken after the change has settled.
        harness.StepFrame();
        Ref<UiSelectableGetInteractable> get = SelectableActionOn<UiSelectableGetInteractable>(grouped->get_gameObject());
        // The variable starts as the opposite of the expected answer, so an action that stored
        // nothing would fail the check.
        get->isInteractable = FsmBool::FromBool(!groupAllows);
        get->isInteractableEvent = EventRef("A");
        get->isNotInteractableEvent = EventRef("B");
        EXPECT_EQ(StateOf(Run(get).Get()), groupAllows ? "A" : "B") << groupAllows;
        EXPECT_EQ(get->isInteractable->ReadValue(), groupAllows);
    }

    // This button is outside the group, so its flag depends on the setter alone.
    const Ref<ui::Button> button = MakeButton("Switched");
    Ref<UiSelectableSetInteractable> set = SelectableActionOn<UiSelectableSetInteractable>(button->get_gameObject());
    set->isInteractable = FsmBool::FromBool(false);
    set->resetOnExit = FsmBool::FromBool(true);
    const Ref<FsmInstance> machine = Run({set, scripting::MakeRef<RecorderAction>("waiting", &journal)});
    EXPECT_FALSE(button->GetInteractable());
    machine->RaiseEvent(Event("A"));
    // A new button is interactable, so true is the value that was there on entering.
    EXPECT_TRUE(button->GetInteractable());
}

TEST_F(UiSelectableActions, TheTransitionIsStoredByNameAndRaisesItsEvent)
{
    struct Case
    {
        ui::Transition transition;
        const char* name;
        const char* state;
    };
    // Each transition leads to its own state, so a mixed-up event ends in the wrong letter:
    // SpriteSwap must give B, and None has the event for D.
    const Case cases[] = {{ui::Transition::None, "None", "D"},
                          {ui::Transition::ColorTint, "ColorTint", "A"},
                          {ui::Transition::SpriteSwap, "SpriteSwap", "B"},
                          {ui::Transition::Animation, "Animation", "C"}};
    for (const Case& c : cases)
    {
        const Ref<ui::Button> button = MakeButton(c.name);
        button->SetTransition(c.transition);
        Ref<UiSelectableGetTransition> get = SelectableActionOn<UiSelectableGetTransition>(button->get_gameObject());
        get->transition = FsmString::FromString("");
        get->colorTintEvent = EventRef("A");
        get->spriteSwapEvent = EventRef("B");
        get->animationEvent = EventRef("C");
        get->noTransitionEvent = EventRef("D");
        EXPECT_EQ(StateOf(Run(get).Get()), c.state) << c.name;
        EXPECT_EQ(get->transition->ReadValue(), c.name);
    }

    const Ref<ui::Button> button = MakeButton("Set");
    Ref<UiSelectableSetTransition> set = SelectableActionOn<UiSelectableSetTransition>(button->get_gameObject());
    // The transition is a plain enum field and not a variable, so it has no None and is applied as
    // it stands.
    set->transition = ui::Transition::Animation;
    set->resetOnExit = FsmBool::FromBool(true);
    const Ref<FsmInstance> machine = Run({set, scripting::MakeRef<RecorderAction>("waiting", &journal)});
    EXPECT_EQ(button->GetTransition(), ui::Transition::Animation);
    machine->RaiseEvent(Event("A"));
    // ColorTint is what a new button starts with, so seeing it here means that the old transition
    // was put back.
    EXPECT_EQ(button->GetTransition(), ui::Transition::ColorTint);
}

TEST_F(UiSelectableActions, TheColourBlockChangesOnlyInTheGivenMembersAndReturnsWholeOnLeaving)
{
    const Ref<ui::Button> button = MakeButton("Button");
    // The block is kept as a separate value, so later changes to the button do not alter what the
    // checks compare with.
    const ui::ColorBlock original = button->GetColors();
    Ref<UiSelectableSetColorBlock> set = SelectableActionOn<UiSelectableSetColorBlock>(button->get_gameObject());
    // Only the normal colour is given. The other members must come through unchanged.
    set->normalColor = FsmColor::FromColor(1, 0, 0, 1);
    set->resetOnExit = FsmBool::FromBool(true);
    Ref<UiSelectableGetColorBlock> get = SelectableActionOn<UiSelectableGetColorBlock>(button->get_gameObject());
    get->normalColor = FsmColor::FromColor(0, 0, 0, 0);
    get->pressedColor = FsmColor::FromColor(0, 0, 0, 0);
    get->fadeDuration = FsmFloat::FromFloat(-1);
    // The order in this list matters: the setter enters first, so the reader after it in the same
    // state already sees the red normal colour.
    const Ref<FsmInstance> machine = Run({set, get, scripting::MakeRef<RecorderAction>("waiting", &journal)});
    EXPECT_EQ(get->normalColor->ReadValue(), Color(1, 0, 0, 1));
    // The pressed colour still equals the original, which shows that the setter changed one member
    // and kept the rest of the block.
    EXPECT_EQ(get->pressedColor->ReadValue(), original.GetPressedColor());
    EXPECT_FLOAT_EQ(get->fadeDuration->ReadValue(), original.GetFadeDuration());
    // Changed by someone else meanwhile: the whole block seen on entering returns.
    ui::ColorBlock changed = button->GetColors();
    // Blue is written to a member the action was never given, to test whether leaving restores
    // just the normal colour or the whole block.
    changed.SetPressedColor(Color(0, 0, 1, 1));
    button->SetColors(changed);
    machine->RaiseEvent(Event("A"));
    EXPECT_EQ(button->GetColors().GetNormalColor(), original.GetNormalColor());
    // The blue is gone as well, so a change made to the colours during the state does not survive
    // a reset.
    EXPECT_EQ(button->GetColors().GetPressedColor(), original.GetPressedColor());
}

TEST_F(UiSelectableActions, AnimationTriggerNamesAreSetWhereGivenAndTheNamesSeenOnEnteringReturn)
{
    const Ref<ui::Button> button = MakeButton("Button");
    Ref<UiSelectableSetAnimationTriggers> set = SelectableActionOn<UiSelectableSetAnimationTriggers>(button->get_gameObject());
    // One name is given and the others are left out, so the pressed trigger must keep its default
    // while the state is active.
    set->normalTrigger = FsmString::FromString("Idle");
    set->resetOnExit = FsmBool::FromBool(true);
    const Ref<FsmInstance> machine = Run({set, scripting::MakeRef<RecorderAction>("waiting", &journal)});
    EXPECT_EQ(button->GetAnimationTriggers()->GetNormalTrigger(), "Idle");
    EXPECT_EQ(button->GetAnimationTriggers()->GetPressedTrigger(), ui::AnimationTriggers::kDefaultPressedTrigger);
    machine->RaiseEvent(Event("A"));
    // The button began with the default names, so the default is what the action saw on entering
    // and has to bring back.
    EXPECT_EQ(button->GetAnimationTriggers()->GetNormalTrigger(), ui::AnimationTriggers::kDefaultNormalTrigger);
}
} // namespace
