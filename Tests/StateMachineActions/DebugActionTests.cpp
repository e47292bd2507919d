/*
 * Runs small state machines built from the debug actions and checks what they write to the
 * machine's log or pass to the fake drawing calls. Each machine has a state Run that holds the
 * actions under test and an empty state Done that FINISHED leads to, so the current state tells
 * whether the actions ended. Tests that read log lines start their machine through StartLogging;
 * tests that read drawn shapes create HarnessFakes before the machine starts.
 */
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ActionTestSupport.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/StateMachine/Actions/Debug/DebugActions.h"
#include "Scripts/StateMachine/FsmStateNode.h"
#include "Tests/Harness/FakeModules.h"

using namespace actiontest;
using namespace Quarn::StateMachine::Actions;
using ::testing::ElementsAre;
using ::testing::EndsWith;

namespace
{
// Tests set just the fields they care about and rely on the defaults for the rest, such as the
// white of an unset ray colour or the 0.5 grey of a gizmo.
template<class A>
Ref<A> DebugAction()
{
    Ref<A> action = scripting::MakeRef<A>();
    action->RestoreDefaults();
    return action;
}

// All the actions share the one state, so a single action that does not finish keeps the machine
// in Run even when the others are done.
Ref<FsmInstance> DebugMachine(const std::vector<Ref<FsmAction>>& actions)
{
    return MakeMachine("Debug", {{"Run", actions, {{"FINISHED", "Done"}}}, {"Done", {}, {}}});
}

class DebugActions : public ActionSceneTest
{
protected:
    // Started with machine logging on: the player switches it off when a machine starts up.
    void StartLogging(const std::string& objectName, const Ref<FsmInstance>& machine)
    {
        AddMachine(objectName, machine);
        // Comes after AddMachine, so that starting up the player cannot clear it again, and before
        // Start, because the actions write their lines during that call.
        FsmDebugLog::SetLoggingEnabled(true);
        machine->Start();
    }
};

TEST_F(DebugActions, LogActionsWriteTheVariableNameAndValueOrTheNoneText)
{
    Ref<LogBool> unset = DebugAction<LogBool>();
    unset->boolVariable = NoneVariable<FsmBool>();
    Ref<LogBool> named = DebugAction<LogBool>();
    named->boolVariable = scripting::MakeRef<FsmBool>(FsmNameArg("armed"));
    named->boolVariable->WriteValue(true);
    Ref<LogInteger> integer = DebugAction<LogInteger>();
    integer->intVariable = scripting::MakeRef<FsmInteger>(FsmNameArg("lives"));
    integer->intVariable->WriteValue(3);
    const Ref<QuarnEngine::GameObject> gone = QuarnEngine::GameObject::New("Gone");
    Ref<LogGameObject> destroyed = DebugAction<LogGameObject>();
    destroyed->gameObjectVariable = scripting::MakeRef<FsmGameObject>(FsmNameArg("target"));
    // The variable receives the object while it is alive and the object is destroyed afterwards,
    // so this covers a variable that was set but whose target is gone. It must read None, like an
    // empty one.
    destroyed->gameObjectVariable->WriteValue(gone);
    QuarnEngine::Object::DestroyImmediate(gone);
    Ref<LogVector3> vector = DebugAction<LogVector3>();
    vector->vector3Variable = scripting::MakeRef<FsmVector3>(FsmNameArg("aim"));
    vector->vector3Variable->WriteValue(QuarnEngine::Vector3(1.0f, 2.0f, 3.0f));
    Ref<LogFsmVariable> any = DebugAction<LogFsmVariable>();
    // Wraps the same variable that LogInteger uses, which is why the last expected line repeats
    // "lives: 3".
    any->variable = scripting::MakeRef<FsmAnyValue>(integer->intVariable.Get());

    Ref<FsmInstance> machine = DebugMachine({unset, named, integer, destroyed, vector, any});
    StartLogging("Logger", machine);

    EXPECT_EQ(StateOf(machine.Get()), "Done");
    EXPECT_THAT(ActionLines(machine.Get(), FsmLogEntryKind::Info),
                ElementsAre(EndsWith(": None"), EndsWith(": armed: True"), EndsWith(": lives: 3"), EndsWith(": target: None"),
                            EndsWith(": aim: " + QuarnEngine::Vector3(1.0f, 2.0f, 3.0f).ToString()), EndsWith(": lives: 3")));
}

TEST_F(DebugActions, TheLogLevelChoosesTheKindOfLineAndAnUnknownLevelWritesNothing)
{
    std::vector<Ref<FsmAction>> actions;
    // 0, 1 and 2 select Info, Warning and Error. 3 and -1 lie just outside that range on either
    // side and must appear in none of the three lists below.
    for (int32_t level : {0, 1, 2, 3, -1})
    {
        Ref<LogInteger> log = DebugAction<LogInteger>();
        log->logLevel = level;
        log->intVariable = scripting::MakeRef<FsmInteger>(FsmNameArg("level"));
        // The value repeats the level, so a line ending in "level: 1" identifies the action that
        // wrote it.
        log->intVariable->WriteValue(level);
        actions.push_back(log);
    }
    Ref<LogMessage> empty = DebugAction<LogMessage>();
    actions.push_back(empty);
    Ref<FsmInstance> machine = DebugMachine(actions);
    // Error lines are echoed to the engine log.
    harness.Log().ExpectError("level: 2");
    // The expected error has to be announced before this call, since the lines are written while
    // the machine starts.
    StartLogging("Logger", machine);

    EXPECT_THAT(ActionLines(machine.Get(), FsmLogEntryKind::Info), ElementsAre(EndsWith("level: 0")));
    EXPECT_THAT(ActionLines(machine.Get(), FsmLogEntryKind::Warning), ElementsAre(EndsWith("level: 1")));
    EXPECT_THAT(ActionLines(machine.Get(), FsmLogEntryKind::Error), ElementsAre(EndsWith("level: 2")));
    EXPECT_EQ(StateOf(machine.Get()), "Done") << "an empty message writes nothing but finishes";
}

TEST_F(DebugActions, NoteAndLogMessageFinishTheirStateButADebugLineDoesNot)
{
    Ref<LogMessage> message = DebugAction<LogMessage>();
    message->text = FsmString::FromString("hello");
    // Note comes first but the log holds just the message's line, so Note finishes without writing
    // anything.
    Ref<FsmInstance> finishing = DebugMachine({DebugAction<Note>(), message});
    StartLogging("Noted", finishing);
    EXPECT_EQ(StateOf(finishing.Get()), "Done");
    EXPECT_THAT(ActionLines(finishing.Get(), FsmLogEntryKind::Info), ElementsAre(EndsWith(": hello")));

    HarnessFakes fakes;
    // Note finishes here as well, so it is DrawLine that holds the machine in Run.
    Ref<FsmInstance> drawing = DebugMachine({DebugAction<Note>(), DebugAction<DrawLine>()});
    StartMachine("Drawn", drawing);
    harness.StepFrames(3);
    EXPECT_EQ(StateOf(drawing.Get()), "Run");
}

TEST_F(DebugActions, DebugLinesLastOneFrameAndTakeAnOffsetInTheObjectsSpace)
{
    HarnessFakes fakes;
    const Ref<QuarnEngine::GameObject> anchor = QuarnEngine::GameObject::New("Anchor");
    // The offset, quarter turn and scale make local and world space differ: local (0, 1, 0)
    // doubles to (0, 2, 0), turns to (-2, 0, 0) and lands at x = 10 - 2 = 8.
    anchor->get_transform()->set_position(QuarnEngine::Vector3(10.0f, 0.0f, 0.0f));
    anchor->get_transform()->set_localEulerAngles(QuarnEngine::Vector3(0.0f, 0.0f, 90.0f));
    anchor->get_transform()->set_localScale(QuarnEngine::Vector3(2.0f, 2.0f, 2.0f));

    Ref<DrawLine> line = DebugAction<DrawLine>();
    line->fromObject = FsmGameObject::FromGameObject(anchor);
    line->fromPosition = FsmVector3::FromVector3(0.0f, 1.0f, 0.0f);
    // No target object is set, so this counts as a world position: b.z stays 5 and is not doubled
    // by the anchor's scale.
    line->toPosition = FsmVector3::FromVector3(0.0f, 0.0f, 5.0f);
    line->color = FsmColor::FromColor(1.0f, 0.0f, 0.0f, 1.0f);
    Ref<DrawRay> ray = DebugAction<DrawRay>();
    ray->fromObject = FsmGameObject::FromGameObject(anchor);
    ray->direction = FsmVector3::FromVector3(0.0f, 3.0f, 0.0f);
    StartMachine("Drawer", DebugMachine({line, ray}));
    harness.StepFrame();

    const std::vector<FakeLines::Drawn>& drawn = fakes.Lines().drawn;
    ASSERT_EQ(drawn.size(), 2u);
    const QuarnEngine::Vector3 start = anchor->get_transform()->TransformPoint(QuarnEngine::Vector3(0.0f, 1.0f, 0.0f));
    EXPECT_EQ(drawn[0].member, "Debug.DrawLine");
    EXPECT_NEAR(drawn[0].a.x, 8.0f, 1e-4f) << "one unit up the rotated, doubled local axis";
    EXPECT_NEAR(drawn[0].a.x, start.x, 1e-5f);
    EXPECT_NEAR(drawn[0].a.y, start.y, 1e-5f);
    EXPECT_EQ(drawn[0].b.z, 5.0f);
    EXPECT_EQ(drawn[0].color.g, 0.0f);
    EXPECT_EQ(drawn[0].duration, 0.0f);
    EXPECT_TRUE(drawn[0].depthTest);
    EXPECT_NEAR(drawn[1].a.x, 10.0f, 1e-5f) << "an unset offset starts at the object";
    // The ray's direction is not taken in the anchor's space. There (0, 3, 0) would become (-6, 0,
    // 0), and y would be 0 instead of 3.
    EXPECT_NEAR(drawn[1].b.y, 3.0f, 1e-5f);
    EXPECT_EQ(drawn[1].color.g, 1.0f) << "white by default";
    harness.StepFrame();
    EXPECT_EQ(fakes.Lines().drawn.size(), 4u) << "drawn again every frame";
}

TEST_F(DebugActions, GizmoShapesDrawAtTheObjectInTheirColour)
{
    HarnessFakes fakes;
    const Ref<QuarnEngine::GameObject> marker = QuarnEngine::GameObject::New("Marker");
    marker->get_transform()->set_position(QuarnEngine::Vector3(1.0f, 2.0f, 3.0f));
    Ref<DrawGizmoShape> sphere = DebugAction<DrawGizmoShape>();
    sphere->gameObject = ObjectSelector(marker);
    sphere->shape = 2;
    sphere->radius = FsmFloat::FromFloat(4.0f);
    Ref<DrawGizmoShape> unknown = DebugAction<DrawGizmoShape>();
    unknown->gameObject = ObjectSelector(marker);
    unknown->shape = 4;
    unknown->color = FsmColor::FromColor(0.0f, 0.0f, 1.0f, 1.0f);
    Ref<FsmInstance> machine = DebugMachine({sphere, unknown});
    StartMachine("Gizmos", machine);
    EXPECT_EQ(StateOf(machine.Get()), "Run");
    machine->SetEditState(machine->FindState("Run"));
    machine->DrawGizmos();

    const std::vector<FakeLines::Drawn>& drawn = fakes.Lines().drawn;
    ASSERT_EQ(drawn.size(), 1u) << "shape 4 draws nothing";
    EXPECT_EQ(drawn[0].member, "Gizmos.DrawWireSphere");
    EXPECT_EQ(drawn[0].a.z, 3.0f);
    EXPECT_EQ(drawn[0].radius, 4.0f);
    EXPECT_EQ(drawn[0].color.r, 0.5f) << "grey by default";
    // The actions draw in list order, so the colour left at the end is the blue of the second one,
    // while the recorded sphere keeps the grey it was drawn with.
    EXPECT_EQ(fakes.Lines().gizmoColor.b, 1.0f) << "but sets its colour";
    EXPECT_EQ(fakes.Lines().gizmoColor.r, 0.0f);
}

TEST_F(DebugActions, DrawStateLabelSwitchesTheMachinesLabel)
{
    Ref<DrawStateLabel> hide = DebugAction<DrawStateLabel>();
    hide->showLabel = FsmBool::FromBool(false);
    Ref<FsmInstance> machine = DebugMachine({hide});
    // Makes sure the label starts out shown, so that the false read after the start is the
    // action's doing.
    ASSERT_TRUE(machine->GetShowStateLabel());
    StartMachine("Labelled", machine);
    EXPECT_FALSE(machine->GetShowStateLabel());
    EXPECT_EQ(StateOf(machine.Get()), "Done");
}
} // namespace
