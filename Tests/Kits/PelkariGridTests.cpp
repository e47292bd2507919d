// Level screens on the sprite GUI: the paged grid layout (cell positions by alignment and page fill,
// pages and their carrier, arrows, zoom, page moves from taps on other pages, rebuilds on settings
// and configuration changes, broken stored settings).
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PelkariLayoutSupport.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/Collider.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelAnimTrigger.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelFollowTarget.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelIconAnimTrigger.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLayoutInputControl.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevel.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelFlowTexts.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelProfile.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelPagedGridLayout.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelPropertyAnims.h"
#include "Scripts/Kits/Pelkari/PelLog.h"
#include "Scripts/Kits/Pelkari/PelPagedLayout.h"

namespace pelkaritest
{
namespace
{
using namespace PelLevelManager;
using QuarnEngine::Vector3;
namespace Texts = PelLevelFlowTexts;

::testing::AssertionResult GridNear(const Vector3& actual, const Vector3& expected)
{
    // Each axis is compared on its own, so a difference of 0.01 or more on one axis fails even
    // when the other two match. A NaN coordinate fails too, because its comparison is false. The
    // failure text prints both vectors, which a bare condition would not show.
    if (std::fabs(actual.x - expected.x) < 0.01f && std::fabs(actual.y - expected.y) < 0.01f && std::fabs(actual.z - expected.z) < 0.01f)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not (" << expected.x << ", " << expected.y
                                         << ", " << expected.z << ")";
}

// Calls GetIconPosition on a layout that was never put on an object or stepped, so the result
// rests on the settings and the four arguments alone. On a page of three rows, Top puts the first
// row 144 below the upper edge, 578 / 2 - 144 = 145, and Bottom puts the last row 144 above the
// lower edge, -289 + 144 = -145.
TEST(PelkariGridPlacement, CellsFollowTheAlignmentsAndHowFullThePageIs)
{
    const auto H = PelGridHorizontalAlign::Center;
    const auto V = PelGridVerticalAlign::Top;
    const struct
    {
        PelGridHorizontalAlign h;
        PelGridVerticalAlign v;
        // True stands for a limit of 4 levels per page, false for none, where a page holds as many
        // levels as it has cells, 3 x 3 = 9.
        bool limit;
        // count is the size of the whole level group, not of the page. The layout works out from
        // it and levelIndex how full the page is: with 10 levels, index 9 starts a page that holds
        // one icon. column and row count from 0 at the top left cell.
        int32_t count, levelIndex, column, row;
        Vector3 at;
    } cases[] = {
        // A full default page: columns at -180, 0, 180 (720 / 4 = 180), rows at 145, 1, -143 (578 / 4
        // truncates to 144).
        {H, V, false, 9, 0, 0, 0, {-180, 145, 0}},
        {H, V, false, 9, 4, 1, 1, {0, 1, 0}},
        {H, V, false, 9, 8, 2, 2, {180, -143, 0}},
        {H, PelGridVerticalAlign::Middle, false, 9, 0, 0, 0, {-180, 144, 0}},
        {H, PelGridVerticalAlign::Middle, false, 9, 8, 2, 2, {180, -144, 0}},
        {H, PelGridVerticalAlign::Bottom, false, 9, 0, 0, 0, {-180, 143, 0}},
        {H, PelGridVerticalAlign::Bottom, false, 9, 4, 1, 1, {0, -1, 0}},
        {H, PelGridVerticalAlign::Bottom, false, 9, 8, 2, 2, {180, -145, 0}},
        // The second page of ten levels holds one icon.
        {H, V, false, 10, 9, 0, 0, {0, 145, 0}},
        {PelGridHorizontalAlign::Left, V, false, 10, 9, 0, 0, {-180, 145, 0}},
        {PelGridHorizontalAlign::Right, V, false, 10, 9, 0, 0, {180, 145, 0}},
        {H, PelGridVerticalAlign::Middle, false, 10, 9, 0, 0, {0, 0, 0}},
        {H, PelGridVerticalAlign::Bottom, false, 10, 9, 0, 0, {0, -145, 0}},
        // Seven levels: rows of 3, 3 and 1; the lone icon is centred.
        {H, V, false, 7, 6, 0, 2, {0, -143, 0}},
        // Four levels a page: the last page of ten is laid out as if it held four.
        {H, V, true, 10, 8, 0, 0, {-180, 145, 0}},
        {H, V, true, 10, 9, 1, 0, {0, 145, 0}},
        // An alignment outside its values leaves that coordinate where the cell is.
        {static_cast<PelGridHorizontalAlign>(7), V, false, 9, 1, 1, 0, {180, 145, 0}},
    };
    // One layout serves all rows. The loop therefore writes every setting that the rows vary
    // before it asks for a position, so that no row depends on the one before it.
    Ref<PelPagedGridLayout> grid = scripting::MakeRef<PelPagedGridLayout>();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "levels " << c.count << " index " << c.levelIndex << " align " << static_cast<int>(c.h) << "/"
                                        << static_cast<int>(c.v));
        grid->horizontalAlign = c.h;
        grid->verticalAlign = c.v;
        grid->limitLevelsPerPage = c.limit;
        grid->levelsPerPage = c.limit ? 4 : 0;
        EXPECT_TRUE(GridNear(grid->GetIconPosition(c.levelIndex, c.count, c.column, c.row), c.at));
    }
}

// Runs the layout in a live scene. The helpers count in two ways: Page and LevelsOnPage take page
// indices from 0, while GridIcon takes level numbers from 1, so the level at index 9 is
// GridIcon(10).
class PelkariGrid : public PelkariIconTest
{
protected:
    // The order matters: the levels are prepared before the layout is added, and configure goes to
    // AddLayout so that a test's settings come before the frame stepped here. Without configure
    // the layout keeps its defaults, pages of 3 x 3 cells.
    void StartGrid(int levels, const std::function<void(PelPagedGridLayout&)>& configure = nullptr)
    {
        PrepareLevels(levels);
        grid = AddLayout<PelPagedGridLayout>(configure);
        harness.StepFrame();
    }
    void TearDown() override
    {
        // The fixture lets go of the layout before the base class tears down, so this member does
        // not keep it alive through that step.
        grid = nullptr;
        PelkariIconTest::TearDown();
    }
    // The page objects are named from 1, so Page(0) is the object "Page 1". Callers assert
    // PageCount before they index.
    Ref<PelGridPage> Page(int index) const { return (*grid->get_pages())[index]; }
    // Looks the icon up by level name at every call. After a rebuild that makes the icons again it
    // returns the new one, while a reference taken earlier still points to the old one.
    Ref<PelLevelIcon> GridIcon(int level) const { return grid->GetIcon("L" + std::to_string(level)); }
    // Returns the names in the order of the page's icon array, so one comparison of the vectors
    // checks number, order and membership together.
    std::vector<std::string> LevelsOnPage(int index) const
    {
        std::vector<std::string> names;
        const Ref<PelLevelIconArray>& icons = Page(index)->get_icons();
        for (int32_t i = 0; i < icons->Length(); ++i)
            names.push_back((*icons)[i]->get_level()->name);
        return names;
    }

    // Filled by StartGrid, or by the test itself where something has to happen between preparing
    // the levels and adding the layout, or where the layout goes under another object.
    Ref<PelPagedGridLayout> grid;
};

TEST_F(PelkariGrid, TenLevelsMakeTwoPagesOfNumberedIconsOnTheCarrierLinkedForUnlocking)
{
    // Level indices 0 to 8 fill the first page of nine cells, and index 9 opens the second page
    // alone.
    StartGrid(10);
    ASSERT_EQ(grid->PageCount(), 2);
    const Ref<PelPagedLayout> carrier = grid->get_draggable();
    ASSERT_TRUE(carrier);
    EXPECT_EQ(carrier->get_gameObject()->get_name(), PelPagedGridLayout::kDraggableName);
    EXPECT_EQ(carrier->get_transform()->get_parent().Get(), grid->get_transform().Get());
    EXPECT_EQ(carrier->PageCount(), 2);
    EXPECT_EQ(Page(0)->get_root()->get_gameObject()->get_name(), "Page 1");
    EXPECT_EQ(Page(1)->get_root()->get_gameObject()->get_name(), "Page 2");
    // One screen apart.
    EXPECT_TRUE(GridNear(Page(0)->get_root()->get_localPosition(), Vector3(0, 0, 0)));
    EXPECT_TRUE(GridNear(Page(1)->get_root()->get_localPosition(), Vector3(root->ScreenWidth(), 0, 0)));
    EXPECT_EQ(grid->GetPageWidth(), root->ScreenWidth());
    EXPECT_EQ(Page(0)->get_icons()->Length(), 9);
    EXPECT_EQ(LevelsOnPage(1), (std::vector<std::string>{"L10"}));
    EXPECT_EQ(Page(1)->get_index(), 1);

    const Ref<PelLevelIcon> tenth = GridIcon(10);
    ASSERT_TRUE(tenth);
    EXPECT_EQ(tenth->get_gameObject()->get_name(), "L10");
    // The icon is a direct child of its page's root, so its local position is the cell position
    // within the page. It stays (0, 145, 0) for a lone icon, however far away the page itself
    // stands.
    EXPECT_EQ(tenth->get_transform()->get_parent().Get(), Page(1)->get_root().Get());
    EXPECT_TRUE(GridNear(tenth->get_transform()->get_localPosition(), Vector3(0, 145, 0)));
    EXPECT_EQ(tenth->levelNumber->text, "10");
    EXPECT_TRUE(GridNear(GridIcon(1)->get_transform()->get_localPosition(), Vector3(-180, 145, 0)));
    EXPECT_EQ(tenth->get_gameObject()->get_hideFlags(), QuarnEngine::HideFlags::HideInHierarchy);
    EXPECT_FALSE(tenth->auxiliaryFlag) << "generated sprites are not picked in the editor";
    // The loop stops at 9 because the last level has no successor to unlock. L9 on the first page
    // must point at L10 on the second, and only L1 starts unlocked.
    for (int level = 1; level < 10; ++level)
    {
        SCOPED_TRACE(level);
        ASSERT_EQ(GridIcon(level)->unlockOnComplete->Count(), 1);
        EXPECT_EQ(GridIcon(level)->unlockOnComplete->Get(0).Get(), GridIcon(level + 1).Get()) << "across pages too";
        EXPECT_EQ(GridIcon(level)->get_isLocked(), level > 1);
    }
    EXPECT_TRUE(PelLevelProfile::IsLockedSet("L10")) << "the configuration's default lock is stored";

    // Followers are numbered from 1 like the page objects, so the one ending in 2 follows Page(1).
    const auto follower = carrier->get_transform()->Find(std::string(PelPagedGridLayout::kFollowerPrefix) + "2");
    ASSERT_TRUE(follower);
    EXPECT_EQ(follower->get_gameObject()->GetComponent<PelFollowTarget>()->target.Get(), Page(1)->get_root().Get());
    // Level index 9 divided by 9 levels a page gives page index 1.
    EXPECT_EQ(grid->GetPageOfLevel("L10"), 1);
    EXPECT_TRUE(grid->HasNextPage());
    EXPECT_FALSE(grid->HasPreviousPage());
    // The page number counts from 1, whereas get_currentPage, used by the tests below, counts from
    // 0.
    EXPECT_EQ(grid->get_currentPageNumber(), 1);
    EXPECT_EQ(grid->GetCurrentIcon().Get(), nullptr) << "no icon has the focus";
    // The search takes a world position, hence get_position and not the local one. At the icon's
    // own place its distance is zero, so no other icon can be nearer.
    EXPECT_EQ(grid->FindClosestIcon(tenth->get_transform()->get_position()).Get(), tenth.Get());
    EXPECT_TRUE(grid->get_layoutReady());

    // The pages' spacing and direction follow the settings; every change rebuilds in place.
    grid->pageOffsetFromScreen = false;
    // With the screen width out of use, the pages stand pageOffset apart, which is 1000 here
    // because the test leaves that field alone. Vertical paging runs downwards, so the second page
    // lies at y = -1000, and reversing flips the sign.
    const struct
    {
        PelGridPagingMode mode;
        bool reverse;
        Vector3 second;
        PelSwipeAxis axis;
    } paging[] = {{PelGridPagingMode::Horizontal, false, {1000, 0, 0}, PelSwipeAxis::Horizontal},
                  {PelGridPagingMode::Horizontal, true, {-1000, 0, 0}, PelSwipeAxis::Horizontal},
                  {PelGridPagingMode::Vertical, false, {0, -1000, 0}, PelSwipeAxis::Vertical},
                  {PelGridPagingMode::Vertical, true, {0, 1000, 0}, PelSwipeAxis::Vertical}};
    for (const auto& c : paging)
    {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.mode) << " reversed " << c.reverse);
        grid->pagingMode = c.mode;
        grid->reversePaging = c.reverse;
        // The settings are plain fields and nothing is notified when they are written. The grid
        // picks the change up in its next frame, so the pages must not be read before this step.
        harness.StepFrame();
        ASSERT_EQ(grid->PageCount(), 2);
        EXPECT_TRUE(GridNear(Page(1)->get_root()->get_localPosition(), c.second));
        // carrier was fetched before these rebuilds, so reading the new axis from it also shows
        // that the same carrier object stays in use and is given the settings again.
        EXPECT_EQ(carrier->swipeAxis, c.axis);
        EXPECT_EQ(carrier->invertSwipe, c.reverse);
        EXPECT_EQ(GridIcon(10).Get(), tenth.Get()) << "the icons are kept";
    }
    EXPECT_TRUE(harness.Log().CheckErrors());
}

TEST_F(PelkariGrid, ALimitOfLevelsPerPageSplitsThePagesAndPlacesThemByThatNumber)
{
    StartGrid(10, [](PelPagedGridLayout& g) {
        g.limitLevelsPerPage = true;
        g.levelsPerPage = 4;
    });
    // Ten levels in groups of four give pages of 4, 4 and 2. L9 has index 8, and 8 / 4 = 2 is the
    // last page.
    ASSERT_EQ(grid->PageCount(), 3);
    EXPECT_EQ(LevelsOnPage(0), (std::vector<std::string>{"L1", "L2", "L3", "L4"}));
    EXPECT_EQ(LevelsOnPage(1), (std::vector<std::string>{"L5", "L6", "L7", "L8"}));
    EXPECT_EQ(LevelsOnPage(2), (std::vector<std::string>{"L9", "L10"}));
    EXPECT_EQ(grid->GetPageOfLevel("L9"), 2);
    EXPECT_TRUE(GridNear(GridIcon(9)->get_transform()->get_localPosition(), Vector3(-180, 145, 0)));
    EXPECT_TRUE(GridNear(GridIcon(10)->get_transform()->get_localPosition(), Vector3(0, 145, 0)));

    // A level that is not in the group has position -1: page 0 once the division truncates, but page
    // -1 on pages of one icon, which the page switch refuses.
    EXPECT_EQ(grid->GetPageOfLevel("Elsewhere"), 0);
    // No frame is stepped after this write, so the three pages built above still stand.
    // GetPageOfLevel works from the setting as it is at the call: -1 / 1 is -1, and L10 lands on
    // page 9 although no such page has been built.
    grid->levelsPerPage = 1;
    EXPECT_EQ(grid->GetPageOfLevel("Elsewhere"), -1);
    EXPECT_EQ(grid->GetPageOfLevel("L10"), 9);
    EXPECT_THROW(grid->SwitchPage(grid->GetPageOfLevel("Elsewhere"), true), PelAssertionException);
}

TEST_F(PelkariGrid, ZoomScalesAndSinksThePagesByTheirDistanceFromTheDragPosition)
{
    // One cell a page turns four levels into four pages, enough to see the zoom at distances of 0,
    // 1 and 2 pages.
    StartGrid(4, [](PelPagedGridLayout& g) {
        g.rows = 1;
        g.columns = 1;
        g.pagingMode = PelGridPagingMode::HorizontalZoom;
    });
    ASSERT_EQ(grid->PageCount(), 4);
    grid->SwitchPage(1, true);
    harness.StepFrames(2);
    // The values below hold only when the carrier rests exactly on page 1. A position still on its
    // way would scale all the pages differently, so the test stops here if the move has not
    // arrived.
    ASSERT_EQ(grid->get_draggable()->PageProgress(), 1.0f);
    // With the drag position at 1, the pages lie 1, 0, 1 and 2 pages away. Each page of distance
    // takes 0.5 off the scale and adds 300 to z, so the last page ends at scale 1 - 2 x 0.5 = 0
    // and z = 600.
    const struct
    {
        float scale, z;
    } expected[] = {{0.5f, 300}, {1.0f, 0}, {0.5f, 300}, {0.0f, 600}};
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        // Inside this loop the name root means the page's transform and hides the fixture's GUI
        // root.
        const Ref<QuarnEngine::Transform> root = Page(i)->get_root();
        EXPECT_TRUE(GridNear(root->get_localScale(), Vector3(expected[i].scale, expected[i].scale, expected[i].scale)));
        EXPECT_NEAR(root->get_localPosition().z, expected[i].z, 0.01f);
    }
    EXPECT_EQ(grid->GetCurrentIcon().Get(), GridIcon(2).Get()) << "a grid of one cell: the current page's icon";
    // Four pages have the indices 0 to 3. The refusal comes as an exception before the current
    // page is touched, as the next check shows.
    EXPECT_THROW(grid->SwitchPage(4, true), PelAssertionException);
    EXPECT_EQ(grid->get_currentPage(), 1) << "a page outside changes nothing";
}

TEST_F(PelkariGrid, TheArrowsMoveOnePagePerFrameAndShowOnlyWhereThereIsAPage)
{
    Ref<PelSprite> nextTemplate;
    Ref<PelSprite> previousTemplate;
    // The templates are made inside the callback because the layout needs them before its first
    // frame. The variables live outside it so that the test keeps references to them.
    StartGrid(19, [&](PelPagedGridLayout& g) {
        const Ref<QuarnEngine::Texture2D> white = MakeTexture(32, 32, QuarnEngine::Color(1.0f, 1.0f, 1.0f, 1.0f));
        nextTemplate = MakeSprite("Next Template", white, QuarnEngine::Vector2(32, 32), true);
        previousTemplate = MakeSprite("Previous Template", white, QuarnEngine::Vector2(32, 32), true);
        // The templates are moved away from the origin on purpose. The arrow checked below sits at
        // (0, 10, 0), which is nextArrowOffset, so the template's own position is not carried over
        // to the copy.
        nextTemplate->get_transform()->set_localPosition(Vector3(0, -170, 0));
        previousTemplate->get_transform()->set_localPosition(Vector3(0, -170, 0));
        g.nextArrowTemplate = nextTemplate;
        g.previousArrowTemplate = previousTemplate;
        g.nextArrowOffset = QuarnEngine::Vector2(0, 10);
    });
    harness.StepFrame();
    ASSERT_EQ(grid->PageCount(), 3);
    const Ref<PelSprite> next = grid->get_nextArrow();
    const Ref<PelSprite> previous = grid->get_previousArrow();
    ASSERT_TRUE(next && previous);
    EXPECT_EQ(next->get_gameObject()->get_name(), PelPagedGridLayout::kArrowSpriteName);
    // The arrow sprite hangs two levels below the named arrow object. The object between them
    // carries the inset from the screen edge, and the sprite itself carries the offset from the
    // settings.
    EXPECT_EQ(next->get_transform()->get_parent()->get_parent()->get_gameObject()->get_name(), PelPagedGridLayout::kNextArrowName);
    EXPECT_TRUE(GridNear(next->get_transform()->get_localPosition(), Vector3(0, 10, 0)));
    // The inset of 16 is half the sprite's width of 32, which keeps the whole arrow on the screen.
    EXPECT_TRUE(GridNear(next->get_transform()->get_parent()->get_localPosition(), Vector3(-16, 0, 0))) << "inside the screen edge";
    // The point (1, 0.5) is the middle of the right screen edge. The inset and the offset add up
    // to (-16, 10) in GUI units, and the root's scale turns them into world units.
    EXPECT_TRUE(GridNear(next->get_transform()->get_position(), root->ScreenToWorld(1.0f, 0.5f) + Vector3(-16, 10, 0) * root->get_transform()->get_localScale().x));
    EXPECT_EQ(next->depth, 50);
    EXPECT_TRUE(next->visible);
    EXPECT_FALSE(previous->visible);

    // Two taps in one frame move one page.
    next->get_onTap()->Invoke(next);
    next->get_onTap()->Invoke(next);
    // The current page changes within the call, while the arrows' visibility is checked only after
    // the next frame.
    EXPECT_EQ(grid->get_currentPage(), 1);
    harness.StepFrame();
    EXPECT_TRUE(next->visible);
    EXPECT_TRUE(previous->visible);
    // A real tap through the panel.
    harness.StepFrames(30);
    Tap(next);
    EXPECT_EQ(grid->get_currentPage(), 2);
    harness.StepFrame();
    EXPECT_FALSE(next->visible) << "no page after the last";
    // Invoking the event directly reaches the arrow's handler even though the arrow is hidden. The
    // page stays at 2 without an exception, unlike SwitchPage, which throws for a page that does
    // not exist.
    next->get_onTap()->Invoke(next);
    EXPECT_EQ(grid->get_currentPage(), 2) << "the checked form never asks for a page that is not there";
    harness.StepFrames(30);
    Tap(previous);
    EXPECT_EQ(grid->get_currentPage(), 1);
    EXPECT_TRUE(harness.Log().CheckErrors());
}

TEST_F(PelkariGrid, ATapOnAnIconOfAnotherPageMovesOnePageTowardsItAndActivatesNothing)
{
    // With two-step activation the first Activate gives an icon the focus and the second one
    // starts its level. That lets the test tell a page move from a focus and from a start.
    StartGrid(19, [](PelPagedGridLayout& g) { g.twoStepActivation = PelIconTwoStepActivation::Always; });
    // Every level but the first starts locked. The two icons used here are unlocked so that a lock
    // cannot be the reason why an activation does nothing.
    PelLevelProfile::SetLocked("L19", false);
    PelLevelProfile::SetLocked("L2", false);
    std::vector<std::string> events;
    grid->add_onIconFocus(PelIconEventHandler::FromFunction([&events](Ref<PelLevelIcon>, std::string level) { events.push_back("focus " + level); }));
    grid->add_onIconDefocus(PelIconEventHandler::FromFunction([&events](Ref<PelLevelIcon>, std::string level) { events.push_back("defocus " + level); }));
    const Ref<PelLevelIcon> far = GridIcon(19);
    // L2 is on the page shown, so this activation focuses it and gives the page move below a focus
    // to take away.
    GridIcon(2)->Activate();
    EXPECT_EQ(events, (std::vector<std::string>{"focus L2"}));

    far->Activate();
    EXPECT_EQ(grid->get_currentPage(), 1) << "one page towards the icon";
    EXPECT_EQ(events, (std::vector<std::string>{"focus L2", "defocus L2"}));
    // Still the same frame as the move before it, so this activation is swallowed. The step that
    // follows makes the next move possible.
    far->Activate();
    EXPECT_EQ(grid->get_currentPage(), 1) << "one page per frame";
    harness.StepFrame();
    far->Activate();
    EXPECT_EQ(grid->get_currentPage(), 2);
    // The activations that turned the pages do not count as the first of the two steps. The icon
    // arrives on the current page without the focus and needs two more activations to start its
    // level.
    EXPECT_FALSE(far->get_hasFocus());
    harness.StepFrame();
    far->Activate();
    EXPECT_TRUE(far->get_hasFocus()) << "on its own page, the first tap focuses";
    far->Activate();
    harness.StepFrame();
    EXPECT_EQ(PelLevel::get_currentLevelName(), "L19");
}

// The keys across the edge of the page shown (pages 400 units apart, the second holding one icon): the
// direction navigation looks at the icons of every page, so an icon of the next page within 45 degrees
// of the arrow takes the focus and its page turns; with none that way the arrow does nothing.
TEST_F(PelkariGrid, AnArrowFocusesTheIconThatWayOnAnotherPageAndTurnsToItsPage)
{
    constexpr int32_t kLeft = 276, kRight = 275, kUp = 273, kDown = 274;
    // from and focused are level numbers counted from 1, page is an index from 0. From L3 at (180,
    // 145) the icon L10 at (400, 145) lies straight to the right. From L9 at (180, -143) it is 220
    // across and 288 up, about 53 degrees, so the arrow does nothing. Downwards from L7 it is 180
    // across and 112 down, about 58 degrees.
    const struct
    {
        const char* what;
        PelGridPagingMode mode;
        bool reverse;
        int from;
        int32_t key;
        int focused, page;
    } cases[] = {
        {"right from the top row", PelGridPagingMode::Horizontal, false, 3, kRight, 10, 1},
        {"and left again", PelGridPagingMode::Horizontal, false, 10, kLeft, 3, 0},
        {"right from the bottom row, 53 degrees off", PelGridPagingMode::Horizontal, false, 9, kRight, 9, 0},
        {"left, pages to the left", PelGridPagingMode::Horizontal, true, 1, kLeft, 10, 1},
        {"and right again", PelGridPagingMode::Horizontal, true, 10, kRight, 1, 0},
        {"down, pages downwards", PelGridPagingMode::Vertical, false, 8, kDown, 10, 1},
        {"and up again", PelGridPagingMode::Vertical, false, 10, kUp, 8, 0},
        {"down from the left column, 58 degrees off", PelGridPagingMode::Vertical, false, 7, kDown, 7, 0},
    };
    // The spacing of 400 is what makes the refused cases possible. With pages 1000 apart, L10
    // would lie 820 across and 288 up from L9, about 19 degrees, and the arrow would take it.
    StartGrid(10, [](PelPagedGridLayout& g) {
        g.twoStepActivation = PelIconTwoStepActivation::Always;
        g.pageOffsetFromScreen = false;
        g.pageOffset = 400.0f;
    });
    // The component that turns key presses into focus moves sits on an object of its own, apart
    // from the grid.
    QuarnEngine::GameObject::New("Keys")->AddComponent<PelLayoutInputControl>();
    // The cases run in order on one grid, and the rows that go back start from the icon that the
    // row before them left focused. Reordering them changes what is tested.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new paging rebuilds the grid in the next frame.
        grid->pagingMode = c.mode;
        grid->reversePaging = c.reverse;
        harness.StepFrame();
        // (Focusing the focused icon would start its level.)
        if (!GridIcon(c.from)->get_hasFocus())
            PelLayoutInputControl::FocusIcon(GridIcon(c.from));
        harness.StepFrame();
        // A wrong starting focus would make the key press below meaningless, and the later rows as
        // well, so this ends the whole test.
        ASSERT_EQ(grid->get_activeIcon().Get(), GridIcon(c.from).Get());
        // The key is held for one frame and released for another, so that the next case begins
        // with a fresh press.
        harness.SetKey(c.key, true);
        harness.StepFrame();
        harness.SetKey(c.key, false);
        harness.StepFrame();
        EXPECT_EQ(grid->get_activeIcon().Get(), GridIcon(c.focused).Get());
        EXPECT_EQ(grid->get_currentPage(), c.page);
    }
    EXPECT_TRUE(harness.Log().CheckErrors()) << harness.Log().Printed();
}

TEST_F(PelkariGrid, SettingsAndConfigurationChangesRebuildKeepingOrRemakingTheIcons)
{
    StartGrid(10);
    const Ref<PelLevelIcon> tenth = GridIcon(10);
    // Callbacks are compared by value here: a newly bound Rebuild on the same grid equals the one
    // that the configuration holds.
    EXPECT_TRUE(PelLevelConfiguration::ChangedCallback::Equals(configuration->get_changed(),
                                                               PelLevelConfiguration::ChangedCallback::Bind<&PelPagedGridLayout::Rebuild>(grid.Get())))
        << "the grid follows its configuration";

    // A level taken away without notice: a requested rebuild turns its icon off and keeps it.
    configuration->levels->RemoveAt(9);
    // The list was edited directly, which notifies nobody, so the rebuild has to be asked for. The
    // flag is acted on in the next frame and is cleared once the rebuild has gone through.
    grid->rebuildRequested = true;
    harness.StepFrame();
    // OperatorBool asks whether the engine object still exists. A plain null check would not do,
    // because the reference stays set after the object is destroyed.
    EXPECT_TRUE(QuarnEngine::Object::OperatorBool(Ref<QuarnEngine::Object>(tenth)));
    EXPECT_FALSE(tenth->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(grid->rebuildRequested);

    // The configuration's change: the generated icons and pages are made again.
    const Ref<PelLevelIcon> first = GridIcon(1);
    // The rebuild happens inside this call: the checks below step no frame before they find the
    // old icons destroyed and new ones in their place.
    configuration->NotifyChanged();
    EXPECT_FALSE(QuarnEngine::Object::OperatorBool(Ref<QuarnEngine::Object>(first)));
    EXPECT_FALSE(QuarnEngine::Object::OperatorBool(Ref<QuarnEngine::Object>(tenth)));
    ASSERT_TRUE(GridIcon(1));
    EXPECT_EQ(grid->PageCount(), 1);
    EXPECT_EQ(grid->GetAllIcons()->Length(), 9);

    // Manual setup: icons moved by hand stay where they are.
    grid->iconSetup = PelGridIconSetup::Manual;
    // The frame lets the manual setup take effect before the icon is moved, so the position set
    // next is not that of an icon still placed by the grid.
    harness.StepFrame();
    GridIcon(1)->get_transform()->set_localPosition(Vector3(5, 6, 0));
    // A changed column count forces a rebuild. The icon keeping its place after it shows that
    // manual setup leaves positions alone even when the cells change.
    grid->columns = 4;
    harness.StepFrame();
    EXPECT_TRUE(GridNear(GridIcon(1)->get_transform()->get_localPosition(), Vector3(5, 6, 0)));
    EXPECT_TRUE(GridIcon(1)->auxiliaryFlag) << "hand-placed sprites can be picked in the editor";

    // A destroyed grid no longer hears from the configuration, which outlives it.
    QuarnEngine::Object::DestroyImmediate(Ref<QuarnEngine::Object>(grid->get_gameObject()));
    // The reference still holds the destroyed grid, so its callback can be bound again for the
    // comparison. The notification after it must then run without reaching the grid.
    EXPECT_FALSE(PelLevelConfiguration::ChangedCallback::Equals(configuration->get_changed(),
                                                                PelLevelConfiguration::ChangedCallback::Bind<&PelPagedGridLayout::Rebuild>(grid.Get())));
    configuration->NotifyChanged();
    EXPECT_TRUE(harness.Log().CheckErrors());
}

TEST_F(PelkariGrid, BrokenStoredSettingsAreRepairedWithOneWarningAndAMisnamedPageOrABadPagingModeFailsTheRebuild)
{
    // Both values are below 1 and are raised to 1. With the limit on and one level a page, the ten
    // levels need ten pages.
    StartGrid(10, [](PelPagedGridLayout& g) {
        g.columns = 0;
        g.limitLevelsPerPage = true;
        g.levelsPerPage = -2;
    });
    // The extra frames give a repeated warning the chance to appear. A count of one for each
    // setting shows that the repaired value is written back and not complained about again.
    harness.StepFrames(3);
    EXPECT_EQ(harness.Log().CountContaining(std::string(Texts::kGridLimitBefore) + "columns"), 1u);
    EXPECT_EQ(harness.Log().CountContaining(std::string(Texts::kGridLimitBefore) + "levelsPerPage"), 1u);
    EXPECT_EQ(grid->columns, 1);
    EXPECT_EQ(grid->levelsPerPage, 1);
    EXPECT_EQ(grid->PageCount(), 10) << "one level a page";
    harness.Log().Clear();

    // A page object without a number after its blank fails the page sort with the number-format error;
    // the requested rebuild stays requested, and is tried again in every frame until it goes through.
    const Ref<QuarnEngine::GameObject> misnamed = QuarnEngine::GameObject::New("Page two");
    // The grid gathers its page objects from below the carrier, so the misnamed object has to hang
    // there to take part in the sort.
    misnamed->get_transform()->SetParent(grid->get_draggable()->get_transform(), false);
    harness.Log().ExpectError("System.FormatException");
    grid->rebuildRequested = true;
    harness.StepFrames(3);
    EXPECT_EQ(harness.Log().CountContaining("Unhandled Exception: System.FormatException"), 3u);
    EXPECT_TRUE(grid->rebuildRequested);
    EXPECT_TRUE(harness.Log().CheckErrors());
    // Destroyed at once, so that the retry in the next frame no longer meets it. That retry
    // succeeds without a new request because the flag was still set.
    QuarnEngine::Object::DestroyImmediate(Ref<QuarnEngine::Object>(misnamed));
    harness.StepFrame();
    EXPECT_FALSE(grid->rebuildRequested);
    EXPECT_EQ(grid->PageCount(), 10);
    harness.Log().Clear();

    harness.Log().ExpectError(Texts::kBadPagingMode);
    grid->pagingMode = static_cast<PelGridPagingMode>(7);
    // Four frames, yet one failure: a bad setting is tried once per change, unlike the requested
    // rebuild above, which fails again in every frame until it succeeds.
    harness.StepFrames(4);
    // One failure, reported as the exception and its unhandled-exception line.
    EXPECT_EQ(harness.Log().CountContaining(std::string("Unhandled Exception: System.ArgumentOutOfRangeException: ") + Texts::kBadPagingMode), 1u)
        << "not again in every frame";
    EXPECT_TRUE(harness.Log().CheckErrors());
    // Going back to a valid mode is itself a change of settings, so it triggers the rebuild
    // without a request.
    grid->pagingMode = PelGridPagingMode::Horizontal;
    harness.StepFrame();
    EXPECT_EQ(grid->PageCount(), 10);
    harness.Log().Clear();
}

TEST_F(PelkariGrid, AScreenShownAgainAfterALevelOpensOnThePageOfTheLevelLastPlayed)
{
    // StartGrid cannot be used here, because the last played level has to be set after the levels
    // are prepared and before the layout is added. L11 has index 10, and 10 / 9 puts it on page
    // index 1.
    PrepareLevels(12);
    PelLevel::set_lastPlayedLevelName("L11");
    grid = AddLayout<PelPagedGridLayout>();
    harness.StepFrames(2);
    ASSERT_EQ(grid->PageCount(), 2);
    EXPECT_EQ(grid->get_currentPage(), 1);
    EXPECT_TRUE(harness.Log().CheckErrors());
}

TEST_F(PelkariGrid, AnIconAnimTriggerDelaysEachIconsAnimationByItsIndexAndPlaysTheUnlockedReaction)
{
    // The components go onto the icon template before the grid makes its icons, so each icon gets
    // its own copy of the animation and of the trigger.
    StartGrid(12, [this](PelPagedGridLayout&) {
        const Ref<PelAnimScale> appear = iconTemplate->get_gameObject()->AddComponent<PelAnimScale>();
        appear->animationName = "Appear";
        appear->delay = 0.5f;
        appear->toType = PelAnimScaleValue::Origin;
        const Ref<PelIconAnimTrigger> trigger = iconTemplate->get_gameObject()->AddComponent<PelIconAnimTrigger>();
        // The modifier keeps its defaults apart from the animation name, and those add the level
        // index times 1 to the delay. L1 has index 0 and so keeps the template's 0.5.
        const Ref<PelIconAnimModifier> byIndex = scripting::MakeRef<PelIconAnimModifier>();
        byIndex->animationName = "Appear";
        trigger->delayModifiers->Add(byIndex);
        trigger->onUnlocked->playAnimations->Add(scripting::MakeRef<PelAnimRef>("Appear", true));
    });
    harness.StepFrame();
    const auto appearOf = [this](int level) { return GridIcon(level)->get_gameObject()->GetComponent<PelAnimScale>(); };
    EXPECT_FLOAT_EQ(appearOf(5)->delay, 4.5f) << "level index 4: 0.5 + 4 x 1";
    EXPECT_FLOAT_EQ(appearOf(1)->delay, 0.5f);
    // The animation starts with a delay of 0.5, so at this moment it may still be waiting. Either
    // state proves that the reaction was started.
    EXPECT_TRUE(appearOf(1)->get_isWaiting() || appearOf(1)->get_isPlaying()) << "the unlocked icon plays its reaction";
    EXPECT_FALSE(appearOf(2)->get_isWaiting() || appearOf(2)->get_isPlaying()) << "a locked one does not";

    // Page values on the 3 x 3 grid: level index 10 is the second icon of the second page.
    const Ref<PelLevelIcon> eleventh = GridIcon(11);
    // Index 10 less the nine levels of the first page is 1 within the page. With three columns
    // that is row 1 / 3 = 0 and column 1 % 3 = 1.
    EXPECT_EQ(PelIconAnimTrigger::IconNumber(eleventh, PelIconAnimIconValue::IndexInPage), 1.0f);
    EXPECT_EQ(PelIconAnimTrigger::IconNumber(eleventh, PelIconAnimIconValue::RowInPage), 0.0f);
    EXPECT_EQ(PelIconAnimTrigger::IconNumber(eleventh, PelIconAnimIconValue::ColumnInPage), 1.0f);
    EXPECT_EQ(PelIconAnimTrigger::IconNumber(eleventh, PelIconAnimIconValue::LevelIndex), 10.0f);

    // Adjustments and operations, the broken ones included.
    EXPECT_TRUE(GridNear(PelIconAnimTrigger::Adjust(PelIconAnimApplyMode::Set, Vector3(7, 7, 7), Vector3(1, 2, 0)), Vector3(1, 2, 0)));
    EXPECT_TRUE(GridNear(PelIconAnimTrigger::Adjust(PelIconAnimApplyMode::Multiply, Vector3(1, 2, 3), Vector3(2, 2, 2)), Vector3(2, 4, 6)));
    // The remainder takes the sign of the left operand: -7 is -2 x 3 - 1, so the result is -1 and
    // not 2.
    EXPECT_FLOAT_EQ(PelIconAnimTrigger::Operate(PelIconAnimOperation::Modulo, -7.0f, 3.0f), -1.0f);
    harness.Log().ExpectError(Texts::kIconAnimDivideByZero);
    harness.Log().ExpectError(Texts::kIconAnimBadApplyMode);
    // Division and modulo by zero share one message and hand back the left operand unchanged,
    // which is why two reports are counted below. An unknown apply mode likewise keeps the current
    // value.
    EXPECT_FLOAT_EQ(PelIconAnimTrigger::Operate(PelIconAnimOperation::Divide, 3.0f, 0.0f), 3.0f) << "no infinity";
    EXPECT_FLOAT_EQ(PelIconAnimTrigger::Operate(PelIconAnimOperation::Modulo, 3.0f, 0.0f), 3.0f) << "no NaN";
    EXPECT_TRUE(GridNear(PelIconAnimTrigger::Adjust(static_cast<PelIconAnimApplyMode>(8), Vector3(1, 1, 1), Vector3(5, 5, 5)), Vector3(1, 1, 1)));
    EXPECT_EQ(harness.Log().CountContaining(Texts::kIconAnimDivideByZero), 2u);
    EXPECT_TRUE(harness.Log().CheckErrors());

    // A custom value source without its callback fails on the missing callback.
    const Ref<PelIconAnimTrigger> custom = eleventh->get_gameObject()->AddComponent<PelIconAnimTrigger>();
    const Ref<PelIconAnimModifier> uncalled = scripting::MakeRef<PelIconAnimModifier>();
    uncalled->animationName = "Appear";
    uncalled->valueSource = PelIconAnimValueSource::Custom;
    custom->delayModifiers->Add(uncalled);
    // The modifiers are applied by a direct call, so the exception reaches the test itself. No
    // frame is stepped after the two faulty triggers are added, and their own start does not
    // interfere.
    EXPECT_THROW(custom->ApplyModifiers(), System::NullReferenceException);
    // So does an empty entry of the lists, read for its animation name.
    const Ref<PelIconAnimTrigger> holed = eleventh->get_gameObject()->AddComponent<PelIconAnimTrigger>();
    holed->offsetModifiers->Add(nullptr);
    EXPECT_THROW(holed->ApplyModifiers(), System::NullReferenceException);

    // A grid of no cells gives the level index for the page values.
    grid->columns = 0;
    // The zero is read before any frame could raise it to 1, as happens to a stored zero. Without
    // columns there is no row to work out, so the level index of 10 is returned.
    EXPECT_EQ(PelIconAnimTrigger::IconNumber(eleventh, PelIconAnimIconValue::RowInPage), 10.0f);
    grid->columns = 3;

    // So does a scene without a layout, which the layout lookup reports.
    harness.Log().ExpectError(Texts::kNoLayout);
    // Destroys the layout component alone. Its game object stays, and with it the pages and the
    // icon whose numbers are asked for next.
    QuarnEngine::Object::DestroyImmediate(Ref<QuarnEngine::Object>(grid));
    EXPECT_EQ(PelIconAnimTrigger::IconNumber(eleventh, PelIconAnimIconValue::ColumnInPage), 10.0f);
    EXPECT_EQ(PelIconAnimTrigger::IconNumber(eleventh, PelIconAnimIconValue::LevelIndex), 10.0f);
    EXPECT_EQ(harness.Log().CountContaining(Texts::kNoLayout), 1u) << "the level index needs no layout";
}

TEST_F(PelkariGrid, WithoutAGuiRootPagesArePageOffsetApartWithOneWarning)
{
    PrepareLevels(10);
    const Ref<QuarnEngine::GameObject> outside = QuarnEngine::GameObject::New("Outside");
    // The layout goes under an object with no GUI root above it, so there is no screen width to
    // space the pages by.
    grid = AddLayout<PelPagedGridLayout>(nullptr, outside);
    harness.StepFrames(2);
    ASSERT_EQ(grid->PageCount(), 2);
    // The test does not switch the screen spacing off. The grid falls back on the fixed pageOffset
    // of 1000 by itself and reports that width as its page width too.
    EXPECT_TRUE(GridNear(Page(1)->get_root()->get_localPosition(), Vector3(1000, 0, 0)));
    EXPECT_EQ(grid->GetPageWidth(), 1000.0f);
    EXPECT_EQ(harness.Log().CountContaining(Texts::kGridWithoutRoot), 1u);
    EXPECT_EQ(harness.Log().CountContaining(Texts::kLayoutWithoutPanel), 1u);
    harness.Log().Clear();
}
} // namespace
} // namespace pelkaritest
