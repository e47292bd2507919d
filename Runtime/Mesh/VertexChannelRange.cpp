/*
 * Finds where one vertex channel starts and ends in memory and how far apart its elements are. The
 * four public templates differ in begin or end and in taking vertex data or a mesh; they lead
 * through TypedChannelRange to ChannelRangeAt, which does the checks and the address arithmetic on
 * bytes.
 */
#include "Runtime/Mesh/VertexChannelRange.h"

#include "Runtime/Mesh/SharedMeshData.h"

namespace
{
// The one rule every accessor shares: the byte address of the channel at the vertex.
StridedChannelRange<uint8_t> ChannelRangeAt(const VertexData& data, int channel, uint8_t format, uint32_t minimumDimension,
                                            bool atEnd)
{
    // A channel number outside the table would read past it: such a channel is one that cannot be read.
    if (channel < 0 || channel >= kShaderChannelCount)
        return {nullptr, 0};
    const ChannelInfo& info = data.GetChannel(channel);
    if (info.format != format || info.dimension < minimumDimension)
        return {nullptr, 0};
    // Reached with a dimension of 0 only when the caller's minimum is 0; otherwise an absent
    // channel has already left above with stride 0.
    if (data.GetDataPtr() == nullptr || info.dimension == 0)
        return {nullptr, 1};
    const StreamLayout& stream = data.GetStream(info.stream);
    // The end lies one stride per vertex past the start: three vertices with stride 24 and channel
    // offset 12 give bytes 12 and 84 of the stream. It is for comparison, not for reading.
    const uint32_t vertex = atEnd ? data.GetVertexCount() : 0;
    return {data.GetDataPtr() + stream.offset + info.offset + size_t(vertex) * stream.stride, stream.stride};
}

template<class T>
StridedChannelRange<T> TypedChannelRange(const VertexData& data, int channel, uint8_t format, uint32_t minimumDimension, bool atEnd)
{
    // The stride stays in bytes whatever T is, so a walk has to step a byte pointer.
    const StridedChannelRange<uint8_t> range = ChannelRangeAt(data, channel, format, minimumDimension, atEnd);
    return {reinterpret_cast<T*>(range.pointer), range.stride};
}
}

template<class T>
StridedChannelRange<T> GetChannelBegin(const VertexData& data, int channel, uint8_t format, uint32_t minimumDimension)
{
    return TypedChannelRange<T>(data, channel, format, minimumDimension, false);
}

template<class T>
StridedChannelRange<T> GetChannelEnd(const VertexData& data, int channel, uint8_t format, uint32_t minimumDimension)
{
    return TypedChannelRange<T>(data, channel, format, minimumDimension, true);
}

template<class T>
StridedChannelRange<T> GetChannelBegin(const SharedMeshData& mesh, int channel, uint8_t format, uint32_t minimumDimension)
{
    return GetChannelBegin<T>(mesh.GetVertexData(), channel, format, minimumDimension);
}

template<class T>
StridedChannelRange<T> GetChannelEnd(const SharedMeshData& mesh, int channel, uint8_t format, uint32_t minimumDimension)
{
    return GetChannelEnd<T>(mesh.GetVertexData(), channel, format, minimumDimension);
}

// The templates are defined in this source file, so a further element type needs a line here
// before other files can link against it.
#define QUARN_INSTANTIATE_CHANNEL_RANGES(T)                                                                          \
    template StridedChannelRange<T> GetChannelBegin<T>(const VertexData&, int, uint8_t, uint32_t);                   \
    template StridedChannelRange<T> GetChannelEnd<T>(const VertexData&, int, uint8_t, uint32_t);                     \
    template StridedChannelRange<T> GetChannelBegin<T>(const SharedMeshData&, int, uint8_t, uint32_t);               \
    template StridedChannelRange<T> GetChannelEnd<T>(const SharedMeshData&, int, uint8_t, uint32_t);
QUARN_INSTANTIATE_CHANNEL_RANGES(float)
QUARN_INSTANTIATE_CHANNEL_RANGES(int32_t)
#undef QUARN_INSTANTIATE_CHANNEL_RANGES
