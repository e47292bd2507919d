#pragma once
#include <cstdint>

#include "Runtime/Mesh/PackedBitVector.h"

class Mesh;

// Bits per item of a compression level: vertex, normal (also tangents), texture coordinate, colour.
struct MeshCompressionBitSizes
{
    int32_t vertexBits;
    int32_t normalBits;
    int32_t uvBits;
    int32_t colorBits;
};
// Levels 1 (low) to 3 (high); level 0 stores no compressed data and answers -1 throughout. Levels
// above 3 compress as level 3.
MeshCompressionBitSizes GetMeshCompressionBitSizes(int level);

// A mesh's vertices, indices and skin quantised into packed vectors: the stored form of compressed
// meshes. Built from a mesh when writing, restored into one when reading; never kept on the mesh.
class CompressedMesh
{
public:
    PackedBitVectorFloat m_Vertices;
    PackedBitVectorFloat m_UV;
    PackedBitVectorFloat m_Normals;
    PackedBitVectorInt m_NormalSigns;
    PackedBitVectorFloat m_Tangents;
    PackedBitVectorInt m_TangentSigns;
    PackedBitVectorFloat m_FloatColors;
    PackedBitVectorInt m_Weights;
    PackedBitVectorInt m_BoneIndices;
    PackedBitVectorInt m_Triangles;
    // One nibble per texture-coordinate channel k (bits 4k..4k+3): bit 2 present, bits 0-1 the
    // dimension minus 1. 0 in data written before channels other than 0 and 1 could be stored.
    uint32_t m_UVInfo = 0;

    void Clear();
    // Fills an empty record from the mesh's vertex data, index buffer and skin. The caller has made
    // the mesh's geometry its own and its colours stored-order.
    void BuildFromMesh(const Mesh& mesh, const MeshCompressionBitSizes& bitSizes);
    // Every count agrees with the vertex count, every packed vector holds the bytes its items need,
    // and the geometry stays within what a mesh can hold.
    bool IsConsistent() const;
    // Replaces the mesh's vertex data, index buffer and skin. Inconsistent data reports "Corrupt
    // compressed mesh", leaves the mesh as it was and answers false.
    bool RestoreIntoMesh(Mesh& mesh) const;

    static const char* GetTypeString() { return "CompressedMesh"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    uint32_t GetVertexCount() const { return m_Vertices.m_NumItems / 3; }
};
