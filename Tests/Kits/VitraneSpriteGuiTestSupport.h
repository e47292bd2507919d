#pragma once
// The bar kit's copy of the sprite GUI on the headless player, built the way the level screens' tests
// build theirs (PelkariTestSupport.h): a GUI root with its orthographic camera and a panel, sprites
// with box colliders for input, textures filled in code. Units that include this take the bar kit's
// copy, so they build apart from the level screens' tests (see CMakeLists.txt).
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/Color.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Material.h"
#include "Scripts/Engine/Texture2D.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/Vector2.h"
#include "Scripts/Engine/Vector3.h"
#include "Scripts/Kits/Vitrane/Gui/PelGuiRoot.h"
#include "Scripts/Kits/Vitrane/Gui/PelPanel.h"
#include "Scripts/Kits/Vitrane/Gui/PelSprite.h"
#include "Tests/Harness/SceneHarness.h"

namespace vitraneguitest
{
using scripting::Ref;

// What one DrawOn of a sprite appended to empty buffers.
struct BarDrawn
{
    std::vector<QuarnEngine::Vector3> vertices;
    std::vector<QuarnEngine::Vector2> uvs;
    std::vector<QuarnEngine::Color32> colors;
    std::vector<int32_t> indices;
    Ref<QuarnEngine::Material> material;
};
BarDrawn DrawBarSprite(VitraneToolkit::PelSprite& sprite);

class VitraneGuiSceneTest : public ::testing::Test
{
protected:
    // The screen in pixels: a 4:3 screen 512 x 384.
    static constexpr int kScreenWidth = 512;
    static constexpr int kScreenHeight = 384;

    void SetUp() override;
    void TearDown() override;
    // Starts the harness and, unless asked not to, builds the root, camera and panel.
    void StartScene(bool withGui = true);

    // A sprite under the parent (the panel by default), made inactive, given its panel and image, then
    // activated, as the renderers make them; with a box collider when it is to take input.
    Ref<VitraneToolkit::PelSprite> MakeSprite(const std::string& name, const Ref<QuarnEngine::Texture2D>& texture, QuarnEngine::Vector2 size,
                                              bool withCollider = false, const Ref<QuarnEngine::GameObject>& parent = nullptr);
    template<class T>
    static Ref<T> MakeChild(const std::string& name, const Ref<QuarnEngine::GameObject>& parent)
    {
        Ref<QuarnEngine::GameObject> object = QuarnEngine::GameObject::New(name);
        object->get_transform()->SetParent(parent->get_transform(), false);
        return object->AddComponent<T>();
    }
    // A readable texture of the size in one colour.
    static Ref<QuarnEngine::Texture2D> MakeTexture(int32_t width, int32_t height, QuarnEngine::Color color);
    // The screen pixel of a point of the panel's GUI space.
    QuarnEngine::Vector2 PixelOf(QuarnEngine::Vector2 guiPoint);

    SceneHarness harness;
    Ref<QuarnEngine::GameObject> rootObject;
    Ref<VitraneToolkit::PelGuiRoot> root;
    Ref<QuarnEngine::Camera> camera;
    Ref<VitraneToolkit::PelPanel> panel;
};
} // namespace vitraneguitest
