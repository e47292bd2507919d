#pragma once
#include <cstdint>

#include "Scripts/Engine/Behaviour.h"

namespace QuarnEngine
{
// Where a point effector measures from (source) or applies its force to (target).
enum class EffectorSelection2D : int32_t
{
    Rigidbody = 0,
    Collider = 1,
};

// How a point effector's force falls off with the scaled distance.
enum class EffectorForceMode2D : int32_t
{
    Constant = 0,
    InverseLinear = 1,
    InverseSquared = 2,
};

// A component that applies forces to the bodies touching its game object's trigger colliders.
class Effector2D : public Behaviour
{
public:
    ~Effector2D() override;
};

// Pushes touching bodies away from a source point, or pulls them with a negative magnitude.
class PointEffector2D : public Effector2D
{
public:
    ~PointEffector2D() override;

    float get_forceMagnitude();
    void set_forceMagnitude(float value);
    float get_forceVariation();
    void set_forceVariation(float value);
    float get_distanceScale();
    void set_distanceScale(float value);
    float get_drag();
    void set_drag(float value);
    float get_angularDrag();
    void set_angularDrag(float value);
    EffectorSelection2D get_forceSource();
    void set_forceSource(EffectorSelection2D value);
    EffectorSelection2D get_forceTarget();
    void set_forceTarget(EffectorSelection2D value);
    EffectorForceMode2D get_forceMode();
    void set_forceMode(EffectorForceMode2D value);
};
} // namespace QuarnEngine
