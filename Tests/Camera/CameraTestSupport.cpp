/*
 * Builds the world the camera, culling and lighting tests run in: engine classes, a null graphics
 * device for each test, and factories for the objects a test needs. CameraTest::SetUp saves the
 * process-wide texture and reflection settings before a test can change them, and TearDown
 * destroys the objects first, then restores or clears the globals around the device's end.
 * CameraRenderTextureTest nests inside that pair: its caps, pool and mapper come after the base
 * SetUp and go before the base TearDown. Messages reach a CullListener through free functions
 * bound to its class ID, which count first and then run the test's action.
 */
#include "CameraTestSupport.h"

#include <string>

#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/MessageRegistry.h"
#include "Runtime/BaseClasses/CreateGameObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/Lighting/ActiveLights.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Lighting/LightRegistry.h"
#include "Runtime/Camera/Lighting/ReflectionProbes.h"
#include "Runtime/Camera/RenderScene.h"
#include "Runtime/Camera/Skybox.h"
#include "Runtime/Geometry/FrustumUtility.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Platform/Shell/PlatformInfo.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/TemporaryRenderTexturePool.h"
#include "Runtime/Jobs/JobScheduler.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Support/ObjectModelFixture.h"
#include "Tests/Support/ScriptingEnvironment.h"

// Declared by hand so that CameraTestClasses can take their addresses; the other functions in its
// list are declared by the included headers.
void RegisterNativeClass_Camera();
void RegisterNativeClass_GraphicsSettings();
void RegisterNativeClass_QualitySettings();
void RegisterNativeClass_ShaderVariantCollection();
void RegisterNativeClass_Texture();
void RegisterNativeClass_RenderTexture();
void RegisterNativeClass_TextAsset();
void RegisterNativeClass_Shader();
void RegisterNativeClass_Material();
void RegisterNativeClass_ScriptMapper();
void RegisterNativeClass_PlayerSettings();
void RegisterNativeClass_Mesh();
void RegisterNativeClass_Light();
void RegisterNativeClass_LightmapSettings();
void RegisterNativeClass_Texture2D();
void RegisterNativeClass_Cubemap();
void RegisterNativeClass_Texture3D();
void RegisterNativeClass_RenderSettings();
void RegisterNativeClass_BuildSettings();
void RegisterNativeClass_Flare();
void RegisterNativeClass_FlareLayer();
void RegisterNativeClass_HaloManager();
void RegisterNativeClass_GUILayer();

// The initialize hook is what gets the message handlers registered; without it a CullListener
// would exist but its counters would stay at 0.
QUARN_IMPLEMENT_OBJECT_CLASS(CullListener, kConcreteClass, .initialize = &CullListener::InitializeClass);
QUARN_IMPLEMENT_OBJECT_CLASS(LightingTestRenderer, kConcreteClass);

namespace
{
// The cast is unchecked and holds because InitializeClass registers this handler under
// CullListener's own class ID. The count goes up before the action runs, so an action that reads
// preCullCount on the first message sees 1. An unset action is skipped, as calling an empty
// std::function throws.
void CullListenerPreCull(Object* receiver, int32_t, MessagePayload&)
{
    auto* listener = static_cast<CullListener*>(receiver);
    ++listener->preCullCount;
    if (listener->onPreCull)
        listener->onPreCull();
}

void CullListenerWillRender(Object* receiver, int32_t, MessagePayload&)
{
    auto* listener = static_cast<CullListener*>(receiver);
    ++listener->willRenderCount;
    if (listener->onWillRender)
        listener->onWillRender();
}

void CullListenerPreRender(Object* receiver, int32_t, MessagePayload&)
{
    auto* listener = static_cast<CullListener*>(receiver);
    ++listener->preRenderCount;
    if (listener->onPreRender)
        listener->onPreRender();
}

void CullListenerPostRender(Object* receiver, int32_t, MessagePayload&)
{
    auto* listener = static_cast<CullListener*>(receiver);
    ++listener->postRenderCount;
    if (listener->onPostRender)
        listener->onPostRender();
}
}

// Binds the handlers to the class, not to an instance: all listeners share the same four
// functions, and the receiver argument tells them whose counters to raise.
void CullListener::InitializeClass()
{
    RegisterClassMessageHandler(kClassID, EngineMessages::OnPreCull, &CullListenerPreCull, 0);
    RegisterClassMessageHandler(kClassID, EngineMessages::OnWillRenderObject, &CullListenerWillRender, 0);
    RegisterClassMessageHandler(kClassID, EngineMessages::OnPreRender, &CullListenerPreRender, 0);
    RegisterClassMessageHandler(kClassID, EngineMessages::OnPostRender, &CullListenerPostRender, 0);
}

const std::vector<RegistrationFunction>& CameraTestClasses()
{
    // Built on the first call and kept for the life of the process, so the returned reference
    // stays valid. Order matters when adding an entry: a class goes after its base, as Component
    // stands ahead of CullListener and LightingTestRenderer.
    static const std::vector<RegistrationFunction> classes = {&RegisterNativeClass_EditorExtension, &RegisterNativeClass_NamedObject, &RegisterNativeClass_GameManager,
                            &RegisterNativeClass_GlobalGameManager, &RegisterNativeClass_GameObject, &RegisterNativeClass_Component,
                            &RegisterNativeClass_Transform, &RegisterNativeClass_Behaviour, &RegisterNativeClass_Texture,
                            &RegisterNativeClass_RenderTexture, &RegisterNativeClass_TextAsset, &RegisterNativeClass_Shader,
                            &RegisterNativeClass_Material, &RegisterNativeClass_ScriptMapper, &RegisterNativeClass_PlayerSettings,
                            &RegisterNativeClass_Camera, &RegisterNativeClass_GraphicsSettings, &RegisterNativeClass_QualitySettings,
                            &RegisterNativeClass_ShaderVariantCollection, &RegisterNativeClass_Mesh, &RegisterNativeClass_CullListener,
                            &RegisterNativeClass_Light, &RegisterNativeClass_LevelGameManager, &RegisterNativeClass_LightmapSettings,
                            &RegisterNativeClass_Texture2D, &RegisterNativeClass_LightingTestRenderer, &RegisterNativeClass_Cubemap,
                            &RegisterNativeClass_Texture3D, &RegisterNativeClass_RenderSettings,
                            &RegisterNativeClass_BuildSettings, &RegisterNativeClass_Flare, &RegisterNativeClass_FlareLayer,
                            &RegisterNativeClass_HaloManager, &RegisterNativeClass_GUILayer};
    return classes;
}

void CameraTest::SetUp()
{
    // One object model for the whole program, whichever fixture comes first: the script filters' tests
    // need the script bridge's classes, and the classes are registered only once.
    EnsureScriptingEnvironment(CameraTestClasses());
    // Tests write straight into the caps, so each one starts from reset values whatever ran before
    // it.
    GetGraphicsCaps().Reset();
    m_SavedAnisotropicMode = GetAnisotropicFilteringMode();
    m_SavedTextureQuality = GetTextureQualityLevel();
    // With no probes the saved fields keep their initial 0 and 1.0, and TearDown's own null test
    // then skips the restore.
    if (const ReflectionProbes* probes = GetReflectionProbes())
    {
        m_SavedDefaultReflection = probes->GetDefaultReflectionTextureID();
        m_SavedDefaultReflectionIntensity = probes->GetDefaultReflectionIntensity();
    }
    // The fixture owns the device and the engine is handed a plain pointer, which is why TearDown
    // has to clear that pointer before it frees the device.
    device = std::make_unique<NullGfxDevice>();
    SetGfxDevice(device.get());
    // A failed ASSERT returns from SetUp at once, so the window rectangle below is not set through
    // a missing registry.
    ASSERT_NE(GetCameraRegistryPtr(), nullptr) << "the graphics settings' class start-up makes the registry";
    ASSERT_NE(GetLightRegistry(), nullptr) << "the render settings' class start-up makes the light registry";
    // Expected values in the tests depend on this size, for example an aspect of 800 / 600 = 1.333
    // and a screen centre at (400, 300).
    Registry().SetWindowRect(Rectf(0.0f, 0.0f, 800.0f, 600.0f));
}

void CameraTest::TearDown()
{
    // Comes first because the two list checks below can hold only when the test's cameras are
    // gone.
    DestroyAllLiveObjects();
    // The probes' default blend data names the textures it was built with (the built-in black cube, a
    // sky's cubemap): built again without the objects that went.
    if (ReflectionProbes* probes = GetReflectionProbes())
        probes->SetDefaultReflection(m_SavedDefaultReflection, m_SavedDefaultReflectionIntensity);
    // EXPECT instead of ASSERT: a leftover camera is reported, but the rest of the clean-up still
    // runs and the next test is not affected.
    EXPECT_TRUE(Registry().GetOnscreenCameras().empty());
    EXPECT_TRUE(Registry().GetOffscreenCameras().empty());
    Registry().SetCurrentCamera(nullptr);
    // A manager that a test put in one of these slots was destroyed with the other objects, so the
    // slot must not keep pointing at it.
    SetGlobalManager(kRenderSettingsSlot, nullptr);
    SetGlobalManager(kQualitySettingsSlot, nullptr);
    SetGlobalManager(kGraphicsSettingsSlot, nullptr);
    // The sky's buffers go with the device that made them, as the player's shutdown gives them back.
    ReleaseSkyboxBuffers();
    // The engine lets go of the device before the unique_ptr deletes it; the other way round the
    // global would dangle for a moment.
    SetGfxDevice(nullptr);
    device.reset();
    // The global shader sheet keeps the addresses of the device's built-in values it writes (a global
    // texture's texel size and HDR decode): the next test's device starts with a sheet of its own.
    DestroyGlobalShaderState();
    CreateGlobalShaderState();
    GetGraphicsCaps().Reset();
    // A quality level a test applied sets the texture settings of the whole process.
    SetAnisotropicFilteringMode(m_SavedAnisotropicMode);
    SetTextureQualityLevel(m_SavedTextureQuality, false);
}

// The caller gets a reference but no ownership: the camera lives until TearDown destroys all live
// objects.
Camera& CameraTest::MakeCamera(float depth, const char* name)
{
    GameObject* gameObject = CreateGameObject(name, "Transform", nullptr);
    auto* camera = static_cast<Camera*>(CreateAndAttachComponent(*gameObject, ClassIDs::Camera, nullptr, nullptr));
    camera->SetDepth(depth);
    return *camera;
}

RenderTexture& CameraTest::MakeRenderTexture(int width, int height)
{
    RenderTexture* texture = NewScriptRenderTexture();
    texture->SetWidth(width);
    texture->SetHeight(height);
    return *texture;
}

CullListener& CameraTest::AddCullListener(GameObject& gameObject)
{
    return *static_cast<CullListener*>(CreateAndAttachComponent(gameObject, CullListener::kClassID, nullptr, nullptr));
}

// Each sub-mesh gets three vertices of its own, shifted by one along x. For a count of 2 there are
// six vertices: sub-mesh 0 uses indices 0, 1, 2 with its corner at x = 0, and sub-mesh 1 uses 3,
// 4, 5 with its corner at x = 1.
Mesh& CameraTest::MakeMesh(uint32_t subMeshCount)
{
    Mesh* mesh = CreateMeshObject();
    std::vector<Vector3f> positions;
    for (uint32_t i = 0; i < subMeshCount; ++i)
    {
        positions.emplace_back(float(i), 0.0f, 0.0f);
        positions.emplace_back(float(i) + 1.0f, 0.0f, 0.0f);
        positions.emplace_back(float(i), 1.0f, 0.0f);
    }
    mesh->SetVertices(positions.data(), uint32_t(positions.size()));
    // The sub-meshes must exist before the loop below can give sub-mesh i its indices.
    mesh->SetSubMeshCount(subMeshCount, false);
    for (uint32_t i = 0; i < subMeshCount; ++i)
    {
        const uint32_t triangle[] = {3 * i, 3 * i + 1, 3 * i + 2};
        EXPECT_TRUE(mesh->SetIndices32(triangle, 3, i, kPrimitiveTriangles));
    }
    // Follows the vertex upload so that the bounds cover the triangles; for two sub-meshes they
    // span x from 0 to 2 and y from 0 to 1.
    mesh->RecalculateBounds();
    return *mesh;
}

// A body that fails to parse is reported with its text, but the shader is still returned, so the
// calling test goes on after the failure.
Shader* CameraTest::MakeShader(const std::string& body)
{
    auto* shader = static_cast<Shader*>(ProduceObject(ClassIDs::Shader, 0, kMemShader, kCreateObjectDefault));
    shader->SetScript("Shader \"Test/Camera\" { " + body + " }");
    EXPECT_NE(shader->GetRuntimeShader(), nullptr) << body;
    return shader;
}

void CameraTest::ClearRenderScene()
{
    if (RenderScene* scene = GetRenderScene())
    {
        // Queued removals are carried out first, so the loop works on the real node count. It then
        // takes the last node each time: three nodes go as handles 2, 1, 0, and no remaining node
        // has to move into a gap.
        scene->ApplyPendingRemovals();
        while (scene->GetNodeCount() != 0)
            scene->RemoveNode(static_cast<SceneHandle>(scene->GetNodeCount() - 1));
    }
}

// The old pool goes first and the override is set before the new pool is made, so that its size
// follows the override. One processor is counted for the calling thread: 3 workers need an
// override of 4, and 0 workers an override of 1.
CullingWorkerPool::CullingWorkerPool(int workers)
{
    DestroyWorkerPool();
    SetProcessorCountOverride(workers + 1);
    CreateWorkerPool();
}

// Ends the override but makes no new pool, so a pool that existed before the constructor ran is
// not brought back.
CullingWorkerPool::~CullingWorkerPool()
{
    DestroyWorkerPool();
    SetProcessorCountOverride(0);
}

GameObject& CameraTest::MakeObject(const char* name) { return *CreateGameObject(name, "Transform", nullptr); }

CullingParameters CameraTestCullingParameters()
{
    Matrix4x4f projection;
    projection.SetPerspective(60.0f, 1.0f, 1.0f, 100.0f);
    Matrix4x4f view;
    // The projection looks down -z in camera space, so z is flipped to make the camera look down
    // world +z: a point at (0, 0, 10) lands at z = -10, between near 1 and far 100.
    view.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
    Matrix4x4f worldToClip;
    MultiplyMatrices(projection, view, worldToClip);
    Plane planes[6];
    ExtractProjectionPlanes(worldToClip, planes);
    CullingParameters parameters;
    parameters.SetCullingPlanes(planes, 6);
    parameters.cullingMask = 0xFFFFFFFFu;
    parameters.worldToClipMatrix = worldToClip;
    return parameters;
}

// The values are read at the time of the call: a light changed afterwards needs a new entry. The
// entry also points at the light itself, which must therefore outlive it.
ActiveLight CameraTestActiveLight(Light& light, int32_t lightmapMode)
{
    ActiveLight entry;
    entry.light = &light;
    entry.lightmapMode = lightmapMode;
    entry.cullingMask = light.GetCullingMask();
    entry.renderMode = light.GetRenderMode();
    entry.lightType = light.GetType();
    entry.luminance = light.GetLuminance();
    entry.position = light.GetWorldPosition();
    entry.range = light.GetRange();
    return entry;
}

void CameraRenderTextureTest::SetUp()
{
    // Has to run first, because the base SetUp resets the caps and would wipe the values set
    // below. They need no undoing here, as the base TearDown resets them again.
    CameraTest::SetUp();
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.hasRenderTextures = true;
    caps.npotRenderTextureSupport = 2;
    caps.maxRenderTextureSize = 4096;
    for (bool& supported : caps.supportsRenderTextureFormat)
        supported = true;
    // A pool that is already there is used and left alone; m_OwnPool records that this test made
    // one and so must destroy it.
    if (GetTemporaryRenderTexturePool() == nullptr)
    {
        CreateTemporaryRenderTexturePool();
        m_OwnPool = true;
    }
    mapper = static_cast<ScriptMapper*>(ProduceObject(ClassIDs::ScriptMapper, 0, kMemDefault, kCreateObjectDefault));
    SetGlobalManager(kScriptMapperSlot, mapper);
}

void CameraRenderTextureTest::TearDown()
{
    // The active texture and the mapper's slot are cleared while their objects still exist, since
    // the base TearDown at the end destroys all live objects.
    RenderTexture::SetActive(nullptr);
    SetGlobalManager(kScriptMapperSlot, nullptr);
    if (m_OwnPool)
        DestroyTemporaryRenderTexturePool();
    m_OwnPool = false;
    CameraTest::TearDown();
}

// Repeats an empty pass in a single subshader, so passes = 2 gives "Pass { } Pass { } ". The
// shader's name is part of the parsed text, so SetScript must run before GetName can supply the
// key for the mapper.
Shader& CameraRenderTextureTest::AddPassShader(const char* name, int passes)
{
    std::string text = std::string("Shader \"") + name + "\" { Properties { _MainTex (\"t\", 2D) = \"white\" {} } SubShader { ";
    for (int i = 0; i < passes; ++i)
        text += "Pass { } ";
    text += "} }";
    auto* shader = static_cast<Shader*>(ProduceObject(ClassIDs::Shader, 0, kMemShader, kCreateObjectDefault));
    shader->SetScript(text);
    mapper->AddShader(PPtr<Shader>(shader->GetInstanceID()), shader->GetName());
    return *shader;
}

// Dereferences the global pool without a test, so call it only between this fixture's SetUp and
// TearDown.
TemporaryRenderTexturePool& CameraRenderTextureTest::Pool()
{
    return *GetTemporaryRenderTexturePool();
}
