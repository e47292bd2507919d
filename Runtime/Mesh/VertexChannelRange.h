#pragma once
#include <cstdint>

#include "Runtime/Mesh/VertexData.h"

class SharedMeshData;

// A strided walk over one channel: step the pointer by the stride from begin to end. Null when the
// channel cannot be read; two null ranges compare equal, so a missing channel walks nothing.
template<class T>
struct StridedChannelRange
{
    T* pointer;
    uint32_t stride;

    bool operator==(const StridedChannelRange&) const = default;
};

// A channel whose format differs from the required one, or whose dimension is below the minimum,
// gives {null, 0}; vertex data without a block, or an absent channel, gives {null, 1}.
// For T = float and T = int32_t.
template<class T>
StridedChannelRange<T> GetChannelBegin(const VertexData& data, int channel, uint8_t format, uint32_t minimumDimension);
template<class T>
StridedChannelRange<T> GetChannelEnd(const VertexData& data, int channel, uint8_t format, uint32_t minimumDimension);
template<class T>
StridedChannelRange<T> GetChannelBegin(const SharedMeshData& mesh, int channel, uint8_t format, uint32_t minimumDimension);
template<class T>
StridedChannelRange<T> GetChannelEnd(const SharedMeshData& mesh, int channel, uint8_t format, uint32_t minimumDimension);
