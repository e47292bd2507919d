#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Scripts/Engine/FieldDisplayAttributes.h"
#include "Scripts/Engine/ScriptBehaviour.h"

namespace Skarvik
{
class K2KDestructible;
class K2KSnapshot;

#define K2K_HEAL_DAMAGE_FIELDS(FIELD)                                                                                     \
    FIELD(public, float, Delay, 0.1f,                                                                                     \
          .Attr<QuarnEngine::FieldHintAttribute>("How many seconds it takes for the Destructible to get healed another step")) \
    FIELD(public, int32_t, HealAmount, 10,                                                                                \
          .Attr<QuarnEngine::FieldHintAttribute>("How much alpha gets healed per second (Alpha is 0-255)"))               \
    FIELD(private, scripting::Ref<K2KSnapshot>, snapshot, )                                                               \
    FIELD(private, scripting::Ref<K2KDestructible>, destructible, )                                                       \
    FIELD(private, float, countdown, 0.0f)

// Makes a destructible grow back: every Delay seconds each pixel moves at most HealAmount toward the
// alpha it had when this component started, as one modification. Healing ends for good once the
// image's size changes (a split, a trim, a halving). Menu: "Shardel/K2K Heal Damage".
class K2KHealDamage final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(K2KHealDamage, K2K_HEAL_DAMAGE_FIELDS);
    K2KHealDamage();
    ~K2KHealDamage() override;
    void Start();
    void Update();
};
} // namespace Skarvik
