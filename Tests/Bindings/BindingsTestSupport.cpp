/*
 * Prepares the process-wide state that the binding tests share and offers a scoped way to collect
 * log messages. Classes are registered once, then the message tables and manager ids are built,
 * and the script runtime starts last with the internal calls. Static flags make later calls return
 * at once. Registration and the capture object both use the single log listener, so the
 * environment must be ready before a capture is created.
 */
#include "BindingsTestSupport.h"

#include "Platform/ScriptRuntime/Array.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/TypeOf.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/MessageRegistry.h"
#include "Runtime/Bindings/RegistrationLists.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Scripting/ScriptRuntimeStartup.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/Transform.h"

namespace
{
std::vector<std::string> g_ClassRegistrationErrors;
void CollectClassRegistrationErrors(const std::string& message, const std::string&, int type)
{
    if (type == kLogTypeError || type == kLogTypeAssert)
        g_ClassRegistrationErrors.push_back(message);
}

// Points at the one live capture. Captures must not overlap, since ending an inner one also
// detaches the outer.
BindingsLogCapture* g_ActiveCapture = nullptr;
void CaptureBindingsLog(const std::string& message, const std::string&, int type)
{
    if (g_ActiveCapture != nullptr && (type == kLogTypeError || type == kLogTypeWarning))
        g_ActiveCapture->messages.push_back(message);
}
} // namespace

void RegisterEveryClassOnce()
{
    static bool s_Done = false;
    if (s_Done)
        return;
    // Set before the work starts, so a nested call returns instead of registering twice.
    s_Done = true;
    g_ClassRegistrationErrors.clear();
    // Errors and asserts raised during registration are gathered here for a test to inspect later,
    // as nothing is thrown.
    SetLogListener(&CollectClassRegistrationErrors);
    RegisterNativeClasses();
    RegisterAllClasses();
    SetLogListener(nullptr);
}

const std::vector<std::string>& ClassRegistrationErrors() { return g_ClassRegistrationErrors; }

void EnsureBindingsTestEnvironment()
{
    static bool s_Ready = false;
    if (s_Ready)
        return;
    s_Ready = true;
    // The engine classes are registered from the script API's library; naming one member of each
    // brings its registration into this program.
    [[maybe_unused]] volatile auto keepObjectClass = &QuarnEngine::Object::OperatorBool;
    [[maybe_unused]] volatile auto keepComponentClass = &QuarnEngine::Component::get_gameObject;
    [[maybe_unused]] volatile auto keepGameObjectClass = &QuarnEngine::GameObject::get_transform;
    [[maybe_unused]] volatile auto keepTransformClass = &QuarnEngine::Transform::get_childCount;
    // The script API declares GameObject[] results, which makes the array class known.
    scripting::ClassOf<scripting::Array<scripting::Ref<QuarnEngine::GameObject>>>();
    RegisterEveryClassOnce();
    CreateMessageRegistry();
    CallClassInitializers();
    BuildMessageHandlerTables();
    FillGlobalManagerClassIDs();
    const char* arguments[] = {""};
    StartScriptRuntime("Data/Managed", "Data/Managed", 1, arguments, &RegisterInternalCalls);
}

BindingsLogCapture::BindingsLogCapture()
{
    // The pointer is set before the listener is attached, and the destructor undoes the two in
    // reverse.
    g_ActiveCapture = this;
    SetLogListener(&CaptureBindingsLog);
}

BindingsLogCapture::~BindingsLogCapture()
{
    SetLogListener(nullptr);
    g_ActiveCapture = nullptr;
}
