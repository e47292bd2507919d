// Shadows over the null device: the map size rule and its memory fit, the cascades and their tiles,
// the receivers' cascade values, the fade sphere, the caster culling jobs and the order and state in
// which casters are drawn.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "CameraTestSupport.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/RenderScene.h"
#include "Runtime/Camera/SceneNode.h"
#include "Runtime/Camera/Settings/QualitySettings.h"
#include "Runtime/Camera/Shadows/ShadowCameraData.h"
#include "Runtime/Camera/Shadows/ShadowCasterCulling.h"
#include "Runtime/Camera/Shadows/ShadowCasterDrawing.h"
#include "Runtime/Camera/Shadows/ShadowMaps.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TemporaryRenderTexturePool.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"

using Quarn::Material;

namespace
{
bool ShadowTestSameMatrix(const Matrix4x4f& a, const Matrix4x4f& b)
{
    for (int i = 0; i < 16; ++i)
        if (std::fabs(a[i] - b[i]) > 1e-5f)
            return false;
    return true;
}

// A caster that records the forced cull mode it was drawn with.
class ShadowTestRenderer : public CullTestRenderer
{
public:
    ShadowTestRenderer(const Vector3f& center, int32_t material, std::vector<std::string>& log, const char* name)
        : CullTestRenderer(center), m_Material(material), m_Log(log), m_Name(name)
    {
    }
    int32_t GetMaterial(int32_t) const override { return m_Material; }
    void Render(int32_t, const ChannelAssigns&) override
    {
        m_Log.push_back(m_Name + " cull " + std::to_string(GetGfxDevice().GetForcedCullMode()));
    }

private:
    int32_t m_Material;
    std::vector<std::string>& m_Log;
    std::string m_Name;
};

class ShadowTest : public CameraTest
{
protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        InitializeShaderLangGlobals();
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.hasRenderTextures = caps.hasRenderToCubemap = caps.shadowMapsSupported = true;
        caps.npotRenderTextureSupport = 2;
        caps.maxTextureSize = caps.maxRenderTextureSize = 4096;
        caps.maxCubeMapSize = 1024;
        caps.videoMemoryMB = 512.0f;
        for (bool& supported : caps.supportsRenderTextureFormat)
            supported = true;
        caps.hasDepthTextures = true;
        if (GetTemporaryRenderTexturePool() == nullptr)
        {
            CreateTemporaryRenderTexturePool();
            m_OwnPool = true;
        }
        quality = static_cast<QualitySettings*>(ProduceObject(ClassIDs::QualitySettings, 0, kMemBaseObject, kCreateObjectDefault));
        quality->ResetToDefaults();
        SetGlobalManager(kQualitySettingsSlot, quality);
        Level().shadows = 2;
        Level().shadowDistance = 50.0f;
    }
    void TearDown() override
    {
        RenderScene& scene = *GetRenderScene();
        scene.ApplyPendingRemovals();
        while (scene.GetNodeCount() != 0)
            scene.RemoveNode(static_cast<SceneHandle>(scene.GetNodeCount() - 1));
        renderers.clear();
        RenderTexture::SetActive(nullptr);
        if (m_OwnPool)
            DestroyTemporaryRenderTexturePool();
        CameraTest::TearDown();
    }

    QualitySetting& Level() { return quality->GetLevelsForEditing()[size_t(quality->GetCurrentIndex())]; }
    Light& MakeShadowedLight(int32_t type, const Vector3f& position, const Vector3f& direction)
    {
        GameObject& object = MakeObject("Light");
        auto* transform = static_cast<Transform*>(object.FindComponentOfClass(ClassIDs::Transform));
        transform->SetPosition(position);
        Quaternionf rotation;
        if (LookRotationToQuaternion(direction, Vector3f(0.0f, 1.0f, 0.0f), rotation) ||
            LookRotationToQuaternion(direction, Vector3f(0.0f, 0.0f, 1.0f), rotation))
            transform->SetRotation(rotation);
        auto* light = static_cast<Light*>(CreateAndAttachComponent(object, ClassIDs::Light, nullptr, nullptr));
        light->SetType(type);
        light->SetShadows(kShadowHard);
        light->SetRange(30.0f);
        return *light;
    }
    Material& MakeCasterMaterial(const char* name)
    {
        auto* shader = static_cast<Shader*>(ProduceObject(ClassIDs::Shader, 0, kMemShader, kCreateObjectDefault));
        shader->SetScript(std::string("Shader \"") + name + "\" { SubShader { Pass { Tags { \"LightMode\" = \"ShadowCaster\" } } } }");
        return *Material::NewForShader(shader, 0);
    }

    // One caster under a shadowed directional light, culled by a camera: the shadowed light to draw
    // the map for, or null when the culling did not give exactly one.
    const ActiveLight* CullOneCasterUnderSun(const char* shaderName, CullResults& cull, ShadowMapSetup& setup)
    {
        Material& material = MakeCasterMaterial(shaderName);
        auto* caster = new ShadowTestRenderer(Vector3f(0, 1, 10), material.GetInstanceID(), log, "caster");
        renderers.emplace_back(caster);
        GetRenderScene()->AddNode(caster);
        MakeShadowedLight(kLightDirectional, Vector3f(0, 0, 0), Normalize(Vector3f(0.0f, -1.0f, 0.2f)));
        Camera& camera = MakeCamera();
        camera.SetFar(100.0f);
        Registry().SetCurrentCamera(&camera);
        camera.Cull(cull);
        if (cull.shadowedLights.size() != 1)
            return nullptr;
        setup.cameraData = *cull.shadowCameraData;
        return &cull.activeLights.lights[size_t(cull.shadowedLights[0].activeLightIndex)];
    }

    QualitySettings* quality = nullptr;
    std::vector<std::unique_ptr<CullTestRenderer>> renderers;
    std::vector<std::string> log;

private:
    bool m_OwnPool = false;
};
} // namespace

// The size rule by light, viewport, resolution, video memory and texture limits.
TEST_F(ShadowTest, TheMapSizeFollowsTheViewportResolutionMemoryAndLimits)
{
    struct Case
    {
        const char* what;
        int32_t type, cascades;
        float viewport, screen;
        int32_t shift;
        float memory;
        int width, height;
    };
    const Case cases[] = {
        {"directional, 1024 x 768, very high", kLightDirectional, 1, 1024.0f, 0.0f, 0, 512.0f, 4096, 4096},
        {"two cascades side by side", kLightDirectional, 2, 1024.0f, 0.0f, 0, 512.0f, 4096, 2048},
        {"low resolution", kLightDirectional, 1, 1024.0f, 0.0f, 3, 512.0f, 512, 512},
        {"a 6 x 6 viewport at low resolution", kLightDirectional, 1, 6.0f, 0.0f, 3, 512.0f, 32, 32},
        {"a spot light over a quarter of the view", kLightSpot, 1, 1000.0f, 0.25f, 0, 512.0f, 512, 512},
        {"a large spot light with little memory", kLightSpot, 1, 1000.0f, 1.0f, 0, 400.0f, 1024, 1024},
        {"a large spot light with more memory", kLightSpot, 1, 1000.0f, 1.0f, 0, 512.0f, 2048, 2048},
        {"a point light at the cube limit", kLightPoint, 1, 1000.0f, 1.0f, 0, 512.0f, 1024, 1024},
        {"a tiny point light", kLightPoint, 1, 1000.0f, 0.001f, 0, 512.0f, 16, 16},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ShadowMapSizeInput input;
        input.lightType = c.type;
        input.cascadeCount = c.cascades;
        input.viewportWidth = c.viewport;
        input.viewportHeight = c.viewport * (c.type == kLightDirectional ? 0.75f : 1.0f);
        input.screenWidth = input.screenHeight = c.screen;
        input.resolutionShift = c.shift;
        input.videoMemoryMegabytes = c.memory;
        input.maximumTextureSize = 4096;
        input.maximumCubemapSize = 1024;
        int width = 0, height = 0;
        ComputeShadowMapSize(input, width, height);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
    }
}

// A map halves until its estimate fits the memory budget, or until a halving started below 10
// texels; below 5 on a side there is no shadow.
TEST_F(ShadowTest, ATinyMemoryBudgetHalvesTheMapUntilItFitsOrIsTooSmall)
{
    int width = 512, height = 512;
    // 512 x 512 x (4 + 2) bytes = 1536 KB; a budget of 300 KB takes two halvings (384 KB, then 96 KB).
    EXPECT_TRUE(FitShadowMapToMemory(width, height, kRTFormatShadowMap, false, 300));
    EXPECT_EQ(width, 128);
    EXPECT_EQ(height, 128);
    width = height = 8;
    EXPECT_FALSE(FitShadowMapToMemory(width, height, kRTFormatShadowMap, false, 0));
    EXPECT_EQ(width, 4) << "the halving from 8 is the last one";
    width = height = 64;
    EXPECT_FALSE(FitShadowMapToMemory(width, height, kRTFormatShadowMap, true, -5));
    EXPECT_EQ(ShadowMapMemoryBudgetKB(512.0f, 0), int(0.3 * 512 * 1024));
    EXPECT_EQ(ShadowMapMemoryBudgetKB(1.0f, 2048 * 1024), int(0.3 * (1024 - 2048)));
}

// Shadows are on where the device has what shadow maps need and the quality level asks for them;
// soft shadows also need a device that can filter them.
TEST_F(ShadowTest, ShadowsAreOnWhereTheDeviceAndTheQualityLevelGiveThem)
{
    EXPECT_TRUE(DeviceSupportsShadows());
    EXPECT_TRUE(ShadowsEnabled(true));
    EXPECT_TRUE(SoftShadowsEnabled());
    GetGraphicsCaps().softShadowsUnsupported = true;
    EXPECT_FALSE(SoftShadowsEnabled());
    Level().shadowDistance = 0.0f;
    EXPECT_FALSE(ShadowsEnabled(true));
    EXPECT_TRUE(ShadowsEnabled(false));
    Level().shadows = 0;
    EXPECT_FALSE(ShadowsEnabled(false));
    Level().shadows = 1;
    for (bool* missing : {&GetGraphicsCaps().shadowMapsSupported, &GetGraphicsCaps().hasRenderToCubemap, &GetGraphicsCaps().hasRenderTextures})
    {
        *missing = false;
        EXPECT_FALSE(DeviceSupportsShadows());
        EXPECT_FALSE(ShadowsEnabled(false));
        *missing = true;
    }
    GetGraphicsCaps().npotRenderTextureSupport = 0;
    EXPECT_FALSE(DeviceSupportsShadows());

    ShadowSettings settings;
    settings.m_Type = kShadowSoft;
    settings.m_Bias = 3.0f;
    ResetShadowSettings(settings);
    EXPECT_EQ(settings.m_Type, kShadowNone);
    EXPECT_EQ(settings.m_Resolution, -1);
    EXPECT_EQ(settings.m_Strength, 1.0f);
    EXPECT_FLOAT_EQ(settings.m_Bias, 0.05f);
    EXPECT_FLOAT_EQ(settings.m_NormalBias, 0.4f);
}

// A stored resolution outside -1..3 is kept within the shift's range where it is read.
TEST_F(ShadowTest, AResolutionOutsideItsRangeGivesAShiftWithinZeroToThree)
{
    Light& light = MakeShadowedLight(kLightSpot, Vector3f(0, 0, 0), Vector3f(0, 0, 1));
    Level().shadowResolution = 1;
    const struct
    {
        int32_t stored, shift;
    } cases[] = {{-1, 2}, {0, 3}, {3, 0}, {7, 0}, {-5, 3}, {2147483647, 0}};
    for (const auto& c : cases)
    {
        light.GetShadowSettings().m_Resolution = c.stored;
        EXPECT_EQ(ShadowResolutionShift(light), c.shift) << c.stored;
    }
}

// The cascades split the shadow range at the quality level's fractions.
TEST_F(ShadowTest, CascadeSplitsFollowTheQualityLevel)
{
    Level().shadowCascade4Split = Vector3f(0.1f, 0.25f, 0.5f);
    float distances[5] = {}, fractions[5] = {};
    ComputeCascadeSplits(4, distances, fractions, 1.0f, 41.0f);
    const float expected[5] = {1.0f, 5.0f, 11.0f, 21.0f, 41.0f};
    for (int i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ(distances[i], expected[i]) << i;
    EXPECT_FLOAT_EQ(fractions[2], 0.25f);
    Level().shadowCascade2Split = 0.5f;
    ComputeCascadeSplits(2, distances, fractions, 1.0f, 41.0f);
    EXPECT_FLOAT_EQ(distances[1], 21.0f);
    EXPECT_FLOAT_EQ(fractions[2], 1.0f);
}

// One cascade: the single-cascade keyword and scales of 1 for the copies of its matrix; with
// different matrices each cascade's scale is cascade 0's over its own.
TEST_F(ShadowTest, TheCascadeValuesOfTheReceiversComeFromTheMatrices)
{
    ShadowMapSetup setup;
    setup.cascadeCount = 1;
    Matrix4x4f matrices[4];
    for (Matrix4x4f& m : matrices)
        m.SetScale(Vector3f(0.25f, 0.25f, 0.25f));
    GlobalShaderState& context = GetGlobalShaderState();
    SetCascadeShaderParams(matrices, setup, context);
    int slot = -1;
    ASSERT_TRUE(FindBuiltinVectorParam("quarn_ShadowCascadeScales", &slot));
    const Vector4f scales = device->GetBuiltinParamValues().GetVector(slot);
    EXPECT_NEAR(scales.x, 1.0f, 1e-5f);
    EXPECT_NEAR(scales.y, 1.0f, 1e-5f);
    EXPECT_NEAR(scales.w, 1.0f, 1e-5f);
    const int single = GetKeywordIndex("SHADOWS_SINGLE_CASCADE");
    EXPECT_TRUE(context.globalKeywords.IsSet(single));

    setup.cascadeCount = 4;
    matrices[2].SetScale(Vector3f(0.125f, 0.125f, 0.125f));
    SetCascadeShaderParams(matrices, setup, context);
    EXPECT_NEAR(device->GetBuiltinParamValues().GetVector(slot).z, 2.0f, 1e-4f);
    EXPECT_FALSE(context.globalKeywords.IsSet(single));
}

// The stable-fit fade sphere sits ahead of the camera by the sphere offset.
TEST_F(ShadowTest, TheFadeSphereSitsAheadOfTheCameraByTheSphereOffset)
{
    Camera& camera = MakeCamera();
    camera.SetFar(1000.0f);
    camera.SetOrthographic(true);
    EXPECT_FLOAT_EQ(ShadowSphereOffset(camera), 0.4f);
    Vector3f center(0.0f, 0.0f, 0.0f);
    float radius = 1e15f;
    ASSERT_EQ(ComputeShadowFadeSphere(camera, center, radius), 1);
    EXPECT_NEAR(center.z, 0.4f * 50.0f, 1e-4f) << "the camera looks down +z";
    EXPECT_NEAR(radius, 0.6f * 50.0f, 1e-4f);
    camera.SetOrthographic(false);
    camera.SetFov(170.0f);
    EXPECT_NEAR(ShadowSphereOffset(camera), 0.0222f, 1e-4f);
    camera.SetFov(-10.0f);
    EXPECT_FLOAT_EQ(ShadowSphereOffset(camera), 0.4f);
    camera.SetFov(200.0f);
    EXPECT_FLOAT_EQ(ShadowSphereOffset(camera), 0.0f);

    Level().shadowProjection = 0;
    center = Vector3f(1.0f, 2.0f, 3.0f);
    EXPECT_EQ(ComputeShadowFadeSphere(camera, center, radius), 0);
    EXPECT_EQ(center, Vector3f(1.0f, 2.0f, 3.0f)) << "close fit changes nothing";
}

// A camera whose projection has an oblique near plane gets its shadow matrix from its plain projection.
TEST_F(ShadowTest, AnObliqueProjectionIsReplacedByThePlainOneForShadows)
{
    Camera& camera = MakeCamera();
    ShadowCameraData plain;
    BuildShadowCameraData(camera, camera.GetPosition(), nullptr, -1, CullingParameters(), plain);
    EXPECT_TRUE(ShadowTestSameMatrix(plain.shadowWorldToClip, plain.cameraWorldToClip));
    Matrix4x4f oblique = camera.GetProjectionMatrix();
    oblique.Get(2, 0) = 0.3f;
    oblique.Get(2, 1) = 0.2f;
    camera.SetProjectionMatrix(oblique);
    ShadowCameraData data;
    BuildShadowCameraData(camera, camera.GetPosition(), nullptr, -1, CullingParameters(), data);
    EXPECT_FALSE(ShadowTestSameMatrix(data.shadowWorldToClip, data.cameraWorldToClip));
    EXPECT_TRUE(ShadowTestSameMatrix(data.shadowWorldToClip, plain.shadowWorldToClip));
}

// Caster planes: a light just outside a plane keeps it, moved to pass through the light; a directional
// light along the view gives no plane from edges parallel to it.
TEST_F(ShadowTest, CasterPlanesBoundTheVolumeBetweenTheLightAndTheView)
{
    Camera& camera = MakeCamera();
    ShadowCameraData data;
    BuildShadowCameraData(camera, camera.GetPosition(), nullptr, -1, CullingParameters(), data);
    const bool none[6] = {};
    Plane planes[kMaxCasterCullingPlanes];
    // The light ahead of the camera and inside the view: every frustum plane, no silhouette.
    const int inside = ComputeCasterCullingPlanes(data.shadowCullPlanes, none, false, Vector3f(0.0f, 0.0f, 10.0f), data.clipToWorld,
                                                  data.cameraPosition, false, 1.0f, data.shadowDistanceOverFar, planes);
    EXPECT_EQ(inside, 6);
    // Just behind the left plane: the plane stays, through the light.
    const Plane& left = data.shadowCullPlanes[0];
    const Vector3f nearLeft = Vector3f(0.0f, 0.0f, 10.0f) - left.normal * (Dot(left.normal, Vector3f(0.0f, 0.0f, 10.0f)) + left.distance + 0.005f);
    const int kept = ComputeCasterCullingPlanes(data.shadowCullPlanes, none, false, nearLeft, data.clipToWorld, data.cameraPosition, false, 1.0f,
                                                data.shadowDistanceOverFar, planes);
    EXPECT_EQ(kept, 6) << "a plane within 0.01 of the light makes no silhouette edges";
    EXPECT_NEAR(Dot(planes[0].normal, nearLeft) + planes[0].distance, 0.0f, 1e-4f);
    // A directional light shining along the view of an orthographic camera: the edges from near to far
    // run parallel to it and make no plane; the far plane and its four edges bound the casters.
    camera.SetOrthographic(true);
    ShadowCameraData ortho;
    BuildShadowCameraData(camera, camera.GetPosition(), nullptr, -1, CullingParameters(), ortho);
    const Vector3f along(0.0f, 0.0f, 1.0f);
    Plane edge;
    EXPECT_FALSE(ComputeSilhouettePlane(0, 2, 5, ortho.shadowCullPlanes, true, along, ortho.clipToWorld, ortho.cameraPosition, true, 1.0f,
                                        ortho.shadowDistanceOverFar, edge));
    const int count = ComputeCasterCullingPlanes(ortho.shadowCullPlanes, none, true, along, ortho.clipToWorld, ortho.cameraPosition, true,
                                                 1.0f, ortho.shadowDistanceOverFar, planes);
    ASSERT_EQ(count, 5);
    EXPECT_NEAR(Dot(planes[0].normal, along), -1.0f, 1e-5f) << "the far plane faces the light";
    for (int i = 1; i < count; ++i)
        EXPECT_NEAR(Dot(planes[i].normal, along), 0.0f, 1e-5f) << "silhouette planes run along the light";
}

// The caster lists of a camera cull: a light without renderers gets no job and empty lists; with
// 0, 1 and 4 workers the jobs find the same casters in the same order.
TEST_F(ShadowTest, CasterCullingGivesTheSameListsWithAnyNumberOfWorkers)
{
    MakeShadowedLight(kLightDirectional, Vector3f(0, 0, 0), Normalize(Vector3f(0.2f, -1.0f, 0.3f)));
    Camera& camera = MakeCamera();
    camera.SetFar(100.0f);
    {
        CullResults empty;
        camera.Cull(empty);
        ASSERT_EQ(empty.shadowedLights.size(), 1u);
        EXPECT_TRUE(empty.shadowedLights[0].cullFence.IsEmpty());
        for (const IndexList& list : empty.shadowedLights[0].casterLists)
            EXPECT_EQ(list.count, 0);
    }

    uint32_t state = 12345;
    auto next = [&state](uint32_t range) {
        state = state * 1664525u + 1013904223u;
        return float((state >> 8) % range);
    };
    for (int i = 0; i < 9000; ++i)
    {
        renderers.push_back(std::make_unique<CullTestRenderer>(Vector3f(next(200) - 100.0f, next(40) - 5.0f, next(200) - 50.0f), uint32_t(next(4))));
        if (i % 7 == 0)
            static_cast<CullTestRenderer*>(renderers.back().get())->SetCastShadowsMode(0);
        GetRenderScene()->AddNode(renderers.back().get());
    }
    std::vector<int32_t> lists[3];
    const int workers[3] = {0, 1, 4};
    for (int w = 0; w < 3; ++w)
    {
        CullingWorkerPool pool(workers[w]);
        CullResults results;
        camera.Cull(results);
        ASSERT_EQ(results.shadowedLights.size(), 1u);
        CompleteShadowCasterCulling(results);
        const IndexList& casters = results.shadowedLights[0].casterLists[kDynamicRendererList];
        lists[w].assign(casters.indices, casters.indices + casters.count);
    }
    EXPECT_GT(lists[0].size(), 100u);
    EXPECT_LT(lists[0].size(), 9000u);
    EXPECT_EQ(lists[1], lists[0]);
    EXPECT_EQ(lists[2], lists[0]);
    for (int32_t index : lists[0])
        EXPECT_NE(renderers[size_t(index)]->GetCastShadows(), 0) << index;
}

// Casters draw sorted by material with two-sided ones last and culling off for them; the cull mode
// and the depth bias are back afterwards. LOD fades in one sixteenth share a pass.
TEST_F(ShadowTest, TwoSidedCastersDrawLastWithCullingOff)
{
    Material& shared = MakeCasterMaterial("Test/Caster");
    auto* twoSided = new ShadowTestRenderer(Vector3f(0, 0, 5), shared.GetInstanceID(), log, "two-sided");
    renderers.emplace_back(twoSided);
    twoSided->SetCastShadowsMode(2);
    auto* oneSided = new ShadowTestRenderer(Vector3f(0, 0, 6), shared.GetInstanceID(), log, "one-sided");
    renderers.emplace_back(oneSided);
    Camera& camera = MakeCamera();
    ShadowCameraData data;
    BuildShadowCameraData(camera, camera.GetPosition(), nullptr, -1, CullingParameters(), data);

    std::vector<SceneNode> nodes(2);
    std::vector<AABB> bounds = {AABB(Vector3f(0, 0, 5), Vector3f(0.5f, 0.5f, 0.5f)), AABB(Vector3f(0, 0, 6), Vector3f(0.5f, 0.5f, 0.5f))};
    nodes[0].renderer = twoSided;
    nodes[1].renderer = oneSided;
    dynamic_array<ShadowCasterEntry> casters(kMemTempAlloc);
    dynamic_array<CasterPassDraw> draws(kMemTempAlloc);
    for (int i = 0; i < 2; ++i)
    {
        ShadowCasterEntry& entry = casters.emplace_back();
        entry.node = &nodes[size_t(i)];
        entry.worldBounds = &bounds[size_t(i)];
        entry.drawBegin = uint64_t(i);
        entry.drawEnd = uint64_t(i + 1);
        CasterPassDraw& draw = draws.emplace_back();
        draw.material = &shared;
        draw.shader = shared.GetShader();
    }
    EXPECT_LT(ComputeShadowCasterSortKey(casters[1], draws[1], data), ComputeShadowCasterSortKey(casters[0], draws[0], data));
    device->SetForcedCullMode(-1);
    DrawShadowCasters(0, casters, draws, data, GetGlobalShaderState());
    EXPECT_EQ(log, (std::vector<std::string>{"one-sided cull -1", "two-sided cull 0"}));
    EXPECT_EQ(device->GetForcedCullMode(), -1);
    EXPECT_EQ(device->GetExtraDepthBias(), 0.0f);

    // Casters outside the cascade draw nothing and leave the state alone.
    log.clear();
    device->SetExtraDepthBias(0.25f, 0.0f);
    DrawShadowCasters(1, casters, draws, data, GetGlobalShaderState());
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(device->GetExtraDepthBias(), 0.25f);

    EXPECT_TRUE(ShadowCasterFadesShareAPass(0.50f, 0.53f));
    EXPECT_FALSE(ShadowCasterFadesShareAPass(0.50f, 0.57f));
    EXPECT_FALSE(ShadowCasterFadesShareAPass(-0.5f, 0.5f));
    EXPECT_TRUE(ShadowCasterFadesShareAPass(-0.5f, -0.5000005f));
    EXPECT_FALSE(ShadowCasterFadesShareAPass(-0.5f, -0.51f));
    // Behind the camera the depth bits are 0.
    const AABB behind(Vector3f(0, 0, -5), Vector3f(0.5f, 0.5f, 0.5f));
    casters[1].worldBounds = &behind;
    EXPECT_EQ(ComputeShadowCasterSortKey(casters[1], draws[1], data) & 0x3FFFu, 0u);
}

// Empty receivers give no map before any texture is taken; with four cascades each cascade's matrix
// lands in its own tile, cascade 2 in the lower-left quarter of the upper half.
TEST_F(ShadowTest, FourCascadesDrawIntoTheirOwnTiles)
{
    GetGraphicsCaps().screenSpaceShadowCollection = true;
    Level().shadowCascades = 4;
    Level().shadowProjection = 1;
    CullResults cull;
    ShadowMapSetup setup;
    const ActiveLight* sun = CullOneCasterUnderSun("Test/Tiles", cull, setup);
    ASSERT_NE(sun, nullptr);
    const ActiveLight& light = *sun;
    Matrix4x4f matrices[4];

    const int created = GetTemporaryRenderTexturePool()->GetCreatedCount();
    const float inf = __builtin_inff();
    EXPECT_EQ(DrawLightShadowMap(setup, light, AABB(Vector3f(inf, inf, inf), Vector3f(-inf, -inf, -inf)), GetGlobalShaderState(), matrices),
              nullptr);
    EXPECT_EQ(GetTemporaryRenderTexturePool()->GetCreatedCount(), created) << "no texture for no receivers";

    RenderTexture* map = DrawLightShadowMap(setup, light, AABB(Vector3f(0, 0, 20), Vector3f(30, 1, 30)), GetGlobalShaderState(), matrices);
    ASSERT_NE(map, nullptr);
    EXPECT_STREQ(map->GetName(), "Shadowmap");
    EXPECT_EQ(setup.cascadeCount, 4);
    EXPECT_FALSE(log.empty()) << "the caster was drawn";
    for (int k = 0; k < 4; ++k)
    {
        SCOPED_TRACE(k);
        const Vector4f& sphere = setup.splitSpheres[k];
        ASSERT_GT(sphere.w, 0.0f);
        Vector3f uv;
        ASSERT_TRUE(matrices[k].PerspectiveMultiplyPoint3(Vector3f(sphere.x, sphere.y, sphere.z), uv));
        const float column = float(k % 2), row = float(k / 2);
        EXPECT_GT(uv.x, column * 0.5f);
        EXPECT_LT(uv.x, column * 0.5f + 0.5f);
        EXPECT_GT(uv.y, row * 0.5f);
        EXPECT_LT(uv.y, row * 0.5f + 0.5f);
    }
    GetTemporaryRenderTexturePool()->ReleaseTemporary(map);
}

// The memory in use is the screen's and the render textures': a screen that takes all the video
// memory leaves no room for a shadow map.
TEST_F(ShadowTest, TheScreensMemoryCountsAgainstTheShadowMapBudget)
{
    GetGraphicsCaps().videoMemoryMB = 16.0f;
    CullResults cull;
    ShadowMapSetup setup;
    const ActiveLight* light = CullOneCasterUnderSun("Test/Budget", cull, setup);
    ASSERT_NE(light, nullptr);
    Matrix4x4f matrices[4];
    const AABB receivers(Vector3f(0, 0, 20), Vector3f(30, 1, 30));
    RenderTexture* map = DrawLightShadowMap(setup, *light, receivers, GetGlobalShaderState(), matrices);
    ASSERT_NE(map, nullptr) << "the default 64 x 64 screen leaves room";
    GetTemporaryRenderTexturePool()->ReleaseTemporary(map);

    GfxDeviceStats& stats = GetGfxDevice().GetFrameStats();
    const GfxDeviceStats::ScreenParams saved = stats.GetScreenParams();
    stats.SetScreenParams(2048, 2048, 4, 4, 4, 0); // 48 MB of screen
    map = DrawLightShadowMap(setup, *light, receivers, GetGlobalShaderState(), matrices);
    stats.SetScreenParams(saved.width, saved.height, saved.backBufferBpp, saved.frontBufferBpp, saved.depthBpp, saved.antiAliasing);
    EXPECT_EQ(map, nullptr);
    if (map != nullptr)
        GetTemporaryRenderTexturePool()->ReleaseTemporary(map);
}
