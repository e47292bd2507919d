#pragma once

#include "Scripts/StateMachine/Actions/Base/ActionDeclarations.h"
#include "Scripts/StateMachine/FsmAction.h"
#include "Scripts/StateMachine/FsmNamedEvent.h"
#include "Scripts/StateMachine/FsmVariables.h"

namespace QuarnEngine
{
class GameObject;
}

namespace Quarn::StateMachine::Actions
{
#define UI_EVENT_SYSTEM_GET_SELECTED_OBJECT_FIELDS(FIELD)                                                                 \
    FIELD(public, scripting::Ref<FsmGameObject>, storeGameObject, , FSM_RESULT FSM_TIP("The currently selected GameObject")) \
    FIELD(public, scripting::Ref<FsmNamedEvent>, selectionChangedEvent, , FSM_TIP("Event when the selected GameObject changes")) \
    FIELD(public, bool, everyFrame, false, FSM_TIP("If true, each frame will check the currently selected GameObject")) \
    FIELD(private, scripting::Ref<QuarnEngine::GameObject>, lastSelected, )

// Stores the active event system's selection on entering and again each frame; a tick that finds a
// selection other than the one seen on entering raises the event, on every such tick. Without everyFrame
// it finishes after its first tick. Without an active event system nothing is stored.
class UiEventSystemGetSelectedObject : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(UiEventSystemGetSelectedObject, UI_EVENT_SYSTEM_GET_SELECTED_OBJECT_FIELDS);
    // Leaves the event as it was.
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;

private:
    void StoreSelection();
};
} // namespace Quarn::StateMachine::Actions
