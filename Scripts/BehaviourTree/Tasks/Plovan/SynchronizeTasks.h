/*
 * Declares the synchronising tasks by macro, so that classes differing in just the type of their
 * tree variable share one shape. A common field list is bound to a shared type for each kind, and
 * the class macro turns that list into members next to the Begin, Step and RestoreDefaults
 * overrides. The same lists are used again in the cpp to register the fields, which keeps the
 * members and their script description in step.
 */
#pragma once
#include "Scripts/BehaviourTree/TaskNotes.h"
#include "Scripts/BehaviourTree/Tasks/Library/TaskLibrary.h"

namespace Quarn::StateMachine
{
// A forward declaration is enough here because the classes hold the component just through a Ref.
// Their destructors are defined in the cpp, which includes the full definition, so the Ref is
// released where the type is complete.
class PlovanFSM;
} // namespace Quarn::StateMachine

// Tasks of the "Plovan/Variables" category: each copies one tree variable to or from one named
// machine variable of its kind, in the machine's own set or in the machines' global set.
namespace Quarn::BehaviourTree::Tasks::Plovan
{
// The library the tasks are registered under. Its script namespace ends in Variables, which the
// C++ namespace does not, so the two must not be assumed to match. Changing either string changes
// the identity the registered classes have for scripts.
inline constexpr scripting::ScriptLibrary kPlovanVariableTasks{"Quarn.BehaviourTree.Tasks.dll", "Quarn.BehaviourTree.Tasks.Plovan.Variables"};

// The list is written once and applied through whatever macro is passed as FIELD, once to declare
// the members and once to register them. SharedClass affects the first field alone; the other
// fields have the same type in each task. A field added here reaches all the tasks, and the
// defining macro in the cpp must then give it a default in RestoreDefaults.
#define PLOVAN_SYNCHRONIZE_FIELDS(FIELD, SharedClass)                                                                                   \
    FIELD(public, scripting::Ref<SharedClass>, sharedVariable, , .Attr<TooltipNote>("The SharedVariable that is being synchronized"))   \
    FIELD(public, scripting::Ref<SharedBool>, copyFromFsm, ,                                                                            \
          .Attr<TooltipNote>("Copy the FSM Variable into the SharedVariable? Otherwise the SharedVariable is copied into the FSM Variable")) \
    FIELD(public, scripting::Ref<SharedString>, variableName, , .Attr<TooltipNote>("The name of the FSM Variable being synchronized"))  \
    FIELD(public, scripting::Ref<SharedBool>, isGlobalFsmVariable, , .Attr<TooltipNote>("Is the FSM Variable a global variable?"))      \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, ,                                                                 \
          .Attr<TooltipNote>("Required if isGlobalFsmVariable is false. The GameObject that the Plovan FSM component is attached to"))  \
    FIELD(public, scripting::Ref<SharedString>, fsmName, ,                                                                              \
          .Attr<TooltipNote>("Required if isGlobalFsmVariable is false. The name of the FSM component. This allows you to have "        \
                             "multiple FSM components on a single GameObject"))

// The declaring and registering macros expect a list that takes FIELD alone, so these wrappers fix
// the second argument of the common list, one for each kind.
#define PLOVAN_SYNCHRONIZE_BOOL_FIELDS(FIELD) PLOVAN_SYNCHRONIZE_FIELDS(FIELD, SharedBool)
#define PLOVAN_SYNCHRONIZE_COLOR_FIELDS(FIELD) PLOVAN_SYNCHRONIZE_FIELDS(FIELD, SharedColor)
#define PLOVAN_SYNCHRONIZE_FLOAT_FIELDS(FIELD) PLOVAN_SYNCHRONIZE_FIELDS(FIELD, SharedFloat)
#define PLOVAN_SYNCHRONIZE_GAME_OBJECT_FIELDS(FIELD) PLOVAN_SYNCHRONIZE_FIELDS(FIELD, SharedGameObject)
#define PLOVAN_SYNCHRONIZE_INT_FIELDS(FIELD) PLOVAN_SYNCHRONIZE_FIELDS(FIELD, SharedInt)
#define PLOVAN_SYNCHRONIZE_OBJECT_FIELDS(FIELD) PLOVAN_SYNCHRONIZE_FIELDS(FIELD, SharedObject)
#define PLOVAN_SYNCHRONIZE_QUATERNION_FIELDS(FIELD) PLOVAN_SYNCHRONIZE_FIELDS(FIELD, SharedQuaternion)
#define PLOVAN_SYNCHRONIZE_RECT_FIELDS(FIELD) PLOVAN_SYNCHRONIZE_FIELDS(FIELD, SharedRect)
#define PLOVAN_SYNCHRONIZE_STRING_FIELDS(FIELD) PLOVAN_SYNCHRONIZE_FIELDS(FIELD, SharedString)
#define PLOVAN_SYNCHRONIZE_VECTOR2_FIELDS(FIELD) PLOVAN_SYNCHRONIZE_FIELDS(FIELD, SharedVector2)
#define PLOVAN_SYNCHRONIZE_VECTOR3_FIELDS(FIELD) PLOVAN_SYNCHRONIZE_FIELDS(FIELD, SharedVector3)

// Begin finds the machine component (unless the variable is global); Step looks the variable up by
// name among the machine variables of the task's kind and copies in the chosen direction. No
// machine or no variable of that kind and name: failure.
#define PLOVAN_DECLARE_SYNCHRONIZE_TASK(Name, FieldsMacro)       \
    class Name : public TreeAction                               \
    {                                                            \
        SCRIPT_DECLARE_FIELDS(Name, FieldsMacro);                \
        Name();                                                  \
        ~Name() override;                                        \
        void Begin() override;                                   \
        TaskStatus Step() override;                              \
        void RestoreDefaults() override;                         \
                                                                 \
    private:                                                     \
        scripting::Ref<StateMachine::PlovanFSM> m_FsmComponent;  \
    };

// Each line creates a full class, and each needs its matching definition line in the cpp, since
// the virtual members are declared here without bodies and would otherwise fail to link.
PLOVAN_DECLARE_SYNCHRONIZE_TASK(SynchronizeBool, PLOVAN_SYNCHRONIZE_BOOL_FIELDS)
PLOVAN_DECLARE_SYNCHRONIZE_TASK(SynchronizeColor, PLOVAN_SYNCHRONIZE_COLOR_FIELDS)
PLOVAN_DECLARE_SYNCHRONIZE_TASK(SynchronizeFloat, PLOVAN_SYNCHRONIZE_FLOAT_FIELDS)
PLOVAN_DECLARE_SYNCHRONIZE_TASK(SynchronizeGameObject, PLOVAN_SYNCHRONIZE_GAME_OBJECT_FIELDS)
PLOVAN_DECLARE_SYNCHRONIZE_TASK(SynchronizeInt, PLOVAN_SYNCHRONIZE_INT_FIELDS)
PLOVAN_DECLARE_SYNCHRONIZE_TASK(SynchronizeObject, PLOVAN_SYNCHRONIZE_OBJECT_FIELDS)
PLOVAN_DECLARE_SYNCHRONIZE_TASK(SynchronizeQuaternion, PLOVAN_SYNCHRONIZE_QUATERNION_FIELDS)
PLOVAN_DECLARE_SYNCHRONIZE_TASK(SynchronizeRect, PLOVAN_SYNCHRONIZE_RECT_FIELDS)
PLOVAN_DECLARE_SYNCHRONIZE_TASK(SynchronizeString, PLOVAN_SYNCHRONIZE_STRING_FIELDS)
PLOVAN_DECLARE_SYNCHRONIZE_TASK(SynchronizeVector2, PLOVAN_SYNCHRONIZE_VECTOR2_FIELDS)
PLOVAN_DECLARE_SYNCHRONIZE_TASK(SynchronizeVector3, PLOVAN_SYNCHRONIZE_VECTOR3_FIELDS)
} // namespace Quarn::BehaviourTree::Tasks::Plovan
