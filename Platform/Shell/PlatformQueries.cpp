/*
 * Answers platform questions from other shell modules, from values that setters here store and
 * getters hand back, and from functions that other areas install. A null function pointer means
 * nothing is installed, and its callers carry on without it. The language and iPhone answers are
 * kept until the settings generation changes. The shared state is plain globals with no lock.
 */
#include "Platform/Shell/PlatformQueries.h"

#include <cstdlib>
#include <cstring>

#include "Platform/Shell/BackupExclusion.h"
#include "Platform/Shell/DeviceInfo.h"
#include "Platform/Shell/OnScreenKeyboard.h"
#include "Platform/Shell/Reachability.h"
#include "Platform/Shell/ShellSettings.h"

namespace
{
struct LanguageEntry
{
    const char* code;
    int value;
};

// Searched in this order; "zh-Hans" must come after "zh" for the two-character fallback to find "zh".
const LanguageEntry kLanguages[] = {
    {"af", 0},  {"ar", 1},       {"eu", 2},       {"be", 3},      {"bg", 4},  {"ca", 5},  {"zh", 6},  {"zh-Hans", 40},
    {"zh-Hant", 41}, {"zh-HK", 41}, {"hr", 31},   {"cs", 7},      {"da", 8},  {"nl", 9},  {"en", 10}, {"et", 11},
    {"fo", 12}, {"fi", 13},      {"fr", 14},      {"de", 15},     {"el", 16}, {"he", 17}, {"iw", 17}, {"hu", 18},
    {"is", 19}, {"id", 20},      {"in", 20},      {"it", 21},     {"ja", 22}, {"ko", 23}, {"lv", 24}, {"lt", 25},
    {"no", 26}, {"nb", 26},      {"pl", 27},      {"pt", 28},     {"ro", 29}, {"ru", 30}, {"sr", 31}, {"sk", 32},
    {"sl", 33}, {"es", 34},      {"sv", 35},      {"th", 36},     {"tr", 37}, {"uk", 38}, {"vi", 39},
};
// Adding or removing an entry means changing this count too. Codes may share a value, as "he" and
// "iw" share 17.
static_assert(sizeof(kLanguages) / sizeof(kLanguages[0]) == 47);

bool g_OrientationRunning = false;
int g_Vibrations = 0;
bool g_ScreenSleepAllowed = true;
void (*g_ScreenSleepHandler)(bool) = nullptr;
FullScreenMoviePlayer g_MoviePlayer = nullptr;
int (*g_ControllerCount)() = nullptr;
void (*g_ControllerName)(int, char*, int) = nullptr;
LocationRecord g_Location;
HeadingRecord g_Heading;
MotionRecord g_Motion;

// A cached answer that starts over when the shell's settings change.
template <typename T>
struct CachedValue
{
    T value{};
    unsigned generation = 0;

    // Calls source only when the stored generation differs from the current one. Each caller keeps
    // its own static instance, so refreshing one answer leaves the others alone.
    template <typename Source>
    T Get(Source source)
    {
        if (generation != GetShellSettingsGeneration())
        {
            value = source();
            generation = GetShellSettingsGeneration();
        }
        return value;
    }
};
}

int LanguageValueForCode(const char* code)
{
    if (code == nullptr)
        return kSystemLanguageUnknown;
    // The exact pass covers the whole table first, so "zh-Hans" gives 40, not the 6 of the earlier
    // "zh".
    for (const LanguageEntry& entry : kLanguages)
        if (std::strcmp(entry.code, code) == 0)
            return entry.value;
    // "pt-BR" has no entry of its own, so its first two characters find "pt" and give 28. A
    // one-character code skips this pass and ends as unknown.
    if (std::strlen(code) >= 2)
        for (const LanguageEntry& entry : kLanguages)
            if (std::strncmp(entry.code, code, 2) == 0)
                return entry.value;
    return kSystemLanguageUnknown;
}

int GetSystemLanguage()
{
    static CachedValue<int> cache;
    return cache.Get([] { return LanguageValueForCode(PreferredLanguage()); });
}

int GetInternetReachability()
{
    uint32_t flags = 0;
    return InternetReachabilityFromFlags(ReadReachabilityFlags(&flags), flags);
}

int GetDeviceOrientation()
{
    // Asking also turns the notices on, even after StopOrientationNotifications.
    StartOrientationNotifications();
    return GetScreenSettings().orientation;
}

void StartOrientationNotifications() { g_OrientationRunning = true; }
void StopOrientationNotifications() { g_OrientationRunning = false; }
bool AreOrientationNotificationsRunning() { return g_OrientationRunning; }

bool IsIPhone()
{
    static CachedValue<bool> cache;
    return cache.Get([] {
        const char* model = DeviceModel();
        // The match is case-sensitive and covers six characters: "iPhone12,1" passes, "iPad7,3"
        // does not.
        return model != nullptr && std::strncmp(model, "iPhone", 6) == 0;
    });
}

void Vibrate() { ++g_Vibrations; }
int GetVibrationCount() { return g_Vibrations; }

bool GetScreenSleepAllowed() { return g_ScreenSleepAllowed; }

void SetScreenSleepAllowed(bool allowed)
{
    g_ScreenSleepAllowed = allowed;
    if (g_ScreenSleepHandler != nullptr)
        g_ScreenSleepHandler(allowed);
}

void SetScreenSleepHandler(void (*handler)(bool allowed))
{
    g_ScreenSleepHandler = handler;
    // Called at once with the current state, so a handler installed after SetScreenSleepAllowed
    // does not miss that choice.
    if (handler != nullptr)
        handler(g_ScreenSleepAllowed);
}

const char* GetLaunchStoryboardName()
{
    // Read once and kept as a private copy for the run.
    static const std::string* name = [] {
        const char* value = std::getenv("QUARN_LAUNCH_STORYBOARD");
        // An empty setting counts as none. The string is never freed, so the returned pointer
        // stays valid for the whole run.
        return value != nullptr && *value != '\0' ? new std::string(value) : nullptr;
    }();
    return name != nullptr ? name->c_str() : nullptr;
}

bool SetPlatformFileFlags(const char* path, uint32_t mask, uint32_t values)
{
    // The two bits make 9. Mask 9 with values 8 sets the mark, mask 1 with values 0 clears it, and
    // mask 2 returns before the path is used.
    const uint32_t kBackupBits = (1u << 0) | (1u << 3);
    if ((mask & kBackupBits) == 0)
        return true;
    return SetExcludeFromBackup(path, (values & kBackupBits) != 0);
}

void SetFullScreenMoviePlayer(FullScreenMoviePlayer player) { g_MoviePlayer = player; }

bool PlayFullScreenMovie(const char* path, const uint8_t color[4], int controlMode, int scalingMode)
{
    if (path == nullptr || *path == '\0')
        return true;
    HideKeyboard();
    // 255 becomes 1.0 and 51 becomes 0.2. The array lives only for this call, so a player that
    // needs the colour later must copy it.
    const float channels[4] = {color[0] / 255.0f, color[1] / 255.0f, color[2] / 255.0f, color[3] / 255.0f};
    if (g_MoviePlayer != nullptr)
        g_MoviePlayer(path, channels, controlMode, scalingMode);
    return true;
}

void SetGameControllerSource(int (*count)(), void (*name)(int, char*, int))
{
    g_ControllerCount = count;
    g_ControllerName = name;
}

void GetJoystickNames(std::vector<std::string>& names)
{
    names.clear();
    if (g_ControllerCount == nullptr || g_ControllerName == nullptr)
        return;
    int count = g_ControllerCount();
    for (int i = 0; i < count; ++i)
    {
        // Zeroed for each controller, so a source that writes nothing yields an empty name and
        // list positions still match controller indexes. The last byte is kept out of the size
        // passed and set to zero afterwards, so the text always ends.
        char buffer[128] = {};
        g_ControllerName(i, buffer, sizeof(buffer) - 1);
        buffer[sizeof(buffer) - 1] = '\0';
        names.emplace_back(buffer);
    }
}

void SetLocationData(double timestamp, float latitude, float longitude, float altitude, float horizontalAccuracy,
                     float verticalAccuracy)
{
    g_Location = LocationRecord{timestamp, latitude, longitude, altitude, horizontalAccuracy, verticalAccuracy};
}

LocationRecord GetLocationData() { return g_Location; }

void SetHeadingData(float magneticHeading, float trueHeading, float rawX, float rawY, float rawZ, double timestamp)
{
    g_Heading = HeadingRecord{magneticHeading, trueHeading, rawX, rawY, rawZ, timestamp};
}

HeadingRecord GetHeadingData() { return g_Heading; }

// Each motion setter replaces only its own part; GetMotionData copies whatever mix of parts stands
// when it is called.
void SetGyroRotationRate(float x, float y, float z) { g_Motion.gyroRotationRate = {x, y, z}; }
void SetDeviceMotionRotationRate(float x, float y, float z) { g_Motion.deviceMotionRotationRate = {x, y, z}; }
void SetGravity(float x, float y, float z) { g_Motion.gravity = {x, y, z}; }
void SetUserAcceleration(float x, float y, float z) { g_Motion.userAcceleration = {x, y, z}; }

void SetAttitude(float x, float y, float z, float w)
{
    g_Motion.attitude[0] = x;
    g_Motion.attitude[1] = y;
    g_Motion.attitude[2] = z;
    g_Motion.attitude[3] = w;
}

MotionRecord GetMotionData() { return g_Motion; }
