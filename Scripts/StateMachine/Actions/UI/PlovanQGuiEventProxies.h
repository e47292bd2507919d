/*
 * Declares the components, and the helper they share, through which UI activity reaches state
 * machines. Each component has a field macro that is used twice, in the class to declare the
 * fields and at registration to describe them, so both come from one list. The pointer, drag and
 * drop classes inherit one receiver interface per notification and hold one event setup for each,
 * with a single target per component. The relay component supplies the sending machine through a
 * static, so its Start has to run before a notification can carry a sender. The send-event
 * component stands apart and sends its one event on request.
 */
#pragma once
#include <string>

#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Scripts/StateMachine/Actions/Base/PlovanEditorAttributes.h"
#include "Scripts/StateMachine/Actions/Events/PlovanEventSetup.h"
#include "Scripts/StateMachine/PlovanFSM.h"
#include "Scripts/UI/EventReceivers.h"

// Components that turn the UI event system's notifications on their object into state-machine events,
// sent to a target through the scene's relay machine. Each pointer, drag and drop notification also
// leaves its record where the last-pointer-data action reads it.
namespace Quarn::StateMachine::Actions
{
// The list is empty because the relay has no declared fields, but the macro must exist: both the
// class declaration and the registration take a field list by name.
#define PLOVAN_QGUI_RELAY_PROXY_FIELDS(FIELD)

// Names the machine on its own object as the one every UI proxy sends from; the last to start wins.
class PlovanQGuiRelayProxy : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(PlovanQGuiRelayProxy, PLOVAN_QGUI_RELAY_PROXY_FIELDS);
    ~PlovanQGuiRelayProxy() override;
    void Start();

    // Static, so a proxy on any object can reach the machine without holding a reference to the
    // relay component. It is not in the field list and therefore is not one of the component's
    // declared fields.
    static scripting::Ref<PlovanFSM> relayFsm;
};

namespace detail
{
// The notification steps every pointer, drag and drop proxy runs: the debug line, the record kept,
// the event sent from the relay machine.
void RelayUiNotification(QuarnEngine::ScriptBehaviour& proxy, bool debug, const char* what,
                         const scripting::Ref<QuarnEngine::UI::PointerEventInfo>& eventInfo, const PlovanEventSetup* setup,
                         const PlovanEventTarget* target);
} // namespace detail

// Each entry gives access, type, name, initial value and, where needed, attributes. The attributes
// name the target field as the string "eventTarget", which the compiler does not check against the
// field itself, so renaming that field means changing every such string here and in the lists
// below. Setup and target start as real objects; they are null only if something assigns null
// later, a case the helper handles by sending nothing.
#define PLOVAN_QGUI_POINTER_EVENTS_PROXY_FIELDS(FIELD)                                                                 \
    FIELD(public, bool, debug, false)                                                                                  \
    FIELD(public, scripting::Ref<PlovanEventTarget>, eventTarget, scripting::MakeRef<PlovanEventTarget>(true))        \
    FIELD(public, scripting::Ref<PlovanEventSetup>, onPointerEnterEvent, scripting::MakeRef<PlovanEventSetup>("UI / ON POINTER ENTER"), .Attr<PlovanEventTargetFieldAttribute>("eventTarget").Attr<PlovanEventFieldAttribute>()) \
    FIELD(public, scripting::Ref<PlovanEventSetup>, onPointerExitEvent, scripting::MakeRef<PlovanEventSetup>("UI / ON POINTER EXIT"), .Attr<PlovanEventTargetFieldAttribute>("eventTarget").Attr<PlovanEventFieldAttribute>()) \
    FIELD(public, scripting::Ref<PlovanEventSetup>, onPointerDownEvent, scripting::MakeRef<PlovanEventSetup>("UI / ON POINTER DOWN"), .Attr<PlovanEventTargetFieldAttribute>("eventTarget").Attr<PlovanEventFieldAttribute>()) \
    FIELD(public, scripting::Ref<PlovanEventSetup>, onPointerUpEvent, scripting::MakeRef<PlovanEventSetup>("UI / ON POINTER UP"), .Attr<PlovanEventTargetFieldAttribute>("eventTarget").Attr<PlovanEventFieldAttribute>()) \
    FIELD(public, scripting::Ref<PlovanEventSetup>, onPointerClickEvent, scripting::MakeRef<PlovanEventSetup>("UI / ON POINTER CLICK"), .Attr<PlovanEventTargetFieldAttribute>("eventTarget").Attr<PlovanEventFieldAttribute>())

// Handles five pointer notifications, each with its own event but all sent to the same target;
// events meant for different targets need separate components. It keeps no state between
// notifications, so an exit is forwarded whether or not an enter came before it, and a click is
// independent of the down and up events. The overrides only forward to
// detail::RelayUiNotification, which holds the shared behaviour.
class PlovanQGuiPointerEventsProxy : public QuarnEngine::ScriptBehaviour,
                                     public QuarnEngine::UI::PointerEnterReceiver,
                                     public QuarnEngine::UI::PointerExitReceiver,
                                     public QuarnEngine::UI::PointerDownReceiver,
                                     public QuarnEngine::UI::PointerUpReceiver,
                                     public QuarnEngine::UI::PointerClickReceiver
{
    SCRIPT_DECLARE_FIELDS(PlovanQGuiPointerEventsProxy, PLOVAN_QGUI_POINTER_EVENTS_PROXY_FIELDS);
    ~PlovanQGuiPointerEventsProxy() override;
    void OnPointerEnter(const scripting::Ref<QuarnEngine::UI::PointerEventInfo>& eventInfo) override;
    void OnPointerExit(const scripting::Ref<QuarnEngine::UI::PointerEventInfo>& eventInfo) override;
    void OnPointerDown(const scripting::Ref<QuarnEngine::UI::PointerEventInfo>& eventInfo) override;
    void OnPointerUp(const scripting::Ref<QuarnEngine::UI::PointerEventInfo>& eventInfo) override;
    void OnPointerClick(const scripting::Ref<QuarnEngine::UI::PointerEventInfo>& eventInfo) override;
};

// Same shape as the pointer list: one target, then one setup per notification, each created with
// its own event text. A further notification needs an entry here, a receiver base on the class, an
// override and an Implements line in the registration.
#define PLOVAN_QGUI_DRAG_EVENTS_PROXY_FIELDS(FIELD)                                                                    \
    FIELD(public, bool, debug, false)                                                                                  \
    FIELD(public, scripting::Ref<PlovanEventTarget>, eventTarget, scripting::MakeRef<PlovanEventTarget>(true))        \
    FIELD(public, scripting::Ref<PlovanEventSetup>, onBeginDragEvent, scripting::MakeRef<PlovanEventSetup>("UI / ON BEGIN DRAG"), .Attr<PlovanEventTargetFieldAttribute>("eventTarget").Attr<PlovanEventFieldAttribute>()) \
    FIELD(public, scripting::Ref<PlovanEventSetup>, onDragEvent, scripting::MakeRef<PlovanEventSetup>("UI / ON DRAG"), .Attr<PlovanEventTargetFieldAttribute>("eventTarget").Attr<PlovanEventFieldAttribute>()) \
    FIELD(public, scripting::Ref<PlovanEventSetup>, onEndDragEvent, scripting::MakeRef<PlovanEventSetup>("UI / ON END DRAG"), .Attr<PlovanEventTargetFieldAttribute>("eventTarget").Attr<PlovanEventFieldAttribute>())

// Does not track whether a drag is under way. Begin, drag and end are forwarded separately, so the
// drag event can go out many times between the other two, and a machine that wants a single
// reaction should listen for begin or end.
class PlovanQGuiDragEventsProxy : public QuarnEngine::ScriptBehaviour,
                                  public QuarnEngine::UI::BeginDragReceiver,
                                  public QuarnEngine::UI::DragReceiver,
                                  public QuarnEngine::UI::EndDragReceiver
{
    SCRIPT_DECLARE_FIELDS(PlovanQGuiDragEventsProxy, PLOVAN_QGUI_DRAG_EVENTS_PROXY_FIELDS);
    ~PlovanQGuiDragEventsProxy() override;
    void OnBeginDrag(const scripting::Ref<QuarnEngine::UI::PointerEventInfo>& eventInfo) override;
    void OnDrag(const scripting::Ref<QuarnEngine::UI::PointerEventInfo>& eventInfo) override;
    void OnEndDrag(const scripting::Ref<QuarnEngine::UI::PointerEventInfo>& eventInfo) override;
};

// Has a target of its own, so a component that handles drops can send elsewhere than a drag
// component on the same object.
#define PLOVAN_QGUI_DROP_EVENTS_PROXY_FIELDS(FIELD)                                                                    \
    FIELD(public, bool, debug, false)                                                                                  \
    FIELD(public, scripting::Ref<PlovanEventTarget>, eventTarget, scripting::MakeRef<PlovanEventTarget>(true))        \
    FIELD(public, scripting::Ref<PlovanEventSetup>, onDropEvent, scripting::MakeRef<PlovanEventSetup>("UI / ON DROP"), .Attr<PlovanEventTargetFieldAttribute>("eventTarget").Attr<PlovanEventFieldAttribute>())

// Forwards only the drop itself, through the same helper as the pointer and drag classes, so the
// last-pointer record is updated here too, even when the setup or target is null.
class PlovanQGuiDropEventsProxy : public QuarnEngine::ScriptBehaviour, public QuarnEngine::UI::DropReceiver
{
    SCRIPT_DECLARE_FIELDS(PlovanQGuiDropEventsProxy, PLOVAN_QGUI_DROP_EVENTS_PROXY_FIELDS);
    ~PlovanQGuiDropEventsProxy() override;
    void OnDrop(const scripting::Ref<QuarnEngine::UI::PointerEventInfo>& eventInfo) override;
};

// Differs from the lists above: the target is constructed with false instead of true, and the
// setup is created without an event text and carries only the target attribute. No event is named
// by default, so one has to be chosen for the component.
#define PLOVAN_QGUI_SEND_EVENT_PROXY_FIELDS(FIELD)                                                                     \
    FIELD(public, scripting::Ref<PlovanEventTarget>, eventTarget, scripting::MakeRef<PlovanEventTarget>(false))       \
    FIELD(public, scripting::Ref<PlovanEventSetup>, sendEvent, scripting::MakeRef<PlovanEventSetup>(), .Attr<PlovanEventTargetFieldAttribute>("eventTarget"))                \
    FIELD(public, bool, debug, false)

// Sends its event whenever SendEvent is called (a listener of a UI script event); outside play mode it
// only logs.
class PlovanQGuiSendEventProxy : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(PlovanQGuiSendEventProxy, PLOVAN_QGUI_SEND_EVENT_PROXY_FIELDS);
    ~PlovanQGuiSendEventProxy() override;
    // Takes no arguments and reads the event, target and debug fields at the time of the call, so
    // changes made by a script apply from the next call on. If the event or the target is null, it
    // returns without sending.
    void SendEvent();
};
} // namespace Quarn::StateMachine::Actions
