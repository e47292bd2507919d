#pragma once
#include <string>

#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Scripts/Engine/ScriptBehaviour.h"

namespace QuarnEngine
{
class GameObject;
}
namespace Quarn::StateMachine
{
class PlovanFSM;
}
namespace Wobblix
{
class WobblixCollision;
class WobblixCollision2D;
class WobblixTrigger;
class WobblixTrigger2D;
} // namespace Wobblix

namespace Quarn::Game
{
using SoftBodyRelayMachineArray = scripting::Array<scripting::Ref<Quarn::StateMachine::PlovanFSM>>;

// An empty variable name writes no variable.
#define SOFT_BODY_COLLISION_RELAY_FIELDS(FIELD)                                     \
    FIELD(public, scripting::Ref<QuarnEngine::GameObject>, target, )                \
    FIELD(public, std::string, otherObjectVariable, )                               \
    FIELD(public, scripting::Ref<SoftBodyRelayMachineArray>, machines, )

// Sits on a soft body's game object and turns the contacts its reference points forward into events of
// the target's state machines (the relay's own object when no target is set). Each answered message
// raises the event of the message's own name in every machine found at start, in component order, and
// then writes the contact's other object into the machine's game-object variable of the configured name. The
// first 2D trigger message raises FsmStoredNames::kSoftBodyFilteredTriggerEvent instead, and only for
// objects on layers 10 and 11; the last 2D trigger message is not answered.
class SoftBodyCollisionRelay final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(SoftBodyCollisionRelay, SOFT_BODY_COLLISION_RELAY_FIELDS);
    static constexpr int32_t kFilteredLayerA = 10;
    static constexpr int32_t kFilteredLayerB = 11;

    SoftBodyCollisionRelay() = default;
    ~SoftBodyCollisionRelay() override;

    void Start();

    // One per answered message; the number is the message's place in FsmStoredNames::kSoftBodyContactMessages.
    template<int Message>
    void RelayCollision(scripting::Ref<Wobblix::WobblixCollision> notice);
    template<int Message>
    void RelayCollision2D(scripting::Ref<Wobblix::WobblixCollision2D> notice);
    template<int Message>
    void RelayTrigger(scripting::Ref<Wobblix::WobblixTrigger> notice);
    template<int Message>
    void RelayTrigger2D(scripting::Ref<Wobblix::WobblixTrigger2D> notice);
    void RelayFilteredTrigger(scripting::Ref<Wobblix::WobblixTrigger2D> notice);

private:
    // Writes the other object into each machine's variable, then raises the event in that machine.
    void RelayContact(const char* eventName, const scripting::Ref<QuarnEngine::GameObject>& other);
};
} // namespace Quarn::Game
