/*
 * Fires, moves and spawns objects: projectiles that test the path they have covered for hits, and
 * launchers that create prefabs from the pointer, a timer, a key or a collision. Both projectile
 * kinds keep oldPosition as the start of the next path test, so it has to be set before the first
 * LateUpdate. The bullet moves itself in Update and traces in LateUpdate; the colliderless one
 * only watches movement made by something else. Prefab references are tested before use, and an
 * unset one usually skips just its own effect.
 */
#include "Scripts/Kits/Skarvik/Examples/K2KProjectiles.h"

#include <cmath>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/EngineAttributes.h"
#include "Scripts/Engine/Physics2D.h"
#include "Scripts/Engine/Random.h"
#include "Scripts/Engine/Rigidbody2D.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/Skarvik/K2KDestructible.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Skarvik
{
using QuarnEngine::Object;
using QuarnEngine::Quaternion;
using QuarnEngine::Vector2;
using QuarnEngine::Vector3;

namespace
{
bool ProjectileAlive(const scripting::Ref<Object>& object)
{
    return Object::OperatorBool(object);
}

// Drops z, since the 2D physics query takes planar points.
Vector2 ProjectilePlanar(const Vector3& v)
{
    return Vector2(v.x, v.y);
}
} // namespace

K2KBullet::K2KBullet() = default;
K2KBullet::~K2KBullet() = default;

void K2KBullet::Start()
{
    // The tail starts at the bullet itself, so the streak has no length at first and the first
    // trace does not reach back to some unrelated point.
    oldPosition = get_transform()->get_position();
}

void K2KBullet::Update()
{
    Move();
}

void K2KBullet::LateUpdate()
{
    Trace();
}

void K2KBullet::Move()
{
    // Moves along the bullet's own y axis, so its rotation decides the heading.
    get_transform()->Translate(0.0f, Speed * QuarnEngine::Time::get_deltaTime(), 0.0f);
}

void K2KBullet::Trace()
{
    const scripting::Ref<QuarnEngine::Transform> transform = get_transform();
    const Vector3 p = transform->get_position();
    const Vector3 d = p - oldPosition;
    float distance = d.get_magnitude();
    const Vector3 n = d.get_normalized();
    // The whole streak, tail to head, before the tail is dragged along.
    const QuarnEngine::RaycastHit2D hit = QuarnEngine::Physics2D::Raycast(ProjectilePlanar(oldPosition), ProjectilePlanar(n), distance,
                                                                          QuarnEngine::LayerMask::ToInt(Layers));
    // Until the streak reaches MaxLength the tail stays at the starting point. After that it
    // trails by exactly MaxLength: with a limit of 2 and a head 5 away, the tail is put 2 behind
    // the head. Each ray therefore starts at or behind the previous head, leaving no gap between
    // frames.
    if (distance > MaxLength)
    {
        oldPosition = p - n * MaxLength;
        distance = MaxLength;
    }
    // Scales with the streak's share of its full length: 1 of 2 gives half of MaxScale. It uses
    // the shortened distance, so the scale never passes MaxScale.
    transform->set_localScale(MaxScale * K2KHelper::Divide(distance, MaxLength));
    if (!ProjectileAlive(scripting::Ref<Object>(hit.collider)))
        return;
    // A collider with the ignored tag lets the bullet fly on; an empty IgnoreTag turns this filter
    // off.
    if (!IgnoreTag.empty() && IgnoreTag == hit.collider->get_tag())
        return;
    // The explosion is optional; the bullet is destroyed on a hit with or without it.
    if (ProjectileAlive(scripting::Ref<Object>(ExplosionPrefab)))
        Object::Instantiate(scripting::Ref<Object>(ExplosionPrefab), Vector3(hit.point.x, hit.point.y, 0.0f), Quaternion::get_identity());
    QuarnEngine::DestroyIfAlive(get_gameObject());
}

K2KColliderlessImpact::K2KColliderlessImpact() = default;
K2KColliderlessImpact::~K2KColliderlessImpact() = default;

void K2KColliderlessImpact::Start()
{
    oldPosition = get_transform()->get_position();
}

void K2KColliderlessImpact::OnEnable()
{
    // Start runs once, but an object can be enabled again later. Resetting here keeps the next
    // test from sweeping the whole line between where it was switched off and where it is now.
    oldPosition = get_transform()->get_position();
}

void K2KColliderlessImpact::LateUpdate()
{
    const scripting::Ref<QuarnEngine::Transform> transform = get_transform();
    const Vector3 p = transform->get_position();
    // Tests the segment covered since the last frame instead of the end point alone, so a fast
    // object cannot skip over a thin sprite.
    const scripting::Ref<K2KAlphaHit> hit = K2KDestructible::RaycastAll(oldPosition, p);
    // Advanced before the early return, so the next segment begins where this one ended, hit or
    // not.
    oldPosition = p;
    if (!hit)
        return;
    if (ProjectileAlive(scripting::Ref<Object>(HitPrefab)))
        Object::Instantiate(scripting::Ref<Object>(HitPrefab), hit->Position, transform->get_rotation());
    QuarnEngine::DestroyIfAlive(get_gameObject());
}

K2KGun::K2KGun() = default;
K2KGun::~K2KGun() = default;

void K2KGun::Update()
{
    const scripting::Ref<QuarnEngine::Transform> transform = get_transform();
    const Vector3 local = transform->get_localPosition();
    const Vector3 pointer = QuarnEngine::Input::get_mousePosition();
    // The pointer is measured from the screen centre: at a width of 800, a pointer at x 600 aims
    // for 200 times MoveScale. The halving is done in integers, so a width of 801 also uses 400.
    const float tx = MoveScale * (pointer.x - static_cast<float>(QuarnEngine::Screen::get_width() / 2));
    const float ty = MoveScale * (pointer.y - static_cast<float>(QuarnEngine::Screen::get_height() / 2));
    const float dt = QuarnEngine::Time::get_deltaTime();
    // Both axes ease from the current local position, and z is passed through unchanged.
    transform->set_localPosition(
        Vector3(K2KHelper::Dampen(local.x, tx, MoveDampening, dt, 0.0f), K2KHelper::Dampen(local.y, ty, MoveDampening, dt, 0.0f), local.z));
    // Only the frame in which the button goes down fires; holding it does not repeat.
    if (!QuarnEngine::Input::GetMouseButtonDown(0))
        return;
    if (ProjectileAlive(scripting::Ref<Object>(MuzzlePrefab)))
        Object::Instantiate(scripting::Ref<Object>(MuzzlePrefab), transform->get_position(), Quaternion::get_identity());
    const scripting::Ref<QuarnEngine::Camera> camera = QuarnEngine::Camera::get_main();
    // Without a main camera just the target is skipped; the gun has already moved and shown its
    // muzzle effect.
    if (ProjectileAlive(scripting::Ref<Object>(TargetPrefab)) && ProjectileAlive(scripting::Ref<Object>(camera)))
        Object::Instantiate(scripting::Ref<Object>(TargetPrefab), camera->ScreenToWorldPoint(pointer), Quaternion::get_identity());
}

K2KThrower::K2KThrower() = default;
K2KThrower::~K2KThrower() = default;

void K2KThrower::Update()
{
    countdown -= QuarnEngine::Time::get_deltaTime();
    if (countdown > 0.0f)
        return;
    // Set again before the checks below, so an empty list or a failed throw waits out a new delay
    // instead of trying every frame.
    countdown = QuarnEngine::Random::Range(DelayMin, DelayMax);
    if (!Prefabs || Prefabs->Length() == 0)
        return;
    const int32_t index = QuarnEngine::Random::RandomRangeInt(0, Prefabs->Length());
    const scripting::Ref<QuarnEngine::GameObject> thrown =
        scripting::RefCast<QuarnEngine::GameObject>(Object::Instantiate(scripting::Ref<Object>((*Prefabs)[index])));
    if (!thrown)
        return;
    // The copy was made without a position, so it is moved to the thrower here; its rotation is
    // left as created.
    thrown->get_transform()->set_position(get_transform()->get_position());
    const scripting::Ref<QuarnEngine::Rigidbody2D> body = thrown->GetComponent<QuarnEngine::Rigidbody2D>();
    // A prefab without a body still appears at the thrower, but gets no velocity or spin.
    if (!body)
        return;
    // The cone stands around world +y, whatever the thrower's own rotation.
    const float angle = QuarnEngine::Random::Range(-0.5f, 0.5f) * Spread * 0.017453292f;
    const float speed = QuarnEngine::Random::Range(SpeedMin, SpeedMax);
    // Sine goes to x and cosine to y, so angle 0 is straight up. A Spread of 60 allows up to 30
    // degrees either way; at 30 degrees and speed 10 the velocity is about (5, 8.66).
    body->set_velocity(Vector2(speed * std::sin(angle), speed * std::cos(angle)));
    body->set_angularVelocity(QuarnEngine::Random::Range(-180.0f, 180.0f));
}

K2KSpawner::K2KSpawner() = default;
K2KSpawner::~K2KSpawner() = default;

void K2KSpawner::Start()
{
    if (SpawnOnStart)
        Spawn();
}

void K2KSpawner::SpawnAtContacts(scripting::Ref<QuarnEngine::Collision2D> collision)
{
    // Without a source or a collision there is nothing to copy or no place to put it.
    if (!ProjectileAlive(scripting::Ref<Object>(Source)) || !collision)
        return;
    const scripting::Ref<QuarnEngine::ContactPoint2DArray> contacts = collision->get_contactPoints();
    if (!contacts)
        return;
    const Quaternion rotation = get_transform()->get_rotation();
    // Makes one copy per contact point, so a collision with two contacts spawns two. The last
    // contact is handled first.
    for (int32_t i = contacts->Length() - 1; i >= 0; --i)
    {
        const Vector2 point = (*contacts)[i].get_point();
        Object::Instantiate(scripting::Ref<Object>(Source), Vector3(point.x, point.y, 0.0f), rotation);
    }
}

void K2KSpawner::Spawn()
{
    // The position is a Vector3, so this picks the overload that does the spawning and keeps the
    // spawner's own z.
    Spawn(get_transform()->get_position());
}

void K2KSpawner::Spawn(Vector2 position)
{
    // A planar position is placed at z 0, not at the spawner's depth.
    Spawn(Vector3(position.x, position.y, 0.0f));
}

void K2KSpawner::Spawn(Vector3 position)
{
    // The single place where the Spawn overloads create an object; each copy takes the spawner's
    // rotation.
    if (ProjectileAlive(scripting::Ref<Object>(Source)))
        Object::Instantiate(scripting::Ref<Object>(Source), position, get_transform()->get_rotation());
}

K2KClickToSpawn::K2KClickToSpawn() = default;
K2KClickToSpawn::~K2KClickToSpawn() = default;

void K2KClickToSpawn::Update()
{
    // Looked up again whenever the cached camera is gone, so a replaced main camera is picked up.
    if (!ProjectileAlive(scripting::Ref<Object>(cachedCamera)))
        cachedCamera = QuarnEngine::Camera::get_main();
    if (!QuarnEngine::Input::GetKeyDownInt(static_cast<int32_t>(Key)) || !ProjectileAlive(scripting::Ref<Object>(Prefab)) ||
        !ProjectileAlive(scripting::Ref<Object>(cachedCamera)))
        return;
    // The random angle is about z, so copies differ only by their turn in the sprite plane.
    Object::Instantiate(scripting::Ref<Object>(Prefab), cachedCamera->ScreenToWorldPoint(QuarnEngine::Input::get_mousePosition()),
                        Quaternion::Euler(0.0f, 0.0f, QuarnEngine::Random::Range(0.0f, 360.0f)));
}
} // namespace Skarvik

SCRIPT_REGISTER_DECLARED_CLASS(Skarvik::K2KBullet, FsmStoredNames::kBreakableSpritesKit, "K2KBullet", K2K_BULLET_FIELDS)
{
    using Skarvik::K2KBullet;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.ClassAttr<QuarnEngine::ComponentMenuPathAttribute>("Shardel/K2K Bullet");
    c.Method<&K2KBullet::Start>("Start").Method<&K2KBullet::Update>("Update").Method<&K2KBullet::LateUpdate>("LateUpdate");
    // Move and Trace are registered too, beside the callbacks that call them.
    c.Method<&K2KBullet::Move>("Move").Method<&K2KBullet::Trace>("Trace");
}

SCRIPT_REGISTER_DECLARED_CLASS(Skarvik::K2KColliderlessImpact, FsmStoredNames::kBreakableSpritesKit, "K2KColliderlessImpact",
                               K2K_COLLIDERLESS_IMPACT_FIELDS)
{
    using Skarvik::K2KColliderlessImpact;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.ClassAttr<QuarnEngine::ComponentMenuPathAttribute>("Shardel/K2K Colliderless Impact");
    c.Method<&K2KColliderlessImpact::Start>("Start").Method<&K2KColliderlessImpact::OnEnable>("OnEnable");
    c.Method<&K2KColliderlessImpact::LateUpdate>("LateUpdate");
}

SCRIPT_REGISTER_DECLARED_CLASS(Skarvik::K2KGun, FsmStoredNames::kBreakableSpritesKit, "K2KGun", K2K_GUN_FIELDS)
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.ClassAttr<QuarnEngine::ComponentMenuPathAttribute>("Shardel/K2K Gun");
    c.Method<&Skarvik::K2KGun::Update>("Update");
}

SCRIPT_REGISTER_DECLARED_CLASS(Skarvik::K2KThrower, FsmStoredNames::kBreakableSpritesKit, "K2KThrower", K2K_THROWER_FIELDS)
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.ClassAttr<QuarnEngine::ComponentMenuPathAttribute>("Shardel/K2K Thrower");
    c.Method<&Skarvik::K2KThrower::Update>("Update");
}

SCRIPT_REGISTER_DECLARED_CLASS(Skarvik::K2KSpawner, FsmStoredNames::kBreakableSpritesKit, "K2KSpawner", K2K_SPAWNER_FIELDS)
{
    using Skarvik::K2KSpawner;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.ClassAttr<QuarnEngine::ComponentMenuPathAttribute>("Shardel/K2K Spawner");
    c.Method<&K2KSpawner::Start>("Start").Method<&K2KSpawner::SpawnAtContacts>("SpawnAtContacts");
    c.Method<&K2KSpawner::OnCollisionEnter2D>("OnCollisionEnter2D");
    // Three methods share this name, so each cast names the signature that its registration means.
    c.Method<static_cast<void (K2KSpawner::*)()>(&K2KSpawner::Spawn)>("Spawn");
    c.Method<static_cast<void (K2KSpawner::*)(QuarnEngine::Vector2)>(&K2KSpawner::Spawn)>("Spawn");
    c.Method<static_cast<void (K2KSpawner::*)(QuarnEngine::Vector3)>(&K2KSpawner::Spawn)>("Spawn");
}

SCRIPT_REGISTER_DECLARED_CLASS(Skarvik::K2KClickToSpawn, FsmStoredNames::kBreakableSpritesKit, "K2KClickToSpawn", K2K_CLICK_TO_SPAWN_FIELDS)
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.ClassAttr<QuarnEngine::ComponentMenuPathAttribute>("Shardel/K2K Click To Spawn");
    c.Method<&Skarvik::K2KClickToSpawn::Update>("Update");
}
