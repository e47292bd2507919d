#pragma once
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/ScriptRuntime/TypeOf.h"
#include "Runtime/BaseClasses/EngineClock.h"
#include "Scripts/BehaviourTree/BehaviorManager.h"
#include "Scripts/BehaviourTree/TaskStatus.h"
#include "Scripts/BehaviourTree/TreeOwnerBehavior.h"
#include "Scripts/BehaviourTree/TreeTask.h"
#include "Scripts/Engine/GameObject.h"
#include "Tests/Support/LogCapture.h"

class DelayedCallManager;
class ScriptManager;

// Library tasks run in real trees: tree components on native game objects, a behavior manager that
// ticks them, a settable clock. Objects made here are destroyed after each test.
class TaskSceneTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    void Frame();
    // A new active game object with only its transform.
    scripting::Ref<QuarnEngine::GameObject> MakeObject(const char* name);
    // A script component of the class added to the object; its script instance.
    scripting::ScriptObject* AttachBehaviour(const scripting::Ref<QuarnEngine::GameObject>& object, const scripting::ScriptClass* type);
    // Runs the task as the whole tree of a new owner until the tree ends (a few frames at most); the
    // tree's final status. The owner is kept for the test.
    Quarn::BehaviourTree::TaskStatus RunTree(const scripting::Ref<Quarn::BehaviourTree::TreeTask>& root, const char* ownerName = "Owner");
    // The task as the whole tree of a new owner on a new object, started but not yet ticked; null
    // when the owner cannot be made. The owner is kept for the test.
    scripting::Ref<Quarn::BehaviourTree::TreeOwnerBehavior> StartTree(const scripting::Ref<Quarn::BehaviourTree::TreeTask>& root,
                                                                     const char* ownerName = "Owner");
    const scripting::Ref<Quarn::BehaviourTree::TreeOwnerBehavior>& LastOwner() const { return m_LastOwner; }

    LogCapture log;
    scripting::Ref<Quarn::BehaviourTree::BehaviorManager> manager;

private:
    SettableEngineClock m_Clock;
    DelayedCallManager* m_Calls = nullptr;
    ScriptManager* m_Manager = nullptr;
    std::vector<scripting::Ref<QuarnEngine::GameObject>> m_Made;
    scripting::Ref<Quarn::BehaviourTree::TreeOwnerBehavior> m_LastOwner;
};
