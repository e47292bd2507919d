#pragma once
#include "Platform/GIKit/GeoCore.h"

namespace Enlighten
{
class MultithreadCpuUpdateManager;
}

// The commands the GI runtime sends the kit's objects. Each is built on the stack and either queued for
// the kit's update thread or, before that thread runs, executed at once (see Enlighten::EnqueueCommand).
// A command whose target is gone by the time it runs does nothing.

// Binds a system to an environment; a GUID other than the system's current one marks its inputs changed.
void EnqueueSystemEnvironmentGuid(Enlighten::MultithreadCpuUpdateManager& manager, const Geo::GeoGuid& system,
                                  const Geo::GeoGuid& environment);
void EnqueueProbeSetEnvironmentGuid(Enlighten::MultithreadCpuUpdateManager& manager, const Geo::GeoGuid& probeSet,
                                    const Geo::GeoGuid& environment);
void EnqueueCubeMapEnvironmentGuid(Enlighten::MultithreadCpuUpdateManager& manager, const Geo::GeoGuid& cubeMap,
                                   const Geo::GeoGuid& environment);
// Gives a system its albedo and emissive buffers (RGBA8, and RGBM with multiplier 97); the buffers stay
// the caller's and must live until the system is removed or given others.
void EnqueueSystemAlbedoData(Enlighten::MultithreadCpuUpdateManager& manager, const Geo::GeoGuid& system, void* albedo,
                             void* emissive);
// A copy of the system's input lighting, made on the update thread (queued, then flushed): a kit block
// to free with Geo::GeoFree, or null when the kit holds no such system or it has no input lighting yet.
void* CopySystemInputLighting(Enlighten::MultithreadCpuUpdateManager& manager, const Geo::GeoGuid& system);
