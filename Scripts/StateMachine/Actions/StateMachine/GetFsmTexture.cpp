/*
 * Reads a Texture variable of the state machine chosen by gameObject and fsmName into storeValue.
 * Work calls otherMachine.ReadInto with FindTextureVariable, and both Enter and Tick rely on it.
 * When everyFrame is off, the read in Enter is followed at once by MarkFinished.
 */
#include "Scripts/StateMachine/Actions/StateMachine/VariableAccessActions.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::StateMachine::Actions
{
GetFsmTexture::~GetFsmTexture() = default;

// Also empties variableName and switches everyFrame off, so the variable has to be named again
// after a reset.
void GetFsmTexture::RestoreDefaults()
{
    gameObject = nullptr;
    fsmName = FsmString::FromString("");
    variableName = FsmString::FromString("");
    storeValue = nullptr;
    everyFrame = false;
}

void GetFsmTexture::Enter()
{
    Work();
    if (!everyFrame)
        MarkFinished();
}

void GetFsmTexture::Tick()
{
    Work();
}

void GetFsmTexture::Work()
{
    otherMachine.ReadInto(*this, gameObject.Get(), fsmName.Get(), variableName.Get(), storeValue.Get(),
                          &FsmVariableSet::FindTextureVariable);
}
} // namespace Quarn::StateMachine::Actions

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::GetFsmTexture, FsmStoredNames::kStandardActionsLibrary, "GetFsmTexture", GET_FSM_TEXTURE_FIELDS)
{
    using namespace Quarn::StateMachine;
    c.Base<FsmAction>();
    c.ClassAttr<FsmCategoryAttribute>(FsmActionCategory::StateMachine);
    c.ClassAttr<FsmTooltipAttribute>("Get the value of a Texture Variable from another FSM.");
}
