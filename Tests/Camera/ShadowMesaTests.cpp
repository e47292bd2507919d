// Shadows drawn for real on Mesa's OpenGL ES: a cube above a plane under a directional light darkens
// the plane exactly where the light's rays to it pass through the cube.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "CameraMesaTestSupport.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/CameraRendering.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/RenderScene.h"
#include "Runtime/Camera/Settings/QualitySettings.h"
#include "Runtime/Camera/Shadows/ShadowMaps.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TemporaryRenderTexturePool.h"
#include "Runtime/Image/ImageView.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPropertyNames.h"
#include "Tools/BuiltinResources/BuiltinResources.h"

namespace
{
// Used for the render targets, the read-back image and the pixel loops, which must agree for an
// index y * size + x to hit the right pixel.
constexpr int kShadowMesaSize = 64;

// Supplies a Mesa device, quality settings the tests can edit and helpers to build and render a
// small scene. The fixture owns the box renderers, while the render scene is given raw pointers to
// them.
class ShadowMesaTest : public CameraMesaFixture
{
protected:
    void SetUp() override
    {
        // If Mesa does not start, quality stays null, so a test may use it only after a successful
        // start.
        if (!StartMesa(2, true))
            return;
        quality = static_cast<QualitySettings*>(ProduceObject(ClassIDs::QualitySettings, 0, kMemBaseObject, kCreateObjectDefault));
        quality->ResetToDefaults();
        SetGlobalManager(kQualitySettingsSlot, quality);
    }
    void TearDown() override
    {
        // The order matters: the scene lets go of its nodes before the renderers they point to are
        // freed, and the device stops last, after the objects that may hold its resources.
        ClearRenderScene();
        m_Renderers.clear();
        DestroyAllLiveObjects();
        StopMesa();
    }

    Material* MakeLitMaterial(const ColorRGBAf& color)
    {
        auto* shader = static_cast<Shader*>(ProduceObject(ClassIDs::Shader, 0, kMemShader, kCreateObjectDefault));
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and so
        // cannot be used in a function that returns one.
        EXPECT_TRUE(shader->SetScript(FindBuiltinShaderText("Demo-ForwardLit.shader"), false));
        Material* material = Material::NewForShader(shader, 0);
        material->SetColor(PropertyIDForName("_Color"), color);
        return material;
    }
    // Takes half sizes, as AABB does, so the box that is drawn and the box that rays are tested
    // against can share the same numbers.
    void AddBox(const Vector3f& center, const Vector3f& halfSize, Material* material)
    {
        m_Renderers.push_back(std::make_unique<CameraMesaBox>(center, halfSize, material->GetInstanceID(), false));
        GetRenderScene()->AddNode(m_Renderers.back().get());
    }
    // Draws one frame and returns the target's pixels. Row y of the result is compared with screen
    // coordinate y by the tests, so the two must run in the same direction.
    std::vector<ColorRGBA32> Render(Camera& camera, RenderTexture& target)
    {
        camera.StandaloneRender(kRenderFlagSetupTargets, nullptr, std::string());
        std::vector<ColorRGBA32> pixels(size_t(kShadowMesaSize * kShadowMesaSize));
        // The view writes straight into the vector, with rows of 64 * 4 = 256 bytes and no
        // padding.
        ImageView image(kShadowMesaSize, kShadowMesaSize, kShadowMesaSize * 4, kTexFormatRGBA32, pixels.data());
        // The read-back takes its pixels from the active target, so the texture is made active
        // first and released afterwards.
        EXPECT_TRUE(RenderTexture::SetActive(&target));
        EXPECT_TRUE(GetGfxDevice().ReadPixels(image, 0, 0, kShadowMesaSize, kShadowMesaSize, 0, 0));
        RenderTexture::SetActive(nullptr);
        return pixels;
    }

    QualitySettings* quality = nullptr;
    std::vector<std::unique_ptr<CameraMesaBox>> m_Renderers;
};
} // namespace

TEST_F(ShadowMesaTest, ACubeDarkensThePlaneExactlyInsideItsShadowFootprint)
{
    ASSERT_TRUE(DeviceSupportsShadows()) << "the ES 3 device renders shadow maps";
    const AABB cube(Vector3f(0.0f, 1.5f, 0.0f), Vector3f(0.5f, 0.5f, 0.5f));
    // The top of this flat box is at -0.05 + 0.05 = 0, which is why the ray calculations below
    // treat the ground as y = 0.
    AddBox(Vector3f(0.0f, -0.05f, 0.0f), Vector3f(10.0f, 0.05f, 10.0f), MakeLitMaterial(ColorRGBAf(0.8f, 0.8f, 0.8f, 1.0f)));
    AddBox(cube.center, cube.extent, MakeLitMaterial(ColorRGBAf(0.2f, 0.4f, 1.0f, 1.0f)));

    // The light shines down and towards +x: the shadow falls beside the cube, where the camera sees it.
    GameObject& lightObject = MakeObject("Sun");
    // At 45 degrees a point at height h casts its shadow h further along +x. The cube spans x
    // -0.5..0.5 and y 1..2, so its footprint runs from x = 0.5 to 2.5.
    const Vector3f lightDirection = Normalize(Vector3f(1.0f, -1.0f, 0.0f));
    Quaternionf lightRotation;
    // The up vector must not be parallel to the light direction, and +z is perpendicular to it.
    ASSERT_TRUE(LookRotationToQuaternion(lightDirection, Vector3f(0.0f, 0.0f, 1.0f), lightRotation));
    static_cast<Transform*>(lightObject.FindComponentOfClass(ClassIDs::Transform))->SetRotation(lightRotation);
    auto* light = static_cast<Light*>(CreateAndAttachComponent(lightObject, ClassIDs::Light, nullptr, nullptr));
    light->SetType(kLightDirectional);
    light->SetColor(ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f));
    light->SetIntensity(1.0f);
    light->SetShadows(kShadowHard);
    light->SetShadowStrength(0.5f);
    // Confirms that the component takes its direction from the transform, since the expected
    // footprint is computed from lightDirection alone.
    ASSERT_NEAR(Dot(light->GetWorldDirection(), lightDirection), 1.0f, 1e-4f);

    RenderTexture& target = MakeRenderTexture(kShadowMesaSize, kShadowMesaSize);
    Camera& camera = MakeCamera();
    Transform* cameraTransform = static_cast<Transform*>(camera.GetGameObject().FindComponentOfClass(ClassIDs::Transform));
    cameraTransform->SetPosition(Vector3f(1.0f, 6.0f, 0.0f));
    // A quarter turn about x takes the forward axis +z to -y, so the camera looks straight down
    // from height 6.
    cameraTransform->SetRotation(AxisAngleToQuaternion(Vector3f(1.0f, 0.0f, 0.0f), 3.14159265f / 2.0f));
    camera.SetRenderingPath(kRenderPathForward);
    camera.SetClearFlags(kCameraClearSolidColor);
    camera.SetBackgroundColor(ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f));
    camera.SetTargetTexture(&target);

    // A reference to the current level, so changing shadows between the two renders takes effect
    // without setting the level again.
    QualitySetting& level = quality->GetLevelsForEditing()[size_t(quality->GetCurrentIndex())];
    level.shadows = 1;
    level.shadowDistance = 40.0f;
    level.shadowResolution = 3;
    const std::vector<ColorRGBA32> shadowed = Render(camera, target);
    level.shadows = 0;
    const std::vector<ColorRGBA32> plain = Render(camera, target);

    // Each pixel's ground point, and whether the light reaches it past the cube; pixels whose corners
    // disagree, and pixels that show the cube itself, are left out.
    const Vector3f toLight = -lightDirection;
    // Sets kind to 2 where the camera sees the cube, 1 where the cube blocks the light and 0 where
    // the ground is lit.
    auto shade = [&](float x, float y, int& kind) {
        Vector3f origin, direction;
        camera.ScreenPointToRay(x, y, origin, direction);
        float t = 0.0f;
        if (IntersectRayAABB(Ray(origin, direction), cube, t))
        {
            kind = 2;
            return;
        }
        // Solves origin.y + s * direction.y = 0. A ray from height 6 straight down gives s = 6.
        // The division works because the camera's rays all point downwards.
        const float s = -origin.y / direction.y;
        const Vector3f point = origin + direction * s;
        // A directional light has no position, so a hit at any distance counts. From ground x =
        // 1.5 the ray towards the light passes x = 0 at height 1.5, inside the cube.
        kind = IntersectRayAABB(Ray(point, toLight), cube, t) ? 1 : 0;
    };
    int insideChecked = 0, outsideChecked = 0, wrong = 0, changedWithoutShadows = 0;
    for (int y = 0; y < kShadowMesaSize; ++y)
        for (int x = 0; x < kShadowMesaSize; ++x)
        {
            // A pixel covers x to x + 1 and y to y + 1. Where its corners differ, a shadow or cube
            // edge crosses it and no exact value can be expected.
            int kinds[4];
            shade(float(x), float(y), kinds[0]);
            shade(float(x + 1), float(y), kinds[1]);
            shade(float(x), float(y + 1), kinds[2]);
            shade(float(x + 1), float(y + 1), kinds[3]);
            const size_t i = size_t(y * kShadowMesaSize + x);
            if (kinds[0] == 2 || kinds[1] != kinds[0] || kinds[2] != kinds[0] || kinds[3] != kinds[0])
                continue;
            if (std::abs(int(plain[i].r) - 204) > 2)
                ++changedWithoutShadows;
            // The plane's 0.8 gives 0.8 * 255 = 204, and a shadow of strength 0.5 leaves half of
            // that, 102. The slant of the light does not enter the expected value.
            const int expected = kinds[0] == 1 ? 102 : 204;
            if (std::abs(int(shadowed[i].r) - expected) > 3 || std::abs(int(shadowed[i].g) - expected) > 3)
                ++wrong;
            (kinds[0] == 1 ? insideChecked : outsideChecked)++;
        }
    // Both minimum counts keep the test from passing because nearly all pixels were skipped.
    EXPECT_GT(insideChecked, 100) << "the footprint lies in view";
    EXPECT_GT(outsideChecked, 2000);
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(changedWithoutShadows, 0) << "without shadows the plane is lit everywhere";
    EXPECT_EQ(GetTemporaryRenderTexturePool()->GetInUseCount(), 0u) << "the shadow map went back to the pool";
}

// A shadowed point light draws its casters into the six faces of its cube map and the additive pass
// reads the distances back: the floor keeps 1 - strength of the light exactly where the box stands
// between it and the light. Overhead the shadow comes through the face below the light; low beside
// the box, through the face looking along +x. A spot light drawn before leaves its caster bias in
// the device, which must not push the cube faces' casters out of their depth range.
TEST_F(ShadowMesaTest, APointLightsCubeShadowDarkensTheFloorBehindTheBox)
{
    ASSERT_TRUE(DeviceSupportsShadows());
    // Shared by the drawn box and the ray tests, so the expected shadow follows the geometry that
    // is rendered.
    const AABB box(Vector3f(0.0f, 1.0f, 0.0f), Vector3f(0.5f, 0.5f, 0.5f));
    Material* floor = MakeLitMaterial(ColorRGBAf(0.8f, 0.8f, 0.8f, 1.0f));
    AddBox(Vector3f(0.0f, -0.05f, 0.0f), Vector3f(12.0f, 0.05f, 12.0f), floor);
    AddBox(box.center, box.extent, MakeLitMaterial(ColorRGBAf(0.2f, 0.4f, 1.0f, 1.0f)));
    QualitySetting& level = quality->GetLevelsForEditing()[size_t(quality->GetCurrentIndex())];
    RenderTexture& target = MakeRenderTexture(kShadowMesaSize, kShadowMesaSize);

    // The camera stands where the box does not hide its shadow. The light at (0.6, 5) throws it
    // from about x = -0.97 to 0.49, so the camera sits at x = -1.5 to see the left part. The light
    // at (-3, 1.6) throws it from about x = 0.64 outwards, and the camera moves to x = 2.5.
    const struct
    {
        Vector3f light;
        Vector3f camera;
        bool spotFirst;
    } cases[] = {
        {Vector3f(0.6f, 5.0f, 0.0f), Vector3f(-1.5f, 5.0f, 0.0f), false},
        {Vector3f(0.6f, 5.0f, 0.0f), Vector3f(-1.5f, 5.0f, 0.0f), true},
        {Vector3f(-3.0f, 1.6f, 0.0f), Vector3f(2.5f, 6.0f, 0.0f), true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "light at " << c.light.x << "," << c.light.y << " spot first " << c.spotFirst);
        // Light and camera are new for each case, and the old pair is disabled at the end of the
        // loop so that it adds nothing to the next frames.
        GameObject& lightObject = MakeObject("Bulb");
        static_cast<Transform*>(lightObject.FindComponentOfClass(ClassIDs::Transform))->SetPosition(c.light);
        auto* light = static_cast<Light*>(CreateAndAttachComponent(lightObject, ClassIDs::Light, nullptr, nullptr));
        light->SetType(kLightPoint);
        light->SetColor(ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f));
        light->SetIntensity(1.0f);
        light->SetRange(30.0f);
        light->SetShadows(kShadowHard);
        light->SetShadowStrength(0.5f);

        Camera& camera = MakeCamera();
        Transform* cameraTransform = static_cast<Transform*>(camera.GetGameObject().FindComponentOfClass(ClassIDs::Transform));
        cameraTransform->SetPosition(c.camera);
        cameraTransform->SetRotation(AxisAngleToQuaternion(Vector3f(1.0f, 0.0f, 0.0f), 3.14159265f / 2.0f));
        camera.SetRenderingPath(kRenderPathForward);
        camera.SetClearFlags(kCameraClearSolidColor);
        camera.SetBackgroundColor(ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f));
        camera.SetTargetTexture(&target);
        // Has to be set again for each case, because the plain render below leaves it at 0.
        level.shadows = 1;
        level.shadowDistance = 40.0f;
        level.shadowResolution = 1;
        if (c.spotFirst)
        {
            // A frame with a shadowed spot light alone, so its bias is what the device holds.
            light->SetType(kLightSpot);
            // The same light is turned into a spot pointing straight down. The rotation stays
            // after it becomes a point light again, but the expected shadow depends on its
            // position alone.
            light->SetSpotAngle(120.0f);
            static_cast<Transform*>(lightObject.FindComponentOfClass(ClassIDs::Transform))
                ->SetRotation(AxisAngleToQuaternion(Vector3f(1.0f, 0.0f, 0.0f), 3.14159265f / 2.0f));
            // The pixels are dropped, as this frame is drawn for the state it leaves in the
            // device.
            Render(camera, target);
            light->SetType(kLightPoint);
        }
        // Drawn before the plain frame, so that in the spot cases it directly follows the spot
        // light's frame.
        const std::vector<ColorRGBA32> shadowed = Render(camera, target);
        level.shadows = 0;
        const std::vector<ColorRGBA32> plain = Render(camera, target);

        auto shade = [&](float x, float y) {
            Vector3f origin, direction;
            camera.ScreenPointToRay(x, y, origin, direction);
            float t = 0.0f;
            if (IntersectRayAABB(Ray(origin, direction), box, t))
                return 2;
            const Vector3f point = origin + direction * (-origin.y / direction.y);
            const Vector3f toLight = c.light - point;
            // The ray direction has unit length, so t is a distance and can be compared with the
            // distance to the light. A box beyond the light casts no shadow on this point.
            return IntersectRayAABB(Ray(point, Normalize(toLight)), box, t) && t < Magnitude(toLight) ? 1 : 0;
        };
        int inside = 0, outside = 0, wrong = 0;
        for (int y = 0; y < kShadowMesaSize; ++y)
            for (int x = 0; x < kShadowMesaSize; ++x)
            {
                const int kind = shade(float(x), float(y));
                if (kind == 2 || shade(float(x + 1), float(y)) != kind || shade(float(x), float(y + 1)) != kind ||
                    shade(float(x + 1), float(y + 1)) != kind)
                    continue;
                const size_t i = size_t(y * kShadowMesaSize + x);
                // A point light's brightness varies over the floor, so the frame without shadows
                // supplies the expected value: a pixel of 180 there must be about 90 in shadow and
                // 180 outside it.
                const int expected = kind == 1 ? int(std::lround(plain[i].r * 0.5f)) : int(plain[i].r);
                if (std::abs(int(shadowed[i].r) - expected) > 3)
                    ++wrong;
                (kind == 1 ? inside : outside)++;
            }
        EXPECT_GT(inside, 50) << "the shadow lies in view";
        EXPECT_GT(outside, 500);
        // Samples pixel (2, 2) near a corner. On a dark floor the comparison would mean little: 4
        // halves to 2, which is within the tolerance of 3.
        EXPECT_GT(int(plain[size_t(2 * kShadowMesaSize + 2)].r), 100) << "the light reaches the floor";
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(GetTemporaryRenderTexturePool()->GetInUseCount(), 0u) << "the cube map went back to the pool";
        camera.SetEnabled(false);
        light->SetEnabled(false);
    }
}
