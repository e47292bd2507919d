/*
 * Builds rotations from script variables and stores them in a quaternion variable. The shared base
 * decides when to compute and the derived actions supply Compute, so neither of them handles
 * timing. Enter computes at once; after that the three tick methods all compare updatePhase with
 * their own phase, and the one that matches computes. The derived RestoreDefaults must call
 * RestorePhaseDefaults to reset the base's fields.
 */
#include "Scripts/StateMachine/Actions/Math/QuaternionActions.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/Quaternion.h"
#include "Scripts/Engine/Vector3.h"
#include "Scripts/StateMachine/Actions/Base/ActionSteps.h"
#include "Scripts/StateMachine/FsmInstance.h"

namespace Quarn::StateMachine::Actions
{
// Pure virtual in the header, yet it needs this body because the destructors of derived classes
// call it.
QuaternionPhaseAction::~QuaternionPhaseAction() = default;

void QuaternionPhaseAction::RestorePhaseDefaults()
{
    // Repeating is the default here, so a freshly reset action keeps running after Enter.
    everyFrame = true;
    updatePhase = QuaternionPhase::Update;
}

void QuaternionPhaseAction::AfterLoad()
{
    // The request is made just for a repeating action in the fixed phase, and the instance is
    // tested last because there may be none at load.
    if (everyFrame && updatePhase == QuaternionPhase::FixedUpdate && GetInstance() != nullptr)
        GetInstance()->RequestFixedUpdate(true);
}

void QuaternionPhaseAction::Enter()
{
    // Ignores updatePhase, so the result is ready on entering even when later updates belong to
    // the fixed or late phase.
    Compute();
    if (!everyFrame)
        MarkFinished();
}

void QuaternionPhaseAction::Tick()
{
    // everyFrame is not tested in the ticks; Enter has already marked the action finished when it
    // is false.
    if (updatePhase == QuaternionPhase::Update)
        Compute();
}

void QuaternionPhaseAction::FixedTick()
{
    if (updatePhase == QuaternionPhase::FixedUpdate)
        Compute();
}

void QuaternionPhaseAction::LateTick()
{
    if (updatePhase == QuaternionPhase::LateUpdate)
        Compute();
}

void QuaternionAngleAxis::RestoreDefaults()
{
    angle = nullptr;
    axis = nullptr;
    storeResult = nullptr;
    RestorePhaseDefaults();
}

void QuaternionAngleAxis::Compute()
{
    Store(storeResult, QuarnEngine::Quaternion::AngleAxis(ValueOr(angle, 0.0f), ValueOr(axis, QuarnEngine::Vector3(0.0f, 0.0f, 0.0f))));
}

void QuaternionLookRotation::RestoreDefaults()
{
    forward = nullptr;
    // None rather than null marks the direction as left open, and Compute then takes (0, 1, 0).
    up = NoneOf<FsmVector3>();
    storeResult = nullptr;
    RestorePhaseDefaults();
}

void QuaternionLookRotation::Compute()
{
    const QuarnEngine::Vector3 upwards = IsGiven(up.Get()) ? up->ReadValue() : QuarnEngine::Vector3(0.0f, 1.0f, 0.0f);
    Store(storeResult, QuarnEngine::Quaternion::LookRotation(ValueOr(forward, QuarnEngine::Vector3(0.0f, 0.0f, 1.0f)), upwards));
}
} // namespace Quarn::StateMachine::Actions

SCRIPT_REGISTER_CLASS(Quarn::StateMachine::Actions::QuaternionPhase, FsmStoredNames::kAddOnActionsLibrary.assembly,
                      FsmStoredNames::kAddOnActionsLibrary.nameSpace, "QuaternionPhase")
{
    using Quarn::StateMachine::Actions::QuaternionPhase;
    c.Item("Update", QuaternionPhase::Update);
    c.Item("FixedUpdate", QuaternionPhase::FixedUpdate);
    c.Item("LateUpdate", QuaternionPhase::LateUpdate);
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::QuaternionPhaseAction, FsmStoredNames::kAddOnActionsLibrary, "QuaternionPhaseAction",
                               QUATERNION_PHASE_ACTION_FIELDS)
{
    c.Base<Quarn::StateMachine::FsmAction>();
}

FSM_REGISTER_ADD_ON_ACTION(QuaternionAngleAxis, QUATERNION_ANGLE_AXIS_FIELDS, Actions::QuaternionPhaseAction, FsmActionCategory::Quaternion,
                           "Creates a rotation which rotates angle degrees around axis.")
FSM_REGISTER_ADD_ON_ACTION(QuaternionLookRotation, QUATERNION_LOOK_ROTATION_FIELDS, Actions::QuaternionPhaseAction, FsmActionCategory::Quaternion,
                           "Creates a rotation that looks along forward with the head upwards along up.")
