/*
 * Covers the array that keeps records in GUID order and the store that loads, finds and drops the
 * data of systems, probe sets and cube maps. The store tests share a fixture that writes one small
 * system to a temporary folder before each test and loads it file by file. To provoke a failure a
 * test damages the bytes in memory, writes the files again and loads once more. Lookups go by
 * hash, and a record found that way is valid only until the store drops it.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Platform/GIKit/GIKitRecords.h"
#include "Runtime/GI/GIDataFiles.h"
#include "Runtime/GI/GIDataReaders.h"
#include "Runtime/GI/RadiosityDataManager.h"
#include "Runtime/GI/SortedGuidArray.h"
#include "Tests/GI/GIDataTestSupport.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TemporaryFolder.h"

namespace
{
// The first word is the more significant one in the sort order: (1, 9) comes before (2, 0).
Hash128 StoreHash(uint64_t a, uint64_t b)
{
    Hash128 hash;
    hash.u64[0] = a;
    hash.u64[1] = b;
    return hash;
}

// Carries a payload next to the GUID, to show that order and digest depend on the GUID alone.
struct StoreRecord
{
    Hash128 guid;
    int32_t owner;
    int32_t extra;
};
} // namespace

TEST(GISortedGuidArray, SortsDropsRepeatsAndDigestsTheGuids)
{
    SortedGuidArray<Hash128> empty;
    // The zero hash stands for "no GUIDs"; an array with content must not give it, as checked
    // further down.
    EXPECT_EQ(empty.GetDigest(), Hash128());

    SortedGuidArray<Hash128> once;
    once.push_back(StoreHash(5, 1));
    SortedGuidArray<Hash128> twice;
    twice.push_back(StoreHash(5, 1));
    twice.push_back(StoreHash(5, 1));
    // The second push is accepted, but the repeat is gone by the time the size is asked for.
    EXPECT_EQ(twice.size(), 1u);
    EXPECT_TRUE(twice.HasSameContent(once));
    EXPECT_NE(once.GetDigest(), Hash128());

    SortedGuidArray<Hash128> forwards;
    SortedGuidArray<StoreRecord> backwards;
    const Hash128 guids[] = {StoreHash(1, 9), StoreHash(2, 0), StoreHash(1, 3), StoreHash(~0ull, 0)};
    for (const Hash128& guid : guids)
        forwards.push_back(guid);
    // Pushed in reverse and with differing owners, so equal content can come neither from the
    // order of insertion nor from the other fields.
    for (int i = 3; i >= 0; --i)
        backwards.push_back({guids[i], i, 0});
    EXPECT_TRUE(forwards.HasSameContent(backwards)) << "arrays of other records with the same GUIDs";
    const dynamic_array<StoreRecord>& sorted = backwards.GetSorted();
    ASSERT_EQ(sorted.size(), 4u);
    EXPECT_EQ(sorted[0].guid, StoreHash(1, 3));
    EXPECT_EQ(sorted[1].guid, StoreHash(1, 9));
    EXPECT_EQ(sorted[2].guid, StoreHash(2, 0));
    // Compared as signed numbers, ~0 would be -1 and come first.
    EXPECT_EQ(sorted[3].guid, StoreHash(~0ull, 0)) << "words compare unsigned";
    EXPECT_FALSE(backwards.NeedsSorting());

    forwards.clear();
    // Clearing marks the order and the digest as out of date, so the next GetDigest works out the
    // zero hash and does not return the value kept for the four GUIDs.
    EXPECT_TRUE(forwards.NeedsSorting());
    EXPECT_TRUE(forwards.IsDigestStale());
    EXPECT_EQ(forwards.GetDigest(), Hash128());
}

// The files are a member that tests may change: damage the bytes, call WriteGIFiles again, and the
// next load sees the new content.
class GIDataStore : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(WriteGIFiles(folder.Path(), files.files)); }

    // What LoadSystemData does for one hash.
    bool LoadSystem(RadiosityDataManager& store)
    {
        // The results go into separate variables because a chain of && would stop at the first
        // failure and leave the remaining files untried. LoadSystemCore brings in the normal
        // texture and the chart map too, which is why there is no call for those.
        const Hash128& hash = files.system.radiositySystemHash;
        const bool workspace = store.LoadSystemInputWorkspace(folder.Path(), hash);
        const bool visibility = store.LoadSystemVisibility(folder.Path(), hash);
        const bool core = store.LoadSystemCore(folder.Path(), hash);
        const bool materials = store.LoadSystemAlbedoWorkspace(folder.Path(), hash);
        return workspace && visibility && core && materials;
    }

    TemporaryFolder folder{"gi-store"};
    GISmallSystemFiles files = MakeSmallSystemFiles(3);
};

TEST_F(GIDataStore, LoadsEveryBlockOfASystem)
{
    RadiosityDataManager store;
    ASSERT_TRUE(LoadSystem(store));
    const Hash128& hash = files.system.radiositySystemHash;
    RadiosityData* record = store.FindSystemData(hash);
    ASSERT_NE(record, nullptr);
    EXPECT_NE(record->m_InputWorkspace, nullptr);
    EXPECT_NE(record->m_Visibility, nullptr);
    EXPECT_NE(record->m_SystemCore, nullptr);
    EXPECT_NE(record->m_AlbedoWorkspace, nullptr);
    ASSERT_NE(record->m_NormalTexture, nullptr);
    ASSERT_NE(record->m_ChartMap, nullptr);
    EXPECT_EQ(record->m_ChartMap->width, record->m_NormalTexture->width);
    // The result is the address of the pointer inside the record, not a copy of the pointer.
    EXPECT_EQ(store.FindSystemInputWorkspace(hash), &record->m_InputWorkspace);
    EXPECT_EQ(store.GetLoadedSystems().size(), 1u);
    // Peek never creates the buffer; GetAlbedoBuffer does, on first use.
    EXPECT_EQ(record->PeekAlbedoBuffer(), nullptr);
    int32_t width = 0;
    int32_t height = 0;
    ASSERT_TRUE(record->GetAlbedoSize(width, height));
    uint8_t* albedo = record->GetAlbedoBuffer();
    ASSERT_NE(albedo, nullptr);
    // The last byte of width x height texels of 4 bytes: the buffer starts out zeroed up to its
    // end.
    EXPECT_EQ(albedo[static_cast<size_t>(width * height * 4 - 1)], 0);
    EXPECT_NE(record->PeekEmissiveBuffer(), nullptr);
    store.ReleaseAllMaterialData();
    // The record stays in the store and loses just its buffers, so the pointer to it is still good
    // here.
    EXPECT_EQ(record->PeekAlbedoBuffer(), nullptr);
    store.ClearAll();
    // ClearAll ends the life of the record, so the test looks the hash up again and leaves the old
    // pointer alone.
    EXPECT_EQ(store.FindSystemData(hash), nullptr);
    EXPECT_EQ(store.GetLoadedSystems().size(), 0u);
}

TEST_F(GIDataStore, ASystemWhoseNormalTextureFailsLosesEveryBlock)
{
    // Six bytes do not even hold the width and height, which take eight.
    files.Bytes("rnt").resize(6);
    ASSERT_TRUE(WriteGIFiles(folder.Path(), files.files));
    LogCapture capture;
    const int64_t before = GIKitLiveBlocks();
    RadiosityDataManager store;
    const Hash128& hash = files.system.radiositySystemHash;
    EXPECT_TRUE(store.LoadSystemInputWorkspace(folder.Path(), hash));
    // The failure comes from the normal texture, read as part of this call. It takes the whole
    // record with it, including the workspace that had loaded successfully, so the live blocks
    // return to the count taken before the store existed.
    EXPECT_FALSE(store.LoadSystemCore(folder.Path(), hash));
    EXPECT_EQ(store.FindSystemData(hash), nullptr);
    EXPECT_EQ(store.GetLoadedSystems().size(), 0u);
    EXPECT_EQ(GIKitLiveBlocks(), before);
    EXPECT_EQ(capture.Count("Failed reading from: '" + GetGIDataFileNameForKind(hash, "rnt", -1) + "'.\n"), 1u);

    // A core that fails keeps what loaded before it.
    files.Bytes("rsc")[0] ^= 0xFF;
    ASSERT_TRUE(WriteGIFiles(folder.Path(), files.files));
    EXPECT_TRUE(store.LoadSystemInputWorkspace(folder.Path(), hash));
    // The normal texture on disk is still cut to 6 bytes, but the load stops at the damaged core
    // and never gets to it. That is why the record and its workspace survive this time.
    EXPECT_FALSE(store.LoadSystemCore(folder.Path(), hash));
    ASSERT_NE(store.FindSystemData(hash), nullptr);
    EXPECT_NE(store.FindSystemData(hash)->m_InputWorkspace, nullptr);
    EXPECT_EQ(store.FindSystemData(hash)->m_SystemCore, nullptr);
}

TEST_F(GIDataStore, ProbeSetsJoinTheLoadedOnesWhenCommitted)
{
    const GIWriter::GIWriterScene scene = GIWriter::MakeGIDemoScene();
    ASSERT_TRUE(WriteGIFiles(folder.Path(), GIWriter::EncodeSceneFiles(scene)));
    const Hash128& hash = scene.probeSets[0].radiosityHash;
    RadiosityDataManager store;
    ASSERT_TRUE(store.LoadProbeSet(folder.Path(), hash));
    // A probe set can be found as soon as it is loaded; committing only moves it from the list of
    // this load to the list of loaded ones.
    ASSERT_NE(store.FindProbeSetCore(hash), nullptr);
    EXPECT_EQ(Enlighten::GetProbeSetNumProbes(*store.FindProbeSetCore(hash)), 8);
    EXPECT_EQ(store.GetLoadedProbeSets().size(), 0u);
    EXPECT_EQ(store.GetProbeSetsOfThisLoad().size(), 1u);
    store.CommitLoadedProbeSets();
    EXPECT_EQ(store.GetLoadedProbeSets().size(), 1u);
    EXPECT_EQ(store.GetProbeSetsOfThisLoad().size(), 0u);
    // Loaded again without a commit, so that ClearProbeSets meets one committed and one pending
    // entry.
    ASSERT_TRUE(store.LoadProbeSet(folder.Path(), hash));
    store.ClearProbeSets();
    EXPECT_EQ(store.GetLoadedProbeSets().size(), 0u);
    EXPECT_EQ(store.GetProbeSetsOfThisLoad().size(), 0u) << "uncommitted probe sets go too";
    EXPECT_EQ(store.FindProbeSetCore(hash), nullptr);

    // Cube-map cores have no loader: nothing is found until one is put in.
    const Hash128 cube = StoreHash(77, 77);
    EXPECT_EQ(store.FindCubeMapCore(cube), nullptr);
    const GIWriter::GISystemDescription description = scene.systems[0].Description();
    GIWriter::GICubeMapDescription cubeDescription;
    store.GetCubeMaps()[cube] = GIWriter::MakeRadCubeMapCore(GIWriter::BuildCubeMapCore(cubeDescription, {&description}));
    EXPECT_NE(store.FindCubeMapCore(cube), nullptr);
    store.RemoveCubeMap(cube);
    EXPECT_EQ(store.FindCubeMapCore(cube), nullptr);
}

TEST_F(GIDataStore, RendererEmissionIsPaintedOverItsInstanceOnly)
{
    RadiosityDataManager store;
    ASSERT_TRUE(LoadSystem(store));
    RadiosityData* record = store.FindSystemData(files.system.radiositySystemHash);
    ASSERT_NE(record, nullptr);
    const Hash128 ceiling = files.system.quads[1].quad.instanceHash;
    ASSERT_TRUE(store.WriteRendererEmission(ceiling, record, ColorRGBAf(1.0f, 0.5f, 0.0f, 1.0f)));
    int32_t width = 0;
    int32_t height = 0;
    ASSERT_TRUE(record->GetAlbedoSize(width, height));
    // Nobody asked for the albedo buffer in this test: writing the emission created the buffers by
    // itself.
    const uint8_t* emissive = record->PeekEmissiveBuffer();
    ASSERT_NE(emissive, nullptr);
    // The albedo is 1 x 1 texels per quad here: the ceiling's is the second texel.
    ASSERT_EQ(width, 2);
    // Texel 0 belongs to the floor and must keep its zeroes. Bytes 4, 5 and 6 below are red, green
    // and blue of the ceiling's texel.
    EXPECT_EQ(std::memcmp(emissive, "\0\0\0\0", 4), 0);
    EXPECT_GT(emissive[4], 0);
    EXPECT_GT(emissive[5], 0);
    EXPECT_EQ(emissive[6], 0);
    EXPECT_GT(emissive[4], emissive[5]) << "red above green, in linear colour";
    // An instance that is not in the system and a missing record both give false.
    EXPECT_FALSE(store.WriteRendererEmission(StoreHash(1, 2), record, ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f)));
    EXPECT_FALSE(store.WriteRendererEmission(ceiling, nullptr, ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f)));
}
