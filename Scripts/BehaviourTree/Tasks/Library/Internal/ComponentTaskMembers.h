#pragma once
// The member definitions and registration of the classes COMPONENT_TASK_BODY declares, the editor
// reset of declared fields and the result helpers the families share; for the family .cpp files only.
#include <type_traits>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Platform/ScriptRuntime/TypeOf.h"
#include "Scripts/BehaviourTree/TaskHandlers.h"
#include "Scripts/BehaviourTree/Tasks/Library/ComponentTask.h"
// The cache a registered class's constructor makes holds the target game object.
#include "Scripts/Engine/GameObject.h"

namespace Quarn::BehaviourTree::Tasks
{
// A getter's answer, written into its variable once the engine call has returned.
template<class Variable, class Value>
TaskStatus StoreTaskResult(const scripting::Ref<Variable>& variable, const Value& value)
{
    variable->WriteValue(value);
    return TaskStatus::Success;
}

// A condition's answer.
inline TaskStatus TaskTestStatus(bool holds) { return holds ? TaskStatus::Success : TaskStatus::Failure; }

// The editor reset of one declared field: a plain field takes its initial value again, the target
// object is cleared, and any other shared variable is replaced by a new one holding its type's zero
// (a text variable the empty text, not no text; a rotation the identity).
template<class T>
void ResetDeclaredField(T& field, const T& initial)
{
    field = initial;
}
template<class V>
    requires std::is_base_of_v<SharedVariable, V>
void ResetDeclaredField(scripting::Ref<V>& field, const scripting::Ref<V>&)
{
    field = scripting::MakeRef<V>();
}
void ResetDeclaredField(scripting::Ref<SharedGameObject>& field, const scripting::Ref<SharedGameObject>& initial);
void ResetDeclaredField(scripting::Ref<SharedString>& field, const scripting::Ref<SharedString>& initial);
void ResetDeclaredField(scripting::Ref<SharedQuaternion>& field, const scripting::Ref<SharedQuaternion>& initial);

// A reset that writes into the variable the field already holds, so that tasks sharing it see the
// value too; a field without a variable keeps none.
template<class V, class T>
void ResetHeldVariable(const scripting::Ref<V>& field, const T& value)
{
    if (field != nullptr)
        field->WriteValue(value);
}
} // namespace Quarn::BehaviourTree::Tasks

// Resets every public field of a field list (DeclaredFields.h) in a member function of the task:
// FIELDS(COMPONENT_TASK_RESET_FIELD) as ResetDeclaredField does. Run state (the non-public fields) is
// kept. A family whose fields reset otherwise passes its own function to
// COMPONENT_TASK_RESET_FIELD_<access>.
#define COMPONENT_TASK_RESET_FIELD(access, Type, name, initial, ...) \
    COMPONENT_TASK_RESET_FIELD_##access(::Quarn::BehaviourTree::Tasks::ResetDeclaredField, Type, name, initial)
#define COMPONENT_TASK_RESET_FIELD_public(reset, Type, name, initial) reset(name, Type{initial});
#define COMPONENT_TASK_RESET_FIELD_protected(reset, Type, name, initial)
#define COMPONENT_TASK_RESET_FIELD_private(reset, Type, name, initial)

// A task class's registration under its library and category, with its description and, when the
// category's tasks have documentation pages, its help link. Also for the tasks of these categories
// that drive no component.
#define COMPONENT_TASK_REGISTRATION(Type, Kind, library, category, helpLink, FIELDS, description)                  \
    SCRIPT_REGISTER_DECLARED_CLASS(Type, library, #Type, FIELDS)                                                    \
    {                                                                                                               \
        ::Quarn::BehaviourTree::DeclareTaskClass<Kind>(c);                                                          \
        c.ClassAttr<::Quarn::BehaviourTree::CategoryNote>(category);                                                \
        c.ClassAttr<::Quarn::BehaviourTree::DescriptionNote>(description);                                          \
        if (helpLink)                                                                                               \
            c.ClassAttr<::Quarn::BehaviourTree::HelpLinkNote>(::Quarn::BehaviourTree::Tasks::TaskHelpLink(category, #Type)); \
    }

// The members COMPONENT_TASK_BODY declares, but for RestoreDefaults and StepOn, for a task of the
// component type C with the family's warning; then its registration. COMPONENT_FAMILY_TASK adds the
// reset of every field as COMPONENT_TASK_RESET_FIELD does, for the tasks without a reset of their own.
#define COMPONENT_FAMILY_TASK_WITH_OWN_RESET(Type, C, warning, Kind, library, category, helpLink, FIELDS, description) \
    Type::~Type() = default;                                                                                          \
    const ::scripting::ScriptClass* Type::ComponentType() const { return ::scripting::ClassOf<C>(); }               \
    const char* Type::MissingComponentWarning() const { return warning; }                                            \
    ::Quarn::BehaviourTree::TaskStatus Type::StepWith(::QuarnEngine::Component& component)                          \
    {                                                                                                                 \
        return StepOn(static_cast<C&>(component));                                                                    \
    }                                                                                                                 \
    COMPONENT_TASK_REGISTRATION(Type, Kind, library, category, helpLink, FIELDS, description)
#define COMPONENT_FAMILY_TASK(Type, C, warning, Kind, library, category, helpLink, FIELDS, description)          \
    COMPONENT_FAMILY_TASK_WITH_OWN_RESET(Type, C, warning, Kind, library, category, helpLink, FIELDS, description) \
    void Type::RestoreDefaults() { FIELDS(COMPONENT_TASK_RESET_FIELD) }

// The Step of a task that stores one property of its component into `storeResult`, and of one that
// sets a property from its field.
#define COMPONENT_GETTER_STEP(Type, C, getter) \
    ::Quarn::BehaviourTree::TaskStatus Type::StepOn(C& component) { return ::Quarn::BehaviourTree::Tasks::StoreTaskResult(storeResult, component.getter()); }
#define COMPONENT_SETTER_STEP(Type, C, field, setter)                 \
    ::Quarn::BehaviourTree::TaskStatus Type::StepOn(C& component)     \
    {                                                                 \
        component.setter(field->ReadValue());                         \
        return ::Quarn::BehaviourTree::TaskStatus::Success;           \
    }
