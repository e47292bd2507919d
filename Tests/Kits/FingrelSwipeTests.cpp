// The swipe detector on the headless player: strokes of fingers and mouse buttons cut into swipes, frame
// by frame at 1/32 s (the screen is 1136 x 640 pixels).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Scripts/Kits/Fingrel/SwipeDetector.h"
#include "FingrelTestSupport.h"

namespace fingreltest
{
namespace
{
using Fingrel::SwipeInfo;
using QuarnEngine::Vector2;

constexpr double kSwipeFrame = 1.0 / 32.0;
const std::vector<std::string> kSwipeEvents = {"SwipeBegan", "SwipeMoved", "SwipeEnded", "Swiped"};
const std::vector<std::string> kSwipeEnds = {"SwipeBegan", "SwipeEnded", "Swiped"};

class SwipeTest : public GestureSceneTest
{
protected:
    void SetUp() override
    {
        GestureSceneTest::SetUp();
        harness.SetFrameTime(kSwipeFrame);
        swipe = Add<Fingrel::SwipeDetector>("Swipe");
        harness.StepFrame();
    }
    // The finger moves by the step once a frame, for the number of frames.
    Vector2 Stroke(int finger, Vector2 from, Vector2 step, int frames)
    {
        Vector2 at = from;
        for (int i = 0; i < frames; ++i)
        {
            at = at + step;
            Move(finger, at.x, at.y);
            Frames(1);
        }
        return at;
    }
    std::vector<std::string> Ends() const { return journal.Names(kSwipeEnds); }

    Ref<Fingrel::SwipeDetector> swipe;
    GestureJournal journal{harness};
};

// A stroke that runs on past the longest swipe is cut, and the next frame with movement begins a new
// swipe where the last was cut.
TEST_F(SwipeTest, ALongStrokeIsCutIntoSwipes)
{
    Down(1, 100.0f, 300.0f);
    Frames(1);
    Stroke(1, Vector2(100.0f, 300.0f), Vector2(20.0f, 0.0f), 11);
    EXPECT_EQ(Ends(), (std::vector<std::string>{"SwipeBegan", "SwipeEnded", "Swiped", "SwipeBegan"}));
    const Ref<SwipeInfo> cut = journal.Last<SwipeInfo>("Swiped");
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->startPos, Vector2(100.0f, 300.0f));
    EXPECT_GT(cut->duration, swipe->maxSwipeDuration);
    EXPECT_NEAR(cut->angle, 0.0f, 1e-4f);
    EXPECT_FALSE(cut->isMouse);
    const Ref<SwipeInfo> next = journal.Last<SwipeInfo>("SwipeBegan");
    EXPECT_EQ(next->startPos, cut->endPos);
    // Every frame with movement in between reported the swipe in progress.
    EXPECT_EQ(journal.Of("SwipeMoved").size(), 9u);
}

TEST_F(SwipeTest, TurningTooFarCutsTheSwipeAtTheTurn)
{
    Down(1, 100.0f, 300.0f);
    Frames(1);
    const Vector2 turn = Stroke(1, Vector2(100.0f, 300.0f), Vector2(20.0f, 0.0f), 3);
    // 27 degrees off the swipe's first frames: still the same swipe.
    Stroke(1, turn, Vector2(10.0f, 5.0f), 1);
    EXPECT_EQ(Ends(), (std::vector<std::string>{"SwipeBegan"}));
    Stroke(1, turn + Vector2(10.0f, 5.0f), Vector2(0.0f, 20.0f), 1);
    EXPECT_EQ(Ends(), (std::vector<std::string>{"SwipeBegan", "SwipeEnded", "Swiped"}));
    const Ref<SwipeInfo> swiped = journal.Last<SwipeInfo>("Swiped");
    EXPECT_EQ(swiped->endPos, turn + Vector2(10.0f, 25.0f));
}

// A short swipe ends without Swiped; two that qualify less than half a second of game time apart give
// one Swiped, and none at all while game time stands still.
TEST_F(SwipeTest, SwipedNeedsLengthAndTimeSinceTheLast)
{
    Down(1, 100.0f, 300.0f);
    Frames(1);
    Stroke(1, Vector2(100.0f, 300.0f), Vector2(5.0f, 0.0f), 2);
    Up(1, 110.0f, 300.0f);
    Frames(2);
    EXPECT_EQ(Ends(), (std::vector<std::string>{"SwipeBegan", "SwipeEnded"}));
    EXPECT_TRUE(swipe->GetActiveFingers().empty());

    auto quickSwipe = [&](float y) {
        Down(1, 100.0f, y);
        Frames(1);
        Stroke(1, Vector2(100.0f, y), Vector2(30.0f, 0.0f), 3);
        Up(1, 190.0f, y);
        Frames(2);
    };
    journal.Clear();
    quickSwipe(300.0f);
    quickSwipe(200.0f);
    EXPECT_EQ(journal.Of("SwipeEnded").size(), 2u);
    EXPECT_EQ(journal.Of("Swiped").size(), 1u);
    Frames(20);
    journal.Clear();
    harness.SetTimeScale(0.0f);
    quickSwipe(300.0f);
    Frames(20);
    quickSwipe(200.0f);
    EXPECT_EQ(journal.Of("Swiped").size(), 1u);
    harness.SetTimeScale(1.0f);
    Frames(20);
    quickSwipe(300.0f);
    EXPECT_EQ(journal.Of("Swiped").size(), 2u);
}

// Only the release ends a swipe when asked: cuts while the finger is down report nothing.
TEST_F(SwipeTest, OnlyTheReleaseEndsASwipeWhenAsked)
{
    swipe->onlyOnRelease = true;
    Down(1, 100.0f, 300.0f);
    Frames(1);
    const Vector2 end = Stroke(1, Vector2(100.0f, 300.0f), Vector2(20.0f, 0.0f), 12);
    EXPECT_EQ(Ends(), (std::vector<std::string>{"SwipeBegan", "SwipeBegan"}));
    Up(1, end.x, end.y);
    Frames(2);
    EXPECT_EQ(Ends(), (std::vector<std::string>{"SwipeBegan", "SwipeBegan", "SwipeEnded", "Swiped"}));
    EXPECT_EQ(journal.Last<SwipeInfo>("Swiped")->endPos, end);
}

TEST_F(SwipeTest, AStillPressRaisesNothing)
{
    Down(1, 100.0f, 300.0f);
    Frames(20);
    Up(1, 100.0f, 300.0f);
    Frames(2);
    EXPECT_EQ(journal.Names(kSwipeEvents), std::vector<std::string>{});
}

// Without simultaneous swipes a second finger ends the first finger's stroke.
TEST_F(SwipeTest, ASecondFingerEndsALoneSwipe)
{
    swipe->allowMultiSwipe = false;
    Down(1, 100.0f, 300.0f);
    Frames(1);
    Stroke(1, Vector2(100.0f, 300.0f), Vector2(20.0f, 0.0f), 2);
    Down(2, 600.0f, 300.0f);
    Frames(1);
    EXPECT_EQ(Ends(), (std::vector<std::string>{"SwipeBegan", "SwipeEnded", "Swiped"}));
    EXPECT_TRUE(swipe->GetActiveFingers().empty());
}

// The left and right buttons swipe (the middle one does not); a drag off the window is cut on the first
// frame outside, and every further frame outside with movement begins and cuts a swipe again.
TEST_F(SwipeTest, MouseButtonsSwipeAndLeavingTheWindowCuts)
{
    MouseAt(1000.0f, 300.0f);
    MouseButton(0, true);
    MouseButton(2, true);
    Frames(1);
    EXPECT_EQ(swipe->GetActiveButtons(), (std::vector<int32_t>{0}));
    for (float x : {1050.0f, 1100.0f, 1150.0f, 1200.0f, 1250.0f, 1300.0f, 1350.0f})
    {
        MouseAt(x, 300.0f);
        Frames(1);
    }
    EXPECT_EQ(Ends(), (std::vector<std::string>{"SwipeBegan", "SwipeEnded", "Swiped", "SwipeBegan", "SwipeEnded", "SwipeBegan",
                                                "SwipeEnded"}));
    const Ref<SwipeInfo> first = journal.Last<SwipeInfo>("Swiped");
    EXPECT_TRUE(first->isMouse);
    EXPECT_EQ(first->index, 0);
    EXPECT_EQ(first->endPos, Vector2(1150.0f, 300.0f));
    MouseButton(0, false);
    MouseButton(2, false);
    Frames(2);
    EXPECT_TRUE(swipe->GetActiveButtons().empty());
}
} // namespace
} // namespace fingreltest
