/*
 * Keeps the game's levels and groups, the current profile's texts and the storage backend behind
 * them. Three function-local statics carry the shared state: the active configuration, the kept
 * backend and the current profile. Levels enter a configuration through AddLevel, which also sets
 * the back-pointer that group lookup and validation follow. The backend is chosen on the first
 * request and stays until ForgetBackend, while the profile's property texts live in their own map
 * and are not sent to the backend here. The registrations at the end give the script runtime the
 * names and bases of these classes.
 */
#include "Scripts/Kits/Pelkari/PelLevelFlow.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/PlayerPrefs.h"
#include "Scripts/Kits/Pelkari/PelLibrary.h"
#include "Scripts/Kits/Pelkari/PelProfileBackendSettings.h"

namespace PelLevelManager
{
using scripting::Ref;

PelLevelGroup::~PelLevelGroup() = default;
PelLevelEntry::~PelLevelEntry() = default;
PelLevelConfiguration::~PelLevelConfiguration() = default;
PelProfileBackend::~PelProfileBackend() = default;
PelPrefsBackend::~PelPrefsBackend() = default;
PelRequiredSettingAttribute::~PelRequiredSettingAttribute() = default;
PelOptionalSettingAttribute::~PelOptionalSettingAttribute() = default;
PelLevelProfile::~PelLevelProfile() = default;

Ref<PelLevelGroup> PelLevelEntry::GetGroup()
{
    // A level that was not added to a configuration has no groups to search, so it reports none.
    if (configuration == nullptr)
        return nullptr;
    // The default group is tested before the list, so it wins when a listed group carries the same
    // id.
    if (configuration->defaultGroup && configuration->defaultGroup->id == groupId)
        return configuration->defaultGroup;
    for (int32_t i = 0; i < configuration->groups->Count(); ++i)
        if ((*configuration->groups)[i]->id == groupId)
            return (*configuration->groups)[i];
    return nullptr;
}

bool PelLevelEntry::IsValid()
{
    // The base check and the empty-name test come first, so the scan below compares only real
    // names.
    if (!PelSceneEntry::IsValid() || name.empty())
        return false;
    if (configuration != nullptr)
        for (int32_t i = 0; i < configuration->levels->Count(); ++i)
        {
            // The level is told apart by identity, not by name, so it does not clash with itself.
            // Of two levels both named "Cave", each finds the other and both are invalid.
            const Ref<PelLevelEntry>& other = (*configuration->levels)[i];
            if (other.Get() != this && other->name == name)
                return false;
        }
    return true;
}

Ref<PelLevelEntry> PelLevelConfiguration::AddLevel(const std::string& levelName, int32_t levelType, int32_t group)
{
    Ref<PelLevelEntry> level = scripting::MakeRef<PelLevelEntry>();
    level->name = levelName;
    level->type = levelType;
    level->groupId = group;
    // A raw pointer that holds no reference: the configuration must outlive each use of the
    // level's GetGroup and IsValid.
    level->configuration = this;
    // Names are not compared here; a duplicate is accepted and shows up only in IsValid.
    levels->Add(level);
    return level;
}

Ref<PelLevelGroup> PelLevelConfiguration::AddGroup(int32_t groupId, const std::string& groupName)
{
    Ref<PelLevelGroup> group = scripting::MakeRef<PelLevelGroup>();
    group->id = groupId;
    group->name = groupName;
    // A repeated id is accepted too, and GetGroup then returns the group added first.
    groups->Add(group);
    return group;
}

namespace
{
Ref<PelLevelConfiguration>& PelActiveConfiguration()
{
    // Returned by reference so that SetActive can assign through it; it is null until the first
    // SetActive.
    static Ref<PelLevelConfiguration> s_Active;
    return s_Active;
}

Ref<PelProfileBackend>& PelKeptBackend()
{
    static Ref<PelProfileBackend> s_Backend;
    return s_Backend;
}
} // namespace

Ref<PelLevelConfiguration> PelLevelConfiguration::GetActive() { return PelActiveConfiguration(); }
void PelLevelConfiguration::SetActive(const Ref<PelLevelConfiguration>& configuration) { PelActiveConfiguration() = configuration; }

// Profile "Slot1" is read from the key "PelProfile.Slot1". The empty default makes a missing key
// and a stored empty text look the same to the caller.
std::string PelPrefsBackend::LoadProfile(const std::string& profileName) { return QuarnEngine::PlayerPrefs::GetString(kKeyPrefix + profileName, ""); }

void PelPrefsBackend::SaveProfile(const std::string& profileName, const std::string& data) { QuarnEngine::PlayerPrefs::SetString(kKeyPrefix + profileName, data); }

void PelPrefsBackend::Flush() { QuarnEngine::PlayerPrefs::Save(); }

Ref<PelLevelProfile> PelLevelProfile::Current()
{
    static Ref<PelLevelProfile> s_Current = scripting::MakeRef<PelLevelProfile>();
    return s_Current;
}

void PelLevelProfile::SetLevelProperty(const std::string& level, const std::string& property, const std::string& value)
{
    // Adds the text or overwrites the earlier one. The pair key keeps the two names apart: ("a",
    // "bc") and ("ab", "c") stay separate entries.
    m_Properties[{level, property}] = value;
}

bool PelLevelProfile::TryGetLevelProperty(const std::string& level, const std::string& property, std::string& value) const
{
    // A lookup with find adds nothing to the map, and on a miss the caller's value is left as it
    // was.
    auto found = m_Properties.find({level, property});
    if (found == m_Properties.end())
        return false;
    value = found->second;
    return true;
}

Ref<PelProfileBackend> PelLevelProfile::get_backend()
{
    // Held by reference, so the assignment below fills the static itself and not a local copy.
    Ref<PelProfileBackend>& kept = PelKeptBackend();
    if (!kept)
    {
        // Settings are consulted only while no backend is kept, so a later change to them has no
        // effect before ForgetBackend. If CreateBackend gives null, nothing is kept and the next
        // request tries again.
        const Ref<PelProfileBackendSettings> settings = PelProfileBackendSettings::instance();
        kept = settings ? settings->CreateBackend() : Ref<PelProfileBackend>(scripting::MakeRef<PelPrefsBackend>());
    }
    return kept;
}

// Drops only the kept reference and does not call Flush; a caller with unsaved data must flush
// first.
void PelLevelProfile::ForgetBackend() { PelKeptBackend() = nullptr; }
} // namespace PelLevelManager

SCRIPT_REGISTER_DECLARED_CLASS(PelLevelManager::PelLevelGroup, PelLevelManager::kPelLibrary, "PelLevelGroup", PEL_LEVEL_GROUP_FIELDS)
{
    c.Flags(scripting::kClassSerializable);
}

SCRIPT_REGISTER_DECLARED_CLASS(PelLevelManager::PelLevelConfiguration, PelLevelManager::kPelLibrary, "PelLevelConfiguration",
                               PEL_LEVEL_CONFIGURATION_FIELDS)
{
}

// Registered as "Level" nested in the configuration class, unlike the C++ name; lookups by
// registered name depend on this spelling and nesting.
SCRIPT_REGISTER_DECLARED_CLASS(PelLevelManager::PelLevelEntry, PelLevelManager::kPelLibrary, "Level", PEL_LEVEL_FIELDS)
{
    c.Base<PelLevelManager::PelSceneEntry>();
    c.NestedIn<PelLevelManager::PelLevelConfiguration>();
    c.Flags(scripting::kClassSerializable);
}

SCRIPT_REGISTER_CLASS(PelLevelManager::PelProfileBackend, PelLevelManager::kPelLibrary.assembly, PelLevelManager::kPelLibrary.nameSpace,
                      "PelProfileBackend")
{
}

SCRIPT_REGISTER_CLASS(PelLevelManager::PelPrefsBackend, PelLevelManager::kPelLibrary.assembly, PelLevelManager::kPelLibrary.nameSpace, "PelPrefsBackend")
{
    c.Implements<PelLevelManager::PelProfileBackend>();
}

SCRIPT_REGISTER_CLASS(PelLevelManager::PelRequiredSettingAttribute, PelLevelManager::kPelLibrary.assembly, PelLevelManager::kPelLibrary.nameSpace,
                      "PelRequiredSettingAttribute")
{
    c.Base<System::Attribute>();
}

SCRIPT_REGISTER_CLASS(PelLevelManager::PelOptionalSettingAttribute, PelLevelManager::kPelLibrary.assembly, PelLevelManager::kPelLibrary.nameSpace,
                      "PelOptionalSettingAttribute")
{
    c.Base<System::Attribute>();
}

SCRIPT_REGISTER_CLASS(PelLevelManager::PelLevelProfile, PelLevelManager::kPelLibrary.assembly, PelLevelManager::kPelLibrary.nameSpace, "PelLevelProfile")
{
}
