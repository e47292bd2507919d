// Renderer, property block and render-settings bindings called through the binding table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BindingsTestSupport.h"
#include "Platform/ScriptRuntime/Array.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/TypeOf.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/CreateGameObject.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Bindings/RendererBindings.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Scripting/BindingFrame.h"
#include "Runtime/Scripting/ScriptManager.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"
#include "Scripts/Engine/Object.h"

namespace
{
namespace rendb = renderer_bindings;
using Quarn::Material;

// Calls the renderer and property block entry points through the binding table and checks them
// against the native Renderer. The fixture builds a script manager, one game object and a mesh
// renderer, and passes the renderer's wrapper as the receiver. The tests write on one side and
// read on the other, so a binding that touches the wrong field shows up. Materials go into a list
// that the teardown works through, and the script manager outlives the objects. The empty handle
// class serves the block test, which uses its inherited handlePtr.
class RendererTestBlockHandle : public ScriptingHandleObject
{
};

class RendererBindings : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureBindingsTestEnvironment();
        // ClassOf is called for its side effect of registering the array class, so the result is
        // dropped. MaterialArray builds arrays of this class.
        scripting::ClassOf<scripting::Array<scripting::Ref<QuarnEngine::Object>>>();
        m_Manager = static_cast<ScriptManager*>(ProduceObject(ScriptManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Manager->SetAssemblyNames({"QuarnEngine.dll"});
        // The names go in first, so the manager already holds its assembly list when PostLoad
        // runs.
        m_Manager->PostLoad(kPostLoadFromFile);
        GameObject* gameObject = CreateGameObject("Drawn", "Transform", nullptr);
        // Listed before the renderer is attached: googletest runs TearDown even when SetUp fails,
        // so the game object is still destroyed if the assertion below stops here.
        m_GameObjects.push_back(gameObject);
        m_Renderer = static_cast<Renderer*>(CreateAndAttachComponent(*gameObject, ClassIDs::MeshRenderer, nullptr, nullptr));
        ASSERT_NE(m_Renderer, nullptr);
        self = GetOrCreateScriptingWrapper(m_Renderer);
    }
    void TearDown() override
    {
        // The renderer has no destroy call of its own, because it is a component of the game
        // object destroyed here.
        for (GameObject* each : m_GameObjects)
            DestroyObjectChecked(each, false);
        for (Object* each : m_Objects)
            if (ResolvePPtr(each->GetInstanceID()) == each)
                DestroyObjectNow(each);
        // Last, in the reverse of SetUp, so the manager still exists while the objects above go
        // away.
        DestroyObjectNow(m_Manager);
    }
    // Makes a material without a shader, which is enough for a test that compares instance IDs and
    // wrappers. The material is listed for TearDown, so a caller must not destroy it.
    Material* MakeMaterial(const char* name)
    {
        Material* material = Material::NewForShader(nullptr, 0);
        material->SetName(name);
        m_Objects.push_back(material);
        return material;
    }
    // A script array of objects holding the wrappers of the materials (null stays null).
    scripting::Ref<scripting::ScriptObject> MaterialArray(const std::vector<Material*>& materials)
    {
        // The length is fixed here and the slots are filled by index, so positions in the vector
        // and the array match, null entries included.
        auto array = scripting::Array<scripting::Ref<QuarnEngine::Object>>::New(static_cast<int32_t>(materials.size()));
        for (size_t i = 0; i < materials.size(); ++i)
            ManagedArraySetRef(array.Get(), static_cast<int32_t>(i), GetOrCreateScriptingWrapper(materials[i]));
        return array;
    }

    ScriptManager* m_Manager = nullptr;
    Renderer* m_Renderer = nullptr;
    // Wrapper of m_Renderer and first argument of the Renderer bindings. It is a raw pointer, so
    // the fixture holds no Ref to it.
    scripting::ScriptObject* self = nullptr;
    std::vector<GameObject*> m_GameObjects;
    std::vector<Object*> m_Objects;
};

TEST_F(RendererBindings, SortingOrderKeepsTheLowSixteenBitsAsSigned)
{
    auto set = ResolvedBinding<rendb::RendererSetInt>("QuarnEngine.Renderer::set_sortingOrder");
    auto get = ResolvedBinding<rendb::RendererGetInt>("QuarnEngine.Renderer::get_sortingOrder");
    // The cases expect wrapping, not clamping. 40000 has its sixteenth bit set and reads back as
    // 40000 - 65536 = -25536; -40000 becomes -40000 + 65536 = 25536; 65536 has sixteen zero low
    // bits and gives 0.
    const struct
    {
        int32_t value;
        int32_t stored;
    } cases[] = {{40000, -25536}, {32768, -32768}, {32767, 32767}, {-1, -1}, {65536, 0}, {-40000, 25536}};
    // No two cases store the same value, so a setter that left the old one in place would fail.
    for (const auto& each : cases)
    {
        set(self, each.value);
        EXPECT_EQ(get(self), each.stored) << each.value;
    }
}

TEST_F(RendererBindings, FlagsLightmapsAndStaticBatchingReadTheRendererFields)
{
    // Has to come before SetLightmapIndex below, since it checks the value of a fresh renderer.
    EXPECT_EQ(ResolvedBinding<rendb::RendererGetInt>("QuarnEngine.Renderer::get_lightmapIndex")(self), -1) << "no lightmap";
    m_Renderer->SetLightmapIndex(3, 0);
    EXPECT_EQ(ResolvedBinding<rendb::RendererGetInt>("QuarnEngine.Renderer::get_lightmapIndex")(self), 3);
    m_Renderer->SetLightmapST(Vector4f(2, 3, 4, 5));
    // The binding hands the vector back through a pointer, so the caller provides the storage. The
    // four components differ, which would expose a swapped pair.
    Vector4f scaleOffset;
    ResolvedBinding<rendb::RendererGetVector4>("QuarnEngine.Renderer::INTERNAL_get_lightmapScaleOffset")(self, &scaleOffset);
    EXPECT_EQ(scaleOffset, Vector4f(2, 3, 4, 5));

    ResolvedBinding<rendb::RendererSetFlag>("QuarnEngine.Renderer::set_enabled")(self, 0);
    EXPECT_EQ(ResolvedBinding<rendb::RendererGetFlag>("QuarnEngine.Renderer::get_enabled")(self), 0);
    // Flags cross the table as integers. 7 shows that a nonzero value other than 1 also counts as
    // true.
    ResolvedBinding<rendb::RendererSetFlag>("QuarnEngine.Renderer::set_receiveShadows")(self, 7);
    EXPECT_TRUE(m_Renderer->GetReceiveShadows());
    ResolvedBinding<rendb::RendererSetInt>("QuarnEngine.Renderer::set_shadowCastingMode")(self, 2);
    EXPECT_EQ(m_Renderer->GetCastShadows(), 2);
    EXPECT_EQ(ResolvedBinding<rendb::RendererGetInt>("QuarnEngine.Renderer::get_staticBatchIndex")(self), 0);
    // The binding takes a wrapper, but the renderer stores the root as an instance ID. Component 0
    // is the Transform the game object was created with.
    ResolvedBinding<rendb::RendererSetObject>("QuarnEngine.Renderer::set_staticBatchRootTransform")(
        self, GetOrCreateScriptingWrapper(m_GameObjects[0]->GetComponentAt(0)));
    EXPECT_EQ(m_Renderer->GetStaticBatchRoot(), m_GameObjects[0]->GetComponentAt(0)->GetInstanceID());

    // Material index 2 needs three slots, so the count becomes 3 although no material was
    // assigned.
    ResolvedBinding<rendb::RendererSetTwoInts>("QuarnEngine.Renderer::SetSubsetIndex")(self, 2, 5);
    EXPECT_EQ(m_Renderer->GetMaterialCount(), 3) << "the list grows to hold the material index";
    EXPECT_EQ(m_Renderer->GetSubsetIndex(2), 5);
    // A negative index raises before the list is resized, which the unchanged count below
    // confirms.
    EXPECT_THROW(ResolvedBinding<rendb::RendererSetTwoInts>("QuarnEngine.Renderer::SetSubsetIndex")(self, -1, 5),
                 System::IndexOutOfRangeException);
    EXPECT_EQ(m_Renderer->GetMaterialCount(), 3);
}

TEST_F(RendererBindings, EmptyMaterialListGivesNoSharedMaterialButAnInstanceOfTheDefault)
{
    // Must run before get_material, which fills the empty list.
    EXPECT_EQ(ResolvedBinding<rendb::RendererGetObject>("QuarnEngine.Renderer::get_sharedMaterial")(self), nullptr);
    scripting::ScriptObject* instance = ResolvedBinding<rendb::RendererGetObject>("QuarnEngine.Renderer::get_material")(self);
    ASSERT_NE(instance, nullptr);
    auto* copy = dynamic_cast<Material*>(GetWrapperCachedPtr(instance));
    ASSERT_NE(copy, nullptr);
    // The binding made this material, so the test has to list it for TearDown itself.
    m_Objects.push_back(copy);
    m_Objects.push_back(GetDefaultMaterial());
    EXPECT_EQ(std::string(copy->GetName()), std::string(GetDefaultMaterial()->GetName()) + " (Instance)");
    EXPECT_EQ(m_Renderer->GetMaterialCount(), 1);
    // The new instance went into the renderer's first slot, so the shared getter now finds it
    // there.
    EXPECT_EQ(ResolvedBinding<rendb::RendererGetObject>("QuarnEngine.Renderer::get_sharedMaterial")(self), instance);
    EXPECT_EQ(ResolvedBinding<rendb::RendererGetObject>("QuarnEngine.Renderer::get_material")(self), instance) << "already this renderer's";
}

TEST_F(RendererBindings, MaterialArraysLeaveNullAndDestroyedEntriesEmpty)
{
    Material* stone = MakeMaterial("Stone");
    // Not made with MakeMaterial, because the test destroys this one itself and TearDown must not
    // meet it again.
    Material* gone = Material::NewForShader(nullptr, 0);
    auto array = MaterialArray({stone, nullptr, gone});
    // The array was filled while the material was alive, so its third slot still holds a wrapper,
    // now with no native object behind it.
    DestroyObjectNow(gone);
    ResolvedBinding<rendb::RendererSetObject>("QuarnEngine.Renderer::set_sharedMaterials")(self, array.Get());
    ASSERT_EQ(m_Renderer->GetMaterialCount(), 3);
    EXPECT_EQ(m_Renderer->GetMaterial(0), stone->GetInstanceID());
    EXPECT_EQ(m_Renderer->GetMaterial(1), 0);
    EXPECT_EQ(m_Renderer->GetMaterial(2), 0);

    // The length stays 3 on the way back: empty slots are kept, so indices still match the
    // renderer's slots.
    auto shared = ResolvedBinding<rendb::RendererGetArray>("QuarnEngine.Renderer::get_sharedMaterials")(self);
    ASSERT_EQ(GetScriptingArrayLength(shared.Get()), 3);
    // Elements are read through the class's collection operations, which need no static element
    // type.
    const scripting::CollectionOps* ops = shared->GetClass()->GetCollectionOps();
    EXPECT_EQ(ops->get(shared.Get(), 0).GetObject(), GetOrCreateScriptingWrapper(stone));
    EXPECT_EQ(ops->get(shared.Get(), 1).GetObject(), nullptr);

    ExpectThrowsWithMessage<System::NullReferenceException>(
        [&] { ResolvedBinding<rendb::RendererSetObject>("QuarnEngine.Renderer::set_sharedMaterials")(self, nullptr); },
        "material array is null", "null array");
    ExpectThrowsWithMessage<System::NullReferenceException>(
        [&] { ResolvedBinding<rendb::RendererSetObject>("QuarnEngine.Renderer::set_materials")(self, nullptr); }, "material array is null",
        "null array");
    EXPECT_EQ(m_Renderer->GetMaterialCount(), 3) << "a refused array changes nothing";
}

TEST_F(RendererBindings, PropertyBlocksGoToTheRendererAndNullRemovesThem)
{
    scripting::Ref<RendererTestBlockHandle> block(new RendererTestBlockHandle());
    ResolvedBinding<rendb::BlockAction>("QuarnEngine.MaterialPropertyBlock::InitBlock")(block.Get());
    // The native pointer is dereferenced below, so the test stops here if InitBlock stored none.
    ASSERT_NE(block->handlePtr, nullptr);
    ResolvedBinding<rendb::BlockSetFloat>("QuarnEngine.MaterialPropertyBlock::SetFloat")(block.Get(), 7, 1.0f);
    ResolvedBinding<rendb::BlockSetFloat>("QuarnEngine.MaterialPropertyBlock::SetFloat")(block.Get(), 7, 2.5f);
    const Vector4f tint(1, 2, 3, 4);
    ResolvedBinding<rendb::BlockSetVector>("QuarnEngine.MaterialPropertyBlock::INTERNAL_CALL_SetVector")(block.Get(), 8, &tint);
    // handlePtr is untyped; the cast relies on InitBlock having stored a MaterialPropertyBlock.
    // Key 7 was set twice and key 8 once, which makes two properties.
    auto* native = static_cast<MaterialPropertyBlock*>(block->handlePtr);
    EXPECT_EQ(native->GetProperties().size(), 2u) << "setting a float again replaces it";
    ASSERT_NE(native->GetFloat(7), nullptr);
    EXPECT_EQ(*native->GetFloat(7), 2.5f);

    {
        // The capture is scoped to this one call. A null texture is logged rather than raised, and
        // key 9 is not added.
        BindingsLogCapture log;
        ResolvedBinding<rendb::BlockSetTexture>("QuarnEngine.MaterialPropertyBlock::SetTexture")(block.Get(), 9, nullptr);
        EXPECT_EQ(log.messages, std::vector<std::string>{"Invalid argument for SetTexture()"});
        EXPECT_EQ(native->GetProperties().size(), 2u);
    }

    ResolvedBinding<rendb::RendererSetObject>("QuarnEngine.Renderer::SetPropertyBlock")(self, block.Get());
    ASSERT_NE(m_Renderer->GetCustomProperties(), nullptr);
    EXPECT_EQ(*m_Renderer->GetCustomProperties()->GetFloat(7), 2.5f);
    ResolvedBinding<rendb::RendererSetObject>("QuarnEngine.Renderer::SetPropertyBlock")(self, nullptr);
    // No properties and an empty set both count as removed, so the test does not depend on which
    // one the renderer keeps.
    EXPECT_TRUE(m_Renderer->GetCustomProperties() == nullptr || m_Renderer->GetCustomProperties()->IsEmpty());

    // Once destroyed, the block is no longer reached: a second destroy does nothing, a setter raises.
    ResolvedBinding<rendb::BlockAction>("QuarnEngine.MaterialPropertyBlock::DestroyBlock")(block.Get());
    // The native pointer above must not be read from here on, as its block has been destroyed.
    ResolvedBinding<rendb::BlockAction>("QuarnEngine.MaterialPropertyBlock::DestroyBlock")(block.Get());
    ExpectThrowsWithMessage<System::NullReferenceException>(
        [&] { ResolvedBinding<rendb::BlockSetFloat>("QuarnEngine.MaterialPropertyBlock::SetFloat")(block.Get(), 7, 1.0f); }, "GetRef",
        "destroyed block");
}
} // namespace
