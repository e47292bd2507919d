// Static batching from the script side: which objects take part, where the vertex limit splits batches,
// what a built batch does to its objects' mesh filters and renderers, and the order the objects are
// taken in. The natives are the engine's own combine, reached through the binding list.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "EngineSceneTestSupport.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Utilities/dynamic_array.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Renderers/MeshFilter.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Scripts/Engine/Material.h"
#include "Scripts/Engine/Renderer.h"
#include "Scripts/Engine/StaticBatchBuilder.h"
#include "Scripts/Engine/StaticBatchOrder.h"
#include "Scripts/Engine/StaticBatchingUtility.h"
#include "Scripts/Engine/Transform.h"

namespace
{
namespace qe = QuarnEngine;
using scripting::Ref;

// Builds objects with native meshes, materials and shaders, passes them to
// StaticBatchingUtility::CombineStatic as a script array, and reads the outcome back from the
// native filters and renderers. Because batching sorts by material ID, helpers hand out materials
// in ascending ID order when a test depends on the sequence. The Make helpers record the assets
// they create in m_Owned and the objects in m_Batchable. TearDown needs both lists, since the
// combined meshes can be found solely through the objects that use them.
class StaticBatchingApi : public EngineSceneTest
{
protected:
    // Order matters: the mesh IDs are read while the filters still exist, then the base class
    // takes the scene down, and the assets go last.
    void TearDown() override
    {
        // The combined meshes the batches made, found through the filters that use them.
        for (const Ref<qe::GameObject>& each : m_Batchable)
            if (::MeshFilter* filter = NativeFilter(each))
                m_Owned.push_back(filter->GetSharedMesh());
        // Lets go of the script references before the base class tears down the scene they belong
        // to.
        m_Batchable.clear();
        EngineSceneTest::TearDown();
        // An ID can be listed more than once, since objects of one batch share a mesh and an
        // unbatched object still uses the mesh MakeMesh recorded. Resolving the ID first turns the
        // later entries into null, so nothing is destroyed twice.
        for (int32_t id : m_Owned)
            if (Object* live = ResolvePPtr(id))
                DestroyObjectNow(live);
        m_Owned.clear();
    }

    // A mesh of vertexCount vertices along the x axis, with one triangle in each sub-mesh; the
    // triangle of sub-mesh s starts at vertex s.
    ::Mesh* MakeMesh(int32_t vertexCount, int32_t subMeshCount = 1)
    {
        ::Mesh* mesh = CreateMeshObject();
        // Vertex i sits at x = i, so positions are distinct and vertex 0 is at the origin, which
        // the root test relies on.
        std::vector<Vector3f> positions(static_cast<size_t>(vertexCount));
        for (int32_t i = 0; i < vertexCount; ++i)
            positions[static_cast<size_t>(i)] = Vector3f(static_cast<float>(i), 0.0f, 0.0f);
        mesh->SetVertices(positions.data(), static_cast<uint32_t>(vertexCount));
        mesh->SetSubMeshCount(static_cast<uint32_t>(subMeshCount), true);
        for (int32_t s = 0; s < subMeshCount; ++s)
        {
            // Sub-mesh s uses vertices s, s + 1 and s + 2, so a mesh needs at least subMeshCount +
            // 2 vertices. With three sub-meshes the last triangle is 2, 3, 4.
            const uint32_t triangle[] = {static_cast<uint32_t>(s), static_cast<uint32_t>(s + 1), static_cast<uint32_t>(s + 2)};
            mesh->SetIndices32(triangle, 3, static_cast<uint32_t>(s), kPrimitiveTriangles);
        }
        // Kept as an ID rather than a pointer, so that TearDown can tell whether the mesh is still
        // alive.
        m_Owned.push_back(mesh->GetInstanceID());
        return mesh;
    }
    // A material whose shader asks not to be batched when disableBatching is set.
    ::Material* MakeMaterial(bool disableBatching = false)
    {
        auto* shader = static_cast<Shader*>(ProduceObject(ClassIDs::Shader, 0, kMemShader, kCreateObjectDefault));
        // Both variants carry the DisableBatching tag and differ in its value alone, so a test
        // that compares them shows that the value counts and not the presence of the tag.
        shader->SetScript(std::string("Shader \"Test/Batch\" { SubShader { Tags { \"DisableBatching\" = \"") +
                          (disableBatching ? "True" : "False") + "\" } Pass { } } }");
        m_Owned.push_back(shader->GetInstanceID());
        ::Material* material = ::Material::NewForShader(shader, 0);
        m_Owned.push_back(material->GetInstanceID());
        return material;
    }
    // A game object with a mesh filter holding the mesh (none for null) and a mesh renderer with the
    // materials; withFilter false leaves out the filter.
    Ref<qe::GameObject> MakeBatchable(const char* name, ::Mesh* mesh, const std::vector<::Material*>& materials, bool withFilter = true)
    {
        Ref<qe::GameObject> gameObject = Make(name);
        ::GameObject& native = *static_cast<::GameObject*>(GetWrapperCachedPtr(gameObject.Get()));
        ::MeshFilter* filter = nullptr;
        if (withFilter)
        {
            // The filter is added before the renderer but stays empty until both components are in
            // place.
            filter = static_cast<::MeshFilter*>(AddComponentValidated(native, ClassIDs::MeshFilter, nullptr, nullptr));
            EXPECT_NE(filter, nullptr);
        }
        auto* renderer = static_cast<::Renderer*>(AddComponentValidated(native, ClassIDs::MeshRenderer, nullptr, nullptr));
        EXPECT_NE(renderer, nullptr);
        if (renderer != nullptr)
        {
            // The slot count is set first so that the indices assigned below exist. It may differ
            // from the mesh's sub-mesh count, which the material test uses on purpose.
            renderer->SetMaterialCount(static_cast<int32_t>(materials.size()));
            for (size_t i = 0; i < materials.size(); ++i)
                renderer->SetMaterial(static_cast<int32_t>(i), materials[i]->GetInstanceID());
        }
        // Set once both are there, so that the filter hands the mesh to the renderer.
        if (filter != nullptr && mesh != nullptr)
            filter->SetSharedMesh(mesh->GetInstanceID());
        m_Batchable.push_back(gameObject);
        return gameObject;
    }
    // Materials sorted by object ID, ascending.
    std::vector<::Material*> MakeMaterialsInIdOrder(size_t count)
    {
        std::vector<::Material*> materials;
        for (size_t i = 0; i < count; ++i)
            materials.push_back(MakeMaterial());
        // Creation order is not relied on to give ascending IDs, so the materials are sorted
        // explicitly.
        std::sort(materials.begin(), materials.end(), [](const ::Material* a, const ::Material* b) { return a->GetInstanceID() < b->GetInstanceID(); });
        return materials;
    }
    // One batchable object per vertex count, each with its own material made in that order, so that
    // the batching order is the order given.
    std::vector<Ref<qe::GameObject>> MakeInOrder(const std::vector<int32_t>& vertexCounts)
    {
        // Object i gets the i-th lowest material ID. The batching sort therefore leaves the
        // sequence alone, and vertexCounts reads directly as the order in which batches fill up.
        std::vector<::Material*> materials = MakeMaterialsInIdOrder(vertexCounts.size());
        std::vector<Ref<qe::GameObject>> made;
        for (size_t i = 0; i < vertexCounts.size(); ++i)
            made.push_back(MakeBatchable(("Static" + std::to_string(i)).c_str(), MakeMesh(vertexCounts[i]), {materials[i]}));
        return made;
    }
    // Copies the references into the script array type that CombineStatic takes. Null elements are
    // passed on as they are, which the null test needs.
    static Ref<qe::GameObjectArray> ArrayOf(const std::vector<Ref<qe::GameObject>>& objects)
    {
        auto array = qe::GameObjectArray::New(static_cast<int32_t>(objects.size()));
        for (size_t i = 0; i < objects.size(); ++i)
            (*array)[static_cast<int32_t>(i)] = objects[i];
        return array;
    }

    // Requires a live native object, since the cached pointer is dereferenced without a check.
    static ::GameObject& Native(const Ref<qe::GameObject>& gameObject)
    {
        return *static_cast<::GameObject*>(GetWrapperCachedPtr(gameObject.Get()));
    }
    // Gives null both when the native object is gone and when it has no mesh filter; TearDown and
    // the skip test depend on that.
    static ::MeshFilter* NativeFilter(const Ref<qe::GameObject>& gameObject)
    {
        ::GameObject* native = static_cast<::GameObject*>(GetWrapperCachedPtr(gameObject.Get()));
        return native != nullptr ? static_cast<::MeshFilter*>(native->FindComponentOfClass(ClassIDs::MeshFilter)) : nullptr;
    }
    static ::Renderer& NativeRenderer(const Ref<qe::GameObject>& gameObject) { return *static_cast<::Renderer*>(Native(gameObject).FindComponentOfClass(ClassIDs::MeshRenderer)); }
    // Needs an object with a filter; the result is the mesh's instance ID, so it can be compared
    // before and after batching.
    static int32_t MeshOf(const Ref<qe::GameObject>& gameObject) { return NativeFilter(gameObject)->GetSharedMesh(); }
    // Null when the ID doesn't resolve to a mesh, which is why callers assert on the result before
    // using it.
    static ::Mesh* CombinedOf(const Ref<qe::GameObject>& gameObject) { return dynamic_cast<::Mesh*>(ResolvePPtr(MeshOf(gameObject))); }

    // Instance IDs of the meshes, shaders and materials to destroy after the scene is gone.
    std::vector<int32_t> m_Owned;
    // The objects made by MakeBatchable, kept so that TearDown can reach their filters.
    std::vector<Ref<qe::GameObject>> m_Batchable;
};

// A batch takes meshes up to 64000 vertices; a batch left with one mesh (or none) is not built, and the
// objects of a built batch draw their own sub-meshes of the combined mesh.
TEST_F(StaticBatchingApi, TheVertexLimitSplitsBatchesAndALoneMeshIsNeverCombined)
{
    struct Case
    {
        const char* name;
        std::vector<int32_t> vertexCounts;
        std::vector<bool> combined;
        const char* meshName; // of the batch the combined objects share
    };
    // In the first row 30000 + 30000 = 60000 fits, but adding 4001 gives 64001, so the third mesh
    // starts a batch and stays alone in it. In the third row 64500 is too large even for an empty
    // batch: the empty first batch is closed, the large mesh sits alone in the second, and the two
    // small ones form the third. The suffix 3 shows that batches which are not built are counted
    // too. The last row sums to exactly 64000, which still fits.
    const Case cases[] = {
        {"60000 fit, 64001 do not", {30000, 30000, 4001}, {true, true, false}, "Combined Mesh (root: scene)"},
        {"two too large for one batch", {40000, 40000}, {false, false}, nullptr},
        {"one past the limit alone, then a third batch", {64500, 100, 100}, {false, true, true}, "Combined Mesh (root: scene) 3"},
        {"exactly the limit", {63990, 10}, {true, true}, "Combined Mesh (root: scene)"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::vector<Ref<qe::GameObject>> objects = MakeInOrder(c.vertexCounts);
        // Mesh IDs from before the call, needed to tell an untouched object from one that now
        // draws a combined mesh.
        std::vector<int32_t> before;
        for (const Ref<qe::GameObject>& each : objects)
            before.push_back(MeshOf(each));

        qe::StaticBatchingUtility::CombineStatic(ArrayOf(objects), nullptr);

        ::Mesh* shared = nullptr;
        // Expected position within the combined mesh. Both counters advance for combined objects
        // alone, so an object left out shifts neither of them.
        int32_t subMesh = 0;
        int32_t firstVertex = 0;
        for (size_t i = 0; i < objects.size(); ++i)
        {
            ::Renderer& renderer = NativeRenderer(objects[i]);
            // An object left alone must look untouched: same mesh and a static batch index of 0.
            if (!c.combined[i])
            {
                EXPECT_EQ(MeshOf(objects[i]), before[i]) << i << " keeps its mesh";
                EXPECT_EQ(renderer.GetStaticBatchIndex(), 0) << i;
                continue;
            }
            ::Mesh* combined = CombinedOf(objects[i]);
            ASSERT_NE(combined, nullptr) << i;
            ASSERT_NE(combined->GetInstanceID(), before[i]) << i << " draws from a combined mesh";
            if (shared == nullptr)
                shared = combined;
            EXPECT_EQ(combined, shared) << i << " shares its batch's mesh";
            EXPECT_STREQ(combined->GetName(), c.meshName);
            EXPECT_EQ(renderer.GetSubsetIndex(0), subMesh) << i << " draws its own sub-mesh";
            EXPECT_NE(renderer.GetStaticBatchIndex(), 0) << i;
            EXPECT_EQ(renderer.GetStaticBatchRoot(), 0) << "no root";
            EXPECT_TRUE(renderer.GetEnabled());
            // The sub-mesh's triangle moved past the vertices of the meshes before it.
            dynamic_array<int32_t> triangle;
            combined->GetTriangles(triangle, static_cast<uint32_t>(subMesh));
            ASSERT_EQ(triangle.size(), 3u);
            // Each source triangle starts at vertex 0 of its own mesh, so its first index must
            // equal the total of the vertex counts before it: 0 for the first mesh of the first
            // row, 30000 for the second.
            EXPECT_EQ(triangle[0], firstVertex);
            ++subMesh;
            firstVertex += c.vertexCounts[i];
        }
        // Stays null in the row where nothing is combined. Otherwise the totals must match, so the
        // combined mesh holds no extra vertices or sub-meshes: 60000 and 2 in the first row.
        if (shared != nullptr)
        {
            EXPECT_EQ(static_cast<int32_t>(shared->GetVertexCount()), firstVertex);
            EXPECT_EQ(static_cast<int32_t>(shared->GetSubMeshCount()), subMesh);
        }
    }
}

// A renderer with more materials than its mesh has sub-meshes warns once and keeps only as many
// materials, for good; one with fewer materials contributes only the sub-meshes it has materials for.
TEST_F(StaticBatchingApi, MaterialsAndSubMeshesAreMatchedUpAndExtraMaterialsAreDroppedForGood)
{
    ::Material* shared = MakeMaterial();
    // Both objects have the same first material, so the sort keeps them together; this one has
    // three materials for two sub-meshes, the next one material for three.
    Ref<qe::GameObject> many = MakeBatchable("Many", MakeMesh(10, 2), {shared, MakeMaterial(), MakeMaterial()});
    Ref<qe::GameObject> few = MakeBatchable("Few", MakeMesh(10, 3), {shared});
    // Discards anything logged during setup, so that the counts below cover the batching call
    // alone.
    ClearLog();

    qe::StaticBatchingUtility::CombineStatic(ArrayOf({many, few}), nullptr);

    const std::string warning = "The renderer has 3 materials but its mesh has only 2 submeshes; static batching keeps only the first "
                                "materials of the renderer.";
    EXPECT_EQ(log.Count(warning), 1u);
    // Together with the count above, this shows that having too few materials raises no message of
    // its own.
    EXPECT_EQ(log.messages.size(), 1u);
    EXPECT_EQ(NativeRenderer(many).GetMaterialCount(), 2);
    EXPECT_EQ(NativeRenderer(many).GetMaterial(0), shared->GetInstanceID());
    ::Mesh* combined = CombinedOf(many);
    ASSERT_NE(combined, nullptr);
    EXPECT_EQ(CombinedOf(few), combined);
    // Few adds one of its three sub-meshes because it has one material; taking all of its
    // sub-meshes would make the total five.
    EXPECT_EQ(combined->GetSubMeshCount(), 3u) << "two of Many, the first of Few";
    EXPECT_EQ(NativeRenderer(few).GetMaterialCount(), 1);

    // Batching again skips both, already batched: no second warning, the materials stay cut.
    ClearLog();
    qe::StaticBatchingUtility::CombineStatic(ArrayOf({many, few}), nullptr);
    EXPECT_TRUE(log.messages.empty());
    // The same mesh as before, so the second call neither replaced it nor built a new one from the
    // combined data.
    EXPECT_EQ(CombinedOf(many), combined);
    EXPECT_EQ(NativeRenderer(many).GetMaterialCount(), 2);
}

// Objects that cannot take part are passed over silently and keep their meshes; the others still batch.
TEST_F(StaticBatchingApi, ObjectsThatCannotTakePartAreSkippedAndKeepTheirMeshes)
{
    struct Case
    {
        const char* name;
        // A factory rather than a finished object, so that each odd object is made inside the
        // loop, after the two ordinary ones of its own round.
        std::function<Ref<qe::GameObject>()> make;
    };
    // Each row breaks a single condition on an otherwise ordinary object. The last row puts the
    // disabling shader on the second material, so checking the first material alone would not be
    // enough.
    const Case cases[] = {
        {"no mesh filter", [&] { return MakeBatchable("Odd", MakeMesh(10), {MakeMaterial()}, false); }},
        {"no mesh", [&] { return MakeBatchable("Odd", nullptr, {MakeMaterial()}); }},
        {"unreadable mesh",
         [&] {
             ::Mesh* mesh = MakeMesh(10);
             mesh->SetIsReadable(false);
             return MakeBatchable("Odd", mesh, {MakeMaterial()});
         }},
        {"disabled renderer",
         [&] {
             Ref<qe::GameObject> odd = MakeBatchable("Odd", MakeMesh(10), {MakeMaterial()});
             NativeRenderer(odd).SetEnabled(false);
             return odd;
         }},
        {"already statically batched",
         [&] {
             Ref<qe::GameObject> odd = MakeBatchable("Odd", MakeMesh(10), {MakeMaterial()});
             // Assigning a subset is enough to mark the renderer as batched; no real batch has to
             // be built first.
             NativeRenderer(odd).SetSubsetIndex(0, 0);
             return odd;
         }},
        {"a material whose shader disables batching", [&] { return MakeBatchable("Odd", MakeMesh(10), {MakeMaterial(), MakeMaterial(true)}); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Two ordinary objects come along in every round, so that a batch is still built and the
        // odd object's absence from it can be seen.
        std::vector<Ref<qe::GameObject>> objects = MakeInOrder({10, 10});
        const Ref<qe::GameObject> odd = c.make();
        ::MeshFilter* oddFilter = NativeFilter(odd);
        // One row has no filter at all, so the mesh is remembered as 0 there and the comparison
        // after the call is left out.
        const int32_t oddMesh = oddFilter != nullptr ? oddFilter->GetSharedMesh() : 0;
        objects.push_back(odd);
        ClearLog();

        qe::StaticBatchingUtility::CombineStatic(ArrayOf(objects), nullptr);

        // This covers the shader row as well: its object has two materials for one sub-mesh, which
        // would bring up the warning about extra materials if the object were not ruled out before
        // that check.
        EXPECT_TRUE(log.messages.empty()) << "skipped silently";
        if (oddFilter != nullptr)
        {
            EXPECT_EQ(oddFilter->GetSharedMesh(), oddMesh);
        }
        ::Mesh* combined = CombinedOf(objects[0]);
        ASSERT_NE(combined, nullptr);
        EXPECT_EQ(CombinedOf(objects[1]), combined);
        // 10 + 10 from the ordinary objects; a total of 30 would mean that the odd one had been
        // included.
        EXPECT_EQ(combined->GetVertexCount(), 20u) << "the skipped object's vertices are not in the batch";
    }
}

TEST_F(StaticBatchingApi, DisablesBatchingOnlyForAMaterialWhoseShaderSaysSo)
{
    ::Material* withoutShader = ::Material::NewForShader(nullptr, 0);
    m_Owned.push_back(withoutShader->GetInstanceID());
    // DisablesBatching takes the script-side material, so the native one is wrapped and cast to
    // that type first.
    const auto wrap = [](::Material* material) {
        return qe::detail::CastReference<qe::Material>(Ref<scripting::ScriptObject>(GetOrCreateScriptingWrapper(material)));
    };
    EXPECT_FALSE(qe::StaticBatchBuilder::DisablesBatching(nullptr));
    EXPECT_FALSE(qe::StaticBatchBuilder::DisablesBatching(wrap(withoutShader)));
    EXPECT_FALSE(qe::StaticBatchBuilder::DisablesBatching(wrap(MakeMaterial(false))));
    EXPECT_TRUE(qe::StaticBatchBuilder::DisablesBatching(wrap(MakeMaterial(true))));
}

// With a root the vertices are kept in the root's space and the renderers are placed under it; without
// one they are in world space.
TEST_F(StaticBatchingApi, TheRootHoldsTheBatchInItsSpace)
{
    for (const bool withRoot : {true, false})
    {
        SCOPED_TRACE(withRoot);
        // The root object exists and is moved in both rounds; they differ only in whether it is
        // passed to the call.
        Ref<qe::GameObject> root = Make("Level");
        TransformOf(root)->set_position(qe::Vector3(10.0f, 0.0f, 0.0f));
        std::vector<Ref<qe::GameObject>> objects = MakeInOrder({3, 3});
        // The object is not parented to the root, so this is its world position. Seen from a root
        // at x = 10, it lies at (1, 2, 0).
        TransformOf(objects[0])->set_position(qe::Vector3(11.0f, 2.0f, 0.0f));

        qe::StaticBatchingUtility::CombineStatic(ArrayOf(objects), withRoot ? root : nullptr);

        ::Mesh* combined = CombinedOf(objects[0]);
        ASSERT_NE(combined, nullptr);
        EXPECT_STREQ(combined->GetName(), withRoot ? "Combined Mesh (root: Level)" : "Combined Mesh (root: scene)");
        // Sized from the vertex count before the read, because GetVertices writes into the raw
        // buffer it is given.
        std::vector<Vector3f> vertices(combined->GetVertexCount());
        combined->GetVertices(vertices.data());
        // Vertex 0 of the combined mesh is vertex 0 of the first object, which has the lower
        // material ID. That vertex is at the object's origin, so the object's position appears
        // unchanged: (11, 2, 0) in world space, (1, 2, 0) in the root's.
        EXPECT_EQ(vertices[0], withRoot ? Vector3f(1.0f, 2.0f, 0.0f) : Vector3f(11.0f, 2.0f, 0.0f));
        // The renderer stores the ID of the root's transform, not of its game object, and 0 stands
        // for no root.
        const int32_t rootTransform = withRoot ? TransformOf(root)->GetObjectId() : 0;
        for (const Ref<qe::GameObject>& each : objects)
            EXPECT_EQ(NativeRenderer(each).GetStaticBatchRoot(), rootTransform);
    }
}

// Objects go by the ID of their first shared material, then by lightmap index; the caller's array ends
// up in that order.
TEST_F(StaticBatchingApi, ObjectsAreOrderedByMaterialThenLightmapIndex)
{
    const std::vector<::Material*> materials = MakeMaterialsInIdOrder(2);
    ::Material* first = materials[0];
    ::Material* second = materials[1];
    Ref<qe::GameObject> secondLit = MakeBatchable("SecondLit", MakeMesh(3), {second});
    Ref<qe::GameObject> firstLit = MakeBatchable("FirstLit", MakeMesh(3), {first});
    Ref<qe::GameObject> firstUnlit = MakeBatchable("FirstUnlit", MakeMesh(3), {first});
    // The object with the higher material gets lightmap index 0, lower than the 2 of FirstLit, so
    // sorting by lightmap before material would give a different order.
    NativeRenderer(secondLit).SetLightmapIndex(0, 0);
    NativeRenderer(firstLit).SetLightmapIndex(2, 0);
    NativeRenderer(firstUnlit).SetLightmapIndex(-1, 0);
    // Has neither a mesh filter nor a renderer, so no material ID or lightmap index can be read
    // from it.
    Ref<qe::GameObject> bare = Make("Bare");

    const Ref<qe::StaticBatchOrder> order = scripting::MakeRef<qe::StaticBatchOrder>();
    struct Case
    {
        const char* name;
        Ref<qe::GameObject> a, b;
        int32_t expected;
    };
    // FirstLit against FirstUnlit compares 2 with -1 and gives 1. A null object has material ID 0,
    // and instance IDs may be negative, so the expected sign in that row depends on the real ID.
    // Bare and null agree in both keys and compare as 0.
    const Case cases[] = {
        {"same object", firstLit, firstLit, 0},
        {"lower material first", firstLit, secondLit, -1},
        {"higher material last", secondLit, firstUnlit, 1},
        {"same material, lightmap index decides", firstLit, firstUnlit, 1},
        {"null counts as material 0", nullptr, firstLit, first->GetInstanceID() > 0 ? -1 : 1},
        {"no mesh filter counts as material 0 too", bare, nullptr, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(order->Compare(c.a, c.b), c.expected) << c.name;
    // The values a null object sorts by: -1, the same index FirstUnlit was given, and material ID
    // 0.
    EXPECT_EQ(qe::StaticBatchOrder::LightmapIndexOf(nullptr), -1);
    EXPECT_EQ(qe::StaticBatchOrder::MaterialIdOf(nullptr), 0);

    // Passed in with the highest material first, so the check cannot succeed unless the call
    // really reorders the array.
    Ref<qe::GameObjectArray> array = ArrayOf({secondLit, firstLit, firstUnlit});
    qe::StaticBatchingUtility::CombineStatic(array, nullptr);
    // The elements are compared by identity in the caller's own array: the sort works in place and
    // not on a copy. The lower material leads, and within it index -1 comes before 2.
    EXPECT_EQ((*array)[0].Get(), firstUnlit.Get());
    EXPECT_EQ((*array)[1].Get(), firstLit.Get());
    EXPECT_EQ((*array)[2].Get(), secondLit.Get());
}

TEST_F(StaticBatchingApi, ANullArrayANullElementOrADestroyedObjectRaisesNullReference)
{
    EXPECT_THROW(qe::StaticBatchingUtility::CombineStatic(nullptr, nullptr), System::NullReferenceException);
    std::vector<Ref<qe::GameObject>> objects = MakeInOrder({3});
    // A valid object comes along, so the exception is due to the null element and not to an array
    // without usable content.
    objects.push_back(nullptr);
    EXPECT_THROW(qe::StaticBatchingUtility::CombineStatic(ArrayOf(objects), nullptr), System::NullReferenceException);

    Ref<qe::GameObject> doomed = Make("Doomed");
    // Destroys the native object while the script reference stays non-null, so the array element
    // itself is not null and yet must be treated like one.
    DestroyObjectChecked(&Native(doomed), false);
    EXPECT_THROW(qe::StaticBatchingUtility::CombineStatic(ArrayOf({doomed}), nullptr), System::NullReferenceException);
}
} // namespace
