/*
 * Gives scripts a static Application class whose methods mostly forward to native bindings. Calls
 * go down through one table of wrapper slots, each tied to a native signature. Log messages come
 * the other way: the native side calls CallLogCallback, which hands them to the handlers held in
 * two static references. The level loading methods differ only in the arguments they pass to the
 * four-argument LoadLevelAsync. The registration block at the end sets which of these methods
 * scripts see, under which name and with which visibility.
 */
#include "Scripts/Engine/Application.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/Bindings/ApplicationBindings.h"
#include "Scripts/Engine/AsyncOperation.h"
#include "Scripts/Engine/Internal/WrapperSlot.h"

namespace QuarnEngine
{
namespace
{
using namespace application_bindings;

// Each slot pairs a binding type, which fixes the C++ arguments and result, with the signature
// text that names the native call. The compiler cannot compare the two, so a change to one needs
// the same change in the other. The text uses script type names: a const char* argument appears as
// System.String, an int32_t as System.Int32.
struct ApplicationWrapperSlots
{
    detail::WrapperSlot<ApplicationSetLogCallbackDefined> setLogCallbackDefined{
        "QuarnEngine.Application::SetLogCallbackDefined(System.Boolean,System.Boolean)"};
    detail::WrapperSlot<ApplicationAction> quit{"QuarnEngine.Application::Quit()"};
    detail::WrapperSlot<ApplicationGetInt> getLoadedLevel{"QuarnEngine.Application::get_loadedLevel()"};
    detail::WrapperSlot<ApplicationGetString> getLoadedLevelName{"QuarnEngine.Application::get_loadedLevelName()"};
    // The one slot behind all level loading in this class, by name or index, additive or not.
    detail::WrapperSlot<ApplicationLoadLevelAsync> loadLevelAsync{
        "QuarnEngine.Application::LoadLevelAsync(System.String,System.Int32,System.Boolean,System.Boolean)"};
    detail::WrapperSlot<ApplicationGetBool> getIsLoadingLevel{"QuarnEngine.Application::get_isLoadingLevel()"};
    detail::WrapperSlot<ApplicationGetInt> getLevelCount{"QuarnEngine.Application::get_levelCount()"};
    detail::WrapperSlot<ApplicationStringToFloat> getStreamProgress{
        "QuarnEngine.Application::GetStreamProgressForLevelByName(System.String)"};
    detail::WrapperSlot<ApplicationStringToBool> canStreamedLevelBeLoaded{
        "QuarnEngine.Application::CanStreamedLevelBeLoadedByName(System.String)"};
    detail::WrapperSlot<ApplicationGetBool> getIsPlaying{"QuarnEngine.Application::get_isPlaying()"};
    detail::WrapperSlot<ApplicationGetBool> getIsEditor{"QuarnEngine.Application::get_isEditor()"};
    detail::WrapperSlot<ApplicationGetInt> getPlatform{"QuarnEngine.Application::get_platform()"};
    detail::WrapperSlot<ApplicationCaptureScreenshot> captureScreenshot{
        "QuarnEngine.Application::CaptureScreenshot(System.String,System.Int32)"};
    detail::WrapperSlot<ApplicationSetBool> setRunInBackground{"QuarnEngine.Application::set_runInBackground(System.Boolean)"};
    detail::WrapperSlot<ApplicationGetString> getQuarnVersion{"QuarnEngine.Application::get_quarnVersion()"};
    detail::WrapperSlot<ApplicationGetString> getCloudProjectId{"QuarnEngine.Application::get_cloudProjectId()"};
    detail::WrapperSlot<ApplicationTakeString> openURL{"QuarnEngine.Application::OpenURL(System.String)"};
    detail::WrapperSlot<ApplicationSetInt> setTargetFrameRate{"QuarnEngine.Application::set_targetFrameRate(System.Int32)"};
    detail::WrapperSlot<ApplicationGetInt> getSystemLanguage{"QuarnEngine.Application::get_systemLanguage()"};
    detail::WrapperSlot<ApplicationGetInt> getInternetReachability{"QuarnEngine.Application::get_internetReachability()"};
};
// Shared by the methods below. In a call such as quit()() the first pair of parentheses gets the
// function out of the slot and the second calls it.
ApplicationWrapperSlots g_ApplicationSlots;

// The form of the four-argument LoadLevelAsync that is registered for scripts. It takes its text
// as a std::string parameter, which lives until the call returns and so keeps the pointer from
// c_str() valid throughout.
scripting::Ref<AsyncOperation> ApplicationLevelLoadByName(std::string levelName, int32_t index, bool additive, bool mustCompleteNextFrame)
{
    return Application::LoadLevelAsync(levelName.c_str(), index, additive, mustCompleteNextFrame);
}
} // namespace

// Both references start out null, which add_logCallback and CallLogCallback read as no handler.
scripting::Ref<Application::LogCallback> Application::s_LogCallbackHandler;
scripting::Ref<Application::LogCallback> Application::s_LogCallbackHandlerThreaded;

scripting::Ref<Application::LogCallback> Application::LogCallbackFromNative(NativeLogFunction function)
{
    // The function pointer is captured by value, so the delegate depends on nothing in the
    // caller's scope. The pointer is called without a null test, so it must point to a function.
    return LogCallback::FromFunction([function](std::string message, std::string stackTrace, int32_t type) {
        // Copies the callee may keep a pointer into only for the length of the call.
        const std::string messageCopy = message;
        const std::string stackCopy = stackTrace;
        function(messageCopy.c_str(), stackCopy.c_str(), type);
    });
}

void Application::add_logCallback(const scripting::Ref<LogCallback>& handler)
{
    // Combine returns the joined delegate, so its result has to be stored back; on the first add
    // the left side is still null.
    s_LogCallbackHandler = LogCallback::Combine(s_LogCallbackHandler, handler);
    // Comes after the handler is stored, so the native log is told of a callback only once there
    // is one to call. It runs on each add and recomputes the second flag: with the threaded
    // reference null, the native side gets (true, false).
    SetLogCallbackDefined(true, static_cast<bool>(s_LogCallbackHandlerThreaded));
}

void Application::remove_logCallback(const scripting::Ref<LogCallback>& handler)
{
    // If this leaves the reference null, CallLogCallback skips it, so messages the native log goes
    // on sending do no harm to the main-thread path.
    s_LogCallbackHandler = LogCallback::Remove(s_LogCallbackHandler, handler);
}

// A message from the main thread can reach both handlers, the main-thread one first; a message
// from another thread reaches only the threaded one. The texts are passed on without being moved
// from, because the second handler still needs them after the first has run.
void Application::CallLogCallback(std::string message, std::string stackTrace, int32_t type, bool invokedOnMainThread)
{
    if (invokedOnMainThread)
    {
        // Held for the call: a handler may remove itself.
        if (scripting::Ref<LogCallback> handler = s_LogCallbackHandler)
            handler->Invoke(message, stackTrace, type);
    }
    // Stands outside the thread test on purpose, as this handler takes messages from the main
    // thread too. The local reference keeps the delegate alive even if the handler clears the
    // static one during the call.
    if (scripting::Ref<LogCallback> threaded = s_LogCallbackHandlerThreaded)
        threaded->Invoke(message, stackTrace, type);
}

// Keeps no copy of either flag; add_logCallback works them out afresh before each call.
void Application::SetLogCallbackDefined(bool defined, bool threaded)
{
    g_ApplicationSlots.setLogCallbackDefined()(defined, threaded);
}

void Application::Quit()
{
    g_ApplicationSlots.quit()();
}

int32_t Application::get_loadedLevel()
{
    return g_ApplicationSlots.getLoadedLevel()();
}

std::string Application::get_loadedLevelName()
{
    return g_ApplicationSlots.getLoadedLevelName()();
}

// The other level loading methods end here. LoadLevel(3) arrives as (null, 3, false, true), and
// LoadLevelAsync("Menu") as ("Menu", -1, false, false).
scripting::Ref<AsyncOperation> Application::LoadLevelAsync(const char* levelName, int32_t index, bool additive, bool mustCompleteNextFrame)
{
    // The binding's result is cast to AsyncOperation; callers must be ready for a null reference.
    return scripting::RefCast<AsyncOperation>(g_ApplicationSlots.loadLevelAsync()(levelName, index, additive, mustCompleteNextFrame));
}

void Application::LoadLevel(int32_t index)
{
    // The null name selects the load by index. The returned operation is dropped, so the caller of
    // this form gets no result that tells whether the level was found.
    LoadLevelAsync(nullptr, index, false, true);
}

void Application::LoadLevel(const std::string& name)
{
    // A name from c_str() is never null, so the name decides and -1 only fills the index argument.
    // The final true sets LoadLevel apart from the asynchronous forms, which pass false.
    LoadLevelAsync(name.c_str(), -1, false, true);
}

scripting::Ref<AsyncOperation> Application::LoadLevelAsync(int32_t index)
{
    // The operation goes back to the caller, who can follow it through get_isDone and get_progress
    // after testing it for null.
    return LoadLevelAsync(nullptr, index, false, false);
}

scripting::Ref<AsyncOperation> Application::LoadLevelAsync(const std::string& name)
{
    return LoadLevelAsync(name.c_str(), -1, false, false);
}

scripting::Ref<AsyncOperation> Application::LoadLevelAdditiveAsync(const std::string& name)
{
    // Differs from LoadLevelAsync by name only in the third argument, which asks for an additive
    // load.
    return LoadLevelAsync(name.c_str(), -1, true, false);
}

void Application::LoadLevelAdditive(int32_t index)
{
    // Additive like LoadLevelAdditiveAsync, but with the last argument true and no operation
    // returned.
    LoadLevelAsync(nullptr, index, true, true);
}

void Application::LoadLevelAdditive(const std::string& name)
{
    LoadLevelAsync(name.c_str(), -1, true, true);
}

bool Application::get_isLoadingLevel()
{
    return g_ApplicationSlots.getIsLoadingLevel()();
}

int32_t Application::get_levelCount()
{
    return g_ApplicationSlots.getLevelCount()();
}

float Application::GetStreamProgressForLevel(const std::string& levelName)
{
    // The public entry for scripts; the ByName method it calls matches the native signature and is
    // registered as private.
    return GetStreamProgressForLevelByName(levelName);
}

float Application::GetStreamProgressForLevelByName(const std::string& levelName)
{
    // The pointer is borrowed from the caller's string for this call. The binding sees
    // null-terminated text, so a name with a zero byte inside would end there.
    return g_ApplicationSlots.getStreamProgress()(levelName.c_str());
}

bool Application::CanStreamedLevelBeLoaded(const std::string& levelName)
{
    // Same split as for the stream progress: a public name in front of a private method that makes
    // the native call.
    return CanStreamedLevelBeLoadedByName(levelName);
}

bool Application::CanStreamedLevelBeLoadedByName(const std::string& levelName)
{
    return g_ApplicationSlots.canStreamedLevelBeLoaded()(levelName.c_str());
}

bool Application::get_isPlaying()
{
    return g_ApplicationSlots.getIsPlaying()();
}

bool Application::get_isEditor()
{
    return g_ApplicationSlots.getIsEditor()();
}

int32_t Application::get_platform()
{
    return g_ApplicationSlots.getPlatform()();
}

bool Application::get_isMobilePlatform()
{
    // Read once, so the tests below work on the same value and the native side is asked a single
    // time.
    const int32_t platform = get_platform();
    // Both ends of the range count: 18 and 23 give true, 17 and 24 give false. Code 8 is accepted
    // by the first test.
    return platform == 8 || platform == 11 || (platform >= 18 && platform <= 23);
}

void Application::CaptureScreenshot(const std::string& fileName, int32_t superSize)
{
    g_ApplicationSlots.captureScreenshot()(fileName.c_str(), superSize);
}

void Application::CaptureScreenshot(const std::string& fileName)
{
    // The second argument picks the two-argument overload, so this does not call itself.
    CaptureScreenshot(fileName, 0);
}

void Application::set_runInBackground(bool run)
{
    g_ApplicationSlots.setRunInBackground()(run);
}

std::string Application::get_quarnVersion()
{
    return g_ApplicationSlots.getQuarnVersion()();
}

std::string Application::get_cloudProjectId()
{
    return g_ApplicationSlots.getCloudProjectId()();
}

void Application::OpenURL(const std::string& url)
{
    g_ApplicationSlots.openURL()(url.c_str());
}

void Application::set_targetFrameRate(int32_t rate)
{
    // The rate goes to the native side as given; no range is checked and no copy is kept here.
    g_ApplicationSlots.setTargetFrameRate()(rate);
}

int32_t Application::get_systemLanguage()
{
    return g_ApplicationSlots.getSystemLanguage()();
}

int32_t Application::get_internetReachability()
{
    return g_ApplicationSlots.getInternetReachability()();
}
} // namespace QuarnEngine

using ApplicationOperationRef = scripting::Ref<QuarnEngine::AsyncOperation>;

SCRIPT_REGISTER_CLASS(QuarnEngine::Application, "QuarnEngine.dll", "QuarnEngine", "Application")
{
    using QuarnEngine::Application;
    // Accessors registered through c.Method carry the special-name flag, which in .NET metadata
    // marks property and event accessors. The public flag is joined to it because both travel in
    // one argument.
    constexpr uint32_t kSpecial = scripting::kMethodPublic | scripting::kMethodSpecialName;
    // The address of the static itself is registered, so the runtime and the C++ code work on the
    // same reference.
    c.StaticField("s_LogCallbackHandler", &Application::s_LogCallbackHandler, scripting::kFieldPrivate);
    c.StaticField("s_LogCallbackHandlerThreaded", &Application::s_LogCallbackHandlerThreaded, scripting::kFieldPrivate);
    c.Method<&Application::add_logCallback>("add_logCallback", kSpecial);
    c.Method<&Application::remove_logCallback>("remove_logCallback", kSpecial);
    // Private to scripts, though public in C++: it is the entry point for the native log.
    c.Method<&Application::CallLogCallback>("CallLogCallback", scripting::kMethodPrivate);
    c.Method<&Application::SetLogCallbackDefined>("SetLogCallbackDefined", scripting::kMethodPrivate);
    c.Method<&Application::Quit>("Quit");
    c.Property<&Application::get_loadedLevel>("loadedLevel");
    c.Property<&Application::get_loadedLevelName>("loadedLevelName");
    // Shares its script name with two public overloads below; the parameter lists tell the three
    // apart.
    c.Method<&QuarnEngine::ApplicationLevelLoadByName>("LoadLevelAsync", scripting::kMethodPrivate);
    // The casts here and below choose one overload, since the bare address of an overloaded method
    // is ambiguous to the template. Methods with a single form, such as LoadLevelAdditiveAsync,
    // need none.
    c.Method<static_cast<void (*)(int32_t)>(&Application::LoadLevel)>("LoadLevel");
    c.Method<static_cast<void (*)(const std::string&)>(&Application::LoadLevel)>("LoadLevel");
    c.Method<static_cast<ApplicationOperationRef (*)(int32_t)>(&Application::LoadLevelAsync)>("LoadLevelAsync");
    c.Method<static_cast<ApplicationOperationRef (*)(const std::string&)>(&Application::LoadLevelAsync)>("LoadLevelAsync");
    c.Method<&Application::LoadLevelAdditiveAsync>("LoadLevelAdditiveAsync");
    c.Method<static_cast<void (*)(int32_t)>(&Application::LoadLevelAdditive)>("LoadLevelAdditive");
    c.Method<static_cast<void (*)(const std::string&)>(&Application::LoadLevelAdditive)>("LoadLevelAdditive");
    c.Property<&Application::get_isLoadingLevel>("isLoadingLevel");
    c.Property<&Application::get_levelCount>("levelCount");
    c.Method<&Application::GetStreamProgressForLevel>("GetStreamProgressForLevel");
    c.Method<&Application::GetStreamProgressForLevelByName>("GetStreamProgressForLevelByName", scripting::kMethodPrivate);
    c.Method<&Application::CanStreamedLevelBeLoaded>("CanStreamedLevelBeLoaded");
    c.Method<&Application::CanStreamedLevelBeLoadedByName>("CanStreamedLevelBeLoadedByName", scripting::kMethodPrivate);
    c.Property<&Application::get_isPlaying>("isPlaying");
    c.Property<&Application::get_isEditor>("isEditor");
    c.Property<&Application::get_platform>("platform");
    c.Property<&Application::get_isMobilePlatform>("isMobilePlatform");
    c.Method<static_cast<void (*)(const std::string&, int32_t)>(&Application::CaptureScreenshot)>("CaptureScreenshot");
    c.Method<static_cast<void (*)(const std::string&)>(&Application::CaptureScreenshot)>("CaptureScreenshot");
    // A plain method with the accessor flag, as the class has no getter that c.Property could
    // take; set_targetFrameRate is handled the same way.
    c.Method<&Application::set_runInBackground>("set_runInBackground", kSpecial);
    c.Property<&Application::get_quarnVersion>("quarnVersion");
    c.Property<&Application::get_cloudProjectId>("cloudProjectId");
    c.Method<&Application::OpenURL>("OpenURL");
    c.Method<&Application::set_targetFrameRate>("set_targetFrameRate", kSpecial);
    c.Property<&Application::get_systemLanguage>("systemLanguage");
    c.Property<&Application::get_internetReachability>("internetReachability");
}
