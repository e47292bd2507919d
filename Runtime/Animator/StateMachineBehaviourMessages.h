#pragma once
#include <cstdint>
#include <vector>

#include "Runtime/SkeletalAnimation/StateMachine.h"

class IStateMachineBehaviourSender;
class InvocationArguments;
struct AnimatorStateInfo;
struct StateMachineBehaviourVectorDescription;

// The script method a state-machine behaviour message calls ("OnStateEnter" for 1, and so on); null for
// a value that is not one of the seven messages.
const char* StateMachineMessageMethodName(uint32_t message);

// How the runtime reaches the state-machine behaviours of one Animator for one pass: the controller's
// lookup of behaviours by (state, layer), the Animator's behaviour objects and the Animator itself.
// Built on the stack; main thread only.
class AnimatorBehaviourCallbacks final : public BehaviourCallbackContext
{
public:
    void Init(IStateMachineBehaviourSender& host);
    bool CanContinue() override;
    bool SendStateMachineMessage(uint32_t stateMachineId, uint32_t message) override;
    // One message (a single bit) to the behaviours of the state on the layer; true when at least one
    // behaviour method ran without an exception.
    bool SendStateMessage(const AnimatorStateInfo& stateInfo, int32_t layerIndex, uint32_t message);

private:
    bool Dispatch(uint32_t stateID, int32_t layerIndex, const AnimatorStateInfo* stateInfo, int32_t number, uint32_t message);

    IStateMachineBehaviourSender* m_Host = nullptr;
    const std::vector<int32_t>* m_Behaviours = nullptr;
    const StateMachineBehaviourVectorDescription* m_Description = nullptr;
};
