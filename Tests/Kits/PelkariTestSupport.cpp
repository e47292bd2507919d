/*
 * Builds a small GUI scene on the headless player and lets tests fill it and inspect what is
 * drawn. SetUp only fixes the screen; StartScene starts the harness and makes the root, camera and
 * panel that the Make helpers for sprites, texts and fonts hang their objects on, so it has to run
 * before them. DrawSprite calls a sprite's drawing directly and copies the result into plain
 * vectors, while PixelOf goes through panel and camera to find where a GUI point falls on the
 * screen.
 */
#include "PelkariTestSupport.h"

#include <algorithm>
#include <cmath>

#include "Platform/ScriptRuntime/InternalCalls.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Graphics/ScreenManagerIPhone.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Scripts/Engine/PhysicsShapes.h"
#include "Scripts/Engine/Matrix4x4.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/Shader.h"
#include "Scripts/Kits/Pelkari/PelBuffer.h"
#include "Tests/Harness/FakeModules.h"
#include "Tools/SceneWriter/SceneWriter.h"

namespace pelkaritest
{
using QuarnEngine::Vector2;
using QuarnEngine::Vector3;

// Gives the harness 256 x 192 with the factor 2, which together make the 512 x 384 of the
// constants. The player is not started here, so a test can still choose another screen before it
// calls StartScene.
void PelkariSceneTest::SetUp()
{
    harness.SetScreen(kScreenWidth / 2, kScreenHeight / 2, 2.0f);
}

void PelkariSceneTest::StartScene()
{
    // A failed assertion leaves only this method: started stays false and root, camera and panel
    // stay null.
    ASSERT_TRUE(harness.Start([](DataFolderWriter& data) { data.AddScene("Assets/Main.scene"); })) << harness.GetError();
    started = true;
    // The headless device has no display surface to take the screen's size from.
    SetCurrentScreenSize(kScreenWidth, kScreenHeight);

    // The GUI: a root at the origin, its camera two world units tall looking along +z, and a panel.
    rootObject = QuarnEngine::GameObject::New("GUI");
    root = rootObject->AddComponent<PelLevelManager::PelGuiRoot>();
    Ref<QuarnEngine::GameObject> cameraObject = QuarnEngine::GameObject::New("GuiCamera");
    // Ten units back along z puts the GUI plane z = 0 at distance 10, inside the clip range of 0.1
    // to 100 set below.
    cameraObject->get_transform()->set_position(Vector3(0.0f, 0.0f, -10.0f));
    camera = cameraObject->AddComponent<QuarnEngine::Camera>();
    camera->set_orthographic(true);
    camera->set_orthographicSize(1.0f);
    camera->set_nearClipPlane(0.1f);
    camera->set_farClipPlane(100.0f);
    panel = MakeChild<PelLevelManager::PelPanel>("Panel", rootObject);
    panel->halfPixelOffset = false;
    harness.StepFrame();
}

// A derived fixture releases its own references first and then calls this, so that what it holds
// is let go before the player stops.
void PelkariSceneTest::TearDown()
{
    rootObject = nullptr;
    root = nullptr;
    camera = nullptr;
    panel = nullptr;
    harness.Stop();
}

void PelkariSceneTest::AddBoxCollider(const Ref<QuarnEngine::GameObject>& object)
{
    ASSERT_TRUE(object->AddComponent<QuarnEngine::BoxCollider>());
}

Ref<QuarnEngine::BoxCollider> PelkariSceneTest::BoxColliderOf(const Ref<QuarnEngine::GameObject>& object)
{
    return object->GetComponent<QuarnEngine::BoxCollider>();
}

// Parent and owner default separately: a sprite placed under another object still belongs to the
// fixture's panel unless an owner is passed too.
Ref<PelLevelManager::PelSprite> PelkariSceneTest::MakeSprite(const std::string& name, const Ref<QuarnEngine::Texture2D>& texture, Vector2 size,
                                                            bool withCollider, const Ref<QuarnEngine::GameObject>& parent,
                                                            const Ref<PelLevelManager::PelPanel>& owner)
{
    Ref<QuarnEngine::GameObject> object = QuarnEngine::GameObject::New(name);
    // Stays inactive until panel, texture and size are set, so that the sprite does not become
    // active half configured. The collider goes on first and is already there when the sprite is
    // added.
    object->SetActive(false);
    object->get_transform()->SetParent((parent ? parent : panel->get_gameObject())->get_transform(), false);
    if (withCollider)
        AddBoxCollider(object);
    Ref<PelLevelManager::PelSprite> sprite = object->AddComponent<PelLevelManager::PelSprite>();
    sprite->panel = owner ? owner : panel;
    sprite->texture = texture;
    sprite->set_size(size);
    object->SetActive(true);
    return sprite;
}

// The ids are character codes: 65 is 'A', 66 'B', 32 the space and 45 the hyphen. The kerning of
// -1 is there to be parsed; the text widths the tests expect leave it out, so "AB" measures 12 +
// 12 = 24.
const char* const kTestFontDescriptor =
    "info face=\"Test Face\" size=32 bold=0 italic=1 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 padding=0,1,2,3 spacing=1,1\n"
    "common lineHeight=32 base=26 scaleW=256 scaleH=256 pages=1 packed=0\n"
    "page id=0 file=\"test font.png\"\n"
    "chars count=4\n"
    "char id=65 x=0 y=0 width=16 height=32 xoffset=0 yoffset=0 xadvance=16 page=0 chnl=15\n"
    "char id=66 x=16 y=64 width=16 height=16 xoffset=2 yoffset=8 xadvance=16 page=0 chnl=15\n"
    "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=8 page=0 chnl=15\n"
    "char id=45 x=32 y=0 width=8 height=4 xoffset=0 yoffset=14 xadvance=8 page=0 chnl=15\n"
    "kernings count=1\n"
    "kerning first=65 second=66 amount=-1\n";

Ref<PelLevelManager::PelText> PelkariSceneTest::MakeText(const std::string& name, const Ref<PelLevelManager::PelBitmapFont>& font,
                                                         const std::string& text, bool withCollider)
{
    Ref<QuarnEngine::GameObject> object = QuarnEngine::GameObject::New(name);
    object->SetActive(false);
    object->get_transform()->SetParent(panel->get_gameObject()->get_transform(), false);
    if (withCollider)
        AddBoxCollider(object);
    Ref<PelLevelManager::PelText> sprite = object->AddComponent<PelLevelManager::PelText>();
    sprite->panel = panel;
    sprite->font = font;
    sprite->text = text;
    object->SetActive(true);
    return sprite;
}

Ref<PelLevelManager::PelBitmapFont> PelkariSceneTest::MakeFont(const std::string& description, const Ref<QuarnEngine::Texture2D>& texture,
                                                               const std::string& shaderName)
{
    Ref<PelLevelManager::PelBitmapFont> font = MakeChild<PelLevelManager::PelBitmapFont>("Font", rootObject);
    font->description = description;
    // The texture goes into both the font and its material. Text measures take their aspect from
    // the material's texture, so changing only that one stretches the glyphs.
    font->texture = texture;
    font->material = QuarnEngine::Material::New(QuarnEngine::Shader::Find(shaderName));
    font->material->SetTexture(QuarnEngine::Material::kMainTextureName, texture);
    return font;
}

Drawn DrawSprite(PelLevelManager::PelSprite& sprite)
{
    PelLevelManager::PelBuffer<QuarnEngine::Vector3> vertices;
    PelLevelManager::PelBuffer<QuarnEngine::Color32> colors;
    PelLevelManager::PelBuffer<QuarnEngine::Vector2> uvs;
    PelLevelManager::PelBuffer<int32_t> indices;
    PelLevelManager::PelGeometryBuffers buffers{vertices, colors, uvs, indices};
    Drawn drawn;
    sprite.DrawOn(buffers, drawn.material);
    // Texture coordinates are read by vertex index, which relies on one pair for each vertex.
    // Colours are only counted, not returned.
    for (int32_t i = 0; i < vertices.count(); ++i)
    {
        drawn.vertices.push_back(vertices[i]);
        drawn.uvs.push_back(uvs[i]);
    }
    for (int32_t i = 0; i < indices.count(); ++i)
        drawn.indices.push_back(indices[i]);
    EXPECT_EQ(colors.count(), vertices.count());
    return drawn;
}

::testing::AssertionResult Near(const QuarnEngine::Vector2& a, const QuarnEngine::Vector2& b)
{
    // The tolerance is absolute, 0.001 on each axis, and a NaN fails because its comparison is
    // false.
    if (std::fabs(a.x - b.x) < 1e-3f && std::fabs(a.y - b.y) < 1e-3f)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ") is not (" << b.x << ", " << b.y << ")";
}

Ref<QuarnEngine::Texture2D> PelkariSceneTest::MakeTexture(int32_t width, int32_t height, QuarnEngine::Color color)
{
    Ref<QuarnEngine::Texture2D> texture = QuarnEngine::Texture2D::New(width, height, QuarnEngine::TextureFormat::RGBA32, false);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            texture->SetPixel(x, y, color);
    texture->Apply();
    return texture;
}

Vector2 PelkariSceneTest::PixelOf(Vector2 guiPoint)
{
    // Goes from panel space to world to screen and drops the depth. With panel and root at the
    // origin, the point (0, 0) falls on the middle of the screen, pixel (256, 192).
    const Vector3 world = panel->get_transform()->TransformPoint(Vector3(guiPoint.x, guiPoint.y, 0.0f));
    const Vector3 screen = camera->WorldToScreenPoint(world);
    return Vector2(screen.x, screen.y);
}
} // namespace pelkaritest
