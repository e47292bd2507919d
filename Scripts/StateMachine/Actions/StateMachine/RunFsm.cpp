#include "Scripts/StateMachine/Actions/StateMachine/RunFsm.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"
#include "Scripts/StateMachine/FsmStoredNames.h"
#include "Scripts/StateMachine/FsmTemplate.h"

namespace Quarn::StateMachine::Actions
{
RunFsm::~RunFsm() = default;

// finishEvent is kept: restoring defaults leaves it to the state data.
void RunFsm::RestoreDefaults()
{
    fsmTemplateControl = scripting::MakeRef<FsmSubMachineControl>();
    storeID = nullptr;
}

void RunFsm::AfterLoad()
{
    if (runFsm || !fsmTemplateControl || !QuarnEngine::Object::OperatorBool(scripting::Ref<QuarnEngine::Object>(fsmTemplateControl->GetTemplate())))
        return;
    runFsm = GetInstance()->CreateSubMachine(fsmTemplateControl.Get());
}

void RunFsm::Enter()
{
    if (!runFsm)
    {
        MarkFinished();
        return;
    }
    fsmTemplateControl->RefreshOverrideValues();
    fsmTemplateControl->ApplyOverrides(runFsm.Get());
    runFsm->Restart();
    if (!runFsm->GetStarted())
        runFsm->Start();
    if (storeID)
        storeID->WriteValue(fsmTemplateControl->GetMachineId());
    CheckFinished();
}

void RunFsm::CheckFinished()
{
    if (runFsm && !runFsm->GetStopped())
        return;
    GetInstance()->RaiseEvent(finishEvent.Get());
    MarkFinished();
}

void RunFsm::Tick()
{
    if (runFsm)
        runFsm->Update();
    CheckFinished();
}

void RunFsm::FixedTick()
{
    if (runFsm)
        runFsm->FixedUpdate();
    CheckFinished();
}

void RunFsm::LateTick()
{
    if (runFsm)
        runFsm->LateUpdate();
    CheckFinished();
}

void RunFsm::DrawGui()
{
    if (runFsm && runFsm->GetNeedGui())
        runFsm->DrawGui();
}

bool RunFsm::ReceiveEvent(FsmNamedEvent* event)
{
    if (runFsm && event != nullptr && (event->GetIsGlobal() || event->GetIsSystem()))
        runFsm->RaiseEvent(event);
    return false;
}

void RunFsm::Leave()
{
    if (runFsm)
        runFsm->Stop();
}

void RunFsm::CollisionEnter(QuarnEngine::Collision* collision)
{
    if (runFsm && runFsm->GetNeedCollisionEnter())
        runFsm->OnCollisionEnter(scripting::Ref<QuarnEngine::Collision>(collision));
}

void RunFsm::CollisionStay(QuarnEngine::Collision* collision)
{
    if (runFsm && runFsm->GetNeedCollisionStay())
        runFsm->OnCollisionStay(scripting::Ref<QuarnEngine::Collision>(collision));
}

void RunFsm::CollisionExit(QuarnEngine::Collision* collision)
{
    if (runFsm && runFsm->GetNeedCollisionExit())
        runFsm->OnCollisionExit(scripting::Ref<QuarnEngine::Collision>(collision));
}

void RunFsm::TriggerEnter(QuarnEngine::Collider* collider)
{
    if (runFsm && runFsm->GetNeedTriggerEnter())
        runFsm->OnTriggerEnter(scripting::Ref<QuarnEngine::Collider>(collider));
}

void RunFsm::TriggerStay(QuarnEngine::Collider* collider)
{
    if (runFsm && runFsm->GetNeedTriggerStay())
        runFsm->OnTriggerStay(scripting::Ref<QuarnEngine::Collider>(collider));
}

void RunFsm::TriggerExit(QuarnEngine::Collider* collider)
{
    if (runFsm && runFsm->GetNeedTriggerExit())
        runFsm->OnTriggerExit(scripting::Ref<QuarnEngine::Collider>(collider));
}

void RunFsm::ControllerHit(QuarnEngine::ControllerColliderHit* hit)
{
    if (runFsm)
        runFsm->OnControllerHit(scripting::Ref<QuarnEngine::ControllerColliderHit>(hit));
}
} // namespace Quarn::StateMachine::Actions

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::RunFsm, FsmStoredNames::kStandardActionsLibrary, "RunFsm", RUN_FSM_FIELDS)
{
    using namespace Quarn::StateMachine;
    c.Base<FsmAction>();
    c.ClassAttr<FsmCategoryAttribute>(FsmActionCategory::StateMachine);
    c.ClassAttr<FsmTooltipAttribute>("Creates an FSM from a saved FSM Template.");
}
