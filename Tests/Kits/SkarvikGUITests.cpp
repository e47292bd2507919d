// The example scenes' overlay of the breakable-sprite kit in the headless player: three scenes in
// the build, the overlay on the first, its buttons tapped.
#include <string>

#include <gtest/gtest.h>

#include "Platform/Shell/ShellSettings.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/GUIStyle.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Kits/Skarvik/Examples/K2KGUI.h"
#include "Tests/Harness/SceneHarness.h"
#include "Tools/SceneWriter/SceneWriter.h"

namespace
{
class SkarvikGUIScene : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Skarvik::K2KGUI::whiteStyle = nullptr;
        Skarvik::K2KGUI::blackStyle = nullptr;
        ASSERT_TRUE(harness.Start([](DataFolderWriter& data) {
            for (const char* name : {"Assets/First.scene", "Assets/Second.scene", "Assets/Third.scene"})
            {
                SceneWriter& scene = data.AddScene(name);
                EXPECT_NE(scene.AddScript(scene.AddGameObject("Overlay"), "Quarn.Kits.BreakableSprites.dll", "Quarn.Kits.BreakableSprites", "K2KGUI"), nullptr) << scene.GetError();
            }
        })) << harness.GetError();
    }
    void TearDown() override
    {
        // The styles go while the engine that holds their native halves still runs.
        Skarvik::K2KGUI::whiteStyle = nullptr;
        Skarvik::K2KGUI::blackStyle = nullptr;
        harness.Stop();
    }
    // A tap at GUI pixels (origin top left).
    void Tap(float x, float y)
    {
        const float screenY = static_cast<float>(GetScreenSettings().height) * GetScreenSettings().scale - y;
        harness.TouchDown(1, x, screenY);
        harness.StepFrame();
        harness.TouchUp(1, x, screenY);
        harness.StepFrames(3);
    }

    SceneHarness harness;
};
} // namespace

// Next and previous wrap round the build's levels; reload stays.
TEST_F(SkarvikGUIScene, TheLevelButtonsLoadTheNextPreviousAndSameLevelWrappingRound)
{
    EXPECT_EQ(Skarvik::K2KGUI::GetLevelCount(), 3);
    struct Step
    {
        const char* button;
        float y;
        int level;
    };
    const Step steps[] = {{"previous from the first", 130, 2}, {"next from the last", 185, 0}, {"next", 185, 1}, {"reload", 75, 1}};
    harness.StepFrames(2);
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.button);
        Tap(55.0f, step.y);
        EXPECT_EQ(Skarvik::K2KGUI::GetLevelIndex(), step.level);
    }
}

// The frame rate is measured over at least a second; an empty text makes no styles, a text both.
TEST_F(SkarvikGUIScene, TheFrameRateIsMeasuredPerSecondAndAnEmptyTextMakesNoStyles)
{
    const scripting::Ref<Skarvik::K2KGUI> overlay = QuarnEngine::Object::FindObjectOfType<Skarvik::K2KGUI>();
    ASSERT_TRUE(overlay);
    harness.StepFrames(2);
    Skarvik::K2KGUI::DrawText("", 0, 15.0f, 15.0f);
    EXPECT_FALSE(Skarvik::K2KGUI::whiteStyle) << "no text drawn yet";
    overlay->TopText = "Top";
    harness.StepFrames(2);
    EXPECT_TRUE(Skarvik::K2KGUI::whiteStyle);
    EXPECT_TRUE(Skarvik::K2KGUI::blackStyle);

    // Spans of four frames of 0.25 s once the first span, begun with the start-up frames, is over.
    harness.SetFrameTime(0.25);
    harness.StepFrames(12);
    EXPECT_NEAR(overlay->GetFps(), 4.0f, 1e-3f);
}
