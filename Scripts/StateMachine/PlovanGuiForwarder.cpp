/*
 * Draws GUI for one machine component, or a preview of the edited state while the application is
 * not playing. Start flags the machine and its hosts as needing GUI, and OnGUI later tests that
 * flag before it runs the machine's pass, so the component has to be set before Start.
 */
#include "Scripts/StateMachine/PlovanGuiForwarder.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/StateMachine/FsmAction.h"
#include "Scripts/StateMachine/FsmInstance.h"
#include "Scripts/StateMachine/FsmStateNode.h"
#include "Scripts/StateMachine/FsmStoredNames.h"
#include "Scripts/StateMachine/Internal/FsmChecks.h"
#include "Scripts/StateMachine/PlovanFSM.h"
#include "Scripts/StateMachine/PlovanGUI.h"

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
    // Walks from the component's machine up to the one without a host. A machine hosted by a
    // second, itself hosted by a third, marks all three.
    for (FsmInstance* machine = machineComponent->GetInstance(); machine != nullptr; machine = machine->GetHost())
        machine->RequestGui(true);
}

void PlovanGuiForwarder::PreviewSelectedGui()
{
    // Actions are not active outside play, so in the player this draws nothing.
    FsmInstance* selected = PlovanGUI::GetSelectedMachine();
    // With no machine selected, or no state being edited in it, the preview draws nothing.
    FsmStateNode* edited = selected != nullptr ? selected->GetEditState() : nullptr;
    if (edited == nullptr)
        return;
    const scripting::Ref<FsmActionArray> actions = edited->GetActions();
    if (!actions)
        return;
    // The local reference keeps the array alive through the loop. Empty slots and inactive actions
    // are passed over.
    for (int32_t i = 0; i < actions->Length(); ++i)
        if (FsmAction* action = (*actions)[i].Get(); action != nullptr && action->GetActive())
            action->DrawGui();
}

void PlovanGuiForwarder::OnGUI()
{
    // The preview replaces the machine's pass even when it finds nothing to draw. With
    // previewInEditMode off, the machine's pass runs outside play too.
    if (previewInEditMode && !QuarnEngine::Application::get_isPlaying())
    {
        PreviewSelectedGui();
        return;
    }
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
