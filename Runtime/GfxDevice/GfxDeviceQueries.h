#pragma once

// What the settings below the graphics device layer ask of it. The graphics device layer installs its
// answers when it starts (InitializeGfxDevice); without them there is no device and no linear
// colour-space support.
struct GfxDeviceQueries
{
    bool (*hasDevice)() = nullptr;
    // The device's capability flag: it can render in linear colour space.
    bool (*supportsLinearColorSpace)() = nullptr;
};

// Installs (or, with null, removes) the answers; they are copied.
void SetGfxDeviceQueries(const GfxDeviceQueries* queries);
// The installed answers; members are null while none are installed.
const GfxDeviceQueries& GetGfxDeviceQueries();
bool QueryHasGfxDevice();
bool QueryGfxSupportsLinearColorSpace();
