// Resource, text-asset and asynchronous-operation bindings called through the binding table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BindingsTestSupport.h"
#include "Platform/ScriptRuntime/Array.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/CreateGameObject.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Bindings/ObjectBindings.h"
#include "Runtime/Bindings/ResourceBindings.h"
#include "Runtime/Player/ResourceManager.h"
#include "Runtime/Scripting/ScriptManager.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Runtime/Scripting/TextAsset.h"
#include "Scripts/Engine/Resources.h"
#include "Scripts/Engine/TextAsset.h"
#include "Scripts/Engine/Transform.h"

namespace
{
namespace ob = object_bindings;
namespace rb = resource_bindings;

using NRE = System::NullReferenceException;
using AE = System::ArgumentException;

// Calls the resource, text asset and asynchronous operation bindings against a ResourceManager
// that holds a few entries made by the test. The load bindings receive just a path and a type, so
// the fixture installs its manager in the global slot for them to find. Tests add entries through
// AddText or AddEntry, call the binding, and compare instance IDs instead of wrappers. TearDown
// empties the slot first, then destroys the listed objects, the resource manager and the script
// manager.
class ResourceBindings : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureBindingsTestEnvironment();
        // Storing the addresses in volatile variables is something the optimiser may not drop, so
        // the code behind these two script classes stays referenced from the test program.
        [[maybe_unused]] volatile auto keepResources = &QuarnEngine::ResourceRequest::get_asset;
        [[maybe_unused]] volatile auto keepTextAsset = &QuarnEngine::TextAsset::get_text;
        m_Scripts = static_cast<ScriptManager*>(ProduceObject(ScriptManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Scripts->SetAssemblyNames({"QuarnEngine.dll"});
        m_Scripts->PostLoad(kPostLoadFromFile);
        m_Resources = static_cast<ResourceManager*>(ProduceObject(ResourceManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        SetGlobalManager(kResourceManagerSlot, m_Resources);
    }
    void TearDown() override
    {
        // Emptied before the manager is destroyed, so the global slot never points at a dead
        // object.
        SetGlobalManager(kResourceManagerSlot, nullptr);
        // There is no check that an object still exists, so a test must not destroy anything it
        // has put in m_Made, nor list it twice.
        for (Object* object : m_Made)
            DestroyObjectNow(object);
        DestroyObjectNow(m_Resources);
        DestroyObjectNow(m_Scripts);
    }

    // A text asset entered in the resource folders under the path.
    TextAsset* AddText(const std::string& path, const std::string& text)
    {
        auto* asset = static_cast<TextAsset*>(ProduceObject(ClassIDs::TextAsset, 0, kMemBaseObject, kCreateObjectDefault));
        // Defaults come before the text, so that resetting cannot wipe it.
        asset->ResetToDefaults();
        asset->SetScript(text);
        // The entry refers to the asset by instance ID; m_Made is what gets it destroyed.
        m_Resources->AddEntry(path, asset->GetInstanceID());
        m_Made.push_back(asset);
        return asset;
    }

    // Reduces a script array to instance IDs in element order, so one vector comparison checks
    // length, order and content together. An empty array gives an empty vector.
    static std::vector<int32_t> IDsOf(const scripting::Ref<scripting::ScriptObject>& array)
    {
        std::vector<int32_t> ids;
        for (int32_t i = 0; i < GetScriptingArrayLength(array.Get()); ++i)
            ids.push_back(GetWrapperInstanceID(array->GetClass()->GetCollectionOps()->get(array.Get(), i).GetObject()));
        return ids;
    }

    ScriptManager* m_Scripts = nullptr;
    ResourceManager* m_Resources = nullptr;
    std::vector<Object*> m_Made;
};

TEST_F(ResourceBindings, LoadMatchesPathWithoutCaseAndTypeIncludingAGameObjectsComponent)
{
    auto load = ResolvedBinding<ob::ResourcesLoad>("QuarnEngine.Resources::Load(System.String,System.Type)");
    const TextAsset* config = AddText("data/config", "a=1");
    // The Transform is the component created with the object, so it is component 0 in the expected
    // values below.
    GameObject* hero = CreateGameObject("Hero", "Transform", nullptr);
    m_Made.push_back(hero);
    m_Resources->AddEntry("prefabs/hero", hero->GetInstanceID());

    const scripting::ScriptClass* textClass = scripting::ClassOf<QuarnEngine::TextAsset>();
    const scripting::ScriptClass* transformClass = scripting::ClassOf<QuarnEngine::Transform>();
    const scripting::ScriptClass* objectClass = scripting::ClassOf<QuarnEngine::Object>();
    struct Case
    {
        const char* path;
        const scripting::ScriptClass* type;
        int32_t expected; // instance ID, 0 for null
    };
    // Lookup ignores case but needs the whole path: "prefabs/her" finds nothing beside
    // "prefabs/hero". The type then filters: the text asset is no Transform and gives 0, while the
    // game object gives its Transform component when asked for one and itself when asked for an
    // Object. A null path gives null and does not raise.
    const Case cases[] = {
        {"Data/Config", textClass, config->GetInstanceID()},
        {"DATA/CONFIG", objectClass, config->GetInstanceID()},
        {"data/config", transformClass, 0},
        {"Prefabs/Hero", transformClass, hero->GetComponentAt(0)->GetInstanceID()},
        {"prefabs/hero", objectClass, hero->GetInstanceID()},
        {"prefabs/her", objectClass, 0},
        {nullptr, objectClass, 0},
    };
    for (const Case& c : cases)
    {
        scripting::Ref<scripting::ScriptObject> found = load(c.path, c.type);
        // A null result reads as ID 0, so the same comparison covers found and missing entries.
        EXPECT_EQ(GetWrapperInstanceID(found.Get()), c.expected) << (c.path ? c.path : "null");
    }
    // The entry exists, so the exception can come only from the null type.
    ExpectThrowsWithMessage<NRE>([&] { load("data/config", nullptr); }, "(null)", "null type");
}

TEST_F(ResourceBindings, LoadAllKeepsTheFolderAndItsSubfoldersButNotASiblingWithTheSamePrefix)
{
    auto loadAll = ResolvedBinding<ob::ResourcesLoadAll>("QuarnEngine.Resources::LoadAll(System.String,System.Type)");
    // The three "ui" paths differ just after the shared prefix "ui/a": it ends there, goes on with
    // a slash, or goes on with a letter.
    const int32_t folderItself = AddText("ui/a", "")->GetInstanceID();
    const int32_t inside = AddText("ui/a/b", "")->GetInstanceID();
    const int32_t sibling = AddText("ui/ab", "")->GetInstanceID();
    const int32_t elsewhere = AddText("z", "")->GetInstanceID();
    const scripting::ScriptClass* textClass = scripting::ClassOf<QuarnEngine::TextAsset>();
    // The script side's LoadAll<TextAsset> uses the array class, which registers it.
    scripting::ClassOf<scripting::Array<scripting::Ref<QuarnEngine::TextAsset>>>();

    struct Case
    {
        const char* folder;
        std::vector<int32_t> expected;
    };
    // A folder matches where the path ends right after it or goes on with a slash. "ui/a" takes
    // "ui/a" and "ui/a/b" but not "ui/ab"; "ui/a/" is longer than the entry "ui/a" and so keeps
    // just "ui/a/b"; "u" is followed by "i" and matches nothing. The empty folder takes all four.
    const Case cases[] = {
        {"ui/a", {folderItself, inside}},
        {"UI/A", {folderItself, inside}},
        {"ui/a/", {inside}},
        {"ui", {folderItself, inside, sibling}},
        {"", {folderItself, inside, sibling, elsewhere}},
        {"u", {}},
    };
    for (const Case& c : cases)
    {
        scripting::Ref<scripting::ScriptObject> array = loadAll(c.folder, textClass);
        // Fatal, because the array is dereferenced on the next check.
        ASSERT_TRUE(array) << c.folder;
        // An array of the requested class, so the script side can hand it out as such.
        EXPECT_EQ(array->GetClass(), textClass->GetArrayClass()) << c.folder;
        // Order counts here: the expected lists follow the order of adding, which is also path
        // order.
        EXPECT_EQ(IDsOf(array), c.expected) << c.folder;
    }
    // Two paths match this folder, but neither asset is a Transform, so the type filter leaves
    // nothing.
    EXPECT_EQ(IDsOf(loadAll("ui/a", scripting::ClassOf<QuarnEngine::Transform>())), std::vector<int32_t>{});

    // The path is checked before the type.
    ExpectThrowsWithMessage<AE>([&] { loadAll(nullptr, nullptr); }, "Input path is null.", "null path and type");
    ExpectThrowsWithMessage<AE>([&] { loadAll(nullptr, textClass); }, "Input path is null.", "null path");
    ExpectThrowsWithMessage<NRE>([&] { loadAll("ui", nullptr); }, "(null)", "null type");
}

TEST_F(ResourceBindings, TextEndsAtTheFirstNulAndUnloadIgnoresMissingAssets)
{
    auto getText = ResolvedBinding<ob::TextAssetGetText>("QuarnEngine.TextAsset::get_text()");
    auto unload = ResolvedBinding<ob::ResourcesUnloadAsset>("QuarnEngine.Resources::UnloadAsset(QuarnEngine.Object)");
    // The length is given because the constructor from a plain C string would stop at the NUL. The
    // asset holds 5 + 1 + 6 = 12 characters, and the getter returns the first 5.
    TextAsset* asset = AddText("notes", std::string("first\0second", 12));
    scripting::Ref<scripting::ScriptObject> wrapper(GetOrCreateScriptingWrapper(asset));
    EXPECT_EQ(getText(wrapper.Get()), "first");
    // The wrapper stays the same while the native text changes, so the getter must read the
    // current text on each call.
    asset->SetScript("plain");
    EXPECT_EQ(getText(wrapper.Get()), "plain");
    ExpectThrowsWithMessage<NRE>([&] { getText(nullptr); }, "", "null receiver");

    // These calls have no expectation of their own: an exception would fail the test. The second
    // passes a script object that was never given a native one.
    unload(nullptr);
    unload(scripting::MakeRef<QuarnEngine::Object>().Get());
}

TEST_F(ResourceBindings, LoadAsyncMakesARequestWithItsFieldsAndReleasingItEndsEveryRead)
{
    auto loadAsync = ResolvedBinding<ob::ResourcesLoadAsync>("QuarnEngine.Resources::LoadAsync(System.String,System.Type)");
    auto destroy = ResolvedBinding<rb::AsyncOperationDestroy>("QuarnEngine.AsyncOperation::InternalDestroy()");
    auto isDone = ResolvedBinding<rb::AsyncOperationGetBool>("QuarnEngine.AsyncOperation::get_isDone()");
    auto progress = ResolvedBinding<rb::AsyncOperationGetProgress>("QuarnEngine.AsyncOperation::get_progress()");
    auto allow = ResolvedBinding<rb::AsyncOperationSetBool>("QuarnEngine.AsyncOperation::set_allowSceneActivation(System.Boolean)");
    const scripting::ScriptClass* textClass = scripting::ClassOf<QuarnEngine::TextAsset>();

    // No entry at the path: the operation is complete at once and nothing is queued.
    scripting::Ref<scripting::ScriptObject> made = loadAsync("Levels/Missing", textClass);
    // The cast gives null for any other class, which the assertion below catches before the fields
    // are read.
    auto request = scripting::Ref<QuarnEngine::ResourceRequest>(dynamic_cast<QuarnEngine::ResourceRequest*>(made.Get()));
    ASSERT_TRUE(request);
    // The request keeps the path as it was passed, capitals included, although lookup ignores
    // case.
    EXPECT_EQ(request->path, "Levels/Missing");
    EXPECT_EQ(request->assetType, textClass);
    EXPECT_NE(request->handlePtr, nullptr);
    EXPECT_TRUE(isDone(request.Get()));
    EXPECT_EQ(progress(request.Get()), 1.0f);
    // Setting the flag on an operation that is already complete must be accepted without raising.
    allow(request.Get(), false);

    destroy(request.Get());
    // The field keeps its value; the operation is no longer read through it.
    EXPECT_NE(request->handlePtr, nullptr);
    // Releasing twice does nothing the second time, whereas reading a released operation raises,
    // as the next checks show.
    destroy(request.Get());
    ExpectThrowsWithMessage<NRE>([&] { isDone(request.Get()); }, "GetRef", "released operation");
    ExpectThrowsWithMessage<NRE>([&] { progress(request.Get()); }, "GetRef", "released operation");

    // This request never had an operation. Here even the destroy call raises, unlike the repeated
    // destroy above.
    auto bare = scripting::MakeRef<QuarnEngine::ResourceRequest>();
    ExpectThrowsWithMessage<NRE>([&] { isDone(bare.Get()); }, "GetRef", "no operation");
    ExpectThrowsWithMessage<NRE>([&] { destroy(bare.Get()); }, "GetRef", "no operation");
    ExpectThrowsWithMessage<NRE>([&] { isDone(nullptr); }, "GetRef", "null receiver");
}
} // namespace
