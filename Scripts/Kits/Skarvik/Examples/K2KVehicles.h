#pragma once
// Player-driven vehicles of the example scenes, made of 2D rigid bodies: a car that steers its wheel
// objects and feeds speed into wheels that push its body, and a spaceship that turns, thrusts, fires
// from two muzzles in turn and animates two flames.
#include <cstdint>

#include "Platform/ScriptRuntime/Array.h"
#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Scripts/Engine/Component.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Rigidbody2D.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/Vector2.h"
#include "Scripts/Engine/FieldDisplayAttributes.h"

namespace Skarvik
{
#define K2K_WHEEL_FIELDS(FIELD)                                                                                          \
    FIELD(public, float, Speed, 0.0f, .Attr<QuarnEngine::FieldHintAttribute>("The current rotational speed of the wheel")) \
    FIELD(public, float, MatchDampening, 1.0f,                                                                           \
          .Attr<QuarnEngine::FieldHintAttribute>("How quickly the wheel matches the ground speed"))                      \
    FIELD(public, float, SlowDampening, 0.1f, .Attr<QuarnEngine::FieldHintAttribute>("How quickly the wheels slow down")) \
    FIELD(public, scripting::Ref<QuarnEngine::Rigidbody2D>, Body, ,                                                      \
          .Attr<QuarnEngine::FieldHintAttribute>("How quickly the wheel matches the ground speed"))                      \
    FIELD(private, bool, initialized, false)                                                                             \
    FIELD(private, QuarnEngine::Vector2, lastPosition, )

// Matches its speed to the distance it really travels and pushes its body along its own up axis.
// Menu: "Shardel/K2K Wheel".
class K2KWheel final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(K2KWheel, K2K_WHEEL_FIELDS);
    K2KWheel();
    ~K2KWheel() override;
    void FixedUpdate();
    void AddSpeed(float amount) { Speed += amount; }
};

using K2KComponentArray = scripting::Array<scripting::Ref<QuarnEngine::Component>>;
using K2KWheelArray = scripting::Array<scripting::Ref<K2KWheel>>;

#define K2K_PLAYER_CAR_FIELDS(FIELD)                                                            \
    FIELD(public, scripting::Ref<K2KComponentArray>, SteerWheels, K2KComponentArray::New(0))    \
    FIELD(public, float, MaxSteer, 20.0f)                                                       \
    FIELD(public, float, SteerDampening, 5.0f)                                                  \
    FIELD(public, scripting::Ref<K2KWheelArray>, MotorWheels, K2KWheelArray::New(0))            \
    FIELD(public, float, Acceleration, 1.0f)                                                    \
    FIELD(private, float, steer, 0.0f)

// Steers its wheel objects with the horizontal axis and feeds the vertical axis into its motor
// wheels. Menu: "Shardel/K2K Player Car".
class K2KPlayerCar final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(K2KPlayerCar, K2K_PLAYER_CAR_FIELDS);
    K2KPlayerCar();
    ~K2KPlayerCar() override;
    void Update();
    void FixedUpdate();
};

#define K2K_PLAYER_SPACESHIP_FIELDS(FIELD)                                         \
    FIELD(public, scripting::Ref<QuarnEngine::GameObject>, ProjectilePrefab, )     \
    FIELD(public, scripting::Ref<QuarnEngine::GameObject>, EffectPrefab, )         \
    FIELD(public, float, ShootDelay, 0.0f)                                         \
    FIELD(public, float, TurnTorque, 0.0f)                                         \
    FIELD(public, float, ThrustForce, 0.0f)                                        \
    FIELD(public, float, ThrusterScale, 0.0f)                                      \
    FIELD(public, float, ThrusterFlicker, 0.0f)                                    \
    FIELD(public, scripting::Ref<QuarnEngine::Transform>, MuzzleA, )               \
    FIELD(public, scripting::Ref<QuarnEngine::Transform>, MuzzleB, )               \
    FIELD(public, scripting::Ref<QuarnEngine::Transform>, ThrusterA, )             \
    FIELD(public, scripting::Ref<QuarnEngine::Transform>, ThrusterB, )             \
    FIELD(private, float, thrusterLevel, 0.0f)                                     \
    FIELD(private, float, cooldown, 0.0f)                                          \
    FIELD(private, int32_t, shotCount, 0)                                          \
    FIELD(private, scripting::Ref<QuarnEngine::Rigidbody2D>, body, )

// Turns and thrusts its body with the axes, fires from MuzzleB and MuzzleA in turn while the fire
// button is held, and scales two flames with one shared level. Menu: "Shardel/K2K Player Spaceship".
class K2KPlayerSpaceship final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(K2KPlayerSpaceship, K2K_PLAYER_SPACESHIP_FIELDS);
    K2KPlayerSpaceship();
    ~K2KPlayerSpaceship() override;
    void Update();
    void FixedUpdate();
    void UpdateThruster(const scripting::Ref<QuarnEngine::Transform>& flame, bool lit);
    float GetThrusterLevel() const { return thrusterLevel; }
};
} // namespace Skarvik
