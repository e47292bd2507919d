#include "CameraTestSupport.h"

#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/CreateGameObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/RenderTexture.h"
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

void CameraTest::SetUp()
{
    EnsureObjectModelReady({&RegisterNativeClass_EditorExtension, &RegisterNativeClass_NamedObject, &RegisterNativeClass_GameManager,
                            &RegisterNativeClass_GlobalGameManager, &RegisterNativeClass_GameObject, &RegisterNativeClass_Component,
                            &RegisterNativeClass_Transform, &RegisterNativeClass_Behaviour, &RegisterNativeClass_Texture,
                            &RegisterNativeClass_RenderTexture, &RegisterNativeClass_TextAsset, &RegisterNativeClass_Shader,
                            &RegisterNativeClass_Material, &RegisterNativeClass_ScriptMapper, &RegisterNativeClass_PlayerSettings,
                            &RegisterNativeClass_Camera, &RegisterNativeClass_GraphicsSettings, &RegisterNativeClass_QualitySettings,
                            &RegisterNativeClass_ShaderVariantCollection});
    GetGraphicsCaps().Reset();
    device = std::make_unique<NullGfxDevice>();
    SetGfxDevice(device.get());
    ASSERT_NE(GetCameraRegistryPtr(), nullptr) << "the graphics settings' class start-up makes the registry";
    Registry().SetWindowRect(Rectf(0.0f, 0.0f, 800.0f, 600.0f));
}

void CameraTest::TearDown()
{
    DestroyAllLiveObjects();
    EXPECT_TRUE(Registry().GetOnscreenCameras().empty());
    EXPECT_TRUE(Registry().GetOffscreenCameras().empty());
    Registry().SetCurrentCamera(nullptr);
    SetGlobalManager(kQualitySettingsSlot, nullptr);
    SetGlobalManager(kGraphicsSettingsSlot, nullptr);
    SetGfxDevice(nullptr);
    device.reset();
    GetGraphicsCaps().Reset();
}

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
