/*
 * Builds small graphs of objects, runs CollectUnusedAssets over them and checks by instance ID
 * which ones remain. Make and Link create objects at run time, LoadedCopies sends them through a
 * file so that they come back persistent, and SceneHolder provides a scene object that keeps an
 * asset in use. The tests note instance IDs before collecting, because a pointer to a collected
 * object is no longer valid. Several also compare the captured log with the expected report. Trace
 * functions and manager slots are global, so a test that sets one clears it again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/BaseClasses/BatchDelete.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/CreateGameObject.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/PersistenceBridge.h"
#include "Runtime/Player/AssetBundle.h"
#include "Runtime/Player/BuildSettings.h"
#include "Runtime/Player/LoadingServices.h"
#include "Runtime/Player/PreloadData.h"
#include "Runtime/Player/ResourceManager.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Serialize/PPtrRemapper.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "LevelTestSupport.h"
#include "SettingsTestSupport.h"

namespace
{
// Collections over objects made in code and objects loaded from files the serialized-file writer makes.
class UnusedAssetCollectionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureSettingsClassesRegistered();
        CreatePersistentManager();
        InstallPersistenceBridge();
    }
    void TearDown() override
    {
        // A static reference would outlast the test and keep its engine object in use during the
        // next one.
        HeldWrapper::s_Held = nullptr;
        RemovePersistenceBridge();
        // Objects go while the persistent manager still exists, and the manager is cleaned up
        // last.
        DestroyAllLiveObjects();
        CleanupPersistentManager();
    }

    template<class T>
    static T* Make(uint32_t hideFlags = 0)
    {
        // The 0 asks for no particular instance ID; the object receives one of its own, which the
        // tests read back. The cast relies on T::kClassID producing exactly a T.
        auto* object = static_cast<T*>(ProduceObject(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        if (hideFlags != 0)
            object->SetHideFlags(hideFlags);
        return object;
    }

    static AssetLink* Link(Object* target, uint32_t hideFlags = 0)
    {
        AssetLink* link = Make<AssetLink>(hideFlags);
        // The link stores an instance ID rather than a pointer, so its target can be collected
        // without leaving a dangling pointer here. A null target becomes ID 0, which refers to
        // nothing.
        link->m_Target = PPtr<Object>(target != nullptr ? target->GetInstanceID() : 0);
        return link;
    }

    // A scene game object whose component refers to the asset.
    static GameObject* SceneHolder(Object* asset)
    {
        // The component class names end with a null pointer, as in the other calls that list
        // components.
        GameObject* gameObject = CreateGameObject("Holder", "Transform", "AssetHolder", nullptr);
        static_cast<AssetHolder*>(gameObject->FindComponentOfClass(AssetHolder::kClassID))->m_Asset =
            PPtr<Object>(asset->GetInstanceID());
        return gameObject;
    }

    // Writes the objects into one asset file, destroys them and loads every one of them back from it (a
    // game object brings its components).
    std::vector<Object*> LoadedCopies(const std::string& name, const std::vector<Object*>& objects)
    {
        const std::string path = m_Folder.Path(name);
        std::string error;
        EXPECT_TRUE(WriteObjectsToFile(path, objects, error)) << error;
        // The originals are destroyed before anything is read, so the results can only come from
        // the file. The caller's pointers in objects are invalid from here on.
        DestroyWrittenObjects(objects);
        std::vector<Object*> loaded;
        for (size_t i = 0; i < objects.size(); ++i)
        {
            // Path IDs follow the position in the list, starting at 1: objects[0] is read as path
            // ID 1 and objects[4] as path ID 5.
            Object* object = ResolvePPtr(GetPersistentManager().PathAndPathIDToInstanceID(path, int64_t(i) + 1));
            EXPECT_NE(object, nullptr) << name << " " << i;
            // Passes on null, which the check above has already reported, and so avoids calling
            // through a null pointer.
            EXPECT_TRUE(object == nullptr || object->IsPersistent());
            // A failed load is kept as null, so each index still matches the object that was
            // written there.
            loaded.push_back(object);
        }
        return loaded;
    }

    // Looks only at objects in memory and loads nothing, unlike ResolvePPtr, which would bring an
    // unloaded file asset back and hide that it had gone.
    static bool Alive(int32_t instanceID) { return InstanceIDMapFind(instanceID) != nullptr; }

    static std::string UnloadedLine(int unloaded, size_t now)
    {
        // The surrounding newlines make a search match the whole line. For example, 2 unloaded
        // with 7 left gives "Unloading 2 unused Assets to reduce memory usage. Loaded Objects now:
        // 7."
        return "\nUnloading " + std::to_string(unloaded) + " unused Assets to reduce memory usage. Loaded Objects now: " +
               std::to_string(now) + ".\n";
    }

    TemporaryFolder m_Folder{"unusedassets"};
};
}

TEST_F(UnusedAssetCollectionTest, AnAssetUsedOnlyByASceneComponentGoesWithItsGameObject)
{
    Object* texture = LoadedCopies("texture.assets", {Make<settingsstandins::Texture2D>()})[0];
    AssetLink* material = Link(texture);
    GameObject* holder = SceneHolder(material);
    AssetLink* dropped = Link(nullptr); // made at run time and referred to by nothing
    // Read now, since texture, material and dropped may not be dereferenced after a collection has
    // removed them.
    const int32_t textureID = texture->GetInstanceID(), materialID = material->GetInstanceID();
    const int32_t droppedID = dropped->GetInstanceID(), holderID = holder->GetInstanceID();

    {
        LogCapture log;
        const size_t before = InstanceIDMapLiveCount();
        CollectUnusedAssets();
        // The chain runs from the holder's component to the material link and on to the texture,
        // so one scene reference keeps both assets.
        EXPECT_TRUE(Alive(textureID) && Alive(materialID) && Alive(holderID));
        EXPECT_FALSE(Alive(droppedID)) << "objects that are not components are candidates too";
        // Only the dropped link goes: with 6 objects before, the line must report 1 unloaded and 5
        // loaded.
        EXPECT_NE(log.printed.find(UnloadedLine(1, before - 1)), std::string::npos) << log.printed;
    }

    DestroyObjectChecked(holder, false);
    LogCapture log;
    // Counted after the holder is destroyed, so the holder and its components are not part of the
    // difference. Just the material and the texture account for the 2.
    const size_t before = InstanceIDMapLiveCount();
    CollectUnusedAssets();
    EXPECT_FALSE(Alive(materialID));
    EXPECT_FALSE(Alive(textureID));
    EXPECT_NE(log.printed.find(UnloadedLine(2, before - 2)), std::string::npos) << log.printed;
}

// Unloaded, not destroyed: an asset read from a file keeps its identity, so a later reference to it
// (its instance ID, or its file and path ID) reads it again; a destroyed one stays gone.
TEST_F(UnusedAssetCollectionTest, AnUnloadedFileAssetIsReadAgainWhenReferencedWhileADestroyedOneStaysGone)
{
    const std::vector<Object*> loaded =
        LoadedCopies("unload.assets", {Make<settingsstandins::Texture2D>(), Make<settingsstandins::Texture2D>()});
    const int32_t unloadedID = loaded[0]->GetInstanceID(), destroyedID = loaded[1]->GetInstanceID();
    // Destroyed explicitly before the collection, so the collector unloads only the first texture
    // and the two fates can be compared.
    DestroyObjectNow(loaded[1]);
    {
        LogCapture log;
        CollectUnusedAssets();
    }
    // Pending batch deletes are finished before the asset is looked up and read again under the
    // same ID.
    WaitForBatchDeletes();
    // Fatal on failure, because if the object were still in memory the resolve below would simply
    // find it and prove nothing about reading it again.
    ASSERT_FALSE(Alive(unloadedID));
    EXPECT_TRUE(CanResolveInstanceID(unloadedID)) << "still on disk under its ID";
    Object* again = ResolvePPtr(unloadedID);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetInstanceID(), unloadedID);
    EXPECT_TRUE(again->IsPersistent());
    // Path ID 1 is the first copy; the file and path ID still lead to the same instance ID after
    // the unload and reload.
    EXPECT_EQ(GetPersistentManager().PathAndPathIDToInstanceID(m_Folder.Path("unload.assets"), 1), unloadedID);
    EXPECT_EQ(ResolvePPtr(destroyedID), nullptr) << "a destroyed asset is not read back";
}

TEST_F(UnusedAssetCollectionTest, KeepFlagHoldsTheObjectAndEverythingItReaches)
{
    Object* texture = Make<settingsstandins::Texture2D>();
    AssetLink* material = Link(texture);
    // The hide flag makes this link a root although nothing refers to it. From it the walk reaches
    // the material and then the texture.
    AssetLink* kept = Link(material, 32);
    AssetLink* cycle = Link(nullptr);
    AssetLink* cycleBack = Link(cycle);
    // Closed in a second step because cycleBack must exist before its ID can be stored. The two
    // links then refer to each other but to no root.
    cycle->m_Target = PPtr<Object>(cycleBack->GetInstanceID());
    // It points at a texture that survives, but references keep only their target in use, not the
    // object that holds them.
    AssetLink* loose = Link(texture);
    const std::vector<int32_t> survivors{texture->GetInstanceID(), material->GetInstanceID(), kept->GetInstanceID()};
    const std::vector<int32_t> unreached{loose->GetInstanceID(), cycle->GetInstanceID(), cycleBack->GetInstanceID()};

    LogCapture log;
    CollectUnusedAssets();
    for (int32_t id : survivors)
        EXPECT_TRUE(Alive(id)) << id;
    for (int32_t id : unreached)
        EXPECT_FALSE(Alive(id)) << id << ": references into the kept set keep nothing alive, and cycles end";
}

TEST_F(UnusedAssetCollectionTest, AScriptObjectInAStaticFieldKeepsItsEngineObject)
{
    AssetLink* held = Link(nullptr);
    Object* reached = Make<settingsstandins::Texture2D>();
    // The texture is reachable only through held, so its survival shows that the walk continues
    // past the object the script holds.
    held->m_Target = PPtr<Object>(reached->GetInstanceID());
    const int32_t heldID = held->GetInstanceID(), reachedID = reached->GetInstanceID();
    HeldWrapper::s_Held = scripting::MakeRef<HeldWrapper>();
    // Ties the wrapper in the static field to the engine object. Neither a hide flag nor a scene
    // reference holds held, which leaves the wrapper as its only root.
    SetWrapperInstanceID(HeldWrapper::s_Held.Get(), heldID);

    LogCapture log;
    CollectUnusedAssets();
    EXPECT_TRUE(Alive(heldID));
    EXPECT_TRUE(Alive(reachedID)) << "what the script's object refers to is traced too";

    // With its only root gone, the next collection has to take both the link and the texture
    // behind it.
    HeldWrapper::s_Held = nullptr;
    CollectUnusedAssets();
    EXPECT_FALSE(Alive(heldID));
    EXPECT_FALSE(Alive(reachedID));
}

TEST_F(UnusedAssetCollectionTest, ListsOfLeafClassesKeepNothingAlive)
{
    // A preload table kept by its flag survives; what it lists does not.
    Object* listed = Make<settingsstandins::Texture2D>();
    AssetLink* listedLink = Link(nullptr);
    // Kept by its hide flag. It lists a texture and a link, so objects of two different classes
    // are shown to go in spite of the listing.
    auto* preload = Make<PreloadData>(32);
    preload->m_Assets.push_back(PPtr<Object>(listed->GetInstanceID()));
    preload->m_Assets.push_back(PPtr<Object>(listedLink->GetInstanceID()));
    // Without the flag the table itself is unused, so it goes together with the link it lists.
    auto* loosePreload = Make<PreloadData>();
    AssetLink* onlyInLoose = Link(nullptr);
    loosePreload->m_Assets.push_back(PPtr<Object>(onlyInLoose->GetInstanceID()));
    // The resource container is a global manager, and an asset bundle is never collected; neither keeps
    // what it lists.
    auto* resources = Make<ResourceManager>();
    // Being in the manager table is what keeps the container; it has no hide flag and nothing
    // refers to it.
    SetGlobalManager(kResourceManagerSlot, resources);
    AssetLink* onlyInResources = Link(nullptr);
    resources->AddEntry("ui/icon", onlyInResources->GetInstanceID());
    auto* bundle = Make<AssetBundle>();
    AssetLink* onlyInBundle = Link(nullptr);
    // The same link is listed twice in the bundle, as a preload entry and as a named asset, and
    // neither listing keeps it.
    bundle->AddPreloadEntry(onlyInBundle->GetInstanceID());
    bundle->AddAsset("icon", AssetInfo{0, 1, PPtr<Object>(onlyInBundle->GetInstanceID())});
    const std::vector<int32_t> staying{preload->GetInstanceID(), resources->GetInstanceID(), bundle->GetInstanceID()};
    const std::vector<int32_t> gone{listed->GetInstanceID(), listedLink->GetInstanceID(), loosePreload->GetInstanceID(),
                                    onlyInLoose->GetInstanceID(), onlyInResources->GetInstanceID(),
                                    onlyInBundle->GetInstanceID()};

    LogCapture log;
    CollectUnusedAssets();
    // Emptied before the fixture destroys the container, since the slot would otherwise still
    // point at it in later tests.
    SetGlobalManager(kResourceManagerSlot, nullptr);
    for (int32_t id : staying)
        EXPECT_TRUE(Alive(id)) << id;
    for (int32_t id : gone)
        EXPECT_FALSE(Alive(id)) << id;
}

TEST_F(UnusedAssetCollectionTest, APrefabReferencedFromTheSceneSurvivesWithItsParts)
{
    GameObject* source = CreateGameObject("Prefab", "Transform", "AssetHolder", nullptr);
    Object* texture = Make<settingsstandins::Texture2D>();
    AssetLink* material = Link(texture);
    static_cast<AssetHolder*>(source->FindComponentOfClass(AssetHolder::kClassID))->m_Asset =
        PPtr<Object>(material->GetInstanceID());
    // The order fixes the indices: prefab[0] is the game object, followed by its transform, its
    // holder component, the material link and the texture. All five have to be written, because
    // the references between them must resolve within the file.
    std::vector<Object*> prefab =
        LoadedCopies("prefab.assets", {source, source->FindComponentOfClass(ClassIDs::Transform),
                                       source->FindComponentOfClass(AssetHolder::kClassID), material, texture});
    std::vector<int32_t> prefabIDs;
    for (Object* object : prefab)
        prefabIDs.push_back(object != nullptr ? object->GetInstanceID() : 0);
    ASSERT_EQ(prefabIDs.size(), 5u);
    // The scene refers to the game object alone. The other four survive only if the walk goes on
    // to its components and from the holder component to the material and texture.
    GameObject* holder = SceneHolder(prefab[0]);

    LogCapture log;
    CollectUnusedAssets();
    for (int32_t id : prefabIDs)
        EXPECT_TRUE(Alive(id)) << id;

    DestroyObjectChecked(holder, false);
    // A game object loaded from a file is no root of its own, unlike one in the scene: without the
    // scene reference, all five parts go.
    CollectUnusedAssets();
    for (int32_t id : prefabIDs)
        EXPECT_FALSE(Alive(id)) << id;
}

TEST_F(UnusedAssetCollectionTest, WithNothingUnusedTheCountStaysAndTheFirstLineSaysZero)
{
    // Roots and what is never collected: a scene game object without components, a scene component's
    // asset, a global manager, an asset bundle no one refers to, a script component on a game object.
    CreateGameObject("Bare", nullptr);
    SceneHolder(Make<settingsstandins::Texture2D>());
    Object* buildSettings = Make<BuildSettings>();
    SetGlobalManager(kBuildSettingsSlot, static_cast<GameManager*>(buildSettings));
    Make<AssetBundle>();
    GameObject* scripted = CreateGameObject("Scripted", "Transform", nullptr);
    auto* behaviour = Make<ScriptBehaviour>();
    scripted->AttachComponent(behaviour);
    // Attached to no game object, so only the hide flag keeps it.
    // AScriptComponentWithoutAGameObjectIsCollected covers the same object without the flag.
    auto* unattached = Make<ScriptBehaviour>();
    unattached->SetHideFlags(32);

    // Taken after the last object is made, so any change in the count can only come from the
    // collection.
    const size_t before = InstanceIDMapLiveCount();
    LogCapture log;
    CollectUnusedAssets();
    EXPECT_EQ(InstanceIDMapLiveCount(), before);
    // Position 0 requires the report to open with this line, not merely to contain it.
    EXPECT_EQ(log.printed.find(UnloadedLine(0, before)), 0u) << log.printed;
    const size_t total = log.printed.find("Total: ");
    ASSERT_NE(total, std::string::npos);
    // Each phase is searched for from "Total: " onwards, so matching text earlier in the log does
    // not count. The order of the phases among themselves is not checked.
    for (const char* phase : {" ms (FindLiveObjects: ", " ms CreateObjectMapping: ", " ms MarkObjects: ", " ms  DeleteObjects: "})
        EXPECT_NE(log.printed.find(phase, total), std::string::npos) << phase;
    // The expected ending is six characters long, counting each newline as one. The subtraction
    // cannot wrap below zero, because the assertion above has already found the seven characters
    // of "Total: ".
    EXPECT_EQ(log.printed.substr(log.printed.size() - 6), " ms)\n\n");
    SetGlobalManager(kBuildSettingsSlot, nullptr);
}

TEST_F(UnusedAssetCollectionTest, AScriptComponentWithoutAGameObjectIsCollected)
{
    auto* unattached = Make<ScriptBehaviour>();
    const int32_t id = unattached->GetInstanceID();
    LogCapture log;
    CollectUnusedAssets();
    EXPECT_FALSE(Alive(id));
    // The live count is read after the collection here, so it is the expected figure as it stands,
    // with nothing to subtract.
    EXPECT_NE(log.printed.find(UnloadedLine(1, InstanceIDMapLiveCount())), std::string::npos) << log.printed;
}

namespace
{
// A trace function receives only the object and the functor, so the texture to report and the
// number of calls pass through these globals. The test sets both before installing the function.
int32_t g_UnusedMaterialTextureID = 0;
int g_UnusedMaterialMarkings = 0;

// The material class's marking as the walk sees it: the stand-in material has no fields, so only this
// marking can keep its texture.
bool UnusedMarkMaterialTexture(Object& material, GenerateIDFunctor& functor)
{
    // False tells the caller that this function has not handled the object; true, below, that it
    // has.
    if (material.GetClassID() != ClassIDs::Material)
        return false;
    ++g_UnusedMaterialMarkings;
    // Reports the texture's ID to the walk as if the material had a field that refers to it.
    functor.GenerateInstanceID(g_UnusedMaterialTextureID, 0);
    return true;
}
}

TEST_F(UnusedAssetCollectionTest, MaterialsAreMarkedThroughTheMaterialsOwnMarking)
{
    auto* texture = Make<settingsstandins::Texture2D>();
    auto* material = Make<settingsstandins::Material>();
    // The scene refers to the material only. Nothing refers to the texture, so its fate depends
    // entirely on the trace function.
    GameObject* holder = SceneHolder(material);
    const int32_t textureID = texture->GetInstanceID(), materialID = material->GetInstanceID();
    g_UnusedMaterialTextureID = textureID;
    g_UnusedMaterialMarkings = 0;

    SetUnusedAssetTraceFunction(ClassIDs::Material, &UnusedMarkMaterialTexture);
    {
        LogCapture log;
        CollectUnusedAssets();
    }
    // Removed before the checks, so the function does not stay installed for the second collection
    // or for later tests.
    SetUnusedAssetTraceFunction(ClassIDs::Material, nullptr);
    // Exactly one call: the walk traces a reached material once in a collection.
    EXPECT_EQ(g_UnusedMaterialMarkings, 1);
    EXPECT_TRUE(Alive(materialID) && Alive(textureID));

    // Without the marking the material's remapping pass finds no texture.
    {
        LogCapture log;
        CollectUnusedAssets();
    }
    // The holder still refers to the material, so the only difference from the first collection is
    // the missing trace function, and only the texture goes.
    EXPECT_TRUE(Alive(materialID));
    EXPECT_FALSE(Alive(textureID));
    DestroyObjectChecked(holder, false);
}

namespace
{
int g_UnusedComponentMarkings = 0;
int32_t g_UnusedComponentTargetID = 0;

// Needs no class check like the one in UnusedMarkMaterialTexture, because the test installs it for
// one class ID at a time.
bool UnusedMarkComponentTarget(Object&, GenerateIDFunctor& functor)
{
    ++g_UnusedComponentMarkings;
    functor.GenerateInstanceID(g_UnusedComponentTargetID, 0);
    return true;
}
}

// Mesh renderers, mesh filters and box and mesh colliders are traced through the markings their
// classes install (the stand-ins have none of their own, and their remapping passes name nothing);
// the walk marks a stored component's game object itself.
TEST_F(UnusedAssetCollectionTest, ComponentsWithMarkingsOfTheirOwnAreTracedThroughThem)
{
    for (const char* className : {"MeshRenderer", "MeshFilter", "BoxCollider", "MeshCollider"})
    {
        const int32_t classID = ClassNameToID(className);
        GameObject* source = CreateGameObject("Prefab", "Transform", className, nullptr);
        // The class name is part of the file name, so each round writes and reads a file of its
        // own. The component under test is at index 2.
        std::vector<Object*> prefab = LoadedCopies(std::string(className) + ".assets",
                                                   {source, source->FindComponentOfClass(ClassIDs::Transform),
                                                    source->FindComponentOfClass(classID)});
        ASSERT_EQ(prefab.size(), 3u);
        ASSERT_NE(prefab[2], nullptr);
        const int32_t gameObjectID = prefab[0]->GetInstanceID(), componentID = prefab[2]->GetInstanceID();
        Object* target = Make<settingsstandins::Texture2D>();
        const int32_t targetID = target->GetInstanceID();
        g_UnusedComponentTargetID = targetID;
        g_UnusedComponentMarkings = 0;
        // The holder refers to the component, not to its game object, so the game object survives
        // only if the walk goes from the component back to its owner.
        GameObject* holder = SceneHolder(prefab[2]);

        SetUnusedAssetTraceFunction(classID, &UnusedMarkComponentTarget);
        {
            LogCapture log;
            CollectUnusedAssets();
        }
        // Uninstalled before the checks, so the next round starts with a function for its own
        // class only.
        SetUnusedAssetTraceFunction(classID, nullptr);
        EXPECT_EQ(g_UnusedComponentMarkings, 1) << className;
        EXPECT_TRUE(Alive(targetID)) << className;
        EXPECT_TRUE(Alive(componentID) && Alive(gameObjectID)) << className << ": the stored component keeps its game object";

        DestroyObjectChecked(holder, false);
        LogCapture log;
        CollectUnusedAssets();
        // With the holder destroyed nothing reaches the component, so the component, its game
        // object and the target all go. This also leaves none of them behind for the next class.
        EXPECT_FALSE(Alive(componentID) || Alive(gameObjectID) || Alive(targetID)) << className;
    }
}
