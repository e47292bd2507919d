/*
 * Keeps the vertices of a mesh in one block divided into streams, each an interleaved run of
 * channels. ComputeLayout turns channel sets, formats and stream masks into offsets and strides
 * without touching the block; the copying constructor, Resize and the reading code call it first
 * and then supply a block that fits. CopyChannels carries contents from one layout to another and
 * converts formats. The block is owned and freed by Clear unless m_IsView marks it as foreign
 * memory. In Transfer the channel table goes before the bytes, whose number is checked against the
 * new layout.
 */
#include "Runtime/Mesh/VertexData.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/Log.h"
#include "Runtime/Memory/Allocation.h"
#include "Runtime/Serialize/TransferFunctions.h"

namespace
{
constexpr uint32_t kVertexDataFormatSizes[kVertexFormatCount] = {4, 2, 1, 1};

const VertexFormatTable kVertexDataDefaultFormats = {{
    {kVertexFormatFloat32, 3}, // position
    {kVertexFormatFloat32, 3}, // normal
    {kVertexFormatUNorm8, 4},  // colour
    {kVertexFormatFloat32, 2}, // texture coordinates 0 to 3
    {kVertexFormatFloat32, 2},
    {kVertexFormatFloat32, 2},
    {kVertexFormatFloat32, 2},
    {kVertexFormatFloat32, 4}, // tangent
}};

// Dimension 0 passes: it means an absent channel, which ComputeLayout skips after this test.
bool IsValidVertexFormatEntry(uint32_t format, uint32_t dimension)
{
    return format < kVertexFormatCount && dimension <= 4;
}

// Rounds up to a multiple of 16: 72 gives 80, and 80 stays 80. In 64 bits the addition cannot wrap
// for sizes near the 32-bit limit.
uint64_t AlignVertexStreamOffset(uint64_t value)
{
    return (value + 15) & ~uint64_t(15);
}

void ReportVertexDataTooLarge(uint32_t vertexCount, uint64_t size)
{
    ErrorString("Vertex data is too large: " + std::to_string(vertexCount) + " vertices need " + std::to_string(size) +
                " bytes, more than a vertex data block can hold.");
}

// Float to normalised byte: below 0 gives 0, above 1 gives 255, otherwise rounded (x * 255 + 0.5).
uint8_t FloatToUNorm8(float value)
{
    // Written as a negated comparison so that NaN also ends here; converting it to an integer
    // would be undefined.
    if (!(value >= 0.0f))
        return 0;
    if (value > 1.0f)
        return 255;
    return uint8_t(value * 255.0f + 0.5f);
}

// Float to signed normalised byte: floor(x * 127 + 0.5) over [-1, 1], clamped outside. The floor
// is taken directly: lowering a negative value by just under 1 and truncating, in float, rounds
// exact negative integers such as -63 down to -64.
int8_t FloatToSNorm8(float value)
{
    if (std::isnan(value))
        return 0;
    if (value < -1.0f)
        value = -1.0f;
    // Above 1 the fixed 127.5 floors to 127; -1 gives -126.5 and floors to -127, so -128 is not
    // produced. -0.5 gives exactly -63.
    const float y = value > 1.0f ? 127.5f : value * 127.0f + 0.5f;
    return int8_t(int32_t(std::floor(y)));
}

struct VertexChannelCursor
{
    uint8_t* data;
    uint32_t stride;
};

// Gives the address of the channel in vertex 0 and the step to the next vertex. Presence is not
// checked here, so the caller must have done it, as CopyChannels does with HasChannel.
VertexChannelCursor ChannelCursorOf(const ChannelInfo* channels, const StreamLayout* streams, uint8_t* data, int channel)
{
    const ChannelInfo& info = channels[channel];
    const StreamLayout& stream = streams[info.stream];
    return {data + stream.offset + info.offset, stream.stride};
}

// Runs convert on one component at a time for those both sides have, then zeroes the rest of the
// destination. Two half components going to four floats convert two and clear 8 bytes; components
// the destination lacks are dropped.
template<class Convert>
void ConvertComponents(uint32_t vertexCount, VertexChannelCursor source, uint32_t sourceSize, VertexChannelCursor destination,
                       uint32_t destinationSize, uint32_t converted, uint32_t destinationDimension, Convert convert)
{
    for (uint32_t vertex = 0; vertex < vertexCount; ++vertex)
    {
        const uint8_t* from = source.data + size_t(vertex) * source.stride;
        uint8_t* to = destination.data + size_t(vertex) * destination.stride;
        for (uint32_t component = 0; component < converted; ++component)
            convert(from + component * sourceSize, to + component * destinationSize);
        std::memset(to + converted * destinationSize, 0, (destinationDimension - converted) * destinationSize);
    }
}

void CopySameFormat(uint32_t vertexCount, VertexChannelCursor source, VertexChannelCursor destination, uint32_t copyBytes,
                    uint32_t zeroBytes)
{
    // The common element sizes get fixed-size copies the compiler turns into single moves.
    auto copyFixed = [&](auto size) {
        for (uint32_t vertex = 0; vertex < vertexCount; ++vertex)
            std::memcpy(destination.data + size_t(vertex) * destination.stride, source.data + size_t(vertex) * source.stride,
                        size);
    };
    // The fixed-size loops write no zeros, so they are open only to copies that fill the whole
    // destination element.
    if (zeroBytes == 0 && copyBytes == 4)
        return copyFixed(std::integral_constant<size_t, 4>());
    if (zeroBytes == 0 && copyBytes == 8)
        return copyFixed(std::integral_constant<size_t, 8>());
    if (zeroBytes == 0 && copyBytes == 12)
        return copyFixed(std::integral_constant<size_t, 12>());
    for (uint32_t vertex = 0; vertex < vertexCount; ++vertex)
    {
        uint8_t* to = destination.data + size_t(vertex) * destination.stride;
        std::memcpy(to, source.data + size_t(vertex) * source.stride, copyBytes);
        std::memset(to + copyBytes, 0, zeroBytes);
    }
}

template<class T>
T LoadVertexComponent(const uint8_t* bytes)
{
    T value;
    std::memcpy(&value, bytes, sizeof(T));
    return value;
}

void StoreVertexFloat(uint8_t* bytes, float value)
{
    std::memcpy(bytes, &value, sizeof(float));
}
}

uint32_t GetChannelFormatSize(uint32_t format)
{
    return format < kVertexFormatCount ? kVertexDataFormatSizes[format] : 0;
}

const VertexFormatTable& GetDefaultVertexFormatTable()
{
    return kVertexDataDefaultFormats;
}

float HalfToFloat(uint16_t half)
{
    const uint32_t sign = uint32_t(half & 0x8000u) << 16;
    const uint32_t exponent = (half >> 10) & 0x1Fu;
    uint32_t mantissa = half & 0x3FFu;
    uint32_t bits;
    // Exponent 31 is infinity or NaN and keeps its mantissa. Other non-zero exponents are rebiased
    // from 15 to 127 by adding 112: 0x3C00 has exponent 15, gets 127 and becomes 1.0. The mantissa
    // moves up 13 places, from 10 bits to 23.
    if (exponent == 0x1F)
        bits = sign | 0x7F800000u | (mantissa << 13);
    else if (exponent != 0)
        bits = sign | ((exponent + 112) << 23) | (mantissa << 13);
    else if (mantissa == 0)
        bits = sign;
    else
    {
        // Subnormal: shift the leading one into the implicit bit; each shift lowers the exponent.
        uint32_t adjusted = 113;
        // Ends because the mantissa is not zero here. 0x0200 needs one shift, which leaves
        // exponent 112 and an empty mantissa: 2 to the power -15.
        while ((mantissa & 0x400u) == 0)
        {
            mantissa <<= 1;
            --adjusted;
        }
        bits = sign | (adjusted << 23) | ((mantissa & 0x3FFu) << 13);
    }
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

// Copies the channels in channelMask into a new layout that keeps the source's streams. If the
// layout fails, no block is allocated; when the source has no block, the new one stays zeroed.
VertexData::VertexData(const VertexData& source, uint32_t channelMask)
{
    VertexStreamMasks streams = source.GetStreamMasks();
    // Channels the source has no stream for go to stream 0, so none of the mask is lost.
    streams.masks[0] |= channelMask & ~(streams.masks[0] | streams.masks[1] | streams.masks[2] | streams.masks[3]);
    VertexFormatTable formats = source.GetFormatTable();
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
    {
        // Channels the source has keep their format; the ones it lacks need a real format here, as
        // dimension 0 would make ComputeLayout leave them out.
        if (formats.entries[channel].dimension == 0)
            formats.entries[channel] = kVertexDataDefaultFormats.entries[channel];
    }
    if (!ComputeLayout(source.m_VertexCount, channelMask, 0, streams, formats))
        return;
    if (m_VertexCount == 0)
        return;
    m_Data = AllocateBlock(m_DataSize);
    if (source.m_Data == nullptr)
        return;
    // The vertex counts are equal, so with the same size and channel table one copy of the block
    // suffices. A source read with surplus bytes has a larger m_DataSize and goes channel by
    // channel.
    if (m_DataSize == source.m_DataSize && std::memcmp(m_Channels, source.m_Channels, sizeof(m_Channels)) == 0)
        std::memcpy(m_Data, source.m_Data, m_DataSize);
    else
        CopyChannels(m_VertexCount, m_CurrentChannels & source.m_CurrentChannels, source, *this);
}

VertexData::~VertexData()
{
    Clear();
}

// Releases the block but keeps the layout and vertex count, which ResetToEmpty also clears. Memory
// of a view belongs to its provider and is just let go.
void VertexData::Clear()
{
    if (m_Data != nullptr && !m_IsView)
        FreeWithLabel(m_Data, kMemVertexData);
    m_Data = nullptr;
    m_IsView = false;
}

void VertexData::FreeData()
{
    Clear();
}

void VertexData::ResetToEmpty()
{
    Clear();
    std::fill(std::begin(m_Channels), std::end(m_Channels), ChannelInfo{});
    std::fill(std::begin(m_Streams), std::end(m_Streams), StreamLayout{});
    m_VertexSize = 0;
    m_CurrentChannels = 0;
    m_VertexCount = 0;
    m_DataSize = 0;
}

// The padding lies after the data, is zeroed with it and is not counted in m_DataSize. The block
// belongs to whoever stores it in m_Data, and Clear frees it from there.
uint8_t* VertexData::AllocateBlock(uint32_t dataSize)
{
    const size_t size = size_t(dataSize) + kBlockPadding;
    auto* block = static_cast<uint8_t*>(AllocateWithLabel(size, kMemVertexData, kBlockAlignment, "", __LINE__));
    std::memset(block, 0, size);
    return block;
}

void VertexData::Swap(VertexData& other)
{
    std::swap(m_Channels, other.m_Channels);
    std::swap(m_Streams, other.m_Streams);
    std::swap(m_VertexSize, other.m_VertexSize);
    std::swap(m_Data, other.m_Data);
    std::swap(m_CurrentChannels, other.m_CurrentChannels);
    std::swap(m_VertexCount, other.m_VertexCount);
    std::swap(m_DataSize, other.m_DataSize);
    // The view flag has to travel with the pointer, or Clear would free foreign memory and leak
    // the owned block.
    std::swap(m_IsView, other.m_IsView);
}

// Lays the streams out one after another and the channels of a stream in rising number order. The
// result is built in locals and stored at the end, so a false return leaves the object as it was.
// After success m_Data still holds the old layout, and the caller must replace it.
bool VertexData::ComputeLayout(uint32_t vertexCount, uint32_t addMask, uint32_t removeMask, const VertexStreamMasks& streams,
                               const VertexFormatTable& formats)
{
    // Removal comes before addition, so a channel in both masks stays and takes its new format
    // from the table.
    const uint32_t channelSet = ((m_CurrentChannels & ~removeMask) | addMask) & kVertexChannelMaskAll;
    ChannelInfo channels[kShaderChannelCount];
    StreamLayout layouts[kVertexStreamCount];
    uint32_t current = 0;
    uint64_t vertexSize = 0;
    uint64_t total = 0;
    for (int stream = 0; stream < kVertexStreamCount; ++stream)
    {
        StreamLayout& layout = layouts[stream];
        uint32_t stride = 0;
        for (int channel = 0; channel < kShaderChannelCount; ++channel)
        {
            const uint32_t bit = 1u << channel;
            // A channel named by several streams goes to the lowest of them, and one named by no
            // stream drops out of the layout.
            if ((streams.masks[stream] & channelSet & bit) == 0 || (current & bit) != 0)
                continue;
            ChannelInfo info;
            // Only added channels read the format table; kept ones hold on to their present
            // format, whatever the table says.
            if ((addMask & bit) != 0)
            {
                info.format = formats.entries[channel].format;
                info.dimension = formats.entries[channel].dimension;
            }
            else
            {
                info.format = m_Channels[channel].format;
                info.dimension = m_Channels[channel].dimension;
            }
            if (!IsValidVertexFormatEntry(info.format, info.dimension))
            {
                ErrorString("Invalid vertex channel format " + std::to_string(info.format) + " with dimension " +
                            std::to_string(info.dimension) + " for channel " + std::to_string(channel) + ".");
                return false;
            }
            // A channel without components is absent.
            if (info.dimension == 0)
                continue;
            info.stream = uint8_t(stream);
            // Eight channels of at most 16 bytes make a stride of at most 128, so offset and
            // stride fit in their bytes.
            info.offset = uint8_t(stride);
            stride += info.GetElementSize();
            channels[channel] = info;
            layout.channelMask |= bit;
            current |= bit;
        }
        if (layout.channelMask == 0)
            continue;
        // Three vertices at stride 24 fill 72 bytes, so the next stream starts at 80. Streams
        // without channels take no space.
        total = AlignVertexStreamOffset(total);
        layout.offset = uint32_t(std::min<uint64_t>(total, UINT32_MAX));
        layout.stride = uint8_t(stride);
        total += uint64_t(vertexCount) * stride;
        vertexSize += stride;
        // Tested in 64 bits after each stream, and with the padding set aside, so that size plus
        // padding still fits in 32 bits.
        if (total > UINT32_MAX - kBlockPadding)
        {
            ReportVertexDataTooLarge(vertexCount, total);
            return false;
        }
    }
    std::memcpy(m_Channels, channels, sizeof(m_Channels));
    std::memcpy(m_Streams, layouts, sizeof(m_Streams));
    m_CurrentChannels = current;
    m_VertexCount = vertexCount;
    m_VertexSize = vertexSize;
    m_DataSize = uint32_t(total);
    return true;
}

bool VertexData::Resize(uint32_t vertexCount, uint32_t addMask, uint32_t removeMask, const VertexStreamMasks& streams,
                        const VertexFormatTable& formats)
{
    // Holds the old layout, because ComputeLayout overwrites it. It has no block yet, so if that
    // fails its destructor frees nothing and this object keeps its own.
    VertexData old;
    std::memcpy(old.m_Channels, m_Channels, sizeof(m_Channels));
    std::memcpy(old.m_Streams, m_Streams, sizeof(m_Streams));
    old.m_VertexSize = m_VertexSize;
    old.m_CurrentChannels = m_CurrentChannels;
    old.m_VertexCount = m_VertexCount;
    old.m_DataSize = m_DataSize;
    if (!ComputeLayout(vertexCount, addMask, removeMask, streams, formats))
        return false;
    // From here the old block belongs to `old`, which frees it unless it is moved back.
    old.m_Data = m_Data;
    old.m_IsView = m_IsView;
    m_Data = nullptr;
    m_IsView = false;

    if (vertexCount == 0)
        return true;
    // The stream offsets count too. With one stream a change from 10 to 20 vertices keeps offset 0
    // and can reallocate; with two, the second stream usually moves, and its vertices must be
    // copied to their new place.
    const bool sameLayout = std::memcmp(old.m_Channels, m_Channels, sizeof(m_Channels)) == 0 &&
                            std::memcmp(old.m_Streams, m_Streams, sizeof(m_Streams)) == 0;
    if (old.m_Data != nullptr && !old.m_IsView && sameLayout)
    {
        m_Data = static_cast<uint8_t*>(ReallocateWithLabel(old.m_Data, size_t(m_DataSize) + kBlockPadding, kBlockAlignment,
                                                           kMemVertexData, kAllocateOptionNone, "", __LINE__));
        // The reallocation has taken over this block; left in old, it would be freed a second
        // time.
        old.m_Data = nullptr;
        // Grown vertices and the padding start as zeros, not as whatever the allocator left there.
        if (m_DataSize > old.m_DataSize)
            std::memset(m_Data + old.m_DataSize, 0, m_DataSize - old.m_DataSize + kBlockPadding);
        else
            std::memset(m_Data + m_DataSize, 0, kBlockPadding);
        return true;
    }
    m_Data = AllocateBlock(m_DataSize);
    if (old.m_Data != nullptr)
        CopyChannels(std::min(old.m_VertexCount, vertexCount), old.m_CurrentChannels & m_CurrentChannels, old, *this);
    return true;
}

void CopyChannels(uint32_t vertexCount, uint32_t channelMask, const VertexData& source, VertexData& destination)
{
    if (source.m_Data == nullptr || destination.m_Data == nullptr)
        return;
    vertexCount = std::min({vertexCount, source.m_VertexCount, destination.m_VertexCount});
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
    {
        if ((channelMask >> channel & 1u) == 0 || !source.HasChannel(channel) || !destination.HasChannel(channel))
            continue;
        const ChannelInfo& from = source.m_Channels[channel];
        const ChannelInfo& to = destination.m_Channels[channel];
        const VertexChannelCursor sourceCursor = ChannelCursorOf(source.m_Channels, source.m_Streams, source.m_Data, channel);
        const VertexChannelCursor destinationCursor =
            ChannelCursorOf(destination.m_Channels, destination.m_Streams, destination.m_Data, channel);
        const uint32_t sourceSize = GetChannelFormatSize(from.format);
        const uint32_t destinationSize = GetChannelFormatSize(to.format);
        const uint32_t converted = std::min(from.dimension, to.dimension);
        if (from.format == to.format)
        {
            CopySameFormat(vertexCount, sourceCursor, destinationCursor, converted * sourceSize,
                           (to.dimension - converted) * destinationSize);
            continue;
        }
        const auto convert = [&](auto function) {
            ConvertComponents(vertexCount, sourceCursor, sourceSize, destinationCursor, destinationSize, converted, to.dimension,
                              function);
        };
        // Five conversions exist. Byte 255 becomes 1.0, signed byte 127 is multiplied by about
        // 1/127 to reach 1, and -128 lands slightly below -1. Any other pair, such as float to
        // half, reports an error for the channel and leaves its destination bytes as they were.
        if (from.format == kVertexFormatFloat16 && to.format == kVertexFormatFloat32)
            convert([](const uint8_t* in, uint8_t* out) { StoreVertexFloat(out, HalfToFloat(LoadVertexComponent<uint16_t>(in))); });
        else if (from.format == kVertexFormatUNorm8 && to.format == kVertexFormatFloat32)
            convert([](const uint8_t* in, uint8_t* out) { StoreVertexFloat(out, float(*in) / 255.0f); });
        else if (from.format == kVertexFormatSNorm8 && to.format == kVertexFormatFloat32)
            convert([](const uint8_t* in, uint8_t* out) { StoreVertexFloat(out, float(int8_t(*in)) * 0.007874016f); });
        else if (from.format == kVertexFormatFloat32 && to.format == kVertexFormatUNorm8)
            convert([](const uint8_t* in, uint8_t* out) { *out = FloatToUNorm8(LoadVertexComponent<float>(in)); });
        else if (from.format == kVertexFormatFloat32 && to.format == kVertexFormatSNorm8)
            convert([](const uint8_t* in, uint8_t* out) { *out = uint8_t(FloatToSNorm8(LoadVertexComponent<float>(in))); });
        else
            ErrorString("Unsupported conversion of vertex formats");
    }
}

void VertexData::FillDefaults(uint32_t firstVertex, uint32_t count, uint32_t channelMask)
{
    if (m_Data == nullptr || firstVertex >= m_VertexCount)
        return;
    // The difference cannot wrap after the test above. With 10 vertices, a first vertex of 8 and a
    // count of 5 fill vertices 8 and 9.
    count = std::min(count, m_VertexCount - firstVertex);
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
    {
        if ((channelMask >> channel & 1u) == 0 || !HasChannel(channel))
            continue;
        // Byte colours become 255 in all components, opaque white; the other channels become zero.
        const int value = channel == kVertexChannelColor ? 0xFF : 0;
        const uint32_t size = m_Channels[channel].GetElementSize();
        const uint32_t stride = GetChannelStride(channel);
        uint8_t* element = GetChannelPointer(channel, firstVertex);
        for (uint32_t vertex = 0; vertex < count; ++vertex, element += stride)
            std::memset(element, value, size);
    }
}

// Describes foreign memory as one tightly packed channel in stream 0: 100 float3 elements get
// stride 12 and size 1200. ResetToEmpty first frees an owned block. The memory must outlive the
// view, which Clear later drops without freeing.
void VertexData::MakeChannelView(void* external, uint32_t vertexCount, int channel, uint8_t format, uint8_t dimension)
{
    ResetToEmpty();
    const uint32_t stride = GetChannelFormatSize(format) * dimension;
    m_Channels[channel] = ChannelInfo{0, 0, format, dimension};
    m_Streams[0] = StreamLayout{1u << channel, 0, uint8_t(stride)};
    m_CurrentChannels = 1u << channel;
    m_VertexCount = vertexCount;
    m_VertexSize = stride;
    m_DataSize = uint32_t(std::min<uint64_t>(uint64_t(vertexCount) * stride, UINT32_MAX));
    m_Data = static_cast<uint8_t*>(external);
    m_IsView = true;
}

// Reverses the bytes of each multi-byte component in place, going by the layout; a second call
// restores the block.
void VertexData::SwapBytes()
{
    if (m_Data == nullptr)
        return;
    for (const StreamLayout& stream : m_Streams)
    {
        if (stream.stride == 0)
            continue;
        for (uint32_t vertex = 0; vertex < m_VertexCount; ++vertex)
        {
            uint8_t* base = m_Data + stream.offset + size_t(vertex) * stream.stride;
            for (int channel = 0; channel < kShaderChannelCount; ++channel)
            {
                if ((stream.channelMask >> channel & 1u) == 0)
                    continue;
                const ChannelInfo& info = m_Channels[channel];
                const uint32_t size = GetChannelFormatSize(info.format);
                if (size < 2)
                    continue;
                for (uint32_t component = 0; component < info.dimension; ++component)
                {
                    uint8_t* bytes = base + info.offset + component * size;
                    std::reverse(bytes, bytes + size);
                }
            }
        }
    }
}

VertexFormatTable VertexData::GetFormatTable() const
{
    VertexFormatTable table;
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
        table.entries[channel] = {m_Channels[channel].format, m_Channels[channel].dimension};
    return table;
}

VertexStreamMasks VertexData::GetStreamMasks() const
{
    VertexStreamMasks masks;
    for (int stream = 0; stream < kVertexStreamCount; ++stream)
        masks.masks[stream] = m_Streams[stream].channelMask;
    return masks;
}

// The vertex number is not checked against the count; the count itself gives the address one
// stride past the last element.
uint8_t* VertexData::GetChannelPointer(int channel, uint32_t vertex) const
{
    if (m_Data == nullptr || !HasChannel(channel))
        return nullptr;
    const ChannelInfo& info = m_Channels[channel];
    const StreamLayout& stream = m_Streams[info.stream];
    return m_Data + stream.offset + info.offset + size_t(vertex) * stream.stride;
}

// Lays the channels of the mask tightly in number order and returns the stride. Position, colour
// and the first texture coordinates in the default formats get 0, 12 and 16, with stride 24.
// offsets may be null, and entries outside the mask are left as they were.
uint32_t ComputePackedOffsets(uint32_t channelMask, const VertexFormatTable& formats, uint32_t offsets[kShaderChannelCount])
{
    uint32_t stride = 0;
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
    {
        if ((channelMask >> channel & 1u) == 0)
            continue;
        if (offsets != nullptr)
            offsets[channel] = stride;
        stride += GetChannelFormatSize(formats.entries[channel].format) * formats.entries[channel].dimension;
    }
    return stride;
}

uint32_t BuildPackedChannelsMixed(uint32_t explicitMask, const VertexFormatTable& explicitFormats, uint32_t extraMask,
                                  const VertexFormatTable& fallbackFormats, ChannelInfo channels[kShaderChannelCount])
{
    const uint32_t mask = explicitMask | extraMask;
    uint32_t stride = 0;
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
    {
        channels[channel] = ChannelInfo{};
        if ((mask >> channel & 1u) == 0)
            continue;
        // A channel in both masks takes the explicit format. Everything is placed in stream 0, and
        // channels in neither mask were reset above.
        const VertexFormatEntry& entry =
            (explicitMask >> channel & 1u) != 0 ? explicitFormats.entries[channel] : fallbackFormats.entries[channel];
        channels[channel] = ChannelInfo{0, uint8_t(stride), entry.format, entry.dimension};
        stride += GetChannelFormatSize(entry.format) * entry.dimension;
    }
    return stride;
}

uint32_t BuildPackedChannels(uint32_t channelMask, const VertexFormatTable& formats, ChannelInfo channels[kShaderChannelCount])
{
    return BuildPackedChannelsMixed(channelMask, formats, 0, formats, channels);
}

// Brings the channel table of a file into the present eight-channel form and rebuilds the layout
// from it. Offsets in the table are not used: ComputeLayout works them out anew. An entry count of
// 0, 6 or 8 is understood.
void VertexData::ApplyReadChannelTable(const ChannelInfo* table, size_t count)
{
    ChannelInfo channels[kShaderChannelCount];
    switch (count)
    {
    // Bits 0 to 4 stay and bit 5 moves to bit 7: 0x21 becomes 0x81. With no table, the default
    // formats and streams are used further down.
    case 0:
        // The oldest layout numbered six channels with the tangent last.
        m_CurrentChannels = (m_CurrentChannels & 0x1Fu) | ((m_CurrentChannels << 2) & 0x80u);
        break;
    // Five entries keep their places and the sixth becomes the tangent, leaving channels 5 and 6
    // absent. A byte colour is set to four components whatever its entry says.
    case 6:
        for (int channel = 0; channel < 5; ++channel)
            channels[channel] = table[channel];
        channels[kVertexChannelTangent] = table[5];
        if (channels[kVertexChannelColor].format == kVertexFormatUNorm8)
            channels[kVertexChannelColor].dimension = 4;
        break;
    case 8:
        std::memcpy(channels, table, sizeof(channels));
        break;
    default:
        ErrorString("Unknown shader channel count");
        m_CurrentChannels = 0;
        break;
    }
    std::memcpy(m_Channels, channels, sizeof(m_Channels));
    std::fill(std::begin(m_Streams), std::end(m_Streams), StreamLayout{});

    VertexStreamMasks streams;
    uint32_t present = 0;
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
    {
        const ChannelInfo& info = m_Channels[channel];
        if (info.dimension == 0)
            continue;
        // The stream test comes before the number indexes masks below. One bad entry discards the
        // whole table and the channel set, so the vertex data ends up with no channels.
        if (info.stream >= kVertexStreamCount || !IsValidVertexFormatEntry(info.format, info.dimension))
        {
            ErrorString("The vertex channel table is damaged: channel " + std::to_string(channel) + " has stream " +
                        std::to_string(info.stream) + ", format " + std::to_string(info.format) + " and dimension " +
                        std::to_string(info.dimension) + ".");
            present = 0;
            m_CurrentChannels = 0;
            std::fill(std::begin(m_Channels), std::end(m_Channels), ChannelInfo{});
            streams = {};
            break;
        }
        streams.masks[info.stream] |= 1u << channel;
        present |= 1u << channel;
    }

    const uint32_t vertexCount = m_VertexCount;
    bool laidOut;
    if (present != 0)
    {
        const VertexFormatTable formats = GetFormatTable();
        // Cleared so that ComputeLayout starts from nothing and takes the formats of all channels
        // from the table, which was copied first.
        m_CurrentChannels = 0;
        laidOut = ComputeLayout(vertexCount, present, ~present, streams, formats);
    }
    else
    {
        const uint32_t channelSet = m_CurrentChannels & kVertexChannelMaskAll;
        m_CurrentChannels = 0;
        std::fill(std::begin(m_Channels), std::end(m_Channels), ChannelInfo{});
        laidOut = ComputeLayout(vertexCount, channelSet, ~channelSet, kDefaultStreamMasks, kVertexDataDefaultFormats);
    }
    if (!laidOut)
        ResetToEmpty();
}

// Copies the bytes into a fresh owned block. Surplus bytes are kept and raise m_DataSize above
// what the layout needs; too few empty the object, because the accessors would reach past the end.
void VertexData::AdoptReadBlock(const uint8_t* bytes, size_t size)
{
    Clear();
    // No bytes at all is vertex data written without its CPU copy (dropped after upload): the
    // layout stays and there is nothing to read.
    if (size == 0)
        return;
    if (size < m_DataSize)
    {
        ErrorString("The vertex data block holds " + std::to_string(size) + " bytes but its " + std::to_string(m_VertexCount) +
                    " vertices need " + std::to_string(m_DataSize) + "; the vertex data is left empty.");
        ResetToEmpty();
        return;
    }
    // The reader has checked the size against the data it holds, so it fits in 32 bits.
    m_DataSize = uint32_t(size);
    m_Data = AllocateBlock(m_DataSize);
    std::memcpy(m_Data, bytes, size);
}

template<class TransferFunction>
void VertexData::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_CurrentChannels, "m_CurrentChannels");
    transfer.Transfer(m_VertexCount, "m_VertexCount");

    std::vector<ChannelInfo> table;
    const ChannelInfo* tableEntries = nullptr;
    size_t tableCount = 0;
    if (transfer.IsReading())
    {
        // The stream readers of a file may find the table in the file's resource image; the
        // entries are four bytes each and read there in place.
        bool fromImage = false;
        if constexpr (requires { transfer.GetCursor().InResourceImageMode(); transfer.template ReadPrimitive<int32_t>(); })
        {
            if (transfer.GetCursor().InResourceImageMode())
            {
                // Set before the lookup: count and offset have been read in place of the table, so
                // the plain read below must not follow even when the image yields nothing.
                fromImage = true;
                const int32_t count = transfer.template ReadPrimitive<int32_t>();
                const uint32_t offset = transfer.template ReadPrimitive<uint32_t>();
                const uint64_t size = count >= 0 ? uint64_t(count) * sizeof(ChannelInfo) : UINT64_MAX;
                const uint8_t* bytes = transfer.GetCursor().GetResourceImageData(offset, size);
                transfer.GetCursor().LeaveResourceImageMode();
                if (bytes != nullptr)
                {
                    tableEntries = reinterpret_cast<const ChannelInfo*>(bytes);
                    tableCount = size_t(count);
                }
            }
        }
        if (!fromImage)
        {
            transfer.Transfer(table, "m_Channels");
            tableEntries = table.data();
            tableCount = table.size();
        }
        ApplyReadChannelTable(tableEntries, tableCount);
    }
    else
    {
        table.assign(m_Channels, m_Channels + kShaderChannelCount);
        transfer.Transfer(table, "m_Channels");
    }

    std::vector<uint8_t> bytes;
    // Without a block the bytes stay empty and the reader keeps a layout without data; the padding
    // is not written.
    if (transfer.IsWriting() && m_Data != nullptr)
        bytes.assign(m_Data, m_Data + m_DataSize);
    transfer.TransferTypeless(bytes, "m_DataSize");
    if (transfer.IsReading())
        AdoptReadBlock(bytes.data(), bytes.size());
}
INSTANTIATE_TRANSFER_ROUTINE(VertexData)
