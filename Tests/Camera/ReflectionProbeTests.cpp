// The reflection-probe manager without a device that draws: the blend data renderers get from the
// registered probes, the request queue, the removal of a probe with work queued, and the targets a
// camera refuses to render into as a cube.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "CameraTestSupport.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Camera/Lighting/ReflectionProbes.h"
#include "Runtime/Camera/Settings/QualitySettings.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/TextureFormat.h"
#include "Tests/Support/LogCapture.h"

namespace
{
bool ProbeLogHas(const LogCapture& log, const std::string& text)
{
    for (const std::string& message : log.messages)
        if (message.find(text) != std::string::npos)
            return true;
    return false;
}

// A renderer whose reflection-probe usage the test sets.
class ProbeTestRenderer : public CullTestRenderer
{
public:
    explicit ProbeTestRenderer(int32_t usage) : CullTestRenderer(Vector3f(0.0f, 0.0f, 0.0f)) { m_ReflectionProbeUsage = usage; }
};

class ReflectionProbeTest : public CameraTest
{
protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        probes = GetReflectionProbes();
        ASSERT_NE(probes, nullptr) << "the render settings' class start-up makes the manager";
    }
    void TearDown() override
    {
        for (ReflectionProbe* probe : {&first, &second})
            probes->RemoveProbe(*probe);
        probes->SetDefaultReflection(0, 1.0f);
        CameraTest::TearDown();
    }

    ReflectionProbes* probes = nullptr;
    ReflectionProbe first;
    ReflectionProbe second;
};
} // namespace

TEST_F(ReflectionProbeTest, WithoutProbesRenderersGetTheDefaultReflection)
{
    const ReflectionProbeBlendData defaults = probes->GetDefaultBlendData();
    EXPECT_EQ(defaults.probes[0].textureHandle, GetBuiltinBlackCubeId()) << "no default cubemap: the black cube";
    EXPECT_TRUE(std::isinf(defaults.probes[0].bounds.extent.x));
    EXPECT_EQ(defaults.weight, 0.0f);

    struct Case
    {
        int32_t usage;
        float weight;
    };
    for (const Case& c : {Case{0, 0.0f}, Case{1, 1.0f}, Case{2, 1.0f}})
    {
        ProbeTestRenderer renderer(c.usage);
        ReflectionProbeBlendData out;
        InitBlendData(out);
        GetObjectReflectionProbes(renderer, AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f)), defaults, out);
        EXPECT_EQ(out.weight, c.weight) << "usage " << c.usage;
        for (int slot = 0; slot < 2; ++slot)
        {
            EXPECT_EQ(out.probes[slot].textureHandle, defaults.probes[slot].textureHandle);
            EXPECT_EQ(out.probes[slot].bounds.extent.x, defaults.probes[slot].bounds.extent.x);
        }
    }
}

TEST_F(ReflectionProbeTest, TwoProbesBlendByImportanceAndOverlap)
{
    // Box A spans x -1 .. 2.5 and lies inside box B (10 wide round the origin); the object spans x 2 .. 4,
    // all of it inside B and a quarter of it inside A.
    first.position = Vector3f(0.75f, 0.0f, 0.0f);
    first.boxSize = Vector3f(3.5f, 4.0f, 4.0f);
    second.position = Vector3f(0.0f, 0.0f, 0.0f);
    second.boxSize = Vector3f(-10.0f, 10.0f, 10.0f); // the box's size counts by its magnitude
    first.mode = second.mode = 0;
    probes->AddProbe(first);
    probes->AddProbe(second);
    ASSERT_EQ(probes->GetBoxProbeBounds().size(), 2u);
    EXPECT_EQ(probes->GetBoxProbeBounds()[1].extent, Vector3f(5.0f, 5.0f, 5.0f));

    ProbeTestRenderer renderer(1);
    const ReflectionProbeBlendData defaults = probes->GetDefaultBlendData();
    ReflectionProbeBlendData out;
    InitBlendData(out);
    const AABB object(Vector3f(3.0f, 0.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f));
    GetObjectReflectionProbes(renderer, object, defaults, out);
    // Equal importance: B overlaps more and takes slot 0; A, inside B, gets overlap(A) / volume.
    EXPECT_EQ(out.probes[0].bounds.extent, Vector3f(5.0f, 5.0f, 5.0f));
    EXPECT_EQ(out.probes[1].bounds.extent, Vector3f(1.75f, 2.0f, 2.0f));
    EXPECT_NEAR(1.0f - out.weight, 2.0f / 8.0f, 1e-6f);

    // The object inside both: equal overlaps, the nearer centre first; A's share is still overlap / volume.
    const AABB inner(Vector3f(1.0f, 0.0f, 0.0f), Vector3f(0.5f, 0.5f, 0.5f));
    GetObjectReflectionProbes(renderer, inner, defaults, out);
    EXPECT_EQ(out.probes[0].bounds.extent, Vector3f(1.75f, 2.0f, 2.0f));
    EXPECT_NEAR(out.weight, 1.0f, 1e-6f);

    // Higher importance wins slot 0 with its overlap / volume.
    first.importance = 2;
    probes->RebuildArrays();
    GetObjectReflectionProbes(renderer, object, defaults, out);
    EXPECT_EQ(out.probes[0].bounds.extent, Vector3f(1.75f, 2.0f, 2.0f));
    EXPECT_NEAR(out.weight, 2.0f / 8.0f, 1e-6f);

    // A box-projected slot grows to hold the object.
    first.importance = 1;
    first.boxProjection = true;
    probes->RebuildArrays();
    GetObjectReflectionProbes(renderer, object, defaults, out);
    EXPECT_EQ(out.probes[1].position.w, 1.0f);
    EXPECT_NEAR(out.probes[1].bounds.center.x + out.probes[1].bounds.extent.x, 4.0f, 1e-6f);
    EXPECT_NEAR(out.probes[1].bounds.center.x - out.probes[1].bounds.extent.x, -1.0f, 1e-6f);

    // A flat object (a sprite, no depth) inside both boxes overlaps them without volume: both still
    // take it, equal in importance and overlap, the nearer centre (B's) first.
    first.boxProjection = false;
    probes->RebuildArrays();
    GetObjectReflectionProbes(renderer, AABB(Vector3f(-0.5f, 0.0f, 0.0f), Vector3f(0.25f, 0.25f, 0.0f)), defaults, out);
    EXPECT_EQ(out.probes[0].bounds.extent, Vector3f(5.0f, 5.0f, 5.0f));
    EXPECT_EQ(out.probes[1].bounds.extent, Vector3f(1.75f, 2.0f, 2.0f));

    // Outside every box: the default slots, weight 1.
    GetObjectReflectionProbes(renderer, AABB(Vector3f(50.0f, 0.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f)), defaults, out);
    EXPECT_EQ(out.weight, 1.0f);
    EXPECT_TRUE(std::isinf(out.probes[0].bounds.extent.x));
}

TEST_F(ReflectionProbeTest, RequestsQueueByTimeSlicingAndAPendingProbeKeepsItsFrame)
{
    probes->AddProbe(first);
    const int32_t frame = probes->RequestRender(first, 1, 0, false);
    EXPECT_TRUE(first.pending);
    EXPECT_EQ(probes->GetTimeSlicedRequestCount(), 8u) << "one request per face, then the two convolution steps";
    EXPECT_EQ(probes->RequestRender(first, 0, 0, false), frame) << "pending and not forced: the earlier request";
    EXPECT_EQ(probes->GetTimeSlicedRequestCount(), 8u);

    probes->RequestRender(first, 0, 0, true);
    EXPECT_EQ(probes->GetTimeSlicedRequestCount(), 3u) << "forced: the old requests give way to all faces at once";
    probes->RequestRender(first, 2, 0, true);
    EXPECT_EQ(probes->GetTimeSlicedRequestCount(), 0u);
    EXPECT_EQ(probes->GetImmediateRequestCount(), 1u) << "no slicing: one full refresh";
    probes->MarkForRefresh(first);
    EXPECT_EQ(probes->GetImmediateRequestCount(), 1u) << "queued once";

    // Not registered: nothing is queued, but the probe is marked.
    probes->RequestRender(second, 0, 0, false);
    EXPECT_TRUE(second.pending);
    EXPECT_EQ(probes->GetTimeSlicedRequestCount(), 0u);
}

TEST_F(ReflectionProbeTest, AProbeTakenOutWithWorkQueuedLeavesNothingBehind)
{
    auto probe = std::make_unique<ReflectionProbe>();
    probes->AddProbe(*probe);
    probes->AddProbe(first);
    probes->RequestRender(*probe, 1, 0, false);
    probes->RequestRender(first, 2, 0, false);
    probes->RemoveProbe(*probe);
    EXPECT_FALSE(probe->pending);
    EXPECT_EQ(probe->probeIndex, -1);
    probe.reset();
    EXPECT_EQ(probes->GetTimeSlicedRequestCount(), 0u);
    EXPECT_EQ(probes->GetImmediateRequestCount(), 1u) << "the other probe keeps its request";
    ASSERT_EQ(probes->GetProbes().size(), 1u);
    EXPECT_EQ(probes->GetBoxProbeBounds().size(), 1u);
    // The frame's update walks only what is left (quality levels here allow no real-time probes, so the
    // request stays queued).
    EXPECT_FALSE(probes->Update());
    EXPECT_EQ(probes->GetImmediateRequestCount(), 1u);
}

TEST_F(ReflectionProbeTest, ProbeTexturesFollowTheMode)
{
    auto* custom = static_cast<Texture2D*>(ProduceObject(ClassIDs::Texture2D, 0, kMemTexture, kCreateObjectDefault));
    first.customTextureID = custom->GetInstanceID();
    first.mode = 2;
    EXPECT_EQ(probes->GetProbeTexture(first), custom);
    first.mode = 1;
    EXPECT_EQ(probes->GetProbeTexture(first), GetBuiltinBlackCube()) << "real-time, not rendered yet";
    first.mode = 0;
    EXPECT_EQ(probes->GetProbeTexture(first), nullptr);
    LogCapture log;
    first.mode = 7;
    EXPECT_EQ(probes->GetProbeTexture(first), nullptr);
    EXPECT_TRUE(ProbeLogHas(log, "Unknown probe mode: 7"));
}

TEST_F(ReflectionProbeTest, RenderToCubemapRefusesTargetsItCannotFill)
{
    Camera& camera = MakeCamera();
    RenderTexture& own = MakeRenderTexture(16, 16);
    camera.SetTargetTexture(&own);

    auto* cubemap = static_cast<Cubemap*>(ProduceObject(ClassIDs::Cubemap, 0, kMemTexture, kCreateObjectDefault));
    cubemap->ResetSizeAndFormat(16, 16, kTexFormatARGB32, 0, 6);
    auto* other = static_cast<Cubemap*>(ProduceObject(ClassIDs::Cubemap, 0, kMemTexture, kCreateObjectDefault));
    other->ResetSizeAndFormat(16, 16, kTexFormatRGBA32, 0, 6);
    auto* flat = static_cast<Texture2D*>(ProduceObject(ClassIDs::Texture2D, 0, kMemTexture, kCreateObjectDefault));
    flat->ResetSizeAndFormat(16, 16, kTexFormatARGB32, 0, 1);
    RenderTexture& flatTarget = MakeRenderTexture(16, 16);

    cubemap->SetIsReadable(false);
    struct Case
    {
        Texture* target;
        const char* message;
    };
    for (const Case& c : {Case{cubemap, "Unable to render to cubemap, make sure it's marked as'Readable'"},
                          Case{other, "Unsupported cubemap format - needs to be ARGB32 or RGB24"},
                          Case{flat, "A valid Cubemap texture or render texture must be provided"},
                          Case{&flatTarget, "Render texture must be a cubemap"}, Case{nullptr, "A valid Cubemap texture"}})
    {
        LogCapture log;
        EXPECT_FALSE(camera.RenderToCubemap(c.target, 63, nullptr, nullptr));
        EXPECT_TRUE(ProbeLogHas(log, c.message)) << c.message;
        EXPECT_EQ(camera.GetTargetTexturePtr(), &own) << "the camera keeps its target";
    }
    // A valid target on a device without cube render targets: false without a word.
    cubemap->SetIsReadable(true);
    GetGraphicsCaps().hasRenderToCubemap = false;
    LogCapture log;
    EXPECT_FALSE(camera.RenderToCubemap(cubemap, 63, nullptr, nullptr));
    EXPECT_TRUE(log.messages.empty());
}

TEST_F(ReflectionProbeTest, TheOffscreenCameraStepRunsTheFrameUpdate)
{
    // An every-frame real-time probe asks for its refresh in each frame's update, which the camera
    // registry runs after the off-screen cameras.
    first.refreshMode = 1;
    first.timeSlicing = 0;
    probes->AddProbe(first);
    ASSERT_FALSE(first.pending);
    Registry().RenderOffscreenCameras();
    EXPECT_TRUE(first.pending);
    EXPECT_EQ(probes->GetTimeSlicedRequestCount(), 3u);
}
