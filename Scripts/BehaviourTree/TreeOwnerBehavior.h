#pragma once
#include <string>

#include "Platform/ScriptRuntime/Value.h"
#include "Scripts/Engine/ScriptBehaviour.h"

namespace Quarn::BehaviourTree
{
class TreeTask;

// The component that owns and runs one behaviour tree. Tasks reach it through their Owner to run
// routines on it.
class TreeOwnerBehavior : public QuarnEngine::ScriptBehaviour
{
public:
    TreeOwnerBehavior();
    ~TreeOwnerBehavior() override;

    // Runs the task's routine of that name as a coroutine of this component. No task class declares
    // routines yet, so every name is reported as missing and gives null.
    scripting::Ref<QuarnEngine::Coroutine> StartTaskRoutine(TreeTask* task, const std::string& routineName);
    scripting::Ref<QuarnEngine::Coroutine> StartTaskRoutine(TreeTask* task, const std::string& routineName, const scripting::Value& argument);
    // Stops every routine started under the name; nothing when none runs.
    void StopTaskRoutine(const std::string& routineName);
    void StopAllTaskRoutines();
};
} // namespace Quarn::BehaviourTree
