/*
 * Forwards UI pointer, drag and drop notifications to state machines. Each receiver override hands
 * its notification, its own event setup and the component's target to one helper, which logs if
 * asked, stores the record in a static that an action reads, and sends the event from the relay
 * machine. That machine sits in a static filled when a relay component starts, so notifications
 * handled before then go out with a null sender. The send-event component takes no notification:
 * it sends when called, without a sending machine. The registration blocks at the end give the
 * runtime each class's name, base, and receiver interfaces or methods.
 */
#include "Scripts/StateMachine/Actions/UI/PlovanQGuiEventProxies.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/StateMachine/Actions/UI/UiPointerActions.h"
#include "Scripts/StateMachine/FsmStoredNames.h"
#include "Scripts/UI/PointerEventInfo.h"

namespace Quarn::StateMachine::Actions
{
namespace ui = QuarnEngine::UI;

// One reference shared by the proxies of all objects. It is empty until a relay's Start assigns
// it, so RelayUiNotification tests it at every use instead of relying on start order.
scripting::Ref<PlovanFSM> PlovanQGuiRelayProxy::relayFsm;

PlovanQGuiRelayProxy::~PlovanQGuiRelayProxy() = default;

void PlovanQGuiRelayProxy::Start()
{
    // The assignment is unconditional: whatever the lookup yields replaces the machine an earlier
    // relay had named.
    relayFsm = GetComponent<PlovanFSM>();
}

// The text in what already ends with "pointer id: ", so the id is appended directly: a click with
// id 2 on an object named Play logs "OnPointerClick pointer id: 2 on Play". Setup and target come
// as raw pointers that are used only during this call.
void detail::RelayUiNotification(QuarnEngine::ScriptBehaviour& proxy, bool debug, const char* what,
                                 const scripting::Ref<ui::PointerEventInfo>& eventInfo, const PlovanEventSetup* setup,
                                 const PlovanEventTarget* target)
{
    // A null record is logged as id 0, so a 0 in the log does not prove that a record was passed.
    if (debug)
        QuarnEngine::Debug::Internal_Log(0,
                                         std::string(what) + std::to_string(eventInfo ? eventInfo->GetPointerId() : 0) + " on " +
                                             proxy.get_gameObject()->get_name(),
                                         nullptr);
    // Stored before the null check and before the send. A notification that sends nothing still
    // updates the record, and whatever the event sets off can already read the record of the
    // notification that caused it.
    UiGetLastPointerData::lastPointerEventData = eventInfo;
    // A setup or target a script set to null sends nothing: sending through it would dereference a null
    // pointer in the middle of the UI's dispatch and take the player down.
    if (setup == nullptr || target == nullptr)
        return;
    // The relay is tested through the engine's own object conversion. If the test fails, the event
    // is still sent, with nullptr as the sending machine.
    PlovanFSM* relay = QuarnEngine::Object::OperatorBool(scripting::Ref<QuarnEngine::Object>(PlovanQGuiRelayProxy::relayFsm))
                           ? PlovanQGuiRelayProxy::relayFsm.Get()
                           : nullptr;
    setup->SendEvent(relay, target);
}

PlovanQGuiPointerEventsProxy::~PlovanQGuiPointerEventsProxy() = default;

// The five pointer handlers differ only in log text and event setup. Get() turns an empty
// reference into nullptr, which the helper checks, so no handler needs a check of its own.
void PlovanQGuiPointerEventsProxy::OnPointerEnter(const scripting::Ref<ui::PointerEventInfo>& eventInfo)
{
    detail::RelayUiNotification(*this, debug, "OnPointerEnter pointer id: ", eventInfo, onPointerEnterEvent.Get(), eventTarget.Get());
}
void PlovanQGuiPointerEventsProxy::OnPointerExit(const scripting::Ref<ui::PointerEventInfo>& eventInfo)
{
    detail::RelayUiNotification(*this, debug, "OnPointerExit pointer id: ", eventInfo, onPointerExitEvent.Get(), eventTarget.Get());
}
void PlovanQGuiPointerEventsProxy::OnPointerDown(const scripting::Ref<ui::PointerEventInfo>& eventInfo)
{
    detail::RelayUiNotification(*this, debug, "OnPointerDown pointer id: ", eventInfo, onPointerDownEvent.Get(), eventTarget.Get());
}
void PlovanQGuiPointerEventsProxy::OnPointerUp(const scripting::Ref<ui::PointerEventInfo>& eventInfo)
{
    detail::RelayUiNotification(*this, debug, "OnPointerUp pointer id: ", eventInfo, onPointerUpEvent.Get(), eventTarget.Get());
}
void PlovanQGuiPointerEventsProxy::OnPointerClick(const scripting::Ref<ui::PointerEventInfo>& eventInfo)
{
    detail::RelayUiNotification(*this, debug, "OnPointerClick pointer id: ", eventInfo, onPointerClickEvent.Get(), eventTarget.Get());
}

PlovanQGuiDragEventsProxy::~PlovanQGuiDragEventsProxy() = default;

void PlovanQGuiDragEventsProxy::OnBeginDrag(const scripting::Ref<ui::PointerEventInfo>& eventInfo)
{
    detail::RelayUiNotification(*this, debug, "OnBeginDrag pointer id: ", eventInfo, onBeginDragEvent.Get(), eventTarget.Get());
}
// Runs for every drag notification, not once per gesture, so with debug on it also writes a log
// line each time.
void PlovanQGuiDragEventsProxy::OnDrag(const scripting::Ref<ui::PointerEventInfo>& eventInfo)
{
    detail::RelayUiNotification(*this, debug, "OnDrag pointer id: ", eventInfo, onDragEvent.Get(), eventTarget.Get());
}
void PlovanQGuiDragEventsProxy::OnEndDrag(const scripting::Ref<ui::PointerEventInfo>& eventInfo)
{
    detail::RelayUiNotification(*this, debug, "OnEndDrag pointer id: ", eventInfo, onEndDragEvent.Get(), eventTarget.Get());
}

PlovanQGuiDropEventsProxy::~PlovanQGuiDropEventsProxy() = default;

void PlovanQGuiDropEventsProxy::OnDrop(const scripting::Ref<ui::PointerEventInfo>& eventInfo)
{
    detail::RelayUiNotification(*this, debug, "OnDrop pointer id: ", eventInfo, onDropEvent.Get(), eventTarget.Get());
}

PlovanQGuiSendEventProxy::~PlovanQGuiSendEventProxy() = default;

void PlovanQGuiSendEventProxy::SendEvent()
{
    const bool playing = QuarnEngine::Application::get_isPlaying();
    // Outside play mode this line is written even with debug off, followed by the message below
    // that explains why nothing was sent. It comes before the null check, so an empty setup or
    // target shows up as "none".
    if (debug || !playing)
        QuarnEngine::Debug::Internal_Log(0,
                                         "Sending event: " + (sendEvent ? sendEvent->ToString() : std::string("none")) + " to " +
                                             (eventTarget ? eventTarget->ToString() : std::string("none")),
                                         scripting::Ref<QuarnEngine::Object>(this));
    if (!playing)
    {
        QuarnEngine::Debug::Internal_Log(0, "Events are only sent while the game is playing.", scripting::Ref<QuarnEngine::Object>(this));
        return;
    }
    // As for the notifications: a null setup or target would be a null pointer dereferenced.
    if (!sendEvent || !eventTarget)
        return;
    // No sending machine is passed here, whereas the notifications pass the relay if it is live.
    sendEvent->SendEvent(nullptr, eventTarget.Get());
}
} // namespace Quarn::StateMachine::Actions

// The registered name is a string apart from the C++ identifier, so renaming the class does not
// change it.
SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::PlovanQGuiRelayProxy, FsmStoredNames::kAddOnActionsLibrary, "PlovanQGuiRelayProxy",
                               PLOVAN_QGUI_RELAY_PROXY_FIELDS)
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    // Start is not marked override in the class; it is bound here under its name.
    c.Method<&Quarn::StateMachine::Actions::PlovanQGuiRelayProxy::Start>("Start");
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::PlovanQGuiPointerEventsProxy, FsmStoredNames::kAddOnActionsLibrary,
                               "PlovanQGuiPointerEventsProxy", PLOVAN_QGUI_POINTER_EVENTS_PROXY_FIELDS)
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    // These lines mirror the receiver bases in the class declaration, one for each interface. Keep
    // the two lists in step when a notification is added or removed.
    c.Implements<QuarnEngine::UI::PointerEnterReceiver>();
    c.Implements<QuarnEngine::UI::PointerExitReceiver>();
    c.Implements<QuarnEngine::UI::PointerDownReceiver>();
    c.Implements<QuarnEngine::UI::PointerUpReceiver>();
    c.Implements<QuarnEngine::UI::PointerClickReceiver>();
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::PlovanQGuiDragEventsProxy, FsmStoredNames::kAddOnActionsLibrary,
                               "PlovanQGuiDragEventsProxy", PLOVAN_QGUI_DRAG_EVENTS_PROXY_FIELDS)
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Implements<QuarnEngine::UI::BeginDragReceiver>();
    c.Implements<QuarnEngine::UI::DragReceiver>();
    c.Implements<QuarnEngine::UI::EndDragReceiver>();
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::PlovanQGuiDropEventsProxy, FsmStoredNames::kAddOnActionsLibrary,
                               "PlovanQGuiDropEventsProxy", PLOVAN_QGUI_DROP_EVENTS_PROXY_FIELDS)
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Implements<QuarnEngine::UI::DropReceiver>();
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::PlovanQGuiSendEventProxy, FsmStoredNames::kAddOnActionsLibrary,
                               "PlovanQGuiSendEventProxy", PLOVAN_QGUI_SEND_EVENT_PROXY_FIELDS)
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    // Bound by name so that a listener can call it. The drag, drop and pointer classes bind no
    // methods because they are reached through their receiver interfaces.
    c.Method<&Quarn::StateMachine::Actions::PlovanQGuiSendEventProxy::SendEvent>("SendEvent");
}
