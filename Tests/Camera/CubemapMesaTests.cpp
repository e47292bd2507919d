// Cubes drawn for real on Mesa's OpenGL ES: a camera rendering its surroundings into the six faces
// of a cube render texture, and a real-time reflection probe refreshed by the manager.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "CameraMesaTestSupport.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/CameraRendering.h"
#include "Runtime/Camera/Lighting/ReflectionProbes.h"
#include "Runtime/Camera/RenderScene.h"
#include "Runtime/Camera/Settings/QualitySettings.h"
#include "Runtime/Camera/Settings/RenderSettings.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TemporaryRenderTexturePool.h"
#include "Runtime/Image/ImageView.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Tools/BuiltinResources/BuiltinResources.h"

namespace
{
// The colour each axis direction's wall shows, in face order +X, -X, +Y, -Y, +Z, -Z.
const ColorRGBA32 kCubeMesaWallColors[6] = {
    ColorRGBA32(255, 0, 0, 255),   ColorRGBA32(0, 255, 0, 255),   ColorRGBA32(0, 0, 255, 255),
    ColorRGBA32(255, 255, 0, 255), ColorRGBA32(0, 255, 255, 255), ColorRGBA32(255, 0, 255, 255),
};

// A square wall 4 wide at distance 2 along one axis direction, in one vertex colour.
class CubeMesaWallRenderer : public CullTestRenderer
{
public:
    // The base class gets the wall's centre, two units out along the axis. m_Axis is kept because
    // the box, the quad's corners and the colour are all derived from it again later.
    CubeMesaWallRenderer(int axis, int32_t material)
        : CullTestRenderer(AxisDirection(axis) * 2.0f), m_Axis(axis), m_Material(material)
    {
    }
    int32_t GetMaterial(int32_t) const override { return m_Material; }
    void UpdateTransformInfo() override
    {
        // The base refresh runs first so that the boxes written below are the ones that stay.
        CullTestRenderer::UpdateTransformInfo();
        const Vector3f d = AxisDirection(m_Axis);
        // Half extents are thin along the wall's own axis and 2 along the other two. Axis 0 gives
        // (0.01, 2, 2), so its world box spans x from 1.99 to 2.01 and y and z from -2 to 2.
        const Vector3f half(d.x != 0.0f ? 0.01f : 2.0f, d.y != 0.0f ? 0.01f : 2.0f, d.z != 0.0f ? 0.01f : 2.0f);
        m_TransformInfo.worldAABB = AABB(center, half);
        m_TransformInfo.localAABB = AABB(Vector3f(0.0f, 0.0f, 0.0f), half);
    }
    void Render(int32_t, const ChannelAssigns& channels) override
    {
        const Vector3f d = AxisDirection(m_Axis);
        // u is any axis at right angles to d, and v completes the set. Since v is built from d, u
        // x v equals d for every wall, so all six quads wind the same way when seen from the
        // origin.
        const Vector3f u = d.x != 0.0f ? Vector3f(0, 1, 0) : Vector3f(1, 0, 0);
        const Vector3f v = Cross(d, u);
        const ColorRGBA32 color = kCubeMesaWallColors[m_Axis];
        GfxDevice& device = GetGfxDevice();
        device.ImmediateBeginPrimitive(kPrimitiveQuads, &channels);
        // Corners go round the outline, as a quad needs; swapping the last two would make the
        // shape cross itself.
        const Vector3f corners[4] = {-u - v, u - v, u + v, -u + v};
        for (const Vector3f& c : corners)
        {
            device.ImmediateSetColor(color.r / 255.0f, color.g / 255.0f, color.b / 255.0f, 1.0f);
            // Local to the wall's centre: the world matrix carries the translation.
            device.ImmediateAddVertex(c.x * 2.0f, c.y * 2.0f, c.z * 2.0f);
        }
        device.ImmediateEndAndDraw();
    }
    static Vector3f AxisDirection(int axis)
    {
        Vector3f d(0.0f, 0.0f, 0.0f);
        // Halving the index picks the component and the low bit picks the sign: axis 3 gives
        // component 1 and -1, which is -Y. This has to match the order of kCubeMesaWallColors.
        d[axis / 2] = (axis & 1) != 0 ? -1.0f : 1.0f;
        return d;
    }

private:
    int m_Axis;
    int32_t m_Material;
};

// Puts six coloured walls round the origin. Each is 4 wide at distance 2, so together they close
// into a box, and a 90-degree view from the origin is filled by exactly one wall, since 2 *
// tan(45) = 2. A face that is swapped or not drawn therefore shows up as a wrong colour at its
// centre.
class CubemapMesaTest : public CameraMesaFixture
{
protected:
    void SetUp() override
    {
        // On a false return the managers stay null and no walls exist. GoogleTest calls TearDown
        // even then.
        if (!StartMesa(3, true))
            return;
        mapper = static_cast<ScriptMapper*>(ProduceObject(ClassIDs::ScriptMapper, 0, kMemDefault, kCreateObjectDefault));
        SetGlobalManager(kScriptMapperSlot, mapper);
        // These shaders are registered with the mapper under their own names, not under the file
        // names used to load them. A failed assertion here ends SetUp, and the test body is then
        // not run.
        for (const char* file : {"Internal-BlitCopy.shader", "Internal-CubeBlur.shader", "Internal-CubeCopy.shader", "Internal-CubeBlend.shader"})
        {
            auto* shader = static_cast<Shader*>(ProduceObject(ClassIDs::Shader, 0, kMemShader, kCreateObjectDefault));
            ASSERT_TRUE(shader->SetScript(FindBuiltinShaderText(file), false)) << file;
            mapper->AddShader(PPtr<Shader>(shader->GetInstanceID()), shader->GetName());
        }
        quality = static_cast<QualitySettings*>(ProduceObject(ClassIDs::QualitySettings, 0, kMemBaseObject, kCreateObjectDefault));
        quality->ResetToDefaults();
        SetGlobalManager(kQualitySettingsSlot, quality);
        settings = static_cast<RenderSettings*>(ProduceObject(ClassIDs::RenderSettings, 0, kMemBaseObject, kCreateObjectDefault));
        settings->ResetToDefaults();
        SetGlobalManager(kRenderSettingsSlot, settings);

        // This shader is not added to the mapper. The walls reach it through the instance ID of
        // one shared material, and their colours come from the vertices.
        auto* colored = static_cast<Shader*>(ProduceObject(ClassIDs::Shader, 0, kMemShader, kCreateObjectDefault));
        ASSERT_TRUE(colored->SetScript(FindBuiltinShaderText("Internal-Colored.shader"), false));
        Material* material = Material::NewForShader(colored, 0);
        for (int axis = 0; axis < 6; ++axis)
        {
            // The scene is handed a raw pointer while m_Walls owns the wall. Growing the vector
            // moves only the unique_ptrs, so pointers given out earlier stay valid.
            m_Walls.push_back(std::make_unique<CubeMesaWallRenderer>(axis, material->GetInstanceID()));
            GetRenderScene()->AddNode(m_Walls.back().get());
        }
    }
    // Order matters: the probe and the walls leave the manager and the scene before their storage
    // goes, and the device is stopped last, after the objects that use it are destroyed.
    void TearDown() override
    {
        if (ReflectionProbes* probes = GetReflectionProbes())
            probes->RemoveProbe(probe);
        ClearRenderScene();
        m_Walls.clear();
        SetGlobalManager(kScriptMapperSlot, nullptr);
        DestroyAllLiveObjects();
        StopMesa();
    }

    // Dimension, mip and depth settings are made before Create, which builds the surface from
    // them. With automatic mip generation off, levels below 0 hold only what the code under test
    // writes. The check is non-fatal because ASSERT macros need a function that returns void.
    RenderTexture& MakeCube(int size, bool mips = false)
    {
        RenderTexture& cube = MakeRenderTexture(size, size);
        cube.SetDimension(4);
        cube.SetMipMap(mips);
        cube.SetGenerateMips(false);
        cube.SetDepthFormat(kDepthFormatNone);
        EXPECT_TRUE(cube.Create());
        return cube;
    }
    // Reads one texel from the middle of a face straight into the local pixel. The level's size is
    // halved per level and held at 1 or more: for a width of 32, level 0 reads texel (16, 16).
    ColorRGBA32 FaceCentre(RenderTexture& cube, int face, int level = 0)
    {
        ColorRGBA32 pixel;
        ImageView image(1, 1, 4, kTexFormatRGBA32, &pixel);
        const int size = std::max(cube.GetWidth() >> level, 1);
        EXPECT_TRUE(RenderTexture::SetActive(&cube, level, face));
        EXPECT_TRUE(GetGfxDevice().ReadPixels(image, size / 2, size / 2, 1, 1, 0, 0));
        // Unbinds the cube so that later rendering does not go on drawing into this face.
        RenderTexture::SetActive(nullptr);
        return pixel;
    }
    // Compares red, green and blue, each within the tolerance. Alpha is ignored, so a match says
    // nothing about it.
    static bool SameColor(const ColorRGBA32& a, const ColorRGBA32& b, int tolerance = 2)
    {
        return std::abs(int(a.r) - int(b.r)) <= tolerance && std::abs(int(a.g) - int(b.g)) <= tolerance &&
               std::abs(int(a.b) - int(b.b)) <= tolerance;
    }
    // Black is none of the wall colours, so a missing wall can't pass for a drawn one. The walls
    // lie at depth 2, well between the near and far planes.
    Camera& MakeCubeCamera()
    {
        Camera& camera = MakeCamera();
        camera.SetClearFlags(kCameraClearSolidColor);
        camera.SetBackgroundColor(ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f));
        camera.SetNear(0.1f);
        camera.SetFar(20.0f);
        return camera;
    }

    ScriptMapper* mapper = nullptr;
    QualitySettings* quality = nullptr;
    RenderSettings* settings = nullptr;
    // The manager writes its results into this object, as the test reads them back from it, so it
    // must outlive its registration. TearDown removes it before the fixture is destroyed.
    ReflectionProbe probe;
    std::vector<std::unique_ptr<CubeMesaWallRenderer>> m_Walls;
};
} // namespace

TEST_F(CubemapMesaTest, EachFaceShowsTheWallAlongItsAxis)
{
    Camera& camera = MakeCubeCamera();
    RenderTexture& own = MakeRenderTexture(8, 8);
    // The camera gets its own target and the deferred path so that there are settings to lose; the
    // checks after the loop show that both are put back.
    camera.SetTargetTexture(&own);
    camera.SetRenderingPath(kRenderPathDeferredShading);
    RenderTexture& cube = MakeCube(32);

    // What each face's render sees of the camera.
    struct FaceView
    {
        Matrix4x4f worldToCamera;
        float fov;
        float aspect;
        int32_t path;
    };
    std::vector<FaceView> views;
    CullListener& listener = AddCullListener(camera.GetGameObject());
    // The values are copied during each face's render because the overrides last only that long;
    // read after the call, they would be the camera's own settings again.
    listener.onPreRender = [&]() {
        views.push_back(FaceView{camera.GetWorldToCameraMatrix(), camera.GetFov(), camera.GetAspect(), camera.GetRenderingPath()});
    };

    // 63 has the low six bits set, one for each face.
    ASSERT_TRUE(camera.RenderToCubemap(&cube, 63, nullptr, nullptr));
    // Fatal on purpose: the loop below indexes views[0] to views[5].
    ASSERT_EQ(views.size(), 6u);
    for (int face = 0; face < 6; ++face)
    {
        EXPECT_EQ(views[size_t(face)].fov, 90.0f);
        EXPECT_EQ(views[size_t(face)].aspect, 1.0f);
        EXPECT_EQ(views[size_t(face)].path, kRenderPathForward) << "a deferred camera renders its faces forward";
        // The face looks along its axis: the view's third row is minus that direction.
        const Vector3f d = CubeMesaWallRenderer::AxisDirection(face);
        // Face 0 must give the row (-1, 0, 0). Exact comparison works for the zero components too,
        // since -0.0 equals 0.0.
        EXPECT_EQ(views[size_t(face)].worldToCamera.Get(2, 0), -d.x);
        EXPECT_EQ(views[size_t(face)].worldToCamera.Get(2, 1), -d.y);
        EXPECT_EQ(views[size_t(face)].worldToCamera.Get(2, 2), -d.z);
        const ColorRGBA32 seen = FaceCentre(cube, face);
        EXPECT_TRUE(SameColor(seen, kCubeMesaWallColors[face]))
            << "face " << face << " reads " << int(seen.r) << "," << int(seen.g) << "," << int(seen.b);
    }
    EXPECT_EQ(camera.GetRenderingPathSetting(), kRenderPathDeferredShading);
    EXPECT_EQ(camera.GetTargetTexturePtr(), &own);
    // The camera's own field of view is not 90, so this shows that the override was undone.
    EXPECT_NE(camera.GetFov(), 90.0f);
    EXPECT_EQ(GetTemporaryRenderTexturePool()->GetInUseCount(), 0u);

    // No face selected: nothing rendered, but the target is valid.
    views.clear();
    // At least as many free textures are expected afterwards: a temporary taken from the free list
    // goes back to it, and a newly made one adds to it.
    const size_t freeBefore = GetTemporaryRenderTexturePool()->GetFreeCount();
    EXPECT_TRUE(camera.RenderToCubemap(&cube, 0, nullptr, nullptr));
    EXPECT_TRUE(views.empty());
    EXPECT_EQ(GetTemporaryRenderTexturePool()->GetInUseCount(), 0u) << "the temporary went back";
    EXPECT_GE(GetTemporaryRenderTexturePool()->GetFreeCount(), freeBefore);

    // The callback filters every face's renderers: without the walls each face keeps the clear colour.
    views.clear();
    // Setting count to 0 empties the list in place. The lambda captures nothing, so it can convert
    // to a plain function pointer.
    auto none = [](const SceneNode*, const AABB*, IndexList& list, void*) { list.count = 0; };
    ASSERT_TRUE(camera.RenderToCubemap(&cube, 1 << 2, none, nullptr));
    EXPECT_EQ(views.size(), 1u);
    EXPECT_TRUE(SameColor(FaceCentre(cube, 2), ColorRGBA32(0, 0, 0, 255)));
    // Face 3 still holds the yellow of the first, unfiltered render, so this check depends on the
    // calls above having run in this order.
    EXPECT_TRUE(SameColor(FaceCentre(cube, 3), kCubeMesaWallColors[3])) << "faces not asked for keep their pixels";
}

// Follows one probe through request, update and finished texture. Update returns false while work
// remains and true on the frame that finishes a refresh, so the order and number of calls below
// are part of the test.
TEST_F(CubemapMesaTest, ARealTimeProbeRendersConvolvesAndFinishesIntoItsTexture)
{
    ReflectionProbes& probes = *GetReflectionProbes();
    // Has to be on before the first Update; the end of this test shows that requests are not
    // processed without it.
    quality->GetLevelsForEditing()[size_t(quality->GetCurrentIndex())].realtimeReflectionProbes = true;
    probe.resolution = 16;
    probe.clearFlags = kCameraClearSolidColor;
    probe.nearClip = 0.1f;
    probe.farClip = 20.0f;
    probes.AddProbe(probe);
    // Counters keep adding up, so each check below uses the difference from a snapshot.
    const ReflectionProbes::Counters before = probes.GetCounters();

    // All faces at once, spread over three frames: the faces, level 1, the other levels.
    probes.RequestRender(probe, 0, 0, false);
    EXPECT_FALSE(probes.Update());
    EXPECT_EQ(probes.GetCounters().facesRendered - before.facesRendered, 6);
    EXPECT_FALSE(probes.Update());
    EXPECT_TRUE(probes.Update()) << "the third frame finishes";
    // One convolution for level 1 and one for the remaining levels, in the second and third
    // frames.
    EXPECT_EQ(probes.GetCounters().convolutions - before.convolutions, 2);
    EXPECT_FALSE(probe.pending);
    ASSERT_TRUE(probe.realtimeTextureValid);
    // The cast also proves that the probe now shows a render texture; any other kind of texture
    // would give null and stop the test here.
    auto* texture = dynamic_cast<RenderTexture*>(probes.GetProbeTexture(probe));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetDimension(), 4);
    for (int face = 0; face < 6; ++face)
    {
        const ColorRGBA32 seen = FaceCentre(*texture, face);
        EXPECT_TRUE(SameColor(seen, kCubeMesaWallColors[face], 3))
            << "face " << face << " reads " << int(seen.r) << "," << int(seen.g) << "," << int(seen.b);
    }
    EXPECT_EQ(probes.GetBoxProbeData()[0].textureHandle, texture->GetTextureID()) << "renderers now get the rendered cube";

    // Two bounces without slicing: rendered and convolved twice in the one frame.
    settings->SetReflectionBounces(2);
    const ReflectionProbes::Counters second = probes.GetCounters();
    probes.RequestRender(probe, 2, 0, false);
    EXPECT_TRUE(probes.Update());
    // Two bounces of six faces make 12, and two convolutions per bounce make 4.
    EXPECT_EQ(probes.GetCounters().facesRendered - second.facesRendered, 12);
    EXPECT_EQ(probes.GetCounters().convolutions - second.convolutions, 4);
    EXPECT_EQ(probes.GetCounters().refreshesFinished - second.refreshesFinished, 2);

    // Quality levels without real-time probes leave the requests queued.
    quality->GetLevelsForEditing()[size_t(quality->GetCurrentIndex())].realtimeReflectionProbes = false;
    probes.RequestRender(probe, 0, 0, false);
    EXPECT_FALSE(probes.Update());
    // The count is 3 after this single request, matching the three Update calls that the same mode
    // needed above.
    EXPECT_EQ(probes.GetTimeSlicedRequestCount(), 3u);
}

// ConvolveProbe returns the number of per-face draws it made, so the expected values are six faces
// times the passes per face.
TEST_F(CubemapMesaTest, AOneTexelCubeHasNoBlurLevelsAndFinishingCopiesLevelZero)
{
    // A cube of size 1 has level 0 only, which leaves nothing to blur.
    RenderTexture& a = MakeCube(1);
    RenderTexture& b = MakeCube(1);
    EXPECT_EQ(ConvolveProbe(&a, &b, 63, 2, 0xFFFFFFFFu, true), 6) << "one copy per face of level 0";
    EXPECT_EQ(ConvolveProbe(&a, &b, 63, 1, 1, false), 0) << "no level 1 to blur";

    // Size 8 gives levels 0 to 3, with 8, 4, 2 and 1 texels per side.
    RenderTexture& c = MakeCube(8, true);
    RenderTexture& d = MakeCube(8, true);
    // Levels 1-3 blurred and the odd ones copied back to A; then finishing from level 2: levels 2 and 3
    // blurred, levels 0, 1 and 2 copied to B and the three lower levels resampled into A, on six faces each.
    EXPECT_EQ(ConvolveProbe(&c, &d, 63, 1, 3, false), 6 * (3 + 2));
    // 0xFFFFFFFF asks for far more levels than exist, and the work stops at level 3: 6 * 8 = 48
    // draws.
    EXPECT_EQ(ConvolveProbe(&c, &d, 63, 2, 0xFFFFFFFFu, true), 6 * (2 + 3 + 3));
    // A missing source gives -1, which callers can tell apart from 0, the result when there was
    // simply nothing to do.
    EXPECT_EQ(ConvolveProbe(nullptr, &d, 63, 1, 1, false), -1);
}
