// A scene whose stored links name objects of its shared assets, as a few changed bytes leave them,
// loaded over the first scene by the player and shut down with it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/CreateGameObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Player/PreloadManager.h"
#include "Runtime/Serialize/FileCacherRead.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Scripts/Engine/Application.h"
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
