#pragma once
// The demo level as the player runs it, in a test: the build's own data folder, the player's screen,
// Mesa's OpenGL ES with a back buffer the test reads pixels from, and a fixed frame time.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/Vector3f.h"
#include "Scripts/Engine/GameObject.h"
#include "Tests/Harness/SceneHarness.h"
#include "Tests/Support/MesaContext.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tools/DemoLevel/DemoLevel.h"
#include "Tools/DemoLevel/DemoLevelArt.h"

namespace Quarn::StateMachine
{
class PlovanFSM;
}
namespace Quarn::BehaviourTree
{
class TreeOwnerBehavior;
}
namespace Wobblix
{
class WobblixBody;
}

namespace runninggame
{
// The keys the level is played with: D rolls right (A left), left Shift floats.
constexpr int32_t kKeyD = 100;

// A rectangle on the screen, in pixels from the bottom left.
struct ScreenRect
{
    float left, bottom, right, top;
};
bool Overlap(const ScreenRect& a, const ScreenRect& b);
std::string Describe(const ScreenRect& rect);
// The rectangle of the loaded scene's object of that name with a rect transform on the level's overlay
// canvas, whose world space is the screen's pixels; all zero when there is none.
ScreenRect ScreenRectOf(const std::string& objectName);
// What stays drawn over the level, by name, on the present screen: the float button, the energy bar,
// the score and the soft-body demo's reference-points button (drawn by the immediate-mode GUI from the
// top left).
struct Cover
{
    std::string what;
    ScreenRect rect;
};
std::vector<Cover> LevelCovers();

// A screen in points with its points-to-pixels scale, as QUARN_SCREEN gives it.
struct PlayerScreen
{
    int width, height;
    float scale;
};

class RunningGameTest : public ::testing::Test
{
protected:
    // The player's screen: 568 x 320 points at 2 pixels each, 326 dots per inch.
    static constexpr int kScreenWidth = 568;
    static constexpr int kScreenHeight = 320;
    static constexpr float kScreenScale = 2.0f;
    static constexpr float kScreenDpi = 326.0f;
    static constexpr int kPixelWidth = 1136;
    static constexpr int kPixelHeight = 640;
    // One frame: the engine's fixed physics step, so every frame steps the world once.
    static constexpr double kFrameTime = 0.02;
    // The scripted stick trace: the level settles, then a finger lands, moves one centimetre right over
    // kMoveFrames frames and is held for kHoldFrames more before it lifts.
    static constexpr int kSettleFrames = 50;
    static constexpr int kMoveFrames = 6;
    static constexpr int kHoldFrames = 90;
    static constexpr float CentimetrePixels() { return kScreenDpi / 2.54f; }

    void SetUp() override;
    void TearDown() override;
    // Stops the player and starts it again on the same data: a second run in the same process, from
    // the level's start, with a new graphics device. Check HasFatalFailure after it.
    void RestartLevel();

    // Steps whole frames.
    void Frames(int count) { harness.StepFrames(count); }
    // The back buffer after the last frame, bottom row first; empty when it cannot be read.
    std::vector<ColorRGBA32> ReadPixels();
    // The screen pixel (origin bottom left) the level's camera shows the world point at.
    bool ScreenPixelOf(const Vector3f& world, int& x, int& y);

    // The loaded level's objects and components.
    static scripting::Ref<QuarnEngine::GameObject> Object(const std::string& name);
    static scripting::Ref<Quarn::StateMachine::PlovanFSM> Machine(const std::string& objectName, const std::string& machineName);
    static std::string StateOf(const std::string& objectName, const std::string& machineName);
    static scripting::Ref<Quarn::BehaviourTree::TreeOwnerBehavior> Tree(const std::string& objectName);
    static scripting::Ref<Wobblix::WobblixBody> PlayerBody();
    // The player's body position: its central point.
    static Vector3f PlayerPosition();

    // Starts the player on that data folder instead of the build's (for a test's own SetUp). The player
    // starts on the level-selection screen; unless the test stays there, the level API then loads the
    // demo level, and the test begins on the level's first frame.
    void StartLevelFrom(const std::string& dataFolder);
    // Whether the test starts on the demo level (else on the selection screen the player starts on).
    virtual bool StartsOnDemoLevel() const { return true; }
    // The screen the test plays on: the player's own unless a test chooses another. ReadPixels and
    // ScreenPixelOf follow it; the constants above are the player's.
    virtual PlayerScreen ScreenToPlay() const { return {kScreenWidth, kScreenHeight, kScreenScale}; }
    int PixelWidth() const { return m_PixelWidth; }
    int PixelHeight() const { return m_PixelHeight; }
    // The preferences file of the test, fresh for each test and kept over RestartLevel.
    std::string PrefsPath() const { return m_PrefsFolder.Path("prefs.bin"); }

    MesaContextScope mesa;
    SceneHarness harness;

private:
    void StartLevel() { StartLevelFrom(QUARN_DEMO_DATA_FOLDER); }
    void StopLevel();
    std::string m_DataFolder = QUARN_DEMO_DATA_FOLDER;
    int m_PixelWidth = kPixelWidth;
    int m_PixelHeight = kPixelHeight;
    TemporaryFolder m_PrefsFolder{"runninggame-prefs"};
    std::string m_PreviousPrefsPath;
};

// The selection screen's page dots enable before their start step finds the panel, and each says so
// with an error: expected in every run of the demo's data, from its first frame on.
void ExpectSelectionScreenDotErrors(SceneHarness& harness);
// The most frames a background load of the demo level is waited for: it runs on the loader thread, so
// the frames it takes depend on the machine's speed, not on the frame time.
constexpr int kMostLoadingFrames = 3000;
// From the selection screen the player starts on to the demo level, through the level API and the
// loading scene before it; false when the level did not load within kMostLoadingFrames frames.
bool EnterDemoLevel(SceneHarness& harness);
bool SameColor(ColorRGBA32 actual, ColorRGBA32 expected, int tolerance = 2);
// Some texel of the level's image, drawn over the background with its own alpha, shows as the pixel.
bool ShowsImage(ColorRGBA32 pixel, DemoImage image, int tolerance = 24);
std::string Describe(ColorRGBA32 color);
} // namespace runninggame
