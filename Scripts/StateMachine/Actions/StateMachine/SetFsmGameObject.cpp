/*
 * Writes a game object reference, null included, into a variable of another machine. Work finds
 * the machine's variables, then the variable by name, and stops at the first step that finds
 * nothing. It runs on entry and, with everyFrame set, on each tick.
 */
#include "Scripts/StateMachine/Actions/StateMachine/VariableAccessActions.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::StateMachine::Actions
{
SetFsmGameObject::~SetFsmGameObject() = default;

void SetFsmGameObject::RestoreDefaults()
{
    gameObject = nullptr;
    fsmName = FsmString::FromString("");
    setValue = nullptr;
    // Back to a single write on entry; variableName alone keeps its value.
    everyFrame = false;
}

void SetFsmGameObject::Enter()
{
    Work();
    if (!everyFrame)
        MarkFinished();
}

void SetFsmGameObject::Tick()
{
    Work();
}

void SetFsmGameObject::Work()
{
    const scripting::Ref<FsmVariableSet> variables = otherMachine.ForSet(*this, gameObject.Get(), fsmName.Get(), false);
    if (!variables)
        return;
    const std::string name = OtherMachine::NameOf(variableName.Get());
    const scripting::Ref<FsmGameObject> variable = variables->GetGameObjectVariable(name);
    if (!variable)
    {
        // The missing name is added to the text. With everyFrame set the warning is written again
        // on each tick until the variable is found.
        WriteWarning(OtherMachine::kNoVariableText + name);
        return;
    }
    // An absent setValue writes null, which clears the other machine's variable instead of leaving
    // its old object.
    variable->WriteValue(setValue ? setValue->ReadValue() : nullptr);
}
} // namespace Quarn::StateMachine::Actions

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::SetFsmGameObject, FsmStoredNames::kStandardActionsLibrary, "SetFsmGameObject", SET_FSM_GAME_OBJECT_FIELDS)
{
    using namespace Quarn::StateMachine;
    c.Base<FsmAction>();
    c.ClassAttr<FsmCategoryAttribute>(FsmActionCategory::StateMachine);
    c.ClassAttr<FsmTooltipAttribute>("Set the value of a Game Object Variable in another FSM. Accept null reference");
}
