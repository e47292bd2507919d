/*
 * Connects script calls on QuarnEngine.Animator to the native Animator. The table at the end pairs
 * each script method name with a small handler; apart from the hashing call, each handler first
 * turns its script receiver into an Animator reference and then forwards to it. Results go back by
 * value, through an out pointer, or as script wrapper objects, with null for an absent native
 * object. Parameter calls take a name or a hashed identifier, and both forms meet at the same
 * hash-keyed Animator methods, whose status codes are turned into warnings here. No state is kept
 * in these functions between calls.
 */
#include "Runtime/Bindings/AnimatorBindings.h"

#include "Platform/ScriptRuntime/ScriptClass.h"
#include "Platform/ScriptRuntime/TypeOf.h"
#include "Runtime/Animator/Animator.h"
#include "Runtime/Animator/RuntimeAnimatorController.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Bindings/BindingRegistration.h"
#include "Runtime/Bindings/GraphicsBindingSupport.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Scripting/ScriptingWrapper.h"

using namespace animator_bindings;

namespace
{
// The static_cast does no check of its own: it relies on UnwrapNativeOfClass having been asked for
// the Animator class ID. Handlers use the returned reference straight away, so there is no null
// result for them to test. The ID and the cast type have to change together.
Animator& UnwrapAnimator(Wrapper self) { return static_cast<Animator&>(UnwrapNativeOfClass(self, ClassIDs::Animator, "Animator")); }

// A failed parameter operation tells which parameter (by name, or "Hash %d" for an identifier).
void ReportStatus(int32_t status, const std::string& subject)
{
    // The Animator owns the wording, so the by-name and by-identifier handlers give the same
    // message for the same status and differ just in the subject put into it.
    const std::string text = Animator::ParameterStatusText(status, subject);
    // An empty text means the status has nothing to report, which keeps calls without a message
    // silent. The handlers build the subject string before this test, so that cost is paid on
    // successful calls too.
    if (!text.empty())
        WarningString(text);
}
// Prints the identifier signed, exactly as the script passed it, although the lookup uses the
// unsigned form. For id -5 the message says "Hash -5" while the Animator is asked for 4294967291.
std::string HashSubject(int32_t id) { return FormatToString("Hash %d", id); }
// Constructing a std::string from a null pointer is undefined behaviour, so a null name becomes an
// empty subject.
std::string NameSubject(const char* name) { return name != nullptr ? std::string(name) : std::string(); }
// Uses the same hash that scripts obtain from Animator_StringToHash, so a parameter set by name
// and one set by a stored identifier resolve to the same key. Changing the hash in just one of the
// two places would split them.
uint32_t HashOfName(const char* name) { return Animator::StringToHash(name); }

// ---- body, root motion and IK ----

bool Animator_GetIsHuman(Wrapper self) { return UnwrapAnimator(self).IsHuman(); }
// Plain scalars are returned directly, while the vector and quaternion getters that follow write
// through a pointer supplied by the caller. That shape is part of the registered signature, so
// switching a getter from one style to the other also means changing its entry in the table.
float Animator_GetHumanScale(Wrapper self) { return UnwrapAnimator(self).GetHumanScale(); }
// The receiver is unwrapped and the getter run before anything is stored, but out itself is
// written without a null test: the caller has to provide room for a whole Vector3f.
void Animator_GetDeltaPosition(Wrapper self, Vector3f* out) { *out = UnwrapAnimator(self).GetDeltaPosition(); }
void Animator_GetDeltaRotation(Wrapper self, Quaternionf* out) { *out = UnwrapAnimator(self).GetDeltaRotation(); }
void Animator_GetRootPosition(Wrapper self, Vector3f* out) { *out = UnwrapAnimator(self).GetRootPosition(); }
void Animator_GetRootRotation(Wrapper self, Quaternionf* out) { *out = UnwrapAnimator(self).GetRootRotation(); }
bool Animator_GetApplyRootMotion(Wrapper self) { return UnwrapAnimator(self).GetApplyRootMotion(); }
void Animator_SetApplyRootMotion(Wrapper self, bool value) { UnwrapAnimator(self).SetApplyRootMotion(value); }
float Animator_GetGravityWeight(Wrapper self) { return UnwrapAnimator(self).GetGravityWeight(); }
void Animator_GetBodyPosition(Wrapper self, Vector3f* out) { *out = UnwrapAnimator(self).GetBodyPosition(); }
// The value arrives by pointer and is dereferenced here, so it must point to a complete vector for
// the duration of the call.
void Animator_SetBodyPosition(Wrapper self, const Vector3f* value) { UnwrapAnimator(self).SetBodyPosition(*value); }
void Animator_GetBodyRotation(Wrapper self, Quaternionf* out) { *out = UnwrapAnimator(self).GetBodyRotation(); }
void Animator_SetBodyRotation(Wrapper self, const Quaternionf* value) { UnwrapAnimator(self).SetBodyRotation(*value); }
// Unlike the body and root getters, the IK goal getters return the struct by value, and the
// matching setters still take a pointer. The goal index is handed on unchanged; no range test
// happens at this level.
Vector3f Animator_GetIKPosition(Wrapper self, int32_t goal) { return UnwrapAnimator(self).GetIKPosition(goal); }
void Animator_SetIKPosition(Wrapper self, int32_t goal, const Vector3f* value) { UnwrapAnimator(self).SetIKPosition(goal, *value); }
Quaternionf Animator_GetIKRotation(Wrapper self, int32_t goal) { return UnwrapAnimator(self).GetIKRotation(goal); }
void Animator_SetIKRotation(Wrapper self, int32_t goal, const Quaternionf* value) { UnwrapAnimator(self).SetIKRotation(goal, *value); }
float Animator_GetIKPositionWeight(Wrapper self, int32_t goal) { return UnwrapAnimator(self).GetIKPositionWeight(goal); }
void Animator_SetIKPositionWeight(Wrapper self, int32_t goal, float value) { UnwrapAnimator(self).SetIKPositionWeight(goal, value); }
float Animator_GetIKRotationWeight(Wrapper self, int32_t goal) { return UnwrapAnimator(self).GetIKRotationWeight(goal); }
void Animator_SetIKRotationWeight(Wrapper self, int32_t goal, float value) { UnwrapAnimator(self).SetIKRotationWeight(goal, value); }
void Animator_SetLookAtPosition(Wrapper self, const Vector3f* value) { UnwrapAnimator(self).SetLookAtPosition(*value); }
// All five weights are floats, so the compiler cannot notice two of them being swapped. The order
// weight, body, head, eyes, clamp must stay the same here and in the Animator call.
void Animator_SetLookAtWeight(Wrapper self, float weight, float body, float head, float eyes, float clamp)
{
    UnwrapAnimator(self).SetLookAtWeight(weight, body, head, eyes, clamp);
}
void Animator_SetStabilizeFeet(Wrapper self, bool value) { UnwrapAnimator(self).SetStabilizeFeet(value); }
float Animator_GetFeetPivotActive(Wrapper self) { return UnwrapAnimator(self).GetFeetPivotActive(); }
void Animator_SetFeetPivotActive(Wrapper self, float value) { UnwrapAnimator(self).SetFeetPivotActive(value); }
float Animator_GetPivotWeight(Wrapper self) { return UnwrapAnimator(self).GetPivotWeight(); }
void Animator_GetPivotPosition(Wrapper self, Vector3f* out) { *out = UnwrapAnimator(self).GetPivotPosition(); }
// Position and rotation are dereferenced here and must not be null. The weight mask is passed on
// as a bare pointer, so its length is a matter between the script caller and the Animator, and
// this handler never reads it.
void Animator_MatchTarget(Wrapper self, const Vector3f* position, const Quaternionf* rotation, int32_t target, const float* weightMask, float start,
                          float targetTime)
{
    UnwrapAnimator(self).MatchTarget(*position, *rotation, target, weightMask, start, targetTime);
}
void Animator_InterruptMatchTarget(Wrapper self, bool complete) { UnwrapAnimator(self).InterruptMatchTarget(complete); }
bool Animator_GetIsMatchingTarget(Wrapper self) { return UnwrapAnimator(self).IsMatchingTarget(); }
void Animator_SetTarget(Wrapper self, int32_t target, float time) { UnwrapAnimator(self).SetTarget(target, time); }
void Animator_GetTargetPosition(Wrapper self, Vector3f* out) { *out = UnwrapAnimator(self).GetTargetPosition(); }
void Animator_GetTargetRotation(Wrapper self, Quaternionf* out) { *out = UnwrapAnimator(self).GetTargetRotation(); }
bool Animator_CheckIfInIKPass(Wrapper self) { return UnwrapAnimator(self).CheckIfInIKPass(); }
bool Animator_GetLayersAffectMassCenter(Wrapper self) { return UnwrapAnimator(self).GetLayersAffectMassCenter(); }
void Animator_SetLayersAffectMassCenter(Wrapper self, bool value) { UnwrapAnimator(self).SetLayersAffectMassCenter(value); }
// Both feet share one native getter whose flag picks the side: true for the left foot here, false
// for the right foot in the next handler.
float Animator_GetLeftFeetBottomHeight(Wrapper self) { return UnwrapAnimator(self).GetFeetBottomHeight(true); }
float Animator_GetRightFeetBottomHeight(Wrapper self) { return UnwrapAnimator(self).GetFeetBottomHeight(false); }
Wrapper Animator_GetBoneTransform(Wrapper self, int32_t bone)
{
    // The bone number goes through unchecked, and the Animator answers with null when it has no
    // transform to give. That case is caught before wrapping, so the script sees a plain null
    // instead of a wrapper around nothing.
    Transform* transform = UnwrapAnimator(self).GetBoneTransform(bone);
    return transform != nullptr ? GetOrCreateScriptingWrapper(transform) : nullptr;
}

// ---- layers and states ----

int32_t Animator_GetLayerCount(Wrapper self) { return UnwrapAnimator(self).GetLayerCount(); }
std::string Animator_GetLayerName(Wrapper self, int32_t layer) { return UnwrapAnimator(self).GetLayerName(layer); }
float Animator_GetLayerWeight(Wrapper self, int32_t layer) { return UnwrapAnimator(self).GetLayerWeight(layer); }
void Animator_SetLayerWeight(Wrapper self, int32_t layer, float weight) { UnwrapAnimator(self).SetLayerWeight(layer, weight); }
// Same signature as Animator_GetNextStateInfo, and both are registered under one alias, so a
// change to the shape of one has to be made to the other as well.
AnimatorStateInfo Animator_GetCurrentStateInfo(Wrapper self, int32_t layer)
{
    AnimatorStateInfo info;
    // The Animator fills the local record and the handler ignores anything the call itself
    // returns. A script therefore gets a record in every case and receives no separate sign of
    // whether the layer had a state to describe.
    UnwrapAnimator(self).GetCurrentAnimatorStateInfo(layer, info);
    return info;
}
AnimatorStateInfo Animator_GetNextStateInfo(Wrapper self, int32_t layer)
{
    AnimatorStateInfo info;
    UnwrapAnimator(self).GetNextAnimatorStateInfo(layer, info);
    return info;
}
AnimatorTransitionInfo Animator_GetTransitionInfo(Wrapper self, int32_t layer)
{
    AnimatorTransitionInfo info;
    // Works as the two state queries do, but with the transition record, which is why it needs its
    // own signature alias in the table.
    UnwrapAnimator(self).GetAnimatorTransitionInfo(layer, info);
    return info;
}
bool Animator_IsInTransition(Wrapper self, int32_t layer) { return UnwrapAnimator(self).IsInTransition(layer); }

// Writes one field of a script object, found by its name at run time. An unknown class or field is
// skipped without a message, so renaming a field on the script side leaves it at its initial value
// here instead of causing an error.
void SetScriptField(scripting::ScriptObject& object, const char* name, const scripting::Value& value)
{
    // The class is read from the object itself, so the helper works for any script type. The
    // lookup is repeated on each call: filling 3 parameters with 5 fields each makes 15 lookups.
    const scripting::ScriptClass* type = ManagedObjectClass(&object);
    if (const scripting::ScriptField* field = type != nullptr ? type->GetField(name) : nullptr)
        field->SetValue(&object, value);
}

// Builds a new script array of parameter descriptions on each call, so scripts that change an
// element do not touch the Animator. With no parameters the result is an array of length 0; null
// comes back just when the class is not found or the array cannot be made.
ArrayRef Animator_GetParameters(Wrapper self)
{
    // The records are held in a local vector, so the loop below does not depend on the Animator's
    // own list while script objects are being created.
    const std::vector<AnimatorParameterRecord> records = UnwrapAnimator(self).GetParameters();
    const scripting::ScriptClass* parameterClass = scripting::ScriptRegistry::Get().FindType("QuarnEngine.AnimatorControllerParameter");
    // Without the class neither the array nor its elements can be created, so this test has to
    // come before both allocations.
    if (parameterClass == nullptr)
        return nullptr;
    // The elements are references to script objects, hence a slot size of one pointer and not the
    // size of a parameter record. The length is fixed here, one slot per record.
    ArrayRef array = NewManagedArray(parameterClass, sizeof(void*), int32_t(records.size()));
    if (!array)
        return nullptr;
    for (size_t i = 0; i < records.size(); ++i)
    {
        scripting::Ref<scripting::ScriptObject> parameter = NewManagedObject(parameterClass);
        // A failed creation skips just this slot and the loop goes on, so later parameters keep
        // their index. With 3 records and a failure at index 1, slots 0 and 2 are filled, slot 1
        // is not written, and the length stays 3.
        if (!parameter)
            continue;
        const AnimatorParameterRecord& record = records[i];
        // The text is passed with its explicit length, so it does not depend on a terminating
        // zero. The field names in this block must match the script class exactly, because
        // SetScriptField silently passes over a name it cannot find.
        SetScriptField(*parameter, "m_Name", NewManagedStringN(record.name.data(), record.name.size()));
        SetScriptField(*parameter, "m_Type", scripting::Box(record.type));
        // All three defaults are copied whatever the parameter's type is; the reader of the object
        // has to look at m_Type to know which one applies.
        SetScriptField(*parameter, "m_DefaultFloat", scripting::Box(record.defaultFloat));
        SetScriptField(*parameter, "m_DefaultInt", scripting::Box(record.defaultInt));
        SetScriptField(*parameter, "m_DefaultBool", scripting::Box(record.defaultBool));
        // The object is stored after its fields are filled, so a slot that has been written holds
        // a fully prepared parameter.
        ManagedArraySetRef(array.Get(), int32_t(i), parameter.Get());
    }
    return array;
}

// ---- playback ----

float Animator_GetSpeed(Wrapper self) { return UnwrapAnimator(self).GetSpeed(); }
void Animator_SetSpeed(Wrapper self, float speed) { UnwrapAnimator(self).SetSpeed(speed); }
// Here the layer comes third, after the duration, while Animator_Play takes it second. Integers
// and floats convert into each other implicitly, so arguments in the wrong order would still
// compile.
void Animator_CrossFade(Wrapper self, int32_t state, float duration, int32_t layer, float time) { UnwrapAnimator(self).CrossFade(state, duration, layer, time); }
void Animator_Play(Wrapper self, int32_t state, int32_t layer, float time) { UnwrapAnimator(self).Play(state, layer, time); }
int32_t Animator_GetCullingMode(Wrapper self) { return UnwrapAnimator(self).GetCullingMode(); }
void Animator_SetCullingMode(Wrapper self, int32_t mode) { UnwrapAnimator(self).SetCullingMode(mode); }
void Animator_StartPlayback(Wrapper self) { UnwrapAnimator(self).StartPlayback(); }
void Animator_StopPlayback(Wrapper self) { UnwrapAnimator(self).StopPlayback(); }
float Animator_GetPlaybackTime(Wrapper self) { return UnwrapAnimator(self).GetPlaybackTime(); }
void Animator_SetPlaybackTime(Wrapper self, float time) { UnwrapAnimator(self).SetPlaybackTime(time); }
void Animator_StartRecording(Wrapper self, int32_t frames) { UnwrapAnimator(self).StartRecording(frames); }
void Animator_StopRecording(Wrapper self) { UnwrapAnimator(self).StopRecording(); }
float Animator_GetRecorderStartTime(Wrapper self) { return UnwrapAnimator(self).GetRecorderStartTime(); }
float Animator_GetRecorderStopTime(Wrapper self) { return UnwrapAnimator(self).GetRecorderStopTime(); }
Wrapper Animator_GetRuntimeAnimatorController(Wrapper self)
{
    // Handled like a bone transform: an Animator without a controller yields null to the script,
    // and a wrapper is requested just for a real object.
    RuntimeAnimatorController* controller = UnwrapAnimator(self).GetRuntimeAnimatorController();
    return controller != nullptr ? GetOrCreateScriptingWrapper(controller) : nullptr;
}
bool Animator_GetLogWarnings(Wrapper self) { return UnwrapAnimator(self).GetLogWarnings(); }
// The one handler without a receiver, so it can be called with no Animator at hand. The unsigned
// hash is returned as a signed number: 0x80000001 reaches the script as -2147483647, and the
// uint32_t casts in the identifier handlers turn it back into 0x80000001.
int32_t Animator_StringToHash(const char* name) { return int32_t(Animator::StringToHash(name)); }

// ---- parameters ----

void Animator_SetFloatString(Wrapper self, const char* name, float value)
{
    // The receiver is unwrapped in its own statement, which guarantees that this happens before
    // the name is hashed or the subject text built. The other parameter handlers that report a
    // status follow the same order.
    Animator& animator = UnwrapAnimator(self);
    ReportStatus(animator.SetFloat(HashOfName(name), value), NameSubject(name));
}
void Animator_SetFloatID(Wrapper self, int32_t id, float value)
{
    Animator& animator = UnwrapAnimator(self);
    // The cast restores the unsigned key from the script's signed identifier without losing bits,
    // while the message keeps the signed form. Id -1 is looked up as 4294967295 and reported as
    // "Hash -1".
    ReportStatus(animator.SetFloat(uint32_t(id), value), HashSubject(id));
}
float Animator_GetFloatString(Wrapper self, const char* name)
{
    Animator& animator = UnwrapAnimator(self);
    // Starts at zero because a status other than success does not stop the handler: it may log a
    // warning, but value is returned regardless. If the Animator does not write it, the script
    // reads 0.
    float value = 0.0f;
    ReportStatus(animator.GetFloat(HashOfName(name), value), NameSubject(name));
    return value;
}
float Animator_GetFloatID(Wrapper self, int32_t id)
{
    Animator& animator = UnwrapAnimator(self);
    float value = 0.0f;
    ReportStatus(animator.GetFloat(uint32_t(id), value), HashSubject(id));
    return value;
}
void Animator_SetBoolID(Wrapper self, int32_t id, bool value)
{
    Animator& animator = UnwrapAnimator(self);
    ReportStatus(animator.SetBool(uint32_t(id), value), HashSubject(id));
}
bool Animator_GetBoolString(Wrapper self, const char* name)
{
    Animator& animator = UnwrapAnimator(self);
    bool value = false;
    // The Animator call is an argument of ReportStatus, so it has finished, and value has been
    // filled, before the warning is considered and before the return below.
    ReportStatus(animator.GetBool(HashOfName(name), value), NameSubject(name));
    return value;
}
bool Animator_GetBoolID(Wrapper self, int32_t id)
{
    Animator& animator = UnwrapAnimator(self);
    bool value = false;
    ReportStatus(animator.GetBool(uint32_t(id), value), HashSubject(id));
    return value;
}
void Animator_SetIntegerID(Wrapper self, int32_t id, int32_t value)
{
    Animator& animator = UnwrapAnimator(self);
    ReportStatus(animator.SetInteger(uint32_t(id), value), HashSubject(id));
}
int32_t Animator_GetIntegerString(Wrapper self, const char* name)
{
    Animator& animator = UnwrapAnimator(self);
    // The initial 0 is what the script gets if the Animator leaves the value alone, so a script
    // cannot tell this from a stored 0 except by the warning.
    int32_t value = 0;
    ReportStatus(animator.GetInteger(HashOfName(name), value), NameSubject(name));
    return value;
}
int32_t Animator_GetIntegerID(Wrapper self, int32_t id)
{
    Animator& animator = UnwrapAnimator(self);
    int32_t value = 0;
    ReportStatus(animator.GetInteger(uint32_t(id), value), HashSubject(id));
    return value;
}
void Animator_SetTriggerString(Wrapper self, const char* name)
{
    Animator& animator = UnwrapAnimator(self);
    // A trigger carries no value, so the status is the sole outcome, and it reaches the log and
    // not the script.
    ReportStatus(animator.SetTrigger(HashOfName(name)), NameSubject(name));
}
void Animator_SetTriggerID(Wrapper self, int32_t id)
{
    Animator& animator = UnwrapAnimator(self);
    ReportStatus(animator.SetTrigger(uint32_t(id)), HashSubject(id));
}
void Animator_ResetTriggerString(Wrapper self, const char* name)
{
    Animator& animator = UnwrapAnimator(self);
    ReportStatus(animator.ResetTrigger(HashOfName(name)), NameSubject(name));
}
bool Animator_IsParameterControlledByCurveString(Wrapper self, const char* name)
{
    // Here the status is the answer instead of something to report. Just
    // kParameterControlledByCurve gives true; every other status becomes false, and no warning is
    // logged, in contrast to the neighbouring handlers.
    return UnwrapAnimator(self).IsParameterControlledByCurve(HashOfName(name)) == kParameterControlledByCurve;
}
void Animator_SetFloatStringDamp(Wrapper self, const char* name, float value, float dampTime, float deltaTime)
{
    Animator& animator = UnwrapAnimator(self);
    // The smoothing is left to the Animator. The time step comes from the caller and is not read
    // from a clock here, so the result depends on the script passing the step that fits its call
    // rate.
    ReportStatus(animator.SetFloatDamp(HashOfName(name), value, dampTime, deltaTime), NameSubject(name));
}
void Animator_SetFloatIDDamp(Wrapper self, int32_t id, float value, float dampTime, float deltaTime)
{
    Animator& animator = UnwrapAnimator(self);
    ReportStatus(animator.SetFloatDamp(uint32_t(id), value, dampTime, deltaTime), HashSubject(id));
}
} // namespace

// Holds the registrations for the Animator class. A handler above can be reached from script just
// through its entry here, so a new one needs both the function and a line in this table.
QUARN_INTERNAL_CALLS_OF(QuarnEngine_Animator)
{
    // The template argument names the call signature and has to agree with the handler beside it.
    // The string is the script class and method name; a spelling that differs from the script
    // declaration would bind the handler to a name nobody calls.
    RegisterBinding<GetBool>("QuarnEngine.Animator::get_isHuman", &Animator_GetIsHuman);
    RegisterBinding<GetFloat>("QuarnEngine.Animator::get_humanScale", &Animator_GetHumanScale);
    // Entries with the INTERNAL_ prefix pass vectors and quaternions by pointer, so they use
    // aliases such as GetVector3 and SetQuaternion that differ from the by-value ones used for the
    // IK goal getters.
    RegisterBinding<GetVector3>("QuarnEngine.Animator::INTERNAL_get_deltaPosition", &Animator_GetDeltaPosition);
    RegisterBinding<GetQuaternion>("QuarnEngine.Animator::INTERNAL_get_deltaRotation", &Animator_GetDeltaRotation);
    RegisterBinding<GetVector3>("QuarnEngine.Animator::INTERNAL_get_rootPosition", &Animator_GetRootPosition);
    RegisterBinding<GetQuaternion>("QuarnEngine.Animator::INTERNAL_get_rootRotation", &Animator_GetRootRotation);
    RegisterBinding<GetBool>("QuarnEngine.Animator::get_applyRootMotion", &Animator_GetApplyRootMotion);
    RegisterBinding<SetBool>("QuarnEngine.Animator::set_applyRootMotion", &Animator_SetApplyRootMotion);
    RegisterBinding<GetFloat>("QuarnEngine.Animator::get_gravityWeight", &Animator_GetGravityWeight);
    RegisterBinding<GetVector3>("QuarnEngine.Animator::INTERNAL_get_bodyPosition", &Animator_GetBodyPosition);
    RegisterBinding<SetVector3>("QuarnEngine.Animator::INTERNAL_set_bodyPosition", &Animator_SetBodyPosition);
    RegisterBinding<GetQuaternion>("QuarnEngine.Animator::INTERNAL_get_bodyRotation", &Animator_GetBodyRotation);
    RegisterBinding<SetQuaternion>("QuarnEngine.Animator::INTERNAL_set_bodyRotation", &Animator_SetBodyRotation);
    RegisterBinding<GoalVector3>("QuarnEngine.Animator::GetIKPositionInternal", &Animator_GetIKPosition);
    RegisterBinding<SetGoalVector3>("QuarnEngine.Animator::INTERNAL_CALL_SetIKPositionInternal", &Animator_SetIKPosition);
    RegisterBinding<GoalQuaternion>("QuarnEngine.Animator::GetIKRotationInternal", &Animator_GetIKRotation);
    RegisterBinding<SetGoalQuaternion>("QuarnEngine.Animator::INTERNAL_CALL_SetIKRotationInternal", &Animator_SetIKRotation);
    RegisterBinding<GoalFloat>("QuarnEngine.Animator::GetIKPositionWeightInternal", &Animator_GetIKPositionWeight);
    RegisterBinding<SetGoalFloat>("QuarnEngine.Animator::SetIKPositionWeightInternal", &Animator_SetIKPositionWeight);
    RegisterBinding<GoalFloat>("QuarnEngine.Animator::GetIKRotationWeightInternal", &Animator_GetIKRotationWeight);
    RegisterBinding<SetGoalFloat>("QuarnEngine.Animator::SetIKRotationWeightInternal", &Animator_SetIKRotationWeight);
    RegisterBinding<SetVector3>("QuarnEngine.Animator::INTERNAL_CALL_SetLookAtPositionInternal", &Animator_SetLookAtPosition);
    RegisterBinding<SetLookAtWeight>("QuarnEngine.Animator::SetLookAtWeightInternal", &Animator_SetLookAtWeight);
    RegisterBinding<SetBool>("QuarnEngine.Animator::set_stabilizeFeet", &Animator_SetStabilizeFeet);
    RegisterBinding<GetInt>("QuarnEngine.Animator::get_layerCount", &Animator_GetLayerCount);
    RegisterBinding<LayerName>("QuarnEngine.Animator::GetLayerName", &Animator_GetLayerName);
    RegisterBinding<LayerFloat>("QuarnEngine.Animator::GetLayerWeight", &Animator_GetLayerWeight);
    RegisterBinding<SetLayerFloat>("QuarnEngine.Animator::SetLayerWeight", &Animator_SetLayerWeight);
    RegisterBinding<LayerStateInfo>("QuarnEngine.Animator::GetCurrentAnimatorStateInfo", &Animator_GetCurrentStateInfo);
    RegisterBinding<LayerStateInfo>("QuarnEngine.Animator::GetNextAnimatorStateInfo", &Animator_GetNextStateInfo);
    RegisterBinding<LayerTransitionInfo>("QuarnEngine.Animator::GetAnimatorTransitionInfo", &Animator_GetTransitionInfo);
    RegisterBinding<LayerBool>("QuarnEngine.Animator::IsInTransition", &Animator_IsInTransition);
    RegisterBinding<GetParameters>("QuarnEngine.Animator::get_parameters", &Animator_GetParameters);
    RegisterBinding<GetFloat>("QuarnEngine.Animator::get_feetPivotActive", &Animator_GetFeetPivotActive);
    RegisterBinding<SetFloat>("QuarnEngine.Animator::set_feetPivotActive", &Animator_SetFeetPivotActive);
    RegisterBinding<GetFloat>("QuarnEngine.Animator::get_pivotWeight", &Animator_GetPivotWeight);
    RegisterBinding<GetVector3>("QuarnEngine.Animator::INTERNAL_get_pivotPosition", &Animator_GetPivotPosition);
    RegisterBinding<MatchTarget>("QuarnEngine.Animator::INTERNAL_CALL_MatchTarget", &Animator_MatchTarget);
    // The aliases describe a shape and not a purpose: this action takes a single bool, so it
    // shares SetBool with the property setters. StartRecording uses SetInt for the same reason.
    RegisterBinding<SetBool>("QuarnEngine.Animator::InterruptMatchTarget", &Animator_InterruptMatchTarget);
    RegisterBinding<GetBool>("QuarnEngine.Animator::get_isMatchingTarget", &Animator_GetIsMatchingTarget);
    RegisterBinding<GetFloat>("QuarnEngine.Animator::get_speed", &Animator_GetSpeed);
    RegisterBinding<SetFloat>("QuarnEngine.Animator::set_speed", &Animator_SetSpeed);
    RegisterBinding<CrossFade>("QuarnEngine.Animator::CrossFade", &Animator_CrossFade);
    RegisterBinding<Play>("QuarnEngine.Animator::Play", &Animator_Play);
    RegisterBinding<SetTarget>("QuarnEngine.Animator::SetTarget", &Animator_SetTarget);
    RegisterBinding<GetVector3>("QuarnEngine.Animator::INTERNAL_get_targetPosition", &Animator_GetTargetPosition);
    RegisterBinding<GetQuaternion>("QuarnEngine.Animator::INTERNAL_get_targetRotation", &Animator_GetTargetRotation);
    RegisterBinding<GetBoneTransform>("QuarnEngine.Animator::GetBoneTransform", &Animator_GetBoneTransform);
    RegisterBinding<GetInt>("QuarnEngine.Animator::get_cullingMode", &Animator_GetCullingMode);
    RegisterBinding<SetInt>("QuarnEngine.Animator::set_cullingMode", &Animator_SetCullingMode);
    RegisterBinding<Action>("QuarnEngine.Animator::StartPlayback", &Animator_StartPlayback);
    RegisterBinding<Action>("QuarnEngine.Animator::StopPlayback", &Animator_StopPlayback);
    RegisterBinding<GetFloat>("QuarnEngine.Animator::get_playbackTime", &Animator_GetPlaybackTime);
    RegisterBinding<SetFloat>("QuarnEngine.Animator::set_playbackTime", &Animator_SetPlaybackTime);
    RegisterBinding<SetInt>("QuarnEngine.Animator::StartRecording", &Animator_StartRecording);
    RegisterBinding<Action>("QuarnEngine.Animator::StopRecording", &Animator_StopRecording);
    RegisterBinding<GetFloat>("QuarnEngine.Animator::get_recorderStartTime", &Animator_GetRecorderStartTime);
    RegisterBinding<GetFloat>("QuarnEngine.Animator::get_recorderStopTime", &Animator_GetRecorderStopTime);
    RegisterBinding<GetController>("QuarnEngine.Animator::get_runtimeAnimatorController", &Animator_GetRuntimeAnimatorController);
    RegisterBinding<StringToHash>("QuarnEngine.Animator::StringToHash", &Animator_StringToHash);
    RegisterBinding<GetBool>("QuarnEngine.Animator::CheckIfInIKPassInternal", &Animator_CheckIfInIKPass);
    RegisterBinding<SetFloatByName>("QuarnEngine.Animator::SetFloatString", &Animator_SetFloatString);
    RegisterBinding<SetFloatByID>("QuarnEngine.Animator::SetFloatID", &Animator_SetFloatID);
    RegisterBinding<GetFloatByName>("QuarnEngine.Animator::GetFloatString", &Animator_GetFloatString);
    RegisterBinding<GetFloatByID>("QuarnEngine.Animator::GetFloatID", &Animator_GetFloatID);
    // Setting a bool or an integer is registered by identifier, while reading them is registered
    // in both forms. A script that has a name can hash it first through StringToHash.
    RegisterBinding<SetBoolByID>("QuarnEngine.Animator::SetBoolID", &Animator_SetBoolID);
    RegisterBinding<GetBoolByName>("QuarnEngine.Animator::GetBoolString", &Animator_GetBoolString);
    RegisterBinding<GetBoolByID>("QuarnEngine.Animator::GetBoolID", &Animator_GetBoolID);
    RegisterBinding<SetIntegerByID>("QuarnEngine.Animator::SetIntegerID", &Animator_SetIntegerID);
    RegisterBinding<GetIntegerByName>("QuarnEngine.Animator::GetIntegerString", &Animator_GetIntegerString);
    RegisterBinding<GetIntegerByID>("QuarnEngine.Animator::GetIntegerID", &Animator_GetIntegerID);
    RegisterBinding<TriggerByName>("QuarnEngine.Animator::SetTriggerString", &Animator_SetTriggerString);
    RegisterBinding<TriggerByID>("QuarnEngine.Animator::SetTriggerID", &Animator_SetTriggerID);
    // Setting and resetting by name share one alias because both take just the receiver and a
    // name, so the script name and the handler must be paired with care: a swap would still fit
    // the signature.
    RegisterBinding<TriggerByName>("QuarnEngine.Animator::ResetTriggerString", &Animator_ResetTriggerString);
    RegisterBinding<ControlledByCurveByName>("QuarnEngine.Animator::IsParameterControlledByCurveString", &Animator_IsParameterControlledByCurveString);
    RegisterBinding<SetFloatDampByName>("QuarnEngine.Animator::SetFloatStringDamp", &Animator_SetFloatStringDamp);
    RegisterBinding<SetFloatDampByID>("QuarnEngine.Animator::SetFloatIDDamp", &Animator_SetFloatIDDamp);
    RegisterBinding<GetBool>("QuarnEngine.Animator::get_layersAffectMassCenter", &Animator_GetLayersAffectMassCenter);
    RegisterBinding<SetBool>("QuarnEngine.Animator::set_layersAffectMassCenter", &Animator_SetLayersAffectMassCenter);
    RegisterBinding<GetFloat>("QuarnEngine.Animator::get_leftFeetBottomHeight", &Animator_GetLeftFeetBottomHeight);
    RegisterBinding<GetFloat>("QuarnEngine.Animator::get_rightFeetBottomHeight", &Animator_GetRightFeetBottomHeight);
    RegisterBinding<GetBool>("QuarnEngine.Animator::get_logWarnings", &Animator_GetLogWarnings);
}
