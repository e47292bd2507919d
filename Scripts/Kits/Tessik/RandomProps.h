#pragma once
#include <cstdint>

#include "Scripts/Engine/ScriptBehaviour.h"
#include "Scripts/Kits/Tessik/DepthCurve.h"
#include "Scripts/Kits/Tessik/Spans.h"
#include "Scripts/Kits/Tessik/TessikTypes.h"
#include "Scripts/Kits/Tessik/WeightedPrefab.h"

namespace System
{
class Random;
}

namespace Tessik
{
#define TESSIK_GLOBAL_PROP_FIELDS(FIELD)                                                                       \
    FIELD(public, int32_t, GroupId, 0)                                                                          \
    FIELD(public, float, MainPathWeight, 1.0f)                                                                  \
    FIELD(public, float, BranchPathWeight, 1.0f)                                                                \
    FIELD(public, scripting::Ref<DepthCurve>, DepthScale, DepthCurve::MakeLinear(0.0f, 0.0f, 1.0f, 1.0f))

// Data only: an object of a tile that belongs to a global prop group. Post-processing gathers the
// group over the whole dungeon and keeps a counted, weighted subset of it active. Menu:
// "Tessik/Random Props/Global Prop".
class GlobalProp final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(GlobalProp, TESSIK_GLOBAL_PROP_FIELDS);
    static constexpr const char* kComponentMenuPath = "Tessik/Random Props/Global Prop";
    GlobalProp() = default;
    ~GlobalProp() override;
};

// A component of a tile that varies the tile's dressing once the layout is fixed; post-processing
// applies every one with the generation's random source and the tile that holds it.
class RandomProp : public QuarnEngine::ScriptBehaviour
{
public:
    ~RandomProp() override;
    virtual void Apply(System::Random& random, const scripting::Ref<Tile>& tile);
};

#define TESSIK_LOCAL_PROP_SET_FIELDS(FIELD)                                                                  \
    FIELD(public, scripting::Ref<WeightedPrefabTable>, Props, scripting::MakeRef<WeightedPrefabTable>())    \
    FIELD(public, scripting::Ref<IntSpan>, KeepCount, scripting::MakeRef<IntSpan>(1, 1))

// Keeps a weighted random subset of objects already in the tile and destroys the rest. Menu:
// "Tessik/Random Props/Local Prop Set".
class LocalPropSet final : public RandomProp
{
    SCRIPT_DECLARE_FIELDS(LocalPropSet, TESSIK_LOCAL_PROP_SET_FIELDS);
    static constexpr const char* kComponentMenuPath = "Tessik/Random Props/Local Prop Set";
    LocalPropSet() = default;
    ~LocalPropSet() override;
    void Apply(System::Random& random, const scripting::Ref<Tile>& tile) override;
};

#define TESSIK_RANDOM_PREFAB_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<WeightedPrefabTable>, Prefabs, scripting::MakeRef<WeightedPrefabTable>())

// Places one weighted random prefab at its own place, then applies the random props inside it. The
// picked entry leaves the table. Menu: "Tessik/Random Props/Random Prefab".
class RandomPrefab final : public RandomProp
{
    SCRIPT_DECLARE_FIELDS(RandomPrefab, TESSIK_RANDOM_PREFAB_FIELDS);
    static constexpr const char* kComponentMenuPath = "Tessik/Random Props/Random Prefab";
    // Random prefabs placed inside random prefabs, as deep as this, are applied; a deeper one is
    // reported and left unapplied, since a prefab that places itself would otherwise recurse until
    // the stack runs out.
    static constexpr int32_t kMaxNesting = 16;
    static constexpr const char* kTooDeepError = "A random prefab placed random prefabs more than 16 levels deep; the deepest are left as they are";
    RandomPrefab() = default;
    ~RandomPrefab() override;
    void Apply(System::Random& random, const scripting::Ref<Tile>& tile) override;
};
} // namespace Tessik
