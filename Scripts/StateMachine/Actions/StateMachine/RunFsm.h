#pragma once
#include "Scripts/StateMachine/FsmAction.h"
#include "Scripts/StateMachine/FsmInstance.h"
#include "Scripts/StateMachine/FsmNamedEvent.h"
#include "Scripts/StateMachine/FsmSubMachineControl.h"
#include "Scripts/StateMachine/FsmVariables.h"

namespace Quarn::StateMachine::Actions
{
#define RUN_FSM_FIELDS(FIELD)                                                                                          \
    FIELD(public, scripting::Ref<FsmSubMachineControl>, fsmTemplateControl, )                                        \
    FIELD(public, scripting::Ref<FsmInteger>, storeID, , .Attr<FsmUiHintAttribute>(FsmUiHint::Variable))             \
    FIELD(public, scripting::Ref<FsmNamedEvent>, finishEvent, ,                                                      \
          .Attr<FsmTooltipAttribute>("Event to send when the FSM has finished (usually because it ran a Finish FSM action).")) \
    FIELD(private, scripting::Ref<FsmInstance>, runFsm, )

// Runs a machine made once from a template as a sub-machine of this one: each visit of the state
// restarts it with fresh variable overrides and steps it with the host, and leaving stops it. When
// it stops by itself (a FinishFsm), the action raises finishEvent and finishes.
class RunFsm final : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(RunFsm, RUN_FSM_FIELDS);
    RunFsm() = default;
    ~RunFsm() override;
    void RestoreDefaults() override;
    void AfterLoad() override;
    bool ReceiveEvent(FsmNamedEvent* event) override;
    void Enter() override;
    void FixedTick() override;
    void Tick() override;
    void DrawGui() override;
    void LateTick() override;
    void Leave() override;
    void CollisionEnter(QuarnEngine::Collision* collision) override;
    void CollisionStay(QuarnEngine::Collision* collision) override;
    void CollisionExit(QuarnEngine::Collision* collision) override;
    void TriggerEnter(QuarnEngine::Collider* collider) override;
    void TriggerStay(QuarnEngine::Collider* collider) override;
    void TriggerExit(QuarnEngine::Collider* collider) override;
    void ControllerHit(QuarnEngine::ControllerColliderHit* hit) override;

    FsmInstance* GetSubMachine() const { return runFsm.Get(); }

private:
    void CheckFinished();
};
} // namespace Quarn::StateMachine::Actions
