#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/ScriptObject.h"

struct ColorRGBAf;

// Signatures of the native implementations behind QuarnEngine.ParticleSystem, QuarnEngine.ParticleEmitter
// and QuarnEngine.ParticleAnimator. Booleans cross as int32_t; the colour crosses by pointer. Every
// member raises System.NullReferenceException with an empty message for a null or destroyed receiver,
// before anything else; the particle-system members then complete the particle update jobs.
namespace particle_bindings
{
using Wrapper = scripting::ScriptObject*;

using GetFloat = float (*)(Wrapper self);
using SetFloat = void (*)(Wrapper self, float value);
using GetBool = int32_t (*)(Wrapper self);
using SetBool = void (*)(Wrapper self, int32_t value);
using GetInt = int32_t (*)(Wrapper self);
using SetInt = void (*)(Wrapper self, int32_t value);
using SetColor = void (*)(Wrapper self, const ColorRGBAf* value);
using Simulate = void (*)(Wrapper self, float t, int32_t restart);
using Control = void (*)(Wrapper self);
using Emit = void (*)(Wrapper system, int32_t count);
} // namespace particle_bindings
