#pragma once
// The level screens' sprite GUI on the headless player: a GUI root with its orthographic camera and a
// panel, sprites made the way the level screens make them and textures filled in code; the sprites'
// box colliders are the 3D physics' own, so that scripted touches and clicks meet what the sprites
// cover through the physics' ray casts.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/Color.h"
#include "Scripts/Engine/Material.h"
#include "Scripts/Engine/PhysicsShapes.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Texture2D.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/Vector2.h"
#include "Scripts/Engine/Vector3.h"
#include "Scripts/Kits/Pelkari/PelGuiRoot.h"
#include "Scripts/Kits/Pelkari/PelPanel.h"
#include "Scripts/Kits/Pelkari/PelSprite.h"
#include "Scripts/Kits/Pelkari/PelBitmapFont.h"
#include "Scripts/Kits/Pelkari/PelText.h"
#include "Tests/Harness/SceneHarness.h"

namespace pelkaritest
{
using scripting::Ref;

// A font of a 256 x 256 texture whose lines are 32 pixels high (so one texture pixel is 0.75 GUI units
// at the text size 24): 'A' 16 x 32 advancing 16, 'B' 16 x 16 set 2 right and 8 up advancing 16, the
// space advancing 8, the hyphen 8 x 4 advancing 8; one kerning pair.
extern const char* const kTestFontDescriptor;

// What one DrawOn of a sprite appended to empty buffers.
struct Drawn
{
    std::vector<QuarnEngine::Vector3> vertices;
    std::vector<QuarnEngine::Vector2> uvs;
    std::vector<int32_t> indices;
    Ref<QuarnEngine::Material> material;
};
Drawn DrawSprite(PelLevelManager::PelSprite& sprite);

::testing::AssertionResult Near(const QuarnEngine::Vector2& a, const QuarnEngine::Vector2& b);

class PelkariSceneTest : public ::testing::Test
{
protected:
    // The screen in pixels: a 4:3 screen 512 x 384.
    static constexpr int kScreenWidth = 512;
    static constexpr int kScreenHeight = 384;

    void SetUp() override;
    void TearDown() override;
    // Starts the harness (screen, data) and builds the root, camera and panel; tests that change
    // the screen call it themselves after SetScreen.
    void StartScene();

    // A sprite under the parent (the panel by default), made inactive, given its panel and image, then
    // activated, as the level screens make them; with a box collider when it is to take input.
    Ref<PelLevelManager::PelSprite> MakeSprite(const std::string& name, const Ref<QuarnEngine::Texture2D>& texture, QuarnEngine::Vector2 size,
                                              bool withCollider = false, const Ref<QuarnEngine::GameObject>& parent = nullptr,
                                              const Ref<PelLevelManager::PelPanel>& panel = nullptr);
    template<class T>
    Ref<T> MakeChild(const std::string& name, const Ref<QuarnEngine::GameObject>& parent)
    {
        Ref<QuarnEngine::GameObject> object = QuarnEngine::GameObject::New(name);
        object->get_transform()->SetParent(parent->get_transform(), false);
        return object->AddComponent<T>();
    }
    // A text sprite under the panel in the font, made the same way.
    Ref<PelLevelManager::PelText> MakeText(const std::string& name, const Ref<PelLevelManager::PelBitmapFont>& font, const std::string& text,
                                           bool withCollider = false);
    // A font object with the description, drawn with the material of the shader over the texture.
    Ref<PelLevelManager::PelBitmapFont> MakeFont(const std::string& description, const Ref<QuarnEngine::Texture2D>& texture,
                                                 const std::string& shaderName = PelLevelManager::PelSprite::kTexturedShader);
    // Adds a 3D box collider to the object.
    static void AddBoxCollider(const Ref<QuarnEngine::GameObject>& object);
    // The object's box collider, or null.
    static Ref<QuarnEngine::BoxCollider> BoxColliderOf(const Ref<QuarnEngine::GameObject>& object);
    // A texture of the size in one colour; readable.
    static Ref<QuarnEngine::Texture2D> MakeTexture(int32_t width, int32_t height, QuarnEngine::Color color);
    // The screen pixel of a point of the panel's GUI space.
    QuarnEngine::Vector2 PixelOf(QuarnEngine::Vector2 guiPoint);

    SceneHarness harness;
    Ref<QuarnEngine::GameObject> rootObject;
    Ref<PelLevelManager::PelGuiRoot> root;
    Ref<QuarnEngine::Camera> camera;
    Ref<PelLevelManager::PelPanel> panel;
    bool started = false;
};
} // namespace pelkaritest
