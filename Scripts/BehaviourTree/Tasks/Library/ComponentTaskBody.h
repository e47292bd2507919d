#pragma once
// The definitions behind ComponentTask.h and the editor reset shared by the families built on it.
// Include in a family's .cpp only.
#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Platform/ScriptRuntime/TypeOf.h"
#include "Scripts/BehaviourTree/TaskHandlers.h"
#include "Scripts/BehaviourTree/TaskNotes.h"
#include "Scripts/BehaviourTree/Tasks/Library/ComponentTask.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Quaternion.h"
#include "Scripts/Engine/Vector3.h"

namespace Quarn::BehaviourTree::Tasks
{
template<class Kind, class C, const char* const& Warning>
void ComponentTask<Kind, C, Warning>::Begin()
{
    m_Cache.Refresh(*this, TargetVariable(), scripting::ClassOf<C>());
}

template<class Kind, class C, const char* const& Warning>
TaskStatus ComponentTask<Kind, C, Warning>::Step()
{
    C* component = m_Cache.template RequireAs<C>(Warning);
    return component != nullptr ? StepOn(*component) : TaskStatus::Failure;
}

// A getter's answer, written into its variable once the engine call has returned.
template<class Variable, class Value>
TaskStatus StoreTaskResult(const scripting::Ref<Variable>& variable, const Value& value)
{
    variable->WriteValue(value);
    return TaskStatus::Success;
}

// A condition's answer.
inline TaskStatus TaskTestStatus(bool holds) { return holds ? TaskStatus::Success : TaskStatus::Failure; }

// The editor reset of one declared field: the target object is cleared, any other shared variable
// is replaced by a new one holding its type's zero (the empty text, the identity rotation), and a
// plain field takes its initial value again.
template<class T>
void ResetDeclaredField(T& field, const T& initial)
{
    field = initial;
}
inline void ResetDeclaredField(scripting::Ref<SharedGameObject>& field, const scripting::Ref<SharedGameObject>&) { field = nullptr; }
inline void ResetDeclaredField(scripting::Ref<SharedBool>& field, const scripting::Ref<SharedBool>&) { field = SharedBool::FromBool(false); }
inline void ResetDeclaredField(scripting::Ref<SharedInt>& field, const scripting::Ref<SharedInt>&) { field = SharedInt::FromInt(0); }
inline void ResetDeclaredField(scripting::Ref<SharedFloat>& field, const scripting::Ref<SharedFloat>&) { field = SharedFloat::FromFloat(0.0f); }
inline void ResetDeclaredField(scripting::Ref<SharedString>& field, const scripting::Ref<SharedString>&) { field = SharedString::FromString(""); }
inline void ResetDeclaredField(scripting::Ref<SharedVector3>& field, const scripting::Ref<SharedVector3>&)
{
    field = SharedVector3::FromVector3(QuarnEngine::Vector3(0.0f, 0.0f, 0.0f));
}
inline void ResetDeclaredField(scripting::Ref<SharedQuaternion>& field, const scripting::Ref<SharedQuaternion>&)
{
    field = SharedQuaternion::FromQuaternion(QuarnEngine::Quaternion::get_identity());
}

// A reset that writes into the variable the field already holds, so that tasks sharing it see the
// value too; a field without a variable keeps none.
template<class V, class T>
void ResetHeldVariable(const scripting::Ref<V>& field, const T& value)
{
    if (field != nullptr)
        field->WriteValue(value);
}
} // namespace Quarn::BehaviourTree::Tasks

// Resets every public field of a field list (DeclaredFields.h) as ResetDeclaredField does, in a member
// function of the task: FIELDS(COMPONENT_TASK_RESET_FIELD). Run state (the non-public fields) is kept.
#define COMPONENT_TASK_RESET_FIELD(access, Type, name, initial, ...) COMPONENT_TASK_RESET_FIELD_##access(Type, name, initial)
#define COMPONENT_TASK_RESET_FIELD_public(Type, name, initial) ::Quarn::BehaviourTree::Tasks::ResetDeclaredField(name, Type{initial});
#define COMPONENT_TASK_RESET_FIELD_protected(Type, name, initial)
#define COMPONENT_TASK_RESET_FIELD_private(Type, name, initial)

// A family task's destructor, target and registration under its library and category, with a help
// link when the family's tasks have documentation pages; COMPONENT_FAMILY_TASK adds the reset of
// every field as COMPONENT_TASK_RESET_FIELD does, for the tasks without a reset of their own.
#define COMPONENT_FAMILY_TASK_WITH_OWN_RESET(Type, Kind, library, category, helpLink, FIELDS, description)                      \
    Type::~Type() = default;                                                                                                      \
    const ::scripting::Ref<::Quarn::BehaviourTree::SharedGameObject>& Type::TargetVariable() const { return targetGameObject; }    \
    SCRIPT_REGISTER_DECLARED_CLASS(Type, library, #Type, FIELDS)                                                                  \
    {                                                                                                                             \
        ::Quarn::BehaviourTree::DeclareTaskClass<Kind>(c);                                                                        \
        c.ClassAttr<::Quarn::BehaviourTree::CategoryNote>(category);                                                              \
        c.ClassAttr<::Quarn::BehaviourTree::DescriptionNote>(description);                                                        \
        if (helpLink)                                                                                                             \
            c.ClassAttr<::Quarn::BehaviourTree::HelpLinkNote>(::Quarn::BehaviourTree::Tasks::TaskHelpLink(category, #Type));      \
    }
#define COMPONENT_FAMILY_TASK(Type, Kind, library, category, helpLink, FIELDS, description)          \
    COMPONENT_FAMILY_TASK_WITH_OWN_RESET(Type, Kind, library, category, helpLink, FIELDS, description) \
    void Type::RestoreDefaults() { FIELDS(COMPONENT_TASK_RESET_FIELD) }
