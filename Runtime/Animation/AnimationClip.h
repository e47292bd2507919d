#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Animation/AnimationEvent.h"
#include "Runtime/SkeletalAnimation/Allocator.h"
#include "Runtime/Animation/Motion.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Renderers/IAnimationBinding.h"
#include "Runtime/Serialize/PPtr.h"
#include "Runtime/Serialize/TransferDeclarations.h"
#include "Runtime/Utilities/dynamic_array.h"

class AnimationState;
class CompressedAnimationCurve;
class ScriptAsset;
struct ClipMuscleConstant;

// The curve records of a clip. Each names its target by text (a '/'-separated path below the animated
// root, and for float and object-reference curves an attribute, a ClassID and a script); the identity
// hash caches what the legacy binder computes from those texts (0: not yet computed).
struct QuaternionCurve
{
    std::string path;
    QuaternionAnimationCurve curve;
    uint32_t hash = 0;

    static const char* GetTypeString() { return "QuaternionCurve"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct Vector3Curve
{
    std::string path;
    Vector3AnimationCurve curve;
    uint32_t hash = 0;

    static const char* GetTypeString() { return "Vector3Curve"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// The stored class name of a script reference.
struct ScriptAssetTypeName
{
    static const char* GetTypeString() { return "ScriptAsset"; }
};

struct FloatCurve
{
    std::string path;
    std::string attribute;
    int32_t classID = 0;
    PPtr<ScriptAssetTypeName> script; // instance ID of the script asset, 0 for none
    AnimationCurve curve;
    uint32_t hash = 0;

    static const char* GetTypeString() { return "FloatCurve"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct PPtrKeyframe
{
    float time = 0.0f;
    PPtr<Object> value;

    static const char* GetTypeString() { return "PPtrKeyframe"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct PPtrCurve
{
    std::string path;
    std::string attribute;
    int32_t classID = 0;
    PPtr<ScriptAssetTypeName> script;
    std::vector<PPtrKeyframe> keys;

    static const char* GetTypeString() { return "PPtrCurve"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// What a compiled clip's values drive, and the object references its reference curves use.
struct AnimationClipBindingConstant
{
    std::vector<GenericBinding> genericBindings;
    std::vector<PPtr<Object>> pptrCurveMapping;

    static const char* GetTypeString() { return "AnimationClipBindingConstant"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// The link of one animation state into the list of the states that play a clip.
struct ClipStateLink
{
    ClipStateLink* previous = this;
    ClipStateLink* next = this;
    AnimationState* state = nullptr;

    ClipStateLink() = default;
    ClipStateLink(const ClipStateLink&) = delete;
    ClipStateLink& operator=(const ClipStateLink&) = delete;
    ~ClipStateLink() { Unlink(); }

    bool IsLinked() const { return next != this; }
    void Unlink();
    // Links this node in before the head (at the list's end).
    void InsertBefore(ClipStateLink& head);
};

// Told after a clip changed (with the clip) and when it is released (with null), while its states are
// still linked. The legacy animation installs it.
using ClipStateHook = void (*)(class AnimationClip* clip, ClipStateLink& states);

// The asset legacy animation plays and whose events the skeletal runtime fires: five curve lists
// (rotation, position, scale, float, object reference) named by text, playback settings, local bounds,
// events in ascending time order, and an optional compiled form for the skeletal runtime, which this
// program only loads and saves. Main thread only.
class AnimationClip : public Motion
{
    QUARN_DECLARE_OBJECT_CLASS(AnimationClip, Motion)
    DECLARE_TRANSFER_PASSES(override)
    static constexpr int kSerializedVersion = 6;
    // The transfer flag that makes a compressed clip leave out its packed rotation curves.
    static constexpr uint32_t kTransferOmitCompressedCurves = 0x02000000;

    explicit AnimationClip(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault);
    ~AnimationClip() override;

    static void InitializeClass();

    // The object model.
    void ReleaseBeforeDestroy() override;
    // Loading, copying and creation by script end here: users are told, the range is recomputed on the
    // next request and the states playing the clip refresh.
    void PostLoad(int32_t loadMode) override;
    void SetName(const char* name) override;

    // Motion.
    float GetDuration() override;
    float GetAverageAngularSpeed() override;
    Vector3f GetAverageSpeed() override;
    float GetTurnAdjustedSpeed() override;
    bool IsLoopTime() override;
    bool HasMuscleCurves() override;
    bool IsLegacy() override { return m_Legacy; }
    // The clips this motion plays: its own instance ID.
    dynamic_array<int32_t> CollectClips() const;

    // Assigns (curve given) or removes (null) one animated property; refused with an error on a clip that
    // is not legacy or for ClassID -1. Rotation, position and scale attributes go one component at a time
    // into the record of the path. With update set, the compiled data is dropped and the range recomputed.
    void SetCurve(const std::string& path, int32_t classID, int32_t scriptInstanceID, const std::string& attribute,
                  const AnimationCurve* curve, bool update);
    // Removes every curve (the events stay) and drops the compiled data.
    void ClearCurves();
    // With dropCompiled, forgets the compiled clip and its bindings; then tells users and states.
    void DiscardCompiledData(bool dropCompiled);

    // (start, stop): the first and last key or event times, (0, 1) for a clip with neither; cached.
    std::pair<float, float> GetRange();
    bool HasEvents() const { return !m_Events.empty(); }
    // Sends every event of the swept interval (reversed: played backwards; from > to not reversed, or
    // to > from reversed: the playback wrapped) to the target's scripts.
    void FireAnimationEvents(Component& target, const void* stateInfo, const void* clipInfo, bool includeStart, bool reversed,
                             float from, float to);
    // The compiled clip when the clip has one of non-zero size, else null.
    ClipMuscleConstant* GetCompiledClip() const;
    static void SetStateHook(ClipStateHook hook);
    static ClipStateHook GetStateHook();

    void CompressRotationCurves(std::vector<CompressedAnimationCurve>& out);
    void DecompressRotationCurves(const std::vector<CompressedAnimationCurve>& curves);

    // Settings.
    float GetSampleRate() const { return m_SampleRate; }
    void SetSampleRate(float rate) { m_SampleRate = rate; }
    int32_t GetWrapMode() const { return m_WrapMode; }
    void SetWrapMode(int32_t mode) { m_WrapMode = mode; }
    bool GetCompressed() const { return m_Compressed; }
    void SetCompressed(bool compressed) { m_Compressed = compressed; }
    bool GetUseHighQualityCurve() const { return m_UseHighQualityCurve; }
    void SetLegacy(bool legacy) { m_Legacy = legacy; }
    const AABB& GetBounds() const { return m_Bounds; }
    void SetBounds(const AABB& bounds) { m_Bounds = bounds; }

    // The curve lists and events, read by the players of the clip and written by loading and tests.
    std::vector<QuaternionCurve>& GetRotationCurves() { return m_RotationCurves; }
    std::vector<Vector3Curve>& GetPositionCurves() { return m_PositionCurves; }
    std::vector<Vector3Curve>& GetScaleCurves() { return m_ScaleCurves; }
    std::vector<FloatCurve>& GetFloatCurves() { return m_FloatCurves; }
    std::vector<PPtrCurve>& GetPPtrCurves() { return m_PPtrCurves; }
    std::vector<AnimationEvent>& GetEvents() { return m_Events; }
    // Replaces the events (the caller keeps them in ascending time order) and tells the states.
    void SetEvents(std::vector<AnimationEvent> events);

    AnimationClipBindingConstant& GetBindingConstant() { return m_ClipBindingConstant; }
    ClipMuscleConstant* GetMuscleClip() const { return m_MuscleClip; }
    uint32_t GetMuscleClipSize() const { return m_MuscleClipSize; }
    skarvel::memory::ChainedAllocator& GetClipAllocator() { return m_ClipAllocator; }
    ClipStateLink& GetStateList() { return m_StateList; }

private:
    // Makes the default compiled clip in the clip allocator (reserved at m_MuscleClipSize first) when
    // the clip has none.
    void EnsureMuscleClip();
    void ReleaseCompiledData();
    void CallStateHook(bool released);

    skarvel::memory::ChainedAllocator m_ClipAllocator{4096};
    ClipStateLink m_StateList;
    float m_SampleRate = 60.0f;
    bool m_Compressed = false;
    bool m_UseHighQualityCurve = true;
    int32_t m_WrapMode = 0;
    std::vector<QuaternionCurve> m_RotationCurves;
    std::vector<Vector3Curve> m_PositionCurves;
    std::vector<Vector3Curve> m_ScaleCurves;
    std::vector<FloatCurve> m_FloatCurves;
    std::vector<PPtrCurve> m_PPtrCurves;
    std::vector<AnimationEvent> m_Events;
    bool m_Legacy = false;
    ClipMuscleConstant* m_MuscleClip = nullptr;
    uint32_t m_MuscleClipSize = 0;
    AnimationClipBindingConstant m_ClipBindingConstant;
    std::pair<float, float> m_CachedRange{0.0f, 0.0f};
    AABB m_Bounds{};
};

// Whether a curve of the ClassID addresses a transform (Transform or RectTransform).
bool IsTransformClassID(int32_t classID);

// Script wrap modes as curves store them: 2 (loop) gives repeat, 4 (ping-pong) ping-pong, anything else
// clamp; and back: repeat 2, ping-pong 4, anything else 8.
int32_t CurveWrapCodeFromScriptWrapMode(int32_t scriptMode);
int32_t ScriptWrapModeFromCurveWrapCode(int32_t code);
