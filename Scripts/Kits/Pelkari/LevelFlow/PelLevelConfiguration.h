#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Platform/ScriptRuntime/Array.h"
#include "Platform/ScriptRuntime/Delegate.h"
#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Platform/ScriptRuntime/List.h"
#include "Scripts/Engine/ScriptableObject.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelExtension.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelFlowTexts.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelScene.h"

namespace PelLevelManager
{
class PelConfigurationLevel;
class PelLevelConfiguration;

// The kind of a configured level (PelLevel.Type). Level is the playable level, the default of the
// kit's queries and actions; the other values carry no rule of their own.
enum class PelLevelType : int32_t
{
    Other = 0,
    Level = 1,
    Extra = 2,
};

// How levels and groups reach the configuration that lists them without holding it: the
// configuration owns the link and clears it when it goes, so a level kept elsewhere sees null.
struct PelConfigurationLink
{
    PelLevelConfiguration* owner = nullptr;
};

#define PEL_CONFIGURATION_GROUP_FIELDS(FIELD)                                  \
    FIELD(public, std::string, name, PelLevelFlowTexts::kNewGroupName)         \
    FIELD(public, int32_t, id, 0)

// A named group of levels (PelLevelConfiguration.Group).
class PelConfigurationGroup final : public scripting::ScriptObject
{
    SCRIPT_DECLARE_FIELDS(PelConfigurationGroup, PEL_CONFIGURATION_GROUP_FIELDS);

    PelConfigurationGroup();
    // Asserts that there is a configuration.
    PelConfigurationGroup(PelLevelConfiguration* owner, int32_t groupId);
    ~PelConfigurationGroup() override;

    const std::string& get_name() const { return name; }
    void set_name(const std::string& value) { name = value; }
    int32_t get_id() const { return id; }
    void set_id(int32_t value) { id = value; }
    scripting::Ref<PelLevelConfiguration> get_configuration() const;
    void SetConfiguration(PelLevelConfiguration* owner);
    // The configuration's levels of this group, in list order; empty without a configuration.
    scripting::Ref<scripting::List<scripting::Ref<PelConfigurationLevel>>> GetLevels() const;
    int32_t GetHashCode() const;

private:
    std::shared_ptr<PelConfigurationLink> m_Link;
};

#define PEL_CONFIGURATION_LEVEL_FIELDS(FIELD)                                  \
    FIELD(public, int32_t, order, 0)                                           \
    FIELD(public, std::string, name, PelLevelFlowTexts::kNewLevelName)         \
    FIELD(public, PelLevelType, type, PelLevelType::Other)                     \
    FIELD(public, std::string, arguments, )                                    \
    FIELD(public, int32_t, groupId, 0)                                         \
    FIELD(public, std::string, extensionId, )                                  \
    FIELD(public, bool, lockedByDefault, true)

// A configured level (PelLevelConfiguration.Level): its scene, name, type, argument line, group,
// extension and initial locked state.
class PelConfigurationLevel final : public PelLevelScene
{
    SCRIPT_DECLARE_FIELDS(PelConfigurationLevel, PEL_CONFIGURATION_LEVEL_FIELDS);

    PelConfigurationLevel();
    ~PelConfigurationLevel() override;

    scripting::Ref<PelLevelConfiguration> get_configuration() const;
    void SetConfiguration(PelLevelConfiguration* owner);

    // The configuration's group of groupId (null without one).
    scripting::Ref<PelConfigurationGroup> get_group() const;
    // The group must be the default group or one of the configuration's groups.
    void set_group(const scripting::Ref<PelConfigurationGroup>& group);
    bool get_hasExtension() const;
    scripting::Ref<PelLevelExtension> get_extension() const;
    // Null clears the id; an extension the configuration does not list logs an error and changes nothing.
    void set_extension(const scripting::Ref<PelLevelExtension>& extension);

    // Record the level as the current one in the level API, then load its scene.
    void Load() override;
    scripting::Ref<QuarnEngine::AsyncOperation> LoadAsync() override;
    // A scene object, a name, and no other level of the configuration with the name.
    bool IsValid() override;
    bool HasDuplicateName() const;
    // The level, then its extension's after-scenes.
    scripting::Ref<scripting::List<scripting::Ref<PelLevelScene>>> GetScenesFromLevel() const;
    int32_t GetHashCode() const;

private:
    void Record() const;
    std::shared_ptr<PelConfigurationLink> m_Link;
};

using PelConfigurationLevelList = scripting::List<scripting::Ref<PelConfigurationLevel>>;
using PelConfigurationLevelArray = scripting::Array<scripting::Ref<PelConfigurationLevel>>;
using PelConfigurationGroupList = scripting::List<scripting::Ref<PelConfigurationGroup>>;
using PelLevelExtensionList = scripting::List<scripting::Ref<PelLevelExtension>>;
using PelLevelSceneList = scripting::List<scripting::Ref<PelLevelScene>>;
using PelConfigurationChanged = scripting::Delegate<void()>;

#define PEL_LEVEL_CONFIGURATION_FIELDS(FIELD)                                                           \
    FIELD(public, int32_t, priority, -1)                                                               \
    FIELD(public, bool, active, false)                                                                 \
    FIELD(public, scripting::Ref<PelConfigurationLevelList>, levels, PelConfigurationLevelList::New())  \
    FIELD(public, scripting::Ref<PelConfigurationGroupList>, groups, PelConfigurationGroupList::New())  \
    FIELD(public, scripting::Ref<PelLevelExtensionList>, extensions, PelLevelExtensionList::New())      \
    FIELD(public, int32_t, dataVersion, 0)

// The levels of the game: an asset of the resources, one of which is active at a time. Levels keep
// their list normalised (group by group, each by order, orders 0, 10, 20, ...); the first enable
// seeds which levels start locked.
class PelLevelConfiguration final : public QuarnEngine::ScriptableObject
{
    SCRIPT_DECLARE_FIELDS(PelLevelConfiguration, PEL_LEVEL_CONFIGURATION_FIELDS);
    using Level = PelConfigurationLevel;
    using Group = PelConfigurationGroup;
    using ChangedCallback = PelConfigurationChanged;

    PelLevelConfiguration();
    ~PelLevelConfiguration() override;

    bool get_active() const { return active; }
    // True first deactivates every other configuration; either way ends with NotifyChanged.
    void set_active(bool value);
    scripting::Ref<Group> get_defaultGroup();
    // Called with no arguments after activation changes, added groups and the choice among several
    // active configurations; never null (a shared callback that does nothing).
    const scripting::Ref<ChangedCallback>& get_changed() const { return m_Changed; }
    void set_changed(const scripting::Ref<ChangedCallback>& callback);
    void add_changed(const scripting::Ref<ChangedCallback>& callback);
    void remove_changed(const scripting::Ref<ChangedCallback>& callback);

    scripting::Ref<Level> FindLevelByName(const std::string& levelName) const;
    // The neighbour by order; the reference level must exist (assertion). No wrap-around.
    scripting::Ref<Level> FindNextLevel(const std::string& levelName, std::optional<PelLevelType> levelType = std::nullopt,
                                        bool sameGroup = false) const;
    scripting::Ref<Level> FindPreviousLevel(const std::string& levelName, std::optional<PelLevelType> levelType = std::nullopt,
                                            bool sameGroup = false) const;
    scripting::Ref<Level> FindFirstForScene(const std::string& sceneName, bool& several) const;
    scripting::Ref<Group> FindGroupById(int32_t groupId);
    scripting::Ref<Group> FindGroupByName(const std::string& groupName);
    scripting::Ref<PelLevelExtension> FindExtension(const std::string& extensionId) const;
    int32_t GetLevelCount() const;
    // -1 is any group.
    int32_t GetLevelCount(PelLevelType levelType, int32_t groupId = -1) const;
    // The index-th level by order (of the group; -1 any); null past the end, IndexOutOfRange below 0.
    scripting::Ref<Level> GetLevel(int32_t index) const { return GetLevel(-1, index); }
    scripting::Ref<Level> GetLevel(int32_t groupId, int32_t index) const;
    // The index-th level of the type in list order.
    scripting::Ref<Level> GetLevelOfType(PelLevelType levelType, int32_t groupId, int32_t index) const;
    scripting::Ref<Level> GetLevelOfType(PelLevelType levelType, int32_t index) const { return GetLevelOfType(levelType, -1, index); }
    // The position by order among the levels of the type (and group); -1 when not among them.
    int32_t FindLevelIndex(PelLevelType levelType, int32_t groupId, const std::string& levelName) const;
    int32_t FindLevelIndex(PelLevelType levelType, const std::string& levelName) const { return FindLevelIndex(levelType, -1, levelName); }
    // The default group's levels, then each listed group's, each by order; levels of no group are left out.
    scripting::Ref<PelConfigurationLevelArray> GetLevelsInOrder();

    scripting::Ref<Level> CreateLevel();
    scripting::Ref<Group> CreateGroup();
    void AddGroup(const scripting::Ref<Group>& group);
    // A level made and appended to the list, and a group made and added: for configurations built in code.
    scripting::Ref<Level> AddLevel(const std::string& levelName, PelLevelType levelType, int32_t groupId);
    scripting::Ref<Group> AddGroup(int32_t groupId, const std::string& groupName);

    bool IsValid();
    scripting::Ref<PelLevelSceneList> GetScenesInBuildOrder() const;
    // Stores every level's locked-by-default value as its "locked" property where the profile has none.
    void InitLockedProperties();
    void NotifyChanged();
    void NormalizeOrder();

    void OnEnable();
    void Upgrade();
    int32_t GetHashCode() const;

    // Every configuration asset of the resources (entries of another class as null slots).
    static scripting::Ref<scripting::Array<scripting::Ref<PelLevelConfiguration>>> LoadAll();
    static scripting::Ref<PelLevelConfiguration> FindActive();
    // FindActive, with a warning when there is none.
    static scripting::Ref<PelLevelConfiguration> GetActive();
    // Makes a configuration built at run time the active one (null forgets the level API's choice).
    static void SetActive(const scripting::Ref<PelLevelConfiguration>& configuration);

private:
    void DeactivateOthers();
    const std::shared_ptr<PelConfigurationLink>& Link() const { return m_Link; }
    friend class PelConfigurationLevel;
    friend class PelConfigurationGroup;

    std::shared_ptr<PelConfigurationLink> m_Link;
    scripting::Ref<Group> m_DefaultGroup;
    scripting::Ref<ChangedCallback> m_Changed;
};
} // namespace PelLevelManager
