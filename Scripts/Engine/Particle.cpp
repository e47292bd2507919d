/*
 * Registers the particle value type with its eight values as read-write properties; the accessors
 * only copy fields, so setting one makes no native call and checks no range, and the fields
 * themselves are not registered.
 */
#include "Scripts/Engine/Particle.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"

SCRIPT_REGISTER_CLASS(QuarnEngine::Particle, "QuarnEngine.dll", "QuarnEngine", "Particle")
{
    using QuarnEngine::Particle;
    c.Property<&Particle::get_position, &Particle::set_position>("position");
    c.Property<&Particle::get_velocity, &Particle::set_velocity>("velocity");
    c.Property<&Particle::get_energy, &Particle::set_energy>("energy");
    c.Property<&Particle::get_startEnergy, &Particle::set_startEnergy>("startEnergy");
    c.Property<&Particle::get_size, &Particle::set_size>("size");
    c.Property<&Particle::get_rotation, &Particle::set_rotation>("rotation");
    c.Property<&Particle::get_angularVelocity, &Particle::set_angularVelocity>("angularVelocity");
    c.Property<&Particle::get_color, &Particle::set_color>("color");
}
