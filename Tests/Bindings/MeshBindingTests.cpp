// Mesh, mesh filter and static batching bindings called through the binding table.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "BindingsTestSupport.h"
#include "Platform/ScriptRuntime/Array.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/TypeOf.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/CreateGameObject.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Bindings/MeshBindings.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mesh/StaticBatching.h"
#include "Runtime/Renderers/MeshFilter.h"
#include "Runtime/Scripting/ScriptManager.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Scripts/Engine/Vector2.h"
#include "Scripts/Engine/Vector3.h"

namespace mesh_binding_tests
{
// The script side's combine records, as arrays of them reach the bindings.
struct VertexCombineRecord
{
    // The record is the only member, so each array element has exactly the native layout that the
    // combine binding reads.
    CombineVertexRecord record;
};
// Wraps the index record in the same way, for the second step of combining.
struct IndexCombineRecord
{
    CombineIndexRecord record;
};
} // namespace mesh_binding_tests

// Registration gives the struct a script class, without which no script array of it could be made.
// The class goes by the script-side name, which differs from the C++ one.
SCRIPT_REGISTER_CLASS(mesh_binding_tests::VertexCombineRecord, "BindingsTest.dll", "BindingsTest", "MeshInstance") {}
SCRIPT_REGISTER_CLASS(mesh_binding_tests::IndexCombineRecord, "BindingsTest.dll", "BindingsTest", "SubMeshInstance") {}

namespace
{
namespace meshb = mesh_bindings;
using mesh_binding_tests::IndexCombineRecord;
using mesh_binding_tests::VertexCombineRecord;

// Gives each test a post-loaded ScriptManager and helpers that make quads and game objects and
// record them for teardown. Tests mostly change a mesh through a binding and check the native
// Mesh, or the other way round.
class MeshBindings : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureBindingsTestEnvironment();
        // The script API's vector arrays are the element classes the mesh getters make.
        [[maybe_unused]] volatile auto keepVector3Class = &QuarnEngine::Vector3::get_zero;
        // The volatile variable stops the compiler from dropping an address that nothing uses, and
        // that reference keeps the class's code in the program.
        [[maybe_unused]] volatile auto keepVector2Class = &QuarnEngine::Vector2::FromVector3;
        // Asks for both array classes up front, so they are known before a getter has to make an
        // array of one.
        scripting::ClassOf<scripting::Array<QuarnEngine::Vector3>>();
        scripting::ClassOf<scripting::Array<QuarnEngine::Vector2>>();
        m_Manager = static_cast<ScriptManager*>(ProduceObject(ScriptManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Manager->SetAssemblyNames({"QuarnEngine.dll"});
        m_Manager->PostLoad(kPostLoadFromFile);
    }
    void TearDown() override
    {
        // Game objects go before the meshes, so no filter is left holding a destroyed mesh, and
        // the script manager goes last.
        for (GameObject* each : m_GameObjects)
            DestroyObjectChecked(each, false);
        for (Object* each : m_Objects)
            if (Object* live = ResolvePPtr(each->GetInstanceID()); live == each)
                DestroyObjectNow(each);
        DestroyObjectNow(m_Manager);
    }

    // A mesh holding a quad: four vertices, two triangles in one submesh.
    Mesh* MakeQuad(const char* name)
    {
        Mesh* mesh = CreateMeshObject();
        mesh->SetName(name);
        const Vector3f positions[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
        mesh->SetVertices(positions, 4);
        // The two triangles share the diagonal from corner 0 to corner 2, so four vertices serve
        // six indices.
        const uint32_t indices[] = {0, 1, 2, 0, 2, 3};
        // The submesh must exist before it can be filled, and the vertices are set before the
        // indices that refer to them.
        mesh->SetSubMeshCount(1, true);
        mesh->SetIndices32(indices, 6, 0, kPrimitiveTriangles);
        m_Objects.push_back(mesh);
        return mesh;
    }
    GameObject& MakeGameObject(const char* name)
    {
        GameObject* gameObject = CreateGameObject(name, "Transform", nullptr);
        // Inserted at the front so that the object made last is destroyed first.
        m_GameObjects.insert(m_GameObjects.begin(), gameObject);
        return *gameObject;
    }
    // Returns the same wrapper each time for one object, so tests can compare wrappers by pointer.
    static scripting::ScriptObject* W(Object* object) { return GetOrCreateScriptingWrapper(object); }

    ScriptManager* m_Manager = nullptr;
    std::vector<GameObject*> m_GameObjects;
    std::vector<Object*> m_Objects;
};

TEST_F(MeshBindings, UnreadableMeshRefusesItsDataWithMessagesNamingItButAnswersCounts)
{
    Mesh* mesh = MakeQuad("Rock");
    // The data is still there; only the flag is cleared, so the refusals below come from the flag
    // and not from an empty mesh.
    mesh->SetIsReadable(false);
    scripting::ScriptObject* self = W(mesh);
    // These arrays have the right element types, so a refused setter cannot be blamed on its
    // argument.
    auto vectors = scripting::Array<QuarnEngine::Vector3>::New(1);
    auto ints = scripting::Array<int32_t>::New(3);

    // One refused call: a label for failure output, the call itself, and the one message it must
    // log.
    struct Case
    {
        const char* what;
        std::function<void()> call;
        const char* message;
    };
    const Case cases[] = {
        {"get_vertices",
         [&] {
             auto array = ResolvedBinding<meshb::MeshGetArray>("QuarnEngine.Mesh::get_vertices")(self);
             // A refused getter still returns an array, of length 0, so a script can loop over the
             // result without a null check. A failed assertion leaves only this lambda, and the
             // remaining cases still run.
             ASSERT_TRUE(array);
             EXPECT_EQ(GetScriptingArrayLength(array.Get()), 0);
         },
         "Not allowed to access vertices on mesh 'Rock'"},
        {"set_vertices", [&] { ResolvedBinding<meshb::MeshSetArray>("QuarnEngine.Mesh::set_vertices")(self, vectors.Get()); },
         "Not allowed to access vertices on mesh 'Rock'"},
        {"get_uv", [&] { ResolvedBinding<meshb::MeshGetArray>("QuarnEngine.Mesh::get_uv")(self); }, "Not allowed to access uv on mesh 'Rock'"},
        {"get_colors", [&] { ResolvedBinding<meshb::MeshGetArray>("QuarnEngine.Mesh::get_colors")(self); },
         "Not allowed to access colors on mesh 'Rock'"},
        {"RecalculateBounds", [&] { ResolvedBinding<meshb::MeshAction>("QuarnEngine.Mesh::RecalculateBounds")(self); },
         "Not allowed to call RecalculateBounds() on mesh 'Rock'"},
        {"RecalculateNormals", [&] { ResolvedBinding<meshb::MeshAction>("QuarnEngine.Mesh::RecalculateNormals")(self); },
         "Not allowed to call RecalculateNormals() on mesh 'Rock'"},
        {"get_triangles",
         [&] {
             auto array = ResolvedBinding<meshb::MeshGetArray>("QuarnEngine.Mesh::get_triangles")(self);
             EXPECT_EQ(GetScriptingArrayLength(array.Get()), 0);
         },
         "Not allowed to access triangles on mesh 'Rock'"},
        {"set_triangles", [&] { ResolvedBinding<meshb::MeshSetArray>("QuarnEngine.Mesh::set_triangles")(self, ints.Get()); },
         "Not allowed to access triangles on mesh 'Rock'"},
        {"SetTriangles", [&] { ResolvedBinding<meshb::MeshSetTriangles>("QuarnEngine.Mesh::SetTriangles")(self, ints.Get(), 0); },
         "Not allowed to call SetTriangles() on mesh 'Rock'"},
    };
    for (const Case& each : cases)
    {
        // A separate capture for each case ties every message to its own call. Comparing the whole
        // list also proves that the call logs exactly once.
        BindingsLogCapture log;
        each.call();
        EXPECT_EQ(log.messages, std::vector<std::string>{each.message}) << each.what;
    }
    // The refused set_vertices passed an array of length 1, so a count still at 4 shows that the
    // mesh was not touched.
    EXPECT_EQ(mesh->GetVertexCount(), 4u) << "the refused setter changed nothing";
    EXPECT_EQ(mesh->GetSubMeshCount(), 1u);

    // This capture covers the calls that must stay silent: counts and the access flag may be read
    // from an unreadable mesh.
    BindingsLogCapture log;
    EXPECT_EQ(ResolvedBinding<meshb::MeshGetInt>("QuarnEngine.Mesh::get_vertexCount")(self), 4);
    EXPECT_EQ(ResolvedBinding<meshb::MeshGetInt>("QuarnEngine.Mesh::get_subMeshCount")(self), 1);
    EXPECT_FALSE(ResolvedBinding<meshb::MeshGetBool>("QuarnEngine.Mesh::get_canAccess")(self));
    // Unlike the refused calls above, this one does nothing and logs nothing.
    ResolvedBinding<meshb::MeshAction>("QuarnEngine.Mesh::MarkDynamic")(self);
    EXPECT_EQ(mesh->GetBufferUsage(), 0) << "an unreadable mesh is not marked dynamic";
    EXPECT_TRUE(log.messages.empty());
}

TEST_F(MeshBindings, VerticesAndTrianglesRoundTripAndSetTrianglesLeavesOneSubmesh)
{
    Mesh* mesh = MakeQuad("Quad");
    scripting::ScriptObject* self = W(mesh);
    auto vertices = ResolvedBinding<meshb::MeshGetArray>("QuarnEngine.Mesh::get_vertices")(self);
    ASSERT_EQ(GetScriptingArrayLength(vertices.Get()), 4);
    // Reads the script array as native vectors, which works because its elements lie side by side
    // with the same three floats. Index 2 is the third corner of the quad, (1, 1, 0).
    auto* first = static_cast<Vector3f*>(ManagedArrayElementAddress(vertices.Get(), 0, sizeof(Vector3f)));
    EXPECT_EQ(first[2], Vector3f(1, 1, 0));

    // Three submeshes collapse into the one submesh the new triangles fill.
    mesh->SetSubMeshCount(3, true);
    // Uses the order 2, 1, 0, which differs from the quad's own indices, so reading it back proves
    // that the new triangles arrived and were not reordered.
    auto triangles = scripting::Array<int32_t>::New(3);
    (*triangles)[0] = 2;
    (*triangles)[1] = 1;
    (*triangles)[2] = 0;
    ResolvedBinding<meshb::MeshSetArray>("QuarnEngine.Mesh::set_triangles")(self, triangles.Get());
    EXPECT_EQ(mesh->GetSubMeshCount(), 1u);
    auto read = ResolvedBinding<meshb::MeshGetArray>("QuarnEngine.Mesh::get_triangles")(self);
    // The cast also checks the element type: a getter that returned some other kind of array would
    // give null here.
    auto* indices = dynamic_cast<scripting::Array<int32_t>*>(read.Get());
    ASSERT_NE(indices, nullptr);
    EXPECT_EQ(std::vector<int32_t>(indices->begin(), indices->end()), (std::vector<int32_t>{2, 1, 0}));

    // The length matches the vertex count of 4, and only the last element is given a value, so
    // checking position 3 is enough to see that the array was copied to its end.
    auto moved = scripting::Array<QuarnEngine::Vector3>::New(4);
    (*moved)[3] = QuarnEngine::Vector3(5, 6, 7);
    ResolvedBinding<meshb::MeshSetArray>("QuarnEngine.Mesh::set_vertices")(self, moved.Get());
    Vector3f positions[4];
    mesh->GetVertices(positions);
    EXPECT_EQ(positions[3], Vector3f(5, 6, 7));

    // An array of another element type is refused before anything changes.
    EXPECT_THROW(ResolvedBinding<meshb::MeshSetArray>("QuarnEngine.Mesh::set_vertices")(self, triangles.Get()), System::ArgumentException);
}

TEST_F(MeshBindings, NegativeSubmeshCountAndMissingUVsChangeNothing)
{
    Mesh* mesh = MakeQuad("Quad");
    scripting::ScriptObject* self = W(mesh);
    {
        BindingsLogCapture log;
        // A negative count is refused with a log message, not an exception, and the old count
        // stays.
        ResolvedBinding<meshb::MeshSetInt>("QuarnEngine.Mesh::set_subMeshCount")(self, -1);
        EXPECT_EQ(log.messages, std::vector<std::string>{"subMeshCount can't be set to negative value"});
        EXPECT_EQ(mesh->GetSubMeshCount(), 1u);
    }
    BindingsLogCapture log;
    // A readable mesh with no UVs also gives an empty array but logs nothing, which sets it apart
    // from an unreadable mesh.
    auto uv = ResolvedBinding<meshb::MeshGetArray>("QuarnEngine.Mesh::get_uv")(self);
    ASSERT_TRUE(uv) << "an empty array, not null";
    EXPECT_EQ(GetScriptingArrayLength(uv.Get()), 0);
    EXPECT_TRUE(log.messages.empty());

    // The same setter accepts a valid count, so the refusal above was due to the sign alone.
    ResolvedBinding<meshb::MeshSetInt>("QuarnEngine.Mesh::set_subMeshCount")(self, 2);
    EXPECT_EQ(mesh->GetSubMeshCount(), 2u);
    // On a readable mesh the call takes effect, and the buffer usage changes to 1.
    ResolvedBinding<meshb::MeshAction>("QuarnEngine.Mesh::MarkDynamic")(self);
    EXPECT_EQ(mesh->GetBufferUsage(), 1);
}

TEST_F(MeshBindings, FilterMakesItsOwnCopyOnceAndSharesIt)
{
    Mesh* shared = MakeQuad("Shared");
    GameObject& gameObject = MakeGameObject("Filtered");
    Component* filter = CreateAndAttachComponent(gameObject, ClassIDs::MeshFilter, nullptr, nullptr);
    ASSERT_NE(filter, nullptr);
    scripting::ScriptObject* self = W(filter);
    ResolvedBinding<meshb::SetMeshFn>("QuarnEngine.MeshFilter::set_sharedMesh")(self, W(shared));
    EXPECT_EQ(ResolvedBinding<meshb::GetMeshFn>("QuarnEngine.MeshFilter::get_sharedMesh")(self), W(shared));

    auto getMesh = ResolvedBinding<meshb::GetMeshFn>("QuarnEngine.MeshFilter::get_mesh");
    // The first call copies the shared mesh and makes the copy the filter's own. Later calls find
    // that copy and return it, so a script may call the getter repeatedly without piling up
    // meshes.
    scripting::ScriptObject* copy = getMesh(self);
    ASSERT_NE(copy, nullptr);
    // The copy was made by the binding, so the test records it for teardown itself.
    m_Objects.push_back(GetWrapperCachedPtr(copy));
    EXPECT_NE(copy, W(shared)) << "the filter edits a copy, not the shared mesh";
    EXPECT_EQ(getMesh(self), copy) << "asked again, the same copy";
    // The copy has replaced the original, so the shared getter now returns it as well.
    EXPECT_EQ(ResolvedBinding<meshb::GetMeshFn>("QuarnEngine.MeshFilter::get_sharedMesh")(self), copy);

    // Setting null detaches the mesh, and the filter's reference goes back to 0; the copy itself
    // is destroyed in TearDown.
    ResolvedBinding<meshb::SetMeshFn>("QuarnEngine.MeshFilter::set_mesh")(self, nullptr);
    EXPECT_EQ(static_cast<MeshFilter*>(filter)->GetSharedMesh(), 0);
}

TEST_F(MeshBindings, CombinedMeshIsNoLongerAccessibleFromScripts)
{
    Mesh* a = MakeQuad("A");
    Mesh* b = MakeQuad("B");
    // The two steps take separate record arrays, both listing the parts in the same order, so that
    // part i in one matches part i in the other.
    auto vertexRecords = scripting::Array<VertexCombineRecord>::New(2);
    auto indexRecords = scripting::Array<IndexCombineRecord>::New(2);
    const Mesh* parts[] = {a, b};
    for (int32_t i = 0; i < 2; ++i)
    {
        CombineVertexRecord& v = (*vertexRecords)[i].record;
        v.meshInstanceID = parts[i]->GetInstanceID();
        // Builds a 4x4 identity matrix: k % 5 is 0 at 0, 5, 10 and 15, which is the diagonal.
        for (int k = 0; k < 16; ++k)
            v.transform[k] = k % 5 == 0 ? 1.0f : 0.0f;
        CombineIndexRecord& x = (*indexRecords)[i].record;
        x.meshInstanceID = parts[i]->GetInstanceID();
        // Each quad has 4 vertices, so the second part's vertices begin at 4 in the combined mesh
        // and its indices 0 to 3 must become 4 to 7.
        x.vertexOffset = 4 * i;
        // The index record carries the same transform as the vertex record of its part.
        std::copy(std::begin(v.transform), std::end(v.transform), std::begin(x.transform));
    }
    scripting::ScriptObject* combined =
        ResolvedBinding<meshb::CombineVerticesFn>("QuarnEngine.StaticBatchingUtility::InternalCombineVertices")(vertexRecords.Get(), "Batch");
    ASSERT_NE(combined, nullptr);
    auto* mesh = static_cast<Mesh*>(GetWrapperCachedPtr(combined));
    // The combined mesh is new and was not made by MakeQuad, so it is recorded here for teardown.
    m_Objects.push_back(mesh);
    // Two quads of 4 vertices give 8; vertices are joined end to end and not merged.
    EXPECT_EQ(mesh->GetVertexCount(), 8u);
    // Access must still be open at this point, since the mesh has no triangles until the next
    // step.
    EXPECT_TRUE(ResolvedBinding<meshb::MeshGetBool>("QuarnEngine.Mesh::get_canAccess")(combined));

    // Takes the mesh from the first step as its target, so the two calls cannot be swapped.
    // Finishing the indices is also what closes script access.
    ResolvedBinding<meshb::CombineIndicesFn>("QuarnEngine.StaticBatchingUtility::InternalCombineIndices")(indexRecords.Get(), combined);
    EXPECT_EQ(mesh->GetSubMeshCount(), 2u) << "one submesh per record";
    EXPECT_FALSE(ResolvedBinding<meshb::MeshGetBool>("QuarnEngine.Mesh::get_canAccess")(combined));
    // The mesh keeps its indices even though scripts can no longer read them.
    EXPECT_TRUE(mesh->GetKeepIndices());
}
} // namespace
