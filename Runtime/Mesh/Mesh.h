#pragma once
#include <cstdint>
#include <vector>

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/ReferrerList.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Mesh/BlendShapeData.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Mesh/MeshListenerList.h"
#include "Runtime/Mesh/SharedMeshData.h"
#include "Runtime/Mesh/MeshCollisionShapes.h"
#include "Runtime/Serialize/TransferDeclarations.h"
#include "Runtime/Utilities/dynamic_array.h"

class Matrix4x4f;
class IndexBuffer;
class VertexBuffer;
class VertexFormat;
struct MeshBuffers;
struct VertexDataInfo;
struct ColorRGBA32;
struct Vector2f;
struct Vector4f;
struct ColorRGBAf;
struct MessageDefinition;

// Submesh topologies are the device's primitive types (kPrimitiveTriangles to kPrimitivePoints).
using PrimitiveTopology = GfxPrimitiveType;
// The topology of the one submesh of a new or cleared mesh.
constexpr int32_t kPrimitiveInvalid = -1;

struct SubMesh
{
    int32_t topology = kPrimitiveInvalid;
    uint32_t firstByte = 0; // of the first index in the index buffer
    uint32_t indexCount = 0;
    uint32_t baseVertex = 0;
    // The range of vertices the indices reference.
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
    uint32_t instanceCount = 0;
    // Where the upload put the indices rewritten as a triangle list (strips and quads).
    uint32_t convertedFirstByte = 0;
    uint32_t convertedIndexCount = 0;
    AABB localAABB = AABBZero;

    // Stored as "SubMesh" version 2 (first byte, index count, topology, first vertex, vertex count,
    // bounds); version 1 stored isTriStrip in place of the topology.
    static const char* GetTypeString() { return "SubMesh"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// The engine's geometry asset: vertex channels, a 16-bit index buffer cut into submeshes, bounds and
// skinning data. The geometry lives in a SharedMeshData that other threads may still read after the
// mesh changes: every change goes through Unshare first. Main thread.
class Mesh : public NamedObject
{
    QUARN_DECLARE_OBJECT_CLASS(Mesh, NamedObject)
    DECLARE_TRANSFER_PASSES(override)
    explicit Mesh(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault);
    ~Mesh() override;

    // The largest vertex count 16-bit indices can address.
    static constexpr uint32_t kMaxVertexCount = 65535;

    // Flags of SetIndices.
    enum : uint32_t
    {
        kIndices16Bit = 1,
        kIndicesMarkCollisionStale = 4,
        kIndicesOnlySize = 8,
        kIndicesDontUpdateBounds = 0x20,
    };

    void ReleaseBeforeDestroy() override;
    void PostLoad(int32_t loadMode) override;
    void PostLoadOnLoadingThread() override;
    bool AssetFlag() const override { return true; }

    // Geometry sharing.
    void Unshare();
    SharedMeshData& GetSharedData() const { return *m_SharedData; }
    // Adds a reference for a reader on another thread, who drops it when done.
    SharedMeshData* AcquireSharedMeshData() const;
    const VertexData& GetVertexData() const { return m_SharedData->m_VertexData; }
    uint32_t GetVertexCount() const { return GetVertexData().GetVertexCount(); }
    uint32_t GetAvailableChannels() const { return GetVertexData().GetCurrentChannels(); }
    bool HasVertexData() const { return GetVertexData().GetDataPtr() != nullptr; }

    // Vertex channels.
    void ResizeVertices(uint32_t vertexCount, uint32_t channels);
    void ResizeVertices(uint32_t vertexCount, uint32_t channels, uint32_t explicitChannels, const VertexFormatTable& formats);
    void SetChannelFormat(int channel, uint8_t format, uint8_t dimension);
    void RemoveChannel(int channel);
    void SetVertices(const Vector3f* positions, uint32_t count);
    void GetVertices(Vector3f* output) const;
    void SetUV(int set, const float* values, int dimension, uint32_t count);
    void GetUV(int set, float* output, int dimension) const;
    // Normals (three floats) and tangents (four: the direction and the bitangent's sign), one per
    // vertex; null or a count of 0 removes the channel.
    void SetNormals(const Vector3f* normals, uint32_t count);
    void GetNormals(Vector3f* output) const;
    void SetTangents(const Vector4f* tangents, uint32_t count);
    void GetTangents(Vector4f* output) const;
    void SetColors32(const ColorRGBA32* colors, uint32_t count);
    void SetColors(const ColorRGBAf* colors, uint32_t count);
    void GetColors32(ColorRGBA32* output) const;
    void GetColors(ColorRGBAf* output) const;
    void CopyTransformed(const Mesh& source, const Matrix4x4f& matrix);
    void SwapIndexBytes();
    // Into (true) or out of (false) the device's preferred colour order.
    void SetColorOrder(bool intoDeviceOrder, bool rewrite);
    bool GetColorsInDeviceOrder() const { return m_ColorsInDeviceOrder; }

    // Submeshes and indices.
    uint32_t GetSubMeshCount() const { return uint32_t(m_SubMeshes.size()); }
    const SubMesh& GetSubMesh(uint32_t index) const { return m_SubMeshes[index]; }
    void SetSubMeshCount(uint32_t count, bool recomputeBounds);
    bool SetIndices(const void* indices, uint32_t count, uint32_t submesh, int32_t topology, uint32_t flags);
    bool SetIndices32(const uint32_t* indices, uint32_t count, uint32_t submesh, int32_t topology);
    bool SetIndices16(const uint16_t* indices, uint32_t count, uint32_t submesh, int32_t topology);
    // All submeshes in order.
    void GetTriangles(dynamic_array<int32_t>& output) const;
    void GetTriangles(dynamic_array<int32_t>& output, uint32_t submesh) const;
    const uint16_t* GetSubMeshIndexPtr(uint32_t submesh) const;
    void UpdateSubMeshVertexRange(uint32_t submesh);
    int32_t GetPrimitiveCount() const;
    const dynamic_array<uint8_t>& GetIndexBuffer() const { return m_SharedData->m_IndexBuffer; }

    // Bounds and normals.
    void RecalculateBounds();
    void RecalculateSubMeshBounds(uint32_t submesh);
    // Sets one submesh's bounds as they stand, for writers that know them (indices set with
    // kIndicesDontUpdateBounds); an index past the submesh count changes nothing.
    void SetSubMeshBounds(uint32_t submesh, const AABB& bounds);
    void SetBounds(const AABB& bounds);
    const AABB& GetBounds() const { return m_LocalAABB; }
    // RecalculateBounds, then "OnDidModifyMeshBounds" and the bounds listeners.
    void RecalculateBoundsAndNotify();
    void RecalculateNormals();

    // State.
    bool IsReadable() const { return m_IsReadable; }
    // 0 stores plain geometry; 1 to 3 store it quantised (see CompressedMesh).
    uint8_t GetMeshCompression() const { return m_MeshCompression; }
    void SetMeshCompression(uint8_t level) { m_MeshCompression = level; }
    const dynamic_array<uint32_t>& GetBoneNameHashes() const { return m_BoneNameHashes; }
    uint32_t GetRootBoneNameHash() const { return m_RootBoneNameHash; }
    void SetIsReadable(bool readable) { m_IsReadable = readable; }
    void Clear(bool keepVertexLayout);
    void SetChannelsDirty(uint32_t channels, bool indicesChanged);
    void NotifyUsers(const MessageDefinition& message);
    void InvalidateDerivedData();
    bool GetVerticesDirty() const { return m_VerticesDirty; }
    bool GetIndicesDirty() const { return m_IndicesDirty; }

    // Users receive the mesh's messages; bounds listeners are called on bounds changes and destruction.
    void AddUser(ReferrerNode& node) { m_Users.AddUser(node); }
    const ReferrerList& GetUsers() const { return m_Users; }
    void AddBoundsListener(MeshListener& listener) { m_BoundsListeners.Add(listener); }

    // Skin and blend shapes, as far as the geometry operations read them.
    bool HasSkin() const { return !m_SharedData->m_Skin.empty(); }
    void SetSkin(const BoneInfluence* influences, uint32_t count);
    const dynamic_array<BoneInfluence>& GetSkin() const { return m_SharedData->m_Skin; }
    const dynamic_array<Matrix4x4f>& GetBindPoses() const { return m_SharedData->m_BindPose; }
    void SetBindPoses(const Matrix4x4f* poses, uint32_t count);
    void SetBoneNameHashes(const uint32_t* hashes, uint32_t count);
    void SetRootBoneNameHash(uint32_t hash) { m_RootBoneNameHash = hash; }
    BlendShapeData& GetBlendShapeData() { return m_Shapes; }
    const BlendShapeData& GetBlendShapeData() const { return m_Shapes; }

    // GPU side. CreateMeshBuffers uploads what the dirty flags name; UploadAndTrim is the load-time
    // upload, after which a non-readable mesh without skin drops its CPU copy.
    void CreateMeshBuffers();
    void UploadAndTrim();
    // Channels the device cannot read (half floats, signed bytes) become floats.
    void ConvertUnsupportedFormats();
    void ReleaseBuffers();
    // Usage 1 (rewritten often) for the next uploads; readable meshes only.
    void MarkDynamic();
    // Fills the record for a draw that reads wantedChannels (see MeshBuffers); false when there is
    // nothing to draw from.
    bool GetVertexBufferStreams(MeshBuffers& output, uint32_t wantedChannels, Mesh* additionalStreams, uint32_t flags);
    // The submesh as a draw range; quads (strip flag clear) and strips (flag set) as the triangle
    // list the upload made of them.
    DrawBuffersRange GetSubMeshDrawRange(uint32_t submesh, bool stripFlag) const;
    void GetVertexDataInfo(VertexDataInfo& output) const;
    IndexBuffer* GetGpuIndexBuffer() const { return m_IndexBuffer; }
    const VertexStreamSource& GetGpuVertexStream(int stream) const { return m_VertexStreams[stream]; }
    VertexFormat* GetVertexFormat() const { return m_VertexFormat; }
    bool GetKeepVertices() const { return m_KeepVertices; }
    bool GetKeepIndices() const { return m_KeepIndices; }
    void SetKeepVertices(bool keep) { m_KeepVertices = keep; }
    void SetKeepIndices(bool keep) { m_KeepIndices = keep; }
    uint8_t GetBufferUsage() const { return m_BufferUsage; }
    // Passed with the usage to every buffer update; text meshes, rebuilt whenever their text
    // changes, set 1.
    uint8_t GetBufferUpdateMode() const { return m_BufferUpdateMode; }
    void SetBufferUpdateMode(uint8_t mode) { m_BufferUpdateMode = mode; }

    // Skinning data. GetBoneInfluences gives BoneInfluence (4), BoneInfluence2 (2) or int32_t bone
    // indices (1) per vertex, null without skin or for another count.
    const void* GetBoneInfluences(int bonesPerVertex);
    bool CheckBoneIndices(int32_t boneCount);
    // A vertex buffer of the influences in that form, made once; null without influences or GPU indices.
    VertexBuffer* GetSkinBuffer(int bonesPerVertex);

    // The mesh's identity for renderers: a number from the mesh ID pool, 0 before the first PostLoad.
    uint32_t GetPoolID() const { return m_PoolID; }
    int32_t GetMeshUsageFlags() const { return m_MeshUsageFlags; }
    void SetMeshUsageFlags(int32_t flags) { m_MeshUsageFlags = flags; }
    MeshCollisionShapes& GetCollisionShapes() { return m_CollisionShapes; }
    void* GetTriangleCollisionMesh() { return m_CollisionShapes.GetTriangleShape(this); }
    void* GetConvexCollisionMesh() { return m_CollisionShapes.GetConvexShape(this); }

    int32_t GetInstanceOwner() const { return m_InstanceOwner; }
    // The mesh a component edits as its own: the given mesh when it already belongs to the owner,
    // otherwise a copy named "<name> Instance" (or, for a missing mesh or one without vertex data, a
    // new or taken-over mesh) that does from now on. A null owner stands for "no owner" (ID 0).
    static Mesh* InstantiateForOwner(Mesh* mesh, Object* owner);

private:
    VertexData& GetWritableVertexData() { return m_SharedData->m_VertexData; }
    VertexStreamMasks GetStreamsForResize() const;
    bool ResizeVertexData(uint32_t vertexCount, uint32_t addMask, uint32_t removeMask, const VertexFormatTable& formats);
    void NotifyBoundsChanged();
    void ComputeSubMeshBounds(uint32_t submesh, const Vector3f* positions, uint32_t vertexCount);
    void SendMeshMessage(const MessageDefinition& message);
    bool IndicesReference(uint32_t vertexCount) const;
    void AppendTriangles(dynamic_array<int32_t>& output, uint32_t submesh) const;
    void ReadChannel(int channel, void* output, uint8_t format, uint8_t dimension) const;
    void WriteChannel(int channel, const void* input, uint8_t format, uint8_t dimension);
    // Both colour setters: four components of the format, or no colour channel for none.
    void SetColorChannel(const void* colors, uint32_t count, uint8_t format, bool deviceOrder);
    // SetNormals and SetTangents: a float channel of the dimension, named in the size report.
    void SetFloatChannel(int channel, const void* values, uint8_t dimension, uint32_t count, const char* name);
    void CopyStateFrom(const Mesh& source);
    // Load-time steps of the transfer routine (MeshTransfer.cpp).
    template<class TransferFunction>
    void TransferLegacyChannels(TransferFunction& transfer);
    void ApplyLegacyChannels(const std::vector<Vector3f>& vertices, const std::vector<Vector2f>& uv0,
                             const std::vector<Vector2f>& uv1, const std::vector<Vector4f>& tangents,
                             const std::vector<Vector3f>& normals, const std::vector<ColorRGBA32>& colors);
    void ValidateLoadedSubMeshes();
    void FinishGeometryRead();
    friend class CompressedMesh;

    SharedMeshData* m_SharedData;
    uint8_t m_MeshCompression = 0;
    bool m_IsReadable = true;
    bool m_KeepVertices = false;
    bool m_KeepIndices = false;
    uint32_t m_PoolID = 0;
    int32_t m_MeshUsageFlags = 0;
    dynamic_array<SubMesh> m_SubMeshes{kMemGeometry};
    BlendShapeData m_Shapes;
    // Not brace-initialised: a label in braces would be taken as one hash.
    dynamic_array<uint32_t> m_BoneNameHashes = dynamic_array<uint32_t>(kMemGeometry);
    uint32_t m_RootBoneNameHash = 0;
    // -1 not computed, -2 a negative bone index was found, else the largest bone index.
    int32_t m_MaxBoneIndex = -1;
    AABB m_LocalAABB = AABBZero;
    MeshCollisionShapes m_CollisionShapes;
    ReferrerList m_Users;
    MeshListenerList m_BoundsListeners;
    int32_t m_InstanceOwner = 0;
    bool m_VerticesDirty = true;
    bool m_IndicesDirty = true;
    uint8_t m_BufferUsage = 0;
    uint8_t m_BufferUpdateMode = 0;
    bool m_ColorsInDeviceOrder = false;
    // Device objects, made on the device current at upload.
    IndexBuffer* m_IndexBuffer = nullptr;
    VertexStreamSource m_VertexStreams[kVertexStreamCount];
    VertexFormat* m_VertexFormat = nullptr;
    VertexBuffer* m_SkinBuffers[3] = {nullptr, nullptr, nullptr}; // 1, 2 and 4 bones
    void DeleteSkinBuffers();
};

// A mesh made in code (scripts, instancing, text and billboard meshes): label "BaseObject", a new
// instance ID, reset, post-loaded with mode 4.
Mesh* CreateMeshObject();
