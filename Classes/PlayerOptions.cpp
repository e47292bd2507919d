#include "Classes/PlayerOptions.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

#include "Platform/Shell/EnvironmentSettings.h"
#include "Platform/Shell/StandInMotionDevice.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/StackTraceLogType.h"

namespace
{
const char kUsage[] =
    "usage: quarn [options]\n"
    "options:\n"
    "  -frames N                end by itself after N frames (0: no limit; offscreen runs end after 120 unless given)\n"
    "  -acceleration x,y,z      what the stand-in accelerometer reads every frame, in units of gravity\n"
    "  -pref KEY=VALUE          store the text VALUE under KEY in the preferences (saved at quit); repeatable\n"
    "  -batchmode, -automated   mark a run without a user at the screen\n"
    "  -nographics              draw nothing: the null graphics device stands in for OpenGL ES\n"
    "  -h, --help               print this text\n"
    "environment:\n"
    "  QUARN_MAX_FRAMES         frame limit as for -frames (-frames wins)\n"
    "  QUARN_SCREEN             window size in points and scale, 568x320@2\n"
    "  QUARN_ORIENTATION        how the device is held, 1 to 6 (default 3, landscape left)\n"
    "  QUARN_DEVICE_MODEL       model identifier, iPhone6,1 by default (decides generation and density)\n"
    "  QUARN_DEVICE_DPI         screen density, overriding the model's\n"
    "  QUARN_DEVICE_NAME        device name (default: the host name)\n"
    "  QUARN_SYSTEM_NAME        operating-system name (default: uname)\n"
    "  QUARN_SYSTEM_VERSION     operating-system version such as 8.1 (default: uname's, the newest system);\n"
    "                           below 7.0 the player draws with OpenGL ES 2\n"
    "  QUARN_LANGUAGE           preferred language code such as en-GB (default: from LANGUAGE, LC_ALL, LC_MESSAGES, LANG)\n"
    "  QUARN_REACHABILITY       internet reachability 0, 1 (carrier) or 2 (local network) (default: from the default route)\n"
    "  QUARN_APPLICATION_ID     the application's folder name (default Quarn)\n"
    "  QUARN_DATA_PATH          the application folder (default $XDG_DATA_HOME/quarn3d/<application>)\n"
    "  QUARN_CACHES_PATH        the caches folder (default $XDG_CACHE_HOME/quarn3d/<application>)\n"
    "  QUARN_BUNDLE_PATH        the folder that holds the player's Data (default: the executable's folder)\n"
    "  QUARN_PREFS_PATH         the preferences file (default $XDG_CONFIG_HOME/quarn3d/<application>/prefs.bin)\n"
    "  QUARN_MALLOC_ONLY        1: every engine allocation goes to the plain C heap\n"
    "  QUARN_STACK_TRACES       which log types print the script stack trace, such as error=script,log=none\n"
    "                           (types error, assert, warning, log, exception; default: errors, asserts and\n"
    "                           exceptions with it, warnings and logs without)\n"
    "  QUARN_SURVEY             1: once per installation, post a hardware report to QUARN_SURVEY_HOST/HWStats.cgi\n"
    "                           (system, processor and count, memory, graphics renderer, vendor, version, driver\n"
    "                           and memory, screen size, device model, the device's unique id, the application id\n"
    "                           and build); 0, the default, sends nothing\n"
    "  QUARN_SURVEY_HOST        where the hardware report goes (http:// or https://, host, optional port\n"
    "                           from 1 to 65535; default, while unset, https://stats.quarnengine.com; one\n"
    "                           that cannot be used sends nothing)\n"
    "  QUARN_SURVEY_SALT        the text the hardware report's hash mixes in (default: the built-in salt)\n"
    "  QUARN_LOCATION           a fixed position lat,lon[,alt[,accuracy]] for the location service\n"
    "                           (default: the desktop positioning service, asked when a script starts it)\n"
    "  QUARN_ADS_FOLDER         the folder of the ad pictures banner.png, rectangle.png, interstitial.png\n"
    "                           (default: none, every ad fails)\n"
    "  QUARN_GAME_SERVICES      the player service: local keeps achievements and best scores in\n"
    "                           game-services.bin beside the preferences (default: none, never signed in)\n"
    "  QUARN_GAME_SERVICES_PLAYER  the local player's name (default: the login name)\n";

bool ParseCount(const char* text, uint64_t& out)
{
    if (text == nullptr || *text < '0' || *text > '9')
        return false;
    errno = 0;
    char* end = nullptr;
    unsigned long long value = std::strtoull(text, &end, 10);
    if (errno != 0 || *end != '\0')
        return false;
    out = value;
    return true;
}
}

const char* PlayerUsage() { return kUsage; }

namespace
{
constexpr const char* kStackTraceVariable = "QUARN_STACK_TRACES";
constexpr const char* kStackTraceTypeNames[kLogTypeCount] = {"error", "assert", "warning", "log", "exception"};

void PlayerStackTraceDefaults(int (&stackTraces)[5])
{
    stackTraces[kLogTypeError] = kStackTraceLogScriptOnly;
    stackTraces[kLogTypeAssert] = kStackTraceLogScriptOnly;
    stackTraces[kLogTypeWarning] = kStackTraceLogNone;
    stackTraces[kLogTypeLog] = kStackTraceLogNone;
    stackTraces[kLogTypeException] = kStackTraceLogScriptOnly;
}
}

bool ParseStackTraceSetting(const char* setting, int (&stackTraces)[5], std::string& problem)
{
    PlayerStackTraceDefaults(stackTraces);
    if (setting == nullptr)
        return true;
    const std::string text = setting;
    if (text.empty())
    {
        problem = "is empty";
        return false;
    }
    size_t start = 0;
    while (start <= text.size())
    {
        const size_t comma = std::min(text.find(',', start), text.size());
        const std::string item = text.substr(start, comma - start);
        const size_t equals = item.find('=');
        const std::string type = item.substr(0, equals);
        const std::string value = equals == std::string::npos ? std::string() : item.substr(equals + 1);
        int stackTrace = -1;
        if (value == "none")
            stackTrace = kStackTraceLogNone;
        else if (value == "script")
            stackTrace = kStackTraceLogScriptOnly;
        int typeIndex = type == "all" ? kLogTypeCount : -1;
        for (int i = 0; i < kLogTypeCount; ++i)
            if (type == kStackTraceTypeNames[i])
                typeIndex = i;
        if (typeIndex < 0 || stackTrace < 0)
        {
            problem = "is not a list of TYPE=none or TYPE=script (types error, assert, warning, log, exception, all)";
            PlayerStackTraceDefaults(stackTraces);
            return false;
        }
        for (int i = 0; i < kLogTypeCount; ++i)
            if (typeIndex == kLogTypeCount || typeIndex == i)
                stackTraces[i] = stackTrace;
        start = comma + 1;
    }
    return true;
}

void ApplyStackTraceSetting()
{
    std::string text;
    const bool given = EnvironmentSettingText(kStackTraceVariable, text);
    int stackTraces[kLogTypeCount];
    std::string problem;
    if (!ParseStackTraceSetting(given ? text.c_str() : nullptr, stackTraces, problem))
    {
        ReportUnusableSetting(kStackTraceVariable, text, problem,
                              "error=script,assert=script,warning=none,log=none,exception=script");
    }
    for (int i = 0; i < kLogTypeCount; ++i)
        SetStackTraceLogType(i, static_cast<StackTraceLogType>(stackTraces[i]));
}

bool ParsePlayerOptions(int argc, const char* const* argv, const char* environmentFrames, PlayerOptions& options,
                        std::string& error)
{
    if (environmentFrames != nullptr)
    {
        if (ParseCount(environmentFrames, options.maxFrames))
            options.frameLimitGiven = true;
        else
            ReportUnusableSetting("QUARN_MAX_FRAMES", environmentFrames,
                                  *environmentFrames == '\0' ? "is empty" : "is not a frame count",
                                  "the default: no limit in a window, " + std::to_string(kOffscreenFrameLimit) +
                                      " frames offscreen");
    }
    for (int i = 1; i < argc; ++i)
    {
        const char* argument = argv[i];
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argument, "-h") == 0 || std::strcmp(argument, "--help") == 0)
            options.help = true;
        else if (strcasecmp(argument, "-batchmode") == 0 || strcasecmp(argument, "-automated") == 0)
            continue; // read by the engine through its command line
        else if (strcasecmp(argument, "-nographics") == 0)
            options.noGraphics = true;
        else if (std::strcmp(argument, "-acceleration") == 0)
        {
            MotionReading reading;
            if (!hasValue || !ParseMotionTriple(argv[i + 1], reading))
            {
                error = std::string("-acceleration needs three numbers as x,y,z") + (hasValue ? std::string(", not ") + argv[i + 1] : "");
                return false;
            }
            options.hasAcceleration = true;
            options.acceleration[0] = reading.x;
            options.acceleration[1] = reading.y;
            options.acceleration[2] = reading.z;
            ++i;
        }
        else if (std::strcmp(argument, "-frames") == 0)
        {
            if (!hasValue || !ParseCount(argv[i + 1], options.maxFrames))
            {
                error = std::string("-frames needs a frame count") + (hasValue ? std::string(", not ") + argv[i + 1] : "");
                return false;
            }
            options.frameLimitGiven = true;
            ++i;
        }
        else if (std::strcmp(argument, "-pref") == 0)
        {
            const char* equals = hasValue ? std::strchr(argv[i + 1], '=') : nullptr;
            if (equals == nullptr || equals == argv[i + 1])
            {
                error = std::string("-pref needs KEY=VALUE") + (hasValue ? std::string(", not ") + argv[i + 1] : "");
                return false;
            }
            options.preferences.emplace_back(std::string(argv[i + 1], equals), std::string(equals + 1));
            ++i;
        }
        else
        {
            error = argument[0] == '-' ? std::string("unknown option ") + argument
                                       : std::string("unexpected argument ") + argument;
            return false;
        }
    }
    return true;
}
