#pragma once

// What a log entry of each log type (kLogTypeError ... kLogTypeException, Log.h) carries as its stack
// texts: nothing (and no source position either: the console prints the entry on one line, its file
// empty and its line 0), or the script stack the message hook takes. Every
// type carries the script stack until set otherwise; the player sets a shipped game's choice at
// start-up. Any thread may read the setting while the main thread changes it. The log applies it to
// every entry it dispatches.
enum StackTraceLogType
{
    kStackTraceLogNone = 0,
    kStackTraceLogScriptOnly = 1,
};
constexpr int kLogTypeCount = 5;
void SetStackTraceLogType(int logType, StackTraceLogType stackTrace);
// kStackTraceLogScriptOnly for a type outside 0 to 4.
StackTraceLogType GetStackTraceLogType(int logType);
