#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Small questions the engine's portable code asks the platform. Main thread only.

// Language values; 42 means that nothing matched.
constexpr int kSystemLanguageUnknown = 42;
// The value of a preferred-language code: an exact entry of the language table first, else the first
// entry sharing its first two characters, else kSystemLanguageUnknown.
int LanguageValueForCode(const char* code);
// The user's preferred language (PreferredLanguage) as a language value; cached.
int GetSystemLanguage();

// 0 not reachable, 1 through the carrier's data network, 2 through a local network.
int GetInternetReachability();

// How the device is held: the screen setting's orientation, unchanged (DeviceOrientation values).
int GetDeviceOrientation();
// Orientation notices start at launch or with the first GetDeviceOrientation, and end here.
void StartOrientationNotifications();
void StopOrientationNotifications();
bool AreOrientationNotificationsRunning();

// True when the device model text begins with "iPhone"; cached.
bool IsIPhone();

// A desktop has nothing to shake: the request is counted, and that is all.
void Vibrate();
int GetVibrationCount();

// Whether the screen may dim and sleep while the player runs. The window backend applies it through
// the handler it installs.
bool GetScreenSleepAllowed();
void SetScreenSleepAllowed(bool allowed);
void SetScreenSleepHandler(void (*handler)(bool allowed));

// The launch storyboard's name, from the setting QUARN_LAUNCH_STORYBOARD; null when there is none.
const char* GetLaunchStoryboardName();

// File flags of the engine's file layer. Bits 0 and 3 of the mask concern the backup mark: it is set
// when the values have bit 0 or 3, else cleared, and the answer says whether that worked. Any other
// mask answers true without touching the file.
bool SetPlatformFileFlags(const char* path, uint32_t mask, uint32_t values);

// Full-screen movies play through the video area's player, installed here when it exists.
using FullScreenMoviePlayer = void (*)(const char* path, const float color[4], int controlMode, int scalingMode);
void SetFullScreenMoviePlayer(FullScreenMoviePlayer player);
// An empty path does nothing. Otherwise hides the on-screen keyboard and starts the movie with the
// colour as four floats (channel / 255, red, green, blue, alpha). Always true.
bool PlayFullScreenMovie(const char* path, const uint8_t color[4], int controlMode, int scalingMode);

// Game controllers come from the controller area once it exists; until then there are none.
void SetGameControllerSource(int (*count)(), void (*name)(int index, char* buffer, int bufferSize));
// One name per connected controller, each at most 127 characters.
void GetJoystickNames(std::vector<std::string>& names);

// The latest location fix, as the location service stores it.
struct LocationRecord
{
    double timestamp = 0.0; // seconds since 1970
    float latitude = 0.0f;
    float longitude = 0.0f;
    float altitude = 0.0f;
    float horizontalAccuracy = 0.0f;
    float verticalAccuracy = 0.0f;
};
void SetLocationData(double timestamp, float latitude, float longitude, float altitude, float horizontalAccuracy,
                     float verticalAccuracy);
LocationRecord GetLocationData();

struct HeadingRecord
{
    float magneticHeading = 0.0f;
    float trueHeading = 0.0f;
    float rawX = 0.0f, rawY = 0.0f, rawZ = 0.0f;
    double timestamp = 0.0;
};
void SetHeadingData(float magneticHeading, float trueHeading, float rawX, float rawY, float rawZ, double timestamp);
HeadingRecord GetHeadingData();

// The motion sensors' latest values, written once per frame.
struct MotionVector
{
    float x = 0.0f, y = 0.0f, z = 0.0f;
};
struct MotionRecord
{
    MotionVector gyroRotationRate;
    MotionVector deviceMotionRotationRate;
    MotionVector gravity;
    MotionVector userAcceleration;
    float attitude[4] = {0.0f, 0.0f, 0.0f, 1.0f}; // x, y, z, w
};
void SetGyroRotationRate(float x, float y, float z);
void SetDeviceMotionRotationRate(float x, float y, float z);
void SetGravity(float x, float y, float z);
void SetUserAcceleration(float x, float y, float z);
void SetAttitude(float x, float y, float z, float w);
MotionRecord GetMotionData();
