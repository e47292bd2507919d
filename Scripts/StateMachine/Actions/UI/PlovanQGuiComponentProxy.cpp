/*
 * Connects the widgets on one watched UI object to state machines. Start prepares either a
 * variable or a send target, depending on proxyAction, and then attaches a listener to each kind
 * of widget it finds. Every handler reads proxyAction again when its widget reports: in variable
 * mode the value goes through WriteVariable, otherwise it is packed into event data and goes
 * through Fire, which raises the event from the relay's machine. Input field text is also polled
 * in Update while in variable mode. OnDestroy detaches the listeners, and m_Subscribed keeps
 * attaching and detaching in step.
 */
#include "Scripts/StateMachine/Actions/UI/PlovanQGuiComponentProxy.h"

#include <sstream>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/CanvasRenderer.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/ListenerCall.h"
#include "Scripts/StateMachine/Actions/Events/PlovanUtils.h"
#include "Scripts/StateMachine/Actions/UI/PlovanQGuiEventProxies.h"
#include "Scripts/StateMachine/FsmEventData.h"
#include "Scripts/StateMachine/FsmGlobalsAsset.h"
#include "Scripts/StateMachine/FsmInstance.h"
#include "Scripts/StateMachine/FsmNamedEvent.h"
#include "Scripts/StateMachine/FsmOwnerOrObject.h"
#include "Scripts/StateMachine/FsmStoredNames.h"
#include "Scripts/StateMachine/FsmVariableSet.h"
#include "Scripts/UI/Button.h"
#include "Scripts/UI/InputField.h"
#include "Scripts/UI/ScrollRect.h"
#include "Scripts/UI/Scrollbar.h"
#include "Scripts/UI/Slider.h"
#include "Scripts/UI/Text.h"
#include "Scripts/UI/Toggle.h"

namespace Quarn::StateMachine::Actions
{
namespace qe = QuarnEngine;
namespace ui = QuarnEngine::UI;

namespace
{
// Asks the engine's own operator whether the object exists, rather than testing the reference for
// null.
bool ProxyIsLive(const scripting::Ref<qe::Object>& object)
{
    return qe::Object::OperatorBool(object);
}

void ProxyLog(int32_t level, const std::string& text, const scripting::Ref<qe::Object>& context = nullptr)
{
    qe::Debug::Internal_Log(level, text, context);
}

// The ProxyShown overloads make text for log lines only; the values written or sent are never
// rounded by them.
std::string ProxyShown(bool value)
{
    return value ? "True" : "False";
}
// Default stream formatting keeps six significant digits: 0.1234567 shows as 0.123457, 1 as 1 and
// 1000000 as 1e+06.
std::string ProxyShown(float value)
{
    std::ostringstream out;
    out << value;
    return out.str();
}
// A scroll position of x 0.5 and y 1 shows as (0.5, 1).
std::string ProxyShown(qe::Vector2 value)
{
    return "(" + ProxyShown(value.x) + ", " + ProxyShown(value.y) + ")";
}

// A send target takes a selector, not a bare game object. The mode is set along with the object so
// that the selector uses the given object; each call makes a new selector, so no two targets share
// one.
scripting::Ref<FsmOwnerOrObject> ProxyGivenObject(const scripting::Ref<qe::GameObject>& gameObject)
{
    scripting::Ref<FsmOwnerOrObject> selector = scripting::MakeRef<FsmOwnerOrObject>();
    selector->SetMode(FsmOwnerOrObjectMode::SpecifyGameObject);
    selector->objectVariable = FsmGameObject::FromGameObject(gameObject);
    return selector;
}
} // namespace

PlovanQGuiComponentProxy::~PlovanQGuiComponentProxy() = default;

// The preparation comes first because Subscribe may write a widget's current value at once, and
// that write needs the variable already resolved.
void PlovanQGuiComponentProxy::Start()
{
    if (proxyAction == QGuiProxyAction::SetVariable)
        ResolveVariable();
    else
        PrepareSendTarget();
    Subscribe();
}

// The listeners are bound to this component: a proxy that goes takes them with it. Left in place, a
// widget's listener would keep the destroyed proxy alive and the proxy its widgets, so neither would
// ever be freed, and the destroyed proxy would go on raising events and writing variables for a widget
// that outlives it. Disabling it leaves them in place.
void PlovanQGuiComponentProxy::OnDestroy()
{
    Unsubscribe();
}

// Finds the variable set first and then looks the variable up by name. Each early return leaves
// the variable fields as they were; if the one needed is null, WriteVariable reports it at the
// first write.
void PlovanQGuiComponentProxy::ResolveVariable()
{
    scripting::Ref<FsmVariableSet> set;
    switch (variableSource)
    {
        // Both cases take the set from variableFsm. variableGameObject is only tested for
        // existence, and the source decides which of the two messages is logged.
        case QGuiVariableSource::Owner:
        case QGuiVariableSource::GameObject:
            if (!ProxyIsLive(scripting::Ref<qe::Object>(variableGameObject)))
            {
                ProxyLog(2, variableSource == QGuiVariableSource::Owner ? "The component proxy has no owner GameObject for its variable."
                                                                         : "The component proxy has no GameObject for its variable.");
                return;
            }
            // No log here: the missing variable shows up when a widget first has a value to write.
            if (!ProxyIsLive(scripting::Ref<qe::Object>(variableFsm)))
                return;
            set = variableFsm->GetVariableSet();
            break;
        // Global variables belong to no component, so neither variableGameObject nor variableFsm
        // is looked at.
        case QGuiVariableSource::GlobalVariables: set = scripting::Ref<FsmVariableSet>(FsmGlobalsAsset::GetVariableSet()); break;
        case QGuiVariableSource::FsmComponent:
            if (!ProxyIsLive(scripting::Ref<qe::Object>(variableFsm)))
            {
                ProxyLog(2, "The component proxy has no FSM component for its variable.");
                return;
            }
            set = variableFsm->GetVariableSet();
            break;
        default: return;
    }
    if (!set)
        return;
    // Covers the four types the widget handlers can write, one field for each. Any other type
    // resolves nothing, so each later write ends in the log message of WriteVariable.
    switch (variableType)
    {
        case 0: floatVariable = set->GetFloatVariable(std::string_view(variableName)); break;
        case 2: boolVariable = set->GetBoolVariable(std::string_view(variableName)); break;
        case 4: stringVariable = set->GetStringVariable(std::string_view(variableName)); break;
        case 5: vector2Variable = set->GetVector2Variable(std::string_view(variableName)); break;
        default: break;
    }
}

// Fills in the target that Fire reuses for each send. An existing target is kept, so whatever a
// case does not assign stays as it was stored.
void PlovanQGuiComponentProxy::PrepareSendTarget()
{
    if (!sendTarget)
        sendTarget = scripting::MakeRef<FsmSendTarget>();
    switch (eventTargetKind)
    {
        case QGuiProxyEventTarget::Owner:
            // Has to come before the two assignments below, since a reset after them would undo
            // them.
            sendTarget->ResetDefaults();
            sendTarget->kind = FsmSendTargetKind::GameObject;
            sendTarget->targetObject = ProxyGivenObject(get_gameObject());
            break;
        case QGuiProxyEventTarget::GameObject:
            sendTarget->kind = FsmSendTargetKind::GameObject;
            sendTarget->targetObject = ProxyGivenObject(eventTargetGameObject);
            break;
        case QGuiProxyEventTarget::BroadcastAll:
            sendTarget->kind = FsmSendTargetKind::BroadcastAll;
            sendTarget->excludeSelf = FsmBool::FromBool(false);
            break;
        case QGuiProxyEventTarget::FsmComponent:
            sendTarget->kind = FsmSendTargetKind::FsmComponent;
            sendTarget->machineComponent = eventTargetFsm;
            break;
        // An unlisted kind leaves the target exactly as stored.
        default: break;
    }
}

// Without a watched object the start fails as a missing object, after the variable or the send
// target has been prepared.
void PlovanQGuiComponentProxy::Subscribe()
{
    // A second call must not attach the handlers again, or one change would be handled twice.
    if (m_Subscribed)
        return;
    if (!ProxyIsLive(scripting::Ref<qe::Object>(uiTarget)))
        throw System::NullReferenceException("Object reference not set to an instance of an object");
    // Set only once the watched object is known to exist, so after a failed start Unsubscribe has
    // nothing to do. It precedes the first listener, so a failure further down still lets
    // Unsubscribe detach.
    m_Subscribed = true;
    // The lookups below do not exclude each other: an object with several widgets gets a listener
    // for each. Slider and scrollbar share floatVariable, so with a slider at 0.3 and a scrollbar
    // at 0.8 the variable starts at 0.8, the later write.
    const bool writes = proxyAction == QGuiProxyAction::SetVariable;
    m_Button = uiTarget->GetComponent<ui::Button>();
    if (ProxyIsLive(scripting::Ref<qe::Object>(m_Button)))
        m_Button->GetOnClick()->Subscribe(qe::EventCallback<>::Bind<&PlovanQGuiComponentProxy::OnClick>(this));
    m_Toggle = uiTarget->GetComponent<ui::Toggle>();
    if (ProxyIsLive(scripting::Ref<qe::Object>(m_Toggle)))
    {
        m_Toggle->GetOnValueChanged()->Subscribe(qe::EventCallback<bool>::Bind<&PlovanQGuiComponentProxy::OnBoolValue>(this));
        // The listener reports only later changes, so the current state is written here. In event
        // mode nothing is sent for the starting state.
        if (writes)
            WriteVariable(boolVariable, m_Toggle->GetIsOn(), "Bool", ProxyShown(m_Toggle->GetIsOn()));
    }
    m_Slider = uiTarget->GetComponent<ui::Slider>();
    if (ProxyIsLive(scripting::Ref<qe::Object>(m_Slider)))
    {
        m_Slider->GetOnValueChanged()->Subscribe(qe::EventCallback<float>::Bind<&PlovanQGuiComponentProxy::OnFloatValue>(this));
        if (writes)
            WriteVariable(floatVariable, m_Slider->GetValue(), "Float", ProxyShown(m_Slider->GetValue()));
    }
    m_Scrollbar = uiTarget->GetComponent<ui::Scrollbar>();
    if (ProxyIsLive(scripting::Ref<qe::Object>(m_Scrollbar)))
    {
        m_Scrollbar->GetOnValueChanged()->Subscribe(qe::EventCallback<float>::Bind<&PlovanQGuiComponentProxy::OnFloatValue>(this));
        if (writes)
            WriteVariable(floatVariable, m_Scrollbar->GetValue(), "Float", ProxyShown(m_Scrollbar->GetValue()));
    }
    m_ScrollRect = uiTarget->GetComponent<ui::ScrollRect>();
    if (ProxyIsLive(scripting::Ref<qe::Object>(m_ScrollRect)))
    {
        m_ScrollRect->GetOnValueChanged()->Subscribe(qe::EventCallback<qe::Vector2>::Bind<&PlovanQGuiComponentProxy::OnVector2Value>(this));
        if (writes)
        {
            // Read once, so that the value written and the text logged come from the same
            // position.
            const qe::Vector2 position = m_ScrollRect->GetNormalizedPosition();
            WriteVariable(vector2Variable, position, "Vector2", ProxyShown(position));
        }
    }
    inputField = uiTarget->GetComponent<ui::InputField>();
    if (ProxyIsLive(scripting::Ref<qe::Object>(inputField)))
    {
        // This event comes when editing ends; text typed before that reaches the variable through
        // the polling in Update.
        inputField->GetEndEditEvent()->Subscribe(qe::EventCallback<std::string>::Bind<&PlovanQGuiComponentProxy::OnStringValue>(this));
        if (writes)
        {
            watchInputText = true;
            // Starting from empty text makes the first Update write a prefilled field: "abc"
            // differs from "" and is written. A field that starts empty writes nothing until its
            // text changes.
            lastInputText.clear();
        }
    }
}

// Uses the widgets remembered by Subscribe instead of looking them up again, so the listeners come
// off the same objects they were put on. Each handler must match the one attached there; a widget
// kind added to Subscribe needs its counterpart here.
void PlovanQGuiComponentProxy::Unsubscribe()
{
    if (!m_Subscribed)
        return;
    m_Subscribed = false;
    // A widget may be gone before this proxy is, so each one is tested before its event is
    // touched.
    if (ProxyIsLive(scripting::Ref<qe::Object>(m_Button)))
        m_Button->GetOnClick()->Unsubscribe(qe::EventCallback<>::Bind<&PlovanQGuiComponentProxy::OnClick>(this));
    if (ProxyIsLive(scripting::Ref<qe::Object>(m_Toggle)))
        m_Toggle->GetOnValueChanged()->Unsubscribe(qe::EventCallback<bool>::Bind<&PlovanQGuiComponentProxy::OnBoolValue>(this));
    if (ProxyIsLive(scripting::Ref<qe::Object>(m_Slider)))
        m_Slider->GetOnValueChanged()->Unsubscribe(qe::EventCallback<float>::Bind<&PlovanQGuiComponentProxy::OnFloatValue>(this));
    if (ProxyIsLive(scripting::Ref<qe::Object>(m_Scrollbar)))
        m_Scrollbar->GetOnValueChanged()->Unsubscribe(qe::EventCallback<float>::Bind<&PlovanQGuiComponentProxy::OnFloatValue>(this));
    if (ProxyIsLive(scripting::Ref<qe::Object>(m_ScrollRect)))
        m_ScrollRect->GetOnValueChanged()->Unsubscribe(qe::EventCallback<qe::Vector2>::Bind<&PlovanQGuiComponentProxy::OnVector2Value>(this));
    if (ProxyIsLive(scripting::Ref<qe::Object>(inputField)))
        inputField->GetEndEditEvent()->Unsubscribe(qe::EventCallback<std::string>::Bind<&PlovanQGuiComponentProxy::OnStringValue>(this));
}

// Compares the field's text with the last text seen, once per frame. Going from "ab" to "abc"
// between two frames gives one write; changes made and undone between two frames give none. In
// event mode Subscribe leaves watchInputText alone.
void PlovanQGuiComponentProxy::Update()
{
    if (!watchInputText || !ProxyIsLive(scripting::Ref<qe::Object>(inputField)))
        return;
    const std::string current = inputField->GetText();
    if (current == lastInputText)
        return;
    // Recorded whether or not the write finds a variable, so a missing one is logged once per text
    // change and not on every frame.
    lastInputText = current;
    WriteVariable(stringVariable, current, "String", current);
}

// The shared last step of variable mode. V is the variable's type and T the value's; kind and
// shown serve only the log messages.
template<class V, class T>
void PlovanQGuiComponentProxy::WriteVariable(const scripting::Ref<V>& variable, const T& value, const char* kind, const std::string& shown)
{
    if (!variable)
    {
        // Logged even when debug is off, and the value is dropped. The proxy itself is passed as
        // context through its game object, so the message can be traced to it.
        ProxyLog(2, "The component proxy on " + get_gameObject()->get_name() + " has no " + kind + " variable to write.",
                 scripting::Ref<qe::Object>(get_gameObject()));
        return;
    }
    if (debug)
        ProxyLog(0, "The component proxy on " + get_gameObject()->get_name() + " writes " + shown);
    variable->WriteValue(value);
}

// The shared last step of event mode: publishes the data, checks the relay, then raises the event
// by name.
void PlovanQGuiComponentProxy::Fire(const scripting::Ref<FsmEventData>& data)
{
    // Must precede the raise, so that a machine reacting to the event finds this event's data and
    // not the previous one's. It is replaced even when the event is then dropped.
    FsmInstance::SetCurrentEventData(data);
    // Covers a proxy that was switched to sending after Start, which then skipped
    // PrepareSendTarget.
    if (!sendTarget)
        sendTarget = scripting::MakeRef<FsmSendTarget>();
    // Set again on every send, for every target kind, so a value stored in the target has no
    // effect.
    sendTarget->excludeSelf = FsmBool::FromBool(false);
    // Looked up on each send, so a relay that appears after this proxy has started is still found.
    const scripting::Ref<PlovanFSM>& relay = PlovanQGuiRelayProxy::relayFsm;
    // A relay component whose machine is gone has no instance to raise the event in: dropped like
    // a missing relay rather than dereferenced.
    if (!ProxyIsLive(scripting::Ref<qe::Object>(relay)) || relay->GetInstance() == nullptr)
    {
        ProxyLog(2, "The component proxy needs a PlovanQGuiRelayProxy with a PlovanFSM in the scene to send events.");
        return;
    }
    // Resolved at the time of sending, by the same method TargetHandlesEvent uses, so both refer
    // to the same name.
    const std::string name = ResolvedEventName();
    if (debug)
        ProxyLog(0, "The component proxy sends " + name);
    relay->GetInstance()->RaiseEventByNameTo(sendTarget.Get(), name);
}

void PlovanQGuiComponentProxy::OnClick()
{
    if (debug)
        ProxyLog(0, "The component proxy saw a click.");
    // A click has no value to write: in variable mode it does nothing.
    if (proxyAction == QGuiProxyAction::SetVariable)
        return;
    // Empty data still replaces the current event data, so a click does not carry the value of an
    // earlier toggle or slider event.
    Fire(scripting::MakeRef<FsmEventData>());
}

// Writes the state or sends it in boolValue, never both: the return in variable mode keeps Fire
// from running.
void PlovanQGuiComponentProxy::OnBoolValue(bool value)
{
    if (debug)
        ProxyLog(0, "The component proxy saw " + ProxyShown(value));
    if (proxyAction == QGuiProxyAction::SetVariable)
        return WriteVariable(boolVariable, value, "Bool", ProxyShown(value));
    scripting::Ref<FsmEventData> data = scripting::MakeRef<FsmEventData>();
    data->boolValue = value;
    Fire(data);
}

// Serves both slider and scrollbar. The data holds only the number, so a receiver cannot tell from
// it which of the two moved.
void PlovanQGuiComponentProxy::OnFloatValue(float value)
{
    if (debug)
        ProxyLog(0, "The component proxy saw " + ProxyShown(value));
    if (proxyAction == QGuiProxyAction::SetVariable)
        return WriteVariable(floatVariable, value, "Float", ProxyShown(value));
    scripting::Ref<FsmEventData> data = scripting::MakeRef<FsmEventData>();
    data->floatValue = value;
    Fire(data);
}

// Receives the scroll position with both axes together, so a move along one axis still delivers
// the pair.
void PlovanQGuiComponentProxy::OnVector2Value(qe::Vector2 value)
{
    if (debug)
        ProxyLog(0, "The component proxy saw " + ProxyShown(value));
    if (proxyAction == QGuiProxyAction::SetVariable)
        return WriteVariable(vector2Variable, value, "Vector2", ProxyShown(value));
    scripting::Ref<FsmEventData> data = scripting::MakeRef<FsmEventData>();
    data->vector2Value = value;
    Fire(data);
}

// Runs at the end of an edit. In variable mode it writes the final text even if Update has already
// written the same text.
void PlovanQGuiComponentProxy::OnStringValue(std::string value)
{
    if (debug)
        ProxyLog(0, "The component proxy saw " + value);
    if (proxyAction == QGuiProxyAction::SetVariable)
        return WriteVariable(stringVariable, value, "String", value);
    scripting::Ref<FsmEventData> data = scripting::MakeRef<FsmEventData>();
    data->textValue = value;
    // Beside the text, boolValue tells a cancelled edit (true) from a finished one (false). It is
    // false as well when the input field no longer exists.
    data->boolValue = ProxyIsLive(scripting::Ref<qe::Object>(inputField)) && inputField->WasCanceled();
    Fire(data);
}

// Only asks and sends nothing. It works from eventTargetKind and its own fields rather than from
// sendTarget, so it can answer before Start has prepared a target.
bool PlovanQGuiComponentProxy::TargetHandlesEvent()
{
    const std::string name = ResolvedEventName();
    switch (eventTargetKind)
    {
        case QGuiProxyEventTarget::Owner: return PlovanUtils::GameObjectKnowsEvent(get_gameObject(), name);
        case QGuiProxyEventTarget::GameObject: return PlovanUtils::GameObjectKnowsEvent(eventTargetGameObject, name);
        // A broadcast has no single object or machine to ask, so the event's global mark decides.
        case QGuiProxyEventTarget::BroadcastAll: return FsmNamedEvent::IsEventGlobal(name);
        case QGuiProxyEventTarget::FsmComponent: return PlovanUtils::FsmKnowsEvent(eventTargetFsm.Get(), name);
        default: return false;
    }
}
} // namespace Quarn::StateMachine::Actions

SCRIPT_REGISTER_CLASS(Quarn::StateMachine::Actions::QGuiProxyAction, FsmStoredNames::kAddOnActionsLibrary.assembly,
                      FsmStoredNames::kAddOnActionsLibrary.nameSpace, "QGuiProxyAction")
{
    using Quarn::StateMachine::Actions::QGuiProxyAction;
    // The item names are the text the script runtime knows these values by; a new enum value needs
    // its own entry here.
    c.Item("SendEvent", QGuiProxyAction::SendEvent);
    c.Item("SetVariable", QGuiProxyAction::SetVariable);
}

SCRIPT_REGISTER_CLASS(Quarn::StateMachine::Actions::QGuiVariableSource, FsmStoredNames::kAddOnActionsLibrary.assembly,
                      FsmStoredNames::kAddOnActionsLibrary.nameSpace, "QGuiVariableSource")
{
    using Quarn::StateMachine::Actions::QGuiVariableSource;
    c.Item("Owner", QGuiVariableSource::Owner);
    c.Item("GameObject", QGuiVariableSource::GameObject);
    c.Item("GlobalVariables", QGuiVariableSource::GlobalVariables);
    c.Item("FsmComponent", QGuiVariableSource::FsmComponent);
}

SCRIPT_REGISTER_CLASS(Quarn::StateMachine::Actions::QGuiProxyEventTarget, FsmStoredNames::kAddOnActionsLibrary.assembly,
                      FsmStoredNames::kAddOnActionsLibrary.nameSpace, "QGuiProxyEventTarget")
{
    using Quarn::StateMachine::Actions::QGuiProxyEventTarget;
    c.Item("Owner", QGuiProxyEventTarget::Owner);
    c.Item("GameObject", QGuiProxyEventTarget::GameObject);
    c.Item("BroadcastAll", QGuiProxyEventTarget::BroadcastAll);
    c.Item("FsmComponent", QGuiProxyEventTarget::FsmComponent);
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::PlovanQGuiComponentProxy, FsmStoredNames::kAddOnActionsLibrary,
                               "PlovanQGuiComponentProxy", PLOVAN_QGUI_COMPONENT_PROXY_FIELDS)
{
    using Quarn::StateMachine::Actions::PlovanQGuiComponentProxy;
    c.Base<QuarnEngine::ScriptBehaviour>();
    // Start, Update and OnDestroy are registered by name for the runtime to call. The widget
    // handlers are not listed, because Subscribe binds them through member pointers.
    c.Method<&PlovanQGuiComponentProxy::Start>("Start");
    c.Method<&PlovanQGuiComponentProxy::Update>("Update");
    c.Method<&PlovanQGuiComponentProxy::OnDestroy>("OnDestroy");
    c.Method<&PlovanQGuiComponentProxy::TargetHandlesEvent>("TargetHandlesEvent");
}
