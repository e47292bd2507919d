// Bundles read from a downloaded web stream or a cache folder: their streamed scenes enter the
// manager, and the scene paths are rooted at the source's first file.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Files/FileOperations.h"
#include "Runtime/Files/PathString.h"
#include "Runtime/Player/AssetBundle.h"
#include "Runtime/Player/AssetBundleManager.h"
#include "Runtime/Web/AssetCache/AssetCache.h"
#include "Runtime/Web/FileStream.h"
#include "Runtime/Web/WebStreamDecompression.h"
#include "BundleStreamTestSupport.h"
#include "SettingsTestSupport.h"
#include "Tests/Support/ObjectModelFixture.h"
#include "Tests/Support/TemporaryFolder.h"

namespace
{
class AssetBundleSourceTest : public ::testing::Test
{
protected:
    void SetUp() override { EnsureSettingsClassesRegistered(); }
    void TearDown() override { DestroyAllLiveObjects(); }
    static AssetBundle* MakeStreamedSceneBundle()
    {
        auto* bundle = static_cast<AssetBundle*>(ProduceObject(ClassIDs::AssetBundle, 0, kMemBaseObject, kCreateObjectDefault));
        bundle->SetStreamedSceneAssetBundle(true);
        return bundle;
    }
};
} // namespace

TEST_F(AssetBundleSourceTest, AStreamedSceneBundleFromAWebStreamEntersItsScenesUntilItGoes)
{
    auto* job = new WebStreamDecompressionJob(nullptr, 0, 0, 0);
    job->AddReference();
    const std::vector<uint8_t> stream =
        BundleSourceStream({{"BuildPlayer-Level2", "scene"}, {"BuildPlayer-Level2.sharedAssets", "shared"}, {"BuildPlayer-Cave", "c"}});
    job->Feed(stream.data(), stream.size(), true);
    ASSERT_FALSE(job->HasFailed()) << job->GetError();

    AssetBundleManager& manager = GetAssetBundleManager();
    EXPECT_EQ(manager.GetStreamedScenePath("Level2"), "");
    AssetBundle* bundle = MakeStreamedSceneBundle();
    bundle->SetWebStreamSource(job);
    job->Release(); // the bundle holds the job now
    EXPECT_EQ(bundle->GetSourcePath(), "BuildPlayer-Level2");
    EXPECT_EQ(bundle->GetStreamedSceneNames(), (std::vector<std::string>{"Level2", "Cave"}));
    EXPECT_EQ(manager.GetStreamedScenePath("Level2"), "archive:/BuildPlayer-Level2/BuildPlayer-Level2");
    EXPECT_EQ(manager.GetStreamedScenePath("Cave"), "archive:/BuildPlayer-Level2/BuildPlayer-Cave");
    EXPECT_EQ(manager.GetStreamedScenePath("level2"), "") << "scene names are compared exactly";
    const std::string file = job->GetFileStream()->GetFiles().front().fullPath;
    EXPECT_TRUE(FileExists(file));

    DestroyObjectNow(bundle);
    EXPECT_EQ(manager.GetStreamedScenePath("Level2"), "");
    EXPECT_EQ(manager.GetStreamedScenePath("Cave"), "");
    EXPECT_FALSE(FileExists(file)) << "the job and its files went with the bundle's reference";
}

TEST_F(AssetBundleSourceTest, ABundleFromACacheFolderKeepsTheFolderInUseAndLockedWhileItLives)
{
    TemporaryFolder folder;
    DestroyAssetCacheManager();
    SetAssetCacheBaseFolder(folder.Path() + "/QuarnCache");
    AssetCache& cache = GetAssetCacheManager().GetCurrentCache();
    cache.WaitForIndex();
    const std::string item = cache.GetPath("item", true);
    ASSERT_FALSE(item.empty());
    WriteBytesToFile("s", 1, JoinPath(item, "BuildPlayer-Lake"));
    ASSERT_NE(WriteCacheEntryInfo(item, {"BuildPlayer-Lake"}, AssetCacheNow()), 0u);
    cache.AddEntry(item, 1);
    ASSERT_EQ(cache.GetEntries().size(), 1u);

    auto lock = std::make_unique<AssetCacheLock>(item);
    lock->names = {"BuildPlayer-Lake"};
    AssetBundle* bundle = MakeStreamedSceneBundle();
    bundle->SetCacheSource(std::move(lock));
    EXPECT_EQ(GetAssetBundleManager().GetStreamedScenePath("Lake"), "archive:/BuildPlayer-Lake/BuildPlayer-Lake");
    EXPECT_TRUE(FileExists(JoinPath(item, "__lock")));
    cache.SetMaximumBytes(cache.GetUsedBytes());
    EXPECT_FALSE(cache.MakeRoom(1)) << "a folder in use is not deleted";
    EXPECT_TRUE(DirectoryExists(item));

    DestroyObjectNow(bundle);
    EXPECT_EQ(GetAssetBundleManager().GetStreamedScenePath("Lake"), "");
    EXPECT_FALSE(FileExists(JoinPath(item, "__lock")));
    EXPECT_TRUE(cache.MakeRoom(1)) << "released, it may go";
    EXPECT_FALSE(DirectoryExists(item));
    DestroyAssetCacheManager();
}
