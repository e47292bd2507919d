#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/Particles/ClampVelocityModule.h"
#include "Runtime/Particles/CollisionModule.h"
#include "Runtime/Particles/ColorModules.h"
#include "Runtime/Particles/EmissionModule.h"
#include "Runtime/Particles/ExternalForcesModule.h"
#include "Runtime/Particles/InitialModule.h"
#include "Runtime/Particles/ParticleBuffer.h"
#include "Runtime/Particles/ParticleSystemState.h"
#include "Runtime/Particles/ShapeModule.h"
#include "Runtime/Particles/SizeRotationModules.h"
#include "Runtime/Particles/SubModule.h"
#include "Runtime/Particles/UVModule.h"
#include "Runtime/Particles/VelocityModules.h"
#include "Runtime/Serialize/TransferDeclarations.h"

class Mesh;
class ParticleSystemRenderer;
struct ParticleAppearance;

// The component that owns one particle effect: its settings, its sixteen modules, its two particle
// buffers (the main one, simulated and drawn, and a pending one that takes particles emitted into it
// while its main buffer may be in use) and its run state. It answers play, stop, pause, clear,
// simulate and emit, runs prewarm, leaves the update while its renderer is invisible and catches up
// when it is seen again. Systems are simulated in worker jobs between the particle begin and end
// steps of the frame; every main-thread access to particles completes them first (SyncJobs).
class ParticleSystem : public Component
{
    QUARN_DECLARE_OBJECT_CLASS(ParticleSystem, Component)
    DECLARE_TRANSFER_PASSES(override)
    explicit ParticleSystem(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault);
    ~ParticleSystem() override;

    // Creates the active list and registers the mesh message handlers; the clean-up frees the list.
    static void InitializeClass();
    static void CleanupClass();

    void ReleaseBeforeDestroy() override;
    void PostLoad(int32_t loadMode) override;
    void CheckConsistency() override;
    void ResetFromContext() override;
    void Deactivate(int32_t reason) override;

    // ---- controls ----
    void Play(bool autoPrewarm = true);
    void Stop();
    void Pause();
    void Clear(bool updateBounds = true);
    void Simulate(float t, bool restart);
    void Emit(int32_t count);
    bool IsPlaying() const { return m_RunState.playing; }
    bool IsStopped() const { return !m_RunState.playing && m_RunState.stopped; }
    bool IsPaused() const { return !m_RunState.playing && !m_RunState.stopped; }
    bool IsAlive() const { return m_RunState.playing || !m_RunState.stopped || !m_Particles.Empty(); }
    // A parent triggered this system as a sub-emitter.
    void StartPlayingFromParent();
    void GetTextureSheetTiles(int32_t& x, int32_t& y) const;

    bool ComputeSupportsClosedForm() const;
    bool CanUseClosedForm() const;
    void OnBecameVisible();
    void OnBecameInvisible();

    // ---- state ----
    ParticleSystemSettings& GetSettings() { return m_Settings; }
    const ParticleSystemSettings& GetSettings() const { return m_Settings; }
    ParticleSystemRunState& GetRunState() { return m_RunState; }
    const ParticleSystemRunState& GetRunState() const { return m_RunState; }
    ParticleBuffer& GetParticles() { return m_Particles; }
    const ParticleBuffer& GetParticles() const { return m_Particles; }
    ParticleBuffer& GetPendingParticles() { return m_PendingParticles; }
    size_t GetParticleCount() const { return m_Particles.Count(); }
    int32_t GetUpdateListIndex() const { return m_UpdateListIndex; }

    InitialModule& GetInitialModule() { return m_InitialModule; }
    const InitialModule& GetInitialModule() const { return m_InitialModule; }
    ShapeModule& GetShapeModule() { return m_ShapeModule; }
    EmissionModule& GetEmissionModule() { return m_EmissionModule; }
    const EmissionModule& GetEmissionModule() const { return m_EmissionModule; }
    SizeModule& GetSizeModule() { return m_SizeModule; }
    RotationModule& GetRotationModule() { return m_RotationModule; }
    ColorModule& GetColorModule() { return m_ColorModule; }
    UVModule& GetUVModule() { return m_UVModule; }
    const UVModule& GetUVModule() const { return m_UVModule; }
    VelocityModule& GetVelocityModule() { return m_VelocityModule; }
    ForceModule& GetForceModule() { return m_ForceModule; }
    ExternalForcesModule& GetExternalForcesModule() { return m_ExternalForcesModule; }
    ClampVelocityModule& GetClampVelocityModule() { return m_ClampVelocityModule; }
    SizeBySpeedModule& GetSizeBySpeedModule() { return m_SizeBySpeedModule; }
    RotationBySpeedModule& GetRotationBySpeedModule() { return m_RotationBySpeedModule; }
    ColorBySpeedModule& GetColorBySpeedModule() { return m_ColorBySpeedModule; }
    CollisionModule& GetCollisionModule() { return m_CollisionModule; }
    const CollisionModule& GetCollisionModule() const { return m_CollisionModule; }
    SubModule& GetSubModule() { return m_SubModule; }
    const SubModule& GetSubModule() const { return m_SubModule; }

    // The renderer on the same game object, or null.
    ParticleSystemRenderer* GetRenderer() const;

    // ---- the frame update (ParticleSystemUpdate.cpp) ----
    // The player loop's begin and end steps, and the completion every main-thread reader calls first.
    static void BeginUpdateAll();
    static void EndUpdateAll();
    static void SyncJobs();
    // Whether jobs were scheduled this frame and their systems not finished yet.
    static bool JobsInFlight();
    // The systems that need updating, in list order; empty outside the module's life.
    static size_t GetActiveSystemCount();
    static ParticleSystem* GetActiveSystem(size_t index);

    void AddToUpdateList();
    void RemoveFromUpdateList();
    void PrepareUpdate(bool fixedStep, float dt);
    // The job body.
    void Update(ParticleBuffer& ps, bool fixedStep, bool closedForm, int64_t collisionBudget, float dt);
    void EndUpdate();
    void UpdateBounds(const ParticleBuffer& ps);
    void MergePendingParticles();
    // Fills appearance entries [from, to) from particles [from, to) of the buffer (render time).
    void UpdateAppearance(const ParticleBuffer& ps, ParticleAppearance& out, size_t from, size_t to) const;
    // The step of a frame of length t: the fixed step, or equal parts of at most 0.03 s.
    static float ComputeStepSize(bool fixedStep, float t);
    int32_t EstimateParticleSteps(bool fixedStep, float dt);
    void EmitParticles(ParticleBuffer& ps, int32_t spread, int32_t count, float time, float dt, float extra);
    // Starts particles [first, count) with the emitter matrix.
    void StartParticles(ParticleBuffer& ps, size_t first, int32_t spread, const Vector3f& emitterVelocity, float dt, float time,
                        float extra, const EmissionState& spreadState, const Matrix4x4f& matrix);
    // The death sub-emitters fire, the last particle moves into i and the running count drops.
    void KillParticle(ParticleBuffer& ps, size_t i, size_t& count);
    void UpdateParticles(ParticleBuffer& ps, size_t from, float step);
    // What a worker job runs: Update of the main buffer with the frame's delta and budget.
    void RunUpdateJob();

    // ---- sub-emitters and the closed form (ParticleSystemSubEmitters.cpp) ----
    int32_t BuildSubEmitterRecords();
    void FreeSubEmitterRecords();
    void GetParticleWorldState(const ParticleBuffer& ps, size_t i, Vector3f& position, Vector3f& velocity) const;
    // accumulator: the particle's birth carry (null for death and collision triggers).
    void TriggerSubEmitter(const SubEmitterRecord& record, ParticleBuffer& ps, int32_t kind, int32_t slot, size_t i, float t, float dt,
                           float maxT, float* accumulator);
    void DeliverSubEmitterEvents();
    static void EmitFromEvent(ParticleSystem& child, const SubEmitterEvent& event, bool intoPending);
    void RecordReplayBatch(int32_t spread, int32_t count, float time, float step);
    void RebuildFromReplay();
    // The longest lifetime a chain of sub-emitters adds, from x on; a chain that returns to a system
    // it came through stops there.
    float SubEmitterLifetimeChain(float x) const;

private:
    template<class TransferFunction>
    void TransferModules(TransferFunction& transfer);
    bool ComputePrewarmStart(float t, float& result);
    void AutoPrewarm();
    void Cull();
    void StepLoop(ParticleBuffer& ps, size_t fromIndex, bool closedForm, float step);
    void AdvanceTime(float step);
    // The per-step modules on one particle for a time (the catch-up of a newly emitted particle).
    void UpdateSingleParticleModules(ParticleBuffer& ps, size_t i, float dt);
    void RefreshTransformState();
    // Captured in PrepareUpdate so that the job never reads another component.
    void CaptureRendererSettings();

    ParticleBuffer m_Particles;
    ParticleBuffer m_PendingParticles;
    ParticleSystemSettings m_Settings;
    ParticleSystemRunState m_RunState;
    InitialModule m_InitialModule;
    ShapeModule m_ShapeModule;
    EmissionModule m_EmissionModule;
    SizeModule m_SizeModule;
    RotationModule m_RotationModule;
    ColorModule m_ColorModule;
    UVModule m_UVModule;
    VelocityModule m_VelocityModule;
    ForceModule m_ForceModule;
    ExternalForcesModule m_ExternalForcesModule;
    ClampVelocityModule m_ClampVelocityModule;
    SizeBySpeedModule m_SizeBySpeedModule;
    RotationBySpeedModule m_RotationBySpeedModule;
    ColorBySpeedModule m_ColorBySpeedModule;
    CollisionModule m_CollisionModule;
    SubModule m_SubModule;

    float m_JobDeltaTime = 1.0f;
    int32_t m_LastCollisionQuality = 0;
    int32_t m_CollisionInterval = 0;
    int32_t m_CollisionCountdown = 0;
    int32_t m_JobCollisionBudget = 0;
    int32_t m_UpdateListIndex = -1;
    // The drawing renderer's settings as the update reads them (see CaptureRendererSettings).
    bool m_RendererStretches = false;
    float m_RendererVelocityScale = 0.0f;
    float m_RendererLengthScale = 2.0f;

    friend struct ActiveParticleSystems;
};
