#pragma once
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Platform/ScriptRuntime/Dictionary.h"
#include "Platform/ScriptRuntime/Enumerator.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Material.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Scripts/Game/GameTexts.h"

// Showcases of a list of effect prefabs on a ground object with a collider and a renderer: a GUI row
// at the top steps through the effects (also by the arrow keys), switches the orbiters, a repeat mode
// that spawns the effect again and again, the ground and slow motion; a press on the ground spawns
// the effect there. The two variants differ in their GUI sizes, the spawn height and the choice of
// the ground material.
namespace Quarn::Game
{
using SpawnHeightTable = scripting::Dictionary<std::string, float>;

#define EFFECT_SHOWCASE_COMMON_HEAD(FIELD)                                                          \
    FIELD(public, bool, sequentialPlacement, true)                                                  \
    FIELD(public, float, sweepStep, 1.0f)                                                           \
    FIELD(public, float, placementRange, 5.0f)                                                      \
    FIELD(public, float, sweepOffset, -5.0f)                                                        \
    FIELD(public, scripting::Ref<QuarnEngine::Material>, defaultGroundMaterial, )                   \
    FIELD(public, scripting::Ref<QuarnEngine::Material>, alternateGroundMaterial, )                 \
    FIELD(public, scripting::Ref<QuarnEngine::GameObjectArray>, effects, )

#define EFFECT_SHOWCASE_COMMON_TAIL(FIELD)                                                          \
    FIELD(public, int32_t, currentIndex, 0)                                                         \
    FIELD(public, std::string, repeatIntervalText, Texts::kShowcaseDefaultInterval)                 \
    FIELD(public, bool, repeating, false)                                                           \
    FIELD(public, bool, slowMotion, false)

#define EFFECT_SHOWCASE_FIELDS(FIELD) EFFECT_SHOWCASE_COMMON_HEAD(FIELD) EFFECT_SHOWCASE_COMMON_TAIL(FIELD)

#define EFFECT_SHOWCASE_WITH_HEIGHTS_FIELDS(FIELD)                                                  \
    EFFECT_SHOWCASE_COMMON_HEAD(FIELD)                                                              \
    FIELD(public, scripting::Ref<SpawnHeightTable>, spawnHeights, MakeSpawnHeights())               \
    EFFECT_SHOWCASE_COMMON_TAIL(FIELD)

// The heights by effect-name prefix of the second variant, in their lookup order.
scripting::Ref<SpawnHeightTable> MakeSpawnHeights();

// Spawns copies at the prefab's own height.
class EffectShowcase final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(EffectShowcase, EFFECT_SHOWCASE_FIELDS);
    EffectShowcase() = default;
    ~EffectShowcase() override;
    void OnMouseDown();
    void Update();
    void OnGUI();
    scripting::Ref<scripting::IEnumerator> RepeatSpawn();
    scripting::Ref<QuarnEngine::GameObject> SpawnCurrent();
    void ShowPrevious();
    void ShowNext();
};

// Spawns copies at the height of the first prefix their name starts with, else at 0.
class EffectShowcaseWithHeights final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(EffectShowcaseWithHeights, EFFECT_SHOWCASE_WITH_HEIGHTS_FIELDS);
    EffectShowcaseWithHeights() = default;
    ~EffectShowcaseWithHeights() override;
    void OnMouseDown();
    void Update();
    void OnGUI();
    scripting::Ref<scripting::IEnumerator> RepeatSpawn();
    scripting::Ref<QuarnEngine::GameObject> SpawnCurrent();
    void ShowPrevious();
    void ShowNext();
};
} // namespace Quarn::Game
