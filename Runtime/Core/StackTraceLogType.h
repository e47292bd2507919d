#pragma once

// Whether a log entry of each log type (kLogTypeError ... kLogTypeException, Log.h) gets the script
// stack trace: none, or the script stack the message hook takes (for a script exception, the stack it
// was thrown with). Every type gets it until set otherwise; the player sets a shipped game's choice at
// start-up. Any thread may read the setting while the main thread changes it. Only the taking of the
// script stack reads it: an entry keeps its file, its line and its printed form whatever it says.
enum StackTraceLogType
{
    kStackTraceLogNone = 0,
    kStackTraceLogScriptOnly = 1,
};
constexpr int kLogTypeCount = 5;
void SetStackTraceLogType(int logType, StackTraceLogType stackTrace);
// kStackTraceLogScriptOnly for a type outside 0 to 4.
StackTraceLogType GetStackTraceLogType(int logType);
