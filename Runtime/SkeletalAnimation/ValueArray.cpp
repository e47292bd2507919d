/*
 * Stores animation values in one typed array per kind, with descriptions that give each value an
 * id, a kind and an index into that kind's array, and byte masks that select values. A description
 * is counted per kind to size the arrays and masks, after which copying, gathering, scattering and
 * blending work in place without allocating. A pose can be mixed from several weighted sources and
 * then built up layer by layer, while a mask of defaults records which outputs no layer has
 * written yet. Additive layers take differences made beforehand by subtracting a reference pose.
 * The blend functions bound their index by the written array and the mask alone, so the other
 * arrays passed in must be at least as long.
 */
#include "Runtime/SkeletalAnimation/ValueArray.h"

#include <cmath>
#include <new>

#include "Runtime/SkeletalAnimation/Allocator.h"
#include "Runtime/SkeletalAnimation/Internal/BlobTransfer.h"
#include "Runtime/SkeletalAnimation/XformMath.h"

using blob_transfer::TransferBlobArray;
using namespace skarvel::math;

// The order of these calls is the order in which the fields are streamed, so reordering them
// changes the data layout.
template<class TransferFunction>
void ValueConstant::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_ID, "m_ID");
    transfer.Transfer(m_TypeID, "m_TypeID");
    transfer.Transfer(m_Type, "m_Type");
    transfer.Transfer(m_Index, "m_Index");
}

template<class TransferFunction>
void ValueArrayConstant::Transfer(TransferFunction& transfer)
{
    TransferBlobArray(transfer, m_ValueArray, "m_ValueArray");
}

template<class TransferFunction>
void ValueArray::Transfer(TransferFunction& transfer)
{
    TransferBlobArray(transfer, m_BoolValues, "m_BoolValues");
    // Bools take one byte each, so three of them, for example, would leave the wider values that
    // follow off their boundary without this step.
    transfer.Align();
    TransferBlobArray(transfer, m_IntValues, "m_IntValues");
    TransferBlobArray(transfer, m_FloatValues, "m_FloatValues");
    TransferBlobArray(transfer, m_PositionValues, "m_PositionValues");
    TransferBlobArray(transfer, m_QuaternionValues, "m_QuaternionValues");
    TransferBlobArray(transfer, m_ScaleValues, "m_ScaleValues");
}

// The Transfer templates are defined in this source file, so the versions other code links against
// have to be instantiated here.
INSTANTIATE_TRANSFER_ROUTINE(ValueConstant)
INSTANTIATE_TRANSFER_ROUTINE(ValueArrayConstant)
INSTANTIATE_TRANSFER_ROUTINE(ValueArray)

namespace
{
// The array is made empty first and gets its count only together with its data, so a count of 0
// and a failed allocation both leave a valid empty array. Earlier contents are overwritten, not
// released.
template<class T>
void ValueArrayAllocate(OffsetArray<T>& array, uint32_t count, skarvel::memory::Allocator& allocator, const T& initial)
{
    array.count = 0;
    array.data.Set(nullptr);
    if (count == 0)
        return;
    void* memory = allocator.Allocate(sizeof(T) * count, alignof(T));
    if (memory == nullptr)
        return;
    T* elements = static_cast<T*>(memory);
    for (uint32_t i = 0; i < count; ++i)
        new (elements + i) T(initial);
    array.data.Set(elements);
    array.count = count;
}

// Leaves the array empty, so releasing it a second time does nothing.
template<class T>
void ValueArrayRelease(OffsetArray<T>& array, skarvel::memory::Allocator& allocator)
{
    if (!array.data.IsNull())
        allocator.Deallocate(array.data.Get());
    array.data.Set(nullptr);
    array.count = 0;
}

struct ValueArrayCounts
{
    uint32_t bools = 0, ints = 0, floats = 0, positions = 0, quaternions = 0, scales = 0;
};

// Bools and triggers share one array and are counted together: the kinds float, bool, trigger,
// float give 2 floats and 2 bools. Unknown kinds take no storage, and a null description counts as
// empty.
ValueArrayCounts ValueArrayCountTypes(const ValueArrayConstant* description)
{
    ValueArrayCounts counts;
    if (description == nullptr)
        return counts;
    for (const ValueConstant& value : description->m_ValueArray)
    {
        switch (value.m_Type)
        {
            case kValueTypeBool:
            case kValueTypeTrigger: ++counts.bools; break;
            case kValueTypeInt: ++counts.ints; break;
            case kValueTypeFloat: ++counts.floats; break;
            case kValueTypePosition: ++counts.positions; break;
            case kValueTypeQuaternion: ++counts.quaternions; break;
            case kValueTypeScale: ++counts.scales; break;
            default: break;
        }
    }
    return counts;
}

// Calls f for each selected index that lies within both arrays. Five values with the mask 1, 0, 1
// give f(0) and f(2); values past the end of the mask are left alone. Whatever else f indexes with
// i is not checked here.
template<class T, class F>
void ValueArrayForMasked(const OffsetArray<T>& values, const OffsetArray<uint8_t>& mask, F f)
{
    const uint32_t count = values.count < mask.count ? values.count : mask.count;
    for (uint32_t i = 0; i < count; ++i)
        if (mask[i] != 0)
            f(i);
}

// The value of kind `type` at the typed index, copied between two arrays of possibly different shape.
void ValueArrayCopyTyped(uint32_t type, const ValueArray& source, uint32_t sourceIndex, ValueArray& dest, uint32_t destIndex)
{
    // Each case checks both indices against the arrays themselves. A value that either side has no
    // room for is dropped, and the destination keeps what it had.
    switch (type)
    {
        case kValueTypeFloat:
            if (sourceIndex < source.m_FloatValues.count && destIndex < dest.m_FloatValues.count)
                dest.m_FloatValues[destIndex] = source.m_FloatValues[sourceIndex];
            break;
        case kValueTypeInt:
            if (sourceIndex < source.m_IntValues.count && destIndex < dest.m_IntValues.count)
                dest.m_IntValues[destIndex] = source.m_IntValues[sourceIndex];
            break;
        case kValueTypeBool:
        case kValueTypeTrigger:
            if (sourceIndex < source.m_BoolValues.count && destIndex < dest.m_BoolValues.count)
                dest.m_BoolValues[destIndex] = source.m_BoolValues[sourceIndex];
            break;
        case kValueTypePosition:
            if (sourceIndex < source.m_PositionValues.count && destIndex < dest.m_PositionValues.count)
                dest.m_PositionValues[destIndex] = source.m_PositionValues[sourceIndex];
            break;
        case kValueTypeQuaternion:
            if (sourceIndex < source.m_QuaternionValues.count && destIndex < dest.m_QuaternionValues.count)
                dest.m_QuaternionValues[destIndex] = source.m_QuaternionValues[sourceIndex];
            break;
        case kValueTypeScale:
            if (sourceIndex < source.m_ScaleValues.count && destIndex < dest.m_ScaleValues.count)
                dest.m_ScaleValues[destIndex] = source.m_ScaleValues[sourceIndex];
            break;
        default: break;
    }
}

// Copies the part both arrays have in common; further destination elements keep their values.
template<class T>
void ValueArrayCopyKind(const OffsetArray<T>& source, OffsetArray<T>& dest)
{
    const uint32_t count = source.count < dest.count ? source.count : dest.count;
    for (uint32_t i = 0; i < count; ++i)
        dest[i] = source[i];
}

// Passing false for wanted copies the elements whose flag is 0. An element past the end of the
// mask is copied in neither mode, so with the mask 1, 0 and three values, true copies the first,
// false the second, and the third stays.
template<class T>
void ValueArrayCopyKindMasked(const OffsetArray<T>& source, OffsetArray<T>& dest, const OffsetArray<uint8_t>& mask, bool wanted)
{
    for (uint32_t i = 0; i < dest.count; ++i)
        if (i < source.count && i < mask.count && (mask[i] != 0) == wanted)
            dest[i] = source[i];
}
} // namespace

// ---- descriptions ----

ValueArrayConstant* ValueArrayConstant::Create(uint32_t type, uint32_t count, skarvel::memory::Allocator& allocator)
{
    void* memory = allocator.Allocate(sizeof(ValueArrayConstant), 8);
    if (memory == nullptr)
        return nullptr;
    auto* description = new (memory) ValueArrayConstant();
    ValueArrayAllocate(description->m_ValueArray, count, allocator, ValueConstant());
    // Runs to the count actually allocated, so if the element storage fails the result is a valid
    // description with no values.
    for (uint32_t i = 0; i < description->m_ValueArray.count; ++i)
    {
        // All values share one kind here, so the position in the description is also the index in
        // that kind's array. The ids keep their initial value.
        description->m_ValueArray[i].m_Type = type;
        description->m_ValueArray[i].m_Index = i;
    }
    return description;
}

// The count may differ from the source's: a smaller one cuts the list off, a larger one leaves
// default-constructed values at the end. Typed indices are copied as they stand and not
// renumbered.
ValueArrayConstant* ValueArrayConstant::Copy(const ValueArrayConstant& source, uint32_t count, skarvel::memory::Allocator& allocator)
{
    void* memory = allocator.Allocate(sizeof(ValueArrayConstant), 8);
    if (memory == nullptr)
        return nullptr;
    auto* description = new (memory) ValueArrayConstant();
    ValueArrayAllocate(description->m_ValueArray, count, allocator, ValueConstant());
    for (uint32_t i = 0; i < description->m_ValueArray.count && i < source.m_ValueArray.count; ++i)
        description->m_ValueArray[i] = source.m_ValueArray[i];
    return description;
}

void ValueArrayConstant::Destroy(ValueArrayConstant* description, skarvel::memory::Allocator& allocator)
{
    if (description == nullptr)
        return;
    ValueArrayRelease(description->m_ValueArray, allocator);
    allocator.Deallocate(description);
}

// Returns the position in the description, which is what the maps of Gather and Scatter hold, and
// not the index in a typed array. The search is linear, and the first of several equal ids wins.
// An unknown id or a null description gives -1.
int32_t FindValueIndex(const ValueArrayConstant* description, uint32_t id)
{
    if (description == nullptr)
        return -1;
    for (uint32_t i = 0; i < description->m_ValueArray.count; ++i)
        if (description->m_ValueArray[i].m_ID == id)
            return int32_t(i);
    return -1;
}

// ---- value arrays ----

bool ValueArrayConstant::IndicesInRange() const
{
    // The limits are the sizes ValueArray::Create would allocate for this same description, so
    // passing means that every typed index fits such arrays. Two floats with indices 0 and 2 fail,
    // since the limit is 2. Two values sharing one index are not detected.
    const ValueArrayCounts counts = ValueArrayCountTypes(this);
    for (const ValueConstant& value : m_ValueArray)
    {
        uint32_t limit = 0;
        switch (value.m_Type)
        {
            case kValueTypeBool:
            case kValueTypeTrigger: limit = counts.bools; break;
            case kValueTypeInt: limit = counts.ints; break;
            case kValueTypeFloat: limit = counts.floats; break;
            case kValueTypePosition: limit = counts.positions; break;
            case kValueTypeQuaternion: limit = counts.quaternions; break;
            case kValueTypeScale: limit = counts.scales; break;
            // An unknown kind has no array to index, so the loop goes on to the next value.
            default: continue;
        }
        if (value.m_Index >= limit)
            return false;
    }
    return true;
}

// Compares sizes only, and larger arrays pass. Together with IndicesInRange it shows that each
// index of this description can be used on these values.
bool ValueArrayConstant::Covers(const ValueArray& values) const
{
    const ValueArrayCounts counts = ValueArrayCountTypes(this);
    return values.m_BoolValues.count >= counts.bools && values.m_IntValues.count >= counts.ints && values.m_FloatValues.count >= counts.floats &&
           values.m_PositionValues.count >= counts.positions && values.m_QuaternionValues.count >= counts.quaternions &&
           values.m_ScaleValues.count >= counts.scales;
}

// Every value starts neutral: zero, false, the identity rotation or a scale of one. A null result
// means only that the record itself could not be allocated; if the storage of one kind fails, that
// kind is empty, and Covers with the same description then returns false.
ValueArray* ValueArray::Create(const ValueArrayConstant* description, skarvel::memory::Allocator& allocator)
{
    void* memory = allocator.Allocate(sizeof(ValueArray), 8);
    if (memory == nullptr)
        return nullptr;
    auto* values = new (memory) ValueArray();
    const ValueArrayCounts counts = ValueArrayCountTypes(description);
    ValueArrayAllocate(values->m_BoolValues, counts.bools, allocator, false);
    ValueArrayAllocate(values->m_IntValues, counts.ints, allocator, int32_t(0));
    ValueArrayAllocate(values->m_FloatValues, counts.floats, allocator, 0.0f);
    ValueArrayAllocate(values->m_PositionValues, counts.positions, allocator, Zero4());
    ValueArrayAllocate(values->m_QuaternionValues, counts.quaternions, allocator, QuatIdentity());
    ValueArrayAllocate(values->m_ScaleValues, counts.scales, allocator, One4());
    return values;
}

void ValueArray::Destroy(ValueArray* values, skarvel::memory::Allocator& allocator)
{
    if (values == nullptr)
        return;
    // The typed arrays are reached through the record, so they go before it.
    ValueArrayRelease(values->m_BoolValues, allocator);
    ValueArrayRelease(values->m_IntValues, allocator);
    ValueArrayRelease(values->m_FloatValues, allocator);
    ValueArrayRelease(values->m_PositionValues, allocator);
    ValueArrayRelease(values->m_QuaternionValues, allocator);
    ValueArrayRelease(values->m_ScaleValues, allocator);
    allocator.Deallocate(values);
}

// Matches values by kind and typed index alone, with no description consulted, so both sides
// should share a layout. Where sizes differ, the common part is copied.
void ValueArray::Copy(const ValueArray& source, ValueArray& destination)
{
    ValueArrayCopyKind(source.m_BoolValues, destination.m_BoolValues);
    ValueArrayCopyKind(source.m_IntValues, destination.m_IntValues);
    ValueArrayCopyKind(source.m_FloatValues, destination.m_FloatValues);
    ValueArrayCopyKind(source.m_PositionValues, destination.m_PositionValues);
    ValueArrayCopyKind(source.m_QuaternionValues, destination.m_QuaternionValues);
    ValueArrayCopyKind(source.m_ScaleValues, destination.m_ScaleValues);
}

void ValueArray::CopyMasked(const ValueArray& source, ValueArray& destination, const ValueMask& mask)
{
    // ValueMask::Create allocates no bool flags, so with a mask made there this line copies
    // nothing.
    ValueArrayCopyKindMasked(source.m_BoolValues, destination.m_BoolValues, mask.m_BoolValues, true);
    ValueArrayCopyKindMasked(source.m_IntValues, destination.m_IntValues, mask.m_IntValues, true);
    ValueArrayCopyKindMasked(source.m_FloatValues, destination.m_FloatValues, mask.m_FloatValues, true);
    ValueArrayCopyKindMasked(source.m_PositionValues, destination.m_PositionValues, mask.m_PositionValues, true);
    ValueArrayCopyKindMasked(source.m_QuaternionValues, destination.m_QuaternionValues, mask.m_QuaternionValues, true);
    ValueArrayCopyKindMasked(source.m_ScaleValues, destination.m_ScaleValues, mask.m_ScaleValues, true);
}

// The complement of CopyMasked for values the mask covers; values beyond the mask's end are copied
// by neither.
void ValueArray::CopyUnmasked(const ValueArray& source, ValueArray& destination, const ValueMask& mask)
{
    ValueArrayCopyKindMasked(source.m_BoolValues, destination.m_BoolValues, mask.m_BoolValues, false);
    ValueArrayCopyKindMasked(source.m_IntValues, destination.m_IntValues, mask.m_IntValues, false);
    ValueArrayCopyKindMasked(source.m_FloatValues, destination.m_FloatValues, mask.m_FloatValues, false);
    ValueArrayCopyKindMasked(source.m_PositionValues, destination.m_PositionValues, mask.m_PositionValues, false);
    ValueArrayCopyKindMasked(source.m_QuaternionValues, destination.m_QuaternionValues, mask.m_QuaternionValues, false);
    ValueArrayCopyKindMasked(source.m_ScaleValues, destination.m_ScaleValues, mask.m_ScaleValues, false);
}

// The map has one entry per destination value, holding a position in the source description, or a
// negative number for none. With the map 2, -1 the first destination value comes from source value
// 2 and the second keeps its content. Several destinations may name the same source.
void ValueArray::Gather(const ValueArrayConstant& sourceDescription, const ValueArray& sourceValues, const ValueArrayConstant& destDescription,
                        ValueArray& destValues, const int32_t* map)
{
    for (uint32_t i = 0; i < destDescription.m_ValueArray.count; ++i)
    {
        const int32_t j = map[i];
        // The negative test has to come before the cast, which would turn -1 into a huge unsigned
        // number.
        if (j < 0 || uint32_t(j) >= sourceDescription.m_ValueArray.count)
            continue;
        const ValueConstant& from = sourceDescription.m_ValueArray[uint32_t(j)];
        const ValueConstant& to = destDescription.m_ValueArray[i];
        // Kinds must match exactly; a bool does not feed a trigger, although both live in the bool
        // array.
        if (from.m_Type != to.m_Type)
            continue;
        // The map speaks in description positions, while the storage is addressed by each side's
        // own m_Index.
        ValueArrayCopyTyped(to.m_Type, sourceValues, from.m_Index, destValues, to.m_Index);
    }
}

// The reverse of Gather: the map has one entry per source value and names its destination
// position. If two sources name the same destination, the later one wins.
void ValueArray::Scatter(const ValueArrayConstant& sourceDescription, const ValueArray& sourceValues, const ValueArrayConstant& destDescription,
                         ValueArray& destValues, const int32_t* map)
{
    for (uint32_t i = 0; i < sourceDescription.m_ValueArray.count; ++i)
    {
        const int32_t j = map[i];
        if (j < 0 || uint32_t(j) >= destDescription.m_ValueArray.count)
            continue;
        const ValueConstant& from = sourceDescription.m_ValueArray[i];
        const ValueConstant& to = destDescription.m_ValueArray[uint32_t(j)];
        if (from.m_Type != to.m_Type)
            continue;
        ValueArrayCopyTyped(from.m_Type, sourceValues, from.m_Index, destValues, to.m_Index);
    }
}

// Mixes the sources into the masked outputs, and the defaults make up whatever the weights lack of
// 1. With weights 0.5 and 0.3, values 10 and 20 and a default of 5, the result is 5 + 6 + 1 = 12;
// without defaults it is 11. Weights that sum to more than 1 are not scaled back for vectors and
// floats. Bools are not written.
void ValueArray::BlendWeighted(const ValueArray* defaults, ValueArray& output, const ValueArray* const* sources, const float* weights,
                               uint32_t count, const ValueMask& mask)
{
    float sum = 0.0f;
    for (uint32_t k = 0; k < count; ++k)
        sum += weights[k];
    const bool fillDefaults = defaults != nullptr && sum < 1.0f;
    const float rest = 1.0f - sum;
    // The pointer to member selects the same array in the output, the sources and the defaults, so
    // positions and scales share this code.
    auto blendVector = [&](OffsetArray<float4> ValueArray::*kind, const OffsetArray<uint8_t>& flags) {
        ValueArrayForMasked(output.*kind, flags, [&](uint32_t i) {
            float4 accumulated = Zero4();
            for (uint32_t k = 0; k < count; ++k)
                accumulated = accumulated + (sources[k]->*kind)[i] * weights[k];
            if (fillDefaults)
                accumulated = accumulated + ((*defaults).*kind)[i] * rest;
            (output.*kind)[i] = accumulated;
        });
    };
    blendVector(&ValueArray::m_PositionValues, mask.m_PositionValues);
    blendVector(&ValueArray::m_ScaleValues, mask.m_ScaleValues);
    ValueArrayForMasked(output.m_FloatValues, mask.m_FloatValues, [&](uint32_t i) {
        float accumulated = 0.0f;
        for (uint32_t k = 0; k < count; ++k)
            accumulated += sources[k]->m_FloatValues[i] * weights[k];
        if (fillDefaults)
            accumulated += defaults->m_FloatValues[i] * rest;
        output.m_FloatValues[i] = accumulated;
    });
    // Rotations are summed by component and normalised at the end, so the sum of the weights
    // affects only the length that is then divided out.
    ValueArrayForMasked(output.m_QuaternionValues, mask.m_QuaternionValues, [&](uint32_t i) {
        float4 accumulated = Zero4();
        for (uint32_t k = 0; k < count; ++k)
        {
            const float4& q = sources[k]->m_QuaternionValues[i];
            // q and -q are the same rotation, but summed with opposite signs they would cancel.
            // Each source is therefore flipped to the side of the sum so far. For the first one
            // the dot product with zero is 0, so it keeps its sign.
            accumulated = accumulated + (Dot4(q, accumulated) < 0.0f ? -q : q) * weights[k];
        }
        if (fillDefaults)
        {
            // The default rotation needs the same sign choice before it joins the sum.
            const float4& q = defaults->m_QuaternionValues[i];
            accumulated = accumulated + (Dot4(q, accumulated) < 0.0f ? -q : q) * rest;
        }
        // All weights 0 and no defaults: the identity.
        output.m_QuaternionValues[i] = Dot4(accumulated, accumulated) > 0.0f ? QuatNormalize(accumulated) : QuatIdentity();
    });
    // Ints are not averaged; the source with the greatest weight supplies the value. The
    // comparison is strict, so weights 0.4, 0.4, 0.2 pick source 0. With no sources the output is
    // left alone, as there is no sources[0] to read.
    if (count > 0)
        ValueArrayForMasked(output.m_IntValues, mask.m_IntValues, [&](uint32_t i) {
            uint32_t heaviest = 0;
            for (uint32_t k = 1; k < count; ++k)
                if (weights[k] > weights[heaviest])
                    heaviest = k;
            output.m_IntValues[i] = sources[heaviest]->m_IntValues[i];
        });
}

void ValueArray::BlendLayer(const ValueArray& defaults, const ValueArray& layerValues, const ValueMask& layerMask, bool additive,
                            ValueArray& output, ValueMask& defaultMask, float weight)
{
    // An index past the end of the flags counts as already written, so the output is the base
    // there.
    auto useDefault = [](const OffsetArray<uint8_t>& flags, uint32_t i) { return i < flags.count && flags[i] != 0; };
    auto blendVector = [&](OffsetArray<float4> ValueArray::*kind, const OffsetArray<uint8_t>& flags, OffsetArray<uint8_t>& defaultFlags) {
        ValueArrayForMasked(output.*kind, flags, [&](uint32_t i) {
            const float4 base = useDefault(defaultFlags, i) ? (defaults.*kind)[i] : (output.*kind)[i];
            const float4& v = (layerValues.*kind)[i];
            // An additive layer holds differences, which are added in proportion to the weight.
            // Otherwise the result moves from the base towards the layer's value, and a weight of
            // 1 or more takes that value unchanged instead of overshooting.
            if (additive)
                (output.*kind)[i] = base + v * weight;
            else
                (output.*kind)[i] = weight < 1.0f ? base + (v - base) * weight : v;
            // Cleared even at weight 0, because the base has been written out by then and the
            // output is valid for the next layer.
            if (i < defaultFlags.count)
                defaultFlags[i] = 0;
        });
    };
    blendVector(&ValueArray::m_PositionValues, layerMask.m_PositionValues, defaultMask.m_PositionValues);
    blendVector(&ValueArray::m_ScaleValues, layerMask.m_ScaleValues, defaultMask.m_ScaleValues);
    ValueArrayForMasked(output.m_QuaternionValues, layerMask.m_QuaternionValues, [&](uint32_t i) {
        const float4 base = useDefault(defaultMask.m_QuaternionValues, i) ? defaults.m_QuaternionValues[i] : output.m_QuaternionValues[i];
        const float4& v = layerValues.m_QuaternionValues[i];
        // The weighted difference goes on the right of the base, matching SubtractReference, which
        // forms conj(reference) * value. With the reference as base and full weight, the original
        // rotation comes back.
        if (additive)
            output.m_QuaternionValues[i] = QuatNormalize(QuatMul(base, QuatScale(v, weight)));
        else
            output.m_QuaternionValues[i] = weight < 1.0f ? QuatLerp(base, v, weight) : v;
        if (i < defaultMask.m_QuaternionValues.count)
            defaultMask.m_QuaternionValues[i] = 0;
    });
    ValueArrayForMasked(output.m_FloatValues, layerMask.m_FloatValues, [&](uint32_t i) {
        const float base = useDefault(defaultMask.m_FloatValues, i) ? defaults.m_FloatValues[i] : output.m_FloatValues[i];
        const float v = layerValues.m_FloatValues[i];
        if (additive)
            output.m_FloatValues[i] = base + weight * v;
        else
            output.m_FloatValues[i] = weight < 1.0f ? weight * v + (1.0f - weight) * base : v;
        if (i < defaultMask.m_FloatValues.count)
            defaultMask.m_FloatValues[i] = 0;
    });
    ValueArrayForMasked(output.m_IntValues, layerMask.m_IntValues, [&](uint32_t i) {
        const int32_t base = useDefault(defaultMask.m_IntValues, i) ? defaults.m_IntValues[i] : output.m_IntValues[i];
        // An int switches over only above half weight; at exactly 0.5 the base stays. The additive
        // flag plays no part, so an additive layer also replaces ints.
        output.m_IntValues[i] = weight > 0.5f ? layerValues.m_IntValues[i] : base;
        if (i < defaultMask.m_IntValues.count)
            defaultMask.m_IntValues[i] = 0;
    });
}

// Turns a pose into the differences that BlendLayer adds for an additive layer: a value of 5
// against a reference of 3 becomes 2. Ints and bools stay as they are.
void ValueArray::SubtractReference(const ValueArray& reference, ValueArray& values, const ValueMask& mask)
{
    ValueArrayForMasked(values.m_PositionValues, mask.m_PositionValues, [&](uint32_t i) { values.m_PositionValues[i] = values.m_PositionValues[i] - reference.m_PositionValues[i]; });
    ValueArrayForMasked(values.m_ScaleValues, mask.m_ScaleValues, [&](uint32_t i) { values.m_ScaleValues[i] = values.m_ScaleValues[i] - reference.m_ScaleValues[i]; });
    ValueArrayForMasked(values.m_FloatValues, mask.m_FloatValues, [&](uint32_t i) { values.m_FloatValues[i] -= reference.m_FloatValues[i]; });
    ValueArrayForMasked(values.m_QuaternionValues, mask.m_QuaternionValues, [&](uint32_t i) {
        // The conjugate inverts a unit quaternion, so this is the rotation that leads from the
        // reference to the value. The product's order matters, since BlendLayer multiplies it onto
        // the right of its base.
        values.m_QuaternionValues[i] = QuatNormalize(QuatMul(QuatConj(reference.m_QuaternionValues[i]), values.m_QuaternionValues[i]));
    });
}

// Shifts a pose by the share n of the gap between a clip's stop and start values, so that the end
// can meet the beginning. With start 2, stop 6 and a current value of 6, n = 0.5 gives 4 and n = 1
// gives 2; n = 0 changes nothing. Ints and bools are left out.
void ValueArray::AddLoopBlend(const ValueArray& startValues, const ValueArray& stopValues, ValueArray& values, const ValueMask& mask, float n)
{
    ValueArrayForMasked(values.m_PositionValues, mask.m_PositionValues, [&](uint32_t i) {
        values.m_PositionValues[i] = values.m_PositionValues[i] + (startValues.m_PositionValues[i] - stopValues.m_PositionValues[i]) * n;
    });
    ValueArrayForMasked(values.m_ScaleValues, mask.m_ScaleValues, [&](uint32_t i) {
        values.m_ScaleValues[i] = values.m_ScaleValues[i] + (startValues.m_ScaleValues[i] - stopValues.m_ScaleValues[i]) * n;
    });
    ValueArrayForMasked(values.m_FloatValues, mask.m_FloatValues, [&](uint32_t i) {
        values.m_FloatValues[i] += (startValues.m_FloatValues[i] - stopValues.m_FloatValues[i]) * n;
    });
    ValueArrayForMasked(values.m_QuaternionValues, mask.m_QuaternionValues, [&](uint32_t i) {
        // The rotation from stop to start. Applied in full on the right of a value equal to stop,
        // it yields start, just as the vector case does.
        const float4 change = QuatMul(QuatConj(stopValues.m_QuaternionValues[i]), startValues.m_QuaternionValues[i]);
        values.m_QuaternionValues[i] = QuatNormalize(QuatMul(values.m_QuaternionValues[i], QuatScale(change, n)));
    });
}

// ---- masks ----

ValueMask* ValueMask::Create(const ValueArrayConstant* description, skarvel::memory::Allocator& allocator)
{
    void* memory = allocator.Allocate(sizeof(ValueMask), 8);
    if (memory == nullptr)
        return nullptr;
    auto* mask = new (memory) ValueMask();
    const ValueArrayCounts counts = ValueArrayCountTypes(description);
    // All flags start at 0, so a new mask selects nothing until it is filled or combined.
    ValueArrayAllocate(mask->m_IntValues, counts.ints, allocator, uint8_t(0));
    ValueArrayAllocate(mask->m_FloatValues, counts.floats, allocator, uint8_t(0));
    ValueArrayAllocate(mask->m_PositionValues, counts.positions, allocator, uint8_t(0));
    ValueArrayAllocate(mask->m_QuaternionValues, counts.quaternions, allocator, uint8_t(0));
    ValueArrayAllocate(mask->m_ScaleValues, counts.scales, allocator, uint8_t(0));
    return mask;
}

void ValueMask::Destroy(ValueMask* mask, skarvel::memory::Allocator& allocator)
{
    if (mask == nullptr)
        return;
    // Create leaves the bool flags without storage, and the release accepts such an empty array.
    ValueArrayRelease(mask->m_BoolValues, allocator);
    ValueArrayRelease(mask->m_IntValues, allocator);
    ValueArrayRelease(mask->m_FloatValues, allocator);
    ValueArrayRelease(mask->m_PositionValues, allocator);
    ValueArrayRelease(mask->m_QuaternionValues, allocator);
    ValueArrayRelease(mask->m_ScaleValues, allocator);
    allocator.Deallocate(mask);
}

namespace
{
// Rewrites each destination flag from its old value and the source flag at the same index. The
// destination's sizes decide the range, and bool flags are not among the kinds visited.
template<class F>
void ValueMaskForKinds(ValueMask& destination, const ValueMask* source, F f)
{
    OffsetArray<uint8_t> ValueMask::*kinds[5] = {&ValueMask::m_IntValues, &ValueMask::m_FloatValues, &ValueMask::m_PositionValues,
                                                  &ValueMask::m_QuaternionValues, &ValueMask::m_ScaleValues};
    for (auto kind : kinds)
    {
        OffsetArray<uint8_t>& flags = destination.*kind;
        for (uint32_t i = 0; i < flags.count; ++i)
        {
            const OffsetArray<uint8_t>* other = source != nullptr ? &(source->*kind) : nullptr;
            // A null or shorter source reads as 0. With four destination flags and the source 1,
            // 1, the last two see 0: Copy and And clear them, while Or keeps them.
            const uint8_t s = other != nullptr && i < other->count ? (*other)[i] : 0;
            flags[i] = f(flags[i], s);
        }
    }
}
} // namespace

void ValueMask::Fill(ValueMask& mask, bool flag)
{
    // No source is needed, as the result depends on the flag alone.
    ValueMaskForKinds(mask, nullptr, [flag](uint8_t, uint8_t) { return uint8_t(flag ? 1 : 0); });
}

void ValueMask::Copy(ValueMask& destination, const ValueMask& source)
{
    ValueMaskForKinds(destination, &source, [](uint8_t, uint8_t s) { return s; });
}

void ValueMask::Or(ValueMask& destination, const ValueMask& source)
{
    // A destination flag that is already set keeps its own byte; otherwise the source's byte is
    // taken.
    ValueMaskForKinds(destination, &source, [](uint8_t d, uint8_t s) { return d != 0 ? d : s; });
}

void ValueMask::And(ValueMask& destination, const ValueMask& source)
{
    ValueMaskForKinds(destination, &source, [](uint8_t d, uint8_t s) { return d != 0 ? s : uint8_t(0); });
}

void ValueMask::Invert(ValueMask& mask)
{
    // Flips the lowest bit only, so it depends on flags being exactly 0 or 1, the values that
    // Create and Fill write.
    ValueMaskForKinds(mask, nullptr, [](uint8_t d, uint8_t) { return uint8_t(d ^ 1u); });
}

// Moves the value towards the target by the fraction d / (d + dampTime). From 0 towards 10 with
// both times at 0.1, the first call gives 5 and the second 7.5. With a positive dampTime the
// fraction stays below 1, so the target is not overshot, and a time step of 0 changes nothing. A
// dampTime of 0 or less jumps straight to the target.
float FloatDamper::Update(float target, float deltaTime)
{
    // The absolute value makes backward playback approach the target too, and keeps the divisor
    // positive.
    const float d = std::fabs(deltaTime);
    value = dampTime > 0.0f ? value + (target - value) * d / (d + dampTime) : target;
    return value;
}
