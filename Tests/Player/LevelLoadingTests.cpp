#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Shell/WholeFile.h"
#include "Runtime/BaseClasses/AwakeFromLoadQueue.h"
#include "Runtime/BaseClasses/BatchDelete.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/CreateGameObject.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/FindObjectsOfClass.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Instantiate.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/PersistenceBridge.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Core/EngineHookTable.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Files/FileOperations.h"
#include "Runtime/Player/AssetBundle.h"
#include "Runtime/Player/AssetBundleManager.h"
#include "Runtime/Player/BuildSettings.h"
#include "Runtime/Player/LevelLoadModules.h"
#include "Runtime/Player/LevelLoading.h"
#include "Runtime/Player/LoadSceneOperation.h"
#include "Runtime/Player/PreloadData.h"
#include "Runtime/Player/PreloadManager.h"
#include "Runtime/PlayerLifecycle/PlayerDataCheck.h"
#include "Runtime/Serialize/FileCacherRead.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Web/WebStreamDecompression.h"
#include "BundleStreamTestSupport.h"
#include "LevelTestSupport.h"
#include "SettingsTestSupport.h"
#include "Tests/Support/OddFiles.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace
{
// Every module step and hook list a level load runs, in the order they ran. The loader thread notes
// its step while the main thread may be finishing an earlier load.
std::mutex g_LevelCallsMutex;
std::vector<std::string> g_LevelCallsNoted;

void NoteLevelCall(std::string call)
{
    std::lock_guard<std::mutex> lock(g_LevelCallsMutex);
    g_LevelCallsNoted.push_back(std::move(call));
}
std::vector<std::string> LevelCalls()
{
    std::lock_guard<std::mutex> lock(g_LevelCallsMutex);
    return g_LevelCallsNoted;
}
void ClearLevelCalls()
{
    std::lock_guard<std::mutex> lock(g_LevelCallsMutex);
    g_LevelCallsNoted.clear();
}

void NoteProcedural() { NoteLevelCall("procedural"); }
void NoteKeyboard() { NoteLevelCall("keyboard"); }
void NoteAudio() { NoteLevelCall("audio"); }
void NoteRenderTextures() { NoteLevelCall("render textures"); }
void NoteLookupCache() { NoteLevelCall("lookup cache"); }
void NoteScriptRuntime() { NoteLevelCall("script runtime"); }
void NoteParticles() { NoteLevelCall("particles"); }
void NotePhysics() { NoteLevelCall("physics"); }
void NoteQuality() { NoteLevelCall("quality"); }
void NoteIllumination(const std::string& path) { NoteLevelCall("illumination " + path); }
void NoteLevelLoaded() { NoteLevelCall("hook level loaded"); }
void NoteWorldDestroyed() { NoteLevelCall("hook world destroyed"); }
void NoteAfterLoad() { NoteLevelCall("hook after load"); }
void NoteBeforeAwake(const char* path, AwakeFromLoadQueue&, int mode)
{
    NoteLevelCall("hook before awake " + std::string(path) + " " + std::to_string(mode));
}
void NoteAfterAwake(const char* path, AwakeFromLoadQueue&, int mode)
{
    NoteLevelCall("hook after awake " + std::string(path) + " " + std::to_string(mode));
}

// Levels loaded through the engine's own persistence and loader thread, from files the serialized-file
// writer makes; the module steps and hook lists record what they are asked to do.
class LevelLoadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureSettingsClassesRegistered();
        CreatePersistentManager();
        InstallPersistenceBridge();
        ResetCurrentLevel(-1);
        LevelListener::s_Received.clear();
        ClearLevelCalls();
        LevelLoadModules& modules = GetLevelLoadModules();
        modules.advanceProceduralLoadingGeneration = &NoteProcedural;
        modules.hideKeyboard = &NoteKeyboard;
        modules.audioBeforeUnload = &NoteAudio;
        modules.releaseUnusedTemporaryRenderTextures = &NoteRenderTextures;
        modules.clearRenderStateLookupCache = &NoteLookupCache;
        modules.scriptRuntimeAfterLoad = &NoteScriptRuntime;
        modules.particleRendererStep = &NoteParticles;
        modules.physicsAfterLoad = &NotePhysics;
        modules.applyQualityLevel = &NoteQuality;
        modules.loadIllumination = &NoteIllumination;
        EngineHookTable* hooks = GetEngineHookTable();
        hooks->levelLoaded.Register(&NoteLevelLoaded);
        hooks->worldDestroyed.Register(&NoteWorldDestroyed);
        hooks->afterLevelLoad.Register(&NoteAfterLoad);
        hooks->beforeLoadedObjectsAwake.Register(&NoteBeforeAwake);
        hooks->afterLoadedObjectsAwake.Register(&NoteAfterAwake);
    }
    void TearDown() override
    {
        LoadProbe::s_Watched.store(nullptr);
        LoadProbe::s_SeenProgress.clear();
        ReleasePreloadManager();
        GetLevelLoadModules() = LevelLoadModules();
        EngineHookTable* hooks = GetEngineHookTable();
        hooks->levelLoaded.Unregister(&NoteLevelLoaded);
        hooks->worldDestroyed.Unregister(&NoteWorldDestroyed);
        hooks->afterLevelLoad.Unregister(&NoteAfterLoad);
        hooks->beforeLoadedObjectsAwake.Unregister(&NoteBeforeAwake);
        hooks->afterLoadedObjectsAwake.Unregister(&NoteAfterAwake);
        ResetCurrentLevel(-1);
        SetGlobalManager(kBuildSettingsSlot, nullptr);
        RemovePersistenceBridge();
        DestroyAllLiveObjects();
        CleanupPersistentManager();
    }

    static GameObject* MakeGameObject(const char* name, const char* component = nullptr)
    {
        return CreateGameObject(name, "Transform", component, nullptr);
    }

    // A level file holding the objects, which are destroyed once written.
    std::string WriteLevel(const std::string& name, const std::vector<Object*>& objects)
    {
        const std::string path = m_Folder.Path(name);
        std::string error;
        EXPECT_TRUE(WriteObjectsToFile(path, objects, error)) << error;
        DestroyWrittenObjects(objects);
        return path;
    }

    // A level of one game object with a transform, named as given.
    std::string WriteOneObjectLevel(const std::string& fileName, const char* objectName)
    {
        GameObject* gameObject = MakeGameObject(objectName);
        Object* transform = gameObject->FindComponentOfClass(ClassIDs::Transform);
        return WriteLevel(fileName, {gameObject, transform});
    }

    // A level of count load probes: each notes the progress when it is read.
    std::string WriteProbeLevel(const std::string& fileName, int count)
    {
        SerializedFileWriter writer;
        writer.SetTypeTreesEnabled(false);
        for (int i = 0; i < count; ++i)
            writer.AddObjectData(i + 1, LoadProbe::kClassID, std::vector<uint8_t>(4, 0), nullptr);
        const std::string path = m_Folder.Path(fileName);
        EXPECT_TRUE(writer.WriteFile(path)) << writer.GetError();
        return path;
    }

    // Steps the main thread until nothing is queued or awaiting integration.
    static void FinishAll()
    {
        PreloadManager& preload = GetPreloadManager();
        while (preload.HasPendingOperations())
        {
            preload.IntegrateFrontOperation(0);
            std::this_thread::yield();
        }
    }

    // A scene load whose progress the level's probes note as they are read. The loader thread reads the
    // level under the stream lock, so holding it here keeps the reads from starting before the probes
    // know the operation.
    static LoadSceneOperation* WatchedLoad(const std::string& level, const std::string& sharedAssets, int32_t index, int mode, bool mustComplete)
    {
        PersistentManager& manager = GetPersistentManager();
        manager.Lock();
        LoadSceneOperation* operation = CreateLoadSceneOperation(level, sharedAssets, index, mode, mustComplete);
        LoadProbe::s_Watched.store(operation);
        manager.Unlock();
        return operation;
    }

    // Waits for the loader thread to read the operation, integrating nothing. A loader thread that
    // runs already may have read it by now, and a step would then integrate it: only a loader that
    // does not run is started, through a step taken under the manager's lock, which the loader's read
    // needs, so that the step cannot find the operation read.
    static void WaitUntilRead(PreloadManagerOperation& operation)
    {
        if (!GetPreloadManager().GetThread().IsRunning())
        {
            PersistentManager& manager = GetPersistentManager();
            manager.Lock();
            GetPreloadManager().IntegrateFrontOperation(0);
            manager.Unlock();
        }
        while (operation.GetState() == PreloadManagerOperation::kWaitingOrRunning)
            std::this_thread::yield();
    }

    static std::vector<GameObject*> GameObjectsNamed(const char* name)
    {
        std::vector<Object*> all;
        FindObjectsOfClass(ClassIDs::GameObject, &all, false);
        std::vector<GameObject*> named;
        for (Object* object : all)
            if (std::string(object->GetName()) == name)
                named.push_back(static_cast<GameObject*>(object));
        return named;
    }

    BuildSettings* InstallBuildSettings(const std::vector<std::string>& scenes)
    {
        auto* settings =
            static_cast<BuildSettings*>(ProduceObject(ClassIDs::BuildSettings, 0, kMemBaseObject, kCreateObjectDefault));
        settings->scenes = scenes;
        settings->PostLoad(kPostLoadDefault);
        SetGlobalManager(kBuildSettingsSlot, settings);
        return settings;
    }

    TemporaryFolder m_Folder{"levels"};
};
}

TEST(CurrentLevelRecord, TheStartUpPassMakesTheRecordAndResetForgetsEverything)
{
    CurrentLevel* level = GetCurrentLevel();
    ASSERT_NE(level, nullptr) << "made by the start-up pass";
    level->levelPath = "level3";
    level->levelIndex = 3;
    level->fromAssetBundle = true;
    level->loadedBundleSceneName = "Cave";
    level->pendingBundleSceneName = "Lake";
    KeepAcrossLevelLoads(nullptr);
    EXPECT_EQ(level->keepAcrossLoads.size(), 1u);
    EXPECT_EQ(level->keepAcrossLoads[0], 0);
    EXPECT_EQ(GetLoadedLevelName(), "") << "no build settings to name index 3";
    level->levelIndex = -1;
    EXPECT_EQ(GetLoadedLevelName(), "Cave");
    level->fromAssetBundle = false;
    EXPECT_EQ(GetLoadedLevelName(), "");

    ResetCurrentLevel(-1);
    EXPECT_EQ(level->levelIndex, -1);
    EXPECT_TRUE(level->levelPath.empty());
    EXPECT_TRUE(level->keepAcrossLoads.empty());
    EXPECT_FALSE(level->fromAssetBundle);
    EXPECT_TRUE(level->loadedBundleSceneName.empty());
    EXPECT_TRUE(level->pendingBundleSceneName.empty());
    EXPECT_EQ(level->keepAcrossLoads.get_memory_label(), kMemDynamicArray);
}

TEST_F(LevelLoadTest, ResolvingGivesTheLevelAndSharedAssetsFilesOrReportsAndChangesNothing)
{
    BuildSettings* settings = InstallBuildSettings({"Assets/Menu.scene", "Assets/Forest.scene", "Assets/Missing.scene"});
    const std::string forestFile = settings->GetLevelFileName(1);
    GetPersistentManager().SetPathRemap(forestFile, WriteOneObjectLevel("forest", "Tree"));
    // A folder where the level file should be is not a level.
    GetPersistentManager().SetPathRemap(settings->GetLevelFileName(2), m_Folder.Path());
    GetCurrentLevel()->levelIndex = 4;
    EXPECT_EQ(GetLevelCount(), 3);

    struct Case
    {
        const char* name;
        int32_t index;
        bool resolves;
        int32_t reportedIndex; // in the error, or the resolved index
    };
    const Case cases[] = {
        {"Forest", -1, true, 1}, {"forest", -1, true, 1},  {"", 1, true, 1},
        {"Nowhere", -1, false, -1}, {"Missing", -1, false, 2}, {"", 7, false, 7},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        std::string levelPath = "stale", sharedPath = "stale";
        int32_t index = 99;
        EXPECT_EQ(ResolveLevelLoad(c.name, c.index, levelPath, sharedPath, index), c.resolves) << c.name;
        if (c.resolves)
        {
            EXPECT_EQ(levelPath, forestFile);
            EXPECT_EQ(sharedPath, "sharedassets1.assets");
            EXPECT_EQ(index, c.reportedIndex);
            EXPECT_TRUE(log.messages.empty());
            continue;
        }
        EXPECT_TRUE(levelPath.empty() && sharedPath.empty()) << c.name;
        EXPECT_EQ(index, -1);
        const std::string expected = "Level '" + std::string(c.name) + "' (" + std::to_string(c.reportedIndex) +
                                     ") couldn't be loaded because it has not been added to the build settings.\nTo add a "
                                     "level to the build settings use the menu File->Build Settings...";
        EXPECT_EQ(log.Count(expected), 1u) << c.name;
    }
    EXPECT_FALSE(GetPreloadManager().HasPendingOperations()) << "resolving makes no operation";
    EXPECT_EQ(GetLoadedLevelIndex(), 4) << "the current level stays";
}

TEST_F(LevelLoadTest, DamagedLevelFileIsReportedAndTheRunningLevelStays)
{
    const std::string good = WriteOneObjectLevel("good", "Incoming");
    std::ifstream in(good, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 64u);

    struct Case
    {
        std::string name;
        std::vector<char> contents;
        std::string why;                           // the report, with the file's path for %s
        bool (*plant)(const std::string&) = nullptr; // puts something other than a file there instead
    };
    const char* const unknown = "Unknown error occurred while loading '%s'.";
    std::vector<Case> cases = {
        {"truncated", std::vector<char>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() / 2)), unknown},
        // The header's version field reads as a huge version.
        {"garbage", std::vector<char>(bytes.size(), 'x'),
         "Failed to load '%s' because its serialized file version is higher than what this version of Quarn supports."},
        {"empty", {}, unknown},
        // Gone, or something else put in its place, since the level was named: told as it is.
        {"absent", {}, "Failed to load '%s' because it is missing."},
    };
    // Something other than a file there cannot be opened: an unknown error, and nothing of it read. A
    // folder there is no file at all.
    for (const OddFile& odd : OddFiles())
        cases.push_back({odd.name, {}, std::string(odd.name) == "a folder" ? "Failed to load '%s' because it is missing." : unknown, odd.plant});
    for (const Case& c : cases)
    {
        const std::string path = m_Folder.Path(c.name);
        if (c.plant != nullptr)
            ASSERT_TRUE(c.plant(path)) << c.name;
        else if (c.name != "absent")
            std::ofstream(path, std::ios::binary).write(c.contents.data(), static_cast<std::streamsize>(c.contents.size()));
        GameObject* running = MakeGameObject("Running", "AssetHolder");
        auto* asset = static_cast<AssetLink*>(ProduceObject(AssetLink::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        static_cast<AssetHolder*>(running->FindComponentOfClass(AssetHolder::kClassID))->m_Asset = PPtr<Object>(asset->GetInstanceID());
        const int32_t runningID = running->GetInstanceID(), assetID = asset->GetInstanceID();
        GetCurrentLevel()->levelIndex = 5;
        GetCurrentLevel()->levelPath = "level5";
        ClearLevelCalls();

        LogCapture log;
        LoadSceneOperation* operation = CreateLoadSceneOperation(path, "", 6, kLoadSingleScene, false);
        FinishAll();
        EXPECT_TRUE(operation->IsDone()) << c.name;
        EXPECT_TRUE(operation->HasLevelFileError()) << c.name;
        operation->Release();

        // Reported on the loader thread, so it reaches the log's output only.
        const std::string report = FormatToString(c.why.c_str(), path.c_str());
        EXPECT_NE(log.printed.find(report), std::string::npos) << c.name << "\n" << log.printed;
        EXPECT_EQ(InstanceIDMapFind(runningID), running) << c.name << ": the running level stays";
        EXPECT_EQ(InstanceIDMapFind(assetID), asset) << c.name << ": what it uses stays loaded";
        EXPECT_TRUE(GameObjectsNamed("Incoming").empty()) << c.name;
        EXPECT_EQ(GetLoadedLevelIndex(), 5) << c.name;
        EXPECT_EQ(GetCurrentLevel()->levelPath, "level5") << c.name;
        EXPECT_EQ(log.printed.find("UnloadTime"), std::string::npos) << c.name << ": no world was destroyed";
        const std::vector<std::string> calls = LevelCalls();
        EXPECT_TRUE(std::find(calls.begin(), calls.end(), "keyboard") == calls.end()) << c.name;
        DestroyObjectChecked(running, false);
        DestroyObjectNow(asset);
    }
}

// Every link of the loaded game objects, components and transforms agrees with its other end, and every
// walk up the hierarchy ends at a root.
void ExpectLoadedHierarchyConsistent(const std::string& what)
{
    std::vector<Object*> gameObjects, transforms;
    FindObjectsOfClass(ClassIDs::GameObject, &gameObjects, false);
    FindObjectsOfClass(ClassIDs::Transform, &transforms, false);
    for (Object* object : gameObjects)
    {
        auto& gameObject = static_cast<GameObject&>(*object);
        int32_t transformCount = 0;
        for (int32_t i = 0; i < gameObject.GetComponentCount(); ++i)
        {
            Component* component = gameObject.GetComponentAt(i);
            ASSERT_NE(component, nullptr) << what;
            EXPECT_EQ(component->GetGameObjectPtr(), &gameObject) << what << ": " << gameObject.GetName();
            EXPECT_EQ(gameObject.GetComponentIndex(component), i) << what << ": listed once";
            if (dynamic_cast<Transform*>(component) != nullptr)
                EXPECT_EQ(i, transformCount++) << what << ": one transform, first";
        }
    }
    for (Object* object : transforms)
    {
        auto& transform = static_cast<Transform&>(*object);
        if (GameObject* owner = transform.GetGameObjectPtr())
            EXPECT_EQ(QueryTransform(*owner), &transform) << what << ": " << owner->GetName();
        else
            EXPECT_TRUE(transform.GetParent() == nullptr && transform.GetChildCount() == 0) << what << ": a loose transform stands alone";
        if (Transform* parent = transform.GetParent())
            EXPECT_LT(parent->FindChild(&transform), parent->GetChildCount()) << what;
        for (Transform* child : transform.GetChildren())
        {
            ASSERT_NE(child, nullptr) << what;
            EXPECT_EQ(child->GetParent(), &transform) << what;
        }
        size_t steps = 0;
        for (Transform* up = &transform; up != nullptr && steps <= transforms.size(); up = up->GetParent())
            ++steps;
        EXPECT_LE(steps, transforms.size()) << what << ": the walk up ends";
    }
}

// Tears the loaded game objects down as the player's shutdown does: one by one, each looked up again
// first, since destroying one can take others with it.
namespace
{
void DestroyGameObjectsOneByOne()
{
    std::vector<Object*> gameObjects;
    FindObjectsOfClass(ClassIDs::GameObject, &gameObjects, false);
    std::vector<int32_t> ids;
    for (Object* object : gameObjects)
        ids.push_back(object->GetInstanceID());
    for (int32_t id : ids)
        if (Object* object = InstanceIDMapFind(id))
            DestroyObjectChecked(object, false);
}

// Damages a stored file as a few runs of changed bytes do: from the object at the path ID to the end,
// every stored count and length reads as -1.
void DamageFromObjectOn(const std::string& path, int64_t pathID)
{
    SerializedFile* file = new SerializedFile();
    ASSERT_EQ(file->Open(path, nullptr, FileCacherRead::kDefaultBlockSize, 0, 0, -1), SerializedFile::kOpenOk);
    const uint32_t at = file->FindObject(pathID)->byteStart;
    file->Release();
    std::fstream bytes(path, std::ios::binary | std::ios::in | std::ios::out);
    bytes.seekg(0, std::ios::end);
    const std::streamoff size = bytes.tellg();
    bytes.seekp(at);
    const std::string ones(static_cast<size_t>(size - at), '\xff');
    bytes.write(ones.data(), static_cast<std::streamsize>(ones.size()));
}

// Writes the objects at path IDs 1, 2, ... of the file; references to the other file's objects (at
// its path IDs 1, 2, ...) name it through the file's one external reference.
void WriteFileLinkedTo(const std::string& path, const std::vector<Object*>& objects, const std::string& otherPath,
                       const std::vector<Object*>& others)
{
    SerializedFileWriter writer;
    const int32_t other = writer.AddExternal(ExternalFileReference{otherPath});
    for (size_t i = 0; i < objects.size(); ++i)
        writer.MapReference(objects[i]->GetInstanceID(), LocalIdentifier{0, int64_t(i) + 1});
    for (size_t i = 0; i < others.size(); ++i)
        writer.MapReference(others[i]->GetInstanceID(), LocalIdentifier{other, int64_t(i) + 1});
    for (size_t i = 0; i < objects.size(); ++i)
        writer.AddObject(int64_t(i) + 1, objects[i]->GetClassID(), *objects[i]);
    ASSERT_TRUE(writer.WriteFile(path)) << writer.GetError();
}

// Ends what a run left as the player's shutdown does: the scene's game objects one by one, each
// looked up again first, then, once the batches are freed, every other object that was not there
// before, one at a time and without a walk.
void ShutDownAsThePlayerDoes(const std::vector<int32_t>& liveBefore)
{
    std::vector<Object*> gameObjects;
    FindObjectsOfClass(ClassIDs::GameObject, &gameObjects, false);
    std::vector<int32_t> ids;
    for (Object* object : gameObjects)
        ids.push_back(object->GetInstanceID());
    for (int32_t id : ids)
        if (Object* object = InstanceIDMapFind(id); object != nullptr && !object->IsPersistent())
            DestroyObjectChecked(object, false);
    WaitForBatchDeletes();
    std::vector<Object*> all;
    FindObjectsOfClass(ClassIDs::Object, &all, false);
    ids.clear();
    for (Object* object : all)
        if (std::find(liveBefore.begin(), liveBefore.end(), object->GetInstanceID()) == liveBefore.end())
            ids.push_back(object->GetInstanceID());
    for (int32_t id : ids)
        if (Object* object = InstanceIDMapFind(id))
            DeleteObjectLocked(object);
    WaitForBatchDeletes();
}

std::vector<int32_t> LiveInstanceIDs()
{
    std::vector<Object*> all;
    FindObjectsOfClass(ClassIDs::Object, &all, false);
    std::vector<int32_t> ids;
    for (Object* object : all)
        ids.push_back(object->GetInstanceID());
    return ids;
}
} // namespace

// A level file changed in a few bytes can link objects that disagree: each such link is repaired when the
// level loads, before anything walks the hierarchy, and tearing the level down the way the player's
// shutdown does (game object by game object) touches nothing that was freed.
TEST_F(LevelLoadTest, DamagedHierarchyLinksAreRepairedBeforeAnythingWalksThem)
{
    struct Scene
    {
        GameObject* parent;
        GameObject* child;
        GameObject* other;
        Transform* parentTransform;
        Transform* childTransform;
        Transform* otherTransform;
        Component* listener;
    };
    struct Case
    {
        const char* what;
        std::function<void(Scene&)> damage;
        std::function<void(Scene&)> undo;
        bool reported = true; // a child missing from its parent's list joins it silently
    };
    const auto owner = [](Component* component, GameObject* gameObject) { component->SetGameObjectInternal(gameObject); };
    const auto dropLast = [](GameObject* gameObject) { gameObject->DetachComponentAt(gameObject->GetComponentCount() - 1); };
    const Case cases[] = {
        {"a child's transform names another game object", [&](Scene& s) { owner(s.childTransform, s.other); },
         [&](Scene& s) { owner(s.childTransform, s.child); }},
        {"a component names another game object", [&](Scene& s) { owner(s.listener, s.other); }, [&](Scene& s) { owner(s.listener, s.child); }},
        {"a component names no game object", [&](Scene& s) { owner(s.listener, nullptr); }, [&](Scene& s) { owner(s.listener, s.child); }},
        {"a component named by its game object is not listed", [&](Scene& s) { s.child->DetachComponentAt(1); owner(s.listener, s.child); },
         [&](Scene& s) { s.child->AttachComponentQuietly(s.listener); }},
        {"a transform listed by two game objects", [&](Scene& s) { s.other->AttachComponentQuietly(s.childTransform); owner(s.childTransform, s.child); },
         [&](Scene& s) { dropLast(s.other); owner(s.childTransform, s.child); }},
        {"a second transform", [&](Scene& s) { s.child->AttachComponentQuietly(s.otherTransform); owner(s.otherTransform, s.child); },
         [&](Scene& s) { dropLast(s.child); owner(s.otherTransform, s.other); }},
        {"a component listed twice", [&](Scene& s) { s.child->AttachComponentQuietly(s.listener); },
         [&](Scene& s) { dropLast(s.child); owner(s.listener, s.child); }},
        {"a child missing from its parent's list", [&](Scene& s) { s.parentTransform->GetChildrenInternal().clear(); },
         [&](Scene& s) { s.parentTransform->GetChildrenInternal().push_back(s.childTransform); }, false},
        {"a parent listing a transform that names no parent", [&](Scene& s) { s.parentTransform->GetChildrenInternal().push_back(s.otherTransform); },
         [&](Scene& s) { s.parentTransform->GetChildrenInternal().pop_back(); }},
        {"two transforms each the other's parent",
         [&](Scene& s) {
             s.parentTransform->SetParentInternal(s.childTransform);
             s.childTransform->GetChildrenInternal().push_back(s.parentTransform);
         },
         [&](Scene& s) {
             s.parentTransform->SetParentInternal(nullptr);
             s.childTransform->GetChildrenInternal().clear();
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Scene scene{};
        scene.parent = MakeGameObject("Parent");
        scene.child = MakeGameObject("Child", "LevelListener");
        scene.other = MakeGameObject("Other");
        scene.parentTransform = QueryTransform(*scene.parent);
        scene.childTransform = QueryTransform(*scene.child);
        scene.otherTransform = QueryTransform(*scene.other);
        scene.listener = scene.child->FindComponentOfClass(LevelListener::kClassID);
        scene.childTransform->SetParent(scene.parentTransform);
        const std::vector<Object*> objects = {scene.parent, scene.parentTransform, scene.child,    scene.childTransform,
                                              scene.listener, scene.other,         scene.otherTransform};
        c.damage(scene);
        const std::string path = m_Folder.Path("damaged" + std::to_string(&c - cases));
        std::string error;
        ASSERT_TRUE(WriteObjectsToFile(path, objects, error)) << error;
        c.undo(scene);
        for (GameObject* gameObject : {scene.parent, scene.other})
            DestroyObjectChecked(gameObject, false);

        LogCapture log;
        LoadSceneOperation* operation = CreateLoadSceneOperation(path, "", 3, kLoadSingleScene, false);
        FinishAll();
        ASSERT_TRUE(operation->IsDone());
        EXPECT_FALSE(operation->HasLevelFileError());
        operation->Release();
        EXPECT_EQ(GameObjectsNamed("Child").size(), 1u);
        EXPECT_EQ(!log.messages.empty(), c.reported) << "the repair is reported";
        ExpectLoadedHierarchyConsistent(c.what);

        DestroyGameObjectsOneByOne();
    }
}

// A game object's component list or a transform's links as a few changed bytes leave them: a component
// listed twice, the transform listed twice, a component listed by two game objects, an entry naming an
// object of another class, a child its parent does not list, a parent listing a transform that names no
// parent, two transforms each the other's parent. Stored in a level, each is mended as the level wakes;
// stored in its shared assets (prefabs the level holds), as those are integrated, whether one by one by
// the load or all at once by a load from the main thread meanwhile. When later data of either file
// cannot be read, the reads stop: nothing of the level wakes and its objects go at once, each once; the
// shared assets' objects read so far stay, unwoken, their links agreeing; and nothing more is said of
// the data. Then what a script may do with such an object (copy it, destroy the copy, destroy the
// object), the collection behind the next load and the teardown as the player's shutdown takes it touch
// nothing that is gone.
TEST_F(LevelLoadTest, InconsistentHierarchyLinksOfASceneOrItsSharedAssetsAreMendedAndNeverWalkedIntoWhatIsGone)
{
    struct Scene
    {
        GameObject* child;
        GameObject* other;
        Transform* parentTransform;
        Transform* childTransform;
        Transform* otherTransform;
        Component* listener;
        Component* stray; // listed by the child, stored as a reference to the other game object
    };
    struct Case
    {
        const char* what;
        std::function<void(Scene&)> damage;
        std::function<void(Scene&)> undo;
        bool reported = true; // a child missing from its parent's list joins it silently
    };
    const auto dropLast = [](GameObject* gameObject) { gameObject->DetachComponentAt(gameObject->GetComponentCount() - 1); };
    const Case cases[] = {
        {"a component listed twice", [](Scene& s) { s.child->AttachComponentQuietly(s.listener); },
         [&](Scene& s) {
             dropLast(s.child);
             s.listener->SetGameObjectInternal(s.child);
         }},
        {"the transform listed twice", [](Scene& s) { s.child->AttachComponentQuietly(s.childTransform); },
         [&](Scene& s) {
             dropLast(s.child);
             s.childTransform->SetGameObjectInternal(s.child);
         }},
        {"a component listed by two game objects",
         [](Scene& s) {
             s.other->AttachComponentQuietly(s.listener);
             s.listener->SetGameObjectInternal(s.child);
         },
         [&](Scene& s) {
             dropLast(s.other);
             s.listener->SetGameObjectInternal(s.child);
         }},
        {"an entry naming an object of another class", [](Scene& s) { s.child->AttachComponentQuietly(s.stray); },
         [&](Scene& s) { dropLast(s.child); }},
        {"a child its parent does not list", [](Scene& s) { s.parentTransform->GetChildrenInternal().clear(); },
         [](Scene& s) { s.parentTransform->GetChildrenInternal().push_back(s.childTransform); }, false},
        {"a parent listing a transform that names no parent",
         [](Scene& s) { s.parentTransform->GetChildrenInternal().push_back(s.otherTransform); },
         [](Scene& s) { s.parentTransform->GetChildrenInternal().pop_back(); }},
        {"two transforms each the other's parent",
         [](Scene& s) {
             s.parentTransform->SetParentInternal(s.childTransform);
             s.childTransform->GetChildrenInternal().push_back(s.parentTransform);
         },
         [](Scene& s) {
             s.parentTransform->SetParentInternal(nullptr);
             s.childTransform->GetChildrenInternal().clear();
         }},
    };
    enum class Damaged
    {
        kNeither,
        kLevel,
        kSharedAssets
    };
    struct Arrangement
    {
        const char* what;
        bool inShared; // the objects of the case are stored in the shared assets, not in the level
        Damaged damaged;
        bool allAtOnce;
    };
    const Arrangement arrangements[] = {
        {"in the level", false, Damaged::kNeither, false},
        {"in the level, its later data damaged", false, Damaged::kLevel, false},
        {"in the shared assets", true, Damaged::kNeither, false},
        {"in the shared assets, integrated all at once", true, Damaged::kNeither, true},
        {"in the shared assets, the level's later data damaged", true, Damaged::kLevel, false},
        {"in the shared assets, the level's later data damaged, integrated all at once", true, Damaged::kLevel, true},
        {"in the shared assets, their later data damaged", true, Damaged::kSharedAssets, false},
        {"in the shared assets, their later data damaged, integrated all at once", true, Damaged::kSharedAssets, true},
    };
    // What a load from the main thread reads meanwhile: an asset of a file of its own.
    const int32_t looseID = [&] {
        auto* loose = static_cast<Object*>(ProduceObject(AssetLink::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        const std::string path = m_Folder.Path("loose.assets");
        std::string error;
        EXPECT_TRUE(WriteObjectsToFile(path, {loose}, error)) << error;
        DestroyObjectNow(loose);
        return GetPersistentManager().PathAndPathIDToInstanceID(path, 1);
    }();
    // As a script may: a copy of each, the copy destroyed, then each destroyed, one whose lists another
    // names before that other (the other game object before the parent, the parent before the child).
    const auto copyAndDestroy = [](const std::string& when) {
        const char* const names[] = {"Other", "Parent", "Child"};
        for (const char* name : names)
            for (GameObject* gameObject : GameObjectsNamed(name))
            {
                Object* copy = InstantiateWithPose(*gameObject, Vector3f(0.0f, 0.0f, 0.0f), Quaternionf::identity);
                ASSERT_NE(copy, nullptr) << when;
                ExpectLoadedHierarchyConsistent(when + ", with a copy of " + name);
                DestroyObjectChecked(copy, false);
            }
        for (const char* name : names)
        {
            for (GameObject* gameObject : GameObjectsNamed(name))
                DestroyObjectChecked(gameObject, false);
            WaitForBatchDeletes();
            ExpectLoadedHierarchyConsistent(when + ", " + name + " destroyed");
        }
    };
    const std::string nextLevel = WriteOneObjectLevel("next", "Next");
    // What the first load makes for every load after it (the scripting manager, which the collection
    // behind a load asks for) stays, and says nothing again.
    CreateLoadSceneOperation(nextLevel, "", 4, kLoadSingleScene, false)->Release();
    FinishAll();
    for (const Case& c : cases)
        for (const Arrangement& a : arrangements)
        {
            SCOPED_TRACE(std::string(c.what) + ", " + a.what);
            const std::string name = std::to_string(&c - cases) + "-" + std::to_string(&a - arrangements);
            const std::vector<int32_t> liveBefore = LiveInstanceIDs();
            GameObject* running = MakeGameObject("Running");
            const int32_t runningID = running->GetInstanceID();
            Scene scene{};
            GameObject* parent = MakeGameObject("Parent");
            scene.child = MakeGameObject("Child", "LevelListener");
            scene.other = MakeGameObject("Other");
            GameObject* tail = MakeGameObject("Tail");
            scene.parentTransform = QueryTransform(*parent);
            scene.childTransform = QueryTransform(*scene.child);
            scene.otherTransform = QueryTransform(*scene.other);
            scene.childTransform->SetParent(scene.parentTransform);
            scene.listener = scene.child->FindComponentOfClass(LevelListener::kClassID);
            scene.stray = static_cast<Component*>(ProduceObject(LevelListener::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
            std::vector<Object*> objects = {parent,         scene.parentTransform, scene.child,          scene.childTransform,
                                            scene.listener, scene.other,           scene.otherTransform, tail,
                                            QueryTransform(*tail)};
            // In the shared assets the objects follow the preload list, and the level holds the child and
            // the other game object, as a scene holds the prefabs it makes copies of.
            const bool inShared = a.inShared;
            const std::string levelPath = m_Folder.Path("lists" + name);
            const std::string sharedPath = inShared ? m_Folder.Path("lists" + name + ".assets") : std::string();
            Object* preload = nullptr;
            std::vector<GameObject*> holders;
            std::vector<Object*> holding; // the level's objects, in order
            if (inShared)
            {
                preload = static_cast<Object*>(ProduceObject(PreloadData::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
                objects.insert(objects.begin(), preload);
                for (GameObject* held : {scene.child, scene.other})
                {
                    GameObject* holder = MakeGameObject("Holder", "AssetHolder");
                    auto* asset = static_cast<AssetHolder*>(holder->FindComponentOfClass(AssetHolder::kClassID));
                    asset->m_Asset = PPtr<Object>(held->GetInstanceID());
                    holders.push_back(holder);
                    holding.insert(holding.end(), {holder, QueryTransform(*holder), asset});
                }
                holders.push_back(MakeGameObject("LevelTail"));
                holding.insert(holding.end(), {holders.back(), QueryTransform(*holders.back())});
            }
            c.damage(scene);
            {
                SerializedFileWriter writer;
                const int64_t base = inShared ? 1 : 0;
                for (size_t i = 0; i < objects.size(); ++i)
                    writer.MapReference(objects[i]->GetInstanceID(), LocalIdentifier{0, int64_t(i) + 1});
                writer.MapReference(scene.stray->GetInstanceID(), LocalIdentifier{0, base + 6}); // the other game object
                for (size_t i = 0; i < objects.size(); ++i)
                    writer.AddObject(int64_t(i) + 1, objects[i]->GetClassID(), *objects[i]);
                ASSERT_TRUE(writer.WriteFile(inShared ? sharedPath : levelPath)) << writer.GetError();
            }
            if (inShared)
                ASSERT_NO_FATAL_FAILURE(WriteFileLinkedTo(levelPath, holding, sharedPath, objects));
            c.undo(scene);
            for (GameObject* gameObject : {parent, scene.other, tail})
                DestroyObjectChecked(gameObject, false);
            for (GameObject* holder : holders)
                DestroyObjectChecked(holder, false);
            DestroyObjectNow(scene.stray);
            DestroyObjectNow(preload);
            if (a.damaged == Damaged::kLevel)
                DamageFromObjectOn(levelPath, inShared ? 7 : 8); // the last game object and its transform
            else if (a.damaged == Damaged::kSharedAssets)
                DamageFromObjectOn(sharedPath, 9);

            const size_t liveCountBefore = InstanceIDMapLiveCount();
            LogCapture log;
            WatchPlayerDataFolder(m_Folder.Path());
            LoadSceneOperation* operation = CreateLoadSceneOperation(levelPath, sharedPath, 3, kLoadSingleScene, false);
            // Read to the end, or to where the damage stops the reads, before anything is integrated.
            WaitUntilRead(*operation);
            Object* loose = nullptr;
            if (a.allAtOnce)
            {
                loose = LoadObjectForInstanceID(looseID);
                ASSERT_NE(loose, nullptr);
                EXPECT_EQ(InstanceIDMapFind(looseID), loose);
            }
            FinishAll();
            ASSERT_TRUE(operation->IsDone());
            operation->Release();
            const std::string printed = log.Printed();
            // Unless the collection behind the load found it unused.
            if (a.allAtOnce && a.damaged != Damaged::kNeither)
                EXPECT_EQ(InstanceIDMapFind(looseID), loose) << "what the load gave stays";
            if (a.damaged != Damaged::kNeither)
            {
                const std::string told = "The player's data is damaged: '" + (a.damaged == Damaged::kLevel ? levelPath : sharedPath) +
                                         "' holds object data that cannot be read";
                EXPECT_NE(printed.find(told), std::string::npos) << printed;
                EXPECT_EQ(log.messages.size(), 0u) << "nothing more is said of the data";
                EXPECT_EQ(InstanceIDMapFind(runningID), running) << "the running level stays";
                if (inShared)
                    EXPECT_TRUE(GameObjectsNamed("Holder").empty()) << "nothing of the level is left";
                else
                    EXPECT_EQ(InstanceIDMapLiveCount(), liveCountBefore) << "nothing of the level is left";
                EXPECT_EQ(GameObjectsNamed("Child").size(), inShared ? 1u : 0u) << "the prefab read before the damage stays";
            }
            else
            {
                EXPECT_EQ(printed.find("The player's data is damaged"), std::string::npos) << printed;
                EXPECT_EQ(GameObjectsNamed("Child").size(), 1u);
                EXPECT_EQ(!log.messages.empty(), c.reported) << "the repair is reported";
            }
            ExpectLoadedHierarchyConsistent("loaded");
            copyAndDestroy("loaded");
            if (a.damaged == Damaged::kNeither)
            {
                // The next scene, and the collection behind it, which unloads the shared assets.
                operation = CreateLoadSceneOperation(nextLevel, "", 4, kLoadSingleScene, false);
                FinishAll();
                operation->Release();
                EXPECT_EQ(GameObjectsNamed("Next").size(), 1u);
                EXPECT_TRUE(GameObjectsNamed("Holder").empty()) << "the scene was replaced";
                ExpectLoadedHierarchyConsistent("replaced");
            }
            StopWatchingPlayerDataFolder();
            log.messages.clear();
            ShutDownAsThePlayerDoes(liveBefore);
        }
}

// A scene and its shared assets as a few changed bytes leave them: a reference of a component list,
// a component's game object or a transform's parent or children names an object of the other file.
// Undamaged, the scene wakes and is replaced by the next one, with the unused-asset collection behind
// each load; damaged in either file, the reads stop. Then everything goes as the player's shutdown
// takes it down. No link joins an object of one file to one of the other, so nothing reaches an
// object that went with its own file's objects.
TEST_F(LevelLoadTest, LinksBetweenASceneAndItsSharedAssetsNeverReachAnObjectThatIsGone)
{
    struct Files
    {
        // The shared assets: a prefab of a transform and a component (its preload list first, another
        // prefab last); the level: a child game object of a transform and a component, under a parent.
        GameObject* prefab;
        Transform* prefabTransform;
        Component* prefabComponent;
        GameObject* child;
        Transform* childTransform;
        Transform* parentTransform;
        Component* listener;
    };
    struct Case
    {
        const char* what;
        std::function<void(Files&)> damage;
        std::function<void(Files&)> undo;
    };
    const auto dropLast = [](GameObject* gameObject) { gameObject->DetachComponentAt(gameObject->GetComponentCount() - 1); };
    const auto owner = [](Component* component, GameObject* gameObject) { component->SetGameObjectInternal(gameObject); };
    const Case cases[] = {
        {"a prefab lists a component of the level",
         [&](Files& f) {
             f.prefab->AttachComponentQuietly(f.listener);
             owner(f.listener, f.child);
         },
         [&](Files& f) {
             dropLast(f.prefab);
             owner(f.listener, f.child);
         }},
        {"a game object of the level lists a component of the prefab",
         [&](Files& f) { f.child->AttachComponentQuietly(f.prefabComponent); owner(f.prefabComponent, f.prefab); },
         [&](Files& f) { dropLast(f.child); owner(f.prefabComponent, f.prefab); }},
        {"a component of the level names the prefab, which lists it",
         [&](Files& f) {
             f.child->DetachComponentAt(1);
             f.prefab->AttachComponentQuietly(f.listener);
         },
         [&](Files& f) {
             dropLast(f.prefab);
             f.child->AttachComponentQuietly(f.listener);
         }},
        {"a component of the prefab names a game object of the level, which lists it",
         [&](Files& f) { f.child->AttachComponentQuietly(f.prefabComponent); },
         [&](Files& f) { dropLast(f.child); owner(f.prefabComponent, f.prefab); }},
        {"a transform of the level has the prefab's for its parent, which lists it",
         [&](Files& f) {
             f.parentTransform->GetChildrenInternal().clear();
             f.childTransform->SetParentInternal(f.prefabTransform);
             f.prefabTransform->GetChildrenInternal().push_back(f.childTransform);
         },
         [&](Files& f) {
             f.prefabTransform->GetChildrenInternal().clear();
             f.childTransform->SetParentInternal(f.parentTransform);
             f.parentTransform->GetChildrenInternal().push_back(f.childTransform);
         }},
        {"the prefab's transform has one of the level for its parent, which lists it",
         [&](Files& f) {
             f.prefabTransform->SetParentInternal(f.childTransform);
             f.childTransform->GetChildrenInternal().push_back(f.prefabTransform);
         },
         [&](Files& f) {
             f.prefabTransform->SetParentInternal(nullptr);
             f.childTransform->GetChildrenInternal().clear();
         }},
    };
    // Whether any link of a loaded object joins it to an object of the other file: scene objects are
    // the ones not persistent.
    const auto linkAcrossFiles = [](std::string& which) {
        std::vector<Object*> gameObjects, transforms;
        FindObjectsOfClass(ClassIDs::GameObject, &gameObjects, false);
        FindObjectsOfClass(ClassIDs::Transform, &transforms, false);
        const auto across = [&which](const Object& one, const Object* other, const char* link) {
            if (other == nullptr || other->IsPersistent() == one.IsPersistent())
                return false;
            which = std::string(one.GetName()) + ": " + link;
            return true;
        };
        for (Object* object : gameObjects)
        {
            auto& gameObject = static_cast<GameObject&>(*object);
            for (int32_t i = 0; i < gameObject.GetComponentCount(); ++i)
            {
                Component* component = gameObject.GetComponentAt(i);
                if (across(gameObject, component, "a listed component") ||
                    (component != nullptr && across(*component, component->GetGameObjectPtr(), "its component's game object")))
                    return true;
            }
        }
        for (Object* object : transforms)
        {
            auto& transform = static_cast<Transform&>(*object);
            if (across(transform, transform.GetGameObjectPtr(), "the transform's game object") ||
                across(transform, transform.GetParent(), "the parent"))
                return true;
            for (Transform* child : transform.GetChildren())
                if (across(transform, child, "a child"))
                    return true;
        }
        return false;
    };
    enum class Damaged
    {
        kNeither,
        kLevel,
        kSharedAssets
    };
    for (const Case& c : cases)
        for (const Damaged damaged : {Damaged::kNeither, Damaged::kLevel, Damaged::kSharedAssets})
        {
            const std::string name = std::to_string(&c - cases) + "-" + std::to_string(static_cast<int>(damaged));
            SCOPED_TRACE(std::string(c.what) + (damaged == Damaged::kLevel          ? ", later level data damaged"
                                                : damaged == Damaged::kSharedAssets ? ", later shared data damaged"
                                                                                    : ""));
            const std::vector<int32_t> liveBefore = LiveInstanceIDs();
            const std::string levelPath = m_Folder.Path("linked" + name);
            const std::string sharedPath = m_Folder.Path("linked" + name + ".assets");
            Files f{};
            auto* preload = static_cast<Object*>(ProduceObject(PreloadData::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
            f.prefab = MakeGameObject("Prefab", "LevelListener");
            f.prefabTransform = QueryTransform(*f.prefab);
            f.prefabComponent = f.prefab->FindComponentOfClass(LevelListener::kClassID);
            GameObject* sharedTail = MakeGameObject("SharedTail");
            GameObject* parent = MakeGameObject("Parent");
            f.child = MakeGameObject("Child", "LevelListener");
            GameObject* tail = MakeGameObject("Tail");
            f.parentTransform = QueryTransform(*parent);
            f.childTransform = QueryTransform(*f.child);
            f.childTransform->SetParent(f.parentTransform);
            f.listener = f.child->FindComponentOfClass(LevelListener::kClassID);
            const std::vector<Object*> shared = {preload,    f.prefab,  f.prefabTransform, f.prefabComponent,
                                                 sharedTail, QueryTransform(*sharedTail)};
            const std::vector<Object*> level = {parent,     f.parentTransform, f.child, f.childTransform,
                                                f.listener, tail,              QueryTransform(*tail)};
            c.damage(f);
            WriteFileLinkedTo(sharedPath, shared, levelPath, level);
            WriteFileLinkedTo(levelPath, level, sharedPath, shared);
            c.undo(f);
            for (GameObject* gameObject : {f.prefab, sharedTail, parent, tail})
                DestroyObjectChecked(gameObject, false);
            DestroyObjectNow(preload);
            if (damaged == Damaged::kLevel)
                DamageFromObjectOn(levelPath, 6);
            else if (damaged == Damaged::kSharedAssets)
                DamageFromObjectOn(sharedPath, 5);
            const std::string nextLevel = WriteOneObjectLevel("next" + name, "Next");

            GameObject* running = MakeGameObject("Running");
            const int32_t runningID = running->GetInstanceID();
            LogCapture log;
            WatchPlayerDataFolder(m_Folder.Path());
            LoadSceneOperation* operation = CreateLoadSceneOperation(levelPath, sharedPath, 1, kLoadSingleScene, false);
            FinishAll();
            ASSERT_TRUE(operation->IsDone());
            operation->Release();
            std::string which;
            EXPECT_FALSE(linkAcrossFiles(which)) << which;
            if (damaged == Damaged::kNeither)
            {
                EXPECT_EQ(GameObjectsNamed("Child").size(), 1u) << "the level's game object, and no copy of it";
                EXPECT_TRUE(GameObjectsNamed("Running").empty()) << "the scene was replaced";
                // The next scene replaces this one, the shared assets now unused.
                operation = CreateLoadSceneOperation(nextLevel, "", 2, kLoadSingleScene, false);
                FinishAll();
                operation->Release();
                EXPECT_TRUE(GameObjectsNamed("Child").empty());
                EXPECT_EQ(GameObjectsNamed("Next").size(), 1u);
                EXPECT_FALSE(linkAcrossFiles(which)) << which;
            }
            else
            {
                const std::string told = "The player's data is damaged: '" + (damaged == Damaged::kLevel ? levelPath : sharedPath) +
                                         "' holds object data that cannot be read";
                EXPECT_NE(log.Printed().find(told), std::string::npos) << log.Printed();
                EXPECT_TRUE(GameObjectsNamed("Child").empty()) << "nothing of the level is left";
                EXPECT_EQ(InstanceIDMapFind(runningID), running) << "the running level stays";
            }
            StopWatchingPlayerDataFolder();
            ShutDownAsThePlayerDoes(liveBefore);
        }
}

// A batch's reads look first among the objects it has queued. When the IDs of its file were handed out
// at different times, as references from earlier scenes hand them out, an object of a third file can
// hold an ID among them; one that a read of the batch made (a field resolved as it is read) is still
// no object of the batch's file, and a stored link of the hierarchy to it reads as none.
TEST_F(LevelLoadTest, AHierarchyLinkToAnObjectOfAThirdFileThatTheBatchMadeReadsAsNone)
{
    const std::string otherPath = m_Folder.Path("other.assets");
    const std::string sharedPath = m_Folder.Path("sharedassets1.assets");
    GameObject* other = MakeGameObject("Other");
    auto* preload = static_cast<Object*>(ProduceObject(PreloadData::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    auto* link = static_cast<ReadResolvedLink*>(ProduceObject(ReadResolvedLink::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    GameObject* prefab = MakeGameObject("Prefab", "LevelListener");
    Component* listener = prefab->FindComponentOfClass(LevelListener::kClassID);
    link->m_Target = PPtr<Object>(other->GetInstanceID());
    listener->SetGameObjectInternal(other);
    const std::vector<Object*> shared = {preload, link, prefab, QueryTransform(*prefab), listener};
    {
        SerializedFileWriter writer;
        const int32_t otherFile = writer.AddExternal(ExternalFileReference{otherPath});
        writer.MapReference(other->GetInstanceID(), LocalIdentifier{otherFile, 1});
        for (size_t i = 0; i < shared.size(); ++i)
            writer.MapReference(shared[i]->GetInstanceID(), LocalIdentifier{0, int64_t(i) + 1});
        for (size_t i = 0; i < shared.size(); ++i)
            writer.AddObject(int64_t(i) + 1, shared[i]->GetClassID(), *shared[i]);
        ASSERT_TRUE(writer.WriteFile(sharedPath)) << writer.GetError();
    }
    listener->SetGameObjectInternal(prefab);
    ASSERT_NO_FATAL_FAILURE(WriteFileLinkedTo(otherPath, {other, QueryTransform(*other)}, sharedPath, {}));
    for (GameObject* gameObject : {other, prefab})
        DestroyObjectChecked(gameObject, false);
    DestroyObjectNow(link);
    DestroyObjectNow(preload);
    // The link's ID first, then the third file's game object's: the prefab's come after both.
    PersistentManager& manager = GetPersistentManager();
    const int32_t linkID = manager.PathAndPathIDToInstanceID(sharedPath, 2);
    const int32_t otherID = manager.PathAndPathIDToInstanceID(otherPath, 1);
    ASSERT_LT(linkID, otherID);
    const std::string level = WriteOneObjectLevel("level", "Thing");

    LoadSceneOperation* operation = CreateLoadSceneOperation(level, sharedPath, 1, kLoadAdditiveScene, false);
    // As read, before the integration makes the prefab's links agree.
    WaitUntilRead(*operation);
    auto* readListener = dynamic_cast<Component*>(manager.FindQueuedObject(manager.PathAndPathIDToInstanceID(sharedPath, 5)));
    ASSERT_NE(readListener, nullptr);
    EXPECT_EQ(readListener->GetGameObjectPtr(), nullptr) << "the component names a game object of another file";
    FinishAll();
    operation->Release();
    auto* loadedLink = dynamic_cast<ReadResolvedLink*>(InstanceIDMapFind(linkID));
    ASSERT_NE(loadedLink, nullptr);
    ASSERT_NE(loadedLink->m_Resolved, nullptr) << "the field named the third file's game object, which was made for it";
    EXPECT_EQ(loadedLink->m_Resolved, InstanceIDMapFind(otherID));
    const std::vector<GameObject*> prefabs = GameObjectsNamed("Prefab");
    ASSERT_EQ(prefabs.size(), 1u);
    Component* loadedListener = prefabs[0]->FindComponentOfClass(LevelListener::kClassID);
    ASSERT_NE(loadedListener, nullptr);
    EXPECT_EQ(loadedListener->GetGameObjectPtr(), prefabs[0]) << "the prefab that lists it, once integrated";
}

TEST_F(LevelLoadTest, SingleSceneLoadReplacesTheSceneAndKeepsWhatWasAskedFor)
{
    BuildSettings* settings = InstallBuildSettings({"Assets/Menu.scene", "Assets/Cave.scene", "Assets/Lake.scene"});
    const std::string lake = WriteOneObjectLevel("lake", "Boat");

    GameObject* old = MakeGameObject("Old");
    GameObject* oldChild = MakeGameObject("OldChild");
    static_cast<Transform*>(oldChild->FindComponentOfClass(ClassIDs::Transform))
        ->SetParent(static_cast<Transform*>(old->FindComponentOfClass(ClassIDs::Transform)));
    GameObject* kept = MakeGameObject("Kept", "LevelListener");
    GameObject* keptChild = MakeGameObject("KeptChild");
    static_cast<Transform*>(keptChild->FindComponentOfClass(ClassIDs::Transform))
        ->SetParent(static_cast<Transform*>(kept->FindComponentOfClass(ClassIDs::Transform)));
    GameObject* gone = MakeGameObject("Gone");
    GameObject* alreadyHidden = MakeGameObject("AlreadyHidden");
    alreadyHidden->SetHideFlags(4);
    const int32_t oldID = old->GetInstanceID(), oldChildID = oldChild->GetInstanceID();
    const int32_t keptID = kept->GetInstanceID(), keptChildID = keptChild->GetInstanceID();
    const int32_t goneID = gone->GetInstanceID(), hiddenID = alreadyHidden->GetInstanceID();
    KeepAcrossLevelLoads(gone);
    KeepAcrossLevelLoads(kept->FindComponentOfClass(LevelListener::kClassID));
    KeepAcrossLevelLoads(alreadyHidden);
    DestroyObjectChecked(gone, false);

    LogCapture log;
    LoadSceneOperation* operation = CreateLoadSceneOperation(lake, "", 2, kLoadSingleScene, false);
    FinishAll();
    EXPECT_EQ(operation->GetProgress(), 1.0f);
    operation->Release();

    EXPECT_EQ(InstanceIDMapFind(oldID), nullptr);
    EXPECT_EQ(InstanceIDMapFind(oldChildID), nullptr);
    ASSERT_EQ(InstanceIDMapFind(keptID), kept);
    ASSERT_EQ(InstanceIDMapFind(keptChildID), keptChild) << "a kept object's hierarchy goes with it";
    EXPECT_EQ(kept->GetHideFlags() & 4u, 0u) << "the mark lasts only while the world is destroyed";
    EXPECT_EQ(keptChild->GetHideFlags() & 4u, 0u);
    ASSERT_EQ(InstanceIDMapFind(hiddenID), alreadyHidden);
    EXPECT_EQ(alreadyHidden->GetHideFlags() & 4u, 4u) << "a mark it had before stays";
    std::vector<int32_t> keep(GetCurrentLevel()->keepAcrossLoads.begin(), GetCurrentLevel()->keepAcrossLoads.end());
    std::sort(keep.begin(), keep.end());
    std::vector<int32_t> expectedKeep{kept->FindComponentOfClass(LevelListener::kClassID)->GetInstanceID(), hiddenID};
    std::sort(expectedKeep.begin(), expectedKeep.end());
    EXPECT_EQ(keep, expectedKeep) << "the destroyed entry left the list";
    EXPECT_EQ(InstanceIDMapFind(goneID), nullptr);

    std::vector<GameObject*> boats = GameObjectsNamed("Boat");
    ASSERT_EQ(boats.size(), 1u);
    EXPECT_FALSE(boats[0]->IsPersistent()) << "scene objects do not belong to their file";
    EXPECT_NE(boats[0]->FindComponentOfClass(ClassIDs::Transform), nullptr);
    EXPECT_TRUE(boats[0]->IsActiveInHierarchy());

    EXPECT_EQ(LevelListener::s_Received, std::vector<int32_t>{2});
    EXPECT_EQ(GetLoadedLevelIndex(), 2);
    EXPECT_EQ(GetLoadedLevelName(), "Lake");
    EXPECT_EQ(GetCurrentLevel()->levelPath, lake);
    EXPECT_FALSE(GetCurrentLevel()->fromAssetBundle);
    EXPECT_EQ(log.printed.find("UnloadTime: "), log.printed.rfind("UnloadTime: ")) << "printed once";
    EXPECT_NE(log.printed.find("UnloadTime: "), std::string::npos) << log.printed;
    EXPECT_NE(log.printed.find(" ms\n", log.printed.find("UnloadTime: ")), std::string::npos);
    EXPECT_FALSE(IsLoadingLevel());
    (void)settings;
}

TEST_F(LevelLoadTest, TheMainThreadHalfRunsTheModulesAndHookListsInOrderForEachMode)
{
    const std::string level = WriteOneObjectLevel("level", "Thing");
    struct Case
    {
        int32_t mode;
        std::vector<std::string> calls;
    };
    const std::string path = level;
    const Case cases[] = {
        {kLoadSingleScene,
         {"procedural", "keyboard", "audio", "hook world destroyed", "hook before awake " + path + " 0",
          "hook after awake " + path + " 0", "hook after load", "render textures", "lookup cache", "script runtime",
          "particles", "physics", "quality", "illumination " + path, "hook level loaded"}},
        {kLoadAdditiveScene, {"procedural", "hook before awake " + path + " 1", "hook after awake " + path + " 1"}},
        {kLoadMainData,
         {"procedural", "hook before awake mainData 2", "hook after awake mainData 2", "physics", "quality", "particles",
          "illumination mainData"}},
    };
    for (const Case& c : cases)
    {
        ClearLevelCalls();
        LogCapture log;
        LoadSceneOperation* operation = CreateLoadSceneOperation(level, "", 1, c.mode, false);
        // The unused-asset collection queued behind a single-scene load calls no module.
        FinishAll();
        operation->Release();
        EXPECT_EQ(LevelCalls(), c.calls) << "mode " << c.mode;
        EXPECT_EQ(GameObjectsNamed("Thing").size(), size_t(c.mode + 1)) << "only the single-scene load replaced the scene";
        EXPECT_EQ(log.printed.find("UnloadTime") != std::string::npos, c.mode == kLoadSingleScene) << "mode " << c.mode;
    }
}

TEST_F(LevelLoadTest, OnlySingleSceneLoadsQueueAnUnusedAssetCollectionBehindThem)
{
    const std::string level = WriteOneObjectLevel("level", "Thing");
    for (int32_t mode : {kLoadSingleScene, kLoadAdditiveScene})
    {
        LogCapture log;
        LoadSceneOperation* operation = CreateLoadSceneOperation(level, "", 1, mode, false);
        PreloadManager& preload = GetPreloadManager();
        while (!operation->IsDone())
            preload.IntegrateFrontOperation(0);
        EXPECT_EQ(preload.HasPendingOperations(), mode == kLoadSingleScene) << "mode " << mode;
        // The loader thread may already be collecting, and printing, while this reads.
        EXPECT_EQ(log.Printed().find("unused Assets"), std::string::npos) << "the collection comes after the scene";
        FinishAll();
        EXPECT_EQ(log.printed.find("unused Assets to reduce memory usage") != std::string::npos, mode == kLoadSingleScene)
            << "mode " << mode;
        operation->Release();
    }
}

TEST_F(LevelLoadTest, HeldActivationStopsAtNineTenthsAndHoldsBackLaterOperations)
{
    const std::string level = WriteOneObjectLevel("level", "Held");
    LoadSceneOperation* held = CreateLoadSceneOperation(level, "", 1, kLoadAdditiveScene, false);
    held->SetAllowSceneActivation(false);
    EXPECT_FALSE(held->GetAllowSceneActivation());
    LoadSceneOperation* later = CreateLoadSceneOperation(level, "", 1, kLoadAdditiveScene, false);
    WaitUntilRead(*held);
    while (later->GetState() == PreloadManagerOperation::kWaitingOrRunning)
        GetPreloadManager().IntegrateFrontOperation(0);
    for (int frame = 0; frame < 5; ++frame)
    {
        GetPreloadManager().UpdateLoadQueue();
        EXPECT_EQ(held->GetProgress(), 0.9f);
        EXPECT_FALSE(held->IsDone());
        EXPECT_FALSE(later->IsDone());
    }
    EXPECT_TRUE(GameObjectsNamed("Held").empty()) << "nothing of the scene is awake yet";
    EXPECT_TRUE(IsLoadingLevel());

    held->SetAllowSceneActivation(true);
    FinishAll();
    EXPECT_TRUE(held->IsDone());
    EXPECT_TRUE(later->IsDone());
    EXPECT_EQ(held->GetProgress(), 1.0f);
    EXPECT_EQ(GameObjectsNamed("Held").size(), 2u);
    held->Release();
    later->Release();
}

TEST_F(LevelLoadTest, ALoadThatMustCompleteFinishesAHeldSceneWithItInOneFrame)
{
    const std::string level = WriteOneObjectLevel("level", "Held");
    LoadSceneOperation* held = CreateLoadSceneOperation(level, "", 1, kLoadAdditiveScene, false);
    held->SetAllowSceneActivation(false);
    WaitUntilRead(*held);
    GetPreloadManager().IntegrateFrontOperation(0);
    EXPECT_FALSE(held->IsDone());

    LoadSceneOperation* urgent = CreateLoadSceneOperation(level, "", 1, kLoadAdditiveScene, true);
    GetPreloadManager().UpdateLoadQueue();
    EXPECT_TRUE(held->IsDone());
    EXPECT_TRUE(urgent->IsDone());
    EXPECT_EQ(GameObjectsNamed("Held").size(), 2u);
    held->Release();
    urgent->Release();
}

TEST_F(LevelLoadTest, WithoutSharedAssetsOnlyTheLevelFileIsReadAndCountsForProgress)
{
    const std::string level = WriteProbeLevel("probes", 4);
    LoadSceneOperation* operation = WatchedLoad(level, "", 1, kLoadAdditiveScene, false);
    WaitUntilRead(*operation);
    ASSERT_EQ(LoadProbe::s_SeenProgress.size(), 4u);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(LoadProbe::s_SeenProgress[i], 0.9f * float(i + 1) / 4.0f) << i;
    EXPECT_EQ(operation->GetProgress(), 0.9f);
    FinishAll();
    EXPECT_EQ(operation->GetProgress(), 1.0f);
    std::vector<Object*> probes;
    FindObjectsOfClass(LoadProbe::kClassID, &probes, false);
    EXPECT_EQ(probes.size(), 4u);
    operation->Release();
}

TEST_F(LevelLoadTest, PreloadDataListsWhatIsReadBeforeTheScene)
{
    // The shared-assets file lists an asset of another file; nothing else refers to it.
    const std::string extraPath = m_Folder.Path("extra.assets");
    {
        SerializedFileWriter writer;
        writer.SetTypeTreesEnabled(false);
        writer.AddObjectData(7, LoadProbe::kClassID, std::vector<uint8_t>(4, 0), nullptr);
        ASSERT_TRUE(writer.WriteFile(extraPath)) << writer.GetError();
    }
    const int32_t extraID = GetPersistentManager().PathAndPathIDToInstanceID(extraPath, 7);
    const std::string sharedPath = m_Folder.Path("sharedassets1.assets");
    {
        auto* preload = static_cast<PreloadData*>(ProduceObject(PreloadData::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        EXPECT_TRUE(preload->AssetFlag());
        EXPECT_EQ(preload->m_Assets.get_memory_label(), kMemDynamicArray);
        preload->m_Assets.push_back(PPtr<Object>(extraID));
        preload->m_Dependencies = {"bundle-a", "bundle-b"};
        SerializedFileWriter writer;
        const int32_t extra = writer.AddExternal(ExternalFileReference{extraPath});
        writer.MapReference(extraID, LocalIdentifier{extra, 7});
        writer.AddObject(PreloadData::kLocalID, PreloadData::kClassID, *preload);
        ASSERT_TRUE(writer.WriteFile(sharedPath)) << writer.GetError();
        DestroyObjectNow(preload);
    }
    const std::string level = WriteProbeLevel("probes", 2);

    LoadSceneOperation* operation = WatchedLoad(level, sharedPath, 1, kLoadAdditiveScene, false);
    WaitUntilRead(*operation);
    // One listed asset, then the shared file's one object (its count joins the total), then two probes.
    ASSERT_EQ(LoadProbe::s_SeenProgress.size(), 3u);
    EXPECT_FLOAT_EQ(LoadProbe::s_SeenProgress[0], 0.9f * 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(LoadProbe::s_SeenProgress[1], 0.9f * 3.0f / 4.0f);
    EXPECT_FLOAT_EQ(LoadProbe::s_SeenProgress[2], 0.9f * 4.0f / 4.0f);
    FinishAll();
    operation->Release();

    Object* extra = InstanceIDMapFind(extraID);
    ASSERT_NE(extra, nullptr) << "the listed asset was read";
    EXPECT_TRUE(extra->IsPersistent());
    auto* loaded = dynamic_cast<PreloadData*>(
        InstanceIDMapFind(GetPersistentManager().PathAndPathIDToInstanceID(sharedPath, PreloadData::kLocalID)));
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(loaded->m_Assets.size(), 1u);
    EXPECT_EQ(loaded->m_Assets[0].GetInstanceID(), extraID);
    EXPECT_EQ(loaded->m_Dependencies, (std::vector<std::string>{"bundle-a", "bundle-b"}));
    EXPECT_FALSE(GetPersistentManager().IsStreamLoaded(sharedPath)) << "the scene's files are closed after the read";
    EXPECT_FALSE(GetPersistentManager().IsStreamLoaded(level));
}

TEST_F(LevelLoadTest, AdditiveLoadsReadNoLevelManagerButTheLightmapSettings)
{
    auto* render = static_cast<Object*>(ProduceObject(ClassIDs::RenderSettings, 0, kMemBaseObject, kCreateObjectDefault));
    auto* lightmaps = static_cast<Object*>(ProduceObject(ClassIDs::LightmapSettings, 0, kMemBaseObject, kCreateObjectDefault));
    const std::string level = WriteLevel("managers", {render, lightmaps});

    struct Case
    {
        int32_t mode;
        bool renderSettingsRead;
    };
    for (const Case& c : {Case{kLoadSingleScene, true}, Case{kLoadAdditiveScene, false}, Case{kLoadMainData, true}})
    {
        DestroyLevelManagers();
        LoadSceneOperation* operation = CreateLoadSceneOperation(level, "", 1, c.mode, false);
        FinishAll();
        operation->Release();
        // Read objects carry IDs of the persistent range; managers made from code carry run-time ones.
        GameManager* renderSlot = GetGlobalManager(kRenderSettingsSlot);
        GameManager* lightmapSlot = GetGlobalManager(kLightmapSettingsSlot);
        ASSERT_TRUE(renderSlot != nullptr && lightmapSlot != nullptr) << "mode " << c.mode;
        EXPECT_EQ(renderSlot->GetInstanceID() > 0, c.renderSettingsRead) << "mode " << c.mode;
        EXPECT_GT(lightmapSlot->GetInstanceID(), 0) << "mode " << c.mode;
    }
}

TEST_F(LevelLoadTest, SceneGameObjectsAreTheRunTimeOnesNotMarkedNotToBeSaved)
{
    // A game object loaded from an asset file (a prefab) is not part of the scene.
    GameObject* prefab = MakeGameObject("Prefab");
    const std::string prefabPath = m_Folder.Path("prefab.assets");
    std::string error;
    ASSERT_TRUE(WriteObjectsToFile(prefabPath, {prefab, prefab->FindComponentOfClass(ClassIDs::Transform)}, error)) << error;
    DestroyObjectChecked(prefab, false);
    Object* loadedPrefab = ResolvePPtr(GetPersistentManager().PathAndPathIDToInstanceID(prefabPath, 1));
    ASSERT_NE(loadedPrefab, nullptr);
    ASSERT_TRUE(loadedPrefab->IsPersistent());

    GameObject* plain = MakeGameObject("Plain");
    GameObject* hidden = MakeGameObject("Hidden");
    hidden->SetHideFlags(4);
    GameObject* otherFlags = MakeGameObject("OtherFlags");
    otherFlags->SetHideFlags(32 | 1);

    std::vector<int32_t> found;
    CollectSceneGameObjects(found);
    std::sort(found.begin(), found.end());
    std::vector<int32_t> expected{plain->GetInstanceID(), otherFlags->GetInstanceID()};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(found, expected);

    // The world goes with them, and the time line is printed even when nothing was there.
    LogCapture log;
    DestroyWorld();
    EXPECT_EQ(InstanceIDMapFind(expected[0]), nullptr);
    EXPECT_EQ(InstanceIDMapFind(expected[1]), nullptr);
    EXPECT_EQ(InstanceIDMapFind(hidden->GetInstanceID()), hidden);
    EXPECT_EQ(InstanceIDMapFind(loadedPrefab->GetInstanceID()), loadedPrefab);
    DestroyObjectChecked(hidden, false);
    DestroyWorld();
    const std::vector<std::string> calls = LevelCalls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "hook world destroyed"), 2);
    size_t lines = 0;
    for (size_t at = log.printed.find("UnloadTime: "); at != std::string::npos; at = log.printed.find("UnloadTime: ", at + 1))
        ++lines;
    EXPECT_EQ(lines, 2u);
}

TEST_F(LevelLoadTest, ASceneFromABundleIsRecordedUnderItsSceneName)
{
    InstallBuildSettings({"Assets/Menu.scene", "Assets/Cave.scene"});
    const std::string cave = WriteOneObjectLevel("cave", "Stalactite");
    GetCurrentLevel()->pendingBundleSceneName = "Cave";
    GameObject* listener = MakeGameObject("Listener", "LevelListener");
    KeepAcrossLevelLoads(listener);

    LogCapture log;
    LoadSceneOperation* operation = CreateLoadSceneOperation(cave, cave + ".sharedAssets", -1, kLoadSingleScene, false);
    FinishAll();
    operation->Release();
    CurrentLevel* level = GetCurrentLevel();
    EXPECT_EQ(level->levelIndex, -1);
    EXPECT_TRUE(level->fromAssetBundle);
    EXPECT_EQ(level->loadedBundleSceneName, "Cave");
    EXPECT_TRUE(level->pendingBundleSceneName.empty());
    EXPECT_EQ(GetLoadedLevelName(), "Cave") << "the bundle's name, not the build settings' scene of that name";
    EXPECT_EQ(LevelListener::s_Received, std::vector<int32_t>{-1});
    EXPECT_EQ(GameObjectsNamed("Stalactite").size(), 1u);
}

TEST_F(LevelLoadTest, AStreamedSceneOfABundleReadFromAWebStreamLoadsByItsSceneName)
{
    // The scene's file, as a downloaded streamed-scene bundle carries it.
    const std::string written = WriteOneObjectLevel("cave-source", "Stalactite");
    std::string scene;
    ASSERT_TRUE(ReadStringFromFile(scene, written, kOwnFileMaxBytes));
    const std::vector<uint8_t> stream = BundleSourceStream({{"BuildPlayer-Cave", scene}});
    auto* job = new WebStreamDecompressionJob(nullptr, 0, 0, 0);
    job->AddReference();
    job->Feed(stream.data(), stream.size(), true);
    ASSERT_FALSE(job->HasFailed()) << job->GetError();

    auto* bundle = static_cast<AssetBundle*>(ProduceObject(ClassIDs::AssetBundle, 0, kMemBaseObject, kCreateObjectDefault));
    bundle->SetStreamedSceneAssetBundle(true);
    bundle->SetWebStreamSource(job);
    job->Release();
    ASSERT_TRUE(bundle->OpenSourceFiles());
    EXPECT_TRUE(IsStreamedSceneAvailable("Cave"));

    std::string levelPath, sharedAssetsPath;
    int32_t index = 0;
    ASSERT_TRUE(ResolveLevelLoad("Cave", -1, levelPath, sharedAssetsPath, index));
    EXPECT_EQ(levelPath, "archive:/BuildPlayer-Cave/BuildPlayer-Cave");
    EXPECT_EQ(sharedAssetsPath, levelPath + ".sharedAssets");
    LoadSceneOperation* operation = CreateLoadSceneOperation(levelPath, sharedAssetsPath, -1, kLoadSingleScene, false);
    FinishAll();
    operation->Release();
    EXPECT_EQ(GameObjectsNamed("Stalactite").size(), 1u);
    EXPECT_EQ(GetLoadedLevelName(), "Cave");

    // Without the bundle the scene is gone from the tables; its file closes on the next level load.
    DestroyObjectNow(bundle);
    EXPECT_EQ(GetAssetBundleManager().GetStreamedScenePath("Cave"), "");
    EXPECT_FALSE(IsStreamedSceneAvailable("Cave"));
    EXPECT_TRUE(GetPersistentManager().IsExternalStream(levelPath));
    EXPECT_FALSE(ResolveLevelLoad("Cave", -1, levelPath, sharedAssetsPath, index));
    EXPECT_FALSE(GetPersistentManager().IsExternalStream("archive:/BuildPlayer-Cave/BuildPlayer-Cave"));
}
