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
