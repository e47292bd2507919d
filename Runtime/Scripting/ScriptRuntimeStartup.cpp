#include "Runtime/Scripting/ScriptRuntimeStartup.h"

#include <string>
#include <vector>

#include "Platform/ScriptRuntime/ScriptRuntime.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Scripting/ScriptingWrapper.h"

bool StartScriptRuntime(const char* configFolder, const char* dataFolder, int argumentCount, const char* const* arguments,
                        void (*registerInternalCalls)())
{
    if (registerInternalCalls != nullptr)
        registerInternalCalls();
    scripting::SetUnhandledExceptionPolicy(0);
    std::vector<std::string> commandLine;
    for (int i = 0; i < argumentCount && arguments != nullptr; ++i)
        commandLine.emplace_back(arguments[i] != nullptr ? arguments[i] : "");
    scripting::SetScriptCommandLine(commandLine);
    scripting::SetScriptConfigFolder(configFolder != nullptr ? configFolder : "");
    scripting::SetScriptDataFolder(dataFolder != nullptr ? dataFolder : "");
    if (scripting::InitializeScriptRuntime() == nullptr)
        return false;
    InstallScriptingWrapperHooks();
    return true;
}

void ShutdownScriptRuntime()
{
    SetLogMessageHook(nullptr);
    RemoveScriptingWrapperHooks();
    scripting::ShutdownScriptRuntime();
}
