#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Platform/ShellEGL/EglHeadlessContext.h"
#include "Runtime/GfxDevice/GLES/DataBufferGLES.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/GLES/GlesApi.h"
#include "Runtime/GfxDevice/GLES/GlesBlitProgram.h"
#include "Runtime/GfxDevice/GLES/GlesFramebufferState.h"
#include "Runtime/GfxDevice/GLES/GlesProgramBinaryCache.h"
#include "Runtime/GfxDevice/GLES/GlesRenderSurface.h"
#include "Runtime/GfxDevice/GLES/GlslGpuProgramGLES.h"
#include "Runtime/Files/FileOperations.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Image/ImageView.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"
#include "Tests/GfxDeviceGLES/GlesTestSupport.h"
#include "Tests/Support/GLTestSkip.h"
#include "Tests/Support/MesaContext.h"
#include "Tests/Support/TemporaryFolder.h"

namespace
{
// Starts Mesa's OpenGL ES 3 on llvmpipe without a window. Skips when no EGL display or context can
// be had at all, unless QUARN_REQUIRE_GL=1, under which that fails.
class MesaGLTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!mesa.Open())
        {
            QUARN_END_TEST_WITHOUT_GLES(mesa.LastError());
        }
    }
    void TearDown() override
    {
        mesa.Close();
    }

    MesaContextScope mesa;
};

TEST_F(MesaGLTest, DeviceStartsHeadlessThroughInitializeGfxDevice)
{
    RegisterGfxDeviceGLES();
    CommandLineScope arguments({"-batchmode"});
    SetSelectedRenderingApi(kShellRenderingApiGLES3);
    ConsoleCapture console;
    ASSERT_TRUE(InitializeGfxDevice());
    GfxDevice* current = GetGfxDevicePtr();
    GfxDeviceGLES* gles = dynamic_cast<GfxDeviceGLES*>(current);
    ASSERT_NE(gles, nullptr);

    const GraphicsCaps& caps = GetGraphicsCaps();
    EXPECT_GE(gles->GetApi().GetVersion(), 30);
    const std::string line = "OPENGL LOG: Creating OpenGL ES " + std::to_string(gles->GetApi().GetVersion() / 10) + "." +
                             std::to_string(gles->GetApi().GetVersion() % 10) + " graphics device\n";
    EXPECT_TRUE(console.Contains(line)) << console.Text();
    EXPECT_GE(caps.gles.esMajorVersion, 3);
    EXPECT_NE(caps.rendererString.find("llvmpipe"), std::string::npos) << caps.rendererString;
    EXPECT_TRUE(caps.gles.isPowerVR);
    EXPECT_TRUE(caps.isTileBasedGpu);
    EXPECT_GE(caps.maxTextureUnits, 8);
    EXPECT_GT(caps.maxTextureSize, 0);
    EXPECT_TRUE(mesa.Egl().HasBackBuffer()) << "no pbuffer config: the device has no default framebuffer";
    // The driver's list, each name after one blank, and whole-name tests against it.
    const std::string extensions = gles->GetApi().GetExtensionString();
    ASSERT_FALSE(extensions.empty());
    const std::string first = extensions.substr(1, extensions.find(' ', 1) - 1);
    EXPECT_TRUE(gles->GetApi().HasExtension(first.c_str())) << first;
    EXPECT_FALSE(gles->GetApi().HasExtension(first.substr(0, first.size() - 1).c_str())) << first;

    // A frame on the real driver, with the cached state reaching GL without errors.
    gles->BeginFrame();
    gles->SetDepthState(gles->CreateDepthState(GfxDepthState()));
    GfxBlendState blend;
    blend.srcBlend = kBlendSrcAlpha;
    blend.dstBlend = kBlendOneMinusSrcAlpha;
    gles->SetBlendState(gles->CreateBlendState(blend), 0.0f);
    gles->Clear(kGfxClearAll, ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f), 1.0f, 0);
    if (mesa.Egl().HasBackBuffer())
    {
        uint8_t pixel[4] = {};
        gles->GetApi().gl.ReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        EXPECT_NEAR(pixel[0], 64, 1);
        EXPECT_NEAR(pixel[1], 128, 1);
        EXPECT_NEAR(pixel[2], 191, 1);
        EXPECT_EQ(pixel[3], 255);
    }
    gles->EndFrame();
    gles->PresentFrame();
    EXPECT_EQ(gles->GetApi().gl.GetError(), static_cast<GLenum>(GL_NO_ERROR));

    SetGfxDevice(nullptr);
    delete current;
    SetSelectedRenderingApi(0);
    RegisterApiGfxDeviceCreator(kGfxApiFamilyGLES, nullptr);
}

TEST_F(MesaGLTest, FormatDetectionTriesRenderFormatsOnTheDriver)
{
    GlesApi api;
    ASSERT_TRUE(api.Init(2, 5));
    const GraphicsCaps& caps = GetGraphicsCaps();
    // OpenGL ES 3 renders into these and samples ETC2 and EAC; the trials leave no error behind.
    for (int format : {0, 4, 5, 6, 8})
        EXPECT_TRUE(caps.supportsRenderTextureFormat[format]) << "render-texture format " << format;
    for (int format : {34, 41, 45, 47})
        EXPECT_TRUE(caps.supportsTextureFormat[format]) << "texture format " << format;
    EXPECT_TRUE(caps.hasDepthTextures);
    EXPECT_EQ(api.gl.GetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(api.GetBoundFramebuffer(0), 0u);
    SetCurrentGlesApi(nullptr);
}

TEST_F(MesaGLTest, BufferWritesAndTextureUploadsReachTheDriver)
{
    GfxDeviceGLES device;
    ASSERT_TRUE(device.Init(2, 5));
    GlesApi& api = device.GetApi();
    BufferManagerGLES::Get().ReleaseAll();
    for (int i = 0; i < 4; ++i)
        BufferManagerGLES::Get().AdvanceFrame();

    // A partial mapped write into a vertex buffer the GPU may still read keeps the other bytes.
    VertexBuffer* vertices = device.CreateVertexBuffer();
    std::vector<uint8_t> bytes(256);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i);
    device.UpdateVertexBuffer(vertices, 1, 0, bytes.size(), bytes.data(), 0);
    auto* buffer = static_cast<VertexBufferGLES*>(vertices);
    const GLuint drawn = buffer->GetDataBuffer()->GetName();
    buffer->GetDataBuffer()->MarkUsed();
    uint8_t* write = static_cast<uint8_t*>(device.BeginVertexBufferWrite(vertices, 64, 32));
    ASSERT_NE(write, nullptr);
    std::memset(write, 0xEE, 32);
    device.EndVertexBufferWrite(vertices, 32);
    DataBufferGLES* data = buffer->GetDataBuffer();
    EXPECT_NE(data->GetName(), drawn);
    const uint8_t* read = static_cast<const uint8_t*>(data->Map(0, 256, GL_MAP_READ_BIT));
    ASSERT_NE(read, nullptr);
    std::vector<uint8_t> expected = bytes;
    std::fill(expected.begin() + 64, expected.begin() + 96, 0xEE);
    EXPECT_EQ(std::vector<uint8_t>(read, read + 256), expected);
    data->Unmap();
    device.DeleteVertexBuffer(vertices);

    // An ARGB32 texture goes up converted, and a region over it, then reads back through a framebuffer.
    std::vector<uint8_t> argb(4 * 4 * 4);
    for (size_t i = 0; i < argb.size(); i += 4)
    {
        argb[i] = 255; // alpha
        argb[i + 1] = 10;
        argb[i + 2] = 20;
        argb[i + 3] = 30;
    }
    device.UploadTexture2D(TextureID(90), 2, argb.data(), static_cast<int>(argb.size()), 4, 4, 5, 1, 0, 0, 0);
    const uint8_t region[4] = {200, 100, 50, 255};
    device.UpdateTexture2DRegion(TextureID(90), region, 4, 1, 0, 1, 1, 4, 0);
    const GLuint texture = static_cast<GLuint>(reinterpret_cast<uintptr_t>(device.GetApiTextureHandle(TextureID(90))));
    GLuint framebuffer = 0;
    api.gl.GenFramebuffers(1, &framebuffer);
    api.BindFramebuffer(0, framebuffer);
    api.BindFramebuffer(1, framebuffer);
    api.gl.FramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    ASSERT_EQ(api.gl.CheckFramebufferStatus(GL_READ_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    uint8_t pixels[8] = {};
    api.gl.ReadPixels(0, 0, 2, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    EXPECT_EQ(std::vector<uint8_t>(pixels, pixels + 8), (std::vector<uint8_t>{10, 20, 30, 255, 200, 100, 50, 255}));
    api.BindFramebuffer(0, 0);
    api.BindFramebuffer(1, 0);
    api.gl.DeleteFramebuffers(1, &framebuffer);
    device.DeleteTexture(TextureID(90));
    EXPECT_EQ(api.gl.GetError(), static_cast<GLenum>(GL_NO_ERROR));
    BufferManagerGLES::Get().ReleaseAll();
}
// Reads the whole current target of the device as RGBA32 rows.
std::vector<uint8_t> MesaReadTarget(GfxDeviceGLES& device, int width, int height)
{
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    ImageView image(width, height, width * 4, kTexFormatRGBA32, pixels.data());
    EXPECT_TRUE(device.ReadPixels(image, 0, 0, width, height, 0, 0));
    return pixels;
}

RenderTargetSetup MesaSetup(RenderSurfaceBase* color)
{
    RenderTargetSetup setup;
    InitRenderTargetSetup(setup, color, nullptr);
    return setup;
}

TEST_F(MesaGLTest, MultisampledTargetsClearedAndGrabbedReadBackTheirColour)
{
    GfxDeviceGLES device;
    ASSERT_TRUE(device.Init(2, 5));
    ASSERT_GE(GetGraphicsCaps().gles.maxSamples, 4);
    RenderSurfaceBase* source = device.CreateColorTarget(TextureID(), 16, 16, 4, 1, 2, 0, 0);
    RenderSurfaceBase* whole = device.CreateColorTarget(device.AllocateTextureId(), 16, 16, 1, 1, 2, 0, 0);
    RenderSurfaceBase* part = device.CreateColorTarget(device.AllocateTextureId(), 16, 16, 1, 1, 2, 0, 0);
    ASSERT_EQ(source->samples, 4);

    GlesFramebufferState& framebuffer = *device.GetGlesFramebufferState();
    device.ChangeRenderTargets(MesaSetup(part));
    device.Clear(kGfxClearColor, ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f), 1.0f, 0);
    device.ChangeRenderTargets(MesaSetup(source));
    EXPECT_TRUE(device.GetApi().CheckFramebufferStatus(framebuffer.GetCurrentFramebuffer(), 1));
    device.Clear(kGfxClearColor, ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f), 1.0f, 0);
    // The whole target resolves straight into one texture; a corner goes through a temporary surface.
    device.CopyFramebufferToTexture(whole, 0, 0, 0, 16, 16);
    device.CopyFramebufferToTexture(part, 0, 4, 4, 8, 8);
    EXPECT_EQ(device.GetApi().gl.GetError(), static_cast<GLenum>(GL_NO_ERROR));

    device.ChangeRenderTargets(MesaSetup(whole));
    const std::vector<uint8_t> resolved = MesaReadTarget(device, 16, 16);
    for (size_t i = 0; i < resolved.size(); i += 4)
    {
        ASSERT_NEAR(resolved[i], 64, 1) << i;
        ASSERT_NEAR(resolved[i + 1], 128, 1) << i;
        ASSERT_NEAR(resolved[i + 2], 191, 1) << i;
        ASSERT_EQ(resolved[i + 3], 255) << i;
    }
    device.ChangeRenderTargets(MesaSetup(part));
    const std::vector<uint8_t> copied = MesaReadTarget(device, 16, 16);
    EXPECT_NEAR(copied[(2 * 16 + 3) * 4 + 1], 128, 1) << "inside the 8 x 8 copy at the origin";
    EXPECT_EQ(copied[(12 * 16 + 12) * 4 + 3], 0) << "outside it";
    EXPECT_EQ(device.GetApi().gl.GetError(), static_cast<GLenum>(GL_NO_ERROR));

    device.ChangeRenderTargets(framebuffer.GetDefaultSetup());
    for (RenderSurfaceBase* surface : {source, whole, part})
        device.DestroyTargetSurface(surface);
    EXPECT_EQ(framebuffer.GetCachedFramebufferCount(), 1u);
}

TEST_F(MesaGLTest, BlitProgramShowsATextureOpaque)
{
    {
        GfxDeviceGLES device;
        ASSERT_TRUE(device.Init(2, 5));
        const TextureID texture = device.AllocateTextureId();
        const uint8_t texels[2 * 2 * 4] = {200, 100, 50, 0, 200, 100, 50, 0, 200, 100, 50, 0, 200, 100, 50, 0};
        device.UploadTexture2D(texture, 2, texels, sizeof(texels), 2, 2, kTexFormatRGBA32, 1, 0, 0, 0);
        device.ApplyTextureSamplerParams(texture, 2, 0, 1, 0, false, 0);
        RenderSurfaceBase* target = device.CreateColorTarget(device.AllocateTextureId(), 8, 8, 1, 1, 2, 0, 0);

        GlesBlitProgram& program = GetShellBlitProgramGLES();
        ASSERT_TRUE(program.Create(device));
        device.ChangeRenderTargets(MesaSetup(target));
        device.GetGlesFramebufferState()->BindCurrentTargets();
        program.Draw(device, texture);
        const std::vector<uint8_t> pixels = MesaReadTarget(device, 8, 8);
        EXPECT_EQ(std::vector<uint8_t>(pixels.begin(), pixels.begin() + 4), (std::vector<uint8_t>{200, 100, 50, 255}));
        EXPECT_EQ(std::vector<uint8_t>(pixels.end() - 4, pixels.end()), (std::vector<uint8_t>{200, 100, 50, 255}));
        EXPECT_EQ(device.GetApi().gl.GetError(), static_cast<GLenum>(GL_NO_ERROR));

        device.ChangeRenderTargets(device.GetGlesFramebufferState()->GetDefaultSetup());
        device.DestroyTargetSurface(target);
        device.DeleteTexture(texture);
    }
    // The device's tear-down took the shell's program with it.
    EXPECT_FALSE(GetShellBlitProgramGLES().IsCreated());
    SetShellBlitProgramDestroyer(nullptr);
}

const char* const kMesaColorProgram = "#version 300 es\n"
                                      "#ifdef VERTEX\n"
                                      "in highp vec4 in_POSITION0;\n"
                                      "uniform highp mat4 glstate_matrix_mvp;\n"
                                      "void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; }\n"
                                      "#endif\n"
                                      "#ifdef FRAGMENT\n"
                                      "precision mediump float;\n"
                                      "uniform vec4 _Color;\n"
                                      "out vec4 fragColor;\n"
                                      "void main() { fragColor = _Color; }\n"
                                      "#endif\n";

// The lower-left half of a 64 x 64 target drawn in the colour, the rest cleared: checked at a pixel
// on each side.
void MesaExpectLowerLeftTriangle(GfxDeviceGLES& device, const char* what, const uint8_t (&color)[3] = {51, 102, 153})
{
    const std::vector<uint8_t> pixels = MesaReadTarget(device, 64, 64);
    const size_t inside = (8 * 64 + 8) * 4;
    const size_t outside = (56 * 64 + 56) * 4;
    EXPECT_NEAR(pixels[inside], color[0], 1) << what;
    EXPECT_NEAR(pixels[inside + 1], color[1], 1) << what;
    EXPECT_NEAR(pixels[inside + 2], color[2], 1) << what;
    EXPECT_EQ(pixels[inside + 3], 255) << what;
    EXPECT_EQ(std::vector<uint8_t>(pixels.begin() + outside, pixels.begin() + outside + 4), (std::vector<uint8_t>{0, 0, 0, 255}))
        << what;
}

TEST_F(MesaGLTest, GlslAndFixedFunctionDrawsFillTheTriangle)
{
    TemporaryFolder cachesFolder("glesmesa");
    CachesDirectoryScope caches(cachesFolder.Path());
    PropertyNamesScope names;
    GfxDeviceGLES device;
    ASSERT_TRUE(device.Init(2, 5));
    RenderSurfaceBase* target = StartMesaPlainTarget(device, 64, 64);
    Matrix4x4f identity;
    identity.SetIdentity();
    device.SetProjectionMatrix(identity);
    device.SetViewMatrix(identity);

    const float positions[9] = {-1.0f, -1.0f, 0.0f, 1.0f, -1.0f, 0.0f, -1.0f, 1.0f, 0.0f};
    const uint16_t triangle[3] = {0, 1, 2};
    VertexBuffer* vertices = device.CreateVertexBuffer();
    device.UpdateVertexBuffer(vertices, 0, 0, sizeof(positions), positions, 0);
    IndexBuffer* indices = device.CreateIndexBuffer();
    device.UpdateIndexBuffer(indices, 0, 0, sizeof(triangle), triangle, 0);
    VertexChannelsLayout layout;
    layout.channels[kShaderChannelVertex] = {0, 0, kChannelFormatFloat, 3};
    VertexDeclaration* declaration = device.GetVertexDeclaration(layout);
    VertexStreamSource stream;
    stream.buffer = vertices;
    stream.stride = 12;
    DrawBuffersRange range;
    range.indexCount = 3;
    range.vertexCount = 3;
    range.instanceCount = 1;

    // A first build writes the program's binary when the driver hands them out; the program drawn
    // with is the second build, loaded from that file.
    {
        GpuProgramCreationRecord first;
        EXPECT_TRUE(GlslGpuProgramGLES(kMesaColorProgram, first).IsSupported());
        first.Destroy();
    }
    if (GetGraphicsCaps().gles.programBinaryCacheEnabled)
    {
        EXPECT_GT(FileSizeOf(GetProgramBinaryCacheFolder() + ProgramBinaryCacheFileName(kMesaColorProgram)), 4u);
    }
    GpuProgramCreationRecord record;
    auto* program = new GlslGpuProgramGLES(kMesaColorProgram, record);
    ASSERT_TRUE(program->IsSupported());
    ASSERT_NE(record.parameters, nullptr);
    std::vector<uint8_t> values(static_cast<size_t>(record.parameters->GetValuesSize()), 0);
    ASSERT_EQ(values.size(), 16u);
    const float color[4] = {0.2f, 0.4f, 0.6f, 1.0f};
    std::memcpy(values.data(), color, sizeof(color));
    GpuProgram* programs[kShaderStageCount] = {program};
    const GpuProgramParameters* lists[kShaderStageCount] = {record.parameters};
    const uint8_t* blocks[kShaderStageCount] = {values.data()};

    device.Clear(kGfxClearColor, ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
    device.SetProgramsFromRecording(programs, lists, blocks);
    device.DrawFromBuffers(indices, &stream, 1, &range, 1, declaration, *record.channels);
    EXPECT_EQ(device.GetApi().gl.GetError(), static_cast<GLenum>(GL_NO_ERROR));
    MesaExpectLowerLeftTriangle(device, "GLSL program");

    // A renderer's property block overrides the material's colour for its draw; the next material
    // binding brings the material's colour back.
    MaterialPropertyBlock block;
    const float blockColor[4] = {0.8f, 0.2f, 0.4f, 1.0f};
    block.SetVector(PropertyNamesScope::IdOf("_Color"), blockColor);
    device.Clear(kGfxClearColor, ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
    device.ApplyPropertyBlock(block);
    device.DrawFromBuffers(indices, &stream, 1, &range, 1, declaration, *record.channels);
    MesaExpectLowerLeftTriangle(device, "property block", {204, 51, 102});
    device.Clear(kGfxClearColor, ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
    device.SetProgramsFromRecording(programs, lists, blocks);
    device.DrawFromBuffers(indices, &stream, 1, &range, 1, declaration, *record.channels);
    MesaExpectLowerLeftTriangle(device, "material after the block");

    // No program: the fixed-function colour through the emulation program.
    GpuProgram* none[kShaderStageCount] = {};
    device.SetProgramsFromRecording(none, lists, blocks);
    device.SetFixedFunctionColor(ColorRGBAf(0.2f, 0.4f, 0.6f, 1.0f));
    ChannelAssigns positionOnly;
    positionOnly.Bind(kShaderChannelVertex, 0);
    device.Clear(kGfxClearColor, ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
    device.DrawFromBuffers(indices, &stream, 1, &range, 1, declaration, positionOnly);
    EXPECT_EQ(device.GetApi().gl.GetError(), static_cast<GLenum>(GL_NO_ERROR));
    MesaExpectLowerLeftTriangle(device, "fixed function");

    device.FreeGpuProgramObject(program);
    record.Destroy();
    device.DeleteIndexBuffer(indices);
    device.DeleteVertexBuffer(vertices);
    device.ChangeRenderTargets(device.GetGlesFramebufferState()->GetDefaultSetup());
    device.DestroyTargetSurface(target);
}
} // namespace

namespace
{
// A kernel of 64 invocations writes its index times a loose uniform, plus one entry of a matrix
// array, into a random-write buffer; the buffer is read back after each dispatch.
const char* const kMesaComputeKernel = "#version 310 es\n"
                                       "layout(local_size_x = 64) in;\n"
                                       "layout(std430, binding = 0) buffer Values { int values[]; };\n"
                                       "uniform uint scale;\n"
                                       "uniform highp mat4 offsets[2];\n"
                                       "void main() {\n"
                                       "    uint i = gl_GlobalInvocationID.x;\n"
                                       "    values[i] = int(i * scale) + int(offsets[1][3][3]);\n"
                                       "}\n";

// Writes the arguments of one draw of three vertices into a buffer of indirect arguments.
const char* const kMesaArgumentsKernel = "#version 310 es\n"
                                         "layout(local_size_x = 1) in;\n"
                                         "layout(std430, binding = 0) buffer Arguments { uint arguments[4]; };\n"
                                         "void main() { arguments[0] = 3u; arguments[1] = 1u; arguments[2] = 0u; arguments[3] = 0u; }\n";

// Three vertices without vertex buffers: the lower-left half of the target.
const char* const kMesaVertexIdProgram = "#version 300 es\n"
                                         "#ifdef VERTEX\n"
                                         "void main() {\n"
                                         "    gl_Position = vec4(gl_VertexID == 1 ? 1.0 : -1.0, gl_VertexID == 2 ? 1.0 : -1.0, 0.0, 1.0);\n"
                                         "}\n"
                                         "#endif\n"
                                         "#ifdef FRAGMENT\n"
                                         "precision mediump float;\n"
                                         "uniform vec4 _Color;\n"
                                         "out vec4 fragColor;\n"
                                         "void main() { fragColor = _Color; }\n"
                                         "#endif\n";

std::vector<int32_t> MesaRunKernel(GfxDeviceGLES& device, ComputeProgramHandle* kernel, ComputeBufferID buffer)
{
    device.BindRandomWriteBuffer(buffer, 0, -1, false, true, true);
    device.RunComputeProgram(kernel, 1, 1, 1);
    std::vector<int32_t> values(64, -1);
    device.ReadComputeBufferData(buffer, values.data(), 256);
    return values;
}
} // namespace

TEST_F(MesaGLTest, KernelsWriteBuffersThatReadBackAndFeedAnIndirectDraw)
{
    PropertyNamesScope names;
    GfxDeviceGLES device;
    ASSERT_TRUE(device.Init(4, 5));
    ASSERT_TRUE(GetGraphicsCaps().hasComputeShaders);
    ComputeProgramHandle* kernel =
        device.BuildComputeProgram(reinterpret_cast<const uint8_t*>(kMesaComputeKernel), std::strlen(kMesaComputeKernel));
    ASSERT_NE(kernel, nullptr);
    GlesApi& api = device.GetApi();
    ComputeUniformDesc scale;
    scale.baseType = 2;
    scale.location = api.gl.GetUniformLocation(kernel->program, "scale");
    ComputeUniformDesc offsets;
    offsets.location = api.gl.GetUniformLocation(kernel->program, "offsets");
    offsets.arraySize = 2;
    offsets.rows = 4;
    offsets.columns = 4;
    ASSERT_GE(scale.location, 0);
    ASSERT_GE(offsets.location, 0);
    const uint32_t two = 2;
    std::vector<float> zeros(32, 0.0f);
    device.SetComputeUniform(kernel, scale, 4, &two);
    device.SetComputeUniform(kernel, offsets, 128, zeros.data());
    device.AllocateComputeBuffer(60, 64, 4, 0);

    std::vector<int32_t> twice(64);
    for (int i = 0; i < 64; ++i)
        twice[size_t(i)] = 2 * i;
    EXPECT_EQ(MesaRunKernel(device, kernel, 60), twice);

    // Too little data leaves the uniform as it was; too much sets what fits.
    {
        ConsoleCapture console;
        const std::vector<float> fives(31, 5.0f);
        device.SetComputeUniform(kernel, offsets, 124, fives.data());
        const uint32_t none = 0;
        device.SetComputeUniform(kernel, scale, 0, &none);
    }
    EXPECT_EQ(MesaRunKernel(device, kernel, 60), twice);
    {
        ConsoleCapture console;
        const std::vector<float> ones(33, 1.0f);
        device.SetComputeUniform(kernel, offsets, 132, ones.data());
    }
    std::vector<int32_t> shifted(twice);
    for (int32_t& value : shifted)
        value += 1;
    EXPECT_EQ(MesaRunKernel(device, kernel, 60), shifted);
    EXPECT_EQ(api.gl.GetError(), static_cast<GLenum>(GL_NO_ERROR));

    // A kernel writes the draw's arguments; the indirect draw that reads them draws one triangle.
    ComputeProgramHandle* arguments =
        device.BuildComputeProgram(reinterpret_cast<const uint8_t*>(kMesaArgumentsKernel), std::strlen(kMesaArgumentsKernel));
    ASSERT_NE(arguments, nullptr);
    device.AllocateComputeBuffer(61, 4, 4, 256);
    device.BindRandomWriteBuffer(61, 0, -1, false, true, true);
    device.RunComputeProgram(arguments, 1, 1, 1);

    RenderSurfaceBase* target = StartMesaPlainTarget(device, 64, 64);
    GpuProgramCreationRecord record;
    auto* program = new GlslGpuProgramGLES(kMesaVertexIdProgram, record);
    ASSERT_TRUE(program->IsSupported());
    std::vector<uint8_t> values(static_cast<size_t>(record.parameters->GetValuesSize()), 0);
    ASSERT_EQ(values.size(), 16u);
    const float color[4] = {0.2f, 0.4f, 0.6f, 1.0f};
    std::memcpy(values.data(), color, sizeof(color));
    device.Clear(kGfxClearColor, ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
    BindMesaProgram(device, program, record, values.data());
    device.DrawWithoutVertexBuffersIndirect(kPrimitiveTriangles, 61, 0);
    EXPECT_EQ(api.gl.GetError(), static_cast<GLenum>(GL_NO_ERROR));
    MesaExpectLowerLeftTriangle(device, "indirect draw");

    device.FreeGpuProgramObject(program);
    record.Destroy();
    device.ReleaseComputeProgram(&kernel);
    device.ReleaseComputeProgram(&arguments);
    device.FreeComputeBuffer(60);
    device.FreeComputeBuffer(61);
    device.ChangeRenderTargets(device.GetGlesFramebufferState()->GetDefaultSetup());
    device.DestroyTargetSurface(target);
}
