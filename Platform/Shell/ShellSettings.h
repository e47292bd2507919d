#pragma once
#include <string>

// Who the device says it is. On Linux this is a setting: the phone's own answers come from here, and
// the model's generation and screen density follow from the model text through the shell's tables.
struct DeviceIdentity
{
    std::string model;         // a model identifier such as "iPhone6,1"
    std::string deviceName;    // the user-visible device name; the host name by default
    std::string systemName;    // operating-system name; uname's sysname by default
    std::string systemVersion; // operating-system version; uname's release by default
    std::string language;      // preferred language code such as "en-GB"; empty when none is known
    float dpi = -1.0f;         // negative: the density comes from the model's table
};

// Device orientations as the platform reports them.
enum DeviceOrientation
{
    kDeviceOrientationUnknown = 0,
    kDeviceOrientationPortrait = 1,
    kDeviceOrientationPortraitUpsideDown = 2,
    kDeviceOrientationLandscapeLeft = 3,
    kDeviceOrientationLandscapeRight = 4,
    kDeviceOrientationFaceUp = 5,
    kDeviceOrientationFaceDown = 6,
};

// The screen is the player's window: its size in points, the points-to-pixels scale, and how the
// device is held (a setting, since a desktop window has no sensor).
struct ScreenSettings
{
    int width = 568;
    int height = 320;
    float scale = 2.0f;
    int orientation = kDeviceOrientationLandscapeLeft;
};

// The largest window side, in pixels, that the player will try to open.
constexpr int kMaxWindowSide = 8192;

// The identity read from the environment, with the machine's own answers where none is set:
//   QUARN_DEVICE_MODEL (default "iPhone6,1", whose screen the default window matches),
//   QUARN_DEVICE_NAME, QUARN_SYSTEM_NAME, QUARN_SYSTEM_VERSION, QUARN_DEVICE_DPI,
//   QUARN_LANGUAGE, else the first of LANGUAGE, LC_ALL, LC_MESSAGES, LANG turned into a code
//   ("en_GB.UTF-8" gives "en-GB"; "C" and "POSIX" give none).
DeviceIdentity DeviceIdentityFromEnvironment();
// QUARN_SCREEN as "<width>x<height>" or "<width>x<height>@<scale>" and QUARN_ORIENTATION (1 to 6).
// A value that cannot be used (see EnvironmentSettings.h) is reported and the default kept, as are
// screens whose window would be less than 1 pixel or more than kMaxWindowSide pixels a side. The identity's
// variables likewise: an unknown model, an empty or overlong name, a malformed language code, system
// version (whole numbers separated by dots) or density.
ScreenSettings ScreenSettingsFromEnvironment();

// "en_GB.UTF-8@euro" gives "en-GB"; "C", "POSIX" and the empty text give the empty text.
std::string LanguageCodeFromLocale(const std::string& locale);

// The process-wide settings. The first read fills them from the environment; the setters replace
// them and make every cached answer derived from them be asked again. Main thread only.
const DeviceIdentity& GetDeviceIdentity();
void SetDeviceIdentity(const DeviceIdentity& identity);
const ScreenSettings& GetScreenSettings();
void SetScreenSettings(const ScreenSettings& settings);
// Bumped by every setter, so that caches of derived answers know when to start over.
unsigned GetShellSettingsGeneration();
