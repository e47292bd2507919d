/*
 * Copies one variable between a behaviour tree and a Plovan state machine, through one task class
 * per variable kind, all stamped out of the same macro. Begin finds and keeps the machine
 * component unless the variable is global. Step then picks the variable set with SetFor and passes
 * it to the Synchronize template with the lookup for the kind, and the template does the copy and
 * yields the status. Begin therefore has to run before Step for a machine variable, while a global
 * one needs no component. The macros at the end register each class with the script runtime under
 * the name of its C++ class.
 */
#include "Scripts/BehaviourTree/Tasks/Plovan/SynchronizeTasks.h"

#include <string>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/BehaviourTree/TaskHandlers.h"
#include "Scripts/BehaviourTree/Tasks/Plovan/PlovanTasks.h"
#include "Scripts/StateMachine/FsmGlobalsAsset.h"
#include "Scripts/StateMachine/FsmVariableSet.h"
#include "Scripts/StateMachine/FsmVariables.h"
#include "Scripts/StateMachine/PlovanFSM.h"

namespace Quarn::BehaviourTree::Tasks::Plovan
{
namespace
{
using StateMachine::FsmVariableSet;
using StateMachine::PlovanFSM;

// A flag field left without its variable raises the null-reference error.
bool IsSet(const scripting::Ref<SharedBool>& variable)
{
    return variable->ReadValue();
}

// The set the task's variable lives in: the global set, or the held machine's; null when none.
scripting::Ref<FsmVariableSet> SetFor(bool global, const scripting::Ref<PlovanFSM>& component)
{
    // The global flag is tested before the component, because Begin leaves m_FsmComponent unfilled
    // for a global variable. A component still held from an earlier run is ignored in that case
    // too.
    if (global)
        return scripting::Ref<FsmVariableSet>(StateMachine::FsmGlobalsAsset::GetVariableSet());
    // The engine's object test comes first and short-circuits, so GetMachine is not called through
    // a component that fails it. A component that has no machine yet counts as having no set,
    // which Synchronize turns into Failure.
    if (!QuarnEngine::Object::OperatorBool(scripting::Ref<QuarnEngine::Object>(component.Get())) || component->GetMachine() == nullptr)
        return nullptr;
    return component->GetVariableSet();
}

// Finds the machine variable of the kind and copies it into the tree variable or back. A task without
// its tree variable (tree data that left it out) raises the null-reference error at the copy.
template<class Shared, class MachineVariable>
TaskStatus Synchronize(const scripting::Ref<FsmVariableSet>& set, scripting::Ref<MachineVariable> (FsmVariableSet::*lookup)(StateMachine::FsmNameArg) const,
                       const scripting::Ref<Shared>& shared, const scripting::Ref<SharedString>& name, bool fromMachine)
{
    // Failing here comes before the name is read, so a task that found no machine reports Failure
    // whatever its variableName holds.
    if (set == nullptr)
        return TaskStatus::Failure;
    // The lookup is a pointer to a const member function of the set, and its return type fixes
    // MachineVariable. This is how one template serves every kind: the bool task passes
    // GetBoolVariable and gets a Ref to the machine's bool variable.
    scripting::Ref<MachineVariable> variable = ((*set).*lookup)(name->ReadValue());
    // Nothing has been written at this point, so after a failed lookup both sides keep their
    // earlier values.
    if (variable == nullptr)
        return TaskStatus::Failure;
    // The flag picks which side is overwritten. With 5 in the machine variable and 2 in the tree
    // variable, true leaves 5 in both and false leaves 2 in both.
    if (fromMachine)
        shared->WriteValue(variable->ReadValue());
    else
        variable->WriteValue(shared->ReadValue());
    // The copy is complete within one Step and Running is not returned, so values that change
    // later are picked up when the task is stepped again.
    return TaskStatus::Success;
}
} // namespace

// Defines all the members of one task class. The constructor fills just copyFromFsm and fsmName,
// so the other fields get their values from tree data or RestoreDefaults, and isGlobalFsmVariable
// must have one before Begin reads it. Begin and Step each read that flag, so it has to keep its
// value between them for the held component to match. DefaultShared is pasted in as an expression
// and runs again at each reset, which gives each task its own variable. The body is one spliced
// line, so a line comment inside it would swallow the rest.
#define PLOVAN_DEFINE_SYNCHRONIZE_TASK(Name, Shared, Lookup, DefaultShared)                                                           \
    Name::Name()                                                                                                                       \
    {                                                                                                                                  \
        copyFromFsm = SharedBool::FromBool(true);                                                                                      \
        fsmName = SharedString::FromString(kDefaultMachineName);                                                                       \
    }                                                                                                                                  \
    Name::~Name() = default;                                                                                                           \
    void Name::RestoreDefaults()                                                                                                       \
    {                                                                                                                                  \
        sharedVariable = DefaultShared;                                                                                                \
        copyFromFsm = SharedBool::FromBool(true);                                                                                      \
        variableName = SharedString::FromString("");                                                                                   \
        isGlobalFsmVariable = SharedBool::FromBool(false);                                                                             \
        targetGameObject = nullptr;                                                                                                    \
        fsmName = SharedString::FromString(kDefaultMachineName);                                                                       \
    }                                                                                                                                  \
    void Name::Begin()                                                                                                                 \
    {                                                                                                                                  \
        if (IsSet(isGlobalFsmVariable))                                                                                               \
            return;                                                                                                                    \
        m_FsmComponent = scripting::Ref<PlovanFSM>(FindMachineComponent(*this, targetGameObject, fsmName, false));                    \
    }                                                                                                                                  \
    TaskStatus Name::Step()                                                                                                            \
    {                                                                                                                                  \
        return Synchronize<Shared>(SetFor(IsSet(isGlobalFsmVariable), m_FsmComponent), &FsmVariableSet::Lookup, sharedVariable,       \
                                   variableName, IsSet(copyFromFsm));                                                                 \
    }

// Shared and Lookup must name the same kind, since the template passes one side's ReadValue
// straight to the other's WriteValue. A pair of convertible kinds, such as float and int, could
// compile and convert silently. Commas inside the default expressions are protected by their
// parentheses. The game object and object kinds reset to no variable at all, so they need one from
// the tree before a copy; the colour resets to opaque white and the quaternion to the identity (0,
// 0, 0, 1).
PLOVAN_DEFINE_SYNCHRONIZE_TASK(SynchronizeBool, SharedBool, GetBoolVariable, SharedBool::FromBool(false))
PLOVAN_DEFINE_SYNCHRONIZE_TASK(SynchronizeColor, SharedColor, GetColorVariable, SharedColor::FromColor(QuarnEngine::Color(1.0f, 1.0f, 1.0f, 1.0f)))
PLOVAN_DEFINE_SYNCHRONIZE_TASK(SynchronizeFloat, SharedFloat, GetFloatVariable, SharedFloat::FromFloat(0.0f))
PLOVAN_DEFINE_SYNCHRONIZE_TASK(SynchronizeGameObject, SharedGameObject, GetGameObjectVariable, nullptr)
PLOVAN_DEFINE_SYNCHRONIZE_TASK(SynchronizeInt, SharedInt, GetIntegerVariable, SharedInt::FromInt(0))
PLOVAN_DEFINE_SYNCHRONIZE_TASK(SynchronizeObject, SharedObject, GetObjectVariable, nullptr)
PLOVAN_DEFINE_SYNCHRONIZE_TASK(SynchronizeQuaternion, SharedQuaternion, GetQuaternionVariable,
                               SharedQuaternion::FromQuaternion(QuarnEngine::Quaternion(0.0f, 0.0f, 0.0f, 1.0f)))
PLOVAN_DEFINE_SYNCHRONIZE_TASK(SynchronizeRect, SharedRect, GetRectVariable, SharedRect::FromRect(QuarnEngine::Rect(0.0f, 0.0f, 0.0f, 0.0f)))
PLOVAN_DEFINE_SYNCHRONIZE_TASK(SynchronizeString, SharedString, GetStringVariable, SharedString::FromString(""))
PLOVAN_DEFINE_SYNCHRONIZE_TASK(SynchronizeVector2, SharedVector2, GetVector2Variable, SharedVector2::FromVector2(QuarnEngine::Vector2(0.0f, 0.0f)))
PLOVAN_DEFINE_SYNCHRONIZE_TASK(SynchronizeVector3, SharedVector3, GetVector3Variable,
                               SharedVector3::FromVector3(QuarnEngine::Vector3(0.0f, 0.0f, 0.0f)))
} // namespace Quarn::BehaviourTree::Tasks::Plovan

using Quarn::BehaviourTree::CategoryNote;
using Quarn::BehaviourTree::DescriptionNote;
using Quarn::BehaviourTree::HelpLinkNote;
using Quarn::BehaviourTree::IconNote;
using Quarn::BehaviourTree::Tasks::TaskHelpLink;
using Quarn::BehaviourTree::Tasks::Plovan::kPlovanVariableTasks;

// Registers one task class with its editor notes. #Name supplies both the script class name and
// the last part of the help link, so renaming the C++ class changes both. FieldsMacro is handed on
// by its bare name, which the preprocessor leaves unexpanded until the registration macro applies
// it to a FIELD of its own. The variable c comes from that registration macro.
#define PLOVAN_REGISTER_SYNCHRONIZE_TASK(Name, FieldsMacro, Description)                                                      \
    SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::Plovan::Name, kPlovanVariableTasks, #Name, FieldsMacro)      \
    {                                                                                                                         \
        Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);                                          \
        c.ClassAttr<CategoryNote>("Plovan/Variables");                                                                        \
        c.ClassAttr<DescriptionNote>(Description);                                                                            \
        c.ClassAttr<IconNote>("{SkinColor}PlovanIcon.png");                                                                   \
        c.ClassAttr<HelpLinkNote>(TaskHelpLink("Plovan/Variables", #Name));                                                   \
    }

// Each class must be registered with the same field list it was declared with in the header, or
// the described type of sharedVariable would differ from the member's. A new kind needs a line in
// each of four places: the field list and the declaration in the header, and the definition and
// the registration here.
PLOVAN_REGISTER_SYNCHRONIZE_TASK(SynchronizeBool, PLOVAN_SYNCHRONIZE_BOOL_FIELDS, "Synchronize a SharedBool to/from a FsmBool.")
PLOVAN_REGISTER_SYNCHRONIZE_TASK(SynchronizeColor, PLOVAN_SYNCHRONIZE_COLOR_FIELDS, "Synchronize a SharedColor to/from a FsmColor.")
PLOVAN_REGISTER_SYNCHRONIZE_TASK(SynchronizeFloat, PLOVAN_SYNCHRONIZE_FLOAT_FIELDS, "Synchronize a SharedFloat to/from a FsmFloat.")
PLOVAN_REGISTER_SYNCHRONIZE_TASK(SynchronizeGameObject, PLOVAN_SYNCHRONIZE_GAME_OBJECT_FIELDS,
                                 "Synchronize a SharedGameObject to/from a FsmGameObject.")
PLOVAN_REGISTER_SYNCHRONIZE_TASK(SynchronizeInt, PLOVAN_SYNCHRONIZE_INT_FIELDS, "Synchronize a SharedInt to/from a FsmInteger.")
PLOVAN_REGISTER_SYNCHRONIZE_TASK(SynchronizeObject, PLOVAN_SYNCHRONIZE_OBJECT_FIELDS, "Synchronize a SharedObject to/from a FsmObject.")
PLOVAN_REGISTER_SYNCHRONIZE_TASK(SynchronizeQuaternion, PLOVAN_SYNCHRONIZE_QUATERNION_FIELDS,
                                 "Synchronize a SharedQuaternion to/from a FsmQuaternion.")
PLOVAN_REGISTER_SYNCHRONIZE_TASK(SynchronizeRect, PLOVAN_SYNCHRONIZE_RECT_FIELDS, "Synchronize a SharedRect to/from a FsmRect.")
PLOVAN_REGISTER_SYNCHRONIZE_TASK(SynchronizeString, PLOVAN_SYNCHRONIZE_STRING_FIELDS, "Synchronize a SharedString to/from a FsmString.")
PLOVAN_REGISTER_SYNCHRONIZE_TASK(SynchronizeVector2, PLOVAN_SYNCHRONIZE_VECTOR2_FIELDS, "Synchronize a SharedVector2 to/from a FsmVector2.")
PLOVAN_REGISTER_SYNCHRONIZE_TASK(SynchronizeVector3, PLOVAN_SYNCHRONIZE_VECTOR3_FIELDS, "Synchronize a SharedVector3 to/from a FsmVector3.")
