#include "Platform/Shell/ShellSettings.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sys/utsname.h>
#include <unistd.h>

#include "Platform/Shell/DeviceInfo.h"
#include "Platform/Shell/EnvironmentSettings.h"

namespace
{
bool g_HaveIdentity = false;
DeviceIdentity g_Identity;
bool g_HaveScreen = false;
ScreenSettings g_Screen;
unsigned g_Generation = 1;

constexpr size_t kMaxNameLength = 255;
const char kDefaultModel[] = "iPhone6,1";

bool HasControlCharacters(const std::string& text)
{
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7F)
            return true;
    return false;
}

// A name the device reports (device name, system name and version): set to something printable of
// reasonable length, else the machine's own answer.
std::string NameSetting(const char* variable, const std::string& fallback)
{
    std::string value;
    if (!EnvironmentSettingText(variable, value))
        return fallback;
    const std::string used = fallback.empty() ? "none" : "\"" + fallback + "\"";
    if (value.empty())
        ReportUnusableSetting(variable, value, "is empty", used);
    else if (value.size() > kMaxNameLength)
        ReportUnusableSetting(variable, value, "is longer than " + std::to_string(kMaxNameLength) + " bytes", used);
    else if (HasControlCharacters(value))
        ReportUnusableSetting(variable, value, "holds control characters", used);
    else
        return value;
    return fallback;
}

// A system version as the platform writes one: whole numbers separated by dots, such as "7.0" or "8.1.2".
bool IsSystemVersion(const std::string& text)
{
    if (text.empty() || text.size() > 32 || text.front() == '.' || text.back() == '.')
        return false;
    char previous = '.';
    for (char c : text)
    {
        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.') || (c == '.' && previous == '.'))
            return false;
        previous = c;
    }
    return true;
}

// The system version decides which interfaces the player may use: a text that is no version is told,
// and the machine's own answer (which counts as the newest system) is used.
std::string SystemVersionSetting(const std::string& fallback)
{
    const char* const variable = "QUARN_SYSTEM_VERSION";
    std::string value = NameSetting(variable, fallback);
    std::string given;
    if (!EnvironmentSettingText(variable, given) || value != given || IsSystemVersion(value))
        return value;
    ReportUnusableSetting(variable, value, "is not a version such as 7.0 or 8.1.2",
                          (fallback.empty() ? std::string("none") : "\"" + fallback + "\"") + " (the newest system)");
    return fallback;
}

// A language tag such as "en", "en-GB" or "zh_Hant_TW": letters first, then parts of letters and
// digits separated by '-' or '_'.
bool IsLanguageCode(const std::string& text)
{
    if (text.empty() || text.size() > 35 || !std::isalpha(static_cast<unsigned char>(text[0])))
        return false;
    char previous = '-';
    for (char c : text)
    {
        bool separator = c == '-' || c == '_';
        if (!(std::isalnum(static_cast<unsigned char>(c)) || separator) || (separator && (previous == '-' || previous == '_')))
            return false;
        previous = c;
    }
    return previous != '-' && previous != '_';
}

bool ParseWholeNumber(const std::string& text, size_t& position, long& value)
{
    size_t start = position;
    value = 0;
    while (position < text.size() && std::isdigit(static_cast<unsigned char>(text[position])) && position - start < 9)
        value = value * 10 + (text[position++] - '0');
    return position > start && !(position < text.size() && std::isdigit(static_cast<unsigned char>(text[position])));
}

std::string Describe(const ScreenSettings& screen)
{
    char text[64];
    std::snprintf(text, sizeof(text), "%dx%d@%g", screen.width, screen.height, screen.scale);
    return text;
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

    identity.model = kDefaultModel;
    std::string model;
    if (EnvironmentSettingText("QUARN_DEVICE_MODEL", model))
    {
        if (model.empty())
            ReportUnusableSetting("QUARN_DEVICE_MODEL", model, "is empty", kDefaultModel);
        else if (!IsKnownDeviceModel(model.c_str()))
            ReportUnusableSetting("QUARN_DEVICE_MODEL", model, "is not a device model this player knows (such as iPhone6,1 or iPad4,1)",
                                  kDefaultModel);
        else
            identity.model = model;
    }

    char host[256] = {};
    std::string hostName = gethostname(host, sizeof(host) - 1) == 0 ? host : "";
    identity.deviceName = NameSetting("QUARN_DEVICE_NAME", hostName);
    identity.systemName = NameSetting("QUARN_SYSTEM_NAME", haveNames ? names.sysname : "");
    identity.systemVersion = SystemVersionSetting(haveNames ? names.release : "");

    std::string fromLocale;
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
    {
        const char* value = std::getenv(name);
        if (value == nullptr || *value == '\0')
            continue;
        fromLocale = LanguageCodeFromLocale(value);
        break;
    }
    identity.language = fromLocale;
    std::string language;
    if (EnvironmentSettingText("QUARN_LANGUAGE", language))
    {
        if (IsLanguageCode(language))
            identity.language = language;
        else
            ReportUnusableSetting("QUARN_LANGUAGE", language,
                                  language.empty() ? "is empty" : "is not a language code such as en or en-GB",
                                  fromLocale.empty() ? "none" : fromLocale);
    }

    std::string dpi;
    if (EnvironmentSettingText("QUARN_DEVICE_DPI", dpi))
    {
        char* end = nullptr;
        float value = std::strtof(dpi.c_str(), &end);
        if (!dpi.empty() && *end == '\0' && std::isfinite(value) && value > 0.0f && value <= 10000.0f)
            identity.dpi = value;
        else
        {
            char used[64];
            std::snprintf(used, sizeof(used), "the model's %g", ScreenDpiForGeneration(DeviceGenerationForModel(identity.model.c_str())));
            ReportUnusableSetting("QUARN_DEVICE_DPI", dpi, "is not a density above 0 and at most 10000", used);
        }
    }
    return identity;
}

ScreenSettings ScreenSettingsFromEnvironment()
{
    ScreenSettings settings;
    std::string screen;
    if (EnvironmentSettingText("QUARN_SCREEN", screen))
    {
        size_t position = 0;
        long width = 0, height = 0;
        float scale = settings.scale;
        bool good = ParseWholeNumber(screen, position, width) && position < screen.size() && screen[position++] == 'x' &&
                    ParseWholeNumber(screen, position, height);
        if (good && position < screen.size())
        {
            char* end = nullptr;
            good = screen[position] == '@' && position + 1 < screen.size();
            if (good)
            {
                scale = std::strtof(screen.c_str() + position + 1, &end);
                good = *end == '\0' && std::isfinite(scale) && scale > 0.0f && scale <= 8.0f;
            }
        }
        const std::string used = Describe(settings);
        if (!good)
            ReportUnusableSetting("QUARN_SCREEN", screen,
                                  screen.empty() ? "is empty" : "is not <width>x<height> or <width>x<height>@<scale> (scale above 0, at most 8)", used);
        else if (width <= 0 || height <= 0)
            ReportUnusableSetting("QUARN_SCREEN", screen, "has no area", used);
        else if (width * static_cast<double>(scale) < 1.0 || height * static_cast<double>(scale) < 1.0)
            ReportUnusableSetting("QUARN_SCREEN", screen, "makes a window less than 1 pixel wide or tall", used);
        else if (std::lround(width * scale) > kMaxWindowSide || std::lround(height * scale) > kMaxWindowSide)
            ReportUnusableSetting("QUARN_SCREEN", screen,
                                  "makes a window wider or taller than " + std::to_string(kMaxWindowSide) + " pixels", used);
        else
        {
            settings.width = static_cast<int>(width);
            settings.height = static_cast<int>(height);
            settings.scale = scale;
        }
    }
    std::string orientation;
    if (EnvironmentSettingText("QUARN_ORIENTATION", orientation))
    {
        if (orientation.size() == 1 && orientation[0] >= '1' && orientation[0] <= '6')
            settings.orientation = orientation[0] - '0';
        else
            ReportUnusableSetting("QUARN_ORIENTATION", orientation, "is not a number from 1 to 6",
                                  std::to_string(settings.orientation));
    }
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
