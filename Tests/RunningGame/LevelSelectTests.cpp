// The level-selection screen the player starts on: the icons of the demo's level configuration as the
// player sees them (read back from the screen), taps and keys that load only unlocked levels, the
// loading scene before the demo level, the pointer beside the frontier icon, the parallax background,
// the demo level's coin completing the level and leading back to the screen with the next level open,
// and the profile kept in the preferences file between runs, also by the player program itself.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/Defaults/DefaultsStore.h"
#include "RunningGameSupport.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Sprite.h"
#include "Scripts/Engine/Transform.h"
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
    // The screen pixel (origin bottom left) of a point of the icon, in GUI units from its centre.
    bool PixelOfIcon(const Ref<Pel::PelLevelIcon>& icon, float x, float y, int& px, int& py) const
    {
        const Ref<QuarnEngine::GameObject> holder = Object(Select::kCameraName);
        const Ref<QuarnEngine::Camera> camera = holder ? holder->GetComponent<QuarnEngine::Camera>() : nullptr;
        if (!camera || !icon)
            return false;
        const QuarnEngine::Vector3 screen = camera->WorldToScreenPoint(icon->get_transform()->TransformPoint(QuarnEngine::Vector3(x, y, 0.0f)));
        px = static_cast<int>(std::floor(screen.x));
        py = static_cast<int>(std::floor(screen.y));
        return px >= 0 && py >= 0 && px < kPixelWidth && py < kPixelHeight;
    }
    // What the screen shows where an icon's lock sits: the lock's colour while locked, the icon's otherwise.
    ::testing::AssertionResult ShowsLocked(int number, bool locked)
    {
        int x = 0, y = 0;
        if (!PixelOfIcon(Icon(number), 0.0f, Select::kLockY, x, y))
            return ::testing::AssertionFailure() << "icon " << number << " is not on the screen";
        const std::vector<ColorRGBA32> pixels = ReadPixels();
        if (pixels.empty())
            return ::testing::AssertionFailure() << "the screen cannot be read";
        const ColorRGBA32 seen = pixels[static_cast<size_t>(y) * kPixelWidth + x];
        const ColorRGBA32 expected = locked ? Select::kLockColor : Select::kIconColor;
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
    // The frontier pointer's place relative to the icon's centre, in world units.
    QuarnEngine::Vector3 PointerFromIcon(int number) const
    {
        const Ref<QuarnEngine::GameObject> pointer = Object(Select::kPointerName);
        const Ref<Pel::PelLevelIcon> icon = Icon(number);
        if (!pointer || !icon)
            return QuarnEngine::Vector3(1000.0f, 1000.0f, 1000.0f);
        const QuarnEngine::Vector3 at = pointer->get_transform()->get_position();
        const QuarnEngine::Vector3 iconAt = icon->get_transform()->get_position();
        return QuarnEngine::Vector3(at.x - iconAt.x, at.y - iconAt.y, at.z - iconAt.z);
    }
    ::testing::AssertionResult PointerBeside(int number) const
    {
        const QuarnEngine::Vector3 offset = PointerFromIcon(number);
        if (std::fabs(offset.x - 0.37f) <= 0.021f && std::fabs(offset.y) < 1e-4f)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the pointer is at " << offset.x << "," << offset.y << " from icon " << number;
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
    Frames(3);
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
    // The loading scene comes first; its bar follows the level's background load.
    ASSERT_TRUE(FramesUntilScene(Select::kLoadingSceneName, 120)) << "the loading scene did not come";
    int loadingFrames = 0, rises = 0;
    float lastFill = 0.0f;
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
        EXPECT_GE(bar->fillValue, lastFill);
        EXPECT_LE(bar->fillValue, loader->get_progress()) << "the fill is never ahead of the load";
        rises += bar->fillValue > lastFill ? 1 : 0;
        lastFill = bar->fillValue;
        Frames(1);
        ++loadingFrames;
    }
    EXPECT_GE(rises, 15) << "the bar fills over many frames, however fast the level loads";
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
    const float farMoved = far->textureOffset.x - farBefore, nearMoved = near->textureOffset.x - nearBefore;
    EXPECT_NE(farMoved, 0.0f);
    EXPECT_NEAR(nearMoved, 3.0f * farMoved, 1e-3f) << "the near layer moves three times as far";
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
