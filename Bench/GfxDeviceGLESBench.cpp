// The GLES device's dynamic vertex-buffer writes (begin-write / end-write through the pooled data
// buffers) and full texture uploads, each beside the raw GL call moving the same bytes, on Mesa's
// headless OpenGL ES. Frames advance the buffer manager as the device's frame end does, with the
// buffer marked drawn every frame, so the in-flight swaps of a real game are part of the figure.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "Platform/ShellEGL/EglHeadlessContext.h"
#include "Runtime/GfxDevice/GLES/DataBufferGLES.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/GLES/GlesTextureUpload.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

namespace
{
constexpr size_t kVertexWriteBytes = 64 * 1024;
constexpr int kTextureSide = 1024;
constexpr int kFrames = 600;

struct GlesBenchContext
{
    EglHeadlessContext egl;
    std::unique_ptr<GfxDeviceGLES> device;
    bool ready = false;
};

GlesBenchContext& Context()
{
    static GlesBenchContext* context = [] {
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        auto* made = new GlesBenchContext();
        if (made->egl.CreateMainContext(3))
        {
            SetGLESContextProvider(&made->egl);
            made->device = std::make_unique<GfxDeviceGLES>();
            made->ready = made->device->Init(2, 5);
        }
        return made;
    }();
    return *context;
}

void DeviceVertexWrites(benchmark::State& state)
{
    GlesBenchContext& context = Context();
    if (!context.ready)
    {
        state.SkipWithError("no OpenGL ES context");
        return;
    }
    GfxDeviceGLES& device = *context.device;
    std::vector<uint8_t> source(kVertexWriteBytes, 0x5A);
    VertexBuffer* buffer = device.CreateVertexBuffer();
    device.UpdateVertexBuffer(buffer, 1, 0, kVertexWriteBytes, source.data(), 0);
    for (auto _ : state)
    {
        void* write = device.BeginVertexBufferWrite(buffer, 0, kVertexWriteBytes);
        std::memcpy(write, source.data(), kVertexWriteBytes);
        device.EndVertexBufferWrite(buffer, kVertexWriteBytes);
        static_cast<VertexBufferGLES*>(buffer)->GetDataBuffer()->MarkUsed();
        BufferManagerGLES::Get().AdvanceFrame();
    }
    device.GetApi().gl.Finish();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kVertexWriteBytes);
    device.DeleteVertexBuffer(buffer);
}
BENCHMARK(DeviceVertexWrites)->Iterations(kFrames)->Unit(benchmark::kMicrosecond);

void RawBufferSubData(benchmark::State& state)
{
    GlesBenchContext& context = Context();
    if (!context.ready)
    {
        state.SkipWithError("no OpenGL ES context");
        return;
    }
    GlesApi& api = context.device->GetApi();
    std::vector<uint8_t> source(kVertexWriteBytes, 0x5A);
    GLuint name = 0;
    api.gl.GenBuffers(1, &name);
    api.gl.BindBuffer(GL_ARRAY_BUFFER, name);
    api.gl.BufferData(GL_ARRAY_BUFFER, kVertexWriteBytes, nullptr, GL_DYNAMIC_DRAW);
    for (auto _ : state)
        api.gl.BufferSubData(GL_ARRAY_BUFFER, 0, kVertexWriteBytes, source.data());
    api.gl.Finish();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kVertexWriteBytes);
    api.gl.BindBuffer(GL_ARRAY_BUFFER, 0);
    api.gl.DeleteBuffers(1, &name);
    api.Reset();
}
BENCHMARK(RawBufferSubData)->Iterations(kFrames)->Unit(benchmark::kMicrosecond);

void DeviceTextureUpload(benchmark::State& state)
{
    GlesBenchContext& context = Context();
    if (!context.ready)
    {
        state.SkipWithError("no OpenGL ES context");
        return;
    }
    GfxDeviceGLES& device = *context.device;
    const size_t bytes = static_cast<size_t>(kTextureSide) * kTextureSide * 4;
    std::vector<uint8_t> source(bytes, 0x33);
    GLuint name = device.GetApi().CreateTextureName(2);
    for (auto _ : state)
        UploadTextureGLES(device.GetApi(), device.GetState(), name, 2, 4, source.data(), bytes, 0, kTextureSide, kTextureSide, 1, 1,
                          0);
    device.GetApi().gl.Finish();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
    device.GetApi().DeleteTexture(name);
}
BENCHMARK(DeviceTextureUpload)->Unit(benchmark::kMillisecond);

void RawTexImage2D(benchmark::State& state)
{
    GlesBenchContext& context = Context();
    if (!context.ready)
    {
        state.SkipWithError("no OpenGL ES context");
        return;
    }
    GlesApi& api = context.device->GetApi();
    const size_t bytes = static_cast<size_t>(kTextureSide) * kTextureSide * 4;
    std::vector<uint8_t> source(bytes, 0x33);
    GLuint name = 0;
    api.gl.GenTextures(1, &name);
    api.gl.ActiveTexture(GL_TEXTURE0);
    api.gl.BindTexture(GL_TEXTURE_2D, name);
    for (auto _ : state)
        api.gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kTextureSide, kTextureSide, 0, GL_RGBA, GL_UNSIGNED_BYTE, source.data());
    api.gl.Finish();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
    api.gl.BindTexture(GL_TEXTURE_2D, 0);
    api.gl.DeleteTextures(1, &name);
    api.Reset();
}
BENCHMARK(RawTexImage2D)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
