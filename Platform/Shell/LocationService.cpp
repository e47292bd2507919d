#include "Platform/Shell/LocationService.h"

#include "Platform/Shell/PlatformQueries.h"

namespace
{
struct LocationServiceState
{
    int status = kLocationServiceStopped;
    float desiredAccuracy = 1000.0f; // one kilometre
    float distanceFilter = 500.0f;
    bool updating = false;
};
LocationServiceState g_LocationService;
}

void SetLocationDesiredAccuracy(float metres) { g_LocationService.desiredAccuracy = metres; }
void SetLocationDistanceFilter(float metres) { g_LocationService.distanceFilter = metres; }

void StartLocationService()
{
    if (g_LocationService.status == kLocationServiceRunning)
        return;
    g_LocationService.updating = true;
    g_LocationService.status = kLocationServiceInitializing;
}

void StopLocationService()
{
    // Updates asked for but not yet delivering keep running; their first fix sets the status to running.
    if (g_LocationService.status != kLocationServiceRunning)
        return;
    g_LocationService.updating = false;
    g_LocationService.status = kLocationServiceStopped;
}

int LocationServiceStatus() { return g_LocationService.status; }
float GetLocationDesiredAccuracy() { return g_LocationService.desiredAccuracy; }
float GetLocationDistanceFilter() { return g_LocationService.distanceFilter; }
bool AreLocationUpdatesRunning() { return g_LocationService.updating; }

void LocationServiceDidUpdate(double timestamp, float latitude, float longitude, float altitude, float horizontalAccuracy,
                              float verticalAccuracy)
{
    g_LocationService.status = kLocationServiceRunning;
    SetLocationData(timestamp, latitude, longitude, altitude, horizontalAccuracy, verticalAccuracy);
}

void LocationServiceDidFail() { g_LocationService.status = kLocationServiceFailed; }

void ResetLocationService() { g_LocationService = LocationServiceState(); }
