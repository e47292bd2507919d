// The sprite body's material sharing and texture range, and the operations on a built body with real 2D
// physics: forces, the grounded test, kinematic switching, turning, scaling and baking a layout.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/Collider2D.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Material.h"
#include "Scripts/Engine/MeshFilter.h"
#include "Scripts/Engine/MeshRenderer.h"
#include "Scripts/Engine/Rect.h"
#include "Scripts/Engine/Rigidbody2D.h"
#include "Scripts/Engine/Shader.h"
#include "Scripts/Engine/Sprite.h"
#include "Scripts/Engine/Texture2D.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/Wobblix/QuarnWobblix.h"
#include "Scripts/StateMachine/FsmStoredNames.h"
#include "Tests/Harness/SceneHarness.h"
#include "Tools/SceneWriter/SceneWriter.h"
#include "WobblixTestSupport.h"

namespace wobblixtest
{
namespace
{
using scripting::Ref;
using QuarnEngine::Vector2;
using QuarnEngine::Vector3;
using Wobblix::QuarnWobblix;
using Wobblix::WobblixPointRecord;
using Wobblix::WobblixShape;

class WobblixOperationsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(harness.Start([](DataFolderWriter& data) { data.AddScene("Assets/Main.scene"); })) << harness.GetError();
        QuarnWobblix::ClearMaterialCache();
    }
    void TearDown() override
    {
        QuarnWobblix::ClearMaterialCache();
        harness.Stop();
    }

    Ref<BoxWobblix> MakeBody(const std::function<void(BoxWobblix&)>& configure = nullptr, Vector3 position = Vector3(0.0f, 0.0f, 0.0f))
    {
        Ref<QuarnEngine::GameObject> owner = QuarnEngine::GameObject::New("Blob");
        owner->get_transform()->set_position(position);
        Ref<BoxWobblix> body = owner->AddComponent<BoxWobblix>();
        body->use2DPhysics = true;
        body->gravityScale = 0.0f;
        if (configure)
            configure(*body);
        harness.StepFrame();
        return body;
    }
    Ref<QuarnWobblix> MakeSpriteBody(const Ref<QuarnEngine::Sprite>& sprite)
    {
        Ref<QuarnEngine::GameObject> owner = QuarnEngine::GameObject::New("SpriteBlob");
        owner->AddComponent<QuarnEngine::MeshFilter>();
        owner->AddComponent<QuarnEngine::MeshRenderer>();
        Ref<QuarnWobblix> body = owner->AddComponent<QuarnWobblix>();
        body->sprite = sprite;
        body->use2DPhysics = true;
        body->gravityScale = 0.0f;
        harness.StepFrame();
        return body;
    }
    static Ref<QuarnEngine::Sprite> SpriteOf(const Ref<QuarnEngine::Texture2D>& texture, QuarnEngine::Rect rect)
    {
        return QuarnEngine::Sprite::Create(texture, rect, Vector2(0.5f, 0.5f));
    }
    static Vector3 PositionOf(const Ref<WobblixPointRecord>& record) { return record->transform->get_position(); }

    SceneHarness harness;
};

// The sharing of one material per texture is not checked here: on the headless player's null device a
// material made from the sprite shader keeps no main texture, so every start would make a new one.
TEST_F(WobblixOperationsTest, SpriteBodiesMapTheSpritesRectangleAndGetTheSpriteMaterial)
{
    Ref<QuarnEngine::Texture2D> atlas = QuarnEngine::Texture2D::New(256, 128, QuarnEngine::TextureFormat::RGBA32, false);
    Ref<QuarnWobblix> first = MakeSpriteBody(SpriteOf(atlas, QuarnEngine::Rect(64.0f, 0.0f, 64.0f, 32.0f)));
    const Ref<QuarnEngine::Material> material = first->GetComponent<QuarnEngine::MeshRenderer>()->get_sharedMaterial();
    ASSERT_TRUE(material);
    ASSERT_TRUE(material->get_shader()) << "the built-in sprite shader is found by name";
    EXPECT_EQ(material->get_shader()->get_name(), FsmStoredNames::kSoftBodyShaderName);
    EXPECT_EQ(QuarnWobblix::SharedMaterials()->Count(), 1);
    EXPECT_EQ(QuarnWobblix::SharedMaterials()->Get(0).Get(), material.Get());

    Vector2 min;
    Vector2 max;
    first->GetSourceTexCoordRange(min, max);
    EXPECT_FLOAT_EQ(min.x, 0.25f);
    EXPECT_FLOAT_EQ(min.y, 0.0f);
    EXPECT_FLOAT_EQ(max.x, 0.5f);
    EXPECT_FLOAT_EQ(max.y, 0.25f);
    EXPECT_FLOAT_EQ(first->GetUVs().front().x, 0.25f);
    EXPECT_FLOAT_EQ(first->GetUVs().back().y, 0.25f);
    EXPECT_EQ(first->get_points()->Count(), 9);

    QuarnWobblix::ClearMaterialCache();
    EXPECT_EQ(QuarnWobblix::SharedMaterials()->Count(), 0);
}

TEST_F(WobblixOperationsTest, AddForcePushesEveryPointAlike)
{
    Ref<BoxWobblix> body = MakeBody();
    ASSERT_EQ(body->get_points()->Count(), 9);
    body->AddForce(Vector2(0.0f, 10.0f));
    harness.StepFrame();
    // One fixed step of 0.02 s: the momentum of all points is the whole force times the step.
    float momentum = 0.0f;
    for (const Ref<WobblixPointRecord>& record : *body->get_points())
        momentum += record->body2D->get_mass() * record->body2D->get_velocity().y;
    EXPECT_NEAR(momentum, 90.0f * 0.02f, 1e-3f);
}

TEST_F(WobblixOperationsTest, IsGroundedCountsPointsOverTheGroundLayers)
{
    constexpr int32_t kGround = 8;
    Ref<BoxWobblix> body = MakeBody([](BoxWobblix& b) {
        b.shape = WobblixShape::Custom;
        b.customPositions = Wobblix::WobblixVector3List::New();
        b.customRadii = Wobblix::WobblixFloatList::New();
        for (float x : {0.0f, 2.0f, 4.0f})
        {
            b.customPositions->Add(Vector3(x, 0.0f, 0.0f));
            b.customRadii->Add(0.5f);
        }
    });
    auto groundUnder = [&](float x) {
        Ref<QuarnEngine::GameObject> ground = QuarnEngine::GameObject::New("Ground");
        ground->set_layer(kGround);
        ground->get_transform()->set_position(Vector3(x, -0.6f, 0.0f));
        ground->AddComponent<QuarnEngine::BoxCollider2D>()->set_size(Vector2(0.5f, 0.2f));
    };
    groundUnder(0.0f);
    harness.StepFrame();
    EXPECT_FALSE(body->IsGrounded(1 << kGround, 2));
    EXPECT_TRUE(body->IsGrounded(1 << kGround, 1));
    groundUnder(4.0f);
    harness.StepFrame();
    EXPECT_TRUE(body->IsGrounded(1 << kGround, 2));
    EXPECT_TRUE(body->IsGrounded(1 << 0, 3)) << "the points' own layer always counts";
}

TEST_F(WobblixOperationsTest, KinematicSwitchingTurningAndScaling)
{
    Ref<QuarnEngine::GameObject> badge = QuarnEngine::GameObject::New("Badge");
    Ref<BoxWobblix> body = MakeBody([&](BoxWobblix& b) {
        b.attachPointCount = 1;
        b.attachPoints = Wobblix::WobblixTransformArray::New(1);
        (*b.attachPoints)[0] = badge->get_transform();
    });
    body->SetPointsKinematic(true, true);
    EXPECT_TRUE(body->get_centralPoint()->body2D->get_isKinematic());
    EXPECT_FALSE(body->get_points()->Get(1)->body2D->get_isKinematic());
    body->SetPointsKinematic(false, false);
    for (const Ref<WobblixPointRecord>& record : *body->get_points())
        EXPECT_FALSE(record->body2D->get_isKinematic());

    body->Rotate(90.0f);
    EXPECT_NEAR(PositionOf(body->get_points()->Get(1)).x, 0.0f, 1e-4f);
    EXPECT_NEAR(PositionOf(body->get_points()->Get(1)).y, 0.5f, 1e-4f) << "a quarter turn counter-clockwise";
    EXPECT_NEAR(body->get_centralPoint()->transform->get_localEulerAngles().z, 90.0f, 1e-3f);
    body->Rotate(-90.0f);

    const Vector3 restOffset = body->get_points()->Get(1)->restOffset;
    body->Scale(2.0f, false);
    EXPECT_FLOAT_EQ(body->get_points()->Get(1)->GetRadius(), 1.0f);
    EXPECT_NEAR(body->get_points()->Get(1)->restOffset.x, restOffset.x * 2.0f, 1e-5f);
    EXPECT_NEAR(PositionOf(body->get_points()->Get(1)).x, 1.0f, 1e-4f);
    EXPECT_NEAR(body->get_transform()->get_localScale().x, 2.0f, 1e-6f);
    EXPECT_NEAR(badge->get_transform()->get_localScale().x, 0.5f, 1e-6f) << "attached objects keep their size";
    body->Scale(2.0f, true);
    EXPECT_NEAR(badge->get_transform()->get_localScale().x, 0.5f, 1e-6f);
}

TEST_F(WobblixOperationsTest, OperationsBeforeTheStartRaiseOrDoNothing)
{
    Ref<QuarnEngine::GameObject> owner = QuarnEngine::GameObject::New("Unbuilt");
    Ref<BoxWobblix> body = owner->AddComponent<BoxWobblix>();
    body->AddForce(Vector2(1.0f, 0.0f));
    body->WakeUp();
    body->ApplySpringSettings();
    EXPECT_THROW(body->IsGrounded(-1, 1), System::NullReferenceException);
    EXPECT_THROW(body->Rotate(10.0f), System::NullReferenceException);
    EXPECT_THROW(body->SetPosition(Vector3(), true), System::NullReferenceException);
    QuarnEngine::Object::Destroy(owner);
}

TEST_F(WobblixOperationsTest, ConvertToCustomBakesTheCircleIntoPointsThatBuildTheSameLayout)
{
    Ref<BoxWobblix> circle = MakeBody([](BoxWobblix& b) { b.centralKinematic = true; });
    std::vector<Vector3> built;
    for (const Ref<WobblixPointRecord>& record : *circle->get_points())
        built.push_back(PositionOf(record));
    circle->ConvertToCustom();
    EXPECT_EQ(circle->shape, WobblixShape::Custom);
    ASSERT_EQ(circle->customPositions->Count(), 9);
    ASSERT_EQ(circle->customKinematic->Count(), 9);
    EXPECT_TRUE(circle->customKinematic->Get(0));
    for (int32_t i = 1; i < 9; ++i)
        EXPECT_FALSE(circle->customKinematic->Get(i)) << i;

    Ref<BoxWobblix> baked = MakeBody(
        [&](BoxWobblix& b) {
            b.shape = WobblixShape::Custom;
            b.customPositions = circle->customPositions;
            b.customRadii = circle->customRadii;
            b.customKinematic = circle->customKinematic;
        },
        Vector3(10.0f, 0.0f, 0.0f));
    ASSERT_EQ(baked->get_points()->Count(), 9);
    EXPECT_TRUE(baked->get_centralPoint()->body2D->get_isKinematic());
    for (int32_t i = 0; i < 9; ++i)
    {
        EXPECT_NEAR(PositionOf(baked->get_points()->Get(i)).x - 10.0f, built[static_cast<size_t>(i)].x, 1e-4f) << i;
        EXPECT_NEAR(PositionOf(baked->get_points()->Get(i)).y, built[static_cast<size_t>(i)].y, 1e-4f) << i;
        EXPECT_FLOAT_EQ(baked->get_points()->Get(i)->GetRadius(), circle->get_points()->Get(i)->GetRadius()) << i;
    }
}
} // namespace
} // namespace wobblixtest
