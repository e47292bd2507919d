// The drag layouts of the level screens on the headless player, driven by scripted touches over real
// frames. The paged layout: the drag threshold, slow drags that switch to the nearer page, fast swipes
// that skip pages, page requests, a single page, a second finger, and the time scale at start. The
// free layout: bounds that hold the content over the screen, moves, inertia and stored drag areas. The GUI is one
// unit a pixel here, so finger moves are GUI moves.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PelkariTestSupport.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/Pelkari/PelFreeLayout.h"
#include "Scripts/Kits/Pelkari/PelPagedLayout.h"
#include "Scripts/Kits/Pelkari/PelTexts.h"

namespace pelkaritest
{
namespace
{
using namespace PelLevelManager;
using QuarnEngine::Vector2;
using QuarnEngine::Vector3;

// Runs one paged layout that starts without pages; each test adds its own. Every page change the
// layout raises is appended to changes in order, so a test can check both which pages were raised
// and that nothing else was.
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
    // The fixture's reference is let go of before the base class takes the scene down.
    void TearDown() override
    {
        layout = nullptr;
        PelkariSceneTest::TearDown();
    }
    void AddPages(int count)
    {
        // Pages sit 200 units apart: three pages are at 0, 200 and 400, which puts the content at
        // 0, -200 and -400 when they are shown.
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
        // The hold decides what kind of drag this is. Frames without movement let the finger come
        // to rest, so the release counts as a slow drag; with no hold frames the finger lifts at
        // full speed and the release is a swipe.
        for (int i = 0; i < holdFrames; ++i)
        {
            harness.TouchMove(0, finger.x, finger.y);
            harness.StepFrame();
        }
        harness.TouchUp(0, finger.x, finger.y);
        // The layout sees the lifted finger in this frame, so callers can check the chosen page
        // right after Drag returns, though the content may still be easing towards it.
        harness.StepFrame();
    }

    Ref<PelPagedLayout> layout;
    std::vector<int32_t> changes;
    Vector2 finger;
};

// Four moves of 10 to the left make 40 in all, which is still short of a drag. The scroll position
// runs against the finger, so it reads +40 while the content's own transform stays at 0.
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
    // Enough frames for any easing to end, so the checks below see the resting state and not a
    // moment on the way.
    harness.StepFrames(40);
    EXPECT_EQ(layout->get_currentPage(), 0);
    EXPECT_TRUE(changes.empty());
    EXPECT_FLOAT_EQ(ContentX(), 0.0f);
}

// With pages 200 apart the switch lies at 100: a drag of 90 falls back to page 0 and one of 110
// goes on to page 1.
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
        // The second case must not start from where the first ended, so each one jumps back to
        // page 0.
        layout->GoToPage(0, true);
        harness.StepFrames(2);
        // The jump above raises a page change of its own, so the list is emptied after it;
        // otherwise the 0 would be counted as a result of the drag.
        changes.clear();
        // Two equal steps and then eight still frames, so only the distance decides and not the
        // speed.
        Drag({c.moved / 2, c.moved / 2}, 8);
        EXPECT_EQ(layout->get_currentPage(), c.page);
        // Falling back to the current page raises nothing, unlike a GoToPage for the current page,
        // which is raised.
        EXPECT_EQ(changes, c.page == 0 ? std::vector<int32_t>{} : std::vector<int32_t>{c.page});
        EXPECT_FALSE(layout->dragging) << "cleared in the first released frame";
        harness.StepFrames(40);
        EXPECT_NEAR(ContentX(), -200.0f * static_cast<float>(c.page), 1e-3f) << "eased to the page";
        EXPECT_FALSE(layout->get_animating());
    }
}

// The finger travels only 200 units, the distance of one page, so reaching page 3 depends on the
// speed. Five pages leave page 4 beyond it, which shows that the result is not merely the last
// page.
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
        // The first case ends on page 3, so the second has to return to page 0 before its swipe.
        layout->GoToPage(0, true);
        harness.StepFrames(2);
        layout->onePagePerSwipe = c.onePage;
        Drag({-40, -40, -40, -40, -40}, 0);
        EXPECT_EQ(layout->get_currentPage(), c.page);
    }
}

// The flag of GoToPage chooses between easing (false) and jumping (true). Each accepted request
// adds one entry to changes, so the three requests for pages 0, 2 and 1 give exactly that list.
TEST_F(PelkariPages, PageRequestsEaseOrJumpAndAreRaisedEvenForTheCurrentPage)
{
    AddPages(3);
    layout->GoToPage(0, false);
    harness.StepFrame();
    EXPECT_EQ(changes, std::vector<int32_t>{0}) << "raised for the page that is current already";
    layout->GoToPage(2, false);
    // Five frames are too few to finish the way from 0 to -400, so the content must be strictly
    // between the two; the 30 frames further down let it arrive.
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
    // Asked for while the finger is down. The finger then stays where it is and lifts, so the
    // release gives no reason to change page either, and page 1 must remain.
    layout->GoToPage(0, true);
    harness.TouchMove(0, finger.x, finger.y);
    harness.StepFrame();
    harness.TouchUp(0, finger.x, finger.y);
    harness.StepFrames(2);
    EXPECT_EQ(layout->get_currentPage(), 1);
}

// The finger moves 150 units in five steps, yet the position is checked to be 0 after each one:
// with a single page there is nowhere to scroll to, not even for a moment during the drag.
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
    // The second finger makes the layout let go of the one it tracked. The count of 2 includes
    // that first finger, not just the added one.
    harness.TouchDown(1, 20, 20);
    harness.StepFrame();
    EXPECT_FALSE(layout->HasTrackedTouch()) << "two fingers drive nothing";
    EXPECT_EQ(layout->ExtraTouchCount(), 2);
    // The count drops to 0 although finger 0 is still down, and that resting finger is not taken
    // up again by itself.
    harness.TouchUp(1, 20, 20);
    harness.StepFrame();
    EXPECT_EQ(layout->ExtraTouchCount(), 0) << "a lifted finger ends the group";
    harness.TouchDown(2, 40, 40);
    harness.StepFrame();
    EXPECT_TRUE(layout->HasTrackedTouch()) << "the next finger drives again, the resting one is ignored";
    // Both remaining fingers are lifted and a frame is stepped, so the test ends with no touch
    // down.
    harness.TouchUp(2, 40, 40);
    harness.TouchUp(0, finger.x, finger.y);
    harness.StepFrame();
}

// The scale is set to zero before the new layout is made, because the check happens when it
// starts. The fixture's own layout had started in SetUp, so the single warning belongs to the late
// one.
TEST_F(PelkariPages, AStartWithTheTimeScaleAtZeroRunsAtOne)
{
    QuarnEngine::Time::set_timeScale(0.0f);
    MakeChild<PelPagedLayout>("Late", panel->get_gameObject());
    harness.StepFrame();
    EXPECT_FLOAT_EQ(QuarnEngine::Time::get_timeScale(), 1.0f);
    EXPECT_EQ(harness.Log().CountContaining(PelTexts::kTimeScaleZero), 1u) << "with a warning";
}

// The screen is 512 x 384 GUI units around the panel's origin.
class PelkariFree : public PelkariSceneTest
{
protected:
    void SetUp() override
    {
        PelkariSceneTest::SetUp();
        StartScene();
        root->scaleMode = PelScaleMode::PixelPerfect;
        layout = MakeChild<PelFreeLayout>("Map", panel->get_gameObject());
        // The bounds reach 500 from the centre each way and the screen 256 by 192, so the content
        // can move 500 - 256 = 244 sideways and 500 - 192 = 308 up or down. The limits expected in
        // the tests come from these numbers.
        layout->dragBounds = QuarnEngine::Bounds(Vector3(), Vector3(1000, 1000, 0));
        harness.StepFrame();
    }
    void TearDown() override
    {
        layout = nullptr;
        PelkariSceneTest::TearDown();
    }
    Vector3 Content() { return layout->get_transform()->get_localPosition(); }
    // A finger moved by the steps, one a frame, then held for the frames and lifted.
    void Drag(const std::vector<Vector2>& steps, int holdFrames)
    {
        Vector2 finger(kScreenWidth / 2.0f, kScreenHeight / 2.0f);
        harness.TouchDown(0, finger.x, finger.y);
        harness.StepFrame();
        for (const Vector2& step : steps)
        {
            finger = finger + step;
            harness.TouchMove(0, finger.x, finger.y);
            harness.StepFrame();
        }
        // Still frames before the lift take the speed out of the release, so inertia does not
        // carry the content past the place a test checks. With no hold frames the release keeps
        // its speed.
        for (int i = 0; i < holdFrames; ++i)
        {
            harness.TouchMove(0, finger.x, finger.y);
            harness.StepFrame();
        }
        harness.TouchUp(0, finger.x, finger.y);
        harness.StepFrame();
    }

    Ref<PelFreeLayout> layout;
};

// Each drag goes on from where the last one left the content. The second would bring it from 200
// to 600 but is stopped at 244, and the third pulls 600 down but is stopped at -308.
TEST_F(PelkariFree, TheContentFollowsTheFingerAndItsEdgesStopAtTheScreensEdges)
{
    Drag({Vector2(100, 0), Vector2(100, 0)}, 6);
    EXPECT_NEAR(Content().x, 200.0f, 1e-3f) << "it follows the finger";
    Drag({Vector2(200, 0), Vector2(200, 0)}, 6);
    EXPECT_NEAR(Content().x, 244.0f, 1e-3f) << "the bounds' left edge (-500) stays on the screen's (-256)";
    Drag({Vector2(0, -300), Vector2(0, -300)}, 6);
    EXPECT_NEAR(Content().y, -308.0f, 1e-3f) << "the top edge (500) stays on the screen's (192)";
}

TEST_F(PelkariFree, BoundsNarrowerThanTheScreenCentreTheContentOnThatAxis)
{
    // The bounds run from -50 to 150 across, 200 units on a screen of 512. Their middle is at 50,
    // so the content has to sit at -50 to centre it. Vertically the 100 units dragged are within
    // the 308 allowed.
    layout->dragBounds = QuarnEngine::Bounds(Vector3(50, 0, 0), Vector3(200, 1000, 0));
    harness.StepFrame();
    Drag({Vector2(100, 50), Vector2(100, 50)}, 6);
    EXPECT_NEAR(Content().x, -50.0f, 1e-3f) << "the bounds' middle on the screen's, whatever the drag";
    EXPECT_NEAR(Content().y, 100.0f, 1e-3f) << "free along the other axis";
}

// The drags lift the finger while it is still moving, so inertia alone decides whether the content
// goes on after the release.
TEST_F(PelkariFree, AReleaseGlidesOnUnlessInertiaIsOffAndMovesClampOrAnimate)
{
    layout->inertia = false;
    Drag({Vector2(30, 0), Vector2(30, 0), Vector2(30, 0)}, 0);
    const float released = Content().x;
    harness.StepFrames(30);
    EXPECT_NEAR(Content().x, released, 1e-3f) << "without inertia it stays";

    layout->inertia = true;
    // Going left from about 90, the drag ends near 0, which leaves room before the limit of -244
    // for the glide to show.
    Drag({Vector2(-30, 0), Vector2(-30, 0), Vector2(-30, 0)}, 0);
    const float glideStart = Content().x;
    harness.StepFrames(30);
    EXPECT_LT(Content().x, glideStart - 1.0f) << "it glides on the way it went";

    // Moves go to a scroll position: the content's offset is its negation.
    layout->MoveTo(Vector2(5000, 0));
    harness.StepFrame();
    EXPECT_NEAR(Content().x, -244.0f, 1e-3f) << "a move without a duration is clamped into the bounds";
    // Half a second is 25 frames at 50 frames a second: after 5 the content is still on its way
    // from -244 to 0, and after 30 more it has arrived.
    layout->MoveTo(0, Vector2(0, 0), 0.5f);
    EXPECT_TRUE(layout->IsMoving());
    harness.StepFrames(5);
    EXPECT_LT(Content().x, 0.0f);
    EXPECT_GT(Content().x, -244.0f) << "on its way";
    harness.StepFrames(30);
    EXPECT_NEAR(Content().x, 0.0f, 1e-3f);
}

// The scale is the screen's span divided by that of the bounds: 512 / 1024 = 0.5 for the width and
// 384 / 192 = 2 for the height. Without fitting it stays 1, although those bounds are larger than
// the screen both ways.
TEST_F(PelkariFree, FittingScalesTheBoundsToTheScreensWidthOrHeight)
{
    struct Case
    {
        PelFreeScaleMode mode;
        Vector3 size;
        float scale;
    };
    // The screen is 512 x 384 GUI units.
    const Case cases[] = {{PelFreeScaleMode::FitWidth, Vector3(1024, 100, 0), 0.5f},
                          {PelFreeScaleMode::FitHeight, Vector3(100, 192, 0), 2.0f},
                          {PelFreeScaleMode::None, Vector3(1024, 1024, 0), 1.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.mode));
        Ref<QuarnEngine::GameObject> object = QuarnEngine::GameObject::New("Fitted");
        // The mode and the bounds are set while the object is inactive, so they are in place when
        // the layout is enabled and starts.
        object->SetActive(false);
        object->get_transform()->SetParent(panel->get_transform(), false);
        Ref<PelFreeLayout> fitted = object->AddComponent<PelFreeLayout>();
        fitted->scaleMode = c.mode;
        fitted->dragBounds = QuarnEngine::Bounds(Vector3(), c.size);
        object->SetActive(true);
        harness.StepFrame();
        EXPECT_FLOAT_EQ(fitted->get_transform()->get_localScale().x, c.scale);
        EXPECT_FLOAT_EQ(fitted->get_transform()->get_localScale().y, c.scale);
    }
}

// Two fingers drawn from 100 to 200 pixels apart along the 512-pixel width zoom by 1 + 2 x 100 / 512;
// the frame the second finger lands in only measures. A zoom asked for in a frame shows from the next.
TEST_F(PelkariFree, APinchZoomsByTwiceItsGrowthOverTheScreensSpanWithinTheLimits)
{
    layout->scaleMode = PelFreeScaleMode::Zoom;
    // Without the animation the scale takes its new value at once and can be compared exactly
    // after a frame or two.
    layout->animateZoom = false;
    const float y = kScreenHeight / 2.0f;
    const auto fingers = [&](float left, float right) {
        harness.TouchMove(0, left, y);
        harness.TouchMove(1, right, y);
        harness.StepFrame();
    };
    const auto scale = [&] { return layout->get_transform()->get_localScale().x; };
    harness.TouchDown(0, 206, y);
    harness.TouchDown(1, 306, y);
    harness.StepFrame();
    fingers(206, 306);
    EXPECT_FLOAT_EQ(scale(), 1.0f) << "the first frame measures only";
    // The distance grows from 100 to 200. The same positions are sent twice because the first
    // frame only asks for the zoom and the second shows it: 1 + 200 / 512, about 1.39.
    fingers(156, 356);
    fingers(156, 356);
    EXPECT_NEAR(scale(), 1.0f + 2.0f * 100.0f / 512.0f, 1e-4f);
    fingers(156, 356);
    EXPECT_NEAR(scale(), 1.0f + 2.0f * 100.0f / 512.0f, 1e-4f) << "held still: no further zoom";
    // From 200 to 500 apart is a growth of 300, three times that of the first spread, and the
    // scale must end exactly on the limit.
    fingers(6, 506);
    fingers(6, 506);
    EXPECT_FLOAT_EQ(scale(), layout->maxScale) << "drawn far apart: the upper limit";
    harness.TouchUp(0, 6, y);
    harness.TouchUp(1, 506, y);
    harness.StepFrame();
}

// The area is given by its corner and size, the bounds by their centre and size: -30 + 100 / 2 =
// 20 and 10 + 60 / 2 = 40, with the size unchanged. It is set before the frame in which the layout
// starts, which is when it is converted.
TEST_F(PelkariFree, AStoredDragAreaBecomesTheBoundsAtStart)
{
    Ref<PelFreeLayout> stored = MakeChild<PelFreeLayout>("Stored", panel->get_gameObject());
    stored->legacyDragArea = QuarnEngine::Rect(-30, 10, 100, 60);
    harness.StepFrame();
    const QuarnEngine::Bounds bounds = stored->dragBounds;
    EXPECT_NEAR(bounds.get_center().x, 20.0f, 1e-3f);
    EXPECT_NEAR(bounds.get_center().y, 40.0f, 1e-3f);
    EXPECT_NEAR(bounds.get_size().x, 100.0f, 1e-3f);
    EXPECT_NEAR(bounds.get_size().y, 60.0f, 1e-3f);
}

TEST_F(PelkariFree, ABareStoredDragLayoutIsReplacedByTheKindItNames)
{
    struct Case
    {
        const char* what;
        PelLegacyLayoutKind kind;
        bool free;
    };
    const Case cases[] = {{"free", PelLegacyLayoutKind::Free, true}, {"paged", PelLegacyLayoutKind::Paged, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Ref<QuarnEngine::GameObject> object = QuarnEngine::GameObject::New(c.what);
        object->get_transform()->SetParent(panel->get_transform(), false);
        Ref<PelDragLayout> bare = object->AddComponent<PelDragLayout>();
        bare->legacyKind = c.kind;
        bare->legacyArea = QuarnEngine::Rect(0, 0, 100, 50);
        bare->legacyMaxScale = 3.0f;
        bare->legacyMinScale = 0.5f;
        harness.StepFrame();
        // The reference still points at the old component, so the engine's own test for a
        // destroyed object is used here and not a null check.
        EXPECT_FALSE(QuarnEngine::Object::OperatorBool(Ref<QuarnEngine::Object>(bare))) << "the bare layout is gone";
        Ref<PelFreeLayout> free = object->GetComponent<PelFreeLayout>();
        Ref<PelPagedLayout> paged = object->GetComponent<PelPagedLayout>();
        // The replacement is looked up on the same object. Checking both kinds in each case shows
        // that the named one was added and the other was not.
        EXPECT_EQ(QuarnEngine::Object::OperatorBool(Ref<QuarnEngine::Object>(free)), c.free);
        EXPECT_EQ(QuarnEngine::Object::OperatorBool(Ref<QuarnEngine::Object>(paged)), !c.free);
        if (c.free)
        {
            EXPECT_FLOAT_EQ(free->maxScale, 3.0f);
            EXPECT_FLOAT_EQ(free->minScale, 0.5f);
        }
    }
    // Counted after both cases: one message for each replaced layout.
    EXPECT_EQ(harness.Log().CountContaining(PelTexts::kLegacyLayoutMigrated), 2u);
}
} // namespace
} // namespace pelkaritest
