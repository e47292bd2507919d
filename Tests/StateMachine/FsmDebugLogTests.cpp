// The machine's debug log and the runtime's clock and log helpers.
#include <cmath>

#include "FsmMachineTestSupport.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Runtime/Core/Log.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/StateMachine/FsmAssert.h"
#include "Scripts/StateMachine/FsmCallStack.h"
#include "Scripts/StateMachine/FsmClock.h"
#include "Scripts/StateMachine/FsmDebugLog.h"
#include "Scripts/StateMachine/FsmLogUtil.h"
#include "Scripts/StateMachine/FsmSendTarget.h"

namespace fsmtest
{
// Runs real machines in the scene harness and compares two places a line can end up: the machine's
// own entry list and the engine log the harness captures.
class FsmDebugLogTest : public FsmSceneTest
{
protected:
    // The object "Ship", machine "M" and state "A" chosen here give the prefix "Ship : M : A : "
    // that the engine log tests look for.
    Ref<FsmInstance> StartedMachine()
    {
        Ref<FsmInstance> machine = MakeMachine("M", {{"A", {}}});
        StartMachine("Ship", machine);
        // Outside the editor the first initialisation switched logging off.
        FsmDebugLog::SetLoggingEnabled(true);
        return machine;
    }
    std::optional<HarnessLog::Entry> Logged(const std::string& text) { return harness.Log().Find(text); }
};

// Traced: 100000 entries "0" to "99999" fit without trimming. One more drops "0" to "9999", which
// leaves 90000, and the new entry makes 90001 with "10000" in front.
TEST_F(FsmDebugLogTest, TheEntryPastTheLimitDropsTheOldestTenThousand)
{
    Ref<FsmInstance> machine = StartedMachine();
    FsmDebugLog& log = *machine->GetDebugLog();
    log.Clear();
    for (int i = 0; i < FsmDebugLog::kMaxEntries; ++i)
        log.AddInfo(std::to_string(i));
    EXPECT_EQ(log.GetEntries()->Count(), 100000);
    EXPECT_FALSE(log.GetTrimmed());
    log.AddInfo("last");
    ASSERT_EQ(log.GetEntries()->Count(), 90001);
    EXPECT_TRUE(log.GetTrimmed());
    EXPECT_EQ((*log.GetEntries())[0]->GetText(), "10000");
    EXPECT_EQ((*log.GetEntries())[90000]->GetText(), "last");
}

TEST_F(FsmDebugLogTest, WarningsAndErrorsReachTheEngineLogOtherLinesOnlyWhenEchoed)
{
    Ref<FsmInstance> machine = StartedMachine();
    FsmDebugLog& log = *machine->GetDebugLog();
    // Paired with the Pop below, so the machine does not stay on the shared call stack for
    // whatever runs next.
    FsmCallStack::Push(machine.Get());
    log.AddWarning("careful");
    log.AddInfo("quiet");
    // Switched on only after "quiet" was added, so that line stays out of the engine log while the
    // later "loud" gets in.
    FsmDebugLog::SetEchoToConsole(true);
    log.AddInfo("loud");
    log.LogTransition(machine->CurrentState(), machine->CurrentState()->GetTransition(0).Get());
    // Has to be announced before the error is logged; CheckErrors further down then accepts it.
    harness.Log().ExpectError("Ship : M : A : broken");
    log.AddError("broken");
    FsmCallStack::Pop();

    const std::optional<HarnessLog::Entry> warning = Logged("Ship : M : A : careful");
    ASSERT_TRUE(warning.has_value());
    EXPECT_EQ(LogTypeForMode(warning->mode), kLogTypeWarning);
    EXPECT_EQ(harness.Log().CountContaining("quiet"), 0u);
    EXPECT_TRUE(Logged("Ship : M : A : loud").has_value());
    // The three are careful, loud and broken.
    EXPECT_EQ(harness.Log().CountContaining("Ship : M : A : "), 3u) << "transitions are never echoed";
    EXPECT_TRUE(harness.Log().CheckErrors());
    // The machine's own list takes everything, echoed or not: careful, quiet, loud, the transition
    // and broken.
    EXPECT_EQ(log.GetEntries()->Count(), 5);
}

TEST_F(FsmDebugLogTest, ActionLinesNameTheActionClassAndNeedAnExecutingAction)
{
    Ref<ScriptedAction> action = scripting::MakeRef<ScriptedAction>("a");
    // Writes from inside a tick, when this action is the one executing, which is how the entry
    // gets its class name and action.
    action->onTick = [](ScriptedAction& self) {
        self.WriteLog("hello");
        self.MarkFinished();
    };
    Ref<FsmInstance> machine = MakeMachine("M", {{"A", {action}}});
    StartMachine("Ship", machine);
    FsmDebugLog::SetLoggingEnabled(true);
    harness.StepFrame();
    const FsmDebugLogEntryList& entries = *machine->GetDebugLog()->GetEntries();
    ASSERT_GE(entries.Count(), 1);
    // The last entry is taken because entries from earlier in the frame may come before it.
    const FsmDebugLogEntry& line = *entries[entries.Count() - 1];
    EXPECT_EQ(line.GetText(), "ScriptedAction: hello");
    EXPECT_EQ(line.GetAction(), action.Get());
    EXPECT_EQ(line.GetState()->GetName(), "A");

    harness.Log().ExpectError(FsmDebugLog::kNoActionText);
    // Called from the test body, outside any tick, so there is no action to name and the error
    // announced above is logged.
    machine->GetDebugLog()->AddActionLine(0, "nobody");
    EXPECT_EQ(entries.Count(), machine->GetDebugLog()->GetEntries()->Count());
    EXPECT_TRUE(harness.Log().CheckErrors());
}

TEST_F(FsmDebugLogTest, OneLogPerMachineAndNoSendEntryForSystemEvents)
{
    Ref<FsmInstance> machine = StartedMachine();
    EXPECT_EQ(FsmDebugLog::GetLogFor(machine.Get()), machine->GetDebugLog());
    // Asking twice gives the same log, so entries added through either pointer end up in one list.
    // A null machine has no log.
    EXPECT_EQ(FsmDebugLog::GetLogFor(machine.Get()), FsmDebugLog::GetLogFor(machine.Get()));
    EXPECT_EQ(FsmDebugLog::GetLogFor(nullptr), nullptr);

    FsmDebugLog& log = *machine->GetDebugLog();
    log.Clear();
    Ref<FsmSendTarget> target = scripting::MakeRef<FsmSendTarget>();
    // The built-in finished event leaves no send entry, whereas the user event "SENT" below leaves
    // one.
    log.LogSendEvent(machine->CurrentState(), FsmNamedEvent::BuiltIn(FsmNamedEvent::kFinished), target.Get());
    EXPECT_EQ(log.GetEntries()->Count(), 0);
    log.LogSendEvent(machine->CurrentState(), Event("SENT"), target.Get());
    ASSERT_EQ(log.GetEntries()->Count(), 1);
    // Since the entry holds its own copy, changing the target afterwards does not alter what was
    // logged.
    EXPECT_NE((*log.GetEntries())[0]->GetSendTarget(), target.Get()) << "a copy of the target";
}

TEST_F(FsmDebugLogTest, EnterEntriesCarryVariablesOnlyWhenBothSwitchesAreOn)
{
    // The global switch is on in both rounds and only the machine's own switch varies, so
    // variables are expected in the second round alone.
    for (bool machineRecords : {false, true})
    {
        SCOPED_TRACE(machineRecords);
        Ref<FsmInstance> machine = MakeMachine("M", {{"A", {}, {{"GO", "B"}}}, {"B", {}}});
        machine->SetRecordVariables(machineRecords);
        StartMachine("Ship", machine);
        FsmDebugLog::SetLoggingEnabled(true);
        FsmDebugLog::SetRecordVariables(true);
        machine->RaiseEventByName("GO");
        const FsmDebugLogEntryList& entries = *machine->GetDebugLog()->GetEntries();
        const FsmDebugLogEntry* enter = nullptr;
        // Runs through to the end without a break so that the last enter entry wins, which is the
        // one for state B.
        for (int32_t i = 0; i < entries.Count(); ++i)
            if (entries[i]->GetKind() == FsmLogEntryKind::EnterState)
                enter = entries[i].Get();
        ASSERT_NE(enter, nullptr);
        EXPECT_EQ(enter->GetText(), std::string(FsmDebugLog::kEnterText) + "B");
        EXPECT_EQ(enter->GetFsmVariables() != nullptr, machineRecords);
    }
}

TEST(FsmClockTest, FormatsSecondsAsATimeOfTheZeroDate)
{
    // 90 seconds split into 1 minute and 30 seconds; the fraction is shown as three digits, so
    // 0.25 becomes .250.
    EXPECT_EQ(FsmClock::FormatSeconds(90.0f), "00:01:30.000");
    EXPECT_EQ(FsmClock::FormatSeconds(0.25f), "00:00:00.250");
    // Negative seconds and NaN have no time of day to show, so both are refused as out of range.
    EXPECT_THROW(FsmClock::FormatSeconds(-1.0f), System::ArgumentOutOfRangeException);
    EXPECT_THROW(FsmClock::FormatSeconds(std::nanf("")), System::ArgumentOutOfRangeException);
    EXPECT_NO_THROW(FsmAssert::IsTrue(true));
    EXPECT_THROW(FsmAssert::IsTrue(false), System::Exception);
}

class FsmClockSceneTest : public FsmSceneTest
{
};

// Until the first machine update every reading moves the start to now; after it the clock runs.
TEST_F(FsmClockSceneTest, TheClockRunsFromTheFirstMachineUpdate)
{
    // As a new process has it, whatever ran machines before this test.
    ResetMachineRuntime();
    SettleClock();
    // A second passes before each of these readings, yet both give 0 because reading moves the
    // start along.
    harness.AdvanceClock(1.0);
    EXPECT_EQ(FsmClock::ElapsedRealtime(), 0.0f);
    harness.AdvanceClock(1.0);
    EXPECT_EQ(FsmClock::ElapsedRealtime(), 0.0f);
    Ref<FsmInstance> machine = MakeMachine("M", {{"A", {scripting::MakeRef<ScriptedAction>("a")}}});
    StartMachine("Ship", machine);
    harness.SetFrameTime(0.25);
    harness.StepFrame();
    EXPECT_TRUE(FsmClock::IsStarted());
    // The last reading before the update left the start at that moment, so exactly one frame of
    // 0.25 has passed.
    EXPECT_FLOAT_EQ(FsmClock::ElapsedRealtime(), 0.25f);
    // State time is compared with the sum of the engine's own delta times, not with 0.5, because
    // it counts frame time and not the real-time clock.
    float frameTimes = QuarnEngine::Time::get_deltaTime();
    harness.StepFrame();
    frameTimes += QuarnEngine::Time::get_deltaTime();
    EXPECT_FLOAT_EQ(FsmClock::ElapsedRealtime(), 0.5f);
    EXPECT_FLOAT_EQ(machine->CurrentState()->GetStateTime(), frameTimes) << "frame time, counted while the state has not finished";
}

TEST_F(FsmClockSceneTest, LogHelpersNameTheFrameTheObjectAndTheMachine)
{
    Ref<FsmInstance> machine = MakeMachine("Brain", {{"A", {}}});
    Ref<PlovanFSM> owner = StartMachine("Ship", machine);
    // Three frames make the frame number 3, which the "3 : framed" line below starts with.
    harness.StepFrames(3);
    FsmLogUtil::Log("plain", false);
    FsmLogUtil::Log("framed", true);
    FsmLogUtil::LogForMachine(machine.Get(), "machine", false);
    FsmLogUtil::LogForObject(owner->get_gameObject(), "object");
    // Never started on an object, so it has no owner to name and its line is the bare text.
    Ref<FsmInstance> ownerless = MakeMachine("Loose", {{"A", {}}});
    FsmLogUtil::LogForMachine(ownerless.Get(), "loose", false);
    // The order differs between helpers: the machine helper puts the text first and the names
    // after it, the object helper puts the name first.
    for (const char* text : {"plain", "3 : framed", "machine : Ship : Brain", "Ship : object", "loose"})
        EXPECT_TRUE(harness.Log().Find(text).has_value()) << text;
    EXPECT_THROW(FsmLogUtil::LogForMachine(nullptr, "x", false), System::NullReferenceException);
    EXPECT_THROW(FsmLogUtil::LogForObject(nullptr, "x"), System::NullReferenceException);
}
} // namespace fsmtest
