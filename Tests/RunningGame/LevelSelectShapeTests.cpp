// The level-selection screen on screens of the shapes the level fits, landscape, square, very wide and
// portrait: the icons of the page shown, its arrows and its dots lie inside the screen and clear of
// each other, the frontier pointer beside any icon stands clear of every icon (grown by the focus or
// not), and the arrow keys cross both pages' edges. The loading screen a level starts through keeps its
// bar inside the screen too.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RunningGameSupport.h"
#include "Platform/Defaults/DefaultsStore.h"
#include "Platform/Defaults/PlayerPrefs.h"
#include "Platform/Shell/ScriptedShellBackend.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevel.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelFlowTexts.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelIcon.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelPageIndicator.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelPagedGridLayout.h"
#include "Scripts/Kits/Pelkari/PelSprite.h"
#include "Tests/Harness/SceneHarness.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tools/DemoLevel/DemoSelectScreen.h"

namespace runninggame
{
namespace
{
using Select = DemoSelectLayout;
using scripting::Ref;
namespace Pel = PelLevelManager;

constexpr int32_t kShapeLeftArrow = 276, kShapeRightArrow = 275, kShapeDownArrow = 274;

// A rectangle of the screen in pixels.
struct ShapeRect
{
    float left, bottom, right, top;
};

bool ShapeRectsOverlap(const ShapeRect& a, const ShapeRect& b)
{
    return a.left < b.right && b.left < a.right && a.bottom < b.top && b.bottom < a.top;
}

ShapeRect ShapeRectMoved(const ShapeRect& r, float dx, float dy) { return {r.left + dx, r.bottom + dy, r.right + dx, r.top + dy}; }

std::string ShapeRectText(const ShapeRect& r)
{
    return "(" + std::to_string(r.left) + "," + std::to_string(r.bottom) + ")-(" + std::to_string(r.right) + "," + std::to_string(r.top) + ")";
}

struct ScreenShape
{
    int width, height;
    float scale;
};

class LevelSelectShapes : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_PreviousPrefsPath = DefaultsStore::StandardPath();
        DefaultsStore::SetStandardPath(m_Prefs.Path("prefs.bin"));
    }
    void TearDown() override
    {
        harness.Stop();
        PrefsDeleteAll();
        DefaultsStore::SetStandardPath(m_PreviousPrefsPath);
    }
    // The player on the build's data folder on a screen of that shape, on fresh preferences, past the
    // icons' appearing. The screen has its size when the selection screen wakes, as in the player.
    void StartOn(const ScreenShape& shape)
    {
        harness.Stop();
        PrefsDeleteAll();
        harness.SetScreen(shape.width, shape.height, shape.scale);
        harness.SetFrameTime(0.02);
        runninggame::ExpectSelectionScreenDotErrors(harness);
        ASSERT_TRUE(harness.StartFromDataFolder(QUARN_DEMO_DATA_FOLDER)) << harness.GetError();
        harness.StepFrames(50);
    }
    Ref<Pel::PelPagedGridLayout> Grid() const
    {
        const Ref<QuarnEngine::GameObject> object = QuarnEngine::GameObject::Find(Pel::PelLevelFlowTexts::kLayoutMarkerObject);
        return object ? object->GetComponent<Pel::PelPagedGridLayout>() : nullptr;
    }
    Ref<Pel::PelLevelIcon> Icon(int number) const { return Grid()->GetIcon(Select::kLevelPrefix + std::to_string(number)); }
    int FocusedNumber() const
    {
        const Ref<Pel::PelLevelIcon> icon = Grid()->get_activeIcon();
        return icon ? icon->levelIndex + 1 : 0;
    }
    // The screen rectangle of a box given by two corners in the transform's space.
    ShapeRect ScreenRectOf(const Ref<QuarnEngine::Transform>& space, float x0, float y0, float x1, float y1) const
    {
        const Ref<QuarnEngine::Camera> camera = QuarnEngine::GameObject::Find(Select::kCameraName)->GetComponent<QuarnEngine::Camera>();
        const QuarnEngine::Vector3 a = camera->WorldToScreenPoint(space->TransformPoint(QuarnEngine::Vector3(x0, y0, 0.0f)));
        const QuarnEngine::Vector3 b = camera->WorldToScreenPoint(space->TransformPoint(QuarnEngine::Vector3(x1, y1, 0.0f)));
        return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    }
    // The sprite's picture on the screen: its size around its centre.
    ShapeRect RectOf(const Ref<Pel::PelSprite>& sprite) const
    {
        const float hx = 0.5f * sprite->size.x, hy = 0.5f * sprite->size.y;
        return ScreenRectOf(sprite->get_transform(), -hx, -hy, hx, hy);
    }
    // The icon as large as the focus makes it, whether it has the focus now or not.
    ShapeRect GrownRectOf(const Ref<Pel::PelLevelIcon>& icon) const
    {
        const Ref<QuarnEngine::Transform> own = icon->get_transform();
        const QuarnEngine::Vector3 at = own->get_localPosition();
        const float hx = 0.5f * icon->size.x * Select::kFocusScale, hy = 0.5f * icon->size.y * Select::kFocusScale;
        return ScreenRectOf(own->get_parent(), at.x - hx, at.y - hy, at.x + hx, at.y + hy);
    }
    ::testing::AssertionResult OnScreen(const ShapeRect& r, const std::string& what) const
    {
        // Within a hundredth of a pixel: an arrow at the edge ends on it.
        const float w = static_cast<float>(QuarnEngine::Screen::get_width()) + 0.01f, h = static_cast<float>(QuarnEngine::Screen::get_height()) + 0.01f;
        if (r.left >= -0.01f && r.bottom >= -0.01f && r.right <= w && r.top <= h)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << what << " at " << ShapeRectText(r) << " is not inside the screen of " << w << " x " << h;
    }
    void Press(int32_t key)
    {
        harness.PressKey(key);
        harness.StepFrame();
        harness.ReleaseKey(key);
        harness.StepFrames(2);
    }
    // The page shown, once its turn is over: its icons (grown as by the focus), its arrows and dots on
    // the screen, none over another; and the pointer, as it swings beside its icon, beside any icon of
    // the page clear of all of them and of the arrows. The swing is the pointer's area relative to its
    // icon's centre over a whole period.
    void ExpectPageFits(const ShapeRect& swing)
    {
        harness.StepFrames(40);
        const Ref<Pel::PelGridPage> page = Grid()->GetCurrentPage();
        ASSERT_TRUE(page);
        std::vector<std::pair<std::string, ShapeRect>> icons, others;
        const Ref<Pel::PelLevelIconArray>& shown = page->get_icons();
        for (int32_t i = 0; i < shown->Length(); ++i)
        {
            const Ref<Pel::PelLevelIcon>& icon = (*shown)[i];
            icons.push_back({"icon " + std::to_string(icon->levelIndex + 1), GrownRectOf(icon)});
        }
        for (const Ref<Pel::PelSprite>& arrow : {Grid()->get_previousArrow(), Grid()->get_nextArrow()})
            if (arrow && arrow->visible && arrow->get_gameObject()->get_activeInHierarchy())
                others.push_back({arrow.Get() == Grid()->get_nextArrow().Get() ? "the next arrow" : "the previous arrow", RectOf(arrow)});
        const Ref<Pel::PelDotArray>& dots = QuarnEngine::GameObject::Find(Select::kIndicatorName)->GetComponent<Pel::PelPageIndicator>()->get_dots();
        ASSERT_TRUE(dots);
        EXPECT_EQ(dots->Length(), 2);
        for (int32_t i = 0; i < dots->Length(); ++i)
            others.push_back({"dot " + std::to_string(i + 1), RectOf((*dots)[i])});
        EXPECT_EQ(others.size(), 3u) << "one arrow and two dots";
        for (const auto& [what, rect] : icons)
        {
            EXPECT_TRUE(OnScreen(rect, what));
            for (const auto& [other, otherRect] : others)
                EXPECT_FALSE(ShapeRectsOverlap(rect, otherRect)) << what << " " << ShapeRectText(rect) << " and " << other << " " << ShapeRectText(otherRect);
        }
        for (const auto& [what, rect] : others)
            EXPECT_TRUE(OnScreen(rect, what));
        for (const auto& [what, rect] : icons)
        {
            const float cx = 0.5f * (rect.left + rect.right), cy = 0.5f * (rect.bottom + rect.top);
            const ShapeRect pointer = ShapeRectMoved(swing, cx, cy);
            EXPECT_TRUE(OnScreen(pointer, "the pointer beside " + what));
            for (const auto& [other, otherRect] : icons)
                EXPECT_FALSE(ShapeRectsOverlap(pointer, otherRect)) << "the pointer beside " << what << " " << ShapeRectText(pointer) << " and "
                                                                    << other << " " << ShapeRectText(otherRect);
            for (const auto& [other, otherRect] : others)
                EXPECT_FALSE(ShapeRectsOverlap(pointer, otherRect)) << "the pointer beside " << what << " and " << other;
        }
    }

    SceneHarness harness;

private:
    TemporaryFolder m_Prefs{"levelselect-shapes"};
    std::string m_PreviousPrefsPath;
};

TEST_F(LevelSelectShapes, TheGridItsArrowsDotsAndPointerFitEveryScreenAndTheKeysCrossBothPages)
{
    const ScreenShape shapes[] = {{568, 320, 2.0f}, {320, 568, 1.0f}, {400, 400, 1.0f}, {1000, 200, 1.0f}, {600, 700, 1.0f}};
    for (const ScreenShape& shape : shapes)
    {
        SCOPED_TRACE(std::to_string(shape.width) + "x" + std::to_string(shape.height) + "@" + std::to_string(static_cast<int>(shape.scale)));
        StartOn(shape);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(Grid());
        ASSERT_EQ(Grid()->PageCount(), 2);
        ASSERT_EQ(FocusedNumber(), 1);

        // The pointer swings beside the frontier, the first icon, for a whole period (2 pi / 3 seconds).
        const Ref<QuarnEngine::GameObject> square = QuarnEngine::GameObject::Find(Select::kPointerSquareName);
        ASSERT_TRUE(square);
        const Ref<Pel::PelSprite> pointer = square->GetComponent<Pel::PelSprite>();
        ShapeRect swing{1e9f, 1e9f, -1e9f, -1e9f};
        for (int frame = 0; frame < 110; frame += 2)
        {
            const ShapeRect icon = RectOf(Ref<Pel::PelSprite>(Icon(1)));
            const ShapeRect at = ShapeRectMoved(RectOf(pointer), -0.5f * (icon.left + icon.right), -0.5f * (icon.bottom + icon.top));
            swing = {std::min(swing.left, at.left), std::min(swing.bottom, at.bottom), std::max(swing.right, at.right), std::max(swing.top, at.top)};
            harness.StepFrames(2);
        }
        EXPECT_GT(swing.left, 0.0f) << "right of the icon's centre";
        ExpectPageFits(swing);

        // The keys over the first page's right edge from its top and bottom rows to the second page's
        // nearest icon, and back over its left edge.
        const struct
        {
            int32_t key;
            int focused, page;
        } walk[] = {{kShapeRightArrow, 2, 0}, {kShapeRightArrow, 3, 0}, {kShapeRightArrow, 10, 1}, {kShapeLeftArrow, 3, 0},
                    {kShapeDownArrow, 6, 0},  {kShapeDownArrow, 9, 0},  {kShapeRightArrow, 10, 1}};
        for (const auto& step : walk)
        {
            Press(step.key);
            EXPECT_EQ(FocusedNumber(), step.focused) << "key " << step.key;
            EXPECT_EQ(Grid()->get_currentPage(), step.page) << "key " << step.key;
        }
        ExpectPageFits(swing);
        EXPECT_TRUE(harness.Log().CheckErrors()) << harness.Log().Printed();
    }
}

TEST_F(LevelSelectShapes, TheLoadingBarFitsEveryScreen)
{
    const ScreenShape shapes[] = {{568, 320, 2.0f}, {320, 568, 1.0f}, {400, 400, 1.0f}, {600, 700, 1.0f}};
    for (const ScreenShape& shape : shapes)
    {
        SCOPED_TRACE(std::to_string(shape.width) + "x" + std::to_string(shape.height) + "@" + std::to_string(static_cast<int>(shape.scale)));
        StartOn(shape);
        ASSERT_FALSE(HasFatalFailure());
        Pel::PelLevel::LoadLevelByName(Select::kDemoLevelName);
        for (int frame = 0; frame < 120 && QuarnEngine::Application::get_loadedLevelName() != Select::kLoadingSceneName; ++frame)
            harness.StepFrame();
        ASSERT_EQ(QuarnEngine::Application::get_loadedLevelName(), Select::kLoadingSceneName);
        harness.StepFrames(2);
        const Ref<QuarnEngine::GameObject> back = QuarnEngine::GameObject::Find(Select::kBarBackName);
        ASSERT_TRUE(back);
        EXPECT_TRUE(OnScreen(RectOf(back->GetComponent<Pel::PelSprite>()), "the loading bar"));
        EXPECT_TRUE(harness.Log().CheckErrors()) << harness.Log().Printed();
    }
}
} // namespace
} // namespace runninggame
