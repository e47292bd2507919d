#pragma once
#include "Scripts/StateMachine/FsmAction.h"
#include "Scripts/StateMachine/FsmOwnerOrObject.h"
#include "Scripts/StateMachine/FsmVariables.h"
#include "Scripts/StateMachine/PlovanFSM.h"

namespace Quarn::StateMachine::Actions
{
#define ENABLE_FSM_FIELDS(FIELD)                                                                                                    \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , .Attr<FsmRequiredFieldAttribute>()                              \
          .Attr<FsmTooltipAttribute>("The GameObject that owns the FSM component."))                                              \
    FIELD(public, scripting::Ref<FsmString>, fsmName, , .Attr<FsmUiHintAttribute>(FsmUiHint::MachineName)                        \
          .Attr<FsmTooltipAttribute>("Optional name of FSM on GameObject. Useful if you have more than one FSM on a GameObject.")) \
    FIELD(public, scripting::Ref<FsmBool>, enable, , .Attr<FsmTooltipAttribute>("Set to True to enable, False to disable."))      \
    FIELD(public, scripting::Ref<FsmBool>, resetOnExit, ,                                                                         \
          .Attr<FsmTooltipAttribute>("Reset the initial enabled state when exiting the state."))                                 \
    FIELD(private, scripting::Ref<PlovanFSM>, fsmComponent, )

// Enables or disables a machine component of a game object (the first one, or the first whose
// machine has the name), and optionally undoes it when the state is left. A component found on an
// earlier visit stays in use while no component matches the name.
class EnableFsm final : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(EnableFsm, ENABLE_FSM_FIELDS);
    EnableFsm() = default;
    ~EnableFsm() override;
    void RestoreDefaults() override;
    void Enter() override;
    void Leave() override;

    static constexpr const char* kNoMachineText = "No FSM component found on: ";
};
} // namespace Quarn::StateMachine::Actions
