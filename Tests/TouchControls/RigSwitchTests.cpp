// Rig switches: the changed mark, undefined names, cached lookups, and the rig applying a change.
#include <gtest/gtest.h>

#include "Scripts/Kits/TouchControls/InputRig.h"
#include "Scripts/Kits/TouchControls/Internal/RigSwitchCollection.h"

using Ruskel2::Internal::RigSwitch;
using Ruskel2::Internal::RigSwitchCollection;

namespace
{
// The order of the adds fixes the indexes the tests rely on: Jump 0, Crouch 1, Fire 2. Crouch gets
// its default after it was added and its current state stays false, so it differs from its default
// until a reset.
scripting::Ref<RigSwitchCollection> RigSwitchMakeCollection()
{
    scripting::Ref<RigSwitchCollection> switches = scripting::MakeRef<RigSwitchCollection>();
    switches->Add("Jump");
    switches->Add("Crouch")->defaultState = true;
    switches->Add("Fire");
    return switches;
}
} // namespace

TEST(RigSwitchCollection, OnlyRealChangesMarkTheCollection)
{
    scripting::Ref<RigSwitchCollection> switches = RigSwitchMakeCollection();
    EXPECT_EQ(switches->Add("Jump"), switches->Find("Jump")) << "adding a defined name gives the existing switch";
    EXPECT_EQ(switches->list->Count(), 3);

    EXPECT_NE(switches->SetSwitchState("Jump", false), nullptr);
    EXPECT_FALSE(switches->IsChanged()) << "the state it already had";
    switches->SetSwitchState("Jump", true);
    EXPECT_TRUE(switches->IsChanged());
    switches->SetChanged(false);

    // The second argument is the answer for an undefined name. It is the opposite of the expected
    // result here, so each answer must come from the switch itself. Two toggles bring Fire back to
    // false, yet the mark is set: it records that something was written, not a net difference.
    EXPECT_TRUE(switches->ToggleSwitch("Fire", false));
    EXPECT_FALSE(switches->ToggleSwitch("Fire", true));
    EXPECT_TRUE(switches->IsChanged()) << "a toggle always marks";
    switches->SetChanged(false);

    switches->ResetSwitch("Fire");
    EXPECT_FALSE(switches->IsChanged()) << "already at its default";
    switches->ResetSwitch("Crouch");
    EXPECT_TRUE(switches->IsChanged());
    EXPECT_TRUE(switches->GetSwitchState("Crouch", false));
    switches->SetChanged(false);

    // Jump and Crouch are already true at this point, so Fire alone changes, and one real change
    // is enough for the mark. The second call finds the three switches true and leaves the mark
    // clear.
    switches->SetAllSwitches(true);
    EXPECT_TRUE(switches->IsChanged());
    switches->SetChanged(false);
    switches->SetAllSwitches(true);
    EXPECT_FALSE(switches->IsChanged());
    switches->ResetAllSwitches();
    EXPECT_TRUE(switches->IsChanged());
    EXPECT_FALSE(switches->GetSwitchState("Jump", true));
    EXPECT_TRUE(switches->GetSwitchState("Crouch", false));
}

TEST(RigSwitchCollection, UndefinedNamesChangeNothingAndAnswerTheFallback)
{
    scripting::Ref<RigSwitchCollection> switches = RigSwitchMakeCollection();
    // Jump itself is false, so a true here can only be the fallback.
    EXPECT_TRUE(switches->GetSwitchState("jump", true)) << "names compare case-sensitively";
    EXPECT_FALSE(switches->GetSwitchState("Nope", false));
    EXPECT_EQ(switches->SetSwitchState("Nope", true), nullptr);
    EXPECT_TRUE(switches->ToggleSwitch("Nope", true));
    switches->ResetSwitch("Nope");
    EXPECT_FALSE(switches->IsChanged());
    EXPECT_EQ(switches->IndexOf("Nope"), -1);

    // A null element (from stored data) is passed over.
    switches->list->Insert(0, nullptr);
    // Fire moves from 2 to 3 because the null slot keeps its place in the numbering.
    EXPECT_EQ(switches->IndexOf("Fire"), 3);
    switches->SetAllSwitches(true);
    switches->ResetAllSwitches();
    EXPECT_FALSE(switches->GetSwitchState("Jump", true));
}

TEST(RigSwitchCollection, ACachedIdIsTriedFirstAndRepaired)
{
    scripting::Ref<RigSwitchCollection> switches = RigSwitchMakeCollection();
    switches->list->Add(scripting::MakeRef<RigSwitch>("Spare"));
    switches->list->RemoveAt(0);
    // For a moment the same switch is listed twice, at 0 and at 3; the Set below puts Extra over
    // the second.
    switches->list->Insert(0, switches->Find("Spare"));
    switches->list->Set(3, scripting::MakeRef<RigSwitch>("Extra"));
    // Now: Spare, Crouch, Fire, Extra.
    struct Case
    {
        const char* name;
        int32_t cachedId;
        int32_t expectedId;
        bool found;
    };
    // The cached ids cover another switch's slot (3 and 0), a number past the end (9), a correct
    // one (2) and a negative one (-4). Jump is gone from the list: the lookup fails and leaves the
    // caller's id at 1.
    const Case cases[] = {
        {"Spare", 3, 0, true}, {"Spare", 9, 0, true}, {"Fire", 2, 2, true}, {"Fire", 0, 2, true}, {"Crouch", -4, 1, true}, {"Jump", 1, 1, false},
    };
    for (const Case& c : cases)
    {
        int32_t id = c.cachedId;
        EXPECT_EQ(switches->Get(c.name, id) != nullptr, c.found) << c.name;
        EXPECT_EQ(id, c.expectedId) << c.name << " from " << c.cachedId;
    }
    int32_t id = 2;
    switches->SetSwitchState("Crouch", id, false);
    EXPECT_EQ(id, 1);
    EXPECT_FALSE(switches->GetSwitchState("Crouch", id, true));
}

TEST(InputRig, AppliesSwitchChangesInItsNextFrameOnce)
{
    scripting::Ref<Ruskel2::InputRig> rig = scripting::MakeRef<Ruskel2::InputRig>();
    rig->switches->Add("Boost")->defaultState = true;
    rig->switches->Add("Shield");
    int applied = 0;
    rig->onSwitchStateChange = Ruskel2::InputRig::ChangeHandler::FromFunction([&] { ++applied; });

    rig->Update();
    EXPECT_FALSE(rig->GetSwitchState("Boost", false)) << "not initialised: the defaults are not applied yet";
    rig->InitIfNeeded();
    EXPECT_TRUE(rig->GetSwitchState("Boost", false)) << "initialising resets the switches to their defaults";
    EXPECT_EQ(applied, 1) << "and applies that at once";

    // Boost is already true from its default, so Shield makes the change. It waits for the next
    // Update, which runs the handler and clears the mark; the Update after that finds nothing to
    // apply.
    rig->SetAllSwitches(true);
    EXPECT_EQ(applied, 1);
    rig->Update();
    EXPECT_EQ(applied, 2);
    EXPECT_FALSE(rig->GetSwitches().IsChanged());
    rig->Update();
    EXPECT_EQ(applied, 2);

    int32_t id = 7;
    EXPECT_TRUE(rig->IsSwitchDefined("Shield", id));
    EXPECT_EQ(id, 1);
    EXPECT_FALSE(rig->IsSwitchDefined("shield"));
}
