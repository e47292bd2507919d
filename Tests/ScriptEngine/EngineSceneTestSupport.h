#pragma once
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Scripts/Engine/GameObject.h"
#include "Tests/Support/LogCapture.h"

class GameObject;
class ScriptManager;
namespace QuarnEngine
{
class Transform;
} // namespace QuarnEngine

// The object model with the script bridge's classes and the native classes the script API's tests
// use, once per process.
void EnsureScriptEngineTestEnvironment();

// Native game objects with the script manager that gives them their script classes; every object
// made through Make is destroyed after the test. Errors and warnings are captured in `log`.
class EngineSceneTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // A new active game object with a transform (of the named class), under the parent when one is given.
    scripting::Ref<QuarnEngine::GameObject> Make(const char* name, const scripting::Ref<QuarnEngine::GameObject>& parent = nullptr,
                                                 const char* transformClass = "Transform");
    static scripting::Ref<QuarnEngine::Transform> TransformOf(const scripting::Ref<QuarnEngine::GameObject>& gameObject);
    // Forgets what the log captured so far (the script manager's load reports the engine classes it
    // does not find).
    void ClearLog();
    // The object's own active flag, set on the native side.
    static void SetSelfActive(const scripting::Ref<QuarnEngine::GameObject>& gameObject, bool active);

    LogCapture log;

private:
    ScriptManager* m_Manager = nullptr;
    std::vector<scripting::Ref<QuarnEngine::GameObject>> m_Made;
};

// EngineSceneTest over the script API's recording stand-ins (EngineApiRecorders.h): the record and the
// log start empty, and the record is cleared again after the test.
class EngineApiTest : public EngineSceneTest
{
protected:
    void SetUp() override;
    void TearDown() override;
};
