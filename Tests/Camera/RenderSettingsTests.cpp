/*
 * Exercises RenderSettings on the fixture's device: a test sets values through the setters, calls
 * a publishing method where one is needed, then reads back what reached the device parameters, the
 * global shader state or the reflection probes. The fixture puts a fresh settings object in the
 * kRenderSettingsSlot manager slot, because lights look up their cookie there.
 * SettingsColorSpaceScope switches the project's colour space until its block ends, so it follows
 * the gamma checks or wraps a whole case. For upgrades, StoredOldRenderSettings writes bytes under
 * the type string "RenderSettings", which the real class then reads by field name.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "CameraTestSupport.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Lighting/ReflectionProbes.h"
#include "Runtime/Camera/Settings/RenderSettings.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDeviceQueries.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPropertyNames.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// A probe as stored: 27 floats "sh[ 0]" to "sh[26]".
struct StoredSettingsProbe
{
    float sh[27] = {};
    static const char* GetTypeString() { return "SphericalHarmonicsL2"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        for (int i = 0; i < 27; ++i)
        {
            // Eight bytes are enough: the longest name, "sh[26]", takes six characters and the
            // terminator.
            char name[8];
            // %2d pads one-digit indices with a space, so index 0 gives "sh[ 0]". The upgrade test
            // matches fields by name, so without the padding the first ten coefficients would no
            // longer be found.
            std::snprintf(name, sizeof(name), "sh[%2d]", i);
            transfer.Transfer(sh[i], name);
        }
    }
};

// The render settings as older data stored them: the single ambient colour under one of its names, and
// the fields the upgrades look at.
class StoredOldRenderSettings
{
public:
    // The Transfer defined below the class gets its declaration from this macro;
    // IMPLEMENT_TRANSFER_PASSES after that definition is its counterpart.
    DECLARE_TRANSFER_PASSES()
    static const char* GetTypeString() { return "RenderSettings"; }
    int32_t version = 1;
    // Field names are data here, so one class can write layouts that differ only in naming. The
    // pointers are not owned and must stay valid while the object is written and its type tree is
    // built; the tests pass string literals.
    const char* ambientName = "m_AmbientLight";
    const char* intensityName = "m_AmbientIntensity";
    // The ambient, sky and equator colours all differ, so a loaded colour tells which stored field
    // it came from.
    ColorRGBAf ambient{0.25f, 0.5f, 0.75f, 1.0f};
    ColorRGBAf sky{0.9f, 0.9f, 0.9f, 1.0f};
    ColorRGBAf equator{0.3f, 0.2f, 0.1f, 1.0f};
    int32_t mode = 1;
    // Both intensities are 0.5, which a linear-to-gamma conversion moves to about 0.7354. A value
    // of 1 would come out unchanged and hide whether the conversion ran.
    float ambientIntensity = 0.5f;
    float reflectionIntensity = 0.5f;
    StoredSettingsProbe probe;
};

// Version 1 holds a single ambient colour and no mode; later versions hold sky and equator colours
// and a mode. No branch writes a ground colour, so the reader has to derive one or keep its own.
template<class TransferFunction>
void StoredOldRenderSettings::Transfer(TransferFunction& transfer)
{
    // Which upgrades run on reading depends on this number, so it has to be the version of the
    // layout written below it.
    transfer.SetFieldVersion(version);
    if (version <= 1)
        transfer.Transfer(ambient, ambientName);
    else
    {
        transfer.Transfer(sky, "m_AmbientSkyColor");
        transfer.Transfer(equator, "m_AmbientEquatorColor");
        transfer.Transfer(mode, "m_AmbientMode");
    }
    transfer.Transfer(ambientIntensity, intensityName);
    transfer.Transfer(reflectionIntensity, "m_ReflectionIntensity");
    transfer.Transfer(probe, "m_AmbientProbe");
}
IMPLEMENT_TRANSFER_PASSES(StoredOldRenderSettings)

// The project's colour space while it lives, on a device that can render linear.
class SettingsColorSpaceScope
{
public:
    // The initializer list saves the current queries before the body replaces them; the destructor
    // puts them back. The replacements report a device with linear support, so a space of 1 can
    // take effect.
    explicit SettingsColorSpaceScope(int space) : m_SavedQueries(GetGfxDeviceQueries())
    {
        GfxDeviceQueries queries;
        queries.hasDevice = [] { return true; };
        queries.supportsLinearColorSpace = [] { return true; };
        SetGfxDeviceQueries(&queries);
        m_Settings = static_cast<PlayerSettings*>(ProduceObject(ClassIDs::PlayerSettings, 0, kMemDefault, kCreateObjectDefault));
        // Written before the object enters the manager slot, so code that finds the settings there
        // already sees the requested space.
        m_Settings->m_ActiveColorSpace = space;
        SetGlobalManager(kPlayerSettingsSlot, m_Settings);
    }
    // The slot is emptied before the object is destroyed, so it never refers to a dead one. It
    // becomes null, not whatever it held earlier, so use one scope at a time: an inner scope would
    // leave an outer one without its settings.
    ~SettingsColorSpaceScope()
    {
        SetGlobalManager(kPlayerSettingsSlot, nullptr);
        DestroyObjectNow(m_Settings);
        SetGfxDeviceQueries(&m_SavedQueries);
    }
    // A copy would destroy the same PlayerSettings a second time.
    SettingsColorSpaceScope(const SettingsColorSpaceScope&) = delete;
    SettingsColorSpaceScope& operator=(const SettingsColorSpaceScope&) = delete;

private:
    GfxDeviceQueries m_SavedQueries;
    PlayerSettings* m_Settings = nullptr;
};

// The sRGB decoding curve: a straight line up to 0.04045, a power of 2.4 above it. For 0.4 it
// gives (0.455 / 1.055)^2.4, about 0.1329. Having it here keeps the expected values independent of
// the conversion being tested.
float SettingsGammaToLinear(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }

// Tests use the settings through the member pointer while other objects find them through the
// manager slot, so both must refer to the same object. The helpers read published state, not the
// settings' own fields.
class RenderSettingsTest : public CameraTest
{
protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        // Every object of the previous test is gone, the built-in textures included.
        ForgetBuiltinTextures();
        InitializeBuiltinTextures();
        settings = static_cast<RenderSettings*>(ProduceObject(ClassIDs::RenderSettings, 0, kMemBaseObject, kCreateObjectDefault));
        // Defaults go in before the object is put into the slot, so a lookup through the slot
        // never meets settings that are not yet filled in.
        settings->ResetToDefaults();
        SetGlobalManager(kRenderSettingsSlot, settings);
    }

    // Returns a value, so it cannot use gtest's ASSERT macros, which need a void function. An
    // unknown name therefore records a failure and yields a default vector instead of indexing
    // with -1.
    Vector4f DeviceVector(const char* name) const
    {
        int index = -1;
        EXPECT_TRUE(FindBuiltinVectorParam(name, &index)) << name;
        return index >= 0 ? device->GetBuiltinParamValues().GetVector(index) : Vector4f();
    }
    static bool KeywordOn(const char* name) { return GetGlobalShaderState().globalKeywords.IsSet(GetKeywordIndex(name)); }
    // Null has two meanings here: the property has no entry in the global sheet, or it has one
    // that holds no texture.
    static ShaderTexture* GlobalTexture(const char* name)
    {
        const auto* entry = GetGlobalShaderState().globalSheet.FindTextureEntry(PropertyIDForName(name));
        return entry != nullptr ? entry->property->texture : nullptr;
    }
    static Cubemap& MakeCubemap() { return *NewCubemapObject(kPostLoadCreated, kMemTexture); }
    static Quarn::Material& MakeMaterial()
    {
        return *static_cast<Quarn::Material*>(ProduceObject(ClassIDs::Material, 0, kMemShader, kCreateObjectDefault));
    }
    // The tolerance is absolute. From 16 upwards neighbouring floats lie further apart than 1e-6,
    // so large coefficients must match exactly; smaller ones may differ by rounding.
    static void ExpectProbeNear(const SphericalHarmonicsL2& actual, const SphericalHarmonicsL2& expected, const char* what)
    {
        for (int i = 0; i < SphericalHarmonicsL2::kFloatCount; ++i)
            EXPECT_NEAR(actual.sh[i], expected.sh[i], 1e-6f) << what << " coefficient " << i;
    }

    RenderSettings* settings = nullptr;
};
} // namespace

TEST_F(RenderSettingsTest, FogPublishesItsModeParametersAndKeywords)
{
    settings->SetFogColor(ColorRGBAf(0.2f, 0.4f, 0.6f, 0.8f));
    settings->SetFogDensity(0.5f);
    // Density 0.5 gives params x = 0.5 / sqrt(ln 2) = 0.6005612 and y = 0.5 / ln 2 = 0.7213475. In
    // linear mode z = -1 / (end - start) and w = end / (end - start): for 10 to 30 that is -0.05
    // and 1.5, so z * distance + w falls from 1 at 10 to 0 at 30. If start and end are closer than
    // 0.0001, both are 0 rather than a huge quotient. With fog off, start and end go out as 10000
    // and 20000 and the rest as 0.
    struct Case
    {
        const char* what;
        bool fog;
        int32_t mode;
        float start, end;
        Vector4f expectedStart, expectedParams;
        // Null when none of the three fog keywords may be set.
        const char* keyword;
    } cases[] = {
        {"off", false, 1, 5.0f, 25.0f, Vector4f(10000.0f, 20000.0f, 0.0f, 0.0f), Vector4f(0.0f, 0.0f, 0.0f, 0.0f), nullptr},
        {"linear", true, 1, 10.0f, 30.0f, Vector4f(10.0f, 30.0f, 0.5f, 1.0f), Vector4f(0.6005612f, 0.7213475f, -0.05f, 1.5f), "FOG_LINEAR"},
        {"linear, start at end", true, 1, 20.0f, 20.0f, Vector4f(20.0f, 20.0f, 0.5f, 1.0f), Vector4f(0.6005612f, 0.7213475f, 0.0f, 0.0f),
         "FOG_LINEAR"},
        {"linear, closer than 0.0001", true, 1, 20.0f, 20.00005f, Vector4f(20.0f, 20.00005f, 0.5f, 1.0f),
         Vector4f(0.6005612f, 0.7213475f, 0.0f, 0.0f), "FOG_LINEAR"},
        {"exponential", true, 2, 10.0f, 30.0f, Vector4f(10.0f, 30.0f, 0.5f, 2.0f), Vector4f(0.6005612f, 0.7213475f, 0.0f, 0.0f), "FOG_EXP"},
        {"squared", true, 3, 10.0f, 30.0f, Vector4f(10.0f, 30.0f, 0.5f, 3.0f), Vector4f(0.6005612f, 0.7213475f, 0.0f, 0.0f), "FOG_EXP2"},
        {"off again", false, 3, 10.0f, 30.0f, Vector4f(10000.0f, 20000.0f, 0.0f, 0.0f), Vector4f(0.0f, 0.0f, 0.0f, 0.0f), nullptr},
    };
    // The rows share one settings object, so each has to replace what the one before published.
    // "off again" follows the enabled modes to show that no keyword or parameter lingers.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        settings->SetFogMode(c.mode);
        settings->SetLinearFogStart(c.start);
        settings->SetLinearFogEnd(c.end);
        // The flag comes last, so its setter publishes with the row's mode, start and end already
        // stored.
        settings->SetUseFog(c.fog);
        // expectedStart holds start, end, density and the mode the shader passes read.
        EXPECT_EQ(DeviceVector("quarn_FogStart"), Vector4f(c.expectedStart.x, c.expectedStart.x, c.expectedStart.x, c.expectedStart.x));
        // A scalar parameter is spread over all four components, so the whole vector is compared.
        EXPECT_EQ(DeviceVector("quarn_FogEnd"), Vector4f(c.expectedStart.y, c.expectedStart.y, c.expectedStart.y, c.expectedStart.y));
        EXPECT_EQ(DeviceVector("quarn_FogDensity"), Vector4f(c.expectedStart.z, c.expectedStart.z, c.expectedStart.z, c.expectedStart.z));
        EXPECT_EQ(GetGlobalShaderState().sceneFogMode, int32_t(c.expectedStart.w));
        const Vector4f params = DeviceVector("quarn_FogParams");
        EXPECT_NEAR(params.x, c.expectedParams.x, 1e-6f);
        EXPECT_NEAR(params.y, c.expectedParams.y, 1e-6f);
        EXPECT_NEAR(params.z, c.expectedParams.z, 1e-6f);
        EXPECT_NEAR(params.w, c.expectedParams.w, 1e-6f);
        // Checking all three keywords, not just the expected one, catches a mode change that
        // leaves the former keyword on.
        for (const char* keyword : {"FOG_LINEAR", "FOG_EXP", "FOG_EXP2"})
            EXPECT_EQ(KeywordOn(keyword), c.keyword != nullptr && std::string(c.keyword) == keyword) << keyword;
        EXPECT_EQ(DeviceVector("quarn_FogColor"), Vector4f(0.2f, 0.4f, 0.6f, 0.8f)) << "the colour is written with fog off too";
    }

    // In linear colour space the colour goes out converted, alpha as it is.
    SettingsColorSpaceScope linear(1);
    // Fog is already off after the last row. The setter has to publish even without a change of
    // the flag, or the device would keep the unconverted colour.
    settings->SetUseFog(false);
    const Vector4f color = DeviceVector("quarn_FogColor");
    EXPECT_NEAR(color.x, SettingsGammaToLinear(0.2f), 1e-6f);
    EXPECT_NEAR(color.z, SettingsGammaToLinear(0.6f), 1e-6f);
    EXPECT_EQ(color.w, 0.8f);
}

// The factor is 1 - exp(-(density * distance)^2). With density 0.1, distance 10 gives a product of
// 1 and a factor of about 0.632; distance 5 gives 0.5 squared, 0.25, and about 0.221. The mode
// selects published parameters and keywords but has no say here.
TEST_F(RenderSettingsTest, FogFactorIsSquaredExponentialInEveryMode)
{
    settings->SetFogDensity(0.1f);
    EXPECT_EQ(settings->CalculateFogFactor(10.0f), 0.0f) << "fog off";
    settings->SetUseFog(true);
    for (int32_t mode : {1, 2, 3})
    {
        settings->SetFogMode(mode);
        EXPECT_NEAR(settings->CalculateFogFactor(10.0f), 1.0f - std::exp(-1.0f), 1e-6f) << mode;
        EXPECT_NEAR(settings->CalculateFogFactor(5.0f), 1.0f - std::exp(-0.25f), 1e-6f) << mode;
        EXPECT_EQ(settings->CalculateFogFactor(0.0f), 0.0f) << mode;
    }
}

// Setters store what they are given; CheckConsistency brings it into range. The fog end is kept at
// least 0.01 beyond the start (50 and 20 become 50 and 50.01), bounces stay within 1 to 5, the
// resolution is at least 2 and the density lies within 0 to 1. The start itself is taken as given
// and the end moves.
TEST_F(RenderSettingsTest, ConsistencyClampsFogHaloResolutionAndBounces)
{
    struct Case
    {
        float start, end, expectedEnd;
        int32_t bounces, expectedBounces, resolution, expectedResolution;
        float density, expectedDensity;
    } cases[] = {
        {50.0f, 20.0f, 50.01f, 0, 1, 1, 2, 2.0f, 1.0f},
        {0.0f, 300.0f, 300.0f, 9, 5, 128, 128, -1.0f, 0.0f},
        {10.0f, 10.005f, 10.01f, 3, 3, 2, 2, 0.25f, 0.25f},
    };
    for (const Case& c : cases)
    {
        settings->SetLinearFogStart(c.start);
        settings->SetLinearFogEnd(c.end);
        settings->SetReflectionBounces(c.bounces);
        settings->SetDefaultReflectionResolution(c.resolution);
        settings->SetFogDensity(c.density);
        settings->CheckConsistency();
        // The lifted end is a float sum such as 50 + 0.01, so it is compared within a few units of
        // rounding.
        EXPECT_FLOAT_EQ(settings->GetLinearFogEnd(), c.expectedEnd) << c.start << " " << c.end;
        EXPECT_EQ(settings->GetReflectionBounces(), c.expectedBounces) << c.bounces;
        EXPECT_EQ(settings->GetDefaultReflectionResolution(), c.expectedResolution) << c.resolution;
        EXPECT_EQ(settings->GetFogDensity(), c.expectedDensity) << c.density;
    }
    // Halo strength is limited to 0 to 1: -0.5 becomes 0 and 3 becomes 1.
    for (const float halo : {-0.5f, 3.0f})
    {
        settings->SetHaloStrength(halo);
        settings->CheckConsistency();
        EXPECT_EQ(settings->GetHaloStrength(), halo < 0.0f ? 0.0f : 1.0f);
    }
}

TEST_F(RenderSettingsTest, AmbientProbeFollowsTheModeAndTheSkyColour)
{
    settings->SetAmbientIntensity(2.0f);
    settings->SetAmbientEquatorColor(ColorRGBAf(0.1f, 0.1f, 0.1f, 1.0f));
    settings->SetAmbientGroundColor(ColorRGBAf(0.05f, 0.0f, 0.0f, 1.0f));

    // Flat, and skybox mode without a skybox: one constant term from the scaled sky colour.
    for (int32_t mode : {kAmbientFlat, kAmbientSkybox})
    {
        // The mode is set before the colour, so the refresh made by the colour setter already runs
        // in the new mode. No UpdateAmbientProbe call is needed for the check below.
        settings->SetAmbientMode(mode);
        settings->SetAmbientSkyColor(ColorRGBAf(0.1f, 0.2f, 0.3f, 1.0f));
        const SphericalHarmonicsL2& probe = settings->GetFinalAmbientProbe();
        for (int channel = 0; channel < 3; ++channel)
        {
            // Sky (0.1, 0.2, 0.3) times intensity 2 gives 0.2, 0.4 and 0.6, which is 0.2 *
            // (channel + 1). The equator and ground colours set above must not show up.
            EXPECT_NEAR(probe.GetCoefficient(channel, 0), 0.2f * float(channel + 1), 1e-6f) << mode;
            for (int i = 1; i < 9; ++i)
                EXPECT_EQ(probe.GetCoefficient(channel, i), 0.0f) << mode << " " << channel << " " << i;
        }
    }

    // Trilight: a new sky colour changes the upward term alone.
    settings->SetAmbientMode(kAmbientTrilight);
    settings->SetAmbientSkyColor(ColorRGBAf(0.1f, 0.2f, 0.3f, 1.0f));
    // Taken by value: a reference to the settings' probe would follow the next colour change and
    // leave nothing to compare with.
    const SphericalHarmonicsL2 before = settings->GetFinalAmbientProbe();
    EXPECT_NE(before.GetCoefficient(0, 1), 0.0f) << "sky and ground differ from the horizon";
    settings->SetAmbientSkyColor(ColorRGBAf(0.4f, 0.2f, 0.3f, 1.0f));
    SphericalHarmonicsL2 expected = before;
    // Red rises from 0.1 to 0.4, and intensity 2 turns that 0.3 into 0.6. Adding light of that
    // strength from straight up to the old probe must give the new one, so equator and ground
    // contribute as before.
    expected.AddDirectionalLight(Vector3f(0.0f, 1.0f, 0.0f), ColorRGBAf(0.6f, 0.0f, 0.0f, 0.0f));
    ExpectProbeNear(settings->GetFinalAmbientProbe(), expected, "trilight");

    // A stored probe: the custom mode, and the skybox mode with a skybox material (gamma probe in gamma space).
    for (int i = 0; i < SphericalHarmonicsL2::kFloatCount; ++i)
    {
        // The linear probe holds only ones and the gamma probe its own indices, so the result
        // reveals which of the two was used.
        settings->GetAmbientProbe().sh[i] = 1.0f;
        settings->GetAmbientProbeInGamma().sh[i] = float(i);
    }
    SphericalHarmonicsL2 stored = settings->GetAmbientProbeInGamma();
    SphericalHarmonicsL2 scaled;
    scaled.Clear();
    // AddWeighted accumulates, hence the Clear before it. Coefficient i becomes 2 * i.
    scaled.AddWeighted(stored, 2.0f);
    settings->SetAmbientMode(kAmbientCustom);
    // The probes were edited through the references the getters return, so no setter has seen the
    // new coefficients and the final probe must be updated explicitly.
    settings->UpdateAmbientProbe();
    ExpectProbeNear(settings->GetFinalAmbientProbe(), scaled, "custom");
    settings->SetAmbientMode(kAmbientSkybox);
    settings->SetSkyboxMaterial(&MakeMaterial());
    // Assigning a skybox that resolves leaves the final probe alone, so this call is what switches
    // it to the stored probe.
    settings->UpdateAmbientProbe();
    ExpectProbeNear(settings->GetFinalAmbientProbe(), scaled, "skybox");

    // In linear space the linear probe is used and the intensity is converted.
    SettingsColorSpaceScope linear(1);
    settings->UpdateAmbientProbe();
    // The linear probe's coefficient is 1, so the result is the converted intensity itself: 2^2.2,
    // about 4.595. The gamma probe with an unconverted intensity would give 5 * 2 = 10.
    EXPECT_NEAR(settings->GetFinalAmbientProbe().sh[5], std::pow(2.0f, 2.2f), 1e-5f);
}

TEST_F(RenderSettingsTest, SkyboxChangesOnlyReapplyTheReflectionWhenTheSkyboxGoes)
{
    ReflectionProbes& probes = *GetReflectionProbes();
    Cubemap& generated = MakeCubemap();
    Cubemap& custom = MakeCubemap();
    settings->SetGeneratedSkyboxReflectionID(generated.GetInstanceID());
    settings->SetCustomReflectionID(custom.GetInstanceID());
    settings->SetReflectionIntensity(0.75f);
    // Mode 0 takes the generated skybox reflection and mode 1 the custom one. The setters only
    // store the IDs; this call hands the chosen ID and the intensity to the reflection probes.
    settings->ApplyDefaultReflection();
    EXPECT_EQ(probes.GetDefaultReflectionTextureID(), generated.GetInstanceID());
    EXPECT_EQ(probes.GetDefaultReflectionIntensity(), 0.75f);
    settings->SetDefaultReflectionMode(1);
    settings->ApplyDefaultReflection();
    EXPECT_EQ(probes.GetDefaultReflectionTextureID(), custom.GetInstanceID());
    // Back to the generated reflection, which the skybox steps below depend on.
    settings->SetDefaultReflectionMode(0);

    // A skybox that resolves changes nothing else: neither the probe nor the reflection.
    settings->SetAmbientMode(kAmbientSkybox);
    settings->UpdateAmbientProbe();
    // A copy made while no skybox is set, so it holds the sky-colour term. Had the assignment
    // below refreshed the probe, the stored probe would have taken its place.
    const SphericalHarmonicsL2 probe = settings->GetFinalAmbientProbe();
    // Marker values that differ from what the settings would apply: if -5 is still there later,
    // the default reflection was not applied in between.
    probes.SetDefaultReflection(-5, 0.0f);
    Quarn::Material& sky = MakeMaterial();
    settings->SetSkyboxMaterial(&sky);
    EXPECT_EQ(settings->GetSkyboxMaterialID(), sky.GetInstanceID());
    EXPECT_EQ(settings->GetFinalAmbientProbe(), probe);
    EXPECT_EQ(probes.GetDefaultReflectionTextureID(), -5);

    // No skybox: the generated reflection is dropped and the default reflection re-applied without it.
    settings->SetSkyboxMaterial(nullptr);
    EXPECT_EQ(settings->GetSkyboxMaterialID(), 0);
    EXPECT_EQ(settings->GetGeneratedSkyboxReflectionID(), 0);
    // The intensity back at 0.75 instead of the marker's 0 shows that the reflection really was
    // applied again, with texture ID 0.
    EXPECT_EQ(probes.GetDefaultReflectionTextureID(), 0);
    EXPECT_EQ(probes.GetDefaultReflectionIntensity(), 0.75f);
}

// Intensity 2 scales alpha along with the colour: sky alpha 0.5 goes out as 1, equator and ground
// alpha 1 as 2. Doubling a float is exact, so these values are compared for equality. The mode has
// no effect on what is written.
TEST_F(RenderSettingsTest, AmbientSetupWritesTheScaledColoursInEveryMode)
{
    settings->SetAmbientIntensity(2.0f);
    settings->SetAmbientSkyColor(ColorRGBAf(0.1f, 0.2f, 0.3f, 0.5f));
    settings->SetAmbientEquatorColor(ColorRGBAf(0.05f, 0.1f, 0.15f, 1.0f));
    settings->SetAmbientGroundColor(ColorRGBAf(0.0f, 0.0f, 0.25f, 1.0f));
    for (int32_t mode : {kAmbientSkybox, kAmbientTrilight, kAmbientFlat})
    {
        settings->SetAmbientMode(mode);
        settings->SetupAmbient();
        EXPECT_EQ(DeviceVector("quarn_AmbientSky"), Vector4f(0.2f, 0.4f, 0.6f, 1.0f)) << mode;
        EXPECT_EQ(DeviceVector("quarn_AmbientEquator"), Vector4f(0.1f, 0.2f, 0.3f, 2.0f)) << mode;
        EXPECT_EQ(DeviceVector("quarn_AmbientGround"), Vector4f(0.0f, 0.0f, 0.5f, 2.0f)) << mode;
    }
    // The fixed-function ambient is half the scaled sky colour, alpha included: (0.2, 0.4, 0.6, 1)
    // becomes (0.1, 0.2, 0.3, 0.5). The device holds the same value under its own parameter.
    const ColorRGBAf ambient = settings->GetFixedFunctionAmbient();
    EXPECT_EQ(ambient, ColorRGBAf(0.1f, 0.2f, 0.3f, 0.5f));
    const Vector4f fixedFunction = device->GetBuiltinParamValues().GetVector(kShaderVecLightModelAmbient);
    EXPECT_EQ(fixedFunction, Vector4f(0.1f, 0.2f, 0.3f, 0.5f));
    EXPECT_EQ(settings->GetScaledAmbientSkyColor(), ColorRGBAf(0.2f, 0.4f, 0.6f, 1.0f));

    SettingsColorSpaceScope linear(1);
    settings->SetupAmbient();
    // Scaling comes before conversion: green 0.2 * 2 = 0.4 converts to about 0.1329. Converting
    // first and doubling afterwards would give about 0.0662.
    EXPECT_NEAR(DeviceVector("quarn_AmbientSky").y, SettingsGammaToLinear(0.4f), 1e-6f);
    EXPECT_NEAR(settings->GetFixedFunctionAmbient().g, SettingsGammaToLinear(0.4f) * 0.5f, 1e-6f);
    EXPECT_EQ(settings->GetScaledAmbientSkyColor(), ColorRGBAf(0.2f, 0.4f, 0.6f, 1.0f)) << "never converted";
}

TEST_F(RenderSettingsTest, LoadingPublishesTexturesLightsAndTheDefaultReflection)
{
    Texture2D& cookie = *NewTexture2DObject(kPostLoadCreated, kMemTexture);
    settings->SetSpotCookieID(cookie.GetInstanceID());
    Cubemap& generated = MakeCubemap();
    settings->SetGeneratedSkyboxReflectionID(generated.GetInstanceID());
    settings->SetFogMode(2);
    // Mode 2 is stored but fog is off, so loading has to publish a scene fog mode of 0, not 2.
    settings->SetUseFog(false);
    GameObject& holder = MakeObject("Spot");
    auto* light = static_cast<Light*>(CreateAndAttachComponent(holder, ClassIDs::Light, nullptr, nullptr));
    // Made before the scene's settings had a cookie: none yet.
    SetGlobalManager(kRenderSettingsSlot, nullptr);
    // With the manager slot empty the light finds no settings and so no default cookie. Putting
    // the settings back does not refresh it; only the load below may do that.
    light->SetType(kLightSpot);
    EXPECT_EQ(light->GetCookieTextureID(), 0);
    SetGlobalManager(kRenderSettingsSlot, settings);
    // A marker count that the load has to reset to 0.
    device->SetFixedFunctionLightCount(3);

    // Load mode bit 0 leaves the lights alone.
    settings->PostLoad(1);
    EXPECT_EQ(light->GetCookieTextureID(), 0);
    // Masking out bit 0 gives the load mode in which existing lights are refreshed and pick up the
    // cookie.
    settings->PostLoad(kPostLoadFromFile & ~1);
    EXPECT_EQ(light->GetCookieTextureID(), cookie.GetInstanceID());
    EXPECT_EQ(device->GetFixedFunctionLightCount(), 0);
    EXPECT_EQ(GlobalTexture("_LightTextureB0"), GetBuiltinAttenuationTexture());
    EXPECT_EQ(GlobalTexture("_HaloFalloff"), GetBuiltinHaloTexture()) << "no halo texture of its own";
    EXPECT_EQ(GetReflectionProbes()->GetDefaultReflectionTextureID(), generated.GetInstanceID());
    EXPECT_EQ(GetGlobalShaderState().sceneFogMode, 0);

    Texture2D& halo = *NewTexture2DObject(kPostLoadCreated, kMemTexture);
    settings->SetHaloTextureID(halo.GetInstanceID());
    // The halo ID now resolves, so the settings' own texture replaces the built-in one.
    settings->ApplyHaloTexture();
    EXPECT_EQ(GlobalTexture("_HaloFalloff"), &halo);
}

TEST_F(RenderSettingsTest, AMissingSpotCookieIsLookedUpOnLoadAndStaysEmptyWhenAbsent)
{
    // An ID that no object has, so loading must fall back to the named resource, which is absent
    // here too.
    settings->SetSpotCookieID(12345678);
    // Has to exist before the load to catch its message.
    LogCapture log;
    settings->PostLoad(kPostLoadFromFile);
    EXPECT_EQ(settings->GetSpotCookieID(), 0);
    EXPECT_EQ(settings->GetSpotCookie(), nullptr);
    // Exactly one message: the GetSpotCookie call above, made while the ID is 0, does not try the
    // lookup again.
    EXPECT_EQ(log.Count("The resource Soft.psd could not be loaded from the resource file!"), 1u);
}

TEST_F(RenderSettingsTest, TheSunIsTheChosenLightOrElseTheMainLight)
{
    EXPECT_EQ(settings->GetSun(), nullptr);
    auto makeDirectional = [&](const char* name) -> Light& {
        auto* light = static_cast<Light*>(CreateAndAttachComponent(MakeObject(name), ClassIDs::Light, nullptr, nullptr));
        light->SetType(kLightDirectional);
        return *light;
    };
    // The dimmer light is made first, so picking simply the first directional light would fail the
    // check on the brighter one.
    Light& dim = makeDirectional("Dim");
    dim.SetIntensity(0.5f);
    Light& bright = makeDirectional("Bright");
    bright.SetIntensity(2.0f);
    EXPECT_EQ(settings->GetSun(), &bright);
    // An explicit choice wins over brightness: 0.5 is taken although a light of 2.0 exists.
    settings->SetSunID(dim.GetInstanceID());
    EXPECT_EQ(settings->GetSun(), &dim);
    settings->SetSunID(987654);
    EXPECT_EQ(settings->GetSun(), &bright) << "a sun that does not resolve is no sun";
}

TEST_F(RenderSettingsTest, DataRoundTripsWithItsStoredLayout)
{
    settings->SetUseFog(true);
    settings->SetFogMode(1);
    settings->SetLinearFogEnd(77.0f);
    settings->SetAmbientMode(kAmbientTrilight);
    settings->SetReflectionBounces(3);
    settings->SetSunID(0);
    settings->GetAmbientProbe().sh[26] = 4.5f;
    settings->GetAmbientProbeInGamma().sh[3] = -2.0f;
    std::vector<uint8_t> data;
    ASSERT_TRUE(WriteObjectToVector(*settings, data));
    auto* loaded = static_cast<RenderSettings*>(ProduceObject(ClassIDs::RenderSettings, 0, kMemBaseObject, kCreateObjectDefault));
    // This read gets no type tree, so it relies on the bytes having exactly the layout the class
    // writes now. The upgrade test reads by name instead.
    ASSERT_TRUE(ReadObjectFromVector(*loaded, data));
    EXPECT_TRUE(loaded->GetUseFog());
    EXPECT_EQ(loaded->GetFogMode(), 1);
    EXPECT_EQ(loaded->GetLinearFogEnd(), 77.0f);
    EXPECT_EQ(loaded->GetAmbientMode(), kAmbientTrilight);
    EXPECT_EQ(loaded->GetReflectionBounces(), 3);
    EXPECT_EQ(loaded->GetAmbientProbe().sh[26], 4.5f);
    EXPECT_EQ(loaded->GetAmbientProbeInGamma().sh[3], -2.0f);
    EXPECT_EQ(loaded->GetReflectionIntensity(), 1.0f) << "current data is not upgraded";

    TypeTree tree;
    GenerateTypeTree(*loaded, tree);
    std::vector<std::string> names;
    std::vector<uint32_t> flags;
    // Level 1 nodes are the direct fields of the settings; deeper ones belong to their members and
    // are left out. Names and flags are collected together, so equal positions in the two lists
    // describe the same field.
    for (const TypeTreeNode& node : tree.GetNodes())
        if (node.m_Level == 1)
        {
            names.emplace_back(tree.GetString(node.m_Name));
            // The other flag bits are masked off, so only bit 0x800 is pinned down.
            flags.push_back(node.m_MetaFlag & 0x800u);
        }
    const std::vector<std::string> expectedNames = {
        "m_Fog", "m_FogColor", "m_FogMode", "m_FogDensity", "m_LinearFogStart", "m_LinearFogEnd", "m_AmbientSkyColor",
        "m_AmbientEquatorColor", "m_AmbientGroundColor", "m_AmbientIntensity", "m_AmbientMode", "m_SkyboxMaterial",
        "m_HaloStrength", "m_FlareStrength", "m_FlareFadeSpeed", "m_HaloTexture", "m_SpotCookie", "m_DefaultReflectionMode",
        "m_DefaultReflectionResolution", "m_ReflectionBounces", "m_ReflectionIntensity", "m_CustomReflection", "m_AmbientProbe",
        "m_AmbientProbeInGamma", "m_GeneratedSkyboxReflection", "m_Sun"};
    EXPECT_EQ(names, expectedNames);
    // Matched by position with the names above, bit 0x800 is set on the six fog fields, the skybox
    // material, the custom reflection and the generated skybox reflection.
    const std::vector<uint32_t> expectedFlags = {0x800, 0x800, 0x800, 0x800, 0x800, 0x800, 0, 0, 0, 0, 0, 0x800, 0,
                                                 0,     0,     0,     0,     0,     0,     0, 0, 0x800, 0, 0, 0x800, 0};
    EXPECT_EQ(flags, expectedFlags);
    bool sawProbeName = false;
    // The coefficients lie below level 1, so the whole tree is searched. The padded name is the
    // one StoredSettingsProbe writes, and reading by name depends on the two agreeing.
    for (const TypeTreeNode& node : tree.GetNodes())
        sawProbeName = sawProbeName || std::string(tree.GetString(node.m_Name)) == "sh[ 0]";
    EXPECT_TRUE(sawProbeName);
}

// Version 1 spreads its one colour over sky, equator and ground and becomes flat. The flat version
// 4 row takes its sky from the stored equator colour, while version 5 keeps the stored sky.
// Reflection intensity 0.5 becomes 1.055 * 0.5^(1/2.4) - 0.055 = 0.7353606 in the rows up to
// version 5, in gamma space too; ambient intensity is converted only in the version 5 row. Version
// 6 is taken unchanged.
TEST_F(RenderSettingsTest, OlderDataIsUpgradedAsItIsRead)
{
    struct Case
    {
        const char* what;
        int32_t version;
        const char* ambientName; // the colour's name up to version 1, later the intensity's when not empty
        int32_t mode;
        int colorSpace;
        ColorRGBAf sky, equator, ground;
        int32_t expectedMode;
        float ambientIntensity, reflectionIntensity;
        // True where the upgrade also has to fill the gamma probe from the one stored probe.
        bool probeCopied;
    } cases[] = {
        {"version 1", 1, "m_AmbientLight", 1, 0, {0.25f, 0.5f, 0.75f, 1.0f}, {0.25f, 0.5f, 0.75f, 1.0f}, {0.25f, 0.5f, 0.75f, 1.0f},
         kAmbientFlat, 0.5f, 0.7353606f, true},
        {"version 1, older name", 1, "m_Ambient", 1, 0, {0.25f, 0.5f, 0.75f, 1.0f}, {0.25f, 0.5f, 0.75f, 1.0f},
         {0.25f, 0.5f, 0.75f, 1.0f}, kAmbientFlat, 0.5f, 0.7353606f, true},
        {"version 2, linear, trilight, older intensity name", 2, "m_AmbientSkyboxAmount", 1, 1, {0.9f, 0.9f, 0.9f, 1.0f},
         {0.3f, 0.2f, 0.1f, 1.0f},
         {0.047f, 0.043f, 0.035f, 1.0f}, kAmbientTrilight, 0.5f, 0.7353606f, true},
        {"version 4, flat", 4, "", 3, 0, {0.3f, 0.2f, 0.1f, 1.0f}, {0.3f, 0.2f, 0.1f, 1.0f}, {0.047f, 0.043f, 0.035f, 1.0f},
         kAmbientFlat, 0.5f, 0.7353606f, false},
        {"version 5, linear, flat", 5, "", 3, 1, {0.9f, 0.9f, 0.9f, 1.0f}, {0.3f, 0.2f, 0.1f, 1.0f}, {0.047f, 0.043f, 0.035f, 1.0f},
         kAmbientFlat, 0.7353606f, 0.7353606f, false},
        {"version 6", 6, "", 3, 1, {0.9f, 0.9f, 0.9f, 1.0f}, {0.3f, 0.2f, 0.1f, 1.0f}, {0.047f, 0.043f, 0.035f, 1.0f},
         kAmbientFlat, 0.5f, 0.5f, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Spans the whole case, because the read below happens under the row's colour space.
        SettingsColorSpaceScope space(c.colorSpace);
        StoredOldRenderSettings old;
        old.version = c.version;
        if (c.version <= 1)
            old.ambientName = c.ambientName;
        else if (*c.ambientName != '\0')
            old.intensityName = c.ambientName;
        // Version 1 does not write the mode, so there it has no effect and the expected flat mode
        // comes from the upgrade.
        old.mode = c.mode;
        old.probe.sh[7] = 3.0f;
        TypeTree tree;
        // The tree describes the layout as version and names now stand, so both have to be set
        // before it is generated.
        GenerateTypeTree(old, tree);
        std::vector<uint8_t> data;
        ASSERT_TRUE(WriteObjectToVector(old, data));
        auto* loaded = static_cast<RenderSettings*>(ProduceObject(ClassIDs::RenderSettings, 0, kMemBaseObject, kCreateObjectDefault));
        // Fields the old data lacks keep these defaults, which is where the ground colour (0.047,
        // 0.043, 0.035) of the later versions comes from.
        loaded->ResetToDefaults();
        ASSERT_TRUE(ReadObjectByNameFromVector(*loaded, data, tree));
        EXPECT_EQ(loaded->GetAmbientSkyColor(), c.sky);
        EXPECT_EQ(loaded->GetAmbientEquatorColor(), c.equator);
        EXPECT_EQ(loaded->GetAmbientGroundColor(), c.ground);
        EXPECT_EQ(loaded->GetAmbientMode(), c.expectedMode);
        EXPECT_NEAR(loaded->GetAmbientIntensity(), c.ambientIntensity, 1e-5f);
        EXPECT_NEAR(loaded->GetReflectionIntensity(), c.reflectionIntensity, 1e-5f);
        EXPECT_EQ(loaded->GetAmbientProbe().sh[7], 3.0f);
        EXPECT_EQ(loaded->GetAmbientProbeInGamma().sh[7], c.probeCopied ? 3.0f : 0.0f);
    }
}

TEST_F(RenderSettingsTest, SettersRefreshWhatDependsOnThem)
{
    // Halo and flare strengths reach every light's halo and flare refresh; without their managers a
    // light keeps neither.
    auto* light = static_cast<Light*>(CreateAndAttachComponent(MakeObject("Lamp"), ClassIDs::Light, nullptr, nullptr));
    settings->SetHaloStrength(0.8f);
    settings->SetFlareStrength(0.3f);
    EXPECT_EQ(settings->GetHaloStrength(), 0.8f);
    EXPECT_EQ(settings->GetFlareStrength(), 0.3f);
    // The two handles mark "none" differently: 0 for a halo, -1 for a flare.
    EXPECT_EQ(light->GetHaloHandle(), 0);
    EXPECT_EQ(light->GetFlareHandle(), -1);
    // Setters never clamp.
    settings->SetFogDensity(4.0f);
    EXPECT_EQ(settings->GetFogDensity(), 4.0f);
    settings->SetUseFog(true);
    settings->SetFogMode(2);
    // Publishes again after the mode change with the flag already on; the density must reach the
    // device as 4, not limited to 1.
    settings->SetUseFog(true);
    EXPECT_EQ(DeviceVector("quarn_FogDensity").x, 4.0f);
}

// The numeric IDs belong to no object; the test only checks which ones survive. Skybox, sun and
// generated reflection do, while custom reflection and halo texture go back to 0.
TEST_F(RenderSettingsTest, ResetKeepsTheSkyboxSunAndGeneratedReflection)
{
    Quarn::Material& sky = MakeMaterial();
    settings->SetSkyboxMaterial(&sky);
    settings->SetSunID(42);
    settings->SetGeneratedSkyboxReflectionID(43);
    settings->SetCustomReflectionID(44);
    settings->SetAmbientMode(kAmbientTrilight);
    settings->SetHaloTextureID(45);
    settings->ResetToDefaults();
    EXPECT_EQ(settings->GetSkyboxMaterialID(), sky.GetInstanceID());
    EXPECT_EQ(settings->GetSunID(), 42);
    EXPECT_EQ(settings->GetGeneratedSkyboxReflectionID(), 43);
    EXPECT_EQ(settings->GetCustomReflectionID(), 0);
    EXPECT_EQ(settings->GetHaloTextureID(), 0);
    EXPECT_EQ(settings->GetAmbientMode(), kAmbientSkybox);
    EXPECT_EQ(settings->GetAmbientSkyColor(), ColorRGBAf(0.212f, 0.227f, 0.259f, 1.0f));
    EXPECT_EQ(settings->GetFogMode(), 3);
    EXPECT_FALSE(settings->GetUseFog());
    EXPECT_EQ(settings->GetDefaultReflectionResolution(), 128);
    // The probe was computed in trilight mode, before the mode went back to skybox.
    EXPECT_NE(settings->GetFinalAmbientProbe().GetCoefficient(0, 1), 0.0f);
}
