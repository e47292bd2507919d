#pragma once
// Tree billboards: small meshes turned towards the camera and textured from up to 32 images of a
// tree. The process-wide manager groups billboard instances into batches of one material, builds a
// mesh per instance and keeps both current once per camera render, and fills the camera-dependent
// billboard shader values. Nothing in this system adds instances yet (no component or loader makes
// them), so each camera render runs over an empty map; native code and tests add them through
// CreateInstance. Main thread.
#include <cstdint>
#include <map>
#include <set>

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Renderers/TreeBillboards.h"
#include "Runtime/Utilities/dynamic_array.h"

class Camera;
class Mesh;
class MaterialPropertyBlock;
namespace Quarn
{
class Material;
}
using Quarn::Material;

// What a billboard is made of. The per-image bytes are hashed only.
struct TreeBillboardData
{
    float size[3] = {0.0f, 0.0f, 0.0f};
    dynamic_array<Vector4f> imageTexCoords; // one record per image, at most kTreeBillboardMaxImages
    dynamic_array<uint8_t> imageData;
    dynamic_array<Vector2f> vertices; // the outline; the instance mesh's first texture coordinates
    dynamic_array<uint16_t> indices;  // triangles, an even count
};

// The billboard source asset: billboard data and the material it draws with. Made in code (no file
// format of this system stores it); class 226 is not among the registered classes.
class TreeBillboardAsset : public NamedObject
{
    QUARN_DECLARE_OBJECT_CLASS_WITH_ID(TreeBillboardAsset, NamedObject, 226)
    explicit TreeBillboardAsset(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault) : NamedObject(label, mode) {}

    // A new asset with a run-time instance ID.
    static TreeBillboardAsset* Create(const char* name);

    TreeBillboardData& GetData() { return m_Data; }
    const TreeBillboardData& GetData() const { return m_Data; }
    int32_t GetMaterialID() const { return m_MaterialID; }
    void SetMaterial(Material* material);
    // The material when the reference resolves, else null.
    Material* GetMaterial() const;

private:
    TreeBillboardData m_Data;
    int32_t m_MaterialID = 0;
};

struct TreeBillboardBatch;

// One entry of the manager's instance map.
struct TreeBillboardInstance
{
    int32_t assetID = 0;
    // 0 marks the instance for removal at the next camera render.
    int32_t keep = 1;
    uint32_t shapeHash = 0;
    uint32_t geometryHash = 0;
    TreeBillboardBatch* batch = nullptr; // null while not placed
    TreeBillboardData data;              // copied from the asset
    int32_t materialID = 0;
    // The instance's own mesh, held by instance ID: the objects of a scene may be destroyed around it.
    int32_t meshID = 0;
    uint32_t fence = 0; // the device fence of the last frame that drew the mesh; 0 for none

    // The mesh while it lives, else null.
    Mesh* GetMesh() const;

    // The billboard mesh as the batch expansion reads it.
    TreeBillboardMeshView GetMeshView() const;
};

// Instances of one material; at most four of them and 32 images together. An instance's slot index
// is its index in the batch's shader arrays.
struct alignas(16) TreeBillboardBatch
{
    static constexpr int kMaxInstances = 4;

    int32_t materialHash = 0;
    // The two objects the batch draws through (made by whoever draws batches), by instance ID, each
    // with a dirty byte set whenever the batch changes.
    int32_t renderObjectIDs[2] = {0, 0};
    uint8_t dirty[2] = {1, 1};
    dynamic_array<TreeBillboardInstance*> slots; // null marks a free slot
    // The creation order, which orders the manager's batch set.
    uint64_t sequence = 0;

    int UsedSlots() const;
    int ImageCount() const;
    void MarkDirty() { dirty[0] = dirty[1] = 1; }
};

// The shader property ids of the billboard values, registered on first use (the name registry is
// not up at start-up).
struct TreeBillboardPropertyIDs
{
    int32_t mainTex = -1, bumpMap = -1, cutoff = -1, shininess = -1;
    int32_t billboardTangent = -1, billboardNormal = -1, cameraXZAngle = -1;
    int32_t treeInfo[4] = {-1, -1, -1, -1};
    int32_t treeSize[4] = {-1, -1, -1, -1};
    int32_t imageTexCoords[kTreeBillboardMaxImages];
    int32_t instanceData = -1;
};
const TreeBillboardPropertyIDs& GetTreeBillboardPropertyIDs();
// The keyword batches draw with while the quality level's billboardsFaceCameraPosition is on.
extern const char* const kTreeBillboardFaceCameraKeyword;

class TreeBillboardManager
{
public:
    // Puts the camera callback into engine hook list 18.
    TreeBillboardManager();
    // Takes the callback out, destroys every batch, instance and mesh.
    ~TreeBillboardManager();
    TreeBillboardManager(const TreeBillboardManager&) = delete;
    TreeBillboardManager& operator=(const TreeBillboardManager&) = delete;

    // The hook-list callback: dead instances go and the others are refreshed (unless the camera
    // draws only layer 31), then the camera values are filled in again.
    void OnCameraRender(const Camera& camera);

    // The map entry under the key, made (unplaced, kept) when there is none; it is placed at the next
    // camera render. ReleaseInstance clears its keep flag, so the next camera render removes it.
    TreeBillboardInstance& CreateInstance(int32_t key, int32_t assetID);
    void ReleaseInstance(int32_t key);
    TreeBillboardInstance* FindInstance(int32_t key);

    // True when the instance is placed in a batch (or already was).
    bool AddInstance(TreeBillboardInstance& instance);
    void RemoveInstance(TreeBillboardInstance& instance);
    void RemoveDeadInstances();
    void RefreshInstances();

    size_t GetInstanceCount() const { return m_Instances.size(); }
    size_t GetBatchCount() const { return m_Batches.size(); }
    // The batches in set order.
    dynamic_array<TreeBillboardBatch*> GetBatches() const;
    const MaterialPropertyBlock& GetCameraProperties() const { return *m_CameraProperties; }

private:
    // The batches in the order they were made, so that which batch an instance joins does not hang on
    // where the allocator put each one.
    struct BatchOrder
    {
        bool operator()(const TreeBillboardBatch* a, const TreeBillboardBatch* b) const { return a->sequence < b->sequence; }
    };

    TreeBillboardBatch* NewBatch(int32_t materialHash);
    void FreeBatch(TreeBillboardBatch* batch);
    void CopyFromAsset(TreeBillboardInstance& instance, const TreeBillboardAsset& asset);

    std::map<int32_t, TreeBillboardInstance> m_Instances;
    std::set<TreeBillboardBatch*, BatchOrder> m_Batches;
    uint64_t m_NextBatchSequence = 0;
    bool m_LastFaceCameraPosition = false;
    MaterialPropertyBlock* m_CameraProperties = nullptr;
};

// Null before start-up and after clean-up.
TreeBillboardManager* GetTreeBillboardManager();
void CreateTreeBillboardManager();
void DestroyTreeBillboardManager();
// Called from the renderers' class start-up so that the manager's start-up entry is linked into every
// program that has renderers.
void LinkTreeBillboardManager();

// Batch key of a material: its hash with the per-instance values ("_InstanceData", "_TreeInfo0..3",
// "_TreeSize0..3", "_ImageTexCoords0..31") set to zero first, so materials differing only in those
// share a batch. 0 for no material.
int32_t ComputeBillboardMaterialHash(Material* material);
// CRC-32 of the sizes (in the order 0, 2, 1), the image texture coordinates and the per-image bytes.
uint32_t ComputeBillboardShapeHash(const TreeBillboardData& data);
// CRC-32 of the vertices and indices.
uint32_t ComputeBillboardGeometryHash(const TreeBillboardData& data);
// The instance's mesh: one vertex per outline point at the origin, colour (0, 0, 0, slot), the point as
// first texture coordinates, (0, 0, 0, 0) as second, and the billboard's triangles.
Mesh* BuildBillboardMesh(const TreeBillboardData& data, int slotIndex);

// The mesh table the dynamic batch's record copier reads (the meshTable argument of
// GfxDevice::AppendGeometryToDynamicBatch for billboard batches); the records are billboard instance
// records, 8 floats each (see AppendBillboardInstances).
struct TreeBillboardMeshTable
{
    const TreeBillboardMeshView* const* meshes = nullptr;
    size_t count = 0;
};
// The record copier installed into the dynamic batch kernels. With null destinations it only counts
// what the records would write.
int TreeBillboardCopyBatchRecords(uint8_t* vertices, uint16_t* indices, uint32_t baseVertex, const void* meshTable, const void* records,
                                  int recordCount, uint32_t& verticesWritten, uint32_t& indicesWritten);
