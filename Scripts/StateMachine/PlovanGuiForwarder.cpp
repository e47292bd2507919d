#include "Scripts/StateMachine/PlovanGuiForwarder.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/StateMachine/FsmInstance.h"
#include "Scripts/StateMachine/FsmStoredNames.h"
#include "Scripts/StateMachine/Internal/FsmChecks.h"
#include "Scripts/StateMachine/PlovanFSM.h"

namespace Quarn::StateMachine
{
PlovanGuiForwarder::PlovanGuiForwarder() = default;
PlovanGuiForwarder::~PlovanGuiForwarder() = default;

void PlovanGuiForwarder::SetMachineComponent(PlovanFSM* component)
{
    machineComponent = component;
}

void PlovanGuiForwarder::Start()
{
    if (!FsmIsAlive(machineComponent.Get()))
        return;
    for (FsmInstance* machine = machineComponent->GetInstance(); machine != nullptr; machine = machine->GetHost())
        machine->RequestGui(true);
}

void PlovanGuiForwarder::OnGUI()
{
    // Edit-mode preview: actions are never active outside play, so there is nothing to draw here.
    if (previewInEditMode && !QuarnEngine::Application::get_isPlaying())
        return;
    if (!FsmIsAlive(machineComponent.Get()))
        return;
    FsmInstance* machine = machineComponent->GetInstance();
    if (machine->GetNeedGui())
        machine->DrawGui();
}
} // namespace Quarn::StateMachine

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::PlovanGuiForwarder, FsmStoredNames::kStateMachineLibrary, "PlovanGuiForwarder",
                               PLOVAN_GUI_FORWARDER_FIELDS)
{
    using Quarn::StateMachine::PlovanGuiForwarder;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&PlovanGuiForwarder::Start>("Start");
    c.Method<&PlovanGuiForwarder::OnGUI>("OnGUI");
}
