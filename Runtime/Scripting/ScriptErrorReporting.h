#pragma once
#include <cstdint>
#include <exception>
#include <string>

#include "Platform/ScriptRuntime/ScriptObject.h"

namespace System
{
class Exception;
}

// Script stack traces for log entries and the logging of script exceptions, through the managed engine's
// own stack-trace helpers (QuarnEngine.StackTraceUtility).

// What a logged script exception carries.
struct ScriptExceptionRecord
{
    std::string message;
    std::string postprocessedStackTrace;
    std::string stackTrace;
    int errorNumber = 0;
    std::string file;
    int line = -1;
};

// The log's message hook while the script manager is loaded: on the main thread, attached to the script
// runtime, gives every entry the script stack trace (mode bit 0x40000 asks for none; with 0x4000 the
// file and line are not appended).
void ExtractStackTraceLogHook(const std::string& message, std::string& listenerStack, std::string& consoleStack, int errorNumber,
                              std::string& file, int* line, int32_t mode, int instanceID);
// Turns a stack text into the form shown to the log listener; result is left as it was when that fails.
void PostprocessStackTrace(const std::string& stackTrace, std::string& result);
// Fills the record from the exception's message and stack trace.
void ExtractExceptionInfo(std::exception_ptr exception, ScriptExceptionRecord& record);
// Logs a script exception as an error entry of the object with the instance ID (0 for none); a prefix is
// put before the message.
void LogScriptException(std::exception_ptr exception, int32_t instanceID, const std::string& prefix = std::string());
// A heap copy of a caught exception that script code can take as an argument (a native exception
// becomes a System.Exception with its text).
scripting::Ref<System::Exception> ScriptExceptionObject(std::exception_ptr exception);
