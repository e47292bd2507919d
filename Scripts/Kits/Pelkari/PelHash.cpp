/*
 * Reduces script values to 32-bit hash codes and mixes them into a running hash. Each Combine
 * overload turns its argument into one or more integers, feeds them to Step in a fixed order and
 * returns the new hash, which the caller passes on to the next call. Changing the order or number
 * of steps changes the resulting hashes.
 */
#include "Scripts/Kits/Pelkari/PelHash.h"

#include <cmath>
#include <cstring>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/ScriptString.h"
#include "Scripts/Kits/Pelkari/PelLibrary.h"

namespace PelLevelManager
{
namespace
{
// Copies the raw bits instead of converting the number: 1.0f gives 1065353216, not 1. memcpy
// avoids the undefined behaviour of reading a float through an integer pointer.
int32_t PelFloatBits(float value)
{
    int32_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

int32_t PelSignFlag(float value) { return value > 0.0f ? 0 : 1; }
} // namespace

PelHash::~PelHash() = default;

int32_t PelHash::HashCodeOf(const scripting::Value& value)
{
    switch (value.GetKind())
    {
    case scripting::ValueKind::Null: return 0;
    case scripting::ValueKind::Boolean: return value.GetBoolean() ? 1 : 0;
    case scripting::ValueKind::Float32: return PelFloatBits(static_cast<float>(value.ToDouble()));
    case scripting::ValueKind::Float64:
    {
        const double number = value.ToDouble();
        uint64_t bits = 0;
        std::memcpy(&bits, &number, sizeof(bits));
        // Folds the two halves together so that both count. The double 1.0 gives 1072693248, which
        // differs from the hash of the float 1.0f.
        return static_cast<int32_t>(static_cast<uint32_t>(bits) ^ static_cast<uint32_t>(bits >> 32));
    }
    case scripting::ValueKind::Int64:
    case scripting::ValueKind::UInt64:
    {
        const uint64_t bits = value.ToUInt64();
        // Small non-negative numbers hash to themselves, while -1 gives 0 because its two halves
        // are equal and cancel out.
        return static_cast<int32_t>(static_cast<uint32_t>(bits) ^ static_cast<uint32_t>(bits >> 32));
    }
    case scripting::ValueKind::String:
    {
        // h = h x 31 + u over the UTF-16 units, as texts hash everywhere in stored names.
        uint32_t hash = 0;
        // Unsigned arithmetic lets long texts wrap around without undefined behaviour. "ab" gives
        // 97 x 31 + 98 = 3105. A character outside the basic plane counts as two units, so hashing
        // the UTF-8 bytes would give other results.
        for (char16_t unit : scripting::Utf8ToUtf16(value.GetString()))
            hash = hash * 31u + unit;
        return static_cast<int32_t>(hash);
    }
    case scripting::ValueKind::Struct:
    case scripting::ValueKind::Object:
    {
        const scripting::ScriptClass* type = value.GetKind() == scripting::ValueKind::Struct ? value.GetClass() : value.GetObject()->GetClass();
        // A type's own GetHashCode wins. Without one, an object hashes by its address, so the code
        // identifies that instance and can differ between runs, and a struct hashes to 0.
        if (const scripting::ScriptMethod* method = type != nullptr ? type->FindMethod("GetHashCode", 0) : nullptr)
        {
            scripting::Value target = value;
            return static_cast<int32_t>(method->Invoke(target, nullptr, 0).ToInt64());
        }
        if (value.GetKind() == scripting::ValueKind::Object)
        {
            const auto address = reinterpret_cast<uintptr_t>(value.GetObject());
            // Widened to 64 bits before the shift, because shifting a 32-bit address by 32 would
            // be undefined.
            return static_cast<int32_t>(static_cast<uint32_t>(address) ^ static_cast<uint32_t>(static_cast<uint64_t>(address) >> 32));
        }
        return 0;
    }
    default: return static_cast<int32_t>(value.ToInt64());
    }
}

// For callers that must not accept null, which HashCodeOf would quietly turn into 0.
int32_t PelHash::RequiredHashCodeOf(const scripting::Value& value)
{
    if (value.IsNull())
        throw System::NullReferenceException("Object reference not set to an instance of an object");
    return HashCodeOf(value);
}

int32_t PelHash::Combine(int32_t hash, const scripting::Value& object) { return Step(hash, HashCodeOf(object)); }
int32_t PelHash::Combine(int32_t hash, bool value) { return Step(hash, value ? 1 : 0); }
int32_t PelHash::Combine(int32_t hash, int32_t value) { return Step(hash, value); }
// Uses the raw bits, sign included, so unlike in the vector overloads 0.0f and -0.0f feed
// different values to Step.
int32_t PelHash::Combine(int32_t hash, float value) { return Step(hash, PelFloatBits(value)); }
#if !PEL_BAR_KIT_INSTANCE
int32_t PelHash::Combine(int32_t hash, double value) { return Step(hash, HashCodeOf(scripting::Value(value))); }
#endif

// Takes both magnitudes first and then both sign flags: (3, -4) feeds the bits of 3 and 4, then 0
// and 1.
int32_t PelHash::Combine(int32_t hash, const QuarnEngine::Vector2& value)
{
    hash = Step(hash, PelFloatBits(std::fabs(value.x)));
    hash = Step(hash, PelFloatBits(std::fabs(value.y)));
    hash = Step(hash, PelSignFlag(value.x));
    return Step(hash, PelSignFlag(value.y));
}

#if !PEL_BAR_KIT_INSTANCE
int32_t PelHash::Combine(int32_t hash, const QuarnEngine::Vector3& value)
{
    for (float v : {value.x, value.y, value.z})
        hash = Step(hash, PelFloatBits(std::fabs(v)));
    for (float v : {value.x, value.y, value.z})
        hash = Step(hash, PelSignFlag(v));
    return hash;
}
#endif

int32_t PelHash::Combine(int32_t hash, float a, float b, float c, float d)
{
    // The last argument goes first, in the magnitudes and again in the signs; this order is part
    // of the result.
    for (float v : {d, a, b, c})
        hash = Step(hash, PelFloatBits(std::fabs(v)));
    for (float v : {d, a, b, c})
        hash = Step(hash, PelSignFlag(v));
    return hash;
}

int32_t PelHash::CombineArray(int32_t hash, const scripting::Ref<scripting::Array<scripting::Value>>& objects)
{
    // A null array still takes one multiplying step, whereas an empty one returns the hash
    // unchanged. A null element counts as a step with 0.
    if (!objects)
        return Times13(hash);
    for (const scripting::Value& object : *objects)
        hash = Combine(hash, object);
    return hash;
}
} // namespace PelLevelManager

SCRIPT_REGISTER_CLASS(PelLevelManager::PelHash, PelLevelManager::kPelLibrary.assembly, PelLevelManager::kPelLibrary.nameSpace, "PelHash")
{
    using PelLevelManager::PelHash;
    // Only the members named here are registered under script names; the Combine overloads are not
    // among them.
    c.Method<&PelHash::Add>("Add");
#if !PEL_BAR_KIT_INSTANCE
    c.Method<&PelHash::AddArray>("AddArray");
#endif
    c.Property<&PelHash::Value>("Value");
}
