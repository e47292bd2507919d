#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/Mesh/Mesh.h"

namespace meshtest
{
// A component that uses meshes the way a mesh filter does, registered under the mesh filter's
// ClassID: it links itself into a mesh's user list and records the messages it receives, by name.
class MeshFilter : public Component
{
    QUARN_DECLARE_OBJECT_CLASS(MeshFilter, Component)
    explicit MeshFilter(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault) : Component(label, mode), m_Node(this) {}

    void Use(Mesh& mesh) { mesh.AddUser(m_Node); }
    std::vector<std::string> messages;

private:
    ReferrerNode m_Node;
};
void RegisterNativeClass_MeshFilter();
}
using MeshUserStandIn = meshtest::MeshFilter;

// Records the bounds listener callbacks.
class RecordingMeshListener : public MeshListener
{
public:
    void OnMeshBoundsChanged() override { events.push_back("bounds"); }
    void OnMeshDestroyed() override { events.push_back("destroyed"); }
    std::vector<std::string> events;
};

// The normals, read through the channel's strided range.
std::vector<Vector3f> ReadNormals(const Mesh& mesh);

// The object model with meshes registered; each test gets a fresh mesh made from code and a user
// of it, and every object is destroyed afterwards.
class MeshTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A mesh of count vertices at (i, 2i, 3i) with the triangles (if any) as submesh 0.
    void MakeMesh(uint32_t count, std::vector<uint32_t> triangles = {});
    std::vector<Vector3f> Vertices() const;
    std::vector<int32_t> Triangles() const;

    Mesh* mesh = nullptr;
    MeshUserStandIn* user = nullptr;
};
