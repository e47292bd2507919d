/*
 * Implements the helpers that the library's tasks call while they run or reset, and registers the
 * library's general classes with the script runtime. A component task first passes its target to
 * ComponentCache::Refresh, which does the lookup, and then asks Require for the component, which
 * only tests what was cached. The registration blocks at the end tie the C++ types to their script
 * names and base classes.
 */
#include "Scripts/BehaviourTree/Tasks/Library/TaskLibrary.h"

#include <cmath>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/BehaviourTree/TaskNotes.h"
#include "Scripts/Engine/Component.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/GameObject.h"

namespace Quarn::BehaviourTree::Tasks
{
// For "Basic/Light" and "GetColor" the result is the base address followed by
// basic/light/GetColor: only A to Z in the category are lowered, and the task name keeps its case.
// Neither pointer may be null.
std::string TaskHelpLink(const char* category, const char* taskName)
{
    std::string link = kTaskHelpAddress;
    for (const char* c = category; *c != '\0'; ++c)
        link += (*c >= 'A' && *c <= 'Z') ? static_cast<char>(*c - 'A' + 'a') : *c;
    // An empty category adds no separator, because the base address already ends in a slash.
    if (*category != '\0')
        link += '/';
    return link + taskName;
}

bool SameComponent(float a, float b)
{
    // NaN is unequal even to itself, so two NaNs match only through the second test.
    return a == b || (std::isnan(a) && std::isnan(b));
}

void RestoreNoText(scripting::Ref<SharedString>& field)
{
    if (field == nullptr)
        field = scripting::MakeRef<SharedString>();
    field->SetValue(scripting::Value());
}

bool AcceptTaggedContact(const scripting::Ref<SharedString>& tag, const scripting::Ref<SharedGameObject>& otherGameObject,
                         const scripting::Ref<QuarnEngine::GameObject>& other)
{
    const std::string wanted = tag->ReadValue();
    // The object is checked before its tag is read, so a missing object is never dereferenced. A
    // rejected contact leaves otherGameObject unchanged.
    if (!wanted.empty() && (!QuarnEngine::Object::OperatorBool(other) || other->get_tag() != wanted))
        return false;
    otherGameObject->WriteValue(other);
    return true;
}

FloatRange::~FloatRange() = default;
IntRange::~IntRange() = default;
ComponentMenuNote::~ComponentMenuNote() = default;

void ComponentCache::Refresh(const TreeTask& task, const scripting::Ref<SharedGameObject>& targetVariable,
                             const scripting::ScriptClass* type)
{
    scripting::Ref<QuarnEngine::GameObject> given = targetVariable != nullptr ? targetVariable->ReadValue() : nullptr;
    scripting::Ref<QuarnEngine::GameObject> target = task.TargetOrOwnGameObject(given);
    // The type is not compared, so one cache must serve one component type: a call with another
    // type on the same target would keep the old component.
    if (QuarnEngine::Object::OperatorEqual(target, m_GameObject))
        return;
    m_GameObject = target;
    // Cleared before the lookup so that a null target or type cannot leave the previous target's
    // component behind.
    m_Component = nullptr;
    if (QuarnEngine::Object::OperatorBool(target) && type != nullptr)
    {
        ++m_Lookups;
        m_Component = target->GetComponent(type);
    }
}

QuarnEngine::Component* ComponentCache::Require(const char* missingWarning) const
{
    // Tested on each call, since the component can be destroyed after Refresh cached it.
    if (QuarnEngine::Object::OperatorBool(m_Component))
        return m_Component.Get();
    QuarnEngine::Debug::LogWarning(scripting::Value(std::string(missingWarning != nullptr ? missingWarning : "")));
    return nullptr;
}

BehaviorTree::~BehaviorTree() = default;
ExternalBehaviorTree::~ExternalBehaviorTree() = default;
BehaviorTreeReference::~BehaviorTreeReference() = default;
} // namespace Quarn::BehaviourTree::Tasks

using Quarn::BehaviourTree::TooltipNote;

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::FloatRange, Quarn::BehaviourTree::Tasks::kGeneralTasks, "FloatRange",
                               TASK_FLOAT_RANGE_FIELDS)
{
    c.Base<System::Attribute>();
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::IntRange, Quarn::BehaviourTree::Tasks::kGeneralTasks, "IntRange",
                               TASK_INT_RANGE_FIELDS)
{
    c.Base<System::Attribute>();
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::ComponentMenuNote, Quarn::BehaviourTree::Tasks::kGeneralTasks,
                               "ComponentMenuNote", TASK_COMPONENT_MENU_FIELDS)
{
    c.Base<System::Attribute>();
}

SCRIPT_REGISTER_CLASS(Quarn::BehaviourTree::Tasks::BehaviorTree, Quarn::BehaviourTree::Tasks::kGeneralTasks.assembly,
                      Quarn::BehaviourTree::Tasks::kGeneralTasks.nameSpace, "BehaviorTree")
{
    c.Base<Quarn::BehaviourTree::TreeOwnerBehavior>();
    c.ClassAttr<Quarn::BehaviourTree::Tasks::ComponentMenuNote>("Skellan/Behavior Tree");
}

SCRIPT_REGISTER_CLASS(Quarn::BehaviourTree::Tasks::ExternalBehaviorTree, Quarn::BehaviourTree::Tasks::kGeneralTasks.assembly,
                      Quarn::BehaviourTree::Tasks::kGeneralTasks.nameSpace, "ExternalBehaviorTree")
{
    c.Base<Quarn::BehaviourTree::ExternalTreeAsset>();
}

SCRIPT_REGISTER_CLASS(Quarn::BehaviourTree::Tasks::BehaviorTreeReference, Quarn::BehaviourTree::Tasks::kGeneralTasks.assembly,
                      Quarn::BehaviourTree::Tasks::kGeneralTasks.nameSpace, "BehaviorTreeReference")
{
    c.Base<Quarn::BehaviourTree::TreeReferenceTask>();
    c.ClassAttr<Quarn::BehaviourTree::IconNote>("BehaviorTreeReferenceIcon.png");
}
