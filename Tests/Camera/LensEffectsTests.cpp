// Lens flares and halos: the flare manager's fading by occlusion rays, the flare asset's atlas cells,
// the halo manager's handles and colours, the lights' registration with both, and what each draws into
// the device's dynamic vertex buffer.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "CameraTestSupport.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/CameraRendering.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/Effects/Flare.h"
#include "Runtime/Camera/Effects/HaloManager.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Settings/RenderSettings.h"
#include "Runtime/Core/IPhysics.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Utilities/SegmentBounds.h"

namespace
{
// The ray casts a flare asks for, answered from a switch.
class LensRaycast : public IRaycast
{
public:
    int32_t RaycastBatch(const SegmentRecord* segments, size_t count, RaycastSegmentHit*, int32_t mask, bool) override
    {
        for (size_t i = 0; i < count; ++i)
            rays.push_back(segments[i]);
        lastMask = mask;
        return occluded ? 1 : 0;
    }
    bool Raycast(const Ray&, float, RaycastHit&, int32_t) override { return false; }
    void RaycastAll(const Ray&, float, int32_t, std::vector<RaycastHit>&) override {}
    GameObject* GetHitGameObject(const RaycastHit&) override { return nullptr; }

    bool occluded = false;
    int32_t lastMask = 0;
    std::vector<SegmentRecord> rays;
};

// A dynamic buffer that keeps the vertices of its chunk and counts its draws.
class LensRecordingVBO : public DynamicVBO
{
public:
    bool GetChunk(uint32_t stride, uint32_t maxVertices, uint32_t, int32_t kind, void** outVertices, void** outIndices) override
    {
        if (maxVertices == 0)
            return false;
        m_Stride = stride;
        topology = kind;
        bytes.assign(size_t(stride) * maxVertices, 0);
        *outVertices = bytes.data();
        *outIndices = nullptr;
        return true;
    }
    void ReleaseChunk(uint32_t verticesWritten, uint32_t) override
    {
        written = verticesWritten;
        bytes.resize(size_t(m_Stride) * verticesWritten);
    }
    void DrawChunk(const ChannelAssigns&, VertexDeclaration*) override { ++draws; }

    // The vertex's position and colour.
    Vector3f Position(size_t vertex) const
    {
        float xyz[3];
        std::memcpy(xyz, bytes.data() + vertex * m_Stride, sizeof(xyz));
        return Vector3f(xyz[0], xyz[1], xyz[2]);
    }
    ColorRGBA32 Color(size_t vertex) const
    {
        ColorRGBA32 color;
        std::memcpy(&color, bytes.data() + vertex * m_Stride + 12, sizeof(color));
        return color;
    }

    std::vector<uint8_t> bytes;
    uint32_t written = 0;
    int32_t topology = -1;
    int draws = 0;

private:
    uint32_t m_Stride = 0;
};

class LensRecordingDevice : public NullGfxDevice
{
public:
    ~LensRecordingDevice() override { TakeSharedDynamicVBO(); }
    DynamicVBO* CreateSharedDynamicVBO() override { return &vbo; }
    LensRecordingVBO vbo;
};

class LensEffectsTest : public CameraTest
{
protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        device = std::make_unique<LensRecordingDevice>();
        SetGfxDevice(device.get());
        mapper = static_cast<ScriptMapper*>(ProduceObject(ClassIDs::ScriptMapper, 0, kMemDefault, kCreateObjectDefault));
        SetGlobalManager(kScriptMapperSlot, mapper);
        for (const char* name : {"Hidden/Internal-Flare", "Hidden/Internal-Halo"})
        {
            auto* shader = static_cast<Shader*>(ProduceObject(ClassIDs::Shader, 0, kMemShader, kCreateObjectDefault));
            shader->SetScript(std::string("Shader \"") + name + "\" { SubShader { Pass { } } }");
            mapper->AddShader(PPtr<Shader>(shader->GetInstanceID()), shader->GetName());
        }
        settings = static_cast<RenderSettings*>(ProduceObject(ClassIDs::RenderSettings, 0, kMemBaseObject, kCreateObjectDefault));
        settings->ResetToDefaults();
        SetGlobalManager(kRenderSettingsSlot, settings);
        m_SavedRaycast = GetIRaycast();
        SetIRaycast(&raycast);
        camera = &MakeCamera();
        Registry().SetCurrentCamera(camera);
    }
    void TearDown() override
    {
        // As a destroyed camera does, a flare layer leaves the flare manager while its camera is still
        // there to name; the fixture then destroys the objects in no particular order.
        if (camera != nullptr)
            camera->GetGameObject().Deactivate(kDeactivateGameObjectDestroyed);
        SetIRaycast(m_SavedRaycast);
        SetGlobalManager(kHaloManagerSlot, nullptr);
        SetGlobalManager(kScriptMapperSlot, nullptr);
        CameraTest::TearDown();
    }

    LensRecordingVBO& VBO() { return static_cast<LensRecordingDevice&>(*device).vbo; }
    Flare& MakeFlare(int layout = 0)
    {
        auto* flare = static_cast<Flare*>(ProduceObject(ClassIDs::Flare, 0, kMemBaseObject, kCreateObjectDefault));
        flare->ResetToDefaults();
        flare->SetTextureLayout(layout);
        auto* texture = static_cast<Texture2D*>(ProduceObject(ClassIDs::Texture2D, 0, kMemTexture, kCreateObjectDefault));
        texture->ResetToDefaults();
        texture->ResetSizeAndFormat(64, 64, kTexFormatRGBA32, 0, 1, 0);
        flare->SetTextureID(texture->GetInstanceID());
        return *flare;
    }
    Light& MakeLight(int32_t type, const Vector3f& position)
    {
        GameObject& object = MakeObject("Light");
        static_cast<Transform*>(object.FindComponentOfClass(ClassIDs::Transform))->SetPosition(position);
        auto* light = static_cast<Light*>(CreateAndAttachComponent(object, ClassIDs::Light, nullptr, nullptr));
        light->SetType(type);
        return *light;
    }
    HaloManager& MakeHaloManager()
    {
        auto* manager = static_cast<HaloManager*>(ProduceObject(ClassIDs::HaloManager, 0, kMemBaseObject, kCreateObjectDefault));
        manager->PostLoad(kPostLoadDefault);
        SetGlobalManager(kHaloManagerSlot, manager);
        return *manager;
    }

    ScriptMapper* mapper = nullptr;
    RenderSettings* settings = nullptr;
    LensRaycast raycast;
    Camera* camera = nullptr;

private:
    IRaycast* m_SavedRaycast = nullptr;
};
} // namespace

// An unoccluded flare in view fades in at its fade speed per second and, once a ray is blocked, out at
// half that; the ray runs from the camera to the light on every layer but the two ignored ones.
TEST_F(LensEffectsTest, AFlareFadesInWhileVisibleAndOutAtHalfSpeedWhenOccluded)
{
    FlareManager& manager = GetFlareManager();
    manager.AddCamera(camera);
    const int32_t handle = manager.AddFlare();
    manager.UpdateFlare(handle, MakeFlare().GetInstanceID(), Vector3f(0.0f, 0.0f, 5.0f), false, ColorRGBAf(1, 1, 1, 1), 1, 6, 1.0f, 3.0f);
    for (float expected : {0.3f, 0.6f, 0.9f, 1.0f, 1.0f})
    {
        manager.UpdateVisibility(*camera, 0.1f);
        EXPECT_NEAR(manager.GetBrightness(*camera, handle), expected, 1e-5f);
    }
    ASSERT_FALSE(raycast.rays.empty());
    const SegmentRecord& ray = raycast.rays.back();
    EXPECT_EQ(Vector3f(ray.start[0], ray.start[1], ray.start[2]), Vector3f(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(Vector3f(ray.end[0], ray.end[1], ray.end[2]), Vector3f(0.0f, 0.0f, 5.0f));
    EXPECT_EQ(raycast.lastMask, ~6);

    raycast.occluded = true;
    for (float expected : {0.85f, 0.7f, 0.55f})
    {
        manager.UpdateVisibility(*camera, 0.1f);
        EXPECT_NEAR(manager.GetBrightness(*camera, handle), expected, 1e-5f);
    }
    // Out of view or past the far plane the flare fades without a ray.
    raycast.occluded = false;
    raycast.rays.clear();
    manager.UpdateFlare(handle, manager.GetEntry(handle).flare, Vector3f(0.0f, 0.0f, 2000.0f), false, ColorRGBAf(1, 1, 1, 1), 1, 6, 1.0f, 3.0f);
    manager.UpdateVisibility(*camera, 0.1f);
    manager.UpdateFlare(handle, manager.GetEntry(handle).flare, Vector3f(50.0f, 0.0f, 5.0f), false, ColorRGBAf(1, 1, 1, 1), 1, 6, 1.0f, 3.0f);
    manager.UpdateVisibility(*camera, 0.1f);
    EXPECT_NEAR(manager.GetBrightness(*camera, handle), 0.25f, 1e-5f);
    EXPECT_TRUE(raycast.rays.empty());

    // Without the physics module's ray casts a flare in view counts as visible.
    SetIRaycast(nullptr);
    manager.UpdateFlare(handle, manager.GetEntry(handle).flare, Vector3f(0.0f, 0.0f, 5.0f), false, ColorRGBAf(1, 1, 1, 1), 1, 6, 1.0f, 3.0f);
    manager.UpdateVisibility(*camera, 0.1f);
    EXPECT_NEAR(manager.GetBrightness(*camera, handle), 0.55f, 1e-5f);
    manager.RemoveFlare(handle);
    manager.RemoveCamera(camera);
}

// A directional light's flare is tested from the camera along the light's way back, 10000 units out.
TEST_F(LensEffectsTest, ADirectionalFlareIsTestedWithALongRayTowardsTheLight)
{
    // The camera's flare layer gives it brightnesses, all at 0.
    CreateAndAttachComponent(camera->GetGameObject(), ClassIDs::FlareLayer, nullptr, nullptr);
    EXPECT_TRUE(CameraHasFlareLayer(*camera));
    FlareManager& manager = GetFlareManager();
    const int32_t handle = manager.AddFlare();
    // The light shines towards the camera, which looks down +z: the sun is ahead.
    manager.UpdateFlare(handle, MakeFlare().GetInstanceID(), Vector3f(0.0f, 0.0f, -1.0f), true, ColorRGBAf(1, 1, 1, 1), 1, 6, 1.0f, 3.0f);
    manager.UpdateVisibility(*camera, 0.1f);
    EXPECT_NEAR(manager.GetBrightness(*camera, handle), 0.3f, 1e-5f);
    ASSERT_EQ(raycast.rays.size(), 1u);
    EXPECT_EQ(Vector3f(raycast.rays[0].end[0], raycast.rays[0].end[1], raycast.rays[0].end[2]), Vector3f(0.0f, 0.0f, 10000.0f));

    // Drawn at twice the near clip distance in front of the camera.
    manager.RenderFlares();
    EXPECT_EQ(manager.GetDrawnCount(), 1);
    ASSERT_EQ(VBO().written, 4u);
    EXPECT_EQ(VBO().topology, kPrimitiveQuads);
    EXPECT_NEAR(VBO().Position(0).z, -2.0f * camera->GetNear(), 1e-5f);
    manager.RemoveFlare(handle);
}

// Entries are reused once freed, and every camera's brightnesses follow the entries.
TEST_F(LensEffectsTest, FreedFlareEntriesAreReusedAtBrightnessZero)
{
    FlareManager& manager = GetFlareManager();
    const int32_t first = manager.AddFlare();
    const int32_t second = manager.AddFlare();
    EXPECT_EQ(second, first + 1);
    manager.AddCamera(camera);
    EXPECT_TRUE(manager.HasCamera(*camera));
    manager.RemoveFlare(first);
    EXPECT_EQ(manager.AddFlare(), first);
    EXPECT_EQ(manager.GetBrightness(*camera, first), 0.0f);
    const size_t entries = manager.GetEntryCount();
    const int32_t third = manager.AddFlare();
    EXPECT_EQ(size_t(third), entries);
    EXPECT_EQ(manager.GetBrightness(*camera, third), 0.0f);
    manager.RemoveCamera(camera);
    EXPECT_FALSE(manager.HasCamera(*camera));
    for (int32_t handle : {first, second, third})
        manager.RemoveFlare(handle);
}

// The atlas cells of the layouts, half a texel inside their edges (a 64-texel atlas: 1/128).
TEST_F(LensEffectsTest, FlareAtlasCellsFollowTheLayout)
{
    constexpr float w = 1.0f / 128.0f;
    struct Case
    {
        int layout;
        uint32_t image;
        float uMin, uMax, vMin, vMax;
    };
    const Case cases[] = {
        {0, 0, w, 1.0f - w, w, 0.5f - w},
        {0, 3, w, 0.5f - w, 0.75f + w, 1.0f - w},
        {1, 0, 0.0f, 1.0f - w, 0.0f, 0.5f - w},
        {1, 2, 0.0f, 0.5f - w, 0.75f, 1.0f - w},
        {1, 4, 0.75f + w, 1.0f - w, 0.5f + w, 0.625f - w},
        // A 2 x 2 grid: image 3 is the last cell.
        {3, 3, 0.5f + w, 1.0f - w, 0.5f + w, 1.0f - w},
        {4, 4, 1.0f / 3.0f + w, 2.0f / 3.0f - w, 1.0f / 3.0f + w, 2.0f / 3.0f - w},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "layout " << c.layout << " image " << c.image);
        Flare& flare = MakeFlare(c.layout);
        float uMin, uMax, vMin, vMax;
        flare.GetCell(c.image, uMin, uMax, vMin, vMax);
        EXPECT_NEAR(uMin, c.uMin, 1e-6f);
        EXPECT_NEAR(uMax, c.uMax, 1e-6f);
        EXPECT_NEAR(vMin, c.vMin, 1e-6f);
        EXPECT_NEAR(vMax, c.vMax, 1e-6f);
    }
}

// A flare asset round-trips with its stored layout: texture, layout, the 32-byte elements, then the fog
// switch; a reset asset has one element.
TEST_F(LensEffectsTest, AFlareAssetRoundTripsWithItsStoredLayout)
{
    Flare& flare = MakeFlare(2);
    ASSERT_EQ(flare.GetElements().size(), 1u);
    EXPECT_EQ(flare.GetElements()[0].m_Size, 0.5f);
    EXPECT_TRUE(flare.GetElements()[0].m_Fade);
    FlareElement second;
    second.m_ImageIndex = 3;
    second.m_Position = 2.0f;
    second.m_Color = ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f);
    second.m_Rotate = true;
    flare.GetElements().push_back(second);
    flare.SetUseFog(false);
    std::vector<uint8_t> data;
    ASSERT_TRUE(WriteObjectToVector(flare, data));
    auto* loaded = static_cast<Flare*>(ProduceObject(ClassIDs::Flare, 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_TRUE(ReadObjectFromVector(*loaded, data));
    EXPECT_EQ(loaded->GetTextureID(), flare.GetTextureID());
    EXPECT_EQ(loaded->GetTextureLayout(), 2);
    EXPECT_FALSE(loaded->GetUseFog());
    ASSERT_EQ(loaded->GetElements().size(), 2u);
    EXPECT_EQ(loaded->GetElements()[1].m_ImageIndex, 3u);
    EXPECT_EQ(loaded->GetElements()[1].m_Color, second.m_Color);
    EXPECT_TRUE(loaded->GetElements()[1].m_Rotate);

    TypeTree tree;
    GenerateTypeTree(*loaded, tree);
    std::vector<std::string> names;
    for (const TypeTreeNode& node : tree.GetNodes())
        if (node.m_Level == 1)
            names.emplace_back(tree.GetString(node.m_Name));
    EXPECT_EQ(names, (std::vector<std::string>{"m_Name", "m_FlareTexture", "m_TextureLayout", "m_Elements", "m_UseFog"}));
    for (const TypeTreeNode& node : tree.GetNodes())
        if (std::string(tree.GetString(node.m_Type)) == "FlareElement")
            EXPECT_EQ(node.m_ByteSize, 32);
}

// A light with a flare asset, enabled in an active game object, holds an entry with its position,
// colour and the render settings' strength and fade speed; it gives the entry back when disabled.
TEST_F(LensEffectsTest, ALightWithAFlareKeepsAnEntryWhileEnabled)
{
    Light& point = MakeLight(kLightPoint, Vector3f(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(point.GetFlareHandle(), -1);
    point.SetColor(ColorRGBAf(1.0f, 0.5f, 0.25f, 1.0f));
    point.SetIntensity(2.0f);
    point.SetFlare(MakeFlare().GetInstanceID());
    const int32_t handle = point.GetFlareHandle();
    ASSERT_GE(handle, 0);
    const FlareEntry& entry = GetFlareManager().GetEntry(handle);
    EXPECT_EQ(entry.position, Vector3f(1.0f, 2.0f, 3.0f));
    EXPECT_FALSE(entry.directional);
    EXPECT_EQ(entry.color, ColorRGBAf(2.0f, 1.0f, 0.5f, 2.0f));
    EXPECT_EQ(entry.ignoreLayers, 6u);
    EXPECT_EQ(entry.brightness, settings->GetFlareStrength());
    EXPECT_EQ(entry.fadeSpeed, settings->GetFlareFadeSpeed());
    point.SetEnabled(false);
    EXPECT_EQ(point.GetFlareHandle(), -1);
    EXPECT_FALSE(GetFlareManager().GetEntry(handle).used);

    Light& sun = MakeLight(kLightDirectional, Vector3f(0.0f, 0.0f, 0.0f));
    sun.SetFlare(MakeFlare().GetInstanceID());
    ASSERT_GE(sun.GetFlareHandle(), 0);
    EXPECT_TRUE(GetFlareManager().GetEntry(sun.GetFlareHandle()).directional);
    EXPECT_EQ(GetFlareManager().GetEntry(sun.GetFlareHandle()).position, sun.GetWorldDirection());
    sun.SetFlare(0);
    EXPECT_EQ(sun.GetFlareHandle(), -1);
}

// The camera draws flares when its game object has an enabled flare layer, and not with a replacement
// shader; the layer's enable state decides whether the camera has brightnesses at all.
TEST_F(LensEffectsTest, ACameraDrawsFlaresThroughItsFlareLayer)
{
    Light& point = MakeLight(kLightPoint, Vector3f(0.0f, 0.0f, 5.0f));
    point.SetFlare(MakeFlare().GetInstanceID());
    auto* layer = static_cast<Behaviour*>(CreateAndAttachComponent(camera->GetGameObject(), ClassIDs::FlareLayer, nullptr, nullptr));
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(GetFlareManager().HasCamera(*camera));
    GetFlareManager().UpdateVisibility(*camera, 0.1f);
    camera->StandaloneRender(kRenderFlagSetupTargets, nullptr, std::string());
    EXPECT_EQ(GetFlareManager().GetDrawnCount(), 1);
    EXPECT_EQ(VBO().draws, 1);

    auto* replacement = static_cast<Shader*>(ProduceObject(ClassIDs::Shader, 0, kMemShader, kCreateObjectDefault));
    replacement->SetScript("Shader \"Test/Replace\" { SubShader { Pass { } } }");
    camera->StandaloneRender(kRenderFlagSetupTargets, replacement, std::string());
    EXPECT_EQ(VBO().draws, 1) << "no flares with a replacement shader";

    layer->SetEnabled(false);
    EXPECT_FALSE(GetFlareManager().HasCamera(*camera));
    EXPECT_FALSE(CameraHasFlareLayer(*camera));
}

// Halo handles count on from the last halo's.
TEST_F(LensEffectsTest, HaloHandlesFollowTheLastHalo)
{
    HaloManager& manager = MakeHaloManager();
    EXPECT_EQ(manager.AddHalo(), 1);
    EXPECT_EQ(manager.AddHalo(), 2);
    EXPECT_EQ(manager.AddHalo(), 3);
    manager.RemoveHalo(3);
    EXPECT_EQ(manager.AddHalo(), 3);
    manager.RemoveHalo(1);
    EXPECT_EQ(manager.AddHalo(), 4);
    manager.RemoveHalo(42);
    EXPECT_EQ(manager.GetHalos().size(), 3u);
    EXPECT_EQ(manager.GetHalos()[0].handle, 2);
}

// A halo between one and two radii in front of the camera fades; in linear colour space its colour is
// taken to linear.
TEST_F(LensEffectsTest, HaloColoursFadeCloseToTheCamera)
{
    const ColorRGBA32 color(200, 100, 50, 255);
    EXPECT_EQ(HaloManager::ComputeHaloColor(color, -2.5f, 1.0f, false), color);
    EXPECT_EQ(HaloManager::ComputeHaloColor(color, -2.0f, 1.0f, false), color);
    EXPECT_EQ(HaloManager::ComputeHaloColor(color, -1.5f, 1.0f, false),
              ColorRGBA32(200 * 129 / 256, 100 * 129 / 256, 50 * 129 / 256, 255 * 129 / 256));
    EXPECT_EQ(HaloManager::ComputeHaloColor(color, -1.0f, 1.0f, false), ColorRGBA32(0, 0, 0, 0)) << "f is 1 at one radius";
    const ColorRGBA32 linear = HaloManager::ComputeHaloColor(ColorRGBA32(128, 128, 128, 128), -3.0f, 1.0f, true);
    EXPECT_EQ(linear.r, 55);
    EXPECT_EQ(linear.a, 128);
}

// Halos draw as one strip of 21 vertices each, for the camera's layers, one radius or more in front
// of it; a light with its halo on keeps one while enabled.
TEST_F(LensEffectsTest, HalosOfTheCamerasLayersInFrontOfItDrawInOneStrip)
{
    HaloManager& manager = MakeHaloManager();
    const auto& renderables = Registry().GetRenderables();
    ASSERT_EQ(renderables.count(HaloManager::kHaloQueue), 1u);
    EXPECT_EQ(renderables.find(HaloManager::kHaloQueue)->second, &manager);

    struct Case
    {
        Vector3f position;
        float size;
        uint32_t layers;
        bool drawn;
    };
    // The camera looks down +z from the origin: view depth is -z.
    const Case cases[] = {
        {Vector3f(0.0f, 0.0f, 1.5f), 1.0f, 1, true},
        {Vector3f(0.0f, 0.0f, 0.5f), 1.0f, 1, false},  // nearer than its radius
        {Vector3f(0.0f, 0.0f, -3.0f), 1.0f, 1, false}, // behind the camera
        {Vector3f(1.0f, 0.0f, 5.0f), 2.0f, 1u << 8, false},
        {Vector3f(-1.0f, 0.0f, 6.0f), 0.5f, 1, true},
    };
    camera->SetCullingMask(~(1u << 8));
    for (const Case& c : cases)
        manager.UpdateHalo(manager.AddHalo(), ColorRGBA32(255, 255, 255, 255), c.layers, c.position, c.size);
    CullResults cull;
    manager.RenderRenderable(cull, GetGlobalShaderState());
    EXPECT_EQ(manager.GetDrawnCount(), 2);
    ASSERT_EQ(VBO().written, 2u * HaloManager::kVerticesPerHalo);
    EXPECT_EQ(VBO().topology, kPrimitiveTriangleStrip);
    EXPECT_EQ(VBO().draws, 1);
    // C C R1 C R2 ...: the centre raised by a third of the radius towards the camera, the rim at depth.
    EXPECT_NEAR(VBO().Position(0).z, -1.5f + 0.333f, 1e-5f);
    EXPECT_EQ(VBO().Position(1), VBO().Position(0));
    EXPECT_EQ(VBO().Position(2), Vector3f(-1.0f, 0.0f, -1.5f));
    EXPECT_EQ(VBO().Color(0), ColorRGBA32(128, 128, 128, 128)) << "129/256 of each byte at 1.5 radii";
    EXPECT_EQ(VBO().Position(HaloManager::kVerticesPerHalo + 2), Vector3f(-1.5f, 0.0f, -6.0f));

    // A replacement shader draws no halos.
    cull.replacementShader = mapper->LookupShaderByName("Hidden/Internal-Halo");
    manager.RenderRenderable(cull, GetGlobalShaderState());
    EXPECT_EQ(manager.GetDrawnCount(), 0);

    // The light's halo: colour, layer, position and size from the light and the render settings.
    Light& light = MakeLight(kLightPoint, Vector3f(0.0f, 1.0f, 4.0f));
    light.SetRange(4.0f);
    light.SetDrawHalo(true);
    const int32_t handle = light.GetHaloHandle();
    ASSERT_NE(handle, 0);
    const Halo& halo = manager.GetHalos().back();
    EXPECT_EQ(halo.handle, handle);
    EXPECT_EQ(halo.position, Vector3f(0.0f, 1.0f, 4.0f));
    EXPECT_FLOAT_EQ(halo.size, settings->GetHaloStrength() * 4.0f);
    EXPECT_EQ(halo.layers, 1u);
    light.GetGameObject().SetActive(false);
    EXPECT_EQ(light.GetHaloHandle(), 0);
    EXPECT_EQ(manager.GetHalos().back().handle, 5);

    DestroyObjectNow(&manager);
    EXPECT_EQ(Registry().GetRenderables().count(HaloManager::kHaloQueue), 0u) << "the manager leaves the registry as it goes";
}
