#pragma once
// Components that fire, throw and spawn things into a scene of destructible sprites: a streaking
// bullet, a projectile that hits alpha without colliders, a gun that follows the pointer, a random
// thrower, a spawner and a click spawner.
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/Array.h"
#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/Collision2D.h"
#include "Scripts/Engine/FieldDisplayAttributes.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Input.h"
#include "Scripts/Engine/LayerMask.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Scripts/Engine/Vector2.h"
#include "Scripts/Engine/Vector3.h"

namespace Skarvik
{
#define K2K_BULLET_FIELDS(FIELD)                                                             \
    FIELD(public, std::string, IgnoreTag, )                                                  \
    FIELD(public, QuarnEngine::LayerMask, Layers, (QuarnEngine::LayerMask::FromInt(-1)))     \
    FIELD(public, scripting::Ref<QuarnEngine::GameObject>, ExplosionPrefab, )                \
    FIELD(public, float, Speed, 0.0f)                                                        \
    FIELD(public, float, MaxLength, 0.0f)                                                    \
    FIELD(public, QuarnEngine::Vector3, MaxScale, )                                          \
    FIELD(private, QuarnEngine::Vector3, oldPosition, )

// A fast streak along its own +y: each frame it moves, ray-casts the whole streak from its tail to
// its head and bursts on the first collider it meets (unless that collider has IgnoreTag). Its scale
// grows with the streak up to MaxScale at MaxLength. Menu: "Shardel/K2K Bullet".
class K2KBullet final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(K2KBullet, K2K_BULLET_FIELDS);
    K2KBullet();
    ~K2KBullet() override;
    void Start();
    // Update runs Move, late update runs Trace.
    void Update();
    void LateUpdate();
    void Move();
    void Trace();
};

#define K2K_COLLIDERLESS_IMPACT_FIELDS(FIELD)                                                                           \
    FIELD(public, scripting::Ref<QuarnEngine::GameObject>, HitPrefab, ,                                                 \
          .Attr<QuarnEngine::FieldHintAttribute>("The prefab that gets spawned once this GameObject hits a destructible")) \
    FIELD(private, QuarnEngine::Vector3, oldPosition, )

// Checks the segment it moved along each frame against the alpha of every destructible and bursts on
// the nearest hit: neither it nor the sprites need physics colliders. Menu: "Shardel/K2K Colliderless Impact".
class K2KColliderlessImpact final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(K2KColliderlessImpact, K2K_COLLIDERLESS_IMPACT_FIELDS);
    K2KColliderlessImpact();
    ~K2KColliderlessImpact() override;
    void Start();
    void OnEnable();
    void LateUpdate();
};

#define K2K_GUN_FIELDS(FIELD)                                                  \
    FIELD(public, float, MoveScale, 0.25f)                                     \
    FIELD(public, float, MoveDampening, 5.0f)                                  \
    FIELD(public, scripting::Ref<QuarnEngine::GameObject>, MuzzlePrefab, )     \
    FIELD(public, scripting::Ref<QuarnEngine::GameObject>, TargetPrefab, )

// Follows the pointer's offset from the screen centre and spawns a muzzle at itself and a target at
// the pointer when clicked. Menu: "Shardel/K2K Gun".
class K2KGun final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(K2KGun, K2K_GUN_FIELDS);
    K2KGun();
    ~K2KGun() override;
    void Update();
};

using K2KGameObjectArray = scripting::Array<scripting::Ref<QuarnEngine::GameObject>>;

#define K2K_THROWER_FIELDS(FIELD)                                                               \
    FIELD(public, scripting::Ref<K2KGameObjectArray>, Prefabs, K2KGameObjectArray::New(0))      \
    FIELD(public, float, DelayMin, 0.5f)                                                        \
    FIELD(public, float, DelayMax, 2.0f)                                                        \
    FIELD(public, float, SpeedMin, 10.0f)                                                       \
    FIELD(public, float, SpeedMax, 20.0f)                                                       \
    FIELD(public, float, Spread, 10.0f)                                                         \
    FIELD(private, float, countdown, 0.0f)

// Throws a random prefab upward (within Spread degrees of world +y, spinning) after a random pause.
// Menu: "Shardel/K2K Thrower".
class K2KThrower final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(K2KThrower, K2K_THROWER_FIELDS);
    K2KThrower();
    ~K2KThrower() override;
    void Update();
};

#define K2K_SPAWNER_FIELDS(FIELD)                                                                                                \
    FIELD(public, scripting::Ref<QuarnEngine::GameObject>, Source, ,                                                             \
          .Attr<QuarnEngine::FieldHintAttribute>("The source GameObject you want to spawn"))                                     \
    FIELD(public, bool, SpawnOnStart, false, .Attr<QuarnEngine::FieldHintAttribute>("Should the source get spawned in Start?"))

// Instantiates Source on start, on request, or at each contact point of a collision. Menu:
// "Shardel/K2K Spawner".
class K2KSpawner final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(K2KSpawner, K2K_SPAWNER_FIELDS);
    K2KSpawner();
    ~K2KSpawner() override;
    void Start();
    // Answers the collision-enter message: one instance per contact, the last contact's first.
    void SpawnAtContacts(scripting::Ref<QuarnEngine::Collision2D> collision);
    void OnCollisionEnter2D(scripting::Ref<QuarnEngine::Collision2D> collision) { SpawnAtContacts(std::move(collision)); }
    // At the spawner's position, at a 2D position (z = 0), or at a 3D one; always with its rotation.
    void Spawn();
    void Spawn(QuarnEngine::Vector2 position);
    void Spawn(QuarnEngine::Vector3 position);
};

#define K2K_CLICK_TO_SPAWN_FIELDS(FIELD)                                                                                 \
    FIELD(public, QuarnEngine::KeyCode, Key, QuarnEngine::KeyCode::Mouse0,                                               \
          .Attr<QuarnEngine::FieldHintAttribute>("The key you must hold down to spawn"))                                 \
    FIELD(public, scripting::Ref<QuarnEngine::GameObject>, Prefab, ,                                                     \
          .Attr<QuarnEngine::FieldHintAttribute>("The prefab that gets spawned under the mouse when clicking"))          \
    FIELD(private, scripting::Ref<QuarnEngine::Camera>, cachedCamera, )

// Drops Prefab under the pointer, turned at random, when Key goes down. Menu: "Shardel/K2K Click To Spawn".
class K2KClickToSpawn final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(K2KClickToSpawn, K2K_CLICK_TO_SPAWN_FIELDS);
    K2KClickToSpawn();
    ~K2KClickToSpawn() override;
    void Update();
};
} // namespace Skarvik
