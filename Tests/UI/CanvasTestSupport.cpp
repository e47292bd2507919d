/*
 * Builds and clears the small engine world that the canvas tests run in. SetUp registers the
 * classes first, then installs a null graphics device, the screen manager and an 800 x 600 window;
 * TearDown destroys the objects while device and managers still exist and then takes these down in
 * reverse. The Make and Add helpers create objects through the engine's own creation calls, and
 * nothing they return needs to be freed by a test, since the clean-up finds live objects by
 * itself.
 */
#include "CanvasTestSupport.h"

#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/CreateGameObject.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/FindObjectsOfClass.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Camera/CameraRegistry.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/ScreenManagerIPhone.h"
#include "Runtime/UI/CanvasManager.h"
#include "Tests/Support/ObjectModelFixture.h"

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
void RegisterNativeClass_Canvas();
void RegisterNativeClass_CanvasGroup();
void RegisterNativeClass_CanvasRenderer();
// The counter is a test class from CanvasGroupTests.cpp. It is registered together with the engine
// classes because that test looks up its class ID in SetUp.
void RegisterNativeClass_GroupChangeCounter();

void EnsureCanvasTestClasses()
{
    // Base classes stand before the classes built on them, such as Component, Transform,
    // RectTransform; a new entry belongs after its base.
    EnsureObjectModelReady({&RegisterNativeClass_EditorExtension, &RegisterNativeClass_NamedObject, &RegisterNativeClass_GameManager,
                            &RegisterNativeClass_GlobalGameManager, &RegisterNativeClass_LevelGameManager,
                            &RegisterNativeClass_TagManager, &RegisterNativeClass_GameObject, &RegisterNativeClass_Component,
                            &RegisterNativeClass_Transform, &RegisterNativeClass_RectTransform, &RegisterNativeClass_Behaviour,
                            &RegisterNativeClass_Texture, &RegisterNativeClass_RenderTexture, &RegisterNativeClass_TextAsset,
                            &RegisterNativeClass_Shader, &RegisterNativeClass_Material, &RegisterNativeClass_ScriptMapper,
                            &RegisterNativeClass_PlayerSettings, &RegisterNativeClass_Camera, &RegisterNativeClass_GraphicsSettings,
                            &RegisterNativeClass_QualitySettings, &RegisterNativeClass_ShaderVariantCollection,
                            &RegisterNativeClass_Mesh, &RegisterNativeClass_Light, &RegisterNativeClass_LightmapSettings,
                            &RegisterNativeClass_Texture2D, &RegisterNativeClass_Cubemap, &RegisterNativeClass_Texture3D,
                            &RegisterNativeClass_RenderSettings, &RegisterNativeClass_Canvas, &RegisterNativeClass_CanvasGroup,
                            &RegisterNativeClass_CanvasRenderer, &RegisterNativeClass_GroupChangeCounter});
}

void CanvasTest::SetUp()
{
    EnsureCanvasTestClasses();
    GetGraphicsCaps().Reset();
    device = std::make_unique<NullGfxDevice>();
    // The engine gets a plain pointer while the fixture keeps ownership, so the fixture has to
    // withdraw it before the device is freed.
    SetGfxDevice(device.get());
    InitScreenManager();
    SetScreenSize(800, 600);
    ASSERT_NE(GetCameraRegistryPtr(), nullptr);
    // Same size as the screen above; SetScreenSize does not pass a new size on to this rectangle
    // itself, so a test that needs both changed sets both.
    GetCameraRegistry().SetWindowRect(Rectf(0.0f, 0.0f, 800.0f, 600.0f));
    ASSERT_NE(UI::GetCanvasManagerPtr(), nullptr) << "the canvas class's start-up makes the manager";
}

void CanvasTest::TearDown()
{
    DestroyUITestObjects();
    // Each canvas must have signed off from the manager while being destroyed; an entry left here
    // would point to a dead object in the next test.
    EXPECT_TRUE(UI::GetCanvasManagerPtr()->GetRootCanvases().empty());
    GetCameraRegistry().SetCurrentCamera(nullptr);
    // DestroyUITestObjects has destroyed whatever objects filled these slots, so the stale
    // pointers are cleared before another test can read them.
    SetGlobalManager(kRenderSettingsSlot, nullptr);
    SetGlobalManager(kQualitySettingsSlot, nullptr);
    SetGlobalManager(kGraphicsSettingsSlot, nullptr);
    ReleaseScreenManager();
    // The global pointer is cleared first; the other way round it would name a freed device for a
    // moment.
    SetGfxDevice(nullptr);
    device.reset();
    GetGraphicsCaps().Reset();
}

// Sizes must not be negative: the cast to unsigned would turn -1 into a huge width.
void CanvasTest::SetScreenSize(int width, int height) { SetCurrentScreenSize(static_cast<unsigned>(width), static_cast<unsigned>(height)); }

GameObject& CanvasTest::MakeRectObject(const char* name, GameObject* parent)
{
    GameObject* gameObject = CreateGameObject(name, "RectTransform", nullptr);
    if (parent != nullptr)
        QueryTransform(*gameObject)->SetParent(QueryTransform(*parent), kLocalPositionStays);
    return *gameObject;
}

UI::Canvas& CanvasTest::MakeCanvas(const char* name, int32_t renderMode, GameObject* parent)
{
    GameObject& gameObject = MakeRectObject(name, parent);
    // The object already hangs below its parent at this point, so a nested canvas finds the canvas
    // above it from the start.
    auto* canvas = static_cast<UI::Canvas*>(AddComponentValidated(gameObject, ClassIDs::Canvas, nullptr, nullptr));
    canvas->SetRenderMode(renderMode);
    return *canvas;
}

UI::CanvasGroup& CanvasTest::AddGroup(GameObject& gameObject, float alpha, bool ignoreParentGroups)
{
    auto* group = static_cast<UI::CanvasGroup*>(AddComponentValidated(gameObject, ClassIDs::CanvasGroup, nullptr, nullptr));
    // Both setters run on a group that is already attached, so they can send change messages; a
    // test that counts these resets its counter afterwards.
    group->SetAlpha(alpha);
    group->SetIgnoreParentGroups(ignoreParentGroups);
    return *group;
}

Camera& CanvasTest::MakeCamera(const char* name)
{
    GameObject* gameObject = CreateGameObject(name, "Transform", nullptr);
    return *static_cast<Camera*>(AddComponentValidated(*gameObject, ClassIDs::Camera, nullptr, nullptr));
}

// The component must be on a game object that has a transform, as the result is dereferenced
// unchecked.
Transform& TransformOf(Component& component) { return *QueryTransform(component.GetGameObject()); }

void DestroyUITestObjects()
{
    // Game objects go as whole hierarchies first, as the engine destroys them, so that no component
    // (a canvas telling its hierarchy it leaves) outlives its game object; then whatever else is left.
    std::vector<Object*> gameObjects;
    FindObjectsOfClass(ClassIDs::GameObject, &gameObjects, false);
    // IDs are kept instead of pointers, because destroying one hierarchy may take other listed
    // objects with it.
    std::vector<int32_t> roots;
    for (Object* object : gameObjects)
    {
        // An object without a transform has no hierarchy and counts as a root; children are left
        // out, since they go with their root.
        Transform* transform = QueryTransform(*static_cast<GameObject*>(object));
        if (transform == nullptr || transform->GetParent() == nullptr)
            roots.push_back(object->GetInstanceID());
    }
    // Each ID is looked up again just before use, and an object that has gone in the meantime is
    // skipped.
    for (int32_t id : roots)
        if (auto* gameObject = dynamic_cast<GameObject*>(InstanceIDMapFind(id)))
            DestroyGameObjectHierarchy(*gameObject);
    // Takes what belongs to no game object, such as materials, shaders and meshes made by a test.
    DestroyAllLiveObjects();
}
