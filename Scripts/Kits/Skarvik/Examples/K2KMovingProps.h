#pragma once
// Small example components that give a scene of destructible sprites some life: a flipping target
// that glides between two points, a body steered to random waypoints, a follower, a flipper that
// raises two events in turn, a part that drifts off on its own, and a sound played at a random pitch.
#include <cstdint>

#include "Platform/ScriptRuntime/Array.h"
#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Scripts/Engine/FieldDisplayAttributes.h"
#include "Scripts/Engine/Rigidbody2D.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Scripts/Engine/ScriptEvent.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/Vector2.h"
#include "Scripts/Engine/Vector3.h"

namespace QuarnEngine
{
class AudioClip;
}

namespace Skarvik
{
class K2KDestructible;

#define K2K_MOVING_TARGET_FIELDS(FIELD)                                   \
    FIELD(public, bool, Up, false)                                        \
    FIELD(public, float, FlipDampening, 10.0f)                            \
    FIELD(public, float, UpTimeMin, 1.0f)                                 \
    FIELD(public, float, UpTimeMax, 2.0f)                                 \
    FIELD(public, float, DownTimeMin, 1.0f)                               \
    FIELD(public, float, DownTimeMax, 10.0f)                              \
    FIELD(public, QuarnEngine::Vector3, StartPosition, )                  \
    FIELD(public, QuarnEngine::Vector3, EndPosition, )                    \
    FIELD(public, float, travelled, 0.0f)                                 \
    FIELD(public, float, MoveSpeed, 0.0f)                                 \
    FIELD(public, scripting::Ref<K2KDestructible>, Destructible, )        \
    FIELD(private, float, countdown, 0.0f)                                \
    FIELD(private, float, angle, 0.0f)

// A target that flips up and down about its y axis on random timers, cannot be damaged while down,
// and glides back and forth between two local points. Menu: "Shardel/K2K Moving Target".
class K2KMovingTarget final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(K2KMovingTarget, K2K_MOVING_TARGET_FIELDS);
    K2KMovingTarget();
    ~K2KMovingTarget() override;
    void Start();
    void Update();
    void ResetTimer();
};

using K2KVector2Array = scripting::Array<QuarnEngine::Vector2>;

#define K2K_WAYPOINTS_FIELDS(FIELD)                                                     \
    FIELD(public, scripting::Ref<K2KVector2Array>, Points, K2KVector2Array::New(0))     \
    FIELD(public, float, Dampening, 5.0f)                                               \
    FIELD(public, float, MaxDistance, 2.0f)                                             \
    FIELD(public, float, SpeedScale, 2.0f)                                              \
    FIELD(public, float, MinDistance, 1.0f)                                             \
    FIELD(private, QuarnEngine::Vector2, currentPoint, )                                \
    FIELD(private, scripting::Ref<QuarnEngine::Rigidbody2D>, body, )

// Steers its body toward a randomly chosen point of Points, picking another on arrival. Without
// points it steers nowhere. Menu: "Shardel/K2K Waypoints".
class K2KWaypoints final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(K2KWaypoints, K2K_WAYPOINTS_FIELDS);
    K2KWaypoints();
    ~K2KWaypoints() override;
    void Start();
    void Update();
    void PickTarget();
    QuarnEngine::Vector2 GetCurrentPoint() const { return currentPoint; }
};

#define K2K_FOLLOW_FIELDS(FIELD)                                                                                        \
    FIELD(public, scripting::Ref<QuarnEngine::Transform>, Target, ,                                                     \
          .Attr<QuarnEngine::FieldHintAttribute>("The target object you want this GameObject to follow"))

// Keeps its object over Target (x and y; its own z stays), in the late update. Menu: "Shardel/K2K Follow".
class K2KFollow final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(K2KFollow, K2K_FOLLOW_FIELDS);
    K2KFollow();
    ~K2KFollow() override;
    void LateUpdate();
    void SnapToTarget();
};

#define K2K_FLIPPER_FIELDS(FIELD)                                             \
    FIELD(public, bool, Flipped, false)                                       \
    FIELD(public, float, Interval, 1.0f)                                      \
    FIELD(public, scripting::Ref<QuarnEngine::ScriptEvent<>>, OnFlip, )       \
    FIELD(public, scripting::Ref<QuarnEngine::ScriptEvent<>>, OnUnflip, )     \
    FIELD(private, float, countdown, 0.0f)

// Changes Flipped every Interval seconds, from the first frame on, raising OnFlip or OnUnflip. Menu:
// "Shardel/K2K Flipper".
class K2KFlipper final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(K2KFlipper, K2K_FLIPPER_FIELDS);
    K2KFlipper();
    ~K2KFlipper() override;
    void Update();
};

#define K2K_COMPOUND_PART_FIELDS(FIELD)                                 \
    FIELD(public, float, Force, 1.0f)                                   \
    FIELD(private, scripting::Ref<QuarnEngine::Rigidbody2D>, body, )    \
    FIELD(private, QuarnEngine::Vector2, driftForce, )

// Cuts its object loose from its parent, gives it a weightless body and lets it drift with a constant
// force in its own frame. Menu: "Shardel/K2K Compound Part".
class K2KCompoundPart final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(K2KCompoundPart, K2K_COMPOUND_PART_FIELDS);
    K2KCompoundPart();
    ~K2KCompoundPart() override;
    void Start();
    void FixedUpdate();
};

using K2KClipArray = scripting::Array<scripting::Ref<QuarnEngine::AudioClip>>;

#define K2K_RANDOMIZE_SOUND_FIELDS(FIELD)                                      \
    FIELD(public, float, PitchMin, 0.9f)                                       \
    FIELD(public, float, PitchMax, 1.1f)                                       \
    FIELD(public, scripting::Ref<K2KClipArray>, Clips, K2KClipArray::New(0))

// Plays the sibling audio source once at start, at a random pitch and, when any clips are listed, with
// one of them picked at random; without clips the source keeps its own. Menu: "Shardel/K2K Randomize
// Sound"; needs an AudioSource.
class K2KRandomizeSound final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(K2KRandomizeSound, K2K_RANDOMIZE_SOUND_FIELDS);
    K2KRandomizeSound();
    ~K2KRandomizeSound() override;
    void Start();
};
} // namespace Skarvik
