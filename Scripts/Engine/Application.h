#pragma once
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/Delegate.h"

namespace QuarnEngine
{
class AsyncOperation;

// Level loading, platform queries, screenshots, frame rate, URLs, and the script log callback.
class Application : public scripting::ScriptObject
{
public:
    // (message, stack trace, type code): 0 error, 1 assertion class, 2 warning, 3 log, 4 exception.
    // The runtime's delegates offer no asynchronous begin/end invocation; nothing calls one.
    using LogCallback = scripting::Delegate<void(std::string, std::string, int32_t)>;
    using NativeLogFunction = void (*)(const char* message, const char* stackTrace, int32_t type);

    // A handler that calls the native function with null-terminated UTF-8 copies of both texts, freed
    // after the call.
    static scripting::Ref<LogCallback> LogCallbackFromNative(NativeLogFunction function);

    // Combines the handler into the main-thread slot and tells the native log that a callback is
    // defined (threaded when the any-thread slot is set).
    static void add_logCallback(const scripting::Ref<LogCallback>& handler);
    // Takes the handler out of the main-thread slot; the native log stays armed.
    static void remove_logCallback(const scripting::Ref<LogCallback>& handler);
    // Called by the native log for each message: the main-thread slot on the main thread, then the
    // any-thread slot on any thread.
    static void CallLogCallback(std::string message, std::string stackTrace, int32_t type, bool invokedOnMainThread);
    static void SetLogCallbackDefined(bool defined, bool threaded);

    static void Quit();
    static int32_t get_loadedLevel();
    static std::string get_loadedLevelName();
    // Null (after the logged reason) for a level that is not in the build settings. A null name
    // loads by index.
    static scripting::Ref<AsyncOperation> LoadLevelAsync(const char* levelName, int32_t index, bool additive, bool mustCompleteNextFrame);
    static void LoadLevel(int32_t index);
    static void LoadLevel(const std::string& name);
    static scripting::Ref<AsyncOperation> LoadLevelAsync(int32_t index);
    static scripting::Ref<AsyncOperation> LoadLevelAsync(const std::string& name);
    static scripting::Ref<AsyncOperation> LoadLevelAdditiveAsync(const std::string& name);
    static void LoadLevelAdditive(int32_t index);
    static void LoadLevelAdditive(const std::string& name);
    static bool get_isLoadingLevel();
    static int32_t get_levelCount();
    static float GetStreamProgressForLevel(const std::string& levelName);
    static float GetStreamProgressForLevelByName(const std::string& levelName);
    static bool CanStreamedLevelBeLoaded(const std::string& levelName);
    static bool CanStreamedLevelBeLoadedByName(const std::string& levelName);
    static bool get_isPlaying();
    static bool get_isEditor();
    // 8 on this player.
    static int32_t get_platform();
    // True for the handheld platform codes 8, 11 and 18 to 23.
    static bool get_isMobilePlatform();
    static void CaptureScreenshot(const std::string& fileName, int32_t superSize);
    static void CaptureScreenshot(const std::string& fileName);
    static void set_runInBackground(bool run);
    static std::string get_quarnVersion();
    static std::string get_cloudProjectId();
    static void OpenURL(const std::string& url);
    static void set_targetFrameRate(int32_t rate);
    static int32_t get_systemLanguage();
    // 0 not reachable, 1 over the carrier's data network, 2 over a local network.
    static int32_t get_internetReachability();

    // The two handler slots; they live for the whole run.
    static scripting::Ref<LogCallback> s_LogCallbackHandler;
    static scripting::Ref<LogCallback> s_LogCallbackHandlerThreaded;
};
} // namespace QuarnEngine
