#pragma once
#include <cstdint>

#include "Scripts/StateMachine/Actions/Base/ActionDeclarations.h"
#include "Scripts/StateMachine/FsmAction.h"
#include "Scripts/StateMachine/FsmVariables.h"

// Rotations built into quaternion variables, recomputed with everyFrame in the phase the data chooses.
namespace Quarn::StateMachine::Actions
{
enum class QuaternionPhase : int32_t
{
    Update = 0,
    FixedUpdate = 1,
    LateUpdate = 2,
};

#define QUATERNION_PHASE_ACTION_FIELDS(FIELD)                                                                  \
    FIELD(public, bool, everyFrame, true, FSM_TIP("Repeat every frame. Useful if any of the values are changing.")) \
    FIELD(public, QuaternionPhase, updatePhase, QuaternionPhase::Update,                                       \
          FSM_TIP("Defines how to perform the action when 'every Frame' is enabled."))

// The base: Enter computes once and finishes unless everyFrame; then only the tick of updatePhase
// computes again, and none of them finishes the action.
class QuaternionPhaseAction : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(QuaternionPhaseAction, QUATERNION_PHASE_ACTION_FIELDS);
    ~QuaternionPhaseAction() override = 0;
    // Asks the machine for fixed ticks when the value is recomputed in them.
    void AfterLoad() override;
    void Enter() override;
    void Tick() override;
    void FixedTick() override;
    void LateTick() override;

protected:
    QuaternionPhaseAction() = default;
    void RestorePhaseDefaults();
    virtual void Compute() = 0;
};

#define QUATERNION_ANGLE_AXIS_FIELDS(FIELD)                                               \
    FIELD(public, scripting::Ref<FsmFloat>, angle, , FSM_REQUIRED FSM_TIP("The angle in degrees.")) \
    FIELD(public, scripting::Ref<FsmVector3>, axis, , FSM_REQUIRED FSM_TIP("The rotation axis.")) \
    FIELD(public, scripting::Ref<FsmQuaternion>, storeResult, , FSM_REQUIRED FSM_RESULT)

// A rotation of angle degrees about axis.
class QuaternionAngleAxis : public QuaternionPhaseAction
{
    SCRIPT_DECLARE_FIELDS(QuaternionAngleAxis, QUATERNION_ANGLE_AXIS_FIELDS);
    void RestoreDefaults() override;

protected:
    void Compute() override;
};

#define QUATERNION_LOOK_ROTATION_FIELDS(FIELD)                                            \
    FIELD(public, scripting::Ref<FsmVector3>, forward, , FSM_REQUIRED FSM_TIP("the rotation direction")) \
    FIELD(public, scripting::Ref<FsmVector3>, up, , FSM_TIP("The up direction"))          \
    FIELD(public, scripting::Ref<FsmQuaternion>, storeResult, , FSM_REQUIRED FSM_RESULT)

// A rotation that looks along forward with up (world up when None) upwards.
class QuaternionLookRotation : public QuaternionPhaseAction
{
    SCRIPT_DECLARE_FIELDS(QuaternionLookRotation, QUATERNION_LOOK_ROTATION_FIELDS);
    void RestoreDefaults() override;

protected:
    void Compute() override;
};
} // namespace Quarn::StateMachine::Actions
