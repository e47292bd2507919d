#include "Runtime/Scripting/ScriptErrorReporting.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/ScriptClass.h"
#include "Platform/ScriptRuntime/ScriptRuntime.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/StackTraceLogType.h"
#include "Runtime/Scripting/ScriptManager.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Threads/Thread.h"

namespace
{
constexpr int32_t kLogModeNoStackTrace = 0x40000;
constexpr int32_t kLogModeScriptException = 0x20104;
constexpr const char* kProjectFolderPlaceholder = "/QuarnProject/";
constexpr const char* kFileNotAvailable = "<file not available>";

// Script code that logs while the hook asks for its stack trace must not re-enter the hook.
thread_local bool t_InStackTraceHook = false;

bool g_ProjectFolderSet = false;

} // namespace

scripting::Ref<System::Exception> ScriptExceptionObject(std::exception_ptr exception)
{
    try
    {
        std::rethrow_exception(exception);
    }
    catch (const System::Exception& scriptException)
    {
        return scriptException.Clone();
    }
    catch (const std::exception& nativeException)
    {
        return scripting::MakeRef<System::Exception>(nativeException.what());
    }
    catch (...)
    {
        return scripting::MakeRef<System::Exception>("An exception of an unknown type was thrown.");
    }
}

namespace
{
scripting::Ref<System::Exception> ExceptionObject(std::exception_ptr exception) { return ScriptExceptionObject(exception); }

std::string TextOf(const scripting::Value& value)
{
    return value.GetKind() == scripting::ValueKind::String ? value.GetString() : std::string();
}

void FillFromDescription(std::exception_ptr exception, ScriptExceptionRecord& record)
{
    scripting::ExceptionInfo info = scripting::DescribeException(exception);
    record.message = info.message.empty() ? info.className : info.className + ": " + info.message;
    record.stackTrace = info.stackTrace;
    record.postprocessedStackTrace = info.stackTrace;
}
}

void PostprocessStackTrace(const std::string& stackTrace, std::string& result)
{
    ScriptingManager* manager = GetScriptingManager();
    if (manager == nullptr)
        return;
    const CommonScriptingClasses& common = manager->GetCommonClasses();
    if (!g_ProjectFolderSet && common.setProjectFolder != nullptr)
    {
        g_ProjectFolderSet = true;
        ScriptingInvocation setFolder(common.setProjectFolder);
        setFolder.Arguments().PushString(kProjectFolderPlaceholder);
        setFolder.Invoke();
    }
    if (common.postprocessStacktrace == nullptr)
        return;
    scripting::Value arguments[] = {scripting::Value(stackTrace), scripting::Value(true)};
    std::exception_ptr exception;
    scripting::Value processed = common.postprocessStacktrace->TryInvoke(nullptr, arguments, 2, exception);
    if (exception)
    {
        LogPrintf("Failed to postprocess stacktrace\n");
        return;
    }
    result = TextOf(processed);
}

void ExtractStackTraceLogHook(const std::string&, std::string& listenerStack, std::string& consoleStack, int, std::string& file,
                              int* line, int32_t mode, int)
{
    if (t_InStackTraceHook || !IsMainThread() || !scripting::IsScriptThreadAttached() || (mode & kLogModeNoStackTrace) != 0 ||
        GetStackTraceLogType(LogTypeForMode(mode)) == kStackTraceLogNone)
        return;
    const scripting::ScriptClass* utility = FindClassInAssemblies("QuarnEngine.dll", "QuarnEngine", "StackTraceUtility");
    const scripting::ScriptMethod* extract = FindMethod(utility, "ExtractStackTrace", 0, scripting::kFindMethodNoInstance);
    if (extract == nullptr)
        return;

    t_InStackTraceHook = true;
    std::exception_ptr exception;
    scripting::Value returned = extract->TryInvoke(nullptr, nullptr, 0, exception);
    if (exception)
    {
        t_InStackTraceHook = false;
        LogPrintf("Could not extract the script stack trace from the log message.\n");
        return;
    }
    // The entry's stack text becomes the script stack, also when that is empty: a native stack the
    // entry came with says nothing about the script code that logged.
    std::string stack = TextOf(returned);
    if (!stack.empty() && (mode & kLogModeScript) == 0)
        stack = FormatToString("%s\n[%s line %d]", stack.c_str(), file.c_str(), line != nullptr ? *line : 0);
    consoleStack = stack;
    // The listener's form changes only to the post-processed script stack; a failed post-processing
    // leaves it as the entry had it.
    if (!stack.empty())
        PostprocessStackTrace(stack, listenerStack);
    t_InStackTraceHook = false;
}

void ExtractExceptionInfo(std::exception_ptr exception, ScriptExceptionRecord& record)
{
    record = ScriptExceptionRecord();
    record.file = kFileNotAvailable;
    ScriptingManager* manager = GetScriptingManager();
    const scripting::ScriptMethod* extract = manager != nullptr ? manager->GetCommonClasses().extractStringFromExceptionInternal : nullptr;
    if (extract == nullptr)
    {
        // Without the engine's helper there is nothing to ask; an empty record would log the exception
        // as a blank entry and lose its message, so the runtime's own description is logged.
        FillFromDescription(exception, record);
        return;
    }

    scripting::Value arguments[] = {scripting::Value(ExceptionObject(exception)), scripting::Value(std::string()),
                                    scripting::Value(std::string())};
    std::exception_ptr thrown;
    extract->TryInvoke(nullptr, arguments, 3, thrown);
    if (thrown)
    {
        ErrorString("Couldn't extract exception string from exception (another exception of class '" +
                    scripting::DescribeException(thrown).className + "' was thrown while processing the stack trace)");
        // Stopping with the record empty would log the original exception as a blank entry and lose its
        // message and stack; the runtime's own description of it is logged after the report.
        FillFromDescription(exception, record);
        return;
    }
    record.message = TextOf(arguments[1]);
    record.stackTrace = TextOf(arguments[2]);
    PostprocessStackTrace(record.stackTrace, record.postprocessedStackTrace);
}

void LogScriptException(std::exception_ptr exception, int32_t instanceID, const std::string& prefix)
{
    if (!exception)
        return;
    ScriptExceptionRecord record;
    ExtractExceptionInfo(exception, record);
    if (!prefix.empty())
        record.message = prefix + record.message;
    // Exceptions set to carry no script stack trace are told with empty stack texts, in the same form.
    if (GetStackTraceLogType(LogTypeForMode(kLogModeScriptException)) == kStackTraceLogNone)
        record.stackTrace = record.postprocessedStackTrace = std::string();
    FormatAndDispatchLog(record.message.c_str(), record.postprocessedStackTrace.c_str(), record.stackTrace.c_str(), record.errorNumber,
                         record.file.c_str(), record.line, kLogModeScriptException, instanceID);
}
