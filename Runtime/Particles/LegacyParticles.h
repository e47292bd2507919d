#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/Matrix3x3f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Particles/ParticleRandom.h"
#include "Runtime/Serialize/TransferDeclarations.h"
#include "Runtime/Utilities/dynamic_array.h"

class Transform;

// One particle of a legacy emitter.
struct LegacyParticle
{
    Vector3f position;
    Vector3f velocity; // units per second
    float size;
    float rotation;        // radians
    float angularVelocity; // radians per second
    float energy;          // remaining seconds
    float startEnergy;
    ColorRGBA32 color;
};

using LegacyParticleList = dynamic_array<LegacyParticle>;

// What an emitter hands to its animator, collider and renderer.
struct LegacyEmitterState
{
    Vector3f boundsMin{0.0f, 0.0f, 0.0f};
    Vector3f boundsMax{0.0f, 0.0f, 0.0f};
    float maxParticleSize = 0.0f;
    float grownMaxParticleSize = 0.0f;
    float maxEnergy = 0.0f;
    bool useWorldSpace = false;
    bool hasEmitted = false; // latched once the emitter has emitted
    bool emitting = false;
};

// The settings of the legacy world collider (a component of ClassID 76, which this engine does not
// build): what CollideWithWorld reads of it.
struct LegacyWorldColliderSettings
{
    float minKillVelocity = 0.0f;
    float bounceFactor = 0.5f;
    float collisionEnergyLoss = 0.0f;
    uint32_t layerMask = 0xFFFFFFFFu;
    bool sendCollisionMessage = false;
};

// The base of the legacy emitters: a flat list of particles spawned into at a rate. Abstract: the
// concrete shapes place their new particles (InitParticles). Emitting emitters are in one global list,
// which the legacy module's frame step walks.
class ParticleEmitter : public Component
{
    QUARN_DECLARE_OBJECT_CLASS(ParticleEmitter, Component)
    DECLARE_TRANSFER_PASSES(override)
    explicit ParticleEmitter(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault);
    ~ParticleEmitter() override;

    static constexpr size_t kMaxParticles = 16250;

    // The emitters' generator reset after every level load.
    static void InitializeClass();
    static void CleanupClass();

    void Deactivate(int32_t reason) override;
    void ReleaseBeforeDestroy() override;

    // Places and initialises the new particles [firstNewIndex, count).
    virtual void InitParticles(LegacyParticleList& particles, const Vector3f& baseVelocity, const Matrix3x3f& rotation,
                               size_t firstNewIndex) = 0;

    void SetEmit(bool emit);
    bool GetEmit() const { return m_Emit; }
    size_t GetParticleCount() const { return m_Particles.size(); }
    LegacyParticleList& GetParticles() { return m_Particles; }
    LegacyEmitterState& GetState() { return m_State; }

    // One frame of this emitter.
    void UpdateEmitter(float dt);
    void Emit(float dt);
    void Spawn(size_t n, float inverseDt);
    void ResetPositions();
    void CollideWithWorld(const LegacyWorldColliderSettings& collider, float dt);

    // The legacy module's frame step: every listed emitter, when the frame's delta is at least 0.0001.
    static void UpdateLegacyEmitters();
    static size_t GetEmitterListCount();
    static ParticleRandom& GetRandom();

    // Settings (the concrete emitters' data); public for their setup.
    Vector3f currentPosition{0.0f, 0.0f, 0.0f};
    Vector3f previousPosition{0.0f, 0.0f, 0.0f};
    float emissionAccumulator = 0.0f;
    float maxSize = 1.0f;
    float maxEnergy = 1.0f;
    float minEmission = 10.0f;
    float maxEmission = 10.0f;
    float emitterVelocityScale = 0.05f;
    Vector3f worldVelocity{0.0f, 0.0f, 0.0f};
    Vector3f localVelocity{0.0f, 0.0f, 0.0f};
    bool useWorldSpace = true;
    bool enabled = true;
    bool oneShot = false;
    bool needsPositionReset = true;

private:
    void LinkIntoList();
    void UnlinkFromList();
    Transform* GetTransform() const;

    LegacyParticleList m_Particles;
    LegacyEmitterState m_State;
    bool m_Emit = false;
    ParticleEmitter* m_ListPrevious = nullptr;
    ParticleEmitter* m_ListNext = nullptr;
    bool m_Listed = false;
};

// Moves, fades, grows and finally removes the particles of the emitter on its game object, and can
// destroy that game object once the effect is over.
class ParticleAnimator : public Component
{
    QUARN_DECLARE_OBJECT_CLASS(ParticleAnimator, Component)
    DECLARE_TRANSFER_PASSES(override)
    explicit ParticleAnimator(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault);
    ~ParticleAnimator() override;

    enum AutodestructState : int32_t
    {
        kAutodestructOff = 0,
        kAutodestructArmed = 1,
        kAutodestructParticlesSeen = 2,
    };

    // The animators' generator reset after every level load.
    static void InitializeClass();
    static void CleanupClass();

    void Update(LegacyParticleList& particles, LegacyEmitterState& state, float dt);
    void Animate(LegacyParticleList& particles, LegacyEmitterState& state, float dt);
    bool ShouldAutoDestruct(const LegacyEmitterState& state) const;
    // Script access: true arms it (also from the seen state), false turns it off.
    void SetAutodestruct(bool on) { m_Autodestruct = on ? kAutodestructArmed : kAutodestructOff; }
    int32_t GetAutodestructState() const { return m_Autodestruct; }

    static ParticleRandom& GetRandom();

    Vector3f worldRotationAxis{0.0f, 0.0f, 0.0f};
    Vector3f localRotationAxis{0.0f, 0.0f, 0.0f};
    Vector3f rndForce{0.0f, 0.0f, 0.0f};
    Vector3f force{0.0f, 0.0f, 0.0f};
    float damping = 1.0f;
    float sizeGrow = 0.0f;
    ColorRGBA32 colorAnimation[5] = {{255, 255, 255, 10}, {255, 255, 255, 180}, {255, 255, 255, 255}, {255, 255, 255, 180},
                                     {255, 255, 255, 10}};
    bool doesAnimateColor = true;
    bool stopSimulation = false;

private:
    int32_t m_Autodestruct = kAutodestructOff;
};

// The legacy particle colour blend: a towards b with weight u / 256, two channels per operation.
ColorRGBA32 LegacyBlendColor(ColorRGBA32 a, ColorRGBA32 b, uint32_t u);
