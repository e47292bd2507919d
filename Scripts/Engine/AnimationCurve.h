#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/Array.h"
#include "Runtime/Scripting/ScriptingWrapper.h"

namespace QuarnEngine
{
// How a curve or an animation state continues past its end.
enum class WrapMode : int32_t
{
    Default = 0,
    Once = 1,
    Clamp = 1,
    Loop = 2,
    PingPong = 4,
    ClampForever = 8,
};

// One key of a curve: its time, value and the tangents on either side.
struct Keyframe
{
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;

    Keyframe() = default;
    Keyframe(float inTime, float inValue) : time(inTime), value(inValue) {}
    Keyframe(float inTime, float inValue, float inIn, float inOut) : time(inTime), value(inValue), inTangent(inIn), outTangent(inOut) {}

    float get_time() const { return time; }
    void set_time(float t) { time = t; }
    void set_value(float v) { value = v; }
    void set_inTangent(float t) { inTangent = t; }
    void set_outTangent(float t) { outTangent = t; }
    // Keys keep no tangent mode: the value is accepted and dropped.
    void set_tangentMode(int32_t) {}
};

using KeyframeArray = scripting::Array<Keyframe>;

// A keyframed curve over a native curve, which the object owns (handlePtr): made by the constructor,
// released with the object. Keys stay sorted by time.
class AnimationCurve : public ScriptingHandleObject
{
public:
    AnimationCurve();
    explicit AnimationCurve(const scripting::Ref<KeyframeArray>& keys);
    AnimationCurve(const AnimationCurve&) = delete;
    AnimationCurve& operator=(const AnimationCurve&) = delete;
    ~AnimationCurve() override;

    // A straight line from (timeStart, valueStart) to (timeEnd, valueEnd).
    static scripting::Ref<AnimationCurve> MakeLinear(float timeStart, float valueStart, float timeEnd, float valueEnd);

    float Evaluate(float time);
    scripting::Ref<KeyframeArray> get_keys();
    void set_keys(const scripting::Ref<KeyframeArray>& keys);
    // The index the key went to; -1 (nothing added) when a key with its time exists.
    int32_t AddKey(Keyframe key);
    int32_t AddKey(float time, float value);
    int32_t get_length();
    // Wrap modes (QuarnEngine.WrapMode): loop and ping-pong are kept, anything else clamps forever.
    void set_preWrapMode(WrapMode mode);
    WrapMode get_postWrapMode();
    void set_postWrapMode(WrapMode mode);

    void Init(const scripting::Ref<KeyframeArray>& keys);
    void Cleanup();
};
} // namespace QuarnEngine
