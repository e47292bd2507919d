// The frame update of every playing particle system: prepared on the main thread before the scripts'
// late update, simulated in one worker job per system, finished on the main thread after it (or
// earlier by any reader that completes the jobs).
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Settings/QualitySettings.h"
#include "Runtime/Jobs/JobFence.h"
#include "Runtime/Jobs/JobScheduler.h"
#include "Runtime/Memory/Allocation.h"
#include "Runtime/Particles/ParticleAppearance.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"
#include "Runtime/Time/TimeManager.h"

// The systems that need updating and the fences of the frame's two job groups. One per process,
// created by the class initialisation of ParticleSystem. Main thread.
struct ActiveParticleSystems
{
    // A system's place here is mirrored in its m_UpdateListIndex, and the two must change
    // together. Removal swaps entries, so the order is not stable from frame to frame.
    dynamic_array<ParticleSystem*> systems{kMemDynamicArray};
    // Covers every listed system whose collision module is enabled, not just those that collide
    // with the world: BeginUpdateAll sorts by GetEnabled alone.
    JobFence worldCollisionJobs;
    JobFence otherJobs;
    // Set by BeginUpdateAll before the jobs are scheduled and cleared by SyncJobs once they are
    // complete, so that a second SyncJobs in the same frame does nothing.
    bool jobsInFlight = false;

    // The frame's world-collision query budgets of every system.
    void AllocateCollisionBudgets();
    // The list goes: no system refers to it any more.
    void ForgetSystems();
};

namespace
{
ActiveParticleSystems* g_ActiveParticleSystems = nullptr;
constexpr int kParticleJobsOnStack = 124;
// Frames shorter than this start no update. The limit also keeps the division by dt in
// PrepareUpdate away from zero.
constexpr float kParticleMinimumFrame = 0.0001f;
constexpr float kParticleMinimumStep = 0.00001f;
// Longer times are split into equal steps no longer than this; see ComputeStepSize.
constexpr float kParticleMaximumStep = 0.03f;
constexpr int32_t kParticleMaxEvents = 1024;

// Without a time manager the delta is zero, which BeginUpdateAll and SyncJobs treat as a frame too
// short to process.
float ParticleFrameDelta()
{
    const TimeManager* time = GetTimeManager();
    return time != nullptr ? time->GetDeltaTime() : 0.0f;
}

float ParticleUpdateFixedStep()
{
    const TimeManager* time = GetTimeManager();
    return time != nullptr ? time->GetFixedDeltaTime() : 0.02f;
}

void ParticleSystemUpdateJob(void* data);

// The emitter count of EmitParticles: old + count limited by the maximum, compared as unsigned 64-bit
// values after sign extension, so a negative maximum does not limit.
size_t ParticleLimitedCount(size_t old, int32_t count, int32_t maximum)
{
    // With old 10 and count 5, a maximum of 12 gives 12 and a maximum of -1 becomes a huge limit
    // and gives 15. With old 20 and a maximum of 12 the result is 12, below the old count. The
    // count must not be negative, since it would turn into a large unsigned number; EmitParticles
    // filters that out before calling.
    const uint64_t wanted = uint64_t(old) + uint64_t(uint32_t(count));
    const uint64_t limit = uint64_t(int64_t(maximum));
    return size_t(std::min(wanted, limit));
}
} // namespace

// Also used by the sub-emitter code.
size_t ParticleLimitedNewCount(size_t old, int32_t count, int32_t maximum) { return ParticleLimitedCount(old, count, maximum); }

void CreateActiveParticleSystems()
{
    if (g_ActiveParticleSystems != nullptr)
        return;
    // Memory and object are made separately, so DestroyActiveParticleSystems has to run the
    // destructor itself and free with the same label.
    void* memory = AllocateWithLabel(sizeof(ActiveParticleSystems), kMemParticles, alignof(ActiveParticleSystems), "", __LINE__);
    g_ActiveParticleSystems = new (memory) ActiveParticleSystems();
    g_ActiveParticleSystems->systems.reserve(32);
}

void DestroyActiveParticleSystems()
{
    ActiveParticleSystems* list = g_ActiveParticleSystems;
    if (list == nullptr)
        return;
    // The jobs hold raw pointers to the listed systems, so both groups must be finished before the
    // list is taken apart.
    CompleteJobFence(list->worldCollisionJobs);
    CompleteJobFence(list->otherJobs);
    // Resets each system's index to -1, which makes a later RemoveFromUpdateList return before it
    // touches the global list.
    list->ForgetSystems();
    g_ActiveParticleSystems = nullptr;
    list->~ActiveParticleSystems();
    FreeWithLabel(list, kMemParticles);
}

size_t ParticleSystem::GetActiveSystemCount() { return g_ActiveParticleSystems != nullptr ? g_ActiveParticleSystems->systems.size() : 0; }

// Neither the list nor the index is checked: call it with an index below GetActiveSystemCount,
// which is zero when there is no list.
ParticleSystem* ParticleSystem::GetActiveSystem(size_t index) { return g_ActiveParticleSystems->systems[index]; }

bool ParticleSystem::JobsInFlight() { return g_ActiveParticleSystems != nullptr && g_ActiveParticleSystems->jobsInFlight; }

void ParticleSystem::AddToUpdateList()
{
    ActiveParticleSystems* list = g_ActiveParticleSystems;
    // An index of zero or more means the system is already listed, so adding it twice leaves one
    // entry.
    if (list == nullptr || m_UpdateListIndex >= 0)
        return;
    m_UpdateListIndex = int32_t(list->systems.size());
    list->systems.push_back(this);
}

void ParticleSystem::RemoveFromUpdateList()
{
    // An unlisted system reads nothing shared: it may be freed on the batch-delete thread while the
    // main thread tears the list down.
    if (m_UpdateListIndex < 0)
        return;
    ActiveParticleSystems* list = g_ActiveParticleSystems;
    // The slot must really hold this system before anything is moved; otherwise just the index is
    // reset below.
    if (list != nullptr && size_t(m_UpdateListIndex) < list->systems.size() && list->systems[size_t(m_UpdateListIndex)] == this)
    {
        // The last entry fills the gap, which avoids shifting the rest. Removing A from [A, B, C]
        // leaves [C, B], with C's index now 0. Loops that remove while walking the list must
        // therefore look at the same slot again.
        ParticleSystem* last = list->systems.back();
        list->systems[size_t(m_UpdateListIndex)] = last;
        last->m_UpdateListIndex = m_UpdateListIndex;
        list->systems.pop_back();
    }
    // Has to come after the swap: when this system is itself the last entry, the swap writes the
    // old index back into it.
    m_UpdateListIndex = -1;
}

// ---- the frame ----

void ActiveParticleSystems::ForgetSystems()
{
    for (ParticleSystem* system : systems)
        system->m_UpdateListIndex = -1;
    systems.clear();
}

// Quality 0 gets one query per particle, outside the shared budget. The other qualities divide
// particleRaycastBudget in two passes. With a budget of 100 and systems of 10, 50 and 60
// particles, the share is 33, so the first pass gives 10, 33 and 33 and leaves 24; the second adds
// 0, 17 and 7, ending at 10, 50 and 40.
void ActiveParticleSystems::AllocateCollisionBudgets()
{
    ActiveParticleSystems& list = *this;
    size_t counted = 0;
    for (ParticleSystem* system : list.systems)
    {
        CollisionModule& collision = system->GetCollisionModule();
        const int32_t q = collision.quality;
        if (q != system->m_LastCollisionQuality)
        {
            // Quality 2 queries the world in one frame out of five: the countdown runs 4, 3, 2, 1,
            // 0 and queries are granted at 0. After a change to quality 2 the first four frames
            // thus have no budget. Other qualities keep the countdown at 0 and qualify every
            // frame.
            system->m_CollisionInterval = system->m_CollisionCountdown = q == 2 ? 4 : 0;
            system->m_LastCollisionQuality = q;
        }
        // Systems that fail needsWorld below keep this zero for the frame.
        system->m_JobCollisionBudget = 0;
    }
    // Asked again in each pass, so its answer must not change in between. That is why the
    // countdowns move on only at the end of the method.
    auto needsWorld = [](ParticleSystem* system) {
        GameObject* owner = system->GetGameObjectPtr();
        const CollisionModule& collision = system->GetCollisionModule();
        return owner != nullptr && owner->IsActiveInHierarchy() && collision.GetEnabled() && collision.IsWorld() &&
               system->m_CollisionCountdown == 0;
    };
    auto countOf = [](ParticleSystem* system) {
        return int32_t(std::min<size_t>(system->GetParticleCount(), size_t(std::numeric_limits<int32_t>::max())));
    };
    for (ParticleSystem* system : list.systems)
    {
        if (!needsWorld(system))
            continue;
        if (system->GetCollisionModule().quality == 0)
            system->m_JobCollisionBudget = countOf(system);
        else
            ++counted;
    }
    // Also protects the division by counted below.
    if (counted >= 1)
    {
        const QualitySettings* quality = GetQualitySettings();
        int64_t total = quality != nullptr ? quality->GetCurrent().particleRaycastBudget : 0;
        // Integer division rounds down; the remainder stays in total and is handed out by the
        // second pass. A negative quality setting yields a share of zero.
        const int64_t share = std::max<int64_t>(total / int64_t(counted), 0);
        for (ParticleSystem* system : list.systems)
        {
            if (!needsWorld(system) || system->GetCollisionModule().quality == 0)
                continue;
            const int64_t budget = std::min<int64_t>(share, countOf(system));
            system->m_JobCollisionBudget = int32_t(budget);
            total = std::max<int64_t>(total - budget, 0);
        }
        for (ParticleSystem* system : list.systems)
        {
            if (!needsWorld(system) || system->GetCollisionModule().quality == 0)
                continue;
            // Leftovers go out in list order until they are used up, so earlier systems are topped
            // up first.
            const int64_t extra = std::max<int64_t>(std::min<int64_t>(countOf(system) - system->m_JobCollisionBudget, total), 0);
            system->m_JobCollisionBudget += int32_t(extra);
            total -= extra;
        }
    }
    // A countdown that has reached zero was used this frame and starts again from the interval.
    for (ParticleSystem* system : list.systems)
        system->m_CollisionCountdown = system->m_CollisionCountdown != 0 ? system->m_CollisionCountdown - 1 : system->m_CollisionInterval;
}

namespace
{
void ParticleSystemUpdateJob(void* data)
{
    auto* system = static_cast<ParticleSystem*>(data);
    system->RunUpdateJob();
}

void ParticleScheduleGroup(JobFence& fence, const dynamic_array<ParticleSystem*>& systems, int flags)
{
    if (systems.empty())
        return;
    JobDescriptor onStack[kParticleJobsOnStack];
    dynamic_array<JobDescriptor> onHeap(kMemTempAlloc);
    JobDescriptor* jobs = onStack;
    // Larger groups take their descriptors from temporary memory; the stack array then stays
    // unused.
    if (systems.size() > size_t(kParticleJobsOnStack))
    {
        onHeap.resize_uninitialized(systems.size());
        jobs = onHeap.data();
    }
    for (size_t i = 0; i < systems.size(); ++i)
        jobs[i] = JobDescriptor{&ParticleSystemUpdateJob, systems[i]};
    // The fence is about to be reused, so whatever it still tracks is waited for first.
    CompleteJobFence(fence);
    ScheduleJobMultiple(fence, jobs, int(systems.size()), JobFence(), flags);
}
} // namespace

// Runs on a worker. Its budget and delta time were stored in the system by the main thread before
// scheduling, so the job does not ask the time manager for the frame's delta.
void ParticleSystem::RunUpdateJob() { Update(m_Particles, false, false, m_JobCollisionBudget, m_JobDeltaTime); }

void ParticleSystem::BeginUpdateAll()
{
    ActiveParticleSystems* list = g_ActiveParticleSystems;
    if (list == nullptr)
        return;
    const float dt = ParticleFrameDelta();
    // Leaves before jobsInFlight is set, so nothing is prepared or scheduled for such a frame.
    if (dt < kParticleMinimumFrame)
        return;
    for (size_t i = 0; i < list->systems.size();)
    {
        ParticleSystem* system = list->systems[i];
        GameObject* owner = system->GetGameObjectPtr();
        if (owner != nullptr && owner->IsActiveInHierarchy())
        {
            // Must be set before PrepareUpdate, which reads it to decide whether to reserve room
            // for sub-emitter events. EndUpdate delivers the collected events on the main thread.
            system->m_RunState.deferSubEmitterEvents = true;
            system->PrepareUpdate(false, dt);
            ++i;
        }
        else
            system->RemoveFromUpdateList();
    }
    list->jobsInFlight = true;
    // Comes after the preparation loop, which drops inactive systems and merges pending particles,
    // so that the budgets are based on the counts the jobs will start with.
    list->AllocateCollisionBudgets();

    dynamic_array<ParticleSystem*> groupA(kMemTempAlloc);
    dynamic_array<ParticleSystem*> groupB(kMemTempAlloc);
    for (ParticleSystem* system : list->systems)
    {
        system->m_JobDeltaTime = dt;
        if (system->GetCollisionModule().GetEnabled())
            groupA.push_back(system);
        else
            groupB.push_back(system);
    }
    // Both groups are scheduled before the wait below, so the second can already run while the
    // main thread waits for the first.
    ParticleScheduleGroup(list->worldCollisionJobs, groupA, kJobFlagPushAtOnce);
    ParticleScheduleGroup(list->otherJobs, groupB, kJobFlagNone);
    // World queries run while no script can change the scene.
    if (!groupA.empty())
        CompleteJobFence(list->worldCollisionJobs);
}

void ParticleSystem::SyncJobs()
{
    ActiveParticleSystems* list = g_ActiveParticleSystems;
    if (list == nullptr || !list->jobsInFlight)
        return;
    CompleteJobFence(list->worldCollisionJobs);
    CompleteJobFence(list->otherJobs);
    if (ParticleFrameDelta() < kParticleMinimumFrame)
        return;
    // Cleared first: finishing a system may start a child, which must not finish the frame again.
    list->jobsInFlight = false;
    // The size is read anew on each pass and entries are reached by index, because a child started
    // by EndUpdate may be appended to the list and move its storage.
    for (size_t i = 0; i < list->systems.size(); ++i)
        list->systems[i]->EndUpdate();
}

// Finishes the jobs, sends the collision messages, then retires systems that have run dry.
// Retiring comes last, so it sees whatever the scripts changed while handling the messages.
void ParticleSystem::EndUpdateAll()
{
    SyncJobs();
    ActiveParticleSystems* list = g_ActiveParticleSystems;
    if (list == nullptr)
        return;

    // Collision messages. Receivers run script code, which may change the list or destroy systems:
    // the senders and their receivers are collected first and looked up again before each send.
    struct Sender
    {
        int32_t system;
        std::vector<int32_t> receivers;
    };
    std::vector<Sender> senders;
    for (ParticleSystem* system : list->systems)
    {
        GameObject* owner = system->GetGameObjectPtr();
        if (owner == nullptr || !owner->IsActiveInHierarchy() || !system->m_CollisionModule.GetEnabled() ||
            !system->m_CollisionModule.collisionMessages)
            continue;
        // The swap comes first because the loop below reads the buffer that has just been put
        // aside.
        system->m_Particles.SwapCollisionEventBuffers();
        const dynamic_array<ParticleCollisionEvent>& events = system->m_Particles.PreviousCollisionEvents();
        Sender sender{system->GetInstanceID(), {}};
        for (size_t e = 0; e < events.size(); ++e)
        {
            // Compares with the preceding event only, giving one message per run of equal
            // receivers: 7, 7, 9 yields 7 and 9, while 7, 9, 7 yields all three.
            if (e == 0 || events[e].receiverInstanceID != events[e - 1].receiverInstanceID)
                sender.receivers.push_back(events[e].receiverInstanceID);
        }
        if (!sender.receivers.empty())
            senders.push_back(std::move(sender));
    }
    for (const Sender& sender : senders)
    {
        for (int32_t receiverID : sender.receivers)
        {
            // Both objects are looked up by ID for every message, since an earlier receiver may
            // have destroyed either. A failed lookup gives null, which dynamic_cast passes
            // through.
            auto* system = dynamic_cast<ParticleSystem*>(InstanceIDMapFind(sender.system));
            auto* receiver = dynamic_cast<Component*>(InstanceIDMapFind(receiverID));
            if (system == nullptr || system->GetGameObjectPtr() == nullptr || receiver == nullptr || receiver->GetGameObjectPtr() == nullptr)
                continue;
            GameObject& systemObject = system->GetGameObject();
            GameObject& receiverObject = receiver->GetGameObject();
            MessagePayload toSystem;
            toSystem.type = ClassIDs::GameObject;
            // Each side is told about the other: the system's object receives the object that was
            // hit, and the object that was hit receives the system's object.
            toSystem.pointer = &receiverObject;
            systemObject.SendMessageToComponents(EngineMessages::OnParticleCollision, toSystem);
            // The first message may have destroyed either component, and the references above
            // would then dangle. Comparing pointers also catches an ID that now leads to a
            // different object.
            if (InstanceIDMapFind(receiverID) != receiver || InstanceIDMapFind(sender.system) != system)
                continue;
            MessagePayload toReceiver;
            toReceiver.type = ClassIDs::GameObject;
            toReceiver.pointer = &systemObject;
            receiverObject.SendMessageToComponents(EngineMessages::OnParticleCollision, toReceiver);
        }
    }

    for (size_t i = 0; i < list->systems.size();)
    {
        ParticleSystem* system = list->systems[i];
        ParticleSystemRunState& rs = system->m_RunState;
        // A system that has stopped emitting stays listed until its last particle is gone. The
        // index stays put after a removal because of the swap.
        if (system->m_Particles.Empty() && rs.playing && rs.stopEmitting)
        {
            rs.playing = false;
            system->RemoveFromUpdateList();
        }
        else
            ++i;
    }
}

// ---- one system ----

void ParticleSystem::CaptureRendererSettings()
{
    // Copied on the main thread so that UpdateBounds, which runs inside the job, need not reach
    // for the renderer. The fallback scales have no effect, as they are used only when the
    // renderer stretches.
    const ParticleSystemRenderer* renderer = GetRenderer();
    m_RendererStretches = renderer != nullptr && renderer->GetRenderMode() == kParticleRenderStretch;
    m_RendererVelocityScale = renderer != nullptr ? renderer->GetVelocityScale() : 0.0f;
    m_RendererLengthScale = renderer != nullptr ? renderer->GetLengthScale() : 2.0f;
}

void ParticleSystem::PrepareUpdate(bool fixedStep, float dt)
{
    ParticleSystemRunState& rs = m_RunState;
    // Must be read before RefreshTransformState, or the old and new positions would be the same
    // and the emitter velocity zero.
    const Vector3f oldTranslation = rs.localToWorld.GetPosition();
    RefreshTransformState();
    CaptureRendererSettings();
    if (rs.playing && dt > kParticleMinimumFrame)
    {
        // Particles that move with the transform are simulated in its space, so the emitter does
        // not move relative to them. Otherwise the velocity is distance over time: 0.5 units in
        // 0.02 seconds gives 25 units per second.
        if (m_Settings.moveWithTransform)
            rs.emitterVelocity = Vector3f(0.0f, 0.0f, 0.0f);
        else
            rs.emitterVelocity = (rs.localToWorld.GetPosition() - oldTranslation) / dt;
    }
    MergePendingParticles();
    if (const ParticleSystemRenderer* renderer = GetRenderer())
    {
        if (renderer->GetRenderMode() == kParticleRenderMesh)
            ParticleSystemRenderer::EnableHierarchyRotationAxes(*this, true);
    }
    // Both buffers are switched over together because pending particles are later merged into the
    // main buffer. The same holds for the accumulators below.
    if (m_RotationModule.GetEnabled() || m_RotationBySpeedModule.GetEnabled())
    {
        m_Particles.EnableRotationalSpeed();
        m_PendingParticles.EnableRotationalSpeed();
    }
    if (m_SubModule.GetEnabled())
    {
        const int births = m_SubModule.CountSubEmitters(kSubEmitterBirth);
        if (births > 0)
        {
            m_Particles.SetEmitAccumulatorCount(births);
            m_PendingParticles.SetEmitAccumulatorCount(births);
        }
    }
    const int32_t records = BuildSubEmitterRecords();
    rs.subEmitterEvents.clear();
    rs.subEmitterEventCapacity = 0;
    if (rs.deferSubEmitterEvents && records > 0)
    {
        // The product is formed in 64 bits so that it cannot overflow before the cap: 2 records
        // with an estimate of 300 reserve 600 events, 3 records with 500 reserve 1024.
        const int64_t estimate = int64_t(records) * int64_t(EstimateParticleSteps(fixedStep, dt));
        rs.subEmitterEventCapacity = int32_t(std::min<int64_t>(estimate, kParticleMaxEvents));
        rs.subEmitterEvents.reserve(size_t(rs.subEmitterEventCapacity));
    }
    // Planes, external force zones and sub-emitter records are set up here for the job and
    // released again in EndUpdate.
    if (m_CollisionModule.GetEnabled())
        m_CollisionModule.PreparePlanes(m_Settings, rs);
    if (m_ExternalForcesModule.GetEnabled())
    {
        const TimeManager* time = GetTimeManager();
        ExternalForcesModule::PrepareZones(rs, time != nullptr ? time->GetTimeSinceLevelLoad() : 0.0);
    }
}

// A fixed step is returned whatever t is; time that does not fill a step waits in accumulatedTime.
// Otherwise t is cut into equal parts: 0.02 stays one step, while 0.1 / 0.03 rounds up to 4 and
// gives steps of 0.025.
float ParticleSystem::ComputeStepSize(bool fixedStep, float t)
{
    if (fixedStep)
        return ParticleUpdateFixedStep();
    if (t <= kParticleMaximumStep)
        return t;
    return t / std::ceil(t / kParticleMaximumStep);
}

// Adds the scaled time to the accumulator, lets StepLoop consume it in steps and then refreshes
// the bounds. With closedForm the loop just records emission batches, and RebuildFromReplay makes
// the particles from them afterwards.
void ParticleSystem::Update(ParticleBuffer& ps, bool fixedStep, bool closedForm, int64_t collisionBudget, float dt)
{
    ParticleSystemRunState& rs = m_RunState;
    rs.collisionBudget = collisionBudget;
    const float scaled = std::max(m_Settings.speed, 0.0f) * dt;
    const float step = ComputeStepSize(fixedStep, scaled);
    // Written as a negation so that a NaN step is turned away too. A speed of zero or less also
    // ends here, before the bounds are touched.
    if (!(step >= kParticleMinimumStep))
        return;
    if (rs.playing)
    {
        rs.accumulatedTime += scaled;
        // Distance emission is worked out once for the whole update rather than per step, because
        // emitterVelocity is a single value for the frame. StepLoop skips it for that reason.
        if (m_EmissionModule.IsDistance() && !rs.stopEmitting)
        {
            // accumulatedTime already contains this update's time, so t1 is the system time at the
            // end of the update. When looping it wraps: 4.9 + 0.3 with a length of 5 gives 0.2.
            float t1 = rs.accumulatedTime + rs.time;
            t1 = m_Settings.looping ? std::fmod(t1, m_Settings.lengthInSec) : std::min(m_Settings.lengthInSec, t1);
            if (m_EmissionModule.GetEnabled())
            {
                const EmissionCount count =
                    m_EmissionModule.ComputeEmission(rs.emissionState, rs.emitterVelocity, rs.time, t1, scaled, m_Settings.lengthInSec);
                EmitParticles(ps, count.rate, count.total, t1, scaled, 0.0f);
            }
        }
        StepLoop(ps, 0, closedForm, step);
        if (closedForm)
            RebuildFromReplay();
    }
    UpdateBounds(ps);
}

void ParticleSystem::AdvanceTime(float step)
{
    ParticleSystemRunState& rs = m_RunState;
    rs.time += step;
    // Events still waiting for delivery grow older with every later step, so that delivery can
    // tell how long ago they happened.
    for (SubEmitterEvent& event : rs.subEmitterEvents)
        event.age += step;
    if (m_Settings.looping && rs.time > m_Settings.lengthInSec)
    {
        // Subtracting the length instead of resetting to zero keeps the overshoot: 5.015 with a
        // length of 5 continues at 0.015.
        rs.time -= m_Settings.lengthInSec;
        rs.loopCount += 1;
    }
    if (!m_Settings.looping)
        rs.time = std::min(m_Settings.lengthInSec, rs.time);
}

void ParticleSystem::StepLoop(ParticleBuffer& ps, size_t fromIndex, bool closedForm, float step)
{
    ParticleSystemRunState& rs = m_RunState;
    if (rs.delayRemaining > 0.0f)
    {
        // The start delay uses up accumulated time first. A delay of 0.5 with 0.2 accumulated
        // leaves 0.3 to wait and no time to simulate; with 0.6 accumulated the delay ends and 0.1
        // is left for stepping.
        const float r = rs.delayRemaining - rs.accumulatedTime;
        rs.accumulatedTime = r > 0.0f ? 0.0f : -r;
        rs.delayRemaining = std::max(r, 0.0f);
    }
    if (rs.accumulatedTime < step)
        return;
    const float steps = std::trunc(rs.accumulatedTime / step);
    // The number of steps that follow the first. In an update of four steps, remaining runs 3, 2,
    // 1, 0. EmitParticles needs it because the transform is that of the frame's end: a particle
    // from an earlier step must be set back by the emitter's movement over the steps still to
    // come.
    const float total = steps - 1.0f;
    float n = 0.0f;
    do
    {
        const float tOld = rs.time;
        AdvanceTime(step);
        const float tNew = rs.time;
        // Ends emission before this step's emission is reached. Living particles go on being
        // simulated, and EndUpdateAll clears playing once none are left.
        if (!m_Settings.looping && tNew >= m_Settings.lengthInSec)
        {
            rs.stopped = true;
            rs.stopEmitting = true;
        }
        const float remaining = total - n;
        if (closedForm)
        {
            // Only the ages advance here; no particle is touched until the batches are rebuilt.
            for (EmissionReplayBatch& batch : rs.replayBatches)
                batch.age += step;
        }
        else
            UpdateParticles(ps, fromIndex, step);
        // Emission follows the update of the existing particles, so new ones do not receive a full
        // step. StartParticles advances them by their own fraction of it.
        if (!m_EmissionModule.IsDistance() && !rs.stopEmitting)
        {
            EmissionCount count;
            if (m_EmissionModule.GetEnabled())
                count = m_EmissionModule.ComputeEmission(rs.emissionState, rs.emitterVelocity, tOld, tNew, step, m_Settings.lengthInSec);
            if (closedForm)
                RecordReplayBatch(count.rate, count.total, tNew, step);
            else
                EmitParticles(ps, count.rate, count.total, tNew, step, remaining);
        }
        const float before = rs.accumulatedTime;
        rs.accumulatedTime -= step;
        // Time too large for the step to change it in single precision: the rest is dropped.
        if (rs.accumulatedTime == before)
            rs.accumulatedTime = 0.0f;
        // Particles that became pending during this step join the main buffer now and take part in
        // the next one.
        MergePendingParticles();
        // Refreshes the bounds between steps when external forces are active. The last step is
        // left out because Update does this after the loop.
        if (!closedForm && rs.accumulatedTime >= step && m_ExternalForcesModule.GetEnabled())
            UpdateBounds(ps);
        n += 1.0f;
    } while (rs.accumulatedTime >= step);
}

// Modules first settle the velocities, then particles age and die, and only the survivors move.
// The clamp follows the forces so that it limits their combined result, and rotation by speed
// comes after the clamp so that it sees the limited velocity.
void ParticleSystem::UpdateParticles(ParticleBuffer& ps, size_t from, float step)
{
    const ParticleSystemRunState& rs = m_RunState;
    size_t end = ps.Count();
    m_InitialModule.Update(m_Settings, rs, ps, from, end, step);
    if (m_RotationModule.GetEnabled())
        m_RotationModule.Update(ps, from, end);
    if (m_VelocityModule.GetEnabled())
        m_VelocityModule.Update(m_Settings, rs, ps, from, end);
    if (m_ForceModule.GetEnabled())
        m_ForceModule.Update(m_Settings, rs, ps, from, end, step);
    if (m_ExternalForcesModule.GetEnabled())
        m_ExternalForcesModule.Update(m_Settings, rs, ps, from, end, step);
    if (m_ClampVelocityModule.GetEnabled())
        m_ClampVelocityModule.Update(m_Settings, rs, ps, from, end);
    if (m_RotationBySpeedModule.GetEnabled())
        m_RotationBySpeedModule.Update(ps, from, end);

    size_t running = ps.Count();
    // KillParticle moves the last particle into slot i, and that one has not aged yet, so i
    // advances only past survivors. A lifetime of exactly zero survives this step.
    for (size_t i = from; i < running;)
    {
        ps.lifetime[i] -= step;
        if (ps.lifetime[i] < 0.0f)
            KillParticle(ps, i, running);
        else
            ++i;
    }
    // KillParticle only lowers the counter; the buffer itself shrinks here, before the later
    // stages use its size.
    ps.Resize(running);

    for (size_t i = from; i < running; ++i)
        ps.position[i] = ps.position[i] + (ps.velocity[i] + ps.animatedVelocity[i]) * step;
    if (ps.usesRotationalSpeed)
    {
        for (size_t i = from; i < running; ++i)
            ps.rotation[i] += ps.rotationalSpeed[i] * step;
    }
    if (m_SubModule.GetEnabled())
        m_SubModule.Update(*this, ps, from, ps.Count(), step);
    if (m_CollisionModule.GetEnabled())
        m_CollisionModule.Update(*this, m_Settings, m_RunState, ps, from, step);
}

// Death sub-emitters fire first, while slot i still holds the dying particle; the copy then
// overwrites it. The caller must not skip slot i and must resize the buffer to count when done.
void ParticleSystem::KillParticle(ParticleBuffer& ps, size_t i, size_t& count)
{
    const dynamic_array<SubEmitterRecord>& deaths = m_RunState.subEmitters[kSubEmitterDeath];
    for (size_t k = 0; k < deaths.size(); ++k)
        TriggerSubEmitter(deaths[k], ps, kSubEmitterDeath, int32_t(k), i, 0.0f, 0.0001f, 1.0f, nullptr);
    ps.CopyParticle(i, count - 1);
    --count;
}

void ParticleSystem::EmitParticles(ParticleBuffer& ps, int32_t spread, int32_t count, float time, float dt, float extra)
{
    if (count <= 0)
        return;
    const size_t old = ps.Count();
    const size_t fresh = ParticleLimitedCount(old, count, m_InitialModule.maxNumParticles);
    ps.Resize(fresh);
    // If the maximum lies below the old count, the resize has already cut existing particles and
    // first equals the new count, so StartParticles has nothing to do.
    const size_t first = std::min(fresh, old);
    // Particles that move with the transform start in its own space and need no matrix; the others
    // are placed in the world at once.
    const Matrix4x4f& matrix = m_Settings.moveWithTransform ? Matrix4x4f::identity : m_RunState.localToWorld;
    StartParticles(ps, first, spread, m_RunState.emitterVelocity, dt, time, extra, m_RunState.emissionState, matrix);
}

// New particles are spread over the step as if each had been born at its own moment, then
// simulated from that moment to the step's end. first marks where they begin; older particles
// before it are not changed.
void ParticleSystem::StartParticles(ParticleBuffer& ps, size_t first, int32_t spread, const Vector3f& emitterVelocity, float dt,
                                    float time, float extra, const EmissionState& spreadState, const Matrix4x4f& matrix)
{
    if (first >= ps.Count())
        return;
    m_InitialModule.Start(m_Settings, ps, matrix, first, time);
    if (m_ShapeModule.GetEnabled())
        m_ShapeModule.Start(m_RunState, ps, matrix, first);
    const float u = time / m_Settings.lengthInSec;
    const MinMaxCurve& startSpeed = m_InitialModule.startSpeed;
    for (size_t i = first; i < ps.Count(); ++i)
    {
        // The random number comes from the particle's own seed and a stream reserved for start
        // speed, so the same seed gives the same value again.
        const float r = ParticleStreamFloat(ps.randomSeed[i], ParticleStreams::kStartSpeed);
        const float w = startSpeed.Evaluate(u, r);
        // The velocity left by the start modules is scaled by the start speed, then the inherited
        // share of the emitter's movement is added.
        ps.velocity[i] = ps.velocity[i] * w + emitterVelocity * m_InitialModule.inheritVelocity;
    }

    size_t end = ps.Count();
    for (size_t i = first; i < end;)
    {
        const size_t k = i - first;
        float o = 0.0f;
        // o is the part of the step the particle has already lived: 0 is the step's end, 1 its
        // beginning. With a carry of 0.5 and an interval of 0.25, the first particles get 0.125,
        // 0.375 and 0.625. Those from index spread on keep 0 and appear at the end of the step.
        if (spread > 0 && k < size_t(spread))
            o = std::clamp((float(k) + spreadState.carry) * spreadState.interval, 0.0f, 1.0f);
        const float m = o * dt;
        UpdateSingleParticleModules(ps, i, m);
        // Puts the particle back to where the emitter was at its birth. With o 0.25, extra 2 and
        // dt 0.02, that is 0.045 seconds of emitter movement.
        ps.position[i] = ps.position[i] - emitterVelocity * ((o + extra) * dt);
        ps.lifetime[i] -= m;
        if (ps.lifetime[i] < 0.0f)
        {
            // A particle can outlive its lifetime within its first step; it still triggers its
            // death sub-emitters. The slot is then processed again with the particle moved into
            // it.
            KillParticle(ps, i, end);
            continue;
        }
        ps.position[i] = ps.position[i] + (ps.velocity[i] + ps.animatedVelocity[i]) * (o * dt);
        if (ps.usesRotationalSpeed)
            ps.rotation[i] += ps.rotationalSpeed[i] * (o * dt);
        if (m_SubModule.GetEnabled())
            m_SubModule.Update(*this, ps, i, i + 1, m);
        ++i;
    }
    ps.Resize(end);
}

// Applies the same modules in the same order as the start of UpdateParticles, to one particle.
// Keep the two in step, or a particle's first partial step will behave unlike its later ones.
// Ageing and movement are left to the caller.
void ParticleSystem::UpdateSingleParticleModules(ParticleBuffer& ps, size_t i, float dt)
{
    const ParticleSystemRunState& rs = m_RunState;
    m_InitialModule.Update(m_Settings, rs, ps, i, i + 1, dt);
    if (m_RotationModule.GetEnabled())
        m_RotationModule.Update(ps, i, i + 1);
    if (m_VelocityModule.GetEnabled())
        m_VelocityModule.Update(m_Settings, rs, ps, i, i + 1);
    if (m_ForceModule.GetEnabled())
        m_ForceModule.Update(m_Settings, rs, ps, i, i + 1, dt);
    if (m_ExternalForcesModule.GetEnabled())
        m_ExternalForcesModule.Update(m_Settings, rs, ps, i, i + 1, dt);
    if (m_ClampVelocityModule.GetEnabled())
        m_ClampVelocityModule.Update(m_Settings, rs, ps, i, i + 1);
    if (m_RotationBySpeedModule.GetEnabled())
        m_RotationBySpeedModule.Update(ps, i, i + 1);
}

void ParticleSystem::MergePendingParticles()
{
    if (m_PendingParticles.Empty())
        return;
    // The target is always the system's main buffer, even while StepLoop works on another one
    // passed to it.
    m_Particles.MergeFrom(m_PendingParticles);
}

void ParticleSystem::EndUpdate()
{
    ParticleSystemRunState& rs = m_RunState;
    // Events go out before the sub-emitter records are freed, and the merge comes after both, so
    // pending particles added by the delivery are still included in the bounds sent to the
    // renderer.
    if (!rs.subEmitterEvents.empty())
        DeliverSubEmitterEvents();
    FreeSubEmitterRecords();
    CollisionModule::ReleasePlanes(rs);
    ExternalForcesModule::ReleaseZones(rs);
    MergePendingParticles();
    if (ParticleSystemRenderer* renderer = GetRenderer())
    {
        AABBMinMax box = AABBMinMax::Empty();
        ParticleSystemRenderer::ComputeHierarchyBounds(*this, box, true, *renderer);
        renderer->SetLocalAABB(box.ToAABB());
    }
}

void ParticleSystem::UpdateBounds(const ParticleBuffer& ps)
{
    ParticleSystemRunState& rs = m_RunState;
    if (ps.Empty())
    {
        // An empty system gets a point at the origin, without the size margin.
        rs.boundsMin = rs.boundsMax = Vector3f(0.0f, 0.0f, 0.0f);
        return;
    }
    const float inf = std::numeric_limits<float>::infinity();
    // An inverted box: the first particle position replaces both corners.
    Vector3f lo(inf, inf, inf), hi(-inf, -inf, -inf);
    // Here the box comes from the settings alone and covers a particle's whole possible life,
    // whatever the particles are doing now. Stretched rendering needs actual velocities and so
    // takes the other branch.
    const bool closedForm = rs.supportsClosedForm && !rs.closedFormInvalidated && !m_RendererStretches;
    if (closedForm)
    {
        const float T = m_InitialModule.startLifetime.ValueRangeHigh();
        float sLo, sHi;
        m_InitialModule.startSpeed.ValueRange(sLo, sHi);
        lo = hi = Vector3f(0.0f, 0.0f, 0.0f);
        // Travel is measured along the local z axis. A lifetime of 5 and speeds from 1 to 3 reach
        // z 5 to 15; since the box started as the origin, it spans 0 to 15.
        const Vector3f a(0.0f, 0.0f, T * sLo), b(0.0f, 0.0f, T * sHi);
        lo = Min(lo, Min(a, b));
        hi = Max(hi, Max(a, b));
        if (m_ShapeModule.GetEnabled())
        {
            Vector3f shapeMin, shapeMax;
            m_ShapeModule.GetBounds(rs.emitterScale, T * sLo, T * sHi, shapeMin, shapeMax);
            lo = Min(lo, shapeMin);
            hi = Max(hi, shapeMax);
        }
        const Vector3f g = m_InitialModule.GetGravity(m_Settings, rs);
        const Vector3f fall = g * (0.5f * T * T);
        // Gravity extends the box on one side only. With -9.81 and a lifetime of 2 the fall is
        // -19.62, so lo drops by that much and hi stays.
        hi = hi + Max(fall, Vector3f(0.0f, 0.0f, 0.0f));
        lo = lo + Min(fall, Vector3f(0.0f, 0.0f, 0.0f));
        if (m_VelocityModule.GetEnabled())
        {
            Vector3f dMin, dMax;
            m_VelocityModule.GetBounds(rs.localToWorld, T, dMin, dMax);
            // Added to the corners, not merged with them, because this displacement comes on top
            // of any position reached so far.
            lo = lo + dMin;
            hi = hi + dMax;
        }
        if (m_ForceModule.GetEnabled())
        {
            Vector3f dMin, dMax;
            m_ForceModule.GetBounds(rs.localToWorld, T, dMin, dMax);
            lo = lo + dMin;
            hi = hi + dMax;
        }
    }
    else
    {
        for (size_t i = 0; i < ps.Count(); ++i)
        {
            lo = Min(lo, ps.position[i]);
            hi = Max(hi, ps.position[i]);
        }
        if (m_RendererStretches)
        {
            for (size_t i = 0; i < ps.Count(); ++i)
            {
                const Vector3f v = ps.velocity[i] + ps.animatedVelocity[i];
                const float speedSquared = SqrMagnitude(v);
                // Skips particles that hardly move, which keeps the division by the speed below
                // away from zero.
                if (!(speedSquared > 0.00001f))
                    continue;
                // Dividing by the speed makes the length part independent of it. With a velocity
                // scale of 0, a length scale of 2, size 1 and speed 4 without animated velocity, s
                // is 0.5 and the tail lies 2 units behind.
                const float s = m_RendererVelocityScale + m_RendererLengthScale * ps.size[i] / std::sqrt(speedSquared);
                const Vector3f tail = ps.position[i] - ps.velocity[i] * s;
                lo = Min(lo, tail);
                hi = Max(hi, tail);
            }
        }
    }
    float margin = 0.71f * m_InitialModule.startSize.ValueRangeHigh();
    if (m_SizeModule.GetEnabled())
        margin *= m_SizeModule.curve.ValueRangeHigh();
    if (m_SizeBySpeedModule.GetEnabled())
        margin *= m_SizeBySpeedModule.curve.ValueRangeHigh();
    // A curve with a negative upper value would otherwise pull the box inwards.
    margin = std::max(margin, 0.0f);
    const Vector3f m(margin, margin, margin);
    rs.boundsMin = lo - m;
    rs.boundsMax = hi + m;
}

// Adds up the particle count over the expected steps, which PrepareUpdate uses to size the event
// list. With 10 particles and 2 steps emitting 3 each, the counts are 13 and 16, so the result is
// 29 + 5 + 16 = 50. Deaths are not considered.
int32_t ParticleSystem::EstimateParticleSteps(bool fixedStep, float dt)
{
    ParticleSystemRunState& rs = m_RunState;
    // ComputeEmission works on the live emission state, so that is put back at the end; otherwise
    // the estimate would use up emission meant for the real update.
    const EmissionState saved = rs.emissionState;
    const float step = ComputeStepSize(fixedStep, dt);
    int64_t c = int64_t(m_Particles.Count());
    int64_t result;
    // Taken when not even one step fits into the frame, as with a fixed step longer than dt, or
    // when the step is not positive.
    if (!(step > 0.0f) || step > dt)
        result = c + 5;
    else
    {
        int64_t sum = 0;
        float time = rs.time;
        // Beyond the event cap the estimate no longer matters: the capacity is capped there.
        for (float left = dt; left >= step && sum <= kParticleMaxEvents; left -= step)
        {
            const float before = time;
            time += step;
            time = m_Settings.looping ? std::fmod(time, m_Settings.lengthInSec) : std::min(m_Settings.lengthInSec, time);
            if (m_EmissionModule.GetEnabled())
                c += m_EmissionModule.ComputeEmission(rs.emissionState, rs.emitterVelocity, before, time, step, m_Settings.lengthInSec).total;
            sum += c;
        }
        result = sum + 5 + c;
    }
    rs.emissionState = saved;
    return int32_t(std::min<int64_t>(result, std::numeric_limits<int32_t>::max()));
}

// Starts from the particles' stored colours and sizes and lets the modules alter only the copies
// in out. The stored values stay as they were, so the effects do not pile up from one call to the
// next. The arrays in out must already reach to.
void ParticleSystem::UpdateAppearance(const ParticleBuffer& ps, ParticleAppearance& out, size_t from, size_t to) const
{
    for (size_t i = from; i < to; ++i)
    {
        out.colors[i] = ps.color[i];
        out.sizes[i] = ps.size[i];
    }
    if (m_ColorModule.GetEnabled())
        m_ColorModule.Update(ps, out.colors.data(), from, to);
    if (m_ColorBySpeedModule.GetEnabled())
        m_ColorBySpeedModule.Update(ps, out.colors.data(), from, to);
    if (m_SizeModule.GetEnabled())
        m_SizeModule.Update(ps, out.sizes.data(), from, to);
    if (m_SizeBySpeedModule.GetEnabled())
        m_SizeBySpeedModule.Update(ps, out.sizes.data(), from, to);
    if (m_UVModule.GetEnabled())
    {
        // The frames array may not exist yet, so it is made sure of before its data pointer is
        // taken.
        out.EnsureFrames();
        m_UVModule.Update(ps, out.frames.data(), from, to);
    }
    else if (out.hasFrames)
    {
        // Frames left from a time when the module was enabled would otherwise keep showing; if
        // there is no array, nothing needs clearing.
        for (size_t i = from; i < to; ++i)
            out.frames[i] = 0.0f;
    }
}
