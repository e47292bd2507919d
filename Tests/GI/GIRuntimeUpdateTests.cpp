// The GI runtime over time in the headless player: change detection of lights and environment, the
// level load, the repair of the registered objects and the per-frame update.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Files/PathString.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Lighting/LightmapSettings.h"
#include "Runtime/Camera/Settings/RenderSettings.h"
#include "Platform/GIKit/GIKitRecords.h"
#include "Runtime/GI/GIAtlasTextures.h"
#include "Runtime/GI/GIChangeDetection.h"
#include "Runtime/GI/GIDataFiles.h"
#include "Runtime/GI/GIDataReaders.h"
#include "Runtime/GI/GIEnvironmentCapture.h"
#include "Runtime/GI/GISceneManager.h"
#include "Runtime/GI/HLRTManager.h"
#include "Runtime/Graphics/SharedTextureData.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/ImageBuffer.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Shaders/ShaderTexture.h"
#include "Tests/GI/GIDataTestSupport.h"
#include "Tests/GI/GIRuntimeSupport.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// The irradiance texels of the first atlas, or empty.
std::vector<uint8_t> UpdateIrradiance(EnlightenRuntimeManager& manager)
{
    // An empty vector stands for no atlas, no live texture and a texture without data alike. Only
    // the first atlas in the map's order is read.
    if (manager.GetAtlases().empty())
        return {};
    const GIAtlasTextures* atlas = manager.GetAtlases().begin()->second;
    // The atlas keeps instance IDs, not pointers, so the texture is looked up on every call. The
    // dynamic_cast gives null both for an ID with no object and for an object of another type.
    auto* texture = dynamic_cast<Texture2D*>(InstanceIDMapFind(atlas->textures[0]));
    if (texture == nullptr || texture->GetTextureData() == nullptr)
        return {};
    const SharedTextureData* data = texture->GetTextureData();
    // The bytes are copied, so a result taken before further frames can still be compared with one
    // taken after them.
    return std::vector<uint8_t>(data->GetPixels(), data->GetPixels() + data->GetDataSize());
}

bool UpdateAnyNonZero(const std::vector<uint8_t>& bytes) { return GIRuntimeAnyNonZero(bytes.data(), bytes.size()); }

// The light of RGBM texels: the colour bytes times the multiplier byte, summed.
uint64_t UpdateSum(const std::vector<uint8_t>& bytes)
{
    uint64_t sum = 0;
    // The bound i + 3 < size leaves out an incomplete last texel. A texel of bytes 10, 20, 30, 4
    // adds (10 + 20 + 30) * 4 = 240. The sum is a brightness measure for comparing two states of
    // one atlas, not a decoded colour.
    for (size_t i = 0; i + 3 < bytes.size(); i += 4)
        sum += (static_cast<uint64_t>(bytes[i]) + bytes[i + 1] + bytes[i + 2]) * bytes[i + 3];
    return sum;
}

// Runs frames through the scene manager, the way the player does, whereas tests that call Update
// on the runtime manager itself drive one step without it.
void UpdateFrames(int count)
{
    for (int i = 0; i < count; ++i)
        GetGISceneManager()->Update();
}

} // namespace

// Takes a hash as the baseline, changes one property at a time and compares again, so a failure
// names the property that is wrongly counted or wrongly ignored.
TEST_F(GIRuntimeTest, LightHashesFollowWhatTheKitSees)
{
    Light& light = MakeLight(kLightDirectional, Vector3f(0.0f, 0.0f, 0.0f));
    light.SetIntensity(1.0f);
    const Hash128 start = ComputeLightHash(light);
    EXPECT_NE(start, Hash128());
    Transform& transform = *QueryTransform(light.GetGameObject());
    transform.SetPosition(Vector3f(4.0f, -2.0f, 9.0f));
    EXPECT_EQ(ComputeLightHash(light), start) << "moving a directional light";
    // The quaternion is (0, sin 22.5°, 0, cos 22.5°), a turn of 45 degrees about the Y axis.
    transform.SetRotation(Quaternionf(0.0f, 0.38268343f, 0.0f, 0.92387953f));
    const Hash128 turned = ComputeLightHash(light);
    EXPECT_NE(turned, start) << "turning it";

    // With the rounding checked at the end of this test, 1.0 and 1.0004 both become 1000 while
    // 1.001 becomes 1001. Tiny drifts in an animated intensity therefore do not count as a change.
    light.SetIntensity(1.0004f);
    EXPECT_EQ(ComputeLightHash(light), turned) << "below a thousandth";
    light.SetIntensity(1.001f);
    EXPECT_NE(ComputeLightHash(light), turned);

    Light& point = MakeLight(kLightPoint, Vector3f(0.0f, 0.0f, 0.0f));
    const Hash128 here = ComputeLightHash(point);
    QueryTransform(point.GetGameObject())->SetPosition(Vector3f(0.0f, 1.0f, 0.0f));
    EXPECT_NE(ComputeLightHash(point), here) << "a point light's position counts";

    // The first component gives int(0.4 + 0.5) = 0, the same as a true zero. The negative
    // component is equal in both arrays, so its turn toward zero does not matter to this
    // comparison.
    const float values[3] = {0.0004f, 1.0f, -2.0f};
    const float rounded[3] = {0.0f, 1.0f, -2.0f};
    EXPECT_EQ(QuantizedVectorHash(values), QuantizedVectorHash(rounded));
    EXPECT_EQ(QuantizeGIValue(1.0004f), 1000);
    EXPECT_EQ(QuantizeGIValue(-2.0f), -1999) << "int(v x 1000 + 0.5) turns toward zero";
}

TEST_F(GIRuntimeTest, EnvironmentHashAndCaptureFollowTheAmbientMode)
{
    RenderSettings* settings = GetRenderSettings();
    ASSERT_NE(settings, nullptr);
    // Without a skybox material, ambient mode 3 makes the sky colour the whole environment, the
    // same on all six faces.
    settings->SetSkyboxMaterial(nullptr);
    settings->SetAmbientMode(3);
    settings->SetAmbientIntensity(1.0f);
    settings->SetAmbientSkyColor(ColorRGBAf(0.5f, 0.25f, 0.0f, 0.75f));
    const Hash128 flat = ComputeEnvironmentHash();
    EXPECT_NE(flat, Hash128());
    // Six faces of 8 x 8 texels with four floats each. The fill of -1 is a value none of the
    // expected colours has, so a float the capture left out would show up.
    std::vector<float> buffer(8 * 8 * 6 * 4, -1.0f);
    ASSERT_TRUE(CaptureEnvironment(8, buffer.data()));
    for (size_t texel = 0; texel < 8 * 8 * 6; ++texel)
    {
        // Colour channels are converted from gamma to linear, while alpha is passed on as it was
        // set.
        ASSERT_FLOAT_EQ(buffer[texel * 4 + 0], GammaToLinearSpace(0.5f)) << texel;
        ASSERT_FLOAT_EQ(buffer[texel * 4 + 2], 0.0f);
        ASSERT_FLOAT_EQ(buffer[texel * 4 + 3], 0.75f) << "the flat colour keeps its alpha";
    }
    EXPECT_FALSE(CaptureEnvironment(8, nullptr));

    // The zero hash means that there is no environment to light with. A black colour and an
    // intensity of zero both lead to it, so callers can test for one value.
    settings->SetAmbientSkyColor(ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(ComputeEnvironmentHash(), Hash128()) << "a black flat sky";
    settings->SetAmbientSkyColor(ColorRGBAf(0.5f, 0.25f, 0.0f, 0.75f));
    settings->SetAmbientIntensity(0.0f);
    EXPECT_EQ(ComputeEnvironmentHash(), Hash128()) << "no ambient intensity";

    // Trilight: sky up, ground down, equator around, each packed to 8 bits (so clamped to 1).
    settings->SetAmbientIntensity(1.0f);
    settings->SetAmbientMode(1);
    // The values cover the packing: 2 and 3 are clamped to 1, 0.5 becomes 128 of 255, and the
    // alpha of 0.1 is dropped in favour of 1.
    settings->SetAmbientSkyColor(ColorRGBAf(2.0f, 3.0f, 0.5f, 0.1f));
    settings->SetAmbientEquatorColor(ColorRGBAf(0.0f, 1.0f, 0.0f, 1.0f));
    settings->SetAmbientGroundColor(ColorRGBAf(0.2f, 0.0f, 0.0f, 1.0f));
    const Hash128 trilight = ComputeEnvironmentHash();
    EXPECT_NE(trilight, Hash128());
    EXPECT_NE(trilight, flat);
    ASSERT_TRUE(CaptureEnvironment(8, buffer.data()));
    // Faces lie one after another, 64 texels each, four floats per texel. Face 2, index 10 starts
    // at float (2 * 64 + 10) * 4 = 552.
    auto texel = [&](int face, int index) { return &buffer[(static_cast<size_t>(face) * 64 + static_cast<size_t>(index)) * 4]; };
    EXPECT_FLOAT_EQ(texel(2, 10)[0], 1.0f) << "+Y: the sky, above 1 clamped";
    EXPECT_FLOAT_EQ(texel(2, 10)[1], 1.0f);
    EXPECT_FLOAT_EQ(texel(2, 10)[2], GammaToLinearSpace(128.0f / 255.0f));
    EXPECT_FLOAT_EQ(texel(2, 10)[3], 1.0f) << "trilight faces have alpha 1";
    EXPECT_FLOAT_EQ(texel(3, 0)[0], GammaToLinearSpace(51.0f / 255.0f)) << "-Y: the ground";
    // The remaining four faces are the sides. Their last texel is checked, which also shows that
    // each face is filled to its end.
    for (int face : {0, 1, 4, 5})
    {
        EXPECT_FLOAT_EQ(texel(face, 63)[0], 0.0f) << face;
        EXPECT_FLOAT_EQ(texel(face, 63)[1], 1.0f) << face;
    }
    // The ground colour alone differs from the hashed state, so all three colours cannot be
    // reduced to the sky's in the hash.
    settings->SetAmbientGroundColor(ColorRGBAf(0.3f, 0.0f, 0.0f, 1.0f));
    EXPECT_NE(ComputeEnvironmentHash(), trilight);
}

TEST_F(GIRuntimeTest, StoredFacesAreLinearScaledAndOpaque)
{
    // A face takes 2 * 2 * 4 = 16 floats here, so face n starts at float 16 * n. The -1 marks
    // whatever no store has written.
    std::vector<float> buffer(2 * 2 * 6 * 4, -1.0f);
    ImageBuffer bytes(2, 2, kTexFormatARGB32);
    for (int i = 0; i < 4; ++i)
    {
        // Rows are stepped by the image's own row size rather than by width * 4, since rows may be
        // padded. For i = 3 this is row 1, column 1.
        uint8_t* argb = bytes.GetData() + (i / 2) * bytes.GetRowBytes() + (i % 2) * 4;
        // Byte 0 is alpha in this format, followed by red, green and blue. The alpha of 10 must
        // not come through: the stored face is opaque.
        argb[0] = 10;
        argb[1] = 255;
        argb[2] = static_cast<uint8_t>(i * 60);
        argb[3] = 0;
    }
    StoreEnvironmentFace(buffer.data(), 1.0f, bytes, 1);
    EXPECT_FLOAT_EQ(buffer[0], -1.0f) << "face 0 untouched";
    const float* face1 = &buffer[4 * 4];
    EXPECT_FLOAT_EQ(face1[0], 1.0f);
    EXPECT_FLOAT_EQ(face1[3], 1.0f);
    // Float 3 * 4 + 1 is the green of the fourth texel, written above as 3 * 60 = 180. Swapped
    // rows or columns would put another multiple of 60 here.
    EXPECT_FLOAT_EQ(face1[3 * 4 + 1], GammaToLinearSpace(180.0f / 255.0f)) << "rows in order, texels left to right";

    ImageBuffer floats(2, 2, kTexFormatARGBFloat);
    for (int i = 0; i < 4; ++i)
    {
        // Alpha comes first here as well. The blue of 2.0 lies above 1 to show that float faces
        // are not clamped.
        const float argb[4] = {0.0f, 0.5f, 0.25f, 2.0f};
        std::memcpy(floats.GetData() + (i / 2) * floats.GetRowBytes() + (i % 2) * 16, argb, sizeof(argb));
    }
    StoreEnvironmentFace(buffer.data(), 2.0f, floats, 5);
    const float* face5 = &buffer[5 * 4 * 4];
    // The scale passed in is itself a gamma value: it is converted to linear before it multiplies
    // the converted colour. A scale of 1 leaves the colour as it is, as in the byte case above.
    const float k = GammaToLinearSpace(2.0f);
    EXPECT_FLOAT_EQ(face5[0], k * GammaToLinearSpace(0.5f)) << "gamma space: the floats are converted first";
    EXPECT_FLOAT_EQ(face5[2], k * GammaToLinearSpace(2.0f));
    EXPECT_FLOAT_EQ(face5[3], 1.0f);

    ImageBuffer other(2, 2, kTexFormatRGBA32);
    StoreEnvironmentFace(buffer.data(), 1.0f, other, 2);
    // Face 2 starts at float 32. The earlier stores went to faces 1 and 5, so -1 must still be
    // there.
    EXPECT_FLOAT_EQ(buffer[2 * 16], -1.0f) << "other formats are ignored";
}

TEST_F(GIRuntimeTest, LevelLoadRegistersWhatLoadedAndReportsWhatDidNot)
{
    const GIWriter::GIWriterScene scene = GIWriter::MakeGIDemoScene();
    const std::string level = InstallLevel(scene);
    EnlightenRuntimeManager& manager = Manager();
    manager.OnLevelLoaded(level);
    EXPECT_EQ(manager.GetSystems().size(), 4u);
    EXPECT_EQ(manager.GetProbeSets().size(), 1u);
    EXPECT_EQ(manager.GetProbeOutput().size(), 8u * 12u);
    ASSERT_NE(Probes()->GetRealtimeProbeData(), nullptr);
    // The component points into the manager's own output buffer instead of holding a copy.
    // Whatever reallocates that buffer has to bind it again.
    EXPECT_EQ(Probes()->GetRealtimeProbeData()->probes, manager.GetProbeOutput().data());
    EXPECT_EQ(Settings().GetDynamicLightmapTextureCount(), 2);

    // The same data again: nothing is reloaded, the probe output is bound again.
    const AtlasedSystem* before = manager.GetSystems().begin()->second;
    // The pointer is cleared by hand so that the check below can tell a fresh binding from the one
    // left by the first load.
    Probes()->SetRealtimeProbeData(nullptr);
    manager.OnLevelLoaded(level);
    EXPECT_EQ(manager.GetSystems().begin()->second, before);
    EXPECT_NE(Probes()->GetRealtimeProbeData(), nullptr);

    // Another level whose GI folder lacks the block's files: only that system fails.
    manager.Clear();
    const Hash128 missing = scene.systems[2].radiositySystemHash;
    for (const char* kind : {"iws", "vis", "rsc", "rnt", "ecm", "taw"})
        std::remove(JoinPath(GIFolder(), GetGIDataFileNameForKind(missing, kind, -1)).c_str());
    harness.Log().ExpectError("Failed opening GI file");
    harness.Log().ExpectError("Failed loading system data for hash");
    {
        // The capture covers this load alone, and the message is counted with its hash, so the
        // count belongs to this one system.
        LogCapture capture;
        manager.OnLevelLoaded(level);
        EXPECT_EQ(capture.Count("Failed loading system data for hash: 0x" + HashToHexString(missing)), 1u);
    }
    EXPECT_EQ(manager.GetSystems().size(), 3u);
    // The systems are keyed by the kit's identifier. The radiosity hash has to be looked up to see
    // which of the four is absent.
    for (const auto& entry : manager.GetSystems())
        EXPECT_NE(manager.GetRadiosityHash(entry.first), missing);

    // The frames keep the registered set as loaded; switching real-time lightmaps off empties it.
    UpdateFrames(2);
    EXPECT_EQ(manager.GetSystems().size(), 3u);
    // The setting takes the update flags to 0 at once, but the registered systems stay until the
    // next Update empties both the map and the system set.
    Settings().GetGISettings().m_EnableRealtimeLightmaps = false;
    EXPECT_EQ(manager.GetUpdateFlags(), 0u);
    manager.Update();
    EXPECT_TRUE(manager.GetSystems().empty());
    EXPECT_TRUE(manager.GetSystemSet().empty());
}

TEST_F(GIRuntimeTest, LightsAndTheEnvironmentReachTheAtlasEveryFrame)
{
    const GIWriter::GIWriterScene scene = GIWriter::MakeGIDemoScene();
    EnlightenRuntimeManager& manager = Manager();
    RenderSettings* settings = GetRenderSettings();
    settings->SetSkyboxMaterial(nullptr);
    settings->SetAmbientMode(3);
    // Zero intensity takes the environment out, so the first part of the test measures the light
    // alone.
    settings->SetAmbientIntensity(0.0f);
    manager.OnLevelLoaded(InstallLevel(scene));
    UpdateFrames(3);
    EXPECT_FALSE(UpdateAnyNonZero(UpdateIrradiance(manager))) << "no light, no sky, the panel not emitting yet";

    Light& light = MakeLight(kLightPoint, Vector3f(2.0f, 2.5f, 2.0f));
    light.SetRange(10.0f);
    light.SetIntensity(1.0f);
    UpdateFrames(4);
    EXPECT_EQ(manager.GetLightSet().GetSorted().size(), 1u);
    const std::vector<uint8_t> lit = UpdateIrradiance(manager);
    EXPECT_TRUE(UpdateAnyNonZero(lit));
    // The version moves on when the textures change. The end of this test uses it the other way
    // round, to show that nothing was written.
    EXPECT_GT(manager.GetTextureVersion(), 0u);

    light.SetIntensity(2.0f);
    UpdateFrames(4);
    const std::vector<uint8_t> brighter = UpdateIrradiance(manager);
    EXPECT_NE(brighter, lit);
    // The light set must be empty again, but the texels are held only to be darker than before,
    // not to be black.
    light.GetGameObject().SetActive(false);
    UpdateFrames(6);
    EXPECT_TRUE(manager.GetLightSet().GetSorted().empty());
    const std::vector<uint8_t> dark = UpdateIrradiance(manager);
    EXPECT_LT(UpdateSum(dark), UpdateSum(brighter)) << "the light switched off";

    // A flat sky lights everything; ambient intensity 0 removes the kit's environment again.
    settings->SetAmbientIntensity(1.0f);
    settings->SetAmbientSkyColor(ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f));
    UpdateFrames(4);
    EXPECT_NE(manager.GetStoredEnvironmentHash(), Hash128());
    EXPECT_NE(manager.GetEnvironmentBuffer(), nullptr);
    EXPECT_TRUE(UpdateAnyNonZero(UpdateIrradiance(manager)));
    // The sum with the sky is kept as the upper bound for the check after the intensity goes back
    // to zero.
    const uint64_t skyLit = UpdateSum(UpdateIrradiance(manager));
    EXPECT_GT(skyLit, UpdateSum(dark));
    settings->SetAmbientIntensity(0.0f);
    UpdateFrames(6);
    EXPECT_EQ(manager.GetStoredEnvironmentHash(), Hash128());
    EXPECT_LT(UpdateSum(UpdateIrradiance(manager)), skyLit) << "the kit's environment removed";

    // Lightmap mode 2: the frames reach no client.
    const uint32_t version = manager.GetTextureVersion();
    Settings().SetLightmapsMode(2);
    settings->SetAmbientIntensity(1.0f);
    UpdateFrames(3);
    EXPECT_EQ(manager.GetStoredEnvironmentHash(), Hash128());
    EXPECT_EQ(manager.GetTextureVersion(), version);
}

TEST_F(GIRuntimeTest, ClearedManagersBindNewObjectsToTheAllOnesEnvironment)
{
    EnlightenRuntimeManager& manager = Manager();
    {
        // A second manager in its own scope shows the difference between a new and a cleared one:
        // it starts with the identifier made from 0 and 8, and Clear replaces that with the
        // invalid one.
        EnlightenRuntimeManager fresh;
        EXPECT_EQ(fresh.GetEnvironmentGuid(), Geo::GeoGuid::Create(0, 8));
        EXPECT_EQ(fresh.GetWorkerCount(), 1);
        fresh.Clear();
        EXPECT_EQ(fresh.GetEnvironmentGuid(), Geo::GeoGuid::Invalid());
    }
    manager.Clear();
    EXPECT_EQ(manager.GetEnvironmentGuid(), Geo::GeoGuid::Invalid());
    // Clear drops the environment's identifier but keeps its resolution, against which systems
    // added later are checked.
    EXPECT_EQ(manager.GetEnvironmentResolution(), 8);
    const GIWriter::GIWriterScene scene = GIWriter::MakeGIDemoScene();
    manager.OnLevelLoaded(InstallLevel(scene));
    manager.Update();
    ASSERT_FALSE(manager.GetSystems().empty());
    // Systems and probe sets registered after Clear take over the manager's identifier as it
    // stands, here the invalid one.
    for (const auto& entry : manager.GetSystems())
        EXPECT_EQ(entry.second->GetEnvironmentGuid(), Geo::GeoGuid::Invalid());
    for (const auto& entry : manager.GetProbeSets())
        EXPECT_EQ(entry.second->GetEnvironmentGuid(), Geo::GeoGuid::Invalid());
}

TEST_F(GIRuntimeTest, SystemsOfAnotherEnvironmentResolutionAreRefused)
{
    GIWriter::GIWriterScene scene = MakeTwoSystemAtlasScene(64);
    const std::string level = InstallLevel(scene);
    // The level is installed with matching files first. Then the second system's files are
    // replaced by ones built for resolution 4 against the manager's 8, so the level still lists
    // the system and its data still loads.
    GIWriter::GISystemDescription description = scene.systems[1].Description();
    description.environmentResolution = 4;
    ASSERT_TRUE(WriteGIFiles(GIFolder(), GIWriter::EncodeSystemFiles(scene.systems[1], GIWriter::BuildSystemData(description))));
    harness.Log().ExpectError("Error adding system");
    harness.Log().ExpectError("EnlightenRuntimeManager::RepairSystemState");
    // One capture spans the load and the later frame, so its counts add up: 1 after the load, 2
    // after the next Update.
    LogCapture capture;
    Manager().OnLevelLoaded(level);
    EXPECT_EQ(capture.Count("Error adding system: Environment resolution is not matching."), 1u);
    EXPECT_EQ(capture.Count("EnlightenRuntimeManager::RepairSystemState - Failed to update GI systems."), 1u);
    // The refusal concerns one system only; the other one is registered as usual.
    EXPECT_EQ(Manager().GetSystems().size(), 1u);
    // Left out of the set: the next frame tries again.
    Manager().Update();
    EXPECT_EQ(capture.Count("Error adding system: Environment resolution is not matching."), 2u);
}

TEST_F(GIRuntimeTest, ProbeSetsThatDoNotFitTheProbeOutputAreNotAdded)
{
    GIWriter::GIWriterScene scene = GIWriter::MakeGIDemoScene();
    const std::string level = InstallLevel(scene);
    // The light probes list the set from probe 4: its 8 probes would run 4 past the output.
    Probes()->m_ProbeSets[0].firstProbe = 4;
    // The index is derived from the probe sets, so it has to be rebuilt after a set is edited by
    // hand.
    Probes()->RebuildProbeSetIndex();
    harness.Log().ExpectError("Error adding probe set");
    harness.Log().ExpectError("EnlightenRuntimeManager::RepairProbeSetState");
    LogCapture capture;
    Manager().OnLevelLoaded(level);
    EXPECT_EQ(capture.Count("Error adding probe set: Failed to allocate probe set."), 1u);
    EXPECT_TRUE(Manager().GetProbeSets().empty());
    Manager().Update();
    EXPECT_EQ(capture.Count("Error adding probe set: Failed to allocate probe set."), 2u) << "tried again";

    // Room for it at index 4 once the probes are 12.
    for (int i = 0; i < 4; ++i)
        Probes()->m_Positions.push_back(Vector3f(0.0f, 0.0f, 0.0f));
    // The order matters: the output grows to 12 probes, which fits 4 + 8 exactly, then the
    // component is pointed at the resized buffer, and only then does Update try the set again.
    Manager().ResizeProbeOutput(Probes()->GetProbeCount());
    Manager().BindProbeOutput();
    Manager().Update();
    EXPECT_EQ(Manager().GetProbeSets().size(), 1u);
    Manager().Update();
    Manager().Update();
}

TEST_F(GIRuntimeTest, CubeMapsOfTheStoreAreRegisteredWithTheirTextures)
{
    const GIWriter::GIWriterScene scene = GIWriter::MakeGIDemoScene();
    EnlightenRuntimeManager& manager = Manager();
    manager.OnLevelLoaded(InstallLevel(scene));
    GIWriter::GICubeMapDescription cube;
    // The cube map's own identifier and the hash it is stored under are different values, so a
    // mix-up of the two would fail the checks below.
    cube.guid = GIRuntimeHash(0xC0BE, 1);
    cube.position = Vector3f(2.0f, 1.5f, 2.0f);
    const GIWriter::GISystemDescription room = scene.systems[0].Description();
    const Hash128 hash = GIRuntimeHash(0xC0BE, 2);
    // The core goes straight into the store, past the file loading. The store holds a plain
    // pointer, and this test frees the core itself at the end.
    manager.GetRadiosityData().GetCubeMaps()[hash] = GIWriter::MakeRadCubeMapCore(GIWriter::BuildCubeMapCore(cube, {&room}));
    manager.Update();
    ASSERT_EQ(manager.GetCubeMaps().size(), 1u);
    // The count is asserted before the subscript below, since operator[] on a map would insert an
    // empty entry for a missing hash.
    ASSERT_EQ(manager.GetCubeMapBindings().count(hash), 1u);
    const int32_t textureID = manager.GetCubeMapBindings()[hash].textureInstanceID;
    EXPECT_NE(InstanceIDMapFind(textureID), nullptr) << "the kit's cube map has its engine texture";
    EXPECT_EQ(manager.GetRadiosityHash(manager.GetCubeMaps().begin()->first), hash);
    EXPECT_EQ(manager.GetCubeMaps().begin()->second->GetEnvironmentGuid(), manager.GetEnvironmentGuid());
    manager.Update(); // the same set: nothing changes
    // An unchanged ID shows that the second frame kept the texture instead of creating a new one.
    EXPECT_EQ(manager.GetCubeMapBindings()[hash].textureInstanceID, textureID);

    // Gone from the store: removed from the kit, its texture with it (the core is freed after the kit
    // let go of it).
    Enlighten::RadCubeMapCore* core = manager.GetRadiosityData().GetCubeMaps()[hash];
    manager.GetRadiosityData().GetCubeMaps().erase(hash);
    manager.Update();
    Enlighten::DeleteRadCubeMapCore(core);
    EXPECT_TRUE(manager.GetCubeMaps().empty());
    EXPECT_TRUE(manager.GetCubeMapBindings().empty());
    EXPECT_EQ(InstanceIDMapFind(textureID), nullptr);
}
