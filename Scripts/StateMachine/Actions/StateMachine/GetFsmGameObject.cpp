/*
 * Copies a game object reference held by another state machine's variable into storeValue. Two
 * objects are involved: gameObject selects where the machine is looked for, while storeValue
 * receives the object found in the variable. Work does the read through otherMachine.ReadInto,
 * called from Enter and, while everyFrame keeps the action running, from Tick.
 */
#include "Scripts/StateMachine/Actions/StateMachine/VariableAccessActions.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::StateMachine::Actions
{
GetFsmGameObject::~GetFsmGameObject() = default;

void GetFsmGameObject::RestoreDefaults()
{
    gameObject = nullptr;
    fsmName = FsmString::FromString("");
    storeValue = nullptr;
}

void GetFsmGameObject::Enter()
{
    Work();
    // Finishing here would stop the repeat, so it is skipped when everyFrame is set.
    if (!everyFrame)
        MarkFinished();
}

void GetFsmGameObject::Tick()
{
    Work();
}

void GetFsmGameObject::Work()
{
    otherMachine.ReadInto(*this, gameObject.Get(), fsmName.Get(), variableName.Get(), storeValue.Get(),
                          &FsmVariableSet::FindGameObjectVariable);
}
} // namespace Quarn::StateMachine::Actions

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::GetFsmGameObject, FsmStoredNames::kStandardActionsLibrary, "GetFsmGameObject", GET_FSM_GAME_OBJECT_FIELDS)
{
    using namespace Quarn::StateMachine;
    c.Base<FsmAction>();
    c.ClassAttr<FsmCategoryAttribute>(FsmActionCategory::StateMachine);
    c.ClassAttr<FsmTooltipAttribute>("Get the value of a Game Object Variable from another FSM.");
}
