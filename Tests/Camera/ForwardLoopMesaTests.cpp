// The forward loop drawing for real on Mesa's OpenGL ES: a lit quad gets its base pass under the main
// directional light and one additive pass for an important point light.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "CameraMesaTestSupport.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/CameraRendering.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/RenderScene.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Image/ImageView.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPropertyNames.h"
#include "Tests/Support/ObjectModelFixture.h"
#include "Tools/BuiltinResources/BuiltinResources.h"

namespace
{
// Both sizes are even, so the sample at half width and half height, column 64 of row 48, lies just
// beside the exact middle of the target.
constexpr int kForwardMesaWidth = 128;
constexpr int kForwardMesaHeight = 96;

// A 6 x 6 quad facing the camera, drawn in immediate mode with the pass's channels.
class ForwardMesaQuadRenderer : public CullTestRenderer
{
public:
    // The material is held as an instance id, not as a pointer, and GetMaterial answers with that
    // id whatever index it is asked for.
    ForwardMesaQuadRenderer(const Vector3f& center, int32_t material) : CullTestRenderer(center), m_Material(material) {}
    int32_t GetMaterial(int32_t) const override { return m_Material; }
    void Render(int32_t, const ChannelAssigns& channels) override
    {
        GfxDevice& device = GetGfxDevice();
        device.ImmediateBeginPrimitive(kPrimitiveQuads, &channels);
        // The corners run up the left side and down the right, clockwise with x to the right and y
        // up; reversing them would turn the face round. Only positions are sent, so the colour has
        // to come from the material and the lights.
        device.ImmediateAddVertex(-3.0f, -3.0f, 0.0f);
        device.ImmediateAddVertex(-3.0f, 3.0f, 0.0f);
        device.ImmediateAddVertex(3.0f, 3.0f, 0.0f);
        device.ImmediateAddVertex(3.0f, -3.0f, 0.0f);
        device.ImmediateEndAndDraw();
    }

private:
    int32_t m_Material;
};

class ForwardLoopMesaTest : public CameraMesaFixture
{
protected:
    void SetUp() override
    {
        if (!StartMesa(2))
            return;
    }
    // The order matters: the scene was given a bare pointer to the renderer, so it is emptied
    // before the renderer is freed, and the objects are destroyed while the device still runs.
    void TearDown() override
    {
        ClearRenderScene();
        m_Renderer.reset();
        DestroyAllLiveObjects();
        StopMesa();
    }

    // Render mode 1 marks the light as important, which earns a point light its own additive pass.
    // The range of 20 easily covers the one unit between the point light at z 4 and the quad at z
    // 5.
    Light& MakeLight(int32_t type, const Vector3f& position, const ColorRGBAf& color)
    {
        GameObject& object = MakeObject("Light");
        static_cast<Transform*>(object.FindComponentOfClass(ClassIDs::Transform))->SetPosition(position);
        auto* light = static_cast<Light*>(CreateAndAttachComponent(object, ClassIDs::Light, nullptr, nullptr));
        light->SetType(type);
        light->SetColor(color);
        light->SetIntensity(1.0f);
        light->SetRange(20.0f);
        light->SetRenderMode(1);
        return *light;
    }

    std::unique_ptr<ForwardMesaQuadRenderer> m_Renderer;
};
} // namespace

TEST_F(ForwardLoopMesaTest, TheLitQuadShowsTheBaseAndTheAdditiveLightSummed)
{
    auto* shader = static_cast<Shader*>(ProduceObject(ClassIDs::Shader, 0, kMemShader, kCreateObjectDefault));
    // The engine's forward test shader: colour times the pass's light colour, the additive pass adding
    // its light on top, attenuation and light direction left out so that the expected colour is a sum.
    ASSERT_TRUE(shader->SetScript(FindBuiltinShaderText("Demo-ForwardLit.shader"), false));
    Material* material = Material::NewForShader(shader, 0);
    const ColorRGBAf materialColor(0.8f, 0.6f, 1.0f, 1.0f);
    material->SetColor(PropertyIDForName("_Color"), materialColor);

    // The two colours have different proportions in each channel, so a lost pass or swapped
    // channels would show. Taken as written, red sums to 0.8 * 0.5 + 0.8 * 0.25 = 0.6, and no
    // channel reaches 1, where clamping could hide an error.
    const Light& directional = MakeLight(kLightDirectional, Vector3f(0.0f, 0.0f, 0.0f), ColorRGBAf(0.5f, 0.25f, 0.125f, 1.0f));
    const Light& point = MakeLight(kLightPoint, Vector3f(0.0f, 0.0f, 4.0f), ColorRGBAf(0.25f, 0.5f, 0.375f, 1.0f));

    m_Renderer = std::make_unique<ForwardMesaQuadRenderer>(Vector3f(0.0f, 0.0f, 5.0f), material->GetInstanceID());
    GetRenderScene()->AddNode(m_Renderer.get());

    RenderTexture& target = MakeRenderTexture(kForwardMesaWidth, kForwardMesaHeight);
    Camera& camera = MakeCamera();
    camera.SetRenderingPath(kRenderPathForward);
    camera.SetClearFlags(kCameraClearSolidColor);
    camera.SetBackgroundColor(ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f));
    camera.SetTargetTexture(&target);
    camera.StandaloneRender(kRenderFlagSetupTargets, nullptr, std::string());

    // ReadPixels takes its data from the active target, so the texture is made active for the read
    // and released afterwards.
    ASSERT_TRUE(RenderTexture::SetActive(&target));
    std::vector<ColorRGBA32> pixels(static_cast<size_t>(kForwardMesaWidth * kForwardMesaHeight));
    // Rows are packed without padding: 128 pixels of 4 bytes give a stride of 512, which matches
    // the vector's layout.
    ImageView image(kForwardMesaWidth, kForwardMesaHeight, kForwardMesaWidth * 4, kTexFormatRGBA32, pixels.data());
    ASSERT_TRUE(GetGfxDevice().ReadPixels(image, 0, 0, kForwardMesaWidth, kForwardMesaHeight, 0, 0));
    RenderTexture::SetActive(nullptr);

    const ColorRGBA32 centre = pixels[static_cast<size_t>(kForwardMesaHeight / 2 * kForwardMesaWidth + kForwardMesaWidth / 2)];
    const ColorRGBAf& d = directional.GetFinalColor();
    const ColorRGBAf& p = point.GetFinalColor();
    // The sum is made in floats from the lights' final colours, then clamped and rounded once. The
    // device rounds to 8 bits after the base pass and again after blending, hence the tolerance of
    // 2.
    auto expected = [](float material, float base, float add) {
        return static_cast<int>(std::lround(std::min(1.0f, material * base + material * add) * 255.0f));
    };
    EXPECT_NEAR(centre.r, expected(materialColor.r, d.r, p.r), 2);
    EXPECT_NEAR(centre.g, expected(materialColor.g, d.g, p.g), 2);
    EXPECT_NEAR(centre.b, expected(materialColor.b, d.b, p.b), 2);
    EXPECT_NEAR(pixels.front().r, 0, 2) << "the background stays where the quad is not";
}
