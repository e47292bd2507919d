#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Scripts/Engine/Collision2D.h"
#include "Scripts/Engine/FieldDisplayAttributes.h"
#include "Scripts/Engine/LayerMask.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Scripts/Kits/Skarvik/K2KEvents.h"

namespace Skarvik
{
class K2KDestructible;

#define K2K_COLLISION_HANDLER_FIELDS(FIELD)                                                                                     \
    FIELD(public, bool, DebugCollisions, false, .Attr<QuarnEngine::FieldHintAttribute>("Output debug information about collisions?")) \
    FIELD(public, QuarnEngine::LayerMask, DamageLayers, (QuarnEngine::LayerMask::FromInt(-1)),                                                                                    \
          .Attr<QuarnEngine::FieldHintAttribute>("The layers that must hit this collider for damage to get inflicted"))         \
    FIELD(public, float, ImpactThreshold, 1.0f,                                                                                 \
          .Attr<QuarnEngine::FieldHintAttribute>("This amount of damage required to register an impact"))                       \
    FIELD(public, float, ImpactDelay, 0.0f, .Attr<QuarnEngine::FieldHintAttribute>("The minimum amount of seconds between each impact")) \
    FIELD(public, bool, DamageOnImpact, false,                                                                                  \
          .Attr<QuarnEngine::FieldHintAttribute>("Should this collider inflict damage on the Destructible when it takes impact?")) \
    FIELD(public, scripting::Ref<K2KDestructible>, DamageTarget, ,                                                              \
          .Attr<QuarnEngine::FieldHintAttribute>("The destructible that takes the damage"))                                     \
    FIELD(public, float, DamageScale, 1.0f,                                                                                     \
          .Attr<QuarnEngine::FieldHintAttribute>("The damage will be scaled by this value after it passes the ImpactThreshold")) \
    FIELD(public, scripting::Ref<K2KVector2Event>, OnImpact, )                                                                  \
    FIELD(private, float, nextImpactTime, 0.0f)

// Turns physical impacts into damage: a collision whose relative speed reaches the threshold adds
// speed × DamageScale to the destructible once per contact point and reports each point. Menu:
// "Shardel/K2K Collision Handler".
class K2KCollisionHandler final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(K2KCollisionHandler, K2K_COLLISION_HANDLER_FIELDS);
    K2KCollisionHandler();
    ~K2KCollisionHandler() override;

    void OnCollisionEnter2D(scripting::Ref<QuarnEngine::Collision2D> collision);
};
} // namespace Skarvik
