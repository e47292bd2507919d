/*
 * Runs the older particle system: emitters that create particles and an optional animator that
 * ages, moves and removes them. Emitters sit in a global linked list, which UpdateLegacyEmitters
 * walks once per frame and after a level load. For each, UpdateEmitter refreshes the shared
 * LegacyEmitterState, emits, and then hands particles and state to the animator on the same game
 * object. The particle list belongs to the emitter, and its order is not kept, since dead
 * particles are replaced by the last one. The random generators are shared by all instances, so
 * the update order affects the results.
 */
#include "Runtime/Particles/LegacyParticles.h"

#include <algorithm>
#include <cmath>

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Core/EngineHookTable.h"
#include "Runtime/Core/ModuleCallbackTable.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Particles/MinMaxGradient.h"
#include "Runtime/Physics/PhysicsQueries.h"
#include "Runtime/PlayerLifecycle/PlayerLoopHooks.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Time/TimeManager.h"

QUARN_IMPLEMENT_OBJECT_CLASS(ParticleEmitter, kAbstractClass, .initialize = &ParticleEmitter::InitializeClass,
                             .cleanup = &ParticleEmitter::CleanupClass);
QUARN_IMPLEMENT_OBJECT_CLASS(ParticleAnimator, kConcreteClass, .initialize = &ParticleAnimator::InitializeClass,
                             .cleanup = &ParticleAnimator::CleanupClass);

namespace
{
constexpr int32_t kLegacyWorldColliderClassID = 76;
constexpr int32_t kLegacyParticleRendererClassID = 26;
constexpr uint32_t kLegacyAnimatedMetaFlags = 0x800;
constexpr uint32_t kLegacyVectorNodeFlags = 0x200000;

// Emitters and animators draw from separate sequences, so a change in the number of emitter draws
// does not shift the animator's. Both return to their starting seeds when a level loads.
ParticleRandom g_LegacyEmitterRandom(5);
ParticleRandom g_LegacyAnimatorRandom(2);
// The emitting emitters, most recent first.
ParticleEmitter* g_LegacyEmitterFirst = nullptr;

void ResetLegacyEmitterRandom() { g_LegacyEmitterRandom.Seed(5); }
void ResetLegacyAnimatorRandom() { g_LegacyAnimatorRandom.Seed(2); }

// The module: the frame step and the level-load step.
void InitializeLegacyParticlesModule()
{
    GetPlayerLoopHooks().legacyParticlesUpdate = &ParticleEmitter::UpdateLegacyEmitters;
    // Removing the callback first keeps a repeated initialization from registering it twice.
    GetEngineHookTable()->afterLevelLoad.Unregister(&ParticleEmitter::UpdateLegacyEmitters);
    GetEngineHookTable()->afterLevelLoad.Register(&ParticleEmitter::UpdateLegacyEmitters);
}

float LegacyFrameDelta()
{
    const TimeManager* time = GetTimeManager();
    // Without a time manager the step is 0, which makes UpdateLegacyEmitters return at once.
    return time != nullptr ? time->GetDeltaTime() : 0.0f;
}

// Truncation of a non-negative count, held inside the size range.
size_t LegacyCount(float value)
{
    // The negated test sends NaN to 0 along with negative values.
    if (!(value > 0.0f))
        return 0;
    // The limit is the largest float below 2^32, so the conversion stays in range even with a
    // 32-bit size_t.
    return value >= 4294967040.0f ? size_t(4294967040.0) : size_t(value);
}

// Tells one object that it was hit by the other. CollideWithWorld calls it twice with the roles
// swapped, so both sides hear of the hit.
void LegacySendCollision(GameObject& sender, GameObject& other)
{
    MessagePayload payload;
    payload.type = ClassIDs::GameObject;
    payload.pointer = &other;
    sender.SendMessageToComponents(EngineMessages::OnParticleCollision, payload);
}
} // namespace

QUARN_IMPLEMENT_MODULE(LegacyParticles, &InitializeLegacyParticlesModule, nullptr);

ColorRGBA32 LegacyBlendColor(ColorRGBA32 a, ColorRGBA32 b, uint32_t u) { return LerpColor32(a, b, u); }

// ---- the emitter ----

ParticleEmitter::ParticleEmitter(MemoryLabel label, ObjectCreationMode mode) : Component(label, mode), m_Particles(kMemParticles) {}

// The global list holds plain pointers, so an emitter must leave it before its memory goes.
// Unlinking twice is harmless because of the m_Listed check.
ParticleEmitter::~ParticleEmitter() { UnlinkFromList(); }

// Paired with CleanupClass: without the removal, the hook would outlive the class.
void ParticleEmitter::InitializeClass() { GetEngineHookTable()->levelLoaded.Register(&ResetLegacyEmitterRandom); }

void ParticleEmitter::CleanupClass() { GetEngineHookTable()->levelLoaded.Unregister(&ResetLegacyEmitterRandom); }

ParticleRandom& ParticleEmitter::GetRandom() { return g_LegacyEmitterRandom; }

template<class TransferFunction>
void ParticleEmitter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(enabled, "m_Enabled");
    transfer.Transfer(m_Emit, "emit");
    transfer.Transfer(oneShot, "oneShot");
    transfer.Transfer(useWorldSpace, "useWorldSpace");
    transfer.Transfer(maxSize, "maxSize");
    transfer.Transfer(maxEnergy, "maxEnergy");
    transfer.Transfer(minEmission, "minEmission");
    transfer.Transfer(maxEmission, "maxEmission");
    transfer.Transfer(emitterVelocityScale, "emitterVelocityScale");
    transfer.Transfer(worldVelocity, "worldVelocity");
    transfer.Transfer(localVelocity, "localVelocity");
}
IMPLEMENT_TRANSFER_PASSES(ParticleEmitter)
INSTANTIATE_TRANSFER_ROUTINE(ParticleEmitter)

void ParticleEmitter::Deactivate(int32_t reason)
{
    Super::Deactivate(reason);
    UnlinkFromList();
}

void ParticleEmitter::ReleaseBeforeDestroy()
{
    // Leaves the list first, so the frame walk cannot meet an emitter that is partly released.
    UnlinkFromList();
    Super::ReleaseBeforeDestroy();
}

void ParticleEmitter::LinkIntoList()
{
    // Adding a listed emitter again would cut the list or, if it is already first, make it point
    // to itself and the frame walk endless.
    if (m_Listed)
        return;
    m_Listed = true;
    m_ListPrevious = nullptr;
    m_ListNext = g_LegacyEmitterFirst;
    if (g_LegacyEmitterFirst != nullptr)
        g_LegacyEmitterFirst->m_ListPrevious = this;
    g_LegacyEmitterFirst = this;
}

void ParticleEmitter::UnlinkFromList()
{
    if (!m_Listed)
        return;
    // Without a predecessor this emitter is the first, so the global head has to move instead.
    if (m_ListPrevious != nullptr)
        m_ListPrevious->m_ListNext = m_ListNext;
    else
        g_LegacyEmitterFirst = m_ListNext;
    if (m_ListNext != nullptr)
        m_ListNext->m_ListPrevious = m_ListPrevious;
    // Cleared links and flag let the emitter be linked again later.
    m_ListPrevious = m_ListNext = nullptr;
    m_Listed = false;
}

size_t ParticleEmitter::GetEmitterListCount()
{
    size_t count = 0;
    for (ParticleEmitter* emitter = g_LegacyEmitterFirst; emitter != nullptr; emitter = emitter->m_ListNext)
        ++count;
    return count;
}

Transform* ParticleEmitter::GetTransform() const
{
    GameObject* owner = GetGameObjectPtr();
    // Null when the component has no game object; callers then work without a transform.
    return owner != nullptr ? QueryTransform(*owner) : nullptr;
}

void ParticleEmitter::SetEmit(bool emit)
{
    // Setting the same value again must not reset the positions of an emitter that is already
    // running.
    if (emit == m_Emit)
        return;
    m_Emit = emit;
    GameObject* owner = GetGameObjectPtr();
    // Links whether emission is being turned on or off. An emitter that has stopped stays listed,
    // so its remaining particles go on being animated until they die.
    if (owner != nullptr && owner->IsActiveInHierarchy())
        LinkIntoList();
    else
        UnlinkFromList();
    // Forgets where the emitter was while it was off; otherwise the jump would reach the first
    // particles as emitter velocity.
    if (emit)
        ResetPositions();
}

void ParticleEmitter::ResetPositions()
{
    Transform* transform = GetTransform();
    // In local space the emitter is its own origin, so both positions are zero.
    currentPosition = useWorldSpace && transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
    previousPosition = currentPosition;
}

void ParticleEmitter::UpdateLegacyEmitters()
{
    const float dt = LegacyFrameDelta();
    // Nothing advances on a step this short, as when the game is paused.
    if (dt < 0.0001f)
        return;
    for (ParticleEmitter* emitter = g_LegacyEmitterFirst; emitter != nullptr;)
    {
        // Read before the update, because an emitter that leaves the list during it has its next
        // pointer cleared.
        ParticleEmitter* next = emitter->m_ListNext;
        emitter->UpdateEmitter(dt);
        emitter = next;
    }
}

void ParticleEmitter::UpdateEmitter(float dt)
{
    GameObject* owner = GetGameObjectPtr();
    if (owner == nullptr || !owner->IsActiveInHierarchy() || !enabled)
        return;
    // The animator raises the grown size later in the update; without an animator it stays at the
    // maximum start size.
    m_State.maxParticleSize = m_State.grownMaxParticleSize = maxSize;
    m_State.maxEnergy = std::clamp(maxEnergy, 0.0f, 1e20f);
    m_State.useWorldSpace = useWorldSpace;
    // Set here and left set when emission stops, so the animator can tell a finished emitter from
    // one that never began.
    if (m_Emit)
        m_State.hasEmitted = true;
    m_State.emitting = m_Emit;
    auto* animator = static_cast<ParticleAnimator*>(owner->FindComponentOfClass(ClassIDs::ParticleAnimator));
    // A one-shot emitter refills as soon as its list is empty. When the animator is due to destroy
    // the object, that refill is held back, so the animator's Update sees the empty list and
    // schedules the destruction.
    if (m_Emit && !(animator != nullptr && oneShot && m_Particles.empty() && animator->ShouldAutoDestruct(m_State)))
        Emit(dt);
    if (animator != nullptr)
        animator->Update(m_Particles, m_State, dt);
    // The world collider and the legacy particle renderer are components this engine does not build:
    // their class IDs have no class, so a game object never carries one.
    (void)kLegacyWorldColliderClassID;
    (void)kLegacyParticleRendererClassID;
}

void ParticleEmitter::Emit(float dt)
{
    size_t capacity;
    // A one-shot emitter needs room for a single burst, rounded to the nearest whole number.
    if (oneShot)
        capacity = maxEmission > float(kMaxParticles) ? kMaxParticles : LegacyCount(maxEmission + 0.5f);
    else
    {
        // Rate times longest life is about how many particles can be alive at once. At 10 per
        // second and 2.55 seconds that is 25.5, which reserves 26.
        const float e = maxEmission * maxEnergy;
        capacity = e > float(kMaxParticles) ? kMaxParticles + 1 : LegacyCount(e + 0.99999994f);
    }
    m_Particles.reserve(capacity);
    const float r = g_LegacyEmitterRandom.NextFloat();
    // Blends between the two limits: r = 0 gives the maximum and r near 1 the minimum. A new value
    // is drawn on each call, so a continuous emitter's rate varies from frame to frame.
    float rate = minEmission * r + maxEmission * (1.0f - r);
    rate = std::min(rate, float(capacity));
    size_t n;
    // Emits a new burst only after the last particle of the previous one is gone.
    if (oneShot)
        n = m_Particles.empty() ? LegacyCount(rate + 0.5f) : 0;
    else
    {
        // At a steady rate of 10 and a step of 0.03, 0.3 is added each time. The fourth step
        // reaches 1.2, emits one particle and keeps 0.2.
        const float accumulated = rate * dt + emissionAccumulator;
        n = LegacyCount(accumulated);
        emissionAccumulator = accumulated - float(n);
    }
    // The list's capacity acts as the particle limit. The comparison keeps the unsigned
    // subtraction from wrapping.
    const size_t room = m_Particles.capacity() > m_Particles.size() ? m_Particles.capacity() - m_Particles.size() : 0;
    // Particles that do not fit are dropped, not postponed: the accumulator has already been
    // reduced by the full count.
    n = std::min(n, room);
    if (useWorldSpace)
    {
        // Moves on even when nothing is spawned, so the difference between the positions covers
        // one step and not the time since the last particle.
        previousPosition = currentPosition;
        if (Transform* transform = GetTransform())
            currentPosition = transform->GetPosition();
    }
    else
        currentPosition = previousPosition = Vector3f(0.0f, 0.0f, 0.0f);
    if (n >= 1)
        Spawn(n, dt > 0.00001f ? 1.0f / dt : 1.0f);
}

void ParticleEmitter::Spawn(size_t n, float inverseDt)
{
    // A pending reset makes both positions equal, so the emitter's movement adds no velocity to
    // this batch.
    if (needsPositionReset)
    {
        ResetPositions();
        needsPositionReset = false;
    }
    const size_t old = m_Particles.size();
    // A second limit is needed because Emit may reserve one more than kMaxParticles.
    const size_t count = std::min(old + n, kMaxParticles);
    if (count <= old)
        return;
    LegacyParticle zero{};
    m_Particles.resize_initialized(count, zero);
    Transform* transform = GetTransform();
    Matrix3x3f rotation;
    Vector3f baseVelocity;
    if (useWorldSpace)
    {
        if (transform != nullptr)
            QuaternionToMatrix3x3(transform->GetRotation(), rotation);
        else
            rotation.SetIdentity();
        // A move of 0.5 in a step of 0.02 is 25 units per second; with a velocity scale of 0.1 it
        // adds 2.5 to the new particles.
        baseVelocity = rotation.MultiplyVector3(localVelocity) + worldVelocity +
                       (currentPosition - previousPosition) * (inverseDt * emitterVelocityScale);
    }
    else
    {
        rotation.SetIdentity();
        // Particles move with the emitter here, so its motion is not added, and the world velocity
        // is turned back into the emitter's axes.
        baseVelocity = localVelocity + (transform != nullptr ? RotateVectorByQuat(Conjugate(transform->GetRotation()), worldVelocity)
                                                             : worldVelocity);
    }
    // Passing the old size lets the initialization start at the new particles and leave the living
    // ones alone.
    InitParticles(m_Particles, baseVelocity, rotation, old);
}

void ParticleEmitter::CollideWithWorld(const LegacyWorldColliderSettings& collider, float dt)
{
    IRaycast* raycast = GetIRaycast();
    GameObject* owner = GetGameObjectPtr();
    if (raycast == nullptr || owner == nullptr)
        return;
    Transform* transform = GetTransform();
    // The matrix leaves out scale, so directions keep their length and ray distances match in both
    // spaces.
    const Matrix4x4f toWorld = !useWorldSpace && transform != nullptr ? transform->GetLocalToWorldMatrixNoScale() : Matrix4x4f::identity;
    Matrix4x4f toLocal;
    Matrix4x4f::InvertAffine(toWorld, toLocal);
    size_t count = m_Particles.size();
    for (size_t i = 0; i < count;)
    {
        LegacyParticle& p = m_Particles[i];
        const Vector3f step = p.velocity * dt;
        // Particles have already moved this step, so the ray starts one step back and covers the
        // path just travelled.
        const Vector3f start = p.position - step;
        const float length = Magnitude(step);
        // A particle almost at rest has no direction to cast along and would divide by nearly
        // zero; it is kept unchanged.
        if (length < 0.00001f)
        {
            ++i;
            continue;
        }
        const Vector3f worldStart = toWorld.MultiplyPoint3(start);
        const Vector3f worldDirection = toWorld.MultiplyVector3(step / length);
        RaycastHit hit;
        // Half the size is added to the reach, so a particle hits when its edge arrives and not
        // its centre.
        if (!raycast->Raycast(Ray(worldStart, worldDirection), length + p.size * 0.5f, hit, int32_t(collider.layerMask)))
        {
            ++i;
            continue;
        }
        const Vector3f point = toLocal.MultiplyPoint3(hit.point);
        const Vector3f normal = toLocal.MultiplyVector3(hit.normal);
        const Vector3f v = p.velocity * collider.bounceFactor;
        // Mirrors the damped velocity at the surface. Velocity (3, -4, 0) with bounce factor 0.5
        // is (1.5, -2, 0), and an upward normal turns it into (1.5, 2, 0).
        p.velocity = v - normal * (2.0f * Dot(v, normal));
        // Slightly more than half the size, so the particle rests just clear of the surface.
        p.position = point + normal * (0.51f * p.size);
        if (collider.sendCollisionMessage && hit.collider != nullptr && hit.collider->GetGameObjectPtr() != nullptr)
        {
            // Taken before the messages, because the object's own members may no longer be
            // readable after them.
            const int32_t selfID = GetInstanceID();
            GameObject& other = hit.collider->GetGameObject();
            LegacySendCollision(*owner, other);
            LegacySendCollision(other, *owner);
            // A receiver may have destroyed this emitter.
            if (InstanceIDMapFind(selfID) != this)
                return;
        }
        p.energy -= collider.collisionEnergyLoss;
        // The speed is tested after the bounce, so a strongly damped particle can die on its first
        // hit.
        if (p.energy <= 0.0f || SqrMagnitude(p.velocity) < collider.minKillVelocity * collider.minKillVelocity)
        {
            // The last particle fills the gap and i stays put, so the moved one is tested next.
            m_Particles[i] = m_Particles[count - 1];
            --count;
            continue;
        }
        // The bounds only widen here, to take in particles that the bounce has moved.
        m_State.boundsMin = Min(m_State.boundsMin, p.position);
        m_State.boundsMax = Max(m_State.boundsMax, p.position);
        ++i;
    }
    // Cuts off the slots behind the survivors in one go.
    m_Particles.resize_uninitialized(count);
}

// ---- the animator ----

ParticleAnimator::ParticleAnimator(MemoryLabel label, ObjectCreationMode mode) : Component(label, mode) {}

ParticleAnimator::~ParticleAnimator() = default;

void ParticleAnimator::InitializeClass() { GetEngineHookTable()->levelLoaded.Register(&ResetLegacyAnimatorRandom); }

void ParticleAnimator::CleanupClass() { GetEngineHookTable()->levelLoaded.Unregister(&ResetLegacyAnimatorRandom); }

ParticleRandom& ParticleAnimator::GetRandom() { return g_LegacyAnimatorRandom; }

template<class TransferFunction>
void ParticleAnimator::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(doesAnimateColor, "Does Animate Color?");
    transfer.Align();
    static const char* const kColorNames[5] = {"colorAnimation[0]", "colorAnimation[1]", "colorAnimation[2]", "colorAnimation[3]",
                                               "colorAnimation[4]"};
    for (int i = 0; i < 5; ++i)
        transfer.Transfer(colorAnimation[i], kColorNames[i], kLegacyAnimatedMetaFlags);
    transfer.Transfer(worldRotationAxis, "worldRotationAxis", kLegacyVectorNodeFlags);
    transfer.Transfer(localRotationAxis, "localRotationAxis", kLegacyVectorNodeFlags);
    transfer.Transfer(sizeGrow, "sizeGrow", kLegacyAnimatedMetaFlags);
    transfer.Transfer(rndForce, "rndForce", kLegacyAnimatedMetaFlags);
    transfer.Transfer(force, "force", kLegacyAnimatedMetaFlags);
    transfer.Transfer(damping, "damping", kLegacyAnimatedMetaFlags);
    transfer.Transfer(stopSimulation, "stopSimulation", 1);
    // Three states in memory are stored as a single bool, so whether particles have been seen is
    // not saved.
    bool autodestruct = m_Autodestruct != kAutodestructOff;
    transfer.Transfer(autodestruct, "autodestruct");
    if (transfer.IsReading())
    {
        if (!autodestruct)
            m_Autodestruct = kAutodestructOff;
        else if (m_Autodestruct == kAutodestructOff)
            m_Autodestruct = kAutodestructArmed;
    }
    // Keeps the damping power in Animate from speeding particles up or turning into NaN, whatever
    // was stored.
    damping = std::clamp(damping, 0.0f, 1.0f);
}
IMPLEMENT_TRANSFER_PASSES(ParticleAnimator)

bool ParticleAnimator::ShouldAutoDestruct(const LegacyEmitterState& state) const
{
    // Ready once particles have been seen, or once an emitter has emitted and then stopped, which
    // covers one that never produced a particle. Both apply in play mode alone. The empty list is
    // checked by the callers.
    return m_Autodestruct != kAutodestructOff && IsInPlayMode() &&
           (m_Autodestruct == kAutodestructParticlesSeen || (state.hasEmitted && !state.emitting));
}

void ParticleAnimator::Update(LegacyParticleList& particles, LegacyEmitterState& state, float dt)
{
    if (particles.empty())
    {
        if (ShouldAutoDestruct(state) && GetGameObjectPtr() != nullptr)
            ScheduleObjectDestroy(&GetGameObject(), -100.0f);
        return;
    }
    // Comes before the stopSimulation test, so a stopped animator still notes that there were
    // particles.
    if (m_Autodestruct == kAutodestructArmed)
        m_Autodestruct = kAutodestructParticlesSeen;
    if (stopSimulation)
        return;
    const float inf = __builtin_inff();
    // Inverted bounds let the first surviving particle set both corners. If none survives, they
    // stay inverted.
    state.boundsMin = Vector3f(inf, inf, inf);
    state.boundsMax = Vector3f(-inf, -inf, -inf);
    Animate(particles, state, dt);
    // An upper limit for the size at the end of the longest life: start size 1 growing by 1 per
    // second for 3 seconds gives 8. Shrinking particles are largest at birth, so the start size is
    // used.
    state.grownMaxParticleSize = sizeGrow >= 0.0f ? state.maxParticleSize * std::pow(1.0f + sizeGrow, state.maxEnergy) : state.maxParticleSize;
}

void ParticleAnimator::Animate(LegacyParticleList& particles, LegacyEmitterState& state, float dt)
{
    const Vector3f forceStep = force * dt;
    const Vector3f randomStep = rndForce * dt;
    GameObject* owner = GetGameObjectPtr();
    Transform* transform = owner != nullptr ? QueryTransform(*owner) : nullptr;
    Vector3f axis;
    // Brings both axes into the space the particles are simulated in before adding them.
    if (state.useWorldSpace)
        axis = (transform != nullptr ? transform->TransformDirection(localRotationAxis) : localRotationAxis) + worldRotationAxis;
    else
        axis = (transform != nullptr ? transform->InverseTransformDirection(worldRotationAxis) : worldRotationAxis) + localRotationAxis;
    const Vector3f spin = axis * dt;
    // Damping is the share of speed kept per second, so the power makes it independent of the
    // frame rate: 0.25 over half a second keeps 0.5.
    const float dampFactor = std::pow(damping, dt);
    const float growFactor = std::pow(1.0f + sizeGrow, dt);
    // Reversed because the index below grows with the energy left: entry 0 is the colour at death
    // and entry 4 the colour at birth.
    const ColorRGBA32 table[5] = {colorAnimation[4], colorAnimation[3], colorAnimation[2], colorAnimation[1], colorAnimation[0]};
    size_t count = particles.size();
    for (size_t i = 0; i < count;)
    {
        LegacyParticle& p = particles[i];
        p.energy -= dt;
        if (p.energy <= 0.0f)
        {
            // Overwrites the dead particle with the last one and visits the same slot again, so
            // the moved particle is aged too.
            particles[i] = particles[count - 1];
            --count;
            continue;
        }
        if (doesAnimateColor)
        {
            // Held just below 4, so a newborn particle uses entries 3 and 4 and does not read past
            // the table. With start energy 2 and 0.75 left, t is 1.5, which blends entries 1 and 2
            // with weight 128.
            float t = std::min(p.energy * 4.0f / p.startEnergy, 4.0f - 0.00001f);
            // A negative start energy (stored data) shows the colour at death.
            if (!(t > 0.0f))
                t = 0.0f;
            const int k = int(t);
            const uint32_t u = uint32_t((t - float(k)) * 255.0f + 0.5f);
            p.color = LegacyBlendColor(table[k], table[k + 1], u);
        }
        // Damping acts on the old velocity only, so this step's force is added in full.
        p.velocity = p.velocity * dampFactor + forceStep;
        // Three numbers are drawn per living particle even when rndForce is zero, so its value
        // does not shift the shared sequence.
        const float r1 = g_LegacyAnimatorRandom.NextFloat();
        const float r2 = g_LegacyAnimatorRandom.NextFloat();
        const float r3 = g_LegacyAnimatorRandom.NextFloat();
        // Maps the draw from 0 to 1 onto 1 to -1, so the random force can push either way on each
        // axis.
        p.velocity.x += randomStep.x * (1.0f - 2.0f * r1);
        p.velocity.y += randomStep.y * (1.0f - 2.0f * r2);
        p.velocity.z += randomStep.z * (1.0f - 2.0f * r3);
        // Turns the velocity around the axis by a small-angle step; a velocity along the axis is
        // unchanged.
        p.velocity = p.velocity + Cross(spin, p.velocity);
        // Uses the velocity just updated, which is what lets CollideWithWorld step back along it.
        p.position = p.position + p.velocity * dt;
        p.size *= growFactor;
        state.boundsMin = Min(state.boundsMin, p.position);
        state.boundsMax = Max(state.boundsMax, p.position);
        p.rotation += p.angularVelocity * dt;
        ++i;
    }
    particles.resize_uninitialized(count);
}
