#pragma once
#include "Scripts/BehaviourTree/TaskNotes.h"
#include "Scripts/BehaviourTree/Tasks/Library/TaskLibrary.h"

// The tasks that drive one engine component of their target, in families of one component type each
// (Animator, Rigidbody, the colliders, the character controller, AudioSource). Each task class
// declares `targetGameObject` itself, first among its fields (stored trees list a class's own fields
// before its bases', so a target declared in a base would come last). The base keeps the component
// cache: Begin refreshes it from the task's target, and Step hands the cached component to the task's
// StepWith, or logs the class's warning and fails without one.
namespace Quarn::BehaviourTree::Tasks
{
// Kind is TreeAction or TreeCondition; both are instantiated once, in ComponentTask.cpp.
template<class Kind>
class ComponentTask : public Kind
{
public:
    ~ComponentTask() override;
    void Begin() override;
    TaskStatus Step() override;
    const ComponentCache& GetCache() const { return m_Cache; }

protected:
    virtual const scripting::Ref<SharedGameObject>& TargetVariable() const = 0;
    virtual const scripting::ScriptClass* ComponentType() const = 0;
    virtual const char* MissingComponentWarning() const = 0;
    // The task's engine call on the live cached component, and its status.
    virtual TaskStatus StepWith(QuarnEngine::Component& component) = 0;

private:
    ComponentCache m_Cache;
};

extern template class ComponentTask<TreeAction>;
extern template class ComponentTask<TreeCondition>;
} // namespace Quarn::BehaviourTree::Tasks

#define COMPONENT_TASK_TARGET_FIELD(FIELD)                                                  \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, ,                     \
          .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used."))

// What a task class of a component family declares beside its fields, which start with
// COMPONENT_TASK_TARGET_FIELD. C is the family's component type: StepWith hands the component to
// StepOn as a C. The members are defined in the family's .cpp with the macros of
// Internal/ComponentTaskMembers.h.
#define COMPONENT_TASK_BODY(Name, C, FIELDS)                                                            \
    SCRIPT_DECLARE_FIELDS(Name, FIELDS);                                                                \
    ~Name() override;                                                                                   \
    void RestoreDefaults() override;                                                                    \
                                                                                                        \
protected:                                                                                              \
    const scripting::Ref<SharedGameObject>& TargetVariable() const override { return targetGameObject; } \
    const scripting::ScriptClass* ComponentType() const override;                                       \
    const char* MissingComponentWarning() const override;                                               \
    TaskStatus StepWith(QuarnEngine::Component& component) override;                                   \
    TaskStatus StepOn(C& component);

// A task class of a component family that declares nothing more.
#define COMPONENT_TASK_CLASS(Name, Kind, C, FIELDS) \
    class Name : public ComponentTask<Kind>         \
    {                                               \
        COMPONENT_TASK_BODY(Name, C, FIELDS)        \
    };
