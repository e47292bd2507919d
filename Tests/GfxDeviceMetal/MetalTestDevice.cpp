/*
 * Runs the Metal device code against a recorder, so that tests can read back which Metal calls it
 * issued. The shell callbacks capture nothing and reach the fixture and the recorder through the
 * globals below, so only one fixture may be alive at a time. Construction installs the shell, then
 * makes the device, then the display surfaces; destruction takes the device down first. The
 * remaining helpers supply the programs, vertex layout and targets that a draw needs.
 */
#include "Tests/GfxDeviceMetal/MetalTestDevice.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TextureIdMap.h"

namespace
{
MetalTestDevice* g_MetalTestDevice = nullptr;
// Extra owners of the recorder and its queue, for the callbacks that must hand back a shared_ptr;
// the destructor drops both.
std::shared_ptr<MetalDevice> g_ShellDevice;
std::shared_ptr<MetalCommandQueue> g_ShellQueue;

void TestScreenSize(int* width, int* height)
{
    *width = 64;
    *height = 32;
}
std::shared_ptr<MetalDevice> TestShellDevice() { return g_ShellDevice; }
std::shared_ptr<MetalCommandQueue> TestShellQueue() { return g_ShellQueue; }
} // namespace

MetalTestDevice::MetalTestDevice(int)
{
    g_MetalTestDevice = this;
    // Cleared before anything is made, so the log a test reads starts with this fixture's own
    // set-up, such as the creation of the display's textures.
    ClearMetalCallLog();
    ResetMetalState();
    CreateTextureIdMap();
    GetGraphicsCaps().Reset();
    m_Recorder = std::make_shared<MetalDevice>("Recorded GPU");
    m_Queue = m_Recorder->newCommandQueue();
    g_ShellDevice = m_Recorder;
    g_ShellQueue = m_Queue;

    MetalShellInterface shell;
    shell.getScreenSize = &TestScreenSize;
    shell.getMetalDevice = &TestShellDevice;
    shell.getMainDisplayCommandQueue = &TestShellQueue;
    shell.startFrameRendering = [] {
        if (g_MetalTestDevice != nullptr)
            ++g_MetalTestDevice->m_FrameStarts;
    };
    shell.getMainDisplaySurfaces = [](RenderSurfaceMetal** color, RenderSurfaceMetal** depth) {
        *color = g_MetalTestDevice != nullptr ? g_MetalTestDevice->m_DisplayColor : nullptr;
        *depth = g_MetalTestDevice != nullptr ? g_MetalTestDevice->m_DisplayDepth : nullptr;
    };
    shell.callbackPresent = [](const void* stats) {
        if (g_MetalTestDevice == nullptr)
            return;
        ++g_MetalTestDevice->m_Presents;
        // Copied by value, so lastStats() does not depend on how long the presenter's memory
        // lives.
        g_MetalTestDevice->m_LastStats = *static_cast<const QuarnMetalFrameStats*>(stats);
    };
    SetMetalShellInterface(&shell);

    // The call takes no arguments, so the recorder reaches the device by way of the shell
    // installed just above.
    m_Device = static_cast<GfxDeviceMetal*>(CreateGfxDeviceMetal());
    EXPECT_NE(m_Device, nullptr);
    SetGfxDevice(m_Device);

    MetalSurfaceDescription description;
    // The size is a second literal: it has to stay equal to what TestScreenSize reports.
    description.width = 64;
    description.height = 32;
    m_DisplayColor = CreateMetalColorSurface(0, TextureID(), 2, 0, description);
    m_DisplayDepth = CreateMetalDepthSurface(2, TextureID(), 2, 0, description);
    m_DisplayColor->backBuffer = 1;
    m_DisplayDepth->backBuffer = 1;
}

MetalTestDevice::~MetalTestDevice()
{
    // Uninstalled before the delete, so that the current device is not left pointing at a
    // destroyed object.
    SetGfxDevice(nullptr);
    delete m_Device;
    FreeMetalSurfaceRecord(m_DisplayColor);
    FreeMetalSurfaceRecord(m_DisplayDepth);
    SetMetalShellInterface(nullptr);
    g_ShellDevice = nullptr;
    g_ShellQueue = nullptr;
    ResetMetalState();
    DestroyTextureIdMap();
    GetGraphicsCaps().Reset();
    g_MetalTestDevice = nullptr;
    ClearMetalCallLog();
}

void MetalTestDevice::StartShellFrame() { MetalStartFrame(*m_DisplayColor, *m_DisplayDepth); }

// Borrowed from the global state, so the pointer is good only while that encoder stays alive.
MetalRenderCommandEncoder* MetalTestDevice::encoder() { return GetMetalState().renderEncoder.get(); }

size_t MetalTestDevice::Count(const char* selector) { return FindMetalCalls(selector).size(); }

MetalTestPrograms::MetalTestPrograms()
{
    // Gives a name the same id throughout the process: hash % 100000 is 0 to 99999, and the added
    // 1 keeps 0 out. Two names can still share an id.
    SetGpuProgramPropertyRegistrar([](const char* name) { return int32_t(std::hash<std::string>{}(name) % 100000) + 1; });
    std::shared_ptr<MetalLibrary> library = CompileMetalLibrary("vertex float4 vmain(uint id) {}\nfragment half4 fmain() {}\n");
    vertex = CreateGpuProgramMetalFromLibrary(library, "vmain", kGpuProgramKindMetalVertex);
    fragment = CreateGpuProgramMetalFromLibrary(library, "fmain", kGpuProgramKindMetalFragment);
    vertexParameters = new GpuProgramParameters();
    // Two 4 x 4 float matrices of 64 bytes each, at offsets 0 and 64, fill the 128 bytes exactly.
    const int buffer = vertexParameters->AddConstantBuffer("VertexGlobals", 128, 0);
    vertexParameters->AddMatrixParam("glstate_matrix_mvp", 0, kShaderParamFloat, 4, 4, buffer, nullptr);
    vertexParameters->AddMatrixParam("_Object2World", 64, kShaderParamFloat, 4, 4, buffer, nullptr);
    vertexParameters->MakeReady();
    fragmentParameters = new GpuProgramParameters();
    const int fragmentBuffer = fragmentParameters->AddConstantBuffer("FragmentGlobals", 64, 0);
    // Of the 64-byte block, _Tint covers bytes 16 to 31, while _Edge would need 60 to 75, so 12 of
    // its 16 bytes lie outside.
    fragmentParameters->AddVectorParam("_Tint", 16, kShaderParamFloat, 4, fragmentBuffer, nullptr);
    fragmentParameters->AddVectorParam("_HalfTint", 32, kShaderParamHalf, 3, fragmentBuffer, nullptr);
    fragmentParameters->AddVectorParam("_Edge", 60, kShaderParamFloat, 4, fragmentBuffer, nullptr); // runs past the block
    fragmentParameters->AddTextureParam(2, 3, "_MainTex", 2, nullptr);
    fragmentParameters->MakeReady();
}

MetalTestPrograms::~MetalTestPrograms()
{
    delete vertex;
    delete fragment;
    delete vertexParameters;
    delete fragmentParameters;
    SetGpuProgramPropertyRegistrar(nullptr);
}

void MetalTestPrograms::Bind(GfxDeviceMetal& device)
{
    GpuProgram* programs[kShaderStageCount] = {vertex, fragment};
    const GpuProgramParameters* parameters[kShaderStageCount] = {vertexParameters, fragmentParameters};
    // Null for each stage: the parameter lists are bound without recorded values.
    const uint8_t* values[kShaderStageCount] = {};
    device.SetProgramsFromRecording(programs, parameters, values);
}

VertexDeclaration* MetalTestDeclaration(GfxDeviceMetal& device)
{
    VertexChannelsLayout layout;
    // Three floats end at byte 12, where the 4-byte colour starts, which gives the 16 bytes of one
    // vertex.
    layout.channels[kShaderChannelVertex] = {0, 0, kChannelFormatFloat, 3};
    layout.channels[kShaderChannelColor] = {0, 12, kChannelFormatColor, 4};
    return device.GetVertexDeclaration(layout);
}

ChannelAssigns MetalTestChannels()
{
    ChannelAssigns channels;
    channels.Bind(kShaderChannelVertex, 0);
    channels.Bind(kShaderChannelColor, 1);
    return channels;
}

RenderTargetSetup MetalTargetsOf(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    // Face and level are not set here; they come from the defaults of RenderTargetSetup.
    RenderTargetSetup setup;
    setup.color[0] = color;
    setup.depth = depth;
    setup.colorCount = 1;
    return setup;
}

void DestroyMetalTestSurface(GfxDeviceMetal& device, RenderSurfaceMetal*& surface)
{
    // A RenderSurfaceBase*& cannot bind to a RenderSurfaceMetal* variable, so a local goes in and
    // whatever the device leaves in it is copied back.
    RenderSurfaceBase* handle = surface;
    device.DestroyTargetSurface(handle);
    surface = static_cast<RenderSurfaceMetal*>(handle);
}
