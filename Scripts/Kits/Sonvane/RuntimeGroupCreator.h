#pragma once
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Platform/ScriptRuntime/List.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/Sonvane/CustomEvent.h"
#include "Scripts/Kits/Sonvane/KitRecords.h"
#include "Scripts/Kits/Sonvane/Playlist.h"
#include "Scripts/Kits/Sonvane/RuntimeGroupDefinition.h"
#include "Scripts/Kits/Sonvane/SoundBus.h"

namespace Sonvane
{
using BusList = scripting::List<scripting::Ref<SoundBus>>;
using GroupDefinitionList = scripting::List<scripting::Ref<RuntimeGroupDefinition>>;
using TransformList = scripting::List<scripting::Ref<QuarnEngine::Transform>>;

#define RUNTIME_GROUP_CREATOR_FIELDS(FIELD)                                                    \
    FIELD(public, bool, errorOnDuplicates, false)                                              \
    FIELD(public, bool, createOnEnable, true)                                                  \
    FIELD(public, bool, removeOnDisable, true)                                                 \
    FIELD(public, int32_t, recreateMode, 0)                                                    \
    FIELD(public, scripting::Ref<CustomEventList>, customEventsToCreate, CustomEventList::New()) \
    FIELD(public, scripting::Ref<MusicDuckingList>, duckingGroups, MusicDuckingList::New())     \
    FIELD(public, scripting::Ref<BusList>, busesToCreate, BusList::New())                      \
    FIELD(public, scripting::Ref<PlaylistList>, playlistsToCreate, PlaylistList::New())        \
    FIELD(public, bool, fireEventAfterCreate, false)                                           \
    FIELD(public, std::string, eventAfterCreate, )

// Adds sound groups, buses, ducking entries, custom events and playlists to the scene's manager while
// it is enabled and takes them away again when it is disabled, so a level or prefab brings its own
// sounds. Its groups are child objects with group definitions (and variation definitions below them).
// A definition's bus index 0 to 2 means none of the creator's buses; k >= 3 its bus k - 3.
class RuntimeGroupCreator final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(RuntimeGroupCreator, RUNTIME_GROUP_CREATOR_FIELDS);
    static constexpr int32_t kReservedBusChoices = 3;
    RuntimeGroupCreator();
    ~RuntimeGroupCreator() override;

    // Engine messages.
    void Awake();
    void Start();
    void OnEnable();
    void OnDisable();
    void OnDestroy();

    void CreateItems();
    void RemoveItems();
    const scripting::Ref<GroupDefinitionList>& GroupsToCreate() const { return m_GroupsToCreate; }
    static int32_t ReservedBusChoices() { return kReservedBusChoices; }
    bool ItemsCreated() const { return m_ItemsCreated; }
    const scripting::Ref<TransformList>& GroupsCreated() const { return m_GroupsCreated; }

private:
    void CreateItemsIfReady();

    bool m_ItemsCreated = false;
    scripting::Ref<TransformList> m_GroupsCreated = TransformList::New();
    scripting::Ref<QuarnEngine::Transform> m_OwnTransform;
    scripting::Ref<GroupDefinitionList> m_GroupsToCreate = GroupDefinitionList::New();
};
} // namespace Sonvane
