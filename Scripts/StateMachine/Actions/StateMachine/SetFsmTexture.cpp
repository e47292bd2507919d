/*
 * Assigns a texture to a texture variable of another game object's machine, through Work on Enter
 * and again on Tick when everyFrame is set.
 */
#include "Scripts/StateMachine/Actions/StateMachine/VariableAccessActions.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::StateMachine::Actions
{
SetFsmTexture::~SetFsmTexture() = default;

void SetFsmTexture::RestoreDefaults()
{
    gameObject = nullptr;
    fsmName = FsmString::FromString("");
    variableName = FsmString::FromString("");
    setValue = nullptr;
    everyFrame = false;
}

void SetFsmTexture::Enter()
{
    Work();
    if (!everyFrame)
        MarkFinished();
}

void SetFsmTexture::Tick()
{
    Work();
}

void SetFsmTexture::Work()
{
    // A Get lookup is passed here where the material, object and rect actions pass a Find one. It
    // confines the write to the machine's own variables, so a global texture variable of the same
    // name is left untouched.
    otherMachine.WriteFrom(*this, gameObject.Get(), fsmName.Get(), variableName.Get(), setValue.Get(),
                           &FsmVariableSet::GetTextureVariable);
}
} // namespace Quarn::StateMachine::Actions

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::SetFsmTexture, FsmStoredNames::kStandardActionsLibrary, "SetFsmTexture", SET_FSM_TEXTURE_FIELDS)
{
    using namespace Quarn::StateMachine;
    c.Base<FsmAction>();
    c.ClassAttr<FsmCategoryAttribute>(FsmActionCategory::StateMachine);
    c.ClassAttr<FsmTooltipAttribute>("Set the value of a Texture Variable in another FSM.");
}
