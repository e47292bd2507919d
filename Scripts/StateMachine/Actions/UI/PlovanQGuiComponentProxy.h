#pragma once
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Scripts/Engine/Vector2.h"
#include "Scripts/StateMachine/FsmEventData.h"
#include "Scripts/StateMachine/FsmSendTarget.h"
#include "Scripts/StateMachine/FsmVariables.h"
#include "Scripts/StateMachine/PlovanFSM.h"

namespace QuarnEngine::UI
{
class Button;
class InputField;
class Scrollbar;
class ScrollRect;
class Slider;
class Toggle;
} // namespace QuarnEngine::UI

namespace Quarn::StateMachine::Actions
{
enum class QGuiProxyAction : int32_t
{
    SendEvent = 0,
    SetVariable = 1,
};

enum class QGuiVariableSource : int32_t
{
    Owner = 0,
    GameObject = 1,
    GlobalVariables = 2,
    FsmComponent = 3,
};

enum class QGuiProxyEventTarget : int32_t
{
    Owner = 0,
    GameObject = 1,
    BroadcastAll = 2,
    FsmComponent = 3,
};

#define PLOVAN_QGUI_COMPONENT_PROXY_FIELDS(FIELD)                                                                      \
    FIELD(public, bool, debug, false)                                                                                  \
    FIELD(public, scripting::Ref<QuarnEngine::GameObject>, uiTarget, )                                                 \
    FIELD(public, QGuiProxyAction, proxyAction, QGuiProxyAction::SendEvent)                                            \
    FIELD(public, QGuiVariableSource, variableSource, QGuiVariableSource::Owner)                                       \
    FIELD(public, scripting::Ref<QuarnEngine::GameObject>, variableGameObject, )                                       \
    FIELD(public, scripting::Ref<PlovanFSM>, variableFsm, )                                                            \
    FIELD(public, int32_t, variableType, 0)                                                                            \
    FIELD(public, std::string, variableName, )                                                                         \
    FIELD(public, QGuiProxyEventTarget, eventTargetKind, QGuiProxyEventTarget::Owner)                                  \
    FIELD(public, scripting::Ref<QuarnEngine::GameObject>, eventTargetGameObject, )                                    \
    FIELD(public, scripting::Ref<PlovanFSM>, eventTargetFsm, )                                                         \
    FIELD(public, std::string, eventName, )                                                                            \
    FIELD(public, std::string, defaultEventName, )

// Connects the widgets on uiTarget (button, toggle, slider, scrollbar, scroll view, input field) to
// state machines: each report raises an event carrying the value as event data, through the relay
// machine, or writes the value into a named variable. It is configured and subscribed once at start;
// its listeners stay while it is disabled and go only with it.
class PlovanQGuiComponentProxy : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(PlovanQGuiComponentProxy, PLOVAN_QGUI_COMPONENT_PROXY_FIELDS);
    ~PlovanQGuiComponentProxy() override;

    void Start();
    void Update();
    void OnDestroy();

    void OnClick();
    void OnBoolValue(bool value);
    void OnFloatValue(float value);
    void OnVector2Value(QuarnEngine::Vector2 value);
    void OnStringValue(std::string value);

    // Whether the current event target would react to the current event name.
    bool TargetHandlesEvent();
    std::string ResolvedEventName() const { return eventName.empty() ? defaultEventName : eventName; }

    // Filled at start; not stored.
    scripting::Ref<FsmFloat> floatVariable;
    scripting::Ref<FsmBool> boolVariable;
    scripting::Ref<FsmVector2> vector2Variable;
    scripting::Ref<FsmString> stringVariable;
    scripting::Ref<FsmSendTarget> sendTarget;
    bool watchInputText = false;
    scripting::Ref<QuarnEngine::UI::InputField> inputField;
    std::string lastInputText;

private:
    void ResolveVariable();
    void PrepareSendTarget();
    void Subscribe();
    void Unsubscribe();
    void Fire(const scripting::Ref<FsmEventData>& data);
    template<class V, class T>
    void WriteVariable(const scripting::Ref<V>& variable, const T& value, const char* kind, const std::string& shown);

    bool m_Subscribed = false;
    // The widgets listened to, so the same ones are left again.
    scripting::Ref<QuarnEngine::UI::Button> m_Button;
    scripting::Ref<QuarnEngine::UI::Toggle> m_Toggle;
    scripting::Ref<QuarnEngine::UI::Slider> m_Slider;
    scripting::Ref<QuarnEngine::UI::Scrollbar> m_Scrollbar;
    scripting::Ref<QuarnEngine::UI::ScrollRect> m_ScrollRect;
};
} // namespace Quarn::StateMachine::Actions
