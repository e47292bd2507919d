#include "Platform/Shell/LocationSources.h"

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <sys/stat.h>

#include "Platform/Shell/EnvironmentSettings.h"

namespace
{
double LocationNowSince1970()
{
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

bool ParseLocationNumber(const std::string& text, double& value)
{
    if (text.empty() || text.find_first_of(" \t\n") != std::string::npos)
        return false;
    errno = 0;
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return errno == 0 && end == text.c_str() + text.size() && std::isfinite(value);
}

bool IsUnixSocket(const char* path)
{
    struct stat info;
    return stat(path, &info) == 0 && S_ISSOCK(info.st_mode);
}
} // namespace

std::optional<ShellLocationFix> ParseLocationSetting(const std::string& text)
{
    std::vector<std::string> parts;
    size_t from = 0;
    for (;;)
    {
        const size_t comma = text.find(',', from);
        parts.push_back(text.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
        if (comma == std::string::npos)
            break;
        from = comma + 1;
    }
    if (parts.size() < 2 || parts.size() > 4)
        return std::nullopt;
    double values[4] = {0.0, 0.0, 0.0, 5.0};
    for (size_t i = 0; i < parts.size(); ++i)
        if (!ParseLocationNumber(parts[i], values[i]))
            return std::nullopt;
    if (values[0] < -90.0 || values[0] > 90.0 || values[1] < -180.0 || values[1] > 180.0 || values[3] <= 0.0)
        return std::nullopt;
    ShellLocationFix fix;
    fix.latitude = values[0];
    fix.longitude = values[1];
    fix.altitude = values[2];
    fix.horizontalAccuracy = values[3];
    fix.verticalAccuracy = values[3];
    return fix;
}

void FixedLocationSource::StartUpdates(float, float) { m_Pending = true; }

void FixedLocationSource::Pump()
{
    if (!m_Pending)
        return;
    m_Pending = false;
    ShellLocationFix fix = m_Fix;
    fix.timestamp = LocationNowSince1970();
    GetLocationServiceDelegate().DidUpdateLocations({fix});
}

bool GeoClueLocationSource::SystemBusPresent()
{
    if (const char* address = std::getenv("DBUS_SYSTEM_BUS_ADDRESS"); address != nullptr && address[0] != '\0')
    {
        const std::string text = address;
        const std::string prefix = "unix:path=";
        if (text.compare(0, prefix.size(), prefix) != 0)
            return true;
        std::string path = text.substr(prefix.size());
        path = path.substr(0, path.find_first_of(",;"));
        return IsUnixSocket(path.c_str());
    }
    return IsUnixSocket("/run/dbus/system_bus_socket") || IsUnixSocket("/var/run/dbus/system_bus_socket");
}

void ScriptedLocationSource::StartUpdates(float desiredAccuracy, float distanceFilter)
{
    ++starts;
    running = true;
    lastAccuracy = desiredAccuracy;
    lastDistanceFilter = distanceFilter;
}

std::optional<ShellLocationFix> FixedLocationFromEnvironment()
{
    std::string text;
    if (!EnvironmentSettingText("QUARN_LOCATION", text))
        return std::nullopt;
    std::optional<ShellLocationFix> fix = ParseLocationSetting(text);
    if (!fix)
        ReportUnusableSetting("QUARN_LOCATION", text,
                              "is not \"lat,lon[,alt[,accuracy]]\" (latitude -90 to 90, longitude -180 to 180, accuracy above 0)",
                              "the desktop positioning service");
    return fix;
}

LocationSource& PlatformLocationSource()
{
    static std::unique_ptr<LocationSource> s_Source = [] {
        if (std::optional<ShellLocationFix> fix = FixedLocationFromEnvironment())
            return std::unique_ptr<LocationSource>(new FixedLocationSource(*fix));
        return std::unique_ptr<LocationSource>(new GeoClueLocationSource());
    }();
    return *s_Source;
}
