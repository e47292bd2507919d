// Batched drawing on Mesa's headless OpenGL ES through the GLES device: the same small meshes drawn
// as one dynamic batch and drawn one by one give the same pixels.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "RendererTestSupport.h"
#include "Runtime/GfxDevice/DynamicBatching.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/GLES/GlesFramebufferState.h"
#include "Runtime/GfxDevice/GLES/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Image/ImageView.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Renderers/RenderNodeBatching.h"
#include "Tests/Support/GLTestSkip.h"
#include "Tests/Support/MesaContext.h"

namespace
{
// One source holds both stages, chosen by the `VERTEX` and `FRAGMENT` defines. The colour is the
// uv in red and green with blue and alpha at 1, so a wrong uv in a batch shows as a different
// pixel and alpha tells drawn pixels from cleared ones.
const char* const kBatchMesaProgram = "#version 300 es\n"
                                      "#ifdef VERTEX\n"
                                      "in highp vec4 in_POSITION0;\n"
                                      "in mediump vec2 in_TEXCOORD0;\n"
                                      "out mediump vec2 uv;\n"
                                      "uniform highp mat4 glstate_matrix_mvp;\n"
                                      "void main() { uv = in_TEXCOORD0; gl_Position = glstate_matrix_mvp * in_POSITION0; }\n"
                                      "#endif\n"
                                      "#ifdef FRAGMENT\n"
                                      "precision mediump float;\n"
                                      "in mediump vec2 uv;\n"
                                      "out vec4 color;\n"
                                      "void main() { color = vec4(uv, 1.0, 1.0); }\n"
                                      "#endif\n";
constexpr int kBatchMesaSize = 64;

class RenderNodeBatchingMesaTest : public RendererTest
{
protected:
    void SetUp() override
    {
        // The context comes first, then the device on top of it, then the base fixture. Without a
        // context the test ends here, before a device is started.
        if (!mesa.Open())
        {
            QUARN_END_TEST_WITHOUT_GLES(mesa.LastError());
        }
        ASSERT_TRUE(direct.Start(2));
        device = direct.Get();
        RendererTest::SetUp();
    }
    void TearDown() override
    {
        // Taken down in the reverse order, so the base fixture still has the device and the device
        // still has its context while each cleans up.
        RendererTest::TearDown();
        direct.Stop();
        mesa.Close();
    }

    std::vector<uint8_t> DrawAndRead(const std::vector<BatchedDraw>& nodes, const ChannelAssigns& channels, bool batching)
    {
        // Each run starts from a cleared target; otherwise the second image would still contain
        // the pixels of the first.
        device->Clear(kGfxClearColor, ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f), 1.0f, 0);
        DrawRenderNodesBatched(nodes.data(), nodes.size(), channels, batching);
        EXPECT_EQ(device->GetApi().gl.GetError(), static_cast<GLenum>(GL_NO_ERROR));
        std::vector<uint8_t> pixels(kBatchMesaSize * kBatchMesaSize * 4, 0x5A);
        ImageView image(kBatchMesaSize, kBatchMesaSize, kBatchMesaSize * 4, kTexFormatRGBA32, pixels.data());
        EXPECT_TRUE(device->ReadPixels(image, 0, 0, kBatchMesaSize, kBatchMesaSize, 0, 0));
        return pixels;
    }

    MesaContextScope mesa;
    MesaDirectDevice direct;
    GfxDeviceGLES* device = nullptr;
};
} // namespace

TEST_F(RenderNodeBatchingMesaTest, BatchedAndSingleDrawsGiveTheSamePixels)
{
    RenderSurfaceBase* target = StartMesaPlainTarget(*device, kBatchMesaSize, kBatchMesaSize);
    device->SetProjectionMatrix(Matrix4x4f::identity);
    device->SetViewMatrix(Matrix4x4f::identity);

    GpuProgramCreationRecord record;
    auto* program = new GlslGpuProgramGLES(kBatchMesaProgram, record);
    ASSERT_TRUE(program->IsSupported());
    BindMesaProgram(*device, program, record);

    // 20 small meshes of two triangles in a 5 x 4 grid of clip space, each with its own uv. The
    // coordinates are multiples of 1/32, so the CPU and the GPU transform them exactly alike.
    std::vector<BatchedDraw> nodes;
    for (int i = 0; i < 20; ++i)
    {
        Mesh* mesh = CreateMeshObject();
        // The sizes repeat as 0.125, 0.15625 and 0.1875, which is 4, 5 and 6 pixels on the 64
        // pixel target, where one unit of clip space is 32 pixels.
        const float size = 0.125f + 0.03125f * float(i % 3);
        const Vector3f positions[4] = {{0, 0, 0}, {size, 0, 0}, {size, size * 1.5f, 0}, {0, size, 0}};
        mesh->SetVertices(positions, 4);
        const float uv[8] = {float(i) / 32.0f, 0.25f, 0.5f, float(i) / 32.0f, 1.0f, 0.75f, 0.125f, 1.0f};
        mesh->SetUV(0, uv, 2, 4);
        const uint32_t indices[6] = {0, 1, 2, 0, 2, 3};
        ASSERT_TRUE(mesh->SetIndices32(indices, 6, 0, kPrimitiveTriangles));
        MeshRenderer& renderer = AddMeshRenderer(MakeObject());
        renderer.SetMesh(mesh->GetInstanceID());
        BatchedDraw node;
        node.worldMatrix.SetIdentity();
        // Mesh 0 starts at (-0.9375, -0.875) and mesh 19 at (0.5625, 0.4375). The steps of 0.375
        // and 0.4375 are larger than the largest mesh, 0.1875 by 0.28125, so no two meshes overlap
        // and the order of drawing cannot change a pixel.
        node.worldMatrix.Translate(Vector3f(-0.9375f + 0.375f * float(i % 5), -0.875f + 0.4375f * float(i / 5), 0.0f));
        node.renderer = &renderer;
        nodes.push_back(node);
    }

    // The counter goes on across draws, so both checks use the difference from this value.
    const int batchesBefore = device->GetFrameStats().GetDrawCounters().dynamicBatches.batches;
    const std::vector<uint8_t> batched = DrawAndRead(nodes, *record.channels, true);
    EXPECT_EQ(device->GetFrameStats().GetDrawCounters().dynamicBatches.batches - batchesBefore, 1) << "drawn as one batch";
    const std::vector<uint8_t> single = DrawAndRead(nodes, *record.channels, false);
    // Still 1, so the second run added no batch. This shows that the two images really come from
    // different ways of drawing.
    EXPECT_EQ(device->GetFrameStats().GetDrawCounters().dynamicBatches.batches - batchesBefore, 1);
    int lit = 0;
    int different = 0;
    for (size_t p = 0; p < batched.size(); p += 4)
    {
        lit += batched[p + 3] != 0 ? 1 : 0;
        different += std::memcmp(&batched[p], &single[p], 4) != 0 ? 1 : 0;
    }
    // Two blank images would also be equal, so enough pixels must be covered. The meshes' areas of
    // 20, 31.25 and 45 pixels, for 7, 7 and 6 meshes, add up to about 629 of the 4096.
    EXPECT_GT(lit, 500) << "the meshes cover part of the target";
    EXPECT_EQ(different, 0);

    device->FreeGpuProgramObject(program);
    record.Destroy();
    // The default target is bound again first, so that the surface destroyed next is no longer the
    // one being drawn to.
    device->ChangeRenderTargets(device->GetGlesFramebufferState()->GetDefaultSetup());
    device->DestroyTargetSurface(target);
}
