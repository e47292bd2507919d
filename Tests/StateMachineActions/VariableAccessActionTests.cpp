/*
 * Runs actions that read or write variables across state machines and checks which variable they
 * reach: one in the named machine on another object, one in the shared globals, or none. A test
 * fills variable sets through the small builders, starts the other machine, then starts a host
 * whose first state holds the actions under test. Those actions run as the host starts, so many
 * checks need no frame step. The globals are shared state, which the fixture resets after each
 * test. Variable objects stay in the test's hands, so results are read straight from them.
 */
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ActionTestSupport.h"
#include "Scripts/Engine/Component.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/StateMachine/Actions/StateMachine/VariableAccessActions.h"
#include "Scripts/StateMachine/FsmAnyValue.h"
#include "Scripts/StateMachine/FsmGlobalsAsset.h"
#include "Scripts/StateMachine/FsmVariableSet.h"

using namespace actiontest;
using namespace Quarn::StateMachine::Actions;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace
{
// Builds the array type that the variable sets take. The list order is kept, and the elements are
// the same references the caller passed, so a test can go on reading and writing a variable after
// it has joined a set.
template<class V>
Ref<scripting::Array<Ref<V>>> VariableAccessArray(std::initializer_list<Ref<V>> items)
{
    Ref<scripting::Array<Ref<V>>> array = scripting::Array<Ref<V>>::New(static_cast<int32_t>(items.size()));
    int32_t i = 0;
    for (const Ref<V>& item : items)
        (*array)[i++] = item;
    return array;
}

// V has to be spelled out while T follows from the value, so a call reads
// VariableAccessNamed<FsmInteger>("lives", 3). The value goes in through WriteValue, after
// construction by name.
template<class V, class T>
Ref<V> VariableAccessNamed(const char* name, T value)
{
    Ref<V> variable = scripting::MakeRef<V>(FsmNameArg(name));
    variable->WriteValue(value);
    return variable;
}

// The holder carries a name and no type or value of its own. Tests pair it with a variable of the
// same name in the running machine's set, and that variable is where the copied value is looked
// for.
Ref<FsmAnyValue> VariableAccessHolder(const char* name)
{
    Ref<FsmAnyValue> holder = scripting::MakeRef<FsmAnyValue>();
    holder->variableName = name;
    holder->useVariable = true;
    return holder;
}

// Reads and writes go to the machine on `other` (by name when given).
template<class A>
Ref<A> VariableAccessAction(const Ref<QuarnEngine::GameObject>& other, const char* variableName, const char* machineName = "")
{
    Ref<A> action = scripting::MakeRef<A>();
    // Defaults go in first; run later, this call would overwrite the target, machine name and
    // variable name assigned below.
    action->RestoreDefaults();
    action->gameObject = ObjectSelector(other);
    action->fsmName = FsmString::FromString(machineName);
    action->variableName = FsmString::FromString(variableName);
    return action;
}

class VariableAccessActions : public ActionSceneTest
{
protected:
    // Globals outlive a single test: a "score" of 7 left behind would be found by the next test
    // that looks the name up. The scene is taken down before the globals are reset.
    void TearDown() override
    {
        ActionSceneTest::TearDown();
        FsmGlobalsAsset::ResetInstance();
    }

    // Started with machine logging on, so that warnings reach the machine's log: the player switches
    // it off when a machine starts up.
    void StartLogging(const std::string& objectName, const Ref<FsmInstance>& machine)
    {
        AddMachine(objectName, machine);
        // Sits between adding and starting because the first state's actions run inside Start.
        // Switched on any later, it would miss the warnings they give on entering.
        FsmDebugLog::SetLoggingEnabled(true);
        machine->Start();
    }

    // A started machine on its own object holding the variables the fill adds.
    Ref<QuarnEngine::GameObject> MachineWith(const char* objectName, const std::function<void(FsmVariableSet&)>& fill)
    {
        Ref<FsmInstance> machine = MakeMachine("FSM", {{"Idle", {}, {}}});
        // The set is filled before the machine starts, so its variables are in place by the time
        // another machine looks for them.
        fill(*machine->GetVariableSet());
        return StartMachine(objectName, machine)->get_gameObject();
    }
};

// Each name stands for one step of the lookup. "lives" (3) and "speed" (2.5) are in the other
// machine, "score" (7) is in the globals alone, and "missing" is in neither.
TEST_F(VariableAccessActions, GetReadsTheOtherMachineThenTheGlobalsThenTheZeroValue)
{
    FsmGlobalsAsset::GetVariableSet()->SetIntegerArray(VariableAccessArray({VariableAccessNamed<FsmInteger>("score", 7)}));
    const Ref<QuarnEngine::GameObject> other = MachineWith("Other", [](FsmVariableSet& variables) {
        variables.SetIntegerArray(VariableAccessArray({VariableAccessNamed<FsmInteger>("lives", 3)}));
        variables.SetFloatArray(VariableAccessArray({VariableAccessNamed<FsmFloat>("speed", 2.5f)}));
    });
    const Ref<FsmInteger> lives = VariableAccessNamed<FsmInteger>("lives", 0);
    const Ref<FsmInteger> score = VariableAccessNamed<FsmInteger>("score", 0);
    const Ref<FsmFloat> speed = VariableAccessNamed<FsmFloat>("speed", 0.0f);
    // Starts at 99 so that reading 0 later proves the action wrote a zero and did not just leave
    // the store alone.
    const Ref<FsmFloat> missing = VariableAccessNamed<FsmFloat>("missing", 99.0f);
    std::vector<Ref<FsmAction>> actions;
    for (auto [name, store] : {std::pair{"lives", lives}, std::pair{"score", score}})
    {
        Ref<GetFsmInteger> get = VariableAccessAction<GetFsmInteger>(other, name);
        get->storeValue = store;
        actions.push_back(get);
    }
    for (auto [name, store] : {std::pair{"speed", speed}, std::pair{"missing", missing}})
    {
        Ref<GetFsmFloat> get = VariableAccessAction<GetFsmFloat>(other, name);
        get->storeValue = store;
        // The float reads repeat, which the last check needs: an action that ran once would leave
        // the 5 written below in place.
        get->everyFrame = true;
        actions.push_back(get);
    }
    Ref<FsmInstance> host = MakeMachine("Host", {{"Read", actions, {}}});
    StartLogging("Host", host);

    EXPECT_EQ(lives->ReadValue(), 3);
    EXPECT_EQ(score->ReadValue(), 7) << "a name only the globals hold reads the global";
    EXPECT_EQ(speed->ReadValue(), 2.5f);
    EXPECT_EQ(missing->ReadValue(), 0.0f) << "a name nobody holds reads zero";
    missing->WriteValue(5.0f);
    harness.StepFrame();
    EXPECT_EQ(missing->ReadValue(), 0.0f) << "and again every frame";
}

// The same kind of name, held by the globals and not by the other machine, is written through two
// types. The bool "alarm" stays false and gives a warning, while the integer "score" goes from 1
// to 5.
TEST_F(VariableAccessActions, SetBoolWritesOnlyTheOtherMachinesOwnVariablesWhileOtherTypesReachTheGlobals)
{
    FsmGlobalsAsset::GetVariableSet()->SetBoolArray(VariableAccessArray({VariableAccessNamed<FsmBool>("alarm", false)}));
    FsmGlobalsAsset::GetVariableSet()->SetIntegerArray(VariableAccessArray({VariableAccessNamed<FsmInteger>("score", 1)}));
    // Kept outside the lambda so that the test can read the very variable the other machine owns.
    const Ref<FsmBool> armed = VariableAccessNamed<FsmBool>("armed", false);
    const Ref<QuarnEngine::GameObject> other =
        MachineWith("Other", [&](FsmVariableSet& variables) { variables.SetBoolArray(VariableAccessArray({armed})); });

    Ref<SetFsmBool> setAlarm = VariableAccessAction<SetFsmBool>(other, "alarm");
    setAlarm->setValue = FsmBool::FromBool(true);
    Ref<SetFsmBool> setArmed = VariableAccessAction<SetFsmBool>(other, "armed");
    setArmed->setValue = FsmBool::FromBool(true);
    Ref<SetFsmInteger> setScore = VariableAccessAction<SetFsmInteger>(other, "score");
    setScore->setValue = FsmInteger::FromInt(5);
    // Neither the other machine nor the globals hold this name. It still must add no line to the
    // log, since the check at the end accepts exactly one warning.
    Ref<SetFsmInteger> setNobody = VariableAccessAction<SetFsmInteger>(other, "nobody");
    setNobody->setValue = FsmInteger::FromInt(5);
    Ref<FsmInstance> host = MakeMachine("Host", {{"Write", {setAlarm, setArmed, setScore, setNobody}, {}}});
    StartLogging("Host", host);

    EXPECT_FALSE(FsmGlobalsAsset::GetVariableSet()->GetBoolVariable("alarm")->ReadValue()) << "the global bool is not reached";
    EXPECT_TRUE(armed->ReadValue());
    EXPECT_EQ(FsmGlobalsAsset::GetVariableSet()->GetIntegerVariable("score")->ReadValue(), 5);
    EXPECT_THAT(ActionLines(host.Get(), FsmLogEntryKind::Warning), ElementsAre(HasSubstr("Could not find variable: alarm")))
        << "only the bool warns; an unknown integer name writes a variable nobody reads";
}

// Two machines sit on one object and each has its own "count", so the machine name alone decides
// which is used. Renaming from A to B while the actions run shows which of them looks the machine
// up again.
TEST_F(VariableAccessActions, SetActionsFollowAChangedMachineNameWhileGetActionsKeepTheFirstMachine)
{
    const Ref<QuarnEngine::GameObject> other = QuarnEngine::GameObject::New("Twins");
    Ref<FsmInteger> countA = VariableAccessNamed<FsmInteger>("count", 0);
    Ref<FsmInteger> countB = VariableAccessNamed<FsmInteger>("count", 0);
    for (auto [name, count] : {std::pair{"A", countA}, std::pair{"B", countB}})
    {
        Ref<FsmInstance> machine = MakeMachine(name, {{"Idle", {}, {}}});
        machine->GetVariableSet()->SetIntegerArray(VariableAccessArray({count}));
        AddMachineTo(other, machine);
        machine->Start();
    }
    // Different numbers make the source visible: a stored 10 or 1 comes from A, a 20 or 2 from B.
    countA->WriteValue(10);
    countB->WriteValue(20);
    Ref<SetFsmInteger> set = VariableAccessAction<SetFsmInteger>(other, "count", "A");
    set->setValue = FsmInteger::FromInt(1);
    set->everyFrame = true;
    Ref<GetFsmInteger> get = VariableAccessAction<GetFsmInteger>(other, "count", "A");
    get->storeValue = VariableAccessNamed<FsmInteger>("seen", 0);
    get->everyFrame = true;
    // The order in the list matters. The set action writes 1 into A first, so the get action
    // stores 1 on entering; the other way round it would store 10.
    StartMachine("Host", MakeMachine("Host", {{"Copy", {set, get}, {}}}));
    EXPECT_EQ(countA->ReadValue(), 1);
    EXPECT_EQ(get->storeValue->ReadValue(), 1);

    // Both actions are pointed at B in mid-run. The set action then writes 2 there, and a get
    // action that followed would store that 2, so a stored 1 shows it stayed with A.
    set->fsmName = FsmString::FromString("B");
    set->setValue = FsmInteger::FromInt(2);
    get->fsmName = FsmString::FromString("B");
    harness.StepFrame();
    EXPECT_EQ(countA->ReadValue(), 1);
    EXPECT_EQ(countB->ReadValue(), 2) << "the set action looked the machine up again";
    EXPECT_EQ(get->storeValue->ReadValue(), 1) << "the get action still reads machine A";
}

TEST_F(VariableAccessActions, SetWithoutAMachineWarnsNamingItExceptForGameObjectsWhichAcceptNull)
{
    const Ref<QuarnEngine::GameObject> bare = QuarnEngine::GameObject::New("Bare");
    // Begins with a real object, so an empty value at the end can only come from a write.
    const Ref<FsmGameObject> target = VariableAccessNamed<FsmGameObject>("target", bare);
    const Ref<QuarnEngine::GameObject> other =
        MachineWith("Other", [&](FsmVariableSet& variables) { variables.SetGameObjectArray(VariableAccessArray({target})); });

    Ref<SetFsmInteger> toBare = VariableAccessAction<SetFsmInteger>(bare, "count", "Brain");
    toBare->setValue = FsmInteger::FromInt(1);
    // Two cases without a value to set: this one has no machine to write to and must stay silent,
    // the next one has a machine and must clear its variable.
    Ref<SetFsmGameObject> objectToBare = VariableAccessAction<SetFsmGameObject>(bare, "target");
    Ref<SetFsmGameObject> clearTarget = VariableAccessAction<SetFsmGameObject>(other, "target");
    Ref<FsmInstance> host = MakeMachine("Host", {{"Write", {toBare, objectToBare, clearTarget}, {}}});
    StartLogging("Host", host);

    EXPECT_THAT(ActionLines(host.Get(), FsmLogEntryKind::Warning), ElementsAre(HasSubstr("Could not find FSM: Brain")));
    EXPECT_FALSE(target->ReadValue()) << "no value object writes null";
}

// Set and get run in the same direction here: from the other machine into the one that runs the
// action. Sender's health goes from 3 to 8 while the other's stays 8; a copy the other way would
// have left 3 in both.
TEST_F(VariableAccessActions, SetFsmVariableAndGetFsmVariableBothCopyTheOtherMachinesValueIntoThisOne)
{
    const Ref<FsmInteger> otherHealth = VariableAccessNamed<FsmInteger>("health", 8);
    const Ref<QuarnEngine::GameObject> other =
        MachineWith("Other", [&](FsmVariableSet& variables) { variables.SetIntegerArray(VariableAccessArray({otherHealth})); });

    Ref<SetFsmVariable> set = scripting::MakeRef<SetFsmVariable>();
    set->RestoreDefaults();
    set->gameObject = ObjectSelector(other);
    set->setValue = VariableAccessHolder("health");
    Ref<FsmInstance> sender = MakeMachine("Sender", {{"Send", {set}, {}}});
    const Ref<FsmInteger> senderHealth = VariableAccessNamed<FsmInteger>("health", 3);
    sender->GetVariableSet()->SetIntegerArray(VariableAccessArray({senderHealth}));
    StartLogging("Sender", sender);
    EXPECT_EQ(senderHealth->ReadValue(), 8) << "the other machine's value came into this machine";
    EXPECT_EQ(otherHealth->ReadValue(), 8) << "nothing is written into the other machine";
    EXPECT_TRUE(ActionLines(sender.Get(), FsmLogEntryKind::Warning).empty());

    // A new value before the second half, so that the receiver's 9 has to be a fresh read and
    // cannot be the earlier 8.
    otherHealth->WriteValue(9);
    Ref<GetFsmVariable> get = scripting::MakeRef<GetFsmVariable>();
    get->RestoreDefaults();
    get->gameObject = ObjectSelector(other);
    get->storeValue = VariableAccessHolder("health");
    Ref<FsmInstance> receiver = MakeMachine("Receiver", {{"Receive", {get}, {}}});
    const Ref<FsmInteger> receiverHealth = VariableAccessNamed<FsmInteger>("health", 1);
    receiver->GetVariableSet()->SetIntegerArray(VariableAccessArray({receiverHealth}));
    StartLogging("Receiver", receiver);
    EXPECT_EQ(receiverHealth->ReadValue(), 9);
    EXPECT_EQ(otherHealth->ReadValue(), 9);
    EXPECT_TRUE(ActionLines(receiver.Get(), FsmLogEntryKind::Warning).empty());
}

// Three names cover three outcomes: "health" is an integer on both sides and is copied, "speed" is
// an integer there and a float here, "ghost" exists in the host alone. A bad name must not stop
// the others from being copied.
TEST_F(VariableAccessActions, GetFsmVariablesWarnsOncePerObjectForMissingAndMismatchedNamesAndCopiesTheRest)
{
    const Ref<FsmInteger> otherHealth = VariableAccessNamed<FsmInteger>("health", 8);
    const Ref<QuarnEngine::GameObject> other = MachineWith("Other", [&](FsmVariableSet& variables) {
        variables.SetIntegerArray(VariableAccessArray({otherHealth, VariableAccessNamed<FsmInteger>("speed", 2)}));
    });
    Ref<GetFsmVariables> get = scripting::MakeRef<GetFsmVariables>();
    get->RestoreDefaults();
    get->gameObject = ObjectSelector(other);
    get->getVariables = VariableAccessArray({VariableAccessHolder("health"), VariableAccessHolder("speed"), VariableAccessHolder("ghost")});
    get->everyFrame = true;
    Ref<FsmInstance> host = MakeMachine("Host", {{"Copy", {get}, {}}});
    const Ref<FsmInteger> health = VariableAccessNamed<FsmInteger>("health", 1);
    const Ref<FsmFloat> speed = VariableAccessNamed<FsmFloat>("speed", 0.5f);
    host->GetVariableSet()->SetIntegerArray(VariableAccessArray({health, VariableAccessNamed<FsmInteger>("ghost", 4)}));
    host->GetVariableSet()->SetFloatArray(VariableAccessArray({speed}));
    StartLogging("Host", host);
    otherHealth->WriteValue(11);
    // With the pass on entering, the action has now run three times. Two bad names warned about on
    // each pass would give six lines, but the check accepts two, in the order the names were
    // listed.
    harness.StepFrames(2);

    EXPECT_EQ(health->ReadValue(), 11) << "copied every frame";
    EXPECT_EQ(speed->ReadValue(), 0.5f) << "an integer is not copied into a float";
    EXPECT_THAT(ActionLines(host.Get(), FsmLogEntryKind::Warning),
                ElementsAre(HasSubstr("differ in type: speed"), HasSubstr("Could not find variable: ghost")));
}

// The FINISHED transition makes the end of the action visible as a change to the state "Done". The
// value to set is null, so a write to the host's variable would lose the object named "Kept".
TEST_F(VariableAccessActions, SetAllFsmGameObjectChangesNothingSaysNothingAndFinishes)
{
    const Ref<FsmGameObject> target = VariableAccessNamed<FsmGameObject>("target", QuarnEngine::GameObject::New("Kept"));
    Ref<SetAllFsmGameObject> action = scripting::MakeRef<SetAllFsmGameObject>();
    action->RestoreDefaults();
    action->setValue = FsmGameObject::FromGameObject(nullptr);
    Ref<FsmInstance> host = MakeMachine("Host", {{"Set", {action}, {{"FINISHED", "Done"}}}, {"Done", {}, {}}});
    host->GetVariableSet()->SetGameObjectArray(VariableAccessArray({target}));
    StartLogging("Host", host);

    EXPECT_EQ(StateOf(host.Get()), "Done");
    EXPECT_EQ(target->ReadValue()->get_name(), "Kept");
    EXPECT_TRUE(ActionLines(host.Get(), FsmLogEntryKind::Warning).empty());
}
} // namespace
