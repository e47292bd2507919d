// The deferred shading loop drawn for real on Mesa's OpenGL ES 3: a quad under a point light and a
// spot light reads back what "Demo/Deferred Lit" and the deferred light shader give for both lights.
// Devices of this platform offer no deferred passes, so the test turns them on as a device that had
// them would.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "CameraMesaTestSupport.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/CameraRendering.h"
#include "Runtime/Camera/Helpers/GraphicsHelper.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Camera/RenderScene.h"
#include "Runtime/Camera/Settings/GraphicsSettings.h"
#include "Runtime/Camera/Settings/QualitySettings.h"
#include "Runtime/Camera/Settings/RenderSettings.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Graphics/AttenuationCurve.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TemporaryRenderTexturePool.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/ImageView.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPropertyNames.h"
#include "Tests/Support/LogCapture.h"
#include "Tools/BuiltinResources/BuiltinResources.h"

namespace
{
// Renders small scenes through both deferred paths into a 64 by 64 target and compares the pixels
// read back with a lighting formula, or with a second render of the same scene. The fixture builds
// the managers, shaders and settings the loops look up. Its helpers then add floors, lights and a
// camera, and Render draws and returns the pixels. Tests change the shared settings before
// rendering and look into the loop's temporaries from a post-render callback, while those are
// still held. Most tests end by checking that no temporary render texture stays in use.
constexpr int kDeferredMesaSize = 64;

// A horizontal square at y = 0, 10 wide, facing up.
class DeferredMesaFloor : public CullTestRenderer
{
public:
    // The base class gets the origin as its centre, which is also where Render places its
    // vertices; the material is held by instance ID, not by pointer.
    explicit DeferredMesaFloor(int32_t material) : CullTestRenderer(Vector3f(0.0f, 0.0f, 0.0f)), m_Material(material) {}
    int32_t GetMaterial(int32_t) const override { return m_Material; }
    void UpdateTransformInfo() override
    {
        CullTestRenderer::UpdateTransformInfo();
        // Replaces the bounds after the base class has filled in the transform info, so they must
        // come after that call. The second argument is the half size: 5 gives the 10 wide floor,
        // and 0.01 keeps the box from being completely flat. Local and world bounds agree because
        // the centre is the origin.
        m_TransformInfo.worldAABB = AABB(center, Vector3f(5.0f, 0.01f, 5.0f));
        m_TransformInfo.localAABB = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(5.0f, 0.01f, 5.0f));
    }
    void Render(int32_t, const ChannelAssigns& channels) override
    {
        GfxDevice& device = GetGfxDevice();
        device.ImmediateBeginPrimitive(kPrimitiveQuads, &channels);
        // Each pair is x and z, with y fixed at 0. With x to the right and z up the page the
        // corners run clockwise, so a reordering would turn the face over.
        const float corners[4][2] = {{-5, -5}, {-5, 5}, {5, 5}, {5, -5}};
        for (const auto& c : corners)
        {
            // The normal is set ahead of each vertex it belongs to. Only normals and positions are
            // supplied, so a material used on this floor can't count on texture coordinates.
            device.ImmediateSetNormal(0.0f, 1.0f, 0.0f);
            device.ImmediateAddVertex(c[0], 0.0f, c[1]);
        }
        device.ImmediateEndAndDraw();
    }

private:
    int32_t m_Material;
};

// Owns what a deferred render needs: forced capabilities, a temporary texture pool, the settings
// managers and the two light shaders. Each test starts with shadows off, black ambient light and
// both shader slots filled, then changes only what it is about.
class DeferredShadingMesaTest : public CameraMesaFixture
{
protected:
    void SetUp() override
    {
        // Without a started device nothing below is created, and the settings and shader pointers
        // keep their null defaults.
        if (!StartMesa(3))
            return;
        GraphicsCaps& caps = GetGraphicsCaps();
        // As device start-up decides the deferred lighting path.
        caps.UpdateDeferredSupport();
        // Set after the start-up decision above, so that its result can't replace the forced
        // values.
        caps.hasDeferredPasses = true;
        caps.hasDeferredShading = true;
        // A pool that already exists is reused; m_OwnPool records that this fixture created the
        // one in use.
        if (GetTemporaryRenderTexturePool() == nullptr)
        {
            CreateTemporaryRenderTexturePool();
            m_OwnPool = true;
        }
        auto* quality = static_cast<QualitySettings*>(ProduceObject(ClassIDs::QualitySettings, 0, kMemBaseObject, kCreateObjectDefault));
        quality->ResetToDefaults();
        // Shadows are off for the current quality level, so the light formulas need no shadow
        // term. The shadow test switches this same field on and off between renders.
        quality->GetLevelsForEditing()[size_t(quality->GetCurrentIndex())].shadows = 0;
        SetGlobalManager(kQualitySettingsSlot, quality);
        settings = static_cast<RenderSettings*>(ProduceObject(ClassIDs::RenderSettings, 0, kMemBaseObject, kCreateObjectDefault));
        settings->ResetToDefaults();
        // Black ambient leaves the lights as the only source of colour, which the expected sums
        // and the checks for a channel of exactly 0 depend on. Tests that need ambient set their
        // own.
        settings->SetAmbientSkyColor(ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f));
        SetGlobalManager(kRenderSettingsSlot, settings);

        auto* mapper = static_cast<ScriptMapper*>(ProduceObject(ClassIDs::ScriptMapper, 0, kMemDefault, kCreateObjectDefault));
        SetGlobalManager(kScriptMapperSlot, mapper);
        Shader* blit = LoadShader("Internal-BlitCopy.shader");
        // The blit shader is registered under the name it reports, so its script has to be loaded
        // first. Tests register further shaders in this mapper in the same way.
        mapper->AddShader(PPtr<Shader>(blit->GetInstanceID()), blit->GetName());

        graphics = static_cast<GraphicsSettings*>(ProduceObject(ClassIDs::GraphicsSettings, 0, kMemBaseObject, kCreateObjectDefault));
        graphics->ResetToDefaults();
        deferredShader = LoadShader("Internal-DeferredShading.shader");
        // The slot refers to the shader by instance ID. The raw pointer is kept as well, so that
        // tests can recognise materials made from this shader and can empty the slot without
        // losing the shader.
        graphics->GetDeferred().m_Shader = PPtr<Shader>(deferredShader->GetInstanceID());
        legacyShader = LoadShader("Internal-PrePassLighting.shader");
        graphics->GetLegacyDeferred().m_Shader = PPtr<Shader>(legacyShader->GetInstanceID());
        SetGlobalManager(kGraphicsSettingsSlot, graphics);
    }
    void TearDown() override
    {
        // The scene holds plain pointers to the floors, so it is emptied before m_Floors frees
        // them. The mapper's slot is cleared before the live objects are destroyed, and the device
        // stops last, when those objects are gone.
        ClearRenderScene();
        m_Floors.clear();
        SetGlobalManager(kScriptMapperSlot, nullptr);
        DestroyAllLiveObjects();
        StopMesa();
    }

    // A script that fails to load is recorded as a test failure with its file name, but the shader
    // is still returned. Tests that can't go on without a working shader assert IsSupported
    // themselves.
    Shader* LoadShader(const char* file)
    {
        auto* shader = static_cast<Shader*>(ProduceObject(ClassIDs::Shader, 0, kMemShader, kCreateObjectDefault));
        EXPECT_TRUE(shader->SetScript(FindBuiltinShaderText(file), false)) << file;
        return shader;
    }
    // Creates an unshadowed light of intensity 1, so the colour passed in is the full strength the
    // expected values use. The downward rotation matters for spot lights; the point light formula
    // uses the position only.
    Light& AddLight(int32_t type, const Vector3f& position, const ColorRGBAf& color, float range)
    {
        GameObject& object = MakeObject("Light");
        Transform* transform = static_cast<Transform*>(object.FindComponentOfClass(ClassIDs::Transform));
        transform->SetPosition(position);
        // Pointing down.
        transform->SetRotation(AxisAngleToQuaternion(Vector3f(1.0f, 0.0f, 0.0f), 3.14159265f / 2.0f));
        auto* light = static_cast<Light*>(CreateAndAttachComponent(object, ClassIDs::Light, nullptr, nullptr));
        light->SetType(type);
        light->SetColor(color);
        light->SetIntensity(1.0f);
        light->SetRange(range);
        light->SetShadows(kShadowNone);
        return *light;
    }
    // The size of the read-backs, with the stencil the deferred passes mark.
    RenderTexture& MakeDeferredTarget()
    {
        RenderTexture& target = MakeRenderTexture(kDeferredMesaSize, kDeferredMesaSize);
        // The tests that clear nothing rely on this buffer too: the depth and stencil of one
        // render have to be there for the next.
        target.SetDepthFormat(kDepthFormat24Stencil);
        return target;
    }
    // The camera looks straight down from height 4, so the floor at y = 0 lies 4 units away,
    // between the near plane at 0.3 and the far plane at 10. Background and clear colour are
    // black, so a pixel that nothing covers adds no light. The target is held by the camera and
    // must outlive its renders.
    Camera& MakeDeferredCamera(RenderTexture& target, int32_t path = kRenderPathDeferredShading)
    {
        Camera& camera = MakeCamera();
        Transform* transform = static_cast<Transform*>(camera.GetGameObject().FindComponentOfClass(ClassIDs::Transform));
        transform->SetPosition(Vector3f(0.0f, 4.0f, 0.0f));
        transform->SetRotation(AxisAngleToQuaternion(Vector3f(1.0f, 0.0f, 0.0f), 3.14159265f / 2.0f));
        camera.SetNear(0.3f);
        camera.SetFar(10.0f);
        camera.SetRenderingPath(path);
        camera.SetClearFlags(kCameraClearSolidColor);
        camera.SetBackgroundColor(ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f));
        camera.SetTargetTexture(&target);
        return camera;
    }
    // A floor of "Demo/Deferred Lit" in that colour under a point light and a spot light that both
    // hold the camera and reach past the far plane, so each is drawn as a screen quad.
    Quarn::Material& AddFloorUnderTwoLights(const ColorRGBAf& albedo)
    {
        // The point light at height 1.5 is about 2.7 from the camera and 7.5 above the far plane
        // at y = -6, well inside its range of 20. The spot light hangs 2 above the camera, on its
        // axis, and the far plane is 12 below it, inside its range of 30.
        Shader* lit = LoadShader("Demo-DeferredLit.shader");
        EXPECT_TRUE(lit->IsSupported());
        Quarn::Material* material = Quarn::Material::NewForShader(lit, 0);
        material->SetColor(PropertyIDForName("_Color"), albedo);
        // m_Floors owns the renderer and the scene gets a plain pointer. A unique_ptr keeps the
        // floor at a fixed address even when the vector grows.
        m_Floors.push_back(std::make_unique<DeferredMesaFloor>(material->GetInstanceID()));
        GetRenderScene()->AddNode(m_Floors.back().get());
        AddLight(kLightPoint, kPointPosition, kPointColor, 20.0f);
        Light& spot = AddLight(kLightSpot, kSpotPosition, kSpotColor, 30.0f);
        // Half of 120 degrees is 60, so at the floor, 6 below the light, the cone has a radius of
        // about 10.4. The floor's corners are about 7.1 from its centre, so the whole floor is lit
        // and no pixel falls on the cone's edge.
        spot.SetSpotAngle(120.0f);
        auto* white = static_cast<Texture2D*>(ProduceObject(ClassIDs::Texture2D, 0, kMemTexture, kCreateObjectDefault));
        white->ResetSizeAndFormat(4, 4, kTexFormatRGBA32, 0, 1, 0);
        // Sixteen pixels fill the 4 by 4 texture. An all-white cookie leaves the spot light's
        // colour as it is, which is why the expected colour has no cookie or cone term.
        const std::vector<ColorRGBA32> whitePixels(16, ColorRGBA32(255, 255, 255, 255));
        white->SetPixels32(0, whitePixels.data(), int(whitePixels.size()));
        white->SetWrapMode(1);
        white->Apply(false, false);
        spot.SetCookie(white->GetInstanceID());
        // Handed back so that a test can recolour the floor between renders without building the
        // scene again.
        return *material;
    }
    // The lights and the expected colours are both built from these constants, so moving or
    // recolouring a light here changes both sides together.
    static constexpr Vector3f kPointPosition{1.0f, 1.5f, 0.5f};
    static constexpr ColorRGBAf kPointColor{0.6f, 0.5f, 0.4f, 1.0f};
    static constexpr Vector3f kSpotPosition{0.0f, 6.0f, 0.0f};
    static constexpr ColorRGBAf kSpotColor{0.3f, 0.3f, 0.5f, 1.0f};

    // Draws the camera once and copies its target into memory, 64 * 4 = 256 bytes a row. Pixel (x,
    // y) is at y * 64 + x, with y counted the same way as in ScreenPointToRay. The target has to
    // be active for the read; afterwards no render texture is left active, so the next render
    // doesn't start from this one.
    std::vector<ColorRGBA32> Render(Camera& camera, RenderTexture& target)
    {
        camera.StandaloneRender(kRenderFlagSetupTargets, nullptr, std::string());
        std::vector<ColorRGBA32> pixels(size_t(kDeferredMesaSize * kDeferredMesaSize));
        ImageView image(kDeferredMesaSize, kDeferredMesaSize, kDeferredMesaSize * 4, kTexFormatRGBA32, pixels.data());
        EXPECT_TRUE(RenderTexture::SetActive(&target));
        EXPECT_TRUE(GetGfxDevice().ReadPixels(image, 0, 0, kDeferredMesaSize, kDeferredMesaSize, 0, 0));
        RenderTexture::SetActive(nullptr);
        return pixels;
    }

    // The materials the loops made of their light shaders.
    std::vector<Quarn::Material*> LightMaterials() const
    {
        // Walks the occupied buckets of the global instance ID map, skipping free ones, and keeps
        // the materials whose shader is one of the two light shaders. The pointers are gathered
        // before anything is done with them, so a caller may destroy the materials without
        // disturbing the walk. Materials from both loops can be in the result.
        std::vector<Quarn::Material*> found;
        for (size_t bucket = InstanceIDMapSkipFree(0); bucket < InstanceIDMapBucketCount(); bucket = InstanceIDMapSkipFree(bucket + 1))
            if (auto* material = dynamic_cast<Quarn::Material*>(InstanceIDMapObjectAt(bucket)))
                if (material->GetShader() == deferredShader || material->GetShader() == legacyShader)
                    found.push_back(material);
        return found;
    }

    RenderSettings* settings = nullptr;
    GraphicsSettings* graphics = nullptr;
    Shader* deferredShader = nullptr;
    Shader* legacyShader = nullptr;
    // Owns the floors the scene points at, so entries must stay until the scene has been cleared.
    std::vector<std::unique_ptr<DeferredMesaFloor>> m_Floors;
};
} // namespace

TEST_F(DeferredShadingMesaTest, AFloorUnderAPointAndASpotLightShowsBothLightsContributions)
{
    // An unsupported shader would make the pixel comparisons below meaningless, so the test stops
    // here instead.
    ASSERT_TRUE(deferredShader->IsSupported());
    ASSERT_TRUE(legacyShader->IsSupported());
    const ColorRGBAf albedo(0.8f, 0.6f, 0.4f, 1.0f);
    AddFloorUnderTwoLights(albedo);
    const Vector3f pointPosition = kPointPosition;
    const ColorRGBAf pointColor = kPointColor;
    const Vector3f spotPosition = kSpotPosition;
    const ColorRGBAf spotColor = kSpotColor;

    RenderTexture& target = MakeDeferredTarget();
    Camera& camera = MakeDeferredCamera(target);
    // Reads back the path the camera really uses. If the device couldn't offer it, the camera
    // would report another one and the test would be checking the wrong loop.
    ASSERT_EQ(camera.GetRenderingPath(), kRenderPathDeferredShading);
    // Capturing starts after the set-up, so the check at the end covers both renders and nothing
    // from loading.
    LogCapture log;
    const std::vector<ColorRGBA32> shaded = Render(camera, target);
    // The same scene on the deferred lighting path: normals, the light buffer, then the final pass.
    camera.SetRenderingPath(kRenderPathDeferredLighting);
    ASSERT_EQ(camera.GetRenderingPath(), kRenderPathDeferredLighting);
    const std::vector<ColorRGBA32> lighted = Render(camera, target);

    auto expected = [&](float px, float py) {
        Vector3f origin, direction;
        // Finds the floor point behind a screen position. The ray meets y = 0 at t = -origin.y /
        // direction.y: from height 3.7 straight down, direction.y is -1 and t is 3.7. A horizontal
        // ray would divide by zero, but this camera looks down.
        camera.ScreenPointToRay(px, py, origin, direction);
        const Vector3f world = origin + direction * (-origin.y / direction.y);
        float channels[3] = {0.0f, 0.0f, 0.0f};
        for (const auto& [position, color, range] : {std::tuple(pointPosition, pointColor, 20.0f), std::tuple(spotPosition, spotColor, 30.0f)})
        {
            const Vector3f offset = position - world;
            // The floor's normal is (0, 1, 0), so the cosine is just the offset's y over its
            // length. For the floor's centre the point light's offset is (1, 1.5, 0.5), with
            // squared length 3.5: the cosine is 1.5 / 1.871 = 0.80 and the falloff is read at 3.5
            // / 400 = 0.00875. The spot light is 6 straight above, giving a cosine of 1 and a
            // falloff at 36 / 900 = 0.04.
            const float nDotL = std::max(offset.y / Magnitude(offset), 0.0f);
            const float falloff = AttenuationCurve(SqrMagnitude(offset) / (range * range));
            channels[0] += albedo.r * color.r * nDotL * falloff;
            channels[1] += albedo.g * color.g * nDotL * falloff;
            channels[2] += albedo.b * color.b * nDotL * falloff;
        }
        // The lights are summed first and clamped once, then rounded to the nearest of 255 steps.
        // Clamping each light by itself would give another colour where the sum passes 1.
        return ColorRGBA32(uint8_t(std::lround(std::min(channels[0], 1.0f) * 255.0f)), uint8_t(std::lround(std::min(channels[1], 1.0f) * 255.0f)),
                           uint8_t(std::lround(std::min(channels[2], 1.0f) * 255.0f)), 255);
    };
    for (const auto& [x, y] : {std::pair(8, 8), std::pair(40, 20), std::pair(32, 32), std::pair(55, 50)})
    {
        // The half moves from the pixel's corner to its centre, where the pixel is shaded.
        const ColorRGBA32 want = expected(float(x) + 0.5f, float(y) + 0.5f);
        for (const std::vector<ColorRGBA32>* pixels : {&shaded, &lighted})
        {
            // Pixel (40, 20) is entry 20 * 64 + 40 = 1320. The tolerance of 3 steps out of 255
            // leaves room for what is lost in the 8-bit buffers between the passes.
            const ColorRGBA32 got = (*pixels)[size_t(y * kDeferredMesaSize + x)];
            const char* path = pixels == &shaded ? "shading" : "lighting";
            EXPECT_LE(std::abs(int(got.r) - int(want.r)), 3) << path << " " << x << "," << y << " red " << int(got.r) << " want " << int(want.r);
            EXPECT_LE(std::abs(int(got.g) - int(want.g)), 3) << path << " " << x << "," << y << " green " << int(got.g) << " want " << int(want.g);
            EXPECT_LE(std::abs(int(got.b) - int(want.b)), 3) << path << " " << x << "," << y << " blue " << int(got.b) << " want " << int(want.b);
        }
    }
    // The streamed message is evaluated only when the check fails, so front() isn't called on an
    // empty list.
    EXPECT_TRUE(log.messages.empty()) << log.messages.front();
    EXPECT_EQ(GetTemporaryRenderTexturePool()->GetInUseCount(), 0u) << "the G-buffer went back to the pool";
}

TEST_F(DeferredShadingMesaTest, WithoutADeferredShaderTheObjectsAreDrawnForwardWithOneWarning)
{
    // A default PPtr has instance ID 0, the value the last check of this test looks for.
    graphics->GetDeferred().m_Shader = PPtr<Shader>();
    graphics->GetDeferred().m_Mode = 1;
    // The built-in shader at hand does not fill the empty slot.
    GetScriptMapper()->AddShader(PPtr<Shader>(deferredShader->GetInstanceID()), deferredShader->GetName());
    // A shader with a deferred and a forward pass: the forward pass draws the plain colour.
    Shader* lit = LoadShader("Demo-DeferredLit.shader");
    Quarn::Material* material = Quarn::Material::NewForShader(lit, 0);
    // The scene has no lights, so pure green at the centre can come only from the pass that draws
    // the plain colour.
    material->SetColor(PropertyIDForName("_Color"), ColorRGBAf(0.0f, 1.0f, 0.0f, 1.0f));
    m_Floors.push_back(std::make_unique<DeferredMesaFloor>(material->GetInstanceID()));
    GetRenderScene()->AddNode(m_Floors.back().get());
    RenderTexture& target = MakeDeferredTarget();
    Camera& camera = MakeDeferredCamera(target);
    LogCapture log;
    // The scene is drawn twice on purpose: the picture has to be the same both times, while the
    // warning may appear in only one of the renders.
    std::vector<ColorRGBA32> pixels = Render(camera, target);
    EXPECT_EQ(pixels[size_t(32 * kDeferredMesaSize + 32)], ColorRGBA32(0, 255, 0, 255));
    pixels = Render(camera, target);
    EXPECT_EQ(pixels[size_t(32 * kDeferredMesaSize + 32)], ColorRGBA32(0, 255, 0, 255));
    size_t warnings = 0;
    // Counts by a piece of the message text, so unrelated messages don't affect the result.
    // Rewording the warning means changing this string too.
    for (const std::string& message : log.messages)
        warnings += message.find("no usable deferred shader") != std::string::npos ? 1 : 0;
    EXPECT_EQ(warnings, 1u) << "reported once";
    // The render must not write a shader it found elsewhere back into the settings.
    EXPECT_EQ(graphics->GetDeferred().m_Shader.GetInstanceID(), 0);
}

TEST_F(DeferredShadingMesaTest, AnEmptyLightingSlotIsNotFilledByTheLoop)
{
    // The loop lights with the shader the settings name; a slot that names none stays empty even
    // when the built-in shader of that name is at hand.
    graphics->GetLegacyDeferred().m_Shader = PPtr<Shader>();
    graphics->GetLegacyDeferred().m_Mode = 1;
    // Puts a shader of the expected name within reach, so that an empty slot at the end shows the
    // loop left it alone and not that there was nothing to find.
    GetScriptMapper()->AddShader(PPtr<Shader>(legacyShader->GetInstanceID()), legacyShader->GetName());
    Shader* lit = LoadShader("Demo-DeferredLit.shader");
    Quarn::Material* material = Quarn::Material::NewForShader(lit, 0);
    m_Floors.push_back(std::make_unique<DeferredMesaFloor>(material->GetInstanceID()));
    GetRenderScene()->AddNode(m_Floors.back().get());
    RenderTexture& target = MakeDeferredTarget();
    Camera& camera = MakeDeferredCamera(target, kRenderPathDeferredLighting);
    {
        // Keeps what the loop logs about the empty slot to this scope. Neither the messages nor
        // the picture are checked here, only the slot and the pool afterwards.
        LogCapture log;
        Render(camera, target);
    }
    EXPECT_EQ(graphics->GetLegacyDeferred().m_Shader.GetInstanceID(), 0);
    EXPECT_EQ(GetTemporaryRenderTexturePool()->GetInUseCount(), 0u);
}

TEST_F(DeferredShadingMesaTest, WithoutLightsTheFakeLightBufferLeavesTheAmbientOnly)
{
    settings->SetAmbientSkyColor(ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f));
    // Read back after it is set, so the expected colour follows whatever scaling the settings
    // apply.
    const ColorRGBAf ambient = settings->GetScaledAmbientSkyColor();
    Shader* lit = LoadShader("Demo-DeferredLit.shader");
    Quarn::Material* material = Quarn::Material::NewForShader(lit, 0);
    const ColorRGBAf albedo(0.8f, 0.6f, 0.4f, 1.0f);
    material->SetColor(PropertyIDForName("_Color"), albedo);
    m_Floors.push_back(std::make_unique<DeferredMesaFloor>(material->GetInstanceID()));
    GetRenderScene()->AddNode(m_Floors.back().get());
    RenderTexture& target = MakeDeferredTarget();
    Camera& camera = MakeDeferredCamera(target, kRenderPathDeferredLighting);
    ASSERT_EQ(camera.GetRenderingPath(), kRenderPathDeferredLighting);
    const std::vector<ColorRGBA32> pixels = Render(camera, target);
    const ColorRGBA32 got = pixels[size_t(32 * kDeferredMesaSize + 32)];
    // With no lights only albedo times ambient remains. If the scaled ambient is 0.5, red is 0.8 *
    // 0.5 * 255 = 102, green 76.5 and blue 51, which shows up an exchange of channels as well as a
    // stray light term.
    EXPECT_NEAR(got.r, albedo.r * ambient.r * 255.0f, 3.0f);
    EXPECT_NEAR(got.g, albedo.g * ambient.g * 255.0f, 3.0f);
    EXPECT_NEAR(got.b, albedo.b * ambient.b * 255.0f, 3.0f);
    EXPECT_EQ(GetTemporaryRenderTexturePool()->GetInUseCount(), 0u);
}

TEST_F(DeferredShadingMesaTest, TheDepthNormalsTextureIsCombinedFromTheDepthAndNormals)
{
    auto* mapper = GetScriptMapper();
    Shader* combine = LoadShader("Internal-CombineDepthNormals.shader");
    // Registered by name, since the camera is given no direct reference to this shader.
    mapper->AddShader(PPtr<Shader>(combine->GetInstanceID()), combine->GetName());
    Shader* lit = LoadShader("Demo-DeferredLit.shader");
    Quarn::Material* material = Quarn::Material::NewForShader(lit, 0);
    m_Floors.push_back(std::make_unique<DeferredMesaFloor>(material->GetInstanceID()));
    GetRenderScene()->AddNode(m_Floors.back().get());
    RenderTexture& target = MakeDeferredTarget();
    for (int32_t path : {kRenderPathDeferredLighting, kRenderPathDeferredShading})
    {
        Camera& camera = MakeDeferredCamera(target, path);
        camera.SetDepthTextureMode(2);
        ColorRGBA32 centre(0, 0, 0, 0);
        bool seen = false;
        CullListener& listener = AddCullListener(camera.GetGameObject());
        // The texture is read inside the callback because the loop gives its temporaries back
        // before Render returns. The lambda refers to this iteration's centre and seen, so the
        // camera must not render again after the iteration ends.
        listener.onPostRender = [&]() {
            RenderTexture* depthNormals = GetLoopTemporary(camera.GetRenderLoop(), 4);
            if (depthNormals == nullptr)
                return;
            ImageView image(1, 1, 4, kTexFormatRGBA32, &centre);
            RenderTexture::SetActive(depthNormals);
            // Reads a single pixel from the middle, (32, 32), into centre. When there is no
            // texture, seen stays false and the assertion after the render reports it instead of
            // comparing zeros.
            seen = GetGfxDevice().ReadPixels(image, kDeferredMesaSize / 2, kDeferredMesaSize / 2, 1, 1, 0, 0);
        };
        Render(camera, target);
        ASSERT_TRUE(seen) << "path " << path;
        // The floor faces the camera: the packed normal is the centre of its range; it lies 4 of the
        // far plane's 10 away.
        EXPECT_NEAR(centre.r, 128, 2) << path;
        EXPECT_NEAR(centre.g, 128, 2) << path;
        // Blue holds the coarse part of the depth and alpha the fraction of one blue step. A depth
        // of 4 / 10 = 0.4 is 0.4 * 255 = 102 in blue with alpha near 0; the tolerance of 0.01 is
        // about two and a half blue steps.
        EXPECT_NEAR(centre.b / 255.0f + centre.a / (255.0f * 255.0f), 0.4f, 0.01f) << path;
        // Turned off before the next path gets a camera of its own.
        camera.SetEnabled(false);
    }
}

// A shadowed spot light samples its shadow map and a shadowed point light its cube map: on both paths
// the floor inside the box's shadow keeps 1 - strength of the light. The point light comes after the
// spot light, whose caster bias the device still holds when the cube faces are drawn. A stereo camera draws both eyes from one map, which waits in the
// camera's cache for the second eye and goes back to the pool when the camera is done.
TEST_F(DeferredShadingMesaTest, AShadowedLightDarkensTheFloorInsideTheBoxsShadow)
{
    Shader* lit = LoadShader("Demo-DeferredLit.shader");
    Quarn::Material* material = Quarn::Material::NewForShader(lit, 0);
    material->SetColor(PropertyIDForName("_Color"), ColorRGBAf(0.8f, 0.8f, 0.8f, 1.0f));
    m_Floors.push_back(std::make_unique<DeferredMesaFloor>(material->GetInstanceID()));
    GetRenderScene()->AddNode(m_Floors.back().get());
    // The camera looks down beside the box and the light stands over its other side, so that the
    // shadow falls clear of the box's image.
    const AABB box(Vector3f(0.0f, 1.0f, 0.0f), Vector3f(0.5f, 0.5f, 0.5f));
    // A local object that the scene knows by plain pointer. It shares the floor's grey material,
    // so box and floor differ only in where they stand.
    CameraMesaBox boxRenderer(box.center, box.extent, material->GetInstanceID(), true);
    GetRenderScene()->AddNode(&boxRenderer);
    auto* white = static_cast<Texture2D*>(ProduceObject(ClassIDs::Texture2D, 0, kMemTexture, kCreateObjectDefault));
    white->ResetSizeAndFormat(4, 4, kTexFormatRGBA32, 0, 1, 0);
    const std::vector<ColorRGBA32> whitePixels(16, ColorRGBA32(255, 255, 255, 255));
    white->SetPixels32(0, whitePixels.data(), int(whitePixels.size()));
    white->SetWrapMode(1);
    white->Apply(false, false);
    auto* quality = GetQualitySettings();
    // A reference into the quality settings, so writing to it takes effect on the next render.
    // Each case turns shadows on for one render and off for the comparison.
    QualitySetting& level = quality->GetLevelsForEditing()[size_t(quality->GetCurrentIndex())];
    RenderTexture& target = MakeDeferredTarget();

    // Both eyes see what the camera sees.
    struct SameEyes : StereoDisplayDevice
    {
        bool IsStereoEnabled() const override { return true; }
        void PrepareCamera(Camera&) override {}
        Matrix4x4f GetCullingMatrix(const Camera& c) const override { return c.GetProjectionMatrix(); }
        // Leaves the matrices untouched, which is what makes both eyes draw the same view and lets
        // the stereo picture be compared with an ordinary render.
        void GetEyeMatrices(int, const Camera&, CameraRenderMatrices&) const override {}
        void EyeDone(int eye) override { eyes.push_back(eye); }
        void Finish() override {}
        // Collects eye numbers over the whole test and is never cleared. One stereo case gives {0,
        // 1}; a second one would add to the list and need a reset first.
        std::vector<int> eyes;
    } stereo;
    const struct
    {
        int32_t lightType;
        int32_t path;
        bool stereo;
    } cases[] = {
        {kLightSpot, kRenderPathDeferredLighting, false},
        {kLightSpot, kRenderPathDeferredShading, false},
        {kLightSpot, kRenderPathDeferredLighting, true},
        {kLightPoint, kRenderPathDeferredLighting, false},
        {kLightPoint, kRenderPathDeferredShading, false},
    };
    // Seen along x, the box's shadow reaches from about -1.14 to 0.44 on the floor. From the
    // camera at (-2, 4, 0) the box hides the floor from about -0.29 on, so the strip from -1.14 to
    // -0.29 is shadow in plain view. Moving the light, box or camera can close that strip.
    const Vector3f lightPosition(1.0f, 5.0f, 0.0f);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "light " << c.lightType << " path " << c.path << " stereo " << c.stereo);
        Light& light = AddLight(c.lightType, lightPosition, ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f), 30.0f);
        light.SetSpotAngle(120.0f);
        light.SetShadows(kShadowHard);
        // At strength 0.5 shadowed floor keeps half its light, so it can be told apart both from
        // lit floor and from black.
        light.SetShadowStrength(0.5f);
        // Only the spot light gets the flat white cookie, which keeps the cone's pattern out of
        // the picture.
        if (c.lightType == kLightSpot)
            light.SetCookie(white->GetInstanceID());
        level.shadows = 1;
        // Farther than the camera's far plane at 10, so no visible floor lies beyond the shadow
        // distance.
        level.shadowDistance = 40.0f;
        level.shadowResolution = 3;
        Camera& camera = MakeDeferredCamera(target, c.path);
        static_cast<Transform*>(camera.GetGameObject().FindComponentOfClass(ClassIDs::Transform))->SetPosition(Vector3f(-2.0f, 4.0f, 0.0f));
        ASSERT_EQ(camera.GetRenderingPath(), c.path);
        LogCapture log;
        std::vector<ColorRGBA32> shadowed;
        if (c.stereo)
        {
            // The device is set only around the stereo render, so the comparison render below runs
            // without it. The target is read by hand here because the Render helper goes through
            // StandaloneRender.
            SetStereoDisplayDevice(&stereo);
            camera.RenderStereo(kRenderFlagSetupTargets);
            SetStereoDisplayDevice(nullptr);
            EXPECT_EQ(stereo.eyes, (std::vector<int>{0, 1}));
            shadowed.resize(size_t(kDeferredMesaSize * kDeferredMesaSize));
            ImageView image(kDeferredMesaSize, kDeferredMesaSize, kDeferredMesaSize * 4, kTexFormatRGBA32, shadowed.data());
            EXPECT_TRUE(RenderTexture::SetActive(&target));
            EXPECT_TRUE(GetGfxDevice().ReadPixels(image, 0, 0, kDeferredMesaSize, kDeferredMesaSize, 0, 0));
            RenderTexture::SetActive(nullptr);
            // Checked before the comparison render, so that a map still in use can be traced to
            // the stereo camera.
            EXPECT_EQ(GetTemporaryRenderTexturePool()->GetInUseCount(), 0u) << "the stereo camera gave its map back";
        }
        else
            shadowed = Render(camera, target);
        // The same view without shadows serves as the reference, which spares this test a light
        // formula. Only the shadow differs between the two pictures.
        level.shadows = 0;
        const std::vector<ColorRGBA32> plain = Render(camera, target);
        EXPECT_TRUE(log.messages.empty()) << log.messages.front();

        // Each pixel's floor point and whether the box stands between it and the light; pixels whose
        // corners disagree, and pixels showing the box, are left out.
        auto shade = [&](float x, float y) {
            Vector3f origin, direction;
            camera.ScreenPointToRay(x, y, origin, direction);
            float t = 0.0f;
            // Gives 2 where the pixel shows the box, 1 for floor in its shadow and 0 for lit
            // floor. The box is tested first, as the floor behind it isn't visible.
            if (IntersectRayAABB(Ray(origin, direction), box, t))
                return 2;
            const Vector3f point = origin + direction * (-origin.y / direction.y);
            const Vector3f toLight = lightPosition - point;
            // The direction is normalised, so t is a distance and can be compared with the
            // distance to the light. A hit beyond the light casts no shadow and doesn't count.
            return IntersectRayAABB(Ray(point, Normalize(toLight)), box, t) && t < Magnitude(toLight) ? 1 : 0;
        };
        int inside = 0, outside = 0, wrong = 0;
        for (int y = 0; y < kDeferredMesaSize; ++y)
            for (int x = 0; x < kDeferredMesaSize; ++x)
            {
                // Classifies the pixel's four corners, x to x + 1 and y to y + 1. Pixels on the
                // shadow's border mix both results and would fail either expectation.
                const int kind = shade(float(x), float(y));
                bool edge = kind == 2 || shade(float(x + 1), float(y)) != kind || shade(float(x), float(y + 1)) != kind ||
                            shade(float(x + 1), float(y + 1)) != kind;
                if (edge)
                    continue;
                const size_t i = size_t(y * kDeferredMesaSize + x);
                // A shadowed pixel that is 200 without shadows should be 100 with them. Red alone
                // is enough, since floor and light are both grey or white.
                const int expected = kind == 1 ? int(std::lround(plain[i].r * 0.5f)) : int(plain[i].r);
                // Mismatches are counted instead of checked one by one, so a broken shadow gives
                // one failure and not thousands.
                if (std::abs(int(shadowed[i].r) - expected) > 3)
                    ++wrong;
                (kind == 1 ? inside : outside)++;
            }
        // Without these two lower bounds a shadow outside the view, or a view full of box, would
        // leave nothing to compare and still pass.
        EXPECT_GT(inside, 10) << "the shadow lies in view";
        EXPECT_GT(outside, 1000);
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(GetTemporaryRenderTexturePool()->GetInUseCount(), 0u) << "the shadow map went back to the pool";
        // The next case adds its own light and camera; a light left on from this case would
        // brighten the shadow.
        camera.SetEnabled(false);
        light.SetEnabled(false);
    }
    // Applies the scene's queued removals while boxRenderer, a local, still exists.
    GetRenderScene()->ApplyPendingRemovals();
}

// With HDR the lights add up in a linear target and the surfaces read the light as it is: both paths
// show what they show without HDR. Deferred shading then keeps three G-buffer temporaries and writes
// the lighting straight into the camera's target, with no copy after the lights.
TEST_F(DeferredShadingMesaTest, HDRCamerasShowWhatCamerasWithoutHDRShow)
{
    // As a device that binds colour targets of mixed bit depths would.
    GetGraphicsCaps().mixedBitDepthRenderTargets = true;
    // Some ambient light is added so that the comparison covers the ambient term as well as the
    // two lights.
    settings->SetAmbientSkyColor(ColorRGBAf(0.2f, 0.2f, 0.2f, 1.0f));
    AddFloorUnderTwoLights(ColorRGBAf(0.8f, 0.6f, 0.4f, 1.0f));
    RenderTexture& target = MakeDeferredTarget();
    for (int32_t path : {kRenderPathDeferredLighting, kRenderPathDeferredShading})
    {
        SCOPED_TRACE(testing::Message() << "path " << path);
        Camera& camera = MakeDeferredCamera(target, path);
        bool heldLastGBuffer = false;
        int gbufferTemporaries = 0;
        CullListener& listener = AddCullListener(camera.GetGameObject());
        listener.onPostRender = [&]() {
            // The callback runs for both renders, so the count starts again each time; otherwise
            // the HDR render would add to the plain one's. Slots 10 to 13 are looked up while the
            // loop still holds them, and slot 13 is noted separately because it is the one that
            // changes with HDR.
            gbufferTemporaries = 0;
            for (int i = 10; i < 14; ++i)
                gbufferTemporaries += GetLoopTemporary(camera.GetRenderLoop(), i) != nullptr ? 1 : 0;
            heldLastGBuffer = GetLoopTemporary(camera.GetRenderLoop(), 13) != nullptr;
        };
        // The plain render comes first and is both the reference picture and the reference count
        // of G-buffer temporaries. HDR is then turned on for the same camera, so nothing else
        // differs.
        const std::vector<ColorRGBA32> plain = Render(camera, target);
        EXPECT_FALSE(camera.GetUsingHDR());
        if (path == kRenderPathDeferredShading)
        {
            EXPECT_EQ(gbufferTemporaries, 4);
            EXPECT_TRUE(heldLastGBuffer);
        }
        camera.SetHDR(true);
        LogCapture log;
        const std::vector<ColorRGBA32> hdr = Render(camera, target);
        ASSERT_TRUE(camera.GetUsingHDR());
        EXPECT_TRUE(log.messages.empty()) << log.messages.front();
        if (path == kRenderPathDeferredShading)
        {
            EXPECT_EQ(gbufferTemporaries, 3);
            EXPECT_FALSE(heldLastGBuffer) << "the camera's target is the fourth";
        }
        for (const auto& [x, y] : {std::pair(8, 8), std::pair(40, 20), std::pair(32, 32), std::pair(55, 50)})
        {
            const ColorRGBA32 want = plain[size_t(y * kDeferredMesaSize + x)];
            const ColorRGBA32 got = hdr[size_t(y * kDeferredMesaSize + x)];
            // Makes sure the sampled pixels are lit, as two black pictures would agree just as
            // well.
            EXPECT_GT(int(want.r), 20) << "lit";
            EXPECT_LE(std::abs(int(got.r) - int(want.r)), 3) << x << "," << y << " red " << int(got.r) << " want " << int(want.r);
            EXPECT_LE(std::abs(int(got.g) - int(want.g)), 3) << x << "," << y << " green " << int(got.g) << " want " << int(want.g);
            EXPECT_LE(std::abs(int(got.b) - int(want.b)), 3) << x << "," << y << " blue " << int(got.b) << " want " << int(want.b);
        }
        EXPECT_EQ(GetTemporaryRenderTexturePool()->GetInUseCount(), 0u);
        camera.SetEnabled(false);
    }
}

// A camera that clears nothing clears its G-buffer (or normals) colours but keeps the depth and
// stencil its target holds. The first render leaves the floor's depth seen from nearer and a red
// floor; the second, from farther, finds its green floor behind that depth: the deferred lighting
// path keeps the red, and on the deferred shading path the kept stencil marks the pixels deferred
// over a G-buffer cleared to no light, which its copy decodes as full light.
TEST_F(DeferredShadingMesaTest, ACameraThatClearsNothingKeepsTheDepthAndStencilLeftInItsTarget)
{
    Quarn::Material& floor = AddFloorUnderTwoLights(ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f));
    const int32_t colorID = PropertyIDForName("_Color");
    RenderTexture& target = MakeDeferredTarget();
    // Entry 32 * 64 + 32 = 2080, the pixel straight below the camera.
    const size_t centre = size_t(32 * kDeferredMesaSize + 32);
    for (int32_t path : {kRenderPathDeferredLighting, kRenderPathDeferredShading})
    {
        SCOPED_TRACE(testing::Message() << "path " << path);
        Camera& camera = MakeDeferredCamera(target, path);
        Transform* transform = static_cast<Transform*>(camera.GetGameObject().FindComponentOfClass(ClassIDs::Transform));
        // From height 3 the floor's depth is that of 3 units. From height 4 the same floor is 4
        // units away and fails the depth test against what was kept.
        transform->SetPosition(Vector3f(0.0f, 3.0f, 0.0f));
        // The previous path left the floor green, so it is made red again before the first render.
        floor.SetColor(colorID, ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f));
        const ColorRGBA32 first = Render(camera, target)[centre];
        EXPECT_GT(int(first.r), 20);
        // A red floor reflects no green from any light and ambient is black, so exactly 0 is
        // expected. This is what makes any green in the second render stand out.
        EXPECT_EQ(int(first.g), 0);

        transform->SetPosition(Vector3f(0.0f, 4.0f, 0.0f));
        // Set only after the first render, which still clears the target and so removes what the
        // previous path left there.
        camera.SetClearFlags(kCameraClearNothing);
        floor.SetColor(colorID, ColorRGBAf(0.0f, 1.0f, 0.0f, 1.0f));
        const ColorRGBA32 second = Render(camera, target)[centre];
        if (path == kRenderPathDeferredLighting)
        {
            EXPECT_LE(std::abs(int(second.r) - int(first.r)), 3) << "the red floor stays";
            EXPECT_EQ(int(second.g), 0) << "the green floor lies behind the kept depth";
        }
        else
            EXPECT_EQ(second, ColorRGBA32(255, 255, 255, 255));
        EXPECT_EQ(GetTemporaryRenderTexturePool()->GetInUseCount(), 0u);
        camera.SetEnabled(false);
    }
}

// The loops keep their light material between cameras; once something destroys it (a scene's objects
// going), the next camera makes another instead of drawing with the freed one.
TEST_F(DeferredShadingMesaTest, ADestroyedLightMaterialIsMadeAgain)
{
    AddFloorUnderTwoLights(ColorRGBAf(0.8f, 0.6f, 0.4f, 1.0f));
    RenderTexture& target = MakeDeferredTarget();
    const size_t centre = size_t(32 * kDeferredMesaSize + 32);
    for (int32_t path : {kRenderPathDeferredLighting, kRenderPathDeferredShading})
    {
        SCOPED_TRACE(testing::Message() << "path " << path);
        Camera& camera = MakeDeferredCamera(target, path);
        const ColorRGBA32 before = Render(camera, target)[centre];
        // Taken after a render, because the loop makes its material while drawing. On the second
        // path the list can also hold the first loop's material.
        const std::vector<Quarn::Material*> lightMaterials = LightMaterials();
        // With nothing to destroy, the second render would prove nothing.
        ASSERT_FALSE(lightMaterials.empty());
        for (Object* material : lightMaterials)
            DestroyObjectNow(material);
        const ColorRGBA32 after = Render(camera, target)[centre];
        // Compared exactly, with no tolerance: nothing in the scene changed, so a remade material
        // has to give the same pixel.
        EXPECT_EQ(after, before);
        camera.SetEnabled(false);
    }
}

// Both loops sample a light's cookie at its sharpest level: the cookie entry of the light material's own
// sheet is biased by -8 when a light is drawn.
TEST_F(DeferredShadingMesaTest, TheLightMaterialsCookieEntryIsBiasedToItsSharpestLevel)
{
    AddFloorUnderTwoLights(ColorRGBAf(0.8f, 0.6f, 0.4f, 1.0f));
    RenderTexture& target = MakeDeferredTarget();
    const int32_t cookieID = PropertyIDForName("_LightTexture0");
    for (int32_t path : {kRenderPathDeferredLighting, kRenderPathDeferredShading})
    {
        SCOPED_TRACE(testing::Message() << "path " << path);
        Camera& camera = MakeDeferredCamera(target, path);
        Render(camera, target);
        // The first loop's material can still be alive during the second pass, so only materials
        // with the current path's shader are looked at.
        const Shader* lightShader = path == kRenderPathDeferredShading ? deferredShader : legacyShader;
        int checked = 0;
        for (Quarn::Material* material : LightMaterials())
        {
            if (material->GetShader() != lightShader)
                continue;
            const ShaderLang::PropertySheet::TextureEntry* cookie = material->GetPropertySheet().FindTextureEntry(cookieID);
            // Stops the test when the sheet has no such entry, since the next line reads through
            // the pointer.
            ASSERT_NE(cookie, nullptr);
            EXPECT_EQ(cookie->property->mipBias, -8.0f);
            ++checked;
        }
        // Counts the materials that reached the check. Zero would mean that nothing was tested,
        // and two that the loop had made a second material.
        EXPECT_EQ(checked, 1) << "one light material per loop";
        camera.SetEnabled(false);
    }
}
