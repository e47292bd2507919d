// A skinned mesh renderer on the player over Mesa's OpenGL ES: with the player setting gpuSkinning on
// its vertices are skinned by the device's transform feedback, and what it draws matches what it draws
// with CPU skinning.
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "AnimatorTestSupport.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/GfxDevice/GLES/DataBufferGLES.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/GLES/GlesSkinning.h"
#include "Runtime/GfxDevice/GLES/GlesFramebufferState.h"
#include "Runtime/GfxDevice/GLES/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Image/ImageView.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mesh/SharedMeshData.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Renderers/SkinnedMeshRenderer.h"
#include "Tools/SceneWriter/SceneWriter.h"
#include "Tests/Support/GLTestSkip.h"
#include "Tests/Support/MesaContext.h"

namespace animatortest
{
namespace
{
// Builds a five-column strip skinned to two bones, draws it once with gpuSkinning off and once
// with it on, and compares the two readbacks pixel by pixel. SetUp opens the Mesa context before
// the player starts on a device made over it, and TearDown undoes this in reverse, closing the
// context last. For each setting the test steps a frame so the renderer skins, then DrawRenderer
// draws the skinned buffer into its own target and returns the bytes. The player setting and the
// back buffer surfaces outlive a single test, so the fixture saves or clears them itself.
constexpr int kGpuSkinSize = 64;
// Lives at namespace scope because the static MakeDevice fills it in without a fixture to write
// to. TearDown destroys its surfaces and clears the pointers.
MesaBackBuffer g_GpuSkinBackBuffer;

// The skinned position goes straight to clip space with no camera or object matrix, and the
// fragment colour is constant white. The pixels therefore depend on the skinned positions and the
// triangles alone.
const char* const kGpuSkinProgram = "#version 300 es\n"
                                    "#ifdef VERTEX\n"
                                    "in highp vec4 in_POSITION0;\n"
                                    "void main() { gl_Position = vec4(in_POSITION0.xyz, 1.0); }\n"
                                    "#endif\n"
                                    "#ifdef FRAGMENT\n"
                                    "precision mediump float;\n"
                                    "out vec4 color;\n"
                                    "void main() { color = vec4(1.0, 1.0, 1.0, 1.0); }\n"
                                    "#endif\n";

// The Animator scene fixture, started on the GLES device over Mesa.
class SkinnedMeshGpuMesaTest : public AnimatorSceneTest
{
protected:
    static GfxDevice* MakeDevice() { return MakeMesaDeviceWithBackBuffer(kGpuSkinSize, kGpuSkinSize, g_GpuSkinBackBuffer); }

    void SetUp() override
    {
        // Without a context there is nothing to start the device on, so the test ends here with
        // Mesa's reason, before the player is started.
        if (!mesa.Open())
        {
            QUARN_END_TEST_WITHOUT_GLES(mesa.LastError());
        }
        // Set before Start, so that the player comes up on this device. The dynamic_cast below
        // checks that it did.
        harness.SetGraphicsDeviceMaker(&SkinnedMeshGpuMesaTest::MakeDevice);
        ASSERT_TRUE(harness.Start([](DataFolderWriter& data) { data.AddScene("Assets/Main.scene"); })) << harness.GetError();
        harness.StepFrame();
        device = dynamic_cast<GfxDeviceGLES*>(GetGfxDevicePtr());
        ASSERT_NE(device, nullptr);
        ASSERT_NE(GetPlayerSettings(), nullptr);
        // Kept so that TearDown can put it back, since the test switches this player-wide setting
        // on and off.
        savedSetting = GetPlayerSettings()->gpuSkinning;
    }
    void TearDown() override
    {
        // The settings may be gone when the start failed, hence the null check.
        if (GetPlayerSettings() != nullptr)
            GetPlayerSettings()->gpuSkinning = savedSetting;
        if (GfxDevice* current = GetGfxDevicePtr(); current != nullptr && g_GpuSkinBackBuffer.color != nullptr)
        {
            // The surfaces are released while the device that made them still exists, which means
            // before the base TearDown. The condition skips this block when the device or the
            // surfaces were never made.
            current->RestoreBackBufferTargets();
            current->DestroyTargetSurface(g_GpuSkinBackBuffer.color);
            current->DestroyTargetSurface(g_GpuSkinBackBuffer.depth);
        }
        // The global survives into the next test, where a stale pointer would pass the null check
        // above and be destroyed a second time.
        g_GpuSkinBackBuffer.color = g_GpuSkinBackBuffer.depth = nullptr;
        AnimatorSceneTest::TearDown();
        // Closed after the base TearDown, so that GL calls made while the player shuts down still
        // have a context.
        mesa.Close();
    }

    // A strip of quads across clip space: the left vertices follow bone 0, the right ones bone 1, the
    // middle ones both halfway.
    static Mesh& StripMesh()
    {
        Mesh* mesh = CreateMeshObject();
        // Vertices go column by column, bottom then top, so vertex index = column * 2 + row. The
        // columns stand at x = -0.6, -0.3, 0, 0.3 and 0.6.
        std::vector<Vector3f> positions;
        for (int column = 0; column < 5; ++column)
            for (int row = 0; row < 2; ++row)
                positions.emplace_back(-0.6f + 0.3f * float(column), row == 0 ? -0.3f : 0.3f, 0.0f);
        mesh->SetVertices(positions.data(), uint32_t(positions.size()));
        std::vector<uint32_t> indices;
        for (uint32_t column = 0; column < 4; ++column)
        {
            // The quad's lower left vertex. For column 1, a is 2 and the triangles are 2, 4, 5 and
            // 2, 5, 3, sharing the diagonal from 2 to 5.
            const uint32_t a = column * 2;
            for (uint32_t index : {a, a + 2, a + 3, a, a + 3, a + 1})
                indices.push_back(index);
        }
        mesh->SetSubMeshCount(1, false);
        EXPECT_TRUE(mesh->SetIndices32(indices.data(), uint32_t(indices.size()), 0, kPrimitiveTriangles));
        mesh->RecalculateBounds();
        std::vector<BoneInfluence> skin(positions.size());
        for (size_t v = 0; v < skin.size(); ++v)
        {
            // Undoes the vertex numbering. Vertices 0 to 3 get weights (1, 0), vertices 4 and 5
            // get (0.5, 0.5), and 6 to 9 get (0, 1). The two weights add up to 1 for each vertex.
            const int column = int(v / 2);
            const float right = column < 2 ? 0.0f : column == 2 ? 0.5f : 1.0f;
            skin[v].weight[0] = 1.0f - right;
            skin[v].weight[1] = right;
            skin[v].boneIndex[0] = 0;
            skin[v].boneIndex[1] = 1;
        }
        mesh->SetSkin(skin.data(), uint32_t(skin.size()));
        // Identity bind poses mean the mesh was bound with both bones at the origin, so a bone's
        // pose relative to the root is exactly what moves its vertices. Their count matches the
        // two bones the test lists.
        const Matrix4x4f poses[2] = {Matrix4x4f::identity, Matrix4x4f::identity};
        mesh->SetBindPoses(poses, 2);
        const uint32_t names[2] = {0x2001u, 0x2002u};
        mesh->SetBoneNameHashes(names, 2);
        return *mesh;
    }

    // Draws the renderer's submesh with its skinned vertices into a cleared target and reads it back.
    std::vector<uint8_t> DrawRenderer(SkinnedMeshRenderer& renderer)
    {
        RenderSurfaceBase* target = device->CreateColorTarget(device->AllocateTextureId(), kGpuSkinSize, kGpuSkinSize, 1, 1, 2, 0, 0);
        RenderTargetSetup setup;
        InitRenderTargetSetup(setup, target, nullptr);
        device->ChangeRenderTargets(setup);
        device->SetViewport(RectInt{0, 0, kGpuSkinSize, kGpuSkinSize});
        // Depth, culling and blending are set explicitly so that nothing left over from the
        // player's frame can hide triangles. With culling off, the winding of the strip does not
        // matter either.
        GfxDepthState depth;
        depth.depthWrite = 0;
        depth.depthFunc = kFuncDisabled;
        device->SetDepthState(device->CreateDepthState(depth));
        GfxRasterState raster;
        raster.cullMode = kCullOff;
        device->SetRasterState(device->CreateRasterState(raster));
        device->SetBlendState(device->CreateBlendState(GfxBlendState()), 0.0f);
        GpuProgramCreationRecord record;
        auto* program = new GlslGpuProgramGLES(kGpuSkinProgram, record);
        // Filled with a value that is neither the clear colour 0 nor white 255, so bytes that were
        // not read back do not pass for background.
        std::vector<uint8_t> pixels(size_t(kGpuSkinSize * kGpuSkinSize * 4), 0x5A);
        if (program->IsSupported())
        {
            // The one program object goes into the first stage slot and the remaining slots stay
            // null. The parameter and block lists follow the same layout.
            GpuProgram* programs[kShaderStageCount] = {program};
            const GpuProgramParameters* lists[kShaderStageCount] = {record.parameters};
            const uint8_t* blocks[kShaderStageCount] = {nullptr};
            device->Clear(kGfxClearColor, ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f), 1.0f, 0);
            device->SetProgramsFromRecording(programs, lists, blocks);
            // The channels come from the program's creation record, so the vertex buffer is bound
            // to the inputs this program declares.
            renderer.Render(0, *record.channels);
            ImageView image(kGpuSkinSize, kGpuSkinSize, kGpuSkinSize * 4, kTexFormatRGBA32, pixels.data());
            EXPECT_TRUE(device->ReadPixels(image, 0, 0, kGpuSkinSize, kGpuSkinSize, 0, 0));
        }
        else
            ADD_FAILURE() << "the drawing program does not compile";
        device->FreeGpuProgramObject(program);
        record.Destroy();
        // The default targets are bound again before the texture target is destroyed, so the
        // device is not left rendering into a destroyed surface.
        device->ChangeRenderTargets(device->GetGlesFramebufferState()->GetDefaultSetup());
        device->DestroyTargetSurface(target);
        return pixels;
    }

    MesaContextScope mesa;
    GfxDeviceGLES* device = nullptr;
    bool savedSetting = false;
};
} // namespace

TEST_F(SkinnedMeshGpuMesaTest, GpuSkinningDrawsThePixelsCpuSkinningDraws)
{
    ASSERT_TRUE(GetGraphicsCaps().hasGPUSkinning);
    std::vector<uint8_t> drawn[2];
    // CPU skinning goes first because the program count below must still be zero in that pass. The
    // results land in drawn[0] for the CPU and drawn[1] for the GPU.
    for (const bool gpu : {false, true})
    {
        SCOPED_TRACE(gpu ? "GPU skinning" : "CPU skinning");
        GetPlayerSettings()->gpuSkinning = gpu;
        GameObject& root = NewObject("Root");
        GameObject& left = NewObject("Left", &root);
        GameObject& right = NewObject("Right", &root);
        // The right bone lifts and turns its side of the strip; the left one moves it down a little.
        QueryTransform(left)->SetLocalPosition(Vector3f(0.0f, -0.1f, 0.0f));
        // With the 0.3 radian turn, the two bones differ in rotation as well as position. The
        // middle column then tests real blending of two matrices and not just a shared offset.
        QueryTransform(right)->SetLocalPosition(Vector3f(0.1f, 0.35f, 0.0f));
        QueryTransform(right)->SetLocalRotation(AxisAngleToQuaternion(Vector3f(0.0f, 0.0f, 1.0f), 0.3f));
        Mesh& mesh = StripMesh();
        GameObject& holder = NewObject("Skin", &root);
        auto* renderer =
            static_cast<SkinnedMeshRenderer*>(AddComponentValidated(holder, ClassIDs::SkinnedMeshRenderer, nullptr, nullptr));
        ASSERT_NE(renderer, nullptr);
        renderer->SetMesh(&mesh);
        // Two bones per vertex, which the half and half weights of the middle column need.
        renderer->SetQuality(2);
        // The list order is what the mesh's bone indices refer to: index 0 is Left and index 1 is
        // Right.
        renderer->SetBones(dynamic_array<int32_t>{QueryTransform(left)->GetInstanceID(), QueryTransform(right)->GetInstanceID()});
        renderer->SetRootBone(QueryTransform(root));
        harness.StepFrame();
        ASSERT_TRUE(renderer->GetSkinnedThisFrame());
        // GPU skinning writes a buffer of the GPU-written usage through a transform-feedback program.
        const auto* skinned = static_cast<const VertexBufferGLES*>(renderer->GetSkinnedVertexBuffer());
        ASSERT_NE(skinned, nullptr);
        // Compared with gpu rather than just required, so the CPU pass also fails if it went
        // through the GPU path. Otherwise the test could compare one path with itself.
        EXPECT_EQ(skinned->GetUsageMode() == 3, gpu);
        EXPECT_EQ(GetSkinningProgramCount() > 0, gpu);
        drawn[gpu ? 1 : 0] = DrawRenderer(*renderer);
        EXPECT_EQ(device->GetApi().gl.GetError(), static_cast<GLenum>(GL_NO_ERROR));
        // Each pass builds its own objects, so the next one starts without this renderer in the
        // scene.
        DestroyGameObjectHierarchy(root);
    }
    int lit = 0;
    int different = 0;
    // The outermost row and column are left out so that the neighbour search below can read one
    // pixel in each direction without a bounds check.
    for (int y = 1; y + 1 < kGpuSkinSize; ++y)
        for (int x = 1; x + 1 < kGpuSkinSize; ++x)
        {
            // Reads the red byte of a four-byte pixel. Since the shape is white on a cleared
            // target, red alone tells covered from uncovered.
            const auto at = [&](const std::vector<uint8_t>& pixels, int px, int py) { return pixels[size_t((py * kGpuSkinSize + px) * 4)]; };
            lit += at(drawn[0], x, y) != 0 ? 1 : 0;
            if (at(drawn[0], x, y) == at(drawn[1], x, y))
                continue;
            // Pixels on an edge of the CPU-skinned shape may fall either way.
            bool edge = false;
            // A pixel counts as an edge when one of its eight neighbours in the CPU image has
            // another value. The loops stop at the first such neighbour. A mismatch deeper inside
            // or outside the shape is counted as different.
            for (int dy = -1; dy <= 1 && !edge; ++dy)
                for (int dx = -1; dx <= 1 && !edge; ++dx)
                    edge = at(drawn[0], x + dx, y + dy) != at(drawn[0], x, y);
            different += edge ? 0 : 1;
        }
    // Undeformed, the strip covers about 38 by 19 of the 64 by 64 pixels, roughly 730. The bound
    // of 300 leaves room for the deformation but rules out two empty images that would agree
    // trivially.
    EXPECT_GT(lit, 300) << "the strip covers part of the target";
    EXPECT_EQ(different, 0) << "pixels away from the edges differ";
    EXPECT_NE(drawn[0], std::vector<uint8_t>(drawn[0].size(), 0)) << "something was drawn";
}
} // namespace animatortest
