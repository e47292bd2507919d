#pragma once
// Small components that sit beside a destructible and tie its state to the rest of its object: mass
// from solid pixels, timed removal, requirements on damage and counts, velocity kept across splits.
// (The sorter, which the destructible itself adds, is K2KSorter.h.)
#include <cstdint>

#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Scripts/Engine/Color.h"
#include "Scripts/Engine/FieldDisplayAttributes.h"
#include "Scripts/Engine/Rigidbody2D.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Scripts/Engine/ScriptEvent.h"
#include "Scripts/Engine/SerializeField.h"
#include "Scripts/Engine/Vector2.h"
#include "Scripts/Engine/Vector3.h"
#include "Scripts/Kits/Skarvik/K2KEvents.h"

namespace Skarvik
{
class K2KDestructible;

#define K2K_CALCULATE_MASS_FIELDS(FIELD)                                                                             \
    FIELD(public, float, MassPerSolidPixel, 0.01f,                                                                   \
          .Attr<QuarnEngine::FieldHintAttribute>("The amount of mass added to the Rigidbody2D by each solid pixel in " \
                                                 "the Destructible"))                                                \
    FIELD(private, scripting::Ref<QuarnEngine::Rigidbody2D>, body, )                                                 \
    FIELD(private, scripting::Ref<K2KDestructible>, destructible, )                                                  \
    FIELD(private, float, lastMass, -1.0f)

// Keeps the rigid body's mass at the destructible's solid-pixel count times MassPerSolidPixel,
// written only when it changes. Menu: "Shardel/K2K Calculate Mass".
class K2KCalculateMass final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(K2KCalculateMass, K2K_CALCULATE_MASS_FIELDS);
    K2KCalculateMass();
    ~K2KCalculateMass() override;
    void Awake();
    void Update();
};

#define K2K_DESTROYER_FIELDS(FIELD)                                                                                            \
    FIELD(public, float, Life, 3.0f,                                                                                           \
          .Attr<QuarnEngine::FieldHintAttribute>("The amount of seconds it takes for this GameObject to get destroyed if it falls " \
                                                 "below the MinAlphaCount"))                                                   \
    FIELD(public, bool, Fade, false,                                                                                           \
          .Attr<QuarnEngine::FieldHintAttribute>("Should the destructible attached to this GameObject fade out?"))              \
    FIELD(public, float, FadeSeconds, 1.0f,                                                                                    \
          .Attr<QuarnEngine::FieldHintAttribute>("The amount of seconds it takes for the fade animation to complete"))          \
    FIELD(public, bool, Shrink, false, .Attr<QuarnEngine::FieldHintAttribute>("Should this GameObject shrink to 0?"))          \
    FIELD(public, float, ShrinkSeconds, 1.0f,                                                                                  \
          .Attr<QuarnEngine::FieldHintAttribute>("The amount of seconds it takes for the shrink animation to complete"))        \
    FIELD(private, QuarnEngine::Color, startColor, (QuarnEngine::Color(0.0f, 0.0f, 0.0f, 0.0f)), .Attr<QuarnEngine::SerializeField>()) \
    FIELD(private, QuarnEngine::Vector3, startScale, , .Attr<QuarnEngine::SerializeField>())                                  \
    FIELD(private, scripting::Ref<K2KDestructible>, destructible, )

// Destroys its game object when Life has run out, fading the destructible's colour and shrinking the
// object over the last seconds when asked. Menu: "Shardel/K2K Destroyer".
class K2KDestroyer final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(K2KDestroyer, K2K_DESTROYER_FIELDS);
    K2KDestroyer();
    ~K2KDestroyer() override;
    void Update();
    void UpdateFade();
    void UpdateShrink();
};

#define K2K_REQUIREMENTS_FIELDS(FIELD)                                                                 \
    FIELD(public, bool, UseDamageMin, false)                                                           \
    FIELD(public, float, DamageMin, 0.0f)                                                              \
    FIELD(public, bool, UseDamageMax, false)                                                           \
    FIELD(public, float, DamageMax, 0.0f)                                                              \
    FIELD(public, bool, UseAlphaCountMin, false)                                                       \
    FIELD(public, int32_t, AlphaCountMin, 0)                                                           \
    FIELD(public, bool, UseAlphaCountMax, false)                                                       \
    FIELD(public, int32_t, AlphaCountMax, 0)                                                           \
    FIELD(public, bool, UseAlphaRatioMin, false)                                                       \
    FIELD(public, float, AlphaRatioMin, 0.0f)                                                          \
    FIELD(public, bool, UseAlphaRatioMax, false)                                                       \
    FIELD(public, float, AlphaRatioMax, 1.0f)                                                          \
    FIELD(public, scripting::Ref<QuarnEngine::ScriptEvent<>>, OnRequirementsMet, )                     \
    FIELD(private, bool, requirementsMet, false, .Attr<QuarnEngine::SerializeField>())                 \
    FIELD(private, scripting::Ref<K2KDestructible>, destructible, )

// Raises OnRequirementsMet each time the destructible's damage, solid-pixel count and ratio come
// within every enabled bound (bounds inclusive). Menu: "Shardel/K2K Requirements".
class K2KRequirements final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(K2KRequirements, K2K_REQUIREMENTS_FIELDS);
    K2KRequirements();
    ~K2KRequirements() override;
    bool RequirementsMet();
    void UpdateRequirements();
    void Update();
};

#define K2K_RETAIN_VELOCITY_FIELDS(FIELD)                                   \
    FIELD(private, scripting::Ref<QuarnEngine::Rigidbody2D>, body, )        \
    FIELD(private, scripting::Ref<K2KDestructible>, destructible, )         \
    FIELD(private, float, angularVelocity, 0.0f)                            \
    FIELD(private, QuarnEngine::Vector2, velocity, )

// Gives the parts of a split the velocity and spin the object had when the split began. Menu:
// "Shardel/K2K Retain Velocity".
class K2KRetainVelocity final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(K2KRetainVelocity, K2K_RETAIN_VELOCITY_FIELDS);
    K2KRetainVelocity();
    ~K2KRetainVelocity() override;
    virtual void OnEnable();
    virtual void OnDisable();
    virtual void OnStartSplit();
    virtual void OnEndSplit(scripting::Ref<K2KDestructibleList> parts);
};
} // namespace Skarvik
