/*
 * Sets up the small engine the text tests run in and takes it down again after each test. SetUp
 * registers the classes, installs a recording graphics device, a screen of 800 x 600 and a time
 * manager with a fixed clock; TearDown removes them in an order that leaves no global pointing at
 * something destroyed. In between, tests create fonts, textures and game objects through the Make
 * functions and keep plain references, since the object system holds these objects until TearDown
 * destroys them. Two free functions supply the test font's bytes and 16-bit strings.
 */
#include "TextTestSupport.h"

#include <fstream>
#include <iterator>

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/CreateGameObject.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/FindObjectsOfClass.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/CameraRegistry.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/ScreenManagerIPhone.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Text/FontFaceLookup.h"
#include "Runtime/Text/TextMeshCache.h"
#include "Runtime/Time/TimeManager.h"
#include "Tests/Support/ObjectModelFixture.h"

// These are declared by hand because SetUp only needs their addresses for its list. The remaining
// functions in that list get their declarations from the included headers.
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
void RegisterNativeClass_Renderer();
void RegisterNativeClass_MeshRenderer();
void RegisterNativeClass_MeshFilter();
void RegisterNativeClass_GUIElement();
void RegisterNativeClass_GUIText();
void RegisterNativeClass_Font();
void RegisterNativeClass_TextMesh();
void RegisterNativeClass_TimeManager();

void UploadRecordingDevice::UpdateTexture2DRegion(TextureID texture, const uint8_t* data, int dataSize, int x, int y, int width, int height,
                                                  int format, int colorSpace)
{
    // The base device handles the call first and gets the arguments unchanged, so recording is
    // purely an addition.
    NullGfxDevice::UpdateTexture2DRegion(texture, data, dataSize, x, y, width, height, format, colorSpace);
    RecordedTextureUpload upload{x, y, width, height, {}};
    // The bytes are copied because the caller's buffer need not outlive the call. An upload
    // without data is still recorded, with its rectangle and no pixels.
    if (data != nullptr && dataSize > 0)
        upload.pixels.assign(data, data + dataSize);
    uploads.push_back(std::move(upload));
}

void UploadRecordingDevice::SetViewMatrix(const Matrix4x4f& matrix)
{
    NullGfxDevice::SetViewMatrix(matrix);
    // Each matrix is appended, so a test can check how many were set and in which order.
    viewMatrices.push_back(matrix);
}

void TextTest::SetUp()
{
    // The classes have to be registered before ProduceObject can create the time manager below or
    // the fonts and textures of a test.
    EnsureObjectModelReady({&RegisterNativeClass_EditorExtension, &RegisterNativeClass_NamedObject, &RegisterNativeClass_GameManager,
                            &RegisterNativeClass_GlobalGameManager, &RegisterNativeClass_LevelGameManager, &RegisterNativeClass_TagManager,
                            &RegisterNativeClass_GameObject, &RegisterNativeClass_Component, &RegisterNativeClass_Transform,
                            &RegisterNativeClass_RectTransform, &RegisterNativeClass_Behaviour, &RegisterNativeClass_Texture,
                            &RegisterNativeClass_RenderTexture, &RegisterNativeClass_TextAsset, &RegisterNativeClass_Shader,
                            &RegisterNativeClass_Material, &RegisterNativeClass_ScriptMapper, &RegisterNativeClass_PlayerSettings,
                            &RegisterNativeClass_Camera, &RegisterNativeClass_GraphicsSettings, &RegisterNativeClass_QualitySettings,
                            &RegisterNativeClass_ShaderVariantCollection, &RegisterNativeClass_Mesh, &RegisterNativeClass_Light,
                            &RegisterNativeClass_LightmapSettings, &RegisterNativeClass_Texture2D, &RegisterNativeClass_Cubemap,
                            &RegisterNativeClass_Texture3D, &RegisterNativeClass_RenderSettings, &RegisterNativeClass_Renderer,
                            &RegisterNativeClass_MeshRenderer, &RegisterNativeClass_MeshFilter, &RegisterNativeClass_GUIElement,
                            &RegisterNativeClass_GUIText, &RegisterNativeClass_Font, &RegisterNativeClass_TextMesh,
                            &RegisterNativeClass_TimeManager});
    GetGraphicsCaps().Reset();
    // Set after the reset, which would otherwise overwrite it. The fixed limit keeps results the
    // same on every machine.
    GetGraphicsCaps().maxTextureSize = 4096;
    device = std::make_unique<UploadRecordingDevice>();
    SetGfxDevice(device.get());
    InitScreenManager();
    // The camera registry's window rectangle below has to match this size.
    SetCurrentScreenSize(800, 600);
    GetCameraRegistry().SetWindowRect(Rectf(0.0f, 0.0f, 800.0f, 600.0f));
    // No test asks the machine's installed fonts unless it says so.
    TextRendering::SetFontFileLookup([](const std::string&, bool, bool) { return std::string(); });
    // An index built under an earlier lookup is dropped, so it can't answer in place of the one
    // just set.
    TextRendering::ForgetSystemFontIndex();
    time = static_cast<TimeManager*>(ProduceObject(ClassIDs::TimeManager, 0, kMemBaseObject, kCreateObjectDefault));
    // With the clock standing at 0, results don't depend on how long a test takes; tests move the
    // frame count through AdvanceFrames instead.
    time->SetClock([] { return 0.0; });
    time->ResetTime();
    SetGlobalManager(kTimeManagerSlot, time);
}

// One Update counts as one frame, and a count of zero or less does nothing.
void TextTest::AdvanceFrames(int count)
{
    for (int i = 0; i < count; ++i)
        time->Update();
}

int32_t TextTest::CurrentFrame() const { return time->GetFrameCount(); }

void TextTest::TearDown()
{
    // The cache goes first, while the fonts and meshes its entries refer to still exist.
    ClearTextMeshCache();
    // The slot is emptied before the time manager is destroyed along with the other live objects,
    // so it never holds a dangling pointer.
    SetGlobalManager(kTimeManagerSlot, nullptr);
    std::vector<Object*> gameObjects;
    FindObjectsOfClass(ClassIDs::GameObject, &gameObjects, false);
    // IDs are collected instead of pointers, because destroying one hierarchy may remove other
    // objects in the list. An ID that no longer resolves is skipped in the loop below.
    std::vector<int32_t> roots;
    for (Object* object : gameObjects)
    {
        Transform* transform = QueryTransform(*static_cast<GameObject*>(object));
        // Only roots are listed, as their children go with them. An object without a transform has
        // no parent to go with and counts as a root.
        if (transform == nullptr || transform->GetParent() == nullptr)
            roots.push_back(object->GetInstanceID());
    }
    for (int32_t id : roots)
        if (auto* gameObject = dynamic_cast<GameObject*>(InstanceIDMapFind(id)))
            DestroyGameObjectHierarchy(*gameObject);
    // Takes what belongs to no hierarchy, such as the fonts, textures and the time manager.
    DestroyAllLiveObjects();
    TextRendering::SetFontFileLookup(nullptr);
    TextRendering::ForgetSystemFontIndex();
    ReleaseScreenManager();
    // The global pointer is cleared before the device it refers to is freed. Both steps follow the
    // destruction of the objects, which may still need a device to release their resources.
    SetGfxDevice(nullptr);
    device.reset();
    GetGraphicsCaps().Reset();
}

TextRendering::Font& TextTest::MakeStaticFont(int32_t asciiStartOffset, int32_t convertCase)
{
    auto* font = static_cast<TextRendering::Font*>(ProduceObject(ClassIDs::Font, 0, kMemFont, kCreateObjectDefault));
    font->ResetToDefaults();
    font->m_FontSize = 10;
    font->m_LineSpacing = 12.0f;
    font->m_Ascent = 8.0f;
    font->m_AsciiStartOffset = asciiStartOffset;
    font->m_ConvertCase = convertCase;
    // Covers the printable ASCII characters, 32 to 126. Newline and tab get no entry.
    for (int32_t code = 32; code < 127; ++code)
    {
        TextRendering::CharacterInfo info;
        // The stored index is shifted by the start offset: with an offset of 32, "A" (65) is
        // stored as 33.
        info.index = code - asciiStartOffset;
        info.uv = Rectf(float(code) / 128.0f, 0.0f, 1.0f / 128.0f, 1.0f);
        // The space has an empty rectangle but the same advance as the others, so it moves the pen
        // without drawing. The height is negative because font rectangles grow upward, while the
        // layout's y grows downward.
        info.vert = code == 32 ? Rectf(0.0f, 0.0f, 0.0f, 0.0f) : Rectf(0.0f, 0.0f, 5.0f, -10.0f);
        info.width = 5.0f;
        font->m_CharacterRects.push_back(info);
    }
    // Called last, so that it sees the finished settings and character list.
    font->PostLoad(kPostLoadCreated);
    return *font;
}

Texture2D& TextTest::MakeFontTexture()
{
    auto* texture = static_cast<Texture2D*>(ProduceObject(ClassIDs::Texture2D, 0, kMemTexture, kCreateObjectDefault));
    texture->ResetToDefaults();
    texture->ResetSizeAndFormat(256, 256, kTexFormatAlpha8, 0, 1);
    return *texture;
}

TextRendering::Font& TextTest::MakeDynamicFont(int32_t fontSize, std::vector<std::string> names)
{
    Texture2D& texture = MakeFontTexture();
    auto* font = static_cast<TextRendering::Font*>(ProduceObject(ClassIDs::Font, 0, kMemFont, kCreateObjectDefault));
    font->ResetToDefaults();
    // This value of the case setting is what marks a font as dynamic.
    font->m_ConvertCase = TextRendering::kDynamicFontConvertCase;
    font->m_FontSize = fontSize;
    font->m_FontNames = std::move(names);
    font->m_FontData = TestFontFileBytes();
    // The font refers to its texture by instance ID, so the texture has to be created first.
    font->m_Texture = PPtr<Texture>(texture.GetInstanceID());
    // Line spacing and ascent are not set here, unlike in the static font; tests read them from
    // the font instead of assuming numbers.
    font->PostLoad(kPostLoadCreated);
    return *font;
}

GameObject& TextTest::MakeObject(const char* name) { return *CreateGameObject(name, "Transform", nullptr); }

const std::vector<char>& TestFontFileBytes()
{
    // The file is read on the first call and kept for the rest of the run, so the returned
    // reference stays valid. Binary mode keeps the bytes unchanged, and a file that can't be
    // opened gives an empty vector.
    static const std::vector<char> bytes = [] {
        std::ifstream file(QUARN_TEST_FONT_FILE, std::ios::binary);
        return std::vector<char>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }();
    return bytes;
}

std::u16string U16(const char* text)
{
    std::u16string out;
    for (const char* p = text; *p != '\0'; ++p)
        out.push_back(char16_t(static_cast<unsigned char>(*p)));
    return out;
}
