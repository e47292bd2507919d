/*
 * Turns calls from the GI runtime into commands for the kit's worker. The setters pair a target
 * GUID with a member function of the kit's base class and one argument, hand the result to the
 * manager's worker and return without flushing. The input-lighting copy differs: it passes the
 * address of a local pointer, flushes the commands and returns whatever was stored there.
 */
#include "Runtime/GI/GICommands.h"

#include "Platform/GIKit/GIKitCommands.h"
#include "Platform/GIKit/GIKitUpdateManager.h"

namespace
{
using SystemGuidCommand = Enlighten::SetParameterCommand<Enlighten::BaseSystem, Geo::GeoGuid>;
using ProbeSetGuidCommand = Enlighten::SetParameterCommand<Enlighten::BaseProbeSet, Geo::GeoGuid>;
using CubeMapGuidCommand = Enlighten::SetParameterCommand<Enlighten::BaseCubeMap, Geo::GeoGuid>;
using SystemAlbedoCommand = Enlighten::SetParameterCommand<Enlighten::BaseSystem, Enlighten::SystemAlbedoData>;
using CopyInputLightingCommand = Enlighten::WorkerFunctionParameterCommand<Enlighten::CopyInputLightingBufferInfo>;

// The build stops here when a change to the kit's types alters the size of a command, and with it
// the room each one takes in the ring.
static_assert(sizeof(SystemGuidCommand) == 56 && sizeof(ProbeSetGuidCommand) == 56 && sizeof(CubeMapGuidCommand) == 56,
              "a GUID setter takes 56 bytes of the ring");
static_assert(sizeof(SystemAlbedoCommand) == 72, "the albedo setter takes 72 bytes of the ring");
static_assert(sizeof(CopyInputLightingCommand) == 48, "the input-lighting copy takes 48 bytes of the ring");

constexpr float kEmissiveRGBMScale = 97.0f;
} // namespace

void EnqueueSystemEnvironmentGuid(Enlighten::MultithreadCpuUpdateManager& manager, const Geo::GeoGuid& system,
                                  const Geo::GeoGuid& environment)
{
    Enlighten::EnqueueCommand(manager.GetWorker(), SystemGuidCommand(system, &Enlighten::BaseSystem::SetEnvironmentGuid, environment));
}

void EnqueueProbeSetEnvironmentGuid(Enlighten::MultithreadCpuUpdateManager& manager, const Geo::GeoGuid& probeSet,
                                    const Geo::GeoGuid& environment)
{
    Enlighten::EnqueueCommand(manager.GetWorker(), ProbeSetGuidCommand(probeSet, &Enlighten::BaseProbeSet::SetEnvironmentGuid, environment));
}

void EnqueueCubeMapEnvironmentGuid(Enlighten::MultithreadCpuUpdateManager& manager, const Geo::GeoGuid& cubeMap,
                                   const Geo::GeoGuid& environment)
{
    Enlighten::EnqueueCommand(manager.GetWorker(), CubeMapGuidCommand(cubeMap, &Enlighten::BaseCubeMap::SetEnvironmentGuid, environment));
}

void EnqueueSystemAlbedoData(Enlighten::MultithreadCpuUpdateManager& manager, const Geo::GeoGuid& system, void* albedo,
                             void* emissive)
{
    // The texels are not put into the command, just the two buffer addresses and the scale, so the
    // cost in the ring is the same for a large system and a small one.
    Enlighten::SystemAlbedoData data;
    data.m_Reserved = 0;
    data.m_AlbedoData = albedo;
    data.m_EmissiveData = emissive;
    data.m_EmissiveScale = kEmissiveRGBMScale;
    Enlighten::EnqueueCommand(manager.GetWorker(), SystemAlbedoCommand(system, &Enlighten::BaseSystem::SetAlbedoData, data));
}

void* CopySystemInputLighting(Enlighten::MultithreadCpuUpdateManager& manager, const Geo::GeoGuid& system)
{
    // The destination lives on this stack: the flush below makes sure the copy has run before it goes.
    void* copy = nullptr;
    Enlighten::CopyInputLightingBufferInfo info;
    info.m_SystemId = system;
    // The worker is given the address of the pointer and stores the new block through it. If the
    // command finds nothing to copy, the null set above is what the caller gets.
    info.m_Destination = &copy;
    Enlighten::EnqueueCommand(manager.GetWorker(),
                              CopyInputLightingCommand(&Enlighten::MultithreadCpuWorker::CopyInputLightingBuffer, info));
    manager.FlushCommands();
    return copy;
}
