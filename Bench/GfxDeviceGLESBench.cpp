// The GLES device's dynamic vertex-buffer writes (begin-write / end-write through the pooled data
// buffers) and full texture uploads, each beside the raw GL call moving the same bytes, on Mesa's
// headless OpenGL ES. Frames advance the buffer manager as the device's frame end does, with the
// buffer marked drawn every frame, so the in-flight swaps of a real game are part of the figure.
//
// Mesh draws: 10,000 small indexed meshes per frame, two programs in turn and a new world matrix for
// every draw, through the device's program binding and DrawFromBuffers, beside the same frame as raw
// GL calls (glUseProgram, glUniformMatrix4fv with the MVP computed on the CPU, glDrawElements). The
// counters give the submitting thread's CPU time per draw for both, and their ratio.
//
// Render-state sets: 100,000 sets cycling through eight blend, depth and raster descriptions,
// beside re-setting the current objects (which must reach GL not at all) and beside the same GL
// calls issued every time, as a device without the state cache would. Each runs on the fake GL and
// on Mesa; the counters give the time and the GL calls per set, and the ratios against the raw calls.
#include <benchmark/benchmark.h>

#include <ctime>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "Bench/PairedTiming.h"
#include "Platform/Shell/ShellPaths.h"
#include "Platform/ShellEGL/EglHeadlessContext.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GLES/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/GLES/DataBufferGLES.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/GLES/GlesTextureUpload.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Tests/Support/FakeGL.h"

namespace
{
// Shared by the device and raw vertex benchmarks, so both move the same 65,536 bytes per pass and
// their figures can be compared directly.
constexpr size_t kVertexWriteBytes = 64 * 1024;
constexpr int kTextureSide = 1024;
constexpr int kFrames = 600;

// Keeps the EGL context and the device that runs on it together; benchmarks that need Mesa reach
// both through Context().
struct GlesBenchContext
{
    EglHeadlessContext egl;
    std::unique_ptr<GfxDeviceGLES> device;
    // True only when both the context and the device started. If the context failed, device is
    // still null, so a benchmark must test this before touching device.
    bool ready = false;
};

// The first call builds the context and every later call returns the same one. It is allocated
// with new and never deleted, so no GL teardown runs among the static destructors at exit.
GlesBenchContext& Context()
{
    static GlesBenchContext* context = [] {
        // Mesa picks its driver from the environment, so this must come before the context is
        // made. The last argument overwrites a value that is already set.
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        auto* made = new GlesBenchContext();
        // No caches folder: the program binary cache stays off and nothing is written to disk.
        SetCachesDirectory(std::string());
        if (made->egl.CreateMainContext(3))
        {
            // The provider is set before the device is constructed and initialised. It is
            // process-wide: StateSetsFakeGL swaps it for a while and then sets this one back.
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
    // Fills the whole buffer once before the timed loop, so that the first timed pass already
    // rewrites an existing buffer.
    device.UpdateVertexBuffer(buffer, 1, 0, kVertexWriteBytes, source.data(), 0);
    for (auto _ : state)
    {
        void* write = device.BeginVertexBufferWrite(buffer, 0, kVertexWriteBytes);
        std::memcpy(write, source.data(), kVertexWriteBytes);
        device.EndVertexBufferWrite(buffer, kVertexWriteBytes);
        // The mark comes after the write has ended and before the frame advances, so it counts for
        // the frame that wrote the data. The data buffer is fetched again on every pass because a
        // write may have swapped in another one from the pool.
        static_cast<VertexBufferGLES*>(buffer)->GetDataBuffer()->MarkUsed();
        BufferManagerGLES::Get().AdvanceFrame();
    }
    // Waits for the queued work outside the timed loop: the figure covers the cost of submitting,
    // and nothing is pending when the buffer is deleted.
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
    // Passing null allocates storage without filling it. The loop then rewrites this one buffer
    // object, with no swapping to avoid data still in use.
    api.gl.BufferData(GL_ARRAY_BUFFER, kVertexWriteBytes, nullptr, GL_DYNAMIC_DRAW);
    for (auto _ : state)
        api.gl.BufferSubData(GL_ARRAY_BUFFER, 0, kVertexWriteBytes, source.data());
    api.gl.Finish();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kVertexWriteBytes);
    api.gl.BindBuffer(GL_ARRAY_BUFFER, 0);
    api.gl.DeleteBuffers(1, &name);
    // The calls above went straight through the entry points, so anything the wrapper remembers
    // about bindings may be stale. The next benchmark shares this device and needs it reset.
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
    // The cast comes first so that the product is computed in size_t: 1024 * 1024 * 4 gives
    // 4,194,304 bytes.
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
    // An earlier benchmark may have left another texture unit active; choosing one explicitly
    // means the bind and the later unbind act on the same unit.
    api.gl.ActiveTexture(GL_TEXTURE0);
    api.gl.BindTexture(GL_TEXTURE_2D, name);
    // Each pass specifies level 0 anew with TexImage2D instead of updating it in place, so any
    // cost of replacing the storage is part of the figure.
    for (auto _ : state)
        api.gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kTextureSide, kTextureSide, 0, GL_RGBA, GL_UNSIGNED_BYTE, source.data());
    api.gl.Finish();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
    api.gl.BindTexture(GL_TEXTURE_2D, 0);
    api.gl.DeleteTextures(1, &name);
    api.Reset();
}
BENCHMARK(RawTexImage2D)->Unit(benchmark::kMillisecond);

constexpr int kMeshDraws = 10000;
constexpr int kMeshFrames = 20;

// Each string holds both shader stages, selected by the VERTEX and FRAGMENT defines. The two
// programs differ only in their output colour, so alternating them forces a real program change
// while the vertex work stays the same.
const char* const kMeshBenchPrograms[2] = {
    "#version 300 es\n#ifdef VERTEX\nin highp vec4 in_POSITION0;\nuniform highp mat4 glstate_matrix_mvp;\n"
    "void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; }\n#endif\n"
    "#ifdef FRAGMENT\nprecision mediump float;\nout vec4 color;\nvoid main() { color = vec4(1.0, 0.0, 0.0, 1.0); }\n#endif\n",
    "#version 300 es\n#ifdef VERTEX\nin highp vec4 in_POSITION0;\nuniform highp mat4 glstate_matrix_mvp;\n"
    "void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; }\n#endif\n"
    "#ifdef FRAGMENT\nprecision mediump float;\nout vec4 color;\nvoid main() { color = vec4(0.0, 1.0, 0.0, 1.0); }\n#endif\n",
};

// Reads the CPU time used by the calling thread alone, so time spent blocked or in the driver's
// own worker threads is left out. Only the difference between two readings means anything.
double MeshBenchThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Draws the same buffers twice in every pass, first through the device and then with raw calls,
// and adds up thread CPU time separately for each half. The framework's own time for this
// benchmark covers both halves and the waits between them; the counters are the figures to read.
void MeshDraws(benchmark::State& state)
{
    GlesBenchContext& context = Context();
    if (!context.ready)
    {
        state.SkipWithError("no OpenGL ES context");
        return;
    }
    GfxDeviceGLES& device = *context.device;
    GlesApi& api = device.GetApi();
    device.ResetCachedState();
    device.SetViewport(RectInt{0, 0, 64, 64});

    // 10,000 quads of 4 vertices and 6 indices each, packed into one vertex and one index buffer.
    std::vector<float> positions;
    std::vector<uint16_t> indices;
    for (int mesh = 0; mesh < kMeshDraws; ++mesh)
    {
        // The meshes form a 100 by 100 grid over clip space. Mesh 205 is column 5 of row 2, so it
        // starts at x = -0.9 and y = -0.96.
        const float x = static_cast<float>(mesh % 100) * 0.02f - 1.0f;
        const float y = static_cast<float>(mesh / 100) * 0.02f - 1.0f;
        const float corners[12] = {x, y, 0.0f, x + 0.01f, y, 0.0f, x + 0.01f, y + 0.01f, 0.0f, x, y + 0.01f, 0.0f};
        positions.insert(positions.end(), corners, corners + 12);
        // Indices are 16 bits wide and name vertices in the shared buffer directly. The last mesh
        // has base 39,996, so the mask changes nothing here; with more than 16,384 meshes the
        // bases would wrap back to the first vertices.
        const uint16_t base = static_cast<uint16_t>((mesh * 4) & 0xFFFF);
        // Two triangles that share a diagonal: mesh 2 has base 8 and gives 8, 9, 10 and 8, 10, 11.
        const uint16_t quad[6] = {base, static_cast<uint16_t>(base + 1), static_cast<uint16_t>(base + 2), base,
                                  static_cast<uint16_t>(base + 2), static_cast<uint16_t>(base + 3)};
        indices.insert(indices.end(), quad, quad + 6);
    }
    VertexBuffer* vertexBuffer = device.CreateVertexBuffer();
    device.UpdateVertexBuffer(vertexBuffer, 0, 0, positions.size() * sizeof(float), positions.data(), 0);
    IndexBuffer* indexBuffer = device.CreateIndexBuffer();
    device.UpdateIndexBuffer(indexBuffer, 0, 0, indices.size() * sizeof(uint16_t), indices.data(), 0);
    VertexChannelsLayout layout;
    layout.channels[kShaderChannelVertex] = {0, 0, kChannelFormatFloat, 3};
    VertexDeclaration* declaration = device.GetVertexDeclaration(layout);
    VertexStreamSource stream;
    stream.buffer = vertexBuffer;
    // Three floats of four bytes each. This has to agree with the layout above and with the stride
    // given to VertexAttribPointer in the raw half.
    stream.stride = 12;

    // Each record is handed to its program's constructor and later supplies the parameters and
    // channels for the draws, so it has to stay alive until the last draw is done.
    GpuProgramCreationRecord records[2];
    GlslGpuProgramGLES* programs[2] = {};
    GLint rawMvp[2] = {};
    for (int i = 0; i < 2; ++i)
    {
        programs[i] = new GlslGpuProgramGLES(kMeshBenchPrograms[i], records[i]);
        if (!programs[i]->IsSupported())
        {
            state.SkipWithError("the benchmark programs did not build");
            return;
        }
        // Uniform locations belong to one linked program, so each program is asked for its own,
        // and the raw loop picks the one that matches the program in use.
        rawMvp[i] = api.gl.GetUniformLocation(programs[i]->GetProgram(), "glstate_matrix_mvp");
    }
    std::vector<Matrix4x4f> worlds(kMeshDraws);
    for (int i = 0; i < kMeshDraws; ++i)
    {
        worlds[static_cast<size_t>(i)].SetIdentity();
        // Cycles through seven values from 0 to 0.006, so two draws in a row never share a world
        // matrix and the upload cannot be skipped as unchanged.
        worlds[static_cast<size_t>(i)].Get(0, 3) = static_cast<float>(i % 7) * 0.001f;
    }
    Matrix4x4f identity;
    identity.SetIdentity();
    device.SetProjectionMatrix(identity);
    device.SetViewMatrix(identity);

    double deviceSeconds = 0.0, rawSeconds = 0.0;
    for (auto _ : state)
    {
        // The device: a program binding and a draw of one range for every mesh.
        device.ResetCachedState();
        // The clock starts after the reset: the reset itself is not measured, but setting up state
        // again on the first draw is.
        double start = MeshBenchThreadSeconds();
        for (int i = 0; i < kMeshDraws; ++i)
        {
            device.SetWorldMatrix(worlds[static_cast<size_t>(i)]);
            // Even draws use program 0 and odd draws program 1. Only the first stage slot is
            // given; the remaining entries of this array and of the two below are null through
            // aggregate initialisation.
            GpuProgram* bound[kShaderStageCount] = {programs[i & 1]};
            const GpuProgramParameters* lists[kShaderStageCount] = {records[i & 1].parameters};
            const uint8_t* blocks[kShaderStageCount] = {nullptr};
            device.SetProgramsFromRecording(bound, lists, blocks);
            DrawBuffersRange range;
            // Six 16-bit indices take 12 bytes, so mesh 3 starts at byte 36.
            range.firstIndexByte = static_cast<uint32_t>(i) * 12;
            range.indexCount = 6;
            range.vertexCount = 4;
            range.instanceCount = 1;
            device.DrawFromBuffers(indexBuffer, &stream, 1, &range, 1, declaration, *records[i & 1].channels);
        }
        deviceSeconds += MeshBenchThreadSeconds() - start;
        // Drains the device's draws between the two timed sections, so the raw half does not start
        // with them still queued.
        api.gl.Finish();

        // The raw calls over the same buffers and programs, with the MVP computed here as well.
        const GLuint vertexName = static_cast<VertexBufferGLES*>(vertexBuffer)->GetDataBuffer()->GetName();
        const GLuint indexName = static_cast<IndexBufferGLES*>(indexBuffer)->GetDataBuffer()->GetName();
        api.gl.BindBuffer(GL_ARRAY_BUFFER, vertexName);
        // Vertex setup happens once per pass, before the clock starts, because all meshes share
        // the buffers. It relies on in_POSITION0, the programs' only attribute, being at location
        // 0.
        api.gl.EnableVertexAttribArray(0);
        api.gl.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 12, nullptr);
        api.gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexName);
        start = MeshBenchThreadSeconds();
        for (int i = 0; i < kMeshDraws; ++i)
        {
            api.gl.UseProgram(programs[i & 1]->GetProgram());
            // The result equals the world matrix, but both multiplications are done so that the
            // raw side pays for combining projection, view and world on every draw.
            const Matrix4x4f mvp = identity * (identity * worlds[static_cast<size_t>(i)]);
            api.gl.UniformMatrix4fv(rawMvp[i & 1], 1, GL_FALSE, mvp.GetPtr());
            // With an element buffer bound, the pointer argument is a byte offset into that
            // buffer, the same 12 bytes per mesh as in the device half.
            api.gl.DrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, reinterpret_cast<const void*>(static_cast<uintptr_t>(i) * 12));
        }
        rawSeconds += MeshBenchThreadSeconds() - start;
        api.gl.Finish();
        // The raw half changed the program, buffers and attributes without the wrapper knowing.
        // This and the device reset at the top of the next pass keep the device half from trusting
        // old state.
        api.Reset();
    }
    // 20 passes of 10,000 draws make 200,000, so 0.4 seconds in total would be reported as 2,000
    // ns per draw.
    const double draws = static_cast<double>(state.iterations()) * kMeshDraws;
    state.counters["device_ns_per_draw"] = deviceSeconds * 1e9 / draws;
    state.counters["raw_ns_per_draw"] = rawSeconds * 1e9 / draws;
    // Above 1 the device costs more CPU time than the raw calls. The guard avoids dividing by zero
    // if the raw time is zero.
    state.counters["device_vs_raw"] = rawSeconds > 0.0 ? deviceSeconds / rawSeconds : 0.0;

    for (int i = 0; i < 2; ++i)
    {
        device.FreeGpuProgramObject(programs[i]);
        records[i].Destroy();
    }
    device.DeleteIndexBuffer(indexBuffer);
    device.DeleteVertexBuffer(vertexBuffer);
    device.ResetCachedState();
}
BENCHMARK(MeshDraws)->Iterations(kMeshFrames)->Unit(benchmark::kMillisecond);

// A multiple of eight: every pass runs 12,500 whole cycles through the descriptions, so each one
// weighs the same in the averages.
constexpr int kStateSets = 100000;

// Every GL entry point a state set can reach, counted on the way to the real one.
uint64_t g_StateBenchCalls = 0;
// For each name this defines a pointer to the real function and a counter with the same signature
// that forwards to it. The forwarded result is dropped, so it fits only entry points that return
// nothing. The pointer starts null and must be filled by StateBenchCountCalls before the counter
// is called.
#define STATE_BENCH_COUNTED(Name, Type, Params, Args)                                                                       \
    Type g_StateBenchReal##Name = nullptr;                                                                                  \
    void GL_APIENTRY StateBenchCounted##Name Params                                                                         \
    {                                                                                                                      \
        ++g_StateBenchCalls;                                                                                               \
        g_StateBenchReal##Name Args;                                                                                       \
    }
// An entry point newly used by the state sets needs a line here and another in
// StateBenchCountCalls, or its calls will be missing from the counts.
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
// The test lets a table be wrapped twice: without it the saved pointer would become the counter
// itself, which would then call itself without end. There is one saved pointer per name for the
// whole process, so the counters forward to the table wrapped last.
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

// The plain input for one set; RunStateSets turns each part into a device state object before any
// timing.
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
    // The workloads pick an entry with i & 7, so the number of entries has to stay eight unless
    // that mask changes too.
    std::vector<StateBenchDescription> list(8);
    // Read this together with the next array, column by column: entry 1 is ordinary alpha
    // blending, entry 2 adds One to One, and entry 5 multiplies by the destination colour.
    const uint8_t sources[8] = {kBlendOne, kBlendSrcAlpha, kBlendOne, kBlendSrcAlpha, kBlendOne, kBlendDstColor, kBlendOne, kBlendSrcAlpha};
    const uint8_t destinations[8] = {kBlendZero, kBlendOneMinusSrcAlpha, kBlendOne, kBlendOne, kBlendZero, kBlendZero, kBlendZero, kBlendOneMinusSrcAlpha};
    const uint8_t functions[8] = {kFuncLEqual, kFuncLEqual, kFuncLess, kFuncLEqual, kFuncAlways, kFuncLEqual, kFuncDisabled, kFuncGreater};
    for (int i = 0; i < 8; ++i)
    {
        list[i].blend.srcBlend = list[i].blend.srcBlendAlpha = sources[i];
        list[i].blend.dstBlend = list[i].blend.dstBlendAlpha = destinations[i];
        // In the mask, 8 is red, 4 green, 2 blue and 1 alpha, as the raw ColorMask call unpacks
        // it. Entry 4 has 7, which switches off red alone.
        list[i].blend.renderTargetWriteMask = i == 4 ? 7u : 15u;
        list[i].depth.depthFunc = functions[i];
        list[i].depth.depthWrite = (i % 2 == 0) ? 1 : 0;
        // Back, off and front repeat by index. Entry 7 is off and entry 0 is back, so the cull
        // mode changes on every step of the cycle, including the wrap to the start; depth writes
        // alternate in the same way.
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
    // Wraps the table before any workload runs, so device and raw calls both pass through the
    // counters and carry the same small counting cost.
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
        // On Mesa there is no active fake and this does nothing. On the fake, a single raw pass
        // alone would leave 1,100,000 recorded calls.
        if (FakeGL* fake = FakeGL::Active())
            fake->ClearCalls();
    };
    // Each timing holds one workload and its own run of the raw calls, so each ratio compares work
    // done within the same passes.
    PairedTiming cycling;
    PairedTiming repeated;
    uint64_t cyclingCalls = 0, repeatedCalls = 0, rawCalls = 0;
    for (auto _ : state)
    {
        device.ResetCachedState();
        // Cleared after the reset, so any GL calls the reset makes are not charged to the sets.
        g_StateBenchCalls = 0;
        cycling.Workload([&] {
            for (int i = 0; i < kStateSets; ++i)
            {
                // The low three bits choose the entry: set 13 uses description 5.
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
        // Cleared once the objects are current, so the calls that made them current are not
        // counted as repeats.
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
                // These casts are valid because the objects were created by a GLES device; they
                // give access to the GL enums it has already translated.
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
                // The face is set even when culling is off, just as the depth function is set with
                // the test disabled. Every set therefore makes exactly 11 GL calls, whatever the
                // description.
                gl.CullFace(r.cullMode == kCullFront ? GL_FRONT : GL_BACK);
                gl.PolygonOffset(r.slopeScaledDepthBias, static_cast<float>(r.depthBias));
                if (r.depthBias != 0 || r.slopeScaledDepthBias != 0.0f)
                    gl.Enable(GL_POLYGON_OFFSET_FILL);
                else
                    gl.Disable(GL_POLYGON_OFFSET_FILL);
            }
        };
        cycling.Baseline(raw);
        // Only the first of the two raw runs is counted, which keeps the average at 11 calls per
        // set. The second run serves as the baseline time for the repeats, and its count is thrown
        // away.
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
    // The raw loop ran twice per pass, once for each timing, so the summed time is divided by
    // twice the number of sets.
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
    // The address is only a token: it is not null and matches MainContext(), so the main context
    // appears to be current at all times.
    void* CurrentContext() override { return &m_Context; }
    void* MainContext() override { return &m_Context; }
    void* GetProcAddress(const char*) override { return nullptr; }
    void Present() override {}
    const char* LastError() override { return ""; }

private:
    int m_Context = 0;
};

// Runs the state workloads on a second, temporary device, so the figures hold the device's own
// cost without a real driver behind it.
void StateSetsFakeGL(benchmark::State& state)
{
    // The Mesa device of the other benchmarks keeps its entry points; the process-wide caps,
    // provider and current device state are put back afterwards.
    GlesBenchContext& mesa = Context();
    // A copy, taken after Context() has run, so it holds the values left by the Mesa device's
    // start; the global object is reset below.
    const GraphicsCaps savedCaps = GetGraphicsCaps();
    {
        // Declared before the fake and the device, so it is destroyed after both and the device
        // can still reach its provider while shutting down.
        StateBenchFakeContext provider;
        SetGLESContextProvider(&provider);
        FakeGL fake;
        // The fake device must fill in its capabilities from a blank state, not on top of those
        // found on Mesa.
        GetGraphicsCaps().Reset();
        GfxDeviceGLES device;
        if (!device.Init(2, 5))
            state.SkipWithError("the fake GL device did not start");
        else
            RunStateSets(state, device);
    }
    // Restored after the inner block has closed, when the temporary device is gone and can no
    // longer change the global values.
    GetGraphicsCaps() = savedCaps;
    if (mesa.ready)
    {
        SetGLESContextProvider(&mesa.egl);
        // The current API and device state are process-wide as well; the benchmarks that follow on
        // Mesa need them to point at the surviving device again.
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
    // The raw loop set blend, depth and raster state without the device knowing, so both the
    // wrapper and the device cache are reset before anyone else uses the shared device.
    context.device->GetApi().Reset();
    context.device->ResetCachedState();
}
BENCHMARK(StateSetsMesa)->Iterations(5)->Unit(benchmark::kMillisecond);
} // namespace

// Defines main, so it has to stay outside the unnamed namespace.
BENCHMARK_MAIN();
