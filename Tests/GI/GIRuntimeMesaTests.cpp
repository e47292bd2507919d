// The GI runtime's drawing on Mesa's OpenGL ES: the skybox environment capture, the albedo rendering
// of a system and the debug view's overlay after a camera rendered.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/CreateGameObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Lighting/EnlightenSceneMapping.h"
#include "Runtime/Camera/Lighting/LightmapSettings.h"
#include "Runtime/Camera/Settings/RenderSettings.h"
#include "Runtime/GI/GIAtlasTextures.h"
#include "Runtime/GI/GIDebugView.h"
#include "Runtime/GI/GIEnvironmentCapture.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/SharedTextureData.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/ImageBuffer.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/ShaderPropertyNames.h"
#include "Runtime/Shaders/ShaderTexture.h"
#include "Tests/GI/GIDataTestSupport.h"
#include "Tests/GI/GIRuntimeSupport.h"
#include "Tests/Support/GLTestSkip.h"
#include "Tests/Support/MesaContext.h"

namespace
{
// Runs the GI runtime on a real GLES device and checks the pixels it produces. The fixture opens a
// Mesa context, lets the shared GI fixture start the player with a 64x64 device, and destroys the
// back-buffer surfaces before the player stops. The tests build materials and a quad in code, then
// check captured environment faces, a system's albedo buffer and the debug overlay. The back
// buffer is a global shared by the device maker, the teardown and the pixel read, so it holds one
// device's surfaces at a time.
MesaBackBuffer g_GIRuntimeMesaBackBuffer;
// The maker takes no arguments, so the surfaces it creates can only reach the fixture through the
// global above.
GfxDevice* GIRuntimeMesaDevice() { return MakeMesaDeviceWithBackBuffer(64, 64, g_GIRuntimeMesaBackBuffer); }

// Adds a Mesa device to the GI fixture by overriding DeviceMaker, which the base SetUp queries
// before it starts the player.
class GIRuntimeMesa : public GIRuntimeTest
{
protected:
    SceneHarness::GraphicsDeviceMaker DeviceMaker() const override { return &GIRuntimeMesaDevice; }
    void SetUp() override
    {
        // The context has to be open before the base SetUp, because starting the player creates
        // the device on it. Where it can't be opened, the test ends here and no player is started.
        if (!mesa.Open())
        {
            QUARN_END_TEST_WITHOUT_GLES(mesa.LastError());
        }
        GIRuntimeTest::SetUp();
    }
    void TearDown() override
    {
        // GoogleTest calls TearDown even when SetUp ended early, so there may be no device or no
        // surfaces yet.
        if (GfxDevice* device = GetGfxDevicePtr(); device != nullptr && g_GIRuntimeMesaBackBuffer.color != nullptr)
        {
            // The device goes back to its own targets first, so that it doesn't keep pointing at
            // surfaces destroyed on the next lines. All this must come before the base TearDown,
            // which stops the player.
            device->RestoreBackBufferTargets();
            device->DestroyTargetSurface(g_GIRuntimeMesaBackBuffer.color);
            device->DestroyTargetSurface(g_GIRuntimeMesaBackBuffer.depth);
        }
        // Cleared even without a device, so a later test whose SetUp stops early can't destroy
        // stale surfaces.
        g_GIRuntimeMesaBackBuffer.color = g_GIRuntimeMesaBackBuffer.depth = nullptr;
        GIRuntimeTest::TearDown();
    }

    // Gives null when there is no script mapper or it doesn't know the shader, so callers assert
    // on the result before using it.
    static Quarn::Material* MaterialFor(const char* shaderName)
    {
        Shader* shader = GetScriptMapper() != nullptr ? GetScriptMapper()->LookupShaderByName(shaderName) : nullptr;
        return shader != nullptr ? Quarn::Material::NewForShader(shader, 0) : nullptr;
    }
    static Texture2D* FlatTexture(const ColorRGBA32& colour)
    {
        Texture2D* texture = CreateGIOutputTexture(2, 2, kTexFormatRGBA32, 0, "GIFace");
        uint8_t* pixels = texture->GetTextureData()->GetPixels();
        // Four texels of four bytes: the copies land at offsets 0, 4, 8 and 12 and fill the 2x2
        // texture with one colour.
        for (int i = 0; i < 4; ++i)
            std::memcpy(pixels + i * 4, &colour, 4);
        texture->UploadPixels();
        return texture;
    }
    // A quad of the system at the origin: its real-time lightmap coordinates cover 0..1.
    static MeshRenderer* QuadRenderer(Quarn::Material* material)
    {
        GameObject* object = CreateGameObject("GIQuad", "Transform", nullptr);
        Mesh* mesh = CreateMeshObject();
        const Vector3f positions[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
        mesh->SetVertices(positions, 4);
        const float uv[8] = {0, 0, 1, 0, 1, 1, 0, 1};
        mesh->SetUV(0, uv, 2, 4);
        // Channel 2 gets the same coordinates as channel 0; it holds the real-time lightmap
        // coordinates mentioned above.
        mesh->SetUV(2, uv, 2, 4);
        // Two triangles sharing the diagonal from vertex 0 to vertex 2 cover the unit square.
        const uint32_t triangles[6] = {0, 1, 2, 0, 2, 3};
        mesh->SetIndices32(triangles, 6, 0, kPrimitiveTriangles);
        auto* renderer = static_cast<MeshRenderer*>(CreateAndAttachComponent(*object, ClassIDs::MeshRenderer, nullptr, nullptr));
        renderer->SetMesh(mesh->GetInstanceID());
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(0, material->GetInstanceID());
        return renderer;
    }

    // A member and not a local of SetUp, so the context still exists while TearDown destroys the
    // surfaces and stops the player.
    MesaContextScope mesa;
};

// Turns an 8-bit gamma channel into the linear value a capture is compared with: 0 gives 0 and 255
// gives 1.
float MesaChannel(uint8_t byte) { return GammaToLinearSpace(byte / 255.0f); }
} // namespace

TEST_F(GIRuntimeMesa, SixSidedSkyboxesDrawEachFaceWithItsPass)
{
    Quarn::Material* sky = MaterialFor("Skybox/6 Sided");
    ASSERT_NE(sky, nullptr);
    const char* const properties[6] = {"_FrontTex", "_BackTex", "_LeftTex", "_RightTex", "_UpTex", "_DownTex"};
    // Six distinct colours, indexed by pass like the property names, so a face drawn with the
    // wrong pass shows up. Channels are only 0 or 255, which the gamma conversion leaves at 0 and
    // 1.
    const ColorRGBA32 colours[6] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255},
                                    {255, 255, 0, 255}, {0, 255, 255, 255}, {255, 0, 255, 255}};
    for (int pass = 0; pass < 6; ++pass)
        sky->SetTexture(PropertyIDForName(properties[pass]), FlatTexture(colours[pass]));
    sky->SetColor(PropertyIDForName("_Tint"), ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f));
    RenderSettings& settings = *GetRenderSettings();
    settings.SetAmbientMode(0);
    settings.SetAmbientIntensity(1.0f);
    settings.SetSkyboxMaterial(sky);

    // Six faces of 8x8 texels with four floats each. The -1 fill is outside the expected range, so
    // a texel the capture never wrote fails the checks.
    std::vector<float> buffer(8 * 8 * 6 * 4, -1.0f);
    ASSERT_TRUE(CaptureEnvironment(8, buffer.data()));
    for (int face = 0; face < 6; ++face)
    {
        const ColorRGBA32& expected = colours[kGIEnvironmentFacePass[face]];
        // Faces follow one another, 64 texels each. Texel (4, 4) of face 1 is texel 64 + 36 = 100,
        // so its floats start at 400.
        const float* centre = &buffer[(static_cast<size_t>(face) * 64 + 4 * 8 + 4) * 4];
        EXPECT_NEAR(centre[0], MesaChannel(expected.r), 0.02f) << "face " << face;
        EXPECT_NEAR(centre[1], MesaChannel(expected.g), 0.02f) << "face " << face;
        EXPECT_NEAR(centre[2], MesaChannel(expected.b), 0.02f) << "face " << face;
        EXPECT_FLOAT_EQ(centre[3], 1.0f);
    }
    // The loop takes its expected colours from this table, so two entries are also pinned by
    // value: face 0 uses pass 2 (_LeftTex, blue) and face 4 uses pass 0 (_FrontTex, red).
    EXPECT_EQ(kGIEnvironmentFacePass[0], 2);
    EXPECT_EQ(kGIEnvironmentFacePass[4], 0);

    // A single-pass sky is drawn whole for every face.
    Quarn::Material* flat = MaterialFor("Unlit/Color");
    ASSERT_NE(flat, nullptr);
    flat->SetColor(PropertyIDForName("_Color"), ColorRGBAf(0.0f, 1.0f, 0.0f, 1.0f));
    settings.SetSkyboxMaterial(flat);
    ASSERT_TRUE(CaptureEnvironment(8, buffer.data()));
    for (int face = 0; face < 6; ++face)
    {
        const float* corner = &buffer[static_cast<size_t>(face) * 64 * 4];
        EXPECT_NEAR(corner[0], 0.0f, 0.01f) << face;
        EXPECT_NEAR(corner[1], 1.0f, 0.01f) << face;
    }
    // The intensity scales the read-back texels after its own conversion.
    settings.SetAmbientIntensity(0.5f);
    ASSERT_TRUE(CaptureEnvironment(8, buffer.data()));
    // Float 1 is the green of the first texel. The sky's green is 1, so what remains is the
    // converted intensity, about 0.21 and not 0.5.
    EXPECT_NEAR(buffer[1], GammaToLinearSpace(0.5f), 0.01f);
}

TEST_F(GIRuntimeMesa, SystemAlbedoIsRenderedThroughTheMetaPass)
{
    Quarn::Material* standard = MaterialFor("Standard");
    ASSERT_NE(standard, nullptr);
    standard->SetColor(PropertyIDForName("_Color"), ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f));
    MeshRenderer* renderer = QuadRenderer(standard);
    GIWriter::GIWriterScene scene = MakeTwoSystemAtlasScene(64);
    // The renderer is listed for both quads of the first system; the second system has none.
    const std::string level = InstallLevel(scene, {{renderer->GetInstanceID(), renderer->GetInstanceID()}, {}});
    // The one renderer covers its system's whole albedo.
    EnlightenSceneMapping& mapping = Settings().GetEnlightenSceneMapping();
    // InstallLevel has already indexed the mapping, so after these edits the index is built again,
    // before the level load uses it. Scale 1 and offset 0 leave the quad's 0..1 coordinates
    // unchanged.
    mapping.m_Systems[0].rendererSize = 1;
    mapping.m_Renderers[0].dynamicLightmapSTInSystem = Vector4f(1.0f, 1.0f, 0.0f, 0.0f);
    BuildRendererIndex(mapping);
    EnlightenRuntimeManager& manager = Manager();
    manager.OnLevelLoaded(level);
    RadiosityData* record = manager.GetRadiosityData().FindSystemData(scene.systems[0].radiositySystemHash);
    ASSERT_NE(record, nullptr);
    int32_t width = 0, height = 0;
    ASSERT_TRUE(record->GetAlbedoSize(width, height));
    // Read before any Update: the load alone must have filled the buffer and queued its upload.
    const uint8_t* albedo = record->PeekAlbedoBuffer();
    ASSERT_NE(albedo, nullptr);
    EXPECT_GT(albedo[0], 200) << "red";
    EXPECT_LT(albedo[1], 30);
    EXPECT_FALSE(manager.GetPendingUploads().empty());
    // One Update drains the queue and moves the albedo version to 1.
    manager.Update();
    EXPECT_EQ(manager.GetAlbedoVersion(), 1u);
    EXPECT_TRUE(manager.GetPendingUploads().empty());
}

TEST_F(GIRuntimeMesa, DebugOverlayIsDrawnAfterTheCameraRendered)
{
    Quarn::Material* standard = MaterialFor("Standard");
    ASSERT_NE(standard, nullptr);
    MeshRenderer* renderer = QuadRenderer(standard);
    GIWriter::GIWriterScene scene = MakeTwoSystemAtlasScene(64);
    Manager().OnLevelLoaded(InstallLevel(scene, {{renderer->GetInstanceID()}, {}}));
    GameObject* cameraObject = CreateGameObject("GICamera", "Transform", "Camera", nullptr);
    auto* camera = static_cast<Camera*>(cameraObject->FindComponentExactClass(ClassIDs::Camera));
    camera->SetBackgroundColor(ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f));
    harness.StepFrames(2);

    GIDebugView& view = *GetGIDebugView();
    view.m_Renderer = renderer->GetInstanceID();
    // The view selects its system by the input hash, not by the radiosity hash used to look up a
    // system's record. All 16 bytes are copied.
    std::memcpy(&view.m_System, scene.systems[0].inputSystemHash.bytes, 16);
    harness.StepFrame();
    EXPECT_NE(view.m_Texture, nullptr) << "the irradiance was extracted";

    const std::vector<ColorRGBA32> pixels = ReadMesaBackBuffer(g_GIRuntimeMesaBackBuffer, 64, 64);
    // An empty result means the read failed; indexing it below would be out of bounds.
    ASSERT_FALSE(pixels.empty()) << "the back buffer could not be read";
    // The white border runs one pixel outside the texture, 4 pixels from the top left; bottom row first.
    const ColorRGBA32 border = pixels[static_cast<size_t>(63 - 4) * 64 + 4];
    EXPECT_EQ(border.r, 255);
    EXPECT_EQ(border.g, 255);
    EXPECT_EQ(border.b, 255);
    // Pixel (2, 2) from the top left, index 61 * 64 + 2 = 3906, lies outside the border and keeps
    // the camera's black background.
    const ColorRGBA32 outside = pixels[static_cast<size_t>(63 - 2) * 64 + 2];
    EXPECT_EQ(outside.r, 0) << "outside the overlay the camera's clear";
    // The view outlives this test, so its selection is cleared and its texture released while the
    // device still exists.
    view.m_Renderer = 0;
    view.ReleaseTexture();
}
