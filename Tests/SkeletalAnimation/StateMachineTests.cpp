// The state-machine step: exit times, transitions and their completion, play and cross-fade requests,
// interruptions, triggers and selector states.
#include <algorithm>
#include <new>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/SkeletalAnimation/Allocator.h"
#include "Runtime/SkeletalAnimation/AnimatorMemory.h"
#include "Runtime/SkeletalAnimation/ControllerConstant.h"
#include "Runtime/SkeletalAnimation/StateMachine.h"
#include "Runtime/SkeletalAnimation/ValueArray.h"
#include "Tests/Support/ControllerConstantBuilder.h"

namespace
{
using skeletaltest::ConditionSpec;
using skeletaltest::ControllerSpec;
using skeletaltest::StateMachineSpec;
using skeletaltest::TransitionSpec;

// Records what the step calls back, and can say that the Animator went away.
class RecordingContext final : public BehaviourCallbackContext
{
public:
    bool CanContinue() override { return canContinue; }
    // Keeps every call in the order it comes, as a pair of identifier and message, so a test can
    // check both which messages were sent and how many. It reports success each time.
    bool SendStateMachineMessage(uint32_t id, uint32_t message) override
    {
        messages.emplace_back(id, message);
        return true;
    }
    // Starts as true, so a test that only wants the messages can leave it alone.
    bool canContinue = true;
    std::vector<std::pair<uint32_t, uint32_t>> messages;
};

// Holds one machine together with all the records a step works on. A test calls Build first, since
// Step and Request go through pointers that are null until then. Build may be called again within
// a test: it replaces the values, memory, scratch and result, so nothing the earlier steps stored
// there reaches the next case. The request and the callback context are not touched by Build.
class StateMachineTest : public ::testing::Test
{
protected:
    // States A, B, C (no motion: each lasts a second at speed 1) and the parameters the test names.
    void Build(StateMachineSpec machine, std::vector<skeletaltest::ParameterSpec> parameters = {})
    {
        const char* const names[3] = {"A", "B", "C"};
        // Fills the list up to three states, named by their index. A test that describes only A at
        // index 0 gets B at 1 and C at 2, which is why destinations can be written as plain 1 and
        // 2.
        while (machine.states.size() < 3)
        {
            skeletaltest::StateSpec state;
            state.name = names[machine.states.size()];
            machine.states.push_back(state);
        }
        ControllerSpec spec;
        spec.parameters = std::move(parameters);
        spec.stateMachines = {machine};
        controller = skeletaltest::BuildControllerConstant(spec, allocator);
        constant = controller->m_StateMachineArray[0].Get();
        values = ValueArray::Create(controller->m_Values.Get(), allocator);
        // The defaults are copied only if the controller has them, and only after the value array
        // has been made in the controller's shape.
        if (controller->m_DefaultValues.Get() != nullptr)
            ValueArray::Copy(*controller->m_DefaultValues, *values);
        memory = CreateStateMachineMemory(*constant, allocator);
        scratch = CreateStateMachineScratch(*constant, 4, allocator);
        // The 4 is the capacity of each leaf list of the result.
        result = CreateStateMachineResult(*constant, 4, allocator);
        // One mark for each bool value, because triggers live in the bool array. The assignment
        // also clears marks left from an earlier Build.
        triggers.assign(values->m_BoolValues.count, 0);
        scratch->valueConstants = controller->m_Values.Get();
        // The scratch keeps a plain pointer into the vector's storage, so the vector must have its
        // final size before this line and must not grow afterwards.
        scratch->triggerResets = triggers.data();
        scratch->triggerResetCount = uint32_t(triggers.size());
    }
    // The test of the default state passes 1 for the machine's first step, to see the enter
    // reported, and 2 after it. The other tests keep the default of 2 even for their first step.
    void Step(float deltaTime, uint32_t firstEval = 2)
    {
        // The input is made anew for each step. What carries over from step to step is in the
        // memory, so times add up over several calls.
        StateMachineStepInput input;
        input.deltaTime = deltaTime;
        input.values = values;
        input.motionSetWeights = motionWeights;
        input.gotoStateRequest = &request;
        input.firstEval = firstEval;
        // Null unless a test has set a recorder.
        input.callbackContext = context;
        StepStateMachine(*constant, input, *result, *memory, *scratch, nullptr);
    }
    // A request as the Animator's play and cross-fade make it.
    void Request(const char* state, float normalizedTime, float duration)
    {
        // This flag in the memory, not the request's content, marks a request as pending. Request
        // must therefore follow Build, which replaces the memory.
        memory->m_ActiveGotoState = true;
        // Starting from a fresh request keeps fields of an earlier one from carrying over.
        request = GotoStateRequest();
        // A state is named here by the hash of its short name, such as "B". A null name gives
        // identifier 0, which stands for no state.
        request.stateId = int32_t(state != nullptr ? skeletaltest::Hash(state) : 0);
        request.normalizedTime = normalizedTime;
        request.transitionDuration = duration;
    }
    // A transition without conditions, so the exit time alone decides when it fires.
    static TransitionSpec ExitAt(uint32_t destination, float exitTime, float duration = 0.5f)
    {
        TransitionSpec t;
        t.destination = destination;
        t.hasExitTime = true;
        t.exitTime = exitTime;
        t.duration = duration;
        return t;
    }

    skarvel::memory::ChainedAllocator allocator;
    ControllerConstant* controller = nullptr;
    const StateMachineConstant* constant = nullptr;
    ValueArray* values = nullptr;
    StateMachineMemory* memory = nullptr;
    StateMachineScratch* scratch = nullptr;
    StateMachineResult* result = nullptr;
    GotoStateRequest request;
    // Written by the step through the scratch: an entry becomes 1 when a transition that used that
    // trigger fires.
    std::vector<uint8_t> triggers;
    float motionWeights[1] = {1.0f};
    RecordingContext* context = nullptr;
};

TEST_F(StateMachineTest, ANewMachinePlaysItsDefaultStateAndReportsTheEnterOnTheFirstStep)
{
    StateMachineSpec machine;
    // A default other than 0 tells a machine that reads its default state from one that merely
    // starts at index 0.
    machine.defaultState = 1;
    Build(machine);
    EXPECT_EQ(memory->m_CurrentStateIndex, 1u);
    EXPECT_FALSE(memory->m_InTransition);
    EXPECT_EQ(memory->m_TransitionType, 1u);
    EXPECT_EQ(memory->m_TransitionIndex, 0xFFFFFFFFu);
    EXPECT_EQ(result->current.flags, uint32_t(kStateMessageNone));
    EXPECT_TRUE(result->next.writeDefaultValues);
    Step(0.1f, 1);
    EXPECT_EQ(result->current.flags, uint32_t(kStateMessagesEntered));
    EXPECT_EQ(result->current.stateId, skeletaltest::StateFullPath("Base Layer", "B"));
    Step(0.1f, 2);
    EXPECT_EQ(result->current.flags, uint32_t(kStateMessagesPlaying));
    // Two steps of 0.1 s in a state that lasts one second at speed 1 give 0.2.
    EXPECT_FLOAT_EQ(result->current.normalizedTime, 0.2f);
    EXPECT_EQ(result->next.flags, uint32_t(kStateMessageNone)) << "no transition, so the next side is not evaluated";
}

TEST_F(StateMachineTest, ExitTimesFireInEveryCycleBelowOneAndOnceAboveIt)
{
    struct Case
    {
        float exitTime, from, to;
        bool fires;
    };
    // An exit time below 1 repeats in each cycle: 0.75 also fires between 1.7 and 1.8, because
    // 1.75 lies there. One above 1 counts from the state's start: 1.5 fires between 1.4 and 1.6
    // but not between 2.4 and 2.6, although 2.5 is the same point of a later cycle.
    const Case cases[] = {
        {0.75f, 0.7f, 0.8f, true},  {0.75f, 1.7f, 1.8f, true},  {0.75f, 0.8f, 0.9f, false}, {1.0f, 0.8f, 0.9f, false},
        {1.0f, 0.95f, 1.05f, true}, {1.5f, 1.4f, 1.6f, true},   {1.5f, 2.4f, 2.6f, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.exitTime << " from " << c.from << " to " << c.to);
        StateMachineSpec machine;
        machine.states.resize(1);
        machine.states[0].name = "A";
        machine.states[0].transitions = {ExitAt(1, c.exitTime)};
        Build(machine);
        // Setting the previous time directly lets a case begin anywhere in the state without
        // stepping there, which could fire the transition too early.
        memory->m_CurrentStatePreviousTime = c.from;
        // The state lasts one second at speed 1, so seconds and normalised time are the same
        // number here.
        Step(c.to - c.from);
        EXPECT_EQ(memory->m_InTransition, c.fires);
        // Only the first case passes this test. The step ends at 0.8, which is 0.05 past the exit
        // time of 0.75, and the destination also lasts a second, so it starts at 0.05.
        if (c.fires && c.exitTime == 0.75f && c.from == 0.7f)
            EXPECT_NEAR(result->next.normalizedTime, 0.05f, 1e-5f) << "the destination starts with the time past the exit time";
    }
}

TEST_F(StateMachineTest, AZeroDurationTransitionCompletesInTheStepItFires)
{
    StateMachineSpec machine;
    machine.states.resize(1);
    machine.states[0].name = "A";
    machine.states[0].transitions = {ExitAt(1, 0.5f, 0.0f)};
    Build(machine);
    Step(0.6f);
    EXPECT_EQ(memory->m_CurrentStateIndex, 1u);
    EXPECT_FALSE(memory->m_InTransition);
    // The memory has already moved on to B, but the result still describes the step as a change:
    // its current side is A, being left, and its next side is B, being entered. A blend factor of
    // 1 gives the next side the full weight.
    EXPECT_EQ(result->current.flags, uint32_t(kStateMessagesLeft));
    EXPECT_EQ(result->next.flags, uint32_t(kStateMessagesEntered));
    EXPECT_EQ(result->blendFactor, 1.0f);
    EXPECT_EQ(memory->m_ExitStateIndex, 0u);
}

TEST_F(StateMachineTest, ATransitionToTheCurrentStateNeedsItsSelfFlag)
{
    for (bool self : {false, true})
    {
        StateMachineSpec machine;
        machine.states.resize(1);
        machine.states[0].name = "A";
        // Destination 0 is the state that owns the transition. The step to 0.6 passes the exit
        // time of 0.5 in both rounds, so the flag alone makes the difference.
        TransitionSpec again = ExitAt(0, 0.5f);
        again.canTransitionToSelf = self;
        machine.states[0].transitions = {again};
        Build(machine);
        Step(0.6f);
        EXPECT_EQ(memory->m_InTransition, self) << self;
    }
}

TEST_F(StateMachineTest, PlaySwitchesAtOnceAndCrossFadeBlendsByTheCurrentStatesLength)
{
    StateMachineSpec machine;
    machine.states.resize(1);
    machine.states[0].name = "A";
    machine.states[0].speed = 0.5f; // two seconds long
    Build(machine);
    Request("B", 0.0f, 0.25f);
    // A step of no time takes up the request and starts the fade without advancing it, so the next
    // step's 0.25 s is the whole progress measured.
    Step(0.0f);
    EXPECT_TRUE(memory->m_InDynamicTransition);
    EXPECT_EQ(memory->m_NextStateIndex, 1u);
    Step(0.25f);
    EXPECT_FLOAT_EQ(result->blendFactor, 0.5f) << "0.25 s of a 2 s state is 0.125 of it, half the 0.25 fade";

    // Building again drops the fade that is still running, so the play request starts from a
    // machine at rest in A.
    Build(machine);
    Request("C", 0.3f, 0.0f);
    Step(0.1f);
    EXPECT_EQ(memory->m_CurrentStateIndex, 2u) << "a play request switches within one step";
    // The new state stands exactly at the requested 0.3; the 0.1 s of the step that made the
    // switch is not added.
    EXPECT_NEAR(memory->m_CurrentStatePreviousTime, 0.3f, 1e-6f);

    // Without a state the request still moves the time: the current state stays C and jumps to
    // 0.7, again without the step's 0.1 s.
    Request(nullptr, 0.7f, 0.0f);
    Step(0.1f);
    EXPECT_EQ(memory->m_CurrentStateIndex, 2u) << "identifier 0 changes no state";
    EXPECT_NEAR(result->current.normalizedTime, 0.7f, 1e-6f);

    Request("Nowhere", 0.0f, 0.0f);
    Step(0.1f);
    EXPECT_TRUE(memory->m_ActiveGotoState) << "a request for a state the machine lacks stays pending";
}

TEST_F(StateMachineTest, TriggersAreMarkedOnlyByTheTransitionThatFires)
{
    StateMachineSpec machine;
    machine.states.resize(1);
    machine.states[0].name = "A";
    TransitionSpec onJump;
    onJump.destination = 1;
    // Both conditions must hold. The first needs the trigger to be set, the second needs Speed to
    // be greater than 1.
    onJump.conditions = {ConditionSpec{1, "Jump"}, ConditionSpec{3, "Speed", 1.0f}};
    onJump.duration = 0.5f;
    machine.states[0].transitions = {onJump};
    // Slots are counted for each type apart, so Jump is bool value 0 and Speed is float value 0.
    Build(machine, {{"Jump", kValueTypeTrigger}, {"Speed", kValueTypeFloat}});
    values->m_BoolValues[0] = true;
    Step(0.1f);
    EXPECT_FALSE(memory->m_InTransition) << "Speed 0 is not greater than 1";
    // Jump was satisfied in this step, yet it gets no mark because the transition as a whole did
    // not fire. A mark here would use up the trigger without any transition.
    EXPECT_EQ(triggers[0], 0);
    values->m_FloatValues[0] = 2.0f;
    Step(0.1f);
    EXPECT_TRUE(memory->m_InTransition);
    EXPECT_EQ(triggers[0], 1);
    EXPECT_TRUE(values->m_BoolValues[0]) << "the trigger itself is reset by the pass, not the step";
}

TEST_F(StateMachineTest, OrderedInterruptionLetsOnlyEarlierTransitionsOfTheSourceInterrupt)
{
    StateMachineSpec machine;
    machine.states.resize(1);
    machine.states[0].name = "A";
    TransitionSpec toC;
    toC.destination = 2;
    toC.conditions = {ConditionSpec{1, "GoC"}};
    toC.duration = 1.0f;
    // The copy takes over the duration of 1, long enough that the transition to B is still running
    // when the second step comes.
    TransitionSpec toB = toC;
    toB.destination = 1;
    toB.conditions = {ConditionSpec{1, "GoB"}};
    toB.interruptionSource = 1;
    for (bool cFirst : {true, false})
    {
        SCOPED_TRACE(cFirst);
        machine.states[0].transitions = cFirst ? std::vector<TransitionSpec>{toC, toB} : std::vector<TransitionSpec>{toB, toC};
        // The order of the parameters fixes the slots in both rounds, GoB at 0 and GoC at 1,
        // whichever transition comes first.
        Build(machine, {{"GoB", kValueTypeBool}, {"GoC", kValueTypeBool}});
        // Only GoB is set at first, so the machine heads for B in either order.
        values->m_BoolValues[0] = true;
        Step(0.1f);
        ASSERT_EQ(memory->m_NextStateIndex, 1u);
        values->m_BoolValues[1] = true;
        Step(0.1f);
        // With C first, its transition stands ahead of the running one and takes over, so the next
        // state is 2. With B first it stands behind, and the machine keeps heading for 1 although
        // GoC is set.
        EXPECT_EQ(memory->m_NextStateIndex, cFirst ? 2u : 1u);
        EXPECT_EQ(memory->m_InInterruptedTransition, cFirst);
        EXPECT_EQ(result->interruptionStarted, cFirst);
    }
}

TEST_F(StateMachineTest, SelectorsPassTheirMessagesAndAWalkWithoutDestinationEndsOnStateZero)
{
    StateMachineSpec machine;
    machine.states.resize(1);
    machine.states[0].name = "A";
    // The bare encoding value leads to the first selector, the only one this machine has.
    TransitionSpec into = ExitAt(kSelectorStateEncoding, 0.5f);
    machine.states[0].transitions = {into};
    skeletaltest::SelectorSpec entry;
    entry.name = "Sub";
    // The selector's single way out leads to state 2 and needs Deep. With Deep false it has no way
    // out that holds.
    entry.transitions = {{2, {ConditionSpec{1, "Deep"}}}};
    machine.selectors = {entry};
    for (bool deep : {true, false})
    {
        Build(machine, {{"Deep", kValueTypeBool}});
        values->m_BoolValues[0] = deep;
        RecordingContext recorder;
        context = &recorder;
        Step(0.6f);
        // The recorder lives for one round only, so the fixture must let go of it before the round
        // ends.
        context = nullptr;
        EXPECT_EQ(memory->m_NextStateIndex, deep ? 2u : 0u);
        EXPECT_EQ(memory->m_TransitionType, 3u) << "1 from the list, 2 for the entry selector";
        // Passing through the selector sends one message, whether or not a way out was found.
        ASSERT_EQ(recorder.messages.size(), 1u);
        EXPECT_EQ(recorder.messages[0], std::make_pair(skeletaltest::Hash("Sub"), uint32_t(kStateMachineMessageEnter)));
    }
}

TEST_F(StateMachineTest, AContextThatCannotContinueEndsTheStepAtOnce)
{
    StateMachineSpec machine;
    Build(machine);
    RecordingContext recorder;
    recorder.canContinue = false;
    context = &recorder;
    StateMachineStepInput input;
    input.callbackContext = &recorder;
    EXPECT_TRUE(ShouldAbortStep(input));
    // No context at all counts as one that can continue, which the tests that step without a
    // recorder rely on.
    input.callbackContext = nullptr;
    EXPECT_FALSE(ShouldAbortStep(input));
}

// Every block the records take and give back, in order.
class StateRecordOrderAllocator final : public skarvel::memory::Allocator
{
public:
    void* Allocate(size_t size, size_t) override
    {
        // The alignment is fixed at 16 whatever the caller asks for, because the aligned delete in
        // Deallocate must be given the same alignment as this new.
        void* block = ::operator new(size == 0 ? 1 : size, std::align_val_t(16));
        taken.push_back(block);
        return block;
    }
    void Deallocate(void* block) override
    {
        // Only the address is kept. The tests compare these pointers after the release and must
        // not read through them.
        given.push_back(block);
        ::operator delete(block, std::align_val_t(16));
    }
    std::vector<const void*> taken;
    std::vector<const void*> given;
};

// The blocks of the log that are among the expected ones, in the log's order.
std::vector<const void*> StateRecordOrderOf(const std::vector<const void*>& log, const std::vector<const void*>& expected)
{
    // A block that was never logged is absent here and one logged twice appears twice, so
    // comparing with the expected list finds both errors.
    std::vector<const void*> seen;
    for (const void* block : log)
        if (std::find(expected.begin(), expected.end(), block) != expected.end())
            seen.push_back(block);
    return seen;
}

// Blend-tree sets and outputs take and give back their arrays motion set by motion set: a set's
// query, result and workspace of each motion set in turn; an output's leaf arrays of the current and
// then the next side of each motion set, in the order weights, clip indices, directions, mirrors,
// cycle offsets, given back in that order before the two leaf-list arrays and the record.
TEST(StateMachineRecordsTest, ArraysAreTakenAndGivenBackMotionSetByMotionSet)
{
    StateRecordOrderAllocator allocator;
    StateMachineConstant constant;
    constant.m_MotionSetCount = 2;

    StateMachineScratch* scratch = CreateStateMachineScratch(constant, 3, allocator);
    const BlendTreeSet& set = *scratch->blendTrees;
    ASSERT_EQ(set.count, 2u);
    // The record comes first, then its three pointer tables, and only then the blocks of each
    // motion set.
    std::vector<const void*> setOrder = {&set, set.inputs, set.outputs, set.workspaces};
    for (uint32_t m = 0; m < 2; ++m)
        setOrder.insert(setOrder.end(), {set.inputs[m], set.outputs[m], set.workspaces[m]});
    // The log is filtered because creating the scratch takes further blocks, such as the scratch
    // itself.
    EXPECT_EQ(StateRecordOrderOf(allocator.taken, setOrder), setOrder);
    // Skips the record and the three tables, which are given back last, the record after its
    // tables. The list is finished before the destroy call, since it reads pointers out of the
    // set.
    std::vector<const void*> setRelease(setOrder.begin() + 4, setOrder.end());
    setRelease.insert(setRelease.end(), {set.inputs, set.outputs, set.workspaces, &set});
    DestroyStateMachineScratch(scratch, allocator);
    EXPECT_EQ(StateRecordOrderOf(allocator.given, setRelease), setRelease);

    // The heap may hand out the same addresses again, and the logs are compared whole from here
    // on, so the entries of the scratch must go.
    allocator.taken.clear();
    allocator.given.clear();
    StateMachineResult* result = CreateStateMachineResult(constant, 3, allocator);
    ASSERT_EQ(result->motionSetCount, 2u);
    std::vector<const void*> arrays;
    for (uint32_t m = 0; m < 2; ++m)
        for (const LeafList* list : {&result->current.leafLists[m], &result->next.leafLists[m]})
        {
            EXPECT_EQ(list->capacity, 3u);
            arrays.insert(arrays.end(), {list->weights, list->clipIndices, list->directions, list->mirrors, list->cycleOffsets});
        }
    std::vector<const void*> resultOrder = {result, result->current.leafLists, result->next.leafLists};
    resultOrder.insert(resultOrder.end(), arrays.begin(), arrays.end());
    // Compared without a filter: the result takes exactly these blocks, one record, two leaf-list
    // arrays and five arrays for each of two sides in two motion sets, 1 + 2 + 20 = 23.
    EXPECT_EQ(allocator.taken, resultOrder);
    std::vector<const void*> resultRelease = arrays;
    resultRelease.insert(resultRelease.end(), {result->current.leafLists, result->next.leafLists, result});
    DestroyStateMachineResult(result, allocator);
    EXPECT_EQ(allocator.given, resultRelease);
}

TEST(StateMachineRecordsTest, AMachineWithoutMotionSetsHasNoArrays)
{
    skarvel::memory::ChainedAllocator allocator;
    // A default constant has no motion sets.
    StateMachineConstant constant;
    StateMachineMemory* memory = CreateStateMachineMemory(constant, allocator);
    StateMachineScratch* scratch = CreateStateMachineScratch(constant, 4, allocator);
    StateMachineResult* result = CreateStateMachineResult(constant, 4, allocator);
    EXPECT_TRUE(memory->m_MotionSetAutoWeightArray.data.IsNull());
    // The set record exists even when it is empty, so its count can be read without a null check;
    // only its tables are null.
    EXPECT_EQ(scratch->blendTrees->count, 0u);
    EXPECT_EQ(scratch->blendTrees->inputs, nullptr);
    EXPECT_EQ(result->current.leafLists, nullptr);
    EXPECT_EQ(result->motionSetCount, 0u);
}
} // namespace
