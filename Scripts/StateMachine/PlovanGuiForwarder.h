#pragma once
#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Scripts/Engine/ScriptBehaviour.h"

namespace Quarn::StateMachine
{
class PlovanFSM;

#define PLOVAN_GUI_FORWARDER_FIELDS(FIELD)                            \
    FIELD(public, scripting::Ref<PlovanFSM>, machineComponent, )      \
    FIELD(public, bool, previewInEditMode, true)

// Gives one machine component's machine its GUI pass on every GUI event. Unlike the other
// forwarders it serves only the component that added it, which marks its machine as drawing GUI.
class PlovanGuiForwarder final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(PlovanGuiForwarder, PLOVAN_GUI_FORWARDER_FIELDS);
    PlovanGuiForwarder();
    ~PlovanGuiForwarder() override;

    PlovanFSM* GetMachineComponent() const { return machineComponent.Get(); }
    void SetMachineComponent(PlovanFSM* component);

    // Start: marks the machine (and every machine up its host chain) as needing GUI; the component
    // is set only after the engine ran the new forwarder's Awake.
    void Start();
    // Outside play (with previewInEditMode): the active actions of the state the editing tools
    // selected in the overlay's selected machine, instead of the machine's pass.
    void OnGUI();
    static void PreviewSelectedGui();
};
} // namespace Quarn::StateMachine
