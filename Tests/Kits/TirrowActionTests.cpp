// The navigation kit's state actions run in machines on the headless player, and its patrol sample.
#include <gtest/gtest.h>

#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/Tirrow/Actions/TirrowActions.h"
#include "Scripts/Kits/Tirrow/Samples/RandomPatrolSample.h"
#include "Scripts/StateMachine/FsmNamedEvent.h"
#include "Tests/Support/FsmMachineBuilder.h"
#include "TirrowTestSupport.h"

namespace tirrowtest
{
namespace
{
using namespace Tirrow;
using Quarn::StateMachine::FsmFloat;
using Quarn::StateMachine::FsmGameObject;
using Quarn::StateMachine::FsmInstance;
using Quarn::StateMachine::FsmNamedEvent;
using Quarn::StateMachine::FsmOwnerOrObject;
using Quarn::StateMachine::FsmOwnerOrObjectMode;
using Quarn::StateMachine::FsmVector2;

// Action fields, RaiseEvent calls and transition tables name their events by string. Asking for
// the event by that name ties what an action raises to the transition written in the machine.
Ref<FsmNamedEvent> Named(const std::string& name)
{
    return FsmNamedEvent::GetOrCreate(name);
}

// The agents sit on objects of their own, apart from the machine's object, so the selector is
// switched to a named object. A null target is allowed: one test below passes it to show that the
// action then finishes without touching an agent.
Ref<FsmOwnerOrObject> Selecting(const Ref<QuarnEngine::GameObject>& target)
{
    Ref<FsmOwnerOrObject> selector = scripting::MakeRef<FsmOwnerOrObject>();
    selector->SetMode(FsmOwnerOrObjectMode::SpecifyGameObject);
    selector->SetObjectVariable(FsmGameObject::FromGameObject(target));
    return selector;
}

template<class A>
Ref<A> Fresh()
{
    Ref<A> action = scripting::MakeRef<A>();
    // Defaults go in before a test sets its own fields. Restored later, they would overwrite those
    // fields.
    action->RestoreDefaults();
    return action;
}

class TirrowActionTest : public TirrowSceneTest
{
protected:
    Ref<EventNotes> Notes()
    {
        Ref<EventNotes> notes = scripting::MakeRef<EventNotes>();
        // The action gets a plain pointer to the fixture's list, so the list must outlive the
        // machine that runs the action.
        notes->journal = &events;
        return notes;
    }
    // A path query from start to end in state "Ask": FOUND leads to "Found", NO PATH to "NoPath",
    // LEAVE to "Elsewhere".
    Ref<FsmInstance> AskForPath(Vector2 start, Vector2 end)
    {
        Ref<CalculatePath> ask = Fresh<CalculatePath>();
        ask->startPosition = FsmVector2::FromVector2(start.x, start.y);
        ask->endPosition = FsmVector2::FromVector2(end.x, end.y);
        ask->pathFoundEvent = Named("FOUND");
        ask->noPathEvent = Named("NO PATH");
        // The rows give a state's name, its actions and its transitions. The last table maps both
        // answers again without naming a source state, so a late answer could still move the
        // machine out of "Elsewhere", which has no transitions of its own.
        return RunMachine("Asker", fsmtest::MakeMachine("Ask", {{"Ask", {ask}, {{"FOUND", "Found"}, {"NO PATH", "NoPath"}, {"LEAVE", "Elsewhere"}}},
                                                                {"Found", {}, {}},
                                                                {"NoPath", {}, {}},
                                                                {"Elsewhere", {}, {}}},
                                                        {{"NO PATH", "NoPath"}, {"FOUND", "Found"}}));
    }

    std::vector<std::string> events;
};

TEST_F(TirrowActionTest, APathQueryAnswersInEnterWhenInSightAndAFrameLaterWhenWalledOff)
{
    MakeMap();
    AddClosedRoom({2, 2}, 1.5f);
    // Obstacles added after the map take effect when it regenerates in a frame step, so the walls
    // must be in place before the first query.
    harness.StepFrame();
    // The straight line at x = -3 stays clear of the room around (2, 2). The query answers while
    // "Ask" is being entered, and the state has changed without a frame step.
    Ref<FsmInstance> inSight = AskForPath({-3, -3}, {-3, 3});
    EXPECT_EQ(StateOf(inSight), "Found");
    // This goal is the centre of the closed room. No straight line reaches it, so a search is
    // needed and the machine still waits in "Ask" until the next frame brings the answer.
    Ref<FsmInstance> walledOff = AskForPath({-3, -3}, {2, 2});
    EXPECT_EQ(StateOf(walledOff), "Ask");
    harness.StepFrame();
    EXPECT_EQ(StateOf(walledOff), "NoPath");
}

TEST_F(TirrowActionTest, AnAnswerThatComesAfterTheStateWasLeftRaisesNothing)
{
    MapWithBlock();
    // The line from (-3, 0) to (3, 0) runs through the block, which keeps the request outstanding
    // when the state is left on the next line. A goal in sight would be answered before that.
    Ref<FsmInstance> machine = AskForPath({-3, 0}, {3, 0});
    machine->RaiseEvent(Named("LEAVE").Get());
    ASSERT_EQ(StateOf(machine), "Elsewhere");
    // One frame is enough for a search to answer in the test above, so two frames give the late
    // answer time to show up if it were still raised.
    harness.StepFrames(2);
    EXPECT_EQ(StateOf(machine), "Elsewhere");
}

TEST_F(TirrowActionTest, WithoutAMapTheQueriesFinishSilently)
{
    Ref<CalculatePath> ask = Fresh<CalculatePath>();
    ask->pathFoundEvent = Named("FOUND");
    ask->noPathEvent = Named("NO PATH");
    Ref<CheckValidPoint> check = Fresh<CheckValidPoint>();
    check->validEvent = Named("VALID");
    check->invalidEvent = Named("INVALID");
    // No map is made in this test. Both queries have events set and share the state with the note
    // action, so an empty list shows that they finished without raising an answer.
    Ref<FsmInstance> machine = RunMachine("Asker", fsmtest::MakeMachine("M", {{"Act", {ask, check, Notes()}, {{"FINISHED", "Done"}}}, {"Done", {}, {}}}));
    harness.StepFrame();
    EXPECT_TRUE(ask->GetFinished());
    EXPECT_TRUE(check->GetFinished());
    EXPECT_TRUE(events.empty());
}

TEST_F(TirrowActionTest, APointTestRaisesValidOrInvalid)
{
    MapWithBlock();
    struct Case
    {
        Vector2 point;
        const char* expected;
    };
    // The block spans -1 to 1 on both axes and the map ends near 5. So (3, 3) is open ground,
    // (0.5, 0.5) lies in the block and (8, 0) lies beyond the boundary. The last two must give the
    // same event.
    for (const Case& c : {Case{{3, 3}, "Valid"}, Case{{0.5f, 0.5f}, "Invalid"}, Case{{8, 0}, "Invalid"}})
    {
        Ref<CheckValidPoint> check = Fresh<CheckValidPoint>();
        check->position = FsmVector2::FromVector2(c.point.x, c.point.y);
        check->validEvent = Named("VALID");
        check->invalidEvent = Named("INVALID");
        Ref<FsmInstance> machine = RunMachine("Checker", fsmtest::MakeMachine("M", {{"Check", {check}, {{"VALID", "Valid"}, {"INVALID", "Invalid"}}},
                                                                               {"Valid", {}, {}},
                                                                               {"Invalid", {}, {}}}));
        // No frame is stepped after the machine starts: the point test answers while its state is
        // entered.
        EXPECT_EQ(StateOf(machine), c.expected) << c.point.x << ", " << c.point.y;
    }
}

TEST_F(TirrowActionTest, AGoalInsideABlockIsReachedAtItsClosestPointAndLeavingStopsTheAgent)
{
    Ref<Tirrow2D> map = MapWithBlock();
    Ref<TirrowAgent> agent = AddAgent("Agent", {-3, 3});
    Ref<SetAgentDestinationToVector> go = Fresh<SetAgentDestinationToVector>();
    go->gameObject = Selecting(agent->get_gameObject());
    // The goal lies inside the block, 0.2 below its top edge, so the agent is sent to the nearest
    // walkable point just above that edge instead.
    go->target = FsmVector2::FromVector2(0.2f, 0.8f);
    go->reachedEvent = Named("REACHED");
    go->invalidEvent = Named("INVALID");
    Ref<FsmInstance> machine = RunMachine("Driver", fsmtest::MakeMachine("M", {{"Go", {go}, {{"REACHED", "There"}, {"INVALID", "Lost"}}},
                                                                            {"There", {}, {}},
                                                                            {"Lost", {}, {}}}));
    // Finishing does not leave "Go", which has no transition for it. The machine waits there until
    // the agent's arrival raises REACHED, long after the action itself is done.
    EXPECT_TRUE(go->GetFinished()) << "the goal is handed over and the action is done";
    EXPECT_TRUE(map->PointIsValid(agent->get_destination()));
    // The loop ends on the first change of state, and the frame limit turns an agent that never
    // arrives into a failed check instead of an endless loop.
    for (int i = 0; i < 400 && StateOf(machine) == "Go"; ++i)
        harness.StepFrame();
    EXPECT_EQ(StateOf(machine), "There");
    // The block's top edge is at y = 1, so a greater y shows that the agent stopped on the side
    // nearest to the goal.
    EXPECT_GT(agent->get_position().y, 1.0f);
    EXPECT_FALSE(agent->get_hasPath());
}

TEST_F(TirrowActionTest, LeavingTheStateStopsAnAgentOnItsWay)
{
    MapWithBlock();
    Ref<TirrowAgent> agent = AddAgent("Agent", {-3, 0});
    Ref<QuarnEngine::GameObject> flag = QuarnEngine::GameObject::New("Flag");
    flag->get_transform()->set_position(QuarnEngine::Vector3(3, 0, 0));
    Ref<SetAgentDestinationToObject> go = Fresh<SetAgentDestinationToObject>();
    go->gameObject = Selecting(agent->get_gameObject());
    go->target = FsmGameObject::FromGameObject(flag);
    go->reachedEvent = Named("REACHED");
    Ref<FsmInstance> machine = RunMachine("Driver", fsmtest::MakeMachine("M", {{"Go", {go, Notes()}, {{"HALT", "Halted"}, {"REACHED", "There"}}},
                                                                            {"Halted", {}, {}},
                                                                            {"There", {}, {}}}));
    // Five frames let the search around the block answer and the agent set off, but are too few
    // for the way of more than 6 units. The path must exist here, or the check after HALT would
    // prove nothing.
    harness.StepFrames(5);
    ASSERT_TRUE(agent->get_hasPath());
    EXPECT_EQ(agent->get_destination().x, 3.0f);
    machine->RaiseEvent(Named("HALT").Get());
    // The path is gone as soon as the event is handled, before another frame runs: leaving the
    // state is what stops the agent.
    EXPECT_FALSE(agent->get_hasPath());
    const Vector2 halted = agent->get_position();
    harness.StepFrames(5);
    EXPECT_EQ(agent->get_position().x, halted.x);
    EXPECT_EQ(StateOf(machine), "Halted");
}

TEST_F(TirrowActionTest, StoppingAnAgentWithARequestOutSilencesTheLateAnswer)
{
    MapWithBlock();
    Ref<TirrowAgent> agent = AddAgent("Agent", {-3, 0});
    int results = 0;
    // The goal is set on the agent directly, with the block in between, so the request is still
    // out when the stop action runs.
    agent->SetDestination({3, 0}, TirrowAgent::ResultHandler::FromFunction([&results](bool) { ++results; }));
    ASSERT_TRUE(agent->get_pathPending());
    Ref<StopAgent> stop = Fresh<StopAgent>();
    stop->gameObject = Selecting(agent->get_gameObject());
    RunMachine("Stopper", fsmtest::MakeMachine("M", {{"Stop", {stop}, {}}}));
    EXPECT_FALSE(agent->get_pathPending());
    harness.StepFrames(3);
    EXPECT_FALSE(agent->get_hasPath());
    // The callback is dropped along with the request. It is called neither with true nor with
    // false, so a caller must not wait for it after a stop.
    EXPECT_EQ(results, 0);
}

TEST_F(TirrowActionTest, EveryFrameAnArrivedAgentArrivesAgainAndRaisesReachedEachFrame)
{
    MapWithBlock();
    Ref<TirrowAgent> agent = AddAgent("Agent", {-3, 3});
    Ref<SetAgentDestinationToVector> go = Fresh<SetAgentDestinationToVector>();
    go->gameObject = Selecting(agent->get_gameObject());
    go->target = FsmVector2::FromVector2(-3.0f, 3.2f);
    go->reachedEvent = Named("REACHED");
    go->everyFrame = true;
    // The note action stands first so that it is already listening when the second action raises
    // REACHED on entering. The state has no transition for the event, so the machine stays in it.
    RunMachine("Driver", fsmtest::MakeMachine("M", {{"Follow", {Notes(), go}, {}}}));
    EXPECT_EQ(events, (std::vector<std::string>{"REACHED"}));
    harness.StepFrames(4);
    // The goal is 0.2 from the agent, within its arrival range. Entering the state gives one
    // arrival and the four frames give one each, five in all.
    EXPECT_EQ(std::count(events.begin(), events.end(), "REACHED"), 5);
    EXPECT_FALSE(go->GetFinished());
}

TEST_F(TirrowActionTest, TheGetActionsStoreDestinationAndRemainingDistance)
{
    MapWithBlock();
    Ref<TirrowAgent> agent = AddAgent("Agent", {-3, 3});
    // This goal is in sight, so the path exists before the machine starts, and both values can be
    // read on entering: x = 3, and a distance of 3 - (-3) = 6.
    agent->SetDestination({3, 3});
    Ref<GetAgentDestination> destination = Fresh<GetAgentDestination>();
    destination->gameObject = Selecting(agent->get_gameObject());
    destination->storeResult = FsmVector2::FromVector2(0, 0);
    Ref<GetRemainingDistance> remaining = Fresh<GetRemainingDistance>();
    remaining->gameObject = Selecting(agent->get_gameObject());
    remaining->storeResult = FsmFloat::FromFloat(0);
    remaining->everyFrame = true;
    // A selector naming nothing makes an agent action finish without acting.
    Ref<StopAgent> stopNothing = Fresh<StopAgent>();
    stopNothing->gameObject = Selecting(nullptr);
    RunMachine("Reader", fsmtest::MakeMachine("M", {{"Read", {destination, remaining, stopNothing}, {}}}));
    EXPECT_EQ(destination->storeResult->ReadValue().x, 3.0f);
    EXPECT_FLOAT_EQ(remaining->storeResult->ReadValue(), 6.0f);
    EXPECT_TRUE(stopNothing->GetFinished());
    // The agent still has its path, so the stop action with the null selector did not fall back on
    // some other agent.
    EXPECT_TRUE(agent->get_hasPath());
    harness.StepFrames(5);
    EXPECT_LT(remaining->storeResult->ReadValue(), 6.0f) << "read again every frame";
    EXPECT_FALSE(remaining->GetFinished());
}

TEST_F(TirrowActionTest, APatrolWhoseOnlyWaypointIsUnderfootPicksOncePerFrameInsteadOfRecursing)
{
    MapWithBlock();
    Ref<TirrowAgent> agent = AddAgent("Agent", {-3, 3});
    int reached = 0;
    agent->add_OnDestinationReached(TirrowAgent::Handler::FromFunction([&reached] { ++reached; }));
    Ref<RandomPatrolSample> patrol = agent->get_gameObject()->AddComponent<RandomPatrolSample>();
    // Both waypoints, 0.2 and 0.25 away, lie within the arrival range. Whichever is picked is
    // reached at once, and an arrival handler that picked the next one directly would call itself
    // without end.
    patrol->waypoints->Add(Vector2(-3.0f, 3.2f));
    patrol->waypoints->Add(Vector2(-3.0f, 3.25f));
    harness.StepFrames(10);
    EXPECT_EQ(reached, 0) << "the patrol waits a second first";
    harness.StepFrames(50);
    // The patrol is past its wait by now. Counting from here compares the next five frames with at
    // most five arrivals, whatever number came before.
    const int afterStart = reached;
    EXPECT_GE(afterStart, 1);
    harness.StepFrames(5);
    EXPECT_LE(reached - afterStart, 5) << "at most one pick per frame";
}
} // namespace
} // namespace tirrowtest
