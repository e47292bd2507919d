#pragma once

#include "Scripts/Engine/Behaviour.h"
#include "Scripts/Engine/Vector3.h"

namespace QuarnEngine
{
// The script face of the navigation-mesh agent. An agent that is not placed on a navigation mesh answers
// without moving anything: SetDestination false, destination infinity on every axis, velocity zero,
// remainingDistance +infinity, pathPending false, and SetDestination, remainingDistance, Stop and Resume
// log why. A member of an agent whose native object is gone raises System.NullReferenceException.
class NavMeshAgent : public Behaviour
{
public:
    // Whether the crowd took the target; the path request starts.
    bool SetDestination(Vector3 target);
    Vector3 get_destination();
    float get_stoppingDistance();
    Vector3 get_velocity();
    void set_velocity(Vector3 value);
    float get_remainingDistance();
    bool get_pathPending();
    // Sets the stopped flag; the path and the destination stay.
    void Stop();
    void Resume();
    void set_speed(float value);
    void set_angularSpeed(float value);

    // The binding members behind the ones above.
    static bool INTERNAL_CALL_SetDestination(const scripting::Ref<NavMeshAgent>& self, Vector3& target);
    void INTERNAL_get_destination(Vector3& value);
    void INTERNAL_get_velocity(Vector3& value);
    void INTERNAL_set_velocity(Vector3& value);
    void StopInternal();
};
} // namespace QuarnEngine
