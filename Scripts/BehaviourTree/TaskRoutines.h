#pragma once
#include <string>
#include <string_view>
#include <type_traits>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Enumerator.h"
#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Platform/ScriptRuntime/Value.h"

namespace QuarnEngine
{
class Coroutine;
}

namespace Quarn::BehaviourTree
{
class TreeTask;
class TreeOwnerBehavior;

// The routines a task class offers to StartRoutine, by name: each class lists its own in its
// registration with DeclareTaskRoutine, and a class also offers its bases' routines. Routines are
// found in this table, never by a method search over names.
using TaskRoutineFunction = scripting::Ref<scripting::IEnumerator> (*)(TreeTask* task, const scripting::Value& argument);

void RegisterTaskRoutine(const scripting::ScriptClass* taskClass, const char* name, TaskRoutineFunction function);
// The class's routine of that name, else its nearest base's; null when none has one.
TaskRoutineFunction FindTaskRoutine(const scripting::ScriptClass* taskClass, std::string_view name);

// In a task class's registration: Method is Ref<IEnumerator> C::Method() or C::Method(scripting::Value).
template<auto Method, class C>
void DeclareTaskRoutine(scripting::ClassBuilder<C>& c, const char* name)
{
    RegisterTaskRoutine(&c.GetClass(), name, [](TreeTask* task, const scripting::Value& argument) -> scripting::Ref<scripting::IEnumerator> {
        C* self = static_cast<C*>(task);
        if constexpr (std::is_invocable_v<decltype(Method), C*, scripting::Value>)
            return (self->*Method)(argument);
        else
            return (self->*Method)();
    });
}

// One running task routine: the task's iterator, run by a runner coroutine on the owner that ends
// at the next resumption once Stopped is set, and then leaves the owner's table.
class TaskCoroutineRecord final : public scripting::ScriptObject
{
public:
    TaskCoroutineRecord(TreeOwnerBehavior* owner, scripting::Ref<scripting::IEnumerator> routine, std::string routineName);
    ~TaskCoroutineRecord() override;

    // Yields what the routine yields until it ends or is stopped, then tells the owner.
    scripting::Ref<scripting::IEnumerator> Run();

    scripting::Ref<scripting::IEnumerator> Routine;
    scripting::Ref<QuarnEngine::Coroutine> Coroutine;
    TreeOwnerBehavior* Owner = nullptr;
    std::string RoutineName;
    bool Stopped = false;
};
} // namespace Quarn::BehaviourTree
