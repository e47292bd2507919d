/*
 * Gives scripts keyframed curves backed by native ones, and registers the curve, its keys and the
 * wrap modes. Both constructors go through Init and the destructor through Cleanup, so each
 * curve's native part follows the life of its script object. Between the two, reads and changes
 * are native calls that use the curve itself as first argument. Keys cross over as raw floats,
 * which is why their layout is checked at compile time.
 */
#include "Scripts/Engine/AnimationCurve.h"

#include <cstddef>
#include <exception>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/Bindings/AnimationBindings.h"
#include "Scripts/Engine/Internal/DestructorRelease.h"
#include "Scripts/Engine/Internal/WrapperSlot.h"

namespace QuarnEngine
{
// The natives read keys as four floats in this order.
static_assert(sizeof(Keyframe) == 16 && offsetof(Keyframe, outTangent) == 12, "key layout");

namespace
{
namespace ab = animation_bindings;

// The native functions for curves. init and setKeys share a function type, so only their strings
// keep creation apart from replacing the keys.
struct AnimationCurveWrapperSlots
{
    detail::WrapperSlot<ab::CurveKeys> init{"QuarnEngine.AnimationCurve::Init(QuarnEngine.Keyframe[])"};
    detail::WrapperSlot<ab::CurveCall> cleanup{"QuarnEngine.AnimationCurve::Cleanup()"};
    detail::WrapperSlot<ab::CurveEvaluate> evaluate{"QuarnEngine.AnimationCurve::Evaluate(System.Single)"};
    detail::WrapperSlot<ab::CurveGetKeys> getKeys{"QuarnEngine.AnimationCurve::GetKeys()"};
    detail::WrapperSlot<ab::CurveKeys> setKeys{"QuarnEngine.AnimationCurve::SetKeys(QuarnEngine.Keyframe[])"};
    detail::WrapperSlot<ab::CurveAddKey> addKey{
        "QuarnEngine.AnimationCurve::INTERNAL_CALL_AddKey_Internal(QuarnEngine.AnimationCurve,QuarnEngine.Keyframe&)"};
    detail::WrapperSlot<ab::CurveGetInt> getLength{"QuarnEngine.AnimationCurve::get_length()"};
    detail::WrapperSlot<ab::CurveSetInt> setPreWrapMode{"QuarnEngine.AnimationCurve::set_preWrapMode(QuarnEngine.WrapMode)"};
    detail::WrapperSlot<ab::CurveGetInt> getPostWrapMode{"QuarnEngine.AnimationCurve::get_postWrapMode()"};
    detail::WrapperSlot<ab::CurveSetInt> setPostWrapMode{"QuarnEngine.AnimationCurve::set_postWrapMode(QuarnEngine.WrapMode)"};
};
AnimationCurveWrapperSlots g_AnimationCurveSlots;
} // namespace

// Passes a null key array, so a curve without keys still goes through the same native set-up as
// one with them.
AnimationCurve::AnimationCurve() { Init(nullptr); }

AnimationCurve::AnimationCurve(const scripting::Ref<KeyframeArray>& keys) { Init(keys); }

AnimationCurve::~AnimationCurve()
{
    // Cleanup needs the curve object, and the lambda holds it as a bare this pointer, which is
    // valid only until this destructor ends.
    detail::ReleaseFromDestructor([this] { Cleanup(); });
}

scripting::Ref<AnimationCurve> AnimationCurve::MakeLinear(float timeStart, float valueStart, float timeEnd, float valueEnd)
{
    // The slope of the straight line between the two points. From (0, 1) to (2, 5) it is (5 - 1) /
    // (2 - 0) = 2. The times must differ, because their difference is the divisor.
    const float tangent = (valueEnd - valueStart) / (timeEnd - timeStart);
    // The slope goes on the sides of the keys that face each other, and the outer sides get 0. In
    // the example the keys are (0, 1, 0, 2) and (2, 5, 2, 0), so the curve leaves the first and
    // reaches the second at slope 2.
    scripting::Ref<KeyframeArray> keys = KeyframeArray::New(2);
    (*keys)[0] = Keyframe(timeStart, valueStart, 0.0f, tangent);
    (*keys)[1] = Keyframe(timeEnd, valueEnd, tangent, 0.0f);
    return scripting::MakeRef<AnimationCurve>(keys);
}

// Belongs to construction. Later changes of the whole key set go through set_keys.
void AnimationCurve::Init(const scripting::Ref<KeyframeArray>& keys) { g_AnimationCurveSlots.init()(this, keys.Get()); }
void AnimationCurve::Cleanup() { g_AnimationCurveSlots.cleanup()(this); }
float AnimationCurve::Evaluate(float time) { return g_AnimationCurveSlots.evaluate()(this, time); }

scripting::Ref<KeyframeArray> AnimationCurve::get_keys()
{
    // The native call returns a general reference, so it is cast to the key array type.
    return scripting::RefCast<KeyframeArray>(g_AnimationCurveSlots.getKeys()(this));
}

void AnimationCurve::set_keys(const scripting::Ref<KeyframeArray>& keys) { g_AnimationCurveSlots.setKeys()(this, keys.Get()); }
// The native function takes the key by reference. The address is that of this by-value parameter,
// so it holds only during the call and the caller's key is not touched.
int32_t AnimationCurve::AddKey(Keyframe key) { return g_AnimationCurveSlots.addKey()(this, &key); }
// Leaves the tangents to the two-argument Keyframe constructor.
int32_t AnimationCurve::AddKey(float time, float value) { return AddKey(Keyframe(time, value)); }
int32_t AnimationCurve::get_length() { return g_AnimationCurveSlots.getLength()(this); }
void AnimationCurve::set_preWrapMode(WrapMode mode) { g_AnimationCurveSlots.setPreWrapMode()(this, int32_t(mode)); }
WrapMode AnimationCurve::get_postWrapMode() { return WrapMode(g_AnimationCurveSlots.getPostWrapMode()(this)); }
void AnimationCurve::set_postWrapMode(WrapMode mode) { g_AnimationCurveSlots.setPostWrapMode()(this, int32_t(mode)); }
} // namespace QuarnEngine

SCRIPT_REGISTER_CLASS(QuarnEngine::WrapMode, "QuarnEngine.dll", "QuarnEngine", "WrapMode")
{
    using QuarnEngine::WrapMode;
    // Registered once here, though Animation and AnimationState use the same modes.
    c.Item("Once", WrapMode::Once).Item("Loop", WrapMode::Loop).Item("PingPong", WrapMode::PingPong);
    c.Item("Default", WrapMode::Default).Item("ClampForever", WrapMode::ClampForever).Item("Clamp", WrapMode::Clamp);
}

SCRIPT_REGISTER_CLASS(QuarnEngine::Keyframe, "QuarnEngine.dll", "QuarnEngine", "Keyframe")
{
    using QuarnEngine::Keyframe;
    // The script field names differ from the C++ ones, and scripts reach the values through the
    // accessors. The fields stand in the order the natives read them.
    c.Field("m_Time", &Keyframe::time, scripting::kFieldPrivate);
    c.Field("m_Value", &Keyframe::value, scripting::kFieldPrivate);
    c.Field("m_InTangent", &Keyframe::inTangent, scripting::kFieldPrivate);
    c.Field("m_OutTangent", &Keyframe::outTangent, scripting::kFieldPrivate);
    c.Constructor<float, float>();
    c.Constructor<float, float, float, float>();
    c.Property<&Keyframe::get_time, &Keyframe::set_time>("time");
    c.Method<&Keyframe::set_value>("set_value", scripting::kMethodPublic | scripting::kMethodSpecialName);
    c.Method<&Keyframe::set_inTangent>("set_inTangent", scripting::kMethodPublic | scripting::kMethodSpecialName);
    c.Method<&Keyframe::set_outTangent>("set_outTangent", scripting::kMethodPublic | scripting::kMethodSpecialName);
    c.Method<&Keyframe::set_tangentMode>("set_tangentMode", scripting::kMethodPublic | scripting::kMethodSpecialName);
}

SCRIPT_REGISTER_CLASS(QuarnEngine::AnimationCurve, "QuarnEngine.dll", "QuarnEngine", "AnimationCurve")
{
    using QuarnEngine::AnimationCurve;
    using QuarnEngine::Keyframe;
    // Scripts construct a curve from a key array, which leads to Init.
    c.Constructor<const scripting::Ref<QuarnEngine::KeyframeArray>&>();
    c.Method<&AnimationCurve::MakeLinear>("MakeLinear");
    c.Method<&AnimationCurve::Evaluate>("Evaluate");
    c.Property<&AnimationCurve::get_keys, &AnimationCurve::set_keys>("keys");
    // The casts choose between adding a finished key and adding one from time and value.
    c.Method<static_cast<int32_t (AnimationCurve::*)(Keyframe)>(&AnimationCurve::AddKey)>("AddKey");
    c.Method<static_cast<int32_t (AnimationCurve::*)(float, float)>(&AnimationCurve::AddKey)>("AddKey");
    c.Property<&AnimationCurve::get_length>("length");
    c.Method<&AnimationCurve::set_preWrapMode>("set_preWrapMode", scripting::kMethodPublic | scripting::kMethodSpecialName);
    c.Property<&AnimationCurve::get_postWrapMode, &AnimationCurve::set_postWrapMode>("postWrapMode");
    // Init and Cleanup are private to scripts, so the constructors and the destructor decide when
    // they run.
    c.Method<&AnimationCurve::Init>("Init", scripting::kMethodPrivate);
    c.Method<&AnimationCurve::Cleanup>("Cleanup", scripting::kMethodPrivate);
}
