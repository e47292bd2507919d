// Events a machine raises after some seconds of frame time, with the event data of the moment they
// were asked for.
#include "FsmMachineTestSupport.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/StateMachine/FsmDelayedEvent.h"
#include "Scripts/StateMachine/FsmEventData.h"

namespace fsmtest
{
class FsmDelayedEventTest : public FsmSceneTest
{
protected:
    // Steps frames of the given length until the machine leaves state A; the number of updates it
    // took, or 0 when it stayed within the limit.
    int UpdatesUntilSwitch(FsmInstance& machine, double frameTime, float timeScale, int limit)
    {
        harness.SetFrameTime(frameTime);
        harness.SetTimeScale(timeScale);
        for (int update = 1; update <= limit; ++update)
        {
            harness.StepFrame();
            if (machine.GetCurrentStateName() != "A")
                return update;
        }
        return 0;
    }
};

// A record fires in the update in which its delay drops below zero: 0.5 at 0.2 a frame goes to
// 0.3, 0.1, then -0.1; a delay of 0 is not below zero while frames take no time (a time scale of 0).
TEST_F(FsmDelayedEventTest, ARecordFiresInTheUpdateItsDelayDropsBelowZero)
{
    struct Case
    {
        float delay;
        double frameTime;
        float timeScale;
        int updates;
    };
    const Case cases[] = {{0.5f, 0.2, 1.0f, 3}, {0.0f, 0.05, 1.0f, 1}, {0.0f, 0.05, 0.0f, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.delay << " at " << c.frameTime << " scaled by " << c.timeScale);
        SettleClock();
        Ref<FsmInstance> machine = MakeMachine("M", {{"A", {}, {{"LATER", "B"}}}, {"B", {}}});
        StartMachine("Ship", machine);
        Ref<FsmDelayedEvent> record = machine->DelayedEvent(FsmNamedEvent::GetOrCreate("LATER"), c.delay);
        EXPECT_EQ(UpdatesUntilSwitch(*machine, c.frameTime, c.timeScale, 4), c.updates);
        EXPECT_EQ(record->GetDone(), c.updates != 0);
        EXPECT_EQ(machine->GetDelayedEvents()->Count(), c.updates != 0 ? 0 : 1);
        harness.SetFrameTime(SceneHarness::kDefaultFrameTime);
        harness.SetTimeScale(1.0f);
    }
}

TEST_F(FsmDelayedEventTest, HandlersSeeTheDataOfWhenTheRecordWasMadeAndTheFramesDataComesBack)
{
    SettleClock();
    int seenPayload = -1;
    FsmEventData* seenData = nullptr;
    Ref<ScriptedAction> listener = scripting::MakeRef<ScriptedAction>("a", &journal);
    listener->onEvent = [&](ScriptedAction&, FsmNamedEvent*) {
        seenData = FsmInstance::GetCurrentEventData().Get();
        seenPayload = seenData->intValue;
    };
    Ref<FsmInstance> machine = MakeMachine("M", {{"A", {listener}}});
    StartMachine("Ship", machine);

    Ref<FsmEventData> scheduled = scripting::MakeRef<FsmEventData>();
    scheduled->intValue = 7;
    FsmInstance::SetCurrentEventData(scheduled);
    machine->DelayedEvent(FsmNamedEvent::GetOrCreate("LATER"), 0.0f);
    scheduled->intValue = 8;

    Ref<FsmEventData> frame = scripting::MakeRef<FsmEventData>();
    frame->intValue = 9;
    FsmInstance::SetCurrentEventData(frame);
    harness.StepFrame();
    EXPECT_EQ(seenPayload, 7) << "a snapshot, taken when the record was made";
    EXPECT_NE(seenData, scheduled.Get());
    EXPECT_EQ(FsmInstance::GetCurrentEventData().Get(), frame.Get());
    EXPECT_EQ(frame->intValue, 9);
}

// The pass works on its own copy of the pending list.
TEST_F(FsmDelayedEventTest, KillingFromAHandlerDoesNotStopRecordsAlreadyInThePass)
{
    SettleClock();
    Ref<ScriptedAction> listener = scripting::MakeRef<ScriptedAction>("a", &journal);
    listener->onEvent = [](ScriptedAction& self, FsmNamedEvent* event) {
        if (event->GetName() == "FIRST")
            self.GetInstance()->KillDelayedEvents();
    };
    Ref<FsmInstance> machine = MakeMachine("M", {{"A", {listener}}});
    StartMachine("Ship", machine);
    machine->DelayedEvent(FsmNamedEvent::GetOrCreate("FIRST"), 0.0f);
    machine->DelayedEvent(FsmNamedEvent::GetOrCreate("SECOND"), 0.0f);
    machine->DelayedEvent(FsmNamedEvent::GetOrCreate("THIRD"), 1.0f);
    journal.clear();
    harness.StepFrames(60);
    const std::vector<std::string> expected = {"a.Event FIRST", "a.Event SECOND"};
    std::vector<std::string> events;
    for (const std::string& entry : journal)
        if (entry.rfind("a.Event", 0) == 0)
            events.push_back(entry);
    EXPECT_EQ(events, expected) << "the record killed before its turn never fires";
    EXPECT_EQ(machine->GetDelayedEvents()->Count(), 0);
}

// Updates look at the pending lists only while something may be there: a record delayed after
// quiet frames, or put straight into the list someone holds, still fires.
TEST_F(FsmDelayedEventTest, RecordsMadeAfterQuietFramesStillFire)
{
    SettleClock();
    Ref<FsmInstance> machine = MakeMachine("M", {{"A", {}, {{"LATER", "B"}}}, {"B", {}, {{"AGAIN", "C"}}}, {"C", {}}});
    StartMachine("Ship", machine);
    harness.StepFrames(3);
    machine->DelayedEvent(FsmNamedEvent::GetOrCreate("LATER"), 0.0f);
    harness.StepFrame();
    EXPECT_EQ(machine->GetCurrentStateName(), "B");

    const Ref<FsmDelayedEventList> pending = machine->GetDelayedEvents();
    harness.StepFrames(3);
    pending->Add(scripting::MakeRef<FsmDelayedEvent>(machine.Get(), FsmNamedEvent::GetOrCreate("AGAIN"), 0.0f));
    harness.StepFrame();
    EXPECT_EQ(machine->GetCurrentStateName(), "C");
    EXPECT_EQ(pending->Count(), 0);
}

TEST_F(FsmDelayedEventTest, ARecordMadeByNameRegistersTheNameAtOnce)
{
    Ref<FsmInstance> machine = MakeMachine("M", {{"A", {}}});
    Ref<PlovanFSM> owner = StartMachine("Ship", machine);
    EXPECT_FALSE(FsmNamedEvent::EventExists("NAMED LATER"));
    Ref<FsmDelayedEvent> record = scripting::MakeRef<FsmDelayedEvent>(owner.Get(), "NAMED LATER", 3.0f);
    EXPECT_TRUE(FsmNamedEvent::EventExists("NAMED LATER"));
    EXPECT_EQ(record->GetEvent(), FsmNamedEvent::FindEvent("NAMED LATER").Get());
    EXPECT_FALSE(FsmDelayedEvent::IsDone(record.Get()));
    EXPECT_TRUE(FsmDelayedEvent::IsDone(nullptr));
    EXPECT_THROW(FsmDelayedEvent(static_cast<PlovanFSM*>(nullptr), "X", 1.0f), System::NullReferenceException);
}
} // namespace fsmtest
