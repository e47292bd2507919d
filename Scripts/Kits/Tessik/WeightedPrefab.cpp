/*
 * Draws prefabs at random in proportion to their weights, from one table or from several taken
 * together. A draw makes two passes over the entries in the same order: the first adds up the
 * weights, the second subtracts them from a random share of the total until the remainder falls
 * below an entry's weight. GetWeight supplies the weight in both passes, so path and depth have to
 * be the same in each. Clone and Combine build new entries, so removing from their result leaves
 * the source tables whole.
 */
#include "Scripts/Kits/Tessik/WeightedPrefab.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Platform/ScriptRuntime/Random.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Kits/Tessik/TileSet.h"

namespace Tessik
{
namespace
{
bool SamePrefab(const scripting::Ref<QuarnEngine::GameObject>& a, const scripting::Ref<QuarnEngine::GameObject>& b)
{
    return QuarnEngine::Object::OperatorEqual(a, b);
}

scripting::Ref<WeightedPrefab> CopyEntry(const WeightedPrefab& entry)
{
    // The constructor carries four fields and the depth scaling is set afterwards; a field added
    // to WeightedPrefab has to be copied here as well. The prefab, tile set and curve remain
    // shared with the source entry.
    scripting::Ref<WeightedPrefab> copy = scripting::MakeRef<WeightedPrefab>(entry.Value, entry.MainPathWeight, entry.BranchPathWeight, entry.TileSet);
    copy->UseDepthScale = entry.UseDepthScale;
    copy->DepthScale = entry.DepthScale;
    return copy;
}
} // namespace

WeightedPrefab::WeightedPrefab() = default;

WeightedPrefab::WeightedPrefab(scripting::Ref<QuarnEngine::GameObject> value) : Value(std::move(value)) {}

WeightedPrefab::WeightedPrefab(scripting::Ref<QuarnEngine::GameObject> value, float mainPathWeight, float branchPathWeight,
                               scripting::Ref<Tessik::TileSet> tileSet)
    : Value(std::move(value)), MainPathWeight(mainPathWeight), BranchPathWeight(branchPathWeight), TileSet(std::move(tileSet))
{
}

WeightedPrefab::~WeightedPrefab() = default;

float WeightedPrefab::GetWeight(bool isOnMainPath, float normalizedDepth) const
{
    // A main-path weight of 2 with a curve value of 0.5 at this depth gives 1. An entry whose
    // weight is 0 is never drawn, since the remainder is never below 0.
    float weight = isOnMainPath ? MainPathWeight : BranchPathWeight;
    // A stored entry may come without its curve; it then scales nothing.
    if (UseDepthScale && DepthScale)
        weight *= DepthScale->Evaluate(normalizedDepth);
    return weight;
}

WeightedPrefabTable::~WeightedPrefabTable() = default;

scripting::Ref<WeightedPrefabTable> WeightedPrefabTable::Clone() const
{
    scripting::Ref<WeightedPrefabTable> clone = scripting::MakeRef<WeightedPrefabTable>();
    for (const scripting::Ref<WeightedPrefab>& entry : *Entries)
        clone->Entries->Add(CopyEntry(*entry));
    return clone;
}

// Compares prefabs only, so an entry with zero weight counts as contained.
bool WeightedPrefabTable::Contains(const scripting::Ref<QuarnEngine::GameObject>& prefab) const
{
    for (const scripting::Ref<WeightedPrefab>& entry : *Entries)
        if (SamePrefab(entry->Value, prefab))
            return true;
    return false;
}

// With weights 1 and 3 and a draw of 0.5, r is 2; the first entry leaves 1, which is below 3, so
// the second is returned. An empty table, or one with only zero weights, gives null, yet still
// uses up one random number.
scripting::Ref<WeightedPrefab> WeightedPrefabTable::GetRandom(System::Random& random, bool isOnMainPath,
                                                              const scripting::Ref<QuarnEngine::GameObject>& previous, bool allowImmediateRepeats,
                                                              bool removeFromTable, float normalizedDepth)
{
    const bool hasPrevious = QuarnEngine::Object::OperatorBool(previous);
    float total = 0.0f;
    for (const scripting::Ref<WeightedPrefab>& entry : *Entries)
    {
        // A barred entry must stay out of the total too; otherwise part of the random range would
        // belong to no entry and the draw could run off the end.
        if (!allowImmediateRepeats && hasPrevious && SamePrefab(entry->Value, previous))
            continue;
        total += entry->GetWeight(isOnMainPath, normalizedDepth);
    }
    float r = total * static_cast<float>(random.NextDouble());
    for (int32_t i = 0; i < Entries->Count(); ++i)
    {
        // The reference is copied, so the entry outlives its removal from the list below.
        const scripting::Ref<WeightedPrefab> entry = (*Entries)[i];
        // A lone entry is exempt. If it is the previous prefab, the total and r are 0, so a
        // positive weight still accepts it, and the table repeats itself instead of returning
        // null.
        if (SamePrefab(entry->Value, previous) && Entries->Count() > 1 && !allowImmediateRepeats)
            continue;
        const float weight = entry->GetWeight(isOnMainPath, normalizedDepth);
        if (r < weight)
        {
            // This changes the table itself; callers that need it intact draw from a Clone.
            if (removeFromTable)
                Entries->RemoveAt(i);
            return entry;
        }
        r -= weight;
    }
    return nullptr;
}

// Duplicates are not merged: a prefab with weight 1 in one table and 2 in another keeps two
// entries and a joint share of 3.
scripting::Ref<WeightedPrefabTable> WeightedPrefabTable::Combine(const WeightedPrefabTableList& tables)
{
    scripting::Ref<WeightedPrefabTable> combined = scripting::MakeRef<WeightedPrefabTable>();
    for (const scripting::Ref<WeightedPrefabTable>& table : tables)
        for (const scripting::Ref<WeightedPrefab>& entry : *table->Entries)
            combined->Entries->Add(CopyEntry(*entry));
    return combined;
}

// Gives the odds of drawing from a combined table without copying entries, and returns the prefab
// alone, without its entry's tile set.
scripting::Ref<QuarnEngine::GameObject> WeightedPrefabTable::PickCombined(System::Random& random, bool isOnMainPath, float normalizedDepth,
                                                                          const WeightedPrefabTableList& tables)
{
    float total = 0.0f;
    for (const scripting::Ref<WeightedPrefabTable>& table : tables)
        for (const scripting::Ref<WeightedPrefab>& entry : *table->Entries)
            total += entry->GetWeight(isOnMainPath, normalizedDepth);
    // The remainder carries over from table to table. With weights 1, 2 in the first and 3 in the
    // second, a draw of 0.75 gives 4.5, which falls to 1.5 after the first table and picks the
    // entry of weight 3.
    float r = total * static_cast<float>(random.NextDouble());
    for (const scripting::Ref<WeightedPrefabTable>& table : tables)
    {
        for (const scripting::Ref<WeightedPrefab>& entry : *table->Entries)
        {
            const float weight = entry->GetWeight(isOnMainPath, normalizedDepth);
            if (r < weight)
                return entry->Value;
            r -= weight;
        }
    }
    return nullptr;
}

scripting::Ref<WeightedPrefab> WeightedPrefabTable::GetRandom(const scripting::Ref<System::Random>& random, bool isOnMainPath,
                                                              const scripting::Ref<QuarnEngine::GameObject>& previous, bool allowImmediateRepeats,
                                                              bool removeFromTable, float normalizedDepth)
{
    return GetRandom(*random, isOnMainPath, previous, allowImmediateRepeats, removeFromTable, normalizedDepth);
}

namespace
{
// Converts the array that scripts pass into the list the C++ overloads take; the tables themselves
// are shared, not copied.
WeightedPrefabTableList WeightedPrefabTablesOf(const scripting::Ref<WeightedPrefabTable::TableArray>& tables)
{
    const WeightedPrefabTable::TableArray& array = *tables;
    WeightedPrefabTableList list;
    for (int32_t i = 0; i < array.Length(); ++i)
        list.push_back(array[i]);
    return list;
}
} // namespace

scripting::Ref<WeightedPrefabTable> WeightedPrefabTable::Combine(const scripting::Ref<TableArray>& tables)
{
    return Combine(WeightedPrefabTablesOf(tables));
}

scripting::Ref<QuarnEngine::GameObject> WeightedPrefabTable::PickCombined(const scripting::Ref<System::Random>& random, bool isOnMainPath,
                                                                          float normalizedDepth, const scripting::Ref<TableArray>& tables)
{
    const WeightedPrefabTableList list = WeightedPrefabTablesOf(tables);
    return PickCombined(*random, isOnMainPath, normalizedDepth, list);
}
} // namespace Tessik

SCRIPT_REGISTER_DECLARED_CLASS(Tessik::WeightedPrefab, Tessik::kTessikLibrary, "WeightedPrefab", TESSIK_WEIGHTED_PREFAB_FIELDS)
{
    using Tessik::WeightedPrefab;
    c.Flags(scripting::kClassSerializable);
    c.Constructor<scripting::Ref<QuarnEngine::GameObject>>();
    c.Constructor<scripting::Ref<QuarnEngine::GameObject>, float, float, scripting::Ref<Tessik::TileSet>>();
    c.Method<&WeightedPrefab::GetWeight>("GetWeight");
}

SCRIPT_REGISTER_DECLARED_CLASS(Tessik::WeightedPrefabTable, Tessik::kTessikLibrary, "WeightedPrefabTable", TESSIK_WEIGHTED_PREFAB_TABLE_FIELDS)
{
    using Tessik::WeightedPrefabTable;
    c.Flags(scripting::kClassSerializable);
    c.Method<&WeightedPrefabTable::Clone>("Clone");
    c.Method<&WeightedPrefabTable::Contains>("Contains");
    using Random = scripting::Ref<System::Random>;
    using GameObject = scripting::Ref<QuarnEngine::GameObject>;
    using Tables = scripting::Ref<WeightedPrefabTable::TableArray>;
    // The name is overloaded, so the cast selects the version taking script references; the one
    // taking System::Random& is not registered. The same holds for the two methods below.
    c.Method<static_cast<scripting::Ref<Tessik::WeightedPrefab> (WeightedPrefabTable::*)(const Random&, bool, const GameObject&, bool, bool, float)>(
        &WeightedPrefabTable::GetRandom)>("GetRandom");
    c.Method<static_cast<scripting::Ref<WeightedPrefabTable> (*)(const Tables&)>(&WeightedPrefabTable::Combine)>("Combine");
    c.Method<static_cast<GameObject (*)(const Random&, bool, float, const Tables&)>(&WeightedPrefabTable::PickCombined)>("PickCombined");
}
