#pragma once
#include "Scripts/Engine/ScriptableObject.h"
#include "Scripts/Kits/Tessik/Spans.h"
#include "Scripts/Kits/Tessik/TessikTypes.h"
#include "Scripts/Kits/Tessik/WeightedPrefab.h"

namespace Tessik
{
#define TESSIK_LOCK_PREFAB_SET_FIELDS(FIELD)  \
    FIELD(public, int32_t, Socket, 0)         \
    FIELD(public, scripting::Ref<WeightedPrefabTable>, Prefabs, scripting::MakeRef<WeightedPrefabTable>())

// Lock prefabs for the doorways of one socket number.
class LockPrefabSet final : public scripting::ScriptObject
{
    SCRIPT_DECLARE_FIELDS(LockPrefabSet, TESSIK_LOCK_PREFAB_SET_FIELDS);
    LockPrefabSet() = default;
    ~LockPrefabSet() override;
};

using LockPrefabSetList = scripting::List<scripting::Ref<LockPrefabSet>>;

#define TESSIK_TILE_SET_FIELDS(FIELD)                                                          \
    FIELD(public, scripting::Ref<WeightedPrefabTable>, Tiles, scripting::MakeRef<WeightedPrefabTable>()) \
    FIELD(public, scripting::Ref<LockPrefabSetList>, LockPrefabSets, LockPrefabSetList::New())

// A designer's pool of interchangeable tile prefabs with their weights, and the locks that may
// close their doorways. A data asset.
class TileSet final : public QuarnEngine::ScriptableObject
{
    SCRIPT_DECLARE_FIELDS(TileSet, TESSIK_TILE_SET_FIELDS);
    TileSet() = default;
    ~TileSet() override;
    // A new tile set bound to a native data object.
    static scripting::Ref<TileSet> Create();
};

#define TESSIK_TILE_INJECTION_RULE_FIELDS(FIELD)                                                     \
    FIELD(public, scripting::Ref<Tessik::TileSet>, TileSet, )                                        \
    FIELD(public, scripting::Ref<FloatSpan>, PathDepthRange, scripting::MakeRef<FloatSpan>(0.0f, 1.0f))   \
    FIELD(public, scripting::Ref<FloatSpan>, BranchDepthRange, scripting::MakeRef<FloatSpan>(0.0f, 1.0f)) \
    FIELD(public, bool, AllowOnMainPath, true)                                                       \
    FIELD(public, bool, AllowOnBranches, false)                                                      \
    FIELD(public, bool, Required, false)

// A request for one tile of a tile set at a depth drawn from the given ranges.
class TileInjectionRule final : public scripting::ScriptObject
{
    SCRIPT_DECLARE_FIELDS(TileInjectionRule, TESSIK_TILE_INJECTION_RULE_FIELDS);
    TileInjectionRule() = default;
    ~TileInjectionRule() override;
};

using TileInjectionRuleList = scripting::List<scripting::Ref<TileInjectionRule>>;
} // namespace Tessik
