// Skinned mesh renderers on the headless player: bones moved by an Animator deform the skinned vertices
// the device receives, a draw waits for the skin job that writes them, blend-shape frames interpolate by
// their full weights, the mismatches between a mesh's bones, bind poses and influences are reported and
// skip the skin job, and GPU skinning hands the device the pose and the stream it skins.
#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AnimatorTestSupport.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxBuffer.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Mesh/BlendShapeData.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mesh/SharedMeshData.h"
#include "Runtime/Mesh/VertexData.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/PlayerLifecycle/PlayerLoopHooks.h"
#include "Runtime/Renderers/SkinnedMeshRenderer.h"

namespace animatortest
{
namespace
{
using skeletaltest::ControllerSpec;
using skeletaltest::StateSpec;

// Drives skinned mesh renderers through the whole frame step, through a direct update and draw,
// and through single skin jobs run by hand, then compares the resulting vertices with values
// worked out from this triangle. SkinMesh and AddSkin build a mesh and its renderer, and Positions
// turns raw buffer bytes back into vertices. Bind poses are identity, so the expected vertex is
// the triangle's vertex plus the bone's offset. The GPU tests swap in a device that records pose
// uploads and skinning requests instead of carrying them out, and turn on the capability and
// player setting for the length of a test.
const Vector3f kTriangle[] = {Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 1.0f, 0.0f), Vector3f(1.0f, 0.0f, 0.0f)};

// Helpers shared by the CPU tests and, through inheritance, by the GPU submission fixture. The
// three counts SkinMesh takes are independent on purpose, so that a test can build a mesh whose
// parts disagree.
class SkinnedMeshTest : public AnimatorSceneTest
{
protected:
    // A triangle whose vertices all follow bone `influenceIndex` fully, with `bindPoses` identity bind
    // poses and `hashes` bone name hashes.
    static Mesh& SkinMesh(int32_t bindPoses, int32_t influenceIndex, int32_t hashes)
    {
        Mesh* mesh = CreateMeshObject();
        mesh->SetVertices(kTriangle, 3);
        mesh->SetSubMeshCount(1, false);
        const uint32_t triangle[] = {0, 1, 2};
        EXPECT_TRUE(mesh->SetIndices32(triangle, 3, 0, kPrimitiveTriangles));
        mesh->RecalculateBounds();
        // With no bind poses the mesh gets no influences either and is a plain mesh, which is what
        // the blend shape test asks for.
        if (bindPoses > 0)
        {
            std::vector<BoneInfluence> skin(3);
            for (BoneInfluence& influence : skin)
            {
                influence.weight[0] = 1.0f;
                // Stored as given, even when it is negative or past the bind poses. The mismatch
                // test relies on such an index reaching the renderer.
                influence.boneIndex[0] = influenceIndex;
            }
            mesh->SetSkin(skin.data(), 3);
            std::vector<Matrix4x4f> poses(size_t(bindPoses), Matrix4x4f::identity);
            mesh->SetBindPoses(poses.data(), uint32_t(bindPoses));
        }
        // Distinct hashes counting up from 0x1000, so two hashes give 0x1000 and 0x1001. A count
        // of zero sets an empty list.
        std::vector<uint32_t> names;
        for (int32_t i = 0; i < hashes; ++i)
            names.push_back(0x1000u + uint32_t(i));
        mesh->SetBoneNameHashes(names.data(), uint32_t(names.size()));
        return *mesh;
    }

    static SkinnedMeshRenderer& AddSkin(GameObject& gameObject, Mesh& mesh)
    {
        auto* renderer = static_cast<SkinnedMeshRenderer*>(AddComponentValidated(gameObject, ClassIDs::SkinnedMeshRenderer, nullptr, nullptr));
        // Throws because gtest's fatal assertions work only in functions returning void, and this
        // one returns a reference.
        if (renderer == nullptr)
            throw std::runtime_error("no SkinnedMeshRenderer component");
        renderer->SetMesh(&mesh);
        return *renderer;
    }

    static std::vector<Vector3f> Positions(const uint8_t* bytes, size_t size, size_t stride)
    {
        std::vector<Vector3f> positions;
        // Stops when fewer than 12 bytes remain, so a partial vertex at the end is dropped. With
        // size 36 and stride 12 it reads at 0, 12 and 24 and returns three positions. An empty
        // buffer returns none.
        for (size_t at = 0; at + sizeof(Vector3f) <= size; at += stride)
        {
            Vector3f p;
            // Copied instead of cast, because a byte pointer promises no alignment for floats.
            std::memcpy(&p, bytes + at, sizeof(p));
            positions.push_back(p);
        }
        return positions;
    }
};

TEST_F(SkinnedMeshTest, BonesTheAnimatorMovesDeformTheVerticesTheDeviceReceives)
{
    ASSERT_EQ(GetPlayerLoopHooks().updateSkinnedMeshes, &UpdateSkinnedMeshesForRendering) << "the module installs the skinning step";
    // One renderer, and more than the job records the update keeps on the stack.
    for (const int renderers : {1, 70})
    {
        SCOPED_TRACE(renderers);
        // The clip moves Arm along local x from 0 towards 1, so the offset expected of the
        // vertices changes as the clip plays.
        AnimationClip& walk = DenseClip("Walk", {PositionX("Arm", Ramp(0.0f, 1.0f, 11))}, 10.0f, true);
        ControllerSpec spec;
        StateSpec walkState{"Walk", 0};
        walkState.loop = true;
        spec.stateMachines = {{"Base Layer", {walkState}}};
        AnimatorController& controller = MakeController(spec, {&walk});
        GameObject& root = NewObject("Root");
        GameObject& arm = NewObject("Arm", &root);
        AddAnimator(root, &controller);
        // One bind pose, influence index 0 and one name: the single listed bone carries the whole
        // triangle. All renderers of the pass share this mesh, while each has its own skinned
        // buffer.
        Mesh& mesh = SkinMesh(1, 0, 1);
        std::vector<SkinnedMeshRenderer*> skins;
        for (int i = 0; i < renderers; ++i)
        {
            SkinnedMeshRenderer& skin = AddSkin(NewObject("Skin", &root), mesh);
            skin.SetBones(dynamic_array<int32_t>{TransformOf(arm).GetInstanceID()});
            // The vertices come out in the space of the root bone. Arm is a direct child of Root,
            // so its local position is the whole offset.
            skin.SetRootBone(&TransformOf(root));
            skins.push_back(&skin);
        }
        // Counts the renderers of this pass alone, which holds because the previous pass ends by
        // checking that the count is back at zero.
        EXPECT_EQ(SkinnedMeshRenderer::GetActiveCount(), renderers);
        for (int frame = 0; frame < 6; ++frame)
        {
            harness.StepFrame();
            // Read back after the step rather than computed from the clip's time, so the check
            // compares the skinning with the bone itself and does not depend on the length of a
            // frame.
            const float x = LocalX(arm);
            for (SkinnedMeshRenderer* skin : skins)
            {
                ASSERT_TRUE(skin->GetSkinnedThisFrame());
                ASSERT_NE(skin->GetSkinnedVertexBuffer(), nullptr);
                const std::vector<uint8_t>& bytes = NullGfxDevice::GetBufferBytes(*skin->GetSkinnedVertexBuffer());
                // The stride of 12 holds because the mesh has positions only. Exactly three
                // vertices must come back.
                const std::vector<Vector3f> skinned = Positions(bytes.data(), bytes.size(), 12);
                ASSERT_EQ(skinned.size(), 3u);
                for (size_t v = 0; v < 3; ++v)
                {
                    // With the arm at x = 0.3, vertex 2 at (1, 0, 0) must arrive at (1.3, 0, 0).
                    EXPECT_NEAR(skinned[v].x, kTriangle[v].x + x, 1e-5f) << "frame " << frame << " vertex " << v;
                    EXPECT_NEAR(skinned[v].y, kTriangle[v].y, 1e-5f);
                }
            }
        }
        // If the arm had stayed at 0, the undeformed triangle would satisfy the comparisons above,
        // so the movement is checked on its own.
        EXPECT_GT(LocalX(arm), 0.1f) << "the arm moved";
        DestroyGameObjectHierarchy(root);
        EXPECT_EQ(SkinnedMeshRenderer::GetActiveCount(), 0);
    }
}

// The skinned vertices are written by a geometry job on the job workers: drawing the renderer waits for
// that job and the unmapping of its buffer before the draw goes to the device, whose buffer then holds
// this frame's vertices.
TEST_F(SkinnedMeshTest, DrawingWaitsForTheSkinJobBeforeTheSkinnedBufferIsDrawn)
{
    GameObject& root = NewObject("Root");
    GameObject& arm = NewObject("Arm", &root);
    Mesh& mesh = SkinMesh(1, 0, 1);
    SkinnedMeshRenderer& skin = AddSkin(NewObject("Skin", &root), mesh);
    // There is no Animator here: the test moves the bone itself, so the expected offset is known
    // exactly.
    skin.SetBones(dynamic_array<int32_t>{TransformOf(arm).GetInstanceID()});
    skin.SetRootBone(&TransformOf(root));
    harness.StepFrame();
    auto* device = dynamic_cast<NullGfxDevice*>(&GetGfxDevice());
    ASSERT_NE(device, nullptr);
    ChannelAssigns channels;
    channels.Bind(kVertexChannelPosition, 0);
    // The second offset differs in sign and size, so vertices left over from the first pass cannot
    // match. Vertex 2 must be at x = 3 first and then at x = -2.
    for (const float x : {2.0f, -3.0f})
    {
        SCOPED_TRACE(x);
        TransformOf(arm).SetLocalPosition(Vector3f(x, 0.0f, 0.0f));
        // Called directly instead of stepping a frame, so the skin job is scheduled here and the
        // explicit Render below is the draw under test.
        UpdateSkinnedMeshesForRendering();
        ASSERT_TRUE(skin.GetSkinnedThisFrame());
        // Cleared after the update, so the log holds only calls made from here on. The unmapping
        // has to show up during Render.
        device->ClearCallLog();
        skin.Render(0, channels);
        const std::vector<std::string>& calls = device->GetCallLog();
        // std::find gives the first match, or the end of the log when there is none. A missing
        // unmap therefore yields an index past the draw and fails the comparison below, while a
        // missing draw is caught by the assertion on the log's size.
        const auto unmapped = std::find(calls.begin(), calls.end(), "EndVertexBufferWrite") - calls.begin();
        const auto drawn = std::find(calls.begin(), calls.end(), "DrawFromBuffers") - calls.begin();
        ASSERT_LT(drawn, std::ssize(calls)) << "the renderer draws";
        EXPECT_LT(unmapped, drawn) << "the skinned buffer is unmapped before it is drawn";
        // Read after the draw without any wait in the test, so correct values here show that
        // Render itself waited for the job.
        const std::vector<uint8_t>& bytes = NullGfxDevice::GetBufferBytes(*skin.GetSkinnedVertexBuffer());
        const std::vector<Vector3f> skinned = Positions(bytes.data(), bytes.size(), 12);
        ASSERT_EQ(skinned.size(), 3u);
        for (size_t v = 0; v < 3; ++v)
            EXPECT_NEAR(skinned[v].x, kTriangle[v].x + x, 1e-5f) << "vertex " << v;
    }
    DestroyGameObjectHierarchy(root);
}

TEST_F(SkinnedMeshTest, BlendShapeFramesInterpolateByTheirFullWeights)
{
    // One channel of two frames at full weights 50 and 100: the first moves vertex 0 along x, the second
    // along y.
    Mesh& mesh = SkinMesh(0, 0, 0);
    BlendShapeData& shapes = mesh.GetBlendShapeData();
    BlendShapeVertex alongX;
    alongX.vertex = Vector3f(1.0f, 0.0f, 0.0f);
    BlendShapeVertex alongY;
    alongY.vertex = Vector3f(0.0f, 1.0f, 0.0f);
    // Both shapes share one vertex array, and each takes a range of it: the first starts at 0, the
    // second at 1, with one vertex each. The shapes must be pushed in the order of their full
    // weights, because a frame index selects from both lists.
    shapes.vertices.push_back(alongX);
    shapes.vertices.push_back(alongY);
    MeshBlendShape first;
    first.firstVertex = 0;
    first.vertexCount = 1;
    MeshBlendShape second;
    second.firstVertex = 1;
    second.vertexCount = 1;
    shapes.shapes.push_back(first);
    shapes.shapes.push_back(second);
    MeshBlendShapeChannel channel;
    channel.frameIndex = 0;
    channel.frameCount = 2;
    // The same channel is added twice, giving two channels over the same two frames. The cases use
    // channel 0, and channel 1 serves the check of the active count further down.
    shapes.channels.push_back(channel);
    shapes.channels.push_back(channel);
    shapes.fullWeights.push_back(50.0f);
    shapes.fullWeights.push_back(100.0f);
    SkinnedMeshRenderer& skin = AddSkin(NewObject("Face"), mesh);

    struct Case
    {
        float weight;
        Vector3f vertex0;
        int32_t activeCount;
    };
    // At 75 the position between the frames is (75 - 50) / (100 - 50) = 0.5, giving half of x and
    // half of y. At 25 the first frame is scaled by 25 / 50 = 0.5. At exactly 100 the last frame
    // applies fully, with nothing left of the first.
    const Case cases[] = {
        {75.0f, Vector3f(0.5f, 0.5f, 0.0f), 1},   // between the frames: half of each
        {25.0f, Vector3f(0.5f, 0.0f, 0.0f), 1},   // below the first frame: that frame scaled
        {150.0f, Vector3f(0.0f, 1.0f, 0.0f), 1},  // past the last frame: the last one fully
        {100.0f, Vector3f(0.0f, 1.0f, 0.0f), 1},
        {0.0001f, Vector3f(0.0f, 0.0f, 0.0f), 0}, // at the threshold: skipped, and not active
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.weight);
        skin.SetBlendShapeWeight(0, c.weight);
        // The flags send the result to the renderer's physics output with no vertex buffer
        // involved, so the job can be run and read here without a draw.
        SkinMeshJob* job = skin.PrepareSkinJob(SkinnedMeshRenderer::kSkinIntoPhysicsOutput | SkinnedMeshRenderer::kSkinNoVertexBuffer, nullptr);
        ASSERT_NE(job, nullptr);
        EXPECT_EQ(job->blendShapeCount, c.activeCount);
        // The mesh has no skin, so what moves the vertices is the blend shape alone.
        EXPECT_EQ(job->info.boneCount, 0);
        // Runs the job on the test's own thread, so the output is complete when the call returns.
        // Jobs that are prepared but not run are passed to SkinMeshJob::Destroy instead.
        SkinJobCallback(job);
        const std::vector<Vector3f> out = Positions(skin.GetPhysicsOutput().data(), skin.GetPhysicsOutput().size(), 12);
        ASSERT_EQ(out.size(), 3u);
        EXPECT_NEAR(out[0].x, c.vertex0.x, 1e-5f);
        EXPECT_NEAR(out[0].y, c.vertex0.y, 1e-5f);
        EXPECT_EQ(out[1], kTriangle[1]) << "other vertices are copied";
    }
    // The active count stops at the last weight above the threshold.
    skin.SetBlendShapeWeight(0, 0.0f);
    // Channel 0 is at zero and channel 1 at 60, yet the count is 2. It is one past the last active
    // channel, not the number of active ones, so code walking the channels still meets inactive
    // ones below it.
    skin.SetBlendShapeWeight(1, 60.0f);
    SkinMeshJob* job = skin.PrepareSkinJob(SkinnedMeshRenderer::kSkinIntoPhysicsOutput | SkinnedMeshRenderer::kSkinNoVertexBuffer, nullptr);
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(job->blendShapeCount, 2);
    SkinMeshJob::Destroy(job);

    // An index at the channel count stores nothing.
    harness.Log().ExpectError("Array index (2) is out of bounds (size=2)");
    skin.SetBlendShapeWeight(2, 1.0f);
    EXPECT_TRUE(harness.Log().CheckErrors());
    EXPECT_EQ(skin.GetBlendShapeWeight(2), 0.0f);
}

TEST_F(SkinnedMeshTest, MismatchedBonesBindPosesAndInfluencesSkipTheSkinJob)
{
    struct Case
    {
        const char* name;
        int32_t bindPoses;
        int32_t influenceIndex;
        int32_t hashes;
        int32_t listedBones; // -1: none listed, bound through the Animator
        const char* error;   // null: none
    };
    // The first case gives up without a message, so it has no expected error. The next two list
    // one bone for one bind pose and fail on the influence index. The last lists no bones and has
    // one name for two bind poses, so the binding through the Animator is refused.
    const Case cases[] = {
        {"more bind poses than listed bones", 3, 0, 3, 2, nullptr},
        {"an influence past the bind poses", 1, 5, 1, 1, "Bone influences do not match bones."},
        {"a negative influence", 1, -1, 1, 1, "Bone influences do not match bones."},
        {"bone names and bind poses differ in count", 2, 0, 1, -1, "Bones do not match bindpose."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameObject& owner = NewObject("Owner");
        // The Animator must be on the object for the renderer to have something to bind to. It
        // gets no controller, since nothing is played here.
        if (c.listedBones < 0)
            AddAnimator(owner, nullptr);
        SkinnedMeshRenderer& skin = AddSkin(owner, SkinMesh(c.bindPoses, c.influenceIndex, c.hashes));
        dynamic_array<int32_t> bones;
        // With listedBones at -1 the loop does not run and SetBones receives an empty list, which
        // is what makes the renderer look to the Animator.
        for (int32_t i = 0; i < c.listedBones; ++i)
            bones.push_back(TransformOf(NewObject("Bone", &owner)).GetInstanceID());
        skin.SetBones(bones);
        // Announced before the job is prepared, because that is when the mismatch is logged.
        if (c.error != nullptr)
            harness.Log().ExpectError(c.error);
        SkinMeshJob* job = skin.PrepareSkinJob(SkinnedMeshRenderer::kSkinIntoPhysicsOutput | SkinnedMeshRenderer::kSkinNoVertexBuffer, nullptr);
        if (c.listedBones < 0)
        {
            // Without a binding the mesh is not skinned: its vertices are copied.
            EXPECT_FALSE(skin.IsBoundToAnimator());
            ASSERT_NE(job, nullptr);
            EXPECT_EQ(job->info.boneCount, 0);
            // The job is not run, so it has to be released here.
            SkinMeshJob::Destroy(job);
        }
        else
            EXPECT_EQ(job, nullptr);
        EXPECT_TRUE(harness.Log().CheckErrors());
        DestroyGameObjectHierarchy(owner);
    }
}

// A device that skins "on the GPU" by writing down what it is asked: the pose uploads and the skinning
// requests.
class SkinRecordingDevice final : public NullGfxDevice
{
public:
    // One pose upload. The matrices are not kept, so a test can check which buffer was filled and
    // for how many bones, but not the values.
    struct Upload
    {
        GPUSkinPoseBuffer* poses;
        int boneCount;
    };
    // The arguments of one skinning call that the test compares. The source streams and their
    // count are dropped.
    struct Request
    {
        GPUSkinPoseBuffer* poses;
        VertexBuffer* influences;
        VertexBuffer* destination;
        int vertexCount;
        int bonesPerVertex;
        uint32_t channelMask;
        bool runNow;
    };

    // The device owns the buffer and gives out a plain pointer. Because the vector holds
    // unique_ptrs, that pointer stays valid when the vector grows.
    GPUSkinPoseBuffer* AllocateSkinPoseBuffer() override
    {
        m_PoseBuffers.push_back(std::make_unique<GPUSkinPoseBuffer>());
        return m_PoseBuffers.back().get();
    }
    void UploadSkinPoses(GPUSkinPoseBuffer* buffer, const Matrix4x4f*, int boneCount) override { uploads.push_back({buffer, boneCount}); }
    // Only records: the destination buffer is not written, so tests on this device look at the
    // requests and not at skinned vertices.
    void RunGpuSkinning(const VertexStreamSource*, int, VertexBuffer* influences, GPUSkinPoseBuffer* poses, VertexBuffer* destination,
                        int vertexCount, int bonesPerVertex, uint32_t channelMask, bool runNow) override
    {
        requests.push_back({poses, influences, destination, vertexCount, bonesPerVertex, channelMask, runNow});
    }

    // Both lists keep growing until a test clears them.
    std::vector<Upload> uploads;
    std::vector<Request> requests;

private:
    // Kept until the device goes: renderers hand theirs back on the way out.
    std::vector<std::unique_ptr<GPUSkinPoseBuffer>> m_PoseBuffers;
};

// Turns GPU skinning on through the capability and the player setting together, and restores both
// afterwards because they are shared by the whole process.
class SkinnedMeshGpuSubmitTest : public SkinnedMeshTest
{
protected:
    static GfxDevice* MakeDevice() { return new SkinRecordingDevice(); }

    void SetUp() override
    {
        // Has to come before the base SetUp, so that the player starts on the recording device.
        // The cast below fails the test if another device is in place.
        harness.SetGraphicsDeviceMaker(&MakeDevice);
        SkinnedMeshTest::SetUp();
        // A fatal assertion in the base SetUp returns from that function only, so this one has to
        // stop by itself before it uses the device.
        if (HasFatalFailure())
            return;
        device = dynamic_cast<SkinRecordingDevice*>(GetGfxDevicePtr());
        ASSERT_NE(device, nullptr);
        ASSERT_NE(GetPlayerSettings(), nullptr);
        // Both values are saved before either is changed.
        savedCaps = GetGraphicsCaps().hasGPUSkinning;
        savedSetting = GetPlayerSettings()->gpuSkinning;
        GetGraphicsCaps().hasGPUSkinning = true;
        GetPlayerSettings()->gpuSkinning = true;
    }
    void TearDown() override
    {
        // Put back before the base TearDown. The capabilities are restored without a check, while
        // the settings may be missing.
        GetGraphicsCaps().hasGPUSkinning = savedCaps;
        if (GetPlayerSettings() != nullptr)
            GetPlayerSettings()->gpuSkinning = savedSetting;
        SkinnedMeshTest::TearDown();
    }

    SkinRecordingDevice* device = nullptr;
    bool savedCaps = false;
    bool savedSetting = false;
};

TEST_F(SkinnedMeshGpuSubmitTest, TheDeviceSkinsStreamZeroWithEachPoseAndTheLastRequestRunsTheQueue)
{
    // Two bones, and texture coordinates that live beside the skinned stream, not in it.
    Mesh& mesh = SkinMesh(2, 1, 2);
    // Two floats for each of the three vertices.
    const float uv[] = {0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f};
    mesh.SetUV(0, uv, 2, 3);
    // Taken from the mesh rather than written out, so the expected mask follows the mesh's own
    // stream layout.
    const uint32_t streamChannels = mesh.GetVertexData().GetStream(0).channelMask;
    // A precondition for the test: if stream 0 held every channel, a request carrying the full
    // channel mask would look the same as a correct one.
    ASSERT_NE(streamChannels, mesh.GetVertexData().GetCurrentChannels()) << "the mesh has channels outside stream 0";

    GameObject& root = NewObject("Root");
    const dynamic_array<int32_t> bones{TransformOf(NewObject("Hip", &root)).GetInstanceID(),
                                       TransformOf(NewObject("Knee", &root)).GetInstanceID()};
    std::vector<SkinnedMeshRenderer*> skins;
    for (int i = 0; i < 3; ++i)
    {
        SkinnedMeshRenderer& skin = AddSkin(NewObject("Leg", &root), mesh);
        skin.SetBones(bones);
        // Two bones per vertex, matching the bonesPerVertex and the skin buffer checked below,
        // even though each vertex has its full weight on one bone.
        skin.SetQuality(2);
        skins.push_back(&skin);
    }
    // Drops whatever was recorded during setup, so the counts below belong to a single frame.
    device->uploads.clear();
    device->requests.clear();
    harness.StepFrame();

    ASSERT_EQ(device->requests.size(), skins.size());
    ASSERT_EQ(device->uploads.size(), skins.size());
    for (size_t i = 0; i < skins.size(); ++i)
    {
        SCOPED_TRACE(i);
        // Entry i is compared with renderer i, so the check also relies on requests and uploads
        // arriving in the order the renderers were added.
        const SkinRecordingDevice::Request& request = device->requests[i];
        EXPECT_TRUE(skins[i]->GetSkinnedThisFrame());
        EXPECT_EQ(device->uploads[i].boneCount, 2) << "one matrix per bind pose";
        EXPECT_NE(request.poses, nullptr);
        EXPECT_EQ(device->uploads[i].poses, request.poses) << "the pose the request skins with";
        EXPECT_EQ(request.channelMask, streamChannels) << "only the skinned stream's channels";
        EXPECT_EQ(request.bonesPerVertex, 2);
        EXPECT_EQ(request.vertexCount, 3);
        // The three renderers use one mesh, so they share its influence buffer, while each must
        // write to its own skinned vertex buffer.
        EXPECT_EQ(request.influences, mesh.GetSkinBuffer(2));
        ASSERT_NE(request.destination, nullptr);
        EXPECT_EQ(request.destination, skins[i]->GetSkinnedVertexBuffer());
        EXPECT_EQ(request.destination->GetUsage(), 3) << "a buffer the device writes";
        // For three renderers the flags must be false, false, true. A flag set early would run the
        // queue before the later requests were in it, and with none set nothing would tell the
        // device to run it.
        EXPECT_EQ(request.runNow, i + 1 == skins.size()) << "the last request runs the queued ones";
    }
    DestroyGameObjectHierarchy(root);
}
} // namespace
} // namespace animatortest
