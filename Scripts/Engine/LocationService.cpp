/*
 * Gives scripts control of the device's location updates and a copy of the latest fix. Start, Stop
 * and the two getters each call a native function through a file-wide slot. Status numbers are
 * cast to the script enum, and native records pass through LocationInfo::FromNative. The object
 * itself keeps no location state.
 */
#include "Scripts/Engine/LocationService.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/Bindings/InputBindings.h"
#include "Scripts/Engine/Internal/WrapperSlot.h"

namespace QuarnEngine
{
namespace
{
// The calls made through these slots pass no object pointer, so it makes no difference which
// LocationService instance a script calls.
struct LocationServiceWrapperSlots
{
    detail::WrapperSlot<input_bindings::LocationGetStatus> getStatus{"QuarnEngine.LocationService::get_status()"};
    detail::WrapperSlot<input_bindings::LocationGetLastData> getLastData{"QuarnEngine.LocationService::get_lastData()"};
    detail::WrapperSlot<input_bindings::LocationStart> start{"QuarnEngine.LocationService::Start(System.Single,System.Single)"};
    detail::WrapperSlot<input_bindings::LocationStop> stop{"QuarnEngine.LocationService::Stop()"};
};
LocationServiceWrapperSlots g_LocationServiceSlots;
} // namespace

// Copies field by field, so the result is a snapshot that later native updates do not alter. A
// field added to LocationInfo must be copied here too, or it keeps its default of 0.
LocationInfo LocationInfo::FromNative(const LocationRecord& record)
{
    LocationInfo info;
    info.m_Timestamp = record.timestamp;
    info.m_Latitude = record.latitude;
    info.m_Longitude = record.longitude;
    info.m_Altitude = record.altitude;
    info.m_HorizontalAccuracy = record.horizontalAccuracy;
    info.m_VerticalAccuracy = record.verticalAccuracy;
    return info;
}

LocationServiceStatus LocationService::get_status()
{
    // The cast relies on the native numbering matching the enum, so 2 becomes Running. It does no
    // range check: a number without an enumerator would pass through unchanged.
    return static_cast<LocationServiceStatus>(g_LocationServiceSlots.getStatus()());
}

LocationInfo LocationService::get_lastData()
{
    return LocationInfo::FromNative(g_LocationServiceSlots.getLastData()());
}

void LocationService::Start(float desiredAccuracyInMeters, float updateDistanceInMeters)
{
    // Both arguments are floats, so swapping them would still compile; accuracy comes first, then
    // distance.
    g_LocationServiceSlots.start()(desiredAccuracyInMeters, updateDistanceInMeters);
}

void LocationService::Stop()
{
    g_LocationServiceSlots.stop()();
}
} // namespace QuarnEngine

SCRIPT_REGISTER_CLASS(QuarnEngine::LocationServiceStatus, "QuarnEngine.dll", "QuarnEngine", "LocationServiceStatus")
{
    using QuarnEngine::LocationServiceStatus;
    c.Item("Stopped", LocationServiceStatus::Stopped).Item("Initializing", LocationServiceStatus::Initializing);
    c.Item("Running", LocationServiceStatus::Running).Item("Failed", LocationServiceStatus::Failed);
}

SCRIPT_REGISTER_CLASS(QuarnEngine::LocationInfo, "QuarnEngine.dll", "QuarnEngine", "LocationInfo")
{
    using QuarnEngine::LocationInfo;
    // The fields are registered as private under their own names, and scripts read them through
    // the properties below. The timestamp is registered as a field only.
    c.Field("m_Timestamp", &LocationInfo::m_Timestamp, scripting::kFieldPrivate);
    c.Field("m_Latitude", &LocationInfo::m_Latitude, scripting::kFieldPrivate);
    c.Field("m_Longitude", &LocationInfo::m_Longitude, scripting::kFieldPrivate);
    c.Field("m_Altitude", &LocationInfo::m_Altitude, scripting::kFieldPrivate);
    c.Field("m_HorizontalAccuracy", &LocationInfo::m_HorizontalAccuracy, scripting::kFieldPrivate);
    c.Field("m_VerticalAccuracy", &LocationInfo::m_VerticalAccuracy, scripting::kFieldPrivate);
    c.Property<&LocationInfo::get_latitude>("latitude");
    c.Property<&LocationInfo::get_longitude>("longitude");
    c.Property<&LocationInfo::get_altitude>("altitude");
    c.Property<&LocationInfo::get_horizontalAccuracy>("horizontalAccuracy");
    c.Property<&LocationInfo::get_verticalAccuracy>("verticalAccuracy");
}

SCRIPT_REGISTER_CLASS(QuarnEngine::LocationService, "QuarnEngine.dll", "QuarnEngine", "LocationService")
{
    using QuarnEngine::LocationService;
    c.Property<&LocationService::get_status>("status");
    c.Property<&LocationService::get_lastData>("lastData");
    c.Method<&LocationService::Start>("Start");
    c.Method<&LocationService::Stop>("Stop");
}
