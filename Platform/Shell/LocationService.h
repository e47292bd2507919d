#pragma once

// The shell's location service: it keeps the service status and the requested accuracy and distance
// filter, and hands every fix to the engine's location record (SetLocationData, PlatformQueries.h).
// This machine has no positioning source yet: the service starts and waits, and fixes arrive only
// through LocationServiceDidUpdate (a test, or a future positioning backend). Main thread.

enum LocationServiceStatusCode
{
    kLocationServiceStopped = 0,
    kLocationServiceInitializing = 1,
    kLocationServiceRunning = 2,
    kLocationServiceFailed = 3,
};

void SetLocationDesiredAccuracy(float metres);
void SetLocationDistanceFilter(float metres);
// Nothing while running; otherwise asks for the updates and the status becomes initialising.
void StartLocationService();
// Only while running: stops the updates and the status becomes stopped.
void StopLocationService();
int LocationServiceStatus();
float GetLocationDesiredAccuracy();
float GetLocationDistanceFilter();
// Whether updates were asked for and not stopped since.
bool AreLocationUpdatesRunning();

// What the positioning source reports: a fix (stored, status running) or a failure (status failed).
void LocationServiceDidUpdate(double timestamp, float latitude, float longitude, float altitude, float horizontalAccuracy,
                              float verticalAccuracy);
void LocationServiceDidFail();
// Back to the state at start-up.
void ResetLocationService();
