/*
 * Gives the test tasks their scripted behaviour and registers them with the script runtime under
 * one library. The behaviour manager drives them: composites say through MayContinue whether
 * another child may start, take the children's statuses as they finish and answer FinalStatus from
 * what they gathered. Conclude clears that state, so that a composite can run again from its first
 * child. Calls are noted in the journal along the way, which lets a test compare their order.
 */
#include "ManagerTestTasks.h"

#include <algorithm>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/BehaviourTree/TaskHandlers.h"

namespace ManagerTestTasks
{
namespace
{
constexpr scripting::ScriptLibrary kManagerTestLibrary{"Quarn.BehaviourTree.TestTasks.dll", "Quarn.BehaviourTree.TestTasks"};
}

TaskStatus ScriptedAction::Step()
{
    Note("Step");
    // Runs before the script is read, so the hook can still change the status this very step
    // returns.
    if (onStep)
        onStep();
    if (script.empty())
        return TaskStatus::Success;
    // With {Running, Success} the steps give Running, Success, Success and so on. The empty check
    // above keeps size() - 1 from wrapping around.
    const TaskStatus status = script[std::min(steps, script.size() - 1)];
    ++steps;
    return status;
}

TaskStatus SettableCondition::Step()
{
    Note("Step");
    return result;
}

bool MinimalSequence::MayContinue()
{
    const int32_t count = GetChildren() != nullptr ? GetChildren()->Count() : 0;
    const TaskStatus stopOn = selector ? TaskStatus::Success : TaskStatus::Failure;
    // m_Active is the index of the next child. The stop status ends the run early even when
    // children are left.
    return m_Active < count && m_Status != stopOn;
}

void MinimalSequence::ChildFinished(TaskStatus status)
{
    Note(std::string("Child") + (status == TaskStatus::Success ? "Success" : status == TaskStatus::Failure ? "Failure" : "NotRunning"));
    m_Status = status;
    ++m_Active;
}

TaskStatus MinimalSequence::FinalStatus(TaskStatus status)
{
    // Before a child has finished, and while more may run, the manager's status passes through. A
    // sequence of two whose first child fails may not continue, so it answers Failure.
    return m_Status == TaskStatus::NotRunning ? status : (MayContinue() ? status : m_Status);
}

void MinimalSequence::AbortedAt(int32_t childIndex)
{
    Note("AbortedAt" + std::to_string(childIndex));
    m_Active = childIndex;
    // A stop status kept from before the abort would make MayContinue refuse the child just
    // returned to.
    m_Status = TaskStatus::NotRunning;
}

void MinimalSequence::Conclude()
{
    m_Active = 0;
    m_Status = TaskStatus::NotRunning;
    Note("Conclude");
}

bool MinimalParallel::MayContinue()
{
    return GetChildren() != nullptr && m_Started < GetChildren()->Count();
}

void MinimalParallel::ChildBeganAt(int32_t)
{
    ++m_Started;
    // Ignores the index and appends, so ChildFinishedAt finds the right entry only if children
    // begin in index order.
    m_Finished.push_back(TaskStatus::Running);
}

void MinimalParallel::ChildFinishedAt(int32_t childIndex, TaskStatus status)
{
    if (childIndex >= 0 && static_cast<size_t>(childIndex) < m_Finished.size())
        m_Finished[static_cast<size_t>(childIndex)] = status;
}

TaskStatus MinimalParallel::FinalStatus(TaskStatus)
{
    if (m_Started == 0)
        return TaskStatus::NotRunning;
    TaskStatus result = TaskStatus::Success;
    // One running child outweighs a failure: {Failure, Running} gives Running, {Failure, Success}
    // gives Failure.
    for (TaskStatus finished : m_Finished)
        if (finished == TaskStatus::Running)
            return TaskStatus::Running;
        else if (finished == TaskStatus::Failure)
            result = TaskStatus::Failure;
    return result;
}

void MinimalParallel::Conclude()
{
    m_Started = 0;
    m_Finished.clear();
    Note("Conclude");
}
} // namespace ManagerTestTasks

SCRIPT_REGISTER_CLASS(ManagerTestTasks::ScriptedAction, ManagerTestTasks::kManagerTestLibrary.assembly,
                      ManagerTestTasks::kManagerTestLibrary.nameSpace, "ScriptedAction")
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
}
SCRIPT_REGISTER_CLASS(ManagerTestTasks::SettableCondition, ManagerTestTasks::kManagerTestLibrary.assembly,
                      ManagerTestTasks::kManagerTestLibrary.nameSpace, "SettableCondition")
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeCondition>(c);
}
SCRIPT_REGISTER_CLASS(ManagerTestTasks::MinimalSequence, ManagerTestTasks::kManagerTestLibrary.assembly,
                      ManagerTestTasks::kManagerTestLibrary.nameSpace, "MinimalSequence")
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeComposite>(c);
}
SCRIPT_REGISTER_CLASS(ManagerTestTasks::MinimalParallel, ManagerTestTasks::kManagerTestLibrary.assembly,
                      ManagerTestTasks::kManagerTestLibrary.nameSpace, "MinimalParallel")
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeComposite>(c);
}
SCRIPT_REGISTER_CLASS(ManagerTestTasks::PassDecorator, ManagerTestTasks::kManagerTestLibrary.assembly,
                      ManagerTestTasks::kManagerTestLibrary.nameSpace, "PassDecorator")
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeDecorator>(c);
}
// Registered with its field list, so the runtime knows speed and extra by name.
SCRIPT_REGISTER_DECLARED_CLASS(ManagerTestTasks::VariableAction, ManagerTestTasks::kManagerTestLibrary, "VariableAction", VARIABLE_ACTION_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
}
