/*
 * Builds the scene the sprite-GUI tests run in and gives them helpers to fill and measure it.
 * SetUp only sizes the screen; a test calls StartScene itself, which starts the harness and leaves
 * the root, camera and panel in the fixture. PixelOf and a MakeSprite without a parent read that
 * panel, so they need a scene started with the GUI. DrawBarSprite uses no fixture state and takes
 * the geometry straight from a sprite.
 */
#include "VitraneSpriteGuiTestSupport.h"

#include "Runtime/Graphics/ScreenManagerIPhone.h"
#include "Scripts/Engine/PhysicsShapes.h"
#include "Scripts/Kits/Vitrane/Gui/PelBuffer.h"
#include "Tools/SceneWriter/SceneWriter.h"

namespace vitraneguitest
{
using QuarnEngine::Vector2;
using QuarnEngine::Vector3;

void VitraneGuiSceneTest::SetUp() { harness.SetScreen(kScreenWidth / 2, kScreenHeight / 2, 2.0f); }

void VitraneGuiSceneTest::StartScene(bool withGui)
{
    ASSERT_TRUE(harness.Start([](DataFolderWriter& data) { data.AddScene("Assets/Main.scene"); })) << harness.GetError();
    // The headless device has no display surface to take the screen's size from.
    SetCurrentScreenSize(kScreenWidth, kScreenHeight);
    // Without the GUI, root, camera and panel stay unset.
    if (!withGui)
        return;
    // The GUI: a root at the origin, its camera two world units tall looking along +z, and a panel.
    rootObject = QuarnEngine::GameObject::New("BarGUI");
    root = rootObject->AddComponent<VitraneToolkit::PelGuiRoot>();
    Ref<QuarnEngine::GameObject> cameraObject = QuarnEngine::GameObject::New("BarGuiCamera");
    cameraObject->get_transform()->set_position(Vector3(0.0f, 0.0f, -10.0f));
    camera = cameraObject->AddComponent<QuarnEngine::Camera>();
    camera->set_orthographic(true);
    camera->set_orthographicSize(1.0f);
    // Seen from z -10 along +z, these planes cover z -9.9 to 90, so the panel at z 0 lies inside.
    camera->set_nearClipPlane(0.1f);
    camera->set_farClipPlane(100.0f);
    panel = MakeChild<VitraneToolkit::PelPanel>("BarPanel", rootObject);
    panel->halfPixelOffset = false;
    harness.StepFrame();
}

void VitraneGuiSceneTest::TearDown()
{
    // The references go while the harness is still running; Stop comes last.
    rootObject = nullptr;
    root = nullptr;
    camera = nullptr;
    panel = nullptr;
    harness.Stop();
}

Ref<VitraneToolkit::PelSprite> VitraneGuiSceneTest::MakeSprite(const std::string& name, const Ref<QuarnEngine::Texture2D>& texture, Vector2 size,
                                                              bool withCollider, const Ref<QuarnEngine::GameObject>& parent)
{
    Ref<QuarnEngine::GameObject> object = QuarnEngine::GameObject::New(name);
    // Kept inactive until its parent, panel, texture and size are set, so activation meets a
    // finished sprite.
    object->SetActive(false);
    object->get_transform()->SetParent((parent ? parent : panel->get_gameObject())->get_transform(), false);
    if (withCollider)
        object->AddComponent<QuarnEngine::BoxCollider>();
    Ref<VitraneToolkit::PelSprite> sprite = object->AddComponent<VitraneToolkit::PelSprite>();
    // A sprite under a given parent gets no panel here.
    if (!parent)
        sprite->panel = panel;
    sprite->texture = texture;
    sprite->set_size(size);
    object->SetActive(true);
    return sprite;
}

Ref<QuarnEngine::Texture2D> VitraneGuiSceneTest::MakeTexture(int32_t width, int32_t height, QuarnEngine::Color color)
{
    Ref<QuarnEngine::Texture2D> texture = QuarnEngine::Texture2D::New(width, height, QuarnEngine::TextureFormat::RGBA32, false);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            texture->SetPixel(x, y, color);
    texture->Apply();
    return texture;
}

// Takes a point in the panel's local units through world space to screen pixels, so the panel's
// scale and the camera both count.
Vector2 VitraneGuiSceneTest::PixelOf(Vector2 guiPoint)
{
    const Vector3 world = panel->get_transform()->TransformPoint(Vector3(guiPoint.x, guiPoint.y, 0.0f));
    const Vector3 screen = camera->WorldToScreenPoint(world);
    return Vector2(screen.x, screen.y);
}

BarDrawn DrawBarSprite(VitraneToolkit::PelSprite& sprite)
{
    VitraneToolkit::PelBuffer<QuarnEngine::Vector3> vertices;
    VitraneToolkit::PelBuffer<QuarnEngine::Color32> colors;
    VitraneToolkit::PelBuffer<QuarnEngine::Vector2> uvs;
    VitraneToolkit::PelBuffer<int32_t> indices;
    VitraneToolkit::PelGeometryBuffers buffers{vertices, colors, uvs, indices};
    BarDrawn drawn;
    sprite.DrawOn(buffers, drawn.material);
    // One index reads all three buffers, so each vertex needs its uv and colour; indices have
    // their own count, as a quad has 4 vertices but 6 indices.
    for (int32_t i = 0; i < vertices.count(); ++i)
    {
        drawn.vertices.push_back(vertices[i]);
        drawn.uvs.push_back(uvs[i]);
        drawn.colors.push_back(colors[i]);
    }
    for (int32_t i = 0; i < indices.count(); ++i)
        drawn.indices.push_back(indices[i]);
    return drawn;
}
} // namespace vitraneguitest
