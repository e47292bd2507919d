#pragma once
#include <cstdint>
#include <vector>

#include "Runtime/BaseClasses/PooledName.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Utilities/dynamic_array.h"

// A vertex a blend shape displaces: offsets for mesh vertex number index.
struct BlendShapeVertex
{
    Vector3f vertex = Vector3f::zero;
    Vector3f normal = Vector3f::zero;
    Vector3f tangent = Vector3f::zero;
    uint32_t index = 0;

    static const char* GetTypeString() { return "BlendShapeVertex"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// One blend-shape frame: the run of blend-shape vertices it uses.
struct MeshBlendShape
{
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
    bool hasNormals = false;
    bool hasTangents = false;

    static const char* GetTypeString() { return "MeshBlendShape"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// A named channel whose frames are the frameCount shapes starting at shape frameIndex.
struct MeshBlendShapeChannel
{
    PooledName name;
    uint32_t nameHash = 0;
    int32_t frameIndex = 0;
    int32_t frameCount = 0;

    static const char* GetTypeString() { return "MeshBlendShapeChannel"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// A mesh's blend shapes: displaced vertices, frames, named channels over the frames, and the weight
// at which each frame applies fully.
struct BlendShapeData
{
    dynamic_array<BlendShapeVertex> vertices{kMemGeometry};
    dynamic_array<MeshBlendShape> shapes{kMemGeometry};
    std::vector<MeshBlendShapeChannel> channels;
    // Not brace-initialised: a label in braces would be taken as one float element.
    dynamic_array<float> fullWeights = dynamic_array<float>(kMemGeometry);

    bool HasChannels() const { return !channels.empty(); }
    void Clear();
    // Index of the first channel named exactly so (case-sensitive); -1 when none is.
    int32_t GetChannelIndex(const char* name) const;

    static const char* GetTypeString() { return "BlendShapeData"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};
