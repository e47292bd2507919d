// The selectable navigation actions on real buttons of a canvas on the running player: the explicit
// neighbours read and set, the mode by name and event, and the values seen on entering put back.
#include <string>

#include <gtest/gtest.h>

#include "AddOnActionTestSupport.h"
#include "Scripts/Engine/Canvas.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/StateMachine/Actions/Base/ActionSteps.h"
#include "Scripts/StateMachine/Actions/UI/UiNavigationActions.h"
#include "Scripts/UI/Button.h"

using namespace actiontest;
using namespace Quarn::StateMachine::Actions;
namespace ui = QuarnEngine::UI;

namespace
{
class UiNavigationActions : public AddOnActionTest
{
protected:
    // A Button serves as the selectable in these tests; its object's name also tells the
    // neighbours apart in a failure.
    Ref<ui::Button> MakeButton(const std::string& name)
    {
        return MakeUiObject(name)->AddComponent<ui::Button>();
    }
};

template<class A>
Ref<A> NavigationActionOn(const GameObjectRef& target)
{
    // Only the target is filled in, so each test sets just the fields it is about and the rest
    // stay as Restored gives them.
    Ref<A> action = Restored<A>();
    action->gameObject = ObjectSelector(target);
    return action;
}

TEST_F(UiNavigationActions, NeighboursAreSetWhereGivenClearedForNonSelectablesAndAllFourReturnOnLeaving)
{
    const Ref<ui::Button> button = MakeButton("Button");
    const Ref<ui::Button> up = MakeButton("Up");
    const Ref<ui::Button> down = MakeButton("Down");
    const Ref<ui::Button> left = MakeButton("Left");
    // The navigation is changed in a local value and reaches the button only with SetNavigation;
    // the other changes below follow the same pattern.
    ui::SelectableNavigation start = button->GetNavigation();
    // Up is not given to the setter and has to survive it, while down is there to be cleared and
    // to come back on leaving.
    start.SetSelectOnUp(up);
    start.SetSelectOnDown(down);
    button->SetNavigation(start);

    Ref<UiSelectableSetExplicitNavigation> set = NavigationActionOn<UiSelectableSetExplicitNavigation>(button->get_gameObject());
    set->selectOnLeft = FsmGameObject::FromGameObject(left->get_gameObject());
    set->selectOnDown = FsmGameObject::FromGameObject(Make("Not selectable"));
    set->resetOnExit = FsmBool::FromBool(true);
    Ref<UiSelectableGetExplicitNavigation> get = NavigationActionOn<UiSelectableGetExplicitNavigation>(button->get_gameObject());
    // Each result starts as the opposite of what is expected: empty for up and left, where a
    // neighbour is due, and the button itself for down and right, where none is. A result that was
    // not written therefore fails.
    get->selectOnUp = FsmGameObject::FromGameObject(nullptr);
    get->selectOnDown = FsmGameObject::FromGameObject(button->get_gameObject());
    get->selectOnLeft = FsmGameObject::FromGameObject(nullptr);
    get->selectOnRight = FsmGameObject::FromGameObject(button->get_gameObject());
    // The setter comes before the reader, so the reader sees the neighbours already changed. The
    // recorder keeps the state active until the event, which delays the reset.
    const Ref<FsmInstance> machine = Run({set, get, scripting::MakeRef<RecorderAction>("waiting", &journal)});
    EXPECT_EQ(get->selectOnUp->ReadValue(), up->get_gameObject());
    EXPECT_FALSE(get->selectOnDown->ReadValue()) << "an object without a selectable clears the neighbour";
    EXPECT_EQ(get->selectOnLeft->ReadValue(), left->get_gameObject());
    EXPECT_FALSE(get->selectOnRight->ReadValue());
    EXPECT_EQ(button->GetNavigation().GetMode(), ui::NavigationMode::Automatic) << "the mode is left alone";

    // A mode changed meanwhile stays changed; the neighbours come back.
    ui::SelectableNavigation changed = button->GetNavigation();
    changed.SetMode(ui::NavigationMode::Explicit);
    button->SetNavigation(changed);
    // Leaving puts back the neighbours seen on entering, so down returns and left, which was empty
    // then, is emptied again.
    machine->RaiseEvent(Event("A"));
    const ui::SelectableNavigation after = button->GetNavigation();
    EXPECT_EQ(after.GetMode(), ui::NavigationMode::Explicit);
    EXPECT_EQ(after.GetSelectOnDown(), Ref<ui::Selectable>(down));
    EXPECT_FALSE(after.GetSelectOnLeft());
}

TEST_F(UiNavigationActions, TheModeIsStoredByNameRaisesOnlyItsEventAndTheDefaultSetsAutomatic)
{
    struct Case
    {
        ui::NavigationMode mode;
        const char* name;
        const char* state;
    };
    // The state reached shows which event was raised, as each event leads to the state of its own
    // letter. None has no event on the action, so the machine ends in "Done"; the value 7 matches
    // no named mode, is stored as the number "7" and raises nothing either.
    const Case cases[] = {{ui::NavigationMode::Explicit, "Explicit", "D"}, {ui::NavigationMode::Vertical, "Vertical", "C"},
                          {ui::NavigationMode::None, "None", "Done"}, {static_cast<ui::NavigationMode>(7), "7", "Done"}};
    for (const Case& c : cases)
    {
        // A new button for each mode, so no case starts from the navigation another one left.
        const Ref<ui::Button> button = MakeButton(c.name);
        ui::SelectableNavigation navigation = button->GetNavigation();
        navigation.SetMode(c.mode);
        button->SetNavigation(navigation);
        Ref<UiSelectableGetNavigationMode> get = NavigationActionOn<UiSelectableGetNavigationMode>(button->get_gameObject());
        get->navigationMode = FsmString::FromString("");
        // All four events are set in every case, so raising a wrong one would show as a different
        // state.
        get->automaticEvent = EventRef("A");
        get->horizontalEvent = EventRef("B");
        get->verticalEvent = EventRef("C");
        get->explicitEvent = EventRef("D");
        EXPECT_EQ(StateOf(Run(get).Get()), c.state) << c.name << ": no event for None is set";
        EXPECT_EQ(get->navigationMode->ReadValue(), c.name);
    }

    const Ref<ui::Button> button = MakeButton("Set");
    ui::SelectableNavigation navigation = button->GetNavigation();
    // Starts from None so that the Automatic set by default is a visible change and the reset has
    // something else to return to.
    navigation.SetMode(ui::NavigationMode::None);
    button->SetNavigation(navigation);
    // No mode is given to the action, so what it applies is its own default.
    Ref<UiSelectableSetNavigationMode> set = NavigationActionOn<UiSelectableSetNavigationMode>(button->get_gameObject());
    set->resetOnExit = FsmBool::FromBool(true);
    const Ref<FsmInstance> machine = Run({set, scripting::MakeRef<RecorderAction>("waiting", &journal)});
    EXPECT_EQ(button->GetNavigation().GetMode(), ui::NavigationMode::Automatic);
    // Leaving the state brings back None, the mode found on entering.
    machine->RaiseEvent(Event("A"));
    EXPECT_EQ(button->GetNavigation().GetMode(), ui::NavigationMode::None);
}
} // namespace
