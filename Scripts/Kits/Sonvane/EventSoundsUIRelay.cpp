/*
 * Passes UI events of a game object on to an event-sounds component through small relay
 * components, one class for each event kind from 30 to 45. AddRelay picks the class for a kind and
 * attaches it; each class is registered with the one UI receiver interface that it answers. All of
 * them share the base class, whose Relay hands the kind to the component held in eventSounds.
 * AddRelay leaves that reference unset, so the relay forwards nothing until it points to a live
 * component.
 */
#include "Scripts/Kits/Sonvane/EventSoundsUIRelay.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Kits/Sonvane/AudioHelpers.h"
#include "Scripts/Kits/Sonvane/EventSounds.h"
#include "Scripts/Kits/Sonvane/SonvaneLibrary.h"

namespace Sonvane
{
using scripting::Ref;

// The destructors are defaulted here and not in the header, so their code is generated in this
// source file, where EventSounds.h is included.
EventSoundsUIRelay::~EventSoundsUIRelay() = default;

// The number in each class name is the integer value of the event kind it stands for. A new kind
// needs a destructor, a case in AddRelay and a registration below, all with the same number.
EventSoundsUIRelay30::~EventSoundsUIRelay30() = default;
EventSoundsUIRelay31::~EventSoundsUIRelay31() = default;
EventSoundsUIRelay32::~EventSoundsUIRelay32() = default;
EventSoundsUIRelay33::~EventSoundsUIRelay33() = default;
EventSoundsUIRelay34::~EventSoundsUIRelay34() = default;
EventSoundsUIRelay35::~EventSoundsUIRelay35() = default;
EventSoundsUIRelay36::~EventSoundsUIRelay36() = default;
EventSoundsUIRelay37::~EventSoundsUIRelay37() = default;
EventSoundsUIRelay38::~EventSoundsUIRelay38() = default;
EventSoundsUIRelay39::~EventSoundsUIRelay39() = default;
EventSoundsUIRelay40::~EventSoundsUIRelay40() = default;
EventSoundsUIRelay41::~EventSoundsUIRelay41() = default;
EventSoundsUIRelay42::~EventSoundsUIRelay42() = default;
EventSoundsUIRelay43::~EventSoundsUIRelay43() = default;
EventSoundsUIRelay44::~EventSoundsUIRelay44() = default;
EventSoundsUIRelay45::~EventSoundsUIRelay45() = default;

// Common path for the relay classes: the kind is passed in by the caller, so the base class does
// not need to know which event it serves.
void EventSoundsUIRelay::Relay(EventKind kind)
{
    // The relay is a component of its own and can outlive the event sounds it reports to. Once
    // they are destroyed, events are dropped here without a message.
    if (IsAlive(eventSounds))
        eventSounds->HandleRelayEvent(kind);
}

// Attaches the relay for one kind and returns it as the base type, so the caller can handle all
// kinds alike. The game object must not be null. The method does not look for a relay that is
// already there, so a second call with the same kind asks for another component.
Ref<EventSoundsUIRelay> EventSoundsUIRelay::AddRelay(const Ref<QuarnEngine::GameObject>& gameObject, EventKind kind)
{
    // Each case needs its own class because the component type is a template argument, fixed at
    // compile time. Kind 33, for example, adds EventSoundsUIRelay33, which is registered for
    // pointer enter.
    switch (static_cast<int32_t>(kind))
    {
    case 30:
        return gameObject->AddComponent<EventSoundsUIRelay30>();
    case 31:
        return gameObject->AddComponent<EventSoundsUIRelay31>();
    case 32:
        return gameObject->AddComponent<EventSoundsUIRelay32>();
    case 33:
        return gameObject->AddComponent<EventSoundsUIRelay33>();
    case 34:
        return gameObject->AddComponent<EventSoundsUIRelay34>();
    case 35:
        return gameObject->AddComponent<EventSoundsUIRelay35>();
    case 36:
        return gameObject->AddComponent<EventSoundsUIRelay36>();
    case 37:
        return gameObject->AddComponent<EventSoundsUIRelay37>();
    case 38:
        return gameObject->AddComponent<EventSoundsUIRelay38>();
    case 39:
        return gameObject->AddComponent<EventSoundsUIRelay39>();
    case 40:
        return gameObject->AddComponent<EventSoundsUIRelay40>();
    case 41:
        return gameObject->AddComponent<EventSoundsUIRelay41>();
    case 42:
        return gameObject->AddComponent<EventSoundsUIRelay42>();
    case 43:
        return gameObject->AddComponent<EventSoundsUIRelay43>();
    case 44:
        return gameObject->AddComponent<EventSoundsUIRelay44>();
    case 45:
        return gameObject->AddComponent<EventSoundsUIRelay45>();
    // Kinds outside 30 to 45 have no relay; nothing is added, and the caller has to expect a null
    // result.
    default:
        return nullptr;
    }
}
} // namespace Sonvane

// Only the base class is registered with a field list, so the relay's fields are described once
// and the numbered classes get them through their base. OnDestroy is registered by name for the
// script runtime.
SCRIPT_REGISTER_DECLARED_CLASS(Sonvane::EventSoundsUIRelay, Sonvane::kSonvaneLibrary, "EventSoundsUIRelay", EVENT_SOUNDS_UI_RELAY_FIELDS)
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&Sonvane::EventSoundsUIRelay::OnDestroy>("OnDestroy");
}

// The numbered registrations share one pattern: the base link makes the class an
// EventSoundsUIRelay to the script runtime, and the interface states which UI event it receives.
// Having a single interface per class keeps an object from receiving UI events that nobody asked
// for.
SCRIPT_REGISTER_CLASS(Sonvane::EventSoundsUIRelay30, Sonvane::kSonvaneLibrary.assembly, Sonvane::kSonvaneLibrary.nameSpace, "EventSoundsUIRelay30")
{
    c.Base<Sonvane::EventSoundsUIRelay>();
    c.Implements<QuarnEngine::UI::PointerClickReceiver>();
}

SCRIPT_REGISTER_CLASS(Sonvane::EventSoundsUIRelay31, Sonvane::kSonvaneLibrary.assembly, Sonvane::kSonvaneLibrary.nameSpace, "EventSoundsUIRelay31")
{
    c.Base<Sonvane::EventSoundsUIRelay>();
    c.Implements<QuarnEngine::UI::PointerDownReceiver>();
}

SCRIPT_REGISTER_CLASS(Sonvane::EventSoundsUIRelay32, Sonvane::kSonvaneLibrary.assembly, Sonvane::kSonvaneLibrary.nameSpace, "EventSoundsUIRelay32")
{
    c.Base<Sonvane::EventSoundsUIRelay>();
    c.Implements<QuarnEngine::UI::PointerUpReceiver>();
}

SCRIPT_REGISTER_CLASS(Sonvane::EventSoundsUIRelay33, Sonvane::kSonvaneLibrary.assembly, Sonvane::kSonvaneLibrary.nameSpace, "EventSoundsUIRelay33")
{
    c.Base<Sonvane::EventSoundsUIRelay>();
    c.Implements<QuarnEngine::UI::PointerEnterReceiver>();
}

SCRIPT_REGISTER_CLASS(Sonvane::EventSoundsUIRelay34, Sonvane::kSonvaneLibrary.assembly, Sonvane::kSonvaneLibrary.nameSpace, "EventSoundsUIRelay34")
{
    c.Base<Sonvane::EventSoundsUIRelay>();
    c.Implements<QuarnEngine::UI::PointerExitReceiver>();
}

// The drag events are not numbered in the order they happen: this is the ongoing drag, while
// prepare, begin and end are 41, 42 and 43.
SCRIPT_REGISTER_CLASS(Sonvane::EventSoundsUIRelay35, Sonvane::kSonvaneLibrary.assembly, Sonvane::kSonvaneLibrary.nameSpace, "EventSoundsUIRelay35")
{
    c.Base<Sonvane::EventSoundsUIRelay>();
    c.Implements<QuarnEngine::UI::DragReceiver>();
}

SCRIPT_REGISTER_CLASS(Sonvane::EventSoundsUIRelay36, Sonvane::kSonvaneLibrary.assembly, Sonvane::kSonvaneLibrary.nameSpace, "EventSoundsUIRelay36")
{
    c.Base<Sonvane::EventSoundsUIRelay>();
    c.Implements<QuarnEngine::UI::DropReceiver>();
}

SCRIPT_REGISTER_CLASS(Sonvane::EventSoundsUIRelay37, Sonvane::kSonvaneLibrary.assembly, Sonvane::kSonvaneLibrary.nameSpace, "EventSoundsUIRelay37")
{
    c.Base<Sonvane::EventSoundsUIRelay>();
    c.Implements<QuarnEngine::UI::ScrollReceiver>();
}

// Selecting and deselecting are separate kinds, so a response to both needs two relays on the
// object, 38 and 39.
SCRIPT_REGISTER_CLASS(Sonvane::EventSoundsUIRelay38, Sonvane::kSonvaneLibrary.assembly, Sonvane::kSonvaneLibrary.nameSpace, "EventSoundsUIRelay38")
{
    c.Base<Sonvane::EventSoundsUIRelay>();
    c.Implements<QuarnEngine::UI::SelectReceiver>();
}

SCRIPT_REGISTER_CLASS(Sonvane::EventSoundsUIRelay39, Sonvane::kSonvaneLibrary.assembly, Sonvane::kSonvaneLibrary.nameSpace, "EventSoundsUIRelay39")
{
    c.Base<Sonvane::EventSoundsUIRelay>();
    c.Implements<QuarnEngine::UI::DeselectReceiver>();
}

SCRIPT_REGISTER_CLASS(Sonvane::EventSoundsUIRelay40, Sonvane::kSonvaneLibrary.assembly, Sonvane::kSonvaneLibrary.nameSpace, "EventSoundsUIRelay40")
{
    c.Base<Sonvane::EventSoundsUIRelay>();
    c.Implements<QuarnEngine::UI::MoveReceiver>();
}

// Preparing a drag is its own receiver, distinct from the begin-drag one registered next.
SCRIPT_REGISTER_CLASS(Sonvane::EventSoundsUIRelay41, Sonvane::kSonvaneLibrary.assembly, Sonvane::kSonvaneLibrary.nameSpace, "EventSoundsUIRelay41")
{
    c.Base<Sonvane::EventSoundsUIRelay>();
    c.Implements<QuarnEngine::UI::PrepareDragReceiver>();
}

SCRIPT_REGISTER_CLASS(Sonvane::EventSoundsUIRelay42, Sonvane::kSonvaneLibrary.assembly, Sonvane::kSonvaneLibrary.nameSpace, "EventSoundsUIRelay42")
{
    c.Base<Sonvane::EventSoundsUIRelay>();
    c.Implements<QuarnEngine::UI::BeginDragReceiver>();
}

SCRIPT_REGISTER_CLASS(Sonvane::EventSoundsUIRelay43, Sonvane::kSonvaneLibrary.assembly, Sonvane::kSonvaneLibrary.nameSpace, "EventSoundsUIRelay43")
{
    c.Base<Sonvane::EventSoundsUIRelay>();
    c.Implements<QuarnEngine::UI::EndDragReceiver>();
}

SCRIPT_REGISTER_CLASS(Sonvane::EventSoundsUIRelay44, Sonvane::kSonvaneLibrary.assembly, Sonvane::kSonvaneLibrary.nameSpace, "EventSoundsUIRelay44")
{
    c.Base<Sonvane::EventSoundsUIRelay>();
    c.Implements<QuarnEngine::UI::SubmitReceiver>();
}

// Last of the range: 45 is also the highest kind that AddRelay accepts.
SCRIPT_REGISTER_CLASS(Sonvane::EventSoundsUIRelay45, Sonvane::kSonvaneLibrary.assembly, Sonvane::kSonvaneLibrary.nameSpace, "EventSoundsUIRelay45")
{
    c.Base<Sonvane::EventSoundsUIRelay>();
    c.Implements<QuarnEngine::UI::CancelReceiver>();
}
