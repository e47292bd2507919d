#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/CurveBinder.h"
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/Serialize/PPtr.h"
#include "Runtime/Serialize/TransferDeclarations.h"
#include "Runtime/Utilities/dynamic_array.h"

class AnimationState;
class Renderer;
class Transform;

// Play modes: 0 stops or fades only the states of the played state's layer; 4 those of all layers. Play
// and PlayDefaultAnimation take 1 as a request to queue the state behind the others.
enum AnimationPlayMode : int32_t
{
    kPlayModeStopSameLayer = 0,
    kPlayModeQueue = 1,
    kPlayModeStopAll = 4,
};

// Queue modes: 0 start when the other states have (nearly) finished; 1 start now.
enum AnimationQueueMode : int32_t
{
    kQueueModeCompleteOthers = 0,
    kQueueModePlayNow = 1,
};

// Culling: 0 always animate; 1 animate only while a renderer of the hierarchy is visible.
enum AnimationCullingType : int32_t
{
    kCullingAlwaysAnimate = 0,
    kCullingBasedOnRenderers = 1,
};

// The intrusive link that puts a component into one of the animation manager's two lists.
struct AnimationListNode
{
    AnimationListNode* previous = this;
    AnimationListNode* next = this;
    class Animation* owner = nullptr;

    bool IsLinked() const { return next != this; }
    void Unlink()
    {
        previous->next = next;
        next->previous = previous;
        previous = next = this;
    }
    // After the given node (at the front when it is a list's head).
    void InsertAfter(AnimationListNode& node)
    {
        Unlink();
        previous = &node;
        next = node.next;
        node.next->previous = this;
        node.next = this;
    }
};

// The legacy animation component: a list of clips and a default clip, one AnimationState per clip,
// played, cross-faded, blended, queued, stopped, rewound and sampled by name. Once per frame (or per
// fixed step, animatePhysics) the animation manager advances the states, fires their events and blends
// their curves into the properties the curves are bound to. Main thread only.
class Animation : public Behaviour
{
    QUARN_DECLARE_OBJECT_CLASS(Animation, Behaviour)
    DECLARE_TRANSFER_PASSES(override)
    static constexpr int kSerializedVersion = 3;
    // At most this many states blend through the per-target masks; more take the generic path.
    static constexpr int kMaxActiveStates = 32;

    // Dirty flags.
    enum : uint32_t
    {
        kDirtyBindings = 1,
        kDirtyOrder = 2,
    };

    explicit Animation(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault);
    ~Animation() override;

    static void InitializeClass();
    static void CleanupClass();

    // The object model.
    void ReleaseBeforeDestroy() override;
    void PostLoad(int32_t loadMode) override;
    void Deactivate(int32_t reason) override;
    void JoinManagers() override;
    void LeaveManagers() override;

    // States by name.
    void BuildStates();
    AnimationState* GetState(const std::string& name);
    AnimationState* GetStateForClip(const AnimationClip* clip);
    int32_t GetStateCount();
    AnimationState* GetStateAtIndex(int32_t index);

    // Playing.
    bool Play(const std::string& name, int32_t playMode);
    void PlayState(AnimationState& state, int32_t playMode);
    void CrossFade(const std::string& name, float fadeLength, int32_t playMode);
    void CrossFadeState(AnimationState& target, int32_t playMode, bool clearQueue, float fadeLength);
    void Blend(const std::string& name, float targetWeight, float fadeLength);
    void BlendState(AnimationState& state, float targetWeight, float fadeLength);
    AnimationState* QueueCrossFade(const std::string& name, int32_t queueMode, int32_t playMode, float fadeLength);
    AnimationState* QueueCrossFadeState(AnimationState& state, int32_t queueMode, int32_t playMode, float fadeLength);
    bool PlayDefaultAnimation(int32_t playMode);

    // Stopping and time.
    void Stop();
    void StopNamed(const std::string& name);
    void Rewind();
    void RewindNamed(const std::string& name);
    // Applies the states' current pose without advancing time or firing events.
    void Sample();

    // Queries and settings.
    bool IsAnyPlaying();
    bool IsPlaying(const std::string& name);
    void SetWrapMode(int32_t mode);
    int32_t GetWrapMode() const { return m_WrapMode; }
    bool GetAnimatePhysics() const { return m_AnimatePhysics; }
    void SetAnimatePhysics(bool animatePhysics);
    bool GetPlayAutomatically() const { return m_PlayAutomatically; }
    void SetPlayAutomatically(bool play) { m_PlayAutomatically = play; }
    int32_t GetCullingType() const { return m_CullingType; }
    void SetCullingType(int32_t type);
    // No frame range: first frame -2147483648, last frame 2147483647.
    static constexpr int32_t kNoFirstFrame = INT32_MIN;
    static constexpr int32_t kNoLastFrame = INT32_MAX;
    void AddClip(AnimationClip& clip, const std::string& newName, int32_t firstFrame, int32_t lastFrame, bool addLoopFrame);

    // The stored clips.
    AnimationClip* GetClip() const;
    void SetClip(AnimationClip* clip) { m_Animation.SetInstanceID(clip != nullptr ? clip->GetInstanceID() : 0); }
    const std::vector<PPtr<AnimationClip>>& GetClips() const { return m_Animations; }
    void SetClips(const std::vector<AnimationClip*>& clips);

    // Per frame: advances every enabled state to now (seconds), fires events, processes the queue and
    // samples.
    void UpdateAnimation(double now);

    // Blending (AnimationBlend.cpp).
    void SampleAndBlend();
    void ValidateBindings();
    void RebuildBindings();
    void SortStates();
    bool CollectActiveStates();

    // Culling by renderers.
    void RecomputeCulling();
    void UpdateVisibility();
    void SetVisible(bool visible);
    bool IsVisible() const { return m_Visible; }
    const std::vector<Renderer*>& GetCullingRenderers() const { return m_CullingRenderers; }

    // For the manager, the bindings and tests.
    AnimationListNode& GetManagerNode() { return m_ManagerNode; }
    bool IsInManagerList() const { return m_ManagerNode.IsLinked(); }
    const std::vector<AnimationState*>& GetStates() const { return m_States; }
    uint32_t GetDirtyFlags() const { return m_DirtyFlags; }
    const dynamic_array<BoundTarget>& GetBoundTargets() const { return m_BoundTargets; }
    const std::vector<Transform*>& GetBoundTransforms() const { return m_BoundTransforms; }
    TransformChannelMask GetChannelMask() const { return m_ChannelMask; }
    size_t GetQueueLength() const { return m_Queue.size(); }
    // Whether the last sample took the generic path (more than 32 contributing states).
    bool UsedGenericBlend() const { return m_UsedGenericBlend; }

private:
    struct QueuedAnimation
    {
        int32_t playMode;
        float fadeLength;
        AnimationState* state;
    };

    AnimationState* CloneForQueue(AnimationState& source);
    bool CheckLegacyClip(AnimationClip& clip);
    void ProcessQueue(bool& needsSample);
    int32_t IndexOfState(const AnimationState* state) const;
    // Removes the state at the index from the list and deletes it (kept until the update ends while
    // the update runs, so that an event callback that removes states leaves none dangling).
    void DeleteStateAt(size_t index);
    void FlushRetiredStates();
    void DeleteAllStates();
    void ReleaseBoundTargets();
    void ClearCullingRenderers();
    void CollectCullingRenderers(Transform& transform);
    static void OnRendererEvent(void* userData, Object* renderer, int32_t eventCode);
    void RegisterWithManagers();
    void UnregisterFromManagers();
    void ReportStateNotFound(const std::string& name, int line);
    void ReportStateNotAttached(const AnimationState& state, int line);
    void BlendOptimized();
    void BlendGeneric();
    void BlendAdditive();
    void NotifyBoundTransforms();

    // Stored.
    PPtr<AnimationClip> m_Animation;
    std::vector<PPtr<AnimationClip>> m_Animations;
    int32_t m_WrapMode = 0;
    bool m_PlayAutomatically = true;
    bool m_AnimatePhysics = false;
    int32_t m_CullingType = kCullingAlwaysAnimate;

    // Run time.
    std::vector<AnimationState*> m_States;
    std::vector<QueuedAnimation> m_Queue;
    uint32_t m_DirtyFlags = 0;
    bool m_Visible = false;
    std::vector<Renderer*> m_CullingRenderers;
    AnimationListNode m_ManagerNode;
    dynamic_array<BoundTarget> m_BoundTargets{kMemAnimation};
    std::vector<Transform*> m_BoundTransforms;
    TransformChannelMask m_ChannelMask = 0;
    AnimationState* m_ActiveStates[kMaxActiveStates] = {};
    int32_t m_ActiveStateCount = 0;
    // Updates and samples in progress: states removed meanwhile wait in m_RetiredStates.
    int32_t m_UpdateDepth = 0;
    bool m_Sampling = false;
    bool m_ReleaseBoundTargetsAfterSample = false;
    bool m_UsedGenericBlend = false;
    std::vector<AnimationState*> m_RetiredStates;
};

// Every Animation component that plays, in two lists: the normal list (updated once per frame) and the
// physics list (updated in each fixed step). One per process, made by the Animation class's initialiser.
class AnimationManager
{
public:
    static void Create();
    static void Destroy();
    static AnimationManager* Get();

    // Updates the list of the current time mode with the time manager's current time. Components run in
    // the order they joined; one that leaves during the pass is not visited, one that joins waits.
    void Update();
    void Add(Animation& animation, bool physics);
    AnimationListNode& GetNormalList() { return m_Normal; }
    AnimationListNode& GetPhysicsList() { return m_Physics; }

private:
    AnimationListNode m_Normal;
    AnimationListNode m_Physics;
};
