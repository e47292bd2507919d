/*
 * Groups tree billboards with matching materials into batches and keeps a mesh for each placed
 * one. Callers create and release instances by key; the work waits for the camera pre-render hook,
 * which sweeps out released instances, then compares the rest with their assets and redoes what
 * changed. CRCs of material, shape and geometry decide how much that is. Batches hold plain
 * pointers to instances living in the manager's map, so an instance must leave its batch before
 * its map entry goes. Start-up callbacks create and destroy the one manager and hand dynamic
 * batching a copier for instance records.
 */
#include "Runtime/Renderers/TreeBillboardManager.h"

#include <cstring>
#include <new>
#include <string>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Settings/QualitySettings.h"
#include "Runtime/Core/Crc32.h"
#include "Runtime/Core/EngineHookTable.h"
#include "Runtime/Core/StartupTable.h"
#include "Runtime/GfxDevice/DynamicBatching.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringHelpers.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Memory/Allocation.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mesh/VertexData.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"
#include "Runtime/Shaders/ShaderPropertyNames.h"

const char* const kTreeBillboardFaceCameraKeyword = "BILLBOARD_FACE_CAMERA_POS";

namespace
{
TreeBillboardManager* g_TreeBillboardManager = nullptr;
TreeBillboardPropertyIDs g_TreeBillboardPropertyIDs;
bool g_TreeBillboardPropertyIDsRegistered = false;

constexpr uint32_t kTreeBillboardMeshHideFlags = 61;
// BuildBillboardMesh writes exactly these four channels, so a channel dropped here would leave it
// without a place to write.
constexpr uint32_t kTreeBillboardMeshChannels = kVertexChannelMaskPosition | kVertexChannelMaskColor | kVertexChannelMaskTexCoord0 |
                                                kVertexChannelMaskTexCoord1;
// Layer 31 alone: a camera that draws nothing billboards could be on leaves the instances as they are.
constexpr uint32_t kTreeBillboardSkipRefreshMask = 0x80000000u;

void TreeBillboardCameraHook(Camera& camera)
{
    if (g_TreeBillboardManager != nullptr)
        g_TreeBillboardManager->OnCameraRender(camera);
}

// Waits for the instance's fence and then forgets it, so a second call returns at once; 0 means
// there is nothing to wait for. Without a device the fence is simply dropped.
void TreeBillboardWaitForFence(TreeBillboardInstance& instance)
{
    if (instance.fence == 0)
        return;
    if (GfxDevice* device = GetGfxDevicePtr())
        device->WaitOnCpuFence(instance.fence);
    instance.fence = 0;
}

// Waits before destroying, so that work guarded by the fence is over when the mesh goes. The ID is
// cleared even if the mesh no longer exists, which makes a repeated call harmless.
void TreeBillboardDestroyMesh(TreeBillboardInstance& instance)
{
    TreeBillboardWaitForFence(instance);
    if (Mesh* mesh = instance.GetMesh())
        DestroyObjectNow(mesh);
    instance.meshID = 0;
}

// The asset the instance names, or null when the ID no longer resolves to one.
TreeBillboardAsset* TreeBillboardResolveAsset(int32_t assetID)
{
    return assetID != 0 ? dynamic_cast<TreeBillboardAsset*>(ResolvePPtr(assetID)) : nullptr;
}

// Indices count from 0, so one equal to the vertex count is already out of range: with 8 outline
// points, 7 passes and 8 fails. An empty index list passes.
bool TreeBillboardIndicesInRange(const TreeBillboardData& data)
{
    const size_t vertexCount = data.vertices.size();
    for (uint16_t index : data.indices)
        if (index >= vertexCount)
            return false;
    return true;
}

// Feeds the raw bytes of the elements to the CRC, so T must not contain padding, whose content
// could differ between equal values. An empty array leaves the CRC as it was.
template<class T>
uint32_t TreeBillboardCrcArray(uint32_t crc, const dynamic_array<T>& values)
{
    return values.empty() ? crc : Crc32Update(crc, values.data(), values.size() * sizeof(T));
}

const VertexFormatTable& TreeBillboardFormatTable()
{
    static const VertexFormatTable table = [] {
        VertexFormatTable formats = GetDefaultVertexFormatTable();
        // The second texture coordinate needs four floats, because BuildBillboardMesh copies 16
        // bytes into it for each vertex.
        formats.entries[kVertexChannelTexCoord1].dimension = 4;
        return formats;
    }();
    return table;
}

struct TreeBillboardStatics
{
    TreeBillboardStatics()
    {
        // Runs during static initialisation, so it only registers the callbacks; the manager
        // itself is made when start-up calls the first of them.
        RegisterStartupCleanupCallbacks([](void*) { CreateTreeBillboardManager(); }, [](void*) { DestroyTreeBillboardManager(); }, 1,
                                        nullptr);
    }
};
TreeBillboardStatics g_TreeBillboardStatics;
} // namespace

// Registers the names on the first call and afterwards returns the same global struct, so code
// should fetch IDs through here rather than read the global, which is not filled in before that.
const TreeBillboardPropertyIDs& GetTreeBillboardPropertyIDs()
{
    if (!g_TreeBillboardPropertyIDsRegistered)
    {
        TreeBillboardPropertyIDs& ids = g_TreeBillboardPropertyIDs;
        RegisterPropertyName(&ids.mainTex, "_MainTex");
        RegisterPropertyName(&ids.bumpMap, "_BumpMap");
        RegisterPropertyName(&ids.cutoff, "_Cutoff");
        RegisterPropertyName(&ids.shininess, "_Shininess");
        RegisterPropertyName(&ids.billboardTangent, "_BillboardTangent");
        RegisterPropertyName(&ids.billboardNormal, "_BillboardNormal");
        RegisterPropertyName(&ids.cameraXZAngle, "_CameraXZAngle");
        for (int i = 0; i < 4; ++i)
        {
            RegisterPropertyName(&ids.treeInfo[i], ("_TreeInfo" + std::to_string(i)).c_str());
            RegisterPropertyName(&ids.treeSize[i], ("_TreeSize" + std::to_string(i)).c_str());
        }
        for (int i = 0; i < kTreeBillboardMaxImages; ++i)
        {
            ids.imageTexCoords[i] = -1;
            RegisterPropertyName(&ids.imageTexCoords[i], ("_ImageTexCoords" + std::to_string(i)).c_str());
        }
        RegisterPropertyName(&ids.instanceData, "_InstanceData");
        g_TreeBillboardPropertyIDsRegistered = true;
    }
    return g_TreeBillboardPropertyIDs;
}

TreeBillboardAsset* TreeBillboardAsset::Create(const char* name)
{
    void* memory = AllocateWithLabel(sizeof(TreeBillboardAsset), kMemRenderer, alignof(TreeBillboardAsset), "", __LINE__);
    auto* asset = new (memory) TreeBillboardAsset(kMemRenderer);
    AssignNewInstanceID(asset);
    asset->SetName(name != nullptr ? name : "");
    return asset;
}

// Only the instance ID is kept, so the asset does not own the material, and GetMaterial looks it
// up anew each time and gives null once the ID no longer resolves.
void TreeBillboardAsset::SetMaterial(Material* material) { m_MaterialID = material != nullptr ? material->GetInstanceID() : 0; }

Material* TreeBillboardAsset::GetMaterial() const
{
    return m_MaterialID != 0 ? dynamic_cast<Material*>(ResolvePPtr(m_MaterialID)) : nullptr;
}

// The view borrows the instance's arrays and is valid only until CopyFromAsset replaces them.
// Texture coordinates are exposed as a flat float stream starting at the first vertex's x; an
// empty array gives a null pointer with count 0.
TreeBillboardMeshView TreeBillboardInstance::GetMeshView() const
{
    TreeBillboardMeshView view;
    view.texCoords = data.vertices.empty() ? nullptr : &data.vertices[0].x;
    view.vertexCount = uint32_t(data.vertices.size());
    view.indices = data.indices.empty() ? nullptr : data.indices.data();
    view.indexCount = uint32_t(data.indices.size());
    return view;
}

Mesh* TreeBillboardInstance::GetMesh() const { return meshID != 0 ? dynamic_cast<Mesh*>(InstanceIDMapFind(meshID)) : nullptr; }

// Counts filled slots rather than the array's size, since a removed instance leaves a null behind:
// {A, null, C} gives 2.
int TreeBillboardBatch::UsedSlots() const
{
    int used = 0;
    for (const TreeBillboardInstance* instance : slots)
        used += instance != nullptr ? 1 : 0;
    return used;
}

// Sums the images from the instances' own copies of the data, not from the assets, so the result
// reflects what was last copied in.
int TreeBillboardBatch::ImageCount() const
{
    int images = 0;
    for (const TreeBillboardInstance* instance : slots)
        if (instance != nullptr)
            images += int(instance->data.imageTexCoords.size());
    return images;
}

// Hashes the material after setting the per-batch colours to zero, so that two materials differing
// only in those get the same hash and can share a batch. The zeros are written to the material
// itself and stay there; whoever draws with it must set these properties afterwards. Null hashes
// to 0.
int32_t ComputeBillboardMaterialHash(Material* material)
{
    if (material == nullptr)
        return 0;
    const TreeBillboardPropertyIDs& ids = GetTreeBillboardPropertyIDs();
    const ColorRGBAf zero(0.0f, 0.0f, 0.0f, 0.0f);
    material->SetColor(ids.instanceData, zero);
    for (int i = 0; i < 4; ++i)
        material->SetColor(ids.treeInfo[i], zero);
    for (int i = 0; i < 4; ++i)
        material->SetColor(ids.treeSize[i], zero);
    for (int i = 0; i < kTreeBillboardMaxImages; ++i)
        material->SetColor(ids.imageTexCoords[i], zero);
    return int32_t(material->ComputeCRC());
}

// Covers the size and the image arrays, the data whose change makes RefreshInstances mark the
// batch dirty. The order of the fields is free, but stored and fresh hashes must both come from
// this function.
uint32_t ComputeBillboardShapeHash(const TreeBillboardData& data)
{
    uint32_t crc = Crc32Init();
    const float sizes[3] = {data.size[0], data.size[2], data.size[1]};
    crc = Crc32Update(crc, sizes, sizeof(sizes));
    crc = TreeBillboardCrcArray(crc, data.imageTexCoords);
    crc = TreeBillboardCrcArray(crc, data.imageData);
    return Crc32Finish(crc);
}

// Covers the outline and its indices, the data the mesh is built from; a difference here means a
// new mesh.
uint32_t ComputeBillboardGeometryHash(const TreeBillboardData& data)
{
    uint32_t crc = Crc32Init();
    crc = TreeBillboardCrcArray(crc, data.vertices);
    crc = TreeBillboardCrcArray(crc, data.indices);
    return Crc32Finish(crc);
}

// Builds the mesh for one slot: all positions lie at the origin, the outline goes into the first
// texture coordinate, and the slot number into the colour. The caller gets a mesh it must destroy,
// or null when none could be created.
Mesh* BuildBillboardMesh(const TreeBillboardData& data, int slotIndex)
{
    Mesh* mesh = CreateMeshObject();
    if (mesh == nullptr)
        return nullptr;
    mesh->SetHideFlags(kTreeBillboardMeshHideFlags);
    const uint32_t vertexCount = uint32_t(data.vertices.size());
    mesh->ResizeVertices(vertexCount, kTreeBillboardMeshChannels, 0, TreeBillboardFormatTable());
    const VertexData& vertices = mesh->GetVertexData();
    if (vertexCount != 0 && vertices.GetDataPtr() != nullptr)
    {
        uint8_t* position = vertices.GetChannelPointer(kVertexChannelPosition);
        uint8_t* color = vertices.GetChannelPointer(kVertexChannelColor);
        uint8_t* uv0 = vertices.GetChannelPointer(kVertexChannelTexCoord0);
        uint8_t* uv1 = vertices.GetChannelPointer(kVertexChannelTexCoord1);
        const uint32_t positionStride = vertices.GetChannelStride(kVertexChannelPosition);
        const uint32_t colorStride = vertices.GetChannelStride(kVertexChannelColor);
        const uint32_t uv0Stride = vertices.GetChannelStride(kVertexChannelTexCoord0);
        const uint32_t uv1Stride = vertices.GetChannelStride(kVertexChannelTexCoord1);
        const float origin[3] = {0.0f, 0.0f, 0.0f};
        // The slot travels in the fourth colour byte, slot 2 giving {0, 0, 0, 2}. It therefore has
        // to fit in 8 bits, and an instance cannot change slots without a new mesh.
        const uint8_t colorBytes[4] = {0, 0, 0, uint8_t(slotIndex)};
        const float zero4[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        for (uint32_t v = 0; v < vertexCount; ++v)
        {
            // Strides are in bytes and each channel has its own, so this works whether the
            // channels are interleaved or not; memcpy avoids any alignment demand on the
            // destination.
            std::memcpy(position + size_t(v) * positionStride, origin, sizeof(origin));
            std::memcpy(color + size_t(v) * colorStride, colorBytes, sizeof(colorBytes));
            const float uv[2] = {data.vertices[v].x, data.vertices[v].y};
            std::memcpy(uv0 + size_t(v) * uv0Stride, uv, sizeof(uv));
            std::memcpy(uv1 + size_t(v) * uv1Stride, zero4, sizeof(zero4));
        }
    }
    mesh->SetSubMeshCount(1, true);
    mesh->SetIndices16(data.indices.empty() ? nullptr : data.indices.data(), uint32_t(data.indices.size()), 0, kPrimitiveTriangles);
    mesh->SetChannelsDirty(mesh->GetAvailableChannels(), true);
    return mesh;
}

TreeBillboardManager::TreeBillboardManager()
{
    m_CameraProperties = new MaterialPropertyBlock();
    GetEngineHookTable()->cameraPreRender.Register(&TreeBillboardCameraHook);
}

TreeBillboardManager::~TreeBillboardManager()
{
    CallbackArray<CameraHookFunction>& hooks = GetEngineHookTable()->cameraPreRender;
    // Unregisters until no copy of the hook is left, before anything is torn down, so no camera
    // can call into a half-destroyed manager.
    while (hooks.Contains(&TreeBillboardCameraHook))
        hooks.Unregister(&TreeBillboardCameraHook);
    // RemoveInstance changes the batches and the instance but not the map, so iterating over the
    // map here is fine.
    for (auto& entry : m_Instances)
        RemoveInstance(entry.second);
    m_Instances.clear();
    // Every batch went with its last instance; none is left, but a set is freed whole.
    for (TreeBillboardBatch* batch : m_Batches)
        FreeBatch(batch);
    m_Batches.clear();
    m_CameraProperties->Release();
}

// Uses placement new on labelled memory, so a batch must be released through FreeBatch and never
// with delete. It starts dirty and belongs to the set from here on.
TreeBillboardBatch* TreeBillboardManager::NewBatch(int32_t materialHash)
{
    void* memory = AllocateWithLabel(sizeof(TreeBillboardBatch), kMemRenderer, 16, "", __LINE__);
    auto* batch = new (memory) TreeBillboardBatch();
    batch->materialHash = materialHash;
    batch->sequence = m_NextBatchSequence++;
    batch->MarkDirty();
    m_Batches.insert(batch);
    return batch;
}

void TreeBillboardManager::FreeBatch(TreeBillboardBatch* batch)
{
    // Render objects are looked up by ID, so one that has already been destroyed elsewhere is
    // skipped.
    for (int32_t& id : batch->renderObjectIDs)
    {
        if (Object* object = id != 0 ? InstanceIDMapFind(id) : nullptr)
            DestroyObjectNow(object);
        id = 0;
    }
    batch->~TreeBillboardBatch();
    FreeWithLabel(batch, kMemRenderer);
}

// Takes a private copy, so that later edits to the asset show up as a difference between its hash
// and the stored one.
void TreeBillboardManager::CopyFromAsset(TreeBillboardInstance& instance, const TreeBillboardAsset& asset)
{
    instance.data = asset.GetData();
    instance.materialID = asset.GetMaterialID();
}

// Placement is left to the next refresh. For a key that already exists the asset argument is
// ignored and the instance keeps its first asset; setting keep again also revives one that was
// released but not yet swept, with its mesh and slot intact. Batches store the address of the
// returned object, so the map must not move its values.
TreeBillboardInstance& TreeBillboardManager::CreateInstance(int32_t key, int32_t assetID)
{
    auto [it, inserted] = m_Instances.try_emplace(key);
    TreeBillboardInstance& instance = it->second;
    if (inserted)
        instance.assetID = assetID;
    instance.keep = 1;
    return instance;
}

void TreeBillboardManager::ReleaseInstance(int32_t key)
{
    if (TreeBillboardInstance* instance = FindInstance(key))
        instance->keep = 0;
}

TreeBillboardInstance* TreeBillboardManager::FindInstance(int32_t key)
{
    auto it = m_Instances.find(key);
    return it != m_Instances.end() ? &it->second : nullptr;
}

dynamic_array<TreeBillboardBatch*> TreeBillboardManager::GetBatches() const
{
    dynamic_array<TreeBillboardBatch*> batches;
    for (TreeBillboardBatch* batch : m_Batches)
        batches.push_back(batch);
    return batches;
}

// Places an instance in a batch and builds its mesh; true at once if it already has a batch. All
// the checks come before the first change, so a refusal leaves instance and batches untouched and
// a later refresh can try again.
bool TreeBillboardManager::AddInstance(TreeBillboardInstance& instance)
{
    if (instance.batch != nullptr)
        return true;
    TreeBillboardAsset* asset = TreeBillboardResolveAsset(instance.assetID);
    if (asset == nullptr)
        return false;
    Material* material = asset->GetMaterial();
    if (material == nullptr)
        return false;
    const TreeBillboardData& data = asset->GetData();
    const int images = int(data.imageTexCoords.size());
    if (images == 0)
        return false;
    if (images > kTreeBillboardMaxImages)
    {
        ErrorStringObject(FormatToString("Tree '%s' have too many billboard images (max %d).", EscapeStoredText(asset->GetName()).c_str(), kTreeBillboardMaxImages),
                          asset->GetInstanceID());
        return false;
    }
    // The batch vertex copy reads the indices in pairs and the mesh draws them as triangles: an odd
    // count or an index past the outline would draw from vertices the billboard does not have.
    if ((data.indices.size() & 1u) != 0 || !TreeBillboardIndicesInRange(data))
    {
        ErrorStringObject(FormatToString("Tree '%s' has billboard indices that do not fit its %u outline points.", EscapeStoredText(asset->GetName()).c_str(),
                                       unsigned(data.vertices.size())),
                          asset->GetInstanceID());
        return false;
    }
    const int32_t hash = ComputeBillboardMaterialHash(material);

    TreeBillboardBatch* target = nullptr;
    // Takes the first batch with the same material hash, a free slot and room for the images. The
    // instance is not in any slot yet, so its images have to be added to the batch's count by
    // hand.
    for (TreeBillboardBatch* batch : m_Batches)
        if (batch->materialHash == hash && batch->UsedSlots() <= TreeBillboardBatch::kMaxInstances - 1 &&
            batch->ImageCount() + images <= kTreeBillboardMaxImages)
        {
            target = batch;
            break;
        }
    if (target == nullptr)
        target = NewBatch(hash);
    target->MarkDirty();

    // Fills the first gap before growing the array: with {A, null, C} the newcomer gets slot 1. As
    // the array grows only when every slot is taken, the check on used slots also bounds its size.
    size_t slot = 0;
    while (slot < target->slots.size() && target->slots[slot] != nullptr)
        ++slot;
    if (slot == target->slots.size())
        target->slots.push_back(&instance);
    else
        target->slots[slot] = &instance;

    instance.batch = target;
    // The copy must precede the hashes and the mesh, which are all derived from it and so agree
    // with each other.
    CopyFromAsset(instance, *asset);
    instance.shapeHash = ComputeBillboardShapeHash(instance.data);
    instance.geometryHash = ComputeBillboardGeometryHash(instance.data);
    const Mesh* mesh = BuildBillboardMesh(instance.data, int(slot));
    instance.meshID = mesh != nullptr ? mesh->GetInstanceID() : 0;
    return true;
}

// Takes the instance out of its batch and destroys its mesh, but leaves its map entry, asset ID
// and keep flag alone, so AddInstance can place it again. Also fine for an instance without a
// batch. The batch may be freed here, so callers must not touch it afterwards.
void TreeBillboardManager::RemoveInstance(TreeBillboardInstance& instance)
{
    if (TreeBillboardBatch* batch = instance.batch)
    {
        TreeBillboardWaitForFence(instance);
        // The slot is emptied, not erased: shifting the others down would make the slot numbers
        // baked into their meshes wrong.
        for (TreeBillboardInstance*& slot : batch->slots)
            if (slot == &instance)
                slot = nullptr;
        if (batch->UsedSlots() == 0)
        {
            // Erased before it is freed, so that the set never holds a dangling pointer.
            m_Batches.erase(batch);
            FreeBatch(batch);
        }
        else
            batch->MarkDirty();
    }
    TreeBillboardDestroyMesh(instance);
    instance.fence = 0;
    instance.batch = nullptr;
    instance.shapeHash = 0;
    instance.geometryHash = 0;
}

void TreeBillboardManager::RemoveDeadInstances()
{
    for (auto it = m_Instances.begin(); it != m_Instances.end();)
    {
        if (it->second.keep == 0)
        {
            // The batch still points into this map entry, so the instance has to be removed from
            // it before the erase destroys the entry.
            RemoveInstance(it->second);
            it = m_Instances.erase(it);
        }
        else
            ++it;
    }
}

// Brings each instance in line with its asset, testing from the costliest change to the cheapest:
// asset gone, material or facing mode, image count, unusable outline, shape, geometry. Instances
// without a batch are tried again on each pass.
void TreeBillboardManager::RefreshInstances()
{
    const QualitySettings* quality = GetQualitySettings();
    const bool faceCamera = quality != nullptr && quality->GetCurrent().billboardsFaceCameraPosition;
    const bool faceCameraChanged = faceCamera != m_LastFaceCameraPosition;
    for (auto& entry : m_Instances)
    {
        TreeBillboardInstance& instance = entry.second;
        if (instance.batch == nullptr && !AddInstance(instance))
            continue;
        const TreeBillboardAsset* asset = TreeBillboardResolveAsset(instance.assetID);
        if (asset == nullptr)
        {
            RemoveInstance(instance);
            continue;
        }
        TreeBillboardBatch& batch = *instance.batch;
        const bool shared = batch.UsedSlots() > 1;
        const int32_t materialHash = ComputeBillboardMaterialHash(asset->GetMaterial());
        if (materialHash != batch.materialHash || faceCameraChanged)
        {
            // The other instances still rely on the batch's old hash, so a sharing instance moves
            // out and is placed anew, while a sole occupant just relabels its batch and goes on to
            // the remaining tests.
            if (shared)
            {
                RemoveInstance(instance);
                AddInstance(instance);
                continue;
            }
            batch.materialHash = materialHash;
            batch.MarkDirty();
        }
        const TreeBillboardData& data = asset->GetData();
        const int images = int(data.imageTexCoords.size());
        if (images != int(instance.data.imageTexCoords.size()))
        {
            // The old share is subtracted before the new one is added. If the batch has 12 images,
            // 4 of them from this instance, and the asset now has 6, then 8 + 6 = 14 must fit
            // within the limit.
            const int others = batch.ImageCount() - int(instance.data.imageTexCoords.size());
            if (others + images > kTreeBillboardMaxImages || images > kTreeBillboardMaxImages)
            {
                RemoveInstance(instance);
                AddInstance(instance);
                // RemoveInstance may have freed the batch, so the reference to it must not be used
                // past this point.
                continue;
            }
        }
        const uint32_t shapeHash = ComputeBillboardShapeHash(data);
        const uint32_t geometryHash = ComputeBillboardGeometryHash(data);
        const bool shapeChanged = shapeHash != instance.shapeHash;
        const bool geometryChanged = geometryHash != instance.geometryHash;
        if (geometryChanged && ((data.indices.size() & 1u) != 0 || !TreeBillboardIndicesInRange(data)))
        {
            // The new outline is unusable: the instance leaves its batch, and placing it again reports why.
            RemoveInstance(instance);
            AddInstance(instance);
            continue;
        }
        if (shapeChanged)
        {
            // Only a shape change dirties the batch; a pure geometry change replaces the
            // instance's mesh and leaves the batch's dirty state alone.
            batch.MarkDirty();
            instance.shapeHash = shapeHash;
        }
        if (shapeChanged || geometryChanged)
            CopyFromAsset(instance, *asset);
        if (geometryChanged)
        {
            TreeBillboardDestroyMesh(instance);
            // Finds the slot the instance already occupies, since the new mesh must carry the same
            // number as the old one.
            size_t slot = 0;
            while (slot < batch.slots.size() && batch.slots[slot] != &instance)
                ++slot;
            const Mesh* mesh = BuildBillboardMesh(instance.data, int(slot));
            instance.meshID = mesh != nullptr ? mesh->GetInstanceID() : 0;
            instance.geometryHash = geometryHash;
        }
    }
    // Stored after the loop, so that all instances in this pass see the same change of mode.
    m_LastFaceCameraPosition = faceCamera;
}

void TreeBillboardManager::OnCameraRender(const Camera& camera)
{
    // Skipping the refresh also postpones the sweep, so released instances stay until a camera
    // with another mask renders. The sweep goes first to free slots that the refresh can then
    // fill.
    if (camera.GetCullingMask() != kTreeBillboardSkipRefreshMask)
    {
        RemoveDeadInstances();
        RefreshInstances();
    }
    // Done for every camera, even when the refresh is skipped, because the vectors depend on the
    // camera. The hash comes last so that it covers the values just written.
    m_CameraProperties->Clear();
    SetBillboardCameraVectors(*m_CameraProperties, camera);
    m_CameraProperties->ComputeHash();
}

TreeBillboardManager* GetTreeBillboardManager() { return g_TreeBillboardManager; }

void CreateTreeBillboardManager()
{
    if (g_TreeBillboardManager == nullptr)
        g_TreeBillboardManager = new TreeBillboardManager();
    // The dynamic batch expands billboard instance records through this copier.
    DynamicBatchKernels kernels = GetDynamicBatchKernels();
    // The current kernels are read, two fields replaced and the whole set written back, which
    // keeps the other entries. The vertex size must match the type the copier writes.
    kernels.copyBatchRecords = &TreeBillboardCopyBatchRecords;
    kernels.batchRecordVertexSize = sizeof(TreeBillboardBatchVertex);
    SetDynamicBatchKernels(kernels);
}

void DestroyTreeBillboardManager()
{
    delete g_TreeBillboardManager;
    g_TreeBillboardManager = nullptr;
}

// Empty on purpose: a reference to it makes the linker take this object file from a static
// library, and with it the static object that registers the start-up callbacks.
void LinkTreeBillboardManager() {}

// Serves both passes of a batch: with either destination null it only counts the vertices and
// indices needed, otherwise it appends them. It uses no manager state, only its arguments.
int TreeBillboardCopyBatchRecords(uint8_t* vertices, uint16_t* indices, uint32_t baseVertex, const void* meshTable, const void* records,
                                  int recordCount, uint32_t& verticesWritten, uint32_t& indicesWritten)
{
    // Zeroed first, so a call with no table, no records or a count of 0 or less reports nothing
    // written.
    verticesWritten = 0;
    indicesWritten = 0;
    const auto* table = static_cast<const TreeBillboardMeshTable*>(meshTable);
    if (table == nullptr || records == nullptr || recordCount <= 0)
        return 0;
    // Records are a flat float array, so the helpers take the total number of floats instead of
    // the record count.
    const size_t floats = size_t(recordCount) * kTreeBillboardInstanceFloats;
    if (vertices == nullptr || indices == nullptr)
        return CountBillboardInstances(table->meshes, table->count, static_cast<const float*>(records), floats, verticesWritten,
                                       indicesWritten);
    return AppendBillboardInstances(reinterpret_cast<TreeBillboardBatchVertex*>(vertices), indices, baseVertex, table->meshes, table->count,
                                    static_cast<const float*>(records), floats, verticesWritten, indicesWritten);
}
