#include "Scripts/StateMachine/PlovanFSM.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/SerializeField.h"
#include "Scripts/StateMachine/FsmInstance.h"
#include "Scripts/StateMachine/FsmStoredNames.h"
#include "Scripts/StateMachine/Internal/FsmChecks.h"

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

ComponentClassState& ComponentShared()
{
    static ComponentClassState s_State;
    return s_State;
}
} // namespace

PlovanFSM::PlovanFSM() = default;
PlovanFSM::~PlovanFSM() = default;

FsmInstance* PlovanFSM::GetInstance()
{
    FsmInstance& hosted = FsmRequire(machine.Get());
    hosted.SetOwner(this);
    return &hosted;
}

void PlovanFSM::SetMachine(scripting::Ref<FsmInstance> value)
{
    machine = std::move(value);
}

void PlovanFSM::Awake()
{
    if (machine)
        machine->Init(this);
}

void PlovanFSM::OnEnable()
{
    AllComponents()->Add(scripting::Ref<PlovanFSM>(this));
    if (machine)
        machine->OnEnable();
}

void PlovanFSM::Start()
{
    if (machine && !machine->GetStarted())
        machine->Start();
}

void PlovanFSM::Update()
{
    if (machine && !machine->GetStopped())
        machine->Update();
}

void PlovanFSM::LateUpdate()
{
    if (machine && !machine->GetStopped())
        machine->LateUpdate();
}

void PlovanFSM::OnDisable()
{
    AllComponents()->Remove(scripting::Ref<PlovanFSM>(this));
    if (machine && !machine->GetStopped())
        machine->Stop();
}

void PlovanFSM::OnDestroy()
{
    AllComponents()->Remove(scripting::Ref<PlovanFSM>(this));
    if (machine)
        machine->OnDestroy();
}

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

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::PlovanFSM, FsmStoredNames::kStateMachineLibrary, "PlovanFSM", PLOVAN_FSM_FIELDS)
{
    using Quarn::StateMachine::PlovanFSM;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&PlovanFSM::Awake>("Awake");
    c.Method<&PlovanFSM::OnEnable>("OnEnable");
    c.Method<&PlovanFSM::Start>("Start");
    c.Method<&PlovanFSM::Update>("Update");
    c.Method<&PlovanFSM::LateUpdate>("LateUpdate");
    c.Method<&PlovanFSM::OnDisable>("OnDisable");
    c.Method<&PlovanFSM::OnDestroy>("OnDestroy");
}
