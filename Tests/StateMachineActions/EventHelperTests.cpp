// Named values handed from one machine to another with the event-properties actions, the event setup
// and target that components outside the machines send with, and the helpers around events: sending
// to an object's machines, asking whether machines know an event, global events, machines by name.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AddOnActionTestSupport.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/Color.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/StateMachine/Actions/Events/EventPropertiesActions.h"
#include "Scripts/StateMachine/Actions/Events/PlovanEventSetup.h"
#include "Scripts/StateMachine/Actions/Events/PlovanUtils.h"
#include "Scripts/StateMachine/FsmAnyValue.h"
#include "Scripts/StateMachine/FsmEventData.h"
#include "Scripts/StateMachine/FsmGlobalsAsset.h"
#include "Scripts/StateMachine/FsmSendTarget.h"
#include "Scripts/StateMachine/FsmVariableSet.h"

using namespace actiontest;
using namespace Quarn::StateMachine::Actions;
using QuarnEngine::Color;

namespace
{
// Checks how values and events pass between machines. For values, one machine runs a set action
// that fills a shared table by key, a second machine runs a get action that copies from the table
// into global variables, and the test reads those variables. For events, small machines wait in
// "Idle" and move to "Got" when their event arrives, so a state name shows who was reached. The
// table and the global variable set are static and outlive a test, so the fixtures reset what they
// use.
template<class V, class T>
Ref<V> EventHelperVariable(const char* name, T value)
{
    Ref<V> variable = scripting::MakeRef<V>(FsmNameArg(name));
    variable->WriteValue(value);
    return variable;
}

// Taking an initializer list lets the compiler work out V from a braced list of variables at the
// call, so callers don't have to name the type.
template<class V>
Ref<scripting::Array<Ref<V>>> EventHelperArray(std::initializer_list<Ref<V>> items)
{
    return ArrayOf(std::vector<Ref<V>>(items));
}

// An entry naming a variable of the kind.
Ref<FsmAnyValue> VariableEntry(FsmVariableKind kind, const char* name)
{
    // Kind and name pick the variable together. The name alone would not do, since "gotTarget"
    // exists below both as a game object variable and as an object variable.
    Ref<FsmAnyValue> entry = scripting::MakeRef<FsmAnyValue>();
    entry->kind = kind;
    entry->variableName = name;
    entry->useVariable = true;
    return entry;
}

Ref<FsmAnyValue> InlineInt(int32_t value)
{
    // The entry carries the number itself: no variable name is given and useVariable keeps its
    // initial value.
    Ref<FsmAnyValue> entry = scripting::MakeRef<FsmAnyValue>();
    entry->kind = FsmVariableKind::Integer;
    entry->intValue = value;
    return entry;
}

// Wraps plain text as the string variables that the actions' key lists are made of.
Ref<scripting::Array<Ref<FsmString>>> Keys(std::initializer_list<const char*> names)
{
    std::vector<Ref<FsmString>> keys;
    for (const char* name : names)
        keys.push_back(FsmString::FromString(name));
    return ArrayOf(keys);
}

class EventPropertyActions : public AddOnActionTest
{
protected:
    void SetUp() override
    {
        AddOnActionTest::SetUp();
        // The table is static, so a set action from an earlier test could otherwise still supply
        // values to this one.
        SetEventProperties::ForgetProperties();
        FsmVariableSet& globals = *FsmGlobalsAsset::GetVariableSet();
        // The plain names are sources and the "got" names are destinations. The number
        // destinations start at -1, which no source holds, so an untouched destination can be told
        // from a written one.
        globals.SetFloatArray(EventHelperArray({EventHelperVariable<FsmFloat>("speed", 2.5f), EventHelperVariable<FsmFloat>("gotSpeed", -1.0f)}));
        globals.SetIntegerArray(EventHelperArray({EventHelperVariable<FsmInteger>("count", 3), EventHelperVariable<FsmInteger>("gotCount", -1)}));
        globals.SetColorArray(EventHelperArray({EventHelperVariable<FsmColor>("tint", Color(1, 0.5f, 0.25f, 1))}));
        globals.SetGameObjectArray(EventHelperArray({EventHelperVariable<FsmGameObject>("target", Make("Target")),
                                                     EventHelperVariable<FsmGameObject>("gotTarget", GameObjectRef())}));
        // The name "gotTarget" is used a second time on purpose, under another kind, so a test can
        // see which of the two variables receives a value.
        globals.SetObjectArray(EventHelperArray({EventHelperVariable<FsmObject>("gotTarget", Ref<QuarnEngine::Object>())}));
    }
    void TearDown() override
    {
        // The table and the globals can still refer to scene objects such as "Target". Both are
        // dropped, so the next test begins with what its own SetUp builds.
        SetEventProperties::ForgetProperties();
        AddOnActionTest::TearDown();
        FsmGlobalsAsset::ResetInstance();
    }

    static FsmVariableSet& Globals() { return *FsmGlobalsAsset::GetVariableSet(); }

    // Keys and data are matched by position, and here the data entries are the sources. The
    // lengths are not compared, which lets tests pass lists that don't match.
    static Ref<SetEventProperties> Set(std::initializer_list<const char*> keys, std::initializer_list<Ref<FsmAnyValue>> data)
    {
        Ref<SetEventProperties> set = Restored<SetEventProperties>();
        set->keys = Keys(keys);
        set->data = ArrayOf(std::vector<Ref<FsmAnyValue>>(data));
        return set;
    }
    // Mirrors Set, but here the data entries name the destinations that the values are written to.
    static Ref<GetEventProperties> Get(std::initializer_list<const char*> keys, std::initializer_list<Ref<FsmAnyValue>> data)
    {
        Ref<GetEventProperties> get = Restored<GetEventProperties>();
        get->keys = Keys(keys);
        get->data = ArrayOf(std::vector<Ref<FsmAnyValue>>(data));
        return get;
    }
    // Counts what the log has gathered since it was last cleared, so tests clear the log just
    // before the run they want to measure.
    size_t FailedLogs() { return harness.Log().CountContaining(GetEventProperties::kFailedText); }
};

// SetUp has dropped the table and no set action runs here, so the get action finds none. It must
// still finish, or its machine would stay stuck in the state.
TEST_F(EventPropertyActions, GetBeforeAnySetChangesNothingLogsOnceAndFinishes)
{
    harness.Log().Clear();
    EXPECT_TRUE(Finished(Run(Get({"speed"}, {VariableEntry(FsmVariableKind::Float, "gotSpeed")}))));
    EXPECT_FLOAT_EQ(Globals().FindFloatVariable("gotSpeed")->ReadValue(), -1.0f);
    EXPECT_EQ(FailedLogs(), 1u);
    EXPECT_EQ(harness.Log().CountContaining(GetEventProperties::kNoTableText), 1u) << "the log names the cause";
}

// Values are not converted between number types: 2.5 is not cut down to fit an integer, and even
// the integer 7, which a float could hold exactly, is refused.
TEST_F(EventPropertyActions, ValuesCrossToAnotherMachineOnlyIntoVariablesOfTheirExactType)
{
    struct Case
    {
        const char* label;
        Ref<FsmAnyValue> source;
        Ref<FsmAnyValue> destination;
        bool accepted;
    };
    const Case cases[] = {
        {"float into float", VariableEntry(FsmVariableKind::Float, "speed"), VariableEntry(FsmVariableKind::Float, "gotSpeed"), true},
        {"int variable into int", VariableEntry(FsmVariableKind::Integer, "count"), VariableEntry(FsmVariableKind::Integer, "gotCount"), true},
        {"float into int", VariableEntry(FsmVariableKind::Float, "speed"), VariableEntry(FsmVariableKind::Integer, "gotCount"), false},
        {"inline int into float", InlineInt(7), VariableEntry(FsmVariableKind::Float, "gotSpeed"), false},
    };
    for (const Case& c : cases)
    {
        // The destinations are shared by all cases. Without this reset, the 2.5 written by the
        // first case would still be in gotSpeed when the last case expects -1.
        Globals().FindFloatVariable("gotSpeed")->WriteValue(-1.0f);
        Globals().FindIntegerVariable("gotCount")->WriteValue(-1);
        // A refused value is reported as an error while the get action runs, so the expectation
        // has to be in place before that.
        if (!c.accepted)
            harness.Log().ExpectError("Cannot store a value");
        EXPECT_TRUE(Finished(Run(Set({"value"}, {c.source})))) << c.label;
        EXPECT_TRUE(Finished(Run(Get({"value"}, {c.destination})))) << c.label;
        // Checking inside the loop ties a missing or surplus error to the case that caused it.
        EXPECT_TRUE(harness.Log().CheckErrors()) << c.label;
        const float gotSpeed = Globals().FindFloatVariable("gotSpeed")->ReadValue();
        const int32_t gotCount = Globals().FindIntegerVariable("gotCount")->ReadValue();
        // Only the variable named by the destination is compared. An accepted float case gives
        // speed's 2.5 and an accepted integer case gives count's 3; a refused case leaves -1.
        if (c.destination->kind == FsmVariableKind::Float)
            EXPECT_FLOAT_EQ(gotSpeed, c.accepted ? 2.5f : -1.0f) << c.label;
        else
            EXPECT_EQ(gotCount, c.accepted ? 3 : -1) << c.label;
    }
}

TEST_F(EventPropertyActions, AGameObjectReadThroughAnObjectEntryLandsInTheGameObjectVariable)
{
    Run(Set({"who"}, {VariableEntry(FsmVariableKind::GameObject, "target")}));
    // The entry asks for the object kind, but the stored value is a game object, and the value's
    // type decides which "gotTarget" is written.
    Run(Get({"who"}, {VariableEntry(FsmVariableKind::Object, "gotTarget")}));
    const GameObjectRef target = Globals().FindGameObjectVariable("target")->ReadValue();
    EXPECT_EQ(Globals().FindGameObjectVariable("gotTarget")->ReadValue(), target);
    EXPECT_FALSE(QuarnEngine::Object::OperatorBool(Globals().FindObjectVariable("gotTarget")->ReadValue())) << "the object variable stays empty";
}

TEST_F(EventPropertyActions, AnEmptyDataSlotStoresNoneWhichResetsTheDestinationToItsEmptyValue)
{
    Ref<SetEventProperties> set = Set({"tint"}, {});
    // An array of length 1 has a slot for the key, but the slot holds null. The empty list passed
    // above would have had no slot at all.
    set->data = scripting::Array<Ref<FsmAnyValue>>::New(1);
    EXPECT_TRUE(Finished(Run(set)));
    ASSERT_NE(SetEventProperties::Properties(), nullptr);
    // The key is in the table with a null value, which is not the same as a key that is missing: a
    // missing key leaves its destination alone, while this one resets it.
    EXPECT_TRUE(SetEventProperties::Properties()->at("tint").IsNull());
    Run(Get({"tint"}, {VariableEntry(FsmVariableKind::Color, "tint")}));
    const Color reset = Globals().FindColorVariable("tint")->ReadValue();
    // The tint started as (1, 0.5, 0.25, 1) and becomes opaque black, so the null was applied and
    // not skipped.
    EXPECT_EQ(reset, Color(0, 0, 0, 1));
}

TEST_F(EventPropertyActions, EachSetReplacesTheTableAndTheLaterOfTwoEqualKeysWins)
{
    Run(Set({"first"}, {InlineInt(1)}));
    // Both pairs are written to the same key in order, 2 and then 5, so 5 is what remains.
    Run(Set({"second", "second"}, {InlineInt(2), InlineInt(5)}));
    const EventPropertyTable* table = SetEventProperties::Properties();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->count("first"), 0u) << "the first table is gone";
    Run(Get({"first", "second"}, {VariableEntry(FsmVariableKind::Integer, "count"), VariableEntry(FsmVariableKind::Integer, "gotCount")}));
    // The count variable still holds the 3 from SetUp. If the first table had survived, it would
    // now hold 1.
    EXPECT_EQ(Globals().FindIntegerVariable("count")->ReadValue(), 3) << "a key the table lacks leaves its variable alone";
    EXPECT_EQ(Globals().FindIntegerVariable("gotCount")->ReadValue(), 5);
}

TEST_F(EventPropertyActions, AnErrorInGetKeepsThePairsCopiedBeforeItAndStillFinishes)
{
    // Both values are stored, so whatever stops the second pair below comes from the get action's
    // own lists.
    Run(Set({"speed", "count"}, {VariableEntry(FsmVariableKind::Float, "speed"), VariableEntry(FsmVariableKind::Integer, "count")}));
    harness.Log().Clear();
    // Two keys, one data slot: the second pair has no destination.
    EXPECT_TRUE(Finished(Run(Get({"speed", "count"}, {VariableEntry(FsmVariableKind::Float, "gotSpeed")}))));
    // The pairs are handled in order: speed is copied before the second pair fails, so gotSpeed
    // has 2.5 while gotCount keeps its -1.
    EXPECT_FLOAT_EQ(Globals().FindFloatVariable("gotSpeed")->ReadValue(), 2.5f);
    EXPECT_EQ(Globals().FindIntegerVariable("gotCount")->ReadValue(), -1);
    EXPECT_EQ(FailedLogs(), 1u);
}

TEST_F(EventPropertyActions, AnEmptyDestinationSlotReceivesNothingAndTheLaterPairsAreStillCopied)
{
    Run(Set({"speed", "count"}, {VariableEntry(FsmVariableKind::Float, "speed"), VariableEntry(FsmVariableKind::Integer, "count")}));
    harness.Log().Clear();
    // The first slot exists but is null. That pair is passed over without a log entry, whereas a
    // slot missing from the end of the list counts as a failure.
    EXPECT_TRUE(Finished(Run(Get({"speed", "count"}, {Ref<FsmAnyValue>(), VariableEntry(FsmVariableKind::Integer, "gotCount")}))));
    EXPECT_FLOAT_EQ(Globals().FindFloatVariable("gotSpeed")->ReadValue(), -1.0f);
    EXPECT_EQ(Globals().FindIntegerVariable("gotCount")->ReadValue(), 3);
    EXPECT_EQ(FailedLogs(), 0u);
}

// Tests here send events to small waiting machines and read their states afterwards. No global
// variables are filled in, but the globals asset is still reset after each test because it is
// shared.
class EventHelpers : public AddOnActionTest
{
protected:
    void TearDown() override
    {
        AddOnActionTest::TearDown();
        FsmGlobalsAsset::ResetInstance();
    }

    // A started machine on the object that goes from "Idle" to "Got" on the event.
    Ref<PlovanFSM> Receiver(const GameObjectRef& holder, const std::string& machineName = "Receiver", const char* eventName = "PING")
    {
        // "Got" has no way out, so a receiver can show only one arrival and a new check needs a
        // new receiver. Starting the machine by hand makes it ready for events without a frame
        // step.
        Ref<FsmInstance> machine = MakeMachine(machineName, {{"Idle", {}, {{eventName, "Got"}}}, {"Got", {}, {}}});
        Ref<PlovanFSM> component = AddMachineTo(holder, machine);
        machine->Start();
        return component;
    }
    static std::string StateOfComponent(const Ref<PlovanFSM>& component) { return StateOf(component->GetInstance()); }
};

TEST_F(EventHelpers, SendingToAnObjectReachesItsMachinesAndTheChildrensOnlyWhenAsked)
{
    // Each round builds its own objects, because the receivers of the first round stay in "Got"
    // and could not show whether the second send arrived.
    for (bool children : {false, true})
    {
        const GameObjectRef parent = Make("Parent");
        const Ref<PlovanFSM> onParent = Receiver(parent);
        const Ref<PlovanFSM> onChild = Receiver(Make("Child", QuarnEngine::Vector3(0, 0, 0), parent));
        // The sender listens for the same event, so finding it still in "Idle" proves that the
        // send goes to the target object and not back to its source.
        const Ref<PlovanFSM> sender = Receiver(Make("Sender"));
        PlovanUtils::SendEventToGameObject(sender.Get(), parent, "PING", children);
        EXPECT_EQ(StateOfComponent(onParent), "Got") << children;
        EXPECT_EQ(StateOfComponent(onChild), children ? "Got" : "Idle") << children;
        EXPECT_EQ(StateOfComponent(sender), "Idle") << children;
    }
}

TEST_F(EventHelpers, WithoutASenderNothingIsSentButTheEventDataIsStillStored)
{
    const Ref<PlovanFSM> receiver = Receiver(Make("Receiver"));
    Ref<FsmEventData> data = scripting::MakeRef<FsmEventData>();
    data->textValue = "carried";
    PlovanUtils::SendEventToGameObject(nullptr, receiver->get_gameObject(), "PING", false, data);
    EXPECT_EQ(StateOfComponent(receiver), "Idle");
    // The stored data is the very object passed in, although no machine received the event.
    EXPECT_EQ(FsmInstance::GetCurrentEventData(), data);
}

TEST_F(EventHelpers, AnEventSetupSendsByTargetKindAndWithoutASenderThroughOneFallbackMachine)
{
    const GameObjectRef aimed = Make("Aimed");
    const Ref<PlovanFSM> onAimed = Receiver(aimed);
    const Ref<PlovanFSM> onChild = Receiver(Make("Aimed child", QuarnEngine::Vector3(0, 0, 0), aimed));
    const Ref<PlovanFSM> other = Receiver(Make("Other"));
    const PlovanEventSetup setup("PING");

    // A component target ignores the object and the children.
    Ref<PlovanEventTarget> toComponent = scripting::MakeRef<PlovanEventTarget>(PlovanEventTargetKind::FsmComponent, true);
    toComponent->gameObject = aimed;
    toComponent->fsmComponent = other;
    // The target names "aimed" and asks for children, yet only "other" moves. The sender is itself
    // on the aimed object and also stays in "Idle".
    EXPECT_TRUE(setup.SendEvent(onAimed.Get(), toComponent.Get()));
    EXPECT_EQ(StateOfComponent(other), "Got");
    EXPECT_EQ(StateOfComponent(onAimed), "Idle");
    EXPECT_EQ(StateOfComponent(onChild), "Idle");

    // An object target without a sender: sent from the fallback machine, made once.
    ASSERT_FALSE(QuarnEngine::Object::OperatorBool(PlovanEventSetup::FallbackFsm()));
    Ref<PlovanEventTarget> toObject = scripting::MakeRef<PlovanEventTarget>(PlovanEventTargetKind::GameObject, false);
    toObject->gameObject = aimed;
    // With a null sender the setup has to supply a machine of its own, and the send still reports
    // success.
    EXPECT_TRUE(setup.SendEvent(nullptr, toObject.Get()));
    const Ref<PlovanFSM> fallback = PlovanEventSetup::FallbackFsm();
    ASSERT_TRUE(QuarnEngine::Object::OperatorBool(fallback));
    EXPECT_EQ(fallback->get_gameObject()->get_name(), PlovanEventSetup::kFallbackObjectName);
    EXPECT_EQ(fallback->GetMachineName(), PlovanEventSetup::kFallbackMachineName);
    EXPECT_EQ(StateOfComponent(onAimed), "Got");
    EXPECT_EQ(StateOfComponent(onChild), "Idle") << "include children was off";
    // The aimed machine is already in "Got", so this send changes no state that is checked. It is
    // here to show that no second fallback machine is made.
    setup.SendEvent(nullptr, toObject.Get());
    EXPECT_EQ(PlovanEventSetup::FallbackFsm(), fallback) << "the second send reuses it";

    // Broadcast reaches every machine whatever the other fields say.
    Ref<PlovanEventTarget> toAll = scripting::MakeRef<PlovanEventTarget>(PlovanEventTargetKind::BroadcastAll, false);
    toAll->gameObject = Make("Ignored");
    // By now the other two receivers are in "Got". The child is the last one still in "Idle", so
    // it is the one that can show the broadcast arriving.
    setup.SendEvent(other.Get(), toAll.Get());
    EXPECT_EQ(StateOfComponent(onChild), "Got");

    // Two kinds of missing target throw: no target at all, and a component target whose component
    // was never set.
    EXPECT_THROW(setup.SendEvent(other.Get(), nullptr), System::NullReferenceException);
    Ref<PlovanEventTarget> noComponent = scripting::MakeRef<PlovanEventTarget>(PlovanEventTargetKind::FsmComponent, true);
    EXPECT_THROW(setup.SendEvent(other.Get(), noComponent.Get()), System::NullReferenceException);
    // The fallback machine was made by the setup and not by this test's helpers. It is destroyed
    // because the check above needs a start without one, which a repeated run would otherwise
    // fail.
    QuarnEngine::Object::Destroy(fallback->get_gameObject());
}

TEST_F(EventHelpers, MachinesKnowTheEventsOfTheirTransitionsAndAnEmptyNameIsNeverKnown)
{
    const GameObjectRef holder = Make("Holder");
    const Ref<PlovanFSM> pinged = Receiver(holder, "Pinged", "PING");
    // A second machine on the same object lets the cases below tell a question about the object
    // from a question about one machine.
    Receiver(holder, "Ponged", "PONG");
    const Ref<PlovanFSM> nameless = Receiver(Make("Nameless"), "Nameless", "");
    struct Case
    {
        const char* label;
        bool actual;
        bool expected;
    };
    // The answers are worked out while this table is built, and nothing is sent. "PONG" is unknown
    // to the machine "Pinged" but known to the holder, because one machine that knows the event is
    // enough for the object.
    const Case cases[] = {
        {"a machine on its transition's event", PlovanUtils::FsmKnowsEvent(pinged.Get(), "PING"), true},
        {"a machine on another event", PlovanUtils::FsmKnowsEvent(pinged.Get(), "PONG"), false},
        {"any machine of the object", PlovanUtils::GameObjectKnowsEvent(holder, "PONG"), true},
        {"no machine of the object", PlovanUtils::GameObjectKnowsEvent(holder, "OTHER"), false},
        {"the empty name on an object", PlovanUtils::GameObjectKnowsEvent(nameless->get_gameObject(), ""), false},
        {"the named machine", PlovanUtils::NamedFsmKnowsEvent(holder, "Ponged", "PONG"), true},
        {"another machine of the name", PlovanUtils::NamedFsmKnowsEvent(holder, "Pinged", "PONG"), false},
        {"an empty machine name", PlovanUtils::NamedFsmKnowsEvent(holder, "", "PONG"), false},
        {"no object", PlovanUtils::GameObjectKnowsEvent(nullptr, "PING"), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.label;

    EXPECT_EQ(PlovanUtils::FindFsmByName(holder, "Ponged")->GetMachineName(), "Ponged");
    EXPECT_FALSE(PlovanUtils::FindFsmByName(holder, "Missing"));
    EXPECT_FALSE(PlovanUtils::FindFsmByName(holder, ""));
}

TEST_F(EventHelpers, ASendTargetKnowsAnEventByItsKindAndTheUnanswerableKindsLogAnError)
{
    const GameObjectRef holder = Make("Holder");
    const Ref<PlovanFSM> pinged = Receiver(holder, "Pinged", "PING");
    Ref<FsmSendTarget> target = scripting::MakeRef<FsmSendTarget>();
    // The object, the machine name and the component are all filled in at once. The loop then
    // changes only the kind, so a different answer to the same event comes from the kind alone.
    target->targetObject = ObjectSelector(holder);
    target->machineName = FsmString::FromString("Pinged");
    target->machineComponent = pinged;
    // A broadcast target answers for global events only: this name is known to it, while "PING" is
    // not, even though a machine has a transition on it.
    PlovanUtils::EnsureGlobalEvent("GLOBAL PING");

    struct Case
    {
        FsmSendTargetKind kind;
        const char* eventName;
        bool expected;
        // Null means that the case must not log an error; otherwise this is text that the logged
        // error contains.
        const char* error;
    };
    const Case cases[] = {
        {FsmSendTargetKind::GameObject, "PING", true, nullptr},
        {FsmSendTargetKind::GameObjectFsm, "PING", true, nullptr},
        {FsmSendTargetKind::FsmComponent, "PONG", false, nullptr},
        {FsmSendTargetKind::BroadcastAll, "GLOBAL PING", true, nullptr},
        {FsmSendTargetKind::BroadcastAll, "PING", false, nullptr},
        {FsmSendTargetKind::Self, "PING", false, "sending machine itself"},
        {FsmSendTargetKind::HostFsm, "PING", false, "host machine"},
        {FsmSendTargetKind::SubFsms, "PING", false, "sub-machines"},
    };
    for (const Case& c : cases)
    {
        target->kind = c.kind;
        // The last three kinds answer false and also log why, so the expectation is set before the
        // question is asked.
        if (c.error != nullptr)
            harness.Log().ExpectError(c.error);
        EXPECT_EQ(PlovanUtils::TargetKnowsEvent(target.Get(), c.eventName), c.expected) << static_cast<int>(c.kind) << " " << c.eventName;
        EXPECT_TRUE(harness.Log().CheckErrors()) << static_cast<int>(c.kind);
    }
}

TEST_F(EventHelpers, AGlobalEventIsMadeOnceAnExistingLocalEventStaysLocalAndEnsuringMakesANewGlobalOne)
{
    // The events made here leave the registry with the test.
    struct Unregister
    {
        // A destructor does this work, so it also runs when an ASSERT leaves the test early.
        ~Unregister()
        {
            const Ref<FsmNamedEventList>& all = FsmNamedEvent::AllEvents();
            // Walking from the end keeps removal from shifting entries that are still to be
            // visited: with 3 entries the indices are 2, 1, 0. Every match is removed, since
            // "LOCAL ONLY" ends up listed twice.
            for (int32_t i = all->Count(); i-- > 0;)
            {
                const std::string& name = (*all)[i]->GetName();
                if (name == "BRAND NEW" || name == "LOCAL ONLY" || name == "ENSURED")
                    all->RemoveAt(i);
            }
        }
    } unregister;
    // Starts as true so that the false checked below must have been written by the call.
    bool existed = true;
    const Ref<FsmNamedEvent> made = PlovanUtils::GetOrCreateGlobalEvent("BRAND NEW", existed);
    EXPECT_FALSE(existed);
    EXPECT_TRUE(made->GetIsGlobal());
    EXPECT_TRUE(FsmNamedEvent::IsEventGlobal("BRAND NEW"));
    EXPECT_EQ(FsmNamedEvent::FindEvent("BRAND NEW"), made) << "registered among all events";
    EXPECT_EQ(PlovanUtils::GetOrCreateGlobalEvent("BRAND NEW", existed), made);
    EXPECT_TRUE(existed);

    const Ref<FsmNamedEvent> local = FsmNamedEvent::GetOrCreate("LOCAL ONLY");
    // The lookup goes by name alone: the local event is returned as it is and reported as
    // existing, although a global one was asked for.
    EXPECT_EQ(PlovanUtils::GetOrCreateGlobalEvent("LOCAL ONLY", existed), local);
    EXPECT_TRUE(existed);
    EXPECT_FALSE(local->GetIsGlobal()) << "a registered local event is not made global";
    ASSERT_FALSE(FsmNamedEvent::IsEventGlobal("LOCAL ONLY"));

    // FindEvent returns a single event for a name, so duplicates show up only by counting through
    // the whole list.
    const auto entriesNamed = [](const std::string& name) {
        int count = 0;
        const Ref<FsmNamedEventList>& all = FsmNamedEvent::AllEvents();
        for (int32_t i = 0; i < all->Count(); ++i)
            count += (*all)[i]->GetName() == name ? 1 : 0;
        return count;
    };
    // Unlike the call above, this one asks whether the name is global. The local event does not
    // satisfy it, so a second entry with the same name is added.
    PlovanUtils::EnsureGlobalEvent("LOCAL ONLY");
    EXPECT_TRUE(FsmNamedEvent::IsEventGlobal("LOCAL ONLY"));
    EXPECT_FALSE(local->GetIsGlobal()) << "a new event is made; the registered one keeps its flag";
    EXPECT_EQ(FsmNamedEvent::FindEvent("LOCAL ONLY"), local) << "and stays the one found by name";
    EXPECT_EQ(entriesNamed("LOCAL ONLY"), 2);
    // The name now has a global entry, so the repeated call finds what it needs and the count
    // stays at 2.
    PlovanUtils::EnsureGlobalEvent("LOCAL ONLY");
    EXPECT_EQ(entriesNamed("LOCAL ONLY"), 2) << "a global name makes nothing more";

    PlovanUtils::EnsureGlobalEvent("ENSURED");
    // No local event of this name was registered first, so the lookup by name finds the new global
    // one.
    EXPECT_TRUE(FsmNamedEvent::FindEvent("ENSURED")->GetIsGlobal());
    EXPECT_EQ(entriesNamed("ENSURED"), 1) << "a new name's event is listed once";
}
} // namespace
