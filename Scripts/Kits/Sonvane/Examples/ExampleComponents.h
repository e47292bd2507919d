#pragma once
#include <string>

#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Platform/ScriptRuntime/List.h"
#include "Scripts/Engine/Collision.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/ParticleSystem.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/Sonvane/CustomEvent.h"

// The components of the kit's demonstration scene: objects fall and are shot at by a player object
// that fires two custom events, and a receiver logs them. They show how game code calls the manager.
namespace Sonvane::Examples
{
// The demonstration's fixed texts.
inline constexpr const char* kMoveStartedEvent = "Player Moves";
inline constexpr const char* kMoveStoppedEvent = "Player Stops";
inline constexpr const char* kHorizontalAxis = "Horizontal";
inline constexpr const char* kTargetName = "FallingObject";

class ExampleLabelSmall final : public QuarnEngine::ScriptBehaviour
{
public:
    ~ExampleLabelSmall() override;
    void Awake() { set_useGUILayout(false); }
    void OnGUI();
};

class ExampleLabelMedium final : public QuarnEngine::ScriptBehaviour
{
public:
    ~ExampleLabelMedium() override;
    void Awake() { set_useGUILayout(false); }
    void OnGUI();
};

class ExampleLabelTall final : public QuarnEngine::ScriptBehaviour
{
public:
    ~ExampleLabelTall() override;
    void Awake() { set_useGUILayout(false); }
    void OnGUI();
};

class ExampleLabelLarge final : public QuarnEngine::ScriptBehaviour
{
public:
    ~ExampleLabelLarge() override;
    void Awake() { set_useGUILayout(false); }
    void OnGUI();
};

// A text and a button that loads the scene of build index 1.
class ExampleMenu final : public QuarnEngine::ScriptBehaviour
{
public:
    ~ExampleMenu() override;
    void Awake() { set_useGUILayout(false); }
    void OnGUI();
};

// Destroys its object once its particle system (children included) has nothing left alive.
class ExampleParticleCleanup final : public QuarnEngine::ScriptBehaviour
{
public:
    ~ExampleParticleCleanup() override;
    void Awake();
    void Update();
    void OnDestroy() { m_System = nullptr; }

private:
    scripting::Ref<QuarnEngine::ParticleSystem> m_System;
};

#define EXAMPLE_FALLING_OBJECT_FIELDS(FIELD) FIELD(public, scripting::Ref<QuarnEngine::GameObject>, spawnPrefab, )

// Falls and drifts by steps fixed at wake-up, spins, and goes below height -5. At its start it leaves
// an instance of spawnPrefab where it is.
class ExampleFallingObject final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(ExampleFallingObject, EXAMPLE_FALLING_OBJECT_FIELDS);
    ~ExampleFallingObject() override;
    void Awake();
    void Start();
    void Update();
    void OnDestroy() { m_OwnTransform = nullptr; }
    float FallStep() const { return m_FallStep; }
    float DriftStep() const { return m_DriftStep; }

private:
    scripting::Ref<QuarnEngine::Transform> m_OwnTransform;
    float m_FallStep = 0.0f;
    float m_DriftStep = 0.0f;
};

#define EXAMPLE_SPAWNER_FIELDS(FIELD)                                        \
    FIELD(public, scripting::Ref<QuarnEngine::GameObject>, prefab, )         \
    FIELD(public, bool, spawningOn, false)

// Makes one or two instances of prefab at random places beside it every 0.3 to 0.7 seconds.
class ExampleSpawner final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(ExampleSpawner, EXAMPLE_SPAWNER_FIELDS);
    ~ExampleSpawner() override;
    void Awake();
    void Update();
    void OnDestroy() { m_OwnTransform = nullptr; }
    float NextSpawnTime() const { return m_NextSpawnTime; }

private:
    void ScheduleNext();

    scripting::Ref<QuarnEngine::Transform> m_OwnTransform;
    float m_NextSpawnTime = 0.0f;
};

// Flies up, and destroys itself and a target it hits.
class ExampleProjectile final : public QuarnEngine::ScriptBehaviour
{
public:
    ~ExampleProjectile() override;
    void Awake() { m_OwnTransform = get_transform(); }
    void Update();
    void OnCollisionEnter(scripting::Ref<QuarnEngine::Collision> collision);
    void OnDestroy() { m_OwnTransform = nullptr; }

private:
    scripting::Ref<QuarnEngine::Transform> m_OwnTransform;
};

#define EXAMPLE_PLAYER_FIELDS(FIELD)                                              \
    FIELD(public, scripting::Ref<QuarnEngine::GameObject>, projectilePrefab, )    \
    FIELD(public, bool, canShoot, true)

// Moves sideways by the horizontal axis, firing the first custom event when a move starts and the
// second when it stops, and shoots projectiles with the primary mouse button.
class ExamplePlayer final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(ExamplePlayer, EXAMPLE_PLAYER_FIELDS);
    ~ExamplePlayer() override;
    void Awake() { m_OwnTransform = get_transform(); }
    void Update();
    void OnCollisionEnter(scripting::Ref<QuarnEngine::Collision> collision);
    void OnDestroy() { m_OwnTransform = nullptr; }

private:
    scripting::Ref<QuarnEngine::Transform> m_OwnTransform;
    float m_LastMove = 0.0f;
};

#define EXAMPLE_RESPAWNER_FIELDS(FIELD) FIELD(public, scripting::Ref<QuarnEngine::GameObject>, target, )

// Brings its target back one second after it finds it inactive.
class ExampleRespawner final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(ExampleRespawner, EXAMPLE_RESPAWNER_FIELDS);
    ~ExampleRespawner() override;
    void Update();
    float RespawnTime() const { return m_RespawnTime; }

private:
    float m_RespawnTime = -1.0f;
};

using NameList = scripting::List<std::string>;

#define EXAMPLE_EVENT_RECEIVER_FIELDS(FIELD) FIELD(public, scripting::Ref<NameList>, eventNames, DemonstrationEvents())

scripting::Ref<NameList> DemonstrationEvents();

// Logs the two custom events of the demonstration.
class ExampleEventReceiver final : public QuarnEngine::ScriptBehaviour, public CustomEventReceiver
{
    SCRIPT_DECLARE_FIELDS(ExampleEventReceiver, EXAMPLE_EVENT_RECEIVER_FIELDS);
    ~ExampleEventReceiver() override;
    void Start() { ValidateCustomEventNames(); }
    void OnEnable() { RegisterAsReceiver(); }
    void OnDisable() { UnregisterAsReceiver(); }

    void ValidateCustomEventNames() override;
    void ReceiveCustomEvent(const std::string& eventName, QuarnEngine::Vector3 origin) override;
    bool HandlesCustomEvent(const std::string& eventName) override;
    void RegisterAsReceiver() override;
    void UnregisterAsReceiver() override;
    scripting::Ref<EventResponseList> ReceivedEventResponses() override;
};
} // namespace Sonvane::Examples
