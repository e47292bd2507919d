// The sprite body's material sharing and texture range, the operations on a built body with real 2D
// physics (forces, the grounded test, kinematic switching, turning, scaling and baking a layout), and the
// editor preview of the layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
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
#include "Tests/Harness/FakeModules.h"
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

// Checks what can be done with a soft body once its first frame has built it, mostly by reading
// point positions, radii and velocities back from 2D physics. MakeBody leaves out filter and
// renderer, as those tests look only at the points, while MakeSpriteBody adds both so that the
// material can be read from the renderer. The material list is static and outlives a body, so it
// is emptied before and after each test; otherwise its counts would depend on which tests ran
// earlier. The preview tests instead turn playing off and record the drawing calls through fakes.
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
        // Cleared before Stop, while the player the materials belong to is still running.
        QuarnWobblix::ClearMaterialCache();
        harness.Stop();
    }

    // The position is set before the component is added and the first frame runs, so the points
    // are built around it. Tests with several bodies use it to keep them apart.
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
        // The sprite has to be there before the first frame, because the start derives the texture
        // range and picks the shared material from it.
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

TEST_F(WobblixOperationsTest, SpriteBodiesMapTheSpritesRectangleAndGetTheSpriteMaterial)
{
    // Width and height differ, so dividing by the wrong one would show in the expected range.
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
    // The range is the sprite's rectangle divided by the texture size: x from 64 / 256 = 0.25 to
    // 128 / 256 = 0.5, and y from 0 to 32 / 128 = 0.25.
    first->GetSourceTexCoordRange(min, max);
    EXPECT_FLOAT_EQ(min.x, 0.25f);
    EXPECT_FLOAT_EQ(min.y, 0.0f);
    EXPECT_FLOAT_EQ(max.x, 0.5f);
    EXPECT_FLOAT_EQ(max.y, 0.25f);
    // The first vertex takes the low corner of the range and the last one the high corner.
    EXPECT_FLOAT_EQ(first->GetUVs().front().x, 0.25f);
    EXPECT_FLOAT_EQ(first->GetUVs().back().y, 0.25f);
    EXPECT_EQ(first->get_points()->Count(), 9);

    QuarnWobblix::ClearMaterialCache();
    EXPECT_EQ(QuarnWobblix::SharedMaterials()->Count(), 0);
}

// Sprites cut from one texture draw with one material; another texture gets its own. The walk skips
// destroyed entries, the last entry of a texture wins, and after the cache is cleared a texture seen
// before gets a new material.
TEST_F(WobblixOperationsTest, BodiesOfOneTextureShareAMaterialAndAnotherTextureAddsASecond)
{
    Ref<QuarnEngine::Texture2D> atlas = QuarnEngine::Texture2D::New(256, 128, QuarnEngine::TextureFormat::RGBA32, false);
    atlas->set_name("Atlas");
    Ref<QuarnEngine::Texture2D> other = QuarnEngine::Texture2D::New(64, 64, QuarnEngine::TextureFormat::RGBA32, false);
    other->set_name("Other");
    const auto materialOf = [](const Ref<QuarnWobblix>& body) {
        return body->GetComponent<QuarnEngine::MeshRenderer>()->get_sharedMaterial();
    };
    const Ref<QuarnEngine::Material> shared = materialOf(MakeSpriteBody(SpriteOf(atlas, QuarnEngine::Rect(0.0f, 0.0f, 64.0f, 64.0f))));
    ASSERT_TRUE(shared);
    ASSERT_TRUE(shared->get_primaryTexture()) << "the material keeps the texture it was given";
    EXPECT_EQ(shared->get_primaryTexture()->GetObjectId(), atlas->GetObjectId());
    EXPECT_EQ(shared->get_name(), std::string("Atlas") + FsmStoredNames::kSoftBodyMaterialSuffix);
    // The rectangle differs but the texture is the same, so the same material object must come
    // back: sharing goes by texture, not by sprite.
    EXPECT_EQ(materialOf(MakeSpriteBody(SpriteOf(atlas, QuarnEngine::Rect(64.0f, 64.0f, 32.0f, 32.0f)))).Get(), shared.Get());
    const Ref<QuarnEngine::Material> second = materialOf(MakeSpriteBody(SpriteOf(other, QuarnEngine::Rect(0.0f, 0.0f, 64.0f, 64.0f))));
    ASSERT_TRUE(second);
    EXPECT_NE(second.Get(), shared.Get());
    EXPECT_EQ(second->get_primaryTexture()->GetObjectId(), other->GetObjectId());
    EXPECT_EQ(QuarnWobblix::SharedMaterials()->Count(), 2);

    // A later entry of the same texture wins over the first.
    Ref<QuarnEngine::Material> later = QuarnEngine::Material::New(shared);
    // The copy is given the atlas explicitly, so the lookup by texture matches it as it does the
    // first entry.
    later->set_primaryTexture(atlas);
    QuarnWobblix::SharedMaterials()->Add(later);
    EXPECT_EQ(materialOf(MakeSpriteBody(SpriteOf(atlas, QuarnEngine::Rect(0.0f, 0.0f, 32.0f, 32.0f)))).Get(), later.Get());

    // Destroyed entries are skipped: with both atlas materials gone a new one is made.
    QuarnEngine::Object::DestroyImmediate(later);
    QuarnEngine::Object::DestroyImmediate(shared);
    const Ref<QuarnEngine::Material> remade = materialOf(MakeSpriteBody(SpriteOf(atlas, QuarnEngine::Rect(0.0f, 0.0f, 32.0f, 32.0f))));
    ASSERT_TRUE(remade);
    EXPECT_EQ(remade->get_primaryTexture()->GetObjectId(), atlas->GetObjectId());
    // Destroyed entries are skipped but stay in the list: the first atlas material, the other
    // texture's, the later copy and the remade one make 4.
    EXPECT_EQ(QuarnWobblix::SharedMaterials()->Count(), 4);

    QuarnWobblix::ClearMaterialCache();
    const Ref<QuarnEngine::Material> afterClear = materialOf(MakeSpriteBody(SpriteOf(other, QuarnEngine::Rect(0.0f, 0.0f, 16.0f, 16.0f))));
    // The earlier material still exists, but the body looks only in the list, which was emptied.
    EXPECT_NE(afterClear.Get(), second.Get()) << "a texture seen before gets a new material";
    EXPECT_EQ(QuarnWobblix::SharedMaterials()->Count(), 1);
}

TEST_F(WobblixOperationsTest, AddForcePushesEveryPointAlike)
{
    Ref<BoxWobblix> body = MakeBody();
    ASSERT_EQ(body->get_points()->Count(), 9);
    // The force goes to each point in full and is not divided among them: 9 points times 10 gives
    // the 90 used below.
    body->AddForce(Vector2(0.0f, 10.0f));
    harness.StepFrame();
    // One fixed step of 0.02 s: the momentum of all points is the whole force times the step.
    float momentum = 0.0f;
    // Single velocities are disturbed by the springs, but spring forces act in equal and opposite
    // pairs and cancel in the sum. The total is therefore exact enough to compare: 90 * 0.02 =
    // 1.8.
    for (const Ref<WobblixPointRecord>& record : *body->get_points())
        momentum += record->body2D->get_mass() * record->body2D->get_velocity().y;
    EXPECT_NEAR(momentum, 90.0f * 0.02f, 1e-3f);
}

// The first argument is a layer mask, 1 << 8 for the ground, and the second the number of points
// that must touch it. One piece of ground carries one point, so asking for 2 fails until the
// second piece is there.
TEST_F(WobblixOperationsTest, IsGroundedCountsPointsOverTheGroundLayers)
{
    constexpr int32_t kGround = 8;
    Ref<BoxWobblix> body = MakeBody(LayOutThreeInARow);
    auto groundUnder = [&](float x) { AddGroundUnder(x, kGround, false); };
    groundUnder(0.0f);
    // A frame is stepped after each new piece of ground before the question is asked, so physics
    // has taken the collider in.
    harness.StepFrame();
    EXPECT_FALSE(body->IsGrounded(1 << kGround, 2));
    EXPECT_TRUE(body->IsGrounded(1 << kGround, 1));
    groundUnder(4.0f);
    harness.StepFrame();
    EXPECT_TRUE(body->IsGrounded(1 << kGround, 2));
    // No ground lies on layer 0, so all three hits come from the points themselves. A mask meant
    // for ground has to leave the points' layer out.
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
    // The second argument limits the call to the central point; with false, as below, it reaches
    // every point.
    body->SetPointsKinematic(true, true);
    EXPECT_TRUE(body->get_centralPoint()->body2D->get_isKinematic());
    EXPECT_FALSE(body->get_points()->Get(1)->body2D->get_isKinematic());
    body->SetPointsKinematic(false, false);
    for (const Ref<WobblixPointRecord>& record : *body->get_points())
        EXPECT_FALSE(record->body2D->get_isKinematic());

    // Points are moved directly, without a frame in between: point 1 goes from (0.5, 0) to (0,
    // 0.5).
    body->Rotate(90.0f);
    EXPECT_NEAR(PositionOf(body->get_points()->Get(1)).x, 0.0f, 1e-4f);
    EXPECT_NEAR(PositionOf(body->get_points()->Get(1)).y, 0.5f, 1e-4f) << "a quarter turn counter-clockwise";
    EXPECT_NEAR(body->get_centralPoint()->transform->get_localEulerAngles().z, 90.0f, 1e-3f);
    // Turned back so that point 1 lies on the x axis again; the scaling check below expects it at
    // x = 1.
    body->Rotate(-90.0f);

    // Copied before scaling, which doubles the offset stored in the record.
    const Vector3 restOffset = body->get_points()->Get(1)->restOffset;
    // Scaling has to change radii, rest offsets, positions and the body's transform together, or
    // the springs would work against the new size. With false the attached badge is shrunk to 1 /
    // 2 = 0.5 locally, which cancels the parent's factor of 2.
    body->Scale(2.0f, false);
    EXPECT_FLOAT_EQ(body->get_points()->Get(1)->GetRadius(), 1.0f);
    EXPECT_NEAR(body->get_points()->Get(1)->restOffset.x, restOffset.x * 2.0f, 1e-5f);
    EXPECT_NEAR(PositionOf(body->get_points()->Get(1)).x, 1.0f, 1e-4f);
    EXPECT_NEAR(body->get_transform()->get_localScale().x, 2.0f, 1e-6f);
    EXPECT_NEAR(badge->get_transform()->get_localScale().x, 0.5f, 1e-6f) << "attached objects keep their size";
    // With true the badge's local scale is left as it is, so it follows the body's size.
    body->Scale(2.0f, true);
    EXPECT_NEAR(badge->get_transform()->get_localScale().x, 0.5f, 1e-6f);
}

// No frame is stepped after the component is added, so the body has no points yet. The first three
// calls must accept that quietly, since an escaping exception fails the test; the others need the
// points and raise.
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
    // The kinematic centre gives the baked flags one entry that differs from the rest.
    Ref<BoxWobblix> circle = MakeBody([](BoxWobblix& b) { b.centralKinematic = true; });
    std::vector<Vector3> built;
    // World positions are recorded before the conversion. This body stands at the origin, so they
    // can be compared directly with the second body's after its shift is taken off.
    for (const Ref<WobblixPointRecord>& record : *circle->get_points())
        built.push_back(PositionOf(record));
    circle->ConvertToCustom();
    EXPECT_EQ(circle->shape, WobblixShape::Custom);
    ASSERT_EQ(circle->customPositions->Count(), 9);
    ASSERT_EQ(circle->customKinematic->Count(), 9);
    EXPECT_TRUE(circle->customKinematic->Get(0));
    for (int32_t i = 1; i < 9; ++i)
        EXPECT_FALSE(circle->customKinematic->Get(i)) << i;

    // Feeds the baked lists to a second body, which proves that they describe the layout
    // completely. It stands 10 units away so the two bodies do not touch, and the comparison
    // subtracts that 10 from x.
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

// The preview outside play draws, for each generated layout, a wire sphere where the start then puts each
// real point (red for a kinematic central point), in the body's own space, and for the ring layouts a
// white line from each outer point to the central one.
TEST_F(WobblixOperationsTest, ThePreviewDrawsWhereTheStartBuildsEachPoint)
{
    // One layout with its settings and the number of lines its preview must draw.
    struct Case
    {
        const char* name;
        WobblixShape shape;
        bool centralKinematic;
        float bodyRotation;
        size_t lines;
    };
    // The circle has 8 outer points around the centre and so 8 lines, the rectangle 4 and the
    // triangle 3, while the grid is no ring and has none. The rectangle leaves the centre free, so
    // its central sphere is expected in green.
    const Case cases[] = {
        {"circle", WobblixShape::Circle, true, 90.0f, 8},
        {"rectangle", WobblixShape::Rectangle, false, 0.0f, 4},
        {"triangle", WobblixShape::Triangle, true, 0.0f, 3},
        {"grid", WobblixShape::Grid, true, 0.0f, 0},
    };
    // Keeps what one preview drew together with its matrix: the shapes are in the body's space and
    // are turned into world positions only after the real points exist.
    struct Preview
    {
        Matrix4x4f matrix;
        std::vector<FakeLines::Drawn> spheres;
        std::vector<FakeLines::Drawn> lines;
    };
    std::vector<Ref<BoxWobblix>> bodies;
    std::vector<Preview> previews;
    {
        // The fakes live only inside this block. Everything needed later is copied into previews
        // before they go, and the start below runs without them.
        HarnessFakes fakes;
        FakeLines& lines = fakes.Lines();
        for (size_t i = 0; i < std::size(cases); ++i)
        {
            const Case& c = cases[i];
            Ref<QuarnEngine::GameObject> owner = QuarnEngine::GameObject::New("Blob");
            // Ten units between bodies keeps their points from touching when all four start in the
            // same frame, and lets the matrix check tell them apart.
            owner->get_transform()->set_position(Vector3(10.0f * static_cast<float>(i), 3.0f, 0.0f));
            Ref<BoxWobblix> body = owner->AddComponent<BoxWobblix>();
            body->use2DPhysics = true;
            body->gravityScale = 0.0f;
            body->shape = c.shape;
            body->centralKinematic = c.centralKinematic;
            body->bodyRotation = c.bodyRotation;
            body->bodyOffset = Vector2(0.25f, -0.125f);
            bodies.push_back(body);
        }
        // The player is still in play mode here, so the preview must stay silent.
        bodies[0]->OnDrawGizmos();
        EXPECT_TRUE(lines.drawn.empty()) << "nothing is drawn while playing";
        harness.SetIsPlaying(false);
        for (const Ref<BoxWobblix>& body : bodies)
        {
            // Emptied for each body, so a preview holds only its own shapes.
            lines.drawn.clear();
            body->OnDrawGizmos();
            Preview preview{lines.gizmoMatrix, {}, {}};
            for (const FakeLines::Drawn& drawn : lines.drawn)
            {
                // Whatever is not a sphere is sorted with the lines, so an unexpected kind of call
                // is reported here first.
                EXPECT_TRUE(drawn.member == "Gizmos.DrawWireSphere" || drawn.member == "Gizmos.DrawLine") << drawn.member;
                (drawn.member == "Gizmos.DrawWireSphere" ? preview.spheres : preview.lines).push_back(drawn);
            }
            previews.push_back(preview);
        }
    }
    // Back in play mode, this one frame starts all the bodies, and the layouts just previewed
    // become real points.
    harness.SetIsPlaying(true);
    harness.StepFrame();

    const ColorRGBAf red(1.0f, 0.0f, 0.0f, 1.0f);
    const ColorRGBAf green(0.0f, 1.0f, 0.0f, 1.0f);
    const ColorRGBAf white(1.0f, 1.0f, 1.0f, 1.0f);
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        const Ref<BoxWobblix>& body = bodies[i];
        const Preview& preview = previews[i];
        ASSERT_TRUE(body->get_centralPoint());
        EXPECT_NEAR(preview.matrix.GetPosition().x, 10.0f * static_cast<float>(i), 1e-4f) << "the body's own space";

        // Every real point has its sphere, and no sphere is left over.
        const Vector3 central = PositionOf(body->get_centralPoint());
        size_t realPoints = 0;
        for (const Ref<WobblixPointRecord>& record : *body->get_points())
        {
            // Placeholder records take up a slot in the list but get no sphere, so they are left
            // out of the count.
            if (record->isPlaceholder)
                continue;
            ++realPoints;
            const Vector3 at = PositionOf(record);
            // Spheres are matched by world position, so the order of drawing does not matter. The
            // saved matrix brings the drawn centre into the world first.
            const auto found = std::find_if(preview.spheres.begin(), preview.spheres.end(), [&](const FakeLines::Drawn& drawn) {
                const Vector3f world = preview.matrix.MultiplyPoint3(drawn.a);
                return std::fabs(world.x - at.x) < 1e-4f && std::fabs(world.y - at.y) < 1e-4f;
            });
            ASSERT_NE(found, preview.spheres.end()) << "no sphere at (" << at.x << ", " << at.y << ")";
            EXPECT_NEAR(found->radius, record->GetRadius(), 1e-5f);
            // Red needs both conditions: the record is the central point and the case makes the
            // centre kinematic.
            EXPECT_EQ(found->color, record == body->get_centralPoint() && c.centralKinematic ? red : green);
        }
        EXPECT_EQ(preview.spheres.size(), realPoints);

        ASSERT_EQ(preview.lines.size(), c.lines);
        for (const FakeLines::Drawn& line : preview.lines)
        {
            EXPECT_EQ(line.color, white);
            const Vector3f to = preview.matrix.MultiplyPoint3(line.b);
            EXPECT_NEAR(to.x, central.x, 1e-4f) << "lines end on the central point";
            EXPECT_NEAR(to.y, central.y, 1e-4f);
        }
    }
}

TEST_F(WobblixOperationsTest, ThePreviewOfCustomPointsIsLinesToTheFirstAndAnInvalidSourceDrawsNothing)
{
    Ref<QuarnEngine::GameObject> owner = QuarnEngine::GameObject::New("Preview");
    Ref<BoxWobblix> body = owner->AddComponent<BoxWobblix>();
    body->shape = WobblixShape::Custom;
    body->customPositions = Wobblix::WobblixVector3List::New();
    // The first entry is the hub and is set away from the origin, so a line drawn to the body's
    // centre would not pass for one drawn to the hub.
    for (const Vector3& position : {Vector3(0.5f, 0.5f, 0.0f), Vector3(1.0f, 0.0f, 0.0f), Vector3(0.0f, 1.0f, 0.0f)})
        body->customPositions->Add(position);
    HarnessFakes fakes;
    harness.SetIsPlaying(false);
    body->OnDrawGizmos();
    const std::vector<FakeLines::Drawn>& drawn = fakes.Lines().drawn;
    // Three entries give two lines, since the hub needs none to itself.
    ASSERT_EQ(drawn.size(), 2u);
    for (size_t i = 0; i < drawn.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(drawn[i].member, "Gizmos.DrawLine");
        // Line i starts at entry i + 1: the first at (1, 0), the second at (0, 1).
        EXPECT_EQ(drawn[i].a, Vector3f(body->customPositions->Get(static_cast<int32_t>(i) + 1).x,
                                       body->customPositions->Get(static_cast<int32_t>(i) + 1).y, 0.0f));
        EXPECT_EQ(drawn[i].b, Vector3f(0.5f, 0.5f, 0.0f));
        EXPECT_EQ(drawn[i].color, ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f));
    }

    fakes.Lines().drawn.clear();
    // First case: the shape is still Custom, but its list is empty, so there is no hub to draw to.
    body->customPositions->Clear();
    body->OnDrawGizmos();
    body->valid = false;
    // Second case: the shape goes back to one that needs no custom entries, so only the cleared
    // valid flag can keep the preview empty. Nothing is cleared between the two calls, so the one
    // check below covers both.
    body->shape = WobblixShape::Circle;
    body->OnDrawGizmos();
    EXPECT_TRUE(fakes.Lines().drawn.empty()) << "no custom entries, or no image, draw nothing";
}
} // namespace
} // namespace wobblixtest
