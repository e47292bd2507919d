#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Scripts/Engine/FieldDisplayAttributes.h"
#include "Scripts/Engine/ScriptBehaviour.h"

namespace Skarvik
{
class K2KDestructible;

#define K2K_FRACTURER_FIELDS(FIELD)                                                                                            \
    FIELD(public, int32_t, RemainingFractures, 1,                                                                              \
          .Attr<QuarnEngine::FieldHintAttribute>("Every time a Destructible is fractured this decreases by 1, if it reaches 0 then " \
                                                 "this component will be removed"))                                            \
    FIELD(public, float, RequiredDamage, 100.0f,                                                                               \
          .Attr<QuarnEngine::FieldHintAttribute>("The amount of damage required by the Destructible for it to fracture"))      \
    FIELD(public, float, RequiredDamageMultiplier, 2.0f,                                                                       \
          .Attr<QuarnEngine::FieldHintAttribute>("Each time the Destructible is fractured, the RequiredDamage will by multiplied " \
                                                 "by this"))                                                                   \
    FIELD(public, int32_t, FractureCount, 5,                                                                                   \
          .Attr<QuarnEngine::FieldHintAttribute>("The amount of times the Destructible should be fractured in two"))           \
    FIELD(public, float, FractureCountMultiplier, 0.75f,                                                                       \
          .Attr<QuarnEngine::FieldHintAttribute>("Each time the Destructible is fractured, the FractureCount will by multiplied " \
                                                 "by this"))                                                                   \
    FIELD(public, int32_t, BlurCount, 1,                                                                                       \
          .Attr<QuarnEngine::FieldHintAttribute>("The amount of times the fractured parts should get blurred"))                \
    FIELD(protected, scripting::Ref<K2KDestructible>, destructible, )

// The base of the fracturers: watches the sibling destructible's damage and fractures it once the
// damage reaches RequiredDamage, each fracture making the next one harder. The parts are clones, so
// each carries the advanced settings.
class K2KFracturer : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(K2KFracturer, K2K_FRACTURER_FIELDS);
    ~K2KFracturer() override;

    // Breaks the destructible now (also the context-menu command "Fracture"), without the damage
    // test or the fracture limit.
    virtual void Fracture() = 0;
    void CheckDamage();
    void OnDamageChanged(float oldDamage, float newDamage);

    void OnEnable();
    void OnDisable();

protected:
    K2KFracturer();
    // One fracture fewer, more damage needed, fewer cuts; then the destructible cached.
    void AdvanceFractureSettings();
    K2KDestructible& Destructible();
};
} // namespace Skarvik
