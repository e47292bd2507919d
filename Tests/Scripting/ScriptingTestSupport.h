#pragma once
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/ScriptRuntime/Array.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Scripting/ScriptManager.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Scripts/Engine/ScriptableObject.h"
#include "Scripts/Engine/Transform.h"
#include "Tests/Support/LogCapture.h"

// The engine assembly's classes that the script API does not bring yet, standing in registered in
// "QuarnEngine.dll" the way the engine's script API registers them, and a game assembly.
namespace QuarnEngine
{
// Answers set by each test.
class StackTraceUtility : public scripting::ScriptObject
{
public:
    static std::string ExtractStackTrace();
    static std::string PostprocessStacktrace(std::string stack, bool stripEngineLines);
    static void SetProjectFolder(std::string folder);
    static void ExtractStringFromExceptionInternal(scripting::Value exception, std::string& message, std::string& stackTrace);

    static std::string s_Stack;
    static bool s_ExtractThrows;
    static bool s_ExceptionExtractThrows;
    static bool s_PostprocessThrows;
    static int s_ProjectFolderCalls;
};
}

namespace Game
{
struct Vec
{
    float x = 0.0f;
    float y = 0.0f;
};

class Player : public QuarnEngine::ScriptBehaviour
{
};

// Methods that native code invokes in the tests.
class Probe : public scripting::ScriptObject
{
public:
    int32_t Sum(int32_t a, int32_t b, int64_t pointer);
    void TakeAll(bool flag, int32_t number, float ratio, std::string text, scripting::Ref<scripting::ScriptObject> object, Vec vec,
                 scripting::Ref<scripting::Array<int32_t>> array, int64_t pointer);
    int32_t NoArguments() { return ++calls; }
    int32_t TwoArguments(int32_t a, int32_t b) { return ++calls + a + b; }
    void Fail(std::string why);
    bool IsReady() const { return true; }
    static void Double(Vec& vec);

    int32_t calls = 0;
    std::vector<std::string> seen;
};
}

// A native stand-in: a concrete engine object with a script class of its own.
class WrapTarget : public EditorExtension
{
    QUARN_DECLARE_OBJECT_CLASS_WITH_ID(WrapTarget, EditorExtension, 201)
    explicit WrapTarget(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault) : EditorExtension(label, mode) {}
};


// How often the engine assembly's catcher of unhandled exceptions was registered.
int UnhandledCatcherRegistrations();

// Registers the native classes once, starts the script runtime once.
void EnsureScriptingTestEnvironment();

template<class T>
T* MakeNative()
{
    return static_cast<T*>(ProduceObject(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
}

// A script manager in slot 5 with the engine and game assemblies, post-loaded; destroyed afterwards.
class ScriptManagerTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    // Replaces the manager by one with these assembly names, post-loaded.
    ScriptManager* LoadManager(std::vector<std::string> names);

    ScriptManager* m_Manager = nullptr;
};
