// The Animator tasks on the headless player, loaded from stored tree data: parameters by name and by
// hash, the one-frame revert of the parameter-set tasks, state tests, play and cross-fade with their
// untouched layer and time, target matching, recording and playback, the missing Animator, and the
// editor reset.
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Animator/Animator.h"
#include "Runtime/Animator/AnimatorController.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Platform/ScriptRuntime/ScriptRegistry.h"
#include "Scripts/BehaviourTree/TaskNotes.h"
#include "Scripts/BehaviourTree/Tasks/Animator/AnimatorTasks.h"
#include "Scripts/Engine/Animator.h"
#include "StoredTreeSupport.h"
#include "Tests/Support/AnimatorControllerBuilder.h"
#include "Tests/Support/ControllerConstantBuilder.h"

using namespace Quarn::BehaviourTree;
namespace At = Quarn::BehaviourTree::Tasks::AnimatorTasks;
using QuarnEngine::Vector3;
using scripting::MakeRef;
using scripting::Ref;
using storedtree::Named;
using storedtree::OwnObjectTask;
using storedtree::TreeVariable;

namespace
{
using GameObjectRef = Ref<QuarnEngine::GameObject>;
// The value normalizedTime has when nothing sets it. Negative infinity equals itself, unlike NaN,
// so the tests can compare with EXPECT_EQ.
constexpr float kAnimatorTaskFromStart = -std::numeric_limits<float>::infinity();

// Builds characters with a native Animator and hands tasks to trees made from stored data. The
// tree runs tasks its loader made, not the ones a test filled in, so results are read through
// TreeVariable, LoadedTask or the Animator itself rather than from the original task.
class AnimatorTaskTest : public storedtree::StoredTreeTest
{
protected:
    // A character whose Animator runs a controller of two motionless states on the base layer (Idle,
    // the default, and Run), one on a second layer, and a parameter of each kind; stepped once, so that
    // the Animator has initialised its parameters and layers.
    GameObjectRef Character(const char* name = "Character")
    {
        skeletaltest::ControllerSpec spec;
        // Blend is a second float, needed where a test moves a task from Speed to another
        // parameter of the same kind.
        spec.parameters = {{"Speed", kValueTypeFloat}, {"Grounded", kValueTypeBool}, {"Count", kValueTypeInt}, {"Jump", kValueTypeTrigger},
                           {"Blend", kValueTypeFloat}};
        skeletaltest::LayerSpec upper;
        upper.name = "Upper";
        // An index into spec.stateMachines, so the order of the two machines below matters: 1 is
        // the machine named Upper.
        upper.stateMachine = 1;
        // Zero, so that the 0.25 a test sets and reads back cannot be mistaken for the initial
        // weight.
        upper.defaultWeight = 0.0f;
        spec.layers = {skeletaltest::LayerSpec(), upper};
        skeletaltest::StateSpec idle{"Idle"};
        skeletaltest::StateSpec run{"Run"};
        skeletaltest::StateSpec wave{"Wave"};
        // State paths join the machine and state names, as in Base Layer.Run; renaming a machine
        // here breaks the tests that use the full path.
        spec.stateMachines = {{"Base Layer", {idle, run}}, {"Upper", {wave}}};
        AnimatorController* controller = skeletaltest::MakeAnimatorController(spec);
        EXPECT_NE(controller, nullptr);
        GameObjectRef character = QuarnEngine::GameObject::New(name);
        auto* native = static_cast<::GameObject*>(character->nativePtr);
        auto* animator = static_cast<::Animator*>(AddComponentValidated(*native, ClassIDs::Animator, nullptr, nullptr));
        // These checks do not stop the function, which returns a value, so the branch below still
        // has to guard against a null Animator or controller.
        EXPECT_NE(animator, nullptr);
        if (animator != nullptr && controller != nullptr)
            animator->SetRuntimeAnimatorController(controller);
        // The step must follow the controller, or there would be no parameters and layers to
        // initialise.
        harness.StepFrame();
        return character;
    }
    static Ref<QuarnEngine::Animator> AnimatorOf(const GameObjectRef& object)
    {
        return scripting::RefCast<QuarnEngine::Animator>(object->GetComponent(scripting::ClassOf<QuarnEngine::Animator>()));
    }
    // The object must already have an Animator, as those from Character do; the lookup is
    // dereferenced straight away.
    static ::Animator& NativeOf(const GameObjectRef& object) { return *static_cast<::Animator*>(AnimatorOf(object)->nativePtr); }

};

TEST_F(AnimatorTaskTest, ParameterLayerSpeedAndRootMotionTasksReachTheAnimatorFromTreeData)
{
    // The lambdas only fill in tasks; nothing reaches an Animator until RunStored runs the list
    // below.
    const auto setFloat = [] {
        Ref<At::SetFloatParameter> task = OwnObjectTask<At::SetFloatParameter>();
        task->parameterName = SharedString::FromString("Speed");
        task->floatValue = SharedFloat::FromFloat(2.5f);
        return task;
    };
    const auto setInt = [] {
        Ref<At::SetIntegerParameter> task = OwnObjectTask<At::SetIntegerParameter>();
        task->parameterName = SharedString::FromString("Count");
        task->intValue = SharedInt::FromInt(7);
        return task;
    };
    const auto setBool = [] {
        Ref<At::SetBoolParameter> task = OwnObjectTask<At::SetBoolParameter>();
        task->parameterName = SharedString::FromString("Grounded");
        task->boolValue = SharedBool::FromBool(true);
        return task;
    };
    // Getters by name, each into a tree variable.
    const auto getter = [](auto task, const char* parameter, const auto& out) {
        // The task is taken by auto because the float, integer and bool getters are separate types
        // that share these two field names.
        task->parameterName = SharedString::FromString(parameter);
        task->storeResult = out;
        return Ref<TreeTask>(task);
    };
    // Each output starts with a value the test does not expect, so a getter that writes nothing is
    // noticed. The names are the keys by which TreeVariable finds the variables in the tree after
    // the run.
    const Ref<SharedFloat> speedOut = Named<SharedFloat>("SpeedOut", -1.0f);
    const Ref<SharedInt> countOut = Named<SharedInt>("CountOut", -1);
    const Ref<SharedBool> groundedOut = Named<SharedBool>("GroundedOut", false);
    const Ref<SharedBool> jumpOut = Named<SharedBool>("JumpOut", false);
    const Ref<SharedFloat> weightOut = Named<SharedFloat>("WeightOut", -1.0f);
    const Ref<SharedFloat> playbackOut = Named<SharedFloat>("PlaybackOut", -1.0f);
    const Ref<SharedBool> rootMotionOut = Named<SharedBool>("RootMotionOut", false);
    const Ref<SharedInt> hashOut = Named<SharedInt>("HashOut", 0);
    const Ref<SharedFloat> gravityOut = Named<SharedFloat>("GravityOut", -1.0f);
    // Nines, because a motionless character may well report a zero move; starting from zero would
    // hide a getter that wrote nothing.
    const Ref<SharedVector3> deltaOut = Named<SharedVector3>("DeltaOut", Vector3(9.0f, 9.0f, 9.0f));
    const Ref<SharedQuaternion> turnOut = Named<SharedQuaternion>("TurnOut", QuarnEngine::Quaternion(9.0f, 9.0f, 9.0f, 9.0f));

    Ref<At::SetTrigger> trigger = OwnObjectTask<At::SetTrigger>();
    trigger->parameterName = SharedString::FromString("Jump");
    Ref<At::SetLayerWeight> setWeight = OwnObjectTask<At::SetLayerWeight>();
    setWeight->index = SharedInt::FromInt(1);
    setWeight->weight = SharedFloat::FromFloat(0.25f);
    Ref<At::GetLayerWeight> getWeight = OwnObjectTask<At::GetLayerWeight>();
    getWeight->index = SharedInt::FromInt(1);
    getWeight->storeResult = weightOut;
    Ref<At::SetSpeed> setSpeed = OwnObjectTask<At::SetSpeed>();
    setSpeed->speed = SharedFloat::FromFloat(1.5f);
    Ref<At::GetSpeed> getSpeed = OwnObjectTask<At::GetSpeed>();
    getSpeed->storeResult = playbackOut;
    Ref<At::SetApplyRootMotion> setRootMotion = OwnObjectTask<At::SetApplyRootMotion>();
    setRootMotion->applyRootMotion = SharedBool::FromBool(true);
    Ref<At::GetApplyRootMotion> getRootMotion = OwnObjectTask<At::GetApplyRootMotion>();
    getRootMotion->storeResult = rootMotionOut;
    // Works on text alone and needs no Animator, so it is made and reset directly instead of
    // through OwnObjectTask.
    Ref<At::StringToHash> hash = MakeRef<At::StringToHash>();
    hash->RestoreDefaults();
    hash->stateName = SharedString::FromString("Base Layer.Run");
    hash->storeResult = hashOut;
    Ref<At::GetGravityWeight> gravity = OwnObjectTask<At::GetGravityWeight>();
    gravity->storeResult = gravityOut;
    Ref<At::GetDeltaPosition> delta = OwnObjectTask<At::GetDeltaPosition>();
    delta->storeResult = deltaOut;
    Ref<At::GetDeltaRotation> turn = OwnObjectTask<At::GetDeltaRotation>();
    turn->storeResult = turnOut;

    // The order matters: each setter stands before the getter that reads it back, or the getter
    // would store the controller's initial value. The trigger is read through the bool getter.
    const std::vector<Ref<TreeTask>> tasks = {
        setFloat(), getter(OwnObjectTask<At::GetFloatParameter>(), "Speed", speedOut),
        setInt(), getter(OwnObjectTask<At::GetIntegerParameter>(), "Count", countOut),
        setBool(), getter(OwnObjectTask<At::GetBoolParameter>(), "Grounded", groundedOut),
        trigger, getter(OwnObjectTask<At::GetBoolParameter>(), "Jump", jumpOut),
        setWeight, getWeight, setSpeed, getSpeed, setRootMotion, getRootMotion, hash, gravity, delta, turn};
    // Each output has to be listed, since the checks look it up by name in the loaded tree.
    const std::vector<Ref<SharedVariable>> variables = {speedOut, countOut, groundedOut, jumpOut, weightOut, playbackOut,
                                                        rootMotionOut, hashOut, gravityOut, deltaOut, turnOut};
    for (TreeWriter::Form form : {TreeWriter::Form::Json, TreeWriter::Form::Binary})
    {
        SCOPED_TRACE(form == TreeWriter::Form::Json ? "json" : "binary");
        // A new character for each form, so the binary round cannot pass on values the JSON round
        // left behind.
        GameObjectRef character = Character();
        Ref<Tasks::BehaviorTree> tree = RunStored(character, tasks, variables, form);
        ASSERT_TRUE(tree);
        EXPECT_EQ(tree->GetExecutionStatus(), TaskStatus::Success);
        QuarnEngine::Animator& animator = *AnimatorOf(character);
        EXPECT_FLOAT_EQ(TreeVariable<SharedFloat>(tree, "SpeedOut")->ReadValue(), 2.5f);
        EXPECT_EQ(TreeVariable<SharedInt>(tree, "CountOut")->ReadValue(), 7);
        EXPECT_TRUE(TreeVariable<SharedBool>(tree, "GroundedOut")->ReadValue());
        EXPECT_TRUE(TreeVariable<SharedBool>(tree, "JumpOut")->ReadValue()) << "no transition takes the trigger";
        EXPECT_FLOAT_EQ(TreeVariable<SharedFloat>(tree, "WeightOut")->ReadValue(), 0.25f);
        EXPECT_FLOAT_EQ(TreeVariable<SharedFloat>(tree, "PlaybackOut")->ReadValue(), 1.5f);
        EXPECT_TRUE(TreeVariable<SharedBool>(tree, "RootMotionOut")->ReadValue());
        EXPECT_EQ(TreeVariable<SharedInt>(tree, "HashOut")->ReadValue(), QuarnEngine::Animator::StringToHash("Base Layer.Run"));
        // No task sets these three, so the expected values are read from the same Animator.
        EXPECT_EQ(TreeVariable<SharedFloat>(tree, "GravityOut")->ReadValue(), animator.get_gravityWeight());
        EXPECT_TRUE(TreeVariable<SharedVector3>(tree, "DeltaOut")->ReadValue() == animator.get_deltaPosition());
        EXPECT_TRUE(TreeVariable<SharedQuaternion>(tree, "TurnOut")->ReadValue() == animator.get_deltaRotation());
        // Asks the Animator itself, which catches a setter and getter that agree with each other
        // but miss it.
        EXPECT_FLOAT_EQ(animator.GetFloat("Speed"), 2.5f);
        EXPECT_EQ(animator.GetInteger("Count"), 7);
        EXPECT_FLOAT_EQ(animator.GetLayerWeight(1), 0.25f);
        EXPECT_FLOAT_EQ(animator.get_speed(), 1.5f);
        EXPECT_TRUE(animator.get_applyRootMotion());
    }
}

TEST_F(AnimatorTaskTest, ARevertedParameterHoldsTheNewValueForTheFrameAndTheOldOneFromTheNext)
{
    struct Case
    {
        const char* name;
        std::function<void(QuarnEngine::Animator&)> before;
        std::function<Ref<TreeTask>(bool revert)> make;
        // The parameter's value as text, so that the three kinds share one table.
        std::function<std::string(QuarnEngine::Animator&)> read;
        // The float texts come from std::to_string on both sides, so 0.5 is compared as 0.500000
        // with the same formatting.
        std::string previous;
        std::string set;
    };
    // Old values of 0.5 and 2 differ from the initial 0, which tells a restored value from a
    // parameter merely set to its default. The bool case relies on the initial false.
    const std::vector<Case> cases = {
        {"bool", [](QuarnEngine::Animator&) {},
         [](bool revert) {
             Ref<At::SetBoolParameter> task = OwnObjectTask<At::SetBoolParameter>();
             task->parameterName = SharedString::FromString("Grounded");
             task->boolValue = SharedBool::FromBool(true);
             task->revertValue = revert;
             return Ref<TreeTask>(task);
         },
         [](QuarnEngine::Animator& a) { return std::string(a.GetBool("Grounded") ? "true" : "false"); }, "false", "true"},
        {"float", [](QuarnEngine::Animator& a) { a.SetFloat("Speed", 0.5f); },
         [](bool revert) {
             Ref<At::SetFloatParameter> task = OwnObjectTask<At::SetFloatParameter>();
             task->parameterName = SharedString::FromString("Speed");
             task->floatValue = SharedFloat::FromFloat(3.0f);
             task->revertValue = revert;
             return Ref<TreeTask>(task);
         },
         [](QuarnEngine::Animator& a) { return std::to_string(a.GetFloat("Speed")); }, std::to_string(0.5f), std::to_string(3.0f)},
        {"integer", [](QuarnEngine::Animator& a) { a.SetInteger(QuarnEngine::Animator::StringToHash("Count"), 2); },
         [](bool revert) {
             Ref<At::SetIntegerParameter> task = OwnObjectTask<At::SetIntegerParameter>();
             task->parameterName = SharedString::FromString("Count");
             task->intValue = SharedInt::FromInt(9);
             task->revertValue = revert;
             return Ref<TreeTask>(task);
         },
         [](QuarnEngine::Animator& a) { return std::to_string(a.GetInteger("Count")); }, "2", "9"},
    };
    for (const Case& c : cases)
    {
        // The run without revert is the control: it shows that the value returns because of the
        // option and not by itself.
        for (bool revert : {true, false})
        {
            SCOPED_TRACE(std::string(c.name) + (revert ? " reverted" : " kept"));
            GameObjectRef character = Character();
            QuarnEngine::Animator& animator = *AnimatorOf(character);
            c.before(animator);
            EXPECT_EQ(c.read(animator), c.previous);
            // For the reverted float the reads go 0.5 before, 3.0 after the run, then 0.5 in both
            // later frames; kept, they stay at 3.0.
            Ref<Tasks::BehaviorTree> tree = RunStored(character, {c.make(revert)});
            ASSERT_TRUE(tree);
            EXPECT_EQ(tree->GetExecutionStatus(), TaskStatus::Success) << "the task does not wait for its routine";
            EXPECT_EQ(c.read(animator), c.set) << "the rest of the frame sees the new value";
            harness.StepFrame();
            EXPECT_EQ(c.read(animator), revert ? c.previous : c.set);
            // A second frame shows that the value settles and that no late write follows.
            harness.StepFrame();
            EXPECT_EQ(c.read(animator), revert ? c.previous : c.set);
        }
    }
}

TEST_F(AnimatorTaskTest, ARevertPendingWhenTheTaskRunsAgainWritesUnderTheNewName)
{
    GameObjectRef character = Character();
    QuarnEngine::Animator& animator = *AnimatorOf(character);
    // 0.5 is what the first run remembers for its revert; Blend stays at its initial 0, so the two
    // remembered values can be told apart.
    animator.SetFloat("Speed", 0.5f);
    const Ref<SharedString> parameter = Named<SharedString>("Parameter", std::string("Speed"));
    Ref<At::SetFloatParameter> set = OwnObjectTask<At::SetFloatParameter>("Setter");
    // The name comes from a tree variable, so it can be changed in the loaded tree between two
    // runs of one task.
    set->parameterName = parameter;
    set->floatValue = SharedFloat::FromFloat(4.0f);
    set->revertValue = true;
    Ref<Tasks::BehaviorTree> tree = storedtree::StartStoredTree(character, {set}, {parameter}, TreeWriter::Form::Binary);
    ASSERT_TRUE(tree);
    // This frame runs the tree once: Speed becomes 4 and a routine that will write back 0.5 is
    // left waiting for the next frame.
    harness.StepFrame();
    EXPECT_FLOAT_EQ(animator.GetFloat("Speed"), 4.0f);

    // The same loaded task runs again on another parameter before its first routine resumes.
    Ref<At::SetFloatParameter> loaded = storedtree::LoadedTask<At::SetFloatParameter>(tree, "Setter");
    ASSERT_TRUE(loaded);
    EXPECT_NE(loaded.Get(), set.Get()) << "the tree runs the task its loader made";
    TreeVariable<SharedString>(tree, "Parameter")->WriteValue(std::string("Blend"));
    // Stepped by hand with no frame in between, so the first routine is still pending. This run
    // remembers Blend's 0 and sets Blend to 4.
    EXPECT_EQ(loaded->Step(), TaskStatus::Success);
    EXPECT_FLOAT_EQ(animator.GetFloat("Blend"), 4.0f);
    // Each routine keeps its own old value but writes under the name hash held by the task, which
    // the second run replaced. Blend therefore gets 0.5 and then 0, and Speed stays at 4.
    harness.StepFrame();
    EXPECT_FLOAT_EQ(animator.GetFloat("Speed"), 4.0f) << "the first routine wrote its 0.5 under the new hash, not under Speed";
    EXPECT_FLOAT_EQ(animator.GetFloat("Blend"), 0.0f) << "both routines wrote under Blend, the second one last";
}

TEST_F(AnimatorTaskTest, StateTestsSeeTheActiveStateByShortNameOrFullPathAndTransitions)
{
    struct Case
    {
        const char* name;
        const char* state;
        TaskStatus expected;
    };
    // IsName looks at layer 0 unless told otherwise, so Wave, which is active on layer 1, does not
    // match here.
    const Case cases[] = {
        {"short name", "Idle", TaskStatus::Success},
        {"full path", "Base Layer.Idle", TaskStatus::Success},
        {"another state", "Run", TaskStatus::Failure},
        {"another layer's state", "Wave", TaskStatus::Failure},
        {"empty name", "", TaskStatus::Failure},
    };
    // One character serves all the cases, since the test only reads the state and leaves Idle
    // active.
    GameObjectRef character = Character();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Ref<At::IsName> test = OwnObjectTask<At::IsName>();
        test->stateName = SharedString::FromString(c.state);
        EXPECT_EQ(RunStored(character, {test})->GetExecutionStatus(), c.expected);
    }
    Ref<At::IsName> onUpper = OwnObjectTask<At::IsName>();
    onUpper->index = SharedInt::FromInt(1);
    onUpper->stateName = SharedString::FromString("Upper.Wave");
    EXPECT_EQ(RunStored(character, {onUpper})->GetExecutionStatus(), TaskStatus::Success);

    Ref<At::IsInTransition> inTransition = OwnObjectTask<At::IsInTransition>();
    EXPECT_EQ(RunStored(character, {inTransition})->GetExecutionStatus(), TaskStatus::Failure);
    Ref<At::CrossFade> fade = OwnObjectTask<At::CrossFade>();
    fade->stateName = SharedString::FromString("Run");
    // Long enough for the fade to be still under way after the frames stepped before the next
    // test.
    fade->transitionDuration = SharedFloat::FromFloat(0.5f);
    EXPECT_EQ(RunStored(character, {fade})->GetExecutionStatus(), TaskStatus::Success);
    harness.StepFrame();
    Ref<At::IsInTransition> fading = OwnObjectTask<At::IsInTransition>();
    EXPECT_EQ(RunStored(character, {fading})->GetExecutionStatus(), TaskStatus::Success);
    Ref<At::IsParameterControlledByCurve> curve = OwnObjectTask<At::IsParameterControlledByCurve>();
    curve->parameterName = SharedString::FromString("Speed");
    EXPECT_EQ(RunStored(character, {curve})->GetExecutionStatus(), TaskStatus::Failure) << "no clip has a curve for it";
}

TEST_F(AnimatorTaskTest, PlayAndCrossFadeWithUntouchedFieldsPassLayerMinusOneAndTimeFromStart)
{
    for (TreeWriter::Form form : {TreeWriter::Form::Json, TreeWriter::Form::Binary})
    {
        SCOPED_TRACE(form == TreeWriter::Form::Json ? "json" : "binary");
        GameObjectRef character = Character();
        // The task names are what LoadedTask searches for; layer and normalizedTime must stay
        // unset, as they are the subject here.
        Ref<At::Play> play = OwnObjectTask<At::Play>("Play");
        play->stateName = SharedString::FromString("Run");
        Ref<At::CrossFade> fade = OwnObjectTask<At::CrossFade>("CrossFade");
        fade->stateName = SharedString::FromString("Idle");
        fade->transitionDuration = SharedFloat::FromFloat(0.25f);
        Ref<Tasks::BehaviorTree> tree = storedtree::StartStoredTree(character, {play}, {}, form);
        ASSERT_TRUE(tree);
        Ref<At::Play> loadedPlay = storedtree::LoadedTask<At::Play>(tree, "Play");
        ASSERT_TRUE(loadedPlay);
        // Checked on the loaded task: the values have to be right after storing and loading. JSON
        // has no number for infinity, so this matters most in that form.
        EXPECT_EQ(loadedPlay->layer, -1);
        EXPECT_EQ(loadedPlay->normalizedTime, kAnimatorTaskFromStart);
        harness.StepFrames(2);
        EXPECT_EQ(tree->GetExecutionStatus(), TaskStatus::Success);
        // Layer -1 found the base layer, which holds the state.
        EXPECT_EQ(AnimatorOf(character)->GetCurrentAnimatorStateInfo(0).get_shortNameHash(), QuarnEngine::Animator::StringToHash("Run"));

        // Starts from Run, which the play task left active, so fading to Idle is a real change of
        // state.
        Ref<Tasks::BehaviorTree> fading = storedtree::StartStoredTree(character, {fade}, {}, form);
        Ref<At::CrossFade> loadedFade = storedtree::LoadedTask<At::CrossFade>(fading, "CrossFade");
        ASSERT_TRUE(loadedFade);
        EXPECT_EQ(loadedFade->layer, -1);
        EXPECT_EQ(loadedFade->normalizedTime, kAnimatorTaskFromStart);
        harness.StepFrames(2);
        // The fade is still running after two frames, so the target state is found in the next
        // state info and not yet in the current one.
        EXPECT_TRUE(AnimatorOf(character)->IsInTransition(0));
        EXPECT_EQ(AnimatorOf(character)->GetNextAnimatorStateInfo(0).get_shortNameHash(), QuarnEngine::Animator::StringToHash("Idle"));
    }
}

TEST_F(AnimatorTaskTest, MatchingRecordingAndLookAtTasksDriveTheAnimator)
{
    GameObjectRef character = Character();
    ::Animator& native = NativeOf(character);

    // The body part reaches the engine as stored: one past the last is refused there.
    Ref<At::MatchTarget> badPart = OwnObjectTask<At::MatchTarget>();
    // The refusal does not reach the task's status: it still succeeds, and only the logged error
    // and the absence of a match show it.
    badPart->targetBodyPart = 6;
    harness.Log().ExpectError("Invalid Target Index");
    EXPECT_EQ(RunStored(character, {badPart})->GetExecutionStatus(), TaskStatus::Success);
    EXPECT_TRUE(harness.Log().CheckErrors());
    EXPECT_FALSE(native.IsMatchingTarget());

    Ref<At::MatchTarget> match = OwnObjectTask<At::MatchTarget>();
    match->matchPosition = SharedVector3::FromVector3(Vector3(1.0f, 0.0f, 2.0f));
    // Full weight on each axis of the position; the rotation weight is left at its default.
    match->weightMaskPosition = Vector3(1.0f, 1.0f, 1.0f);
    EXPECT_EQ(RunStored(character, {match})->GetExecutionStatus(), TaskStatus::Success);
    EXPECT_TRUE(native.IsMatchingTarget());
    Ref<At::InterruptMatchTarget> interrupt = OwnObjectTask<At::InterruptMatchTarget>();
    // False drops the match at once, without waiting for an evaluation.
    interrupt->completeMatch = false;
    EXPECT_EQ(RunStored(character, {interrupt})->GetExecutionStatus(), TaskStatus::Success);
    EXPECT_FALSE(native.IsMatchingTarget()) << "stopped where it was";
    // The interrupt ended the first match, so it is started again before the completing variant is
    // tried.
    EXPECT_EQ(RunStored(character, {match})->GetExecutionStatus(), TaskStatus::Success);
    EXPECT_TRUE(native.IsMatchingTarget());
    // completeMatch is left at its default of true, which is what makes this case differ from the
    // interrupt above.
    Ref<At::InterruptMatchTarget> complete = OwnObjectTask<At::InterruptMatchTarget>();
    EXPECT_EQ(RunStored(character, {complete})->GetExecutionStatus(), TaskStatus::Success);
    EXPECT_TRUE(native.IsMatchingTarget()) << "a complete match is left to the next evaluation";


    struct ModeCase
    {
        const char* name;
        std::function<Ref<TreeTask>()> make;
        int32_t mode;
    };
    // The order of the entries matters: they run on one Animator and each starts from the mode the
    // one before left. The stop tasks expect the normal mode, which proves something only after a
    // start.
    const ModeCase modes[] = {
        {"start recording",
         [] {
             Ref<At::StartRecording> task = OwnObjectTask<At::StartRecording>();
             task->frameCount = 10;
             return Ref<TreeTask>(task);
         },
         ::Animator::kRecorderRecord},
        {"stop recording", [] { return Ref<TreeTask>(OwnObjectTask<At::StopRecording>()); }, ::Animator::kRecorderNormal},
        {"start playback", [] { return Ref<TreeTask>(OwnObjectTask<At::StartPlayback>()); }, ::Animator::kRecorderPlayback},
        {"stop playback", [] { return Ref<TreeTask>(OwnObjectTask<At::StopPlayback>()); }, ::Animator::kRecorderNormal},
    };
    for (const ModeCase& c : modes)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RunStored(character, {c.make()})->GetExecutionStatus(), TaskStatus::Success);
        EXPECT_EQ(native.GetRecorderMode(), c.mode);
    }

    // Set from Step, not from an IK pass: the engine's own look-at checks apply.
    Ref<At::SetLookAtPosition> lookAt = OwnObjectTask<At::SetLookAtPosition>();
    lookAt->position = SharedVector3::FromVector3(Vector3(0.0f, 1.0f, 5.0f));
    Ref<At::SetLookAtWeight> lookWeight = OwnObjectTask<At::SetLookAtWeight>();
    lookWeight->weight = SharedFloat::FromFloat(0.75f);
    EXPECT_EQ(RunStored(character, {lookAt, lookWeight})->GetExecutionStatus(), TaskStatus::Success);
}

TEST_F(AnimatorTaskTest, WithoutAnAnimatorEveryTaskButStringToHashWarnsAtEveryStepAndFails)
{
    GameObjectRef bare = QuarnEngine::GameObject::New("Bare");
    struct Case
    {
        const char* name;
        Ref<TreeTask> task;
    };
    // Each task has the same name, Task, so that the loop can find the loaded one without knowing
    // its type.
    const std::vector<Case> cases = {
        {"getter", OwnObjectTask<At::GetSpeed>("Task")},
        {"parameter set", OwnObjectTask<At::SetBoolParameter>("Task")},
        {"trigger", OwnObjectTask<At::SetTrigger>("Task")},
        {"play", OwnObjectTask<At::Play>("Task")},
        {"recording", OwnObjectTask<At::StartRecording>("Task")},
        {"condition", OwnObjectTask<At::IsName>("Task")},
        {"transition test", OwnObjectTask<At::IsInTransition>("Task")},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new object for each case, so a tree from the case before is not on it.
        GameObjectRef object = QuarnEngine::GameObject::New(std::string("Bare ") + c.name);
        // The count starts from zero in each case: 1 after the tree has run and 2 after the extra
        // step.
        harness.Log().Clear();
        Ref<Tasks::BehaviorTree> tree = RunStored(object, {c.task});
        EXPECT_EQ(tree->GetExecutionStatus(), TaskStatus::Failure);
        EXPECT_EQ(harness.Log().Count(At::kAnimatorMissingWarning), 1u);
        // FindTaskByName gives the task the tree actually ran; the one in the table was only the
        // source of its data.
        Ref<TreeTask> loaded = tree->FindTaskByName("Task");
        ASSERT_TRUE(loaded);
        EXPECT_EQ(loaded->Step(), TaskStatus::Failure);
        EXPECT_EQ(harness.Log().Count(At::kAnimatorMissingWarning), 2u) << "one warning at each step";
    }

    // Cleared again, so the count of 0 at the end speaks for StringToHash alone.
    harness.Log().Clear();
    Ref<At::StringToHash> hash = MakeRef<At::StringToHash>();
    hash->RestoreDefaults();
    // 99 is a marker that the run must replace, and stateName is left as the reset gives it.
    const Ref<SharedInt> out = Named<SharedInt>("Hash", 99);
    hash->storeResult = out;
    Ref<Tasks::BehaviorTree> tree = RunStored(bare, {hash}, {out});
    EXPECT_EQ(tree->GetExecutionStatus(), TaskStatus::Success);
    EXPECT_EQ(TreeVariable<SharedInt>(tree, "Hash")->ReadValue(), QuarnEngine::Animator::StringToHash(""));
    EXPECT_EQ(harness.Log().Count(At::kAnimatorMissingWarning), 0u);
}

// The harness registers the engine calls that GameObject::New below needs, whatever test ran before.
class AnimatorTaskDefaults : public storedtree::StoredTreeTest
{
};

TEST_F(AnimatorTaskDefaults, ConstructionAndResetGiveTheFieldsTheirInitialValues)
{
    // Made without a reset, to see what construction alone gives: the layer and time are set, but
    // the state name is still null.
    Ref<At::CrossFade> fade = MakeRef<At::CrossFade>();
    EXPECT_EQ(fade->layer, -1);
    EXPECT_EQ(fade->normalizedTime, kAnimatorTaskFromStart);
    EXPECT_EQ(fade->stateName, nullptr) << "no variable before tree data or a reset gives one";
    // The fields are moved off their defaults first, or the checks after the reset would pass even
    // if it did nothing.
    fade->layer = 2;
    fade->normalizedTime = 0.5f;
    fade->targetGameObject = SharedGameObject::FromGameObject(nullptr);
    fade->RestoreDefaults();
    EXPECT_EQ(fade->targetGameObject, nullptr);
    EXPECT_EQ(fade->layer, -1);
    EXPECT_EQ(fade->normalizedTime, kAnimatorTaskFromStart);
    ASSERT_NE(fade->stateName, nullptr);
    EXPECT_FALSE(fade->stateName->IsValueNull()) << "the empty text, not no text";
    EXPECT_EQ(fade->stateName->ReadValue(), "");

    Ref<At::MatchTarget> match = MakeRef<At::MatchTarget>();
    EXPECT_EQ(match->endNormalizedTime, 1.0f);
    match->endNormalizedTime = 0.5f;
    match->weightMaskRotation = 1.0f;
    match->RestoreDefaults();
    EXPECT_EQ(match->endNormalizedTime, 1.0f);
    EXPECT_EQ(match->weightMaskRotation, 0.0f);
    // The default rotation is the identity, not a quaternion of four zeros, which is no rotation
    // at all.
    EXPECT_TRUE(match->matchRotation->ReadValue() == QuarnEngine::Quaternion::get_identity());
    EXPECT_TRUE(match->matchPosition->ReadValue() == Vector3(0.0f, 0.0f, 0.0f));

    Ref<At::SetLookAtWeight> look = MakeRef<At::SetLookAtWeight>();
    // Both weights are set to values other than the expected 1 and 0.5; bodyWeight is not touched.
    look->headWeight = 0.0f;
    look->clampWeight = 1.0f;
    look->RestoreDefaults();
    EXPECT_EQ(look->headWeight, 1.0f);
    EXPECT_EQ(look->clampWeight, 0.5f);
    EXPECT_EQ(look->bodyWeight, 0.0f);
    Ref<At::InterruptMatchTarget> interrupt = MakeRef<At::InterruptMatchTarget>();
    interrupt->completeMatch = false;
    interrupt->RestoreDefaults();
    EXPECT_TRUE(interrupt->completeMatch);

    // The parameter-set tasks keep revertValue; the others of their fields are reset.
    Ref<At::SetIntegerParameter> setter = MakeRef<At::SetIntegerParameter>();
    // True must survive the reset while the 5 beside it goes back to 0.
    setter->revertValue = true;
    setter->intValue = SharedInt::FromInt(5);
    setter->RestoreDefaults();
    EXPECT_TRUE(setter->revertValue);
    EXPECT_EQ(setter->intValue->ReadValue(), 0);

    // Three resets write into the variables the task holds, so that tasks sharing them see it.
    const Ref<SharedString> sharedName = SharedString::FromString("Jump");
    Ref<At::SetTrigger> trigger = MakeRef<At::SetTrigger>();
    trigger->parameterName = sharedName;
    trigger->RestoreDefaults();
    // The task still holds the same variable and only its text was cleared, so each other holder
    // of sharedName sees the change.
    EXPECT_EQ(trigger->parameterName, sharedName);
    EXPECT_EQ(sharedName->ReadValue(), "");

    const GameObjectRef kept = QuarnEngine::GameObject::New("Kept");
    // A rotation other than the identity, so the value written by the reset can be seen.
    const Ref<SharedQuaternion> sharedTurn = SharedQuaternion::FromQuaternion(QuarnEngine::Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
    Ref<At::GetDeltaRotation> turn = MakeRef<At::GetDeltaRotation>();
    turn->targetGameObject = SharedGameObject::FromGameObject(kept);
    turn->storeResult = sharedTurn;
    turn->RestoreDefaults();
    // This reset leaves the target alone, whereas the one of CrossFade above sets it to null.
    ASSERT_NE(turn->targetGameObject, nullptr) << "the target stays";
    EXPECT_TRUE(QuarnEngine::Object::OperatorEqual(turn->targetGameObject->ReadValue(), kept));
    EXPECT_EQ(turn->storeResult, sharedTurn);
    EXPECT_TRUE(sharedTurn->ReadValue() == QuarnEngine::Quaternion::get_identity());
    // With no storeResult to write into, the reset neither creates one nor fails, unlike the
    // stateName of CrossFade, which a reset creates.
    Ref<At::GetDeltaRotation> fresh = MakeRef<At::GetDeltaRotation>();
    fresh->RestoreDefaults();
    EXPECT_EQ(fresh->storeResult, nullptr) << "no variable is made";
    // Made directly by this test, so the test destroys it too instead of leaving it in the scene.
    QuarnEngine::Object::DestroyImmediate(kept);
}

// A plain test without a fixture, since it only reads the class registry and needs no scene or
// frame. A stored tree names its tasks by these strings, so they must stay stable.
TEST(AnimatorTaskClasses, EveryTaskIsFoundByItsStoredNameUnderItsCategoryAndKind)
{
    scripting::ScriptRegistry& registry = scripting::ScriptRegistry::Get();
    const scripting::ScriptClass* action = scripting::ClassOf<TreeAction>();
    const scripting::ScriptClass* condition = scripting::ClassOf<TreeCondition>();
    const char* const actions[] = {"CrossFade", "GetApplyRootMotion", "GetBoolParameter", "GetDeltaPosition", "GetDeltaRotation",
                                   "GetFloatParameter", "GetGravityWeight", "GetIntegerParameter", "GetLayerWeight", "GetSpeed",
                                   "StringToHash", "InterruptMatchTarget", "MatchTarget", "Play", "SetApplyRootMotion",
                                   "SetBoolParameter", "SetFloatParameter", "SetIntegerParameter", "SetLayerWeight",
                                   "SetLookAtPosition", "SetLookAtWeight", "SetSpeed", "SetTrigger", "StartPlayback",
                                   "StartRecording", "StopPlayback", "StopRecording"};
    const char* const conditions[] = {"IsInTransition", "IsName", "IsParameterControlledByCurve"};
    // The arrays differ in length and so in type; copying them into vectors lets both fit one
    // initializer list, each paired with the base class its tasks need.
    for (const auto& [names, kind] : {std::pair{std::vector<const char*>(std::begin(actions), std::end(actions)), action},
                                      std::pair{std::vector<const char*>(std::begin(conditions), std::end(conditions)), condition}})
    {
        for (const char* name : names)
        {
            // The registry name runs through Tasks.Basic.Animator and differs from the C++
            // namespace AnimatorTasks, so it has to be checked as text.
            const scripting::ScriptClass* found = registry.FindClass(std::string("Quarn.BehaviourTree.Tasks.Basic.Animator.") + name);
            ASSERT_NE(found, nullptr) << name;
            // Compares the direct parent, so a class placed between the task and its base would
            // fail here.
            EXPECT_EQ(found->GetParent(), kind) << name;
            ASSERT_NE(found->GetAttribute<CategoryNote>(), nullptr) << name;
            EXPECT_EQ(found->GetAttribute<CategoryNote>()->GetCategory(), "Basic/Animator") << name;
            EXPECT_NE(found->GetAttribute<DescriptionNote>(), nullptr) << name;
            EXPECT_EQ(found->GetAttribute<HelpLinkNote>(), nullptr) << name;
            EXPECT_EQ(found->GetAttribute<IconNote>(), nullptr) << name;
        }
    }
    // The remaining checks look at notes on fields, with the tooltip compared word for word.
    const scripting::ScriptClass* revert = registry.FindClass("Quarn.BehaviourTree.Tasks.Basic.Animator.SetBoolParameter");
    EXPECT_EQ(revert->GetField("revertValue")->GetAttribute<TooltipNote>()->GetTooltip(),
              "Should the value be reverted back to its original value after it has been set?");
    EXPECT_NE(registry.FindClass("Quarn.BehaviourTree.Tasks.Basic.Animator.GetSpeed")->GetField("storeResult")->GetAttribute<OutputVariableNote>(),
              nullptr);
}
} // namespace
