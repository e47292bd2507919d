// What breaks a destructible apart and what follows it: quad fracturing, the collision handler, the
// add-on components (mass, removal, requirements, kept velocity) and fixtures, on the headless player
// with real 2D physics.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Scripts/Engine/Collider2D.h"
#include "Scripts/Engine/Collision2D.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Physics2D.h"
#include "Scripts/Engine/Rigidbody2D.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/Skarvik/K2KAddOns.h"
#include "Scripts/Kits/Skarvik/K2KCollisionHandler.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Kits/Skarvik/K2KFixture.h"
#include "Scripts/Kits/Skarvik/K2KPolygonCollider.h"
#include "Scripts/Kits/Skarvik/K2KQuadFracturer.h"
#include "SkarvikTestSupport.h"

namespace skarviktest
{
namespace
{
using QuarnEngine::Vector2;
using QuarnEngine::Vector3;
using scripting::Ref;
using Skarvik::K2KDestructible;
using Skarvik::K2KPoint;
using Skarvik::K2KPolygonCollider;
using Skarvik::K2KQuad;
using Skarvik::K2KQuadFracturer;

using SkarvikPartsTest = SkarvikSceneTest;

// Pixel counts of every listed destructible, sorted so that a test need not know the order in
// which parts enter the list.
std::vector<int32_t> SortedCounts()
{
    std::vector<int32_t> counts;
    for (const auto& destructible : *K2KDestructible::AllDestructibles())
        counts.push_back(destructible->get_AlphaCount());
    std::sort(counts.begin(), counts.end());
    return counts;
}

// Joins the corners in the order bottom left, bottom right, top left, top right, so one string
// comparison covers a whole quad.
std::string Corners(const K2KQuad& q)
{
    return q.BottomLeft.ToString() + q.BottomRight.ToString() + q.TopLeft.ToString() + q.TopRight.ToString();
}

TEST_F(SkarvikPartsTest, OneCutOfASquareHalvesItAcrossWithTheMiddleRowInBothParts)
{
    Ref<K2KDestructible> destructible = MakeDestructible("Tile", MakeSolidTexture(8, 8));
    K2KQuadFracturer::FractureDestructible(destructible, 1, 0, 0.0f);
    ASSERT_EQ(K2KQuadFracturer::QuadCount(), 2);
    // Corners are pixel indices, so 8 pixels run from 0 to 7, and the cut falls at 7 / 2 = 3 in
    // whole numbers. The two parts hold 5 × 7 = 35 and 4 × 7 = 28 pixels.
    EXPECT_EQ(Corners(K2KQuadFracturer::QuadAt(0)), "(0, 3)(7, 3)(0, 7)(7, 7)");
    EXPECT_EQ(Corners(K2KQuadFracturer::QuadAt(1)), "(0, 0)(7, 0)(0, 3)(7, 3)");
    // Rows 3 to 7 and rows 0 to 3 of columns 0 to 6: row 3 belongs to both, column 7 to neither.
    EXPECT_EQ(SortedCounts(), (std::vector<int32_t>{28, 35}));
}

TEST_F(SkarvikPartsTest, TheLargestQuadIsHalvedFirst)
{
    Ref<K2KDestructible> destructible = MakeDestructible("Slab", MakeSolidTexture(16, 8));
    K2KQuadFracturer::FractureDestructible(destructible, 2, 0, 0.0f);
    ASSERT_EQ(K2KQuadFracturer::QuadCount(), 3);
    // The first cut at 15 / 2 = 7 leaves a left quad 7 wide and a right one 8 wide. The right one
    // is larger, so the second cut halves it at 7 + 8 / 2 = 11 and leaves the left one whole.
    EXPECT_EQ(Corners(K2KQuadFracturer::QuadAt(0)), "(0, 0)(7, 0)(0, 7)(7, 7)");
    EXPECT_EQ(Corners(K2KQuadFracturer::QuadAt(1)), "(7, 0)(11, 0)(7, 7)(11, 7)");
    EXPECT_EQ(Corners(K2KQuadFracturer::QuadAt(2)), "(11, 0)(15, 0)(11, 7)(15, 7)");
    EXPECT_EQ(K2KDestructible::AllDestructibles()->Count(), 3);
}

TEST_F(SkarvikPartsTest, AFractureMakesTheAskedNumberOfPiecesWithCornersKeptOnTheImage)
{
    Ref<K2KDestructible> destructible = MakeDestructible("Glass", MakeSolidTexture(40, 30));
    K2KQuadFracturer::FractureDestructible(destructible, 6, 1, 0.5f);
    EXPECT_EQ(K2KDestructible::AllDestructibles()->Count(), 7);
    int32_t imageCorners = 0;
    for (int32_t i = 0; i < K2KQuadFracturer::QuadCount(); ++i)
    {
        const K2KQuad& quad = K2KQuadFracturer::QuadAt(i);
        for (const K2KPoint& p : {quad.BottomLeft, quad.BottomRight, quad.TopLeft, quad.TopRight})
        {
            EXPECT_TRUE(p.X >= 0 && p.X <= 39 && p.Y >= 0 && p.Y <= 29) << p.ToString();
            // Counts quad corners that sit on a corner of the 40 × 30 image. Each image corner
            // belongs to a single quad, so a total other than 4 means that one was moved inwards
            // or shared.
            imageCorners += ((p.X == 0 || p.X == 39) && (p.Y == 0 || p.Y == 29)) ? 1 : 0;
        }
    }
    EXPECT_EQ(imageCorners, 4) << "the image's own corners never move";
    // Nothing to cut: no count, no image.
    K2KQuadFracturer::FractureDestructible(destructible, 0, 0, 0.0f);
    K2KQuadFracturer::FractureDestructible(MakeDestructible("Empty", nullptr), 3, 0, 0.0f);
    // The 8 are the 7 pieces from before and the object without an image, which exists but was not
    // cut.
    EXPECT_EQ(K2KDestructible::AllDestructibles()->Count(), 8);
    // More cuts than a tiny image has pixels for: quads without pixels make no parts.
    Ref<K2KDestructible> crumb = MakeDestructible("Crumb", MakeSolidTexture(2, 2));
    K2KQuadFracturer::FractureDestructible(crumb, 5, 0, 0.0f);
    EXPECT_GE(K2KDestructible::AllDestructibles()->Count(), 9);
}

// Fracturing hangs on set_Damage: reaching RequiredDamage cuts the object at once, inside the
// setter, with no frame stepped. The settings are advanced before the cutting, so the parts take
// over the advanced values along with the component.
TEST_F(SkarvikPartsTest, DamageAtTheThresholdFracturesOnceWithAdvancedSettings)
{
    Ref<K2KDestructible> destructible = MakeDestructible("Vase", MakeSolidTexture(32, 32));
    Ref<K2KQuadFracturer> fracturer = destructible->get_gameObject()->AddComponent<K2KQuadFracturer>();
    ASSERT_TRUE(fracturer);
    destructible->set_Damage(90.0f);
    destructible->set_Damage(99.9f);
    EXPECT_EQ(K2KDestructible::AllDestructibles()->Count(), 1);
    destructible->set_Damage(100.0f);
    // Five cuts times 0.75, rounded up: four cuts, five parts, each with the advanced settings.
    ASSERT_EQ(K2KDestructible::AllDestructibles()->Count(), 5);
    for (const auto& part : *K2KDestructible::AllDestructibles())
    {
        const Ref<K2KQuadFracturer> partFracturer = part->GetComponent<K2KQuadFracturer>();
        ASSERT_TRUE(partFracturer);
        EXPECT_EQ(partFracturer->RemainingFractures, 0);
        EXPECT_FLOAT_EQ(partFracturer->RequiredDamage, 200.0f);
        EXPECT_EQ(partFracturer->FractureCount, 4);
    }
    // 500 is well over the new threshold of 200, so RemainingFractures at 0 is what holds the
    // fracture back.
    destructible->set_Damage(500.0f);
    EXPECT_EQ(K2KDestructible::AllDestructibles()->Count(), 5) << "no fractures remain";
    // The command fractures regardless of damage and limit.
    fracturer->FractureCount = 1;
    fracturer->FractureCountMultiplier = 0.75f;
    fracturer->Fracture();
    EXPECT_EQ(fracturer->FractureCount, 1) << "ceil(0.75) stays 1";
    EXPECT_EQ(K2KDestructible::AllDestructibles()->Count(), 6);
    // The multiplier is applied and rounded up on each fracture, so a count of 1 or more never
    // falls to 0 under a multiplier above 0: 3 × 0.75 = 2.25 gives 3 again.
    fracturer->FractureCount = 3;
    fracturer->Fracture();
    EXPECT_EQ(fracturer->FractureCount, 3) << "ceil(2.25)";
}

// A collision report as the engine hands it, with contact points at the given x and the relative
// velocity.
Ref<QuarnEngine::Collision2D> Report(const Ref<QuarnEngine::Collider2D>& other, Vector2 velocity, std::vector<float> contactXs)
{
    Ref<QuarnEngine::Collision2D> collision = scripting::MakeRef<QuarnEngine::Collision2D>();
    collision->collider = other;
    collision->velocityDifference = velocity;
    // An empty list of x values gives an array of length 0, which is not the same as no array; the
    // last case of the impact test needs the difference.
    collision->contactPoints = QuarnEngine::ContactPoint2DArray::New(static_cast<int32_t>(contactXs.size()));
    for (size_t i = 0; i < contactXs.size(); ++i)
        (*collision->contactPoints)[static_cast<int32_t>(i)].point = Vector2(contactXs[i], 0.0f);
    return collision;
}

// Calls the handler directly with made-up reports, so speeds and contacts are exact and no physics
// step interferes. Damage per contact is the speed times DamageScale.
TEST_F(SkarvikPartsTest, ImpactsAboveTheThresholdDamageOncePerContactPoint)
{
    Ref<K2KDestructible> destructible = MakeDestructible("Crate", MakeSolidTexture(4, 4));
    Ref<Skarvik::K2KCollisionHandler> handler = destructible->get_gameObject()->AddComponent<Skarvik::K2KCollisionHandler>();
    handler->DamageOnImpact = true;
    handler->DamageScale = 0.5f;
    std::vector<float> impacts;
    Skarvik::EnsureEvent(handler->OnImpact).Subscribe(QuarnEngine::EventCallback<Vector2>::FromFunction([&](Vector2 p) { impacts.push_back(p.x); }));
    Ref<QuarnEngine::GameObject> rock = QuarnEngine::GameObject::New("Rock");
    Ref<QuarnEngine::CircleCollider2D> rockCollider = rock->AddComponent<QuarnEngine::CircleCollider2D>();

    handler->OnCollisionEnter2D(Report(rockCollider, Vector2(0.99f, 0.0f), {1.0f}));
    EXPECT_EQ(destructible->get_Damage(), 0.0f);
    EXPECT_TRUE(impacts.empty());
    // Speed 2 × 0.5 makes 1 damage for the one contact. The next report has two contacts and adds
    // 2, which brings the total to 3.
    handler->OnCollisionEnter2D(Report(rockCollider, Vector2(0.0f, 2.0f), {1.0f}));
    EXPECT_FLOAT_EQ(destructible->get_Damage(), 1.0f);
    handler->OnCollisionEnter2D(Report(rockCollider, Vector2(0.0f, 2.0f), {1.0f, 2.0f}));
    EXPECT_FLOAT_EQ(destructible->get_Damage(), 3.0f);
    EXPECT_EQ(impacts, (std::vector<float>{1.0f, 2.0f, 1.0f})) << "the last contact first";

    // A layer outside the mask does nothing.
    rock->set_layer(5);
    // All bits but bit 5 are set, so the rock on layer 5 is filtered out although its speed of 9
    // would count.
    handler->DamageLayers = QuarnEngine::LayerMask::FromInt(~(1 << 5));
    handler->OnCollisionEnter2D(Report(rockCollider, Vector2(0.0f, 9.0f), {1.0f}));
    EXPECT_FLOAT_EQ(destructible->get_Damage(), 3.0f);
    // Without damage on impact the event still fires.
    handler->DamageLayers = QuarnEngine::LayerMask::FromInt(-1);
    handler->DamageOnImpact = false;
    handler->OnCollisionEnter2D(Report(rockCollider, Vector2(0.0f, 9.0f), {4.0f}));
    EXPECT_FLOAT_EQ(destructible->get_Damage(), 3.0f);
    EXPECT_EQ(impacts.back(), 4.0f);
    // A report without its contact list is a missing object: the handler raises there.
    Ref<QuarnEngine::Collision2D> bare = Report(rockCollider, Vector2(0.0f, 9.0f), {});
    bare->contactPoints = nullptr;
    EXPECT_THROW(handler->OnCollisionEnter2D(bare), System::NullReferenceException);
}

// The hits come at 0, 0.3 and 0.6 s against a delay of 0.5 s. The first and third count, 2 damage
// each. The ignored one does not restart the window: if it did, the third would be only 0.3 s
// after it and be ignored too.
TEST_F(SkarvikPartsTest, TheImpactDelayIgnoresCollisionsInsideItsWindowButStillLogsThem)
{
    Ref<K2KDestructible> destructible = MakeDestructible("Drum", MakeSolidTexture(4, 4));
    Ref<Skarvik::K2KCollisionHandler> handler = destructible->get_gameObject()->AddComponent<Skarvik::K2KCollisionHandler>();
    handler->DamageOnImpact = true;
    handler->ImpactDelay = 0.5f;
    handler->DebugCollisions = true;
    Ref<QuarnEngine::GameObject> rock = QuarnEngine::GameObject::New("Rock");
    Ref<QuarnEngine::CircleCollider2D> rockCollider = rock->AddComponent<QuarnEngine::CircleCollider2D>();
    // Past the fixed steps that follow a scene load, every frame lasts 0.3 s.
    harness.SetFrameTime(0.3);
    harness.StepFrames(2);
    handler->OnCollisionEnter2D(Report(rockCollider, Vector2(0.0f, 2.0f), {1.0f}));
    EXPECT_FLOAT_EQ(destructible->get_Damage(), 2.0f);
    harness.StepFrame();
    handler->OnCollisionEnter2D(Report(rockCollider, Vector2(0.0f, 2.0f), {1.0f}));
    EXPECT_FLOAT_EQ(destructible->get_Damage(), 2.0f) << "0.3 s after the last impact";
    harness.StepFrame();
    handler->OnCollisionEnter2D(Report(rockCollider, Vector2(0.0f, 2.0f), {1.0f}));
    EXPECT_FLOAT_EQ(destructible->get_Damage(), 4.0f);
    EXPECT_EQ(harness.Log().CountContaining("Drum collided with Rock"), 3u);
}

TEST_F(SkarvikPartsTest, AFallingBodyDamagesTheDestructibleItLandsOn)
{
    // 32 × 8 pixels at a scale of 0.25 make a floor 8 units wide and 2 high around y = -2, so its
    // top is at -1. The ball's lower edge starts at 1.75, which leaves 2.75 units to gather speed.
    Ref<K2KDestructible> floor = MakeDestructible("Floor", MakeSolidTexture(32, 8), Vector3(0.0f, -2.0f, 0.0f));
    floor->get_transform()->set_localScale(Vector3(0.25f, 0.25f, 1.0f));
    // Collision messages reach the object of the body the child's colliders belong to.
    floor->get_gameObject()->AddComponent<QuarnEngine::Rigidbody2D>()->set_isKinematic(true);
    floor->get_gameObject()->AddComponent<K2KPolygonCollider>();
    Ref<Skarvik::K2KCollisionHandler> handler = floor->get_gameObject()->AddComponent<Skarvik::K2KCollisionHandler>();
    handler->DamageOnImpact = true;
    Ref<QuarnEngine::GameObject> ball = QuarnEngine::GameObject::New("Ball");
    ball->get_transform()->set_position(Vector3(0.0f, 2.0f, 0.0f));
    ball->AddComponent<QuarnEngine::Rigidbody2D>();
    ball->AddComponent<QuarnEngine::CircleCollider2D>()->set_radius(0.25f);
    // Stops at the first damage, and after 100 frames in any case, so a ball that misses fails the
    // check below instead of looping for ever.
    for (int32_t frame = 0; frame < 100 && floor->get_Damage() == 0.0f; ++frame)
        harness.StepFrame();
    EXPECT_GT(floor->get_Damage(), 1.0f) << "the ball hit the floor faster than the threshold";
}

TEST_F(SkarvikPartsTest, ASplitIntoTwoIslandsMakesTwoBodiesWeighedByTheirPixels)
{
    // Two blocks, 10 × 10 and 5 × 10 solid pixels, on a body with grid colliders.
    Ref<K2KDestructible> destructible =
        MakeDestructible("Raft", MakeTexture(30, 10, [](int32_t x, int32_t) { return static_cast<uint8_t>(x < 10 || (x >= 20 && x < 25) ? 255 : 0); }));
    destructible->get_transform()->set_localScale(Vector3(0.2f, 0.2f, 1.0f));
    Ref<QuarnEngine::GameObject> owner = destructible->get_gameObject();
    Ref<QuarnEngine::Rigidbody2D> body = owner->AddComponent<QuarnEngine::Rigidbody2D>();
    // Without gravity the parts stay put, so the world points used below still hit the pieces they
    // are meant for.
    body->set_gravityScale(0.0f);
    owner->AddComponent<K2KPolygonCollider>();
    Ref<Skarvik::K2KCalculateMass> mass = owner->AddComponent<Skarvik::K2KCalculateMass>();
    mass->MassPerSolidPixel = 0.01f;
    harness.StepFrame();
    EXPECT_FLOAT_EQ(body->get_mass(), 1.5f);
    ASSERT_TRUE(destructible->TrySplit());
    harness.StepFrame();
    ASSERT_EQ(K2KDestructible::AllDestructibles()->Count(), 2);
    std::vector<float> masses;
    for (const auto& part : *K2KDestructible::AllDestructibles())
    {
        const Ref<QuarnEngine::Rigidbody2D> partBody = part->GetComponent<QuarnEngine::Rigidbody2D>();
        ASSERT_TRUE(partBody);
        masses.push_back(partBody->get_mass());
    }
    std::sort(masses.begin(), masses.end());
    EXPECT_FLOAT_EQ(masses[0], 0.5f);
    EXPECT_FLOAT_EQ(masses[1], 1.0f);
    // Each body carries the colliders of its own piece.
    const Ref<K2KDestructible> part = K2KDestructible::AllDestructibles()->Get(1);
    // The small block covers columns 20 to 24, which at scale 0.2 is world x 1 to 2, so 1.5 is its
    // middle. Entry 1 of the list is the clone that took it.
    const Ref<QuarnEngine::Collider2D> underPart = QuarnEngine::Physics2D::OverlapPoint(Vector2(1.5f, 0.0f));
    ASSERT_TRUE(underPart);
    EXPECT_EQ(underPart->get_attachedRigidbody().Get(), part->GetComponent<QuarnEngine::Rigidbody2D>().Get());
    // Stamping away 20 pixels of the larger piece lightens it on the next update.
    K2KDestructible::StampAll(Vector2(-2.8f, 0.0f), Vector2(0.4f, 2.0f), 0.0f, MakeSolidTexture(1, 1), 1.0f, -1);
    harness.StepFrame();
    // The stamp is 0.4 wide around -2.8, so it takes x -3.0 to -2.6, two columns of 10 pixels. 100
    // - 20 leaves 80, and 80 × 0.01 is 0.8. This body still belongs to the source object, which
    // kept the larger block.
    EXPECT_FLOAT_EQ(body->get_mass(), 0.8f);
}

// The samples are looked up from the end, where the last one was taken at a Life of 0.25, the one
// before at 0.5, and so on. That keeps the checks independent of how many frames the whole life
// took.
TEST_F(SkarvikPartsTest, TheDestroyerFadesAndShrinksOverTheLastSecondsOfItsLife)
{
    harness.SetFrameTime(0.25);
    harness.StepFrames(2);
    Ref<K2KDestructible> destructible = MakeDestructible("Debris", MakeSolidTexture(2, 2));
    Ref<Skarvik::K2KDestroyer> destroyer = destructible->get_gameObject()->AddComponent<Skarvik::K2KDestroyer>();
    destroyer->Fade = true;
    destroyer->Shrink = true;
    destroyer->ShrinkSeconds = 0.5f;
    Ref<QuarnEngine::GameObject> owner = destructible->get_gameObject();
    std::vector<float> alphas;
    std::vector<float> scales;
    // The reference itself stays set after the object is destroyed, so life is asked through
    // OperatorBool and not by testing the reference. The limit of 20 ends the loop if the object
    // never goes.
    while (QuarnEngine::Object::OperatorBool(scripting::Ref<QuarnEngine::Object>(owner)) && alphas.size() < 20)
    {
        harness.StepFrame();
        if (!QuarnEngine::Object::OperatorBool(scripting::Ref<QuarnEngine::Object>(owner)))
            break;
        alphas.push_back(destructible->get_Color().a);
        scales.push_back(owner->get_transform()->get_localScale().x);
    }
    // Life 3 falls by 0.25 per frame.
    ASSERT_GE(alphas.size(), 11u);
    EXPECT_FLOAT_EQ(alphas[alphas.size() - 5], 1.0f) << "unchanged until one second is left";
    EXPECT_FLOAT_EQ(alphas[alphas.size() - 2], 0.5f);
    // Alpha is Life over one second, capped at 1: a Life of 1.25 gives 1, 0.5 gives 0.5 and 0.25
    // gives 0.25.
    EXPECT_FLOAT_EQ(alphas.back(), 0.25f);
    EXPECT_FLOAT_EQ(scales[scales.size() - 3], 1.0f);
    // Scale is Life over ShrinkSeconds, capped the same way: 0.75 / 0.5 stays at 1 and 0.25 / 0.5
    // gives 0.5.
    EXPECT_FLOAT_EQ(scales.back(), 0.5f);
    EXPECT_FALSE(QuarnEngine::Object::OperatorBool(scripting::Ref<QuarnEngine::Object>(owner))) << "destroyed when Life ran out";
}

// The event marks the change from unmet to met, not the state. Of 10 pixels, 6 are too many, 5
// meet the bound, 2 still meet it and report nothing, 7 break it, and 4 meet it anew for the
// second report.
TEST_F(SkarvikPartsTest, RequirementsAreReportedEachTimeTheyBecomeMet)
{
    Ref<K2KDestructible> destructible = MakeDestructible("Target", MakeSolidTexture(10, 1));
    Ref<Skarvik::K2KRequirements> requirements = destructible->get_gameObject()->AddComponent<Skarvik::K2KRequirements>();
    requirements->UseAlphaRatioMax = true;
    requirements->AlphaRatioMax = 0.5f;
    int32_t met = 0;
    Skarvik::EnsureEvent(requirements->OnRequirementsMet).Subscribe(QuarnEngine::EventCallback<>::FromFunction([&]() { ++met; }));
    // Rewrites the whole row as one edit, with the first count pixels solid, then steps a frame so
    // that the component can see the new ratio.
    auto setSolid = [&](int32_t count) {
        destructible->BeginAlphaModifications();
        for (int32_t x = 0; x < 10; ++x)
            destructible->WriteAlpha(x, 0, x < count ? 255 : 0);
        destructible->EndAlphaModifications();
        harness.StepFrame();
    };
    setSolid(6);
    EXPECT_EQ(met, 0);
    setSolid(5);
    EXPECT_EQ(met, 1) << "a ratio of exactly 0.5 is within the bound";
    setSolid(2);
    EXPECT_EQ(met, 1);
    setSolid(7);
    setSolid(4);
    EXPECT_EQ(met, 2);
}

TEST_F(SkarvikPartsTest, PartsOfASplitMoveOnAsTheObjectMovedWhenItBegan)
{
    Ref<K2KDestructible> destructible =
        MakeDestructible("Comet", MakeTexture(30, 4, [](int32_t x, int32_t) { return static_cast<uint8_t>(x % 10 < 8 ? 255 : 0); }));
    Ref<QuarnEngine::GameObject> owner = destructible->get_gameObject();
    Ref<QuarnEngine::Rigidbody2D> body = owner->AddComponent<QuarnEngine::Rigidbody2D>();
    body->set_gravityScale(0.0f);
    owner->AddComponent<Skarvik::K2KRetainVelocity>();
    // Both velocities are set before the split, since what the parts receive is the motion at its
    // beginning. No frame runs between the split and the checks, so physics has not changed
    // anything yet.
    body->set_velocity(Vector2(3.0f, -1.0f));
    body->set_angularVelocity(45.0f);
    ASSERT_TRUE(destructible->TrySplit());
    // Three blocks of 8 × 4 pixels with gaps two columns wide: the source keeps one and two clones
    // are made. The loop below covers the source as well, which must not lose its motion either.
    ASSERT_EQ(K2KDestructible::AllDestructibles()->Count(), 3);
    for (const auto& part : *K2KDestructible::AllDestructibles())
    {
        const Ref<QuarnEngine::Rigidbody2D> partBody = part->GetComponent<QuarnEngine::Rigidbody2D>();
        EXPECT_FLOAT_EQ(partBody->get_velocity().x, 3.0f);
        EXPECT_FLOAT_EQ(partBody->get_angularVelocity(), 45.0f);
    }
}

// A destructible with a fixture child whose pinned point is the world point.
Ref<Skarvik::K2KFixture> AddFixture(const Ref<K2KDestructible>& destructible, Vector3 worldPoint)
{
    Ref<QuarnEngine::GameObject> lamp = QuarnEngine::GameObject::New("Lamp");
    lamp->get_transform()->SetParent(destructible->get_transform(), false);
    lamp->get_transform()->set_position(worldPoint);
    // The component comes last, because a fixture looks for its destructible when it is enabled,
    // and by then parent and place must be right.
    return lamp->AddComponent<Skarvik::K2KFixture>();
}

// The wall covers -4 to 4, so the point (1.5, 1.5) lies in pixel (5, 5), and the stamp of one unit
// around it removes just that pixel.
TEST_F(SkarvikPartsTest, AFixtureGoesWhenThePixelUnderItIsStampedAway)
{
    Ref<K2KDestructible> destructible = MakeDestructible("Wall", MakeSolidTexture(8, 8));
    Ref<Skarvik::K2KFixture> fixture = AddFixture(destructible, Vector3(1.5f, 1.5f, 0.0f));
    Ref<QuarnEngine::GameObject> lamp = fixture->get_gameObject();
    harness.StepFrame();
    EXPECT_TRUE(QuarnEngine::Object::OperatorBool(scripting::Ref<QuarnEngine::Object>(lamp)));
    K2KDestructible::StampAll(Vector2(1.5f, 1.5f), Vector2(1.0f, 1.0f), 0.0f, MakeSolidTexture(1, 1), 1.0f, -1);
    harness.StepFrame();
    harness.StepFrame();
    EXPECT_FALSE(QuarnEngine::Object::OperatorBool(scripting::Ref<QuarnEngine::Object>(lamp)));
}

TEST_F(SkarvikPartsTest, AFixtureMovesToThePartHoldingItsPointOrGoes)
{
    Ref<K2KDestructible> destructible =
        MakeDestructible("Shelf", MakeTexture(30, 4, [](int32_t x, int32_t) { return static_cast<uint8_t>(x % 10 < 8 ? 255 : 0); }));
    // Three blocks of 32 pixels; the source keeps the last one found, the first block (x 0–7) goes to
    // a clone. Pixel column 4 lies at world x 4 − 15 + 0.5.
    Ref<Skarvik::K2KFixture> held = AddFixture(destructible, Vector3(-10.5f, 0.5f, 0.0f));
    Ref<Skarvik::K2KFixtureGroup> group = destructible->get_gameObject()->AddComponent<Skarvik::K2KFixtureGroup>();
    group->Fixtures->Add(held);
    int32_t removed = 0;
    Skarvik::EnsureEvent(group->OnAllFixturesRemoved).Subscribe(QuarnEngine::EventCallback<>::FromFunction([&]() { ++removed; }));
    // This frame lets the group start while its list holds the fixture; a group that starts with
    // an empty list never reports.
    harness.StepFrame();
    ASSERT_TRUE(destructible->TrySplit());
    ASSERT_EQ(K2KDestructible::AllDestructibles()->Count(), 3);
    const Ref<K2KDestructible> holder = held->GetDestructible();
    ASSERT_TRUE(holder);
    EXPECT_NE(holder.Get(), destructible.Get());
    EXPECT_EQ(held->get_transform()->get_parent().Get(), holder->get_transform().Get());
    EXPECT_FLOAT_EQ(held->get_transform()->get_position().x, -10.5f) << "at the same place on the part";
    EXPECT_EQ(holder->GetComponentsInDescendants<Skarvik::K2KFixture>()->Length(), 1) << "the clones copied no fixture";
    // The part it moved to is not under the group: the group lets it go and reports it once.
    harness.StepFrame();
    EXPECT_EQ(removed, 1);
    harness.StepFrame();
    // After its report the group removes itself, so no later frame can make it fire the event a
    // second time.
    EXPECT_FALSE(QuarnEngine::Object::OperatorBool(scripting::Ref<QuarnEngine::Object>(group)));
    EXPECT_EQ(removed, 1);

    // A fixture on an island too small to become a part is destroyed by the split that drops it.
    Ref<K2KDestructible> second = MakeDestructible("Rack", MakeTexture(30, 4, [](int32_t x, int32_t y) {
        // Two blocks of 40 pixels at the ends and a 2 × 2 speck at columns 15 and 16, rows 0 and
        // 1. The fixture below sits on the speck: column 15 is at x 15 - 15 + 0.5 = 0.5 and row 0
        // at y 20 - 2 + 0.5 = 18.5.
        return static_cast<uint8_t>(x < 10 || x >= 20 || (x >= 15 && x < 17 && y < 2) ? 255 : 0);
    }), Vector3(0.0f, 20.0f, 0.0f));
    Ref<Skarvik::K2KFixture> loose = AddFixture(second, Vector3(0.5f, 18.5f, 0.0f));
    Ref<QuarnEngine::GameObject> looseObject = loose->get_gameObject();
    harness.StepFrame();
    ASSERT_TRUE(QuarnEngine::Object::OperatorBool(scripting::Ref<QuarnEngine::Object>(looseObject)));
    ASSERT_TRUE(second->TrySplit());
    harness.StepFrame();
    EXPECT_FALSE(QuarnEngine::Object::OperatorBool(scripting::Ref<QuarnEngine::Object>(looseObject)));
}

TEST_F(SkarvikPartsTest, AttachingWithoutADestructibleOrWatchingNoListRaises)
{
    Ref<K2KDestructible> wall = MakeDestructible("Wall", MakeSolidTexture(8, 8));
    // A fixture that was never enabled has found no destructible of its own: taking a part first
    // lets the old one go, giving a part back returns it to the old one; both reach for the missing
    // destructible.
    for (const Vector3 point : {Vector3(1.5f, 1.5f, 0.0f), Vector3(40.0f, 0.0f, 0.0f)})
    {
        Ref<QuarnEngine::GameObject> lamp = QuarnEngine::GameObject::New("Lamp");
        // Switched off before the component is added, so the fixture never gets enabled. The first
        // point lies on the wall's solid pixels and the second far beside it, which covers both
        // taking a part and giving it back.
        lamp->SetActive(false);
        lamp->get_transform()->set_position(point);
        Ref<Skarvik::K2KFixture> fixture = lamp->AddComponent<Skarvik::K2KFixture>();
        EXPECT_THROW(fixture->AttachTo(wall), System::NullReferenceException);
        EXPECT_FALSE(fixture->GetDestructible());
    }

    Ref<Skarvik::K2KFixtureGroup> group = QuarnEngine::GameObject::New("Group")->AddComponent<Skarvik::K2KFixtureGroup>();
    // The group is disabled and Update is called by hand, so the exception reaches the test. A
    // null list raises, whereas an empty one, as in the next test, is accepted.
    group->set_enabled(false);
    group->Fixtures = nullptr;
    EXPECT_THROW(group->Update(), System::NullReferenceException);
}

TEST_F(SkarvikPartsTest, AGroupThatStartsEmptyNeverReports)
{
    Ref<QuarnEngine::GameObject> owner = QuarnEngine::GameObject::New("Group");
    Ref<Skarvik::K2KFixtureGroup> group = owner->AddComponent<Skarvik::K2KFixtureGroup>();
    int32_t removed = 0;
    Skarvik::EnsureEvent(group->OnAllFixturesRemoved).Subscribe(QuarnEngine::EventCallback<>::FromFunction([&]() { ++removed; }));
    harness.StepFrames(3);
    EXPECT_EQ(removed, 0);
    // The group also stays alive, so removing itself is tied to a list that had members and lost
    // them.
    EXPECT_TRUE(QuarnEngine::Object::OperatorBool(scripting::Ref<QuarnEngine::Object>(group)));
}
} // namespace
} // namespace skarviktest
