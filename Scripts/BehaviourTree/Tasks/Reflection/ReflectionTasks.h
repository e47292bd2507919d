/*
 * Declares actions and conditions that address a component's members by name, each as a field list
 * macro followed by a class that expands it. The lists share one shape: the target object, the
 * component name, the member name, then the variables that carry values in or out. Those value
 * variables have the base type SharedVariable, so one task class serves members of many types and
 * a mismatch shows only when the task runs. The lists are expanded a second time where the classes
 * are registered, which makes them the single place to add or rename a field.
 */
#pragma once
#include "Scripts/BehaviourTree/TaskNotes.h"
#include "Scripts/BehaviourTree/Tasks/Library/TaskLibrary.h"

// Tasks of the "Reflection" category: they reach a field, property or method of any component by the
// names the tree data gives (the component's type, then the member), looking everything up again at
// every step. Meant for occasional use on script components that have no task of their own.
namespace Quarn::BehaviourTree::Tasks::ReflectionTasks
{
// Leaving targetGameObject empty selects the object the task itself runs on. OutputVariableNote
// marks fieldValue as written by the task, and Step refuses to run without it.
#define REFLECTION_GET_FIELD_VALUE_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject to get the field on")) \
    FIELD(public, scripting::Ref<SharedString>, componentName, , .Attr<TooltipNote>("The component to get the field on")) \
    FIELD(public, scripting::Ref<SharedString>, fieldName, , .Attr<TooltipNote>("The name of the field")) \
    FIELD(public, scripting::Ref<SharedVariable>, fieldValue, , .Attr<TooltipNote>("The value of the field").Attr<OutputVariableNote>())

// Copies a field's current value into a variable. The copy is made once per step, so later changes
// to the field do not show in the variable until the task runs again.
class GetFieldValue : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(GetFieldValue, REFLECTION_GET_FIELD_VALUE_FIELDS);
    ~GetFieldValue() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

// The same shape as the list for fields, but the member has to be a property with a get accessor.
#define REFLECTION_GET_PROPERTY_VALUE_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject to get the property of")) \
    FIELD(public, scripting::Ref<SharedString>, componentName, , .Attr<TooltipNote>("The component to get the property of")) \
    FIELD(public, scripting::Ref<SharedString>, propertyName, , .Attr<TooltipNote>("The name of the property")) \
    FIELD(public, scripting::Ref<SharedVariable>, propertyValue, , .Attr<TooltipNote>("The value of the property").Attr<OutputVariableNote>())

// Kept apart from GetFieldValue because fields and properties are looked up separately: a property
// name given to the field task is not found there, and the reverse holds as well.
class GetPropertyValue : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(GetPropertyValue, REFLECTION_GET_PROPERTY_VALUE_FIELDS);
    ~GetPropertyValue() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

// fieldValue has no output note because the data flows the other way here: the task reads the
// variable and writes the component.
#define REFLECTION_SET_FIELD_VALUE_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject to set the field on")) \
    FIELD(public, scripting::Ref<SharedString>, componentName, , .Attr<TooltipNote>("The component to set the field on")) \
    FIELD(public, scripting::Ref<SharedString>, fieldName, , .Attr<TooltipNote>("The name of the field")) \
    FIELD(public, scripting::Ref<SharedVariable>, fieldValue, , .Attr<TooltipNote>("The value to set"))

// Writes the field directly, so no accessor of the component runs. Where a component has to react
// to the change, a property with a set accessor and SetPropertyValue are the way to do it.
class SetFieldValue : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(SetFieldValue, REFLECTION_SET_FIELD_VALUE_FIELDS);
    ~SetFieldValue() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

// propertyValue is an input, as fieldValue is in the list above, and it must hold a value the
// property accepts.
#define REFLECTION_SET_PROPERTY_VALUE_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject to set the property on")) \
    FIELD(public, scripting::Ref<SharedString>, componentName, , .Attr<TooltipNote>("The component to set the property on")) \
    FIELD(public, scripting::Ref<SharedString>, propertyName, , .Attr<TooltipNote>("The name of the property")) \
    FIELD(public, scripting::Ref<SharedVariable>, propertyValue, , .Attr<TooltipNote>("The value to set"))

// Needs a property with a set accessor; a read-only one makes the step fail in the same way as a
// name that does not exist.
class SetPropertyValue : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(SetPropertyValue, REFLECTION_SET_PROPERTY_VALUE_FIELDS);
    ~SetPropertyValue() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

// compareValue stands where the other lists have their value variable, and it is only read.
#define REFLECTION_COMPARE_FIELD_VALUE_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject to compare the field on")) \
    FIELD(public, scripting::Ref<SharedString>, componentName, , .Attr<TooltipNote>("The component to compare the field on")) \
    FIELD(public, scripting::Ref<SharedString>, fieldName, , .Attr<TooltipNote>("The name of the field")) \
    FIELD(public, scripting::Ref<SharedVariable>, compareValue, , .Attr<TooltipNote>("The value to compare to"))

// A condition rather than an action: it changes neither the component nor the variable and answers
// through its status alone.
class CompareFieldValue : public TreeCondition
{
    SCRIPT_DECLARE_FIELDS(CompareFieldValue, REFLECTION_COMPARE_FIELD_VALUE_FIELDS);
    ~CompareFieldValue() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

// Takes a property name but otherwise matches the list for comparing fields.
#define REFLECTION_COMPARE_PROPERTY_VALUE_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject to compare the property of")) \
    FIELD(public, scripting::Ref<SharedString>, componentName, , .Attr<TooltipNote>("The component to compare the property of")) \
    FIELD(public, scripting::Ref<SharedString>, propertyName, , .Attr<TooltipNote>("The name of the property")) \
    FIELD(public, scripting::Ref<SharedVariable>, compareValue, , .Attr<TooltipNote>("The value to compare to"))

// Needs a readable property. As its get accessor runs at each step, a costly property is paid for
// each time the condition is evaluated.
class ComparePropertyValue : public TreeCondition
{
    SCRIPT_DECLARE_FIELDS(ComparePropertyValue, REFLECTION_COMPARE_PROPERTY_VALUE_FIELDS);
    ~ComparePropertyValue() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

// The parameters are filled from the first onwards without gaps, because the first empty one ends
// the argument list. Four is the upper limit, so a method that needs more cannot be called this
// way. The class of each variable, not the value in it, determines the parameter type used to find
// the method.
#define REFLECTION_INVOKE_METHOD_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject to invoke the method on")) \
    FIELD(public, scripting::Ref<SharedString>, componentName, , .Attr<TooltipNote>("The component to invoke the method on")) \
    FIELD(public, scripting::Ref<SharedString>, methodName, , .Attr<TooltipNote>("The name of the method")) \
    FIELD(public, scripting::Ref<SharedVariable>, parameter1, , .Attr<TooltipNote>("The first parameter of the method").Attr<OptionalVariableNote>()) \
    FIELD(public, scripting::Ref<SharedVariable>, parameter2, , .Attr<TooltipNote>("The second parameter of the method").Attr<OptionalVariableNote>()) \
    FIELD(public, scripting::Ref<SharedVariable>, parameter3, , .Attr<TooltipNote>("The third parameter of the method").Attr<OptionalVariableNote>()) \
    FIELD(public, scripting::Ref<SharedVariable>, parameter4, , .Attr<TooltipNote>("The fourth parameter of the method").Attr<OptionalVariableNote>()) \
    FIELD(public, scripting::Ref<SharedVariable>, storeResult, , .Attr<TooltipNote>("Store the result of the invoke call").Attr<OutputVariableNote>())

// Success means that the method was found and called, not that it returned anything in particular.
// A tree that depends on the returned value has to store it and test the variable in a later task.
class InvokeMethod : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(InvokeMethod, REFLECTION_INVOKE_METHOD_FIELDS);
    ~InvokeMethod() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

} // namespace Quarn::BehaviourTree::Tasks::ReflectionTasks
