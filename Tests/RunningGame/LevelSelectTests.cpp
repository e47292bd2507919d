// The level-selection screen the player starts on: the icons of the demo's level configuration as the
// player sees them (read back from the screen), taps and keys that load only unlocked levels, the
// focused icon lit up, the loading scene before the demo level, the pointer beside the frontier icon,
// the striped parallax background, flicks and drags that turn the page, the page arrows and the page
// indicator's dots, the demo level's coin completing the level and leading back to the screen with the
// next level open, and the profile kept in the preferences file between runs, also by the player
// program itself.
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/Defaults/DefaultsStore.h"
#include "RunningGameSupport.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Material.h"
#include "Scripts/Engine/Shader.h"
#include "Scripts/Engine/Sprite.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLayoutInputControl.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevel.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelConfiguration.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelFlowTexts.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelIcon.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelProfile.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelPagedGridLayout.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelPropertyAnims.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelSceneLoader.h"
#include "Scripts/Kits/Pelkari/PelPanel.h"
#include "Scripts/Kits/Pelkari/PelSprite.h"
#include "Scripts/Kits/Pelkari/PelText.h"
#include "Scripts/Kits/Wobblix/QuarnWobblix.h"
#include "Tests/Support/ProgramRun.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tools/DemoLevel/DemoSelectScreen.h"

namespace runninggame
{
namespace
{
using Select = DemoSelectLayout;
using Layout = DemoLevelLayout;
using scripting::Ref;
namespace Pel = PelLevelManager;

std::string SelectLoadedScene() { return QuarnEngine::Application::get_loadedLevelName(); }

// Frames after which the icons have appeared and the focused icon has lit up.
constexpr int kScreenSettleFrames = 50;
// The screen's pixels per GUI unit (the GUI is a fixed number of units tall).
constexpr float kPixelsPerUnit = 640.0f / Select::kGuiHeight;

// 0 for a colour of the far layer's stripes, 1 for the near layer's, -1 for anything else.
int StripeLayerOf(ColorRGBA32 color)
{
    for (int layer = 0; layer < 2; ++layer)
        for (const ColorRGBA32& stripe : layer == 0 ? Select::kFarStripeColors : Select::kNearStripeColors)
            if (SameColor(color, stripe, 2))
                return layer;
    return -1;
}
} // namespace

class LevelSelect : public RunningGameTest
{
protected:
    bool StartsOnDemoLevel() const override { return false; }

    Ref<Pel::PelPagedGridLayout> Grid() const
    {
        const Ref<QuarnEngine::GameObject> object = Object(Pel::PelLevelFlowTexts::kLayoutMarkerObject);
        return object ? object->GetComponent<Pel::PelPagedGridLayout>() : nullptr;
    }
    Ref<Pel::PelLevelIcon> Icon(int number) const
    {
        const Ref<Pel::PelPagedGridLayout> grid = Grid();
        return grid ? grid->GetIcon(Select::kLevelPrefix + std::to_string(number)) : nullptr;
    }
    // The screen pixel (origin bottom left) the GUI camera shows the world point at; false off the screen.
    bool PixelOfWorld(const QuarnEngine::Vector3& world, int& px, int& py) const
    {
        const Ref<QuarnEngine::GameObject> holder = Object(Select::kCameraName);
        const Ref<QuarnEngine::Camera> camera = holder ? holder->GetComponent<QuarnEngine::Camera>() : nullptr;
        if (!camera)
            return false;
        const QuarnEngine::Vector3 screen = camera->WorldToScreenPoint(world);
        px = static_cast<int>(std::floor(screen.x));
        py = static_cast<int>(std::floor(screen.y));
        return px >= 0 && py >= 0 && px < kPixelWidth && py < kPixelHeight;
    }
    // The screen pixel of a point of the icon, in GUI units from its centre.
    bool PixelOfIcon(const Ref<Pel::PelLevelIcon>& icon, float x, float y, int& px, int& py) const
    {
        return icon && PixelOfWorld(icon->get_transform()->TransformPoint(QuarnEngine::Vector3(x, y, 0.0f)), px, py);
    }
    // What the screen shows where an icon's lock sits: the lock's colour while locked, the icon's otherwise
    // (lit up while it has the focus).
    ::testing::AssertionResult ShowsLocked(int number, bool locked)
    {
        int x = 0, y = 0;
        if (!PixelOfIcon(Icon(number), 0.0f, Select::kLockY, x, y))
            return ::testing::AssertionFailure() << "icon " << number << " is not on the screen";
        const std::vector<ColorRGBA32> pixels = ReadPixels();
        if (pixels.empty())
            return ::testing::AssertionFailure() << "the screen cannot be read";
        const ColorRGBA32 seen = pixels[static_cast<size_t>(y) * kPixelWidth + x];
        const ColorRGBA32 expected = locked ? Select::kLockColor : Icon(number)->get_hasFocus() ? Select::kFocusColor : Select::kIconColor;
        if (SameColor(seen, expected, 4))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "icon " << number << " shows " << Describe(seen) << " at " << x << "," << y << ", not "
                                             << Describe(expected);
    }
    // A tap (a touch down and up, a frame each) on the icon's centre.
    void TapIcon(int number)
    {
        int x = 0, y = 0;
        ASSERT_TRUE(PixelOfIcon(Icon(number), 0.0f, 0.0f, x, y)) << "icon " << number;
        harness.TouchDown(0, static_cast<float>(x), static_cast<float>(y));
        Frames(1);
        harness.TouchUp(0, static_cast<float>(x), static_cast<float>(y));
        Frames(1);
    }
    // The frontier pointer's square relative to the icon's centre, in GUI units of the icon's page.
    QuarnEngine::Vector3 PointerFromIcon(int number) const
    {
        const Ref<QuarnEngine::GameObject> square = Object(Select::kPointerSquareName);
        const Ref<Pel::PelLevelIcon> icon = Icon(number);
        if (!square || !icon)
            return QuarnEngine::Vector3(1000.0f, 1000.0f, 1000.0f);
        const Ref<QuarnEngine::Transform> page = icon->get_transform()->get_parent();
        const QuarnEngine::Vector3 at = page->InverseTransformPoint(square->get_transform()->get_position());
        const QuarnEngine::Vector3 iconAt = icon->get_transform()->get_localPosition();
        return QuarnEngine::Vector3(at.x - iconAt.x, at.y - iconAt.y, at.z - iconAt.z);
    }
    // Beside the icon on its right, swinging across by at most the pointer's swing (world units, half
    // the GUI's height to one).
    ::testing::AssertionResult PointerBeside(int number) const
    {
        const QuarnEngine::Vector3 offset = PointerFromIcon(number);
        const float swing = Select::kPointerSwing * 0.5f * Select::kGuiHeight;
        if (std::fabs(offset.x - Select::kPointerAt) <= swing + 0.01f && std::fabs(offset.y) < 0.01f)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the pointer's square is at " << offset.x << "," << offset.y << " from icon " << number;
    }
    // The screen pixel of a point given in GUI units from the screen's centre.
    bool PixelOfGui(float x, float y, int& px, int& py) const
    {
        const Ref<QuarnEngine::GameObject> panel = Object(Select::kPanelName);
        return panel && PixelOfWorld(panel->get_transform()->TransformPoint(QuarnEngine::Vector3(x, y, 0.0f)), px, py);
    }
    // The colour the screen shows at a point of the icon's page, in GUI units from the icon's centre
    // (the icon's own scale left out, so that a grown icon covers more of the page).
    ColorRGBA32 SeenBesideIcon(int number, float x, float y)
    {
        const Ref<Pel::PelLevelIcon> icon = Icon(number);
        if (!icon)
            return ColorRGBA32{0, 0, 0, 0};
        const Ref<QuarnEngine::Transform> own = icon->get_transform();
        const QuarnEngine::Vector3 at = own->get_localPosition();
        int px = 0, py = 0;
        return PixelOfWorld(own->get_parent()->TransformPoint(QuarnEngine::Vector3(at.x + x, at.y + y, at.z)), px, py) ? PixelAt(px, py)
                                                                                                                        : ColorRGBA32{0, 0, 0, 0};
    }
    ColorRGBA32 PixelAt(int x, int y)
    {
        const std::vector<ColorRGBA32> pixels = ReadPixels();
        if (pixels.empty() || x < 0 || y < 0 || x >= kPixelWidth || y >= kPixelHeight)
            return ColorRGBA32{0, 0, 0, 0};
        return pixels[static_cast<size_t>(y) * kPixelWidth + x];
    }
    // Steps frames until the scene is loaded; false when it is not within the count.
    bool FramesUntilScene(const std::string& scene, int most)
    {
        for (int frame = 0; frame < most && SelectLoadedScene() != scene; ++frame)
            Frames(1);
        return SelectLoadedScene() == scene;
    }
};

TEST_F(LevelSelect, OnlyTheOpenLevelLoadsAndItsCoinOpensTheNextLevelForThisRunAndTheNext)
{
    Frames(kScreenSettleFrames);
    ASSERT_EQ(SelectLoadedScene(), Select::kSceneName);
    EXPECT_EQ(Pel::PelLevel::get_currentLevelName(), Select::kMenuLevelName);
    const Ref<Pel::PelPagedGridLayout> grid = Grid();
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->PageCount(), 2) << "twelve levels on pages of nine";
    ASSERT_TRUE(Icon(1) && Icon(2) && Icon(12));
    EXPECT_EQ(Icon(1)->levelNumber->text, "1");
    EXPECT_EQ(Icon(12)->levelNumber->text, "12");
    EXPECT_TRUE(ShowsLocked(1, false));
    EXPECT_TRUE(ShowsLocked(2, true));

    // A locked icon takes no taps: nothing loads, also after the activation delay.
    TapIcon(2);
    TapIcon(2);
    Frames(100);
    EXPECT_EQ(SelectLoadedScene(), Select::kSceneName);

    // The first tap on the open icon focuses it, the second starts it.
    TapIcon(1);
    EXPECT_TRUE(Icon(1)->get_hasFocus());
    Frames(100);
    EXPECT_EQ(SelectLoadedScene(), Select::kSceneName) << "a focused icon waits for its second tap";
    EXPECT_TRUE(PointerBeside(1)) << "the open level is the frontier";
    TapIcon(1);
    // The loading scene comes first; its bar shows how far the level's background load has come.
    ASSERT_TRUE(FramesUntilScene(Select::kLoadingSceneName, 120)) << "the loading scene did not come";
    int loadingFrames = 0;
    float lastProgress = 0.0f;
    // The level loads on the loader thread: the frames it takes follow the machine's speed.
    while (SelectLoadedScene() == Select::kLoadingSceneName && loadingFrames < kMostLoadingFrames)
    {
        EXPECT_EQ(Pel::PelLevel::get_currentLevelName(), Select::kDemoLevelName);
        const Ref<QuarnEngine::GameObject> barObject = Object(Select::kBarName);
        const Ref<QuarnEngine::GameObject> loaderObject = Object(Select::kLoaderName);
        ASSERT_TRUE(barObject && loaderObject);
        const Ref<Pel::PelSprite> bar = barObject->GetComponent<Pel::PelSprite>();
        const Ref<Pel::PelSceneLoader> loader = loaderObject->GetComponent<Pel::PelSceneLoader>();
        ASSERT_TRUE(bar && loader);
        // The progress of the bar's own frame: no less than the frame before ended with, no more than now.
        EXPECT_GE(bar->fillValue, lastProgress);
        EXPECT_LE(bar->fillValue, loader->get_progress());
        lastProgress = loader->get_progress();
        Frames(1);
        ++loadingFrames;
    }
    ASSERT_EQ(SelectLoadedScene(), Select::kDemoLevelScene) << "the level did not follow the loading scene";
    EXPECT_EQ(Pel::PelLevel::get_currentLevelName(), Select::kDemoLevelName);

    // D rolls the ball over the coin, which completes the level and, after its pause, leads back.
    Frames(kSettleFrames);
    harness.PressKey(kKeyD);
    for (int frame = 0; frame < 150 && StateOf(Layout::kCoinName, Layout::kCoinMachine) != Layout::kCoinCollectedState; ++frame)
        Frames(1);
    harness.ReleaseKey(kKeyD);
    ASSERT_EQ(StateOf(Layout::kCoinName, Layout::kCoinMachine), Layout::kCoinCollectedState);
    Frames(2);
    EXPECT_TRUE(Pel::PelLevelProfile::IsCompleted(Select::kDemoLevelName));
    Frames(static_cast<int>(Select::kBackToMenuSeconds / kFrameTime) - 20);
    EXPECT_EQ(SelectLoadedScene(), Select::kDemoLevelScene) << "not before the pause is over";
    ASSERT_TRUE(FramesUntilScene(Select::kSceneName, 60)) << "the coin did not lead back to the selection screen";
    Frames(3);
    ASSERT_TRUE(Icon(2));
    EXPECT_FALSE(Icon(2)->get_isLocked());
    EXPECT_TRUE(ShowsLocked(2, false));
    EXPECT_TRUE(ShowsLocked(3, true));
    EXPECT_TRUE(PointerBeside(2)) << "the next level is the frontier now";

    // A second run on the same preferences file reads the profile back: the completed first level
    // opens the second.
    RestartLevel();
    ASSERT_FALSE(HasFatalFailure());
    Frames(3);
    ASSERT_EQ(SelectLoadedScene(), Select::kSceneName);
    EXPECT_TRUE(ShowsLocked(2, false));
    EXPECT_TRUE(ShowsLocked(3, true));

    // No level of the screen is a dead end: the second, like every level offered, plays the demo level
    // behind the loading scene, which its coin completes and leaves.
    TapIcon(2);
    TapIcon(2);
    ASSERT_TRUE(FramesUntilScene(Select::kDemoLevelScene, kMostLoadingFrames)) << "the second level did not load";
    EXPECT_EQ(Pel::PelLevel::get_currentLevelName(), Select::kLevelPrefix + std::string("2"));
    const Ref<Pel::PelLevelConfiguration> configuration = Pel::PelLevel::get_activeConfiguration();
    ASSERT_TRUE(configuration);
    for (int number = 1; number <= Select::kPlayableLevels; ++number)
    {
        const Ref<Pel::PelConfigurationLevel> level = configuration->FindLevelByName(Select::kLevelPrefix + std::to_string(number));
        ASSERT_TRUE(level) << number;
        EXPECT_EQ(level->sceneName, Select::kDemoLevelScene) << number;
    }
    EXPECT_TRUE(harness.Log().CheckErrors()) << harness.Log().Printed();
}

TEST_F(LevelSelect, TheArrowsMoveTheFocusReturnStartsOnlyAnOpenLevelAndTheBackgroundLayersMoveApart)
{
    constexpr int32_t kLeftArrow = 276, kRightArrow = 275, kReturn = 13;
    const auto press = [this](int32_t key) {
        harness.SetKey(key, true);
        Frames(1);
        harness.SetKey(key, false);
        Frames(1);
    };
    Frames(3);
    ASSERT_TRUE(Icon(1) && Icon(2));
    EXPECT_TRUE(Icon(1)->get_hasFocus()) << "nothing completed yet: the keys start on the first icon";
    // Each icon's appearing animation waits by its place in the order.
    const Ref<Pel::PelAnimScale> thirdAppears = Icon(3)->get_gameObject()->GetComponent<Pel::PelAnimScale>();
    ASSERT_TRUE(thirdAppears);
    EXPECT_NEAR(thirdAppears->delay, 2.0f * Select::kAppearStagger, 1e-5f);

    // The two layers follow the grid's pages at their own speeds.
    const Ref<QuarnEngine::GameObject> farObject = Object(Select::kFarLayerName);
    const Ref<QuarnEngine::GameObject> nearObject = Object(Select::kNearLayerName);
    ASSERT_TRUE(farObject && nearObject);
    const Ref<Pel::PelSprite> far = farObject->GetComponent<Pel::PelSprite>();
    const Ref<Pel::PelSprite> near = nearObject->GetComponent<Pel::PelSprite>();
    EXPECT_LT(far->depth, near->depth) << "the far layer is drawn first";
    EXPECT_LT(near->depth, Icon(1)->depth) << "behind the icons";
    const float farBefore = far->textureOffset.x, nearBefore = near->textureOffset.x;
    Grid()->NextPageIfPossible();
    Frames(60);
    EXPECT_EQ(Grid()->get_currentPage(), 1);
    // The offsets count pictures, each a stripe period wide: in GUI units the near layer moves three
    // times as far.
    const float farMoved = (far->textureOffset.x - farBefore) * static_cast<float>(Select::kFarStripePeriod);
    const float nearMoved = (near->textureOffset.x - nearBefore) * static_cast<float>(Select::kNearStripePeriod);
    EXPECT_NE(farMoved, 0.0f);
    EXPECT_NEAR(nearMoved, 3.0f * farMoved, 0.05f) << "the near layer moves three times as far";
    Grid()->PreviousPageIfPossible();
    Frames(60);

    // Right to the locked second icon: return there starts nothing.
    press(kRightArrow);
    EXPECT_TRUE(Icon(2)->get_hasFocus());
    press(kReturn);
    Frames(100);
    EXPECT_EQ(SelectLoadedScene(), Select::kSceneName) << "a locked level does not load";
    // Back left and return: the demo level.
    press(kLeftArrow);
    EXPECT_TRUE(Icon(1)->get_hasFocus());
    press(kReturn);
    ASSERT_TRUE(FramesUntilScene(Select::kDemoLevelScene, kMostLoadingFrames)) << "return on the open icon loads its level";
    EXPECT_TRUE(harness.Log().CheckErrors()) << harness.Log().Printed();
}

// The arrow keys, pressed on the keyboard as the player gets them, reach every icon of both pages: a
// move past a page's edge turns the page and focuses the new page's icon nearest to the old one, both
// ways, and only the focused icon is lit. Return starts the focused level, on the second page too.
TEST_F(LevelSelect, TheArrowsReachEveryIconOfBothPagesOverThePagesEdgesAndReturnStartsTheFocusedOne)
{
    constexpr int32_t kLeft = 276, kRight = 275, kUp = 273, kDown = 274, kReturn = 13;
    const auto press = [this](int32_t key) {
        harness.PressKey(key);
        Frames(1);
        harness.ReleaseKey(key);
        Frames(3);
    };
    Frames(kScreenSettleFrames);
    ASSERT_TRUE(Icon(11));
    Icon(11)->SetLocked(false);
    const struct
    {
        int32_t key;
        int focused, page;
    } walk[] = {
        {kRight, 2, 0}, {kRight, 3, 0}, {kDown, 6, 0}, {kLeft, 5, 0}, {kLeft, 4, 0}, {kDown, 7, 0}, {kRight, 8, 0}, {kRight, 9, 0},
        // From the bottom row past the right edge: the second page's only row.
        {kRight, 10, 1}, {kRight, 11, 1}, {kRight, 12, 1}, {kRight, 12, 1}, {kDown, 12, 1}, {kLeft, 11, 1}, {kLeft, 10, 1},
        // Past its left edge: the first page's top right icon.
        {kLeft, 3, 0}, {kUp, 3, 0}, {kRight, 10, 1}, {kLeft, 3, 0}, {kLeft, 2, 0}, {kLeft, 1, 0}, {kLeft, 1, 0},
        // From the top row across again, to the open icon there.
        {kRight, 2, 0}, {kRight, 3, 0}, {kRight, 10, 1}, {kRight, 11, 1},
    };
    for (const auto& step : walk)
    {
        SCOPED_TRACE("key " + std::to_string(step.key) + " to icon " + std::to_string(step.focused));
        press(step.key);
        const Ref<Pel::PelLevelIcon> focused = Grid()->get_activeIcon();
        ASSERT_TRUE(focused);
        EXPECT_EQ(focused.Get(), Icon(step.focused).Get()) << "focused: " << focused->get_gameObject()->get_name();
        EXPECT_EQ(Grid()->get_currentPage(), step.page);
        for (int number = 1; number <= Select::kPlayableLevels; ++number)
            EXPECT_EQ(Icon(number)->get_hasFocus(), number == step.focused) << "icon " << number;
    }
    press(kReturn);
    ASSERT_TRUE(FramesUntilScene(Select::kDemoLevelScene, kMostLoadingFrames)) << "return on the focused open icon starts its level";
    EXPECT_EQ(Pel::PelLevel::get_currentLevelName(), Select::kLevelPrefix + std::string("11"));
    EXPECT_TRUE(harness.Log().CheckErrors()) << harness.Log().Printed();
}

// The keys are read as held: an arrow down in frames one after the other is one held arrow, which on
// this screen moves the focus once, and a press moves it again only after a frame with the arrow up.
// Presses before one frame, or a frame apart, so move it once; two frames apart, twice.
TEST_F(LevelSelect, APressMovesTheFocusAgainOnlyAfterAFrameWithTheArrowUp)
{
    constexpr int32_t kRight = 275;
    Frames(kScreenSettleFrames);
    const struct
    {
        const char* what;
        int framesBetween;
        int focused;
    } cases[] = {{"two presses before one frame", 0, 2}, {"a frame apart", 1, 2}, {"two frames apart", 2, 3}, {"three frames apart", 3, 3}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // (Focusing the focused icon would start its level.)
        if (!Icon(1)->get_hasFocus())
            Pel::PelLayoutInputControl::FocusIcon(Icon(1));
        Frames(2);
        ASSERT_TRUE(Icon(1)->get_hasFocus());
        for (int pressNumber = 0; pressNumber < 2; ++pressNumber)
        {
            harness.PressKey(kRight);
            harness.ReleaseKey(kRight);
            Frames(pressNumber == 0 ? c.framesBetween : 3);
        }
        EXPECT_EQ(Grid()->get_activeIcon().Get(), Icon(c.focused).Get()) << "focused: " << Grid()->get_activeIcon()->get_gameObject()->get_name();
    }
    EXPECT_TRUE(harness.Log().CheckErrors()) << harness.Log().Printed();
}

// A held arrow is one press: held for two and a half seconds, far past any key repeat's wait, it moves
// the focus one step, also when that step turns the page, and the next press moves it on from there.
TEST_F(LevelSelect, AnArrowHeldDownMovesTheFocusOneStepHoweverLongItIsHeld)
{
    constexpr int32_t kRight = 275, kDown = 274;
    constexpr int kHeldFrames = static_cast<int>(2.5 / kFrameTime);
    Frames(kScreenSettleFrames);
    const struct
    {
        const char* what;
        int from;
        int32_t key;
        int focused, page, next;
    } cases[] = {
        {"right", 1, kRight, 2, 0, 3},
        {"down", 1, kDown, 4, 0, 7},
        {"right past the page's edge", 3, kRight, 10, 1, 11},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Grid()->LookAtIcon(Icon(c.from), true);
        Frames(60);
        // (Focusing the focused icon would start its level.)
        if (!Icon(c.from)->get_hasFocus())
            Pel::PelLayoutInputControl::FocusIcon(Icon(c.from));
        Frames(2);
        ASSERT_TRUE(Icon(c.from)->get_hasFocus());
        harness.PressKey(c.key);
        Frames(kHeldFrames);
        EXPECT_EQ(Grid()->get_activeIcon().Get(), Icon(c.focused).Get()) << "focused: " << Grid()->get_activeIcon()->get_gameObject()->get_name();
        EXPECT_EQ(Grid()->get_currentPage(), c.page);
        harness.ReleaseKey(c.key);
        Frames(3);
        EXPECT_EQ(Grid()->get_activeIcon().Get(), Icon(c.focused).Get()) << "letting go moves nothing";
        harness.PressKey(c.key);
        Frames(1);
        harness.ReleaseKey(c.key);
        Frames(3);
        EXPECT_EQ(Grid()->get_activeIcon().Get(), Icon(c.next).Get()) << "the next press moves on";
    }
    EXPECT_TRUE(harness.Log().CheckErrors()) << harness.Log().Printed();
}

// Arrows down together, let go before the frame or held on: the directions are looked at left, right,
// up, down, and the first one down moves the focus, also where there is nothing that way. Return down
// with them is not looked at; pressed alone afterwards it starts the focused level.
TEST_F(LevelSelect, OfArrowsDownTogetherTheFirstOfLeftRightUpDownMovesTheFocus)
{
    constexpr int32_t kLeft = 276, kRight = 275, kDown = 274, kReturn = 13;
    Frames(kScreenSettleFrames);
    const auto fromFirstIcon = [this] {
        // (Focusing the focused icon would start its level.)
        if (!Icon(1)->get_hasFocus())
            Pel::PelLayoutInputControl::FocusIcon(Icon(1));
        Frames(2);
        return Icon(1)->get_hasFocus();
    };
    const struct
    {
        const char* what;
        std::vector<int32_t> keys;
        bool held;
        int focused;
    } cases[] = {
        {"down then right", {kDown, kRight}, false, 2},
        {"down then right, held", {kDown, kRight}, true, 2},
        {"right then down", {kRight, kDown}, false, 2},
        {"right then left: nothing left of the first icon", {kRight, kLeft}, false, 1},
        {"down then right, with Return", {kDown, kRight, kReturn}, false, 2},
    };
    Icon(2)->SetLocked(false);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(fromFirstIcon());
        for (int32_t key : c.keys)
            harness.PressKey(key);
        if (!c.held)
            for (int32_t key : c.keys)
                harness.ReleaseKey(key);
        Frames(1);
        EXPECT_EQ(Grid()->get_activeIcon().Get(), Icon(c.focused).Get()) << "in the frame of the presses";
        Frames(c.held ? 15 : 3);
        for (int32_t key : c.keys)
            harness.ReleaseKey(key);
        Frames(3);
        EXPECT_EQ(Grid()->get_activeIcon().Get(), Icon(c.focused).Get());
    }
    Frames(100);
    EXPECT_EQ(SelectLoadedScene(), Select::kSceneName) << "Return down with the arrows started nothing";

    ASSERT_TRUE(Icon(2)->get_hasFocus());
    harness.PressKey(kReturn);
    harness.ReleaseKey(kReturn);
    ASSERT_TRUE(FramesUntilScene(Select::kDemoLevelScene, kMostLoadingFrames)) << "Return alone starts the focused level";
    EXPECT_EQ(Pel::PelLevel::get_currentLevelName(), Select::kLevelPrefix + std::string("2"));
    EXPECT_TRUE(harness.Log().CheckErrors()) << harness.Log().Printed();
}

TEST_F(LevelSelect, TheFocusedIconLightsUpAndGrowsAndGivesBothBackWhenTheFocusMoves)
{
    constexpr int32_t kRightArrow = 275;
    Frames(kScreenSettleFrames);
    ASSERT_TRUE(Icon(1) && Icon(2));
    ASSERT_TRUE(Icon(1)->get_hasFocus()) << "the keys start on the first icon";
    // A corner of the icon clear of its number and lock, and a point between the plain icon's edge and
    // the grown one's, on the side away from the frontier pointer.
    const float corner = 0.4f * Select::kIconSize;
    const float beyond = 0.25f * Select::kIconSize * (1.0f + Select::kFocusScale);
    const auto expectFocused = [&](int number, float side) {
        SCOPED_TRACE("icon " + std::to_string(number) + " focused");
        const ColorRGBA32 inside = SeenBesideIcon(number, side * corner, corner), grown = SeenBesideIcon(number, side * beyond, 0.0f);
        EXPECT_TRUE(SameColor(inside, Select::kFocusColor, 4)) << Describe(inside);
        EXPECT_TRUE(SameColor(grown, Select::kFocusColor, 4)) << "the grown icon reaches " << beyond << ": " << Describe(grown);
    };
    const auto expectPlain = [&](int number, float side) {
        SCOPED_TRACE("icon " + std::to_string(number) + " not focused");
        const ColorRGBA32 inside = SeenBesideIcon(number, side * corner, corner), outside = SeenBesideIcon(number, side * beyond, 0.0f);
        EXPECT_TRUE(SameColor(inside, Select::kIconColor, 4)) << Describe(inside);
        EXPECT_GE(StripeLayerOf(outside), 0) << "the background beside the icon: " << Describe(outside);
    };
    expectFocused(1, -1.0f);
    expectPlain(2, 1.0f);

    harness.SetKey(kRightArrow, true);
    Frames(1);
    harness.SetKey(kRightArrow, false);
    Frames(20);
    ASSERT_TRUE(Icon(2)->get_hasFocus());
    expectFocused(2, 1.0f);
    expectPlain(1, -1.0f);
    EXPECT_TRUE(harness.Log().CheckErrors()) << harness.Log().Printed();
}

TEST_F(LevelSelect, TheStripedBackgroundTilesTheScreenInTwoBandsThatMoveWithThePages)
{
    Frames(kScreenSettleFrames);
    // The two bands share the GUI's height, one above the other: the background is drawn once over (the
    // far band reaches past the screen's top, where nothing is drawn).
    const Ref<QuarnEngine::GameObject> farObject = Object(Select::kFarLayerName);
    const Ref<QuarnEngine::GameObject> nearObject = Object(Select::kNearLayerName);
    ASSERT_TRUE(farObject && nearObject);
    const Ref<Pel::PelSprite> far = farObject->GetComponent<Pel::PelSprite>();
    const Ref<Pel::PelSprite> near = nearObject->GetComponent<Pel::PelSprite>();
    ASSERT_TRUE(far && near);
    const float farBottom = far->get_transform()->get_localPosition().y - 0.5f * far->size.y;
    const float nearTop = near->get_transform()->get_localPosition().y + 0.5f * near->size.y;
    EXPECT_GE(far->get_transform()->get_localPosition().y + 0.5f * far->size.y, 0.5f * Select::kGuiHeight);
    EXPECT_NEAR(farBottom, nearTop, 0.01f);
    EXPECT_NEAR(near->get_transform()->get_localPosition().y - 0.5f * near->size.y, -0.5f * Select::kGuiHeight, 0.01f);
    EXPECT_NEAR(far->size.x, near->size.x, 0.01f);
    EXPECT_NEAR(far->size.x * kPixelsPerUnit, static_cast<float>(kPixelWidth), 1.0f);
    // Both bands hide what is behind them, and draw without blending: the data gives them the opaque shader.
    for (const Ref<Pel::PelSprite>& band : {far, near})
    {
        const Ref<QuarnEngine::Material> material = band->GetMaterial();
        ASSERT_TRUE(material && material->get_shader());
        EXPECT_EQ(material->get_shader()->get_name(), Select::kBackgroundShader) << band->get_gameObject()->get_name();
    }

    // A column clear of the icons shows stripes from bottom to top (the outermost rows aside), the near
    // layer's in its band at the bottom.
    const int bandTop = static_cast<int>(std::lround(Select::kNearBandHeight * kPixelsPerUnit));
    std::vector<ColorRGBA32> pixels = ReadPixels();
    ASSERT_EQ(pixels.size(), static_cast<size_t>(kPixelWidth * kPixelHeight));
    for (int y = 1; y < kPixelHeight - 1; ++y)
    {
        if (std::abs(y - bandTop) <= 1)
            continue;
        const ColorRGBA32 seen = pixels[static_cast<size_t>(y) * kPixelWidth + 200];
        ASSERT_EQ(StripeLayerOf(seen), y < bandTop ? 1 : 0) << "at 200," << y << ": " << Describe(seen);
    }

    // A row through each band: both of its colours in turn, changing every half period.
    struct Row
    {
        const char* what;
        int y;
        int layer;
        int period;
    };
    const Row rows[] = {{"the far band", 600, 0, Select::kFarStripePeriod}, {"the near band", 12, 1, Select::kNearStripePeriod}};
    const int left = 60, right = kPixelWidth - 60;
    const auto rowOf = [&](const Row& row) {
        std::vector<ColorRGBA32> seen;
        for (int x = left; x < right; ++x)
            seen.push_back(pixels[static_cast<size_t>(row.y) * kPixelWidth + x]);
        return seen;
    };
    const auto expectStriped = [&](const Row& row, const std::vector<ColorRGBA32>& seen, const char* when) {
        SCOPED_TRACE(std::string(row.what) + ", " + when);
        int changes = 0;
        for (size_t x = 0; x < seen.size(); ++x)
        {
            ASSERT_EQ(StripeLayerOf(seen[x]), row.layer) << "at " << left + static_cast<int>(x) << ": " << Describe(seen[x]);
            changes += x > 0 && !SameColor(seen[x], seen[x - 1], 2) ? 1 : 0;
        }
        const float expected = static_cast<float>(right - left) / (0.5f * static_cast<float>(row.period) * kPixelsPerUnit);
        EXPECT_NEAR(static_cast<float>(changes), expected, 2.0f);
    };
    const auto differing = [](const std::vector<ColorRGBA32>& a, const std::vector<ColorRGBA32>& b) {
        size_t count = 0;
        for (size_t x = 0; x < a.size(); ++x)
            count += SameColor(a[x], b[x], 2) ? 0 : 1;
        return static_cast<float>(count) / static_cast<float>(a.size());
    };
    std::vector<ColorRGBA32> first[2];
    for (int i = 0; i < 2; ++i)
    {
        first[i] = rowOf(rows[i]);
        expectStriped(rows[i], first[i], "on the first page");
    }
    // While the page turns and once it has turned, the stripes have moved.
    Grid()->NextPageIfPossible();
    for (const auto& [frames, when] : {std::pair<int, const char*>{5, "while the page turns"}, {60, "on the second page"}})
    {
        Frames(frames);
        pixels = ReadPixels();
        ASSERT_EQ(pixels.size(), static_cast<size_t>(kPixelWidth * kPixelHeight));
        for (int i = 0; i < 2; ++i)
        {
            const std::vector<ColorRGBA32> now = rowOf(rows[i]);
            expectStriped(rows[i], now, when);
            if (i == 0 || frames == 5)
                EXPECT_GT(differing(now, first[i]), 0.04f) << rows[i].what << " has moved, " << when;
        }
    }
    EXPECT_EQ(Grid()->get_currentPage(), 1);
    EXPECT_TRUE(harness.Log().CheckErrors()) << harness.Log().Printed();
}

// A finger lands above the icons and moves across the screen, then lifts: a flick turns the page the
// way it goes, a slow drag that comes to rest turns it only once it has gone past half the page.
TEST_F(LevelSelect, AFlickTurnsThePageAndADragThatComesToRestTurnsItOnlyPastHalfway)
{
    struct Stroke
    {
        const char* what;
        int fromPage;
        float pixels; // leftwards (towards the next page) when positive
        double seconds;
        double heldSeconds;
        int expectedPage;
    };
    const Stroke strokes[] = {
        {"a 400 px drag over 0.6 s", 0, 400.0f, 0.6, 0.0, 1},
        {"a 550 px flick in 0.3 s", 0, 550.0f, 0.3, 0.0, 1},
        {"a 250 px flick in 0.1 s", 0, 250.0f, 0.1, 0.0, 1},
        {"the same flick back from the second page", 1, -250.0f, 0.1, 0.0, 0},
        {"a flick away from the first page", 0, -250.0f, 0.1, 0.0, 0},
        {"a 300 px drag that comes to rest first", 0, 300.0f, 0.8, 0.3, 0},
        {"a 700 px drag that comes to rest past halfway", 0, 700.0f, 1.0, 0.3, 1},
    };
    Frames(kScreenSettleFrames);
    ASSERT_TRUE(Grid());
    constexpr float kFingerY = 560.0f;
    for (const Stroke& stroke : strokes)
    {
        SCOPED_TRACE(stroke.what);
        Grid()->SwitchPage(stroke.fromPage, true);
        Frames(5);
        ASSERT_EQ(Grid()->get_currentPage(), stroke.fromPage);
        const float startX = stroke.pixels > 0.0f ? 1000.0f : 136.0f;
        const int moves = static_cast<int>(std::lround(stroke.seconds / kFrameTime));
        harness.TouchDown(0, startX, kFingerY);
        Frames(1);
        for (int i = 1; i <= moves; ++i)
        {
            harness.TouchMove(0, startX - stroke.pixels * static_cast<float>(i) / static_cast<float>(moves), kFingerY);
            Frames(1);
        }
        for (int i = 0; i < static_cast<int>(std::lround(stroke.heldSeconds / kFrameTime)); ++i)
        {
            harness.TouchMove(0, startX - stroke.pixels, kFingerY);
            Frames(1);
        }
        harness.TouchUp(0, startX - stroke.pixels, kFingerY);
        // The release eases to the chosen page over half a second.
        Frames(30);
        EXPECT_EQ(Grid()->get_currentPage(), stroke.expectedPage);
    }
    EXPECT_EQ(SelectLoadedScene(), Select::kSceneName) << "no stroke started a level";
    EXPECT_TRUE(harness.Log().CheckErrors()) << harness.Log().Printed();
}

TEST_F(LevelSelect, ThePageArrowsAreChevronsAtTheEdgesAndTheIndicatorHasARoundDotPerPage)
{
    Frames(kScreenSettleFrames);
    const float arrowX = 0.5f * static_cast<float>(kPixelWidth) / kPixelsPerUnit - 0.5f * static_cast<float>(Select::kArrowSize[0]);
    const float arrowW = static_cast<float>(Select::kArrowSize[0]), arrowH = static_cast<float>(Select::kArrowSize[1]);
    const auto seen = [&](float x, float y) {
        int px = 0, py = 0;
        return PixelOfGui(x, y, px, py) ? PixelAt(px, py) : ColorRGBA32{0, 0, 0, 0};
    };
    // side +1: the next arrow at the right edge, -1: the previous one at the left.
    const auto expectArrow = [&](float side, bool shown) {
        SCOPED_TRACE(side > 0.0f ? "the next arrow" : "the previous arrow");
        const ColorRGBA32 tip = seen(side * (arrowX + 0.15f * arrowW), 0.0f);
        if (!shown)
        {
            EXPECT_GE(StripeLayerOf(tip), 0) << "hidden: " << Describe(tip);
            return;
        }
        EXPECT_TRUE(SameColor(tip, Select::kArrowColor, 8)) << "its point: " << Describe(tip);
        // Inside the chevron's bend and at its rectangle's corners the background shows: no bar.
        for (const auto& [x, y] : {std::pair<float, float>{-0.2f, 0.0f}, {-0.4f, 0.45f}, {0.4f, -0.45f}, {0.4f, 0.45f}})
        {
            const ColorRGBA32 clear = seen(side * (arrowX + x * arrowW), y * arrowH);
            EXPECT_GE(StripeLayerOf(clear), 0) << "at " << x << "," << y << " of the arrow: " << Describe(clear);
        }
    };
    const auto expectDots = [&](int current) {
        for (int page = 0; page < 2; ++page)
        {
            SCOPED_TRACE("the dot of page " + std::to_string(page + 1));
            const float x = (static_cast<float>(page) - 0.5f) * Select::kDotSpacing;
            const ColorRGBA32 middle = seen(x, Select::kIndicatorY);
            EXPECT_TRUE(SameColor(middle, page == current ? Select::kCurrentDotColor : Select::kDotColor, 8)) << Describe(middle);
            const float corner = 0.45f * static_cast<float>(Select::kDotSize);
            const ColorRGBA32 outside = seen(x + corner, Select::kIndicatorY + corner);
            EXPECT_GE(StripeLayerOf(outside), 0) << "round: the corner of its square shows " << Describe(outside);
        }
    };
    expectArrow(1.0f, true);
    expectArrow(-1.0f, false);
    expectDots(0);
    Grid()->NextPageIfPossible();
    Frames(60);
    ASSERT_EQ(Grid()->get_currentPage(), 1);
    expectArrow(1.0f, false);
    expectArrow(-1.0f, true);
    expectDots(1);
}

// The player program on the build's data folder with a preferences file of the test's own.
TEST(LevelSelectPlayer, TheProgramKeepsTheProfileAsVersionThreeLinesAndKeepsADamagedLine)
{
    TemporaryFolder home("levelselect-player");
    const std::string prefs = home.Path("prefs.bin");
    std::string bundle = QUARN_DEMO_DATA_FOLDER;
    bundle = bundle.substr(0, bundle.rfind('/'));
    std::vector<std::string> environment = {"HOME=" + home.Path(), "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME",
                                            "DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "QUARN_MAX_FRAMES", "QUARN_SURVEY_HOST",
                                            "QUARN_BUNDLE_PATH=" + bundle, "QUARN_DATA_PATH=" + home.Path("app"),
                                            "QUARN_CACHES_PATH=" + home.Path("caches"), "QUARN_PREFS_PATH=" + prefs};
    // The sound server's client keeps a runtime folder in the temporary folder when the session names
    // none: the test's own, which goes with it.
    environment.push_back("TMPDIR=" + home.Path());
#ifdef QUARN_SANITIZER
    environment.push_back("ASAN_OPTIONS=detect_leaks=0");
#endif
    const std::string key = std::string(Pel::PelLevelFlowTexts::kDefaultProfile) + Pel::PelLevelFlowTexts::kDataKeySuffix;
    const auto stored = [&]() {
        DefaultsStore store(prefs);
        DefaultsStore::Value value;
        return store.Get(key, value) && value.kind == DefaultsStore::Value::kString ? value.text : std::string("<absent>");
    };

    const ProgramResult first = RunProgram(QUARN_PLAYER_PROGRAM, {"-frames", "10", "-nographics"}, environment);
    ASSERT_EQ(first.status, 0) << first.output;
    const std::string lines = stored();
    ASSERT_NE(lines, "<absent>") << first.output;
    // Every line is of version 3; the levels' stored locks are among them.
    size_t start = 0;
    int count = 0;
    while (start < lines.size())
    {
        const size_t end = lines.find('\n', start);
        const std::string line = lines.substr(start, end == std::string::npos ? std::string::npos : end - start);
        EXPECT_EQ(line.rfind("3 ", 0), 0u) << line;
        ++count;
        start = end == std::string::npos ? lines.size() : end + 1;
    }
    EXPECT_GE(count, Select::kPlayableLevels) << lines;
    EXPECT_NE(lines.find("locked b:False"), std::string::npos) << lines;

    // A damaged line planted before the second run is reported and kept.
    const std::string damaged = "x damaged line";
    {
        DefaultsStore store(prefs);
        ASSERT_TRUE(store.Load());
        store.SetString(key, lines + damaged + "\n");
        ASSERT_TRUE(store.Synchronize());
    }
    const ProgramResult second = RunProgram(QUARN_PLAYER_PROGRAM, {"-frames", "10", "-nographics"}, environment);
    EXPECT_EQ(second.status, 0) << second.output;
    EXPECT_NE(second.output.find(key), std::string::npos) << "the error names the data key\n" << second.output;
    EXPECT_NE(stored().find(damaged), std::string::npos) << stored();
}
// The demo level's pictures are shared assets of the first scene that only script fields name; the
// unused-asset pass after a scene without them unloads them, and each later load of the level reads
// them again.
TEST_F(LevelSelect, AssetsOnlyScriptFieldsNameAreReadAgainWhenTheLevelLoadsAfterAnotherScene)
{
    Frames(3);
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        QuarnEngine::Application::LoadLevel(std::string(Select::kOtherScenes[2]));
        Frames(3);
        QuarnEngine::Application::LoadLevel(std::string(Select::kDemoLevelScene));
        Frames(2);
        ASSERT_EQ(SelectLoadedScene(), Select::kDemoLevelScene);
        const Ref<QuarnEngine::GameObject> player = Object(Layout::kPlayerName);
        ASSERT_TRUE(player);
        const Ref<Wobblix::QuarnWobblix> body = player->GetComponent<Wobblix::QuarnWobblix>();
        ASSERT_TRUE(body);
        ASSERT_TRUE(QuarnEngine::Object::OperatorBool(Ref<QuarnEngine::Object>(body->sprite))) << "the body's picture";
        EXPECT_TRUE(QuarnEngine::Object::OperatorBool(Ref<QuarnEngine::Object>(body->sprite->get_texture())));
    }
    EXPECT_TRUE(harness.Log().CheckErrors()) << harness.Log().Printed();
}
} // namespace runninggame
