/*
 * Checks how VertexData lays channels out in streams, keeps or converts their values when the
 * layout changes, and refuses layouts it cannot hold. The layout tests resize a block and compare
 * strides, offsets and sizes with numbers worked out by hand, while the resize tests first write
 * values through the channel pointers and read them back afterwards. Most conversion tests do
 * without a resize: they point two views at plain arrays and run CopyChannels between them. A
 * resize can move the block, so channel pointers are fetched again after it instead of being kept.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "Runtime/Mesh/VertexData.h"
#include "Tests/Support/LogCapture.h"

namespace
{
constexpr uint32_t kPositionColor = kVertexChannelMaskPosition | kVertexChannelMaskColor;
constexpr uint32_t kPositionNormalColorUV = kVertexChannelMaskPosition | kVertexChannelMaskNormal | kVertexChannelMaskColor |
                                            kVertexChannelMaskTexCoord0;

// Lays the data out with the default formats, adding the channels to whatever it holds.
bool ResizeWithDefaults(VertexData& data, uint32_t vertexCount, uint32_t add, uint32_t remove = 0,
                        const VertexStreamMasks& streams = kDefaultStreamMasks)
{
    // The count is the new total, but the masks are changes to what the data already holds: 0 for
    // both keeps the present channels. The stream masks are not remembered here, so a caller with
    // split streams has to pass them again on a later resize.
    return data.Resize(vertexCount, add, remove, streams, GetDefaultVertexFormatTable());
}

float ReadFloatAt(const VertexData& data, int channel, uint32_t vertex, uint32_t component)
{
    // The channel pointer counts in bytes, hence the step of 4 per component, which is right only
    // for a Float32 channel. Copying the bytes out avoids reading a float through a pointer of
    // another type.
    float value;
    std::memcpy(&value, data.GetChannelPointer(channel, vertex) + component * 4, sizeof(value));
    return value;
}

void WriteFloatAt(VertexData& data, int channel, uint32_t vertex, uint32_t component, float value)
{
    std::memcpy(data.GetChannelPointer(channel, vertex) + component * 4, &value, sizeof(value));
}

// Positions (v, v + 0.25, v + 0.5) for vertex v.
void FillPositions(VertexData& data)
{
    // Quarters are exact in a float (vertex 2 gets 2, 2.25 and 2.5), so the check can compare for
    // equality. Neighbouring vertices differ too, which exposes a value copied with the wrong
    // stride.
    for (uint32_t v = 0; v < data.GetVertexCount(); ++v)
        for (uint32_t c = 0; c < 3; ++c)
            WriteFloatAt(data, kVertexChannelPosition, v, c, float(v) + 0.25f * float(c));
}

void ExpectPositionsKept(const VertexData& data, uint32_t count)
{
    // The count comes from the caller because, after growing, just the old vertices hold the
    // pattern and the new ones are zero.
    for (uint32_t v = 0; v < count; ++v)
        for (uint32_t c = 0; c < 3; ++c)
            EXPECT_EQ(ReadFloatAt(data, kVertexChannelPosition, v, c), float(v) + 0.25f * float(c)) << "vertex " << v;
}

// A one-channel array seen through a view, converted into a one-channel destination of another format.
template<class In, class Out>
std::vector<Out> ConvertThroughViews(std::vector<In> input, uint8_t inFormat, uint8_t inDimension, uint8_t outFormat,
                                     uint8_t outDimension)
{
    // Counts vertices, not values: six floats of dimension 3 are two vertices.
    const uint32_t count = uint32_t(input.size() / inDimension);
    // The filler shows which components the copy leaves alone. As a float it is 85, so an expected
    // zero in the result must have been written.
    std::vector<Out> output(size_t(count) * outDimension, Out(0x55));
    VertexData source, destination;
    // Both views work directly on the vectors' memory, so the converted values land in the output
    // without another copy. The vectors are declared before the views and therefore outlive them.
    source.MakeChannelView(input.data(), count, kVertexChannelTexCoord0, inFormat, inDimension);
    destination.MakeChannelView(output.data(), count, kVertexChannelTexCoord0, outFormat, outDimension);
    CopyChannels(count, kVertexChannelMaskTexCoord0, source, destination);
    return output;
}
}

TEST(VertexDataLayout, PositionOnlyThenColourKeepsPositions)
{
    VertexData data;
    ASSERT_TRUE(ResizeWithDefaults(data, 3, kVertexChannelMaskPosition));
    EXPECT_EQ(data.GetStream(0).stride, 12);
    EXPECT_EQ(data.GetStream(0).offset, 0u);
    EXPECT_EQ(data.GetDataSize(), 36u);
    EXPECT_EQ(data.GetVertexSize(), 12u);
    FillPositions(data);

    // The stride grows from 12 to 16 because colour is interleaved behind the position. Existing
    // vertices have to be spread out: the position of vertex 2 moves from byte 24 to byte 32.
    ASSERT_TRUE(ResizeWithDefaults(data, 3, kVertexChannelMaskColor));
    EXPECT_EQ(data.GetCurrentChannels(), kPositionColor);
    EXPECT_EQ(data.GetStream(0).stride, 16);
    EXPECT_EQ(data.GetChannel(kVertexChannelColor), (ChannelInfo{0, 12, kVertexFormatUNorm8, 4}));
    ExpectPositionsKept(data, 3);
    // The colour channel that was just added starts as zeros.
    for (uint32_t v = 0; v < 3; ++v)
        EXPECT_EQ(std::memcmp(data.GetChannelPointer(kVertexChannelColor, v), "\0\0\0\0", 4), 0);
}

TEST(VertexDataLayout, SplitStreamsAlignTheSecondStream)
{
    VertexData data;
    ASSERT_TRUE(ResizeWithDefaults(data, 10, kPositionNormalColorUV, 0, kSplitStreamMasks));
    // Position and normal take 12 + 12 bytes in stream 0, colour and texture coordinate 4 + 8 in
    // stream 1. Ten vertices fill 240 bytes, which needs no rounding, so stream 1 starts right
    // there and the block ends at 240 + 120 = 360.
    EXPECT_EQ(data.GetStream(0).stride, 24);
    EXPECT_EQ(data.GetStream(0).offset, 0u);
    EXPECT_EQ(data.GetStream(1).stride, 12);
    EXPECT_EQ(data.GetStream(1).offset, 240u);
    EXPECT_EQ(data.GetStream(1).channelMask, kVertexChannelMaskColor | kVertexChannelMaskTexCoord0);
    EXPECT_EQ(data.GetDataSize(), 360u);
    EXPECT_EQ(data.GetVertexSize(), 36u);
    EXPECT_EQ(data.GetChannel(kVertexChannelTexCoord0), (ChannelInfo{1, 4, kVertexFormatFloat32, 2}));
    EXPECT_EQ(data.GetStreamMasks(), (VertexStreamMasks{{0x03, 0x0C, 0, 0}}));
    // Empty streams stay all zero.
    EXPECT_EQ(data.GetStream(2), StreamLayout{});
}

TEST(VertexDataLayout, StreamOffsetRoundsUpButDataSizeDoesNot)
{
    // Stream 0 holds 25 vertices of 10 bytes, so stream 1 would start at 250.
    VertexFormatTable formats = GetDefaultVertexFormatTable();
    // Three halves and two halves make the 10-byte stride, 6 + 4, and colour is a single byte in
    // stream 1. Small odd sizes are needed here, since the default formats give strides that hide
    // the rounding.
    formats.entries[kVertexChannelPosition] = {kVertexFormatFloat16, 3};
    formats.entries[kVertexChannelNormal] = {kVertexFormatFloat16, 2};
    formats.entries[kVertexChannelColor] = {kVertexFormatUNorm8, 1};
    VertexData data;
    ASSERT_TRUE(data.Resize(25, kVertexChannelMaskPosition | kVertexChannelMaskNormal | kVertexChannelMaskColor, 0,
                            VertexStreamMasks{{0x03, 0x04, 0, 0}}, formats));
    EXPECT_EQ(data.GetStream(0).stride, 10);
    EXPECT_EQ(data.GetStream(1).offset, 256u);
    // The last stream adds exactly its 25 bytes, 281 in total, with no padding behind it.
    EXPECT_EQ(data.GetDataSize(), 256u + 25u);
}

TEST(VertexDataLayout, LayoutsTooLargeForTheBlockAreRefusedUnchanged)
{
    VertexData data;
    ASSERT_TRUE(ResizeWithDefaults(data, 4, kVertexChannelMaskPosition));
    FillPositions(data);
    // Capturing starts after the valid setup, so the single entry expected below belongs to the
    // refused resize.
    LogCapture log;
    // 0xFFFFFFFF vertices of 12 bytes: the size a damaged count would ask for.
    EXPECT_FALSE(ResizeWithDefaults(data, 0xFFFFFFFFu, kVertexChannelMaskNormal));
    EXPECT_EQ(log.entries.size(), 1u);
    // A refusal has to be complete: neither the new count nor the added normal channel may show,
    // and the old block must still be readable.
    EXPECT_EQ(data.GetVertexCount(), 4u);
    EXPECT_EQ(data.GetCurrentChannels(), uint32_t(kVertexChannelMaskPosition));
    ExpectPositionsKept(data, 4);

    VertexFormatTable bad = GetDefaultVertexFormatTable();
    // The count stays at the 4 vertices already held, so this refusal can come only from the
    // format entry and not from the size.
    bad.entries[kVertexChannelNormal] = {9, 3};
    EXPECT_FALSE(data.Resize(4, kVertexChannelMaskNormal, 0, kDefaultStreamMasks, bad));
    EXPECT_EQ(data.GetCurrentChannels(), uint32_t(kVertexChannelMaskPosition));
}

TEST(VertexDataResize, GrowingKeepsValuesAndZeroesNewVertices)
{
    // One stream: the block is reallocated in place. Two streams: stream 1 moves, channels are copied.
    for (const VertexStreamMasks& streams : {kDefaultStreamMasks, kSplitStreamMasks})
    {
        VertexData data;
        ASSERT_TRUE(ResizeWithDefaults(data, 3, kVertexChannelMaskPosition | kVertexChannelMaskTexCoord0, 0, streams));
        FillPositions(data);
        for (uint32_t v = 0; v < 3; ++v)
            WriteFloatAt(data, kVertexChannelTexCoord0, v, 1, 7.0f);
        // No channels are added or removed, and the same stream masks are passed so that only the
        // count changes. With split streams, stream 0 grows from 36 to 72 bytes, which pushes the
        // texture coordinates further back.
        ASSERT_TRUE(ResizeWithDefaults(data, 6, 0, 0, streams));
        ExpectPositionsKept(data, 3);
        for (uint32_t v = 0; v < 3; ++v)
            EXPECT_EQ(ReadFloatAt(data, kVertexChannelTexCoord0, v, 1), 7.0f);
        for (uint32_t v = 3; v < 6; ++v)
            for (int channel : {kVertexChannelPosition, kVertexChannelTexCoord0})
                EXPECT_EQ(ReadFloatAt(data, channel, v, 0), 0.0f) << "vertex " << v << " channel " << channel;
    }
}

TEST(VertexDataResize, ShrinkingToZeroFreesAndRemovingAChannelKeepsTheRest)
{
    VertexData data;
    ASSERT_TRUE(ResizeWithDefaults(data, 5, kVertexChannelMaskPosition | kVertexChannelMaskNormal));
    FillPositions(data);
    // Removing the normal halves the stride from 24 to 12, so the positions must be packed closer:
    // vertex 4 moves from byte 96 to byte 48.
    ASSERT_TRUE(ResizeWithDefaults(data, 5, 0, kVertexChannelMaskNormal));
    EXPECT_EQ(data.GetCurrentChannels(), uint32_t(kVertexChannelMaskPosition));
    EXPECT_EQ(data.GetChannel(kVertexChannelNormal), ChannelInfo{});
    ExpectPositionsKept(data, 5);

    // A count of zero drops the block but not the channel set, which is why the next resize can
    // pass no channels and still get positions.
    ASSERT_TRUE(ResizeWithDefaults(data, 0, 0));
    EXPECT_EQ(data.GetDataPtr(), nullptr);
    EXPECT_EQ(data.GetDataSize(), 0u);
    EXPECT_EQ(data.GetCurrentChannels(), uint32_t(kVertexChannelMaskPosition));
    ASSERT_TRUE(ResizeWithDefaults(data, 2, 0));
    // This component was 1.5 before the block was freed. Zero shows that the new block does not
    // bring back old contents.
    EXPECT_EQ(ReadFloatAt(data, kVertexChannelPosition, 1, 2), 0.0f);
}

TEST(VertexDataResize, ChangingAFormatConvertsPresentValues)
{
    VertexData data;
    ASSERT_TRUE(ResizeWithDefaults(data, 2, kVertexChannelMaskPosition | kVertexChannelMaskColor));
    // Only vertex 1 is given a colour, so a conversion that mixes up vertices would read zeros.
    // The bytes are 255, 0, 51 and 128.
    std::memcpy(data.GetChannelPointer(kVertexChannelColor, 1), "\xFF\x00\x33\x80", 4);
    VertexFormatTable formats = GetDefaultVertexFormatTable();
    formats.entries[kVertexChannelColor] = {kVertexFormatFloat32, 4};
    // Naming a channel that is already present applies its new format and converts the values
    // instead of clearing them. Byte 51 becomes 51 / 255 = 0.2.
    ASSERT_TRUE(data.Resize(2, kVertexChannelMaskColor, 0, kDefaultStreamMasks, formats));
    EXPECT_EQ(data.GetChannel(kVertexChannelColor).format, kVertexFormatFloat32);
    EXPECT_EQ(ReadFloatAt(data, kVertexChannelColor, 1, 0), 1.0f);
    EXPECT_EQ(ReadFloatAt(data, kVertexChannelColor, 1, 1), 0.0f);
    EXPECT_EQ(ReadFloatAt(data, kVertexChannelColor, 1, 2), 0.2f);
    EXPECT_EQ(ReadFloatAt(data, kVertexChannelColor, 1, 3), 128.0f / 255.0f);
}

TEST(VertexDataCopy, FloatToNormalisedBytes)
{
    // 0.5 scales to 127.5 and rounds up to 128. Values outside 0 to 1 are clamped, and a NaN must
    // come out as 0.
    const std::vector<uint8_t> unorm =
        ConvertThroughViews<float, uint8_t>({0.5f, 1.5f, -0.2f, 0.0f, 1.0f, std::nanf("")}, kVertexFormatFloat32, 1,
                                            kVertexFormatUNorm8, 1);
    EXPECT_EQ(unorm, (std::vector<uint8_t>{128, 255, 0, 0, 255, 0}));
    // The scale is 127 and out-of-range input is clamped, so -2 gives -127 and not -128. Halfway
    // values round upwards: 63.5 becomes 64, but -63.5 becomes -63.
    const std::vector<int8_t> snorm = ConvertThroughViews<float, int8_t>({-1.0f, 0.0f, 1.0f, -2.0f, 3.0f, 0.5f, -0.5f},
                                                                         kVertexFormatFloat32, 1, kVertexFormatSNorm8, 1);
    EXPECT_EQ(snorm, (std::vector<int8_t>{-127, 0, 127, -127, 127, 64, -63}));
}

TEST(VertexDataCopy, BytesAndHalvesToFloat)
{
    EXPECT_EQ((ConvertThroughViews<uint8_t, float>({0, 255, 51}, kVertexFormatUNorm8, 1, kVertexFormatFloat32, 1)),
              (std::vector<float>{0.0f, 1.0f, 0.2f}));
    // The vectors are compared exactly, so the ends are written as products with 0.007874016f,
    // about 1 / 127, instead of as plain ones that leave no room for rounding.
    EXPECT_EQ((ConvertThroughViews<int8_t, float>({-127, 0, 127}, kVertexFormatSNorm8, 1, kVertexFormatFloat32, 1)),
              (std::vector<float>{-127 * 0.007874016f, 0.0f, 127 * 0.007874016f}));

    struct HalfCase
    {
        uint16_t half;
        float expected;
    };
    // Beside ordinary values the table takes the edges of the format: the smallest and largest
    // subnormal (1 and 1023 steps of 2^-24), the largest finite value, an infinity and negative
    // zero.
    const HalfCase cases[] = {
        {0x3C00, 1.0f},
        {0xFC00, -std::numeric_limits<float>::infinity()},
        {0x0001, std::ldexp(1.0f, -24)},
        {0x03FF, std::ldexp(1023.0f, -24)},
        {0x7BFF, 65504.0f},
        {0xC000, -2.0f},
        {0x8000, -0.0f},
    };
    for (const HalfCase& c : cases)
    {
        const float converted =
            ConvertThroughViews<uint16_t, float>({c.half}, kVertexFormatFloat16, 1, kVertexFormatFloat32, 1)[0];
        EXPECT_EQ(converted, c.expected) << std::hex << c.half;
        // Negative zero compares equal to zero, so the 0x8000 case would pass without its sign
        // unless the sign bit is checked separately.
        EXPECT_EQ(std::signbit(converted), std::signbit(c.expected)) << std::hex << c.half;
    }
    // A NaN keeps its mantissa.
    const float nan = HalfToFloat(0x7E01);
    // A NaN is unequal even to itself, so the bits are compared. The low ten bits of 0x7E01 are
    // 0x201, and they move up by 13 because a float has 23 mantissa bits where a half has 10.
    uint32_t bits;
    std::memcpy(&bits, &nan, sizeof(bits));
    EXPECT_EQ(bits, 0x7F800000u | (0x201u << 13));
}

TEST(VertexDataCopy, ExtraDestinationComponentsAreZeroed)
{
    // Four floats of dimension 2 are two vertices, and each is padded with two zeros that must
    // replace the filler.
    EXPECT_EQ((ConvertThroughViews<float, float>({1, 2, 3, 4}, kVertexFormatFloat32, 2, kVertexFormatFloat32, 4)),
              (std::vector<float>{1, 2, 0, 0, 3, 4, 0, 0}));
    // Surplus source components are skipped, here 3 and 6, while the source still advances by its
    // full three floats per vertex.
    EXPECT_EQ((ConvertThroughViews<float, float>({1, 2, 3, 4, 5, 6}, kVertexFormatFloat32, 3, kVertexFormatFloat32, 2)),
              (std::vector<float>{1, 2, 4, 5}));
    // The padding is zero even for a fourth byte, unlike the white that FillDefaults gives a
    // colour channel.
    EXPECT_EQ((ConvertThroughViews<float, uint8_t>({1, 0}, kVertexFormatFloat32, 2, kVertexFormatUNorm8, 4)),
              (std::vector<uint8_t>{255, 0, 0, 0}));
}

TEST(VertexDataCopy, UnsupportedPairsReportAndLeaveTheChannel)
{
    LogCapture log;
    // Bytes to halves is a pair the copy does not handle. The filler must survive in both
    // components, and one report covers the whole channel.
    const std::vector<uint16_t> untouched =
        ConvertThroughViews<uint8_t, uint16_t>({10, 20}, kVertexFormatUNorm8, 2, kVertexFormatFloat16, 2);
    EXPECT_EQ(untouched, (std::vector<uint16_t>{0x55, 0x55}));
    EXPECT_EQ(log.Count("Unsupported conversion of vertex formats"), 1u);
}

TEST(VertexDataCopy, CopyConstructionKeepsBytesOrConvertsToTheNewChannelSet)
{
    VertexData source;
    ASSERT_TRUE(ResizeWithDefaults(source, 4, kVertexChannelMaskPosition | kVertexChannelMaskNormal | kVertexChannelMaskColor));
    FillPositions(source);
    // A marker in vertex 2 makes the colour traceable. With three channels it sits at 2 * 28 + 24
    // = 80, and in the copy without normals at 2 * 16 + 12 = 44.
    std::memset(source.GetChannelPointer(kVertexChannelColor, 2), 0x7F, 4);

    VertexData same(source, source.GetCurrentChannels());
    EXPECT_EQ(same.GetCurrentChannels(), source.GetCurrentChannels());
    // The sizes must match before the comparison below, which reads that many bytes from both
    // blocks.
    ASSERT_EQ(same.GetDataSize(), source.GetDataSize());
    // The copy needs a block of its own; equal pointers would make the byte comparison
    // meaningless.
    EXPECT_NE(same.GetDataPtr(), source.GetDataPtr());
    EXPECT_EQ(std::memcmp(same.GetDataPtr(), source.GetDataPtr(), source.GetDataSize()), 0);

    VertexData fewer(source, kVertexChannelMaskPosition | kVertexChannelMaskColor);
    EXPECT_EQ(fewer.GetStream(0).stride, 16);
    ExpectPositionsKept(fewer, 4);
    EXPECT_EQ(std::memcmp(fewer.GetChannelPointer(kVertexChannelColor, 2), "\x7F\x7F\x7F\x7F", 4), 0);
}

TEST(VertexDataDefaults, ColourIsWhiteAndOtherChannelsZero)
{
    VertexData data;
    ASSERT_TRUE(ResizeWithDefaults(data, 4, kVertexChannelMaskPosition | kVertexChannelMaskColor | kVertexChannelMaskTexCoord0));
    // 0x11 differs from both defaults, 0 and 0xFF, so untouched bytes can be told from filled
    // ones.
    std::memset(data.GetDataPtr(), 0x11, data.GetDataSize());
    // The range starts at vertex 2 and reaches past the last vertex, 3. Vertices 2 and 3 are
    // expected to be filled, 0 and 1 to stay as they were.
    data.FillDefaults(2, 5, kVertexChannelMaskColor | kVertexChannelMaskTexCoord0);
    for (uint32_t v = 0; v < 4; ++v)
    {
        const uint8_t* color = data.GetChannelPointer(kVertexChannelColor, v);
        EXPECT_EQ(color[0], v < 2 ? 0x11 : 0xFF);
        EXPECT_EQ(color[3], v < 2 ? 0x11 : 0xFF);
        // Byte 7 is the last of the two floats, so the fill has to cover the whole channel.
        EXPECT_EQ(data.GetChannelPointer(kVertexChannelTexCoord0, v)[7], v < 2 ? 0x11 : 0);
        // Position was not in the mask.
        EXPECT_EQ(data.GetChannelPointer(kVertexChannelPosition, v)[0], 0x11);
    }
}

TEST(VertexDataSwap, FloatsAndHalvesAreReversedBytesAreNot)
{
    VertexFormatTable formats = GetDefaultVertexFormatTable();
    formats.entries[kVertexChannelNormal] = {kVertexFormatFloat16, 2};
    VertexData data;
    ASSERT_TRUE(data.Resize(2, kVertexChannelMaskPosition | kVertexChannelMaskNormal | kVertexChannelMaskColor, 0,
                            kSplitStreamMasks, formats));
    // The block is 2 * 16 + 2 * 4 = 40 bytes, so every byte gets a value of its own and a moved
    // byte can be recognised.
    for (uint32_t i = 0; i < data.GetDataSize(); ++i)
        data.GetDataPtr()[i] = uint8_t(i);
    std::vector<uint8_t> before(data.GetDataPtr(), data.GetDataPtr() + data.GetDataSize());
    data.SwapBytes();
    const uint8_t* after = data.GetDataPtr();
    // Vertex 1 of stream 0: position at 16..27, normal halves at 28..31.
    EXPECT_EQ(after[16], before[19]);
    // Floats are reversed in groups of four bytes, halves in pairs, so 16 trades places with 19
    // but 28 with 29.
    EXPECT_EQ(after[19], before[16]);
    EXPECT_EQ(after[28], before[29]);
    EXPECT_EQ(after[30], before[31]);
    // Colour bytes in stream 1 stay.
    const uint32_t colorAt = data.GetStream(1).offset + 4;
    EXPECT_EQ(after[colorAt], before[colorAt]);
    EXPECT_EQ(after[colorAt + 3], before[colorAt + 3]);
    // Reversing twice restores the block, which also covers the bytes not checked one by one
    // above.
    data.SwapBytes();
    EXPECT_EQ(std::memcmp(data.GetDataPtr(), before.data(), before.size()), 0);
}

TEST(VertexDataPacking, PackedLayoutsTakeEachChannelFromItsTable)
{
    const VertexFormatTable& defaults = GetDefaultVertexFormatTable();
    ChannelInfo channels[kShaderChannelCount];
    // Position 12, colour 4 and tangent 16 bytes make 32, so the tangent starts at 16. The absent
    // normal takes no space and its entry is empty.
    EXPECT_EQ(BuildPackedChannels(kPositionColor | kVertexChannelMaskTangent, defaults, channels), 32u);
    EXPECT_EQ(channels[kVertexChannelTangent], (ChannelInfo{0, 16, kVertexFormatFloat32, 4}));
    EXPECT_EQ(channels[kVertexChannelNormal], ChannelInfo{});

    VertexFormatTable halves = defaults;
    halves.entries[kVertexChannelPosition] = {kVertexFormatFloat16, 4};
    // The first mask takes its formats from the first table, the second mask from the second: four
    // halves are 8 bytes, and two floats follow at offset 8.
    EXPECT_EQ(BuildPackedChannelsMixed(kVertexChannelMaskPosition, halves, kVertexChannelMaskTexCoord0, defaults, channels), 16u);
    EXPECT_EQ(channels[kVertexChannelTexCoord0], (ChannelInfo{0, 8, kVertexFormatFloat32, 2}));

    uint32_t offsets[kShaderChannelCount] = {};
    // The running sum is 0, 12, 24 and 28, and the last channel's 8 bytes bring it to 36.
    EXPECT_EQ(ComputePackedOffsets(kPositionNormalColorUV, defaults, offsets), 36u);
    EXPECT_EQ(offsets[kVertexChannelColor], 24u);
    EXPECT_EQ(offsets[kVertexChannelTexCoord0], 28u);
}
