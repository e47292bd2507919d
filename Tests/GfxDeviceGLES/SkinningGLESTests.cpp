// Transform-feedback skinning on Mesa: poses uploaded through each of the three methods skin source
// vertices into the destination buffer, read back from GL.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/GLES/DataBufferGLES.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/GLES/GlesSkinning.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Tests/GfxDeviceGLES/GlesTestSupport.h"
#include "Tests/Support/GLTestSkip.h"
#include "Tests/Support/MesaContext.h"

namespace
{
constexpr uint32_t kSkinMaskPosition = 1u << 0;
// Position, normal and tangent: 1 + 2 + 128 = 0x83, the value the key test passes as a literal.
// They come to 3 + 3 + 4 = 10 floats, hence a 40-byte stride and ten output floats.
constexpr uint32_t kSkinMaskAll = (1u << 0) | (1u << 1) | (1u << 7);

Matrix4x4f SkinTranslation(float x, float y, float z)
{
    Matrix4x4f m;
    m.SetTranslation(Vector3f(x, y, z));
    return m;
}

// Influence of one vertex on two bones, handed to the device as raw bytes: two weights, then two
// indices, 16 bytes in all, so the member order matters. One-bone influences are laid out
// differently, as a bare 4-byte index without a weight.
struct SkinTwoBones
{
    float weights[2];
    int32_t indices[2];
};

class SkinningMesaTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!mesa.Open())
        {
            QUARN_END_TEST_WITHOUT_GLES(mesa.LastError());
        }
        ASSERT_TRUE(device.Init(4, 5));
        ASSERT_TRUE(GetGraphicsCaps().hasGPUSkinning);
    }
    void TearDown() override
    {
        for (VertexBuffer* buffer : buffers)
            device.DeleteVertexBuffer(buffer);
        for (GPUSkinPoseBuffer* poses : poseBuffers)
            device.FreeSkinPoseBuffer(poses);
    }
    // Makes a buffer and records it for TearDown, so the caller must not delete it itself. Null
    // data gives a buffer of that size with nothing to copy in, which is how destinations are
    // made.
    VertexBuffer* Buffer(const void* data, size_t size, int usage)
    {
        VertexBuffer* buffer = device.CreateVertexBuffer();
        device.UpdateVertexBuffer(buffer, usage, 0, size, data, 0);
        buffers.push_back(buffer);
        return buffer;
    }
    GPUSkinPoseBuffer* Poses()
    {
        poseBuffers.push_back(device.AllocateSkinPoseBuffer());
        return poseBuffers.back();
    }
    // Skins the vertices with the influences and pose and reads back what the destination holds.
    std::vector<float> Skin(const std::vector<float>& vertices, int stride, const void* influences, size_t influenceSize, int bones,
                            GPUSkinPoseBuffer* poses, uint32_t mask, int outFloats)
    {
        const int count = int(vertices.size() * 4 / size_t(stride));
        VertexBuffer* source = Buffer(vertices.data(), vertices.size() * 4, 0);
        VertexBuffer* weights = Buffer(influences, influenceSize, 0);
        VertexBuffer* destination = Buffer(nullptr, size_t(count * outFloats * 4), 3);
        const VertexStreamSource stream{source, uint32_t(stride)};
        // The last argument decides when the request runs: with true it is done within this call,
        // so the destination can be read right after; with false it stays queued, as the queue
        // tests show.
        device.RunGpuSkinning(&stream, 1, weights, poses, destination, count, bones, mask, true);
        // A marker no test expects. If the destination has no GL buffer or cannot be mapped, the
        // caller gets -99 in each float and its comparison fails, where zeros could pass for a
        // result.
        std::vector<float> out(size_t(count * outFloats), -99.0f);
        DataBufferGLES* data = static_cast<VertexBufferGLES*>(destination)->GetDataBuffer();
        if (data == nullptr)
            return out;
        if (const void* mapped = data->Map(0, int(out.size() * 4), GL_MAP_READ_BIT))
        {
            std::memcpy(out.data(), mapped, out.size() * 4);
            data->Unmap();
        }
        return out;
    }

    // Members are destroyed in reverse order, so the device goes before the GL context it was used
    // with. Moving the context below the device would end the context first.
    MesaContextScope mesa;
    PropertyNamesScope names;
    GfxDeviceGLES device;
    std::vector<VertexBuffer*> buffers;
    std::vector<GPUSkinPoseBuffer*> poseBuffers;
};

void ExpectSkinNear(const std::vector<float>& actual, const std::vector<float>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-4f) << "float " << i;
}
} // namespace

// Bone counts round up to 8; with 1024 vertex uniform components 80 bones still fit the uniform
// array and 88 go to a uniform buffer (or a texture when buffers are not allowed).
TEST(SkinningChoice, BoneCountsRoundToEightAndPickTheMethodThatHoldsThem)
{
    EXPECT_EQ(RoundSkinBoneCount(1), 8);
    EXPECT_EQ(RoundSkinBoneCount(8), 8);
    EXPECT_EQ(RoundSkinBoneCount(17), 24);
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.Reset();
    caps.gles.maxVertexUniformComponents = 1024;
    caps.gles.allowUniformBufferSkinning = true;
    caps.gles.maxUniformBlockSize = 16384;
    EXPECT_EQ(ChooseSkinMethodKind(80), TFMethod::kUniform);
    EXPECT_EQ(ChooseSkinMethodKind(88), TFMethod::kUniformBuffer);
    // The limits agree with 48 bytes, or 12 floats, a bone. 80 * 12 = 960 fits 1024 components and
    // 88 * 12 = 1056 does not; 341 * 48 = 16368 fits the 16384-byte block and 344 * 48 = 16512
    // does not. The count is taken as passed, since rounding 341 to 344 first would give the
    // texture method.
    EXPECT_EQ(ChooseSkinMethodKind(341), TFMethod::kUniformBuffer);
    EXPECT_EQ(ChooseSkinMethodKind(344), TFMethod::kTexture);
    caps.gles.allowUniformBufferSkinning = false;
    EXPECT_EQ(ChooseSkinMethodKind(88), TFMethod::kTexture);
    // The bone count starts at bit 25, so 136 bones need more than 32 bits. As 136 is 128 + 8 and
    // 128 << 25 is exactly 2^32, a key cut to 32 bits would be equal for 8 and 136 bones, and the
    // larger request would get a program with too few bones.
    EXPECT_NE(SkinProgramKey(1, 1, 0, 8), SkinProgramKey(1, 1, 0, 136));
    // Spells out the packing: mask from bit 0, second argument from bit 16, third from bit 19,
    // bone count from bit 25.
    EXPECT_EQ(SkinProgramKey(0x83, 4, 2, 8), 0x83u + (4ull << 16) + (2ull << 19) + (8ull << 25));
    caps.Reset();
}

TEST_F(SkinningMesaTest, OneBoneMovesEveryVertexByItsTranslation)
{
    const std::vector<float> vertices = {0, 0, 0, 1, 0, 0, -2, 5, 1};
    const int32_t indices[3] = {0, 0, 0};
    GPUSkinPoseBuffer* poses = Poses();
    const Matrix4x4f bone = SkinTranslation(1, 2, 3);
    device.UploadSkinPoses(poses, &bone, 1);
    EXPECT_EQ(static_cast<TransformFeedbackSkinPoseBuffer*>(poses)->GetBoneCount(), 8);
    ExpectSkinNear(Skin(vertices, 12, indices, sizeof(indices), 1, poses, kSkinMaskPosition, 3), {1, 2, 3, 2, 2, 3, -1, 7, 4});
    EXPECT_EQ(GetQueuedSkinningCount(), 0u);
}

TEST_F(SkinningMesaTest, TwoWeightedBonesBlendTheirTranslations)
{
    const std::vector<float> vertices = {0, 0, 0};
    const SkinTwoBones influence = {{0.25f, 0.75f}, {0, 1}};
    GPUSkinPoseBuffer* poses = Poses();
    const Matrix4x4f bones[2] = {SkinTranslation(4, 0, 0), SkinTranslation(0, 4, 0)};
    device.UploadSkinPoses(poses, bones, 2);
    // 0.25 * (4, 0, 0) + 0.75 * (0, 4, 0) = (1, 3, 0). Swapped weights would give (3, 1, 0), so
    // the uneven split also checks the influence layout.
    ExpectSkinNear(Skin(vertices, 12, &influence, sizeof(influence), 2, poses, kSkinMaskPosition, 3), {1, 3, 0});
}

// Position, normal and tangent make a 40-byte vertex; the three methods, forced by lowering the
// caps, write the same bytes.
TEST_F(SkinningMesaTest, TheThreeMethodsWriteTheSameFortyByteVertices)
{
    // Two vertices of position, normal, tangent (40 bytes each).
    const std::vector<float> vertices = {1, 0, 0, 0, 1, 0, 1, 0, 0, 1, 0, 2, 0, 0, 0, 1, 0, 0, 1, -1};
    const SkinTwoBones influences[2] = {{{1.0f, 0.0f}, {0, 1}}, {{0.5f, 0.5f}, {0, 1}}};
    Matrix4x4f rotate;
    rotate.SetIdentity();
    // A quarter turn about z (x goes to y), then a move.
    rotate.GetPtr()[0] = 0;
    // The matrix is stored by columns: elements 0 and 1 send x to (0, 1, 0), elements 4 and 5 send
    // y to (-1, 0, 0).
    rotate.GetPtr()[1] = 1;
    rotate.GetPtr()[4] = -1;
    rotate.GetPtr()[5] = 0;
    rotate.SetPosition(Vector3f(0, 0, 5));
    const Matrix4x4f bones[2] = {rotate, SkinTranslation(1, 1, 1)};
    GraphicsCaps& caps = GetGraphicsCaps();
    const auto saved = caps.gles;
    std::vector<std::vector<float>> results;
    for (int kind : {TFMethod::kUniform, TFMethod::kUniformBuffer, TFMethod::kTexture})
    {
        caps.gles = saved;
        // With no uniform components no bone array fits, so the choice falls to the uniform
        // buffer, or to the texture once buffers are disallowed too. The limits have to be lowered
        // before the upload below, since uploading the poses is what picks the method.
        if (kind != TFMethod::kUniform)
            caps.gles.maxVertexUniformComponents = 0;
        if (kind == TFMethod::kTexture)
            caps.gles.allowUniformBufferSkinning = false;
        else if (kind == TFMethod::kUniformBuffer)
            caps.gles.allowUniformBufferSkinning = true;
        GPUSkinPoseBuffer* poses = Poses();
        device.UploadSkinPoses(poses, bones, 2);
        ASSERT_NE(static_cast<TransformFeedbackSkinPoseBuffer*>(poses)->GetMethod(), nullptr);
        EXPECT_EQ(static_cast<TransformFeedbackSkinPoseBuffer*>(poses)->GetMethod()->kind, kind);
        results.push_back(Skin(vertices, 40, influences, sizeof(influences), 2, poses, kSkinMaskAll, 10));
    }
    caps.gles = saved;
    // Vertex 0 only under the rotation: position (1,0,0) -> (0,1,5), normal (0,1,0) -> (-1,0,0),
    // tangent (1,0,0,1) -> (0,1,0,1).
    const std::vector<float> first = {0, 1, 5, -1, 0, 0, 0, 1, 0, 1};
    ExpectSkinNear(std::vector<float>(results[0].begin(), results[0].begin() + 10), first);
    // Float 10 + 9 is the w of the second vertex's tangent, which must keep its sign through the
    // blend of two bones.
    EXPECT_NEAR(results[0][19], -1.0f, 1e-5f) << "the tangent's w passes through";
    EXPECT_EQ(std::memcmp(results[0].data(), results[1].data(), results[0].size() * 4), 0) << "uniform buffer";
    EXPECT_EQ(std::memcmp(results[0].data(), results[2].data(), results[0].size() * 4), 0) << "texture";
    EXPECT_EQ(device.GetApi().gl.GetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Requests of one key share a program; a bone count the method can no longer hold gets another
// method; released programs are built again on the next request.
TEST_F(SkinningMesaTest, ProgramsAreCachedByKeyAndMethodsFollowTheBoneCount)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    const auto saved = caps.gles;
    caps.gles.maxVertexUniformComponents = 1024;
    const std::vector<float> vertices = {0, 0, 0};
    const int32_t index = 0;
    std::vector<Matrix4x4f> bones(88, SkinTranslation(0, 0, 1));
    GPUSkinPoseBuffer* poses = Poses();
    auto* tf = static_cast<TransformFeedbackSkinPoseBuffer*>(poses);
    // The program count is read without naming a device, so programs built earlier are dropped
    // first to make the counts below exact.
    ReleaseSkinningPrograms(device.GetApi());
    device.UploadSkinPoses(poses, bones.data(), 80);
    EXPECT_EQ(tf->GetMethod()->kind, TFMethod::kUniform);
    ExpectSkinNear(Skin(vertices, 12, &index, 4, 1, poses, kSkinMaskPosition, 3), {0, 0, 1});
    ExpectSkinNear(Skin(vertices, 12, &index, 4, 1, poses, kSkinMaskPosition, 3), {0, 0, 1});
    EXPECT_EQ(GetSkinningProgramCount(), 1u);
    device.UploadSkinPoses(poses, bones.data(), 88);
    EXPECT_NE(tf->GetMethod()->kind, TFMethod::kUniform);
    EXPECT_EQ(tf->GetBoneCount(), 88);
    ExpectSkinNear(Skin(vertices, 12, &index, 4, 1, poses, kSkinMaskPosition, 3), {0, 0, 1});
    EXPECT_EQ(GetSkinningProgramCount(), 2u);
    device.ReleaseGpuPrograms();
    EXPECT_EQ(GetSkinningProgramCount(), 0u);
    // No poses are uploaded again: the pose buffer keeps its data and method, and it is the
    // program that has to be rebuilt.
    ExpectSkinNear(Skin(vertices, 12, &index, 4, 1, poses, kSkinMaskPosition, 3), {0, 0, 1});
    caps.gles = saved;
}

// The uniform-buffer method keeps one buffer while the GPU is done with it, and hands a buffer still
// in flight back to the manager before taking another.
TEST_F(SkinningMesaTest, TheUniformBufferMethodNeverLosesAHeldBuffer)
{
    UniformBufferTFMethod method;
    BufferManagerGLES& manager = BufferManagerGLES::Get();
    ASSERT_NE(method.BeginWrite(96), nullptr);
    method.EndWrite(device);
    DataBufferGLES* first = method.GetBuffer();
    ASSERT_NE(first, nullptr);
    for (int i = 0; i < 4; ++i)
        manager.AdvanceFrame();
    ASSERT_FALSE(first->IsInFlight());
    ASSERT_NE(method.BeginWrite(96), nullptr);
    method.EndWrite(device);
    EXPECT_EQ(method.GetBuffer(), first) << "not in flight: written again";
    // Marks the held buffer as in use by the GPU, which is what stops the next write from reusing
    // it; overwriting it then could change poses that a draw still reads.
    method.AfterDraw(device);
    ASSERT_TRUE(first->IsInFlight());
    const size_t released = manager.GetReleasedCount();
    ASSERT_NE(method.BeginWrite(96), nullptr);
    method.EndWrite(device);
    EXPECT_NE(method.GetBuffer(), first);
    EXPECT_EQ(manager.GetReleasedCount(), released + 1) << "the buffer in flight went back to the manager";
}

// A request whose program does not build is not queued; the requests before it still run.
TEST_F(SkinningMesaTest, ARequestWithoutAProgramIsNotQueuedAndTheQueueStillRuns)
{
    const std::vector<float> vertices = {0, 0, 0};
    const int32_t index = 0;
    GPUSkinPoseBuffer* poses = Poses();
    const Matrix4x4f bone = SkinTranslation(3, 0, 0);
    device.UploadSkinPoses(poses, &bone, 1);
    VertexBuffer* source = Buffer(vertices.data(), 12, 0);
    VertexBuffer* weights = Buffer(&index, 4, 0);
    VertexBuffer* destination = Buffer(nullptr, 12, 3);
    const VertexStreamSource stream{source, 12};
    device.RunGpuSkinning(&stream, 1, weights, poses, destination, 1, 1, kSkinMaskPosition, false);
    EXPECT_EQ(GetQueuedSkinningCount(), 1u);
    // A uniform array far beyond what the vertex stage holds does not link.
    GPUSkinPoseBuffer* huge = Poses();
    auto* tf = static_cast<TransformFeedbackSkinPoseBuffer*>(huge);
    // Set by hand, because an upload would choose a method that can hold the bones. At 12 floats
    // each, 65536 bones ask for 786432 uniform floats. The method is handed over to the pose
    // buffer; the test does not delete it.
    tf->SetMethod(new UniformTFMethod());
    tf->SetBoneCount(1 << 16);
    const size_t programs = GetSkinningProgramCount();
    ConsoleCapture console;
    // Its own request is turned away for lack of a program, yet true still has to run what was
    // queued before it.
    device.RunGpuSkinning(&stream, 1, weights, huge, Buffer(nullptr, 12, 3), 1, 1, kSkinMaskPosition, true);
    // Either message is accepted, since drivers differ in whether they reject an oversized array
    // when compiling or when linking.
    EXPECT_TRUE(console.Contains("ERROR: Unable to link Transform Feedback shader!") ||
                console.Contains("ERROR: Unable to compile Transform Feedback vertex shader!"))
        << console.Text();
    EXPECT_EQ(GetSkinningProgramCount(), programs) << "nothing cached for the key";
    EXPECT_EQ(GetQueuedSkinningCount(), 0u) << "the queued request ran";
    DataBufferGLES* data = static_cast<VertexBufferGLES*>(destination)->GetDataBuffer();
    ASSERT_NE(data, nullptr);
    const auto* mapped = static_cast<const float*>(data->Map(0, 12, GL_MAP_READ_BIT));
    ASSERT_NE(mapped, nullptr);
    EXPECT_NEAR(mapped[0], 3.0f, 1e-5f);
    data->Unmap();
}

// A queued request goes with the pose buffer or vertex buffer it names, so the next run never reaches
// a freed one.
TEST_F(SkinningMesaTest, QueuedRequestsLeaveWithTheBuffersTheyName)
{
    const std::vector<float> vertices = {0, 0, 0};
    const int32_t index = 0;
    const Matrix4x4f bone = SkinTranslation(1, 0, 0);
    VertexBuffer* source = Buffer(vertices.data(), 12, 0);
    VertexBuffer* weights = Buffer(&index, 4, 0);
    const VertexStreamSource stream{source, 12};
    // Taken from the device and not through Poses(), because this test frees it and TearDown would
    // free it a second time. The destination below is made by hand for the same reason.
    GPUSkinPoseBuffer* poses = device.AllocateSkinPoseBuffer();
    device.UploadSkinPoses(poses, &bone, 1);
    device.RunGpuSkinning(&stream, 1, weights, poses, Buffer(nullptr, 12, 3), 1, 1, kSkinMaskPosition, false);
    VertexBuffer* destination = device.CreateVertexBuffer();
    device.UpdateVertexBuffer(destination, 3, 0, 12, nullptr, 0);
    // Both requests share poses, weights and source but write to different destinations, so
    // deleting one destination must remove one request and leave the other.
    device.RunGpuSkinning(&stream, 1, weights, poses, destination, 1, 1, kSkinMaskPosition, false);
    EXPECT_EQ(GetQueuedSkinningCount(), 2u);
    device.DeleteVertexBuffer(destination);
    EXPECT_EQ(GetQueuedSkinningCount(), 1u);
    device.FreeSkinPoseBuffer(poses);
    EXPECT_EQ(GetQueuedSkinningCount(), 0u);
}
