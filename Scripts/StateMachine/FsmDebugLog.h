#pragma once
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/List.h"
#include "Platform/ScriptRuntime/ScriptObject.h"

namespace Quarn::StateMachine
{
class FsmAction;
class FsmInstance;
class FsmNamedEvent;
class FsmSendTarget;
class FsmStateLink;
class FsmStateNode;
class FsmVariableSet;

// What a debug-log entry records. The first three double as the levels of plain lines.
enum class FsmLogEntryKind : int32_t
{
    Info = 0,
    Warning = 1,
    Error = 2,
    Event = 3,
    Transition = 4,
    ExitState = 5,
    EnterState = 6,
    Break = 7,
    SendEvent = 8,
    Start = 9,
    Stop = 10,
};

// One entry: when it was added (realtime and frame), what it is about, and its text.
class FsmDebugLogEntry final : public scripting::ScriptObject
{
public:
    FsmDebugLogEntry() = default;
    ~FsmDebugLogEntry() override;

    // "<clock time> | <text>", formatted on the first call and kept.
    const std::string& GetDisplayText();
    // One info line naming the sender state and action.
    void LogSender() const;

    FsmLogEntryKind GetKind() const { return kind; }
    void SetKind(FsmLogEntryKind value) { kind = value; }
    FsmStateNode* GetState() const { return state.Get(); }
    void SetState(FsmStateNode* value);
    FsmStateNode* GetSentByState() const { return sentByState.Get(); }
    void SetSentByState(FsmStateNode* value);
    FsmAction* GetAction() const { return action.Get(); }
    void SetAction(FsmAction* value);
    FsmNamedEvent* GetEvent() const { return event.Get(); }
    void SetEvent(FsmNamedEvent* value);
    FsmStateLink* GetTransition() const { return transition.Get(); }
    void SetTransition(FsmStateLink* value);
    FsmSendTarget* GetSendTarget() const { return sendTarget.Get(); }
    void SetSendTarget(scripting::Ref<FsmSendTarget> value);
    float GetTime() const { return time; }
    void SetTime(float value) { time = value; }
    const std::string& GetText() const { return text; }
    void SetText(std::string value) { text = std::move(value); }
    const std::string& GetText2() const { return text2; }
    void SetText2(std::string value) { text2 = std::move(value); }
    int32_t GetFrame() const { return frame; }
    void SetFrame(int32_t value) { frame = value; }
    FsmVariableSet* GetFsmVariables() const { return fsmVariables.Get(); }
    void SetFsmVariables(scripting::Ref<FsmVariableSet> value);
    FsmVariableSet* GetGlobalVariables() const { return globalVariables.Get(); }
    void SetGlobalVariables(scripting::Ref<FsmVariableSet> value);

private:
    std::string displayText;
    bool hasDisplayText = false;
    FsmLogEntryKind kind = FsmLogEntryKind::Info;
    scripting::Ref<FsmStateNode> state;
    scripting::Ref<FsmStateNode> sentByState;
    scripting::Ref<FsmAction> action;
    scripting::Ref<FsmNamedEvent> event;
    scripting::Ref<FsmStateLink> transition;
    scripting::Ref<FsmSendTarget> sendTarget;
    float time = 0.0f;
    std::string text;
    std::string text2;
    int32_t frame = 0;
    scripting::Ref<FsmVariableSet> fsmVariables;
    scripting::Ref<FsmVariableSet> globalVariables;
};

using FsmDebugLogEntryList = scripting::List<scripting::Ref<FsmDebugLogEntry>>;
class FsmDebugLog;
using FsmDebugLogList = scripting::List<scripting::Ref<FsmDebugLog>>;

// A machine's record of what it did and what its actions wrote. Warnings and errors added here also
// reach the engine log (whatever the logging switch says); other entries only when echoToConsole is
// on. A log holds at most kMaxEntries: the entry past that drops the oldest kTrimCount. Main thread.
class FsmDebugLog final : public scripting::ScriptObject
{
public:
    static constexpr int32_t kMaxEntries = 100000;
    static constexpr int32_t kTrimCount = 10000;

    explicit FsmDebugLog(FsmInstance* machine);
    ~FsmDebugLog() override;

    // The machine's log from the class-wide list, made and listed on first request; null for null.
    static FsmDebugLog* GetLogFor(FsmInstance* machine);
    // Inline: every switch asks several times, and the answer is almost always no.
    static bool GetLoggingEnabled() { return s_LoggingEnabled; }
    static void SetLoggingEnabled(bool value) { s_LoggingEnabled = value; }
    static bool GetEchoToConsole();
    static void SetEchoToConsole(bool value);
    static bool GetRecordVariables();
    static void SetRecordVariables(bool value);
    static void ClearAll();

    FsmInstance* GetFsm() const { return fsm; }
    void SetFsm(FsmInstance* machine) { fsm = machine; }
    const scripting::Ref<FsmDebugLogEntryList>& GetEntries() const { return entries; }
    bool GetTrimmed() const { return trimmed; }
    void SetTrimmed(bool value) { trimmed = value; }

    void Clear();
    // Off the class-wide list, cleared and detached from its machine.
    void Remove();

    void AddEntry(const scripting::Ref<FsmDebugLogEntry>& entry);
    void AddLine(int32_t level, const std::string& text);
    void AddInfo(const std::string& text) { AddLine(0, text); }
    void AddWarning(const std::string& text) { AddLine(1, text); }
    void AddError(const std::string& text) { AddLine(2, text); }
    // A line of the executing action, "<short class name>: <text>"; without one, an engine error.
    void AddActionLine(int32_t level, const std::string& text);
    void LogStart(FsmStateNode* state);
    void LogStop();
    void LogEnterState(FsmStateNode* state);
    void LogExitState(FsmStateNode* state);
    void LogTransition(FsmStateNode* state, FsmStateLink* transition);
    void LogEvent(FsmNamedEvent* event, FsmStateNode* state);
    void LogSendEvent(FsmStateNode* state, FsmNamedEvent* event, const FsmSendTarget* target);
    void LogBreak();
    // "<machine label> : <executing state> : <text>".
    std::string FormatText(const std::string& text) const;

    static constexpr const char* kStartText = "START";
    static constexpr const char* kStopText = "STOP";
    static constexpr const char* kEnterText = "ENTER: ";
    static constexpr const char* kExitText = "EXIT: ";
    static constexpr const char* kEventText = "EVENT: ";
    static constexpr const char* kSendText = "SEND EVENT: ";
    static constexpr const char* kBreakText = "BREAK: ";
    static constexpr const char* kBreakConsoleText = "Breakpoint";
    static constexpr const char* kNoActionText = "No executing action to log for";
    static constexpr const char* kShortNameSeparator = ".";
    static constexpr const char* kActionLineSeparator = ": ";
    static constexpr const char* kTimeSeparator = " | ";
    static constexpr const char* kNoneText = "[none]";
    static constexpr const char* kSenderText = "Sent by: ";

private:
    void AddStateEntry(FsmLogEntryKind kind, const char* prefix, FsmStateNode* state);

    scripting::Ref<FsmDebugLogEntryList> entries;
    // Non-owning.
    FsmInstance* fsm = nullptr;
    bool trimmed = false;
    static inline bool s_LoggingEnabled = true;
};
} // namespace Quarn::StateMachine
