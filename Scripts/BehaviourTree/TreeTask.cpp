/*
 * Gives every tree node a default behaviour: the hooks do nothing, and a step succeeds at once, so
 * a task overrides just the hooks it needs. The coroutine calls hold no state here. They go to the
 * owner component, which must be set before any of them is used. The end of the code registers the
 * task classes with the script runtime, and GetDeclaredTaskHandlers reads the handler bits that a
 * class carries as an attribute.
 */
#include "Scripts/BehaviourTree/TreeTask.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Platform/ScriptRuntime/Enumerator.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/BehaviourTree/TaskHandlers.h"
#include "Scripts/BehaviourTree/TreeOwnerBehavior.h"
#include "Scripts/BehaviourTree/TreeStoredNames.h"
#include "Scripts/Engine/Component.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Transform.h"

namespace Quarn::BehaviourTree
{
namespace
{
// Turns a missing owner into a script exception that callers can catch, where using the null
// pointer would be undefined behaviour.
TreeOwnerBehavior& TreeTaskOwnerOf(TreeOwnerBehavior* owner)
{
    if (owner == nullptr)
        throw System::NullReferenceException("Object reference not set to an instance of an object");
    return *owner;
}
} // namespace

TreeTask::TreeTask() = default;
TreeTask::~TreeTask() = default;

void TreeTask::Awaken() {}
void TreeTask::Begin() {}
TaskStatus TreeTask::Step()
{
    // A task that does not override Step finishes in its first tick, as anything but Running ends
    // the activation.
    return TaskStatus::Success;
}
void TreeTask::LateStep() {}
void TreeTask::FixedStep() {}
void TreeTask::Conclude() {}
void TreeTask::SetPaused(bool) {}
float TreeTask::PriorityScore()
{
    return 0.0f;
}
void TreeTask::TreeRestarted() {}
void TreeTask::TreeCompleted() {}
void TreeTask::RestoreDefaults() {}
void TreeTask::DrawGizmos() {}
void TreeTask::OnCollisionEnter(QuarnEngine::Collision*) {}
void TreeTask::OnCollisionStay(QuarnEngine::Collision*) {}
void TreeTask::OnCollisionExit(QuarnEngine::Collision*) {}
void TreeTask::OnTriggerEnter(QuarnEngine::Collider*) {}
void TreeTask::OnTriggerStay(QuarnEngine::Collider*) {}
void TreeTask::OnTriggerExit(QuarnEngine::Collider*) {}
void TreeTask::OnCollisionEnter2D(QuarnEngine::Collision2D*) {}
void TreeTask::OnCollisionStay2D(QuarnEngine::Collision2D*) {}
void TreeTask::OnCollisionExit2D(QuarnEngine::Collision2D*) {}
void TreeTask::OnTriggerEnter2D(QuarnEngine::Collider2D*) {}
void TreeTask::OnTriggerStay2D(QuarnEngine::Collider2D*) {}
void TreeTask::OnTriggerExit2D(QuarnEngine::Collider2D*) {}
void TreeTask::OnControllerColliderHit(QuarnEngine::ControllerColliderHit*) {}

void TreeTask::SetGameObject(scripting::Ref<QuarnEngine::GameObject> gameObject)
{
    GameObject = std::move(gameObject);
}

void TreeTask::SetTransform(scripting::Ref<QuarnEngine::Transform> transform)
{
    Transform = std::move(transform);
}

void TreeTask::SetRunInfo(scripting::Ref<TaskRunInfo> runInfo)
{
    RunInfo = std::move(runInfo);
}

// The task passes itself along with the name, because the owner looks the routine up on the task's
// class, not on its own.
scripting::Ref<QuarnEngine::Coroutine> TreeTask::StartRoutine(const std::string& routineName)
{
    return TreeTaskOwnerOf(Owner).StartTaskRoutine(this, routineName);
}

scripting::Ref<QuarnEngine::Coroutine> TreeTask::StartRoutine(const std::string& routineName, const scripting::Value& argument)
{
    return TreeTaskOwnerOf(Owner).StartTaskRoutine(this, routineName, argument);
}

scripting::Ref<QuarnEngine::Coroutine> TreeTask::StartRoutine(const scripting::Ref<scripting::IEnumerator>& routine)
{
    return TreeTaskOwnerOf(Owner).StartCoroutine_Auto(routine);
}

// Only the name is handed on, so the owner is not told which task asks.
void TreeTask::StopRoutine(const std::string& routineName)
{
    TreeTaskOwnerOf(Owner).StopTaskRoutine(routineName);
}

void TreeTask::StopAllRoutines()
{
    TreeTaskOwnerOf(Owner).StopAllTaskRoutines();
}

scripting::Ref<QuarnEngine::Component> TreeTask::FindComponent(const scripting::ScriptClass* type)
{
    // This tests for a reference that was never set. A destroyed object still passes it and
    // reaches GetComponent, unlike in TargetOrOwnGameObject, which uses the engine's comparison.
    if (GameObject == nullptr)
        throw System::NullReferenceException("Object reference not set to an instance of an object");
    return GameObject->GetComponent(type);
}

// The result can still be null, when no target is given and the task's own object was not set.
scripting::Ref<QuarnEngine::GameObject> TreeTask::TargetOrOwnGameObject(const scripting::Ref<QuarnEngine::GameObject>& target) const
{
    // A destroyed object compares equal to null.
    if (QuarnEngine::Object::OperatorEqual(target, nullptr))
        return GameObject;
    return target;
}

TreeAction::~TreeAction() = default;
TreeCondition::~TreeCondition() = default;

DeclaredHandlersNote::~DeclaredHandlersNote() = default;

// Zero means that no handler is declared. A null class and a class without the note give the same
// answer, so callers cannot tell them apart.
uint32_t GetDeclaredTaskHandlers(const scripting::ScriptClass* taskClass)
{
    if (taskClass == nullptr)
        return 0;
    const DeclaredHandlersNote* note = taskClass->GetAttribute<DeclaredHandlersNote>();
    return note != nullptr ? note->GetBits() : 0;
}
} // namespace Quarn::BehaviourTree

SCRIPT_REGISTER_CLASS(Quarn::BehaviourTree::DeclaredHandlersNote, TreeStoredNames::kRuntimeLibrary.assembly,
                      TreeStoredNames::kRuntimeLibrary.nameSpace, "DeclaredHandlersNote")
{
    c.Base<System::Attribute>();
}

// The body is empty because TREE_TASK_FIELDS supplies the fields. The same list declares the
// members in the class, so a field added there is registered as well.
SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::TreeTask, TreeStoredNames::kRuntimeLibrary, "TreeTask", TREE_TASK_FIELDS) {}

SCRIPT_REGISTER_CLASS(Quarn::BehaviourTree::TreeAction, TreeStoredNames::kRuntimeLibrary.assembly, TreeStoredNames::kRuntimeLibrary.nameSpace,
                      "TreeAction")
{
    c.Base<Quarn::BehaviourTree::TreeTask>();
}

SCRIPT_REGISTER_CLASS(Quarn::BehaviourTree::TreeCondition, TreeStoredNames::kRuntimeLibrary.assembly,
                      TreeStoredNames::kRuntimeLibrary.nameSpace, "TreeCondition")
{
    c.Base<Quarn::BehaviourTree::TreeTask>();
}
