#pragma once
#include <cstdint>
#include <string>

#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/Vector3f.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

class DataFolderWriter;

// The demo level: a small 2D world seen by an orthographic camera, played by touch (or keys) through
// state machines and watched by behaviour trees. Everything in it is data: game objects, engine and
// script components with their stored fields, machines and trees. What it holds is described here, and
// the writer and the checks of the running game both read it.
struct DemoLevelLayout
{
    // The tag every soft body of the demo carries (its points carry it too), and the layer the static
    // ground and walls sit on.
    static constexpr const char* kDemoTag = FsmStoredNames::kSoftBodyDemoTag;
    static constexpr uint32_t kDemoTagNumber = 20000;
    static constexpr const char* kGroundLayerName = "Ground";
    static constexpr int32_t kGroundLayer = 8;

    // The camera looks down +z from (0, 0, kCameraZ), orthographic, cleared to the background colour.
    // Its framing (a clear-view fit) keeps the whole box of walls, ground and ceiling (kViewSize world
    // units, centred on the origin) in view on a screen of any shape, every frame, and clear of what is
    // drawn over the level where it stands: the float button, the energy bar, the score and the
    // soft-body demo's reference-points button. The box is drawn as large as the screen allows beside
    // them, nearest the middle, and the camera moves off the origin to put it there; so every place the
    // ball can come to rest, on the ground, against the ceiling while it floats, on the ledge, stays in
    // sight. The joystick is left out: it shows only under the finger. kCameraSize world units from the
    // centre to the top edge, at (0, 0), is where the camera starts, before the first frame.
    static constexpr const char* kCameraName = "Main Camera";
    static constexpr float kCameraZ = -10.0f;
    static constexpr float kCameraSize = 5.0f;
    static constexpr float kViewSize[2] = {18.0f, 10.0f};
    static constexpr ColorRGBA32 kBackgroundColor{24, 28, 48, 255};

    // Static boxes (no rigid body) on the ground layer, each drawn as a flat sprite of its size.
    struct Box
    {
        const char* name;
        float center[2];
        float size[2];
    };
    static constexpr int kBoxCount = 4;
    static constexpr Box kBoxes[kBoxCount] = {{"Ground", {0.0f, -4.5f}, {18.0f, 1.0f}},
                                             {"Left Wall", {-8.5f, 0.0f}, {1.0f, 10.0f}},
                                             {"Right Wall", {8.5f, 0.0f}, {1.0f, 10.0f}},
                                             {"Ceiling", {0.0f, 4.5f}, {18.0f, 1.0f}}};
    static constexpr ColorRGBA32 kBoxColor{110, 84, 60, 255};
    // The top of the ground, where bodies come to rest.
    static constexpr float kGroundTop = -4.0f;

    // The player: a circle soft body of a flat sprite kPlayerSize across, starting here; the demo tag,
    // the collision relay writing the other object into "lastHit", and two machines.
    static constexpr const char* kPlayerName = "Player";
    // The player carries the built-in "Player" tag (its points carry it too): only it collects coins.
    static constexpr const char* kPlayerTag = "Player";
    static constexpr uint16_t kPlayerTagNumber = 6;
    static constexpr float kPlayerStart[2] = {-4.0f, -3.0f};
    static constexpr float kPlayerSize = 1.5f;
    static constexpr ColorRGBA32 kPlayerColor{240, 128, 32, 255};
    static constexpr const char* kContactsMachine = "Contacts";
    static constexpr const char* kAirState = "Air";
    static constexpr const char* kGroundedState = "Grounded";
    static constexpr const char* kLastHitVariable = "lastHit";
    // The steering machine: the stick's horizontal axis times kSteerMultiplier into gx, which tilts the
    // world's gravity ((0, -kGravity) with x = gx) every frame; while the first button is held, in the
    // float state, gravity points up (y = +kGravity).
    static constexpr const char* kSteerMachine = "Steer";
    static constexpr const char* kRollState = "Roll";
    static constexpr const char* kFloatState = "Float";
    static constexpr const char* kFloatEvent = "FLOAT";
    static constexpr const char* kLandEvent = "LAND";
    static constexpr const char* kSteerVariable = "gx";
    static constexpr float kSteerMultiplier = 30.0f;
    static constexpr float kGravity = 9.81f;

    // The coins: a trigger circle each with a machine that waits for a tagged body; once collected it
    // hides the coin, plays the coin clip on the coin's audio source, bursts its particles and tells
    // the score. The first lies beside the player's start, the second on the ledge, the third at the
    // far wall.
    struct Coin
    {
        const char* name;
        float center[2];
    };
    static constexpr int kCoinCount = 3;
    static constexpr Coin kCoins[kCoinCount] = {{"Coin", {-1.0f, -3.6f}}, {"Coin Ledge", {4.6f, 2.1f}}, {"Coin Far Wall", {7.4f, -0.5f}}};
    static constexpr const char* kCoinName = kCoins[0].name;
    static constexpr float kCoinCenter[2] = {kCoins[0].center[0], kCoins[0].center[1]};
    static constexpr float kCoinRadius = 0.3f;
    static constexpr ColorRGBA32 kCoinColor{250, 214, 40, 255};
    static constexpr const char* kCoinMachine = "Coin";
    static constexpr const char* kCoinWaitingState = "Waiting";
    static constexpr const char* kCoinCollectedState = "Collected";
    static constexpr const char* kCoinCollectedEvent = "COLLECTED";
    static constexpr const char* kCoinClipName = "Coin Chime";
    // The first coin also marks the current level completed (its name in kLevelNameVariable) and,
    // after a pause, raises kBackToMenuEvent, whose state loads the level-selection screen.
    static constexpr const char* kLevelNameVariable = "levelName";
    static constexpr const char* kBackToMenuEvent = "BACK TO MENU";
    static constexpr const char* kBackToMenuState = "Back To Menu";
    static constexpr int kCoinBurstCount = 16;
    static constexpr float kCoinBurstLifetime = 0.5f;
    // The event every collected coin broadcasts, and the score it raises: a UI text in the top right
    // corner of the controls' canvas whose machine counts the coins.
    static constexpr const char* kCoinPickedEvent = "COIN PICKED";
    static constexpr const char* kScoreName = "Score";
    static constexpr const char* kScoreMachine = "Score";
    static constexpr const char* kScoreShowingState = "Showing";
    static constexpr const char* kScoreCountingState = "Counting";
    static constexpr const char* kScoreVariable = "score";
    static constexpr const char* kScoreTextVariable = "scoreText";
    static constexpr float kScoreAnchor[2] = {1.0f, 1.0f};
    static constexpr float kScorePosition[2] = {-40.0f, -24.0f};
    static constexpr float kScoreSize[2] = {60.0f, 32.0f};
    static constexpr int kScoreFontSize = 24;

    // The object whose machine sends every relayed 2D contact event.
    static constexpr const char* kContactRelayName = "Contact Relay";
    static constexpr const char* kContactRelayMachine = "Relay";

    // The enemies: each a zone around its home with a behaviour tree, and a face (a child object) the
    // tree moves with the transform tasks: back and forth between two patrol points at kPatrolSpeed,
    // and towards the player at kChaseSpeed while the player's centre is within kEnemyZoneRadius plus
    // the player's radius of home (the ball overlaps the zone). The face is a kinematic trigger on the
    // enemy layer with a point effector that pushes the ball's points away, and the player's hit
    // machine flashes the ball while it is hit. The first enemy stores its tree in binary form, the
    // second in JSON.
    struct Enemy
    {
        const char* name;
        float center[2];
        float patrolA[2];
        float patrolB[2];
        bool json;
    };
    static constexpr int kEnemyCount = 2;
    static constexpr Enemy kEnemies[kEnemyCount] = {{"Enemy Binary", {5.5f, -3.2f}, {4.5f, -3.2f}, {6.5f, -3.2f}, false},
                                                    {"Enemy Json", {-5.0f, 3.0f}, {-6.0f, 3.0f}, {-4.0f, 3.0f}, true}};
    static constexpr const char* kEnemyFaceSuffix = " Face";
    static constexpr float kEnemyZoneRadius = 1.6f;
    static constexpr float kEnemySpriteSize = 0.75f;
    static constexpr ColorRGBA32 kEnemyColor{200, 40, 60, 255};
    static constexpr int32_t kEnemyLayer = 10;
    static constexpr float kPatrolSpeed = 1.0f;
    static constexpr float kChaseSpeed = 1.6f;
    static constexpr float kEnemyPushForce = 40.0f;
    static constexpr const char* kTargetVariable = "target";
    static constexpr const char* kAlertedVariable = "alerted";
    // What an enemy logs, after its name, when the player enters its zone.
    static constexpr const char* kAlertLogSuffix = ": the player entered the zone";
    static constexpr const char* kHomeVariable = "home";
    static constexpr const char* kWaypointVariable = "waypoint";
    static constexpr const char* kToSecondVariable = "toSecond";
    static constexpr const char* kFaceVariable = "face";
    static constexpr const char* kFacePositionVariable = "facePosition";
    static constexpr const char* kGoalVariable = "goal";
    static constexpr const char* kDistanceVariable = "distance";
    // The player's hit machine: safe until an enemy's face touches the ball, then blinking for kHitSeconds.
    static constexpr const char* kHitMachine = "Hit";
    static constexpr const char* kSafeState = "Safe";
    static constexpr const char* kHitState = "Hit";
    static constexpr float kHitSeconds = 0.6f;
    static constexpr float kHitBlinkSeconds = 0.06f;

    // The soft-body kit's demo, on a ledge of its own above the ground: a jumping circle body with eyes
    // (a sprite with two pupils, blinking and looking at the tagged bodies), a 4 x 4 grid body whose
    // middle row is pinned, drawn from the grid panel's picture so that its cells show as it bends, a
    // small follower riding the jumper's first point (its centre) with its mark, an arrow pointing down at
    // the jumper, kFollowerMarkHeight above it, and the demo controller, whose discs on the reference
    // points draw with the marker material: each a dot on its point, so that the bodies show around it
    // (a see-through flat kMarkerColor when the marker picture cannot be read).
    static constexpr const char* kLedgeName = "Ledge";
    static constexpr float kLedgeCenter[2] = {2.5f, 1.5f};
    static constexpr float kLedgeSize[2] = {5.0f, 0.5f};
    // Rolls tilt the world's gravity three times as far sideways as it pulls down, and floats turn it
    // up, for the demo's bodies as for the ball. So the demo keeps to its ledge in a bay of its own: a
    // wall on the ground layer closes the ledge's left end from the ledge's underside up to the ceiling,
    // and on the right the pinned grid stands, whose top leaves the ceiling less room than one of the
    // jumper's points needs. The jumper (and its follower) stays between the two, and the ball, too big
    // for any gap, stays out; the ledge's coin, right of the grid, is reached from the right as ever.
    static constexpr const char* kLedgeWallName = "Ledge Wall";
    static constexpr float kLedgeWallWidth = 0.5f;
    static constexpr float kLedgeWallBottom = kLedgeCenter[1] - 0.5f * kLedgeSize[1];
    static constexpr float kLedgeWallTop = kBoxes[3].center[1] - 0.5f * kBoxes[3].size[1];
    static constexpr float kLedgeWallCenter[2] = {kLedgeCenter[0] - 0.5f * kLedgeSize[0] - 0.5f * kLedgeWallWidth,
                                                  0.5f * (kLedgeWallBottom + kLedgeWallTop)};
    static constexpr float kLedgeWallSize[2] = {kLedgeWallWidth, kLedgeWallTop - kLedgeWallBottom};
    static constexpr const char* kJumperName = "Jumper";
    static constexpr float kJumperStart[2] = {1.0f, 2.5f};
    static constexpr float kJumperSize = 1.0f;
    static constexpr ColorRGBA32 kJumperColor{60, 200, 90, 255};
    static constexpr const char* kEyesName = "Eyes";
    static constexpr ColorRGBA32 kEyesOpenColor{250, 250, 250, 255};
    static constexpr ColorRGBA32 kEyesClosedColor{20, 60, 30, 255};
    static constexpr ColorRGBA32 kPupilColor{10, 10, 10, 255};
    static constexpr const char* kGridName = "Grid";
    static constexpr float kGridStart[2] = {3.75f, 2.75f};
    static constexpr float kGridSize = 1.5f;
    // The grid's points, a radius factor of kGridPointRadiusFactor (kGridSize times that is a point's
    // radius), lie on the lines of its picture: its rows on the picture's four horizontal lines, the
    // points of every other row on its four vertical ones (those between, a half cell along, on the
    // horizontal lines too). The kit's grid layout spans the picture less four radius factors (in the
    // picture's own units) each way; kGridBodyScale widens it back to the whole picture.
    static constexpr float kGridPointRadiusFactor = 0.125f;
    static constexpr float kGridBodyScale = (kGridSize + 4.0f * kGridPointRadiusFactor) / kGridSize;
    static constexpr ColorRGBA32 kGridColor{70, 110, 230, 255};
    static constexpr const char* kFollowerName = "Follower";
    static constexpr const char* kFollowerMarkName = "Follower Mark";
    static constexpr float kFollowerMarkHeight = 0.9f;
    static constexpr float kFollowerMarkSize = 0.35f;
    static constexpr ColorRGBA32 kFollowerColor{180, 225, 255, 255};
    static constexpr const char* kMarkerMaterialName = "Reference Point Marker";
    static constexpr ColorRGBA32 kMarkerColor{255, 235, 120, 110};
    static constexpr const char* kDemoControllerName = "Demo Controller";

    // The controls: an overlay canvas with the event system beside it, laid out in points on a
    // kReferenceSize screen and scaled by the canvas scaler to fit every screen (the smaller of its
    // width and height ratios), so that they keep their share of a screen of that shape. The region
    // covers the left half below a band of kSteerRegionTopInset points along the top, which holds the
    // soft-body demo's button (200 by 20 GUI pixels, 20 pixels from the top left on every screen; the
    // band is 45 pixels deep at a canvas scale of 0.56, a 320 by 180 screen's), so that a tap on that
    // button never starts the joystick; the joystick floats
    // in the region, laid out at a quarter of the width and half the height; the float button sits at
    // the bottom right corner, where the camera's framing keeps the box clear of it. The joystick
    // writes the rig's first two default axes, the button its first default button.
    static constexpr float kReferenceSize[2] = {568.0f, 320.0f};
    static constexpr const char* kEventSystemName = "Event System";
    static constexpr const char* kCanvasName = "Controls";
    static constexpr const char* kGamepadManagerName = "Gamepads";
    static constexpr const char* kSteerRegionName = "Steer Region";
    static constexpr float kSteerRegionAnchorMin[2] = {0.0f, 0.0f};
    static constexpr float kSteerRegionAnchorMax[2] = {0.5f, 1.0f};
    static constexpr float kSteerRegionTopInset = 80.0f;
    static constexpr const char* kJoystickName = "Joystick";
    static constexpr float kJoystickAnchor[2] = {0.25f, 0.5f};
    static constexpr float kJoystickSize[2] = {120.0f, 120.0f};
    static constexpr float kKnobSize[2] = {56.0f, 56.0f};
    static constexpr const char* kButtonName = "Float Button";
    static constexpr float kButtonAnchor[2] = {1.0f, 0.0f};
    static constexpr float kButtonPosition[2] = {-48.0f, 48.0f};
    static constexpr float kButtonSize[2] = {64.0f, 64.0f};
    static constexpr float kZero[2] = {0.0f, 0.0f};
    // What the controls look like: the joystick's ring and its knob (which moves with the stick), and
    // the button's image at rest and pressed, white pictures tinted by their animators, in one colour
    // at rest and another while pressed. The floating joystick fades in over kJoystickFadeIn seconds
    // once a finger lands; after release it waits kJoystickHideDelay seconds, then fades out over
    // kJoystickFadeOut.
    static constexpr const char* kJoystickImageName = "Joystick Image";
    static constexpr const char* kKnobImageName = "Joystick Knob";
    static constexpr ColorRGBA32 kJoystickColor{200, 200, 230, 128};
    static constexpr ColorRGBA32 kJoystickPressedColor{90, 220, 250, 255};
    static constexpr float kJoystickFadeIn = 0.2f;
    static constexpr float kJoystickHideDelay = 0.5f;
    static constexpr float kJoystickFadeOut = 0.5f;
    static constexpr const char* kButtonImageName = "Float Button Image";
    static constexpr ColorRGBA32 kButtonColor{230, 230, 230, 128};
    static constexpr ColorRGBA32 kButtonPressedColor{250, 120, 200, 255};

    // The player's energy: a bar of 0..kEnergyMax, full at the start, in the top right corner of the
    // controls' canvas, left of the score (clear of the soft-body demo's button in the top left corner,
    // which keeps its pixels while the canvas's points grow with the screen), filled from left to right
    // in kEnergyColor over kEnergyEmptyColor without smoothing. Each enemy's zone (a
    // trigger circle of the zone's radius plus the ball's, the reach at which the enemy gives chase)
    // takes kEnergyPerPoint for every point of the ball's body that enters it: the body's nine points,
    // centre and ring, all carry the player's tag.
    static constexpr const char* kEnergyBarName = "Energy Bar";
    static constexpr int32_t kEnergyMax = 100;
    static constexpr float kEnergyAnchor[2] = {1.0f, 1.0f};
    static constexpr float kEnergyPosition[2] = {-80.0f, -4.0f};
    static constexpr float kEnergySize[2] = {140.0f, 12.0f};
    static constexpr ColorRGBA32 kEnergyColor{80, 220, 110, 255};
    static constexpr ColorRGBA32 kEnergyEmptyColor{110, 30, 40, 255};
    static constexpr int32_t kBodyPointCount = 9;
    static constexpr int32_t kEnergyPerPoint = 3;
    static constexpr float kEnergyZoneRadius = kEnemyZoneRadius + 0.5f * kPlayerSize;

    static Vector3f At(const float (&xy)[2], float z = 0.0f) { return Vector3f(xy[0], xy[1], z); }
};

// Adds the level as the data folder's next scene under the path, its textures and sprites among the
// first scene's shared assets, the demo tag and the ground layer in the tag manager. Its images are
// imported from the art folder (WriteDemoArt); an image that cannot be read is reported and its object
// drawn in a flat colour. The coin's clip is named by its place in the data folder (kDemoCoinClipFile). The engine's
// built-in resources must have been added first (AddBuiltinResources): the sprites draw with their
// "Sprites-Default.mat". Needs the script runtime running with the script libraries the level uses
// registered. False, with the reason, when something it needs is missing.
bool AddDemoLevel(DataFolderWriter& data, const std::string& scenePath, const std::string& artFolder, std::string& error);
