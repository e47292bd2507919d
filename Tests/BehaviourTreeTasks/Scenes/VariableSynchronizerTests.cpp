// The variable synchronizer on the headless player: entries resolved at start (failures reported in
// reverse list order and dropped), the update modes with the interval coroutine, copies between tree
// variables, component properties and animator parameters, and the state-machine link.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/Animator/Animator.h"
#include "Runtime/Animator/AnimatorController.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Scripts/BehaviourTree/Loading/TreeSource.h"
#include "Scripts/BehaviourTree/SharedVariableTypes.h"
#include "Scripts/BehaviourTree/Tasks/Library/TaskLibrary.h"
#include "Scripts/BehaviourTree/Tasks/Plovan/PlovanSynchronizerLink.h"
#include "Scripts/BehaviourTree/VariableSynchronizer.h"
#include "Scripts/Engine/Animator.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Scripts/StateMachine/FsmInstance.h"
#include "Scripts/StateMachine/FsmVariableSet.h"
#include "Scripts/StateMachine/FsmVariables.h"
#include "Scripts/StateMachine/PlovanFSM.h"
#include "Tests/Harness/SceneHarness.h"
#include "Tests/Support/AnimatorControllerBuilder.h"
#include "Tests/Support/ControllerConstantBuilder.h"
#include "Tests/Support/FsmMachineBuilder.h"
#include "Tools/SceneWriter/SceneWriter.h"

using namespace Quarn::BehaviourTree;
using scripting::MakeRef;
using scripting::Ref;

namespace SynchronizerTestScripts
{
// A component whose properties the synchronizer reads and writes: Reads counts the reads of Counter.
class SyncProbe : public QuarnEngine::ScriptBehaviour
{
public:
    // The value read is the count of reads so far, 1 on the first. A tree variable fed from
    // Counter therefore also tells how many copies were made. Reading the property for a check
    // would change the count, so the tests look at the reads field instead.
    int32_t GetCounter() { return ++reads; }
    float GetSpeed() { return speed; }
    void SetSpeed(float value) { speed = value; }
    int32_t reads = 0;
    float speed = 0.0f;
};

// A second link that can only prepare: an entry bound to it never copies. Counts its Prepare calls.
class StartOnlyLink : public scripting::ScriptObject
{
public:
    // Returning 0 lets the entry count as resolved, so the synchronizer keeps it in its list
    // without a report.
    static int32_t Prepare(const Ref<VariableSyncEntry>&)
    {
        ++prepared;
        return 0;
    }
    // Static, so the count outlives a test; a test that checks it must set it back to 0 first.
    static inline int32_t prepared = 0;
};
} // namespace SynchronizerTestScripts

SCRIPT_REGISTER_CLASS(SynchronizerTestScripts::SyncProbe, "QuarnEngineTests.dll", "SynchronizerTestScripts", "SyncProbe")
{
    using SynchronizerTestScripts::SyncProbe;
    c.Base<QuarnEngine::ScriptBehaviour>();
    // Registered with a getter alone, which makes Counter a property that can't be written. The
    // resolution test needs this for its kPropertyNotWritable case, while Speed below has both
    // accessors and can be copied either way.
    c.Property<&SyncProbe::GetCounter>("Counter");
    c.Property<&SyncProbe::GetSpeed, &SyncProbe::SetSpeed>("Speed");
}

// The class is registered under a script name that differs from its C++ name. An entry of kind
// BridgeB reaches it, as the rise of the prepared count in the test below shows.
SCRIPT_REGISTER_CLASS(SynchronizerTestScripts::StartOnlyLink, "Quarn.Game.dll", "Quarn.Game", "VariableSynchronizerLink")
{
    // Prepare is the one method registered. Adding a synchronize method here would give the entry
    // a tick function and take away the case that the BridgeB test checks.
    c.Method<&SynchronizerTestScripts::StartOnlyLink::Prepare>("Prepare");
}

namespace
{
using Sync = VariableSynchronizer;
using GameObjectRef = Ref<QuarnEngine::GameObject>;

// Builds the whole text of a report from the synchronizer's own constants, so a changed wording
// needs no change in the tests. The prefix comes first, which lets a test pick the synchronizer's
// reports out of the log.
std::string SyncError(const std::string& variable, const std::string& reason)
{
    return std::string(Sync::kErrorPrefix) + variable + Sync::kErrorSeparator + reason;
}

template<class V, class T>
Ref<V> Named(const char* name, const T& value)
{
    Ref<V> variable = MakeRef<V>();
    variable->WriteValue(value);
    variable->SetName(name);
    variable->SetIsShared(true);
    return variable;
}

// An Animator over a controller of one motionless state and a float, a bool and an int parameter.
Ref<QuarnEngine::Animator> SynchronizedAnimator()
{
    // The parameter names and kinds here must agree with the entries of the animator test: Speed
    // and Count are written from tree variables, Grounded is read into one.
    skeletaltest::ControllerSpec spec;
    spec.parameters = {{"Speed", kValueTypeFloat}, {"Grounded", kValueTypeBool}, {"Count", kValueTypeInt}};
    skeletaltest::StateSpec idle;
    idle.name = "Idle";
    skeletaltest::StateMachineSpec machine;
    machine.name = "Base Layer";
    machine.states = {idle};
    spec.stateMachines = {machine};
    AnimatorController* controller = skeletaltest::MakeAnimatorController(spec);
    if (controller == nullptr)
        return nullptr;
    GameObjectRef character = QuarnEngine::GameObject::New("Character");
    // The controller is a native object, so the component is added and set up on the native side,
    // and its script wrapper is fetched at the end. Null comes back when the controller or the
    // component can't be made, and the caller has to check for it.
    auto* native = static_cast<::GameObject*>(character->nativePtr);
    auto* animator = static_cast<::Animator*>(AddComponentValidated(*native, ClassIDs::Animator, nullptr, nullptr));
    if (animator == nullptr)
        return nullptr;
    animator->SetRuntimeAnimatorController(controller);
    return scripting::RefCast<QuarnEngine::Animator>(Ref<scripting::ScriptObject>(GetOrCreateScriptingWrapper(animator)));
}

// A test builds its tree owners with Owner, describes the copies with Entry and hands them to
// Synchronizer. Nothing is resolved or copied until the next StepFrame, so expected errors have to
// be announced before that step and start values can still be set up to then. Further steps drive
// the later ticks.
class VariableSynchronizerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(harness.Start([](DataFolderWriter& data) { data.AddScene("Assets/Main.scene"); })) << harness.GetError();
        // Tests with intervals count in these frames: a wait of 0.5 seconds is about five steps.
        // Changing this value changes the number of ticks they expect.
        harness.SetFrameTime(0.1);
    }
    void TearDown() override
    {
        // The machines were started by hand, so they are switched off here while the player still
        // runs. A component that a test has destroyed converts to false and is skipped, and the
        // refs are dropped before the harness stops.
        for (const Ref<Quarn::StateMachine::PlovanFSM>& component : m_Machines)
            if (QuarnEngine::Object::OperatorBool(Ref<QuarnEngine::Object>(component.Get())))
                component->set_enabled(false);
        m_Machines.clear();
        harness.Stop();
    }

    // A tree component, not started, holding the variables.
    static Ref<Tasks::BehaviorTree> Owner(const char* name, const std::vector<Ref<SharedVariable>>& variables)
    {
        Ref<Tasks::BehaviorTree> tree = QuarnEngine::GameObject::New(name)->AddComponent<Tasks::BehaviorTree>();
        EXPECT_TRUE(tree);
        tree->SetStartOnEnable(false);
        Ref<VariableList> list = VariableList::New();
        // The list holds the caller's own variable objects, not copies. Tests keep their refs and
        // use them to change a value between frames or to see what a tick has written.
        for (const Ref<SharedVariable>& variable : variables)
            list->Add(variable);
        tree->GetSource()->SetVariables(list);
        // The variables were put in by hand, with no stored data behind them, so the source is
        // marked as loaded.
        tree->GetSource()->SetHasLoaded(true);
        return tree;
    }

    // A synchronizer with the entries; it starts (and resolves them) in the next frame.
    static Ref<Sync> Synchronizer(const std::vector<Ref<VariableSyncEntry>>& entries)
    {
        // The component is added before it has entries. That works because it resolves them at its
        // start in the next frame, by which time SetEntries has been called.
        Ref<Sync> synchronizer = QuarnEngine::GameObject::New("Synchronizer")->AddComponent<Sync>();
        EXPECT_TRUE(synchronizer);
        Ref<VariableSyncEntryList> list = VariableSyncEntryList::New();
        // Failed entries are dropped from this new list and not from the caller's vector. The
        // entry objects themselves are shared, so a test that keeps a ref can look at the fields
        // that resolution fills in, such as ParameterKind or BridgeTick.
        for (const Ref<VariableSyncEntry>& entry : entries)
            list->Add(entry);
        synchronizer->SetEntries(list);
        return synchronizer;
    }

    // The direction is seen from the tree: with intoVariable true the target's value is copied
    // into the owner's variable, with false the variable's value goes out to the target. The kind
    // decides whether targetName is looked up as a tree variable, a property, an animator
    // parameter or a state machine variable.
    static Ref<VariableSyncEntry> Entry(SyncKind kind, bool intoVariable, const Ref<TreeOwnerBehavior>& owner, const char* variable,
                                        const Ref<QuarnEngine::Object>& target, const char* targetName)
    {
        return MakeRef<VariableSyncEntry>(static_cast<int32_t>(kind), intoVariable, owner, variable, false, target, targetName, false);
    }

    Ref<Quarn::StateMachine::PlovanFSM> AddMachine(const GameObjectRef& object, const Ref<Quarn::StateMachine::FsmInstance>& machine)
    {
        Ref<Quarn::StateMachine::PlovanFSM> component = object->AddComponent<Quarn::StateMachine::PlovanFSM>();
        EXPECT_TRUE(component);
        // The machine is attached first and then taken through Init, OnEnable and Start by hand,
        // in that order. Its variables must already be in place when it is passed in. The
        // component is remembered so that TearDown can disable it.
        component->SetMachine(machine);
        machine->Init(component.Get());
        machine->OnEnable();
        machine->Start();
        m_Machines.push_back(component);
        return component;
    }

    SceneHarness harness;

private:
    std::vector<Ref<Quarn::StateMachine::PlovanFSM>> m_Machines;
};

TEST_F(VariableSynchronizerTest, AnEmptyListOrOnlyFailingEntriesSwitchTheComponentOffWithOneReportPerEntryLastFirst)
{
    Ref<Sync> empty = Synchronizer({});
    // The owner has no variables, so both entries fail on their own variable name, before the
    // target name x matters.
    Ref<Tasks::BehaviorTree> owner = Owner("Owner", {});
    Ref<Sync> failing = Synchronizer({Entry(SyncKind::TreeVariable, true, owner, "first", owner, "x"),
                                      Entry(SyncKind::TreeVariable, true, owner, "second", owner, "x")});
    harness.Log().ExpectError(SyncError("first", Sync::kVariableNotFound));
    harness.Log().ExpectError(SyncError("second", Sync::kVariableNotFound));
    harness.StepFrame();
    EXPECT_TRUE(harness.Log().CheckErrors());
    EXPECT_FALSE(empty->get_enabled());
    EXPECT_FALSE(failing->get_enabled());
    EXPECT_EQ(failing->GetEntries()->Count(), 0);
    // The errors above are expected in list order although they are logged in reverse, so the
    // order is checked on the log's entries themselves. The filter keeps the texts that begin with
    // the synchronizer's prefix.
    std::vector<std::string> reports;
    for (const HarnessLog::Entry& entry : harness.Log().Entries())
        if (entry.text.rfind(Sync::kErrorPrefix, 0) == 0)
            reports.push_back(entry.text);
    EXPECT_EQ(reports, (std::vector<std::string>{SyncError("second", Sync::kVariableNotFound), SyncError("first", Sync::kVariableNotFound)}));
}

TEST_F(VariableSynchronizerTest, ResolutionFailuresNameTheirReasonAndLeaveTheOtherEntriesRunning)
{
    Ref<Tasks::BehaviorTree> owner = Owner("Owner", {Named<SharedFloat>("speed", 1.0f), Named<SharedVector3>("aim", QuarnEngine::Vector3()),
                                                     Named<SharedInt>("reads", 0)});
    Ref<SynchronizerTestScripts::SyncProbe> probe = QuarnEngine::GameObject::New("Probe")->AddComponent<SynchronizerTestScripts::SyncProbe>();
    // This animator gets no controller. The one entry that targets it is refused because of its
    // variable's Vector3 type, so no parameter has to exist.
    Ref<QuarnEngine::Animator> animator = QuarnEngine::GameObject::New("Animated")->AddComponent<QuarnEngine::Animator>();
    ASSERT_TRUE(probe);
    ASSERT_TRUE(animator);
    struct Case
    {
        Ref<VariableSyncEntry> entry;
        std::string reason;
    };
    // Each case breaks one thing and keeps the rest valid, so that the report can have one reason.
    // The reads entry, for example, names a property that exists but has no setter, and the
    // BridgeA entry points at a component that is not a state machine.
    const std::vector<Case> cases = {
        {Entry(SyncKind::TreeVariable, true, owner, "speed", probe, "x"), Sync::kTargetNotTreeOwner},
        {Entry(SyncKind::TreeVariable, true, owner, "speed", owner, "missing"), Sync::kTargetVariableNotFound},
        {Entry(SyncKind::Property, true, owner, "speed", probe, "Missing"),
         std::string(Sync::kPropertyNotFoundBefore) + "Missing" + Sync::kPropertyNotFoundAfter},
        {Entry(SyncKind::Property, false, owner, "reads", probe, "Counter"), Sync::kPropertyNotWritable},
        {Entry(SyncKind::AnimatorParameter, true, owner, "speed", probe, "Speed"), Sync::kTargetNotAnimator},
        {Entry(SyncKind::AnimatorParameter, false, owner, "aim", animator, "Aim"), std::string(Sync::kParameterTypeUnsupported) + "QuarnEngine.Vector3"},
        {Entry(SyncKind::BridgeA, true, owner, "speed", probe, "speed"), Sync::kBridgeAVariableNotFound},
    };
    std::vector<Ref<VariableSyncEntry>> entries;
    // Seven failures are expected, most of them for the same variable, speed, so it is the reason
    // that tells their reports apart.
    for (const Case& c : cases)
    {
        entries.push_back(c.entry);
        harness.Log().ExpectError(SyncError(c.entry->VariableName, c.reason));
    }
    // The one entry that resolves comes last: the failures before it take nothing from it.
    entries.push_back(Entry(SyncKind::Property, true, owner, "reads", probe, "Counter"));
    Ref<Sync> synchronizer = Synchronizer(entries);
    harness.StepFrame();
    EXPECT_TRUE(harness.Log().CheckErrors());
    ASSERT_EQ(synchronizer->GetEntries()->Count(), 1);
    EXPECT_TRUE(synchronizer->get_enabled());
    // The first frame resolved the entry and already copied 1. These two frames copy 2 and 3, and
    // the variable ends at 3.
    harness.StepFrame();
    harness.StepFrame();
    EXPECT_EQ(scripting::Unbox<int32_t>(owner->FindVariable("reads")->GetValue()), 3) << "every frame in the default mode, the start's included";
}

// The second link offers no synchronize operation: its entry resolves without a report and without a
// tick function, so every tick ends at it with an error and the entries after it wait.
TEST_F(VariableSynchronizerTest, AnEntryWhoseLinkCannotSynchronizeStaysAndEndsEveryTickAtItself)
{
    Ref<Tasks::BehaviorTree> owner = Owner("Owner", {Named<SharedFloat>("speed", 1.0f), Named<SharedInt>("reads", 0)});
    Ref<SynchronizerTestScripts::SyncProbe> probe = QuarnEngine::GameObject::New("Probe")->AddComponent<SynchronizerTestScripts::SyncProbe>();
    ASSERT_TRUE(probe);
    // The count is static and may hold calls from an earlier run in the same process.
    SynchronizerTestScripts::StartOnlyLink::prepared = 0;
    Ref<VariableSyncEntry> linked = Entry(SyncKind::BridgeB, true, owner, "speed", probe, "speed");
    Ref<Sync> synchronizer = Synchronizer({linked, Entry(SyncKind::Property, true, owner, "reads", probe, "Counter")});
    for (int frame = 0; frame < 2; ++frame)
    {
        // The error comes back in each of the two frames, so it is expected anew before each step.
        harness.Log().ExpectError("NullReferenceException");
        harness.StepFrame();
        EXPECT_TRUE(harness.Log().CheckErrors());
    }
    // Still 1 after two frames: preparing belongs to the start and is not repeated by the ticks.
    EXPECT_EQ(SynchronizerTestScripts::StartOnlyLink::prepared, 1);
    EXPECT_EQ(synchronizer->GetEntries()->Count(), 2);
    EXPECT_FALSE(linked->BridgeTick);
    // The Counter entry resolved but stands behind the failing one, so no tick got as far as
    // reading it.
    EXPECT_EQ(probe->reads, 0);
}

TEST_F(VariableSynchronizerTest, IntervalModeTicksAtOnceThenEveryIntervalUntilSwitchedToEveryFrame)
{
    Ref<Tasks::BehaviorTree> owner = Owner("Owner", {Named<SharedInt>("reads", 0)});
    Ref<SynchronizerTestScripts::SyncProbe> probe = QuarnEngine::GameObject::New("Probe")->AddComponent<SynchronizerTestScripts::SyncProbe>();
    Ref<Sync> synchronizer = Synchronizer({Entry(SyncKind::Property, true, owner, "reads", probe, "Counter")});
    harness.StepFrame();
    ASSERT_EQ(probe->reads, 1);
    // Switching to manual disables the component, so the three frames that follow leave reads at 1
    // and the direct Tick call brings it to 2.
    synchronizer->SetUpdateMode(static_cast<int32_t>(UpdateMode::Manual));
    harness.StepFrames(3);
    EXPECT_FALSE(synchronizer->get_enabled()) << "manual: only Tick copies";
    EXPECT_EQ(probe->reads, 1);
    synchronizer->Tick();
    EXPECT_EQ(probe->reads, 2);

    synchronizer->SetUpdateInterval(0.5f);
    synchronizer->SetUpdateMode(static_cast<int32_t>(UpdateMode::Interval));
    EXPECT_EQ(probe->reads, 3) << "the first interval tick comes without waiting";
    // Interval ticks come from a coroutine that goes on while the component is disabled. A false
    // here does not mean that copying has stopped.
    EXPECT_FALSE(synchronizer->get_enabled());
    // Four frames make 0.4 seconds, too short for the 0.5 second wait. Two more reach 0.6 and
    // bring the fourth read, and the five after that reach 1.1 and bring the fifth.
    harness.StepFrames(4);
    EXPECT_EQ(probe->reads, 3);
    harness.StepFrames(2);
    EXPECT_EQ(probe->reads, 4) << "half a second later";
    harness.StepFrames(5);
    EXPECT_EQ(probe->reads, 5);

    synchronizer->SetUpdateMode(static_cast<int32_t>(UpdateMode::EveryFrame));
    EXPECT_TRUE(synchronizer->get_enabled());
    // Ten frames add ten reads to the five so far. They last a full second, so a coroutine still
    // running would add reads of its own and push the count past 15.
    harness.StepFrames(10);
    EXPECT_EQ(probe->reads, 15) << "once a frame, and the coroutine stopped";
    EXPECT_EQ(scripting::Unbox<int32_t>(owner->FindVariable("reads")->GetValue()), 15);
}

TEST_F(VariableSynchronizerTest, CopiesGoBetweenTreesAndPropertiesAndAMismatchEndsTheTickWithoutStarvingLaterTicks)
{
    Ref<SharedFloat> speed = Named<SharedFloat>("speed", 4.0f);
    Ref<SharedFloat> mirrored = Named<SharedFloat>("mirror", 0.0f);
    Ref<SharedInt> count = Named<SharedInt>("count", 3);
    Ref<Tasks::BehaviorTree> owner = Owner("Owner", {speed, count});
    Ref<Tasks::BehaviorTree> other = Owner("Other", {mirrored});
    Ref<SynchronizerTestScripts::SyncProbe> probe = QuarnEngine::GameObject::New("Probe")->AddComponent<SynchronizerTestScripts::SyncProbe>();
    // Both entries send out the same variable, so one write to speed shows up in the other tree's
    // mirror and in the probe after the next frame.
    Ref<Sync> synchronizer = Synchronizer({Entry(SyncKind::TreeVariable, false, owner, "speed", other, "mirror"),
                                           Entry(SyncKind::Property, false, owner, "speed", probe, "Speed")});
    harness.StepFrame();
    EXPECT_FLOAT_EQ(mirrored->ReadValue(), 4.0f);
    EXPECT_FLOAT_EQ(probe->speed, 4.0f);
    speed->WriteValue(6.5f);
    harness.StepFrame();
    EXPECT_FLOAT_EQ(mirrored->ReadValue(), 6.5f);
    EXPECT_FLOAT_EQ(probe->speed, 6.5f);

    // A float copied into an int variable: the tick stops at the first entry, every time.
    Ref<Sync> mismatched = Synchronizer({Entry(SyncKind::TreeVariable, true, owner, "count", other, "mirror"),
                                         Entry(SyncKind::Property, true, other, "mirror", probe, "Speed")});
    probe->speed = 9.0f;
    harness.Log().ExpectError("InvalidCastException");
    harness.StepFrame();
    EXPECT_TRUE(harness.Log().CheckErrors());
    EXPECT_EQ(mismatched->GetEntries()->Count(), 2) << "resolution passed: the types meet only at the copy";
    // The cast failed before anything was written, so count keeps its first value.
    EXPECT_EQ(count->ReadValue(), 3);
    EXPECT_FLOAT_EQ(mirrored->ReadValue(), 6.5f) << "the entry after the failing one waits";

    // On the interval coroutine too, a failing tick leaves the next one to come.
    Ref<Sync> interval = Synchronizer({Entry(SyncKind::Property, true, owner, "count", probe, "Counter"),
                                       Entry(SyncKind::TreeVariable, true, owner, "count", other, "mirror")});
    // Switched off so that the errors expected from here on come from the interval synchronizer
    // alone.
    mismatched->set_enabled(false);
    harness.Log().ExpectError("InvalidCastException");
    harness.StepFrame();
    EXPECT_TRUE(harness.Log().CheckErrors());
    // Taken after the start frame, which has already made one read in the default mode.
    const int32_t readsBefore = probe->reads;
    // Announced before the mode changes, because SetUpdateMode runs the first tick within the call
    // and that tick already fails.
    harness.Log().ExpectError("InvalidCastException");
    interval->SetUpdateInterval(0.5f);
    interval->SetUpdateMode(static_cast<int32_t>(UpdateMode::Interval));
    // Eleven frames make 1.1 seconds: ticks at 0, about 0.5 and about 1.0, with one frame to spare
    // for rounding and the next tick not due before 1.5.
    harness.StepFrames(11);
    EXPECT_TRUE(harness.Log().CheckErrors());
    EXPECT_EQ(probe->reads, readsBefore + 3) << "at once, and twice more in a little over a second";
}

TEST_F(VariableSynchronizerTest, AnimatorParametersAreWrittenAndReadByTheKindOfTheTreeVariable)
{
    Ref<QuarnEngine::Animator> animator = SynchronizedAnimator();
    ASSERT_TRUE(animator);
    harness.StepFrame();
    Ref<SharedFloat> speed = Named<SharedFloat>("speed", 1.5f);
    Ref<SharedInt> count = Named<SharedInt>("count", 4);
    Ref<SharedBool> grounded = Named<SharedBool>("grounded", false);
    Ref<Tasks::BehaviorTree> owner = Owner("Owner", {speed, count, grounded});
    Ref<VariableSyncEntry> speedOut = Entry(SyncKind::AnimatorParameter, false, owner, "speed", animator, "Speed");
    Ref<Sync> synchronizer = Synchronizer({speedOut, Entry(SyncKind::AnimatorParameter, false, owner, "count", animator, "Count"),
                                           Entry(SyncKind::AnimatorParameter, true, owner, "grounded", animator, "Grounded")});
    // Set before the synchronizer's first frame, while the tree variable still holds false. A true
    // in the variable afterwards can only have come from the animator.
    animator->SetBool(QuarnEngine::Animator::StringToHash("Grounded"), true);
    harness.StepFrame();
    // Resolution notes the parameter's kind, taken from the type of the tree variable, and the
    // hash of its name on the entry.
    EXPECT_EQ(speedOut->ParameterKind, static_cast<int32_t>(AnimatorParameterKind::Float));
    EXPECT_EQ(speedOut->ParameterHash, QuarnEngine::Animator::StringToHash("Speed"));
    EXPECT_FLOAT_EQ(animator->GetFloat("Speed"), 1.5f);
    EXPECT_EQ(animator->GetInteger("Count"), 4);
    EXPECT_TRUE(grounded->ReadValue());
    speed->WriteValue(3.0f);
    // Turning the parameter back shows that the variable follows it in later ticks too and doesn't
    // just keep the first value read.
    animator->SetBool(QuarnEngine::Animator::StringToHash("Grounded"), false);
    harness.StepFrame();
    EXPECT_FLOAT_EQ(animator->GetFloat("Speed"), 3.0f);
    EXPECT_FALSE(grounded->ReadValue());
    EXPECT_EQ(synchronizer->GetEntries()->Count(), 3);
}

TEST_F(VariableSynchronizerTest, TheStateMachineLinkBindsByNameAndKindAndCopiesBothWays)
{
    namespace Sm = Quarn::StateMachine;
    GameObjectRef object = QuarnEngine::GameObject::New("Machine");
    Ref<Sm::FsmInstance> machine = fsmtest::MakeMachine("Worker", {fsmtest::StateSpec{"Idle", {}, {}}});
    Ref<Sm::FsmFloat> machineSpeed = MakeRef<Sm::FsmFloat>(std::string_view("speed"));
    machineSpeed->WriteValue(2.5f);
    Ref<Sm::FsmFloat> machineLimit = MakeRef<Sm::FsmFloat>(std::string_view("limit"));
    Ref<Sm::FsmArray<Sm::FsmFloat>> array = Sm::FsmArray<Sm::FsmFloat>::New(2);
    (*array)[0] = machineSpeed;
    (*array)[1] = machineLimit;
    // The variables are given to the machine before AddMachine initializes and starts it.
    machine->GetVariableSet()->SetFloatArray(array);
    Ref<Sm::PlovanFSM> component = AddMachine(object, machine);

    Ref<SharedFloat> speed = Named<SharedFloat>("speed", 0.0f);
    Ref<SharedFloat> limit = Named<SharedFloat>("limit", 7.0f);
    Ref<SharedInt> wrong = Named<SharedInt>("wrong", 1);
    Ref<Tasks::BehaviorTree> owner = Owner("Owner", {speed, limit, wrong});
    Ref<VariableSyncEntry> into = Entry(SyncKind::BridgeA, true, owner, "speed", component, "speed");
    Ref<VariableSyncEntry> outOf = Entry(SyncKind::BridgeA, false, owner, "limit", component, "limit");
    // The name speed does exist in the machine, but as a float, while the tree variable is an int.
    // The report is therefore about the type and not about a missing variable.
    Ref<VariableSyncEntry> mismatch = Entry(SyncKind::BridgeA, true, owner, "wrong", component, "speed");
    harness.Log().ExpectError(SyncError("wrong", Sync::kBridgeATypeMismatch));
    Ref<Sync> synchronizer = Synchronizer({into, outOf, mismatch});
    harness.StepFrame();
    EXPECT_TRUE(harness.Log().CheckErrors());
    // The mismatched entry is gone and the two valid ones remain, one for each direction: 2.5 goes
    // from the machine into the tree, and 7 from the tree into the machine.
    ASSERT_EQ(synchronizer->GetEntries()->Count(), 2);
    EXPECT_EQ(scripting::Unbox<int32_t>(into->BridgeValue), 2) << "the float kind";
    EXPECT_FLOAT_EQ(speed->ReadValue(), 2.5f);
    EXPECT_FLOAT_EQ(machineLimit->ReadValue(), 7.0f);
    machineSpeed->WriteValue(3.0f);
    harness.StepFrame();
    EXPECT_FLOAT_EQ(speed->ReadValue(), 3.0f);

    // Called directly, as the synchronizer does: no machine and not global finds no variable.
    Ref<VariableSyncEntry> unbound = Entry(SyncKind::BridgeA, true, owner, "speed", nullptr, "speed");
    // No synchronizer has resolved this entry, so the test fills in the tree variable that Prepare
    // works with.
    unbound->Variable = speed;
    EXPECT_EQ(Tasks::Plovan::PlovanSynchronizerLink::Prepare(unbound), Tasks::Plovan::PlovanSynchronizerLink::kNoVariable);
}
} // namespace
