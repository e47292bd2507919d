/*
 * Checks two conventions that actions follow inside a running machine. The first test runs a probe
 * through the four settings of everyFrame and lateUpdate, and reads from its list where the work
 * ran and from the machine's state whether it finished. The second follows a shared journal to see
 * that leaving a state reaches an action that was already done.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ActionTestSupport.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/StateMachine/Actions/Base/ActionSteps.h"

namespace actiontest
{
// Works through the late-step pattern of the transform actions and notes where the work happened.
class LateStepProbeAction : public FsmAction
{
public:
    ~LateStepProbeAction() override = default;
    bool everyFrame = false;
    bool lateUpdate = false;
    std::vector<std::string> work;

    void Enter() override
    {
        // Does the work and finishes only with both options off; with everyFrame alone the first
        // work is the next frame's Tick.
        Quarn::StateMachine::Actions::EnterWithLateOption(*this, everyFrame, lateUpdate, [this] { work.push_back("Enter"); });
    }
    void Tick() override
    {
        // The helper is not given the action, so this step cannot finish it; an everyFrame action
        // stays in its state.
        Quarn::StateMachine::Actions::TickWithLateOption(lateUpdate, [this] { work.push_back("Tick"); });
    }
    void LateTick() override
    {
        // A one-time late action finishes here, so this helper needs the action and everyFrame:
        // {false, true} notes one LateTick although two frames run.
        Quarn::StateMachine::Actions::LateTickWithLateOption(*this, everyFrame, lateUpdate, [this] { work.push_back("LateTick"); });
    }
};

namespace
{
using ActionConventions = ActionSceneTest;
} // namespace

TEST_F(ActionConventions, EveryFrameAndLateUpdateDecideWhereTheWorkRunsAndWhetherItFinishes)
{
    struct Case
    {
        bool everyFrame;
        bool lateUpdate;
        std::vector<std::string> work; // over entering and two frames
        bool finished;
    };
    const Case cases[] = {
        {false, false, {"Enter"}, true},
        {false, true, {"LateTick"}, true},
        {true, false, {"Tick", "Tick"}, false},
        {true, true, {"LateTick", "LateTick"}, false},
    };
    int index = 0;
    for (const Case& c : cases)
    {
        Ref<LateStepProbeAction> probe = scripting::MakeRef<LateStepProbeAction>();
        probe->everyFrame = c.everyFrame;
        probe->lateUpdate = c.lateUpdate;
        // The probe is the state's only action, so its finishing raises FINISHED and moves Work to
        // Done; the state name thus shows whether it finished.
        Ref<FsmInstance> machine = MakeMachine("M", {{"Work", {probe}, {{"FINISHED", "Done"}}}, {"Done", {}, {}}});
        // Hosts of earlier cases stay in the scene and step along, but each writes to its own
        // probe's list.
        StartMachine("Host " + std::to_string(index++), machine);
        harness.StepFrames(2);
        EXPECT_EQ(probe->work, c.work) << c.everyFrame << c.lateUpdate;
        EXPECT_EQ(StateOf(machine.Get()), c.finished ? "Done" : "Work") << c.everyFrame << c.lateUpdate;
    }
}

TEST_F(ActionConventions, LeaveRunsForAnActionThatFinishedInEnter)
{
    Ref<RecorderAction> once = scripting::MakeRef<RecorderAction>("once", &journal, true);
    Ref<RecorderAction> stays = scripting::MakeRef<RecorderAction>("stays", &journal);
    Ref<FsmInstance> machine = MakeMachine("M", {{"A", {once, stays}, {{"GO", "B"}}}, {"B", {}, {}}});
    StartMachine("Host", machine);
    machine->RaiseEvent(Event("GO"));
    // GO reaches only the action still active, so there is no "once:GO", yet both get Leave, in
    // list order. No Tick shows up because no frame was stepped.
    EXPECT_EQ(journal, (std::vector<std::string>{"once.Enter", "stays.Enter", "stays:GO", "once.Leave", "stays.Leave"}));
}
} // namespace actiontest

SCRIPT_REGISTER_CLASS(actiontest::LateStepProbeAction, "Quarn.StateMachine.ActionTests.dll", "Quarn.StateMachine.ActionTests",
                      "LateStepProbeAction")
{
    c.Base<Quarn::StateMachine::FsmAction>();
}
