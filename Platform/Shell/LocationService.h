#pragma once
#include <string>
#include <vector>

// The shell's location service: it keeps the service status and the requested accuracy and distance
// filter, starts and stops a location source, and hands every fix the source reports to the engine's
// location record (SetLocationData, PlatformQueries.h) and every heading to the heading record. The
// source is the one installed with SetLocationSource; the application installs the platform's
// (UsePlatformLocationSource) when it launches. Without a source the service keeps its status and
// waits for what LocationServiceDidUpdate delivers. Main thread.

enum LocationServiceStatusCode
{
    kLocationServiceStopped = 0,
    kLocationServiceInitializing = 1,
    kLocationServiceRunning = 2,
    kLocationServiceFailed = 3,
};

// One fix: seconds since 1970, degrees, metres.
struct ShellLocationFix
{
    double timestamp = 0.0;
    double latitude = 0.0;
    double longitude = 0.0;
    double altitude = 0.0;
    double horizontalAccuracy = 0.0;
    double verticalAccuracy = 0.0;
};

// One compass reading as the device's sensor gives it: headings in degrees from north, the raw
// magnetic vector in the device's frame (microtesla), seconds since 1970.
struct ShellHeading
{
    double magneticHeading = 0.0;
    double trueHeading = 0.0;
    double x = 0.0, y = 0.0, z = 0.0;
    double timestamp = 0.0;
};

// What a location source tells the service. A plain object: every source reports to the one the
// service owns (GetLocationServiceDelegate).
class LocationServiceDelegate
{
public:
    // The status becomes running and the last fix of the list is stored; an empty list stores nothing.
    void DidUpdateLocations(const std::vector<ShellLocationFix>& fixes);
    // The heading status becomes running and the heading is stored turned by the content orientation:
    // both headings as fmod(heading + 360 + offset, 360) with offset -180 in orientation 2, -270 in 3,
    // -90 in 4 and 0 otherwise; the vector's x and y aligned as the motion sensors align theirs.
    void DidUpdateHeading(const ShellHeading& heading);
    // The platform's calibration overlay is never shown.
    bool ShouldDisplayHeadingCalibration() const { return false; }
    // Both statuses become failed.
    void DidFailWithError(const std::string& description);
};
LocationServiceDelegate& GetLocationServiceDelegate();

// Where fixes come from. Start may be called again while running (with new values); a source reports
// through the delegate, from inside Start or Pump or later, on the main thread.
class LocationSource
{
public:
    virtual ~LocationSource() = default;
    virtual void StartUpdates(float desiredAccuracy, float distanceFilter) = 0;
    // Nothing more is reported after this.
    virtual void StopUpdates() = 0;
    // Once per frame: delivers what arrived since.
    virtual void Pump() {}
};

// Not owned; null leaves the service without a source.
void SetLocationSource(LocationSource* source);
LocationSource* GetLocationSource();
// The platform's source, chosen when a script first starts the service: a fixed position from
// QUARN_LOCATION ("lat,lon[,alt[,accuracy]]") when it is set and usable, else the desktop positioning
// service over D-Bus (a machine without one fails at once).
void UsePlatformLocationSource();
// The frame's step: the source's Pump.
void PumpLocationService();

void SetLocationDesiredAccuracy(float metres);
void SetLocationDistanceFilter(float metres);
// Nothing while running; otherwise the status becomes initialising and the source starts (again).
void StartLocationService();
// Only while running: stops the source's updates and the status becomes stopped. In any other status
// nothing happens: updates started and still waiting for their first fix keep running, and that fix
// sets the service running.
void StopLocationService();
int LocationServiceStatus();
int LocationHeadingStatus();
float GetLocationDesiredAccuracy();
float GetLocationDistanceFilter();
// Whether updates were asked for and not stopped since.
bool AreLocationUpdatesRunning();

// The content orientation headings are turned by (1 to 4); the engine installs its query when it
// starts. Without one, orientation 1.
void SetLocationContentOrientationQuery(int (*query)());

// A fix or a failure as a source reports it, through the delegate.
void LocationServiceDidUpdate(double timestamp, float latitude, float longitude, float altitude, float horizontalAccuracy,
                              float verticalAccuracy);
void LocationServiceDidFail();
// Back to the state at start-up; the source is kept.
void ResetLocationService();
