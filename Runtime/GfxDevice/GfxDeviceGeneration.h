#pragma once
#include <cstdint>

// A count that moves on every time the current or the render-thread device is installed, replaced or
// removed (SetGfxDevice, AttachRenderThreadDevice, DestroyRenderThreadDevice). What a device makes for
// its callers (its vertex declarations, for one) lives no longer than that device, and a device that
// is gone may be followed by another at the same address; a cache that keeps such objects across calls
// notes the count when it fills and drops them once the count has moved on.
uint32_t GetGfxDeviceGeneration();
