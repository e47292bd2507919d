#pragma once
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/ScriptObject.h"

struct AnimatorStateInfo;
struct AnimatorTransitionInfo;
struct Quaternionf;
struct Vector3f;

// Signatures of the native implementations behind QuarnEngine.Animator. The receiver arrives first; a
// null or destroyed one raises System.NullReferenceException. Vectors and quaternions cross by pointer
// (INTERNAL_get_ writes through it, INTERNAL_set_ and INTERNAL_CALL_ read from it); names cross as
// UTF-8 (null for a null string); enumerations as int32_t. The state and transition records come back by
// value in their script layout; the weight mask crosses as four floats (position x, y, z, rotation).
namespace animator_bindings
{
using Wrapper = scripting::ScriptObject*;
using ArrayRef = scripting::Ref<scripting::ScriptObject>;

using GetBool = bool (*)(Wrapper self);
using SetBool = void (*)(Wrapper self, bool value);
using GetFloat = float (*)(Wrapper self);
using SetFloat = void (*)(Wrapper self, float value);
using GetInt = int32_t (*)(Wrapper self);
using SetInt = void (*)(Wrapper self, int32_t value);
using GetVector3 = void (*)(Wrapper self, Vector3f* out);
using SetVector3 = void (*)(Wrapper self, const Vector3f* value);
using GetQuaternion = void (*)(Wrapper self, Quaternionf* out);
using SetQuaternion = void (*)(Wrapper self, const Quaternionf* value);
using Action = void (*)(Wrapper self);

using GoalVector3 = Vector3f (*)(Wrapper self, int32_t goal);
using SetGoalVector3 = void (*)(Wrapper self, int32_t goal, const Vector3f* value);
using GoalQuaternion = Quaternionf (*)(Wrapper self, int32_t goal);
using SetGoalQuaternion = void (*)(Wrapper self, int32_t goal, const Quaternionf* value);
using GoalFloat = float (*)(Wrapper self, int32_t goal);
using SetGoalFloat = void (*)(Wrapper self, int32_t goal, float value);
using SetLookAtWeight = void (*)(Wrapper self, float weight, float bodyWeight, float headWeight, float eyesWeight, float clampWeight);

using LayerName = std::string (*)(Wrapper self, int32_t layer);
using LayerFloat = float (*)(Wrapper self, int32_t layer);
using SetLayerFloat = void (*)(Wrapper self, int32_t layer, float value);
using LayerBool = bool (*)(Wrapper self, int32_t layer);
using LayerStateInfo = AnimatorStateInfo (*)(Wrapper self, int32_t layer);
using LayerTransitionInfo = AnimatorTransitionInfo (*)(Wrapper self, int32_t layer);
using GetParameters = ArrayRef (*)(Wrapper self);

using MatchTarget = void (*)(Wrapper self, const Vector3f* position, const Quaternionf* rotation, int32_t target, const float* weightMask,
                             float startNormalizedTime, float targetNormalizedTime);
using CrossFade = void (*)(Wrapper self, int32_t stateNameHash, float transitionDuration, int32_t layer, float normalizedTime);
using Play = void (*)(Wrapper self, int32_t stateNameHash, int32_t layer, float normalizedTime);
using SetTarget = void (*)(Wrapper self, int32_t target, float targetNormalizedTime);
using GetBoneTransform = Wrapper (*)(Wrapper self, int32_t humanBone);
using GetController = Wrapper (*)(Wrapper self);
using StringToHash = int32_t (*)(const char* name);

using SetFloatByName = void (*)(Wrapper self, const char* name, float value);
using SetFloatByID = void (*)(Wrapper self, int32_t id, float value);
using GetFloatByName = float (*)(Wrapper self, const char* name);
using GetFloatByID = float (*)(Wrapper self, int32_t id);
using SetBoolByID = void (*)(Wrapper self, int32_t id, bool value);
using GetBoolByName = bool (*)(Wrapper self, const char* name);
using GetBoolByID = bool (*)(Wrapper self, int32_t id);
using SetIntegerByID = void (*)(Wrapper self, int32_t id, int32_t value);
using GetIntegerByName = int32_t (*)(Wrapper self, const char* name);
using GetIntegerByID = int32_t (*)(Wrapper self, int32_t id);
using TriggerByName = void (*)(Wrapper self, const char* name);
using TriggerByID = void (*)(Wrapper self, int32_t id);
using ControlledByCurveByName = bool (*)(Wrapper self, const char* name);
using SetFloatDampByName = void (*)(Wrapper self, const char* name, float value, float dampTime, float deltaTime);
using SetFloatDampByID = void (*)(Wrapper self, int32_t id, float value, float dampTime, float deltaTime);
} // namespace animator_bindings
