// A destructible drawn for real on Mesa's OpenGL ES with the kit's material from the resources: the
// hole a stamp cuts shows the background through the picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/Skarvik/K2KTexts.h"
#include "SkarvikTestSupport.h"
#include "Tests/Support/GLTestSkip.h"
#include "Tests/Support/MesaContext.h"
#include "Tools/SceneWriter/SceneWriter.h"

namespace skarviktest
{
namespace
{
// The back buffer is 96 by 96 pixels, and the test gives the harness a screen of half that at
// scale 2, so 48 × 2 meets the buffer again. Keep both values even, or the screen and the pixels
// read back stop matching.
constexpr int kSkarvikMesaWidth = 96;
constexpr int kSkarvikMesaHeight = 96;
// The device maker is handed over as a plain function without arguments, so the back buffer has to
// live outside it. The test reads its pixels and destroys its two surfaces at the end.
MesaBackBuffer g_SkarvikMesaBackBuffer;

GfxDevice* SkarvikMesaMakeDevice()
{
    return MakeMesaDeviceWithBackBuffer(kSkarvikMesaWidth, kSkarvikMesaHeight, g_SkarvikMesaBackBuffer);
}

// Reads the whole file through its stream buffer. A file that cannot be opened gives an empty
// string, not an error, so the caller has to check for that.
std::string SkarvikShaderText()
{
    std::ifstream file(QUARN_SKARVIK_SHADER_PATH);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Each colour channel may differ by up to 3, which absorbs rounding on the way through floats and
// rendering: a red of 217 passes for 220, 216 does not. Alpha is not compared.
bool SkarvikMesaClose(ColorRGBA32 a, ColorRGBA32 b)
{
    return std::abs(a.r - b.r) <= 3 && std::abs(a.g - b.g) <= 3 && std::abs(a.b - b.b) <= 3;
}

std::string SkarvikMesaDescribe(ColorRGBA32 c)
{
    char text[40];
    std::snprintf(text, sizeof(text), "(%d,%d,%d)", c.r, c.g, c.b);
    return text;
}

TEST(SkarvikMesa, AStampedHoleIsDrawnAsAHoleThroughThePicture)
{
    // Declared before the harness, so it is destroyed after it and the context outlasts the
    // harness even when an ASSERT leaves the test early.
    MesaContextScope mesa;
    if (!mesa.Open())
    {
        QUARN_END_TEST_WITHOUT_GLES(mesa.LastError());
    }
    const ColorRGBA32 background(10, 20, 30, 255);
    SceneHarness harness;
    harness.SetScreen(kSkarvikMesaWidth / 2, kSkarvikMesaHeight / 2, 2.0f);
    harness.SetGraphicsDeviceMaker(&SkarvikMesaMakeDevice);
    const std::string shaderText = SkarvikShaderText();
    ASSERT_FALSE(shaderText.empty()) << QUARN_SKARVIK_SHADER_PATH;
    // An ASSERT inside this lambda returns from the lambda alone; the outer one judges what Start
    // reports.
    ASSERT_TRUE(harness.Start([&](DataFolderWriter& data) {
        auto* shader = dynamic_cast<Shader*>(ProduceObject(ClassIDs::Shader, 0, kMemShader, kCreateObjectDefault));
        ASSERT_NE(shader, nullptr);
        shader->SetScript(shaderText);
        shader->SetName("K2K/Destructible");
        data.AddSharedAsset(0, shader);
        Material* material = Material::NewForShader(shader, 0);
        ASSERT_NE(material, nullptr);
        material->SetName("K2K Destructible");
        ASSERT_TRUE(data.AddResource(Skarvik::K2KTexts::kDefaultMaterialPath, material));

        SceneWriter& scene = data.AddScene("Assets/Drawn.scene");
        GameObject& cameraObject = scene.AddGameObject("Camera");
        SceneWriter::TransformOf(cameraObject).SetLocalPosition(Vector3f(0.0f, 0.0f, -10.0f));
        auto* camera = dynamic_cast<Camera*>(scene.AddComponent(cameraObject, "Camera"));
        ASSERT_NE(camera, nullptr) << scene.GetError();
        camera->SetOrthographic(true);
        camera->SetOrthographicSize(5.0f);
        camera->SetClearFlags(kCameraClearSolidColor);
        camera->SetBackgroundColor(ColorRGBAf(background.r / 255.0f, background.g / 255.0f, background.b / 255.0f, 1.0f));
    })) << harness.GetError();
    Camera* camera = dynamic_cast<Camera*>(SceneHarness::FindGameObject("Camera")->FindComponentOfClass(ClassIDs::Camera));
    ASSERT_NE(camera, nullptr);

    // A red picture 6 units square; the stamp cuts a 2-unit hole into its middle.
    const ColorRGBA32 red(220, 30, 40, 255);
    scripting::Ref<Skarvik::K2KDestructible> wall =
        MakeDestructible("Wall", MakeTexture(24, 24, [](int32_t, int32_t) { return static_cast<uint8_t>(255); },
                                             QuarnEngine::Color(red.r / 255.0f, red.g / 255.0f, red.b / 255.0f, 1.0f)));
    // 24 pixels at one unit each times 0.25 give the 6 units, centred on the origin: x and y run
    // from -3 to 3.
    wall->get_transform()->set_localScale(QuarnEngine::Vector3(0.25f, 0.25f, 1.0f));
    Skarvik::K2KDestructible::StampAll(QuarnEngine::Vector2(0.0f, 0.0f), QuarnEngine::Vector2(2.0f, 2.0f), 0.0f, MakeSolidTexture(1, 1), 1.0f,
                                       -1);
    harness.StepFrames(2);

    GfxDevice* device = GetGfxDevicePtr();
    ASSERT_NE(device, nullptr);
    const std::vector<ColorRGBA32> pixels = ReadMesaBackBuffer(g_SkarvikMesaBackBuffer, kSkarvikMesaWidth, kSkarvikMesaHeight);
    ASSERT_FALSE(pixels.empty()) << "the back buffer could not be read";
    // Finds the pixel drawn at a world point: the camera gives screen coordinates, floor picks the
    // pixel, and rows are 96 pixels apart. Clamping makes a point off the screen read an edge
    // pixel instead of running out of the vector.
    auto at = [&](const Vector3f& world) {
        bool ok = false;
        const Vector3f screen = camera->WorldToScreenPoint(world, &ok);
        const int x = std::clamp(int(std::floor(screen.x)), 0, kSkarvikMesaWidth - 1);
        const int y = std::clamp(int(std::floor(screen.y)), 0, kSkarvikMesaHeight - 1);
        return pixels[size_t(y) * kSkarvikMesaWidth + size_t(x)];
    };
    EXPECT_TRUE(SkarvikMesaClose(at(Vector3f(2.0f, 2.0f, 0.0f)), red)) << "the picture: " << SkarvikMesaDescribe(at(Vector3f(2.0f, 2.0f, 0.0f)));
    EXPECT_TRUE(SkarvikMesaClose(at(Vector3f(-2.2f, 0.0f, 0.0f)), red));
    EXPECT_TRUE(SkarvikMesaClose(at(Vector3f(0.0f, 0.0f, 0.0f)), background)) << "the hole: " << SkarvikMesaDescribe(at(Vector3f(0.0f, 0.0f, 0.0f)));
    // The hole spans -1 to 1 on both axes, so this point shows that it is open away from its
    // centre too, while the 4 below lies beyond the picture's edge at 3.
    EXPECT_TRUE(SkarvikMesaClose(at(Vector3f(0.5f, -0.5f, 0.0f)), background));
    EXPECT_TRUE(SkarvikMesaClose(at(Vector3f(4.0f, 0.0f, 0.0f)), background)) << "beside the picture";

    // The surfaces are destroyed through the device, so this comes before the harness stops, and
    // only after the device has been told to restore its targets. The pointers are cleared because
    // the global outlives the test.
    device->RestoreBackBufferTargets();
    device->DestroyTargetSurface(g_SkarvikMesaBackBuffer.color);
    device->DestroyTargetSurface(g_SkarvikMesaBackBuffer.depth);
    g_SkarvikMesaBackBuffer.color = g_SkarvikMesaBackBuffer.depth = nullptr;
    harness.Stop();
}
} // namespace
} // namespace skarviktest
