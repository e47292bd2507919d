#pragma once
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Platform/ScriptRuntime/Value.h"
#include "Scripts/BehaviourTree/TaskRunInfo.h"
#include "Scripts/BehaviourTree/TaskStatus.h"

namespace scripting
{
class IEnumerator;
}

namespace QuarnEngine
{
class GameObject;
class Transform;
class Component;
class Coroutine;
// The engine's physics records, handed unchanged from the engine's messages to the handlers.
class Collision;
class Collider;
class Collision2D;
class Collider2D;
class ControllerColliderHit;
} // namespace QuarnEngine

namespace Quarn::BehaviourTree
{
class TreeOwnerBehavior;

// The owner's object and transform are set when the tree is built, the run info and reference number by
// the loaders, the id is the task's index in the tree's flat task list. Tasks read GameObject and
// Transform directly.
#define TREE_TASK_FIELDS(FIELD)                                                 \
    FIELD(protected, scripting::Ref<QuarnEngine::GameObject>, GameObject, )     \
    FIELD(protected, scripting::Ref<QuarnEngine::Transform>, Transform, )       \
    FIELD(protected, scripting::Ref<TaskRunInfo>, RunInfo, scripting::MakeRef<TaskRunInfo>()) \
    FIELD(protected, int32_t, ReferenceNumber, -1)                              \
    FIELD(protected, std::string, DisplayName, )                                \
    FIELD(protected, bool, IsInstant, true)                                     \
    FIELD(protected, int32_t, Id, -1)

// Every node of a behaviour tree. The behaviour manager calls the virtual operations in a fixed
// protocol: Awaken once after the tree is built; per activation Begin, Step once per tick until
// it returns something other than Running, then Conclude (also, without a last Step, when the
// task is interrupted or aborted). The task kinds and the task library override them.
class TreeTask : public scripting::ScriptObject
{
    SCRIPT_DECLARE_FIELDS(TreeTask, TREE_TASK_FIELDS);
    TreeTask();
    ~TreeTask() override;

    virtual void Awaken();
    virtual void Begin();
    virtual TaskStatus Step();
    virtual void LateStep();
    virtual void FixedStep();
    virtual void Conclude();
    virtual void SetPaused(bool paused);
    virtual float PriorityScore();
    virtual void TreeRestarted();
    virtual void TreeCompleted();
    virtual void RestoreDefaults();
    virtual void DrawGizmos();
    virtual void OnCollisionEnter(QuarnEngine::Collision* collision);
    virtual void OnCollisionStay(QuarnEngine::Collision* collision);
    virtual void OnCollisionExit(QuarnEngine::Collision* collision);
    virtual void OnTriggerEnter(QuarnEngine::Collider* other);
    virtual void OnTriggerStay(QuarnEngine::Collider* other);
    virtual void OnTriggerExit(QuarnEngine::Collider* other);
    virtual void OnCollisionEnter2D(QuarnEngine::Collision2D* collision);
    virtual void OnCollisionStay2D(QuarnEngine::Collision2D* collision);
    virtual void OnCollisionExit2D(QuarnEngine::Collision2D* collision);
    virtual void OnTriggerEnter2D(QuarnEngine::Collider2D* other);
    virtual void OnTriggerStay2D(QuarnEngine::Collider2D* other);
    virtual void OnTriggerExit2D(QuarnEngine::Collider2D* other);
    virtual void OnControllerColliderHit(QuarnEngine::ControllerColliderHit* hit);

    void SetGameObject(scripting::Ref<QuarnEngine::GameObject> gameObject);
    void SetTransform(scripting::Ref<QuarnEngine::Transform> transform);
    const scripting::Ref<TaskRunInfo>& GetRunInfo() const { return RunInfo; }
    void SetRunInfo(scripting::Ref<TaskRunInfo> runInfo);
    TreeOwnerBehavior* GetOwner() const { return Owner; }
    void SetOwner(TreeOwnerBehavior* owner) { Owner = owner; }
    int32_t GetReferenceNumber() const { return ReferenceNumber; }
    void SetReferenceNumber(int32_t number) { ReferenceNumber = number; }
    const std::string& GetDisplayName() const { return DisplayName; }
    void SetDisplayName(std::string name) { DisplayName = std::move(name); }
    bool GetIsInstant() const { return IsInstant; }
    void SetIsInstant(bool instant) { IsInstant = instant; }
    int32_t GetId() const { return Id; }
    void SetId(int32_t id) { Id = id; }
    TreeOwnerBehavior* GetOwnerBehavior() const { return Owner; }

    // The task's own routine of that name, run as a coroutine of the owner; null when the task's
    // class has no such routine. A task without an owner raises System.NullReferenceException.
    scripting::Ref<QuarnEngine::Coroutine> StartRoutine(const std::string& routineName);
    scripting::Ref<QuarnEngine::Coroutine> StartRoutine(const std::string& routineName, const scripting::Value& argument);
    // Any iterator, run as a coroutine of the owner; the tree does not track it.
    scripting::Ref<QuarnEngine::Coroutine> StartRoutine(const scripting::Ref<scripting::IEnumerator>& routine);
    void StopRoutine(const std::string& routineName);
    void StopAllRoutines();
    // The first component of the type on the task's game object, or null.
    scripting::Ref<QuarnEngine::Component> FindComponent(const scripting::ScriptClass* type);
    // The given object, or the task's own when the given one is null or destroyed.
    scripting::Ref<QuarnEngine::GameObject> TargetOrOwnGameObject(const scripting::Ref<QuarnEngine::GameObject>& target) const;

protected:
    // The component running the tree: a back-pointer, neither stored nor counted.
    TreeOwnerBehavior* Owner = nullptr;
};

// A task that acts; the game GUI lists only these.
class TreeAction : public TreeTask
{
public:
    ~TreeAction() override;
};

// A task that tests; composites may watch it for conditional aborts.
class TreeCondition : public TreeTask
{
public:
    ~TreeCondition() override;
};
} // namespace Quarn::BehaviourTree
