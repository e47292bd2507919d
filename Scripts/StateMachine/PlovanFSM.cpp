/*
 * Hosts one state machine on a game object and passes the engine's messages on to it. Awake sets
 * the machine up through InitMachine, which copies a template's machine in play, keeps the one
 * already held or makes a fresh one, then adds the forwarder components the machine asks for.
 * OnEnable and OnDisable keep the component in a class-wide list, which broadcasts and the search
 * by machine name walk. The machine's getters raise the null-reference failure when there is no
 * machine, while the engine callbacks just skip it.
 */
#include "Scripts/StateMachine/PlovanFSM.h"

#include <utility>
#include <vector>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Platform/ScriptRuntime/ScriptRegistry.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/BitStream.h"
#include "Scripts/Engine/ControllerColliderHit.h"
#include "Scripts/Engine/EngineAttributes.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/LegacyNetworking.h"
#include "Scripts/Engine/SerializeField.h"
#include "Scripts/StateMachine/FsmEventData.h"
#include "Scripts/StateMachine/FsmInstance.h"
#include "Scripts/StateMachine/FsmStoredNames.h"
#include "Scripts/StateMachine/FsmTemplate.h"
#include "Scripts/StateMachine/Internal/FsmChecks.h"
#include "Scripts/StateMachine/Internal/FsmEngineLog.h"
#include "Scripts/StateMachine/PlovanGuiForwarder.h"
#include "Scripts/StateMachine/PlovanMessageForwarder.h"

namespace Quarn::StateMachine
{
namespace
{
struct ComponentClassState
{
    scripting::Ref<PlovanFSMList> all = PlovanFSMList::New();
    bool applicationIsQuitting = false;
    bool showGizmoIcons = false;
};

// Built on the first call, so the order in which files initialise their statics does not matter.
ComponentClassState& ComponentShared()
{
    static ComponentClassState s_State;
    return s_State;
}

// The component of the engine class of that name on the object; null when the class does not exist.
scripting::Ref<QuarnEngine::Component> ComponentOfEngineClass(PlovanFSM& component, const char* fullName)
{
    const scripting::ScriptClass* type = scripting::ScriptRegistry::Get().FindClass(fullName);
    if (type == nullptr)
        return nullptr;
    return component.get_gameObject()->GetComponent(type);
}

// Adds a forwarder of the class unless the object has one; the added one, or null.
template<class T>
scripting::Ref<T> ComponentAddForwarder(PlovanFSM& component)
{
    // Null for an existing forwarder tells the caller not to set it up again. Repeated InitMachine
    // runs, such as Awake and later SetTemplate, therefore leave the earlier forwarder as it was.
    if (component.GetComponent<T>())
        return nullptr;
    return component.get_gameObject()->AddComponent<T>();
}

template<class T>
void ComponentAddHiddenForwarder(PlovanFSM& component)
{
    if (scripting::Ref<T> added = ComponentAddForwarder<T>(component))
        added->set_hideFlags(QuarnEngine::HideFlags::HideInInspector);
}
} // namespace

PlovanFSM::PlovanFSM() = default;

PlovanFSM::~PlovanFSM()
{
    // An action can bring down the component whose machine is running it, so the machine is let go
    // of through ReplaceMachine and not by the member's own release.
    ReplaceMachine(nullptr);
}

void PlovanFSM::ReplaceMachine(scripting::Ref<FsmInstance> value)
{
    // The new machine is in place before the old reference is dropped, so whatever the old one's
    // release runs already sees the new one.
    scripting::Ref<FsmInstance> old = std::exchange(machine, std::move(value));
    // A machine borrowed by its own update outlives the update.
    if (old && old->IsUpdating())
    {
        // The plain reference is taken before old is moved from, so the call does not go through
        // an emptied pointer.
        FsmInstance& running = *old;
        running.HoldUntilUpdateEnds(std::move(old));
    }
}

FsmInstance* PlovanFSM::GetInstance()
{
    // The owner is set at every call, which covers a machine put in by SetMachine, where no owner
    // is given.
    FsmInstance& hosted = FsmRequire(machine.Get());
    hosted.SetOwner(this);
    return &hosted;
}

void PlovanFSM::SetMachine(scripting::Ref<FsmInstance> value)
{
    // Only swaps: the new machine is not initialised here and no forwarders are added for it.
    ReplaceMachine(std::move(value));
}

std::string PlovanFSM::GetMachineName() const { return FsmRequire(machine.Get()).GetName(); }
void PlovanFSM::SetMachineName(std::string value) { FsmRequire(machine.Get()).SetName(std::move(value)); }
std::string PlovanFSM::GetDescription() const { return FsmRequire(machine.Get()).GetDescription(); }
void PlovanFSM::SetDescription(std::string value) { FsmRequire(machine.Get()).SetDescription(std::move(value)); }
bool PlovanFSM::IsActive() const { return FsmRequire(machine.Get()).IsActive(); }

std::string PlovanFSM::GetActiveStateName() const
{
    FsmStateNode* state = FsmRequire(machine.Get()).CurrentState();
    // Without a current state the answer is an empty name; a missing machine has already raised
    // the failure above.
    return state != nullptr ? state->GetName() : std::string();
}

scripting::Ref<FsmStateNodeArray> PlovanFSM::GetStates() const { return FsmRequire(machine.Get()).GetStates(); }
scripting::Ref<FsmNamedEventArray> PlovanFSM::GetEvents() const { return FsmRequire(machine.Get()).GetEvents(); }
scripting::Ref<FsmStateLinkArray> PlovanFSM::GetGlobalTransitions() const { return FsmRequire(machine.Get()).GetGlobalTransitions(); }
scripting::Ref<FsmVariableSet> PlovanFSM::GetVariableSet() const { return FsmRequire(machine.Get()).GetVariableSet(); }

// The template is stored first because InitMachine reads it. With a living template the hosted
// machine gets a new variable set made from the template's; in play InitMachine then passes that
// set on as the values to keep, so the template's values win over those the component had before.
// Without one, the hosted machine is reset in place.
void PlovanFSM::SetTemplate(scripting::Ref<FsmTemplate> value)
{
    fsmTemplate = std::move(value);
    FsmInstance& hosted = FsmRequire(machine.Get());
    if (!FsmIsAlive(fsmTemplate.Get()))
        hosted.Reset(this);
    else
        hosted.SetVariableSet(scripting::MakeRef<FsmVariableSet>(FsmRequire(fsmTemplate->GetMachine()).GetVariableSet().Get()));
    InitMachine();
}

bool PlovanFSM::UsesTemplate() const
{
    // A reference to a destroyed template is not null, so the alive test decides.
    return FsmIsAlive(fsmTemplate.Get());
}

void PlovanFSM::SendEvent(FsmNamedEvent* event)
{
    // Tested before the machine is required, so a null event is dropped quietly even without a
    // machine.
    if (event == nullptr)
        return;
    FsmRequire(machine.Get()).RaiseEvent(event);
}

void PlovanFSM::SendEventByName(const std::string& eventName)
{
    FsmRequire(machine.Get()).RaiseEventByName(eventName);
}

void PlovanFSM::SendEventNamed(const std::string& eventName)
{
    SendEventByName(eventName);
}

void PlovanFSM::BroadcastEvent(FsmNamedEvent* event)
{
    // Holds the event until the last component has handled it, whatever the handlers let go of.
    const scripting::Ref<FsmNamedEvent> keepEvent(event);
    // Handling an event may enable or disable components and so change the shared list; the copy
    // keeps the loop steady and its entries referenced. With A, B and C listed, if A's handling
    // disables B, B is still reached, since only the alive test filters; a component enabled
    // meanwhile is not.
    const std::vector<scripting::Ref<PlovanFSM>> copy = AllComponents()->Items();
    for (const scripting::Ref<PlovanFSM>& component : copy)
    {
        if (!FsmIsAlive(component.Get()))
            continue;
        // Fetched through GetInstance, so that the machine has its component as owner before it
        // handles the event.
        component->GetInstance()->ProcessEvent(event, nullptr);
    }
}

void PlovanFSM::BroadcastEventByName(const std::string& eventName)
{
    if (eventName.empty())
        return;
    BroadcastEvent(FsmNamedEvent::GetOrCreate(eventName).Get());
}

// Searches the class-wide list, not the game object's own components, so one that OnDisable took
// out is not found. The first listed match wins, and the pointer given back is borrowed.
PlovanFSM* PlovanFSM::FindOnGameObject(const QuarnEngine::GameObject* gameObject, const std::string& machineName)
{
    const PlovanFSMList& all = *AllComponents();
    for (int32_t i = 0; i < all.Count(); ++i)
    {
        PlovanFSM* component = all[i].Get();
        if (!FsmIsAlive(component))
            continue;
        const scripting::Ref<QuarnEngine::GameObject> own = component->get_gameObject();
        // The object is compared before the name, so a machine is required only of components on
        // the object asked for.
        if (!QuarnEngine::Object::SameNativeObject(own.Get(), gameObject))
            continue;
        if (FsmRequire(component->machine.Get()).GetName() == machineName)
            return component;
    }
    return nullptr;
}

void PlovanFSM::ResetMachine()
{
    if (!machine)
        machine = scripting::MakeRef<FsmInstance>();
    // A template left in place would make the next InitMachine in play replace the reset machine
    // with a copy again.
    fsmTemplate = nullptr;
    machine->Reset(this);
}

void PlovanFSM::Refuse(const char* text)
{
    FsmEngineLog(2, text + get_name());
    set_enabled(false);
}

void PlovanFSM::InitMachine()
{
    // Comes first, so that on the refused platform no machine is made or replaced and no forwarder
    // is added.
    if (QuarnEngine::Application::get_platform() == kRefusedPlatform)
    {
        Refuse(kPlatformRefusedText);
        return;
    }
    if (FsmIsAlive(fsmTemplate.Get()))
    {
        // Outside play the component keeps the machine it holds; with a template but no machine it
        // goes on to the refusal below.
        if (QuarnEngine::Application::get_isPlaying())
        {
            const FsmInstance* shared = fsmTemplate->GetMachine();
            // The copy keeps this component's machine name and its shown variables' values.
            const std::string keptName = machine ? machine->GetName() : FsmRequire(shared).GetName();
            scripting::Ref<FsmInstance> copy =
                scripting::MakeRef<FsmInstance>(shared, machine ? machine->GetVariableSet().Get() : nullptr);
            // The name was read before the swap, while the old machine was still at hand. A
            // machine named "Door" with a template machine named "Base" stays "Door"; a component
            // that had no machine becomes "Base".
            copy->SetName(keptName);
            // SetTemplate may be called by an action of the machine being replaced, hence
            // ReplaceMachine and not a plain assignment.
            ReplaceMachine(copy);
        }
    }
    else if (!machine)
    {
        ResetMachine();
    }
    if (!machine)
    {
        Refuse(kNoMachineText);
        return;
    }
    // Runs before AddForwarders, so that needs the machine notes while it initialises are counted.
    machine->Init(this);
    AddForwarders();
}

// Needs a machine, which InitMachine has checked. Forwarders are only added: after a change of
// template, those for needs that no longer hold stay on the object.
void PlovanFSM::AddForwarders()
{
    const FsmInstance& hosted = *machine;
    if (hosted.GetNeedMouseEvents())
        ComponentAddHiddenForwarder<PlovanMouseForwarder>(*this);
    if (hosted.GetNeedCollisionEnter())
        ComponentAddHiddenForwarder<PlovanCollisionEnterForwarder>(*this);
    if (hosted.GetNeedCollisionExit())
        ComponentAddHiddenForwarder<PlovanCollisionExitForwarder>(*this);
    if (hosted.GetNeedCollisionStay())
        ComponentAddHiddenForwarder<PlovanCollisionStayForwarder>(*this);
    if (hosted.GetNeedTriggerEnter())
        ComponentAddHiddenForwarder<PlovanTriggerEnterForwarder>(*this);
    if (hosted.GetNeedTriggerExit())
        ComponentAddHiddenForwarder<PlovanTriggerExitForwarder>(*this);
    if (hosted.GetNeedTriggerStay())
        ComponentAddHiddenForwarder<PlovanTriggerStayForwarder>(*this);
    if (hosted.GetNeedFixedUpdate())
        ComponentAddHiddenForwarder<PlovanFixedUpdateForwarder>(*this);
    // Unlike the others, this forwarder is told which component it serves and is not hidden in the
    // inspector.
    if (hosted.GetNeedGui())
    {
        // An existing GUI forwarder keeps serving the component that added it.
        if (scripting::Ref<PlovanGuiForwarder> added = ComponentAddForwarder<PlovanGuiForwarder>(*this))
            added->SetMachineComponent(this);
    }
    if (hosted.GetNeedObjectEvents())
        ComponentAddHiddenForwarder<PlovanObjectEventForwarder>(*this);
}

void PlovanFSM::Awake()
{
    InitMachine();
}

void PlovanFSM::OnEnable()
{
    // No duplicate check: enabled twice without a disable between, the component is listed twice,
    // and a disable takes out the first of them only.
    AllComponents()->Add(scripting::Ref<PlovanFSM>(this));
    // The component is listed by now, so a broadcast the machine sends while being enabled reaches
    // it too.
    if (machine)
        machine->OnEnable();
}

void PlovanFSM::Start()
{
    guiTexture = ComponentOfEngineClass(*this, "QuarnEngine.GUITexture");
    guiText = ComponentOfEngineClass(*this, "QuarnEngine.GUIText");
    // The started flag keeps a machine that already runs from being started over.
    if (machine && !machine->GetStarted())
        machine->Start();
}

void PlovanFSM::Update()
{
    // No reference is taken for the call: if an action swaps the machine meanwhile, ReplaceMachine
    // hands the old one to itself until the update ends.
    if (machine && !machine->GetStopped())
        machine->Update();
}

void PlovanFSM::LateUpdate()
{
    // The flag is class-wide and lowered even by a component without a machine; later components
    // in the frame merely repeat it.
    FsmVariableSet::SetGlobalsSyncedThisFrame(false);
    if (machine && !machine->GetStopped())
        machine->LateUpdate();
}

void PlovanFSM::OnDisable()
{
    // Taken out before the stop, so a broadcast begun by the stopping machine no longer finds this
    // entry.
    AllComponents()->Remove(scripting::Ref<PlovanFSM>(this));
    if (machine && !machine->GetStopped())
        machine->Stop();
}

void PlovanFSM::OnDestroy()
{
    AllComponents()->Remove(scripting::Ref<PlovanFSM>(this));
    // Not held back by GetStopped as in OnDisable: a machine stopped there still has to hear of
    // the destruction.
    if (machine)
        machine->OnDestroy();
}

void PlovanFSM::RaiseBuiltIn(int n)
{
    if (machine)
        machine->RaiseBuiltIn(n);
}

void PlovanFSM::OnApplicationQuit()
{
    // Raised first: actions answering it still see the application running.
    RaiseBuiltIn(20);
    // The flag is class-wide: the first component to get here sets it for all, including those
    // whose quit event is still to come.
    SetApplicationIsQuitting(true);
}

void PlovanFSM::OnDrawGizmos()
{
    if (machine)
        machine->DrawGizmos();
}

void PlovanFSM::OnControllerColliderHit(const scripting::Ref<QuarnEngine::ControllerColliderHit>& hit)
{
    if (machine)
        machine->OnControllerHit(hit);
}

// The arguments are dropped, so pausing and resuming both raise 2, and gaining and losing focus
// both raise 1.
void PlovanFSM::OnApplicationPause(bool) { RaiseBuiltIn(2); }
void PlovanFSM::OnApplicationFocus(bool) { RaiseBuiltIn(1); }
void PlovanFSM::OnLevelWasLoaded(int32_t) { RaiseBuiltIn(8); }

// Gives the live list, not a copy; a loop whose body may enable or disable components has to copy
// it first, as BroadcastEvent does.
const scripting::Ref<PlovanFSMList>& PlovanFSM::AllComponents()
{
    return ComponentShared().all;
}

bool PlovanFSM::ApplicationIsQuitting()
{
    return ComponentShared().applicationIsQuitting;
}

void PlovanFSM::SetApplicationIsQuitting(bool quitting)
{
    // The quit callback only raises the flag; bringing it back to false takes a call here.
    ComponentShared().applicationIsQuitting = quitting;
}

bool PlovanFSM::ShowGizmoIcons()
{
    return ComponentShared().showGizmoIcons;
}

void PlovanFSM::SetShowGizmoIcons(bool show)
{
    ComponentShared().showGizmoIcons = show;
}
} // namespace Quarn::StateMachine

// The strings are the names under which the methods are found, so renaming a C++ method must leave
// its string as it is.
SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::PlovanFSM, FsmStoredNames::kStateMachineLibrary, "PlovanFSM", PLOVAN_FSM_FIELDS)
{
    using Quarn::StateMachine::PlovanFSM;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.ClassAttr<QuarnEngine::ComponentMenuPathAttribute>(std::string("Plovan/PlovanFSM"));
    c.Method<&PlovanFSM::Awake>("Awake");
    c.Method<&PlovanFSM::OnEnable>("OnEnable");
    c.Method<&PlovanFSM::Start>("Start");
    c.Method<&PlovanFSM::Update>("Update");
    c.Method<&PlovanFSM::LateUpdate>("LateUpdate");
    c.Method<&PlovanFSM::OnDisable>("OnDisable");
    c.Method<&PlovanFSM::OnDestroy>("OnDestroy");
    c.Method<&PlovanFSM::OnApplicationQuit>("OnApplicationQuit");
    c.Method<&PlovanFSM::OnDrawGizmos>("OnDrawGizmos");
    c.Method<&PlovanFSM::OnControllerColliderHit>("OnControllerColliderHit");
    c.Method<&PlovanFSM::OnApplicationPause>("OnApplicationPause");
    c.Method<&PlovanFSM::OnApplicationFocus>("OnApplicationFocus");
    c.Method<&PlovanFSM::OnLevelWasLoaded>("OnLevelWasLoaded");
    c.Method<&PlovanFSM::OnPlayerConnected>("OnPlayerConnected");
    c.Method<&PlovanFSM::OnServerInitialized>("OnServerInitialized");
    c.Method<&PlovanFSM::OnConnectedToServer>("OnConnectedToServer");
    c.Method<&PlovanFSM::OnPlayerDisconnected>("OnPlayerDisconnected");
    c.Method<&PlovanFSM::OnDisconnectedFromServer>("OnDisconnectedFromServer");
    c.Method<&PlovanFSM::OnFailedToConnect>("OnFailedToConnect");
    c.Method<&PlovanFSM::OnMasterServerEvent>("OnMasterServerEvent");
    // The C++ name differs here; the registered string has to stay the engine's message name.
    c.Method<&PlovanFSM::OnNetworkInstantiateMessage>("OnNetworkInstantiate");
    c.Method<&PlovanFSM::OnSerializeNetworkView>("OnSerializeNetworkView");
    c.Method<&PlovanFSM::SendEventByName>("SendEventByName");
    c.Method<&PlovanFSM::SendEventNamed>("SendEventNamed");
    c.Method<&PlovanFSM::RemoteSendEvent>("RemoteSendEvent");
    c.Method<&PlovanFSM::BroadcastEventByName>("BroadcastEventByName");
}
