#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "CameraTestSupport.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Lighting/LightCulling.h"
#include "Runtime/Camera/Lighting/LightRegistry.h"
#include "Runtime/Camera/Shadows/ShadowCameraData.h"
#include "Runtime/Geometry/Intersection.h"

namespace
{
class LightTest : public CameraTest
{
protected:
    Light& MakeLight(int32_t type, const Vector3f& position = Vector3f(), const char* name = "Light")
    {
        GameObject& gameObject = MakeObject(name);
        QueryTransform(gameObject)->SetPosition(position);
        auto* light = static_cast<Light*>(CreateAndAttachComponent(gameObject, ClassIDs::Light, nullptr, nullptr));
        light->SetType(type);
        return *light;
    }
    static std::vector<const Light*> Lights(const CullResults& results)
    {
        std::vector<const Light*> lights;
        for (const ActiveLight& entry : results.activeLights.lights)
            lights.push_back(entry.light);
        return lights;
    }
};
} // namespace

TEST_F(LightTest, SettingsAreClampedAsTheyAreSet)
{
    Light& light = MakeLight(kLightSpot);
    struct Case
    {
        float intensity, intensityStored, angle, angleStored;
    } cases[] = {{12.0f, 8.0f, 200.0f, 179.0f}, {-1.0f, 0.0f, 0.0f, 1.0f}, {3.5f, 3.5f, 45.0f, 45.0f}};
    for (const Case& c : cases)
    {
        light.SetIntensity(c.intensity);
        light.SetSpotAngle(c.angle);
        EXPECT_FLOAT_EQ(light.GetIntensity(), c.intensityStored) << c.intensity;
        EXPECT_FLOAT_EQ(light.GetSpotAngle(), c.angleStored) << c.angle;
    }
    const int32_t lightmapping[][2] = {{3, 4}, {0, 4}, {8, 4}, {1, 1}, {2, 2}, {4, 4}};
    for (const auto& pair : lightmapping)
    {
        light.SetLightmapping(pair[0]);
        light.CheckConsistency();
        EXPECT_EQ(light.GetLightmapping(), pair[1]) << pair[0];
    }
    light.SetRange(-3.0f);
    EXPECT_EQ(light.GetRange(), 0.0f);
    light.SetShadowBias(20.0f);
    light.CheckConsistency();
    EXPECT_EQ(light.GetShadowBias(), 10.0f);

    // The derived values follow: spot constants for 30 degrees, keyword and cookie mode by type.
    light.SetSpotAngle(30.0f);
    EXPECT_NEAR(light.GetCotanHalfSpotAngle(), 3.732f, 1e-3f);
    EXPECT_NEAR(light.GetInvCosHalfSpotAngle(), 1.0353f, 1e-4f);
    const int32_t keywords[][3] = {{kLightSpot, 0, kLightCookieSpot}, {kLightDirectional, 1, kLightCookieNone}, {kLightPoint, 3, kLightCookieCube}};
    for (const auto& k : keywords)
    {
        light.SetType(k[0]);
        EXPECT_EQ(light.GetLightKeyword(), k[1]) << k[0];
        EXPECT_EQ(light.GetCookieMode(), k[2]) << k[0];
    }
    EXPECT_EQ(light.GetHaloHandle(), 0);
    EXPECT_EQ(light.GetFlareHandle(), -1);
}

TEST_F(LightTest, TheRegistryListsEnabledLightsNewestFirst)
{
    LightRegistry& registry = *GetLightRegistry();
    const size_t before = registry.Count();
    Light& first = MakeLight(kLightPoint);
    Light& second = MakeLight(kLightPoint);
    EXPECT_EQ(registry.Count(), before + 2);
    EXPECT_EQ(registry.First(), &second);
    EXPECT_EQ(second.m_RegistryNext, &first);
    second.SetEnabled(false);
    EXPECT_FALSE(registry.Contains(second));
    EXPECT_EQ(registry.First(), &first);
    second.SetEnabled(true);
    EXPECT_EQ(registry.First(), &second);
}

TEST_F(LightTest, TheMainLightIsTheMostImportantDirectionalLight)
{
    Camera& camera = MakeCamera();
    Light& plain = MakeLight(kLightDirectional, Vector3f(), "Plain");
    Light& shadowed = MakeLight(kLightDirectional, Vector3f(), "Shadowed");
    shadowed.SetShadows(kShadowSoft);
    Light& unimportant = MakeLight(kLightDirectional, Vector3f(), "Unimportant");
    unimportant.SetIntensity(8.0f);
    unimportant.SetRenderMode(2);
    EXPECT_EQ(FindMainLight(true), &shadowed);

    CullResults results;
    camera.Cull(results);
    EXPECT_TRUE(results.activeLights.hasMainLight);
    EXPECT_TRUE(results.activeLights.hasShadowedLights);
    EXPECT_EQ(results.activeLights.directionalCount, 3u);
    // The main light first, then the others in registry order (newest first).
    EXPECT_EQ(Lights(results), (std::vector<const Light*>{&shadowed, &unimportant, &plain}));
    ASSERT_EQ(results.shadowedLights.size(), 1u);
    EXPECT_EQ(results.activeLights.lights[0].shadowedLight, &results.shadowedLights[0]);

    // Equal scores: the first met in the walk, which is the newest.
    shadowed.SetShadows(kShadowNone);
    EXPECT_EQ(FindMainLight(true), &shadowed);
    unimportant.SetRenderMode(0);
    EXPECT_EQ(FindMainLight(true), &unimportant);
}

TEST_F(LightTest, PointLightsNearTheViewFadeAndFartherOnesAreDropped)
{
    Camera& camera = MakeCamera();
    // To the left of the view, outside the frustum.
    Light& light = MakeLight(kLightPoint, Vector3f(-60.0f, 0.0f, 20.0f));
    CullResults probe;
    camera.Cull(probe);
    const float d = DistanceBehindPlanes(Vector3f(-60.0f, 0.0f, 20.0f), probe.cullingParameters.cullingPlanes, 6);
    ASSERT_GT(d, 1.0f);

    struct Case
    {
        float range;
        size_t onScreen, offScreen;
        float fade;
    } cases[] = {{d / 1.5f, 0, 1, 0.5f}, {d, 0, 1, 1.0f}, {d / 2.5f, 0, 0, 0.0f}, {d * 2.0f, 1, 0, 1.0f}};
    for (const Case& c : cases)
    {
        light.SetRange(c.range);
        CullResults results;
        camera.Cull(results);
        EXPECT_EQ(results.activeLights.onScreenPointCount, c.onScreen) << c.range;
        EXPECT_EQ(results.activeLights.offScreenPointCount, c.offScreen) << c.range;
        if (!results.activeLights.lights.empty())
        {
            const ActiveLight& entry = results.activeLights.lights[0];
            EXPECT_NEAR(entry.visibilityFade, c.fade, 1e-4f) << c.range;
            EXPECT_EQ(entry.isOffscreen, c.offScreen == 1);
            EXPECT_EQ(entry.bounds, AABB(Vector3f(-60.0f, 0.0f, 20.0f), Vector3f(c.range, c.range, c.range)));
        }
    }
    EXPECT_FALSE(probe.activeLights.hasMainLight);
}

TEST_F(LightTest, InactiveLightsAreNeverCulledIn)
{
    Light& light = MakeLight(kLightSpot);
    struct Case
    {
        const char* what;
        int32_t type;
        float range, angle, intensity;
        bool lightmapped;
        int32_t lightmapping;
        bool active;
    } cases[] = {
        {"spot", kLightSpot, 10.0f, 30.0f, 1.0f, false, 4, true},
        {"dim", kLightSpot, 10.0f, 30.0f, 0.0005f, false, 4, false},
        {"area", kLightArea, 10.0f, 30.0f, 1.0f, false, 4, false},
        {"baked", kLightPoint, 10.0f, 30.0f, 1.0f, true, 2, false},
        {"mixed", kLightPoint, 10.0f, 30.0f, 1.0f, true, 1, true},
        {"point without range", kLightPoint, 0.0f, 30.0f, 1.0f, false, 4, false},
        {"directional", kLightDirectional, 0.0f, 30.0f, 1.0f, false, 4, true},
    };
    for (const Case& c : cases)
    {
        light.SetType(c.type);
        light.SetRange(c.range);
        light.SetSpotAngle(c.angle);
        light.SetIntensity(c.intensity);
        light.SetActuallyLightmapped(c.lightmapped);
        light.SetLightmapping(c.lightmapping);
        EXPECT_EQ(IsLightActiveForCamera(light, 0xFFFFFFFFu), c.active) << c.what;
    }
    light.SetType(kLightPoint);
    light.SetRange(5.0f);
    light.SetActuallyLightmapped(false);
    light.SetCullingMask(1u << 3);
    EXPECT_FALSE(IsLightActiveForCamera(light, ~(1u << 3))) << "no shared layer";
    EXPECT_TRUE(IsLightActiveForCamera(light, 1u << 3));
}

TEST_F(LightTest, WorkersCullLightsLikeTheCallingThread)
{
    Camera& camera = MakeCamera();
    for (int i = 0; i < 100; ++i)
    {
        Light& light = MakeLight(i % 3 == 0 ? kLightSpot : kLightPoint, Vector3f(float(i % 20) * 6.0f - 60.0f, 0.0f, float(i % 7) * 10.0f - 20.0f));
        light.SetRange(3.0f + float(i % 5));
    }
    std::vector<std::vector<const Light*>> seen;
    for (int workers : {0, 3})
    {
        CullingWorkerPool pool(workers);
        CullResults results;
        camera.Cull(results);
        seen.push_back(Lights(results));
    }
    EXPECT_FALSE(seen[0].empty());
    EXPECT_EQ(seen[1], seen[0]);
}
