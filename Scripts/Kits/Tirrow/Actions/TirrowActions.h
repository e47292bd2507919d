#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Scripts/Kits/Tirrow/TirrowAgent.h"
#include "Scripts/StateMachine/FsmAction.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"
#include "Scripts/StateMachine/FsmNamedEvent.h"
#include "Scripts/StateMachine/FsmOwnerOrObject.h"
#include "Scripts/StateMachine/FsmVariables.h"

// The state actions over the 2D navigation kit: a path query, a point test, and the actions that
// drive and read agents. Results that arrive after the action's state was left raise nothing: the
// machine has moved on (or is gone) by then.
namespace Tirrow
{
inline constexpr const char* kTirrowActionCategory = "Tirrow";

// One visit of an action's state, so that a late answer can tell whether it still belongs to it.
class ActionVisit
{
public:
    void Begin(Quarn::StateMachine::FsmInstance* machine);
    void End() { ++m_Number; m_InState = false; }
    int32_t GetNumber() const { return m_Number; }
    // Still in the visit numbered so, in the same machine.
    bool Holds(int32_t number, const Quarn::StateMachine::FsmInstance* machine) const;

private:
    int32_t m_Number = 0;
    bool m_InState = false;
    const Quarn::StateMachine::FsmInstance* m_Machine = nullptr;
};

#define TIRROW_AGENT_SELECTOR(FIELD)                                                                                \
    FIELD(public, scripting::Ref<Quarn::StateMachine::FsmOwnerOrObject>, gameObject, ,                              \
          .Attr<Quarn::StateMachine::FsmRequiredFieldAttribute>()                                                   \
              .Attr<Quarn::StateMachine::FsmCheckForComponentAttribute>(scripting::ClassOf<Tirrow::TirrowAgent>()))

#define CALCULATE_PATH_FIELDS(FIELD)                                                      \
    FIELD(public, scripting::Ref<Quarn::StateMachine::FsmVector2>, startPosition, )       \
    FIELD(public, scripting::Ref<Quarn::StateMachine::FsmVector2>, endPosition, )         \
    FIELD(public, scripting::Ref<Quarn::StateMachine::FsmNamedEvent>, pathFoundEvent, )   \
    FIELD(public, scripting::Ref<Quarn::StateMachine::FsmNamedEvent>, noPathEvent, )

// Asks the map for a path and raises pathFoundEvent or noPathEvent when the answer comes: inside Enter
// when the points see each other, else a frame later. The path itself is not kept.
class CalculatePath final : public Quarn::StateMachine::FsmAction
{
    SCRIPT_DECLARE_FIELDS(CalculatePath, CALCULATE_PATH_FIELDS);
    ~CalculatePath() override;
    void RestoreDefaults() override;
    void Enter() override;
    void Leave() override;

private:
    ActionVisit visit;
};

#define GET_AGENT_DESTINATION_FIELDS(FIELD)                                                                                       \
    TIRROW_AGENT_SELECTOR(FIELD)                                                                                                  \
    FIELD(public, scripting::Ref<Quarn::StateMachine::FsmVector2>, storeResult, , .Attr<Quarn::StateMachine::FsmUiHintAttribute>(Quarn::StateMachine::FsmUiHint::Variable)) \
    FIELD(public, bool, everyFrame, false)

class GetAgentDestination final : public Quarn::StateMachine::FsmAction
{
    SCRIPT_DECLARE_FIELDS(GetAgentDestination, GET_AGENT_DESTINATION_FIELDS);
    ~GetAgentDestination() override;
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;

private:
    void Work();
    scripting::Ref<TirrowAgent> agent;
};

#define GET_REMAINING_DISTANCE_FIELDS(FIELD)                                                                                      \
    TIRROW_AGENT_SELECTOR(FIELD)                                                                                                  \
    FIELD(public, scripting::Ref<Quarn::StateMachine::FsmFloat>, storeResult, , .Attr<Quarn::StateMachine::FsmUiHintAttribute>(Quarn::StateMachine::FsmUiHint::Variable)) \
    FIELD(public, bool, everyFrame, false)

class GetRemainingDistance final : public Quarn::StateMachine::FsmAction
{
    SCRIPT_DECLARE_FIELDS(GetRemainingDistance, GET_REMAINING_DISTANCE_FIELDS);
    ~GetRemainingDistance() override;
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;

private:
    void Work();
    scripting::Ref<TirrowAgent> agent;
};

#define CHECK_VALID_POINT_FIELDS(FIELD)                                                  \
    FIELD(public, scripting::Ref<Quarn::StateMachine::FsmVector2>, position, )           \
    FIELD(public, scripting::Ref<Quarn::StateMachine::FsmNamedEvent>, validEvent, )      \
    FIELD(public, scripting::Ref<Quarn::StateMachine::FsmNamedEvent>, invalidEvent, )

class CheckValidPoint final : public Quarn::StateMachine::FsmAction
{
    SCRIPT_DECLARE_FIELDS(CheckValidPoint, CHECK_VALID_POINT_FIELDS);
    ~CheckValidPoint() override;
    void RestoreDefaults() override;
    void Enter() override;
};

#define SET_AGENT_DESTINATION_TO_OBJECT_FIELDS(FIELD)                                      \
    TIRROW_AGENT_SELECTOR(FIELD)                                                           \
    FIELD(public, scripting::Ref<Quarn::StateMachine::FsmGameObject>, target, )            \
    FIELD(public, scripting::Ref<Quarn::StateMachine::FsmNamedEvent>, invalidEvent, )      \
    FIELD(public, scripting::Ref<Quarn::StateMachine::FsmNamedEvent>, reachedEvent, )      \
    FIELD(public, bool, everyFrame, false)

#define SET_AGENT_DESTINATION_TO_VECTOR_FIELDS(FIELD)                                      \
    TIRROW_AGENT_SELECTOR(FIELD)                                                           \
    FIELD(public, scripting::Ref<Quarn::StateMachine::FsmVector2>, target, )               \
    FIELD(public, scripting::Ref<Quarn::StateMachine::FsmNamedEvent>, invalidEvent, )      \
    FIELD(public, scripting::Ref<Quarn::StateMachine::FsmNamedEvent>, reachedEvent, )      \
    FIELD(public, bool, everyFrame, false)

// Hands the agent a goal (once, or every frame) with a result handler that raises reachedEvent or
// invalidEvent. Without everyFrame the action finishes at once and the handler stays with the agent,
// so the state still hears the result; leaving the state stops the agent.
class SetAgentDestinationToObject final : public Quarn::StateMachine::FsmAction
{
    SCRIPT_DECLARE_FIELDS(SetAgentDestinationToObject, SET_AGENT_DESTINATION_TO_OBJECT_FIELDS);
    ~SetAgentDestinationToObject() override;
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;
    void Leave() override;

    // Hands the current goal to the agent; for the shared enter step.
    void Work();
    scripting::Ref<TirrowAgent> agent;
    ActionVisit visit;
};

class SetAgentDestinationToVector final : public Quarn::StateMachine::FsmAction
{
    SCRIPT_DECLARE_FIELDS(SetAgentDestinationToVector, SET_AGENT_DESTINATION_TO_VECTOR_FIELDS);
    ~SetAgentDestinationToVector() override;
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;
    void Leave() override;

    // Hands the current goal to the agent; for the shared enter step.
    void Work();
    scripting::Ref<TirrowAgent> agent;
    ActionVisit visit;
};

#define STOP_AGENT_FIELDS(FIELD) TIRROW_AGENT_SELECTOR(FIELD)

class StopAgent final : public Quarn::StateMachine::FsmAction
{
    SCRIPT_DECLARE_FIELDS(StopAgent, STOP_AGENT_FIELDS);
    ~StopAgent() override;
    void RestoreDefaults() override;
    void Enter() override;
};
} // namespace Tirrow
