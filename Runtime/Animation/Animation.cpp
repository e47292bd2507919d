/*
 * Plays legacy animation clips on an object. The component turns its clip references into
 * AnimationStates on first use; play, fade and queue calls only change the weights, flags and
 * queue of those states. Once per pass the manager calls UpdateAnimation on the components in its
 * normal or physics list, which advances the states, starts queued ones that are due and then
 * samples the pose. List membership depends on enabling, activity, visibility and having states,
 * so changes to these go through RegisterWithManagers. Event callbacks may change the states
 * during an update, so states deleted then are retired and freed when the outermost update ends.
 */
#include "Runtime/Animation/Animation.h"

#include <algorithm>
#include <limits>

#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Animation/AnimationStateNetworkProvider.h"
#include "Runtime/Animation/ClipRangeCopy.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Core/Log.h"
#include "Runtime/PlayerLifecycle/PlayerLoopHooks.h"
#include "Runtime/Renderers/Renderer.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeConverter.h"
#include "Runtime/Time/TimeManager.h"

QUARN_IMPLEMENT_OBJECT_CLASS(Animation, kConcreteClass, .initialize = &Animation::InitializeClass, .cleanup = &Animation::CleanupClass);

namespace
{
AnimationManager* g_AnimationManager = nullptr;

constexpr int kLineBlendNotFound = 413;
constexpr int kLineCrossFadeNotFound = 421;
constexpr int kLineQueueNotFound = 430;
constexpr int kLineBlendNotAttached = 454;
constexpr int kLineCrossFadeNotAttached = 516;
constexpr int kLineQueueNotAttached = 524;
constexpr int kLineDefaultClipMissing = 400;
constexpr int kLineClipNotLegacy = 1901;

double AnimationCurrentTime()
{
    const TimeManager* time = GetTimeManager();
    return time != nullptr ? time->GetCurTime() : 0.0;
}

// An id that resolves to nothing or to an object of another class gives null, so callers need only
// the null check.
AnimationClip* AnimationResolveClip(const PPtr<AnimationClip>& clip) { return dynamic_cast<AnimationClip*>(ResolvePPtr(clip.GetInstanceID())); }

void AnimationManagerUpdate()
{
    if (AnimationManager* manager = AnimationManager::Get())
        manager->Update();
}

// The remaining time of a state: to its stop time for wrap modes 0 and 1, endless otherwise.
float AnimationRemainingTime(const AnimationState& state)
{
    // A state stopping at 2.0 and standing at 1.5 has 0.5 left. Past the stop time the result is
    // negative, which the maxima in ProcessQueue, starting at 0, ignore.
    if (state.GetWrapMode() == kWrapModeDefault || state.GetWrapMode() == kWrapModeOnce)
        return float(double(state.GetStopTime()) - state.GetTime());
    return std::numeric_limits<float>::infinity();
}
} // namespace

// ---- the manager ----

void AnimationManager::Create()
{
    if (g_AnimationManager != nullptr)
        return;
    g_AnimationManager = new AnimationManager();
    GetPlayerLoopHooks().animationUpdate = &AnimationManagerUpdate;
    CreateAnimationStateNetworkProvider();
}

void AnimationManager::Destroy()
{
    if (g_AnimationManager == nullptr)
        return;
    // The hook is cleared only while it is still this manager's, so a function installed by
    // someone else stays.
    if (GetPlayerLoopHooks().animationUpdate == &AnimationManagerUpdate)
        GetPlayerLoopHooks().animationUpdate = nullptr;
    // The nodes live inside the components, which may outlive the manager. Each is unlinked so
    // that none keeps pointing at the list heads deleted below.
    while (g_AnimationManager->m_Normal.IsLinked())
        g_AnimationManager->m_Normal.next->Unlink();
    while (g_AnimationManager->m_Physics.IsLinked())
        g_AnimationManager->m_Physics.next->Unlink();
    delete g_AnimationManager;
    g_AnimationManager = nullptr;
    DestroyAnimationStateNetworkProvider();
}

AnimationManager* AnimationManager::Get() { return g_AnimationManager; }

// Also serves to move a node already in a list: SetAnimatePhysics and the pass in Update both rely
// on InsertAfter taking the node out of its old place.
void AnimationManager::Add(Animation& animation, bool physics) { animation.GetManagerNode().InsertAfter(physics ? m_Physics : m_Normal); }

void AnimationManager::Update()
{
    const TimeManager* time = GetTimeManager();
    const double now = time != nullptr ? time->GetCurTime() : 0.0;
    // One call serves one list only: the physics list during a fixed step, the normal list
    // otherwise.
    AnimationListNode& list = time != nullptr && time->IsUsingFixedTimeStep() ? m_Physics : m_Normal;
    // Everything moves to a pass list; each is put back at the front before it updates, so the list
    // keeps its order, a component that leaves is not visited and one that joins waits for the next pass.
    AnimationListNode pass;
    if (list.IsLinked())
    {
        // The local head takes over the whole ring: both end nodes are pointed at it before the
        // real list is closed on itself, which leaves that list empty for this pass.
        pass.next = list.next;
        pass.previous = list.previous;
        pass.next->previous = &pass;
        pass.previous->next = &pass;
        list.next = list.previous = &list;
    }
    while (pass.IsLinked())
    {
        // Taking from the back and inserting at the front restores the order: from A B C, first C
        // goes back, then B before it, then A. The updates themselves therefore run C, B, A. The
        // node is relinked before its update, so a component that leaves during the update unlinks
        // from the real list.
        AnimationListNode* node = pass.previous;
        node->InsertAfter(list);
        node->owner->UpdateAnimation(now);
    }
}

// ---- the component ----

Animation::Animation(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) { m_ManagerNode.owner = this; }

Animation::~Animation()
{
    ClearCullingRenderers();
    // At depth zero DeleteAllStates frees the states directly unless a sample is marked as
    // running; the flush below takes those and the ones retired earlier.
    m_UpdateDepth = 0;
    DeleteAllStates();
    FlushRetiredStates();
    ReleaseBoundTargets();
    m_ManagerNode.Unlink();
}

void Animation::InitializeClass()
{
    AnimationClip::SetStateHook(&AnimationState::OnLegacyClipChanged);
    AnimationManager::Create();
    // The second name of each pair is the one Transfer asks for, so data written under the first
    // name still reaches it.
    RegisterRenamedField("Animation", "m_PlayFixedFrameRate", "m_AnimatePhysics");
    RegisterRenamedField("Animation", "m_AnimateIfVisible", "m_AnimateOnlyIfVisible");
}

void Animation::CleanupClass()
{
    AnimationClip::SetStateHook(nullptr);
    AnimationManager::Destroy();
    CurveBinder::ReleaseTypeTreeCache();
}

void Animation::ReleaseBeforeDestroy()
{
    UnregisterFromManagers();
    // What other objects hold of this one goes here, on the destroying thread, and not with the
    // object on the deletion thread: the renderers' callbacks, and the states, each linked into its
    // clip's list, which the clip walks when it is destroyed. A renderer or a clip may change or be
    // destroyed meanwhile. States kept for an update still in progress only leave the lists.
    ClearCullingRenderers();
    DeleteAllStates();
    for (AnimationState* state : m_RetiredStates)
        state->LeaveClipList();
    Super::ReleaseBeforeDestroy();
}

void Animation::PostLoad(int32_t loadMode)
{
    Super::PostLoad(loadMode);
    // Callbacks of an earlier load are dropped first. Without states there is nothing to cull yet,
    // and BuildStates collects the renderers when it makes some.
    ClearCullingRenderers();
    if (m_CullingType == kCullingBasedOnRenderers && !m_States.empty())
        RecomputeCulling();
    GameObject* gameObject = GetGameObjectPtr();
    // Playing the default clip also builds the states through GetStateForClip, and with them the
    // component joins the manager's list.
    if (m_PlayAutomatically && (loadMode & (1 | kPostLoadCreated | kPostLoadActivated)) != 0 && gameObject != nullptr &&
        gameObject->IsActiveInHierarchy())
        PlayDefaultAnimation(kPlayModeStopAll);
}

void Animation::Deactivate(int32_t reason)
{
    Stop();
    if (!m_BoundTargets.empty())
    {
        // A running sample may still be working on the bound targets, so then only the request to
        // release them is recorded.
        if (m_Sampling)
            m_ReleaseBoundTargetsAfterSample = true;
        else
            ReleaseBoundTargets();
        // The targets are gone or about to go, so the next sample has to bind them again.
        m_DirtyFlags |= kDirtyBindings;
    }
    Super::Deactivate(reason);
}

void Animation::JoinManagers() { RegisterWithManagers(); }
void Animation::LeaveManagers() { UnregisterFromManagers(); }

void Animation::RegisterWithManagers()
{
    // Leaves first and rejoins only if every condition holds, so one call is right after any
    // change to the enabled flag, visibility, activity or states, whichever way it went. A
    // component without states stays out until BuildStates or AddClip calls this again.
    UnregisterFromManagers();
    GameObject* gameObject = GetGameObjectPtr();
    if (!GetEnabled() || !(m_Visible || m_CullingType == kCullingAlwaysAnimate) || gameObject == nullptr || !gameObject->IsActiveInHierarchy() ||
        m_States.empty())
        return;
    if (AnimationManager* manager = AnimationManager::Get())
        manager->Add(*this, m_AnimatePhysics);
}

void Animation::UnregisterFromManagers() { m_ManagerNode.Unlink(); }

void Animation::SetAnimatePhysics(bool animatePhysics)
{
    m_AnimatePhysics = animatePhysics;
    // A component outside the lists only keeps the flag; RegisterWithManagers picks the list by it
    // on joining.
    if (IsInManagerList())
        if (AnimationManager* manager = AnimationManager::Get())
            manager->Add(*this, animatePhysics);
}

void Animation::SetCullingType(int32_t type)
{
    // Values 2 and 3 are folded into the renderer-based type, as Transfer does for stored data.
    m_CullingType = type == 2 || type == 3 ? kCullingBasedOnRenderers : type;
    ClearCullingRenderers();
    // RecomputeCulling ends in SetVisible, which registers the component itself, so only the other
    // branch has to do so.
    if (m_CullingType == kCullingBasedOnRenderers && !m_States.empty())
        RecomputeCulling();
    else
        RegisterWithManagers();
}

AnimationClip* Animation::GetClip() const { return AnimationResolveClip(m_Animation); }

void Animation::SetClips(const std::vector<AnimationClip*>& clips)
{
    // A null clip keeps its slot as instance id 0, which BuildStates skips. States already built
    // are not touched by this call.
    m_Animations.clear();
    for (AnimationClip* clip : clips)
        m_Animations.emplace_back(clip != nullptr ? clip->GetInstanceID() : 0);
}

// ---- states ----

bool Animation::CheckLegacyClip(AnimationClip& clip)
{
    if (clip.IsLegacy())
        return true;
    const std::string message = std::string("The AnimationClip '") + clip.GetName() + "' used by the Animation component '" + GetName() +
                                "' must be marked as Legacy.";
    ReportMessage(message.c_str(), 0, "", kLineClipNotLegacy, kLogModeWarning, clip.GetInstanceID());
    return false;
}

void Animation::BuildStates()
{
    // States are made once, on first need; the accessors call this freely because it returns at
    // once while there are any.
    if (!m_States.empty() || m_Animations.empty())
        return;
    m_States.reserve(m_Animations.size());
    for (const PPtr<AnimationClip>& reference : m_Animations)
    {
        AnimationClip* clip = AnimationResolveClip(reference);
        if (clip == nullptr || !CheckLegacyClip(*clip))
            continue;
        AnimationState* state = new AnimationState();
        // The clip's own wrap mode wins when it is nonzero; a clip with 0 takes the component's.
        state->Init(clip->GetName(), clip, clip->GetWrapMode() != 0 ? clip->GetWrapMode() : m_WrapMode, false, AnimationCurrentTime());
        m_States.push_back(state);
    }
    // Must follow the filling of m_States: it goes through SetVisible and RegisterWithManagers,
    // which refuses a component without states, and may run a first update straight away.
    if (m_CullingType == kCullingBasedOnRenderers)
        RecomputeCulling();
    m_DirtyFlags |= kDirtyBindings;
    RegisterWithManagers();
}

AnimationState* Animation::GetState(const std::string& name)
{
    BuildStates();
    // The first match wins among equal names. A queued clone carries a longer name, so asking for
    // its source's name does not find the clone here.
    for (AnimationState* state : m_States)
        if (state->GetName() == name)
            return state;
    return nullptr;
}

AnimationState* Animation::GetStateForClip(const AnimationClip* clip)
{
    BuildStates();
    // A queued clone has its source's clip but is appended behind it, so the source is met first.
    for (AnimationState* state : m_States)
        if (state->GetClip() == clip)
            return state;
    return nullptr;
}

int32_t Animation::GetStateCount()
{
    BuildStates();
    return int32_t(m_States.size());
}

AnimationState* Animation::GetStateAtIndex(int32_t index)
{
    BuildStates();
    return index >= 0 && size_t(index) < m_States.size() ? m_States[size_t(index)] : nullptr;
}

int32_t Animation::IndexOfState(const AnimationState* state) const
{
    // Compares addresses only and never reads the state, so it can also be asked about a state
    // that has left the list.
    const auto found = std::find(m_States.begin(), m_States.end(), state);
    return found == m_States.end() ? -1 : int32_t(found - m_States.begin());
}

void Animation::DeleteStateAt(size_t index)
{
    AnimationState* state = m_States[index];
    m_States.erase(m_States.begin() + static_cast<std::ptrdiff_t>(index));
    // Queue entries hold plain pointers, so those naming this state go with it.
    m_Queue.erase(std::remove_if(m_Queue.begin(), m_Queue.end(), [state](const QueuedAnimation& entry) { return entry.state == state; }),
                  m_Queue.end());
    m_ActiveStateCount = 0;
    // Callers further up the stack may still hold the state during an update or a sample, so it is
    // parked until FlushRetiredStates. Staying allocated also keeps a new state from getting the
    // same address, which would mislead IndexOfState.
    if (m_UpdateDepth > 0 || m_Sampling)
        m_RetiredStates.push_back(state);
    else
        delete state;
}

void Animation::FlushRetiredStates()
{
    for (AnimationState* state : m_RetiredStates)
        delete state;
    m_RetiredStates.clear();
}

void Animation::DeleteAllStates()
{
    while (!m_States.empty())
        DeleteStateAt(m_States.size() - 1);
    m_Queue.clear();
}

void Animation::ReleaseBoundTargets()
{
    // The swap hands the old storage to a temporary that dies with the statement, leaving an empty
    // array under the same memory label.
    dynamic_array<BoundTarget>(kMemAnimation).swap(m_BoundTargets);
    m_BoundTransforms.clear();
    m_ChannelMask = 0;
    m_ActiveStateCount = 0;
}

void Animation::ReportStateNotFound(const std::string& name, int line)
{
    const std::string message = "The animation state " + name +
                                " could not be played because it couldn't be found!\nPlease attach an animation clip with the name '" + name +
                                "' or call this function only for existing animations.";
    ReportMessage(message.c_str(), 0, "", line, kLogModeError, GetInstanceID());
}

void Animation::ReportStateNotAttached(const AnimationState& state, int line)
{
    const std::string message = "The animation state " + state.GetName() +
                                " could not be played because it is not attached to the animation component!\nYou have to provide an "
                                "animation state that is attached to the same animation component.";
    ReportMessage(message.c_str(), 0, "", line, kLogModeError, GetInstanceID());
}

// ---- playing ----

bool Animation::Play(const std::string& name, int32_t playMode)
{
    // Queueing waits for the states of the same layer; every other mode is a cross-fade of length
    // 0, which switches the weights at once.
    if (playMode == kPlayModeQueue)
        QueueCrossFade(name, kQueueModeCompleteOthers, kPlayModeStopSameLayer, 0.0f);
    else
        CrossFade(name, 0.0f, playMode);
    return true;
}

void Animation::PlayState(AnimationState& state, int32_t playMode)
{
    if (playMode == kPlayModeQueue)
        QueueCrossFadeState(state, kQueueModeCompleteOthers, kPlayModeStopSameLayer, 0.0f);
    else
        CrossFadeState(state, playMode, true, 0.0f);
}

void Animation::CrossFade(const std::string& name, float fadeLength, int32_t playMode)
{
    AnimationState* state = GetState(name);
    if (state == nullptr)
        return ReportStateNotFound(name, kLineCrossFadeNotFound);
    CrossFadeState(*state, playMode, true, fadeLength);
}

void Animation::CrossFadeState(AnimationState& target, int32_t playMode, bool clearQueue, float fadeLength)
{
    // The mode is tested as a bit here. Without the bit only states on the target's layer are
    // faded, and other layers keep playing.
    const bool allLayers = (playMode & kPlayModeStopAll) != 0;
    bool met = false;
    for (size_t i = 0; i < m_States.size(); ++i)
    {
        AnimationState& state = *m_States[i];
        if (!allLayers && state.GetLayer() != target.GetLayer())
            continue;
        // The target is recognised by address while walking the list, so a state of another
        // component is never enabled here; met stays false and the error is reported at the end.
        if (&state == &target)
        {
            met = true;
            state.SetEnabled(true);
            // Fades of 0.001 seconds or less count as none. With 0.3 the target heads for weight 1
            // and the others for 0 over 0.3 seconds; with 0 the target gets 1 and the others stop
            // now.
            if (fadeLength > 0.001f)
                state.SetWeightTarget(1.0f, fadeLength, false);
            else
                state.SetWeightImmediate(1.0f, false);
            state.SetFadeOutLength(fadeLength);
        }
        else if (fadeLength > 0.001f)
            state.SetWeightTarget(0.0f, fadeLength, true);
        else
        {
            state.Stop();
            state.SetWeight(0.0f);
        }
    }
    if (clearQueue)
    {
        // Waiting clones are flagged rather than deleted, because this may run inside an event
        // callback; the next pass of UpdateAnimation over the states removes them. After an erase
        // the next entry has moved to i, so i stays.
        for (size_t i = 0; i < m_Queue.size();)
        {
            AnimationState* clone = m_Queue[i].state;
            if (allLayers || clone->GetLayer() == target.GetLayer())
            {
                clone->Stop();
                clone->SetFlag(AnimationState::kQueuedClone, true);
                clone->SetFlag(AnimationState::kToBeRemoved, true);
                m_Queue.erase(m_Queue.begin() + static_cast<std::ptrdiff_t>(i));
            }
            else
                ++i;
        }
    }
    if (!met)
        ReportStateNotAttached(target, kLineCrossFadeNotAttached);
}

void Animation::Blend(const std::string& name, float targetWeight, float fadeLength)
{
    AnimationState* state = GetState(name);
    if (state == nullptr)
        return ReportStateNotFound(name, kLineBlendNotFound);
    BlendState(*state, targetWeight, fadeLength);
}

void Animation::BlendState(AnimationState& state, float targetWeight, float fadeLength)
{
    // Unlike a cross-fade this leaves the weights of all other states alone, so several states can
    // be mixed on one layer.
    if (IndexOfState(&state) < 0)
        return ReportStateNotAttached(state, kLineBlendNotAttached);
    state.SetEnabled(true);
    state.SetWeightTarget(targetWeight, fadeLength, false);
    state.SetFadeOutLength(fadeLength);
}

AnimationState* Animation::QueueCrossFade(const std::string& name, int32_t queueMode, int32_t playMode, float fadeLength)
{
    AnimationState* state = GetState(name);
    if (state == nullptr)
    {
        ReportStateNotFound(name, kLineQueueNotFound);
        return nullptr;
    }
    return QueueCrossFadeState(*state, queueMode, playMode, fadeLength);
}

AnimationState* Animation::QueueCrossFadeState(AnimationState& state, int32_t queueMode, int32_t playMode, float fadeLength)
{
    AnimationState* clone = CloneForQueue(state);
    if (clone == nullptr)
    {
        ReportStateNotAttached(state, kLineQueueNotAttached);
        return nullptr;
    }
    clone->SetFlag(AnimationState::kQueuedClone, true);
    // A clone played now never enters m_Queue, so clearing the queue in the same call cannot flag
    // it for removal. In both cases the component owns the clone and the returned pointer is only
    // borrowed.
    if (queueMode == kQueueModePlayNow)
        CrossFadeState(*clone, playMode, true, fadeLength);
    else
        m_Queue.push_back(QueuedAnimation{playMode, fadeLength, clone});
    return clone;
}

AnimationState* Animation::CloneForQueue(AnimationState& source)
{
    BuildStates();
    // The source must belong to this component, since the clone shares its curves; null tells the
    // caller to report it.
    if (IndexOfState(&source) < 0)
        return nullptr;
    AnimationState* clone = new AnimationState();
    // A clone of "Walk" is named "Walk - Queued Clone" and keeps "Walk" as its source name, by
    // which StopNamed and IsPlaying find it. Being a state of its own, it can wait while the
    // source is still playing.
    clone->Init(source.GetName() + " - Queued Clone", source.GetClip(), source.GetWrapMode(), true, AnimationCurrentTime());
    clone->SetSourceName(source.GetName());
    clone->SetLayer(source.GetLayer());
    clone->ShareCurvesOf(source);
    // The curves are shared, so whatever Init marked dirty is dropped before an update can add it
    // to the component's flags; only the order of states has changed.
    clone->SetDirtyBits(0);
    m_States.push_back(clone);
    m_DirtyFlags |= kDirtyOrder;
    return clone;
}

bool Animation::PlayDefaultAnimation(int32_t playMode)
{
    AnimationClip* clip = GetClip();
    if (clip == nullptr)
        return false;
    // This lookup builds the states if needed. The default clip must also be among the attached
    // clips, since only those have states.
    AnimationState* state = GetStateForClip(clip);
    if (state == nullptr)
    {
        ReportMessage("Default clip could not be found in attached animations list.", 0, "", kLineDefaultClipMissing, kLogModeInfo,
                      GetInstanceID());
        return false;
    }
    PlayState(*state, playMode);
    return true;
}

// ---- stopping and time ----

void Animation::Stop()
{
    for (AnimationState* state : m_States)
        state->Stop();
    m_Queue.clear();
}

void Animation::StopNamed(const std::string& name)
{
    // Clones go by the name of their source, so stopping "Walk" stops its queued copies as well,
    // and the erase below keeps waiting ones from starting later.
    for (AnimationState* state : m_States)
        if ((!state->IsClone() && state->GetName() == name) || (state->IsClone() && state->GetSourceName() == name))
            state->Stop();
    m_Queue.erase(std::remove_if(m_Queue.begin(), m_Queue.end(), [&](const QueuedAnimation& entry) { return entry.state->GetSourceName() == name; }),
                  m_Queue.end());
}

void Animation::Rewind()
{
    for (AnimationState* state : m_States)
        state->SetTime(0.0);
}

void Animation::RewindNamed(const std::string& name)
{
    if (AnimationState* state = GetState(name))
        state->SetTime(0.0);
}

void Animation::Sample()
{
    bool contributes = false;
    for (AnimationState* state : m_States)
    {
        // The states' dirty bits are gathered into the component before sampling and cleared, so
        // each change is counted once. No time is advanced here.
        m_DirtyFlags |= state->GetDirtyBits();
        state->SetDirtyBits(0);
        // Without an enabled state that has a clip and a weight above 0.0001, nothing is sampled
        // and the pose stays as it is.
        if (state->GetClip() != nullptr && state->IsEnabled() && state->GetWeight() > 0.0001f)
            contributes = true;
    }
    if (contributes)
        SampleAndBlend();
}

// ---- queries and settings ----

bool Animation::IsAnyPlaying()
{
    for (AnimationState* state : m_States)
        if (state->IsEnabled())
            return true;
    return false;
}

bool Animation::IsPlaying(const std::string& name)
{
    if (AnimationState* state = GetState(name); state != nullptr && state->IsEnabled())
        return true;
    // The named state may be idle while a clone of it plays, which counts as playing too.
    for (AnimationState* state : m_States)
        if (state->IsClone() && state->GetSourceName() == name && state->IsEnabled())
            return true;
    return false;
}

void Animation::SetWrapMode(int32_t mode)
{
    m_WrapMode = mode;
    // Overrides the mode of every existing state, including those that took theirs from the clip;
    // states built later again prefer the clip's own.
    for (AnimationState* state : m_States)
        state->SetWrapMode(mode);
}

void Animation::AddClip(AnimationClip& clip, const std::string& newName, int32_t firstFrame, int32_t lastFrame, bool addLoopFrame)
{
    if (!CheckLegacyClip(clip))
        return;
    AnimationClip* added = &clip;
    // The caller's clip is attached as it is only when no range, loop frame or new name is asked
    // for. Otherwise a copy is made, so the original keeps its name and curves.
    const bool rangeWanted = addLoopFrame || firstFrame != kNoFirstFrame || lastFrame != kNoLastFrame;
    if (rangeWanted || newName != clip.GetName())
    {
        added = static_cast<AnimationClip*>(ProduceObject(ClassIDs::AnimationClip, 0, kMemAnimation, kCreateObjectDefault));
        if (added == nullptr)
            return;
        CopySerialized(clip, *added);
        added->SetName(newName.c_str());
        if (rangeWanted)
        {
            // The copy arrived with all curves; they are cleared so that only the wanted range is
            // filled in. Frames become seconds by the sample rate: at 30 per second, frames 15 to
            // 45 are 0.5 to 1.5.
            added->ClearCurves();
            const float rate = clip.GetSampleRate();
            ClipRangeCopy(clip, *added, addLoopFrame, float(firstFrame) / rate, float(lastFrame) / rate);
        }
    }

    // A clip of the same name is replaced in its slot, so the other entries keep their indexes;
    // only a new name adds an entry.
    bool replaced = false;
    for (PPtr<AnimationClip>& entry : m_Animations)
    {
        AnimationClip* existing = AnimationResolveClip(entry);
        if (existing != nullptr && newName == existing->GetName())
        {
            entry.SetInstanceID(added->GetInstanceID());
            replaced = true;
            break;
        }
    }
    if (!replaced)
        m_Animations.emplace_back(added->GetInstanceID());

    // With no states yet, BuildStates will make one for this clip from m_Animations when it is
    // first needed.
    if (m_States.empty())
        return;
    m_DirtyFlags |= kDirtyBindings;
    for (size_t i = 0; i < m_States.size(); ++i)
        if (m_States[i]->GetName() == newName)
        {
            // The loop must end here, as the erase shifts the states behind i. During an update
            // the old state is only retired.
            DeleteStateAt(i);
            break;
        }
    AnimationState* state = new AnimationState();
    state->Init(newName, added, added->GetWrapMode() != 0 ? added->GetWrapMode() : m_WrapMode, false, AnimationCurrentTime());
    m_States.push_back(state);
    m_DirtyFlags |= kDirtyOrder;
    RegisterWithManagers();
}

// ---- per frame ----

void Animation::ProcessQueue(bool& needsSample)
{
    // Maxima over the enabled states, of the layer and of all layers, kept until an entry starts.
    bool haveAll = false;
    float allMax = 0.0f;
    bool haveLayer = false;
    int32_t layerOf = 0;
    float layerMax = 0.0f;
    for (size_t i = 0; i < m_Queue.size();)
    {
        // Copied, because the slot is erased before the entry is used.
        const QueuedAnimation entry = m_Queue[i];
        float wait = 0.0f;
        if (entry.playMode == kPlayModeStopAll)
        {
            if (!haveAll)
            {
                // Starting at 0 means that with nothing enabled the wait is 0 and the entry starts
                // at once. One endlessly looping state makes it infinite, which holds the entry
                // back until that state is disabled.
                allMax = 0.0f;
                for (AnimationState* state : m_States)
                    if (state->IsEnabled())
                        allMax = std::max(allMax, AnimationRemainingTime(*state));
                haveAll = true;
            }
            wait = allMax;
        }
        else
        {
            // The maximum is reused while consecutive entries share a layer and is worked out
            // again when the layer changes.
            if (!haveLayer || layerOf != entry.state->GetLayer())
            {
                layerOf = entry.state->GetLayer();
                layerMax = 0.0f;
                for (AnimationState* state : m_States)
                    if (state->IsEnabled() && state->GetLayer() == layerOf)
                        layerMax = std::max(layerMax, AnimationRemainingTime(*state));
                haveLayer = true;
            }
            wait = layerMax;
        }
        // The fade begins once it covers what is left of the longest state: a fade of 0.3 starts
        // with 0.25 seconds remaining but not with 0.5.
        if (entry.fadeLength >= wait)
        {
            m_Queue.erase(m_Queue.begin() + static_cast<std::ptrdiff_t>(i));
            // The queue is not cleared, so entries behind this one survive its start.
            CrossFadeState(*entry.state, entry.playMode, false, entry.fadeLength);
            needsSample = true;
            // The state just started counts from now on, so the next entry has to wait for it too;
            // the old maxima would let both start together.
            haveAll = haveLayer = false;
        }
        else
            ++i;
    }
}

void Animation::UpdateAnimation(double now)
{
    // A count rather than a flag, because a callback can lead to SetVisible, which may start an
    // update inside this one.
    ++m_UpdateDepth;
    std::vector<AnimationState*> stopped;
    bool needsSample = false;
    // Walked by index, since callbacks can grow or shrink m_States and would invalidate iterators.
    for (size_t i = 0; i < m_States.size(); ++i)
    {
        AnimationState* state = m_States[i];
        if (state->IsEnabled())
        {
            const bool stoppedNow = state->UpdateAnimation(*this, now);
            // An event callback may have added or removed states: find this one again.
            if (i >= m_States.size() || m_States[i] != state)
            {
                const int32_t at = IndexOfState(state);
                if (at < 0)
                {
                    // The state is gone and another may stand at i, so i is looked at again. At i
                    // = 0 the unsigned index wraps around and the loop's increment brings it back
                    // to 0.
                    --i;
                    continue;
                }
                i = size_t(at);
            }
            if (stoppedNow && !state->HasFlag(AnimationState::kToBeRemoved))
                stopped.push_back(state);
        }
        if (state->GetClip() != nullptr && state->IsEnabled() && state->GetWeight() > 0.0001f)
            needsSample = true;
        m_DirtyFlags |= state->GetDirtyBits();
        state->SetDirtyBits(0);
        if (state->HasFlag(AnimationState::kToBeRemoved))
        {
            // The depth is above zero here, so the state is retired, not freed, and pointers to it
            // held in this update stay valid. The following state moves to i, hence the step back.
            DeleteStateAt(i);
            m_DirtyFlags |= kDirtyOrder;
            --i;
        }
    }
    // Runs after all states have advanced, so the remaining times it compares are those of this
    // update.
    ProcessQueue(needsSample);
    // Later callbacks may have removed a state noted as stopped; only those still attached get a
    // final sample.
    stopped.erase(std::remove_if(stopped.begin(), stopped.end(), [this](AnimationState* state) { return IndexOfState(state) < 0; }),
                  stopped.end());
    if (!stopped.empty())
    {
        for (AnimationState* state : stopped)
            state->PrepareFinalSample();
        // A state that ended in this update may no longer be enabled, so the check in the loop can
        // have missed it. Sampling is forced, with the stopped states prepared before and closed
        // after.
        needsSample = true;
    }
    if (needsSample)
    {
        SampleAndBlend();
        for (AnimationState* state : stopped)
            state->EndFinalSample();
    }
    // Only the outermost update frees the retired states; an inner one would pull them from under
    // its callers.
    if (--m_UpdateDepth == 0)
        FlushRetiredStates();
}

// ---- culling ----

void Animation::ClearCullingRenderers()
{
    // Removal needs the same function and user data as registration, and the list is the only
    // record of where they were registered, so it is cleared last.
    for (Renderer* renderer : m_CullingRenderers)
        RemoveObjectEventCallback(renderer, &Animation::OnRendererEvent, this);
    m_CullingRenderers.clear();
}

// Walks the whole subtree and takes the renderer found on each object. The list is a snapshot:
// children attached later are not in it until RecomputeCulling runs again.
void Animation::CollectCullingRenderers(Transform& transform)
{
    if (GameObject* gameObject = transform.GetGameObjectPtr())
        if (auto* renderer = static_cast<Renderer*>(gameObject->FindComponentOfClass(ClassIDs::Renderer)))
        {
            m_CullingRenderers.push_back(renderer);
            AddObjectEventCallback(renderer, &Animation::OnRendererEvent, this);
        }
    for (Transform* child : transform.GetChildren())
        if (child != nullptr)
            CollectCullingRenderers(*child);
}

void Animation::RecomputeCulling()
{
    ClearCullingRenderers();
    if (GameObject* gameObject = GetGameObjectPtr())
        if (Transform* transform = QueryTransform(*gameObject))
            CollectCullingRenderers(*transform);
    UpdateVisibility();
}

void Animation::UpdateVisibility()
{
    // One visible renderer is enough. With no renderers the answer is false, which keeps a
    // component culled by renderers out of the manager's lists.
    bool visible = false;
    for (Renderer* renderer : m_CullingRenderers)
        if (renderer->IsVisible())
            visible = true;
    SetVisible(visible);
}

void Animation::SetVisible(bool visible)
{
    m_Visible = visible;
    // Read before registering, which always unlinks the node first; afterwards a component that
    // had just joined could not be told from one that was there all along.
    const bool wasInList = IsInManagerList();
    RegisterWithManagers();
    // An object that comes into view is posed before it is drawn.
    if (!wasInList && IsInManagerList())
        UpdateAnimation(AnimationCurrentTime());
}

void Animation::OnRendererEvent(void* userData, Object* renderer, int32_t eventCode)
{
    Animation* animation = static_cast<Animation*>(userData);
    switch (eventCode)
    {
        case kObjectEventBecameVisible: animation->SetVisible(true); break;
        // Another renderer may still be in view, so all are asked again, whereas one becoming
        // visible settles the matter alone.
        case kObjectEventBecameInvisible: animation->UpdateVisibility(); break;
        case kObjectEventWillDestroy:
        {
            // The dying renderer is taken out before UpdateVisibility, which would otherwise query
            // it. Order does not matter in this list, so the last entry fills the gap.
            std::vector<Renderer*>& renderers = animation->m_CullingRenderers;
            const auto found = std::find(renderers.begin(), renderers.end(), renderer);
            if (found != renderers.end())
            {
                *found = renderers.back();
                renderers.pop_back();
            }
            animation->UpdateVisibility();
            break;
        }
        default: break;
    }
}

// ---- storage ----

template<class TransferFunction>
void Animation::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetFieldVersion(kSerializedVersion);
    constexpr uint32_t kStrongReferenceFlag = 0x800;
    transfer.Transfer(m_Animation, "m_Animation", kStrongReferenceFlag);
    transfer.Transfer(m_Animations, "m_Animations", kStrongReferenceFlag);
    transfer.Transfer(m_WrapMode, "m_WrapMode");
    // Compiled only for the type tree reader, the one pass that asks for the version of the stored
    // data.
    if constexpr (std::is_same_v<TransferFunction, TypeTreeReader>)
    {
        // Version 2 kept the culling as a flag.
        if (transfer.VersionEquals(2))
        {
            bool onlyIfVisible = m_CullingType != kCullingAlwaysAnimate;
            transfer.Transfer(onlyIfVisible, "m_AnimateOnlyIfVisible");
            m_CullingType = onlyIfVisible ? kCullingBasedOnRenderers : kCullingAlwaysAnimate;
        }
    }
    transfer.Transfer(m_PlayAutomatically, "m_PlayAutomatically", kStrongReferenceFlag);
    transfer.Transfer(m_AnimatePhysics, "m_AnimatePhysics");
    // The two flags before this leave the stream at an uneven offset; the padding brings the
    // integer that follows back to its boundary.
    transfer.Align();
    transfer.Transfer(m_CullingType, "m_CullingType");
    if (transfer.IsReading() && (m_CullingType == 2 || m_CullingType == 3))
        m_CullingType = kCullingBasedOnRenderers;
}

IMPLEMENT_TRANSFER_PASSES(Animation)
