#pragma once
#include <cstdint>

#include "Runtime/SkeletalAnimation/OffsetPtr.h"

namespace skarvel::memory
{
class Allocator;
}
struct BlendTreeQuery;
struct BlendTreeResult;
struct BlendTreeScratch;
struct ControllerClipSet;
struct StateMachineConstant;
struct StateMachineMemory;
struct TransitionConstant;
struct ConditionConstant;
struct ValueArray;
struct ValueArrayConstant;

// State-machine behaviour messages, one bit each.
enum StateMachineMessage : uint32_t
{
    kStateMessageEnter = 1,
    kStateMessageExit = 2,
    kStateMessageUpdate = 4,
    kStateMessageMove = 8,
    kStateMessageIK = 16,
    kStateMachineMessageEnter = 32,
    kStateMachineMessageExit = 64,
    // A side that was not evaluated in the step.
    kStateMessageNone = 128,
    kStateMessagesEntered = kStateMessageEnter | kStateMessageMove | kStateMessageIK,
    kStateMessagesLeft = kStateMessageExit | kStateMessageMove | kStateMessageIK,
    kStateMessagesPlaying = kStateMessageUpdate | kStateMessageMove | kStateMessageIK,
};

// What the step may call back while it runs on the main thread: whether the Animator is still there to
// evaluate, and the entry and exit messages of nested state machines. The Animator provides it.
class BehaviourCallbackContext
{
public:
    virtual bool CanContinue() = 0;
    // True when at least one behaviour method ran without an exception.
    virtual bool SendStateMachineMessage(uint32_t stateMachineId, uint32_t message) = 0;

protected:
    ~BehaviourCallbackContext() = default;
};

// A play or cross-fade request of one layer. stateId 0 changes no state: the side evaluated next takes
// normalizedTime as its time.
struct GotoStateRequest
{
    int32_t stateId = 0;
    float normalizedTime = 0.0f;
    // Relative to the current state's length; 0 switches at once.
    float transitionDuration = 0.0f;
    float transitionTime = 0.0f;
    // Seconds to add to the target state's start time (divided by its length when used).
    float timeRemainder = 0.0f;
};

struct StateMachineStepInput
{
    float deltaTime = 0.0f;
    ValueArray* values = nullptr;
    const float* motionSetWeights = nullptr;
    GotoStateRequest* gotoStateRequest = nullptr;
    uint32_t firstEval = 0;
    // Null when the step runs off the main thread.
    BehaviourCallbackContext* callbackContext = nullptr;
};

// The leaves of one state for one motion set, in the blend tree's leaf order.
struct LeafList
{
    uint32_t count = 0;
    uint32_t capacity = 0;
    uint32_t* clipIndices = nullptr;
    float* weights = nullptr;
    // The state's speed times the leaf's reciprocal duration; negative plays the clip backwards.
    float* directions = nullptr;
    bool* mirrors = nullptr;
    float* cycleOffsets = nullptr;
};

struct StateSideOutput
{
    LeafList* leafLists = nullptr;
    float normalizedTime = 0.0f;
    float previousNormalizedTime = 0.0f;
    float speed = 0.0f;
    uint32_t stateId = 0;
    uint32_t flags = kStateMessageNone;
    bool ikOnFeet = false;
    bool writeDefaultValues = true;
};

struct StateMachineResult
{
    float blendFactor = 0.0f;
    StateSideOutput current;
    StateSideOutput next;
    uint32_t motionSetCount = 0;
    bool interruptionStarted = false;
};

struct BlendTreeSet
{
    BlendTreeQuery** inputs = nullptr;
    BlendTreeResult** outputs = nullptr;
    BlendTreeScratch** workspaces = nullptr;
    uint32_t count = 0;
};

struct StateMachineScratch
{
    BlendTreeSet* blendTrees = nullptr;
    // Assigned by the pass before every step: the parameter description and the trigger-reset bytes
    // (one per bool value).
    const ValueArrayConstant* valueConstants = nullptr;
    uint8_t* triggerResets = nullptr;
    uint32_t triggerResetCount = 0;
};

StateMachineMemory* CreateStateMachineMemory(const StateMachineConstant& constant, skarvel::memory::Allocator& allocator);
void DestroyStateMachineMemory(StateMachineMemory* memory, skarvel::memory::Allocator& allocator);
StateMachineScratch* CreateStateMachineScratch(const StateMachineConstant& constant, uint32_t maxLeafCount, skarvel::memory::Allocator& allocator);
void DestroyStateMachineScratch(StateMachineScratch* workspace, skarvel::memory::Allocator& allocator);
BlendTreeSet* CreateBlendTreeSet(uint32_t count, uint32_t maxNodeCount, uint32_t maxLeafCount, skarvel::memory::Allocator& allocator);
void DestroyBlendTreeSet(BlendTreeSet* set, skarvel::memory::Allocator& allocator);
StateMachineResult* CreateStateMachineResult(const StateMachineConstant& constant, uint32_t maxLeafCount, skarvel::memory::Allocator& allocator);
void DestroyStateMachineResult(StateMachineResult* output, skarvel::memory::Allocator& allocator);

// One step of one state machine: advances the current state, carries out a pending play request, takes
// the transitions that fire, follows selector states, advances and finishes the running transition,
// and reports both states' leaves, times and due messages. Allocates nothing.
void StepStateMachine(const StateMachineConstant& constant, const StateMachineStepInput& input, StateMachineResult& output,
                      StateMachineMemory& memory, StateMachineScratch& workspace, const ControllerClipSet* clipSet);
// True when a callback context says the Animator cannot continue.
bool ShouldAbortStep(const StateMachineStepInput& input);
// The running transition's constant, or null (none running, or one started by a play request).
const TransitionConstant* GetActiveTransition(const StateMachineConstant& constant, const StateMachineMemory& memory);
bool IsAnyStateTransition(const StateMachineMemory& memory);
// Marks the trigger of every mode-1 condition on a trigger parameter for reset.
void MarkTriggerResets(const OffsetArray<OffsetPtr<ConditionConstant>>& conditions, const ValueArrayConstant* valueConstants,
                       StateMachineScratch& workspace);
