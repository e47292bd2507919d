// The loading scene every level starts through, as the screen shows it: its bar fills from the left
// over many frames and is seen at its full width before the level's first frame, which follows it
// at once.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RunningGameSupport.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevel.h"
#include "Scripts/Kits/Pelkari/PelSprite.h"
#include "Tools/DemoLevel/DemoSelectScreen.h"

namespace runninggame
{
namespace
{
using Select = DemoSelectLayout;
using scripting::Ref;

class LoadingScreen : public RunningGameTest
{
protected:
    bool StartsOnDemoLevel() const override { return false; }
};
} // namespace

TEST_F(LoadingScreen, TheBarIsSeenFullBeforeTheLevelsFirstFrameWhichFollowsAtOnce)
{
    Frames(2);
    PelLevelManager::PelLevel::LoadLevelByName(Select::kDemoLevelName);
    for (int frame = 0; frame < 120 && QuarnEngine::Application::get_loadedLevelName() != Select::kLoadingSceneName; ++frame)
        Frames(1);
    ASSERT_EQ(QuarnEngine::Application::get_loadedLevelName(), Select::kLoadingSceneName);

    // The pixels just inside the bar's two ends, on its middle line.
    const Ref<QuarnEngine::GameObject> barObject = Object(Select::kBarName);
    const Ref<QuarnEngine::GameObject> cameraObject = Object(Select::kCameraName);
    ASSERT_TRUE(barObject && cameraObject);
    const Ref<PelLevelManager::PelSprite> bar = barObject->GetComponent<PelLevelManager::PelSprite>();
    const Ref<QuarnEngine::Camera> camera = cameraObject->GetComponent<QuarnEngine::Camera>();
    ASSERT_TRUE(bar && camera);
    const auto pixelOf = [&](float x) {
        const QuarnEngine::Vector3 at = camera->WorldToScreenPoint(barObject->get_transform()->TransformPoint(QuarnEngine::Vector3(x, 0.0f, 0.0f)));
        return static_cast<size_t>(at.y) * kPixelWidth + static_cast<size_t>(at.x);
    };
    const float half = 0.5f * Select::kBarSize[0];
    const size_t leftEnd = pixelOf(-half) + 3, rightEnd = pixelOf(half) - 3;

    // Frame by frame while the loading scene is shown: the last frame before the level is the one the
    // player sees until the level's first.
    std::vector<ColorRGBA32> last;
    int frames = 0, rises = 0, fullFrames = 0;
    float lastFill = 0.0f;
    bool sawItEmpty = false;
    for (; frames < kMostLoadingFrames && QuarnEngine::Application::get_loadedLevelName() == Select::kLoadingSceneName; ++frames)
    {
        Frames(1);
        if (QuarnEngine::Application::get_loadedLevelName() != Select::kLoadingSceneName)
            break;
        last = ReadPixels();
        ASSERT_EQ(last.size(), static_cast<size_t>(kPixelWidth * kPixelHeight));
        sawItEmpty = sawItEmpty || SameColor(last[rightEnd], Select::kBarBackColor, 4);
        rises += bar->fillValue > lastFill ? 1 : 0;
        fullFrames += bar->fillValue == 1.0f ? 1 : 0;
        lastFill = bar->fillValue;
    }
    ASSERT_EQ(QuarnEngine::Application::get_loadedLevelName(), Select::kDemoLevelScene) << "the level did not follow the loading scene";
    ASSERT_FALSE(last.empty());
    EXPECT_TRUE(sawItEmpty) << "the bar's right end showed its back while the bar filled";
    EXPECT_GE(rises, 15) << "the bar fills over many frames";
    EXPECT_EQ(lastFill, 1.0f) << "the level came before the bar reached its end";
    EXPECT_TRUE(SameColor(last[leftEnd], Select::kBarColor, 4)) << Describe(last[leftEnd]);
    EXPECT_TRUE(SameColor(last[rightEnd], Select::kBarColor, 4)) << "the last frame before the level shows the bar's end as " << Describe(last[rightEnd]);
    // And no longer than it takes the bar to be drawn full: the level's first frame is at most the
    // second after the bar's value reached its end.
    EXPECT_GE(fullFrames, 1);
    EXPECT_LE(fullFrames, 2);
    EXPECT_TRUE(harness.Log().CheckErrors()) << harness.Log().Printed();
}
} // namespace runninggame
