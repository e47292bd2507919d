#pragma once
#include <string>

#include "Platform/ScriptRuntime/Array.h"
#include "Scripts/StateMachine/FsmAction.h"
#include "Scripts/StateMachine/FsmNamedEvent.h"
#include "Scripts/StateMachine/FsmVariables.h"
#include "Scripts/StateMachine/PlovanFSM.h"

namespace Quarn::StateMachine::Actions
{
#define FSM_STATE_SWITCH_FIELDS(FIELD)                                                                                        \
    FIELD(public, scripting::Ref<FsmGameObject>, gameObject, , .Attr<FsmRequiredFieldAttribute>()                           \
          .Attr<FsmTooltipAttribute>("The GameObject that owns the FSM."))                                                   \
    FIELD(public, scripting::Ref<FsmString>, fsmName, , .Attr<FsmUiHintAttribute>(FsmUiHint::MachineName)                   \
          .Attr<FsmTooltipAttribute>("Optional name of Fsm on GameObject. Useful if there is more than one FSM on the GameObject.")) \
    FIELD(public, scripting::Ref<scripting::Array<scripting::Ref<FsmString>>>, compareTo, ,                                  \
          .Attr<FsmCompoundArrayAttribute>("State Switches", "Compare State", "Send Event"))                                \
    FIELD(public, scripting::Ref<scripting::Array<scripting::Ref<FsmNamedEvent>>>, sendEvent, )                              \
    FIELD(public, bool, everyFrame, false, .Attr<FsmTooltipAttribute>("Repeat every frame. Useful if you're waiting for a particular result.")) \
    FIELD(private, scripting::Ref<QuarnEngine::GameObject>, previousGo, )                                                   \
    FIELD(private, scripting::Ref<PlovanFSM>, fsm, )

// Raises the event paired with the first listed state name that another machine is in.
class FsmStateSwitch final : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(FsmStateSwitch, FSM_STATE_SWITCH_FIELDS);
    FsmStateSwitch() = default;
    ~FsmStateSwitch() override;
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;

private:
    void Work();
};

// The machine component of the object, looked up again only when the object differs from the
// remembered one (both are remembered). Null for a null object or an object without a machine.
scripting::Ref<PlovanFSM> WatchedMachine(const scripting::Ref<QuarnEngine::GameObject>& gameObject, const std::string& machineName,
                                         scripting::Ref<QuarnEngine::GameObject>& previousObject, scripting::Ref<PlovanFSM>& machine);
} // namespace Quarn::StateMachine::Actions
