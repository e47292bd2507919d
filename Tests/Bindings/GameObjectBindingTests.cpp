// Object, component and game-object bindings called the way script wrappers call them: resolved from the
// binding table by signature.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "BindingsTestSupport.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/InternalCalls.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/CreateGameObject.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Bindings/GameObjectBindings.h"
#include "Runtime/Bindings/ObjectBindings.h"
#include "Runtime/Player/DefaultResourceTable.h"
#include "Runtime/Player/LevelLoading.h"
#include "Runtime/Renderers/MeshFilter.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Renderers/RendererPrimitiveServices.h"
#include "Runtime/Scripting/BindingFrame.h"
#include "Runtime/Scripting/ScriptManager.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Scripts/Engine/Object.h"

namespace
{
namespace gob = gameobject_bindings;
namespace ob = object_bindings;

// Sets up a script manager and a tag manager for each test. It keeps no list of game objects, so
// every test destroys the ones it makes.
class GameObjectBindings : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureBindingsTestEnvironment();
        m_Manager = static_cast<ScriptManager*>(ProduceObject(ScriptManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Manager->SetAssemblyNames({"QuarnEngine.dll"});
        m_Manager->PostLoad(kPostLoadFromFile);
        m_Tags = static_cast<TagManager*>(ProduceObject(TagManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        // The built-in tags go in first, then the two the tests use: "Enemy" is given to an
        // object, while "Unused" is defined but never carried.
        m_Tags->ResetToBuiltIns();
        m_Tags->RegisterTag(20000, "Enemy");
        m_Tags->RegisterTag(20001, "Unused");
        // The tag bindings take only a name, so they have to find the tag manager through this
        // global slot.
        SetGlobalManager(kTagManagerSlot, m_Tags);
    }
    void TearDown() override
    {
        // The slot is emptied before the tag manager is destroyed, so it never points to a dead
        // object.
        SetGlobalManager(kTagManagerSlot, nullptr);
        DestroyObjectNow(m_Tags);
        DestroyObjectNow(m_Manager);
    }

    static scripting::ScriptObject* WrapperOf(Object* object) { return GetOrCreateScriptingWrapper(object); }

    ScriptManager* m_Manager = nullptr;
    TagManager* m_Tags = nullptr;
};

// One object is destroyed through the script API, then each member is called on the wrappers that
// remain. The expected message is empty, so an exception raised for another reason, such as a bad
// tag, would not match.
TEST_F(GameObjectBindings, EveryMemberThatReachesADestroyedObjectRaisesTheEmptyNullReference)
{
    GameObject* native = CreateGameObject("Doomed", "Transform", nullptr);
    // Counted references keep both wrappers alive after their native objects are gone; the raw
    // pointers taken below depend on them.
    scripting::Ref<scripting::ScriptObject> gameObject(WrapperOf(native));
    scripting::Ref<scripting::ScriptObject> transform(WrapperOf(native->GetComponentAt(0)));
    ASSERT_TRUE(gameObject && transform);
    ResolvedBinding<ob::ObjectDestroyImmediate>("QuarnEngine.Object::DestroyImmediate(QuarnEngine.Object,System.Boolean)")(gameObject.Get(), false);
    // Destroying the object clears the pointer in its wrapper, and this is the state the calls
    // below must recognise. If it didn't hold, they would test nothing.
    ASSERT_EQ(GetWrapperCachedPtr(gameObject.Get()), nullptr);

    scripting::ScriptObject* go = gameObject.Get();
    scripting::ScriptObject* component = transform.Get();
    const scripting::Value none;
    // The bindings have different signatures, so each call is wrapped in a function without
    // arguments and one loop can run them all. The valid arguments, such as the defined tag
    // "Enemy", leave the missing object as the only reason to raise.
    const std::pair<const char*, std::function<void()>> members[] = {
        {"get_name", [&] { ResolvedBinding<ob::ObjectGetName>("QuarnEngine.Object::get_name()")(go); }},
        {"get_hideFlags", [&] { ResolvedBinding<ob::ObjectGetHideFlags>("QuarnEngine.Object::get_hideFlags()")(go); }},
        {"get_layer", [&] { ResolvedBinding<gob::GetInt>("QuarnEngine.GameObject::get_layer()")(go); }},
        {"set_layer", [&] { ResolvedBinding<gob::SetInt>("QuarnEngine.GameObject::set_layer(System.Int32)")(go, 3); }},
        {"get_activeSelf", [&] { ResolvedBinding<gob::GetBool>("QuarnEngine.GameObject::get_activeSelf()")(go); }},
        {"get_tag", [&] { ResolvedBinding<gob::GetTagFn>("QuarnEngine.GameObject::get_tag()")(go); }},
        {"set_tag", [&] { ResolvedBinding<gob::SetTagFn>("QuarnEngine.GameObject::set_tag(System.String)")(go, "Enemy"); }},
        {"CompareTag", [&] { ResolvedBinding<gob::CompareTagFn>("QuarnEngine.GameObject::CompareTag(System.String)")(go, "Enemy"); }},
        {"GameObject.get_transform", [&] { ResolvedBinding<gob::GetWrapper>("QuarnEngine.GameObject::get_transform()")(go); }},
        {"Component.get_transform", [&] { ResolvedBinding<gob::GetWrapper>("QuarnEngine.Component::get_transform()")(component); }},
        {"Component.get_gameObject", [&] { ResolvedBinding<gob::GetWrapper>("QuarnEngine.Component::get_gameObject()")(component); }},
        {"SendMessage",
         [&] { ResolvedBinding<gob::SendMessageFn>("QuarnEngine.GameObject::SendMessage(System.String,System.Object,QuarnEngine.SendMessageOptions)")(go, "Hit", none, 1); }},
        {"GetComponentByName", [&] { ResolvedBinding<gob::GetComponentByName>("QuarnEngine.GameObject::GetComponentByName(System.String)")(go, "Transform"); }},
    };
    for (const auto& [what, call] : members)
        ExpectThrowsWithMessage<System::NullReferenceException>(call, "", what);

    // The fast lookup empties the caller's slot before it raises.
    scripting::Ref<scripting::ScriptObject> slot = gameObject;
    // The slot holds a live reference when the call starts, so finding it empty afterwards shows
    // that it was cleared although the call ended in an exception.
    ExpectThrowsWithMessage<System::NullReferenceException>(
        [&] { ResolvedBinding<gob::GetComponentFastPathFn>("QuarnEngine.GameObject::GetComponentFastPath(System.Type,System.IntPtr)")(go, none, slot); }, "",
        "GetComponentFastPath");
    EXPECT_FALSE(slot);

    // Null and destroyed objects are accepted where nothing needs to be reached.
    EXPECT_EQ(ResolvedBinding<ob::ObjectToString>("QuarnEngine.Object::ToString()")(go), "null");
    // Null is a quiet no-op for both ways of destroying, with the exception check standing in for
    // a result, as these calls return nothing to compare.
    EXPECT_NO_THROW(ResolvedBinding<ob::ObjectDestroy>("QuarnEngine.Object::Destroy(QuarnEngine.Object,System.Single)")(nullptr, 0.0f));
    EXPECT_NO_THROW(ResolvedBinding<ob::ObjectDestroyImmediate>("QuarnEngine.Object::DestroyImmediate(QuarnEngine.Object,System.Boolean)")(nullptr, true));
}

// Covers setting, comparing and searching by tag, then the two failures that depend only on the
// name: null and undefined. They have different exception types.
TEST_F(GameObjectBindings, TagsResolveByNameBeforeTheGameObjectIsReached)
{
    auto compare = ResolvedBinding<gob::CompareTagFn>("QuarnEngine.GameObject::CompareTag(System.String)");
    auto setTag = ResolvedBinding<gob::SetTagFn>("QuarnEngine.GameObject::set_tag(System.String)");
    auto getTag = ResolvedBinding<gob::GetTagFn>("QuarnEngine.GameObject::get_tag()");
    auto findOne = ResolvedBinding<gob::FindWithTag>("QuarnEngine.GameObject::FindGameObjectWithTag(System.String)");
    auto findAll = ResolvedBinding<gob::FindAllWithTag>("QuarnEngine.GameObject::FindGameObjectsWithTag(System.String)");

    GameObject* enemy = CreateGameObject("Grunt", "Transform", nullptr);
    GameObject* plain = CreateGameObject("Rock", "Transform", nullptr);
    scripting::ScriptObject* enemyWrapper = WrapperOf(enemy);
    // Set through the binding, so the later comparisons and searches rest on the same name lookup
    // that scripts use.
    setTag(enemyWrapper, "Enemy");
    EXPECT_EQ(getTag(enemyWrapper), "Enemy");
    EXPECT_EQ(compare(enemyWrapper, "Enemy"), 1);
    EXPECT_EQ(compare(WrapperOf(plain), "Enemy"), 0);
    EXPECT_EQ(findOne("Enemy"), enemyWrapper);
    auto all = findAll("Enemy");
    // Checked before the length is read, since an empty reference and an empty array are different
    // answers.
    ASSERT_TRUE(all);
    ASSERT_EQ(GetScriptingArrayLength(all.Get()), 1);

    // A defined tag nobody carries, and the untagged tag 0, give empty arrays and no object.
    for (const char* tag : {"Unused", "Untagged"})
    {
        // A search without a match still gives an array, of length 0, so scripts can loop over it
        // without a null check. The search for a single object gives null instead.
        auto none = findAll(tag);
        ASSERT_TRUE(none) << tag;
        EXPECT_EQ(GetScriptingArrayLength(none.Get()), 0) << tag;
        EXPECT_EQ(findOne(tag), nullptr) << tag;
    }

    ExpectThrowsWithMessage<System::NullReferenceException>([&] { compare(enemyWrapper, nullptr); }, "Tag: tag name is null.", "null tag");
    ExpectThrowsWithMessage<QuarnEngine::QuarnException>([&] { findAll("Boss"); }, "Tag: Boss is not defined.", "unknown tag");

    // Even a destroyed game object reports the unknown tag rather than the missing object.
    scripting::Ref<scripting::ScriptObject> gone(WrapperOf(plain));
    // The wrapper was taken into a counted reference just before, so it can still be passed to the
    // binding after this.
    DestroyObjectChecked(plain, false);
    // With the defined tag "Enemy" the same call on a destroyed object raises the empty null
    // reference. The tag error here shows that the name is resolved first.
    ExpectThrowsWithMessage<QuarnEngine::QuarnException>([&] { compare(gone.Get(), "Boss"); }, "Tag: Boss is not defined.",
                                                       "unknown tag on a destroyed object");
    // The other object was already destroyed above, so only this one is left.
    DestroyObjectChecked(enemy, false);
}

// Uses one created object throughout, so its wrapper, transform, layer and path can be checked
// against each other.
TEST_F(GameObjectBindings, TransformsLayersCreationAndPaths)
{
    auto create = ResolvedBinding<gob::CreateGameObjectFn>("QuarnEngine.GameObject::Internal_CreateGameObject(QuarnEngine.GameObject,System.String)");
    auto getName = ResolvedBinding<ob::ObjectGetName>("QuarnEngine.Object::get_name()");
    auto goTransform = ResolvedBinding<gob::GetWrapper>("QuarnEngine.GameObject::get_transform()");
    auto componentTransform = ResolvedBinding<gob::GetWrapper>("QuarnEngine.Component::get_transform()");
    auto componentOwner = ResolvedBinding<gob::GetWrapper>("QuarnEngine.Component::get_gameObject()");
    auto setLayer = ResolvedBinding<gob::SetInt>("QuarnEngine.GameObject::set_layer(System.Int32)");
    auto getLayer = ResolvedBinding<gob::GetInt>("QuarnEngine.GameObject::get_layer()");
    auto find = ResolvedBinding<gob::FindByPath>("QuarnEngine.GameObject::Find(System.String)");

    // The script object under construction becomes the new game object's wrapper.
    auto self = scripting::MakeRef<QuarnEngine::Object>();
    // A null name is replaced by "New Game Object", which the path search at the end relies on.
    create(self.Get(), nullptr);
    auto* created = static_cast<GameObject*>(GetWrapperCachedPtr(self.Get()));
    ASSERT_NE(created, nullptr);
    // The wrapper is the very object passed in, not a second one made for the same native object.
    EXPECT_EQ(WrapperOf(created), self.Get());
    EXPECT_EQ(getName(self.Get()), "New Game Object");

    scripting::ScriptObject* transform = goTransform(self.Get());
    ASSERT_NE(transform, nullptr);
    // Asking again gives the same wrapper, so scripts can compare transforms by reference.
    EXPECT_EQ(goTransform(self.Get()), transform);
    // A transform is a component too, so asking it for its transform leads back to itself.
    EXPECT_EQ(componentTransform(transform), transform);
    EXPECT_EQ(componentOwner(transform), self.Get());

    // Starts capturing only now, so the count of one message below covers the layer calls and not
    // the creation.
    BindingsLogCapture log;
    setLayer(self.Get(), 5);
    // 32 is one past the last layer. It is refused with a log message rather than an exception,
    // and the layer stays at 5.
    setLayer(self.Get(), 32);
    EXPECT_EQ(getLayer(self.Get()), 5);
    ASSERT_EQ(log.messages.size(), 1u);
    EXPECT_EQ(log.messages[0], "A game object can only be in one layer. The layer needs to be in the range [0...31]");

    // An empty path and a null one both find nothing, without an exception.
    EXPECT_EQ(find(""), nullptr);
    EXPECT_EQ(find(nullptr), nullptr);
    // The leading slash starts the path at the top level, where the new object sits because it has
    // no parent.
    EXPECT_EQ(find("/New Game Object"), self.Get());
    DestroyObjectChecked(created, false);
}
// Checks the link in both directions, from the native object to its wrapper and back, and that it
// is undone when the object is destroyed.
TEST_F(GameObjectBindings, ScriptConstructedObjectsTakeTheConstructingScriptObjectAsWrapper)
{
    auto self = scripting::MakeRef<QuarnEngine::Object>();
    int setUpCalls = 0;
    // The set-up function captures nothing; its state reaches it through the untyped pointer given
    // as the last argument.
    Object* made = CreateNativeObjectForScript(
        self.Get(), ClassIDs::GameObject, kMemBaseObject, [](Object& object, void* calls) {
            // The cast must match the type of setUpCalls, whose address is passed below, as the
            // compiler can't check it.
            ++*static_cast<int*>(calls);
            object.SetName("Built");
        },
        &setUpCalls);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(setUpCalls, 1);
    // Objects made at run time get negative instance IDs.
    EXPECT_LT(made->GetInstanceID(), 0);
    EXPECT_EQ(GetOrCreateScriptingWrapper(made), self.Get());
    // The wrapper holds the ID as well as the pointer, so both have to be set when the two are
    // bound.
    EXPECT_EQ(GetWrapperInstanceID(self.Get()), made->GetInstanceID());
    EXPECT_STREQ(made->GetName(), "Built");
    DestroyObjectChecked(made, false);
    // The script object lives on through its reference, but its link to the native object is
    // cleared.
    EXPECT_EQ(GetWrapperCachedPtr(self.Get()), nullptr);

    // A class that cannot be produced (an abstract one) gives nothing and leaves the script object unbound.
    auto other = scripting::MakeRef<QuarnEngine::Object>();
    // No set-up function is passed this time; it is optional.
    EXPECT_EQ(CreateNativeObjectForScript(other.Get(), ClassIDs::Behaviour, kMemBaseObject), nullptr);
    // An ID of 0 means the script object was never bound.
    EXPECT_EQ(GetWrapperInstanceID(other.Get()), 0);
}
} // namespace

// Passes a game object, a component, null and a destroyed object in turn, then reads the level's
// list of kept IDs. Only the first two may appear in it.
TEST_F(GameObjectBindings, DontDestroyOnLoadKeepsTheObjectAndIgnoresNullQuietly)
{
    // Starts from a fresh level, so the list holds only what this test adds.
    ResetCurrentLevel(-1);
    GameObject* keeper = CreateGameObject("Keeper", "Transform", nullptr);
    GameObject* doomed = CreateGameObject("Doomed", "Transform", nullptr);
    scripting::Ref<scripting::ScriptObject> keeperWrapper(WrapperOf(keeper));
    scripting::Ref<scripting::ScriptObject> componentWrapper(WrapperOf(keeper->GetComponentAt(0)));
    scripting::Ref<scripting::ScriptObject> doomedWrapper(WrapperOf(doomed));
    // Its wrapper is held above, which gives the binding a script object that exists but has no
    // native object behind it.
    DestroyObjectChecked(doomed, false);
    auto keep = ResolvedBinding<ob::ObjectDontDestroyOnLoad>("QuarnEngine.Object::DontDestroyOnLoad(QuarnEngine.Object)");

    BindingsLogCapture log;
    keep(keeperWrapper.Get());
    keep(componentWrapper.Get());
    keep(nullptr);
    keep(doomedWrapper.Get());
    EXPECT_TRUE(log.messages.empty());
    // A reference into the current level, so it is read before the level is reset below.
    const dynamic_array<int32_t>& kept = GetCurrentLevel()->keepAcrossLoads;
    ASSERT_EQ(kept.size(), 2u) << "null and destroyed objects are not entered";
    EXPECT_EQ(kept[0], keeper->GetInstanceID());
    // A component is entered under its own ID, not under that of its game object.
    EXPECT_EQ(kept[1], keeper->GetComponentAt(0)->GetInstanceID());
    // Drops the kept IDs while the object they name still exists.
    ResetCurrentLevel(-1);
    DestroyObjectChecked(keeper, false);
}

// The renderers' class start-up gives primitive creation its services: without them a script's
// primitive would have no material and draw nothing. The built-in table is not filled here, so the
// mesh reference stays empty without a report.
TEST_F(GameObjectBindings, ScriptPrimitivesGetTheDefaultMaterialThroughTheRenderersServices)
{
    // Compares addresses: the services installed must be the renderers' own. Everything below
    // depends on them.
    ASSERT_EQ(GetPrimitiveServices(), &GetRendererPrimitiveServices());
    auto createPrimitive = ResolvedBinding<gob::CreatePrimitiveFn>("QuarnEngine.GameObject::CreatePrimitive(QuarnEngine.PrimitiveType)");
    // An empty table is the reason why the mesh is expected to be 0 further down.
    ASSERT_FALSE(GetDefaultResourceTable().IsFilled());
    Material* defaultMaterial = GetDefaultMaterial();
    ASSERT_NE(defaultMaterial, nullptr);

    BindingsLogCapture log;
    for (int32_t kind : {kPrimitiveSphere, kPrimitiveCube})
    {
        // Adds the primitive's kind to any failure message, since both passes run the same checks.
        SCOPED_TRACE(kind);
        auto* gameObject = static_cast<GameObject*>(GetWrapperCachedPtr(createPrimitive(kind)));
        ASSERT_NE(gameObject, nullptr);
        // An object found under a base class is accepted here, while the renderer below must be of
        // exactly its class.
        auto* filter = static_cast<MeshFilter*>(gameObject->FindComponentOfClass(ClassIDs::MeshFilter));
        auto* renderer = static_cast<MeshRenderer*>(gameObject->FindComponentExactClass(ClassIDs::MeshRenderer));
        ASSERT_NE(filter, nullptr);
        ASSERT_NE(renderer, nullptr);
        // 0 is the ID for no mesh. The missing built-in mesh is also not reported, as the empty
        // log at the end confirms.
        EXPECT_EQ(filter->GetSharedMesh(), 0);
        // A new renderer has no slot yet: the first is made for the material.
        ASSERT_EQ(renderer->GetMaterialCount(), 1);
        // The slot holds an instance ID, so it is compared with the material's ID and not with its
        // pointer.
        EXPECT_EQ(renderer->GetMaterial(0), defaultMaterial->GetInstanceID());
        DestroyObjectChecked(gameObject, false);
    }
    // The streamed part runs only when the check fails, so front() is never called on an empty
    // list.
    EXPECT_TRUE(log.messages.empty()) << log.messages.front();
    // Destroyed last, after both primitives that refer to it are gone.
    DestroyObjectNow(defaultMaterial);
}
