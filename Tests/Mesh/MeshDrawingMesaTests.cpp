// Mesh drawing on Mesa's headless OpenGL ES through the GLES device and a GLSL program of its own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/GLES/GlesFramebufferState.h"
#include "Runtime/GfxDevice/GLES/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Image/ImageView.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Mesh/MeshDrawing.h"
#include "Runtime/Mesh/VertexFormat.h"
#include "Tests/Mesh/MeshTestSupport.h"
#include "Tests/Support/GLTestSkip.h"
#include "Tests/Support/MesaContext.h"

namespace
{
const char* const kMeshMesaProgram = "#version 300 es\n"
                                     "#ifdef VERTEX\n"
                                     "in highp vec4 in_POSITION0;\n"
                                     "uniform highp mat4 glstate_matrix_mvp;\n"
                                     "void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; }\n"
                                     "#endif\n"
                                     "#ifdef FRAGMENT\n"
                                     "precision mediump float;\n"
                                     "out vec4 color;\n"
                                     "void main() { color = vec4(1.0, 1.0, 1.0, 1.0); }\n"
                                     "#endif\n";

// The mesh fixture on a started GLES device over Mesa; skipped without an EGL context unless
// QUARN_REQUIRE_GL=1.
class MeshMesaTest : public MeshTest
{
protected:
    void SetUp() override
    {
        if (!mesa.Open())
        {
            QUARN_END_TEST_WITHOUT_GLES(mesa.LastError());
        }
        ASSERT_TRUE(direct.Start(2));
        device = direct.Get();
        MeshTest::SetUp();
    }
    void TearDown() override
    {
        MeshTest::TearDown();
        direct.Stop();
        mesa.Close();
    }

    // Two quads side by side in clip space: submesh 0 the left half, submesh 1 the right half.
    void MakeTwoQuads()
    {
        MakeMesh(8);
        const Vector3f positions[8] = {{-1, -1, 0}, {0, -1, 0}, {0, 1, 0}, {-1, 1, 0}, {0, -1, 0}, {1, -1, 0}, {1, 1, 0}, {0, 1, 0}};
        mesh->SetVertices(positions, 8);
        mesh->SetSubMeshCount(2, false);
        const uint32_t left[4] = {0, 1, 2, 3};
        const uint32_t right[4] = {4, 5, 6, 7};
        ASSERT_TRUE(mesh->SetIndices32(left, 4, 0, kPrimitiveQuads));
        ASSERT_TRUE(mesh->SetIndices32(right, 4, 1, kPrimitiveQuads));
    }

    // Draws the submesh alone, in white, into a cleared 32 x 16 target of the current device and counts
    // the pixels that are not white inside its half or not clear outside it; -1 when nothing was read.
    int WrongPixelsOfSubMesh(int submesh)
    {
        RenderSurfaceBase* target = StartMesaPlainTarget(*device, 32, 16);
        Matrix4x4f identity;
        identity.SetIdentity();
        device->SetProjectionMatrix(identity);
        device->SetViewMatrix(identity);

        GpuProgramCreationRecord record;
        auto* program = new GlslGpuProgramGLES(kMeshMesaProgram, record);
        int wrong = -1;
        if (program->IsSupported())
        {
            device->Clear(kGfxClearColor, ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f), 1.0f, 0);
            BindMesaProgram(*device, program, record);
            DrawMeshSubMesh(*record.channels, *mesh, submesh, nullptr);
            EXPECT_EQ(device->GetApi().gl.GetError(), static_cast<GLenum>(GL_NO_ERROR)) << "submesh " << submesh;

            std::vector<uint8_t> pixels(32 * 16 * 4, 0x5A);
            ImageView image(32, 16, 32 * 4, kTexFormatRGBA32, pixels.data());
            if (device->ReadPixels(image, 0, 0, 32, 16, 0, 0))
            {
                wrong = 0;
                for (int y = 0; y < 16; ++y)
                    for (int x = 0; x < 32; ++x)
                    {
                        const bool inDrawnHalf = submesh == 1 ? x >= 16 : x < 16;
                        const uint8_t expected = inDrawnHalf ? 255 : 0;
                        const uint8_t* pixel = &pixels[static_cast<size_t>((y * 32 + x) * 4)];
                        if (pixel[0] != expected || pixel[3] != expected)
                            ++wrong;
                    }
            }
        }
        else
        {
            ADD_FAILURE() << "the test program does not compile";
        }
        device->FreeGpuProgramObject(program);
        record.Destroy();
        device->ChangeRenderTargets(device->GetGlesFramebufferState()->GetDefaultSetup());
        device->DestroyTargetSurface(target);
        return wrong;
    }

    MesaContextScope mesa;
    MesaDirectDevice direct;
    GfxDeviceGLES* device = nullptr;
};

TEST_F(MeshMesaTest, SubMeshDrawFillsOnlyItsQuad)
{
    MakeTwoQuads();
    for (int submesh : {1, 0})
        EXPECT_EQ(WrongPixelsOfSubMesh(submesh), 0) << "submesh " << submesh;
}

// Two runs of the engine in one process, as a second level load after a graphics restart: the first
// run's mesh and device go, a new device starts and a new mesh of the same layout draws on it. Vertex
// formats are the process's, so that mesh shares the format whose declarations the first device made.
TEST_F(MeshMesaTest, AMeshOfAnEarlierLayoutDrawsOnADeviceStartedAfterTheFirstWasStopped)
{
    MakeTwoQuads();
    EXPECT_EQ(WrongPixelsOfSubMesh(0), 0) << "on the first device";
    const VertexFormat* firstFormat = mesh->GetVertexFormat();
    DestroyObjectNow(mesh);
    direct.Stop();

    ASSERT_TRUE(direct.Start(2));
    device = direct.Get();
    mesh = CreateMeshObject();
    user->Use(*mesh);
    MakeTwoQuads();
    EXPECT_EQ(WrongPixelsOfSubMesh(0), 0) << "on the second device";
    EXPECT_EQ(WrongPixelsOfSubMesh(1), 0) << "on the second device";
    EXPECT_EQ(mesh->GetVertexFormat(), firstFormat) << "the format is shared";
}
} // namespace
