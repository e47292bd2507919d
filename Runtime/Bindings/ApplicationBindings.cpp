// Native implementations of QuarnEngine.Application, QuarnEngine.Debug and QuarnEngine.PlayerPrefs.
// Most members forward to the manager or platform service that owns the state; the log levels and the
// log callback carry decisions of their own.
#include "Runtime/Bindings/ApplicationBindings.h"

#include <algorithm>
#include <exception>

#include "Platform/Defaults/PlayerPrefs.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/ScriptRuntime.h"
#include "Platform/Shell/PlatformQueries.h"
#include "Platform/Shell/SystemInfo.h"
#include "Platform/Shell/TargetFrameRate.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Bindings/BindingRegistration.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/PlayEnvironment.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Player/AsyncOperationHandles.h"
#include "Runtime/Player/BuildSettings.h"
#include "Runtime/Player/LevelLoading.h"
#include "Runtime/Player/LoadSceneOperation.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/Screenshot.h"
#include "Runtime/PlayerLifecycle/PlayerPause.h"
#include "Runtime/Scripting/BindingFrame.h"
#include "Runtime/Scripting/ScriptErrorReporting.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Web/WWW.h"

using namespace application_bindings;

namespace
{

std::string ApplicationText(const char* text) { return text != nullptr ? std::string(text) : std::string(); }

void Application_Quit()
{
    if (InputManager* input = GetInputManager())
        input->SetShouldQuit(true);
}

int32_t Application_GetLoadedLevel() { return GetLoadedLevelIndex(); }
std::string Application_GetLoadedLevelName() { return GetLoadedLevelName(); }

scripting::Ref<scripting::ScriptObject> Application_LoadLevelAsync(const char* levelName, int32_t index, bool additive,
                                                                   bool mustCompleteNextFrame)
{
    std::string levelPath;
    std::string sharedAssetsPath;
    int32_t resolvedIndex = -1;
    // An unknown level is reported by the resolution.
    if (!ResolveLevelLoad(ApplicationText(levelName), index, levelPath, sharedAssetsPath, resolvedIndex))
        return nullptr;
    LoadSceneOperation* operation = CreateLoadSceneOperation(levelPath, sharedAssetsPath, resolvedIndex,
                                                             additive ? kLoadAdditiveScene : kLoadSingleScene, mustCompleteNextFrame);
    ScriptingManager* manager = GetScriptingManager();
    return WrapAsyncOperation(operation, manager != nullptr ? manager->GetCommonClasses().asyncOperation : nullptr);
}

bool Application_GetIsLoadingLevel() { return IsLoadingLevel(); }
int32_t Application_GetLevelCount() { return GetLevelCount(); }

bool Application_CanStreamedLevelBeLoadedByName(const char* levelName)
{
    const std::string name = ApplicationText(levelName);
    const BuildSettings* settings = GetBuildSettings();
    if (settings != nullptr && settings->GetSceneIndex(name) >= 0)
        return true;
    return IsStreamedSceneAvailable(name);
}

float Application_GetStreamProgressForLevelByName(const char*) { return 1.0f; }
bool Application_GetIsPlaying() { return IsInPlayMode(); }
bool Application_GetIsEditor() { return GetPlayEnvironment().isEditor; }
int32_t Application_GetPlatform() { return GetPlayEnvironment().platform; }

// The name is checked and joined under the documents folder by the request itself.
void Application_CaptureScreenshot(const char* fileName, int32_t superSize) { RequestScreenshot(ApplicationText(fileName), superSize); }

// Turning it on resumes a paused player.
void Application_SetRunInBackground(bool run) { SetRunInBackground(run); }

std::string Application_GetQuarnVersion() { return kQuarnVersionText; }

std::string Application_GetCloudProjectId()
{
    const PlayerSettings* settings = GetPlayerSettings();
    return settings != nullptr ? settings->cloudProjectId : std::string();
}

void Application_OpenURL(const char* url) { OpenURLWithSharedApplication(url != nullptr ? url : ""); }
void Application_SetTargetFrameRate(int32_t rate) { SetTargetFrameRate(rate); }
int32_t Application_GetSystemLanguage() { return GetSystemLanguage(); }
int32_t Application_GetInternetReachability() { return GetInternetReachability(); }

// Hands every log entry it hears to the script side's dispatcher while the script side is up.
void ApplicationLogCallbackHook(const std::string& message, const std::string& stackTrace, int logType)
{
    ScriptingManager* manager = GetScriptingManager();
    if (manager == nullptr || scripting::GetScriptDomain() == nullptr)
        return;
    const scripting::ScriptMethod* dispatcher = manager->GetCommonClasses().callLogCallback;
    if (dispatcher == nullptr)
        return;
    ScriptingInvocation invocation(dispatcher);
    invocation.Arguments().PushString(message);
    invocation.Arguments().PushString(stackTrace);
    invocation.Arguments().PushInt(logType);
    invocation.Arguments().PushBool(IsMainThread());
    // An exception of the script's handler is logged by the invocation, which the central log keeps from
    // coming back here.
    invocation.Invoke();
}

void Application_SetLogCallbackDefined(bool defined, bool threaded)
{
    if (defined)
        SetLogListener(&ApplicationLogCallbackHook, threaded);
    else
        SetLogListener(nullptr);
}

void Debug_DrawLine(const void*, const void*, const void*, float, bool) {}

int32_t ScriptLogMode(int32_t level)
{
    switch (level)
    {
        case 0: return 0x4400;
        case 1: return 0x4200;
        case 2: return 0x4100;
        default: return 0x204000; // an assertion
    }
}

void Debug_InternalLog(int32_t level, const char* message, scripting::ScriptObject* context)
{
    ReportMessage(message != nullptr ? message : "", 0, kScriptLogSourceName, kScriptLogLine, ScriptLogMode(level),
                  GetWrapperInstanceID(context));
}

void Debug_InternalLogException(System::Exception* exception, scripting::ScriptObject* context)
{
    if (exception == nullptr)
        return;
    std::exception_ptr thrown;
    try
    {
        exception->Throw();
    }
    catch (...)
    {
        thrown = std::current_exception();
    }
    LogScriptException(thrown, GetWrapperInstanceID(context));
}

bool Debug_GetIsDebugBuild()
{
    const BuildSettings* settings = GetBuildSettings();
    return settings != nullptr && settings->isDebugBuild;
}

bool PlayerPrefs_TrySetInt(const char* key, int32_t value) { return PrefsSetInt(ApplicationText(key), value); }
bool PlayerPrefs_TrySetFloat(const char* key, float value) { return PrefsSetFloat(ApplicationText(key), value); }
bool PlayerPrefs_TrySetString(const char* key, const char* value) { return PrefsSetString(ApplicationText(key), ApplicationText(value)); }
int32_t PlayerPrefs_GetInt(const char* key, int32_t defaultValue) { return PrefsGetInt(ApplicationText(key), defaultValue); }
float PlayerPrefs_GetFloat(const char* key, float defaultValue) { return PrefsGetFloat(ApplicationText(key), defaultValue); }
std::string PlayerPrefs_GetString(const char* key, const char* defaultValue)
{
    return PrefsGetString(ApplicationText(key), ApplicationText(defaultValue));
}
bool PlayerPrefs_HasKey(const char* key) { return PrefsHasKey(ApplicationText(key)); }
void PlayerPrefs_DeleteKey(const char* key) { PrefsDeleteKey(ApplicationText(key)); }
void PlayerPrefs_DeleteAll() { PrefsDeleteAll(); }
void PlayerPrefs_Save() { PrefsFlush(); }
} // namespace

QUARN_INTERNAL_CALLS_OF(QuarnEngine_Application)
{
    RegisterBinding<ApplicationAction>("QuarnEngine.Application::Quit", &Application_Quit);
    RegisterBinding<ApplicationGetInt>("QuarnEngine.Application::get_loadedLevel", &Application_GetLoadedLevel);
    RegisterBinding<ApplicationGetString>("QuarnEngine.Application::get_loadedLevelName", &Application_GetLoadedLevelName);
    RegisterBinding<ApplicationLoadLevelAsync>("QuarnEngine.Application::LoadLevelAsync", &Application_LoadLevelAsync);
    RegisterBinding<ApplicationGetBool>("QuarnEngine.Application::get_isLoadingLevel", &Application_GetIsLoadingLevel);
    RegisterBinding<ApplicationGetInt>("QuarnEngine.Application::get_levelCount", &Application_GetLevelCount);
    RegisterBinding<ApplicationStringToFloat>("QuarnEngine.Application::GetStreamProgressForLevelByName",
                                              &Application_GetStreamProgressForLevelByName);
    RegisterBinding<ApplicationStringToBool>("QuarnEngine.Application::CanStreamedLevelBeLoadedByName",
                                             &Application_CanStreamedLevelBeLoadedByName);
    RegisterBinding<ApplicationGetBool>("QuarnEngine.Application::get_isPlaying", &Application_GetIsPlaying);
    RegisterBinding<ApplicationGetBool>("QuarnEngine.Application::get_isEditor", &Application_GetIsEditor);
    RegisterBinding<ApplicationGetInt>("QuarnEngine.Application::get_platform", &Application_GetPlatform);
    RegisterBinding<ApplicationCaptureScreenshot>("QuarnEngine.Application::CaptureScreenshot", &Application_CaptureScreenshot);
    RegisterBinding<ApplicationSetBool>("QuarnEngine.Application::set_runInBackground", &Application_SetRunInBackground);
    RegisterBinding<ApplicationGetString>("QuarnEngine.Application::get_quarnVersion", &Application_GetQuarnVersion);
    RegisterBinding<ApplicationGetString>("QuarnEngine.Application::get_cloudProjectId", &Application_GetCloudProjectId);
    RegisterBinding<ApplicationTakeString>("QuarnEngine.Application::OpenURL", &Application_OpenURL);
    RegisterBinding<ApplicationSetInt>("QuarnEngine.Application::set_targetFrameRate", &Application_SetTargetFrameRate);
    RegisterBinding<ApplicationGetInt>("QuarnEngine.Application::get_systemLanguage", &Application_GetSystemLanguage);
    RegisterBinding<ApplicationSetLogCallbackDefined>("QuarnEngine.Application::SetLogCallbackDefined", &Application_SetLogCallbackDefined);
    RegisterBinding<ApplicationGetInt>("QuarnEngine.Application::get_internetReachability", &Application_GetInternetReachability);
}

QUARN_INTERNAL_CALLS_OF(QuarnEngine_Debug)
{
    RegisterBinding<DebugDrawLine>("QuarnEngine.Debug::INTERNAL_CALL_DrawLine", &Debug_DrawLine);
    RegisterBinding<DebugLog>("QuarnEngine.Debug::Internal_Log", &Debug_InternalLog);
    RegisterBinding<DebugLogException>("QuarnEngine.Debug::Internal_LogException", &Debug_InternalLogException);
    RegisterBinding<ApplicationGetBool>("QuarnEngine.Debug::get_isDebugBuild", &Debug_GetIsDebugBuild);
}

QUARN_INTERNAL_CALLS_OF(QuarnEngine_PlayerPrefs)
{
    RegisterBinding<PrefsTrySetInt>("QuarnEngine.PlayerPrefs::TrySetInt", &PlayerPrefs_TrySetInt);
    RegisterBinding<PrefsTrySetFloat>("QuarnEngine.PlayerPrefs::TrySetFloat", &PlayerPrefs_TrySetFloat);
    RegisterBinding<PrefsTrySetString>("QuarnEngine.PlayerPrefs::TrySetSetString", &PlayerPrefs_TrySetString);
    RegisterBinding<PrefsGetIntValue>("QuarnEngine.PlayerPrefs::GetInt", &PlayerPrefs_GetInt);
    RegisterBinding<PrefsGetFloatValue>("QuarnEngine.PlayerPrefs::GetFloat", &PlayerPrefs_GetFloat);
    RegisterBinding<PrefsGetStringValue>("QuarnEngine.PlayerPrefs::GetString", &PlayerPrefs_GetString);
    RegisterBinding<PrefsKeyQuery>("QuarnEngine.PlayerPrefs::HasKey", &PlayerPrefs_HasKey);
    RegisterBinding<PrefsKeyAction>("QuarnEngine.PlayerPrefs::DeleteKey", &PlayerPrefs_DeleteKey);
    RegisterBinding<PrefsAction>("QuarnEngine.PlayerPrefs::DeleteAll", &PlayerPrefs_DeleteAll);
    RegisterBinding<PrefsAction>("QuarnEngine.PlayerPrefs::Save", &PlayerPrefs_Save);
}
