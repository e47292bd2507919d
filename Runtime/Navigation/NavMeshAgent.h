#pragma once
#include <cstdint>

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Navigation/NavCrowd.h"
#include "Runtime/Navigation/NavMeshRuntime.h"
#include "Runtime/Serialize/TransferDeclarations.h"

// The behaviour that puts its game object on the navigation mesh: while enabled it is listed with the
// navigation runtime and, once a mesh lies under it, holds a record in the crowd. It turns its settings
// into crowd parameters (scaled by the object's world scale), follows its transform and answers the
// script operations. Main thread only.
class NavMeshAgent : public Behaviour, public NavMeshRuntimeAgent
{
    QUARN_DECLARE_OBJECT_CLASS(NavMeshAgent, Behaviour)
    DECLARE_TRANSFER_PASSES(override)

    // Bits of the drive flags.
    static constexpr uint8_t kDrivePosition = 1; // the transform position follows the agent
    static constexpr uint8_t kDriveRotation = 2; // the transform rotation does

    explicit NavMeshAgent(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault);
    ~NavMeshAgent() override;

    static void InitializeClass();

    void PostLoad(int32_t loadMode) override;
    void CheckConsistency() override;
    void ResetToDefaults() override;
    // Fits radius, height and base offset to the bounds of the object's renderer.
    void ResetFromContext() override;
    void JoinManagers() override;
    void LeaveManagers() override;

    // NavMeshRuntimeAgent.
    void PlaceOnNavMesh() override;
    void RemoveFromNavMesh() override;
    bool IsOnNavMesh() const override { return m_CrowdHandle != -1; }
    GameObject* GetNavAgentGameObject() const override;
    int32_t GetNavAgentInstanceID() const override { return GetInstanceID(); }

    void OnTransformChanged(int32_t mask);

    // The script operations; an agent that is not placed answers as listed for each.
    bool SetDestination(const Vector3f& target);
    Vector3f GetDestination() const;
    Vector3f GetVelocity() const;
    void SetVelocity(const Vector3f& velocity);
    float GetRemainingDistance();
    bool GetPathPending() const;
    void Stop();
    void Resume();
    void SetSpeed(float speed);
    void SetAngularSpeed(float angularSpeed);
    float GetStoppingDistance() const { return m_StoppingDistance; }
    void SetBaseOffset(float offset);

    // The crowd parameters the settings give, with the object's lossy world scale.
    NavAgentParams MakeParams() const;
    // Runs the consistency clamps, then hands the parameters to the crowd when placed.
    void UpdateParameters();

    int32_t GetCrowdHandle() const { return m_CrowdHandle; }
    uint8_t GetDriveFlags() const { return m_DriveFlags; }
    float GetInfinityFloat() const { return m_InfinityFloat; }
    float GetRadius() const { return m_Radius; }
    void SetRadius(float radius);
    float GetHeight() const { return m_Height; }
    void SetHeight(float height);
    float GetBaseOffset() const { return m_BaseOffset; }
    float GetSpeed() const { return m_Speed; }
    float GetAngularSpeed() const { return m_AngularSpeed; }
    float GetAcceleration() const { return m_Acceleration; }
    int32_t GetAvoidancePriority() const { return m_AvoidancePriority; }
    int32_t GetObstacleAvoidanceType() const { return m_ObstacleAvoidanceType; }
    uint32_t GetWalkableMask() const { return m_WalkableMask; }

private:
    Vector3f MeshPosition() const;
    void Place();

    float m_Radius;
    float m_Speed;
    float m_Acceleration;
    int32_t m_AvoidancePriority;
    float m_AngularSpeed;
    float m_StoppingDistance;
    bool m_AutoTraverseOffMeshLink;
    bool m_AutoBraking;
    bool m_AutoRepath;
    float m_Height;
    float m_BaseOffset;
    uint32_t m_WalkableMask;
    int32_t m_ObstacleAvoidanceType;

    int32_t m_CrowdHandle = -1;
    uint8_t m_DriveFlags = kDrivePosition | kDriveRotation;
    // +infinity after a reset, a placement, or a rotation change while the rotation is driven.
    float m_InfinityFloat;
};
