/*
 * Sets up the object model for mesh tests and gives each test a mesh with one linked user that
 * records the messages it is sent. SetUp registers the classes and handlers, creates both objects
 * and links them; from then on an edit of the mesh reaches RecordMeshMessage, which appends the
 * message name to the user's list. MakeMesh clears that list at its end, so a test sees just the
 * messages its own edits cause.
 */
#include "MeshTestSupport.h"

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/MessageRegistry.h"
#include "Runtime/Mesh/VertexChannelRange.h"
#include "Tests/Support/ObjectModelFixture.h"

void RegisterNativeClass_Mesh();

namespace meshtest
{
QUARN_IMPLEMENT_OBJECT_CLASS(MeshFilter, kConcreteClass);
}

namespace
{
// The message is a template argument, so each instantiation knows its own name and one body serves
// all three registrations.
template<const MessageDefinition& Message>
void RecordMeshMessage(Object* receiver, int32_t, MessagePayload& data)
{
    // The cast holds because the handlers are registered for this class's ClassID.
    auto* user = static_cast<MeshUserStandIn*>(receiver);
    EXPECT_EQ(data.type, ClassIDs::Mesh);
    EXPECT_NE(data.pointer, nullptr);
    user->messages.push_back(Message.name);
}

void RegisterMeshTestMessageHandlers()
{
    using namespace EngineMessages;
    RegisterClassMessageHandler(MeshUserStandIn::kClassID, OnDidModifyMesh, &RecordMeshMessage<OnDidModifyMesh>, 0);
    RegisterClassMessageHandler(MeshUserStandIn::kClassID, OnDidModifyMeshBounds, &RecordMeshMessage<OnDidModifyMeshBounds>, 0);
    RegisterClassMessageHandler(MeshUserStandIn::kClassID, OnDidModifyMeshDelete, &RecordMeshMessage<OnDidModifyMeshDelete>,
                                ClassIDs::Mesh);
}
}

std::vector<Vector3f> ReadNormals(const Mesh& mesh)
{
    std::vector<Vector3f> normals;
    const VertexData& data = mesh.GetVertexData();
    const StridedChannelRange<float> begin = GetChannelBegin<float>(data, kVertexChannelNormal, kVertexFormatFloat32, 3);
    const StridedChannelRange<float> end = GetChannelEnd<float>(data, kVertexChannelNormal, kVertexFormatFloat32, 3);
    // The walk goes by bytes because normals may be interleaved with other channels. It stops on
    // equality, so the end must lie a whole number of strides from the begin; two null ends give
    // an empty result.
    for (auto* at = reinterpret_cast<const uint8_t*>(begin.pointer); at != reinterpret_cast<const uint8_t*>(end.pointer);
         at += begin.stride)
        normals.emplace_back(reinterpret_cast<const float*>(at));
    return normals;
}

void MeshTest::SetUp()
{
    EnsureObjectModelReady({&RegisterNativeClass_EditorExtension, &RegisterNativeClass_NamedObject,
                            &RegisterNativeClass_GameObject, &RegisterNativeClass_Component, &RegisterNativeClass_Transform,
                            &RegisterNativeClass_Mesh, &meshtest::RegisterNativeClass_MeshFilter},
                           {&RegisterMeshTestMessageHandlers});
    mesh = CreateMeshObject();
    ASSERT_NE(mesh, nullptr);
    user = static_cast<MeshUserStandIn*>(ProduceObject(ClassIDs::MeshFilter, 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_NE(user, nullptr);
    // Without this link the mesh would have no user to notify and the message list would stay
    // empty.
    user->Use(*mesh);
}

void MeshTest::TearDown()
{
    // This also covers meshes a test created itself, so tests need not destroy them.
    DestroyAllLiveObjects();
}

void MeshTest::MakeMesh(uint32_t count, std::vector<uint32_t> triangles)
{
    std::vector<Vector3f> positions;
    // A count of 3 gives (0, 0, 0), (1, 2, 3) and (2, 4, 6).
    for (uint32_t i = 0; i < count; ++i)
        positions.emplace_back(float(i), float(2 * i), float(3 * i));
    mesh->SetVertices(positions.data(), count);
    if (!triangles.empty())
    {
        // The triangles come after the positions they index. A failure here returns before the
        // messages are cleared.
        ASSERT_TRUE(mesh->SetIndices32(triangles.data(), uint32_t(triangles.size()), 0, kPrimitiveTriangles));
    }
    user->messages.clear();
}

std::vector<Vector3f> MeshTest::Vertices() const
{
    std::vector<Vector3f> positions(mesh->GetVertexCount());
    // GetVertices is given no size, so the vector must already hold one element per vertex.
    mesh->GetVertices(positions.data());
    return positions;
}

std::vector<int32_t> MeshTest::Triangles() const
{
    dynamic_array<int32_t> triangles(kMemTempAlloc);
    mesh->GetTriangles(triangles);
    return std::vector<int32_t>(triangles.begin(), triangles.end());
}
