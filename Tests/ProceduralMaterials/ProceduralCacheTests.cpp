// The output cache of procedural materials: folder and file names, what a generation writes (files,
// the folder's listing, the flag, the backup mark), outputs read back instead of computed, and stored
// files that are refused, deleted and generated again, and what is not a cache file at a file's name.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "Platform/Shell/BackupExclusion.h"
#include "Platform/Shell/WholeFile.h"
#include "ProceduralMaterialTestSupport.h"
#include "Runtime/Files/FileOperations.h"
#include "Runtime/Files/PathString.h"
#include "Runtime/ProceduralMaterials/SubstanceCache.h"
#include "Runtime/Web/AssetCache/AssetCache.h"
#include "Tests/Support/OddFiles.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tools/ProceduralWriter/ProceduralPackageWriter.h"

namespace
{
// Graph "A" computes 16 x 16 texels of its colour input (red by default).
constexpr int kCacheTestSide = 16;
constexpr uint8_t kCacheTestPlanted = 0x5A;

// A cache file: the 20-byte head and the pixel bytes.
std::vector<uint8_t> CacheTestFile(int width, int height, int mipCount, int32_t size, size_t pixelBytes)
{
    std::vector<uint8_t> bytes(20 + pixelBytes, kCacheTestPlanted);
    std::memset(bytes.data(), 0, 20);
    bytes[8] = uint8_t(width);
    bytes[9] = uint8_t(width >> 8);
    bytes[10] = uint8_t(height);
    bytes[11] = uint8_t(height >> 8);
    bytes[14] = uint8_t(mipCount);
    std::memcpy(bytes.data() + 16, &size, 4);
    return bytes;
}

std::vector<uint8_t> CacheTestValidFile()
{
    const size_t size = size_t(kCacheTestSide) * kCacheTestSide * 4;
    return CacheTestFile(kCacheTestSide, kCacheTestSide, 1, int32_t(size), size);
}

class ProceduralCacheTest : public ProceduralMaterialTest
{
protected:
    void SetUp() override
    {
        SetAssetCacheBaseFolder(m_Folder.Path("cache"));
        DestroyAssetCacheManager();
        // Made here: the worker finds it in place.
        GetAssetCacheManager().GetCurrentCache().WaitForIndex();
        ProceduralMaterialTest::SetUp();
    }
    void TearDown() override
    {
        ProceduralMaterialTest::TearDown();
        DestroyAssetCacheManager();
    }

    // A material of graph "A" with that loading behaviour and a hash of its own.
    ProceduralMaterial* MakeCachedMaterial(int32_t behavior, uint8_t hashByte)
    {
        SubstanceArchive* package = MakePackage(ProceduralWriter::WritePackage(ProceduralWriter::MakeTwoPrototypePackage(4)));
        ProceduralMaterial* material = MakeMaterial(package, "A");
        material->SetLoadingBehavior(behavior);
        material->m_Hash.bytes[0] = hashByte;
        return material;
    }

    static std::string FolderOf(const ProceduralMaterial& material)
    {
        return GetAssetCacheManager().GetCurrentCache().GetPath(SubstanceCacheFolderName(material.m_Hash), false);
    }
    static std::vector<std::string> Listing(const std::string& folder)
    {
        std::vector<std::string> names;
        ReadCacheEntryInfo(folder, nullptr, &names);
        return names;
    }
    // The files, and a listing of them and of the further names.
    static void Plant(const std::string& folder, const std::vector<std::pair<std::string, std::vector<uint8_t>>>& files,
                      const std::vector<std::string>& alsoListed = {})
    {
        ASSERT_TRUE(CreateDirectoryAndParents(folder));
        std::vector<std::string> names;
        for (const auto& file : files)
        {
            const std::string path = JoinPath(folder, file.first);
            ASSERT_TRUE(WriteBytesToFile(file.second.data(), file.second.size(), path));
            names.push_back(path);
        }
        for (const std::string& name : alsoListed)
            names.push_back(JoinPath(folder, name));
        ASSERT_NE(WriteCacheEntryInfo(folder, names, AssetCacheNow()), 0u);
    }

    // Loads the material and waits for its texture's first generated upload; the bytes uploaded.
    std::vector<uint8_t> LoadAndUpload(ProceduralMaterial* material)
    {
        material->PostLoad(kPostLoadFromFile);
        ProceduralTexture* texture = material->GetResolvedTextures()[0];
        EXPECT_TRUE(PumpUntil([&] { return texture->GetUploadState() == kProceduralUploadGenerated; }));
        system->WaitForIdle();
        return device->uploads.empty() ? std::vector<uint8_t>() : device->uploads.back().bytes;
    }

    TemporaryFolder m_Folder{"proccache"};
};
} // namespace

TEST_F(ProceduralCacheTest, FolderAndFileNamesFollowTheHashAndTheStableIdentifier)
{
    Hash128 hash;
    hash.bytes[1] = 12;
    hash.bytes[2] = 255;
    EXPECT_EQ(SubstanceCacheFolderName(hash), "012255" + std::string(13, '0'));
    EXPECT_EQ(CacheFileName(4000000000u), "4000000000.cache");

    ProceduralMaterial* material = MakeCachedMaterial(kProceduralLoadCache, 1);
    material->m_Hash = hash;
    const std::string folder = material->GetCacheFolder();
    EXPECT_EQ(folder, JoinPath(JoinPath(m_Folder.Path("cache"), AssetCacheManager::kSharedCacheName), "012255" + std::string(13, '0')));
    EXPECT_TRUE(DirectoryExists(folder)) << "made when missing";
}

TEST_F(ProceduralCacheTest, AGenerationIsWrittenListedMarkedAndThenReadInsteadOfComputed)
{
    // Generated and written.
    ProceduralMaterial* first = MakeCachedMaterial(kProceduralLoadCache, 7);
    const std::vector<uint8_t> generated = LoadAndUpload(first);
    ASSERT_EQ(generated.size(), size_t(kCacheTestSide) * kCacheTestSide * 4);
    EXPECT_EQ(generated[0], 255) << "the graph's red";
    const std::string folder = FolderOf(*first);
    const std::string path = JoinPath(folder, "10.cache");
    EXPECT_EQ(Listing(folder), std::vector<std::string>{path});
    EXPECT_NE(first->GetFlags() & kProceduralCached, 0u);
    EXPECT_TRUE(IsExcludedFromBackup(path.c_str()));
    std::string stored;
    ASSERT_TRUE(ReadStringFromFile(stored, path, kOwnFileMaxBytes));
    ASSERT_EQ(stored.size(), 20 + generated.size());
    EXPECT_EQ(std::vector<uint8_t>(stored.begin() + 20, stored.end()), generated);
    SubstanceTexture written;
    ASSERT_TRUE(ReadCachedOutput(path, *first->GetResolvedTextures()[0], written));
    EXPECT_EQ(written.width, kCacheTestSide);
    SubstanceSystem::OnFree(written.buffer);

    // A material of another hash whose outputs are all in its folder computes nothing: what it shows is
    // what the file holds, and its job still reached the finished list to be uploaded.
    ProceduralMaterial* second = MakeCachedMaterial(kProceduralLoadCache, 8);
    Plant(FolderOf(*second), {{"10.cache", CacheTestValidFile()}});
    const std::vector<uint8_t> shown = LoadAndUpload(second);
    EXPECT_EQ(shown, std::vector<uint8_t>(generated.size(), kCacheTestPlanted));
    EXPECT_EQ(second->GetFlags() & kProceduralCached, 0u) << "nothing was written";
    EXPECT_EQ(Listing(FolderOf(*second)).size(), 1u);

    // An input changed since: the cache is neither read nor written until the material is stored.
    SubstanceValue blue;
    blue.scalar[2] = blue.scalar[3] = 1.0f;
    system->SetInputValueAsync(second, "color", blue);
    second->RebuildTextures();
    ASSERT_TRUE(PumpUntil([&] { return device->uploads.back().bytes[0] == 0; }));
    system->WaitForIdle();
    EXPECT_EQ(device->uploads.back().bytes[2], 255);
    EXPECT_NE(second->GetFlags() & kProceduralChangedWhileCached, 0u);
    std::string kept;
    ASSERT_TRUE(ReadStringFromFile(kept, JoinPath(FolderOf(*second), "10.cache"), kOwnFileMaxBytes));
    EXPECT_EQ(uint8_t(kept[20]), kCacheTestPlanted);

    // Behaviour 1 has no cache: the planted file is not looked at.
    ProceduralMaterial* plain = MakeCachedMaterial(kProceduralLoadGenerate, 9);
    Plant(FolderOf(*plain), {{"10.cache", CacheTestValidFile()}});
    EXPECT_EQ(LoadAndUpload(plain)[0], 255);
}

TEST_F(ProceduralCacheTest, RefusedFilesAreDeletedUnlistedAndGeneratedAgain)
{
    const size_t size = size_t(kCacheTestSide) * kCacheTestSide * 4;
    struct Case
    {
        const char* what;
        std::vector<uint8_t> file;
    };
    const Case cases[] = {
        {"shorter than its head", std::vector<uint8_t>(12, 0)},
        {"negative size", CacheTestFile(kCacheTestSide, kCacheTestSide, 1, -4, size)},
        {"size past the end", CacheTestFile(kCacheTestSide, kCacheTestSide, 1, int32_t(size) + 1, size)},
        {"width 0", CacheTestFile(0, kCacheTestSide, 1, int32_t(size), size)},
        {"height 0", CacheTestFile(kCacheTestSide, 0, 1, 0, 0)},
        {"more levels than the chain", CacheTestFile(kCacheTestSide, kCacheTestSide, 6, int32_t(size), size)},
        {"smaller than the record needs", CacheTestFile(kCacheTestSide, kCacheTestSide, 1, 64, 64)},
    };
    uint8_t hashByte = 20;
    for (const Case& c : cases)
    {
        // Read on their own: the refused file goes, the good one of the other texture stays listed.
        ProceduralMaterial* material = MakeCachedMaterial(kProceduralLoadCache, hashByte++);
        ProceduralTexture* other = MakeTexture(20);
        material->m_Textures.push_back(PPtr<ProceduralTexture>(other->GetInstanceID()));
        material->ResolveTextures();
        const std::string folder = FolderOf(*material);
        Plant(folder, {{"10.cache", c.file}, {"20.cache", CacheTestValidFile()}});
        std::set<uint32_t> fromCache;
        EXPECT_FALSE(material->LoadCachedOutputs(fromCache)) << c.what;
        EXPECT_FALSE(FileExists(JoinPath(folder, "10.cache"))) << c.what;
        EXPECT_TRUE(FileExists(JoinPath(folder, "20.cache"))) << c.what;
        EXPECT_EQ(Listing(folder), std::vector<std::string>{JoinPath(folder, "20.cache")}) << c.what;

        // Loaded: the output is generated (red, not the planted bytes) and written anew.
        ProceduralMaterial* loaded = MakeCachedMaterial(kProceduralLoadCache, hashByte++);
        const std::string loadedFolder = FolderOf(*loaded);
        Plant(loadedFolder, {{"10.cache", c.file}});
        const std::vector<uint8_t> shown = LoadAndUpload(loaded);
        ASSERT_FALSE(shown.empty()) << c.what;
        EXPECT_EQ(shown[0], 255) << c.what;
        std::string rewritten;
        ASSERT_TRUE(ReadStringFromFile(rewritten, JoinPath(loadedFolder, "10.cache"), kOwnFileMaxBytes)) << c.what;
        EXPECT_EQ(rewritten.size(), 20 + size) << c.what;
    }
}

// The block is read as long as its byte count says, and what follows it is never read: a block longer
// than its levels need and a sparse file far past the largest block both show the planted levels.
TEST_F(ProceduralCacheTest, ABlockIsReadByItsByteCountAndWhatFollowsItIsLeftUnread)
{
    const size_t size = size_t(kCacheTestSide) * kCacheTestSide * 4;
    struct Case
    {
        const char* what;
        std::vector<uint8_t> file;
        off_t stretchTo; // 0: as written
    };
    const Case cases[] = {
        {"a block longer than its levels", CacheTestFile(kCacheTestSide, kCacheTestSide, 1, int32_t(size) + 4, size + 4), 0},
        {"bytes after the block", CacheTestFile(kCacheTestSide, kCacheTestSide, 1, int32_t(size), size + 64), 0},
        {"a sparse file past the largest block", CacheTestValidFile(), off_t(uint64_t(INT32_MAX) + 64)},
    };
    uint8_t hashByte = 60;
    for (const Case& c : cases)
    {
        ProceduralMaterial* material = MakeCachedMaterial(kProceduralLoadCache, hashByte++);
        const std::string folder = FolderOf(*material);
        Plant(folder, {{"10.cache", c.file}});
        const std::string path = JoinPath(folder, "10.cache");
        if (c.stretchTo != 0)
            ASSERT_EQ(truncate(path.c_str(), c.stretchTo), 0) << c.what;
        SubstanceTexture record;
        ASSERT_TRUE(ReadCachedOutput(path, *MakeTexture(10), record)) << c.what;
        EXPECT_EQ(static_cast<const uint8_t*>(record.buffer)[size - 1], kCacheTestPlanted) << c.what;
        SubstanceSystem::OnFree(record.buffer);
        EXPECT_EQ(LoadAndUpload(material), std::vector<uint8_t>(size, kCacheTestPlanted)) << c.what;
        EXPECT_TRUE(FileExists(path)) << c.what;
        EXPECT_EQ(Listing(folder), std::vector<std::string>{path}) << c.what;
    }
}

TEST_F(ProceduralCacheTest, UnreadableListingsCountAsEmptyAndWritesWithoutRoomAreDropped)
{
    // A listing the cache cannot read (one that is no listing, a named pipe, a sparse file of 8 GiB):
    // nothing is read from the folder; the output is generated and written, and so is a listing in the
    // place of what stood there.
    struct Case
    {
        const char* what;
        std::function<bool(const std::string&)> plant;
    };
    const Case cases[] = {
        {"not a listing", [](const std::string& path) { return WriteBytesToFile("not a listing", 13, path); }},
        {"a named pipe", [](const std::string& path) { return mkfifo(path.c_str(), 0644) == 0; }},
        {"a sparse file of 8 GiB", [](const std::string& path) { return MakeSparseFile(path, off_t(8) << 30); }},
    };
    uint8_t hashByte = 40;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ProceduralMaterial* material = MakeCachedMaterial(kProceduralLoadCache, hashByte++);
        const std::string folder = FolderOf(*material);
        ASSERT_TRUE(CreateDirectoryAndParents(folder));
        const std::vector<uint8_t> planted = CacheTestValidFile();
        ASSERT_TRUE(WriteBytesToFile(planted.data(), planted.size(), JoinPath(folder, "10.cache")));
        ASSERT_TRUE(c.plant(JoinPath(folder, "__info"))) << std::strerror(errno);
        EXPECT_EQ(LoadAndUpload(material)[0], 255);
        EXPECT_EQ(Listing(folder), std::vector<std::string>{JoinPath(folder, "10.cache")});
    }

    // A cache that cannot make room: nothing is written, no listing, no flag.
    GetAssetCacheManager().SetCurrentCache("Small", 64);
    GetAssetCacheManager().GetCurrentCache().WaitForIndex();
    ProceduralMaterial* cramped = MakeCachedMaterial(kProceduralLoadCache, hashByte);
    EXPECT_EQ(LoadAndUpload(cramped)[0], 255);
    EXPECT_FALSE(DirectoryExists(FolderOf(*cramped)));
    EXPECT_EQ(cramped->GetFlags() & kProceduralCached, 0u);
}

namespace
{
// What the cache never wrote, put at a cache file's name; outside is a folder beside the cache.
struct CacheOddPlant
{
    std::string name;
    std::function<bool(const std::string& path, const std::string& outside)> plant;
};

std::vector<CacheOddPlant> CacheOddPlants()
{
    std::vector<CacheOddPlant> plants;
    for (const OddFile& odd : OddFiles())
        plants.push_back({odd.name, [plant = odd.plant](const std::string& path, const std::string&) { return plant(path); }});
    plants.push_back({"a folder holding a file", [](const std::string& path, const std::string&) {
                          const std::string inner = JoinPath(path, "inner");
                          return mkdir(path.c_str(), 0755) == 0 && WriteBytesToFile("x", 1, inner);
                      }});
    plants.push_back({"a link to a folder outside the cache", [](const std::string& path, const std::string& outside) {
                          return symlink(JoinPath(outside, "folder").c_str(), path.c_str()) == 0;
                      }});
    plants.push_back({"a link to a file outside the cache", [](const std::string& path, const std::string& outside) {
                          return symlink(JoinPath(outside, "file").c_str(), path.c_str()) == 0;
                      }});
    plants.push_back({"a link to nothing outside the cache", [](const std::string& path, const std::string& outside) {
                          return symlink(JoinPath(outside, "nothing").c_str(), path.c_str()) == 0;
                      }});
    return plants;
}

// Whatever stands at the path, a dangling link included.
bool AnythingAt(const std::string& path)
{
    struct stat status;
    return lstat(path.c_str(), &status) == 0;
}

bool RegularFileOfSize(const std::string& path, uint64_t size)
{
    struct stat status;
    return lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && uint64_t(status.st_size) == size;
}
} // namespace

// Each is refused at once (a pipe is never waited on, a sparse file never read through) and goes as
// damage does: read on their own, it is deleted (a link itself, never its target) and unlisted while
// the other output's file stays; loaded, the output is generated and written as a file in its place,
// whether the listing names it or there is no listing. Nothing outside the cache is touched.
TEST_F(ProceduralCacheTest, WhatIsNotACacheFileAtAnOutputsNameGoesAndIsGeneratedAgain)
{
    const size_t size = size_t(kCacheTestSide) * kCacheTestSide * 4;
    const std::string outside = m_Folder.Path("outside");
    // A cache file one byte short: read through a link, it is damage.
    const std::vector<uint8_t> outsideFile = CacheTestValidFile();
    uint8_t hashByte = 60;
    for (const CacheOddPlant& plant : CacheOddPlants())
    {
        SCOPED_TRACE(plant.name);
        DeletePath(outside);
        ASSERT_TRUE(CreateDirectoryAndParents(JoinPath(outside, "folder")));
        ASSERT_TRUE(WriteBytesToFile("kept", 4, JoinPath(outside, "folder/kept")));
        ASSERT_TRUE(WriteBytesToFile(outsideFile.data(), outsideFile.size() - 1, JoinPath(outside, "file")));
        ProceduralMaterial* material = MakeCachedMaterial(kProceduralLoadCache, hashByte++);
        ProceduralTexture* other = MakeTexture(20);
        material->m_Textures.push_back(PPtr<ProceduralTexture>(other->GetInstanceID()));
        material->ResolveTextures();
        const std::string folder = FolderOf(*material);
        const std::string odd = JoinPath(folder, "10.cache");
        Plant(folder, {{"20.cache", CacheTestValidFile()}}, {"10.cache"});
        ASSERT_TRUE(plant.plant(odd, outside)) << std::strerror(errno);
        std::set<uint32_t> fromCache;
        bool all = true;
        EXPECT_TRUE(ReturnsWithoutWaitingOnThePipe(odd, [&] { all = material->LoadCachedOutputs(fromCache); }));
        EXPECT_FALSE(all);
        EXPECT_FALSE(AnythingAt(odd));
        EXPECT_TRUE(FileExists(JoinPath(folder, "20.cache")));
        EXPECT_EQ(Listing(folder), std::vector<std::string>{JoinPath(folder, "20.cache")});

        for (const bool listed : {true, false})
        {
            SCOPED_TRACE(listed ? "listed" : "with no listing");
            ProceduralMaterial* loaded = MakeCachedMaterial(kProceduralLoadCache, hashByte++);
            const std::string loadedFolder = FolderOf(*loaded);
            const std::string loadedOdd = JoinPath(loadedFolder, "10.cache");
            ASSERT_TRUE(CreateDirectoryAndParents(loadedFolder));
            if (listed)
                Plant(loadedFolder, {}, {"10.cache"});
            ASSERT_TRUE(plant.plant(loadedOdd, outside)) << std::strerror(errno);
            const std::vector<uint8_t> shown = LoadAndUpload(loaded);
            ASSERT_FALSE(shown.empty());
            EXPECT_EQ(shown[0], 255);
            EXPECT_TRUE(RegularFileOfSize(loadedOdd, 20 + size));
            EXPECT_EQ(Listing(loadedFolder), std::vector<std::string>{loadedOdd});
        }

        std::string kept, file;
        EXPECT_TRUE(ReadStringFromFile(kept, JoinPath(outside, "folder/kept"), 16));
        EXPECT_EQ(kept, "kept");
        EXPECT_TRUE(ReadStringFromFile(file, JoinPath(outside, "file"), kOwnFileMaxBytes));
        EXPECT_EQ(file, std::string(outsideFile.begin(), outsideFile.end() - 1));
        EXPECT_FALSE(AnythingAt(JoinPath(outside, "nothing")));
    }
}
