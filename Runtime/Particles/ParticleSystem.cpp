/*
 * Drives one particle system from the main thread: loading, the play controls, prewarm, and
 * leaving and rejoining the update as its visibility changes. The controls mostly flip the flags
 * playing, stopped, stopEmitting and culled in the run state, and membership of the update list
 * follows them. Simulate with restart is the centre: it clears the system, works out where in the
 * cycle to begin, and runs one Update over only the stretch that still matters. Prewarm and the
 * return to visibility both go through it. It ends in the paused state, so a caller that wants the
 * system to run on must set it playing again.
 */
#include "Runtime/Particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageRegistry.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Particles/ParticleAppearance.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"
#include "Runtime/Particles/ParticleTransfer.h"
#include "Runtime/Time/TimeManager.h"

void CreateActiveParticleSystems();
void DestroyActiveParticleSystems();

QUARN_IMPLEMENT_OBJECT_CLASS(ParticleSystem, kConcreteClass, .initialize = &ParticleSystem::InitializeClass,
                             .cleanup = &ParticleSystem::CleanupClass);

namespace
{
constexpr float kParticleDefaultFixedStep = 0.02f;

float ParticleFixedDeltaTime()
{
    // Falls back to 0.02 s when no time manager exists, so prewarm still has a step to work with.
    const TimeManager* time = GetTimeManager();
    return time != nullptr ? time->GetFixedDeltaTime() : kParticleDefaultFixedStep;
}

double ParticleGameTime()
{
    const TimeManager* time = GetTimeManager();
    return time != nullptr ? time->GetCurTime() : 0.0;
}

void ParticleSystemOnMeshDeleted(Object* receiver, int32_t, MessagePayload& data)
{
    // Jobs must finish first, because the shape module they may be using is changed here.
    ParticleSystem::SyncJobs();
    static_cast<ParticleSystem*>(receiver)->GetShapeModule().OnMeshDeleted(static_cast<const Mesh*>(data.pointer));
}

void ParticleSystemOnMeshModified(Object* receiver, int32_t, MessagePayload&)
{
    ParticleSystem::SyncJobs();
    static_cast<ParticleSystem*>(receiver)->GetShapeModule().RebuildMeshData();
}

// The sub-emitter chain's walk, with the systems it came through.
float ParticleLifetimeChain(const ParticleSystem& system, float x, const ParticleSystem** path, int depth)
{
    // Each child adds its longest start lifetime to the time at which its parent particle may die,
    // and the walk keeps the largest sum. With x = 2, a child of 3 s and a grandchild of 1 s, the
    // sums are 5 and then 6, and 6 is returned. Without children the result is 0, not x, so
    // callers take the maximum with their own lifetime.
    float result = 0.0f;
    const SubModule& sub = system.GetSubModule();
    ParticleSystem* children[6];
    const int count = sub.GetAllSubEmitters(children);
    for (int i = 0; i < count; ++i)
    {
        const ParticleSystem* child = children[i];
        // A system already on the path is skipped, otherwise two systems that emit each other
        // would recurse without end.
        if (child == &system || std::find(path, path + depth, child) != path + depth)
            continue;
        float lo, hi;
        child->GetInitialModule().startLifetime.ValueRange(lo, hi);
        const float b = x + hi;
        result = std::max(result, b);
        // The path array has 64 entries. At that depth a child's own lifetime still counts, but
        // its children are not visited.
        if (depth < 64)
        {
            path[depth] = child;
            result = std::max(result, ParticleLifetimeChain(*child, b, path, depth + 1));
        }
    }
    return result;
}
} // namespace

void ParticleSystemSettings::Clamp()
{
    lengthInSec = std::clamp(lengthInSec, 0.1f, 100000.0f);
    // NaN fails every comparison: such a cycle becomes the shortest one.
    if (!(lengthInSec == lengthInSec))
        lengthInSec = 0.1f;
    startDelay = std::max(startDelay, 0.0f);
    speed = std::max(speed, 0.0f);
}

// Gives the matrix that takes a module's values into the space the particles are simulated in.
// World simulation with local values uses localToWorld, and local simulation with world values
// uses its inverse. When both spaces agree, the matrix is identity and the result false, so a
// caller can skip the multiplication.
bool SimulationSpaceMatrix(bool worldSimulation, bool valuesInWorldSpace, const Matrix4x4f& localToWorld, Matrix4x4f& out)
{
    if (worldSimulation == valuesInWorldSpace)
    {
        out = Matrix4x4f::identity;
        return false;
    }
    if (worldSimulation)
        out = localToWorld;
    else
        Matrix4x4f::InvertAffine(localToWorld, out);
    return true;
}

// Adds the way back: reverse is the inverse of forward, so a value can be taken into the other
// space, changed there and returned.
bool SimulationSpaceMatrices(bool worldSimulation, bool valuesInWorldSpace, const Matrix4x4f& localToWorld, Matrix4x4f& forward,
                             Matrix4x4f& reverse)
{
    if (!SimulationSpaceMatrix(worldSimulation, valuesInWorldSpace, localToWorld, forward))
    {
        reverse = Matrix4x4f::identity;
        return false;
    }
    Matrix4x4f::InvertAffine(forward, reverse);
    return true;
}

ParticleSystem::ParticleSystem(MemoryLabel label, ObjectCreationMode mode) : Component(label, mode) {}

ParticleSystem::~ParticleSystem()
{
    // The update list refers to this object, so it has to leave the list before its memory goes.
    RemoveFromUpdateList();
    FreeSubEmitterRecords();
}

void ParticleSystem::InitializeClass()
{
    CreateActiveParticleSystems();
    RegisterClassMessageHandler(kClassID, EngineMessages::OnDidModifyMeshDelete, &ParticleSystemOnMeshDeleted, ClassIDs::Mesh);
    RegisterClassMessageHandler(kClassID, EngineMessages::OnDidModifyMesh, &ParticleSystemOnMeshModified, 0);
}

void ParticleSystem::CleanupClass() { DestroyActiveParticleSystems(); }

// ---- serialization ----

template<class TransferFunction>
void ParticleSystem::TransferModules(TransferFunction& transfer)
{
    // Each check runs directly after its module's transfer, so values just read are corrected
    // before Transfer derives anything from them.
    transfer.Transfer(m_InitialModule, "InitialModule");
    m_InitialModule.CheckConsistency();
    transfer.Transfer(m_ShapeModule, "ShapeModule");
    m_ShapeModule.CheckConsistency();
    transfer.Transfer(m_EmissionModule, "EmissionModule");
    m_EmissionModule.CheckConsistency();
    transfer.Transfer(m_SizeModule, "SizeModule");
    transfer.Transfer(m_RotationModule, "RotationModule");
    transfer.Transfer(m_ColorModule, "ColorModule");
    transfer.Transfer(m_UVModule, "UVModule");
    m_UVModule.CheckConsistency();
    transfer.Transfer(m_VelocityModule, "VelocityModule");
    transfer.Transfer(m_ForceModule, "ForceModule");
    transfer.Transfer(m_ExternalForcesModule, "ExternalForcesModule");
    transfer.Transfer(m_ClampVelocityModule, "ClampVelocityModule");
    m_ClampVelocityModule.CheckConsistency();
    transfer.Transfer(m_SizeBySpeedModule, "SizeBySpeedModule");
    m_SizeBySpeedModule.CheckConsistency();
    transfer.Transfer(m_RotationBySpeedModule, "RotationBySpeedModule");
    m_RotationBySpeedModule.CheckConsistency();
    transfer.Transfer(m_ColorBySpeedModule, "ColorBySpeedModule");
    m_ColorBySpeedModule.CheckConsistency();
    transfer.Transfer(m_CollisionModule, "CollisionModule");
    m_CollisionModule.CheckConsistency();
    transfer.Transfer(m_SubModule, "SubModule");
}

template<class TransferFunction>
void ParticleSystem::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Settings.lengthInSec, "lengthInSec");
    transfer.Transfer(m_Settings.startDelay, "startDelay");
    transfer.Transfer(m_Settings.speed, "speed");
    transfer.Transfer(m_Settings.randomSeed, "randomSeed");
    transfer.Transfer(m_Settings.looping, "looping");
    transfer.Transfer(m_Settings.prewarm, "prewarm");
    transfer.Transfer(m_Settings.playOnAwake, "playOnAwake");
    transfer.Transfer(m_Settings.moveWithTransform, "moveWithTransform");
    m_Settings.Clamp();
    TransferModules(transfer);
    if (transfer.IsReading())
    {
        // The answer depends on which modules are enabled and on their curves, so it is worked out
        // after all of them are read. The closed form stays off until PostLoad on an active
        // object, or a Play from the stopped state, clears the invalidated flag.
        m_RunState.supportsClosedForm = ComputeSupportsClosedForm();
        m_RunState.closedFormInvalidated = true;
    }
}
IMPLEMENT_TRANSFER_PASSES(ParticleSystem)

// ---- life ----

void ParticleSystem::RefreshTransformState()
{
    // Without a game object or transform the previous matrices stay in place. The matrix carries
    // no scale; the scale is kept separately in emitterScale.
    GameObject* owner = GetGameObjectPtr();
    Transform* transform = owner != nullptr ? QueryTransform(*owner) : nullptr;
    if (transform == nullptr)
        return;
    m_RunState.localToWorld = transform->GetLocalToWorldMatrixNoScale();
    Matrix4x4f::InvertAffine(m_RunState.localToWorld, m_RunState.worldToLocal);
    m_RunState.emitterScale = transform->GetLossyWorldScale();
}

void ParticleSystem::PostLoad(int32_t loadMode)
{
    Super::PostLoad(loadMode);
    // The seeds and the mesh binding are set up even for an inactive object, since the return
    // below skips only the steps that start the system.
    m_InitialModule.ResetSeed(m_Settings);
    m_ShapeModule.BindMesh(*this, m_Settings);
    GameObject* owner = GetGameObjectPtr();
    if (loadMode == kPostLoadDefault || owner == nullptr || !owner->IsActiveInHierarchy())
        return;
    RefreshTransformState();
    m_RunState.closedFormInvalidated = false;
    if (m_Settings.playOnAwake && loadMode != 16)
        Play(true);
    // Also covers a system that does not play on awake but already holds particles or was already
    // playing.
    if (!m_Particles.Empty() || m_RunState.playing)
        AddToUpdateList();
}

void ParticleSystem::CheckConsistency()
{
    Super::CheckConsistency();
    m_Settings.Clamp();
}

void ParticleSystem::ResetFromContext()
{
    Super::ResetFromContext();
    // A particle system needs a renderer to be seen, so one is added unless the game object
    // already has it. The renderer gets at least one material slot, and slot 0 is set to 0. If it
    // cannot be added, the reason is logged and the particle system stays without one.
    GameObject* owner = GetGameObjectPtr();
    if (owner == nullptr || owner->FindComponentOfClass(ClassIDs::ParticleSystemRenderer) != nullptr)
        return;
    std::string error;
    Component* added = AddComponentValidated(*owner, ClassIDs::ParticleSystemRenderer, nullptr, &error);
    if (!error.empty() || added == nullptr)
    {
        ReportMessage(error.c_str(), 0, "", 0, kLogModeInfo, 0);
        return;
    }
    auto* renderer = static_cast<ParticleSystemRenderer*>(added);
    renderer->SetMaterialCount(std::max(renderer->GetMaterialCount(), 1));
    renderer->SetMaterial(0, 0);
}

void ParticleSystem::Deactivate(int32_t reason)
{
    SyncJobs();
    Super::Deactivate(reason);
    // stopEmitting must be set before Clear, because Clear turns playing off only when emission
    // has stopped.
    m_RunState.stopped = true;
    m_RunState.stopEmitting = true;
    Clear(false);
    RemoveFromUpdateList();
}

void ParticleSystem::ReleaseBeforeDestroy()
{
    // A job may still run on this system: finish the frame's work before the memory goes.
    SyncJobs();
    RemoveFromUpdateList();
    m_ShapeModule.UnbindMesh();
    Super::ReleaseBeforeDestroy();
}

ParticleSystemRenderer* ParticleSystem::GetRenderer() const
{
    GameObject* owner = GetGameObjectPtr();
    return owner != nullptr ? static_cast<ParticleSystemRenderer*>(owner->FindComponentOfClass(ClassIDs::ParticleSystemRenderer))
                            : nullptr;
}

// ---- controls ----

void ParticleSystem::Play(bool autoPrewarm)
{
    GameObject* owner = GetGameObjectPtr();
    if (owner == nullptr || !owner->IsActiveInHierarchy())
        return;
    ParticleSystemRunState& rs = m_RunState;
    // A sub-emitter only becomes playing and joins the list. Its clock, delay and emission state
    // are not reset here, and a second call while it plays does nothing.
    if (rs.isSubEmitter)
    {
        if (rs.playing)
            return;
        rs.playing = true;
        rs.stopped = true;
        AddToUpdateList();
        return;
    }
    rs.stopEmitting = false;
    rs.playing = true;
    // Only a stopped system starts from the beginning. After Pause the stopped flag is false, so
    // time, loop count and emission state carry on where they were.
    if (rs.stopped)
    {
        if (m_Settings.prewarm)
        {
            // Simulate itself calls Play(false), and that false keeps the prewarm from calling
            // itself again.
            if (autoPrewarm)
                AutoPrewarm();
        }
        else
            rs.delayRemaining = m_Settings.startDelay;
        // Set again because the prewarm's Simulate leaves playing false.
        rs.playing = true;
        rs.time = 0.0f;
        rs.loopCount = 0;
        rs.accumulatedTime = 0.0f;
        rs.emissionState = EmissionState();
        rs.closedFormInvalidated = false;
    }
    // A culled system that can be caught up later is not updated. Culling it again empties it and
    // restarts the absence from now, while playing stays true so that OnBecameVisible resumes it.
    if (rs.culled && CanUseClosedForm())
    {
        Cull();
        return;
    }
    AddToUpdateList();
}

void ParticleSystem::AutoPrewarm()
{
    // Prewarm fills the system as if earlier cycles had already run, so it applies to looping
    // systems only. A time of 0 asks for the state at the start of a cycle.
    if (m_Settings.prewarm && m_Settings.looping)
        Simulate(0.0f, true);
}

void ParticleSystem::Stop()
{
    // Living particles are left alone and the system stays on the list, so they can live out their
    // time. Clear removes them at once.
    m_RunState.stopped = true;
    m_RunState.stopEmitting = true;
}

void ParticleSystem::Pause()
{
    // With both flags false the system counts as paused. The false stopped flag is what makes a
    // later Play resume and not restart.
    m_RunState.playing = false;
    m_RunState.stopped = false;
    RemoveFromUpdateList();
}

void ParticleSystem::Clear(bool updateBounds)
{
    m_Particles.Resize(0);
    m_PendingParticles.Resize(0);
    m_RunState.replayBatches.clear();
    // With emission stopped and no particles left, nothing remains to update, so the system ends
    // here. If it is still emitting, it stays in the list and fills up again.
    if (m_RunState.stopEmitting)
    {
        m_RunState.playing = false;
        RemoveFromUpdateList();
    }
    if (updateBounds)
    {
        CaptureRendererSettings();
        UpdateBounds(m_Particles);
        EndUpdate();
    }
}

void ParticleSystem::Simulate(float t, bool restart)
{
    ParticleSystemRunState& rs = m_RunState;
    bool closedForm = false;
    if (restart)
    {
        // Both modules reseed so that a restart with unchanged settings begins from the same
        // random state.
        m_InitialModule.ResetSeed(m_Settings);
        m_ShapeModule.ResetSeed(m_Settings);
        // These two flags make Clear end the system fully and make Play take its start-from-zero
        // path.
        rs.stopped = true;
        rs.stopEmitting = true;
        Clear(true);
        Play(false);
        // The start delay uses up the requested time first. A delay of 2 with t = 5 leaves t = 3
        // and no delay; a delay of 2 with t = 0.5 leaves t = 0 and a delay of 1.5.
        if (rs.delayRemaining > 0.0f)
        {
            const float r = rs.delayRemaining - t;
            t = r > 0.0f ? 0.0f : -r;
            rs.delayRemaining = std::max(r, 0.0f);
        }
        float duration = 0.0f;
        if (!ComputePrewarmStart(t, duration))
        {
            rs.stopped = true;
            rs.stopEmitting = true;
            Clear(true);
            return;
        }
        // From here on t is the length of the final stretch to simulate, not the time asked for.
        // The clock and the emission carry were already moved to where that stretch begins.
        t = duration;
        closedForm = CanUseClosedForm();
    }
    else
        rs.playing = true;
    rs.deferSubEmitterEvents = false;
    PrepareUpdate(true, t);
    // The update runs directly on this thread, in fixed steps and with a collision budget of 0.
    Update(m_Particles, true, closedForm, 0, t);
    EndUpdate();
    // The system is left paused at the simulated moment.
    rs.playing = false;
    rs.stopped = false;
    RemoveFromUpdateList();
}

bool ParticleSystem::ComputePrewarmStart(float t, float& result)
{
    ParticleSystemRunState& rs = m_RunState;
    const float f = ParticleFixedDeltaTime();
    const float D = m_Settings.lengthInSec;
    // A particle born more than L seconds before the target time is dead by then, so simulating
    // about the last L seconds is enough.
    float L = m_InitialModule.startLifetime.ValueRangeHigh();
    // A one-shot system whose last particle has died has nothing to show.
    if (!m_Settings.looping && L + D < t)
        return false;
    if (m_SubModule.GetEnabled())
        L = std::max(L, SubEmitterLifetimeChain(L));
    // The remainder r is added to the simulated stretch, so the skipped part t - L - r is a whole
    // number of fixed steps.
    const float r = f > 0.0f ? std::fmod(t, f) : 0.0f;
    float s = t - L - r;
    result = r + L;
    float sign = 1.0f;
    float g = 0.0f;
    bool skipPhase = false;
    // Without prewarm nothing exists before time 0. A start before it moves to 0, and only t
    // seconds are simulated.
    if (!m_Settings.prewarm)
    {
        result = std::min(result, t);
        if (s < 0.0f)
        {
            sign = 1.0f;
            s = 0.0f;
            g = 0.0f;
            skipPhase = true;
        }
    }
    auto precisionFailure = [&]() {
        ReportMessage("Precision issue while prewarming particle system - 'Duration' or 'Start Lifetime' is likely a too large value.",
                      0, "", 0, kLogModeError, GetInstanceID());
        return false;
    };
    if (!skipPhase)
    {
        // With prewarm a start before 0 is moved forward by whole cycles. For t = 0, L = 5 and D =
        // 2, s goes from -5 over -3 and -1 to 1. Five seconds from time 1 end at 6, which is again
        // the start of a cycle.
        sign = s < 0.0f ? -1.0f : 1.0f;
        g = std::fabs(s);
        if (s < 0.0f && -s / D > 1000000.0f)
        {
            // So many cycles that adding them one by one would take too long; whole cycles at once.
            s = s - D * std::floor(s / D);
        }
        while (s < 0.0f)
        {
            const float next = s + D;
            // Once s is so large that adding D is lost to rounding, the loop would never end.
            if (next == s)
                return precisionFailure();
            s = next;
        }
        // g was the distance of the original start from 0, so g - s is still that distance: in the
        // example 6 - 1 = 5 seconds. The loop below steps through exactly that span.
        g += s;
    }
    rs.time = std::fmod(s, D);
    // The step must change both ends of the span, or the loop over u would never advance. The
    // negated form also catches NaN.
    if (!(f + s > s) || !(f + g > g))
        return precisionFailure();

    EmissionState phase;
    float c = 0.0f;
    if (s + 0.0001f < g)
    {
        // Only the carry is kept; no particles are made. The small tolerance prevents an extra
        // step when u lands just under g through rounding.
        for (float u = s; u + 0.0001f < g; u += f)
        {
            if (m_EmissionModule.GetEnabled())
                m_EmissionModule.ComputeEmission(phase, Vector3f(0.0f, 0.0f, 0.0f), std::fmod(u, D), std::fmod(u + f, D), f, D);
        }
        c = phase.carry;
    }
    // A start after 0 takes the carry built up over the skipped span. A start before 0 was reached
    // backwards, so it takes the complement: c = 0.3 gives 0.7001, where the forward case gives
    // 0.3001.
    rs.emissionState.carry = (sign > 0.0f ? c : 1.0f - c) + 0.0001f;
    return true;
}

float ParticleSystem::SubEmitterLifetimeChain(float x) const
{
    const ParticleSystem* path[64];
    // The system itself opens the path, so a chain that leads back to it stops.
    path[0] = this;
    return ParticleLifetimeChain(*this, x, path, 1);
}

void ParticleSystem::Emit(int32_t count)
{
    if (count <= 0)
        return;
    StartPlayingFromParent();
    ParticleSystemRunState& rs = m_RunState;
    const Matrix4x4f savedLocalToWorld = rs.localToWorld;
    const Matrix4x4f savedWorldToLocal = rs.worldToLocal;
    const Vector3f savedScale = rs.emitterScale;
    // Emission may be requested between updates, after the object has moved. The particles start
    // at the current transform, and then the matrices and scale of the last update are put back.
    RefreshTransformState();
    EmitParticles(m_Particles, 0, count, rs.time, 0.0f, 0.0f);
    rs.localToWorld = savedLocalToWorld;
    rs.worldToLocal = savedWorldToLocal;
    rs.emitterScale = savedScale;
}

void ParticleSystem::StartPlayingFromParent()
{
    GameObject* owner = GetGameObjectPtr();
    if (owner == nullptr || !owner->IsActiveInHierarchy())
        return;
    m_RunState.playing = true;
    // The system is updated for the particles it is handed, while its own emission stays off.
    m_RunState.stopEmitting = true;
    AddToUpdateList();
}

void ParticleSystem::GetTextureSheetTiles(int32_t& x, int32_t& y) const
{
    // With the module off the texture counts as a single tile.
    x = y = 1;
    if (m_UVModule.GetEnabled())
        m_UVModule.GetTiles(x, y);
}

// ---- closed form and visibility ----

bool ParticleSystem::ComputeSupportsClosedForm() const
{
    // The closed form needs a state that follows from a particle's age alone. Whatever depends on
    // the emitter's path, on other objects or on the result of earlier steps rules it out, as does
    // a start lifetime that is neither a constant nor a single curve.
    if (!m_Settings.moveWithTransform)
        return false;
    const int16_t lifetimeMode = m_InitialModule.startLifetime.minMaxState;
    if (lifetimeMode != kMinMaxScalar && lifetimeMode != kMinMaxCurve)
        return false;
    if (m_EmissionModule.settings.m_Type == EmissionSettings::kTypeDistance)
        return false;
    if (m_ExternalForcesModule.GetEnabled() || m_ClampVelocityModule.GetEnabled() || m_RotationBySpeedModule.GetEnabled() ||
        m_CollisionModule.GetEnabled() || m_SubModule.GetEnabled())
        return false;
    if (m_RotationModule.GetEnabled() && !m_RotationModule.curve.IsClosedFormEligible())
        return false;
    if (m_VelocityModule.GetEnabled() && !m_VelocityModule.IsClosedFormEligible())
        return false;
    if (m_ForceModule.GetEnabled() && (!m_ForceModule.IsClosedFormEligible() || m_ForceModule.randomizePerFrame))
        return false;
    return true;
}

bool ParticleSystem::CanUseClosedForm() const
{
    if (!m_RunState.supportsClosedForm || m_RunState.closedFormInvalidated)
        return false;
    // The render mode belongs to another component and can change without this one being read
    // again, so it is asked for on each call and not stored with supportsClosedForm.
    const ParticleSystemRenderer* renderer = GetRenderer();
    return renderer == nullptr || renderer->GetRenderMode() != kParticleRenderStretch;
}

void ParticleSystem::Cull()
{
    m_RunState.culled = true;
    // Clear also turns playing off if emission had already stopped, and such a system is not
    // revived when it is seen again.
    Clear(false);
    m_RunState.cullTime = ParticleGameTime();
    RemoveFromUpdateList();
}

void ParticleSystem::OnBecameInvisible()
{
    const ParticleSystemRenderer* renderer = GetRenderer();
    // Only a system that can be caught up later may leave the update. Others keep being simulated
    // while unseen.
    if (renderer == nullptr || renderer->GetSceneHandle() == kInvalidSceneHandle || m_RunState.culled || !CanUseClosedForm())
        return;
    Cull();
}

void ParticleSystem::OnBecameVisible()
{
    ParticleSystemRunState& rs = m_RunState;
    if (!rs.culled)
        return;
    // Cleared before Simulate and Play run, because Play would otherwise cull the system again.
    rs.culled = false;
    if (rs.stopEmitting || !rs.playing || !CanUseClosedForm())
        return;
    // The difference is taken in double and only then narrowed, so it stays exact enough late in a
    // long session.
    const float elapsed = float(ParticleGameTime() - rs.cullTime);
    if (!m_Settings.looping && elapsed + rs.time > m_Settings.lengthInSec + m_InitialModule.startLifetime.scalar)
    {
        rs.stopped = true;
        rs.stopEmitting = true;
        Clear(true);
        return;
    }
    // The total run time is rebuilt from finished cycles, time in the cycle and time away. With a
    // length of 5, two loops, a time of 1.5 and 4 seconds away, it is 4 + 10 + 1.5 = 15.5.
    Simulate(elapsed + float(rs.loopCount) * m_Settings.lengthInSec + rs.time, true);
    // Simulate leaves the system paused, so this Play normally resumes it at the caught-up time.
    Play(true);
}
