#include "Scripts/BehaviourTree/TaskRoutines.h"

#include <unordered_map>

#include "Scripts/BehaviourTree/TreeOwnerBehavior.h"
#include "Scripts/BehaviourTree/TreeStoredNames.h"
#include "Scripts/Engine/Coroutine.h"

namespace Quarn::BehaviourTree
{
namespace
{
using RoutineTable = std::unordered_map<const scripting::ScriptClass*, std::unordered_map<std::string, TaskRoutineFunction>>;

RoutineTable& Routines()
{
    static RoutineTable s_Routines;
    return s_Routines;
}
} // namespace

void RegisterTaskRoutine(const scripting::ScriptClass* taskClass, const char* name, TaskRoutineFunction function)
{
    Routines()[taskClass][name] = function;
}

TaskRoutineFunction FindTaskRoutine(const scripting::ScriptClass* taskClass, std::string_view name)
{
    for (const scripting::ScriptClass* current = taskClass; current != nullptr; current = current->GetParent())
    {
        auto routines = Routines().find(current);
        if (routines == Routines().end())
            continue;
        auto found = routines->second.find(std::string(name));
        if (found != routines->second.end())
            return found->second;
    }
    return nullptr;
}

TaskCoroutineRecord::TaskCoroutineRecord(TreeOwnerBehavior* owner, scripting::Ref<scripting::IEnumerator> routine, std::string routineName)
    : Routine(std::move(routine)), Owner(owner), RoutineName(std::move(routineName))
{
}

TaskCoroutineRecord::~TaskCoroutineRecord() = default;

scripting::Ref<scripting::IEnumerator> TaskCoroutineRecord::Run()
{
    while (!Stopped && Routine != nullptr && Routine->MoveNext())
        co_yield Routine->Current();
    if (Owner != nullptr)
        Owner->TaskRoutineEnded(this, RoutineName);
}
} // namespace Quarn::BehaviourTree

SCRIPT_REGISTER_CLASS(Quarn::BehaviourTree::TaskCoroutineRecord, TreeStoredNames::kRuntimeLibrary.assembly,
                      TreeStoredNames::kRuntimeLibrary.nameSpace, "TaskCoroutineRecord")
{
    using Quarn::BehaviourTree::TaskCoroutineRecord;
    c.Field("Routine", &TaskCoroutineRecord::Routine);
    c.Field("Coroutine", &TaskCoroutineRecord::Coroutine);
    c.Field("RoutineName", &TaskCoroutineRecord::RoutineName);
    c.Field("Stopped", &TaskCoroutineRecord::Stopped);
}
