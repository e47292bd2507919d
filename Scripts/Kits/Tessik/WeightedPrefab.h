#pragma once
#include <vector>

#include "Platform/ScriptRuntime/Array.h"

#include "Scripts/Kits/Tessik/DepthCurve.h"
#include "Scripts/Kits/Tessik/TessikTypes.h"

namespace System
{
class Random;
}

namespace Tessik
{
#define TESSIK_WEIGHTED_PREFAB_FIELDS(FIELD)                                                       \
    FIELD(public, scripting::Ref<QuarnEngine::GameObject>, Value, )                                \
    FIELD(public, float, MainPathWeight, 1.0f)                                                     \
    FIELD(public, float, BranchPathWeight, 1.0f)                                                   \
    FIELD(public, bool, UseDepthScale, false)                                                      \
    FIELD(public, scripting::Ref<DepthCurve>, DepthScale, DepthCurve::MakeLinear(0.0f, 1.0f, 1.0f, 1.0f)) \
    FIELD(public, scripting::Ref<Tessik::TileSet>, TileSet, )

// One prefab of a weighted table with its main-path and branch weights and an optional scale of
// the weight over normalized depth.
class WeightedPrefab final : public scripting::ScriptObject
{
    SCRIPT_DECLARE_FIELDS(WeightedPrefab, TESSIK_WEIGHTED_PREFAB_FIELDS);
    WeightedPrefab();
    explicit WeightedPrefab(scripting::Ref<QuarnEngine::GameObject> value);
    WeightedPrefab(scripting::Ref<QuarnEngine::GameObject> value, float mainPathWeight, float branchPathWeight,
                   scripting::Ref<Tessik::TileSet> tileSet);
    ~WeightedPrefab() override;

    float GetWeight(bool isOnMainPath, float normalizedDepth) const;
};

using WeightedPrefabList = scripting::List<scripting::Ref<WeightedPrefab>>;
class WeightedPrefabTable;
using WeightedPrefabTableList = std::vector<scripting::Ref<WeightedPrefabTable>>;

#define TESSIK_WEIGHTED_PREFAB_TABLE_FIELDS(FIELD) FIELD(public, scripting::Ref<WeightedPrefabList>, Entries, WeightedPrefabList::New())

// A weighted random choice of prefabs. Entries are walked from the front; each pick draws exactly
// one number from the random source.
class WeightedPrefabTable final : public scripting::ScriptObject
{
    SCRIPT_DECLARE_FIELDS(WeightedPrefabTable, TESSIK_WEIGHTED_PREFAB_TABLE_FIELDS);
    WeightedPrefabTable() = default;
    ~WeightedPrefabTable() override;

    // New entries with the same values; the depth curves are shared.
    scripting::Ref<WeightedPrefabTable> Clone() const;
    bool Contains(const scripting::Ref<QuarnEngine::GameObject>& prefab) const;
    // None when the walk finds no entry (an empty table, or all weights 0).
    scripting::Ref<WeightedPrefab> GetRandom(System::Random& random, bool isOnMainPath, const scripting::Ref<QuarnEngine::GameObject>& previous,
                                             bool allowImmediateRepeats, bool removeFromTable, float normalizedDepth);

    static scripting::Ref<WeightedPrefabTable> Combine(const WeightedPrefabTableList& tables);
    static scripting::Ref<QuarnEngine::GameObject> PickCombined(System::Random& random, bool isOnMainPath, float normalizedDepth,
                                                                const WeightedPrefabTableList& tables);

    // The forms scripts call: the random source as a reference and the tables as an array; a null
    // source, array or table raises System.NullReferenceException.
    using TableArray = scripting::Array<scripting::Ref<WeightedPrefabTable>>;
    scripting::Ref<WeightedPrefab> GetRandom(const scripting::Ref<System::Random>& random, bool isOnMainPath,
                                             const scripting::Ref<QuarnEngine::GameObject>& previous, bool allowImmediateRepeats,
                                             bool removeFromTable, float normalizedDepth);
    static scripting::Ref<WeightedPrefabTable> Combine(const scripting::Ref<TableArray>& tables);
    static scripting::Ref<QuarnEngine::GameObject> PickCombined(const scripting::Ref<System::Random>& random, bool isOnMainPath,
                                                                float normalizedDepth, const scripting::Ref<TableArray>& tables);
};
} // namespace Tessik
