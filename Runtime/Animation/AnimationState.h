#pragma once
#include <cstdint>
#include <map>
#include <string>

#include "Runtime/Animation/AnimationClip.h"

class Animation;
class Transform;

// Wrap modes of a state: 0 the time is not wrapped at all; 1 play once (clamped, ends at the end of the
// range); 2 loop; 4 ping-pong; 8 clamp without end. Other values are reported at every update.
enum WrapMode : int32_t
{
    kWrapModeDefault = 0,
    kWrapModeOnce = 1,
    kWrapModeLoop = 2,
    kWrapModePingPong = 4,
    kWrapModeClampForever = 8,
};

enum AnimationBlendMode : int32_t
{
    kAnimationBlendModeBlend = 0,
    kAnimationBlendModeAdditive = 1,
};

// The play head mapped into [start, stop] by the wrap mode.
float WrapTime(float start, float stop, int32_t wrapMode, float t);

// One playing instance of a clip inside an Animation component: the play head, its weight and fade, the
// layer and blend mode, the mixing transforms, the next event to fire and the curves that feed the
// component's bound targets. Created and deleted only by its component. Main thread only.
class AnimationState
{
public:
    // Flags.
    enum : uint16_t
    {
        kFading = 0x0001,
        kEnabled = 0x0002,
        kStopWhenFaded = 0x0004,
        kQueuedClone = 0x0008,
        kOwnsCurves = 0x0010,
        kAutomaticFade = 0x0020,
        kToBeRemoved = 0x0040,
        kHasEvents = 0x0080,
        kClone = 0x0100,
        kEventIndexMask = 0x0600,
        kEventIndexValid = 0x0000,
        kEventIndexSearch = 0x0200,
        kEventIndexNoneAhead = 0x0400,
        kEventIndexPaused = 0x0600,
    };
    // Dirty bits, which the component takes over at each update.
    enum : uint32_t
    {
        kDirtyBindings = 1,
        kDirtyOrder = 2,
    };
    // The curve that feeds one bound target: a clip's rotation, position or scale curve or a float curve.
    union CurveSlot
    {
        QuaternionAnimationCurve* rotation;
        Vector3AnimationCurve* vector3;
        AnimationCurve* scalar;
        void* any;
    };

    AnimationState();
    ~AnimationState();
    AnimationState(const AnimationState&) = delete;
    AnimationState& operator=(const AnimationState&) = delete;

    // The empty form: no handle, no curves, no clip, empty names, no mixing transforms, not a clone.
    void Reset();
    void Init(const std::string& name, AnimationClip* clip, int32_t wrapMode, bool clone, double referenceTime);

    void SetTime(double t);
    void SetSpeed(float speed);
    void SetWrapMode(int32_t mode);
    // Switching on restarts the reference time, so the time does not jump by the time the state was off.
    void SetEnabled(bool on);
    // Rewinds to 0 and switches off; the weight stays. A queued clone that was playing is marked to be
    // removed.
    void Stop();
    void SetWeightTarget(float target, float length, bool stopWhenFaded);
    void SetWeightImmediate(float value, bool stopWhenFaded);
    void SetFadeOutLength(float length) { m_FadeOutLength = length; }
    // Advances to now, fires the events passed and fades; true when the state stopped.
    bool UpdateAnimation(Animation& owner, double now);
    void AddMixingTransform(Transform* transform, bool recursive);
    bool IncludesTransform(const Transform* bound) const;

    // The pose at the time the state stopped, applied once by the component's next sample.
    void PrepareFinalSample();
    void EndFinalSample();

    // Curve slots, one per bound target of the component.
    void ShareCurvesOf(const AnimationState& other);
    void AllocateCurves(int32_t count);
    void ReleaseCurves();
    CurveSlot* GetCurves() const { return m_Curves; }
    int32_t GetCurveCount() const { return m_CurveCount; }

    // The events of one swept interval (forward or backward to end); false when a callback interrupted
    // the sweep.
    bool FireEvents(bool forward, Animation& owner, bool reversed, float end, float origin, double base);

    // The clip changed (clip given) or was released (null): re-read the range and events, or forget them.
    static void OnLegacyClipChanged(AnimationClip* clip, ClipStateLink& states);

    // The managed wrapper's handle (GetOrCreateRecordWrapper).
    uint32_t& GetScriptingHandle() { return m_ScriptingHandle; }
    // Clears the wrapper's pointer to this state and frees the handle.
    void ReleaseScriptingWrapper();

    // Fields, read and written directly by the component and the script members.
    bool IsEnabled() const { return (m_Flags & kEnabled) != 0; }
    bool IsClone() const { return (m_Flags & kClone) != 0; }
    bool IsFading() const { return (m_Flags & kFading) != 0; }
    bool HasFlag(uint16_t flag) const { return (m_Flags & flag) != 0; }
    void SetFlag(uint16_t flag, bool on) { m_Flags = on ? uint16_t(m_Flags | flag) : uint16_t(m_Flags & ~flag); }
    uint16_t GetEventIndexState() const { return uint16_t(m_Flags & kEventIndexMask); }
    void SetEventIndexState(uint16_t state) { m_Flags = uint16_t((m_Flags & ~kEventIndexMask) | state); }
    int32_t GetEventIndex() const { return m_EventIndex; }
    float GetWeight() const { return m_Weight; }
    void SetWeight(float weight) { m_Weight = weight; }
    float GetTargetWeight() const { return m_TargetWeight; }
    float GetFadeSpeed() const { return m_FadeSpeed; }
    float GetWrappedTime() const { return m_WrappedTime; }
    double GetTime() const { return m_Time; }
    double GetReferenceTime() const { return m_ReferenceTime; }
    int32_t GetLayer() const { return m_Layer; }
    // Marks the component's state order stale.
    void SetLayer(int32_t layer);
    float GetSpeed() const { return m_Speed; }
    float GetEndOfPlay() const { return m_EndOfPlay; }
    int32_t GetWrapMode() const { return m_WrapMode; }
    int32_t GetBlendMode() const { return m_BlendMode; }
    void SetBlendMode(int32_t mode) { m_BlendMode = mode; }
    float GetStartTime() const { return m_StartTime; }
    float GetStopTime() const { return m_StopTime; }
    float GetLength() const { return m_StopTime; }
    AnimationClip* GetClip() const { return m_Clip; }
    // Takes the state out of its clip's list of states; the clip no longer tells it of changes.
    void LeaveClipList() { m_ClipLink.Unlink(); }
    const std::string& GetName() const { return m_Name; }
    const std::string& GetSourceName() const { return m_SourceName; }
    void SetSourceName(const std::string& name) { m_SourceName = name; }
    uint32_t GetDirtyBits() const { return m_DirtyBits; }
    void SetDirtyBits(uint32_t bits) { m_DirtyBits = bits; }
    const std::map<int32_t, bool>& GetMixingTransforms() const { return m_MixingTransforms; }

private:
    void RecomputeEndOfPlay();
    void ReadClipRange();
    bool UpdateFading(float elapsed);
    bool UpdateFade(bool endAtOnce, float step);
    void FireEventsForUpdate(Animation& owner, float previous, float delta, double time, float wrapped);

    uint32_t m_ScriptingHandle = 0;
    CurveSlot* m_Curves = nullptr;
    int32_t m_CurveCount = 0;
    float m_Weight = 0.0f;
    float m_WrappedTime = 0.0f;
    double m_Time = 0.0;
    double m_ReferenceTime = 0.0;
    int32_t m_Layer = 0;
    float m_Speed = 1.0f;
    float m_EndOfPlay = 0.0f;
    float m_FadeOutLength = 0.0f;
    float m_TargetWeight = 0.0f;
    uint16_t m_Flags = 0;
    int32_t m_EventIndex = -1;
    uint32_t m_DirtyBits = 3;
    int32_t m_WrapMode = 0;
    int32_t m_BlendMode = 0;
    float m_FadeSpeed = 0.0f;
    float m_StopWrappedTime = 0.0f;
    float m_SavedWeight = 0.0f;
    float m_StartTime = 0.0f;
    float m_StopTime = 1.0f;
    AnimationClip* m_Clip = nullptr;
    ClipStateLink m_ClipLink;
    std::string m_Name;
    std::string m_SourceName;
    std::map<int32_t, bool> m_MixingTransforms;
};
