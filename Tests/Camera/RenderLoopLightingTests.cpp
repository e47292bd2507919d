/*
 * Checks the lighting state that is prepared for draws: cached shadow maps, lightmap keywords and
 * textures, lightmap decode vectors, soft-vegetation passes and the subshader picked from a
 * replacement shader. The tests call the runtime functions directly and read the outcome from the
 * global keyword mask, the shader layer's built-in textures and the device's built-in values. That
 * state outlives a single call, so the fixture resets the keywords around each test and the
 * lightmap cases put a marker in the texture slots first. A slot still holding the marker was not
 * written, which differs from a slot bound to an empty texture.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CameraTestSupport.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Lighting/LightmapSettings.h"
#include "Runtime/Camera/Lighting/LightmapSetup.h"
#include "Runtime/Camera/Lighting/PassSelection.h"
#include "Runtime/Camera/Lighting/ShadowMapCache.h"
#include "Runtime/Camera/Settings/QualitySettings.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TemporaryRenderTexturePool.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mesh/DynamicVBO.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Parser/ShaderLangTree.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderTexture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// A texture ID that no test binds: a built-in slot still holding it was left alone.
constexpr TextureID kRenderLoopLightingUntouched(77777);

// The order matters: BoundLightmapTextures returns its IDs in this order, and the expected lists
// in the lightmap test are written to match it position by position.
const char* const kRenderLoopLightingTextures[] = {"quarn_Lightmap", "quarn_LightmapInd", "quarn_DynamicLightmap",
                                                   "quarn_DynamicDirectionality", "quarn_DynamicNormal"};

// Adds shader-language start-up, clean keywords and lightmap slot helpers to the camera fixture.
// The helpers read and write both the shader layer and the device record, because the same binding
// is held in both places.
class RenderLoopLightingTest : public CameraTest
{
protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        InitializeShaderLangGlobals();
        InstallDynamicVBOHooks();
        // The keyword mask is global, so a keyword left on by an earlier test would show up in the
        // exact lists that Keywords() is compared with.
        GetGlobalShaderState().globalKeywords.Reset();
    }
    void TearDown() override
    {
        // Global state is put back before the base teardown, so the next fixture starts without
        // these keywords and with an empty lightmap settings slot.
        GetGlobalShaderState().globalKeywords.Reset();
        SetGlobalManager(kLightmapSettingsSlot, nullptr);
        CameraTest::TearDown();
    }

    static int TextureSlot(const char* name)
    {
        int slot = -1;
        // EXPECT rather than ASSERT, because a fatal gtest assertion can only be used in a
        // function that returns void. An unknown name therefore reports a failure and the function
        // still returns.
        EXPECT_TRUE(FindBuiltinTextureParam(name, &slot)) << name;
        return slot;
    }
    // The five lightmap textures as the shader layer holds them, after checking the device agrees.
    std::vector<TextureID> BoundLightmapTextures() const
    {
        std::vector<TextureID> bound;
        for (const char* name : kRenderLoopLightingTextures)
        {
            const int slot = TextureSlot(name);
            const ShaderLang::TextureProperty& property = ShaderLang::GetBuiltinTextureProperty(slot);
            const BuiltinTextureRecord& record = device->GetBuiltinParamValues().textures[slot];
            // The device record keeps the ID as a signed 32-bit number, so it is widened before it
            // is compared with the shader layer's ID.
            EXPECT_EQ(static_cast<uint64_t>(record.textureID), property.textureID.m_ID) << name;
            // Marked slots were given dimension 0 and are left out of this check. A slot bound to
            // the empty ID is still checked: binding no texture must also set dimension 2.
            if (property.textureID != kRenderLoopLightingUntouched)
            {
                EXPECT_EQ(property.currentDimension, 2) << name;
                EXPECT_EQ(record.dimension, 2) << name;
            }
            bound.push_back(property.textureID);
        }
        return bound;
    }
    // Writes the marker to both holders of the binding. If just one were marked, the agreement
    // check in BoundLightmapTextures would fail for slots the tested code rightly leaves alone.
    void MarkLightmapTexturesUntouched()
    {
        for (const char* name : kRenderLoopLightingTextures)
        {
            const int slot = TextureSlot(name);
            ShaderLang::GetBuiltinTextureProperty(slot).AssignTexture(kRenderLoopLightingUntouched, 0, nullptr, nullptr);
            BuiltinTextureRecord& record = device->GetBuiltinParamValues().textures[slot];
            record.textureID = static_cast<int32_t>(kRenderLoopLightingUntouched.m_ID);
            record.dimension = 0;
        }
    }
    static std::vector<std::string> Keywords()
    {
        std::vector<std::string> names;
        // The names come back in the order KeywordMaskToNames gives them, and the tests compare
        // whole vectors, so an extra keyword fails a case just as a missing one does.
        KeywordMaskToNames(GetGlobalShaderState().globalKeywords, names);
        return names;
    }
    static Shader* MakeShader(const std::string& body)
    {
        auto* shader = static_cast<Shader*>(ProduceObject(ClassIDs::Shader, 0, kMemShader, kCreateObjectDefault));
        // The body holds just the subshaders; the name and outer braces are added here. A body
        // that does not parse into a runtime shader is reported together with its text.
        shader->SetScript("Shader \"Test/Lighting\" { " + body + " }");
        EXPECT_NE(shader->GetRuntimeShader(), nullptr) << body;
        return shader;
    }
};
} // namespace

// Follows three pool textures through the cache: one inserted, one refused and one stored under a
// null light. The pool's counters then show who owns which map after Clear.
TEST_F(RenderLoopLightingTest, ShadowMapCacheKeepsTheFirstMapOfALightAndGivesMapsBackWhenCleared)
{
    EXPECT_TRUE(MakeCamera().GetShadowMapCache().IsEmpty()) << "every camera has its cache";

    CreateTemporaryRenderTexturePool();
    TemporaryRenderTexturePool& pool = *GetTemporaryRenderTexturePool();
    auto* lightA = static_cast<Light*>(ProduceObject(ClassIDs::Light, 0, kMemBaseObject, kCreateObjectDefault));
    auto* lightB = static_cast<Light*>(ProduceObject(ClassIDs::Light, 0, kMemBaseObject, kCreateObjectDefault));
    ShadowMapCache* cache = ShadowMapCache::Create();
    {
        // The capture lives in its own block so that it covers just this Clear call and not the
        // output of the steps after it.
        LogCapture log;
        cache->Clear();
        EXPECT_TRUE(log.printed.empty()) << "clearing an empty cache does nothing";
    }

    CachedShadowMap first;
    first.shadowMap = pool.GetTemporary(64, 64, 2, 0, 0, 0, 1);
    first.cascadeCount = 4;
    // Index 4 is the far end of the fourth cascade: four cascades have five split boundaries. This
    // value and the matrix element below are there to prove that Insert keeps the whole record and
    // not just the texture.
    first.splitDistances[4] = 40.0f;
    first.worldToShadow[2].Get(0, 3) = 5.0f;
    CachedShadowMap second;
    second.shadowMap = pool.GetTemporary(32, 32, 2, 0, 0, 0, 1);
    CachedShadowMap unnamed;
    unnamed.shadowMap = pool.GetTemporary(16, 16, 2, 0, 0, 0, 1);
    ASSERT_NE(first.shadowMap, nullptr);
    ASSERT_NE(second.shadowMap, nullptr);
    ASSERT_NE(unnamed.shadowMap, nullptr);

    EXPECT_TRUE(cache->Insert(first, lightA));
    // A refused insert does not take over the texture. The caller still owns second.shadowMap,
    // which is why it is released by hand further down.
    EXPECT_FALSE(cache->Insert(second, lightA)) << "a light already cached keeps its first map";
    // Null is an ordinary key here: the map is stored and Find(nullptr) returns it.
    EXPECT_TRUE(cache->Insert(unnamed, nullptr));
    const CachedShadowMap* found = cache->Find(lightA);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->shadowMap, first.shadowMap);
    EXPECT_EQ(found->cascadeCount, 4);
    EXPECT_EQ(found->splitDistances[4], 40.0f);
    EXPECT_EQ(found->worldToShadow[2].Get(0, 3), 5.0f);
    EXPECT_EQ(cache->Find(lightB), nullptr);
    ASSERT_NE(cache->Find(nullptr), nullptr);
    EXPECT_EQ(cache->Find(nullptr)->shadowMap, unnamed.shadowMap);
    EXPECT_EQ(cache->GetCount(), 2u);

    // All three maps count as in use, the refused one included. Clear returns the two cached ones,
    // so the count drops from 3 to 1 and two become free.
    ASSERT_EQ(pool.GetInUseCount(), 3u);
    {
        LogCapture log;
        cache->Clear();
        EXPECT_TRUE(log.printed.empty()) << "every cached map came from the pool";
    }
    EXPECT_TRUE(cache->IsEmpty());
    EXPECT_EQ(cache->Find(lightA), nullptr);
    EXPECT_EQ(pool.GetInUseCount(), 1u) << "the map that was not cached stays with its caller";
    EXPECT_EQ(pool.GetFreeCount(), 2u);
    // Handed back before the pool is destroyed, since the cache never held this map.
    pool.ReleaseTemporary(second.shadowMap);

    ShadowMapCache::Destroy(cache);
    DestroyTemporaryRenderTexturePool();
}

// Runs pairs of baked and real-time indices against a two-entry table and checks which keywords
// are on and which of the five textures were bound. The mode decides how many maps a real-time
// lightmap binds: 0 binds the colour map, 1 adds directionality and 2 adds the normal map.
TEST_F(RenderLoopLightingTest, LightmapKeywordsAndTexturesFollowTheObjectsIndicesAndTheLightmapMode)
{
    auto makeTexture = [] {
        return static_cast<Texture2D*>(ProduceObject(ClassIDs::Texture2D, 0, kMemTexture, kCreateObjectDefault));
    };
    std::vector<LightmapData> lightmaps(2);
    std::vector<TextureID> baked, indirect;
    for (LightmapData& lightmap : lightmaps)
    {
        Texture2D* main = makeTexture();
        Texture2D* ind = makeTexture();
        lightmap.m_Lightmap.SetInstanceID(main->GetInstanceID());
        lightmap.m_IndirectLightmap.SetInstanceID(ind->GetInstanceID());
        // The texture IDs are recorded while the objects are at hand, because the settings refer
        // to the textures by instance ID whereas the slots are compared by texture ID.
        baked.push_back(main->GetTextureID());
        indirect.push_back(ind->GetTextureID());
        ASSERT_TRUE(baked.back().IsValid());
    }
    auto& settings = *static_cast<LightmapSettings*>(ProduceObject(ClassIDs::LightmapSettings, 0, kMemBaseObject, kCreateObjectDefault));
    settings.ResetToDefaults();
    settings.AppendLightmaps(lightmaps.data(), 2);
    // Plain numbers serve as IDs, since the test just compares them. The last digit gives the
    // column and the middle digit the table index, so 912 is the directionality map of entry 1.
    const DynamicLightmapTextures dynamic[] = {{TextureID(901), TextureID(902), TextureID(903)},
                                               {TextureID(911), TextureID(912), TextureID(913)}};
    settings.SetDynamicLightmapTextures(dynamic, 2);

    // The default ID is what an index past the table binds. It has to differ from the marker, or
    // "bound to nothing" and "not touched" would look the same.
    const TextureID none;
    const TextureID untouched = kRenderLoopLightingUntouched;
    struct Case
    {
        uint16_t baked, realtime;
        int32_t mode;
        std::vector<std::string> keywords;
        std::vector<TextureID> textures; // lightmap, indirect, dynamic, directionality, normal
    };
    // In the first row mode 2 still gives DIRLIGHTMAP_OFF, because neither index names a lightmap.
    // Row {0, 0, 0} binds baked[0], indirect[0] and 901, and leaves directionality and normal
    // alone as mode 0 needs neither.
    const Case cases[] = {
        {0xFFFE, 0xFFFF, 2, {"DIRLIGHTMAP_OFF", "DYNAMICLIGHTMAP_OFF", "LIGHTMAP_OFF"}, {untouched, untouched, untouched, untouched, untouched}},
        // 0xFFFE is no baked lightmap, but as a real-time index (-2) it is one, past the table.
        {0xFFFE, 0xFFFE, 1, {"DIRLIGHTMAP_COMBINED", "DYNAMICLIGHTMAP_ON", "LIGHTMAP_OFF"}, {untouched, untouched, none, none, untouched}},
        {1, 0xFFFF, 1, {"DIRLIGHTMAP_COMBINED", "DYNAMICLIGHTMAP_OFF", "LIGHTMAP_ON"}, {baked[1], indirect[1], untouched, untouched, untouched}},
        {0, 0, 0, {"DIRLIGHTMAP_OFF", "DYNAMICLIGHTMAP_ON", "LIGHTMAP_ON"}, {baked[0], indirect[0], TextureID(901), untouched, untouched}},
        {0xFFFF, 0, 1, {"DIRLIGHTMAP_COMBINED", "DYNAMICLIGHTMAP_ON", "LIGHTMAP_OFF"}, {untouched, untouched, TextureID(901), TextureID(902), untouched}},
        {0xFFFF, 1, 2, {"DIRLIGHTMAP_SEPARATE", "DYNAMICLIGHTMAP_ON", "LIGHTMAP_OFF"}, {untouched, untouched, TextureID(911), TextureID(912), TextureID(913)}},
        // Indices past the tables bind the empty default set.
        {2, 7, 2, {"DIRLIGHTMAP_SEPARATE", "DYNAMICLIGHTMAP_ON", "LIGHTMAP_ON"}, {none, none, none, none, none}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "baked " << c.baked << ", real-time " << c.realtime << ", mode " << c.mode);
        settings.SetLightmapsMode(c.mode);
        // Every lightmap keyword set beforehand: those that do not apply are cleared.
        ShaderKeywordMask& keywords = GetGlobalShaderState().globalKeywords;
        for (const char* name : {"LIGHTMAP_OFF", "LIGHTMAP_ON", "DIRLIGHTMAP_OFF", "DIRLIGHTMAP_COMBINED", "DIRLIGHTMAP_SEPARATE",
                                 "DYNAMICLIGHTMAP_OFF", "DYNAMICLIGHTMAP_ON"})
            keywords.Set(GetKeywordIndex(name));
        // Marked again for each case, otherwise the bindings of the previous row would pass for
        // the work of this one.
        MarkLightmapTexturesUntouched();

        SetupLightmaps(&settings, PackLightmapIndices(c.baked, c.realtime));

        EXPECT_EQ(Keywords(), c.keywords);
        EXPECT_EQ(BoundLightmapTextures(), c.textures);
    }

    // Without a scene there are no tables and no directional mode.
    GetGlobalShaderState().globalKeywords.Reset();
    MarkLightmapTexturesUntouched();
    // Baked index 3 and real-time index 0 both miss the absent tables, so their three slots get
    // the empty ID. Both lightmap keywords stay on, as they follow the indices and not the
    // textures found.
    SetupLightmaps(nullptr, PackLightmapIndices(3, 0));
    EXPECT_EQ(Keywords(), (std::vector<std::string>{"DIRLIGHTMAP_OFF", "DYNAMICLIGHTMAP_ON", "LIGHTMAP_ON"}));
    EXPECT_EQ(BoundLightmapTextures(), (std::vector<TextureID>{none, none, none, untouched, untouched}));
}

TEST_F(RenderLoopLightingTest, DecodeValuesGoToTheLightmapVectors)
{
    auto& settings = *static_cast<LightmapSettings*>(ProduceObject(ClassIDs::LightmapSettings, 0, kMemBaseObject, kCreateObjectDefault));
    settings.ResetToDefaults();
    int baked = -1, dynamic = -1;
    ASSERT_TRUE(FindBuiltinVectorParam("quarn_Lightmap_HDR", &baked));
    ASSERT_TRUE(FindBuiltinVectorParam("quarn_DynamicLightmap_HDR", &dynamic));
    BuiltinParamValues& values = device->GetBuiltinParamValues();
    // Both vectors start at -1, a value neither expectation contains, so the comparison below
    // fails if the call leaves a vector unwritten.
    values.SetVector(baked, Vector4f(-1.0f, -1.0f, -1.0f, -1.0f));
    values.SetVector(dynamic, Vector4f(-1.0f, -1.0f, -1.0f, -1.0f));

    SetLightmapDecodeValues(settings);

    // No lightmaps: the decode values of usage 0; the real-time maps decode with gamma 2.2 in gamma space.
    EXPECT_EQ(values.GetVector(baked), ComputeHDRDecodeValues(0, 0, 1.0f));
    // The second component is the inverse gamma: 1 / 2.2 = 0.45454547.
    const Vector4f expectedDynamic(5.0f, 0.45454547f, 0.0f, 0.0f);
    EXPECT_EQ(values.GetVector(dynamic), expectedDynamic);
}

// Pass 0 has no requirement and pass 1 asks for soft vegetation. Pass 1 is allowed only while the
// current quality level has the option on, and with no quality settings it counts as off.
TEST_F(RenderLoopLightingTest, PassesNeedingSoftVegetationWaitForTheQualityLevel)
{
    Shader* shader = MakeShader("SubShader { Pass { } Pass { Tags { \"RequireOptions\"=\"SoftVegetation\" } } }");
    Material* material = Material::NewForShader(shader, 0);
    ASSERT_NE(material, nullptr);
    EXPECT_FALSE(GetSoftVegetation()) << "no quality settings";
    EXPECT_TRUE(IsPassAllowedBySoftVegetation(0, *material));
    EXPECT_FALSE(IsPassAllowedBySoftVegetation(1, *material));
    EXPECT_TRUE(IsPassAllowedBySoftVegetation(2, *material)) << "a pass the shader does not have";

    auto* quality = static_cast<QualitySettings*>(ProduceObject(ClassIDs::QualitySettings, 0, kMemBaseObject, kCreateObjectDefault));
    quality->ResetToDefaults();
    SetGlobalManager(kQualitySettingsSlot, quality);
    quality->SetCurrentIndexRaw(1);
    // Levels 1 and 2 get opposite values, so switching the current index alone must flip the
    // answer.
    quality->GetLevelsForEditing()[1].softVegetation = true;
    quality->GetLevelsForEditing()[2].softVegetation = false;
    EXPECT_TRUE(GetSoftVegetation());
    EXPECT_TRUE(IsPassAllowedBySoftVegetation(1, *material));
    quality->SetCurrentIndexRaw(2);
    EXPECT_FALSE(GetSoftVegetation());
    EXPECT_FALSE(IsPassAllowedBySoftVegetation(1, *material));
}

// Checks how a replacement shader's subshader is picked for an object: by comparing tag values,
// with -1 meaning that nothing was found.
TEST_F(RenderLoopLightingTest, ReplacementSubShaderMatchesTheObjectsTagValue)
{
    Shader* object = MakeShader("SubShader { Tags { \"RenderType\"=\"Opaque\" } Pass { } }");
    Shader* untagged = MakeShader("SubShader { Pass { } }");
    // Subshaders 1 and 2 both carry "Opaque", so the expected index 1 proves that the first match
    // wins.
    Shader* replacement = MakeShader("SubShader { Tags { \"RenderType\"=\"Transparent\" } Pass { } } "
                                     "SubShader { Tags { \"RenderType\"=\"Opaque\" } Pass { } } "
                                     "SubShader { Tags { \"RenderType\"=\"Opaque\" } Pass { } }");
    ASSERT_EQ(replacement->GetRuntimeShader()->subShaders.size(), 3u);
    // Tag names and tag values go through the same name table, so "RenderType" and "Transparent"
    // are both turned into IDs by this function.
    const int32_t renderType = ShaderTagNameToID("RenderType");
    const int32_t transparent = ShaderTagNameToID("Transparent");
    const int32_t otherTag = ShaderTagNameToID("ReplacementTestTag");

    struct Case
    {
        // A value of -1 takes the tag's value from the object's shader, while a tag of -1 means
        // that no tag is used for the match.
        const Shader* objectShader;
        const Shader* replacementShader;
        int32_t tag, value, expected;
        const char* what;
    };
    // For the third row the object's RenderType is "Opaque"; subshader 0 says "Transparent" and is
    // passed over, so 1 is returned. In the fourth row the caller's "Transparent" takes the place
    // of the object's value, which gives 0.
    const Case cases[] = {
        {object, nullptr, renderType, -1, object->GetActiveSubShaderIndex(), "no replacement: the object's own subshader"},
        {object, replacement, -1, -1, 0, "a replacement without a tag draws with its first subshader"},
        {object, replacement, renderType, -1, 1, "the first subshader with the object's value"},
        {object, replacement, renderType, transparent, 0, "a value given by the caller"},
        {untagged, replacement, renderType, -1, -1, "an object without the tag is skipped"},
        {object, replacement, otherTag, -1, -1, "a tag the object shader does not set"},
        {object, untagged, renderType, -1, -1, "no replacement subshader has the value"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetReplacementSubShaderIndex(*c.objectShader, c.replacementShader, c.tag, c.value), c.expected) << c.what;
}
