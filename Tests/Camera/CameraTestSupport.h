#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRegistry.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Tests/Support/ObjectModelFixture.h"

struct ActiveLight;
struct CullingParameters;
class Light;
class Mesh;
class RenderTexture;
class ScriptMapper;
class Shader;
class TemporaryRenderTexturePool;

// A component that counts the culling and rendering messages its game object receives ("OnPreCull",
// "OnWillRenderObject", "OnPreRender", "OnPostRender") and runs an action on each.
class CullListener : public Component
{
    QUARN_DECLARE_OBJECT_CLASS_WITH_ID(CullListener, Component, 201)
    explicit CullListener(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault) : Component(label, mode) {}
    static void InitializeClass();

    int preCullCount = 0;
    int willRenderCount = 0;
    int preRenderCount = 0;
    int postRenderCount = 0;
    std::function<void()> onPreCull;
    std::function<void()> onWillRender;
    std::function<void()> onPreRender;
    std::function<void()> onPostRender;
};
void RegisterNativeClass_CullListener();

// A renderer component as the lighting code sees one: its lightmap indices, probe usage, hint and
// anchor, and a static batch index, all set directly.
class LightingTestRenderer : public Component, public BaseRenderer
{
    QUARN_DECLARE_OBJECT_CLASS_WITH_ID(LightingTestRenderer, Component, 202)
    explicit LightingTestRenderer(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault) : Component(label, mode), BaseRenderer(1) {}

    void Render(int32_t, const ChannelAssigns&) override {}
    uint32_t GetLayer() const override { return 0; }
    int32_t GetMaterialCount() const override { return 0; }
    int32_t GetMaterial(int32_t) const override { return 0; }
    int32_t GetStaticBatchIndex() const override { return staticBatchIndex; }
    void UpdateTransformInfo() override {}

    void SetIndices(uint16_t baked, uint16_t realtime)
    {
        m_LightmapIndex = baked;
        m_RealtimeLightmapIndex = realtime;
    }
    void SetLightProbeUsage(int32_t usage) { m_LightProbeUsage = usage; }
    void SetRealtimeLightmapSTRaw(const Vector4f& st) { m_RealtimeLightmapST = st; }
    void SetBoundsCenter(const Vector3f& center) { m_TransformInfo.worldAABB.center = center; }

    int32_t staticBatchIndex = 0;
};
void RegisterNativeClass_LightingTestRenderer();

// Runs the engine's job workers with the given count (0: jobs run on the calling thread) while it lives.
class CullingWorkerPool
{
public:
    explicit CullingWorkerPool(int workers);
    ~CullingWorkerPool();
    CullingWorkerPool(const CullingWorkerPool&) = delete;
    CullingWorkerPool& operator=(const CullingWorkerPool&) = delete;
};

// A renderer that is not a component: a unit box at its centre on its layer, optionally speaking for a
// component. It counts its transform refreshes.
class CullTestRenderer : public BaseRenderer
{
public:
    explicit CullTestRenderer(const Vector3f& center, uint32_t layer = 0, Component* owner = nullptr)
        : BaseRenderer(1), center(center), layer(layer), owner(owner)
    {
    }
    void Render(int32_t, const ChannelAssigns&) override {}
    uint32_t GetLayer() const override { return layer; }
    int32_t GetMaterialCount() const override { return 1; }
    int32_t GetMaterial(int32_t) const override { return 0; }
    void UpdateTransformInfo() override
    {
        ++transformUpdates;
        m_TransformInfo.worldMatrix.SetTranslation(center);
        m_TransformInfo.worldAABB = AABB(center, Vector3f(0.5f, 0.5f, 0.5f));
        m_TransformInfo.localAABB = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.5f, 0.5f, 0.5f));
    }
    Component* GetOwnerComponent() override { return owner; }
    void MoveTo(const Vector3f& position)
    {
        center = position;
        m_TransformDirty = 1;
    }
    void SetCastShadowsMode(uint8_t mode) { m_CastShadows = mode; }
    void SetLightmapIndexRaw(uint16_t index) { m_LightmapIndex = index; }

    Vector3f center;
    uint32_t layer;
    Component* owner;
    int transformUpdates = 0;
};

// The classes the camera tests register, in registration order.
const std::vector<RegistrationFunction>& CameraTestClasses();

// The camera classes over the object model as engine start-up registers them (the graphics settings'
// class start-up makes the registry), a null device and an 800 x 600 window. Everything a test made
// is destroyed afterwards, and the registry is left with empty lists.
class CameraTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // An active game object with a Transform and an enabled camera at that depth.
    Camera& MakeCamera(float depth = 0.0f, const char* name = "Camera");
    // A render texture of that size, not created yet.
    RenderTexture& MakeRenderTexture(int width, int height);
    CameraRegistry& Registry() { return GetCameraRegistry(); }
    // An active game object with a Transform.
    GameObject& MakeObject(const char* name);
    CullListener& AddCullListener(GameObject& gameObject);
    // A mesh of that many one-triangle sub-meshes.
    Mesh& MakeMesh(uint32_t subMeshCount);
    // A shader "Test/Camera" of the body (its subshaders), parsed.
    Shader* MakeShader(const std::string& body);
    // Removes every node left in the render scene.
    void ClearRenderScene();

    std::unique_ptr<NullGfxDevice> device;

private:
    int m_SavedAnisotropicMode = 0;
    int m_SavedTextureQuality = 0;
    int32_t m_SavedDefaultReflection = 0;
    float m_SavedDefaultReflectionIntensity = 1.0f;
};

// The culling parameters of a camera at the origin looking down +z, 60 degrees, square, near 1 and far
// 100: its six planes and world-to-clip matrix, every layer in the mask.
CullingParameters CameraTestCullingParameters();

// An active-light entry for the light as light culling fills one, with the lightmap mode given: the
// light, its mask, render mode, type, luminance, world position and range.
ActiveLight CameraTestActiveLight(Light& light, int32_t lightmapMode);

// CameraTest with render textures: caps that allow every render-texture format up to 4096 at any size,
// a temporary render-texture pool (its own unless one is there) and a script mapper in its slot.
class CameraRenderTextureTest : public CameraTest
{
protected:
    void SetUp() override;
    // No active render texture, the mapper out of its slot and the test's own pool gone, then
    // CameraTest's TearDown.
    void TearDown() override;

    // A shader of that name with the pass count, listed in the mapper under its name.
    Shader& AddPassShader(const char* name, int passes);
    TemporaryRenderTexturePool& Pool();

    ScriptMapper* mapper = nullptr;

private:
    bool m_OwnPool = false;
};
