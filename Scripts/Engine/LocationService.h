#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/ScriptObject.h"

struct LocationRecord;

namespace QuarnEngine
{
enum class LocationServiceStatus : int32_t
{
    Stopped = 0,
    Initializing = 1, // waiting for the first fix
    Running = 2,      // a fix has arrived
    Failed = 3,
};

// One location fix.
struct LocationInfo
{
    double m_Timestamp = 0.0; // seconds since 1970-01-01; no getter
    float m_Latitude = 0.0f;  // degrees
    float m_Longitude = 0.0f;
    float m_Altitude = 0.0f; // metres
    float m_HorizontalAccuracy = 0.0f;
    float m_VerticalAccuracy = 0.0f;

    float get_latitude() const { return m_Latitude; }
    float get_longitude() const { return m_Longitude; }
    float get_altitude() const { return m_Altitude; }
    float get_horizontalAccuracy() const { return m_HorizontalAccuracy; }
    float get_verticalAccuracy() const { return m_VerticalAccuracy; }

    static LocationInfo FromNative(const LocationRecord& record);
};

// The device's location updates; Input::get_location() hands out the one object.
class LocationService : public scripting::ScriptObject
{
public:
    LocationServiceStatus get_status();
    // Logs a message when the status is not Running and returns the last stored fix all the same.
    LocationInfo get_lastData();
    // Accuracy and update distance in metres.
    void Start(float desiredAccuracyInMeters, float updateDistanceInMeters);
    void Stop();
};
} // namespace QuarnEngine
