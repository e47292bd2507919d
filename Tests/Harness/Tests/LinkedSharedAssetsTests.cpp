// A scene whose stored links name objects of its shared assets, or shared assets whose own links
// disagree, as a few changed bytes leave them, loaded over the first scene by the player and shut down
// with it.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "HarnessScripts.h"
#include "Runtime/BaseClasses/BatchDelete.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/CreateGameObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Player/PreloadManager.h"
#include "Runtime/Serialize/CacheReaderBase.h"
#include "Runtime/Serialize/FileCacherRead.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/Resources.h"
#include "Tests/Harness/HarnessLog.h"
#include "Tests/Harness/SceneHarness.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tools/BuiltinResources/BuiltinResources.h"
#include "Tools/SceneWriter/SceneWriter.h"

namespace
{
// Where the stored objects of the scene's file lie: the game object "Holder" (its transform, collider
// and renderer follow it), the last game object "Tail", and the file ID by which the scene's file
// names its shared assets.
struct LinkedSceneFile
{
    std::string bytes;
    uint32_t holderAt = 0;
    uint32_t holderTransformAt = 0;
    uint32_t holderColliderAt = 0;
    uint32_t tailAt = 0;
    int32_t sharedFileID = 0;
};

// A transform stores its game object, ten floats, its children (none here) and then its parent.
constexpr size_t kLinkedSceneParentAt = 12 + 40 + 4;

bool LinkedSceneRead(const std::string& path, LinkedSceneFile& scene)
{
    std::ifstream in(path, std::ios::binary);
    scene.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    SerializedFile* file = new SerializedFile();
    if (file->Open(path, nullptr, FileCacherRead::kDefaultBlockSize, 0, 0, -1) != SerializedFile::kOpenOk)
    {
        file->Release();
        return false;
    }
    for (size_t i = 0; i < file->GetExternals().size(); ++i)
        if (file->GetExternals()[i].path == "sharedassets1.assets")
            scene.sharedFileID = static_cast<int32_t>(i) + 1;
    // The writer stores each game object and then its components, in order.
    std::vector<uint32_t> gameObjects;
    int64_t holderPathID = 0;
    for (int64_t pathID = 1; pathID <= file->GetHighestID(); ++pathID)
        if (const SerializedObjectInfo* info = file->FindObject(pathID); info != nullptr && info->classID == ClassIDs::GameObject)
        {
            gameObjects.push_back(info->byteStart);
            if (gameObjects.size() == 1)
            {
                holderPathID = pathID;
                scene.holderAt = info->byteStart;
                scene.holderTransformAt = file->FindObject(pathID + 1)->byteStart;
                scene.holderColliderAt = file->FindObject(pathID + 2)->byteStart;
            }
        }
    file->Release();
    if (gameObjects.size() != 2 || scene.sharedFileID == 0)
        return false;
    scene.tailAt = gameObjects[1];
    // The references patched below are where they are looked for: the transform's and the collider's
    // game object, and the transform's parent (none).
    const auto names = [&scene](size_t at, int32_t fileID, int64_t pathID) {
        int32_t storedFileID = -1;
        int64_t storedPathID = -1;
        std::memcpy(&storedFileID, scene.bytes.data() + at, sizeof(storedFileID));
        std::memcpy(&storedPathID, scene.bytes.data() + at + sizeof(storedFileID), sizeof(storedPathID));
        return storedFileID == fileID && storedPathID == pathID;
    };
    return names(scene.holderTransformAt, 0, holderPathID) && names(scene.holderColliderAt, 0, holderPathID) &&
           names(scene.holderTransformAt + kLinkedSceneParentAt, 0, 0);
}

// A stored reference: a file ID, then a path ID.
void LinkedScenePatchReference(std::string& bytes, size_t at, int32_t fileID, int64_t pathID)
{
    std::memcpy(bytes.data() + at, &fileID, sizeof(fileID));
    std::memcpy(bytes.data() + at + sizeof(fileID), &pathID, sizeof(pathID));
}

// What the hold below waits for and the handler it passes each damage report on to.
std::atomic<const HarnessLog*> g_LinkedSceneLog{nullptr};
const char* g_LinkedSceneTold = nullptr;
std::atomic<CorruptedFileHandler> g_LinkedSceneNextHandler{nullptr};
std::thread::id g_LinkedSceneMainThread;

// Damage the loader thread finds waits before it is reported and stops the reads, until the repair's
// line is in the log or half a second went by: the main thread meanwhile integrates whatever the load
// handed over before the damage, as it does on a busy machine where the loader thread falls behind.
bool LinkedSceneHoldAtDamage(const std::string& path)
{
    if (std::this_thread::get_id() != g_LinkedSceneMainThread)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
        while (g_LinkedSceneLog.load()->CountContaining(g_LinkedSceneTold) == 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const CorruptedFileHandler next = g_LinkedSceneNextHandler.load();
    return next != nullptr && next(path);
}

// The hold in place of the player's handler while it lives.
struct LinkedSceneDamageHold
{
    LinkedSceneDamageHold(const HarnessLog& log, const char* told)
    {
        g_LinkedSceneMainThread = std::this_thread::get_id();
        g_LinkedSceneTold = told;
        g_LinkedSceneLog.store(&log);
        g_LinkedSceneNextHandler.store(GetCorruptedFileHandler());
        SetCorruptedFileHandler(&LinkedSceneHoldAtDamage);
    }
    ~LinkedSceneDamageHold()
    {
        SetCorruptedFileHandler(g_LinkedSceneNextHandler.load());
        g_LinkedSceneLog.store(nullptr);
    }
    LinkedSceneDamageHold(const LinkedSceneDamageHold&) = delete;
    LinkedSceneDamageHold& operator=(const LinkedSceneDamageHold&) = delete;
};

bool LinkedSceneHasLinkAcrossFiles(const GameObject& gameObject)
{
    for (int32_t i = 0; i < gameObject.GetComponentCount(); ++i)
        if (const Component* component = gameObject.GetComponentAt(i); component != nullptr && component->IsPersistent())
            return true;
    const Transform* transform = QueryTransform(gameObject);
    return transform != nullptr && transform->GetParent() != nullptr && transform->GetParent()->IsPersistent();
}
} // namespace

// The scene's file names objects of its shared assets (a prefab of a transform and a collider) where
// it should name its own: a transform's parent, a component list's entry, a component's game object.
// Read to its end, the scene wakes and the unused-asset collection behind its load frees the prefab,
// which nothing uses; with its later data damaged, its reads stop and nothing of it is left. Either way
// no object of the scene links to the shared assets, and the shutdown that follows touches nothing
// that is gone.
TEST(LinkedSceneLoad, ASceneNamingObjectsOfItsSharedAssetsLoadsAndShutsDownWithoutReachingThem)
{
    TemporaryFolder home{"harness-linked"};
    const std::string folder = home.Path("Bundle/Data");
    {
        SceneHarness setUp; // the engine's classes, for the writer
        DataFolderWriter data;
        data.AddScene("Assets/Start.scene").AddGameObject("Start");
        SceneWriter& linked = data.AddScene("Assets/Linked.scene");
        GameObject& holder = linked.AddGameObject("Holder");
        ASSERT_NE(linked.AddComponent(holder, "BoxCollider2D"), nullptr) << linked.GetError();
        ASSERT_NE(linked.AddComponent(holder, "SpriteRenderer"), nullptr) << linked.GetError();
        linked.AddGameObject("Tail");
        // The prefab, at path IDs 2 (game object), 3 (transform) and 4 (collider) of the shared assets.
        GameObject* prefab = CreateGameObjectWithHideFlags("Prefab", false, 0, "Transform", "BoxCollider2D", nullptr);
        ASSERT_NE(prefab, nullptr);
        data.AddSharedAsset(1, prefab);
        data.AddSharedAsset(1, QueryTransform(*prefab));
        data.AddSharedAsset(1, prefab->FindComponentOfClass(ClassIDs::BoxCollider2D));
        std::string error;
        ASSERT_TRUE(AddBuiltinResources(data, error)) << error;
        ASSERT_TRUE(data.Write(folder)) << data.GetError();
    }
    const std::string levelPath = folder + "/level0";
    LinkedSceneFile good;
    ASSERT_TRUE(LinkedSceneRead(levelPath, good));

    struct Case
    {
        const char* what;
        std::function<void(std::string& bytes, const LinkedSceneFile& scene)> patch;
    };
    // A game object stores its entries (a class ID, then the reference) after their count; a component
    // stores its game object first.
    const Case cases[] = {
        {"a transform's parent is the prefab's transform",
         [](std::string& bytes, const LinkedSceneFile& s) {
             LinkedScenePatchReference(bytes, s.holderTransformAt + kLinkedSceneParentAt, s.sharedFileID, 3);
         }},
        {"a component list names the prefab's collider",
         [](std::string& bytes, const LinkedSceneFile& s) { LinkedScenePatchReference(bytes, s.holderAt + 4 + 16 + 4, s.sharedFileID, 4); }},
        {"a collider's game object is the prefab",
         [](std::string& bytes, const LinkedSceneFile& s) { LinkedScenePatchReference(bytes, s.holderColliderAt, s.sharedFileID, 2); }},
    };
    for (const Case& c : cases)
        for (const bool damaged : {false, true})
        {
            SCOPED_TRACE(std::string(c.what) + (damaged ? ", later data damaged" : ""));
            std::string bytes = good.bytes;
            c.patch(bytes, good);
            if (damaged)
                std::fill(bytes.begin() + good.tailAt, bytes.end(), '\xff');
            std::ofstream(levelPath, std::ios::binary | std::ios::trunc) << bytes;

            SceneHarness harness;
            ASSERT_TRUE(harness.StartFromDataFolder(folder)) << harness.GetError();
            QuarnEngine::Application::LoadLevel(1);
            // The scene, then the unused-asset collection behind it.
            ASSERT_TRUE(harness.StepFramesUntil([] { return !GetPreloadManager().HasPendingOperations(); }));
            harness.StepFrame();
            GameObject* loaded = SceneHarness::FindGameObject("Holder");
            if (damaged)
            {
                EXPECT_EQ(loaded, nullptr) << "nothing of the half-read scene is left";
                EXPECT_EQ(harness.Log().CountContaining("The player's data is damaged: '" + levelPath + "'"), 1u);
            }
            else
            {
                ASSERT_NE(loaded, nullptr);
                EXPECT_FALSE(LinkedSceneHasLinkAcrossFiles(*loaded));
                EXPECT_NE(SceneHarness::FindGameObject("Tail"), nullptr);
            }
            // What the repairs and the damage report is expected here.
            harness.Log().Clear();
            harness.Stop();
        }
}

// Prefabs of the shared assets whose own links disagree, as a few changed bytes leave them: a prefab
// listing its collider where its transform should be (so twice), another prefab listing the first
// one's collider, the two prefabs' transforms each the other's parent. The scene's script holds both.
// Read to its end, the scene wakes and the prefabs' links are made to agree as they are integrated,
// which is told; with the scene's or the shared assets' later data damaged, the reads stop and nothing
// more is said, however far the main thread integrates while the loader thread reads up to the damage.
// Then what a script may do with them (find them, copy each, destroy the copy, destroy the prefab), the
// next scene with the collection behind it, and the player's shutdown reach nothing twice and nothing
// that is gone.
TEST(LinkedSceneLoad, PrefabsWhoseLinksDisagreeAreCopiedDestroyedAndShutDownWithoutReachingAnythingTwice)
{
    SceneHarness writer; // writes the data, with the script runtime the script's fields need
    ASSERT_TRUE(writer.Start([](DataFolderWriter& data) {
        data.AddScene("Assets/Start.scene").AddGameObject("Start");
        SceneWriter& scene = data.AddScene("Assets/Holding.scene");
        // The shared assets: at path IDs 2 to 4 the prefab (game object, transform, collider), at 5
        // and 6 the other prefab, from 7 on a last game object.
        GameObject* prefab = CreateGameObjectWithHideFlags("Prefab", false, 0, "Transform", "BoxCollider2D", nullptr);
        GameObject* other = CreateGameObjectWithHideFlags("Other", false, 0, "Transform", nullptr);
        GameObject* tail = CreateGameObjectWithHideFlags("SharedTail", false, 0, "Transform", nullptr);
        ASSERT_TRUE(prefab != nullptr && other != nullptr && tail != nullptr);
        Component* collider = prefab->FindComponentOfClass(ClassIDs::BoxCollider2D);
        for (Object* object : std::initializer_list<Object*>{prefab, QueryTransform(*prefab), collider, other, QueryTransform(*other), tail,
                                                             QueryTransform(*tail)})
            data.AddSharedAsset(1, object);
        harnessscripts::AddPrefabHolder(scene);
        scene.AddGameObject("Tail");
        data.AddScene("Assets/Next.scene").AddGameObject("Next");
    })) << writer.GetError();
    writer.Stop();
    const std::string folder = writer.GetDataFolder();
    const std::string levelPath = folder + "/level0"; // the scene after the first
    const std::string sharedPath = folder + "/sharedassets1.assets";
    const auto bytesOf = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    // Where the stored object of the path ID lies in its file, and where the scene's last game object does.
    // Where the stored object of the path ID begins and ends in its file (0 for the last game object),
    // and the file ID by which the file names the shared assets.
    struct Stored
    {
        uint32_t at = 0, end = 0;
        int32_t sharedFileID = 0;
    };
    const auto objectAt = [](const std::string& path, int64_t pathID) {
        SerializedFile* file = new SerializedFile();
        Stored stored;
        if (file->Open(path, nullptr, FileCacherRead::kDefaultBlockSize, 0, 0, -1) == SerializedFile::kOpenOk)
        {
            for (int64_t id = 1; id <= file->GetHighestID(); ++id)
                if (const SerializedObjectInfo* info = file->FindObject(id);
                    info != nullptr && (id == pathID || (pathID == 0 && info->classID == ClassIDs::GameObject)))
                    stored = Stored{info->byteStart, info->byteStart + info->byteSize};
            for (size_t i = 0; i < file->GetExternals().size(); ++i)
                if (file->GetExternals()[i].path == "sharedassets1.assets")
                    stored.sharedFileID = static_cast<int32_t>(i) + 1;
        }
        file->Release();
        return stored;
    };
    std::string level = bytesOf(levelPath);
    const std::string shared = bytesOf(sharedPath);
    // The scene's file: the script's asset, the holder's game object, its transform and its script,
    // then the last game object. The script's two fields name the two prefabs.
    const Stored holder = objectAt(levelPath, 4);
    ASSERT_NE(holder.sharedFileID, 0);
    ASSERT_EQ(level.substr(holder.end - 24, 24), std::string(24, '\0')) << "two empty references end the script's data";
    LinkedScenePatchReference(level, holder.end - 24, holder.sharedFileID, 2);
    LinkedScenePatchReference(level, holder.end - 12, holder.sharedFileID, 5);
    const uint32_t prefabAt = objectAt(sharedPath, 2).at, prefabTransformAt = objectAt(sharedPath, 3).at;
    const uint32_t otherAt = objectAt(sharedPath, 5).at, otherTransformAt = objectAt(sharedPath, 6).at;
    const uint32_t sharedTailAt = objectAt(sharedPath, 7).at, levelTailAt = objectAt(levelPath, 0).at;
    ASSERT_TRUE(prefabAt != 0 && otherAt != 0 && sharedTailAt != 0 && levelTailAt != 0);

    struct Case
    {
        const char* what;
        std::function<void(std::string& bytes)> patch;
        const char* told; // what the repair says
    };
    // A game object's first entry (its transform) is a class ID and a reference after the entry
    // count; references of the file to itself have file ID 0.
    const Case cases[] = {
        {"the prefab lists its collider in place of its transform",
         [&](std::string& bytes) { LinkedScenePatchReference(bytes, prefabAt + 4 + 4, 0, 4); }, "has multiple entries of the same"},
        {"the other prefab lists the prefab's collider",
         [&](std::string& bytes) { LinkedScenePatchReference(bytes, otherAt + 4 + 4, 0, 4); },
         "Failed to load component (BoxCollider2D)! Removing it!"},
        {"the two prefabs' transforms each the other's parent",
         [&](std::string& bytes) {
             LinkedScenePatchReference(bytes, prefabTransformAt + kLinkedSceneParentAt, 0, 6);
             LinkedScenePatchReference(bytes, otherTransformAt + kLinkedSceneParentAt, 0, 3);
         },
         "Transform hierarchy loops back on itself"},
    };
    for (const Case& c : cases)
        for (const char* damaged : {"", "level", "shared"})
        {
            SCOPED_TRACE(std::string(c.what) + (*damaged != '\0' ? std::string(", later ") + damaged + " data damaged" : ""));
            std::string levelBytes = level, sharedBytes = shared;
            c.patch(sharedBytes);
            if (std::string(damaged) == "level")
                std::fill(levelBytes.begin() + levelTailAt, levelBytes.end(), '\xff');
            else if (std::string(damaged) == "shared")
                std::fill(sharedBytes.begin() + sharedTailAt, sharedBytes.end(), '\xff');
            std::ofstream(levelPath, std::ios::binary | std::ios::trunc) << levelBytes;
            std::ofstream(sharedPath, std::ios::binary | std::ios::trunc) << sharedBytes;

            SceneHarness harness;
            ASSERT_TRUE(harness.StartFromDataFolder(folder)) << harness.GetError();
            harness.Log().Clear();
            std::optional<LinkedSceneDamageHold> hold;
            if (*damaged != '\0')
                hold.emplace(harness.Log(), c.told);
            QuarnEngine::Application::LoadLevel(1);
            // The scene, then the unused-asset collection behind it.
            ASSERT_TRUE(harness.StepFramesUntil([] { return !GetPreloadManager().HasPendingOperations(); }));
            harness.StepFrame();
            if (*damaged == '\0')
            {
                EXPECT_NE(SceneHarness::FindGameObject("Keep"), nullptr);
                EXPECT_EQ(harness.Log().CountContaining(c.told), 1u) << harness.Log().Printed();
            }
            else
            {
                const std::string file = std::string(damaged) == "level" ? levelPath : sharedPath;
                EXPECT_EQ(SceneHarness::FindGameObject("Keep"), nullptr) << "nothing of the half-read scene is left";
                EXPECT_EQ(harness.Log().CountContaining("The player's data is damaged: '" + file + "'"), 1u);
                EXPECT_EQ(harness.Log().CountContaining(c.told), 0u) << "nothing more is said of the data";
            }
            // As a script may, in a frame that runs or in its last calls as the player ends.
            const auto prefabs = QuarnEngine::Resources::FindObjectsOfTypeAll<QuarnEngine::GameObject>();
            std::vector<scripting::Ref<QuarnEngine::GameObject>> found;
            for (const scripting::Ref<QuarnEngine::GameObject>& gameObject : *prefabs)
                if (gameObject->get_name() == "Prefab" || gameObject->get_name() == "Other")
                    found.push_back(gameObject);
            EXPECT_EQ(found.size(), 2u) << "the shared assets read before the damage stay";
            for (const scripting::Ref<QuarnEngine::GameObject>& prefab : found)
            {
                // The other prefab may have gone with the first, as its child.
                if (!QuarnEngine::Object::OperatorBool(prefab))
                    continue;
                QuarnEngine::Object::DestroyImmediate(QuarnEngine::Object::Instantiate(scripting::Ref<QuarnEngine::Object>(prefab)));
                QuarnEngine::Object::DestroyImmediate(prefab, true);
                // Freed now, not whenever the deleting thread comes to it.
                WaitForBatchDeletes();
            }
            if (*damaged == '\0')
            {
                QuarnEngine::Application::LoadLevel(2);
                ASSERT_TRUE(harness.StepFramesUntil([] { return !GetPreloadManager().HasPendingOperations(); }));
                harness.StepFrame();
                EXPECT_NE(SceneHarness::FindGameObject("Next"), nullptr);
            }
            // What the repairs and the damage report is expected here; the player's shutdown follows,
            // with the player's own handler back.
            hold.reset();
            harness.Log().Clear();
            harness.Stop();
        }
}
