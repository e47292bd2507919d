// The meta pass drawn for real: the player on Mesa's OpenGL ES, renderers whose real-time lightmap
// coordinates cover part of the image, read back through the engine's temporary render textures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/CreateGameObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/GI/MetaPass.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPropertyNames.h"
#include "Tests/Harness/SceneHarness.h"
#include "Tests/Support/GLTestSkip.h"
#include "Tests/Support/MesaContext.h"
#include "Tools/SceneWriter/SceneWriter.h"

namespace
{
// The image is 8 x 8 texels, so the left half is columns 0 to 3 and the right half columns 4 to 7.
constexpr int kMetaMesaSize = 8;
// Global because the device maker is handed over as a plain function pointer and cannot carry
// fixture state. MetaMesaMakeDevice fills it and TearDown releases it.
MesaBackBuffer g_MetaMesaBackBuffer;

GfxDevice* MetaMesaMakeDevice() { return MakeMesaDeviceWithBackBuffer(32, 32, g_MetaMesaBackBuffer); }

// Starts a player with a real OpenGL ES device for each test. The order in SetUp matters: the
// context is opened first, the screen and the device maker are set before Start, and the shader
// can be looked up only once the player has started.
class GIMetaPassMesa : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!mesa.Open())
        {
            QUARN_END_TEST_WITHOUT_GLES(mesa.LastError());
        }
        harness.SetScreen(16, 16, 2.0f);
        harness.SetGraphicsDeviceMaker(&MetaMesaMakeDevice);
        ASSERT_TRUE(harness.Start([](DataFolderWriter& data) { data.AddScene("Assets/Main.scene"); })) << harness.GetError();
        ASSERT_NE(GetScriptMapper(), nullptr);
        standard = GetScriptMapper()->LookupShaderByName("Standard");
        ASSERT_NE(standard, nullptr);
    }
    void TearDown() override
    {
        // GoogleTest runs TearDown even when SetUp ended early, so both calls must cope with a
        // back buffer that was never made and a harness that was never started. The back buffer is
        // released first, while the harness is still running.
        ReleaseMesaBackBuffer(g_MetaMesaBackBuffer);
        harness.Stop();
    }

    // A unit quad whose real-time lightmap coordinates span 0..1; the record squeezes it into the left
    // half of the image.
    MeshRenderer* MakeQuadRenderer(Material* material)
    {
        Mesh* mesh = CreateMeshObject();
        const Vector3f positions[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
        mesh->SetVertices(positions, 4);
        const float uv[8] = {0, 0, 1, 0, 1, 1, 0, 1};
        mesh->SetUV(0, uv, 2, 4);
        // Channels 0 and 2 hold the same coordinates, so the quad covers the same area whichever
        // of the two a pass reads.
        mesh->SetUV(2, uv, 2, 4);
        const uint32_t triangles[6] = {0, 1, 2, 0, 2, 3};
        EXPECT_TRUE(mesh->SetIndices32(triangles, 6, 0, kPrimitiveTriangles));
        GameObject* object = CreateGameObject("GIQuad", "Transform", nullptr);
        auto* renderer = static_cast<MeshRenderer*>(CreateAndAttachComponent(*object, ClassIDs::MeshRenderer, nullptr, nullptr));
        renderer->SetMesh(mesh->GetInstanceID());
        renderer->SetMaterialCount(1);
        // A null material is stored as instance ID 0.
        renderer->SetMaterial(0, material != nullptr ? material->GetInstanceID() : 0);
        return renderer;
    }
    MetaRendererRecord LeftHalf(const MeshRenderer* renderer)
    {
        MetaRendererRecord record;
        record.instanceID = renderer->GetInstanceID();
        // Scale 0.5 and offset 0 map u from 0..1 to 0..0.5, which is columns 0 to 3 of 8; v keeps
        // the full height.
        record.lightmapScaleOffset = Vector4f(0.5f, 1.0f, 0.0f, 0.0f);
        return record;
    }
    // Texels of the left and right halves that are not the expected colour (within 2 per channel).
    int WrongTexels(const std::vector<uint8_t>& image, const uint8_t left[4], const uint8_t right[4])
    {
        int wrong = 0;
        for (int y = 0; y < kMetaMesaSize; ++y)
            for (int x = 0; x < kMetaMesaSize; ++x)
            {
                const uint8_t* texel = &image[static_cast<size_t>(y * kMetaMesaSize + x) * 4];
                const uint8_t* expected = x < kMetaMesaSize / 2 ? left : right;
                for (int c = 0; c < 4; ++c)
                    if (std::abs(texel[c] - expected[c]) > 2)
                    {
                        ++wrong;
                        break;
                    }
            }
        return wrong;
    }

    // Members are destroyed in reverse order, so the context declared here outlives the harness
    // below it.
    MesaContextScope mesa;
    SceneHarness harness;
    Shader* standard = nullptr;
};
} // namespace

TEST_F(GIMetaPassMesa, AlbedoOfTheMaterialAndOfTheDefaultForOneWithoutAMetaPass)
{
    Material* red = Material::NewForShader(standard, 0);
    red->SetColor(PropertyIDForName("_Color"), ColorRGBAf(0.5f, 0.25f, 0.0f, 1.0f));
    // The result is a pass index; a material without a meta pass gives -1, as checked further
    // down.
    EXPECT_EQ(FindMetaPass(red), 1);
    const std::vector<MetaRendererRecord> records = {LeftHalf(MakeQuadRenderer(red))};
    // The 0x5A fill proves the clearing too: a right half that was left alone would show 0x5A
    // instead of 0.
    std::vector<uint8_t> albedo(kMetaMesaSize * kMetaMesaSize * 4, 0x5A);
    ASSERT_TRUE(RenderAlbedo(kMetaMesaSize, kMetaMesaSize, records.data(), records.size(), albedo.data(), 0, 0, kMetaPassAlbedo, false, nullptr));
    // 0.5 x 255 = 127.5 and 0.25 x 255 = 63.75, rounded to 128 and 64.
    const uint8_t redTexel[4] = {128, 64, 0, 255};
    const uint8_t clear[4] = {0, 0, 0, 0};
    EXPECT_EQ(WrongTexels(albedo, redTexel, clear), 0);

    // A sprite material has no meta pass: the default material's (white, capped at 0.97) draws instead.
    Shader* sprite = GetScriptMapper()->LookupShaderByName("Sprites/Default");
    ASSERT_NE(sprite, nullptr);
    Material* noMeta = Material::NewForShader(sprite, 0);
    EXPECT_EQ(FindMetaPass(noMeta), -1);
    const std::vector<MetaRendererRecord> fallback = {LeftHalf(MakeQuadRenderer(noMeta))};
    ASSERT_TRUE(RenderAlbedo(kMetaMesaSize, kMetaMesaSize, fallback.data(), fallback.size(), albedo.data(), 0, 0, kMetaPassAlbedo, false, nullptr));
    // 0.97 x 255 = 247.35, rounded to 247.
    const uint8_t whiteTexel[4] = {247, 247, 247, 255};
    EXPECT_EQ(WrongTexels(albedo, whiteTexel, clear), 0);

    // Downsampled once with one dilation: half the size, the left half still the colour.
    std::vector<uint8_t> small(kMetaMesaSize * kMetaMesaSize, 0);
    ASSERT_TRUE(RenderAlbedo(kMetaMesaSize, kMetaMesaSize, records.data(), records.size(), small.data(), 1, 1, kMetaPassAlbedo, true, nullptr));
    // The first output texel averages a block that lies wholly in the left half, so no clear texel
    // is mixed in and the exact value can be expected.
    EXPECT_EQ(small[0], 128);
    EXPECT_EQ(small[3], 255);
}

TEST_F(GIMetaPassMesa, EmissionDrawsOnlyTheMaterialsItsFlagsInclude)
{
    Material* glowing = Material::NewForShader(standard, 0);
    glowing->SetColor(PropertyIDForName("_EmissionColor"), ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f));
    glowing->SetLightmapFlags(2); // baked emissive
    // Checks the precondition first, so that an empty image below can only be blamed on the flag
    // filter. The material's flag 2 means baked emissive, while the pass's flag 2 means real-time
    // emissive.
    ASSERT_TRUE(IsBakedEmissiveMaterial(glowing->GetLightmapFlags()));
    ASSERT_FALSE(IsRealtimeEmissiveMaterial(glowing->GetLightmapFlags()));
    const std::vector<MetaRendererRecord> records = {LeftHalf(MakeQuadRenderer(glowing))};
    std::vector<uint8_t> emission(kMetaMesaSize * kMetaMesaSize * 4, 0x5A);
    const uint8_t clear[4] = {0, 0, 0, 0};
    ASSERT_TRUE(RenderEmission(kMetaMesaSize, kMetaMesaSize, records.data(), records.size(), emission.data(), 0, 0,
                               kMetaPassRealtimeEmissive, false, nullptr));
    EXPECT_EQ(WrongTexels(emission, clear, clear), 0) << "flags 2 skip a baked-emissive material";
    ASSERT_TRUE(RenderEmission(kMetaMesaSize, kMetaMesaSize, records.data(), records.size(), emission.data(), 0, 0,
                               kMetaPassRealtimeEmissive | kMetaPassBakedEmissive, false, nullptr));
    // Red 1 as RGBM with multiplier 97: alpha the smallest step above 1/97, red what it takes back to 1.
    const uint8_t rgbm[4] = {224, 0, 0, 3};
    // 255 / 97 is 2.63, so alpha goes up to 3. Red is then 1 / (97 x 3 / 255) = 0.876, about 223.5
    // of 255, which lies within the tolerance of 2.
    EXPECT_EQ(WrongTexels(emission, rgbm, clear), 0) << "flags 6 draw it";
}
