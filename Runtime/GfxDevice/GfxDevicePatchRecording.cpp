// The base device's parameter writers for display-list recording.
#include <cstring>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxPatchLists.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/Math/Vector4f.h"

namespace
{
// Values from the second sheet or the device, and defaults, may change before the recorded block is
// replayed; a default is looked up again at replay, so its source is not kept.
bool RecordedValueNeedsPatch(int source)
{
    return source == kPropertySourceSecondSheet || source == kPropertySourceBuiltin || source == kPropertySourceMissing;
}

// destination must lie in the block that starts at blockStart, because the patch keeps the
// distance between them and not the address: a value 24 bytes in gets offset 24.
void AppendValuePatch(std::vector<GfxPatch>& list, int32_t id, int source, const void* value, const void* destination,
                      const uint8_t* blockStart)
{
    GfxPatch patch{};
    // Going through uint32_t keeps a negative id from being sign-extended, so -5 becomes
    // 0xFFFFFFFB with the upper 32 bits zero.
    patch.key = static_cast<uint64_t>(static_cast<uint32_t>(id));
    patch.source = source == kPropertySourceMissing ? nullptr : value;
    patch.offset = static_cast<const uint8_t*>(destination) - blockStart;
    list.push_back(patch);
}
} // namespace

void GfxDevice::PatchRecordFloat(GfxPatchLists& lists, const GfxFloatRef& value, void* destination, const uint8_t* blockStart,
                                 const PropertySheet* sheet, const PropertySheet* secondSheet)
{
    // A property id of -1 marks a constant held in the reference itself; it is copied and needs no
    // patch.
    if (value.propertyID == -1)
    {
        std::memcpy(destination, &value.value, sizeof(float));
        return;
    }
    int source = kPropertySourceMissing;
    const float* found = LookUpFloatProperty(sheet, secondSheet, value.propertyID, &source);
    // The copy is made whatever the source, so the look-up has to return a readable default even
    // for a missing property. A value from the first sheet gets no patch and stays as recorded.
    std::memcpy(destination, found, sizeof(float));
    if (RecordedValueNeedsPatch(source))
        AppendValuePatch(lists.floats, value.propertyID, source, found, destination, blockStart);
}

void GfxDevice::PatchRecordVector(GfxPatchLists& lists, const GfxVectorRef& value, void* destination, const uint8_t* blockStart,
                                  const PropertySheet* sheet, const PropertySheet* secondSheet)
{
    // Without a property of its own the vector is built from four separate floats, component 2
    // landing at byte 8, and each of them may add its own entry to lists.floats.
    if (value.propertyID == -1)
    {
        auto* components = static_cast<uint8_t*>(destination);
        for (int i = 0; i < 4; ++i)
            PatchRecordFloat(lists, value.components[i], components + i * sizeof(float), blockStart, sheet, secondSheet);
        return;
    }
    int source = kPropertySourceMissing;
    const Vector4f* found = LookUpVectorProperty(sheet, secondSheet, value.propertyID, &source);
    std::memcpy(destination, found, 4 * sizeof(float));
    if (RecordedValueNeedsPatch(source))
        AppendValuePatch(lists.vectors, value.propertyID, source, found, destination, blockStart);
}

// The binding is written in every case, and the result tells whether the property was found.
// Unlike the float and vector writers, a missing texture adds no patch.
bool GfxDevice::PatchRecordTexture(GfxPatchLists& lists, int32_t propertyID, int dimension, void* binding, void* texel,
                                   const uint8_t* blockStart, const PropertySheet* sheet, const PropertySheet* secondSheet)
{
    GfxTextureBinding found;
    float texelValues[4];
    int source = kPropertySourceMissing;
    // texelValues is not initialised, so it is passed to the look-up and copied out under the same
    // condition, a non-null texel.
    const void* record =
        LookUpTextureProperty(sheet, secondSheet, propertyID, dimension, &found, texel != nullptr ? texelValues : nullptr, &source);
    std::memcpy(binding, &found, sizeof(GfxTextureBinding));
    if (texel != nullptr)
        std::memcpy(texel, texelValues, sizeof(texelValues));
    if (source == kPropertySourceSecondSheet || source == kPropertySourceBuiltin)
    {
        GfxPatch patch{};
        // The key is the address of the record the look-up returned, not the property id as in the
        // value patches.
        patch.key = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(record));
        patch.dimension = dimension;
        patch.offset = static_cast<const uint8_t*>(binding) - blockStart;
        lists.textures.push_back(patch);
    }
    return source != kPropertySourceMissing;
}

void GfxDevice::ClearPatchLists(GfxPatchLists& lists) { lists.Clear(); }
