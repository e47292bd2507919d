// The particle system actions on real particle systems of the running player, and the event sent to
// the machines of tagged objects with its layer and machine-name filters.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AddOnActionTestSupport.h"
#include "Scripts/Engine/ParticleSystem.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/StateMachine/Actions/Events/SendEventByTagAndLayer.h"
#include "Scripts/StateMachine/Actions/Particles/ParticleSystemActions.h"
#include "Scripts/StateMachine/FsmNamedEvent.h"

using namespace actiontest;
using namespace Quarn::StateMachine::Actions;
using QuarnEngine::Vector3;

namespace
{
// Tests need systems at rest, since a system that already plays would hide whether an action
// started it.
class ParticleActions : public AddOnActionTest
{
protected:
    Ref<QuarnEngine::ParticleSystem> System(const std::string& name, const GameObjectRef& parent = nullptr)
    {
        const GameObjectRef holder = Make(name, Vector3(0, 0, 0), parent);
        if (!AddNative(holder, "ParticleSystem"))
            return nullptr;
        Ref<QuarnEngine::ParticleSystem> system = holder->GetComponent<QuarnEngine::ParticleSystem>();
        // A new system starts playing in its first frame.
        harness.StepFrame();
        // The order matters: stopped before its first frame, the system would still start by
        // itself afterwards. Clearing removes the particles left over, so it counts as stopped
        // without waiting for them to die. The argument takes the systems below along.
        system->Stop(true);
        system->Clear(true);
        return system;
    }
};

// Play reaches each system of the object through the engine's play, which takes the systems on the
// children below it along; includeChildren adds every system among the descendants, those under a
// child without a system of its own too.
TEST_F(ParticleActions, PlayStartsTheObjectsSystemsWithTheirChildSystemsAndIncludeChildrenReachesAllDescendants)
{
    struct Case
    {
        bool includeChildren;
        // The only expectation that differs between the two cases; root and child must play in
        // both.
        bool grandchildPlays;
    };
    for (const Case& c : {Case{false, false}, Case{true, true}})
    {
        SCOPED_TRACE(c.includeChildren ? "with includeChildren" : "without includeChildren");
        const Ref<QuarnEngine::ParticleSystem> root = System(c.includeChildren ? "Root with children" : "Root alone");
        const Ref<QuarnEngine::ParticleSystem> child = System("Child", root->get_gameObject());
        // Has no system of its own and so breaks the chain from the root to the grandchild, which
        // is then reached only by a search through the descendants.
        const GameObjectRef bare = Make("Bare child", Vector3(0, 0, 0), root->get_gameObject());
        const Ref<QuarnEngine::ParticleSystem> grandchild = System("Grandchild", bare);
        // Making the child systems steps frames in between, so the root is checked to be at rest
        // before Play has to start it.
        ASSERT_TRUE(root->get_isStopped());
        Ref<ParticleSystemPlay> play = Restored<ParticleSystemPlay>();
        play->gameObject = ObjectSelector(root->get_gameObject());
        play->includeChildren = FsmBool::FromBool(c.includeChildren);
        EXPECT_TRUE(Finished(RunStored({play})));
        EXPECT_TRUE(root->get_isPlaying());
        EXPECT_TRUE(child->get_isPlaying()) << "a child's system plays with its parent's";
        EXPECT_EQ(grandchild->get_isPlaying(), c.grandchildPlays);
    }
    // The default of includeChildren is kept; with no object there is nothing to play, and the
    // action must still end.
    Ref<ParticleSystemPlay> nothing = Restored<ParticleSystemPlay>();
    nothing->gameObject = ObjectSelector(nullptr);
    EXPECT_TRUE(Finished(RunStored({nothing}))) << "play finishes at once without an object";
}

TEST_F(ParticleActions, PauseAndStopHoldTheSystemWhileTheStateIsActiveAndPlayAgainOnLeaving)
{
    struct Case
    {
        const char* label;
        // Picks the action under test: stop when true, pause when false.
        bool stop;
        bool playOnLeave;
    };
    const Case cases[] = {{"pause, play on leave", false, true}, {"stop, play on leave", true, true}, {"stop and stay stopped", true, false}};
    for (const Case& c : cases)
    {
        const Ref<QuarnEngine::ParticleSystem> system = System(c.label);
        // The helper hands out a stopped system, so it is started first; otherwise the check that
        // it no longer plays would prove nothing.
        system->Play();
        // Held as the base type, so that the steps after the choice are the same for pause and
        // stop.
        Ref<FsmAction> action;
        if (c.stop)
        {
            Ref<ParticleSystemStop> stop = Restored<ParticleSystemStop>();
            stop->gameObject = ObjectSelector(system->get_gameObject());
            stop->playOnLeave = FsmBool::FromBool(c.playOnLeave);
            action = stop;
        }
        else
        {
            Ref<ParticleSystemPause> pause = Restored<ParticleSystemPause>();
            pause->gameObject = ObjectSelector(system->get_gameObject());
            pause->playOnLeave = FsmBool::FromBool(c.playOnLeave);
            action = pause;
        }
        // A second action keeps the state active after the particle action finished.
        Ref<RecorderAction> waiting = scripting::MakeRef<RecorderAction>(c.label, &journal);
        const Ref<FsmInstance> machine = Run({action, waiting});
        // A stopped system stops playing once its update finds no particles left.
        harness.StepFrame();
        EXPECT_FALSE(system->get_isPlaying()) << c.label;
        EXPECT_TRUE(action->GetFinished()) << c.label;
        // Leaves the state, which is when playOnLeave acts. The system is checked without a frame
        // in between, so the restart must happen during the transition itself.
        machine->RaiseEvent(Event("A"));
        EXPECT_EQ(system->get_isPlaying(), c.playOnLeave) << c.label;
    }
}

TEST_F(ParticleActions, PauseOrStopWithoutASystemNeverFinishes)
{
    // The two actions cover two ways of having no system: an object that lacks one, and no object
    // at all.
    Ref<ParticleSystemPause> pause = Restored<ParticleSystemPause>();
    pause->gameObject = ObjectSelector(Make("No system"));
    Ref<ParticleSystemStop> stop = Restored<ParticleSystemStop>();
    stop->gameObject = ObjectSelector(nullptr);
    const Ref<FsmInstance> pausing = Run(pause);
    const Ref<FsmInstance> stopping = Run(stop);
    // A finished action would have let its machine go on from the first state, so being there
    // after three frames shows that both still wait.
    harness.StepFrames(3);
    EXPECT_EQ(StateOf(pausing.Get()), "Test");
    EXPECT_EQ(StateOf(stopping.Get()), "Test");
}

class TagEventActions : public AddOnActionTest
{
protected:
    // An object with a machine named as given, which goes to "Got" on "PING".
    Ref<FsmInstance> Receiver(const std::string& name, const char* tag, int32_t layer, const std::string& machineName = "Receiver")
    {
        const GameObjectRef holder = Make(name);
        holder->set_tag(tag);
        holder->set_layer(layer);
        // The second state has no transitions, so a machine that heard the event once stays there
        // and the result can be read at any later time.
        Ref<FsmInstance> machine = MakeMachine(machineName, {{"Idle", {}, {{"PING", "Got"}}}, {"Got", {}, {}}});
        // Attached before it starts, so the machine already belongs to the tagged object when it
        // enters its first state.
        AddMachineTo(holder, machine);
        machine->Start();
        return machine;
    }
    // Sets only the tag and the event the receivers listen for. The layer, the name filter and the
    // repeat keep their defaults unless a test changes them.
    static Ref<SendEventByTagAndLayer> Send(const char* tag)
    {
        Ref<SendEventByTagAndLayer> send = Restored<SendEventByTagAndLayer>();
        send->tag = FsmString::FromString(tag);
        send->eventName = FsmString::FromString("PING");
        return send;
    }
};

TEST_F(TagEventActions, TaggedObjectsReceiveTheEventFilteredByLayerAndMachineName)
{
    struct Case
    {
        const char* label;
        bool layerFilter;
        const char* fsmName;
        // The states in the order the receivers are made: on layer 8, on layer 0, without the tag,
        // and with the other machine name.
        std::vector<std::string> expected;
    };
    // The tag is needed in each case, so the third receiver stays idle even on layer 8. The layer
    // filter drops the second one, on layer 0. The name filter leaves only the fourth, whose
    // machine is called Special. An empty name filters nothing.
    const Case cases[] = {
        {"every tagged object", false, "", {"Got", "Got", "Idle", "Got"}},
        {"only layer 8", true, "", {"Got", "Idle", "Idle", "Got"}},
        {"only the named machines", false, "Special", {"Idle", "Idle", "Idle", "Got"}},
    };
    for (const Case& c : cases)
    {
        const std::vector<Ref<FsmInstance>> receivers = {Receiver("On eight", "Player", 8), Receiver("On zero", "Player", 0),
                                                         Receiver("Untagged", "Untagged", 8), Receiver("Named", "Player", 8, "Special")};
        Ref<SendEventByTagAndLayer> send = Send("Player");
        // Set in each case, but it counts only when the filter is on: in the first case the
        // receiver on layer 0 is reached all the same.
        send->layer = 8;
        send->includeLayerFilter = FsmBool::FromBool(c.layerFilter);
        send->fsmName = FsmString::FromString(c.fsmName);
        EXPECT_TRUE(Finished(Run(send))) << c.label;
        std::vector<std::string> states;
        for (const Ref<FsmInstance>& receiver : receivers)
        {
            states.push_back(StateOf(receiver.Get()));
            // Takes the object out of the search by tag, so the next case finds only its own
            // receivers.
            receiver->GetOwner()->get_gameObject()->set_tag("Untagged");
        }
        EXPECT_EQ(states, c.expected) << c.label;
    }
}

TEST_F(TagEventActions, ANewEventNameIsRegisteredAndEveryFrameResendsToTheObjectsFoundOnEntering)
{
    // Gives the first send a tagged object to reach. Its machine has no transition for the new
    // event; only the registration is of interest.
    Receiver("Listener", "Finish", 0);
    // An assertion, because the later check says nothing if the name is already registered.
    ASSERT_FALSE(FsmNamedEvent::EventExists("UNHEARD"));
    Ref<SendEventByTagAndLayer> unheard = Send("Finish");
    unheard->eventName = FsmString::FromString("UNHEARD");
    EXPECT_TRUE(Finished(Run(unheard)));
    EXPECT_TRUE(FsmNamedEvent::EventExists("UNHEARD")) << "created and registered by its name";

    const Ref<FsmInstance> first = Receiver("First", "Player", 0);
    const Ref<FsmInstance> doomed = Receiver("Doomed", "Player", 0);
    Ref<SendEventByTagAndLayer> send = Send("Player");
    send->everyFrame = true;
    Run(send);
    // Reached on entering, before another frame is stepped.
    EXPECT_EQ(StateOf(first.Get()), "Got");
    // Made after the action collected its objects but with the same tag, so a new search in a
    // later frame would move it on.
    const Ref<FsmInstance> late = Receiver("Late", "Player", 0);
    // One of the collected objects goes away while the action is still sending, so the frames that
    // follow also run the resend with a destroyed receiver in the list.
    QuarnEngine::Object::Destroy(doomed->GetOwner()->get_gameObject());
    harness.StepFrames(2);
    EXPECT_EQ(StateOf(late.Get()), "Idle") << "found after entering: never reached";

    // No object in this test has the tag, so the search comes back empty.
    Ref<SendEventByTagAndLayer> nobody = Send("Respawn");
    EXPECT_TRUE(Finished(Run(nobody))) << "no tagged object: nothing sent, finished";
}
} // namespace
