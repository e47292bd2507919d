/*
 * Checks the lifetime and copying of the reference-counted geometry block, and the strided ranges
 * through which its channels are read. A block starts with one reference and destroys itself on
 * the last drop, so each test must balance its references and not use the pointer afterwards. The
 * range tests lay out vertex data with known streams and compare pointers and strides with offsets
 * worked out by hand. A reader steps from begin to end by the stride, so both must come from the
 * same channel and layout.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Mesh/SharedMeshData.h"
#include "Runtime/Mesh/VertexChannelRange.h"

namespace
{
// Counts the live objects, so a test sees which drop destroys one.
int g_SharedMeshDataTestAlive = 0;

class CountedSharedMeshData : public SharedMeshData
{
public:
    // Construction adds to the counter and destruction takes away, so the counter shows the moment
    // of destruction without touching freed memory.
    explicit CountedSharedMeshData(MemoryLabel label) : SharedMeshData(label) { ++g_SharedMeshDataTestAlive; }
    CountedSharedMeshData(MemoryLabel label, const SharedMeshData& source) : SharedMeshData(label, source)
    {
        ++g_SharedMeshDataTestAlive;
    }

protected:
    // The destructor is protected, so tests cannot delete the object and must go through
    // DropReference.
    ~CountedSharedMeshData() override { --g_SharedMeshDataTestAlive; }
};
}

TEST(SharedMeshData, TheLastDropDestroys)
{
    SharedMeshData* data = NewThreadShared<CountedSharedMeshData>(kMemVertexData);
    // Creation already holds one reference, which is why one AddReference leads to two and takes
    // two drops to undo.
    ASSERT_EQ(g_SharedMeshDataTestAlive, 1);
    data->AddReference();
    EXPECT_EQ(data->GetReferenceCount(), 2);
    data->DropReference();
    EXPECT_EQ(data->GetReferenceCount(), 1);
    EXPECT_EQ(g_SharedMeshDataTestAlive, 1);
    data->DropReference();
    // Only the counter may be read here, as the object is gone.
    EXPECT_EQ(g_SharedMeshDataTestAlive, 0);
}

TEST(SharedMeshData, CopiesAreIndependentWithTheSameChannelsAndBytes)
{
    SharedMeshData* source = NewThreadShared<SharedMeshData>(kMemVertexData);
    // The second reference lets the test show that a copy starts its own count at 1 instead of
    // taking over the source's 2.
    source->AddReference();
    const uint32_t channels = kVertexChannelMaskPosition | kVertexChannelMaskColor | kVertexChannelMaskTexCoord0;
    ASSERT_TRUE(source->m_VertexData.Resize(5, channels, 0, kSplitStreamMasks, GetDefaultVertexFormatTable()));
    // A varying pattern, wrapping at 256, makes a shifted or partial copy fail the byte
    // comparison; byte 37, for example, holds 259 - 256 = 3.
    for (uint32_t i = 0; i < source->m_VertexData.GetDataSize(); ++i)
        source->m_VertexData.GetDataPtr()[i] = uint8_t(i * 7);
    source->m_IndexBuffer.resize_initialized(6, 3);
    source->m_Skin.resize_initialized(5, BoneInfluence{{1, 0, 0, 0}, {2, 0, 0, 0}});

    SharedMeshData* copy = NewThreadShared<SharedMeshData>(kMemVertexData, *source);
    EXPECT_EQ(copy->GetReferenceCount(), 1);
    EXPECT_EQ(source->GetReferenceCount(), 2);
    const VertexData& copied = copy->m_VertexData;
    EXPECT_EQ(copied.GetCurrentChannels(), channels);
    // The stream masks are compared as well, since equal channels split differently over streams
    // would give other offsets.
    EXPECT_EQ(copied.GetStreamMasks(), source->m_VertexData.GetStreamMasks());
    ASSERT_EQ(copied.GetDataSize(), source->m_VertexData.GetDataSize());
    EXPECT_EQ(std::memcmp(copied.GetDataPtr(), source->m_VertexData.GetDataPtr(), copied.GetDataSize()), 0);
    EXPECT_EQ(copy->m_IndexBuffer.size(), 6u);
    ASSERT_EQ(copy->m_Skin.size(), 5u);
    EXPECT_EQ(copy->m_Skin[4].boneIndex[0], 2);

    // Two drops match the two references and destroy the source. The copy is read afterwards,
    // which shows it owns its arrays.
    source->DropReference();
    source->DropReference();
    EXPECT_EQ(copy->m_IndexBuffer[5], 3);
    copy->DropReference();
}

TEST(VertexChannelRange, RangesSpanTheChannelWithTheStreamStride)
{
    VertexData data;
    ASSERT_TRUE(data.Resize(10, kVertexChannelMaskPosition | kVertexChannelMaskNormal | kVertexChannelMaskColor |
                                    kVertexChannelMaskTexCoord0,
                            0, kSplitStreamMasks, GetDefaultVertexFormatTable()));
    const StridedChannelRange<float> begin = GetChannelBegin<float>(data, kVertexChannelPosition, kVertexFormatFloat32, 3);
    const StridedChannelRange<float> end = GetChannelEnd<float>(data, kVertexChannelPosition, kVertexFormatFloat32, 3);
    EXPECT_EQ(reinterpret_cast<uint8_t*>(begin.pointer), data.GetDataPtr());
    // Position and normal share the first stream, with three floats each: 12 + 12 = 24 bytes per
    // vertex.
    EXPECT_EQ(begin.stride, 24u);
    // The end lies one stride past the last vertex: 10 × 24 = 240.
    EXPECT_EQ(reinterpret_cast<uint8_t*>(end.pointer), data.GetDataPtr() + 240);

    const StridedChannelRange<float> uv = GetChannelBegin<float>(data, kVertexChannelTexCoord0, kVertexFormatFloat32, 2);
    // The second stream starts after those 240 bytes, and each of its vertices holds a 4-byte
    // colour before the coordinates. Its stride is 4 + 8 = 12.
    EXPECT_EQ(reinterpret_cast<uint8_t*>(uv.pointer), data.GetDataPtr() + 240 + 4);
    EXPECT_EQ(uv.stride, 12u);

    struct RefusedCase
    {
        int channel;
        uint8_t format;
        uint32_t minimumDimension;
    };
    // A colour stored as bytes read as floats; texture coordinates of two components asked for three.
    for (const RefusedCase& c : {RefusedCase{kVertexChannelColor, kVertexFormatFloat32, 1},
                                 RefusedCase{kVertexChannelTexCoord0, kVertexFormatFloat32, 3}})
    {
        // A refusal gives a null pointer with stride 0 from both ends, so a loop comparing the two
        // does not run.
        EXPECT_EQ(GetChannelBegin<float>(data, c.channel, c.format, c.minimumDimension), (StridedChannelRange<float>{nullptr, 0}));
        EXPECT_EQ(GetChannelEnd<int32_t>(data, c.channel, c.format, c.minimumDimension),
                  (StridedChannelRange<int32_t>{nullptr, 0}));
    }

    // Without the block (dropped after upload) every channel with a dimension walks nothing.
    data.FreeData();
    // The layout outlives the bytes, so the channel is still recognised. Its stride is 1, which
    // tells this case apart from a refused channel with stride 0.
    EXPECT_EQ(GetChannelBegin<float>(data, kVertexChannelNormal, kVertexFormatFloat32, 3), (StridedChannelRange<float>{nullptr, 1}));
    EXPECT_EQ(GetChannelEnd<float>(data, kVertexChannelNormal, kVertexFormatFloat32, 3), (StridedChannelRange<float>{nullptr, 1}));
}

TEST(VertexChannelRange, SharedDataRangesReadItsVertexData)
{
    SharedMeshData* shared = NewThreadShared<SharedMeshData>(kMemVertexData);
    ASSERT_TRUE(shared->m_VertexData.Resize(3, kVertexChannelMaskPosition, 0, kDefaultStreamMasks, GetDefaultVertexFormatTable()));
    const StridedChannelRange<float> begin = GetChannelBegin<float>(*shared, kVertexChannelPosition, kVertexFormatFloat32, 3);
    const StridedChannelRange<float> end = GetChannelEnd<float>(*shared, kVertexChannelPosition, kVertexFormatFloat32, 3);
    int steps = 0;
    // This is the loop readers use. It ends only on exact equality, so three steps confirm that
    // begin, end and stride agree for three vertices.
    for (auto* p = reinterpret_cast<uint8_t*>(begin.pointer); p != reinterpret_cast<uint8_t*>(end.pointer); p += begin.stride)
        ++steps;
    EXPECT_EQ(steps, 3);
    // This drops the one reference held since creation and ends the block's life.
    shared->DropReference();
}
