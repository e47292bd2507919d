/*
 * Declares behaviour tree tasks that read and write shared variables. The compare tasks derive
 * from TreeCondition and only report a status, while the set, get and list-filling tasks derive
 * from TreeAction and write to a variable marked with OutputVariableNote. Each task is a macro
 * listing its fields, followed by a class that hands that macro to SCRIPT_DECLARE_FIELDS. Tasks
 * pass data to one another through the variables their Ref fields point to, so one task's output
 * can be another's input. The two list-filling tasks also need Awaken to run before Step.
 */
#pragma once
#include "Platform/ScriptRuntime/Array.h"
#include "Scripts/BehaviourTree/TaskNotes.h"
#include "Scripts/BehaviourTree/Tasks/Library/TaskLibrary.h"

// Compare and set tasks for every variable class, and the conversions between game objects and
// transforms. They touch no component; Step does the work.
namespace Quarn::BehaviourTree::Tasks::SharedVariableTasks
{
// A field list written as a macro: FIELD is itself a macro, applied once per row. A row gives
// access, type, name, an argument left blank here, and a chain of attribute calls. The commas
// around the blank argument must stay, or the attributes move into the wrong position. A type with
// a comma outside parentheses, such as a two-parameter template, would be split into two
// arguments.
#define COMPARE_SHARED_BOOL_FIELDS(FIELD)                                                                      \
    FIELD(public, scripting::Ref<SharedBool>, variable, , .Attr<TooltipNote>("The first variable to compare")) \
    FIELD(public, scripting::Ref<SharedBool>, compareTo, , .Attr<TooltipNote>("The variable to compare to"))

// Success when both variables hold equal values.
class CompareSharedBool : public TreeCondition
{
    // The field macro is passed by bare name, which the preprocessor leaves unexpanded until the
    // receiving macro calls it with parentheses. The members below carry no access label, so their
    // access is whatever this expansion leaves in force; keep the line at the top of the class.
    SCRIPT_DECLARE_FIELDS(CompareSharedBool, COMPARE_SHARED_BOOL_FIELDS);
    // The override on a destructor compiles only if the base destructor is virtual, so deleting a
    // task through a TreeCondition pointer also runs this one.
    ~CompareSharedBool() override;
    // Takes no arguments: both operands come from the two fields, so the outcome changes when a
    // Ref is pointed at another variable or when a variable's value changes between calls.
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

// The second row chains two attributes, and OutputVariableNote is what tells the written field
// from the read one. The order of the rows does not show the direction; the note does.
#define SET_SHARED_BOOL_FIELDS(FIELD)                                                                                                   \
    FIELD(public, scripting::Ref<SharedBool>, targetValue, , .Attr<TooltipNote>("The value to set the SharedBool to"))                  \
    FIELD(public, scripting::Ref<SharedBool>, targetVariable, , .Attr<TooltipNote>("The SharedBool to set").Attr<OutputVariableNote>())

// Writes targetValue into targetVariable.
class SetSharedBool : public TreeAction
{
    // The source is itself a shared variable and not a plain bool, so the value written can be one
    // that another task stored earlier in the tree.
    SCRIPT_DECLARE_FIELDS(SetSharedBool, SET_SHARED_BOOL_FIELDS);
    ~SetSharedBool() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

// Neither row carries OutputVariableNote, since a comparison reads both sides and writes neither.
// The same holds for the other compare lists.
#define COMPARE_SHARED_COLOR_FIELDS(FIELD)                                                                      \
    FIELD(public, scripting::Ref<SharedColor>, variable, , .Attr<TooltipNote>("The first variable to compare")) \
    FIELD(public, scripting::Ref<SharedColor>, compareTo, , .Attr<TooltipNote>("The variable to compare to"))

// Success when both variables hold equal values.
class CompareSharedColor : public TreeCondition
{
    SCRIPT_DECLARE_FIELDS(CompareSharedColor, COMPARE_SHARED_COLOR_FIELDS);
    ~CompareSharedColor() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

// Every line but the last must end in a backslash with nothing after it. A // comment inside the
// list would swallow the rows below, because lines are joined before comments are removed.
#define SET_SHARED_COLOR_FIELDS(FIELD)                                                                                                    \
    FIELD(public, scripting::Ref<SharedColor>, targetValue, , .Attr<TooltipNote>("The value to set the SharedColor to"))                  \
    FIELD(public, scripting::Ref<SharedColor>, targetVariable, , .Attr<TooltipNote>("The SharedColor to set").Attr<OutputVariableNote>())

// Writes targetValue into targetVariable.
class SetSharedColor : public TreeAction
{
    // The macro is only expanded here, so the types named in its rows have to be declared by this
    // point, not where the macro is defined.
    SCRIPT_DECLARE_FIELDS(SetSharedColor, SET_SHARED_COLOR_FIELDS);
    ~SetSharedColor() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

// Macros ignore namespaces and stay defined for any source that includes this header, so the
// variable class in the name is what keeps this list apart from its neighbours. A second
// definition with different rows under the same name would clash.
#define COMPARE_SHARED_FLOAT_FIELDS(FIELD)                                                                      \
    FIELD(public, scripting::Ref<SharedFloat>, variable, , .Attr<TooltipNote>("The first variable to compare")) \
    FIELD(public, scripting::Ref<SharedFloat>, compareTo, , .Attr<TooltipNote>("The variable to compare to"))

// Success when both variables hold equal values.
class CompareSharedFloat : public TreeCondition
{
    // The class name given first must match the enclosing class, and the second argument must be
    // that class's own list. The compare lists use the same field names, so passing a neighbour's
    // list would still give plausible fields, but of the wrong variable type.
    SCRIPT_DECLARE_FIELDS(CompareSharedFloat, COMPARE_SHARED_FLOAT_FIELDS);
    ~CompareSharedFloat() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

#define SET_SHARED_FLOAT_FIELDS(FIELD)                                                                                                    \
    FIELD(public, scripting::Ref<SharedFloat>, targetValue, , .Attr<TooltipNote>("The value to set the SharedFloat to"))                  \
    FIELD(public, scripting::Ref<SharedFloat>, targetVariable, , .Attr<TooltipNote>("The SharedFloat to set").Attr<OutputVariableNote>())

// Writes targetValue into targetVariable.
class SetSharedFloat : public TreeAction
{
    // Both fields are Ref<SharedFloat>. An integer variable has its own pair of tasks further
    // down, and no task here converts between the two.
    SCRIPT_DECLARE_FIELDS(SetSharedFloat, SET_SHARED_FLOAT_FIELDS);
    ~SetSharedFloat() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

// There are two levels to keep apart: the Ref can be null, and the variable it points to can hold
// no game object. They are different cases, and a change to the comparison has to consider both.
#define COMPARE_SHARED_GAMEOBJECT_FIELDS(FIELD)                                                                      \
    FIELD(public, scripting::Ref<SharedGameObject>, variable, , .Attr<TooltipNote>("The first variable to compare")) \
    FIELD(public, scripting::Ref<SharedGameObject>, compareTo, , .Attr<TooltipNote>("The variable to compare to"))

// Success when both variables hold equal values.
class CompareSharedGameObject : public TreeCondition
{
    SCRIPT_DECLARE_FIELDS(CompareSharedGameObject, COMPARE_SHARED_GAMEOBJECT_FIELDS);
    ~CompareSharedGameObject() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

// The tooltip on targetValue describes a rule and not just a label: null here selects the current
// game object. Keep the text and the behaviour of Step in agreement.
#define SET_SHARED_GAMEOBJECT_FIELDS(FIELD)                                                                                                                                                    \
    FIELD(public, scripting::Ref<SharedGameObject>, targetValue, , .Attr<TooltipNote>("The value to set the SharedGameObject to. If null the variable will be set to the current GameObject")) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetVariable, , .Attr<TooltipNote>("The SharedGameObject to set").Attr<OutputVariableNote>())

// Writes targetValue into targetVariable; an empty value writes the task's own game object.
class SetSharedGameObject : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(SetSharedGameObject, SET_SHARED_GAMEOBJECT_FIELDS);
    ~SetSharedGameObject() override;
    // Because an empty source is replaced by the task's own game object, this task cannot be used
    // to clear targetVariable to null. For example, with an empty source on a task running on
    // object A, the target ends up holding A.
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

// The operands are list variables, each holding a whole list, so one comparison covers two lists
// and gives a single status.
#define COMPARE_SHARED_GAMEOBJECTLIST_FIELDS(FIELD)                                                                      \
    FIELD(public, scripting::Ref<SharedGameObjectList>, variable, , .Attr<TooltipNote>("The first variable to compare")) \
    FIELD(public, scripting::Ref<SharedGameObjectList>, compareTo, , .Attr<TooltipNote>("The variable to compare to"))

// Success when both variables hold equal values.
class CompareSharedGameObjectList : public TreeCondition
{
    SCRIPT_DECLARE_FIELDS(CompareSharedGameObjectList, COMPARE_SHARED_GAMEOBJECTLIST_FIELDS);
    ~CompareSharedGameObjectList() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

// This source is one variable that already holds a list. To build a list out of separate game
// object variables, use SetGameObjectListValues below, whose input is an array of variables.
#define SET_SHARED_GAMEOBJECTLIST_FIELDS(FIELD)                                                                                                             \
    FIELD(public, scripting::Ref<SharedGameObjectList>, targetValue, , .Attr<TooltipNote>("The value to set the SharedGameObjectList to"))                  \
    FIELD(public, scripting::Ref<SharedGameObjectList>, targetVariable, , .Attr<TooltipNote>("The SharedGameObjectList to set").Attr<OutputVariableNote>())

// Writes targetValue into targetVariable.
class SetSharedGameObjectList : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(SetSharedGameObjectList, SET_SHARED_GAMEOBJECTLIST_FIELDS);
    ~SetSharedGameObjectList() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

#define COMPARE_SHARED_INT_FIELDS(FIELD)                                                                      \
    FIELD(public, scripting::Ref<SharedInt>, variable, , .Attr<TooltipNote>("The first variable to compare")) \
    FIELD(public, scripting::Ref<SharedInt>, compareTo, , .Attr<TooltipNote>("The variable to compare to"))

// Success when both variables hold equal values.
class CompareSharedInt : public TreeCondition
{
    // Conditions and actions share the same Step and RestoreDefaults signatures, so swapping the
    // base class would still look right here; the base is what makes the tree treat this task as a
    // condition.
    SCRIPT_DECLARE_FIELDS(CompareSharedInt, COMPARE_SHARED_INT_FIELDS);
    ~CompareSharedInt() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

// The tooltip strings are part of the attribute data and not comments, so editing them changes
// what is attached to the field.
#define SET_SHARED_INT_FIELDS(FIELD)                                                                                                  \
    FIELD(public, scripting::Ref<SharedInt>, targetValue, , .Attr<TooltipNote>("The value to set the SharedInt to"))                  \
    FIELD(public, scripting::Ref<SharedInt>, targetVariable, , .Attr<TooltipNote>("The SharedInt to set").Attr<OutputVariableNote>())

// Writes targetValue into targetVariable.
class SetSharedInt : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(SetSharedInt, SET_SHARED_INT_FIELDS);
    ~SetSharedInt() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

// SharedObject is a separate variable class from SharedGameObject, and each has its own compare
// and set tasks. Choose the task by the class of the variable, not by what the variable happens to
// hold.
#define COMPARE_SHARED_OBJECT_FIELDS(FIELD)                                                                      \
    FIELD(public, scripting::Ref<SharedObject>, variable, , .Attr<TooltipNote>("The first variable to compare")) \
    FIELD(public, scripting::Ref<SharedObject>, compareTo, , .Attr<TooltipNote>("The variable to compare to"))

// Success when both variables hold equal values.
class CompareSharedObject : public TreeCondition
{
    SCRIPT_DECLARE_FIELDS(CompareSharedObject, COMPARE_SHARED_OBJECT_FIELDS);
    ~CompareSharedObject() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

// Unlike the game object and transform versions, this targetValue tooltip promises no replacement
// for null. Do not carry the own-object rule over to this task.
#define SET_SHARED_OBJECT_FIELDS(FIELD)                                                                                                     \
    FIELD(public, scripting::Ref<SharedObject>, targetValue, , .Attr<TooltipNote>("The value to set the SharedObject to"))                  \
    FIELD(public, scripting::Ref<SharedObject>, targetVariable, , .Attr<TooltipNote>("The SharedObject to set").Attr<OutputVariableNote>())

// Writes targetValue into targetVariable.
class SetSharedObject : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(SetSharedObject, SET_SHARED_OBJECT_FIELDS);
    ~SetSharedObject() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

// SharedObjectList differs from SharedGameObjectList in the same way as the single-value classes
// do, so the two list comparisons are not interchangeable.
#define COMPARE_SHARED_OBJECTLIST_FIELDS(FIELD)                                                                      \
    FIELD(public, scripting::Ref<SharedObjectList>, variable, , .Attr<TooltipNote>("The first variable to compare")) \
    FIELD(public, scripting::Ref<SharedObjectList>, compareTo, , .Attr<TooltipNote>("The variable to compare to"))

// Success when both variables hold equal values.
class CompareSharedObjectList : public TreeCondition
{
    SCRIPT_DECLARE_FIELDS(CompareSharedObjectList, COMPARE_SHARED_OBJECTLIST_FIELDS);
    ~CompareSharedObjectList() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

// There is no element-by-element builder for this list class in the header; the filling tasks at
// the end handle only game objects and transforms.
#define SET_SHARED_OBJECTLIST_FIELDS(FIELD)                                                                                                         \
    FIELD(public, scripting::Ref<SharedObjectList>, targetValue, , .Attr<TooltipNote>("The value to set the SharedObjectList to"))                  \
    FIELD(public, scripting::Ref<SharedObjectList>, targetVariable, , .Attr<TooltipNote>("The SharedObjectList to set").Attr<OutputVariableNote>())

// Writes targetValue into targetVariable.
class SetSharedObjectList : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(SetSharedObjectList, SET_SHARED_OBJECTLIST_FIELDS);
    ~SetSharedObjectList() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

// Both operands are whole quaternions, so no single component or Euler angle can be compared
// through these fields.
#define COMPARE_SHARED_QUATERNION_FIELDS(FIELD)                                                                      \
    FIELD(public, scripting::Ref<SharedQuaternion>, variable, , .Attr<TooltipNote>("The first variable to compare")) \
    FIELD(public, scripting::Ref<SharedQuaternion>, compareTo, , .Attr<TooltipNote>("The variable to compare to"))

// Success when both variables hold equal values.
class CompareSharedQuaternion : public TreeCondition
{
    SCRIPT_DECLARE_FIELDS(CompareSharedQuaternion, COMPARE_SHARED_QUATERNION_FIELDS);
    ~CompareSharedQuaternion() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

// Value and target are separate Refs, but nothing in the declaration stops both from pointing at
// the same variable, so the write must also make sense when source and target are one.
#define SET_SHARED_QUATERNION_FIELDS(FIELD)                                                                                                         \
    FIELD(public, scripting::Ref<SharedQuaternion>, targetValue, , .Attr<TooltipNote>("The value to set the SharedQuaternion to"))                  \
    FIELD(public, scripting::Ref<SharedQuaternion>, targetVariable, , .Attr<TooltipNote>("The SharedQuaternion to set").Attr<OutputVariableNote>())

// Writes targetValue into targetVariable.
class SetSharedQuaternion : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(SetSharedQuaternion, SET_SHARED_QUATERNION_FIELDS);
    ~SetSharedQuaternion() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

// The rectangle is handled as one value; these fields offer no way to compare only its position or
// only its size.
#define COMPARE_SHARED_RECT_FIELDS(FIELD)                                                                      \
    FIELD(public, scripting::Ref<SharedRect>, variable, , .Attr<TooltipNote>("The first variable to compare")) \
    FIELD(public, scripting::Ref<SharedRect>, compareTo, , .Attr<TooltipNote>("The variable to compare to"))

// Success when both variables hold equal values.
class CompareSharedRect : public TreeCondition
{
    SCRIPT_DECLARE_FIELDS(CompareSharedRect, COMPARE_SHARED_RECT_FIELDS);
    ~CompareSharedRect() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

// The whole rectangle is written, so changing one edge means preparing a complete rectangle in the
// source variable first.
#define SET_SHARED_RECT_FIELDS(FIELD)                                                                                                   \
    FIELD(public, scripting::Ref<SharedRect>, targetValue, , .Attr<TooltipNote>("The value to set the SharedRect to"))                  \
    FIELD(public, scripting::Ref<SharedRect>, targetVariable, , .Attr<TooltipNote>("The SharedRect to set").Attr<OutputVariableNote>())

// Writes targetValue into targetVariable.
class SetSharedRect : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(SetSharedRect, SET_SHARED_RECT_FIELDS);
    ~SetSharedRect() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

// The fields hold references to string variables and not the text itself, so a null Ref, a
// variable with no text and an empty text are separate cases.
#define COMPARE_SHARED_STRING_FIELDS(FIELD)                                                                      \
    FIELD(public, scripting::Ref<SharedString>, variable, , .Attr<TooltipNote>("The first variable to compare")) \
    FIELD(public, scripting::Ref<SharedString>, compareTo, , .Attr<TooltipNote>("The variable to compare to"))

// Success when both variables hold equal values.
class CompareSharedString : public TreeCondition
{
    SCRIPT_DECLARE_FIELDS(CompareSharedString, COMPARE_SHARED_STRING_FIELDS);
    ~CompareSharedString() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

#define SET_SHARED_STRING_FIELDS(FIELD)                                                                                                     \
    FIELD(public, scripting::Ref<SharedString>, targetValue, , .Attr<TooltipNote>("The value to set the SharedString to"))                  \
    FIELD(public, scripting::Ref<SharedString>, targetVariable, , .Attr<TooltipNote>("The SharedString to set").Attr<OutputVariableNote>())

// Writes targetValue into targetVariable.
class SetSharedString : public TreeAction
{
    // Fields and attributes come from the same row, so renaming a field in the list renames the
    // member as well, and code that uses targetValue or targetVariable must follow.
    SCRIPT_DECLARE_FIELDS(SetSharedString, SET_SHARED_STRING_FIELDS);
    ~SetSharedString() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

// The operands are transform variables, so what is compared is which transform each one holds, not
// two sets of coordinates kept in the variables.
#define COMPARE_SHARED_TRANSFORM_FIELDS(FIELD)                                                                      \
    FIELD(public, scripting::Ref<SharedTransform>, variable, , .Attr<TooltipNote>("The first variable to compare")) \
    FIELD(public, scripting::Ref<SharedTransform>, compareTo, , .Attr<TooltipNote>("The variable to compare to"))

// Success when both variables hold equal values.
class CompareSharedTransform : public TreeCondition
{
    SCRIPT_DECLARE_FIELDS(CompareSharedTransform, COMPARE_SHARED_TRANSFORM_FIELDS);
    ~CompareSharedTransform() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

// Null has a meaning here as it does for game objects: it stands for the current transform. These
// two set tasks are the ones whose tooltips give null such a role.
#define SET_SHARED_TRANSFORM_FIELDS(FIELD)                                                                                                                                                  \
    FIELD(public, scripting::Ref<SharedTransform>, targetValue, , .Attr<TooltipNote>("The value to set the SharedTransform to. If null the variable will be set to the current Transform")) \
    FIELD(public, scripting::Ref<SharedTransform>, targetVariable, , .Attr<TooltipNote>("The SharedTransform to set").Attr<OutputVariableNote>())

// Writes targetValue into targetVariable; an empty value writes the task's own transform.
class SetSharedTransform : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(SetSharedTransform, SET_SHARED_TRANSFORM_FIELDS);
    ~SetSharedTransform() override;
    // The replacement for an empty source means the target cannot be cleared through this task. It
    // also hides a source that was never filled: the tree carries on with its own transform.
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

#define COMPARE_SHARED_TRANSFORMLIST_FIELDS(FIELD)                                                                      \
    FIELD(public, scripting::Ref<SharedTransformList>, variable, , .Attr<TooltipNote>("The first variable to compare")) \
    FIELD(public, scripting::Ref<SharedTransformList>, compareTo, , .Attr<TooltipNote>("The variable to compare to"))

// Success when both variables hold equal values.
class CompareSharedTransformList : public TreeCondition
{
    SCRIPT_DECLARE_FIELDS(CompareSharedTransformList, COMPARE_SHARED_TRANSFORMLIST_FIELDS);
    ~CompareSharedTransformList() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

// Takes a ready list variable. SetTransformListValues is the counterpart that gathers separate
// transform variables into a list.
#define SET_SHARED_TRANSFORMLIST_FIELDS(FIELD)                                                                                                            \
    FIELD(public, scripting::Ref<SharedTransformList>, targetValue, , .Attr<TooltipNote>("The value to set the SharedTransformList to"))                  \
    FIELD(public, scripting::Ref<SharedTransformList>, targetVariable, , .Attr<TooltipNote>("The SharedTransformList to set").Attr<OutputVariableNote>())

// Writes targetValue into targetVariable.
class SetSharedTransformList : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(SetSharedTransformList, SET_SHARED_TRANSFORMLIST_FIELDS);
    ~SetSharedTransformList() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

// The vector sizes have separate variable classes, and both operands here are SharedVector2, so
// the task does not set a two-component value against a three-component one.
#define COMPARE_SHARED_VECTOR2_FIELDS(FIELD)                                                                      \
    FIELD(public, scripting::Ref<SharedVector2>, variable, , .Attr<TooltipNote>("The first variable to compare")) \
    FIELD(public, scripting::Ref<SharedVector2>, compareTo, , .Attr<TooltipNote>("The variable to compare to"))

// Success when both variables hold equal values.
class CompareSharedVector2 : public TreeCondition
{
    SCRIPT_DECLARE_FIELDS(CompareSharedVector2, COMPARE_SHARED_VECTOR2_FIELDS);
    ~CompareSharedVector2() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

#define SET_SHARED_VECTOR2_FIELDS(FIELD)                                                                                                      \
    FIELD(public, scripting::Ref<SharedVector2>, targetValue, , .Attr<TooltipNote>("The value to set the SharedVector2 to"))                  \
    FIELD(public, scripting::Ref<SharedVector2>, targetVariable, , .Attr<TooltipNote>("The SharedVector2 to set").Attr<OutputVariableNote>())

// Writes targetValue into targetVariable.
class SetSharedVector2 : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(SetSharedVector2, SET_SHARED_VECTOR2_FIELDS);
    ~SetSharedVector2() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

// To support another variable class, copy the whole pattern: a list with a new macro name, both
// row types changed, and a class that passes its own name and that list.
#define COMPARE_SHARED_VECTOR3_FIELDS(FIELD)                                                                      \
    FIELD(public, scripting::Ref<SharedVector3>, variable, , .Attr<TooltipNote>("The first variable to compare")) \
    FIELD(public, scripting::Ref<SharedVector3>, compareTo, , .Attr<TooltipNote>("The variable to compare to"))

// Success when both variables hold equal values.
class CompareSharedVector3 : public TreeCondition
{
    SCRIPT_DECLARE_FIELDS(CompareSharedVector3, COMPARE_SHARED_VECTOR3_FIELDS);
    ~CompareSharedVector3() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

#define SET_SHARED_VECTOR3_FIELDS(FIELD)                                                                                                      \
    FIELD(public, scripting::Ref<SharedVector3>, targetValue, , .Attr<TooltipNote>("The value to set the SharedVector3 to"))                  \
    FIELD(public, scripting::Ref<SharedVector3>, targetVariable, , .Attr<TooltipNote>("The SharedVector3 to set").Attr<OutputVariableNote>())

// Writes targetValue into targetVariable.
class SetSharedVector3 : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(SetSharedVector3, SET_SHARED_VECTOR3_FIELDS);
    ~SetSharedVector3() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

// The two fields are symmetrical, same type and no output mark, so swapping variable and compareTo
// should not alter the meaning of an equality test.
#define COMPARE_SHARED_VECTOR4_FIELDS(FIELD)                                                                      \
    FIELD(public, scripting::Ref<SharedVector4>, variable, , .Attr<TooltipNote>("The first variable to compare")) \
    FIELD(public, scripting::Ref<SharedVector4>, compareTo, , .Attr<TooltipNote>("The variable to compare to"))

// Success when both variables hold equal values.
class CompareSharedVector4 : public TreeCondition
{
    SCRIPT_DECLARE_FIELDS(CompareSharedVector4, COMPARE_SHARED_VECTOR4_FIELDS);
    ~CompareSharedVector4() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

#define SET_SHARED_VECTOR4_FIELDS(FIELD)                                                                                                      \
    FIELD(public, scripting::Ref<SharedVector4>, targetValue, , .Attr<TooltipNote>("The value to set the SharedVector4 to"))                  \
    FIELD(public, scripting::Ref<SharedVector4>, targetVariable, , .Attr<TooltipNote>("The SharedVector4 to set").Attr<OutputVariableNote>())

// Writes targetValue into targetVariable.
class SetSharedVector4 : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(SetSharedVector4, SET_SHARED_VECTOR4_FIELDS);
    ~SetSharedVector4() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

// Input and output use different variable classes: a game object goes in and a transform comes
// out. Only storeResult is marked as output, so the gameObject variable is just read.
#define GET_TRANSFORM_FIELDS(FIELD)                                                                                                      \
    FIELD(public, scripting::Ref<SharedGameObject>, gameObject, , .Attr<TooltipNote>("The GameObject to get the Transform of"))          \
    FIELD(public, scripting::Ref<SharedTransform>, storeResult, , .Attr<TooltipNote>("The Transform to set").Attr<OutputVariableNote>())

// Writes the game object's transform; fails on a null or destroyed object.
class GetTransform : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(GetTransform, GET_TRANSFORM_FIELDS);
    ~GetTransform() override;
    // An empty input is a failure here, whereas SetSharedGameObject replaces it with the task's
    // own object. A parent that reacts to failure will therefore see a missing object through this
    // task but not through that one.
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

// The mirror image of the GetTransform list, with the two variable classes exchanged. Feeding
// GetTransform's result into this task leads back to the game object it started from.
#define GET_GAME_OBJECT_FIELDS(FIELD)                                                                                                      \
    FIELD(public, scripting::Ref<SharedTransform>, transform, , .Attr<TooltipNote>("The Transform component"))                             \
    FIELD(public, scripting::Ref<SharedGameObject>, storeResult, , .Attr<TooltipNote>("The GameObject to set").Attr<OutputVariableNote>())

// Writes the transform's game object; fails on a null or destroyed transform.
class GetGameObject : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(GetGameObject, GET_GAME_OBJECT_FIELDS);
    ~GetGameObject() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

using SharedGameObjectArray = scripting::Array<scripting::Ref<SharedGameObject>>;
using SharedTransformArray = scripting::Array<scripting::Ref<SharedTransform>>;

// The input is an array of references to variables, not an array of game objects. Step therefore
// has two hops per element, from array slot to variable and from variable to value, and either can
// be null. The alias above must be declared before the list is expanded.
#define SET_GAME_OBJECT_LIST_VALUES_FIELDS(FIELD)                                                                                                                 \
    FIELD(public, scripting::Ref<SharedGameObjectArray>, gameObjects, , .Attr<TooltipNote>("The GameObjects value"))                                              \
    FIELD(public, scripting::Ref<SharedGameObjectList>, storedGameObjectList, , .Attr<TooltipNote>("The SharedGameObjectList to set").Attr<OutputVariableNote>())

// Fills the list variable with the values of the element variables, in order. The list made in
// Awaken stays the same object; every Step rebuilds its contents.
class SetGameObjectListValues : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(SetGameObjectListValues, SET_GAME_OBJECT_LIST_VALUES_FIELDS);
    ~SetGameObjectListValues() override;
    // Runs before the first Step because it makes the list that Step refills. Without it, Step
    // would have no list of its own to work on.
    void Awaken() override;
    // Since the list object is reused, anyone who kept a reference to it from an earlier Step sees
    // the new contents; copy it to keep a snapshot. With variables holding A, B and C the list
    // becomes A, B, C, and if the second later holds D, the next Step leaves A, D, C in the same
    // list.
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

// As with game objects, the array slots are variables whose values are read at Step time, so a
// transform stored by an earlier task is picked up without touching the array.
#define SET_TRANSFORM_LIST_VALUES_FIELDS(FIELD)                                                                                                                \
    FIELD(public, scripting::Ref<SharedTransformArray>, transforms, , .Attr<TooltipNote>("The Transforms value"))                                              \
    FIELD(public, scripting::Ref<SharedTransformList>, storedTransformList, , .Attr<TooltipNote>("The SharedTransformList to set").Attr<OutputVariableNote>())

// The same for transforms.
class SetTransformListValues : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(SetTransformListValues, SET_TRANSFORM_LIST_VALUES_FIELDS);
    ~SetTransformListValues() override;
    // The list is made once here instead of in Step, which keeps its identity stable and avoids a
    // new allocation of the list object on each run.
    void Awaken() override;
    // The old contents have to go before the new ones are added; otherwise a second run over two
    // variables would leave four entries instead of two.
    TaskStatus Step() override;
    void RestoreDefaults() override;
};
} // namespace Quarn::BehaviourTree::Tasks::SharedVariableTasks
