/*
 * Holds one table of callbacks that answer questions about the graphics device; a query whose
 * callback is null answers false, as before any installation.
 */
#include "Runtime/GfxDevice/GfxDeviceQueries.h"

namespace
{
GfxDeviceQueries g_Queries;
}

void SetGfxDeviceQueries(const GfxDeviceQueries* queries)
{
    g_Queries = queries != nullptr ? *queries : GfxDeviceQueries();
}

const GfxDeviceQueries& GetGfxDeviceQueries() { return g_Queries; }

bool QueryHasGfxDevice()
{
    return g_Queries.hasDevice != nullptr && g_Queries.hasDevice();
}

bool QueryGfxSupportsLinearColorSpace()
{
    return g_Queries.supportsLinearColorSpace != nullptr && g_Queries.supportsLinearColorSpace();
}
