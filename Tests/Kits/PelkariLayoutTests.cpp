// The paged drag layout of the level screens on the headless player, driven by scripted touches over
// real frames: the drag threshold, slow drags that switch to the nearer page, fast swipes that skip
// pages, page requests, a single page, a second finger, and the time scale at start. The GUI is one
// unit a pixel here, so finger moves are GUI moves.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PelkariTestSupport.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/Pelkari/PelPagedLayout.h"
#include "Scripts/Kits/Pelkari/PelTexts.h"

namespace pelkaritest
{
namespace
{
using namespace PelLevelManager;
using QuarnEngine::Vector2;
using QuarnEngine::Vector3;

class PelkariPages : public PelkariSceneTest
{
protected:
    void SetUp() override
    {
        PelkariSceneTest::SetUp();
        StartScene();
        root->scaleMode = PelScaleMode::PixelPerfect;
        layout = MakeChild<PelPagedLayout>("Pages", panel->get_gameObject());
        layout->add_pageChanged(PelPageChangedHandler::FromFunction([this](int32_t page) { changes.push_back(page); }));
        harness.StepFrame();
    }
    void TearDown() override
    {
        layout = nullptr;
        PelkariSceneTest::TearDown();
    }
    void AddPages(int count)
    {
        for (int i = 0; i < count; ++i)
            layout->AddPage(Vector2(200.0f * static_cast<float>(i), 0.0f));
    }
    // The content's offset: the layout moves its own transform by the negated scroll position.
    float ContentX() { return layout->get_transform()->get_localPosition().x; }
    // A finger put down at the screen's centre, moved by the steps (one a frame), held still for the
    // frames, then lifted.
    void Drag(const std::vector<float>& steps, int holdFrames)
    {
        finger = Vector2(kScreenWidth / 2.0f, kScreenHeight / 2.0f);
        harness.TouchDown(0, finger.x, finger.y);
        harness.StepFrame();
        for (float step : steps)
        {
            finger.x += step;
            harness.TouchMove(0, finger.x, finger.y);
            harness.StepFrame();
        }
        for (int i = 0; i < holdFrames; ++i)
        {
            harness.TouchMove(0, finger.x, finger.y);
            harness.StepFrame();
        }
        harness.TouchUp(0, finger.x, finger.y);
        harness.StepFrame();
    }

    Ref<PelPagedLayout> layout;
    std::vector<int32_t> changes;
    Vector2 finger;
};

TEST_F(PelkariPages, APressBelowTheThresholdMovesNothingAndKeepsThePage)
{
    AddPages(3);
    finger = Vector2(kScreenWidth / 2.0f, kScreenHeight / 2.0f);
    harness.TouchDown(0, finger.x, finger.y);
    harness.StepFrame();
    for (int i = 0; i < 4; ++i)
    {
        finger.x -= 10;
        harness.TouchMove(0, finger.x, finger.y);
        harness.StepFrame();
    }
    EXPECT_FALSE(layout->dragging);
    EXPECT_FLOAT_EQ(ContentX(), 0.0f) << "below the threshold the content stays";
    EXPECT_NEAR(layout->get_currentPosition().x, 40.0f, 1e-3f) << "though the position follows the finger";
    harness.TouchUp(0, finger.x, finger.y);
    harness.StepFrames(40);
    EXPECT_EQ(layout->get_currentPage(), 0);
    EXPECT_TRUE(changes.empty());
    EXPECT_FLOAT_EQ(ContentX(), 0.0f);
}

TEST_F(PelkariPages, ASlowDragSwitchesToTheNearerPageOnlyPastHalfTheSpacing)
{
    AddPages(3);
    EXPECT_FLOAT_EQ(layout->get_pageSpacing(), 200.0f);
    struct Case
    {
        const char* what;
        float moved;
        int32_t page;
    };
    const Case cases[] = {
        {"short of half the spacing: back", -90.0f, 0},
        {"past half the spacing: the next page", -110.0f, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        layout->GoToPage(0, true);
        harness.StepFrames(2);
        changes.clear();
        Drag({c.moved / 2, c.moved / 2}, 8);
        EXPECT_EQ(layout->get_currentPage(), c.page);
        EXPECT_EQ(changes, c.page == 0 ? std::vector<int32_t>{} : std::vector<int32_t>{c.page});
        EXPECT_FALSE(layout->dragging) << "cleared in the first released frame";
        harness.StepFrames(40);
        EXPECT_NEAR(ContentX(), -200.0f * static_cast<float>(c.page), 1e-3f) << "eased to the page";
        EXPECT_FALSE(layout->get_animating());
    }
}

TEST_F(PelkariPages, AFastSwipeSkipsPagesByItsSpeedAndOnePagePerSwipeLimitsIt)
{
    AddPages(5);
    struct Case
    {
        const char* what;
        bool onePage;
        int32_t page;
    };
    // Five frames of 40 units at 50 frames a second: 2000 units a second, five times the spacing
    // times the speed factor, which skips three pages.
    const Case cases[] = {
        {"three pages", false, 3},
        {"one page per swipe", true, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        layout->GoToPage(0, true);
        harness.StepFrames(2);
        layout->onePagePerSwipe = c.onePage;
        Drag({-40, -40, -40, -40, -40}, 0);
        EXPECT_EQ(layout->get_currentPage(), c.page);
    }
}

TEST_F(PelkariPages, PageRequestsEaseOrJumpAndAreRaisedEvenForTheCurrentPage)
{
    AddPages(3);
    layout->GoToPage(0, false);
    harness.StepFrame();
    EXPECT_EQ(changes, std::vector<int32_t>{0}) << "raised for the page that is current already";
    layout->GoToPage(2, false);
    harness.StepFrames(5);
    EXPECT_TRUE(layout->get_animating());
    EXPECT_LT(ContentX(), 0.0f);
    EXPECT_GT(ContentX(), -400.0f) << "on its way";
    harness.StepFrames(30);
    EXPECT_NEAR(ContentX(), -400.0f, 1e-3f);
    layout->GoToPage(1, true);
    harness.StepFrame();
    EXPECT_NEAR(ContentX(), -200.0f, 1e-3f) << "a jump";
    EXPECT_EQ(changes, (std::vector<int32_t>{0, 2, 1}));

    // A request while pressed is dropped.
    finger = Vector2(kScreenWidth / 2.0f, kScreenHeight / 2.0f);
    harness.TouchDown(0, finger.x, finger.y);
    harness.StepFrame();
    layout->GoToPage(0, true);
    harness.TouchMove(0, finger.x, finger.y);
    harness.StepFrame();
    harness.TouchUp(0, finger.x, finger.y);
    harness.StepFrames(2);
    EXPECT_EQ(layout->get_currentPage(), 1);
}

TEST_F(PelkariPages, ASinglePageCannotBeDraggedOffAndASecondFingerStopsTheDrive)
{
    AddPages(1);
    finger = Vector2(kScreenWidth / 2.0f, kScreenHeight / 2.0f);
    harness.TouchDown(0, finger.x, finger.y);
    harness.StepFrame();
    for (int i = 0; i < 5; ++i)
    {
        finger.x -= 30;
        harness.TouchMove(0, finger.x, finger.y);
        harness.StepFrame();
        EXPECT_FLOAT_EQ(layout->get_currentPosition().x, 0.0f);
    }
    EXPECT_TRUE(layout->HasTrackedTouch());
    harness.TouchDown(1, 20, 20);
    harness.StepFrame();
    EXPECT_FALSE(layout->HasTrackedTouch()) << "two fingers drive nothing";
    EXPECT_EQ(layout->ExtraTouchCount(), 2);
    harness.TouchUp(1, 20, 20);
    harness.StepFrame();
    EXPECT_EQ(layout->ExtraTouchCount(), 0) << "a lifted finger ends the group";
    harness.TouchDown(2, 40, 40);
    harness.StepFrame();
    EXPECT_TRUE(layout->HasTrackedTouch()) << "the next finger drives again, the resting one is ignored";
    harness.TouchUp(2, 40, 40);
    harness.TouchUp(0, finger.x, finger.y);
    harness.StepFrame();
}

TEST_F(PelkariPages, AStartWithTheTimeScaleAtZeroRunsAtOne)
{
    QuarnEngine::Time::set_timeScale(0.0f);
    MakeChild<PelPagedLayout>("Late", panel->get_gameObject());
    harness.StepFrame();
    EXPECT_FLOAT_EQ(QuarnEngine::Time::get_timeScale(), 1.0f);
    EXPECT_EQ(harness.Log().CountContaining(PelTexts::kTimeScaleZero), 1u) << "with a warning";
}
} // namespace
} // namespace pelkaritest
