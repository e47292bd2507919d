/*
 * Checks what renderers and mesh filters store and which objects they refer to. Objects are
 * written to byte vectors and read back, either directly or by field name with the help of a type
 * tree describing the stored layout. The last test calls the marking functions the classes install
 * for the unused-asset walk and records the IDs they report, in order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RendererTestSupport.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Player/LoadingServices.h"
#include "Runtime/Renderers/MeshFilter.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Tests/Support/ReferenceRecorder.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"

namespace
{
// A mesh filter as files from before the field's rename stored it.
class StoredLodMeshFilter
{
public:
    // Supplies the declarations for the transfer passes; the matching macro below the Transfer
    // template provides their definitions.
    DECLARE_TRANSFER_PASSES()
    static const char* GetTypeString() { return "MeshFilter"; }
    PPtr<GameObject> m_GameObject;
    PPtr<Mesh> m_LodMesh;
};

// The order of these calls is the order of the fields in the stored bytes and in the type tree.
template<class TransferFunction>
void StoredLodMeshFilter::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_GameObject, "m_GameObject");
    transfer.Transfer(m_LodMesh, "m_LodMesh");
}
IMPLEMENT_TRANSFER_PASSES(StoredLodMeshFilter)

// "type name flags" of each direct field, in order; the align bit is left out.
std::vector<std::string> RendererSerializationFields(const TypeTree& tree)
{
    std::vector<std::string> fields;
    for (const TypeTreeNode& node : tree.GetNodes())
        if (node.m_Level == 1)
            fields.push_back(std::string(tree.GetString(node.m_Type)) + " " + tree.GetString(node.m_Name) + " " +
                             std::to_string(node.m_MetaFlag & 0xFFFFBFFFu));
    return fields;
}

// Makes a renderer on its own, without a game object, which is enough for writing and reading its
// fields.
MeshRenderer* RendererSerializationMake()
{
    return static_cast<MeshRenderer*>(ProduceObject(ClassIDs::MeshRenderer, 0, kMemBaseObject, kCreateObjectDefault));
}
}

TEST_F(RendererTest, StoredLayoutOfAMeshRenderer)
{
    MeshRenderer* renderer = RendererSerializationMake();
    TypeTree tree;
    GenerateTypeTree(*renderer, tree);
    // Type, name, flags and order are all compared, so adding, renaming or moving a stored field
    // fails here. Such a change affects data that was already written.
    const std::vector<std::string> expected = {
        "PPtr<GameObject> m_GameObject 65601",
        "bool m_Enabled 1",
        "UInt8 m_CastShadows 0",
        "bool m_ReceiveShadows 0",
        "UInt16 m_LightmapIndex 8388609",
        "UInt16 m_LightmapIndexDynamic 8388609",
        "Vector4f m_LightmapTilingOffset 10485761",
        "Vector4f m_LightmapTilingOffsetDynamic 10485761",
        "vector m_Materials 0",
        "vector m_SubsetIndices 1",
        "PPtr<Transform> m_StaticBatchRoot 1",
        "bool m_UseLightProbes 0",
        "int m_ReflectionProbeUsage 0",
        "PPtr<Transform> m_ProbeAnchor 0",
        "int m_SortingLayerID 1",
        "SInt16 m_SortingOrder 1",
        "PPtr<Mesh> m_AdditionalVertexStreams 1",
    };
    EXPECT_EQ(RendererSerializationFields(tree), expected);
}

TEST_F(RendererTest, MeshRendererFieldsSurviveWriteAndRead)
{
    MeshRenderer* source = RendererSerializationMake();
    // Where a value is set it is chosen to stand out, so that a field that was skipped or swapped
    // with its neighbour shows after reading. The two lightmap indices, 4 and 9, are such a pair.
    source->SetEnabled(false);
    source->SetCastShadows(3);
    source->SetReceiveShadows(false);
    source->SetLightmapIndex(4, 0);
    source->SetLightmapIndex(9, 1);
    source->SetLightmapST(Vector4f(2.0f, 3.0f, 0.5f, 0.25f));
    source->SetMaterialCount(2);
    source->SetMaterial(0, 111);
    source->SetMaterial(1, 222);
    // Only slot 0 is given a sub-mesh. Slot 1 keeps its own number, and the checks below expect it
    // to come back as 1.
    source->SetSubsetIndex(0, 6);
    source->SetSortingOrder(-5);

    std::vector<uint8_t> bytes;
    ASSERT_TRUE(WriteObjectToVector(*source, bytes));
    // Reading into a second, fresh object proves that the values came from the bytes.
    MeshRenderer* target = RendererSerializationMake();
    ASSERT_TRUE(ReadObjectFromVector(*target, bytes));
    EXPECT_FALSE(target->GetEnabled());
    EXPECT_EQ(target->GetCastShadows(), 3);
    EXPECT_FALSE(target->GetReceiveShadows());
    EXPECT_EQ(target->GetLightmapIndex(0), 4);
    EXPECT_EQ(target->GetLightmapIndex(1), 9);
    EXPECT_EQ(target->GetLightmapST().y, 3.0f);
    EXPECT_EQ(target->GetLightmapST().w, 0.25f);
    ASSERT_EQ(target->GetMaterialCount(), 2);
    EXPECT_EQ(target->GetMaterial(1), 222);
    ASSERT_EQ(target->GetSubsetIndices().size(), 2u);
    EXPECT_EQ(target->GetSubsetIndex(0), 6);
    EXPECT_EQ(target->GetSubsetIndex(1), 1);
    // A negative order must keep its sign through the 16-bit stored field.
    EXPECT_EQ(target->GetSortingOrder(), -5);
    // Never set on the source, so this is the default value after a write and a read.
    EXPECT_EQ(target->GetLightProbeUsage(), 1);
}

TEST_F(RendererTest, AnOldMeshFilterLoadsItsMesh)
{
    Mesh& mesh = MakeMesh(1);
    StoredLodMeshFilter stored;
    stored.m_LodMesh.SetInstanceID(mesh.GetInstanceID());
    TypeTree tree;
    // The tree describes the old layout, with the mesh under its old field name; without it the
    // reader could not match the bytes by name.
    GenerateTypeTree(stored, tree);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(WriteObjectToVector(stored, bytes));
    auto* filter = static_cast<MeshFilter*>(ProduceObject(ClassIDs::MeshFilter, 0, kMemBaseObject, kCreateObjectDefault));
    // The current class has to accept the old field name and put its value where GetSharedMesh
    // looks.
    ASSERT_TRUE(ReadObjectByNameFromVector(*filter, bytes, tree));
    EXPECT_EQ(filter->GetSharedMesh(), mesh.GetInstanceID());
}

// The unused-asset walk's markings of the two classes: a mesh renderer's materials, its probe anchor,
// then its additional streams (not its static-batch root); a mesh filter's mesh.
TEST_F(RendererTest, TheUnusedAssetMarkingsReportTheirReferencesInOrder)
{
    const UnusedAssetTraceFunction markRenderer = GetUnusedAssetTraceFunction(ClassIDs::MeshRenderer);
    const UnusedAssetTraceFunction markFilter = GetUnusedAssetTraceFunction(ClassIDs::MeshFilter);
    // Both pointers are called further down, so a missing one has to stop the test here.
    ASSERT_NE(markRenderer, nullptr) << "the mesh renderer class installs its marking";
    ASSERT_NE(markFilter, nullptr) << "the mesh filter class installs its marking";

    GameObject& gameObject = MakeObject();
    MeshRenderer& renderer = AddMeshRenderer(gameObject);
    MeshFilter& filter = AddMeshFilter(gameObject);
    // The additional streams are set through a pointer and need a real mesh. The materials, anchor
    // and batch root are plain IDs for which no object is made.
    Mesh& streams = MakeMesh(1);
    Mesh& mesh = MakeMesh(1);
    renderer.SetMaterialCount(2);
    renderer.SetMaterial(0, 501);
    renderer.SetMaterial(1, 502);
    renderer.SetProbeAnchor(503);
    // Set on purpose so that its absence from the expected list below proves it is not reported.
    renderer.SetStaticBatchRoot(504);
    renderer.SetAdditionalVertexStreams(&streams);
    filter.SetSharedMesh(mesh.GetInstanceID());

    ReferenceRecorder rendererMarks;
    EXPECT_TRUE(markRenderer(renderer, rendererMarks));
    EXPECT_EQ(rendererMarks.marked, (std::vector<int32_t>{501, 502, 503, streams.GetInstanceID()}));
    ReferenceRecorder filterMarks;
    EXPECT_TRUE(markFilter(filter, filterMarks));
    EXPECT_EQ(filterMarks.marked, std::vector<int32_t>{mesh.GetInstanceID()});

    // Another class is left to its remapping pass.
    ReferenceRecorder none;
    // Each function is handed an object of the other's class: it must return false and record
    // nothing.
    EXPECT_FALSE(markRenderer(filter, none));
    EXPECT_FALSE(markFilter(renderer, none));
    EXPECT_TRUE(none.marked.empty());
}
