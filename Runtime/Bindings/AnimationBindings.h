#pragma once
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/ScriptObject.h"

namespace scripting
{
class ScriptClass;
}

// Signatures of the native implementations behind QuarnEngine.AnimationClip, QuarnEngine.AnimationCurve,
// QuarnEngine.Animation and QuarnEngine.AnimationState. The receiver arrives first. Engine objects cross
// as their wrappers; a null or destroyed one raises System.NullReferenceException with an empty message.
// Curves and states are script objects whose handlePtr holds the native curve or state; a null one
// raises System.NullReferenceException "GetRef". States come back as their script objects (one per
// state, reused), null for none. Keyframe arrays hold QuarnEngine.Keyframe records (time, value,
// in-tangent, out-tangent); enumerations cross as int32_t.
namespace animation_bindings
{
using Wrapper = scripting::ScriptObject*;
using ArrayRef = scripting::Ref<scripting::ScriptObject>;

// QuarnEngine.AnimationClip.
using ClipCreate = void (*)(Wrapper self);
// A null curve removes the property's curve; a null type raises System.NullReferenceException "(null)".
using ClipSetCurve = void (*)(Wrapper self, const std::string& relativePath, const scripting::ScriptClass* type, const std::string& propertyName,
                              Wrapper curve);
// Marks the clip legacy (played by the Animation component; takes curves at run time) or not.
using ClipSetLegacy = void (*)(Wrapper self, bool legacy);

// QuarnEngine.AnimationCurve. Init makes the native curve (null keys: none), Cleanup frees it.
using CurveKeys = void (*)(Wrapper self, Wrapper keys);
using CurveCall = void (*)(Wrapper self);
using CurveEvaluate = float (*)(Wrapper self, float time);
// The key by reference (16 bytes): the index it went to, -1 when a key with its time exists.
using CurveAddKey = int32_t (*)(Wrapper self, const void* key);
using CurveGetInt = int32_t (*)(Wrapper self);
using CurveSetInt = void (*)(Wrapper self, int32_t value);
using CurveGetKeys = ArrayRef (*)(Wrapper self);

// QuarnEngine.Animation.
using AnimationCall = void (*)(Wrapper self);
using AnimationCallName = void (*)(Wrapper self, const std::string& name);
using AnimationSetInt = void (*)(Wrapper self, int32_t value);
using AnimationGetInt = int32_t (*)(Wrapper self);
using AnimationGetBool = bool (*)(Wrapper self);
using AnimationSetBool = void (*)(Wrapper self, bool value);
using AnimationIsPlaying = bool (*)(Wrapper self, const std::string& name);
using AnimationPlay = bool (*)(Wrapper self, const std::string& name, int32_t mode);
using AnimationPlayDefault = bool (*)(Wrapper self, int32_t mode);
using AnimationCrossFade = void (*)(Wrapper self, const std::string& name, float fadeLength, int32_t mode);
using AnimationBlend = void (*)(Wrapper self, const std::string& name, float targetWeight, float fadeLength);
using AnimationCrossFadeQueued = Wrapper (*)(Wrapper self, const std::string& name, float fadeLength, int32_t queue, int32_t mode);
using AnimationPlayQueued = Wrapper (*)(Wrapper self, const std::string& name, int32_t queue, int32_t mode);
using AnimationAddClip = void (*)(Wrapper self, Wrapper clip, const std::string& newName, int32_t firstFrame, int32_t lastFrame, bool addLoopFrame);
using AnimationGetState = Wrapper (*)(Wrapper self, const std::string& name);
// An index outside 0 .. count - 1 raises the engine's exception "Animation State out of bounds!".
using AnimationGetStateAtIndex = Wrapper (*)(Wrapper self, int32_t index);

// QuarnEngine.AnimationState.
using StateGetBool = bool (*)(Wrapper self);
using StateSetBool = void (*)(Wrapper self, bool value);
using StateGetFloat = float (*)(Wrapper self);
using StateSetFloat = void (*)(Wrapper self, float value);
using StateGetInt = int32_t (*)(Wrapper self);
using StateSetInt = void (*)(Wrapper self, int32_t value);
using StateAddMixingTransform = void (*)(Wrapper self, Wrapper transform, bool recursive);
using StateGetName = std::string (*)(Wrapper self);
} // namespace animation_bindings
