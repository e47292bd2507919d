// The desktop positioning service as a location source. The client is asked for asynchronously on a
// main context of the source's own, which only the frame's pump iterates, so nothing here waits on
// the bus and every answer arrives on the main thread.
#include <gio/gio.h>
#include <geoclue.h>

#include <string>

#include "Platform/Shell/LocationSources.h"

struct GeoClueLocationSource::Impl
{
    GMainContext* context = nullptr;
    GCancellable* cancellable = nullptr;
    GClueSimple* simple = nullptr;
    gulong locationHandler = 0;
    // Raised by every start and stop, so that an answer to an older request is dropped.
    unsigned request = 0;
    bool active = false;
};

namespace
{
struct GeoClueRequest
{
    GeoClueLocationSource::Impl* impl;
    unsigned request;
};

GClueAccuracyLevel GeoClueAccuracyFor(float metres)
{
    if (metres <= 20.0f)
        return GCLUE_ACCURACY_LEVEL_EXACT;
    if (metres <= 300.0f)
        return GCLUE_ACCURACY_LEVEL_STREET;
    if (metres <= 3000.0f)
        return GCLUE_ACCURACY_LEVEL_NEIGHBORHOOD;
    return GCLUE_ACCURACY_LEVEL_CITY;
}

void GeoClueReportLocation(GClueSimple* simple)
{
    GClueLocation* location = gclue_simple_get_location(simple);
    if (location == nullptr)
        return;
    ShellLocationFix fix;
    fix.latitude = gclue_location_get_latitude(location);
    fix.longitude = gclue_location_get_longitude(location);
    const double altitude = gclue_location_get_altitude(location);
    // The service gives -DBL_MAX for an unknown altitude.
    fix.altitude = altitude > -1.0e300 ? altitude : 0.0;
    fix.horizontalAccuracy = gclue_location_get_accuracy(location);
    fix.verticalAccuracy = -1.0;
    if (GVariant* timestamp = gclue_location_get_timestamp(location))
    {
        guint64 seconds = 0, microseconds = 0;
        g_variant_get(timestamp, "(tt)", &seconds, &microseconds);
        fix.timestamp = static_cast<double>(seconds) + static_cast<double>(microseconds) / 1.0e6;
    }
    GetLocationServiceDelegate().DidUpdateLocations({fix});
}

void GeoClueLocationChanged(GObject* simple, GParamSpec*, gpointer) { GeoClueReportLocation(GCLUE_SIMPLE(simple)); }

void GeoClueClientReady(GObject*, GAsyncResult* result, gpointer data)
{
    GeoClueRequest* request = static_cast<GeoClueRequest*>(data);
    GeoClueLocationSource::Impl* impl = request->impl;
    const bool current = request->request == impl->request && impl->active;
    delete request;
    GError* error = nullptr;
    GClueSimple* simple = gclue_simple_new_with_thresholds_finish(result, &error);
    if (!current)
    {
        if (simple != nullptr)
            g_object_unref(simple);
        if (error != nullptr)
            g_error_free(error);
        return;
    }
    if (simple == nullptr)
    {
        const std::string description = error != nullptr && error->message != nullptr ? error->message : "the positioning service did not answer";
        if (error != nullptr)
            g_error_free(error);
        impl->active = false;
        GetLocationServiceDelegate().DidFailWithError(description);
        return;
    }
    impl->simple = simple;
    impl->locationHandler = g_signal_connect(simple, "notify::location", G_CALLBACK(GeoClueLocationChanged), nullptr);
    GeoClueReportLocation(simple);
}

void GeoClueRelease(GeoClueLocationSource::Impl& impl)
{
    ++impl.request;
    impl.active = false;
    if (impl.cancellable != nullptr)
    {
        g_cancellable_cancel(impl.cancellable);
        g_object_unref(impl.cancellable);
        impl.cancellable = nullptr;
    }
    if (impl.simple != nullptr)
    {
        if (impl.locationHandler != 0)
            g_signal_handler_disconnect(impl.simple, impl.locationHandler);
        impl.locationHandler = 0;
        g_object_unref(impl.simple);
        impl.simple = nullptr;
    }
}
} // namespace

GeoClueLocationSource::GeoClueLocationSource() : m_Impl(new Impl) {}

GeoClueLocationSource::~GeoClueLocationSource()
{
    GeoClueRelease(*m_Impl);
    if (m_Impl->context != nullptr)
    {
        // Lets the cancelled request finish so that nothing refers to the context any more.
        while (g_main_context_iteration(m_Impl->context, FALSE))
        {
        }
        g_main_context_unref(m_Impl->context);
    }
    delete m_Impl;
}

void GeoClueLocationSource::StartUpdates(float desiredAccuracy, float distanceFilter)
{
    // A start while a client is asked for or running asks again with the new values.
    GeoClueRelease(*m_Impl);
    if (!SystemBusPresent())
    {
        GetLocationServiceDelegate().DidFailWithError("this machine has no system bus, so no positioning service");
        return;
    }
    if (m_Impl->context == nullptr)
        m_Impl->context = g_main_context_new();
    m_Impl->active = true;
    m_Impl->cancellable = g_cancellable_new();
    g_main_context_push_thread_default(m_Impl->context);
    const guint distance = distanceFilter > 0.0f ? static_cast<guint>(distanceFilter) : 0u;
    gclue_simple_new_with_thresholds("quarn", GeoClueAccuracyFor(desiredAccuracy), 0, distance, m_Impl->cancellable, &GeoClueClientReady,
                                     new GeoClueRequest{m_Impl, m_Impl->request});
    g_main_context_pop_thread_default(m_Impl->context);
}

void GeoClueLocationSource::StopUpdates() { GeoClueRelease(*m_Impl); }

void GeoClueLocationSource::Pump()
{
    if (m_Impl->context == nullptr)
        return;
    g_main_context_push_thread_default(m_Impl->context);
    // What is ready now, and no more: a bounded number of dispatches, never a wait.
    for (int i = 0; i < 64 && g_main_context_iteration(m_Impl->context, FALSE); ++i)
    {
    }
    g_main_context_pop_thread_default(m_Impl->context);
}
