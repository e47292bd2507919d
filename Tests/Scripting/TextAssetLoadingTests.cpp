// A text asset read by the loading thread becomes a live object only when the main thread integrates it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/Scripting/TextAsset.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Threads/Thread.h"
#include "ScriptingTestSupport.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

// A text asset that notes its post-load steps and the thread each ran on.
class NotedTextAsset : public TextAsset
{
    QUARN_DECLARE_OBJECT_CLASS_WITH_ID(NotedTextAsset, TextAsset, 208)
    explicit NotedTextAsset(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault) : TextAsset(label, mode) {}

    void PostLoad(int32_t loadMode) override
    {
        // The base runs first, so the notes are taken only once its own post-load is complete.
        TextAsset::PostLoad(loadMode);
        postLoads.push_back(loadMode);
        postLoadedOnMainThread = IsMainThread();
    }

    std::vector<int32_t> postLoads;
    bool postLoadedOnMainThread = false;
};
QUARN_IMPLEMENT_OBJECT_CLASS(NotedTextAsset, kConcreteClass);

namespace
{
// Carries the request to the loading thread and the results back. The fields have no lock of their
// own: the main thread fills path before the start and reads the results only after Join.
struct TextAssetStreamLoad
{
    std::string path;
    std::vector<int64_t> pathIDs;
    std::vector<int32_t> instanceIDs;
    LoadProgress progress;
    // Starts as true, so a thread that never got to the load counts as a failure.
    bool failed = true;

    static void* Run(void* userData)
    {
        auto* load = static_cast<TextAssetStreamLoad*>(userData);
        PersistentManager& manager = GetPersistentManager();
        manager.Lock();
        load->failed = manager.LoadStreamThreaded(load->path, load->pathIDs, load->instanceIDs, -1, false, load->progress);
        manager.Unlock();
        return nullptr;
    }
};
}

TEST(TextAssetLoading, ReadOnTheLoadingThreadPostLoadedOnTheMainThreadWithTextAndPathName)
{
    EnsureScriptingTestEnvironment();
    // This type is not in the list that the shared environment registers, and ProduceObject needs
    // it known by its class ID.
    NotedTextAsset::RegisterType();
    CreatePersistentManager();
    TemporaryFolder folder("textasset");

    auto* source = static_cast<NotedTextAsset*>(ProduceObject(NotedTextAsset::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_NE(source, nullptr);
    source->SetScript("line one\nline two");
    source->SetPathName("assets/notes/readme.txt");
    SerializedFileWriter writer;
    ASSERT_TRUE(writer.AddObject(1, NotedTextAsset::kClassID, *source)) << writer.GetError();
    // Destroyed before the file is written, so the object found later can only come from the file.
    DestroyObjectNow(source);
    TextAssetStreamLoad load;
    load.path = folder.Path("notes.assets");
    ASSERT_TRUE(writer.WriteFile(load.path)) << writer.GetError();

    Thread thread;
    thread.StartThread(&TextAssetStreamLoad::Run, &load);
    // Without the join, the checks below would race with the thread that is still writing to load.
    thread.Join(false);
    ASSERT_FALSE(load.failed);
    ASSERT_EQ(load.instanceIDs.size(), 1u);
    const int32_t id = load.instanceIDs[0];
    EXPECT_EQ(InstanceIDMapFind(id), nullptr) << "not live before integration";

    PersistentManager& manager = GetPersistentManager();
    manager.GetIntegrationMutex().Lock();
    // The dynamic_cast also proves that the class ID stored in the file produced the derived type.
    auto* loaded = dynamic_cast<NotedTextAsset*>(static_cast<Object*>(manager.IntegrateQueuedObject(id)));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(InstanceIDMapFind(id), loaded);
    // A single entry means that PostLoad ran once in all. Together with the thread flag this shows
    // that the loading thread did not run it.
    EXPECT_EQ(loaded->postLoads, std::vector<int32_t>{3});
    EXPECT_TRUE(loaded->postLoadedOnMainThread);
    EXPECT_EQ(loaded->GetScript(), "line one\nline two");
    EXPECT_EQ(loaded->GetPathName(), "assets/notes/readme.txt");

    // The object goes while the persistent manager still exists; the manager is cleaned up last.
    DestroyObjectNow(loaded);
    CleanupPersistentManager();
}
