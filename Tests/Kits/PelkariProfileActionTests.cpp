// The profile state actions in machines built in code: the typed level and profile properties, the
// level flags, and the managing of profiles.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PelkariLevelSupport.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelProfile.h"
#include "Scripts/Kits/Pelkari/PelLog.h"
#include "Scripts/StateMachine/Actions/Pelkari/PelProfileActions.h"
#include "Scripts/StateMachine/FsmInstance.h"

namespace pelkaritest
{
namespace
{
using namespace PelLevelManager;
using namespace Quarn::StateMachine;
using namespace Quarn::StateMachine::Actions;

// Gives each test one active configuration with the single level L1. The actions run in small
// machines, and their effect is read either from the bound result variable or directly from the
// profile.
class PelkariProfileActions : public PelkariLevelTest
{
protected:
    void SetUp() override
    {
        PelkariLevelTest::SetUp();
        StartWithScenes({"Main"});
        configuration = MakeActiveConfiguration();
        AddSceneLevel(*configuration, "L1", "Main");
    }
    void TearDown() override
    {
        configuration = nullptr;
        PelkariLevelTest::TearDown();
    }
    // Runs one action in a machine and expects the machine to end in the state "Done", which means
    // that the action finished. A failure is recorded but does not stop the test, so later steps
    // still run.
    void Done(const Ref<FsmAction>& action) { EXPECT_EQ(StateOf(RunAction(action)), "Done"); }

    Ref<PelLevelConfiguration> configuration;
};

// Sets the value through the set action, then reads it back (and an unset name's default) through the
// get action of the same family.
template<class Get, class Set, class V, class T>
void PelSetThenGet(T value, T fallback, const std::function<void(const Ref<FsmAction>&)>& run)
{
    Ref<Set> set = Fresh<Set>();
    // Level actions have a levelName and profile actions do not. The requires test drops this
    // assignment at compile time for the latter, so one template serves both families.
    if constexpr (requires { set->levelName; })
        set->levelName = FsmString::FromString("L1");
    set->propertyName = FsmString::FromString("p");
    set->value = scripting::MakeRef<V>();
    set->value->WriteValue(value);
    run(set);
    // "p" was just written and "unset" is written nowhere, so the first pass must give the value
    // and the second the fallback.
    for (const char* property : {"p", "unset"})
    {
        SCOPED_TRACE(property);
        Ref<Get> get = Fresh<Get>();
        if constexpr (requires { get->levelName; })
            get->levelName = FsmString::FromString("L1");
        get->propertyName = FsmString::FromString(property);
        // The result is bound to a variable of the machine, as the action hands back what it read
        // by writing to that variable.
        get->result = Bound<V>("out");
        get->defaultValue = scripting::MakeRef<V>();
        get->defaultValue->WriteValue(fallback);
        run(get);
        // The property is compared as text, not by pointer. Value and fallback have to differ in
        // each call, as 42 and -1 do, or the two passes could not be told apart.
        EXPECT_EQ(get->result->ReadValue(), std::string(property) == "p" ? value : fallback);
    }
}

// The level calls share the property "p" of L1, so each one overwrites the last with another type:
// boolean, integer, float, then string. The profile calls do the same with a "p" of their own.
TEST_F(PelkariProfileActions, TypedPropertiesReadBackWhatWasSetAndTheDefaultOtherwise)
{
    const auto run = [this](const Ref<FsmAction>& action) { Done(action); };
    PelSetThenGet<PelGetLevelBoolean, PelSetLevelBoolean, FsmBool>(true, false, run);
    PelSetThenGet<PelGetLevelInteger, PelSetLevelInteger, FsmInteger>(42, -1, run);
    PelSetThenGet<PelGetLevelFloat, PelSetLevelFloat, FsmFloat>(2.5f, 0.5f, run);
    PelSetThenGet<PelGetLevelString, PelSetLevelString, FsmString>(std::string("gold"), std::string("none"), run);
    PelSetThenGet<PelGetProfileBoolean, PelSetProfileBoolean, FsmBool>(true, false, run);
    PelSetThenGet<PelGetProfileInteger, PelSetProfileInteger, FsmInteger>(7, 3, run);
    PelSetThenGet<PelGetProfileFloat, PelSetProfileFloat, FsmFloat>(-1.25f, 9.0f, run);
    PelSetThenGet<PelGetProfileString, PelSetProfileString, FsmString>(std::string("Ada"), std::string("nobody"), run);
    EXPECT_THROW(PelLevelProfile::GetLevelInteger("L1", "p", 0), PelAssertionException) << "the last level write stored a string there";
    // Level and profile properties are kept apart: both are named "p", yet one still reads "gold"
    // and the other "Ada".
    EXPECT_EQ(PelLevelProfile::GetLevelString("L1", "p"), "gold");
    EXPECT_EQ(PelLevelProfile::GetProfileString("p"), "Ada");

    // The defaults of a new action name nothing.
    Ref<PelGetLevelInteger> fresh = Fresh<PelGetLevelInteger>();
    EXPECT_EQ(fresh->levelName->ReadValue(), "");
    EXPECT_TRUE(fresh->result->IsUnset());
}

// One long sequence in which the later steps depend on the earlier ones. The actions getName and
// isCompleted are run again after the profile switch, so their results must be overwritten, not
// merely left as they were.
TEST_F(PelkariProfileActions, LevelFlagsAndProfilesGoThroughTheProfileApi)
{
    Ref<PelSetLevelLocked> lock = Fresh<PelSetLevelLocked>();
    lock->levelName = FsmString::FromString("L1");
    lock->value = FsmBool::FromBool(false);
    Done(lock);
    Ref<PelIsLevelLocked> isLocked = Fresh<PelIsLevelLocked>();
    isLocked->levelName = FsmString::FromString("L1");
    isLocked->result = Bound<FsmBool>("locked");
    // The variable starts as true, so the false read below can only come from the action having
    // stored its answer.
    isLocked->result->WriteValue(true);
    Done(isLocked);
    EXPECT_FALSE(isLocked->result->ReadValue());
    Ref<PelSetLevelCompleted> complete = Fresh<PelSetLevelCompleted>();
    complete->levelName = FsmString::FromString("L1");
    complete->value = FsmBool::FromBool(true);
    Done(complete);
    Ref<PelIsLevelCompleted> isCompleted = Fresh<PelIsLevelCompleted>();
    isCompleted->levelName = FsmString::FromString("L1");
    isCompleted->result = Bound<FsmBool>("completed");
    Done(isCompleted);
    EXPECT_TRUE(isCompleted->result->ReadValue());

    Ref<PelSetProfileString> setName = Fresh<PelSetProfileString>();
    setName->propertyName = FsmString::FromString("name");
    setName->value = FsmString::FromString("Ada");
    Done(setName);
    Ref<PelGetProfileString> getName = Fresh<PelGetProfileString>();
    getName->propertyName = FsmString::FromString("name");
    getName->result = Bound<FsmString>("name");
    getName->defaultValue = FsmString::FromString("nobody");
    Done(getName);
    EXPECT_EQ(getName->result->ReadValue(), "Ada");

    Ref<PelSwitchProfile> toSecond = Fresh<PelSwitchProfile>();
    EXPECT_EQ(toSecond->note, kPelSwitchProfileNote);
    toSecond->profileName = FsmString::FromString("Second");
    // "Second" has not been registered before this point. Switching to it adds it to the list of
    // profiles as well as making it current.
    Done(toSecond);
    EXPECT_EQ(ItemsOf(PelLevelProfile::GetProfileNames()), (std::vector<std::string>{"Default", "Second"})) << "registered first";
    Ref<PelGetCurrentProfileName> current = Fresh<PelGetCurrentProfileName>();
    current->result = Bound<FsmString>("profile");
    Done(current);
    EXPECT_EQ(current->result->ReadValue(), "Second");
    // The result variable still holds "Ada" from the first run. The new profile has no "name", so
    // the action must write its default over it.
    Done(getName);
    EXPECT_EQ(getName->result->ReadValue(), "nobody") << "the other profile's data";
    Done(isCompleted);
    EXPECT_FALSE(isCompleted->result->ReadValue());

    Ref<PelRegisterProfile> add = Fresh<PelRegisterProfile>();
    add->profileName = FsmString::FromString("Third");
    // Registering a profile does not switch to it: "Third" is added while "Second" stays current,
    // which matters for the removal that follows.
    Done(add);
    Ref<PelUnregisterProfile> remove = Fresh<PelUnregisterProfile>();
    remove->profileName = FsmString::FromString("Second");
    Done(remove);
    EXPECT_EQ(ItemsOf(PelLevelProfile::GetProfileNames()), (std::vector<std::string>{"Default", "Third"}));
    // The removed profile was the current one, so the profile falls back to "Default", not to the
    // newly added "Third".
    EXPECT_EQ(PelLevelProfile::get_profile(), "Default");

    Done(Fresh<PelSaveProfiles>());
    // "<absent>" is what the helper gives for a key with nothing stored, so any other text shows
    // that the save wrote the data of the default profile.
    EXPECT_NE(StoredString(PelPrefsBackend::DataKeyOf("Default")), "<absent>") << "saved to the file";
    // The current profile is "Default" again, with L1 completed and the name "Ada" set further up.
    // The reset therefore has something to remove, and both checks below would fail without it.
    Done(Fresh<PelResetProfile>());
    EXPECT_FALSE(PelLevelProfile::IsCompleted("L1"));
    EXPECT_FALSE(PelLevelProfile::IsProfilePropertySet("name"));
}
} // namespace
} // namespace pelkaritest
