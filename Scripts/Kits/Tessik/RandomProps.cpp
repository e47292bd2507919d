/*
 * Varies the contents of a tile by weighted random choice. One component thins out objects that
 * are already there; the other instantiates a prefab and applies the random props found inside it,
 * which may place further prefabs in turn. Both draw from the random source they are given and
 * pass the tile's main path flag and normalized depth to the weighted table. The nested calls
 * share one depth counter that bounds the recursion.
 */
#include "Scripts/Kits/Tessik/RandomProps.h"

#include <algorithm>
#include <vector>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Platform/ScriptRuntime/Random.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/EngineAttributes.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/Tessik/TessikUtil.h"
#include "Scripts/Kits/Tessik/Tile.h"
#include "Scripts/Kits/Tessik/TilePlacement.h"

namespace Tessik
{
namespace
{
// How many RandomPrefab::Apply calls are currently applying inner props. It is a plain shared
// integer, so these calls must stay on one thread.
int32_t s_PrefabNesting = 0;

} // namespace

GlobalProp::~GlobalProp() = default;

RandomProp::~RandomProp() = default;
void RandomProp::Apply(System::Random&, const scripting::Ref<Tile>&) {}

LocalPropSet::~LocalPropSet() = default;

void LocalPropSet::Apply(System::Random& random, const scripting::Ref<Tile>& tile)
{
    // Picks are taken from a clone, since Props must stay complete for the loop below that decides
    // what to destroy.
    scripting::Ref<WeightedPrefabTable> working = Props->Clone();
    // A KeepCount roll of 5 with 3 entries becomes 3, and a negative roll becomes 0, which keeps
    // nothing.
    const int32_t count = std::clamp(KeepCount->GetRandom(random), 0, Props->Entries->Count());
    std::vector<scripting::Ref<QuarnEngine::GameObject>> kept;
    kept.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
    {
        const scripting::Ref<TilePlacement>& placement = tile->Placement;
        scripting::Ref<WeightedPrefab> picked =
            working->GetRandom(random, placement->IsOnMainPath, nullptr, true, true, placement->get_NormalizedDepth());
        // A pick without a live object still uses up one of the draws, so fewer than count objects
        // may be kept.
        if (picked && IsAlive(picked->Value))
            kept.push_back(picked->Value);
    }
    // Compared by object and not by entry: an object listed twice survives if either entry was
    // picked.
    for (const scripting::Ref<WeightedPrefab>& entry : Props->Entries->Items())
        if (entry && IsAlive(entry->Value) && std::find(kept.begin(), kept.end(), entry->Value) == kept.end())
            TessikUtil::DestroyObject(entry->Value);
}

RandomPrefab::~RandomPrefab() = default;

void RandomPrefab::Apply(System::Random& random, const scripting::Ref<Tile>& tile)
{
    // Leaves before drawing, so an empty table does not advance the random source.
    if (Prefabs->Entries->Count() == 0)
        return;
    const scripting::Ref<TilePlacement>& placement = tile->Placement;
    scripting::Ref<WeightedPrefab> picked = Prefabs->GetRandom(random, placement->IsOnMainPath, nullptr, true, true, placement->get_NormalizedDepth());
    if (!picked || !IsAlive(picked->Value))
        return;
    scripting::Ref<QuarnEngine::GameObject> instance = QuarnEngine::Object::Instantiate(picked->Value);
    scripting::Ref<QuarnEngine::Transform> transform = instance->get_transform();
    // The parent is set first because the local position and rotation are relative to it; zero and
    // identity then put the instance exactly on this object.
    transform->SetParent(get_transform());
    transform->set_localPosition(QuarnEngine::Vector3(0.0f, 0.0f, 0.0f));
    transform->set_localRotation(QuarnEngine::Quaternion::get_identity());

    // Checked after placing, so at the limit the instance stays but its inner props are not
    // applied. The outermost call sees 0 and the sixteenth nested level sees 16 and stops.
    if (s_PrefabNesting >= kMaxNesting)
    {
        QuarnEngine::Debug::LogError(scripting::Value(std::string(kTooDeepError)));
        return;
    }
    ++s_PrefabNesting;
    // The destructor lowers the counter on every way out, exceptions included; a count left raised
    // would make later calls reach the limit too early.
    struct Unnest
    {
        ~Unnest() { --s_PrefabNesting; }
    } unnest;
    scripting::Ref<scripting::Array<scripting::Ref<RandomProp>>> inner = instance->GetComponentsInDescendants<RandomProp>(false);
    // Checked just before each call, because a prop applied earlier in this loop may have
    // destroyed a later one.
    for (int32_t i = 0; inner && i < inner->Length(); ++i)
        if (IsAlive((*inner)[i]))
            (*inner)[i]->Apply(random, tile);
}
} // namespace Tessik

SCRIPT_REGISTER_DECLARED_CLASS(Tessik::GlobalProp, Tessik::kTessikLibrary, "GlobalProp", TESSIK_GLOBAL_PROP_FIELDS)
{
    // Derives straight from the behaviour class and not from RandomProp, so the search for inner
    // random props does not pick it up.
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.ClassAttr<QuarnEngine::ComponentMenuPathAttribute>(Tessik::GlobalProp::kComponentMenuPath);
}

SCRIPT_REGISTER_CLASS(Tessik::RandomProp, Tessik::kTessikLibrary.assembly, Tessik::kTessikLibrary.nameSpace, "RandomProp")
{
    c.Base<QuarnEngine::ScriptBehaviour>();
}

SCRIPT_REGISTER_DECLARED_CLASS(Tessik::LocalPropSet, Tessik::kTessikLibrary, "LocalPropSet", TESSIK_LOCAL_PROP_SET_FIELDS)
{
    c.Base<Tessik::RandomProp>();
    c.ClassAttr<QuarnEngine::ComponentMenuPathAttribute>(Tessik::LocalPropSet::kComponentMenuPath);
}

SCRIPT_REGISTER_DECLARED_CLASS(Tessik::RandomPrefab, Tessik::kTessikLibrary, "RandomPrefab", TESSIK_RANDOM_PREFAB_FIELDS)
{
    c.Base<Tessik::RandomProp>();
    c.ClassAttr<QuarnEngine::ComponentMenuPathAttribute>(Tessik::RandomPrefab::kComponentMenuPath);
}
