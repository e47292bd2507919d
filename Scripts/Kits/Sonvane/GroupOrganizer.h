/*
 * Declares the data an organizer component works on: a source side and a destination side, with a
 * manager object, a list of groups and a list of events for both. A list entry pairs one game
 * object with an integer choice. The fields are written once as macro lists, where an entry gives
 * access, type, name and default, and SCRIPT_DECLARE_FIELDS expands a list inside its class. A
 * field is therefore added or changed in the macro, not in the class body.
 */
#pragma once
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Platform/ScriptRuntime/List.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Scripts/Kits/Sonvane/CustomEvent.h"

namespace Sonvane
{
// Shared by both item classes below, so a change here alters groups and events alike. The empty
// last argument leaves item without an explicit default, while selection starts at 0.
#define ORGANIZER_ITEM_FIELDS(FIELD)                                     \
    FIELD(public, scripting::Ref<QuarnEngine::GameObject>, item, )      \
    FIELD(public, int32_t, selection, 0)

// A sound group the organizer lists, with the editor's choice for it.
class OrganizerGroupItem final : public scripting::ScriptObject
{
    // No access label follows this macro, so the constructors and destructor take whatever access
    // it leaves behind.
    SCRIPT_DECLARE_FIELDS(OrganizerGroupItem, ORGANIZER_ITEM_FIELDS);
    OrganizerGroupItem() = default;
    // The object reference is taken by value and moved in. The choice is stored as given, with no
    // range check.
    OrganizerGroupItem(scripting::Ref<QuarnEngine::GameObject> object, int32_t choice) : item(std::move(object)), selection(choice) {}
    ~OrganizerGroupItem() override;
};
using OrganizerGroupItemList = scripting::List<scripting::Ref<OrganizerGroupItem>>;

// A custom event's object the organizer lists, with the editor's choice for it.
class OrganizerEventItem final : public scripting::ScriptObject
{
    SCRIPT_DECLARE_FIELDS(OrganizerEventItem, ORGANIZER_ITEM_FIELDS);
    OrganizerEventItem() = default;
    OrganizerEventItem(scripting::Ref<QuarnEngine::GameObject> object, int32_t choice) : item(std::move(object)), selection(choice) {}
    ~OrganizerEventItem() override;
};
using OrganizerEventItemList = scripting::List<scripting::Ref<OrganizerEventItem>>;

// The four item lists and customEvents default to a new empty list, so code can add to them
// without creating them first. The game object references have no default given, and need a null
// check until something is picked.
#define GROUP_ORGANIZER_FIELDS(FIELD)                                                             \
    FIELD(public, scripting::Ref<QuarnEngine::GameObject>, sourceObject, )                       \
    FIELD(public, scripting::Ref<QuarnEngine::GameObject>, destinationObject, )                  \
    FIELD(public, scripting::Ref<QuarnEngine::GameObject>, selectedGroup, )                      \
    FIELD(public, scripting::Ref<QuarnEngine::GameObject>, selectedVariation, )                  \
    FIELD(public, int32_t, itemType, 0)                                                           \
    FIELD(public, int32_t, transferMode, 0)                                                       \
    FIELD(public, int32_t, maxItems, 10)                                                          \
    FIELD(public, int32_t, selectionFilter, 0)                                                    \
    FIELD(public, std::string, searchText, )                                                      \
    FIELD(public, scripting::Ref<QuarnEngine::GameObject>, sourceManager, )                      \
    FIELD(public, scripting::Ref<QuarnEngine::GameObject>, destinationManager, )                 \
    FIELD(public, scripting::Ref<OrganizerGroupItemList>, sourceGroups, OrganizerGroupItemList::New())      \
    FIELD(public, scripting::Ref<OrganizerGroupItemList>, destinationGroups, OrganizerGroupItemList::New()) \
    FIELD(public, scripting::Ref<OrganizerEventItemList>, sourceEvents, OrganizerEventItemList::New())      \
    FIELD(public, scripting::Ref<OrganizerEventItemList>, destinationEvents, OrganizerEventItemList::New()) \
    FIELD(public, scripting::Ref<CustomEventList>, customEvents, CustomEventList::New())          \
    FIELD(public, std::string, exportName, "Organized Groups")

// The editor's organizer for moving groups and custom events between managers. It has no play-time
// behaviour: in play mode its one callback reports that it belongs to the editor.
class GroupOrganizer final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(GroupOrganizer, GROUP_ORGANIZER_FIELDS);
    GroupOrganizer();
    ~GroupOrganizer() override;
    void Awake();
};
} // namespace Sonvane
