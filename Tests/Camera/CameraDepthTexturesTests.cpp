// Which depth textures a camera renders before its scene, the soft-particles keyword, and that the
// textures go back to the pool.
#include <gtest/gtest.h>

#include <string>

#include "CameraTestSupport.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Camera/CameraDepthTextures.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/Settings/QualitySettings.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TemporaryRenderTexturePool.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"

namespace
{
// Gives the depth-texture code the global state it reads: device capabilities, keywords, the
// texture pool, quality settings and a shader registry. A test then varies the rendering path, the
// mode bits or a single capability and looks at which textures the camera holds after
// UpdateDepthTextures.
class CameraDepthTextures : public CameraTest
{
protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        InitializeShaderLangGlobals();
        // Global keywords outlive a test, so one left on earlier would make SoftParticlesOn answer
        // for the wrong camera.
        GetGlobalShaderState().globalKeywords.Reset();
        // A reference to the process's own record. The values are written before every test
        // because some tests switch single entries off.
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.hasRenderTextures = true;
        caps.supportsRenderTextureFormat[kRTFormatDepth] = true;
        caps.supportsRenderTextureFormat[kRTFormatARGB32] = true;
        caps.hasDeferredLighting = true;
        caps.maxRenderTextureSize = 4096;
        // A pool that is already there is used and left alone; m_OwnPool makes TearDown destroy
        // just the one made here.
        if (GetTemporaryRenderTexturePool() == nullptr)
        {
            CreateTemporaryRenderTexturePool();
            m_OwnPool = true;
        }
        // The object is reached through its manager slot, and the pointer is kept so that a test
        // can edit the current quality level in place.
        quality = static_cast<QualitySettings*>(ProduceObject(ClassIDs::QualitySettings, 0, kMemBaseObject, kCreateObjectDefault));
        quality->ResetToDefaults();
        SetGlobalManager(kQualitySettingsSlot, quality);
        mapper = static_cast<ScriptMapper*>(ProduceObject(ClassIDs::ScriptMapper, 0, kMemDefault, kCreateObjectDefault));
        SetGlobalManager(kScriptMapperSlot, mapper);
        // A depth-normals shader for the cameras that ask for that texture.
        auto* shader = static_cast<Shader*>(ProduceObject(ClassIDs::Shader, 0, kMemShader, kCreateObjectDefault));
        shader->SetScript(R"(Shader "Hidden/Camera-DepthNormalTexture" { SubShader { Tags { "RenderType"="Opaque" } Pass { } } })");
        // SetScript has to come first, because the name the shader is registered under stands in
        // the script text.
        mapper->AddShader(PPtr<Shader>(shader->GetInstanceID()), shader->GetName());
    }
    void TearDown() override
    {
        // Empties the slot before the base TearDown, so that the global table keeps no pointer to
        // this test's mapper.
        SetGlobalManager(kScriptMapperSlot, nullptr);
        if (m_OwnPool)
            DestroyTemporaryRenderTexturePool();
        RenderTexture::SetActive(nullptr);
        CameraTest::TearDown();
    }

    // In modes, bit 1 asks for the depth texture and bit 2 for the depth-normals texture, so 3
    // asks for both. The camera is also made the current one, since the textures take their size
    // from that.
    Camera& MakeCurrentCamera(int32_t path, int32_t modes, bool orthographic = false)
    {
        Camera& camera = MakeCamera();
        camera.SetRenderingPath(path);
        camera.SetDepthTextureMode(modes);
        camera.SetOrthographic(orthographic);
        Registry().SetCurrentCamera(&camera);
        return camera;
    }
    bool SoftParticlesOn() const { return GetGlobalShaderState().globalKeywords.IsSet(GetKeywordIndex("SOFTPARTICLES_ON")); }

    QualitySettings* quality = nullptr;
    ScriptMapper* mapper = nullptr;
    // No test culls into this. The tests look at which textures exist and at their format and
    // size, not at what is drawn into them.
    CullResults cull;

private:
    bool m_OwnPool = false;
};

TEST_F(CameraDepthTextures, TheModeAndThePathDecideWhichTexturesAreRendered)
{
    ASSERT_NE(GetDepthNormalsShader(), nullptr);
    // The path, the modes and nativeDepth are set up for a case; depth and depthNormals say which
    // textures must exist afterwards.
    struct Case
    {
        int32_t path;
        int32_t modes;
        bool nativeDepth;
        bool depth;
        bool depthNormals;
    };
    const Case cases[] = {
        {kRenderPathForward, 0, true, false, false},
        {kRenderPathForward, 1, true, true, false},
        {kRenderPathForward, 2, true, false, true},
        {kRenderPathForward, 3, true, true, true},
        // The deferred loop gives the depth and draws no depth-normals texture ...
        {kRenderPathDeferredLighting, 3, true, false, false},
        // ... except that a device without depth textures gets one drawn.
        {kRenderPathDeferredLighting, 2, false, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "path " << c.path << " modes " << c.modes << " native " << c.nativeDepth);
        GetGraphicsCaps().nativeDepthTextures = c.nativeDepth;
        Camera& camera = MakeCurrentCamera(c.path, c.modes);
        // Guards the deferred rows: if the camera fell back to another path, their expectations
        // would be checked against the wrong one.
        ASSERT_EQ(camera.GetRenderingPath(), c.path);
        camera.UpdateDepthTextures(cull);
        EXPECT_EQ(camera.GetDepthTexture() != nullptr, c.depth);
        EXPECT_EQ(camera.GetDepthNormalsTexture() != nullptr, c.depthNormals);
        if (RenderTexture* depth = camera.GetDepthTexture())
        {
            EXPECT_STREQ(depth->GetName(), "Camera DepthTexture");
            EXPECT_EQ(depth->GetColorFormat(), kRTFormatDepth);
            // The camera fills its viewport, so the texture has the full 800 x 600 pixels.
            EXPECT_EQ(depth->GetWidth(), 800);
            EXPECT_EQ(depth->GetHeight(), 600);
        }
        if (RenderTexture* depthNormals = camera.GetDepthNormalsTexture())
        {
            EXPECT_STREQ(depthNormals->GetName(), "Camera DepthNormalsTexture");
        }
        // Released in every round, so that the in-use count of 0 covers this case alone and the
        // next camera starts with nothing taken from the pool.
        camera.ReleaseDepthTextures();
        EXPECT_EQ(camera.GetDepthTexture(), nullptr);
        EXPECT_EQ(GetTemporaryRenderTexturePool()->GetInUseCount(), 0u);
    }
}

TEST_F(CameraDepthTextures, SoftParticlesNeedAPerspectiveCameraWithDepth)
{
    // Softness is a setting of each quality level, so the level at the current index is the one to
    // change.
    quality->GetLevelsForEditing()[static_cast<size_t>(quality->GetCurrentIndex())].softParticles = true;
    struct Case
    {
        int32_t modes;
        bool orthographic;
        bool keyword;
    };
    // The first case meets both conditions; the second fails on the projection alone and the third
    // on the missing depth texture alone.
    for (const Case& c : {Case{1, false, true}, Case{1, true, false}, Case{0, false, false}})
    {
        SCOPED_TRACE(testing::Message() << "modes " << c.modes << " orthographic " << c.orthographic);
        // Switched on beforehand, so the cases that expect it off show that UpdateDepthTextures
        // clears it and does not merely leave it unset.
        GetGlobalShaderState().globalKeywords.Set(GetKeywordIndex("SOFTPARTICLES_ON"));
        Camera& camera = MakeCurrentCamera(kRenderPathForward, c.modes, c.orthographic);
        camera.UpdateDepthTextures(cull);
        EXPECT_EQ(SoftParticlesOn(), c.keyword);
        camera.ReleaseDepthTextures();
    }

    // Without soft particles in the quality level nothing turns it on.
    quality->GetLevelsForEditing()[static_cast<size_t>(quality->GetCurrentIndex())].softParticles = false;
    Camera& camera = MakeCurrentCamera(kRenderPathForward, 1);
    camera.UpdateDepthTextures(cull);
    EXPECT_FALSE(SoftParticlesOn());
    // The quality setting governs the keyword alone; the camera still gets the depth texture its
    // mode asks for.
    EXPECT_NE(camera.GetDepthTexture(), nullptr);
    camera.ReleaseDepthTextures();
}

// Screen-space shadow depth is drawn for a replacement shader only when it has passes lit in real time.
TEST_F(CameraDepthTextures, RealtimeLitPassesAreTheVertexForwardAndPrepassOnes)
{
    struct Case
    {
        const char* lightMode;
        bool lit;
    };
    const Case cases[] = {{"Always", false},       {"ShadowCaster", false}, {"Vertex", true},       {"VertexLM", false},
                          {"ForwardBase", true},   {"ForwardAdd", true},    {"PrepassBase", true},  {"PrepassFinal", true}};
    for (const Case& c : cases)
    {
        auto* shader = static_cast<Shader*>(ProduceObject(ClassIDs::Shader, 0, kMemShader, kCreateObjectDefault));
        // The tagged pass sits in the second SubShader, so a search that stopped at the first
        // would miss it. The untagged pass in the first must not count as lit, or the rows
        // expecting false would fail.
        shader->SetScript(std::string("Shader \"Test/Lit\" { SubShader { Pass { } } SubShader { Pass { Tags { \"LightMode\"=\"") + c.lightMode +
                          "\" } } } }");
        EXPECT_EQ(shader->HasRealtimeLitPasses(), c.lit) << c.lightMode;
    }
}

// The textures are asked of the pool at the size of the camera being rendered, the current one.
TEST_F(CameraDepthTextures, TheTexturesTakeTheCurrentCamerasPixelSize)
{
    GetGraphicsCaps().nativeDepthTextures = true;
    Camera& camera = MakeCurrentCamera(kRenderPathForward, 3);
    Camera& current = MakeCamera(1.0f, "Current");
    // Half of 800 and a quarter of 600 give the 400 x 150 checked below. Sized by its own full
    // viewport, the camera would get 800 x 600.
    current.SetNormalizedViewportRect(Rectf(0.0f, 0.0f, 0.5f, 0.25f));
    // Takes over from the camera that MakeCurrentCamera made current; the textures are still
    // requested by that first camera.
    Registry().SetCurrentCamera(&current);
    camera.UpdateDepthTextures(cull);
    for (RenderTexture* texture : {camera.GetDepthTexture(), camera.GetDepthNormalsTexture()})
    {
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->GetWidth(), 400);
        EXPECT_EQ(texture->GetHeight(), 150);
    }
    camera.ReleaseDepthTextures();

    // Without a camera being rendered the pool has no size to give: nothing is drawn.
    Registry().SetCurrentCamera(nullptr);
    // The earlier textures were released above, so a null pointer now means that this call made
    // none.
    camera.UpdateDepthTextures(cull);
    EXPECT_EQ(camera.GetDepthTexture(), nullptr);
    EXPECT_EQ(camera.GetDepthNormalsTexture(), nullptr);
}

TEST_F(CameraDepthTextures, NoDepthFormatOrNoRenderTexturesRenderNothing)
{
    Camera& camera = MakeCurrentCamera(kRenderPathForward, 3);
    // Without the depth format the depth-normals texture is not made either, although the mode
    // asks for both.
    GetGraphicsCaps().supportsRenderTextureFormat[kRTFormatDepth] = false;
    camera.UpdateDepthTextures(cull);
    EXPECT_EQ(camera.GetDepthTexture(), nullptr);
    EXPECT_EQ(camera.GetDepthNormalsTexture(), nullptr);

    // Restored first, so that the second refusal comes from the missing render textures alone.
    GetGraphicsCaps().supportsRenderTextureFormat[kRTFormatDepth] = true;
    GetGraphicsCaps().hasRenderTextures = false;
    camera.UpdateDepthTextures(cull);
    EXPECT_EQ(camera.GetDepthTexture(), nullptr);
    EXPECT_EQ(camera.GetDepthNormalsTexture(), nullptr);
}
} // namespace
