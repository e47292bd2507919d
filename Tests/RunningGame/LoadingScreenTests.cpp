// The loading scene every level starts through, as the screen shows it: its bar fills from the left as
// far as the level's background load has come in that frame, and the level follows once it is loaded.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RunningGameSupport.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevel.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelSceneLoader.h"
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

TEST_F(LoadingScreen, TheBarShowsHowFarTheLevelHasLoadedAndTheLevelFollowsOnceLoaded)
{
    Frames(2);
    PelLevelManager::PelLevel::LoadLevelByName(Select::kDemoLevelName);
    for (int frame = 0; frame < 120 && QuarnEngine::Application::get_loadedLevelName() != Select::kLoadingSceneName; ++frame)
        Frames(1);
    ASSERT_EQ(QuarnEngine::Application::get_loadedLevelName(), Select::kLoadingSceneName);

    const Ref<QuarnEngine::GameObject> barObject = Object(Select::kBarName);
    const Ref<QuarnEngine::GameObject> loaderObject = Object(Select::kLoaderName);
    const Ref<QuarnEngine::GameObject> cameraObject = Object(Select::kCameraName);
    ASSERT_TRUE(barObject && loaderObject && cameraObject);
    const Ref<PelLevelManager::PelSprite> bar = barObject->GetComponent<PelLevelManager::PelSprite>();
    const Ref<PelLevelManager::PelSceneLoader> loader = loaderObject->GetComponent<PelLevelManager::PelSceneLoader>();
    const Ref<QuarnEngine::Camera> camera = cameraObject->GetComponent<QuarnEngine::Camera>();
    ASSERT_TRUE(bar && loader && camera);
    // The pixel at x bar units from the bar's centre, on its middle line.
    const auto pixelOf = [&](float x) {
        const QuarnEngine::Vector3 at = camera->WorldToScreenPoint(barObject->get_transform()->TransformPoint(QuarnEngine::Vector3(x, 0.0f, 0.0f)));
        return static_cast<size_t>(at.y) * kPixelWidth + static_cast<size_t>(at.x);
    };
    const float half = 0.5f * Select::kBarSize[0];
    const float margin = 4.0f;

    // Frame by frame while the loading scene is shown (the load runs on the loader thread, so the
    // frames it takes follow the machine): the bar shows the progress of its frame, drawn to there.
    int frames = 0;
    float lastProgress = 0.0f;
    for (; frames < kMostLoadingFrames && QuarnEngine::Application::get_loadedLevelName() == Select::kLoadingSceneName; ++frames)
    {
        Frames(1);
        if (QuarnEngine::Application::get_loadedLevelName() != Select::kLoadingSceneName)
            break;
        const float fill = bar->fillValue;
        const float progress = loader->get_progress();
        EXPECT_GE(fill, lastProgress);
        EXPECT_LE(fill, progress);
        lastProgress = progress;
        const std::vector<ColorRGBA32> pixels = ReadPixels();
        ASSERT_EQ(pixels.size(), static_cast<size_t>(kPixelWidth * kPixelHeight));
        const float end = -half + fill * 2.0f * half;
        if (end - margin > -half)
            EXPECT_TRUE(SameColor(pixels[pixelOf(end - margin)], Select::kBarColor, 4)) << "filled to " << fill;
        if (end + margin < half)
            EXPECT_TRUE(SameColor(pixels[pixelOf(end + margin)], Select::kBarBackColor, 4)) << "filled to " << fill;
    }
    EXPECT_GE(frames, 1) << "the loading scene was never drawn";
    ASSERT_EQ(QuarnEngine::Application::get_loadedLevelName(), Select::kDemoLevelScene) << "the level did not follow the loading scene";
    EXPECT_TRUE(harness.Log().CheckErrors()) << harness.Log().Printed();
}
} // namespace runninggame
