#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Scripts/Engine/AnimationCurve.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Material.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/Texture2D.h"
#include "Scripts/StateMachine/FsmGlobalsAsset.h"
#include "Scripts/StateMachine/FsmVariableSet.h"
#include "Tests/Support/LogCapture.h"

class ScriptManager;


// A wrapper of class T standing for a live native object (a pointer that is never followed), or,
// with alive false, for one already destroyed.
template<class T>
scripting::Ref<T> MakeStandInObject(int32_t objectId, bool alive = true)
{
    static int s_NativeAnchor = 0;
    scripting::Ref<T> wrapper = scripting::MakeRef<T>();
    wrapper->objectId = objectId;
    wrapper->nativePtr = alive ? reinterpret_cast<::Object*>(&s_NativeAnchor) : nullptr;
    return wrapper;
}

// The runtime logs through the script API's Debug binding: tests that read its lines without a
// scene register the bindings first, with the engine's classes as the player assembles them (once
// per process, and the same the scene harness starts on).
void EnsureEngineLogBindings();

// Makes a globals asset with the variables current for the scope, and drops it after.
class ScopedGlobalVariables
{
public:
    explicit ScopedGlobalVariables(scripting::Ref<Quarn::StateMachine::FsmVariableSet> variables);
    ~ScopedGlobalVariables();
    ScopedGlobalVariables(const ScopedGlobalVariables&) = delete;
    ScopedGlobalVariables& operator=(const ScopedGlobalVariables&) = delete;
};

// Real game objects (named, with a transform) whose names the variables print; each is destroyed
// after the test, and the script runtime the wrappers need is ended again when the test started it.
// Errors and warnings land in `log`.
class StateMachineSceneTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    scripting::Ref<QuarnEngine::GameObject> MakeGameObject(const char* name);
    void DestroyNow(const scripting::Ref<QuarnEngine::GameObject>& gameObject);

    LogCapture log;

private:
    ScriptManager* m_Manager = nullptr;
    bool m_StartedRuntime = false;
    std::vector<scripting::Ref<QuarnEngine::GameObject>> m_Made;
};
