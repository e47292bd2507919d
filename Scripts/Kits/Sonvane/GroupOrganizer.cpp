/*
 * Registers the group organizer, its two item types and three attribute classes with the runtime.
 * The organizer's one active step is a warning in Awake when it wakes in a running game; otherwise
 * these types carry data.
 */
#include "Scripts/Kits/Sonvane/GroupOrganizer.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Kits/Sonvane/Internal/SonvaneLog.h"
#include "Scripts/Kits/Sonvane/KitAttributes.h"
#include "Scripts/Kits/Sonvane/SonvaneLibrary.h"

namespace Sonvane
{
OrganizerGroupItem::~OrganizerGroupItem() = default;
OrganizerEventItem::~OrganizerEventItem() = default;
GroupOrganizer::GroupOrganizer() = default;
GroupOrganizer::~GroupOrganizer() = default;
SonvaneRangeAttribute::~SonvaneRangeAttribute() = default;
SoundGroupNameAttribute::~SoundGroupNameAttribute() = default;
HideLabelAttribute::~HideLabelAttribute() = default;

void GroupOrganizer::Awake()
{
    // Warns but neither disables nor removes the component, so the message comes back with each
    // wake-up in play.
    if (QuarnEngine::Application::get_isPlaying())
        KitLog(2, "The group organizer is an editor tool and does nothing while the game plays; remove it from the scene.");
}
} // namespace Sonvane

// Both item types use the same field list, so a field added there appears in groups and events
// alike.
SCRIPT_REGISTER_DECLARED_CLASS(Sonvane::OrganizerGroupItem, Sonvane::kSonvaneLibrary, "OrganizerGroupItem", ORGANIZER_ITEM_FIELDS)
{
}

SCRIPT_REGISTER_DECLARED_CLASS(Sonvane::OrganizerEventItem, Sonvane::kSonvaneLibrary, "OrganizerEventItem", ORGANIZER_ITEM_FIELDS)
{
}

SCRIPT_REGISTER_DECLARED_CLASS(Sonvane::GroupOrganizer, Sonvane::kSonvaneLibrary, "GroupOrganizer", GROUP_ORGANIZER_FIELDS)
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&Sonvane::GroupOrganizer::Awake>("Awake");
}

// Of the three attributes this one has declared fields; the other two register nothing beyond
// their base.
SCRIPT_REGISTER_DECLARED_CLASS(Sonvane::SonvaneRangeAttribute, Sonvane::kSonvaneLibrary, "SonvaneRangeAttribute", SONVANE_RANGE_ATTRIBUTE_FIELDS)
{
    c.Base<System::Attribute>();
}

SCRIPT_REGISTER_CLASS(Sonvane::SoundGroupNameAttribute, Sonvane::kSonvaneLibrary.assembly, Sonvane::kSonvaneLibrary.nameSpace, "SoundGroupNameAttribute")
{
    c.Base<System::Attribute>();
}

SCRIPT_REGISTER_CLASS(Sonvane::HideLabelAttribute, Sonvane::kSonvaneLibrary.assembly, Sonvane::kSonvaneLibrary.nameSpace, "HideLabelAttribute")
{
    c.Base<System::Attribute>();
}
