// The drag detector on the headless player: fingers and mouse buttons scripted frame by frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Scripts/Kits/Fingrel/DragDetector.h"
#include "FingrelTestSupport.h"

namespace fingreltest
{
namespace
{
using Fingrel::DragInfo;
using QuarnEngine::Vector2;

const std::vector<std::string> kDragEvents = {"DragBegan", "DragMoved", "DragEnded", "MultiFingerDragBegan", "MultiFingerDragMoved",
                                              "MultiFingerDragEnded"};

class DragTest : public GestureSceneTest
{
protected:
    void SetUp() override
    {
        GestureSceneTest::SetUp();
        drag = Add<Fingrel::DragDetector>("Drag");
        harness.StepFrame();
    }
    std::vector<std::string> Names() const { return journal.Names(kDragEvents); }

    Ref<Fingrel::DragDetector> drag;
    GestureJournal journal{harness};
};

// The drag begins only past the minimum distance (times the density scale); a press that never gets
// there raises nothing, not even an end.
TEST_F(DragTest, ADragBeginsOnlyBeyondTheMinimumDistance)
{
    struct Case
    {
        float distance;
        bool begins;
    };
    const Case cases[] = {{15.0f, false}, {16.0f, true}, {3.0f, false}};
    for (const Case& c : cases)
    {
        journal.Clear();
        Down(1, 100.0f, 100.0f);
        Frames(1);
        Move(1, 100.0f + c.distance, 100.0f);
        Frames(1);
        Up(1, 100.0f + c.distance, 100.0f);
        Frames(3);
        if (c.begins)
        {
            EXPECT_EQ(Names(), (std::vector<std::string>{"DragBegan", "DragEnded"})) << c.distance;
            const Ref<DragInfo> began = journal.Last<DragInfo>("DragBegan");
            ASSERT_TRUE(began);
            EXPECT_EQ(began->delta, Vector2(c.distance, 0.0f));
            EXPECT_EQ(began->fingerCount, 1);
            EXPECT_FALSE(began->isMouse);
        }
        else
        {
            EXPECT_EQ(Names(), std::vector<std::string>{}) << c.distance;
        }
        EXPECT_TRUE(drag->GetActiveFingers().empty());
    }
}

// Moves report the step since the last one; the end reports the last position and the whole drag, and
// is a flick when it came less than half a second after the begin (not after the touch).
TEST_F(DragTest, MovesReportTheirStepAndTheEndTheWholeDrag)
{
    struct Case
    {
        int heldFrames;
        bool flick;
    };
    const Case cases[] = {{5, true}, {30, false}};
    for (const Case& c : cases)
    {
        journal.Clear();
        Down(1, 100.0f, 100.0f);
        // A long rest before the drag begins does not count against the flick.
        Frames(40);
        Move(1, 120.0f, 100.0f);
        Frames(1);
        Move(1, 130.0f, 110.0f);
        Frames(1);
        Frames(c.heldFrames);
        Up(1, 130.0f, 110.0f);
        Frames(3);
        ASSERT_EQ(Names(), (std::vector<std::string>{"DragBegan", "DragMoved", "DragEnded"}));
        const Ref<DragInfo> moved = journal.Last<DragInfo>("DragMoved");
        EXPECT_EQ(moved->pos, Vector2(130.0f, 110.0f));
        EXPECT_EQ(moved->delta, Vector2(10.0f, 10.0f));
        const Ref<DragInfo> ended = journal.Last<DragInfo>("DragEnded");
        EXPECT_EQ(ended->pos, Vector2(130.0f, 110.0f));
        EXPECT_EQ(ended->delta, Vector2(30.0f, 10.0f));
        EXPECT_EQ(ended->isFlick, c.flick) << c.heldFrames;
        EXPECT_EQ(ended->index, moved->index);
    }
}

TEST_F(DragTest, RestingDragsReportZeroMovesWhenAskedTo)
{
    drag->reportStationary = true;
    Down(1, 100.0f, 100.0f);
    Frames(1);
    Move(1, 140.0f, 100.0f);
    Frames(1);
    journal.Clear();
    Frames(3);
    ASSERT_EQ(Names(), (std::vector<std::string>{"DragMoved", "DragMoved", "DragMoved"}));
    EXPECT_EQ(journal.Last<DragInfo>("DragMoved")->delta, Vector2(0.0f, 0.0f));
    EXPECT_EQ(journal.Last<DragInfo>("DragMoved")->pos, Vector2(140.0f, 100.0f));
}

// Without simultaneous drags a second finger ends the one-finger drag and starts the hand's; lifting it
// does not resume the old drag, and a new one-finger routine starts from where the finger is.
TEST_F(DragTest, ASecondFingerHandsTheDragToTheWholeHand)
{
    Down(1, 100.0f, 100.0f);
    Frames(1);
    Move(1, 150.0f, 100.0f);
    Frames(1);
    Down(2, 100.0f, 200.0f);
    Frames(2);
    EXPECT_EQ(Names(), (std::vector<std::string>{"DragBegan", "DragEnded"}));
    journal.Clear();
    for (int step = 1; step <= 3; ++step)
    {
        Move(1, 150.0f + 10.0f * step, 100.0f);
        Move(2, 100.0f + 10.0f * step, 200.0f);
        Frames(1);
    }
    EXPECT_EQ(Names(), (std::vector<std::string>{"MultiFingerDragBegan", "MultiFingerDragMoved"}));
    const Ref<DragInfo> moved = journal.Last<DragInfo>("MultiFingerDragMoved");
    EXPECT_EQ(moved->fingerCount, 2);
    EXPECT_EQ(moved->pos, Vector2(155.0f, 150.0f));
    EXPECT_EQ(moved->delta, Vector2(10.0f, 0.0f));
    EXPECT_EQ(journal.Of("TwoFingerDragMoved").size(), 1u);
    journal.Clear();
    Up(2, 130.0f, 200.0f);
    Frames(4);
    EXPECT_EQ(Names(), (std::vector<std::string>{"MultiFingerDragEnded"}));
    EXPECT_EQ(journal.Of("TwoFingerDragEnded").size(), 1u);
    EXPECT_EQ(journal.Last<DragInfo>("MultiFingerDragEnded")->delta, Vector2(30.0f, 0.0f));
    journal.Clear();
    Move(1, 200.0f, 100.0f);
    Frames(1);
    EXPECT_EQ(Names(), (std::vector<std::string>{"DragBegan"}));
    EXPECT_EQ(journal.Last<DragInfo>("DragBegan")->delta, Vector2(20.0f, 0.0f));
}

// Fingers moving apart (a pinch) or one finger resting keep the hand's drag from beginning.
TEST_F(DragTest, TheHandDragsOnlyWhileEveryFingerMovesTheSameWay)
{
    Down(1, 300.0f, 100.0f);
    Down(2, 400.0f, 100.0f);
    Frames(1);
    for (int step = 1; step <= 4; ++step)
    {
        Move(1, 300.0f - 20.0f * step, 100.0f);
        Move(2, 400.0f + 20.0f * step, 100.0f + 10.0f * step);
        Frames(1);
    }
    for (int step = 1; step <= 4; ++step)
    {
        Move(1, 220.0f, 100.0f + 20.0f * step);
        Frames(1);
    }
    EXPECT_EQ(Names(), std::vector<std::string>{});
}

TEST_F(DragTest, SimultaneousDragsGiveEveryFingerItsOwn)
{
    drag->allowSimultaneousDrags = true;
    Down(1, 100.0f, 100.0f);
    Down(2, 500.0f, 100.0f);
    Frames(1);
    Move(1, 100.0f, 150.0f);
    Move(2, 500.0f, 50.0f);
    Frames(1);
    std::vector<Vector2> deltas;
    for (const GestureNote& note : journal.Of("DragBegan"))
        deltas.push_back(scripting::RefCast<DragInfo>(note.record)->delta);
    EXPECT_EQ(deltas, (std::vector<Vector2>{Vector2(0.0f, 50.0f), Vector2(0.0f, -50.0f)}));
    EXPECT_EQ(drag->GetActiveFingers().size(), 2u);
}

// Without touches each mouse button 0 to 3 drags in its own routine, until the frame after it goes up.
TEST_F(DragTest, MouseButtonsDragEachInTheirOwnRoutine)
{
    MouseAt(100.0f, 100.0f);
    for (int button = 0; button < 5; ++button)
        MouseButton(button, true);
    Frames(1);
    EXPECT_EQ(drag->GetActiveButtons(), (std::vector<int32_t>{0, 1, 2, 3}));
    MouseAt(140.0f, 100.0f);
    Frames(1);
    MouseAt(150.0f, 90.0f);
    Frames(1);
    MouseButton(2, false);
    Frames(2);
    EXPECT_EQ(drag->GetActiveButtons(), (std::vector<int32_t>{0, 1, 3}));
    ASSERT_EQ(journal.Of("DragBegan").size(), 4u);
    const Ref<DragInfo> ended = journal.Last<DragInfo>("DragEnded");
    ASSERT_TRUE(ended);
    EXPECT_EQ(ended->index, 2);
    EXPECT_TRUE(ended->isMouse);
    EXPECT_EQ(ended->delta, Vector2(50.0f, -10.0f));
    EXPECT_EQ(journal.Of("DragEnded").size(), 1u);
    for (int button = 0; button < 5; ++button)
        MouseButton(button, false);
    Frames(2);
    EXPECT_EQ(journal.Of("DragEnded").size(), 4u);
}
} // namespace
} // namespace fingreltest
