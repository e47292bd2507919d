#pragma once
// Mesa's OpenGL ES 3 on the software rasteriser, without a window, for tests that draw for real.
#include <cstdint>
#include <string>
#include <vector>

#include "Platform/ShellEGL/EglHeadlessContext.h"

struct ColorRGBA32;
class GfxDevice;
class GfxDeviceGLES;
class GpuProgram;
struct GpuProgramCreationRecord;
struct RenderSurfaceBase;

// Makes a headless OpenGL ES 3 context and installs it as the GLES context provider. A fixture opens
// it in SetUp and, when Open fails, ends the test with QUARN_END_TEST_WITHOUT_GLES(LastError()).
// Close puts the provider and the graphics caps back; the destructor closes what is still open.
class MesaContextScope
{
public:
    MesaContextScope() = default;
    ~MesaContextScope();
    MesaContextScope(const MesaContextScope&) = delete;
    MesaContextScope& operator=(const MesaContextScope&) = delete;

    bool Open();
    void Close();
    const char* LastError() { return m_Egl.LastError(); }
    EglHeadlessContext& Egl() { return m_Egl; }

private:
    EglHeadlessContext m_Egl;
    bool m_Open = false;
};

// For a test whose player makes its own contexts: points Mesa at the software rasteriser as Open does
// and makes one context to see that it can, closing it again. Empty when it can, else the reason, with
// which the test ends as QUARN_END_TEST_WITHOUT_GLES(reason).
std::string ProbeMesaContext();

// A GLES device made directly over an open context at the given device level and made the current
// device, with no program binary cache folder, so programs are compiled and nothing is written.
// Stop restores the device slot and the cache folder; the destructor stops what is still running.
class MesaDirectDevice
{
public:
    MesaDirectDevice() = default;
    ~MesaDirectDevice();
    MesaDirectDevice(const MesaDirectDevice&) = delete;
    MesaDirectDevice& operator=(const MesaDirectDevice&) = delete;

    // False when the device does not start at that level.
    bool Start(int level);
    void Stop();
    GfxDeviceGLES* Get() const { return m_Device; }

private:
    GfxDeviceGLES* m_Device = nullptr;
    std::string m_SavedCaches;
};

// The player's back buffer for a harness run on the GLES device: a colour target with a depth and
// stencil target, as the shell's main surface.
struct MesaBackBuffer
{
    RenderSurfaceBase* color = nullptr;
    RenderSurfaceBase* depth = nullptr;
};
// A harness graphics-device maker's work: starts a GLES device as the player does, makes it the current
// device and gives the engine a back buffer of width x height; nullptr when the device does not start.
GfxDevice* MakeMesaDeviceWithBackBuffer(int width, int height, MesaBackBuffer& buffer);
// Destroys the back buffer's targets on the current device (which does not free them when it stops)
// and forgets them: a fixture's TearDown, before the harness stops the device.
void ReleaseMesaBackBuffer(MesaBackBuffer& buffer);
// The back buffer's width x height RGBA pixels, bottom row first, read from the current device (its
// colour target made the render target); empty without a device or when it cannot read them.
std::vector<ColorRGBA32> ReadMesaBackBuffer(const MesaBackBuffer& buffer, int width, int height);

// A colour target of width x height on the device, made its render target with the viewport over it,
// in the plain state the drawing tests draw in: no depth test or write, no culling, no blending. The
// caller destroys the target.
RenderSurfaceBase* StartMesaPlainTarget(GfxDeviceGLES& device, int width, int height);
// Binds the program, with the parameters its creation record lists and the constant block given (none
// by default), in the first stage's slot, and no program in the others.
void BindMesaProgram(GfxDeviceGLES& device, GpuProgram* program, const GpuProgramCreationRecord& record, const uint8_t* constants = nullptr);
