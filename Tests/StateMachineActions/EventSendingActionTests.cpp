/*
 * Checks when actions that raise, queue, forward, aim or broadcast state machine events do so, and
 * which machine receives them. A test gives an action its defaults, changes the fields it cares
 * about, places it in a small machine of named states and starts that machine; entering the first
 * state already runs the action, so fields are set before the start unless a later change is the
 * point. Results are read from the active state's name or from the journal, the list of lines that
 * recorder actions write in call order and that the fixture shares between them. Time moves only
 * through the harness, 0.02 s a frame at normal scale, so a delay of 0.03 s comes due in the
 * second frame and one of 0.05 s in the third.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ActionTestSupport.h"
#include "Scripts/StateMachine/Actions/StateMachine/BroadcastEvent.h"
#include "Scripts/StateMachine/Actions/StateMachine/ForwardAllEvents.h"
#include "Scripts/StateMachine/Actions/StateMachine/ForwardEvent.h"
#include "Scripts/StateMachine/Actions/StateMachine/KillDelayedEvents.h"
#include "Scripts/StateMachine/Actions/StateMachine/SendEvent.h"
#include "Scripts/StateMachine/Actions/StateMachine/SendEventByName.h"
#include "Scripts/StateMachine/Actions/StateMachine/SendEventToFsm.h"
#include "Scripts/StateMachine/Actions/StateMachine/SendNextEvent.h"
#include "Scripts/StateMachine/Actions/StateMachine/SendNextFrameEvent.h"
#include "Scripts/StateMachine/Actions/StateMachine/SendRandomEvent.h"
#include "Scripts/StateMachine/Actions/StateMachine/SendRandomStateEvent.h"
#include "Scripts/StateMachine/Actions/StateMachine/SetEventHandling.h"
#include "Scripts/StateMachine/Actions/StateMachine/SetEventTarget.h"

namespace actiontest
{
using namespace Quarn::StateMachine::Actions;

namespace
{
using EventSendingActions = ActionSceneTest;

// The defaults are restored explicitly after construction, so a test that leaves a field alone is
// checking the action's own default for it.
template<class A>
Ref<A> Fresh()
{
    Ref<A> action = scripting::MakeRef<A>();
    action->RestoreDefaults();
    return action;
}

// Callers that check timing through a transition keep the name GO and link it in the sending
// state; the every-frame test passes another name and counts recorder lines instead.
Ref<SendEvent> SendingGo(float delay, bool everyFrame = false, const std::string& eventName = "GO")
{
    Ref<SendEvent> send = Fresh<SendEvent>();
    send->sendEvent = EventRef(eventName);
    send->delay = FsmFloat::FromFloat(delay);
    send->everyFrame = everyFrame;
    return send;
}

// Kind and component belong together: the kind selects the component as the receiver, and the
// component says which machine that is.
Ref<FsmSendTarget> ComponentTarget(const Ref<PlovanFSM>& component)
{
    Ref<FsmSendTarget> target = scripting::MakeRef<FsmSendTarget>();
    target->kind = FsmSendTargetKind::FsmComponent;
    target->machineComponent = component;
    return target;
}

// Compares whole lines, so "rec:PING" counts the raises that one recorder saw and not its
// "rec.Enter" line.
int CountOf(const std::vector<std::string>& lines, const std::string& line)
{
    int count = 0;
    for (const std::string& each : lines)
        count += each == line ? 1 : 0;
    return count;
}
} // namespace

// The boundary belongs to the queue: a delay of exactly 0.001 s is queued, and only a smaller one
// is raised while the state is being entered.
TEST_F(EventSendingActions, ADelayBelowAThousandthRaisesAtOnceAndAThousandthQueues)
{
    struct Case
    {
        float delay;
        bool atOnce;
    };
    // The second and third delays sit on either side of the limit: 0.0009999 leaves Send during
    // the start, while 0.001 is still in Send until a frame has run.
    const Case cases[] = {{0.0f, true}, {0.0009999f, true}, {0.001f, false}, {0.03f, false}};
    int index = 0;
    for (const Case& c : cases)
    {
        Ref<FsmInstance> machine = MakeMachine("M", {{"Send", {SendingGo(c.delay)}, {{"GO", "Done"}}}, {"Done", {}, {}}});
        StartMachine("Sender " + std::to_string(index++), machine);
        EXPECT_EQ(StateOf(machine.Get()), c.atOnce ? "Done" : "Send") << c.delay;
        // Two frames make 0.04 s, enough for the longest delay of 0.03 s, so queued and immediate
        // cases must both end in Done.
        harness.StepFrames(2);
        EXPECT_EQ(StateOf(machine.Get()), "Done") << c.delay;
    }
}

TEST_F(EventSendingActions, QueuedEventsWaitWhileTimeStandsStill)
{
    // Moves the clock on before anything is queued. If a delay were compared with the total time
    // instead of the time since queuing, 0.01 s would already be over and GO would come due in the
    // frozen frames.
    harness.StepFrames(2);
    Ref<FsmInstance> machine = MakeMachine("M", {{"Send", {SendingGo(0.01f)}, {{"GO", "Done"}}}, {"Done", {}, {}}});
    StartMachine("Sender", machine);
    // The machine is started first, so GO is already in the queue when time stops; five frames at
    // scale 0 then add nothing to its wait.
    harness.SetTimeScale(0.0f);
    harness.StepFrames(5);
    EXPECT_EQ(StateOf(machine.Get()), "Send");
    harness.SetTimeScale(1.0f);
    // One frame at normal scale adds 0.02 s, which covers the whole 0.01 s delay.
    harness.StepFrame();
    EXPECT_EQ(StateOf(machine.Get()), "Done");
}

// With a delay set, entering the state only queues an event, and the ticks raise their own events
// without waiting for it. Both sources add up in the frame where the queued one comes due.
TEST_F(EventSendingActions, EveryFrameRaisesInEachTickAndOnceMoreWhenTheQueuedOneComesDue)
{
    Ref<RecorderAction> recorder = scripting::MakeRef<RecorderAction>("rec", &journal);
    // The state has no transitions, so PING cannot leave it and the recorder next to the sender
    // sees each raise.
    Ref<FsmInstance> machine = MakeMachine("M", {{"Send", {SendingGo(0.05f, true, "PING"), recorder}, {}}});
    StartMachine("Sender", machine);
    EXPECT_EQ(CountOf(journal, "rec:PING"), 0) << "a delayed first raise";
    // At 0.04 s the queued event is not yet due, so the two lines come from the two ticks alone.
    harness.StepFrames(2);
    EXPECT_EQ(CountOf(journal, "rec:PING"), 2);
    harness.StepFrame(); // 0.06 s have passed: the queued event comes due before the tick
    EXPECT_EQ(CountOf(journal, "rec:PING"), 4);
    EXPECT_EQ(StateOf(machine.Get()), "Send") << "an every-frame send never finishes";
}

// Three machines are checked in turn: a named send, a nameless send to its own machine and a
// nameless send to another machine.
TEST_F(EventSendingActions, NamedSendsRaiseTheNamedEventAndAnEmptyNameOnlyWaitsOutItsDelay)
{
    Ref<SendEventByName> named = Fresh<SendEventByName>();
    named->sendEvent = FsmString::FromString("GO");
    // GO and FINISHED lead to different states, so ending in Done shows that the event is raised
    // before the finished action can end the state.
    Ref<FsmInstance> first = MakeMachine("M", {{"Send", {named}, {{"GO", "Done"}, {"FINISHED", "Finished"}}}, {"Done", {}, {}}, {"Finished", {}, {}}});
    StartMachine("First", first);
    EXPECT_EQ(StateOf(first.Get()), "Done");

    Ref<SendEventByName> empty = Fresh<SendEventByName>();
    empty->sendEvent = FsmString::FromString("");
    // 0.05 s falls between the checks: one frame gives 0.02 s and the state must hold, four give
    // 0.08 s and it must have finished.
    empty->delay = FsmFloat::FromFloat(0.05f);
    Ref<FsmInstance> second = MakeMachine("M", {{"Send", {empty}, {{"FINISHED", "Finished"}}}, {"Finished", {}, {}}});
    StartMachine("Second", second);
    harness.StepFrame();
    EXPECT_EQ(StateOf(second.Get()), "Send") << "an empty name still waits out its delay";
    harness.StepFrames(3);
    EXPECT_EQ(StateOf(second.Get()), "Finished");

    // The same for the send to another machine: the nameless event is queued there and raises nothing.
    Ref<PlovanFSM> receiver = StartMachine("Receiver", MakeMachine("R", {{"Wait", {}, {}}}));
    Ref<SendEventToFsm> toOther = Fresh<SendEventToFsm>();
    toOther->gameObject = ObjectSelector(receiver->get_gameObject());
    toOther->sendEvent = FsmString::FromString("");
    // The sender waits out the same 0.05 s as above although the event was meant for another
    // machine, so the two checks use the same frame counts.
    toOther->delay = FsmFloat::FromFloat(0.05f);
    Ref<FsmInstance> third = MakeMachine("M", {{"Send", {toOther}, {{"FINISHED", "Finished"}}}, {"Finished", {}, {}}});
    StartMachine("Third", third);
    harness.StepFrame();
    EXPECT_EQ(StateOf(third.Get()), "Send");
    harness.StepFrames(3);
    EXPECT_EQ(StateOf(third.Get()), "Finished");
    EXPECT_EQ(receiver->GetActiveStateName(), "Wait");
}

// Covers a receiver that exists and then three sends to an object without a machine, where the
// sender must stay in its state.
TEST_F(EventSendingActions, SendEventToFsmReachesTheOtherMachineOrWaitsWithoutOne)
{
    Ref<RecorderAction> receiver = scripting::MakeRef<RecorderAction>("other", &journal);
    Ref<PlovanFSM> other = StartMachine("Other", MakeMachine("Other", {{"Wait", {receiver}, {}}}));

    Ref<SendEventToFsm> send = Fresh<SendEventToFsm>();
    send->gameObject = ObjectSelector(other->get_gameObject());
    send->fsmName = FsmString::FromString("");
    send->sendEvent = FsmString::FromString("HELLO");
    Ref<FsmInstance> sender = MakeMachine("S", {{"Send", {send}, {{"FINISHED", "Done"}}}, {"Done", {}, {}}});
    StartMachine("Sender", sender);
    // The receiver's Enter line comes from its own start; HELLO follows while the sender is still
    // being started, with no frame stepped between.
    EXPECT_EQ(journal, (std::vector<std::string>{"other.Enter", "other:HELLO"}));
    EXPECT_EQ(StateOf(sender.Get()), "Done");

    // No machine on the object: nothing is raised and the state does not finish, with or without a
    // delay; only a required receiver is reported, naming the object and the machine.
    struct Case
    {
        // Decides whether the missing receiver is reported; the state is expected to stay in Send
        // either way.
        bool required;
        float delay;
    };
    const Case cases[] = {{false, 0.0f}, {true, 0.0f}, {false, 0.5f}};
    int index = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(index);
        Ref<SendEventToFsm> lost = Fresh<SendEventToFsm>();
        // A new object for each case, with no machine added to it, so the lookup for "Brain" has
        // nothing to find.
        lost->gameObject = ObjectSelector(QuarnEngine::GameObject::New("Empty"));
        lost->fsmName = FsmString::FromString("Brain");
        lost->sendEvent = FsmString::FromString("HELLO");
        lost->delay = FsmFloat::FromFloat(c.delay);
        lost->requireReceiver = c.required;
        Ref<FsmInstance> machine = MakeMachine("S", {{"Send", {lost}, {{"FINISHED", "Done"}}}, {"Done", {}, {}}});
        // Registered before the machine starts, because entering the state already runs the
        // lookup.
        if (c.required)
            harness.Log().ExpectError("No FSM to send the event to on: Empty");
        StartMachine("Lost " + std::to_string(index++), machine);
        harness.StepFrames(3);
        EXPECT_EQ(StateOf(machine.Get()), "Send");
        EXPECT_TRUE(ActionLines(machine.Get(), FsmLogEntryKind::Warning).empty());
        // Read from the machine's own log, which is separate from the harness log where the error
        // text was expected above.
        const std::vector<std::string> errors = ActionLines(machine.Get(), FsmLogEntryKind::Error);
        // Must be an ASSERT: the checks below read errors[0], which does not exist when the list
        // is empty.
        ASSERT_EQ(errors.size(), c.required ? 1u : 0u);
        if (c.required)
        {
            EXPECT_NE(errors[0].find("Empty"), std::string::npos);
            EXPECT_NE(errors[0].find("Brain"), std::string::npos);
        }
    }
}

// A delayed event belongs to the queue of the machine that receives it, so clearing the sender's
// queue leaves it in place.
TEST_F(EventSendingActions, SendEventToFsmQueuesInTheReceiverWhereTheSenderCannotKillIt)
{
    Ref<PlovanFSM> other = StartMachine("Other", MakeMachine("Other", {{"Wait", {}, {{"HELLO", "Greeted"}}}, {"Greeted", {}, {}}}));
    Ref<SendEventToFsm> send = Fresh<SendEventToFsm>();
    send->gameObject = ObjectSelector(other->get_gameObject());
    send->sendEvent = FsmString::FromString("HELLO");
    send->delay = FsmFloat::FromFloat(0.03f);
    // The order of the two actions matters: the kill has to run after the send, when the event has
    // already been queued.
    Ref<FsmInstance> sender = MakeMachine("S", {{"Send", {send, Fresh<KillDelayedEvents>()}, {}}});
    StartMachine("Sender", sender);
    EXPECT_EQ(other->GetActiveStateName(), "Wait");
    // 0.04 s pass, so the 0.03 s delay is over and the receiver moves to Greeted despite the kill.
    harness.StepFrames(2);
    EXPECT_EQ(other->GetActiveStateName(), "Greeted");
}

TEST_F(EventSendingActions, KillDelayedEventsDropsThisMachinesQueuedEvents)
{
    // STOP leads to a state whose only action clears the queue on entry, while GO from the Send
    // state is still waiting out its 0.03 s.
    Ref<FsmInstance> machine =
        MakeMachine("M", {{"Send", {SendingGo(0.03f)}, {{"GO", "Done"}, {"STOP", "Killed"}}}, {"Killed", {Fresh<KillDelayedEvents>()}, {}}, {"Done", {}, {}}});
    StartMachine("Sender", machine);
    // Raised before any frame is stepped, so GO cannot have come due first and taken the machine
    // to Done.
    machine->RaiseEvent(Event("STOP"));
    EXPECT_EQ(StateOf(machine.Get()), "Killed");
    harness.StepFrames(3);
    EXPECT_EQ(StateOf(machine.Get()), "Killed");
}

// Unlike a send without delay, entering the state raises nothing; the event comes with the first
// tick after it.
TEST_F(EventSendingActions, SendNextFrameEventRaisesInTheFirstTick)
{
    Ref<SendNextFrameEvent> next = Fresh<SendNextFrameEvent>();
    next->sendEvent = EventRef("GO");
    Ref<FsmInstance> machine = MakeMachine("M", {{"Wait", {next}, {{"GO", "Done"}}}, {"Done", {}, {}}});
    StartMachine("Host", machine);
    EXPECT_EQ(StateOf(machine.Get()), "Wait");
    harness.StepFrame();
    EXPECT_EQ(StateOf(machine.Get()), "Done");
}

// Each case leaves at most one weight above zero, which makes the result of a random pick certain
// without fixing a seed.
TEST_F(EventSendingActions, SendRandomEventNeverPicksAZeroWeight)
{
    struct Case
    {
        std::vector<float> weights;
        const char* state;
    };
    // Weights 0, 1, 0 can only give B. With all weights zero nothing is picked and the action just
    // finishes; in the last case the only weight above zero has index 3, past the three events,
    // and that also ends in Finished.
    const Case cases[] = {{{0.0f, 0.0f, 0.0f}, "Finished"}, {{0.0f, 1.0f, 0.0f}, "B"}, {{0.0f, 0.0f, 3.0f}, "C"}, {{0.0f, 0.0f, 0.0f, 1.0f}, "Finished"}};
    int index = 0;
    for (const Case& c : cases)
    {
        // The three writes below rely on the defaults giving the events array at least three
        // slots.
        Ref<SendRandomEvent> random = Fresh<SendRandomEvent>();
        (*random->events)[0] = EventRef("A");
        (*random->events)[1] = EventRef("B");
        (*random->events)[2] = EventRef("C");
        // The weights array is replaced rather than filled, so its length follows the case and may
        // exceed the number of events.
        random->weights = FsmFloatRefArray::New(static_cast<int32_t>(c.weights.size()));
        for (size_t i = 0; i < c.weights.size(); ++i)
            (*random->weights)[static_cast<int32_t>(i)] = FsmFloat::FromFloat(c.weights[i]);
        // Each event leads to a state of the same name and FINISHED to one of its own, so the
        // active state tells which event was raised, if any.
        Ref<FsmInstance> machine = MakeMachine(
            "M", {{"Pick", {random}, {{"A", "A"}, {"B", "B"}, {"C", "C"}, {"FINISHED", "Finished"}}}, {"A", {}, {}}, {"B", {}, {}}, {"C", {}, {}}, {"Finished", {}, {}}});
        StartMachine("Picker " + std::to_string(index++), machine);
        EXPECT_EQ(StateOf(machine.Get()), c.state) << index;
    }
}

// Each target state sends BACK in the next frame, so every frame enters "Pick" once more.
TEST_F(EventSendingActions, StateEventsAreRaisedInTurnOrAtRandomWithoutRepeats)
{
    // Makes a new action on each call, so no two target states share one instance and its running
    // state.
    auto backNextFrame = [] {
        Ref<SendNextFrameEvent> back = Fresh<SendNextFrameEvent>();
        back->sendEvent = EventRef("BACK");
        return Ref<FsmAction>(back);
    };
    // Builds a machine where Pick has the links E0 to T0, E1 to T1 and so on, and returns the
    // state seen after the start and after each of five frames, six names in all.
    auto run = [&](const Ref<FsmAction>& picker, int transitions, const std::string& name) {
        std::vector<std::pair<std::string, std::string>> links;
        std::vector<StateSpec> states{{"Pick", {picker}, {}}};
        for (int i = 0; i < transitions; ++i)
        {
            links.emplace_back("E" + std::to_string(i), "T" + std::to_string(i));
            states.push_back({"T" + std::to_string(i), {backNextFrame()}, {{"BACK", "Pick"}}});
        }
        // The links can only be set once the loop has collected them; states[0] is looked up again
        // here because push_back may have moved the elements.
        states[0].transitions = links;
        Ref<FsmInstance> machine = MakeMachine("M", states);
        StartMachine(name, machine);
        // The picker raises its event while Pick is being entered, so the first name is already a
        // target state and not Pick.
        std::vector<std::string> visited{StateOf(machine.Get())};
        for (int frame = 0; frame < 5; ++frame)
        {
            harness.StepFrame();
            visited.push_back(StateOf(machine.Get()));
        }
        return visited;
    };
    // The position is kept when Pick is left and entered again: E0, E1, E2, and after the last
    // link the turn starts over with E0.
    EXPECT_EQ(run(Fresh<SendNextEvent>(), 3, "InTurn"), (std::vector<std::string>{"T0", "T1", "T2", "T0", "T1", "T2"}));

    // With one link, forbidding repeats must not leave the picker without a choice: it raises E0
    // in all six entries.
    Ref<SendRandomStateEvent> single = Fresh<SendRandomStateEvent>();
    single->noRepeat = FsmBool::FromBool(true);
    EXPECT_EQ(run(single, 1, "Single"), (std::vector<std::string>(6, "T0")));

    Ref<SendRandomStateEvent> pair = Fresh<SendRandomStateEvent>();
    pair->noRepeat = FsmBool::FromBool(true);
    // Which target comes first is random, but with two links and no repeats each pick must differ
    // from the one before, so neighbours are compared instead of a fixed sequence.
    const std::vector<std::string> alternating = run(pair, 2, "Pair");
    for (size_t i = 1; i < alternating.size(); ++i)
        EXPECT_NE(alternating[i], alternating[i - 1]) << i;
}

// The recorder stands last in the list, so it is entered after both senders had their chance to
// raise something.
TEST_F(EventSendingActions, WithoutTransitionsTheStateEventSendersRaiseNothingInEnter)
{
    Ref<RecorderAction> recorder = scripting::MakeRef<RecorderAction>("rec", &journal);
    Ref<FsmInstance> machine = MakeMachine("M", {{"Pick", {Fresh<SendNextEvent>(), Fresh<SendRandomStateEvent>(), recorder}, {}}});
    StartMachine("Host", machine);
    // All three actions are still active: the senders do not finish when they find no transition
    // to use.
    EXPECT_EQ(machine->CurrentState()->GetActiveActions()->Count(), 3);
    EXPECT_EQ(journal, (std::vector<std::string>{"rec.Enter"}));
}

// Forwarding does not consume an event: PING reaches the other machine and also drives this one's
// own transition.
TEST_F(EventSendingActions, ForwardAllEventsForwardsAllButTheListedAndTheMachineStillTransitions)
{
    Ref<RecorderAction> watcher = scripting::MakeRef<RecorderAction>("watcher", &journal);
    Ref<PlovanFSM> other = StartMachine("Other", MakeMachine("Other", {{"Watch", {watcher}, {}}}));
    Ref<ForwardAllEvents> forward = Fresh<ForwardAllEvents>();
    forward->forwardTo = ComponentTarget(other);
    Ref<FsmInstance> machine = MakeMachine("M", {{"Forward", {forward}, {{"PING", "Pinged"}}}, {"Pinged", {}, {}}});
    StartMachine("Forwarder", machine);
    // Raised with the action's default list in place, and it must not reach the watcher. The state
    // has no link for FINISHED, so the machine stays in Forward for the PING that follows.
    machine->RaiseEvent(FsmNamedEvent::BuiltIn(FsmNamedEvent::kFinished));
    machine->RaiseEvent(Event("PING"));
    EXPECT_EQ(journal, (std::vector<std::string>{"watcher.Enter", "watcher:PING"}));
    EXPECT_EQ(StateOf(machine.Get()), "Pinged");
}

// A copy sent to the same machine passes the forwarding action again. It must not be forwarded a
// second time, or one PING would produce copies without end.
TEST_F(EventSendingActions, ForwardingToItselfForwardsOnceInsteadOfLooping)
{
    Ref<ForwardAllEvents> all = Fresh<ForwardAllEvents>();
    Ref<ForwardEvent> listed = Fresh<ForwardEvent>();
    listed->eventsToForward = FsmNamedEventRefArray::New(1);
    (*listed->eventsToForward)[0] = EventRef("PING");
    int index = 0;
    // Both actions are converted to the common base so that one loop can run the same check on
    // them.
    for (const Ref<FsmAction>& forward : {Ref<FsmAction>(all), Ref<FsmAction>(listed)})
    {
        // A target left as constructed addresses the machine that runs the action, which is the
        // self-forwarding case wanted here.
        all->forwardTo = scripting::MakeRef<FsmSendTarget>();
        listed->forwardTo = scripting::MakeRef<FsmSendTarget>();
        // The journal outlives a pass of the loop, so lines of the first forwarder would otherwise
        // be counted for the second.
        journal.clear();
        Ref<RecorderAction> recorder = scripting::MakeRef<RecorderAction>("rec", &journal);
        Ref<FsmInstance> machine = MakeMachine("M", {{"Forward", {forward, recorder}, {}}});
        StartMachine("Forwarder " + std::to_string(index++), machine);
        machine->RaiseEvent(Event("PING"));
        // The event itself and the one copy sent back to this machine.
        EXPECT_EQ(CountOf(journal, "rec:PING"), 2) << index;
    }
}

// With its default list the action forwards nothing, unlike the one that forwards everything
// except its list.
TEST_F(EventSendingActions, ForwardEventForwardsOnlyTheListedEvents)
{
    Ref<RecorderAction> watcher = scripting::MakeRef<RecorderAction>("watcher", &journal);
    Ref<PlovanFSM> other = StartMachine("Other", MakeMachine("Other", {{"Watch", {watcher}, {}}}));
    Ref<ForwardEvent> forward = Fresh<ForwardEvent>();
    forward->forwardTo = ComponentTarget(other);
    Ref<FsmInstance> unlisted = MakeMachine("M", {{"Forward", {forward}, {}}});
    StartMachine("Forwarder", unlisted);
    unlisted->RaiseEvent(Event("PING"));
    // The list is replaced while the state is active. The later PONG is forwarded, so the action
    // looks at its current list when an event arrives and keeps no copy from entry.
    forward->eventsToForward = FsmNamedEventRefArray::New(1);
    (*forward->eventsToForward)[0] = EventRef("PONG");
    unlisted->RaiseEvent(Event("PING"));
    unlisted->RaiseEvent(Event("PONG"));
    EXPECT_EQ(journal, (std::vector<std::string>{"watcher.Enter", "watcher:PONG"}));
}

// The target also applies to the FINISHED that the state raises for itself, not just to events
// sent by actions.
TEST_F(EventSendingActions, SetEventTargetSendsTheStatesFinishedEventElsewhere)
{
    Ref<PlovanFSM> other = StartMachine("Other", MakeMachine("Other", {{"Wait", {}, {{"FINISHED", "Told"}}}, {"Told", {}, {}}}));
    Ref<SetEventTarget> target = Fresh<SetEventTarget>();
    target->eventTarget = ComponentTarget(other);
    // Both machines have a link for FINISHED, so whichever one moves is the one that received it:
    // the other goes to Told and this one stays in Aim.
    Ref<FsmInstance> machine = MakeMachine("M", {{"Aim", {target}, {{"FINISHED", "Done"}}}, {"Done", {}, {}}});
    StartMachine("Aimer", machine);
    EXPECT_EQ(StateOf(machine.Get()), "Aim");
    EXPECT_EQ(other->GetActiveStateName(), "Told");
}

// A state raises FINISHED once its actions are done, so one action that stays active holds it back
// for good, here over three frames.
TEST_F(EventSendingActions, SetEventHandlingNeverFinishesSoItsStateDoesNotEither)
{
    Ref<FsmInstance> machine = MakeMachine("M", {{"Handle", {Fresh<SetEventHandling>()}, {{"FINISHED", "Done"}, {"GO", "Done"}}}, {"Done", {}, {}}});
    StartMachine("Host", machine);
    harness.StepFrames(3);
    EXPECT_EQ(StateOf(machine.Get()), "Handle");
    machine->RaiseEvent(Event("GO"));
    EXPECT_EQ(StateOf(machine.Get()), "Done") << "other events still lead on";
}

// Three broadcasts run in one state, in list order: to one object, to all machines but the sender,
// and one without a name.
TEST_F(EventSendingActions, BroadcastEventReachesOneObjectsMachinesOrAllButItselfAndNeedsAName)
{
    Ref<RecorderAction> first = scripting::MakeRef<RecorderAction>("first", &journal);
    Ref<RecorderAction> second = scripting::MakeRef<RecorderAction>("second", &journal);
    Ref<PlovanFSM> one = StartMachine("One", MakeMachine("One", {{"Wait", {first}, {}}}));
    StartMachine("Two", MakeMachine("Two", {{"Wait", {second}, {}}}));
    // Placed first in the shouting state, so it is already active when the broadcasts run and
    // would record ALL if the sender were not excluded.
    Ref<RecorderAction> self = scripting::MakeRef<RecorderAction>("self", &journal);

    Ref<BroadcastEvent> toOne = Fresh<BroadcastEvent>();
    toOne->sendEvent = FsmString::FromString("ONE");
    toOne->gameObject = FsmGameObject::FromGameObject(one->get_gameObject());
    Ref<BroadcastEvent> toAll = Fresh<BroadcastEvent>();
    toAll->sendEvent = FsmString::FromString("ALL");
    // With no object chosen, the broadcast goes to machines everywhere instead of those on one
    // object.
    toAll->gameObject = NoneVariable<FsmGameObject>();
    toAll->excludeSelf = FsmBool::FromBool(true);
    Ref<BroadcastEvent> unnamed = Fresh<BroadcastEvent>();
    unnamed->sendEvent = FsmString::FromString("");
    // Drops the Enter lines of the two receivers, so the expected list starts with the shouting
    // machine.
    journal.clear();
    Ref<FsmInstance> machine = MakeMachine("M", {{"Shout", {self, toOne, toAll, unnamed}, {}}});
    StartMachine("Shouter", machine);
    // ONE appears for the first receiver only, ALL for both, and the sender's own recorder adds
    // nothing after its Enter line.
    EXPECT_EQ(journal, (std::vector<std::string>{"self.Enter", "first:ONE", "first:ALL", "second:ALL"}));
    EXPECT_EQ(machine->CurrentState()->GetActiveActions()->Count(), 1) << "only the recorder stays active";
}
} // namespace actiontest
