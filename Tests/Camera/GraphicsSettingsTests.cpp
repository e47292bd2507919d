/*
 * Checks the graphics settings object from four sides: the material made for a built-in shader
 * setting, the stored form of the settings and of variant lists, the warm-up draws, and the
 * warm-up geometry. The fixture builds real shaders from text and reads the call log of the test
 * device, so a draw is proved by a log entry, not by a picture. Tests share the global shader
 * keywords and the current device, so the keywords are reset before each test, and a test that
 * swaps the device puts it back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "CameraTestSupport.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Camera/Settings/GraphicsSettings.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Mesh/DynamicVBO.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderVariantCollection.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Tests/Support/LogCapture.h"

void InstallDynamicVBOHooks();

namespace
{
// Shaders made from text, with passes that need no programs.
class GraphicsSettingsTest : public CameraTest
{
protected:
    // The base fixture goes first because the later steps build on it. The keyword reset matters
    // between tests: the warm-up test leaves a bit set in the global mask, which would otherwise
    // carry over into the next one.
    void SetUp() override
    {
        CameraTest::SetUp();
        InitializeShaderLangGlobals();
        InstallDynamicVBOHooks();
        GetGlobalShaderState().globalKeywords.Reset();
    }

    // Wraps the given sub-shaders in a full shader text and parses it. The check does not stop the
    // test, so a text that fails to parse still returns an object, one without a runtime shader.
    // Every shader gets the same name, so tests must tell them apart by pointer or instance ID.
    Shader* MakeShader(const std::string& subShaders)
    {
        auto* shader = static_cast<Shader*>(ProduceObject(ClassIDs::Shader, 0, kMemShader, kCreateObjectDefault));
        shader->SetScript("Shader \"Test/Deferred\" { " + subShaders + " }");
        EXPECT_NE(shader->GetRuntimeShader(), nullptr);
        return shader;
    }

    // Counts log entries equal to the whole string, since the last ClearCallLog.
    size_t Draws() const
    {
        const std::vector<std::string>& calls = device->GetCallLog();
        return static_cast<size_t>(std::count(calls.begin(), calls.end(), std::string("DrawFromBuffers")));
    }
};
} // namespace

// Takes one setting and one cached pointer through no shader, one pass, two passes, one pass again
// and three passes. The order matters, because each step starts from the cached material the step
// before it left.
TEST_F(GraphicsSettingsTest, ADeferredShaderNeedsTwoPassesAndItsMaterialFollowsTheSetting)
{
    BuiltinShaderSettings setting;
    Material* cached = nullptr;
    EXPECT_EQ(GetBuiltinShaderMaterial(setting, cached, 2), nullptr) << "no shader set";
    EXPECT_EQ(cached, nullptr);

    Shader* onePass = MakeShader("SubShader { Pass { } }");
    setting.m_Shader.SetInstanceID(onePass->GetInstanceID());
    {
        // The capture covers this one call, so the count of 1 shows that a single rejection logs
        // the message once.
        LogCapture log;
        EXPECT_EQ(GetBuiltinShaderMaterial(setting, cached, 2), nullptr);
        EXPECT_EQ(log.Count("This custom render path shader needs to have at least 2 passes."), 1u);
    }
    EXPECT_EQ(cached, nullptr);

    Shader* twoPasses = MakeShader("SubShader { Pass { } Pass { } }");
    setting.m_Shader.SetInstanceID(twoPasses->GetInstanceID());
    EXPECT_EQ(GetBuiltinShaderMaterial(setting, cached, 2), twoPasses);
    ASSERT_NE(cached, nullptr);
    Material* first = cached;
    EXPECT_EQ(first->GetShader(), twoPasses);
    EXPECT_EQ(first->GetHideFlags(), 61u);

    // A bad shader later leaves the material made earlier.
    setting.m_Shader.SetInstanceID(onePass->GetInstanceID());
    {
        LogCapture log;
        EXPECT_EQ(GetBuiltinShaderMaterial(setting, cached, 2), nullptr);
    }
    EXPECT_EQ(cached, first);

    // Three passes with a minimum of two: the number asked for is a lower bound, not an exact
    // match.
    Shader* other = MakeShader("SubShader { Pass { } Pass { } Pass { } }");
    setting.m_Shader.SetInstanceID(other->GetInstanceID());
    EXPECT_EQ(GetBuiltinShaderMaterial(setting, cached, 2), other);
    EXPECT_EQ(cached, first) << "re-pointed, not made again";
    EXPECT_EQ(first->GetShader(), other);
}

TEST_F(GraphicsSettingsTest, StoredFormAndReset)
{
    auto* settings = static_cast<GraphicsSettings*>(ProduceObject(ClassIDs::GraphicsSettings, 0, kMemBaseObject, kCreateObjectDefault));
    // The mode is set to 0 because a reset gives 1, so a value that was lost on the way would
    // show. The IDs 42 and 7 only have to survive as numbers; no object is made for them here.
    settings->GetDeferred().m_Mode = 0;
    settings->GetLegacyDeferred().m_Shader.SetInstanceID(42);
    settings->GetPreloadedShaders().push_back(PPtr<ShaderVariantCollection>(7));
    std::vector<uint8_t> data;
    ASSERT_TRUE(WriteObjectToVector(*settings, data));
    auto* loaded = static_cast<GraphicsSettings*>(ProduceObject(ClassIDs::GraphicsSettings, 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_TRUE(ReadObjectFromVector(*loaded, data));
    EXPECT_EQ(loaded->GetDeferred().m_Mode, 0);
    EXPECT_EQ(loaded->GetLegacyDeferred().m_Shader.GetInstanceID(), 42);
    ASSERT_EQ(loaded->GetPreloadedShaders().size(), 1u);
    EXPECT_EQ(loaded->GetPreloadedShaders()[0].GetInstanceID(), 7);
    loaded->ResetFromContext();
    EXPECT_EQ(loaded->GetDeferred().m_Mode, 1);
    EXPECT_EQ(loaded->GetLegacyDeferred().m_Shader.GetInstanceID(), 42) << "the reset leaves the shaders";
}

// Five entries go in and two draws come out: one for each variant whose shader exists and has a
// pass of that type. The other three must be passed over without stopping the rest.
TEST_F(GraphicsSettingsTest, WarmUpDrawsEachListedVariantOnce)
{
    Shader* shader = MakeShader("SubShader { Pass { Tags { \"LightMode\" = \"ForwardBase\" } } "
                                "Pass { Tags { \"LightMode\" = \"ShadowCaster\" } } }");
    auto* collection = static_cast<ShaderVariantCollection*>(
        ProduceObject(ClassIDs::ShaderVariantCollection, 0, kMemBaseObject, kCreateObjectDefault));
    ShaderVariant forward;
    forward.passType = ShaderLang::kLightModeForwardBase;
    // The shader text never mentions this keyword, yet the variant still counts as one of the two
    // draws.
    forward.keywords.Set(GetKeywordIndex("WARMUP_TEST_ON"));
    ShaderVariant caster;
    caster.passType = ShaderLang::kLightModeShadowCaster;
    ShaderVariant missing;
    missing.passType = ShaderLang::kLightModeDeferred;
    ShaderVariant outOfRange;
    outOfRange.passType = 12;
    collection->AddVariant(shader->GetInstanceID(), forward);
    collection->AddVariant(shader->GetInstanceID(), caster);
    collection->AddVariant(shader->GetInstanceID(), missing);
    collection->AddVariant(shader->GetInstanceID(), outOfRange);
    collection->AddVariant(-12345, forward);

    auto* settings = static_cast<GraphicsSettings*>(ProduceObject(ClassIDs::GraphicsSettings, 0, kMemBaseObject, kCreateObjectDefault));
    // An ID with no collection behind it comes first, so the test also shows that the loop goes on
    // to the real one.
    settings->GetPreloadedShaders().push_back(PPtr<ShaderVariantCollection>(-999));
    settings->GetPreloadedShaders().push_back(PPtr<ShaderVariantCollection>(collection->GetInstanceID()));

    // The projection and the keyword mask are given recognisable values so that the checks after
    // the warm-up can tell restored state from defaults. The matrix is compared with a tolerance
    // of 0, so it must come back exactly.
    Matrix4x4f projection;
    projection.SetPerspective(60.0f, 1.0f, 1.0f, 10.0f);
    device->SetProjectionMatrix(projection);
    ShaderKeywordMask keywords;
    keywords.Set(3);
    GetGlobalShaderState().globalKeywords = keywords;
    device->ClearCallLog();
    ASSERT_FALSE(device->IsInsideFrame());

    WarmUpPreloadedShaders(*settings);
    EXPECT_EQ(Draws(), 2u) << "the forward and the caster variant; no deferred pass, pass type 12 skipped";
    EXPECT_TRUE(collection->IsWarmedUp());
    EXPECT_FALSE(device->IsInsideFrame()) << "the frame it began is ended";
    EXPECT_TRUE(MatricesWithinTolerance(device->GetProjectionMatrix(), projection, 0.0f));
    EXPECT_EQ(GetGlobalShaderState().globalKeywords, keywords);

    device->ClearCallLog();
    WarmUpPreloadedShaders(*settings);
    EXPECT_EQ(Draws(), 0u) << "a collection is warmed up once";
}

// The null device is a local, so the fixture's device has to be current again before the function
// ends. The check in between is an EXPECT, which lets the test reach that line even when it fails.
TEST_F(GraphicsSettingsTest, TheNullDeviceGivesNoWarmUpGeometry)
{
    NullGfxDevice nullDevice(kGfxRendererNone);
    SetGfxDevice(&nullDevice);
    EXPECT_EQ(AcquireWarmUpGeometry(), nullptr);
    SetGfxDevice(device.get());
    EXPECT_NE(AcquireWarmUpGeometry(), nullptr);
}

TEST_F(GraphicsSettingsTest, VariantListsSurviveWriteAndRead)
{
    auto* collection = static_cast<ShaderVariantCollection*>(
        ProduceObject(ClassIDs::ShaderVariantCollection, 0, kMemBaseObject, kCreateObjectDefault));
    // Two keywords in one variant show that the whole mask is kept, not just a single bit. The 33
    // serves only as the key of the list; no shader has to exist for it.
    ShaderVariant variant;
    variant.passType = 5;
    variant.keywords.Set(GetKeywordIndex("SERIAL_A"));
    variant.keywords.Set(GetKeywordIndex("SERIAL_B"));
    collection->AddVariant(33, variant);
    std::vector<uint8_t> data;
    ASSERT_TRUE(WriteObjectToVector(*collection, data));
    auto* loaded = static_cast<ShaderVariantCollection*>(
        ProduceObject(ClassIDs::ShaderVariantCollection, 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_TRUE(ReadObjectFromVector(*loaded, data));
    ASSERT_EQ(loaded->GetShaders().count(33), 1u);
    const std::vector<ShaderVariant>& variants = loaded->GetShaders().at(33);
    ASSERT_EQ(variants.size(), 1u);
    EXPECT_EQ(variants[0].passType, 5);
    EXPECT_EQ(variants[0].keywords, variant.keywords);
}
