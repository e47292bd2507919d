#pragma once
#include "Classes/UI/ShellView.h"

class QuarnViewControllerBase;

// Interface orientations: 1 portrait, 2 portrait upside down, 3 landscape right, 4 landscape left;
// the engine's screen manager adds 5 for automatic rotation.
enum : int
{
    kInterfaceOrientationPortrait = 1,
    kInterfaceOrientationPortraitUpsideDown = 2,
    kInterfaceOrientationLandscapeRight = 3,
    kInterfaceOrientationLandscapeLeft = 4,
    kInterfaceOrientationAutoRotation = 5,
};

// The supported-orientation mask bit of an orientation (2, 4, 8, 16 for 1 to 4).
constexpr unsigned OrientationMaskBit(int orientation) { return 1u << orientation; }

// Values above 4 become portrait; others stay.
int ClampInterfaceOrientation(int orientation);
// The orientation the interface in `orientation` ends in when rotated by the transform (a quarter,
// half or no turn). Another rotation raises an assertion and keeps the orientation.
int OrientationAfterTransform(int orientation, const AffineTransform& transform);
// Identity for portrait and for values outside 1 to 4; a half turn for 2, +90 degrees for 3, -90
// degrees for 4.
AffineTransform TransformForOrientation(int orientation);
// Undoes the rotation of `from` and applies that of `to`.
AffineTransform TransformBetweenOrientations(int from, int to);
// Turns the view so that content laid out for the content orientation shows upright in the
// controller's interface orientation (before 8.0: in portrait); a quarter turn swaps the bounds'
// width and height.
void ApplyContentOrientation(QuarnViewControllerBase* controller, ShellView* view, int contentOrientation);
// Asks the root view controller to follow the device's orientation now (the engine calls it when the
// allowed autorotation orientations change).
void AttemptDeviceRotation();

// The points-to-pixels scale of a screen: the backend's answer, else the screen setting's.
float ScreenScale(int screenId);

// The status-bar answers, read once from the shell's settings QUARN_STATUS_BAR_HIDDEN ("0" or "1")
// and QUARN_STATUS_BAR_STYLE (a style name) in place of the application's property list.
bool StatusBarHiddenSetting();
int StatusBarStyleSetting();
// The answers for those texts (null: the setting is absent): hidden unless the text is false, style 1
// (light content) for the two black styles, else 0.
bool StatusBarHiddenFrom(const char* hidden);
int StatusBarStyleFrom(const char* style);
