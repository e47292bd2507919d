#pragma once
// The member definitions and registration of the classes COMPONENT_TASK_CLASS declares, for the
// category .cpp files only (the registration needs Platform/ScriptRuntime/DeclaredClass.h there).
#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Platform/ScriptRuntime/TypeOf.h"
#include "Scripts/BehaviourTree/TaskHandlers.h"
#include "Scripts/BehaviourTree/Tasks/Library/ComponentTask.h"
// The cache a registered class's constructor makes holds the target game object.
#include "Scripts/Engine/GameObject.h"

namespace Quarn::BehaviourTree::Tasks
{
// The reset of a component task's value field: a new variable, holding its type's zero value.
template<class Variable>
void RestoreZero(scripting::Ref<Variable>& field)
{
    field = scripting::MakeRef<Variable>();
}
} // namespace Quarn::BehaviourTree::Tasks

// The members of a task of the component class: its reset clears the target, then runs `reset`; its
// StepWith runs the statements after it with `self`, the component as that class.
#define COMPONENT_TASK_MEMBERS(Name, ComponentClass, warning, reset, ...)                                    \
    Name::~Name() = default;                                                                                 \
    const scripting::ScriptClass* Name::ComponentType() const { return scripting::ClassOf<ComponentClass>(); } \
    const char* Name::MissingComponentWarning() const { return warning; }                                   \
    void Name::RestoreDefaults()                                                                             \
    {                                                                                                        \
        targetGameObject = nullptr;                                                                          \
        reset;                                                                                               \
    }                                                                                                        \
    TaskStatus Name::StepWith(QuarnEngine::Component& component)                                             \
    {                                                                                                        \
        [[maybe_unused]] ComponentClass& self = static_cast<ComponentClass&>(component);                    \
        __VA_ARGS__                                                                                          \
    }

// A task that stores one property of the component into `storeResult`.
#define COMPONENT_GETTER_MEMBERS(Name, ComponentClass, warning, getter)                  \
    COMPONENT_TASK_MEMBERS(Name, ComponentClass, warning, RestoreZero(storeResult),       \
                           storeResult->WriteValue(self.getter()); return TaskStatus::Success;)

// A task that sets one property of the component from its field.
#define COMPONENT_SETTER_MEMBERS(Name, ComponentClass, warning, field, setter)          \
    COMPONENT_TASK_MEMBERS(Name, ComponentClass, warning, RestoreZero(field),            \
                           self.setter(field->ReadValue()); return TaskStatus::Success;)

// Registers a task class (of these categories or another without icons or help links) under its
// category, with its description.
#define COMPONENT_TASK_REGISTRATION(Name, library, Kind, FIELDS, category, description) \
    SCRIPT_REGISTER_DECLARED_CLASS(Name, library, #Name, FIELDS)                         \
    {                                                                                    \
        ::Quarn::BehaviourTree::DeclareTaskClass<Kind>(c);                               \
        c.ClassAttr<::Quarn::BehaviourTree::CategoryNote>(category);                     \
        c.ClassAttr<::Quarn::BehaviourTree::DescriptionNote>(description);               \
    }
