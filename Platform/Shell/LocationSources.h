#pragma once
#include <optional>
#include <string>
#include <vector>

#include "Platform/Shell/LocationService.h"

// The location sources this machine has.

// "lat,lon[,alt[,accuracy]]": decimal degrees (latitude -90 to 90, longitude -180 to 180), metres
// (accuracy above 0, 5 when not given); none for any other text.
std::optional<ShellLocationFix> ParseLocationSetting(const std::string& text);

// A position that never changes: its fix arrives on the first pump after each start, timestamped
// then.
class FixedLocationSource : public LocationSource
{
public:
    explicit FixedLocationSource(const ShellLocationFix& fix) : m_Fix(fix) {}
    void StartUpdates(float desiredAccuracy, float distanceFilter) override;
    void StopUpdates() override { m_Pending = false; }
    void Pump() override;

private:
    ShellLocationFix m_Fix;
    bool m_Pending = false;
};

// The desktop positioning service over D-Bus. Everything is asynchronous: a start asks for a client
// and returns; the answer and the fixes arrive through the frame's pump. A machine without a system
// bus fails at once, without waiting for one.
class GeoClueLocationSource : public LocationSource
{
public:
    GeoClueLocationSource();
    ~GeoClueLocationSource() override;
    GeoClueLocationSource(const GeoClueLocationSource&) = delete;
    GeoClueLocationSource& operator=(const GeoClueLocationSource&) = delete;

    void StartUpdates(float desiredAccuracy, float distanceFilter) override;
    void StopUpdates() override;
    void Pump() override;

    // Whether the system bus can be reached at all: the socket DBUS_SYSTEM_BUS_ADDRESS names
    // ("unix:path=..."), any other address taken as reachable, else the standard socket paths.
    static bool SystemBusPresent();

    struct Impl;

private:
    Impl* m_Impl;
};

// What tests drive: it records the starts and stops and reports what it is told to.
class ScriptedLocationSource : public LocationSource
{
public:
    void StartUpdates(float desiredAccuracy, float distanceFilter) override;
    void StopUpdates() override { ++stops; running = false; }

    void DeliverFix(const ShellLocationFix& fix) { GetLocationServiceDelegate().DidUpdateLocations({fix}); }
    void DeliverHeading(const ShellHeading& heading) { GetLocationServiceDelegate().DidUpdateHeading(heading); }
    void Fail(const std::string& description) { GetLocationServiceDelegate().DidFailWithError(description); }

    int starts = 0;
    int stops = 0;
    bool running = false;
    float lastAccuracy = 0.0f;
    float lastDistanceFilter = 0.0f;
};

// QUARN_LOCATION's position; none when it is unset or cannot be used, which is told (once: the player
// reads it while it starts, before any script starts the service).
std::optional<ShellLocationFix> FixedLocationFromEnvironment();

// The platform's source as UsePlatformLocationSource picks it, made on first use: the fixed position
// of QUARN_LOCATION, else the desktop positioning service.
LocationSource& PlatformLocationSource();
