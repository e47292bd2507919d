#pragma once
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/List.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Kits/Pelkari/PelSprite.h"

namespace PelLevelManager
{
class PelConfigurationLevel;
class PelIconLayout;
class PelLevelConfiguration;
class PelLevelIcon;
class PelLevelIconProperty;
class PelText;

using PelLevelIconList = scripting::List<scripting::Ref<PelLevelIcon>>;
using PelIconObjectList = scripting::List<scripting::Ref<QuarnEngine::GameObject>>;

#define PEL_LEVEL_ICON_FIELDS(FIELD)                                                                   \
    FIELD(public, bool, hasLevelConfiguration, false)                                                  \
    FIELD(public, int32_t, levelIndex, 0)                                                              \
    FIELD(public, std::string, levelSceneName, )                                                       \
    FIELD(public, scripting::Ref<PelLevelIconProperty>, completedProperty, )                           \
    FIELD(public, scripting::Ref<PelLevelIconProperty>, lockedProperty, )                              \
    FIELD(public, scripting::Ref<PelText>, levelNumber, )                                              \
    FIELD(public, bool, canFocusIfLocked, true)                                                        \
    FIELD(public, scripting::Ref<PelLevelIconList>, unlockOnComplete, PelLevelIconList::New())         \
    FIELD(public, scripting::Ref<PelLevelIconList>, unlockedBy, PelLevelIconList::New())               \
    FIELD(public, scripting::Ref<PelIconObjectList>, showWhenLocked, PelIconObjectList::New())         \
    FIELD(public, scripting::Ref<PelIconObjectList>, showWhenUnlocked, PelIconObjectList::New())       \
    FIELD(public, scripting::Ref<PelIconObjectList>, showWhenNotCompleted, PelIconObjectList::New())   \
    FIELD(public, scripting::Ref<PelIconObjectList>, showWhenCompleted, PelIconObjectList::New())      \
    FIELD(private, bool, migrationDone, false)                                                         \
    FIELD(private, bool, startupPending, false)                                                        \
    FIELD(private, bool, templateKnown, false)                                                         \
    FIELD(private, bool, templateFlag, false)                                                          \
    FIELD(private, scripting::Ref<PelLevelConfiguration>, configurationCache, )                        \
    FIELD(private, int32_t, groupIdCache, -1)

// The selectable icon of one level on a level-selection screen: a sprite below an icon layout that
// knows its configured level (the levelIndex-th playable level of its group), mirrors the level's
// locked and completed flags into its child properties and object lists, unlocks the icons that follow
// it when its level is completed, and loads its level when the layout activates it. An icon with no
// layout above it is a template: it hides itself.
class PelLevelIcon final : public PelSprite
{
    SCRIPT_DECLARE_FIELDS(PelLevelIcon, PEL_LEVEL_ICON_FIELDS);
    // The message a property sends up the hierarchy when its state changed.
    static constexpr const char* kPropertyChangedMessage = "OnPropertyChanged";

    PelLevelIcon();
    ~PelLevelIcon() override;

    bool get_isTemplate();
    scripting::Ref<PelIconLayout> FindLayout();
    scripting::Ref<PelLevelConfiguration> get_configuration();
    void set_configuration(const scripting::Ref<PelLevelConfiguration>& value);
    // The layout's group without a cached one; an icon without a layout raises NullReferenceException.
    int32_t get_groupId();
    void set_groupId(int32_t value) { groupIdCache = value; }
    // Null without a configuration or without such a level.
    scripting::Ref<PelConfigurationLevel> get_level();
    bool get_isCompleted();
    bool get_isLocked();
    void SetCompleted(bool completed);
    void SetLocked(bool locked);
    void UnlockNextIcons();
    scripting::Ref<scripting::List<scripting::Ref<PelLevelIconProperty>>> GetProperties();
    void RefreshProperties();
    // 2 completed, 1 locked, 3 the level number's object, 0 custom.
    int32_t GetPropertyKind(const scripting::Ref<PelLevelIconProperty>& property);
    void SetPropertyEnabled(const std::string& propertyName, bool enabled);
    void OnPropertyChanged(const scripting::Ref<PelLevelIconProperty>& property);
    // Asks the layout above to activate this icon.
    void Activate();
    void LoadLevel();
    void MigrateLevelData();
    static void SetObjectsActive(const scripting::Ref<PelIconObjectList>& objects, bool active);
    void ShowObjects(const scripting::Ref<PelIconObjectList>& objects) { SetObjectsActive(objects, true); }

    void Start() override;
    void Update() override;
    // Lets go of the icons and objects it lists, which may list it in turn.
    void OnDestroy();
    bool get_startupPending() const { return startupPending; }

private:
    // The level's name; a missing level raises NullReferenceException.
    std::string LevelName();
    void OnSpriteActivated(scripting::Ref<PelSprite> sprite);
    void SetFocusEvents(bool enabled);
};
} // namespace PelLevelManager
