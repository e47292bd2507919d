/*
 * Runs the state actions that query the current map or drive an agent found through the action's
 * selector. Enter resolves what is needed and does the work once, and Tick repeats the work on the
 * agent taken there. Actions that wait for an answer open an ActionVisit before the request and
 * let the callback carry its number. A callback raises its event only while that visit still
 * holds. The macro at the end registers the actions with the script runtime.
 */
#include "Scripts/Kits/Tirrow/Actions/TirrowActions.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/Tirrow/Tirrow2D.h"
#include "Scripts/Kits/Tirrow/TirrowAlive.h"
#include "Scripts/StateMachine/Actions/Base/ActionSteps.h"
#include "Scripts/StateMachine/FsmInstance.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Tirrow
{
using QuarnEngine::Vector2;
using Quarn::StateMachine::FsmAction;
using Quarn::StateMachine::FsmInstance;
using Quarn::StateMachine::FsmNamedEvent;
using Quarn::StateMachine::Actions::IsGiven;
using Quarn::StateMachine::Actions::RaiseInMachine;
using Quarn::StateMachine::Actions::ResolveTarget;
using Quarn::StateMachine::Actions::Store;
using Quarn::StateMachine::Actions::ValueOr;
using scripting::Ref;

void ActionVisit::Begin(FsmInstance* machine)
{
    // End raises the number too, so no two visits share one: the first Begin gives 1, End gives 2
    // and the next Begin gives 3. A callback that carries 1 then fails in Holds even though the
    // same state is active again.
    ++m_Number;
    m_InState = true;
    m_Machine = machine;
}

bool ActionVisit::Holds(int32_t number, const FsmInstance* machine) const
{
    // The machine is only compared by address, never dereferenced.
    return m_InState && number == m_Number && machine == m_Machine;
}

namespace
{
// The agent on the object the selector names; none when either is missing.
Ref<TirrowAgent> AgentOf(const Ref<QuarnEngine::GameObject>& target)
{
    if (!IsAlive(target.Get()))
        return nullptr;
    Ref<TirrowAgent> agent = target->GetComponent<TirrowAgent>();
    return IsAlive(agent.Get()) ? agent : nullptr;
}

// Resolves the action's target and takes its agent (none when the object has none). Without a target
// the action finishes and false comes back.
bool TakeAgent(FsmAction& action, const Quarn::StateMachine::FsmOwnerOrObject* selector, Ref<TirrowAgent>& agent)
{
    // True promises a living target, not an agent, which is why each Work tests the agent again.
    Ref<QuarnEngine::GameObject> target = ResolveTarget(action, selector);
    if (!IsAlive(target.Get()))
    {
        action.MarkFinished();
        return false;
    }
    agent = AgentOf(target);
    return true;
}

// What a set-destination action's result handler needs at the time the result comes.
template<class Action>
Ref<TirrowAgent::ResultHandler> DestinationHandler(Action& action)
{
    // The handler keeps its own references and a copy of the number, so it compares against the
    // visit in which the goal was sent, not the one current when the result comes.
    Ref<Action> self(&action);
    Ref<FsmInstance> machine(action.GetInstance());
    const int32_t number = action.visit.GetNumber();
    return TirrowAgent::ResultHandler::FromFunction([self, machine, number](bool reached) {
        if (!self->visit.Holds(number, machine.Get()))
            return;
        // The event can move the machine out of this state during the call, so the visit is tested
        // again before finishing. With everyFrame the action stays unfinished, since a result ends
        // one request and not the following of the goal.
        RaiseInMachine(*self, reached ? self->reachedEvent.Get() : self->invalidEvent.Get());
        if (!self->everyFrame && self->visit.Holds(number, machine.Get()) && !self->GetFinished())
            self->MarkFinished();
    });
}

template<class Action>
void EnterSetDestination(Action& action)
{
    // Begin has to come before Work, because DestinationHandler reads the visit number while the
    // goal is being handed over. The local copy shows afterwards whether the visit survived: if
    // Work runs as visit 1 and its event leaves the state, End makes the number 2 and MarkFinished
    // is skipped.
    ActionVisit& visit = action.visit;
    visit.Begin(action.GetInstance());
    const int32_t number = visit.GetNumber();
    if (!TakeAgent(action, action.gameObject.Get(), action.agent))
        return;
    action.Work();
    // The result may have come at once and its event may have taken the machine out of the state.
    if (!action.everyFrame && visit.Holds(number, action.GetInstance()) && !action.GetFinished())
        action.MarkFinished();
}

void LeaveSetDestination(ActionVisit& visit, const Ref<TirrowAgent>& agent)
{
    // The visit is closed before the agent is stopped, so a result delivered from inside Stop
    // would raise no event.
    visit.End();
    if (IsAlive(agent.Get()))
        agent->Stop();
}
} // namespace

CalculatePath::~CalculatePath() = default;

void CalculatePath::RestoreDefaults()
{
    startPosition = nullptr;
    endPosition = nullptr;
}

void CalculatePath::Enter()
{
    visit.Begin(GetInstance());
    Ref<Tirrow2D> map = Tirrow2D::get_current();
    // Without a map neither event is raised; the action just finishes.
    if (!map)
    {
        MarkFinished();
        return;
    }
    Ref<CalculatePath> self(this);
    Ref<FsmInstance> machine(GetInstance());
    const int32_t number = visit.GetNumber();
    // A point that is not given falls back to a default Vector2. The action stays unfinished until
    // the callback runs, which may be before FindPath returns, so the visit must already be open
    // here.
    map->FindPath(ValueOr(startPosition, Vector2()), ValueOr(endPosition, Vector2()),
                  PathCallback::FromFunction([self, machine, number](Ref<PathPoints>, bool found) {
                      if (!self->visit.Holds(number, machine.Get()))
                          return;
                      RaiseInMachine(*self, found ? self->pathFoundEvent.Get() : self->noPathEvent.Get());
                      // Raising the event may have left the state, and then this visit no longer
                      // has anything to finish.
                      if (self->visit.Holds(number, machine.Get()) && !self->GetFinished())
                          self->MarkFinished();
                  }));
}

void CalculatePath::Leave()
{
    // The query itself is not cancelled; closing the visit makes its callback return early.
    visit.End();
}

GetAgentDestination::~GetAgentDestination() = default;

void GetAgentDestination::RestoreDefaults()
{
    gameObject = nullptr;
    storeResult = nullptr;
}

void GetAgentDestination::Enter()
{
    // The selector is resolved only on entry. Later Ticks read the same agent, even if the
    // selector would by then name another object.
    if (!TakeAgent(*this, gameObject.Get(), agent))
        return;
    Work();
    if (!everyFrame)
        MarkFinished();
}

void GetAgentDestination::Tick()
{
    Work();
}

void GetAgentDestination::Work()
{
    // When the agent is missing or has died since Enter, nothing is stored and the variable keeps
    // its last value.
    if (IsAlive(agent.Get()))
        Store(storeResult, agent->get_destination());
}

GetRemainingDistance::~GetRemainingDistance() = default;

void GetRemainingDistance::RestoreDefaults()
{
    gameObject = nullptr;
    storeResult = nullptr;
}

void GetRemainingDistance::Enter()
{
    if (!TakeAgent(*this, gameObject.Get(), agent))
        return;
    // Work comes before MarkFinished so that the variable is filled at least once, even without
    // everyFrame.
    Work();
    if (!everyFrame)
        MarkFinished();
}

void GetRemainingDistance::Tick()
{
    Work();
}

void GetRemainingDistance::Work()
{
    // The distance is read from the agent at each call, so with everyFrame the variable follows
    // the agent's progress.
    if (IsAlive(agent.Get()))
        Store(storeResult, agent->get_remainingDistance());
}

CheckValidPoint::~CheckValidPoint() = default;

void CheckValidPoint::RestoreDefaults()
{
    position = nullptr;
}

void CheckValidPoint::Enter()
{
    // The answer is immediate, so no visit is needed. Without a map neither event is raised and
    // the action only finishes.
    if (Ref<Tirrow2D> map = Tirrow2D::get_current())
        RaiseInMachine(*this, map->PointIsValid(ValueOr(position, Vector2())) ? validEvent.Get() : invalidEvent.Get());
    MarkFinished();
}

SetAgentDestinationToObject::~SetAgentDestinationToObject() = default;

void SetAgentDestinationToObject::RestoreDefaults()
{
    gameObject = nullptr;
    target = nullptr;
}

void SetAgentDestinationToObject::Enter() { EnterSetDestination(*this); }
void SetAgentDestinationToObject::Tick() { Work(); }
void SetAgentDestinationToObject::Leave() { LeaveSetDestination(visit, agent); }

void SetAgentDestinationToObject::Work()
{
    // With no agent or no target nothing is sent, so no result event follows. Enter still finishes
    // the action unless everyFrame is set.
    if (!IsAlive(agent.Get()) || !target)
        return;
    Ref<QuarnEngine::GameObject> goalObject = target->ReadValue();
    if (!IsAlive(goalObject.Get()))
        return;
    // The position is read anew on each call, so everyFrame follows a moving object. Navigation is
    // flat and z is dropped: an object at (3, 4, 7) gives the goal (3, 4).
    const QuarnEngine::Vector3 goal = goalObject->get_transform()->get_position();
    agent->SetDestination(Vector2(goal.x, goal.y), DestinationHandler(*this));
}

SetAgentDestinationToVector::~SetAgentDestinationToVector() = default;

void SetAgentDestinationToVector::RestoreDefaults()
{
    gameObject = nullptr;
    target = nullptr;
}

void SetAgentDestinationToVector::Enter() { EnterSetDestination(*this); }
void SetAgentDestinationToVector::Tick() { Work(); }
void SetAgentDestinationToVector::Leave() { LeaveSetDestination(visit, agent); }

void SetAgentDestinationToVector::Work()
{
    if (!IsAlive(agent.Get()) || !target)
        return;
    // Each call builds a new handler, but all handlers of one visit carry the same number, so with
    // everyFrame each of them passes the test until the state is left.
    agent->SetDestination(target->ReadValue(), DestinationHandler(*this));
}

StopAgent::~StopAgent() = default;

void StopAgent::RestoreDefaults()
{
    gameObject = nullptr;
}

void StopAgent::Enter()
{
    // AgentOf accepts a missing target, so one test covers both no object and no agent. The action
    // finishes in either case.
    if (Ref<TirrowAgent> agent = AgentOf(ResolveTarget(*this, gameObject.Get())))
        agent->Stop();
    MarkFinished();
}
} // namespace Tirrow

// The registered name is the spelling of Type, so renaming a class also renames its registration.
// FIELDS is the list that declares the members in the header, which keeps the declared and
// registered fields in step.
#define TIRROW_REGISTER_ACTION(Type, FIELDS, tooltip)                                                   \
    SCRIPT_REGISTER_DECLARED_CLASS(Tirrow::Type, FsmStoredNames::kNavigation2DKit, #Type, FIELDS)        \
    {                                                                                                    \
        using namespace Quarn::StateMachine;                                                             \
        c.Base<FsmAction>();                                                                             \
        c.ClassAttr<FsmCategoryAttribute>(Tirrow::kTirrowActionCategory);                                \
        c.ClassAttr<FsmTooltipAttribute>(tooltip);                                                       \
    }
TIRROW_REGISTER_ACTION(CalculatePath, CALCULATE_PATH_FIELDS, "Claculate a path and send event if path exists or not")
TIRROW_REGISTER_ACTION(GetAgentDestination, GET_AGENT_DESTINATION_FIELDS, "Get current destination of a TirrowAgent")
TIRROW_REGISTER_ACTION(GetRemainingDistance, GET_REMAINING_DISTANCE_FIELDS, "Get the remaining path distance of a TirrowAgent")
TIRROW_REGISTER_ACTION(CheckValidPoint, CHECK_VALID_POINT_FIELDS, "Checks if position is a valid Tirrow point")
TIRROW_REGISTER_ACTION(SetAgentDestinationToObject, SET_AGENT_DESTINATION_TO_OBJECT_FIELDS,
                       "Set destination for a Tirrow Agent to a target gameObject position")
TIRROW_REGISTER_ACTION(SetAgentDestinationToVector, SET_AGENT_DESTINATION_TO_VECTOR_FIELDS,
                       "Set destination for a Tirrow Agent to a target vector position")
TIRROW_REGISTER_ACTION(StopAgent, STOP_AGENT_FIELDS, "Stops a TirrowAgent from moving and resets it's path")
#undef TIRROW_REGISTER_ACTION
