/*
 * Runs drawing code on a real Mesa context and checks the pixels read back. One frame routine,
 * written against the device interface, is drawn on a plain GLES device and then twice through the
 * threaded client, and the three images must match byte for byte. Selecting fixed-function drawing
 * differs between the two devices, so it is passed in as a callback. The devices are made and
 * deleted one after the other, with the global device set around their use. The last test draws
 * from a shader that needs no vertex buffers.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/GLES/GlesFramebufferState.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include <string>
#include "Runtime/GfxDevice/Threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceWorker.h"
#include "Runtime/Image/ImageView.h"
#include "Runtime/Image/TextureFormat.h"
#include "Tests/GfxDeviceGLES/GlesTestSupport.h"
#include "Tests/Support/GLTestSkip.h"
#include "Tests/Support/MesaContext.h"

namespace
{
constexpr int kSize = 64;

// One frame through nothing but the device interface: a cleared target with a depth target, a
// fixed-function triangle, the same vertex buffer rewritten in part and drawn again in another
// colour, a scissored clear, and the read-back of the whole target. bindNoProgram selects the
// fixed-function emulation on that device.
std::vector<uint8_t> DrawFrame(GfxDevice& device, void (*bindNoProgram)(GfxDevice&))
{
    device.BeginFrame();
    RenderSurfaceBase* color = device.CreateColorTarget(device.AllocateTextureId(), kSize, kSize, 1, 1, 2, 0, 0);
    RenderSurfaceBase* depth = device.CreateDepthTarget(TextureID(), kSize, kSize, 1, 2, 2, 0);
    RenderTargetSetup setup;
    InitRenderTargetSetup(setup, color, depth);
    device.SetRenderTargets(setup);
    RectInt viewport;
    viewport.width = kSize;
    viewport.height = kSize;
    device.SetViewport(viewport);
    device.SetDepthState(device.CreateDepthState(GfxDepthState()));
    GfxRasterState raster;
    raster.cullMode = kCullOff;
    device.SetRasterState(device.CreateRasterState(raster));
    device.SetBlendState(device.CreateBlendState(GfxBlendState()), 0.0f);
    // With identity matrices the positions below are clip coordinates, so -1 to 1 spans the
    // target.
    Matrix4x4f identity;
    identity.SetIdentity();
    device.SetProjectionMatrix(identity);
    device.SetViewMatrix(identity);
    device.SetWorldMatrix(identity);

    // Two halves of the target that meet on the diagonal from upper left to lower right. They do
    // not overlap, so both colours can be found in the final image.
    const float lowerLeft[9] = {-1.0f, -1.0f, 0.0f, 1.0f, -1.0f, 0.0f, -1.0f, 1.0f, 0.0f};
    const float upperRight[9] = {1.0f, 1.0f, 0.5f, -1.0f, 1.0f, 0.5f, 1.0f, -1.0f, 0.5f};
    const uint16_t triangle[3] = {0, 1, 2};
    VertexBuffer* vertices = device.CreateVertexBuffer();
    device.UpdateVertexBuffer(vertices, 1, 0, sizeof(lowerLeft), lowerLeft, 0);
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
    ChannelAssigns positionOnly;
    positionOnly.Bind(kShaderChannelVertex, 0);

    device.Clear(kGfxClearAll, ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
    bindNoProgram(device);
    device.SetFixedFunctionColor(ColorRGBAf(0.2f, 0.4f, 0.6f, 1.0f));
    device.DrawFromBuffers(indices, &stream, 1, &range, 1, declaration, positionOnly);

    // The buffer is rewritten after a draw from it has been issued. On the threaded client that
    // draw may not have run yet, so the write has to keep its place in the order; if it overtook
    // the draw, the lower-left triangle would be missing and the frame would differ from the
    // direct one.
    void* write = device.BeginVertexBufferWrite(vertices, 0, sizeof(upperRight));
    if (write != nullptr)
    {
        std::memcpy(write, upperRight, sizeof(upperRight));
        device.EndVertexBufferWrite(vertices, sizeof(upperRight));
    }
    device.SetFixedFunctionColor(ColorRGBAf(0.8f, 0.2f, 0.4f, 1.0f));
    device.DrawFromBuffers(indices, &stream, 1, &range, 1, declaration, positionOnly);

    RectInt corner;
    corner.width = 16;
    corner.height = 16;
    device.SetScissorRect(corner);
    device.Clear(kGfxClearColor, ColorRGBAf(0.0f, 1.0f, 0.0f, 1.0f), 1.0f, 0);
    // Turned off again so that the 16 x 16 rectangle does not clip the next frame drawn on this
    // device.
    device.DisableScissor();

    std::vector<uint8_t> pixels(static_cast<size_t>(kSize * kSize * 4), 0);
    // The view writes into the vector's memory, so the vector must not be resized before the
    // read-back is done.
    ImageView image(kSize, kSize, kSize * 4, kTexFormatRGBA32, pixels.data());
    EXPECT_TRUE(device.ReadPixels(image, 0, 0, kSize, kSize, 0, 0));

    // The two surfaces are still the current targets, so the back buffer is put back before they
    // are destroyed.
    device.RestoreBackBufferTargets();
    device.DestroyTargetSurface(color);
    device.DestroyTargetSurface(depth);
    device.DeleteIndexBuffer(indices);
    device.DeleteVertexBuffer(vertices);
    device.EndFrame();
    device.PresentFrame();
    return pixels;
}

void BindNoProgramOnGles(GfxDevice& device)
{
    GpuProgram* programs[kShaderStageCount] = {};
    const GpuProgramParameters* lists[kShaderStageCount] = {};
    const uint8_t* blocks[kShaderStageCount] = {};
    // The cast is unchecked: this callback may be given a GfxDeviceGLES but not the threaded
    // client, which has its own callback below.
    static_cast<GfxDeviceGLES&>(device).SetProgramsFromRecording(programs, lists, blocks);
}

void BindNoProgramThroughClient(GfxDevice& device)
{
    const GpuProgramStageBinding stages[kShaderStageCount] = {};
    device.SetShadersMainThread(stages, nullptr, nullptr);
}

// Four bytes a pixel in rows of kSize: (20, 8) starts at (8 * 64 + 20) * 4 = 2128. The coordinates
// are not checked and must lie in 0 to 63.
const uint8_t* PixelAt(const std::vector<uint8_t>& pixels, int x, int y) { return pixels.data() + (y * kSize + x) * 4; }

class ThreadedClientMesaTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!mesa.Open())
        {
            QUARN_END_TEST_WITHOUT_GLES(mesa.LastError());
        }
        SetSelectedRenderingApi(kShellRenderingApiGLES3);
        RegisterGfxDeviceGLES();
    }
    void TearDown() override
    {
        // The creator and the selected API are global, so they are taken back for the tests that
        // follow.
        RegisterApiGfxDeviceCreator(kGfxApiFamilyGLES, nullptr);
        SetSelectedRenderingApi(0);
        mesa.Close();
    }

    MesaContextScope mesa;
    // The fixed-function emulation program names its colour by property.
    PropertyNamesScope names;
};

TEST_F(ThreadedClientMesaTest, FrameThroughTheRenderThreadReadsBackTheSamePixelsAsDrawnDirectly)
{
    std::vector<uint8_t> direct;
    {
        GfxDeviceGLES* device = new GfxDeviceGLES();
        ASSERT_TRUE(device->Init(2, 5));
        SetGfxDevice(device);
        direct = DrawFrame(*device, &BindNoProgramOnGles);
        // The global pointer is cleared before the delete so that it does not point at a device
        // that is gone.
        SetGfxDevice(nullptr);
        delete device;
    }
    // What the frame draws, so that two blank read-backs cannot pass as equal.
    EXPECT_EQ(std::vector<uint8_t>(PixelAt(direct, 4, 4), PixelAt(direct, 4, 4) + 4), (std::vector<uint8_t>{0, 255, 0, 255}));
    // Pixel (20, 8) lies in the lower-left triangle and just outside the green 16 x 16 corner. Its
    // colour is 0.2 * 255 = 51 and 0.6 * 255 = 153, with 1 allowed for rounding.
    EXPECT_NEAR(PixelAt(direct, 20, 8)[0], 51, 1);
    EXPECT_NEAR(PixelAt(direct, 20, 8)[2], 153, 1);
    // In the upper-right triangle, so this holds only if the rewritten vertices were drawn: 0.8 *
    // 255 = 204 and 0.2 * 255 = 51.
    EXPECT_NEAR(PixelAt(direct, 56, 56)[0], 204, 1);
    EXPECT_NEAR(PixelAt(direct, 56, 56)[1], 51, 1);

    GfxDevice* created = CreateGfxDevice(kGfxRendererOpenGLES3x, kGfxCreateThreaded);
    auto* client = dynamic_cast<GfxDeviceClient*>(created);
    ASSERT_NE(client, nullptr);
    ASSERT_TRUE(client->GetWorker()->HasRenderThread());
    EXPECT_EQ(GetGfxThreadingMode(), 1);
    // Code that asks for the executing device has to reach the real one behind the client, not the
    // client that records for it.
    EXPECT_EQ(&GetExecutingGfxDevice(), static_cast<GfxDevice*>(client->GetRealDevice()));
    SetGfxDevice(client);
    const std::vector<uint8_t> threaded = DrawFrame(*client, &BindNoProgramThroughClient);
    // A second frame waits for the first one's present and draws the same.
    const std::vector<uint8_t> again = DrawFrame(*client, &BindNoProgramThroughClient);
    SetGfxDevice(nullptr);
    delete client;

    // Compared as a bool, so a failure prints the message and not 16384 byte values.
    EXPECT_TRUE(threaded == direct) << "the threaded frame differs from the direct one";
    EXPECT_TRUE(again == direct) << "the second threaded frame differs from the direct one";
}
} // namespace

namespace
{
// Makes its triangle from the vertex index alone: the lower-left half of the target.
const char* const kVertexIdProgram = "#version 300 es\n"
                                     "#ifdef VERTEX\n"
                                     "void main() {\n"
                                     "  vec2 corners[3] = vec2[3](vec2(-1.0, -1.0), vec2(1.0, -1.0), vec2(-1.0, 1.0));\n"
                                     "  gl_Position = vec4(corners[gl_VertexID], 0.0, 1.0);\n"
                                     "}\n"
                                     "#endif\n"
                                     "#ifdef FRAGMENT\n"
                                     "precision mediump float;\n"
                                     "out vec4 fragColor;\n"
                                     "void main() { fragColor = vec4(1.0, 0.5, 0.25, 1.0); }\n"
                                     "#endif\n";

// The same Mesa set-up for the OpenGL ES device on its own.
using GlesProceduralDrawMesaTest = ThreadedClientMesaTest;

TEST_F(GlesProceduralDrawMesaTest, DrawsWithoutVertexBuffersTakeTheirVerticesFromTheProgram)
{
    GfxDeviceGLES* device = new GfxDeviceGLES();
    ASSERT_TRUE(device->Init(2, 5));
    SetGfxDevice(device);
    RenderSurfaceBase* color = StartMesaPlainTarget(*device, kSize, kSize);

    // The tag goes directly before the source's #version line. Both stages share one text and are
    // told apart by the VERTEX and FRAGMENT defines.
    const std::string text = std::string("!!GLES3") + kVertexIdProgram;
    GpuProgramCreationRecord record;
    GpuProgram* program = device->BuildGpuProgramFromSource(text.c_str(), text.size(), record);
    ASSERT_NE(program, nullptr);
    ASSERT_TRUE(program->IsSupported());
    device->Clear(kGfxClearColor, ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
    BindMesaProgram(*device, program, record);
    device->DrawWithoutVertexBuffers(kPrimitiveTriangles, 3, 1);

    std::vector<uint8_t> pixels(static_cast<size_t>(kSize * kSize * 4), 0);
    ImageView image(kSize, kSize, kSize * 4, kTexFormatRGBA32, pixels.data());
    ASSERT_TRUE(device->ReadPixels(image, 0, 0, kSize, kSize, 0, 0));
    // Inside the triangle: 0.5 * 255 = 127.5 reads back as 128 and 0.25 * 255 = 63.75 as 64.
    EXPECT_EQ(std::vector<uint8_t>(PixelAt(pixels, 8, 8), PixelAt(pixels, 8, 8) + 4), (std::vector<uint8_t>{255, 128, 64, 255}));
    // Beyond the diagonal, so the clear colour must be left; a draw that covered the whole target
    // would fail here.
    EXPECT_EQ(std::vector<uint8_t>(PixelAt(pixels, 56, 56), PixelAt(pixels, 56, 56) + 4), (std::vector<uint8_t>{0, 0, 0, 255}));
    EXPECT_EQ(device->GetApi().gl.GetError(), static_cast<GLenum>(GL_NO_ERROR));

    // The program, its record and the target are given back while the device still exists, and the
    // device is deleted last.
    device->FreeGpuProgramObject(program);
    record.Destroy();
    device->RestoreBackBufferTargets();
    device->DestroyTargetSurface(color);
    SetGfxDevice(nullptr);
    delete device;
}
} // namespace
