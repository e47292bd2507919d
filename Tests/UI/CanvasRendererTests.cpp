// Canvas renderers under real canvases on the null device: what reaches the element list, the batches
// and "BatchedMesh" meshes a canvas builds from them, masks, group alphas, and how canvases draw and
// submit their meshes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "CanvasBatchTestSupport.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Effects/IntermediateRenderer.h"
#include "Runtime/Camera/Effects/IntermediateRenderers.h"
#include "Runtime/Camera/RenderScene.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Tools/BuiltinResources/BuiltinResources.h"
#include "Runtime/Shaders/ShaderPropertyNames.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Tests/Support/LogCapture.h"

namespace
{
using UI::Canvas;
using UI::CanvasMeshData;
using UI::CanvasRenderer;

// Material instance IDs per submesh over all meshes of the canvas, in draw order.
std::vector<int32_t> SubMeshMaterials(Canvas& canvas)
{
    // Batches may be spread over several meshes, so the lists are joined in the container's order.
    // Tests compare the result with an expected sequence, which checks the number of batches and
    // their order at once.
    std::vector<int32_t> materials;
    for (auto& entry : canvas.GetMeshData())
        materials.insert(materials.end(), entry.second.materials.begin(), entry.second.materials.end());
    return materials;
}

// The packed colours of the canvas's first mesh.
std::vector<ColorRGBA32> MeshColors(Canvas& canvas)
{
    Mesh* mesh = canvas.GetMeshData()[0].mesh;
    // A canvas without a first mesh gives an empty vector, so callers that index the result need
    // to know that the canvas was built.
    std::vector<ColorRGBA32> colors(mesh != nullptr ? mesh->GetVertexCount() : 0);
    if (!colors.empty())
        mesh->GetColors32(colors.data());
    return colors;
}

using CanvasRendererTest = CanvasBatchTest;
} // namespace

// Batches may be merged across the hierarchy only while the picture stays the same. With a spacing
// of 5 the quads span x 0-10, 5-15 and 10-20: B lies over A and under C, so C cannot join A's
// batch and the materials run 1, 2, 1. With a spacing of 20 nothing overlaps, C joins A, and two
// batches remain.
TEST_F(CanvasRendererTest, OverlapDecidesBatchesOfHierarchyOrderedRenderers)
{
    struct Case
    {
        const char* name;
        float spacing; // x distance between the quads, each 10 wide
        std::vector<int> submeshMaterials; // 1 or 2, per submesh
    } cases[] = {
        {"all three overlapping", 5.0f, {1, 2, 1}},
        {"apart", 20.0f, {1, 2}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameObject& root = MakeObject("Canvas");
        Canvas& canvas = AddCanvas(root);
        // Material 1 has the lower instance ID.
        const std::vector<Material*> materials = MakeMaterials(2);
        Material& material1 = *materials[0];
        Material& material2 = *materials[1];
        std::vector<CanvasRenderer*> renderers;
        const char* names[] = {"A", "B", "C"};
        for (int i = 0; i < 3; ++i)
        {
            CanvasRenderer& renderer = AddRenderer(MakeObject(names[i], &root));
            EXPECT_EQ(renderer.GetAbsoluteDepth(), -1) << "not registered yet";
            // The middle quad gets the other material; with one material throughout, overlap would
            // not force a split.
            SetQuad(renderer, Rectf(float(i) * c.spacing, 0.0f, 10.0f, 10.0f), i == 1 ? material2 : material1);
            renderers.push_back(&renderer);
        }
        EXPECT_TRUE(canvas.UpdateCanvas());
        std::vector<int32_t> expected;
        for (int m : c.submeshMaterials)
            expected.push_back(m == 1 ? material1.GetInstanceID() : material2.GetInstanceID());
        EXPECT_EQ(SubMeshMaterials(canvas), expected);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(renderers[size_t(i)]->GetAbsoluteDepth(), i) << "hierarchy order";
        Mesh* mesh = canvas.GetMeshData()[0].mesh;
        ASSERT_NE(mesh, nullptr);
        EXPECT_STREQ(mesh->GetName(), "BatchedMesh");
        EXPECT_EQ(mesh->GetHideFlags(), 61u);
        // Three quads of four vertices share one mesh; batches are submeshes of it, not meshes of
        // their own.
        EXPECT_EQ(mesh->GetVertexCount(), 12u);
        // The first batch of the apart case holds A and C: two quads, twelve indices.
        EXPECT_EQ(mesh->GetSubMesh(0).indexCount, c.submeshMaterials.size() == 2 ? 12u : 6u);
        // Each case builds its own canvas, so the objects of this one go before the next pass
        // starts.
        DestroyMadeObjects();
    }
}

// A mask is drawn twice, by a push copy of its material before its children and a pop copy after
// them. The test checks the properties of both copies, the order in which the canvas draws them,
// and that they vanish when the renderer stops being a mask.
TEST_F(CanvasRendererTest, MaskDrawsPushCopyChildrenThenPopCopy)
{
    GameObject& root = MakeObject("Canvas");
    Canvas& canvas = AddCanvas(root);
    Material& maskMaterial = MakeMaterial(1.0f);
    GameObject& maskObject = MakeObject("Mask", &root);
    CanvasRenderer& mask = AddRenderer(maskObject);
    SetQuad(mask, Rectf(0, 0, 100, 100), maskMaterial);
    mask.SetIsMask(true);
    // The child quads span x 0-20, 30-50 and 60-80, so none covers another and the canvas may sort
    // them by material. They get the materials in reverse, which makes sorted order and hierarchy
    // order differ.
    const std::vector<Material*> childMaterials = MakeMaterials(3);
    for (int i = 0; i < 3; ++i)
        SetQuad(AddRenderer(MakeObject("Child", &maskObject)), Rectf(float(i) * 30.0f, 10.0f, 20.0f, 20.0f), *childMaterials[size_t(2 - i)]);
    // A sibling after the mask, over it, is drawn after the mask end.
    Material& after = MakeMaterial();
    SetQuad(AddRenderer(MakeObject("After", &root)), Rectf(50, 50, 10, 10), after);

    // The renderer hands out instance IDs, not pointers. The lookup with dynamic_cast gives null
    // for a missing object as well as for one of another type, so the asserts below cover both
    // before the pointers are used.
    auto* push = dynamic_cast<Material*>(InstanceIDMapFind(mask.GetStencilPushMaterial()));
    auto* pop = dynamic_cast<Material*>(InstanceIDMapFind(mask.GetStencilPopMaterial()));
    ASSERT_NE(push, nullptr);
    ASSERT_NE(pop, nullptr);
    EXPECT_EQ(push->GetHideFlags(), 61u);
    EXPECT_EQ(pop->GetHideFlags(), 61u);
    const int32_t stencil = PropertyIDForName("_Stencil");
    const int32_t op = PropertyIDForName("_StencilOp");
    const int32_t read = PropertyIDForName("_StencilReadMask");
    const int32_t write = PropertyIDForName("_StencilWriteMask");
    const int32_t colorMask = PropertyIDForName("_ColorMask");
    // The source material has _Stencil 1, and the mask adds the next bit: 1 | 2 = 3 is the
    // reference. The write mask 2 lets the push change that new bit alone, while the read mask 1
    // tests just the bit that was there before.
    EXPECT_EQ(push->GetFloat(stencil), 3.0f);
    EXPECT_EQ(push->GetFloat(write), 2.0f);
    EXPECT_EQ(push->GetFloat(read), 1.0f);
    EXPECT_EQ(push->GetFloat(op), 2.0f);
    EXPECT_EQ(push->GetFloat(colorMask), 15.0f);
    EXPECT_EQ(pop->GetFloat(stencil), 3.0f);
    EXPECT_EQ(pop->GetFloat(write), 2.0f);
    // The pop reads both bits, 3, so it matches where the push has left its mark, and it writes
    // bit 2 again.
    EXPECT_EQ(pop->GetFloat(read), 3.0f);
    EXPECT_EQ(pop->GetFloat(op), 1.0f);
    // A colour mask of 0 keeps the second drawing of the mask's quad from painting over the
    // children; the push above writes colour with 15.
    EXPECT_EQ(pop->GetFloat(colorMask), 0.0f);
    EXPECT_EQ(maskMaterial.GetFloat(stencil), 1.0f) << "the source material is not touched";

    ASSERT_TRUE(canvas.UpdateCanvas());
    // The children between push and pop whatever their materials (here in material order, the reverse of
    // the hierarchy's).
    const std::vector<int32_t> expected = {push->GetInstanceID(), childMaterials[0]->GetInstanceID(), childMaterials[1]->GetInstanceID(),
                                           childMaterials[2]->GetInstanceID(), pop->GetInstanceID(), after.GetInstanceID()};
    // One mask gives two submeshes, so five renderers make six entries: push, three children, pop,
    // and the sibling. The mask's own material is not among them.
    EXPECT_EQ(SubMeshMaterials(canvas), expected);

    // Drawn in that order: the push and pop copies with the stencil reference 3, the rest with 0.
    device->draws.clear();
    canvas.DrawOverlay();
    // The device keeps adding to its draw list, which is why the list is cleared before the canvas
    // draws and the count can be exact.
    ASSERT_EQ(device->draws.size(), 6u);
    const int refs[] = {3, 0, 0, 0, 3, 0};
    for (size_t i = 0; i < 6; ++i)
    {
        EXPECT_EQ(device->draws[i].stencilRef, refs[i]) << i;
        EXPECT_EQ(device->draws[i].indexCount, 6u) << i;
    }

    // No longer a mask: the copies go and the mask draws with its own material again.
    const int32_t pushID = push->GetInstanceID();
    mask.SetIsMask(false);
    EXPECT_EQ(InstanceIDMapFind(pushID), nullptr);
    EXPECT_EQ(mask.GetStencilPushMaterial(), 0);
    ASSERT_TRUE(canvas.UpdateCanvas());
    EXPECT_EQ(SubMeshMaterials(canvas).front(), maskMaterial.GetInstanceID());
    // Without the pop there is one entry per renderer: the mask, three children and the sibling.
    EXPECT_EQ(SubMeshMaterials(canvas).size(), 5u);
}

TEST_F(CanvasRendererTest, BothUIShadersDeclareEveryPropertyTheMaskCopiesSet)
{
    // Properties a shader lacks are dropped by the copies ("when it has it"), which would leave masks
    // without their stencil.
    for (const char* asset : {"UI/UI-Default.shader", "UI/UI-DefaultFont.shader"})
    {
        SCOPED_TRACE(asset);
        auto* shader = static_cast<Shader*>(ProduceObject(ClassIDs::Shader, 0, kMemShader, kCreateObjectDefault));
        // The shader gets its text before the material is made from it, so HasProperty answers for
        // the properties this asset declares.
        shader->SetScript(FindBuiltinShaderText(asset));
        Material* material = Material::NewForShader(shader, 0);
        for (const char* name : {"_Stencil", "_StencilOp", "_StencilReadMask", "_StencilWriteMask", "_ColorMask"})
            EXPECT_TRUE(material->HasProperty(PropertyIDForName(name))) << name;
    }
}

// The same two renderers are refilled several times with new vertex counts, so each step also
// checks that the canvas rebuilds its meshes from changed elements. Their quads lie apart and use
// different materials, which keeps them in two batches throughout.
TEST_F(CanvasRendererTest, MeshesHoldAtMost65535VerticesAndPartialQuadsAreNotDrawn)
{
    GameObject& root = MakeObject("Canvas");
    Canvas& canvas = AddCanvas(root);
    const std::vector<Material*> materials = MakeMaterials(2);
    Material& material1 = *materials[0];
    Material& material2 = *materials[1];
    CanvasRenderer& big = AddRenderer(MakeObject("Big", &root));
    CanvasRenderer& other = AddRenderer(MakeObject("Other", &root));
    // Quad supplies as many vertices as asked for, also a count that is no multiple of four.
    const auto setVertices = [&](CanvasRenderer& renderer, const Rectf& rect, uint32_t count, Material& material) {
        const std::vector<UIVertex> vertices = Quad(rect, ColorRGBA32(255, 255, 255, 255), count);
        renderer.SetVertices(vertices.data(), static_cast<int32_t>(count));
        renderer.SetMaterial(material.GetInstanceID(), 0);
    };

    // 40000 and 30000 vertices in two batches: two meshes of one batch each.
    setVertices(big, Rectf(0, 0, 10, 10), 40000, material1);
    setVertices(other, Rectf(50, 0, 10, 10), 30000, material2);
    ASSERT_TRUE(canvas.UpdateCanvas());
    ASSERT_GE(canvas.GetMeshData().size(), 2u);
    // 40000 + 30000 = 70000 vertices would pass the limit of 65535, so the second batch opens a
    // new mesh instead of joining the first.
    EXPECT_EQ(canvas.GetMeshData()[0].mesh->GetVertexCount(), 40000u);
    EXPECT_EQ(canvas.GetMeshData()[1].mesh->GetVertexCount(), 30000u);
    EXPECT_EQ(canvas.GetMeshData()[0].GetSubMeshCount(), 1u);
    EXPECT_EQ(canvas.GetMeshData()[1].GetSubMeshCount(), 1u);
    device->draws.clear();
    canvas.DrawOverlay();
    ASSERT_EQ(device->draws.size(), 2u);
    // Four vertices make one quad of six indices: 40000 / 4 x 6 = 60000, and 30000 / 4 x 6 =
    // 45000.
    EXPECT_EQ(device->draws[0].indexCount, 60000u);
    EXPECT_EQ(device->draws[1].indexCount, 45000u);

    // One batch of 70000: reported, and nothing of it drawn; the 6-vertex batch beside it draws one quad.
    {
        // The capture has to be alive while UpdateCanvas builds the meshes, since the message is
        // logged there; the count of one also rules out a repeat per mesh or per batch.
        LogCapture log;
        setVertices(big, Rectf(0, 0, 10, 10), 70000, material1);
        setVertices(other, Rectf(50, 0, 10, 10), 6, material2);
        ASSERT_TRUE(canvas.UpdateCanvas());
        EXPECT_EQ(log.Count("Canvas element contains more than 65535 vertices. This is not supported"), 1u);
    }
    // The oversized first batch cuts before itself: mesh 0 holds no batch, mesh 1 keeps the oversized
    // batch's submesh record with no geometry, and the small batch goes to mesh 2.
    std::vector<uint32_t> vertexCounts;
    std::vector<size_t> subMeshCounts;
    for (auto& entry : canvas.GetMeshData())
    {
        // An entry may have no mesh at all, which counts as zero vertices here, just like an empty
        // mesh.
        vertexCounts.push_back(entry.second.mesh != nullptr ? entry.second.mesh->GetVertexCount() : 0u);
        subMeshCounts.push_back(entry.second.GetSubMeshCount());
    }
    ASSERT_EQ(vertexCounts.size(), 3u);
    // The small batch keeps all 6 of its vertices, though they hold one whole quad and two
    // vertices over.
    EXPECT_EQ(vertexCounts, (std::vector<uint32_t>{0u, 0u, 6u}));
    EXPECT_EQ(subMeshCounts, (std::vector<size_t>{0u, 1u, 1u}));
    device->draws.clear();
    canvas.DrawOverlay();
    // The empty submesh record must not turn into an empty draw call, so one draw is left, with
    // the six indices of the single whole quad.
    ASSERT_EQ(device->draws.size(), 1u);
    EXPECT_EQ(device->draws[0].indexCount, 6u);

    // Batches of 6 and 4 vertices in one mesh: the second batch's quad starts at vertex 6.
    setVertices(big, Rectf(0, 0, 10, 10), 6, material1);
    setVertices(other, Rectf(50, 0, 10, 10), 4, material2);
    ASSERT_TRUE(canvas.UpdateCanvas());
    Mesh& mesh = *canvas.GetMeshData()[0].mesh;
    // 6 + 4 vertices fit into one mesh, so the refilled canvas is back to a single mesh with two
    // submeshes.
    ASSERT_EQ(mesh.GetSubMeshCount(), 2u);
    dynamic_array<int32_t> first(kMemTempAlloc);
    dynamic_array<int32_t> second(kMemTempAlloc);
    mesh.GetTriangles(first, 0);
    mesh.GetTriangles(second, 1);
    // Vertices 4 and 5 are stored but no index names them. The second batch still starts after all
    // six written vertices, not after the four drawn ones; a start at 4 would mix vertices of both
    // batches.
    EXPECT_EQ(std::vector<int32_t>(first.begin(), first.end()), (std::vector<int32_t>{0, 1, 2, 2, 3, 0}));
    EXPECT_EQ(std::vector<int32_t>(second.begin(), second.end()), (std::vector<int32_t>{6, 7, 8, 8, 9, 6}));
}

TEST_F(CanvasRendererTest, SubMeshBoundsCoverEveryWrittenVertexOfTheirBatch)
{
    // Two renderers of different materials far apart: two batches, one submesh each. The bounds come
    // from all vertices written, also those past the last whole quad that no index draws.
    struct Case
    {
        // The first two lists are vertex positions per renderer, and the four corners after them
        // are the boxes expected for submesh 0 and submesh 1.
        const char* name;
        std::vector<Vector3f> first;
        std::vector<Vector3f> second;
        Vector3f firstMin, firstMax, secondMin, secondMax;
    } cases[] = {
        {"whole quads only",
         {{0, 0, 0}, {0, 10, 0}, {10, 10, 0}, {10, 0, 0}},
         {{50, 0, 0}, {50, 10, 0}, {60, 10, 0}, {60, 0, 0}},
         {0, 0, 0}, {10, 10, 0}, {50, 0, 0}, {60, 10, 0}},
        {"two trailing vertices reach outside the quad",
         {{0, 0, 0}, {0, 10, 0}, {10, 10, 0}, {10, 0, 0}, {20, 30, 0}, {-5, -7, 2}},
         {{50, 0, 0}, {50, 10, 0}, {60, 10, 0}, {60, 0, 0}},
         {-5, -7, 0}, {20, 30, 2}, {50, 0, 0}, {60, 10, 0}},
        {"a batch of three vertices draws nothing yet has bounds",
         {{0, 0, 0}, {0, 10, 0}, {10, 10, 0}, {10, 0, 0}},
         {{50, 1, 0}, {70, 2, -3}, {55, 9, 4}},
         {0, 0, 0}, {10, 10, 0}, {50, 1, -3}, {70, 9, 4}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameObject& root = MakeObject("Canvas");
        Canvas& canvas = AddCanvas(root);
        const std::vector<Material*> materials = MakeMaterials(2);
        // Makes a renderer under the canvas as well as filling it, so the order of the two calls
        // below fixes the hierarchy order and with it which submesh belongs to which list.
        const auto setVertices = [&](const char* name, const std::vector<Vector3f>& positions, Material& material) {
            std::vector<UIVertex> vertices(positions.size());
            for (size_t i = 0; i < positions.size(); ++i)
                vertices[i].position = positions[i];
            CanvasRenderer& renderer = AddRenderer(MakeObject(name, &root));
            renderer.SetVertices(vertices.data(), static_cast<int32_t>(vertices.size()));
            renderer.SetMaterial(material.GetInstanceID(), 0);
        };
        setVertices("First", c.first, *materials[0]);
        setVertices("Second", c.second, *materials[1]);
        ASSERT_TRUE(canvas.UpdateCanvas());
        Mesh& mesh = *canvas.GetMeshData()[0].mesh;
        // A batch of three vertices has no whole quad, yet it must keep its submesh; otherwise the
        // box checks below would read the wrong record.
        ASSERT_EQ(mesh.GetSubMeshCount(), 2u);
        const auto expectBox = [](const AABB& box, const Vector3f& min, const Vector3f& max) {
            EXPECT_FLOAT_EQ(box.GetMin().x, min.x);
            EXPECT_FLOAT_EQ(box.GetMin().y, min.y);
            EXPECT_FLOAT_EQ(box.GetMin().z, min.z);
            EXPECT_FLOAT_EQ(box.GetMax().x, max.x);
            EXPECT_FLOAT_EQ(box.GetMax().y, max.y);
            EXPECT_FLOAT_EQ(box.GetMax().z, max.z);
        };
        // In the second case the stray vertices (20, 30, 0) and (-5, -7, 2) widen the first box
        // from (0, 0, 0)-(10, 10, 0) to (-5, -7, 0)-(20, 30, 2).
        expectBox(mesh.GetSubMesh(0).localAABB, c.firstMin, c.firstMax);
        expectBox(mesh.GetSubMesh(1).localAABB, c.secondMin, c.secondMax);
        // The mesh's box must be the union of both submesh boxes. In the third case (0, 0, 0)-(10,
        // 10, 0) and (50, 1, -3)-(70, 9, 4) join to (0, 0, -3)-(70, 10, 4).
        Vector3f meshMin = c.firstMin, meshMax = c.firstMax;
        for (int axis = 0; axis < 3; ++axis)
        {
            meshMin[axis] = std::min(meshMin[axis], c.secondMin[axis]);
            meshMax[axis] = std::max(meshMax[axis], c.secondMax[axis]);
        }
        expectBox(mesh.GetBounds(), meshMin, meshMax);
    }
}

// Group alphas end up in the vertex colours, so a change of a group has to rebuild the mesh. The
// three steps check the product of two groups, a later change of one of them, and a canvas whose
// own group hides everything.
TEST_F(CanvasRendererTest, GroupAlphasMultiplyIntoVertexAlpha)
{
    GameObject& root = MakeObject("Canvas");
    Canvas& canvas = AddCanvas(root);
    AddGroup(root).SetAlpha(0.5f);
    GameObject& between = MakeObject("Between", &root);
    AddGroup(between).SetAlpha(0.5f);
    CanvasRenderer& image = AddRenderer(MakeObject("Image", &between));
    SetQuad(image, Rectf(0, 0, 10, 10), MakeMaterial());
    ASSERT_TRUE(canvas.UpdateCanvas());
    std::vector<ColorRGBA32> colors = MeshColors(canvas);
    ASSERT_EQ(colors.size(), 4u);
    // 128/255 x 0.5 is about 0.251, and times 255 that gives 64.
    EXPECT_EQ(colors[0].a, 64) << "0.5 (canvas, as 128/255) x 0.5 (group)";
    EXPECT_EQ(colors[0].r, 255);

    // A group changed afterwards reaches the element through "OnCanvasGroupChanged".
    static_cast<UI::CanvasGroup*>(between.FindComponentExactClass(ClassIDs::CanvasGroup))->SetAlpha(1.0f);
    ASSERT_TRUE(canvas.UpdateCanvas());
    // With the lower group at 1 the canvas's half remains: 128 of 255.
    EXPECT_EQ(MeshColors(canvas)[0].a, 128);

    // Alpha 0 at the canvas: no batches at all.
    static_cast<UI::CanvasGroup*>(root.FindComponentExactClass(ClassIDs::CanvasGroup))->SetAlpha(0.0f);
    // UpdateCanvas returns false when there is nothing to draw, so here the result says that the
    // canvas is empty, not that the update failed.
    EXPECT_FALSE(canvas.UpdateCanvas());
    EXPECT_TRUE(SubMeshMaterials(canvas).empty());
}

// Follows one renderer through inactive, active and inactive again. Changes made while its object
// is inactive stay with the renderer and do not reach the canvas's element, whereas Clear takes
// effect at once.
TEST_F(CanvasRendererTest, InactiveRendererKeepsItsElementUntilReactivatedButClearStillApplies)
{
    GameObject& root = MakeObject("Canvas");
    Canvas& canvas = AddCanvas(root);
    Material& material = MakeMaterial();
    GameObject& object = MakeObject("Image", &root);
    CanvasRenderer& renderer = AddRenderer(object);
    SetQuad(renderer, Rectf(0, 0, 10, 10), material);
    ASSERT_TRUE(canvas.UpdateCanvas());

    object.SetActive(false);
    renderer.SetColor(ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f));
    // A longer vertex list moves the renderer's storage; the element must not keep the old address.
    const std::vector<UIVertex> eight = Quad(Rectf(0, 0, 10, 10), ColorRGBA32(255, 255, 255, 255), 8);
    renderer.SetVertices(eight.data(), 8);
    // The inactive renderer passes nothing on, so the rebuild is forced by hand. It makes the
    // canvas read the element again, which would show a stale vertex address.
    canvas.GetRenderData().batchesDirty = true;
    ASSERT_TRUE(canvas.UpdateCanvas());
    // The quad was white, so green is still 255; had red come through, it would be 0.
    EXPECT_EQ(MeshColors(canvas)[0].g, 255) << "the colour waits while the object is inactive";
    // The pending change stays recorded in the dirty bits instead of being dropped.
    EXPECT_NE(renderer.GetDirtyBits(), 0);

    object.SetActive(true);
    renderer.SetColor(ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f));
    ASSERT_TRUE(canvas.UpdateCanvas());
    // Eight vertices, not four: the list set while the object was inactive has arrived too.
    EXPECT_EQ(MeshColors(canvas).size(), 8u);
    EXPECT_EQ(MeshColors(canvas)[0].g, 0);

    object.SetActive(false);
    renderer.Clear();
    EXPECT_FALSE(canvas.UpdateCanvas()) << "cleared even while inactive";
}

// Either side may be destroyed first, so neither may keep using a pointer to the other. The first
// half removes a renderer from a living canvas, the second half the canvas from under a living
// renderer.
TEST_F(CanvasRendererTest, RenderersOutliveTheirCanvasAndCanvasesOutliveTheirRenderers)
{
    GameObject& root = MakeObject("Canvas");
    Canvas& canvas = AddCanvas(root);
    Material& material = MakeMaterial();
    GameObject& first = MakeObject("First", &root);
    CanvasRenderer& destroyed = AddRenderer(first);
    CanvasRenderer& kept = AddRenderer(MakeObject("Second", &root));
    SetQuad(destroyed, Rectf(0, 0, 10, 10), material);
    SetQuad(kept, Rectf(20, 0, 10, 10), material);
    ASSERT_TRUE(canvas.UpdateCanvas());

    DestroyObjectChecked(&destroyed, false);
    ASSERT_TRUE(canvas.UpdateCanvas());
    // Both quads made eight vertices before; the four left belong to the second renderer.
    EXPECT_EQ(canvas.GetMeshData()[0].mesh->GetVertexCount(), 4u);

    DestroyObjectChecked(&canvas, false);
    // The renderer's canvas is gone: its setters only store, moving it asks nothing of the canvas.
    EXPECT_EQ(kept.GetCanvas(), nullptr);
    kept.SetColor(ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f));
    QueryTransform(kept.GetGameObject())->SetLocalPosition(Vector3f(1.0f, 2.0f, 0.0f));
    // Without a canvas the depth falls back to -1, the value a renderer has before it is
    // registered.
    EXPECT_EQ(kept.GetAbsoluteDepth(), -1);
}

// Instead of drawing directly, this canvas adds one intermediate renderer per batch to the render
// scene. The test checks what each of them carries for sorting and drawing: the sequence number,
// the sorting key, layer, material, mesh and submesh.
TEST_F(CanvasRendererTest, WorldCanvasSubmitsOneFrameRenderersWithItsSortingKey)
{
    GameObject& root = MakeObject("Canvas");
    Canvas& canvas = AddCanvas(root, 2);
    canvas.SetSortingOrder(5);
    const std::vector<Material*> materials = MakeMaterials(2);
    Material& material1 = *materials[0];
    Material& material2 = *materials[1];
    SetQuad(AddRenderer(MakeObject("A", &root)), Rectf(0, 0, 10, 10), material1);
    // B spans x 5-15 and lies partly over A, and the materials differ, so there are two batches.
    SetQuad(AddRenderer(MakeObject("B", &root)), Rectf(5, 0, 10, 10), material2);
    root.SetLayer(5);

    ASSERT_NE(GetRenderScene(), nullptr);
    // The list belongs to the scene and not to the canvas, so leftovers are cleared before entries
    // are counted.
    GetRenderScene()->ClearIntermediateRenderers();
    uint16_t sequence = 0;
    // UpdateCanvas is not called first: submitting has to build the batches itself. The counter is
    // passed in so that numbering can go on from one canvas to the next; two batches move it from
    // 0 to 2.
    canvas.SubmitBatches(nullptr, sequence);
    EXPECT_EQ(sequence, 2);
    const IntermediateRenderers& listed = GetRenderScene()->GetIntermediateRenderers();
    ASSERT_EQ(listed.GetCount(), 2u);
    for (size_t i = 0; i < 2; ++i)
    {
        const auto* renderer = static_cast<const MeshIntermediateRendererWithDistanceSortingOrder*>(listed.GetNodes()[i].renderer);
        // The numbers start at 1, and their order keeps B's batch behind A's although both share
        // one sorting key.
        EXPECT_EQ(renderer->GetDistanceSortingOrder(), i + 1);
        // The low 16 bits are 0x8000 + 5 = 0x8005 for the sorting order 5. With such an offset, an
        // unsigned comparison also puts negative orders before positive ones.
        EXPECT_EQ(renderer->GetSortingKey(), 0x80008005u);
        EXPECT_EQ(renderer->GetLayer(), 5u);
        EXPECT_EQ(renderer->GetMaterial(0), (i == 0 ? material1 : material2).GetInstanceID());
        EXPECT_EQ(renderer->GetMesh(), canvas.GetMeshData()[0].mesh);
        // Both entries use the same mesh, and the subset index picks the batch within it.
        EXPECT_EQ(renderer->GetSubsetIndex(0), static_cast<int32_t>(i));
        EXPECT_FALSE(renderer->GetReceiveShadows());
    }
    // The bounds are the canvas's: both quads, x from 0 to 15.
    EXPECT_EQ(canvas.GetCanvasBounds().min.x, 0.0f);
    EXPECT_EQ(canvas.GetCanvasBounds().max.x, 15.0f);
    // The listed renderers refer to the canvas's mesh, so they are removed before the test's
    // objects go.
    GetRenderScene()->ClearIntermediateRenderers();
}

TEST_F(CanvasRendererTest, NestedCanvasDrawsAtItsElementsPlace)
{
    GameObject& root = MakeObject("Canvas");
    Canvas& canvas = AddCanvas(root);
    const std::vector<Material*> materials = MakeMaterials(2);
    // Each renderer gets a different vertex count, so the index count of a draw tells which
    // renderer it came from: 4, 8 and 12 vertices give 6, 12 and 18 indices.
    const auto setQuads = [&](CanvasRenderer& renderer, uint32_t vertexCount, Material& material) {
        const std::vector<UIVertex> vertices = Quad(Rectf(0, 0, 10, 10), ColorRGBA32(255, 255, 255, 255), vertexCount);
        renderer.SetVertices(vertices.data(), static_cast<int32_t>(vertexCount));
        renderer.SetMaterial(material.GetInstanceID(), 0);
    };
    // A (4 vertices), the nested canvas with B (8), then C (12), all over one another.
    setQuads(AddRenderer(MakeObject("A", &root)), 4, *materials[0]);
    GameObject& nestedObject = MakeObject("Nested", &root);
    // The flag has no visible effect while the parent is opaque; it matters in the second half,
    // where the parent canvas fades out.
    AddGroup(nestedObject).SetIgnoreParentGroups(true);
    Canvas& nested = AddCanvas(nestedObject);
    ASSERT_EQ(nested.GetParentCanvas(), &canvas);
    setQuads(AddRenderer(MakeObject("B", &nestedObject)), 8, *materials[1]);
    // C shares A's material but may not join A's batch, because the nested canvas lies between
    // them in the drawing order.
    setQuads(AddRenderer(MakeObject("C", &root)), 12, *materials[0]);

    device->draws.clear();
    canvas.DrawOverlay();
    ASSERT_EQ(device->draws.size(), 3u);
    EXPECT_EQ(device->draws[0].indexCount, 6u);
    EXPECT_EQ(device->draws[1].indexCount, 12u) << "the nested canvas between A and C";
    EXPECT_EQ(device->draws[2].indexCount, 18u);
    // The flag marks submesh 1 as the nested canvas's place; when the parent comes to it, the
    // nested canvas draws its own batches there.
    ASSERT_EQ(canvas.GetMeshData()[0].nested, (std::vector<uint8_t>{0, 1, 0}));

    // The canvas faded out draws nothing of its own, but the nested canvas below a group that ignores
    // parent groups is still drawn, at full alpha.
    AddGroup(root).SetAlpha(0.0f);
    device->draws.clear();
    canvas.DrawOverlay();
    ASSERT_EQ(device->draws.size(), 1u);
    EXPECT_EQ(device->draws[0].indexCount, 12u);
    // A parent alpha of 0 multiplied in would give 0 here, so 255 shows that the walk stopped at
    // the nested object's group.
    EXPECT_EQ(MeshColors(nested)[0].a, 255);
}

TEST_F(CanvasRendererTest, ReparentingAndSiblingOrderRebuildTheElementLists)
{
    GameObject& firstRoot = MakeObject("First");
    GameObject& secondRoot = MakeObject("Second");
    Canvas& first = AddCanvas(firstRoot);
    Canvas& second = AddCanvas(secondRoot);
    const std::vector<Material*> materials = MakeMaterials(2);
    GameObject& movedObject = MakeObject("Moved", &firstRoot);
    CanvasRenderer& moved = AddRenderer(movedObject);
    SetQuad(moved, Rectf(0, 0, 10, 10), *materials[1]);
    EXPECT_TRUE(first.UpdateCanvas());
    // Nothing sits below the second canvas yet, so its update reports that there is nothing to
    // draw.
    EXPECT_FALSE(second.UpdateCanvas());

    QueryTransform(movedObject)->SetParent(QueryTransform(secondRoot), kLocalPositionStays);
    EXPECT_FALSE(first.UpdateCanvas()) << "the old canvas lets the element go";
    // The new canvas must take the element over without any setter being called on the renderer;
    // the move alone has to cause it.
    EXPECT_TRUE(second.UpdateCanvas());
    EXPECT_EQ(moved.GetCanvas(), &second);

    // Overlapping elements of two materials draw in hierarchy order, which the sibling order decides.
    GameObject& otherObject = MakeObject("Other", &secondRoot);
    // This quad spans 5-15 on both axes and overlaps the moved one at 0-10, which rules out
    // sorting by material.
    SetQuad(AddRenderer(otherObject), Rectf(5, 5, 10, 10), *materials[0]);
    ASSERT_TRUE(second.UpdateCanvas());
    // The moved quad comes first with the second material. Sorting by material ID would give the
    // reverse, so this order can come from the hierarchy alone.
    EXPECT_EQ(SubMeshMaterials(second), (std::vector<int32_t>{materials[1]->GetInstanceID(), materials[0]->GetInstanceID()}));
    QueryTransform(otherObject)->SetSiblingIndex(0);
    ASSERT_TRUE(second.UpdateCanvas());
    EXPECT_EQ(SubMeshMaterials(second), (std::vector<int32_t>{materials[0]->GetInstanceID(), materials[1]->GetInstanceID()}));
    // The other object now has place 0, so the moved renderer goes from depth 0 to 1.
    EXPECT_EQ(moved.GetAbsoluteDepth(), 1);
}
