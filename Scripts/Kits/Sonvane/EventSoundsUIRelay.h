/*
 * Builds one small component class per UI notification, for the event kinds 30 to 45. A
 * notification enters through the receiver interface that a class implements, its handler passes
 * the number of the class to Relay, and the base class holds the component the relay serves in
 * eventSounds. The classes differ in number, interface and handler, so two macros write them all.
 */
#pragma once
#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Scripts/Kits/Sonvane/EventResponse.h"
#include "Scripts/UI/EventReceivers.h"

namespace Sonvane
{
// A forward declaration is enough because this header names the type only inside Ref; code that
// follows the reference needs the full class.
class EventSounds;

// The empty last argument gives the field no start value of its own.
#define EVENT_SOUNDS_UI_RELAY_FIELDS(FIELD) FIELD(public, scripting::Ref<EventSounds>, eventSounds, )

// Turns one notification of the UI event system into one event kind of the event-sounds component
// beside it. Each subclass answers exactly one notification; the event data is not used.
class EventSoundsUIRelay : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(EventSoundsUIRelay, EVENT_SOUNDS_UI_RELAY_FIELDS);
    ~EventSoundsUIRelay() override;
    const scripting::Ref<EventSounds>& get_eventSounds() const { return eventSounds; }
    void set_eventSounds(scripting::Ref<EventSounds> value) { eventSounds = std::move(value); }
    // Drops the reference so that a destroyed relay no longer holds on to the component.
    void OnDestroy() { eventSounds = nullptr; }
    // Adds the relay of the kind (30 to 45) to the object; null for another kind.
    static scripting::Ref<EventSoundsUIRelay> AddRelay(const scripting::Ref<QuarnEngine::GameObject>& gameObject, EventKind kind);

protected:
    // Common end of the handlers below; protected, since the kind has to come from the subclass's
    // own number.
    void Relay(EventKind kind);
};

// Number serves twice, as the suffix of the class name and as the event kind. With 30,
// EventSoundsUIRelay30 overrides OnPointerClick and calls Relay with kind 30.
#define SONVANE_POINTER_RELAY(Number, Receiver, Handler)                                                         \
    class EventSoundsUIRelay##Number final : public EventSoundsUIRelay, public QuarnEngine::UI::Receiver        \
    {                                                                                                            \
    public:                                                                                                      \
        ~EventSoundsUIRelay##Number() override;                                                                  \
        void Handler(const scripting::Ref<QuarnEngine::UI::PointerEventInfo>&) override { Relay(static_cast<EventKind>(Number)); } \
    };
// Same pattern with the event data type as a parameter, because override needs the exact signature
// of the interface: OnMove takes AxisEventInfo, the others here BaseEventInfo.
#define SONVANE_BASE_RELAY(Number, Receiver, Handler, Info)                                                      \
    class EventSoundsUIRelay##Number final : public EventSoundsUIRelay, public QuarnEngine::UI::Receiver        \
    {                                                                                                            \
    public:                                                                                                      \
        ~EventSoundsUIRelay##Number() override;                                                                  \
        void Handler(const scripting::Ref<QuarnEngine::UI::Info>&) override { Relay(static_cast<EventKind>(Number)); } \
    };

// The numbers run without a gap and match the range that AddRelay accepts; a new kind has to
// extend both.
SONVANE_POINTER_RELAY(30, PointerClickReceiver, OnPointerClick)
SONVANE_POINTER_RELAY(31, PointerDownReceiver, OnPointerDown)
SONVANE_POINTER_RELAY(32, PointerUpReceiver, OnPointerUp)
SONVANE_POINTER_RELAY(33, PointerEnterReceiver, OnPointerEnter)
SONVANE_POINTER_RELAY(34, PointerExitReceiver, OnPointerExit)
SONVANE_POINTER_RELAY(35, DragReceiver, OnDrag)
SONVANE_POINTER_RELAY(36, DropReceiver, OnDrop)
SONVANE_POINTER_RELAY(37, ScrollReceiver, OnScroll)
SONVANE_BASE_RELAY(38, SelectReceiver, OnSelect, BaseEventInfo)
SONVANE_BASE_RELAY(39, DeselectReceiver, OnDeselect, BaseEventInfo)
SONVANE_BASE_RELAY(40, MoveReceiver, OnMove, AxisEventInfo)
SONVANE_POINTER_RELAY(41, PrepareDragReceiver, OnPrepareDrag)
SONVANE_POINTER_RELAY(42, BeginDragReceiver, OnBeginDrag)
SONVANE_POINTER_RELAY(43, EndDragReceiver, OnEndDrag)
SONVANE_BASE_RELAY(44, SubmitReceiver, OnSubmit, BaseEventInfo)
SONVANE_BASE_RELAY(45, CancelReceiver, OnCancel, BaseEventInfo)

#undef SONVANE_POINTER_RELAY
#undef SONVANE_BASE_RELAY
} // namespace Sonvane
