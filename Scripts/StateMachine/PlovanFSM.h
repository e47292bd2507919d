#pragma once
#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Platform/ScriptRuntime/List.h"
#include "Scripts/Engine/ScriptBehaviour.h"

namespace Quarn::StateMachine
{
class FsmInstance;
class PlovanFSM;
using PlovanFSMList = scripting::List<scripting::Ref<PlovanFSM>>;

#define PLOVAN_FSM_FIELDS(FIELD) FIELD(protected, scripting::Ref<FsmInstance>, machine, , .Attr<QuarnEngine::SerializeField>())

// The component that hosts one machine on a game object and drives it from the engine's messages:
// initialised at Awake, listed while enabled, started before its first Update, updated every frame
// unless stopped, stopped when disabled, released when destroyed.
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

    // Engine messages.
    void Awake();
    void OnEnable();
    void Start();
    void Update();
    void LateUpdate();
    void OnDisable();
    void OnDestroy();

    // Every component between its OnEnable and its OnDisable or OnDestroy, in the order of enabling.
    static const scripting::Ref<PlovanFSMList>& AllComponents();
    static bool ApplicationIsQuitting();
    static void SetApplicationIsQuitting(bool quitting);
    static bool ShowGizmoIcons();
    static void SetShowGizmoIcons(bool show);
};
} // namespace Quarn::StateMachine
