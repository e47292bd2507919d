#pragma once
#include <cstdint>

#include "Runtime/SkeletalAnimation/HumanPose.h"
#include "Runtime/SkeletalAnimation/OffsetPtr.h"

namespace skarvel::memory
{
class Allocator;
}

// Value type codes of a ValueConstant.
enum ValueTypeCode : uint32_t
{
    kValueTypeFloat = 1,
    kValueTypeInt = 3,
    kValueTypeBool = 4,
    kValueTypePosition = 6,
    kValueTypeQuaternion = 7,
    kValueTypeScale = 8,
    kValueTypeTrigger = 9,
    kValueTypeUnset = 10,
};

// One value of a description: its identifier (the CRC-32 of its name), a second type identifier the
// runtime stores but never reads, its type code and its index in the typed array its type selects.
struct ValueConstant
{
    uint32_t m_ID = 0;
    uint32_t m_TypeID = 0;
    uint32_t m_Type = kValueTypeUnset;
    uint32_t m_Index = 0;

    static const char* GetTypeString() { return "ValueConstant"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct ValueArrayConstant
{
    OffsetArray<ValueConstant> m_ValueArray;

    static const char* GetTypeString() { return "ValueArrayConstant"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // count entries of one type with indices 0 .. count - 1 (no entry array for 0); null when the record
    // cannot be had.
    static ValueArrayConstant* Create(uint32_t type, uint32_t count, skarvel::memory::Allocator& allocator);
    // Every value's index lies inside the arrays of its kind that ValueArray::Create makes for the description.
    bool IndicesInRange() const;
    // The values have at least as many entries of each kind as the description gives.
    bool Covers(const struct ValueArray& values) const;
    // A copy of the first count entries.
    static ValueArrayConstant* Copy(const ValueArrayConstant& source, uint32_t count, skarvel::memory::Allocator& allocator);
    static void Destroy(ValueArrayConstant* description, skarvel::memory::Allocator& allocator);
};

// Everything the runtime animates or reads as a parameter: six typed arrays, each a count and its
// elements, in this order. Triggers live in the bool array. Positions use x, y, z (w 0), quaternions
// x, y, z, w, scales x, y, z (w 1). A blob record: copied as one block with its tree.
struct ValueArray
{
    OffsetArray<bool> m_BoolValues;
    OffsetArray<int32_t> m_IntValues;
    OffsetArray<float> m_FloatValues;
    OffsetArray<float4> m_PositionValues;
    OffsetArray<float4> m_QuaternionValues;
    OffsetArray<float4> m_ScaleValues;

    static const char* GetTypeString() { return "ValueArray"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Shaped by a description (bools and triggers, ints, floats, positions, quaternions, scales counted
    // by type code), values false, 0, 0, (0,0,0,0), (0,0,0,1), (1,1,1,1). Null when the record itself
    // cannot be had.
    static ValueArray* Create(const ValueArrayConstant* description, skarvel::memory::Allocator& allocator);
    static void Destroy(ValueArray* values, skarvel::memory::Allocator& allocator);

    // The first min(count) values of every kind.
    static void Copy(const ValueArray& source, ValueArray& destination);
    // Per kind and index below the destination's count, where the mask's flag is (is not) set. Bools
    // take the mask's bool flags, which a mask made by ValueMask::Create does not have.
    static void CopyMasked(const ValueArray& source, ValueArray& destination, const struct ValueMask& mask);
    static void CopyUnmasked(const ValueArray& source, ValueArray& destination, const struct ValueMask& mask);
    // Index-map copies: into the destination's shape (one map entry per destination entry) and from the
    // source's shape (one per source entry); -1 and a differing type skip the entry.
    static void Gather(const ValueArrayConstant& sourceDescription, const ValueArray& sourceValues, const ValueArrayConstant& destDescription,
                       ValueArray& destValues, const int32_t* map);
    static void Scatter(const ValueArrayConstant& sourceDescription, const ValueArray& sourceValues, const ValueArrayConstant& destDescription,
                        ValueArray& destValues, const int32_t* map);
    // The weighted blend of count value arrays for every flagged value; with defaults and a weight sum
    // below 1 the remainder goes to the defaults. Ints take the heaviest source; bools are not blended.
    static void BlendWeighted(const ValueArray* defaults, ValueArray& output, const ValueArray* const* sources, const float* weights,
                              uint32_t count, const struct ValueMask& mask);
    // One layer onto the output: the base is the default while the value's default flag is set, else the
    // current output; each written value clears its default flag.
    static void BlendLayer(const ValueArray& defaults, const ValueArray& layerValues, const struct ValueMask& layerMask, bool additive,
                           ValueArray& output, struct ValueMask& defaultMask, float weight);
    static void SubtractReference(const ValueArray& reference, ValueArray& values, const struct ValueMask& mask);
    static void AddLoopBlend(const ValueArray& startValues, const ValueArray& stopValues, ValueArray& values, const struct ValueMask& mask,
                             float normalizedTime);
};

// One byte flag per value of the matching ValueArray, by kind.
struct ValueMask
{
    OffsetArray<uint8_t> m_BoolValues;
    OffsetArray<uint8_t> m_IntValues;
    OffsetArray<uint8_t> m_FloatValues;
    OffsetArray<uint8_t> m_PositionValues;
    OffsetArray<uint8_t> m_QuaternionValues;
    OffsetArray<uint8_t> m_ScaleValues;

    // Shaped by a description, ints, floats, positions, quaternions and scales only (no bool flags);
    // every flag 0.
    static ValueMask* Create(const ValueArrayConstant* description, skarvel::memory::Allocator& allocator);
    static void Destroy(ValueMask* mask, skarvel::memory::Allocator& allocator);
    // The five non-bool kinds only.
    static void Fill(ValueMask& mask, bool flag);
    static void Copy(ValueMask& destination, const ValueMask& source);
    static void Or(ValueMask& destination, const ValueMask& source);
    static void And(ValueMask& destination, const ValueMask& source);
    static void Invert(ValueMask& mask);
};

// The index of the first entry with the identifier; -1 for none, a null or empty description.
int32_t FindValueIndex(const ValueArrayConstant* description, uint32_t id);

// A damped float: `value` moves towards the target by |deltaTime| / (|deltaTime| + dampTime).
struct FloatDamper
{
    float dampTime = 0.0f;
    float value = 0.0f;

    float Update(float target, float deltaTime);
};
