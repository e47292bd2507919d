#include "ScriptingTestSupport.h"

#include "Platform/ScriptRuntime/Array.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/Log.h"
#include "Tests/Support/ScriptingEnvironment.h"
#include "Scripts/Engine/Animation.h"
#include "Scripts/Engine/Behaviour.h"
#include "Scripts/Engine/Component.h"
#include "Scripts/Engine/LayerMask.h"

// The engine's script classes are found by name, and this program links their library as a plain
// archive (it stands classes of its own in for some of the engine's). A class registers itself from the
// file that defines it, and an archive member joins the program only when something names one of its
// symbols: each file whose classes the tests use joins through a member named here. With batching on,
// neighbouring files in one unit would bring them; with it off, nothing else does.
[[gnu::used]] static constexpr auto kLinkBehaviourRegistration = &QuarnEngine::Behaviour::get_enabled;
[[gnu::used]] static constexpr auto kLinkScriptBehaviourRegistration = &QuarnEngine::ScriptBehaviour::CancelInvoke;
[[gnu::used]] static constexpr auto kLinkComponentRegistration = &QuarnEngine::Component::get_gameObject;
// The cast picks the CreateInstance that takes a string; auto cannot deduce a pointer type from an
// overloaded name.
[[gnu::used]] static constexpr auto kLinkScriptableObjectRegistration =
    static_cast<scripting::Ref<QuarnEngine::ScriptableObject> (*)(const std::string&)>(&QuarnEngine::ScriptableObject::CreateInstance);
[[gnu::used]] static constexpr auto kLinkGameObjectRegistration = &QuarnEngine::GameObject::get_active;
[[gnu::used]] static constexpr auto kLinkTransformRegistration = &QuarnEngine::Transform::get_parent;
[[gnu::used]] static constexpr auto kLinkLayerMaskRegistration = &QuarnEngine::LayerMask::GetMask;
[[gnu::used]] static constexpr auto kLinkAnimationStateRegistration = &QuarnEngine::AnimationState::get_length;

QUARN_IMPLEMENT_OBJECT_CLASS(WrapTarget, kConcreteClass);

namespace QuarnEngine
{
std::string StackTraceUtility::s_Stack;
bool StackTraceUtility::s_ExtractThrows = false;
bool StackTraceUtility::s_ExceptionExtractThrows = false;
bool StackTraceUtility::s_PostprocessThrows = false;
int StackTraceUtility::s_ProjectFolderCalls = 0;

std::string StackTraceUtility::ExtractStackTrace()
{
    if (s_ExtractThrows)
        throw System::InvalidOperationException("no stack");
    return s_Stack;
}

// Nothing is stripped here. The prefix shows the caller that the text passed through and which
// flag came with it: "a" becomes "processed:a" with stripEngineLines set and "kept:a" without.
std::string StackTraceUtility::PostprocessStacktrace(std::string stack, bool stripEngineLines)
{
    if (s_PostprocessThrows)
        throw System::InvalidOperationException("no postprocessing");
    return (stripEngineLines ? "processed:" : "kept:") + stack;
}

void StackTraceUtility::SetProjectFolder(std::string) { ++s_ProjectFolderCalls; }

// The switch is tested before either output is written, so a throw leaves the caller's strings as
// they were. A value that holds no System::Exception fails the dynamic_cast and gives the message
// "?", while the stack trace is the same fixed line in both cases.
void StackTraceUtility::ExtractStringFromExceptionInternal(scripting::Value exception, std::string& message, std::string& stackTrace)
{
    if (s_ExceptionExtractThrows)
        throw System::FormatException("bad format");
    auto* thrown = dynamic_cast<System::Exception*>(exception.GetObject());
    message = thrown != nullptr ? thrown->GetClassName() + ": " + thrown->GetMessage() : "?";
    stackTrace = "  at Game.Probe.Fail ()";
}

// Declared in this file alone, so tests read its count through UnhandledCatcherRegistrations().
class UnhandledExceptionHandler : public scripting::ScriptObject
{
public:
    static void RegisterUECatcher() { ++s_Registrations; }
    static int s_Registrations;
};
int UnhandledExceptionHandler::s_Registrations = 0;
}

int UnhandledCatcherRegistrations() { return QuarnEngine::UnhandledExceptionHandler::s_Registrations; }

SCRIPT_REGISTER_CLASS(QuarnEngine::StackTraceUtility, "QuarnEngine.dll", "QuarnEngine", "StackTraceUtility")
{
    c.Method<&QuarnEngine::StackTraceUtility::ExtractStackTrace>("ExtractStackTrace");
    c.Method<&QuarnEngine::StackTraceUtility::PostprocessStacktrace>("PostprocessStacktrace");
    c.Method<&QuarnEngine::StackTraceUtility::SetProjectFolder>("SetProjectFolder");
    c.Method<&QuarnEngine::StackTraceUtility::ExtractStringFromExceptionInternal>("ExtractStringFromExceptionInternal");
}
SCRIPT_REGISTER_CLASS(QuarnEngine::UnhandledExceptionHandler, "QuarnEngine.dll", "QuarnEngine", "UnhandledExceptionHandler")
{
    c.Method<&QuarnEngine::UnhandledExceptionHandler::RegisterUECatcher>("RegisterUECatcher");
}

namespace Game
{
// The pointer is recorded but takes no part in the result: Sum(2, 3, 9) appends "2 3 9" to seen
// and returns 5.
int32_t Probe::Sum(int32_t a, int32_t b, int64_t pointer)
{
    seen.push_back(std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(pointer));
    return a + b;
}

void Probe::TakeAll(bool flag, int32_t number, float ratio, std::string text, scripting::Ref<scripting::ScriptObject> object, Vec vec,
                    scripting::Ref<scripting::Array<int32_t>> array, int64_t pointer)
{
    // Folds the arguments into one comparable line. For true, 7, 0.5, "hi", the probe itself, {1,
    // 2}, a null array and 9 it is "1 7 0.50 hi self 1.0,2.0 -1 9". A null array shows as -1,
    // which keeps it apart from an empty one at 0. The last cast is there because %lld needs a
    // long long and int64_t may be a plain long.
    seen.push_back(FormatToString("%d %d %.2f %s %s %.1f,%.1f %d %lld", flag ? 1 : 0, number, ratio, text.c_str(),
                                  object.Get() == this ? "self" : "other", vec.x, vec.y, array ? array->Length() : -1,
                                  static_cast<long long>(pointer)));
}

void Probe::Fail(std::string why)
{
    throw System::ArgumentException(why);
}

// Works on the caller's own Vec through the reference, so {1.5, 2} reads {3, 4} after the call.
void Probe::Double(Vec& vec)
{
    vec.x *= 2.0f;
    vec.y *= 2.0f;
}
}

SCRIPT_REGISTER_CLASS(Game::Vec, "Game.dll", "Game", "Vec")
{
    c.Field("x", &Game::Vec::x);
    c.Field("y", &Game::Vec::y);
}
SCRIPT_REGISTER_CLASS(Game::Player, "Game.dll", "Game", "Player") { c.Base<QuarnEngine::ScriptBehaviour>(); }
SCRIPT_REGISTER_CLASS(Game::Probe, "Game.dll", "Game", "Probe")
{
    c.Method<&Game::Probe::Sum>("Sum");
    c.Method<&Game::Probe::TakeAll>("TakeAll");
    // NoArguments and TwoArguments share the calls counter, so their results depend on earlier
    // calls: on a fresh Probe the first returns 1, and TwoArguments(2, 3) after it returns 2 + 2 +
    // 3 = 7.
    c.Method<&Game::Probe::NoArguments>("NoArguments");
    c.Method<&Game::Probe::TwoArguments>("TwoArguments");
    c.Method<&Game::Probe::Fail>("Fail");
    c.Method<&Game::Probe::IsReady>("IsReady");
    c.Method<&Game::Probe::Double>("Double");
}

void EnsureScriptingTestEnvironment()
{
    EnsureScriptingEnvironment({&RegisterNativeClass_WrapTarget, &RegisterNativeClass_RectTransform});
}

void ScriptManagerTest::SetUp()
{
    EnsureScriptingTestEnvironment();
    // Reset ahead of LoadManager, so that a switch left on by an earlier test is off again while
    // the manager loads.
    QuarnEngine::StackTraceUtility::s_Stack.clear();
    QuarnEngine::StackTraceUtility::s_ExtractThrows = false;
    QuarnEngine::StackTraceUtility::s_ExceptionExtractThrows = false;
    QuarnEngine::StackTraceUtility::s_PostprocessThrows = false;
    LogCapture quiet; // missing common classes are expected here
    LoadManager({"QuarnEngine.dll", "Game.dll"});
}

// The old manager goes before the new one is made, so the two never exist together and a pointer
// from an earlier call is dead afterwards. The names are set before PostLoad, which is told that
// the object came from a file and so expects its data in place.
ScriptManager* ScriptManagerTest::LoadManager(std::vector<std::string> names)
{
    if (m_Manager != nullptr)
        DestroyObjectNow(m_Manager);
    m_Manager = MakeNative<ScriptManager>();
    m_Manager->SetAssemblyNames(std::move(names));
    m_Manager->PostLoad(kPostLoadFromFile);
    return m_Manager;
}

void ScriptManagerTest::TearDown()
{
    if (m_Manager != nullptr)
        DestroyObjectNow(m_Manager);
    m_Manager = nullptr;
}
