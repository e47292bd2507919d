// The soft-body demo behaviours on the headless player with real 2D physics: the random jumper waiting for
// the ground, the blinking eyes and what they look at, the controller's button and its point markers, the
// row pinner and the follower.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "Platform/Shell/ShellSettings.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Time/TimeManager.h"
#include "Scripts/Engine/Collider2D.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Material.h"
#include "Scripts/Engine/Mesh.h"
#include "Scripts/Engine/Physics.h"
#include "Scripts/Engine/Rigidbody.h"
#include "Scripts/Engine/MeshFilter.h"
#include "Scripts/Engine/MeshRenderer.h"
#include "Scripts/Engine/Rect.h"
#include "Scripts/Engine/Rigidbody2D.h"
#include "Scripts/Engine/Shader.h"
#include "Scripts/Engine/Sprite.h"
#include "Scripts/Engine/SpriteRenderer.h"
#include "Scripts/Engine/Texture2D.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/Wobblix/Demo/WobblixDemoController.h"
#include "Scripts/Kits/Wobblix/Demo/WobblixEyes.h"
#include "Scripts/Kits/Wobblix/Demo/WobblixFollower.h"
#include "Scripts/Kits/Wobblix/Demo/WobblixRandomJumper.h"
#include "Scripts/Kits/Wobblix/Demo/WobblixRowPinner.h"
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
using Wobblix::WobblixPointRecord;
using Wobblix::WobblixShape;

constexpr int32_t kGroundLayer = 8;
constexpr const char* kUntagged = "Untagged";

class WobblixDemoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(harness.Start([](DataFolderWriter& data) {
            static_cast<TagManager*>(data.GetManager(2))->RegisterTag(TagManager::kFirstProjectTag, FsmStoredNames::kSoftBodyDemoTag);
            data.AddScene("Assets/Main.scene");
        })) << harness.GetError();
    }
    void TearDown() override { harness.Stop(); }

    // A weightless body on a new object, configured before its start; the next frame builds it.
    Ref<BoxWobblix> MakeBody(const char* name, const std::function<void(BoxWobblix&)>& configure = nullptr,
                             Vector3 position = Vector3(0.0f, 0.0f, 0.0f))
    {
        Ref<QuarnEngine::GameObject> owner = QuarnEngine::GameObject::New(name);
        owner->get_transform()->set_position(position);
        Ref<BoxWobblix> body = owner->AddComponent<BoxWobblix>();
        body->use2DPhysics = true;
        body->gravityScale = 0.0f;
        if (configure)
            configure(*body);
        return body;
    }
    // Ground the grounded test finds while no contact pushes the points.
    static void GroundUnder(float x) { AddGroundUnder(x, kGroundLayer, true); }
    static Vector3 PositionOf(const Ref<WobblixPointRecord>& record) { return record->transform->get_position(); }
    static Vector2 VelocityOf(const Ref<WobblixPointRecord>& record) { return record->body2D->get_velocity(); }
    static Ref<QuarnEngine::Sprite> MakeSprite()
    {
        Ref<QuarnEngine::Texture2D> texture = QuarnEngine::Texture2D::New(16, 16, QuarnEngine::TextureFormat::RGBA32, false);
        return QuarnEngine::Sprite::Create(texture, QuarnEngine::Rect(0.0f, 0.0f, 16.0f, 16.0f), Vector2(0.5f, 0.5f));
    }

    SceneHarness harness;
};

// A jump is due after the delay but waits, airborne, until two points stand on the ground layers; then one
// force along the normalised random direction, of a random size, reaches every point: with gravity off,
// one fixed step of 0.02 s later each point of mass 1 moves at force x 0.02.
TEST_F(WobblixDemoTest, TheJumperWaitsForTheGroundThenPushesEveryPointOnce)
{
    struct Case
    {
        const char* name;
        Vector2 minDirection;
        Vector2 maxDirection;
        float minForce;
        float maxForce;
    };
    const Case cases[] = {
        {"straight up", Vector2(0.0f, 1.0f), Vector2(0.0f, 1.0f), 10.0f, 10.0f},
        {"default cone", Vector2(-0.1f, 1.0f), Vector2(0.1f, 1.0f), 5.0f, 15.0f},
    };
    float x = 0.0f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Ref<BoxWobblix> body = MakeBody("Jumper", LayOutThreeInARow, Vector3(x, 0.0f, 0.0f));
        Ref<Wobblix::WobblixRandomJumper> jumper = body->get_gameObject()->AddComponent<Wobblix::WobblixRandomJumper>();
        jumper->minJumpDelay = 0.05f;
        jumper->maxJumpDelay = 0.05f;
        jumper->minJumpDirection = c.minDirection;
        jumper->maxJumpDirection = c.maxDirection;
        jumper->minJumpForce = c.minForce;
        jumper->maxJumpForce = c.maxForce;
        jumper->groundLayers = QuarnEngine::LayerMask::FromInt(1 << kGroundLayer);
        GroundUnder(x);
        harness.StepFrames(6);
        EXPECT_LT(jumper->GetCountdown(), 0.0f) << "due, but only one point stands on the ground";
        for (const Ref<WobblixPointRecord>& record : *body->get_points())
            EXPECT_LT(VelocityOf(record).get_magnitude(), 1e-5f);

        // The next jump is far off, so the one now due is the only one.
        jumper->minJumpDelay = 100.0f;
        jumper->maxJumpDelay = 100.0f;
        GroundUnder(x + 4.0f);
        harness.StepFrame(); // the slab joins the world and the jump is pushed
        EXPECT_GT(jumper->GetCountdown(), 99.0f);
        harness.StepFrame(); // the force acts for one step
        const Vector2 first = VelocityOf(body->get_points()->Get(0));
        const float size = first.get_magnitude() / 0.02f;
        EXPECT_GE(size, c.minForce - 1e-3f);
        EXPECT_LE(size, c.maxForce + 1e-3f);
        EXPECT_LE(std::fabs(first.x), 0.1f * first.y + 1e-6f) << "within the directions' cone";
        if (c.minDirection == c.maxDirection)
        {
            EXPECT_NEAR(first.y, c.minForce * 0.02f, 1e-4f);
        }
        for (const Ref<WobblixPointRecord>& record : *body->get_points())
        {
            EXPECT_NEAR(VelocityOf(record).x, first.x, 1e-4f);
            EXPECT_NEAR(VelocityOf(record).y, first.y, 1e-4f);
        }
        x += 20.0f;
    }
}

// Delays below zero make every frame's jump due at once; the jumper still jumps once a frame.
TEST_F(WobblixDemoTest, NegativeJumpDelaysJumpOnceAFrame)
{
    Ref<BoxWobblix> body = MakeBody("Jumper", LayOutThreeInARow);
    Ref<Wobblix::WobblixRandomJumper> jumper = body->get_gameObject()->AddComponent<Wobblix::WobblixRandomJumper>();
    jumper->minJumpDelay = -1.0f;
    jumper->maxJumpDelay = -1.0f;
    jumper->minJumpDirection = Vector2(0.0f, 1.0f);
    jumper->maxJumpDirection = Vector2(0.0f, 1.0f);
    jumper->groundLayers = QuarnEngine::LayerMask::FromInt(1 << kGroundLayer);
    GroundUnder(0.0f);
    GroundUnder(2.0f);
    harness.StepFrames(2); // the body starts and the jumps begin
    for (int frame = 0; frame < 3; ++frame)
    {
        SCOPED_TRACE(frame);
        const float before = VelocityOf(body->get_points()->Get(0)).y;
        harness.StepFrame();
        EXPECT_NEAR(VelocityOf(body->get_points()->Get(0)).y - before, 10.0f * 0.02f, 1e-4f) << "one jump a frame";
        EXPECT_FLOAT_EQ(jumper->GetCountdown(), -1.0f);
    }
}

class WobblixEyesTest : public WobblixDemoTest
{
protected:
    // Eyes at the origin with pupils at x = -0.5 and 0.5; open for 0.05 s, closed for 0.03 s.
    void MakeEyes()
    {
        Ref<QuarnEngine::GameObject> face = QuarnEngine::GameObject::New("Eyes");
        face->AddComponent<QuarnEngine::SpriteRenderer>();
        eyes = face->AddComponent<Wobblix::WobblixEyes>();
        openSprite = MakeSprite();
        closedSprite = MakeSprite();
        eyes->openSprite = openSprite;
        eyes->closedSprite = closedSprite;
        eyes->minOpenTime = eyes->maxOpenTime = 0.05f;
        eyes->minClosedTime = eyes->maxClosedTime = 0.03f;
        eyes->pupilTravel = 2.0f;
        for (int side = 0; side < 2; ++side)
        {
            Ref<QuarnEngine::GameObject> pupil = QuarnEngine::GameObject::New(side == 0 ? "PupilLeft" : "PupilRight");
            pupil->get_transform()->SetParent(face->get_transform());
            pupil->get_transform()->set_localPosition(Vector3(side == 0 ? -0.5f : 0.5f, 0.0f, 0.0f));
            (side == 0 ? eyes->pupilLeft : eyes->pupilRight) = pupil;
        }
    }
    static Ref<QuarnEngine::GameObject> MakeTagged(const char* name, Vector3 position)
    {
        Ref<QuarnEngine::GameObject> object = QuarnEngine::GameObject::New(name);
        object->get_transform()->set_position(position);
        object->set_tag(FsmStoredNames::kSoftBodyDemoTag);
        return object;
    }
    // Steps until the eyes next close: the frame the countdown runs out.
    void StepUntilClosed()
    {
        for (int frame = 0; frame < 20 && !eyes->IsClosed(); ++frame)
            harness.StepFrame();
        ASSERT_TRUE(eyes->IsClosed());
    }
    void StepUntilOpen()
    {
        for (int frame = 0; frame < 20 && eyes->IsClosed(); ++frame)
            harness.StepFrame();
        ASSERT_FALSE(eyes->IsClosed());
    }
    Vector3 LeftPupil() const { return eyes->pupilLeft->get_transform()->get_localPosition(); }
    Vector3 RightPupil() const { return eyes->pupilRight->get_transform()->get_localPosition(); }

    Ref<Wobblix::WobblixEyes> eyes;
    Ref<QuarnEngine::Sprite> openSprite;
    Ref<QuarnEngine::Sprite> closedSprite;
};

// Closing picks the tagged object, shows the closed sprite and hides the pupils; opening shows them
// again. Each frame the look direction takes a tenth of the direction to the target, and the pupils sit
// at their rest places moved along it by the travel.
TEST_F(WobblixEyesTest, EyesBlinkAndThePupilsGlideTowardsTheTaggedObject)
{
    MakeEyes();
    Ref<QuarnEngine::GameObject> target = MakeTagged("Target", Vector3(10.0f, 0.0f, 0.0f));
    harness.StepFrame();
    EXPECT_FALSE(eyes->IsClosed());
    EXPECT_FALSE(eyes->GetLookTarget());
    EXPECT_EQ(LeftPupil(), Vector3(-0.5f, 0.0f, 0.0f)) << "no target: the pupils rest";

    StepUntilClosed();
    const Ref<QuarnEngine::SpriteRenderer> renderer = eyes->GetComponent<QuarnEngine::SpriteRenderer>();
    EXPECT_EQ(renderer->get_sprite().Get(), closedSprite.Get());
    EXPECT_FALSE(eyes->pupilLeft->get_activeSelf());
    EXPECT_FALSE(eyes->pupilRight->get_activeSelf());
    ASSERT_TRUE(eyes->GetLookTarget());
    EXPECT_EQ(eyes->GetLookTarget().Get(), target->get_transform().Get());
    EXPECT_NEAR(eyes->GetLookDirection().x, 0.1f, 1e-6f) << "the target's direction counts from the closing frame";
    EXPECT_NEAR(LeftPupil().x, -0.5f + 0.2f, 1e-6f);
    EXPECT_NEAR(RightPupil().x, 0.5f + 0.2f, 1e-6f);

    StepUntilOpen();
    EXPECT_EQ(renderer->get_sprite().Get(), openSprite.Get());
    EXPECT_TRUE(eyes->pupilLeft->get_activeSelf());
    EXPECT_TRUE(eyes->pupilRight->get_activeSelf());

    // Above and to the left: x and y both follow, z is never smoothed.
    target->get_transform()->set_position(Vector3(0.0f, 3.0f, 4.0f));
    const Vector3 before = eyes->GetLookDirection();
    harness.StepFrame();
    EXPECT_NEAR(eyes->GetLookDirection().x, before.x * 0.9f, 1e-6f);
    EXPECT_NEAR(eyes->GetLookDirection().y, before.y * 0.9f + 0.6f * 0.1f, 1e-6f);
    EXPECT_EQ(eyes->GetLookDirection().z, 0.0f);
    EXPECT_NEAR(LeftPupil().y, eyes->GetLookDirection().y * 2.0f, 1e-6f);
}

// A pick of the eyes' own object, or no tagged object at all, keeps the old target; once the target is
// gone the look decays by 0.9 a frame and the pupils drift back to rest.
TEST_F(WobblixEyesTest, EyesKeepTheirTargetWhenThePickIsThemselvesOrNothingIsTagged)
{
    MakeEyes();
    Ref<QuarnEngine::GameObject> target = MakeTagged("Target", Vector3(10.0f, 0.0f, 0.0f));
    harness.StepFrame();
    StepUntilClosed();
    ASSERT_TRUE(eyes->GetLookTarget());
    StepUntilOpen();

    // Only the eyes carry the tag: the pick is themselves.
    target->set_tag(kUntagged);
    eyes->get_gameObject()->set_tag(FsmStoredNames::kSoftBodyDemoTag);
    StepUntilClosed();
    EXPECT_EQ(eyes->GetLookTarget().Get(), target->get_transform().Get());
    StepUntilOpen();

    // Nothing carries the tag.
    eyes->get_gameObject()->set_tag(kUntagged);
    StepUntilClosed();
    EXPECT_EQ(eyes->GetLookTarget().Get(), target->get_transform().Get());
    StepUntilOpen();
    EXPECT_TRUE(harness.Log().CheckErrors());

    QuarnEngine::Object::DestroyImmediate(target);
    const Vector3 look = eyes->GetLookDirection();
    ASSERT_GT(look.x, 0.1f);
    harness.StepFrames(3);
    EXPECT_NEAR(eyes->GetLookDirection().x, look.x * 0.9f * 0.9f * 0.9f, 1e-5f);
    EXPECT_NEAR(LeftPupil().x, -0.5f + eyes->GetLookDirection().x * 2.0f, 1e-5f);
}

class WobblixDemoControllerTest : public WobblixDemoTest
{
protected:
    static Ref<QuarnEngine::Renderer> RendererOf(const Ref<WobblixPointRecord>& record)
    {
        return record->GetGameObject()->GetComponent<QuarnEngine::Renderer>();
    }
    // A tap at a point given in GUI pixels from the top left, pressed for one frame; the GUI pass sees
    // it as a mouse press and release.
    void TapGUI(float x, float y)
    {
        const ScreenSettings& screen = GetScreenSettings();
        const float screenX = x;
        const float screenY = static_cast<float>(screen.height) * screen.scale - y;
        harness.TouchDown(1, screenX, screenY);
        harness.StepFrame();
        harness.TouchUp(1, screenX, screenY);
        harness.StepFrames(2);
    }
};

TEST_F(WobblixDemoControllerTest, TheStartSetsTheWorldsGravityThatMakes3DBodiesFallFaster)
{
    EXPECT_EQ(QuarnEngine::Physics::get_gravity(), Vector3(0.0f, -9.81f, 0.0f)) << "the world's default";
    Ref<QuarnEngine::Rigidbody> body = QuarnEngine::GameObject::New("Falling")->AddComponent<QuarnEngine::Rigidbody>();
    ASSERT_TRUE(body);
    Ref<QuarnEngine::GameObject> owner = QuarnEngine::GameObject::New("Controller");
    owner->AddComponent<Wobblix::WobblixDemoController>();
    harness.StepFrames(3);
    EXPECT_EQ(QuarnEngine::Physics::get_gravity(), Vector3(0.0f, -50.0f, 0.0f));
    // From then on every fixed step adds 50 times the step to the body's speed.
    const double before = GetTimeManager()->GetFixedStepTime();
    const float speedBefore = -body->get_velocity().y;
    harness.StepFrames(5);
    const double elapsed = GetTimeManager()->GetFixedStepTime() - before;
    ASSERT_GT(elapsed, 0.0);
    EXPECT_NEAR((-body->get_velocity().y - speedBefore) / elapsed, 50.0, 0.5);
}

// A tap on the button (20, 20, 200 by 20 GUI pixels, drawn by the GUI pass; this screen has two pixels
// to a point) switches the points between hidden and shown. The first tap that shows them puts a white
// disc of the point's radius, with the marker material above everything, on every outer point of the
// tagged bodies; the central points and the grid's gaps get none. Later taps only switch those
// renderers, however often. (The label it draws is checked in the running player's pixels.)
TEST_F(WobblixDemoControllerTest, ATapOnTheButtonTogglesThePointsAndBuildsTheMarkersOnce)
{
    Ref<BoxWobblix> circle = MakeBody("Circle");
    circle->get_gameObject()->set_tag(FsmStoredNames::kSoftBodyDemoTag);
    Ref<BoxWobblix> grid = MakeBody("Grid", [](BoxWobblix& b) { b.shape = WobblixShape::Grid; }, Vector3(10.0f, 0.0f, 0.0f));
    grid->get_gameObject()->set_tag(FsmStoredNames::kSoftBodyDemoTag);
    Ref<BoxWobblix> untagged = MakeBody("Untagged", nullptr, Vector3(-10.0f, 0.0f, 0.0f));
    harness.StepFrame();

    Ref<QuarnEngine::GameObject> owner = QuarnEngine::GameObject::New("Controller");
    Ref<Wobblix::WobblixDemoController> controller = owner->AddComponent<Wobblix::WobblixDemoController>();
    Ref<QuarnEngine::Material> material = QuarnEngine::Material::New(QuarnEngine::Shader::Find(FsmStoredNames::kSoftBodyShaderName));
    controller->markerMaterial = material;
    harness.StepFrames(3);
    EXPECT_FALSE(controller->pointsShown);
    EXPECT_FALSE(controller->AreMarkersBuilt());
    EXPECT_FALSE(RendererOf(circle->get_points()->Get(1))) << "nothing is built before the first press";
    TapGUI(230.0f, 30.0f);
    EXPECT_FALSE(controller->pointsShown) << "a tap beside the button (20, 20, 200, 20) does nothing";

    const auto expectShown = [&](bool shown) {
        for (const Ref<BoxWobblix>& body : {circle, grid})
        {
            SCOPED_TRACE(body->get_gameObject()->get_name());
            for (int32_t i = 0; i < body->get_points()->Count(); ++i)
            {
                const Ref<WobblixPointRecord> record = body->get_points()->Get(i);
                if (record->isPlaceholder)
                    continue;
                const Ref<QuarnEngine::Renderer> renderer = RendererOf(record);
                if (record == body->get_centralPoint())
                {
                    EXPECT_FALSE(renderer) << "the central point has no marker";
                    continue;
                }
                ASSERT_TRUE(renderer) << i;
                EXPECT_EQ(renderer->get_enabled(), shown) << i;
                EXPECT_EQ(record->GetGameObject()->GetComponents<QuarnEngine::MeshFilter>()->Length(), 1) << i;
            }
        }
        EXPECT_FALSE(RendererOf(untagged->get_points()->Get(1))) << "untagged bodies are left alone";
    };

    for (int press = 0; press < 4; ++press)
    {
        SCOPED_TRACE(press);
        const bool shownAfter = press % 2 == 0;
        TapGUI(120.0f, 30.0f);
        EXPECT_EQ(controller->pointsShown, shownAfter);
        EXPECT_TRUE(controller->AreMarkersBuilt());
        expectShown(shownAfter);
    }

    const Ref<WobblixPointRecord> outer = circle->get_points()->Get(3);
    const Ref<QuarnEngine::MeshRenderer> renderer = outer->GetGameObject()->GetComponent<QuarnEngine::MeshRenderer>();
    EXPECT_EQ(renderer->get_sharedMaterial().Get(), material.Get());
    EXPECT_EQ(renderer->get_sortingOrder(), 500);
    const Ref<QuarnEngine::Mesh> disc = outer->GetGameObject()->GetComponent<QuarnEngine::MeshFilter>()->get_sharedMesh();
    ASSERT_TRUE(disc);
    EXPECT_EQ(disc->get_name(), FsmStoredNames::kSoftBodyDemoMarkerMeshName);
    EXPECT_NEAR(disc->get_vertices()->operator[](1).x, outer->GetRadius(), 1e-6f);
}

// Vertex 0 in the middle, 32 rim vertices from +x counter-clockwise at the radius, a fan of 32 triangles
// that closes from the last rim vertex back to the first.
TEST_F(WobblixDemoControllerTest, TheMarkerDiscIsAFanOfThirtyTwoTriangles)
{
    const Ref<QuarnEngine::Mesh> disc = Wobblix::WobblixDemoController::MakeDiscMesh(0.5f);
    const Ref<QuarnEngine::Mesh::Vector3Array> vertices = disc->get_vertices();
    const Ref<QuarnEngine::Mesh::Vector2Array> uvs = disc->get_uv();
    const Ref<QuarnEngine::Mesh::ColorArray> colours = disc->get_colors();
    const Ref<QuarnEngine::Mesh::IndexArray> triangles = disc->get_triangles();
    ASSERT_EQ(vertices->Length(), 33);
    ASSERT_EQ(uvs->Length(), 33);
    ASSERT_EQ(colours->Length(), 33);
    ASSERT_EQ(triangles->Length(), 96);
    EXPECT_EQ((*vertices)[0], Vector3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ((*uvs)[0], Vector2(0.0f, 0.0f));
    for (int32_t k = 0; k < 32; ++k)
    {
        SCOPED_TRACE(k);
        const float angle = static_cast<float>(k) * 6.28318530717958647692f / 32.0f;
        EXPECT_NEAR((*vertices)[k + 1].x, 0.5f * std::cos(angle), 1e-6f);
        EXPECT_NEAR((*vertices)[k + 1].y, 0.5f * std::sin(angle), 1e-6f);
        EXPECT_EQ((*uvs)[k + 1], Vector2(1.0f, 1.0f));
    }
    for (int32_t i = 0; i < 33; ++i)
        EXPECT_EQ((*colours)[i], QuarnEngine::Color(1.0f, 1.0f, 1.0f, 1.0f)) << i;
    for (int32_t t = 0; t < 31; ++t)
    {
        EXPECT_EQ((*triangles)[3 * t], 0) << t;
        EXPECT_EQ((*triangles)[3 * t + 1], t + 2) << t;
        EXPECT_EQ((*triangles)[3 * t + 2], t + 1) << t;
    }
    EXPECT_EQ((*triangles)[93], 0);
    EXPECT_EQ((*triangles)[94], 1);
    EXPECT_EQ((*triangles)[95], 32);
    const QuarnEngine::Bounds bounds = disc->get_bounds();
    EXPECT_NEAR(bounds.get_size().x, 1.0f, 1e-5f) << "the bounds are recalculated";
}

// On its first frame the pinner makes the records of row floor(rows x fraction) kinematic, gaps passed
// over, and disarms; the body's other points stay dynamic and nothing is pinned again later.
TEST_F(WobblixDemoTest, TheRowPinnerPinsOneRowOfAGridOnce)
{
    struct Case
    {
        float fraction;
        int32_t first;
        int32_t last;
    };
    const Case cases[] = {{0.5f, 8, 11}, {0.0f, 0, 3}, {0.8f, 12, 15}};
    float x = 0.0f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.fraction);
        Ref<BoxWobblix> body = MakeBody("Grid", [](BoxWobblix& b) { b.shape = WobblixShape::Grid; }, Vector3(x, 0.0f, 0.0f));
        Ref<Wobblix::WobblixRowPinner> pinner = body->get_gameObject()->AddComponent<Wobblix::WobblixRowPinner>();
        pinner->rowFraction = c.fraction;
        harness.StepFrame();
        EXPECT_FALSE(pinner->armed);
        ASSERT_EQ(body->get_points()->Count(), 16);
        for (int32_t i = 0; i < 16; ++i)
        {
            const Ref<WobblixPointRecord> record = body->get_points()->Get(i);
            if (record->isPlaceholder)
                continue;
            EXPECT_EQ(record->body2D->get_isKinematic(), i >= c.first && i <= c.last) << i;
        }
        body->SetPointsKinematic(false, false);
        harness.StepFrame();
        for (const Ref<WobblixPointRecord>& record : *body->get_points())
        {
            if (!record->isPlaceholder)
            {
                EXPECT_FALSE(record->body2D->get_isKinematic()) << "the pinner acts once";
            }
        }
        x += 10.0f;
    }
}

// A body that is not a grid gets the pinner's warning, as does a fraction that names no row; either way
// nothing is pinned and the pinner disarms.
TEST_F(WobblixDemoTest, TheRowPinnerWarnsAndDisarmsWhenThereIsNoRowToPin)
{
    struct Case
    {
        const char* name;
        WobblixShape shape;
        float fraction;
        const char* warning;
    };
    const Case cases[] = {
        {"circle", WobblixShape::Circle, 0.5f, FsmStoredNames::kSoftBodyDemoPinnerWarning},
        {"fraction of one", WobblixShape::Grid, 1.0f, "names no row of the grid"},
        {"negative fraction", WobblixShape::Grid, -0.25f, "names no row of the grid"},
        {"fraction not a number", WobblixShape::Grid, std::nanf(""), "names no row of the grid"},
    };
    float x = 0.0f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        harness.Log().Clear();
        Ref<BoxWobblix> body = MakeBody("Body", [&](BoxWobblix& b) { b.shape = c.shape; }, Vector3(x, 0.0f, 0.0f));
        Ref<Wobblix::WobblixRowPinner> pinner = body->get_gameObject()->AddComponent<Wobblix::WobblixRowPinner>();
        pinner->rowFraction = c.fraction;
        harness.StepFrames(3);
        EXPECT_FALSE(pinner->armed);
        EXPECT_EQ(harness.Log().CountContaining(c.warning), 1u);
        for (const Ref<WobblixPointRecord>& record : *body->get_points())
        {
            if (!record->isPlaceholder)
            {
                EXPECT_FALSE(record->body2D->get_isKinematic());
            }
        }
        x += 10.0f;
    }
}

// The follower sits on the body's first point in x and y, keeping its own z, every frame; before the body
// has points it stays where it is.
TEST_F(WobblixDemoTest, TheFollowerTracksTheFirstPointAndKeepsItsDepth)
{
    Ref<QuarnEngine::GameObject> tracker = QuarnEngine::GameObject::New("Follower");
    tracker->get_transform()->set_position(Vector3(-1.0f, -2.0f, 5.0f));
    Ref<Wobblix::WobblixFollower> follower = tracker->AddComponent<Wobblix::WobblixFollower>();
    Ref<BoxWobblix> body = MakeBody("Followed", nullptr, Vector3(3.0f, 4.0f, 0.0f));
    follower->body = body;
    body->set_enabled(false);
    harness.StepFrame();
    EXPECT_EQ(tracker->get_transform()->get_position(), Vector3(-1.0f, -2.0f, 5.0f)) << "no points yet";

    body->set_enabled(true);
    harness.StepFrame();
    EXPECT_EQ(tracker->get_transform()->get_position(), Vector3(3.0f, 4.0f, 5.0f));
    body->SetPosition(Vector3(7.0f, -1.0f, 0.0f), true);
    harness.StepFrame();
    const Vector3 first = PositionOf(body->get_points()->Get(0));
    EXPECT_NEAR(first.x, 7.0f, 1e-4f);
    EXPECT_EQ(tracker->get_transform()->get_position(), Vector3(first.x, first.y, 5.0f));

    Ref<BoxWobblix> grid = MakeBody("FollowedGrid", [](BoxWobblix& b) { b.shape = WobblixShape::Grid; }, Vector3(20.0f, 0.0f, 0.0f));
    follower->body = grid;
    harness.StepFrames(2);
    const Vector3 corner = PositionOf(grid->get_points()->Get(0));
    EXPECT_LT(corner.x, 20.0f) << "a grid's first record is its bottom-left point";
    EXPECT_EQ(tracker->get_transform()->get_position(), Vector3(corner.x, corner.y, 5.0f));
}
} // namespace
} // namespace wobblixtest
