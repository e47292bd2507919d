/*
 * Draws small meshes and procedural geometry on a recording device and checks the calls that
 * arrive there. The fixture installs the device and binds one vertex channel; a test then builds
 * submeshes, calls a drawing function and reads the recorded draws back as indices, ranges and
 * matrices. The device collects draws until they are cleared, so tests that draw in several rounds
 * empty the list before each one. The parameterized cases at the end set the graphics capabilities
 * and expect either one counted draw or one logged error.
 */
#include <gtest/gtest.h>

#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Mesh/MeshBuffers.h"
#include "Runtime/Mesh/MeshDrawing.h"
#include "Tests/Mesh/MeshGpuTestSupport.h"
#include "Tests/Support/LogCapture.h"

class MeshDrawingTest : public MeshGpuTest
{
protected:
    void SetUp() override
    {
        MeshGpuTest::SetUp();
        // Position is the only channel bound, which is why a draw of these meshes is expected to
        // carry a single vertex stream.
        channels.Bind(kVertexChannelPosition, 0);
    }

    // Three submeshes: a triangle, a quad, another triangle.
    void MakeThreeSubMeshes()
    {
        MakeSubMeshes({{kPrimitiveTriangles, {0, 1, 2}}, {kPrimitiveQuads, {0, 1, 2, 3}}, {kPrimitiveTriangles, {1, 2, 3}}}, 4);
    }

    ChannelAssigns channels;
};

TEST_F(MeshDrawingTest, SubmeshIndexIsClampedToTheLastSubmesh)
{
    MakeSubMeshes({{kPrimitiveTriangles, {0, 1, 2}}, {kPrimitiveTriangles, {1, 2, 3}}}, 4);
    // With two submeshes the last index is 1. Both 5 and -1 end up there too, so a negative index
    // does not fall back to the first submesh, and it does not mean all submeshes as it does for
    // DrawMeshWithMatrix.
    for (int requested : {1, 5, -1})
    {
        device.draws.clear();
        DrawMeshSubMesh(channels, *mesh, requested, nullptr);
        ASSERT_EQ(device.draws.size(), 1u) << requested;
        EXPECT_EQ(device.DrawnIndices(device.draws[0]), (std::vector<uint16_t>{1, 2, 3})) << requested;
        EXPECT_EQ(device.draws[0].streams.size(), 1u);
        EXPECT_NE(device.draws[0].declaration, nullptr);
    }
    device.draws.clear();
    DrawMeshFirstSubMesh(channels, *mesh);
    ASSERT_EQ(device.draws.size(), 1u);
    EXPECT_EQ(device.DrawnIndices(device.draws[0]), (std::vector<uint16_t>{0, 1, 2}));
}

TEST_F(MeshDrawingTest, StaticBatchOffsetMovesTheFirstVertex)
{
    MakeSubMeshes({{kPrimitiveTriangles, {1, 2, 3}}}, 4);
    MeshBuffers buffers;
    // The streams are fetched once for the bound channels and handed to the draw, which is the
    // path that takes a vertex offset.
    ASSERT_TRUE(mesh->GetVertexBufferStreams(buffers, channels.GetSourceMask(), nullptr, 0));
    DrawMeshSubMeshStreams(buffers, *mesh, channels, 0, 100);
    ASSERT_EQ(device.draws.size(), 1u);
    // The submesh uses vertices 1 to 3, so an offset of 100 gives a first vertex of 1 + 100 = 101.
    // The offset moves the range and leaves its length at 3.
    EXPECT_EQ(device.draws[0].ranges[0].firstVertex, 101u);
    EXPECT_EQ(device.draws[0].ranges[0].vertexCount, 3u);
}

TEST_F(MeshDrawingTest, QuadsDrawAsTrianglesUnlessTessellationReadsThem)
{
    MakeThreeSubMeshes();
    DrawMeshSubMesh(channels, *mesh, 1, nullptr);
    // Only the second draw sees a domain stage, since the device reports a stage as bound when its
    // bit is set in boundStages. The first draw has already been recorded with no stage bound.
    device.boundStages = 1u << kShaderStageDomain;
    DrawMeshSubMesh(channels, *mesh, 1, nullptr);
    ASSERT_EQ(device.draws.size(), 2u);
    EXPECT_EQ(device.draws[0].ranges[0].topology, kPrimitiveTriangles);
    // The quad (0, 1, 2, 3) is split along its 0-2 diagonal into (0, 1, 2) and (0, 2, 3), so four
    // stored indices become six drawn ones.
    EXPECT_EQ(device.DrawnIndices(device.draws[0]), (std::vector<uint16_t>{0, 1, 2, 0, 2, 3}));
    EXPECT_EQ(device.draws[1].ranges[0].topology, kPrimitiveQuads);
    EXPECT_EQ(device.DrawnIndices(device.draws[1]), (std::vector<uint16_t>{0, 1, 2, 3}));
}

TEST_F(MeshDrawingTest, NothingIsDrawnWithoutIndicesOrVertices)
{
    // This mesh has vertices but its submesh was given no indices; the one created below has
    // neither. Both must end without a draw reaching the device.
    MakeMesh(3);
    DrawMeshSubMesh(channels, *mesh, 0, nullptr);
    Mesh* empty = CreateMeshObject();
    DrawMeshSubMesh(channels, *empty, 0, nullptr);
    EXPECT_TRUE(device.draws.empty());
}

TEST_F(MeshDrawingTest, DrawWithMatrixDrawsUnderTheMatrixAndRestoresTheDevice)
{
    MakeThreeSubMeshes();
    Matrix4x4f view, world, object;
    view.SetTranslation(Vector3f(0, 0, -10));
    world.SetTranslation(Vector3f(1, 2, 3));
    // The three matrices differ from each other, so a draw under the wrong one, or a wrong one put
    // back, shows up in the comparisons.
    object.SetScale(Vector3f(2, 2, 2));
    device.SetViewMatrix(view);
    device.SetWorldMatrix(world);

    // A submesh of -1 draws all the submeshes in order, here three draws, where an index from 0 up
    // selects one.
    DrawMeshWithMatrix(channels, *mesh, object, -1);
    ASSERT_EQ(device.draws.size(), 3u);
    // The object matrix replaces the world matrix during the draws and is not combined with it:
    // the recorded matrix has to equal the scale exactly, without the translation by (1, 2, 3).
    for (const RecordingGfxDevice::Draw& draw : device.draws)
        EXPECT_TRUE(MatricesWithinTolerance(draw.world, object, 0.0f));
    EXPECT_EQ(device.DrawnIndices(device.draws[2]), (std::vector<uint16_t>{1, 2, 3}));
    EXPECT_TRUE(MatricesWithinTolerance(device.GetViewMatrix(), view, 0.0f));
    EXPECT_TRUE(MatricesWithinTolerance(device.GetWorldMatrix(), world, 0.0f));

    device.draws.clear();
    DrawMeshWithMatrix(channels, *mesh, object, 2);
    ASSERT_EQ(device.draws.size(), 1u);
    EXPECT_EQ(device.DrawnIndices(device.draws[0]), (std::vector<uint16_t>{1, 2, 3}));
}

// Under a current camera the mesh is drawn with the camera's view; without one (or without the camera
// area) with the device's. The device's view is put back either way.
TEST_F(MeshDrawingTest, DrawWithMatrixDrawsUnderTheCurrentCamerasView)
{
    MakeThreeSubMeshes();
    // Static because the lambda below has to convert to a plain function pointer. A lambda with
    // captures would not, and a static can be used without capturing it.
    static Matrix4x4f cameraView;
    cameraView.SetTranslation(Vector3f(0, 0, 7));
    Matrix4x4f deviceView, object;
    deviceView.SetTranslation(Vector3f(0, 0, -10));
    object.SetScale(Vector3f(2, 2, 2));
    // The camera view function is a global setting that outlasts the test, so the one in place is
    // kept here and put back after the last case.
    const MeshDrawingCameraViewFunction saved = GetMeshDrawingCameraView();
    struct Case
    {
        const char* what;
        MeshDrawingCameraViewFunction view;
        bool cameraViewDrawn;
    };
    // A function that returns false counts as having no camera, so the device's view is expected
    // just as with a null function.
    const Case cases[] = {
        {"no camera area", nullptr, false},
        {"no current camera", [](Matrix4x4f&) { return false; }, false},
        {"a current camera", [](Matrix4x4f& view) { view = cameraView; return true; }, true},
    };
    for (const Case& c : cases)
    {
        SetMeshDrawingCameraView(c.view);
        // Set again for each case, so that a view left behind by the previous case cannot decide
        // the result of this one.
        device.SetViewMatrix(deviceView);
        device.draws.clear();
        DrawMeshWithMatrix(channels, *mesh, object, 0);
        ASSERT_EQ(device.draws.size(), 1u) << c.what;
        EXPECT_TRUE(MatricesWithinTolerance(device.draws[0].view, c.cameraViewDrawn ? cameraView : deviceView, 0.0f)) << c.what;
        EXPECT_TRUE(MatricesWithinTolerance(device.draws[0].world, object, 0.0f)) << c.what;
        EXPECT_TRUE(MatricesWithinTolerance(device.GetViewMatrix(), deviceView, 0.0f)) << c.what;
    }
    SetMeshDrawingCameraView(saved);
}

struct ProceduralCase
{
    const char* name;
    bool instancing;
    bool compute;
    bool indirect;
    uint32_t buffer;
    int instances;
    const char* error; // null: drawn
};
// GoogleTest finds this function by its name and argument type and prints the case name in place
// of the raw bytes of the struct.
void PrintTo(const ProceduralCase& c, std::ostream* os) { *os << c.name; }

class DrawProceduralCases : public MeshDrawingTest, public ::testing::WithParamInterface<ProceduralCase>
{
};

TEST_P(DrawProceduralCases, DrawsOrReportsWhyNot)
{
    const ProceduralCase& c = GetParam();
    // The fixture resets the capabilities before and after each test, so a case starts from
    // cleared ones and its settings do not reach the next.
    GetGraphicsCaps().hasInstancing = c.instancing;
    GetGraphicsCaps().hasComputeShaders = c.compute;
    // Taken as a copy, because the counters of the device go on changing. The later reading may be
    // a reference, since nothing is drawn after it.
    const GfxDeviceStats::DrawCounters before = device.GetFrameStats().GetDrawCounters();
    LogCapture log;
    if (c.indirect)
        DrawProceduralIndirect(kPrimitiveTriangles, c.buffer, 16);
    else
        DrawProcedural(kPrimitiveTriangles, 6, c.instances);
    const GfxDeviceStats::DrawCounters& after = device.GetFrameStats().GetDrawCounters();
    // A refused draw logs its message exactly once, reaches the device in no form and leaves the
    // draw call count as it was.
    if (c.error != nullptr)
    {
        EXPECT_EQ(log.Count(c.error), 1u);
        EXPECT_TRUE(device.proceduralDraws.empty());
        EXPECT_EQ(after.drawCalls, before.drawCalls);
        return;
    }
    EXPECT_TRUE(log.messages.empty());
    ASSERT_EQ(device.proceduralDraws.size(), 1u);
    // The size of an indirect draw is held in its buffer, so it is counted as 1. A direct draw
    // counts vertices times instances: two instances of 6 vertices add 12 to both counters below.
    const int elements = c.indirect ? 1 : 6 * c.instances;
    EXPECT_EQ(after.drawCalls, before.drawCalls + 1);
    EXPECT_EQ(after.ranges, before.ranges + 1);
    EXPECT_EQ(after.rangeVertices, before.rangeVertices + elements);
    EXPECT_EQ(after.rangePrimitives, before.rangePrimitives + elements);
}

// The last argument turns the case name into part of the test name, so names must be unique and
// made of characters GoogleTest accepts there. The indirect cases leave the instance count at 0
// because that path does not read it.
INSTANTIATE_TEST_SUITE_P(
    Cases, DrawProceduralCases,
    ::testing::Values(ProceduralCase{"OneInstanceWithoutInstancing", false, false, false, 0, 1, nullptr},
                      ProceduralCase{"TwoInstancesWithoutInstancing", false, false, false, 0, 2,
                                     "Can't do instanced Graphics.DrawProcedural"},
                      ProceduralCase{"TwoInstances", true, false, false, 0, 2, nullptr},
                      ProceduralCase{"IndirectWithoutCompute", true, false, true, 3, 0, "Can't do indirect Graphics.DrawProcedural"},
                      ProceduralCase{"IndirectNullBuffer", true, true, true, 0, 0, "Graphics.DrawProcedural with invalid buffer"},
                      ProceduralCase{"Indirect", true, true, true, 3, 0, nullptr}),
    [](const ::testing::TestParamInfo<ProceduralCase>& info) { return std::string(info.param.name); });
