/*
 * Builds entries about a machine's states, events and action messages and keeps them in one log
 * per machine, with the logs held in a class-wide list. The Log and Add methods fill in an entry
 * and hand it to AddEntry, which stamps it, stores it, trims the log and decides what reaches the
 * engine log. The executing state and action come from the call stack, and an event's sender comes
 * from the current event data, so these calls belong inside the work they describe.
 */
#include "Scripts/StateMachine/FsmDebugLog.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/ScriptClass.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/StateMachine/FsmAction.h"
#include "Scripts/StateMachine/FsmCallStack.h"
#include "Scripts/StateMachine/FsmClock.h"
#include "Scripts/StateMachine/FsmEventData.h"
#include "Scripts/StateMachine/FsmGlobalsAsset.h"
#include "Scripts/StateMachine/FsmInstance.h"
#include "Scripts/StateMachine/FsmLabels.h"
#include "Scripts/StateMachine/FsmNamedEvent.h"
#include "Scripts/StateMachine/FsmSendTarget.h"
#include "Scripts/StateMachine/FsmStateNode.h"
#include "Scripts/StateMachine/FsmStoredNames.h"
#include "Scripts/StateMachine/FsmVariableSet.h"
#include "Scripts/StateMachine/Internal/FsmChecks.h"
#include "Scripts/StateMachine/Internal/FsmEngineLog.h"
#include "Scripts/StateMachine/PlovanFSM.h"

namespace Quarn::StateMachine
{
namespace
{
// Shared by the logs of all machines; both switches start off.
struct DebugLogSwitches
{
    bool echoToConsole = false;
    bool recordVariables = false;
};

DebugLogSwitches& DebugLogShared()
{
    static DebugLogSwitches s_Switches;
    return s_Switches;
}

// Never destroyed: machines released during the program's exit still take their logs off it.
FsmDebugLogList& DebugLogAll()
{
    static FsmDebugLogList* s_Logs = FsmDebugLogList::New().Detach();
    return *s_Logs;
}

// The action's short class name: its full name after the last namespace separator.
std::string DebugLogShortName(const FsmAction* action)
{
    // Callers can pass an action that is not there; the text then reads [none].
    if (action == nullptr)
        return FsmDebugLog::kNoneText;
    return FsmLabels::ShortTypeName(action->GetClass()->GetFullName());
}
} // namespace

FsmDebugLogEntry::~FsmDebugLogEntry() = default;

// This setter and those after it that store references are defined here because the header only
// forward-declares the classes they hold.
void FsmDebugLogEntry::SetState(FsmStateNode* value)
{
    state = value;
}

void FsmDebugLogEntry::SetSentByState(FsmStateNode* value)
{
    sentByState = value;
}

void FsmDebugLogEntry::SetAction(FsmAction* value)
{
    action = value;
}

void FsmDebugLogEntry::SetEvent(FsmNamedEvent* value)
{
    event = value;
}

void FsmDebugLogEntry::SetTransition(FsmStateLink* value)
{
    transition = value;
}

void FsmDebugLogEntry::SetSendTarget(scripting::Ref<FsmSendTarget> value)
{
    sendTarget = std::move(value);
}

void FsmDebugLogEntry::SetFsmVariables(scripting::Ref<FsmVariableSet> value)
{
    fsmVariables = std::move(value);
}

void FsmDebugLogEntry::SetGlobalVariables(scripting::Ref<FsmVariableSet> value)
{
    globalVariables = std::move(value);
}

const std::string& FsmDebugLogEntry::GetDisplayText()
{
    // The text is built once, so the time and text must be final before the first call; later
    // changes to them do not show. The flag is set after formatting, so a time that FormatSeconds
    // rejects leaves nothing cached. An entry added at 12 seconds with the text START reads
    // "00:00:12.000 | START".
    if (!hasDisplayText)
    {
        displayText = FsmClock::FormatSeconds(time) + FsmDebugLog::kTimeSeparator + text;
        hasDisplayText = true;
    }
    return displayText;
}

void FsmDebugLogEntry::LogSender() const
{
    // Both arms of the choice must have one type, hence the explicit string around the constant
    // used when no action sent the event.
    FsmEngineLog(0, FsmDebugLog::kSenderText + FsmStateNode::GetStateLabel(sentByState.Get()) + FsmInstance::kLabelSeparator +
                        (action ? action->GetName() : std::string(FsmDebugLog::kNoneText)));
}

FsmDebugLog::FsmDebugLog(FsmInstance* machine) : entries(FsmDebugLogEntryList::New()), fsm(machine) {}

FsmDebugLog::~FsmDebugLog() = default;

FsmDebugLog* FsmDebugLog::GetLogFor(FsmInstance* machine)
{
    // Searches by machine pointer, so a machine has at most one listed log as long as logs are
    // made through here. The list's reference keeps a new log alive after the local one goes; the
    // caller gets a plain pointer that is good only while something still holds the log.
    if (machine == nullptr)
        return nullptr;
    FsmDebugLogList& logs = DebugLogAll();
    for (int32_t i = 0; i < logs.Count(); ++i)
        if (logs[i]->fsm == machine)
            return logs[i].Get();
    scripting::Ref<FsmDebugLog> log = scripting::MakeRef<FsmDebugLog>(machine);
    logs.Add(log);
    return log.Get();
}

bool FsmDebugLog::GetEchoToConsole() { return DebugLogShared().echoToConsole; }
void FsmDebugLog::SetEchoToConsole(bool value) { DebugLogShared().echoToConsole = value; }
bool FsmDebugLog::GetRecordVariables() { return DebugLogShared().recordVariables; }
void FsmDebugLog::SetRecordVariables(bool value) { DebugLogShared().recordVariables = value; }

void FsmDebugLog::ClearAll()
{
    FsmDebugLogList& logs = DebugLogAll();
    for (int32_t i = 0; i < logs.Count(); ++i)
        logs[i]->Clear();
}

void FsmDebugLog::Clear()
{
    // The entry list is null once Remove has run.
    if (entries)
        entries->Clear();
}

void FsmDebugLog::Remove()
{
    // The class-wide list may hold the last reference to this log. Without this one, taking the
    // log off the list could destroy it before the lines below have run.
    const scripting::Ref<FsmDebugLog> keep(this);
    DebugLogAll().Remove(keep);
    // Emptied before it is let go, so that anyone who still holds the list from GetEntries sees it
    // empty too.
    Clear();
    entries = nullptr;
    fsm = nullptr;
}

// The common end of the logging methods. Time and frame are set here and overwrite what the entry
// had. A null entry, or a log that has been through Remove and has no list, fails in FsmRequire.
void FsmDebugLog::AddEntry(const scripting::Ref<FsmDebugLogEntry>& entry)
{
    const float now = FsmClock::ElapsedRealtime();
    FsmDebugLogEntry& added = FsmRequire(entry.Get());
    added.SetTime(now);
    added.SetFrame(QuarnEngine::Time::get_frameCount());
    FsmDebugLogEntryList& list = FsmRequire(entries.Get());
    list.Add(entry);
    // The 100001st entry triggers the trim and leaves 90001, so the next one comes 10000 entries
    // later. Erasing from the front shifts all that remain, and dropping a block at a time keeps
    // that cost rare.
    if (list.Count() > kMaxEntries)
    {
        std::vector<scripting::Ref<FsmDebugLogEntry>>& items = list.Items();
        items.erase(items.begin(), items.begin() + kTrimCount);
        trimmed = true;
    }
    switch (added.GetKind())
    {
        case FsmLogEntryKind::Warning:
            FsmEngineLog(1, FormatText(added.GetText()));
            break;
        case FsmLogEntryKind::Error:
            FsmEngineLog(2, FormatText(added.GetText()));
            break;
        // Transition entries carry no text, so they are not echoed even when the switch is on.
        case FsmLogEntryKind::Transition:
            break;
        default:
            if (GetEchoToConsole())
                FsmEngineLog(0, FormatText(added.GetText()));
            break;
    }
}

// The level is cast straight to an entry kind, so it should be 0, 1 or 2. A 4, for example, would
// make a transition entry, whose text AddEntry does not print.
void FsmDebugLog::AddLine(int32_t level, const std::string& text)
{
    scripting::Ref<FsmDebugLogEntry> entry = scripting::MakeRef<FsmDebugLogEntry>();
    entry->SetKind(static_cast<FsmLogEntryKind>(level));
    entry->SetState(FsmCallStack::CurrentState());
    entry->SetText(text);
    AddEntry(entry);
}

void FsmDebugLog::AddActionLine(int32_t level, const std::string& text)
{
    FsmAction* action = FsmCallStack::CurrentAction();
    // Without an executing action there is no class name to put before the text, so nothing is
    // recorded and only the engine log hears of it.
    if (action == nullptr)
    {
        FsmEngineLog(2, kNoActionText);
        return;
    }
    scripting::Ref<FsmDebugLogEntry> entry = scripting::MakeRef<FsmDebugLogEntry>();
    entry->SetKind(static_cast<FsmLogEntryKind>(level));
    entry->SetState(FsmCallStack::CurrentState());
    entry->SetAction(action);
    entry->SetText(DebugLogShortName(action) + kActionLineSeparator + text);
    AddEntry(entry);
}

void FsmDebugLog::LogStart(FsmStateNode* state)
{
    scripting::Ref<FsmDebugLogEntry> entry = scripting::MakeRef<FsmDebugLogEntry>();
    entry->SetKind(FsmLogEntryKind::Start);
    entry->SetState(state);
    entry->SetText(kStartText);
    AddEntry(entry);
}

// The entry names no state, as none is passed in or looked up.
void FsmDebugLog::LogStop()
{
    scripting::Ref<FsmDebugLogEntry> entry = scripting::MakeRef<FsmDebugLogEntry>();
    entry->SetKind(FsmLogEntryKind::Stop);
    entry->SetText(kStopText);
    AddEntry(entry);
}

// Shared by enter and exit entries. A null state records nothing.
void FsmDebugLog::AddStateEntry(FsmLogEntryKind kind, const char* prefix, FsmStateNode* state)
{
    if (state == nullptr)
        return;
    scripting::Ref<FsmDebugLogEntry> entry = scripting::MakeRef<FsmDebugLogEntry>();
    entry->SetKind(kind);
    entry->SetState(state);
    entry->SetText(prefix + state->GetName());
    // Only an exit while the application is quitting goes without the variable snapshot; the entry
    // itself is still added.
    const bool skipSnapshot = kind == FsmLogEntryKind::ExitState && PlovanFSM::ApplicationIsQuitting();
    if (GetRecordVariables() && !skipSnapshot)
    {
        FsmInstance& machine = FsmRequire(state->GetFsm());
        // Both the class-wide switch and the machine's own must be on. The sets are built anew for
        // this entry, which costs time and memory at each state change while recording is on.
        if (machine.GetRecordVariables())
        {
            entry->SetFsmVariables(scripting::MakeRef<FsmVariableSet>(machine.GetVariableSet().Get()));
            entry->SetGlobalVariables(scripting::MakeRef<FsmVariableSet>(FsmGlobalsAsset::GetVariableSet()));
        }
    }
    AddEntry(entry);
}

void FsmDebugLog::LogEnterState(FsmStateNode* state)
{
    AddStateEntry(FsmLogEntryKind::EnterState, kEnterText, state);
}

void FsmDebugLog::LogExitState(FsmStateNode* state)
{
    AddStateEntry(FsmLogEntryKind::ExitState, kExitText, state);
}

void FsmDebugLog::LogTransition(FsmStateNode* state, FsmStateLink* transition)
{
    scripting::Ref<FsmDebugLogEntry> entry = scripting::MakeRef<FsmDebugLogEntry>();
    entry->SetKind(FsmLogEntryKind::Transition);
    entry->SetState(state);
    entry->SetTransition(transition);
    AddEntry(entry);
}

// The sender is read from the event data current at this moment, so the call must come while the
// logged event's data is in place; there must be such data, as it is dereferenced unchecked. The
// event is required, while the state is stored as given.
void FsmDebugLog::LogEvent(FsmNamedEvent* event, FsmStateNode* state)
{
    const FsmNamedEvent& logged = FsmRequire(event);
    const FsmEventData& data = *FsmInstance::GetCurrentEventData();
    scripting::Ref<FsmDebugLogEntry> entry = scripting::MakeRef<FsmDebugLogEntry>();
    entry->SetKind(FsmLogEntryKind::Event);
    entry->SetState(state);
    entry->SetSentByState(data.senderState.Get());
    entry->SetAction(data.senderAction.Get());
    entry->SetEvent(event);
    entry->SetText(kEventText + logged.GetName());
    AddEntry(entry);
}

void FsmDebugLog::LogSendEvent(FsmStateNode* state, FsmNamedEvent* event, const FsmSendTarget* target)
{
    // System events are left out, as are calls that lack a state or an event.
    if (state == nullptr || event == nullptr || event->GetIsSystem())
        return;
    scripting::Ref<FsmDebugLogEntry> entry = scripting::MakeRef<FsmDebugLogEntry>();
    entry->SetKind(FsmLogEntryKind::SendEvent);
    entry->SetState(state);
    entry->SetEvent(event);
    entry->SetText(kSendText + event->GetName());
    // The entry gets a target object of its own instead of sharing the caller's.
    entry->SetSendTarget(scripting::MakeRef<FsmSendTarget>(target));
    AddEntry(entry);
}

void FsmDebugLog::LogBreak()
{
    scripting::Ref<FsmDebugLogEntry> entry = scripting::MakeRef<FsmDebugLogEntry>();
    entry->SetKind(FsmLogEntryKind::Break);
    entry->SetState(FsmCallStack::CurrentState());
    entry->SetText(kBreakText + FsmCallStack::CurrentStateName());
    // Written directly, so a break shows in the engine log even with echo off. With echo on,
    // AddEntry prints its own line as well.
    FsmEngineLog(0, kBreakText + FormatText(kBreakConsoleText));
    AddEntry(entry);
}

std::string FsmDebugLog::FormatText(const std::string& text) const
{
    std::string line = FsmInstance::GetLabelOf(fsm);
    // The state is the one executing now, not the one stored in an entry. Outside any state that
    // part is dropped and the line is just label and text.
    if (FsmCallStack::CurrentState() != nullptr)
        line += FsmInstance::kLabelSeparator + FsmCallStack::CurrentStateName();
    return line + FsmInstance::kLabelSeparator + text;
}
} // namespace Quarn::StateMachine

SCRIPT_REGISTER_CLASS(Quarn::StateMachine::FsmLogEntryKind, FsmStoredNames::kStateMachineLibrary.assembly,
                      FsmStoredNames::kStateMachineLibrary.nameSpace, "FsmLogEntryKind")
{
    using Quarn::StateMachine::FsmLogEntryKind;
    // These names are paired with the values by hand, so a new kind needs its own line here to be
    // known to the script runtime.
    c.Item("Info", FsmLogEntryKind::Info);
    c.Item("Warning", FsmLogEntryKind::Warning);
    c.Item("Error", FsmLogEntryKind::Error);
    c.Item("Event", FsmLogEntryKind::Event);
    c.Item("Transition", FsmLogEntryKind::Transition);
    c.Item("ExitState", FsmLogEntryKind::ExitState);
    c.Item("EnterState", FsmLogEntryKind::EnterState);
    c.Item("Break", FsmLogEntryKind::Break);
    c.Item("SendEvent", FsmLogEntryKind::SendEvent);
    c.Item("Start", FsmLogEntryKind::Start);
    c.Item("Stop", FsmLogEntryKind::Stop);
}

// The empty body registers the class by name without describing any fields.
SCRIPT_REGISTER_CLASS(Quarn::StateMachine::FsmDebugLogEntry, FsmStoredNames::kStateMachineLibrary.assembly,
                      FsmStoredNames::kStateMachineLibrary.nameSpace, "FsmDebugLogEntry")
{
}

SCRIPT_REGISTER_CLASS(Quarn::StateMachine::FsmDebugLog, FsmStoredNames::kStateMachineLibrary.assembly,
                      FsmStoredNames::kStateMachineLibrary.nameSpace, "FsmDebugLog")
{
}
