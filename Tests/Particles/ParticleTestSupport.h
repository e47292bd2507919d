#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"

class Mesh;

// Writes down the particle collisions its game object receives, with the other game object's name.
class ParticleCollisionProbe : public Component
{
    QUARN_DECLARE_OBJECT_CLASS_WITH_ID(ParticleCollisionProbe, Component, 209)
    explicit ParticleCollisionProbe(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault) : Component(label, mode) {}
    static void InitializeClass();
    std::vector<std::string> others;
};
class TimeManager;

// The particle classes over the object model, a time manager on a clock of the test's own and an
// empty update list. Everything a test made is destroyed afterwards.
class ParticleTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

public:
    // An active game object with a Transform, optionally under a parent.
    GameObject& MakeObject(const char* name = "Particles", Transform* parent = nullptr);
    // A particle system on a new game object (with the renderer its context adds), not playing.
    ParticleSystem& MakeSystem(const char* name = "Particles", Transform* parent = nullptr);
    // A system that emits nothing by itself: emission off, shape off, start speed 0, lifetime 10.
    ParticleSystem& MakeQuietSystem(const char* name = "Particles", Transform* parent = nullptr);
    ParticleSystemRenderer* RendererOf(ParticleSystem& system) { return system.GetRenderer(); }

    // One frame of the given delta: the time manager moves on, then the begin and end steps run.
    void Frame(float dt);
    // The time manager moves on by dt, nothing else runs.
    void Advance(float dt);
    TimeManager& Time() { return *m_Time; }
    // A mesh of the given triangles over the positions (a triangle list).
    Mesh& MakeMesh(const std::vector<Vector3f>& positions, const std::vector<uint32_t>& indices);

    TimeManager* m_Time = nullptr;
};

// A buffer of n particles with every attribute set: particle i at (i, 0, 0), seed i, lifetime 10.
void FillParticles(ParticleBuffer& buffer, size_t n);
