/*
 * Creates the graphics device and keeps the process-wide pointers to it. InitializeGfxDevice turns
 * the selected rendering interface into a renderer kind, and CreateGfxDevice then either calls the
 * creator registered for that kind's family or builds a client with a worker, so the selection and
 * the registration must come first. The current and the render-thread device sit in separate
 * slots, and the executing accessors prefer the second. Installing or removing a device in either
 * slot moves the generation count on.
 */
#include "Runtime/GfxDevice/GfxDeviceSetup.h"

#include <atomic>

#include "Platform/Shell/PlatformInfo.h"
#include "Runtime/Core/EngineHookTable.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/NativePluginTable.h"
#include "Runtime/Files/CommandLine.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGeneration.h"
#include "Runtime/GfxDevice/GfxDeviceQueries.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceWorker.h"
#include "Runtime/Threads/Thread.h"

namespace
{
// Kinds that a recording client can front, as a bit mask indexed by the renderer kind; none of the
// kinds the shell selects is in it.
constexpr uint32_t kClientCapableRenderers = 0x47047;
// 1 would force a threaded client, 2 forbid it; start-up always sets 0.
int g_ForcedThreadingMode = 0;
// Written only on the client path of CreateGfxDevice, so creating an API device directly leaves it
// unchanged.
int g_ThreadingMode = 0;
int g_SelectedRenderingApi = 0;
GfxDevice* g_CurrentDevice = nullptr;
GfxDevice* g_RenderThreadDevice = nullptr;
std::atomic<bool> g_HasRenderThread{false};
// Meaningful only while g_HasRenderThread is true.
std::atomic<ThreadID> g_RenderThread{};
ApiGfxDeviceCreator g_ApiCreators[kGfxApiFamilyCount] = {};
// Starts at 1 so that a cache that never filled (generation 0) is behind from the outset.
std::atomic<uint32_t> g_DeviceGeneration{1};

// Relaxed order is enough for a bare count, but it means that seeing a new count does not by
// itself make other writes visible.
void AdvanceDeviceGeneration() { g_DeviceGeneration.fetch_add(1, std::memory_order_relaxed); }

// The range test comes first because shifting a 32-bit value by a negative amount or by 32 and
// more is undefined. For kind 16 the shifted mask is 4, whose lowest bit is 0, so the answer is
// false; for kind 6 that bit is 1.
bool IsClientCapable(int renderer)
{
    return renderer >= 0 && renderer < 32 && ((kClientCapableRenderers >> renderer) & 1u) != 0;
}

PluginEventDevice* ExecutingDeviceForPlugins() { return GetExecutingGfxDevicePtr(); }

// The device's answers to the settings layer. Rendering in linear colour space is a capability of the
// Metal device only; the OpenGL ES device renders in gamma space.
bool SetupQueryHasDevice() { return HasGfxDevice(); }
bool SetupQuerySupportsLinearColorSpace()
{
    const GfxDevice* device = GetGfxDevicePtr();
    return device != nullptr && device->GetRenderer() == kGfxRendererMetal;
}
} // namespace

void InstallGfxDeviceQueries()
{
    GfxDeviceQueries queries;
    queries.hasDevice = &SetupQueryHasDevice;
    queries.supportsLinearColorSpace = &SetupQuerySupportsLinearColorSpace;
    SetGfxDeviceQueries(&queries);
}

void SetSelectedRenderingApi(int api) { g_SelectedRenderingApi = api; }
int QuarnSelectedRenderingAPI() { return g_SelectedRenderingApi; }

GfxDeviceRenderer RendererForRenderingApi(int api)
{
    switch (api)
    {
        case kShellRenderingApiGLES2: return kGfxRendererOpenGLES20;
        case kShellRenderingApiGLES3: return kGfxRendererOpenGLES3x;
        case kShellRenderingApiMetal: return kGfxRendererMetal;
        default: return kGfxRendererNone;
    }
}

// A second registration for a family replaces the first, and a family out of range is ignored.
void RegisterApiGfxDeviceCreator(GfxApiFamily family, ApiGfxDeviceCreator creator)
{
    if (family >= 0 && family < kGfxApiFamilyCount)
        g_ApiCreators[family] = creator;
}

bool ShouldUseThreadedGfxDevice()
{
    // A forced mode of 1 wins before the processor count or the command line is looked at.
    if (g_ForcedThreadingMode == 1)
        return true;
    return ProcessorCount() > 1 && !HasCommandLineFlag("batchmode") && !HasCommandLineFlag("automated") &&
           g_ForcedThreadingMode != 2;
}

bool InitializeGfxDevice()
{
    GetEngineHookTable()->beforeGfxDeviceCreated.Invoke();
    InstallGfxDeviceQueries();
    g_ForcedThreadingMode = 0;
    const bool threaded = ShouldUseThreadedGfxDevice();
    const GfxDeviceRenderer renderer = RendererForRenderingApi(QuarnSelectedRenderingAPI());
    uint32_t flags = threaded ? kGfxCreateThreaded : 0u;
    // The forced mode was set to 0 above, so this holds for every renderer and start-up takes the
    // direct path: flags are 5 when threaded and 4 otherwise.
    if (!(IsClientCapable(renderer) && g_ForcedThreadingMode != 0))
        flags |= kGfxCreateApiDevice;
    GfxDevice* device = CreateGfxDevice(renderer, flags);
    // This and the steps after it also run when creation failed; the null device then shows only
    // in the return value.
    SetGfxDevice(device);
    GetGraphicsCaps().UpdateDeferredSupport();
    CreateTextureIdMap();
    return device != nullptr;
}

GfxDevice* CreateGfxDevice(GfxDeviceRenderer renderer, uint32_t flags)
{
    // This bit is tested first, so the client bits have no effect when it is set.
    if (flags & kGfxCreateApiDevice)
        return CreateApiGfxDevice(renderer, (flags & kGfxCreatePassThrough) != 0);
    const bool threaded = (flags & kGfxCreateThreaded) != 0;
    LogPrintf("GfxDevice: creating device client; threaded=%i\n", threaded ? 1 : 0);
    g_ThreadingMode = threaded ? 1 : 2;
    const bool withoutApiDevice = (flags & kGfxCreateClientOnly) != 0;
    // A worker without a thread of its own reads no ring: a client writing into one would wait for
    // its first answer forever. Such a client calls its device directly.
    const bool workerThread = threaded && (flags & kGfxCreateWorkerOnCallingThread) == 0;
    auto* client = new GfxDeviceClient(workerThread, withoutApiDevice);
    if (withoutApiDevice)
    {
        client->AttachRealDevice(nullptr);
        return client;
    }
    GfxThreadableDevice* device = client->GetWorker()->Startup(renderer, workerThread, (flags & kGfxCreatePassThrough) != 0);
    // On failure the mode goes back to 0 and the client is deleted, so the caller gets null and
    // has nothing to release.
    if (device == nullptr)
    {
        g_ThreadingMode = 0;
        delete client;
        return nullptr;
    }
    client->AttachRealDevice(device);
    return client;
}

GfxThreadableDevice* CreateApiGfxDevice(GfxDeviceRenderer renderer, bool)
{
    switch (renderer)
    {
        case kGfxRendererOpenGLES20:
        case kGfxRendererOpenGLES3x:
        case kGfxRendererOpenGLCore:
            return g_ApiCreators[kGfxApiFamilyGLES] != nullptr ? g_ApiCreators[kGfxApiFamilyGLES](5) : nullptr;
        case kGfxRendererMetal:
            return g_ApiCreators[kGfxApiFamilyMetal] != nullptr ? g_ApiCreators[kGfxApiFamilyMetal](0) : nullptr;
        default:
            return nullptr;
    }
}

GfxDeviceWorker* CreateGfxDeviceWorker(int maxDisplayListDepth, StreamRingBuffer* stream)
{
    return new GfxDeviceWorker(maxDisplayListDepth, stream);
}

int GetGfxThreadingMode() { return g_ThreadingMode; }

bool HasGfxDevice() { return g_CurrentDevice != nullptr; }
GfxDevice& GetGfxDevice() { return *g_CurrentDevice; }
GfxDevice* GetGfxDevicePtr() { return g_CurrentDevice; }

// The device that was current before is not deleted here, so whoever replaces it still has to
// dispose of it.
void SetGfxDevice(GfxDevice* device)
{
    g_CurrentDevice = device;
    AdvanceDeviceGeneration();
    // Plugins get a function and not the device itself, so a render-thread device attached later
    // is picked up without another call here.
    SetPluginEventDeviceAccessor(device != nullptr ? &ExecutingDeviceForPlugins : nullptr);
}

GfxDevice* GetExecutingGfxDevicePtr() { return g_RenderThreadDevice != nullptr ? g_RenderThreadDevice : g_CurrentDevice; }
GfxDevice& GetExecutingGfxDevice() { return *GetExecutingGfxDevicePtr(); }

uint32_t GetGfxDeviceGeneration() { return g_DeviceGeneration.load(std::memory_order_relaxed); }

// Has to run on the thread that will execute the commands, because the calling thread is the one
// marked.
void AttachRenderThreadDevice(GfxDevice* device)
{
    g_RenderThreadDevice = device;
    AdvanceDeviceGeneration();
    MarkRenderThread();
}

void MarkRenderThread()
{
    // The id is stored before the flag, and IsRenderThread reads the flag first, so it never
    // compares against an id that was not set.
    g_RenderThread.store(CurrentThreadID());
    g_HasRenderThread.store(true);
}

bool IsRenderThread() { return g_HasRenderThread.load() && pthread_equal(g_RenderThread.load(), CurrentThreadID()) != 0; }

void DestroyRenderThreadDevice()
{
    if (g_RenderThreadDevice == nullptr)
        return;
    // The attached device is owned by this slot and ends here. Once the slot is null the executing
    // accessors fall back to the current device.
    delete g_RenderThreadDevice;
    g_RenderThreadDevice = nullptr;
    AdvanceDeviceGeneration();
    // The worker has ended: no thread is the render thread any more.
    g_HasRenderThread.store(false);
}
