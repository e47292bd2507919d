/*
 * Ties a game object's settings and transform to a record in the navigation crowd, held by the
 * handle m_CrowdHandle, where -1 means not placed. Joining the managers lists the agent with the
 * runtime and tries to place it; leaving gives up the record and then the listing. While placed,
 * setting changes pass through the clamps in CheckConsistency and reach the crowd as the
 * parameters MakeParams builds, and transform changes arrive by message. The movement operations
 * forward to the crowd and need both a handle and a live crowd; without them they report an error,
 * return a fallback value or do nothing.
 */
#include "Runtime/Navigation/NavMeshAgent.h"

#include <cmath>
#include <limits>

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageRegistry.h"
#include "Runtime/BaseClasses/RendererBounds.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/PlayEnvironment.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Navigation/NavMeshAreas.h"
#include "Runtime/Serialize/TransferFunctions.h"

QUARN_IMPLEMENT_OBJECT_CLASS(NavMeshAgent, kConcreteClass, .initialize = &NavMeshAgent::InitializeClass);

namespace
{
// Keeps radius and height above zero, both as stored settings and again after scaling, where a
// world scale of 0 would otherwise flatten them.
constexpr float kAgentMinimumSize = 0.00001f;
// A finite ceiling, so an infinite speed never reaches the crowd; its square, 1e30, still fits in
// a float.
constexpr float kAgentMaximumSpeed = 1e15f;

// A stored value that is not a number takes the lower bound.
float AgentAtLeast(float value, float low) { return value >= low ? value : low; }

// The cast relies on the handler being registered for this class alone, and the payload is read as
// an int because InitializeClass registers it with kMessageParameterInt.
void AgentTransformChangedHandler(Object* receiver, int32_t, MessagePayload& data)
{
    static_cast<NavMeshAgent*>(receiver)->OnTransformChanged(data.intValue);
}

void ReportNotPlaced(const char* operation, int32_t instanceID)
{
    ReportMessage(FormatToString("\"%s\" can only be called on an active agent that has been placed on a NavMesh.", operation).c_str(), 0,
                  "", __LINE__, kLogModeError, instanceID);
}

// Null when there is no runtime or the runtime has no crowd, so callers test the result as well as
// their handle.
NavCrowd* AgentCrowd()
{
    NavMeshRuntime* runtime = GetNavMeshRuntimePtr();
    return runtime != nullptr ? runtime->getCrowd() : nullptr;
}
} // namespace

NavMeshAgent::NavMeshAgent(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode)
{
    // Most settings have no initialiser in the class, so this call gives them their first values.
    ResetToDefaults();
}

NavMeshAgent::~NavMeshAgent()
{
    // An agent destroyed without leaving its managers first still gives up its place.
    if (NavMeshRuntime* runtime = GetNavMeshRuntimePtr())
    {
        // LeaveManagers already sets the handle to -1, so after a normal exit the crowd record is
        // not removed a second time.
        if (m_CrowdHandle != -1 && runtime->getCrowd() != nullptr)
            runtime->getCrowd()->removeAgent(m_CrowdHandle);
        if (navListIndex != -1)
            runtime->removeAgent(*this);
    }
}

void NavMeshAgent::InitializeClass()
{
    RegisterClassMessageHandler(ClassIDs::NavMeshAgent, EngineMessages::OnTransformChanged, &AgentTransformChangedHandler,
                                kMessageParameterInt);
}

// The quoted names are the keys of the stored data, so they must stay as they are even where one
// differs from its member, as avoidancePriority does. The crowd handle and drive flags are
// run-time state and are not stored.
template<class TransferFunction>
void NavMeshAgent::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Radius, "m_Radius");
    transfer.Transfer(m_Speed, "m_Speed");
    transfer.Transfer(m_Acceleration, "m_Acceleration");
    transfer.Transfer(m_AvoidancePriority, "avoidancePriority");
    transfer.Transfer(m_AngularSpeed, "m_AngularSpeed");
    transfer.Transfer(m_StoppingDistance, "m_StoppingDistance");
    transfer.Transfer(m_AutoTraverseOffMeshLink, "m_AutoTraverseOffMeshLink");
    transfer.Transfer(m_AutoBraking, "m_AutoBraking");
    transfer.Transfer(m_AutoRepath, "m_AutoRepath");
    // The three bools before this take one byte each; aligning here puts the floats that follow
    // back on a boundary, and moving it would change the binary layout.
    transfer.Align();
    transfer.Transfer(m_Height, "m_Height");
    transfer.Transfer(m_BaseOffset, "m_BaseOffset");
    transfer.Transfer(m_WalkableMask, "m_WalkableMask");
    transfer.Transfer(m_ObstacleAvoidanceType, "m_ObstacleAvoidanceType");
}
IMPLEMENT_TRANSFER_PASSES(NavMeshAgent)

void NavMeshAgent::ResetToDefaults()
{
    // The crowd handle is left alone: a placed agent stays placed, and the crowd sees these values
    // only at the next UpdateParameters.
    Super::ResetToDefaults();
    m_Radius = 0.5f;
    m_Height = 2.0f;
    m_BaseOffset = 0.0f;
    m_Speed = 3.5f;
    m_AngularSpeed = 120.0f;
    m_Acceleration = 8.0f;
    m_StoppingDistance = 0.0f;
    m_AvoidancePriority = 50;
    m_ObstacleAvoidanceType = 4;
    m_WalkableMask = 0xFFFFFFFFu;
    m_AutoTraverseOffMeshLink = true;
    m_AutoBraking = true;
    m_AutoRepath = true;
    m_DriveFlags = kDrivePosition | kDriveRotation;
    m_InfinityFloat = std::numeric_limits<float>::infinity();
}

void NavMeshAgent::CheckConsistency()
{
    Super::CheckConsistency();
    m_AvoidancePriority = m_AvoidancePriority < 0 ? 0 : (m_AvoidancePriority > 99 ? 99 : m_AvoidancePriority);
    // The crowd picks one of its five avoidance sets by this type, so a stored type outside 0-4 would
    // index past them; it is clamped with the other settings.
    m_ObstacleAvoidanceType = m_ObstacleAvoidanceType < 0 ? 0 : (m_ObstacleAvoidanceType > 4 ? 4 : m_ObstacleAvoidanceType);
    // The lower bound comes first so that a speed that is not a number becomes 0 before the upper
    // test, which such a value would pass unchanged.
    m_Speed = AgentAtLeast(m_Speed, 0.0f);
    m_Speed = m_Speed > kAgentMaximumSpeed ? kAgentMaximumSpeed : m_Speed;
    m_StoppingDistance = AgentAtLeast(m_StoppingDistance, 0.0f);
    m_Acceleration = AgentAtLeast(m_Acceleration, 0.0f);
    m_AngularSpeed = AgentAtLeast(m_AngularSpeed, 0.0f);
    m_Height = AgentAtLeast(m_Height, kAgentMinimumSize);
    m_Radius = AgentAtLeast(m_Radius, kAgentMinimumSize);
}

void NavMeshAgent::PostLoad(int32_t loadMode)
{
    Super::PostLoad(loadMode);
    // Clamps what was just loaded and, if the agent is already placed, hands it to the crowd.
    UpdateParameters();
}

GameObject* NavMeshAgent::GetNavAgentGameObject() const { return GetGameObjectPtr(); }

NavAgentParams NavMeshAgent::MakeParams() const
{
    Vector3f scale(1.0f, 1.0f, 1.0f);
    if (GameObject* gameObject = GetGameObjectPtr())
        if (Transform* transform = QueryTransform(*gameObject))
            scale = transform->GetLossyWorldScale();
    NavAgentParams params = {};
    // The larger horizontal scale wins, so the round agent covers a stretched object, and fabs
    // lets mirrored objects keep a positive size. Radius 0.5 with scale (-2, 1, 3) gives 0.5 * 3 =
    // 1.5.
    const float horizontal = std::fmax(std::fabs(scale.x), std::fabs(scale.z));
    params.radius = std::fmax(m_Radius * horizontal, kAgentMinimumSize);
    params.height = std::fmax(m_Height * std::fabs(scale.y), kAgentMinimumSize);
    params.acceleration = m_Acceleration;
    params.maxSpeed = m_Speed;
    params.stoppingDistance = m_StoppingDistance;
    params.walkableMask = m_WalkableMask;
    // The order is reversed for the crowd: a setting of 0 becomes 99, 50 becomes 49 and 99 becomes
    // 0. The 0-99 clamp in CheckConsistency keeps the result within a byte.
    params.priority = static_cast<uint8_t>(99 - m_AvoidancePriority);
    // Avoidance type 0 turns avoidance off by leaving its flag clear; types 1 to 4 set it.
    params.flags = static_cast<uint8_t>((m_ObstacleAvoidanceType != 0 ? kNavAgentAvoidance : 0) |
                                        (m_AutoTraverseOffMeshLink ? kNavAgentAutoTraverseOffMesh : 0) |
                                        (m_AutoBraking ? kNavAgentAutoBraking : 0) | (m_AutoRepath ? kNavAgentAutoRepath : 0));
    params.avoidanceType = static_cast<uint8_t>(m_ObstacleAvoidanceType);
    return params;
}

void NavMeshAgent::UpdateParameters()
{
    // Clamping comes before the handle test, so an unplaced agent also holds valid settings for a
    // later Place.
    CheckConsistency();
    if (m_CrowdHandle == -1)
        return;
    if (NavCrowd* crowd = AgentCrowd())
        crowd->setAgentParams(m_CrowdHandle, MakeParams());
}

Vector3f NavMeshAgent::MeshPosition() const
{
    GameObject* gameObject = GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? QueryTransform(*gameObject) : nullptr;
    // The offset is in local space and so scales with the object: base offset 1 at a vertical
    // scale of 2 gives a point 2 units below the pivot.
    return transform != nullptr ? transform->TransformPoint(Vector3f(0.0f, -m_BaseOffset, 0.0f)) : Vector3f(0.0f, -m_BaseOffset, 0.0f);
}

void NavMeshAgent::JoinManagers()
{
    // Listed before placing, so an agent that finds no mesh yet is still known to the runtime,
    // which can call PlaceOnNavMesh later.
    GetNavMeshRuntime().addAgent(*this);
    Place();
}

void NavMeshAgent::LeaveManagers()
{
    RemoveFromNavMesh();
    if (NavMeshRuntime* runtime = GetNavMeshRuntimePtr())
        runtime->removeAgent(*this);
}

void NavMeshAgent::PlaceOnNavMesh() { Place(); }

void NavMeshAgent::Place()
{
    // The handle test makes repeated calls harmless; without it a second crowd record would
    // overwrite the handle of the first.
    if (!GetPlayEnvironment().isPlaying || !GetEnabled() || m_CrowdHandle != -1)
        return;
    NavMeshRuntime& runtime = GetNavMeshRuntime();
    NavCrowd* crowd = runtime.getCrowd();
    if (runtime.getMesh() == nullptr || crowd == nullptr)
    {
        WarningString("Failed to create agent because there is no valid NavMesh");
        return;
    }
    const Vector3f position = MeshPosition();
    int32_t handle = -1;
    // On failure the member handle stays -1, so a later call may try again.
    if (!crowd->addAgent(position.GetPtr(), MakeParams(), &handle))
    {
        WarningStringObject("Failed to create agent because it is not close enough to the NavMesh", GetInstanceID());
        return;
    }
    m_CrowdHandle = handle;
    m_InfinityFloat = std::numeric_limits<float>::infinity();
    // Data made before the area table existed has none: the filter then keeps its costs of 1.
    if (const NavMeshAreas* areas = GetNavMeshAreas())
    {
        float costs[NavMeshAreas::kAreaCount];
        for (int i = 0; i < NavMeshAreas::kAreaCount; ++i)
            costs[i] = areas->GetAreaCost(i);
        // Costs are set per agent and need the new handle, so this follows addAgent.
        crowd->setAreaCosts(m_CrowdHandle, costs, NavMeshAreas::kAreaCount);
    }
}

void NavMeshAgent::RemoveFromNavMesh()
{
    if (m_CrowdHandle == -1)
        return;
    if (NavCrowd* crowd = AgentCrowd())
        crowd->removeAgent(m_CrowdHandle);
    // Cleared even when the crowd is already gone, so the agent never keeps a handle into a crowd
    // that no longer exists.
    m_CrowdHandle = -1;
}

void NavMeshAgent::OnTransformChanged(int32_t mask)
{
    if (m_CrowdHandle == -1)
        return;
    NavCrowd* crowd = AgentCrowd();
    if (crowd == nullptr)
        return;
    // A moved object takes its agent along by a warp, but only while the position is driven;
    // otherwise the crowd agent stays where it is.
    if ((mask & kChangePosition) != 0 && (m_DriveFlags & kDrivePosition) != 0)
    {
        const Vector3f position = MeshPosition();
        crowd->warp(m_CrowdHandle, position.GetPtr());
    }
    if ((mask & kChangeRotation) != 0 && (m_DriveFlags & kDriveRotation) != 0)
        m_InfinityFloat = std::numeric_limits<float>::infinity();
    // Radius and height depend on world scale, so they are worked out again.
    if ((mask & kChangeScale) != 0)
        UpdateParameters();
}

void NavMeshAgent::SetBaseOffset(float offset)
{
    m_BaseOffset = offset;
    NavCrowd* crowd = AgentCrowd();
    const NavCrowdAgent* agent = crowd != nullptr && m_CrowdHandle != -1 ? crowd->getAgent(m_CrowdHandle) : nullptr;
    if (agent == nullptr || (m_DriveFlags & kDrivePosition) == 0)
        return;
    GameObject* gameObject = GetGameObjectPtr();
    // The reverse of MeshPosition: the agent stays put and the object moves until its point at
    // -offset meets the agent. For an upright, unscaled object with offset 1 and the agent at
    // height 0, the pivot ends at height 1.
    if (Transform* transform = gameObject != nullptr ? QueryTransform(*gameObject) : nullptr)
        transform->MoveLocalPointTo(Vector3f(agent->position), Vector3f(0.0f, -offset, 0.0f));
}

void NavMeshAgent::SetRadius(float radius)
{
    m_Radius = radius;
    UpdateParameters();
}

void NavMeshAgent::SetHeight(float height)
{
    m_Height = height;
    UpdateParameters();
}

void NavMeshAgent::ResetFromContext()
{
    Super::ResetFromContext();
    AABB bounds;
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject != nullptr && GetRendererBoundsInLocalSpace(*gameObject, bounds))
    {
        // The bounds' upper corner in local space. Centred bounds with extent (0.5, 1, 0.4) give
        // radius 0.5, height 2 and base offset 1.
        const Vector3f top = bounds.center + bounds.extent;
        SetRadius(std::fmax(top.x, top.z));
        SetHeight(2.0f * top.y);
        m_BaseOffset = top.y;
    }
    else
    {
        SetRadius(0.5f);
        SetHeight(2.0f);
        m_BaseOffset = 0.0f;
    }
}

bool NavMeshAgent::SetDestination(const Vector3f& target)
{
    NavCrowd* crowd = AgentCrowd();
    if (m_CrowdHandle == -1 || crowd == nullptr)
    {
        ReportNotPlaced("SetDestination", GetInstanceID());
        return false;
    }
    return crowd->requestMoveTarget(m_CrowdHandle, target.GetPtr());
}

Vector3f NavMeshAgent::GetDestination() const
{
    const float infinity = std::numeric_limits<float>::infinity();
    // Infinity in each component marks an agent that is not placed; no error is reported.
    Vector3f destination(infinity, infinity, infinity);
    if (NavCrowd* crowd = AgentCrowd(); crowd != nullptr && m_CrowdHandle != -1)
        crowd->destination(m_CrowdHandle, destination.GetPtr());
    return destination;
}

Vector3f NavMeshAgent::GetVelocity() const
{
    Vector3f velocity(0.0f, 0.0f, 0.0f);
    if (NavCrowd* crowd = AgentCrowd(); crowd != nullptr && m_CrowdHandle != -1)
        crowd->velocity(m_CrowdHandle, velocity.GetPtr());
    return velocity;
}

// Silently ignored when the agent is not placed, unlike Stop and Resume.
void NavMeshAgent::SetVelocity(const Vector3f& velocity)
{
    if (NavCrowd* crowd = AgentCrowd(); crowd != nullptr && m_CrowdHandle != -1)
        crowd->setVelocity(m_CrowdHandle, velocity.GetPtr());
}

float NavMeshAgent::GetRemainingDistance()
{
    NavCrowd* crowd = AgentCrowd();
    if (m_CrowdHandle == -1 || crowd == nullptr)
    {
        ReportNotPlaced("GetRemainingDistance", GetInstanceID());
        // Infinity rather than 0, so a caller comparing with the stopping distance does not take
        // an unplaced agent for one that has arrived.
        return std::numeric_limits<float>::infinity();
    }
    return crowd->remainingDistance(m_CrowdHandle);
}

bool NavMeshAgent::GetPathPending() const
{
    NavCrowd* crowd = AgentCrowd();
    return crowd != nullptr && m_CrowdHandle != -1 && crowd->isPathPending(m_CrowdHandle);
}

void NavMeshAgent::Stop()
{
    NavCrowd* crowd = AgentCrowd();
    if (m_CrowdHandle == -1 || crowd == nullptr)
    {
        ReportNotPlaced("Stop", GetInstanceID());
        return;
    }
    // Only the stopped state changes; the agent keeps its crowd record, and Resume clears the
    // state.
    crowd->setStopped(m_CrowdHandle, true);
}

void NavMeshAgent::Resume()
{
    NavCrowd* crowd = AgentCrowd();
    if (m_CrowdHandle == -1 || crowd == nullptr)
    {
        ReportNotPlaced("Resume", GetInstanceID());
        return;
    }
    crowd->setStopped(m_CrowdHandle, false);
}

void NavMeshAgent::SetSpeed(float speed)
{
    m_Speed = speed;
    UpdateParameters();
}

void NavMeshAgent::SetAngularSpeed(float angularSpeed)
{
    m_AngularSpeed = angularSpeed;
    // MakeParams does not pass angular speed on, so for this setting the call matters for its
    // clamp: a negative value becomes 0.
    UpdateParameters();
}
