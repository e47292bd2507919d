// The tween state actions in machines on the headless player over real frames of a quarter second:
// the relay that finishes an action when its own tween completes, ids, loops, stopping on leaving, the
// argument tables the move, look, rotate, scale, punch and shake actions hand the library, the
// per-frame follow actions, and pausing, resuming and stopping.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ActionTestSupport.h"
#include "Platform/ScriptRuntime/TypeOf.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/Glidra/Glidra.h"
#include "Scripts/StateMachine/Actions/Tween/GlidraControlActions.h"
#include "Scripts/StateMachine/Actions/Tween/GlidraTweenActions.h"
#include "Scripts/StateMachine/Actions/Tween/GlidraTweenSupport.h"

namespace actiontest
{
namespace
{
using namespace Quarn::StateMachine::Actions;
using GameObjectRef = Ref<QuarnEngine::GameObject>;
using GlidraKit::GlidraArgs;
using GlidraKit::GlidraTween;
using QuarnEngine::Vector3;
namespace Keys = GlidraKit::GlidraKeys;

// Base for the tween tests. Fresh builds an action on a target, Run starts a machine around it,
// and StepFrames then moves time in quarter seconds. TweensOn and TableOn look at the library's
// live tweens directly, so a test can check what an action handed over before a frame has passed.
// Several tests call Glidra::Stop between cases to end leftover tweens before the next one starts.
class TweenActions : public ActionSceneTest
{
protected:
    // A tween of the default one second takes four frames. The tests usually step more, such as
    // six for one second, so that a small delay in starting or reporting does not decide the
    // result.
    static constexpr double kFrame = 0.25;
    void SetUp() override
    {
        ActionSceneTest::SetUp();
        // The first two frames of a scene are fixed; from then on every frame is a quarter second.
        harness.StepFrames(2);
        harness.SetFrameTime(kFrame);
    }

    template<class A>
    static Ref<A> Fresh(const GameObjectRef& target)
    {
        // Defaults go in before the target, since restoring them afterwards could overwrite
        // gameObject. A null target here means the machine's owner, not a missing object; tests
        // that want no object assign ObjectSelector(nullptr) afterwards.
        Ref<A> action = scripting::MakeRef<A>();
        action->RestoreDefaults();
        action->gameObject = target ? ObjectSelector(target) : OwnerSelector();
        return action;
    }
    // The action alone in state "Act": FINISHED leads to "Done", ARRIVED to "Arrived", BEGAN to
    // "Began", LEAVE to "Left".
    Ref<FsmInstance> Run(const Ref<FsmAction>& action, const std::string& host = "Host")
    {
        // With a different state behind each event, the state name tells which event came first:
        // an action that raises ARRIVED and then finishes ends in "Arrived", not in "Done".
        Ref<FsmInstance> machine = MakeMachine(
            "M", {{"Act", {action}, {{"FINISHED", "Done"}, {"ARRIVED", "Arrived"}, {"BEGAN", "Began"}, {"LEAVE", "Left"}}},
                  {"Done", {}, {}},
                  {"Arrived", {}, {}},
                  {"Began", {}, {}},
                  {"Left", {}, {}}});
        // Starting enters "Act" at once, so tween ids, relays and tables can be read as soon as
        // Run returns.
        StartMachine(host, machine);
        return machine;
    }
    static GameObjectRef Object(const std::string& name, Vector3 position = Vector3())
    {
        GameObjectRef object = QuarnEngine::GameObject::New(name);
        object->get_transform()->set_position(position);
        return object;
    }
    // The running tweens on the object, oldest first.
    static std::vector<GlidraTween*> TweensOn(const GameObjectRef& object)
    {
        std::vector<GlidraTween*> found;
        // Objects are matched by identity. Names would not do, because several tests create a new
        // "Target" for each case.
        for (GlidraTween* tween : GlidraTween::LiveTweens())
            if (tween->get_gameObject().Get() == object.Get())
                found.push_back(tween);
        return found;
    }
    // The table of the newest tween on the object.
    static Ref<GlidraArgs> TableOn(const GameObjectRef& object)
    {
        const std::vector<GlidraTween*> tweens = TweensOn(object);
        return tweens.empty() ? nullptr : tweens.back()->GetArgs();
    }
    static std::vector<std::string> KeysOf(const Ref<GlidraArgs>& table)
    {
        std::vector<std::string> keys;
        for (int32_t i = 0; table && i < table->GetKeys()->Length(); ++i)
            keys.push_back((*table->GetKeys())[i]);
        return keys;
    }
    static int32_t RelaysOn(const GameObjectRef& object) { return object->GetComponents(scripting::ClassOf<GlidraEventRelay>())->Length(); }
    // Works for entries that hold a boxed Vector3. A follow action may store a transform under the
    // position key instead, and that entry has to be read as an object.
    static Vector3 VectorEntry(const Ref<GlidraArgs>& table, const char* key) { return scripting::Unbox<Vector3>(table->Get(key)); }
    static void ExpectNear(Vector3 actual, Vector3 expected, const std::string& what)
    {
        EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
        EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
        EXPECT_NEAR(actual.z, expected.z, 1e-3f) << what;
    }
};

// --- the base: relay, events, ids, loops, leaving ---

TEST_F(TweenActions, ATweenActionFinishesWhenItsTweenCompletesAfterRaisingItsFinishEvent)
{
    GameObjectRef target = Object("Target");
    Ref<GlidraMoveTo> move = Fresh<GlidraMoveTo>(target);
    move->vectorPosition = FsmVector3::FromVector3(4, 0, 0);
    move->finishEvent = EventRef("ARRIVED");
    Ref<FsmInstance> machine = Run(move);
    // The relay sits on the target, where the tween's messages arrive, and carries the id of the
    // one tween it listens for. It is asserted live first because the next checks go through it.
    ASSERT_TRUE(IsLive(move->GetRelay()));
    EXPECT_EQ(move->GetRelay()->get_gameObject().Get(), target.Get());
    EXPECT_EQ(move->GetRelay()->tweenId, move->GetTweenId());
    EXPECT_EQ(move->GetKindText(), "move");
    // Three frames are 0.75 of the one second and must not end the action. Three more go past the
    // end, and the finish event then has to be raised ahead of FINISHED to win the transition.
    harness.StepFrames(3);
    EXPECT_EQ(StateOf(machine.Get()), "Act") << "three quarters of its second";
    harness.StepFrames(3);
    EXPECT_EQ(StateOf(machine.Get()), "Arrived") << "the finish event before the finish";
    EXPECT_NEAR(target->get_transform()->get_position().x, 4.0f, 1e-4f);
    harness.StepFrame();
    EXPECT_EQ(RelaysOn(target), 0) << "leaving destroyed the relay";

    // Without a finish event the action still finishes.
    Ref<GlidraMoveTo> plain = Fresh<GlidraMoveTo>(target);
    plain->vectorPosition = FsmVector3::FromVector3(0, 0, 0);
    Ref<FsmInstance> second = Run(plain, "Second");
    harness.StepFrames(6);
    EXPECT_EQ(StateOf(second.Get()), "Done");
}

TEST_F(TweenActions, TheStartEventIsRaisedWhenTheTweenStartsAndLeavingStopsTheKind)
{
    GameObjectRef target = Object("Target");
    Ref<GlidraScaleTo> scale = Fresh<GlidraScaleTo>(target);
    scale->vectorScale = FsmVector3::FromVector3(3, 3, 3);
    // The start event waits for the delay: after 0.25 seconds nothing has been raised, after 0.75
    // it has. BEGAN then takes the machine out of "Act" in the middle of the tween, which triggers
    // the stop on leaving.
    scale->delay = FsmFloat::FromFloat(0.5f);
    scale->startEvent = EventRef("BEGAN");
    Ref<FsmInstance> machine = Run(scale);
    harness.StepFrame();
    EXPECT_EQ(StateOf(machine.Get()), "Act") << "still in its delay";
    harness.StepFrames(2);
    EXPECT_EQ(StateOf(machine.Get()), "Began");
    harness.StepFrame();
    EXPECT_TRUE(TweensOn(target).empty()) << "the state left: the scale tweens on the object stop";
    // Four frames are as long as the whole tween, so one that was still alive would change the
    // scale noticeably before the comparison.
    const Vector3 frozen = target->get_transform()->get_localScale();
    harness.StepFrames(4);
    ExpectNear(target->get_transform()->get_localScale(), frozen, "no further change");
}

TEST_F(TweenActions, EachEntryDrawsTheNextIdAndOnlyTheOwnTweensCompletionFinishesAnAction)
{
    GameObjectRef target = Object("Target");
    // The two tweens have to be of different kinds. Leaving "Act" in the first machine stops the
    // scale tweens on the shared target, and a second scale tween would be stopped with them.
    Ref<GlidraScaleTo> quick = Fresh<GlidraScaleTo>(target);
    quick->vectorScale = FsmVector3::FromVector3(2, 2, 2);
    quick->time = FsmFloat::FromFloat(0.5f);
    Ref<GlidraMoveTo> slow = Fresh<GlidraMoveTo>(target);
    slow->vectorPosition = FsmVector3::FromVector3(0, 5, 0);
    slow->time = FsmFloat::FromFloat(2.0f);
    Ref<FsmInstance> first = Run(quick, "First");
    Ref<FsmInstance> second = Run(slow, "Second");
    EXPECT_EQ(slow->GetTweenId(), quick->GetTweenId() + 1);
    // The counter holds the id handed out last, so it is raised before it is used. Consecutive
    // entries therefore get consecutive ids.
    EXPECT_EQ(GlidraTweenAction::nextTweenId, slow->GetTweenId());
    EXPECT_EQ(RelaysOn(target), 2) << "a relay of its own each";
    // After one second the half-second tween has completed and its message has reached both relays
    // on the target. A relay compares the id it receives with its own, so the second machine goes
    // on until its two seconds are over.
    harness.StepFrames(4);
    EXPECT_EQ(StateOf(first.Get()), "Done");
    EXPECT_EQ(StateOf(second.Get()), "Act") << "the other relay ignored the message";
    harness.StepFrames(6);
    EXPECT_EQ(StateOf(second.Get()), "Done");

    // An entry without a target draws no id and adds no relay.
    const int32_t drawn = GlidraTweenAction::nextTweenId;
    Ref<GlidraMoveTo> nowhere = Fresh<GlidraMoveTo>(nullptr);
    // Without a target no tween exists that could complete, so nothing finishes the action and the
    // machine waits in "Act". An id of -1 shows that none was drawn.
    nowhere->gameObject = ObjectSelector(nullptr);
    Ref<FsmInstance> idle = Run(nowhere, "Idle");
    harness.StepFrames(8);
    EXPECT_EQ(GlidraTweenAction::nextTweenId, drawn);
    EXPECT_EQ(nowhere->GetTweenId(), -1);
    EXPECT_EQ(StateOf(idle.Get()), "Act") << "stays active until the state is left";
}

TEST_F(TweenActions, ALoopingTweenFinishesItsActionUnlessLoopDontFinishHoldsIt)
{
    struct Case
    {
        const char* what;
        GlidraKit::GlidraLoopType loop;
        Ref<FsmBool> loopDontFinish;
        bool finishes;
    };
    // loopDontFinish matters only together with a loop: a plain tween finishes its action even
    // when the flag is set. A None value counts as false, so the ping-pong case finishes too.
    const Case cases[] = {
        {"no loop, held", GlidraKit::GlidraLoopType::None, FsmBool::FromBool(true), true},
        {"loop, held", GlidraKit::GlidraLoopType::Loop, FsmBool::FromBool(true), false},
        {"loop, not held", GlidraKit::GlidraLoopType::Loop, FsmBool::FromBool(false), true},
        {"ping-pong, None", GlidraKit::GlidraLoopType::PingPong, NoneVariable<FsmBool>(), true},
    };
    int host = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        GameObjectRef target = Object("Target");
        Ref<GlidraMoveBy> move = Fresh<GlidraMoveBy>(target);
        move->vector = FsmVector3::FromVector3(1, 0, 0);
        move->time = FsmFloat::FromFloat(0.5f);
        move->loopType = c.loop;
        move->loopDontFinish = c.loopDontFinish;
        Ref<FsmInstance> machine = Run(move, "Host" + std::to_string(host++));
        EXPECT_EQ(move->GetRelay()->looping, c.loop != GlidraKit::GlidraLoopType::None);
        // Two seconds cover several passes of the half-second tween, so a held action had more
        // than one chance to finish.
        harness.StepFrames(8);
        EXPECT_EQ(StateOf(machine.Get()), c.finishes ? "Done" : "Act");
        // The finished cases are already in "Done", which has no transition for this event; the
        // held one leaves "Act" here. Either way leaving has to end a tween that would otherwise
        // go on looping.
        machine->RaiseEvent(Event("LEAVE"));
        harness.StepFrame();
        EXPECT_TRUE(TweensOn(target).empty());
    }
}

TEST_F(TweenActions, LeavingStopsEveryTweenOfTheKindOnTheTargetUnlessStopOnExitIsOff)
{
    struct Case
    {
        const char* what;
        Ref<FsmBool> stopOnExit;
        size_t tweensLeft;
    };
    // Three tweens are on the target: this machine's move, the other machine's move and a scale.
    // Stopping the move kind takes the first two, including the one that belongs to the other
    // machine, and leaves 1. With the stop switched off all 3 stay. A None stopOnExit counts as
    // on.
    const Case cases[] = {
        {"stop on exit", FsmBool::FromBool(true), 1},
        {"None stops too", NoneVariable<FsmBool>(), 1},
        {"kept", FsmBool::FromBool(false), 3},
    };
    int host = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        GameObjectRef target = Object("Target");
        Ref<GlidraMoveTo> move = Fresh<GlidraMoveTo>(target);
        move->vectorPosition = FsmVector3::FromVector3(9, 0, 0);
        // Five seconds, far beyond the frames stepped here, so a tween that is gone was stopped
        // and did not just complete.
        move->time = FsmFloat::FromFloat(5.0f);
        move->stopOnExit = c.stopOnExit;
        Ref<FsmInstance> machine = Run(move, "Host" + std::to_string(host++));
        // Another machine's move and a scale of the library's own.
        Ref<GlidraMoveAdd> other = Fresh<GlidraMoveAdd>(target);
        other->vector = FsmVector3::FromVector3(0, 1, 0);
        other->time = FsmFloat::FromFloat(5.0f);
        Run(other, "Other" + std::to_string(host));
        GlidraKit::Glidra::ScaleTo(target, GlidraKit::Glidra::MakeArgs({Keys::kScale, scripting::Box(Vector3(2, 2, 2)), Keys::kDuration, 5.0f}));
        harness.StepFrame();
        ASSERT_EQ(TweensOn(target).size(), 3u);
        machine->RaiseEvent(Event("LEAVE"));
        harness.StepFrame();
        EXPECT_EQ(TweensOn(target).size(), c.tweensLeft);
        // Both actions put a relay on the target; the scale started through the library has none.
        // Leaving removes the relay of the machine that left, even when its tween is kept.
        EXPECT_EQ(RelaysOn(target), 1) << "its own relay goes in every case";
        GlidraKit::Glidra::Stop();
    }
}

TEST_F(TweenActions, TheTableCarriesTheCommonEntriesWithSpeedInPlaceOfDuration)
{
    struct Case
    {
        const char* what;
        Ref<FsmFloat> time;
        Ref<FsmFloat> speed;
        bool hasDuration;
        float value;
    };
    // Speed and duration exclude each other in the table. A set speed wins although time is set
    // too, and with both None the duration is 1 second.
    const Case cases[] = {
        {"time", FsmFloat::FromFloat(5.0f), NoneVariable<FsmFloat>(), true, 5.0f},
        {"speed over time", FsmFloat::FromFloat(5.0f), FsmFloat::FromFloat(2.0f), false, 2.0f},
        {"both None", NoneVariable<FsmFloat>(), NoneVariable<FsmFloat>(), true, 1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        GameObjectRef target = Object("Target");
        Ref<GlidraMoveTo> move = Fresh<GlidraMoveTo>(target);
        move->time = c.time;
        move->speed = c.speed;
        move->delay = NoneVariable<FsmFloat>();
        move->realTime = FsmBool::FromBool(true);
        move->id = FsmString::FromString("glide");
        move->easeType = GlidraKit::GlidraEaseType::QuadIn;
        Run(move);
        const Ref<GlidraArgs> table = TableOn(target);
        ASSERT_TRUE(table);
        EXPECT_EQ(table->ContainsKey(Keys::kDuration), c.hasDuration);
        EXPECT_EQ(table->ContainsKey(Keys::kSpeed), !c.hasDuration);
        EXPECT_FLOAT_EQ(table->Get(c.hasDuration ? Keys::kDuration : Keys::kSpeed).ToDouble(), c.value);
        EXPECT_FLOAT_EQ(table->Get(Keys::kDelay).ToDouble(), 0.0) << "None delay";
        // Enumerations go into the table as numbers: QuadIn and the default of no loop both read
        // back as 0.
        EXPECT_EQ(table->Get(Keys::kEaseType).ToInt64(), 0);
        EXPECT_EQ(table->Get(Keys::kLoopType).ToInt64(), 0);
        EXPECT_EQ(table->Get(Keys::kOnComplete).ToString(), "OnTweenCompleted");
        EXPECT_EQ(table->Get(Keys::kOnStart).ToString(), "OnTweenStarted");
        // Completion and start messages carry the tween id as their parameter. Relays compare it
        // with their own id, and that is how two actions on one object stay apart.
        EXPECT_EQ(table->Get(Keys::kOnCompleteParam).ToInt64(), move->GetTweenId());
        EXPECT_EQ(table->Get(Keys::kOnStartParam).ToInt64(), move->GetTweenId());
        EXPECT_TRUE(table->Get(Keys::kIgnoreTimeScale).GetBoolean());
        EXPECT_EQ(table->Get(Keys::kName).ToString(), "glide");
        GlidraKit::Glidra::Stop();
    }
}

TEST_F(TweenActions, ARealTimeTweenRunsWhileTheGameIsPausedAndAScaledOneWaits)
{
    GameObjectRef real = Object("Real");
    GameObjectRef scaled = Object("Scaled");
    Ref<GlidraMoveTo> realMove = Fresh<GlidraMoveTo>(real);
    realMove->vectorPosition = FsmVector3::FromVector3(2, 0, 0);
    realMove->realTime = FsmBool::FromBool(true);
    Ref<GlidraMoveTo> scaledMove = Fresh<GlidraMoveTo>(scaled);
    scaledMove->vectorPosition = FsmVector3::FromVector3(2, 0, 0);
    Ref<FsmInstance> realMachine = Run(realMove, "RealHost");
    Ref<FsmInstance> scaledMachine = Run(scaledMove, "ScaledHost");
    // Time is halted after both machines have entered, so both tweens exist. Six frames still last
    // 1.5 seconds of real time, enough for the one that ignores the time scale, while the other
    // gets no time at all.
    harness.SetTimeScale(0.0f);
    harness.StepFrames(6);
    EXPECT_EQ(StateOf(realMachine.Get()), "Done");
    EXPECT_NEAR(real->get_transform()->get_position().x, 2.0f, 1e-4f);
    EXPECT_EQ(StateOf(scaledMachine.Get()), "Act");
    EXPECT_NEAR(scaled->get_transform()->get_position().x, 0.0f, 1e-4f);
    harness.SetTimeScale(1.0f);
}

// --- move ---

TEST_F(TweenActions, MoveToAndFromComputeTheirPointFromTheObjectTheVectorAndTheSpace)
{
    GameObjectRef parent = Object("Parent", Vector3(10, 0, 0));
    GameObjectRef marker = Object("Marker", Vector3(10, 0, 0));
    GameObjectRef gone = Object("Gone", Vector3(50, 0, 0));
    struct Case
    {
        const char* what;
        Ref<FsmGameObject> transformPosition;
        QuarnEngine::Space space;
        bool parented;
        Vector3 expected;
    };
    // The object gives a base point and the vector an offset. In self space under a parent the
    // marker's world (10, 0, 0) becomes (0, 0, 0) in the parent's space, and the offset makes it
    // (1, 2, 3). Without a parent there is nothing to convert and it stays (11, 2, 3), the same as
    // in world space.
    const Case cases[] = {
        {"vector alone", NoneVariable<FsmGameObject>(), QuarnEngine::Space::World, false, Vector3(1, 2, 3)},
        {"world plus offset", FsmGameObject::FromGameObject(marker), QuarnEngine::Space::World, false, Vector3(11, 2, 3)},
        {"self under a parent", FsmGameObject::FromGameObject(marker), QuarnEngine::Space::Self, true, Vector3(1, 2, 3)},
        {"self without a parent", FsmGameObject::FromGameObject(marker), QuarnEngine::Space::Self, false, Vector3(11, 2, 3)},
        {"an object that is gone", FsmGameObject::FromGameObject(gone), QuarnEngine::Space::World, false, Vector3(1, 2, 3)},
    };
    // Destroyed after the cases are built, so the variable holds a reference to a destroyed object
    // and not an empty one. Such an object must count as absent, which leaves the vector alone.
    QuarnEngine::Object::DestroyImmediate(Ref<QuarnEngine::Object>(gone));
    int host = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        for (bool from : {false, true})
        {
            GameObjectRef target = Object("Target");
            if (c.parented)
                target->get_transform()->SetParent(parent->get_transform(), false);
            // Held by the base type so that one set of checks serves both directions. The position
            // entry is expected to be the same for both.
            Ref<GlidraTweenAction> action;
            if (from)
            {
                Ref<GlidraMoveFrom> move = Fresh<GlidraMoveFrom>(target);
                move->transformPosition = c.transformPosition;
                move->vectorPosition = FsmVector3::FromVector3(1, 2, 3);
                move->space = c.space;
                action = move;
            }
            else
            {
                Ref<GlidraMoveTo> move = Fresh<GlidraMoveTo>(target);
                move->transformPosition = c.transformPosition;
                move->vectorPosition = FsmVector3::FromVector3(1, 2, 3);
                move->space = c.space;
                action = move;
            }
            Run(action, "Host" + std::to_string(host++));
            const Ref<GlidraArgs> table = TableOn(target);
            ASSERT_TRUE(table);
            ExpectNear(VectorEntry(table, Keys::kPosition), c.expected, from ? "from" : "to");
            EXPECT_EQ(table->Get(Keys::kLocal).GetBoolean(), c.space == QuarnEngine::Space::Self);
            EXPECT_EQ(table->Get(Keys::kOrientToPath).GetBoolean(), true) << "their default";
            EXPECT_FALSE(table->ContainsKey(Keys::kLookTarget));
            GlidraKit::Glidra::Stop();
        }
    }
}

TEST_F(TweenActions, TheMoveActionsPutTheirEntriesInTheirOwnOrder)
{
    // The lists below are compared in order, so adding an entry to an action or moving one changes
    // the result. The actions differ near the end: the add action writes space before name, the
    // from action local before name, and the to action name before local.
    GameObjectRef target = Object("Target");
    Ref<GlidraMoveAdd> add = Fresh<GlidraMoveAdd>(target);
    add->vector = FsmVector3::FromVector3(0, 1, 0);
    add->axis = GlidraKit::GlidraAxisRestriction::XZ;
    Run(add, "Add");
    EXPECT_EQ(KeysOf(TableOn(target)), (std::vector<std::string>{"amount", "duration", "delay", "easeType", "loopType", "onComplete",
                                                                  "onCompleteParam", "onStart", "onStartParam", "ignoreTimeScale", "space",
                                                                  "name", "axis", "orientToPath"}));
    EXPECT_EQ(TableOn(target)->Get(Keys::kAxis).ToString(), "xz");
    EXPECT_FALSE(TableOn(target)->Get(Keys::kOrientToPath).GetBoolean()) << "add and by do not orient by default";
    GlidraKit::Glidra::Stop();

    Ref<GlidraMoveFrom> from = Fresh<GlidraMoveFrom>(target);
    Run(from, "From");
    EXPECT_EQ(KeysOf(TableOn(target)), (std::vector<std::string>{"position", "duration", "delay", "easeType", "loopType", "onComplete",
                                                                  "onCompleteParam", "onStart", "onStartParam", "ignoreTimeScale", "local",
                                                                  "name", "axis", "orientToPath"}));
    EXPECT_EQ(TableOn(target)->Get(Keys::kAxis).ToString(), "") << "no restriction: the empty text";
    GlidraKit::Glidra::Stop();

    Ref<GlidraMoveTo> to = Fresh<GlidraMoveTo>(target);
    Run(to, "To");
    EXPECT_EQ(KeysOf(TableOn(target)), (std::vector<std::string>{"position", "duration", "delay", "easeType", "loopType", "onComplete",
                                                                  "onCompleteParam", "onStart", "onStartParam", "ignoreTimeScale", "name",
                                                                  "local", "axis", "orientToPath"}));
    GlidraKit::Glidra::Stop();
}

TEST_F(TweenActions, TheLookAtEntriesFollowWhichLookFieldsAreSet)
{
    GameObjectRef looked = Object("Looked", Vector3(0, 0, 7));
    struct Case
    {
        const char* what;
        Ref<FsmGameObject> lookAtObject;
        Ref<FsmVector3> lookAtVector;
        bool hasTarget;
        Vector3 target;
    };
    // A vector is a point of its own without an object and an offset with one: (0, 0, 7) plus (1,
    // 0, 0) is (1, 0, 7).
    const Case cases[] = {
        {"neither: no target and no time", NoneVariable<FsmGameObject>(), NoneVariable<FsmVector3>(), false, Vector3()},
        {"a vector alone is absolute", NoneVariable<FsmGameObject>(), FsmVector3::FromVector3(1, 2, 3), true, Vector3(1, 2, 3)},
        {"an object alone", FsmGameObject::FromGameObject(looked), NoneVariable<FsmVector3>(), true, Vector3(0, 0, 7)},
        {"an object plus an offset", FsmGameObject::FromGameObject(looked), FsmVector3::FromVector3(1, 0, 0), true, Vector3(1, 0, 7)},
    };
    int host = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        GameObjectRef target = Object("Target");
        Ref<GlidraMoveBy> move = Fresh<GlidraMoveBy>(target);
        move->lookAtObject = c.lookAtObject;
        move->lookAtVector = c.lookAtVector;
        // Set in each case, including the one without a target. A look time has no use without
        // something to look at, so the table must then omit both entries.
        move->lookTime = FsmFloat::FromFloat(0.75f);
        Run(move, "Host" + std::to_string(host++));
        const Ref<GlidraArgs> table = TableOn(target);
        EXPECT_EQ(table->ContainsKey(Keys::kLookTarget), c.hasTarget);
        EXPECT_EQ(table->ContainsKey(Keys::kLookTime), c.hasTarget);
        if (c.hasTarget)
        {
            ExpectNear(VectorEntry(table, Keys::kLookTarget), c.target, "look target");
            EXPECT_FLOAT_EQ(table->Get(Keys::kLookTime).ToDouble(), 0.75);
        }
        GlidraKit::Glidra::Stop();
    }
}

TEST_F(TweenActions, MoveToBuildsItsPathFromTwoNodesOnAndRunsAlongIt)
{
    GameObjectRef parent = Object("Parent", Vector3(0, 10, 0));
    GameObjectRef first = Object("First", Vector3(1, 0, 0));
    GameObjectRef third = Object("Third", Vector3(3, 0, 0));
    // True keeps the world position (3, 0, 0), which under the parent at y 10 makes the local
    // position (3, -10, 0). The world and local cases can therefore be told apart by this node.
    third->get_transform()->SetParent(parent->get_transform(), true);
    // The two arrays run in parallel: slot j pairs an optional object with an optional offset. The
    // first node has just an object, the second just a vector, the third both, so its world point
    // is (3, 0, 0) + (0, 1, 0) = (3, 1, 0).
    const auto makeMove = [&](const GameObjectRef& target, int nodes) {
        Ref<GlidraMoveTo> move = Fresh<GlidraMoveTo>(target);
        move->vectorPosition = FsmVector3::FromVector3(3, 0, 0);
        move->transforms = scripting::Array<Ref<FsmGameObject>>::New(nodes);
        move->vectors = scripting::Array<Ref<FsmVector3>>::New(nodes);
        const Ref<FsmGameObject> objects[] = {FsmGameObject::FromGameObject(first), NoneVariable<FsmGameObject>(),
                                              FsmGameObject::FromGameObject(third)};
        const Ref<FsmVector3> offsets[] = {NoneVariable<FsmVector3>(), FsmVector3::FromVector3(2, 5, 0), FsmVector3::FromVector3(0, 1, 0)};
        for (int j = 0; j < nodes; ++j)
        {
            (*move->transforms)[j] = objects[j];
            (*move->vectors)[j] = offsets[j];
        }
        return move;
    };
    struct Case
    {
        const char* what;
        int nodes;
        bool reverse;
        QuarnEngine::Space space;
        std::vector<Vector3> path;
    };
    // A single node makes no path, and the tween then goes straight to vectorPosition. With three
    // nodes the path decides the end: forward it stops at (3, 1, 0) and reversed at (1, 0, 0), not
    // at vectorPosition (3, 0, 0). In self space the third node is its local (3, -10, 0) plus (0,
    // 1, 0), hence (3, -9, 0).
    const Case cases[] = {
        {"one node: no path", 1, false, QuarnEngine::Space::World, {}},
        {"forward", 3, false, QuarnEngine::Space::World, {Vector3(1, 0, 0), Vector3(2, 5, 0), Vector3(3, 1, 0)}},
        {"reversed: the first node last", 3, true, QuarnEngine::Space::World, {Vector3(3, 1, 0), Vector3(2, 5, 0), Vector3(1, 0, 0)}},
        {"reversed in local space: node positions of their own", 3, true, QuarnEngine::Space::Self,
         {Vector3(3, -9, 0), Vector3(2, 5, 0), Vector3(1, 0, 0)}},
    };
    int host = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        GameObjectRef target = Object("Target");
        Ref<GlidraMoveTo> move = makeMove(target, c.nodes);
        move->reverse = FsmBool::FromBool(c.reverse);
        move->space = c.space;
        Ref<FsmInstance> machine = Run(move, "Host" + std::to_string(host++));
        const Ref<GlidraArgs> table = TableOn(target);
        EXPECT_EQ(table->ContainsKey(Keys::kPath), !c.path.empty());
        if (c.path.empty())
        {
            EXPECT_FALSE(table->ContainsKey(Keys::kMoveToPath));
            ASSERT_TRUE(move->GetPathPoints()) << "the defaults give an empty path";
            EXPECT_EQ(move->GetPathPoints()->Count(), 0);
        }
        else
        {
            ASSERT_EQ(move->GetPathPoints()->Count(), static_cast<int32_t>(c.path.size()));
            for (size_t i = 0; i < c.path.size(); ++i)
                ExpectNear((*move->GetPathPoints())[static_cast<int32_t>(i)], c.path[i], "point " + std::to_string(i));
            EXPECT_TRUE(table->Get(Keys::kMoveToPath).GetBoolean());
            EXPECT_FLOAT_EQ(table->Get(Keys::kLookAhead).ToDouble(), 1.0) << "None look-ahead";
        }
        // Done just in the case that is not run to its end; the world cases go on to step the
        // machine and still need the action's fields.
        if (!c.path.empty() && c.space == QuarnEngine::Space::Self)
        {
            move->RestoreDefaults();
            EXPECT_EQ(move->GetPathPoints()->Count(), 0) << "restoring the defaults empties the path";
        }
        if (c.space == QuarnEngine::Space::World)
        {
            harness.StepFrames(6);
            EXPECT_EQ(StateOf(machine.Get()), "Done");
            ExpectNear(target->get_transform()->get_position(), c.path.empty() ? Vector3(3, 0, 0) : c.path.back(), "at the end");
        }
        GlidraKit::Glidra::Stop();
    }
}

// --- look and rotate ---

TEST_F(TweenActions, LookAndRotateActionsComputeTheirTargetAndShareTheRotateKind)
{
    GameObjectRef marker = Object("Marker", Vector3(0, 0, 5));
    marker->get_transform()->set_eulerAngles(Vector3(0, 90, 0));
    struct Case
    {
        const char* what;
        Ref<GlidraTweenAction> action;
        const char* key;
        Vector3 expected;
    };
    const auto lookTo = [&](Ref<FsmGameObject> object, Ref<FsmVector3> vector) {
        // Fresh without a target selects the owner, so these actions can be built before they have
        // a host. The table is found later through GetOwnerObject, once Run has given the action a
        // machine.
        Ref<GlidraLookTo> look = Fresh<GlidraLookTo>(nullptr);
        look->transformTarget = object;
        look->vectorTarget = vector;
        return Ref<GlidraTweenAction>(look);
    };
    Ref<GlidraRotateTo> rotateTo = Fresh<GlidraRotateTo>(nullptr);
    rotateTo->transformRotation = FsmGameObject::FromGameObject(marker);
    rotateTo->vectorRotation = FsmVector3::FromVector3(0, 45, 0);
    Ref<GlidraRotateFrom> rotateFrom = Fresh<GlidraRotateFrom>(nullptr);
    rotateFrom->vectorRotation = FsmVector3::FromVector3(0, 30, 0);
    Ref<GlidraLookFrom> lookFrom = Fresh<GlidraLookFrom>(nullptr);
    lookFrom->vectorTarget = FsmVector3::FromVector3(4, 0, 0);
    // An offset is added to what the object gives: the marker's position (0, 0, 5) plus (0, 1, 0),
    // or its world angle of 90 about y plus 45, which makes 135. With both fields None the target
    // is the zero vector, not a missing entry.
    const Case cases[] = {
        {"look at an object plus an offset", lookTo(FsmGameObject::FromGameObject(marker), FsmVector3::FromVector3(0, 1, 0)), Keys::kLookTarget,
         Vector3(0, 1, 5)},
        {"look with both None", lookTo(NoneVariable<FsmGameObject>(), NoneVariable<FsmVector3>()), Keys::kLookTarget, Vector3(0, 0, 0)},
        {"look from", lookFrom, Keys::kLookTarget, Vector3(4, 0, 0)},
        {"rotate to an object's world angles plus an offset", rotateTo, Keys::kRotation, Vector3(0, 135, 0)},
        {"rotate from", rotateFrom, Keys::kRotation, Vector3(0, 30, 0)},
    };
    int host = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Run(c.action, "Host" + std::to_string(host++));
        // The owner is the host: the tween runs on it.
        const Ref<GlidraArgs> table = TableOn(c.action->GetOwnerObject());
        ASSERT_TRUE(table);
        ExpectNear(VectorEntry(table, c.key), c.expected, c.key);
        // Looking and rotating report the same kind, and stopping works by kind, so leaving a look
        // action also ends rotations on that object.
        EXPECT_EQ(c.action->GetKindText(), "rotate");
        if (table->ContainsKey(Keys::kLocal))
        {
            EXPECT_FALSE(table->Get(Keys::kLocal).GetBoolean()) << "world space";
        }
        if (table->ContainsKey(Keys::kAxis))
        {
            EXPECT_EQ(table->Get(Keys::kAxis).ToString(), "");
        }
        EXPECT_EQ(table->get_Count(), 12) << "twelve pairs";
        GlidraKit::Glidra::Stop();
    }
}

TEST_F(TweenActions, RotateAddWithoutAVectorStillRunsAndCompletesAndRotateByTurnsWholeTurns)
{
    GameObjectRef target = Object("Target");
    // The vector stays None, which counts as no turn. The tween still has to run its second,
    // because the action finishes through the completion message and would otherwise hang in its
    // state.
    Ref<GlidraRotateAdd> add = Fresh<GlidraRotateAdd>(target);
    Ref<FsmInstance> machine = Run(add, "Add");
    ExpectNear(VectorEntry(TableOn(target), Keys::kAmount), Vector3(), "a None vector");
    harness.StepFrames(6);
    EXPECT_EQ(StateOf(machine.Get()), "Done");

    Ref<GlidraRotateBy> by = Fresh<GlidraRotateBy>(target);
    by->vector = FsmVector3::FromVector3(0, 0.25f, 0);
    // RotateBy counts in whole turns, so 0.25 about y is 90 degrees. The add before it turned by
    // nothing, so the angle starts from 0.
    Ref<FsmInstance> turning = Run(by, "By");
    harness.StepFrames(6);
    EXPECT_EQ(StateOf(turning.Get()), "Done");
    EXPECT_NEAR(target->get_transform()->get_eulerAngles().y, 90.0f, 1e-2f);

    // Leaving a look stops a rotate tween on the object: one kind.
    Ref<GlidraLookTo> look = Fresh<GlidraLookTo>(target);
    look->vectorTarget = FsmVector3::FromVector3(0, 0, 9);
    Ref<FsmInstance> looking = Run(look, "Look");
    // Started through the library, so no action owns it. Neither this tween nor the look has run
    // its time when LEAVE is raised, so an empty list means that both were stopped.
    GlidraKit::Glidra::RotateAdd(target, GlidraKit::Glidra::MakeArgs({Keys::kAmount, scripting::Box(Vector3(0, 10, 0)), Keys::kDuration, 5.0f}));
    harness.StepFrame();
    looking->RaiseEvent(Event("LEAVE"));
    harness.StepFrame();
    EXPECT_TRUE(TweensOn(target).empty());
}

// --- scale ---

TEST_F(TweenActions, ScaleActionsComputeTheirScaleAndTakeSpeedInPlaceOfTime)
{
    GameObjectRef source = Object("Source");
    source->get_transform()->set_localScale(Vector3(2, 2, 2));
    struct Case
    {
        const char* what;
        Ref<FsmGameObject> transformScale;
        Ref<FsmVector3> vectorScale;
        Vector3 expected;
    };
    // With both None the action scales to zero and does not leave the size alone. The source's (2,
    // 2, 2) plus the offset (1, 0, 0) gives (3, 2, 2).
    const Case cases[] = {
        {"both None", NoneVariable<FsmGameObject>(), NoneVariable<FsmVector3>(), Vector3(0, 0, 0)},
        {"an object's scale plus an offset", FsmGameObject::FromGameObject(source), FsmVector3::FromVector3(1, 0, 0), Vector3(3, 2, 2)},
    };
    int host = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        GameObjectRef target = Object("Target");
        Ref<GlidraScaleTo> scale = Fresh<GlidraScaleTo>(target);
        scale->transformScale = c.transformScale;
        scale->vectorScale = c.vectorScale;
        Ref<FsmInstance> machine = Run(scale, "Host" + std::to_string(host++));
        ExpectNear(VectorEntry(TableOn(target), Keys::kScale), c.expected, "scale entry");
        // One scale entry and the ten shared ones: duration, delay, ease type, loop type, four for
        // the messages, the time scale flag and the name.
        EXPECT_EQ(TableOn(target)->get_Count(), 11);
        harness.StepFrames(6);
        EXPECT_EQ(StateOf(machine.Get()), "Done");
        ExpectNear(target->get_transform()->get_localScale(), c.expected, "reached");
    }
    GameObjectRef target = Object("Target");
    Ref<GlidraScaleBy> by = Fresh<GlidraScaleBy>(target);
    by->vector = FsmVector3::FromVector3(2, 2, 2);
    by->speed = FsmFloat::FromFloat(0.5f);
    Run(by, "By");
    EXPECT_TRUE(TableOn(target)->ContainsKey(Keys::kSpeed));
    EXPECT_FALSE(TableOn(target)->ContainsKey(Keys::kDuration));
    EXPECT_EQ(by->GetKindText(), "scale");
}

// --- punch and shake ---

TEST_F(TweenActions, PunchesAndShakesCarryTheirEntriesAndLeavingStopsOnlyTheirKind)
{
    struct Case
    {
        const char* what;
        Ref<GlidraTweenAction> action;
        const char* kind;
        int32_t count;
        bool space;
        bool axis;
    };
    const auto make = [](auto action) { return Ref<GlidraTweenAction>(action); };
    // The count follows from the flags: ten entries in the scale actions, one more for space and
    // another for the axis. It is ten and not the eleven of a scale tween, because there is no
    // ease type.
    const Case cases[] = {
        {"punch position", make(Fresh<GlidraPunchPosition>(nullptr)), "punch", 12, true, true},
        {"punch rotation", make(Fresh<GlidraPunchRotation>(nullptr)), "punch", 11, true, false},
        {"punch scale", make(Fresh<GlidraPunchScale>(nullptr)), "punch", 10, false, false},
        {"shake position", make(Fresh<GlidraShakePosition>(nullptr)), "shake", 12, true, true},
        {"shake rotation", make(Fresh<GlidraShakeRotation>(nullptr)), "shake", 11, true, false},
        {"shake scale", make(Fresh<GlidraShakeScale>(nullptr)), "shake", 10, false, false},
    };
    int host = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Run(c.action, "Host" + std::to_string(host++));
        // The owner is the host: the table is on it.
        const GameObjectRef owner = c.action->GetOwnerObject();
        const Ref<GlidraArgs> table = TableOn(owner);
        ASSERT_TRUE(table);
        EXPECT_EQ(c.action->GetKindText(), c.kind);
        EXPECT_EQ(table->get_Count(), c.count);
        EXPECT_EQ(table->ContainsKey(Keys::kSpace), c.space);
        EXPECT_EQ(table->ContainsKey(Keys::kAxis), c.axis);
        EXPECT_FALSE(table->ContainsKey(Keys::kEaseType));
        EXPECT_FALSE(table->ContainsKey(Keys::kSpeed));
        ExpectNear(VectorEntry(table, Keys::kAmount), Vector3(), "a None vector");
        harness.StepFrames(6);
        EXPECT_EQ(StateOf(c.action->GetInstance()), "Done") << "completes over its time";
    }

    GameObjectRef target = Object("Target");
    Ref<GlidraPunchPosition> punch = Fresh<GlidraPunchPosition>(target);
    punch->vector = FsmVector3::FromVector3(1, 0, 0);
    punch->time = FsmFloat::FromFloat(5.0f);
    Ref<FsmInstance> machine = Run(punch, "Punch");
    // Stopping the punch kind has to take this scale punch along with the position punch of the
    // action, although the action did not start it. The shake is of another kind and is the one
    // tween left.
    GlidraKit::Glidra::PunchScale(target, GlidraKit::Glidra::MakeArgs({Keys::kAmount, scripting::Box(Vector3(1, 1, 1)), Keys::kDuration, 5.0f}));
    GlidraKit::Glidra::ShakeRotation(target, GlidraKit::Glidra::MakeArgs({Keys::kAmount, scripting::Box(Vector3(0, 9, 0)), Keys::kDuration, 5.0f}));
    harness.StepFrame();
    machine->RaiseEvent(Event("LEAVE"));
    harness.StepFrame();
    const std::vector<GlidraTween*> left = TweensOn(target);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_STREQ(left[0]->GetKind(), "shake");
}

// --- the per-frame follow actions ---

TEST_F(TweenActions, MoveUpdateFollowsAMovingObjectAndNeverFinishes)
{
    GameObjectRef leader = Object("Leader", Vector3(8, 0, 0));
    GameObjectRef target = Object("Target");
    Ref<GlidraMoveUpdate> follow = Fresh<GlidraMoveUpdate>(target);
    follow->transformPosition = FsmGameObject::FromGameObject(leader);
    follow->time = FsmFloat::FromFloat(0.5f);
    Ref<FsmInstance> machine = Run(follow);
    // The table holds the leader's transform and not a copied position, so a later step can read
    // where the leader is by then.
    EXPECT_EQ(follow->GetArgs()->Get(Keys::kPosition).GetObject(), leader->get_transform().Get()) << "the transform itself";
    EXPECT_GT(target->get_transform()->get_position().x, 0.0f) << "the first step on entering";
    // Sixteen frames are four seconds, eight times the follow time, so the remaining gap is below
    // the tolerance of 0.001. The leader then moves and is caught up with again, which shows that
    // arriving does not end the action.
    harness.StepFrames(16);
    ExpectNear(target->get_transform()->get_position(), Vector3(8, 0, 0), "caught up");
    leader->get_transform()->set_position(Vector3(-4, 0, 0));
    harness.StepFrames(16);
    ExpectNear(target->get_transform()->get_position(), Vector3(-4, 0, 0), "followed");
    EXPECT_EQ(StateOf(machine.Get()), "Act");
    EXPECT_TRUE(TweensOn(target).empty()) << "starts no tween";
}

TEST_F(TweenActions, MoveUpdateInLocalSpaceConvertsOnEnteringAndReadsTheLocalPositionAfter)
{
    GameObjectRef ownParent = Object("OwnParent", Vector3(10, 0, 0));
    GameObjectRef otherParent = Object("OtherParent", Vector3(0, 20, 0));
    GameObjectRef leader = Object("Leader");
    leader->get_transform()->SetParent(otherParent->get_transform(), false);
    // The leader is at world (1, 20, 0). Seen from the target's parent at (10, 0, 0) that is (-9,
    // 20, 0), and the offset makes it (-9, 20, 1). From the first frame on, the leader's own local
    // (1, 0, 0) is used without conversion, which gives (1, 0, 1).
    leader->get_transform()->set_localPosition(Vector3(1, 0, 0));
    GameObjectRef target = Object("Target");
    target->get_transform()->SetParent(ownParent->get_transform(), false);
    Ref<GlidraMoveUpdate> follow = Fresh<GlidraMoveUpdate>(target);
    follow->transformPosition = FsmGameObject::FromGameObject(leader);
    follow->vectorPosition = FsmVector3::FromVector3(0, 0, 1);
    follow->space = QuarnEngine::Space::Self;
    Run(follow);
    ExpectNear(VectorEntry(follow->GetArgs(), Keys::kPosition), Vector3(-9, 20, 1), "the leader's world place seen from the own parent");
    EXPECT_TRUE(follow->GetArgs()->Get(Keys::kLocal).GetBoolean());
    harness.StepFrame();
    ExpectNear(VectorEntry(follow->GetArgs(), Keys::kPosition), Vector3(1, 0, 1), "its local position from the first frame on");
}

TEST_F(TweenActions, TheFollowActionsTakeTheirTargetsAndFinishAtOnceWithoutAnObject)
{
    GameObjectRef target = Object("Target");
    // The start scale of 3 makes the fall to zero visible; None for both fields means zero here
    // and not the current scale.
    target->get_transform()->set_localScale(Vector3(3, 3, 3));
    Ref<GlidraScaleUpdate> scale = Fresh<GlidraScaleUpdate>(target);
    scale->time = FsmFloat::FromFloat(0.25f);
    Ref<FsmInstance> machine = Run(scale, "Scale");
    harness.StepFrames(3);
    ExpectNear(target->get_transform()->get_localScale(), Vector3(), "both None: scale zero");
    EXPECT_EQ(StateOf(machine.Get()), "Act");

    GameObjectRef source = Object("Source");
    source->get_transform()->set_eulerAngles(Vector3(0, 60, 0));
    GameObjectRef turned = Object("Turned");
    Ref<GlidraRotateUpdate> rotate = Fresh<GlidraRotateUpdate>(turned);
    rotate->transformRotation = FsmGameObject::FromGameObject(source);
    // Added to the source's angle: 60 + 10 = 70 degrees about y.
    rotate->vectorRotation = FsmVector3::FromVector3(0, 10, 0);
    rotate->time = FsmFloat::FromFloat(0.25f);
    Run(rotate, "Rotate");
    harness.StepFrames(3);
    EXPECT_NEAR(turned->get_transform()->get_eulerAngles().y, 70.0f, 1e-2f);

    GameObjectRef looker = Object("Looker");
    Ref<GlidraLookUpdate> look = Fresh<GlidraLookUpdate>(looker);
    look->vectorTarget = FsmVector3::FromVector3(5, 0, 0);
    look->time = FsmFloat::FromFloat(0.25f);
    look->axis = GlidraKit::GlidraAxisRestriction::Y;
    Run(look, "Look");
    EXPECT_EQ(look->GetArgs()->Get(Keys::kAxis).ToString(), "y");
    harness.StepFrames(3);
    EXPECT_NEAR(looker->get_transform()->get_eulerAngles().y, 90.0f, 1e-2f);

    Ref<GlidraMoveUpdate> nowhere = Fresh<GlidraMoveUpdate>(nullptr);
    // A tween action in the same position stays in "Act"; a follow action finishes on entering.
    nowhere->gameObject = ObjectSelector(nullptr);
    Ref<FsmInstance> idle = Run(nowhere, "Idle");
    EXPECT_EQ(StateOf(idle.Get()), "Done") << "no object: finished on entering";
}

// --- pause, resume, stop ---

TEST_F(TweenActions, PauseAndResumeSelectEveryTweenOneKindInTheSceneOrOneKindOnAnObject)
{
    GameObjectRef parent = Object("Parent");
    GameObjectRef child = Object("Child");
    child->get_transform()->SetParent(parent->get_transform(), false);
    GameObjectRef elsewhere = Object("Elsewhere");
    // The move is started before the scale on each object, and that order fixes the meaning of the
    // marks below: the first character stands for the move and the second for the scale. "P-" is a
    // paused move with a running scale. Nine seconds keep them alive through the checks.
    const auto startAll = [&] {
        for (const GameObjectRef& object : {parent, child, elsewhere})
        {
            GlidraKit::Glidra::MoveBy(object, GlidraKit::Glidra::MakeArgs({Keys::kAmount, scripting::Box(Vector3(1, 0, 0)), Keys::kDuration, 9.0f}));
            GlidraKit::Glidra::ScaleTo(object, GlidraKit::Glidra::MakeArgs({Keys::kScale, scripting::Box(Vector3(2, 2, 2)), Keys::kDuration, 9.0f}));
        }
    };
    const auto paused = [](const GameObjectRef& object) {
        std::string marks;
        for (GlidraTween* tween : TweensOn(object))
            marks += tween->IsPaused() ? "P" : "-";
        return marks;
    };
    struct Case
    {
        const char* what;
        GlidraKit::GlidraTweenKind kind;
        bool inScene;
        bool includeChildren;
        const char* parentMarks;
        const char* childMarks;
        const char* elsewhereMarks;
    };
    // The kind All reaches objects that neither flag includes. With one kind, inScene ignores the
    // object; without it the object alone is affected, and includeChildren adds the child. The
    // unrelated object shows that the selection does not spread further.
    const Case cases[] = {
        {"every kind, whatever the object", GlidraKit::GlidraTweenKind::All, false, false, "PP", "PP", "PP"},
        {"one kind in the scene", GlidraKit::GlidraTweenKind::Move, true, false, "P-", "P-", "P-"},
        {"one kind on the object", GlidraKit::GlidraTweenKind::Scale, false, false, "-P", "--", "--"},
        {"one kind on the object and its children", GlidraKit::GlidraTweenKind::Move, false, true, "P-", "P-", "--"},
    };
    int host = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        startAll();
        Ref<GlidraPause> pause = Fresh<GlidraPause>(parent);
        pause->tweenType = c.kind;
        pause->inScene = c.inScene;
        pause->includeChildren = c.includeChildren;
        Ref<FsmInstance> machine = Run(pause, "Pause" + std::to_string(host));
        EXPECT_EQ(StateOf(machine.Get()), "Done") << "one-shot";
        EXPECT_EQ(paused(parent), c.parentMarks);
        EXPECT_EQ(paused(child), c.childMarks);
        EXPECT_EQ(paused(elsewhere), c.elsewhereMarks);
        // The same selection as the pause, so resuming must undo what was paused: six dashes for
        // two tweens on three objects.
        Ref<GlidraResume> resume = Fresh<GlidraResume>(parent);
        resume->tweenType = c.kind;
        resume->inScene = c.inScene;
        resume->includeChildren = c.includeChildren;
        Run(resume, "Resume" + std::to_string(host++));
        EXPECT_EQ(paused(parent) + paused(child) + paused(elsewhere), "------");
        GlidraKit::Glidra::Stop();
    }
}

TEST_F(TweenActions, StopByNameTakesPrecedenceAndAStoppedTweenLeavesItsActionActive)
{
    GameObjectRef target = Object("Target");
    Ref<GlidraMoveTo> named = Fresh<GlidraMoveTo>(target);
    // The id becomes the tween's name in the library, and the stop below finds it by that name.
    named->id = FsmString::FromString("dash");
    named->vectorPosition = FsmVector3::FromVector3(5, 0, 0);
    Ref<FsmInstance> namedMachine = Run(named, "Named");
    Ref<GlidraScaleTo> other = Fresh<GlidraScaleTo>(target);
    other->vectorScale = FsmVector3::FromVector3(2, 2, 2);
    other->time = FsmFloat::FromFloat(2.0f);
    Run(other, "Other");

    struct Case
    {
        const char* what;
        Ref<FsmString> id;
        GlidraKit::GlidraTweenKind kind;
        size_t left;
    };
    // The two cases build on each other: the first must leave both tweens for the second to find.
    // A name that is set goes before the kind, so the kind All in the second case does not take
    // the scale tween along.
    const Case cases[] = {
        {"an empty name is still a stop by name, of nothing", FsmString::FromString(""), GlidraKit::GlidraTweenKind::All, 2},
        {"a name stops only its tweens, whatever the kind says", FsmString::FromString("dash"), GlidraKit::GlidraTweenKind::All, 1},
    };
    int host = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Ref<GlidraStop> stop = Fresh<GlidraStop>(target);
        stop->id = c.id;
        stop->tweenType = c.kind;
        Ref<FsmInstance> machine = Run(stop, "Stop" + std::to_string(host++));
        EXPECT_EQ(StateOf(machine.Get()), "Done");
        harness.StepFrame();
        EXPECT_EQ(TweensOn(target).size(), c.left);
    }
    // Three seconds exceed both durations, so the scale tween completes while the stopped move
    // cannot. Its action keeps waiting, and the target stays short of x 5.
    harness.StepFrames(12);
    EXPECT_EQ(StateOf(namedMachine.Get()), "Act") << "no completion message for a stopped tween";
    EXPECT_LT(target->get_transform()->get_position().x, 5.0f);

    // Without a name: the kind on the object, and nothing without an object.
    GlidraKit::Glidra::MoveBy(target, GlidraKit::Glidra::MakeArgs({Keys::kAmount, scripting::Box(Vector3(1, 0, 0)), Keys::kDuration, 9.0f}));
    // The id is left at its default, so this stop goes by kind. With no object to look on it must
    // not fall back to the whole scene, and the move started just before survives.
    Ref<GlidraStop> byKind = Fresh<GlidraStop>(nullptr);
    byKind->gameObject = ObjectSelector(nullptr);
    byKind->tweenType = GlidraKit::GlidraTweenKind::Move;
    Run(byKind, "NoObject");
    harness.StepFrame();
    EXPECT_EQ(TweensOn(target).size(), 1u);
    byKind = Fresh<GlidraStop>(target);
    byKind->tweenType = GlidraKit::GlidraTweenKind::Move;
    Run(byKind, "ByKind");
    harness.StepFrame();
    EXPECT_TRUE(TweensOn(target).empty());
}
} // namespace
} // namespace actiontest
