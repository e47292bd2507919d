/*
 * Checks how a web stream's header and directory are parsed, how the stream's CRC is compared, and
 * where an unpacked stream's files end up on disk. Small builders put together header and
 * directory bytes, which the tests cut short or damage before parsing, so the expected outcomes
 * follow from a known layout. The directory and CRC tests use a stub stream whose base class keeps
 * the file list, the error text and the CRC state. In the test of folder names the order of calls
 * matters, because what one call creates decides the name the next one gets.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "Runtime/Files/FileOperations.h"
#include "Runtime/Web/FileStream.h"
#include "Runtime/Web/WebStreamFolderWriter.h"
#include "Runtime/Web/WebStreamFormat.h"
#include "Runtime/Core/Crc32.h"
#include "Tests/Support/TemporaryFolder.h"

namespace
{
// The defaults give a valid version 2 header of 63 bytes: 43 up to and including the level count,
// 16 for the two levels and 4 for the complete size. A test changes just the members its case
// needs.
struct StreamHeaderSpec
{
    const char* signature = "QuarnRaw";
    uint32_t version = 2;
    uint32_t levelsRequired = 1;
    // Each pair is a level's compressed end, then its uncompressed end. levelsRequired must not
    // exceed the number of pairs, or the parser calls the header invalid.
    std::vector<std::pair<uint32_t, uint32_t>> levels = {{40, 60}, {80, 120}};
    uint32_t completeSize = 500;
    int headerSizeExtra = 0; // added to the true header size
};

void PutU32(std::vector<uint8_t>& out, uint32_t value)
{
    // Most significant byte first: 500, or 0x1F4, becomes 00 00 01 F4.
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}
// The + 1 copies the terminating zero as well, which is what separates a text from the field after
// it.
void PutText(std::vector<uint8_t>& out, const char* text) { out.insert(out.end(), text, text + std::strlen(text) + 1); }

std::vector<uint8_t> BuildStreamHeader(const StreamHeaderSpec& spec)
{
    std::vector<uint8_t> out;
    PutText(out, spec.signature);
    PutU32(out, spec.version);
    PutText(out, "5.x.x");
    PutText(out, "5.1.2p3");
    PutU32(out, 7);
    // The size field comes before the levels, so its value isn't known yet. A zero keeps its place
    // until the loop at the end overwrites it.
    const size_t headerSizeAt = out.size();
    PutU32(out, 0);
    PutU32(out, spec.levelsRequired);
    PutU32(out, static_cast<uint32_t>(spec.levels.size()));
    for (auto level : spec.levels)
    {
        PutU32(out, level.first);
        PutU32(out, level.second);
    }
    if (spec.version >= 2)
        PutU32(out, spec.completeSize);
    if (spec.version >= 3)
        PutU32(out, 0xDEADBEEF);
    // With headerSizeExtra at 16, a header of 63 bytes claims to be 79 long.
    const uint32_t headerSize = static_cast<uint32_t>(static_cast<int>(out.size()) + spec.headerSizeExtra);
    for (int i = 0; i < 4; ++i)
        out[headerSizeAt + i] = static_cast<uint8_t>(headerSize >> (24 - 8 * i));
    return out;
}

// Takes the length apart from the vector, so that a test can offer a prefix of a whole header. It
// must not exceed bytes.size(), as the end pointer is formed from it.
int ParseBytes(WebStreamHeader& header, const std::vector<uint8_t>& bytes, size_t length)
{
    return ParseWebStreamHeader(header, bytes.data(), bytes.data() + length);
}

// Gives fixed answers for the stream's virtual methods, so that tests can reach what the base
// class does itself with files, errors and the CRC. Data passed to ProcessData is dropped.
class RecordingFileStream : public FileStream
{
public:
    bool ProcessData(const uint8_t*, size_t) override { return true; }
    bool Finish() override { return true; }
    int GetStorageKind() const override { return 2; }
    uint64_t GetTotalSize() const override { return 0; }
    uint64_t GetProcessedSize() const override { return 0; }
};

// Writes the file count, then name, offset and size for each file. Offsets count from the
// directory's first byte and are written unchecked, so a test can also build ranges that don't
// fit.
std::vector<uint8_t> BuildDirectory(const std::vector<std::tuple<const char*, uint32_t, uint32_t>>& files)
{
    std::vector<uint8_t> out;
    PutU32(out, static_cast<uint32_t>(files.size()));
    for (const auto& [name, offset, size] : files)
    {
        PutText(out, name);
        PutU32(out, offset);
        PutU32(out, size);
    }
    return out;
}
} // namespace

TEST(WebStreamHeader, ReadsEveryFieldOfACompleteHeader)
{
    StreamHeaderSpec spec;
    spec.signature = "QuarnWeb";
    const std::vector<uint8_t> bytes = BuildStreamHeader(spec);
    WebStreamHeader header;
    ASSERT_EQ(ParseBytes(header, bytes, bytes.size()), kWebStreamHeaderValid);
    EXPECT_TRUE(header.compressed);
    EXPECT_EQ(header.streamVersion, 2u);
    EXPECT_EQ(header.versionText1, "5.x.x");
    EXPECT_EQ(header.versionText2, "5.1.2p3");
    EXPECT_EQ(header.reservedValue, 7u);
    EXPECT_EQ(header.headerSize, bytes.size());
    EXPECT_EQ(header.levelsRequired, 1u);
    ASSERT_EQ(header.levels.size(), 2u);
    EXPECT_EQ(header.levels[1].compressedEnd, 80u);
    EXPECT_EQ(header.levels[1].uncompressedEnd, 120u);
    EXPECT_EQ(header.completeSize, 500u);
    EXPECT_TRUE(header.complete);
}

TEST(WebStreamHeader, EveryCutShortPrefixAsksForMoreBytes)
{
    for (uint32_t version : {1u, 2u, 3u})
    {
        StreamHeaderSpec spec;
        spec.version = version;
        const std::vector<uint8_t> bytes = BuildStreamHeader(spec);
        // Runs from no bytes at all to one byte short of the header, so the cuts fall inside the
        // signature, the texts and the numbers. A download arrives in pieces, so a cut must not be
        // taken for an invalid header.
        for (size_t length = 0; length < bytes.size(); ++length)
        {
            WebStreamHeader header;
            EXPECT_EQ(ParseBytes(header, bytes, length), kWebStreamHeaderNeedsMoreData) << "version " << version << ", " << length << " bytes";
            EXPECT_FALSE(header.complete);
        }
        WebStreamHeader header;
        EXPECT_EQ(ParseBytes(header, bytes, bytes.size()), kWebStreamHeaderValid) << "version " << version;
    }
}

TEST(WebStreamHeader, OutcomesOfTheCasesThatMatter)
{
    struct Case
    {
        const char* what;
        StreamHeaderSpec spec;
        int extraBytes; // bytes present beyond the built header (negative: fewer)
        int expected;
    };
    StreamHeaderSpec tooManyRequired;
    tooManyRequired.levelsRequired = 3;
    StreamHeaderSpec otherSignature;
    otherSignature.signature = "QuarnZip";
    StreamHeaderSpec headerSizeBeyondBytes;
    // The header claims 79 bytes but 63 are built. Without extra bytes the parser has to wait;
    // with 16 more the claimed size is reached and the header is accepted, whatever the filler
    // holds.
    headerSizeBeyondBytes.headerSizeExtra = 16;
    StreamHeaderSpec noLevels;
    noLevels.levels.clear();
    // Lowered together with the level list: the default of 1 required level would exceed a count
    // of 0 and make the header invalid.
    noLevels.levelsRequired = 0;
    StreamHeaderSpec hugeLevelCount; // a count no download could hold
    hugeLevelCount.levels.clear();
    hugeLevelCount.levelsRequired = 0;
    const Case cases[] = {
        {"levels required beyond the level count", tooManyRequired, 0, kWebStreamHeaderInvalid},
        {"another signature", otherSignature, 0, kWebStreamHeaderInvalid},
        {"header size beyond the bytes so far", headerSizeBeyondBytes, 0, kWebStreamHeaderNeedsMoreData},
        {"header size reached once the rest arrived", headerSizeBeyondBytes, 16, kWebStreamHeaderValid},
        {"no levels", noLevels, 0, kWebStreamHeaderValid},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> bytes = BuildStreamHeader(c.spec);
        bytes.resize(bytes.size() + c.extraBytes, 0xAB);
        WebStreamHeader header;
        EXPECT_EQ(ParseBytes(header, bytes, bytes.size()), c.expected) << c.what;
    }

    // A level count of 2^32 - 1 with a few bytes after it: more bytes needed, nothing sized by the count.
    std::vector<uint8_t> bytes = BuildStreamHeader(hugeLevelCount);
    // Without levels the header ends in the level count and the complete size, four bytes each, so
    // the count starts at byte 39 of 47.
    const size_t countAt = bytes.size() - 8;
    for (int i = 0; i < 4; ++i)
        bytes[countAt + i] = 0xFF;
    WebStreamHeader header;
    EXPECT_EQ(ParseBytes(header, bytes, bytes.size()), kWebStreamHeaderNeedsMoreData);
    EXPECT_TRUE(header.levels.empty());

    // The signature has to stand at the very start; having it further in is not enough.
    const char notAStream[] = "<html>QuarnRaw</html>";
    EXPECT_EQ(ParseWebStreamHeader(header, reinterpret_cast<const uint8_t*>(notAStream),
                                   reinterpret_cast<const uint8_t*>(notAStream) + sizeof notAStream),
              kWebStreamHeaderInvalid);
}

TEST(WebStreamHeader, VersionsDecideWhichTrailingFieldsAreRead)
{
    StreamHeaderSpec v1, v2, v3;
    v1.version = 1;
    v3.version = 3;
    const auto b1 = BuildStreamHeader(v1), b2 = BuildStreamHeader(v2), b3 = BuildStreamHeader(v3);
    EXPECT_EQ(b2.size(), b1.size() + 4);
    EXPECT_EQ(b3.size(), b2.size() + 4);
    WebStreamHeader header;
    ASSERT_EQ(ParseBytes(header, b1, b1.size()), kWebStreamHeaderValid);
    // Version 1 ends before the complete size, so the field stays 0 although the spec says 500.
    // This has to be checked before the version 3 parse, which fills the same header object.
    EXPECT_EQ(header.completeSize, 0u);
    // Version 3 with only the bytes version 2 needs is not complete yet.
    std::vector<uint8_t> shortV3(b3.begin(), b3.end() - 4);
    EXPECT_EQ(ParseBytes(header, shortV3, shortV3.size()), kWebStreamHeaderNeedsMoreData);
    ASSERT_EQ(ParseBytes(header, b3, b3.size()), kWebStreamHeaderValid);
    EXPECT_EQ(header.completeSize, 500u);
}

TEST(WebStreamDirectory, AddsEachFileWithANormalisedNameThatStaysInsideTheFolder)
{
    RecordingFileStream stream;
    // An entry from before the parse, which must be gone afterwards: four files are expected
    // below, not five.
    stream.AddFile("left over", 0, 1);
    // The names cover backslashes, doubled slashes, single dots, an absolute path and climbing
    // above the top. A double dot removes the part before it, so /abs/../y becomes y, and is
    // dropped where nothing is left to remove.
    const auto bytes = BuildDirectory({{"CAB-1234", 64, 100}, {"sub\\dir//./x.bin", 164, 0}, {"../../etc/passwd", 164, 8},
                                       {"/abs/../y", 172, 4}});
    ASSERT_TRUE(ParseWebStreamDirectory(stream, bytes.data(), bytes.size()));
    ASSERT_EQ(stream.GetFiles().size(), 4u);
    EXPECT_EQ(stream.GetFiles()[0].name, "CAB-1234");
    EXPECT_EQ(stream.GetFiles()[0].begin, 64u);
    EXPECT_EQ(stream.GetFiles()[0].end, 164u);
    EXPECT_EQ(stream.GetFiles()[1].name, "sub/dir/x.bin");
    EXPECT_EQ(stream.GetFiles()[2].name, "etc/passwd");
    EXPECT_EQ(stream.GetFiles()[3].name, "y");
    EXPECT_EQ(stream.GetError(), "");

    RecordingFileStream empty;
    const auto none = BuildDirectory({});
    ASSERT_TRUE(ParseWebStreamDirectory(empty, none.data(), none.size()));
    EXPECT_TRUE(empty.GetFiles().empty());
}

TEST(WebStreamDirectory, FailsOnACutShortDirectoryOrARangeBeyondFourGigabytes)
{
    const auto whole = BuildDirectory({{"a", 32, 10}, {"b", 42, 10}});
    // The whole directory is 24 bytes: 4 for the count and 10 for each entry. From 14 bytes on the
    // first entry can be read in full, yet a failed parse must leave no file in the stream.
    for (size_t length = 0; length < whole.size(); ++length)
    {
        RecordingFileStream stream;
        EXPECT_FALSE(ParseWebStreamDirectory(stream, whole.data(), length)) << length;
        EXPECT_EQ(stream.GetError(), "Invalid Quarn Web File (Can't read Directory).");
        EXPECT_TRUE(stream.GetFiles().empty());
    }
    // 0xFFFFFF00 + 0x100 is 2^32, which would wrap to 0 as a 32-bit end. One byte less ends at
    // 0xFFFFFFFF and still fits.
    const auto past = BuildDirectory({{"a", 0xFFFFFF00u, 0x100}});
    RecordingFileStream stream;
    EXPECT_FALSE(ParseWebStreamDirectory(stream, past.data(), past.size()));
    EXPECT_EQ(stream.GetError(), "Invalid Quarn Web File (Can't read Directory).");
    const auto last = BuildDirectory({{"a", 0xFFFFFF00u, 0xFF}});
    RecordingFileStream fits;
    EXPECT_TRUE(ParseWebStreamDirectory(fits, last.data(), last.size()));
}

TEST(WebStreamCrc, ChecksOnlyWhenACrcWasGiven)
{
    const char content[] = "file bytes in write order";
    const uint32_t crc = ComputeCrc32(content, sizeof content);
    RecordingFileStream matching, mismatching, unchecked;
    matching.SetExpectedCrc(crc);
    mismatching.SetExpectedCrc(0x1234abcd);
    for (FileStream* stream : {static_cast<FileStream*>(&matching), static_cast<FileStream*>(&mismatching),
                               static_cast<FileStream*>(&unchecked)})
    {
        // Fed in pieces of 10 and 16 bytes, while the expected value was computed over the 26
        // bytes at once, so the running CRC must carry over from one call to the next.
        stream->UpdateCrc(reinterpret_cast<const uint8_t*>(content), 10);
        stream->UpdateCrc(reinterpret_cast<const uint8_t*>(content) + 10, sizeof content - 10);
    }
    EXPECT_TRUE(matching.CheckCrc());
    // No expected CRC was set on this stream, so the check passes whatever was fed.
    EXPECT_TRUE(unchecked.CheckCrc());
    EXPECT_FALSE(mismatching.CheckCrc());
    char expected[160];
    std::snprintf(expected, sizeof expected,
                  "CRC Mismatch. Provided 1234abcd, calculated %x from downloaded data. Will not load AssetBundle", crc);
    EXPECT_EQ(mismatching.GetError(), expected);
}

TEST(WebStreamFolder, UsesAnAssetBundleNameElseTheFirstFreeNumberedFolder)
{
    TemporaryFolder folder("webstream");
    const std::string root = folder.Path() + "/";

    RecordingFileStream bundle;
    bundle.AddFile("CAB-0123456789", 0, 1);
    EXPECT_EQ(CreateWebStreamFolder(root, bundle), root + "CAB-0123456789");
    EXPECT_TRUE(DirectoryExists(root + "CAB-0123456789"));
    // Taken now: the numbered folders follow.
    EXPECT_EQ(CreateWebStreamFolder(root, bundle), root + "QuarnWebStream-1");

    RecordingFileStream level;
    level.AddFile("level0", 0, 1);
    // A plain file takes number 2. The search has to skip a name that is in use by a file just as
    // it skips a folder, so the next result is number 3.
    ASSERT_TRUE(WriteBytesToFile("x", 1, root + "QuarnWebStream-2"));
    EXPECT_EQ(CreateWebStreamFolder(root, level), root + "QuarnWebStream-3");

    RecordingFileStream empty;
    EXPECT_EQ(CreateWebStreamFolder(root, empty), root + "QuarnWebStream-4");
}

namespace
{
// The writer's folder is one of the test's own.
struct FixedFolderTarget final : WebStreamFolderWriter::Target
{
    explicit FixedFolderTarget(const std::string& path) : folder(path) {}
    std::string PrepareFolder() override { return folder; }
    bool CreateMemoryFile(const std::string&, uint64_t) override { return true; }
    std::string folder;
};
} // namespace

// The writer's lock and files are made in its folder. A link at the lock's name goes (a link itself);
// a link at a file's name, which the writer never makes, is not written through: that file fails to
// open. What a link names, a user's file or nothing, is neither emptied nor written nor made.
TEST(WebStreamFolder, TheLockAndTheFilesAreMadeInTheFolderNeverThroughALink)
{
    TemporaryFolder folder("webstream");
    const std::string user = folder / "user-file";
    // Never created, so a link to it dangles. Opening such a link for writing could create the
    // file, which the last check of each round rules out.
    const std::string nowhere = folder / "nowhere";
    const std::string streamFolder = folder / "stream";
    // "data" of 5 bytes and "empty" of none, after the 31 bytes of the directory.
    std::vector<uint8_t> payload = BuildDirectory({{"data", 31, 5}, {"empty", 36, 0}});
    ASSERT_EQ(payload.size(), 31u);
    payload.insert(payload.end(), {'b', 'y', 't', 'e', 's'});
    for (const char* at : {"__lock", "data", "empty"})
    {
        for (const std::string& linked : {user, nowhere})
        {
            SCOPED_TRACE(std::string(at) + " -> " + linked);
            // Each round starts with a new stream folder and a rewritten user file, so that damage
            // from one round can't show up in the next.
            DeletePath(streamFolder);
            ASSERT_TRUE(CreateDirectoryAndParents(streamFolder));
            ASSERT_TRUE(WriteBytesToFile("the user's", 10, user));
            const std::string link = streamFolder + "/" + at;
            ASSERT_EQ(symlink(linked.c_str(), link.c_str()), 0);
            RecordingFileStream stream;
            FixedFolderTarget target(streamFolder);
            {
                WebStreamFolderWriter writer(stream, target);
                writer.Write(payload.data(), payload.size(), 0, payload.size());
                struct stat status;
                if (std::string(at) == "__lock")
                {
                    EXPECT_EQ(stream.GetError(), "");
                    // lstat looks at the name itself. stat would follow a link to the user's
                    // regular file and pass even if the link were still there.
                    EXPECT_TRUE(lstat(link.c_str(), &status) == 0 && S_ISREG(status.st_mode)) << "the writer's own lock file";
                    std::string data;
                    EXPECT_TRUE(ReadStringFromFile(data, streamFolder + "/data", 16));
                    EXPECT_EQ(data, "bytes");
                }
                else
                    EXPECT_EQ(stream.GetError(), "Couldn't open the cache file!");
                writer.ReleaseLock();
            }
            std::string kept;
            EXPECT_TRUE(ReadStringFromFile(kept, user, 16));
            EXPECT_EQ(kept, "the user's");
            struct stat status;
            EXPECT_NE(lstat(nowhere.c_str(), &status), 0);
        }
    }
}
