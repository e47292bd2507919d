#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "Platform/ScriptRuntime/Attribute.h"
#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Platform/ScriptRuntime/List.h"
#include "Scripts/Kits/Pelkari/PelSceneEntry.h"

// What the level queries and the profile-backend settings stand on of the level flow: the active
// level configuration with its levels and groups, the current profile's stored texts per level and
// property, the profile storage backend and its player-preference default, and the markers of a
// backend's settable fields. Only what those pieces call; the level flow itself builds on them.
namespace PelLevelManager
{
class PelLevelConfiguration;

#define PEL_LEVEL_GROUP_FIELDS(FIELD)     \
    FIELD(public, int32_t, id, 0)         \
    FIELD(public, std::string, name, )

class PelLevelGroup final : public scripting::ScriptObject
{
    SCRIPT_DECLARE_FIELDS(PelLevelGroup, PEL_LEVEL_GROUP_FIELDS);
    ~PelLevelGroup() override;
};

#define PEL_LEVEL_FIELDS(FIELD)             \
    FIELD(public, std::string, name, )      \
    FIELD(public, int32_t, type, 0)         \
    FIELD(public, int32_t, groupId, 0)

// A level of a configuration (PelLevelConfiguration.Level).
class PelLevelEntry final : public PelSceneEntry
{
    SCRIPT_DECLARE_FIELDS(PelLevelEntry, PEL_LEVEL_FIELDS);
    ~PelLevelEntry() override;

    // The configuration's default group when the id is its id, else its first group of the id, else null.
    scripting::Ref<PelLevelGroup> GetGroup();
    // A usable scene, a name, and no other level of the configuration with the name.
    bool IsValid() override;

    // The configuration that lists the level (a back-pointer, set when the level is added).
    PelLevelConfiguration* configuration = nullptr;
};

using PelLevelEntryList = scripting::List<scripting::Ref<PelLevelEntry>>;
using PelLevelGroupList = scripting::List<scripting::Ref<PelLevelGroup>>;

#define PEL_LEVEL_CONFIGURATION_FIELDS(FIELD)                                               \
    FIELD(public, scripting::Ref<PelLevelGroup>, defaultGroup, )                            \
    FIELD(public, scripting::Ref<PelLevelGroupList>, groups, PelLevelGroupList::New())      \
    FIELD(public, scripting::Ref<PelLevelEntryList>, levels, PelLevelEntryList::New())

// The levels and groups of the game, one configuration active at a time.
class PelLevelConfiguration final : public scripting::ScriptObject
{
    SCRIPT_DECLARE_FIELDS(PelLevelConfiguration, PEL_LEVEL_CONFIGURATION_FIELDS);
    ~PelLevelConfiguration() override;

    scripting::Ref<PelLevelEntry> AddLevel(const std::string& levelName, int32_t levelType, int32_t group);
    scripting::Ref<PelLevelGroup> AddGroup(int32_t groupId, const std::string& groupName);

    static scripting::Ref<PelLevelConfiguration> GetActive();
    static void SetActive(const scripting::Ref<PelLevelConfiguration>& configuration);
};

// The profile storage backend. Its first operation runs once on a backend made from the settings.
class PelProfileBackend : public scripting::ScriptInterface
{
public:
    virtual ~PelProfileBackend();
    virtual void Initialize() = 0;
    // The stored data text of the profile; empty when nothing is stored.
    virtual std::string LoadProfile(const std::string& profileName) = 0;
    virtual void SaveProfile(const std::string& profileName, const std::string& data) = 0;
    virtual void Flush() = 0;
    virtual bool IsAvailable() = 0;
};

// The default backend: the player preferences, one key per profile.
class PelPrefsBackend final : public scripting::ScriptObject, public PelProfileBackend
{
public:
    static constexpr const char* kKeyPrefix = "PelProfile.";
    ~PelPrefsBackend() override;
    void Initialize() override {}
    std::string LoadProfile(const std::string& profileName) override;
    void SaveProfile(const std::string& profileName, const std::string& data) override;
    void Flush() override;
    bool IsAvailable() override { return true; }
};

// Markers without data on a backend's public fields: settable from the backend settings asset, the
// required ones reported when the asset lacks them.
class PelRequiredSettingAttribute final : public System::Attribute
{
public:
    ~PelRequiredSettingAttribute() override;
};
class PelOptionalSettingAttribute final : public System::Attribute
{
public:
    ~PelOptionalSettingAttribute() override;
};

// The player's current profile: the texts it stores per level and property, and the storage backend,
// made on the first request and kept for the run.
class PelLevelProfile final : public scripting::ScriptObject
{
public:
    ~PelLevelProfile() override;

    static scripting::Ref<PelLevelProfile> Current();
    void SetLevelProperty(const std::string& level, const std::string& property, const std::string& value);
    // False when the profile stores nothing for the level and property.
    bool TryGetLevelProperty(const std::string& level, const std::string& property, std::string& value) const;
    void Clear() { m_Properties.clear(); }

    // Without a settings asset the player-preference backend; otherwise the asset's.
    static scripting::Ref<PelProfileBackend> get_backend();
    // Forgets the backend, so that the next request makes one again (a new run of the player).
    static void ForgetBackend();

private:
    std::map<std::pair<std::string, std::string>, std::string> m_Properties;
};
} // namespace PelLevelManager
