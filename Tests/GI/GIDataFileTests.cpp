/*
 * Exercises the GI data files from name to parsed record: how a name is built from hash, kind and
 * platform, where a file is looked for, which blocks a mask loads, which stored sizes are refused,
 * and how the buffered stream shares work with its file. Valid input mostly comes from the GI
 * writer as byte vectors, which the tests damage in place and then feed to a reader through a
 * GIMemoryStream or a temporary folder. The refusal tests compare GIKitLiveBlocks before and after
 * a read, so whatever was parsed in between has to be deleted before the second count.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>

#include "Platform/GIKit/GIKitRecords.h"
#include "Platform/GIKit/GIKitUpdateManager.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Files/AssetBundleFileSystem.h"
#include "Runtime/Files/FileEntry.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/PathString.h"
#include "Runtime/GI/GIDataFiles.h"
#include "Runtime/GI/GIDataReaders.h"
#include "Runtime/GI/QuarnGeoStream.h"
#include "Tests/GI/GIDataTestSupport.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TemporaryFolder.h"

namespace
{
// The offsets of a record file: magic, version, header, then the blocks.
constexpr size_t kDataFileFirstBlock = 8 + 16; // for the 16-byte headers of "iws" and "taw"

// Truncates, so writing a path a second time replaces its content. It neither creates folders nor
// reports a failure: the folder has to exist, and a write that failed shows up in the later reads.
void DataFileWrite(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The pattern climbs by 7 and wraps at 256, so seed 3 gives 3, 10, 17 and so on. Since 7 is odd, a
// value returns only after 256 bytes, and data displaced by less than that cannot compare equal.
std::vector<uint8_t> DataFileBytes(size_t count, uint8_t seed)
{
    std::vector<uint8_t> bytes(count);
    for (size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<uint8_t>(seed + i * 7);
    return bytes;
}
} // namespace

TEST(GIDataFiles, NamesFolderTheHashAndTagThePlatform)
{
    const Hash128 hash = MakeGIHashFromBytes({0x3a, 0x07, 0xff});
    const std::string name = GetGIDataFileNameForKind(hash, "iws", -1);
    // The folder is the first hash byte as two hex digits, and the file name repeats them: byte
    // 0x3a gives "3a/" followed by "3a07ff" and the rest.
    EXPECT_EQ(name.substr(0, 7), "3a/3a07");
    // 3 for the folder and its slash, 32 for the hash in hex, 8 for ".iws.neo".
    EXPECT_EQ(name.size(), 3 + 32 + 8u);
    EXPECT_EQ(name.substr(name.size() - 8), ".iws.neo");
    EXPECT_EQ(GetGIDataFileNameForKind(hash, "rpc", 1).substr(name.size() - 8), ".rpc.sse");
    // Offset 35 is 3 + 32, so this compares the whole rest of the name: "vis" files carry no
    // platform tag, whatever index is passed.
    EXPECT_EQ(GetGIDataFileNameForKind(hash, "vis", -1).substr(35), ".vis");
    // Index -1 gives the same tag as 5. Other values outside the table give "nil", a name that
    // index 2 has as well.
    const struct
    {
        int index;
        const char* name;
    } tags[] = {{0, "ref"}, {1, "sse"}, {2, "nil"}, {3, "ps3"}, {4, "wiu"}, {5, "neo"}, {-1, "neo"}, {6, "nil"}, {-2, "nil"}, {99, "nil"}};
    for (const auto& tag : tags)
        EXPECT_STREQ(GetGIPlatformName(tag.index), tag.name) << tag.index;
}

TEST(GIDataFiles, ArchiveFoldersFallBackToLightmapsAndLocalOnesDoNot)
{
    TemporaryFolder folder("gi-files");
    const std::string name = GetGIDataFileNameForKind(MakeGIHashFromBytes({0x3a, 0x07}), "vis", -1);
    const std::string real = folder / "real.vis";
    // A visibility file is a little-endian length and then that many bytes: a length of 4 and 4
    // bytes make the 8 that Size() reports below.
    DataFileWrite(real, {4, 0, 0, 0, 1, 2, 3, 4});
    AssetBundleFileSystem archive;
    // The archive knows the file under Lightmaps alone, so the open below, which asks for GI/b,
    // can succeed only through the fallback.
    archive.AddRedirect(JoinPath("archive:/a/Lightmaps", name), real);
    {
        LogCapture capture;
        FileAccessor file;
        EXPECT_TRUE(OpenGIDataFile(file, "archive:/a/GI/b", name));
        EXPECT_EQ(file.Size(), 8u);
        file.Close();
        // The miss under GI/b must stay silent when the fallback finds the file, or an archive
        // that keeps its data in Lightmaps would log an error for each file opened.
        EXPECT_TRUE(capture.messages.empty());
    }
    // On the local disk the Lightmaps folder is never looked at.
    ASSERT_TRUE(WriteGIFiles(folder / "a/Lightmaps", {{name, {4, 0, 0, 0, 1, 2, 3, 4}}}));
    {
        LogCapture capture;
        FileAccessor file;
        EXPECT_FALSE(OpenGIDataFile(file, folder / "a/GI/b", name));
        // The message carries the name relative to the folder, not the full path that was tried.
        ASSERT_EQ(capture.messages.size(), 1u);
        EXPECT_EQ(capture.messages[0], "Failed opening GI file: '" + name + "'.\n");
        EXPECT_EQ(capture.types[0], kLogTypeError);
    }
    // The file system is given the address of a local object, so this comes before the archive
    // goes out of scope.
    GetFileSystem().Unmount(&archive);
}

TEST(GIDataFiles, ReadersStoreWhatParsedAndReportWhatDidNot)
{
    TemporaryFolder folder("gi-readers");
    GISmallSystemFiles good = MakeSmallSystemFiles(1);
    ASSERT_TRUE(WriteGIFiles(folder.Path(), good.files));
    const Hash128& hash = good.system.radiositySystemHash;
    Enlighten::RadSystemCore* core = nullptr;
    ASSERT_TRUE(ReadSystemCoreFile(core, folder.Path(), hash, -1));
    ASSERT_NE(core, nullptr);
    // Two hashes are at work: the radiosity hash names the file, while the GUID stored inside the
    // core is the input system hash.
    EXPECT_EQ(std::memcmp(&core->m_Guid, good.system.inputSystemHash.bytes, 16), 0);
    Enlighten::DeleteRadSystemCore(core);

    // A file that opens but does not parse: the error with its name, null in the destination.
    GISmallSystemFiles bad = good;
    // Byte 4 is the low byte of the version, which follows the four bytes of magic.
    bad.Bytes("rsc")[4] = 31; // another version
    ASSERT_TRUE(WriteGIFiles(folder.Path(), bad.files));
    LogCapture capture;
    // Starting from null would prove nothing, since the pointer would be null afterwards either
    // way. The reader overwrites the value without deleting what it pointed to, so a caller that
    // holds a live core has to release it first.
    core = reinterpret_cast<Enlighten::RadSystemCore*>(&capture); // anything but null
    EXPECT_FALSE(ReadSystemCoreFile(core, folder.Path(), hash, -1));
    EXPECT_EQ(core, nullptr);
    ASSERT_EQ(capture.messages.size(), 1u);
    EXPECT_EQ(capture.messages[0], "Failed reading from: '" + GetGIDataFileNameForKind(hash, "rsc", -1) + "'.\n");
    // A file that does not open leaves the destination alone.
    Enlighten::RadDataBlock* visibility = reinterpret_cast<Enlighten::RadDataBlock*>(&capture);
    // After a failed open the pointer says nothing about the result: a caller that tests the
    // pointer and not the return value has to set it to null beforehand.
    EXPECT_FALSE(ReadVisibilityFile(visibility, folder / "elsewhere", hash));
    EXPECT_EQ(visibility, reinterpret_cast<Enlighten::RadDataBlock*>(&capture));
}

TEST(GIDataFiles, MaskFourKeepsBlockZeroAndTheFourthAndSeeksPastTheRest)
{
    const GISmallSystemFiles files = MakeSmallSystemFiles(1);
    const std::vector<uint8_t>& bytes = files.Bytes("iws");
    GIMemoryStream stream(bytes);
    // The mask has a single bit set, yet two blocks are expected below: the summary is loaded
    // whatever the mask says.
    Enlighten::InputWorkspace* workspace = ReadInputWorkspace(stream, 4, stream.Size());
    ASSERT_NE(workspace, nullptr);
    // Walks the raw bytes alongside the parsed record. A block is an 8-byte header, with the
    // length in its second word, followed by its payload: a first block of length 24 starts at 24,
    // has its payload at 32 and puts the next block at 56.
    size_t at = kDataFileFirstBlock;
    for (int b = 0; b < Enlighten::InputWorkspace::kBlockCount; ++b)
    {
        int32_t length = 0;
        std::memcpy(&length, bytes.data() + at + 4, 4);
        const bool kept = b == Enlighten::InputWorkspace::kSummary || b == Enlighten::InputWorkspace::kPoints;
        EXPECT_EQ(workspace->m_Blocks[b].m_Data != nullptr, kept && length > 0) << "block " << b;
        // A skipped block has to read as length 0 as well as null data, so that code looping over
        // the length never touches the null pointer.
        EXPECT_EQ(workspace->m_Blocks[b].m_Length, kept ? length : 0) << "block " << b;
        ASSERT_GT(length, 0) << "the writer leaves no block empty";
        // The marks in the stream tell a seek from a read whose bytes were thrown away; the record
        // alone would look the same in both cases. Block headers are not checked, since the reader
        // needs them to know how far to skip.
        for (int32_t i = 0; i < length; ++i)
            ASSERT_EQ(stream.WasDelivered(at + 8 + static_cast<size_t>(i)), kept) << "block " << b << " byte " << i;
        at += 8 + static_cast<size_t>(length);
    }
    // Two quads of one patch each, with one point per patch.
    EXPECT_EQ(Enlighten::GetInputWorkspaceNumPoints(workspace), 2);
    Enlighten::DeleteInputWorkspace(workspace);
}

TEST(GIDataFiles, ProbeSetCoreOfAnotherVersionIsRefusedBeforeAnyAllocation)
{
    const GIWriter::GIWriterScene scene = GIWriter::MakeGIDemoScene();
    std::vector<uint8_t> bytes;
    for (const GIWriter::GIWriterFile& file : GIWriter::EncodeSceneFiles(scene))
        if (file.name.find(".rpc.neo") != std::string::npos)
            bytes = file.bytes;
    ASSERT_FALSE(bytes.empty());
    {
        GIMemoryStream stream(bytes);
        // The untouched bytes parse with the same mask and size, so the refusal further down can
        // come only from the changed version byte.
        Enlighten::RadProbeSetCore* core = ReadRadProbeSetCore(stream, 0x1F, stream.Size());
        ASSERT_NE(core, nullptr);
        EXPECT_EQ(Enlighten::GetProbeSetNumProbes(core), 8);
        Enlighten::DeleteRadProbeSetCore(core);
    }
    bytes[4] = 26;
    // Counted after the first core was deleted; with that core still alive, freeing it later would
    // upset the comparison.
    const int64_t before = GIKitLiveBlocks();
    GIMemoryStream stream(bytes);
    EXPECT_EQ(ReadRadProbeSetCore(stream, 0x1F, stream.Size()), nullptr);
    EXPECT_EQ(GIKitLiveBlocks(), before);
}

TEST(GIDataFiles, SizesFromAFileAreCheckedBeforeAnythingIsAllocated)
{
    // One way of damaging a valid file. The function edits the bytes in place and may also shorten
    // them, so the stream is made only after it has run.
    struct Case
    {
        const char* what;
        const char* extension;
        std::function<void(std::vector<uint8_t>&)> apply;
        bool parses; // an empty chart map still parses
    };
    // Offset 24 + 4 = 28 holds the first block's length, and 24 + 8 + length + 4 the second's.
    // That one is only skipped, but GIMemoryStream lets a position pass the end, so the seek alone
    // would not reveal the bad length. For "rnt" and "ecm" the width is at 0 and the height at 4.
    // The overflow case multiplies to a number whose low 32 bits are 1, which would pass for a
    // tiny texture. Widths of -2 and heights of -3 multiply to a harmless-looking 6, yet the map
    // must come out empty.
    const Case cases[] = {
        {"negative block length", "iws", [](auto& b) { GIWriter::WriteInt32(b, kDataFileFirstBlock + 4, -5); }, false},
        {"block length beyond the file", "iws", [](auto& b) { GIWriter::WriteInt32(b, kDataFileFirstBlock + 4, 0x7FFFFF00); }, false},
        {"skipped block beyond the file", "iws",
         [](auto& b) { GIWriter::WriteInt32(b, kDataFileFirstBlock + 8 + GIWriter::ReadInt32(b, kDataFileFirstBlock + 4) + 4, 1 << 30); }, false},
        {"file cut inside a block", "taw", [](auto& b) { b.resize(b.size() - 3); }, false},
        {"normal texture of negative width", "rnt", [](auto& b) { GIWriter::WriteInt32(b, 0, -4); }, false},
        {"normal texels beyond the file", "rnt", [](auto& b) { GIWriter::WriteInt32(b, 4, 0x10000); }, false},
        {"normal texture whose size overflows", "rnt", [](auto& b) { GIWriter::WriteInt32(b, 0, 0x7FFFFFFF); GIWriter::WriteInt32(b, 4, 0x7FFFFFFF); }, false},
        {"chart map beyond the file", "ecm", [](auto& b) { GIWriter::WriteInt32(b, 0, 0x40000000); }, false},
        {"chart map cut short", "ecm", [](auto& b) { b.resize(b.size() - 1); }, false},
        {"chart map of negative width", "ecm", [](auto& b) { GIWriter::WriteInt32(b, 0, -2); GIWriter::WriteInt32(b, 4, -3); }, true},
        {"chart map of width 0", "ecm", [](auto& b) { GIWriter::WriteInt32(b, 0, 0); }, true},
        {"visibility beyond the file", "vis", [](auto& b) { GIWriter::WriteInt32(b, 0, 0x7FFFFFFF); }, false},
        {"negative visibility length", "vis", [](auto& b) { GIWriter::WriteInt32(b, 0, -1); }, false},
    };
    for (const Case& c : cases)
    {
        // Made anew for each case, so one case's damage never reaches the next.
        GISmallSystemFiles files = MakeSmallSystemFiles(1);
        std::vector<uint8_t> bytes = files.Bytes(c.extension);
        c.apply(bytes);
        const int64_t before = GIKitLiveBlocks();
        GIMemoryStream stream(bytes);
        const std::string ext = c.extension;
        bool parsed = false;
        if (ext == "iws")
        {
            Enlighten::InputWorkspace* record = ReadInputWorkspace(stream, kInputWorkspaceLoadMask, stream.Size());
            parsed = record != nullptr;
            // Runs for refused reads too, where the record is null; the releases in the other
            // branches do the same.
            Enlighten::DeleteInputWorkspace(record);
        }
        else if (ext == "taw")
        {
            Enlighten::TextureAlbedoWorkspaceMaterialData* record = ReadTextureAlbedoWorkspaceMaterialData(stream, 1, stream.Size());
            parsed = record != nullptr;
            Enlighten::DeleteTextureAlbedoWorkspaceMaterialData(record);
        }
        else if (ext == "rnt")
        {
            RadiosityNormalTexture* texture = ReadRadiosityNormalTexture(stream, stream.Size());
            parsed = texture != nullptr;
            FreeRadiosityNormalTexture(texture);
        }
        else if (ext == "vis")
        {
            Enlighten::RadDataBlock* block = ReadVisibilityData(stream, stream.Size());
            parsed = block != nullptr;
            Enlighten::DeleteRadDataBlock(block);
        }
        else
        {
            // The map is local to this branch, so whatever it holds is gone before the blocks are
            // counted.
            GIChartMap map;
            parsed = ReadGIChartMap(stream, map, stream.Size());
            if (parsed)
                EXPECT_TRUE(map.IsEmpty()) << c.what;
        }
        EXPECT_EQ(parsed, c.parses) << c.what;
        // Holds for accepted and refused input alike: a reader that gives up halfway has to free
        // what it had already taken.
        EXPECT_EQ(GIKitLiveBlocks(), before) << c.what << ": blocks left behind";
    }
}

TEST(GIDataFiles, StreamWindowServesSmallReadsAndTheFileTheRest)
{
    TemporaryFolder folder("gi-stream");
    const std::string path = folder / "data.bin";
    const std::vector<uint8_t> bytes = DataFileBytes(10000, 3);
    DataFileWrite(path, bytes);
    FileAccessor file;
    ASSERT_TRUE(file.Open(path.c_str(), kFileRead));
    // The stream works through the accessor it is given, which lets the test close and reopen the
    // file underneath it further down.
    QuarnGeoStream stream(&file);

    uint8_t small[16];
    ASSERT_EQ(stream.Read(small, 4, 4), 4u);
    EXPECT_EQ(std::memcmp(small, bytes.data(), 16), 0);
    EXPECT_EQ(stream.GetWindowStart(), 0u);
    // Sixteen bytes were asked for, but the window was filled with 4096.
    EXPECT_EQ(stream.GetWindowLength(), 4096u);

    // Straddling the first boundary: straight from the file, the window as it was.
    uint8_t straddle[64];
    // The read covers 4064 to 4128: 32 bytes lie inside the window and 32 beyond it.
    ASSERT_TRUE(stream.SetPosition(4096 - 32));
    ASSERT_EQ(stream.Read(straddle, 1, 64), 64u);
    EXPECT_EQ(std::memcmp(straddle, bytes.data() + 4096 - 32, 64), 0);
    EXPECT_EQ(stream.GetWindowStart(), 0u);
    EXPECT_EQ(stream.GetWindowLength(), 4096u);

    // Moving the position reads nothing: with the file changed under it, a read inside the window still
    // gives the bytes the window held.
    file.Close();
    // Same length, other content: a window filled again from here on would deliver 0xEE.
    DataFileWrite(path, std::vector<uint8_t>(10000, 0xEE));
    ASSERT_TRUE(file.Open(path.c_str(), kFileRead));
    ASSERT_TRUE(stream.SetPosition(100));
    ASSERT_EQ(stream.Read(small, 1, 16), 16u);
    EXPECT_EQ(std::memcmp(small, bytes.data() + 100, 16), 0);

    // Past the end: the whole elements that arrived, and ok cleared for good.
    ASSERT_TRUE(stream.SetPosition(10000 - 10));
    uint32_t words[4] = {};
    // Ten bytes are left and sixteen are wanted: two whole words arrive, and the two odd bytes do
    // not count as an element.
    EXPECT_EQ(stream.Read(words, 4, 4), 2u);
    EXPECT_FALSE(stream.IsOk());
    ASSERT_TRUE(stream.SetPosition(0));
    EXPECT_EQ(stream.Read(small, 1, 4), 4u);
    // A later good read does not restore the flag, so a caller can make a series of reads and
    // check once at the end.
    EXPECT_FALSE(stream.IsOk());
    EXPECT_EQ(stream.GetPosition(), 4);
    file.Close();
}

TEST(GIDataFiles, StreamWritesCollectInTheWindowAndLargeOnesGoStraightToTheFile)
{
    TemporaryFolder folder("gi-stream-write");
    const std::string path = folder / "out.bin";
    const std::vector<uint8_t> head = DataFileBytes(100, 1);
    const std::vector<uint8_t> large = DataFileBytes(5000, 9);
    {
        FileAccessor file;
        ASSERT_TRUE(file.Open(path.c_str(), kFileWrite));
        QuarnGeoStream stream(&file);
        ASSERT_EQ(stream.Write(head.data(), 1, head.size()), head.size());
        EXPECT_EQ(stream.GetWindowLength(), 100u) << "small writes wait in the window";
        // 5000 bytes are more than the 4096 of the window.
        ASSERT_EQ(stream.Write(large.data(), 1, large.size()), large.size());
        // The window went to the file first, and the large write did not pass through it.
        EXPECT_EQ(stream.GetWindowLength(), 0u);
        // The start is where the flushed bytes ended, 0 + 100. The 5000 bytes written directly do
        // not move it.
        EXPECT_EQ(stream.GetWindowStart(), 100u);
        EXPECT_TRUE(stream.IsOk());
        // The window is empty by now, so closing the file ahead of the stream loses nothing.
        file.Close();
    }
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> read((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // 100 + 5000: nothing is missing and nothing was written twice. The two comparisons below then
    // prove the order.
    ASSERT_EQ(read.size(), 5100u);
    EXPECT_EQ(std::memcmp(read.data(), head.data(), 100), 0);
    EXPECT_EQ(std::memcmp(read.data() + 100, large.data(), 5000), 0);
}

TEST(GIDataFiles, NormalTextureOfWidthZeroIsTheHeaderAlone)
{
    // Width 0 and height 5, both little-endian, and no texels: 0 x 5 needs none, so a file that
    // ends here is complete.
    GIMemoryStream stream({0, 0, 0, 0, 5, 0, 0, 0});
    RadiosityNormalTexture* texture = ReadRadiosityNormalTexture(stream, stream.Size());
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->width, 0);
    EXPECT_EQ(texture->height, 5);
    // The texels sit 16 bytes behind the start of the record itself, so the pointer is not null
    // even without texels, and there is no second block to free.
    EXPECT_EQ(texture->texels, reinterpret_cast<uint8_t*>(texture) + 16);
    FreeRadiosityNormalTexture(texture);
    FreeRadiosityNormalTexture(nullptr);
}

TEST(GIDataFiles, WrittenSystemReadsBackIntoAKitSystem)
{
    const GISmallSystemFiles files = MakeSmallSystemFiles(2);
    GIMemoryStream workspaceStream(files.Bytes("iws"));
    GIMemoryStream coreStream(files.Bytes("rsc"));
    GIMemoryStream visibilityStream(files.Bytes("vis"));
    Enlighten::InputWorkspace* workspace = ReadInputWorkspace(workspaceStream, kInputWorkspaceLoadMask, workspaceStream.Size());
    Enlighten::RadSystemCore* core = ReadRadSystemCore(coreStream, kRadSystemCoreLoadMask, coreStream.Size());
    Enlighten::RadDataBlock* visibility = ReadVisibilityData(visibilityStream, visibilityStream.Size());
    // The three records are checked first, because the manager is about to build a system from
    // them.
    ASSERT_NE(workspace, nullptr);
    ASSERT_NE(core, nullptr);
    ASSERT_NE(visibility, nullptr);
    EXPECT_EQ(core->m_EnvironmentResolution, 8);
    Enlighten::UpdateManagerProperties properties;
    auto* manager = Geo::GeoNew<Enlighten::MultithreadCpuUpdateManager>("test", properties, nullptr);
    Enlighten::CpuSystem* system = manager->AllocateSystem(core, workspace, visibility, 1);
    // An expectation, not an assertion: after a failure the manager and the records below still
    // have to be released.
    EXPECT_NE(system, nullptr);
    if (system != nullptr)
        system->Release();
    // The system is released before its manager, and the records go last, so neither can outlive
    // the data it was built from.
    manager->Release();
    Enlighten::DeleteInputWorkspace(workspace);
    Enlighten::DeleteRadSystemCore(core);
    Enlighten::DeleteRadDataBlock(visibility);
}
