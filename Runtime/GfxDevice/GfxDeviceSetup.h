#pragma once
#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class GfxDevice;
class GfxThreadableDevice;
class GfxDeviceWorker;
class StreamRingBuffer;

// Creation of the graphics device and the accessors through which the engine reaches it.
//
// The current device is written once by InitializeGfxDevice, before any other thread uses
// graphics, and read without locks afterwards. The render-thread device is set before a render
// thread starts and cleared when it ends.

// Bits of CreateGfxDevice's flags.
enum GfxCreateDeviceFlags : uint32_t
{
    kGfxCreateThreaded = 1,          // a client sends its commands to a worker on a render thread
    kGfxCreatePassThrough = 2,       // handed to the API device's creation; no device reads it
    kGfxCreateApiDevice = 4,         // create the API device directly, without a client
    kGfxCreateClientOnly = 8,        // a client without any API device
    kGfxCreateWorkerOnCallingThread = 16, // with kGfxCreateThreaded: the worker gets no thread of its own
};

// The rendering interface the shell chose before graphics start: 2 OpenGL ES 2, 3 OpenGL ES 3,
// 4 Metal; anything else means none.
enum ShellRenderingApi : int32_t
{
    kShellRenderingApiGLES2 = 2,
    kShellRenderingApiGLES3 = 3,
    kShellRenderingApiMetal = 4,
};
void SetSelectedRenderingApi(int api);
// The shell's answer to which rendering interface it chose.
int QuarnSelectedRenderingAPI();

// The renderer kind for a shell rendering interface: 2 -> 8, 3 -> 11, 4 -> 16, else 4 (none).
GfxDeviceRenderer RendererForRenderingApi(int api);

// API device back ends register how they are made. kinds 8, 11 and 17 all use the OpenGL ES
// creator with the argument 5 (the device picks its API level itself); kind 16 the Metal creator.
enum GfxApiFamily
{
    kGfxApiFamilyGLES = 0,
    kGfxApiFamilyMetal = 1,
    kGfxApiFamilyCount
};
using ApiGfxDeviceCreator = GfxThreadableDevice* (*)(int creationArgument);
void RegisterApiGfxDeviceCreator(GfxApiFamily family, ApiGfxDeviceCreator creator);

// Start-up entry, called by the shell's graphics start: installs the device's answers to the settings
// layer (InstallGfxDeviceQueries), creates the device for the selected rendering interface, installs
// it, and creates the texture-id map. True when a device exists.
bool InitializeGfxDevice();
void InstallGfxDeviceQueries();

// Whether a client would run with its own render thread: never on one processor or with
// "-batchmode" or "-automated" on the command line.
bool ShouldUseThreadedGfxDevice();

GfxDevice* CreateGfxDevice(GfxDeviceRenderer renderer, uint32_t flags);
// Null for renderer kinds no back end serves or when the back end is not registered.
GfxThreadableDevice* CreateApiGfxDevice(GfxDeviceRenderer renderer, bool passThroughFlag);

// The render-thread worker of a client, replaying the command stream (display lists nest up to the
// depth given); the client owns it.
GfxDeviceWorker* CreateGfxDeviceWorker(int maxDisplayListDepth, StreamRingBuffer* stream);

// 1 threaded client, 2 unthreaded client, 0 after a failed client set-up or before any.
int GetGfxThreadingMode();

bool HasGfxDevice();
// The device that issues rendering work: the API device, or the recording client when one exists.
// The reference form is only for code that runs after graphics start; code that may run before it
// (settings, plugin events, the shell's pause handling) asks HasGfxDevice or uses the pointer form,
// which is null until then.
GfxDevice& GetGfxDevice();
GfxDevice* GetGfxDevicePtr();
// Installs the current device (null uninstalls; only start-up and tests call it). The plugin
// table is pointed at the executing device at the same time.
void SetGfxDevice(GfxDevice* device);
// The device that really executes: the render-thread device when one is set, else the current one.
GfxDevice& GetExecutingGfxDevice();
GfxDevice* GetExecutingGfxDevicePtr();

void AttachRenderThreadDevice(GfxDevice* device);
void MarkRenderThread();
bool IsRenderThread();
// Destroys and clears the render-thread device, if one is set, and forgets the render thread.
void DestroyRenderThreadDevice();
