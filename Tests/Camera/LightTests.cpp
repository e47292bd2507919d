/*
 * Checks how a light clamps its settings, enters the registry, is chosen as main light, is culled,
 * picks its cookie and reads older data. The tests build their lights through MakeLight, which
 * attaches a light to a new object, and then either question the light itself or run Camera::Cull
 * and read the activeLights of the results. Registration order matters throughout, because the
 * registry is walked newest first and that order decides ties and the order of the culled list.
 * The cookie and older-data tests also put managers or device queries into global places, and take
 * them out again before they end.
 */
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
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Camera/Settings/RenderSettings.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/GfxDevice/GfxDeviceQueries.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// A light as older data stored it: before version 2 without a cookie size, and with the bounce
// intensity under its earlier name.
class StoredOldLight
{
public:
    DECLARE_TRANSFER_PASSES()
    static const char* GetTypeString() { return "Light"; }
    int32_t version = 1;
    // A spot light on purpose: the test reads this record into a light made as a point light, so
    // the type can only match if the field was really read.
    int32_t type = kLightSpot;
    float intensity = 0.25f;
    float spotAngle = 40.0f;
    float cookieSize = 3.0f;
    float indirect = 0.6f;
};

// One body serves both writing and type tree generation, so the tree describes exactly the fields
// that were written.
template<class TransferFunction>
void StoredOldLight::Transfer(TransferFunction& transfer)
{
    // The version is stored with the fields, which lets the reading light tell which upgrades
    // apply.
    transfer.SetFieldVersion(version);
    transfer.Transfer(type, "m_Type");
    transfer.Transfer(intensity, "m_Intensity");
    transfer.Transfer(spotAngle, "m_SpotAngle");
    // Version 1 data has no cookie size at all, so the reader must derive one: twice the stored
    // angle of 40 gives 80. From version 2 on the stored 3 is read.
    if (version >= 2)
        transfer.Transfer(cookieSize, "m_CookieSize");
    transfer.Transfer(indirect, "m_IndirectIntensity");
}
IMPLEMENT_TRANSFER_PASSES(StoredOldLight)

class LightTest : public CameraTest
{
protected:
    // The object is positioned before the light is attached, and the type is set last. The light
    // is already in the registry when this returns, so the order of calls to this helper is the
    // reverse of the registry order.
    Light& MakeLight(int32_t type, const Vector3f& position = Vector3f(), const char* name = "Light")
    {
        GameObject& gameObject = MakeObject(name);
        QueryTransform(gameObject)->SetPosition(position);
        // The cast is unchecked and is valid because the class ID asked for is that of Light.
        auto* light = static_cast<Light*>(CreateAndAttachComponent(gameObject, ClassIDs::Light, nullptr, nullptr));
        light->SetType(type);
        return *light;
    }
    // Keeps the order of the culled list, so comparing two of these vectors checks the order of
    // the lights as well as which ones were kept.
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
        // Each value stands next to what the getter must return. Intensity is held to 0..8 and the
        // spot angle to 1..179, so 12 becomes 8 and 200 becomes 179, while 3.5 and 45 pass
        // unchanged.
        float intensity, intensityStored, angle, angleStored;
    } cases[] = {{12.0f, 8.0f, 200.0f, 179.0f}, {-1.0f, 0.0f, 0.0f, 1.0f}, {3.5f, 3.5f, 45.0f, 45.0f}};
    for (const Case& c : cases)
    {
        light.SetIntensity(c.intensity);
        light.SetSpotAngle(c.angle);
        EXPECT_FLOAT_EQ(light.GetIntensity(), c.intensityStored) << c.intensity;
        EXPECT_FLOAT_EQ(light.GetSpotAngle(), c.angleStored) << c.angle;
    }
    // The modes 1, 2 and 4 are kept, and the other values tried, 0, 3 and 8, become 4. The result
    // is read after CheckConsistency, so the setter alone is not held to this.
    const int32_t lightmapping[][2] = {{3, 4}, {0, 4}, {8, 4}, {1, 1}, {2, 2}, {4, 4}};
    for (const auto& pair : lightmapping)
    {
        light.SetLightmapping(pair[0]);
        light.CheckConsistency();
        EXPECT_EQ(light.GetLightmapping(), pair[1]) << pair[0];
    }
    // A negative range reads back as 0 with no CheckConsistency in between. The shadow bias is
    // read only after that call, which brings 20 down to 10.
    light.SetRange(-3.0f);
    EXPECT_EQ(light.GetRange(), 0.0f);
    light.SetShadowBias(20.0f);
    light.CheckConsistency();
    EXPECT_EQ(light.GetShadowBias(), 10.0f);

    // The derived values follow: spot constants for 30 degrees, keyword and cookie mode by type.
    light.SetSpotAngle(30.0f);
    // Both constants use half the angle: cot(15°) is about 3.732 and 1 / cos(15°) about 1.0353.
    EXPECT_NEAR(light.GetCotanHalfSpotAngle(), 3.732f, 1e-3f);
    EXPECT_NEAR(light.GetInvCosHalfSpotAngle(), 1.0353f, 1e-4f);
    // Columns are type, keyword and cookie mode for a light without a cookie of its own. Spot and
    // point lights still have a cookie mode here, while a directional light has none.
    const int32_t keywords[][3] = {{kLightSpot, 0, kLightCookieSpot}, {kLightDirectional, 1, kLightCookieNone}, {kLightPoint, 3, kLightCookieCube}};
    for (const auto& k : keywords)
    {
        light.SetType(k[0]);
        EXPECT_EQ(light.GetLightKeyword(), k[1]) << k[0];
        EXPECT_EQ(light.GetCookieMode(), k[2]) << k[0];
    }
    // The two handles mark "nothing there" differently: 0 for the halo, -1 for the flare.
    EXPECT_EQ(light.GetHaloHandle(), 0);
    EXPECT_EQ(light.GetFlareHandle(), -1);
}

TEST_F(LightTest, TheRegistryListsEnabledLightsNewestFirst)
{
    LightRegistry& registry = *GetLightRegistry();
    // Counting from the current size keeps the check independent of lights registered earlier.
    const size_t before = registry.Count();
    Light& first = MakeLight(kLightPoint);
    Light& second = MakeLight(kLightPoint);
    EXPECT_EQ(registry.Count(), before + 2);
    EXPECT_EQ(registry.First(), &second);
    // The registry is a list linked through the lights themselves, with new lights put at the
    // head, so the newer light points to the older one.
    EXPECT_EQ(second.m_RegistryNext, &first);
    // Disabling unlinks the light at once and enabling links it at the head again; no cull or
    // update is needed in between.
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
    // This light is the newest and the brightest, yet render mode 2 keeps it from becoming the
    // main light, so the shadowed one must win in spite of both.
    unimportant.SetIntensity(8.0f);
    unimportant.SetRenderMode(2);
    EXPECT_EQ(FindMainLight(true), &shadowed);

    CullResults results;
    camera.Cull(results);
    EXPECT_TRUE(results.activeLights.hasMainLight);
    EXPECT_TRUE(results.activeLights.hasShadowedLights);
    // The main light is counted among the directional lights too.
    EXPECT_EQ(results.activeLights.directionalCount, 3u);
    // The main light first, then the others in registry order (newest first).
    EXPECT_EQ(Lights(results), (std::vector<const Light*>{&shadowed, &unimportant, &plain}));
    ASSERT_EQ(results.shadowedLights.size(), 1u);
    // The entry points into the vector held by the same results, so it stays valid only while that
    // vector is neither resized nor destroyed.
    EXPECT_EQ(results.activeLights.lights[0].shadowedLight, &results.shadowedLights[0]);

    // Equal scores: the first met in the walk, which is the newest.
    shadowed.SetShadows(kShadowNone);
    EXPECT_EQ(FindMainLight(true), &shadowed);
    // Back in mode 0 the light competes again and wins, being both the newest and the brightest.
    unimportant.SetRenderMode(0);
    EXPECT_EQ(FindMainLight(true), &unimportant);
}

TEST_F(LightTest, PointLightsNearTheViewFadeAndFartherOnesAreDropped)
{
    Camera& camera = MakeCamera();
    // To the left of the view, outside the frustum.
    Light& light = MakeLight(kLightPoint, Vector3f(-60.0f, 0.0f, 20.0f));
    // A first cull is run just to obtain the camera's planes, so that the ranges below can be
    // given relative to the light's real distance from the view.
    CullResults probe;
    camera.Cull(probe);
    const float d = DistanceBehindPlanes(Vector3f(-60.0f, 0.0f, 20.0f), probe.cullingParameters.cullingPlanes, 6);
    // The light must lie outside the planes, or the ranges derived from d would not describe
    // off-screen cases.
    ASSERT_GT(d, 1.0f);

    struct Case
    {
        // The rows fit a fade of 2 - d / range. A range of d / 1.5 gives 2 - 1.5 = 0.5 and a range
        // of d gives 1. With d / 2.5 the result would be -0.5, so the light is dropped, and with 2
        // * d the sphere reaches the view and the light counts as on screen at full strength.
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
        // The dropped case leaves the list empty, so its fade of 0 is not compared; the two counts
        // above cover it.
        if (!results.activeLights.lights.empty())
        {
            const ActiveLight& entry = results.activeLights.lights[0];
            EXPECT_NEAR(entry.visibilityFade, c.fade, 1e-4f) << c.range;
            EXPECT_EQ(entry.isOffscreen, c.offScreen == 1);
            // The bounds are given by centre and half size, with the range as half size on each
            // axis.
            EXPECT_EQ(entry.bounds, AABB(Vector3f(-60.0f, 0.0f, 20.0f), Vector3f(c.range, c.range, c.range)));
        }
    }
    EXPECT_FALSE(probe.activeLights.hasMainLight);
}

TEST_F(LightTest, OffScreenLightsOfTheJobComeBeforeVisibleLightsWithoutARectangle)
{
    Camera& camera = MakeCamera();
    // Behind the camera and pointing away: its bounding sphere reaches into the view, its cone never
    // reaches past the near plane, so it finds no rectangle.
    Light& behind = MakeLight(kLightSpot, Vector3f(0.0f, 0.0f, -2.0f), "Behind");
    // The bounding radius of a spot is range / cos(half angle), here 5 / cos(15°), about 5.18.
    // From z = -2 the sphere therefore reaches about z = 3.18, in front of the camera.
    behind.SetRange(5.0f);
    behind.SetSpotAngle(30.0f);
    // Half a turn about the y axis makes the cone point along -z.
    QueryTransform(behind.GetGameObject())->SetRotation(AxisAngleToQuaternion(Vector3f(0.0f, 1.0f, 0.0f), 3.14159265f));
    // Left of the view, outside it but near.
    Light& left = MakeLight(kLightSpot, Vector3f(-60.0f, 0.0f, 20.0f), "Left");
    CullResults probe;
    camera.Cull(probe);
    const float d = DistanceBehindPlanes(Vector3f(-60.0f, 0.0f, 20.0f), probe.cullingParameters.cullingPlanes, 6);
    left.SetSpotAngle(30.0f);
    // Multiplying by cos(15°) cancels the division in the bounding radius, which becomes d / 1.5
    // and gives the same fade of 0.5 as in the point light test.
    left.SetRange(d / 1.5f * std::cos(15.0f * 3.14159265f / 180.0f));

    CullResults results;
    camera.Cull(results);
    // Neither light has a rectangle on screen, so both are counted as off-screen spots, although
    // the sphere of one of them reaches the view.
    EXPECT_EQ(results.activeLights.onScreenSpotCount, 0u);
    ASSERT_EQ(results.activeLights.offScreenSpotCount, 2u);
    EXPECT_EQ(Lights(results), (std::vector<const Light*>{&left, &behind}));
    EXPECT_NEAR(results.activeLights.lights[0].visibilityFade, 0.5f, 1e-3f);
    // No fade applies here, because this light's sphere does reach into the view.
    EXPECT_EQ(results.activeLights.lights[1].visibilityFade, 1.0f);
}

TEST_F(LightTest, InactiveLightsAreNeverCulledIn)
{
    // One light serves every row, so each row sets all the properties that the answer depends on;
    // otherwise a value would carry over from the row before.
    Light& light = MakeLight(kLightSpot);
    struct Case
    {
        // A light is refused for an intensity near zero, for being an area light, for having
        // lightmapping 2 once actually lightmapped, or for a point light's range of 0.
        // Lightmapping 1 stays active even when lightmapped, and a directional light needs no
        // range.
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
    // The light's mask and the caller's mask must share a bit. The light has only bit 3, which the
    // first mask leaves out and the second consists of.
    light.SetCullingMask(1u << 3);
    EXPECT_FALSE(IsLightActiveForCamera(light, ~(1u << 3))) << "no shared layer";
    EXPECT_TRUE(IsLightActiveForCamera(light, 1u << 3));
}

TEST_F(LightTest, WorkersCullLightsLikeTheCallingThread)
{
    Camera& camera = MakeCamera();
    for (int i = 0; i < 100; ++i)
    {
        // Spreads a mix of spot and point lights from x = -60 to 54 and z = -20 to 40, with ranges
        // from 3 to 7, so that the lights stand in very different relations to the view.
        Light& light = MakeLight(i % 3 == 0 ? kLightSpot : kLightPoint, Vector3f(float(i % 20) * 6.0f - 60.0f, 0.0f, float(i % 7) * 10.0f - 20.0f));
        light.SetRange(3.0f + float(i % 5));
    }
    std::vector<std::vector<const Light*>> seen;
    for (int workers : {0, 3})
    {
        // The pool is not handed to the cull, it only has to exist while the cull runs. It is
        // destroyed at the end of each pass, so the two runs do not share workers.
        CullingWorkerPool pool(workers);
        CullResults results;
        camera.Cull(results);
        seen.push_back(Lights(results));
    }
    // Two empty lists would compare equal and prove nothing.
    EXPECT_FALSE(seen[0].empty());
    EXPECT_EQ(seen[1], seen[0]);
}

TEST_F(LightTest, CookiesThatDoNotSuitTheLightAreDropped)
{
    // Starts from a fresh set of built-in textures; the attenuation texture used below is one of
    // them.
    ForgetBuiltinTextures();
    InitializeBuiltinTextures();
    auto makeTexture = [](int width, int height) -> Texture2D& {
        Texture2D* texture = NewTexture2DObject(kPostLoadCreated, kMemTexture);
        // An ASSERT cannot be used here, since it returns without a value and this lambda returns
        // a reference.
        EXPECT_TRUE(texture->ResetSizeAndFormat(width, height, kTexFormatRGBA32, 0, 1));
        return *texture;
    };
    Texture2D& fallback = makeTexture(32, 32);
    auto* settings = static_cast<RenderSettings*>(ProduceObject(ClassIDs::RenderSettings, 0, kMemBaseObject, kCreateObjectDefault));
    settings->SetSpotCookieID(fallback.GetInstanceID());
    // The settings must be in their slot before the lights are made, as a spot light without a
    // usable cookie takes its texture from them.
    SetGlobalManager(kRenderSettingsSlot, settings);
    Texture2D& wide = makeTexture(256, 128);
    Texture2D& square = makeTexture(64, 64);
    Cubemap& cube = *NewCubemapObject(kPostLoadCreated, kMemTexture);
    const int32_t attenuation = GetBuiltinAttenuationTexture()->GetInstanceID();
    const std::string notSquare = "Spotlight cookies must be square (width and height must be equal)";

    struct Case
    {
        const char* what;
        int32_t type;
        int32_t cookie;
        // "kept" is the cookie the light still refers to, "textureID" the texture it really uses.
        // A 256 x 128 cookie on a spot light is dropped with one message and replaced by the
        // default, but a directional light accepts it. A cookie of the wrong texture kind is
        // dropped silently: the point light then falls back to the attenuation texture, the
        // directional light to none.
        int32_t kept, textureID, mode, keyword;
        size_t messages;
    } cases[] = {
        {"spot, 256 x 128", kLightSpot, wide.GetInstanceID(), 0, fallback.GetInstanceID(), kLightCookieSpot, 0, 1},
        {"spot, square", kLightSpot, square.GetInstanceID(), square.GetInstanceID(), square.GetInstanceID(), kLightCookieSpot, 0, 0},
        {"spot, cube", kLightSpot, cube.GetInstanceID(), 0, fallback.GetInstanceID(), kLightCookieSpot, 0, 0},
        {"point, 2D", kLightPoint, square.GetInstanceID(), 0, attenuation, kLightCookieCube, 3, 0},
        {"point, cube", kLightPoint, cube.GetInstanceID(), cube.GetInstanceID(), cube.GetInstanceID(), kLightCookieCube, 4, 0},
        {"directional, 2D", kLightDirectional, wide.GetInstanceID(), wide.GetInstanceID(), wide.GetInstanceID(), kLightCookieDirectional, 2, 0},
        {"directional, cube", kLightDirectional, cube.GetInstanceID(), 0, 0, kLightCookieNone, 1, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Light& light = MakeLight(c.type);
        LogCapture log;
        light.SetCookie(c.cookie);
        EXPECT_EQ(light.GetCookie(), c.kept);
        EXPECT_EQ(light.GetCookieTextureID(), c.textureID);
        EXPECT_EQ(light.GetCookieMode(), c.mode);
        EXPECT_EQ(light.GetLightKeyword(), c.keyword);
        EXPECT_EQ(log.Count(notSquare), c.messages);
        // The total is compared as well, so an unexpected message of another kind also fails.
        EXPECT_EQ(log.messages.size(), c.messages);
    }

    // Only a lit spot light takes the default cookie; the render settings hand a new one to every light.
    Light& spot = MakeLight(kLightSpot);
    spot.SetEnabled(false);
    // Precalc works out the derived values, including the cookie texture, from the current enabled
    // state.
    spot.Precalc();
    EXPECT_EQ(spot.GetCookieTextureID(), 0);
    spot.SetEnabled(true);
    spot.Precalc();
    EXPECT_EQ(spot.GetCookieTextureID(), fallback.GetInstanceID());
    settings->SetSpotCookieID(square.GetInstanceID());
    // Storing the new ID is followed by a refresh, which updates the existing light without a
    // Precalc call here.
    settings->RefreshLights(kRefreshLightsAll);
    EXPECT_EQ(spot.GetCookieTextureID(), square.GetInstanceID());
    // Empties the slot so that later tests do not pick up these settings.
    SetGlobalManager(kRenderSettingsSlot, nullptr);
}

TEST_F(LightTest, OlderDataIsReadIntoTheCurrentFields)
{
    struct Case
    {
        int32_t version;
        int colorSpace;
        // The stored intensity is 0.25 in each case. Version 4 doubles it to 0.5, and the
        // linear-to-gamma curve then gives 1.055 * 0.5^(1 / 2.4) - 0.055, about 0.73536. Version 5
        // keeps 0.25 although the colour space is linear as well.
        float intensity, cookieSize;
    } cases[] = {
        {1, 0, 0.5f, 80.0f},       // no cookie size yet: twice the spot angle; intensity doubled
        {4, 1, 0.7353606f, 3.0f},  // doubled, then linear-to-gamma in linear space
        {5, 1, 0.25f, 3.0f},       // current meaning
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.version);
        // The device queries are global, so the current ones are saved here and put back at the
        // end of each pass.
        const GfxDeviceQueries saved = GetGfxDeviceQueries();
        GfxDeviceQueries queries;
        queries.hasDevice = [] { return true; };
        queries.supportsLinearColorSpace = [] { return true; };
        SetGfxDeviceQueries(&queries);
        auto* player = static_cast<PlayerSettings*>(ProduceObject(ClassIDs::PlayerSettings, 0, kMemDefault, kCreateObjectDefault));
        player->m_ActiveColorSpace = c.colorSpace;
        SetGlobalManager(kPlayerSettingsSlot, player);

        StoredOldLight old;
        old.version = c.version;
        TypeTree tree;
        // The version must be set by now, because it decides whether the tree lists a cookie size.
        GenerateTypeTree(old, tree);
        std::vector<uint8_t> data;
        ASSERT_TRUE(WriteObjectToVector(old, data));
        Light& light = MakeLight(kLightPoint);
        ASSERT_TRUE(ReadObjectByNameFromVector(light, data, tree));
        EXPECT_EQ(light.GetType(), kLightSpot);
        EXPECT_NEAR(light.GetIntensity(), c.intensity, 1e-5f);
        EXPECT_EQ(light.GetCookieSize(), c.cookieSize);
        EXPECT_FLOAT_EQ(light.GetBounceIntensity(), 0.6f) << "the earlier name of the bounce intensity";

        // The slot is emptied first, so that it does not refer to a destroyed object.
        SetGlobalManager(kPlayerSettingsSlot, nullptr);
        DestroyObjectNow(player);
        SetGfxDeviceQueries(&saved);
    }
}
