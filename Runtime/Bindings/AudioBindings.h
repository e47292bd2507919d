#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/ScriptObject.h"

// Signatures of the native implementations behind QuarnEngine.AudioSettings, QuarnEngine.AudioClip,
// QuarnEngine.AudioListener, QuarnEngine.AudioSource, QuarnEngine.AudioLowPassFilter and the mixer
// classes of QuarnEngine.Audio. Booleans cross as integers (any non-zero is true, results are 0 or 1);
// enumerations as 32-bit integers; engine objects as their wrappers (null for none). A null receiver or
// one whose native object is gone raises System.NullReferenceException with an empty message, except
// where a member says otherwise.
namespace audio_bindings
{
using Wrapper = scripting::ScriptObject*;

// Static members.
using GetStaticDouble = double (*)();
using SetStaticFloat = void (*)(float value);
using GetStaticBool = int32_t (*)();
using SetStaticBool = void (*)(int32_t value);

// Members of one object.
using GetFloat = float (*)(Wrapper self);
using SetFloat = void (*)(Wrapper self, float value);
using GetInt = int32_t (*)(Wrapper self);
using SetInt = void (*)(Wrapper self, int32_t value);
using GetBool = int32_t (*)(Wrapper self);
using SetBool = void (*)(Wrapper self, int32_t value);
using SetDouble = void (*)(Wrapper self, double value);
using GetObject = Wrapper (*)(Wrapper self);
using SetObject = void (*)(Wrapper self, Wrapper value);
using Action = void (*)(Wrapper self);

// QuarnEngine.AudioSource: the delay counts samples at 44100 Hz.
using PlayFn = void (*)(Wrapper self, uint64_t delay);
using PlayOneShotFn = void (*)(Wrapper self, Wrapper clip, float volumeScale);
// QuarnEngine.Audio.AudioMixer: an array of snapshots and one of float weights.
using TransitionToSnapshotsFn = void (*)(Wrapper self, Wrapper snapshots, Wrapper weights, float timeToReach);
} // namespace audio_bindings
