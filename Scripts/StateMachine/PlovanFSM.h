#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "Platform/ScriptRuntime/Array.h"
#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Platform/ScriptRuntime/List.h"
#include "Scripts/Engine/ScriptBehaviour.h"

namespace QuarnEngine
{
class BitStream;
class ControllerColliderHit;
class GameObject;
struct NetworkMessageInfo;
} // namespace QuarnEngine

namespace Quarn::StateMachine
{
class FsmInstance;
class FsmNamedEvent;
class FsmStateLink;
class FsmStateNode;
class FsmTemplate;
class FsmVariableSet;
struct FsmNetworkMessageInfo;
class PlovanFSM;
using PlovanFSMList = scripting::List<scripting::Ref<PlovanFSM>>;

#define PLOVAN_FSM_FIELDS(FIELD)                                                                        \
    FIELD(protected, scripting::Ref<FsmInstance>, machine, , .Attr<QuarnEngine::SerializeField>())      \
    FIELD(protected, scripting::Ref<FsmTemplate>, fsmTemplate, , .Attr<QuarnEngine::SerializeField>())  \
    FIELD(protected, scripting::Ref<QuarnEngine::Component>, guiTexture, )                              \
    FIELD(protected, scripting::Ref<QuarnEngine::Component>, guiText, )

// The component that hosts one machine on a game object. At Awake it builds the machine (a copy of
// its template's while playing) and adds the message forwarders the machine's need flags ask for;
// it is listed while enabled, starts the machine before its first Update, updates it every frame
// unless stopped, stops it when disabled and releases it when destroyed. It turns the engine's
// lifecycle, application and network messages into the machine's built-in events, lets scripts
// send events to one machine or all, and synchronises network-synchronised variables.
class PlovanFSM final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(PlovanFSM, PLOVAN_FSM_FIELDS);
    PlovanFSM();
    ~PlovanFSM() override;

    // The machine, with this component stored as its owner first. None: System.NullReferenceException.
    FsmInstance* GetInstance();
    // The machine as it is, owner untouched.
    FsmInstance* GetMachine() const { return machine.Get(); }
    void SetMachine(scripting::Ref<FsmInstance> value);

    // The machine's data. Each needs a machine (System.NullReferenceException without one).
    std::string GetMachineName() const;
    void SetMachineName(std::string value);
    std::string GetDescription() const;
    void SetDescription(std::string value);
    bool IsActive() const;
    // The current state's name; empty without one.
    std::string GetActiveStateName() const;
    scripting::Ref<scripting::Array<scripting::Ref<FsmStateNode>>> GetStates() const;
    scripting::Ref<scripting::Array<scripting::Ref<FsmNamedEvent>>> GetEvents() const;
    scripting::Ref<scripting::Array<scripting::Ref<FsmStateLink>>> GetGlobalTransitions() const;
    // How actions and scripts reach the machine's variables.
    scripting::Ref<FsmVariableSet> GetVariableSet() const;

    FsmTemplate* GetTemplate() const { return fsmTemplate.Get(); }
    // Stores the template; none resets the machine, otherwise the machine takes a copy of the
    // template's variables; then InitMachine.
    void SetTemplate(scripting::Ref<FsmTemplate> value);
    bool UsesTemplate() const;
    const scripting::Ref<QuarnEngine::Component>& GetGuiTexture() const { return guiTexture; }
    void SetGuiTexture(scripting::Ref<QuarnEngine::Component> value) { guiTexture = std::move(value); }
    const scripting::Ref<QuarnEngine::Component>& GetGuiText() const { return guiText; }
    void SetGuiText(scripting::Ref<QuarnEngine::Component> value) { guiText = std::move(value); }

    // Raising events in this machine. A null event or an empty name does nothing; a new name is
    // registered.
    void SendEvent(FsmNamedEvent* event);
    void SendEventByName(const std::string& eventName);
    // The former name of SendEventByName, kept for callers that use it.
    void SendEventNamed(const std::string& eventName);
    // The remote-procedure form a peer calls through the object's network view. Only events already
    // registered are raised (an unknown name is dropped, never registered), and only for a sender
    // the installed check accepts; with no check installed every remote call is refused with a
    // warning. Calls by name from this program come without message information and count as local.
    void RemoteSendEvent(const std::string& eventName);
    void RemoteSendEventFrom(const std::string& eventName, const FsmNetworkMessageInfo& info);
    // Whether a remote call with this message information may raise events in this component's
    // machine: its sender is the server or the owner of the object's network view. The legacy
    // network view installs it; until then it is empty.
    using RemoteSenderCheck = std::function<bool(PlovanFSM& receiver, const FsmNetworkMessageInfo& info)>;
    static void SetRemoteSenderCheck(RemoteSenderCheck check);
    static constexpr const char* kRemoteRefusedText = "Remote event refused, the sender cannot be checked: ";
    static constexpr const char* kRemoteUnknownText = "Remote event dropped, no event of the name exists: ";

    // Every enabled machine component's machine handles the event (a copy of the list is walked,
    // so handlers may enable, disable or destroy components); destroyed components are skipped.
    static void BroadcastEvent(FsmNamedEvent* event);
    // Null or empty names do nothing; a new name is registered once.
    static void BroadcastEventByName(const std::string& eventName);
    // The first enabled component on the object whose machine has the name; null when none.
    static PlovanFSM* FindOnGameObject(const QuarnEngine::GameObject* gameObject, const std::string& machineName);

    // Network synchronisation of the variables flagged for it, text, bool, float, integer,
    // quaternion, 3-vector, colour, 2-vector, each kind in the set's order; written or read as the
    // stream does. A null stream or set, a null text while writing, or a character count that is
    // negative or more than the stream still holds raises a script exception and stops there.
    static void NetworkSerializeVariables(QuarnEngine::BitStream* stream, FsmVariableSet* variables);
    static constexpr float kNetworkMaxDelta = 1e-05f;

    // A new default machine when there is none, the template cleared, then reset.
    void ResetMachine();
    // Builds and initialises the machine and adds the forwarders it needs.
    void InitMachine();
    static constexpr int32_t kRefusedPlatform = 15;
    static constexpr const char* kPlatformRefusedText = "State machines do not run on this platform; machine component disabled on ";
    static constexpr const char* kNoMachineText = "The machine component has no machine and is disabled on ";

    // Engine messages.
    void Awake();
    void OnEnable();
    void Start();
    void Update();
    void LateUpdate();
    void OnDisable();
    void OnDestroy();
    void OnApplicationQuit();
    void OnDrawGizmos();
    void OnControllerColliderHit(const scripting::Ref<QuarnEngine::ControllerColliderHit>& hit);
    void OnApplicationPause(bool paused);
    void OnApplicationFocus(bool focused);
    void OnLevelWasLoaded(int32_t level);
    void OnPlayerConnected(int32_t player);
    void OnServerInitialized();
    void OnConnectedToServer();
    void OnPlayerDisconnected(int32_t player);
    void OnDisconnectedFromServer(int32_t disconnection);
    void OnFailedToConnect(int32_t connectionError);
    void OnMasterServerEvent(int32_t masterServerEvent);
    void OnNetworkInstantiate(const FsmNetworkMessageInfo& info);
    // The form the engine calls on a network-instantiated clone (registered as
    // "OnNetworkInstantiate"): the engine's record, copied whole.
    void OnNetworkInstantiateMessage(QuarnEngine::NetworkMessageInfo info);
    void OnSerializeNetworkView(const scripting::Ref<QuarnEngine::BitStream>& stream);

    // Every component between its OnEnable and its OnDisable or OnDestroy, in the order of enabling.
    static const scripting::Ref<PlovanFSMList>& AllComponents();
    static bool ApplicationIsQuitting();
    static void SetApplicationIsQuitting(bool quitting);
    static bool ShowGizmoIcons();
    static void SetShowGizmoIcons(bool show);

private:
    // Every change of the machine reference goes through here, so that a machine whose update is
    // under way is handed to it instead of dropped.
    void ReplaceMachine(scripting::Ref<FsmInstance> value);
    void RaiseBuiltIn(int n);
    void AddForwarders();
    void Refuse(const char* text);
};
} // namespace Quarn::StateMachine
