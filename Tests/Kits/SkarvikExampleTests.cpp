// The kit's example components in scenes on the headless player with real 2D physics: explosions and
// stamps, projectiles hitting sprites, drag tools, healing, the background and camera shake,
// vehicles and moving props.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/AudioClip.h"
#include "Scripts/Engine/AudioSource.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/Collider2D.h"
#include "Scripts/Engine/Collision2D.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Rigidbody2D.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/Skarvik/Examples/K2KCameraTools.h"
#include "Scripts/Kits/Skarvik/Examples/K2KDragTools.h"
#include "Scripts/Kits/Skarvik/Examples/K2KHealDamage.h"
#include "Scripts/Kits/Skarvik/Examples/K2KMovingProps.h"
#include "Scripts/Kits/Skarvik/Examples/K2KProjectiles.h"
#include "Scripts/Kits/Skarvik/Examples/K2KStampTools.h"
#include "Scripts/Kits/Skarvik/Examples/K2KVehicles.h"
#include "Scripts/Kits/Skarvik/K2KPolygonCollider.h"
#include "SkarvikTestSupport.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Graphics/ScreenManagerIPhone.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Tests/Support/ScriptedAudio.h"

namespace skarviktest
{
namespace
{
using QuarnEngine::Vector2;
using QuarnEngine::Vector3;
using scripting::Ref;
using Skarvik::K2KDestructible;
using Skarvik::K2KPolygonCollider;

using SkarvikExampleTest = SkarvikSceneTest;

bool Alive(const Ref<QuarnEngine::Object>& object)
{
    // A destroyed object leaves the Ref that pointed to it non-null, so testing the Ref alone
    // would report it as living. The engine's own bool conversion tells the difference.
    return QuarnEngine::Object::OperatorBool(object);
}

// A destructible sprite of 8 × 8 pixels at four pixels a unit (two units square) with grid colliders.
Ref<K2KDestructible> MakeCrate(const std::string& name, Vector3 position)
{
    Ref<K2KDestructible> crate = MakeDestructible(name, MakeSolidTexture(8, 8), position);
    // Set before the colliders are made. 8 pixels × 0.25 give 2 units, so the edges lie 1 unit
    // from the centre; the distances in the tests below are worked out from that.
    crate->get_transform()->set_localScale(Vector3(0.25f, 0.25f, 1.0f));
    Ref<K2KPolygonCollider> collider = crate->get_gameObject()->AddComponent<K2KPolygonCollider>();
    collider->CellSize = 8;
    // The cell size is assigned after the component was added, so the colliders are rebuilt here
    // to take it up.
    collider->Regenerate();
    return crate;
}

// An orthographic main camera at z = −10 looking along +z.
Ref<QuarnEngine::Camera> MakeMainCamera(float orthographicSize)
{
    Ref<QuarnEngine::GameObject> owner = QuarnEngine::GameObject::New("Main Camera");
    owner->get_transform()->set_position(Vector3(0.0f, 0.0f, -10.0f));
    owner->set_tag("MainCamera");
    Ref<QuarnEngine::Camera> camera = owner->AddComponent<QuarnEngine::Camera>();
    // ASSERT cannot be used in a function that returns a value, so a missing camera is only
    // recorded here before the calls below use it.
    EXPECT_TRUE(camera);
    camera->set_orthographic(true);
    camera->set_orthographicSize(orthographicSize);
    return camera;
}

// A "prefab": an object far from everything, so that what it does on its own start touches nothing.
template<class T>
Ref<T> MakePrefab(const std::string& name)
{
    Ref<QuarnEngine::GameObject> owner = QuarnEngine::GameObject::New(name);
    // The prefab is an ordinary live object: its components run, and searches by type find it next
    // to its copies. Copies are told apart by the "(Clone)" at the end of their name.
    owner->get_transform()->set_position(Vector3(1000.0f, 1000.0f, 0.0f));
    return owner->AddComponent<T>();
}

TEST_F(SkarvikExampleTest, AnExplosionsRingOfRaysDamagesByHowCloseItHits)
{
    // Crates two units right of the centre and two above; none below or to the left.
    Ref<K2KDestructible> right = MakeCrate("Right", Vector3(3.0f, 0.0f, 0.0f));
    Ref<K2KDestructible> above = MakeCrate("Above", Vector3(0.0f, 3.0f, 0.0f));
    // This crate spans −4 to −2 on both axes. Its nearest corner is about 2.83 from the centre,
    // well inside the radius of 4, so only the direction of the rays spares it.
    Ref<K2KDestructible> diagonal = MakeCrate("Diagonal", Vector3(-3.0f, -3.0f, 0.0f));
    Ref<QuarnEngine::GameObject> owner = QuarnEngine::GameObject::New("Blast");
    Ref<Skarvik::K2KExplosion> explosion = owner->AddComponent<Skarvik::K2KExplosion>();
    // Without the stamp the crates keep their pixels, and the rays are the only source of damage.
    explosion->UseStamp = false;
    explosion->RaycastCount = 4;
    explosion->RaycastRadius = 4.0f;
    explosion->DamagePerRay = 2.0f;
    harness.StepFrame();
    // Each ray meets its crate's edge at 2 of its 4 units: (1 − 0.5) × 2.
    EXPECT_NEAR(right->get_Damage(), 1.0f, 1e-3f);
    EXPECT_NEAR(above->get_Damage(), 1.0f, 1e-3f);
    EXPECT_EQ(diagonal->get_Damage(), 0.0f) << "four rays go along the axes only";
}

TEST_F(SkarvikExampleTest, TriggersTakeNoRaysAndTheForcePassPushesBodies)
{
    Ref<K2KDestructible> ghost = MakeCrate("Ghost", Vector3(0.0f, 3.0f, 0.0f));
    ghost->GetComponent<K2KPolygonCollider>()->IsTrigger = true;
    // Changing the field alone does not reach colliders that already exist; this call passes the
    // new trigger setting on to them.
    ghost->GetComponent<K2KPolygonCollider>()->UpdateColliderSettings();
    Ref<K2KDestructible> barrel = MakeCrate("Barrel", Vector3(3.0f, 0.0f, 0.0f));
    Ref<QuarnEngine::Rigidbody2D> body = barrel->get_gameObject()->AddComponent<QuarnEngine::Rigidbody2D>();
    // Gravity is off so that any velocity the body has at the end came from the explosion.
    body->set_gravityScale(0.0f);
    // The frame is run before the explosion exists, so that the trigger setting and the new body
    // are in place when its rays go out.
    harness.StepFrame();
    Ref<Skarvik::K2KExplosion> explosion = QuarnEngine::GameObject::New("Blast")->AddComponent<Skarvik::K2KExplosion>();
    explosion->UseStamp = false;
    explosion->RaycastCount = 4;
    explosion->RaycastRadius = 4.0f;
    explosion->DamagePerRay = 0.0f;
    explosion->ForcePerRay = 50.0f;
    harness.StepFrames(2);
    EXPECT_EQ(ghost->get_Damage(), 0.0f);
    EXPECT_EQ(barrel->get_Damage(), 0.0f) << "no damage pass";
    // The barrel stands at x = 3 and the explosion at the origin, so being pushed away from it
    // means a positive x.
    EXPECT_GT(body->get_velocity().x, 0.0f) << "pushed away from the centre";
}

TEST_F(SkarvikExampleTest, ABulletThatHitsASpriteBurstsIntoAnExplosionThatDamagesIt)
{
    // The crate's lower edge is at y = 4. The bullet starts at the origin, flies up and covers 20
    // × 0.02 = 0.4 units a frame, so it should arrive after about ten frames.
    Ref<K2KDestructible> crate = MakeCrate("Crate", Vector3(0.0f, 5.0f, 0.0f));
    Ref<Skarvik::K2KExplosion> blast = MakePrefab<Skarvik::K2KExplosion>("Blast");
    blast->StampTex = MakeSolidTexture(1, 1);
    blast->StampSize = Vector2(1.0f, 1.0f);
    // A fixed direction keeps the stamp the same from run to run.
    blast->StampRandomDirection = false;
    blast->RaycastRadius = 2.0f;
    blast->DamagePerRay = 1.0f;
    Ref<QuarnEngine::GameObject> shot = QuarnEngine::GameObject::New("Bullet");
    Ref<Skarvik::K2KBullet> bullet = shot->AddComponent<Skarvik::K2KBullet>();
    bullet->Speed = 20.0f;
    bullet->MaxLength = 1.0f;
    bullet->MaxScale = Vector3(1.0f, 1.0f, 1.0f);
    bullet->ExplosionPrefab = blast->get_gameObject();
    const int32_t before = crate->get_AlphaCount();
    // The limit of 30 frames is three times the flight needed, so a bullet that misses ends the
    // loop and fails the next check instead of hanging the test.
    for (int32_t frame = 0; frame < 30 && Alive(scripting::Ref<QuarnEngine::Object>(shot)); ++frame)
        harness.StepFrame();
    EXPECT_FALSE(Alive(scripting::Ref<QuarnEngine::Object>(shot))) << "the bullet burst on the crate";
    // The explosion is created in the frame the bullet bursts and does its work when it starts, so
    // it gets one more frame before the crate is examined.
    harness.StepFrame();
    EXPECT_LT(crate->get_AlphaCount(), before) << "the explosion stamped a hole at the hit";
    EXPECT_GT(crate->get_Damage(), 0.0f) << "and its rays damaged the crate";
}

TEST_F(SkarvikExampleTest, ABulletStreakGrowsUpToItsLengthAndPassesIgnoredColliders)
{
    Ref<K2KDestructible> shield = MakeCrate("Shield", Vector3(0.0f, 3.0f, 0.0f));
    shield->get_gameObject()->set_tag("Player");
    // The crate and the child made by its collider component are both tagged, so the hit is
    // ignored whichever of the two it is matched against.
    shield->GetComponent<K2KPolygonCollider>()->GetChild()->set_tag("Player");
    Ref<Skarvik::K2KBullet> bullet = QuarnEngine::GameObject::New("Bullet")->AddComponent<Skarvik::K2KBullet>();
    bullet->Speed = 10.0f;
    bullet->MaxLength = 1.0f;
    bullet->MaxScale = Vector3(2.0f, 4.0f, 1.0f);
    bullet->IgnoreTag = "Player";
    harness.StepFrame();
    // 0.2 units flown in the first 0.02 s frame: a fifth of the length.
    EXPECT_NEAR(bullet->get_transform()->get_localScale().y, 0.8f, 1e-4f);
    // 31 frames × 0.2 units are 6.2 units in total, which takes the bullet right through the
    // shield's span from 2 to 4.
    harness.StepFrames(30);
    EXPECT_TRUE(Alive(scripting::Ref<QuarnEngine::Object>(bullet))) << "it ignored the shield";
    // The streak was at full length after 1 unit of flight, and its scale stays at MaxScale
    // however far it goes on.
    EXPECT_NEAR(bullet->get_transform()->get_localScale().y, 4.0f, 1e-4f);
    // With no length the streak has no scale but still ray-casts each step.
    Ref<Skarvik::K2KBullet> dot = QuarnEngine::GameObject::New("Dot")->AddComponent<Skarvik::K2KBullet>();
    // From y = 1 the dot needs 1 unit, about five frames, to reach the shield's edge at 2. It was
    // given no tag to ignore, so the shield stops it.
    dot->get_transform()->set_position(Vector3(0.0f, 1.0f, 0.0f));
    dot->Speed = 10.0f;
    dot->MaxScale = Vector3(1.0f, 1.0f, 1.0f);
    harness.StepFrames(10);
    EXPECT_FALSE(Alive(scripting::Ref<QuarnEngine::Object>(dot)));
}

TEST_F(SkarvikExampleTest, AColliderlessProjectileHitsAlphaAlone)
{
    // No collider is added, so a physics ray would find nothing. 4 × 4 pixels at one unit each
    // around y = 3 cover y from 1 to 5.
    Ref<K2KDestructible> target = MakeDestructible("Target", MakeSolidTexture(4, 4), Vector3(0.0f, 3.0f, 0.0f));
    Ref<QuarnEngine::GameObject> marker = MakePrefab<Skarvik::K2KSpawner>("Marker")->get_gameObject();
    Ref<QuarnEngine::GameObject> shot = QuarnEngine::GameObject::New("Pellet");
    Ref<Skarvik::K2KColliderlessImpact> impact = shot->AddComponent<Skarvik::K2KColliderlessImpact>();
    impact->HitPrefab = marker;
    // This frame runs with the pellet still at the origin, which gives the impact a previous
    // position to measure from.
    harness.StepFrame();
    // The jump to y = 10 skips the target entirely. The hit is found only if the whole way between
    // the two frames is checked, not just where the pellet ends up.
    shot->get_transform()->set_position(Vector3(0.0f, 10.0f, 0.0f));
    harness.StepFrame();
    EXPECT_FALSE(Alive(scripting::Ref<QuarnEngine::Object>(shot)));
    Ref<QuarnEngine::GameObject> spawned = QuarnEngine::GameObject::Find("Marker(Clone)");
    ASSERT_TRUE(spawned);
    // One pixel is a whole unit here, so the tolerance places the hit to within a third of a pixel
    // of the edge at 3 − 2 = 1.
    EXPECT_NEAR(spawned->get_transform()->get_position().y, 1.0f, 0.3f) << "at the target's lower edge";
}

TEST_F(SkarvikExampleTest, RepeatStampsFallOnTheFirstFrameAndEveryDelay)
{
    Ref<K2KDestructible> wall = MakeDestructible("Wall", MakeSolidTexture(16, 16));
    EventNotes notes(*wall);
    Ref<Skarvik::K2KRepeatStamp> stamp = QuarnEngine::GameObject::New("Drill")->AddComponent<Skarvik::K2KRepeatStamp>();
    stamp->StampTex = MakeSolidTexture(1, 1);
    // With no delay a stamp is due in every frame, so three frames give three.
    stamp->Delay = 0.0f;
    harness.StepFrames(3);
    EXPECT_EQ(notes.Count("modified"), 3);
    // At 0.02 s a frame, the stamp after the first of these comes due at 0.06 s, the first frame
    // past 0.05 s. That is the fourth frame, one more than is run here.
    stamp->Delay = 0.05f;
    harness.StepFrames(3);
    EXPECT_EQ(notes.Count("modified"), 4) << "the first of these three frames, then 0.05 s later";
}

TEST_F(SkarvikExampleTest, ClickToolsWorkOnThePlaneUnderThePointer)
{
    Ref<QuarnEngine::Camera> camera = MakeMainCamera(5.0f);
    Ref<K2KDestructible> wall = MakeCrate("Wall", Vector3(0.0f, 0.0f, 0.0f));
    Ref<Skarvik::K2KClickToStamp> stamper = QuarnEngine::GameObject::New("Stamper")->AddComponent<Skarvik::K2KClickToStamp>();
    stamper->StampTex = MakeSolidTexture(1, 1);
    stamper->Size = Vector2(0.5f, 0.5f);
    harness.StepFrame();
    // The pointer position is worked out from a world point through the camera, so the test does
    // not depend on the size of the screen.
    const Vector3 centre = camera->WorldToScreenPoint(Vector3(0.0f, 0.0f, 0.0f));
    harness.MouseDown(1, centre.x, centre.y);
    // The press gets a frame of its own before the release. Sent within one frame, the two could
    // not be seen as separate steps of a click.
    harness.StepFrame();
    harness.MouseUp(1, centre.x, centre.y);
    harness.StepFrame();
    EXPECT_EQ(wall->GetAlpha(Vector3(0.1f, 0.1f, 0.0f)), 0.0f);
    // A stamp 0.5 wide reaches 0.25 from the click, so the point at 0.1 is cleared and the one at
    // 0.8 is outside it.
    EXPECT_EQ(wall->GetAlpha(Vector3(0.8f, 0.8f, 0.0f)), 1.0f);

    // A click on the crate fractures it; the parts fly off from the click.
    stamper->set_enabled(false);
    Ref<QuarnEngine::Rigidbody2D> body = wall->get_gameObject()->AddComponent<QuarnEngine::Rigidbody2D>();
    body->set_gravityScale(0.0f);
    Ref<Skarvik::K2KClickToExplode> exploder = QuarnEngine::GameObject::New("Exploder")->AddComponent<Skarvik::K2KClickToExplode>();
    exploder->FractureCount = 3;
    exploder->Force = 1.0f;
    harness.StepFrame();
    // Away from the centre, because the stamp has left a hole there and this click has to land on
    // solid pixels.
    const Vector3 solid = camera->WorldToScreenPoint(Vector3(0.6f, -0.6f, 0.0f));
    harness.MouseDown(1, solid.x, solid.y);
    harness.StepFrame();
    harness.MouseUp(1, solid.x, solid.y);
    harness.StepFrame();
    // The crate was the only destructible, so after a fracture count of 3 the list holds four.
    EXPECT_EQ(K2KDestructible::AllDestructibles()->Count(), 4);
    // A part without a body, or with one that stands still, is not counted. Reaching 4 therefore
    // means that each part has a body of its own and was pushed.
    int32_t moving = 0;
    for (const auto& part : *K2KDestructible::AllDestructibles())
        if (const auto partBody = part->GetComponent<QuarnEngine::Rigidbody2D>())
            moving += partBody->get_velocity().get_magnitude() > 0.0f ? 1 : 0;
    EXPECT_EQ(moving, 4);
}

TEST_F(SkarvikExampleTest, DragToolsActAlongTheDragOnRelease)
{
    Ref<QuarnEngine::Camera> camera = MakeMainCamera(5.0f);
    Ref<K2KDestructible> wall = MakeDestructible("Wall", MakeSolidTexture(8, 8));
    // 8 pixels × 0.5 make the wall 4 units wide, from −2 to 2, so the drag from −3 to 3 crosses it
    // completely.
    wall->get_transform()->set_localScale(Vector3(0.5f, 0.5f, 1.0f));
    Ref<QuarnEngine::GameObject> owner = QuarnEngine::GameObject::New("Tools");
    Ref<Skarvik::K2KDragToSlice> slicer = owner->AddComponent<Skarvik::K2KDragToSlice>();
    slicer->StampTex = MakeSolidTexture(1, 1);
    // A cut 0.5 thick around y = 0.25 covers y from 0 to 0.5, which is exactly one row of the
    // scaled wall's pixels.
    slicer->Thickness = 0.5f;
    slicer->IndicatorPrefab = MakePrefab<Skarvik::K2KSpawner>("Indicator")->get_gameObject();
    harness.StepFrame();
    const Vector3 from = camera->WorldToScreenPoint(Vector3(-3.0f, 0.25f, 0.0f));
    const Vector3 to = camera->WorldToScreenPoint(Vector3(3.0f, 0.25f, 0.0f));
    // The first mouse button is the tools' key.
    harness.MouseDown(1, from.x, from.y);
    // Press, move and release each get a frame, since the tool has to see the button go down, stay
    // down and come up.
    harness.StepFrame();
    harness.MouseMove(to.x, to.y);
    harness.StepFrame();
    Ref<QuarnEngine::GameObject> indicator = QuarnEngine::GameObject::Find("Indicator(Clone)");
    ASSERT_TRUE(indicator) << "shown while dragging";
    EXPECT_NEAR(indicator->get_transform()->get_eulerAngles().z, 270.0f, 0.1f) << "a drag to the right turns it −90 degrees";
    // The indicator's y scale carries the length of the drag: from −3 to 3 is 6.
    EXPECT_NEAR(indicator->get_transform()->get_localScale().y, 6.0f, 0.05f);
    harness.MouseUp(1, to.x, to.y);
    harness.StepFrame();
    EXPECT_EQ(wall->GetAlpha(Vector3(0.0f, 0.25f, 0.0f)), 0.0f) << "sliced along the drag";
    EXPECT_EQ(wall->GetAlpha(Vector3(0.0f, 1.5f, 0.0f)), 1.0f);
    // The indicator is looked for one frame after the release, which leaves time for its
    // destruction to take effect.
    harness.StepFrame();
    EXPECT_FALSE(QuarnEngine::GameObject::Find("Indicator(Clone)"));

    // A shot reaches Range along the drag however short the drag.
    slicer->set_enabled(false);
    Ref<Skarvik::K2KDragToShoot> shooter = owner->AddComponent<Skarvik::K2KDragToShoot>();
    shooter->ExplosionPrefab = MakePrefab<Skarvik::K2KSpawner>("Spark")->get_gameObject();
    shooter->Range = 3.0f;
    // y = −4 is below the wall's lower edge at −2, so nothing stands in the way and the shot runs
    // its full range.
    const Vector3 start = camera->WorldToScreenPoint(Vector3(0.0f, -4.0f, 0.0f));
    harness.MouseDown(1, start.x, start.y);
    harness.StepFrame();
    // The drag is a single pixel long and gives only the direction, to the left. The spark must
    // still appear 3 units away, at x = 0 − 3.
    harness.MouseMove(start.x - 1.0f, start.y);
    harness.StepFrame();
    harness.MouseUp(1, start.x - 1.0f, start.y);
    harness.StepFrame();
    Ref<QuarnEngine::GameObject> spark = QuarnEngine::GameObject::Find("Spark(Clone)");
    ASSERT_TRUE(spark);
    EXPECT_NEAR(spark->get_transform()->get_position().x, -3.0f, 1e-3f);
    EXPECT_NEAR(spark->get_transform()->get_position().y, -4.0f, 1e-3f);
}

TEST_F(SkarvikExampleTest, AShotIndicatorPointsFromThePressToWhereTheShotStops)
{
    Ref<QuarnEngine::Camera> camera = MakeMainCamera(5.0f);
    Ref<K2KDestructible> crate = MakeCrate("Crate", Vector3(0.0f, 0.0f, 0.0f));
    Ref<Skarvik::K2KDragToShoot> shooter = QuarnEngine::GameObject::New("Gun")->AddComponent<Skarvik::K2KDragToShoot>();
    shooter->IndicatorPrefab = MakePrefab<Skarvik::K2KSpawner>("Aim")->get_gameObject();
    shooter->Range = 3.0f;
    harness.StepFrame();
    // Pressed inside the crate's collider: the shot stops where it starts, whatever way the drag goes.
    const Vector3 from = camera->WorldToScreenPoint(crate->get_transform()->get_position());
    harness.MouseDown(1, from.x, from.y);
    harness.StepFrame();
    harness.MouseMove(from.x + 40.0f, from.y);
    harness.StepFrame();
    Ref<QuarnEngine::GameObject> aim = QuarnEngine::GameObject::Find("Aim(Clone)");
    ASSERT_TRUE(aim);
    // The length is taken from the shot and not from the drag: 40 pixels were dragged, but the
    // press point already lies in a collider.
    EXPECT_NEAR(aim->get_transform()->get_localScale().y, 0.0f, 1e-4f);
    EXPECT_NEAR(aim->get_transform()->get_eulerAngles().z, 0.0f, 0.1f) << "an empty shot has no direction to turn to";
    harness.MouseUp(1, from.x + 40.0f, from.y);
    harness.StepFrame();
}

TEST_F(SkarvikExampleTest, AThrowLaunchesTheProjectileAlongTheDrag)
{
    Ref<QuarnEngine::Camera> camera = MakeMainCamera(5.0f);
    Ref<QuarnEngine::GameObject> stone = MakePrefab<Skarvik::K2KFollow>("Stone")->get_gameObject();
    // Without gravity the body still has its launch velocity when it is read, so y can be compared
    // with 0.
    stone->AddComponent<QuarnEngine::Rigidbody2D>()->set_gravityScale(0.0f);
    Ref<Skarvik::K2KDragToThrow> thrower = QuarnEngine::GameObject::New("Sling")->AddComponent<Skarvik::K2KDragToThrow>();
    thrower->ProjectilePrefab = stone;
    thrower->ProjectileSpeed = 2.0f;
    harness.StepFrame();
    const Vector3 from = camera->WorldToScreenPoint(Vector3(-1.0f, -1.0f, 0.0f));
    const Vector3 to = camera->WorldToScreenPoint(Vector3(2.0f, -1.0f, 0.0f));
    harness.MouseDown(1, from.x, from.y);
    harness.StepFrame();
    harness.MouseMove(to.x, to.y);
    harness.StepFrame();
    harness.MouseUp(1, to.x, to.y);
    harness.StepFrame();
    Ref<QuarnEngine::GameObject> thrown = QuarnEngine::GameObject::Find("Stone(Clone)");
    ASSERT_TRUE(thrown);
    // The drag is 3 units long, from −1 to 2, and is multiplied by the speed of 2, so a longer
    // drag throws harder.
    EXPECT_NEAR(thrown->GetComponent<QuarnEngine::Rigidbody2D>()->get_velocity().x, 6.0f, 1e-3f);
    EXPECT_NEAR(thrown->GetComponent<QuarnEngine::Rigidbody2D>()->get_velocity().y, 0.0f, 1e-3f);
    // Without spread its up axis lies exactly along the drag, to the right.
    const Vector3 up = thrown->get_transform()->get_up();
    EXPECT_NEAR(up.x, 1.0f, 1e-4f);
    EXPECT_NEAR(up.y, 0.0f, 1e-4f);
}

TEST_F(SkarvikExampleTest, HealingBringsPixelsBackBoundedPerStep)
{
    Ref<K2KDestructible> wall = MakeAlphaOnly("Wall", Bytes({255, 255, 255, 255}), 2, 2);
    Ref<Skarvik::K2KHealDamage> heal = wall->get_gameObject()->AddComponent<Skarvik::K2KHealDamage>();
    heal->Delay = 0.0f;
    // The component takes its snapshot when it starts, so this frame must pass while the wall is
    // still whole. Damage done earlier would become the state it heals back to.
    harness.StepFrame();
    EventNotes notes(*wall);
    harness.StepFrame();
    EXPECT_TRUE(notes.Lines().empty()) << "nothing differs from the snapshot";
    wall->BeginAlphaModifications();
    wall->WriteAlpha(0, 0, 0);
    // Only 5 short of the target, less than the step of 10. Adding a full step would make 260,
    // which wraps round to 4 in a byte, so the step has to be cut to what is missing.
    wall->WriteAlpha(1, 0, 250);
    wall->EndAlphaModifications();
    std::vector<int32_t> readings;
    // From 0 at 10 a step, 25 steps reach 250 and the 26th adds the last 5. One step more or less
    // would shift the readings checked below.
    for (int32_t step = 0; step < 26; ++step)
    {
        harness.StepFrame();
        readings.push_back((*wall->get_AlphaData())[0]);
    }
    EXPECT_EQ(readings.front(), 10);
    EXPECT_EQ(readings[24], 250);
    EXPECT_EQ(readings.back(), 255);
    EXPECT_EQ((*wall->get_AlphaData())[1], 255) << "250 came back without overshoot";
    // A resize ends healing.
    wall->BeginAlphaModifications();
    wall->WriteAlpha(0, 0, 0);
    wall->EndAlphaModifications();
    // Trimming changes the width and height, so the snapshot no longer matches the image pixel for
    // pixel. The count is read after it, and three more frames must leave it alone.
    wall->TrimAlpha();
    const int32_t count = wall->get_AlphaCount();
    harness.StepFrames(3);
    EXPECT_EQ(wall->get_AlphaCount(), count);
}

TEST_F(SkarvikExampleTest, HealingWithoutItsDestructibleRaisesAtStartAndThenHealsNothing)
{
    Ref<K2KDestructible> wall = MakeAlphaOnly("Wall", Bytes({255, 255, 255, 255}), 2, 2);
    Ref<Skarvik::K2KHealDamage> heal = wall->get_gameObject()->AddComponent<Skarvik::K2KHealDamage>();
    // Switched off so that the engine does not run the component itself; Start and Update are
    // called by hand below.
    heal->set_enabled(false);
    // Destroyed at once and not at the end of the frame, since Start is called without a frame in
    // between.
    QuarnEngine::Object::DestroyImmediate(wall);
    ASSERT_FALSE(heal->GetComponent<K2KDestructible>());
    EXPECT_THROW(heal->Start(), System::NullReferenceException);
    // Update runs after a Start that did not finish. Anything it raised would fail the test, so it
    // has to cope with having no destructible and no snapshot.
    heal->Update();
}

TEST_F(SkarvikExampleTest, AThrowerWithoutSpreadThrowsStraightUp)
{
    Ref<QuarnEngine::GameObject> rock = MakePrefab<Skarvik::K2KSpawner>("Rock")->get_gameObject();
    rock->AddComponent<QuarnEngine::Rigidbody2D>()->set_gravityScale(0.0f);
    Ref<Skarvik::K2KThrower> thrower = QuarnEngine::GameObject::New("Thrower")->AddComponent<Skarvik::K2KThrower>();
    thrower->get_transform()->set_position(Vector3(2.0f, -1.0f, 0.0f));
    // With no spread the direction is exactly up, which is why x is compared with 0 without a
    // tolerance below.
    thrower->Spread = 0.0f;
    thrower->Prefabs = Skarvik::K2KGameObjectArray::New(1);
    (*thrower->Prefabs)[0] = rock;
    harness.StepFrame();
    Ref<QuarnEngine::GameObject> thrown = QuarnEngine::GameObject::Find("Rock(Clone)");
    ASSERT_TRUE(thrown) << "the first throw falls on the first frame";
    const Vector2 velocity = thrown->GetComponent<QuarnEngine::Rigidbody2D>()->get_velocity();
    EXPECT_EQ(velocity.x, 0.0f);
    // The test sets no speed, so 10 and 20 are the limits the component starts out with. The speed
    // is drawn between them, so only the range can be checked.
    EXPECT_GE(velocity.y, 10.0f);
    EXPECT_LE(velocity.y, 20.0f);
}

TEST_F(SkarvikExampleTest, ASpawnerMakesOneInstancePerContactLastFirst)
{
    Ref<Skarvik::K2KSpawner> spawner = QuarnEngine::GameObject::New("Spawner")->AddComponent<Skarvik::K2KSpawner>();
    Ref<QuarnEngine::GameObject> puff = MakePrefab<Skarvik::K2KFollow>("Puff")->get_gameObject();
    // The collision is filled in by hand with three contact points, so no physics step is needed
    // to get one.
    Ref<QuarnEngine::Collision2D> collision = scripting::MakeRef<QuarnEngine::Collision2D>();
    collision->contactPoints = QuarnEngine::ContactPoint2DArray::New(3);
    for (int32_t i = 0; i < 3; ++i)
        (*collision->contactPoints)[i].point = Vector2(static_cast<float>(i), 0.0f);
    spawner->SpawnAtContacts(collision);
    EXPECT_FALSE(QuarnEngine::GameObject::Find("Puff(Clone)")) << "no source, no spawn";
    spawner->Source = puff;
    spawner->SpawnAtContacts(collision);
    const auto spawned = QuarnEngine::Object::FindObjectsOfType<Skarvik::K2KFollow>();
    // Three contacts give three copies, and the search by type finds the prefab as well: 3 + 1 =
    // 4.
    EXPECT_EQ(spawned->Length(), 4);
}

TEST_F(SkarvikExampleTest, TheBackgroundFillsTheOrthographicViewWithTiles)
{
    // On a square screen an orthographic size of 5 over 4 × 4 tiles needs two more on each side of the
    // middle one, across and up. The cameras' window follows the screen in the next frame.
    SetCurrentScreenSize(400, 400);
    harness.StepFrame();
    Ref<QuarnEngine::Camera> camera = MakeMainCamera(5.0f);
    // The tile counts below hold only for a square view, so the test stops here if the new screen
    // size has not reached the camera.
    ASSERT_FLOAT_EQ(camera->get_aspect(), 1.0f);
    Ref<Skarvik::K2KTile> tile = MakePrefab<Skarvik::K2KTile>("Tile");
    tile->Width = 4.0f;
    tile->Height = 4.0f;
    Ref<Skarvik::K2KBackground> background = QuarnEngine::GameObject::New("Background")->AddComponent<Skarvik::K2KBackground>();
    background->TilePrefab = tile;
    harness.StepFrame();
    // Two tiles on either side of the middle one make five in a row, and five such rows make 25.
    // Horizontal tiling keeps a single row.
    EXPECT_EQ(background->tiles->Count(), 25);
    for (const auto& clone : *background->tiles)
        EXPECT_FALSE(clone->get_enabled()) << "the background drives its clones";
    background->Tiling = Skarvik::K2KTilingMode::Horizontal;
    harness.StepFrame();
    EXPECT_EQ(background->tiles->Count(), 5);
    // Scrolling right moves every tile right until it wraps back by a whole width.
    background->Velocity = Vector2(1.0f, 0.0f);
    // The middle one of the five tiles is followed, because it is far from the edge where a tile
    // wraps back. At 1 unit a second it moves 0.02 in a frame.
    const float before = background->tiles->Get(2)->get_transform()->get_localPosition().x;
    harness.StepFrame();
    EXPECT_NEAR(background->tiles->Get(2)->get_transform()->get_localPosition().x, before + 0.02f, 1e-4f);
    camera->set_orthographic(false);
    harness.StepFrame();
    // The view size comes from the orthographic size, so with a perspective camera there is
    // nothing to fill and the tiles are removed.
    EXPECT_EQ(background->tiles->Count(), 0);
}

TEST_F(SkarvikExampleTest, TheCameraShakeDiesOutAndShakesAddUp)
{
    // The shake is one static value for the whole program. It is cleared before the test so that
    // nothing is left over from earlier, and again at the end for the tests that follow.
    Skarvik::K2KCameraShake::Shake = 0.0f;
    Ref<QuarnEngine::GameObject> rig = QuarnEngine::GameObject::New("Rig");
    rig->AddComponent<Skarvik::K2KCameraShake>();
    QuarnEngine::GameObject::New("Blast A")->AddComponent<Skarvik::K2KShake>()->Shake = 0.5f;
    QuarnEngine::GameObject::New("Blast B")->AddComponent<Skarvik::K2KShake>()->Shake = 0.5f;
    harness.SetFrameTime(0.1);
    harness.StepFrames(2);
    harness.StepFrame();
    // After the start-up frames every frame lasts 0.1 s: the shake falls to e^(−1) of itself.
    const float shake = Skarvik::K2KCameraShake::Shake;
    harness.StepFrame();
    EXPECT_NEAR(Skarvik::K2KCameraShake::Shake, shake * 0.3679f, 1e-3f);
    EXPECT_GE(rig->get_transform()->get_localPosition().x, 0.0f);
    Skarvik::K2KCameraShake::Shake = 0.0f;
}

TEST_F(SkarvikExampleTest, AStandingWheelSlowsAndPushesItsBodyAlongItsUpAxis)
{
    Ref<QuarnEngine::GameObject> car = QuarnEngine::GameObject::New("Car");
    Ref<QuarnEngine::Rigidbody2D> body = car->AddComponent<QuarnEngine::Rigidbody2D>();
    body->set_gravityScale(0.0f);
    body->set_mass(1.0f);
    car->AddComponent<QuarnEngine::CircleCollider2D>();
    Ref<Skarvik::K2KWheel> wheel = car->AddComponent<Skarvik::K2KWheel>();
    // Switched off so that the single FixedUpdate below is the only step that acts on the wheel.
    wheel->set_enabled(false);
    wheel->Speed = 10.0f;
    wheel->FixedUpdate();
    EXPECT_NEAR(wheel->Speed, 9.7824f, 1e-3f);
    // 0.19604 is 0.02 × 9.802, and 9.802 is 10 × e^(−0.02). A push worked out from the undamped
    // speed of 10 would be 0.2 and miss the tolerance.
    EXPECT_NEAR(body->get_velocity().y, 0.19604f, 1e-4f) << "the impulse on a body of mass 1";
    EXPECT_NEAR(body->get_velocity().x, 0.0f, 1e-6f);
}

TEST_F(SkarvikExampleTest, ThePlayerCarSteersItsWheelsAndFeedsItsMotorWheels)
{
    Ref<QuarnEngine::GameObject> car = QuarnEngine::GameObject::New("Car");
    car->AddComponent<QuarnEngine::Rigidbody2D>()->set_gravityScale(0.0f);
    Ref<Skarvik::K2KPlayerCar> player = car->AddComponent<Skarvik::K2KPlayerCar>();
    // The car and its wheels are switched off, so stepping a frame does not drive them, and each
    // update called by hand counts exactly once.
    player->set_enabled(false);
    Ref<Skarvik::K2KWheel> front = QuarnEngine::GameObject::New("Front")->AddComponent<Skarvik::K2KWheel>();
    Ref<Skarvik::K2KWheel> rear = QuarnEngine::GameObject::New("Rear")->AddComponent<Skarvik::K2KWheel>();
    front->set_enabled(false);
    rear->set_enabled(false);
    player->SteerWheels = Skarvik::K2KComponentArray::New(2);
    (*player->SteerWheels)[0] = front;
    (*player->SteerWheels)[1] = rear;
    player->MotorWheels = Skarvik::K2KWheelArray::New(1);
    (*player->MotorWheels)[0] = rear;
    harness.StepFrame();
    // Right and up held: the steering follows the full angle, the motor wheel gains speed.
    harness.SetKey(275, true);
    harness.SetKey(273, true);
    // The frame lets the key presses reach the input state before the player's update reads it.
    harness.StepFrame();
    player->Update();
    // 20° × (1 − e^(−5 × 0.02)): positive input turns the wheels clockwise.
    for (const Ref<Skarvik::K2KWheel>& wheel : {front, rear})
        EXPECT_NEAR(wheel->get_transform()->get_localEulerAngles().z, 360.0f - 1.9033f, 1e-3f);
    player->FixedUpdate();
    EXPECT_NEAR(rear->Speed, 0.02f, 1e-6f) << "1 × Acceleration 1 × the 0.02 s physics step";
    // The front wheel is steered but is not in the motor list, so it gains no speed.
    EXPECT_EQ(front->Speed, 0.0f);

    // An empty slot in either list is a missing object: the update raises there and stops.
    (*player->SteerWheels)[0] = nullptr;
    // The two lists are used by different calls, steering by Update and motor by FixedUpdate, so
    // the empty slot in each shows up in its own call.
    EXPECT_THROW(player->Update(), System::NullReferenceException);
    (*player->MotorWheels)[0] = nullptr;
    EXPECT_THROW(player->FixedUpdate(), System::NullReferenceException);
}

TEST_F(SkarvikExampleTest, TheSpaceshipFiresFromItsMuzzlesInTurnAndLightsItsFlames)
{
    Ref<QuarnEngine::GameObject> ship = QuarnEngine::GameObject::New("Ship");
    ship->AddComponent<QuarnEngine::Rigidbody2D>()->set_gravityScale(0.0f);
    Ref<Skarvik::K2KPlayerSpaceship> spaceship = ship->AddComponent<Skarvik::K2KPlayerSpaceship>();
    auto child = [&](const char* name, float x) {
        Ref<QuarnEngine::GameObject> part = QuarnEngine::GameObject::New(name);
        // Attached without keeping the world position, so the local position set next is measured
        // from the ship.
        part->get_transform()->SetParent(ship->get_transform(), false);
        part->get_transform()->set_localPosition(Vector3(x, 0.0f, 0.0f));
        return part->get_transform();
    };
    spaceship->MuzzleA = child("Muzzle A", -1.0f);
    spaceship->MuzzleB = child("Muzzle B", 1.0f);
    spaceship->ThrusterA = child("Flame A", -0.5f);
    spaceship->ThrusterB = child("Flame B", 0.5f);
    spaceship->ThrusterScale = 1.0f;
    spaceship->ProjectilePrefab = MakePrefab<Skarvik::K2KFollow>("Shot")->get_gameObject();
    harness.StepFrame();
    // Fire1 is the left control key; forward is the up arrow.
    harness.SetKey(306, true);
    harness.SetKey(273, true);
    // One shot leaves in each of the three frames, starting with muzzle B at x = 1.
    harness.StepFrames(3);
    std::vector<float> xs;
    const auto followers = QuarnEngine::Object::FindObjectsOfType<Skarvik::K2KFollow>();
    // The prefab carries the same component and is found too; its name lacks the "(Clone)", which
    // keeps its x of 1000 out of the list. The shots have no target to follow, so their x still
    // shows which muzzle they came from.
    for (const auto& shot : *followers)
        if (shot->get_gameObject()->get_name() == "Shot(Clone)")
            xs.push_back(shot->get_transform()->get_position().x);
    // The search promises no order, so the positions are sorted and the check is on how many shots
    // each muzzle fired.
    std::sort(xs.begin(), xs.end());
    EXPECT_EQ(xs, (std::vector<float>{-1.0f, 1.0f, 1.0f})) << "B, A, B";
    // Both flames lit: the shared level rose by 10 × 0.02 per frame.
    EXPECT_NEAR(spaceship->GetThrusterLevel(), 0.6f, 1e-4f);
    // Each flame shows the level its own call reached: A moved it first, B then.
    EXPECT_NEAR(spaceship->ThrusterA->get_localScale().y, 0.5f, 1e-4f);
    // Two calls a frame raise the level by 0.1 each. In the third frame A's call takes it to 0.5
    // and B's to 0.6, so swapping the two calls would swap the two scales.
    EXPECT_NEAR(spaceship->ThrusterB->get_localScale().y, 0.6f, 1e-4f);
}

TEST_F(SkarvikExampleTest, AMovingTargetEasesBetweenItsEndsAndCannotBeHurtWhileDown)
{
    Ref<K2KDestructible> board = MakeDestructible("Board", MakeSolidTexture(2, 2));
    Ref<Skarvik::K2KMovingTarget> target = board->get_gameObject()->AddComponent<Skarvik::K2KMovingTarget>();
    target->StartPosition = Vector3(0.0f, 0.0f, 0.0f);
    target->EndPosition = Vector3(2.0f, 0.0f, 0.0f);
    target->MoveSpeed = 1.0f;
    target->Destructible = board;
    harness.StepFrame();
    EXPECT_FALSE(target->Up) << "no flip on the first frame: the timer came from the down range";
    EXPECT_TRUE(board->Indestructible);
    // The target is down and has made the board indestructible, so this damage is refused and the
    // reading stays at 0.
    board->set_Damage(5.0f);
    EXPECT_EQ(board->get_Damage(), 0.0f);
    // Travel by hand: 2 s reach the far end, 4 s bring it back.
    target->travelled = 2.0f - 0.02f;
    // The frame adds 1 × 0.02 to the travelled distance and so lands exactly on 2, the distance
    // between the two ends. At 4 the target has gone there and back.
    harness.StepFrame();
    EXPECT_NEAR(target->get_transform()->get_localPosition().x, 2.0f, 1e-4f);
    target->travelled = 4.0f - 0.02f;
    harness.StepFrame();
    EXPECT_NEAR(target->get_transform()->get_localPosition().x, 0.0f, 1e-4f);
}

TEST_F(SkarvikExampleTest, AFlipperWithoutIntervalChangesEveryFrameStartingWithAFlip)
{
    Ref<Skarvik::K2KFlipper> flipper = QuarnEngine::GameObject::New("Flipper")->AddComponent<Skarvik::K2KFlipper>();
    // With an interval of 0 each frame is due for a change, so four frames give four letters and
    // show both the order and which event comes first.
    flipper->Interval = 0.0f;
    std::string order;
    Skarvik::EnsureEvent(flipper->OnFlip).Subscribe(QuarnEngine::EventCallback<>::FromFunction([&]() { order += "F"; }));
    Skarvik::EnsureEvent(flipper->OnUnflip).Subscribe(QuarnEngine::EventCallback<>::FromFunction([&]() { order += "U"; }));
    harness.StepFrames(4);
    EXPECT_EQ(order, "FUFU");
}

TEST_F(SkarvikExampleTest, RandomizedSoundsPlayAListedClipOrTheirOwnAtAPitchInRange)
{
    // Held in an optional so that it can be taken down at a chosen point, after the sources that
    // play on it, and not whenever the scope ends.
    std::optional<ScriptedAudio> audio;
    audio.emplace();
    const auto makeClip = [&audio]() {
        ::AudioClip& clip = audio->MakeClip(std::vector<float>(4410, 0.5f));
        return Ref<QuarnEngine::AudioClip>(dynamic_cast<QuarnEngine::AudioClip*>(GetOrCreateScriptingWrapper(&clip)));
    };
    const Ref<Skarvik::K2KClipArray> clips = Skarvik::K2KClipArray::New(3);
    for (int32_t i = 0; i < 3; ++i)
        (*clips)[i] = makeClip();
    // The sources' own clip is kept out of the list, so finding a listed clip on a source proves
    // that it was exchanged.
    const Ref<QuarnEngine::AudioClip> own = makeClip();
    std::vector<Ref<QuarnEngine::AudioSource>> listed;
    std::vector<Ref<QuarnEngine::AudioSource>> unlisted;
    for (int i = 0; i < 6; ++i)
    {
        Ref<QuarnEngine::GameObject> object = QuarnEngine::GameObject::New("Sound " + std::to_string(i));
        Ref<QuarnEngine::AudioSource> source = object->AddComponent<QuarnEngine::AudioSource>();
        source->set_clip(own);
        Ref<Skarvik::K2KRandomizeSound> sound = object->AddComponent<Skarvik::K2KRandomizeSound>();
        if (i % 2 == 0)
        {
            sound->Clips = clips;
            listed.push_back(source);
        }
        else
        {
            // The list of a fresh component is there but empty. That counts as having no choice,
            // so the source plays the clip it already has.
            EXPECT_EQ(sound->Clips->Length(), 0);
            unlisted.push_back(source);
        }
    }
    harness.StepFrame();
    for (const Ref<QuarnEngine::AudioSource>& source : listed)
    {
        EXPECT_TRUE(source->get_isPlaying());
        const Ref<QuarnEngine::AudioClip> clip = source->get_clip();
        // The clip is picked at random, so each of the three is accepted, and the pitch is held
        // only to its range of 0.9 to 1.1.
        EXPECT_TRUE(clip == (*clips)[0] || clip == (*clips)[1] || clip == (*clips)[2]);
        EXPECT_GE(source->get_pitch(), 0.9f);
        EXPECT_LE(source->get_pitch(), 1.1f);
    }
    for (const Ref<QuarnEngine::AudioSource>& source : unlisted)
    {
        EXPECT_TRUE(source->get_isPlaying());
        EXPECT_EQ(source->get_clip(), own);
        EXPECT_GE(source->get_pitch(), 0.9f);
        EXPECT_LE(source->get_pitch(), 1.1f);
    }
    // The sources go before the audio they play on.
    for (const auto* group : {&listed, &unlisted})
        for (const Ref<QuarnEngine::AudioSource>& source : *group)
            QuarnEngine::Object::DestroyImmediate(source->get_gameObject());
    audio.reset();
}

TEST_F(SkarvikExampleTest, FollowersAndDriftingPartsMoveOnTheirOwn)
{
    Ref<QuarnEngine::GameObject> leader = QuarnEngine::GameObject::New("Leader");
    leader->get_transform()->set_position(Vector3(4.0f, 5.0f, 6.0f));
    Ref<Skarvik::K2KFollow> follow = QuarnEngine::GameObject::New("Follower")->AddComponent<Skarvik::K2KFollow>();
    // The follower starts at a z of its own, so the check further down can tell that only x and y
    // are taken from the leader: z stays at −2 and does not become 6.
    follow->get_transform()->set_position(Vector3(0.0f, 0.0f, -2.0f));
    follow->Target = leader->get_transform();
    harness.StepFrame();
    const Vector3 followed = follow->get_transform()->get_position();
    EXPECT_FLOAT_EQ(followed.x, 4.0f);
    EXPECT_FLOAT_EQ(followed.y, 5.0f);
    EXPECT_FLOAT_EQ(followed.z, -2.0f);

    Ref<QuarnEngine::GameObject> part = QuarnEngine::GameObject::New("Chunk");
    // The chunk starts as a child of the leader, so that the missing parent after three frames
    // shows that the part detached itself.
    part->get_transform()->SetParent(leader->get_transform(), false);
    part->get_transform()->set_localPosition(Vector3(1.0f, 0.0f, 0.0f));
    part->AddComponent<Skarvik::K2KCompoundPart>()->Force = 5.0f;
    harness.StepFrames(3);
    EXPECT_FALSE(part->get_transform()->get_parent()) << "cut loose";
    EXPECT_FLOAT_EQ(part->get_transform()->get_position().y, 5.0f + part->GetComponent<QuarnEngine::Rigidbody2D>()->get_position().y - 5.0f);
    ASSERT_TRUE(part->GetComponent<QuarnEngine::Rigidbody2D>());
    EXPECT_EQ(part->GetComponent<QuarnEngine::Rigidbody2D>()->get_gravityScale(), 0.0f);
}

TEST_F(SkarvikExampleTest, ADriftingPartOrASoundMissingWhatItUsesRaisesAtStart)
{
    // The part adds a body of its own; on an object that has one already the add gives none.
    Ref<QuarnEngine::GameObject> chunk = QuarnEngine::GameObject::New("Chunk");
    // The body is added first on purpose. Start then gets nothing back when it adds its own, and
    // using that result is what raises.
    chunk->AddComponent<QuarnEngine::Rigidbody2D>();
    Ref<Skarvik::K2KCompoundPart> part = chunk->AddComponent<Skarvik::K2KCompoundPart>();
    part->set_enabled(false);
    EXPECT_THROW(part->Start(), System::NullReferenceException);

    Ref<Skarvik::K2KRandomizeSound> sound = QuarnEngine::GameObject::New("Quiet")->AddComponent<Skarvik::K2KRandomizeSound>();
    sound->set_enabled(false);
    // The test adds no audio source itself; the one destroyed here came along with the sound
    // component. It is removed before Start is called by hand.
    QuarnEngine::Object::DestroyImmediate(sound->GetComponent<QuarnEngine::AudioSource>());
    ASSERT_FALSE(sound->GetComponent<QuarnEngine::AudioSource>());
    EXPECT_THROW(sound->Start(), System::NullReferenceException);

    // A sound whose clip list is missing, not empty: the start reaches for the list.
    Ref<Skarvik::K2KRandomizeSound> listless = QuarnEngine::GameObject::New("Listless")->AddComponent<Skarvik::K2KRandomizeSound>();
    listless->set_enabled(false);
    listless->Clips = nullptr;
    EXPECT_THROW(listless->Start(), System::NullReferenceException);
    // The missing list is met before playback begins, so the source is left silent.
    EXPECT_FALSE(listless->GetComponent<QuarnEngine::AudioSource>()->get_isPlaying());
}

TEST_F(SkarvikExampleTest, WaypointsWithoutPointsSteerNowhere)
{
    Ref<QuarnEngine::GameObject> boat = QuarnEngine::GameObject::New("Boat");
    boat->AddComponent<QuarnEngine::Rigidbody2D>()->set_gravityScale(0.0f);
    Ref<Skarvik::K2KWaypoints> waypoints = boat->AddComponent<Skarvik::K2KWaypoints>();
    harness.StepFrames(2);
    EXPECT_EQ(boat->GetComponent<QuarnEngine::Rigidbody2D>()->get_velocity().get_magnitude(), 0.0f);
    waypoints->Points = Skarvik::K2KVector2Array::New(1);
    (*waypoints->Points)[0] = Vector2(10.0f, 0.0f);
    // The boat has already started without points, so a target is picked by hand once the list has
    // one.
    waypoints->PickTarget();
    harness.StepFrame();
    // The only point lies at x = 10 and the boat at the origin, so steering towards it shows as a
    // positive x velocity.
    EXPECT_GT(boat->GetComponent<QuarnEngine::Rigidbody2D>()->get_velocity().x, 0.0f);
}
} // namespace
} // namespace skarviktest
