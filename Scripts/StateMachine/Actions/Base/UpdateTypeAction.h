#pragma once
#include <cstdint>

#include "Scripts/StateMachine/Actions/Base/ActionDeclarations.h"
#include "Scripts/StateMachine/FsmAction.h"

namespace Quarn::StateMachine::Actions
{
// The phase in which an UpdateTypeAction repeats its work.
enum class UpdateType : int32_t
{
    InTick = 0,
    InLateTick = 1,
    InFixedTick = 2,
};

#define UPDATE_TYPE_ACTION_FIELDS(FIELD)                                                                        \
    FIELD(public, bool, everyFrame, false, FSM_TIP("Repeat every frame. Useful if any of the values are changing.")) \
    FIELD(public, UpdateType, updateType, UpdateType::InTick, FSM_TIP("The update phase in which to repeat the action."))

// The base of the add-on actions that repeat one step, PerformUpdate, in the phase updateType names
// while everyFrame is set. A derived Enter usually runs the step once and finishes unless everyFrame
// (EnterAndPerform). Each of the three phases finishes an action whose everyFrame is false, whatever
// updateType says, so such an action ends in the first phase the machine reaches after entering.
class UpdateTypeAction : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(UpdateTypeAction, UPDATE_TYPE_ACTION_FIELDS);
    ~UpdateTypeAction() override = 0;
    void RestoreDefaults() override;
    // Asks the machine for fixed ticks when the step runs in them.
    void AfterLoad() override;
    void FixedTick() override;
    void Tick() override;
    void LateTick() override;
    virtual void PerformUpdate() = 0;

protected:
    UpdateTypeAction() = default;
    // One step, then the finish unless everyFrame.
    void EnterAndPerform();

private:
    void PhaseStep(UpdateType phase);
};
} // namespace Quarn::StateMachine::Actions
