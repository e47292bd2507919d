#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

// The per-vertex attributes of a mesh: up to eight channels, each in its own element format and
// component count, laid out over up to four interleaved streams in one block of memory.

// Channel numbers and element formats are the graphics device's; the mesh code names them here.
enum : int32_t
{
    kVertexChannelPosition = kShaderChannelVertex,
    kVertexChannelNormal = kShaderChannelNormal,
    kVertexChannelColor = kShaderChannelColor,
    kVertexChannelTexCoord0 = kShaderChannelTexCoord0,
    kVertexChannelTexCoord1 = kShaderChannelTexCoord1,
    kVertexChannelTexCoord2 = kShaderChannelTexCoord2,
    kVertexChannelTexCoord3 = kShaderChannelTexCoord3,
    kVertexChannelTangent = kShaderChannelTangent,
};
static_assert(kShaderChannelCount == 8, "a mesh has eight vertex channels");

enum : uint32_t
{
    kVertexChannelMaskPosition = 1u << kVertexChannelPosition,
    kVertexChannelMaskNormal = 1u << kVertexChannelNormal,
    kVertexChannelMaskColor = 1u << kVertexChannelColor,
    kVertexChannelMaskTexCoord0 = 1u << kVertexChannelTexCoord0,
    kVertexChannelMaskTexCoord1 = 1u << kVertexChannelTexCoord1,
    kVertexChannelMaskTexCoord2 = 1u << kVertexChannelTexCoord2,
    kVertexChannelMaskTexCoord3 = 1u << kVertexChannelTexCoord3,
    kVertexChannelMaskTangent = 1u << kVertexChannelTangent,
    kVertexChannelMaskTexCoords = 0x78,
    kVertexChannelMaskAll = 0xFF,
};

enum : uint8_t
{
    kVertexFormatFloat32 = kChannelFormatFloat,
    kVertexFormatFloat16 = kChannelFormatFloat16,
    kVertexFormatUNorm8 = kChannelFormatColor,
    kVertexFormatSNorm8 = kChannelFormatByte,
    kVertexFormatCount = 4,
};

constexpr int kVertexStreamCount = 4;

// Bytes of one component of the format; 0 for a value that is no format.
uint32_t GetChannelFormatSize(uint32_t format);

// Where one channel lives. All four bytes are zero for an absent channel.
struct ChannelInfo
{
    uint8_t stream = 0;
    uint8_t offset = 0;    // inside one vertex of the stream
    uint8_t format = 0;    // a VertexChannelFormat
    uint8_t dimension = 0; // components, 1 to 4; 0 = absent

    uint32_t GetElementSize() const { return GetChannelFormatSize(format) * dimension; }
    bool operator==(const ChannelInfo&) const = default;

    static const char* GetTypeString() { return "ChannelInfo"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(stream, "stream");
        transfer.Transfer(offset, "offset");
        transfer.Transfer(format, "format");
        transfer.Transfer(dimension, "dimension");
    }
};

struct StreamLayout
{
    uint32_t channelMask = 0;
    uint32_t offset = 0; // of the stream's first vertex inside the data block; a multiple of 16
    uint8_t stride = 0;
    bool operator==(const StreamLayout&) const = default;
};

// (format, dimension) per channel.
struct VertexFormatEntry
{
    uint8_t format = 0;
    uint8_t dimension = 0;
    bool operator==(const VertexFormatEntry&) const = default;
};
struct VertexFormatTable
{
    VertexFormatEntry entries[kShaderChannelCount];
    bool operator==(const VertexFormatTable&) const = default;
};
// Position, normal and texture coordinates as floats (3, 3, 2 x 4), colour as four bytes, tangent as 4 floats.
const VertexFormatTable& GetDefaultVertexFormatTable();

// The channels each stream carries.
struct VertexStreamMasks
{
    uint32_t masks[kVertexStreamCount] = {0, 0, 0, 0};
    bool operator==(const VertexStreamMasks&) const = default;
};
// Every channel in stream 0.
inline constexpr VertexStreamMasks kDefaultStreamMasks{{0xFF, 0, 0, 0}};
// Position, normal and tangent in stream 0, colour and texture coordinates in stream 1, so that
// skinning and blend shapes rewrite only stream 0.
inline constexpr VertexStreamMasks kSplitStreamMasks{{0x83, 0x7C, 0, 0}};

class VertexData
{
public:
    // Extra bytes after the used part of every block, and the block alignment.
    static constexpr uint32_t kBlockPadding = 16;
    static constexpr uint32_t kBlockAlignment = 32;
    static constexpr uint32_t kStreamAlignment = 16;

    VertexData() = default;
    // Laid out for the channel mask with the source's streams and formats; the values of the channels
    // both hold are copied (converted where the formats differ).
    VertexData(const VertexData& source, uint32_t channelMask);
    ~VertexData();
    VertexData(const VertexData&) = delete;
    VertexData& operator=(const VertexData&) = delete;

    void Swap(VertexData& other);

    // Recomputes the channel and stream tables, the current channels, vertex count, vertex size and
    // data size; the block is not touched. The new channel set is (current AND NOT remove) OR add;
    // channels in add take their format from the table, the others keep theirs. A layout whose data
    // size does not fit in 32 bits, or a table entry that names no format or more than four
    // components, is refused with an error and changes nothing.
    bool ComputeLayout(uint32_t vertexCount, uint32_t addMask, uint32_t removeMask, const VertexStreamMasks& streams,
                       const VertexFormatTable& formats);
    // ComputeLayout, then the block follows: vertices and channels that survive keep their values and
    // everything new is zero. False (with nothing changed) when the layout is refused.
    bool Resize(uint32_t vertexCount, uint32_t addMask, uint32_t removeMask, const VertexStreamMasks& streams,
                const VertexFormatTable& formats);
    // Colour bytes become 0xFF, every other channel's bytes 0, for vertices [first, first + count).
    void FillDefaults(uint32_t firstVertex, uint32_t count, uint32_t channelMask);
    // Turns an empty VertexData into a view of an external, tightly packed array of one channel. The
    // array is never freed by the view.
    void MakeChannelView(void* external, uint32_t vertexCount, int channel, uint8_t format, uint8_t dimension);
    // Reverses the bytes of every float and half component (big-endian data).
    void SwapBytes();
    // Drops the block, keeping the layout: what a mesh does with its CPU copy once it is uploaded.
    void FreeData();
    // No channels, no vertices, no block.
    void ResetToEmpty();

    VertexFormatTable GetFormatTable() const;
    VertexStreamMasks GetStreamMasks() const;

    const ChannelInfo& GetChannel(int channel) const { return m_Channels[channel]; }
    const StreamLayout& GetStream(int stream) const { return m_Streams[stream]; }
    bool HasChannel(int channel) const { return (m_CurrentChannels >> channel & 1u) != 0 && m_Channels[channel].dimension != 0; }
    uint32_t GetCurrentChannels() const { return m_CurrentChannels; }
    uint32_t GetVertexCount() const { return m_VertexCount; }
    uint32_t GetDataSize() const { return m_DataSize; }
    uint64_t GetVertexSize() const { return m_VertexSize; }
    uint8_t* GetDataPtr() const { return m_Data; }
    uint32_t GetChannelStride(int channel) const { return m_Streams[m_Channels[channel].stream].stride; }
    // Address of the channel's element of the vertex; null without a block or without the channel.
    uint8_t* GetChannelPointer(int channel, uint32_t vertex = 0) const;

    static const char* GetTypeString() { return "VertexData"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    friend void CopyChannels(uint32_t vertexCount, uint32_t channelMask, const VertexData& source, VertexData& destination);
    // Applies a channel table read from a file and reads the block; see the transfer routine.
    void ApplyReadChannelTable(const ChannelInfo* table, size_t count);
    void AdoptReadBlock(const uint8_t* bytes, size_t size);
    void Clear();
    uint8_t* AllocateBlock(uint32_t dataSize);

    ChannelInfo m_Channels[kShaderChannelCount];
    StreamLayout m_Streams[kVertexStreamCount];
    uint64_t m_VertexSize = 0;
    uint8_t* m_Data = nullptr;
    uint32_t m_CurrentChannels = 0;
    uint32_t m_VertexCount = 0;
    uint32_t m_DataSize = 0;
    bool m_IsView = false;
};

// Copies the channels of the mask for the first vertexCount vertices, converting where the formats
// differ; an unsupported pair reports "Unsupported conversion of vertex formats" and leaves that
// destination channel as it was.
void CopyChannels(uint32_t vertexCount, uint32_t channelMask, const VertexData& source, VertexData& destination);

// Packed single-stream layouts: channels in ascending order, offsets accumulated. Each returns the stride.
uint32_t BuildPackedChannels(uint32_t channelMask, const VertexFormatTable& formats, ChannelInfo channels[kShaderChannelCount]);
uint32_t BuildPackedChannelsMixed(uint32_t explicitMask, const VertexFormatTable& explicitFormats, uint32_t extraMask,
                                  const VertexFormatTable& fallbackFormats, ChannelInfo channels[kShaderChannelCount]);
uint32_t ComputePackedOffsets(uint32_t channelMask, const VertexFormatTable& formats, uint32_t offsets[kShaderChannelCount] = nullptr);

// Exact half to float: signed zeros, subnormals, infinities and NaNs (mantissa kept) included.
float HalfToFloat(uint16_t half);
