#include "Platform/Shell/LocationService.h"

#include <cmath>

#include "Platform/Shell/LocationSources.h"
#include "Platform/Shell/PlatformQueries.h"

namespace
{
struct LocationServiceState
{
    int status = kLocationServiceStopped;
    int headingStatus = kLocationServiceStopped;
    float desiredAccuracy = 1000.0f; // one kilometre
    float distanceFilter = 500.0f;
    bool updating = false;
};
LocationServiceState g_LocationService;
LocationSource* g_LocationSource = nullptr;
bool g_UsePlatformLocationSource = false;
int (*g_LocationOrientationQuery)() = nullptr;

LocationSource* ActiveLocationSource()
{
    if (g_LocationSource == nullptr && g_UsePlatformLocationSource)
        g_LocationSource = &PlatformLocationSource();
    return g_LocationSource;
}

float HeadingForOrientation(double heading, int orientation)
{
    double offset = 0.0;
    switch (orientation)
    {
        case 2: offset = -180.0; break;
        case 3: offset = -270.0; break;
        case 4: offset = -90.0; break;
        default: break;
    }
    return static_cast<float>(std::fmod(heading + 360.0 + offset, 360.0));
}
} // namespace

void LocationServiceDelegate::DidUpdateLocations(const std::vector<ShellLocationFix>& fixes)
{
    g_LocationService.status = kLocationServiceRunning;
    if (fixes.empty())
        return;
    const ShellLocationFix& fix = fixes.back();
    SetLocationData(fix.timestamp, static_cast<float>(fix.latitude), static_cast<float>(fix.longitude), static_cast<float>(fix.altitude),
                    static_cast<float>(fix.horizontalAccuracy), static_cast<float>(fix.verticalAccuracy));
}

void LocationServiceDelegate::DidUpdateHeading(const ShellHeading& heading)
{
    g_LocationService.headingStatus = kLocationServiceRunning;
    const int orientation = g_LocationOrientationQuery != nullptr ? g_LocationOrientationQuery() : 1;
    const float x = static_cast<float>(heading.x), y = static_cast<float>(heading.y);
    float alignedX = x, alignedY = y;
    switch (orientation)
    {
        case 2: alignedX = -x; alignedY = -y; break;
        case 3: alignedX = -y; alignedY = x; break;
        case 4: alignedX = y; alignedY = -x; break;
        default: break;
    }
    SetHeadingData(HeadingForOrientation(heading.magneticHeading, orientation), HeadingForOrientation(heading.trueHeading, orientation),
                   alignedX, alignedY, static_cast<float>(heading.z), heading.timestamp);
}

void LocationServiceDelegate::DidFailWithError(const std::string&)
{
    g_LocationService.status = kLocationServiceFailed;
    g_LocationService.headingStatus = kLocationServiceFailed;
}

LocationServiceDelegate& GetLocationServiceDelegate()
{
    static LocationServiceDelegate s_Delegate;
    return s_Delegate;
}

void SetLocationSource(LocationSource* source)
{
    if (g_LocationSource != nullptr && g_LocationSource != source && g_LocationService.updating)
        g_LocationSource->StopUpdates();
    g_LocationSource = source;
}
LocationSource* GetLocationSource() { return g_LocationSource; }
void UsePlatformLocationSource() { g_UsePlatformLocationSource = true; }

void PumpLocationService()
{
    if (g_LocationSource != nullptr)
        g_LocationSource->Pump();
}

void SetLocationDesiredAccuracy(float metres) { g_LocationService.desiredAccuracy = metres; }
void SetLocationDistanceFilter(float metres) { g_LocationService.distanceFilter = metres; }

void StartLocationService()
{
    if (g_LocationService.status == kLocationServiceRunning)
        return;
    g_LocationService.updating = true;
    // Set before the source starts, so that a source that fails at once leaves the failure.
    g_LocationService.status = kLocationServiceInitializing;
    if (LocationSource* source = ActiveLocationSource())
        source->StartUpdates(g_LocationService.desiredAccuracy, g_LocationService.distanceFilter);
}

void StopLocationService()
{
    // Only a running service stops: updates started and still waiting for their first fix keep
    // running, and that fix sets the service running.
    if (g_LocationService.status != kLocationServiceRunning)
        return;
    g_LocationService.updating = false;
    g_LocationService.status = kLocationServiceStopped;
    if (g_LocationSource != nullptr)
        g_LocationSource->StopUpdates();
}

int LocationServiceStatus() { return g_LocationService.status; }
int LocationHeadingStatus() { return g_LocationService.headingStatus; }
float GetLocationDesiredAccuracy() { return g_LocationService.desiredAccuracy; }
float GetLocationDistanceFilter() { return g_LocationService.distanceFilter; }
bool AreLocationUpdatesRunning() { return g_LocationService.updating; }

void SetLocationContentOrientationQuery(int (*query)()) { g_LocationOrientationQuery = query; }

void LocationServiceDidUpdate(double timestamp, float latitude, float longitude, float altitude, float horizontalAccuracy,
                              float verticalAccuracy)
{
    ShellLocationFix fix;
    fix.timestamp = timestamp;
    fix.latitude = latitude;
    fix.longitude = longitude;
    fix.altitude = altitude;
    fix.horizontalAccuracy = horizontalAccuracy;
    fix.verticalAccuracy = verticalAccuracy;
    GetLocationServiceDelegate().DidUpdateLocations({fix});
}

void LocationServiceDidFail() { GetLocationServiceDelegate().DidFailWithError(std::string()); }

void ResetLocationService()
{
    if (g_LocationService.updating && g_LocationSource != nullptr)
        g_LocationSource->StopUpdates();
    g_LocationService = LocationServiceState();
}
