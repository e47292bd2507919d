#pragma once
#include <memory>

#include "Platform/Metal/MetalRecorder.h"
#include "Runtime/GfxDevice/Metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/Metal/MetalShellInterface.h"

// A Metal device made the way start-up makes it, on a recorder device and a scripted shell: a main
// display with a 64 x 32 colour surface (BGRA8) and a depth surface with stencil, one command queue,
// and a record of the presents. The fixture installs itself as the current device.
class MetalTestDevice
{
public:
    explicit MetalTestDevice(int physicalMemoryMB = 1024);
    ~MetalTestDevice();

    GfxDeviceMetal& device() { return *m_Device; }
    MetalDevice& recorder() { return *m_Recorder; }
    MetalCommandQueue& queue() { return *m_Queue; }
    RenderSurfaceMetal& displayColor() { return *m_DisplayColor; }
    RenderSurfaceMetal& displayDepth() { return *m_DisplayDepth; }
    int presents() const { return m_Presents; }
    int frameStarts() const { return m_FrameStarts; }
    const QuarnMetalFrameStats& lastStats() const { return m_LastStats; }

    // One shell frame start, as the shell's repaint does it.
    void StartShellFrame();
    // The open render encoder (null when none).
    MetalRenderCommandEncoder* encoder();

    // The calls recorded since the last ClearMetalCallLog, of one selector.
    static size_t Count(const char* selector);

private:
    std::shared_ptr<MetalDevice> m_Recorder;
    std::shared_ptr<MetalCommandQueue> m_Queue;
    RenderSurfaceMetal* m_DisplayColor = nullptr;
    RenderSurfaceMetal* m_DisplayDepth = nullptr;
    GfxDeviceMetal* m_Device = nullptr;
    int m_Presents = 0;
    int m_FrameStarts = 0;
    QuarnMetalFrameStats m_LastStats{};
};

class GpuProgramParameters;
class GpuProgramMetal;

// A vertex and a fragment program from one library, with parameter lists whose first constant buffer
// holds the model-view-projection and object-to-world matrices (vertex, 128 bytes), and the
// vectors "_Tint" (float4 at 16), "_HalfTint" (half3 at 32) and "_Edge" (at 60, past the block's
// end) with the texture "_MainTex" at unit 2, sampler 3 (fragment, 64 bytes); bound through the
// device's recorded-program path.
struct MetalTestPrograms
{
    MetalTestPrograms();
    ~MetalTestPrograms();
    void Bind(GfxDeviceMetal& device);

    GpuProgramMetal* vertex = nullptr;
    GpuProgramMetal* fragment = nullptr;
    GpuProgramParameters* vertexParameters = nullptr;
    GpuProgramParameters* fragmentParameters = nullptr;
};

// A position-and-colour declaration in one stream of 16 bytes, and channels feeding the
// fixed-function slots 0 (position) and 1 (colour).
VertexDeclaration* MetalTestDeclaration(GfxDeviceMetal& device);
ChannelAssigns MetalTestChannels();

// One colour surface and a depth surface, face -1, level 0.
RenderTargetSetup MetalTargetsOf(RenderSurfaceBase* color, RenderSurfaceBase* depth);

// Destroys a surface the test holds by its Metal record; the device clears the test's pointer.
void DestroyMetalTestSurface(GfxDeviceMetal& device, RenderSurfaceMetal*& surface);
