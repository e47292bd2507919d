#pragma once
#include "Scripts/Engine/Color.h"
#include "Scripts/Engine/Vector3.h"

namespace QuarnEngine
{
// One legacy particle as scripts see it. No member of the engine API takes or returns it.
struct Particle
{
    Vector3 m_Position;
    Vector3 m_Velocity;
    float m_Size = 0.0f;
    float m_Rotation = 0.0f;
    float m_AngularVelocity = 0.0f; // rotation change per second
    float m_Energy = 0.0f;          // remaining seconds; the particle dies at 0
    float m_StartEnergy = 0.0f;     // the seconds it was born with
    Color m_Color;

    Vector3 get_position() const { return m_Position; }
    void set_position(Vector3 value) { m_Position = value; }
    Vector3 get_velocity() const { return m_Velocity; }
    void set_velocity(Vector3 value) { m_Velocity = value; }
    float get_energy() const { return m_Energy; }
    void set_energy(float value) { m_Energy = value; }
    float get_startEnergy() const { return m_StartEnergy; }
    void set_startEnergy(float value) { m_StartEnergy = value; }
    float get_size() const { return m_Size; }
    void set_size(float value) { m_Size = value; }
    float get_rotation() const { return m_Rotation; }
    void set_rotation(float value) { m_Rotation = value; }
    float get_angularVelocity() const { return m_AngularVelocity; }
    void set_angularVelocity(float value) { m_AngularVelocity = value; }
    Color get_color() const { return m_Color; }
    void set_color(Color value) { m_Color = value; }
};
} // namespace QuarnEngine
