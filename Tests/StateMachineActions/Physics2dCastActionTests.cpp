// The 2D line and ray casts, the read-back of a machine's last hit, and the iterating casts and
// overlaps, over boxes of the running player's 2D world.
#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Physics2dActionTestSupport.h"
#include "Scripts/Engine/Quaternion.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/StateMachine/Actions/Physics2D/Cast2dActions.h"
#include "Scripts/StateMachine/Actions/Physics2D/Physics2dActionSupport.h"
#include "Scripts/StateMachine/Actions/Physics2D/Plovan2DContactRelay.h"
#include "Tests/Harness/FakeModules.h"

using namespace actiontest;
using namespace Quarn::StateMachine::Actions;
using Physics2dSupport::NoneOf;
using QuarnEngine::Vector2;
using QuarnEngine::Vector3;

namespace
{
// Fixture for casts over unit boxes. The machines put a recorder beside the cast, so a test can
// count the events raised through the journal, or read the outputs and the hit recorded for the
// machine.
class Physics2dCastActions : public Physics2dActionTest
{
protected:
    // A box of the name at the position.
    static GameObjectRef Crate(const std::string& name, float x, float y, float z = 0.0f)
    {
        GameObjectRef made = MakeAt(name, x, y, z);
        // The default size is 1 by 1, so a crate's faces lie half a unit from its position: one at
        // x 5 is met at 4.5 by a line coming from the left.
        Box(made);
        return made;
    }
    // The action in a state of its own, with a recorder noting the events the state receives.
    Ref<FsmInstance> RunWithRecorder(const Ref<FsmAction>& action, const std::string& host = "Caster")
    {
        Ref<RecorderAction> recorder = scripting::MakeRef<RecorderAction>("R", &journal);
        // The recorder stands before the cast so that it is already listening when the cast raises
        // its event on entering. There are no transitions, so a hit event does not end the state.
        Ref<FsmInstance> machine = MakeMachine("M", {{"Cast", {recorder, action}, {}}});
        StartLoaded(QuarnEngine::GameObject::New(host), machine);
        return machine;
    }
    // Compares whole lines, so the text must include the recorder's name, as in "R:HIT".
    int Count(const std::string& line) const { return static_cast<int>(std::count(journal.begin(), journal.end(), line)); }
};

// The cast on entering counts too. Interval 1 gives 1 + 6 = 7 casts in six frames, and interval 3
// casts on entering, in frame 3 and in frame 6, which makes 3. Both 0 and -1 cast once, but 0
// finishes the action while -1 leaves it active.
TEST_F(Physics2dCastActions, RepeatIntervalSetsHowOftenTheLineIsCast)
{
    Crate("Wall", 5.0f, 0.0f);
    struct Case
    {
        int interval;
        int framesAfterEnter;
        int casts;
        bool finished;
    };
    const Case cases[] = {{0, 6, 1, true}, {1, 6, 7, false}, {3, 6, 3, false}, {-1, 6, 1, false}};
    for (const Case& c : cases)
    {
        // The journal belongs to the whole test, so the hits of the row before have to go first.
        journal.clear();
        Ref<Physics2dLinecast> cast = FreshAction<Physics2dLinecast>();
        cast->fromPosition = Vector2Of(0.0f, 0.0f);
        cast->toPosition = Vector2Of(10.0f, 0.0f);
        cast->minDepth = NoneOf<FsmInteger>();
        cast->maxDepth = NoneOf<FsmInteger>();
        cast->hitEvent = EventRef("HIT");
        cast->repeatInterval = FsmInteger::FromInt(c.interval);
        Ref<FsmInstance> machine = RunWithRecorder(cast, "Caster " + std::to_string(c.interval));
        harness.StepFrames(c.framesAfterEnter);
        EXPECT_EQ(Count("R:HIT"), c.casts) << "interval " << c.interval;
        EXPECT_EQ(cast->GetFinished(), c.finished) << "interval " << c.interval;
        // Without this a repeating cast would go on in the frames of the next rows and add its
        // hits to their counts.
        machine->Stop();
    }
}

// The line starts at -3 + 3 = 0 and ends at 10. The near crate's left face is at 2 - 0.5 = 1.5,
// which gives the hit point, and its normal points back at the start.
TEST_F(Physics2dCastActions, ALineCastStoresItsFirstHitAndRecordsItForTheMachine)
{
    GameObjectRef from = MakeAt("From", -3.0f, 0.0f);
    GameObjectRef near = Crate("Near", 2.0f, 0.0f);
    Crate("Far", 6.0f, 0.0f);
    Ref<FsmBool> didHit = FsmBool::FromBool(false);
    Ref<FsmGameObject> object = FsmGameObject::FromGameObject(nullptr);
    Ref<FsmVector2> point = Vector2Of(0.0f, 0.0f);
    Ref<FsmVector2> normal = Vector2Of(0.0f, 0.0f);
    Ref<FsmFloat> fraction = FsmFloat::FromFloat(0.0f);
    Ref<Physics2dLinecast> cast = FreshAction<Physics2dLinecast>();
    cast->fromGameObject = ObjectSelector(from);
    cast->fromPosition = Vector2Of(3.0f, 0.0f); // an offset from the start object
    cast->toPosition = Vector2Of(10.0f, 0.0f);
    cast->storeDidHit = didHit;
    cast->storeHitObject = object;
    cast->storeHitPoint = point;
    cast->storeHitNormal = normal;
    cast->storeHitDistance = fraction;
    cast->repeatInterval = FsmInteger::FromInt(0);
    Ref<FsmInstance> machine = RunWithRecorder(cast);
    EXPECT_TRUE(didHit->ReadValue());
    EXPECT_EQ(object->ReadValue().Get(), near.Get());
    EXPECT_EQ(point->ReadValue(), Vector2(1.5f, 0.0f));
    EXPECT_EQ(normal->ReadValue(), Vector2(-1.0f, 0.0f));
    // The stored distance is the fraction of the line and not a length: 1.5 of 10 is 0.15.
    EXPECT_NEAR(fraction->ReadValue(), 0.15f, 1e-5f);
    const QuarnEngine::RaycastHit2D recorded = Plovan2DContactRelay::GetRecordedRaycastHit(machine.Get());
    EXPECT_EQ(HitOf(recorded), near.Get());

    // A miss is stored as false and recorded too; the other outputs keep the hit.
    Ref<Physics2dLinecast> miss = FreshAction<Physics2dLinecast>();
    miss->fromPosition = Vector2Of(0.0f, 50.0f);
    miss->toPosition = Vector2Of(10.0f, 50.0f);
    // The outputs are shared with the first cast on purpose: that shows which of them a miss
    // writes and which it leaves alone.
    miss->storeDidHit = didHit;
    miss->storeHitObject = object;
    miss->repeatInterval = FsmInteger::FromInt(0);
    Ref<FsmInstance> missing = RunWithRecorder(miss, "Misser");
    EXPECT_FALSE(didHit->ReadValue());
    EXPECT_EQ(object->ReadValue().Get(), near.Get());
    // A miss replaces the machine's record with a hit that has no collider, so a later read does
    // not see an older hit.
    EXPECT_FALSE(Plovan2DContactRelay::GetRecordedRaycastHit(missing.Get()).get_collider());
}

// Two machines cast in opposite directions from the same point. A single shared record would
// return the same crate for both lookups.
TEST_F(Physics2dCastActions, EveryMachineKeepsItsOwnLastHit)
{
    GameObjectRef left = Crate("Left", -5.0f, 0.0f);
    GameObjectRef right = Crate("Right", 5.0f, 0.0f);
    Ref<FsmInstance> machines[2];
    int index = 0;
    for (float toX : {-10.0f, 10.0f})
    {
        Ref<Physics2dLinecast> cast = FreshAction<Physics2dLinecast>();
        cast->fromPosition = Vector2Of(0.0f, 0.0f);
        cast->toPosition = Vector2Of(toX, 0.0f);
        machines[index] = RunWithRecorder(cast, "Caster " + std::to_string(index));
        ++index;
    }
    // Both machines are active when this frame runs, and the records are read after it.
    harness.StepFrame();
    EXPECT_EQ(HitOf(Plovan2DContactRelay::GetRecordedRaycastHit(machines[0].Get())), left.Get());
    EXPECT_EQ(HitOf(Plovan2DContactRelay::GetRecordedRaycastHit(machines[1].Get())), right.Get());

    // This machine is neither hosted nor started, so nothing was recorded for it. The lookup must
    // then give an empty hit and not fail.
    Ref<FsmInstance> never = MakeMachine("Never", {{"Idle", {}, {}}});
    const QuarnEngine::RaycastHit2D empty = Plovan2DContactRelay::GetRecordedRaycastHit(never.Get());
    EXPECT_FALSE(empty.get_collider());
    EXPECT_EQ(empty.get_point(), Vector2(0.0f, 0.0f));
    EXPECT_EQ(empty.get_fraction(), 0.0f);
}

TEST_F(Physics2dCastActions, RayDistanceMinusOneIsUnlimitedAndZeroCastsNothing)
{
    // Taken before the first cast, so the fakes are in place when the debug line is drawn.
    HarnessFakes& fakes = Fakes();
    GameObjectRef far = Crate("Far", 5000.0f, 0.0f);
    Ref<FsmGameObject> object = FsmGameObject::FromGameObject(nullptr);
    Ref<Physics2dRaycast> unlimited = FreshAction<Physics2dRaycast>();
    unlimited->fromPosition = Vector2Of(0.0f, 0.0f);
    // The length of the direction does not scale the debug line: it ends at 1000 for a direction
    // of length 2.
    unlimited->direction = Vector2Of(2.0f, 0.0f);
    unlimited->distance = FsmFloat::FromFloat(-1.0f);
    unlimited->storeHitObject = object;
    unlimited->debug = FsmBool::FromBool(true);
    unlimited->repeatInterval = FsmInteger::FromInt(0);
    Ref<FsmInstance> machine = RunWithRecorder(unlimited);
    EXPECT_EQ(object->ReadValue().Get(), far.Get());
    ASSERT_EQ(fakes.Lines().drawn.size(), 1u);
    EXPECT_EQ(fakes.Lines().drawn[0].member, "Debug.DrawLine");
    EXPECT_EQ(fakes.Lines().drawn[0].a, Vector3f(0.0f, 0.0f, 0.0f));
    // The drawn line stops at 1000 although the crate is hit near 5000, so its end tells nothing
    // about the reach of an unlimited ray.
    EXPECT_EQ(fakes.Lines().drawn[0].b, Vector3f(1000.0f, 0.0f, 0.0f));

    // Distance 0 on a machine that has a recorded hit: nothing is cast, stored, recorded or drawn.
    Ref<FsmBool> didHit = FsmBool::FromBool(true);
    Ref<Physics2dRaycast> none = FreshAction<Physics2dRaycast>();
    none->fromPosition = Vector2Of(0.0f, 50.0f);
    none->direction = Vector2Of(1.0f, 0.0f);
    none->distance = FsmFloat::FromFloat(0.0f);
    none->storeDidHit = didHit;
    none->debug = FsmBool::FromBool(true);
    none->repeatInterval = FsmInteger::FromInt(0);
    Ref<FsmInstance> zero = MakeMachine("Zero", {{"Cast", {none}, {}}});
    // The earlier hit is copied to the new machine before it starts, which is why the machine is
    // built by hand here. A cast that missed would replace the record with an empty one.
    Plovan2DContactRelay::RecordRaycastHit(zero.Get(), Plovan2DContactRelay::GetRecordedRaycastHit(machine.Get()));
    StartLoaded(QuarnEngine::GameObject::New("Zero"), zero);
    EXPECT_TRUE(didHit->ReadValue());
    EXPECT_EQ(HitOf(Plovan2DContactRelay::GetRecordedRaycastHit(zero.Get())), far.Get());
    // The one line is from the unlimited ray; the second ray added none.
    EXPECT_EQ(fakes.Lines().drawn.size(), 1u);
}

// Depth is the z of the object. The ray itself runs in the x-y plane and meets both crates unless
// a limit rules them out, so depth 5 passes a minimum of 0 and fails a minimum of 6.
TEST_F(Physics2dCastActions, RayDirectionAndDepthLimits)
{
    // Above the origin at depth 5 and below it at depth -5.
    GameObjectRef up = Crate("Up", 0.0f, 5.0f, 5.0f);
    GameObjectRef down = Crate("Down", 0.0f, -5.0f, -5.0f);
    GameObjectRef turned = MakeAt("Turned", 0.0f, 0.0f);
    // The object has no collider, so a ray that starts at it cannot hit it. Turned by 90 degrees,
    // its own direction (1, 0) points up at the crate, while the same direction in world space
    // runs right into empty space.
    turned->get_transform()->set_rotation(QuarnEngine::Quaternion::Euler(0.0f, 0.0f, 90.0f));
    struct Case
    {
        const char* label;
        GameObjectRef from;
        QuarnEngine::Space space;
        Vector2 direction;
        Ref<FsmInteger> minDepth;
        Ref<FsmInteger> maxDepth;
        QuarnEngine::GameObject* expected;
    };
    const Case cases[] = {
        {"self space without an object is world space", nullptr, QuarnEngine::Space::Self, {0.0f, 3.0f}, NoneOf<FsmInteger>(), NoneOf<FsmInteger>(), up.Get()},
        {"self space turns with the object", turned, QuarnEngine::Space::Self, {1.0f, 0.0f}, NoneOf<FsmInteger>(), NoneOf<FsmInteger>(), up.Get()},
        {"world space ignores the object's turn", turned, QuarnEngine::Space::World, {1.0f, 0.0f}, NoneOf<FsmInteger>(), NoneOf<FsmInteger>(), nullptr},
        {"min depth given, max open", nullptr, QuarnEngine::Space::World, {0.0f, 1.0f}, FsmInteger::FromInt(0), NoneOf<FsmInteger>(), up.Get()},
        {"min depth above the crate", nullptr, QuarnEngine::Space::World, {0.0f, 1.0f}, FsmInteger::FromInt(6), NoneOf<FsmInteger>(), nullptr},
        {"max depth given, min open", nullptr, QuarnEngine::Space::World, {0.0f, -1.0f}, NoneOf<FsmInteger>(), FsmInteger::FromInt(0), down.Get()},
    };
    int index = 0;
    for (const Case& c : cases)
    {
        Ref<FsmGameObject> object = FsmGameObject::FromGameObject(nullptr);
        Ref<Physics2dRaycast> cast = FreshAction<Physics2dRaycast>();
        // Rows without an object keep the selector that FreshAction gives, which starts the ray at
        // the origin.
        if (c.from)
            cast->fromGameObject = ObjectSelector(c.from);
        cast->direction = Vector2Of(c.direction.x, c.direction.y);
        cast->space = c.space;
        cast->minDepth = c.minDepth;
        cast->maxDepth = c.maxDepth;
        cast->storeHitObject = object;
        cast->repeatInterval = FsmInteger::FromInt(0);
        RunWithRecorder(cast, "Caster " + std::to_string(++index));
        EXPECT_EQ(object->ReadValue().Get(), c.expected) << c.label;
    }
}

// The two actions share no variable. The second one finds the hit through the record kept for the
// machine, so the two must run in the same machine.
TEST_F(Physics2dCastActions, HitInfoReadsTheMachinesLastRecordedHit)
{
    GameObjectRef wall = Crate("Wall", 4.0f, 0.0f);
    Ref<Physics2dLinecast> cast = FreshAction<Physics2dLinecast>();
    cast->fromPosition = Vector2Of(0.0f, 0.0f);
    cast->toPosition = Vector2Of(10.0f, 0.0f);
    cast->repeatInterval = FsmInteger::FromInt(0);
    Ref<FsmGameObject> object = FsmGameObject::FromGameObject(nullptr);
    Ref<FsmVector2> point = Vector2Of(0.0f, 0.0f);
    Ref<FsmVector3> normal = FsmVector3::FromVector3(0.0f, 0.0f, 0.0f);
    Ref<FsmFloat> distance = FsmFloat::FromFloat(-1.0f);
    Ref<GetRaycastHit2dInfo> info = FreshAction<GetRaycastHit2dInfo>();
    info->gameObjectHit = object;
    info->point = point;
    info->normal = normal;
    info->distance = distance;
    // The cast has to stand first: the state enters its actions in order, and the other way round
    // there would be no hit to read yet.
    Ref<FsmInstance> machine = MakeMachine("M", {{"Cast", {cast, info}, {}}});
    StartLoaded(QuarnEngine::GameObject::New("Caster"), machine);
    EXPECT_EQ(object->ReadValue().Get(), wall.Get());
    EXPECT_EQ(point->ReadValue(), Vector2(3.5f, 0.0f));
    EXPECT_EQ(normal->ReadValue(), Vector3(-1.0f, 0.0f, 0.0f));
    // The distance read back is the fraction again: the face at 3.5 on a line of length 10 gives
    // 0.35.
    EXPECT_NEAR(distance->ReadValue(), 0.35f, 1e-5f);
}

// A position or direction switched to None still holds a value, and the casts read it: a None start
// of (0, 50) casts far above a wall at the origin's height, a None direction to the right finds a
// crate there, and the iterations and overlaps read their None points the same way.
TEST_F(Physics2dCastActions, NonePositionsAndDirectionsGiveTheValueTheyHold)
{
    GameObjectRef wall = Crate("Wall", 4.0f, 0.0f);
    const auto noneHolding = [](float x, float y) {
        Ref<FsmVector2> vector = Vector2Of(x, y);
        // Switches the variable to None while x and y stay in it. NoneOf is not used here because
        // the test needs to choose the value held.
        vector->SetUseVariable(true);
        return vector;
    };
    // Starts as true, so the false checked below must have been written by the cast.
    Ref<FsmBool> lineHit = FsmBool::FromBool(true);
    Ref<Physics2dLinecast> line = FreshAction<Physics2dLinecast>();
    line->fromPosition = noneHolding(0.0f, 50.0f);
    line->toPosition = noneHolding(10.0f, 50.0f);
    line->storeDidHit = lineHit;
    line->repeatInterval = FsmInteger::FromInt(0);
    RunWithRecorder(line, "Line");
    EXPECT_FALSE(lineHit->ReadValue()) << "the line runs at the height its None ends hold";

    // Both rays start at a None origin and go along a None direction to the right.
    const auto towardsTheWall = [&](auto ray) {
        ray->fromPosition = noneHolding(0.0f, 0.0f);
        ray->direction = noneHolding(1.0f, 0.0f);
        return ray;
    };
    Ref<FsmGameObject> rayHit = FsmGameObject::FromGameObject(nullptr);
    Ref<Physics2dRaycast> ray = towardsTheWall(FreshAction<Physics2dRaycast>());
    ray->storeHitObject = rayHit;
    ray->repeatInterval = FsmInteger::FromInt(0);
    RunWithRecorder(ray, "Ray");
    EXPECT_EQ(rayHit->ReadValue().Get(), wall.Get()) << "the ray goes the way its None direction holds";
    Ref<FsmGameObject> iterated = FsmGameObject::FromGameObject(nullptr);
    Ref<Physics2dIterateRaycast> iterateRay = towardsTheWall(FreshAction<Physics2dIterateRaycast>());
    iterateRay->distance = FsmFloat::FromFloat(10.0f);
    iterateRay->storeNextCollider = iterated;
    RunWithRecorder(iterateRay, "Iterating ray");
    EXPECT_EQ(iterated->ReadValue().Get(), wall.Get());

    Ref<FsmGameObject> overlapped = FsmGameObject::FromGameObject(nullptr);
    Ref<Physics2dIterateOverlapPoint> point = FreshAction<Physics2dIterateOverlapPoint>();
    // The centre of the wall, so the overlap finds it; the origin would lie outside its box, which
    // begins at x 3.5.
    point->position = noneHolding(4.0f, 0.0f);
    point->storeNextCollider = overlapped;
    RunWithRecorder(point, "Point");
    EXPECT_EQ(overlapped->ReadValue().Get(), wall.Get()) << "the point is where its None position holds";
}

// The iterating actions hand out one collider per entry into their state and keep their place
// between entries. The tests therefore leave the state and come back in, using the same action
// object throughout.
class Physics2dIterateActions : public Physics2dCastActions
{
protected:
    // A machine that enters "Iterate" on GO and leaves it on LOOP to "Looped" or on DONE to "Finished";
    // both come back on GO.
    Ref<FsmInstance> Iterating(const Ref<FsmAction>& action, const std::string& host)
    {
        // The machine waits in "Idle", so starting it does not use up the first entry before the
        // test has cleared its outputs.
        Ref<FsmInstance> machine = MakeMachine("M", {{"Idle", {}, {{"GO", "Iterate"}}},
                                                     {"Iterate", {action}, {{"LOOP", "Looped"}, {"DONE", "Finished"}}},
                                                     {"Looped", {}, {{"GO", "Iterate"}}},
                                                     {"Finished", {}, {{"GO", "Iterate"}}}});
        StartLoaded(QuarnEngine::GameObject::New(host), machine);
        return machine;
    }
    // One entry: the state it leads to and the collider it handed out.
    static std::string Entry(const Ref<FsmInstance>& machine, const Ref<FsmGameObject>& next)
    {
        // Cleared first, so an entry that hands out nothing gives the state's name alone, such as
        // "Finished", and one that hands out a crate gives "Looped A".
        next->WriteValue(nullptr);
        // The whole round happens inside this call: GO enters "Iterate", the action raises LOOP or
        // DONE, and the machine is already in the next state when it returns.
        machine->RaiseEventByName("GO");
        const Ref<QuarnEngine::GameObject>& handed = next->ReadValue();
        return StateOf(machine.Get()) + (handed ? " " + handed->get_name() : std::string());
    }
    // A template, since the field names are the same across the iterating actions while their
    // types differ.
    template<class A>
    static void Wire(A& action, const Ref<FsmGameObject>& next, const Ref<FsmInteger>& count)
    {
        action.storeNextCollider = next;
        action.collidersCount = count;
        action.loopEvent = EventRef("LOOP");
        action.finishedEvent = EventRef("DONE");
    }
};

// Three hits take four entries: A, B and C are handed out by distance, and the fourth raises the
// finished event. The new crate is not seen until the fifth entry, which starts over with a new
// cast.
TEST_F(Physics2dIterateActions, ALineIterationHandsOutEachHitInOrderThenCastsAgain)
{
    Crate("A", 2.0f, 0.0f);
    Crate("B", 4.0f, 0.0f);
    Crate("C", 6.0f, 0.0f);
    Ref<FsmGameObject> next = FsmGameObject::FromGameObject(nullptr);
    Ref<FsmInteger> count = FsmInteger::FromInt(-1);
    Ref<Physics2dIterateLinecast> action = FreshAction<Physics2dIterateLinecast>();
    action->fromPosition = Vector2Of(0.0f, 0.0f);
    action->toPosition = Vector2Of(10.0f, 0.0f);
    Wire(*action, next, count);
    Ref<FsmInstance> machine = Iterating(action, "Iterator");
    std::vector<std::string> entries;
    for (int i = 0; i < 4; ++i)
        entries.push_back(Entry(machine, next));
    EXPECT_EQ(entries, (std::vector<std::string>{"Looped A", "Looped B", "Looped C", "Finished"}));
    // The count is the number of hits the cast found, not the place reached in them.
    EXPECT_EQ(count->ReadValue(), 3);
    // The record follows the iteration, and the finishing entry leaves it on the last collider
    // handed out.
    EXPECT_EQ(HitOf(Plovan2DContactRelay::GetRecordedRaycastHit(machine.Get())), SceneObject("C"));

    // Placed before A, so it comes first only if the line is really cast again; walking the old
    // result would give A.
    Crate("Nearer", 1.0f, 0.0f);
    EXPECT_EQ(Entry(machine, next), "Looped Nearer") << "the fifth entry casts again";
    EXPECT_EQ(count->ReadValue(), 4);
}

// After the finished event the circle queries again, while the rectangle and the point walk their
// first result again without querying.
TEST_F(Physics2dIterateActions, AfterTheFinishedEventTheCircleQueriesAgainAndTheRectangleAndPointKeepTheirResult)
{
    struct Case
    {
        const char* label;
        Ref<FsmAction> action;
        bool queriesAgain;
    };
    Ref<FsmGameObject> next = FsmGameObject::FromGameObject(nullptr);
    Ref<FsmInteger> count = FsmInteger::FromInt(-1);
    Ref<Physics2dIterateOverlapArea> area = FreshAction<Physics2dIterateOverlapArea>();
    area->firstCornerPosition = Vector2Of(-1.0f, -1.0f);
    area->secondCornerPosition = Vector2Of(1.0f, 1.0f);
    Wire(*area, next, count);
    Ref<Physics2dIterateOverlapCircle> circle = FreshAction<Physics2dIterateOverlapCircle>();
    circle->fromPosition = Vector2Of(0.0f, 0.0f);
    circle->radius = FsmFloat::FromFloat(1.0f);
    Wire(*circle, next, count);
    Ref<Physics2dIterateOverlapPoint> point = FreshAction<Physics2dIterateOverlapPoint>();
    point->position = Vector2Of(0.0f, 0.0f);
    Wire(*point, next, count);
    // The three actions share the same two outputs, which works because the rows run one after
    // another.
    const Case cases[] = {{"area", area, false}, {"circle", circle, true}, {"point", point, false}};
    int index = 0;
    for (const Case& c : cases)
    {
        GameObjectRef first = Crate("First", 0.0f, 0.0f);
        Ref<FsmInstance> machine = Iterating(c.action, "Iterator " + std::to_string(++index));
        EXPECT_EQ(Entry(machine, next), "Looped First") << c.label;
        EXPECT_EQ(count->ReadValue(), 1) << c.label;
        EXPECT_EQ(Entry(machine, next), "Finished") << c.label;
        // A second collider now overlaps too.
        GameObjectRef second = Crate("Second", 0.0f, 0.0f);
        // A value that no query can give, so it shows whether the next entry wrote the count.
        count->WriteValue(-1);
        const std::string again = Entry(machine, next);
        if (c.queriesAgain)
        {
            // Just the count is checked here: both crates are in the same place, so the test
            // relies on no order between them.
            EXPECT_EQ(count->ReadValue(), 2) << c.label;
        }
        else
        {
            EXPECT_EQ(again, "Looped First") << c.label;
            EXPECT_EQ(count->ReadValue(), -1) << c.label << ": no query, so the count is not written";
            // The kept result still has a single collider, so one more entry comes to its end
            // again. The second crate does not appear.
            EXPECT_EQ(Entry(machine, next), "Finished") << c.label;
        }
        // Both crates go at once, as no frame runs between the rows, and leftovers would be
        // counted by the next row's query.
        QuarnEngine::Object::DestroyImmediate(first);
        QuarnEngine::Object::DestroyImmediate(second);
        machine->Stop();
    }
}

// The second half casts the same ray without a limit and finds the wall, which shows that the
// empty result comes from the zero length and not from the setup.
TEST_F(Physics2dIterateActions, AnEmptyQueryFinishesAtOnceAndARayOfLengthZeroCastsNothing)
{
    Crate("Wall", 3.0f, 0.0f);
    Ref<FsmGameObject> next = FsmGameObject::FromGameObject(nullptr);
    Ref<FsmInteger> count = FsmInteger::FromInt(-1);
    Ref<Physics2dIterateRaycast> zero = FreshAction<Physics2dIterateRaycast>();
    zero->fromPosition = Vector2Of(0.0f, 0.0f);
    zero->direction = Vector2Of(1.0f, 0.0f);
    zero->distance = FsmFloat::FromFloat(0.0f);
    Wire(*zero, next, count);
    Ref<FsmInstance> machine = Iterating(zero, "Zero");
    EXPECT_EQ(Entry(machine, next), "Finished");
    // The count goes from -1 to 0, so an entry that casts nothing still writes it.
    EXPECT_EQ(count->ReadValue(), 0);

    Ref<Physics2dIterateRaycast> unlimited = FreshAction<Physics2dIterateRaycast>();
    unlimited->fromPosition = Vector2Of(0.0f, 0.0f);
    unlimited->direction = Vector2Of(1.0f, 0.0f);
    unlimited->distance = FsmFloat::FromFloat(-1.0f);
    Wire(*unlimited, next, count);
    Ref<FsmInstance> ray = Iterating(unlimited, "Ray");
    EXPECT_EQ(Entry(ray, next), "Looped Wall");
    // One hit takes two entries: the first hands out the wall and the second finishes.
    EXPECT_EQ(Entry(ray, next), "Finished");
}
} // namespace
