// Tweens of the tweening library stepped over real frames of the headless player: timing from the start
// frame, delays, the time scale and unscaled time, loops, pause, resume and the stop selections, the
// start and completion messages, each operation's start and end values, paths, punches, shakes, value
// tweens, the per-frame follow steps and the errors of bad arguments.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GlidraTestSupport.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/List.h"
#include "Scripts/Engine/Quaternion.h"
#include "Scripts/Engine/Random.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/Glidra/Glidra.h"

namespace glidratest
{
namespace
{
using GlidraKit::Glidra;
using GlidraKit::GlidraArgs;
namespace Keys = GlidraKit::GlidraKeys;
using QuarnEngine::Color;
using QuarnEngine::GameObject;
using QuarnEngine::Vector3;
using scripting::Box;
using scripting::Ref;
using scripting::Value;

// Compares axis by axis with non-fatal checks, so one call can report up to three wrong axes under
// the same label. Angles are not wrapped: 359.9999 against an expected 0 fails, although the two
// directions almost coincide.
void ExpectNear(const Vector3& actual, const Vector3& expected, const std::string& what, float tolerance = 1e-4f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

Vector3 PositionOf(const Ref<GameObject>& object) { return object->get_transform()->get_position(); }
// The last argument leaves out tweens on child objects, so a parent's count is not disturbed by
// what its children run.
int32_t TweensOn(const Ref<GameObject>& object) { return Glidra::Count(object, "", false); }

class GlidraTweens : public GlidraSceneTest
{
protected:
    // A linear move of the object to (4, 0, 0) over a second, with the messages numbered n.
    static Ref<GlidraArgs> LinearMove(int32_t n, std::initializer_list<Value> more = {})
    {
        // Ease 21 is the linear one, which makes the x after each quarter-second step a whole
        // number: 4 units a second times 0.25 is 1. The same n goes into both messages, so a test
        // can tell which tween sent them.
        Ref<GlidraArgs> args = Glidra::MakeArgs({Keys::kPosition, Box(Vector3(4.0f, 0.0f, 0.0f)), Keys::kDuration, 1.0f, Keys::kEaseType, 21,
                                                 Keys::kOnStart, "Started", Keys::kOnStartParam, n, Keys::kOnComplete, "Completed",
                                                 Keys::kOnCompleteParam, n});
        // The extra pairs go through MakeArgs too, so they face the same checks as the base list.
        // They are set afterwards and replace base values with the same key: LinearMove(1,
        // {Keys::kEaseType, 0}) ends up with ease 0 and keeps the duration of 1. With no extras
        // the loop does nothing.
        const Ref<GlidraArgs> extra = Glidra::MakeArgs(more);
        const auto keys = extra->GetKeys();
        for (const std::string& key : *keys)
            args->Set(key, extra->Get(key));
        return args;
    }
    // The x of the object after each of the frames.
    std::vector<float> XOverFrames(const Ref<GameObject>& object, int frames)
    {
        // The first entry is read after one frame has run, not before. For a tween just created
        // without a delay that is the start frame, so three frames of LinearMove give 0, 1, 2 and
        // not 1, 2, 3.
        std::vector<float> xs;
        for (int i = 0; i < frames; ++i)
        {
            harness.StepFrame();
            xs.push_back(PositionOf(object).x);
        }
        return xs;
    }
};

TEST_F(GlidraTweens, ATweenStartsInTheNextFrameRunsItsDurationAndReportsStartAndEnd)
{
    Ref<GameObject> mover = MakeObject("Mover");
    Glidra::MoveTo(mover, LinearMove(7));
    EXPECT_EQ(TweensOn(mover), 1);
    EXPECT_TRUE(NotesOf(mover)->messages.empty()) << "nothing happens before the object's next update";

    // The start frame sends the start message but uses up none of the duration. A one-second tween
    // therefore needs five frames from its creation: this one and four steps of a quarter second.
    harness.StepFrame();
    EXPECT_EQ(NotesOf(mover)->messages, std::vector<std::string>({"Started 7"}));
    EXPECT_EQ(PositionOf(mover).x, 0.0f) << "the start frame takes the object as it is";

    // Exact float comparison works here because quarters and their sums have exact binary forms;
    // another frame time could need a tolerance.
    EXPECT_EQ(XOverFrames(mover, 4), std::vector<float>({1.0f, 2.0f, 3.0f, 4.0f}));
    EXPECT_EQ(NotesOf(mover)->messages, std::vector<std::string>({"Started 7", "Completed 7"}));
    EXPECT_EQ(TweensOn(mover), 0);
    // The count is 0 already in the frame that completes the tween, whereas the component is
    // looked for after one more frame. That frame also shows that the object stays at its end
    // position.
    harness.StepFrame();
    EXPECT_EQ(mover->GetComponents<GlidraKit::GlidraTween>()->Length(), 0) << "a finished tween removes itself";
    EXPECT_EQ(PositionOf(mover).x, 4.0f);

    // The ease shapes the way: the quadratic in-curve is a quarter of the way at half time.
    Ref<GameObject> eased = MakeObject("Eased");
    // With the quadratic curve the share of the way is the square of the share of time. After one
    // step that is 0.25 * 0.25 * 4 = 0.25, and after two 0.5 * 0.5 * 4 = 1.
    Glidra::MoveTo(eased, LinearMove(1, {Keys::kEaseType, 0}));
    EXPECT_EQ(XOverFrames(eased, 3), std::vector<float>({0.0f, 0.25f, 1.0f}));
}

TEST_F(GlidraTweens, DelaysWaitAndTheTimeScaleSetsThePaceUnlessTheTweenIgnoresIt)
{
    // Both the positions and the messages are needed to tell the cases apart: a tween that has
    // started in stopped time and one still waiting for its delay both stay at x = 0, and the
    // start message separates them.
    struct Case
    {
        const char* name;
        float delay;
        float timeScale;
        bool ignoreTimeScale;
        std::vector<float> xs; // after each frame
        std::vector<std::string> messagesAfter;
    };
    // A delay counts from the call, and the first frame's quarter second is part of it. So 0.25
    // still starts in the first frame, 0.5 starts in the second and moves in the third, and 0.75
    // starts in the third and has not moved yet. Half speed makes a step 4 * 0.125 = 0.5. At scale
    // 0 an undelayed tween starts but stays put, while a delayed one never gets through its delay
    // unless it ignores the scale.
    const std::vector<Case> cases = {
        {"no delay", 0.0f, 1.0f, false, {0.0f, 1.0f, 2.0f}, {"Started 1"}},
        {"half a second", 0.5f, 1.0f, false, {0.0f, 0.0f, 1.0f}, {"Started 1"}},
        {"three quarters", 0.75f, 1.0f, false, {0.0f, 0.0f, 0.0f}, {"Started 1"}},
        {"half speed", 0.0f, 0.5f, false, {0.0f, 0.5f, 1.0f}, {"Started 1"}},
        {"stopped time", 0.0f, 0.0f, false, {0.0f, 0.0f, 0.0f}, {"Started 1"}},
        {"stopped time, delayed", 0.25f, 0.0f, false, {0.0f, 0.0f, 0.0f}, {}},
        {"unscaled", 0.25f, 0.0f, true, {0.0f, 1.0f, 2.0f}, {"Started 1"}},
    };
    for (const Case& c : cases)
    {
        // The scale carries over from one case to the next, so it is set before the tween exists
        // and its first frame already runs at the case's pace.
        harness.SetTimeScale(c.timeScale);
        Ref<GameObject> mover = MakeObject(c.name);
        Glidra::MoveTo(mover, LinearMove(1, {Keys::kDelay, c.delay, Keys::kIgnoreTimeScale, c.ignoreTimeScale}));
        EXPECT_EQ(XOverFrames(mover, 3), c.xs) << c.name;
        EXPECT_EQ(NotesOf(mover)->messages, c.messagesAfter) << c.name;
        // Three frames never finish a one-second tween, so what is left is stopped here before it
        // can run on into the next case.
        Glidra::Stop();
        Ref<QuarnEngine::Object> gone(mover);
        QuarnEngine::Object::Destroy(gone);
    }
    // The last case leaves the scale at 0.
    harness.SetTimeScale(1.0f);
}

// Loop type 1 starts over and type 2 runs back and forth. A half-second duration makes one cycle
// two steps, so the six steps below cover three cycles.
TEST_F(GlidraTweens, LoopsReportEachEndAndPingPongsRunBack)
{
    Ref<GameObject> looped = MakeObject("Looped");
    Glidra::MoveTo(looped, LinearMove(3, {Keys::kDuration, 0.5f, Keys::kLoopType, 1}));
    Ref<GameObject> swung = MakeObject("Swung");
    Glidra::MoveTo(swung, LinearMove(4, {Keys::kDuration, 0.5f, Keys::kLoopType, 2}));
    Ref<GameObject> added = MakeObject("Added");
    // MoveBy takes an offset, not a destination, which is why its loop can go on from where the
    // last cycle ended while the looped MoveTo returns to its start.
    Glidra::MoveBy(added, Glidra::MakeArgs({Keys::kAmount, Box(Vector3(2.0f, 0.0f, 0.0f)), Keys::kDuration, 0.5f, Keys::kEaseType, 21,
                                            Keys::kLoopType, 1}));
    harness.StepFrame(); // the start frame
    std::vector<float> loopXs, swingXs, addXs;
    // The restart does not show as a frame of its own: after 4 the looped object is next seen at
    // 2, not at 0. The swinging one spends its second cycle going 4, 2, 0 and turns again in the
    // third.
    for (int i = 0; i < 6; ++i)
    {
        harness.StepFrame();
        loopXs.push_back(PositionOf(looped).x);
        swingXs.push_back(PositionOf(swung).x);
        addXs.push_back(PositionOf(added).x);
    }
    EXPECT_EQ(loopXs, std::vector<float>({2.0f, 4.0f, 2.0f, 4.0f, 2.0f, 4.0f}));
    EXPECT_EQ(swingXs, std::vector<float>({2.0f, 4.0f, 2.0f, 0.0f, 2.0f, 4.0f}));
    EXPECT_EQ(addXs, std::vector<float>({1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f})) << "each cycle adds its amount again";
    // The start is reported once for the whole tween, the completion at the end of each cycle:
    // three cycles give one start and three completions.
    EXPECT_EQ(NotesOf(looped)->messages, std::vector<std::string>({"Started 3", "Completed 3", "Completed 3", "Completed 3"}));
    // One start and three ends; the end of the backward run counts like the others.
    EXPECT_EQ(NotesOf(swung)->messages.size(), 4u);
    EXPECT_EQ(TweensOn(looped), 1) << "a looping tween runs until it is stopped";
}

TEST_F(GlidraTweens, PauseResumeAndStopSelectByKindObjectChildrenAndName)
{
    Ref<GameObject> parent = MakeObject("Parent");
    Ref<GameObject> child = MakeObject("Child", Vector3(0.0f, 10.0f, 0.0f));
    // The child keeps its world position of y = 10 when attached, which is the start its own tween
    // uses.
    child->get_transform()->SetParent(parent->get_transform(), true);
    Glidra::MoveTo(parent, LinearMove(1, {Keys::kName, "glide"}));
    Glidra::ScaleTo(parent, Glidra::MakeArgs({Keys::kScale, Box(Vector3(5.0f, 5.0f, 5.0f)), Keys::kDuration, 1.0f, Keys::kEaseType, 21}));
    // This goes from y = 10 to 14 in a second, so the child rises 1 per frame and its height tells
    // how many frames its tween has run.
    Glidra::MoveTo(child, Glidra::MakeArgs({Keys::kPosition, Box(Vector3(0.0f, 14.0f, 0.0f)), Keys::kDuration, 1.0f, Keys::kEaseType, 21}));
    harness.StepFrame();

    // The kind is given as "Move" here and as "move" below, and both have to select the same
    // tween, so case must not matter.
    Glidra::Pause(parent, "Move", false);
    harness.StepFrame();
    EXPECT_EQ(PositionOf(parent).x, 0.0f) << "paused";
    // The scale goes from 1 to 5 in a second, so one step adds 4 * 0.25 = 1.
    EXPECT_EQ(parent->get_transform()->get_localScale().x, 2.0f) << "another kind runs on";
    // The height is a world position: it is 11 although the parent's scale has just doubled.
    EXPECT_EQ(PositionOf(child).y, 11.0f) << "a child is left alone without includeChildren";

    // Including the children reaches a child tween that was never paused; resuming it must not
    // disturb it.
    Glidra::Resume(parent, "move", true);
    harness.StepFrame();
    // The frame spent in pause is not made up for: one step after the pause gives 1, not 2.
    EXPECT_EQ(PositionOf(parent).x, 1.0f) << "resumed where it paused";

    // Without arguments the pause covers every object. The child had reached 12 in the frame
    // before, so 12 again means that it stood still.
    Glidra::Pause();
    harness.StepFrame();
    EXPECT_EQ(PositionOf(child).y, 12.0f);
    Glidra::Resume();

    // Selections that name nothing change nothing.
    Glidra::Stop(parent, "");
    Glidra::StopByName("");
    Glidra::StopByName("drift");
    // The three are the parent's move and scale and the child's move.
    EXPECT_EQ(Glidra::Count(parent, "", true), 3);

    Glidra::StopByName("glide");
    // The child's move has no name, so it is the one left.
    EXPECT_EQ(Glidra::Count(parent, "move", true), 1) << "only the named tween stopped";
    Glidra::Stop(parent, "move", true);
    EXPECT_EQ(Glidra::Count(parent, "move", true), 0);
    EXPECT_EQ(Glidra::Count(parent, "scale", false), 1);
    // This form takes a kind and no object, and ends the parent's scale tween, the last one
    // running.
    Glidra::Stop("scale");
    EXPECT_EQ(Glidra::Count(parent, "", true), 0);
    // Six frames are more than a one-second tween would need to finish, so one that was not really
    // stopped would show up in the messages or the position.
    harness.StepFrames(6);
    EXPECT_EQ(NotesOf(parent)->messages, std::vector<std::string>({"Started 1"})) << "a stopped tween sends no completion";
    // Stopping leaves the object where it was, without a jump to the end or back to the start.
    EXPECT_EQ(PositionOf(parent).x, 1.0f);
}

TEST_F(GlidraTweens, EachOperationRunsFromItsStartToItsEnd)
{
    // Each row names the operation, its one special argument and how to read the result.
    // Operations and readers are plain function pointers, so a reader lambda must not capture
    // anything.
    struct Case
    {
        const char* name;
        void (*start)(const Ref<GameObject>&, const Ref<GlidraArgs>&);
        const char* key;
        Value value;
        Vector3 (*read)(const Ref<GameObject>&);
        // The From operations swap the two ends: the given value is seen in the start frame, and
        // the object's own pose is where the tween finishes. MoveFrom with (5, 2, 3) shows x = 5
        // first and x = 1 last.
        Vector3 first; // after the start frame
        Vector3 last;  // at the end
    };
    const auto position = [](const Ref<GameObject>& o) { return o->get_transform()->get_position(); };
    const auto scale = [](const Ref<GameObject>& o) { return o->get_transform()->get_localScale(); };
    // Angles are read back between 0 and 360, so expected values have to be wrapped: RotateAdd of
    // 30 from 350 ends at 20. RotateBy counts whole turns, so 0.25 is 90 degrees and 350 + 90
    // reads as 80. ScaleBy multiplies per axis: (1, 2, 1) by (2, 3, 4) is (2, 6, 4). The look
    // target lies straight along +x from the object, which is a turn to 90 about y.
    const auto angles = [](const Ref<GameObject>& o) { return o->get_transform()->get_eulerAngles(); };
    // Every object starts at (1, 2, 3), scale (1, 2, 1), turned 350 degrees about y.
    const std::vector<Case> cases = {
        {"MoveTo", &Glidra::MoveTo, Keys::kPosition, Box(Vector3(5, 2, 3)), position, {1, 2, 3}, {5, 2, 3}},
        {"MoveFrom jumps first", &Glidra::MoveFrom, Keys::kPosition, Box(Vector3(5, 2, 3)), position, {5, 2, 3}, {1, 2, 3}},
        {"MoveAdd", &Glidra::MoveAdd, Keys::kAmount, Box(Vector3(0, 4, 0)), position, {1, 2, 3}, {1, 6, 3}},
        {"MoveBy", &Glidra::MoveBy, Keys::kAmount, Box(Vector3(0, 0, -3)), position, {1, 2, 3}, {1, 2, 0}},
        {"ScaleTo", &Glidra::ScaleTo, Keys::kScale, Box(Vector3(3, 3, 3)), scale, {1, 2, 1}, {3, 3, 3}},
        {"ScaleFrom jumps first", &Glidra::ScaleFrom, Keys::kScale, Box(Vector3(3, 3, 3)), scale, {3, 3, 3}, {1, 2, 1}},
        {"ScaleAdd", &Glidra::ScaleAdd, Keys::kAmount, Box(Vector3(1, 0, 0)), scale, {1, 2, 1}, {2, 2, 1}},
        {"ScaleBy", &Glidra::ScaleBy, Keys::kAmount, Box(Vector3(2, 3, 4)), scale, {1, 2, 1}, {2, 6, 4}},
        {"RotateTo the short way", &Glidra::RotateTo, Keys::kRotation, Box(Vector3(0, 10, 0)), angles, {0, 350, 0}, {0, 10, 0}},
        {"RotateFrom", &Glidra::RotateFrom, Keys::kRotation, Box(Vector3(0, 80, 0)), angles, {0, 80, 0}, {0, 350, 0}},
        {"RotateAdd", &Glidra::RotateAdd, Keys::kAmount, Box(Vector3(0, 30, 0)), angles, {0, 350, 0}, {0, 20, 0}},
        {"RotateBy in turns", &Glidra::RotateBy, Keys::kAmount, Box(Vector3(0, 0.25f, 0)), angles, {0, 350, 0}, {0, 80, 0}},
        {"LookTo", &Glidra::LookTo, Keys::kLookTarget, Box(Vector3(6, 2, 3)), angles, {0, 350, 0}, {0, 90, 0}},
        {"LookFrom", &Glidra::LookFrom, Keys::kLookTarget, Box(Vector3(6, 2, 3)), angles, {0, 90, 0}, {0, 350, 0}},
    };
    for (const Case& c : cases)
    {
        Ref<GameObject> object = MakeObject(c.name, Vector3(1, 2, 3));
        // The pose has to be complete before the first frame, because that is when the tween takes
        // over the object's state.
        object->get_transform()->set_localScale(Vector3(1, 2, 1));
        object->get_transform()->set_eulerAngles(Vector3(0, 350, 0));
        c.start(object, Glidra::MakeArgs({c.key, c.value, Keys::kDuration, 1.0f, Keys::kEaseType, 21}));
        harness.StepFrame();
        ExpectNear(c.read(object), c.first, std::string(c.name) + " at its start", 1e-3f);
        // With the start frame this makes five frames, exactly the one-second duration, so the
        // tween must be gone when the count is checked.
        harness.StepFrames(4);
        ExpectNear(c.read(object), c.last, std::string(c.name) + " at its end", 1e-3f);
        EXPECT_EQ(TweensOn(object), 0) << c.name;
    }

    // The short way round passes 0, not 180.
    Ref<GameObject> turning = MakeObject("Turning");
    turning->get_transform()->set_eulerAngles(Vector3(0, 350, 0));
    Glidra::RotateTo(turning, Glidra::MakeArgs({Keys::kRotation, Box(Vector3(0, 10, 0)), Keys::kDuration, 1.0f, Keys::kEaseType, 21}));
    // The start frame and two steps make half the time. Going up by 20 degrees passes 360, which
    // is 0, at that moment; going down by 340 would pass 180.
    harness.StepFrames(3);
    EXPECT_NEAR(std::fmod(turning->get_transform()->get_eulerAngles().y + 360.0f, 360.0f), 0.0f, 1e-3f);
}

TEST_F(GlidraTweens, LocalMovesSpeedsPathsAndFacingTheWay)
{
    Ref<GameObject> parent = MakeObject("Parent", Vector3(10, 0, 0));
    Ref<GameObject> local = MakeObject("Local");
    // Attaching without keeping the world position places the object relative to its parent, so
    // its start is the parent's origin at x = 10.
    local->get_transform()->SetParent(parent->get_transform(), false);
    Glidra::MoveTo(local, Glidra::MakeArgs({Keys::kPosition, Box(Vector3(1, 0, 0)), Keys::kLocal, true, Keys::kDuration, 0.25f}));
    // A duration of 0.25 is a single step after the start frame. No ease is given because only the
    // end is checked.
    harness.StepFrames(2);
    ExpectNear(PositionOf(local), Vector3(11, 0, 0), "a local destination is in the parent's space");

    // A speed of 2 over 4 units takes two seconds: eight frames after the start frame.
    Ref<GameObject> fast = MakeObject("Fast");
    // Both a speed and a duration are given, and the speed must win. After five frames the speed
    // gives x = 2, while nine seconds would give only about 0.44.
    Glidra::MoveTo(fast, Glidra::MakeArgs({Keys::kPosition, Box(Vector3(4, 0, 0)), Keys::kSpeed, 2.0f, Keys::kEaseType, 21, Keys::kDuration, 9.0f}));
    harness.StepFrames(5);
    EXPECT_FLOAT_EQ(PositionOf(fast).x, 2.0f);
    harness.StepFrames(4);
    EXPECT_FLOAT_EQ(PositionOf(fast).x, 4.0f);
    EXPECT_EQ(TweensOn(fast), 0);

    // A curve through three points passes the middle one half way and faces the way it travels.
    Ref<GameObject> traveller = MakeObject("Traveller");
    // The object already stands on the first point of the path, so the curve begins where it is.
    Ref<scripting::List<Vector3>> path = scripting::List<Vector3>::New();
    path->Add(Vector3(0, 0, 0));
    path->Add(Vector3(0, 0, 4));
    path->Add(Vector3(4, 0, 4));
    Glidra::MoveTo(traveller, Glidra::MakeArgs({Keys::kPath, path, Keys::kMoveToPath, false, Keys::kDuration, 1.0f, Keys::kEaseType, 21,
                                                Keys::kOrientToPath, true}));
    harness.StepFrames(2);
    // The remainder maps the angle to between -180 and 180, so a slight turn to the left, such as
    // 350, counts as -10 and passes the check on its size.
    const float quarterY = std::remainder(traveller->get_transform()->get_eulerAngles().y, 360.0f);
    EXPECT_GT(PositionOf(traveller).z, 0.5f);
    EXPECT_LT(std::fabs(quarterY), 45.0f) << "heading along +z first";
    // The third frame is half of the one-second duration, when the corner point is due.
    harness.StepFrame();
    ExpectNear(PositionOf(traveller), Vector3(0, 0, 4), "half way is the middle point");
    harness.StepFrames(2);
    ExpectNear(PositionOf(traveller), Vector3(4, 0, 4), "the end of the curve");
    // The wide tolerance leaves room for the curve's own direction at its end, which need not
    // follow the straight line between the last two points.
    EXPECT_NEAR(traveller->get_transform()->get_eulerAngles().y, 90.0f, 10.0f) << "heading along +x at the end";

    // Facing a point while moving, keeping only the turn about y.
    Ref<GameObject> watcher = MakeObject("Watcher");
    watcher->get_transform()->set_eulerAngles(Vector3(20, 0, 0));
    // From (0, 0, 1) the point lies 5 along +x and 5 up. A full look would also tilt the object by
    // 45 degrees; limited to y it turns to 90 and keeps its x angle of 20.
    Glidra::MoveTo(watcher, Glidra::MakeArgs({Keys::kPosition, Box(Vector3(0, 0, 1)), Keys::kDuration, 0.25f, Keys::kLookTarget,
                                              Box(Vector3(5, 5, 1)), Keys::kAxis, "y"}));
    harness.StepFrames(2);
    ExpectNear(watcher->get_transform()->get_eulerAngles(), Vector3(20, 90, 0), "the turn kept x and faced the point about y", 1e-2f);
}

TEST_F(GlidraTweens, PunchesAndShakesEndWhereTheyBegan)
{
    const Vector3 start(1, 2, 3);
    // The rest value is what the property must return to, and offsets are measured from it. It
    // differs per row because position, scale and rotation start from different values.
    struct Case
    {
        const char* name;
        void (*start)(const Ref<GameObject>&, const Ref<GlidraArgs>&);
        Vector3 (*read)(const Ref<GameObject>&);
        Vector3 rest;
    };
    const Case cases[] = {
        {"PunchPosition", &Glidra::PunchPosition, [](const Ref<GameObject>& o) { return o->get_transform()->get_position(); }, start},
        {"PunchScale", &Glidra::PunchScale, [](const Ref<GameObject>& o) { return o->get_transform()->get_localScale(); }, Vector3(1, 1, 1)},
        {"PunchRotation", &Glidra::PunchRotation,
         [](const Ref<GameObject>& o) {
             const Vector3 e = o->get_transform()->get_eulerAngles();
             // Angles read back between 0 and 360, so a swing below zero would look like a huge
             // offset. This turns 350 into -10, which can be compared with the amount.
             const auto signedAngle = [](float a) { return a > 180.0f ? a - 360.0f : a; };
             return Vector3(signedAngle(e.x), signedAngle(e.y), signedAngle(e.z));
         },
         Vector3()},
        {"ShakePosition", &Glidra::ShakePosition, [](const Ref<GameObject>& o) { return o->get_transform()->get_position(); }, start},
        {"ShakeScale", &Glidra::ShakeScale, [](const Ref<GameObject>& o) { return o->get_transform()->get_localScale(); }, Vector3(1, 1, 1)},
    };
    for (const Case& c : cases)
    {
        // A sixteenth of a second samples the swing more finely than a quarter would, and it still
        // sums exactly: the 16 steps after the start frame make up the one second.
        harness.SetFrameTime(0.0625);
        // The shakes draw from the engine's generator; one seed gives them the same path in every run
        // (unseeded, about one run in ten thousand stays within a quarter of the amount throughout).
        QuarnEngine::Random::set_seed(20261230);
        Ref<GameObject> object = MakeObject(c.name, start);
        // The amount is on x alone, so movement on y would mean that the axes got mixed.
        c.start(object, Glidra::MakeArgs({Keys::kAmount, Box(Vector3(2, 0, 0)), Keys::kDuration, 1.0f}));
        harness.StepFrame();
        // Without this peak a tween that did nothing would pass the limit checks and the check at
        // rest as well.
        float furthest = 0.0f;
        for (int i = 0; i < 16; ++i)
        {
            harness.StepFrame();
            const Vector3 offset = c.read(object) - c.rest;
            EXPECT_LE(std::fabs(offset.x), 2.0f + 1e-3f) << c.name << " stays within its amount";
            EXPECT_NEAR(offset.y, 0.0f, 1e-3f) << c.name;
            furthest = std::fmax(furthest, std::fabs(offset.x));
        }
        EXPECT_GT(furthest, 0.5f) << c.name << " moved";
        ExpectNear(c.read(object), c.rest, std::string(c.name) + " at rest", 1e-3f);
        EXPECT_EQ(TweensOn(object), 0) << c.name;
    }
    // Puts back the fixture's frame time, which the loop changed.
    harness.SetFrameTime(kFrame);
}

TEST_F(GlidraTweens, AValueTweenHandsEachStepToItsMethod)
{
    Ref<GameObject> object = MakeObject("Tinted");
    Glidra::ValueTo(object, Glidra::MakeArgs({Keys::kFrom, Box(Color(1, 0, 0, 1)), Keys::kTo, Box(Color(0, 0, 1, 0)), Keys::kDuration, 0.5f,
                                              Keys::kEaseType, 21, Keys::kOnUpdate, "Tinted"}));
    // The ends are a float and an integer, so the tween has to accept mixed number types; the
    // method still receives floats.
    Glidra::ValueTo(object, Glidra::MakeArgs({Keys::kFrom, 10.0f, Keys::kTo, 20, Keys::kDuration, 0.5f, Keys::kEaseType, 21, Keys::kOnUpdate, "Valued"}));
    // Half a second is the start frame and two steps, which gives three values. The fourth frame
    // shows that nothing more is sent after the end.
    harness.StepFrames(4);
    const auto& colors = NotesOf(object)->colors;
    // Fatal on purpose, since the next lines index into the list.
    ASSERT_EQ(colors.size(), 3u) << "the start frame and each step";
    EXPECT_TRUE(Color::OperatorEqual(colors[0], Color(1, 0, 0, 1)));
    // Halfway every channel is halfway, alpha included: red falls and blue rises to 0.5.
    EXPECT_TRUE(Color::OperatorEqual(colors[1], Color(0.5f, 0, 0.5f, 0.5f)));
    EXPECT_TRUE(Color::OperatorEqual(colors[2], Color(0, 0, 1, 0)));
    EXPECT_EQ(NotesOf(object)->values, std::vector<float>({10.0f, 15.0f, 20.0f}));
}

TEST_F(GlidraTweens, FollowStepsMoveAFractionOfTheWayEachCall)
{
    harness.StepFrame(); // the frame time the steps read is now a quarter second
    Ref<GameObject> follower = MakeObject("Follower");
    Ref<GameObject> leader = MakeObject("Leader", Vector3(0, 8, 0));
    // The same arguments serve several calls and are changed in between, so the calls must read
    // them afresh.
    Ref<GlidraArgs> args = Glidra::MakeArgs({Keys::kPosition, Box(Vector3(4, 0, 0)), Keys::kDuration, 1.0f});
    // The step acts within the call, with no frame in between. Its share is the frame time over
    // the duration, 0.25 / 1, so from 0 towards 4 it reaches 1, and the second call adds a quarter
    // of the remaining 3 to give 1.75.
    Glidra::MoveUpdate(follower, args);
    ExpectNear(PositionOf(follower), Vector3(1, 0, 0), "a quarter of the way in a quarter second");
    Glidra::MoveUpdate(follower, args);
    ExpectNear(PositionOf(follower), Vector3(1.75f, 0, 0), "a quarter of what is left");

    // A Transform as the goal is read on every call.
    args->Set(Keys::kPosition, leader->get_transform());
    args->Set(Keys::kDuration, 0.0f);
    Glidra::MoveUpdate(follower, args);
    ExpectNear(PositionOf(follower), Vector3(0, 8, 0), "a duration of 0 goes all the way");
    // The arguments stay untouched here; only the leader moves, so following it shows that the
    // Transform is kept as the goal and not its position at the time.
    leader->get_transform()->set_position(Vector3(0, 9, 0));
    Glidra::MoveUpdate(follower, args);
    ExpectNear(PositionOf(follower), Vector3(0, 9, 0), "and follows the leader");

    // The share is 0.25 / 0.5, one half, so the scale goes from 1 to 3 on its way to 5.
    Glidra::ScaleUpdate(follower, Glidra::MakeArgs({Keys::kScale, Box(Vector3(5, 5, 5)), Keys::kDuration, 0.5f}));
    ExpectNear(follower->get_transform()->get_localScale(), Vector3(3, 3, 3), "half of the way");
    // From 0 to 340 the short way is 20 degrees down; half of it is -10, which reads as 350.
    Glidra::RotateUpdate(follower, Glidra::MakeArgs({Keys::kRotation, Box(Vector3(0, 340, 0)), Keys::kDuration, 0.5f}));
    EXPECT_NEAR(follower->get_transform()->get_eulerAngles().y, 350.0f, 1e-3f) << "half way, the short way round";
    // The follower is at (0, 9, 0) by now, so a target at the same height asks for a pure turn
    // about y.
    Glidra::LookUpdate(follower, Glidra::MakeArgs({Keys::kLookTarget, Box(Vector3(10, 9, 0)), Keys::kDuration, 0.0f}));
    EXPECT_NEAR(follower->get_transform()->get_eulerAngles().y, 90.0f, 1e-2f);
    EXPECT_EQ(TweensOn(follower), 0) << "the follow steps start no tween";
}

TEST_F(GlidraTweens, BadArgumentsAndTargetsGiveClearErrors)
{
    // Arguments come as pairs of key and value; here the delay key has no value after it.
    EXPECT_THROW(Glidra::MakeArgs({Keys::kDuration, 1.0f, Keys::kDelay}), System::ArgumentException);
    // A number stands where a key belongs.
    EXPECT_THROW(Glidra::MakeArgs({3, 1.0f}), System::ArgumentException);
    EXPECT_THROW(Glidra::MoveTo(nullptr, nullptr), System::ArgumentNullException);
    Ref<GameObject> gone = MakeObject("Gone");
    // The reference itself is not null afterwards, but the object behind it is destroyed, and the
    // step has to treat it like a null target.
    QuarnEngine::Object::DestroyImmediate(Ref<QuarnEngine::Object>(gone));
    EXPECT_THROW(Glidra::ScaleUpdate(gone, nullptr), System::ArgumentNullException);

    // A value of the wrong type is reported and the default used.
    Ref<GameObject> object = MakeObject("Object");
    // Expected errors are announced before the call that logs them, and the log is checked once at
    // the end for both.
    harness.Log().ExpectError("Tween argument \"duration\" holds");
    Glidra::MoveTo(object, Glidra::MakeArgs({Keys::kPosition, Box(Vector3(4, 0, 0)), Keys::kDuration, "long", Keys::kEaseType, 21}));
    // The start frame and two steps are half of the default second, hence 2 of the 4 units.
    harness.StepFrames(3);
    EXPECT_FLOAT_EQ(PositionOf(object).x, 2.0f) << "a second, the default";

    // A value tween without both ends stops at its start and tells why.
    harness.Log().ExpectError("A value tween needs");
    // The start value is missing, so there is nothing to interpolate from.
    Glidra::ValueTo(object, Glidra::MakeArgs({Keys::kTo, 1.0f, Keys::kOnUpdate, "Valued"}));
    harness.StepFrame();
    // The count is limited to value tweens because the move started above is still running on the
    // same object.
    EXPECT_EQ(Glidra::Count(object, "value", false), 0);
    EXPECT_TRUE(NotesOf(object)->values.empty());
    EXPECT_TRUE(harness.Log().CheckErrors());
}

TEST_F(GlidraTweens, ATweenGoesWithItsObject)
{
    Ref<GameObject> object = MakeObject("Doomed");
    // A back-and-forth loop never ends by itself, so an empty list later can only come from the
    // object being destroyed.
    Glidra::MoveTo(object, LinearMove(2, {Keys::kLoopType, 2}));
    harness.StepFrames(2);
    // This list spans all objects, so exactly one entry also means that no earlier test left a
    // tween behind.
    EXPECT_EQ(GlidraKit::GlidraTween::LiveTweens().size(), 1u);
    QuarnEngine::Object::Destroy(Ref<QuarnEngine::Object>(object));
    harness.StepFrames(2);
    EXPECT_TRUE(GlidraKit::GlidraTween::LiveTweens().empty());
    // With no tween left, the calls without arguments must simply do nothing.
    Glidra::Stop();
    Glidra::Pause();
}
} // namespace
} // namespace glidratest
