// The tree billboard manager: batching of instances by material and image count, the instance meshes,
// the per-camera refresh, the hashes, and the dynamic batch's billboard record copier.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "CameraTestSupport.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Camera/Settings/QualitySettings.h"
#include "Runtime/Core/Crc32.h"
#include "Runtime/Core/EngineHookTable.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/DynamicBatching.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Mesh/DynamicVBO.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mesh/VertexData.h"
#include "Runtime/Renderers/TreeBillboardManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"
#include "Runtime/Shaders/ShaderPropertyNames.h"
#include "Tests/Support/LogCapture.h"

namespace
{
class TreeBillboardManagerTest : public CameraTest
{
protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        ASSERT_NE(GetTreeBillboardManager(), nullptr) << "start-up makes the manager";
        quality = static_cast<QualitySettings*>(ProduceObject(ClassIDs::QualitySettings, 0, kMemBaseObject, kCreateObjectDefault));
        quality->ResetToDefaults();
        SetGlobalManager(kQualitySettingsSlot, quality);
        camera = &MakeCamera();
    }
    void TearDown() override
    {
        // The manager outlives the test: its instances go before the fixture destroys every object.
        for (int32_t key : keys)
            Manager().ReleaseInstance(key);
        Manager().RemoveDeadInstances();
        EXPECT_EQ(Manager().GetInstanceCount(), 0u);
        EXPECT_EQ(Manager().GetBatchCount(), 0u) << "a batch lives while one of its slots is used";
        CameraTest::TearDown();
    }

    TreeBillboardManager& Manager() { return *GetTreeBillboardManager(); }

    Material* MakeMaterial(float cutoff)
    {
        Material* material = Material::CreateMaterialObject(4, kMemBaseObject);
        material->GetSavedProperties().floats[PropertyIDForName("_Cutoff")] = cutoff;
        material->GetSavedProperties().colors[PropertyIDForName("_TreeInfo0")] = ColorRGBAf(cutoff, 1.0f, 2.0f, 3.0f);
        return material;
    }

    // A quad outline with that many images.
    TreeBillboardAsset& MakeAsset(Material* material, int images, const char* name = "Fir")
    {
        TreeBillboardAsset* asset = TreeBillboardAsset::Create(name);
        asset->SetMaterial(material);
        TreeBillboardData& data = asset->GetData();
        data.size[0] = 1.0f;
        data.size[1] = 2.0f;
        data.size[2] = 3.0f;
        for (int i = 0; i < images; ++i)
            data.imageTexCoords.push_back(Vector4f(float(i), 0.0f, 1.0f, 1.0f));
        data.imageData.push_back(7);
        data.vertices = {Vector2f(0, 0), Vector2f(1, 0), Vector2f(1, 1), Vector2f(0, 1)};
        data.indices = {0, 1, 2, 0, 2, 3};
        return *asset;
    }

    TreeBillboardInstance& Add(TreeBillboardAsset& asset)
    {
        const int32_t key = int32_t(keys.size()) + 1;
        keys.push_back(key);
        return Manager().CreateInstance(key, asset.GetInstanceID());
    }

    int SlotOf(const TreeBillboardInstance& instance)
    {
        for (size_t i = 0; i < instance.batch->slots.size(); ++i)
            if (instance.batch->slots[i] == &instance)
                return int(i);
        return -1;
    }

    void Render() { Manager().OnCameraRender(*camera); }

    QualitySettings* quality = nullptr;
    Camera* camera = nullptr;
    std::vector<int32_t> keys;
};

std::vector<int> TreeBillboardBatchSizes(const TreeBillboardManager& manager)
{
    std::vector<int> sizes;
    for (TreeBillboardBatch* batch : manager.GetBatches())
        sizes.push_back(batch->UsedSlots());
    return sizes;
}
} // namespace

// The camera reaches the manager through hook list 18, and the dynamic batch reaches the record
// copier, because the start-up pass wired them: no test installs either.
TEST_F(TreeBillboardManagerTest, StartUpWiresTheCameraHookAndTheBatchRecordCopier)
{
    EXPECT_EQ(GetDynamicBatchKernels().copyBatchRecords, &TreeBillboardCopyBatchRecords);
    EXPECT_EQ(GetDynamicBatchKernels().batchRecordVertexSize, sizeof(TreeBillboardBatchVertex));
    TreeBillboardInstance& instance = Add(MakeAsset(MakeMaterial(0.5f), 4));
    EXPECT_EQ(instance.batch, nullptr);
    GetEngineHookTable()->cameraPreRender.Invoke(*camera);
    EXPECT_NE(instance.batch, nullptr) << "the camera's pre-render list placed the instance";
    const float* tangent = Manager().GetCameraProperties().GetVector(PropertyIDForName("_BillboardTangent"));
    ASSERT_NE(tangent, nullptr);
    EXPECT_NEAR(tangent[0] * tangent[0] + tangent[2] * tangent[2], 1.0f, 1e-5f);
}

// One material: at most four instances and 32 images a batch, the first batch that fits taking the
// instance. Image counts of 0 or above 32, a missing material and a missing asset leave it unplaced.
TEST_F(TreeBillboardManagerTest, InstancesOfOneMaterialFillBatchesUpToFourAndThirtyTwoImages)
{
    Material* fir = MakeMaterial(0.5f);
    TreeBillboardAsset& four = MakeAsset(fir, 4);
    for (int i = 0; i < 5; ++i)
        Add(four);
    Render();
    EXPECT_EQ(TreeBillboardBatchSizes(Manager()), (std::vector<int>{4, 1}));

    TreeBillboardAsset& twenty = MakeAsset(fir, 20);
    TreeBillboardInstance& firstTwenty = Add(twenty);
    TreeBillboardInstance& secondTwenty = Add(twenty);
    Render();
    EXPECT_EQ(firstTwenty.batch, Manager().GetBatches()[1]) << "the first batch is full; 4 + 20 images fit in the second";
    EXPECT_NE(secondTwenty.batch, firstTwenty.batch) << "20 + 20 is above 32";
    EXPECT_EQ(TreeBillboardBatchSizes(Manager()), (std::vector<int>{4, 2, 1}));

    // A material that differs only in a per-instance value shares the batches; another value does not.
    Material* sameButInfo = MakeMaterial(0.5f);
    sameButInfo->GetSavedProperties().colors[PropertyIDForName("_TreeInfo0")] = ColorRGBAf(9, 9, 9, 9);
    EXPECT_EQ(ComputeBillboardMaterialHash(sameButInfo), ComputeBillboardMaterialHash(fir));
    TreeBillboardInstance& shared = Add(MakeAsset(sameButInfo, 4));
    TreeBillboardInstance& other = Add(MakeAsset(MakeMaterial(0.25f), 4));
    Render();
    EXPECT_EQ(shared.batch, firstTwenty.batch) << "24 + 4 images";
    EXPECT_EQ(other.batch->UsedSlots(), 1);
    EXPECT_EQ(ComputeBillboardMaterialHash(nullptr), 0);

    LogCapture log;
    TreeBillboardInstance& tooMany = Add(MakeAsset(fir, 33, "Oak"));
    TreeBillboardInstance& none = Add(MakeAsset(fir, 0));
    TreeBillboardInstance& noMaterial = Add(MakeAsset(nullptr, 4));
    TreeBillboardInstance& oddIndices = Add(MakeAsset(fir, 4, "Elm"));
    Manager().CreateInstance(9999, 0);
    keys.push_back(9999);
    const int32_t oddAsset = oddIndices.assetID;
    static_cast<TreeBillboardAsset*>(InstanceIDMapFind(oddAsset))->GetData().indices = {0, 1, 4, 0};
    Render();
    for (const TreeBillboardInstance* unplaced : {&tooMany, &none, &noMaterial, &oddIndices})
        EXPECT_EQ(unplaced->batch, nullptr);
    EXPECT_EQ(log.Count("Tree 'Oak' have too many billboard images (max 32)."), 1u);
    EXPECT_EQ(log.Count("Tree 'Elm' has billboard indices that do not fit its 4 outline points."), 1u);
    EXPECT_EQ(log.messages.size(), 2u) << "the others stay unplaced silently";
    Render();
    EXPECT_EQ(log.Count("Tree 'Oak' have too many billboard images (max 32)."), 2u) << "tried again at the next camera render";
}

// Each instance gets its own mesh: the outline points at the origin with the slot in the colour's
// alpha, a four-component second texture coordinate set and the billboard's triangles.
TEST_F(TreeBillboardManagerTest, TheInstanceMeshCarriesTheOutlineAndTheSlotIndex)
{
    TreeBillboardAsset& asset = MakeAsset(MakeMaterial(0.5f), 2);
    TreeBillboardInstance& first = Add(asset);
    TreeBillboardInstance& second = Add(asset);
    Render();
    ASSERT_EQ(first.batch, second.batch);
    Mesh* mesh = second.GetMesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetHideFlags(), 61u);
    EXPECT_EQ(mesh->GetAvailableChannels(), 0x1Du);
    EXPECT_EQ(mesh->GetVertexCount(), 4u);
    EXPECT_EQ(mesh->GetVertexData().GetChannel(kVertexChannelTexCoord1).dimension, 4);
    std::vector<ColorRGBA32> colors(4);
    mesh->GetColors32(colors.data());
    for (const ColorRGBA32& color : colors)
        EXPECT_EQ((std::vector<int>{color.r, color.g, color.b, color.a}), (std::vector<int>{0, 0, 0, 1})) << "slot 1";
    std::vector<float> uv0(8), uv1(16, -1.0f);
    mesh->GetUV(0, uv0.data(), 2);
    mesh->GetUV(1, uv1.data(), 4);
    EXPECT_EQ(uv0, (std::vector<float>{0, 0, 1, 0, 1, 1, 0, 1}));
    EXPECT_EQ(uv1, std::vector<float>(16, 0.0f));
    std::vector<Vector3f> positions(4, Vector3f(9, 9, 9));
    mesh->GetVertices(positions.data());
    EXPECT_EQ(positions[2], Vector3f(0, 0, 0));
    dynamic_array<int32_t> triangles;
    mesh->GetTriangles(triangles);
    EXPECT_EQ(std::vector<int32_t>(triangles.begin(), triangles.end()), (std::vector<int32_t>{0, 1, 2, 0, 2, 3}));

    // A freed slot is taken by the next instance placed in the batch.
    Manager().ReleaseInstance(1);
    Render();
    EXPECT_EQ(Manager().FindInstance(1), nullptr);
    EXPECT_EQ(SlotOf(second), 1);
    TreeBillboardInstance& third = Add(asset);
    Render();
    EXPECT_EQ(third.batch, second.batch);
    EXPECT_EQ(SlotOf(third), 0);
}

// Every camera render looks at the assets again: geometry changes rebuild the mesh, shape changes
// dirty the batch, a gone asset removes the instance, and a changed face-camera setting re-batches
// instances that share a batch. A camera drawing only layer 31 leaves all that alone.
TEST_F(TreeBillboardManagerTest, CameraRendersRefreshTheInstancesFromTheirAssets)
{
    Material* material = MakeMaterial(0.5f);
    TreeBillboardAsset& asset = MakeAsset(material, 4);
    TreeBillboardInstance& a = Add(asset);
    TreeBillboardInstance& b = Add(asset);
    TreeBillboardAsset& lonelyAsset = MakeAsset(MakeMaterial(0.75f), 4);
    TreeBillboardInstance& lonely = Add(lonelyAsset);
    Render();
    TreeBillboardBatch* batch = a.batch;
    ASSERT_EQ(b.batch, batch);
    batch->dirty[0] = batch->dirty[1] = 0;
    const int32_t meshA = a.meshID;

    asset.GetData().size[1] = 5.0f;
    Render();
    EXPECT_EQ(a.meshID, meshA) << "the shape alone leaves the mesh";
    EXPECT_EQ(batch->dirty[0], 1);
    EXPECT_EQ(a.data.size[1], 5.0f);
    EXPECT_EQ(a.shapeHash, ComputeBillboardShapeHash(asset.GetData()));

    asset.GetData().vertices[2] = Vector2f(0.5f, 2.0f);
    Render();
    EXPECT_NE(a.meshID, meshA);
    EXPECT_EQ(InstanceIDMapFind(meshA), nullptr) << "the old mesh is destroyed";
    ASSERT_NE(a.GetMesh(), nullptr);
    std::vector<float> uv0(8);
    a.GetMesh()->GetUV(0, uv0.data(), 2);
    EXPECT_EQ(uv0[5], 2.0f);

    // Layer 31 alone: a released instance stays, the camera values are still refreshed.
    Manager().ReleaseInstance(2);
    camera->SetCullingMask(0x80000000u);
    Render();
    EXPECT_NE(Manager().FindInstance(2), nullptr);
    EXPECT_NE(Manager().GetCameraProperties().GetFloat(PropertyIDForName("_CameraXZAngle")), nullptr);
    camera->SetCullingMask(0xFFFFFFFFu);
    Render();
    EXPECT_EQ(Manager().FindInstance(2), nullptr);
    TreeBillboardInstance& c = Add(asset);
    Render();
    ASSERT_EQ(c.batch, a.batch);

    // The face-camera setting re-adds the shared instances (new meshes) and keeps the lonely one.
    const int32_t meshC = c.meshID;
    const int32_t lonelyMesh = lonely.meshID;
    bool& faceCamera = quality->GetLevelsForEditing()[size_t(quality->GetCurrentIndex())].billboardsFaceCameraPosition;
    faceCamera = !faceCamera;
    Render();
    EXPECT_NE(c.meshID, meshC);
    EXPECT_EQ(lonely.meshID, lonelyMesh);
    EXPECT_EQ(c.batch, a.batch);
    EXPECT_EQ(c.batch->UsedSlots(), 2);

    // More images than the batch has room for move the instance to a batch of its own.
    TreeBillboardBatch* before = a.batch;
    for (int i = 0; i < 26; ++i)
        asset.GetData().imageTexCoords.push_back(Vector4f(0, 0, 1, 1));
    Render();
    EXPECT_NE(a.batch, before) << "30 + 4 images do not fit: the first one refreshed moves";
    EXPECT_EQ(c.batch, before) << "alone in its batch, 30 images fit";
    EXPECT_EQ(a.data.imageTexCoords.size(), 30u);
    EXPECT_EQ(c.data.imageTexCoords.size(), 30u);

    // An asset that is gone takes its instance out of its batch.
    DestroyObjectNow(&lonelyAsset);
    Render();
    EXPECT_EQ(lonely.batch, nullptr);
    EXPECT_EQ(lonely.meshID, 0);
}

// The shape hash reads the sizes as 0, 2, 1, then the image records and bytes; the geometry hash
// only the outline and the indices.
TEST(TreeBillboardHashes, ShapeAndGeometryHashesCoverTheirOwnBytes)
{
    TreeBillboardData data;
    data.size[0] = 1.0f;
    data.size[1] = 2.0f;
    data.size[2] = 3.0f;
    data.imageTexCoords.push_back(Vector4f(0.25f, 0.5f, 0.75f, 1.0f));
    data.imageData = {1, 2, 3};
    data.vertices = {Vector2f(0, 0), Vector2f(1, 1)};
    data.indices = {0, 1};

    uint32_t crc = Crc32Init();
    const float sizes[3] = {1.0f, 3.0f, 2.0f};
    crc = Crc32Update(crc, sizes, sizeof(sizes));
    crc = Crc32Update(crc, data.imageTexCoords.data(), 16);
    crc = Crc32Update(crc, data.imageData.data(), 3);
    EXPECT_EQ(ComputeBillboardShapeHash(data), Crc32Finish(crc));

    const uint32_t shape = ComputeBillboardShapeHash(data);
    const uint32_t geometry = ComputeBillboardGeometryHash(data);
    std::swap(data.size[1], data.size[2]);
    EXPECT_NE(ComputeBillboardShapeHash(data), shape);
    EXPECT_EQ(ComputeBillboardGeometryHash(data), geometry);
    data.indices[1] = 0;
    EXPECT_NE(ComputeBillboardGeometryHash(data), geometry);
}

// The dynamic batch expands billboard records through the copier: counted against the batch's room
// first, refused in a batch of another vertex stride.
TEST_F(TreeBillboardManagerTest, TheDynamicBatchExpandsBillboardRecordsWithinItsRoom)
{
    InstallDynamicVBOHooks();
    const float outline[8] = {0, 0, 1, 0, 1, 1, 0, 1};
    const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    const TreeBillboardMeshView quad{outline, 4, indices, 6};
    const TreeBillboardMeshView* meshes[1] = {&quad};
    const TreeBillboardMeshTable table{meshes, 1};
    std::vector<float> records(16, 0.0f);
    ChannelAssigns channels;
    const uint32_t mask = kVertexChannelMaskPosition | kVertexChannelMaskColor | kVertexChannelMaskTexCoord0 | kVertexChannelMaskTexCoord1;

    LogCapture log;
    device->ResetFrameStats();
    device->StartDynamicBatch(channels, mask, 40, nullptr, 8, 12, kPrimitiveTriangles);
    device->AppendGeometryToDynamicBatch(&table, records.data(), 2);
    device->AppendGeometryToDynamicBatch(&table, records.data(), 1);
    device->FlushDynamicBatch();
    EXPECT_EQ(log.Count("Dynamic batching: an append does not fit in the room the batch was started with; it is skipped."), 1u);
    const GfxDeviceStats::BatchCounters& stats = device->GetFrameStats().GetDrawCounters().dynamicBatches;
    EXPECT_EQ(stats.objects, 2);
    EXPECT_EQ(stats.vertices, 8);
    EXPECT_EQ(stats.primitives, 4);

    device->StartDynamicBatch(channels, mask, 24, nullptr, 8, 12, kPrimitiveTriangles);
    device->AppendGeometryToDynamicBatch(&table, records.data(), 1);
    device->FlushDynamicBatch();
    EXPECT_EQ(log.Count("Dynamic batching: the batch's vertex stride does not match the batch records' vertices; they are skipped."), 1u);
    EXPECT_EQ(stats.objects, 2) << "nothing appended";
}
