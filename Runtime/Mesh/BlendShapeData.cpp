/*
 * Streams a mesh's blend shapes, empties them and finds a channel by name. A channel refers to a
 * run of shapes and a shape to a run of vertices, both by plain index, so the arrays make sense
 * only together and Clear empties them as one. BlendShapeData::Transfer passes the arrays on, and
 * the element types' Transfer routines give the field layout inside them.
 */
#include "Runtime/Mesh/BlendShapeData.h"

#include <cstring>
#include <string>

#include "Runtime/Mesh/DynamicArrayTransfer.h"
#include "Runtime/Serialize/TransferFunctions.h"

void BlendShapeData::Clear()
{
    vertices.clear();
    shapes.clear();
    channels.clear();
    fullWeights.clear();
}

int32_t BlendShapeData::GetChannelIndex(const char* name) const
{
    // Linear scan with strcmp, so name must not be null; with duplicate names the lowest index
    // wins.
    for (size_t i = 0; i < channels.size(); ++i)
    {
        if (std::strcmp(channels[i].name.c_str(), name) == 0)
            return int32_t(i);
    }
    return -1;
}

template<class TransferFunction>
void BlendShapeVertex::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(vertex, "vertex");
    transfer.Transfer(normal, "normal");
    transfer.Transfer(tangent, "tangent");
    transfer.Transfer(index, "index");
}

template<class TransferFunction>
void MeshBlendShape::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(firstVertex, "firstVertex");
    transfer.Transfer(vertexCount, "vertexCount");
    transfer.Transfer(hasNormals, "hasNormals");
    transfer.Transfer(hasTangents, "hasTangents");
    // The two flags end off a 4-byte boundary, so padding follows before the next element.
    transfer.Align();
}

template<class TransferFunction>
void MeshBlendShapeChannel::Transfer(TransferFunction& transfer)
{
    // The name travels as a string; every channel name read is pooled under one label.
    std::string text = name.c_str();
    // text starts as a copy of name, so one call serves both directions: writing sends it, reading
    // overwrites it and the branch below copies it back.
    transfer.Transfer(text, "name");
    if (transfer.IsReading())
        name.Assign(text.c_str(), kMemGeometry);
    transfer.Transfer(nameHash, "nameHash");
    transfer.Transfer(frameIndex, "frameIndex");
    transfer.Transfer(frameCount, "frameCount");
}

template<class TransferFunction>
void BlendShapeData::Transfer(TransferFunction& transfer)
{
    TransferDynamicArray(transfer, vertices, "vertices");
    TransferDynamicArray(transfer, shapes, "shapes");
    transfer.Transfer(channels, "channels");
    TransferDynamicArray(transfer, fullWeights, "fullWeights");
}

INSTANTIATE_TRANSFER_ROUTINE(BlendShapeVertex)
INSTANTIATE_TRANSFER_ROUTINE(MeshBlendShape)
INSTANTIATE_TRANSFER_ROUTINE(MeshBlendShapeChannel)
INSTANTIATE_TRANSFER_ROUTINE(BlendShapeData)
