#pragma once
#include <cstdint>
#include <string>

#include "Runtime/Math/ColorRGBA32.h"

class DataFolderWriter;

// The demo's level-selection screen, the first scene of the build, and the level configuration it
// shows: a sprite GUI (root, camera, panel) with a paged grid of level icons over the configuration,
// both page arrows and a page indicator. Each icon shows its number in a bitmap font made here, a lock
// while locked and a mark once completed. The configuration lists the selection screen itself as a
// level of type 0, then the playable levels, enough for two pages, each of them the demo level played
// behind the loading scene (completing one opens the next); only the first starts unlocked. The data's
// other scenes (kOtherScenes) are for the tests and no level leads to them. What it holds is described
// here, and the writer and the checks of the running game both read it.
struct DemoSelectLayout
{
    static constexpr const char* kSceneName = "Select";
    static constexpr const char* kScenePath = "Assets/Scenes/Select.scene";
    // The configuration, a resource of the data folder, and its levels.
    static constexpr const char* kConfigurationName = "Demo Levels";
    static constexpr const char* kConfigurationResource = "levels/demo levels";
    static constexpr const char* kMenuLevelName = "Menu";
    static constexpr const char* kDemoLevelName = "Level 1";
    static constexpr const char* kDemoLevelScene = "Level";
    static constexpr const char* kLevelPrefix = "Level ";
    // Playable levels, each on the demo level's scene (12 make a full first page of 3 x 3 and a second
    // of three), and the data's other scenes, which no level offers.
    static constexpr int kPlayableLevels = 12;
    static constexpr const char* kOtherScenes[3] = {"Sprites", "Ship", "Second"};

    // The GUI: the root with the panel below it, and the camera beside it (two world units tall,
    // looking along +z from kCameraZ), cleared to the background colour. The GUI is kGuiHeight units
    // tall where the screen is at least kGuiMinimumWidth units wide at that height, and on a narrower
    // screen as much taller as keeps it that wide (the root's width fit), so that the grid, the
    // arrows, the dots and the pointer fit a screen of any shape.
    static constexpr const char* kRootName = "GUI";
    static constexpr float kGuiHeight = 720.0f;
    static constexpr float kGuiMinimumWidth = 740.0f;
    static constexpr const char* kCameraName = "GUI Camera";
    static constexpr float kCameraZ = -10.0f;
    static constexpr const char* kPanelName = "Panel";
    static constexpr ColorRGBA32 kBackgroundColor{20, 24, 40, 255};
    static constexpr const char* kFontName = "Digits";

    // The icon template (kept out of sight; it switches itself off, being in no layout): a square of
    // kIconSize GUI units in the icon colour, its number kNumberY above its centre, the lock a
    // rectangle kLockSize centred kLockY below it, the completion mark a square kDoneSize at kDoneAt.
    // The icon's picture is white, tinted in the icon colour.
    static constexpr const char* kTemplateName = "Icon Template";
    static constexpr float kTemplateAt[2] = {5000.0f, 0.0f};
    static constexpr float kIconSize = 120.0f;
    static constexpr ColorRGBA32 kIconColor{60, 120, 220, 255};
    // The focused icon: its sprite's focus events ease its tint to kFocusColor and its scale to
    // kFocusScale of its own over kFocusSeconds, and both back once it loses the focus.
    static constexpr const char* kFocusName = "Focus";
    static constexpr const char* kUnfocusName = "Unfocus";
    static constexpr ColorRGBA32 kFocusColor{120, 200, 255, 255};
    static constexpr float kFocusScale = 1.12f;
    static constexpr float kFocusSeconds = 0.12f;
    static constexpr const char* kNumberName = "Number";
    static constexpr float kNumberY = 28.0f;
    static constexpr float kNumberSize = 40.0f;
    static constexpr const char* kLockName = "Lock";
    static constexpr float kLockSize[2] = {70.0f, 44.0f};
    static constexpr float kLockY = -28.0f;
    static constexpr ColorRGBA32 kLockColor{90, 90, 96, 255};
    static constexpr const char* kDoneName = "Done";
    static constexpr float kDoneSize = 24.0f;
    static constexpr float kDoneAt[2] = {42.0f, -42.0f};
    static constexpr ColorRGBA32 kDoneColor{80, 220, 90, 255};
    // The grid: pages of 3 x 3 cells kColumnSpacing units apart across (the paged grid's width is four
    // cells), the rows 144 apart (its default height).
    static constexpr float kColumnSpacing = 200.0f;

    // The arrows (templates kept out of sight and not drawn, beside the icon template; the grid makes
    // the arrows from them at the screen's edges, inside by half their picture's width) and the page
    // indicator below the grid. Each arrow is a chevron pointing out of the screen, kArrowStroke units
    // thick, on a clear picture of kArrowSize texels drawn at one GUI unit per texel; its whole
    // rectangle takes taps.
    static constexpr const char* kNextArrowTemplateName = "Next Arrow Template";
    static constexpr const char* kPreviousArrowTemplateName = "Previous Arrow Template";
    static constexpr int kArrowSize[2] = {48, 96};
    static constexpr float kArrowStroke = 12.0f;
    static constexpr ColorRGBA32 kArrowColor{230, 230, 240, 255};
    // The indicator: a round dot of kDotSize units per page, kDotSpacing apart, the current page's brighter.
    static constexpr const char* kIndicatorName = "Page Indicator";
    static constexpr float kIndicatorY = -320.0f;
    static constexpr int kDotSize = 20;
    static constexpr float kDotSpacing = 40.0f;
    static constexpr ColorRGBA32 kDotColor{110, 110, 130, 255};
    static constexpr ColorRGBA32 kCurrentDotColor{250, 250, 250, 255};
    // A flick turns the page: a release whose speed is above kSwipeSpeedFactor page widths per second
    // (in the paged layout's units) moves one page in its direction, as far as a slow drag past half
    // the page would.
    static constexpr float kSwipeSpeedFactor = 0.3f;

    // On a desktop the keys move the focus (arrows) and start the focused level (return): the input
    // control on an object of its own.
    static constexpr const char* kKeysName = "Keys";
    // The background behind the grid: two layers of vertical stripes, the far one following the paged
    // grid's carrier at a quarter of its movement, the near one at three quarters (parallax). They
    // share the screen's height without overlapping: the near layer a band kNearBandHeight units high
    // along the bottom, the far layer the band above it, kFarBandHeight units high from there, which
    // reaches past the top of every screen the GUI is up to kFarBandHeight + kNearBandHeight units
    // tall on (on the others the background colour shows above it). The background costs one screen
    // of drawing. A stripe pair repeats every period (units, a power of two: the layers' pictures
    // repeat, which restricted graphics allow only for such sizes): the first colour, then the second
    // from half way.
    static constexpr const char* kBackgroundName = "Background";
    static constexpr const char* kFarLayerName = "Layer A Far";
    static constexpr const char* kNearLayerName = "Layer B Near";
    static constexpr float kFarFollowSpeed = 0.25f;
    static constexpr float kNearFollowSpeed = 0.75f;
    static constexpr float kNearBandHeight = 150.0f;
    static constexpr float kFarBandHeight = 4096.0f;
    static constexpr int kFarStripePeriod = 128;
    static constexpr int kNearStripePeriod = 64;
    static constexpr ColorRGBA32 kFarStripeColors[2] = {{28, 33, 58, 255}, {36, 43, 74, 255}};
    static constexpr ColorRGBA32 kNearStripeColors[2] = {{44, 38, 76, 255}, {60, 50, 100, 255}};
    // Both layers' sprites draw with the demo's opaque sprite shader (a built-in resource of the data
    // folder; it leaves out the tint, which the layers keep white), given to them by a sprite shader
    // choice on each layer's object: the bands hide what is behind them, and a screen of the sprite
    // GUI's blended, tinted drawing costs a software rasteriser several times what the icons cost.
    static constexpr const char* kBackgroundShader = "Demo/Opaque Sprite";
    // Each icon appears growing from kAppearFrom of its size, its start delayed by its level index
    // times kAppearStagger seconds.
    static constexpr const char* kAppearName = "Appear";
    static constexpr float kAppearFrom = 0.9f;
    static constexpr float kAppearSeconds = 0.3f;
    static constexpr float kAppearStagger = 0.05f;

    // After the demo level's coin marks the level completed, the level goes back to this screen.
    static constexpr float kBackToMenuSeconds = 8.0f;

    // A pointer bobs beside the icon of the frontier level (the last unlocked one): the icon pointer
    // keeps its object on the icon's centre, swinging kPointerSwing world units either way across, and
    // the square in the pointer colour on a child of it sits kPointerAt GUI units to the right, in the
    // gap to the next column nearer the frontier icon. Clear of the icon and its neighbour even while
    // they are grown by the focus, on a GUI up to kGuiMinimumWidth x 2.4 units tall (the swing is in
    // world units, which hold more GUI units the taller the GUI is).
    static constexpr const char* kPointerName = "Frontier Pointer";
    static constexpr const char* kPointerSquareName = "Pointer Square";
    static constexpr float kPointerSize = 28.0f;
    static constexpr float kPointerAt = 92.0f;
    static constexpr float kPointerSwing = 0.012f;
    static constexpr ColorRGBA32 kPointerColor{250, 200, 60, 255};

    // Every level is played in an extension whose before-scene is the loading scene: a bar (its back
    // and, over it, its fill growing left to right with the background load) on a sprite GUI of its
    // own, and the scene loader that loads the level in the background from its start.
    static constexpr const char* kExtensionName = "Demo Level Loading";
    // A new extension draws a random id; the demo's keeps one of its own, so that the data folder
    // comes out the same, byte for byte, on every build.
    static constexpr const char* kExtensionId = "6d0c3a52-94be-4e17-8a2f-1c5b7e90d4a8";
    static constexpr const char* kLoadingSceneName = "Loading";
    static constexpr const char* kLoadingScenePath = "Assets/Scenes/Loading.scene";
    static constexpr const char* kLoaderName = "Scene Loader";
    static constexpr const char* kBarBackName = "Loading Bar Back";
    static constexpr const char* kBarName = "Loading Bar";
    static constexpr float kBarSize[2] = {600.0f, 40.0f};
    static constexpr ColorRGBA32 kBarBackColor{50, 54, 80, 255};
    static constexpr ColorRGBA32 kBarColor{240, 240, 250, 255};
};

// Adds the selection screen as the data folder's next scene (the first, for the player to start on)
// under the path, and the configuration as a resource. The built-in resources must have been added
// first (its sprites draw with the sprite GUI's shaders). False, with the reason, when something it
// needs is missing.
bool AddDemoSelectScreen(DataFolderWriter& data, const std::string& scenePath, std::string& error);
// Adds the loading scene the demo level is played behind as the data folder's next scene, under the
// path (whose scene name the configuration's extension names). Needs what the selection screen needs.
bool AddDemoLoadingScene(DataFolderWriter& data, const std::string& scenePath, std::string& error);
