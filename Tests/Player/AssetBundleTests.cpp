#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "Platform/ScriptRuntime/Array.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/PersistenceBridge.h"
#include "Runtime/Player/AssetBundle.h"
#include "Runtime/Player/AssetBundleManager.h"
#include "Runtime/Scripting/ScriptManager.h"
#include "Runtime/Scripting/ScriptRuntimeStartup.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/StoredArrays.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "SettingsTestSupport.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

// The engine assembly's classes for the stored classes of these tests, and a game's script class.
namespace QuarnEngine
{
class Object : public EngineObjectWrapper
{
};
class Texture : public Object
{
};
class Texture2D : public Texture
{
};
class Material : public Object
{
};
}
namespace Game
{
class Weapon : public QuarnEngine::Object
{
};
}
SCRIPT_REGISTER_CLASS(QuarnEngine::Object, "QuarnEngine.dll", "QuarnEngine", "Object") {}
SCRIPT_REGISTER_CLASS(QuarnEngine::Texture, "QuarnEngine.dll", "QuarnEngine", "Texture") { c.Base<QuarnEngine::Object>(); }
SCRIPT_REGISTER_CLASS(QuarnEngine::Texture2D, "QuarnEngine.dll", "QuarnEngine", "Texture2D")
{
    c.Base<QuarnEngine::Texture>();
}
SCRIPT_REGISTER_CLASS(QuarnEngine::Material, "QuarnEngine.dll", "QuarnEngine", "Material") { c.Base<QuarnEngine::Object>(); }
SCRIPT_REGISTER_CLASS(Game::Weapon, "Game.dll", "Game", "Weapon") { c.Base<QuarnEngine::Object>(); }

namespace
{
Object* BundleMatchProbe(Object* object, void*) { return object->GetClassID() == LoadProbe::kClassID ? object : nullptr; }
Object* BundleMatchNothing(Object*, void*) { return nullptr; }

AssetInfo BundleAsset(int32_t instanceID, int32_t preloadIndex = 0, int32_t preloadSize = 0)
{
    AssetInfo info;
    info.preloadIndex = preloadIndex;
    info.preloadSize = preloadSize;
    info.asset = PPtr<Object>(instanceID);
    return info;
}

// A bundle record as builds of each stored version wrote it: version 1 kept a plain reference per path
// and for the main asset; versions 2 and later the preload table, ranges, names and dependencies. The
// compatibility stamp is written with every version from 2 on, so a read that ignores it shows.
struct StoredBundleRecord
{
    struct Entry
    {
        std::string first;
        AssetInfo second;
        static const char* GetTypeString() { return "pair"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(first, "first");
            transfer.Align();
            transfer.Transfer(second, "second");
        }
    };
    struct FirstVersionEntry
    {
        std::string first;
        PPtr<Object> second;
        static const char* GetTypeString() { return "pair"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(first, "first");
            transfer.Align();
            transfer.Transfer(second, "second");
        }
    };

    int version = 3;
    std::string name;
    std::vector<PPtr<Object>> preloadTable;
    std::vector<Entry> container;
    AssetInfo mainAsset;
    uint32_t runtimeCompatibility = 7;
    std::string assetBundleName;
    std::vector<std::string> dependencies;
    bool streamedScenes = false;

    static const char* GetTypeString() { return "AssetBundle"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetFieldVersion(version);
        transfer.Transfer(name, "m_Name");
        transfer.Align();
        if (version == 1)
        {
            std::vector<FirstVersionEntry> plain;
            for (const Entry& entry : container)
                plain.push_back(FirstVersionEntry{entry.first, entry.second.asset});
            TransferArrayAsMap(transfer, plain, "m_Container");
            transfer.Transfer(mainAsset.asset, "m_MainAsset");
            return;
        }
        transfer.Transfer(preloadTable, "m_PreloadTable");
        TransferArrayAsMap(transfer, container, "m_Container");
        transfer.Transfer(mainAsset, "m_MainAsset");
        transfer.Transfer(runtimeCompatibility, "m_RuntimeCompatibility");
        transfer.Transfer(assetBundleName, "m_AssetBundleName");
        transfer.Align();
        transfer.Transfer(dependencies, "m_Dependencies");
        transfer.Transfer(streamedScenes, "m_IsStreamedSceneAssetBundle");
        transfer.Align();
    }
    void TransferWrite(SerializedWriter& transfer) { Transfer(transfer); }
    void TransferRead(SerializedReader& transfer) { Transfer(transfer); }
    void TransferRemapReferences(PPtrRemapper& transfer) { Transfer(transfer); }
    void TransferTypeTree(TypeTreeBuilder& transfer) { Transfer(transfer); }
    void TransferReadSwapped(SerializedSwapReader& transfer) { Transfer(transfer); }
    void TransferReadByName(TypeTreeReader& transfer) { Transfer(transfer); }
};

// The tree a file stores for an object of the class as this build writes it.
void BundleRunningTree(int32_t classID, TypeTree& tree)
{
    Object* object = ProduceObject(classID, 0, kMemBaseObject, kCreateObjectDefault);
    GenerateTypeTree(*object, tree);
    DestroyObjectNow(object);
}

// Bundles over objects of a file read through the engine's own persistence.
class AssetBundleTest : public ::testing::Test
{
protected:
    enum : int64_t
    {
        kScript = 1,
        kTexture = 2,
        kHero = 3,
        kMaterial = 4,
    };

    void SetUp() override
    {
        EnsureSettingsClassesRegistered();
        CreatePersistentManager();
        InstallPersistenceBridge();
        SerializedFileWriter writer;
        writer.SetTypeTreesEnabled(false);
        const int32_t classes[] = {ClassIDs::ScriptAsset, ClassIDs::Texture2D, LoadProbe::kClassID, ClassIDs::Material};
        for (int64_t pathID = kScript; pathID <= kMaterial; ++pathID)
            writer.AddObjectData(pathID, classes[pathID - 1], std::vector<uint8_t>(4, 0), nullptr);
        m_Path = m_Folder.Path("content.assets");
        ASSERT_TRUE(writer.WriteFile(m_Path)) << writer.GetError();
        for (int64_t pathID = kScript; pathID <= kMaterial; ++pathID)
            m_IDs[pathID] = GetPersistentManager().PathAndPathIDToInstanceID(m_Path, pathID);
    }
    void TearDown() override
    {
        RemovePersistenceBridge();
        DestroyAllLiveObjects();
        CleanupPersistentManager();
    }

    static AssetBundle* MakeBundle()
    {
        return static_cast<AssetBundle*>(ProduceObject(ClassIDs::AssetBundle, 0, kMemBaseObject, kCreateObjectDefault));
    }
    static bool Live(int32_t instanceID) { return InstanceIDMapFind(instanceID) != nullptr; }

    TemporaryFolder m_Folder{"assetbundle"};
    std::string m_Path;
    int32_t m_IDs[5] = {};
};
}

TEST_F(AssetBundleTest, AssetsAreFoundByTheirWholeKeyOrTheirFileName)
{
    AssetBundle* bundle = MakeBundle();
    EXPECT_EQ(bundle->GetHideFlags(), AssetBundle::kBundleHideFlags);
    bundle->AddAsset("assets/weapons/sword.prefab", BundleAsset(11));
    bundle->AddAsset("assets/weapons/sword.prefab", BundleAsset(12)); // a sub-object of the same file
    bundle->AddAsset("assets/weapons/sword_old.prefab", BundleAsset(13));
    struct Case
    {
        const char* name;
        size_t entries;
    };
    const Case cases[] = {
        {"assets/weapons/sword.prefab", 2}, {"sword.prefab", 2},  {"sword", 2},
        {"SWORD", 2},                       {"ASSETS/WEAPONS/SWORD.PREFAB", 2}, {"assets\\weapons\\sword.prefab", 2},
        {"sword_old", 1},                   {"weapons/sword.prefab", 0},        {"swor", 0},
        {"sword.png", 0},                   {"", 0},
    };
    for (const Case& c : cases)
    {
        AssetBundle::Range range = bundle->FindContainerRange(c.name);
        EXPECT_EQ(size_t(std::distance(range.first, range.second)), c.entries) << c.name;
    }
}

TEST_F(AssetBundleTest, ScriptsLoadBeforeTheAssetAndTheRestOnlyForAMatch)
{
    AssetBundle* bundle = MakeBundle();
    for (int64_t pathID : {kMaterial, kScript, kTexture})
        bundle->AddPreloadEntry(m_IDs[pathID]);
    bundle->AddAsset("assets/hero.prefab", BundleAsset(m_IDs[kHero], 0, 3));

    EXPECT_TRUE(bundle->LoadMatchingAssets("hero", false, true, &BundleMatchNothing, nullptr).empty());
    EXPECT_TRUE(Live(m_IDs[kScript])) << "scripts come first, whatever matches";
    EXPECT_TRUE(Live(m_IDs[kHero]));
    EXPECT_FALSE(Live(m_IDs[kMaterial]));
    EXPECT_FALSE(Live(m_IDs[kTexture]));

    std::vector<Object*> found = bundle->LoadMatchingAssets("Hero.prefab", false, true, &BundleMatchProbe, nullptr);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->GetInstanceID(), m_IDs[kHero]);
    EXPECT_TRUE(Live(m_IDs[kMaterial]));
    EXPECT_TRUE(Live(m_IDs[kTexture]));
    EXPECT_EQ(bundle->LoadMatchingAssets("", true, false, &BundleMatchProbe, nullptr).size(), 1u) << "the whole container";
}

TEST_F(AssetBundleTest, APreloadRangeOutsideTheTableIsRefusedAndLoadsNothingOfIt)
{
    struct Case
    {
        int32_t index;
        int32_t size;
    };
    const Case cases[] = {{1, 2}, {-1, 1}, {0, -1}, {INT_MAX, 1}, {2, INT_MAX}};
    for (const Case& c : cases)
    {
        AssetBundle* bundle = MakeBundle();
        bundle->AddPreloadEntry(m_IDs[kMaterial]);
        bundle->AddPreloadEntry(m_IDs[kTexture]);
        bundle->AddAsset("assets/hero.prefab", BundleAsset(m_IDs[kHero], c.index, c.size));
        LogCapture log;
        std::vector<Object*> found = bundle->LoadMatchingAssets("hero", false, true, &BundleMatchProbe, nullptr);
        EXPECT_EQ(found.size(), 1u) << c.index << " " << c.size << ": the asset itself still loads";
        EXPECT_EQ(log.entries.size(), 2u) << c.index << " " << c.size << ": reported by both passes";
        EXPECT_FALSE(Live(m_IDs[kMaterial])) << c.index << " " << c.size;
        EXPECT_FALSE(Live(m_IDs[kTexture])) << c.index << " " << c.size;
        std::vector<int32_t> collected;
        EXPECT_TRUE(bundle->CollectPreloadForAsset(m_IDs[kHero], collected));
        EXPECT_TRUE(collected.empty());
    }
}

TEST_F(AssetBundleTest, PreloadOrderPutsScriptsFirstThenFileOrderAndFollowsNamedBundles)
{
    AssetBundleManager& manager = GetAssetBundleManager();
    std::vector<int32_t> list{m_IDs[kMaterial], -5, m_IDs[kTexture], m_IDs[kScript], m_IDs[kHero]};
    manager.ResolvePreloadOrder({}, list, false);
    EXPECT_EQ(list, (std::vector<int32_t>{m_IDs[kScript], -5, m_IDs[kTexture], m_IDs[kHero], m_IDs[kMaterial]}));
    std::vector<int32_t> scripts{m_IDs[kHero], m_IDs[kScript]};
    manager.ResolvePreloadOrder({}, scripts, true);
    EXPECT_EQ(scripts, std::vector<int32_t>{m_IDs[kScript]});

    // The hero's dependencies are recorded by the bundle named "base"; "shared" (which base names)
    // records the texture's. Only a bundle found under its name counts.
    AssetBundle* base = MakeBundle();
    base->SetAssetBundleName("base");
    base->SetDependencies({"shared"});
    base->AddPreloadEntry(m_IDs[kTexture]);
    base->AddAsset("assets/hero.prefab", BundleAsset(m_IDs[kHero], 0, 1));
    AssetBundle* shared = MakeBundle();
    shared->SetAssetBundleName("shared");
    shared->AddPreloadEntry(m_IDs[kMaterial]);
    shared->AddPreloadEntry(m_IDs[kHero]); // a cycle back to the hero
    shared->AddAsset("assets/hero.png", BundleAsset(m_IDs[kTexture], 0, 2));

    std::vector<int32_t> beforeLoad{m_IDs[kHero]};
    manager.ResolvePreloadOrder({"base"}, beforeLoad, false);
    EXPECT_EQ(beforeLoad, std::vector<int32_t>{m_IDs[kHero]}) << "bundles not loaded are not in the table";

    base->PostLoad(3);
    shared->PostLoad(3);
    EXPECT_EQ(manager.FindBundle("base"), base);
    EXPECT_EQ(manager.FindBundle("Base"), nullptr);
    std::vector<int32_t> withBundles{m_IDs[kHero]};
    manager.ResolvePreloadOrder({"base"}, withBundles, false);
    EXPECT_EQ(withBundles, (std::vector<int32_t>{m_IDs[kTexture], m_IDs[kHero], m_IDs[kMaterial]}));

    DestroyObjectNow(shared);
    EXPECT_EQ(manager.FindBundle("shared"), nullptr) << "a destroyed bundle leaves the table";
    EXPECT_EQ(manager.GetStreamedScenePath("Level1"), "");
}

TEST_F(AssetBundleTest, AStoredBundleReadsBackAndEntersTheTableUnderItsName)
{
    AssetBundle* source = MakeBundle();
    source->SetName("weapons");
    source->SetAssetBundleName("weapons");
    source->SetDependencies({"base", "shared"});
    source->AddPreloadEntry(900002);
    source->AddAsset("assets/hero.prefab", BundleAsset(900003, 0, 1));
    source->AddAsset("assets/a.prefab", BundleAsset(900002));
    SerializedFileWriter writer;
    writer.SetTypeTreesEnabled(false);
    writer.MapReference(900002, LocalIdentifier{0, 2});
    writer.MapReference(900003, LocalIdentifier{0, 3});
    ASSERT_TRUE(writer.AddObject(1, ClassIDs::AssetBundle, *source)) << writer.GetError();
    writer.AddObjectData(2, ClassIDs::Texture2D, std::vector<uint8_t>(4, 0), nullptr);
    writer.AddObjectData(3, LoadProbe::kClassID, std::vector<uint8_t>(4, 0), nullptr);
    const std::string path = m_Folder.Path("weapons.bundle");
    ASSERT_TRUE(writer.WriteFile(path)) << writer.GetError();
    DestroyObjectNow(source);

    PersistentManager& persistent = GetPersistentManager();
    auto* bundle = dynamic_cast<AssetBundle*>(ResolvePPtr(persistent.PathAndPathIDToInstanceID(path, 1)));
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(std::string(bundle->GetName()), "weapons");
    EXPECT_EQ(bundle->GetRuntimeCompatibility(), 1u);
    EXPECT_EQ(bundle->GetDependencies(), (std::vector<std::string>{"base", "shared"}));
    const int32_t texture = persistent.PathAndPathIDToInstanceID(path, 2);
    const int32_t hero = persistent.PathAndPathIDToInstanceID(path, 3);
    ASSERT_EQ(bundle->GetPreloadTable().size(), 1u);
    EXPECT_EQ(bundle->GetPreloadTable()[0].GetInstanceID(), texture);
    AssetBundle::Range range = bundle->FindContainerRange("hero");
    ASSERT_NE(range.first, range.second);
    EXPECT_EQ(range.first->second.asset.GetInstanceID(), hero);
    EXPECT_EQ(range.first->second.preloadSize, 1);
    EXPECT_EQ(GetAssetBundleManager().FindBundle("weapons"), bundle);
}

TEST_F(AssetBundleTest, EachStoredVersionReadsByNameIntoTodaysMembers)
{
    // Objects 2 (texture) and 3 (probe) of the bundle's file are its assets; the hero depends on the texture.
    StoredBundleRecord record;
    record.name = "weapons";
    record.preloadTable = {PPtr<Object>(900002)};
    record.container = {{"assets/hero.prefab", BundleAsset(900003, 0, 1)}, {"assets/hero.png", BundleAsset(900002)}};
    record.mainAsset = BundleAsset(900003, 0, 1);
    record.assetBundleName = "weapons";
    record.dependencies = {"base"};
    record.streamedScenes = true;
    struct Case
    {
        int version;
        bool contents;         // the container, main asset and name arrive
        bool laterFields;      // the preload table, ranges, bundle name and dependencies arrive
        uint32_t stamp;        // the compatibility stamp read
    };
    TypeTree textureTree, probeTree;
    BundleRunningTree(ClassIDs::Texture2D, textureTree);
    BundleRunningTree(LoadProbe::kClassID, probeTree);
    const Case cases[] = {
        {1, true, false, 0},
        {2, true, true, 0},
        // Versions this build does not know are read by today's field names.
        {4, true, true, 7},
        {0, true, true, 7},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.version);
        record.version = c.version;
        SerializedFileWriter writer;
        writer.MapReference(900002, LocalIdentifier{0, 2});
        writer.MapReference(900003, LocalIdentifier{0, 3});
        ASSERT_TRUE(writer.AddObject(1, ClassIDs::AssetBundle, record)) << writer.GetError();
        writer.AddObjectData(2, ClassIDs::Texture2D, std::vector<uint8_t>(4, 0), &textureTree);
        writer.AddObjectData(3, LoadProbe::kClassID, std::vector<uint8_t>(4, 0), &probeTree);
        const std::string path = m_Folder.Path("weapons" + std::to_string(c.version) + ".bundle");
        ASSERT_TRUE(writer.WriteFile(path)) << writer.GetError();

        PersistentManager& persistent = GetPersistentManager();
        LogCapture log;
        auto* bundle = dynamic_cast<AssetBundle*>(ResolvePPtr(persistent.PathAndPathIDToInstanceID(path, 1)));
        ASSERT_NE(bundle, nullptr);
        EXPECT_TRUE(log.entries.empty()) << log.entries[0].message;
        EXPECT_EQ(std::string(bundle->GetName()), "weapons") << "the name is read in every version";
        EXPECT_EQ(bundle->GetRuntimeCompatibility(), c.stamp) << "neither earlier version has a stamp to trust";

        const int32_t texture = persistent.PathAndPathIDToInstanceID(path, 2);
        const int32_t hero = persistent.PathAndPathIDToInstanceID(path, 3);
        AssetBundle::Range range = bundle->FindContainerRange("hero.prefab");
        ASSERT_EQ(std::distance(range.first, range.second), c.contents ? 1 : 0);
        EXPECT_EQ(bundle->GetMainAsset().asset.GetInstanceID(), c.contents ? hero : 0);
        if (c.contents)
        {
            EXPECT_EQ(range.first->second.asset.GetInstanceID(), hero);
            EXPECT_EQ(range.first->second.preloadSize, c.laterFields ? 1 : 0);
            EXPECT_EQ(bundle->GetMainAsset().preloadSize, c.laterFields ? 1 : 0);
            // What was read is usable: the asset loads, with its dependency when the version records it.
            EXPECT_EQ(bundle->LoadMatchingAssets("hero.prefab", false, true, &BundleMatchProbe, nullptr).size(), 1u);
            EXPECT_EQ(Live(texture), c.laterFields);
        }
        EXPECT_EQ(bundle->GetPreloadTable().size(), c.laterFields ? 1u : 0u);
        EXPECT_EQ(bundle->GetDependencies(), c.laterFields ? std::vector<std::string>{"base"} : std::vector<std::string>{});
        EXPECT_EQ(bundle->IsStreamedSceneAssetBundle(), c.laterFields);
        EXPECT_EQ(GetAssetBundleManager().FindBundle("weapons"), c.laterFields ? bundle : nullptr)
            << "only a version that stores the bundle name enters the table under it";
        EXPECT_NE(ResolvePPtr(texture), nullptr) << "the rest of the file still loads";
        DestroyObjectNow(bundle);
    }
}

TEST_F(AssetBundleTest, ADamagedOldBundleIsReportedAndTheRestOfTheFileLoads)
{
    StoredBundleRecord record;
    record.version = 1;
    record.name = "old";
    record.container = {{"assets/a.prefab", BundleAsset(0)}};
    TypeTree tree;
    GenerateTypeTree(record, tree);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(WriteObjectToVector(record, bytes));
    // After the name (length 3, three bytes, one byte of padding) comes the container's entry count.
    ASSERT_EQ(bytes[8], 1);
    bytes[8] = 0xff;
    bytes[11] = 0x7f;
    SerializedFileWriter writer;
    writer.AddObjectData(1, ClassIDs::AssetBundle, bytes, &tree);
    TypeTree textureTree;
    BundleRunningTree(ClassIDs::Texture2D, textureTree);
    writer.AddObjectData(2, ClassIDs::Texture2D, std::vector<uint8_t>(4, 0), &textureTree);
    const std::string path = m_Folder.Path("old.bundle");
    ASSERT_TRUE(writer.WriteFile(path)) << writer.GetError();

    LogCapture log;
    PersistentManager& persistent = GetPersistentManager();
    auto* bundle = dynamic_cast<AssetBundle*>(ResolvePPtr(persistent.PathAndPathIDToInstanceID(path, 1)));
    ASSERT_NE(bundle, nullptr);
    EXPECT_FALSE(log.entries.empty()) << "the damage is reported";
    EXPECT_EQ(std::string(bundle->GetName()), "old");
    AssetBundle::Range all = bundle->FindContainerRange("");
    EXPECT_EQ(all.first, all.second);
    EXPECT_TRUE(bundle->LoadMatchingAssets("", true, false, &BundleMatchProbe, nullptr).empty());
    EXPECT_NE(ResolvePPtr(persistent.PathAndPathIDToInstanceID(path, 2)), nullptr);
}

namespace
{
// The bundle tests with the script runtime and a script manager over the engine and game assemblies.
class AssetBundleScriptTypeTest : public AssetBundleTest
{
protected:
    void SetUp() override
    {
        AssetBundleTest::SetUp();
        static const bool started = [] {
            const char* arguments[] = {""};
            return StartScriptRuntime("Data/Managed", "Data/Managed", 1, arguments);
        }();
        ASSERT_TRUE(started);
        // Arrays of engine objects are what the script API hands out.
        scripting::ClassOf<scripting::Array<scripting::Ref<QuarnEngine::Object>>>();
        LogCapture quiet; // the common classes these tests do not bring are reported missing
        m_Manager = static_cast<ScriptManager*>(ProduceObject(ClassIDs::ScriptManager, 0, kMemBaseObject, kCreateObjectDefault));
        m_Manager->SetAssemblyNames({"QuarnEngine.dll", "Game.dll"});
        m_Manager->PostLoad(kPostLoadFromFile);
    }

    static const scripting::ScriptClass* EngineClass(const char* name)
    {
        return FindClassInAssemblies("QuarnEngine.dll", "QuarnEngine", name);
    }

    ScriptManager* m_Manager = nullptr;
};

std::string BundleScriptFailure(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const System::Exception& thrown)
    {
        return thrown.GetClassName() + ": " + thrown.GetMessage();
    }
    return "no exception";
}
}

TEST_F(AssetBundleScriptTypeTest, AssetsMatchTheScriptTypeOrADerivedOne)
{
    // A script instance bound to an engine object stands for it: the game's weapon asset.
    auto* weaponAsset = static_cast<LoadProbe*>(ProduceObject(LoadProbe::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    scripting::Ref<Game::Weapon> weapon = scripting::MakeRef<Game::Weapon>();
    ASSERT_EQ(BindScriptingWrapper(weapon.Get(), weaponAsset), weapon.Get());

    AssetBundle* bundle = MakeBundle();
    bundle->AddPreloadEntry(m_IDs[kMaterial]);
    // The hero file holds the probe and, as a sub-object, its texture; the probe needs the material.
    bundle->AddAsset("assets/hero.prefab", BundleAsset(m_IDs[kHero], 0, 1));
    bundle->AddAsset("assets/hero.prefab", BundleAsset(m_IDs[kTexture]));
    bundle->AddAsset("assets/hero.mat", BundleAsset(m_IDs[kMaterial]));
    bundle->AddAsset("assets/sword.asset", BundleAsset(weaponAsset->GetInstanceID()));
    bundle->AddAsset("assets/lost.png", BundleAsset(987654)); // nothing behind it: skipped

    const scripting::ScriptClass* object = EngineClass("Object");
    const scripting::ScriptClass* texture = EngineClass("Texture");
    const scripting::ScriptClass* texture2D = EngineClass("Texture2D");
    const scripting::ScriptClass* material = EngineClass("Material");
    const scripting::ScriptClass* weaponClass = FindClassInAssemblies("Game.dll", "Game", "Weapon");
    ASSERT_TRUE(object && texture && texture2D && material && weaponClass);

    // The texture entry is the first match of the hero file for a texture type, so the probe's other
    // dependencies are not loaded for it.
    Object* heroTexture = bundle->LoadAsset("hero.prefab", texture);
    ASSERT_NE(heroTexture, nullptr);
    EXPECT_EQ(heroTexture->GetInstanceID(), m_IDs[kTexture]);
    EXPECT_FALSE(Live(m_IDs[kMaterial]));

    struct Case
    {
        const char* name;
        const scripting::ScriptClass* type;
        std::vector<int32_t> found;
    };
    const int32_t sword = weaponAsset->GetInstanceID();
    const Case cases[] = {
        {"", object, {m_IDs[kMaterial], m_IDs[kHero], m_IDs[kTexture], sword}},
        {"", texture, {m_IDs[kTexture]}},
        {"", texture2D, {m_IDs[kTexture]}},
        {"", material, {m_IDs[kMaterial]}},
        {"", weaponClass, {sword}},
        {"hero.prefab", object, {m_IDs[kHero], m_IDs[kTexture]}},
        {"hero.prefab", material, {}},
        {"sword", object, {sword}},
        {"lost", object, {}},
        {"nothing", object, {}},
        {"", nullptr, {}},
    };
    for (const Case& c : cases)
    {
        std::vector<int32_t> found;
        for (Object* asset : bundle->LoadAssetWithSubAssets(c.name, c.type))
            found.push_back(asset->GetInstanceID());
        EXPECT_EQ(found, c.found) << c.name << " " << (c.type ? ManagedClassName(c.type) : "null");
        Object* first = bundle->LoadAsset(c.name, c.type);
        if (c.name[0] != '\0')
        {
            EXPECT_EQ(first != nullptr ? first->GetInstanceID() : 0, c.found.empty() ? 0 : c.found.front()) << c.name;
        }
    }
    EXPECT_TRUE(Live(m_IDs[kMaterial])) << "the hero's dependency once the hero matched";
}

TEST_F(AssetBundleScriptTypeTest, TheScriptFormsCheckTheirArgumentsAndHandOutScriptObjects)
{
    AssetBundle* bundle = MakeBundle();
    bundle->AddAsset("assets/hero.png", BundleAsset(m_IDs[kTexture]));
    bundle->AddAsset("assets/hero.mat", BundleAsset(m_IDs[kMaterial]));
    const scripting::ScriptClass* texture = EngineClass("Texture");

    struct Case
    {
        const char* name;
        const scripting::ScriptClass* type;
        const char* failure;
    };
    const Case cases[] = {
        {nullptr, texture, "System.NullReferenceException: The asset name cannot be null."},
        {nullptr, nullptr, "System.NullReferenceException: The asset name cannot be null."},
        {"", nullptr, "System.ArgumentException: The asset name cannot be empty."},
        {"hero.png", nullptr, "System.NullReferenceException: (null)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BundleScriptFailure([&] { LoadAssetForScript(*bundle, c.name, c.type); }), c.failure)
            << (c.name ? c.name : "null name");
    EXPECT_EQ(BundleScriptFailure([&] { LoadAssetWithSubAssetsForScript(*bundle, "", nullptr); }),
              "System.NullReferenceException: (null)");

    scripting::ScriptObject* found = LoadAssetForScript(*bundle, "hero.png", texture);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(GetWrapperInstanceID(found), m_IDs[kTexture]);
    EXPECT_EQ(ManagedObjectClass(found), EngineClass("Texture2D"));
    EXPECT_EQ(LoadAssetForScript(*bundle, "hero.mat", texture), nullptr);

    struct ArrayCase
    {
        const char* name;
        std::vector<int32_t> found;
    };
    const ArrayCase arrays[] = {
        {nullptr, {m_IDs[kTexture]}}, // a null name is every asset
        {"", {m_IDs[kTexture]}},
        {"hero.png", {m_IDs[kTexture]}},
        {"hero.mat", {}},
    };
    for (const ArrayCase& c : arrays)
    {
        scripting::Ref<scripting::ScriptObject> array = LoadAssetWithSubAssetsForScript(*bundle, c.name, texture);
        ASSERT_TRUE(array);
        EXPECT_EQ(array->GetClass(), EngineClass("Object")->GetArrayClass());
        std::vector<int32_t> ids;
        for (int32_t i = 0; i < GetScriptingArrayLength(array.Get()); ++i)
            ids.push_back(GetWrapperInstanceID(
                static_cast<scripting::Array<scripting::Ref<QuarnEngine::Object>>&>(*array)[i].Get()));
        EXPECT_EQ(ids, c.found) << (c.name ? c.name : "null name");
    }
}
