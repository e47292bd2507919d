/*
 * These helpers give tests a real OpenGL ES device on Mesa's software rasteriser and take it down
 * again. A context comes first, from MesaContextScope or from the player itself after
 * ProbeMesaContext has shown that one can be made. A device is then started over it, and the
 * drawing and reading helpers work on that device. The context provider and the current device are
 * process-wide slots, so each is cleared when its owner ends.
 */
#include "Tests/Support/MesaContext.h"

#include <cstdlib>

#include "Runtime/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/GLES/GlesFramebufferState.h"
#include "Runtime/GfxDevice/GLES/GlesShellSurfaces.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Image/ImageView.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Tests/Support/GraphicsDriverPin.h"
#include "Platform/Shell/ShellPaths.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"

MesaContextScope::~MesaContextScope()
{
    Close();
}

bool MesaContextScope::Open()
{
    // Mesa picks llvmpipe even where a GPU driver exists, so every machine draws the same pixels.
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    KeepGraphicsDriverLoaded();
    GetGraphicsCaps().Reset();
    if (!m_Egl.CreateMainContext(3))
        return false;
    // The provider is a pointer to this scope's own member, so Close has to clear it before the
    // scope goes away.
    SetGLESContextProvider(&m_Egl);
    m_Open = true;
    return true;
}

void MesaContextScope::Close()
{
    // After a failed Open the provider was never set, so Close leaves it alone; a second Close
    // also does nothing.
    if (!m_Open)
        return;
    m_Open = false;
    SetGLESContextProvider(nullptr);
    GetGraphicsCaps().Reset();
}

std::string ProbeMesaContext()
{
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    KeepGraphicsDriverLoaded();
    EglHeadlessContext probe;
    if (probe.CreateMainContext(3))
        return {};
    const std::string reason = probe.LastError();
    // An empty result means success, so a failure without a message needs a text of its own.
    return reason.empty() ? "the context was not made" : reason;
}

MesaDirectDevice::~MesaDirectDevice()
{
    Stop();
}

bool MesaDirectDevice::Start(int level)
{
    // Saved before anything can fail, because Stop puts this value back even when Init fails.
    m_SavedCaches = CachesDirectory();
    SetCachesDirectory(std::string());
    m_Device = new GfxDeviceGLES();
    if (!m_Device->Init(level, 5))
    {
        Stop();
        return false;
    }
    SetGfxDevice(m_Device);
    return true;
}

void MesaDirectDevice::Stop()
{
    if (m_Device == nullptr)
        return;
    // The slot is cleared only if it still holds this device, and before the delete, so it is not
    // left pointing at freed memory. After a failed Init the device was never put there.
    if (GetGfxDevicePtr() == m_Device)
        SetGfxDevice(nullptr);
    delete m_Device;
    m_Device = nullptr;
    SetCachesDirectory(m_SavedCaches);
}

GfxDevice* MakeMesaDeviceWithBackBuffer(int width, int height, MesaBackBuffer& buffer)
{
    auto* device = new GfxDeviceGLES();
    if (!device->Init(2, 5))
    {
        delete device;
        return nullptr;
    }
    SetGfxDevice(device);
    buffer.color = device->CreateColorTarget(device->AllocateTextureId(), width, height, 1, 1, 2, 0, 0);
    buffer.depth = device->CreateDepthTarget(TextureID(), width, height, 1, 2, 2, 0);
    SetEngineBackBuffer(buffer.color, buffer.depth);
    return device;
}

void ReleaseMesaBackBuffer(MesaBackBuffer& buffer)
{
    // A null colour target means there is nothing to destroy, which covers a second call and a
    // device that never started.
    if (GfxDevice* device = GetGfxDevicePtr(); device != nullptr && buffer.color != nullptr)
    {
        device->RestoreBackBufferTargets();
        device->DestroyTargetSurface(buffer.color);
        device->DestroyTargetSurface(buffer.depth);
    }
    buffer.color = buffer.depth = nullptr;
}

std::vector<ColorRGBA32> ReadMesaBackBuffer(const MesaBackBuffer& buffer, int width, int height)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return {};
    std::vector<ColorRGBA32> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    SetEngineRenderTarget(buffer.color, buffer.depth);
    // The row stride is in bytes, four to a pixel: a width of 64 gives 256.
    ImageView image(width, height, width * 4, kTexFormatRGBA32, pixels.data());
    // On failure the vector is emptied, so the caller does not mistake its initial contents for a
    // drawn image.
    if (!device->ReadPixels(image, 0, 0, width, height, 0, 0))
        pixels.clear();
    return pixels;
}

RenderSurfaceBase* StartMesaPlainTarget(GfxDeviceGLES& device, int width, int height)
{
    RenderSurfaceBase* target = device.CreateColorTarget(device.AllocateTextureId(), width, height, 1, 1, 2, 0, 0);
    RenderTargetSetup setup;
    // The target has no depth surface, and the depth state below switches off both the test and
    // the writes.
    InitRenderTargetSetup(setup, target, nullptr);
    device.ChangeRenderTargets(setup);
    device.SetViewport(RectInt{0, 0, width, height});
    GfxDepthState depth;
    depth.depthWrite = 0;
    depth.depthFunc = kFuncDisabled;
    device.SetDepthState(device.CreateDepthState(depth));
    GfxRasterState raster;
    raster.cullMode = kCullOff;
    device.SetRasterState(device.CreateRasterState(raster));
    device.SetBlendState(device.CreateBlendState(GfxBlendState()), 0.0f);
    return target;
}

void BindMesaProgram(GfxDeviceGLES& device, GpuProgram* program, const GpuProgramCreationRecord& record, const uint8_t* constants)
{
    // Only the first element of each array is given and the language sets the rest to null. The
    // three arrays are parallel, one entry per shader stage.
    GpuProgram* programs[kShaderStageCount] = {program};
    const GpuProgramParameters* lists[kShaderStageCount] = {record.parameters};
    const uint8_t* blocks[kShaderStageCount] = {constants};
    device.SetProgramsFromRecording(programs, lists, blocks);
}
