// Recording writes each parameter into the block and notes the ones that must be looked up again at
// replay; a material's own values are fixed, everything else is patched.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxPatchLists.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector4f.h"

namespace
{
// Property id n answers from source n (0 material, 1 second sheet, 2 device, 4 default), with the
// value n + 0.5 in every component. Texture records are the addresses of these records.
struct RecordingStubTexture
{
    // The stub hands out only this record's address, so the field exists to give the type some
    // content and is never read.
    int dimension;
};
RecordingStubTexture g_RecordingTextures[5];
// SetUp fills these again before each test. The float and vector stubs return pointers into this
// array, so a test can compare a recorded source by address as well as by value.
Vector4f g_RecordingValues[5];

// An id outside 0 to 4 falls back to kPropertySourceMissing. The result indexes both five-entry
// arrays, so that constant must itself stay within 0 to 4; the tests expect id 9 to read 4.5,
// which is slot 4.
int RecordingSourceOf(int32_t id) { return id >= 0 && id < 5 ? id : kPropertySourceMissing; }

const float* RecordingFindFloat(const PropertySheet*, const PropertySheet*, int32_t id, int* source)
{
    *source = RecordingSourceOf(id);
    return &g_RecordingValues[*source].x;
}
const Vector4f* RecordingFindVector(const PropertySheet*, const PropertySheet*, int32_t id, int* source)
{
    *source = RecordingSourceOf(id);
    return &g_RecordingValues[*source];
}
const void* RecordingFindTextureProperty(const PropertySheet*, const PropertySheet*, int32_t id, int dimension,
                                         GfxTextureBinding* binding, float* texel, int* source)
{
    *source = RecordingSourceOf(id);
    *binding = GfxTextureBinding();
    // The id carries the source, so a binding copied out of the block tells who answered: id 2
    // gives 102, and the unknown id 7 gives 104.
    binding->texID = TextureID(100 + *source);
    // Echoes the requested dimension, which lets the test confirm that PatchRecordTexture passed
    // it through to the lookup.
    binding->flags = static_cast<uint8_t>(dimension);
    if (texel != nullptr)
    {
        // Four different numbers, so a texel copied in the wrong order or only in part shows up in
        // the first or last component.
        const float values[4] = {2.0f, 3.0f, 0.25f, 0.5f};
        std::memcpy(texel, values, sizeof(values));
    }
    return &g_RecordingTextures[*source];
}

class PatchRecording : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (int i = 0; i < 5; ++i)
        {
            // Values such as 1.5 and 4.5 are exact in binary, which is why the tests may compare
            // floats with EXPECT_EQ.
            const float v = static_cast<float>(i) + 0.5f;
            g_RecordingValues[i] = Vector4f(v, v, v, v);
        }
        m_Lookups.findFloat = &RecordingFindFloat;
        m_Lookups.findVector = &RecordingFindVector;
        m_Lookups.findTextureProperty = &RecordingFindTextureProperty;
        // Registers the address of a fixture member. TearDown has to take it out again, or the
        // process-wide pointer would outlive the fixture.
        SetPropertySheetLookups(&m_Lookups);
    }
    void TearDown() override { SetPropertySheetLookups(nullptr); }

    PropertySheetLookups m_Lookups{};
    GfxPatchLists m_Lists;
    // Recorded offsets are measured from the start of this block: a destination of m_Block + 8
    // must be noted as offset 8.
    uint8_t m_Block[64] = {};
};

// Copies the bytes out, because reading a float through a cast byte pointer would break the
// aliasing rules.
float FloatAt(const uint8_t* at)
{
    float value;
    std::memcpy(&value, at, sizeof(value));
    return value;
}
} // namespace

TEST_F(PatchRecording, FloatsArePatchedUnlessTheyAreLiteralsOrMaterialValues)
{
    const struct
    {
        int32_t id;
        float written;
        bool patched;
        // True when the entry keeps a pointer to the value found while recording; a default keeps
        // null instead, so replay has no stale address to read.
        bool keepsSource;
    } cases[] = {
        {-1, 7.0f, false, false}, // the literal
        {0, 0.5f, false, false},  // the material's own value
        {1, 1.5f, true, true},    // the second sheet
        {2, 2.5f, true, true},    // the device's built-in value
        {9, 4.5f, true, false},   // a default: looked up again at replay
    };
    for (const auto& c : cases)
    {
        // Fresh lists for each row, so the size is exactly 0 or 1 and entry 0 belongs to this row.
        GfxPatchLists lists;
        GfxFloatRef ref;
        ref.value = 7.0f;
        ref.propertyID = c.id;
        GfxDevice::PatchRecordFloat(lists, ref, m_Block + 8, m_Block, nullptr, nullptr);
        // The value is written whether or not it is patched; even a default leaves 4.5 in the
        // block at record time.
        EXPECT_EQ(FloatAt(m_Block + 8), c.written) << c.id;
        ASSERT_EQ(lists.floats.size(), c.patched ? 1u : 0u) << c.id;
        if (!c.patched)
            continue;
        EXPECT_EQ(lists.floats[0].key, static_cast<uint64_t>(c.id));
        EXPECT_EQ(lists.floats[0].offset, 8);
        EXPECT_EQ(lists.floats[0].source, c.keepsSource ? &g_RecordingValues[RecordingSourceOf(c.id)].x : nullptr) << c.id;
        EXPECT_TRUE(lists.vectors.empty() && lists.textures.empty());
    }
}

// With no property id on the vector itself, its four components are handled as separate floats,
// each a literal or a property of its own. With an id, the vector is one unit and gets a single
// entry in the vector list.
TEST_F(PatchRecording, VectorsWithoutAPropertyAreRecordedComponentByComponent)
{
    GfxVectorRef components;
    components.components[0].value = 9.0f;
    components.components[1].propertyID = 1; // second sheet: patched at its own offset
    components.components[2].propertyID = 0;
    components.components[3].value = -1.0f;
    // The components land at 16, 20, 24 and 28. Only component 1 comes from a patched source, so
    // the one float entry must carry offset 20, not the vector's 16.
    GfxDevice::PatchRecordVector(m_Lists, components, m_Block + 16, m_Block, nullptr, nullptr);
    EXPECT_EQ(FloatAt(m_Block + 16), 9.0f);
    EXPECT_EQ(FloatAt(m_Block + 20), 1.5f);
    EXPECT_EQ(FloatAt(m_Block + 24), 0.5f);
    EXPECT_EQ(FloatAt(m_Block + 28), -1.0f);
    ASSERT_EQ(m_Lists.floats.size(), 1u);
    EXPECT_EQ(m_Lists.floats[0].offset, 20);
    EXPECT_TRUE(m_Lists.vectors.empty());

    GfxVectorRef property;
    property.propertyID = 2;
    GfxDevice::PatchRecordVector(m_Lists, property, m_Block + 32, m_Block, nullptr, nullptr);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(FloatAt(m_Block + 32 + 4 * i), 2.5f);
    ASSERT_EQ(m_Lists.vectors.size(), 1u);
    EXPECT_EQ(m_Lists.vectors[0].offset, 32);
    EXPECT_EQ(m_Lists.vectors[0].source, &g_RecordingValues[2]);

    // The lists still hold the device vector's entry, so a size that stays at 1 means this call
    // added nothing.
    property.propertyID = 0;
    GfxDevice::PatchRecordVector(m_Lists, property, m_Block + 32, m_Block, nullptr, nullptr);
    EXPECT_EQ(m_Lists.vectors.size(), 1u) << "a material vector is fixed";
}

// The return value says whether the recording can be replayed. A default texture makes it false
// and adds no entry, yet its binding and texel are still written, as the row for id 7 shows.
TEST_F(PatchRecording, TexturesNoteTheirRecordAndRefuseDefaults)
{
    const struct
    {
        int32_t id;
        bool replayable;
        bool patched;
    } cases[] = {{0, true, false}, {1, true, true}, {2, true, true}, {7, false, false}};
    for (const auto& c : cases)
    {
        GfxPatchLists lists;
        GfxTextureBinding binding;
        float texel[4] = {};
        EXPECT_EQ(GfxDevice::PatchRecordTexture(lists, c.id, 4, m_Block + 16, texel, m_Block, nullptr, nullptr), c.replayable) << c.id;
        std::memcpy(&binding, m_Block + 16, sizeof(binding));
        EXPECT_EQ(binding.texID, TextureID(100 + RecordingSourceOf(c.id)));
        EXPECT_EQ(binding.flags & 0xF, 4);
        EXPECT_EQ(texel[0], 2.0f);
        EXPECT_EQ(texel[3], 0.5f);
        ASSERT_EQ(lists.textures.size(), c.patched ? 1u : 0u) << c.id;
        if (!c.patched)
            continue;
        // Textures are keyed by the address of their record, not by property id. Indexing with the
        // raw id is fine here because only ids 1 and 2 get past the check above.
        EXPECT_EQ(lists.textures[0].key, reinterpret_cast<uintptr_t>(&g_RecordingTextures[c.id]));
        EXPECT_EQ(lists.textures[0].dimension, 4);
        EXPECT_EQ(lists.textures[0].offset, 16);
    }

    // Without a texel destination only the binding is written.
    GfxPatchLists lists;
    // A pattern in bytes 40 to 55 reveals a write that runs on past the binding placed at 16.
    uint8_t untouched[16];
    std::memset(untouched, 0xAB, sizeof(untouched));
    std::memcpy(m_Block + 40, untouched, sizeof(untouched));
    EXPECT_TRUE(GfxDevice::PatchRecordTexture(lists, 1, 2, m_Block + 16, nullptr, m_Block, nullptr, nullptr));
    EXPECT_EQ(std::memcmp(m_Block + 40, untouched, sizeof(untouched)), 0);
}

TEST_F(PatchRecording, ClearEmptiesEveryList)
{
    // One entry goes into each of the five lists, so a list that ClearPatchLists forgot would fail
    // the check.
    GfxPatch patch{};
    m_Lists.floats.push_back(patch);
    m_Lists.vectors.push_back(patch);
    m_Lists.matrices.push_back(patch);
    m_Lists.buffers.push_back(patch);
    m_Lists.textures.push_back(patch);
    GfxDevice::ClearPatchLists(m_Lists);
    EXPECT_TRUE(m_Lists.floats.empty() && m_Lists.vectors.empty() && m_Lists.matrices.empty() && m_Lists.buffers.empty() &&
                m_Lists.textures.empty());
}
