/*
 * Lets a behaviour tree read, write, compare or call members of components that it knows only by
 * name. Each Step first has NamedComponent turn the component name and the optional target into a
 * live component, then looks the member up on that component's class and moves the value between
 * the member and a shared variable. A failed lookup ends the step with Failure before any member
 * is touched. Nothing is cached between steps, so changed names or targets take effect at the next
 * one. The registrations at the end publish the classes, their fields and their editor notes to
 * the script runtime.
 */
#include "Scripts/BehaviourTree/Tasks/Reflection/ReflectionTasks.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/BehaviourTree/TaskHandlers.h"
#include "Scripts/BehaviourTree/TaskReflection.h"
#include <string>
#include <vector>
#include "Platform/ScriptRuntime/ScriptClass.h"
#include "Platform/ScriptRuntime/TypeOf.h"
#include "Scripts/Engine/Component.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/GameObject.h"

namespace Quarn::BehaviourTree::Tasks::ReflectionTasks
{
namespace
{
// Used for each member lookup on a component. Private, protected and static members are outside
// this search, so a task treats them as if they did not exist.
constexpr uint32_t kPublicInstance = scripting::kBindingPublic | scripting::kBindingInstance;
constexpr const char* kNoFieldValueVariable = "The task has no variable for the value";
constexpr const char* kNoPropertyValueVariable = "The task has no variable for the property value";
// Both comparing tasks use this text, so it names neither a field nor a property.
constexpr const char* kNoCompareValueVariable = "The task has no variable to compare with";

// The engine's log takes a script value, so the text is wrapped in one first.
void WarnReflection(const std::string& text)
{
    QuarnEngine::Debug::LogWarning(scripting::Value(text));
}

// The component of the named type on the target (the task's own object when none is given), or null
// after the warning: the type's, or the missing component's, which ends with the name.
scripting::Ref<QuarnEngine::Component> NamedComponent(const TreeTask& task, const scripting::Ref<SharedGameObject>& target,
                                                      const scripting::Ref<SharedString>& componentName, const char* typeWarning,
                                                      const char* missingWarning)
{
    // The componentName variable has to be set before a task steps, as its value is needed for the
    // type lookup and for the second warning.
    const std::string name = componentName->ReadValue();
    // The type is settled before the target is read. With an unknown type name the warning is
    // therefore about the type, even if the target is missing as well.
    const scripting::ScriptClass* type = TaskReflection::FindTaskTypeByName(name);
    if (type == nullptr)
    {
        WarnReflection(typeWarning);
        return nullptr;
    }
    // Two cases lead to the task's own object: no target variable at all, and a target variable
    // that holds null.
    const scripting::Ref<QuarnEngine::GameObject> object = task.TargetOrOwnGameObject(target != nullptr ? target->ReadValue() : nullptr);
    // The engine's own test decides whether the object and the component count as present, not a
    // comparison with null. A reference that is not null but fails that test is treated as
    // missing.
    scripting::Ref<QuarnEngine::Component> component = QuarnEngine::Object::OperatorBool(object) ? object->GetComponent(type) : nullptr;
    if (!QuarnEngine::Object::OperatorBool(component))
    {
        // A missing GameObject ends here too, with the same text as a missing component. The
        // callers' texts end in a space for the name: "GetFieldValue: the target has no component
        // " and "Door" give "GetFieldValue: the target has no component Door".
        WarnReflection(missingWarning + name);
        return nullptr;
    }
    // Whatever fails the engine's test has been turned into a plain null above, so callers need
    // only compare the result with nullptr.
    return component;
}

// Null equals only null; otherwise the member value's own equality decides.
bool SameValue(const scripting::Value& member, const scripting::Value& other)
{
    // Equals is called on the member's value, so a null member has to be dealt with first. Two
    // nulls are the same; a null member and a set value are not.
    if (member.IsNull())
        return other.IsNull();
    return member.Equals(other);
}

// The type of value a variable class holds: its stored value's declared type.
const scripting::ScriptClass* VariableValueType(const SharedVariable& variable)
{
    // The field is found by its literal name, so renaming StoredValue in the variable classes
    // would break this lookup without a compile error. Public and non-public fields are both
    // searched, so its access level does not matter.
    const scripting::ScriptField* stored = variable.GetClass()->GetField("StoredValue", scripting::kBindingInstance | scripting::kBindingNonPublic | scripting::kBindingPublic);
    // The declared type is used because the stored value may be null and then has no type to
    // offer. A class without such a field gives null, which goes into the parameter types as it
    // is.
    return stored != nullptr ? stored->GetType() : nullptr;
}
} // namespace

GetFieldValue::~GetFieldValue() = default;

// The output variable is checked first, so no lookup is made for a value that could not be stored.
// A missing variable, type or component is logged; a missing field gives Failure without a
// warning.
TaskStatus GetFieldValue::Step()
{
    if (fieldValue == nullptr)
    {
        WarnReflection(kNoFieldValueVariable);
        return TaskStatus::Failure;
    }
    const scripting::Ref<QuarnEngine::Component> component = NamedComponent(*this, targetGameObject, componentName, "GetFieldValue: no component type has the given name", "GetFieldValue: the target has no component ");
    if (component == nullptr)
        return TaskStatus::Failure;
    // The search runs on the class of the component that was found, not on the type looked up by
    // name, so fields of a more derived component can be reached too.
    const scripting::ScriptField* field = component->GetClass()->GetField(fieldName->ReadValue(), kPublicInstance);
    if (field == nullptr)
        return TaskStatus::Failure;
    // A field is read through the component wrapped in a Value, whereas the property calls below
    // take the bare pointer. The variable must accept the type of the field's value.
    fieldValue->SetValue(field->GetValue(scripting::Value(component)));
    return TaskStatus::Success;
}

// Drops the references to the variables; the values in those variables stay as they are. Until
// fieldValue is assigned again, a step ends in the warning and Failure.
void GetFieldValue::RestoreDefaults()
{
    targetGameObject = nullptr;
    componentName = nullptr;
    fieldName = nullptr;
    fieldValue = nullptr;
}

GetPropertyValue::~GetPropertyValue() = default;

// Follows the same path as GetFieldValue, with a property in place of the field.
TaskStatus GetPropertyValue::Step()
{
    if (propertyValue == nullptr)
    {
        WarnReflection(kNoPropertyValueVariable);
        return TaskStatus::Failure;
    }
    const scripting::Ref<QuarnEngine::Component> component = NamedComponent(*this, targetGameObject, componentName, "GetPropertyValue: no component type has the given name", "GetPropertyValue: the target has no component ");
    if (component == nullptr)
        return TaskStatus::Failure;
    const scripting::ScriptProperty* property = component->GetClass()->GetProperty(propertyName->ReadValue(), kPublicInstance);
    // A property without a get accessor counts as missing here.
    if (property == nullptr || !property->CanRead())
        return TaskStatus::Failure;
    // Reading a property runs its get accessor, so unlike a field read this can execute script
    // code with effects of its own.
    propertyValue->SetValue(property->GetValue(component.Get()));
    return TaskStatus::Success;
}

void GetPropertyValue::RestoreDefaults()
{
    targetGameObject = nullptr;
    componentName = nullptr;
    propertyName = nullptr;
    propertyValue = nullptr;
}

SetFieldValue::~SetFieldValue() = default;

// Here fieldValue is the source rather than the destination. It is still required, because without
// it there is nothing to write; a variable that holds null passes this check and its null is
// handed to the field.
TaskStatus SetFieldValue::Step()
{
    if (fieldValue == nullptr)
    {
        WarnReflection(kNoFieldValueVariable);
        return TaskStatus::Failure;
    }
    const scripting::Ref<QuarnEngine::Component> component = NamedComponent(*this, targetGameObject, componentName, "SetFieldValue: no component type has the given name", "SetFieldValue: the target has no component ");
    if (component == nullptr)
        return TaskStatus::Failure;
    const scripting::ScriptField* field = component->GetClass()->GetField(fieldName->ReadValue(), kPublicInstance);
    if (field == nullptr)
        return TaskStatus::Failure;
    // The Value wraps the reference to the component, so the write reaches the component itself.
    scripting::Value target(component);
    field->SetValue(target, fieldValue->GetValue());
    return TaskStatus::Success;
}

void SetFieldValue::RestoreDefaults()
{
    targetGameObject = nullptr;
    componentName = nullptr;
    fieldName = nullptr;
    fieldValue = nullptr;
}

SetPropertyValue::~SetPropertyValue() = default;

// Mirrors SetFieldValue, with the extra condition that the property can be written.
TaskStatus SetPropertyValue::Step()
{
    if (propertyValue == nullptr)
    {
        WarnReflection(kNoFieldValueVariable);
        return TaskStatus::Failure;
    }
    const scripting::Ref<QuarnEngine::Component> component = NamedComponent(*this, targetGameObject, componentName, "SetPropertyValue: no component type has the given name", "SetPropertyValue: the target has no component ");
    if (component == nullptr)
        return TaskStatus::Failure;
    const scripting::ScriptProperty* property = component->GetClass()->GetProperty(propertyName->ReadValue(), kPublicInstance);
    // A property without a set accessor counts as missing here.
    if (property == nullptr || !property->CanWrite())
        return TaskStatus::Failure;
    // The set accessor runs here, so any reaction the component has to the change happens before
    // the step returns.
    property->SetValue(component.Get(), propertyValue->GetValue());
    return TaskStatus::Success;
}

void SetPropertyValue::RestoreDefaults()
{
    targetGameObject = nullptr;
    componentName = nullptr;
    propertyName = nullptr;
    propertyValue = nullptr;
}

CompareFieldValue::~CompareFieldValue() = default;

// Failure has two meanings here: the values differ, or they could not be compared because the
// variable, type, component or field is missing. A tree that branches on the result cannot tell
// these apart.
TaskStatus CompareFieldValue::Step()
{
    if (compareValue == nullptr)
    {
        WarnReflection(kNoCompareValueVariable);
        return TaskStatus::Failure;
    }
    const scripting::Ref<QuarnEngine::Component> component = NamedComponent(*this, targetGameObject, componentName, "CompareFieldValue: no component type has the given name", "CompareFieldValue: the target has no component ");
    if (component == nullptr)
        return TaskStatus::Failure;
    const scripting::ScriptField* field = component->GetClass()->GetField(fieldName->ReadValue(), kPublicInstance);
    if (field == nullptr)
        return TaskStatus::Failure;
    // The field's value goes first because SameValue lets the member decide equality. A null field
    // compared with a variable holding null gives Success.
    return SameValue(field->GetValue(scripting::Value(component)), compareValue->GetValue()) ? TaskStatus::Success : TaskStatus::Failure;
}

void CompareFieldValue::RestoreDefaults()
{
    targetGameObject = nullptr;
    componentName = nullptr;
    fieldName = nullptr;
    compareValue = nullptr;
}

ComparePropertyValue::~ComparePropertyValue() = default;

// As in CompareFieldValue, Failure covers both a difference and a failed lookup. The get accessor
// runs on each comparison.
TaskStatus ComparePropertyValue::Step()
{
    if (compareValue == nullptr)
    {
        WarnReflection(kNoCompareValueVariable);
        return TaskStatus::Failure;
    }
    const scripting::Ref<QuarnEngine::Component> component = NamedComponent(*this, targetGameObject, componentName, "ComparePropertyValue: no component type has the given name", "ComparePropertyValue: the target has no component ");
    if (component == nullptr)
        return TaskStatus::Failure;
    const scripting::ScriptProperty* property = component->GetClass()->GetProperty(propertyName->ReadValue(), kPublicInstance);
    // A property without a get accessor counts as missing here.
    if (property == nullptr || !property->CanRead())
        return TaskStatus::Failure;
    return SameValue(property->GetValue(component.Get()), compareValue->GetValue()) ? TaskStatus::Success : TaskStatus::Failure;
}

void ComparePropertyValue::RestoreDefaults()
{
    targetGameObject = nullptr;
    componentName = nullptr;
    propertyName = nullptr;
    compareValue = nullptr;
}

InvokeMethod::~InvokeMethod() = default;

// Unlike the tasks that read a member, this one does not insist on a result variable: the call may
// be wanted only for its effect.
TaskStatus InvokeMethod::Step()
{
    const scripting::Ref<QuarnEngine::Component> component = NamedComponent(*this, targetGameObject, componentName, "InvokeMethod: no component type has the given name", "InvokeMethod: the target has no component ");
    if (component == nullptr)
        return TaskStatus::Failure;
    // The leading parameters that are there, each typed by its variable's class, whatever it holds
    // (a variable left None in the editor too); the first one missing ends the list.
    std::vector<scripting::Value> arguments;
    // Kept in step with arguments: types[i] describes arguments[i].
    std::vector<const scripting::ScriptClass*> types;
    // Pointers to the fields are listed, which avoids copying the references. With parameter1 and
    // parameter3 set but parameter2 missing, only one argument is passed, and parameter3 is
    // ignored.
    for (const scripting::Ref<SharedVariable>* parameter : {&parameter1, &parameter2, &parameter3, &parameter4})
    {
        if (*parameter == nullptr)
            break;
        arguments.push_back((*parameter)->GetValue());
        types.push_back(VariableValueType(**parameter));
    }
    const std::string name = methodName->ReadValue();
    // The name and the parameter types together select the method, so overloads can be told apart.
    // With no parameters set the type list is empty, which asks for a method that takes none.
    const scripting::ScriptMethod* method = component->GetClass()->GetMethod(name, kPublicInstance, types);
    if (method == nullptr)
    {
        // The missing method is logged here, unlike a missing field or property, since the cause
        // can be a parameter type as well as the name.
        WarnReflection("InvokeMethod: no method " + name + " with these parameters on " + componentName->ReadValue());
        return TaskStatus::Failure;
    }
    // A method without a result returns null, which the variable then holds; a variable of a value
    // type cannot hold it and raises, as for any result of a type the variable does not take.
    const scripting::Value result = method->Invoke(component.Get(), arguments);
    // Without a variable the result is dropped and the step still succeeds.
    if (storeResult != nullptr)
        storeResult->SetValue(result);
    return TaskStatus::Success;
}

// Clearing the parameters matters beyond releasing them: one left set would still count as an
// argument and so change which method is looked up.
void InvokeMethod::RestoreDefaults()
{
    targetGameObject = nullptr;
    componentName = nullptr;
    methodName = nullptr;
    parameter1 = nullptr;
    parameter2 = nullptr;
    parameter3 = nullptr;
    parameter4 = nullptr;
    storeResult = nullptr;
}

} // namespace Quarn::BehaviourTree::Tasks::ReflectionTasks

using Quarn::BehaviourTree::CategoryNote;
using Quarn::BehaviourTree::DescriptionNote;
using Quarn::BehaviourTree::HelpLinkNote;
using Quarn::BehaviourTree::IconNote;
using Quarn::BehaviourTree::OptionalVariableNote;
using Quarn::BehaviourTree::OutputVariableNote;
using Quarn::BehaviourTree::TooltipNote;
using Quarn::BehaviourTree::Tasks::TaskHelpLink;

// Ties the C++ class to its script name and hands over the same field list that the header uses to
// declare the members, so the two cannot drift apart. The list names its notes without a
// namespace, which is why the using declarations stand above.
SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::ReflectionTasks::GetFieldValue, Quarn::BehaviourTree::Tasks::kReflectionTasks, "GetFieldValue", REFLECTION_GET_FIELD_VALUE_FIELDS)
{
    // The base named here matches the C++ base class in the header: TreeAction for tasks that
    // read, write or call, TreeCondition for those that compare.
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Reflection");
    c.ClassAttr<DescriptionNote>("Gets the value from the field specified. Returns success if the field was retrieved.");
    // The link is built from the category and the task name, so renaming a task means changing
    // this string along with the registered name.
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Reflection", "GetFieldValue"));
    c.ClassAttr<IconNote>("{SkinColor}ReflectionIcon.png");
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::ReflectionTasks::GetPropertyValue, Quarn::BehaviourTree::Tasks::kReflectionTasks, "GetPropertyValue", REFLECTION_GET_PROPERTY_VALUE_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Reflection");
    c.ClassAttr<DescriptionNote>("Gets the value from the property specified. Returns success if the property was retrieved.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Reflection", "GetPropertyValue"));
    c.ClassAttr<IconNote>("{SkinColor}ReflectionIcon.png");
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::ReflectionTasks::SetFieldValue, Quarn::BehaviourTree::Tasks::kReflectionTasks, "SetFieldValue", REFLECTION_SET_FIELD_VALUE_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Reflection");
    c.ClassAttr<DescriptionNote>("Sets the field to the value specified. Returns success if the field was set.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Reflection", "SetFieldValue"));
    c.ClassAttr<IconNote>("{SkinColor}ReflectionIcon.png");
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::ReflectionTasks::SetPropertyValue, Quarn::BehaviourTree::Tasks::kReflectionTasks, "SetPropertyValue", REFLECTION_SET_PROPERTY_VALUE_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Reflection");
    c.ClassAttr<DescriptionNote>("Sets the property to the value specified. Returns success if the property was set.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Reflection", "SetPropertyValue"));
    c.ClassAttr<IconNote>("{SkinColor}ReflectionIcon.png");
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::ReflectionTasks::CompareFieldValue, Quarn::BehaviourTree::Tasks::kReflectionTasks, "CompareFieldValue", REFLECTION_COMPARE_FIELD_VALUE_FIELDS)
{
    // Registered as a condition, in line with its C++ base: the outcome is the answer, and no
    // variable is written.
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeCondition>(c);
    c.ClassAttr<CategoryNote>("Reflection");
    c.ClassAttr<DescriptionNote>("Compares the field value to the value specified. Returns success if the values are the same.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Reflection", "CompareFieldValue"));
    c.ClassAttr<IconNote>("{SkinColor}ReflectionIcon.png");
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::ReflectionTasks::ComparePropertyValue, Quarn::BehaviourTree::Tasks::kReflectionTasks, "ComparePropertyValue", REFLECTION_COMPARE_PROPERTY_VALUE_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeCondition>(c);
    c.ClassAttr<CategoryNote>("Reflection");
    c.ClassAttr<DescriptionNote>("Compares the property value to the value specified. Returns success if the values are the same.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Reflection", "ComparePropertyValue"));
    c.ClassAttr<IconNote>("{SkinColor}ReflectionIcon.png");
}

// The field list used here also carries the optional notes for the four parameters, which makes it
// the one registration that depends on OptionalVariableNote.
SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::ReflectionTasks::InvokeMethod, Quarn::BehaviourTree::Tasks::kReflectionTasks, "InvokeMethod", REFLECTION_INVOKE_METHOD_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Reflection");
    c.ClassAttr<DescriptionNote>("Invokes the specified method with the specified parameters. Can optionally store the return value. Returns success if the method was invoked.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Reflection", "InvokeMethod"));
    c.ClassAttr<IconNote>("{SkinColor}ReflectionIcon.png");
}
