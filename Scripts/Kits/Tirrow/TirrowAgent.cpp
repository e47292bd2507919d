/*
 * Moves an object along paths obtained from the current map and reports progress through events. A
 * goal is checked and turned into a path request, and the answer fills the list of points that the
 * frame update steers through, removing them as it goes. Arrival and failure both stop the agent
 * before raising handlers, so a handler may set a new goal. A pending count and a generation
 * number decide whether a path answer still counts; stopping or destroying the agent resets the
 * one and advances the other. Enabled agents share one static list, which avoidance walks.
 */
#include "Scripts/Kits/Tirrow/TirrowAgent.h"

#include <algorithm>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/Color.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/EngineAttributes.h"
#include "Scripts/Engine/Gizmos.h"
#include "Scripts/Engine/Mathf.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/Vector3.h"
#include "Scripts/Kits/Tirrow/Tirrow2D.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Tirrow
{
using QuarnEngine::Mathf;
using QuarnEngine::Vector2;
using QuarnEngine::Vector3;
using scripting::Ref;

namespace
{
// Holds plain pointers and owns nothing, so an agent has to leave the list before its memory goes;
// OnDisable, OnDestroy and the destructor see to that.
std::vector<TirrowAgent*>& AgentList()
{
    static std::vector<TirrowAgent*> agents;
    return agents;
}

void Forget(TirrowAgent* agent)
{
    std::vector<TirrowAgent*>& agents = AgentList();
    agents.erase(std::remove(agents.begin(), agents.end(), agent), agents.end());
}

template<class D, class... A>
void Raise(const Ref<D>& handlers, A... arguments)
{
    // The list is immutable: a handler that subscribes or unsubscribes changes the next raise only.
    if (const Ref<D> held = handlers)
        held->Invoke(arguments...);
}
} // namespace

TirrowAgent::TirrowAgent() : activePath(PointsList::New()) {}

TirrowAgent::~TirrowAgent()
{
    Forget(this);
}

// Hands out the live list. Enabling or disabling an agent while walking it can invalidate the
// iteration, so copy it first, as LookAheadAndAvoid does.
const std::vector<TirrowAgent*>& TirrowAgent::GetAllAgents()
{
    return AgentList();
}

Ref<Tirrow2D> TirrowAgent::get_map()
{
    return Tirrow2D::get_current();
}

// Fetched on demand as well as in Start, so the position can be asked for before Start has run.
QuarnEngine::Transform& TirrowAgent::OwnTransform()
{
    if (!transformCache)
        transformCache = get_transform();
    return *transformCache;
}

Vector2 TirrowAgent::get_position()
{
    const Vector3 position = OwnTransform().get_position();
    return Vector2(position.x, position.y);
}

void TirrowAgent::set_position(Vector2 value)
{
    // z is set to 0, so each move puts the object on the map's plane.
    OwnTransform().set_position(Vector3(value.x, value.y, 0.0f));
}

void TirrowAgent::set_activePath(Ref<PointsList> value)
{
    activePath = std::move(value);
    // A path begins where the agent stood when it asked, so that point is dropped: start, corner,
    // goal becomes corner, goal. The removal changes the very list that was passed in.
    if (activePath && activePath->Count() > 0)
        activePath->RemoveAt(0);
}

Vector2 TirrowAgent::get_nextPoint()
{
    return get_hasPath() ? activePath->Get(0) : get_position();
}

float TirrowAgent::get_remainingDistance()
{
    if (!get_hasPath())
        return 0.0f;
    // From (0,0) with the points (3,0) and (3,4) left this gives 3 + 4 = 7.
    const std::vector<Vector2>& points = activePath->Items();
    float distance = Vector2::Distance(get_position(), points.front());
    for (size_t i = 1; i < points.size(); ++i)
        distance += Vector2::Distance(points[i - 1], points[i]);
    return distance;
}

Vector2 TirrowAgent::get_movingDirection() const
{
    return get_hasPath() ? velocity.get_normalized() : Vector2(0.0f, 0.0f);
}

bool TirrowAgent::SetDestination(Vector2 goal)
{
    return SetDestination(goal, nullptr);
}

// True does not promise arrival; the outcome comes through the handlers, which may already run
// inside this call.
bool TirrowAgent::SetDestination(Vector2 goal, Ref<ResultHandler> callback)
{
    Ref<Tirrow2D> map = Tirrow2D::get_current();
    if (!map)
    {
        QuarnEngine::Debug::LogError(scripting::Value(std::string(kNoMapError)), Ref<QuarnEngine::Object>(this));
        return false;
    }
    // The goal already accepted: nothing changes, not even the callback.
    if ((goal - destination).get_sqrMagnitude() < Mathf::epsilon)
        return true;
    // Replaces whatever was stored, handlers added through add_OnDestinationResult included, so
    // those last only until a goal that differs from the current one.
    onDestinationResult = std::move(callback);
    destination = goal;
    // arrivalDistance is compared with a squared length: a value of 0.25 stands for half a unit.
    if ((goal - get_position()).get_sqrMagnitude() < arrivalDistance)
    {
        OnArrived();
        return true;
    }
    if (map->PointIsValid(goal))
    {
        // The outstanding result is applied; the next replan heads for the new goal.
        if (pendingRequests == 0)
            RequestPath(*map, goal);
        return true;
    }
    if (!retargetInvalidGoals)
    {
        OnInvalid();
        return false;
    }
    // The closest valid point replaces the goal. Should it still be invalid (a map without any
    // walkable corner), retargeting it again ends at a point the agent already holds as its
    // destination: no path would be asked for and no result ever raised, so the caller would wait for
    // an answer that never comes. The goal fails instead.
    const Vector2 retargeted = map->ClosestValidPoint(goal);
    if (!map->PointIsValid(retargeted))
    {
        OnInvalid();
        return true;
    }
    // Hands the stored callback on, since the nested call overwrites the field with its argument.
    // The point has passed PointIsValid, so retargeting goes one level deep.
    SetDestination(retargeted, onDestinationResult);
    return true;
}

void TirrowAgent::RequestPath(Tirrow2D& map, Vector2 goal)
{
    // Counted before the call because FindPath answers at once when the goal is in sight;
    // OnPathFound would otherwise find 0 pending and discard the path.
    ++pendingRequests;
    // Captured by value: a request made in generation 4 is ignored once Stop has moved on to 5.
    const int32_t generation = requestGeneration;
    // The captured reference keeps the agent's memory alive for as long as the callback is held.
    Ref<TirrowAgent> self(this);
    map.FindPath(get_position(), goal, PathCallback::FromFunction([self, generation](Ref<PathPoints> path, bool found) {
        // A result for a request made before the last stop belongs to a goal given up since.
        if (generation == self->requestGeneration)
            self->OnPathFound(std::move(path), found);
    }));
}

void TirrowAgent::OnPathFound(Ref<PathPoints> path, bool found)
{
    if (pendingRequests == 0 || !QuarnEngine::Object::OperatorBool(Ref<QuarnEngine::Object>(this)))
        return;
    --pendingRequests;
    if (found && path && path->Length() > 0)
    {
        set_activePath(scripting::MakeRef<PointsList>(std::vector<Vector2>(path->begin(), path->end())));
        Raise(onNavigationStarted);
        return;
    }
    OnInvalid();
}

void TirrowAgent::Stop()
{
    activePath = PointsList::New();
    velocity = Vector2(0.0f, 0.0f);
    pendingRequests = 0;
    ++requestGeneration;
    // Without this, SetDestination would take the old goal for one already accepted and ignore a
    // second order to go there.
    destination = get_position();
}

void TirrowAgent::OnArrived()
{
    // Stopping comes first: a handler may call SetDestination, and a later Stop would wipe out the
    // new goal.
    Stop();
    Raise(onDestinationResult, true);
    Raise(onDestinationReached);
}

void TirrowAgent::OnInvalid()
{
    Stop();
    Raise(onDestinationResult, false);
    Raise(onDestinationInvalid);
}

// Does nothing while a request is pending, so a blocked agent does not queue a search per frame. A
// direct answer replaces the path before this returns, so callers must read the path anew
// afterwards.
void TirrowAgent::Repath()
{
    if (pendingRequests > 0)
        return;
    if (Ref<Tirrow2D> map = Tirrow2D::get_current())
        RequestPath(*map, destination);
}

void TirrowAgent::ClampToMap(Tirrow2D& map)
{
    if (keepInsideMap && !map.PointIsValid(get_position()))
        set_position(map.ClosestValidPoint(get_position()));
}

Vector2 TirrowAgent::Truncate(Vector2 v, float limit)
{
    // Shortens without turning: (3,4) with a limit of 2.5 becomes (1.5,2).
    return v.get_magnitude() > limit ? v.get_normalized() * limit : v;
}

Vector2 TirrowAgent::Seek(Vector2 target)
{
    const Vector2 desired = (target - get_position()).get_normalized() * maxSpeed;
    // The steering force is the wanted velocity minus the current one, so it fades as the agent
    // nears full speed on course.
    return Truncate(desired - velocity, maxSteeringForce);
}

Vector2 TirrowAgent::Arrive(Vector2 target)
{
    Vector2 desired = target - get_position();
    const float distance = desired.get_magnitude();
    if (distance > 0.0f)
    {
        // Speed falls with the distance: with a decelerationRate of 2 and 0.3 units to go it is
        // 0.3 / 0.6 = 0.5, unless maxSpeed is lower.
        const float speed = std::min(distance / (decelerationRate * 0.3f), maxSpeed);
        desired = desired * (speed / distance);
    }
    return Truncate(desired - velocity, maxSteeringForce);
}

void TirrowAgent::LookAheadAndAvoid(Tirrow2D& map)
{
    if (lookAheadDistance <= 0.0f)
        return;
    const Vector2 position = get_position();
    // A speed limit of 0 leaves no look-ahead rather than a division by zero.
    const float fraction = maxSpeed > 0.0f ? Mathf::ClampUnit(velocity.get_magnitude() / maxSpeed) : 0.0f;
    const Vector2 ahead = position + velocity.get_normalized() * Mathf::Lerp(0.0f, lookAheadDistance, fraction);
    QuarnEngine::Debug::DrawLine(Vector3(position), Vector3(ahead), QuarnEngine::Color(0.0f, 0.0f, 1.0f, 1.0f));
    // Takes the look-ahead offset off the velocity. With velocity (2,0), maxSpeed 4 and
    // lookAheadDistance 1 the probe reaches 0.5 ahead, and an invalid spot there leaves (1.5,0).
    if (!map.PointIsValid(ahead))
        velocity = velocity - (ahead - position);
    if (avoidanceRadius <= 0.0f)
        return;
    // A copy: an agent enabled or disabled by a handler does not disturb the walk.
    const std::vector<TirrowAgent*> others = AgentList();
    for (TirrowAgent* other : others)
    {
        if (other == this || other->avoidanceRadius <= 0.0f)
            continue;
        const float reach = other->avoidanceRadius + avoidanceRadius;
        const Vector2 otherPosition = other->get_position();
        const Vector2 offset = ahead - otherPosition;
        const Vector2 force = offset.get_normalized() * reach;
        // The push is strongest close by and fades to nothing at reach: with a reach of 2 and an
        // offset of length 1, the force of 2 is halved to 1.
        velocity = velocity + Vector2::Lerp(force, Vector2(0.0f, 0.0f), offset.get_magnitude() / reach);
        QuarnEngine::Debug::DrawLine(Vector3(otherPosition), Vector3(otherPosition + force), QuarnEngine::Color(1.0f, 0.0f, 0.0f, 0.1f));
    }
}

void TirrowAgent::TurnToHeading(float deltaTime)
{
    const Vector2 direction = get_movingDirection();
    // x goes first and the sign is flipped, so up, (0,1), is 0 degrees and right, (1,0), is -90.
    const float angle = Mathf::Atan2(direction.x, direction.y) * -180.0f / 3.1415927f;
    QuarnEngine::Transform& transform = OwnTransform();
    const Vector3 euler = transform.get_localEulerAngles();
    transform.set_localEulerAngles(Vector3(euler.x, euler.y, Mathf::MoveTowardsAngle(euler.z, angle, turnSpeed * deltaTime)));
}

void TirrowAgent::Update()
{
    Ref<Tirrow2D> map = Tirrow2D::get_current();
    if (!map)
        return;
    if (!get_hasPath())
    {
        // Agents without a path are clamped too, so one standing still is moved out when a new
        // obstacle covers it.
        ClampToMap(*map);
        return;
    }
    const float deltaTime = QuarnEngine::Time::get_deltaTime();
    const Vector2 next = get_nextPoint();
    if (get_remainingDistance() < brakingDistance)
    {
        // Starting from 0 again makes an agent that leaves the braking range, for instance on a
        // longer path, build up its speed anew.
        accelerationFactor = 0.0f;
        velocity = velocity + Arrive(next) / mass;
    }
    else
    {
        velocity = velocity + Seek(next) / mass;
        // With an accelerationRate of 2 and frames of 0.02 s the factor grows by 0.04 and reaches
        // 1 after 25 frames.
        accelerationFactor = Mathf::ClampUnit(accelerationFactor + accelerationRate * deltaTime);
        velocity = velocity * accelerationFactor;
    }
    velocity = Truncate(velocity, maxSpeed);
    LookAheadAndAvoid(*map);
    set_position(get_position() + velocity * deltaTime);
    ClampToMap(*map);
    if (turnToHeading)
        TurnToHeading(deltaTime);

    if (replanWhenBlocked)
    {
        if (!map->HasLineOfSight(get_position(), get_nextPoint()))
            Repath();
        if (!get_hasPath())
        {
            OnArrived();
            return;
        }
    }
    if (!get_hasPath())
        return;

    const Vector2 upcoming = get_nextPoint();
    const Vector2 last = activePath->Get(activePath->Count() - 1);
    // The goal uses arrivalDistance, the points before it kWaypointReach; both are measured
    // against the squared distance.
    const float reach = upcoming == last ? arrivalDistance : kWaypointReach;
    if ((get_position() - upcoming).get_sqrMagnitude() <= reach)
    {
        activePath->RemoveAt(0);
        if (!get_hasPath())
        {
            OnArrived();
            return;
        }
        if (replanWhenBlocked)
            Repath();
        Raise(onWaypointReached, get_position());
    }
    // Cuts corners: once the point after the next is in sight, the next one is dropped and still
    // reported as reached. At least two points are required, so the goal itself is not dropped
    // here. The path is tested again because a waypoint handler may have stopped the agent.
    if (get_hasPath() && activePath->Count() >= 2 && map->HasLineOfSight(get_position(), activePath->Get(1)))
    {
        activePath->RemoveAt(0);
        Raise(onWaypointReached, get_position());
    }
}

void TirrowAgent::Start()
{
    transformCache = get_transform();
}

void TirrowAgent::OnEnable()
{
    std::vector<TirrowAgent*>& agents = AgentList();
    // Entered once only; a second entry would double this agent's push on the others.
    if (std::find(agents.begin(), agents.end(), this) == agents.end())
        agents.push_back(this);
}

void TirrowAgent::OnDisable()
{
    // Path and goal are left as they are, so the agent can carry on when it is enabled again.
    Forget(this);
}

void TirrowAgent::OnDestroy()
{
    // Subscribers (state actions among them) hold on to this agent; a destroyed agent lets them go,
    // and a path still on its way finds it stopped.
    Forget(this);
    ++requestGeneration;
    pendingRequests = 0;
    onNavigationStarted = nullptr;
    onDestinationReached = nullptr;
    onDestinationInvalid = nullptr;
    onWaypointReached = nullptr;
    onDestinationResult = nullptr;
}

void TirrowAgent::OnDrawGizmos()
{
    const Vector3 position = OwnTransform().get_position();
    QuarnEngine::Gizmos::set_color(QuarnEngine::Color(1.0f, 1.0f, 1.0f, 0.1f));
    QuarnEngine::Gizmos::DrawWireSphere(position, avoidanceRadius);
    if (!get_hasPath() || !drawPathGizmos)
        return;
    QuarnEngine::Gizmos::set_color(QuarnEngine::Color(1.0f, 1.0f, 1.0f, 0.2f));
    Vector3 from = position;
    for (const Vector2& point : activePath->Items())
    {
        const Vector3 to(point.x, point.y, 0.0f);
        QuarnEngine::Gizmos::DrawLine(from, to);
        from = to;
    }
}

#define TIRROW_AGENT_EVENT(Name, member, HandlerType)                                                                  \
    void TirrowAgent::add_##Name(const Ref<HandlerType>& handler) { member = HandlerType::Combine(member, handler); }  \
    void TirrowAgent::remove_##Name(const Ref<HandlerType>& handler) { member = HandlerType::Remove(member, handler); }
TIRROW_AGENT_EVENT(OnNavigationStarted, onNavigationStarted, Handler)
TIRROW_AGENT_EVENT(OnDestinationReached, onDestinationReached, Handler)
TIRROW_AGENT_EVENT(OnDestinationInvalid, onDestinationInvalid, Handler)
TIRROW_AGENT_EVENT(OnWaypointReached, onWaypointReached, WaypointHandler)
TIRROW_AGENT_EVENT(OnDestinationResult, onDestinationResult, ResultHandler)
#undef TIRROW_AGENT_EVENT
} // namespace Tirrow

SCRIPT_REGISTER_DECLARED_CLASS(Tirrow::TirrowAgent, FsmStoredNames::kNavigation2DKit, "TirrowAgent", TIRROW_AGENT_FIELDS)
{
    using Tirrow::TirrowAgent;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.ClassAttr<QuarnEngine::ComponentMenuPathAttribute>(TirrowAgent::kMenuPath);
    // The casts pick one overload each; both are registered under the same name and differ in
    // their parameters.
    c.Method<static_cast<bool (TirrowAgent::*)(QuarnEngine::Vector2)>(&TirrowAgent::SetDestination)>("SetDestination");
    c.Method<static_cast<bool (TirrowAgent::*)(QuarnEngine::Vector2, scripting::Ref<TirrowAgent::ResultHandler>)>(&TirrowAgent::SetDestination)>(
        "SetDestination");
    c.Method<&TirrowAgent::Stop>("Stop");
    c.Property<&TirrowAgent::get_position, &TirrowAgent::set_position>("position");
    c.Property<&TirrowAgent::get_destination, &TirrowAgent::set_destination>("destination");
    c.Property<&TirrowAgent::get_activePath, &TirrowAgent::set_activePath>("activePath");
    c.Property<&TirrowAgent::get_hasPath>("hasPath");
    c.Property<&TirrowAgent::get_pathPending>("pathPending");
    c.Property<&TirrowAgent::get_nextPoint>("nextPoint");
    c.Property<&TirrowAgent::get_remainingDistance>("remainingDistance");
    c.Property<&TirrowAgent::get_movingDirection>("movingDirection");
    c.Property<&TirrowAgent::get_currentSpeed>("currentSpeed");
    c.Property<&TirrowAgent::get_velocity, &TirrowAgent::set_velocity>("velocity");
    c.Property<&TirrowAgent::get_map>("map");
    c.Method<&TirrowAgent::add_OnNavigationStarted>("add_OnNavigationStarted");
    c.Method<&TirrowAgent::remove_OnNavigationStarted>("remove_OnNavigationStarted");
    c.Method<&TirrowAgent::add_OnDestinationReached>("add_OnDestinationReached");
    c.Method<&TirrowAgent::remove_OnDestinationReached>("remove_OnDestinationReached");
    c.Method<&TirrowAgent::add_OnDestinationInvalid>("add_OnDestinationInvalid");
    c.Method<&TirrowAgent::remove_OnDestinationInvalid>("remove_OnDestinationInvalid");
    c.Method<&TirrowAgent::add_OnWaypointReached>("add_OnWaypointReached");
    c.Method<&TirrowAgent::remove_OnWaypointReached>("remove_OnWaypointReached");
    c.Method<&TirrowAgent::add_OnDestinationResult>("add_OnDestinationResult");
    c.Method<&TirrowAgent::remove_OnDestinationResult>("remove_OnDestinationResult");
    c.Method<&TirrowAgent::Start>("Start");
    c.Method<&TirrowAgent::OnEnable>("OnEnable");
    c.Method<&TirrowAgent::OnDisable>("OnDisable");
    c.Method<&TirrowAgent::OnDestroy>("OnDestroy");
    c.Method<&TirrowAgent::Update>("Update");
    c.Method<&TirrowAgent::OnDrawGizmos>("OnDrawGizmos");
}
