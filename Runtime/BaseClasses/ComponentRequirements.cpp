/*
 * Answers which component classes another class needs, excludes or may repeat, from three constant
 * rule lists. On the first question, Tables spreads each required or conflict rule over the
 * registered classes derived from its class, so that a later question is a single map lookup by
 * exact ClassID. The start-up entry also hands the conflict lookup to the game object code as a
 * callback and withdraws it at clean-up. A flag beside the tables tells whether they are filled,
 * and it has to be lowered whenever they are emptied or freed.
 */
#include "Runtime/BaseClasses/ComponentRequirements.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <set>
#include <vector>

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Core/StartupTable.h"

namespace
{
namespace C = ClassIDs;

// In the requirement list classID needs other beside it; in the conflict list classID refuses
// other.
struct ClassRule
{
    int32_t classID;
    int32_t other;
};

constexpr ClassRule kRequired[] = {
    {C::Renderer, C::Transform}, {C::MeshFilter, C::Transform}, {C::ParticleAnimator, C::Transform}, {C::ParticleSystem, C::Transform},
    {C::ParticleSystemRenderer, C::Transform}, {C::Camera, C::Transform}, {C::Light, C::Transform}, {C::SpriteRenderer, C::Transform},
    {C::Rigidbody, C::Transform}, {C::Rigidbody2D, C::Transform}, {C::Collider2D, C::Transform}, {C::Joint2D, C::Transform},
    {C::GUIElement, C::Transform}, {C::AudioSource, C::Transform}, {C::AudioListener, C::Transform}, {C::TextMesh, C::Transform},
    {C::Collider, C::Transform},
    {C::Joint2D, C::Rigidbody2D},
    {C::AudioLowPassFilter, C::AudioBehaviour}, {C::AudioEchoFilter, C::AudioBehaviour}, {C::AudioDistortionFilter, C::AudioBehaviour},
    {C::AudioReverbFilter, C::AudioBehaviour}, {C::AudioHighPassFilter, C::AudioBehaviour}, {C::AudioChorusFilter, C::AudioBehaviour},
    {C::TextMesh, C::MeshRenderer},
    {C::Joint, C::Rigidbody},
    {C::FlareLayer, C::Camera}, {C::GUILayer, C::Camera},
    {C::Canvas, C::RectTransform},
};

// A row works in one direction: it adds other to the set of classID and nothing to the set of
// other. A ban that has to hold from both sides needs two rows, as MeshFilter and TextMesh have.
constexpr ClassRule kConflicts[] = {
    {C::MeshFilter, C::TextMesh}, {C::MeshFilter, C::SpriteRenderer},
    {C::TextMesh, C::MeshFilter},
    {C::MeshRenderer, C::SpriteRenderer},
    {C::SpriteRenderer, C::MeshFilter}, {C::SpriteRenderer, C::MeshRenderer},
    {C::Rigidbody, C::Rigidbody2D}, {C::Rigidbody, C::Collider2D}, {C::Rigidbody, C::Joint2D},
    {C::Collider, C::Rigidbody2D}, {C::Collider, C::Collider2D}, {C::Collider, C::Joint2D},
    {C::Joint, C::Rigidbody2D}, {C::Joint, C::Collider2D}, {C::Joint, C::Joint2D},
    {C::Rigidbody2D, C::Rigidbody}, {C::Rigidbody2D, C::Collider}, {C::Rigidbody2D, C::Joint},
    {C::Collider2D, C::Rigidbody}, {C::Collider2D, C::Collider}, {C::Collider2D, C::Joint},
    {C::Joint2D, C::Rigidbody}, {C::Joint2D, C::Collider}, {C::Joint2D, C::Joint},
    {C::Effector2D, C::Rigidbody}, {C::Effector2D, C::Collider}, {C::Effector2D, C::Effector2D},
};

constexpr int32_t kMultipleAllowed[] = {
    C::SpringJoint2D, C::DistanceJoint2D, C::SpringJoint, C::AudioSource, C::ScriptBehaviour, C::NetworkView, C::BoxCollider,
    C::SphereCollider, C::CapsuleCollider, C::MeshCollider, C::CircleCollider2D, C::BoxCollider2D, C::EdgeCollider2D, C::PolygonCollider2D,
};

struct ComponentRequirementTables
{
    std::map<int32_t, ComponentClassSet> required;
    std::map<int32_t, ComponentClassSet> conflicts;
    std::set<int32_t> multipleAllowed;
};

LabelledStatic<ComponentRequirementTables> g_Tables(kMemResource, "", "", kCreateOnFirstUse);
bool g_TablesBuilt = false;

// Only the left side of a rule is spread over derived classes. The right side is stored as
// written, so a set names Collider itself and not the classes under it.
void EnterRules(std::map<int32_t, ComponentClassSet>& table, const ClassRule* rules, size_t count)
{
    std::vector<int32_t> derived;
    for (size_t i = 0; i < count; ++i)
    {
        derived.clear();
        // Abstract classes are included, so they can be asked about too.
        FindDerivedClassIDs(rules[i].classID, derived, false);
        for (int32_t classID : derived)
        {
            auto entry = table.try_emplace(classID, ComponentClassSet(kMemResource)).first;
            ComponentClassSet& set = entry->second;
            int32_t* place = std::lower_bound(set.begin(), set.end(), rules[i].other);
            // A class can meet the same rule twice, once by its own row and once through its base;
            // the set keeps one entry.
            if (place != set.end() && *place == rules[i].other)
                continue;
            // The position is kept as an index because push_back may move the storage and leave
            // place dangling. Inserting 20 into {4, 33, 54} gives index 1, then {4, 33, 54, 20},
            // and the rotation makes it {4, 20, 33, 54}.
            const size_t index = static_cast<size_t>(place - set.begin());
            set.push_back(rules[i].other);
            std::rotate(set.begin() + index, set.end() - 1, set.end());
        }
    }
}

ComponentRequirementTables& Tables()
{
    ComponentRequirementTables& tables = g_Tables.GetOrCreate();
    if (!g_TablesBuilt)
    {
        g_TablesBuilt = true;
        // Needs the derivation matrix: before RegisterAllClasses no derived classes are found, and
        // the empty result would stay until a reset.
        EnterRules(tables.required, kRequired, std::size(kRequired));
        EnterRules(tables.conflicts, kConflicts, std::size(kConflicts));
        tables.multipleAllowed.insert(std::begin(kMultipleAllowed), std::end(kMultipleAllowed));
    }
    return tables;
}

const ComponentClassSet& Lookup(const std::map<int32_t, ComponentClassSet>& table, int32_t classID)
{
    // One shared empty set stands in for classes without rules, so the lookup can return a
    // reference and adds no entry to the table.
    static const ComponentClassSet kEmpty(kMemResource);
    const auto found = table.find(classID);
    return found != table.end() ? found->second : kEmpty;
}

void QueryConflicts(int32_t classID, std::vector<int32_t>& conflicts)
{
    const ComponentClassSet& set = ConflictingComponentsOf(classID);
    conflicts.assign(set.begin(), set.end());
}

void InstallComponentRules(void*) { SetComponentConflictQuery(&QueryConflicts); }

void FreeComponentRules(void*)
{
    SetComponentConflictQuery(nullptr);
    // Tables created anew after clean-up start empty; with the flag still set they would never be
    // filled.
    g_TablesBuilt = false;
}

// The tables themselves are the labelled static's, freed by its own clean-up entry.
StartupCallbackRegistrar g_RulesRegistrar(&InstallComponentRules, &FreeComponentRules);
}

const ComponentClassSet& RequiredComponentsOf(int32_t classID) { return Lookup(Tables().required, classID); }

const ComponentClassSet& ConflictingComponentsOf(int32_t classID) { return Lookup(Tables().conflicts, classID); }

bool AllowsMultipleComponents(int32_t classID) { return Tables().multipleAllowed.count(classID) != 0; }

void ResetComponentRequirementTables()
{
    // Get is used here, not GetOrCreate, so a reset does not create tables just to clear them.
    // References returned earlier by the set queries end here.
    if (ComponentRequirementTables* tables = g_Tables.Get())
    {
        tables->required.clear();
        tables->conflicts.clear();
        tables->multipleAllowed.clear();
    }
    g_TablesBuilt = false;
}
