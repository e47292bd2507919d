/*
 * Turns variables and actions made by a test into a stored machine, runs it on a host object and
 * steps frames until physics has advanced. MachineVariables keeps the variables with their values
 * and gives out bare parameters of the same names. RunStored puts those variables into the
 * machine, saves the actions of its states and only then hands it to a component that builds the
 * actions anew. The objects a test made are thus not the ones that run, and results are read from
 * the machine by variable name. MessageWitness can be stored beside them to report what the
 * machine already knew when a message or event came in.
 */
#include "PhysicsActionTestSupport.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Runtime/Time/TimeManager.h"
#include "Scripts/Engine/Collider.h"
#include "Scripts/Engine/Collision.h"
#include "Scripts/Engine/ControllerColliderHit.h"
#include "Scripts/StateMachine/Actions/Base/ActionSteps.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/StateMachine/FsmDebugLog.h"

namespace actiontest
{
namespace
{
// Makes two variables of one name: the first holds the value and is kept for the machine, the
// second is given to the action and holds just the name. FloatVar("mass", 4) keeps a mass of 4 and
// returns a parameter without that value, so a test must not read its result from what this
// returns.
template<class V, class T>
Ref<V> PhysicsTestVariable(std::vector<Ref<V>>& variables, const std::string& name, const T& value)
{
    Ref<V> variable = scripting::MakeRef<V>(FsmNameArg(name));
    variable->WriteValue(value);
    variables.push_back(variable);
    return scripting::MakeRef<V>(FsmNameArg(name));
}

// The array has the length of the list, so a kind of variable the test did not use gives an array
// of length 0 and not a null one.
template<class V>
Ref<FsmArray<V>> PhysicsTestArray(const std::vector<Ref<V>>& variables)
{
    Ref<FsmArray<V>> array = FsmArray<V>::New(static_cast<int32_t>(variables.size()));
    for (size_t i = 0; i < variables.size(); ++i)
        (*array)[static_cast<int32_t>(i)] = variables[i];
    return array;
}
} // namespace

Ref<FsmFloat> MachineVariables::FloatVar(const std::string& name, float value) { return PhysicsTestVariable(m_Floats, name, value); }
Ref<FsmBool> MachineVariables::BoolVar(const std::string& name, bool value) { return PhysicsTestVariable(m_Bools, name, value); }
Ref<FsmVector3> MachineVariables::Vector3Var(const std::string& name, const QuarnEngine::Vector3& value)
{
    return PhysicsTestVariable(m_Vectors, name, value);
}
Ref<FsmGameObject> MachineVariables::ObjectVar(const std::string& name, const GameObjectRef& value)
{
    return PhysicsTestVariable(m_Objects, name, value);
}
Ref<FsmString> MachineVariables::StringVar(const std::string& name, const std::string& value) { return PhysicsTestVariable(m_Strings, name, value); }

Ref<FsmOwnerOrObject> MachineVariables::SelectorVar(const std::string& name, const GameObjectRef& value)
{
    // The selector must be switched to a specified object, as its object variable is what carries
    // the name. ObjectVar keeps the valued variable and hands back the parameter set here.
    Ref<FsmOwnerOrObject> selector = scripting::MakeRef<FsmOwnerOrObject>();
    selector->SetMode(FsmOwnerOrObjectMode::SpecifyGameObject);
    selector->SetObjectVariable(ObjectVar(name, value));
    return selector;
}

// Sets the five arrays as a whole, including those that are empty. It has to run before the
// actions are built, because the build looks the parameters' names up among these variables.
void MachineVariables::AddTo(FsmVariableSet& variables) const
{
    variables.SetFloatArray(PhysicsTestArray(m_Floats));
    variables.SetBoolArray(PhysicsTestArray(m_Bools));
    variables.SetVector3Array(PhysicsTestArray(m_Vectors));
    variables.SetGameObjectArray(PhysicsTestArray(m_Objects));
    variables.SetStringArray(PhysicsTestArray(m_Strings));
}

// A later message overwrites the answer of an earlier one, so after several messages recordKept
// speaks for the last.
void MessageWitness::Note(bool kept)
{
    Quarn::StateMachine::Actions::Store(recordKept, kept);
}

bool MessageWitness::ReceiveEvent(FsmNamedEvent*)
{
    // The tests that look at messages alone leave watched unset, so there may be nothing to read
    // here.
    if (watched)
        Quarn::StateMachine::Actions::Store(watchedAtEvent, watched->ReadValue());
    // The witness does not claim the event, so the transition it leads to still takes place.
    return false;
}

// The record must be the very object the message brought; another report with equal contents would
// not count. Each of the seven messages compares with the record of its own family: collision,
// trigger or controller hit.
void MessageWitness::CollisionEnter(QuarnEngine::Collision* report) { Note(GetInstance()->GetLastCollision().Get() == report); }
void MessageWitness::CollisionStay(QuarnEngine::Collision* report) { Note(GetInstance()->GetLastCollision().Get() == report); }
void MessageWitness::CollisionExit(QuarnEngine::Collision* report) { Note(GetInstance()->GetLastCollision().Get() == report); }
void MessageWitness::TriggerEnter(QuarnEngine::Collider* other) { Note(GetInstance()->GetLastTriggerCollider().Get() == other); }
void MessageWitness::TriggerStay(QuarnEngine::Collider* other) { Note(GetInstance()->GetLastTriggerCollider().Get() == other); }
void MessageWitness::TriggerExit(QuarnEngine::Collider* other) { Note(GetInstance()->GetLastTriggerCollider().Get() == other); }
void MessageWitness::ControllerHit(QuarnEngine::ControllerColliderHit* hit) { Note(GetInstance()->GetLastControllerHit().Get() == hit); }

GameObjectRef PhysicsActionTest::MakeAt(const std::string& name, const QuarnEngine::Vector3& position, int32_t layer)
{
    GameObjectRef made = QuarnEngine::GameObject::New(name);
    made->get_transform()->set_position(position);
    made->set_layer(layer);
    return made;
}

Ref<QuarnEngine::Rigidbody> PhysicsActionTest::FreeBody(const std::string& name, const QuarnEngine::Vector3& position, float mass)
{
    Ref<QuarnEngine::Rigidbody> body = MakeAt(name, position)->AddComponent<QuarnEngine::Rigidbody>();
    EXPECT_TRUE(body) << "no body on " << name;
    // The check above does not end the test, so a body that could not be added must not be used
    // here. The caller then gets the null reference.
    if (body)
    {
        body->set_useGravity(false);
        body->set_drag(0.0f);
        body->set_angularDrag(0.0f);
        body->set_mass(mass);
    }
    return body;
}

Ref<QuarnEngine::BoxCollider> PhysicsActionTest::BoxAt(const std::string& name, const QuarnEngine::Vector3& position,
                                                       const QuarnEngine::Vector3& size, int32_t layer)
{
    Ref<QuarnEngine::BoxCollider> box = MakeAt(name, position, layer)->AddComponent<QuarnEngine::BoxCollider>();
    EXPECT_TRUE(box) << "no box on " << name;
    if (box)
        box->set_size(size);
    return box;
}

// Steps frames until the time of the fixed step changes, since a frame shorter than the step may
// run none, and one frame may run several. The limit of 100 frames makes a standing clock fail the
// check below instead of looping for good.
void PhysicsActionTest::StepFixed()
{
    const double before = GetTimeManager()->GetFixedStepTime();
    for (int frame = 0; frame < 100 && GetTimeManager()->GetFixedStepTime() == before; ++frame)
        harness.StepFrame();
    EXPECT_NE(GetTimeManager()->GetFixedStepTime(), before) << "no fixed step ran";
}

// Returns once the machine has started, so what the actions do on entering has happened already
// and a test can read it without stepping a frame. The order matters: variables first, then the
// stored actions, then the component that builds from both.
Ref<FsmInstance> PhysicsActionTest::RunStored(const GameObjectRef& host, const std::vector<StateSpec>& states, const MachineVariables& variables)
{
    Ref<FsmInstance> machine = MakeMachine("Stored", states);
    variables.AddTo(*machine->GetVariableSet());
    for (const Ref<FsmStateNode>& state : *machine->GetStates())
        state->SaveActions();
    Ref<PlovanFSM> component = host->AddComponent<PlovanFSM>();
    EXPECT_TRUE(component) << "no machine component on " << host->get_name();
    // Without the component the machine is returned unstarted, which lets the caller's own checks
    // fail on it rather than on a null reference.
    if (!component)
        return machine;
    // What the component does with the machine of a loaded scene: builds its actions from their store
    // and adds the forwarders of the messages they asked for.
    component->SetMachine(machine);
    component->InitMachine();
    // Logging goes on before the start so that warnings of the first state's entering are in the
    // log that the tests read.
    FsmDebugLog::SetLoggingEnabled(true);
    machine->OnEnable();
    machine->Start();
    return machine;
}

Ref<FsmInstance> PhysicsActionTest::RunStoredActions(const GameObjectRef& host, const std::vector<Ref<FsmAction>>& actions,
                                                     const MachineVariables& variables)
{
    // The three end states have neither actions nor transitions. A machine that reaches one stays
    // there, and the name of its state tells which event was raised.
    return RunStored(host, {{"Test", actions, {{"FINISHED", "Done"}, {"A", "A"}, {"B", "B"}}}, {"Done"}, {"A"}, {"B"}}, variables);
}
} // namespace actiontest

namespace
{
constexpr scripting::ScriptLibrary kPhysicsTestActions{"Quarn.StateMachine.ActionTests.dll", "Quarn.StateMachine.ActionTests"};
}

// The witness is declared as a script class so that it can be stored by name and built back like
// the actions beside it.
SCRIPT_REGISTER_DECLARED_CLASS(actiontest::MessageWitness, kPhysicsTestActions, "MessageWitness", MESSAGE_WITNESS_FIELDS)
{
    c.Base<Quarn::StateMachine::FsmAction>();
}
