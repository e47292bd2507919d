#pragma once

// The fixed texts of the dungeon kit's demo scene: messages, the information panel's lines, the input
// axes the camera and the player read, and the name of the overhead camera's object.
namespace Tessik::DemoTexts
{
// Messages with the key's name as {0}.
inline constexpr const char* kKeyPickedUp = "Picked up the {0} key";
inline constexpr const char* kDoorOpenedWithKey = "Opened the door with the {0} key";
inline constexpr const char* kKeyNeeded = "The {0} key is needed to open this door";

inline constexpr const char* kSeedLine = "Seed: {0}";
inline constexpr const char* kPreProcessLine = "Pre-processing: {0:0.00} ms";
inline constexpr const char* kMainPathLine = "Main path: {0:0.00} ms";
inline constexpr const char* kBranchPathsLine = "Branch paths: {0:0.00} ms";
inline constexpr const char* kPostProcessLine = "Post-processing: {0:0.00} ms";
inline constexpr const char* kTotalTimeLine = "Total: {0:0.00} ms";
inline constexpr const char* kMainPathTilesLine = "Main path tiles: {0}";
inline constexpr const char* kBranchPathTilesLine = "Branch path tiles: {0}";
inline constexpr const char* kTotalTilesLine = "Total tiles: {0}";
inline constexpr const char* kRetriesLine = "Retries: {0}";
inline constexpr const char* kSeparatorLine = "-------------------";
inline constexpr const char* kHelpLines[] = {"Press 'R' to generate a new dungeon", "Hold 'R' to keep generating",
                                             "Press 'F1' to show or hide this panel"};

// Axis 1 and 2 move along the view and sideways, axis 3 zooms, axes 4 and 5 turn the view.
inline constexpr const char* kForwardAxis = "Vertical";
inline constexpr const char* kSidewaysAxis = "Horizontal";
inline constexpr const char* kZoomAxis = "Mouse ScrollWheel";
inline constexpr const char* kYawAxis = "Mouse X";
inline constexpr const char* kPitchAxis = "Mouse Y";

inline constexpr const char* kOverheadCameraName = "Overhead Camera";
} // namespace Tessik::DemoTexts
