#include "Scripts/BehaviourTree/TreeOwnerBehavior.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/BehaviourTree/TreeStoredNames.h"
#include "Scripts/BehaviourTree/TreeTask.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/Debug.h"

namespace Quarn::BehaviourTree
{
TreeOwnerBehavior::TreeOwnerBehavior() = default;
TreeOwnerBehavior::~TreeOwnerBehavior() = default;

scripting::Ref<QuarnEngine::Coroutine> TreeOwnerBehavior::StartTaskRoutine(TreeTask* task, const std::string& routineName)
{
    return StartTaskRoutine(task, routineName, scripting::Value());
}

scripting::Ref<QuarnEngine::Coroutine> TreeOwnerBehavior::StartTaskRoutine(TreeTask* task, const std::string& routineName,
                                                                           const scripting::Value&)
{
    const std::string className = task != nullptr ? task->GetClass()->GetFullName() : std::string("(no task)");
    QuarnEngine::Debug::LogError(scripting::Value("Unable to start routine " + routineName + ": no such routine on task " + className));
    return nullptr;
}

void TreeOwnerBehavior::StopTaskRoutine(const std::string&) {}

void TreeOwnerBehavior::StopAllTaskRoutines()
{
    StopAllCoroutines();
}
} // namespace Quarn::BehaviourTree

SCRIPT_REGISTER_CLASS(Quarn::BehaviourTree::TreeOwnerBehavior, TreeStoredNames::kRuntimeLibrary.assembly,
                      TreeStoredNames::kRuntimeLibrary.nameSpace, "TreeOwnerBehavior")
{
    c.Base<QuarnEngine::ScriptBehaviour>();
}
