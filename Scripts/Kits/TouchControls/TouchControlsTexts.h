#pragma once

// The touch-control kit's own texts: the frame stamp of its log lines, and the default names that
// stored rigs, the state actions and the Tools writers share. Plain constants, so that a Tools program
// can include this header without linking the kit.
namespace Ruskel2::Texts
{
// A frame stamp is the format filled with the frame count, then the suffix: "[Frame 12] ".
inline constexpr const char* kFrameStampFormat = "[Frame %d]";
inline constexpr const char* kFrameStampSuffix = " ";

// The name of an axis created without one.
inline constexpr const char* kDefaultAxisName = "Axis";

// The nine axes of a new rig, in order. The tilt, mouse and scroll sources bind the same names.
inline constexpr const char* kAxisHorizontal = "Horizontal";
inline constexpr const char* kAxisVertical = "Vertical";
inline constexpr const char* kAxisMouseX = "Mouse X";
inline constexpr const char* kAxisMouseY = "Mouse Y";
inline constexpr const char* kAxisScrollHorizontal = "Scroll Horizontal";
inline constexpr const char* kAxisScrollVertical = "Scroll Vertical";
inline constexpr const char* kAxisFire1 = "Fire1";
inline constexpr const char* kAxisFire2 = "Fire2";
inline constexpr const char* kAxisJump = "Jump";

// Between the segments of a binding's path in a binding summary.
inline constexpr const char* kBindingPathSeparator = "/";
// The labels under which the rig lists the bindings of its sources.
inline constexpr const char* kBindingLabelMouse = "Mouse";
inline constexpr const char* kBindingLabelTilt = "Tilt";
inline constexpr const char* kBindingLabelScroll = "Scroll Wheel";
inline constexpr const char* kBindingLabelAnyGamepad = "Any Gamepad";
inline constexpr const char* kBindingLabelGamepad = "Gamepad ";
inline constexpr const char* kBindingLabelVirtualJoystick = "Virtual Joystick ";
inline constexpr const char* kBindingLabelKeyBinding = "Key Binding ";

// The sub-binding labels of a compass, in the order it lists them.
inline constexpr const char* kCompassLabels[10] = {"Neutral", "Any Direction", "Up",   "Up Right", "Right",
                                                   "Down Right", "Down",      "Down Left", "Left", "Up Left"};
// A stick binding's direction, and a scroll binding's two step buttons.
inline constexpr const char* kBindingLabelDirection = "Direction";
inline constexpr const char* kBindingLabelScrollAxis = "Scroll Axis";
inline constexpr const char* kBindingLabelPositiveStep = "Positive Step";
inline constexpr const char* kBindingLabelNegativeStep = "Negative Step";
// A multi-finger binding's listed sub-bindings, in the order it lists them.
inline constexpr const char* kMultiTouchLabels[28] = {
    "Touch Press",         "Hold Press",          "Long Press",           "Tap",
    "Double Tap",          "Long Tap",            "Hold Scroll Horizontal", "Hold Scroll Vertical",
    "Long Scroll Horizontal", "Long Scroll Vertical", "Hold Swipe Horizontal", "Hold Swipe Vertical",
    "Long Swipe Horizontal", "Long Swipe Vertical", "Hold Swipe Direction", "Long Swipe Direction",
    "Hold Joystick",       "Long Joystick",       "Touch Mouse Position", "Hold Mouse Position",
    "Long Mouse Position", "Tap Mouse Position",  "Double Tap Mouse Position", "Long Tap Mouse Position",
    "Hold Swipe Mouse Position", "Long Swipe Mouse Position", "Hold Touch Emulation", "Long Touch Emulation"};
// A key stick's binding.
inline constexpr const char* kBindingLabelKeyStick = "Joystick";
inline constexpr const char* kBindingLabelKeyBindingPress = "Binding";
// The seventeen gamepad bindings, in the order a gamepad configuration lists them.
inline constexpr const char* kGamepadBindingLabels[17] = {
    "Key 0", "Key 1", "Key 3", "Key 2", "Key 6", "Key 7", "Key 8", "Key 9", "Key 8 Analog", "Key 9 Analog",
    "Key 10", "Key 11", "Key 4", "Key 5", "Directional Pad", "Stick", "Second Stick"};
// The tilt source's bindings.
inline constexpr const char* kTiltLabels[6] = {"Horizontal Tilt", "Vertical Tilt", "Tilt Left", "Tilt Right", "Tilt Up", "Tilt Down"};
// The mouse source's and the scroll source's bindings.
inline constexpr const char* kBindingLabelMouseDeltaX = "Horizontal Delta";
inline constexpr const char* kBindingLabelMouseDeltaY = "Vertical Delta";
inline constexpr const char* kBindingLabelScrollHorizontal = "Horizontal Scroll";
inline constexpr const char* kBindingLabelScrollVertical = "Vertical Scroll";

// Appended to a floating control's name to name the hidden object that keeps its laid-out place.
inline constexpr const char* kHomeRectNameSuffix = " (Home)";
// The labels of a touch button's two bindings.
inline constexpr const char* kBindingLabelPress = "Press";
inline constexpr const char* kBindingLabelToggle = "Toggle";
// The labels of a touch joystick's stick binding, a track pad's two delta bindings and a steering
// wheel's turn bindings (their press bindings are listed as kBindingLabelPress).
inline constexpr const char* kBindingLabelStick = "Stick";
inline constexpr const char* kBindingLabelPadDeltaX = "Horizontal Delta";
inline constexpr const char* kBindingLabelPadDeltaY = "Vertical Delta";
inline constexpr const char* kBindingLabelTurn = "Turn";
inline constexpr const char* kBindingLabelTurnLeft = "Turn Left";
inline constexpr const char* kBindingLabelTurnRight = "Turn Right";

// The super touch zone's bindings: each finger count's under the count and this suffix ("2 Fingers"),
// then its touch emulation, its pinch and twist bindings.
inline constexpr const char* kBindingLabelOneFinger = " Finger";
inline constexpr const char* kBindingLabelFingers = " Fingers";
inline constexpr const char* kBindingLabelTouchEmulation = "Touch Emulation";
inline constexpr const char* kBindingLabelTwistAxis = "Twist Axis";
inline constexpr const char* kBindingLabelTwistDelta = "Twist Delta";
inline constexpr const char* kBindingLabelTwistLeft = "Twist Left";
inline constexpr const char* kBindingLabelTwistRight = "Twist Right";
inline constexpr const char* kBindingLabelPinchAxis = "Pinch Axis";
inline constexpr const char* kBindingLabelPinchDelta = "Pinch Delta";
inline constexpr const char* kBindingLabelPinchIn = "Pinch In";
inline constexpr const char* kBindingLabelSpread = "Spread";
inline constexpr const char* kBindingLabelPinchScroll = "Pinch Scroll";
inline constexpr const char* kBindingLabelTwistScroll = "Twist Scroll";

// The name of a virtual joystick created without one.
inline constexpr const char* kDefaultJoystickName = "Keyboard Stick";
// The engine's mouse-movement axes (the input settings define them under these names).
inline constexpr const char* kEngineMouseAxisX = "Mouse X";
inline constexpr const char* kEngineMouseAxisY = "Mouse Y";
} // namespace Ruskel2::Texts

namespace Ruskel2::Texts
{
// The key names a rig understands, compared ignoring case; several names may give one key code.
struct KeyName
{
    const char* name;
    int code;
};
inline constexpr KeyName kKeyNames[] = {
    {"Return", 13},        {"Enter", 13},          {"Space", 32},         {"Escape", 27},        {"Esc", 27},
    {"Left", 276},         {"LeftArrow", 276},     {"Right", 275},        {"RightArrow", 275},   {"Up", 273},
    {"UpArrow", 273},      {"Down", 274},          {"DownArrow", 274},    {"PageDown", 281},     {"PageUp", 280},
    {"LeftAlt", 308},      {"Alt", 308},           {"RightAlt", 307},     {"LeftControl", 306},  {"Control", 306},
    {"Ctrl", 306},         {"RightControl", 305},  {"LeftShift", 304},    {"Shift", 304},        {"RightShift", 303},
    {"CapsLock", 301},     {"Tab", 9},             {"Backslash", 92},     {"Slash", 47},         {"LeftBracket", 91},
    {"RightBracket", 93},  {"Comma", 44},          {"Colon", 58},         {"Quote", 39},         {"Semicolon", 59},
    {"Mouse0", 323},       {"LeftMouse", 323},     {"Mouse1", 324},       {"RightMouse", 324},   {"Mouse2", 325},
    {"MiddleMouse", 325},  {"Mouse3", 326},        {"Mouse4", 327},       {"F1", 282},           {"F2", 283},
    {"F3", 284},           {"F4", 285},            {"F5", 286},           {"F6", 287},           {"F7", 288},
    {"F8", 289},           {"F9", 290},            {"F10", 291},          {"F11", 292},          {"F12", 293},
};
} // namespace Ruskel2::Texts
