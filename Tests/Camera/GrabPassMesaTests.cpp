// Grab passes drawing for real on Mesa's OpenGL ES: what the camera drew before the grab comes back
// through "_GrabTexture".
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "CameraMesaTestSupport.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Camera/CameraRendering.h"
#include "Runtime/Camera/RenderScene.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TemporaryRenderTexturePool.h"
#include "Runtime/Image/ImageView.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPropertyNames.h"
#include "Tests/Support/ObjectModelFixture.h"
#include "Tools/BuiltinResources/BuiltinResources.h"

namespace
{
// The shaders below write this size out again as vec2(128.0, 96.0) when they turn gl_FragCoord
// into a texture coordinate, so a change here has to be made in both of them too. Otherwise the
// inverse samples the grab at the wrong place.
constexpr int kGrabMesaWidth = 128;
constexpr int kGrabMesaHeight = 96;

// Grabs the screen, then draws its inverse over it: a pixel that ends up as the inverse of what the
// camera drew there before proves the grab held the screen.
const char* const kGrabInvertShader = R"(Shader "Test/GrabInvert" {
SubShader {
    Tags { "Queue" = "Transparent" }
    GrabPass { }
    Pass {
        ZTest Always
        ZWrite Off
        Cull Off
        Program "vp" {
            SubProgram "gles " {
"!!GLES
#ifdef VERTEX
attribute highp vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
precision mediump float;
uniform lowp sampler2D _GrabTexture;
void main() { gl_FragColor = vec4(1.0 - texture2D(_GrabTexture, gl_FragCoord.xy / vec2(128.0, 96.0)).rgb, 1.0); }
#endif
"
            }
            SubProgram "gles3 " {
"!!GLES3
#version 300 es
#ifdef VERTEX
in highp vec4 in_POSITION0;
uniform highp mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; }
#endif
#ifdef FRAGMENT
precision mediump float;
uniform lowp sampler2D _GrabTexture;
layout(location = 0) out mediump vec4 fragColor;
void main() { fragColor = vec4(1.0 - texture(_GrabTexture, gl_FragCoord.xy / vec2(128.0, 96.0)).rgb, 1.0); }
#endif
"
            }
        }
    }
}
})";

// The render scene gets plain pointers to the boxes and the fixture owns them, so a box has to
// stay in m_Boxes for as long as the scene may draw it.
class GrabPassMesaTest : public CameraMesaFixture
{
protected:
    void SetUp() override { StartMesa(3, true); }
    void TearDown() override
    {
        // The order matters: the scene lets go of its box pointers before the boxes are freed, and
        // the Mesa context stops last, once the shaders, materials and textures made under it are
        // gone.
        ClearRenderScene();
        m_Boxes.clear();
        DestroyAllLiveObjects();
        StopMesa();
    }

    // Every call produces a new shader from the text and a new material for it. A text that does
    // not parse is reported but does not stop the test, as EXPECT_TRUE is not fatal. The caller
    // does not delete the result; TearDown destroys it with the other live objects.
    Material& MakeMaterial(const char* text)
    {
        auto* shader = static_cast<Shader*>(ProduceObject(ClassIDs::Shader, 0, kMemShader, kCreateObjectDefault));
        EXPECT_TRUE(shader->SetScript(text, false));
        return *Material::NewForShader(shader, 0);
    }

    // Each box has its own heap allocation, so the pointer given to the scene stays good when
    // m_Boxes grows. The box refers to its material by instance ID.
    void AddBox(const Vector3f& centre, const Vector3f& halfSize, const Material& material)
    {
        m_Boxes.push_back(std::make_unique<CameraMesaBox>(centre, halfSize, material.GetInstanceID(), false));
        GetRenderScene()->AddNode(m_Boxes.back().get());
    }

    std::vector<std::unique_ptr<CameraMesaBox>> m_Boxes;
};

std::string GrabMesaDescribe(ColorRGBA32 c)
{
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
}

// Allows a difference of 2 on each channel, for rounding on the way through the target and the
// grab: 253 passes for 255, 252 does not. Alpha is not compared.
bool GrabMesaNear(ColorRGBA32 actual, int r, int g, int b)
{
    return std::abs(actual.r - r) <= 2 && std::abs(actual.g - g) <= 2 && std::abs(actual.b - b) <= 2;
}
} // namespace

// A red background with a green box over the left half, then a grab material over everything that
// draws the inverse of the grab: the left half ends magenta, the right half cyan. The grab texture goes
// back to the pool when the render ends.
TEST_F(GrabPassMesaTest, AGrabPassSeesWhatTheCameraDrewBeforeIt)
{
    // Pure green (0,255,0) inverts to (255,0,255) and the red background (255,0,0) to (0,255,255).
    // Each channel flips from one end to the other, so a pixel that was not redrawn, or that
    // sampled an empty grab, cannot match.
    Material& green = MakeMaterial(FindBuiltinShaderText("Unlit-Color.shader"));
    green.SetColor(PropertyIDForName("_Color"), ColorRGBAf(0.0f, 1.0f, 0.0f, 1.0f));
    Material& invert = MakeMaterial(kGrabInvertShader);
    // The camera looks down +z with an orthographic height of 2: x from -1.33 to 1.33 fills the width.
    AddBox(Vector3f(-1.0f, 0.0f, 5.0f), Vector3f(1.0f, 2.0f, 0.5f), green);
    // This box reaches from -2 to 2 on both axes and so fills the view. It sits at the same depth
    // as the green box, which is why its shader uses ZTest Always, and its Transparent queue
    // places it after the green one, so the grab already holds both colours.
    AddBox(Vector3f(0.0f, 0.0f, 5.0f), Vector3f(2.0f, 2.0f, 0.5f), invert);

    RenderTexture& target = MakeRenderTexture(kGrabMesaWidth, kGrabMesaHeight);
    Camera& camera = MakeCamera();
    camera.SetRenderingPath(kRenderPathForward);
    camera.SetOrthographic(true);
    camera.SetOrthographicSize(1.0f);
    camera.SetClearFlags(kCameraClearSolidColor);
    camera.SetBackgroundColor(ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f));
    camera.SetTargetTexture(&target);
    camera.StandaloneRender(kRenderFlagSetupTargets, nullptr, std::string());

    // The pool counts the grab as free again, yet the global sheet still points at it. The checks
    // that follow rely on that: the texture is released for reuse but not destroyed, so its name
    // and size can still be read.
    EXPECT_EQ(GetTemporaryRenderTexturePool()->GetInUseCount(), 0u) << "the grab texture is back in the pool";
    const ShaderLang::PropertySheet::TextureEntry* bound =
        GetGlobalShaderState().globalSheet.FindTextureEntry(PropertyIDForName("_GrabTexture"));
    // These have to be ASSERTs, since the lines after them dereference the pointers.
    ASSERT_TRUE(bound != nullptr && bound->property != nullptr && bound->property->texture != nullptr) << "the grab bound no texture";
    const auto* grabbed = dynamic_cast<const RenderTexture*>(bound->property->texture);
    ASSERT_NE(grabbed, nullptr);
    EXPECT_EQ(grabbed->GetName(), std::string("GrabPass Temp"));
    EXPECT_EQ(grabbed->GetWidth(), kGrabMesaWidth);
    EXPECT_EQ(grabbed->GetHeight(), kGrabMesaHeight);

    std::vector<ColorRGBA32> pixels(static_cast<size_t>(kGrabMesaWidth * kGrabMesaHeight));
    ImageView image(kGrabMesaWidth, kGrabMesaHeight, kGrabMesaWidth * 4, kTexFormatRGBA32, pixels.data());
    // ReadPixels takes its pixels from the active target, so the camera's target is made active
    // first. It is deactivated afterwards so that TearDown does not destroy a texture that is
    // still active.
    ASSERT_TRUE(RenderTexture::SetActive(&target));
    ASSERT_TRUE(GetGfxDevice().ReadPixels(image, 0, 0, kGrabMesaWidth, kGrabMesaHeight, 0, 0));
    RenderTexture::SetActive(nullptr);

    // The green box ends at x 0, which is pixel column 64. The samples keep at least 14 columns
    // away from it, so the exact edge does not matter.
    const struct
    {
        int x, y;
        int r, g, b;
        const char* where;
    } cases[] = {
        {10, 10, 255, 0, 255, "bottom left, green before the grab"},
        {50, 80, 255, 0, 255, "top left, green before the grab"},
        {80, 10, 0, 255, 255, "bottom right, background before the grab"},
        {120, 90, 0, 255, 255, "top right, background before the grab"},
    };
    for (const auto& c : cases)
    {
        // Rows are stored from the bottom up, 128 pixels each: the sample at (50, 80) is element
        // 80 * 128 + 50 = 10290.
        const ColorRGBA32 pixel = pixels[static_cast<size_t>(c.y * kGrabMesaWidth + c.x)];
        EXPECT_TRUE(GrabMesaNear(pixel, c.r, c.g, c.b)) << c.where << ": " << GrabMesaDescribe(pixel);
    }
}
