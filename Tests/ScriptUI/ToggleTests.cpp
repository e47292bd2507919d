// The toggle and the toggle group on the headless player: clicks and submits, the check mark's fade,
// and the group's rules with the order of the events they raise.
#include "WidgetTestSupport.h"

#include <string>
#include <vector>

#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/UI/EventSystem.h"
#include "Scripts/UI/Image.h"
#include "Scripts/UI/PointerEventInfo.h"
#include "Scripts/UI/Toggle.h"
#include "Scripts/UI/ToggleGroup.h"

namespace uitest
{
namespace qe = QuarnEngine;
namespace ui = QuarnEngine::UI;
using Events = std::vector<std::string>;

// The tests compare whole event sequences. The toggles of a test all append to the one vector, so
// a comparison also checks the order between different toggles. Tests drain it after their setup,
// so that the next comparison holds just what the step under test raised.
class ToggleTest : public WidgetSceneTest
{
protected:
    // A toggle with a check-mark image as its graphic, journalling its events as "<name>:on" or "<name>:off".
    Ref<ui::Toggle> MakeToggle(const std::string& name, qe::Vector2 offset = qe::Vector2())
    {
        Ref<ui::Toggle> toggle = MakeWidget<ui::Toggle>(name, offset);
        // The check mark is a child object, 20 by 20 in the middle of the widget's 100 by 40
        // image. The toggle therefore has two images: its own as the target graphic, and this one
        // as the graphic that shows the state.
        Ref<ui::Image> check = MakeImage(name + " Check", toggle->get_gameObject(), qe::Vector2(), qe::Vector2(20.0f, 20.0f));
        toggle->SetGraphic(check);
        // The callback keeps its own copy of the name, because the parameter is a reference that
        // may be gone when the event comes. It also holds this fixture, whose vector it writes to.
        toggle->GetOnValueChanged()->Subscribe(
            qe::EventCallback<bool>::FromFunction([this, name](bool on) { events.push_back(name + (on ? ":on" : ":off")); }));
        return toggle;
    }
    Ref<ui::ToggleGroup> MakeGroup(bool allowSwitchOff)
    {
        // The last test looks for this object's name in an error message.
        Ref<ui::ToggleGroup> group = Add<ui::ToggleGroup>(Make("Group"));
        group->SetAllowSwitchOff(allowSwitchOff);
        return group;
    }
    // Reads the renderer's colour and not the image's own, so a fade shows at whatever point it
    // has reached.
    static float CheckAlpha(const Ref<ui::Toggle>& toggle) { return Shown(toggle->GetGraphic()).a; }
    Events TakeEvents()
    {
        Events taken;
        // The swap empties the journal in the same step, so a call returns only what came since
        // the one before.
        taken.swap(events);
        return taken;
    }

    Events events;
};

TEST_F(ToggleTest, ClicksAndSubmitsFlipAnInteractableToggleWithTheLeftButtonOnly)
{
    Ref<ui::Toggle> toggle = MakeToggle("T");
    // The raycaster finds an image only after a frame has drawn it, so the first click has to
    // wait.
    harness.StepFrames(2);
    EXPECT_FALSE(toggle->GetIsOn());
    Press(Centre());
    Release(Centre());
    EXPECT_TRUE(toggle->GetIsOn());
    EXPECT_EQ(TakeEvents(), (Events{"T:on"}));

    // This record goes straight to the toggle, past the input module and the raycaster. The toggle
    // itself has to turn the button down.
    Ref<ui::PointerEventInfo> right(new ui::PointerEventInfo(eventSystem));
    right->SetButton(ui::PointerButton::Right);
    toggle->OnPointerClick(right);
    EXPECT_TRUE(toggle->GetIsOn());

    // Selected by the click, so the submit key reaches it.
    Tap(13);
    EXPECT_FALSE(toggle->GetIsOn());
    EXPECT_EQ(TakeEvents(), (Events{"T:off"}));

    // If the click and the submit both got through, the toggle would end up off again, so its
    // state alone proves little here. The empty journal shows that neither did.
    toggle->SetInteractable(false);
    Press(Centre());
    Release(Centre());
    Tap(13);
    EXPECT_FALSE(toggle->GetIsOn());
    EXPECT_TRUE(TakeEvents().empty());
    // Scripts still set it.
    toggle->SetIsOn(true);
    EXPECT_EQ(TakeEvents(), (Events{"T:on"}));
    toggle->SetIsOn(true);
    toggle->SetIsOn(false, false);
    EXPECT_TRUE(TakeEvents().empty()) << "no change, then a change without the event";
}

TEST_F(ToggleTest, TheCheckMarkFadesOverATenthOfASecondOrChangesAtOnce)
{
    Ref<ui::Toggle> toggle = MakeToggle("T");
    harness.StepFrames(2);
    EXPECT_EQ(CheckAlpha(toggle), 0.0f) << "off: hidden from the start";
    // A fade on scaled time would stand still from here on. Reaching full alpha below shows that
    // it runs on unscaled time.
    harness.SetTimeScale(0.0f);

    toggle->SetIsOn(true);
    // No frame passes between the switch and this reading, so the fade takes its first step within
    // SetIsOn.
    const float first = CheckAlpha(toggle);
    EXPECT_GT(first, 0.0f);
    EXPECT_LT(first, 0.5f);
    harness.StepFrames(6);
    EXPECT_EQ(CheckAlpha(toggle), 1.0f);

    toggle->SetToggleTransition(ui::ToggleTransition::None);
    // Again read without a frame in between: with no transition the alpha must drop to 0 in the
    // call itself.
    toggle->SetIsOn(false);
    EXPECT_EQ(CheckAlpha(toggle), 0.0f);
}

TEST_F(ToggleTest, AGroupKeepsOneToggleOnUnlessItAllowsSwitchingOff)
{
    for (bool allowSwitchOff : {false, true})
    {
        SCOPED_TRACE(allowSwitchOff ? "switching off allowed" : "switching off forbidden");
        Ref<ui::ToggleGroup> group = MakeGroup(allowSwitchOff);
        Ref<ui::Toggle> a = MakeToggle("A");
        Ref<ui::Toggle> b = MakeToggle("B");
        a->SetGroup(group);
        b->SetGroup(group);
        a->SetIsOn(true);
        // Lets the fade of A finish, then drops A's own "on" event from the journal.
        harness.StepFrames(6);
        TakeEvents();

        // Turning B on switches A off first: A's event comes before B's.
        b->SetIsOn(true);
        EXPECT_EQ(TakeEvents(), (Events{"A:off", "B:on"}));
        EXPECT_FALSE(a->GetIsOn());
        b->SetIsOn(true);
        EXPECT_TRUE(TakeEvents().empty()) << "no change, no event, even in a group";

        // B is the group's only toggle that is on. With switching off forbidden it ends up on, yet
        // one event is still raised: the journal holds "B:on", the alpha stays 1 and HasToggleOn
        // is true. With it allowed, the same call gives "B:off", 0 and false.
        b->SetIsOn(false);
        EXPECT_EQ(b->GetIsOn(), !allowSwitchOff);
        EXPECT_EQ(TakeEvents(), (Events{allowSwitchOff ? "B:off" : "B:on"})) << "a toggle forced back on reports on";
        harness.StepFrames(6);
        EXPECT_EQ(CheckAlpha(b), allowSwitchOff ? 0.0f : 1.0f);
        EXPECT_EQ(group->HasToggleOn(), !allowSwitchOff);

        // The second pass makes objects with the same names in the same place, so those of the
        // first must be gone by then.
        qe::Object::DestroyImmediate(scripting::Ref<qe::Object>(a->get_gameObject()));
        qe::Object::DestroyImmediate(scripting::Ref<qe::Object>(b->get_gameObject()));
        qe::Object::DestroyImmediate(scripting::Ref<qe::Object>(group->get_gameObject()));
    }
}

TEST_F(ToggleTest, TurnAllOffLeavesEveryToggleOffAndTheSettingAsItWas)
{
    Ref<ui::ToggleGroup> group = MakeGroup(false);
    Ref<ui::Toggle> a = MakeToggle("A");
    Ref<ui::Toggle> b = MakeToggle("B", qe::Vector2(0.0f, 100.0f));
    a->SetGroup(group);
    b->SetGroup(group);
    b->SetIsOn(true);
    TakeEvents();

    // The lazy sequence is walked when asked, not when made.
    Ref<scripting::IEnumerator> on = group->GetToggledOn();
    // The group forbids switching off, and still B goes off and stays off: this call gets past the
    // rule without changing the setting. A was off already and raises nothing.
    group->TurnAllOff();
    EXPECT_FALSE(a->GetIsOn());
    EXPECT_FALSE(b->GetIsOn());
    EXPECT_EQ(TakeEvents(), (Events{"B:off"}));
    EXPECT_FALSE(group->GetAllowSwitchOff());
    // B was on when the sequence was made, so a list taken at that moment would still have yielded
    // it.
    EXPECT_FALSE(on->MoveNext());

    a->SetIsOn(true);
    on = group->GetToggledOn();
    ASSERT_TRUE(on->MoveNext());
    EXPECT_EQ(scripting::Unbox<Ref<ui::Toggle>>(on->Current()).Get(), a.Get());
    EXPECT_FALSE(on->MoveNext());
}

TEST_F(ToggleTest, MovingAnOnToggleToAnotherGroupSwitchesThatGroupsOthersOff)
{
    Ref<ui::ToggleGroup> first = MakeGroup(true);
    Ref<ui::ToggleGroup> second = MakeGroup(true);
    Ref<ui::Toggle> moved = MakeToggle("Moved");
    Ref<ui::Toggle> resident = MakeToggle("Resident", qe::Vector2(0.0f, 100.0f));
    moved->SetGroup(first);
    resident->SetGroup(second);
    moved->SetIsOn(true);
    resident->SetIsOn(true);
    TakeEvents();

    // Joining while on makes the newcomer the one that stays on. It never changed state itself, so
    // the resident's event is the only one.
    moved->SetGroup(second);
    EXPECT_EQ(first->GetToggles()->IndexOf(moved), -1);
    EXPECT_GE(second->GetToggles()->IndexOf(moved), 0);
    EXPECT_FALSE(resident->GetIsOn());
    EXPECT_EQ(TakeEvents(), (Events{"Resident:off"}));

    // A disabled toggle leaves its group's list but keeps the group.
    moved->set_enabled(false);
    EXPECT_EQ(second->GetToggles()->IndexOf(moved), -1);
    EXPECT_EQ(moved->GetGroup().Get(), second.Get());
    moved->set_enabled(true);
    EXPECT_GE(second->GetToggles()->IndexOf(moved), 0);
}

TEST_F(ToggleTest, TurningOthersOffForAStrangerFailsNamingBothAndChangesNothing)
{
    Ref<ui::ToggleGroup> group = MakeGroup(true);
    Ref<ui::Toggle> member = MakeToggle("Member");
    member->SetGroup(group);
    member->SetIsOn(true);
    Ref<ui::Toggle> stranger = MakeToggle("Stranger", qe::Vector2(0.0f, 100.0f));
    TakeEvents();
    // The message is checked too, hence the try block; the failure after the call reports the case
    // where nothing is thrown.
    try
    {
        group->TurnOthersOff(stranger);
        ADD_FAILURE() << "a stranger was accepted";
    }
    catch (const System::ArgumentException& error)
    {
        EXPECT_NE(error.GetMessage().find("Stranger"), std::string::npos) << error.GetMessage();
        EXPECT_NE(error.GetMessage().find("Group"), std::string::npos) << error.GetMessage();
    }
    EXPECT_THROW(group->CheckMember(nullptr), System::ArgumentException);
    // Membership is checked before anything is switched, so the member is still on and no event
    // was raised.
    EXPECT_TRUE(member->GetIsOn());
    EXPECT_TRUE(TakeEvents().empty());
}
} // namespace uitest
