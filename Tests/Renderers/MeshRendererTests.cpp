/*
 * Checks how a mesh renderer gets its mesh and works out its bounds. The mesh arrives from a mesh
 * filter on the same game object or by `SetMesh`, and the renderer then follows changes to that
 * mesh and its destruction. Bounds are worked out on demand: a change marks them dirty and
 * `ComputeWorldBounds` renews the local box as well, so the tests call it before they read
 * `GetLocalAABB`. Subset indices turn a renderer into part of a static batch, whose box covers
 * just the submeshes named.
 */
#include <gtest/gtest.h>

#include "RendererTestSupport.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/PendingRendererUpdates.h"
#include "Runtime/Camera/RenderScene.h"
#include "Runtime/Geometry/AABB.h"

TEST_F(RendererTest, TheFilterMeshReachesTheRendererInEitherAddOrder)
{
    Mesh& mesh = MakeMesh(1);
    {
        GameObject& gameObject = MakeObject("FilterFirst");
        AddMeshFilter(gameObject).SetSharedMesh(mesh.GetInstanceID());
        MeshRenderer& renderer = AddMeshRenderer(gameObject);
        EXPECT_EQ(renderer.GetCachedMesh(), &mesh);
    }
    {
        GameObject& gameObject = MakeObject("RendererFirst");
        MeshRenderer& renderer = AddMeshRenderer(gameObject);
        MeshFilter& filter = AddMeshFilter(gameObject);
        // The filter has no mesh yet. Setting it afterwards must reach the renderer that is
        // already there.
        EXPECT_EQ(renderer.GetCachedMesh(), nullptr);
        filter.SetSharedMesh(mesh.GetInstanceID());
        EXPECT_EQ(renderer.GetCachedMesh(), &mesh);
    }
    // One user for each of the two renderers; their game objects live on after the blocks above
    // end.
    EXPECT_EQ(mesh.GetUsers().GetCount(), 2);
}

TEST_F(RendererTest, StaticBatchSubsetsGiveTheirSubmeshBox)
{
    Mesh& mesh = MakeMesh(6);
    GameObject& gameObject = MakeObject();
    QueryTransform(gameObject)->SetPosition(Vector3f(100.0f, 0.0f, 0.0f));
    MeshRenderer& renderer = AddMeshRenderer(gameObject);
    renderer.SetMesh(mesh.GetInstanceID());
    EXPECT_EQ(renderer.GetStaticBatchIndex(), 0) << "no subset indices, no static batch";
    renderer.SetMaterialCount(2);
    renderer.SetSubsetIndex(0, 2);
    renderer.SetSubsetIndex(1, 5);
    AABB world;
    renderer.ComputeWorldBounds(world);
    const AABB& local = renderer.GetLocalAABB();
    // Submesh 2 spans x 20..21, y 0..3; submesh 5 spans x 50..51, y 0..6.
    EXPECT_FLOAT_EQ(local.center.x, 35.5f);
    // The two submeshes together span x 20 to 51, so the centre is (20 + 51) / 2 = 35.5 and the
    // extent is half the width, 15.5. In y, 0 to 6 gives 3 for both.
    EXPECT_FLOAT_EQ(local.extent.x, 15.5f);
    EXPECT_FLOAT_EQ(local.center.y, 3.0f);
    EXPECT_FLOAT_EQ(local.extent.y, 3.0f);
    EXPECT_EQ(renderer.GetStaticBatchIndex(), mesh.GetInstanceID());
    EXPECT_FLOAT_EQ(world.center.x, 35.5f) << "a batch without a root is drawn in world space, not at its game object";

    // A subset past the submeshes adds nothing.
    renderer.SetSubsetIndex(1, 40);
    renderer.ComputeWorldBounds(world);
    // Index 40 is past the mesh's 6 submeshes, so submesh 2 alone counts: (20 + 21) / 2 = 20.5.
    EXPECT_FLOAT_EQ(renderer.GetLocalAABB().center.x, 20.5f);

    // The same mesh again keeps the batch; another mesh ends it.
    renderer.SetMesh(mesh.GetInstanceID());
    EXPECT_EQ(renderer.GetSubsetIndices().size(), 2u);
    renderer.SetMesh(MakeMesh(1).GetInstanceID());
    EXPECT_TRUE(renderer.GetSubsetIndices().empty());
}

// With one material a statically batched renderer takes its submesh's box as it is; a box made
// again from its corners can come out a little different (here from x 3.3 to 5.3).
TEST_F(RendererTest, OneStaticBatchSubsetTakesItsSubmeshBoxUnchanged)
{
    Mesh* mesh = CreateMeshObject();
    const Vector3f positions[] = {Vector3f(3.3f, 0.0f, 0.0f), Vector3f(5.3f, 0.0f, 0.0f), Vector3f(3.3f, 1.0f, 0.0f)};
    mesh->SetVertices(positions, 3);
    const uint32_t triangle[] = {0, 1, 2};
    ASSERT_TRUE(mesh->SetIndices32(triangle, 3, 0, kPrimitiveTriangles));
    mesh->RecalculateBounds();
    const AABB submesh = mesh->GetSubMesh(0).localAABB;
    MeshRenderer& renderer = AddMeshRenderer(MakeObject());
    renderer.SetMesh(mesh->GetInstanceID());
    renderer.SetSubsetIndex(0, 0);
    AABB world;
    renderer.ComputeWorldBounds(world);
    EXPECT_EQ(renderer.GetLocalAABB().center, submesh.center);
    EXPECT_EQ(renderer.GetLocalAABB().extent, submesh.extent);
}

TEST_F(RendererTest, ADestroyedMeshLeavesZeroBounds)
{
    Mesh& mesh = MakeMesh(1);
    // The ID is kept because the mesh can no longer be asked for it once it is destroyed.
    const int32_t meshID = mesh.GetInstanceID();
    GameObject& gameObject = MakeObject();
    QueryTransform(gameObject)->SetPosition(Vector3f(3.0f, 0.0f, 0.0f));
    MeshRenderer& renderer = AddMeshRenderer(gameObject);
    renderer.SetMesh(mesh.GetInstanceID());
    FlushPendingRendererUpdates();
    DestroyObjectNow(&mesh);
    EXPECT_EQ(renderer.GetCachedMesh(), nullptr);
    EXPECT_EQ(renderer.GetMeshRef(), meshID) << "the reference stays";
    GetRenderScene()->UpdateDirtyBounds();
    const AABB& bounds = GetRenderScene()->GetNodeBounds()[renderer.GetSceneHandle()];
    EXPECT_EQ(bounds.extent, Vector3f(0.0f, 0.0f, 0.0f));
    // The empty box sits at the game object's position, x 3, and not at the world's origin.
    EXPECT_FLOAT_EQ(bounds.center.x, 3.0f);
    EXPECT_EQ(renderer.GetLocalAABB().extent, Vector3f(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(renderer.GetMeshSortKey(), 0u);
}

TEST_F(RendererTest, MeshChangesReachTheRenderer)
{
    Mesh& mesh = MakeMesh(1);
    MeshRenderer& renderer = AddMeshRenderer(MakeObject());
    renderer.SetMesh(mesh.GetInstanceID());
    AABB world;
    renderer.ComputeWorldBounds(world);
    // Working out the bounds has cleared the flag, so finding it set again below must come from
    // the mesh's notification.
    EXPECT_FALSE(renderer.IsBoundsDirty());
    const Vector3f far[] = {Vector3f(0.0f, 0.0f, 0.0f), Vector3f(100.0f, 0.0f, 0.0f), Vector3f(0.0f, 1.0f, 0.0f)};
    mesh.SetVertices(far, 3);
    // This call also tells the mesh's users. The new triangle spans x 0 to 100, hence the centre
    // at 50.
    mesh.RecalculateBoundsAndNotify();
    EXPECT_TRUE(renderer.IsBoundsDirty());
    renderer.ComputeWorldBounds(world);
    EXPECT_FLOAT_EQ(world.center.x, 50.0f);
}

