#pragma once

// The gamepad layer's own texts: layout names, the device texts of the built-in layouts, the default
// engine-version bounds, the engine axis names, the preferences key of the custom layouts and the pieces
// of the store's log line. Plain constants; the preferences key must never change, or saved layouts
// are lost.
namespace Ruskel2::Texts
{
// Layout names A to F of the built-in tables; A is the generic layout's.
inline constexpr const char* kPadLayoutGeneric = "Generic Gamepad";
inline constexpr const char* kPadLayoutStandard = "Standard Gamepad";
inline constexpr const char* kPadLayoutTwinTrigger = "Twin Trigger Gamepad";
inline constexpr const char* kPadLayoutCompact = "Compact Gamepad";
inline constexpr const char* kPadLayoutHandheld = "Handheld Gamepad";
inline constexpr const char* kPadLayoutArcade = "Arcade Gamepad";

// Device texts T1 to T10. Mode 0 texts list device names separated by commas (any part of the text
// matches); mode 1 texts (T6, T8) are regular expressions searched in the device name.
inline constexpr const char* kPadDeviceBasicAndroid = "Basic Android Pad";
inline constexpr const char* kPadDeviceTwinTrigger = "Twin Trigger Pad,Twin Trigger Controller";
inline constexpr const char* kPadDeviceCompact = "Compact Pad,Compact Controller";
inline constexpr const char* kPadDeviceHandheld = "Handheld Pad,Handheld Controller";
inline constexpr const char* kPadDeviceDesktopWired = "Desktop Wired Pad";
inline constexpr const char* kPadDeviceDesktopPattern = "desktop.*(pad|controller)";
inline constexpr const char* kPadDeviceBrowser = "Browser Standard Pad";
inline constexpr const char* kPadDeviceStandardPattern = "standard (gamepad|controller)";
inline constexpr const char* kPadDeviceWindowsTwinTrigger = "Twin Trigger Pad For Windows,Twin Trigger Wireless Receiver";
inline constexpr const char* kPadDeviceWindowsBasic = "Basic Windows Pad,Generic USB Joystick";

// The name and device text of a layout made without any, and the default engine-version bounds; the
// bounds bracket every version this engine reports.
inline constexpr const char* kPadLayoutDefaultName = "Custom Gamepad";
inline constexpr const char* kPadLayoutDefaultDeviceText = "";
inline constexpr const char* kPadLayoutMinEngineVersion = "0";
inline constexpr const char* kPadLayoutMaxEngineVersion = "9999";

// The prefix of the forty engine input axes the gamepads read: "gamepad axis 03" is axis 3 of pad 0.
inline constexpr const char* kGamepadAxisPrefix = "gamepad axis ";

// The preferences key of the custom layouts, and the store's log line after a load:
// "Custom gamepad layout 0: <name> (<device text>)".
inline constexpr const char* kPadLayoutStoreKey = "Ruskel2.CustomGamepadLayouts";
inline constexpr const char* kPadLayoutLogPrefix = "Custom gamepad layout ";
inline constexpr const char* kPadLayoutLogIndexEnd = ": ";
inline constexpr const char* kPadLayoutLogDeviceStart = " (";
inline constexpr const char* kPadLayoutLogEnd = ")";

// The notifier's default texts: A the device name, B the layout name, C and D the layout name and the
// slot (0-based); E is used by no handler.
inline constexpr const char* kPadNoticeTextA = "Gamepad connected: {0}";
inline constexpr const char* kPadNoticeTextB = "{0} connected";
inline constexpr const char* kPadNoticeTextC = "{0} joined in slot {1}";
inline constexpr const char* kPadNoticeTextD = "{0} left slot {1}";
inline constexpr const char* kPadNoticeTextE = "Gamepad disconnected";
} // namespace Ruskel2::Texts
