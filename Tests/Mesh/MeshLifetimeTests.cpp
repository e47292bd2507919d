/*
 * Checks who owns a mesh and its geometry, and who is told when it changes or goes away. Geometry
 * sits in a reference-counted block that a write replaces while someone else holds it. Instancing
 * for an owner gives a renamed copy, or takes over a mesh that has nothing to copy. The last tests
 * follow the messages to users and bounds listeners through destruction and through changes to the
 * listener list.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MeshTestSupport.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Mesh/VertexChannelRange.h"
#include "Tests/Support/LogCapture.h"

TEST_F(MeshTest, WritesCopySharedGeometryFirst)
{
    MakeMesh(3, {0, 1, 2});
    SharedMeshData* held = mesh->AcquireSharedMeshData();
    // One reference is the mesh's own and the other is the one just acquired.
    EXPECT_EQ(held->GetReferenceCount(), 2);

    std::vector<Vector3f> moved(3, Vector3f(7, 7, 7));
    mesh->SetVertices(moved.data(), 3);
    // The write gave the mesh a new block, so each block now has a single holder.
    EXPECT_NE(&mesh->GetSharedData(), held);
    EXPECT_EQ(held->GetReferenceCount(), 1);
    EXPECT_EQ(mesh->GetSharedData().GetReferenceCount(), 1);
    // The holder still reads the geometry as it was.
    const StridedChannelRange<float> old =
        GetChannelBegin<float>(*held, kVertexChannelPosition, kVertexFormatFloat32, 3);
    EXPECT_EQ(old.pointer[0], 0.0f);
    // Three indices of two bytes each; the old block keeps its index data as well as its vertices.
    EXPECT_EQ(held->m_IndexBuffer.size(), 6u);
    EXPECT_EQ(Vertices()[0], Vector3f(7, 7, 7));
    // An acquired reference has to be given back by its holder.
    held->DropReference();

    // A mesh that is the only holder writes in place.
    SharedMeshData* own = &mesh->GetSharedData();
    mesh->SetVertices(moved.data(), 3);
    EXPECT_EQ(&mesh->GetSharedData(), own);
}

TEST_F(MeshTest, InstancesBelongToTheirOwner)
{
    MakeMesh(3, {0, 1, 2});
    mesh->SetName("Rock");
    Mesh* instance = Mesh::InstantiateForOwner(mesh, user);
    ASSERT_NE(instance, nullptr);
    ASSERT_NE(instance, mesh);
    EXPECT_STREQ(instance->GetName(), "Rock Instance");
    EXPECT_EQ(instance->GetInstanceOwner(), user->GetInstanceID());
    EXPECT_NE(instance->GetPoolID(), mesh->GetPoolID());
    // Asking again for the same owner returns the instance itself, so repeated calls do not pile
    // up copies.
    EXPECT_EQ(Mesh::InstantiateForOwner(instance, user), instance);

    // The instance has the geometry; changing it leaves the source alone.
    std::vector<Vector3f> positions(3);
    instance->GetVertices(positions.data());
    EXPECT_EQ(positions, Vertices());
    std::vector<Vector3f> moved(3, Vector3f(5, 5, 5));
    instance->SetVertices(moved.data(), 3);
    // Vertex 1 of the source is still at (1, 2, 3), although the instance moved all its vertices
    // to (5, 5, 5).
    EXPECT_EQ(Vertices()[1], Vector3f(1, 2, 3));
    dynamic_array<int32_t> triangles(kMemTempAlloc);
    instance->GetTriangles(triangles);
    EXPECT_EQ(triangles.size(), 3u);
}

TEST_F(MeshTest, MeshesWithoutVerticesAreTakenOverInPlace)
{
    mesh->SetName("Empty");
    // With no vertices there is nothing to protect by copying, so the mesh itself gets the owner
    // and the owner's name, without the suffix a copy gets.
    EXPECT_EQ(Mesh::InstantiateForOwner(mesh, user), mesh);
    EXPECT_STREQ(mesh->GetName(), user->GetName());
    EXPECT_EQ(mesh->GetInstanceOwner(), user->GetInstanceID());

    // A null source gives a new mesh named after the owner.
    Mesh* made = Mesh::InstantiateForOwner(nullptr, user);
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made, mesh);
    EXPECT_STREQ(made->GetName(), user->GetName());
    EXPECT_NE(made->GetPoolID(), 0u);
}

TEST_F(MeshTest, DestroyingTellsUsersAndListenersOnce)
{
    MakeMesh(3);
    RecordingMeshListener listener;
    mesh->AddBoundsListener(listener);
    const uint32_t poolID = mesh->GetPoolID();
    DestroyObjectNow(mesh);
    // The object is gone, so the fixture's pointer is cleared and cannot be used by mistake.
    mesh = nullptr;
    EXPECT_EQ(user->messages, (std::vector<std::string>{"OnDidModifyMeshDelete"}));
    EXPECT_EQ(listener.events, (std::vector<std::string>{"destroyed"}));
    // Destruction also takes the listener off the list, so it holds no link to the dead mesh.
    EXPECT_FALSE(listener.IsLinked());

    // The pool number is handed out again.
    Mesh* next = CreateMeshObject();
    EXPECT_EQ(next->GetPoolID(), poolID);
}

TEST_F(MeshTest, ListenersMayUnlinkWhileBeingNotified)
{
    // Unlinks the listener after it when called.
    class UnlinkingListener : public RecordingMeshListener
    {
    public:
        MeshListener* next = nullptr;
        void OnMeshBoundsChanged() override
        {
            RecordingMeshListener::OnMeshBoundsChanged();
            next->Unlink();
        }
    };
    UnlinkingListener first;
    RecordingMeshListener second, third;
    first.next = &second;
    mesh->AddBoundsListener(first);
    mesh->AddBoundsListener(second);
    mesh->AddBoundsListener(third);
    // The first listener removes the second during this notification. The second must then be
    // skipped and the third still reached, so the walk cannot rely on a next entry it looked up
    // before the call.
    mesh->SetBounds(AABB(Vector3f::zero, Vector3f::one));
    EXPECT_EQ(first.events.size(), 1u);
    EXPECT_TRUE(second.events.empty());
    EXPECT_EQ(third.events.size(), 1u);
}
