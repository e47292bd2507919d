#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Utilities/dynamic_array.h"

class Mesh;

// The byte stream between the engine and the kit's cooking: written into (growing as it goes) or read
// from a caller's buffer. Reads are bounded by the capacity, not by what was written.
class MemoryStream final : public KitOutputStream, public KitInputStream
{
public:
    // With data: reads the caller's bytes (never written). Without: an owned buffer of size bytes.
    MemoryStream(const uint8_t* data, uint32_t size);
    ~MemoryStream() override;
    MemoryStream(const MemoryStream&) = delete;
    MemoryStream& operator=(const MemoryStream&) = delete;

    uint32_t write(const void* source, uint32_t count) override;
    uint32_t read(void* destination, uint32_t count) override;

    const uint8_t* GetData() const { return m_Data; }
    uint32_t GetWrittenLength() const { return m_WrittenLength; }
    uint32_t GetCapacity() const { return m_Capacity; }

private:
    bool m_Owned;
    uint32_t m_ReadPosition = 0;
    uint32_t m_WrittenLength = 0;
    uint32_t m_Capacity;
    uint8_t* m_Data;
};

// The collision triangles of a mesh: its positions welded (bit-identical positions merged), its
// triangle and triangle-strip submeshes as one 16-bit triangle list, and for every input vertex its
// welded index. Reports (with the mesh's description) and answers false for a mesh that is not
// readable, a submesh without indices or of another topology; false without a report for no vertices.
bool ExtractCollisionData(Mesh& mesh, dynamic_array<Vector3f>& vertices, dynamic_array<uint16_t>& indices, dynamic_array<uint16_t>& remap);
// Where the mesh came from, for messages: the hierarchy path of the object it was instantiated for,
// its asset path and its name.
std::string GetMeshDescription(const Mesh& mesh);
// Cooks the mesh's collision data, through the scale matrix when the transform type is not 0 (type bit
// 4, mirroring, flips the triangles), into the stream. The kit's cooking is used under one lock.
bool CookMesh(Mesh& mesh, bool convex, const Matrix4x4f& scale, int32_t transformType, KitOutputStream& stream);
void* CreateKitMeshFromMesh(Mesh& mesh, bool convex, const Matrix4x4f& scale, int32_t transformType);
// The cooked bytes for the target platform (the cooking's parameters are restored afterwards); the
// array is emptied when cooking fails.
void CookMeshToBytes(Mesh& mesh, bool convex, int32_t targetPlatform, std::vector<uint8_t>& bytes);
void* CreateKitMeshFromMemory(bool convex, const void* bytes, size_t count);
