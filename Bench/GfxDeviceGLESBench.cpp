// The GLES device's dynamic vertex-buffer writes (begin-write / end-write through the pooled data
// buffers) and full texture uploads, each beside the raw GL call moving the same bytes, on Mesa's
// headless OpenGL ES. Frames advance the buffer manager as the device's frame end does, with the
// buffer marked drawn every frame, so the in-flight swaps of a real game are part of the figure.
//
// Render-state sets: 100,000 sets cycling through eight blend, depth and raster descriptions,
// beside re-setting the current objects (which must reach GL not at all) and beside the same GL
// calls issued every time, as a device without the state cache would. Each runs on the fake GL and
// on Mesa; the counters give the time and the GL calls per set, and the ratios against the raw calls.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "Bench/PairedTiming.h"
#include "Platform/ShellEGL/EglHeadlessContext.h"
#include "Runtime/GfxDevice/GLES/DataBufferGLES.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/GLES/GlesTextureUpload.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Tests/Support/FakeGL.h"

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

constexpr int kStateSets = 100000;

// Every GL entry point a state set can reach, counted on the way to the real one.
uint64_t g_StateBenchCalls = 0;
#define STATE_BENCH_COUNTED(Name, Type, Params, Args)                                                                       \
    Type g_StateBenchReal##Name = nullptr;                                                                                  \
    void GL_APIENTRY StateBenchCounted##Name Params                                                                         \
    {                                                                                                                      \
        ++g_StateBenchCalls;                                                                                               \
        g_StateBenchReal##Name Args;                                                                                       \
    }
STATE_BENCH_COUNTED(ColorMask, PFNGLCOLORMASKPROC, (GLboolean r, GLboolean g, GLboolean b, GLboolean a), (r, g, b, a))
STATE_BENCH_COUNTED(Enable, PFNGLENABLEPROC, (GLenum cap), (cap))
STATE_BENCH_COUNTED(Disable, PFNGLDISABLEPROC, (GLenum cap), (cap))
STATE_BENCH_COUNTED(BlendFuncSeparate, PFNGLBLENDFUNCSEPARATEPROC, (GLenum a, GLenum b, GLenum c, GLenum d), (a, b, c, d))
STATE_BENCH_COUNTED(BlendEquationSeparate, PFNGLBLENDEQUATIONSEPARATEPROC, (GLenum a, GLenum b), (a, b))
STATE_BENCH_COUNTED(DepthFunc, PFNGLDEPTHFUNCPROC, (GLenum f), (f))
STATE_BENCH_COUNTED(DepthMask, PFNGLDEPTHMASKPROC, (GLboolean m), (m))
STATE_BENCH_COUNTED(CullFace, PFNGLCULLFACEPROC, (GLenum f), (f))
STATE_BENCH_COUNTED(PolygonOffset, PFNGLPOLYGONOFFSETPROC, (GLfloat f, GLfloat u), (f, u))
#undef STATE_BENCH_COUNTED

void StateBenchCountCalls(GlesEntryPoints& gl)
{
#define STATE_BENCH_WRAP(Name)                                                                                              \
    if (gl.Name != &StateBenchCounted##Name)                                                                               \
    {                                                                                                                      \
        g_StateBenchReal##Name = gl.Name;                                                                                  \
        gl.Name = &StateBenchCounted##Name;                                                                                \
    }
    STATE_BENCH_WRAP(ColorMask)
    STATE_BENCH_WRAP(Enable)
    STATE_BENCH_WRAP(Disable)
    STATE_BENCH_WRAP(BlendFuncSeparate)
    STATE_BENCH_WRAP(BlendEquationSeparate)
    STATE_BENCH_WRAP(DepthFunc)
    STATE_BENCH_WRAP(DepthMask)
    STATE_BENCH_WRAP(CullFace)
    STATE_BENCH_WRAP(PolygonOffset)
#undef STATE_BENCH_WRAP
}

struct StateBenchDescription
{
    GfxBlendState blend;
    GfxDepthState depth;
    GfxRasterState raster;
};

// Eight descriptions as a frame's materials give them: opaque, alpha-blended, additive, write-masked,
// with depth tests and culling that change between them.
std::vector<StateBenchDescription> StateBenchDescriptions()
{
    std::vector<StateBenchDescription> list(8);
    const uint8_t sources[8] = {kBlendOne, kBlendSrcAlpha, kBlendOne, kBlendSrcAlpha, kBlendOne, kBlendDstColor, kBlendOne, kBlendSrcAlpha};
    const uint8_t destinations[8] = {kBlendZero, kBlendOneMinusSrcAlpha, kBlendOne, kBlendOne, kBlendZero, kBlendZero, kBlendZero, kBlendOneMinusSrcAlpha};
    const uint8_t functions[8] = {kFuncLEqual, kFuncLEqual, kFuncLess, kFuncLEqual, kFuncAlways, kFuncLEqual, kFuncDisabled, kFuncGreater};
    for (int i = 0; i < 8; ++i)
    {
        list[i].blend.srcBlend = list[i].blend.srcBlendAlpha = sources[i];
        list[i].blend.dstBlend = list[i].blend.dstBlendAlpha = destinations[i];
        list[i].blend.renderTargetWriteMask = i == 4 ? 7u : 15u;
        list[i].depth.depthFunc = functions[i];
        list[i].depth.depthWrite = (i % 2 == 0) ? 1 : 0;
        list[i].raster.cullMode = i % 3 == 0 ? kCullBack : i % 3 == 1 ? kCullOff : kCullFront;
        list[i].raster.depthBias = i == 6 ? 1 : 0;
    }
    return list;
}

// The three workloads over one started device: the cycling sets, the repeated sets and the raw
// calls, timed side by side in every iteration.
void RunStateSets(benchmark::State& state, GfxDeviceGLES& device)
{
    GlesApi& api = device.GetApi();
    StateBenchCountCalls(api.gl);
    const std::vector<StateBenchDescription> descriptions = StateBenchDescriptions();
    struct Objects
    {
        const DeviceBlendState* blend;
        const DeviceDepthState* depth;
        const DeviceRasterState* raster;
    };
    std::vector<Objects> objects;
    for (const StateBenchDescription& d : descriptions)
        objects.push_back({device.CreateBlendState(d.blend), device.CreateDepthState(d.depth), device.CreateRasterState(d.raster)});

    // The fake's record of calls is dropped between workloads, outside the timing.
    auto dropFakeRecord = [] {
        if (FakeGL* fake = FakeGL::Active())
            fake->ClearCalls();
    };
    PairedTiming cycling;
    PairedTiming repeated;
    uint64_t cyclingCalls = 0, repeatedCalls = 0, rawCalls = 0;
    for (auto _ : state)
    {
        device.ResetCachedState();
        g_StateBenchCalls = 0;
        cycling.Workload([&] {
            for (int i = 0; i < kStateSets; ++i)
            {
                const Objects& o = objects[static_cast<size_t>(i) & 7];
                device.SetBlendState(o.blend, 0.0f);
                device.SetDepthState(o.depth);
                device.SetRasterState(o.raster);
            }
        });
        cyclingCalls += g_StateBenchCalls;
        dropFakeRecord();

        // The objects are current before the repeats start: every repeat must reach GL not at all.
        device.SetBlendState(objects[3].blend, 0.0f);
        device.SetDepthState(objects[3].depth);
        device.SetRasterState(objects[3].raster);
        g_StateBenchCalls = 0;
        repeated.Workload([&] {
            const Objects& o = objects[3];
            for (int i = 0; i < kStateSets; ++i)
            {
                device.SetBlendState(o.blend, 0.0f);
                device.SetDepthState(o.depth);
                device.SetRasterState(o.raster);
            }
        });
        repeatedCalls += g_StateBenchCalls;
        dropFakeRecord();

        // What the same descriptions cost issued in full every time, without any cache.
        g_StateBenchCalls = 0;
        const GlesEntryPoints& gl = api.gl;
        auto raw = [&] {
            for (int i = 0; i < kStateSets; ++i)
            {
                const GlesBlendState* b = static_cast<const GlesBlendState*>(objects[static_cast<size_t>(i) & 7].blend);
                const GlesDepthState* d = static_cast<const GlesDepthState*>(objects[static_cast<size_t>(i) & 7].depth);
                const GfxRasterState& r = objects[static_cast<size_t>(i) & 7].raster->sourceState;
                const uint32_t mask = b->sourceState.renderTargetWriteMask;
                gl.ColorMask((mask & 8) != 0, (mask & 4) != 0, (mask & 2) != 0, (mask & 1) != 0);
                if (b->DoesBlend())
                    gl.Enable(GL_BLEND);
                else
                    gl.Disable(GL_BLEND);
                gl.BlendFuncSeparate(b->glSrc, b->glDst, b->glSrcAlpha, b->glDstAlpha);
                gl.BlendEquationSeparate(b->glColorOp, b->glAlphaOp);
                if (d->sourceState.depthFunc != kFuncDisabled)
                    gl.Enable(GL_DEPTH_TEST);
                else
                    gl.Disable(GL_DEPTH_TEST);
                gl.DepthFunc(d->glFunc);
                gl.DepthMask(d->sourceState.depthWrite != 0 ? GL_TRUE : GL_FALSE);
                if (r.cullMode != kCullOff)
                    gl.Enable(GL_CULL_FACE);
                else
                    gl.Disable(GL_CULL_FACE);
                gl.CullFace(r.cullMode == kCullFront ? GL_FRONT : GL_BACK);
                gl.PolygonOffset(r.slopeScaledDepthBias, static_cast<float>(r.depthBias));
                if (r.depthBias != 0 || r.slopeScaledDepthBias != 0.0f)
                    gl.Enable(GL_POLYGON_OFFSET_FILL);
                else
                    gl.Disable(GL_POLYGON_OFFSET_FILL);
            }
        };
        cycling.Baseline(raw);
        rawCalls += g_StateBenchCalls;
        dropFakeRecord();
        repeated.Baseline(raw);
        g_StateBenchCalls = 0;
        dropFakeRecord();
    }
    api.gl.Finish();
    const double sets = static_cast<double>(state.iterations()) * kStateSets;
    state.counters["cycling_ns_per_set"] = cycling.WorkloadSeconds() * 1e9 / sets;
    state.counters["repeated_ns_per_set"] = repeated.WorkloadSeconds() * 1e9 / sets;
    state.counters["raw_ns_per_set"] = (cycling.BaselineSeconds() + repeated.BaselineSeconds()) * 1e9 / (2.0 * sets);
    state.counters["cycling_calls_per_set"] = static_cast<double>(cyclingCalls) / sets;
    state.counters["repeated_calls_per_set"] = static_cast<double>(repeatedCalls) / sets;
    state.counters["raw_calls_per_set"] = static_cast<double>(rawCalls) / sets;
    state.counters["cycling_vs_raw_time"] = cycling.BaselineSeconds() > 0.0 ? cycling.WorkloadSeconds() / cycling.BaselineSeconds() : 0.0;
    state.counters["repeated_vs_raw_time"] = repeated.BaselineSeconds() > 0.0 ? repeated.WorkloadSeconds() / repeated.BaselineSeconds() : 0.0;
    state.counters["cycling_vs_raw_calls"] = rawCalls > 0 ? static_cast<double>(cyclingCalls) / static_cast<double>(rawCalls) : 0.0;
}

// A context provider over nothing, for the device on the fake GL.
class StateBenchFakeContext : public GLESContextProvider
{
public:
    bool CreateMainContext(int) override { return true; }
    bool MakeMainContextCurrent() override { return true; }
    void ClearCurrentContext() override {}
    void* CurrentContext() override { return &m_Context; }
    void* MainContext() override { return &m_Context; }
    void* GetProcAddress(const char*) override { return nullptr; }
    void Present() override {}
    const char* LastError() override { return ""; }

private:
    int m_Context = 0;
};

void StateSetsFakeGL(benchmark::State& state)
{
    // The Mesa device of the other benchmarks keeps its entry points; the process-wide caps,
    // provider and current device state are put back afterwards.
    GlesBenchContext& mesa = Context();
    const GraphicsCaps savedCaps = GetGraphicsCaps();
    {
        StateBenchFakeContext provider;
        SetGLESContextProvider(&provider);
        FakeGL fake;
        GetGraphicsCaps().Reset();
        GfxDeviceGLES device;
        if (!device.Init(2, 5))
            state.SkipWithError("the fake GL device did not start");
        else
            RunStateSets(state, device);
    }
    GetGraphicsCaps() = savedCaps;
    if (mesa.ready)
    {
        SetGLESContextProvider(&mesa.egl);
        SetCurrentGlesApi(&mesa.device->GetApi());
        SetCurrentGlesDeviceState(&mesa.device->GetState());
    }
}
BENCHMARK(StateSetsFakeGL)->Iterations(5)->Unit(benchmark::kMillisecond);

void StateSetsMesa(benchmark::State& state)
{
    GlesBenchContext& context = Context();
    if (!context.ready)
    {
        state.SkipWithError("no OpenGL ES context");
        return;
    }
    RunStateSets(state, *context.device);
    context.device->GetApi().Reset();
    context.device->ResetCachedState();
}
BENCHMARK(StateSetsMesa)->Iterations(5)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
