#pragma once
// 3D scenes for the physics and character-controller actions: bodies, colliders and controllers made
// through the script API on the running player, stepped by the physics kit. The machines hold their
// actions as scene data holds them: each state's actions are stored into its action store and built
// back from the stored class names when the machine component takes the machine, so an action arrives
// as data brings it (defaults restored, parameters read back, machine variables bound by name, AfterLoad
// run, the component's message forwarders added for what the actions asked for).
#include <stdexcept>
#include <string>
#include <vector>

#include "AddOnActionTestSupport.h"
#include "StandardActionTestSupport.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/PhysicsShapes.h"
#include "Scripts/Engine/Rigidbody.h"
#include "Scripts/Engine/Vector3.h"
#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"
#include "Scripts/StateMachine/FsmStateNode.h"
#include "Scripts/StateMachine/FsmVariableSet.h"

namespace actiontest
{
using GameObjectRef = Ref<QuarnEngine::GameObject>;

// The variables of a machine about to be stored, each made with its value; every call gives a parameter
// naming the variable, as stored data names it, which the build binds to the machine's variable.
class MachineVariables
{
public:
    Ref<FsmFloat> FloatVar(const std::string& name, float value = 0.0f);
    Ref<FsmBool> BoolVar(const std::string& name, bool value = false);
    Ref<FsmVector3> Vector3Var(const std::string& name, const QuarnEngine::Vector3& value = QuarnEngine::Vector3(0.0f, 0.0f, 0.0f));
    Ref<FsmGameObject> ObjectVar(const std::string& name, const GameObjectRef& value = nullptr);
    Ref<FsmString> StringVar(const std::string& name, const std::string& value = std::string());
    // A selector of the object the game-object variable of the name holds.
    Ref<FsmOwnerOrObject> SelectorVar(const std::string& name, const GameObjectRef& value);

    void AddTo(FsmVariableSet& variables) const;

private:
    std::vector<Ref<FsmFloat>> m_Floats;
    std::vector<Ref<FsmBool>> m_Bools;
    std::vector<Ref<FsmVector3>> m_Vectors;
    std::vector<Ref<FsmGameObject>> m_Objects;
    std::vector<Ref<FsmString>> m_Strings;
};

#define MESSAGE_WITNESS_FIELDS(FIELD)                                \
    FIELD(public, scripting::Ref<FsmBool>, recordKept, )             \
    FIELD(public, scripting::Ref<FsmBool>, watched, )                \
    FIELD(public, scripting::Ref<FsmBool>, watchedAtEvent, )

// A test action stored beside the actions under test, watching what they see: in each collision,
// trigger and controller-hit message, whether its machine already keeps that message's record
// (recordKept); in each event its state receives, the value watched has then (watchedAtEvent), before
// any state change the event brings.
class MessageWitness : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(MessageWitness, MESSAGE_WITNESS_FIELDS);
    bool ReceiveEvent(FsmNamedEvent* event) override;
    void CollisionEnter(QuarnEngine::Collision* report) override;
    void CollisionStay(QuarnEngine::Collision* report) override;
    void CollisionExit(QuarnEngine::Collision* report) override;
    void TriggerEnter(QuarnEngine::Collider* other) override;
    void TriggerStay(QuarnEngine::Collider* other) override;
    void TriggerExit(QuarnEngine::Collider* other) override;
    void ControllerHit(QuarnEngine::ControllerColliderHit* hit) override;

private:
    void Note(bool kept);
};

class PhysicsActionTest : public StandardActionTest
{
protected:
    static GameObjectRef MakeAt(const std::string& name, const QuarnEngine::Vector3& position, int32_t layer = 0);
    // A body of the mass at the position, without gravity, drag or collider.
    static Ref<QuarnEngine::Rigidbody> FreeBody(const std::string& name, const QuarnEngine::Vector3& position, float mass = 1.0f);
    // A static box collider of the size.
    static Ref<QuarnEngine::BoxCollider> BoxAt(const std::string& name, const QuarnEngine::Vector3& position,
                                               const QuarnEngine::Vector3& size = QuarnEngine::Vector3(1.0f, 1.0f, 1.0f), int32_t layer = 0);
    // Frames until the physics kit ran at least one more fixed step.
    void StepFixed();

    // A machine of the states on the host, its states' actions stored and built back as the component
    // takes it, started in the first state.
    Ref<FsmInstance> RunStored(const GameObjectRef& host, const std::vector<StateSpec>& states, const MachineVariables& variables = {});
    // The common case: "Test" holds the actions; FINISHED leads to "Done", "A" and "B" to states of
    // those names.
    Ref<FsmInstance> RunStoredActions(const GameObjectRef& host, const std::vector<Ref<FsmAction>>& actions,
                                      const MachineVariables& variables = {});

    // The action of the class that the machine built at the index of the state.
    template<class A>
    static A& Built(FsmInstance& machine, const std::string& state = "Test", int32_t index = 0)
    {
        FsmStateNode* node = machine.FindState(state);
        EXPECT_NE(node, nullptr) << state;
        A* action = node != nullptr ? dynamic_cast<A*>((*node->GetActions())[index].Get()) : nullptr;
        if (action == nullptr)
            throw std::runtime_error("no built action of the class in " + state);
        return *action;
    }
};
} // namespace actiontest
