// The sprite shader choice on the headless player: a sprite GUI sprite drawn with the shader it names
// (the demo's opaque sprite shader, from the data's shader map), and a name the map does not hold or an
// object without a sprite reported once, the sprite keeping the sprite GUI's own shader.
#include <gtest/gtest.h>

#include <string>

#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Material.h"
#include "Scripts/Engine/Shader.h"
#include "Scripts/Engine/Texture2D.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/SpriteShaderChoice.h"
#include "Scripts/Kits/Pelkari/PelPanel.h"
#include "Scripts/Kits/Pelkari/PelSprite.h"
#include "Tests/Harness/SceneHarness.h"
#include "Tools/SceneWriter/SceneWriter.h"

namespace gametest
{
namespace
{
namespace qe = QuarnEngine;
using Quarn::Game::SpriteShaderChoice;
using PelLevelManager::PelPanel;
using PelLevelManager::PelSprite;
using scripting::Ref;

class SpriteShaderChoices : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(harness.Start([](DataFolderWriter& data) { data.AddScene("Assets/Main.scene"); })) << harness.GetError();
        panel = qe::GameObject::New("Panel")->AddComponent<PelPanel>();
        panel->halfPixelOffset = false;
        texture = qe::Texture2D::New(4, 4, qe::TextureFormat::RGBA32, false);
    }
    void TearDown() override
    {
        panel = nullptr;
        texture = nullptr;
        harness.Stop();
    }
    // An object under the panel, made inactive, with a sprite when asked and a choice of the shader,
    // then activated, as a scene's objects wake.
    Ref<qe::GameObject> Make(const std::string& shaderName, bool withSprite)
    {
        Ref<qe::GameObject> object = qe::GameObject::New("Band");
        object->SetActive(false);
        object->get_transform()->SetParent(panel->get_transform(), false);
        if (withSprite)
        {
            Ref<PelSprite> sprite = object->AddComponent<PelSprite>();
            sprite->panel = panel;
            sprite->texture = texture;
        }
        object->AddComponent<SpriteShaderChoice>()->shaderName = shaderName;
        object->SetActive(true);
        return object;
    }

    SceneHarness harness;
    Ref<PelPanel> panel;
    Ref<qe::Texture2D> texture;
};

TEST_F(SpriteShaderChoices, TheSpriteDrawsWithTheNamedShaderOrKeepsItsOwnWhenThereIsNone)
{
    struct Case
    {
        const char* shaderName;
        const char* drawnWith;
        const char* reported;
    };
    const Case cases[] = {
        {"Demo/Opaque Sprite", "Demo/Opaque Sprite", nullptr},
        {"No Such Shader", PelSprite::kTexturedShader, SpriteShaderChoice::kNoShaderMessage},
        {"", PelSprite::kTexturedShader, SpriteShaderChoice::kNoShaderMessage},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string("\"") + c.shaderName + "\"");
        if (c.reported != nullptr)
            harness.Log().ExpectError(c.reported);
        const Ref<PelSprite> sprite = Make(c.shaderName, true)->GetComponent<PelSprite>();
        for (int frame = 0; frame < 3; ++frame)
        {
            const Ref<qe::Material> material = sprite->GetMaterial();
            ASSERT_TRUE(material);
            EXPECT_EQ(material->get_shader()->get_name(), c.drawnWith);
            EXPECT_TRUE(qe::Object::OperatorEqual(Ref<qe::Object>(material->GetTexture("_MainTex")), Ref<qe::Object>(texture)));
            harness.StepFrame();
        }
        if (c.reported != nullptr)
        {
            EXPECT_EQ(harness.Log().CountContaining(c.reported), 1u) << "told once, not every frame";
        }
        EXPECT_TRUE(harness.Log().CheckErrors()) << harness.Log().Printed();
        harness.Log().Clear();
    }
}

TEST_F(SpriteShaderChoices, AnObjectWithoutASpriteIsReported)
{
    harness.Log().ExpectError(SpriteShaderChoice::kNoSpriteMessage);
    Make("Demo/Opaque Sprite", false);
    harness.StepFrame();
    EXPECT_EQ(harness.Log().CountContaining(SpriteShaderChoice::kNoSpriteMessage), 1u);
    EXPECT_TRUE(harness.Log().CheckErrors()) << harness.Log().Printed();
}
} // namespace
} // namespace gametest
