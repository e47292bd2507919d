#pragma once
#include "Scripts/BehaviourTree/Tasks/Library/TaskLibrary.h"

// The shared body of a family of component tasks whose classes declare every field themselves, the
// target first, in the order stored tree data keeps them.
namespace Quarn::BehaviourTree::Tasks
{
// Begin caches the component of type C from the task's target; Step logs the family's Warning and
// fails while none is cached (or the cached one was destroyed), and otherwise hands the component to
// StepOn. Kind is TreeAction or TreeCondition. The members are defined in ComponentTaskBody.h, which
// the family's .cpp includes and instantiates for the kinds it uses.
template<class Kind, class C, const char* const& Warning>
class ComponentTask : public Kind
{
public:
    void Begin() override;
    TaskStatus Step() override;
    const ComponentCache& GetCache() const { return m_Cache; }

protected:
    // The task's targetGameObject field.
    virtual const scripting::Ref<SharedGameObject>& TargetVariable() const = 0;
    virtual TaskStatus StepOn(C& component) = 0;

private:
    ComponentCache m_Cache;
};
} // namespace Quarn::BehaviourTree::Tasks

// What every task class of such a family declares beside its fields, which start with
// COMPONENT_TASK_FIELDS (the target); C is the family's component type.
#define COMPONENT_TASK_BODY(Type, FIELDS, C)                                     \
    SCRIPT_DECLARE_FIELDS(Type, FIELDS);                                         \
    ~Type() override;                                                            \
    void RestoreDefaults() override;                                             \
                                                                                 \
protected:                                                                       \
    const scripting::Ref<SharedGameObject>& TargetVariable() const override;     \
    TaskStatus StepOn(C& component) override;
