#include "Platform/Shell/ShellSettings.h"

#include <cstdio>
#include <cstdlib>
#include <sys/utsname.h>
#include <unistd.h>

namespace
{
bool g_HaveIdentity = false;
DeviceIdentity g_Identity;
bool g_HaveScreen = false;
ScreenSettings g_Screen;
unsigned g_Generation = 1;

std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}
}

std::string LanguageCodeFromLocale(const std::string& locale)
{
    std::string code = locale.substr(0, locale.find_first_of(".@:"));
    if (code == "C" || code == "POSIX")
        return std::string();
    for (char& c : code)
        if (c == '_')
            c = '-';
    return code;
}

DeviceIdentity DeviceIdentityFromEnvironment()
{
    DeviceIdentity identity;
    struct utsname names;
    bool haveNames = uname(&names) == 0;

    identity.model = Environment("QUARN_DEVICE_MODEL");
    if (identity.model.empty())
        identity.model = "iPhone6,1";

    identity.deviceName = Environment("QUARN_DEVICE_NAME");
    if (identity.deviceName.empty())
    {
        char host[256] = {};
        if (gethostname(host, sizeof(host) - 1) == 0)
            identity.deviceName = host;
    }
    identity.systemName = Environment("QUARN_SYSTEM_NAME");
    if (identity.systemName.empty() && haveNames)
        identity.systemName = names.sysname;
    identity.systemVersion = Environment("QUARN_SYSTEM_VERSION");
    if (identity.systemVersion.empty() && haveNames)
        identity.systemVersion = names.release;

    identity.language = Environment("QUARN_LANGUAGE");
    if (identity.language.empty())
    {
        for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
        {
            std::string value = Environment(name);
            if (value.empty())
                continue;
            identity.language = LanguageCodeFromLocale(value);
            break;
        }
    }

    std::string dpi = Environment("QUARN_DEVICE_DPI");
    if (!dpi.empty())
    {
        char* end = nullptr;
        float value = std::strtof(dpi.c_str(), &end);
        if (end != dpi.c_str() && *end == '\0' && value > 0.0f)
            identity.dpi = value;
    }
    return identity;
}

ScreenSettings ScreenSettingsFromEnvironment()
{
    ScreenSettings settings;
    std::string screen = Environment("QUARN_SCREEN");
    if (!screen.empty())
    {
        int width = 0, height = 0, consumed = 0;
        float scale = settings.scale;
        if (std::sscanf(screen.c_str(), "%dx%d%n", &width, &height, &consumed) == 2 && width > 0 && height > 0 &&
            width <= 16384 && height <= 16384)
        {
            bool good = screen[consumed] == '\0';
            if (screen[consumed] == '@')
            {
                char* end = nullptr;
                scale = std::strtof(screen.c_str() + consumed + 1, &end);
                good = *end == '\0' && scale > 0.0f && scale <= 8.0f;
            }
            if (good)
            {
                settings.width = width;
                settings.height = height;
                settings.scale = scale;
            }
        }
    }
    std::string orientation = Environment("QUARN_ORIENTATION");
    if (orientation.size() == 1 && orientation[0] >= '1' && orientation[0] <= '6')
        settings.orientation = orientation[0] - '0';
    return settings;
}

const DeviceIdentity& GetDeviceIdentity()
{
    if (!g_HaveIdentity)
    {
        g_Identity = DeviceIdentityFromEnvironment();
        g_HaveIdentity = true;
    }
    return g_Identity;
}

void SetDeviceIdentity(const DeviceIdentity& identity)
{
    g_Identity = identity;
    g_HaveIdentity = true;
    ++g_Generation;
}

const ScreenSettings& GetScreenSettings()
{
    if (!g_HaveScreen)
    {
        g_Screen = ScreenSettingsFromEnvironment();
        g_HaveScreen = true;
    }
    return g_Screen;
}

void SetScreenSettings(const ScreenSettings& settings)
{
    g_Screen = settings;
    g_HaveScreen = true;
    ++g_Generation;
}

unsigned GetShellSettingsGeneration() { return g_Generation; }
