// Panels drawing their sprites on the headless player: the batcher's sub-meshes and batch objects in
// both render modes, what leaves a sprite out, culling at the view's border, batch objects following
// the panel and coming and going with the batches, the shared buffers and the reuse pool, and the
// failures of a bad render mode.
#include <gtest/gtest.h>

#include "PelkariTestSupport.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/Material.h"
#include "Scripts/Engine/Shader.h"
#include "Scripts/Engine/Mesh.h"
#include "Scripts/Engine/MeshFilter.h"
#include "Scripts/Engine/MeshRenderer.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/Pelkari/PelBuffer.h"
#include "Scripts/Kits/Pelkari/PelMaterialCache.h"
#include "Scripts/Kits/Pelkari/PelMeshBatcher.h"
#include "Scripts/Kits/Pelkari/PelTexts.h"

namespace pelkaritest
{
namespace
{
using namespace PelLevelManager;
using QuarnEngine::Color;
using QuarnEngine::Vector2;
using QuarnEngine::Vector3;

// Puts sprites on the scene's panel, steps a frame so that the panel's batcher rebuilds, and reads
// the meshes and materials from the batch objects. A drawn sprite adds four vertices, so the
// vertex count tells how many sprites got through. Tests that need a mode or culling other than
// the panel's default set it on the panel themselves. The last test leaves the panel aside and
// works on the buffer and the reuse pool alone.
class PelkariBatching : public PelkariSceneTest
{
protected:
    void SetUp() override
    {
        // The panel comes from StartScene, so the batcher can be fetched only after it. A failed
        // ASSERT here keeps the test body from running with a null batcher.
        PelkariSceneTest::SetUp();
        StartScene();
        // Two separate textures give two materials; sprites made with the same one can share a
        // material.
        red = MakeTexture(4, 4, Color(1, 0, 0, 1));
        blue = MakeTexture(4, 4, Color(0, 0, 1, 1));
        batcher = panel->GetComponent<PelMeshBatcher>();
        ASSERT_TRUE(batcher) << "a panel brings its batcher";
        ASSERT_TRUE(panel->GetComponent<PelMaterialCache>()) << "and its material cache";
    }
    void TearDown() override
    {
        batcher = nullptr;
        red = blue = nullptr;
        PelkariSceneTest::TearDown();
    }
    // Looked up anew at each call, because a rebuild can change the list. A missing batch throws
    // from at() instead of reading past the end.
    Ref<QuarnEngine::Mesh> MeshOf(size_t batch) const { return batcher->BatchMeshes().at(batch)->get_mesh(); }
    Ref<QuarnEngine::MaterialArray> MaterialsOf(size_t batch) const
    {
        // The shared materials, so that entries can be compared by pointer.
        return batcher->BatchMeshes().at(batch)->GetComponent<QuarnEngine::MeshRenderer>()->get_sharedMaterials();
    }
    int32_t VertexCount(size_t batch) const { return MeshOf(batch)->get_vertexCount(); }

    Ref<QuarnEngine::Texture2D> red, blue;
    Ref<PelMeshBatcher> batcher;
};

TEST_F(PelkariBatching, SubMeshesFollowDepthOrderWithOneMaterialPerRun)
{
    // Made out of depth order: the batcher sorts them.
    Ref<PelSprite> c = MakeSprite("C", red, Vector2(10, 10));
    c->depth = 2;
    Ref<PelSprite> a = MakeSprite("A", red, Vector2(10, 10));
    a->depth = 0;
    Ref<PelSprite> b = MakeSprite("B", blue, Vector2(10, 10));
    b->depth = 1;
    harness.StepFrame();
    ASSERT_EQ(batcher->BatchMeshes().size(), 1u);
    // By depth the order is A red, B blue, C red. Only neighbours are joined, so that makes three
    // runs, although there are just two materials.
    EXPECT_EQ(MeshOf(0)->get_subMeshCount(), 3) << "the two red sprites are separated by the blue one";
    EXPECT_EQ(VertexCount(0), 12);
    const auto materials = MaterialsOf(0);
    ASSERT_EQ(materials->Length(), 3);
    EXPECT_EQ((*materials)[0].Get(), (*materials)[2].Get()) << "one material per texture and shader";
    EXPECT_NE((*materials)[0].Get(), (*materials)[1].Get());
    EXPECT_EQ((*materials)[0]->get_shader()->get_name(), PelSprite::kTexturedShader);

    // Neighbours of one material share a sub-mesh.
    b->depth = 5;
    harness.StepFrame();
    EXPECT_EQ(MeshOf(0)->get_subMeshCount(), 2);
    EXPECT_EQ(VertexCount(0), 12);
}

TEST_F(PelkariBatching, MeshPerBatchGroupsEqualDepthsAndMaterialsIntoOneObject)
{
    // Set before the first frame, so that no batch of the other mode is ever built here.
    panel->renderMode = PelPanelRenderMode::MeshPerBatch;
    Ref<PelSprite> first = MakeSprite("First", red, Vector2(10, 10));
    Ref<PelSprite> second = MakeSprite("Second", red, Vector2(10, 10));
    harness.StepFrames(2);
    ASSERT_EQ(batcher->BatchMeshes().size(), 1u) << "equal depth, equal material";
    EXPECT_EQ(VertexCount(0), 8);
    EXPECT_EQ((*MaterialsOf(0))[0]->get_shader()->get_name(), PelSprite::kTexturedDepthShader);

    second->depth = 3;
    harness.StepFrames(2);
    // The z is -10 times the depth: 3 gives -30.
    EXPECT_EQ(second->get_transform()->get_localPosition().z, -30.0f) << "a sprite's depth gives its z here";
    ASSERT_EQ(batcher->BatchMeshes().size(), 2u) << "another depth, another batch";

    // Five batches, then two (three objects destroyed at once), then five again.
    for (int i = 0; i < 3; ++i)
        MakeSprite("More" + std::to_string(i), blue, Vector2(5, 5))->depth = 10 + i;
    // The three new sprites share a texture but have depths 10, 11 and 12, so each is a batch of
    // its own: 2 + 3 = 5.
    harness.StepFrames(2);
    ASSERT_EQ(batcher->BatchMeshes().size(), 5u);
    // Held to compare by identity after the list has shrunk.
    const Ref<PelBatchMesh> kept = batcher->BatchMeshes()[0];
    for (const char* name : {"More0", "More1", "More2"})
        QuarnEngine::GameObject::Find("/GUI/Panel/" + std::string(name))->SetActive(false);
    harness.StepFrame();
    EXPECT_EQ(batcher->BatchMeshes().size(), 2u);
    EXPECT_EQ(batcher->BatchMeshes()[0].Get(), kept.Get()) << "batch objects are reused from frame to frame";
    for (const char* name : {"More0", "More1", "More2"})
        QuarnEngine::GameObject::Find("/GUI/Panel/" + std::string(name))->SetActive(true);
    harness.StepFrame();
    EXPECT_EQ(batcher->BatchMeshes().size(), 5u);

    // Without sprites this mode keeps no batch object.
    for (const Ref<PelSprite>& sprite : panel->Sprites().Snapshot())
        sprite->visible = false;
    harness.StepFrame();
    EXPECT_TRUE(batcher->BatchMeshes().empty());
}

TEST_F(PelkariBatching, AnEmptyPanelKeepsOneClearedMeshInSubMeshMode)
{
    harness.StepFrame();
    // Unlike the mode with one mesh per batch, which ends with an empty list, this one keeps its
    // object and clears the mesh.
    ASSERT_EQ(batcher->BatchMeshes().size(), 1u);
    EXPECT_EQ(MeshOf(0)->get_subMeshCount(), 0);
    EXPECT_EQ(VertexCount(0), 0);
    const Ref<PelBatchMesh> batch = batcher->BatchMeshes()[0];
    EXPECT_EQ(batch->get_gameObject()->get_name(), PelTexts::kBatchObjectName);
    EXPECT_EQ(static_cast<int32_t>(batch->get_gameObject()->get_hideFlags()), 61);
    EXPECT_EQ(static_cast<int32_t>(batch->get_mesh()->get_hideFlags()), 52);
    // Having no parent, a batch object does not move with the panel by itself; the batcher has to
    // copy position, scale and layer to it.
    EXPECT_FALSE(batch->get_transform()->get_parent()) << "batch objects are roots";
}

TEST_F(PelkariBatching, HiddenTransparentInactiveAndUndrawableSpritesAddNothing)
{
    // Stays drawn through all the cases: a count of 4 means this sprite is there and the hidden
    // one is not, which an empty mesh could not show.
    Ref<PelSprite> shown = MakeSprite("Shown", red, Vector2(10, 10));
    struct Case
    {
        const char* name;
        void (*hide)(PelSprite&);
    };
    // The alpha 1e-45f rounds to the smallest positive float, not to zero, so a plain comparison
    // with zero would let that sprite through.
    const Case cases[] = {
        {"not visible", [](PelSprite& s) { s.visible = false; }},
        {"tint alpha 0", [](PelSprite& s) { s.tint = Color(1, 1, 1, 0); }},
        {"tint alpha nearly 0", [](PelSprite& s) { s.tint = Color(1, 1, 1, 1e-45f); }},
        {"inactive", [](PelSprite& s) { s.get_gameObject()->SetActive(false); }},
        {"no texture", [](PelSprite& s) { s.texture = nullptr; }},
        {"an atlas without the item", [](PelSprite& s) {
             s.inputType = PelSpriteInputType::Atlas;
             s.atlasItemGuid = "missing";
         }},
    };
    for (const Case& c : cases)
    {
        Ref<PelSprite> hidden = MakeSprite(c.name, blue, Vector2(10, 10));
        // Applied before the sprite's first frame, so it is never drawn, not even once.
        c.hide(*hidden);
        harness.StepFrame();
        EXPECT_EQ(VertexCount(0), 4) << c.name;
        // Removed at once, so that each case is counted with only its own sprite beside the shown
        // one.
        QuarnEngine::Object::DestroyImmediate(Ref<QuarnEngine::Object>(hidden->get_gameObject()));
    }
}

TEST_F(PelkariBatching, CullingLeavesOutSpritesBeyondTheViewButKeepsThoseTouchingIt)
{
    panel->cullOffscreenSprites = true;
    // The view's left edge in GUI units: half the GUI width left of the root.
    const float left = -root->ScreenWidth() / 2.0f;
    Ref<PelSprite> outside = MakeSprite("Outside", red, Vector2(10, 10));
    // Puts the sprite's position on its right edge. With a view 800 units wide the left border is
    // -400: at -401 the sprite spans -411 to -401 and is out, at -400 its edge lies exactly on the
    // border.
    outside->pivot = PelSpritePivot::RightBottom;
    outside->get_transform()->set_localPosition(Vector3(left - 1.0f, 0, 0));
    harness.StepFrame();
    EXPECT_EQ(VertexCount(0), 0) << "entirely left of the view";
    outside->get_transform()->set_localPosition(Vector3(left, 0, 0));
    harness.StepFrame();
    EXPECT_EQ(VertexCount(0), 4) << "touching the border counts as in view";
    panel->cullOffscreenSprites = false;
    // Far outside, where culling would certainly drop it.
    outside->get_transform()->set_localPosition(Vector3(left - 100.0f, 0, 0));
    harness.StepFrame();
    EXPECT_EQ(VertexCount(0), 4) << "without culling every sprite is drawn";
}

TEST_F(PelkariBatching, BatchObjectsFollowThePanelAndComeAndGoWithTheBatcher)
{
    MakeSprite("Sprite", red, Vector2(10, 10));
    // Moves the root, not the panel, so the batch object must take the panel's world position and
    // not its local one.
    rootObject->get_transform()->set_position(Vector3(1, 2, 3));
    panel->get_gameObject()->set_layer(9);
    harness.StepFrames(2);
    const Ref<PelBatchMesh> batch = batcher->BatchMeshes().at(0);
    const Ref<QuarnEngine::Transform> own = panel->get_transform();
    EXPECT_TRUE(Vector3::OperatorEqual(batch->get_transform()->get_position(), own->get_position()));
    // For an object without a parent the local scale is the world scale, so it has to equal the
    // panel's scale through all its parents.
    EXPECT_TRUE(Vector3::OperatorEqual(batch->get_transform()->get_localScale(), own->get_lossyScale()));
    EXPECT_EQ(batch->get_gameObject()->get_layer(), 9);
    // The vertices are in the panel's space: the 10-unit sprite spans 10 units of the mesh.
    const auto vertices = MeshOf(0)->get_vertices();
    // Vertices 0 and 2 lie on opposite sides of the quad. The scale of the parents must not show
    // here, because the batch object's transform already applies it.
    EXPECT_NEAR((*vertices)[2].x - (*vertices)[0].x, 10.0f, 1e-4f);

    // Switching the batcher off and on acts on the batch objects at once, without a frame in
    // between.
    batcher->set_enabled(false);
    EXPECT_FALSE(batch->get_gameObject()->get_activeSelf());
    batcher->set_enabled(true);
    EXPECT_TRUE(batch->get_gameObject()->get_activeSelf());
    QuarnEngine::Object::DestroyImmediate(Ref<QuarnEngine::Object>(batcher));
    harness.StepFrame();
    // The reference outlives the engine object, so the engine's own test for existence is used,
    // not a null check.
    EXPECT_FALSE(QuarnEngine::Object::OperatorBool(Ref<QuarnEngine::Object>(batch))) << "destroyed with the batcher";
}

TEST_F(PelkariBatching, ABadRenderModeKeepsLastFramesMeshesAndTellsWhy)
{
    MakeSprite("Sprite", red, Vector2(10, 10));
    harness.StepFrame();
    ASSERT_EQ(VertexCount(0), 4);
    panel->renderMode = static_cast<PelPanelRenderMode>(2);
    // Would raise the count to 8 if the mesh were rebuilt, so a count of 4 shows that nothing was
    // touched.
    MakeSprite("Another", red, Vector2(10, 10));
    harness.Log().ExpectError(PelTexts::kValueOutOfRange);
    harness.StepFrame();
    EXPECT_TRUE(harness.Log().CheckErrors());
    EXPECT_EQ(VertexCount(0), 4) << "untouched";
    // A valid mode is enough to recover: the next frame draws both sprites.
    panel->renderMode = PelPanelRenderMode::SubMeshes;
    harness.StepFrame();
    EXPECT_EQ(VertexCount(0), 8);
}

TEST_F(PelkariBatching, ASpriteWithoutAMaterialStopsTheRebuildWhenItFollowsAnother)
{
    Ref<PelSprite> first = MakeSprite("First", red, Vector2(10, 10));
    Ref<PelSprite> later = MakeSprite("Later", red, Vector2(10, 10));
    later->depth = 1;
    // Builds the meshes that the failed rebuild must leave alone.
    harness.StepFrame();
    ASSERT_EQ(VertexCount(0), 8);

    // A private material whose shader is not there: the sprite has no material.
    later->SetCustomShader("No Such Shader", PelMaterialSetup::FromFunction([](Ref<QuarnEngine::Material>) {}));
    harness.Log().ExpectError(PelMaterialCache::kShaderNotFoundMessage);
    EXPECT_FALSE(batcher->CanBatch(first, later)) << "the earlier sprite compares its material with none";
    // The order of the arguments matters: the first sprite's material is the one used for the
    // comparison, so a missing one throws there, while a missing second one only gives false.
    EXPECT_THROW(batcher->CanBatch(later, first), System::NullReferenceException);
    // Called directly instead of through a frame, so that the exception reaches the test.
    EXPECT_THROW(batcher->Rebuild(), System::NullReferenceException);
    EXPECT_TRUE(harness.Log().CheckErrors());
    EXPECT_EQ(VertexCount(0), 8) << "the batch objects keep last frame's meshes";
}

TEST_F(PelkariBatching, BuffersGrowByDoublingAndTheReusePoolRefusesADoubleRelease)
{
    PelBuffer<int32_t> buffer(2);
    for (int32_t i = 0; i < 5; ++i)
        buffer.Add(i);
    EXPECT_EQ(buffer.count(), 5);
    // Room for 2 takes 0 and 1. The third element needs 3 places and gets 6, which also hold the
    // last two.
    EXPECT_EQ(buffer.array()->Length(), 6) << "twice what the third element needed";
    buffer.Trim();
    EXPECT_EQ(buffer.array()->Length(), 5);
    // Removes by value; each value equals its index here. The later elements move down, so 3 goes
    // from index 3 to 2, and four elements are left.
    EXPECT_TRUE(buffer.Remove(2));
    EXPECT_EQ(buffer.IndexOf(3), 2);
    // The index is checked against the count of 4, not against the storage, which still has 5
    // places.
    EXPECT_THROW(buffer[4], System::IndexOutOfRangeException);
    EXPECT_THROW(buffer[-1], System::IndexOutOfRangeException);
    buffer.Clear();
    EXPECT_EQ(buffer.array()->Length(), 5) << "clearing keeps the storage";

    PelReusePool<int32_t> pool;
    pool.Add(7);
    EXPECT_EQ(pool.Take(), 7);
    EXPECT_FALSE(pool.CanTake());
    pool.Release(7);
    harness.Log().ExpectError(PelTexts::kDoubleRelease);
    // The second release is reported and dropped. If it were kept, 7 could be taken twice and two
    // users would share one entry.
    pool.Release(7);
    EXPECT_TRUE(harness.Log().CheckErrors());
    EXPECT_EQ(harness.Log().Count(PelTexts::kDoubleRelease), 1u);
    EXPECT_EQ(pool.Take(), 7) << "still one available entry";
    EXPECT_EQ(pool.Take(), 0) << "none left: the default";
}
} // namespace
} // namespace pelkaritest
